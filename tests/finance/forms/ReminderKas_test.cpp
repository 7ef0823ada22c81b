/*
 * Drives the reminder window and the cash-flow window end to end against a test database. Tests
 * put rows in through SQL or the save helpers, open a window through its Show function, find it
 * again by class name and then check its queries, its controls or the stored rows. Pengaturan,
 * CurrentUser, the clocks and the statement observer are global, so they are set before the step
 * they are to affect. Where messages are checked, rec is cleared just before the step that may
 * raise them.
 */
#include "FinanceFormsFixture.h"
#include "finance/KasUnit.h"
#include "finance/forms/KasFormUnit.h"
#include "finance/forms/ReminderHutangPiutangUnit.h"
#include "forms/DataForm.h"
#include "support/StoreFixture.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace fintest;

namespace {

// Seeds items that one limit of 10 splits: below it in total, without a stock row, exactly at it,
// and closed. The deletes come first, so these rows are the whole content of the tables.
class Reminder : public FinanceForms {
protected:
    void SetUp() override {
        FinanceForms::SetUp();
        storefixture::Seed(conn(), {"DELETE FROM stokakhir", "DELETE FROM barang_hpp", "DELETE FROM barang",
                                    "INSERT INTO barang (kodebarang, kode, nama, grup, tutup) VALUES "
                                    "('A', 'A1', 'Gula', 'Barang', 0), ('B', 'B1', 'Servis', 'Jasa', 0), "
                                    "('C', 'C1', 'Garam', 'Barang', 0), ('D', 'D1', 'Tutup', 'Barang', 1)",
                                    "INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('A', 1, 4), "
                                    "('A', 2, 5), ('C', 1, 10)"});
    }
    TfrmReminderHutangPiutang* frm() {
        return qobject_cast<TfrmReminderHutangPiutang*>(FindForm("TfrmReminderHutangPiutang"));
    }
    // Flattens each row to key|balance|days, for example "AGO5|200.0000|+5". It leaves the query
    // on its last row, which decides what later reads of the current row return.
    static QStringList listed(db::Query* q, const QString& key) {
        QStringList out;
        for (int r = 0; r < q->rowCount(); ++r) {
            q->moveTo(r);
            out << q->asString(key) + "|" + q->asDecimal("sisaHutang").toSqlString() + "|" +
                       q->asString("bataswaktu");
        }
        return out;
    }
};

TEST_F(Reminder, DueWithinTheDaysAndTheirTotals) {
    const QDate today = Value(conn(), "SELECT CURRENT_DATE()").toDate();
    // The balance is goods plus freight, 100 + 10 = 110. Being due in two days, it falls inside
    // the default limit of 3.
    Beli(conn(), {"IN2", SUP1, KREDIT, D("100"), D("10"), today.addDays(2)});
    // Due in exactly three days, so it stays out while the limit is 3: the limit itself is not
    // included.
    Beli(conn(), {"IN3", SUP1, KREDIT, D("100"), D("0"), today.addDays(3)});
    Beli(conn(), {"AGO5", SUP2, KREDIT, D("200"), D("0"), today.addDays(-5)});
    // As overdue as AGO5, yet this one is a cash purchase and PAID is settled in full below, so
    // neither may be listed.
    Beli(conn(), {"CASH", SUP1, TUNAI, D("200"), D("0"), today.addDays(-5)});
    Beli(conn(), {"PAID", SUP1, KREDIT, D("200"), D("0"), today.addDays(-5)});
    Jual(conn(), {"J1", PEL1, KREDIT, D("300"), D("99"), today.addDays(-1)});
    SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{"PAID", D("200")}}));
    Pengaturan[pgStokLimit] = "10";
    ShowReminderHutangPiutang("MenuUtama");
    auto* f = frm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtLama->text(), "3");
    // The last part counts the days past the due date behind a fixed plus sign, so a bill due in
    // two days reads +-2.
    EXPECT_EQ(listed(f->qryHutang, "nofaktur"), QStringList({"AGO5|200.0000|+5", "IN2|110.0000|+-2"}));
    EXPECT_EQ(listed(f->qryPiutang, "nonota"), QStringList({"J1|300.0000|+1"})); // no freight on sales
    // listed() stopped on its last row, IN2, so this is the name of SUP1 and not that of SUP2.
    EXPECT_EQ(f->qryHutang->asString("namasupplier"), "Sumber Jaya");
    EXPECT_EQ(f->qryPiutang->asString("namapelanggan"), "Budi");
    EXPECT_EQ(f->edtHutang->text(), "310,00");
    EXPECT_EQ(f->edtPiutang->text(), "300,00");
    // Below 10 over every warehouse, services included, each once; closed items never.
    QStringList stok;
    for (int r = 0; r < f->qryStokLimit->rowCount(); ++r) {
        f->qryStokLimit->moveTo(r);
        stok << f->qryStokLimit->asString("kode") + "|" +
                    f->qryStokLimit->asDecimal("totalstok").toSqlString();
    }
    // A has 4 + 5 = 9, B counts as 0 for want of a stock row, C with 10 is not below 10, and D is
    // closed.
    EXPECT_EQ(stok, QStringList({"A1|9.0000", "B1|0.0000"}));
    // Four days: the one due in three days too (Enter in "Lama JT" searches).
    f->edtLama->setText("4");
    // The focus must still be here after the key: in this field Enter searches instead of moving
    // on to the next control.
    f->edtLama->setFocus();
    QTest::keyClick(f->edtLama, Qt::Key_Return);
    EXPECT_EQ(f->qryHutang->rowCount(), 3);
    EXPECT_EQ(f->focusWidget(), f->edtLama);
}

TEST_F(Reminder, AfterSignInClosesOnlyWhenNothingIsDue) {
    const QDate today = Value(conn(), "SELECT CURRENT_DATE()").toDate();
    // Nothing due: closes, expiring items or not.
    ShowReminderHutangPiutang("");
    QApplication::processEvents();
    EXPECT_TRUE(!frm() || !frm()->isVisible());
    // An overdue and an overpaid invoice summing to 0 still keep it open.
    Beli(conn(), {"DUE", SUP1, KREDIT, D("100"), D("0"), today.addDays(-1)});
    Beli(conn(), {"OVER", SUP1, KREDIT, D("100"), D("0"), today.addDays(-1)});
    // Paying 200 against 100 leaves OVER at -100, which cancels the 100 of DUE. The total is 0
    // while two rows remain, so the rows have to decide and not the total.
    conn().execute(
        "INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier, posting) VALUES ('P', CURDATE(), 1, 1)");
    conn().execute("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) VALUES "
                   "('P', 1, 'OVER', 200)");
    ShowReminderHutangPiutang("");
    ASSERT_TRUE(frm());
    EXPECT_TRUE(frm()->isVisible());
    EXPECT_EQ(frm()->TotalHutang, Decimal());
    EXPECT_EQ(frm()->qryHutang->rowCount(), 2);
    // Without the right: the refusal, nothing opens.
    delete frm();
    // An empty set of actions takes the right away. The window was deleted first, so finding none
    // below proves that none was opened.
    CurrentUser.Hak[32] = NHakActions();
    rec.clear();
    ShowReminderHutangPiutang("MenuUtama");
    EXPECT_EQ(rec.texts(), QStringList({"Anda tidak diperkenankan mengakses menu ini"}));
    EXPECT_FALSE(frm());
}

TEST_F(Reminder, StockLimitIsANumberOrNothing) {
    Beli(conn(), {"DUE", SUP1, KREDIT, D("100"), D("0"), QDate::currentDate().addDays(-1)});
    // Text that is not a number as a whole turns the stock list off: "10; DROP TABLE x" starts
    // with 10 but is not read as 10.
    for (const char* setting : {"", "10; DROP TABLE x", "abc"}) {
        Pengaturan[pgStokLimit] = QString::fromUtf8(setting);
        QStringList statements;
        // The observer is static and holds a local by reference, so it is removed before
        // statements goes out of scope and before an ASSERT can leave the test early.
        db::Connection::setStatementObserver([&](const QString& s) { statements << s; });
        ShowReminderHutangPiutang("MenuUtama");
        db::Connection::setStatementObserver({});
        ASSERT_TRUE(frm());
        EXPECT_EQ(frm()->qryStokLimit->rowCount(), 0) << setting;
        for (const QString& s : statements)
            EXPECT_FALSE(s.contains("stokakhir")) << setting << ": " << s.toStdString();
        EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM barang").toInt(), 4);
        delete frm();
    }
}

class Kas : public FinanceForms {
protected:
    // Gives the window a fixed size and makes it active, since mouse positions and key focus are
    // tested in it. Null means that it did not open, so callers assert on the result first.
    TfrmKas* open() {
        ShowKas();
        auto* f = qobject_cast<TfrmKas*>(FindForm("TfrmKas"));
        if (f) {
            f->resize(1200, 700);
            QApplication::setActiveWindow(f);
            QTest::qWait(10);
        }
        return f;
    }
};

TEST_F(Kas, KeluarStoresItsAmountOutAndRequiredFieldsKeepTheRow) {
    conn().execute("INSERT INTO itemtransaksi (iditemtransaksi, nama) VALUES (5, 'Listrik')");
    SetComputerClock([] { return QDateTime(QDate(2026, 12, 1), QTime(15, 30)); });
    KsDB->SetServerTime(QDateTime(QDate(2026, 12, 1), QTime(15, 30)));
    CurrentUser.IdUser = 7;
    conn().execute(
        "INSERT INTO `user` (iduser, idlevel, uname, pwd, nama) VALUES (7, 1, 'kas', 'x', 'Kasir') "
        "ON DUPLICATE KEY UPDATE nama = 'Kasir'");
    auto* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Data Arus Kas");
    f->_Insert->trigger();
    ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
    EXPECT_EQ(f->focusWidget(), f->edtNoBukti);
    EXPECT_EQ(f->qryDaftar->asDateTime("tanggal"), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    EXPECT_TRUE(f->rbMasuk->isChecked());
    // An amount typed before switching does not carry over.
    f->qryDaftar->setValue("masuk", QVariant::fromValue(D("99")));
    // Switching sides rebinds the amount edit from masuk to keluar. The first step below proves
    // that the 99 did not follow: saving still asks for an amount.
    f->rbKeluar->click();
    EXPECT_EQ(f->lblNominal->text(), "Keluar");
    EXPECT_EQ(f->edtNominal->link()->field(), "keluar");

    // An invalid value means that nothing is set before saving; an empty warning means that the
    // save has to succeed.
    struct Step {
        const char* field;
        QVariant value;
        QString warning;
    };
    // Each step supplies what the warning before it asked for, so the warnings show the order of
    // the checks: amount, description, item. The quotes, the backslash and the multi-byte
    // characters must come back from the table unchanged.
    const QList<Step> steps{{"keluar", QVariant(), "Nominal harus diisi"},
                            {"keluar", QVariant::fromValue(D("250000")), "Keterangan harus diisi"},
                            {"keterangan", "Bayar 'listrik' \\ null é 漢字", "ItemTransaksi harus diisi"},
                            {"iditemtransaksi", 5, ""}};
    for (const Step& s : steps) {
        if (s.value.isValid())
            f->qryDaftar->setValue(s.field, s.value);
        rec.clear();
        QTest::keyClick(f->edtNoBukti, Qt::Key_S, Qt::ControlModifier);
        if (s.warning.isEmpty())
            break;
        EXPECT_EQ(rec.texts(), QStringList({s.warning}));
        // A refused save keeps the new row in insert state with what was entered so far, so the
        // next step only adds to it.
        EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Insert) << s.warning.toStdString();
    }
    EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join("/").toStdString();
    EXPECT_FALSE(f->qryDaftar->isEditing());
    EXPECT_EQ(
        Rows(conn(), "SELECT LEFT(SUBSTRING_INDEX(nomor, '.', -1), 3), masuk, keluar, keterangan, idbank, "
                     "iduser, posted, "
                     "IFNULL(nojurnal, 'NULL'), tanggal, iditemtransaksi FROM aruskas"),
        QStringList(
            {"KAS|0.0000|250000.0000|Bayar 'listrik' \\ null é 漢字|0|7|0|NULL|2026-12-01 00:00:00|5"}));
    EXPECT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_TRUE(f->rbKeluar->isChecked());
}

// "0" stands in Nominal of a new entry: a number typed there is the number typed,
// whether the field was clicked (anywhere in it), reached by keys or given the focus.
TEST_F(Kas, AnAmountTypedIsTheAmountHoweverTheFieldWasEntered) {
    auto* f = open();
    ASSERT_TRUE(f);
    // If the 0 were not replaced, 250000 typed at its start would give 2500000. The last way goes
    // back from Keterangan, so it also requires Nominal to lie directly before it in the tab
    // order.
    const QList<std::pair<const char*, std::function<void()>>> cara{
        {"click at its start", [f] { QTest::mouseClick(f->edtNominal, Qt::LeftButton, {}, QPoint(3, 5)); }},
        {"click at its end",
         [f] {
             QTest::mouseClick(f->edtNominal, Qt::LeftButton, {},
                               QPoint(f->edtNominal->width() - 3, f->edtNominal->height() / 2));
         }},
        {"the window's focus", [f] { f->edtNominal->setFocus(); }},
        {"Tab", [f] {
             f->edtKeterangan->setFocus();
             QTest::keyClick(f->edtKeterangan, Qt::Key_Backtab, Qt::ShiftModifier);
         }}};
    for (const auto& [nama, masuk] : cara) {
        // Each pass starts from the grid, so that the field is really entered again. The cancel at
        // the end drops the entry, and the next insert shows 0 anew.
        f->dbgDaftar->view()->setFocus();
        f->_Insert->trigger();
        ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Insert) << nama;
        ASSERT_EQ(f->edtNominal->text(), "0") << nama;
        masuk();
        ASSERT_EQ(QApplication::focusWidget(), f->edtNominal) << nama;
        QTest::keyClicks(f->edtNominal, "250000");
        // Read while the focus is still in the field: the value has to reach the row as it is
        // typed, not on leaving.
        EXPECT_EQ(f->qryDaftar->asDecimal("masuk"), D("250000")) << nama;
        f->qryDaftar->cancel();
    }
}

TEST_F(Kas, EditingAPostedEntryTakesItsJournalBack) {
    SetelAkun(conn());
    Edition = 2;
    connectAk();
    TKas k;
    k.Tanggal = QDateTime::currentDateTime();
    k.Nominal = D("1000");
    k.Keterangan = "Listrik";
    k.IdItemTransaksi = 1;
    k.IdUser = 1;
    const QString nomor = SimpanKas(conn(), k).Nomor;
    const THasilPosting p = PostingSatu(conn(), ak(), sjArusKas, nomor, 1);
    ASSERT_EQ(p.Hasil, NHasilPosting::hpPosted);
    auto* f = open();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->qryDaftar->locate("nomor", nomor));
    f->_Edit->trigger();
    f->qryDaftar->setValue("masuk", QVariant::fromValue(D("1500")));
    rec.clear();
    QTest::keyClick(f->edtNoBukti, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join("/").toStdString();
    // Saving resets posted to 0 and removes the journal, yet the entry keeps its old journal
    // number.
    EXPECT_EQ(Rows(conn(), "SELECT masuk, posted, nojurnal FROM aruskas"),
              QStringList({"1500.0000|0|" + p.NoJurnal}));
    EXPECT_EQ(Value(ak(), "SELECT COUNT(*) FROM ak_jurnal").toInt(), 0);
    // Delete: only that entry.
    SimpanKas(conn(), k);
    // The second save of k added an entry outside the window, so the query is reloaded and the
    // delete has both to choose from.
    RefreshQuery(f->qryDaftar, 2);
    ASSERT_TRUE(f->qryDaftar->locate("nomor", nomor));
    rec.queueAnswers({true});
    f->_Delete->trigger();
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM aruskas").toInt(), 1);
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM aruskas WHERE nomor = '" + nomor + "'").toInt(), 0);
    EXPECT_TRUE(CekInvarianJurnal(conn(), ak()).isEmpty());
    KsDB->FAkCon->disconnect();
}

} // namespace

TEST_F(Kas, AnEntryWhoseCommitAnswerWasLostIsStoredOnce) {
    conn().execute("INSERT INTO itemtransaksi (iditemtransaksi, nama) VALUES (5, 'Listrik')");
    auto* f = open();
    ASSERT_TRUE(f);
    f->_Insert->trigger();
    f->qryDaftar->setValue("masuk", QVariant::fromValue(D("150000")));
    f->qryDaftar->setValue("keterangan", "setoran");
    f->qryDaftar->setValue("iditemtransaksi", 5);
    auto pembunuh = storefixture::Station();
    storefixture::LoseCommitAnswer(*KsDB->FDBCon, *pembunuh);
    rec.clear();
    QTest::keyClick(f->edtNoBukti, Qt::Key_S, Qt::ControlModifier);
    db::Connection::setStatementObserver({});
    // Found stored on a new session: saved as any entry, the row out of edit.
    EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join("/").toStdString();
    EXPECT_FALSE(f->qryDaftar->isEditing());
    // With the row out of edit, saving again must not add a second entry.
    QTest::keyClick(f->edtNoBukti, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Rows(conn(), "SELECT masuk, keterangan FROM aruskas"), QStringList({"150000.0000|setoran"}));
    EXPECT_EQ(f->qryDaftar->rowCount(), 1);
}
