// A 100,000-row report through the report window, in one run beside its parts:
//   fetch_ms       the report's statement fetched by the database layer
//   engine_ms      the engine writing the same rows from memory to PDF
//   first_page_ms  "Pratinjau" until the embedded preview shows its first page
//   pdf_ms         the whole previewed report written to PDF
// Aims: first_page_ms within 2x fetch_ms; pdf_ms (with first_page_ms before it)
// within 1.1x of fetch_ms + engine_ms. The master-detail run counts statements:
// one per dataset (company, masters, details), whatever the number of masters.
//   ./test.sh style server, then: build/bench/bench_lap
#include "BenchSupport.h"
#include "forms/LapForm.h"
#include "platform/DbQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
// Rows are spread by id modulo this, so the groups run from 0 to 999 and hold 100 rows each
// (100,000 / 1,000).
constexpr int kMasters = 1000;

// Shared by fetchMs, engineMs and the form's plain list, so that the ratios compare the same rows
// in the same order.
const char* kListSql = "SELECT id, kode, nama, grp, harga FROM lap_rows ORDER BY id";

// Writes the template into the caller's directory, which must outlive every use of the returned
// path. The dataset names in the bands (Lap, or Grup and Baris) must match the aliases set in
// _PrepareDatasetExecute and engineMs.
QString templateFile(const QTemporaryDir& dir, bool detail) {
    const QString file = dir.filePath(detail ? "detail.fr3" : "list.fr3");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(
        QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Bench">
  <page width="210" height="297" left="10" top="10" right="10" bottom="10"/>
  <band type="ReportTitle" height="10"><text left="0" top="0" width="190" height="8" size="14" bold="1">[Company.NamaPerusahaan] [Company.NamaLaporan]</text></band>
  <band type="PageHeader" height="8"><text left="0" top="0" width="190" height="6" align="right|middle">Halaman [PAGE]</text></band>
)") +
        (detail
             ? QByteArray(
                   R"(  <band type="MasterData" height="6" dataset="Grup"><text left="0" width="190" height="6" bold="1">Grup [Grup.grp]</text></band>
  <band type="DetailData" height="5" dataset="Baris">
    <text left="5" width="30" height="5">[Baris.kode]</text>
    <text left="35" width="105" height="5">[Baris.nama]</text>
    <text left="140" width="50" height="5" align="right|middle" format=",0.00">[Baris.harga]</text></band>
)")
             : QByteArray(R"(  <band type="MasterData" height="5" dataset="Lap">
    <text left="0" width="30" height="5">[Lap.kode]</text>
    <text left="30" width="110" height="5">[Lap.nama]</text>
    <text left="140" width="50" height="5" align="right|middle" format=",0.00">[Lap.harga]</text></band>
  <band type="Summary" height="8"><text left="140" width="50" height="6" align="right|middle" format=",0.00">[SUM(Lap.harga)]</text></band>
)")) + "</report>\n");
    return file;
}

void prepare() {
    // Both benchmarks call this, but the tables are built once per process and then shared.
    static bool done = false;
    if (done)
        return;
    done = true;
    testsupport::installKsDB();
    auto& c = *KsDB->FDBCon;
    c.execute("DROP TABLE IF EXISTS lap_rows");
    c.execute("DROP TABLE IF EXISTS setting");
    c.execute("CREATE TABLE setting (nama VARCHAR(20) NOT NULL PRIMARY KEY, nilai BLOB)");
    c.execute("CREATE TABLE lap_rows (id INT PRIMARY KEY, kode VARCHAR(20), nama VARCHAR(80), grp INT, "
              "harga DECIMAL(19,4), KEY (grp)) ENGINE=InnoDB");
    // The recursion adds one row per iteration, so the limit must lie above kRows. It holds for
    // this session alone and so has to be set on the connection that runs the INSERT.
    c.execute("SET SESSION max_recursive_iterations = 1000000");
    // QString::arg has no escape for a percent sign, so the modulo is written doubled and reduced
    // after both numbers are in. Row 1234 becomes BRG1234 in group 234 with harga 1542.5; row 1000
    // falls in group 0.
    c.execute(
        QString("INSERT INTO lap_rows WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                "WHERE i < %1) SELECT i, CONCAT('BRG', i), CONCAT('Barang nomor ', i), i %% %2, i * 1.25 "
                "FROM n")
            .arg(kRows)
            .arg(kMasters)
            .replace("%%", "%"));
    Company[cpNama] = "Toko Bench";
}

class TfrmLapBench : public TfrmLap {
public:
    // Set file and detail before _Cetak is triggered; they choose the template and the queries,
    // and the two must agree.
    QString file;
    bool detail = false;
    void _PrepareDatasetExecute() override {
        // The base class prepares first, so the report file, alias and query set below come after
        // its own.
        TfrmLap::_PrepareDatasetExecute();
        SetReportFile(file);
        if (!detail) {
            SetReportAlias("Lap");
            OpenReportQuery(kListSql);
            return;
        }
        SetReportAlias("Grup");
        OpenReportQuery("SELECT DISTINCT grp FROM lap_rows ORDER BY grp");
        // The statement has no condition on the master: it reads the details of all groups at
        // once, linked by grp and sorted by it like the master query.
        AddDetailDataset("Baris", "grp", "grp",
                         "SELECT grp, kode, nama, harga FROM lap_rows ORDER BY grp, id");
    }
};

double fetchMs() {
    QElapsedTimer t;
    // Started before the query object exists, so its construction, the statement and the row count
    // are all timed.
    t.start();
    db::Query q(KsDB->FDBCon, true);
    q.setSql(kListSql);
    q.open();
    benchmark::DoNotOptimize(q.rowCount());
    return t.nsecsElapsed() / 1e6;
}

// Only the export is timed. The fetch, the copy into memory and the loading of the template come
// before the timer starts, so adding this to fetchMs does not count the fetch twice.
double engineMs(const QString& file) {
    db::Query q(KsDB->FDBCon, true);
    q.setSql(kListSql);
    q.open();
    // The report is given the addresses of rows and company, so both are declared before it and
    // are destroyed after it.
    report::MemoryDataSource rows(q.fieldNames());
    for (int r = 0; r < q.rowCount(); ++r) {
        QVariantList v;
        for (int c = 0; c < q.fieldCount(); ++c)
            v << q.value(r, c);
        rows.addRow(v);
    }
    report::MemoryDataSource company({"NamaPerusahaan", "NamaLaporan"});
    company.addRow({"Toko Bench", "Daftar"});
    report::Report rep;
    rep.loadFromFile(file);
    rep.setMainDataSet("Lap", &rows);
    rep.addDataSet("Company", &company);
    QTemporaryDir tmp;
    QElapsedTimer t;
    t.start();
    rep.exportTo(report::ExportFormat::Pdf, tmp.filePath("engine.pdf"));
    return t.nsecsElapsed() / 1e6;
}

void BM_LapReport100k(benchmark::State& state) {
    prepare();
    QTemporaryDir tmp;
    const QString file = templateFile(tmp, false);
    for (auto _ : state) {
        const double fetch = fetchMs();
        const double engine = engineMs(file);
        auto* f = TfrmBase::Create<TfrmLapBench>();
        f->file = file;
        f->resize(1000, 700);
        f->show();
        // Started after show(), so creating and showing the window is not part of the figures.
        QElapsedTimer t;
        t.start();
        f->_Cetak->trigger(); // returns once the first page stands
        // Grabbing the window renders it, so the painting of the page is timed too.
        f->Report->PreviewWindow()->grab();
        const double firstPage = t.nsecsElapsed() / 1e6;
        auto doc = f->Report->PreviewWindow()->document();
        // The export needs the whole document, while the trigger returns as soon as the first page
        // is there.
        doc->waitForFinished();
        report::exportDocument(*doc, report::ExportFormat::Pdf, tmp.filePath("lap.pdf"));
        // The timer has not been restarted, so this includes firstPage and the wait for the
        // remaining pages.
        const double pdf = t.nsecsElapsed() / 1e6;
        state.counters["fetch_ms"] = fetch;
        state.counters["engine_ms"] = engine;
        state.counters["first_page_ms"] = firstPage;
        state.counters["pdf_ms"] = pdf;
        state.counters["first_page_per_fetch"] = firstPage / fetch;
        // With a fetch of 200 ms, an engine time of 800 ms and a pdf of 1050 ms this gives 1.05,
        // within the aim of 1.1.
        state.counters["pdf_per_fetch_engine"] = pdf / (fetch + engine);
        state.counters["pages"] = doc->pageCount();
        // Deleted last, since the page count above is still read from the form's preview document.
        delete f;
    }
}
BENCHMARK(BM_LapReport100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_LapMasterDetailStatements(benchmark::State& state) {
    prepare();
    QTemporaryDir tmp;
    const QString file = templateFile(tmp, true);
    for (auto _ : state) {
        auto* f = TfrmBase::Create<TfrmLapBench>();
        f->file = file;
        f->detail = true;
        f->show();
        int statements = 0;
        // Installed after the form is shown, so only statements run during the trigger are
        // counted. The lambda refers to the local counter, so the observer must be removed before
        // the iteration ends.
        db::Connection::setStatementObserver([&](const QString&) { ++statements; });
        f->_Cetak->trigger();
        db::Connection::setStatementObserver({});
        f->Report->PreviewWindow()->document()->waitForFinished();
        state.counters["statements"] = statements;
        state.counters["masters"] = kMasters;
        state.counters["pages"] = f->Report->PreviewWindow()->document()->pageCount();
        delete f;
    }
}
BENCHMARK(BM_LapMasterDetailStatements)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before any widget is made, and the benchmarks create forms.
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
