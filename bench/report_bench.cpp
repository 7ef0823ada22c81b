// The report engine on a 10,000-row list: the time until the preview has its
// first page, and the time to export the whole report to PDF. Both are also
// given per 1,000 rows ("ms_per_1000_rows").
#include "BenchSupport.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times two uses of the report engine, painting the first preview page and writing a PDF. Every
// iteration builds a fresh Report through setUp, which joins the XML template, one shared
// in-memory data set and a callback for the title. A QElapsedTimer started after setUp sums the
// milliseconds, and perThousand turns that sum into the reported counter.
constexpr int kRows = 10000;

// The page header holds a %1 marker that becomes either the page total or nothing. The total
// depends on the whole list being laid out, so the flag makes the first page a different case.
report::Template listTemplate(bool totalPages) {
    return report::Template::fromXml(QStringLiteral(R"(<report name="Daftar">
  <page width="210" height="297" left="10" top="10" right="10" bottom="10"/>
  <band type="ReportTitle" height="10"><text left="0" top="0" width="190" height="8" size="14" bold="1">[Judul]</text></band>
  <band type="PageHeader" height="8"><text left="0" top="0" width="190" height="6" align="right|middle">Halaman [PAGE]%1</text></band>
  <band type="ColumnHeader" height="6">
    <text left="0" width="30" height="6" bold="1" frame="b">Kode</text>
    <text left="30" width="110" height="6" bold="1" frame="b">Nama</text>
    <text left="140" width="50" height="6" bold="1" frame="b" align="right|middle">Harga</text></band>
  <band type="MasterData" height="5" dataset="Barang">
    <text left="0" width="30" height="5">[Barang.kode]</text>
    <text left="30" width="110" height="5">[Barang.nama]</text>
    <text left="140" width="50" height="5" align="right|middle" format=",0.00">[Barang.harga]</text></band>
  <band type="Summary" height="8"><text left="140" width="50" height="6" align="right|middle" format=",0.00">[SUM(Barang.harga)]</text></band>
</report>)")
                                         .arg(totalPages ? QStringLiteral(" dari [TOTALPAGES]") : QString())
                                         .toUtf8());
}

// Built on the first call and then shared. That call comes from setUp, before the QElapsedTimer
// starts, so filling the rows stays out of ms.
report::MemoryDataSource& rows() {
    static report::MemoryDataSource ds = [] {
        report::MemoryDataSource d({"kode", "nama", "harga"});
        // Prices run from 1000.00 at i = 0 to 3499.75 at i = 9999.
        for (int i = 0; i < kRows; ++i)
            d.addRow({QString("B%1").arg(i, 6, 10, QChar('0')), QString("Barang nomor %1").arg(i),
                      1000.0 + i * 0.25});
        return d;
    }();
    return ds;
}

void setUp(report::Report& r, bool totalPages) {
    r.tpl() = listTemplate(totalPages);
    r.setMainDataSet("Barang", &rows());
    // Answers only Judul, in any letter case; for other names it returns false and leaves v
    // untouched.
    r.getValue = [](const QString& n, QVariant* v) {
        if (n.compare("Judul", Qt::CaseInsensitive) != 0)
            return false;
        *v = QStringLiteral("Daftar Barang");
        return true;
    };
}

void perThousand(benchmark::State& state, double totalMs) {
    // Three iterations totalling 6000 ms give 2000 ms each, over 10 thousands of rows: 200.
    state.counters["ms_per_1000_rows"] =
        benchmark::Counter(totalMs / double(state.iterations()) / (kRows / 1000.0));
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_FirstPreviewPage(benchmark::State& state) {
    const bool totalPages = state.range(0) != 0;
    double ms = 0;
    for (auto _ : state) {
        report::Report r;
        setUp(r, totalPages);
        QElapsedTimer t;
        t.start();
        auto doc = r.build(true);
        report::PreviewWindow preview(&r, doc);
        preview.resize(900, 700);
        // grab renders the widget without showing it or running an event loop, so the size has to
        // be set first.
        preview.grab(); // the first page painted
        ms += t.nsecsElapsed() / 1e6;
        // ms is already closed here; the pause keeps cancel out of the framework's time too.
        state.PauseTiming();
        doc->cancel();
        state.ResumeTiming();
    }
    perThousand(state, ms);
}
// The argument is totalPages: 0 without the page total, 1 with it.
BENCHMARK(BM_FirstPreviewPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExportPdf(benchmark::State& state) {
    QTemporaryDir tmp;
    double ms = 0;
    for (auto _ : state) {
        report::Report r;
        setUp(r, true);
        QElapsedTimer t;
        t.start();
        // Each iteration writes to the same path, in a directory removed when tmp goes out of
        // scope.
        r.exportTo(report::ExportFormat::Pdf, tmp.filePath("list.pdf"));
        ms += t.nsecsElapsed() / 1e6;
    }
    perThousand(state, ms);
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before any widget, and the preview is one.
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
