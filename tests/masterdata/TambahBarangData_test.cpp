/*
 * Follows an item from its record into the editor's temporary tables, through edits there, and
 * back into a saved record. The tables are created first, then filled from a TBarang, changed by
 * helpers or plain SQL, read back into the TBarang and saved. They live on the shared connection,
 * so each step sees what the previous one left. A last test covers the customer name search on its
 * own.
 */
#include "BarangFixture.h"
#include "masterdata/TambahBarangData.h"

using namespace barangtest;

TEST_F(BarangTest, EditorTablesCarryAnItemToItsSaveAndBack) {
    TBarang b = BarangBaru(QStringLiteral("T-1"));
    b.MultiSatuan = true;
    b.Satuan = {{BOX, D("1"), D("12"), PCS, {}, {}}};
    b.Harga = {{1, D("1500"), PCS, {}}, {2, D("17000"), BOX, {}}};
    b.Gudang = {{G1, {}, {}}};
    b.StokAwal = {{G1, D("5")}};
    b.HargaPelanggan = {{2, D("1400"), PCS, {}, {}}};
    const QString kunci = SimpanBarang(conn(), b, Penyimpan());

    // The warehouse was saved without its name; after loading and filling, the temporary row shows
    // "Etalase".
    TBarang muat = MuatBarang(conn(), kunci);
    BuatTabelTempBarang(conn());
    IsiTabelTempBarang(conn(), muat);
    EXPECT_EQ(Baris(conn(), QStringLiteral("SELECT idgudang, asalgudang, stok FROM barang_stoktemp")),
              QStringList{QStringLiteral("1|Etalase|5.0000")});
    EXPECT_EQ(Baris(conn(), QStringLiteral("SELECT idharga, hargajual, satuan, tanda FROM barang_hargatemp")),
              (QStringList{QStringLiteral("1|1500.0000|Pcs|/"), QStringLiteral("2|17000.0000|Box|/")}));

    // The "Harga" tab adds the other fourteen levels, keeping these two.
    IsiLevelHarga(conn());
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM barang_hargatemp")), QStringLiteral("16"));
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT hargajual FROM barang_hargatemp WHERE idharga = 2")),
              QStringLiteral("17000.0000"));
    // A price without a unit and a unit without a price are not stored.
    conn().execute(QStringLiteral("UPDATE barang_hargatemp SET hargajual = 9 WHERE idharga = 3"));
    conn().execute(QStringLiteral("UPDATE barang_hargatemp SET idsatuan = 1 WHERE idharga = 4"));

    // A new base unit moves every customer price row to it.
    TambahSemuaPelanggan(conn(), PCS, QStringLiteral("Pcs"));
    // Customer 2 already has a row, so only customer 1 is added and the count is 2, not 3.
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM barang_harga_pelanggantemp")),
              QStringLiteral("2"));
    GantiSatuanHargaPelanggan(conn(), LUSIN, QStringLiteral("Lusin"));
    // DISTINCT gives a single row only if both customers were moved to the new unit.
    EXPECT_EQ(
        Baris(conn(), QStringLiteral("SELECT DISTINCT idsatuan, satuan FROM barang_harga_pelanggantemp")),
        QStringList{QStringLiteral("3|Lusin")});
    // Adding customer 2 again leaves the count at 2, and the 1400 price is still there after the
    // save.
    TambahHargaPelanggan(conn(), 2, QStringLiteral("Toko Budi"), LUSIN, QStringLiteral("Lusin"));
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM barang_harga_pelanggantemp")),
              QStringLiteral("2"));

    // Reading back must follow the last edit and precede the save, or the changes stay in the
    // temporary tables. The base unit is set by hand to match the customer rows.
    BacaTabelTempBarang(conn(), muat);
    muat.IdSatuan = LUSIN;
    SimpanBarang(conn(), muat, Penyimpan());
    // Of the 16 levels only 1 and 2 remain: level 3 had a price but no unit, level 4 a unit but no
    // price.
    EXPECT_EQ(Baris(conn(), QStringLiteral("SELECT idharga FROM barang_harga ORDER BY idharga")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // Unlike the half-filled levels, customer 1's row is stored even with a price of 0.
    EXPECT_EQ(
        Baris(conn(), QStringLiteral("SELECT idpelanggan, hargajual, idsatuan FROM barang_harga_pelanggan "
                                     "ORDER BY idpelanggan")),
        (QStringList{QStringLiteral("1|0.0000|3"), QStringLiteral("2|1400.0000|3")}));
    // Saving a second time must not book the opening stock again: it stays 5 rather than becoming
    // 10.
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT SUM(stok) FROM stokakhir")), QStringLiteral("5.0000"));
}

TEST_F(BarangTest, NewItemOpeningStockFollowsItsWarehouses) {
    BuatTabelTempBarang(conn());
    TBarang b = BarangBaru(QStringLiteral("T-2"));
    b.Gudang = {{G1, QStringLiteral("Etalase"), {}}, {G2, QStringLiteral("Gudang Stok"), {}}};
    IsiTabelTempBarang(conn(), b);
    SalinGudangKeStokAwal(conn());
    conn().execute(QStringLiteral("UPDATE stoktakingtemp SET stok = 7 WHERE idgudang = 2"));
    SalinGudangKeStokAwal(conn()); // visiting the tab again keeps what was typed
    BacaTabelTempBarang(conn(), b);
    ASSERT_EQ(b.StokAwal.size(), 2u);
    EXPECT_EQ(b.StokAwal[0].Stok, D("0"));
    EXPECT_EQ(b.StokAwal[1].Stok, D("7"));
    SimpanBarang(conn(), b, Penyimpan());
    // The warehouse left at 0 gets its own numbered line too, beside the one holding 7.
    EXPECT_EQ(
        Baris(conn(), QStringLiteral("SELECT nourut, idgudang, qty FROM stoktaking_detail ORDER BY nourut")),
        (QStringList{QStringLiteral("1|1|0.0000"), QStringLiteral("2|2|7.0000")}));
}

TEST_F(BarangTest, CustomerSearchTakesTheTextLiterally) {
    conn().execute(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (3, 'k3', '100% "
                                  "Jaya'), (4, 'k4', 'Budi_Santoso')"));
    struct Kasus {
        const char* teks;
        QStringList nama;
    };
    // The lists are compared in order, so "budi" also proves case-insensitive matching sorted by
    // name. As LIKE wildcards, "%" and "_" would match nearly any name; here each finds just the
    // name containing it. Outer spaces are ignored, and the quote in the last case gives an empty
    // list rather than an SQL error.
    for (const Kasus& k :
         {Kasus{"budi", {"Budi_Santoso", "Toko Budi"}}, Kasus{"%", {"100% Jaya"}},
          Kasus{"_", {"Budi_Santoso"}}, Kasus{"  jaya ", {"100% Jaya"}}, Kasus{"x' OR '1", {}}}) {
        QStringList nama;
        for (const TPelangganRingkas& p : CariPelangganNama(conn(), QString::fromUtf8(k.teks)))
            nama << p.Nama;
        EXPECT_EQ(nama, k.nama) << k.teks;
    }
}
