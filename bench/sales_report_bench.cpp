// The sales reports over a year of a busy shop: 1,000,000 sale lines in 200,000
// sales.
//   fetch_ms       the report's statement fetched by bare Connector/C
//   first_rows_ms  until the statement's first rows arrive (what the server does
//                  before it sends any, such as a sort of the whole period: the
//                  floor of a first page)
//   first_page_ms  the statement run and the embedded preview standing on its first
//                  page; whole:0 is the sales list's own way (the rest of the rows
//                  read while the preview shows), whole:1 reads every row first
//   complete_ms    until the preview holds every page, the totals and page count
//   pdf_ms         the whole report then written to PDF (both over the month only)
//   first_page_per_goal  first_page_ms against the 1 s goal
//   rows, pages    the rows read and the pages of the finished preview
//   tanggal_key    1 when EXPLAIN reads `jual` by its date key
//   lateral        1 when it sums each sale's lines as it reaches the sale
//   sorts_rows     1 when the plan sorts or gathers the joined rows before the first
//                  (a sort of its first table alone, such as the margin reports'
//                  few warehouses or groups and warehouses, is not counted)
// Aims: a first page within 1 s whatever the period for every report (the margin
// reports walk their warehouses, those by item group their groups and warehouses,
// in order, each over the period, instead of sorting the period), and
// first_page_ms within 2x fetch_ms for the detailed report. The cashier report by item against its
// bare statement (aim 1.5x), and a shift's sums against a bare indexed SUM.
// The detailed report on a loaded machine (load about 20 on 8 cores), two runs:
// before its statement came in key order, the year's first page 17.1 s against a
// 17.6 s fetch and the month's 1.53 s against 1.14 s (an empty report then: the
// templates were not found, so every row was read and no page laid out). Now the
// year's first page 57 ms and 46 ms (first rows 19 ms and 11 ms, fetch 22.7 s and
// 17.5 s; whole:1 23.5 s and 17.9 s), the month's 301 ms and 162 ms (the server
// sums the month's line sums first, 238 ms and 153 ms; fetch 1.39 s and 1.21 s;
// complete 5.9 s and 5.3 s, 2,847 pages; whole:1 1.61 s and 1.19 s).
// The margin report by item group on a shared machine (load about 4), two runs
// each: sorting the period, the year's first page 10.7 s and 10.8 s (first rows
// 11.7 s and 11.5 s) and the month's 854 ms and 850 ms; walking its groups and
// warehouses, the year's 456 ms and 471 ms (first rows 434 ms and 427 ms, most of
// it the look for a sale without lines) and the month's 74 ms and 92 ms, the
// month complete with the same 2,847 pages.
// The margin report on a shared machine (load about 2 to 3), two runs each: sorting
// the period, the year's first page 11.2 s and 10.3 s (first rows 12.5 s and
// 10.2 s; fetch 15.8 s and 14.3 s) and the month's 801 ms and 780 ms (first rows
// 778 ms and 833 ms; complete 3.5 s and 3.3 s, 1,877 pages); walking its
// warehouses, the year's 37 ms and 15 ms (first rows 8 ms and 5 ms; fetch 16.7 s
// and 15.9 s) and the month's 19 ms and 17 ms (first rows 9 ms both; complete
// 2.7 s both, the same 1,877 pages).
//   ./test.sh style server, then: build/bench/bench_sales_report
#include "BenchSupport.h"
#include "platform/DbQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "sales/LapKasirData.h"
#include "sales/LaporanJualData.h"
#include "sales/LaporanKasirData.h"
#include "sales/forms/LaporanJualUnit.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kJual = 200000;
constexpr int kBarisPerJual = 5;

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    testsupport::installKsDB();
    auto& c = *KsDB->FDBCon;
    BuatDatabase(c, testsupport::testDatabaseName(), TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")},
                 {});
    c.execute("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')");
    c.execute("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), (2, 'Gudang')");
    c.execute("INSERT IGNORE INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'K1', 'Kasir Satu'), "
              "(2, 'K2', 'Kasir Dua')");
    c.execute("UPDATE user SET idkaryawan = iduser");
    c.execute(
        "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
        "SELECT CONCAT('B', LPAD(seq, 4, '0')), CONCAT('B', LPAD(seq, 4, '0')), CONCAT('Barang ', seq), "
        "IF(seq % 10 = 0, 'Jasa', 'Barang'), 1, 1000 FROM seq_1_to_2000");
    // A sale every 157 seconds of 2026, alternately at the counter and as an invoice.
    c.execute(
        QStringLiteral("INSERT INTO jual (nonota, tanggal, idkaryawan, idpelanggan, idgudang, idtermin, "
                       "subtotal, disknominal, disknilai, diskabcnominal, diskpersen, pajaknominal, "
                       "pembulatan, bayar, kembalian, jenisbayar, posting, dari, iduser) "
                       "SELECT CONCAT('J', LPAD(seq, 7, '0')), '2026-01-01' + INTERVAL seq * 157 SECOND, "
                       "1 + seq % 2, 1, 1 + seq % 2, 1 + seq % 3 DIV 2, 50000, 0, 0, 0, 0, 0, 0, 60000, "
                       "10000, 'Cash', 1, 1 + seq % 2, 1 + seq % 2 FROM seq_1_to_%1")
            .arg(kJual));
    c.execute(
        QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, "
                       "hargajual, diskpersen, disknominal, disknilai, diskabcnominal, hargapokok) "
                       "SELECT CONCAT('J', LPAD(j.seq, 7, '0')), n.seq, "
                       "CONCAT('B', LPAD(1 + (j.seq * 7 + n.seq) % 2000, 4, '0')), 'Barang', 2, 1, 5000, "
                       "0, 0, 0, 0, 1000 FROM seq_1_to_%1 j JOIN seq_1_to_%2 n")
            .arg(kJual)
            .arg(kBarisPerJual));
    c.execute("ANALYZE TABLE jual, jualdetail, barang");
    Company[cpNama] = "Toko Bench";
    ReportPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../report/");
}

QString TeksTerikat(const QString& sql, const db::Params& p) {
    return KsDB->FDBCon->bindParams(sql, p);
}

double bareFetchMs(const QString& sql) {
    QElapsedTimer t;
    t.start();
    benchmark::DoNotOptimize(bench::BareFetch(bench::BareConnection(), sql.toUtf8()));
    return t.nsecsElapsed() / 1e6;
}

// 1 when the plan reads `jual` by its date key; lateral: 1 when it sums each
// sale's lines as it reaches the sale; urut: 1 when it sorts or gathers the joined
// rows first.
int KunciTanggal(const QString& sql, int* lateral, int* urut) {
    db::Query q(KsDB->FDBCon, true);
    q.setSql(QStringLiteral("EXPLAIN ") + sql);
    q.open();
    int kunci = 0;
    *lateral = 0;
    *urut = 0;
    bool pertama = true;
    for (int r = 0; r < q.rowCount(); ++r) {
        if (q.value(r, q.fieldIndex("id")).toInt() == 1) {
            const QString extra = q.value(r, q.fieldIndex("Extra")).toString();
            if (extra.contains("temporary") || (!pertama && extra.contains("filesort")))
                *urut = 1;
            pertama = false;
        }
        if (q.value(r, q.fieldIndex("table")).toString() == "j" &&
            q.value(r, q.fieldIndex("key")).toString() == "tanggal")
            kunci = 1;
        if (q.value(r, q.fieldIndex("select_type")).toString() == "LATERAL DERIVED")
            *lateral = 1;
    }
    return kunci;
}

void BM_LaporanJual(benchmark::State& state) {
    prepare();
    const auto laporan = NLaporanJual(state.range(0));
    const bool setahun = state.range(1) != 0;
    const QDate d1(2026, setahun ? 1 : 6, 1);
    const QDate d2 = setahun ? QDate(2026, 12, 31) : QDate(2026, 6, 30);
    db::Params p;
    const QString sql = SqlLaporanJual(laporan, d1, d2, {}, p);
    QTemporaryDir tmp;
    QWidget host;
    host.resize(1000, 700);
    host.show();
    const bool whole = state.range(2) != 0;
    for (auto _ : state) {
        const double fetch = bareFetchMs(TeksTerikat(sql, p));
        state.counters["first_rows_ms"] = bench::FetchMs(KsDB->FDBCon, sql, p, nullptr, true);
        QElapsedTimer t;
        t.start();
        const auto q = bench::Statement(KsDB->FDBCon, sql, p);
        TKsReport r;
        r.OpenDataset(q.get(), !whole);
        r.Alias = laporan == NLaporanJual::ljDetail ? "CetakDetailJ" : "MarginKotorJ";
        r.FileName = ReportPath + TemplateLaporanJual(laporan);
        r.SetVariables({"NamaPerusahaan", "tgl1", "tgl2"}, {Company[cpNama], d1, d2});
        r.PreviewIn = &host;
        r.ShowFor = srPreview;
        r.Execute(); // returns once the first page stands
        r.PreviewWindow()->grab();
        const double firstPage = t.nsecsElapsed() / 1e6;
        auto doc = r.PreviewWindow()->document();
        state.counters["fetch_ms"] = fetch;
        state.counters["first_page_ms"] = firstPage;
        state.counters["first_page_per_fetch"] = firstPage / fetch;
        state.counters["first_page_per_goal"] = firstPage / 1000.0;
        // The month to its end: the rest of the rows comes between the events, as in
        // the window, then the PDF. The year's tens of thousands of pages would take
        // most of an hour on a shared machine; its preview closes on the first page.
        if (!setahun) {
            while (!doc->isFinished())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            state.counters["complete_ms"] = t.nsecsElapsed() / 1e6;
            report::exportDocument(*doc, report::ExportFormat::Pdf, tmp.filePath("jual.pdf"));
            state.counters["pdf_ms"] = t.nsecsElapsed() / 1e6;
            state.counters["pages"] = doc->pageCount();
        }
        state.counters["rows"] = q->rowCount();
        int lateral = 0;
        int urut = 0;
        state.counters["tanggal_key"] = KunciTanggal(TeksTerikat(sql, p), &lateral, &urut);
        state.counters["lateral"] = lateral;
        state.counters["sorts_rows"] = urut;
        r.ClosePreview();
    }
}
BENCHMARK(BM_LaporanJual)
    ->ArgsProduct({{int(NLaporanJual::ljDetail), int(NLaporanJual::ljMargin),
                    int(NLaporanJual::ljMarginPerGrup)},
                   {1, 0},
                   {0, 1}})
    ->ArgNames({"laporan", "setahun", "whole"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// The counter's sales by item and unit for a month: through the dataset layer
// against the bare fetch of the same statement.
void Kasir_Ours(benchmark::State& state) {
    prepare();
    TPilihan semua;
    const TSqlLaporan s = SqlLaporanKasir(lkPenjualan, QDate(2026, 6, 1), QDate(2026, 6, 30), semua);
    for (auto _ : state) {
        const auto q = bench::Statement(KsDB->FDBCon, s.Sql, s.Params);
        q->open();
        benchmark::DoNotOptimize(q->rowCount());
    }
}
void Kasir_Bare(benchmark::State& state) {
    prepare();
    TPilihan semua;
    const TSqlLaporan s = SqlLaporanKasir(lkPenjualan, QDate(2026, 6, 1), QDate(2026, 6, 30), semua);
    const QString sql = TeksTerikat(s.Sql, s.Params);
    for (auto _ : state)
        bareFetchMs(sql);
}

// A shift's sums against one bare indexed SUM over the same rows.
void Shift_Ours(benchmark::State& state) {
    prepare();
    const QDateTime t(QDate(2026, 6, 15), QTime(22, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SaldoTransaksiKasir(*KsDB->FDBCon, 1, t));
}
void Shift_Bare(benchmark::State& state) {
    prepare();
    const QString sql = QStringLiteral("SELECT SUM(bayar - kembalian) FROM jual WHERE tanggal > '2026-06-15' "
                                       "AND tanggal <= '2026-06-15 22:00:00' AND iduser = 1");
    for (auto _ : state)
        bareFetchMs(sql);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::RegisterPair("LaporanKasirPerBarang", Kasir_Ours, Kasir_Bare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    bench::RegisterPair("SaldoShift", Shift_Ours, Shift_Bare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); });
    return bench::RunBenchmarks(argc, argv);
}
