// The arithmetic of lines, bill discounts, rounding and points, exact at four places.
#include "sales/PoinUnit.h"
#include "sales/PosFixture.h"
#include "trade/PenjualanHitung.h"

namespace penjualanhitung_test {

// Checks the sales calculations as plain functions, with values given as decimal text and results
// compared exactly, without a database. The amounts build on each other: a line's discounts give
// its subtotal, the bill's discounts and tax give a sum, and that sum is rounded to a hundred.
// Rounding is held as a signed difference to add, so 12,350 gives 50 and 12,250 gives -50. Points
// and rewards are worked out separately, from a subtotal and from settings that arrive as text.
TEST(PenjualanHitung, RoundingToTheHundredHalfToEven) {
    struct Kasus {
        const char* Jumlah;
        const char* Pembulatan;
    };
    // A tie goes to the even hundred: 12,350 lies between 123 and 124 hundreds and rises to
    // 12,400, while 12,250 falls to 12,200. One ten-thousandth either side of the tie decides it
    // normally, and -150 goes to -200 by the same rule.
    for (const Kasus& k :
         {Kasus{"12350", "50"}, Kasus{"12250", "-50"}, Kasus{"12340", "-40"}, Kasus{"10050", "-50"},
          Kasus{"10150", "50"}, Kasus{"10000", "0"}, Kasus{"0", "0"}, Kasus{"12349.9999", "-49.9999"},
          Kasus{"12350.0001", "49.9999"}, Kasus{"99.5", "0.5"}, Kasus{"-150", "-50"}})
        EXPECT_EQ(PembulatanRatusan(D(k.Jumlah)), D(k.Pembulatan)) << k.Jumlah;
}

TEST(PenjualanHitung, PaymentChainTaxFollowsEveryDiscount) {
    // 10,050 with nothing else: −50 and a total of 10,000.
    TInputPembayaran in;
    // The same input is carried through the test, so each later step changes only the fields it
    // names.
    in.SubTotal = D("10050");
    THitungPembayaran h = HitungPembayaran(in);
    EXPECT_EQ(h.Pembulatan, D("-50"));
    EXPECT_EQ(h.TotalTransaksi, D("10000"));
    // 100,000 less 10 % (10,000), less 5,000, less A+B+C 10+10+0 (19,000): 66,000 after
    // the discounts, and 11 % tax on that: 7,260, rounded 73,260 -> 73,300.
    in.SubTotal = D("100000");
    in.DiskPersen = D("10");
    in.DiskNilai = D("5000");
    in.a = D("10");
    in.b = D("10");
    in.PajakPersen = D("11");
    h = HitungPembayaran(in);
    EXPECT_EQ(h.DiskNominal, D("10000"));
    // The A+B+C chain starts from the full 100,000, not from what the other discounts leave:
    // 90,000 after A, 81,000 after B, hence 19,000 in all.
    EXPECT_EQ(h.ABC.A, D("90000"));
    EXPECT_EQ(h.ABC.B, D("81000"));
    EXPECT_EQ(h.ABC.Nominal, D("19000"));
    EXPECT_EQ(h.TotalDiskon, D("34000"));
    EXPECT_EQ(h.PajakNominal, D("7260"));
    EXPECT_EQ(h.HargaHasil, D("73260"));
    EXPECT_EQ(h.Pembulatan, D("40"));
    EXPECT_EQ(h.TotalTransaksi, D("73300"));
    // A discount changed after the tax percent moves the tax with it.
    in.DiskNilai = D("15000");
    // 10,000 more discount leaves 56,000, and 11 % of that is 6,160.
    EXPECT_EQ(HitungPembayaran(in).PajakNominal, D("6160"));
}

TEST(PenjualanHitung, LinesAndTheABCText) {
    // 10,000 with 5 % and a fixed 500: 500 and a total discount of 1,000 a unit.
    TNilaiBaris n = HitungBaris(D("10000"), D("3"), D("5"), D("500"), D("0"));
    EXPECT_EQ(n.DiskNominal, D("500"));
    EXPECT_EQ(n.DiskTotal, D("1000"));
    // Discounts are per unit, so the quantity comes last: (10,000 - 1,000) x 3.
    EXPECT_EQ(n.SubTotal, D("27000"));
    // A bonus line: its full price as the fixed discount, subtotal 0.
    EXPECT_EQ(HitungBaris(D("7500"), D("2"), D("0"), D("7500"), D("0")).SubTotal, D("0"));
    // Each percentage applies to what the one before left: 10,000 becomes 9,000, then 8,100, so
    // the discount is 1,900 and not 2,000.
    const TDiskonABC abc = HitungDiskonABC(D("10000"), D("10"), D("10"), D("0"));
    EXPECT_EQ(abc.Nominal, D("1900"));
    EXPECT_EQ(TeksDiskonABC(D("10"), D("10"), D("0")), "10+10+0");
    EXPECT_EQ(TeksDiskonABC(D("2.5"), D("0"), D("0")), "2.5+0+0");
    struct Kasus {
        const char* Teks;
        const char *a, *b, *c;
    };
    // An unreadable part counts as 0 but keeps its place, so the 5 in "10+x+5" stays the third.
    // Missing parts are 0, a fourth is dropped, and a comma serves as a decimal point.
    for (const Kasus& k : {Kasus{"2.5+0+0", "2.5", "0", "0"}, Kasus{"0", "0", "0", "0"},
                           Kasus{"", "0", "0", "0"}, Kasus{"10+x+5", "10", "0", "5"},
                           Kasus{"2,5+1", "2.5", "1", "0"}, Kasus{"1+2+3+4", "1", "2", "3"}}) {
        const TPersenABC p = BacaDiskonABC(QString::fromLatin1(k.Teks));
        EXPECT_EQ(p.a, D(k.a)) << k.Teks;
        EXPECT_EQ(p.b, D(k.b)) << k.Teks;
        EXPECT_EQ(p.c, D(k.c)) << k.Teks;
    }
}

TEST(PenjualanHitung, PointsEarnedAndCharged) {
    struct Kasus {
        bool Hitung;
        const char *SubTotal, *Batas, *Pengali;
        int Poin;
    };
    // Whole thresholds are counted before multiplying: 175,000 / 50,000 gives 3, times 2 makes 6,
    // where multiplying 3.5 first would give 7. A threshold that is empty, unreadable, zero or
    // negative earns 0 instead of failing.
    for (const Kasus& k : {Kasus{true, "175000", "50000", "2", 6}, Kasus{false, "175000", "50000", "2", 0},
                           Kasus{true, "175000", "", "2", 0}, Kasus{true, "175000", "abc", "2", 0},
                           Kasus{true, "175000", "0", "2", 0}, Kasus{true, "175000", "-5", "2", 0},
                           Kasus{true, "175000", "50000", "", 0}, Kasus{true, "49999.9999", "50000", "1", 0},
                           Kasus{true, "100000", "50000", "1", 2}, Kasus{true, "100", "0.5", "1", 200},
                           // An invoice of trade-ins only, and a multiplier of 0 or less, earn nothing.
                           Kasus{true, "-150000", "50000", "2", 0}, Kasus{true, "0", "50000", "2", 0},
                           Kasus{true, "175000", "50000", "0", 0}, Kasus{true, "175000", "50000", "-2", 0}})
        EXPECT_EQ(
            HitungPoin(k.Hitung, D(k.SubTotal), QString::fromLatin1(k.Batas), QString::fromLatin1(k.Pengali)),
            k.Poin)
            << k.SubTotal << " / " << k.Batas << " x " << k.Pengali;
    TRewardPOS gratis;
    gratis.JumlahPoin = 10;
    gratis.JmlBarang = 3;
    TRewardPOS diskon;
    diskon.JenisReward = QStringLiteral("Diskon Nominal");
    diskon.JumlahPoin = 7;
    diskon.JmlBarang = 0; // counts one
    diskon.DiskonNominal = D("5000");
    // Copied after the fields are set, so it shares the 7 points and 5,000 and differs only in its
    // count.
    TRewardPOS dua = diskon;
    dua.JmlBarang = 2;
    EXPECT_EQ(BiayaReward({gratis, diskon, dua}), 30 + 7 + 14);
    // The free-goods reward adds no money: 5,000 x 1 plus 5,000 x 2.
    EXPECT_EQ(DiskonNilaiReward({gratis, diskon, dua}), D("15000"));
}

} // namespace penjualanhitung_test
