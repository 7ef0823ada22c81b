// The sales list and the customer credit check on a shop's server:
//   ./test.sh style server, then: build/bench/bench_sales
//
// DaftarBulan: the sales list of one month (30,000 of 1,000,000 sales, one line
// each) through the list's statement (the lines' amount per sale and the percent
// discount of it), against the bare statement of the same sales with their
// customer and warehouse (aim: 1.5).
//
// BatasKredit: the customer credit check over 20,000 credit sales with an
// allocation each, against the two bare indexed sums it once ran (aim: 1.2);
// BatasKreditKunci: the same check against the bare reads of a kept balance, the
// party's row locked and its balance by key (aim: 1.2; at most 5 ms).
//
// Posting10000: 10,000 unposted sales (three lines each over 300 items, one line
// in ten a box of 12, every item with 60 cost layers that cover its sales) posted
// through the list's posting of many sales (300 to a transaction, each sale's rows
// as its own posting writes them), against a set-based baseline writing the same rows for all of them in one
// transaction: stock-card numbers, running balances and cost slices by window
// functions, one grouped running-stock upsert, one update each for the layers, the
// line costs and the flags (aim: 3). Each run starts from the same unposted state
// (restored outside the timing); statements per sale are counted, and at the end
// the two sides' results (CitraStokHpp, the stock card, the line costs, the
// flags) must be equal.
#include "BenchSupport.h"
#include "finance/PembayaranUnit.h"
#include "inventory/InvarianStok.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "sales/PenjualanUnit.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <benchmark/benchmark.h>

namespace {

const QDate kDari(2026, 6, 1), kSampai(2026, 6, 30);

// The program's database, made once; each benchmark adds its own rows once.
db::Connection& basis() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        c->execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), "
                                  "(2, 'BOX', 'Box')"));
        c->execute(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko')"));
    }
    return *c;
}

db::Connection& conn() {
    static db::Connection* c = nullptr;
    if (!c) {
        c = &basis();
        c->execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));
        c->execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                                  "VALUES ('A', 'A', 'Barang A', 'Barang', 1, 10)"));
        c->execute(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, maxpiutang) "
                                  "SELECT seq + 1, CONCAT('K', seq), CONCAT('Pelanggan ', seq), 1000000000 "
                                  "FROM seq_1_to_200"));
        // 1,000,000 sales over about three years, 30,000 of them in June 2026; the
        // 20,000 sales of customer 7 are on credit.
        c->execute(QStringLiteral(
            "INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, posting, dari) "
            "SELECT CONCAT('N', LPAD(seq, 8, '0')), "
            "IF(seq <= 30000, '2026-06-01' + INTERVAL (seq % 30) DAY + INTERVAL (seq % 86400) SECOND, "
            "'2023-01-01' + INTERVAL (seq % 1200) DAY), "
            "IF(seq % 50 = 0, 7, 2 + seq % 150), 1, IF(seq % 50 = 0, 2, 1), 1000, 1, 1 "
            "FROM seq_1_to_1000000"));
        c->execute(
            QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                           "SELECT nonota, 1, 'A', 1, 1, 1000 FROM jual"));
        c->execute(QStringLiteral("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) "
                                  "SELECT 'PP1', ROW_NUMBER() OVER (ORDER BY nonota), nonota, 100 "
                                  "FROM jual WHERE idpelanggan = 7"));
        c->execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1"));
        c->execute(QStringLiteral("ANALYZE TABLE jual, jualdetail, penerimaan_penyelesaian"));
    }
    return *c;
}

void Baca(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    benchmark::DoNotOptimize(q.rowCount());
}

void DaftarOurs(benchmark::State& state) {
    auto& c = conn();
    const QString sql = SqlDataJual(EkorPeriodeJual(kDari, kSampai));
    for (auto _ : state)
        Baca(c, sql);
}

void DaftarBare(benchmark::State& state) {
    auto& c = conn();
    const QString sql = QStringLiteral(
        "SELECT j.*, p.nama, p.alamat, g.asalgudang FROM jual j LEFT JOIN pelanggan p ON p.idpelanggan = "
        "j.idpelanggan LEFT JOIN gudang g ON g.idgudang = j.idgudang WHERE j.tanggal >= '2026-06-01' AND "
        "j.tanggal < '2026-07-01' ORDER BY j.tanggal DESC, j.nonota DESC");
    for (auto _ : state)
        Baca(c, sql);
}

void KreditOurs(benchmark::State& state) {
    auto& c = conn();
    TJual j;
    j.IdPelanggan = 7;
    j.IdTermin = 2;
    for (auto _ : state) {
        db::Transaction t(c);
        benchmark::DoNotOptimize(CekPiutangPelanggan(c, j));
        t.commit();
    }
}

void KreditBare(benchmark::State& state) {
    auto& c = conn();
    for (auto _ : state) {
        db::Transaction t(c);
        Baca(c,
             QStringLiteral("SELECT SUM(subtotal - disknominal - disknilai - diskabcnominal + pajaknominal) "
                            "FROM jual WHERE idpelanggan = 7 AND idtermin <> 1"));
        Baca(c, QStringLiteral("SELECT SUM(a.saldo) FROM penerimaan_penyelesaian a JOIN jual f ON f.nonota = "
                               "a.nonota WHERE f.idpelanggan = 7 AND f.idtermin <> 1"));
        t.commit();
    }
}

void KreditKunciBare(benchmark::State& state) {
    auto& c = conn();
    for (auto _ : state) {
        db::Transaction t(c);
        Baca(c, QStringLiteral("SELECT nama, maxpiutang FROM pelanggan WHERE idpelanggan = 7 FOR UPDATE"));
        Baca(c, QStringLiteral("SELECT sisa FROM jual_kredit WHERE idpelanggan = 7"));
        t.commit();
    }
}

// ---------------------------------------------------------------------------
// Posting 10,000 sales

constexpr int kJualPosting = 10000;
constexpr int kBarangPosting = 300;
constexpr int kLapisan = 60;
constexpr int kIsiLapisan = 10;
const QString kSaringJual = QStringLiteral("'PJ%'");

// The unposted sales with their lines, the items with their opening stock (card,
// running stock and 60 layers of 10 each, costs 1,000 + 7 × layer + item).
db::Connection& connPosting() {
    static db::Connection* c = nullptr;
    if (!c) {
        c = &basis();
        const int stok = kLapisan * kIsiLapisan;
        c->execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));
        c->execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                                  "SELECT CONCAT('J', LPAD(seq, 3, '0')), CONCAT('J', LPAD(seq, 3, '0')), "
                                  "CONCAT('Barang J', seq), 'Barang', 1, 1000 FROM seq_1_to_%1")
                       .arg(kBarangPosting));
        c->execute(
            QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                           "idsatuan_asli) SELECT kodebarang, 1, 2, 12, 1 FROM barang "
                           "WHERE kodebarang LIKE 'J%'"));
        c->execute(
            QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, "
                           "stok_in, harga_in, stok_out, harga_out, jenistransaksi, harga_saldo, iduser) "
                           "SELECT kodebarang, 1, 1, 'AWAL', '2026-01-01', %1, 1000, 0, 0, 4, %1 * 1000, 1 "
                           "FROM barang WHERE kodebarang LIKE 'J%'")
                .arg(stok));
        c->execute(QStringLiteral("INSERT INTO barang_stok (kodebarang, idgudang) SELECT kodebarang, 1 "
                                  "FROM barang WHERE kodebarang LIKE 'J%'"));
        c->execute(
            QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, 1, %1 "
                           "FROM barang WHERE kodebarang LIKE 'J%'")
                .arg(stok));
        c->execute(
            QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) "
                           "SELECT CONCAT('LB', LPAD(l.seq, 2, '0')), CONCAT('J', LPAD(b.seq, 3, '0')), "
                           "'2026-01-01' + INTERVAL l.seq DAY, %1, 1000 + 7 * l.seq + b.seq, 1 "
                           "FROM seq_1_to_%2 b JOIN seq_1_to_%3 l")
                .arg(kIsiLapisan)
                .arg(kBarangPosting)
                .arg(kLapisan));
        // Sale s, line l: item (7s + 101l) mod 300 (three different items), 1 to 3
        // pieces, or one box in ten lines.
        c->execute(
            QStringLiteral(
                "INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, iduser, "
                "posting, dari) SELECT CONCAT('PJ', LPAD(seq, 6, '0')), "
                "'2026-06-01' + INTERVAL (seq * 4) MINUTE, 1, 1, 1, 0, 1, 0, 1 FROM seq_1_to_%1")
                .arg(kJualPosting));
        c->execute(
            QStringLiteral(
                "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual) "
                "SELECT CONCAT('PJ', LPAD(j.seq, 6, '0')), l.seq, "
                "CONCAT('J', LPAD((7 * j.seq + 101 * l.seq) % %2 + 1, 3, '0')), 'Barang', "
                "IF((j.seq + l.seq) % 10 = 0, 1, 1 + (j.seq + l.seq) % 3), "
                "IF((j.seq + l.seq) % 10 = 0, 2, 1), IF((j.seq + l.seq) % 10 = 0, 240000, 20000) "
                "FROM seq_1_to_%1 j JOIN seq_1_to_3 l")
                .arg(kJualPosting)
                .arg(kBarangPosting));
        c->execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1"));
        c->execute(
            QStringLiteral("ANALYZE TABLE barang, barang_hpp, kartu_stok, stokakhir, jual, jualdetail"));
    }
    return *c;
}

// Back to the unposted state the fixture made.
void UlangPosting(db::Connection& c) {
    const int stok = kLapisan * kIsiLapisan;
    for (const QString& sql :
         {QStringLiteral("DELETE FROM kartu_stok WHERE jenistransaksi = 1 AND kodebarang LIKE 'J%'"),
          QStringLiteral("DELETE FROM barang_hpp_pakai WHERE notranspakai LIKE %1").arg(kSaringJual),
          QStringLiteral("DELETE FROM barang_hpp_minus WHERE notrans LIKE %1").arg(kSaringJual),
          QStringLiteral("UPDATE barang_hpp SET qtypakai = 0, habis = 0, tglhabis = NULL "
                         "WHERE kodebarang LIKE 'J%'"),
          QStringLiteral("UPDATE stokakhir SET stok = %1 WHERE kodebarang LIKE 'J%'").arg(stok),
          QStringLiteral("UPDATE jualdetail SET hargapokok = 0 WHERE nonota LIKE %1").arg(kSaringJual),
          QStringLiteral("UPDATE jual SET posting = 0, posting_ak = 0 WHERE nonota LIKE %1")
              .arg(kSaringJual)})
        c.execute(sql);
}

// What posting left: the cost and stock state, the stock card, the line costs and
// the flags of the fixture's sales.
QString CitraPosting(db::Connection& c) {
    QStringList out{CitraStokHpp(c)};
    for (const QString& sql :
         {QStringLiteral("SELECT kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
                         "stok_out, harga_out, jenistransaksi, harga_saldo, iduser FROM kartu_stok "
                         "WHERE kodebarang LIKE 'J%' ORDER BY kodebarang, idgudang, nourut"),
          QStringLiteral("SELECT nonota, nourut, hargapokok FROM jualdetail WHERE nonota LIKE %1 "
                         "ORDER BY nonota, nourut")
              .arg(kSaringJual),
          QStringLiteral("SELECT nonota, posting, posting_ak FROM jual WHERE nonota LIKE %1 ORDER BY nonota")
              .arg(kSaringJual)}) {
        db::Query q(&c, true);
        q.setSql(sql);
        q.open();
        for (int r = 0; r < q.rowCount(); ++r) {
            QStringList kolom;
            for (int f = 0; f < q.fieldCount(); ++f)
                kolom << QString::fromUtf8(q.rawValue(r, f));
            out << kolom.join(QLatin1Char('|'));
        }
    }
    return out.join(QLatin1Char('\n'));
}

QString g_citraOurs, g_citraBare; // of each side's last run

// Runs one side: the state restored, then Kerja timed once over all the sales.
void JalankanPosting(benchmark::State& state, QString& citra,
                     const std::function<void(db::Connection&)>& kerja) {
    db::Connection& c = connPosting();
    long statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UlangPosting(c);
        const long s0 = bench::g_statements;
        state.ResumeTiming();
        kerja(c);
        state.PauseTiming();
        statements += bench::g_statements - s0;
        state.ResumeTiming();
    }
    state.counters["statements_per_sale"] =
        double(statements) / double(std::max<benchmark::IterationCount>(state.iterations(), 1)) /
        kJualPosting;
    citra = CitraPosting(c);
}

void PostingOurs(benchmark::State& state) {
    QStringList nomor;
    for (int i = 1; i <= kJualPosting; ++i)
        nomor << QStringLiteral("PJ%1").arg(i, 6, 10, QLatin1Char('0'));
    JalankanPosting(state, g_citraOurs, [&](db::Connection& c) {
        PostingPenjualanBanyak(c, nomor, QStringLiteral("FIFO"), QStringLiteral("1"));
    });
}

// The same rows for all the sales at once. Each sale's lines are of different
// items and the layers cover every line (no shortfall rows).
void PostingBare(benchmark::State& state) {
    const QString s = kSaringJual;
    const QStringList sql{
        // The lines in posting order with their base quantity, the card's price
        // per base unit as the stock-card procedure rounds it, and the running
        // base quantity of their item up to and including them.
        QStringLiteral(
            "CREATE OR REPLACE TEMPORARY TABLE z_keluar (KEY (kodebarang, idgudang)) ENGINE=InnoDB "
            "SELECT x.*, SUM(x.qd) OVER (PARTITION BY x.kodebarang, x.idgudang ORDER BY x.nonota, x.nourut) "
            "AS akhir, ROW_NUMBER() OVER (PARTITION BY x.kodebarang, x.idgudang ORDER BY x.nonota, x.nourut) "
            "AS ke FROM (SELECT y.nonota, y.nourut, y.kodebarang, y.idgudang, y.tanggal, y.iduser, y.f, "
            "CAST(y.qty * y.f AS DECIMAL(19,4)) AS qd, CAST(CAST((y.hargajual - y.diskpersen / 100 * "
            "y.hargajual - y.disknilai) * (1 - IF(IFNULL(y.subtotal, 0) = 0, 0, y.jdiskpersen / 100 + "
            "y.jdisknilai / y.subtotal)) AS DECIMAL(19,4)) / y.f AS DECIMAL(19,4)) AS harga "
            "FROM (SELECT d.nonota, d.nourut, d.kodebarang, d.qty, d.hargajual, d.diskpersen, d.disknilai, "
            "j.idgudang, j.tanggal, j.iduser, j.subtotal, j.diskpersen AS jdiskpersen, "
            "j.disknilai AS jdisknilai, IFNULL(NULLIF(s.jumlahkonv * s.jumlahasli, 0), 1) AS f "
            "FROM jual j JOIN jualdetail d ON d.nonota = j.nonota JOIN barang b ON b.kodebarang = "
            "d.kodebarang "
            "LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan "
            "AND IFNULL(b.idsatuan, -1) <> s.idsatuan_konv "
            "WHERE j.nonota LIKE %1 AND j.posting = 0) y) x")
            .arg(s),
        QStringLiteral("SELECT s.stok FROM barang b JOIN stokakhir s ON s.kodebarang = b.kodebarang "
                       "WHERE (b.kodebarang, s.idgudang) IN (SELECT kodebarang, idgudang FROM z_keluar) "
                       "ORDER BY b.kodebarang, s.idgudang FOR UPDATE"),
        QStringLiteral(
            "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
            "harga_in, "
            "stok_out, harga_out, jenistransaksi, harga_saldo, iduser) "
            "SELECT k.kodebarang, k.idgudang, IFNULL(a.nourut, 0) + k.ke, k.nonota, k.tanggal, 0, 0, k.qd, "
            "k.harga, 1, (IFNULL(a.stok, 0) - k.akhir) * k.harga, k.iduser FROM z_keluar k "
            "LEFT JOIN (SELECT c.kodebarang, c.idgudang, MAX(c.nourut) AS nourut, SUM(c.stok_in - "
            "c.stok_out) "
            "AS stok FROM kartu_stok c WHERE (c.kodebarang, c.idgudang) IN (SELECT kodebarang, idgudang "
            "FROM z_keluar) GROUP BY c.kodebarang, c.idgudang) a "
            "ON a.kodebarang = k.kodebarang AND a.idgudang = k.idgudang ORDER BY k.kodebarang, k.idgudang, "
            "k.ke"),
        QStringLiteral("INSERT IGNORE INTO barang_stok (kodebarang, idgudang) "
                       "SELECT DISTINCT kodebarang, idgudang FROM z_keluar"),
        QStringLiteral(
            "INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, idgudang, -SUM(qd) "
            "FROM z_keluar GROUP BY kodebarang, idgudang "
            "ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)"),
        // The open layers, oldest first per item and warehouse, with the running
        // quantity they hold up to and including each.
        QStringLiteral(
            "CREATE OR REPLACE TEMPORARY TABLE z_lapis (KEY (kodebarang, idgudang, akhir)) ENGINE=InnoDB "
            "SELECT h.*, SUM(h.sisa) OVER (PARTITION BY h.kodebarang, h.idgudang ORDER BY h.tanggal, "
            "h.notrans) AS akhir FROM (SELECT notrans, kodebarang, idgudang, tanggal, hpp, "
            "qtybrg - qtypakai - qtypakaidulu AS sisa FROM barang_hpp WHERE habis = 0 AND "
            "(kodebarang, idgudang) IN (SELECT kodebarang, idgudang FROM z_keluar) "
            "AND qtybrg - qtypakai - qtypakaidulu > 0) h"),
        // A slice wherever a line's run of base units overlaps a layer's.
        QStringLiteral(
            "CREATE OR REPLACE TEMPORARY TABLE z_potong ENGINE=InnoDB "
            "SELECT k.nonota, k.nourut, k.kodebarang, l.notrans, l.idgudang, l.tanggal AS tglmasuk, l.hpp, "
            "DATE(k.tanggal) AS tgl, LEAST(k.akhir, l.akhir) - GREATEST(k.akhir - k.qd, l.akhir - l.sisa) "
            "AS qty, k.akhir >= l.akhir AS habis FROM z_keluar k JOIN z_lapis l "
            "ON l.kodebarang = k.kodebarang AND l.idgudang = k.idgudang AND l.akhir > k.akhir - k.qd "
            "AND l.akhir - l.sisa < k.akhir"),
        QStringLiteral(
            "INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, "
            "jenistransaksi, "
            "qtypakai, idgudang, tglbrgmasuk) SELECT nonota, kodebarang, ROW_NUMBER() OVER (PARTITION BY "
            "nonota ORDER BY nourut, tglmasuk, notrans, idgudang), tgl, notrans, 1, qty, idgudang, tglmasuk "
            "FROM z_potong"),
        QStringLiteral(
            "UPDATE barang_hpp h JOIN (SELECT notrans, kodebarang, idgudang, SUM(qty) AS qty, MAX(habis) AS "
            "habis, MAX(IF(habis, tgl, NULL)) AS tgl FROM z_potong GROUP BY notrans, kodebarang, idgudang) p "
            "ON p.notrans = h.notrans AND p.kodebarang = h.kodebarang AND p.idgudang = h.idgudang "
            "SET h.qtypakai = h.qtypakai + p.qty, h.tglhabis = IF(p.habis, p.tgl, h.tglhabis), "
            "h.habis = IF(p.habis, 1, h.habis)"),
        // FIFO: the cost the item's lines of a sale consumed per base unit, times
        // each line's factor.
        QStringLiteral(
            "UPDATE jualdetail d JOIN z_keluar k ON k.nonota = d.nonota AND k.nourut = d.nourut "
            "JOIN (SELECT nonota, kodebarang, SUM(qd) AS qd FROM z_keluar GROUP BY nonota, kodebarang) q "
            "ON q.nonota = k.nonota AND q.kodebarang = k.kodebarang "
            "JOIN (SELECT nonota, kodebarang, SUM(qty * hpp) AS biaya FROM z_potong GROUP BY nonota, "
            "kodebarang) c "
            "ON c.nonota = k.nonota AND c.kodebarang = k.kodebarang SET d.hargapokok = c.biaya * k.f / q.qd"),
        QStringLiteral("UPDATE jual SET posting = 1, posting_ak = 0 WHERE nonota LIKE %1 AND posting = 0")
            .arg(s),
        QStringLiteral("DROP TEMPORARY TABLE z_keluar, z_lapis, z_potong")};
    JalankanPosting(state, g_citraBare, [&](db::Connection& c) {
        db::Transaction t(c);
        for (const QString& q : sql)
            c.execute(q);
        t.commit();
    });
}

} // namespace

int main(int argc, char** argv) {
    bench::RegisterPair("DaftarBulan", DaftarOurs, DaftarBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    bench::RegisterPair("BatasKredit", KreditOurs, KreditBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    bench::RegisterPair("BatasKreditKunci", KreditOurs, KreditKunciBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    bench::CountStatements();
    bench::RegisterPair("Posting10000", PostingOurs, PostingBare, [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->MinWarmUpTime(0)->Iterations(1);
    });
    const int hasil = bench::RunBenchmarks(argc, argv);
    if (!g_citraOurs.isEmpty() && !g_citraBare.isEmpty()) {
        const bool sama = g_citraOurs == g_citraBare;
        std::printf("Posting10000: both sides' stock, cost, card and line costs %s\n",
                    sama ? "equal" : "DIFFER");
        if (!sama) {
            const QStringList a = g_citraOurs.split(QLatin1Char('\n')),
                              b = g_citraBare.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
                if (a.value(i) != b.value(i)) {
                    std::printf("first difference, line %lld:\n  ours %s\n  bare %s\n",
                                static_cast<long long>(i), a.value(i).toUtf8().constData(),
                                b.value(i).toUtf8().constData());
                    break;
                }
            return 1;
        }
    }
    return hasil;
}
