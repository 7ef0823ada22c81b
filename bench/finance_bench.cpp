// Balances and payments on a shop's server, over 50,000 credit purchases, 50,000
// credit sales and 100,000 allocations:
//   ./test.sh style server, then: build/bench/bench_finance
//
// Each read pair runs the very statement a window runs beside the bare fetch of
// its result rows (the same rows stored once in a table of their own); aim: 3.
//   IsiFaktur: the payment entry's fill, one supplier with 2,000 open invoices.
//   DataHutangBulan / DataHutangSemua: the open-debt list over one month and with
//   "Abaikan Tanggal".
//   Reminder: the due-date reminder's two searches run at every sign-in.
// Bayar: a payment settling 50 and 500 invoices through SimpanBayar, beside the
// same rows written by batched statements, each in a transaction rolled back
// outside the timing; statements per save reported (aim: not growing with the
// invoices), ratio aim: 2.
#include "BenchSupport.h"
#include "finance/FinanceSql.h"
#include "finance/PembayaranUnit.h"
#include "finance/ReminderData.h"
#include "platform/DbQuery.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <benchmark/benchmark.h>

namespace {

const QDate kHariIni(2026, 12, 17);

db::Connection& conn() {
    return bench::StoreDatabase([](db::Connection& c) {
        c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        c.execute(
            QStringLiteral("INSERT IGNORE INTO supplier (idsupplier, nama) SELECT seq, CONCAT('Pemasok ', seq) "
                           "FROM seq_1_to_25"));
        c.execute(QStringLiteral("INSERT IGNORE INTO pelanggan (idpelanggan, noktp, nama) SELECT seq, seq, "
                                 "CONCAT('Pelanggan ', seq) FROM seq_1_to_25"));
        for (const char* t : {"beli", "jual"}) {
            const bool beli = QLatin1String(t) == QLatin1String("beli");
            c.execute(QStringLiteral(
                          "INSERT INTO %1 (%2, %3, tanggal, %4, idtermin, jatuhtempo, subtotal, disknominal, "
                          "disknilai, diskabcnominal, pajaknominal, biayaangkut, posting) "
                          "SELECT CONCAT('%5', LPAD(seq, 6, '0')), CONCAT('N', seq), "
                          "'2026-01-01' + INTERVAL seq % 365 DAY, 1 + seq % 25, 2, "
                          "'2026-01-31' + INTERVAL seq % 365 DAY, 1000, 0, 0, 0, 0, 0, 1 "
                          "FROM seq_1_to_50000")
                          .arg(QLatin1String(t), beli ? QStringLiteral("nofaktur") : QStringLiteral("nonota"),
                               beli ? QStringLiteral("nonota") : QStringLiteral("nofaktur"),
                               beli ? QStringLiteral("idsupplier") : QStringLiteral("idpelanggan"),
                               beli ? QStringLiteral("K") : QStringLiteral("J")));
        }
        // One allocation of 100 on every purchase and every sale.
        c.execute(
            QStringLiteral("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) "
                           "SELECT CONCAT('BY', LPAD(seq, 6, '0')), 1, CONCAT('K', LPAD(seq, 6, '0')), "
                           "100 FROM seq_1_to_50000"));
        c.execute(QStringLiteral("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) "
                                 "SELECT CONCAT('TR', LPAD(seq, 6, '0')), 1, CONCAT('J', LPAD(seq, 6, '0')), "
                                 "100 FROM seq_1_to_50000"));
        c.execute(QStringLiteral("UPDATE beli SET pembayaran = 1"));
        c.execute(QStringLiteral("UPDATE jual SET penerimaan = 1"));
        c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        c.execute(QStringLiteral("ANALYZE TABLE beli, jual, pembayaran_penyelesaian, "
                                 "penerimaan_penyelesaian, supplier, pelanggan"));
    });
}

// A read as a window runs it; its rows are stored once in Tabel for the bare side.
struct TBaca {
    QString Nama;
    TSqlSaldo Sql;
};

int Baca(const TSqlSaldo& s) {
    auto q = Buka(conn(), s.Sql, s.Params);
    return q->rowCount();
}

void RegisterRead(const QString& nama, const std::vector<TSqlSaldo>& sql) {
    // The bare fetch: the same rows from tables of their own.
    QStringList tabel;
    for (size_t i = 0; i < sql.size(); ++i) {
        const QString t = QStringLiteral("bench_%1_%2").arg(nama.toLower()).arg(i);
        conn().execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
        conn().execute(QStringLiteral("CREATE TABLE %1 AS ").arg(t) +
                       conn().bindParams(sql[i].Sql, sql[i].Params));
        tabel << t;
    }
    int rows = 0;
    for (const TSqlSaldo& s : sql)
        rows += Baca(s);
    std::printf("%s: %d rows\n", qPrintable(nama), rows);
    bench::RegisterPair(
        nama.toStdString(),
        [sql](benchmark::State& state) {
            for (auto _ : state)
                for (const TSqlSaldo& s : sql)
                    benchmark::DoNotOptimize(Baca(s));
        },
        [tabel](benchmark::State& state) {
            for (auto _ : state)
                for (const QString& t : tabel)
                    benchmark::DoNotOptimize(Baca({QStringLiteral("SELECT * FROM ") + t, {}}));
        },
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
}

// A payment of Supplier 1's first n open invoices, 10 each, by cash.
TDokBayar Pembayaran(int n) {
    TDokBayar d;
    d.Tanggal = kHariIni;
    d.IdPihak = 1;
    d.NoReferensi = QStringLiteral("BENCH");
    Decimal total;
    auto q = Buka(
        conn(),
        QStringLiteral("SELECT nofaktur FROM beli WHERE idsupplier = 1 ORDER BY nofaktur LIMIT %1").arg(n));
    for (q->first(); !q->eof(); q->next()) {
        d.Alokasi.push_back({q->asString(QStringLiteral("nofaktur")), Decimal(10)});
        total += Decimal(10);
    }
    d.CaraBayar = {TCaraBayar{total, QStringLiteral("Cash"), {}, kHariIni, {}}};
    return d;
}

void Simpan(benchmark::State& state, const std::function<void(db::Connection&)>& kerja) {
    auto& c = conn();
    long statements = 0;
    for (auto _ : state) {
        c.startTransaction();
        const long s0 = bench::g_statements;
        kerja(c);
        statements += bench::g_statements - s0;
        state.PauseTiming();
        c.rollback();
        state.ResumeTiming();
    }
    state.counters["statements_per_save"] = double(statements) / double(state.iterations());
}

void BayarOurs(benchmark::State& state) {
    const TDokBayar d = Pembayaran(int(state.range(0)));
    Simpan(state, [&](db::Connection& c) { benchmark::DoNotOptimize(SimpanBayar(c, SisiHutang(), d)); });
}

void BayarBare(benchmark::State& state) {
    const TDokBayar d = Pembayaran(int(state.range(0)));
    QStringList faktur, baris;
    for (size_t i = 0; i < d.Alokasi.size(); ++i) {
        faktur << db::Connection::literal(d.Alokasi[i].Faktur);
        baris << QStringLiteral("('BARE1', %1, 'Invoice', %2, 10, 10, 0)").arg(i + 1).arg(faktur.last());
    }
    const QString daftar = faktur.join(QLatin1Char(','));
    const QString kunci =
        QStringLiteral("SELECT nofaktur FROM beli WHERE nofaktur IN (%1) ORDER BY nofaktur FOR UPDATE")
            .arg(daftar);
    const QString sisa =
        QStringLiteral("SELECT nofaktur, SUM(saldo) FROM pembayaran_penyelesaian WHERE nofaktur "
                       "IN (%1) GROUP BY nofaktur")
            .arg(daftar);
    const QString kepala =
        QStringLiteral("INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier, noreferensi, "
                       "posting) VALUES ('BARE1', '2026-12-17', 1, 'BENCH', 1)");
    const QString alokasi = QStringLiteral("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, "
                                           "tipetransaksi, nofaktur, saldo, bayar, sisa) VALUES ") +
                            baris.join(QLatin1Char(','));
    const QString terbayar = QStringLiteral("INSERT INTO pembayaran_terbayar (idpembayaran, nourut, saldo, "
                                            "metodebayar) VALUES ('BARE1', 1, %1, 'Cash')")
                                 .arg(d.CaraBayar[0].Jumlah.toSqlString());
    const QString tandai =
        QStringLiteral("UPDATE beli SET pembayaran = 1 WHERE nofaktur IN (%1)").arg(daftar);
    Simpan(state, [&](db::Connection& c) {
        c.execute(kunci);
        c.execute(sisa);
        c.execute(kepala);
        c.execute(alokasi);
        c.execute(terbayar);
        c.execute(tandai);
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::CountStatements();
    conn();
    RegisterRead(QStringLiteral("IsiFaktur"), {SqlSaldoFaktur(SisiHutang(), 1, {}, false)});
    TSqlSaldo bulan = SqlSaldoFaktur(SisiHutang(), {}, {}, false, QDate(2026, 6, 1), QDate(2026, 6, 30));
    bulan.Params[QStringLiteral("semua")] = 1;
    RegisterRead(QStringLiteral("DataHutangBulan"), {bulan});
    TSqlSaldo semua = SqlSaldoFaktur(SisiHutang(), {}, {}, false);
    semua.Params[QStringLiteral("semua")] = 1;
    RegisterRead(QStringLiteral("DataHutangSemua"), {semua});
    RegisterRead(QStringLiteral("Reminder"), {SqlJatuhTempo(SisiHutang(), kHariIni.addDays(7)),
                                              SqlJatuhTempo(SisiPiutang(), kHariIni.addDays(7))});
    bench::RegisterPair("Bayar", BayarOurs, BayarBare, [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->Arg(50)->Arg(500);
    });
    return bench::RunBenchmarks(argc, argv);
}
