// The counter sale on a shop's server, 200,000 items:
//   ./test.sh style server, then: build/bench/bench_pos
//
// Jual30: a 30-line counter sale whose every line spans three cost layers, written
// by SimpanPenjualanPOS (locks, number, header, lines, stock card, running stock,
// layers, line costs, points) against the same rows written by the stock-card
// procedure and one multi-row statement per other table. Each iteration runs in a
// transaction rolled back outside the timing (the save never commits: its caller
// does, once). Reported per side: statements per line and per sale.
//
// Barcode: what Enter on a scanned barcode reads before the item shows with its
// units and stock (the item the code lookup finds, its units at the price level,
// the station's stock: ScanBarangPOS, one statement once the station's copy of the
// items is read) against the bare indexed select of the item by barcode (aim: 1.5).
// The copy is read before the timing; katalog_ms and katalog_MB give what reading
// it cost once (time, and growth of the resident size).
//
// Saran: one refresh of the suggestion list for a typed text (the text bound)
// against a bare LIKE over the same columns; the refresh runs on the screen's
// thread, so its time is the longest stall while typing (aim: under 20 ms).
#include "BenchSupport.h"
#include "KepalaPOS.h"
#include "platform/DbQuery.h"
#include "sales/BarangPOS.h"
#include "sales/PenjualanPOSSimpan.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBaris = 30;
constexpr int kBarang = 200000;
const QDateTime kWaktu(QDate(2026, 12, 17), QTime(10, 30));

QString Kode(int i) {
    return QStringLiteral("B%1").arg(i, 6, 10, QLatin1Char('0'));
}

db::Connection& conn() {
    return bench::StoreDatabase([](db::Connection& c) {
        c.execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), "
                                 "(2, 'BOX', 'Box')"));
        c.execute(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko')"));
        c.execute(QStringLiteral(
            "INSERT INTO karyawan (idkaryawan, nik, noktp, nama) VALUES (1, 'K01', 'K01', 'Kasir')"));
        c.execute(
            QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin) "
                           "VALUES (2, 'M2', 'Member', 1, 1, 100)"));
        c.execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, "
                                 "hargapokok, bonus, tutup) "
                                 "SELECT CONCAT('B', LPAD(seq, 6, '0')), CONCAT('B', LPAD(seq, 6, '0')), "
                                 "CONCAT('899', LPAD(seq, 7, '0')), CONCAT('Barang ', seq), 'Barang', 1, 10, "
                                 "0, 0 FROM seq_1_to_%1")
                      .arg(kBarang));
        c.execute(QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, "
                                 "jumlahasli, idsatuan_asli) SELECT kodebarang, 1, 2, 12, 1 FROM barang"));
        c.execute(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) "
                                 "SELECT kodebarang, 1, 1, 20000 FROM barang"));
        // The sold items: 6 in stock, three layers of 2 each.
        c.execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) "
                                 "SELECT CONCAT('B', LPAD(seq, 6, '0')), 1, 6 FROM seq_1_to_%1")
                      .arg(kBaris));
        c.execute(
            QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) "
                           "SELECT CONCAT('L', l.seq), CONCAT('B', LPAD(b.seq, 6, '0')), "
                           "CONCAT('2026-01-0', l.seq), 2, 9 + l.seq, 1 "
                           "FROM seq_1_to_%1 b JOIN seq_1_to_3 l")
                .arg(kBaris));
        // The day's first sale is already stored, as at a shop's counter after opening:
        // the numbering follows on from it.
        c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));
        c.execute(
            QStringLiteral("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, "
                           "posting, dari) VALUES ('PST.JP202612170001', '2026-12-17 08:00:00', 2, 1, 1, "
                           "0, 1, 1)"));
        c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1"));
        c.execute(QStringLiteral("ANALYZE TABLE barang, barang_harga, barang_satuan, stokakhir, barang_hpp"));
    });
}

std::vector<TBarisPOS> Keranjang() {
    std::vector<TBarisPOS> b;
    for (int i = 1; i <= kBaris; ++i) {
        TBarisPOS l;
        l.NoUrut = i;
        l.KodeBarang = Kode(i);
        l.NamaBarang = QStringLiteral("Barang %1").arg(i);
        l.Qty = Decimal(5); // 2 + 2 + 1 from the three layers
        l.IdSatuan = 1;
        l.Satuan = QStringLiteral("Pcs");
        l.HargaJual = Decimal(20000);
        l.Hitung();
        b.push_back(l);
    }
    return b;
}

void Jalankan(benchmark::State& state, const std::function<void(db::Connection&)>& kerja) {
    const long s0 = bench::g_statements;
    bench::RunRolledBack(state, conn(), kBaris, kerja);
    state.counters["statements_per_sale"] =
        double(bench::g_statements - s0) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void JualOurs(benchmark::State& state) {
    const TKepalaPOS k = bench::KepalaPOS(kWaktu, 2);
    const std::vector<TBarisPOS> b = Keranjang();
    THasilPembayaranKasir bayar;
    bayar.bayar = SubTotalPOS(b);
    bayar.ok = 1;
    Jalankan(state,
             [&](db::Connection& c) { benchmark::DoNotOptimize(SimpanPenjualanPOS(c, k, b, bayar, {})); });
}

void JualBare(benchmark::State& state) {
    const QString no = QStringLiteral("PST.JP202612170002");
    QStringList kunci, baris, stok, lapisan, potongan, biaya;
    int nourut = 0;
    for (int i = 1; i <= kBaris; ++i) {
        const QString k = QLatin1Char('\'') + Kode(i) + QLatin1Char('\'');
        kunci << k;
        baris << QStringLiteral("('%1',%2,%3,'Barang %2',5,1,20000)").arg(no).arg(i).arg(k);
        stok << QStringLiteral("(%1,1,-5)").arg(k);
        for (int l = 1; l <= 3; ++l) {
            const QString q = l < 3 ? QStringLiteral("2") : QStringLiteral("1");
            potongan << QStringLiteral("('%1',%2,%3,'2026-12-17','L%4',1,%5,1)")
                            .arg(no, k)
                            .arg(++nourut)
                            .arg(l)
                            .arg(q);
            lapisan << QStringLiteral("('L%1',%2,1,%3,%4,'2026-12-17')").arg(l).arg(k, q).arg(l < 3 ? 1 : 0);
        }
        biaya << QStringLiteral("WHEN %1 THEN 10.8").arg(i);
    }
    const QString sqlKunci =
        QStringLiteral("SELECT stok FROM stokakhir WHERE idgudang = 1 AND kodebarang IN (%1) "
                       "ORDER BY kodebarang FOR UPDATE")
            .arg(kunci.join(','));
    const QString sqlNomor = QStringLiteral("SELECT prefix FROM tempnomor WHERE idnomor = 7 FOR UPDATE");
    const QString sqlKepala =
        QStringLiteral("INSERT INTO jual (nonota, tanggal, idkaryawan, idpelanggan, idgudang, idtermin, "
                       "subtotal, iduser, posting, dari, bayar, poin) VALUES ('%1', '2026-12-17 10:30:00', "
                       "1, 2, 1, 1, 3000000, 1, 1, 1, 3000000, 60)")
            .arg(no);
    const QString sqlBaris = QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, "
                                            "qty, idsatuan, hargajual) VALUES ") +
                             baris.join(',');
    const QString sqlKartu = QStringLiteral("CALL sp_kartu_stok_jual('%1')").arg(no);
    const QString sqlStok = QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") +
                            stok.join(',') +
                            QStringLiteral(" ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)");
    const QString sqlLapisan =
        QStringLiteral(
            "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, qtypakai, habis, tglhabis) VALUES ") +
        lapisan.join(',') +
        QStringLiteral(
            " ON DUPLICATE KEY UPDATE qtypakai = qtypakai + VALUES(qtypakai), habis = VALUES(habis), "
            "tglhabis = VALUES(tglhabis)");
    const QString sqlPotongan =
        QStringLiteral("INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, "
                       "tanggal, notrans, jenistransaksi, qtypakai, idgudang) VALUES ") +
        potongan.join(',');
    const QString sqlBiaya =
        QStringLiteral("UPDATE jualdetail SET hargapokok = CASE nourut %1 END WHERE nonota = '%2'")
            .arg(biaya.join(' '), no);
    const QString sqlPoin =
        QStringLiteral("UPDATE pelanggan SET totalpoin = totalpoin + 60 WHERE idpelanggan = 2");
    Jalankan(state, [&](db::Connection& c) {
        for (const QString* s : {&sqlKunci, &sqlNomor, &sqlKepala, &sqlBaris, &sqlKartu, &sqlStok,
                                 &sqlLapisan, &sqlPotongan, &sqlBiaya, &sqlPoin})
            c.execute(*s);
    });
}

QString Barcode(int i) {
    return QStringLiteral("899%1").arg(i, 7, 10, QLatin1Char('0'));
}

void BarcodeOurs(benchmark::State& state) {
    auto& c = conn();
    static double katalogMs = -1, katalogMB = 0;
    if (katalogMs < 0) {
        bench::ResetPeak();
        const double mb = bench::PeakMB();
        QElapsedTimer t;
        t.start();
        ScanBarangPOS(c, Barcode(1), 1, 1);
        katalogMs = double(t.nsecsElapsed()) / 1e6;
        katalogMB = bench::PeakMB() - mb;
    }
    state.counters["katalog_ms"] = katalogMs;
    state.counters["katalog_MB"] = katalogMB;
    int i = 0;
    for (auto _ : state) {
        i = i % kBarang + 7919;
        benchmark::DoNotOptimize(ScanBarangPOS(c, Barcode(i % kBarang + 1), 1, 1));
    }
}

void BarcodeBare(benchmark::State& state) {
    auto& c = conn();
    int i = 0;
    for (auto _ : state) {
        i = i % kBarang + 7919;
        db::Query q(&c, true);
        q.setSql(QStringLiteral("SELECT kodebarang, kode, nama, idsatuan FROM barang WHERE Barcode = :b"));
        q.setParam(QStringLiteral("b"), Barcode(i % kBarang + 1));
        q.open();
        benchmark::DoNotOptimize(q.rowCount());
    }
}

const QString kTeks = QStringLiteral("Barang 1999");

void SaranOurs(benchmark::State& state) {
    auto& c = conn();
    {
        db::Query q(&c, true); // the station's copy of the items, read once
        BukaSaranBarangPOS(q, kTeks, 1, 1, false);
    }
    for (auto _ : state) {
        db::Query q(&c, true);
        BukaSaranBarangPOS(q, kTeks, 1, 1, false);
        benchmark::DoNotOptimize(q.rowCount());
    }
}

void SaranBare(benchmark::State& state) {
    auto& c = conn();
    for (auto _ : state) {
        db::Query q(&c, true);
        q.setSql(QStringLiteral("SELECT kodebarang, kode, Barcode, nama FROM barang WHERE kode LIKE '%Barang "
                                "1999%' OR Barcode LIKE '%Barang 1999%' OR nama LIKE '%Barang 1999%' "
                                "ORDER BY nama LIMIT 200"));
        q.open();
        benchmark::DoNotOptimize(q.rowCount());
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::CountStatements();
    const auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    const auto us = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); };
    bench::RegisterPair("Jual30", JualOurs, JualBare, ms);
    bench::RegisterPair("Barcode", BarcodeOurs, BarcodeBare, us);
    bench::RegisterPair("Saran", SaranOurs, SaranBare, ms);
    return bench::RunBenchmarks(argc, argv);
}
