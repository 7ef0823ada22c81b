// The eight stock-card procedures: rows, prices and balances for a small fixture.
#include "StokFixture.h"

namespace kartustok_test {

using namespace stoktest;

namespace {
const QDate T1(2026, 4, 1), T2(2026, 4, 2), T3(2026, 4, 3);

// A row gets on the card in two ways here. Beli, Taking, Jual and the like post a whole document,
// so running stock and layers can be checked along with the card. Call runs one procedure by
// itself on lines the test has inserted, and running stock and layers then stay as they were. The
// three tests that use Call do without CekInvarian.
class KartuStok : public StokTest {
protected:
    // "item|warehouse|nourut|kind|in|price in|out|price out|balance value", numbers plain.
    QStringList Kartu(const QString& no) {
        // Rows come by kind first, then warehouse, then sequence, and an expected list has to
        // follow that: in the supplier exchange, kind 7 in warehouse 2 stands before kind 8 in
        // warehouse 1.
        QStringList out;
        for (const QStringList& r : Baris(conn(), "SELECT kodebarang, idgudang, nourut, jenistransaksi, "
                                                  "stok_in, harga_in, stok_out, harga_out, "
                                                  "harga_saldo FROM kartu_stok WHERE kodetransaksi='" +
                                                      no +
                                                      "' ORDER BY jenistransaksi, "
                                                      "idgudang, nourut")) {
            QStringList f;
            for (const QString& s : r) {
                bool ok = false;
                // A field that parses as a number is printed again from the Decimal, so the
                // column's scale does not reach the expected text; an item code such as A fails to
                // parse and stays as it is. Baris alone keeps the scale, as in 180.0000 below.
                const Decimal d = Decimal::fromString(s, &ok);
                f << (ok ? d.toString() : s);
            }
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    void Call(const QString& sql) { conn().execute(QStringLiteral("CALL ") + sql); }
};

} // namespace

TEST_F(KartuStok, PurchaseRowsLastCostPriceAndLayer) {
    Beli(conn(), "P1", T1, G1, {{"A", D("2"), BOX, D("120")}});
    // 2 boxes of 12 make 24 pieces, 120 a box makes 10 a piece, and the balance value is 24 × 10 =
    // 240.
    EXPECT_EQ(Kartu("P1"), QStringList{"A|1|1|2|24|10|0|0|240"});
    EXPECT_EQ(Baris(conn(), "SELECT tanggal, iduser FROM kartu_stok WHERE kodetransaksi='P1'")[0],
              (QStringList{"2026-04-01 00:00:00", "1"}));
    EXPECT_EQ(Nilai(conn(), "SELECT hargapokok FROM barang WHERE kodebarang='A'"), D("10"));
    // The selling price follows the purchase price at one and a half times: 120 × 1.5 = 180 for
    // unit 2, the box. P3 below, bought by the piece at 9, turns it into 13.5.
    EXPECT_EQ(Baris(conn(),
                    "SELECT hargajual + 0, idsatuan FROM barang_harga WHERE kodebarang='A' AND idharga=1")[0],
              (QStringList{"180.0000", "2"}));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_stok WHERE kodebarang='A' AND idgudang=1"), D("1"));
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "24/0/0/0");
    // Another warehouse numbers its own rows; the same warehouse continues, and the
    // balance value counts the stock before the purchase.
    Beli(conn(), "P2", T2, G2, {{"A", D("3"), PCS, D("11")}});
    Beli(conn(), "P3", T3, G1, {{"A", D("6"), PCS, D("9")}});
    EXPECT_EQ(Kartu("P2"), QStringList{"A|2|1|2|3|11|0|0|33"});
    // The 30 pieces now in stock are all valued at the new price, 30 × 9 = 270; the two layers at
    // their own costs would give 240 + 54 = 294.
    EXPECT_EQ(Kartu("P3"), QStringList{"A|1|2|2|6|9|0|0|270"});
    EXPECT_EQ(Nilai(conn(), "SELECT hargajual FROM barang_harga WHERE kodebarang='A' AND idharga=1"),
              D("13.5"));
    CekInvarian();
}

TEST_F(KartuStok, SaleSharesTheBillDiscountAndAZeroSubtotalGivesZero) {
    Beli(conn(), "P1", T1, G1, {{"A", D("10"), PCS, D("10")}});
    conn().execute("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, "
                   "diskpersen, disknilai, "
                   "iduser, posting) VALUES ('S1', '2026-04-02 09:15:00', 1, 1, 1, 400, 10, 40, 1, 1), "
                   "('S0', '2026-04-02 10:00:00', 1, 1, 1, 0, 10, 5, 1, 1)");
    conn().execute("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, "
                   "diskpersen, disknilai) "
                   "VALUES ('S1', 1, 'A', 2, 1, 100, 10, 5), ('S1', 2, 'A', 1, 2, 1200, 0, 0), "
                   "('S0', 1, 'B', 1, 1, 0, 0, 0)");
    // P1 holds sequence 1, so S1 gets 2 and 3. Both balance values start from the running stock of
    // 10, which the procedure does not lower between lines: (10 - 2) × 68 = 544 and (10 - 12) × 80
    // = -160.
    Call("sp_kartu_stok_jual('S1')");
    Call("sp_kartu_stok_jual('S0')");
    // (100 - 10 - 5) × (1 - (0.10 + 40/400)) = 68; the box: 1200 × 0.8 / 12 = 80.
    EXPECT_EQ(Kartu("S1"), (QStringList{"A|1|2|1|0|0|2|68|544", "A|1|3|1|0|0|12|80|-160"}));
    EXPECT_EQ(Baris(conn(), "SELECT tanggal FROM kartu_stok WHERE kodetransaksi='S1' AND nourut=2")[0][0],
              "2026-04-02 09:15:00");
    // S0 has a discount of 5 on a subtotal of 0. In MySQL 5 / 0 yields NULL, which would run on
    // into the price and the balance value; both must be 0 instead.
    EXPECT_EQ(Kartu("S0"), QStringList{"B|1|1|1|0|0|1|0|0"});
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok WHERE harga_out IS NULL OR harga_saldo IS NULL"),
              D("0"));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_stok WHERE kodebarang='B' AND idgudang=1"), D("1"));
    // The procedure writes neither running stock nor layers.
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "10/0/0/0");
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("10"));
}

TEST_F(KartuStok, AdjustmentInOutAndZeroLines) {
    // The sign of the quantity picks the column: 5 goes in, -5 goes out as a positive 5 worth 5 ×
    // 4 = 20, and 0 still writes a row. Sequences run per item and warehouse, so all four rows are
    // number 1.
    Taking(conn(), "ST1", T1,
           {{"A", D("5"), PCS, D("7"), G1},
            {"B", D("0"), PCS, D("9"), G1},
            {"C", D("-5"), PCS, D("4"), G1},
            {"A", D("1"), BOX, D("120"), G2}});
    EXPECT_EQ(Kartu("ST1"), (QStringList{"A|1|1|4|5|7|0|0|35", "B|1|1|4|0|0|0|0|0", "C|1|1|4|0|0|5|4|20",
                                         "A|2|1|4|12|10|0|0|120"}));
    // The cost price is set even by a line that moves nothing: B becomes 9 with a quantity of 0.
    EXPECT_EQ(Nilai(conn(), "SELECT hargapokok FROM barang WHERE kodebarang='B'"), D("9"));
    EXPECT_EQ(Nilai(conn(), "SELECT hargapokok FROM barang WHERE kodebarang='C'"), D("4"));
    EXPECT_EQ(Lapisan(conn(), "ST1", "A", G1), "5/0/0/0");
    EXPECT_EQ(Lapisan(conn(), "ST1", "A", G2), "12/0/0/0");
    // Only a quantity above zero makes a layer. C's 5 pieces have no layer to come from, so they
    // are kept as a shortage and the running stock falls to -5.
    EXPECT_EQ(Lapisan(conn(), "ST1", "B", G1), "");
    EXPECT_EQ(Lapisan(conn(), "ST1", "C", G1), "");
    EXPECT_EQ(Minus(conn(), "ST1", "C", G1), "5/0/0");
    EXPECT_EQ(StokAkhir(conn(), "C", G1), D("-5"));
    CekInvarian();
}

TEST_F(KartuStok, ReturnsTakeTheirDocumentPrices) {
    Beli(conn(), "P1", T1, G1, {{"A", D("2"), BOX, D("120")}});
    Jual(conn(), "S1", T2, G1, {{"A", D("4"), PCS, D("15")}});
    // A sales return comes back at the cost its sale line left with (a box of 12
    // at 120: 10 a piece), not at the sale price.
    ReturJual(conn(), "RJ1", T3, "S1", G1, {{"A", D("4"), PCS}});
    // Sequence 3 follows P1 and S1. The balance value is 4 × 10 = 40, the returned pieces alone,
    // although 20 more are left from the purchase.
    EXPECT_EQ(Kartu("RJ1"), QStringList{"A|1|3|6|4|10|0|0|40"});
    EXPECT_EQ(Lapisan(conn(), "RJ1", "A", G1), "4/0/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp WHERE notrans='RJ1'"), D("10"));
    ReturBeli(conn(), "RB1", T3, "P1", G1, {{"A", D("1"), BOX}});
    EXPECT_EQ(Kartu("RB1"), QStringList{"A|1|4|5|0|0|12|10|120"});
    CekInvarian();
}

TEST_F(KartuStok, TransferWritesBothWarehouses) {
    Beli(conn(), "P1", T1, G1, {{"A", D("5"), PCS, D("10")}});
    Mutasi(conn(), "M1", T2, G1, G2, {{"A", D("3")}});
    // One line gives two rows of kind 3, both at the purchase cost of 10. The value covers the
    // moved pieces only and carries their direction, -30 and 30; the 2 pieces left in warehouse 1
    // do not count.
    EXPECT_EQ(Kartu("M1"), (QStringList{"A|1|2|3|0|0|3|10|-30", "A|2|1|3|3|10|0|0|30"}));
    CekInvarian();
    Unposting(conn(), NDok::Mutasi, "M1");
    EXPECT_TRUE(Kartu("M1").isEmpty());
    CekInvarian();
}

TEST_F(KartuStok, CustomerExchangeByPhase) {
    conn().execute(
        "INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, idpelanggan, tglpengembalian, tglpenukaran, "
        "idgudangstandart, idgudangbs, iduser) VALUES ('X1', 1, '2026-04-02', '2026-04-03', 1, 2, 1), "
        "('X2', 1, '2026-04-02', '2026-04-03', 1, 2, 1)");
    // X1 and X2 get the same lines; X1 is then written phase by phase and X2 in a single call.
    for (const char* no : {"X1", "X2"}) {
        conn().execute(
            QStringLiteral("INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, nourut, "
                           "idsatuan, qty, harga) VALUES ('%1', 'A', 1, 1, 2, 15)")
                .arg(QLatin1String(no)));
        conn().execute(
            QStringLiteral(
                "INSERT INTO penukaran_pelanggan_standart (nopenukaranpelanggan, kodebarang, nourut, "
                "idsatuan, qty, harga) VALUES ('%1', 'B', 1, 2, 1, 60)")
                .arg(QLatin1String(no)));
    }
    Call("sp_kartu_stok_penukaran_pelanggan('X1', 'pengembalian')");
    EXPECT_EQ(Kartu("X1"), QStringList{"A|2|1|9|2|15|0|0|30"});
    EXPECT_EQ(Nilai(conn(),
                    "SELECT COUNT(*) FROM barang_stok WHERE (kodebarang, idgudang) IN (('A', 2), ('B', 1))"),
              D("2"));
    Call("sp_kartu_stok_penukaran_pelanggan('X1', 'penukaran')");
    // The replacement box of 6 counts 6 pieces; its price is not converted.
    EXPECT_EQ(Kartu("X1"), (QStringList{"A|2|1|9|2|15|0|0|30", "B|1|1|10|0|0|6|60|-360"}));
    Call("sp_kartu_stok_penukaran_pelanggan('X2', 'lain')");
    EXPECT_TRUE(Kartu("X2").isEmpty());
    // Both phases are written at once, with sequence 2 because X1 holds 1. The values equal X1's,
    // so the pieces X1 put on the card are not added in.
    Call("sp_kartu_stok_penukaran_pelanggan('X2', 'semua')");
    EXPECT_EQ(Kartu("X2"), (QStringList{"A|2|2|9|2|15|0|0|30", "B|1|2|10|0|0|6|60|-360"}));
}

TEST_F(KartuStok, SupplierExchangeByPhase) {
    conn().execute(
        "INSERT INTO penukaran_supplier (nopenukaransupplier, idsupplier, tglpengembalian, tglpenukaran, "
        "idgudangstandart, idgudangbs, iduser) VALUES ('Y1', 1, '2026-04-02', '2026-04-03', 1, 2, 1)");
    conn().execute(
        "INSERT INTO penukaran_supplier_bs (nopenukaransupplier, kodebarang, nourut, idsatuan, qty, harga) "
        "VALUES ('Y1', 'A', 1, 2, 1, 100)");
    conn().execute(
        "INSERT INTO penukaran_supplier_standart (nopenukaransupplier, kodebarang, nourut, idsatuan, qty, "
        "harga) VALUES ('Y1', 'A', 1, 1, 3, 9)");
    // Directions are the reverse of the customer exchange: the _bs line leaves warehouse 2 as kind
    // 7 and the _standart line enters warehouse 1 as kind 8. The box price is again not divided:
    // -12 × 100 = -1200.
    Call("sp_kartu_stok_penukaran_supplier('Y1', 'pengembalian')");
    EXPECT_EQ(Kartu("Y1"), QStringList{"A|2|1|7|0|0|12|100|-1200"});
    Call("sp_kartu_stok_penukaran_supplier('Y1', 'penukaran')");
    EXPECT_EQ(Kartu("Y1"), (QStringList{"A|2|1|7|0|0|12|100|-1200", "A|1|1|8|3|9|0|0|27"}));
    // Index 1 is the kind 8 row, which is dated by tglpenukaran and not by tglpengembalian, a day
    // earlier.
    EXPECT_EQ(Baris(conn(),
                    "SELECT tanggal FROM kartu_stok WHERE kodetransaksi='Y1' ORDER BY jenistransaksi")[1][0],
              "2026-04-03 00:00:00");
    // Exchanges write the stock card only.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM stokakhir"), D("0"));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp"), D("0"));
}

} // namespace kartustok_test
