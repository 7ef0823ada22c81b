/*
 * Gives the item tests a known starting database and plain-text reads of it. The suite opens one
 * connection and keeps it, and before each test the tables are emptied and refilled with the same
 * few master rows. Tests then build an item with BarangBaru, save it as the user and date from
 * Penyimpan, and compare what Baris and Nilai read back.
 */
#include "BarangFixture.h"
#include "support/StoreSchema.h"
#include "support/TestDatabase.h"

namespace barangtest {

std::unique_ptr<db::Connection> Sambung() {
    return testsupport::connectStoreDb();
}

void KosongkanData(db::Connection& c) {
    // A run that stops between creating this trigger and dropping it would leave it in the
    // database, where it would make later inserts into stoktaking_detail fail.
    c.execute(QStringLiteral("DROP TRIGGER IF EXISTS gagal_stoktaking_detail"));
    testsupport::emptyTables(c, {"kartu_stok",
                                 "stokakhir",
                                 "barang_hpp",
                                 "barang_hpp_pakai",
                                 "barang_hpp_minus",
                                 "barang_stok",
                                 "barang_harga",
                                 "barang_harga_pelanggan",
                                 "barang_satuan",
                                 "stoktaking_detail",
                                 "stoktaking",
                                 "jualdetail",
                                 "jual",
                                 "belidetail",
                                 "beli",
                                 "rewardpoin",
                                 "barang",
                                 "satuan",
                                 "kategori",
                                 "merk",
                                 "tipe",
                                 "supplier"});
    // Item keys are numbered from this counter, so resetting it lets tests expect B0000001 for the
    // first item saved.
    c.execute(QStringLiteral("UPDATE tempnomor SET noakhir = 0 WHERE tabel = 'Barang'"));
    // gudang and pelanggan are not in the emptied list, so these rows may remain from an earlier
    // test; IGNORE skips them instead of failing on a duplicate key.
    c.execute(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), "
                             "(2, 'Gudang Stok'), (3, 'Cabang')"));
    c.execute(QStringLiteral(
        "INSERT IGNORE INTO pelanggan (idpelanggan, nama, idharga) VALUES (2, 'Toko Budi', 2)"));
    // Plain INSERT works here because these tables were just emptied. The ids must match the
    // constants PCS, BOX, LUSIN, KAT_BARANG and KAT_JASA in the header.
    c.execute(QStringLiteral(
        "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box'), "
        "(3, 'LSN', 'Lusin')"));
    c.execute(QStringLiteral("INSERT INTO kategori (idkategori, tipe, KodeKategori, kategori) VALUES "
                             "(1, 'Barang', 'MKN', 'Makanan'), (2, 'Jasa', 'SRV', 'Servis')"));
    c.execute(QStringLiteral("INSERT INTO merk (idmerk, merk) VALUES (1, 'Merk Satu')"));
    c.execute(QStringLiteral("INSERT INTO tipe (idtipe, tipe) VALUES (1, 'Tipe Satu')"));
    c.execute(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok Jaya')"));
}

TBarang BarangBaru(const QString& kode, const QString& nama) {
    TBarang b;
    b.Kode = kode;
    b.Nama = nama;
    b.Grup = QStringLiteral("Barang");
    b.IdKategori = KAT_BARANG;
    b.IdSatuan = PCS;
    return b;
}

TPenyimpanBarang Penyimpan() {
    // The date is fixed because a test compares it with the stored document date.
    return TPenyimpanBarang{1, 1, QDate(2026, 12, 17)};
}

QStringList Baris(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList f;
        for (int k = 0; k < q.fieldCount(); ++k)
            f << (q.value(r, k).isNull() ? QStringLiteral("<null>") : QString::fromUtf8(q.rawValue(r, k)));
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

// The row is cut at its first "|", so a first column that itself holds "|" comes back shortened:
// "a|b" gives "a".
QString Nilai(db::Connection& c, const QString& sql) {
    const QStringList r = Baris(c, sql);
    return r.isEmpty() ? QString() : r.first().section(QLatin1Char('|'), 0, 0);
}

void BarangTest::SetUpTestSuite() {
    if (!s_conn)
        s_conn = Sambung();
}

void BarangTest::SetUp() {
    KosongkanData(conn());
}

} // namespace barangtest
