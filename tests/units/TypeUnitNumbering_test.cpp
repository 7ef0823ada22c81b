/*
 * Checks how document numbers are built, when their counter restarts, and that stations saving at
 * the same time get different ones. GetNomorOtomatis takes the kind's prefix from its tempnomor
 * row, locks that row inside the caller's transaction, and counts on from the numbers already
 * stored in the document table. Tests that want a number without keeping a document go through
 * next; tests that do store one insert it and commit in the transaction that took it. Where the
 * SQL itself matters, a statement observer collects what is sent. EnsureNumbering is run against a
 * partly filled tempnomor and then an empty one.
 */
#include "TypeUnitFixture.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/KsMessages.h"
#include <QElapsedTimer>
#include <QSet>
#include <atomic>
#include <thread>

namespace {

// addDoc and the raw statements below spell this table and its columns out again, so a rename here
// has to be made there too.
const QString Table = QStringLiteral("dokumen_uji");
const QString NumberField = QStringLiteral("nomor");
const QString DateField = QStringLiteral("tanggal");

// Binds a time of 13:45 instead of midnight, so a document from the middle of a day has to count
// for that day's period.
void addDoc(db::Connection& c, const QString& nomor, const QDate& tanggal) {
    c.execute(QStringLiteral("insert into dokumen_uji (nomor, tanggal) values (:n, :t)"),
              {{QStringLiteral("n"), nomor}, {QStringLiteral("t"), QDateTime(tanggal, QTime(13, 45))}});
}

// The number a save would take (inside the caller's transaction, or in one of its
// own that is rolled back).
QString next(db::Connection& c, int kind, const QDate& d, const QString& branch, const QString& reset) {
    // Has to be open before the call, because GetNomorOtomatis refuses to work without a
    // transaction. It is not committed here, so several calls in one test do not build on each
    // other.
    db::Transaction t(c);
    return GetNomorOtomatis(c, kind, Table, NumberField, DateField, d, branch, reset);
}

// Gives each row as one string such as "12|TukarPelanggan|0|PBB", sorted by idnomor, so two
// snapshots can be compared with ==. concat_ws leaves out null columns, so a row with a null
// prefix would have three parts.
QStringList tempnomorRows(db::Connection& c) {
    db::Query q(&c, true);
    q.setSql(QStringLiteral(
        "select concat_ws('|', idnomor, tabel, noakhir, prefix) from tempnomor order by idnomor"));
    q.open();
    QStringList rows;
    for (int i = 0; i < q.rowCount(); ++i)
        rows << q.value(i, 0).toString();
    return rows;
}

} // namespace

using TypeUnitNumbering = TypeUnitFixture;

// A number is branch, dot, prefix and twelve digits, which the period and the counter share: hari
// uses yyyyMMdd plus 4 digits, bulan yyyyMM plus 6, tahun yyyy plus 8. On 14 May 2019 the first
// numbers are thus 201905140001, 201905000001 and 201900000001. The counter goes on from the
// highest number stored for the same branch, prefix and period; a kind 1 document with no JL
// number yet goes on from the JP numbers instead, so JP 0003 is followed by JL 0004.
TEST_F(TypeUnitNumbering, NumbersPerResetPeriodBranchAndStoredNumbers) {
    const QDate may14(2019, 5, 14);
    struct Case {
        const char* name;
        QStringList existing; // "number@yyyy-MM-dd"
        int kind;
        QDate date;
        // UTF-8 text. An empty code yields the branch PST here, since the fixture has also blanked
        // Company.
        const char* branch;
        // Length of the counting period: hari, bulan or tahun. Another word, such as minggu, is
        // treated as tahun.
        const char* reset;
        const char* expected;
    } cases[] = {
        {"first of day", {}, 1, may14, "", "hari", "PST.JL201905140001"},
        {"first of month", {}, 1, may14, "", "bulan", "PST.JL201905000001"},
        {"first of year", {}, 1, may14, "", "tahun", "PST.JL201900000001"},
        {"unknown reset counts as year", {}, 1, may14, "", "minggu", "PST.JL201900000001"},
        {"branch code", {}, 1, may14, "CB2", "hari", "CB2.JL201905140001"},
        {"tenth of the day",
         {"PST.JL201905140008@2019-05-14", "PST.JL201905140009@2019-05-14", "PST.JL201905130031@2019-05-13"},
         1,
         may14,
         "",
         "hari",
         "PST.JL201905140010"},
        {"new month restarts",
         {"PST.JL201905000007@2019-05-31"},
         1,
         QDate(2019, 6, 1),
         "",
         "bulan",
         "PST.JL201906000001"},
        {"year goes on across a month",
         {"PST.JL201900000007@2019-05-31"},
         1,
         QDate(2019, 6, 1),
         "",
         "tahun",
         "PST.JL201900000008"},
        {"new year restarts",
         {"PST.JL201900000007@2019-12-31"},
         1,
         QDate(2020, 1, 1),
         "",
         "tahun",
         "PST.JL202000000001"},
        {"january of a new year",
         {"PST.JL202001000005@2020-01-20"},
         1,
         QDate(2021, 1, 3),
         "",
         "bulan",
         "PST.JL202101000001"},
        {"first invoice continues the cashier sequence",
         {"PST.JP201905140003@2019-05-14"},
         1,
         may14,
         "",
         "hari",
         "PST.JL201905140004"},
        {"then each prefix counts on its own",
         {"PST.JP201905140009@2019-05-14", "PST.JL201905140004@2019-05-14"},
         1,
         may14,
         "",
         "hari",
         "PST.JL201905140005"},
        {"other branch keeps its own",
         {"CB2.JL201905140006@2019-05-14", "PST.JL201905140002@2019-05-14"},
         1,
         may14,
         "",
         "hari",
         "PST.JL201905140003"},
        {"three-letter prefix",
         {"PST.PBB201905000004@2019-05-02"},
         12,
         may14,
         "",
         "bulan",
         "PST.PBB201905000005"},
        {"branch by characters",
         {"CABÉ.JL201905140003@2019-05-14"},
         1,
         may14,
         "CABÉ",
         "hari",
         "CABÉ.JL201905140004"},
        // LIKE characters in a branch code match themselves only.
        {"pattern characters",
         {"AX1.JL201905140005@2019-05-13"},
         1,
         may14,
         "A_1",
         "hari",
         "A_1.JL201905140001"},
        {"day wraps after 9999",
         {"PST.JL201905149999@2019-05-14"},
         1,
         may14,
         "",
         "hari",
         "PST.JL201905140000"},
    };
    // The table is emptied for each case, so the expected counter depends on that case's own
    // existing list and not on the order of the cases.
    for (const Case& c : cases) {
        conn->execute(QStringLiteral("delete from dokumen_uji"));
        for (const QString& e : c.existing) {
            // "PST.JL201905140008@2019-05-14" splits into the number and its ISO date; this works
            // because no number in the table contains an @.
            const QStringList parts = e.split(QLatin1Char('@'));
            addDoc(*conn, parts[0], QDate::fromString(parts[1], Qt::ISODate));
        }
        // The branch must be read as UTF-8: CABÉ is four characters but five bytes, and a counter
        // cut out by byte position would start one place off.
        EXPECT_EQ(next(*conn, c.kind, c.date, QString::fromUtf8(c.branch), QString::fromLatin1(c.reset)),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

// Leaves out the last two arguments, so the branch comes from Company and the period from
// Pengaturan. With TK1 and bulan, 29 February 2024 gives 202402 followed by the six-digit counter
// 000001. Both are process-wide values, which TearDown blanks again for the next test.
TEST_F(TypeUnitNumbering, SharedSettingsGiveBranchAndPeriod) {
    Company[cpKodeCabang] = QStringLiteral("TK1");
    Pengaturan[pgResetNomor] = QStringLiteral("bulan");
    db::Transaction t(*conn);
    EXPECT_EQ(GetNomorOtomatis(*conn, 3, Table, NumberField, DateField, QDate(2024, 2, 29)),
              QStringLiteral("TK1.ST202402000001"));
}

TEST_F(TypeUnitNumbering, NoNumberForADateOutsideTheYearsDocumentsCarry) {
    const QStringList awal = tempnomorRows(*conn);
    // 1899-12-31 and 2100-01-01 lie one day outside the accepted range, whose first and last days,
    // 1900-01-01 and 2099-12-31, are numbered further down.
    for (const QDate& d : {QDate(999, 12, 31), QDate(1899, 12, 31), QDate(2100, 1, 1), QDate(9999, 12, 31)}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        try {
            next(*conn, 1, d, QString(), QStringLiteral("hari"));
            // ADD_FAILURE records the failure and lets the loop go on to the remaining dates,
            // where FAIL would leave the test at the first one.
            ADD_FAILURE() << "numbered";
        } catch (const EKsRefusal& e) {
            EXPECT_EQ(e.message(), "Tanggal tidak valid");
        }
    }
    EXPECT_EQ(tempnomorRows(*conn), awal);
    EXPECT_EQ(next(*conn, 1, QDate(1900, 1, 1), QString(), QStringLiteral("hari")),
              QStringLiteral("PST.JL190001010001"));
    EXPECT_EQ(next(*conn, 1, QDate(2099, 12, 31), QString(), QStringLiteral("hari")),
              QStringLiteral("PST.JL209912310001"));
}

// The lock on the kind's row is what keeps two stations apart, and it lasts only as
// long as the transaction: without one the call fails before reading anything.
TEST_F(TypeUnitNumbering, RefusedOutsideATransaction) {
    // An empty list at the end proves that the call failed before any SQL was sent, not that the
    // server turned it down.
    QStringList sent;
    db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
    try {
        GetNomorOtomatis(*conn, 1, Table, NumberField, DateField, QDate(2019, 5, 14), QString(),
                         QStringLiteral("hari"));
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("GetNomorOtomatis"))) << e.message().toStdString();
    }
    // The observer refers to the local list sent, so it has to be removed before that list goes
    // out of scope. TearDown removes it as well, but runs after the test body has ended.
    db::Connection::setStatementObserver({});
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TypeUnitNumbering, UsesAPrefixConditionOnTheNumberIndex) {
    // Stores PST.JL201900000001 to PST.JL201900000300, all dated 1 March. A yearly number asked
    // for in May must therefore be 301.
    for (int i = 1; i <= 300; ++i)
        addDoc(*conn, QStringLiteral("PST.JL2019%1").arg(i, 8, 10, QLatin1Char('0')), QDate(2019, 3, 1));
    // Refreshes the table statistics, on which the server bases the plan checked below.
    conn->execute(QStringLiteral("analyze table dokumen_uji"));
    QStringList sent;
    db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
    EXPECT_EQ(next(*conn, 1, QDate(2019, 5, 14), QString(), QStringLiteral("tahun")),
              QStringLiteral("PST.JL201900000301"));
    db::Connection::setStatementObserver({});
    QString numberQuery;
    // Picks the statement that looks up the last number by its LIKE condition; if several match,
    // the last one is kept.
    for (const QString& s : sent)
        if (s.contains(QLatin1String(" like "), Qt::CaseInsensitive))
            numberQuery = s;
    ASSERT_FALSE(numberQuery.isEmpty());
    // A function around the column, such as left(nomor, 10), would keep the server from narrowing
    // the search through the index.
    EXPECT_FALSE(numberQuery.contains(QLatin1String("left("), Qt::CaseInsensitive));
    db::Query plan(conn.get(), true);
    // Explains the very text that was sent, so the plan belongs to the real query and not to a
    // copy that could drift away from it.
    plan.setSql(QStringLiteral("explain ") + numberQuery);
    plan.open();
    EXPECT_EQ(plan.asString(QStringLiteral("key")), QStringLiteral("PRIMARY"));
    // A range on PRIMARY means the server reads just the stretch of the index that starts with the
    // prefix. A plan of type index or ALL would read all the numbers, and get slower as documents
    // pile up.
    EXPECT_EQ(plan.asString(QStringLiteral("type")), QStringLiteral("range"));
    // The kind's row is locked for the rest of the transaction.
    bool locked = false;
    // Both words have to be in the same statement; a lock on another table would not keep two
    // stations apart.
    for (const QString& s : sent)
        locked =
            locked || (s.contains(QLatin1String("tempnomor")) && s.contains(QLatin1String("for update")));
    EXPECT_TRUE(locked);
}

// Kind 19 has no tempnomor row in the fixture tables, and kind 2 is given a row without a prefix.
// Both must throw, since a number built without its prefix would be stored as if it were valid.
TEST_F(TypeUnitNumbering, KindWithoutARowFailsInsteadOfGivingAnEmptyNumber) {
    try {
        next(*conn, 19, QDate(2019, 5, 14), QString(), QStringLiteral("hari"));
        FAIL() << "no error";
    } catch (const EKsError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("tempnomor"))) << e.message().toStdString();
    }
    conn->execute(QStringLiteral("update tempnomor set prefix = null where idnomor = 2"));
    EXPECT_THROW(next(*conn, 2, QDate(2019, 5, 14), QString(), QStringLiteral("hari")), EKsError);
    // Names are code constants; anything else is refused before reaching the server.
    db::Transaction t(*conn);
    // Called directly because next fixes the table name. The open transaction rules out the
    // missing-transaction error, so what throws is the check of the name.
    EXPECT_THROW(GetNomorOtomatis(*conn, 1, QStringLiteral("dokumen_uji; drop table x"), NumberField,
                                  DateField, QDate(2019, 5, 14), QString(), QStringLiteral("hari")),
                 EKsError);
}

TEST_F(TypeUnitNumbering, EnsureNumberingAddsMissingKindsOnlyAndReportsTakenPrefixes) {
    // Row 30 takes the prefix RW before EnsureNumbering runs. That is the one conflict it must
    // report, naming both the prefix and the row that holds it, and kind 18 gets no row meanwhile.
    conn->execute(QStringLiteral("insert into tempnomor values (30, 'Khusus', 5, 'RW')"));
    // A counter that differs from the starting value 0 shows whether an existing row is left alone
    // or written anew.
    conn->execute(QStringLiteral("update tempnomor set noakhir = 12 where idnomor = 11"));
    const QStringList before = tempnomorRows(*conn);

    const QStringList problems = EnsureNumbering(*conn);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QLatin1String("RW")));
    EXPECT_TRUE(problems[0].contains(QLatin1String("Khusus")));

    const QStringList after = tempnomorRows(*conn);
    for (const QString& row : before)
        EXPECT_TRUE(after.contains(row)) << row.toStdString(); // nothing stored was changed
    EXPECT_TRUE(after.contains(QStringLiteral("12|TukarPelanggan|0|PBB")));
    EXPECT_TRUE(after.contains(QStringLiteral("19|Arus Kas|0|KAS")));
    EXPECT_TRUE(after.contains(QStringLiteral("21|Order Supplier|0|POs")));
    EXPECT_TRUE(after.contains(QStringLiteral("22|Order Pelanggan|0|POp")));
    EXPECT_FALSE(after.join(QLatin1Char(',')).contains(QLatin1String("18|")));
    // The three new rows are kinds 19, 21 and 22. Kind 12 is in the fixture tables already, and
    // the three-letter prefix case above relies on it.
    EXPECT_EQ(after.size(), before.size() + 3);

    // A second run changes nothing.
    EXPECT_EQ(EnsureNumbering(*conn).size(), 1);
    EXPECT_EQ(tempnomorRows(*conn), after);

    // On an empty table every kind with a prefix gets its row.
    conn->execute(QStringLiteral("delete from tempnomor"));
    // Row 30 went with the others, so RW is free again and no problem is left to report.
    EXPECT_TRUE(EnsureNumbering(*conn).isEmpty());
    EXPECT_EQ(tempnomorRows(*conn).size(), 17);
    // The same kind threw for want of a row in the test above; the row added here is enough to
    // number it.
    EXPECT_EQ(next(*conn, 19, QDate(2019, 5, 14), QString(), QStringLiteral("hari")),
              QStringLiteral("PST.KAS201905140001"));
}

// Eight stations save documents of one kind at once for a few seconds: every save
// gets a number of its own and none fails.
TEST_F(TypeUnitNumbering, ConcurrentSavesNeverShareANumber) {
    // Each station is a thread with its own connection, because the lock works between
    // transactions of different connections.
    constexpr int Stations = 8;
    std::atomic<int> saved{0};
    std::atomic<int> failed{0};
    // Sized before the threads start. Each thread writes to its own element and the vector does
    // not grow, so no mutex is needed.
    std::vector<std::string> errors(Stations);
    std::vector<std::thread> threads;
    const QDate day(2024, 7, 1);
    for (int s = 0; s < Stations; ++s) {
        threads.emplace_back([&, s] {
            try {
                auto c = testsupport::connectTestDb();
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < 3000) {
                    try {
                        // Opened before next, so the lock on the kind's row is held until the
                        // insert is committed. If it were released between the two, another
                        // station could read the same last number.
                        db::Transaction tr(*c);
                        const QString nomor = next(*c, 7, day, QString(), QStringLiteral("tahun"));
                        c->execute(QStringLiteral("insert into dokumen_uji (nomor, tanggal) values (:n, :t)"),
                                   {{QStringLiteral("n"), nomor},
                                    {QStringLiteral("t"), QDateTime(day, QTime(9, 0))}});
                        tr.commit();
                        ++saved;
                    } catch (const std::exception& e) {
                        // Counts the failure and goes on saving; the slot keeps the text of the
                        // station's latest error.
                        ++failed;
                        errors[size_t(s)] = ErrorText(e).toStdString();
                    }
                }
            } catch (const std::exception& e) {
                // Reached when the connection cannot be opened. An exception that left the thread
                // function would end the whole test program.
                ++failed;
                errors[size_t(s)] = e.what();
            }
        });
    }
    // The threads use the locals above by reference, so all have to be finished before the results
    // are read and the test returns.
    for (auto& t : threads)
        t.join();
    for (const auto& e : errors)
        EXPECT_TRUE(e.empty()) << e;
    EXPECT_EQ(failed.load(), 0);
    EXPECT_GT(saved.load(), Stations);

    db::Query q(conn.get(), true);
    q.setSql(QStringLiteral("select count(*), count(distinct nomor), max(nomor) from dokumen_uji"));
    q.open();
    // Equal row and distinct counts rule out duplicates, and a highest counter equal to the number
    // of saves rules out gaps: 500 saves must end at PST.JP202400000500. max compares text, which
    // agrees with the numeric order because the counter is padded to eight digits.
    EXPECT_EQ(q.value(0, 0).toInt(), saved.load());
    EXPECT_EQ(q.value(0, 1).toInt(), saved.load());
    EXPECT_EQ(q.value(0, 2).toString(),
              QStringLiteral("PST.JP2024%1").arg(saved.load(), 8, 10, QLatin1Char('0')));
}

// A real document table of the store schema, whose date column is a DATE: the
// stock adjustments (kind 3) across a month and a year with a branch code.
TEST_F(TypeUnitNumbering, NumbersTheStockAdjustmentTableOfTheStoreSchema) {
    const QString create = storeSchemaTable(QStringLiteral("stoktaking"));
    // Stops here if the script has no such table, as there would be no statement to create it
    // with.
    ASSERT_FALSE(create.isEmpty());
    conn->execute(QStringLiteral("DROP TABLE IF EXISTS stoktaking"));
    conn->execute(create);
    // Takes the number, stores the document and commits in one transaction, so the next call
    // counts on from it.
    auto number = [&](const QDate& d, const QString& reset) {
        db::Transaction t(*conn);
        const QString n =
            GetNomorOtomatis(*conn, 3, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"),
                             QStringLiteral("tanggal"), d, QStringLiteral("TK1"), reset);
        conn->execute(QStringLiteral("insert into stoktaking (nostoktaking, tanggal) values (:n, :d)"),
                      {{QStringLiteral("n"), n}, {QStringLiteral("d"), d}});
        t.commit();
        return n;
    };
    EXPECT_EQ(number(QDate(2023, 12, 30), QStringLiteral("bulan")), QStringLiteral("TK1.ST202312000001"));
    EXPECT_EQ(number(QDate(2023, 12, 31), QStringLiteral("bulan")), QStringLiteral("TK1.ST202312000002"));
    // The counter restarts because the month has changed, even though the previous document is one
    // day older.
    EXPECT_EQ(number(QDate(2024, 1, 1), QStringLiteral("bulan")), QStringLiteral("TK1.ST202401000001"));
    // The March numbers use a daily period, so the January number 202401000001 does not match
    // their start 20240305 and counting begins at 0001.
    EXPECT_EQ(number(QDate(2024, 3, 5), QStringLiteral("hari")), QStringLiteral("TK1.ST202403050001"));
    EXPECT_EQ(number(QDate(2024, 3, 5), QStringLiteral("hari")), QStringLiteral("TK1.ST202403050002"));
    EXPECT_EQ(number(QDate(2025, 2, 1), QStringLiteral("tahun")), QStringLiteral("TK1.ST202500000001"));
    // With a yearly period the counter runs on from February to November: 00000001 is followed by
    // 00000002.
    EXPECT_EQ(number(QDate(2025, 11, 30), QStringLiteral("tahun")), QStringLiteral("TK1.ST202500000002"));
    conn->execute(QStringLiteral("DROP TABLE stoktaking"));
}
