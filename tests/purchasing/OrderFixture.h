/*
 * Prepares order tests by filling the master tables with a small known set and by building order
 * lines and headers in memory. The seeding takes any connection, so a test or a window fixture can
 * call it on its own before it writes an order. The query helpers and the refusal helper come from
 * the purchase fixture, while the ids used here belong to this seed.
 */
#pragma once
// A store database with two items (one with a 12-piece box), a customer and a
// supplier with and without credit limits, for the order writer and its windows:
// every test starts from empty orders, sales, purchases and their allocations.
#include "purchasing/BeliFixture.h"
#include "trade/OrderUnit.h"

namespace ordertest {

using belitest::Baris;
using belitest::Nilai;
using belitest::Tolakan;

// The ids match the rows IsiData inserts.
constexpr int PCS = 1, DUS = 2;
// The second customer has a credit limit of 1,000,000, a 5 percent discount and price level 2; the
// first has zero for limit and discount.
constexpr int PELANGGAN = 1, PELANGGAN_BATAS = 2;
constexpr int SUPPLIER = 1, SUPPLIER_BATAS = 2;

// Writes the seed rows of every test; the tables named are emptied first.
inline void IsiData(db::Connection& c) {
    testsupport::emptyTables(c, {"orderpelanggan",
                                 "orderpelanggandetail",
                                 "ordersupplier",
                                 "ordersupplierdetail",
                                 "jual",
                                 "jualdetail",
                                 "penerimaan_penyelesaian",
                                 "beli",
                                 "belidetail",
                                 "pembayaran_penyelesaian",
                                 "kartu_stok",
                                 "stokakhir",
                                 "barang_hpp",
                                 "barang_stok",
                                 "barang_harga",
                                 "barang_satuan",
                                 "barang",
                                 "satuan",
                                 "pelanggan",
                                 "supplier",
                                 "karyawan"});
    // The rows refer to tables this function does not fill, such as the warehouses, so key checks
    // are off while it inserts. The setting belongs to this session and is switched back on at the
    // end, so the test's own writes are checked again.
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));
    c.execute(QStringLiteral(
        "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'DUS', 'dus')"));
    c.execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, "
                             "hargapokok, bonus, tutup) VALUES "
                             "('A', 'A', '899001', 'Barang A', 'Barang', 1, 1500, 0, 0), "
                             "('B', 'B', '899002', 'Barang B', 'Barang', 1, 700, 0, 0)"));
    c.execute(QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                             "idsatuan_asli) VALUES ('A', 1, 2, 12, 1)"));
    // A box of A costs 54000, less than 12 x 5000 = 60000, so a price taken from the box row
    // differs from one converted from pieces. B has two prices for the same unit.
    c.execute(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('A', 1, 5000, 1), ('A', 2, 54000, 2), ('B', 1, 10000, 1), ('B', 2, 9500, 1)"));
    c.execute(QStringLiteral("INSERT INTO barang_stok (kodebarang, idgudang) VALUES ('A', 1), ('B', 1)"));
    // A has 7 pieces in warehouse 1 and 3 in warehouse 2, 10 in total; B has no stock row at all.
    c.execute(
        QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('A', 1, 7), ('A', 2, 3)"));
    c.execute(QStringLiteral(
        "INSERT INTO pelanggan (idpelanggan, noktp, nama, alamat, idharga, maxpiutang, diskon_persen) VALUES "
        "(1, 'K1', 'Pelanggan Umum', 'Jl. Satu', 1, 0, 0), (2, 'K2', 'Toko Batas', 'Jl. Dua', 2, 1000000, "
        "5)"));
    c.execute(QStringLiteral("INSERT INTO supplier (idsupplier, nama, alamat, maxhutang) VALUES "
                             "(1, 'Pemasok', 'Jl. Tiga', 0), (2, 'Pemasok Terbatas', 'Jl. Empat', 1000000)"));
    c.execute(
        QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'N1', 'Karyawan Satu')"));
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1"));
}

inline TBarisOrder Garis(const char* kode, const char* qty, const char* harga, int satuan = PCS) {
    TBarisOrder b;
    b.KodeBarang = QString::fromLatin1(kode);
    b.NamaBarang = QStringLiteral("Barang ") + b.KodeBarang;
    b.Qty = D(qty);
    b.Harga = D(harga);
    b.IdSatuan = satuan;
    return b;
}

// The party id is a customer or a supplier depending on the kind of order the test writes. The
// expected ready date lies three days after the order date.
inline TOrder Order(qint32 pihak, std::vector<TBarisOrder> baris) {
    TOrder o;
    o.Tanggal = QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15));
    o.PerkiraanTglSiap = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
    o.IdKaryawan = 1;
    o.IdPihak = pihak;
    o.IdUser = 1;
    o.Baris = std::move(baris);
    return o;
}

} // namespace ordertest
