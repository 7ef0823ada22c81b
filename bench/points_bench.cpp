// The redemption list for one month out of 200,000 redeemed rows spread over a
// year: the list's own statement read into its query and grid, against the bare
// Connector/C fetch of the same range on tanggal. Aim within 1.5x.
//   ./test.sh style server, then: build/bench/bench_points
#include "BenchSupport.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "sales/PoinUnit.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <mysql.h>

namespace {

// Two rows share each redemption, so this makes 100,000 redemptions 316 seconds apart. June's
// 2,592,000 seconds hold about 8,200 of them, so the list reads roughly 16,400 rows.
constexpr int kRows = 200000;
const QDate kDari(2026, 6, 1), kSampai(2026, 6, 30);

// Builds the table once per process. Both benchmark functions call this first, so either can run
// alone, and repeated calls by the benchmark library return at once.
void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Must come before the next line, which reads the connection through KsDB.
    testsupport::installKsDB();
    auto& c = *KsDB->FDBCon;
    c.execute(QStringLiteral("DROP TABLE IF EXISTS rewardpoin_penukaran"));
    c.execute(QStringLiteral(
        "CREATE TABLE rewardpoin_penukaran (nomor VARCHAR(20) NOT NULL, idx INT(11) NOT NULL, "
        "idpelanggan INT(11) DEFAULT NULL, nonota VARCHAR(20) DEFAULT NULL, tanggal DATETIME DEFAULT NULL, "
        "jumlahpoin INT(11) DEFAULT NULL, jenisreward ENUM('Gratis','Diskon Persen','Diskon Nominal') "
        "DEFAULT 'Gratis', nilaipenukaran DECIMAL(19,4) DEFAULT '0.0000', diskonnominal DECIMAL(19,4) "
        "DEFAULT '0.0000', diskonpersen DECIMAL(5,2) DEFAULT '0.00', kodebarang VARCHAR(20) DEFAULT NULL, "
        "kode VARCHAR(20) DEFAULT NULL, namabarang VARCHAR(50) DEFAULT NULL, jmlbarang INT(11) DEFAULT '0', "
        "hargapokok DECIMAL(19,4) DEFAULT '0.0000', hargajual DECIMAL(19,4) DEFAULT '0.0000', "
        "iduser INT(11) DEFAULT NULL, tgledit TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, "
        "PRIMARY KEY (nomor, idx), KEY nomor_periode (tanggal, nomor)) ENGINE=InnoDB DEFAULT CHARSET=utf8"));
    // The recursive row source below takes one step per row, 199,999 in all, and a lower limit
    // would end it early with fewer rows. The setting holds for this session only, so the insert
    // has to use the same connection.
    c.execute(QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
    // Two rows per redemption, one every 5 minutes or so from the start of the year.
    c.execute(QStringLiteral(
                  "INSERT INTO rewardpoin_penukaran (nomor, idx, idpelanggan, nonota, tanggal, jumlahpoin, "
                  "jenisreward, nilaipenukaran, diskonnominal, kodebarang, kode, namabarang, jmlbarang, "
                  "hargapokok, hargajual, iduser) "
                  "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 - 1) "
                  "SELECT CONCAT('PST.RW', LPAD(i DIV 2, 8, '0')), 1 + i MOD 2, 1 + i MOD 300, "
                  "IF(i MOD 3 = 0, CONCAT('PST.JP', LPAD(i DIV 2, 8, '0')), NULL), "
                  "'2026-01-01' + INTERVAL (i DIV 2) * 316 SECOND, 10 + i MOD 20, "
                  "IF(i MOD 2, 'Gratis', 'Diskon Nominal'), 5000, IF(i MOD 2, 0, 5000), "
                  "IF(i MOD 2, CONCAT('B', i MOD 500), NULL), IF(i MOD 2, CONCAT('B', i MOD 500), NULL), "
                  "IF(i MOD 2, CONCAT('Barang hadiah ', i MOD 500), NULL), 1, 3000, 5000, 1 FROM n")
                  .arg(kRows));
    // Refreshes the index statistics after the bulk load, so the optimizer weighs the tanggal key
    // on current figures.
    c.execute(QStringLiteral("ANALYZE TABLE rewardpoin_penukaran"));
}

// The end is exclusive and one day on: tanggal carries a time, so "< 2026-07-01" keeps all of 30
// June, where "<= 2026-06-30" would stop at its midnight.
std::string bareSql() {
    return QStringLiteral(
               "SELECT rp.* FROM rewardpoin_penukaran rp WHERE rp.tanggal >= '%1' AND rp.tanggal < '%2'")
        .arg(kDari.toString(Qt::ISODate), kSampai.addDays(1).toString(Qt::ISODate))
        .toStdString();
}

// The query and grid are built once, outside the timing; each pass sets the statement, opens it
// and writes the footer. The grid is declared after the query it points to, so it is destroyed
// first.
void BM_List_Ours(benchmark::State& state) {
    prepare();
    db::Query q(KsDB->FDBCon, true);
    db::Grid grid;
    grid.setQuery(&q);
    for (auto _ : state) {
        q.setSql(SqlDataPenukaranPoin(kDari, kSampai));
        q.open();
        grid.setFooterSimpleText(QString::number(q.rowCount()));
    }
    // Read after the loop, from the result of the last open.
    state.counters["rows"] = q.rowCount();
}

void BM_List_Bare(benchmark::State& state) {
    prepare();
    const std::string sql = bareSql();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::BareFetch(sql.c_str()));
}

} // namespace

int main(int argc, char** argv) {
    // Created before any benchmark builds a grid, and alive until the run returns.
    QApplication app(argc, argv);
    bench::RegisterPair("RedemptionMonth", BM_List_Ours, BM_List_Bare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    return bench::RunBenchmarks(argc, argv);
}
