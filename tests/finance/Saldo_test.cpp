// Open balances are computed from the invoices and every allocation to them.
#include "FinanceFixture.h"

using namespace fintest;

namespace {

class SaldoTest : public FinanceTest {};

// One table for both sides: what counts in an invoice's total and remaining.
TEST_F(SaldoTest, TotalsAndRemainingOfBothSides) {
    const QDate today = QDate::currentDate();
    // Purchase total = subtotal - discounts + tax + freight; a sale's has no freight
    // and never its rounding.
    Beli(conn(), {QStringLiteral("B1"), SUP1, KREDIT, D("1000"), D("20"), today.addDays(3), D("11"), D("5"),
                  D("6"), D("4")});
    Jual(conn(), {QStringLiteral("J1"), PEL1, KREDIT, D("1000"), D("20"), today.addDays(-3), D("11"), D("5"),
                  D("6"), D("4"), D("0.5")});
    // Cash terms are never open, whatever their allocations.
    Beli(conn(), {QStringLiteral("B2"), SUP1, TUNAI, D("300")});
    Jual(conn(), {QStringLiteral("J2"), PEL1, TUNAI, D("300")});

    struct Case {
        const TSisiBayar* sisi;
        const char* faktur;
        const char* total;
        QVariant bataswaktu;
    } cases[] = {{&SisiHutang(), "B1", "1016", -3}, {&SisiPiutang(), "J1", "996", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faktur);
        auto s = SaldoFaktur(conn(), *c.sisi, QString::fromLatin1(c.faktur));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->Total, D(c.total));
        EXPECT_EQ(s->Sisa, D(c.total));
        EXPECT_EQ(s->BatasWaktu.toInt(), c.bataswaktu.toInt());
        EXPECT_FALSE(SaldoFaktur(conn(), *c.sisi,
                                 c.sisi == &SisiHutang() ? QStringLiteral("B2") : QStringLiteral("J2")));
        const auto open = FakturTerbuka(conn(), *c.sisi, 1);
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].Faktur, QString::fromLatin1(c.faktur));
    }
}

TEST_F(SaldoTest, UnpostedAllocationsCountAndFullyPaidLeavesTheList) {
    for (const TSisiBayar* s : {&SisiHutang(), &SisiPiutang()}) {
        SCOPED_TRACE(s->Tabel.toStdString());
        Faktur(conn(), *s, {QStringLiteral("F1"), 1, KREDIT, D("400")});
        Faktur(conn(), *s,
               {QStringLiteral("F2"), 1, KREDIT, D("250"), {}, QDate::currentDate().addDays(-10)});
        const THasilBayar h = SimpanBayar(conn(), *s, Dok(1, {{QStringLiteral("F1"), D("150")}}));
        PostingBayar(conn(), *s, h.Id, false); // unposting changes no balance
        auto f1 = SaldoFaktur(conn(), *s, QStringLiteral("F1"));
        EXPECT_EQ(f1->Terbayar, D("150"));
        EXPECT_EQ(f1->Sisa, D("250"));

        // Oldest due date first.
        auto open = FakturTerbuka(conn(), *s, 1);
        ASSERT_EQ(open.size(), 2u);
        EXPECT_EQ(open[0].Faktur, QStringLiteral("F2"));

        SimpanBayar(conn(), *s, Dok(1, {{QStringLiteral("F2"), D("250")}}));
        open = FakturTerbuka(conn(), *s, 1);
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].Faktur, QStringLiteral("F1"));
        // The settled invoice shows with remaining 0 only on request.
        const auto all = SemuaFakturTerbuka(conn(), *s, true);
        EXPECT_EQ(all.size(), 2u);
        EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                [](const TSaldoFaktur& f) { return f.Faktur == "F2" && f.Sisa.isZero(); }));
        EXPECT_TRUE(FakturTerbuka(conn(), *s, 2).empty()); // another party's list is empty
    }
}

TEST_F(SaldoTest, OverpaidInvoiceStaysListedWithNegativeRemaining) {
    Beli(conn(), {QStringLiteral("B1"), SUP1, KREDIT, D("100")});
    // An overpayment that earlier data holds (the save itself refuses one).
    conn().execute(QStringLiteral("INSERT INTO `pembayaran` (`idpembayaran`, `tanggal`, `idsupplier`) "
                                  "VALUES ('X1', CURRENT_DATE, 1)"));
    conn().execute(
        QStringLiteral("INSERT INTO `pembayaran_penyelesaian` (`idpembayaran`, `nourut`, `nofaktur`, "
                       "`saldo`) VALUES ('X1', 1, 'B1', 130)"));
    const auto open = FakturTerbuka(conn(), SisiHutang(), SUP1);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].Sisa, D("-30"));
}

} // namespace
