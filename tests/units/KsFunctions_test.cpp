/*
 * Runs the helper functions against fixed expected values and, for literals and digests, against a
 * live database server, so that local code and server must agree. The tests share no fixture and
 * none needs another to run first. What they share is process-wide state: the default locale and
 * the TEMP variable are saved, changed and put back within the test that touches them. The tests
 * that start programs or show a window rely on the Qt event loop turning inside the call under
 * test.
 */
#include "platform/DbQuery.h"
#include "support/TestDatabase.h"
#include "units/KsFunctionsForms.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The server reads back exactly the text the literal was made of.
TEST(KsFunctions, QuotedSQLRoundTripsThroughTheServer) {
    auto c = testsupport::connectTestDb();
    // The texts aim at the ways a literal can break: a quote inside it, a trailing backslash that
    // would swallow the closing quote, and both together.
    const QStringList texts{
        QStringLiteral("O'Brien"), QStringLiteral("C:\\data\\"), QStringLiteral("\\'; DROP TABLE x; -- "),
        QStringLiteral("null"),    QStringLiteral(""),           QStringLiteral("Rp 1.000 — ü \"kutip\"")};
    for (const QString& t : texts) {
        db::Query q(c.get(), true);
        // The literal is pasted into the statement instead of being bound as a parameter, so the
        // server's own parser has to undo the escaping.
        q.setSql(QStringLiteral("SELECT ") + QuotedSQL(t) + QStringLiteral(" AS v"));
        q.open();
        EXPECT_EQ(q.asString("v"), t) << t.toStdString();
        // The word null and the empty text must arrive as strings, not as SQL NULL.
        EXPECT_FALSE(q.isNull("v"));
    }
    EXPECT_EQ(QuotedSQL("O'Brien"), QStringLiteral("'O''Brien'"));
    // The input is a and one backslash; the literal holds two, so the closing quote still ends it.
    EXPECT_EQ(QuotedSQL("a\\"), QStringLiteral("'a\\\\'"));
}

TEST(KsFunctions, FloatToSQLIgnoresTheLocale) {
    // A default-constructed QLocale copies the current default, which applies to the whole process
    // and is put back after the loop.
    const QLocale saved;
    // Both languages write a decimal comma and group with dots, so a locale-aware conversion would
    // give 1.234.567,25 for the second number.
    for (QLocale::Language lang : {QLocale::German, QLocale::Indonesian}) {
        QLocale::setDefault(QLocale(lang));
        EXPECT_EQ(FloatToSQL(1.5), QStringLiteral("1.5"));
        EXPECT_EQ(FloatToSQL(1234567.25), QStringLiteral("1234567.25"));
        EXPECT_EQ(QuotedFloatSQL(-0.1), QStringLiteral("'-0.1'"));
        EXPECT_EQ(FloatToSettingText(2.5), QStringLiteral("2.5"));
    }
    QLocale::setDefault(saved);
    // The sum is stored as 0.30000000000000004; the digits beyond double's reliable precision must
    // not reach the SQL text. The next two lines likewise rule out a signed zero and an exponent.
    EXPECT_EQ(FloatToSQL(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(FloatToSQL(-0.0), QStringLiteral("0"));
    EXPECT_EQ(FloatToSQL(1e-7), QStringLiteral("0.0000001"));
    // 15000 units make 1.5000, so a unit is a ten-thousandth. Unlike the double overload, which
    // wrote 1.5 above, this one keeps all four places.
    EXPECT_EQ(FloatToSQL(Decimal::fromUnits(15000)), QStringLiteral("1.5000"));

    bool ok = false;
    // A decimal comma is accepted on reading although it is not written. The flag starts false, so
    // the call itself must set it.
    EXPECT_DOUBLE_EQ(SettingTextToFloat("2,5", &ok), 2.5);
    EXPECT_TRUE(ok);
    // Unreadable text yields 0.0, which only the flag tells apart from a real zero; the flag must
    // also be reset from the true left by the call before.
    EXPECT_DOUBLE_EQ(SettingTextToFloat("x", &ok), 0.0);
    EXPECT_FALSE(ok);
}

TEST(KsFunctions, DateLiterals) {
    const QDateTime t(QDate(2024, 2, 29), QTime(23, 5, 9));
    // In this format mm is the month. Under Qt's own rules it would mean minutes and give 05 here
    // instead of 02.
    EXPECT_EQ(DateToSQL("yyyy-mm-dd", t), QStringLiteral("'2024-02-29'"));
    EXPECT_EQ(DateToSQL("yyyy-mm-dd", QDate(2023, 1, 2)), QStringLiteral("'2023-01-02'"));
    EXPECT_EQ(DateTimeToSQL(t), QStringLiteral("'2024-02-29 23:05:09'"));
}

// The literal functions write what the connection's own literal writes for the same
// value, so statements moved from one to the other read the same; a NUL character
// is escaped and comes back from the server as it was.
TEST(KsFunctions, LiteralsEqualTheConnectionsLiterals) {
    for (const QString& t : {QStringLiteral("O'Brien"), QStringLiteral("C:\\data\\"), QStringLiteral(""),
                             QStringLiteral("a") + QChar(0) + QStringLiteral("b")})
        EXPECT_EQ(QuotedSQL(t), db::Connection::literal(t)) << t.toStdString();
    for (qint64 n : {qint64(0), qint64(-7), qint64(2147483647)})
        EXPECT_EQ(IntToSQL(n), db::Connection::literal(n));
    for (const char* d : {"0", "-1.5", "123456789.0001"})
        EXPECT_EQ(FloatToSQL(Decimal::fromString(QString::fromLatin1(d))),
                  db::Connection::literal(QVariant::fromValue(Decimal::fromString(QString::fromLatin1(d)))));
    // The invalid date separates the two functions: DateToSQL still follows the connection's
    // literal for it, while DateOrNull writes the bare word NULL.
    for (const QDate& d : {QDate(2024, 2, 29), QDate(1900, 1, 2), QDate()}) {
        EXPECT_EQ(DateToSQL("yyyy-mm-dd", d), db::Connection::literal(d)) << d.toString().toStdString();
        EXPECT_EQ(DateOrNull(d), d.isValid() ? db::Connection::literal(d) : QStringLiteral("NULL"));
    }

    auto c = testsupport::connectTestDb();
    // The quote right after the NUL shows that escaping goes on past it and does not stop as at
    // the end of a C string.
    const QString nul = QStringLiteral("a") + QChar(0) + QStringLiteral("'b");
    db::Query q(c.get(), true);
    q.setSql(QStringLiteral("SELECT ") + QuotedSQL(nul) + QStringLiteral(" AS v"));
    q.open();
    EXPECT_EQ(q.asString("v"), nul);
}

// Program SQL with two literals, and a number as the server wrote it: every place
// kept, and nothing but a plain decimal number taken.
TEST(KsFunctions, CodeWithTwoLiteralsAndServerNumbers) {
    // The server's nine decimal places pass through as text; the Decimal beside it is written with
    // four, so a detour through that type would shorten the number.
    EXPECT_EQ(CodeSQL("%1 / %2", ServerNumberSQL("1234.567890123"), FloatToSQL(Decimal(3))),
              QStringLiteral("1234.567890123 / 3.0000"));
    // The first value itself contains %2. Filling the places one after the other would put 5 into
    // it as well and give '5' * 5, so both must be replaced in one pass.
    EXPECT_EQ(CodeSQL("%1 * %2", QuotedSQL("%2"), IntToSQL(5)), QStringLiteral("'%2' * 5"));
    // Refused are empty text, an exponent, a point without digits on both sides, trailing SQL,
    // quotes, and a space after the sign.
    for (const char* bad : {"", "1e5", "1.", ".5", "1;DROP", "'1'", "- 1"})
        EXPECT_THROW(ServerNumberSQL(bad), std::invalid_argument) << bad;
    EXPECT_EQ(ServerNumberSQL("-0.50"), QStringLiteral("-0.50"));
}

TEST(KsFunctions, MonthEnds) {
    const QDateTime jan31(QDate(2024, 1, 31), QTime(14, 0));
    // Only the day changes; the time of 14:00 is carried over, and a date already on the month's
    // last day comes back as it is.
    EXPECT_EQ(FirstDayOfMonth(jan31), QDateTime(QDate(2024, 1, 1), QTime(14, 0)));
    EXPECT_EQ(LastDayOfMonth(jan31), jan31);
    struct Case {
        QDate in, first, last;
    };
    // The Februaries cover the whole leap year rule: 2024 has 29 days, 2023 has 28, 1900 has 28
    // because it divides by 100 but not by 400, and 2000 has 29 because it divides by 400.
    for (const Case& c : {Case{QDate(2024, 2, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)},
                          Case{QDate(2023, 2, 10), QDate(2023, 2, 1), QDate(2023, 2, 28)},
                          Case{QDate(1900, 2, 1), QDate(1900, 2, 1), QDate(1900, 2, 28)},
                          Case{QDate(2000, 2, 29), QDate(2000, 2, 1), QDate(2000, 2, 29)},
                          Case{QDate(2023, 12, 31), QDate(2023, 12, 1), QDate(2023, 12, 31)},
                          Case{QDate(2023, 4, 30), QDate(2023, 4, 1), QDate(2023, 4, 30)}}) {
        EXPECT_EQ(FirstDayOfMonth(c.in), c.first) << c.in.toString().toStdString();
        EXPECT_EQ(LastDayOfMonth(c.in), c.last) << c.in.toString().toStdString();
    }
}

TEST(KsFunctions, AddYearsKeepsLeapDayDocumentsSaveable) {
    struct Case {
        int years;
        QDate in, out;
    };
    // 29 February falls back to the 28th when the target year lacks it, in either direction, and
    // stays when the target is a leap year. Adding 80 years to 2020 lands on 2100, which is not
    // one.
    for (const Case& c :
         {Case{1, QDate(2020, 2, 29), QDate(2021, 2, 28)}, Case{4, QDate(2020, 2, 29), QDate(2024, 2, 29)},
          Case{-1, QDate(2024, 2, 29), QDate(2023, 2, 28)}, Case{80, QDate(2020, 2, 29), QDate(2100, 2, 28)},
          Case{1, QDate(2023, 12, 31), QDate(2024, 12, 31)}})
        EXPECT_EQ(AddYears(qint16(c.years), c.in), c.out) << c.in.toString().toStdString();
    // the time of day is dropped
    EXPECT_EQ(AddYears(1, QDateTime(QDate(2020, 2, 29), QTime(10, 30))),
              QDateTime(QDate(2021, 2, 28), QTime(0, 0)));
}

TEST(KsFunctions, AddSecondsAcrossMidnight) {
    const QDateTime t(QDate(2023, 12, 31), QTime(23, 59, 59));
    // One second carries through minute, hour, day, month and year; the negative count below is
    // exactly one day.
    EXPECT_EQ(AddSeconds(1, t), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    EXPECT_EQ(AddSeconds(-86400, t), QDateTime(QDate(2023, 12, 30), QTime(23, 59, 59)));
}

TEST(KsFunctions, IndonesianDateNames) {
    // The names must be set before formatting; Sunday then reads Ahad.
    SetIndonesianDateNames();
    const QDateTime sunday(QDate(2024, 8, 18), QTime(9, 7));
    EXPECT_EQ(FormatDateTimeText("dddd, dd mmmm yyyy HH:nn", sunday),
              QStringLiteral("Ahad, 18 Agustus 2024 09:07"));
    // The time fields are still written but as zero, so 09:07 becomes 00:00.
    EXPECT_EQ(FormatDateOnly("dd mmmm yyyy hh:nn", sunday), QStringLiteral("18 Agustus 2024 00:00"));
}

TEST(KsFunctions, ValueHelpers) {
    EXPECT_EQ(IfNull(QVariant(), 5).toInt(), 5);
    // Only a null variant is replaced. Zero and the empty text are values and stay, although
    // QString compares empty and null as equal.
    EXPECT_EQ(IfNull(0, 5).toInt(), 0);
    EXPECT_EQ(IfNull(QStringLiteral(""), QStringLiteral("x")).toString(), QString());
    EXPECT_EQ(BoolToInt(true), 1);
    EXPECT_EQ(BoolToInteger(false), 0);
}

TEST(KsFunctions, MD5HexEqualsTheServersDigest) {
    EXPECT_EQ(MD5Hex(""), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    auto c = testsupport::connectTestDb();
    // The non-ASCII text matches only if both sides hash the same bytes, so it also checks the
    // encoding used on each side.
    for (const QString& s : {QStringLiteral(""), QStringLiteral("admin"),
                             QStringLiteral("Kata sandi ü€ 日本"), QStringLiteral("O'Brien\\")}) {
        db::Query q(c.get(), true);
        q.setSql(QStringLiteral("SELECT md5(:s) AS d"));
        q.setParam("s", s);
        q.open();
        EXPECT_EQ(MD5Hex(s), q.asString("d")) << s.toStdString();
    }
    // Hex digits may differ in case, but the case of the hashed text still counts.
    EXPECT_TRUE(SameDigest(MD5Hex("admin"), MD5Hex("admin").toUpper()));
    EXPECT_FALSE(SameDigest(MD5Hex("admin"), MD5Hex("Admin")));
}

TEST(KsFunctions, ShellExecuteWaitReportsExitCodesAndMissingPrograms) {
    EXPECT_EQ(ShellExecuteWait("true", {}, true), 0);
    EXPECT_EQ(ShellExecuteWait("false", {}, true), 1);
    try {
        ShellExecuteWait("/no/such/program-xyz", {"a"}, true);
        FAIL() << "no error";
    } catch (const EKsError& e) {
        EXPECT_TRUE(e.message().startsWith("Program tidak dapat dijalankan: /no/such/program-xyz"))
            << e.message().toStdString();
    }
    // A program that cannot be started raises the error with false as the last argument too.
    EXPECT_THROW(ShellExecuteWait("/no/such/program-xyz", {}, false), EKsError);
}

TEST(KsFunctions, ShellExecuteWaitKeepsTimersRunning) {
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start();
    // an argument with a space and a quote reaches the program as one argument
    EXPECT_EQ(ShellExecuteWait("sleep", {"0.3"}, true), 0);
    // A 20 ms timer could fire about 15 times in 0.3 s; asking for 5 leaves room for a slow
    // machine, while a wait that blocks the event loop would give none.
    EXPECT_GE(ticks, 5);
    // The program test exits with 0 when its first and third arguments are equal. Splitting at the
    // space would hand it five arguments and a different exit code.
    EXPECT_EQ(ShellExecuteWait("test", {"a b'c", "=", "a b'c"}, true), 0);
}

// Keys and clicks made while a program runs are dropped, not replayed once it ends:
// a second click on "Backup" must not start a second backup afterwards.
TEST(KsFunctions, ShellExecuteWaitDropsUserInputMeanwhile) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* button = new QPushButton(QStringLiteral("Backup"), &window);
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(edit);
    layout->addWidget(button);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    bool typed = false;
    // The 50 ms shot falls inside the 300 ms the program runs, so the input is made while the call
    // is still waiting.
    QTimer::singleShot(50, [&] {
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::mouseClick(button, Qt::LeftButton);
        typed = true;
    });
    EXPECT_EQ(ShellExecuteWait("sleep", {"0.3"}, true), 0);
    // Input that was merely held back would be delivered here and show up in the checks below.
    QCoreApplication::processEvents();
    // Without this check an empty field and no clicks would also pass if the timer had never
    // fired.
    EXPECT_TRUE(typed);
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(clicks, 0);
    // afterwards the window takes input again
    QTest::keyClicks(edit, QStringLiteral("x"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    EXPECT_EQ(clicks, 1);
}

TEST(KsFunctions, EnvironmentFallbacks) {
    qputenv("TP_KSF_PROBE", "nilai");
    EXPECT_EQ(GetEnvVar("TP_KSF_PROBE"), QStringLiteral("nilai"));
    EXPECT_EQ(GetEnvVar("TP_KSF_MISSING"), QString());
    const QByteArray savedTemp = qgetenv("TEMP");
    qunsetenv("TEMP");
    EXPECT_EQ(GetEnvVar("TEMP"), QDir::tempPath());
    // A variable that was unset or empty is left unset.
    if (!savedTemp.isEmpty())
        qputenv("TEMP", savedTemp);
    // The host name is only the fallback, so it is compared only when the variable gives nothing.
    if (qEnvironmentVariableIsEmpty("COMPUTERNAME"))
        EXPECT_EQ(GetComputerNameEnv(), QSysInfo::machineHostName());
}

QByteArray jpegOf(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // EXPECT is used because an ASSERT returns without a value and cannot stand in a function that
    // returns one.
    EXPECT_TRUE(img.save(&buf, "JPG"));
    return bytes;
}

TEST(KsFunctions, ResizeJpegScalesTheLongerSide) {
    struct Case {
        int w, h, ew, eh;
    };
    // The longer side becomes 450 and the other follows: 900 x 300 is halved to 450 x 150, and 100
    // x 100 is enlarged. For 1001 x 3 the short side is 3 * 450 / 1001, about 1.35, and ends as 1.
    for (const Case& c : {Case{900, 300, 450, 150}, Case{200, 400, 225, 450}, Case{100, 100, 450, 450},
                          Case{1001, 3, 450, 1}}) {
        QByteArray pic = jpegOf(c.w, c.h);
        ResizeJpeg(pic, 450);
        QImage out;
        ASSERT_TRUE(out.loadFromData(pic, "JPG"));
        EXPECT_EQ(out.size(), QSize(c.ew, c.eh)) << c.w << "x" << c.h;
        EXPECT_TRUE(pic.startsWith("\xFF\xD8"));
    }
}

TEST(KsFunctions, ResizeJpegRefusesOtherPicturesAndKeepsThem) {
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // The last sample begins like a JPEG but holds no picture. Its length is given because the NUL
    // inside would otherwise end the text after three bytes.
    for (QByteArray bad :
         {png, QByteArray("not a picture"), QByteArray(), QByteArray("\xFF\xD8\xFF\x00garbage", 11)}) {
        const QByteArray before = bad;
        try {
            ResizeJpeg(bad, 450);
            // ADD_FAILURE does not leave the test, so the comparison with the copy and the
            // remaining samples still run.
            ADD_FAILURE() << "no error";
        } catch (const EKsError& e) {
            EXPECT_EQ(e.message(), SNotJpeg);
        }
        EXPECT_EQ(bad, before);
    }
}

// A damaged header may claim a picture far larger than the file: it is refused with
// its size named, before memory for it is taken, and the stored picture stays.
TEST(KsFunctions, ResizeJpegRefusesAPictureTooLargeToHold) {
    QByteArray pic = jpegOf(16, 8);
    // FF C0 marks the frame header of a baseline JPEG, where the picture's size is stored.
    const qsizetype sof = pic.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // after the marker: length (2), precision (1), height (2), width (2)
    for (int i : {5, 7}) {
        pic[sof + i] = char(0x4E); // 20000
        pic[sof + i + 1] = char(0x20);
    }
    const QByteArray before = pic;
    try {
        ResizeJpeg(pic, 450);
        ADD_FAILURE() << "no error";
    } catch (const EKsError& e) {
        EXPECT_EQ(e.message(), SJpegTooLarge.arg("20000 x 20000"));
    }
    EXPECT_EQ(pic, before);
}

} // namespace
