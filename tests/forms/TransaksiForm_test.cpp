// The entry window's save frame on a real store database: failed saves leave
// nothing behind and keep the window's data, the lost session's lines come back,
// everything a person sees happens after the commit, and the keys and openers.
#include "PenyesuaianUji.h"
#include "platform/DbTransaction.h"
#include "platform/report/Report.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"
#include "units/KsComponents.h"
#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace transaksiform_test {

namespace {

// One pass of processEvents handles what is queued now, and what those handlers post in turn can
// wait for the next pass. Three passes cover such short chains before a test looks at the result.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Tests compare this with the recorder's whole list of texts, so an extra message fails them just
// as a missing one does.
const QString Saved = "Data berhasil disimpan";

// Types text key by key, also characters no key of a US keyboard makes.
void typeText(QWidget* w, const QString& text) {
    // An é is above 127 and goes out as Key_unknown, so the widget can take it only from the
    // event's text. The loop walks UTF-16 units, so a character made of two units would arrive as
    // two key events.
    for (QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClicks(w, QString(ch));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Works with two database sessions: the window saves through KsDB->FDBCon, while station is a
// second connection that prepares data, causes trouble and counts rows. Because the counts come
// from the other session, they show what was committed and not what the window's open transaction
// still holds.
class TransaksiTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the other members and destroyed after them.
    testsupport::KeptGlobals kept;
    void SetUp() override {
        storefixture::Install();
        station = storefixture::Station();
        // Lines go before their headers, so no line is left pointing at a deleted document. Each
        // test's counts start from zero.
        station->execute("DELETE FROM stoktaking_detail");
        station->execute("DELETE FROM stoktaking");
        // IGNORE lets the same seeding run before each test: a row whose key is already there is
        // skipped instead of raising an error.
        storefixture::Seed(*station,
                           {"INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (91, 'PCS', 'Pcs')",
                            "INSERT IGNORE INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES "
                            "('K001', 'SBN', 'Sabun', 'barang', 91), ('K002', 'PST', 'Pasta', 'barang', 91)",
                            "INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko')"});
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../report/");
        Company[cpKodeCabang] = "PST";
        Pengaturan[pgResetNomor] = "bulan";
        CurrentUser = TUser();
        CurrentUser.IdUser = 1;
        // Menu numbers serve as indexes and start at 1, so the loop includes MenuCount and leaves
        // slot 0 alone. The opener test later narrows slot 16.
        for (int m = 1; m <= MenuCount; ++m)
            CurrentUser.Hak[size_t(m)] = AllRights;
    }
    // googletest also runs this after a failed ASSERT, when a test may have left its observer set.
    // The observer is cleared first, so nothing that closing the windows does can reach it.
    void TearDown() override {
        db::Connection::setStatementObserver({});
        report::Report::setPrintToFile({});
        CloseAllForms();
        settle();
    }
    // Keys are sent to the focus widget, which is null while no window of the program is active,
    // hence the wait for activation. A window that doesn't become active fails the test but is
    // still returned.
    TfrmPenyesuaianUji* shown() {
        auto* f = TfrmBase::Create<TfrmPenyesuaianUji>();
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // A filled window: two lines and a memo typed into it.
    TfrmPenyesuaianUji* filled(const QString& memo = "opname maret") {
        // The default memo has 12 characters, a length the 101 character case below counts on.
        TfrmPenyesuaianUji* f = shown();
        f->AddLine("K001", "Sabun", 2);
        f->AddLine("K002", "Pasta", 5);
        f->edtMemo->setFocus();
        typeText(f->edtMemo, memo);
        return f;
    }
    int documents() { return storefixture::Value(*station, "SELECT COUNT(*) FROM stoktaking").toInt(); }
    int documentLines() {
        return storefixture::Value(*station, "SELECT COUNT(*) FROM stoktaking_detail").toInt();
    }
    // The key goes to whichever widget has the focus, as from a real keyboard, and to the window
    // itself if none has it. The settling afterwards lets queued work finish before the caller
    // looks at messages or rows.
    static void ctrlS(QWidget* f) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_S,
                        Qt::ControlModifier);
        settle();
    }
    std::unique_ptr<db::Connection> station;
    MessageRecorder messages;
    QTemporaryDir tmp;
};

} // namespace

TEST_F(TransaksiTest, FailedSavesLeaveNothingAndKeepTheWindowThenOneSaveMakesOneDocument) {
    // Each case breaks the save through cause and undoes that through remove, after which the same
    // window must be able to save.
    struct Case {
        const char* name;
        std::function<void(TfrmPenyesuaianUji*)> cause;
        std::function<void()> remove;
        QString message; // the whole text, or its end when it starts with "..."
        // True when the window must add SKoneksiUlang after the error, which makes two messages
        // instead of one.
        bool lostSession = false;
    };
    // The trigger sits on the line table, so the error comes at a line insert, and a header
    // written before it in the same transaction has to be rolled back with it. Dropping the
    // trigger first allows repeated calls.
    auto trigger = [this](const QString& signal) {
        station->execute("DROP TRIGGER IF EXISTS uji_gagal");
        station->execute("CREATE TRIGGER uji_gagal BEFORE INSERT ON stoktaking_detail FOR EACH ROW " +
                         signal);
    };
    auto dropTrigger = [this] { station->execute("DROP TRIGGER IF EXISTS uji_gagal"); };
    std::unique_ptr<db::Connection> locker;
    const std::vector<Case> cases = {
        {"trigger", [&](auto*) { trigger("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'"); }, dropTrigger,
         "Terjadi kesalahan \r\nPesan : boom\r\nKode : 1644"},
        {"deadlock victim",
         [&](auto*) {
             // A bare SIGNAL with state 45000 reports error 1644, as the case above expects.
             // Setting MYSQL_ERRNO makes the client see 1213, as from a real deadlock, without any
             // locks having to clash.
             trigger(
                 "SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, MESSAGE_TEXT = 'Deadlock found when trying "
                 "to get lock; try restarting transaction'");
         },
         dropTrigger,
         "Terjadi kesalahan \r\nPesan : Deadlock found when trying to get lock; try restarting "
         "transaction\r\nKode : 1213"},
        {"lock wait after the header",
         [&](TfrmPenyesuaianUji* f) {
             // Another station holds the first line's key of the number this save gets.
             locker = storefixture::Station();
             // The number is drawn inside a transaction that is rolled back, so the counter stays
             // as it was and the window's save draws the same number.
             db::Transaction t(*locker);
             const QString nomor =
                 GetNomorOtomatis(*locker, 3, "stoktaking", "nostoktaking", "tanggal", f->Tanggal);
             t.rollback();
             // The line is inserted for a number that has no header, which a foreign key check
             // would refuse.
             locker->execute("SET FOREIGN_KEY_CHECKS = 0");
             // With autocommit off the inserted row stays locked until remove rolls it back, so
             // the window's insert of the same key has to wait.
             locker->setAutoCommit(false);
             locker->startTransaction();
             locker->execute("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang) "
                             "VALUES (:n, 1, 'K001', 1)",
                             {{"n", nomor}});
             // This is set on the window's own session, since that is the one that waits. One
             // second keeps the test short, and the loop sets 50 after the failure.
             KsDB->FDBCon->execute("SET SESSION innodb_lock_wait_timeout = 1");
         },
         [&] {
             // The rollback frees the lock and takes the planted line away. Dropping the
             // connection also ends the session that had its foreign key checks switched off.
             locker->rollback();
             locker.reset();
         },
         "Terjadi kesalahan \r\nPesan : Lock wait timeout exceeded; try restarting transaction\r\nKode : "
         "1205"},
        {"no numbering row", [&](auto*) { station->execute("DELETE FROM tempnomor WHERE idnomor = 3"); },
         [&] {
             // Puts back the row that cause deleted. Counting from 0 again clashes with nothing,
             // because each round deletes the documents it made.
             station->execute("INSERT INTO tempnomor (idnomor, tabel, noakhir, prefix) VALUES (3, "
                              "'penyesuaian', 0, 'ST')");
         },
         "Nomor otomatis untuk jenis dokumen 3 belum diatur (tabel tempnomor), data tidak dapat disimpan"},
        {"memo of 101 characters",
         [&](TfrmPenyesuaianUji* f) { QTest::keyClicks(f->edtMemo, QString(101 - 12, 'x')); }, [] {},
         "Terjadi kesalahan \r\nPesan : Data too long for column 'memo' at row 1\r\nKode : 1406"},
        {"emoji in a utf8 column",
         [&](TfrmPenyesuaianUji* f) { f->edtMemo->insert(QString::fromUtf8("\xF0\x9F\x98\x80")); }, [] {},
         "...Kode : 1366"},
        {"session killed mid-write",
         [&](auto*) {
             // The id is taken before the save because it names the session to kill; a
             // re-established session has a different one.
             const unsigned long id = KsDB->FDBCon->threadId();
             auto* st = station.get();
             // Shared, so that copies of the observer's function all look at the same flag.
             auto armed = std::make_shared<bool>(true);
             db::Connection::setStatementObserver([st, id, armed](const QString& sql) {
                 // The space and bracket after the table name keep out inserts into
                 // stoktaking_detailtemp, which start with the same words.
                 if (*armed && sql.startsWith("INSERT INTO stoktaking_detail (")) {
                     *armed = false;
                     // The flag is already down when this runs, so the case kills one session and
                     // later line inserts pass.
                     st->execute(QString("KILL %1").arg(id));
                 }
             });
         },
         [] { db::Connection::setStatementObserver({}); }, "Database terputus, sedang mencoba koneksi ulang",
         true},
    };
    // Each round opens a fresh window, lets one save fail, checks that nothing was written or
    // lost, removes the cause and saves the same window with a second Ctrl+S.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        TfrmPenyesuaianUji* f = filled();
        // Turns null if the window is deleted, so the ASSERT further down can stop the test before
        // f is used again.
        QPointer<TfrmPenyesuaianUji> guard = f;
        c.cause(f);
        // Read after cause, since two of the cases change the memo there.
        const QString memo = f->edtMemo->text();
        ctrlS(f);
        ASSERT_GE(messages.count(), 1);
        const QString shown = messages.entries.first().text;
        if (c.message.startsWith("..."))
            EXPECT_TRUE(shown.endsWith(c.message.mid(3))) << shown;
        else
            EXPECT_EQ(shown, c.message);
        EXPECT_EQ(messages.entries.first().kind, MessageKind::Warning);
        if (c.lostSession) {
            ASSERT_EQ(messages.count(), 2);
            EXPECT_EQ(messages.last().text, TfrmTransaksi::SKoneksiUlang);
        } else {
            EXPECT_EQ(messages.count(), 1) << messages.texts().join("|");
        }
        // Nothing committed, the window open with its data and its lines.
        EXPECT_EQ(documents(), 0);
        EXPECT_EQ(documentLines(), 0);
        ASSERT_TRUE(guard);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->edtMemo->text(), memo);
        EXPECT_EQ(f->qryTemp->rowCount(), 2);
        // The line table belongs to the window's session, so the count goes through that
        // connection. After the killed session it shows that both lines were written again on the
        // new one.
        EXPECT_EQ(storefixture::Value(*KsDB->FDBCon, "SELECT COUNT(*) FROM stoktaking_detailtemp").toInt(),
                  2);
        // A transaction left open here would hold back the later statements of everything that
        // shares this connection.
        EXPECT_TRUE(KsDB->FDBCon->autoCommit());
        EXPECT_FALSE(KsDB->FDBCon->inTransaction());

        c.remove();
        KsDB->FDBCon->execute("SET SESSION innodb_lock_wait_timeout = 50");
        // These two memos would fail again: 12 typed characters plus 89 x make 101, one too many
        // for the column, and the emoji is found by the first of its two UTF-16 units. In the
        // other cases the memo stays, so the retry saves the text that was kept.
        if (f->edtMemo->text().size() > 100 || f->edtMemo->text().contains(QChar(0xD83D)))
            f->edtMemo->setText("opname maret");
        messages.clear();
        ctrlS(f);
        EXPECT_EQ(messages.texts(), QStringList{Saved});
        EXPECT_EQ(documents(), 1);
        EXPECT_EQ(documentLines(), 2);
        EXPECT_EQ(f->edtMemo->text(), ""); // cleared for the next document
        EXPECT_EQ(f->qryTemp->rowCount(), 0);
        station->execute("DELETE FROM stoktaking_detail");
        station->execute("DELETE FROM stoktaking");
        f->close();
        settle();
    }
}

TEST_F(TransaksiTest, AnIdleWindowWhoseSessionWasReestablishedGetsItsLinesBack) {
    TfrmPenyesuaianUji* f = filled();
    // Stands for another window's query. It uses the same connection object, so it is the one that
    // meets the dead session first.
    db::Query other(KsDB->FDBCon, true);
    other.setSql("SELECT 1");
    other.open();
    station->execute(QString("KILL %1").arg(KsDB->FDBCon->threadId()));
    // Some other window refreshes its list: the session is re-established there.
    RefreshQuery(&other, 2);
    settle();
    EXPECT_EQ(messages.texts(), QStringList{TfrmTransaksi::SKoneksiUlang});
    // The rows are back on the new session before any key is pressed in the entry window, so the
    // Ctrl+S below can save at once.
    EXPECT_EQ(storefixture::Value(*KsDB->FDBCon, "SELECT COUNT(*) FROM stoktaking_detailtemp").toInt(), 2);
    messages.clear();
    ctrlS(f);
    EXPECT_EQ(messages.texts(), QStringList{Saved});
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(documentLines(), 2);
}

TEST_F(TransaksiTest, ASaveWhoseCommitAnswerWasLostIsSavedOnceAndNeverWrittenAgain) {
    struct Case {
        const char* name;
        bool serverAway; // out of reach until the user's next Ctrl+S
    };
    db::Connection& conn = *KsDB->FDBCon;
    // Remembered because the second case points the connection at a port where no server listens
    // and has to come back.
    const int port = conn.port();
    for (const Case& c : {Case{"found at once", false}, Case{"found by the next Ctrl+S", true}}) {
        SCOPED_TRACE(c.name);
        messages.clear();
        TfrmPenyesuaianUji* f = filled();
        // The commit reaches the server but the window gets no answer to it. With the unused port
        // it can't reconnect either, so whether the document exists stays open until the next
        // Ctrl+S.
        storefixture::LoseCommitAnswer(conn, *station, [&] {
            if (c.serverAway)
                conn.setPort(testsupport::UnusedPort());
        });
        ctrlS(f);
        // Cleared before any further save, so that the next commit gets its answer.
        db::Connection::setStatementObserver({});
        EXPECT_EQ(documents(), 1);
        if (c.serverAway) {
            EXPECT_EQ(messages.texts(), QStringList{"Database terputus, sedang mencoba koneksi ulang"});
            // While the outcome is unknown the window keeps its data and must not report success,
            // although the document already exists.
            EXPECT_EQ(f->edtMemo->text(), "opname maret");
            conn.setPort(port);
            messages.clear();
            ctrlS(f);
        }
        // Saved, and the window is ready for the next document on its new session.
        EXPECT_EQ(messages.texts(), QStringList{Saved});
        // Still one: the second Ctrl+S found the first commit and did not write the document
        // again.
        EXPECT_EQ(documents(), 1);
        EXPECT_EQ(documentLines(), 2);
        EXPECT_EQ(f->edtMemo->text(), "");
        EXPECT_EQ(f->qryTemp->rowCount(), 0);
        EXPECT_EQ(storefixture::Value(conn, "SELECT COUNT(*) FROM stoktaking_detailtemp").toInt(), 0);
        messages.clear();
        // A real new document must still get through: the count goes from 1 to 2, so the window no
        // longer takes the next save for the one already committed.
        f->AddLine("K001", "Sabun", 1);
        ctrlS(f);
        EXPECT_EQ(messages.texts(), QStringList{Saved});
        EXPECT_EQ(documents(), 2);
        station->execute("DELETE FROM stoktaking_detail");
        station->execute("DELETE FROM stoktaking");
        f->close();
        settle();
    }
}

TEST_F(TransaksiTest, ASaveOnANewSessionRestoresTheLinesAndWritesNothing) {
    TfrmPenyesuaianUji* f = filled();
    // The session changes under the window without any signal reaching it.
    QSignalBlocker block(KsDB->FDBCon);
    // The new session lacks the old one's line rows. Signals stay blocked until the test ends, so
    // the save has to notice the change by itself.
    KsDB->FDBCon->reconnect();
    ctrlS(f);
    EXPECT_EQ(messages.texts(), QStringList{TfrmTransaksi::SKoneksiUlang});
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(f->qryTemp->rowCount(), 2);
    messages.clear();
    // The first Ctrl+S only restored the lines; this one writes them.
    ctrlS(f);
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(documentLines(), 2);
}

TEST_F(TransaksiTest, EverythingShownComesAfterTheCommitAndAFailedPrintOnlyWarns) {
    TfrmPenyesuaianUji* f = filled();
    f->chkCetak->setChecked(true);
    // The folder does not exist, so the print file can't be opened and printing fails after a good
    // save.
    report::Report::setPrintToFile(tmp.filePath("tidak-ada/nota.pdf"));
    int refreshed = 0;
    f->RefreshCallback = [&] { ++refreshed; };
    // The box opens on the thread that runs the save, so locks still held by the window would not
    // be released while station waits. One second turns such a wait into a quick error.
    station->execute("SET SESSION innodb_lock_wait_timeout = 1");
    bool updated = false;
    // Runs while a message box is up. Only the success box triggers the updates; the print warning
    // that follows returns early.
    messages.onShow = [&](const MessageRecorder::Entry& e) {
        if (e.text != Saved)
            return;
        // Another station changes the new rows and the numbering row at once.
        station->execute("UPDATE stoktaking SET memo = 'diubah'");
        station->execute("UPDATE tempnomor SET noakhir = noakhir + 1 WHERE idnomor = 3");
        // Reached only after both updates went through, so it proves the commit came before the
        // box.
        updated = true;
        // A second Ctrl+S while the box is open does nothing.
        ctrlS(f);
    };
    ctrlS(f);
    EXPECT_TRUE(updated);
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.entries[0].text, Saved);
    EXPECT_EQ(messages.entries[0].kind, MessageKind::Information);
    EXPECT_EQ(messages.entries[1].text,
              "Tidak bisa mencetak nota\r\nPesan kesalahan : Tidak bisa membuka printer atau file tujuan");
    EXPECT_EQ(messages.entries[1].kind, MessageKind::Warning);
    EXPECT_EQ(documents(), 1);
    // The caller's list is refreshed once even though the print failed.
    EXPECT_EQ(refreshed, 1);
    // One call for two Ctrl+S presses: the one made inside the box did not start a save.
    EXPECT_EQ(f->SaveCalls, 1);
    EXPECT_EQ(f->edtMemo->text(), "");
    EXPECT_TRUE(f->btnSimpan->isEnabled());
    // The cleared window refuses a save without lines.
    messages.onShow = nullptr;
    messages.clear();
    f->btnSimpan->click();
    EXPECT_EQ(messages.texts(), QStringList{"Data barang masih kosong"});
    EXPECT_EQ(documents(), 1);
}

TEST_F(TransaksiTest, CtrlSWithSimpanDisabledOrHiddenDoesNothing) {
    TfrmPenyesuaianUji* f = filled();
    f->btnSimpan->setEnabled(false);
    ctrlS(f);
    f->btnSimpan->setEnabled(true);
    f->btnSimpan->hide();
    ctrlS(f);
    // One check covers both presses, with the button disabled and with it hidden.
    EXPECT_EQ(f->SaveCalls, 0);
    EXPECT_EQ(documents(), 0);
    f->btnSimpan->show();
    // With the button back the same key saves, so the silence before came from the button's state
    // and not from a missing focus.
    ctrlS(f);
    EXPECT_EQ(f->SaveCalls, 1);
    EXPECT_EQ(documents(), 1);
}

// Esc, Batal (clicked or pressed by keys), the title strip's close button and the
// window's own close end an entry window whatever was typed, saved, printed or
// refused before; a window that asks first asks once input has started.
TEST_F(TransaksiTest, EveryWayOfClosingEndsTheWindowAfterTypingSavingOrAFailedSave) {
    report::Report::setPrintToFile(tmp.filePath("nota.pdf"));
    using Step = std::function<void(TfrmPenyesuaianUji*)>;
    // Six states times the five ways of closing below give 30 rounds, each with a window of its
    // own.
    const std::vector<std::pair<const char*, Step>> states = {
        {"typed", [](auto*) {}},
        {"saved", [](auto* f) { ctrlS(f); }},
        {"saved and printed",
         [](auto* f) {
             f->chkCetak->setChecked(true);
             ctrlS(f);
         }},
        {"saved, then typing the next one",
         [](auto* f) {
             ctrlS(f);
             typeText(f->edtMemo, "lagi");
         }},
        {"save refused",
         [](auto* f) {
             // Without lines the save is refused. The query has to be refreshed as well, or the
             // window would still show the two deleted rows.
             KsDB->FDBCon->execute("DELETE FROM stoktaking_detailtemp");
             RefreshQuery(f->qryTemp, 2);
             ctrlS(f);
         }},
        {"save failed",
         [this](auto* f) {
             station->execute("CREATE TRIGGER uji_gagal BEFORE INSERT ON stoktaking_detail FOR EACH ROW "
                              "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
             ctrlS(f);
             // Dropped inside the step, so the trigger can't spoil the saves of later rounds.
             station->execute("DROP TRIGGER uji_gagal");
         }},
    };
    const std::vector<std::pair<const char*, Step>> ways = {
        {"Esc", [](auto*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"Batal", [](auto* f) { f->btnBatal->click(); }},
        {"Space on Batal",
         [](auto* f) {
             f->btnBatal->setFocus();
             QTest::keyClick(f->btnBatal, Qt::Key_Space);
         }},
        {"the title strip's close", [](auto* f) { f->btnClose->click(); }},
        {"the window's close", [](auto* f) { f->close(); }},
    };
    for (const auto& [state, reach] : states)
        for (const auto& [way, leave] : ways) {
            SCOPED_TRACE(std::string(state) + ", " + way);
            TfrmPenyesuaianUji* f = filled();
            QPointer<TfrmPenyesuaianUji> guard = f;
            reach(f);
            // Each way starts with the focus in an input field, so Esc has to work from there.
            f->edtMemo->setFocus();
            // Drops the messages that reaching the state produced; from here on closing must stay
            // silent.
            messages.clear();
            leave(f);
            settle();
            // A closed window may be deleted or merely hidden, and both count as ended.
            EXPECT_TRUE(guard.isNull() || !guard->isVisible());
            EXPECT_EQ(messages.count(), 0) << messages.texts().join("|");
            station->execute("DELETE FROM stoktaking_detail");
            station->execute("DELETE FROM stoktaking");
        }

    // A window that asks first: No keeps it with what was typed, Yes ends it; one
    // that was never entered, or only shows a document, ends without a question.
    TfrmPenyesuaianUji* f = filled();
    QPointer<TfrmPenyesuaianUji> guard = f;
    f->TanyaBatal = true;
    // The first answer, No, goes to Esc and the second, Yes, to the title strip's button.
    messages.queueAnswers({false, true});
    QTest::keyClick(f->edtMemo, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(guard);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->edtMemo->text(), "opname maret");
    f->btnClose->click();
    settle();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_EQ(messages.texts(), QStringList(2, TfrmTransaksi::SBatalkanTransaksi));
    EXPECT_EQ(messages.last().kind, MessageKind::Confirmation);
    messages.clear();
    // The first round has no input started. The second puts the focus into the memo, and ViewOnly
    // must still keep the question away.
    for (bool viewOnly : {false, true}) {
        f = shown();
        guard = f;
        f->TanyaBatal = true;
        f->InputStarted = false;
        f->ViewOnly = viewOnly;
        if (viewOnly)
            f->edtMemo->setFocus();
        f->btnBatal->click();
        settle();
        EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    }
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(TransaksiTest, TypedTextIsStoredAndPrintedVerbatim) {
    report::Report::setPrintToFile(tmp.filePath("nota.pdf"));
    QString memo = QString::fromUtf8("Kata \"kutip\" D'Arc \\ back\\slash àéü Ωmega ");
    // Filled up to 100 characters, the longest memo the column takes; the failure test shows that
    // 101 are refused.
    memo += QString(100 - memo.size(), 'z');
    ASSERT_EQ(memo.size(), 100);
    TfrmPenyesuaianUji* f = filled(memo);
    // The print check box by keyboard: Tab to it, Space.
    f->chkCetak->setFocus();
    QTest::keyClick(f->chkCetak, Qt::Key_Space);
    ASSERT_TRUE(f->chkCetak->isChecked());
    ctrlS(f);
    EXPECT_EQ(messages.texts(), QStringList{Saved});
    EXPECT_EQ(storefixture::Value(*station, "SELECT memo FROM stoktaking").toString(), memo);
    // Text is taken back out of the printed PDF, so a character lost or changed on the way to
    // paper shows up here.
    const QString text = storefixture::PdfText(tmp.filePath("nota.pdf"));
    EXPECT_TRUE(text.contains(memo)) << text;
}

TEST_F(TransaksiTest, OpenersCheckRightsAndAfterSavedWindowsCloseAndRunTheirHandler) {
    auto make = [] { return new TfrmPenyesuaianUji; };
    // Some right on the menu is not enough: with haStatus alone the opener refuses and returns
    // mrCancel.
    CurrentUser.Hak[16] = haStatus;
    EXPECT_EQ(TfrmTransaksi::OpenWithAfterSaved(make, 16, QVariant(), [] {}), mrCancel);
    EXPECT_EQ(messages.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    EXPECT_EQ(messages.last().kind, MessageKind::Error);

    CurrentUser.Hak[16] = AllRights;
    messages.clear();
    int handled = 0;
    // The opener does not return until its window closes, so the steps must be queued beforehand;
    // they then run inside the modal loop, where the window can be found as the active modal
    // widget.
    QTimer::singleShot(0, [] {
        auto* f = dynamic_cast<TfrmPenyesuaianUji*>(QApplication::activeModalWidget());
        ASSERT_TRUE(f);
        f->AddLine("K001", "Sabun", 1);
        f->btnSimpan->click();
    });
    EXPECT_EQ(TfrmTransaksi::OpenWithAfterSaved(make, 16, QVariant(), [&] { ++handled; }), mrOk);
    settle();
    // The window closed itself after the save and the caller's handler ran once.
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(documents(), 1);

    // A document opener: an error while loading is shown and the window not shown.
    messages.clear();
    // The hook throws while the document loads, standing in for a failed query; the opener must
    // catch it, show it and return mrCancel.
    auto failing = [] {
        auto* f = new TfrmPenyesuaianUji;
        f->SetHook(f->_OnLoad, [] { throw db::DbError(1146, "Table 'x' doesn't exist"); });
        return f;
    };
    EXPECT_EQ(TfrmTransaksi::OpenDocument(failing, "PST.ST1", [] {}), mrCancel);
    EXPECT_EQ(messages.texts(),
              QStringList{"Terjadi kesalahan \r\nPesan : Table 'x' doesn't exist\r\nKode : 1146"});
}

} // namespace transaksiform_test
