// The list window's costs on 50,000 customers, each against its bare counterpart:
//   ./test.sh style server, then: build/bench/bench_list
// - opening the list (query, grid model, footer) against the bare Connector/C fetch
//   of the same rows: aim within 1.5x;
// - one keystroke's filter and footer against a plain case-insensitive scan of the
//   rows' joined texts: aim within 2x (time per keystroke is what the user waits);
// - the re-read after the keyword pause against the bare fetch, and against the
//   list's own first read (RereadPerOpen: aim within 1.2x).
// The shared reporter prints the ratios (ours / bare) after the run.
#include "BenchSupport.h"
#include "platform/DbGrid.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <mysql.h>

namespace {

constexpr int kRows = 50000;
const char* kSql = "SELECT * FROM pelanggan";

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    testsupport::installKsDB();
    auto& c = *KsDB->FDBCon;
    c.execute(QStringLiteral("DROP TABLE IF EXISTS pelanggan"));
    c.execute(
        QStringLiteral("CREATE TABLE pelanggan (idpelanggan INT AUTO_INCREMENT PRIMARY KEY, noktp "
                       "VARCHAR(30) NOT NULL UNIQUE, "
                       "nama VARCHAR(50), jeniskelamin ENUM('Laki-laki','Perempuan'), alamat VARCHAR(100), "
                       "telp VARCHAR(20), "
                       "pekerjaan VARCHAR(50), idharga INT DEFAULT 1, maxpiutang DECIMAL(19,4) DEFAULT 0, "
                       "tgledit TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP, member INT(1) NOT NULL DEFAULT 0, "
                       "diskon_persen DECIMAL(19,4) NOT NULL DEFAULT 0, hitungpoin TINYINT(1) DEFAULT 0, "
                       "totalpoin INT DEFAULT 0) "
                       "ENGINE=InnoDB DEFAULT CHARSET=utf8"));
    c.execute(QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
    c.execute(QStringLiteral(
                  "INSERT INTO pelanggan (noktp, nama, jeniskelamin, alamat, telp, pekerjaan, maxpiutang, "
                  "totalpoin) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "SELECT LPAD(i, 16, '0'), CONCAT('Pelanggan ', i), IF(i % 2, 'Laki-laki', 'Perempuan'), "
                  "CONCAT('Jl. Mawar No. ', i, ', Yogyakarta'), CONCAT('0812', LPAD(i, 8, '0')), "
                  "'Wiraswasta', i * 1000, i % 500 FROM n")
                  .arg(kRows));
}

// Every row fetched and every field touched, as a list must.
std::size_t bareFetch() {
    return bench::BareFetch(kSql);
}

// The list as the window has it: the query, the grid over it and the footer count.
struct List {
    db::Query q{KsDB->FDBCon};
    db::Grid grid;
    QString keyword;
    QByteArray key; // the keyword folded, once per keyword as the window does
    List() {
        q.setSql(QString::fromLatin1(kSql));
        grid.setQuery(&q);
        q.setFilterRecord([this](const db::Query& ds, int row) {
            return keyword.trimmed().isEmpty() || ds.rowContains(row, key);
        });
    }
    void setKeyword(const QString& k) {
        keyword = k;
        key = db::Query::searchKey(k);
    }
    void footer() { grid.setFooterSimpleText(QString::number(q.rowCount()) + QStringLiteral(" data")); }
};

void BM_Open_Ours(benchmark::State& state) {
    prepare();
    List list;
    for (auto _ : state) {
        list.q.close();
        list.q.open();
        list.footer();
    }
    state.counters["rows"] = list.q.rowCount();
}

void BM_Open_Bare(benchmark::State& state) {
    prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareFetch());
}

// Keystrokes alternate between two keywords, so each one filters all rows again.
const QStringList kKeys{QStringLiteral("pelanggan 4"), QStringLiteral("mawar no. 12")};

void BM_Keystroke_Ours(benchmark::State& state) {
    prepare();
    List list;
    list.q.open();
    list.q.setFiltered(true);
    int i = 0;
    for (auto _ : state) {
        list.setKeyword(kKeys[i++ % 2]);
        list.q.refilter();
        list.footer();
    }
}

void BM_Keystroke_Bare(benchmark::State& state) {
    prepare();
    // The rows' joined texts, made once as a cache would hold them.
    std::vector<QString> texts;
    {
        db::Query q(KsDB->FDBCon, true);
        q.setSql(QString::fromLatin1(kSql));
        q.open();
        for (int r = 0; r < q.rowCount(); ++r) {
            QString t;
            for (int c = 0; c < q.fieldCount(); ++c)
                t += QString::fromUtf8(q.rawValue(r, c)) + QLatin1Char('|');
            texts.push_back(t);
        }
    }
    int i = 0;
    for (auto _ : state) {
        const QString key = kKeys[i++ % 2];
        int hits = 0;
        for (const QString& t : texts)
            hits += t.contains(key, Qt::CaseInsensitive) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}

void BM_Reread_Ours(benchmark::State& state) {
    prepare();
    List list;
    list.q.open();
    list.setKeyword(QStringLiteral("pelanggan 4"));
    list.q.setFiltered(true);
    for (auto _ : state) {
        list.q.refresh();
        list.footer();
    }
}

void BM_Reread_Bare(benchmark::State& state) {
    prepare();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareFetch());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    bench::RegisterPair("Open", BM_Open_Ours, BM_Open_Bare, ms);
    bench::RegisterPair("Keystroke", BM_Keystroke_Ours, BM_Keystroke_Bare, ms);
    bench::RegisterPair("Reread", BM_Reread_Ours, BM_Reread_Bare, ms);
    bench::RegisterPair("RereadPerOpen", BM_Reread_Ours, BM_Open_Ours, ms);
    return bench::RunBenchmarks(argc, argv);
}
