// The order window's reads on a shop's server:
//   ./test.sh style server, then: build/bench/bench_orders
//
// Saran: the suggestion refresh of the order window (its statement with the typed
// text and the customer's price level bound) over 200,000 items priced on three
// levels, against the bare SELECT of the same rows (price and stock joined, no
// correlated reads). Aim: 1.5. The longest refresh is reported as the longest
// stall of the window's event loop (the refresh runs on it).
//
// BatasKredit: the customer credit check of an order for a customer with 50,000
// credit sales and two allocations each, against the bare grouped sums it once
// ran. BatasKreditKunci: the same against the bare reads of a kept balance, the
// party's row locked and its balance by key. Aim: 1.2.
//
// Before the pairs run, EXPLAIN of both statements is printed: every table is read
// through a key.
#include "BenchSupport.h"
#include "finance/PembayaranUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "trade/OrderUnit.h"
#include "units/TypeUnit.h"
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kBarang = 200000;
constexpr int kJual = 50000;

db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        c->execute(
            QStringLiteral("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), "
                           "(2, 'DUS', 'Dus')"));
        c->execute(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'A')"));
        c->execute(
            QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, hargapokok, "
                           "bonus, tutup) SELECT CONCAT('B', LPAD(seq, 6, '0')), CONCAT('B', LPAD(seq, 6, "
                           "'0')), CONCAT('899', LPAD(seq, 9, '0')), CONCAT('Barang ', seq % 997, ' ', seq), "
                           "'Barang', 1, 10, 0, 0 FROM seq_1_to_%1")
                .arg(kBarang));
        c->execute(
            QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                           "idsatuan_asli) SELECT kodebarang, 1, 2, 12, 1 FROM barang"));
        c->execute(
            QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) "
                           "SELECT b.kodebarang, l.seq, 1000 * l.seq, IF(l.seq = 3, 2, 1) FROM barang b "
                           "JOIN seq_1_to_3 l"));
        c->execute(QStringLiteral(
            "INSERT INTO barang_stok (kodebarang, idgudang) SELECT kodebarang, 1 FROM barang"));
        c->execute(
            QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, 1, 5 "
                           "FROM barang"));
        c->execute(
            QStringLiteral("INSERT IGNORE INTO pelanggan (idpelanggan, noktp, nama, idharga, maxpiutang) "
                           "SELECT seq, CONCAT('K', seq), CONCAT('Pelanggan ', seq), 2, 1000000000 "
                           "FROM seq_1_to_20"));
        c->execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));
        c->execute(
            QStringLiteral("INSERT INTO jual (nonota, tanggal, idpelanggan, idtermin, subtotal, posting) "
                           "SELECT CONCAT('J', seq), '2026-03-01', IF(seq <= %1, 7, 1 + seq % 20), 2, "
                           "1000, 1 FROM seq_1_to_%2")
                .arg(kJual)
                .arg(kJual * 2));
        c->execute(
            QStringLiteral("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) "
                           "SELECT CONCAT('R', j.seq), n.seq, CONCAT('J', j.seq), 100 FROM seq_1_to_%1 j "
                           "JOIN seq_1_to_2 n")
                .arg(kJual));
        c->execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1"));
        c->execute(QStringLiteral("ANALYZE TABLE barang, barang_harga, barang_satuan, stokakhir, jual, "
                                  "penerimaan_penyelesaian"));
    }
    return *c;
}

const QString kTeks = QStringLiteral("Barang 42 ");

std::unique_ptr<db::Query> Saran(db::Connection& c) {
    auto q = std::make_unique<db::Query>(&c, true);
    BukaSaranOrder(*q, kTeks, 2);
    return q;
}

// The same rows by plain joins: the level's price row with its unit, the stock row.
const QString kSaranBare = QStringLiteral(
    "SELECT b.kodebarang, b.kode, b.Barcode, b.nama, b.grup, b.idsatuan, s.satuan, "
    "IF(h.idsatuan = b.idsatuan, h.hargajual, h.hargajual / k.jumlahasli) AS hargajual, sa.stok AS totalstok "
    "FROM barang b JOIN barang_harga h ON h.kodebarang = b.kodebarang AND h.idharga = 2 "
    "LEFT JOIN barang_satuan k ON k.kodebarang = h.kodebarang AND k.idsatuan_konv = h.idsatuan "
    "LEFT JOIN satuan s ON s.idsatuan = b.idsatuan "
    "LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang AND sa.idgudang = 1 "
    "WHERE b.bonus = 0 AND b.tutup = 0 AND (b.kode LIKE '%Barang 42 %' OR b.Barcode LIKE '%Barang 42 %' "
    "OR b.nama LIKE '%Barang 42 %') ORDER BY b.nama LIMIT 200");

double g_stall = 0;

void SaranOurs(benchmark::State& state) {
    auto& c = conn();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto q = Saran(c);
        g_stall = std::max(g_stall, double(t.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(q->rowCount());
    }
    state.counters["longest_stall_ms"] = g_stall;
}

void SaranBare(benchmark::State& state) {
    MYSQL* my = bench::BareConnection();
    const QByteArray sql = kSaranBare.toUtf8();
    for (auto _ : state)
        bench::BareExec(my, sql.constData());
}

void KreditOurs(benchmark::State& state) {
    auto& c = conn();
    for (auto _ : state) {
        db::Transaction t(c);
        benchmark::DoNotOptimize(CekBatasOrder(c, SisiOrderPelanggan(), 7, Decimal(1000)));
        t.commit();
    }
}

void KreditBare(benchmark::State& state) {
    MYSQL* my = bench::BareConnection();
    for (auto _ : state) {
        bench::BareExec(my, "SELECT SUM(subtotal - disknominal - disknilai - diskabcnominal + pajaknominal) "
                            "FROM jual WHERE idpelanggan = 7 AND idtermin <> 1");
        bench::BareExec(my, "SELECT SUM(p.saldo) FROM penerimaan_penyelesaian p JOIN jual f "
                            "ON f.nonota = p.nonota WHERE f.idpelanggan = 7 AND f.idtermin <> 1");
    }
}

void KreditKunciBare(benchmark::State& state) {
    MYSQL* my = bench::BareConnection();
    for (auto _ : state) {
        bench::BareExec(my, "START TRANSACTION");
        bench::BareExec(my, "SELECT nama, maxpiutang FROM pelanggan WHERE idpelanggan = 7 FOR UPDATE");
        bench::BareExec(my, "SELECT sisa FROM jual_kredit WHERE idpelanggan = 7");
        bench::BareExec(my, "COMMIT");
    }
}

// EXPLAIN of a statement, one line per table with the key it uses.
void Explain(const char* judul, const QString& sql, const db::Params& p = {}) {
    db::Query q(&conn(), true);
    q.setSql(QStringLiteral("EXPLAIN ") + sql);
    for (auto it = p.begin(); it != p.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    std::printf("EXPLAIN %s\n", judul);
    for (q.first(); !q.eof(); q.next())
        std::printf("  %-10s %-8s key=%-20s rows=%s\n", q.asString("table").toUtf8().constData(),
                    q.asString("type").toUtf8().constData(), q.asString("key").toUtf8().constData(),
                    q.asString("rows").toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Explain("saran", QString(SqlSaranOrder()).replace(QStringLiteral("{Kunci}"), QStringLiteral("TRUE")),
            ParamSaranOrder(kTeks, 2));
    Explain("batas kredit",
            QStringLiteral(
                "SELECT (SELECT SUM(f.subtotal) FROM jual f WHERE f.idpelanggan = 7 AND f.idtermin <> 1), "
                "(SELECT SUM(a.saldo) FROM penerimaan_penyelesaian a JOIN jual f ON f.nonota = a.nonota "
                "WHERE f.idpelanggan = 7 AND f.idtermin <> 1)"));
    bench::RegisterPair("Saran", SaranOurs, SaranBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    bench::RegisterPair("BatasKredit", KreditOurs, KreditBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    bench::RegisterPair("BatasKreditKunci", KreditOurs, KreditKunciBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    return bench::RunBenchmarks(argc, argv);
}
