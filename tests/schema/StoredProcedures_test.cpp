// Each procedure of a new store database with a small fixture: item B1 in "Pcs"
// with a "Box" of 12, two warehouses. Every test works in a transaction that is
// rolled back, so the tests share one database.
#include "StoreDbFixture.h"

namespace storedprocedures_test {

using namespace storedb;

namespace {

// All statements of a test go through the one static connection, so its inserts and CALLs sit in
// the transaction SetUp opens. A statement that commits implicitly, as DDL does in MySQL, would
// end that transaction and leave rows for the next test.
class StoredProceduresTest : public ::testing::Test {
protected:
    // release() takes the connection out of its smart pointer, so the suite owns it and
    // TearDownTestSuite has to delete it.
    static void SetUpTestSuite() { conn = Create(QStringLiteral("sp")).release(); }
    static void TearDownTestSuite() {
        // Closed before Drop, so no session of this suite still holds locks on the tables of the
        // database being dropped.
        delete conn;
        conn = nullptr;
        Drop(QStringLiteral("sp"));
    }
    void SetUp() override {
        conn->startTransaction();
        // The conversion row reads 1 of unit 2 = 12 of unit 1, which is why a quantity of one box
        // turns into 12 on the card. The cost of 7 is a starting value that tests see either used
        // or overwritten.
        Run("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box');"
            "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
            "  VALUES ('B1', 'K1', 'Satu', 'Barang', 1, 7);"
            "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
            "  VALUES ('B1', 1, 2, 12, 1);"
            "INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok');");
    }
    // Runs after a failed expectation too. It undoes rows but not session variables such as @k1.
    void TearDown() override { conn->rollback(); }

    static void Run(const char* script) {
        // Statements separated by ";" run in the order written, so a script can insert its
        // document and CALL the procedure that reads it in one go.
        RunScript(*conn, QString::fromUtf8(script), QStringLiteral(";"), {});
    }
    static QStringList Card(const char* doc) {
        // Sorting by jenistransaksi first keeps the phases of one document in a fixed order,
        // whatever their warehouses: type 9 in warehouse 2 comes before type 10 in warehouse 1.
        return Rows(*conn,
                    QStringLiteral("SELECT idgudang, nourut, stok_in, harga_in, stok_out, harga_out, "
                                   "jenistransaksi, harga_saldo, iduser FROM kartu_stok "
                                   "WHERE kodetransaksi = '%1' ORDER BY jenistransaksi, idgudang, nourut")
                        .arg(QString::fromLatin1(doc)));
    }
    static QStringList Layers() {
        // Reads the layers of all documents, so an expected list also proves that no other layer
        // was written.
        return Rows(*conn, QStringLiteral("SELECT notrans, idgudang, tanggal, qtybrg, qtypakai, hpp, habis "
                                          "FROM barang_hpp ORDER BY notrans, idgudang"));
    }

    static inline db::Connection* conn = nullptr;
};

} // namespace

TEST_F(StoredProceduresTest, PurchaseWritesCardLayerLastCostAndPriceLevel) {
    // ST0 puts 6 in warehouse 1 as row 1, so the purchase gets nourut 2 and its harga_saldo values
    // the whole balance: (6 + 24) * 10 = 300.
    Run("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
        "jenistransaksi) "
        "  VALUES ('B1', 1, 1, 'ST0', '2024-01-01', 6, 4);"
        "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, iduser) VALUES ('BL1', '2024-01-02', 1, "
        "1, 5);"
        "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, disknilai, "
        "hargajual) "
        "  VALUES ('BL1', 1, 'B1', 2, 2, 130, 10, 16);"
        "CALL sp_kartu_stok_beli('BL1');");
    // 2 boxes at 120 net: 24 base units at 10; the balance before was 6.
    EXPECT_EQ(Card("BL1"), QStringList({"1|2|24.0000|10.0000|0.0000|0.0000|2|300.0000|5"}));
    EXPECT_EQ(Layers(), QStringList({"BL1|1|2024-01-02|24.0000|0.0000|10.0000|0"}));
    // The net cost per base unit, (130 - 10) / 12 = 10, replaces the 7 from SetUp.
    EXPECT_EQ(Rows(*conn, QStringLiteral("SELECT hargapokok FROM barang")), QStringList({"10"}));
    // The selling price is stored as the line gives it, for the line's own unit: 16 for unit 2,
    // not divided by 12.
    EXPECT_EQ(Rows(*conn, QStringLiteral("SELECT idharga, hargajual, idsatuan FROM barang_harga")),
              QStringList({"1|16.0000|2"}));
    EXPECT_EQ(Rows(*conn, QStringLiteral("SELECT idgudang FROM barang_stok")), QStringList({"1"}));

    // Posted again after its card rows were taken back: the layer is replaced.
    Run("DELETE FROM kartu_stok WHERE kodetransaksi = 'BL1';"
        "UPDATE barang_hpp SET qtypakai = 4, habis = 1;"
        "UPDATE belidetail SET qty = 1, idsatuan = 1, hargabeli = 9, disknilai = 0, hargajual = 15;"
        "CALL sp_kartu_stok_beli('BL1');");
    // The used quantity of 4 and the habis flag set by hand are both back to 0, and the 24 units
    // became 1. Nothing of the first posting is added to the second.
    EXPECT_EQ(Layers(), QStringList({"BL1|1|2024-01-02|1.0000|0.0000|9.0000|0"}));
    // Still one row: the second posting updates the price of the existing level, and its idsatuan
    // stays 2 although the line now uses unit 1.
    EXPECT_EQ(Rows(*conn, QStringLiteral("SELECT idharga, hargajual, idsatuan FROM barang_harga")),
              QStringList({"1|15.0000|2"}));
}

TEST_F(StoredProceduresTest, SaleLinesAllSeeTheStockBeforeTheSaleAndShareTheBillDiscount) {
    // The bill's subtotal of 100 is deliberately not the sum of the lines (3 * 20 + 240 = 300), so
    // the 10% can only come from the header, 10 / 100. With 30 in stock, harga_saldo is (30 - 3) *
    // 18 = 486 and (30 - 12) * 18 = 324. Had the second line seen the first, it would be (30 - 15)
    // * 18 = 270.
    Run("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
        "jenistransaksi) "
        "  VALUES ('B1', 1, 1, 'ST0', '2024-01-01', 30, 4);"
        "INSERT INTO jual (nonota, tanggal, idgudang, iduser, subtotal, disknilai) "
        "  VALUES ('JL1', '2024-01-03 10:15:00', 1, 2, 100, 10);"
        "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
        "  VALUES ('JL1', 1, 'B1', 3, 1, 20), ('JL1', 2, 'B1', 1, 2, 240);"
        "CALL sp_kartu_stok_jual('JL1');");
    // 20 less 10% of the bill; the box line is 12 base units at 240 / 12 less 10%.
    EXPECT_EQ(Card("JL1"), QStringList({"1|2|0.0000|0.0000|3.0000|18.0000|1|486.0000|2",
                                        "1|3|0.0000|0.0000|12.0000|18.0000|1|324.0000|2"}));
    // Row 1 is ST0, so nourut 2 is the first sale line. The card has to keep the time of day, not
    // just the date.
    EXPECT_EQ(Value(*conn, QStringLiteral("SELECT tanggal FROM kartu_stok WHERE nourut = 2")).toDateTime(),
              QDateTime(QDate(2024, 1, 3), QTime(10, 15)));
}

TEST_F(StoredProceduresTest, SaleWithZeroSubtotalKeepsItsLinePrices) {
    // In MySQL 0 / 0 gives NULL, which would spread to the price if the bill's share were simply
    // divided out. The line's own discount still counts: 15 - 15 = 0.
    Run("INSERT INTO jual (nonota, tanggal, idgudang, iduser, subtotal, disknilai) "
        "  VALUES ('JL2', '2024-01-03', 2, 1, 0, 0);"
        "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, disknilai) "
        "  VALUES ('JL2', 1, 'B1', 2, 1, 15, 15);"
        "CALL sp_kartu_stok_jual('JL2');");
    EXPECT_EQ(Card("JL2"), QStringList({"2|1|0.0000|0.0000|2.0000|0.0000|1|0.0000|1"}));
    // Nothing was stocked beforehand, so the row for warehouse 2 results from the call itself.
    EXPECT_EQ(Rows(*conn, QStringLiteral("SELECT idgudang FROM barang_stok")), QStringList({"2"}));
}

TEST_F(StoredProceduresTest, AdjustmentWritesInOutAndZeroLinesAndLayersForPositiveOnes) {
    // One box at 132 becomes 12 base units at 11. The sign of qty picks the side of the card: -5
    // is written as 5 in stok_out.
    Run("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, iduser) VALUES ('ST1', '2024-01-04', 2, 2);"
        "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, idsatuan, harga) "
        "VALUES "
        "  ('ST1', 1, 'B1', 1, 1, 2, 132), ('ST1', 2, 'B1', 2, -5, 1, 8);"
        "CALL sp_kartu_stok_taking('ST1');");
    EXPECT_EQ(Card("ST1"), QStringList({"1|1|12.0000|11.0000|0.0000|0.0000|4|132.0000|2",
                                        "2|1|0.0000|0.0000|5.0000|8.0000|4|40.0000|2"}));
    // The line of -5 leaves no layer.
    EXPECT_EQ(Layers(), QStringList({"ST1|1|2024-01-04|12.0000|0.0000|11.0000|0"}));
    // Both lines set the cost in turn and the last one stands, here the 8 of the negative line
    // rather than the 11 of the first.
    EXPECT_EQ(Rows(*conn, QStringLiteral("SELECT hargapokok FROM barang")), QStringList({"8"}));

    // A zero line still writes its row and sets the last cost; a second write adds to the layer.
    Run("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, iduser) VALUES ('ST2', '2024-01-05', 2, 2);"
        "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, idsatuan, harga) "
        "  VALUES ('ST2', 1, 'B1', 2, 0, 1, 9.6);"
        "CALL sp_kartu_stok_taking('ST2');"
        "CALL sp_kartu_stok_taking('ST1');");
    // Row 2 of warehouse 2, because ST1 already took row 1 there and ST2 is written before ST1 is
    // called again.
    EXPECT_EQ(Card("ST2"), QStringList({"2|2|0.0000|0.0000|0.0000|0.0000|4|0.0000|2"}));
    // 12 + 12 = 24, unlike a purchase, which replaces its layer. The zero line of ST2 adds none.
    EXPECT_EQ(Layers(), QStringList({"ST1|1|2024-01-04|24.0000|0.0000|11.0000|0"}));
}

TEST_F(StoredProceduresTest, TransferWritesOutAtSourceAndInAtDestinationAtLastCost) {
    // The transfer line carries no price, so the cost has to come from the item: the 7 set in
    // SetUp.
    Run("INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, iduser) "
        "  VALUES ('MT1', '2024-01-05', 1, 2, 4);"
        "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES ('MT1', 'B1', 1, 2);"
        "CALL sp_kartu_stok_mutasi('MT1');");
    // harga_saldo is signed by direction: 12 * 7 = 84, negative at the source, which had no stock,
    // and positive at the destination.
    EXPECT_EQ(Card("MT1"), QStringList({"1|1|0.0000|0.0000|12.0000|7.0000|3|-84.0000|4",
                                        "2|1|12.0000|7.0000|0.0000|0.0000|3|84.0000|4"}));
}

TEST_F(StoredProceduresTest, ReturnsTakeTheirDocumentPrices) {
    // The return lines carry no price, so the purchase and the sale they refer to must be there
    // before each CALL. Neither of those two is posted itself, so both returns start at nourut 1.
    Run("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, iduser) VALUES ('BL1', '2024-01-02', 1, "
        "1, 1);"
        "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, disknilai) "
        "  VALUES ('BL1', 1, 'B1', 2, 2, 120, 20);"
        "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idgudang, iduser) "
        "  VALUES ('RB1', '2024-01-07', 'BL1', 1, 1);"
        "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES ('RB1', 'B1', 1, 2);"
        "CALL sp_kartu_stok_returbeli('RB1');"
        "INSERT INTO jual (nonota, tanggal, idgudang, iduser, subtotal) VALUES ('JL1', '2024-01-03', 1, 1, "
        "180);"
        "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, hargapokok) "
        "  VALUES ('JL1', 1, 'B1', 1, 2, 180, 120);"
        "INSERT INTO returjual (noreturjual, tanggal, nonota, idgudangretur, iduser) "
        "  VALUES ('RJ1', '2024-01-06', 'JL1', 2, 1);"
        "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('RJ1', 'B1', 4, 1);"
        "CALL sp_kartu_stok_returjual('RJ1');");
    // Purchase return: the purchase line's price before discounts, per base unit.
    EXPECT_EQ(Card("RB1"), QStringList({"1|1|0.0000|0.0000|12.0000|10.0000|5|120.0000|1"}));
    // Sales return: the cost the sold line left with, per base unit of that line's
    // unit (a box of 12 at 120), whatever the returned line's unit.
    EXPECT_EQ(Card("RJ1"), QStringList({"2|1|4.0000|10.0000|0.0000|0.0000|6|40.0000|1"}));
    // Goods coming back from a customer open a layer in the return's warehouse 2, not in the
    // sale's warehouse 1. The purchase return opens none.
    EXPECT_EQ(Layers(), QStringList({"RJ1|2|2024-01-06|4.0000|0.0000|10.0000|0"}));
}

TEST_F(StoredProceduresTest, CustomerExchangeWritesEachPhaseWhenAskedFor) {
    // Both detail tables are filled before the first call, so a single card row afterwards shows
    // that the phase argument decides which table is read.
    Run("INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, tglpengembalian, idgudangbs, iduser) "
        "  VALUES ('PBB1', '2024-01-08', 2, 1);"
        "INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, qty, idsatuan, harga) "
        "  VALUES ('PBB1', 'B1', 1, 2, 100);"
        "INSERT INTO penukaran_pelanggan_standart (nopenukaranpelanggan, kodebarang, qty, idsatuan, harga) "
        "  VALUES ('PBB1', 'B1', 2, 1, 10);"
        "CALL sp_kartu_stok_penukaran_pelanggan('PBB1', 'pengembalian');");
    // The quantity is converted, the price is not.
    EXPECT_EQ(Card("PBB1"), QStringList({"2|1|12.0000|100.0000|0.0000|0.0000|9|1200.0000|1"}));

    // The second phase takes its own date and warehouse from the header, so they are set before
    // its call.
    Run("UPDATE penukaran_pelanggan SET penukaran = 1, tglpenukaran = '2024-01-09', idgudangstandart = 1;"
        "CALL sp_kartu_stok_penukaran_pelanggan('PBB1', 'penukaran');");
    // The row of the first phase is there once and unchanged, so the second call added only its
    // own: 2 out at 10, a harga_saldo of -20.
    EXPECT_EQ(Card("PBB1"), QStringList({"2|1|12.0000|100.0000|0.0000|0.0000|9|1200.0000|1",
                                         "1|1|0.0000|0.0000|2.0000|10.0000|10|-20.0000|1"}));
    EXPECT_EQ(Rows(*conn, QStringLiteral("SELECT idgudang FROM barang_stok ORDER BY 1")),
              QStringList({"1", "2"}));
}

TEST_F(StoredProceduresTest, SupplierExchangeWritesBothPhases) {
    // One call with 'semua' writes both phases. The directions are the reverse of a customer
    // exchange: the goods of the bs table leave warehouse 2 and the standart goods enter warehouse
    // 1.
    Run("INSERT INTO penukaran_supplier (nopenukaransupplier, tglpengembalian, idgudangbs, tglpenukaran, "
        "  idgudangstandart, iduser) VALUES ('PBS1', '2024-01-09', 2, '2024-01-10', 1, 1);"
        "INSERT INTO penukaran_supplier_bs (nopenukaransupplier, kodebarang, qty, idsatuan, harga) "
        "  VALUES ('PBS1', 'B1', 3, 1, 10);"
        "INSERT INTO penukaran_supplier_standart (nopenukaransupplier, kodebarang, qty, idsatuan, harga) "
        "  VALUES ('PBS1', 'B1', 3, 1, 10);"
        "CALL sp_kartu_stok_penukaran_supplier('PBS1', 'semua');");
    EXPECT_EQ(Card("PBS1"), QStringList({"2|1|0.0000|0.0000|3.0000|10.0000|7|-30.0000|1",
                                         "1|1|3.0000|10.0000|0.0000|0.0000|8|30.0000|1"}));
}

TEST_F(StoredProceduresTest, ItemCodesCountUpFromTheirNumberingRow) {
    // @k3 starts as 'x', so a null afterwards shows that the call overwrote it for a name it does
    // not know, rather than leaving the variable alone.
    Run("CALL sp_kode('Barang', @k1); CALL sp_kode('Barang', @k2); SET @k3 = 'x'; CALL sp_kode('Tidak ada', "
        "@k3);");
    EXPECT_EQ(Rows(*conn, QStringLiteral("SELECT @k1, @k2, @k3")), QStringList({"B0000001|B0000002|<null>"}));
    // noakhir holds the last number handed out, not the next one: 2 after two calls.
    EXPECT_EQ(Value(*conn, QStringLiteral("SELECT noakhir FROM tempnomor WHERE tabel = 'Barang'")).toInt(),
              2);
}

TEST_F(StoredProceduresTest, PendingJournalListsBySourceFlagAndPeriod) {
    // BL4 is not posted in the store: no journal waits for it.
    Run("INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, subtotal, pajaknominal, biayaangkut, "
        "posting) "
        "VALUES "
        "  ('BL1', 'F-1', '2024-02-01', 1, 1000000, 0, 20000, 1), ('BL2', 'F-2', '2024-03-01', 1, 0, 0, 500, "
        "1), "
        "  ('BL4', 'F-4', '2024-02-01', 1, 10, 0, 0, 0);"
        "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, subtotal, posting_ak, nojurnal, posting) "
        "VALUES "
        "  ('BL3', 'F-3', '2024-02-02', 1, 50, 1, 'JU1', 1);"
        "INSERT INTO aruskas (nomor, tanggal, masuk, keluar, nobukti, keterangan, iduser) VALUES "
        "  ('KAS1', '2024-02-03 09:00:00', 100, 250, 'BK-1', 'Bayar listrik', 1);");
    // The text is pasted into the CALL as it stands, so each caller quotes its strings and writes
    // NULL itself. The arguments are the source, the posted flag, the period switch and the two
    // dates.
    auto list = [](const char* call) {
        return Rows(*conn, QStringLiteral("CALL datajurnalpending(%1)").arg(QString::fromLatin1(call)));
    };
    // With the period switch at 0 the dates are ignored. The amount is 1000000 + 0 + 20000 =
    // 1020000. BL2, with a subtotal of 0 and only freight, is not listed.
    EXPECT_EQ(list("'pembelian', 0, 0, NULL, NULL"),
              QStringList({"BL1|2024-02-01|F-1|0|<null>|Pembelian barang dagang|1020000.0000"}));
    // BL1 lies in the same period but has no posting_ak, so flag 1 leaves it out.
    EXPECT_EQ(list("'pembelian', 1, 1, '2024-02-01', '2024-02-29'"),
              QStringList({"BL3|2024-02-02|F-3|1|JU1|Pembelian barang dagang|50.0000"}));
    // A NULL flag with BL2's own month still gives nothing, so neither the flag nor the period is
    // what keeps BL2 out.
    EXPECT_EQ(list("'pembelian', NULL, 1, '2024-03-01', '2024-03-31'"), QStringList());
    // A period of one day has to include an entry made at 09:00, so the time must not push it past
    // the end date. The amount is the unsigned difference of 100 in and 250 out.
    EXPECT_EQ(list("'aruskas', 0, 1, '2024-02-03', '2024-02-03'"),
              QStringList({"KAS1|2024-02-03 09:00:00|BK-1|0|<null>|Bayar listrik|150.0000"}));

    // Rows gives only row texts, so a query object is needed to see the columns of an empty
    // result.
    db::Query q(conn, true);
    q.setSql(QStringLiteral("CALL datajurnalpending('persediaanawal', 0, 0, NULL, NULL)"));
    q.open();
    EXPECT_TRUE(q.isEmpty());
    // A source without entries still returns a result set that can be opened. It has six columns,
    // with keterangan before posted and no amount.
    EXPECT_EQ(q.fieldNames(), QStringList({"id", "tanggal", "nomor", "keterangan", "posted", "nojurnal"}));
}

} // namespace storedprocedures_test
