// The final stock report read from the station's copy of its item side gives the
// rows of the statement it stands for, fields and order included, under every
// choice of the window; and a change made at another station shows at the next
// opening.
#include "StokFixture.h"
#include "inventory/LaporanStokAkhir.h"
#include "platform/DbQuery.h"
#include "support/RowsText.h"
#include "support/StoreSchema.h"

namespace laporanstokakhir_test {

using namespace stoktest;

namespace {

// The report's statement as the window ran it before the copy: every reading must
// give its rows.
QString Pernyataan(const TOpsiStokAkhir& o) {
    // The left joins keep an item without stock as one row with a NULL warehouse and a total of 0,
    // while an item stocked in three warehouses gives three rows. The price is brought to the
    // item's own unit: E costs 1000 per unit 2, which holds 12, so it shows 1000 / 12. Where the
    // conversion is zero or has no row, the price stays undivided, as with F (70) and g (5).
    QString sql =
        QStringLiteral(
            "SELECT b.kodebarang, b.kode, b.Barcode, b.nama, b.grup, b.idkategori, b.idtipe, b.idmerk, "
            "b.idsatuan, b.hargapokok, b.berpajak, b.multisatuan, b.konsinyasi, b.tutup, b.iduser, "
            "b.tgledit, b.bonus, m.merk, t.tipe, s.satuan, k.kategori, hj.idharga, "
            "IFNULL(IF(hj.idsatuan IS NULL OR hj.idsatuan = b.idsatuan OR IFNULL(bs.jumlahasli, 0) = 0, "
            "hj.hargajual, hj.hargajual / bs.jumlahasli), 0) hargajual, "
            "IFNULL(sa.stok, 0) totalstok, sa.idgudang, g.asalgudang "
            "FROM barang b "
            "LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang%1"
            "LEFT JOIN gudang g ON g.idgudang = sa.idgudang "
            "LEFT JOIN merk m ON m.idmerk = b.idmerk "
            "LEFT JOIN tipe t ON t.idtipe = b.idtipe "
            "LEFT JOIN satuan s ON s.idsatuan = b.idsatuan "
            "LEFT JOIN kategori k ON k.idkategori = b.idkategori "
            "LEFT JOIN barang_harga hj ON hj.kodebarang = b.kodebarang AND hj.idharga = 1 "
            "LEFT JOIN barang_satuan bs ON bs.kodebarang = b.kodebarang AND bs.idsatuan_konv = hj.idsatuan "
            "WHERE TRUE%2%3")
            .arg(SyaratPilihan(o.Gudang.Semua, QStringLiteral("sa.idgudang"), KunciTeks(o.Gudang)),
                 SyaratPilihan(o.Kategori.Semua, QStringLiteral("b.idkategori"), KunciTeks(o.Kategori)),
                 SyaratPilihan(o.Merk.Semua, QStringLiteral("b.idmerk"), KunciTeks(o.Merk)));
    // HAVING can use the alias totalstok, in which a NULL stock already counts as 0. The
    // comparison is strict: a minimum of 0 drops H, whose stock is NULL, and a minimum of -5 keeps
    // it.
    if (!o.TampilkanNol)
        sql += QStringLiteral(" HAVING totalstok>%1").arg(o.MinStok);
    // The item key and the warehouse come last so that rows with equal names still have one fixed
    // order; without them the row comparison in Sama could fail by chance. The odd spaces belong
    // to the text, which Sama compares too.
    sql += QStringLiteral(" ORDER BY kategori, merk, tipe , nama ASC, b.kodebarang, sa.idgudang ");
    return sql;
}

class LaporanStokAkhir : public StokTest {
protected:
    void SetUp() override {
        // The base fixture has to come first, because the statements below add prices, conversions
        // and stock to its items A, B and C.
        StokTest::SetUp();
        testsupport::emptyTables(conn(), {"merk", "tipe", "kategori"});
        // The rows aim at places where a join made from the copy could part from the server's:
        // keys that differ in case or trailing space ('b' for B, 'G ' for g), NULL names and ids,
        // and ids that point to no row, such as unit 99 and warehouse 9. ZZ has stock but no item,
        // so it cannot appear in a report that starts from barang.
        for (const char* sql :
             {"INSERT INTO kategori (idkategori, kategori) VALUES (1, 'Oli'), (2, 'oli'), (3, 'Aki'), "
              "(4, 'Kosong')",
              "INSERT INTO merk (idmerk, merk) VALUES (1, 'Shell'), (2, 'shell'), (3, NULL)",
              "INSERT INTO tipe (idtipe, tipe) VALUES (1, 'Cair'), (2, 'Padat')",
              "REPLACE INTO gudang (idgudang, asalgudang) VALUES (4, NULL)",
              // Ties on every name (the key decides), items without brand, type,
              // category, unit or name, a closed item and a service.
              "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idkategori, idtipe, idmerk, "
              "idsatuan, hargapokok, berpajak, multisatuan, konsinyasi, tutup, iduser, bonus) VALUES "
              "('E', 'E', '899', 'Sama', 'Barang', 1, 1, 1, 1, 1500, 1, 1, 0, 0, 3, 0), "
              "('F', 'F', NULL, 'Sama', 'Barang', 2, 1, 2, 2, NULL, 0, 0, 1, 0, NULL, 1), "
              "('g', 'G', '', 'sama', 'Barang', 1, 1, 1, 1, 7, 0, 0, 0, 1, 1, 0), "
              "('H', 'H', NULL, NULL, 'Jasa', NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, "
              "NULL), "
              "('I', 'I', NULL, 'Aki Kering', 'Barang', 3, 2, 3, 3, 250000, 0, 0, 0, 0, 1, 0), "
              "('J', 'J', NULL, 'Tanpa Merk', 'Barang', 3, NULL, NULL, 99, 10, 0, 0, 0, 0, 1, 0)",
              // A price in the box (12 a box; B's box has a zero conversion), one in a unit without a
              // conversion row, one in the base unit, one only at another level.
              "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
              "VALUES ('E', 1, 2, 12, 1), ('F', 1, 3, 0, 2)",
              "UPDATE barang_satuan SET jumlahasli = 0 WHERE kodebarang = 'B'",
              "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
              "('A', 1, 1200, 2), ('B', 1, 600, 2), ('E', 1, 1000, 2), ('F', 1, 70, 3), ('g', 1, 5, 3), "
              "('I', 1, 300000, 3), ('C', 2, 40, 1), ('H', 1, 25000, NULL), ('J', 1, NULL, 1)",
              // Two warehouses and more; a warehouse without a name, one without a row of
              // its own; a key in other case and with a trailing space; a stock without a
              // value; a row of no item; items without stock.
              "INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('A', 1, 8), ('A', 2, 3), "
              "('b', 1, 0), ('C', 2, -2), ('E', 2, 2.5), ('E', 1, 1), ('E', 4, 6), ('F', 9, 4), "
              "('G ', 1, 12), ('H', 1, NULL), ('I', 3, 5.0001), ('ZZ', 1, 100)"}) {
            conn().execute(QString::fromLatin1(sql));
        }
    }

    void TearDown() override {
        testsupport::emptyTables(conn(), {"merk", "tipe", "kategori"});
        // Warehouse 4 is taken out by its key, since gudang is not among the tables emptied above
        // and its other rows must stay.
        conn().execute(QStringLiteral("DELETE FROM gudang WHERE idgudang = 4"));
    }

    // Our reading and the statement's, whole and in order.
    static void Sama(const TOpsiStokAkhir& o) {
        db::Query kami(&conn(), true);
        BukaStokAkhir(kami, o);
        db::Query mereka(&conn(), true);
        mereka.setSql(Pernyataan(o));
        mereka.open();
        // The query filled from the copy must also carry the statement's exact text, so a change
        // of spacing in either builder fails here even when the rows agree.
        EXPECT_EQ(kami.sql(), mereka.sql());
        EXPECT_EQ(testsupport::FieldsText(kami), testsupport::FieldsText(mereka));
        EXPECT_EQ(testsupport::RowsText(kami), testsupport::RowsText(mereka));
        EXPECT_EQ(testsupport::ValuesText(kami), testsupport::ValuesText(mereka));
        EXPECT_EQ(kami.rowCount(), mereka.rowCount());
    }

    static QString Baca(db::Connection& c) {
        // A new query each time makes every call an opening of its own, with the default options
        // that Pernyataan also gets in the comparison below.
        db::Query q(&c, true);
        BukaStokAkhir(q, TOpsiStokAkhir{});
        return testsupport::RowsText(q);
    }
};

// The false switches the filter on even when the key is an empty QVariant, so "no warehouse
// chosen" is a different case from all warehouses.
TPilihan Satu(const QVariant& kunci) {
    return TPilihan{false, kunci};
}

TEST_F(LaporanStokAkhir, GivesTheStatementsRowsForEveryChoice) {
    struct Kasus {
        const char* Nama;
        // The cases fill this by position: warehouse, category, brand, TampilkanNol, MinStok. The
        // first three share one type, so a new order of the members would still compile and
        // quietly test other choices.
        TOpsiStokAkhir Opsi;
    };
    const TPilihan semua;
    // The minimum cases sit close to stocks in the fixture: above 5 keeps 5.0001 but drops F's 4,
    // and above 2 keeps E's 2.5. Category 4 has no items, so there the fields are compared over an
    // empty result.
    const std::vector<Kasus> kasus = {
        {"everything", {}},
        {"warehouse 1", {Satu(1), semua, semua}},
        {"warehouse 2 as text", {Satu(QStringLiteral("2")), semua, semua}},
        {"a warehouse without a name", {Satu(4), semua, semua}},
        {"a warehouse without its row", {Satu(9), semua, semua}},
        {"no warehouse chosen", {Satu(QVariant()), semua, semua}},
        {"a warehouse key the server reads", {Satu(QStringLiteral("1x")), semua, semua}},
        {"category 1", {semua, Satu(1), semua}},
        {"category without items", {semua, Satu(4), semua}},
        {"no category chosen", {semua, Satu(QVariant()), semua}},
        {"brand 2", {semua, semua, Satu(2)}},
        {"brand without a name", {semua, semua, Satu(3)}},
        {"warehouse, category and brand", {Satu(1), Satu(1), Satu(1)}},
        {"positive stock", {semua, semua, semua, false, 0}},
        {"above a minimum", {semua, semua, semua, false, 2}},
        {"above a negative minimum", {semua, semua, semua, false, -5}},
        {"above the minimum 5 (5.0001 stays)", {semua, semua, semua, false, 5}},
        {"one warehouse above a minimum", {Satu(2), semua, semua, false, -3}},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        Sama(k.Opsi);
    }
}

TEST_F(LaporanStokAkhir, AChangeAtAnotherStationShowsAtTheNextOpening) {
    const std::unique_ptr<db::Connection> lain = Sambung();
    struct Kasus {
        const char* Nama;
        const char* Sql;
    };
    // The changes run in this order and are not undone, so later ones build on earlier ones: K
    // must exist before it gets stock, and A's new conversion works on its new price, from 1300 /
    // 12 to 1300 / 10. Each must alter something the report shows, or the check for a difference
    // fails; warehouse 4's name, for instance, shows through E's stock there.
    const std::vector<Kasus> kasus = {
        {"an item's name", "UPDATE barang SET nama = 'Barang Z' WHERE kodebarang = 'A'"},
        {"an item's cost", "UPDATE barang SET hargapokok = 999 WHERE kodebarang = 'B'"},
        {"an item's category", "UPDATE barang SET idkategori = 3 WHERE kodebarang = 'C'"},
        {"an item's brand", "UPDATE barang SET idmerk = 2 WHERE kodebarang = 'C'"},
        {"an item's flag", "UPDATE barang SET konsinyasi = 1 WHERE kodebarang = 'D'"},
        {"a brand's name", "UPDATE merk SET merk = 'Pertamina' WHERE idmerk = 1"},
        {"a type's name", "UPDATE tipe SET tipe = 'Gel' WHERE idtipe = 2"},
        {"a category's name", "UPDATE kategori SET kategori = 'Baterai' WHERE idkategori = 3"},
        {"a unit's name", "UPDATE satuan SET satuan = 'Buah' WHERE idsatuan = 1"},
        {"a price", "UPDATE barang_harga SET hargajual = 1300 WHERE kodebarang = 'A' AND idharga = 1"},
        {"a conversion", "UPDATE barang_satuan SET jumlahasli = 10 WHERE kodebarang = 'A'"},
        {"an item added", "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) "
                          "VALUES ('K', 'K', 'Baru', 'Barang', 1)"},
        {"an item deleted", "DELETE FROM barang WHERE kodebarang = 'D'"},
        {"a warehouse's name", "UPDATE gudang SET asalgudang = 'Depan' WHERE idgudang = 4"},
        {"a new stock row", "INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('K', 2, 7)"},
        {"a stock", "UPDATE stokakhir SET stok = 9 WHERE kodebarang = 'A' AND idgudang = 1"},
    };
    // This first reading also leaves the copy in place, which the count of statements below
    // depends on.
    QString sebelum = Baca(conn());
    // Opened again with nothing changed, the items are not read: only their versions
    // with the warehouses, and the running stock.
    QStringList kiriman;
    db::Connection::setStatementObserver([&](const QString& sql) { kiriman << sql; });
    EXPECT_EQ(Baca(conn()), sebelum);
    // The observer is shared by all connections and holds a reference to kiriman, so it is removed
    // as soon as the one opening is recorded.
    db::Connection::setStatementObserver({});
    // The check stops the test here because the next lines index both entries.
    ASSERT_EQ(kiriman.size(), 2) << kiriman.join('\n').toStdString();
    EXPECT_TRUE(kiriman[0].contains("FROM versidata")) << kiriman[0].toStdString();
    EXPECT_TRUE(kiriman[1].contains("FROM stokakhir sa")) << kiriman[1].toStdString();
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        // The change goes through the other connection, so the reading connection has to learn of
        // it from the database itself.
        lain->execute(QString::fromLatin1(k.Sql));
        const QString sesudah = Baca(conn());
        // The two checks need each other: this one proves that the change reached the report, the
        // next that the rows are right. With the second alone, a change the report does not show
        // would pass unnoticed.
        EXPECT_NE(sesudah, sebelum);
        EXPECT_EQ(sesudah, testsupport::RowsText(conn(), Pernyataan(TOpsiStokAkhir{})));
        // The next case is measured against this state, since the change stays in the database.
        sebelum = sesudah;
    }
}

} // namespace

} // namespace laporanstokakhir_test
