// A cashier's shift closing: the takings from the stored sales between the other
// cashier's closing and the closing time, the balances handed over, the save.
#include "sales/LapKasirData.h"
#include "sales/ReturFixture.h"
#include "sales/ReturJualSimpan.h"
#include <thread>

namespace lapkasir_test {

using namespace postest;

namespace {

// U is the cashier whose shift is closed; LAIN is the other one, whose closings start that shift.
constexpr int U = KASIR, LAIN = 3;
const QDate Hari(2026, 12, 17);

// Seconds can be given because the closing time is tested to the second: 15:00:00 against
// 15:00:01.
QDateTime Jam(int h, int m, int s = 0, QDate d = Hari) {
    return QDateTime(d, QTime(h, m, s));
}

// Writes sales and closings straight into their tables, so each case controls the exact time, user
// and amounts that the sums are computed from.
class LapKasir : public ReturTest {
protected:
    void SetUp() override {
        ReturTest::SetUp();
        // The rows inserted directly need not have all their parent rows. The setting belongs to
        // this session only, and TearDown turns the checks on again for whatever uses the session
        // next.
        conn().execute("SET SESSION FOREIGN_KEY_CHECKS = 0");
        n = 0;
    }
    void TearDown() override { conn().execute("SET SESSION FOREIGN_KEY_CHECKS = 1"); }
    // Numbers the sales N1, N2 and so on, which keeps nonota distinct within a test.
    int n = 0;
    // A stored sale as the counter or an invoice leaves it.
    void Jual(int user, const QDateTime& t, const char* jenis, int termin, const char* bayar,
              const char* kembali, const char* subtotal, const char* pembulatan = "0",
              const char* pajak = "0", const char* disk = "0") {
        // Amounts are bound as text, so a value such as 1234.5678 reaches the database without
        // passing through a floating-point number.
        conn().execute(
            QStringLiteral("INSERT INTO jual (nonota, tanggal, iduser, jenisbayar, idtermin, bayar, "
                           "kembalian, subtotal, pembulatan, pajaknominal, disknominal, disknilai, "
                           "diskabcnominal, idpelanggan, idgudang, posting) "
                           "VALUES (:no, :t, :u, :j, :tr, :b, :k, :s, :p, :pj, :d, 0, 0, 1, 1, 1)"),
            {{"no", QStringLiteral("N%1").arg(++n)},
             {"t", t},
             {"u", user},
             {"j", QString::fromLatin1(jenis)},
             {"tr", termin},
             {"b", QString::fromLatin1(bayar)},
             {"k", QString::fromLatin1(kembali)},
             {"s", QString::fromLatin1(subtotal)},
             {"p", QString::fromLatin1(pembulatan)},
             {"pj", QString::fromLatin1(pajak)},
             {"d", QString::fromLatin1(disk)}});
    }
    // Sets only the balances handed over and the taker. The other sums of the row stay at the
    // table's defaults, as the next shift does not read them in these tests.
    void Tutup(int user, const QDateTime& t, const char* sebenarnya, const char* noncash, const char* piutang,
               int diberi) {
        conn().execute(QStringLiteral("INSERT INTO lapkasir (iduser, tanggal, saldosebenarnya, saldononcash, "
                                      "saldopiutang, userdiberi) VALUES (:u, :t, :a, :n, :p, :d)"),
                       {{"u", user},
                        {"t", t},
                        {"a", QString::fromLatin1(sebenarnya)},
                        {"n", QString::fromLatin1(noncash)},
                        {"p", QString::fromLatin1(piutang)},
                        {"d", diberi}});
    }
    // The day of the cases: each sale says whether the 15:00 closing counts it.
    void IsiHari() {
        Jual(U, Jam(10, 0), "Cash", 1, "100000", "25000", "75000");      // cash 75000
        Jual(U, Jam(11, 0), "Non Cash", 1, "50000.25", "0", "50000.25"); // non cash
        // Counts as credit: 40,000 - 1,000 + 500 + 0.5 = 39,500.5. Tendered less change would also
        // give 39,500.5, so counting this sale as cash would show at once in the cash sum.
        Jual(U, Jam(11, 30), "cash", 2, "0", "-39500.5", "40000", "0.5", "500",
             "1000");                                            // credit, its change no cash
        // The whole 20,000 goes to the credit sum and the 10,000 paid is not in the cash sum:
        // credit is 39,500.5 + 20,000 = 59,500.5.
        Jual(U, Jam(12, 0), "Cash", 3, "10000", "0", "20000");   // a down payment on credit
        Jual(LAIN, Jam(12, 30), "Cash", 1, "9999", "0", "9999"); // another cashier
        Jual(U, Jam(14, 0, 0, Hari.addDays(-1)), "Cash", 1, "8888", "0", "8888"); // yesterday
        // The closing's own second is included, so this sale is in the 15:00 sums.
        Jual(U, Jam(15, 0), "Cash", 1, "1234.5678", "0", "1234.5678");            // at the closing's second
        Jual(U, Jam(15, 0, 1), "Cash", 1, "7777", "0", "7777");                   // after it
    }
};

} // namespace

// Checks the three sums of a shift and the balances handed to it against the same day of sales, as
// more closings are added.
TEST_F(LapKasir, TheShiftsSums) {
    IsiHari();
    struct Kasus {
        const char* nama;
        std::function<void()> sebelum;
        QDateTime t;
        TSaldoKasir transaksi, diserahkan;
    };
    // The closings pile up from case to case, so the order matters. Cash at 15:00 is first 75,000
    // + 1,234.5678 = 76,234.5678. The 10:30 closing drops the 10:00 sale and leaves 1,234.5678.
    // The cashier's own 11:45 closing moves only the balances handed over. At 16:00 the 7,777
    // joins in, giving 9,011.5678.
    const std::vector<Kasus> kasus{
        {"first closing of the day: since midnight",
         [] {},
         Jam(15, 0),
         {D("76234.5678"), D("50000.25"), D("59500.5")},
         {}},
        {"another cashier closed at 10:30: only what came after",
         [&] { Tutup(LAIN, Jam(10, 30), "5000", "7", "8", U); },
         Jam(15, 0),
         {D("1234.5678"), D("50000.25"), D("59500.5")},
         {D("5000"), D("7"), D("8")}},
        {"the cashier's own closing does not restart the shift but hands over",
         [&] { Tutup(U, Jam(11, 45), "6000", "9", "10", LAIN); },
         Jam(15, 0),
         {D("1234.5678"), D("50000.25"), D("59500.5")},
         {D("6000"), D("9"), D("10")}},
        {"a past day's closing: that day's sales",
         [] {},
         Jam(23, 0, 0, Hari.addDays(-1)),
         {D("8888"), D("0"), D("0")},
         {}},
        {"a closing after the last sale counts it",
         [] {},
         Jam(16, 0),
         {D("9011.5678"), D("50000.25"), D("59500.5")},
         {D("6000"), D("9"), D("10")}},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        k.sebelum();
        EXPECT_EQ(SaldoTransaksiKasir(conn(), U, k.t), k.transaksi);
        EXPECT_EQ(SaldoSebelumKasir(conn(), k.t), k.diserahkan);
        const TLapKasir l = HitungLapKasir(conn(), U, k.t);
        // The counted cash is proposed as cash handed over plus cash taken, in the second case
        // 5,000 + 1,234.5678 = 6,234.5678. Non-cash and credit stay out of it.
        EXPECT_EQ(l.SaldoSebenarnya, k.diserahkan.Cash + k.transaksi.Cash);
        // Id 0 marks a closing not yet stored; saving it adds a row, while a set Id rewrites that
        // row.
        EXPECT_EQ(l.Id, 0);
    }
    // The other cashier's takings are his own.
    EXPECT_EQ(SaldoTransaksiKasir(conn(), LAIN, Jam(15, 0)).Cash, D("9999"));
}

// Follows one closing from a refused save through storing, recomputing and loading to a correction
// under the same id.
TEST_F(LapKasir, ASavedClosingRecomputedLaterGivesItsSums) {
    IsiHari();
    Tutup(LAIN, Jam(10, 30), "5000", "7", "8", U);
    TLapKasir l = HitungLapKasir(conn(), U, Jam(15, 0));
    l.UserDiberi = 0;
    // The inner catch checks the message and rethrows, so the outer macro can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                SimpanLapKasir(conn(), l);
            } catch (const EKsRefusal& e) {
                EXPECT_EQ(e.message(), "Diberikan kepada harus diisi");
                throw;
            }
        },
        EKsRefusal);
    // Only the 10:30 closing is there: the refused save wrote nothing.
    EXPECT_EQ(Jumlah("lapkasir"), 1);
    l.UserDiberi = LAIN;
    // Differs from the proposed 6,234.5678, so the row read back shows that the entered count is
    // stored and not the computed one.
    l.SaldoSebenarnya = D("6200.1234");
    const int id = SimpanLapKasir(conn(), l);
    EXPECT_GT(id, 0);
    // Sales after it, and a later closing, change nothing of it.
    Jual(U, Jam(15, 30), "Cash", 1, "100", "0", "100");
    // Lies after 15:00, so it must not become the start or the handover of the closing already
    // saved.
    Tutup(LAIN, Jam(16, 0), "1", "1", "1", U);
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT iduser, tanggal, saldosebelumcash, saldosebelumnoncash, "
                                          "saldosebelumpiutang, saldocash, saldononcash, saldopiutang, "
                                          "saldosebenarnya, userdiberi FROM lapkasir WHERE id = %1")
                               .arg(id)),
              (std::vector<QStringList>{{"2", "2026-12-17 15:00:00", "5000.0000", "7.0000", "8.0000",
                                         "1234.5678", "50000.2500", "59500.5000", "6200.1234", "3"}}));
    // The shift still runs from 10:30 to 15:00. The 15:30 sale and the 16:00 closing fall outside
    // it.
    const TLapKasir lagi = HitungLapKasir(conn(), U, Jam(15, 0));
    EXPECT_EQ(lagi.SaldoTransaksi, l.SaldoTransaksi);
    EXPECT_EQ(lagi.SaldoSebelum, l.SaldoSebelum);

    // Loaded for correction: shown when more than one closing before now belongs to
    // someone other than its take-over user; saved again under its own id.
    EXPECT_FALSE(MuatLapKasir(conn(), U, Jam(17, 0)).has_value());
    // This fourth closing is what makes the saved one load. At 9:00 it comes before the 10:30
    // closing, so the shift's start and the balances handed over stay as they were.
    Tutup(1, Jam(9, 0), "0", "0", "0", U);
    const std::optional<TLapKasir> m = MuatLapKasir(conn(), U, Jam(17, 0));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Id, id);
    EXPECT_EQ(m->SaldoSebelum, l.SaldoSebelum);
    EXPECT_EQ(m->SaldoTransaksi, l.SaldoTransaksi);
    EXPECT_EQ(m->SaldoSebenarnya, D("6200.1234"));
    EXPECT_EQ(m->UserDiberi, LAIN);
    // The next day offers nothing to correct, although the same closings are still stored.
    EXPECT_FALSE(MuatLapKasir(conn(), U, Jam(17, 0, 0, Hari.addDays(1))).has_value());
    TLapKasir koreksi = *m;
    koreksi.SaldoSebenarnya = D("6300");
    // The loaded Id is kept, so the row is rewritten and the count stays at four: 9:00, 10:30,
    // 15:00 and 16:00.
    EXPECT_EQ(SimpanLapKasir(conn(), koreksi), id);
    EXPECT_EQ(Jumlah("lapkasir"), 4);
    EXPECT_EQ(Text(conn(), QStringLiteral("SELECT saldosebenarnya FROM lapkasir WHERE id = %1").arg(id)),
              "6300");
    // An Id that matches no row is refused; it must not turn into a new closing.
    koreksi.Id = 999999;
    EXPECT_THROW(SimpanLapKasir(conn(), koreksi), EKsRefusal);
}

// Two stations save the same unsaved closing in overlapping transactions, and both rows must
// stand.
TEST_F(LapKasir, TwoClosingsAtOnceMakeTwoRows) {
    auto s1 = storefixture::Station();
    auto s2 = storefixture::Station();
    TLapKasir l = HitungLapKasir(conn(), U, Jam(15, 0));
    l.UserDiberi = LAIN;
    db::Transaction t1(*s1);
    db::Transaction t2(*s2);
    const int a = SimpanLapKasir(*s1, l);
    // Runs while the first transaction is still open. One thread drives both stations, so a save
    // that waited for the other's lock could not get it until the wait timed out.
    const int b = SimpanLapKasir(*s2, l);
    // Committed in reverse order, so neither row may depend on the other having been committed
    // first.
    t2.commit();
    t1.commit();
    EXPECT_NE(a, b);
    EXPECT_EQ(Jumlah("lapkasir"), 2);
}

// Cash paid back counts against the user who saves the return, at the time of the return, and only
// when the sale was paid in cash.
TEST_F(LapKasir, CashPaidBackOnAReturnLeavesTheDrawer) {
    Beli(conn(), "P1", Hari.addDays(-5), {{"A", {D("20"), D("10")}}});
    // A cash sale of 3 at 20,000 less 1,000 a piece, 60,000 tendered; a credit sale of 2.
    std::vector<TBarisPOS> cart{Baris(1, "A", D("3"), D("20000"))};
    // The line must be recomputed after the discount is set: 3 x (20,000 - 1,000) = 57,000, so
    // 3,000 of the 60,000 goes back as change.
    cart[0].DiskNilai = D("1000");
    cart[0].Hitung();
    // Qualified because the fixture's own Jual, which inserts a bare row, would otherwise be found
    // first.
    const QString tunai = postest::Jual(conn(), Kepala(), cart, Tunai(cart, D("60000")));
    const std::vector<TBarisPOS> cart2{Baris(1, "A", D("2"), D("20000"))};
    THasilPembayaranKasir kredit = Tunai(cart2, D("0"));
    // Set after Tunai has filled the payment, so the credit sale carries neither cash nor change.
    kredit.kembalian = D("0");
    const QString tempo = postest::Jual(conn(), Kepala(UMUM, 2), cart2, kredit);
    // Returns saved at the given time by the given user.
    auto retur = [&](const QString& nota, int user, const QDateTime& saat, const char* qty) {
        // Fixes the server's clock for this session. The return itself carries only a date, so its
        // time of day has to come from the server.
        conn().execute(QStringLiteral("SET TIMESTAMP = UNIX_TIMESTAMP(:t)"), {{"t", saat}});
        TReturJual r;
        r.NoNota = nota;
        r.Tanggal = saat.date();
        r.IdKaryawan = 1;
        r.IdGudangRetur = G1;
        r.IdUser = user;
        r.Baris = {{QStringLiteral("A"), D(qty), PCS, {}}};
        SimpanReturJual(conn(), r, saat.date());
        // Without this the session's clock would stay frozen for the statements that follow.
        conn().execute(QStringLiteral("SET TIMESTAMP = DEFAULT"));
    };
    retur(tunai, U, Jam(13, 0), "1");     // 19,000 back from the drawer
    retur(tempo, U, Jam(13, 10), "1");    // a credit sale's return pays nothing back
    retur(tunai, LAIN, Jam(13, 20), "1"); // another cashier's drawer
    retur(tunai, U, Jam(15, 30), "1");    // after the closing
    // Of the four returns only the one at 13:00 counts here, leaving 38,000.
    EXPECT_EQ(SaldoTransaksiKasir(conn(), U, Jam(15, 0)).Cash, D("57000") - D("19000"));
    // The 15:30 return is now inside the shift: two pieces at 19,000 make 38,000 paid back.
    EXPECT_EQ(SaldoTransaksiKasir(conn(), U, Jam(16, 0)).Cash, D("57000") - D("38000"));
    // This cashier sold nothing, so the sum goes below zero; it is not cut off at 0 or charged to
    // the seller.
    EXPECT_EQ(SaldoTransaksiKasir(conn(), LAIN, Jam(15, 0)).Cash, D("-19000"));
    // The closing's counted cash starts at what the drawer holds.
    EXPECT_EQ(HitungLapKasir(conn(), U, Jam(15, 0)).SaldoSebenarnya, D("38000"));
}

} // namespace lapkasir_test
