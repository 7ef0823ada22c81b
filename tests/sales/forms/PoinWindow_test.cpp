// The loyalty windows driven by keys: the A+B+C dialog, the rewards catalogue,
// the redemption dialog alone and inside a counter sale, the redemption list and
// the barter settings, with every message recorded.
#include "PosWindow.h"
#include "forms/EditAngka.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "platform/DbEditGrid.h"
#include "sales/PoinUnit.h"
#include "sales/forms/DataPenukaranPoinUnit.h"
#include "sales/forms/JenisReward.h"
#include "sales/forms/PembayaranKasirUnit.h"
#include "sales/forms/PenjualanPOSPendingUnit.h"
#include "sales/forms/PenjualanPOSUnit.h"
#include "sales/forms/RewardUnit.h"
#include "sales/forms/TransBarterUnit.h"
#include "sales/forms/TransTukarPoinUnit.h"
#include "support/ListWindows.h"
#include "trade/forms/DiskonABCUnit.h"
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace poinwindow_test {

using namespace postest;

namespace {

// Chooses the row whose Field is Value in the next lookup of class T, by Enter.
template <class T> void PilihNanti(const QString& Field, const QVariant& Value) {
    // The lookup runs its own event loop, so this is armed before the key that opens it. Field and
    // Value are captured by copy because the lambda runs after PilihNanti has returned.
    WhenModal<T>([Field, Value](T* f) {
        // A missing row records a failure but does not stop the lambda, so Enter is still pressed
        // and the lookup is not left waiting for input.
        EXPECT_TRUE(f->qryDaftar->locate(Field, Value)) << Value.toString().toStdString();
        f->dbgDaftar->view()->setFocus();
        Tekan(Qt::Key_Return);
    });
}
// The rows a lookup of class T offers in its Field, then closes it with Esc.
template <class T> void LihatNanti(const QString& Field, QStringList* Rows) {
    // Rows is captured as a pointer, so the caller's list must stay alive until the lookup has
    // closed.
    WhenModal<T>([Field, Rows](T* f) {
        // Rows are appended and the list is never emptied here. A caller that looks twice with the
        // same list clears it in between.
        for (int r = 0; r < f->qryDaftar->rowCount(); ++r)
            *Rows << f->qryDaftar->value(r, f->qryDaftar->fieldIndex(Field)).toString();
        f->dbgDaftar->view()->setFocus();
        // Esc leaves without choosing, so looking at the offer changes nothing in the window that
        // asked for it.
        Tekan(Qt::Key_Escape);
    });
}

// Fixture for the loyalty windows. It starts from an empty catalogue and full rights on the menus
// used, opens windows without a modal loop so that a test can drive them step by step, and can
// fill the catalogue with three known rewards.
class Loyal : public PosWindowTest {
protected:
    void SetUp() override {
        PosWindowTest::SetUp();
        // Catalogue tests compare whole table contents and ids from 1, so no reward may be left
        // from elsewhere.
        conn().execute("DELETE FROM rewardpoin");
        CurrentUser.Hak[MenuPoin] = AllRights;
        CurrentUser.Hak[42] = AllRights;
        CurrentUser.Hak[15] = AllRights;
        CurrentUser.Hak[5] = AllRights;
    }
    // Windows are closed before the base class tears down what they work on.
    void TearDown() override {
        for (auto& w : opened)
            if (w)
                w->close();
        PosWindowTest::TearDown();
    }
    // Guarded pointers turn null when a window is destroyed, so TearDown can skip windows that
    // went away during the test. Windows from Buka are not added here; the list windows get this
    // list through OpenList.
    QList<QPointer<QWidget>> opened;
    // Opens a window the way its own hooks expect: created first, then given its key, then cleared
    // for an empty key or loaded for a real one. Key is set before the hook runs so that the hook
    // can read it.
    template <class T> T* Buka(const QVariant& key = {}) {
        T* f = TfrmBase::Create<T>();
        f->EnsureCreated();
        f->Key = key;
        f->RunHook(TfrmTransaksi::IsEmptyKey(key) ? f->_OnClearForm : f->_OnLoad);
        f->show();
        QApplication::setActiveWindow(f);
        // Qt has no focus widget without an active window, so the keys of a test would have
        // nowhere to go before this wait ends.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // Three rewards with different points: 10 for 5,000 off, 20 for item A, 30 for item B. The
    // tests pick rewards by jumlahpoin, so the points must stay distinct. The item rewards leave
    // JenisReward at its default and are found under the Gratis radio button.
    void Katalog() {
        SimpanRewardPoin(conn(), {[] {
                                      TRewardPOS r;
                                      r.JumlahPoin = 10;
                                      r.JenisReward = "Diskon Nominal";
                                      r.DiskonNominal = D("5000");
                                      return r;
                                  }(),
                                  [] {
                                      TRewardPOS r;
                                      r.JumlahPoin = 20;
                                      r.KodeBarang = r.Kode = "A";
                                      r.NamaBarang = "Barang A";
                                      return r;
                                  }(),
                                  [] {
                                      TRewardPOS r;
                                      r.JumlahPoin = 30;
                                      r.KodeBarang = r.Kode = "B";
                                      r.NamaBarang = "Barang B";
                                      return r;
                                  }()});
    }
};

// ---------------------------------------------------------------------------
// the A+B+C dialog

struct KasusABC {
    const char* Nama;
    // Returns when the dialog has closed, so the keys for it have to be armed before this is
    // called.
    std::function<THasilDiskonABC()> Buka;
    // Enter is pressed once for each entry, also for an empty one. An empty list presses nothing,
    // and the dialog is read just as it opened.
    QStringList Ketikan; // typed into a, b, c ("" leaves one as it is); a typed edit shows its text
    // True closes with Ctrl+S, false with Esc.
    bool Ok;
    QStringList Tampil; // a, b, c, A, B, C, total as shown on opening's end
    // Plain decimal text, compared as a number, so "27.1" matches a result of 27.10.
    const char* Nominal;
    // The text in its stored form, whatever the locale: a dot for the fraction and no trailing
    // zeros, so "2,5" typed comes back as "2.5+0+0".
    const char* Teks;
};

// Each percentage is taken from what the one before left over. 10+10+10 on 100 gives 90, 81 and
// 72.90, a discount of 27.10 and not 30.
TEST_F(Loyal, DiskonABCTableOfCases) {
    // The last argument of ShowDiskonABC is the old amount. With 0 the old text is ignored, so
    // "10+5+0" opens as zeros; with 1 it is shown, and 200 becomes 180 and then 171. The subtotal
    // variant has no such argument and reads its text as it is: "x+10,5+" counts as 0, 10.5 and 0,
    // which leaves 895 of 1,000.
    const std::vector<KasusABC> kasus{
        {"10+10+10 on 100",
         [] { return ShowDiskonABC(D("100"), "0+0+0", "jual", D("0")); },
         {"10", "10", "10"},
         true,
         {"10", "10", "10", "90,00", "81,00", "72,90", "27,10"},
         "27.1",
         "10+10+10"},
        {"20+0+0",
         [] { return ShowDiskonABC(D("100"), "0+0+0", "beli", D("0")); },
         {"20", "", ""},
         true,
         {"20", "0,00", "0,00", "80,00", "80,00", "80,00", "20,00"},
         "20",
         "20+0+0"},
        {"an old discount shown, then cancelled",
         [] { return ShowDiskonABC(D("200"), "10+5+0", "jual", D("1")); },
         {},
         false,
         {"10,00", "5,00", "0,00", "180,00", "171,00", "171,00", "29,00"},
         "29",
         "10+5+0"},
        {"a cancel after typing gives the opening values",
         [] { return ShowDiskonABC(D("200"), "10+5+0", "jual", D("1")); },
         {"50", "", ""},
         false,
         {"50", "5,00", "0,00", "100,00", "95,00", "95,00", "105,00"},
         "29",
         "10+5+0"},
        {"no old amount: zeros",
         [] { return ShowDiskonABC(D("200"), "10+5+0", "jual", D("0")); },
         {},
         true,
         {"0,00", "0,00", "0,00", "200,00", "200,00", "200,00", "0,00"},
         "0",
         "0+0+0"},
        {"old 0 and 0, cancelled",
         [] { return ShowDiskonABC(D("200"), "0", "jual", D("0")); },
         {},
         false,
         {"0,00", "0,00", "0,00", "200,00", "200,00", "200,00", "0,00"},
         "0",
         "0+0+0"},
        {"a = 100 takes the whole price",
         [] { return ShowDiskonABC(D("150"), "", "jual", D("0")); },
         {"100", "30", "20"},
         true,
         {"100", "30", "20", "0,00", "0,00", "0,00", "150,00"},
         "150",
         "100+30+20"},
        {"a fraction typed the local way",
         [] { return ShowDiskonABC(D("100"), "", "jual", D("0")); },
         {"2,5", "", ""},
         true,
         {"2,5", "0,00", "0,00", "97,50", "97,50", "97,50", "2,50"},
         "2.5",
         "2.5+0+0"},
        {"subtotal with empty text",
         [] { return ShowDiskonABCSubTotal(D("1000"), ""); },
         {},
         true,
         {"0,00", "0,00", "0,00", "1.000,00", "1.000,00", "1.000,00", "0,00"},
         "0",
         "0+0+0"},
        {"subtotal with 0",
         [] { return ShowDiskonABCSubTotal(D("1000"), "0"); },
         {},
         false,
         {"0,00", "0,00", "0,00", "1.000,00", "1.000,00", "1.000,00", "0,00"},
         "0",
         "0+0+0"},
        {"subtotal with 0+0+0",
         [] { return ShowDiskonABCSubTotal(D("1000"), "0+0+0"); },
         {},
         true,
         {"0,00", "0,00", "0,00", "1.000,00", "1.000,00", "1.000,00", "0,00"},
         "0",
         "0+0+0"},
        {"a stored 10+5 opens with c 0",
         [] { return ShowDiskonABCSubTotal(D("1000"), "10+5"); },
         {},
         true,
         {"10,00", "5,00", "0,00", "900,00", "855,00", "855,00", "145,00"},
         "145",
         "10+5+0"},
        {"bad parts count 0",
         [] { return ShowDiskonABCSubTotal(D("1000"), "x+10,5+"); },
         {},
         true,
         {"0,00", "10,50", "0,00", "1.000,00", "895,00", "895,00", "105,00"},
         "105",
         "0+10.5+0"},
    };
    // A default-constructed QLocale copies the current default, which is put back at the end.
    const QLocale semula;
    // The expected texts use a comma for decimals and a dot for thousands, so the result must not
    // depend on the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    for (const KasusABC& k : kasus) {
        SCOPED_TRACE(k.Nama);
        QStringList tampil;
        // Capturing by reference works here because k.Buka() returns after the dialog has closed,
        // while k and tampil are still alive.
        WhenModal<TfrmDiskonABC>([&](TfrmDiskonABC* f) {
            EXPECT_EQ(QApplication::focusWidget(), f->edta);
            TEditAngka* e[] = {f->edta, f->edtb, f->edtC};
            for (int i = 0; i < k.Ketikan.size(); ++i) {
                // Focus is set for each edit, so the typing does not depend on where Enter moves
                // it.
                e[i]->setFocus();
                // An untouched edit keeps its formatted text such as "0,00", while a typed one
                // shows exactly what was typed, such as "20". The expected lists depend on this
                // difference.
                if (!k.Ketikan[i].isEmpty()) {
                    e[i]->selectAll();
                    Ketik(k.Ketikan[i]);
                }
                Tekan(Qt::Key_Return);
            }
            // A braced list needs one element type, hence the casts to the common base. The order
            // must match that of Tampil.
            for (QLineEdit* x :
                 {static_cast<QLineEdit*>(f->edta), static_cast<QLineEdit*>(f->edtb),
                  static_cast<QLineEdit*>(f->edtC), static_cast<QLineEdit*>(f->edtNominalA),
                  static_cast<QLineEdit*>(f->edtNominalB), static_cast<QLineEdit*>(f->edtNominalC),
                  static_cast<QLineEdit*>(f->edtJumlah)})
                tampil << x->text();
            // The texts are read before either key, while the dialog still shows them.
            if (k.Ok) {
                Tekan(Qt::Key_S, Qt::ControlModifier);
            } else {
                Tekan(Qt::Key_Escape);
            }
        });
        const THasilDiskonABC h = k.Buka();
        // tampil holds what was on the screen and h what was returned, and after a cancel they may
        // differ. With 50 typed over 10+5+0 on 200 the screen shows 105,00 off, yet the result is
        // still 29 and "10+5+0".
        EXPECT_EQ(tampil, k.Tampil);
        EXPECT_EQ(h.Nominal, D(k.Nominal));
        EXPECT_EQ(h.DiskonABC, k.Teks);
    }
    // The default locale is shared by the whole process, so leaving it changed would alter later
    // tests. The checks in the loop are EXPECTs, so a failing case still reaches this line.
    QLocale::setDefault(semula);
}

// The caption follows the kind of price, and an unknown kind such as "lain" falls back to the
// selling price. The price label shows just the decimals it has, 100 as "100" and 12500.5 as
// "12.500,5", unlike the two fixed decimals of the edits.
TEST_F(Loyal, DiskonABCCaptions) {
    struct Kasus {
        std::function<void()> Buka;
        const char* Caption;
        const char* Harga;
    };
    const Kasus kasus[] = {
        {[] { ShowDiskonABC(D("12500.5"), "", "jual", D("0")); }, "Harga Jual Pokok", "12.500,5"},
        {[] { ShowDiskonABC(D("100"), "", "beli", D("0")); }, "Harga Beli", "100"},
        {[] { ShowDiskonABC(D("100"), "", "lain", D("0")); }, "Harga Jual Pokok", "100"},
        {[] { ShowDiskonABCSubTotal(D("100"), ""); }, "Sub Total", "100"},
    };
    for (const Kasus& k : kasus) {
        QString caption, harga, judul;
        WhenModal<TfrmDiskonABC>([&](TfrmDiskonABC* f) {
            caption = f->lbl8->text();
            harga = f->lblHargaJualPokok->text();
            judul = f->windowTitle();
            Tekan(Qt::Key_Escape);
        });
        k.Buka();
        EXPECT_EQ(caption, k.Caption);
        EXPECT_EQ(harga, k.Harga);
        EXPECT_EQ(judul, "Diskon A+B+C");
    }
}

// ---------------------------------------------------------------------------
// the catalogue

TEST_F(Loyal, CatalogueByKeys) {
    // Taking away the add right alone is enough for ShowReward to refuse. It returns mrCancel with
    // an error message, so no dialog has to be armed here.
    CurrentUser.Hak[MenuPoin] = AllRights & ~NHakActions(haTambah);
    EXPECT_EQ(ShowReward(), mrCancel);
    EXPECT_EQ(messages.last().text, "Anda tidak diperkenankan mengakses menu ini");
    EXPECT_EQ(messages.last().kind, MessageKind::Error);
    CurrentUser.Hak[MenuPoin] = AllRights;

    auto* f = Buka<TfrmReward>();
    EXPECT_EQ(f->windowTitle(), "Reward Poin");
    EXPECT_TRUE(f->rbDiskon->isChecked());
    QTableView* v = f->dbgTemp->view();
    // F1 finds no item for an amount reward.
    v->setFocus();
    Tekan(Qt::Key_F1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // An amount reward: a new row, its points and its amount.
    Tekan(Qt::Key_Insert);
    // Types a value into one cell as a user would. The first character goes to the view and opens
    // the cell editor; the rest goes to the editor, which has the focus by then. With no current
    // row the row index is -1, and max makes that row 0.
    auto ketik = [&](int kolom, const QString& teks) {
        v->setFocus();
        v->setCurrentIndex(f->dbgTemp->model()->index(std::max(0, v->currentIndex().row()), kolom));
        QTest::keyClicks(v, teks.left(1));
        QWidget* editor = QApplication::focusWidget();
        // A one-character value has been typed completely by the key that opened the editor.
        if (teks.size() > 1)
            QTest::keyClicks(editor, teks.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    };
    ketik(0, "10");
    ketik(4, "5000");
    // Posts the edited row to the table before the radio group switches the grid to the other
    // kind.
    f->dbgTemp->postPending();
    // A free item: the kind by the radio group, the item by F1.
    f->rbGratis->click();
    v->setFocus();
    Tekan(Qt::Key_Insert);
    ketik(0, "20");
    PilihNanti<TfrmCariBarang>("kodebarang", "A");
    Tekan(Qt::Key_F1);
    settle();
    f->dbgTemp->postPending();
    // Cleared so that the next check sees the messages of the save alone.
    messages.clear();
    Tekan(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages.texts(), QStringList{"Data berhasil disimpan"});
    EXPECT_TRUE(f->isVisible());
    // Reads the saved catalogue, not the working table. NULL is shown as "-" to tell it from an
    // empty text.
    auto isi = [&] {
        return Rows(conn(), "SELECT id, jumlahpoin, jenisreward, diskonnominal, IFNULL(kodebarang, '-'), "
                            "IFNULL(namabarang, '-') FROM rewardpoin ORDER BY id");
    };
    EXPECT_EQ(isi(), (std::vector<QStringList>{{"1", "10", "Diskon Nominal", "5000.0000", "-", "-"},
                                               {"2", "20", "Gratis", "0.0000", "A", "Barang A"}}));
    // Saved again: the same contents, numbered from 1.
    Tekan(Qt::Key_S, Qt::ControlModifier);
    // A save replaces the whole catalogue, so saving twice neither doubles the rows nor lets the
    // ids run on.
    EXPECT_EQ(isi(), (std::vector<QStringList>{{"1", "10", "Diskon Nominal", "5000.0000", "-", "-"},
                                               {"2", "20", "Gratis", "0.0000", "A", "Barang A"}}));

    // Two free rows of A: Delete takes the current one only.
    v->setFocus();
    Tekan(Qt::Key_Insert);
    ketik(0, "25");
    PilihNanti<TfrmCariBarang>("kodebarang", "A");
    Tekan(Qt::Key_F1);
    settle();
    f->dbgTemp->postPending();
    // The working table holds three rows now, but the grid shows the two of the chosen kind.
    ASSERT_EQ(f->qryTemp->rowCount(), 2);
    f->qryTemp->first();
    v->setFocus();
    Tekan(Qt::Key_Delete);
    // Read from the working table before any save. The 20-point row is gone and the 25-point one
    // stays, although both are for item A.
    EXPECT_EQ(Rows(conn(), "SELECT jumlahpoin, kodebarang FROM reward_temp WHERE jenisreward = 'Gratis'"),
              (std::vector<QStringList>{{"25", "A"}}));
    // Deleting the amount row leaves the free one.
    f->rbDiskon->click();
    v->setFocus();
    Tekan(Qt::Key_Delete);
    Tekan(Qt::Key_S, Qt::ControlModifier);
    // The remaining row was entered last and is still saved with id 1.
    EXPECT_EQ(isi(), (std::vector<QStringList>{{"1", "25", "Gratis", "0.0000", "A", "Barang A"}}));
    // A failed save shows its message and keeps the editor and its rows.
    conn().execute("CREATE TRIGGER tolak_rw BEFORE INSERT ON rewardpoin FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'katalog ditolak'");
    messages.clear();
    Tekan(Qt::Key_S, Qt::ControlModifier);
    // Dropped before the checks, because a failing ASSERT leaves the test at once and the trigger
    // would go on refusing inserts.
    conn().execute("DROP TRIGGER tolak_rw");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.last().text.contains("katalog ditolak")) << messages.last().text.toStdString();
    EXPECT_TRUE(f->isVisible());
    // The catalogue stored before the failed save is still complete, so the save is all or
    // nothing.
    EXPECT_EQ(isi(), (std::vector<QStringList>{{"1", "25", "Gratis", "0.0000", "A", "Barang A"}}));
    EXPECT_EQ(Text(conn(), "SELECT COUNT(*) FROM reward_temp"), "1");
    // No window offers the percent kind.
    EXPECT_EQ(f->rgJenis->findChildren<QRadioButton*>().size(), 2);
}

// F1 on a fresh row, before anything is typed into it: the row takes the item and
// stays, and its points are typed afterwards.
TEST_F(Loyal, AnItemPickedOnAFreshRowStays) {
    auto* f = Buka<TfrmReward>();
    f->rbGratis->click();
    QTableView* v = f->dbgTemp->view();
    v->setFocus();
    Tekan(Qt::Key_Insert);
    PilihNanti<TfrmCariBarang>("kodebarang", "B");
    Tekan(Qt::Key_F1);
    settle();
    // Nothing has been posted by hand at this point: F1 alone has already written the row with its
    // item, name and kind.
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, namabarang, jenisreward FROM reward_temp"),
              (std::vector<QStringList>{{"B", "Barang B", "Gratis"}}));
    v->setFocus();
    v->setCurrentIndex(f->dbgTemp->model()->index(0, 0));
    Ketik("40");
    Tekan(Qt::Key_Return);
    ASSERT_TRUE(f->dbgTemp->postPending());
    // Still one row with item B, so the points went into the picked row and not into a second one.
    EXPECT_EQ(Rows(conn(), "SELECT jumlahpoin, kodebarang FROM reward_temp"),
              (std::vector<QStringList>{{"40", "B"}}));
}

// ---------------------------------------------------------------------------
// redemption, stand-alone

TEST_F(Loyal, StandAloneRedemptionFromTheList) {
    Katalog();
    // A fixed server time gives the redemption a known date, so the list can be limited to that
    // single day. At 15:00 it also shows that the end date counts as a whole day.
    KsDB->SetServerTime(QDateTime(QDate(2026, 12, 17), QTime(15, 0)));
    auto* list = testsupport::OpenList<TfrmDataPenukaranPoin>(opened);
    list->dtp1->setDate(QDate(2026, 12, 17));
    list->dtp2->setDate(QDate(2026, 12, 17));
    // Set near the end of the lambda and asserted later. Without it, a dialog that never opened
    // would skip its checks unnoticed.
    bool dialogOk = false;
    QStringList pertanyaan;
    WhenModal<TfrmTransTukarPoin>([&](TfrmTransTukarPoin* d) {
        // Copied at once, so it holds what was asked before the dialog opened and nothing the
        // dialog says itself.
        pertanyaan = messages.texts();
        // The customer by F1 (only point-counting ones), then the rewards by F2.
        PilihNanti<TfrmDataPelanggan>("idpelanggan", MEMBER);
        Tekan(Qt::Key_F1);
        settle();
        EXPECT_EQ(d->edtPelanggan->text(), "Member");
        EXPECT_EQ(d->edtTotalPoin->text(), "100");
        // Alt+G switches to free items and Alt+D to amounts. The F2 lookup offers the chosen kind,
        // so the switch has to come before it.
        Tekan(Qt::Key_G, Qt::AltModifier);
        PilihNanti<TfrmCariItemPoin>("jumlahpoin", 20);
        Tekan(Qt::Key_F2);
        settle();
        // Qty 2 typed into the grid.
        QTableView* v = d->dbgTemp->view();
        v->setFocus();
        v->setCurrentIndex(d->dbgTemp->model()->index(0, 4));
        QTest::keyClicks(v, "2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        Tekan(Qt::Key_D, Qt::AltModifier);
        PilihNanti<TfrmCariItemPoin>("jumlahpoin", 10);
        Tekan(Qt::Key_F2);
        settle();
        messages.clear();
        Tekan(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(messages.texts(), QStringList{"Data berhasil disimpan"});
        EXPECT_TRUE(d->isVisible());
        // Two of A at 20 and one discount at 10 cost 50. The dialog adds this redemption's own
        // points back to the balance, because saving again replaces it.
        EXPECT_EQ(d->edtTotalPoin->text(), "100"); // 50 left, with this redemption's own 50
        // Simpan again: the same redemption, charged once.
        Tekan(Qt::Key_S, Qt::ControlModifier);
        dialogOk = true;
        Tekan(Qt::Key_Escape);
    });
    // The question comes before the dialog, so its answer must be queued before the insert is
    // triggered.
    messages.queueAnswers({true});
    list->_Insert->trigger();
    settle();
    ASSERT_TRUE(dialogOk);
    EXPECT_EQ(pertanyaan, QStringList{TfrmDataPenukaranPoin::STanpaPenjualan});
    EXPECT_EQ(PosTest::Poin(MEMBER), D("50"));
    // Both rows of one redemption share its number, so DISTINCT leaves a single value.
    const QString no = Text(conn(), "SELECT DISTINCT nomor FROM rewardpoin_penukaran");
    EXPECT_TRUE(no.startsWith("PST.RW") && no.endsWith("0001")) << no.toStdString();
    EXPECT_EQ(
        Rows(conn(), "SELECT idx, IFNULL(nonota, 'NULL'), jmlbarang FROM rewardpoin_penukaran ORDER BY idx"),
        (std::vector<QStringList>{{"1", "NULL", "2"}, {"2", "NULL", "1"}}));
    // Listed for today..today.
    EXPECT_EQ(list->qryDaftar->rowCount(), 2);

    // Edited to one free item.
    WhenModal<TfrmTransTukarPoin>([&](TfrmTransTukarPoin* d) {
        // The stored balance is 50, and the 50 held by the redemption being edited are counted as
        // available again.
        EXPECT_EQ(d->edtTotalPoin->text(), "100");
        EXPECT_TRUE(d->rbGratis->isChecked());
        QTableView* v = d->dbgTemp->view();
        v->setFocus();
        v->setCurrentIndex(d->dbgTemp->model()->index(0, 4));
        QTest::keyClicks(v, "1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        Tekan(Qt::Key_S, Qt::ControlModifier);
        Tekan(Qt::Key_Escape);
    });
    list->qryDaftar->first();
    list->_Edit->trigger();
    settle();
    // The discount row stays, so the redemption now costs 20 + 10 = 30, and 20 points have come
    // back to the customer.
    EXPECT_EQ(PosTest::Poin(MEMBER), D("70"));

    // Deleted from the list.
    messages.clear();
    messages.queueAnswers({true});
    list->_Delete->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{"Yakin akan menghapus data?", "Data berhasil dihapus"}));
    // Deleting gives back the remaining 30 points.
    EXPECT_EQ(PosTest::Poin(MEMBER), D("100"));
    EXPECT_EQ(list->qryDaftar->rowCount(), 0);
}

TEST_F(Loyal, TheListRefusesASalesRowsAndReportsAFailedDelete) {
    Katalog();
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("1"), D("35000"))};
    TRewardPOS r;
    r.JumlahPoin = 20;
    r.KodeBarang = "A";
    r.JmlBarang = 1;
    // The reward is stored together with a sale, so its row belongs to an invoice and cannot be
    // changed from this list.
    Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("35000")), {r});
    auto* list = testsupport::OpenList<TfrmDataPenukaranPoin>(opened);
    list->dtp1->setDate(QDate(2026, 12, 1));
    list->dtp2->setDate(QDate(2026, 12, 31));
    list->_Filter->trigger();
    ASSERT_EQ(list->qryDaftar->rowCount(), 1);
    messages.clear();
    list->_Edit->trigger();
    list->_Delete->trigger();
    // Both actions stop with their own warning. No question is asked and no dialog opens, so
    // nothing is queued or armed for them.
    EXPECT_EQ(messages.texts(), (QStringList{"Data ini dapat diubah melalui menu penjualan",
                                             "Data ini dapat dihapus melalui menu penjualan"}));
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);

    // A delete that fails leaves the balance as it was.
    const QString no = [&] {
        // Committed inside the lambda, so the redemption is stored before the list is filtered
        // again.
        db::Transaction t(conn());
        // An empty number asks for a new redemption, and the number it was given is returned.
        const QString n = SimpanPenukaranPoin(conn(), QString(), MEMBER, {r},
                                              QDateTime(QDate(2026, 12, 17), QTime(9, 0)), KASIR);
        t.commit();
        return n;
    }();
    const Decimal saldo = PosTest::Poin(MEMBER);
    list->_Filter->trigger();
    // Delete works on the current row. Another row could be the one of the sale, which is refused
    // for a different reason.
    ASSERT_TRUE(list->qryDaftar->locate("nomor", no));
    conn().execute("CREATE TRIGGER tolak_hapus BEFORE DELETE ON rewardpoin_penukaran FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'");
    messages.clear();
    messages.queueAnswers({true});
    list->_Delete->trigger();
    conn().execute("DROP TRIGGER tolak_hapus");
    EXPECT_EQ(messages.last().text, "Data gagal dihapus");
    EXPECT_EQ(messages.last().kind, MessageKind::Error);
    // Deleting also gives points back, so the failure has to undo that too. An unchanged balance
    // shows that both belong to one transaction.
    EXPECT_EQ(PosTest::Poin(MEMBER), saldo);
}

// With 25 points the 20-point item fits and the 30-point one does not. The 10-point reward is
// affordable but is an amount, so it is not listed under free items.
TEST_F(Loyal, TheLookupOffersOnlyWhatTheBalanceCovers) {
    Katalog();
    conn().execute("UPDATE pelanggan SET totalpoin = 25 WHERE idpelanggan = 2");
    auto* d = Buka<TfrmTransTukarPoin>();
    PilihNanti<TfrmDataPelanggan>("idpelanggan", MEMBER);
    Tekan(Qt::Key_F1);
    settle();
    // The text on the screen plays no part.
    d->edtTotalPoin->setText("1000 OR 1=1");
    Tekan(Qt::Key_G, Qt::AltModifier);
    QStringList poin;
    LihatNanti<TfrmCariItemPoin>("jumlahpoin", &poin);
    Tekan(Qt::Key_F2);
    settle();
    EXPECT_EQ(poin, QStringList{"20"});
    // With 20 chosen, 5 are left: nothing fits.
    PilihNanti<TfrmCariItemPoin>("jumlahpoin", 20);
    Tekan(Qt::Key_F2);
    settle();
    // LihatNanti appends, so the 20 of the first look would otherwise still be in the list.
    poin.clear();
    LihatNanti<TfrmCariItemPoin>("jumlahpoin", &poin);
    Tekan(Qt::Key_F2);
    settle();
    EXPECT_EQ(poin, QStringList{});
}

TEST_F(Loyal, AStoredSaleOpensWithItsRowsAndItsPointsCountedAsTheCustomers) {
    Katalog();
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("1"), D("35000"))};
    TRewardPOS r;
    r.JumlahPoin = 20;
    r.KodeBarang = r.Kode = "A";
    r.NamaBarang = "Barang A";
    r.JmlBarang = 1;
    const QString nota = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("35000")), {r});
    // The invoice window copies the stored rows into the table, then opens the dialog.
    conn().execute(SqlBuatRewardTemp);
    conn().execute("DELETE FROM rewardpoin_penukaran_temp");
    conn().execute(
        "INSERT INTO rewardpoin_penukaran_temp (jumlahpoin, jenisreward, kodebarang, kode, namabarang, "
        "jmlbarang) SELECT jumlahpoin, jenisreward, kodebarang, kode, namabarang, jmlbarang "
        "FROM rewardpoin_penukaran WHERE nonota = " +
        QuotedSQL(nota));
    QString saldo;
    // -1 cannot be a row count, so a dialog that never opened fails the check below.
    int baris = -1;
    QStringList poin;
    WhenModal<TfrmTransTukarPoin>([&](TfrmTransTukarPoin* d) {
        saldo = d->edtTotalPoin->text();
        baris = d->qryTemp->rowCount();
        // What is left for more: 100 held with the sale's own 20, less the 20 chosen.
        LihatNanti<TfrmCariItemPoin>("jumlahpoin", &poin);
        Tekan(Qt::Key_F2);
        settle();
        Tekan(Qt::Key_Escape);
    });
    // Opened for a sale, the dialog returns mrOk even when closed with Esc.
    EXPECT_EQ(ShowTransTukarPoinPenjualan(nota, MEMBER), mrOk);
    // The sale has taken 20 and left 80. The dialog shows 100, as the sale's own points are free
    // to be spent again.
    EXPECT_EQ(saldo, "100");
    EXPECT_EQ(baris, 1);
    // The remaining 80 covers both items. The amount reward is missing because free items are the
    // chosen kind.
    EXPECT_EQ(poin, (QStringList{"20", "30"}));
    // The working table keeps its row after Esc, and the sale reads the chosen rewards from there.
    EXPECT_EQ(BacaTabelReward(conn(), TfrmTransTukarPoin::STabel).size(), 1u);
}

// ---------------------------------------------------------------------------
// redemption at the counter

class LoyalKasir : public Loyal {
protected:
    // Opens the counter window with the focus on the code field, where the tests type item codes.
    TfrmPenjualanPOS* BukaKasir() {
        TfrmPenjualanPOS* f = BuatPenjualanPOS();
        EXPECT_NE(f, nullptr);
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        f->edtKode->setFocus();
        return f;
    }
    // Chooses a customer at the counter through the F2 lookup.
    void PilihPelanggan(TfrmPenjualanPOS* f, int id) {
        f->edtPelanggan->clear(); // F2 looks for the shown name
        PilihNanti<TfrmDataPelanggan>("idpelanggan", id);
        Tekan(Qt::Key_F2);
        settle();
    }
    // Alt+P, the rewards of Poin chosen by F2 under their kinds.
    void TukarPoin(const std::vector<std::pair<const char*, int>>& pilihan) {
        WhenModal<TfrmTransTukarPoin>([pilihan](TfrmTransTukarPoin* d) {
            // Inside a sale the dialog has no save of its own: what was chosen stays in the
            // working table, and the cancel button serves as OK.
            EXPECT_FALSE(d->btnSimpan->isVisible());
            EXPECT_EQ(d->btnBatal->text(), "OK");
            for (const auto& [jenis, poin] : pilihan) {
                // The kind is switched before every pick, so pilihan may mix free items and
                // amounts in any order.
                Tekan(QString(jenis) == "Gratis" ? Qt::Key_G : Qt::Key_D, Qt::AltModifier);
                PilihNanti<TfrmCariItemPoin>("jumlahpoin", poin);
                Tekan(Qt::Key_F2);
                settle();
            }
            d->btnBatal->click();
        });
        Tekan(Qt::Key_P, Qt::AltModifier);
        settle();
    }
    // Lists the reward lines of the cart as name, quantity and subtotal. Ordinary lines are left
    // out, so the tests need not count them.
    QStringList BarisReward(TfrmPenjualanPOS* f) {
        QStringList l;
        for (const TBarisPOS& b : f->Keranjang())
            if (b.Reward)
                l << b.NamaBarang + " " + b.Qty.toString() + " " + b.SubTotal.toString();
        return l;
    }
};

TEST_F(LoyalKasir, RewardsAtTheCounter) {
    Katalog();
    TfrmPenjualanPOS* f = BukaKasir();
    // The walk-in customer counts no points: no dialog.
    Tekan(Qt::Key_P, Qt::AltModifier);
    settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    PilihPelanggan(f, MEMBER);
    Ketik("B");
    Tekan(Qt::Key_Return);
    Tekan(Qt::Key_Return);
    TukarPoin({{"Gratis", 20}, {"Gratis", 30}});
    EXPECT_EQ(BarisReward(f), (QStringList{"(Reward) Barang A 1 0", "(Reward) Barang B 1 0"}));
    // A second Alt+P starts afresh: the lines follow what is chosen now.
    TukarPoin({{"Gratis", 20}});
    EXPECT_EQ(BarisReward(f), QStringList{"(Reward) Barang A 1 0"});
    // The chosen rewards and the cart lines are held separately, and both must drop the earlier
    // choice.
    EXPECT_EQ(f->Reward().size(), 1u);

    // Another customer by F2 takes neither the rewards nor their lines.
    conn().execute("INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin) "
                   "VALUES (3, 'K3', 'Member Dua', 1, 1, 80)");
    // This customer also counts points and has 80, enough for the reward. It is dropped because
    // the customer changed, not because the points are short.
    PilihPelanggan(f, 3);
    EXPECT_EQ(BarisReward(f), QStringList{});
    EXPECT_TRUE(f->Reward().empty());
    // The working table is emptied as well, or the next Alt+P could bring the old choice back.
    EXPECT_EQ(Text(conn(), "SELECT COUNT(*) FROM rewardpoin_penukaran_temp"), "0");

    // Two amount rewards pre-fill the bill's fixed discount.
    PilihPelanggan(f, MEMBER);
    TukarPoin({{"Diskon Nominal", 10}, {"Diskon Nominal", 10}, {"Gratis", 20}});
    QString diskon;
    // The payment dialog is opened by the first F11 and completed by the second, which is pressed
    // inside it. This must therefore be armed before the first.
    WhenModal<TfrmPembayaranKasir>([&](TfrmPembayaranKasir* d) {
        diskon = d->edtDiskonNilai->text();
        d->edtBayar->setFocus();
        d->edtBayar->selectAll();
        Ketik("100000");
        Tekan(Qt::Key_Return);
        Tekan(Qt::Key_F11);
    });
    Tekan(Qt::Key_F11);
    settle();
    // Two rewards of 5,000 each are added up into one fixed discount.
    EXPECT_EQ(diskon, "10.000,00");
    const QString nota = Text(conn(), "SELECT nonota FROM jual");
    EXPECT_FALSE(nota.isEmpty());
    // One distinct number for the three rows shows that all of them were stored under this
    // invoice.
    EXPECT_EQ(Rows(conn(), "SELECT DISTINCT nonota FROM rewardpoin_penukaran"),
              (std::vector<QStringList>{{nota}}));
    EXPECT_EQ(Text(conn(), "SELECT COUNT(*) FROM rewardpoin_penukaran"), "3");
    // The free item becomes an invoice line. The two amount rewards act through the discount and
    // add no line.
    EXPECT_EQ(Text(conn(), "SELECT COUNT(*) FROM jualdetail WHERE namabarang LIKE '(Reward)%'"), "1");
    // 35,000 earns nothing; the rewards cost 10 + 10 + 20, charged once.
    EXPECT_EQ(PosTest::Poin(MEMBER), D("60"));
    EXPECT_TRUE(BarisReward(f).isEmpty());
}

TEST_F(LoyalKasir, ParkingDropsTheRewards) {
    Katalog();
    TfrmPenjualanPOS* f = BukaKasir();
    PilihPelanggan(f, MEMBER);
    Ketik("B");
    Tekan(Qt::Key_Return);
    Tekan(Qt::Key_Return);
    TukarPoin({{"Gratis", 20}});
    // Asserted first, since the empty cart checked below would prove nothing if no reward had been
    // added.
    ASSERT_EQ(BarisReward(f).size(), 1);
    // F8 also opens the window of parked sales, which would wait for input if nothing closed it.
    WhenModal<TfrmPenjualanPOSPending>([](TfrmPenjualanPOSPending*) { Tekan(Qt::Key_Escape); });
    Tekan(Qt::Key_F8);
    settle();
    EXPECT_TRUE(BarisReward(f).isEmpty());
    EXPECT_TRUE(f->Reward().empty());
}

// ---------------------------------------------------------------------------
// barter settings

TEST_F(Loyal, BarterSettingsByKeys) {
    auto* f = Buka<TfrmTransBarter>();
    EXPECT_EQ(f->windowTitle(), "Pengaturan Barter");
    // The barter list: A, B, and A again kept once.
    f->dbgBarangBarter->view()->setFocus();
    // An armed choice serves one lookup, so it is armed again before each F2.
    for (const char* k : {"A", "B", "A"}) {
        PilihNanti<TfrmCariBarang>("kodebarang", k);
        Tekan(Qt::Key_F2);
        settle();
    }
    EXPECT_EQ(f->qryBarangBarter->rowCount(), 2);
    // The defaults: F4 needs a sold item first.
    f->pgc->setCurrentIndex(1);
    f->dbgTemp->view()->setFocus();
    messages.clear();
    // No lookup is armed here: without a sold item F4 must stop at its warning and open nothing.
    Tekan(Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{"kodebarangjual harus diisi"});
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    PilihNanti<TfrmCariBarang>("kodebarang", "X");
    Tekan(Qt::Key_F3);
    settle();
    // F4 offers the barter items only.
    QStringList tawaran;
    LihatNanti<TfrmCariBarang>("kodebarang", &tawaran);
    Tekan(Qt::Key_F4);
    settle();
    // The order of the offer does not matter here, so it is sorted before the comparison.
    tawaran.sort();
    EXPECT_EQ(tawaran, (QStringList{"A", "B"}));
    PilihNanti<TfrmCariBarang>("kodebarang", "A");
    Tekan(Qt::Key_F4);
    settle();
    // A second sold item, on a new row, without a barter item.
    f->dbgTemp->view()->setFocus();
    Tekan(Qt::Key_Insert);
    PilihNanti<TfrmCariBarang>("kodebarang", "C");
    Tekan(Qt::Key_F3);
    settle();
    // Insert started a second row, so picking C did not overwrite X.
    EXPECT_EQ(f->qryTemp->rowCount(), 2);
    messages.clear();
    Tekan(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(messages.texts(), QStringList{"Data berhasil disimpan"});
    // Unlike the catalogue, this window closes after a successful save.
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang FROM barang_barter ORDER BY kodebarang"),
              (std::vector<QStringList>{{"A"}, {"B"}}));
    // A sold item may be saved without a barter item, which is stored as NULL.
    EXPECT_EQ(Rows(conn(),
                   "SELECT kodebarangjual, IFNULL(kodebarangbarter, 'NULL') FROM barang_barter_default "
                   "ORDER BY kodebarangjual"),
              (std::vector<QStringList>{{"C", "NULL"}, {"X", "A"}}));
    // Opened again: the stored lists; Ctrl+Del removes a row.
    auto* g = Buka<TfrmTransBarter>();
    EXPECT_EQ(g->qryBarangBarter->rowCount(), 2);
    EXPECT_EQ(g->qryTemp->rowCount(), 2);
    g->dbgBarangBarter->view()->setFocus();
    g->qryBarangBarter->first();
    Tekan(Qt::Key_Delete, Qt::ControlModifier);
    // Counts the rows in the window. Nothing is saved after the deletion, so the stored list is
    // not checked here.
    EXPECT_EQ(g->qryBarangBarter->rowCount(), 1);
}

} // namespace

} // namespace poinwindow_test
