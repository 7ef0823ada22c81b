// Document numbering against a large document table:
//   server as for the tests (TP_DB_* set), then: build/bench/bench_numbering
// Numbering/10000 numbers and saves documents of one kind, each in its own
// transaction as a save does, against a table already holding 10,000 numbers;
// the pairs at 1,000,000 documents set GetNomorOtomatis beside the bare form of the
// same work on the same rows: lock the kind's row, read the highest number, add one.
//   NextNumber     a number within a period that holds documents, saved and committed
//   FirstOfPeriod  the first number of a new day, read by the document date (rolled back)
// The document table carries the key on (date, number) that every numbered table has.
#include "BenchSupport.h"
#include "platform/DbConnection.h"
#include "platform/DbTransaction.h"
#include "units/TypeUnit.h"
#include <QDate>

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
                             "PRIMARY KEY (nonota), KEY nomor_periode (tanggal, nonota)) "
                             "ENGINE=InnoDB DEFAULT CHARSET=utf8"));
    // MariaDB's sequence engine gives the row numbers.
    c.execute(QStringLiteral(
                  "INSERT INTO jual_bench SELECT CONCAT('PST.JP', 2000 + seq MOD 24, LPAD(seq, 8, '0')), "
                  "MAKEDATE(2000 + seq MOD 24, 1 + seq MOD 365) + INTERVAL 9 HOUR FROM seq_1_to_%1")
                  .arg(rows));
    c.execute(QStringLiteral("ANALYZE TABLE jual_bench"));
}

const QDate kBusyDay(2023, 6, 15);

// One number and its document, committed, as a save of the yearly-numbered kind does.
void saveOurs(db::Connection& c, const QDate& day) {
    db::Transaction t(c);
    const QString nomor =
        GetNomorOtomatis(c, 7, QStringLiteral("jual_bench"), QStringLiteral("nonota"),
                         QStringLiteral("tanggal"), day, QString(), QStringLiteral("tahun"));
    c.execute(QStringLiteral("INSERT INTO jual_bench (nonota, tanggal) VALUES (:n, :t)"),
              {{QStringLiteral("n"), nomor}, {QStringLiteral("t"), QDateTime(day, QTime(10, 0))}});
    t.commit();
}

void Numbering(benchmark::State& state) {
    prepare(state.range(0));
    for (auto _ : state)
        saveOurs(connection(), kBusyDay);
}
BENCHMARK(Numbering)->Arg(10000)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The first text column of the first row of a statement on the bare session.
QByteArray bareValue(MYSQL* my, const QByteArray& sql) {
    if (mysql_real_query(my, sql.constData(), sql.size()) != 0)
        qFatal("%s: %s", sql.constData(), mysql_error(my));
    MYSQL_RES* r = mysql_store_result(my);
    QByteArray v;
    if (MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr)
        v = row[0] ? QByteArray(row[0]) : QByteArray();
    if (r)
        mysql_free_result(r);
    return v;
}

// The highest stored number plus one in its last Width digits.
QByteArray plusOne(const QByteArray& leading, const QByteArray& highest, int width) {
    const qlonglong next = highest.right(width).toLongLong() + 1;
    return leading + QByteArray::number(next).rightJustified(width, '0').right(width);
}

void NextNumberOurs(benchmark::State& state) {
    prepare(state.range(0));
    for (auto _ : state)
        saveOurs(connection(), kBusyDay);
}

void NextNumberBare(benchmark::State& state) {
    prepare(state.range(0));
    MYSQL* my = bench::BareConnection();
    for (auto _ : state) {
        bench::BareExec(my, "START TRANSACTION");
        const QByteArray prefix = bareValue(my, "SELECT prefix FROM tempnomor WHERE idnomor = 7 FOR UPDATE");
        const QByteArray leading = "PST." + prefix + "2023";
        // The period's numbers are a range of the key: its highest is read from the key's end.
        const QByteArray highest = bareValue(my, "SELECT MAX(nonota) FROM jual_bench WHERE nonota >= '" +
                                                     leading + "' AND nonota < 'PST." + prefix + "2024'");
        const QByteArray nomor = plusOne(leading, highest, 8);
        bench::BareExec(my, "INSERT INTO jual_bench (nonota, tanggal) VALUES ('" + nomor +
                                "', '2023-06-15 10:00:00')");
        bench::BareExec(my, "COMMIT");
    }
}

void FirstOfPeriodOurs(benchmark::State& state) {
    prepare(state.range(0));
    auto& c = connection();
    for (auto _ : state) {
        db::Transaction t(c); // rolled back
        benchmark::DoNotOptimize(GetNomorOtomatis(c, 7, QStringLiteral("jual_bench"),
                                                  QStringLiteral("nonota"), QStringLiteral("tanggal"),
                                                  QDate(2030, 1, 2), QString(), QStringLiteral("hari")));
    }
}

void FirstOfPeriodBare(benchmark::State& state) {
    prepare(state.range(0));
    MYSQL* my = bench::BareConnection();
    for (auto _ : state) {
        bench::BareExec(my, "START TRANSACTION");
        const QByteArray prefix = bareValue(my, "SELECT prefix FROM tempnomor WHERE idnomor = 7 FOR UPDATE");
        const QByteArray highest =
            bareValue(my, "SELECT MAX(nonota) FROM jual_bench WHERE tanggal >= '2030-01-02' AND "
                          "tanggal < '2030-01-03'");
        benchmark::DoNotOptimize(plusOne("PST." + prefix + "20300102", highest, 4));
        bench::BareExec(my, "ROLLBACK");
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::RegisterPair("NextNumber", NextNumberOurs, NextNumberBare, [](benchmark::internal::Benchmark* b) {
        b->Arg(1000000)->MinTime(1.0)->Unit(benchmark::kMicrosecond);
    });
    bench::RegisterPair("FirstOfPeriod", FirstOfPeriodOurs, FirstOfPeriodBare,
                        [](benchmark::internal::Benchmark* b) {
                            b->Arg(1000000)->MinTime(0.5)->Unit(benchmark::kMicrosecond);
                        });
    return bench::RunBenchmarks(argc, argv);
}
