#pragma once
// What every benchmark program shares, so that their figures mean the same thing:
//
// - The server runs as a shop's server does: every commit is flushed to disk
//   (innodb_flush_log_at_trx_commit=1). The test server keeps its faster setting;
//   RunBenchmarks sets the GLOBAL for the run and restores it at the end, also
//   when a benchmark fails.
// - A pair (ours against a baseline) runs in one program, on connections set up
//   the same way (BareConnection makes the session db::Connection makes), with the
//   sides alternating: ours, baseline, baseline, ours, so neither always runs
//   first on a warm or cold server. The reporter prints the ratio of their means.
//
// A program registers its pairs with RegisterPair (plain benchmarks with the
// BENCHMARK macro) and its main ends with `return bench::RunBenchmarks(argc, argv);`
// (a program that needs widgets creates its QApplication first; one with a
// reporter of its own passes it as the third argument). Widgets use the offscreen
// platform unless QT_QPA_PLATFORM names another: benchmarks run where there is no
// display.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mysql.h>
#include <string>
#include <vector>

namespace bench {

inline const bool kOffscreen = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

// The statements db::Connection runs on every new session.
inline const char* const kSessionSetup[] = {
    "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION', "
    "SESSION group_concat_max_len = 1024",
    "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED",
};

// A bare Connector/C session on the test database, with the options and session
// set-up of db::Connection::connect. Lives until the program ends.
inline MYSQL* BareConnection() {
    static MYSQL* my = nullptr;
    if (my)
        return my;
    const auto s = testsupport::ServerSettings::fromEnv();
    testsupport::connectTestDb(); // creates the database when missing
    my = mysql_init(nullptr);
    my_bool reconnect = 0;
    unsigned int protocol = MYSQL_PROTOCOL_TCP;
    unsigned int localInfile = 0;
    mysql_optionsv(my, MYSQL_OPT_RECONNECT, &reconnect);
    mysql_optionsv(my, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(my, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    mysql_optionsv(my, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(my, s.host.toUtf8().constData(), s.user.toUtf8().constData(),
                            s.password.toUtf8().constData(),
                            testsupport::testDatabaseName().toUtf8().constData(), unsigned(s.port), nullptr,
                            CLIENT_MULTI_RESULTS))
        qFatal("bare connect failed: %s", mysql_error(my));
    for (const char* sql : kSessionSetup)
        if (mysql_query(my, sql) != 0)
            qFatal("bare session set-up failed: %s", mysql_error(my));
    return my;
}

// The store database of the program, made once as a new shop's is made (with its
// numbering rows); Seed fills it right after. Lives until the program ends.
inline db::Connection& StoreDatabase(const std::function<void(db::Connection&)>& seed) {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        EnsureNumbering(*c);
        seed(*c);
    }
    return *c;
}

// Statements db::Connection ran, counted by the observer CountStatements installs.
inline std::atomic<long> g_statements{0};
inline void CountStatements() {
    db::Connection::setStatementObserver([](const QString&) { ++g_statements; });
}

// The calling thread's CPU time in seconds.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Linux keeps the process's peak resident size (VmHWM); writing "5" to
// clear_refs resets it, so each run can report its own peak.
// A read-only statement on conn with its values bound, not yet opened.
inline std::unique_ptr<db::Query> Statement(db::Connection* conn, const QString& sql, const db::Params& p) {
    auto q = std::make_unique<db::Query>(conn, true);
    q->setSql(sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q->setParam(it.key(), it.value());
    return q;
}

// The statement read whole through the dataset layer, or only until its first rows
// stand (firstRows): what the server does before it sends any (a sort of the whole
// period) is the floor of a report's first page.
inline double FetchMs(db::Connection* conn, const QString& sql, const db::Params& p, int* rows = nullptr,
                      bool firstRows = false) {
    QElapsedTimer t;
    t.start();
    auto q = Statement(conn, sql, p);
    if (firstRows)
        q->openProgressive();
    else
        q->open();
    const double ms = t.nsecsElapsed() / 1e6;
    if (rows)
        *rows = q->rowCount();
    return ms;
}

inline void ResetPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
inline double PeakMB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf", &kb) == 1)
            break;
    std::fclose(f);
    return kb / 1024.0;
}

// Runs one side of a pair on Conn: each iteration in a transaction of its own that
// is rolled back outside the timing, so every iteration meets the same rows;
// statements and client CPU are counted inside it only and reported per line.
inline void RunRolledBack(benchmark::State& state, db::Connection& conn, int lines,
                          const std::function<void(db::Connection&)>& work) {
    long statements = 0;
    double cpu = 0;
    for (auto _ : state) {
        conn.startTransaction();
        const long s0 = g_statements;
        const double c0 = ThreadCpuSeconds();
        work(conn);
        cpu += ThreadCpuSeconds() - c0;
        statements += g_statements - s0;
        state.PauseTiming();
        conn.rollback();
        state.ResumeTiming();
    }
    const double n = double(state.iterations()) * lines;
    state.counters["statements_per_line"] = double(statements) / n;
    state.counters["client_cpu_us_per_line"] = cpu * 1e6 / n;
}

// Runs one statement on the bare session; a failure ends the program.
inline void BareExec(MYSQL* my, const char* sql) {
    if (mysql_query(my, sql) != 0)
        qFatal("%s: %s", sql, mysql_error(my));
    if (MYSQL_RES* r = mysql_store_result(my))
        mysql_free_result(r);
}

// Runs a statement on a bare session and fetches every row, touching every field
// as a list or a report must; returns the bytes read. A failure ends the program.
inline std::size_t BareFetch(MYSQL* my, const QByteArray& sql) {
    if (mysql_real_query(my, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        qFatal("%s", mysql_error(my));
    MYSQL_RES* r = mysql_store_result(my);
    const unsigned n = mysql_num_fields(r);
    std::size_t bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        const unsigned long* lens = mysql_fetch_lengths(r);
        for (unsigned i = 0; i < n; ++i)
            bytes += row[i] ? lens[i] : 0;
    }
    mysql_free_result(r);
    return bytes;
}

// The same on the shared bare session (BareConnection).
inline std::size_t BareFetch(const char* sql) {
    return BareFetch(BareConnection(), QByteArray(sql));
}

// Registers Name_Ours and Name_Bare twice each, in the order ours, bare, bare,
// ours, each warmed up before it is measured. Configure can set units, arguments
// or the minimum time on each registration (not a fixed iteration count, which
// the warm-up excludes).
inline void RegisterPair(const std::string& name, std::function<void(benchmark::State&)> ours,
                         std::function<void(benchmark::State&)> bare,
                         std::function<void(benchmark::internal::Benchmark*)> configure = {}) {
    const std::pair<const char*, std::function<void(benchmark::State&)>*> order[] = {
        {"_Ours/1", &ours}, {"_Bare/1", &bare}, {"_Bare/2", &bare}, {"_Ours/2", &ours}};
    for (const auto& [suffix, fn] : order) {
        auto* b = benchmark::RegisterBenchmark((name + suffix).c_str(),
                                               [f = *fn](benchmark::State& state) { f(state); });
        b->MinWarmUpTime(0.1); // the first side measured must not pay for cold caches
        if (configure)
            configure(b);
    }
}

// The console report, then for each pair the mean time of each side and their ratio,
// and the same for each counter in megabytes (named "..._MB") both sides report.
class PairReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration)
                continue;
            std::string name = r.benchmark_name();
            const auto slash = name.find('/');
            std::string base = name.substr(0, slash);
            const std::string rest = slash == std::string::npos ? std::string() : name.substr(slash);
            // "Name_Ours/1/10000" groups as "Name_Ours" + "/10000".
            const auto second = rest.find('/', 1);
            const std::string args = second == std::string::npos ? std::string() : rest.substr(second);
            Sum& t = times[base + args];
            t.total += r.GetAdjustedRealTime();
            t.runs += 1;
            t.unit = benchmark::GetTimeUnitString(r.time_unit);
            for (const auto& [counter, value] : r.counters)
                if (counter.size() > 3 && counter.compare(counter.size() - 3, 3, "_MB") == 0) {
                    Sum& m = times[base + args + " " + counter];
                    m.total += value;
                    m.runs += 1;
                    m.unit = "MB";
                }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, ours] : times) {
            const auto at = name.find("_Ours");
            if (at == std::string::npos)
                continue;
            std::string bareName = name;
            bareName.replace(at, 5, "_Bare");
            const auto it = times.find(bareName);
            if (it == times.end() || it->second.total <= 0)
                continue;
            const Sum& bare = it->second;
            const double o = ours.total / ours.runs, b = bare.total / bare.runs;
            std::printf("%s: ours %.3f %s, bare %.3f %s, ratio ours/bare %.2f\n",
                        (name.substr(0, at) + name.substr(at + 5)).c_str(), o, ours.unit, b, bare.unit,
                        o / b);
        }
        std::fflush(stdout);
    }

private:
    struct Sum {
        double total = 0;
        int runs = 0;
        const char* unit = "";
    };
    std::map<std::string, Sum> times; // by name without the run number
};

// The server as a shop's server runs, for as long as one lives. A program whose
// benchmarks need no server (the report engine's) runs without one.
class ShopServer {
public:
    ShopServer() {
        try {
            m_conn = testsupport::connectServer();
        } catch (const std::exception& e) {
            std::printf("server: none (%s)\n", e.what());
            return;
        }
        m_saved = value();
        m_conn->execute(QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = 1"));
        std::printf("server: innodb_flush_log_at_trx_commit = 1 for this run (was %s)\n",
                    m_saved.toUtf8().constData());
    }
    ~ShopServer() {
        if (!m_conn)
            return;
        try {
            m_conn->execute(
                QStringLiteral("SET GLOBAL innodb_flush_log_at_trx_commit = %1").arg(m_saved.toInt()));
        } catch (...) {
        }
    }
    ShopServer(const ShopServer&) = delete;
    ShopServer& operator=(const ShopServer&) = delete;

private:
    QString value() {
        MYSQL_RES* q = m_conn->queryResult(QStringLiteral("SELECT @@GLOBAL.innodb_flush_log_at_trx_commit"));
        QString v = QStringLiteral("1");
        if (q) {
            if (MYSQL_ROW row = mysql_fetch_row(q))
                v = QString::fromLatin1(row[0]);
            mysql_free_result(q);
        }
        return v;
    }
    std::unique_ptr<db::Connection> m_conn;
    QString m_saved;
};

// The main of a benchmark program: a Qt application when none exists yet, the shop
// server's setting for the run, the benchmarks, and the pair ratios (or the
// program's own reporter).
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        ShopServer server;
        PairReporter pairs;
        benchmark::RunSpecifiedBenchmarks(reporter ? reporter : &pairs);
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
