// Document numbering against a growing document table:
//   server as for the tests (TP_DB_* set), then: build/bench/bench_numbering
// BM_Numbering/<rows> numbers and saves 1,000 documents of one kind, each in its own
// transaction as a save does, against a table already holding <rows> numbers; the
// time per number must stay flat from 10k to 1M rows. BM_FirstOfPeriod is the first
// document of a new period, which reads the period's highest number by date.
#include "platform/DbConnection.h"
#include "platform/DbTransaction.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

db::Connection& connection() {
    static std::unique_ptr<db::Connection> c = testsupport::connectTestDb();
    return *c;
}

// Fills the document table with rows numbers of kind 7 spread over the years 2000
// to 2023 (about rows / 24 of them in 2023, where the benchmark numbers).
void prepare(qint64 rows) {
    static qint64 prepared = -1;
    if (prepared == rows)
        return;
    prepared = rows;
    auto& c = connection();
    c.execute(QStringLiteral("DROP TABLE IF EXISTS tempnomor"));
    c.execute(QStringLiteral(
        "CREATE TABLE tempnomor (idnomor INT(11) NOT NULL AUTO_INCREMENT, tabel VARCHAR(20), "
        "noakhir INT(11), prefix VARCHAR(5), PRIMARY KEY (idnomor), UNIQUE KEY prefix (prefix)) "
        "ENGINE=InnoDB DEFAULT CHARSET=utf8"));
    c.execute(QStringLiteral("INSERT INTO tempnomor VALUES (7, 'PenjualanPOS', 0, 'JP')"));
    c.execute(QStringLiteral("DROP TABLE IF EXISTS jual_bench"));
    c.execute(QStringLiteral("CREATE TABLE jual_bench (nonota VARCHAR(20) NOT NULL, tanggal DATETIME, "
                             "PRIMARY KEY (nonota)) ENGINE=InnoDB DEFAULT CHARSET=utf8"));
    // MariaDB's sequence engine gives the row numbers.
    c.execute(QStringLiteral(
                  "INSERT INTO jual_bench SELECT CONCAT('PST.JP', 2000 + seq MOD 24, LPAD(seq, 8, '0')), "
                  "MAKEDATE(2000 + seq MOD 24, 1 + seq MOD 365) + INTERVAL 9 HOUR FROM seq_1_to_%1")
                  .arg(rows));
    c.execute(QStringLiteral("ANALYZE TABLE jual_bench"));
}

void BM_Numbering(benchmark::State& state) {
    prepare(state.range(0));
    auto& c = connection();
    const QDate day(2023, 6, 15);
    for (auto _ : state) {
        db::Transaction t(c);
        const QString nomor =
            GetNomorOtomatis(c, 7, QStringLiteral("jual_bench"), QStringLiteral("nonota"),
                             QStringLiteral("tanggal"), day, QString(), QStringLiteral("tahun"));
        c.execute(QStringLiteral("INSERT INTO jual_bench (nonota, tanggal) VALUES (:n, :t)"),
                  {{QStringLiteral("n"), nomor}, {QStringLiteral("t"), QDateTime(day, QTime(10, 0))}});
        t.commit();
    }
}
BENCHMARK(BM_Numbering)->Arg(10000)->Arg(1000000)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_FirstOfPeriod(benchmark::State& state) {
    prepare(state.range(0));
    auto& c = connection();
    for (auto _ : state) {
        db::Transaction t(c);
        benchmark::DoNotOptimize(GetNomorOtomatis(c, 7, QStringLiteral("jual_bench"),
                                                  QStringLiteral("nonota"), QStringLiteral("tanggal"),
                                                  QDate(2030, 1, 2), QString(), QStringLiteral("hari")));
    }
}
BENCHMARK(BM_FirstOfPeriod)->Arg(10000)->Arg(1000000)->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
