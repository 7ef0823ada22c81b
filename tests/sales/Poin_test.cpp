// Loyalty points: earning, stand-alone redemptions, a sale's points following the
// sale, the rewards catalogue, the barter settings and the redemption list.
#include "PosFixture.h"
#include "sales/BarangPOS.h"
#include "sales/BarterSimpan.h"
#include "sales/PoinUnit.h"
#include "units/KsMessages.h"
#include <future>
#include <thread>

namespace poin_test {

using namespace postest;

namespace {

// A reward that hands out goods. `poin` is the cost of one unit and `jml` the number taken, so
// Gratis(20, "A", 2) costs 40 points in a redemption.
TRewardPOS Gratis(int poin, const QString& kode, int jml = 1) {
    TRewardPOS r;
    r.JumlahPoin = poin;
    r.JenisReward = QStringLiteral("Gratis");
    r.KodeBarang = kode;
    r.Kode = kode;
    r.NamaBarang = QStringLiteral("Barang ") + kode;
    r.JmlBarang = jml;
    r.HargaJual = D("20000");
    return r;
}
// A reward worth an amount of money. It leaves the item code and name unset, which the catalogue
// test expects to find stored as NULL.
TRewardPOS Diskon(int poin, const char* nominal, int jml = 1) {
    TRewardPOS r;
    r.JumlahPoin = poin;
    r.JenisReward = QStringLiteral("Diskon Nominal");
    r.DiskonNominal = D(nominal);
    r.JmlBarang = jml;
    return r;
}

// One fixed moment for the redemptions made here, so tests can compare stored dates exactly; the
// list test sets its other rows around it.
const QDateTime Jam15(QDate(2026, 12, 17), QTime(15, 0));

// Runs `f` and gives back the text of the exception it threw. An empty result means nothing was
// thrown, so a check for a message also fails when the call wrongly succeeds.
QString Pesan(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return ErrorText(e);
    }
    return QString();
}

// The class has the same name as the balance reader it inherits. Inside a test a bare Poin means
// the class, which is why the reader is written PosTest::Poin throughout.
class Poin : public PosTest {
protected:
    void SetUp() override {
        PosTest::SetUp();
        // Empties the rewards catalogue after the base set-up, so what a test finds in it is what
        // that test saved.
        conn().execute(QStringLiteral("DELETE FROM rewardpoin"));
    }
    // Writes the balance straight to the customer's row. No sale or redemption stands behind it,
    // so it suits tests that need an exact starting figure.
    void Saldo(int pelanggan, int poin) {
        conn().execute(QStringLiteral("UPDATE pelanggan SET totalpoin = %1 WHERE idpelanggan = %2")
                           .arg(poin)
                           .arg(pelanggan));
    }
    // Saves a redemption in a transaction of its own. An empty `nomor` asks for a new number, an
    // existing one rewrites that redemption, and the number used comes back. If the save throws,
    // commit is not reached, and the refusal tests count on nothing being left behind.
    QString Tukar(db::Connection& c, const QString& nomor, std::vector<TRewardPOS> r,
                  int pelanggan = MEMBER) {
        db::Transaction t(c);
        const QString no = SimpanPenukaranPoin(c, nomor, pelanggan, r, Jam15, KASIR);
        t.commit();
        return no;
    }
};

} // namespace

TEST_F(Poin, EarningFollowsTheSettingAndTheSubtotal) {
    struct Kasus {
        bool Hitung;
        const char* SubTotal;
        const char* Batas;
        const char* Pengali;
        qint64 Poin;
    };
    // Points are the whole number of times the threshold fits in the subtotal, times the
    // multiplier: 175000 / 50000 is 3.5, cut to 3, times 2 is 6, while 49999 does not reach the
    // first step. In the capped rows, 60000000000000 / 50000 × 2 is 2400000000, above 2147483647,
    // and the last row's product is about 8.1e28, too large even for 64 bits.
    const Kasus kasus[] = {
        {true, "175000", "50000", "2", 6},
        {true, "49999", "50000", "2", 0},
        {true, "100000", "50000", "2", 4},
        {false, "175000", "50000", "2", 0},
        {true, "175000", "", "2", 0},
        {true, "175000", "0", "2", 0},
        {true, "175000", "x", "2", 0},
        {true, "175000", "-5", "2", 0},
        {true, "175000", "50000", "", 0},
        // Beyond what a points column holds: capped there, never wrapped below 0.
        {true, "60000000000000", "50000", "2", PoinMaks},
        {true, "900000000000000", "0.0001", "9000000000", PoinMaks},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(std::string(k.SubTotal) + " / '" + k.Batas + "' x '" + k.Pengali + "'");
        EXPECT_EQ(
            HitungPoin(k.Hitung, D(k.SubTotal), QString::fromLatin1(k.Batas), QString::fromLatin1(k.Pengali)),
            k.Poin);
    }
    // A setting that is no number earns nothing and the sale still saves.
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("5"), D("35000"))};
    for (const char* batas : {"", "0", "x"}) {
        SCOPED_TRACE(batas);
        // Refills the shop so each setting is tried from the same balance of 100. It must come
        // before the setting is changed, because it also puts the point settings back; the sale
        // after this loop depends on that to earn again.
        IsiToko(conn());
        Pengaturan[pgNominalBatasPoin] = QString::fromLatin1(batas);
        const QString no = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("175000")));
        EXPECT_EQ(Text(conn(), QStringLiteral("SELECT poin FROM jual WHERE nonota = ") + QuotedSQL(no)), "0");
        EXPECT_EQ(PosTest::Poin(MEMBER), D("100"));
    }
    // A bill discount does not lower what the subtotal earns.
    IsiToko(conn());
    THasilPembayaranKasir bayar = Tunai(cart, D("175000"));
    // The amount is chosen to show a difference: 175000 − 60000 = 115000 would earn only 4 and
    // give 104, while the full subtotal earns 6 and gives 106.
    bayar.disknilai = D("60000");
    Jual(conn(), Kepala(MEMBER), cart, bayar);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("106"));
    // A sale whose points pass the column: the sale and the balance hold the cap.
    const std::vector<TBarisPOS> besar{Baris(1, "JS", D("1"), D("60000000000000"))};
    const QString no = Jual(conn(), Kepala(MEMBER), besar, Tunai(besar, D("60000000000000")));
    EXPECT_EQ(Text(conn(), QStringLiteral("SELECT poin FROM jual WHERE nonota = ") + QuotedSQL(no)),
              "2147483647");
    // The member already held 106, so adding the capped points would pass the column's limit. The
    // balance has to be capped as well, not just the sale's own figure.
    EXPECT_EQ(PosTest::Poin(MEMBER), Decimal(PoinMaks));
}

TEST_F(Poin, StandAloneRedemptionChargesOnceAndRefundsWhatItDeletes) {
    // Costs 20 × 2 + 10 × 1 = 50 of the member's 100 points.
    const QString no = Tukar(conn(), QString(), {Gratis(20, "A", 2), Diskon(10, "5000")});
    EXPECT_TRUE(no.startsWith("PST.RW")) << no.toStdString();
    EXPECT_TRUE(no.endsWith("0001")) << no.toStdString();
    // jumlahpoin holds the cost of one unit, 20 and not 40, with the quantity beside it, so a
    // refund has to multiply the two again. A NULL nonota marks a redemption that belongs to no
    // sale.
    EXPECT_EQ(Rows(conn(),
                   "SELECT idx, idpelanggan, IFNULL(nonota, 'NULL'), tanggal, jumlahpoin, jenisreward, "
                   "jmlbarang, iduser FROM rewardpoin_penukaran ORDER BY idx"),
              (std::vector<QStringList>{
                  {"1", "2", "NULL", "2026-12-17 15:00:00", "20", "Gratis", "2", "2"},
                  {"2", "2", "NULL", "2026-12-17 15:00:00", "10", "Diskon Nominal", "1", "2"}}));
    EXPECT_EQ(PosTest::Poin(MEMBER), D("50"));

    // Simpan again on the same key: still one redemption, charged once.
    EXPECT_EQ(Tukar(conn(), no, BacaPenukaranPoin(conn(), no)), no);
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 2);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("50"));

    // Edited to one free item: the old rows refunded, the new ones charged.
    std::vector<TRewardPOS> r = BacaPenukaranPoin(conn(), no);
    // The 50 points come back first, giving 100, then 20 × 1 + 10 are charged, which leaves 70.
    r[0].JmlBarang = 1;
    Tukar(conn(), no, r);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("70"));

    // Deleted: everything back; a second delete finds nothing and refunds nothing.
    EXPECT_EQ(HapusPenukaranPoin(conn(), no), 2);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("100"));
    // The result counts deleted rows, not points, so 0 here means there was nothing under that
    // number.
    EXPECT_EQ(HapusPenukaranPoin(conn(), no), 0);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("100"));
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 0);
}

TEST_F(Poin, EveryRowCostsItsPointsTimesAtLeastOne) {
    // A free item taken 0 times costs its points once and gives them back once.
    const QString no = Tukar(conn(), QString(), {Gratis(20, "A", 0)});
    EXPECT_EQ(PosTest::Poin(MEMBER), D("80"));
    // The refund must use the same minimum of one as the charge. Multiplying by the stored
    // quantity of 0 would give nothing back and leave the balance at 80.
    HapusPenukaranPoin(conn(), no);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("100"));
    // An amount reward taken twice costs twice, and is given back twice.
    const QString no2 = Tukar(conn(), QString(), {Diskon(10, "5000", 2)});
    EXPECT_EQ(PosTest::Poin(MEMBER), D("80"));
    HapusPenukaranPoin(conn(), no2);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("100"));
}

TEST_F(Poin, AnEditMovesThePointsBetweenCustomers) {
    // A second customer with 40 points of their own, so the refund and the new charge land on
    // different balances.
    conn().execute("INSERT INTO pelanggan (idpelanggan, noktp, nama, hitungpoin, totalpoin) VALUES (3, 'K3', "
                   "'Lain', 1, 40)");
    const QString no = Tukar(conn(), QString(), {Gratis(20, "A")});
    // The shown balance plays no part: another station's points in between stay.
    conn().execute("UPDATE pelanggan SET totalpoin = totalpoin + 5 WHERE idpelanggan = 2");
    // The refund goes to the customer on the stored rows and the charge to the one passed in.
    // Customer 2 goes 100 − 20 + 5 + 20 = 105 and customer 3 goes 40 − 20 = 20.
    Tukar(conn(), no, BacaPenukaranPoin(conn(), no), 3);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("105"));
    EXPECT_EQ(PosTest::Poin(3), D("20"));
    // DISTINCT gives exactly "3" only if no row is still under the old customer.
    EXPECT_EQ(Text(conn(), "SELECT GROUP_CONCAT(DISTINCT idpelanggan) FROM rewardpoin_penukaran"), "3");
}

TEST_F(Poin, RefusalsLeaveRowsAndBalanceAsTheyWere) {
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("1"), D("35000"))};
    // Gives the cases a redemption that belongs to a sale. Its rows carry both a number of their
    // own and the sale's nota, and this link is what makes the stand-alone edit and delete refuse
    // them.
    const QString nota = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("35000")), {Gratis(20, "A")});
    const QString nomor = Text(conn(), "SELECT nomor FROM rewardpoin_penukaran");
    // Read after the sale, so its own cost is already in the figure every refusal must leave
    // unchanged.
    const Decimal saldo = PosTest::Poin(MEMBER);
    struct Kasus {
        const char* Nama;
        std::function<void()> Jalan;
        QString Pesan;
    };
    // Each case pairs a call that must fail with text its message must contain. An unknown
    // customer gets the same message as too small a balance, since there is no balance to take the
    // points from.
    const std::vector<Kasus> kasus{
        {"editing a sale's rows", [&] { Tukar(conn(), nomor, {Gratis(10, "A")}); }, SDiubahMelaluiPenjualan},
        {"deleting a sale's rows", [&] { HapusPenukaranPoin(conn(), nomor); }, SDihapusMelaluiPenjualan},
        {"more than the balance", [&] { Tukar(conn(), QString(), {Gratis(200, "A")}); }, SPoinTidakMencukupi},
        {"no rewards", [&] { Tukar(conn(), QString(), {}); }, SRewardHarusDiisi},
        {"no customer", [&] { Tukar(conn(), QString(), {Gratis(1, "A")}, 0); }, SPelangganHarusDiisi},
        {"an unknown customer", [&] { Tukar(conn(), QString(), {Gratis(1, "A")}, 99); }, SPoinTidakMencukupi},
        {"a failing row insert",
         [&] {
             conn().execute("CREATE TRIGGER tolak_rp BEFORE INSERT ON rewardpoin_penukaran FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'baris ditolak'");
             // Drops the trigger while the exception passes through; left in place it would refuse
             // later redemptions too. Tukar's transaction has already ended by then, which matters
             // because DROP TRIGGER commits implicitly in MySQL.
             struct Buang {
                 ~Buang() { conn().execute("DROP TRIGGER tolak_rp"); }
             } buang;
             Tukar(conn(), QString(), {Gratis(10, "A")});
         },
         "baris ditolak"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        const QString p = Pesan(k.Jalan);
        EXPECT_TRUE(p.contains(k.Pesan)) << p.toStdString();
        EXPECT_EQ(PosTest::Poin(MEMBER), saldo);
        // The sale's single row must be the only one left, so neither a rewritten row nor half of
        // a failed redemption can slip through.
        EXPECT_EQ(Rows(conn(), "SELECT nomor, nonota FROM rewardpoin_penukaran"),
                  (std::vector<QStringList>{{nomor, nota}}));
    }
}

TEST_F(Poin, NeverBelowZeroNeverTwice) {
    // Two stations spend the same 30 points at once: the second waits for the
    // first, then finds 10 left and is refused.
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("1"), D("35000"))};
    struct Kasus {
        const char* Nama;
        bool PertamaJual; // the first station is a counter sale
    };
    for (const Kasus k : {Kasus{"two stand-alone", false}, Kasus{"a counter sale and a stand-alone", true}}) {
        SCOPED_TRACE(k.Nama);
        IsiToko(conn());
        Saldo(MEMBER, 30);
        // Two separate connections are needed, because row locks are held per session and one
        // connection would not wait for itself.
        auto a = storefixture::Station();
        auto b = storefixture::Station();
        db::Transaction ta(*a);
        if (k.PertamaJual) {
            TKepalaPOS kp = Kepala(MEMBER);
            kp.BatasPoin = QString(); // earns nothing, to keep the figures plain
            // Saved directly on the first station, inside `ta`, so that its points stay spent but
            // uncommitted while the second station tries.
            SimpanPenjualanPOS(*a, kp, cart, Tunai(cart, D("35000")), {Gratis(20, "A")});
        } else {
            SimpanPenukaranPoin(*a, QString(), MEMBER, {Gratis(20, "A")}, Jam15, KASIR);
        }
        auto kedua = std::async(std::launch::async,
                                [&] { return Pesan([&] { Tukar(*b, QString(), {Gratis(20, "B")}); }); });
        // Still running after 300 ms means the second station is waiting on the first. Had it read
        // the old balance of 30 without waiting, it would have finished by now.
        EXPECT_EQ(kedua.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        // Must come before get(): the second station waits for this transaction, so asking for its
        // result first would leave both stuck until the lock wait runs out.
        ta.commit();
        EXPECT_EQ(kedua.get(), SPoinTidakMencukupi);
        EXPECT_EQ(PosTest::Poin(MEMBER), D("10"));
        EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 1);
    }
}

TEST_F(Poin, ARetryAfterAKilledSessionChargesOnce) {
    auto station = storefixture::Station();
    {
        db::Transaction t(*station);
        SimpanPenukaranPoin(*station, QString(), MEMBER, {Gratis(30, "A")}, Jam15, KASIR);
        // Ends the station's session from another connection while its redemption is still
        // uncommitted. The server then rolls that work back, and the station learns of it when its
        // commit throws.
        conn().execute(QStringLiteral("KILL %1").arg(station->threadId()));
        EXPECT_THROW(t.commit(), std::exception);
    }
    EXPECT_EQ(PosTest::Poin(MEMBER), D("100"));
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 0);
    const QString no = Tukar(conn(), QString(), {Gratis(30, "A")});
    // The lost attempt used up no number: the retry still gets the first one.
    EXPECT_TRUE(no.endsWith("0001"));
    EXPECT_EQ(PosTest::Poin(MEMBER), D("70"));
}

TEST_F(Poin, ASalesPointsFollowTheSale) {
    // 175,000 earns 6; the rewards cost 20 × 2 + 10.
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("5"), D("35000"))};
    const QString nota = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("175000")),
                              {Gratis(20, "A", 2), Diskon(10, "5000")});
    // 100 + 6 earned − 50 spent = 56.
    EXPECT_EQ(PosTest::Poin(MEMBER), D("56"));

    // Written again: the stored rows refunded and gone, so the new ones are charged once.
    {
        db::Transaction t(conn());
        // Returns the points given back, 20 × 2 + 10, unlike HapusPenukaranPoin, which returns a
        // count of rows. The 6 points the sale earned stay, hence 56 + 50 = 106 below.
        EXPECT_EQ(BatalkanPenukaranPenjualan(conn(), nota), 50);
        t.commit();
    }
    EXPECT_EQ(PosTest::Poin(MEMBER), D("106"));
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 0);
    {
        db::Transaction t(conn());
        EXPECT_EQ(BatalkanPenukaranPenjualan(conn(), nota), 0);
        t.commit();
    }
    EXPECT_EQ(PosTest::Poin(MEMBER), D("106"));

    // Deleted: its redemptions refunded and what it earned taken back.
    const QString nota2 = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("175000")), {Gratis(20, "A")});
    EXPECT_EQ(PosTest::Poin(MEMBER), D("92"));
    // Undoes both sides of the second sale: 92 + 20 refunded − 6 earned = 106.
    HapusPoinPenjualan(conn(), nota2);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("106"));
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 0);

    // Taking back never goes below zero.
    Saldo(MEMBER, 2);
    // The first sale has no redemptions left but still has its 6 earned points. Taking 6 from a
    // balance of 2 has to stop at 0.
    HapusPoinPenjualan(conn(), nota);
    EXPECT_EQ(PosTest::Poin(MEMBER), D("0"));
    // A customer who earns nothing loses nothing.
    const QString umum = Jual(conn(), Kepala(UMUM), cart, Tunai(cart, D("175000")));
    // Set to 5 so that a wrong deduction would show; from 0 the lower limit would hide it.
    Saldo(UMUM, 5);
    HapusPoinPenjualan(conn(), umum);
    EXPECT_EQ(PosTest::Poin(UMUM), D("5"));
}

TEST_F(Poin, UnpostingAndRepostingMoveNoPoints) {
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("5"), D("35000"))};
    const QString nota = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("175000")), {Gratis(20, "A")});
    EXPECT_EQ(PosTest::Poin(MEMBER), D("86"));
    // Two rounds, so that points moved by either step would add up and show. The starting 86 is
    // 100 + 6 − 20.
    for (int i = 0; i < 2; ++i) {
        {
            db::Transaction t(conn());
            UnpostingJual(conn(), nota);
            t.commit();
        }
        EXPECT_EQ(PosTest::Poin(MEMBER), D("86"));
        {
            db::Transaction t(conn());
            PostingJual(conn(), nota, QStringLiteral("FIFO"));
            t.commit();
        }
        EXPECT_EQ(PosTest::Poin(MEMBER), D("86"));
    }
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 1);
}

TEST_F(Poin, TheCatalogueSavesWholeAndNumbersFromOne) {
    // Quotes, a backslash and letters outside Latin-1 check that the name reaches the database and
    // comes back unchanged.
    const QString nama = QString::fromUtf8("Kopi 'Luwak' \\ \"asli\" — ёж");
    TRewardPOS g = Gratis(20, "A");
    g.NamaBarang = nama;
    const std::vector<TRewardPOS> rows{Diskon(10, "5000"), g};
    // Spells a database NULL as the text 'NULL', so the comparison can tell it from an empty
    // string.
    auto isi = [&] {
        return Rows(conn(), "SELECT id, jumlahpoin, jenisreward, diskonnominal, IFNULL(kodebarang, 'NULL'), "
                            "IFNULL(namabarang, 'NULL') FROM rewardpoin ORDER BY id");
    };
    const std::vector<QStringList> harap{{"1", "10", "Diskon Nominal", "5000.0000", "NULL", "NULL"},
                                         {"2", "20", "Gratis", "0.0000", "A", nama}};
    // The second save must replace the first: the same two rows, again numbered 1 and 2, rather
    // than four rows or ids that run on.
    for (int i = 0; i < 2; ++i) {
        SimpanRewardPoin(conn(), rows);
        EXPECT_EQ(isi(), harap);
    }
    // What is read back can be saved again without loss, including the NULL item of the amount
    // reward.
    SimpanRewardPoin(conn(), BacaRewardPoin(conn()));
    EXPECT_EQ(isi(), harap);

    // Makes the insert fail during a replacement. The old catalogue must survive although the
    // caller opens no transaction here, so the save itself has to be all or nothing.
    conn().execute("CREATE TRIGGER tolak_rw BEFORE INSERT ON rewardpoin FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'katalog ditolak'");
    EXPECT_TRUE(Pesan([&] { SimpanRewardPoin(conn(), {g}); }).contains("katalog ditolak"));
    conn().execute("DROP TRIGGER tolak_rw");
    EXPECT_EQ(isi(), harap);
}

TEST_F(Poin, BarterSettingsSaveBothListsOrNeither) {
    auto barter = [&] { return Rows(conn(), "SELECT kodebarang FROM barang_barter ORDER BY kodebarang"); };
    auto bawaan = [&] {
        return Rows(conn(),
                    "SELECT kodebarangjual, IFNULL(kodebarangbarter, 'NULL') FROM barang_barter_default "
                    "ORDER BY kodebarangjual");
    };
    // The input mixes the edge cases: the repeated A is stored once, an item with an empty barter
    // code is kept with NULL, and a pair with no sold item is dropped.
    SimpanBarter(conn(), {"A", "B", "A"}, {{"X", "A"}, {"C", ""}, {"", "B"}});
    EXPECT_EQ(barter(), (std::vector<QStringList>{{"A"}, {"B"}}));
    EXPECT_EQ(bawaan(), (std::vector<QStringList>{{"C", "NULL"}, {"X", "A"}}));

    // Refuses rows of the defaults table alone. The barter list must then still read A and B
    // rather than C, which shows that both tables change together.
    conn().execute("CREATE TRIGGER tolak_bd BEFORE INSERT ON barang_barter_default FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bawaan ditolak'");
    EXPECT_TRUE(Pesan([&] { SimpanBarter(conn(), {"C"}, {{"A", "C"}}); }).contains("bawaan ditolak"));
    conn().execute("DROP TRIGGER tolak_bd");
    EXPECT_EQ(barter(), (std::vector<QStringList>{{"A"}, {"B"}}));
    EXPECT_EQ(bawaan(), (std::vector<QStringList>{{"C", "NULL"}, {"X", "A"}}));

    // At the counter a sold item takes its default barter item, or none.
    EXPECT_EQ(BarterDefault(conn(), "X").Kode, "A");
    // The stored NULL comes back as an empty code, not as an error.
    EXPECT_EQ(BarterDefault(conn(), "C").Kode, "");
}

TEST_F(Poin, TheListTakesBothDaysWhole) {
    Tukar(conn(), QString(), {Gratis(1, "A")});
    // Like Tukar but with a free choice of time, which the day limits below need.
    auto simpan = [&](const QDateTime& w) {
        db::Transaction t(conn());
        SimpanPenukaranPoin(conn(), QString(), MEMBER, {Gratis(1, "B")}, w, KASIR);
        t.commit();
    };
    // The last second of the day asked for, the first moment of the next and the last second of
    // the one before: only the first belongs in the list.
    simpan(QDateTime(QDate(2026, 12, 17), QTime(23, 59, 59)));
    simpan(QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    simpan(QDateTime(QDate(2026, 12, 16), QTime(23, 59, 59)));
    const QDate hari(2026, 12, 17);
    // Narrows the query's column list to the date, so the rows can be compared without depending
    // on the table's other columns. The same day is passed as start and end, and must still cover
    // all of it.
    EXPECT_EQ(Rows(conn(), SqlDataPenukaranPoin(hari, hari).replace("rp.*", "rp.tanggal")),
              (std::vector<QStringList>{{"2026-12-17 15:00:00"}, {"2026-12-17 23:59:59"}}));
}

} // namespace poin_test
