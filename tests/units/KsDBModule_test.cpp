/*
 * Runs the KsDB module and its dataset helpers against a live test server. The fixture rebuilds
 * two small tables before each of its tests and records message boxes, so a test can count them
 * and read their text. Lost sessions are real: a second connection kills the first one's thread,
 * and the test then follows how the error handler or the refresh recovers. KsDB is shared between
 * tests, so settings changed on it are put back. The tests of error wording and message boxes use
 * no tables.
 */
#include "platform/IniFile.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class KsDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::installKsDB();
        // detail_t goes first: its foreign key refers to induk_t, and the server refuses to drop a
        // table that is still referenced.
        KsDB->FDBCon->execute(QStringLiteral("DROP TABLE IF EXISTS detail_t"));
        KsDB->FDBCon->execute(QStringLiteral("DROP TABLE IF EXISTS induk_t"));
        // InnoDB is needed both for the foreign key and for the rollbacks that later tests rely
        // on.
        KsDB->FDBCon->execute(QStringLiteral(
            "CREATE TABLE induk_t (id INT PRIMARY KEY, nama VARCHAR(30) NOT NULL) ENGINE=InnoDB"));
        KsDB->FDBCon->execute(QStringLiteral("CREATE TABLE detail_t (id INT PRIMARY KEY, idinduk INT, "
                                             "FOREIGN KEY (idinduk) REFERENCES induk_t(id)) "
                                             "ENGINE=InnoDB"));
        // The names run against the ids (1 c, 2 a, 3 b), so sorting by one field can be told apart
        // from sorting by the other.
        KsDB->FDBCon->execute(QStringLiteral("INSERT INTO induk_t VALUES (1,'c'),(2,'a'),(3,'b')"));
        // This row refers to induk_t row 1, which makes deleting that row fail in the error tests.
        KsDB->FDBCon->execute(QStringLiteral("INSERT INTO detail_t VALUES (1, 1)"));
    }
    // Collects the messages shown during a test; a count of zero proves that something happened
    // silently.
    MessageRecorder rec;
};

TEST_F(KsDBTest, SettingsRoundTripWithScrambledPrivatePassword) {
    QTemporaryDir dir;
    const QString file = dir.filePath("setting.ini");
    // The path is remembered because KsDB outlives this test and the temporary folder does not; it
    // is restored once the file is no longer needed.
    const QString old = KsDB->SettingFile();
    KsDB->SetSettingFile(file);
    db::Connection c;
    EXPECT_FALSE(KsDB->LoadSetting(QStringLiteral("database"), &c)); // no file
    // Without a settings file the load reports false and the port is 9393.
    EXPECT_EQ(c.port(), 9393);

    c.setHostName(QStringLiteral("server1"));
    c.setUser(QStringLiteral("kasir"));
    // Quote, backslash, space and a non-ASCII letter are the characters an ini file is most likely
    // to alter, so they must survive saving and loading.
    c.setPassword(QStringLiteral("p'w\\d \u00e9"));
    c.setDatabase(QStringLiteral("toko"));
    c.setPort(3307);
    KsDB->SaveSetting(QString(), QStringLiteral("database"), &c);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask strips the file type bits and leaves the permissions: owner read and write, nothing
    // for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    IniFile ini(file);
    ini.load();
    EXPECT_EQ(ini.rawValue("database", "password"), ScrambleText(QStringLiteral("p'w\\d \u00e9").toUtf8()));
    EXPECT_FALSE(ini.rawValue("database", "password").contains("p'w"));

    // A new connection object, so the values checked can come only from the file.
    db::Connection d;
    EXPECT_TRUE(KsDB->LoadSetting(QStringLiteral("database"), &d));
    EXPECT_EQ(d.hostName(), "server1");
    EXPECT_EQ(d.user(), "kasir");
    EXPECT_EQ(d.password(), QStringLiteral("p'w\\d \u00e9"));
    EXPECT_EQ(d.port(), 3307);

    // No port gives 9393; an empty database name gives false although the rest applied.
    ini.setValue("database", "databasename", "");
    ini.setValue("database", "port", "");
    ini.save();
    db::Connection e;
    EXPECT_FALSE(KsDB->LoadSetting(QStringLiteral("database"), &e));
    EXPECT_EQ(e.hostName(), "server1");
    EXPECT_EQ(e.port(), 9393);
    KsDB->SetSettingFile(old);

    // Applying ScrambleText twice gives the input back, which is why one function serves for both
    // saving and loading. The single byte 0x41 becomes 0xBE, its complement.
    EXPECT_EQ(ScrambleText(ScrambleText("abc")), QByteArray("abc"));
    EXPECT_EQ(ScrambleText("A"), QByteArray("\xbe"));
    EXPECT_TRUE(ScrambleText("").isEmpty());
}

TEST_F(KsDBTest, GetValueByKind) {
    // No row has id 99, so the next four checks show what each kind returns for an empty result:
    // empty text, 0, an invalid date and a null variant.
    const QString none = QStringLiteral("SELECT nama FROM induk_t WHERE id = 99");
    EXPECT_EQ(KsDB->GetValue(none, NValueKind::vkText).toString(), "");
    EXPECT_EQ(KsDB->GetValue(none, NValueKind::vkInteger).toInt(), 0);
    EXPECT_FALSE(KsDB->GetValue(none, NValueKind::vkDateTime).toDateTime().isValid());
    EXPECT_TRUE(KsDB->GetValue(none, NValueKind::vkVariant).isNull());
    EXPECT_EQ(KsDB->GetValue(QStringLiteral("SELECT nama FROM induk_t WHERE id = 2"), NValueKind::vkText)
                  .toString(),
              "a");
    // A row whose value is NULL gives the same empty text as no row at all.
    EXPECT_EQ(KsDB->GetValue(QStringLiteral("SELECT NULL"), NValueKind::vkText).toString(), "");
    // With more than one column the result is a list with one item per field of the first row,
    // here id 1 and name c.
    const QVariant two =
        KsDB->GetValue(QStringLiteral("SELECT id, nama FROM induk_t ORDER BY id"), NValueKind::vkText);
    ASSERT_EQ(two.toList().size(), 2);
    EXPECT_EQ(two.toList()[1].toString(), "c");
    EXPECT_FALSE(KsDB->FROQuery->isOpen()); // closed on every path
    // A failing statement throws to the caller, and the shared read-only query must still end up
    // closed.
    EXPECT_THROW(KsDB->GetValue(QStringLiteral("SELECT nope FROM induk_t"), NValueKind::vkText), db::DbError);
    EXPECT_FALSE(KsDB->FROQuery->isOpen());
}

TEST_F(KsDBTest, ServerTimeFollowsServerOnAMonotonicClock) {
    const QDateTime server =
        KsDB->GetValue(QStringLiteral("SELECT current_timestamp"), NValueKind::vkDateTime).toDateTime();
    KsDB->FDBCon->reconnect(); // every connect reads the server's clock
    // Two seconds leave room for the time spent between the two readings and for the server's
    // whole seconds.
    EXPECT_LE(qAbs(KsDB->ServerTime().secsTo(server)), 2);
    // Set one second before midnight on a leap day, so after 1.1 seconds of waiting the date must
    // have moved on to 1 March.
    KsDB->SetServerTime(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    QTest::qWait(1100);
    EXPECT_EQ(KsDB->ServerTime().date(), QDate(2024, 3, 1));
}

// Provokes real server errors instead of building them: a repeated primary key, deleting a row
// that detail_t refers to, NULL in a required column and a missing table. Only the start of each
// message is compared, as the server's own text follows.
TEST_F(KsDBTest, HandleDBErrorMapsNativeCodes) {
    struct Case {
        QString sql;
        QString expectedStart;
    } cases[] = {
        {"INSERT INTO induk_t VALUES (1, 'x')", "Terjadi duplikasi data\r\nPesan : Duplicate entry"},
        {"DELETE FROM induk_t WHERE id = 1", "Data tidak dapat dihapus karena sudah digunakan dalam proses"},
        {"INSERT INTO induk_t VALUES (5, NULL)", "Data masih kosong\r\nPesan : Column 'nama' cannot be null"},
        {"SELECT * FROM tidak_ada", "Terjadi kesalahan \r\nPesan : Table"},
    };
    for (const auto& c : cases) {
        rec.clear();
        try {
            KsDB->FDBCon->execute(c.sql);
            FAIL() << c.sql.toStdString();
        } catch (const std::exception& e) {
            EXPECT_TRUE(HandleDBError(nullptr, e));
        }
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().kind, MessageKind::Warning);
        EXPECT_TRUE(rec.last().text.startsWith(c.expectedStart)) << rec.last().text.toStdString();
    }
    // The recorder still holds the message of the last case, the missing table. An error without
    // wording of its own ends with the server's code.
    EXPECT_TRUE(rec.last().text.endsWith("\r\nKode : 1146"));

    rec.clear();
    db::Connection dead;
    dead.setHostName(QStringLiteral("127.0.0.1"));
    dead.setPort(1); // nothing listens there
    try {
        dead.connect();
        FAIL();
    } catch (const std::exception& e) {
        ShowDBError(nullptr, e);
    }
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Tidak dapat terkonesi dengan database");

    rec.clear();
    // HandleDBError returns false for an error that is not from the database and shows nothing.
    // ShowDBError then shows the rule's text, but stays silent for AbortAction, so one message is
    // counted in total.
    EXPECT_FALSE(HandleDBError(nullptr, EKsError(QStringLiteral("x"))));
    ShowDBError(nullptr, EKsError(QStringLiteral("Stok tidak cukup")));
    ShowDBError(nullptr, AbortAction());
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text, "Stok tidak cukup");
}

// The user's words for every error, the one wording of the boxes and of the lines
// a bulk run collects: a database error never reaches the user as the server's or
// the client library's bare text.
TEST(UserErrorText, WordsEveryError) {
    struct Case {
        int code; // -1: a refusal, -2: a rule's error, -3: any other exception
        QString message;
        QString words;
    };
    // Several codes share one wording: 2013, 2006 and 1317 read as a lost session, 2003, 2002 and
    // 18 as a failed connection. Deadlock 1213 has no words of its own, so it gets the general
    // text with its code. Errors from outside the database keep their message unchanged.
    const Case cases[] = {
        {2013, "Lost connection to server during query", "Database terputus, sedang mencoba koneksi ulang"},
        {2006, "Server has gone away", "Database terputus, sedang mencoba koneksi ulang"},
        {1317, "Query execution was interrupted", "Database terputus, sedang mencoba koneksi ulang"},
        {2003, "Can't connect to server on '127.0.0.1' (111)", "Tidak dapat terkonesi dengan database"},
        {2002, "Can't connect to server on 'x' (115)", "Tidak dapat terkonesi dengan database"},
        {18, "", "Tidak dapat terkonesi dengan database"},
        {1048, "Column 'nama' cannot be null", "Data masih kosong\r\nPesan : Column 'nama' cannot be null"},
        {1062, "Duplicate entry 'K1' for key 'PRIMARY'",
         "Terjadi duplikasi data\r\nPesan : Duplicate entry 'K1' for key 'PRIMARY'"},
        {1451, "Cannot delete or update a parent row",
         "Data tidak dapat dihapus karena sudah digunakan dalam proses"},
        {1213, "Deadlock found when trying to get lock; try restarting transaction",
         "Terjadi kesalahan \r\nPesan : Deadlock found when trying to get lock; try restarting "
         "transaction\r\nKode : 1213"},
        {-1, "Transaksi sudah diposting", "Transaksi sudah diposting"},
        {-2, "Periode tidak valid", "Periode tidak valid"},
        {-3, "Stok tidak cukup", "Stok tidak cukup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        // Passes each error as a plain std::exception, the way a catch block does, so
        // UserErrorText has to find the real type at run time.
        const auto words = [](const std::exception& e) { return UserErrorText(e); };
        switch (c.code) {
        case -1:
            EXPECT_EQ(words(EKsRefusal(c.message)), c.words);
            break;
        case -2:
            EXPECT_EQ(words(EKsError(c.message)), c.words);
            break;
        case -3:
            EXPECT_EQ(words(std::runtime_error(c.message.toStdString())), c.words);
            break;
        default:
            EXPECT_EQ(words(db::DbError(c.code, c.message)), c.words);
        }
    }
}

TEST_F(KsDBTest, LostSessionReconnectsADatasetSilentlyAndWarnsASave) {
    auto list = OpenReadOnlyQuery(QStringLiteral("SELECT id, nama FROM induk_t ORDER BY id"));
    // A second session is needed because the KILL must come from outside the connection it ends.
    auto killer = testsupport::connectTestDb();
    killer->execute(QStringLiteral("KILL %1").arg(KsDB->FDBCon->threadId()));
    try {
        list->refresh();
        FAIL();
    } catch (const std::exception& e) {
        // The dataset itself is passed as the sender. That is what lets the handler reconnect and
        // reopen it instead of only reporting the loss.
        EXPECT_TRUE(HandleDBError(list.get(), e));
    }
    EXPECT_EQ(rec.count(), 0); // reconnected and reopened without a message
    EXPECT_TRUE(KsDB->Connected());
    EXPECT_EQ(list->rowCount(), 3);

    // A save (any other sender) that lost its session is told so, never silently.
    killer->execute(QStringLiteral("KILL %1").arg(KsDB->FDBCon->threadId()));
    try {
        KsDB->FDBCon->execute(QStringLiteral("UPDATE induk_t SET nama = 'z'"));
        FAIL();
    } catch (const std::exception& e) {
        // A null sender stands for a save. The update did not happen, so the user has to be told.
        ShowDBError(nullptr, e);
    }
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Database terputus, sedang mencoba koneksi ulang");

    // With the server unreachable the dataset's warning shows once.
    rec.clear();
    // A connection of its own, so that spoiling its port does not touch the shared KsDB
    // connection.
    db::Connection other;
    auto s = testsupport::ServerSettings::fromEnv();
    other.setHostName(s.host);
    other.setPort(s.port);
    other.setUser(s.user);
    other.setPassword(s.password);
    other.setDatabase(testsupport::testDatabaseName());
    other.connect();
    db::Query q(&other, true);
    q.setSql(QStringLiteral("SELECT 1"));
    q.open();
    killer->execute(QStringLiteral("KILL %1").arg(other.threadId()));
    // Changed only after the session was opened and killed: the port matters at the next connect,
    // so the handler's attempt to reconnect fails.
    other.setPort(1);
    try {
        q.refresh();
        FAIL();
    } catch (const std::exception& e) {
        HandleDBError(&q, e);
    }
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Database terputus, sedang mencoba koneksi ulang");
    // Puts the shared connection on a fresh session before the test ends.
    KsDB->FDBCon->reconnect();
}

TEST_F(KsDBTest, RefreshQueryKeepsTheRowByFirstFieldAndSortToggles) {
    // nama is selected first because mode 1 of RefreshQuery finds the row again by the value of
    // the first field.
    auto q = OpenQuery(QStringLiteral("SELECT nama, id FROM induk_t"));
    SortDataSet(q.get(), QStringLiteral("nama"));
    EXPECT_EQ(q->sortOrder(), Qt::AscendingOrder);
    SortDataSet(q.get(), QStringLiteral("NAMA")); // the same field, however written
    EXPECT_EQ(q->sortOrder(), Qt::DescendingOrder);
    q->locate(QStringLiteral("nama"), QStringLiteral("b"));
    // Added behind the dataset's back, so the row count grows from 3 to 4 only if the refresh
    // really reads again.
    KsDB->FDBCon->execute(QStringLiteral("INSERT INTO induk_t VALUES (0, 'aa')"));
    RefreshQuery(q.get(), 1);
    EXPECT_EQ(q->asString("nama"), "b");
    EXPECT_EQ(q->rowCount(), 4);
    // Mode 2 does not look for the old row and ends on the first one; recNo counts from 0.
    RefreshQuery(q.get(), 2);
    EXPECT_EQ(q->recNo(), 0);
}

// Mode 0 comes back to the same record by its bookmark, also across a lost session
// that the refresh re-establishes without a message; a record that is gone leaves
// the row where the re-read put it.
TEST_F(KsDBTest, RefreshQueryByBookmarkAcrossAReconnect) {
    auto q = OpenReadOnlyQuery(QStringLiteral("SELECT id, nama FROM induk_t ORDER BY nama"));
    ASSERT_TRUE(q->locate(QStringLiteral("nama"), QStringLiteral("b")));
    // Both names sort before the letters, so b moves from position 1 to 3 (0, 00, a, b, c).
    // Returning to the old row number would land on the wrong record.
    KsDB->FDBCon->execute(QStringLiteral("INSERT INTO induk_t VALUES (7, '0'), (8, '00')"));
    auto killer = testsupport::connectTestDb();
    killer->execute(QStringLiteral("KILL %1").arg(KsDB->FDBCon->threadId()));
    // The session is already dead here. The refresh has to notice, reconnect, read again and find
    // b without showing a message.
    RefreshQuery(q.get(), 0);
    EXPECT_EQ(rec.count(), 0);
    EXPECT_TRUE(KsDB->Connected());
    EXPECT_EQ(q->rowCount(), 5);
    EXPECT_EQ(q->asString("nama"), "b");

    // Row 3 is b, the current record. Once it is gone the order is 0, 00, a, c, and position 3 is
    // now c.
    KsDB->FDBCon->execute(QStringLiteral("DELETE FROM induk_t WHERE id = 3"));
    RefreshQuery(q.get(), 0);
    EXPECT_EQ(q->rowCount(), 4);
    EXPECT_EQ(q->recNo(), 3); // where the re-read put it
    // Mode 3 makes no search for a record either; the row stays at 3.
    RefreshQuery(q.get(), 3);
    EXPECT_EQ(q->recNo(), 3);
}

// A lost session is re-established only while no transaction is open on it (the
// client library never reconnects by itself): a session lost under an open
// transaction is not re-established by a list's refresh, whose rows stay, and
// the user is told once.
TEST_F(KsDBTest, RefreshQueryNeverReconnectsUnderALostTransaction) {
    auto q = OpenReadOnlyQuery(QStringLiteral("SELECT id, nama FROM induk_t ORDER BY id"));
    KsDB->FDBCon->startTransaction();
    // An uncommitted change is what a silent reconnect would lose without anyone noticing.
    KsDB->FDBCon->execute(QStringLiteral("UPDATE induk_t SET nama = 'x' WHERE id = 1"));
    auto killer = testsupport::connectTestDb();
    const auto before = KsDB->FDBCon->threadId();
    killer->execute(QStringLiteral("KILL %1").arg(before));
    RefreshQuery(q.get(), 0);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Database terputus, sedang mencoba koneksi ulang");
    EXPECT_FALSE(KsDB->Connected());
    // The rows read earlier stay in the list even though the refresh failed.
    EXPECT_EQ(q->rowCount(), 3);
    // The server dropped the update together with the session, so commit must fail and not pretend
    // success. The rollback ends the transaction on the client's side, and after it a refresh may
    // reconnect again.
    EXPECT_THROW(KsDB->FDBCon->commit(), db::DbError);
    KsDB->FDBCon->rollback();
    RefreshQuery(q.get(), 0);
    // Still the one message from before: this refresh reconnected silently. The name is c again
    // because the server undid the change.
    EXPECT_EQ(rec.count(), 1);
    EXPECT_TRUE(KsDB->Connected());
    EXPECT_EQ(q->asString("nama"), "c");
}

// The title click of a list grid sorts its dataset by the column's field, ascending
// then descending.
// The settings dialogs connect through ConnectTo: it refuses like reconnect() and
// leaves the connection's settings and session as they were.
TEST_F(KsDBTest, ConnectToRefusesUnderAnOpenTransaction) {
    db::Connection& c = *KsDB->FDBCon;
    const auto srv = testsupport::ServerSettings::fromEnv();
    const QString database = c.database();
    // A transaction can be open in two ways: started explicitly, or implied by a write while
    // auto-commit is off. Both must block ConnectTo.
    for (const bool autoCommitOff : {false, true}) {
        SCOPED_TRACE(autoCommitOff);
        if (autoCommitOff)
            c.setAutoCommit(false);
        else
            c.startTransaction();
        c.execute(QStringLiteral("INSERT INTO induk_t VALUES (9, 'baru')"));
        const auto id = c.threadId();
        // Asks for a different database on purpose, so a setting changed before the refusal would
        // show in the next check.
        EXPECT_THROW(KsDB->ConnectTo(srv.host, srv.user, srv.password, QStringLiteral("mysql"), srv.port),
                     db::DbError);
        EXPECT_EQ(c.database(), database);
        // The same thread id proves the session was not replaced, and the uncommitted row 9 being
        // readable below shows that its transaction is still alive.
        EXPECT_EQ(c.threadId(), id);
        EXPECT_EQ(
            KsDB->GetValue(QStringLiteral("SELECT COUNT(*) FROM induk_t WHERE id = 9"), NValueKind::vkInteger)
                .toInt(),
            1);
        // The rollback has to come first, because switching auto-commit back on commits an open
        // transaction and would keep row 9.
        c.rollback();
        c.setAutoCommit(true);
    }
    // With no transaction open the same call succeeds. The count of 0 afterwards confirms that
    // neither pass left its row behind.
    EXPECT_TRUE(KsDB->ConnectTo(srv.host, srv.user, srv.password, database, srv.port));
    EXPECT_EQ(
        KsDB->GetValue(QStringLiteral("SELECT COUNT(*) FROM induk_t WHERE id = 9"), NValueKind::vkInteger)
            .toInt(),
        0);
}

TEST_F(KsDBTest, SortByColumnSortsTheGridsDatasetByTheColumnsField) {
    auto q = OpenReadOnlyQuery(QStringLiteral("SELECT id, nama FROM induk_t ORDER BY id"));
    QStandardItemModel model(0, 2);
    // The grid is tied to its dataset through this property of the model, and a column to its
    // field through FieldNameRole. The visible title is set separately and may be written
    // differently. The model needs no rows, since the sorting happens in the dataset.
    model.setProperty("dataSet", QVariant::fromValue<QObject*>(q.get()));
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Nama"));
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("nama"), FieldNameRole);
    QTableView grid;
    grid.setModel(&model);
    SortByColumn(&grid, 1);
    EXPECT_EQ(q->sortField(), "nama");
    EXPECT_EQ(q->sortOrder(), Qt::AscendingOrder);
    // The order is now a, b, c, yet the current record is still c, where the query opened. Only
    // first() moves to a.
    EXPECT_EQ(q->asString("nama"), "c"); // the current record stays current
    q->first();
    EXPECT_EQ(q->asString("nama"), "a");
    SortByColumn(&grid, 1);
    EXPECT_EQ(q->sortOrder(), Qt::DescendingOrder);
    q->first();
    EXPECT_EQ(q->asString("nama"), "c");
    SortByColumn(&grid, 0); // no field role: the dataset's field at that position
    // Column 0 has no field name, so position 0 of the dataset gives id. The order is still
    // descending after the change of field.
    EXPECT_EQ(q->sortField(), "id");
    EXPECT_EQ(q->sortOrder(), Qt::DescendingOrder);
}

TEST_F(KsDBTest, ScriptsRunThroughFProcDB) {
    EXPECT_EQ(KsDB->FProcDB->connection(), KsDB->FDBCon);
    EXPECT_EQ(KsDB->FProcDB->delimiter(), ";");
    // The first statement has the delimiter inside a quoted text, where it must not split the
    // script. The second fails, so the third never runs.
    EXPECT_THROW(KsDB->ExecuteScript(QStringLiteral("UPDATE induk_t SET nama = 'q;r' WHERE id = 1; "
                                                    "UPDATE tidak_ada SET x = 1; "
                                                    "UPDATE induk_t SET nama = 'z' WHERE id = 2;")),
                 db::DbError);
    // The first update stays applied and row 2 keeps its a, which shows that the script stopped at
    // the error and did not undo what came before.
    EXPECT_EQ(KsDB->GetValue(QStringLiteral("SELECT GROUP_CONCAT(nama ORDER BY id) FROM induk_t"),
                             NValueKind::vkText)
                  .toString(),
              "q;r,a,b");
}

TEST(KsMessagesTest, BoxesKindsAndSilentEnd) {
    MessageRecorder rec;
    // Answers are used in order: true for the first question, false for the second. The third
    // finds none left and counts as a no.
    rec.queueAnswers({true, false});
    EXPECT_TRUE(Confirm(QStringLiteral("Anda yakin untuk logout?")));
    EXPECT_FALSE(Confirm(QStringLiteral("lagi?")));
    EXPECT_FALSE(Confirm(QStringLiteral("default")));
    ShowInfo(QStringLiteral("info"));
    EXPECT_NO_THROW(ShowWarning(QStringLiteral("w")));
    EXPECT_THROW(AbortWithError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini")), AbortAction);
    // RaiseError only throws and shows no box, unlike AbortWithError. That is why the count is 6:
    // three questions, one information, one warning and one error.
    EXPECT_THROW(RaiseError(QStringLiteral("salah")), EKsError);
    ASSERT_EQ(rec.count(), 6);
    EXPECT_EQ(rec.entries[0].kind, MessageKind::Confirmation);
    EXPECT_EQ(rec.entries[3].kind, MessageKind::Information);
    EXPECT_EQ(rec.entries[4].kind, MessageKind::Warning);
    EXPECT_EQ(rec.entries[5].kind, MessageKind::Error);
    EXPECT_EQ(rec.entries[5].text, "Anda tidak diperkenankan mengakses menu ini");
}

} // namespace
