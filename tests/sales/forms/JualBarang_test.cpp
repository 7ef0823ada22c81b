// The sales invoice and its price-hiding twin as windows: the required fields in
// their order, the save after its commit, the credit warning and a failing save
// that keep the window and its lines, the stock check, the reward keys, and the
// twin's hidden prices writing the same rows.
#include "forms/DataForm.h"
#include "forms/EditAngka.h"
#include "platform/report/ReportPreview.h"
#include "sales/JualFixture.h"
#include "sales/forms/JualBarangUnit.h"
#include "sales/forms/PosWindow.h"
#include "support/EntryWindows.h"
#include "support/KeptGlobals.h"
#include "support/StoreFixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace jualbarang_test {

using namespace jualtest;

namespace {

// Drives the sales invoice window and its price-hiding twin through their widgets, grid and keys
// against a live database, then compares the recorded messages, the widgets' state and the table
// rows. A test opens a window with Buka, gives it a customer and lines directly or through the
// pickers, saves, and reads the result back with SQL over the shared connection. The working lines
// and chosen rewards sit in tables of that same database session, so they can be read beside the
// window. A picker blocks the call that opens it, so its answer has to be scheduled with DiModal
// or Pilih beforehand. SetUp fixes the user, store and clock once the base fixture is ready, and
// TearDown removes the windows before that fixture goes.
class JualBarangWindow : public JualTest {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    // Guarded pointers, because several tests delete their window themselves: the entry is then
    // null and the delete in TearDown does nothing.
    QList<QPointer<QWidget>> opened;
    void SetUp() override {
        // The hook is a static member and tests assign lambdas that capture this fixture, so it is
        // handed to the keeper before a test can replace it.
        kept.keep(TfrmJualBarang::TukarPoinPenjualan);
        JualTest::SetUp();
        // A fresh user drops whatever an earlier test granted; the rights and the employee are
        // then set on it from nothing.
        CurrentUser = TUser();
        CurrentUser.IdUser = 1;
        CurrentUser.IdKaryawan = 1;
        CurrentUser.Hak[24] = AllRights;
        StoreId = QStringLiteral("1");
        const QDateTime jam(HARI_INI, QTime(9, 15));
        // The server clock is pinned so that dates reckoned from today, such as a credit term's
        // due date, can be compared with literals.
        KsDB->SetServerTime(jam);
    }
    void TearDown() override {
        for (auto& w : opened)
            delete w.data();
        // Pending events run while the database fixture is still up; after the base TearDown a
        // late event could reach things that are gone.
        settle();
        JualTest::TearDown();
    }
    // Opens a window as the program would, with an empty key for a new sale and a sale number for
    // a stored one. The clearing hook runs before the load hook, since the other way round it
    // would wipe what was loaded. The window is shown and made active because focus and visibility
    // checks depend on it. The fixture keeps a guarded pointer, so the caller may delete the
    // window or leave it.
    template <class T = TfrmJualBarang> T* Buka(const QString& key = {}) {
        T* f = TfrmBase::Create<T>();
        opened << f;
        f->EnsureCreated();
        f->RunHook(f->_OnClearForm);
        if (!key.isEmpty()) {
            f->Key = key;
            f->RunHook(f->_OnLoad);
        }
        f->show();
        QApplication::setActiveWindow(f);
        settle();
        return f;
    }
    // Sets the customer's fields directly and skips the picker, so nothing the picker does
    // happens: lines and rewards stay, and the address, discount and points are not filled in. The
    // price level is 1 for whichever customer is passed; a test that needs the member's own level
    // has to go through the picker.
    static void Pelanggan(TfrmJualBarang* f, int id, const char* nama) {
        f->IdPelanggan = id;
        f->IdHarga = 1;
        f->edtPelanggan->setText(QString::fromLatin1(nama));
    }
    // Builds the item record that a lookup would hand to IsiBaris. Code and item code are the same
    // text and the unit is the piece. Stock is the figure the line carries for its check, and it
    // defaults to 0, so a test about quantities has to pass it.
    static TDataBarang Barang(const char* kode, const char* harga, const char* stok = "0",
                              const char* grup = "Barang") {
        TDataBarang b;
        b.kodebarang = b.kode = QString::fromLatin1(kode);
        b.nama = QStringLiteral("Barang ") + b.kode;
        b.grup = QString::fromLatin1(grup);
        b.idsatuan = PCS;
        b.satuan = QStringLiteral("Pcs");
        b.hargajual = D(harga);
        b.totalstok = D(stok);
        return b;
    }
    int Baris(TfrmJualBarang* f) { return f->qryTemp->rowCount(); }
    // Two free rewards as the redemption dialog enters them.
    void DuaReward() {
        // The points are per piece: 10 x 2 + 20 x 1 = 40 for both rewards, the sum that the later
        // saves take off the member's balance. The arguments are ignored, so the same two rows
        // come whoever the customer is.
        TfrmJualBarang::TukarPoinPenjualan = [this](const QString&, int) {
            conn().execute(
                "INSERT INTO rewardpoin_penukaran_temp (jumlahpoin, jenisreward, kodebarang, kode, "
                "namabarang, jmlbarang, hargajual) VALUES (10, 'Gratis', 'C', 'C', 'Barang C', 2, 5000), "
                "(20, 'Gratis', 'B', 'B', 'Barang B', 1, 35000)");
        };
    }
    // Runs Step in the next modal window (the call that opens it returns once it
    // closes); a step that leaves it open fails instead of hanging.
    static void DiModal(std::function<void(QWidget*)> Step) {
        // Armed before the blocking call, the timer fires inside the event loop that the modal
        // window runs. The step is copied into the lambda because DiModal has long returned by
        // then; whatever the step holds by reference must live until the window closes.
        QTimer::singleShot(50, [Step] {
            // The step may close and destroy the window, so it is held by a guarded pointer that
            // the watchdog can still test.
            QPointer<QWidget> w = QApplication::activeModalWidget();
            ASSERT_TRUE(w);
            Step(w);
            // The watchdog starts once the step has returned, also when an ASSERT inside the step
            // left early. Rejecting the dialog lets the blocked caller go on, and the test ends
            // with a failure.
            QTimer::singleShot(3000, [w] {
                if (w && w->isVisible()) {
                    ADD_FAILURE() << "the modal window stayed open";
                    if (auto* d = qobject_cast<QDialog*>(w.data()))
                        d->reject();
                }
            });
        });
    }
    // Types Kata into the next picker's keyword, goes to Kode's row when given, and
    // chooses with Ctrl+Enter once the list has followed the keyword.
    static void Pilih(const char* Kata, const char* Kode = nullptr) {
        // Call this before the key or click that opens the picker. The two texts are captured as
        // bare pointers, so they must outlive the timer, as string literals do.
        DiModal([Kata, Kode](QWidget* w) {
            auto* l = qobject_cast<TfrmData*>(w);
            ASSERT_TRUE(l);
            // With everything selected the first key replaces the old keyword. An empty Kata types
            // nothing and leaves the keyword as it was.
            l->edtKeyword->selectAll(); // the keyword starts as the field's text
            QTest::keyClicks(l->edtKeyword, QString::fromUtf8(Kata));
            // The choice waits for the list to follow what was typed.
            EXPECT_TRUE(QTest::qWaitFor([l] { return l->_Pilih->isEnabled(); }, 3000));
            // The row is sought after the wait, when the list has settled. Without a code the
            // choice falls on the row the list stands on, which is enough when the keyword narrows
            // it to one.
            if (Kode)
                ASSERT_TRUE(l->qryDaftar->locate("kodebarang", QString::fromLatin1(Kode)));
            QTest::keyClick(l->edtKeyword, Qt::Key_Return, Qt::ControlModifier);
        });
    }
    // The codes a lookup lists, sorted.
    static QStringList Kode(const db::Query& q) {
        // Sorting makes the comparison independent of the order in which the lookup's query
        // returns its rows.
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r)
            out << q.value(r, q.fieldIndex(QStringLiteral("kodebarang"))).toString();
        out.sort();
        return out;
    }
};

// A save names the first missing field and stops there. The loop fills in just that field before
// the next click, so the five messages prove the order of the checks as well as their presence.
TEST_F(JualBarangWindow, RequiredFieldsInOrderKeepTheWindowAndLines) {
    auto* f = Buka();
    f->IsiBaris(Barang("C", "5000"));
    ASSERT_EQ(Baris(f), 1);
    // A fresh window comes with these three filled in, which is why the other tests save without
    // setting them; 0 stands for not chosen.
    f->IdKaryawan = 0;
    f->IdTermin = 0;
    f->IdGudang = 0;
    const QStringList urutan{"nofaktur harus diisi", "Pelanggan harus diisi", "Karyawan harus diisi",
                             "Termin Pembayaran harus diisi", "Gudang harus diisi"};
    // The last pass sets the warehouse after its message and does not click again, so the loop
    // ends with a complete sale and nothing written.
    for (int i = 0; i < urutan.size(); ++i) {
        f->btnSimpan->click();
        ASSERT_EQ(rec.last().text, urutan[i]);
        switch (i) {
        case 0:
            f->edtNoFaktur->setText(QStringLiteral("FK-1"));
            break;
        case 1:
            Pelanggan(f, UMUM, "Umum");
            break;
        case 2:
            f->IdKaryawan = 1;
            break;
        case 3:
            f->IdTermin = 1;
            break;
        case 4:
            f->IdGudang = G1;
            break;
        }
    }
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 0);
    EXPECT_EQ(Baris(f), 1);
    // An unticked box needs no number and stores none.
    f->chkKosong->setChecked(false);
    f->btnSimpan->click();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    // FK-1 was typed in the loop, yet the row holds NULL: once the box is unticked the typed
    // number no longer reaches the sale.
    EXPECT_EQ(Rows(conn(), "SELECT nofaktur IS NULL, subtotal FROM jual"),
              (std::vector<QStringList>{{"1", "5000.0000"}}));
    // Saved after the commit, then the window is cleared for the next sale.
    EXPECT_EQ(Baris(f), 0);
    // Clearing ticks the box again, so a test that saves several sales in one window has to untick
    // it before each save.
    EXPECT_TRUE(f->chkKosong->isChecked());
    EXPECT_EQ(f->edtPelanggan->text(), QString());
}

// Esc, "Batal" and the title strip's close end the invoice after a save, once the
// user is back in a field, after a refused save, and after a key typed into any of
// its fields.
TEST_F(JualBarangWindow, EscBatalAndTheTitleStripsCloseEndItAfterASaveARefusalOrTyping) {
    using testsupport::NLeave;
    // Three ways of leaving times two outcomes make six windows. Three of them saved, which is the
    // number of sales counted after the loop.
    for (NLeave way : {NLeave::Esc, NLeave::Batal, NLeave::TitleClose})
        for (bool saved : {true, false}) {
            SCOPED_TRACE(QString("%1 %2").arg(int(way)).arg(saved).toStdString());
            auto* f = Buka();
            // The window may be destroyed by its own closing, so closure is judged through a
            // guarded pointer and not through f.
            QPointer<TfrmTransaksi> guard = f;
            // Leaving out the customer is what makes the save refuse; all else is the same in both
            // runs.
            if (saved)
                Pelanggan(f, UMUM, "Umum");
            f->chkKosong->setChecked(false);
            f->IsiBaris(Barang("C", "5000"));
            rec.clear();
            f->dbgTemp->view()->setFocus();
            Tekan(Qt::Key_S, Qt::ControlModifier);
            settle();
            ASSERT_EQ(rec.count(), 1);
            EXPECT_EQ(rec.last().text, saved ? SDataTersimpan : QStringLiteral("Pelanggan harus diisi"));
            // Typing after the save or the refusal puts the focus back in a field and changes its
            // text, the state in which leaving could be held up.
            f->Memo->setFocus();
            Ketik(QStringLiteral("berikut"));
            testsupport::Leave(f, way);
            EXPECT_TRUE(testsupport::Closed(guard));
        }
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 3);
    // The helper gets a way to open a window and not a window, since trying a field ends with the
    // window closed.
    testsupport::ExpectEscClosesAfterTypingInAnyField([this] { return Buka(); });
}

TEST_F(JualBarangWindow, CreditWarningAndAFailingSaveKeepEverything) {
    // This earlier sale is written by the fixture, not by the window. It brings the customer to
    // 100 x 5,000 = 500,000 on credit, and the 5,000 entered below then exceeds the limit.
    Simpan(Faktur({BarisJual(1, "C", "100", "5000")}, TERBATAS, KREDIT)); // 500,000 open
    auto* f = Buka();
    Pelanggan(f, TERBATAS, "Toko O'Brien");
    f->IdTermin = KREDIT;
    f->chkKosong->setChecked(false);
    f->IsiBaris(Barang("C", "5000"));
    f->btnSimpan->click();
    EXPECT_EQ(rec.last().text, TeksBatasPiutang("Toko O'Brien"));
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 1);
    EXPECT_EQ(Baris(f), 1);
    // A cash sale passes the limit, but a trigger fails it: nothing written, lines kept.
    f->IdTermin = TUNAI;
    // The trigger fails the insert of a detail line, so the count of sales below also shows that
    // no header stays behind without its lines.
    conn().execute("CREATE TRIGGER gagal_jualdetail BEFORE INSERT ON jualdetail FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
    f->btnSimpan->click();
    // Dropped before the checks, so that a failed one cannot leave it in place. MySQL commits
    // implicitly on this statement, so a transaction left open by the failed save would turn up as
    // a second sale in the count below.
    conn().execute("DROP TRIGGER gagal_jualdetail");
    EXPECT_TRUE(rec.last().text.contains("boom")) << rec.last().text.toStdString();
    EXPECT_NE(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 1);
    EXPECT_EQ(Baris(f), 1);
    EXPECT_EQ(f->edtPelanggan->text(), QStringLiteral("Toko O'Brien"));
    // Saved again with nothing re-entered: the kept window is complete enough to succeed once the
    // cause is gone.
    f->btnSimpan->click();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 2);
}

// Setting 1 lifts the stock limit for the invoice but not for the twin, and setting 0 keeps it for
// the invoice. Typing 40 against 30 in stock therefore gives 30, 40 and 30 in the three cases.
TEST_F(JualBarangWindow, StockCheckCutsTheLine) {
    struct Kasus {
        const char* Setting;
        bool Khusus;
        const char* Qty; // after typing 40 with 30 in stock
    };
    for (const Kasus& k : {Kasus{"0", false, "30"}, Kasus{"1", false, "40"}, Kasus{"1", true, "30"}}) {
        Pengaturan[pgJualStokNol] = QString::fromLatin1(k.Setting);
        TfrmJualBarang* f = k.Khusus ? Buka<TfrmJualKhusus>() : Buka();
        Pelanggan(f, UMUM, "Umum");
        f->chkKosong->setChecked(false);
        f->IsiBaris(Barang("A", "20000", "30"));
        f->IsiBaris(Barang("JS", "15000", "0", "Jasa"));
        // Messages are counted from here because the recorder runs on through the cases. Both
        // lines get 40, but the service cannot warn, so the difference is 1 when A is cut and 0
        // when it is not.
        const int n = rec.count();
        for (const char* kode : {"A", "JS"}) {
            ASSERT_TRUE(f->qryTemp->locate("kodebarang", QString::fromLatin1(kode)));
            f->qryTemp->edit();
            f->qryTemp->setValue("qty", QVariant::fromValue(D("40")));
            f->qryTemp->post();
        }
        // The loop ended on the service line, so A has to be found again before its quantity is
        // read.
        ASSERT_TRUE(f->qryTemp->locate("kodebarang", QStringLiteral("A")));
        EXPECT_EQ(f->qryTemp->asDecimal("qty"), D(k.Qty)) << k.Setting << k.Khusus;
        ASSERT_TRUE(f->qryTemp->locate("kodebarang", QStringLiteral("JS")));
        EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("40")); // services are never cut
        // Wrapped in a QByteArray so that the texts are compared; two bare char pointers would
        // compare addresses.
        EXPECT_EQ(rec.count() - n, QByteArray(k.Qty) == "30" ? 1 : 0);
        if (rec.count() > n)
            EXPECT_EQ(rec.last().text, SQtyMelebihiStok);
        delete f;
    }
}

// Goods and services share this rule, unlike the stock check that spares services. The whole
// message list is compared, so a stock warning on top of the minus message would fail the test.
TEST_F(JualBarangWindow, ALineBelowZeroBecomesZeroWithAWord) {
    TfrmJualBarang* f = Buka();
    Pelanggan(f, UMUM, "Umum");
    f->chkKosong->setChecked(false);
    f->IsiBaris(Barang("A", "20000", "30"));
    f->IsiBaris(Barang("JS", "15000", "0", "Jasa"));
    for (const char* kode : {"A", "JS"}) {
        SCOPED_TRACE(kode);
        ASSERT_TRUE(f->qryTemp->locate("kodebarang", QString::fromLatin1(kode)));
        rec.clear();
        f->qryTemp->edit();
        f->qryTemp->setValue("qty", QVariant::fromValue(D("-1")));
        f->qryTemp->post();
        EXPECT_EQ(rec.texts(), QStringList{SQtyMinus});
        // The corrected quantity also drives the amount: 0 x 20,000 and 0 x 15,000 both leave a
        // subtotal of 0, not a negative one.
        EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("0"));
        EXPECT_EQ(f->qryTemp->asDecimal("subtotal"), D("0"));
    }
    delete f;
}

// Two free rewards are redeemed but a single line appears, for the first of them; the second stays
// in the redemption table without a line. Removing the rewards takes back the line and both table
// rows together.
TEST_F(JualBarangWindow, RewardKeysAddOneLineForFreeRewards) {
    TfrmJualBarang::TukarPoinPenjualan = [this](const QString&, int) {
        conn().execute(
            "INSERT INTO rewardpoin_penukaran_temp (jumlahpoin, jenisreward, kodebarang, kode, "
            "namabarang, jmlbarang, hargajual) VALUES (10, 'Gratis', 'C', 'C', 'Barang C', 2, 5000), "
            "(20, 'Gratis', 'B', 'B', 'Barang B', 1, 35000)");
    };
    auto* f = Buka();
    Pelanggan(f, UMUM, "Umum"); // earns no points: no dialog, no line
    f->_TukarPoin->trigger();
    EXPECT_EQ(Baris(f), 0);
    Pelanggan(f, MEMBER, "Member");
    // The hook now runs, because this customer earns points; with the customer above the same
    // action ended without reaching it.
    f->_TukarPoin->trigger();
    ASSERT_EQ(Baris(f), 1);
    EXPECT_EQ(f->qryTemp->asString("namabarang"), QStringLiteral("(Reward) Barang C"));
    EXPECT_EQ(f->qryTemp->asString("status"), QStringLiteral("Bonus"));
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("2"));
    // Free whatever the price: 2 pieces at 5,000 would be 10,000, but a bonus line adds nothing to
    // the total.
    EXPECT_EQ(f->qryTemp->asDecimal("subtotal"), D("0"));
    f->_HapusPoin->trigger();
    EXPECT_EQ(Baris(f), 0);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM rewardpoin_penukaran_temp"), 0);
}

// Enters the same sale in both windows and compares what they stored, so that hiding a price
// changes the view and never the figures.
TEST_F(JualBarangWindow, PriceHidingTwinHidesPricesAndWritesTheSameRows) {
    // The purchase gives A a known cost and 50 pieces. Each window sells one, which leaves the 48
    // checked at the end.
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("50"), D("1000")}}});
    conn().execute("UPDATE pelanggan SET diskon_persen = 5 WHERE idpelanggan = 1");
    std::vector<std::vector<QStringList>> rows;
    for (bool khusus : {false, true}) {
        TfrmJualBarang* f = khusus ? Buka<TfrmJualKhusus>() : Buka();
        Pelanggan(f, UMUM, "Umum");
        // The customer was set without the picker, so the 5 percent stored for him is entered by
        // hand: 100,000 less 5,000 gives the 95,000 expected in both windows.
        f->edtDiskPersen->SetNilai(D("5"));
        f->chkKosong->setChecked(false);
        f->IsiBaris(Barang("A", "100000", "50"));
        f->HitungTotal();
        EXPECT_EQ(f->edtTotal->text(), QStringLiteral("95.000,00"));
        for (const char* c : {"hargajual", "diskpersen", "subtotal"})
            EXPECT_EQ(f->dbgTemp->model()->columns()[f->dbgTemp->model()->columnOfField(c)].visible, !khusus)
                << c;
        EXPECT_EQ(f->edtDiskPersen->isVisible(), !khusus);
        f->btnSimpan->click();
        ASSERT_EQ(rec.last().text, SDataTersimpan);
        // Each window adds two results, first the header and then the detail, so indexes 0 and 1
        // belong to the invoice and 2 and 3 to the twin. The sale number differs between the two
        // and is left out; it serves to pick the newest sale.
        rows.push_back(Rows(conn(),
                            "SELECT subtotal, diskpersen, disknominal, poin, dari FROM jual ORDER BY nonota "
                            "DESC LIMIT 1"));
        rows.push_back(Rows(conn(),
                            "SELECT d.qty, d.hargajual, d.hargapokok FROM jualdetail d JOIN jual j ON "
                            "j.nonota = d.nonota ORDER BY j.nonota DESC LIMIT 1"));
        delete f;
    }
    EXPECT_EQ(rows[0], rows[2]);
    EXPECT_EQ(rows[1], rows[3]);
    EXPECT_EQ(Stok("A"), D("48"));
    CekInvarian();
}

// The trade-in line counts against the sale: 1 x 300,000 less 2 x 50,000 gives 200,000. Saving the
// loaded sale must replace it, with its trade-in purchase, and not add a second one.
TEST_F(JualBarangWindow, LoadedSaleComesBackWithTradeInsAndSavesOnce) {
    TJual j = Faktur({BarisJual(1, "B", "1", "300000"), BarisJual(2, "AKI", "2", "50000", PCS, "TT")});
    j.NoFaktur = QStringLiteral("FK-9");
    const QString no = Simpan(j);
    // Unposting comes first, so the posting value of 1 read after the save can only have been set
    // by that save.
    UnpostingPenjualan(conn(), no);
    auto* f = Buka(no);
    EXPECT_EQ(f->NoNota, no);
    EXPECT_EQ(f->edtNoFaktur->text(), QStringLiteral("FK-9"));
    EXPECT_EQ(Baris(f), 2);
    EXPECT_EQ(f->edtTotal->text(), QStringLiteral("200.000,00"));
    f->btnSimpan->click();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Rows(conn(), "SELECT COUNT(*), MAX(posting) FROM jual"),
              (std::vector<QStringList>{{"1", "1"}}));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM beli"), 1);
    // Two batteries came in; four would mean that the trade-in had been booked again.
    EXPECT_EQ(Stok("AKI"), D("2"));
    CekInvarian();
}

// Works a credit sale through grid keys from an empty line to the save. The lookup is replaced
// here by a direct IsiBaris; other tests go through the real picker.
TEST_F(JualBarangWindow, KeyboardOnlyCreditInvoice) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"C", {D("20"), D("3000")}}});
    auto* f = Buka();
    Pelanggan(f, UMUM, "Umum");
    f->IdTermin = KREDIT;
    f->chkKosong->setChecked(false);
    QTest::keyClick(f->Memo, Qt::Key_A); // somewhere in the window
    f->dbgTemp->view()->setFocus();
    // Down starts a line, which the lookup's choice fills.
    Tekan(Qt::Key_Down);
    EXPECT_EQ(f->qryTemp->state(), db::Query::State::Insert);
    // The grid is already inserting, so the item fills that open line. A count of 1 afterwards
    // shows that no second line was added beside the empty one.
    f->IsiBaris(Barang("C", "5000", "20"));
    ASSERT_EQ(Baris(f), 1);
    EXPECT_EQ(f->qryTemp->asString("kodebarang"), QStringLiteral("C"));
    // The quantity typed and Enter; the line's amounts follow.
    const int qty = f->dbgTemp->model()->columnOfField("qty");
    f->dbgTemp->view()->setCurrentIndex(f->dbgTemp->model()->index(0, qty));
    Ketik(QStringLiteral("3"));
    Tekan(Qt::Key_Return);
    settle();
    // The pending edit has to be posted before the query is read, or the amounts would be those
    // from before the typing. Then 3 x 5,000 gives 15,000.
    ASSERT_TRUE(f->dbgTemp->postPending());
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("3"));
    EXPECT_EQ(f->qryTemp->asDecimal("subtotal"), D("15000"));
    // A second line, then Delete takes it away again.
    f->IsiBaris(Barang("B", "35000"));
    ASSERT_EQ(Baris(f), 2);
    f->dbgTemp->view()->setFocus();
    // Delete acts on the current line, the one just added. The saved detail below shows that C
    // with its 3 pieces is the line that stayed.
    Tekan(Qt::Key_Delete);
    settle();
    EXPECT_EQ(Baris(f), 1);
    Tekan(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Rows(conn(), "SELECT idtermin, subtotal FROM jual"),
              (std::vector<QStringList>{{"2", "15000.0000"}}));
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, qty FROM jualdetail"),
              (std::vector<QStringList>{{"C", "3.0000"}}));
}

// The working tables belong to the database session and vanish with it, so the window has to
// refill them from what it holds. This is tried once while the window is idle and once in the
// middle of a save.
TEST_F(JualBarangWindow, ALostConnectionRefillsTheLinesAndTheChosenRewards) {
    DuaReward();
    auto* f = Buka();
    Pelanggan(f, MEMBER, "Member");
    f->chkKosong->setChecked(false);
    f->IsiBaris(Barang("B", "35000"));
    f->_TukarPoin->trigger();
    ASSERT_EQ(Baris(f), 2);
    // Whole rows are kept for comparison, so the refill has to bring back the line numbers and
    // indexes too, not just items and quantities.
    const auto baris = Rows(conn(), "SELECT * FROM jualdetailtemp ORDER BY nourut");
    const auto reward = Rows(conn(), "SELECT * FROM rewardpoin_penukaran_temp ORDER BY idx");
    // Both rewards are here although one of them has a line, so the rewards cannot be rebuilt from
    // the lines alone.
    ASSERT_EQ(reward.size(), 2u);

    // The session goes while the window is open: lines and rewards come back with
    // one warning.
    rec.clear();
    conn().disconnect();
    conn().connect();
    settle();
    // Two tables were lost but the list holds exactly one message.
    EXPECT_EQ(rec.texts(), QStringList{TfrmTransaksi::SKoneksiUlang});
    EXPECT_EQ(Rows(conn(), "SELECT * FROM jualdetailtemp ORDER BY nourut"), baris);
    EXPECT_EQ(Rows(conn(), "SELECT * FROM rewardpoin_penukaran_temp ORDER BY idx"), reward);

    // The connection killed while the save writes the redemptions: its message,
    // nothing written, both tables back with one warning.
    auto stasiun = storefixture::Station();
    // Read after the reconnect above, because the new session has its own id. The KILL is sent
    // from a second connection, so the session it ends is not the one that sends it.
    const unsigned long id = conn().threadId();
    auto* st = stasiun.get();
    // Makes the kill happen once. It is shared because the observer is stored elsewhere as a copy,
    // while the test still needs to see the change.
    auto siap = std::make_shared<bool>(true);
    db::Connection::setStatementObserver([st, id, siap](const QString& sql) {
        // The blank at the end of the prefix matters: without it the insert into the temporary
        // table of nearly the same name would match too.
        if (*siap && sql.startsWith("INSERT INTO rewardpoin_penukaran ")) {
            *siap = false;
            st->execute(QStringLiteral("KILL %1").arg(id));
        }
    });
    rec.clear();
    f->btnSimpan->click();
    settle();
    // The observer is static and holds a raw pointer to the second connection, which ends with
    // this test, so it is taken out before anything else runs.
    db::Connection::setStatementObserver({});
    // Proves that the kill was really sent; without it the checks below could pass on a save that
    // failed for another reason.
    EXPECT_FALSE(*siap);
    EXPECT_EQ(rec.texts(),
              QStringList({"Database terputus, sedang mencoba koneksi ulang", TfrmTransaksi::SKoneksiUlang}));
    // Neither count can be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual") + Hitung("SELECT COUNT(*) FROM rewardpoin_penukaran"), 0);
    EXPECT_EQ(Rows(conn(), "SELECT * FROM jualdetailtemp ORDER BY nourut"), baris);
    EXPECT_EQ(Rows(conn(), "SELECT * FROM rewardpoin_penukaran_temp ORDER BY idx"), reward);

    // The next save writes both rewards and charges their points once.
    rec.clear();
    f->btnSimpan->click();
    EXPECT_EQ(rec.texts(), QStringList{SDataTersimpan});
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, jumlahpoin, jmlbarang FROM rewardpoin_penukaran ORDER BY idx"),
              (std::vector<QStringList>{{"C", "10", "2"}, {"B", "20", "1"}}));
    // 100 - (10 x 2 + 20 x 1); 35,000 earns none.
    EXPECT_EQ(Hitung("SELECT totalpoin FROM pelanggan WHERE idpelanggan = 2"), 60);
    CekInvarian();
}

// Opening the customer picker costs the lines and the rewards even when it is cancelled; the
// customer himself changes only on a real choice.
TEST_F(JualBarangWindow, AnyCustomerPickDropsTheLinesAndTheRewards) {
    DuaReward();
    conn().execute("UPDATE pelanggan SET alamat = 'Jl. Mawar 1', diskon_persen = 5 WHERE idpelanggan = 2");
    struct Kasus {
        const char* Cara;
        std::function<void(QWidget*)> Pilih;
        bool Dipilih;
    };
    const Kasus kasus[] = {
        {"chosen", [](QWidget* w) { qobject_cast<TfrmData*>(w)->_Pilih->trigger(); }, true},
        {"cancelled", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, false},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Cara);
        auto* f = Buka();
        Pelanggan(f, UMUM, "Umum");
        f->IsiBaris(Barang("B", "35000"));
        // The customer is switched to the member just for the redemption and put back to the
        // general one below. A cancelled pick can then be told from a chosen one by the id that
        // remains.
        f->IdPelanggan = MEMBER; // the rewards belong to a customer who earns points
        f->_TukarPoin->trigger();
        ASSERT_EQ(Baris(f), 2);
        ASSERT_EQ(Hitung("SELECT COUNT(*) FROM rewardpoin_penukaran_temp"), 2);
        f->IdPelanggan = UMUM;
        // The name does not match the id on purpose: it is the keyword the picker starts with, and
        // it narrows the list to one row.
        f->edtPelanggan->setText(QStringLiteral("Member"));
        DiModal([&k](QWidget* w) {
            auto* p = qobject_cast<TfrmData*>(w);
            ASSERT_TRUE(p);
            EXPECT_EQ(p->qryDaftar->rowCount(), 1); // the edit's text is the keyword
            k.Pilih(w);
        });
        f->btnCariPelanggan->click();
        settle();
        EXPECT_EQ(Baris(f), 0);
        EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jualdetailtemp"), 0);
        EXPECT_EQ(Hitung("SELECT COUNT(*) FROM rewardpoin_penukaran_temp"), 0);
        // The window's own list of rewards has to be empty as well as the table behind it.
        EXPECT_EQ(f->qryReward->rowCount(), 0);
        EXPECT_EQ(f->edtTotal->text(), QStringLiteral("0,00"));
        EXPECT_EQ(f->IdPelanggan, k.Dipilih ? MEMBER : UMUM);
        if (k.Dipilih) {
            EXPECT_EQ(f->edtAlamat->text(), QStringLiteral("Jl. Mawar 1"));
            EXPECT_EQ(f->edtDiskPersen->Nilai(), D("5"));
            EXPECT_EQ(f->edtTotalPoin->text(), QStringLiteral("100"));
        }
        delete f;
    }
}

// Runs four sales through one window, so each also checks what the one before left behind, and
// then opens every stored sale in a second window.
TEST_F(JualBarangWindow, CashOrNonCashFieldsAndWhatIsSaved) {
    // Written as insert or update, because a row with this id may already be there and would
    // otherwise fail the statement.
    conn().execute("INSERT INTO bank (idbank, namabank, norekening) VALUES (7, 'Bank Uji', '0123') "
                   "ON DUPLICATE KEY UPDATE namabank = VALUES(namabank), norekening = VALUES(norekening)");
    conn().execute("INSERT INTO jenisbayar (idjenisbayar, jenisbayar) VALUES (4, 'Debit') "
                   "ON DUPLICATE KEY UPDATE jenisbayar = VALUES(jenisbayar)");
    // The other windows' tests add their own bank and kind of payment.
    struct Hapus {
        // A destructor removes the rows also when an ASSERT leaves the test early.
        ~Hapus() {
            conn().execute("DELETE FROM bank WHERE idbank = 7");
            conn().execute("DELETE FROM jenisbayar WHERE idjenisbayar = 4");
        }
    } hapus;
    // Thirty characters: quotes, a backslash, the text null and non-ASCII letters.
    const QString kartu = QStringLiteral("O'Brien \\ \"null\" Café ñ-123456");
    // Guards the literal itself: if the source were read in another encoding, the accented letters
    // would count as more than one character each.
    ASSERT_EQ(kartu.size(), 30);
    auto* f = Buka();
    // The order is card number, bank, the button that adds a kind of payment, and the kind itself.
    // The first three follow Non Cash; the last is open either way.
    auto terbuka = [f] {
        return QList<bool>{f->edtNoKartu->isEnabled(), f->cbxBank->isEnabled(),
                           f->btnTambahJenisBayar->isEnabled(), f->cbxJenisBayar->isEnabled()};
    };
    // A new sale starts on Cash: no card number nor bank to enter, the kind of payment free.
    EXPECT_TRUE(f->rbCash->isChecked());
    EXPECT_EQ(terbuka(), QList<bool>({false, false, false, true}));
    EXPECT_EQ(f->cbxBank->itemText(f->cbxBank->findData(7)), QStringLiteral("Bank Uji 0123"));
    struct Kasus {
        const char* Nama;
        bool NonCash;
        bool KembaliCash; // Non Cash filled in, then Cash again
        bool Bank;
        int JenisBayar;        // 0: none chosen
        QStringList Tersimpan; // jenisbayar, nokartu, idbank, idjenisbayar
    };
    // Cash stores an empty card number and bank 0, also after Non Cash had been filled in. Non
    // Cash without a bank is accepted and stores 0 as well.
    const Kasus kasus[] = {
        {"cash with a kind", false, false, false, 4, {"cash", "", "0", "4"}},
        {"non cash", true, false, true, 4, {"non cash", kartu, "7", "4"}},
        {"non cash, then cash", true, true, true, 0, {"cash", "", "0", "0"}},
        {"non cash without bank", true, false, false, 0, {"non cash", kartu, "0", "0"}},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        Pelanggan(f, UMUM, "Umum");
        f->chkKosong->setChecked(false);
        f->IsiBaris(Barang("C", "5000"));
        // Index -1 means nothing chosen. Its data is an invalid variant that reads as 0, so the
        // cases can use 0 for it on the way in and out.
        f->cbxJenisBayar->setCurrentIndex(k.JenisBayar ? f->cbxJenisBayar->findData(k.JenisBayar) : -1);
        if (k.NonCash) {
            f->rbNonCash->click();
            EXPECT_EQ(terbuka(), QList<bool>({true, true, true, true}));
            f->edtNoKartu->setText(kartu);
            f->cbxBank->setCurrentIndex(k.Bank ? f->cbxBank->findData(7) : -1);
        }
        if (k.KembaliCash) {
            // Going back to Cash empties the fields and does not merely lock them, so no card
            // number or bank can slip into a cash sale.
            f->rbCash->click();
            EXPECT_EQ(terbuka(), QList<bool>({false, false, false, true}));
            EXPECT_EQ(f->edtNoKartu->text(), QString());
            EXPECT_EQ(f->cbxBank->currentIndex(), -1);
        }
        rec.clear();
        f->btnSimpan->click();
        ASSERT_EQ(rec.texts(), QStringList{SDataTersimpan});
        const QString no = Rows(conn(), "SELECT MAX(nonota) FROM jual").front().front();
        // IFNULL tells an empty card number from a missing one: a NULL would come back as a dash
        // and fail the comparison.
        EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT jenisbayar, IFNULL(nokartu, '-'), idbank, idjenisbayar "
                                              "FROM jual WHERE nonota = %1")
                                   .arg(QuotedSQL(no))),
                  (std::vector<QStringList>{k.Tersimpan}));
        // The next sale starts on Cash again; the kind of payment stays chosen.
        EXPECT_TRUE(f->rbCash->isChecked());
        EXPECT_EQ(terbuka(), QList<bool>({false, false, false, true}));
        EXPECT_EQ(f->cbxJenisBayar->currentData().toInt(), k.JenisBayar);
        // Loaded again, the sale shows what it stored.
        UnpostingPenjualan(conn(), no);
        auto* g = Buka(no);
        EXPECT_EQ(g->rbNonCash->isChecked(), k.Tersimpan[0] == QLatin1String("non cash"));
        EXPECT_EQ(g->edtNoKartu->text(), k.Tersimpan[1]);
        EXPECT_EQ(g->cbxBank->currentData().toInt(), k.Tersimpan[2].toInt());
        EXPECT_EQ(g->edtNoKartu->isEnabled(), k.Tersimpan[0] == QLatin1String("non cash"));
        delete g;
    }
}

// Checks which items the lookup offers under the stock setting and the kind of price, and what the
// chosen one puts on the line. A cancelled lookup must take its new line away.
TEST_F(JualBarangWindow, TheCodeCellsLookupFillsTheLine) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("30"), D("1000")}}});
    // B is kept in both warehouses; X, a bonus item, is never sold here.
    conn().execute(
        "INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES ('A', 1), ('B', 1), ('C', 1), "
        "('B', 2), ('X', 1)");
    conn().execute("UPDATE barang SET bonus = 1 WHERE kodebarang = 'X'");
    conn().execute(
        "INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) VALUES ('X', 1, 1, 900)");
    // Leftover customer prices would widen the offered list, so the table holds just the three
    // rows below during this test.
    conn().execute("DELETE FROM barang_harga_pelanggan");
    // C has a price for another customer, so it must not be offered to this one. X has a price for
    // him but is a bonus item, so its price must not bring it in either.
    conn().execute("INSERT INTO barang_harga_pelanggan (kodebarang, idpelanggan, hargajual, idsatuan) "
                   "VALUES ('B', 1, 30000, 1), ('C', 3, 4000, 1), ('X', 1, 800, 1)");
    struct Kasus {
        const char* Setting;
        bool HargaPelanggan;
        QStringList Ditawarkan;
        const char* Pilih;
        const char* Harga;
        const char* Tersedia;
    };
    // With the limit lifted, B and C are offered at stock 0; with the limit on, A with its 30
    // pieces and the service remain. Under customer prices B comes at 30,000 and not at its level
    // price of 35,000, and the service is offered without a customer price.
    const Kasus kasus[] = {
        {"1", false, {"A", "B", "C", "JS"}, "B", "35000", "0"},
        {"0", false, {"A", "JS"}, "A", "20000", "30"},
        {"1", true, {"B", "JS"}, "B", "30000", "0"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(std::string(k.Setting) + (k.HargaPelanggan ? " customer" : " level"));
        Pengaturan[pgJualStokNol] = QString::fromLatin1(k.Setting);
        auto* f = Buka();
        Pelanggan(f, UMUM, "Umum");
        f->chkKosong->setChecked(false);
        (k.HargaPelanggan ? f->rbHargaPelanggan : f->rbHargaJual)->setChecked(true);
        QTableView* v = f->dbgTemp->view();
        const int kode = f->dbgTemp->model()->columnOfField("kode");
        v->setFocus();
        // Down starts a line; Enter in its empty code opens the lookup.
        Tekan(Qt::Key_Down);
        ASSERT_EQ(f->qryTemp->state(), db::Query::State::Insert);
        // The new line is the first in an empty grid, hence row 0.
        v->setCurrentIndex(f->dbgTemp->model()->index(0, kode));
        QStringList ditawarkan;
        DiModal([&](QWidget* w) {
            auto* l = qobject_cast<TfrmData*>(w);
            ASSERT_TRUE(l);
            // The list is read while the picker is open and compared after it has closed, since
            // the picker's query need not outlive it.
            ditawarkan = Kode(*l->qryDaftar);
            ASSERT_TRUE(l->qryDaftar->locate("kodebarang", QString::fromLatin1(k.Pilih)));
            QTest::keyClick(l->edtKeyword, Qt::Key_Return, Qt::ControlModifier);
        });
        Tekan(Qt::Key_Return);
        settle();
        EXPECT_EQ(ditawarkan, k.Ditawarkan);
        ASSERT_EQ(Baris(f), 1);
        EXPECT_EQ(f->qryTemp->asString("kodebarang"), QString::fromLatin1(k.Pilih));
        EXPECT_EQ(f->qryTemp->asDecimal("hargajual"), D(k.Harga));
        EXPECT_EQ(f->qryTemp->asDecimal("qtyada"), D(k.Tersedia));
        EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("1"));
        // A chosen item starts at one piece, so the subtotal equals the price, and the cursor
        // waits in the quantity for a change.
        EXPECT_EQ(f->qryTemp->asDecimal("subtotal"), D(k.Harga));
        EXPECT_EQ(v->currentIndex().column(), f->dbgTemp->model()->columnOfField("qty"));
        // Another line, and Esc in the lookup: the new line goes, the first stays.
        Tekan(Qt::Key_Down);
        ASSERT_EQ(f->qryTemp->state(), db::Query::State::Insert);
        // The row is taken from the cursor, which Down has put on the new line, so no assumption
        // is needed about where new lines appear.
        v->setCurrentIndex(f->dbgTemp->model()->index(v->currentIndex().row(), kode));
        DiModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        Tekan(Qt::Key_Return);
        settle();
        // Browse shows that the insert was given up, and the count in the table shows that no
        // empty line was written.
        EXPECT_EQ(f->qryTemp->state(), db::Query::State::Browse);
        EXPECT_EQ(Baris(f), 1);
        EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jualdetailtemp"), 1);
        delete f;
    }
    conn().execute("DELETE FROM barang_harga_pelanggan");
}

// Combines a working and a broken template for each of the two notes. The sale is written before
// printing, so a failed print adds a warning after the success message, and one failure must not
// stop the other note.
TEST_F(JualBarangWindow, PrintFailuresOnlyWarnAndTheSaleStays) {
    const QString sumber = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
    // A template whose page cannot be built: its text calls a function there is none of.
    const QByteArray rusak =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\" name=\"Rusak\">\n"
        "  <page width=\"210\" height=\"297\" left=\"10\" top=\"10\" right=\"10\" "
        "bottom=\"10\" orientation=\"portrait\"/>\n"
        "  <band type=\"ReportTitle\" name=\"Title\" height=\"10\">\n"
        "    <text name=\"T\" left=\"0\" top=\"0\" width=\"100\" height=\"6\">"
        "[TIDAKADA(Nota.nonota)]</text>\n  </band>\n</report>\n";
    // These are beginnings of messages; the cause follows them, and the loop below looks for the
    // unknown function's name in it.
    const QString gagalNota = QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ");
    const QString gagalSJ = QStringLiteral("Tidak bisa mencetak Surat Jalan \r\nPesan kesalahan : ");
    struct Kasus {
        bool NotaJalan, SJJalan; // whether each template builds
        QStringList Pesan;       // the beginnings of the messages, in order
    };
    const Kasus kasus[] = {
        {false, false, {SDataTersimpan, gagalNota, gagalSJ}},
        {true, false, {SDataTersimpan, gagalSJ}},
        {false, true, {SDataTersimpan, gagalNota}},
        {true, true, {SDataTersimpan}},
    };
    // The sale's memo prints as typed on both notes, whatever its lines' memos.
    const QString memo = QStringLiteral("O'Neil \\ \"null\" é—ü%_");
    QTemporaryDir tmp;
    // Serves as the folder's name and, since each case saves one sale, as the expected number of
    // sales so far.
    int n = 0;
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(std::to_string(n + 1));
        const QString folder = tmp.filePath(QString::number(++n)) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const auto& [nama, jalan] : {std::pair{QStringLiteral("NotaPenjualan.fr3"), k.NotaJalan},
                                          std::pair{QStringLiteral("SuratJalan.fr3"), k.SJJalan}}) {
            if (jalan) {
                ASSERT_TRUE(QFile::copy(sumber + nama, folder + nama));
                continue;
            }
            QFile f(folder + nama);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(rusak);
        }
        // The folder ends with a slash, as file names are appended to it directly. It has to be
        // set before the save that prints.
        ReportPath = folder;
        auto* f = Buka();
        Pelanggan(f, UMUM, "Umum");
        f->chkKosong->setChecked(false);
        f->IsiBaris(Barang("C", "5000"));
        f->chkCetakNota->setChecked(true);
        f->chkCetakSuratJalan->setChecked(true);
        f->Memo->setText(memo);
        f->qryTemp->edit(); // a line's memo of its own: the notes' memo stays the sale's
        f->qryTemp->setValue("memo", QStringLiteral("memo baris"));
        f->qryTemp->post();
        // Each preview is read (its first page's texts) and closed.
        QStringList preview;
        // A repeating timer, because one save may open two previews in turn and DiModal answers a
        // single window. It keeps firing inside each preview's event loop and ignores moments when
        // no preview is open.
        QTimer tutup;
        tutup.setInterval(10);
        QObject::connect(&tutup, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* p = d ? d->findChild<report::PreviewWindow*>() : nullptr;
            if (!p)
                return;
            auto doc = p->document();
            // The report is built in the background, so its first page may not be there until this
            // returns.
            doc->waitForFinished();
            QStringList teks;
            for (const report::PageItem& it : doc->page(0).items)
                teks << it.text;
            preview << teks.join(QLatin1Char(' '));
            // Closing the preview lets the blocked save go on to the next note.
            d->reject();
        });
        tutup.start();
        rec.clear();
        f->btnSimpan->click();
        settle();
        tutup.stop();
        ASSERT_EQ(rec.count(), k.Pesan.size()) << rec.texts().join('\n').toStdString();
        for (int i = 0; i < k.Pesan.size(); ++i) {
            EXPECT_TRUE(rec.entries[i].text.startsWith(k.Pesan[i])) << rec.entries[i].text.toStdString();
            // The first message is the save's own; from the second on each is a print failure and
            // must carry its cause.
            if (i > 0)
                EXPECT_TRUE(rec.entries[i].text.contains("TIDAKADA")) << rec.entries[i].text.toStdString();
            EXPECT_EQ(rec.entries[i].kind, i ? MessageKind::Warning : MessageKind::Information);
        }
        // The sale stays, and the window is ready for the next one.
        EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), n);
        EXPECT_EQ(Baris(f), 0);
        // What did print: the sale note, then the delivery note, both of the new sale.
        const QString no = Rows(conn(), "SELECT MAX(nonota) FROM jual").front().front();
        QStringList judul;
        // Both notes carry the sale's number and memo; the heading tells them apart, and the order
        // of the previews is the order of printing.
        for (const QString& p : preview) {
            EXPECT_TRUE(p.contains(no)) << p.toStdString();
            EXPECT_TRUE(p.contains(memo)) << p.toStdString();
            judul << (p.contains(QStringLiteral("SURAT JALAN")) ? QStringLiteral("SJ")
                                                                : QStringLiteral("Nota"));
        }
        QStringList harap;
        if (k.NotaJalan)
            harap << QStringLiteral("Nota");
        if (k.SJJalan)
            harap << QStringLiteral("SJ");
        EXPECT_EQ(judul, harap);
        delete f;
    }
}

TEST_F(JualBarangWindow, EnterInTheLinesGridFollowsTheColumnsOrder) {
    // Where Enter may lead: further right on the same line, to the code of the next line, or to
    // the code of the same line.
    enum Ke { Lanjut, KodeBerikut, KodeSama };
    struct Kasus {
        const char* Kolom;
        Ke Biasa, Khusus; // the invoice, its price-hiding twin
    };
    // The twin differs where prices are hidden: from the unit the invoice goes on to the price,
    // while the twin has no price to stop at and goes to the next line.
    const Kasus kasus[] = {
        {"qty", Lanjut, Lanjut},
        {"satuan", Lanjut, KodeBerikut},
        {"hargajual", KodeBerikut, Lanjut},
        {"diskpersen", KodeBerikut, Lanjut},
        {"disknilai", KodeBerikut, Lanjut},
        {"diskabc", KodeSama, Lanjut},
        {"memo", KodeSama, KodeSama},
        {"grup", KodeSama, KodeSama},
        {"status", KodeSama, KodeSama},
    };
    for (bool khusus : {false, true}) {
        TfrmJualBarang* f = khusus ? Buka<TfrmJualKhusus>() : Buka();
        Pelanggan(f, UMUM, "Umum");
        f->chkKosong->setChecked(false);
        f->IsiBaris(Barang("B", "35000"));
        f->IsiBaris(Barang("C", "5000"));
        QTableView* v = f->dbgTemp->view();
        const int kode = f->dbgTemp->model()->columnOfField("kode");
        for (const Kasus& k : kasus) {
            const Ke ke = khusus ? k.Khusus : k.Biasa;
            const int kolom = f->dbgTemp->model()->columnOfField(k.Kolom);
            if (v->isColumnHidden(kolom))
                continue; // hidden from the twin: Enter can never start there
            SCOPED_TRACE(std::string(k.Kolom) + (khusus ? " twin" : ""));
            v->setFocus();
            // Each case starts from the upper of two lines, so a next line exists and is told
            // apart from starting a new one.
            v->setCurrentIndex(f->dbgTemp->model()->index(0, kolom));
            QTest::keyClick(v, Qt::Key_Return);
            settle();
            const QModelIndex i = v->currentIndex();
            switch (ke) {
            case Lanjut:
                EXPECT_EQ(i.row(), 0);
                // Only the direction is fixed and that the target is visible, because hidden
                // columns in between are skipped.
                EXPECT_GT(i.column(), kolom);
                EXPECT_FALSE(v->isColumnHidden(i.column()));
                break;
            case KodeBerikut:
                EXPECT_EQ(i.row(), 1);
                EXPECT_EQ(i.column(), kode);
                break;
            case KodeSama:
                EXPECT_EQ(i.row(), 0);
                EXPECT_EQ(i.column(), kode);
                break;
            }
        }
        // From the last line Enter after the price starts a new one.
        if (!khusus) {
            v->setCurrentIndex(
                f->dbgTemp->model()->index(1, f->dbgTemp->model()->columnOfField("hargajual")));
            QTest::keyClick(v, Qt::Key_Return);
            settle();
            EXPECT_EQ(f->qryTemp->state(), db::Query::State::Insert);
            EXPECT_EQ(v->currentIndex().column(), kode);
        }
        delete f;
    }
}

// Enters a whole member's sale by keys and pickers: header, line, reward and save. Here the
// customer comes through the picker, so his own price level and term apply.
TEST_F(JualBarangWindow, KeyboardFromTheHeaderToCtrlS) {
    DuaReward();
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("20"), D("1000")}}});
    auto* f = Buka();
    // The header: the customer's invoice number, the customer and a credit term.
    f->edtNoFaktur->setFocus();
    Ketik(QStringLiteral("FK-77"));
    // The answer is scheduled first, since the key press on the next line does not return until
    // the picker has closed.
    Pilih("Memb");
    QTest::keyClick(f->btnCariPelanggan, Qt::Key_Space);
    settle();
    ASSERT_EQ(f->IdPelanggan, MEMBER);
    Pilih("1 Bulan");
    QTest::keyClick(f->btnCariTermin, Qt::Key_Space);
    settle();
    ASSERT_EQ(f->IdTermin, 5);
    EXPECT_EQ(f->dtpTglJatuhTempo->date(), QDate(2027, 1, 17));

    // A line: Down starts it, Enter in its empty code opens the lookup; the
    // member's level prices the item per piece (a box of 12 at 216,000).
    QTableView* v = f->dbgTemp->view();
    // The grid's column number is not the query's field number, so the cursor's column is mapped
    // to its field and reported by name.
    auto kolom = [f] {
        return f->qryTemp
            ->fieldDef(f->dbgTemp->model()->fieldColumn(f->dbgTemp->view()->currentIndex().column()))
            .name;
    };
    v->setFocus();
    Tekan(Qt::Key_Down);
    // No keyword is typed; the row is found by its code in the full list.
    Pilih("", "A");
    Tekan(Qt::Key_Return);
    settle();
    ASSERT_EQ(Baris(f), 1);
    // The level price is kept per box, so a piece costs 216,000 / 12 = 18,000.
    EXPECT_EQ(f->qryTemp->asDecimal("hargajual"), D("18000"));
    // The quantity, then Enter on past the unit and the price to the next line's code.
    EXPECT_EQ(kolom(), QStringLiteral("qty"));
    Ketik(QStringLiteral("3"));
    Tekan(Qt::Key_Return);
    settle();
    EXPECT_EQ(kolom(), QStringLiteral("satuan"));
    Tekan(Qt::Key_Return);
    settle();
    EXPECT_EQ(kolom(), QStringLiteral("hargajual"));
    Tekan(Qt::Key_Return);
    settle();
    EXPECT_EQ(f->qryTemp->state(), db::Query::State::Insert);
    EXPECT_EQ(kolom(), QStringLiteral("kode"));
    // A second line from the lookup, and Delete takes it away again.
    Pilih("", "A");
    Tekan(Qt::Key_Return);
    settle();
    ASSERT_EQ(Baris(f), 2);
    // The cursor is on the second line, so A keeps its 3 pieces: 3 x 18,000 gives the 54,000
    // below.
    Tekan(Qt::Key_Delete);
    settle();
    ASSERT_EQ(Baris(f), 1);
    EXPECT_EQ(f->qryTemp->asDecimal("subtotal"), D("54000"));
    // Alt+P: the rewards and the free line; Ctrl+S saves.
    Tekan(Qt::Key_P, Qt::AltModifier);
    settle();
    EXPECT_EQ(Baris(f), 2);
    Tekan(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    // The bonus line adds nothing, so the stored subtotal is still that of the three pieces.
    EXPECT_EQ(
        Rows(conn(), "SELECT nofaktur, idpelanggan, idtermin, DATE(jatuhtempo), subtotal, poin FROM jual"),
        (std::vector<QStringList>{{"FK-77", "2", "5", "2027-01-17", "54000.0000", "2"}}));
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, qty, status FROM jualdetail ORDER BY nourut"),
              (std::vector<QStringList>{{"A", "3.0000", "-"}, {"C", "2.0000", "Bonus"}}));
    // 100 - 40 redeemed + 2 earned.
    EXPECT_EQ(Hitung("SELECT totalpoin FROM pelanggan WHERE idpelanggan = 2"), 62);
    CekInvarian();
}

// Choosing an item on a filled line replaces that line and keeps its place; it neither adds a line
// nor carries over the old quantity.
TEST_F(JualBarangWindow, TheLookupFromALineWithAnItemPutsTheChoiceInItsPlace) {
    conn().execute("INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES ('C', 1)");
    auto* f = Buka();
    Pelanggan(f, UMUM, "Umum");
    f->chkKosong->setChecked(false);
    f->IsiBaris(Barang("B", "35000"));
    f->IsiBaris(Barang("JS", "15000", "0", "Jasa"));
    ASSERT_TRUE(f->qryTemp->locate("kodebarang", QStringLiteral("B")));
    // Kept to show afterwards that C sits on the very line that B had, with the same number.
    const QVariant nourut = f->qryTemp->value("nourut");
    f->qryTemp->edit();
    // A quantity other than 1 makes the reset visible: had the 4 pieces carried over, C would show
    // 4 and 20,000.
    f->qryTemp->setValue("qty", QVariant::fromValue(D("4")));
    f->qryTemp->post();
    QTableView* v = f->dbgTemp->view();
    const int kode = f->dbgTemp->model()->columnOfField("kode");
    // Brings query and grid to the same line: the record is found by code first, and its position
    // then gives the grid row for the cursor.
    auto keBaris = [&](const char* k) {
        ASSERT_TRUE(f->qryTemp->locate("kodebarang", QString::fromLatin1(k)));
        v->setFocus();
        v->setCurrentIndex(f->dbgTemp->model()->index(f->qryTemp->recNo(), kode));
    };
    // Ctrl+Enter in B's code: C takes B's line at one piece and its own price.
    keBaris("B");
    Pilih("C", "C");
    Tekan(Qt::Key_Return, Qt::ControlModifier);
    settle();
    ASSERT_EQ(Baris(f), 2);
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, qty, hargajual, subtotal FROM jualdetailtemp ORDER BY nourut"),
              (std::vector<QStringList>{{"C", "1.0000", "5000.0000", "5000.0000"},
                                        {"JS", "1.0000", "15000.0000", "15000.0000"}}));
    EXPECT_EQ(Rows(conn(), "SELECT nourut FROM jualdetailtemp WHERE kodebarang = 'C'").front().front(),
              nourut.toString());
    // 5,000 for C and 15,000 for the service: the total has followed the replacement.
    EXPECT_EQ(f->edtTotal->text(), QStringLiteral("20.000,00"));
    // Esc in the lookup leaves the line as it was.
    keBaris("C");
    DiModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    Tekan(Qt::Key_Return, Qt::ControlModifier);
    settle();
    EXPECT_EQ(f->qryTemp->state(), db::Query::State::Browse);
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, qty FROM jualdetailtemp ORDER BY nourut"),
              (std::vector<QStringList>{{"C", "1.0000"}, {"JS", "1.0000"}}));
}

// A box holds 12 pieces and 30 - 24 leaves 6, so the line is cut to 6 / 12 = 0.5 box. The price
// follows the unit, 12 x 20,000 = 240,000, and half of it is the subtotal of 120,000.
TEST_F(JualBarangWindow, AUnitChangeCountsTheItemsOtherLinesInPieces) {
    // 30 pieces at hand, 24 on another line: one box is cut to half a box, with or
    // without the stock limit.
    for (const char* setting : {"1", "0"}) {
        SCOPED_TRACE(setting);
        Pengaturan[pgJualStokNol] = QString::fromLatin1(setting);
        auto* f = Buka();
        Pelanggan(f, UMUM, "Umum");
        f->chkKosong->setChecked(false);
        f->IsiBaris(Barang("A", "20000", "30"));
        f->qryTemp->edit();
        f->qryTemp->setValue("qty", QVariant::fromValue(D("24")));
        f->qryTemp->post();
        f->IsiBaris(Barang("A", "20000", "30"));
        ASSERT_EQ(Baris(f), 2);
        QTableView* v = f->dbgTemp->view();
        v->setFocus();
        // Row 0 is the line added last. The result below shows it: the first line by number keeps
        // its 24 pieces and the other becomes the box.
        v->setCurrentIndex(f->dbgTemp->model()->index(0, f->dbgTemp->model()->columnOfField("satuan")));
        rec.clear();
        Ketik(QStringLiteral("Box"));
        Tekan(Qt::Key_Return);
        settle();
        // One message for one cut, though both the unit and the quantity of the line change.
        EXPECT_EQ(rec.texts(), QStringList{SQtyMelebihiStok});
        EXPECT_EQ(Rows(conn(), "SELECT satuan, qty, hargajual, subtotal FROM jualdetailtemp ORDER BY nourut"),
                  (std::vector<QStringList>{{"Pcs", "24.0000", "20000.0000", "480000.0000"},
                                            {"Box", "0.5000", "240000.0000", "120000.0000"}}));
        delete f;
    }
}

} // namespace

} // namespace jualbarang_test
