/*
 * Compares the SQL text TKsSQL builds for inserts, updates and deletes with whole expected
 * strings, then runs such statements on a database and reads the rows back. The string cases fill
 * a TKsSQL with a table name, fields, rows and switches, and ask it for the finished statement,
 * line breaks included. The cases on KsSQLData go through InsertData, UpdateData, DeleteData or
 * ExecSQL and look at ksql_t with a separate query. That table is dropped and created again before
 * each of them, so ids may repeat between cases. Inputs that make no statement give an empty
 * string from the builders, while a missing where list raises EKsError.
 */
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsSQL.h"
#include <gtest/gtest.h>

namespace {

// Fifty characters of SQL written in the program (a literal of its own).
constexpr const char* kLongKey = "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK";

// Gives string variants, so digits such as "5" reach the builder as text and not as numbers.
QVariantList texts(std::initializer_list<const char*> items) {
    QVariantList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

// Only the layout is compared here. The rows hold twelve values and one value under two fields, a
// statement no server is asked to run.
TEST(KsSQL, InsertBreaksTheLineOnceFiftyCharactersAreWritten) {
    TKsSQL sql;
    sql.TableName = "t";
    sql.SetFields({"a", "b"});
    sql.AutoQuote = true;
    QVariantList row;
    // The number is padded to two digits, so each text is five characters long, seven with its
    // quotes. Ten texts make fifty characters, and the expected break stands after the eleventh,
    // in front of 'val12'.
    for (int i = 1; i <= 12; ++i)
        row << QStringLiteral("val%1").arg(i, 2, 10, QLatin1Char('0'));
    // AddRow returns the index of the row it added: 0 for the first, 1 for the second.
    EXPECT_EQ(sql.AddRow(row), 0);
    EXPECT_EQ(sql.AddRow(texts({"x"})), 1);
    // Rows are parted by a comma and a break of their own, however short they are, which is why
    // ('x') starts a new line.
    EXPECT_EQ(sql.InsertSQL(),
              QStringLiteral("INSERT INTO t \r\n\t(a, b)\r\n VALUES \r\n\t"
                             "('val01', 'val02', 'val03', 'val04', 'val05', 'val06', 'val07', "
                             "'val08', 'val09', 'val10', 'val11', \r\n\t'val12'), \r\n\t('x')"));
}

TEST(KsSQL, InsertModes) {
    TKsSQL sql;
    sql.TableName = "t";
    sql.SetFields({"a", "b", "c"});
    // Names are matched without regard to case: "A" takes out column a, so c alone is left for the
    // update part of modes 2 and 3.
    sql.SetNoUpdateFields({"A", "b"});
    sql.AutoQuote = true;
    sql.AddRow(texts({"1", "x", "2"}));
    const QString head = QStringLiteral("INTO t \r\n\t(a, b, c)\r\n VALUES \r\n\t('1', 'x', '2')");
    struct Case {
        int mode;
        QString expected;
    };
    // Mode 0 is a plain insert, 1 adds IGNORE, 2 replaces the stored value and 3 adds the new
    // value to it. One object serves all four, since building the text leaves the fields and rows
    // in place.
    for (const Case& c : {Case{0, "INSERT " + head}, Case{1, "INSERT IGNORE " + head},
                          Case{2, "INSERT " + head + "\r\nON DUPLICATE KEY UPDATE \r\n\tc=VALUES(c)"},
                          Case{3, "INSERT " + head + "\r\nON DUPLICATE KEY UPDATE \r\n\tc=c+VALUES(c)"}}) {
        sql.InsertMode = quint8(c.mode);
        EXPECT_EQ(sql.InsertSQL(), c.expected) << c.mode;
    }
    // every column excluded: a plain INSERT
    sql.InsertMode = 2;
    // With no column left to update, the ON DUPLICATE KEY part has to go altogether, because the
    // clause is not valid SQL with an empty list.
    sql.SetNoUpdateFields({"a", "b", "c"});
    EXPECT_EQ(sql.InsertSQL(), "INSERT " + head);
}

TEST(KsSQL, UpsertUpdatePartBreaksLongLists) {
    TKsSQL sql;
    sql.TableName = "ak_jurnal_detail";
    sql.SetFields({"jumlah_debit", "jumlah_kredit", "nominal"});
    // AutoQuote is off here; the values do not matter, as only the end of the statement is
    // compared.
    sql.AddRow({1, 2, 3});
    sql.InsertMode = 3;
    // The first assignment is 46 characters long, so the line goes on. With the second, of 49, it
    // has passed fifty, and the break comes in front of nominal.
    EXPECT_TRUE(sql.InsertSQL().endsWith(
        "\r\nON DUPLICATE KEY UPDATE \r\n\tjumlah_debit=jumlah_debit+VALUES(jumlah_debit), "
        "jumlah_kredit=jumlah_kredit+VALUES(jumlah_kredit), \r\n\tnominal=nominal+VALUES(nominal)"))
        << sql.InsertSQL().toStdString();
}

// What an upsert does to a stored row, when it subtracts or sets under a condition,
// is given as program text and stands in place of what modes 2 and 3 write; an
// update may ignore the rows it would make duplicates. Clear forgets both.
TEST(KsSQL, GivenUpsertClauseAndUpdateIgnore) {
    TKsSQL sql;
    sql.TableName = "barang_hpp";
    // A row given as name and value pairs fills Fields as well, so SetFields is not called. The
    // three values cover a text with a quote, a decimal and a null.
    sql.AddRow({{"notrans", QStringLiteral("B'1")},
                {"qtypakai", Decimal::fromString("1.5")},
                {"tglhabis", QVariant()}});
    // The text is quoted although AutoQuote is off, the decimal gets four places, and the null
    // variant becomes the bare word null.
    const QString head =
        QStringLiteral("INSERT INTO barang_hpp \r\n\t(notrans, qtypakai, tglhabis)\r\n VALUES "
                       "\r\n\t('B''1', 1.5000, null)");
    // Mode 0 is in the list because the given clause must appear even where the mode alone would
    // write a plain INSERT.
    for (quint8 mode : {0, 2, 3}) {
        sql.InsertMode = mode;
        sql.SetOnDuplicate("qtypakai = qtypakai - VALUES(qtypakai), tglhabis = NULL");
        EXPECT_EQ(sql.InsertSQL(), head + "\r\nON DUPLICATE KEY UPDATE \r\n\tqtypakai = qtypakai - "
                                          "VALUES(qtypakai), tglhabis = NULL")
            << int(mode);
    }

    // The same object now builds an update: the names in Fields and the values of its one row
    // become the SET list.
    sql.UpdateIgnore = true;
    // WhereFields and WhereValues are paired by position, apart from the row. The condition can
    // therefore look for B1 while the SET list writes B'1 into the same column.
    sql.WhereFields = {"notrans"};
    sql.WhereValues = {QStringLiteral("B1")};
    EXPECT_EQ(sql.UpdateSQL(), QStringLiteral("UPDATE IGNORE barang_hpp SET \r\n\tnotrans='B''1', "
                                              "qtypakai=1.5000, tglhabis=null\r\nWHERE notrans='B1'"));
    // Both are cleared so that an object used again does not carry the clause or IGNORE into its
    // next statement.
    sql.Clear();
    EXPECT_TRUE(sql.OnDuplicate.isEmpty());
    EXPECT_FALSE(sql.UpdateIgnore);
}

TEST(KsSQL, ValueLiterals) {
    TKsSQL sql;
    sql.AutoQuote = true;
    // the null marker is NULL; the text "null" a user typed stays text
    EXPECT_EQ(sql.ValueLiteral(QVariant()), QStringLiteral("null"));
    // Only a null variant means NULL. A text that spells the word in any case stays a quoted text,
    // otherwise a name typed that way would be lost.
    EXPECT_EQ(sql.ValueLiteral(QStringLiteral("NULL")), QStringLiteral("'NULL'"));
    EXPECT_EQ(sql.ValueLiteral(QStringLiteral("xnullx")), QStringLiteral("'xnullx'"));
    // The C++ literal ends in one backslash. The quote is doubled and so is the backslash, which
    // would otherwise escape the closing quote in MySQL.
    EXPECT_EQ(sql.ValueLiteral(QStringLiteral("O'Brien\\")), QStringLiteral("'O''Brien\\\\'"));
    // AutoQuote puts numbers in quotes too; further down, with it off, the same 7 is written bare.
    EXPECT_EQ(sql.ValueLiteral(7), QStringLiteral("'7'"));
    // a literal made by the literal functions is pasted as it is, in both modes
    EXPECT_EQ(sql.ValueLiteral(QuotedSQL(QStringLiteral("O'Brien"))), QStringLiteral("'O''Brien'"));
    // CodeSQL marks its text as program SQL. That type, not the look of the text, is what lets
    // now() through without quotes.
    EXPECT_EQ(sql.ValueLiteral(CodeSQL("now()")), QStringLiteral("now()"));
    // From here on AutoQuote is off. It changes how numbers are written, while texts and dates
    // keep their quotes.
    sql.AutoQuote = false;
    // a plain text is never pasted raw: without AutoQuote it is quoted all the same
    EXPECT_EQ(sql.ValueLiteral(QStringLiteral("now()")), QStringLiteral("'now()'"));
    EXPECT_EQ(sql.ValueLiteral(QStringLiteral("1); DROP TABLE t; --")),
              QStringLiteral("'1); DROP TABLE t; --'"));
    EXPECT_EQ(sql.ValueLiteral(QStringLiteral("null")), QStringLiteral("'null'"));
    EXPECT_EQ(sql.ValueLiteral(CodeSQL("now()")), QStringLiteral("now()"));
    // DateToSQL returns a finished literal with its quotes, so quoting it a second time would
    // spoil it.
    EXPECT_EQ(sql.ValueLiteral(DateToSQL("yyyy-mm-dd", QDate(2024, 2, 29))), QStringLiteral("'2024-02-29'"));
    EXPECT_EQ(sql.ValueLiteral(FloatToSQL(2.5)), QStringLiteral("2.5"));
    EXPECT_EQ(sql.ValueLiteral(7), QStringLiteral("7"));
    EXPECT_EQ(sql.ValueLiteral(QVariant()), QStringLiteral("null"));
    EXPECT_EQ(sql.ValueLiteral(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(sql.ValueLiteral(true), QStringLiteral("1"));
    // A Decimal counts in ten-thousandths: 125000 units are 12.5, written with all four places.
    EXPECT_EQ(sql.ValueLiteral(QVariant::fromValue(Decimal::fromUnits(125000))), QStringLiteral("12.5000"));
    EXPECT_EQ(sql.ValueLiteral(QDate(2024, 2, 29)), QStringLiteral("'2024-02-29'"));
    EXPECT_EQ(sql.ValueLiteral(QDateTime(QDate(2024, 2, 29), QTime(8, 1, 2))),
              QStringLiteral("'2024-02-29 08:01:02'"));
}

TEST(KsSQL, Update) {
    TKsSQL sql;
    // The value lists are paired with the field lists by position, and the null variant in SET is
    // written as b=null, an assignment and not a comparison.
    EXPECT_EQ(sql.BuildUpdateSQL("t", {"a", "b"}, {QStringLiteral("1"), QVariant()}, {"id", "k"},
                                 texts({"5", "x"}), true),
              QStringLiteral("UPDATE t SET \r\n\ta='1', b=null\r\nWHERE id='5' AND k='x'"));
    // BuildUpdateSQL leaves its table, fields and values in the object, so UpdateSQL can repeat
    // the statement with Extra on a line of its own. The next BuildUpdateSQL starts without that
    // Extra.
    sql.Extra = "LIMIT 1";
    EXPECT_EQ(sql.UpdateSQL(),
              QStringLiteral("UPDATE t SET \r\n\ta='1', b=null\r\nWHERE id='5' AND k='x'\r\nLIMIT 1"));
    // a null key matches with IS NULL
    EXPECT_EQ(sql.BuildUpdateSQL("t", {"a"}, {1}, {"id"}, {QVariant()}, false),
              QStringLiteral("UPDATE t SET \r\n\ta=1\r\nWHERE id IS NULL"));
    // the where list breaks after " AND "
    const TSqlLiteral longKey = CodeSQL(kLongKey);
    // The key is fifty characters without quotes, 55 with "kode=", which is enough to push the
    // second condition to a new line.
    EXPECT_EQ(sql.BuildUpdateSQL("t", {"a"}, {1}, {"kode", "jenis"}, {longKey, 1}, false),
              "UPDATE t SET \r\n\ta=1\r\nWHERE kode=" + longKey + " AND \r\n\tjenis=1");
}

// Lists of unequal length, a blank table name and an empty field list give an empty string. A
// missing where list is treated more strictly and raises, because the statement would otherwise
// reach every row.
TEST(KsSQL, UpdateInputsThatDoNotFit) {
    TKsSQL sql;
    // Two where fields with one value: leaving out the unmatched condition would widen the update,
    // so no statement is built.
    EXPECT_EQ(sql.BuildUpdateSQL("t", {"a"}, {1}, {"id", "k"}, {1}, false), QString());
    EXPECT_EQ(sql.BuildUpdateSQL("t", {"a", "b"}, {1}, {"id"}, {1}, false), QString());
    // The name consists of spaces only and counts as no name.
    EXPECT_EQ(sql.BuildUpdateSQL("  ", {"a"}, {1}, {"id"}, {1}, false), QString());
    EXPECT_EQ(sql.BuildUpdateSQL("t", {}, {}, {"id"}, {1}, false), QString());
    EXPECT_THROW(sql.BuildUpdateSQL("t", {"a"}, {1}, {}, {}, false), EKsError);
}

TEST(KsSQL, Delete) {
    TKsSQL sql;
    // The empty extra text still leaves its line break, tab and space at the end, so the expected
    // string has to keep them.
    EXPECT_EQ(
        sql.BuildDeleteSQL("kartu_stok", {"kodetransaksi", "jenistransaksi"}, texts({"N1", "3"}), "", true),
        QStringLiteral("DELETE FROM kartu_stok \r\nWHERE kodetransaksi='N1' AND jenistransaksi='3'\r\n\t "));
    EXPECT_EQ(sql.BuildDeleteSQL("t", {"id"}, {5}, "LIMIT 1", false),
              QStringLiteral("DELETE FROM t \r\nWHERE id=5\r\n\t LIMIT 1"));
    // the break comes before " AND "
    const TSqlLiteral longKey = CodeSQL(kLongKey);
    // Unlike the update, the break stands in front of AND here, and the usual tail still follows
    // the last condition.
    EXPECT_EQ(sql.BuildDeleteSQL("t", {"kode", "jenis"}, {longKey, 1}, "", false),
              "DELETE FROM t \r\nWHERE kode=" + longKey + "\r\n\t AND jenis=1\r\n\t ");
    // A where field without its value gives an empty string, while no where field at all raises.
    EXPECT_EQ(sql.BuildDeleteSQL("t", {"id"}, {}, "", false), QString());
    EXPECT_THROW(sql.BuildDeleteSQL("t", {}, {}, "", false), EKsError);
}

TEST(KsSQL, RowsAndClear) {
    TKsSQL sql;
    try {
        // On an empty list DeleteRow fails with a different message than for an index past the
        // end, so both cases are compared in full.
        sql.DeleteRow(0);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Assertion failed (@units\\KsDBModule, line 782)");
    }
    sql.AddRow({1});
    sql.AddRow({2});
    sql.AddRow({3});
    try {
        // Three rows have the indexes 0 to 2, so 3 is the first one out of range.
        sql.DeleteRow(3);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_STREQ(e.what(), "Assertion failed (@units\\KsDBModule, line 783)");
    }
    // The rows behind the deleted one move up: the row holding 2 becomes Rows[0].
    sql.DeleteRow(0);
    // Fatal on failure, because the next line reads Rows[0].
    ASSERT_EQ(sql.Rows.size(), 2);
    EXPECT_EQ(sql.Rows[0], QVariantList{2});
    sql.TableName = "t";
    sql.SetFields({"a"});
    sql.AutoQuote = true;
    sql.InsertMode = 3;
    sql.Extra = "x";
    // Clear has to put back the switches as well as the lists; a leftover mode 3 would turn the
    // next insert into an adding upsert.
    sql.Clear();
    EXPECT_TRUE(sql.TableName.isEmpty() && sql.Fields.isEmpty() && sql.Rows.isEmpty() && sql.Extra.isEmpty());
    EXPECT_FALSE(sql.AutoQuote);
    EXPECT_EQ(sql.InsertMode, 0);
    // Without a table and rows there is no statement, only an empty string.
    EXPECT_EQ(sql.InsertSQL(), QString());
}

TEST(KsSQL, RowsNamedColumnByColumn) {
    TKsSQL sql;
    sql.TableName = "t";
    // The first row fixes the column names and their order for the rows that follow.
    sql.AddRow({{"a", 1}, {"b", Decimal::fromUnits(25000)}, {"c", QString("x'y")}, {"d", QVariant()}});
    // The argument replaces %1 as a quoted literal. Its own "%2" must not be taken for another
    // placeholder, and its quote is doubled, giving '%2'''.
    sql.AddRow({{"a", 2},
                {"b", CodeSQL("(SELECT b FROM u WHERE k = %1)", QuotedSQL("%2'"))},
                {"c", QString()},
                {"d", QDate(2024, 3, 1)}});
    EXPECT_EQ(sql.Fields, QStringList({"a", "b", "c", "d"}));
    // The null QString in column c becomes an empty text '', whereas the null variant in d of the
    // first row becomes null.
    EXPECT_EQ(sql.InsertSQL(), QStringLiteral("INSERT INTO t \r\n\t(a, b, c, d)\r\n VALUES \r\n\t"
                                              "(1, 2.5000, 'x''y', null), \r\n\t"
                                              "(2, (SELECT b FROM u WHERE k = '%2'''), '', '2024-03-01')"));
    // A later row must name the same columns in the same order.
    EXPECT_THROW(sql.AddRow({{"a", 3}, {"c", 1}, {"b", 2}, {"d", 4}}), EAssertionFailed);
    // The refused row was not added, so the two good ones are still there.
    EXPECT_EQ(sql.Rows.size(), 2);
}

// Gives each case an empty ksql_t on the shared KsDB connection, which must be installed before
// the table statements use it.
class KsSQLData : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::installKsDB();
        KsDB->FDBCon->execute("DROP TABLE IF EXISTS ksql_t");
        // The amount has a default, so an insert may leave it out and get 0.
        KsDB->FDBCon->execute(
            "CREATE TABLE ksql_t (id INT PRIMARY KEY, nama VARCHAR(40), catatan VARCHAR(40), "
            "jumlah DECIMAL(19,4) NOT NULL DEFAULT 0)");
    }
    // Returns nama, catatan and jumlah in this order, so callers index them 0 to 2. A missing row
    // gives an empty list, which keeps it apart from a row with null columns.
    QVariantList row(int id) {
        auto q =
            OpenReadOnlyQuery(QStringLiteral("SELECT nama, catatan, jumlah FROM ksql_t WHERE id=%1").arg(id));
        if (q->isEmpty())
            return {};
        return {q->value("nama"), q->value("catatan"), q->value("jumlah")};
    }
};

TEST_F(KsSQLData, InsertUpdateDeleteRunOnTheServer) {
    InsertData("ksql_t", {"id", "nama", "catatan", "jumlah"},
               {1, QStringLiteral("O'Brien\\"), QStringLiteral("null"), QStringLiteral("12.5")}, true);
    // The amount is left out and takes the column's default. The null name must arrive as NULL and
    // not as a text.
    InsertData("ksql_t", {"id", "nama", "catatan"}, {2, QVariant(), QStringLiteral("b")}, true);
    // The text "null" comes back as text, and 12.5 comes back as a Decimal of 125000 units.
    EXPECT_EQ(row(1), (QVariantList{"O'Brien\\", "null", QVariant::fromValue(Decimal::fromUnits(125000))}));
    EXPECT_TRUE(row(2)[0].isNull());

    UpdateData("ksql_t", {"catatan"}, {QVariant()}, {"id"}, {1}, true);
    EXPECT_TRUE(row(1)[1].isNull());
    EXPECT_THROW(UpdateData("ksql_t", {"catatan"}, {QStringLiteral("semua")}, {}, {}, true), EKsError);
    // The refused update must not have touched row 2, which still holds its first text.
    EXPECT_EQ(row(2)[1].toString(), QStringLiteral("b"));

    EXPECT_THROW(DeleteData("ksql_t", {}, {}, true), EKsError);
    DeleteData("ksql_t", {"id"}, {1}, true);
    EXPECT_TRUE(row(1).isEmpty());
    EXPECT_FALSE(row(2).isEmpty());

    // a statement the server refuses reaches the caller
    EXPECT_THROW(InsertData("ksql_t", {"id"}, {2}, true), db::DbError);
    // inputs that make no statement are refused before the server sees them
    EXPECT_THROW(InsertData("ksql_t", {}, {}, true), EKsError);
}

} // namespace

namespace {

// A user's texts that would break or change a statement pasted raw.
const QStringList kUserTexts{QStringLiteral("O'Brien"), QStringLiteral("C:\\data\\"),
                             QStringLiteral("null"),    QStringLiteral("NULL"),
                             QStringLiteral("a\\'b"),   QStringLiteral("x', catatan='diubah"),
                             QStringLiteral("1 OR 1=1")};

// Takes each text through insert, upsert, update and delete, with AutoQuote off and on, and
// expects the same characters back. Some texts hold quotes or backslashes, others would read as
// NULL or as a condition if pasted bare.
TEST_F(KsSQLData, UserTextIsStoredVerbatimInEveryMode) {
    int id = 100;
    for (const bool autoQuote : {false, true}) {
        for (const QString& text : kUserTexts) {
            const std::string what = text.toStdString() + (autoQuote ? " quoted" : " plain");
            // Every insert mode writes a new row; the upserts also change an existing one.
            for (quint8 mode = 0; mode <= 3; ++mode) {
                TKsSQL sql;
                sql.TableName = "ksql_t";
                sql.SetFields({"id", "nama", "catatan", "jumlah"});
                // For mode 2 this leaves nama and catatan to be overwritten, while the amount
                // keeps its first value.
                sql.SetNoUpdateFields({"id", "jumlah"});
                // Mode 3 adds numbers, so the text columns are taken out and only jumlah is
                // summed.
                if (mode == 3)
                    sql.SetNoUpdateFields({"id", "nama", "catatan"});
                sql.AutoQuote = autoQuote;
                sql.InsertMode = mode;
                // The id is raised before each insert, so every mode starts with a new row: 101 to
                // 104 for the first text, then 105 for the where checks below.
                sql.AddRow({++id, text, QStringLiteral("baru"), 1});
                ExecSQL(sql.InsertSQL());
                EXPECT_EQ(row(id),
                          (QVariantList{text, "baru", QVariant::fromValue(Decimal::fromUnits(10000))}))
                    << what << " mode " << int(mode);
                if (mode >= 2) {
                    // Only the rows go; the table, fields, mode and excluded columns stay for the
                    // second statement.
                    sql.ClearRows();
                    // The same id again, so the primary key collides and the update part runs.
                    sql.AddRow({id, QStringLiteral("lagi ") + text, text, 2});
                    ExecSQL(sql.InsertSQL());
                    // Mode 2 shows the new texts with the amount still 1, or 10000 units. Mode 3
                    // keeps the old texts and adds 1 + 2 = 3, or 30000 units.
                    const QVariantList expected =
                        mode == 2
                            ? QVariantList{QStringLiteral("lagi ") + text, text,
                                           QVariant::fromValue(Decimal::fromUnits(10000))}
                            : QVariantList{text, "baru", QVariant::fromValue(Decimal::fromUnits(30000))};
                    EXPECT_EQ(row(id), expected) << what << " mode " << int(mode) << " again";
                }
            }
            // The text as the where value finds exactly its own row.
            ++id;
            InsertData("ksql_t", {"id", "nama", "catatan"}, {id, text, QStringLiteral("-")}, autoQuote);
            EXPECT_EQ(row(id).value(0).toString(), text) << what;
            TKsSQL sql;
            // The text stands both in SET and in the condition, so it must be written correctly in
            // both places for the row to be found and changed.
            ExecSQL(sql.BuildUpdateSQL("ksql_t", {"catatan"}, {text}, {"nama", "id"}, {text, id}, autoQuote));
            EXPECT_EQ(row(id).value(1).toString(), text) << what;
            UpdateData("ksql_t", {"catatan"}, {QStringLiteral("u ") + text}, {"nama", "id"}, {text, id},
                       autoQuote);
            EXPECT_EQ(row(id).value(1).toString(), QStringLiteral("u ") + text) << what;
            DeleteData("ksql_t", {"nama", "id"}, {text, id}, autoQuote);
            EXPECT_TRUE(row(id).isEmpty()) << what;
            // The delete touched no other row.
            EXPECT_FALSE(row(id - 1).isEmpty()) << what;
        }
    }
    auto q = OpenReadOnlyQuery(QStringLiteral("SELECT COUNT(*) FROM ksql_t"));
    // Two AutoQuote settings, seven texts and four modes leave 2 * 7 * 4 = 56 rows; the fifth row
    // of each text was deleted again.
    EXPECT_EQ(q->value(0, 0).toInt(), 2 * int(kUserTexts.size()) * 4);
}

TEST_F(KsSQLData, NamedColumnsInsertAndUpdateOnTheServer) {
    const QString text = QStringLiteral("a\\'b; DROP TABLE ksql_t; --");
    // This form takes the connection and named values. 12345 units are 1.2345, and catatan is left
    // out, so it reads back as null.
    InsertData(*KsDB->FDBCon, "ksql_t", {{"id", 1}, {"nama", text}, {"jumlah", Decimal::fromUnits(12345)}});
    EXPECT_EQ(row(1), (QVariantList{text, QVariant(), QVariant::fromValue(Decimal::fromUnits(12345))}));
    // The second list is the condition: the stored text must match itself there, quote, backslash
    // and semicolon included.
    UpdateData(*KsDB->FDBCon, "ksql_t", {{"catatan", text}}, {{"nama", text}, {"id", 1}});
    EXPECT_EQ(row(1).value(1).toString(), text);
    // No where item: refused rather than run on every row.
    EXPECT_THROW(UpdateData(*KsDB->FDBCon, "ksql_t", {{"catatan", 1}}, {}), EKsError);
}

} // namespace
