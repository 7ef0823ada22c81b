// Start-up to the first window on the offscreen platform, against a bare Qt window:
//   build/bench/bench_startup            (no database needed)
// Each side runs in a process of its own (this program started again with
// --sisi=ours or --sisi=bare), so that each pays for all a start pays: the
// application, then ours the main window with its menu and status bar and the
// database module as the program makes them, the bare side one empty main window;
// each shown and painted once, after which the application is closed and the
// process ends. Reported per side: the time from the command that starts the
// process to that first paint, and the process's peak resident size (peak_MB).
// Aims: time within 1.5x and memory within 1.3x of the bare window.
// MulaiSampaiAkhir times the same starts to the process's end (see Mulai).
#include "BenchSupport.h"
#include "app/MenuHooks.h"
#include "app/MenuUtamaUnit.h"
#include "platform/Application.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QDir>
#include <QMainWindow>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// One clock for both processes: the parent's start and the child's first paint.
qint64 Sekarang() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The child: the first window, painted once; then its application is closed, as the
// program's is at its end. It prints the moment of the paint and its peak resident
// size by then.
[[noreturn]] void Anak(int argc, char** argv, bool ours) {
    qint64 painted = 0;
    double peak = 0;
    {
        std::unique_ptr<QApplication> app;
        if (ours) {
            app = std::make_unique<Application>(argc, argv);
            Application::setApplicationName(QString::fromLatin1(AppTitle));
            Application::setWindowIcon(ProgramIcon());
            AppPath = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
            ReportPath = AppPath + QStringLiteral("report/");
            ImagesPath = AppPath + QStringLiteral("images/");
            Edition = PRIMATOKO_EDITION;
            auto* frm = new TfrmMenuUtama;
            InstallMenuHooks(*frm);
            new TKsDB(app.get());
            frm->show();
            frm->grab();
        } else {
            app = std::make_unique<QApplication>(argc, argv);
            auto* w = new QMainWindow;
            w->setMinimumSize(980, 680);
            w->show();
            w->grab();
        }
        painted = Sekarang();
        peak = bench::PeakMB();
    }
    std::printf("%lld %.3f\n", static_cast<long long>(painted), peak);
    std::fflush(stdout);
    std::_Exit(0);
}

// A start is timed from the command that starts the child to its first paint: the
// application's closing is no part of it. With akhir, to the process's end, as a
// program run once from the command line is timed from outside (a bare Qt
// application's font database reads the system's whole font configuration as it
// closes, only to let it go: a read its window never needed).
void Mulai(benchmark::State& state, const char* sisi, bool akhir) {
    const QStringList args{QStringLiteral("--sisi=") + QLatin1String(sisi)};
    double peak = 0;
    for (auto _ : state) {
        QProcess p;
        const qint64 started = Sekarang();
        p.start(QCoreApplication::applicationFilePath(), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            state.SkipWithError("the child did not start");
            return;
        }
        const qint64 ended = Sekarang();
        const QList<QByteArray> out = p.readAllStandardOutput().simplified().split(' ');
        const qint64 painted = out.value(0).toLongLong();
        state.SetIterationTime(double((akhir ? ended : painted) - started) / 1e9);
        peak += out.value(1).toDouble();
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
    const auto configure = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
    };
    bench::RegisterPair(
        "Mulai", [](benchmark::State& s) { Mulai(s, "ours", false); },
        [](benchmark::State& s) { Mulai(s, "bare", false); }, configure);
    bench::RegisterPair(
        "MulaiSampaiAkhir", [](benchmark::State& s) { Mulai(s, "ours", true); },
        [](benchmark::State& s) { Mulai(s, "bare", true); }, configure);
    return bench::RunBenchmarks(argc, argv);
}
