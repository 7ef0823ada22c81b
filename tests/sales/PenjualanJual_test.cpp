// The sales invoice's writer and the sales list's actions on a real store
// database: amounts, stock, cost, points, redemptions, the trade-in purchase, the
// credit limit and the refusals that write nothing.
#include "sales/JualFixture.h"
#include "trade/PenjualanHitung.h"
#include <QRandomGenerator>
#include <QThread>
#include <atomic>
#include <mutex>
#include <thread>

namespace penjualanjual_test {

using namespace jualtest;

// ---------------------------------------------------------------------------
// Arithmetic

TEST(JualHitung, InvoiceTotalsWithTradeInsDiscountsAndTax) {
    // Amounts and percentages are held as decimal text and turned into Decimal by D(), so the
    // expected totals can be compared for equality without a tolerance.
    struct Kasus {
        std::vector<TBarisJual> Baris;
        const char *DiskPersen, *DiskNilai, *PajakPersen;
        const char *SubTotal, *DiskNominal, *Pajak, *Total;
    };
    const TBarisJual jual = BarisJual(1, "A", "1", "200000");
    const TBarisJual tt = BarisJual(2, "AKI", "1", "50000", PCS, "TT");
    for (const Kasus& k : {
             // A trade-in of 50,000 against a line of 200,000, 10 %, 5,000 off, 10 % tax.
             Kasus{{jual, tt}, "10", "5000", "10", "150000", "15000", "13000", "143000"},
             // Trade-ins only: a negative subtotal and total.
             Kasus{{tt}, "0", "0", "0", "-50000", "0", "0", "-50000"},
             Kasus{{}, "0", "0", "0", "0", "0", "0", "0"},
         }) {
        // First case traced: 200,000 - 50,000 = 150,000; 10 % of that is 15,000; less the further
        // 5,000 leaves 130,000; tax on this is 13,000, total 143,000. DiskNominal holds the
        // percentage part alone, so the 5,000 shows up in the tax and the total but not in that
        // field.
        const TTotalJual t =
            HitungTotalJual(k.Baris, D(k.DiskPersen), D(k.DiskNilai), D("0"), D(k.PajakPersen));
        EXPECT_EQ(t.SubTotal, D(k.SubTotal));
        EXPECT_EQ(t.DiskNominal, D(k.DiskNominal));
        EXPECT_EQ(t.PajakNominal, D(k.Pajak));
        EXPECT_EQ(t.Total, D(k.Total));
    }
    // The header's A+B+C amount stays as given while the lines change.
    TTotalJual a = HitungTotalJual({jual}, D("0"), D("0"), D("19000"), D("0"));
    // With the line doubled the subtotal is 400,000 and 19,000 comes off once, giving 381,000. An
    // amount scaled with the lines would give 362,000.
    TTotalJual b = HitungTotalJual({jual, jual}, D("0"), D("0"), D("19000"), D("0"));
    EXPECT_EQ(a.Total, D("181000"));
    EXPECT_EQ(b.Total, D("381000"));
}

TEST(JualHitung, UnitChangeFollowsTheBasePriceAndItsPercent) {
    TBarisJual b = BarisJual(1, "A", "2", "20000");
    b.DiskPersen = D("5"); // 5 % of a piece
    // Setting DiskPersen alone changes no amount; Hitung works out the nominal discount per unit,
    // here 5 % of 20,000 = 1,000.
    b.Hitung();
    EXPECT_EQ(b.DiskNominal, D("1000"));
    // The quantity of 2 stays and the price is multiplied by the factor: 20,000 x 12 = 240,000.
    // The percentage is then applied to the new price, so the subtotal is 2 x (240,000 - 12,000) =
    // 456,000.
    GantiSatuan(b, BOX, QStringLiteral("Box"), D("12"));
    EXPECT_EQ(b.HargaJual, D("240000"));
    EXPECT_EQ(b.DiskNominal, D("12000")); // 5 % of the box
    EXPECT_EQ(b.SubTotal, D("456000"));
    // Going back to pieces must restore the first figures, 2 x (20,000 - 1,000) = 38,000. A
    // discount kept from the box, 12,000 a unit, would spoil this.
    GantiSatuan(b, PCS, QStringLiteral("Pcs"), D("1"));
    EXPECT_EQ(b.HargaJual, D("20000"));
    EXPECT_EQ(b.SubTotal, D("38000"));
}

TEST(JualHitung, StockCheckInBaseUnits) {
    struct Kasus {
        const char *Qty, *Faktor, *Lainnya, *Tersedia;
        const char* Hasil; // nullptr: fits
    };
    for (const Kasus& k : {
             Kasus{"3", "12", "0", "30", "2.5"},   // a box of 12 at 30 pieces
             Kasus{"2", "12", "0", "30", nullptr}, // 24 of 30
             Kasus{"20", "1", "15", "30", "15"},   // two lines of one item
             Kasus{"1", "12", "30", "30", "0"},    // nothing left
             Kasus{"5", "1", "0", "-2", "0"},      // never below 0
             Kasus{"1", "7", "0", "10", nullptr}, Kasus{"2", "7", "0", "10", "1.4285"}, // down at four places
             Kasus{"30", "1", "0", "30", nullptr},                                      // equal fits
         }) {
        // The quantity is in the line's own unit, while Lainnya (what other lines of the item
        // take) and Tersedia are in base units. The result is the largest quantity that still
        // fits: (30 - 15) / 1 = 15. For 10 / 7 it is cut to 1.4285, because 1.4286 x 7 = 10.0002
        // would exceed the stock.
        const auto r = PotongQty(D(k.Qty), D(k.Faktor), D(k.Lainnya), D(k.Tersedia));
        if (!k.Hasil)
            EXPECT_FALSE(r.has_value()) << k.Qty << " x " << k.Faktor;
        else
            EXPECT_EQ(r.value_or(D("-1")), D(k.Hasil)) << k.Qty << " x " << k.Faktor;
    }
}

TEST(JualHitung, DueDates) {
    // The numbers after the date are years, months and days. A day that the target month lacks
    // becomes that month's last day, so 31 January plus one month is 29 February in a leap year
    // and 28 February otherwise.
    EXPECT_EQ(JatuhTempo(QDate(2024, 1, 31), 0, 1, 0), QDate(2024, 2, 29));
    EXPECT_EQ(JatuhTempo(QDate(2023, 1, 31), 0, 1, 0), QDate(2023, 2, 28));
    EXPECT_EQ(JatuhTempo(QDate(2024, 2, 29), 1, 0, 0), QDate(2025, 2, 28));
    EXPECT_EQ(JatuhTempo(QDate(2026, 12, 17), 0, 0, 14), QDate(2026, 12, 31));
    // All three parts at once: one year and two months lead to 29 February 2028, and three days
    // more to 3 March.
    EXPECT_EQ(JatuhTempo(QDate(2026, 12, 31), 1, 2, 3), QDate(2028, 3, 3));
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(JualTest, SavedRowsPointsBoxesAndCost) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("4"), D("1000")}}});
    Beli(conn(), "P2", QDate(2026, 12, 2), {{"A", {D("2"), D("1100")}}});
    // Set after both purchases so that the shortfall has a cost unlike either layer's. The line's
    // cost is then (4 x 1,000 + 2 x 1,100 + 4 x 1,200) / 10 = 1,100.
    conn().execute("UPDATE barang SET hargapokok = 1200 WHERE kodebarang = 'A'");
    // 6 points on 160,000 (50,000 a step, times 2); the header discount lowers none.
    TJual j = Faktur({BarisJual(1, "A", "10", "16000")}, MEMBER, KREDIT);
    // The discount brings the invoice down to 144,000, which holds two whole steps of 50,000 and
    // would earn 4 points. The 6 expected below come from the three steps in the undiscounted
    // 160,000.
    j.DiskPersen = D("10");
    j.NoFaktur = QStringLiteral("INV-1");
    const QString no = Simpan(j);
    EXPECT_TRUE(no.contains("JL")) << no.toStdString();
    EXPECT_EQ(Rows(conn(),
                   "SELECT nofaktur, DATE_FORMAT(tanggal, '%Y-%m-%d %H:%i'), subtotal, disknominal, poin, "
                   "posting, dari, jenisbayar, idbank, idjenisbayar FROM jual"),
              (std::vector<QStringList>{{"INV-1", "2026-12-17 00:00", "160000.0000", "16000.0000", "6", "1",
                                         "2", "cash", "0", "0"}}));
    EXPECT_EQ(Poin(MEMBER), D("106"));
    // 10 pieces over layers 4 at 1,000 and 2 at 1,100, the 4 short at the item's cost 1,200.
    EXPECT_EQ(HargaPokok(no, 1), D("1100"));
    // Six pieces were bought and ten sold. The invoice is accepted and the running stock goes
    // negative.
    EXPECT_EQ(Stok("A"), D("-4"));
    CekInvarian();
    // Two boxes of 12: 24 out on the card and the running stock.
    const QString no2 = Simpan(Faktur({BarisJual(1, "A", "2", "240000", BOX)}));
    EXPECT_EQ(Nilai(conn(), "SELECT SUM(stok_out) FROM kartu_stok WHERE kodetransaksi = " + QuotedSQL(no2)),
              D("24"));
    EXPECT_EQ(Stok("A"), D("-28"));
    // A unit without a conversion row moves its quantity as pieces.
    Beli(conn(), "P3", QDate(2026, 12, 3), {{"B", {D("20"), D("100")}}});
    // The box of B counts as one piece, so 20 - 1 - 2 = 17 remain, and both lines get the layer's
    // cost of 100 without a factor.
    const QString no3 = Simpan(Faktur({BarisJual(1, "B", "1", "1000", BOX), BarisJual(2, "B", "2", "100")}));
    EXPECT_EQ(Stok("B"), D("17"));
    EXPECT_EQ(HargaPokok(no3, 1), D("100"));
    EXPECT_EQ(HargaPokok(no3, 2), D("100"));
    // An empty invoice: zero totals, no lines, no stock.
    const int kartu = Hitung("SELECT COUNT(*) FROM kartu_stok");
    // The writer accepts an invoice without lines. The card's row count was taken just before, so
    // the later comparison shows that this save added no stock movement.
    const QString kosong = Simpan(Faktur({}));
    EXPECT_EQ(Rows(conn(), "SELECT subtotal, poin FROM jual WHERE nonota = " + QuotedSQL(kosong)),
              (std::vector<QStringList>{{"0.0000", "0"}}));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM kartu_stok"), kartu);
    CekInvarian();
}

TEST_F(JualTest, TradeInBecomesAPurchaseWithoutSupplier) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"B", {D("5"), D("200000")}}});
    // Two used batteries at 50,000 against a line of 300,000.
    const TJual j = Faktur({BarisJual(1, "B", "1", "300000"), BarisJual(2, "AKI", "2", "50000", PCS, "TT")});
    const QString no = Simpan(j);
    // The trade-in lowers what the customer owes: 300,000 - 2 x 50,000 = 200,000.
    EXPECT_EQ(Nilai(conn(), "SELECT subtotal FROM jual"), D("200000"));
    // The purchase made from the trade-in carries the sale's own number and supplier 0. That pair
    // is how the later steps of this test find it again.
    EXPECT_EQ(
        Rows(conn(), "SELECT nonota, idsupplier, idtermin, subtotal, posting FROM beli WHERE idsupplier = 0"),
        (std::vector<QStringList>{{no, "0", "1", "100000.0000", "1"}}));
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, stok_in, jenistransaksi, idgudang FROM kartu_stok "
                           "WHERE kodebarang = 'AKI'"),
              (std::vector<QStringList>{{"AKI", "2.0000", "2", "1"}}));
    EXPECT_EQ(Stok("AKI"), D("2"));
    // The battery line is kept on the purchase and not among the sale's lines, so a loaded invoice
    // has to be put together from both documents.
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jualdetail"), 1);
    CekInvarian();
    // Loading gives back both kinds of line.
    const TMuatJual m = MuatJual(conn(), no);
    // An assertion that ends the test, because the next checks index the second line.
    ASSERT_EQ(m.Jual.Baris.size(), 2u);
    EXPECT_EQ(m.Jual.Baris[1].Status, "TT");
    EXPECT_EQ(m.Jual.Baris[1].SubTotal, D("100000"));

    // Re-saved with the trade-in changed, then kept, then removed.
    TJual ubah = m.Jual;
    // The cost method is a setting, so the test puts it on the loaded invoice by hand before
    // saving it again.
    ubah.MetodeHPP = j.MetodeHPP;
    // Hitung is not called after this change, so the line still holds a subtotal of 100,000. The
    // 150,000 expected on the purchase shows that saving works the amount out anew from 3 x
    // 50,000.
    ubah.Baris[1].Qty = D("3");
    // Unposting returns the number of the sale's journal, which is empty here because none was
    // recorded. It comes before the re-save so that the old stock movements are taken back first.
    ASSERT_EQ(UnpostingPenjualan(conn(), no), QString());
    EXPECT_EQ(Simpan(ubah), no);
    EXPECT_EQ(Rows(conn(), "SELECT COUNT(*), SUM(subtotal) FROM beli WHERE idsupplier = 0"),
              (std::vector<QStringList>{{"1", "150000.0000"}}));
    EXPECT_EQ(Stok("AKI"), D("3"));
    CekInvarian();
    // Saving again without a change must replace the purchase and not add a second one: the stock
    // stays at 3 and does not become 6.
    UnpostingPenjualan(conn(), no);
    Simpan(ubah);
    EXPECT_EQ(Stok("AKI"), D("3"));
    CekInvarian();
    UnpostingPenjualan(conn(), no);
    // The trade-in is the last line, so this leaves a plain sale. Its purchase, its card rows and
    // its stock must then all disappear.
    ubah.Baris.pop_back();
    Simpan(ubah);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM beli WHERE idsupplier = 0"), 0);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM kartu_stok WHERE kodebarang = 'AKI'"), 0);
    EXPECT_EQ(Stok("AKI"), D("0"));
    CekInvarian();

    // Once a battery is sold on, the trade-in can no longer change.
    UnpostingPenjualan(conn(), no);
    ubah.Baris.push_back(BarisJual(2, "AKI", "2", "50000", PCS, "TT"));
    Simpan(ubah);
    Simpan(Faktur({BarisJual(1, "AKI", "1", "60000")}));
    UnpostingPenjualan(conn(), no);
    // Taken after the unposting, which is still allowed. The picture therefore covers just the two
    // refused calls, and neither may leave a trace.
    const QString jejak = Jejak();
    EXPECT_EQ(Tolakan([&] { Simpan(ubah); }), SBarangSudahDigunakan);
    EXPECT_EQ(Tolakan([&] { HapusPenjualan(conn(), no); }), SBarangSudahDigunakan);
    EXPECT_EQ(Jejak(), jejak);
    CekInvarian();
}

TEST_F(JualTest, CustomerInvoiceNumbersAndDuplicateTradeInLines) {
    TJual j = Faktur({BarisJual(1, "C", "1", "5000")});
    Simpan(j);
    Simpan(j); // two NULL numbers
    j.NoFaktur = QStringLiteral("FK-7");
    Simpan(j);
    const QString jejak = Jejak();
    try {
        Simpan(j);
        ADD_FAILURE() << "an equal number saved";
    } catch (const db::DbError& e) {
        // 1062 is MySQL's code for a duplicate key. The two saves without a number passed because
        // a unique key accepts several NULLs.
        EXPECT_EQ(e.code(), 1062);
    }
    // One item on two trade-in lines fails on the purchase lines' key.
    TJual dua =
        Faktur({BarisJual(1, "AKI", "1", "1000", PCS, "TT"), BarisJual(2, "AKI", "1", "1000", PCS, "TT")});
    EXPECT_THROW(Simpan(dua), db::DbError);
    EXPECT_EQ(Jejak(), jejak);
}

TEST_F(JualTest, HostileTextsStoredVerbatim) {
    // Holds what careless quoting would damage: a quote, a backslash, double quotes, the word
    // null, letters outside ASCII and the LIKE wildcards.
    const QString teks = QStringLiteral("O'Neil \\ \"null\" é—ü%_");
    TJual j = Faktur({BarisJual(1, "C", "1", "5000")});
    j.NoFaktur = teks.left(20);
    // A memo consisting of just this word must be stored as text and not turn into an SQL NULL.
    j.Memo = QStringLiteral("null");
    j.NoKartu = teks;
    j.JenisBayar = QStringLiteral("Non Cash");
    j.Baris[0].Memo = teks;
    const QString no = Simpan(j);
    EXPECT_EQ(Rows(conn(), "SELECT nofaktur, memo, nokartu, jenisbayar FROM jual"),
              (std::vector<QStringList>{{teks.left(20), "null", teks, "non cash"}}));
    EXPECT_EQ(Text(conn(), "SELECT memo FROM jualdetail"), teks);
    const TMuatJual m = MuatJual(conn(), no);
    EXPECT_EQ(m.Jual.NoFaktur.toString(), teks.left(20));
    // The table holds the payment kind in lower case, as the row above shows, and loading turns it
    // back into the spelling the program uses.
    EXPECT_EQ(m.Jual.JenisBayar, "Non Cash");
}

TEST_F(JualTest, CreditLimitCountsEachOpenSaleOnce) {
    // Customer 3 may owe 500,000.
    const QString a = Simpan(Faktur({BarisJual(1, "C", "60", "5000")}, TERBATAS, KREDIT)); // 300,000
    struct Kasus {
        const char* Harga;
        int Termin;
        bool Tolak;
    };
    // Every case comes on top of the 300,000 already open. Five at 40,000 reach 500,000 exactly
    // and pass; five at 40,001 make 500,005 and are refused.
    for (const Kasus& k : {Kasus{"40000", KREDIT, false},    // 200,000: exactly the limit
                           Kasus{"40001", KREDIT, true},     // beyond it
                           Kasus{"900000", TUNAI, false}}) { // a cash sale is never limited
        const TJual j = Faktur({BarisJual(1, "C", "5", k.Harga)}, TERBATAS, k.Termin);
        // The check made beforehand returns the refusal's text, or an empty string when the sale
        // is allowed. Saving must come to the same verdict with the same words.
        EXPECT_EQ(CekPiutangPelanggan(conn(), j), k.Tolak ? TeksBatasPiutang("Toko O'Brien") : QString())
            << k.Harga;
        const QString jejak = Jejak();
        const QString t = Tolakan([&] {
            // This transaction is not committed, so leaving the block rolls back an accepted sale
            // too. Without that, the 200,000 of the first case would count against the next one.
            db::Transaction tr(conn());
            Simpan(j);
            // Nothing of it stays: the check is repeated for the next case.
        });
        EXPECT_EQ(t, k.Tolak ? TeksBatasPiutang("Toko O'Brien") : QString());
        EXPECT_EQ(Jejak(), jejak);
    }
    // An unchanged re-save of the open sale counts it once.
    TJual ulang = MuatJual(conn(), a).Jual;
    ulang.MetodeHPP = Pengaturan[pgHPP];
    UnpostingPenjualan(conn(), a);
    // Counting the stored sale beside its own re-save would give 600,000 and refuse it.
    EXPECT_EQ(CekPiutangPelanggan(conn(), ulang), QString());
    Simpan(ulang);
    // A receipt of 100,000 makes room for 300,000 more.
    conn().execute("INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan, posting) "
                   "VALUES ('PP1', '2026-12-17', 3, 1)");
    conn().execute("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) "
                   "VALUES ('PP1', 1, " +
                   QuotedSQL(a) + ", 100000)");
    EXPECT_EQ(CekPiutangPelanggan(conn(), Faktur({BarisJual(1, "C", "60", "5000")}, TERBATAS, KREDIT)),
              QString());
    // The receipt leaves 200,000 open. Sixty pieces add 300,000 and meet the limit, while the
    // sixty-first takes the debt to 505,000.
    EXPECT_NE(CekPiutangPelanggan(conn(), Faktur({BarisJual(1, "C", "61", "5000")}, TERBATAS, KREDIT)),
              QString());
    // No limit (0) never refuses.
    conn().execute("UPDATE pelanggan SET maxpiutang = 0 WHERE idpelanggan = 3");
    EXPECT_EQ(CekPiutangPelanggan(conn(), Faktur({BarisJual(1, "C", "1", "99999999")}, TERBATAS, KREDIT)),
              QString());
}

TEST_F(JualTest, StockLimitAtSaveInBaseUnits) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("30"), D("1000")}}});
    // Both lines of A count together in pieces: 2 x 12 + 7 = 31 against 30 on hand. Either line
    // alone would fit.
    TJual j = Faktur({BarisJual(1, "A", "2", "240000", BOX), BarisJual(2, "A", "7", "20000"),
                      BarisJual(3, "JS", "100", "15000")});
    j.JualStokNol = QStringLiteral("0");
    const QString jejak = Jejak();
    EXPECT_EQ(Tolakan([&] { Simpan(j); }), SQtyMelebihiStok); // 31 of 30
    EXPECT_EQ(Jejak(), jejak);
    j.Baris[1].Qty = D("6"); // 30 of 30; the service is never limited
    j.Baris[1].Hitung();
    Simpan(j);
    EXPECT_EQ(Stok("A"), D("0"));
    // Any other setting sells into shortfall.
    j.JualStokNol = QStringLiteral("1");
    // Saving the same invoice again creates a second one, so the stock goes from 0 to -30.
    Simpan(j);
    EXPECT_EQ(Stok("A"), D("-30"));
    CekInvarian();
}

TEST_F(JualTest, ResaveReplacesRedemptionsAndPoints) {
    conn().execute("UPDATE pelanggan SET totalpoin = 100 WHERE idpelanggan = 2");
    TRewardPOS r;
    r.JumlahPoin = 20;
    r.JmlBarang = 2;
    r.KodeBarang = r.Kode = QStringLiteral("C");
    r.NamaBarang = QStringLiteral("Barang C");
    TRewardPOS nol = r;
    nol.JenisReward = QStringLiteral("Diskon Nominal");
    nol.JmlBarang = 0;                                           // counts once
    TJual j = Faktur({BarisJual(1, "A", "8", "20000")}, MEMBER); // 160,000: 6 points
    // The first reward costs 20 points for each of 2 items, 40 in all. The second has a count of 0
    // but is still charged its 20.
    j.Reward = {r, nol};
    const QString no = Simpan(j);
    EXPECT_EQ(Poin(MEMBER), D("46")); // 100 + 6 - 40 - 20
    EXPECT_EQ(Hitung("SELECT COUNT(DISTINCT nomor) FROM rewardpoin_penukaran"), 1);
    // Re-saved: one set of rows, one charge, the earning replaced.
    TJual ulang = MuatJual(conn(), no).Jual;
    ASSERT_EQ(ulang.Reward.size(), 2u);
    ulang.MetodeHPP = j.MetodeHPP;
    // The step and the multiplier are settings as well, and saving works the earned points out
    // again: 160,000 holds three steps, times 2.
    ulang.BatasPoin = j.BatasPoin;
    ulang.PengaliPoin = j.PengaliPoin;
    UnpostingPenjualan(conn(), no);
    Simpan(ulang);
    // The old earning and charge are taken back before the new ones apply. Applied on top, they
    // would give 46 + 6 - 60 = -8.
    EXPECT_EQ(Poin(MEMBER), D("46"));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM rewardpoin_penukaran"), 2);
    // Without redemptions: no kind-18 number, the points back.
    ulang.Reward.clear();
    UnpostingPenjualan(conn(), no);
    Simpan(ulang);
    EXPECT_EQ(Poin(MEMBER), D("106"));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM rewardpoin_penukaran"), 0);
    // Deleted: the earned points go too, never below zero.
    conn().execute("UPDATE pelanggan SET totalpoin = 4 WHERE idpelanggan = 2");
    UnpostingPenjualan(conn(), no);
    HapusPenjualan(conn(), no);
    // Taking back the 6 earned points from a balance of 4 would give -2, so the balance stops at
    // 0.
    EXPECT_EQ(Poin(MEMBER), D("0"));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 0);
    CekInvarian();
}

TEST_F(JualTest, FailingTriggerLeavesNothing) {
    conn().execute("DROP TRIGGER IF EXISTS gagal_belidetail");
    // The failure strikes in the lines of the trade-in purchase, so whatever the same save had
    // written for the invoice before that has to be rolled back with it.
    conn().execute("CREATE TRIGGER gagal_belidetail BEFORE INSERT ON belidetail FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
    const QString jejak = Jejak();
    EXPECT_THROW(
        Simpan(Faktur({BarisJual(1, "C", "1", "5000"), BarisJual(2, "AKI", "1", "1000", PCS, "TT")}, MEMBER)),
        db::DbError);
    conn().execute("DROP TRIGGER gagal_belidetail");
    EXPECT_EQ(Jejak(), jejak);
}

// ---------------------------------------------------------------------------
// The list's actions

TEST_F(JualTest, ASaleOver128LayersRecordsEachSlice) {
    // 128 layers of one piece: half at 1,000, half at 1,100.
    for (int i = 1; i <= 128; ++i)
        Beli(conn(), QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QDate(2026, 12, 1),
             {{"A", {D("1"), D(i <= 64 ? "1000" : "1100")}}});
    const QString citraBeli = CitraStokHpp(conn());
    const QString no = Simpan(Faktur({BarisJual(1, "A", "128", "20000")}));
    EXPECT_EQ(Rows(conn(), "SELECT COUNT(*), MAX(nourut), SUM(qtypakai) FROM barang_hpp_pakai WHERE "
                           "notranspakai = " +
                               QuotedSQL(no)),
              (std::vector<QStringList>{{"128", "128", "128.0000"}}));
    // Half of the pieces at each price: (64 x 1,000 + 64 x 1,100) / 128 = 1,050.
    EXPECT_EQ(HargaPokok(no, 1), D("1050"));
    EXPECT_EQ(Stok("A"), D("0"));
    CekInvarian();
    // Unposting gives back each slice, posting takes them again, deleting gives them back.
    const QString citra = CitraStokHpp(conn());
    UnpostingPenjualan(conn(), no);
    // Compared with the picture taken before the sale, so a slice returned to the wrong layer
    // shows even when the total stock is right.
    EXPECT_EQ(CitraStokHpp(conn()), citraBeli);
    PostingPenjualan(conn(), no, QStringLiteral("FIFO"), QStringLiteral("1"));
    EXPECT_EQ(CitraStokHpp(conn()), citra);
    UnpostingPenjualan(conn(), no);
    HapusPenjualan(conn(), no);
    EXPECT_EQ(CitraStokHpp(conn()), citraBeli);
    CekInvarian();
}

TEST_F(JualTest, PostingToggleAndItsRefusals) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("4"), D("1000")}}});
    Beli(conn(), "P2", QDate(2026, 12, 2), {{"A", {D("2"), D("1100")}}});
    const QString no =
        Simpan(Faktur({BarisJual(1, "A", "1", "240000", BOX), BarisJual(2, "B", "3", "35000")}));
    const QString citra = CitraStokHpp(conn());
    // Marks the sale as journalled directly in the table, so that unposting has a journal to
    // cancel.
    conn().execute("UPDATE jual SET posting_ak = 1, nojurnal = 'JU-9' WHERE nonota = " + QuotedSQL(no));
    EXPECT_EQ(UnpostingPenjualan(conn(), no), "JU-9");
    // Both flags are cleared but the journal's number stays on the sale, and one row is added to
    // jurnalbatal.
    EXPECT_EQ(Rows(conn(), "SELECT posting, posting_ak, nojurnal FROM jual"),
              (std::vector<QStringList>{{"0", "0", "JU-9"}}));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jurnalbatal"), 1);
    EXPECT_EQ(Stok("A"), D("6"));
    CekInvarian();
    EXPECT_EQ(Tolakan([&] { UnpostingPenjualan(conn(), no); }), SSudahDiunposting);
    PostingPenjualan(conn(), no, QStringLiteral("FIFO"), QStringLiteral("1"));
    // Posting again must rebuild the same layers and shortfalls as the save did: 12 pieces of A
    // against 6 in stock, and B with no purchase at all.
    EXPECT_EQ(CitraStokHpp(conn()), citra);
    EXPECT_EQ(Tolakan([&] { PostingPenjualan(conn(), no, QStringLiteral("FIFO"), QStringLiteral("1")); }),
              SSudahDiposting);
    EXPECT_EQ(Tolakan([&] { HapusPenjualan(conn(), no); }), SSudahDiposting);
    conn().execute("UPDATE jual SET penerimaan = 1 WHERE nonota = " + QuotedSQL(no));
    EXPECT_EQ(Tolakan([&] { UnpostingPenjualan(conn(), no); }), SJualDiproses);
    EXPECT_EQ(Tolakan([&] { PostingPenjualan(conn(), "TIDAKADA", "FIFO", "1"); }), SDokumenTidakAda);
    CekInvarian();
}

TEST_F(JualTest, DeleteRefusedWhileAReturnRefersToIt) {
    const QString no = Simpan(Faktur({BarisJual(1, "C", "1", "5000")}));
    // A posted sale is refused for being posted. Unposting it first lets the deletion get as far
    // as the return that refers to it.
    UnpostingPenjualan(conn(), no);
    storefixture::Seed(conn(), {"INSERT INTO returjual (noreturjual, nonota, tanggal) VALUES ('RJ1', "
                                "(SELECT nonota FROM jual LIMIT 1), '2026-12-17')"});
    EXPECT_EQ(Tolakan([&] { HapusPenjualan(conn(), no); }), SDataSudahDipakai);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jualdetail"), 1);
    conn().execute("DELETE FROM returjual");
}

TEST_F(JualTest, TwoStationsOnOneSale) {
    const QString no = Simpan(Faktur({BarisJual(1, "C", "2", "5000")}));
    auto b = storefixture::Station();
    // A unposts and holds the row; B's unposting then finds it unposted.
    {
        db::Transaction t(conn());
        UnpostingPenjualan(conn(), no);
        std::thread other(
            [&] { EXPECT_EQ(Tolakan([&] { UnpostingPenjualan(*b, no); }), SSudahDiunposting); });
        // Gives the other thread time to reach the row while this transaction holds it. The commit
        // has to come before the join: the other way round, this thread would wait for one that is
        // itself waiting for the row.
        QThread::msleep(300);
        t.commit();
        other.join();
    }
    std::atomic<int> ok{0};
    QStringList pesan;
    std::mutex mu;
    std::vector<std::thread> st;
    for (int i = 0; i < 2; ++i)
        st.emplace_back([&, i] {
            // Both threads open a connection of their own, as two stations would, so they compete
            // in the database and not over one session.
            auto c = storefixture::Station();
            const QString t = Tolakan([&] { PostingPenjualan(*c, no, "FIFO", "1"); });
            // The lock guards the message list, which both threads may append to. An empty text
            // from Tolakan means that the posting succeeded.
            std::lock_guard l(mu);
            if (t.isEmpty())
                ++ok;
            else
                pesan << t;
        });
    for (auto& t : st)
        t.join();
    EXPECT_EQ(ok.load(), 1);
    EXPECT_EQ(pesan, QStringList{SSudahDiposting});
    // Two pieces went out once. Had both postings taken effect, the stock would be -4.
    EXPECT_EQ(Stok("C"), D("-2"));
    CekInvarian();
}

TEST_F(JualTest, RandomHistoryKeepsTheStockRules) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("30"), D("1000")}}, {"B", {D("10"), D("500")}}});
    // The fixed seed gives the same sequence on every run, so a failing step can be repeated.
    QRandomGenerator rnd(2112);
    const char* kode[] = {"A", "B", "C", "JS"};
    QStringList nota;
    for (int n = 0; n < 24; ++n) {
        // With no invoice yet, the step has to be a save. Later on, 0 and 1 save a new invoice
        // while 2 and 3 act on an existing one.
        const int aksi = nota.isEmpty() ? 0 : int(rnd.bounded(4));
        if (aksi <= 1) {
            std::vector<TBarisJual> baris;
            for (int i = 1 + int(rnd.bounded(3)); i > 0; --i) {
                const char* k = kode[rnd.bounded(4)];
                const bool box = QByteArray(k) == "A" && rnd.bounded(2);
                baris.push_back(BarisJual(int(baris.size()) + 1, k,
                                          QByteArray::number(1 + int(rnd.bounded(4))), "1000",
                                          box ? BOX : PCS, rnd.bounded(5) == 0 ? "Bonus" : "-"));
            }
            // At most one trade-in line is added, since two of the same item would fail on the
            // purchase's key.
            if (rnd.bounded(3) == 0)
                baris.push_back(BarisJual(int(baris.size()) + 1, "AKI", "1", "500", PCS, "TT"));
            TJual j = Faktur(baris, MEMBER);
            j.IdGudang = rnd.bounded(2) ? G1 : G2;
            nota << Simpan(j);
        } else {
            const QString no = nota[int(rnd.bounded(nota.size()))];
            const int posting = Hitung("SELECT posting FROM jual WHERE nonota = " + QuotedSQL(no));
            // The returned text is ignored on purpose: a refusal is an acceptable outcome here,
            // and the stock rules must hold after it just as after a success.
            Tolakan([&] {
                // A posted sale is unposted whichever of the two actions was drawn. An unposted
                // one is posted again for 2, and for 3 it is either saved with one more unit on
                // its first line or deleted.
                if (posting == 1)
                    UnpostingPenjualan(conn(), no);
                else if (aksi == 2)
                    PostingPenjualan(conn(), no, "FIFO", "1");
                else {
                    TJual j = MuatJual(conn(), no).Jual;
                    j.MetodeHPP = QStringLiteral("FIFO");
                    if (!j.Baris.empty())
                        j.Baris.front().Qty += D("1");
                    if (rnd.bounded(2))
                        Simpan(j);
                    else {
                        HapusPenjualan(conn(), no);
                        // Reached only when the deletion went through, because a refusal leaves
                        // the lambda first. The list therefore keeps naming invoices that still
                        // exist.
                        nota.removeAll(no);
                    }
                }
            });
        }
        // Checked after every step and not just at the end, so the test stops at the first step
        // that breaks a rule and names it.
        ASSERT_EQ(CekInvarianStok(conn()), QStringList()) << "step " << n;
    }
}

} // namespace penjualanjual_test
