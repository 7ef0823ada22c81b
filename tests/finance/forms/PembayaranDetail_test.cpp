/*
 * Drives the one entry window that serves both supplier payments and customer receipts, the side
 * being given by the TSisiForm it is created with. A test seeds invoices, opens the window and
 * chooses the party through a modal picker; that fills the invoice lines in qryPenyelesaian and
 * the means of payment in qryTerbayar. Saving needs the totals of the two to agree, and its result
 * is read back from the payment tables, the paid flag on the invoices and the recorded messages.
 * Messages pile up, so the recorder is cleared before a step whose messages are counted.
 */
#include "FinanceFormsFixture.h"
#include "finance/forms/DataPembayaranUnit.h"
#include "finance/forms/PembayaranDetailUnit.h"
#include "platform/report/ReportPreview.h"
#include "support/EntryWindows.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

using namespace fintest;

namespace {

class BayarDetail : public FinanceForms {
protected:
    // Takes the window through its hooks by hand. The key is set before either runs, and clearing
    // comes before loading, which would otherwise lose what it had filled in. A null key leaves an
    // empty window for a new payment.
    TfrmBayarDetail* open(const TSisiForm& s, const QVariant& key = {}) {
        auto* f = TfrmBase::Create<TfrmBayarDetail>(s);
        f->Key = key;
        f->RunHook(f->_OnClearForm);
        if (!key.isNull())
            f->RunHook(f->_OnLoad);
        f->resize(900, 700);
        f->show();
        QApplication::setActiveWindow(f);
        QTest::qWait(10);
        return f;
    }
    // Chooses the party through its picker, by keyword.
    void choose(TfrmBayarDetail* f, const QString& nama) {
        // The typed name becomes the picker's keyword. pick takes whatever row is current and
        // locates none itself, so the name must lead to the wanted party. The step is armed first
        // because the click does not return until the picker closes.
        f->edtNamaPihak->setText(nama);
        whenModal([](QWidget* w) { pick(w); });
        f->btnCariNamaPihak->click();
    }
    static void save(TfrmBayarDetail* f) {
        QTest::keyClick(f->edtNoReferensi, Qt::Key_S, Qt::ControlModifier);
    }
    // Gives each row as its fields joined by "|". Amounts go through toSqlString and so carry four
    // decimals, as in "800.0000", the same form in which the database's own rows are compared.
    static QStringList rows(db::Query* q, const QStringList& fields) {
        QStringList out;
        for (int r = 0; r < q->rowCount(); ++r) {
            QStringList v;
            for (const QString& f : fields) {
                const QVariant x = q->value(r, q->fieldIndex(f));
                // The exact type is tested as well, because plain numbers and texts may also
                // convert to Decimal and would then gain decimals they do not have.
                v << (x.canConvert<Decimal>() && x.metaType() == QMetaType::fromType<Decimal>()
                          ? x.value<Decimal>().toSqlString()
                          : x.toString());
            }
            out << v.join('|');
        }
        return out;
    }
    // Types into one cell of a grid as the keyboard does, and commits it.
    static void typeCell(db::Grid* g, int row, const QString& field, const QString& text) {
        // The column is looked up by field name, so the order of the columns does not matter. F2
        // creates the editor as a child of the viewport; without an editable cell there is none,
        // and the helper stops with a failure.
        QTableView* v = g->view();
        const int col = g->model()->columnOfField(field);
        v->setCurrentIndex(g->model()->index(row, col));
        v->setFocus();
        QTest::keyClick(v, Qt::Key_F2);
        auto* ed = v->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(ed);
        // The old text is selected so that typing replaces it instead of adding to it. Tab then
        // commits the cell, which is when the window's checks on the amount run.
        ed->selectAll();
        QTest::keyClicks(ed, text);
        QTest::keyClick(ed, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST_F(BayarDetail, SupplierFillTypedAmountAndSavedRows) {
    // The due dates are counted from today, while the order of seeding is the reverse of the order
    // expected: B-LATE goes in first but must be listed second.
    const QDate today = QDate::currentDate();
    Beli(conn(), {"B-LATE", SUP1, KREDIT, D("400"), D("0"), today.addDays(20)});
    Beli(conn(), {"B-EARLY", SUP1, KREDIT, D("1000"), D("50"), today.addDays(2)});
    Beli(conn(), {"B-CASH", SUP1, TUNAI, D("700"), D("0"), today});
    Beli(conn(), {"B-OTHER", SUP2, KREDIT, D("900"), D("0"), today});
    Beli(conn(), {"B-PAID", SUP1, KREDIT, D("300"), D("0"), today});
    const QString old =
        SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{"B-PAID", D("300")}, {"B-EARLY", D("250")}})).Id;
    // Set only after the earlier payment has been stored, and to a day unlike the real one, so the
    // new payment's date can be told apart from the clock of the database.
    KsDB->SetServerTime(QDateTime(QDate(2026, 5, 4), QTime(9, 0)));

    auto* f = open(SisiFormHutang());
    EXPECT_EQ(f->windowTitle(), "Detail Pembayaran Hutang");
    EXPECT_EQ(f->dtpTglPembayaran->date(), QDate(2026, 5, 4)); // the server's date
    choose(f, "Sumber");
    // B-EARLY has 1000 + 50 freight - 250 already paid = 800 left, B-LATE its full 400. B-PAID has
    // 300 - 300 = 0 left and drops out.
    EXPECT_EQ(f->edtNamaPihak->text(), "Sumber Jaya");
    // Oldest due date first; freight counts, the cash, settled and other supplier's do not.
    EXPECT_EQ(rows(f->qryPenyelesaian, {"nofaktur", "nonota", "jumlahbayar", "sisa", "total", "pilih"}),
              QStringList({"B-EARLY|SUP-B-EARLY|800.0000|0.0000|800.0000|1",
                           "B-LATE|SUP-B-LATE|400.0000|0.0000|400.0000|1"}));
    // One cash row of the whole amount at the server's date (the server's own clock).
    ASSERT_EQ(f->qryTerbayar->rowCount(), 1);
    EXPECT_EQ(f->qryTerbayar->asString("metodebayar"), "Cash");
    // 800 + 400 = 1200, so the totals agree from the start and the payment could be saved as it
    // stands.
    EXPECT_EQ(f->qryTerbayar->asDecimal("jumlahbayar"), D("1200"));
    EXPECT_EQ(f->qryTerbayar->asDate("tgldokumen"), Value(conn(), "SELECT CURRENT_DATE()").toDate());
    // The grid shows it day, short month and year ("dd-mmm-yyyy").
    const QModelIndex tgl =
        f->dbgTerbayar->model()->index(0, f->dbgTerbayar->model()->columnOfField("tgldokumen"));
    EXPECT_TRUE(QRegularExpression("^\\d\\d-[A-Z][a-z]{2}-\\d{4}$").match(tgl.data().toString()).hasMatch())
        << tgl.data().toString().toStdString();

    // 500 typed on a remaining of 400: the side's text, and the cell back at 400.
    typeCell(f->dbgPenyelesaian, 1, "jumlahbayar", "500");
    ASSERT_GE(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Jumlah bayar anda melebihi total hutang anda");
    // The typed 500 does not survive the warning: the amount is cut back to the 400 that was left,
    // which brings the remainder to 0.
    EXPECT_EQ(rows(f->qryPenyelesaian, {"nofaktur", "jumlahbayar", "sisa"})[1], "B-LATE|400.0000|0.0000");
    // A smaller amount still ends at the whole remaining.
    typeCell(f->dbgPenyelesaian, 0, "jumlahbayar", "100");
    EXPECT_EQ(rows(f->qryPenyelesaian, {"nofaktur", "jumlahbayar", "sisa"})[0], "B-EARLY|800.0000|0.0000");

    // Quotes, a backslash, the word null and letters outside ASCII must come back from the
    // database unchanged. The memo, in contrast, loses the spaces around it.
    f->edtNoReferensi->setText("REF 'a' \\ null é 漢字");
    f->mmoMemo->setPlainText("  catatan \"x\"  ");
    rec.clear();
    QTest::keyClick(f->edtNoReferensi, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(rec.count(), 1) << rec.texts().join("/").toStdString();
    EXPECT_EQ(rec.last().kind, MessageKind::Information);
    EXPECT_EQ(rec.last().text, "Your data has been saved successfully.");
    // The new number is not known beforehand, so the new payment is found as the one that is not
    // the earlier payment.
    const QString id =
        Value(conn(), "SELECT idpembayaran FROM pembayaran WHERE idpembayaran <> '" + old + "'").toString();
    EXPECT_TRUE(id.section('.', -1).startsWith("PH")) << id.toStdString();
    EXPECT_EQ(
        Rows(conn(), "SELECT tanggal, idsupplier, noreferensi, memo, posting, posting_ak FROM pembayaran "
                     "WHERE idpembayaran <> '" +
                         old + "'"),
        QStringList({"2026-05-04|1|REF 'a' \\ null é 漢字|catatan \"x\"|1|0"}));
    // saldo is what was open before this payment and sisa what is open after it: 800 - 800 = 0.
    // The earlier 250 is already taken off and does not appear.
    EXPECT_EQ(Rows(conn(),
                   "SELECT nourut, tipetransaksi, nofaktur, saldo, bayar, sisa FROM pembayaran_penyelesaian "
                   "WHERE idpembayaran <> '" +
                       old + "' ORDER BY nourut"),
              QStringList({"1|Invoice|B-EARLY|800.0000|800.0000|0.0000",
                           "2|Invoice|B-LATE|400.0000|400.0000|0.0000"}));
    // A cash row must store no bank at all; IFNULL makes a null readable as a word, so it cannot
    // be mistaken for an empty text.
    EXPECT_EQ(Rows(conn(), "SELECT nourut, saldo, metodebayar, nomordokumen, IFNULL(idbank, 'NULL') FROM "
                           "pembayaran_terbayar WHERE idpembayaran <> '" +
                               old + "'"),
              QStringList({"1|1200.0000|Cash||NULL"}));
    // Both invoices are now settled in full, which sets their flag to 1.
    EXPECT_EQ(Rows(conn(), "SELECT nofaktur, pembayaran FROM beli WHERE nofaktur IN ('B-EARLY', 'B-LATE') "
                           "ORDER BY nofaktur"),
              QStringList({"B-EARLY|1", "B-LATE|1"}));
    // Cleared for the next payment.
    EXPECT_TRUE(f->edtNamaPihak->text().isEmpty());
    EXPECT_EQ(f->qryPenyelesaian->rowCount(), 0);
    // An empty IdDokumen makes the next save a new payment; if it kept its value the next entry
    // could overwrite this one.
    EXPECT_TRUE(f->IdDokumen.isEmpty());
    EXPECT_TRUE(CekInvarianBayar(conn(), SisiHutang()).isEmpty());
}

TEST_F(BayarDetail, RefusalsKeepTheWindowAndWriteNothing) {
    Beli(conn(), {"B1", SUP1, KREDIT, D("1000"), D("0"), QDate::currentDate()});
    auto* f = open(SisiFormHutang());
    // No supplier.
    save(f);
    // With no supplier chosen the save stops at this check, before any total is compared.
    EXPECT_EQ(rec.last().text, "Supplier harus diisi");
    choose(f, "Sumber");
    // Means of payment of 600 and 300 against 1,000.
    f->qryTerbayar->edit();
    f->qryTerbayar->setValue("jumlahbayar", QVariant::fromValue(D("600")));
    // Insert adds a second means of payment, and last() makes sure that the 300 goes into that row
    // and not over the 600.
    QTest::keyClick(f->dbgTerbayar->view(), Qt::Key_Insert);
    f->qryTerbayar->last();
    f->qryTerbayar->setValue("jumlahbayar", QVariant::fromValue(D("300")));
    // 600 + 300 = 900 against an invoice of 1000, so the save must refuse.
    EXPECT_EQ(f->TotalNominal(), D("900"));
    rec.clear();
    save(f);
    EXPECT_EQ(rec.texts(),
              QStringList({"Maaf, total hutang yang akan dibayarkan dan Nominal pembayaran tidak sama, "
                           "Silakan Isi data kembali dengan benar"}));
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM pembayaran").toInt(), 0);

    // A failing statement inside the save: rolled back, the window keeps its lines.
    f->qryTerbayar->edit();
    // The second row is still the current one: 300 becomes 400 and the total 600 + 400 = 1000, so
    // the save now gets past the check and on to its statements.
    f->qryTerbayar->setValue("jumlahbayar", QVariant::fromValue(D("400")));
    EXPECT_EQ(f->TotalNominal(), D("1000"));
    // Makes the database itself refuse each means of payment, so the save fails midway through its
    // work. No payment and no paid flag may be left behind afterwards.
    conn().execute("CREATE TRIGGER boom BEFORE INSERT ON pembayaran_terbayar FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
    rec.clear();
    save(f);
    // Dropped before the first check that could end the test, so the trigger cannot stay in the
    // database, and the second save below can succeed.
    conn().execute("DROP TRIGGER boom");
    ASSERT_EQ(rec.count(), 1);
    EXPECT_TRUE(rec.last().text.contains("boom"));
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM pembayaran").toInt(), 0);
    EXPECT_EQ(Value(conn(), "SELECT pembayaran FROM beli").toInt(), 0);
    EXPECT_EQ(f->qryPenyelesaian->rowCount(), 1);
    EXPECT_EQ(f->qryTerbayar->rowCount(), 2);
    EXPECT_EQ(f->edtNamaPihak->text(), "Sumber Jaya");
    // The same window then saves.
    rec.clear();
    // Nothing is entered again here: the lines kept after the failure must be enough for a full
    // save.
    save(f);
    EXPECT_EQ(rec.texts(), QStringList({"Your data has been saved successfully."}));
    EXPECT_EQ(Rows(conn(), "SELECT nourut, saldo FROM pembayaran_terbayar ORDER BY nourut"),
              QStringList({"1|600.0000", "2|400.0000"}));
}

TEST_F(BayarDetail, DroppedRowsAndTheBankButton) {
    Beli(conn(), {"B1", SUP1, KREDIT, D("100"), D("0"), QDate::currentDate()});
    Beli(conn(), {"B2", SUP1, KREDIT, D("200"), D("0"), QDate::currentDate().addDays(1)});
    conn().execute("INSERT INTO bank (idbank, namabank) VALUES (7, 'BRI')");
    auto* f = open(SisiFormHutang());
    choose(f, "Sumber");
    // Unticking a purchase sets its amount to 0 and keeps it out of the save.
    f->qryPenyelesaian->first();
    // B1 goes from 100 paid to 0, so its remainder returns to 100, and only the 200 of B2 still
    // counts in the total.
    f->qryPenyelesaian->setValue("pilih", 0);
    EXPECT_EQ(rows(f->qryPenyelesaian, {"nofaktur", "jumlahbayar", "sisa", "pilih"}),
              QStringList({"B1|0.0000|100.0000|0", "B2|200.0000|0.0000|1"}));
    EXPECT_EQ(f->TotalDibayar(), D("200"));
    // Cash needs no bank; a transfer picks one.
    f->btnBankClick();
    EXPECT_EQ(rec.last().text, "Metode bayar ini tidak memerlukan bank");
    f->qryTerbayar->setValue("metodebayar", "Transfer");
    // The means of payment must match what is now being paid, the 200 of B2 alone, or the save
    // would be refused.
    f->qryTerbayar->setValue("jumlahbayar", QVariant::fromValue(D("200")));
    whenModal([](QWidget* w) { pick(w); });
    f->btnBankClick();
    EXPECT_EQ(f->qryTerbayar->asString("namabank"), "BRI");
    // Delete on a row not in edit removes it.
    f->dbgPenyelesaian->view()->setFocus();
    f->qryPenyelesaian->first();
    // The key goes to the grid, which must have the focus. It takes the line out of this payment
    // only; B1 itself stays among the purchases and is still unpaid after the save.
    QTest::keyClick(f->dbgPenyelesaian->view(), Qt::Key_Delete);
    EXPECT_EQ(rows(f->qryPenyelesaian, {"nofaktur"}), QStringList({"B2"}));
    rec.clear();
    save(f);
    EXPECT_EQ(rec.texts(), QStringList({"Your data has been saved successfully."}));
    EXPECT_EQ(Rows(conn(), "SELECT nofaktur, pembayaran FROM beli ORDER BY nofaktur"),
              QStringList({"B1|0", "B2|1"}));
    // The name was shown in the window, but what is stored is the bank's key, 7.
    EXPECT_EQ(Rows(conn(), "SELECT metodebayar, idbank FROM pembayaran_terbayar"),
              QStringList({"Transfer|7"}));
}

TEST_F(BayarDetail, ReceiptOpensOnTheComputersDateAndLoads) {
    Jual(conn(), {"J1", PEL1, KREDIT, D("500"), D("40"), QDate::currentDate()}); // freight never counts
    Jual(conn(), {"J-CASH", PEL1, TUNAI, D("500"), D("0"), QDate::currentDate()});
    // Of the 500 sold, 200 is received here and 300 stays open; the freight of 40 is not part of
    // either.
    const QString id = SimpanBayar(conn(), SisiPiutang(), Dok(PEL1, {{"J1", D("200")}})).Id;
    // Gives the stored receipt an old date and takes its posting away, so the save below visibly
    // changes both.
    conn().execute("UPDATE penerimaan SET tanggal = '2026-01-10', posting = 0");
    // Receipts take their date from the computer's clock, unlike supplier payments, which take the
    // server's. The clock is set before the window opens because the date is filled in then.
    SetComputerClock([] { return QDateTime(QDate(2026, 7, 1), QTime(10, 0)); });

    auto* f = open(SisiFormPiutang(), id);
    EXPECT_EQ(f->windowTitle(), "Detail Penerimaan Piutang");
    EXPECT_EQ(f->objectName(), "frmPenerimaanPiutangDetail");
    EXPECT_EQ(FormClassName(f), "TfrmPenerimaanPiutangDetail");
    EXPECT_EQ(f->dtpTglPembayaran->date(), QDate(2026, 7, 1)); // a loaded receipt too
    EXPECT_EQ(f->edtNamaPihak->text(), "Budi");
    EXPECT_EQ(rows(f->qryPenyelesaian, {"nonota", "jumlahterima", "total", "sisa"}),
              QStringList({"J1|200.0000|500.0000|300.0000"}));
    // Saving it without touching the date moves it to today.
    rec.clear();
    save(f);
    EXPECT_EQ(rec.texts(), QStringList({"Your data has been saved successfully."}));
    // The single row with the same number shows that saving a loaded receipt replaces it and does
    // not add a second one.
    EXPECT_EQ(Rows(conn(), "SELECT idpenerimaan, tanggal, posting FROM penerimaan"),
              QStringList({id + "|2026-07-01|1"}));

    // A new receipt: the cash sale is never offered.
    choose(f, "Budi");
    // 500 - 200 = 300 is what the saved receipt leaves open, and a new one offers exactly that.
    EXPECT_EQ(rows(f->qryPenyelesaian, {"nonota", "jumlahterima"}), QStringList({"J1|300.0000"}));
    // 999 is more than the 300 left, and the receipt side must answer with its own wording and not
    // that of the payments.
    typeCell(f->dbgPenyelesaian, 0, "jumlahterima", "999");
    EXPECT_EQ(rec.last().text, "Jumlah diterima anda melebihi total piutang anda");
}

// Both sides end by Esc, "Batal" and the title strip's close after a save, after a
// refused save and after a key typed into any of their fields.
TEST_F(BayarDetail, EscBatalAndTheTitleStripsCloseEndItAfterASaveARefusalOrTyping) {
    using testsupport::NLeave;
    // Seeded once for all passes: the first save of a side settles its invoice in full, and the
    // later ones must go through with nothing left open.
    Beli(conn(), {"B1", SUP1, KREDIT, D("1000"), D("0"), QDate::currentDate()});
    Jual(conn(), {"J1", PEL1, KREDIT, D("500"), D("0"), QDate::currentDate()});
    // Two sides, three ways to leave and two outcomes of the save make twelve passes, each with a
    // new window.
    for (bool hutang : {true, false})
        for (NLeave way : {NLeave::Esc, NLeave::Batal, NLeave::TitleClose})
            for (bool saved : {true, false}) {
                SCOPED_TRACE(QString("%1 %2 %3").arg(hutang).arg(int(way)).arg(saved).toStdString());
                auto* f = open(hutang ? SisiFormHutang() : SisiFormPiutang());
                // Leaving may delete the window, so the check afterwards goes through the guard
                // and not through f.
                QPointer<TfrmTransaksi> guard = f;
                if (saved)
                    choose(f, hutang ? "Sumber" : "Budi");
                rec.clear();
                save(f);
                ASSERT_EQ(rec.count(), 1);
                EXPECT_EQ(rec.last().text, saved
                                               ? "Your data has been saved successfully."
                                               : (hutang ? "Supplier harus diisi" : "Pelanggan harus diisi"));
                // Typing after the save leaves an unsaved change in the window, and that must not
                // keep it from closing.
                f->edtNoReferensi->setFocus();
                QTest::keyClicks(f->edtNoReferensi, "R1");
                testsupport::Leave(f, way);
                EXPECT_TRUE(testsupport::Closed(guard));
            }
    // The helper is handed a function that opens the window, not a window, so it can open a new
    // one after each has been closed.
    for (bool hutang : {true, false})
        testsupport::ExpectEscClosesAfterTypingInAnyField(
            [&] { return open(hutang ? SisiFormHutang() : SisiFormPiutang()); });
}

TEST_F(BayarDetail, TwoStationsPayingOneInvoice) {
    Beli(conn(), {"B1", SUP1, KREDIT, D("1000"), D("0"), QDate::currentDate()});
    auto* f = open(SisiFormHutang());
    choose(f, "Sumber");
    // Another station pays part of it meanwhile.
    SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{"B1", D("300")}}));
    rec.clear();
    // The window still holds the 1000 it read when the supplier was chosen, while only 1000 - 300
    // = 700 is left. The save has to compare with the present state of the database and not with
    // its own lines.
    save(f);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text, "Jumlah bayar anda melebihi total hutang anda\r\nNo.Faktur : B1");
    // The one payment counted is the other station's; the refused save added none.
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM pembayaran").toInt(), 1);
    EXPECT_EQ(f->qryPenyelesaian->rowCount(), 1); // kept for the user to choose again
}

// The invoice button offers the supplier's open invoices and fills the row with the
// one chosen and what is left of it.
TEST_F(BayarDetail, TheInvoiceButtonChoosesAnOpenInvoice) {
    Beli(conn(), {"B1", SUP1, KREDIT, D("1000"), D("0"), QDate::currentDate()});
    auto* f = open(SisiFormHutang());
    choose(f, "Sumber");
    // Paid behind the window's back, so its line still says 1000. Choosing the invoice again must
    // read the amount afresh and give 1000 - 300 = 700.
    SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{"B1", D("300")}}));
    rec.clear();
    whenModal([](QWidget* w) { pick(w); });
    f->btnFakturClick();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('\n').toStdString();
    EXPECT_EQ(rows(f->qryPenyelesaian, {"nofaktur", "jumlahbayar"}), QStringList({"B1|700.0000"}));
}

// With its list open, as the payment entry is reached, a payment or receipt saved
// with "Cetak Nota" ticked shows its note, and only the saved message.
TEST_F(BayarDetail, TheNoteOfAPaymentOrReceiptPrintsAtSaving) {
    Beli(conn(), {"B1", SUP1, KREDIT, D("1000"), D("0"), QDate::currentDate()});
    Jual(conn(), {"J1", PEL1, KREDIT, D("500"), D("0"), QDate::currentDate()});
    struct Case {
        const TSisiForm& sisi;
        void (*list)();
        const char* pihak;
        const char* judul;
    };
    for (const Case& c : {Case{SisiFormHutang(), ShowDataPembayaranHutang, "Sumber", "PEMBAYARAN HUTANG"},
                          Case{SisiFormPiutang(), ShowDataPenerimaanPiutang, "Budi", "PENERIMAAN PIUTANG"}}) {
        // The list is opened before the entry window, and the save must bring up just one message
        // with both of them open.
        c.list();
        auto* f = open(c.sisi);
        choose(f, c.pihak);
        f->chkCetakNota->setChecked(true);
        // Set from inside the modal step, so it stays false if no window came up or if the one
        // that did holds no preview.
        bool shown = false;
        whenModal([&shown](QWidget* w) {
            ASSERT_TRUE(w);
            shown = w->findChild<report::PreviewWindow*>() != nullptr;
            // The note is modal and save does not return until it closes, so the step has to close
            // it itself.
            w->close();
        });
        rec.clear();
        save(f);
        EXPECT_EQ(rec.texts(), QStringList({"Your data has been saved successfully."})) << c.judul;
        EXPECT_TRUE(shown) << c.judul;
    }
}

} // namespace
