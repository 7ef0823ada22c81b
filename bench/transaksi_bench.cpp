// The transaction reports on a shop's server, with TP_BENCH_SALE_LINES sale lines
// (default 1,000,000; five a sale) spread over 24 months:
//   ./test.sh style server, then: build/bench/bench_transaksi
//
// SalesDetail/month and SalesDetail/span: "Data Penjualan Detail" for one month
// and for the whole span through the report window, in one run beside the bare
// fetch of the same statement by the database layer:
//   first_page_ms   "Pratinjau" until the embedded preview shows its first page;
//                   whole:1 reads every row before the preview (the way before its
//                   rows came while it shows), whole:0 is the window's own way
//   complete_ms     until the preview holds every page, the totals and the page count
//   fetch_ms        the report's statement fetched in full
//   first_rows_ms   until its first rows arrive (the server's own work before it
//                   sends any: the floor of a first page)
//   first_page_per_fetch   aim: 1.5 or less; whole:0 aims at a first page within 1 s
//                   whatever the size
//   peak_rss_MB / fetch_peak_rss_MB   the process's peak during each
// PeriodRange/month: the month's statement with its period as a range on the date
// key against the same rows chosen by DATE(tanggal) BETWEEN (the ratio is the
// range's gain).
//
// A run with the default 1,000,000 lines on a loaded machine (load 14 on 8 cores):
// month 41,100 rows, first page 0.96 s against a 1.15 s fetch (0.83x), peak 107 MB
// against 72 MB; span 1,000,000 rows, first page 30.4 s against 22.1 s (1.37x),
// peak 1.67 GB against 1.11 GB (the preview copies the columns its template reads);
// the month by range 403 ms against 441 ms by DATE(). With 100,000 lines: month
// 1.03x, span 1.26x, range 60 ms against 151 ms.
// With the rows read while the preview shows, 1,000,000 lines on a heavily loaded
// machine: span first page 27.5 s (whole:1 38.2 s) against first rows at 26.7 s and
// a 31.6 s fetch; month 1.03 s (whole:1 1.06 s) against first rows at 0.86 s. The
// first page now follows the statement's first rows; those wait for the server's
// sort of the whole period (ORDER BY over the sale and its lines, and the grouped
// line sums), most of the fetch.
#include "BenchSupport.h"
#include "finance/LaporanTransaksiData.h"
#include "finance/forms/LaporanMarginKotorUnit.h"
#include "platform/DbQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "support/StoreFixture.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QDate kAwal(2024, 1, 1);
const QDate kBulan(2025, 6, 1); // the month measured alone

int Baris() {
    const int n = qEnvironmentVariableIntValue("TP_BENCH_SALE_LINES");
    return n > 0 ? n : 1000000;
}

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    storefixture::Install();
    db::Connection& c = *KsDB->FDBCon;
    const int baris = Baris(), nota = std::max(1, baris / 5);
    c.execute(QStringLiteral("SET SESSION max_recursive_iterations = 100000000"));
    storefixture::Seed(c, {"INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko')",
                           "INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')",
                           "INSERT IGNORE INTO pelanggan (idpelanggan, noktp, nama) VALUES (1, 'K1', 'Budi')",
                           "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) SELECT CONCAT('B', "
                           "seq), CONCAT('B', seq), "
                           "CONCAT('Barang ', seq), 'Barang', 1 FROM seq_1_to_500"});
    // Sales spread evenly over 730 days, five lines each (rows as given).
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));
    c.execute(QStringLiteral(
                  "INSERT INTO jual (nonota, tanggal, idgudang, idpelanggan, idtermin, subtotal, iduser, "
                  "posting) SELECT CONCAT('N', seq), :awal + INTERVAL (seq * 730 DIV %1) DAY "
                  "+ INTERVAL (seq % 600) MINUTE, 1, 1, 1, 5000, 1, 1 FROM seq_1_to_%1")
                  .arg(nota),
              {{QStringLiteral("awal"), kAwal.startOfDay()}});
    c.execute(
        QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, "
                       "hargajual, hargapokok) SELECT CONCAT('N', n.seq), l.seq, CONCAT('B', (n.seq + l.seq) "
                       "% 500 + 1), 'Barang', 1 + l.seq % 3, 1, 1000.25, 700 FROM seq_1_to_%1 n "
                       "JOIN seq_1_to_5 l")
            .arg(nota));
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1"));
    c.execute(QStringLiteral("ANALYZE TABLE jual, jualdetail"));
    // The templates the build copies beside the program (build/report).
    ReportPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../report/");
    CurrentUser = TUser{};
    CurrentUser.IdUser = 1;
    CurrentUser.Nama = QStringLiteral("Bench");
    for (auto& h : CurrentUser.Hak)
        h = AllRights;
    Company[cpNama] = QStringLiteral("Toko Bench");
}

TOpsiLaporanTransaksi Periode(bool sebulan) {
    TOpsiLaporanTransaksi o;
    o.Dari = sebulan ? kBulan : kAwal;
    o.Sampai = sebulan ? kBulan.addMonths(1).addDays(-1) : kAwal.addYears(2).addDays(-1);
    return o;
}

void BM_SalesDetail(benchmark::State& state) {
    prepare();
    const bool sebulan = state.range(0) == 0;
    const bool whole = state.range(1) == 1;
    const TOpsiLaporanTransaksi o = Periode(sebulan);
    const TDatasetLaporan ds = DatasetLaporanTransaksi(4, o)[0];
    for (auto _ : state) {
        bench::ResetPeak();
        int rows = 0;
        const double fetch = bench::FetchMs(KsDB->FDBCon, ds.Sql, ds.Params, &rows);
        const double fetchPeak = bench::PeakMB();
        state.counters["first_rows_ms"] = bench::FetchMs(KsDB->FDBCon, ds.Sql, ds.Params, nullptr, true);
        auto* f = TfrmBase::Create<TfrmLaporanMarginKotor>();
        f->resize(1000, 700);
        f->show();
        f->mniPilihan[4]->trigger();
        f->dtp1->setDate(o.Dari);
        f->dtp2->setDate(o.Sampai);
        bench::ResetPeak();
        QElapsedTimer t;
        t.start();
        if (whole) {
            // The way before: every row read, then the preview.
            f->_PrepareDataset->trigger();
            f->Report->Preview();
        } else {
            f->_Cetak->trigger(); // returns once the first page stands
        }
        if (!f->Report->PreviewWindow()) {
            state.SkipWithError("no preview");
            delete f;
            return;
        }
        f->Report->PreviewWindow()->grab();
        const double firstPage = t.nsecsElapsed() / 1e6;
        // The rest of the rows, the page count and the totals, as the preview gets them.
        auto doc = f->Report->PreviewWindow()->document();
        while (!doc->isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const double complete = t.nsecsElapsed() / 1e6;
        state.counters["pages"] = doc->pageCount();
        const double peak = bench::PeakMB();
        f->Report->ClosePreview();
        delete f;
        state.counters["complete_ms"] = complete;
        state.counters["rows"] = rows;
        state.counters["fetch_ms"] = fetch;
        state.counters["first_page_ms"] = firstPage;
        state.counters["first_page_per_fetch"] = firstPage / fetch;
        state.counters["fetch_peak_rss_MB"] = fetchPeak;
        state.counters["peak_rss_MB"] = peak;
    }
}
BENCHMARK(BM_SalesDetail)
    ->ArgNames({"span", "whole"})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_PeriodRange(benchmark::State& state) {
    prepare();
    const bool range = state.range(0) == 1;
    TDatasetLaporan ds = DatasetLaporanTransaksi(4, Periode(true))[0];
    if (!range) {
        ds.Sql.replace(QStringLiteral("j1.`tanggal` >= :dari AND j1.`tanggal` < :sampai"),
                       QStringLiteral("DATE(j1.`tanggal`) BETWEEN :tgl1 AND :tgl2"));
        ds.Sql.replace(QStringLiteral("j.`tanggal` >= :dari AND j.`tanggal` < :sampai"),
                       QStringLiteral("DATE(j.`tanggal`) BETWEEN :tgl1 AND :tgl2"));
    }
    int rows = 0;
    for (auto _ : state)
        state.counters["fetch_ms"] = bench::FetchMs(KsDB->FDBCon, ds.Sql, ds.Params, &rows);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PeriodRange)
    ->ArgName("range")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
