// The payment dialog: its chain of discounts, tax and rounding, the amount
// tendered, the payment kind, and which key prints.
#include "PosWindow.h"
#include "forms/EditAngka.h"
#include "sales/forms/DiskonPOSUnit.h"
#include "sales/forms/PembayaranKasirUnit.h"
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

namespace pembayarankasir_test {

using namespace postest;

namespace {
// Runs the payment and item discount dialogs through simulated keys and clicks, then checks the
// fields they show and the result they return. Each test hands over an action that works the
// dialog while the call showing it is still running, so expectations on widgets sit inside the
// action and those on the result come after it. An action has to end by confirming or cancelling.
// The reward table made in SetUp is the one piece of state a test fills beforehand to change what
// the payment dialog starts with.
class Pembayaran : public PosWindowTest {
protected:
    void SetUp() override {
        PosWindowTest::SetUp();
        // A temporary table lasts as long as its session, so one left by an earlier test on the
        // same connection would make the CREATE fail. The word TEMPORARY keeps the DROP from
        // touching a permanent table of that name.
        conn().execute("DROP TEMPORARY TABLE IF EXISTS rewardpoin_penukaran_temp");
        conn().execute(
            "CREATE TEMPORARY TABLE rewardpoin_penukaran_temp (idx INT AUTO_INCREMENT PRIMARY KEY, "
            "jenisreward VARCHAR(20), diskonnominal DECIMAL(19,4), jmlbarang INT)");
    }
    // The dialog for SubTotal, acted on by Act while it is up.
    THasilPembayaranKasir Bayar(const char* SubTotal, std::function<void(TfrmPembayaranKasir*)> Act) {
        // The action is registered first because the next call returns only once the dialog is
        // done.
        WhenModal<TfrmPembayaranKasir>(Act);
        return ShowPembayaranKasir("abc", "jual", D(SubTotal), D("1"));
    }
};

// Replaces the field's content: keys go to the focused widget, and without selectAll the text
// would join the number already there.
void Isi(TEditAngka* e, const char* teks) {
    e->setFocus();
    e->selectAll();
    Ketik(QString::fromLatin1(teks));
}
} // namespace

TEST_F(Pembayaran, RoundingAndTheChain) {
    struct Kasus {
        const char *SubTotal, *Pembulatan, *Total;
    };
    // Totals go to the nearest 100, a tie to the even hundred: 10,050 lies between 100 and 101
    // hundreds and drops to 10,000, while 10,150 lies between 101 and 102 and rises to 10,200.
    for (const Kasus& k : {Kasus{"10050", "-50", "10000"}, Kasus{"10150", "50", "10200"},
                           Kasus{"12340", "-40", "12300"}, Kasus{"12300", "0", "12300"}}) {
        THasilPembayaranKasir h = Bayar(k.SubTotal, [&](TfrmPembayaranKasir* f) {
            EXPECT_EQ(f->edtPembulatan->Nilai(), D(k.Pembulatan)) << k.SubTotal;
            EXPECT_EQ(f->edtTotalTransaksi->Nilai(), D(k.Total)) << k.SubTotal;
            // The Enter that follows relies on the cursor starting in the tendered amount.
            EXPECT_EQ(QApplication::focusWidget(), f->edtBayar);
            Tekan(Qt::Key_Return); // the total tendered exactly
            Tekan(Qt::Key_S, Qt::ControlModifier);
        });
        EXPECT_TRUE(h.ok);
        EXPECT_EQ(h.pembulatan, D(k.Pembulatan));
        EXPECT_EQ(h.bayar, D(k.Total));
        EXPECT_EQ(h.kembalian, D("0"));
    }
    // Every discount, then the tax, then a discount changed: the tax follows it.
    THasilPembayaranKasir h = Bayar("100000", [](TfrmPembayaranKasir* f) {
        Tekan(Qt::Key_D, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), f->edtDiskonPersen);
        Ketik("10");
        Isi(f->edtDiskonNilai, "5000");
        // Typed with a decimal comma, yet returned in diskabc with a point, as "2.5+0+0".
        Isi(f->edta, "2,5");
        Isi(f->edtPajakPersen, "10");
        // Replaces the 5,000, lifting the discounts from 17,500 to 27,500 and so cutting the 10 %
        // tax from 8,250 to 7,250.
        Isi(f->edtDiskonNilai, "15000");
        EXPECT_EQ(f->edtPersenNominal->Nilai(), D("10000"));
        // The 2.5 % is taken from the full 100,000; on the 75,000 left after the other two
        // discounts it would be 1,875.
        EXPECT_EQ(f->edtJumlah->Nilai(), D("2500"));
        EXPECT_EQ(f->edtTotalDiskon->Nilai(), D("27500"));
        EXPECT_EQ(f->edtPajakNominal->Nilai(), D("7250"));
        Isi(f->edtBayar, "80000");
        Tekan(Qt::Key_F11);
    });
    EXPECT_EQ(h.diskabc, "2.5+0+0");
    EXPECT_EQ(h.pajaknominal, D("7250"));
    // 79,750 goes to the even 79,800.
    EXPECT_EQ(h.pembulatan, D("50"));
    // 72,500 plus 7,250 tax is 79,750, rounded to 79,800, which leaves 200 of the 80,000.
    EXPECT_EQ(h.kembalian, D("200"));
    EXPECT_TRUE(h.cetak);
}

TEST_F(Pembayaran, TooLittleTenderedStaysOpen) {
    THasilPembayaranKasir h = Bayar("25000", [&](TfrmPembayaranKasir* f) {
        Isi(f->edtBayar, "20000");
        Tekan(Qt::Key_Return);
        EXPECT_EQ(messages.last().text, SPembayaranKurang);
        EXPECT_EQ(messages.last().kind, MessageKind::Warning);
        Tekan(Qt::Key_F11);
        Tekan(Qt::Key_S, Qt::ControlModifier);
        f->btnSimpanCetak->click();
        // One warning for each attempt: Enter, F11, Ctrl+S and the button.
        EXPECT_EQ(messages.count(), 4);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), f->edtBayar);
        Tekan(Qt::Key_Escape);
    });
    EXPECT_FALSE(h.ok);
}

TEST_F(Pembayaran, OnlyTheF11KeyPrints) {
    struct Kasus {
        const char* Nama;
        std::function<void(TfrmPembayaranKasir*)> Konfirmasi;
        bool Cetak;
    };
    // No amount is typed in these cases; confirming straight away is accepted. The button named
    // for printing also returns cetak false.
    for (const Kasus& k :
         {Kasus{"F11", [](TfrmPembayaranKasir*) { Tekan(Qt::Key_F11); }, true},
          Kasus{"Ctrl+S", [](TfrmPembayaranKasir*) { Tekan(Qt::Key_S, Qt::ControlModifier); }, false},
          Kasus{"Simpan", [](TfrmPembayaranKasir* f) { f->btnSimpan->click(); }, false},
          Kasus{"Simpan Cetak", [](TfrmPembayaranKasir* f) { f->btnSimpanCetak->click(); }, false}}) {
        const THasilPembayaranKasir h = Bayar("50000", k.Konfirmasi);
        EXPECT_TRUE(h.ok) << k.Nama;
        EXPECT_EQ(h.cetak, k.Cetak) << k.Nama;
    }
}

TEST_F(Pembayaran, NonCashThenCashAndTheRewardDiscount) {
    // 5,000 x 2 gives 10,000, the row with a count of 0 still adds its 1,000 once, and the
    // 'Gratis' row adds nothing: 11,000.
    conn().execute("INSERT INTO rewardpoin_penukaran_temp (jenisreward, diskonnominal, jmlbarang) VALUES "
                   "('Diskon Nominal', 5000, 2), ('Diskon Nominal', 1000, 0), ('Gratis', 9000, 1)");
    conn().execute("INSERT INTO bank (idbank, namabank, norekening) VALUES (7, 'Bank Tujuh', '123')");
    const THasilPembayaranKasir h = Bayar("100000", [](TfrmPembayaranKasir* f) {
        // Each amount reward counts once per item it was chosen for.
        EXPECT_EQ(f->edtDiskonNilai->Nilai(), D("11000"));
        EXPECT_EQ(f->edtTotalTransaksi->Nilai(), D("89000"));
        f->rbNonCash->click();
        EXPECT_TRUE(f->edtNoKartu->isEnabled());
        f->edtNoKartu->setText("4111-2222");
        f->cbxBank->setCurrentIndex(f->cbxBank->findData(7));
        // Going back to cash must drop the card number and bank entered before it, so the result
        // carries an empty number and bank 0.
        f->rbCash->click();
        EXPECT_FALSE(f->edtNoKartu->isEnabled());
        f->btnSimpan->click();
    });
    EXPECT_EQ(h.jenisbayar, "Cash");
    EXPECT_EQ(h.nokartu, "");
    EXPECT_EQ(h.idbank, 0);
    EXPECT_EQ(h.disknilai, D("11000"));
    // SetUp renews the reward table but not this one, so the bank row is taken out here.
    conn().execute("DELETE FROM bank WHERE idbank = 7");
}

TEST_F(Pembayaran, ACashierWithoutPricesSeesNoAmounts) {
    Kasir(NHakActions(), AllRights);
    const THasilPembayaranKasir h = Bayar("12345", [](TfrmPembayaranKasir* f) {
        for (QWidget* w : {static_cast<QWidget*>(f->edtSubTotal), static_cast<QWidget*>(f->edtBayar),
                           static_cast<QWidget*>(f->edtKembali), static_cast<QWidget*>(f->edtTotalTransaksi)})
            EXPECT_FALSE(w->isVisible());
        EXPECT_FALSE(f->_Diskon->isEnabled());
        Tekan(Qt::Key_F11);
    });
    EXPECT_TRUE(h.ok);
    // With the amount hidden and nothing typed, F11 tenders the rounded total: 12,345 becomes
    // 12,300, with no change due.
    EXPECT_EQ(h.bayar, D("12300"));
    EXPECT_EQ(h.kembalian, D("0"));
}

TEST_F(Pembayaran, ItemDiscountDialog) {
    // 10,000 with 10 + 10 + 0: 9,000, 8,100, a discount of 1,900.
    WhenModal<TfrmDiskonPOS>([](TfrmDiskonPOS* f) {
        EXPECT_EQ(QApplication::focusWidget(), f->edtDiskonPersen);
        Isi(f->edta, "10");
        Isi(f->edtb, "10");
        // Here each percentage works on what the one before it left, and edtA and edtB show the
        // price after each step.
        EXPECT_EQ(f->edtA->Nilai(), D("9000"));
        EXPECT_EQ(f->edtB->Nilai(), D("8100"));
        f->btnSimpan->click();
    });
    THasilDiskonPOS d = ShowDiskonPOS("abc", "jual", D("10000"), D("1"));
    EXPECT_EQ(d.diskabcnominal, D("1900"));
    EXPECT_EQ(d.diskabc, "10+10+0");
    EXPECT_EQ(d.disktotal, D("1900"));
    // 5 % and a fixed 500: 500 and a total of 1,000.
    WhenModal<TfrmDiskonPOS>([](TfrmDiskonPOS* f) {
        Ketik("5");
        // Enter moves from the percentage to the fixed amount, so the next keys land there.
        Tekan(Qt::Key_Return);
        Ketik("500");
        f->btnSimpan->click();
    });
    d = ShowDiskonPOS("abc", "jual", D("10000"), D("1"));
    // disknominal holds only the percentage's share, 5 % of 10,000; the fixed 500 is counted in
    // disktotal.
    EXPECT_EQ(d.disknominal, D("500"));
    EXPECT_EQ(d.disktotal, D("1000"));
    // Cancelling a new line's discount gives none, whatever was typed.
    WhenModal<TfrmDiskonPOS>([](TfrmDiskonPOS*) {
        Ketik("50");
        Tekan(Qt::Key_Escape);
    });
    d = ShowDiskonPOS("abc", "jual", D("10000"), D("1"));
    EXPECT_EQ(d.disktotal, D("0"));
    EXPECT_EQ(d.diskabc, "0+0+0");
    // From a line with "0": a = 0; cancelled: the line's discount as it was.
    WhenModal<TfrmDiskonPOS>([](TfrmDiskonPOS* f) {
        EXPECT_EQ(f->edta->Nilai(), D("0"));
        EXPECT_EQ(f->edtDiskonNilai->Nilai(), D("300"));
        EXPECT_EQ(f->edtPersenNominal->Nilai(), D("200"));
        Isi(f->edtDiskonNilai, "900");
        Tekan(Qt::Key_Escape);
    });
    // The line comes in with 10 % of 2,000, which is 200, and a fixed 300. The 900 typed before
    // Escape must not reach the result, so the total stays 500.
    d = ShowDiskonPOSUbah("0", D("2000"), D("1"), D("10"), D("300"));
    EXPECT_EQ(d.disknilai, D("300"));
    EXPECT_EQ(d.disknominal, D("200"));
    EXPECT_EQ(d.disktotal, D("500"));
    EXPECT_EQ(d.diskabc, "0+0+0");
    // A line with "2.5+5" keeps both parts and reads the missing one as 0.
    WhenModal<TfrmDiskonPOS>([](TfrmDiskonPOS* f) {
        EXPECT_EQ(f->edta->Nilai(), D("2.5"));
        EXPECT_EQ(f->edtb->Nilai(), D("5"));
        f->btnSimpan->click();
    });
    d = ShowDiskonPOSUbah("2.5+5", D("10000"), D("1"), D("0"), D("0"));
    EXPECT_EQ(d.diskabc, "2.5+5+0");
    // 2.5 % of 10,000 is 250, and 5 % of the remaining 9,750 is 487.5.
    EXPECT_EQ(d.diskabcnominal, D("737.5"));
}

} // namespace pembayarankasir_test
