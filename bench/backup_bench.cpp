// Backup and restore of a database against the dump program alone:
//   test server as for the tests, then: build/bench/bench_backup
// BENCH_BACKUP_ROWS sets the size (default 200000 rows, about 50 MB of dump).
// Reports the time of each and, as counters, the dump's (or archive's) size, this
// process's peak resident memory during the run (peak_rss_MB) and its largest
// child's: backup and restore stream through fixed buffers and hand the script to
// the client as a file, so peak_rss_MB stays flat whatever the size (compare it
// with the dump program alone). Packing at zlib level 9 is most of the backup's time.
#include "BenchSupport.h"
#include "platform/DbConnection.h"
#include "setup/BackupRestoreUnit.h"
#include "support/TestDatabase.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

QString databaseName() {
    return testsupport::testDatabaseName() + QStringLiteral("_bak");
}

QTemporaryDir& workDir() {
    static QTemporaryDir dir;
    return dir;
}

QString archivePath() {
    return workDir().filePath(QStringLiteral("bench.sql.kvb"));
}

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const int rows = qEnvironmentVariableIntValue("BENCH_BACKUP_ROWS") > 0
                         ? qEnvironmentVariableIntValue("BENCH_BACKUP_ROWS")
                         : 200000;
    auto c = testsupport::connectServer();
    c->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(databaseName()));
    c->execute(QStringLiteral("CREATE DATABASE `%1`").arg(databaseName()));
    c->execute(QStringLiteral("USE `%1`").arg(databaseName()));
    c->execute(QStringLiteral("CREATE TABLE kartu_stok_bench (id INT PRIMARY KEY, kodebarang VARCHAR(20), "
                              "memo VARCHAR(200), qty DECIMAL(19,4), tanggal DATETIME) ENGINE=InnoDB"));
    // A store database, which is what a restore may replace.
    c->execute(QStringLiteral("CREATE TABLE applog (aid INT PRIMARY KEY) ENGINE=InnoDB"));
    c->execute(QStringLiteral("SET SESSION max_recursive_iterations = %1").arg(rows));
    c->execute(
        QStringLiteral("INSERT INTO kartu_stok_bench WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                       "FROM n WHERE i < %1) SELECT i, CONCAT('BRG', i % 5000), REPEAT(MD5(i), 5), i * 0.25, "
                       "'2024-01-01' + INTERVAL i MINUTE FROM n")
            .arg(rows));
}

void cleanup() {
    try {
        auto c = testsupport::connectServer();
        c->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(databaseName()));
    } catch (...) {
    }
}

double childPeakMB() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void report(benchmark::State& state, double peak) {
    state.counters["archive_MB"] = double(QFileInfo(archivePath()).size()) / 1048576.0;
    state.counters["peak_rss_MB"] = peak;
    state.counters["child_peak_MB"] = childPeakMB();
}

void BM_DumpProgramAlone(benchmark::State& state) {
    prepare();
    const auto s = testsupport::ServerSettings::fromEnv();
    const QString out = workDir().filePath(QStringLiteral("alone.sql"));
    // The bare program, password in an option file as the program itself does it.
    const QString options = workDir().filePath(QStringLiteral("alone.cnf"));
    QFile f(options);
    f.open(QIODevice::WriteOnly);
    f.write("[client]\npassword=\"" + s.password.toUtf8() + "\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    double peak = 0;
    qint64 size = 0;
    for (auto _ : state) {
        bench::ResetPeak();
        QProcess p;
        p.start(FindDumpProgram(s.port),
                {QStringLiteral("--defaults-extra-file=") + options, QStringLiteral("--host=") + s.host,
                 QStringLiteral("--port=%1").arg(s.port), QStringLiteral("--user=") + s.user,
                 QStringLiteral("--protocol=TCP"), QStringLiteral("--routines"), QStringLiteral("--quick"),
                 QStringLiteral("--single-transaction"), QStringLiteral("--skip-comments"),
                 QStringLiteral("--result-file=") + out, databaseName()});
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError("dump failed");
        peak = bench::PeakMB();
        size = QFileInfo(out).size();
    }
    state.counters["dump_MB"] = double(size) / 1048576.0;
    state.counters["peak_rss_MB"] = peak;
    state.counters["child_peak_MB"] = childPeakMB();
    QFile::remove(options);
}

void BM_BackupDatabase(benchmark::State& state) {
    prepare();
    const auto s = testsupport::ServerSettings::fromEnv();
    const QString file = workDir().filePath(QStringLiteral("bench.sql"));
    double peak = 0;
    for (auto _ : state) {
        bench::ResetPeak();
        BackupDatabase(file, s.host, s.user, s.password, databaseName(), s.port, true);
        peak = bench::PeakMB();
    }
    report(state, peak);
}

void BM_RestoreDatabase(benchmark::State& state) {
    prepare();
    const auto s = testsupport::ServerSettings::fromEnv();
    if (!QFile::exists(archivePath()))
        BackupDatabase(workDir().filePath(QStringLiteral("bench.sql")), s.host, s.user, s.password,
                       databaseName(), s.port, true);
    double peak = 0;
    for (auto _ : state) {
        bench::ResetPeak();
        RestoreDatabase(archivePath(), s.host, s.user, s.password, databaseName(), s.port);
        peak = bench::PeakMB();
    }
    report(state, peak);
}

BENCHMARK(BM_DumpProgramAlone)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BackupDatabase)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RestoreDatabase)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    const int rc = bench::RunBenchmarks(argc, argv);
    cleanup();
    return rc;
}
