/*
 * Checks the database layer against a live server, and its script splitting, file reading and
 * decimal arithmetic without one. Each database test gets a new connection and a rebuilt three-row
 * table; queries, procedures, scripts and transaction guards then borrow that connection by
 * pointer or reference, so they must end before it does. What a dataset claims is often checked
 * through a second query, which reads the table and not the dataset's own rows. Tests of lost
 * sessions open a second connection that kills the first by its thread id, then follow what the
 * first reports until its owner rolls back and reconnects.
 */
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlScript.h"
#include "support/TestDatabase.h"
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace db;

namespace {

// GoogleTest builds a new fixture object for each test, so a session that was killed or left with
// other settings ends with its test and does not reach the next one.
class DbTest : public ::testing::Test {
protected:
    // There is no matching teardown: the table stays behind after a test, and the drop at the
    // start of the next one removes it. Other tables or procedures a test makes need their own
    // cleanup.
    void SetUp() override {
        con = testsupport::connectTestDb();
        con->execute(QStringLiteral("DROP TABLE IF EXISTS barang_t"));
        con->execute(QStringLiteral(
            "CREATE TABLE barang_t (id INT AUTO_INCREMENT PRIMARY KEY, kode VARCHAR(20) NOT NULL, "
            "nama VARCHAR(100), harga DECIMAL(19,4) NOT NULL DEFAULT 0, berat DOUBLE, tgl DATE, "
            "waktu DATETIME, aktif TINYINT(1) NOT NULL DEFAULT 1, foto BLOB) ENGINE=InnoDB"));
        // The rows go in as B2, B1, B3, so they get ids 1, 2, 3 and key order differs from kode
        // order. Later tests count on this: id 1 is the duplicate key, and the next appended row
        // gets id 4. The NULLs, the doubled quotes and the price of 0.0001 are edge cases that the
        // field tests read back.
        con->execute(
            QStringLiteral("INSERT INTO barang_t (kode, nama, harga, berat, tgl, waktu, aktif) VALUES "
                           "('B2', 'Sabun', 3500.5, 0.25, '2024-02-29', '2024-02-29 13:45:10', 1), "
                           "('B1', 'beras', 12000, 5, '2023-12-31', NULL, 0), "
                           "('B3', 'Air ''Mineral''', 0.0001, NULL, NULL, NULL, 1)"));
    }
    // Owned by the fixture and lent to queries as a raw pointer. Queries are locals of the test
    // body, so they are destroyed before the connection.
    std::unique_ptr<Connection> con;
};

TEST_F(DbTest, SessionIsStrictReadCommittedUtf8) {
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT @@SESSION.sql_mode AS m, @@SESSION.group_concat_max_len AS g, "
                            "@@SESSION.character_set_client AS c, @@SESSION.tx_isolation AS i"));
    q.open();
    // The whole string is compared, so an additional mode or another order of the same modes fails
    // here too.
    EXPECT_EQ(q.asString("m"), "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION");
    EXPECT_EQ(q.asInteger("g"), 1024);
    EXPECT_EQ(q.asString("c"), "utf8mb4");
    EXPECT_EQ(q.asString("i"), "READ-COMMITTED");
    // Strict mode refuses text in a number column instead of storing 0.
    EXPECT_THROW(con->execute(QStringLiteral("INSERT INTO barang_t (kode, harga) VALUES ('X', 'abc')")),
                 DbError);
}

TEST_F(DbTest, TypedFieldsAndNulls) {
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT * FROM barang_t ORDER BY kode"));
    q.open();
    ASSERT_EQ(q.rowCount(), 3);
    EXPECT_EQ(q.fieldDef(q.fieldIndex("harga")).type, FieldType::Decimal);
    EXPECT_EQ(q.fieldDef(q.fieldIndex("id")).type, FieldType::Integer);
    EXPECT_TRUE(q.fieldDef(q.fieldIndex("id")).primaryKey);
    EXPECT_EQ(q.fieldDef(q.fieldIndex("foto")).type, FieldType::Blob);
    EXPECT_EQ(q.fieldDef(q.fieldIndex("nama")).type, FieldType::String);
    // open() already stands on the first row; no first() is needed before reading.
    EXPECT_EQ(q.asString("kode"), "B1");
    EXPECT_EQ(q.asDecimal("harga"), Decimal(12000));
    EXPECT_FALSE(q.asBoolean("aktif"));
    EXPECT_TRUE(q.isNull("waktu"));
    q.next();
    EXPECT_EQ(q.asDecimal("harga"), Decimal::fromString("3500.5"));
    EXPECT_EQ(q.asDate("tgl"), QDate(2024, 2, 29));
    EXPECT_EQ(q.asDateTime("waktu"), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    EXPECT_DOUBLE_EQ(q.asFloat("berat"), 0.25);
    q.next();
    EXPECT_EQ(q.asString("nama"), "Air 'Mineral'");
    // A Decimal counts ten-thousandths, so the stored 0.0001 is exactly one unit. A detour through
    // a double could hide a loss in this last digit.
    EXPECT_EQ(q.asDecimal("harga").units(), 1);
    EXPECT_TRUE(q.isNull("berat"));
    // An unknown field name is an error and not a null value, so a misspelt column cannot pass for
    // an empty one.
    EXPECT_THROW(q.value(QStringLiteral("nothere")), DbError);
}

TEST_F(DbTest, NavigationEofBofAndBookmarks) {
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT kode FROM barang_t ORDER BY kode"));
    q.open();
    QStringList seen;
    for (q.first(); !q.eof(); q.next())
        seen << q.asString("kode");
    EXPECT_EQ(seen, QStringList({"B1", "B2", "B3"}));
    q.moveTo(1);
    // The bookmark stands for the row B2 and not for its position, so it has to survive the sort
    // that follows.
    const auto mark = q.bookmark();
    q.sort(QStringLiteral("kode"), Qt::DescendingOrder);
    EXPECT_EQ(q.asString("kode"), "B2"); // sorting keeps the current row
    q.first();
    EXPECT_EQ(q.asString("kode"), "B3");
    EXPECT_TRUE(q.gotoBookmark(mark));
    EXPECT_EQ(q.asString("kode"), "B2");
    // From B2 at position 1 the first prior() reaches B3 at position 0. The second has nowhere to
    // go: it sets bof() and stays on B3, so the row can still be read.
    q.prior();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.asString("kode"), "B3");
    q.close();
    // Bookmarks live only as long as the open rows; closing makes this one invalid.
    EXPECT_FALSE(q.bookmarkValid(mark));

    q.setSql(QStringLiteral("SELECT kode FROM barang_t WHERE 1 = 0"));
    q.open();
    // With no rows eof() is true at once, so the usual first/eof/next loop runs zero times, and
    // the record number is -1 because 0 would mean a first row.
    EXPECT_TRUE(q.isEmpty());
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recNo(), -1);
}

TEST_F(DbTest, LocateAndSortByTypes) {
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT kode, nama, harga FROM barang_t"));
    q.open();
    EXPECT_TRUE(q.locate(QStringLiteral("nama"), QStringLiteral("BERAS"), Query::CaseInsensitive));
    EXPECT_EQ(q.asString("kode"), "B1");
    // Without options the comparison is exact: the stored name is 'beras', so upper case finds
    // nothing.
    EXPECT_FALSE(q.locate(QStringLiteral("nama"), QStringLiteral("BERAS")));
    EXPECT_EQ(q.asString("kode"), "B1"); // a failed locate leaves the row
    EXPECT_TRUE(
        q.locate(QStringLiteral("nama"), QStringLiteral("air"), Query::CaseInsensitive | Query::PartialKey));
    EXPECT_EQ(q.asString("kode"), "B3");
    // An integer key finds a DECIMAL(19,4) value, so the two are compared by value; as texts,
    // 12000 and 12000.0000 would differ.
    EXPECT_TRUE(q.locate(QStringLiteral("harga"), 12000));
    EXPECT_EQ(q.asString("kode"), "B1");
    // Numbers sort as numbers, not as text.
    q.sort(QStringLiteral("harga"));
    QStringList order;
    for (q.first(); !q.eof(); q.next())
        order << q.asString("kode");
    // By value the prices run 0.0001, 3500.5, 12000, which is B3, B2, B1. Sorted as text, 12000
    // would come before 3500.5 and the order would be B3, B1, B2.
    EXPECT_EQ(order, QStringList({"B3", "B2", "B1"}));
}

TEST_F(DbTest, ParametersAreBoundAsValuesWithAnyMarker) {
    // Pasted in unescaped, the quote would end the literal early and the trailing backslash would
    // swallow the closing quote. Bound as a value it is just a name that no row has.
    const QString hostile = QStringLiteral("x' OR '1'='1\\");
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS c FROM barang_t WHERE nama = :nama OR kode = :Kode"));
    // Parameter names are matched without regard to case: NAMA fills :nama, and kode fills :Kode.
    q.setParam(QStringLiteral("NAMA"), hostile);
    q.setParam(QStringLiteral("kode"), QStringLiteral("B1"));
    q.open();
    // Only the second condition holds, for the one row B1. A count of 3 would mean that the text
    // had been read as SQL.
    EXPECT_EQ(q.asInteger("c"), 1);

    for (QChar marker : {QLatin1Char('~'), QLatin1Char('^')}) {
        Query p(con.get(), true);
        p.setParamMarker(marker);
        // arg() puts the marker in both places, but the one inside quotes is plain text: no value
        // is set for it and the query still opens. The colon is ordinary text here too.
        p.setSql(QStringLiteral("SELECT %1v AS v, ':notparam' AS s, '%1inquote' AS t").arg(marker));
        p.setParam(QStringLiteral("v"), QStringLiteral("a'b\\c"));
        p.open();
        EXPECT_EQ(p.asString("v"), "a'b\\c");
        EXPECT_EQ(p.asString("s"), ":notparam");
    }
    // Values of every kind come back as they went in.
    con->execute(QStringLiteral("INSERT INTO barang_t (kode, nama, harga, tgl, waktu, foto) "
                                "VALUES (:k, :n, :h, :t, :w, :f)"),
                 {{"k", "B9"},
                  {"n", QStringLiteral("Kopi \u00e9\u20ac")},
                  {"h", QVariant::fromValue(Decimal::fromString("-12.3456"))},
                  {"t", QDate(2025, 1, 31)},
                  {"w", QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59))},
                  {"f", QByteArray("\x00\x01'\\", 4)}});
    Query r(con.get(), true);
    r.setSql(QStringLiteral("SELECT * FROM barang_t WHERE kode = 'B9'"));
    r.open();
    EXPECT_EQ(r.asString("nama"), QStringLiteral("Kopi \u00e9\u20ac"));
    EXPECT_EQ(r.asDecimal("harga"), Decimal::fromString("-12.3456"));
    EXPECT_EQ(r.asDate("tgl"), QDate(2025, 1, 31));
    // The length 4 is given because the data begins with a zero byte; taken as a C string it would
    // be empty. Zero, quote and backslash must all come back unchanged.
    EXPECT_EQ(r.value("foto").toByteArray(), QByteArray("\x00\x01'\\", 4));
    // A parameter without a value is an error; it is not silently sent as NULL.
    EXPECT_THROW(con->execute(QStringLiteral("SELECT :missing"), {}), DbError);
}

TEST_F(DbTest, EditableRowsAreWrittenBackByPrimaryKey) {
    Query q(con.get(), false);
    // The id is selected although nothing edits it: it is the primary key by which a changed row
    // is found again in the table.
    q.setSql(QStringLiteral("SELECT id, kode, nama, harga FROM barang_t ORDER BY kode"));
    q.open();
    q.edit();
    q.setValue(QStringLiteral("nama"), QStringLiteral("Beras Pandan"));
    EXPECT_EQ(q.state(), Query::State::Edit);
    q.post();
    q.append();
    q.setValue(QStringLiteral("kode"), QStringLiteral("B4"));
    q.setValue(QStringLiteral("harga"), QVariant::fromValue(Decimal::fromString("10.5")));
    q.post();
    // The fixture used ids 1 to 3, so the server gives 4. The dataset needs this value in its own
    // row, or a later edit of that row would have no key to go by.
    EXPECT_EQ(q.asInteger("id"), 4); // the new key comes back
    q.locate(QStringLiteral("kode"), QStringLiteral("B3"));
    q.deleteRow();
    // Three rows, one appended and one deleted leave three.
    EXPECT_EQ(q.rowCount(), 3);

    // A separate query reads what the table holds, since q could show its own edited rows even if
    // nothing had been written.
    Query check(con.get(), true);
    check.setSql(QStringLiteral("SELECT GROUP_CONCAT(kode ORDER BY kode) AS k, "
                                "MAX(CASE WHEN kode='B1' THEN nama END) AS n FROM barang_t"));
    check.open();
    EXPECT_EQ(check.asString("k"), "B1,B2,B4");
    EXPECT_EQ(check.asString("n"), "Beras Pandan");

    // Cancel leaves the stored row alone; a read-only query refuses edits.
    q.first();
    q.edit();
    q.setValue(QStringLiteral("nama"), QStringLiteral("zzz"));
    q.cancel();
    EXPECT_EQ(q.asString("nama"), "Beras Pandan");
    Query ro(con.get(), true);
    ro.setSql(QStringLiteral("SELECT * FROM barang_t"));
    ro.open();
    EXPECT_THROW(ro.edit(), DbError);
}

TEST_F(DbTest, TransactionsCommitAndRollBack) {
    con->setAutoCommit(false);
    con->startTransaction();
    EXPECT_TRUE(con->inTransaction());
    // DELETE can be undone because the table is InnoDB. TRUNCATE would commit implicitly and leave
    // nothing to roll back.
    con->execute(QStringLiteral("DELETE FROM barang_t"));
    con->rollback();
    // False although auto-commit is still off: inTransaction() tells of a transaction begun with
    // startTransaction(), not of the one the server opens implicitly.
    EXPECT_FALSE(con->inTransaction());
    con->setAutoCommit(true);
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT COUNT(*) c FROM barang_t"));
    q.open();
    EXPECT_EQ(q.asInteger("c"), 3);
    // A session cannot be re-established under an open transaction.
    con->startTransaction();
    EXPECT_THROW(con->reconnect(), DbError);
    con->rollback();
}

TEST_F(DbTest, ErrorsCarryCodeMessageAndStatement) {
    try {
        con->execute(QStringLiteral("INSERT INTO barang_t (id, kode) VALUES (1, 'dup')"));
        FAIL();
    } catch (const DbError& e) {
        // 1062 is the server's duplicate key error; id 1 already belongs to B2.
        EXPECT_EQ(e.code(), 1062);
        EXPECT_TRUE(e.message().contains("Duplicate"));
        EXPECT_TRUE(e.statement().contains("'dup'"));
    }
    // The connection stays usable after an error.
    EXPECT_EQ(con->execute(QStringLiteral("UPDATE barang_t SET aktif = 1")), 1);
}

TEST_F(DbTest, StoredProceduresByPositionWithOutParamsAndResults) {
    // The procedure is not dropped at the end of the test, so one left by an earlier run has to go
    // first.
    con->execute(QStringLiteral("DROP PROCEDURE IF EXISTS sp_uji"));
    con->execute(QStringLiteral(
        "CREATE PROCEDURE sp_uji(IN pkode VARCHAR(20), INOUT pnaik INT, OUT pnama VARCHAR(100)) BEGIN "
        "SELECT nama INTO pnama FROM barang_t WHERE kode = pkode; SET pnaik = pnaik + 1; "
        "SELECT kode FROM barang_t ORDER BY kode; SELECT 'second'; END"));
    StoredProc p(con.get());
    p.setProcName(QStringLiteral("sp_uji"));
    // The parameters are known before anything is executed, and an unknown name already fails in
    // setProcName() below: the signature is looked up when the name is set.
    ASSERT_EQ(p.paramCount(), 3);
    EXPECT_EQ(p.paramMode(1), StoredProc::Mode::InOut);
    // Values go by position and only two are given for three parameters, since the last is OUT and
    // gets its value from the call. Positions count from 0, so 41 goes to pnaik at position 1 and
    // comes back as 42.
    p.setParams({QStringLiteral("B2"), 41});
    p.execute();
    EXPECT_EQ(p.paramValue(1).toInt(), 42);
    EXPECT_EQ(p.paramValue(QStringLiteral("pnama")).toString(), "Sabun");
    // result() is the first result set, with the three kode rows; the second set has a single row.
    EXPECT_EQ(p.result().rowCount(), 3);
    // Every result set was drained: the session takes the next statement.
    EXPECT_EQ(con->execute(QStringLiteral("DO 1")), 0);
    EXPECT_THROW(p.setProcName(QStringLiteral("sp_tidak_ada")), DbError);
}

TEST(SqlScriptTest, SplitsOnDelimiterRespectingQuotesAndComments) {
    // The delimiter also stands inside both kinds of comment, both kinds of quotes and a procedure
    // body, and must not split there. After C++ unescaping the last value reads 'back\\', an
    // escaped backslash, so the quote after it does close the text.
    const QString script =
        QStringLiteral("-- header comment; not a statement\n"
                       "CREATE TABLE a (x VARCHAR(10) DEFAULT ';'); /* block; comment */\n"
                       "INSERT INTO a VALUES ('it''s; fine'), (\"q;\"), ('back\\\\'); # tail; comment\n"
                       "DELIMITER $$\n"
                       "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END$$\n"
                       "DELIMITER ;\n"
                       "SELECT 3;");
    const QStringList parts = splitSqlScript(script);
    // DELIMITER lines only switch the delimiter and the comments between statements are dropped,
    // so neither adds a part.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], "CREATE TABLE a (x VARCHAR(10) DEFAULT ';')");
    EXPECT_TRUE(parts[1].startsWith("INSERT INTO a VALUES ('it''s; fine'), (\"q;\"), ('back\\\\')"));
    // While $$ is the delimiter the semicolons of the body are ordinary text, and the procedure
    // stays in one piece.
    EXPECT_EQ(parts[2], "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END");
    EXPECT_EQ(parts[3], "SELECT 3");
    // The starting delimiter can also be passed in. A $$ inside quotes does not split, and the one
    // at the very end adds no empty part.
    EXPECT_EQ(splitSqlScript(QStringLiteral("SELECT 1$$ SELECT ';$$'$$"), QStringLiteral("$$")),
              QStringList({"SELECT 1", "SELECT ';$$'"}));
}

TEST(SqlResource, ReadsTrimmedWithOrWithoutCommentLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.sql");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("-- it's a comment\nSELECT :a\n  -- another\nFROM t;\n\n");
    // Closing writes out the buffered text; the function under test opens the file again by its
    // path.
    f.close();
    EXPECT_EQ(readSqlResource(path), "-- it's a comment\nSELECT :a\n  -- another\nFROM t;");
    // A line counts as a comment when -- is the first thing after its leading blanks, so the
    // indented one goes too. Whole lines are removed, leaving no empty lines between the
    // statement's own.
    EXPECT_EQ(readSqlResource(path, true), "SELECT :a\nFROM t;");
    // A missing file is reported as a logic error and not as a DbError, so a handler for database
    // errors does not take it.
    EXPECT_THROW(readSqlResource(dir.filePath("missing.sql")), std::logic_error);
}

TEST_F(DbTest, ScriptProcessorRunsOnItsConnection) {
    SqlProcessor p;
    p.setScript(QStringLiteral("SELECT 1"));
    // Without a connection execution fails with a DbError; it does not pass as a script that did
    // nothing.
    EXPECT_THROW(p.execute(), DbError);
    p.setConnection(con.get());
    p.setDelimiter(QStringLiteral("$$"));
    // The semicolon in the first value is no longer a delimiter, and the :x in the second is
    // quoted text, not a parameter that lacks a value.
    p.setScript(QStringLiteral("UPDATE barang_t SET nama = 'a;b' WHERE kode = 'B1'$$ "
                               "UPDATE barang_t SET nama = ':x' WHERE kode = 'B2'$$"));
    p.execute();
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT GROUP_CONCAT(nama ORDER BY kode) n FROM barang_t WHERE kode < 'B3'"));
    q.open();
    EXPECT_EQ(q.asString("n"), "a;b,:x");
}

TEST_F(DbTest, ScriptStopsAtFirstFailingStatement) {
    const QString script = QStringLiteral("CREATE TABLE s1 (x INT); INSERT INTO s1 VALUES (1); "
                                          "INSERT INTO nope VALUES (1); CREATE TABLE s2 (x INT);");
    try {
        runSqlScript(*con, script);
        FAIL();
    } catch (const DbError& e) {
        // 1146 is the server's error for a table that does not exist. The error carries the
        // failing statement alone, not the whole script.
        EXPECT_EQ(e.code(), 1146);
        EXPECT_EQ(e.statement(), "INSERT INTO nope VALUES (1)");
    }
    Query q(con.get(), true);
    q.setSql(
        QStringLiteral("SELECT COUNT(*) c FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                       "AND TABLE_NAME IN ('s1','s2')"));
    q.open();
    // One of the two tables exists: s1 was made before the failure and stays, while s2 comes after
    // it and was never reached.
    EXPECT_EQ(q.asInteger("c"), 1);
    // The fixture drops only barang_t. Left in place, s1 would make the script's first statement
    // fail in the next run.
    con->execute(QStringLiteral("DROP TABLE s1"));
}

TEST_F(DbTest, LostSessionIsSeenAndOnlyReconnectRevivesIt) {
    auto killer = testsupport::connectTestDb();
    // Kept in a variable because reconnecting gives the connection a new thread id, and the last
    // check compares the two.
    const auto id = con->threadId();
    killer->execute(QStringLiteral("KILL %1").arg(id));
    // Nothing tells the client when its session is killed; the loss shows at the next exchange
    // with the server, and only then does isConnected() turn false.
    EXPECT_THROW(con->execute(QStringLiteral("SELECT 1")), DbError);
    EXPECT_FALSE(con->isConnected());
    EXPECT_FALSE(con->ping()); // no automatic reconnect
    con->reconnect();
    EXPECT_TRUE(con->isConnected());
    EXPECT_NE(con->threadId(), id);
}

// The one way a window brings back a lost session: only one the server dropped (or
// whose reopening failed), never one closed on purpose or never opened, never under
// the transaction that was lost.
TEST_F(DbTest, OnlyALostSessionIsReopened) {
    auto killer = testsupport::connectTestDb();
    EXPECT_FALSE(con->reopenIfLost()); // alive

    // A connection that never had a session has none to lose, so the call returns false and does
    // not try to connect.
    Connection never;
    EXPECT_FALSE(never.reopenIfLost());
    EXPECT_FALSE(never.isConnected());

    const auto id = con->threadId();
    killer->execute(QStringLiteral("KILL %1").arg(id));
    EXPECT_FALSE(con->ping());
    EXPECT_TRUE(con->reopenIfLost());
    EXPECT_TRUE(con->isConnected());
    EXPECT_NE(con->threadId(), id);

    // A reopening that failed is tried again at the next call.
    killer->execute(QStringLiteral("KILL %1").arg(con->threadId()));
    EXPECT_FALSE(con->ping());
    const int port = con->port();
    // No database server is expected on port 1, so the reopening fails. The real port is kept
    // above and put back before the next try.
    con->setPort(1);
    EXPECT_THROW(con->reopenIfLost(), DbError);
    EXPECT_FALSE(con->isConnected());
    con->setPort(port);
    EXPECT_TRUE(con->reopenIfLost());
    EXPECT_TRUE(con->isConnected());

    con->startTransaction();
    killer->execute(QStringLiteral("KILL %1").arg(con->threadId()));
    EXPECT_FALSE(con->ping());
    EXPECT_FALSE(con->reopenIfLost()); // its owner has not rolled back yet
    EXPECT_FALSE(con->isConnected());
    // Rolling back succeeds although the session is gone. It ends the transaction on the client's
    // side, which is what had blocked the reopening.
    con->rollback();
    EXPECT_TRUE(con->reopenIfLost());

    // Closed on purpose is not lost, so the connection stays closed.
    con->disconnect();
    EXPECT_FALSE(con->reopenIfLost());
    EXPECT_FALSE(con->isConnected());
}

// A session lost under an open transaction took the work with it: the owner must see
// the failure. Nothing revives the connection (and nothing commits on a new session)
// until the owner has rolled back.
TEST_F(DbTest, LostTransactionStaysOpenUntilItsOwnerRollsBack) {
    auto killer = testsupport::connectTestDb();
    con->startTransaction();
    con->execute(QStringLiteral("INSERT INTO barang_t (kode) VALUES ('T1')"));
    killer->execute(QStringLiteral("KILL %1").arg(con->threadId()));
    // The first insert succeeded, and the loss surfaces only here. A silent reconnect would store
    // T2 on a new session without T1, half of the owner's work.
    EXPECT_THROW(con->execute(QStringLiteral("INSERT INTO barang_t (kode) VALUES ('T2')")), DbError);
    EXPECT_FALSE(con->isConnected());
    EXPECT_TRUE(con->inTransaction());
    EXPECT_FALSE(con->canReconnect());
    EXPECT_THROW(con->reconnect(), DbError);
    EXPECT_THROW(con->commit(), DbError); // never reported as saved
    EXPECT_NO_THROW(con->rollback());
    EXPECT_TRUE(con->canReconnect());
    con->reconnect();
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT COUNT(*) c FROM barang_t WHERE kode LIKE 'T%'"));
    q.open();
    // The server undid T1 when its session ended, and T2 never ran.
    EXPECT_EQ(q.asInteger("c"), 0);

    // With auto-commit off every statement is inside a transaction as well.
    con->setAutoCommit(false);
    // No startTransaction() was called this time; auto-commit being off is enough to refuse the
    // reconnect.
    killer->execute(QStringLiteral("KILL %1").arg(con->threadId()));
    EXPECT_FALSE(con->ping());
    EXPECT_THROW(con->reconnect(), DbError);
    // Turning auto-commit back on works on the dead session too, and here it takes the place of
    // rollback() in allowing a reconnect.
    con->setAutoCommit(true);
    con->reconnect();
    EXPECT_TRUE(con->isConnected());
}

// A session killed at any step of a transaction guard leaves the connection for a
// new session once the guard is gone (a station never stays unable to work), and
// a commit that went through is never reported as failed.
TEST_F(DbTest, ASessionKilledAtAnyStepOfATransactionCanBeReplaced) {
    auto killer = testsupport::connectTestDb();
    struct Step {
        const char* statement; // killed as this statement is sent
        // Whether the row must be in the table afterwards, and also whether commit() must have
        // returned normally.
        bool stored;
    };
    // Only the last step expects the row to be stored: SET autocommit=1 is sent after COMMIT has
    // succeeded, so losing the session there must not turn saved work into a reported failure.
    for (const Step& step : {Step{"START TRANSACTION", false}, Step{"INSERT", false}, Step{"COMMIT", false},
                             Step{"ROLLBACK", false}, Step{"SET autocommit=1", true}}) {
        SCOPED_TRACE(step.statement);
        con->execute(QStringLiteral("DELETE FROM barang_t"));
        const unsigned long id = con->threadId();
        // Limits the observer to one kill per step, since a second KILL of the same id would name
        // a session that no longer exists. The flag is shared so that the observer's copy of the
        // pointer can change it.
        auto ready = std::make_shared<bool>(true);
        Connection::setStatementObserver([&, ready, step](const QString& sql) {
            if (*ready && sql.startsWith(QLatin1String(step.statement))) {
                *ready = false;
                killer->execute(QStringLiteral("KILL %1").arg(id));
            }
        });
        bool committed = false;
        try {
            // The guard lives only inside the try block, so its destructor has run, and has met
            // the dead session, before the checks below.
            Transaction t(*con);
            con->execute(QStringLiteral("INSERT INTO barang_t (kode) VALUES ('K1')"));
            // A refusal rolls back, on a session killed meanwhile.
            if (QLatin1String(step.statement) == QLatin1String("ROLLBACK"))
                throw std::runtime_error("ditolak");
            t.commit();
            committed = true;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.code() << " " << e.what();
        } catch (const std::runtime_error&) {
        }
        // The observer is set on the class, not on one connection, and refers to locals of this
        // loop, so it must be removed before they go out of scope.
        Connection::setStatementObserver({});
        EXPECT_EQ(committed, step.stored);
        EXPECT_FALSE(con->isConnected());
        // The guard has to restore both states on the client's side even when the server can no
        // longer answer, or the reconnect below would be refused.
        EXPECT_TRUE(con->autoCommit());
        EXPECT_FALSE(con->inTransaction());
        ASSERT_TRUE(con->canReconnect());
        con->reconnect();
        Query q(con.get(), true);
        q.setSql(QStringLiteral("SELECT COUNT(*) c FROM barang_t"));
        q.open();
        EXPECT_EQ(q.asInteger("c"), step.stored ? 1 : 0);
    }
}

// Connecting anew is re-establishing the session as much as reconnect() is: neither
// may drop a transaction that is open (or auto-commit that is off), nor one whose
// session was lost, before its owner has rolled back.
TEST_F(DbTest, ConnectRefusesWhereReconnectDoes) {
    auto killer = testsupport::connectTestDb();
    enum class Open { Transaction, AutoCommitOff, LostTransaction };
    for (const Open open : {Open::Transaction, Open::AutoCommitOff, Open::LostTransaction}) {
        SCOPED_TRACE(int(open));
        if (open == Open::AutoCommitOff)
            con->setAutoCommit(false);
        else
            con->startTransaction();
        // In each of the three cases the row is written but not committed, so a session dropped
        // too early would show as a lost row.
        con->execute(QStringLiteral("INSERT INTO barang_t (kode) VALUES ('C1')"));
        const auto id = con->threadId();
        if (open == Open::LostTransaction) {
            killer->execute(QStringLiteral("KILL %1").arg(id));
            EXPECT_FALSE(con->ping());
        }
        EXPECT_THROW(con->connect(), DbError);
        EXPECT_THROW(con->reconnect(), DbError);
        // For the lost transaction this is the id of the dead session: a refused connect() leaves
        // the connection's state as it was.
        EXPECT_EQ(con->threadId(), id); // the session (or what is left of it) is still there
        EXPECT_EQ(con->inTransaction(), open != Open::AutoCommitOff);
        EXPECT_EQ(con->autoCommit(), open != Open::AutoCommitOff);
        const auto count = [](db::Connection& c) {
            Query q(&c, true);
            q.setSql(QStringLiteral("SELECT COUNT(*) c FROM barang_t WHERE kode = 'C1'"));
            q.open();
            return q.asInteger("c");
        };
        if (open != Open::LostTransaction) {
            // The session sees its own uncommitted row while the other one, reading committed data
            // only, does not: 1 here and 0 there prove that the transaction is still open. A lost
            // session cannot be asked.
            EXPECT_EQ(count(*con), 1);    // still its own transaction's row
            EXPECT_EQ(count(*killer), 0); // and nothing committed behind its owner's back
        }
        // The same two calls end all three cases, with or without an explicit transaction, and on
        // a lost session as well. Only then is connect() accepted.
        con->rollback();
        con->setAutoCommit(true);
        EXPECT_NO_THROW(con->connect());
        EXPECT_NE(con->threadId(), id);
        EXPECT_EQ(count(*con), 0);
    }
}

// A re-read keeps the bookmark of every row whose primary key comes back, also when
// other rows came in before it; a failed re-read leaves the rows that were there.
TEST_F(DbTest, RefreshKeepsBookmarksByPrimaryKeyAndRowsOnFailure) {
    Query q(con.get(), true);
    q.setSql(QStringLiteral("SELECT id, kode FROM barang_t ORDER BY kode"));
    q.open();
    ASSERT_TRUE(q.locate(QStringLiteral("kode"), QStringLiteral("B2")));
    const Query::Bookmark b2 = q.bookmark();
    q.last();
    const Query::Bookmark b3 = q.bookmark();
    con->execute(QStringLiteral("INSERT INTO barang_t (kode) VALUES ('A0'), ('A1')"));
    con->execute(QStringLiteral("DELETE FROM barang_t WHERE kode = 'B3'"));
    q.refresh();
    // The three rows plus A0 and A1 minus B3 make four.
    EXPECT_EQ(q.rowCount(), 4);
    ASSERT_TRUE(q.bookmarkValid(b2));
    EXPECT_FALSE(q.bookmarkValid(b3));
    q.gotoBookmark(b2);
    EXPECT_EQ(q.asString("kode"), "B2");
    // The rows are now A0, A1, B1, B2, so B2 moved from position 1 to 3. The bookmark followed its
    // key and not its old position.
    EXPECT_EQ(q.recNo(), 3);

    auto killer = testsupport::connectTestDb();
    killer->execute(QStringLiteral("KILL %1").arg(con->threadId()));
    // The re-read fails on the killed session, but the rows are already held on the client, so the
    // dataset stays open on the same row.
    EXPECT_THROW(q.refresh(), DbError);
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.rowCount(), 4);
    EXPECT_EQ(q.asString("kode"), "B2");
}

// Rows made in this process and read where they lie: the dataset keeps their
// source while it holds them (sorted, searched, typed as the statement's fields),
// and lets it go when it re-reads the statement or closes.
TEST_F(DbTest, RowsOpenedOverCellsKeptElsewhereLastAsLongAsTheList) {
    Query dari(con.get(), true);
    dari.setSql(QStringLiteral("SELECT kode, nama, harga, tgl FROM barang_t ORDER BY kode"));
    dari.open();
    std::vector<FieldDef> fields;
    for (int c = 0; c < dari.fieldCount(); ++c)
        fields.push_back(dari.fieldDef(c));
    // Turns a dataset into one text per row for comparison. NULL is written out, as it would
    // otherwise look the same as an empty text.
    const auto baca = [](const Query& x) {
        QStringList out;
        for (int r = 0; r < x.rowCount(); ++r) {
            QStringList sel;
            for (int c = 0; c < x.fieldCount(); ++c)
                sel << (x.value(r, c).isNull() ? QStringLiteral("<null>") : x.value(r, c).toString());
            out << sel.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList diharap = baca(dari);

    Query q(con.get(), true);
    q.setSql(dari.sql());
    // Watches the source without keeping it alive, so expired() tells whether the dataset still
    // holds it.
    std::weak_ptr<const void> dipegang;
    {
        // The source: every cell one after another in one text, NULL as a null view.
        auto sumber = std::make_shared<std::pair<QByteArray, std::vector<std::pair<int, int>>>>();
        for (int r = 0; r < dari.rowCount(); ++r)
            for (int c = 0; c < dari.fieldCount(); ++c) {
                const QByteArrayView v = dari.rawView(r, c);
                // Cells are kept as start and length, because the text may move in memory as it
                // grows and pointers taken now could go stale. A start of -1 marks NULL, which an
                // empty cell with length 0 is not.
                sumber->second.emplace_back(v.isNull() ? -1 : int(sumber->first.size()), int(v.size()));
                sumber->first.append(v.isNull() ? QByteArrayView("") : v);
            }
        dipegang = sumber;
        int r = 0;
        const int n = dari.fieldCount();
        // The callback fills one view per field and returns false when the rows are used up. Cells
        // lie row after row, so with four fields row 1, column 2 is entry 1 * 4 + 2 = 6. The
        // source goes along as the last argument so that it outlives this block.
        q.openRows(
            fields, std::size_t(dari.rowCount()),
            [&](QByteArrayView* sel) {
                if (r == dari.rowCount())
                    return false;
                for (int c = 0; c < n; ++c) {
                    const auto [awal, panjang] = sumber->second[std::size_t(r * n + c)];
                    sel[c] = awal < 0 ? QByteArrayView()
                                      : QByteArrayView(sumber->first.constData() + awal, panjang);
                }
                ++r;
                return true;
            },
            sumber);
        // The first cell starts at offset 0 of the source, so equal addresses show that the
        // dataset reads it in place.
        EXPECT_EQ(q.rawView(0, 0).data(), sumber->first.constData()); // not copied
    }
    // With the original query closed and the local pointer gone, the rows can only come from the
    // source that q holds.
    dari.close();
    ASSERT_FALSE(dipegang.expired());
    EXPECT_EQ(baca(q), diharap);
    EXPECT_TRUE(q.rowContains(1, Query::searchKey(QStringLiteral("sabun"))));
    q.sort(QStringLiteral("harga"), Qt::DescendingOrder);
    EXPECT_EQ(q.asString(QStringLiteral("kode")), "B1");
    // This runs the statement set at the start; the rows now come from the server, so the source
    // must be released.
    q.refresh();
    EXPECT_TRUE(dipegang.expired());
    EXPECT_EQ(q.rowCount(), 3);
    EXPECT_EQ(q.asString(QStringLiteral("kode")), "B1");
}

// Every row that comes back keeps its bookmark whether the list comes back as it was,
// with rows added and removed in its middle, sorted, or read progressively first; and
// a row's text is the same however the row was read.
TEST_F(DbTest, RereadKeepsTheBookmarksOfRowsThatComeBackInOrderOrNot) {
    // C2 has a NULL name and C3 an empty one: both give the same row text, so neither may be
    // mistaken for the other when bookmarks are matched.
    con->execute(QStringLiteral("INSERT INTO barang_t (kode, nama) VALUES ('C1', 'kopi'), ('C2', NULL), "
                                "('C3', ''), ('C4', 'teh')"));
    const QString sql = QStringLiteral("SELECT id, kode, nama FROM barang_t ORDER BY kode");
    struct Case {
        const char* name;
        bool progressive;
        bool sorted;
        const char* change; // run between the two reads
    };
    const Case cases[] = {
        {"as it was", false, false, nullptr},
        {"as it was, read progressively", true, false, nullptr},
        {"a row added and one removed in the middle", false, false,
         "INSERT INTO barang_t (kode) VALUES ('B25'); DELETE FROM barang_t WHERE kode = 'C2'"},
        {"the same, read progressively", true, false,
         "INSERT INTO barang_t (kode) VALUES ('B26'); DELETE FROM barang_t WHERE kode = 'C3'"},
        {"sorted the other way", false, true, "UPDATE barang_t SET kode = 'A9' WHERE kode = 'C4'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Query q(con.get(), true);
        q.setSql(sql);
        if (c.progressive)
            q.openProgressive();
        else
            q.open();
        if (c.sorted)
            q.sort(QStringLiteral("kode"), Qt::DescendingOrder);
        QHash<qlonglong, Query::Bookmark> before;
        // Walking to the end also completes a progressive read, so the map holds each row before
        // the table is changed.
        for (q.first(); !q.eof(); q.next()) {
            before.insert(q.asInteger(QStringLiteral("id")), q.bookmark());
            QString teks;
            for (int f = 0; f < q.fieldCount(); ++f)
                teks += QString::fromUtf8(q.rawValue(q.recNo(), f)) + QLatin1Char('|');
            EXPECT_TRUE(q.rowContains(q.recNo(), Query::searchKey(teks))) << teks.toStdString();
            // The row text ends in one separator, so one more must not match. It would if the
            // search ran on into the text of the next row.
            EXPECT_FALSE(q.rowContains(q.recNo(), Query::searchKey(teks + QLatin1Char('|'))));
        }
        ASSERT_TRUE(q.locate(QStringLiteral("kode"), QStringLiteral("C1")));
        // Each execute() gets a single statement, so the pair is split first.
        if (c.change)
            for (const QString& st : QString::fromLatin1(c.change).split(QStringLiteral("; ")))
                con->execute(st);
        q.refresh();
        EXPECT_EQ(q.asString("kode"), "C1");
        int kept = 0;
        QSet<Query::Bookmark> seen;
        for (q.first(); !q.eof(); q.next()) {
            const qlonglong id = q.asInteger(QStringLiteral("id"));
            // No two rows may share a bookmark; above all, a newly added row must not be given one
            // that belongs to another.
            EXPECT_FALSE(seen.contains(q.bookmark()));
            seen.insert(q.bookmark());
            if (before.contains(id)) {
                EXPECT_EQ(q.bookmark(), before.value(id)) << q.asString("kode").toStdString();
                ++kept;
            }
        }
        // The first change deletes C2, so 6 of 7 rows come back; the second deletes C3, so 5 of 6.
        // The sorted case only renames C4 to A9, and its key still comes back, so all 5 are kept.
        EXPECT_EQ(kept, before.size() - (c.change && !c.sorted ? 1 : 0));
        // Only the added rows are taken out again. C2 and C3 stay deleted, so the later cases
        // start with fewer rows.
        con->execute(QStringLiteral("DELETE FROM barang_t WHERE kode IN ('B25', 'B26')"));
    }
}

TEST_F(DbTest, RowTextMatchesInUpperCaseAcrossFieldsAndAfterEdits) {
    // The rule of the lists' keyword: the row's fields as sent (NULL empty), each
    // followed by "|", hold the keyword, both in upper case.
    con->execute(QStringLiteral("INSERT INTO barang_t (kode, nama, harga) VALUES ('S1', 'Straße Café', 1), "
                                "('S2', 'ıi kecil', 2), ('S3', NULL, 3)"));
    Query q(con.get());
    q.setSql(QStringLiteral("SELECT id, kode, nama, harga FROM barang_t ORDER BY kode"));
    q.open();
    // Compares rowContains() for every row with the plain rule, worked out the slow way from the
    // raw values, and returns the kode of the rows that match.
    auto cocok = [&](const QString& keyword) {
        const QByteArray key = Query::searchKey(keyword);
        QStringList hasil;
        for (int r = 0; r < q.rowCount(); ++r) {
            QString teks;
            for (int c = 0; c < q.fieldCount(); ++c)
                teks += QString::fromUtf8(q.rawValue(r, c)) + QLatin1Char('|');
            const bool aturan = teks.toUpper().contains(keyword.toUpper());
            EXPECT_EQ(q.rowContains(r, key), aturan) << teks.toStdString() << " / " << keyword.toStdString();
            if (aturan)
                hasil << q.value(r, 1).toString();
        }
        return hasil;
    };
    EXPECT_EQ(cocok(QStringLiteral("BERAS")), QStringList({"B1"}));
    // Upper case turns ß into SS, so the keyword and the stored name meet as STRASSE CAF although
    // their lengths differ.
    EXPECT_EQ(cocok(QStringLiteral("straSSe caf")), QStringList({"S1"}));
    EXPECT_EQ(cocok(QStringLiteral("CAFÉ")), QStringList({"S1"}));
    // The match runs across the separator from the name into the price, which is sent as 1.0000.
    EXPECT_EQ(cocok(QStringLiteral("café|1")), QStringList({"S1"}));
    EXPECT_EQ(cocok(QStringLiteral("Ii")), QStringList({"S2"}));
    // The NULL name counts as empty, which leaves two separators next to each other after S3.
    EXPECT_EQ(cocok(QStringLiteral("s3||")), QStringList({"S3"}));
    // The blank at the end of the keyword counts: B2 is followed by a separator, not a blank.
    EXPECT_EQ(cocok(QStringLiteral("b2 ")), QStringList());
    // An edited row is matched by its new values.
    ASSERT_TRUE(q.locate(QStringLiteral("kode"), QStringLiteral("B1")));
    EXPECT_TRUE(q.rowContains(q.recNo(), Query::searchKey(QStringLiteral("beras"))));
    q.edit();
    q.setValue(QStringLiteral("nama"), QStringLiteral("Gula"));
    q.post();
    EXPECT_FALSE(q.rowContains(q.recNo(), Query::searchKey(QStringLiteral("beras"))));
    EXPECT_TRUE(q.rowContains(q.recNo(), Query::searchKey(QStringLiteral("b1|gula|"))));
}

// Values are whole numbers of ten-thousandths, and a fifth decimal is rounded half away from zero:
// 1.23456 is 12345.6 units and becomes 12346, while -1.23455 is -12345.5 and becomes -12346.
// toString() drops trailing zeros, and blanks around the number are ignored.
TEST(DecimalTest, ExactArithmeticAndText) {
    struct Case {
        const char* text;
        std::int64_t units;
        const char* back;
    } cases[] = {{"0", 0, "0"},
                 {"12", 120000, "12"},
                 {"-0.5", -5000, "-0.5"},
                 {"1.23456", 12346, "1.2346"},
                 {"-1.23455", -12346, "-1.2346"},
                 {" 7.10 ", 71000, "7.1"}};
    for (const auto& c : cases) {
        bool ok = false;
        Decimal d = Decimal::fromString(QString::fromLatin1(c.text), &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(d.units(), c.units) << c.text;
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.back)) << c.text;
    }
    // Starts as true so that the check proves the failed parse cleared it.
    bool ok = true;
    Decimal::fromString(QStringLiteral("1,5"), &ok);
    EXPECT_FALSE(ok);
    // 0.1 + 0.2 is exactly 0.3 here.
    EXPECT_EQ(Decimal::fromString("0.1") + Decimal::fromString("0.2"), Decimal::fromString("0.3"));
    // Division rounds to whole units, here 33333. toSqlString() keeps all four decimals where
    // toString() would shorten them.
    EXPECT_EQ((Decimal(10) / Decimal(3)).toSqlString(), "3.3333");
    EXPECT_EQ(Decimal().toSqlString(), "0.0000");
    // The sign has to be written separately, because the whole part is 0 and cannot carry it.
    EXPECT_EQ(Decimal::fromUnits(-5).toSqlString(), "-0.0005");
    // The magnitude of the smallest 64-bit value does not fit in the same type, so it cannot be
    // written by simply negating it first.
    EXPECT_EQ(Decimal::fromUnits(INT64_MIN).toSqlString(), "-922337203685477.5808");
    EXPECT_EQ((Decimal::fromString("2.5") * Decimal::fromString("1.5")).toString(), "3.75");
    QVariant v = QVariant::fromValue(Decimal::fromString("5.25"));
    EXPECT_DOUBLE_EQ(v.toDouble(), 5.25);
    EXPECT_EQ(Connection::literal(v), "5.2500");
}

TEST(DecimalTest, SumsAndDifferencesBeyondTheRangeFailInsteadOfWrapping) {
    // This is 6 * 10^18 units, which fits below the limit of about 9.22 * 10^18; twice as much
    // does not.
    const Decimal besar = Decimal::fromString("600000000000000");
    const Decimal batas = Decimal::fromUnits(INT64_MAX);
    // Held as functions so that each sum is worked out inside EXPECT_THROW; worked out while the
    // array is built, the first one would end the test.
    const std::function<Decimal()> kasus[] = {
        [&] { return besar + besar; },
        [&] { return -besar - besar; },
        [&] { return batas + Decimal::fromUnits(1); },
        [&] { return Decimal::fromUnits(INT64_MIN) - Decimal::fromUnits(1); },
        [&] { return -Decimal::fromUnits(INT64_MIN); },
        [&] {
            Decimal d = besar;
            d += besar;
            return d;
        },
        [&] {
            Decimal d = -besar;
            d -= besar;
            return d;
        },
    };
    for (const auto& k : kasus)
        EXPECT_THROW(k(), std::overflow_error);
    // Evaluated from left to right, the intermediate result is 0. Adding besar to batas first
    // would overflow, although the final value fits.
    EXPECT_EQ((batas - batas + besar).toString(), "600000000000000");
    EXPECT_EQ(-batas + batas, Decimal());
}

} // namespace

// A query read while its first rows are shown holds its session: whatever uses the
// session next first reads the rest, so no row is lost and nothing runs between its
// rows. A failure part-way is thrown to whoever needed the session, which then serves.
TEST_F(DbTest, AReadInProgressEndsBeforeTheSessionServesAnythingElse) {
    // MariaDB's Sequence engine supplies this table of the numbers 1 to 5000, so no rows have to
    // be stored for a long read.
    const QString sql = QStringLiteral("SELECT seq, CONCAT('baris ', seq) AS teks FROM seq_1_to_5000");
    Query q(con.get());
    // Row r must hold r + 1 in its number and its text, so a lost, repeated or swapped row shows
    // up, not only a wrong count.
    auto expectEveryRow = [&] {
        EXPECT_FALSE(q.isFetching());
        ASSERT_EQ(q.rowCount(), 5000);
        for (int r = 0; r < 5000; ++r)
            if (q.value(r, 0).toInt() != r + 1 ||
                q.value(r, 1).toString() != QStringLiteral("baris %1").arg(r + 1))
                FAIL() << "row " << r << ": " << q.value(r, 1).toString().toStdString();
    };
    // The first three need the session for something else; the last two need rows of q that have
    // not arrived yet. Both kinds must bring in the whole result.
    const std::vector<std::pair<const char*, std::function<void()>>> uses{
        {"a statement", [&] { con->execute(QStringLiteral("DO 1")); }},
        {"another query",
         [&] {
             Query other(con.get());
             other.setSql(QStringLiteral("SELECT kode FROM barang_t"));
             other.open();
             EXPECT_EQ(other.rowCount(), 3);
         }},
        {"a transaction",
         [&] {
             con->startTransaction();
             con->commit();
         }},
        {"walking to the end",
         [&] {
             int n = 0;
             for (q.first(); !q.eof(); q.next())
                 ++n;
             EXPECT_EQ(n, 5000);
         }},
        {"a search", [&] { EXPECT_TRUE(q.locate(QStringLiteral("seq"), 4999)); }},
    };
    for (const auto& [name, use] : uses) {
        SCOPED_TRACE(name);
        q.setSql(sql);
        q.openProgressive();
        // The case proves nothing if the read has already ended, so the test first makes sure that
        // rows are still outstanding.
        ASSERT_TRUE(q.isFetching());
        ASSERT_LT(q.rowCount(), 5000);
        EXPECT_EQ(q.value(0, 1).toString(), "baris 1");
        use();
        expectEveryRow();
    }

    // The server fails at a row long after the first ones, when it reaches it.
    q.setSql(QStringLiteral("SELECT seq, IF(seq < 4000, 1, (SELECT seq UNION ALL SELECT seq + 1)) AS x "
                            "FROM seq_1_to_5000"));
    q.openProgressive();
    ASSERT_TRUE(q.isFetching());
    try {
        // This statement has no fault of its own: it has to read the rest of q first, and so it
        // receives q's error.
        con->execute(QStringLiteral("DO 1"));
        ADD_FAILURE() << "the failed read was not thrown";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 1242) << e.what();
    }
    EXPECT_FALSE(q.isFetching());
    // The query keeps the error too, so whoever shows its rows can tell that the list is cut
    // short.
    EXPECT_FALSE(q.fetchError().isEmpty());
    EXPECT_EQ(con->execute(QStringLiteral("DO 1")), 0);
}
