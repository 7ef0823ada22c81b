// Journal posting on a shop's server:
//   ./test.sh style server, then: build/bench/bench_journal
//
// PostingSemua: "Posting SEMUA data" of 10,000 pending three-line sales (revenue,
// discount, cash) into the accounting stand-in through PostingJurnal in chunks,
// every document drawing its number from the accounting `sp_kode`, against a
// set-based baseline writing the same journals (one INSERT ... SELECT for the
// headers, one for the lines, one UPDATE marking the sales) with numbers made from
// the keys. Before each iteration, outside the timing, the sales are pending again
// and both journal tables empty. Reported: statements per document (aim: the
// accounting numbering call only) and the ratio of the two sides (aim: 5).
#include "BenchSupport.h"
#include "finance/FinanceSql.h"
#include "finance/GLUnit.h"
#include "platform/DbQuery.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <benchmark/benchmark.h>

namespace {

constexpr int kDokumen = 10000;

QString AkName() {
    return testsupport::testDatabaseName() + QStringLiteral("_ak");
}

db::Connection& store() {
    return bench::StoreDatabase([](db::Connection& c) {
        c.execute(QStringLiteral("UPDATE settingakun SET kodeakun = ELT(idsetting, '1111', '1151', '311', "
                                 "'1131', '411', '511', '211', '414', '516', '517', '514')"));
        IsiSettingAkun(c);
        c.execute(QStringLiteral("UPDATE settingakun SET kodeakun = '518' WHERE idsetting = 12"));
        c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        c.execute(
            QStringLiteral(
                "INSERT INTO jual (nonota, nofaktur, tanggal, idpelanggan, idtermin, subtotal, disknominal, "
                "disknilai, diskabcnominal, pajaknominal, posting) SELECT CONCAT('S', LPAD(seq, 6, '0')), "
                "CONCAT('F', seq), '2026-12-01 10:00', 1, 1, 900, 0, 0, 0, 0, 1 FROM seq_1_to_%1")
                .arg(kDokumen));
        c.execute(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, hargajual, "
                                 "disknominal, disknilai, diskabcnominal, hargapokok) SELECT nonota, 1, 'A', "
                                 "1, 1000, 100, 0, 0, 0 FROM jual"));
        c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        c.execute(QStringLiteral("ANALYZE TABLE jual, jualdetail"));
    });
}

db::Connection& ak() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        store();
        c = testsupport::connectServer();
        c->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(AkName()));
        c->execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8").arg(AkName()));
        c->disconnect();
        c->setDatabase(AkName());
        c->connect();
        BuatDatabaseAkuntansi(*c);
    }
    return *c;
}

QStringList Kunci() {
    QStringList k;
    for (int i = 1; i <= kDokumen; ++i)
        k << QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0'));
    return k;
}

// The sales pending again, both journal tables empty.
void Ulang() {
    store().execute(QStringLiteral("UPDATE jual SET posting_ak = 0, nojurnal = NULL"));
    ak().execute(QStringLiteral("DELETE FROM ak_jurnal_detail"));
    ak().execute(QStringLiteral("DELETE FROM ak_jurnal"));
}

void Jalankan(benchmark::State& state, const std::function<void()>& kerja) {
    long statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Ulang();
        state.ResumeTiming();
        const long s0 = bench::g_statements;
        kerja();
        statements += bench::g_statements - s0;
    }
    state.counters["statements_per_document"] = double(statements) / (double(state.iterations()) * kDokumen);
}

void Ours(benchmark::State& state) {
    const QStringList keys = Kunci();
    Jalankan(state, [&] {
        const auto r = PostingJurnal(store(), ak(), sjPenjualan, keys, 1, true);
        if (r.size() != size_t(kDokumen) || r.back().Hasil != NHasilPosting::hpPosted)
            qFatal("posting failed: %s", qPrintable(r.back().Pesan));
    });
}

void Bare(benchmark::State& state) {
    const QString a = db::Connection::quoteName(AkName());
    const QString kepala =
        QStringLiteral("INSERT INTO %1.ak_jurnal (nojurnal, jenis, iduser, tanggal, nama_transaksi, notrans, "
                       "nobukti) SELECT CONCAT('JB', j.nonota), 0, 1, j.tanggal, 'Penjualan barang dagang', "
                       "j.nonota, j.nofaktur FROM jual j WHERE j.posting = 1 AND j.posting_ak = 0")
            .arg(a);
    const QString baris =
        QStringLiteral(
            "INSERT INTO %1.ak_jurnal_detail (nojurnal, kodeakun, jumlah_debit, jumlah_kredit, nominal, "
            "kurs, "
            "idmatauang) SELECT CONCAT('JB', x.nonota), x.kode, GREATEST(x.v, 0), GREATEST(-x.v, 0), x.v, 1, "
            "1 "
            "FROM (SELECT j.nonota, '411' kode, -SUM(d.qty * d.hargajual) v FROM jual j JOIN jualdetail d ON "
            "d.nonota = j.nonota WHERE j.posting = 1 AND j.posting_ak = 0 GROUP BY j.nonota "
            "UNION ALL SELECT j.nonota, '414', SUM(d.qty * d.disknominal) FROM jual j JOIN jualdetail d ON "
            "d.nonota = j.nonota WHERE j.posting = 1 AND j.posting_ak = 0 GROUP BY j.nonota "
            "UNION ALL SELECT j.nonota, '1111', SUM(d.qty * (d.hargajual - d.disknominal)) FROM jual j JOIN "
            "jualdetail d ON d.nonota = j.nonota WHERE j.posting = 1 AND j.posting_ak = 0 GROUP BY j.nonota) "
            "x")
            .arg(a);
    const QString tandai = QStringLiteral("UPDATE jual SET posting_ak = 1, nojurnal = CONCAT('JB', nonota) "
                                          "WHERE posting = 1 AND posting_ak = 0");
    Jalankan(state, [&] {
        auto& c = store();
        c.startTransaction();
        c.execute(kepala);
        c.execute(baris);
        c.execute(tandai);
        c.commit();
    });
}

// Both sides write the same journals: three lines each, balanced.
void Periksa() {
    const QStringList salah = CekInvarianJurnal(store(), ak());
    if (!salah.isEmpty())
        qFatal("journals disagree: %s", qPrintable(salah.first()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::CountStatements();
    store();
    ak();
    bench::RegisterPair("PostingSemua10000", Ours, Bare, [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->MinTime(0.5);
    });
    const int rc = bench::RunBenchmarks(argc, argv);
    Periksa();
    ak().execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(AkName()));
    return rc;
}
