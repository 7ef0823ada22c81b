/*
 * Runs the SQL text that the list, label and price list builders return and compares the rows with
 * those of four stored items. A builder may also put values into a parameter map, and Lihat binds
 * that map before it opens the query, so text and map must come from the same call, as in Daftar.
 * The stocks chosen in SetUp give totals of 7, 6, 0 and 0, from which the filter tests derive
 * their figures. Rows are compared in the order the SQL gives them.
 */
#include "BarangFixture.h"
#include "masterdata/DaftarBarangData.h"

using namespace barangtest;

namespace {

class DaftarBarangTest : public BarangTest {
protected:
    void SetUp() override {
        BarangTest::SetUp();
        // P: own, stock 3 and 4; Q: consignment, stock 6 in one warehouse;
        // R: own, closed, no stock; J: a service.
        kodeP =
            Simpan(QStringLiteral("P"), QStringLiteral("Pensil"), false, false, {{G1, D("3")}, {G2, D("4")}});
        kodeQ = Simpan(QStringLiteral("Q"), QStringLiteral("Queen"), true, false, {{G1, D("6")}});
        kodeR = Simpan(QStringLiteral("R"), QStringLiteral("Rautan"), false, true, {});
        // J gets no price and no warehouse, so the lists must show it with 0 for both instead of
        // dropping it.
        TBarang j = BarangBaru(QStringLiteral("J"), QStringLiteral("Jasa Antar"));
        j.Grup = QStringLiteral("Jasa");
        j.IdKategori = KAT_JASA;
        kodeJ = SimpanBarang(conn(), j, Penyimpan());
    }

    // Saves an item with cost 10 and a level 1 price of 20 a piece. Each opening stock also links
    // the item to its warehouse; an empty list leaves the item without a warehouse.
    QString Simpan(const QString& kode, const QString& nama, bool konsinyasi, bool tutup,
                   std::vector<TStokAwalGudang> stok) {
        TBarang b = BarangBaru(kode, nama);
        b.Konsinyasi = konsinyasi;
        b.Tutup = tutup;
        b.HargaPokok = D("10");
        for (const TStokAwalGudang& s : stok)
            b.Gudang.push_back({s.IdGudang, {}, {}});
        b.StokAwal = stok;
        b.Harga = {{1, D("20"), PCS, {}}};
        return SimpanBarang(conn(), b, Penyimpan());
    }

    // Returns the rows unsorted, so the order is part of what the tests compare. NULL becomes an
    // empty text, which is why an item without a supplier shows as "P||".
    QStringList Lihat(const QString& sql, const db::Params& p, const char* kolom = "kode, totalstok") {
        db::Query q(&conn(), true);
        q.setSql(sql);
        for (auto it = p.begin(); it != p.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList out;
        const QStringList k = QString::fromLatin1(kolom).split(QStringLiteral(", "));
        for (q.first(); !q.eof(); q.next()) {
            QStringList f;
            for (const QString& n : k) {
                const QVariant v = q.value(n);
                // Decimal is a type of its own, which QVariant turns into text only if a converter
                // is registered, so it goes through its own toString.
                f << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString()
                                                                     : v.toString());
            }
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    QStringList Daftar(const TFilterDaftarBarang& f) {
        db::Params p;
        const QString sql = SqlDaftarBarang(f, p);
        return Lihat(sql, p);
    }

    QString kodeP, kodeQ, kodeR, kodeJ;
};

} // namespace

TEST_F(DaftarBarangTest, DefaultsListEveryItemOnceWithItsTotalStock) {
    // P is listed once with 3 + 4 = 7. J comes last although its code and name would sort first.
    EXPECT_EQ(Daftar({}), (QStringList{"P|7", "Q|6", "R|0", "J|0"}));
    db::Params p;
    const QString sql = SqlDaftarBarang({}, p);
    EXPECT_EQ(Lihat(sql, p, "kode, hargajual"), (QStringList{"P|20", "Q|20", "R|20", "J|0"}));
}

TEST_F(DaftarBarangTest, StockAboveCountsOnlyWarehouseStocksAboveIt) {
    TFilterDaftarBarang f;
    // The text is read with a decimal comma, so "3,5" is the limit 3.5.
    f.StokLebihDari = BacaBatasStok(QStringLiteral("3,5"));
    ASSERT_TRUE(f.StokLebihDari);
    // P: 3 does not count, 4 does: 4 > 3.5; Q: 6.
    EXPECT_EQ(Daftar(f), (QStringList{"P|4", "Q|6"}));
    // The limit is held against each warehouse alone: P has 7 in total, but neither 3 nor 4 is
    // above 5, so P disappears.
    f.StokLebihDari = BacaBatasStok(QStringLiteral("5"));
    EXPECT_EQ(Daftar(f), QStringList{"Q|6"});
    // The whole text must be a number; a leading 5 is not enough, and an empty text gives no
    // limit.
    EXPECT_FALSE(BacaBatasStok(QStringLiteral("5 OR 1=1")));
    EXPECT_FALSE(BacaBatasStok(QString()));
}

TEST_F(DaftarBarangTest, OwnershipWarehouseCategoryAndBrandOptions) {
    // Ownership narrows the list only when exactly one flag is set; both on and both off give the
    // full list. The service J counts as own.
    struct Kasus {
        bool sendiri, konsinyasi;
        QStringList hasil;
    };
    for (const Kasus& k :
         {Kasus{true, true, {"P|7", "Q|6", "R|0", "J|0"}}, Kasus{true, false, {"P|7", "R|0", "J|0"}},
          Kasus{false, true, {"Q|6"}}, Kasus{false, false, {"P|7", "Q|6", "R|0", "J|0"}}}) {
        TFilterDaftarBarang f;
        f.MilikSendiri = k.sendiri;
        f.Konsinyasi = k.konsinyasi;
        EXPECT_EQ(Daftar(f), k.hasil) << k.sendiri << k.konsinyasi;
    }
    TFilterDaftarBarang g;
    g.Gudang = {false, G2};
    // The choice changes the sum and not the rows: P keeps 4 of its 7, and Q, stocked only in the
    // other warehouse, stays with 0.
    EXPECT_EQ(Daftar(g), (QStringList{"P|4", "Q|0", "R|0", "J|0"}));
    g.Gudang = {false, std::nullopt}; // counts no stock
    EXPECT_EQ(Daftar(g), (QStringList{"P|0", "Q|0", "R|0", "J|0"}));
    TFilterDaftarBarang k;
    k.Kategori = {false, KAT_JASA};
    EXPECT_EQ(Daftar(k), QStringList{"J|0"});
    k.Kategori = {false, std::nullopt}; // matches no item
    EXPECT_TRUE(Daftar(k).isEmpty());

    db::Params p;
    const QString detail = SqlGudangBarang(kodeP, {false, G2}, p);
    EXPECT_EQ(Lihat(detail, p, "asalgudang, stok"), QStringList{"Gudang Stok|4"});
}

TEST_F(DaftarBarangTest, PrintedListLeavesOutClosedItemsOncePerWarehouse) {
    db::Params p;
    TFilterDaftarBarang f;
    f.Gudang = {false, G2}; // ignored by the printed list
    const QString sql = SqlLaporanDaftarBarang(f, p);
    // Rows go by warehouse name and then by code. J has no warehouse and comes first with an empty
    // name, P appears once for each of its two warehouses, and the closed R is missing.
    EXPECT_EQ(Lihat(sql, p, "kode, asalgudang, totalstok"),
              (QStringList{"J||0", "P|Etalase|3", "Q|Etalase|6", "P|Gudang Stok|4"}));
    EXPECT_EQ(Lihat(SqlLaporanDaftarBarang(NJumlahStok::jsNol), {}, "kode"), (QStringList{"J"}));
    EXPECT_EQ(Lihat(SqlDaftarBarang(NJumlahStok::jsPositif), {}, "kode"), (QStringList{"P", "Q"}));
    // The closed R is in this list but not in the printed one above, which gives J alone for the
    // same stock choice.
    EXPECT_EQ(Lihat(SqlDaftarBarang(NJumlahStok::jsNol), {}, "kode"), (QStringList{"R", "J"}));
}

TEST_F(DaftarBarangTest, LabelsAndPriceList) {
    conn().execute(QStringLiteral("UPDATE barang SET Barcode = CONCAT('899', kode)"));
    conn().execute(QStringLiteral("INSERT INTO beli (nofaktur, idsupplier, idgudang) VALUES ('F1', 1, 1)"));
    conn().execute(
        QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang) VALUES ('F1', 1, '%1')")
            .arg(kodeQ));
    conn().execute(
        QStringLiteral(
            "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('%1', 3, 240, 2)")
            .arg(kodeQ));

    // Asks for three labels and gets three equal rows. Q's price is the 240 of level 3, not the 20
    // of level 1; P below has level 1 only and shows 20.
    IsiKolomBarcode(conn(), kodeQ, 3);
    EXPECT_EQ(Baris(conn(), QStringLiteral("SELECT barcode, kode, nama, supplier, harga FROM kolombarcode")),
              QStringList(3, QStringLiteral("899Q|Q|Queen|Pemasok Jaya|240.0000")));
    // One row is left after this call, so the three of Q must have been cleared before filling.
    IsiKolomBarcode(conn(), kodeP, 1);
    EXPECT_EQ(Baris(conn(), QStringLiteral("SELECT supplier, harga FROM kolombarcode")),
              QStringList{QStringLiteral("|20.0000")});

    db::Params p;
    // Both ends of the name range are open. J has a barcode by now too, yet the labels hold just
    // P, Q and R.
    QString sql = SqlLabelBarcode(std::nullopt, std::nullopt, p);
    EXPECT_EQ(Lihat(sql, p, "kode, suplier, supplier"),
              (QStringList{"P||", "Q|Pemasok Jaya|Pemasok Jaya", "R||"}));
    p.clear();
    // Pensil sorts before "Pf" and Rautan after "Ra", so Queen alone is in range. The upper end is
    // a plain comparison and does not take in longer names that begin with it.
    sql = SqlLabelBarcode(QStringLiteral("Pf"), QStringLiteral("Ra"), p); // by name, not by code
    EXPECT_EQ(Lihat(sql, p, "kode"), QStringList{"Q"});

    p.clear();
    sql = SqlDaftarHarga(3, std::nullopt, p);
    EXPECT_EQ(Lihat(sql, p, "kode, hargajual, kategori"), QStringList{"Q|240|Makanan"});
    p.clear();
    // The items were saved just now, so a start date of tomorrow leaves none and yesterday leaves
    // the three with a level 1 price. A day's distance keeps today itself out of the comparison.
    sql = SqlDaftarHarga(1, QDate::currentDate().addDays(1), p);
    EXPECT_TRUE(Lihat(sql, p, "kode").isEmpty());
    p.clear();
    sql = SqlDaftarHarga(1, QDate::currentDate().addDays(-1), p);
    EXPECT_EQ(Lihat(sql, p, "kode").size(), 3); // the service has no level 1
    // Only levels in use are offered: 1 from SetUp and 3 from the insert above, but not 2.
    EXPECT_EQ(Lihat(SqlKelompokHarga(), {}, "idharga, ket"),
              (QStringList{"1|Harga ke - 1", "3|Harga ke - 3"}));
}
