// What a sale costs as the shop's history grows, on a shop's server:
//   ./test.sh style server, then: build/bench/bench_history
//
// Jual30Riwayat: the 30-line counter sale to the walk-in customer (SimpanPenjualanPOS:
// locks, number, header, lines, stock card, running stock, layers, line costs), each
// line over three open cost layers, of items that carry 2,000 earlier stock-card rows
// each (two years of receipts and sales, their used-up layers, slices and settled
// shortfalls) against the same sale of items without any history ("bare"). Each
// iteration is rolled back outside the timing. Aim: at most 1.1.
//
// DuaKasir: two tills, each on a connection of its own, each saving 20 sales of 10
// lines (items of its own) to the walk-in customer at once, every sale committed;
// against the same two tills selling to two customers of their own, who share no
// row ("bare"). A sale that earns and spends no points and is not on credit takes
// no customer lock, so the shared walk-in customer costs nothing (aim: 1.0; both
// sides still take the sale numbers one after the other, as numbering does).
#include "BenchSupport.h"
#include "KepalaPOS.h"
#include "platform/DbTransaction.h"
#include "sales/PenjualanPOSSimpan.h"
#include "support/TestDatabase.h"
#include <benchmark/benchmark.h>
#include <mutex>
#include <thread>

namespace {

constexpr int kBaris = 30;
constexpr int kRiwayat = 2000; // earlier stock-card rows per item
const QDateTime kWaktu(QDate(2026, 12, 17), QTime(10, 30));

// Items: "H01".."H30" with history, "N01".."N30" without, "T101".."T210" for the
// tills; each of the first two kinds holds 6 pieces in three open layers of 2.
QString Kode(const QString& awal, int i) {
    return awal + QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

void Isi(db::Connection& c) {
    const auto jalankan = [&](const QString& sql) { c.execute(sql); };
    jalankan(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')"));
    jalankan(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko')"));
    jalankan(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, noktp, nama) VALUES (1, 'K01', 'K01', "
                            "'Kasir')"));
    jalankan(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin) VALUES "
                            "(11, 'T1', 'Tunai 1', 1, 0), (12, 'T2', 'Tunai 2', 1, 0)"));
    for (const char* awal : {"H", "N"})
        jalankan(
            QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, tutup) "
                           "SELECT CONCAT('%1', LPAD(seq, 2, '0')), CONCAT('%1', LPAD(seq, 2, '0')), "
                           "CONCAT('Barang %1', seq), 'Barang', 1, 10, 0 FROM seq_1_to_%2")
                .arg(QLatin1String(awal))
                .arg(kBaris));
    jalankan(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, tutup) "
                       "SELECT CONCAT('T', seq), CONCAT('T', seq), CONCAT('Barang T', seq), 'Barang', 1, "
                       "10, 0 FROM seq_101_to_210"));
    // Two years of history per item: every fourth row a receipt of 4 (its layer used
    // up, its shortfall settled), the others a sale of 1 (its slice); written in
    // the card's own order, as documents write it.
    jalankan(QStringLiteral(
                 "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
                 "harga_in, stok_out, harga_out, jenistransaksi, harga_saldo, iduser) "
                 "SELECT b.kodebarang, 1, n.seq, CONCAT(IF(n.seq % 4 = 1, 'RB', 'RJ'), n.seq), "
                 "'2024-12-01 08:00:00' + INTERVAL n.seq * 8 HOUR, IF(n.seq % 4 = 1, 4, 0), 10, "
                 "IF(n.seq % 4 = 1, 0, 1), 15, IF(n.seq % 4 = 1, 2, 1), 0, 1 "
                 "FROM barang b JOIN seq_1_to_%1 n WHERE b.kodebarang LIKE 'H%' "
                 "ORDER BY b.kodebarang, n.seq")
                 .arg(kRiwayat));
    jalankan(
        QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, "
                       "habis, tglhabis, idgudang) SELECT kodetransaksi, kodebarang, DATE(tanggal), 4, 4, "
                       "10, 1, DATE(tanggal) + INTERVAL 1 DAY, 1 FROM kartu_stok WHERE jenistransaksi = 2"));
    jalankan(
        QStringLiteral("INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, "
                       "jenistransaksi, qtypakai, idgudang, tglbrgmasuk) SELECT kodetransaksi, kodebarang, "
                       "1, DATE(tanggal), CONCAT('RB', nourut - (nourut - 1) % 4), 1, 1, 1, DATE(tanggal) "
                       "FROM kartu_stok WHERE jenistransaksi = 1"));
    jalankan(QStringLiteral("INSERT INTO barang_hpp_minus (notrans, kodebarang, tanggal, qtypakai, hpp, "
                            "idgudang, disesuaikan, tgldisesuaikan, qtydisesuaikan) SELECT kodetransaksi, "
                            "kodebarang, DATE(tanggal), 1, 10, 1, 1, DATE(tanggal), 1 FROM kartu_stok "
                            "WHERE jenistransaksi = 1 AND nourut % 8 = 2"));
    jalankan(
        QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) "
                       "SELECT CONCAT('L', l.seq), b.kodebarang, CONCAT('2026-12-0', l.seq), 2, 9 + l.seq, "
                       "1 FROM barang b JOIN seq_1_to_3 l WHERE b.kodebarang NOT LIKE 'T%'"));
    jalankan(QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) "
                            "SELECT 'L1', kodebarang, '2026-12-01', 1000, 10, 1 FROM barang "
                            "WHERE kodebarang LIKE 'T%'"));
    jalankan(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, 1, "
                            "IF(kodebarang LIKE 'T%', 1000, 6) FROM barang"));
    jalankan(QStringLiteral("ANALYZE TABLE barang, kartu_stok, barang_hpp, barang_hpp_pakai, "
                            "barang_hpp_minus, stokakhir"));
}

db::Connection& conn() {
    return bench::StoreDatabase(Isi);
}

std::vector<TBarisPOS> Keranjang(const QStringList& kode, const Decimal& qty) {
    std::vector<TBarisPOS> b;
    for (const QString& k : kode) {
        TBarisPOS l;
        l.NoUrut = int(b.size()) + 1;
        l.KodeBarang = k;
        l.NamaBarang = k;
        l.Qty = qty;
        l.IdSatuan = 1;
        l.Satuan = QStringLiteral("Pcs");
        l.HargaJual = Decimal(20000);
        l.Hitung();
        b.push_back(l);
    }
    return b;
}

THasilPembayaranKasir Tunai(const std::vector<TBarisPOS>& b) {
    THasilPembayaranKasir bayar;
    bayar.bayar = SubTotalPOS(b);
    bayar.ok = 1;
    return bayar;
}

void Jual30(benchmark::State& state, const QString& awal) {
    QStringList kode;
    for (int i = 1; i <= kBaris; ++i)
        kode << Kode(awal, i);
    const std::vector<TBarisPOS> b = Keranjang(kode, Decimal(5)); // 2 + 2 + 1 from the three layers
    const TKepalaPOS k = bench::KepalaPOS(kWaktu, 1);
    const THasilPembayaranKasir bayar = Tunai(b);
    bench::RunRolledBack(state, conn(), kBaris, [&](db::Connection& c) {
        benchmark::DoNotOptimize(SimpanPenjualanPOS(c, k, b, bayar, {}));
    });
}

// Two tills at once, each saving its sales and committing each; Pelanggan gives
// each till's customer.
void DuaKasir(benchmark::State& state, int pelanggan1, int pelanggan2) {
    conn();
    constexpr int kJual = 20;
    for (auto _ : state) {
        std::mutex mu;
        std::string galat;
        std::vector<std::thread> kasir;
        for (int t = 0; t < 2; ++t)
            kasir.emplace_back([&, t] {
                try {
                    auto s = testsupport::connectTestDb();
                    QStringList kode;
                    for (int i = 1; i <= 10; ++i)
                        kode << QStringLiteral("T%1").arg(100 * (t + 1) + i);
                    const std::vector<TBarisPOS> b = Keranjang(kode, Decimal(1));
                    const TKepalaPOS k = bench::KepalaPOS(kWaktu, t == 0 ? pelanggan1 : pelanggan2);
                    for (int n = 0; n < kJual; ++n) {
                        db::Transaction tr(*s);
                        SimpanPenjualanPOS(*s, k, b, Tunai(b), {});
                        tr.commit();
                    }
                } catch (const std::exception& e) {
                    std::lock_guard<std::mutex> g(mu);
                    galat = e.what();
                }
            });
        for (std::thread& t : kasir)
            t.join();
        if (!galat.empty())
            state.SkipWithError(galat.c_str());
    }
    state.counters["sales_per_second"] =
        benchmark::Counter(double(2 * kJual) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

int main(int argc, char** argv) {
    bench::CountStatements();
    const auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    bench::RegisterPair(
        "Jual30Riwayat", [](benchmark::State& s) { Jual30(s, QStringLiteral("H")); },
        [](benchmark::State& s) { Jual30(s, QStringLiteral("N")); }, ms);
    bench::RegisterPair(
        "DuaKasir", [](benchmark::State& s) { DuaKasir(s, 1, 1); },
        [](benchmark::State& s) { DuaKasir(s, 11, 12); },
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); });
    return bench::RunBenchmarks(argc, argv);
}
