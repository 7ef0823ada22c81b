// Our database layer against bare Connector/C on the same statements:
//   ./test.sh style server, then: build/bench/bench_db
// Both sides read every value of every row and end with the same types (whole
// numbers, texts, exact amounts, local date-times); the bare side converts them
// straight from the row with the least work the types allow. Ours should stay
// within 1.2x of the bare library.
#include "BenchSupport.h"
#include "platform/Decimal.h"
#include "units/KsDBModule.h"
#include <QDateTime>
#include <cstring>

namespace {

// The recursive insert stops at this number and both load benchmarks report it as rows per
// iteration, so table size and reported rate stay in step. It must stay at 4242 or more for
// kValueSql to find its row.
constexpr int kRows = 100000;

void prepare() {
    // Every benchmark here calls prepare, and the library enters a benchmark function several
    // times while it settles on an iteration count; the flag keeps the table from being rebuilt
    // each time.
    static bool done = false;
    if (done)
        return;
    done = true;
    testsupport::installKsDB();
    auto& c = *KsDB->FDBCon;
    c.execute(QStringLiteral("DROP TABLE IF EXISTS bench_rows"));
    c.execute(
        QStringLiteral("CREATE TABLE bench_rows (id INT PRIMARY KEY, kode VARCHAR(20), nama VARCHAR(80), "
                       "harga DECIMAL(19,4), tgl DATETIME) ENGINE=InnoDB"));
    // The recursion below adds one row per step, so the session's limit must exceed kRows or the
    // table would come out short.
    c.execute(QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
    // Row 4242, for example, gets kode BRG4242, nama "Barang nomor 4242", harga 5302.50 and tgl
    // 2024-01-04 08:42:00.
    c.execute(QStringLiteral(
                  "INSERT INTO bench_rows WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                  "WHERE i < %1) SELECT i, CONCAT('BRG', i), CONCAT('Barang nomor ', i), i * 1.25, "
                  "'2024-01-01 10:00:00' + INTERVAL i MINUTE FROM n")
                  .arg(kRows));
}

const char* kValueSql = "SELECT nama FROM bench_rows WHERE id = 4242";
// LoadAndReadBare picks its conversions by column position, so a change to this order must be made
// there too.
const char* kAllSql = "SELECT id, kode, nama, harga, tgl FROM bench_rows";

void GetValueOurs(benchmark::State& state) {
    prepare();
    const QString sql = QString::fromLatin1(kValueSql);
    for (auto _ : state)
        benchmark::DoNotOptimize(KsDB->GetValue(sql, NValueKind::vkText));
}

void GetValueBare(benchmark::State& state) {
    prepare();
    MYSQL* my = bench::BareConnection();
    for (auto _ : state) {
        mysql_real_query(my, kValueSql, strlen(kValueSql));
        MYSQL_RES* r = mysql_store_result(my);
        MYSQL_ROW row = mysql_fetch_row(r);
        unsigned long* len = mysql_fetch_lengths(r);
        benchmark::DoNotOptimize(QString::fromUtf8(row[0], qsizetype(len[0])));
        mysql_free_result(r);
    }
}

void LoadAndReadOurs(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        // Opened inside the loop, so each iteration pays for running the statement and loading the
        // rows as well as for reading the values.
        auto q = OpenReadOnlyQuery(QString::fromLatin1(kAllSql));
        const int rows = q->rowCount(), cols = q->fieldCount();
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                benchmark::DoNotOptimize(q->value(r, c));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Reads exactly n digits with no check or terminator needed: "2024" goes 2, 20, 202, 2024.
int number(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

void LoadAndReadBare(benchmark::State& state) {
    prepare();
    MYSQL* my = bench::BareConnection();
    for (auto _ : state) {
        mysql_real_query(my, kAllSql, strlen(kAllSql));
        MYSQL_RES* r = mysql_store_result(my);
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            const unsigned long* len = mysql_fetch_lengths(r);
            // fromRawData wraps the row's bytes without copying, which holds because the result is
            // freed only after the last row.
            benchmark::DoNotOptimize(QByteArray::fromRawData(row[0], qsizetype(len[0])).toLongLong());
            benchmark::DoNotOptimize(QString::fromUtf8(row[1], qsizetype(len[1])));
            benchmark::DoNotOptimize(QString::fromUtf8(row[2], qsizetype(len[2])));
            benchmark::DoNotOptimize(Decimal::fromUtf8(row[3], len[3]));
            // The server sends a DATETIME as text, "2024-01-01 10:01:00", so the parts start at 0,
            // 5, 8, 11, 14 and 17, skipping the separators.
            const char* t = row[4];
            benchmark::DoNotOptimize(
                QDateTime(QDate(number(t, 4), number(t + 5, 2), number(t + 8, 2)),
                          QTime(number(t + 11, 2), number(t + 14, 2), number(t + 17, 2))));
        }
        mysql_free_result(r);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

} // namespace

// Registering runs nothing; the table is built when the first benchmark calls prepare, ahead of
// its timed loop.
int main(int argc, char** argv) {
    bench::RegisterPair("GetValue", GetValueOurs, GetValueBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); });
    bench::RegisterPair("Load100kReadAll", LoadAndReadOurs, LoadAndReadBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    return bench::RunBenchmarks(argc, argv);
}
