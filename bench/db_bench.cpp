// Our database layer against bare Connector/C on the same statements:
//   ./test.sh style server, then: build/bench/bench_db
// Reports, per pair, the time of each and their ratio (ours / bare); ours should
// stay within 1.5x of the bare library.
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <mysql.h>

namespace {

constexpr int kRows = 100000;

void prepare() {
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
    c.execute(QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
    c.execute(QStringLiteral(
                  "INSERT INTO bench_rows WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                  "WHERE i < %1) SELECT i, CONCAT('BRG', i), CONCAT('Barang nomor ', i), i * 1.25, "
                  "'2024-01-01 10:00:00' + INTERVAL i MINUTE FROM n")
                  .arg(kRows));
}

MYSQL* bareConnection() {
    static MYSQL* my = nullptr;
    if (my)
        return my;
    const auto s = testsupport::ServerSettings::fromEnv();
    my = mysql_init(nullptr);
    unsigned int protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(my, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(my, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(
            my, s.host.toUtf8().constData(), s.user.toUtf8().constData(), s.password.toUtf8().constData(),
            testsupport::testDatabaseName().toUtf8().constData(), unsigned(s.port), nullptr, 0))
        qFatal("bare connect failed: %s", mysql_error(my));
    return my;
}

const char* kValueSql = "SELECT nama FROM bench_rows WHERE id = 4242";
const char* kAllSql = "SELECT id, kode, nama, harga, tgl FROM bench_rows";

void BM_GetValue_Ours(benchmark::State& state) {
    prepare();
    const QString sql = QString::fromLatin1(kValueSql);
    for (auto _ : state)
        benchmark::DoNotOptimize(KsDB->GetValue(sql, NValueKind::vkText));
}

void BM_GetValue_Bare(benchmark::State& state) {
    prepare();
    MYSQL* my = bareConnection();
    for (auto _ : state) {
        mysql_real_query(my, kValueSql, strlen(kValueSql));
        MYSQL_RES* r = mysql_store_result(my);
        MYSQL_ROW row = mysql_fetch_row(r);
        unsigned long* len = mysql_fetch_lengths(r);
        benchmark::DoNotOptimize(QString::fromUtf8(row[0], qsizetype(len[0])));
        mysql_free_result(r);
    }
}

void BM_Load100k_Ours(benchmark::State& state) {
    prepare();
    for (auto _ : state) {
        auto q = OpenReadOnlyQuery(QString::fromLatin1(kAllSql));
        benchmark::DoNotOptimize(q->rowCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Load100k_Bare(benchmark::State& state) {
    prepare();
    MYSQL* my = bareConnection();
    for (auto _ : state) {
        mysql_real_query(my, kAllSql, strlen(kAllSql));
        MYSQL_RES* r = mysql_store_result(my);
        std::size_t n = 0;
        while (MYSQL_ROW row = mysql_fetch_row(r)) {
            benchmark::DoNotOptimize(row);
            ++n;
        }
        benchmark::DoNotOptimize(n);
        mysql_free_result(r);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_GetValue_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetValue_Bare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load100k_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load100k_Bare)->Unit(benchmark::kMillisecond);

// Prints ours / bare for each pair after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* pair : {"BM_GetValue", "BM_Load100k"}) {
            const std::string ours = std::string(pair) + "_Ours", bare = std::string(pair) + "_Bare";
            if (times.count(ours) && times.count(bare) && times[bare] > 0)
                std::printf("%s ratio ours/bare: %.2f\n", pair, times[ours] / times[bare]);
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
