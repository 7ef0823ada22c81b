// A window's action or button whose handler fails: the failure stops at the window,
// after the handler's transaction has rolled back, and is shown once.
#include "forms/BaseForm.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// An entry window in small: its save writes a row, then runs a further write step
// that the test chooses, and commits.
class TfrmSimpanUji : public TfrmBase {
    Q_OBJECT
public:
    // The button and the Ctrl+S action both lead to Simpan, but through different hook-ups,
    // OnClick and OnTrigger. The tests run both ways, because each has to stop an exception from
    // the handler on its own.
    TfrmSimpanUji() {
        edtNama = new QLineEdit(this);
        ClientLayout()->addWidget(edtNama);
        btnSimpan = new QPushButton(QStringLiteral("Simpan"), this);
        ClientLayout()->addWidget(btnSimpan);
        _Simpan = NewAction(QStringLiteral("_Simpan"), QStringLiteral("Simpan"),
                            QKeySequence(QStringLiteral("Ctrl+S")));
        OnClick(btnSimpan, [this] { Simpan(); });
        OnTrigger(_Simpan, [this] { Simpan(); });
    }
    // An exception from the insert or from writeStep leaves through t, whose destructor rolls back
    // because commit was not reached. By the time the window handles the error, the transaction is
    // already over. The success message comes after the commit, so it cannot appear for a save
    // that failed.
    void Simpan() {
        db::Connection& conn = *KsDB->FDBCon;
        db::Transaction t(conn);
        conn.execute(QStringLiteral("INSERT INTO simpan_t (nama) VALUES (:nama)"),
                     {{QStringLiteral("nama"), edtNama->text()}});
        // Calling an empty std::function would throw, so a null writeStep means a plain save with
        // no further step.
        if (writeStep)
            writeStep(conn);
        t.commit();
        ShowInfo(QStringLiteral("Data telah disimpan."));
    }
    QLineEdit* edtNama;
    QPushButton* btnSimpan;
    QAction* _Simpan;
    // Runs inside the open transaction, on the same connection and after the insert, so whatever
    // it throws must undo that row too.
    std::function<void(db::Connection&)> writeStep;
};

namespace {

class HandlerErrors : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::installKsDB();
        auto& c = *KsDB->FDBCon;
        c.execute(QStringLiteral("DROP TABLE IF EXISTS simpan_t"));
        // InnoDB is needed for the rollback and the row locks. The unique key on nama lets a
        // second insert of the same name fail at the server.
        c.execute(
            QStringLiteral("CREATE TABLE simpan_t (id INT AUTO_INCREMENT PRIMARY KEY, nama VARCHAR(40), "
                           "UNIQUE KEY nama (nama)) ENGINE=InnoDB"));
        c.execute(QStringLiteral("DROP TABLE IF EXISTS stok_t"));
        c.execute(QStringLiteral("CREATE TABLE stok_t (id INT PRIMARY KEY, qty INT) ENGINE=InnoDB"));
        c.execute(QStringLiteral("INSERT INTO stok_t VALUES (1, 5), (2, 7), (3, 9)"));
        // A separate session plays the other station: row locks only conflict between different
        // connections.
        other = testsupport::connectTestDb();
        frm = TfrmBase::Create<TfrmSimpanUji>();
        frm->show();
        QApplication::setActiveWindow(frm);
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
        frm->edtNama->setText(QStringLiteral("Pelanggan baru"));
    }
    void TearDown() override {
        CloseAllForms();
        // Carries out pending deleteLater calls now, so that a window closed that way is gone
        // before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Reads through the second connection, which at InnoDB's default isolation sees committed rows
    // only. A row still pending on the first connection would not be counted; the inTransaction
    // and autoCommit checks cover that case.
    qlonglong count(const QString& sql) {
        db::Query q(other.get(), true);
        q.setSql(sql);
        q.open();
        return q.value(0, 0).toLongLong();
    }
    // Whether the second station can lock stock rows 1 and 2 without waiting.
    bool otherCanLockRows() {
        // The transaction is never committed, so locks the probe does get are released when it
        // returns. NOWAIT makes the server refuse at once with an error, where a plain FOR UPDATE
        // would wait for the lock timeout and hang the test.
        db::Transaction t(*other);
        try {
            other->execute(QStringLiteral("SELECT qty FROM stok_t WHERE id IN (1, 2) FOR UPDATE NOWAIT"));
            return true;
        } catch (const db::DbError&) {
            return false;
        }
    }
    // Autocommit is checked twice, as the connection object remembers it and as the server reports
    // it, since the two could drift apart after a failure. The typed name must still be there so
    // that the user can correct it and save again.
    void expectRolledBackAndWindowOpen() {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM simpan_t")), 0);
        EXPECT_FALSE(KsDB->FDBCon->inTransaction());
        EXPECT_TRUE(KsDB->FDBCon->autoCommit());
        EXPECT_EQ(KsDB->GetValue(QStringLiteral("SELECT @@autocommit"), NValueKind::vkInteger).toInt(), 1);
        EXPECT_TRUE(frm->isVisible());
        EXPECT_EQ(frm->edtNama->text(), QStringLiteral("Pelanggan baru"));
    }
    MessageRecorder rec;
    std::unique_ptr<db::Connection> other;
    TfrmSimpanUji* frm = nullptr;
};

// Two failures, each started by button and by key, give four runs in the same window. In the first
// case the step inserts the name that Simpan has just inserted in the same transaction, so the
// unique key refuses it.
TEST_F(HandlerErrors, ASaveWhoseWriteStepThrowsRollsBackAndShowsTheMessageOnce) {
    struct Case {
        const char* what;
        std::function<void(db::Connection&)> step;
        QString message;
    };
    const QList<Case> cases{
        {"a statement the server refuses",
         [](db::Connection& c) {
             c.execute(QStringLiteral("INSERT INTO simpan_t (nama) VALUES ('Pelanggan baru')"));
         },
         QStringLiteral("Terjadi duplikasi data\r\nPesan : Duplicate entry 'Pelanggan baru' for key 'nama'")},
        {"a refusal of the program", [](db::Connection&) { RaiseError(QStringLiteral("Stok tidak cukup")); },
         QStringLiteral("Stok tidak cukup")},
    };
    for (const Case& c : cases) {
        for (const bool byKey : {false, true}) {
            rec.clear();
            frm->writeStep = c.step;
            if (byKey) {
                frm->edtNama->setFocus();
                QTest::keyClick(frm->edtNama, Qt::Key_S, Qt::ControlModifier);
            } else {
                frm->btnSimpan->click();
            }
            SCOPED_TRACE(std::string(c.what) + (byKey ? " (Ctrl+S)" : " (button)"));
            ASSERT_EQ(rec.count(), 1) << rec.texts().join(" / ");
            EXPECT_EQ(rec.last().kind, MessageKind::Warning);
            EXPECT_EQ(rec.last().text, c.message);
            expectRolledBackAndWindowOpen();
        }
    }
    // The connection serves the next save as before.
    rec.clear();
    // The name is the same as in the four failed saves. Had one of their rows stayed behind, this
    // insert would hit the unique key; instead the save succeeds and the count is exactly 1.
    frm->writeStep = nullptr;
    frm->btnSimpan->click();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("Data telah disimpan.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM simpan_t")), 1);
}

// A message box stays up until the user answers it. Locks still held at that moment would block
// other stations for as long, so the order of rollback and message matters here, not just that
// both happen.
TEST_F(HandlerErrors, ARefusalAfterRowLocksIsShownOnlyOnceTheLocksAreGone) {
    const QString refusal = QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting");
    bool lockedWhileWriting = true;
    frm->writeStep = [&](db::Connection& c) {
        c.execute(QStringLiteral("SELECT qty FROM stok_t WHERE id IN (1, 2) ORDER BY id FOR UPDATE"));
        lockedWhileWriting = !otherCanLockRows(); // the check below can fail
        RaiseRefusal(refusal);
    };
    // Starts false, so the test also fails if onShow is never called.
    bool lockableWhileShown = false;
    // The probe runs from inside the showing of the message, the very moment at which the locks
    // must already be free.
    rec.onShow = [&](const MessageRecorder::Entry&) { lockableWhileShown = otherCanLockRows(); };
    frm->btnSimpan->click();
    EXPECT_TRUE(lockedWhileWriting);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, refusal);
    EXPECT_TRUE(lockableWhileShown);
    expectRolledBackAndWindowOpen();
}

} // namespace

#include "HandlerErrors_test.moc"
