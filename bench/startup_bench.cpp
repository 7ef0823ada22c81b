// Start-up to the first window on the offscreen platform, against a bare Qt window:
//   build/bench/bench_startup            (no database needed)
// Each side runs in a process of its own (this program started again with
// --sisi=ours or --sisi=bare), so that each pays for all a start pays: the
// application, then ours the main window with its menu and status bar and the
// database module as the program makes them, the bare side one empty main window;
// each shown and painted once, after which the process ends at once. Reported per
// side: the process's time from its start to that end, and its peak resident size
// (peak_MB). Aims: time within 1.5x and memory within 1.3x of the bare window.
#include "BenchSupport.h"
#include "app/MenuHooks.h"
#include "app/MenuUtamaUnit.h"
#include "platform/Application.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The child's end, right after the first paint: its peak resident size is printed
// and the process ends without running any destructor. The application's own end
// is no part of a start: a bare Qt application reads the system's font
// configuration there (its font database lets go of it), a read the bare window
// never needs before it is painted.
[[noreturn]] void Selesai() {
    std::printf("%.3f\n", bench::PeakMB());
    std::fflush(stdout);
    std::_Exit(0);
}

// The child: the first window, painted once.
[[noreturn]] void Anak(int argc, char** argv, bool ours) {
    if (ours) {
        Application app(argc, argv);
        Application::setApplicationName(QString::fromLatin1(AppTitle));
        Application::setWindowIcon(ProgramIcon());
        AppPath = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
        ReportPath = AppPath + QStringLiteral("report/");
        ImagesPath = AppPath + QStringLiteral("images/");
        Edition = PRIMATOKO_EDITION;
        auto* frm = new TfrmMenuUtama;
        InstallMenuHooks(*frm);
        new TKsDB(&app);
        frm->show();
        frm->grab();
        Selesai();
    }
    QApplication app(argc, argv);
    auto* w = new QMainWindow;
    w->setMinimumSize(980, 680);
    w->show();
    w->grab();
    Selesai();
}

void Mulai(benchmark::State& state, const char* sisi) {
    double peak = 0;
    for (auto _ : state) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--sisi=") + QLatin1String(sisi)});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            state.SkipWithError("the child did not start");
            return;
        }
        peak += p.readAllStandardOutput().trimmed().toDouble();
    }
    state.counters["peak_MB"] = peak / double(state.iterations());
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sisi=ours") == 0)
            Anak(argc, argv, true);
        if (std::strcmp(argv[i], "--sisi=bare") == 0)
            Anak(argc, argv, false);
    }
    bench::RegisterPair(
        "Mulai", [](benchmark::State& s) { Mulai(s, "ours"); }, [](benchmark::State& s) { Mulai(s, "bare"); },
        [](benchmark::internal::Benchmark* b) {
            b->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
        });
    return bench::RunBenchmarks(argc, argv);
}
