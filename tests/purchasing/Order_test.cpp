// The order writer of both sides: exact amounts, what a save writes and never
// writes, the credit limits, stale documents, the window's line table and several
// stations at once.
#include "platform/DbError.h"
#include "platform/DbTransaction.h"
#include "purchasing/OrderFixture.h"
#include "support/TestDatabase.h"
#include <atomic>
#include <chrono>
#include <thread>

namespace order_test {

using namespace ordertest;

namespace {

// One connection serves the whole suite, so session settings, helper tables and triggers that a
// test leaves behind reach the next one. Tests that change these put them back or clear them
// before use.
class OrderTest : public ::testing::Test {
protected:
    // Runs once before the first test. EnsureNumbering comes straight after connecting because the
    // tests save orders through this connection and compare the numbers they get.
    static void SetUpTestSuite() {
        s_conn = testsupport::connectStoreDb();
        EnsureNumbering(*s_conn);
    }
    static void TearDownTestSuite() { s_conn.reset(); }
    // Runs before each test. Two tests expect the first customer number, PST.POp202600000001, and
    // both can hold because the data is laid anew here, whatever order the tests run in.
    void SetUp() override { IsiData(conn()); }
    static db::Connection& conn() { return *s_conn; }
    // Null until SetUpTestSuite has run and again after TearDownTestSuite. conn() dereferences it
    // without a check, so it may be called only between the two.
    static inline std::unique_ptr<db::Connection> s_conn;

    // Nothing an order may write beside its own tables.
    void TidakAdaEfekLain() {
        // Each table must be empty, so this helper suits only tests that insert nothing into them
        // themselves. The credit limit test fills beli and jual and therefore does not call it.
        // The name goes in through arg() because SQL cannot bind a table name.
        for (const char* t : {"kartu_stok", "jual", "beli", "penerimaan_penyelesaian",
                              "pembayaran_penyelesaian", "barang_hpp"})
            EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(),
                      0)
                << t;
        // The stock must still be 7 and 3 for A in warehouses 1 and 2. B has no row at all, which
        // the load check relies on when it expects NULL for B's available quantity.
        EXPECT_EQ(
            Baris(conn(), QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY 1, 2")),
            QStringList({"A|1|7.0000", "A|2|3.0000"}));
    }
};

TEST(OrderHitung, AmountsAreExactToTheFourthDecimal) {
    // Amounts are held as text and turned into decimals by D(), so no binary floating point value
    // comes between the case and the check.
    struct Kasus {
        const char *subtotal, *diskPersen, *diskNilai, *diskAbc, *pajak, *bayar;
        const char *diskNominal, *pajakNominal, *total, *kembalian, *kurang;
    };
    // First case: 1000 less 10 % (100) and less 50 is 850, tax 11 % is 93.5, total 943.5, and 1000
    // paid gives 56.5 back. Last case: 2000 less 150.25 is 1849.75, tax 184.975, total 2034.725.
    // In each case at most one of change and shortfall is above zero.
    for (const Kasus& k : {
             Kasus{"1000", "10", "50", "0", "11", "1000", "100", "93.5", "943.5", "56.5", "0"},
             Kasus{"1000", "10", "50", "0", "11", "500", "100", "93.5", "943.5", "0", "443.5"},
             Kasus{"1000", "10", "50", "0", "11", "943.4999", "100", "93.5", "943.5", "0", "0.0001"},
             Kasus{"1000", "10", "50", "0", "11", "943.5", "100", "93.5", "943.5", "0", "0"},
             Kasus{"0.0003", "0", "0", "0", "0", "0", "0", "0", "0.0003", "0", "0.0003"},
             Kasus{"2000", "0", "0", "150.25", "10", "0", "0", "184.975", "2034.725", "0", "2034.725"},
         }) {
        const TTotalOrder t = HitungTotalOrder(D(k.subtotal), D(k.diskPersen), D(k.diskNilai), D(k.diskAbc),
                                               D(k.pajak), D(k.bayar));
        // Subtotal and payment together name the case in a failure message; the first four rows
        // share their subtotal and differ in the payment.
        SCOPED_TRACE(std::string(k.subtotal) + " bayar " + k.bayar);
        EXPECT_EQ(t.DiskNominal, D(k.diskNominal));
        EXPECT_EQ(t.PajakNominal, D(k.pajakNominal));
        EXPECT_EQ(t.Total, D(k.total));
        EXPECT_EQ(t.Kembalian, D(k.kembalian));
        EXPECT_EQ(t.KurangBayar, D(k.kurang));
    }
    // A line of 3 at 10000 less 10 % and 500: 1000 + 500 off each, 25500.
    TBarisOrder b = Garis("A", "3", "10000");
    b.DiskPersen = D("10");
    b.DiskNilai = D("500");
    // Fills DiskNominal in the line itself from price and percentage. It has to run after both
    // discounts are set, because the field would otherwise still hold the amount from before.
    HitungBarisOrder(b);
    EXPECT_EQ(b.DiskNominal, D("1000"));
    EXPECT_EQ(b.DiskTotal(), D("1500"));
    EXPECT_EQ(b.Subtotal(), D("25500"));
    // A unit's price to the nearest whole number, a half to the even one.
    for (const auto& [in, out] : std::vector<std::pair<const char*, const char*>>{{"2.5", "2"},
                                                                                  {"3.5", "4"},
                                                                                  {"2.4999", "2"},
                                                                                  {"2.5001", "3"},
                                                                                  {"-2.5", "-2"},
                                                                                  {"-3.5", "-4"},
                                                                                  {"54000", "54000"},
                                                                                  {"4166.6667", "4167"}})
        EXPECT_EQ(BulatGenap(D(in)), D(out)) << in;
}

TEST_F(OrderTest, ACustomerOrderIsWrittenExactlyAndNothingElse) {
    // The second line costs 0.0001, the smallest step of the four-decimal columns, so an amount
    // that passed through coarser rounding on its way would show up in the subtotal.
    TOrder o = Order(PELANGGAN, {Garis("A", "3", "10000"), Garis("B", "1", "0.0001")});
    o.Baris[0].DiskPersen = D("10");
    o.Baris[0].DiskNilai = D("500");
    // Quotes, backslashes, accents, Chinese characters and the word null must come back from the
    // table as typed. They would break or change if the text were pasted unescaped into the
    // statement.
    o.Baris[1].NamaBarang = QStringLiteral("O'Brien \\ \"kopi\" – ñandú 咖啡 null");
    o.Baris[1].Memo = QStringLiteral("it's \\n");
    o.DiskPersen = D("10");
    o.DiskNilai = D("50");
    o.PajakPersen = D("11");
    o.Bayar = D("943.4999");
    o.NonCash = true;
    o.NoKartu = QStringLiteral("1234");
    o.IdBank = 3;
    o.IdJenisBayar = 2;
    o.Memo = QStringLiteral("Tolong 'cepat' \\ ya");
    // The order carries no number yet, so the save assigns one and returns it. A caller that wants
    // to save the same order again has to put this number into Nomor, as the next test does.
    const QString no = SimpanOrder(conn(), SisiOrderPelanggan(), o);
    EXPECT_EQ(no, QStringLiteral("PST.POp202600000001"));
    // 25500.0001 subtotal; 2550.00001 rounds to 2550.0000; tax 11 % of 22900.0001.
    EXPECT_EQ(
        Baris(conn(),
              QStringLiteral(
                  "SELECT nomor, tanggal, perkiraantglsiap, idkaryawan, idpelanggan, subtotal, diskpersen, "
                  "disknominal, disknilai, pajakpersen, pajaknominal, diskabc, diskabcnominal, brgsiap, "
                  "brgdijual, bayar, jenisbayar, nokartu, idbank, kembalian, idjenisbayar, memo, "
                  "posting, posting_ak, iduser FROM orderpelanggan")),
        QStringList({"PST.POp202600000001|2026-12-17 10:30:15|2026-12-20 09:00:00|1|1|25500.0001|10.0000|"
                     "2550.0000|50.0000|11.0000|2519.0000|0+0+0|0.0000|0|0|943.4999|non cash|1234|3|0.0000|2|"
                     "Tolong 'cepat' \\ ya|1|0|1"}));
    // nourut counts from 1 in the order of Baris. The first line's memo was not set and is stored
    // as NULL, while the second keeps its text.
    EXPECT_EQ(
        Baris(conn(), QStringLiteral("SELECT nourut, kodebarang, namabarang, qty, idsatuan, hargajual, "
                                     "diskpersen, disknominal, disknilai, diskabc, memo, hargapokok, "
                                     "konsinyasi, batal FROM orderpelanggandetail ORDER BY nourut")),
        QStringList({"1|A|Barang A|3.0000|1|10000.0000|10.0000|1000.0000|500.0000|0+0+0|NULL|1500.0000|0|0",
                     QStringLiteral("2|B|O'Brien \\ \"kopi\" – ñandú 咖啡 null|1.0000|1|0.0001|0.0000|0.0000|"
                                    "0.0000|0+0+0|it's \\n|700.0000|0|0")}));
    TidakAdaEfekLain();

    // Loaded back: the same amounts, lines and "Tersedia" = ordered + stock everywhere.
    const TOrderTersimpan r = BacaOrder(conn(), SisiOrderPelanggan(), no);
    EXPECT_EQ(r.NamaPihak, QStringLiteral("Pelanggan Umum"));
    EXPECT_EQ(r.NamaKaryawan, QStringLiteral("Karyawan Satu"));
    EXPECT_TRUE(r.Order.NonCash);
    EXPECT_EQ(r.Order.Bayar, D("943.4999"));
    EXPECT_EQ(r.Order.Tanggal, o.Tanggal);
    // The line table has to exist before IsiTempOrder can fill it, and BacaTempOrder then reads
    // the lines back from it.
    conn().execute(SqlBuatTempOrder(SisiOrderPelanggan()));
    IsiTempOrder(conn(), SisiOrderPelanggan(), no);
    // A's qtyada is 3 ordered + 7 + 3 in the two warehouses = 13. B has no stock row, and its
    // qtyada is NULL rather than 1.
    EXPECT_EQ(Baris(conn(), QStringLiteral(
                                "SELECT kodebarang, nourut, kode, qty, qtyada, satuan, hargajual, "
                                "hargajualtemp, disktotal, subtotal FROM orderdetailtemp ORDER BY nourut")),
              QStringList({"A|1|A|3.0000|13.0000|Pcs|10000.0000|10000.0000|1500.0000|25500.0000",
                           "B|2|B|1.0000|NULL|Pcs|0.0001|0.0001|0.0000|0.0001"}));
    TOrder lagi = r.Order;
    // The header comes from BacaOrder and the lines from the line table, as two separate routes.
    // Equal totals show that neither route lost a discount, the tax, the payment or a fraction.
    lagi.Baris = BacaTempOrder(conn(), SisiOrderPelanggan());
    EXPECT_EQ(TotalOrder(lagi).Total, TotalOrder(o).Total);
    EXPECT_EQ(TotalOrder(lagi).KurangBayar, TotalOrder(o).KurangBayar);
}

// Walks both sides through one life of an order: saved and posted, unposted, saved again and
// thereby posted, unposted, deleted. At each stage the calls that do not fit the state must be
// refused.
TEST_F(OrderTest, ReSavingNeedsTheOrderUnpostedAndKeepsWhatTheSideLeavesAlone) {
    struct Kasus {
        const TSisiOrder& sisi;
        qint32 pihak;
        const char* brgsiapSetelah; // the customer side writes 0 again, the supplier side keeps it
    };
    for (const Kasus& k :
         {Kasus{SisiOrderPelanggan(), PELANGGAN, "0"}, Kasus{SisiOrderSupplier(), SUPPLIER, "1"}}) {
        SCOPED_TRACE(k.sisi.Tabel.toStdString());
        TOrder o = Order(k.pihak, {Garis("A", "2", "5000")});
        const QString no = SimpanOrder(conn(), k.sisi, o);
        // The values 1 and 9 differ from what a save writes on the customer side and for iduser,
        // so the later checks can tell which columns a re-save rewrites and which it leaves.
        conn().execute(QStringLiteral("UPDATE %1 SET brgsiap = 1, iduser = 9").arg(k.sisi.Tabel));
        // A saved order is posted: a stale window may not write it again.
        o.Nomor = no;
        EXPECT_EQ(Tolakan([&] { SimpanOrder(conn(), k.sisi, o); }),
                  QStringLiteral("Transaksi sudah diposting"));
        // Deleting follows the same rule as saving: while the order is posted it is refused with
        // the same text.
        EXPECT_EQ(Tolakan([&] { HapusOrder(conn(), k.sisi, no); }),
                  QStringLiteral("Transaksi sudah diposting"));
        // The last argument is the wanted state, false for unposting and true for posting. Asking
        // for the state the order already has is refused instead of passing silently.
        PostingOrder(conn(), k.sisi, no, false);
        EXPECT_EQ(Tolakan([&] { PostingOrder(conn(), k.sisi, no, false); }),
                  QStringLiteral("Transaksi belum diposting"));
        // Unposting changes `posting` alone.
        EXPECT_EQ(
            Nilai(conn(), QStringLiteral("SELECT CONCAT(posting, brgsiap, iduser) FROM %1").arg(k.sisi.Tabel))
                .toString(),
            QStringLiteral("019"));
        o.Baris = {Garis("B", "4", "250.125")};
        // With Nomor set the save updates that order and returns the same number. It posts the
        // order again and writes iduser back to 1; the subtotal is 4 × 250.125 = 1000.5.
        EXPECT_EQ(SimpanOrder(conn(), k.sisi, o), no);
        EXPECT_EQ(Baris(conn(), QStringLiteral("SELECT nomor, posting, brgsiap, iduser, subtotal FROM %1")
                                    .arg(k.sisi.Tabel)),
                  QStringList({no + "|1|" + k.brgsiapSetelah + "|1|1000.5000"}));
        // The old line for A must be gone and B must start at 1 again, so the save replaces the
        // whole set of lines instead of adding to it.
        EXPECT_EQ(
            Baris(conn(), QStringLiteral("SELECT nourut, kodebarang, qty FROM %1").arg(k.sisi.TabelDetail)),
            QStringList({"1|B|4.0000"}));
        EXPECT_EQ(Tolakan([&] { PostingOrder(conn(), k.sisi, no, true); }),
                  QStringLiteral("Transaksi sudah diposting"));
        // The save above posted the order again, so it has to be unposted before HapusOrder
        // accepts it.
        PostingOrder(conn(), k.sisi, no, false);
        HapusOrder(conn(), k.sisi, no);
        // Deleted elsewhere: neither re-created by a stale window nor toggled.
        EXPECT_EQ(Tolakan([&] { SimpanOrder(conn(), k.sisi, o); }), QStringLiteral("Data tidak ditemukan"));
        EXPECT_EQ(Tolakan([&] { PostingOrder(conn(), k.sisi, no, true); }),
                  QStringLiteral("Data tidak ditemukan"));
        EXPECT_EQ(Tolakan([&] { HapusOrder(conn(), k.sisi, no); }), QStringLiteral("Data tidak ditemukan"));
        // The refused save must not have brought the header back, nor the lines counted next.
        EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.sisi.Tabel)).toInt(), 0);
        EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.sisi.TabelDetail)).toInt(),
                  0);
    }
    TidakAdaEfekLain();
}

TEST_F(OrderTest, CreditLimitsCountOpenCreditDocumentsOnceEach) {
    db::Connection& c = conn();
    // The rows below leave out columns and name payments that have no header of their own here,
    // which strict mode and the foreign keys could refuse. Both settings hold for this session
    // only.
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0, SESSION sql_mode = ''"));
    // Supplier: 950,000 open on credit (freight 20,000 not counted), a cash purchase
    // not counted at all.
    c.execute(QStringLiteral(
        "INSERT INTO beli (nofaktur, tanggal, idsupplier, idtermin, subtotal, biayaangkut, posting) VALUES "
        "('B1', '2026-12-01', 2, 2, 1000000, 20000, 1), ('B2', '2026-12-02', 2, 1, 500000, 0, 1)"));
    // Two allocations of 30,000 and 20,000 bring the open debt from 1,000,000 down to the 950,000
    // used below.
    c.execute(
        QStringLiteral("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) VALUES "
                       "('P1', 1, 'B1', 30000), ('P2', 1, 'B1', 20000)"));
    // Customer: two credit sales, each with two allocations (a join that summed across
    // them would count each sale twice).
    c.execute(QStringLiteral("INSERT INTO jual (nonota, tanggal, idpelanggan, idtermin, subtotal, "
                             "disknominal, pajaknominal, posting) "
                             "VALUES ('J1', '2026-12-01', 2, 2, 600000, 0, 0, 1), ('J2', '2026-12-02', 2, 3, "
                             "500000, 100000, 50000, 1), "
                             "('J3', '2026-12-02', 2, 1, 900000, 0, 0, 1)"));
    // Each sale gets 75,000 in two parts. J2 counts 500,000 − 100,000 + 50,000 = 450,000, and the
    // cash sale J3 of 900,000 must stay out of the sum.
    c.execute(
        QStringLiteral("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) VALUES "
                       "('R1', 1, 'J1', 50000), ('R1', 2, 'J2', 25000), ('R2', 1, 'J1', 25000), "
                       "('R2', 2, 'J2', 50000)"));
    // Has to be restored before orders are saved: the connection is shared, and the saves below
    // should run under the server's normal checks.
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1, SESSION sql_mode = DEFAULT"));
    // Customer open: 600,000 + 450,000 − 150,000 = 900,000 against 1,000,000.
    const QString hutang =
        QStringLiteral("Hutang anda terhadap supplier Pemasok Terbatas sudah mencapai batas, "
                       "Silakan anda bayar tagihan terlebih dahulu");
    const QString piutang = QStringLiteral("Jumlah hutang pelanggan Toko Batas telah mencapai batas, silakan "
                                           "ingatkan pelanggan yang dimaksud");
    struct Kasus {
        const TSisiOrder& sisi;
        qint32 pihak;
        const char* harga;
        const char* pajak;
        // Empty means the order is accepted. Tolakan also gives an empty text when nothing was
        // refused, so one comparison covers both outcomes.
        QString tolak;
    };
    // Supplier: 950,000 + 60,000 is over 1,000,000; + 50,000 reaches it exactly and passes; a tax
    // of 0.0002 % adds 0.1 and tips it over. Customer: 900,000 + 100,000.0001 is over, while
    // 90,909.0909 with 10 % tax (9,090.9091) comes to exactly 100,000 and passes.
    for (const Kasus& k : {Kasus{SisiOrderSupplier(), SUPPLIER_BATAS, "60000", "0", hutang},
                           Kasus{SisiOrderSupplier(), SUPPLIER_BATAS, "50000", "0", {}},
                           Kasus{SisiOrderSupplier(), SUPPLIER_BATAS, "50000", "0.0002", hutang},
                           Kasus{SisiOrderSupplier(), SUPPLIER, "99999999", "0", {}},
                           Kasus{SisiOrderPelanggan(), PELANGGAN_BATAS, "100000.0001", "0", piutang},
                           Kasus{SisiOrderPelanggan(), PELANGGAN_BATAS, "90909.0909", "10", {}},
                           Kasus{SisiOrderPelanggan(), PELANGGAN, "99999999", "0", {}}}) {
        SCOPED_TRACE(k.sisi.Tabel.toStdString() + " " + k.harga);
        TOrder o = Order(k.pihak, {Garis("A", "1", k.harga)});
        o.PajakPersen = D(k.pajak);
        const int sebelum = Nilai(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.sisi.Tabel)).toInt();
        // The check that can be asked beforehand and the save itself must agree. Both look at the
        // order's total with tax, not at its subtotal.
        EXPECT_EQ(CekBatasOrder(c, k.sisi, k.pihak, TotalOrder(o).Total), k.tolak);
        EXPECT_EQ(Tolakan([&] { SimpanOrder(c, k.sisi, o); }), k.tolak);
        EXPECT_EQ(Nilai(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.sisi.Tabel)).toInt(),
                  sebelum + (k.tolak.isEmpty() ? 1 : 0));
        // Saved orders are no credit documents: the next check sees the same open amount.
        c.execute(QStringLiteral("DELETE FROM %1").arg(k.sisi.TabelDetail));
        // The lines were deleted first, so that no line is left pointing at a header that is gone.
        c.execute(QStringLiteral("DELETE FROM %1").arg(k.sisi.Tabel));
    }
}

TEST_F(OrderTest, AFailingSaveWritesNothingAndUsesNoNumber) {
    db::Connection& c = conn();
    // Clears a trigger left by a run that stopped before its own DROP; CREATE TRIGGER would fail
    // on the existing name.
    c.execute(QStringLiteral("DROP TRIGGER IF EXISTS gagal_order"));
    // It raises only for item B. The order's first line, A, does not trip it, so the save fails
    // part of the way through and has something to take back.
    c.execute(QStringLiteral(
        "CREATE TRIGGER gagal_order BEFORE INSERT ON orderpelanggandetail FOR EACH ROW "
        "BEGIN IF NEW.kodebarang = 'B' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'; "
        "END IF; END"));
    TOrder o = Order(PELANGGAN, {Garis("A", "1", "100"), Garis("B", "1", "100")});
    EXPECT_THROW(SimpanOrder(c, SisiOrderPelanggan(), o), db::DbError);
    EXPECT_EQ(Nilai(c, QStringLiteral("SELECT COUNT(*) FROM orderpelanggan")).toInt(), 0);
    EXPECT_EQ(Nilai(c, QStringLiteral("SELECT COUNT(*) FROM orderpelanggandetail")).toInt(), 0);
    c.execute(QStringLiteral("DROP TRIGGER gagal_order"));
    // The same order succeeds once the trigger is gone and gets the first number, which shows that
    // the failed save gave back its number together with its rows.
    EXPECT_EQ(SimpanOrder(c, SisiOrderPelanggan(), o), QStringLiteral("PST.POp202600000001"));
    // An order without lines is a valid order.
    EXPECT_EQ(SimpanOrder(c, SisiOrderSupplier(), Order(SUPPLIER, {})),
              QStringLiteral("PST.POs202600000001"));
    // Without lines the subtotal is stored as 0.0000 and not as NULL.
    EXPECT_EQ(Baris(c, QStringLiteral("SELECT subtotal FROM ordersupplier")), QStringList({"0.0000"}));
}

TEST_F(OrderTest, TheLineTableAddsOneLinePerItemWithBoundValues) {
    db::Connection& c = conn();
    for (const TSisiOrder* s : {&SisiOrderPelanggan(), &SisiOrderSupplier()}) {
        SCOPED_TRACE(s->TabelTemp.toStdString());
        c.execute(SqlBuatTempOrder(*s));
        // The connection outlives the single test, so lines put into this table earlier must not
        // count here.
        c.execute(QStringLiteral("TRUNCATE %1").arg(s->TabelTemp));
        // The values are matched to the fields by position. Several neighbours share a type, so a
        // swapped pair would compile and show only in the checks.
        TBarisTemp a{QStringLiteral("A"),
                     QStringLiteral("A"),
                     QStringLiteral("Barang A"),
                     QStringLiteral("Barang"),
                     D("2"),
                     D("10"),
                     DUS,
                     QStringLiteral("dus"),
                     D("54000"),
                     D("4500")};
        TambahBarisTemp(c, *s, a);
        TBarisTemp b = a;
        b.KodeBarang = b.Kode = QStringLiteral("B");
        b.NamaBarang = QStringLiteral("Kopi 'Luwak' \\ \"asli\" – café 咖啡");
        b.Qty = D("1.5");
        b.IdSatuan = PCS;
        b.Satuan = QStringLiteral("Pcs");
        b.Harga = b.HargaDasar = D("1.25");
        TambahBarisTemp(c, *s, b);
        // The same item again: its quantity adds up; unit and price of the first entry stay.
        a.Qty = D("3");
        a.IdSatuan = PCS;
        a.Satuan = QStringLiteral("Pcs");
        a.Harga = D("5000");
        // Quantity becomes 2 + 3 = 5, still in dus at 54000, hence the subtotal of 270000. Taking
        // over the new unit or its price of 5000 would change what the first entry meant.
        TambahBarisTemp(c, *s, a);
        // A line that cannot be written fails loudly and the others stay.
        TBarisTemp rusak = b;
        rusak.KodeBarang = QStringLiteral("C");
        // The text of 21 characters is what the server refuses. The error has to reach the caller,
        // because a swallowed one would leave the window without the line and without a word.
        rusak.Kode = QStringLiteral("K").repeated(21);
        EXPECT_THROW(TambahBarisTemp(c, *s, rusak), db::DbError);
        // The price columns have different names on the two sides, so they are taken from the
        // side's description. B's subtotal is 1.5 × 1.25 = 1.875.
        EXPECT_EQ(
            Baris(c, QStringLiteral("SELECT kodebarang, nourut, namabarang, qty, idsatuan, %1, %2, subtotal "
                                    "FROM %3 ORDER BY nourut")
                         .arg(s->KolomHarga, s->KolomHargaDasar, s->TabelTemp)),
            QStringList(
                {"A|1|Barang A|5.0000|2|54000.0000|4500.0000|270000.0000",
                 QStringLiteral("B|2|Kopi 'Luwak' \\ \"asli\" – café 咖啡|1.5000|1|1.2500|1.2500|1.8750")}));
        const std::vector<TBarisOrder> baris = BacaTempOrder(c, *s);
        // ASSERT and not EXPECT, since the next lines read the second element and would run past
        // the end of a shorter list.
        ASSERT_EQ(baris.size(), 2u);
        EXPECT_EQ(baris[1].NamaBarang, b.NamaBarang);
        EXPECT_EQ(baris[1].Subtotal(), D("1.875"));
    }
}

TEST_F(OrderTest, SuggestionsAndUnitsFollowTheSidesPriceLevel) {
    db::Connection& c = conn();
    // Gives each row as code, price per piece and stock. The price goes through Decimal, so it
    // prints as 4500 without trailing zeros.
    auto saran = [&](const QString& teks, int harga) {
        db::Query q(&c, true);
        BukaSaranOrder(q, teks, harga);
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.asString("kodebarang") + "|" + q.asDecimal("hargajual").toString() + "|" +
                       q.asDecimal("totalstok").toString();
        return out;
    };
    // Level 2 holds A's box at 54,000: 4,500 a piece; stock only in A's own warehouse.
    EXPECT_EQ(saran("barang", 2), QStringList({"A|4500|7", "B|9500|0"}));
    // Level 1 gives A's own piece price of 5000. B has no stock row and still shows 0, not an
    // empty value.
    EXPECT_EQ(saran("barang", 1), QStringList({"A|5000|7", "B|10000|0"}));
    EXPECT_EQ(saran("899002", 0), QStringList({"B|10000|0"}));
    // A typed percent sign is looked for as a character. As a LIKE wildcard it would list every
    // item.
    EXPECT_EQ(saran("%", 0), QStringList());
    // The quote, the comment marker and the backslash remain part of the searched text and match
    // nothing.
    EXPECT_EQ(saran("' OR 1=1 -- \\", 0), QStringList());
    // A closed item drops out of the suggestions, although its name still matches.
    c.execute(QStringLiteral("UPDATE barang SET tutup = 1 WHERE kodebarang = 'B'"));
    EXPECT_EQ(saran("barang", 0), QStringList({"A|5000|7"}));

    auto satuan = [&](int harga, bool berharga) {
        QStringList out;
        for (const TSatuanOrder& u : SatuanOrder(c, QStringLiteral("A"), harga, berharga))
            out << u.Satuan + "|" + u.Faktor.toString() + "|" + u.Harga.toString();
        return out;
    };
    // The price belongs to the whole unit, 54000 for a dus of 12, unlike the suggestions, which
    // divide it down to one piece.
    EXPECT_EQ(satuan(1, true), QStringList({"Pcs|1|5000", "dus|12|54000"}));
    c.execute(QStringLiteral("DELETE FROM barang_harga WHERE idharga = 2"));
    // With berharga true a unit without a price is left out; with false it stays in the list at
    // price 0.
    EXPECT_EQ(satuan(1, true), QStringList({"Pcs|1|5000"}));
    EXPECT_EQ(satuan(1, false), QStringList({"Pcs|1|5000", "dus|12|0"}));
}

TEST_F(OrderTest, StationsSavingAtOnceGetDistinctNumbersAndOneToggleWins) {
    // Four threads with three saves each make twelve orders. Even threads write customer orders
    // and odd ones supplier orders, so each table must end with six.
    constexpr int Stasiun = 4, Per = 3;
    std::vector<std::thread> t;
    std::atomic<int> gagal{0};
    for (int i = 0; i < Stasiun; ++i)
        t.emplace_back([&, i] {
            try {
                // Each thread opens a connection of its own, because transactions belong to a
                // connection and the threads must compete as separate stations do.
                auto c = testsupport::connectTestDb();
                const TSisiOrder& s = i % 2 ? SisiOrderSupplier() : SisiOrderPelanggan();
                for (int n = 0; n < Per; ++n)
                    SimpanOrder(*c, s, Order(1, {Garis("A", "1", "10")}));
            } catch (...) {
                // An exception that leaves a thread function ends the whole process, so it is
                // caught and counted here and checked after the join.
                ++gagal;
            }
        });
    for (std::thread& x : t)
        x.join();
    EXPECT_EQ(gagal.load(), 0);
    // Six rows, six distinct numbers and a highest number ending in 6 together rule out duplicates
    // as well as gaps. MAX works on the text because the numbers have a fixed width.
    for (const char* tabel : {"orderpelanggan", "ordersupplier"})
        EXPECT_EQ(Nilai(conn(),
                        QStringLiteral("SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT nomor), '/', MAX(nomor)) "
                                       "FROM %1")
                            .arg(QLatin1String(tabel)))
                      .toString(),
                  QStringLiteral("6/6/") + (QLatin1String(tabel) == QLatin1String("orderpelanggan")
                                                ? QStringLiteral("PST.POp202600000006")
                                                : QStringLiteral("PST.POs202600000006")));

    // Two stations unposting one order: the second finds it done.
    const QString no = Nilai(conn(), QStringLiteral("SELECT MIN(nomor) FROM ordersupplier")).toString();
    auto lain = testsupport::connectTestDb();
    {
        // The outer transaction keeps the row lock that PostingOrder takes until the commit below,
        // which holds the order in the middle of the change.
        db::Transaction tr(conn());
        PostingOrder(conn(), SisiOrderSupplier(), no, false);
        std::thread kedua([&] {
            EXPECT_EQ(Tolakan([&] { PostingOrder(*lain, SisiOrderSupplier(), no, false); }),
                      QStringLiteral("Transaksi belum diposting"));
        });
        // Gives the second thread time to reach the locked row. If it is slower than this it finds
        // the committed state and is refused all the same, so the result does not hang on the
        // timing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // The commit has to come before the join. The second thread waits for this lock, and
        // joining first would make each side wait for the other.
        tr.commit();
        kedua.join();
    }
    EXPECT_EQ(
        Nilai(conn(), QStringLiteral("SELECT posting FROM ordersupplier WHERE nomor = '%1'").arg(no)).toInt(),
        0);
}

} // namespace

} // namespace order_test
