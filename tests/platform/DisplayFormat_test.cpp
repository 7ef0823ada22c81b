/*
 * Checks how patterns turn dates and numbers into text, and how text in the same notation is read
 * back as a number. Two tables of pattern, value and expected text drive the parameterized tests,
 * and each number row goes through both the double and the Decimal formatter, which must agree.
 * The plain tests cover invalid dates, extreme amounts and refused input. The long day and month
 * names are shared by the whole process, so the test that replaces them has to put the old lists
 * back before it ends.
 */
#include "platform/Decimal.h"
#include "platform/DisplayFormat.h"
#include <gtest/gtest.h>

namespace {

struct DateCase {
    const char* pattern;
    QDateTime value;
    const char* expected;
};

class DisplayFormatDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(DisplayFormatDate, Formats) {
    const DateCase& c = GetParam();
    EXPECT_EQ(fmt::formatDateTime(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
        << c.pattern;
}

// Day, month, hour, minute and second are all below ten, so padding shows: "dd" gives 09 where "d"
// gives 9, and 45 milliseconds print as 045 under "zzz".
const QDateTime kMorning(QDate(2024, 2, 9), QTime(7, 5, 3, 45)); // a Friday
// Hour 19 separates the two clocks: "hh" gives 19, but "h" together with "am/pm" gives 7. Sunday
// and December are also the two ends of the name lists, which start at Sunday and January.
const QDateTime kEvening(QDate(2023, 12, 31), QTime(19, 41, 0)); // a Sunday

// Month letters work in either case, "MMM" and "mmm" both giving the short name. Text in single or
// double quotes is copied as it stands, so only the second dd of the last row becomes 09.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DisplayFormatDate,
    ::testing::Values(DateCase{"dd mmmm yyyy", kMorning, "09 Februari 2024"},
                      DateCase{"dddd", kMorning, "Jumat"}, DateCase{"dddd", kEvening, "Minggu"},
                      DateCase{"HH:nn", kMorning, "07:05"}, DateCase{"HH:nn", kEvening, "19:41"},
                      DateCase{"dd MMM yyyy", kEvening, "31 Des 2023"},
                      DateCase{"dd MMM yyyy HH:nn", kMorning, "09 Feb 2024 07:05"},
                      DateCase{"yyyy-mm-dd hh:nn:ss", kMorning, "2024-02-09 07:05:03"},
                      DateCase{"yyyy-mm-dd", kEvening, "2023-12-31"},
                      // "m" right after an hour is minutes, elsewhere the month
                      DateCase{"hh:mm", kEvening, "19:41"}, DateCase{"d/m/yy", kMorning, "9/2/24"},
                      DateCase{"h:nn am/pm", kEvening, "7:41 pm"},
                      DateCase{"ddd, d mmm", kMorning, "Jum, 9 Feb"},
                      DateCase{"'Jam' hh.nn.ss.zzz", kMorning, "Jam 07.05.03.045"},
                      DateCase{"\"dd\" dd", kMorning, "dd 09"}));

TEST(DisplayFormat, InvalidDateIsEmpty) {
    EXPECT_EQ(fmt::formatDateTime("dd mmmm yyyy", QDateTime()), QString());
    EXPECT_EQ(fmt::formatDate("dd mmmm yyyy", QDate()), QString());
    EXPECT_EQ(fmt::formatDate("dd mmmm yyyy", QDate(2020, 2, 29)), QStringLiteral("29 Februari 2020"));
}

TEST(DisplayFormat, InstalledLongNamesAreUsed) {
    // Saved before anything is replaced, since other tests expect "Minggu" and "Februari". The
    // checks below are EXPECT and not ASSERT: a failing one does not leave the test, so the lists
    // are still restored.
    const QStringList days = fmt::longDayNames();
    const QStringList months = fmt::longMonthNames();
    fmt::setLongDayNames({"Ahad", "Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu"});
    fmt::setLongMonthNames({"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"});
    EXPECT_EQ(fmt::formatDateTime("dddd, d mmmm", kEvening), QStringLiteral("Ahad, 31 XII"));
    // a list of the wrong length is refused
    fmt::setLongDayNames({"x"});
    EXPECT_EQ(fmt::longDayNames().size(), 7);
    fmt::setLongDayNames(days);
    fmt::setLongMonthNames(months);
    EXPECT_EQ(fmt::formatDateTime("dddd mmmm", kEvening), QStringLiteral("Minggu Desember"));
}

struct NumberCase {
    const char* pattern;
    double value;
    const char* expected;
};

class DisplayFormatNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DisplayFormatNumber, FormatsDoubleAndDecimalAlike) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(fmt::formatFloat(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
        << c.pattern << " " << c.value;
    // Decimal counts in units of 1/10000, so 2.675 becomes exactly 26750 units while the double
    // lies slightly off the decimal value. Both still have to print "2,68". 0.00005 is half a
    // unit, which llround takes up to 1, hence "0,0001".
    EXPECT_EQ(
        fmt::formatDecimal(QString::fromUtf8(c.pattern), Decimal::fromUnits(std::llround(c.value * 10000))),
        QString::fromUtf8(c.expected))
        << c.pattern << " " << c.value;
}

// Halves round away from zero: 999.5 gives 1.000 and -1234.5 gives -1.235. A value that rounds to
// zero loses its sign, as -0.4 does. Sections split by ";" serve positive, negative and zero
// values; the negative one supplies its own marks, so -1500 prints in parentheses without a minus.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DisplayFormatNumber,
    ::testing::Values(NumberCase{",0", 1234567, "1.234.567"}, NumberCase{",0", 999.5, "1.000"},
                      NumberCase{",0", -1234.5, "-1.235"}, NumberCase{",0", 0, "0"},
                      NumberCase{",0", -0.4, "0"}, NumberCase{",0", 12, "12"},
                      NumberCase{",0.", 1234.5, "1.234,5"}, NumberCase{",0.", 1234, "1.234"},
                      NumberCase{",0.", 0.1234, "0,1234"}, NumberCase{",0.00", 1234.5, "1.234,50"},
                      NumberCase{",0.00", 2.675, "2,68"}, NumberCase{",0.00", -0.005, "-0,01"},
                      NumberCase{",0.00", 0, "0,00"}, NumberCase{"0.####", 1234.5, "1234,5"},
                      NumberCase{"0.####", 0.00005, "0,0001"}, NumberCase{"0.####", 7, "7"},
                      NumberCase{"#,##0.00;(#,##0.00)", -1500, "(1.500,00)"},
                      NumberCase{"0;-0;'nol'", 0, "nol"}, NumberCase{"Rp ,0", 25000, "Rp 25.000"},
                      NumberCase{"0 'pcs'", 3, "3 pcs"}, NumberCase{"000", 7, "007"},
                      NumberCase{"", -2.5, "-2,5"}));

TEST(DisplayFormat, LargeAndExtremeValues) {
    EXPECT_EQ(fmt::formatFloat(",0", 123456789012345.0), QStringLiteral("123.456.789.012.345"));
    // The smallest 64-bit value has no positive counterpart in its type, so a formatter that
    // simply negated it would overflow. Its last four digits, 5808, are the decimals and round to
    // 58.
    EXPECT_EQ(fmt::formatDecimal(",0.00", Decimal::fromUnits(std::numeric_limits<std::int64_t>::min())),
              QStringLiteral("-922.337.203.685.477,58"));
    EXPECT_EQ(fmt::formatFloat(",0.00", 0.1 + 0.2), QStringLiteral("0,30"));
}

TEST(DisplayFormat, ParsesDisplayNotation) {
    double d = 0;
    EXPECT_TRUE(fmt::parseNumber("1.234,5", &d));
    EXPECT_DOUBLE_EQ(d, 1234.5);
    EXPECT_TRUE(fmt::parseNumber(" -12 ", &d));
    EXPECT_DOUBLE_EQ(d, -12);
    EXPECT_TRUE(fmt::parseNumber(",5", &d));
    EXPECT_DOUBLE_EQ(d, 0.5);
    EXPECT_TRUE(fmt::parseNumber("-1.234.567,25", &d));
    EXPECT_DOUBLE_EQ(d, -1234567.25);
    // a point is a thousands separator only between groups of three
    for (const char* bad : {"", "abc", "1,2,3", "-", "12a", "1e3", "٣", "1.5", "12.34", "1234.567", "1..234",
                            ".123", "1.234.56", "1.2345"})
        EXPECT_FALSE(fmt::parseNumber(QString::fromUtf8(bad), &d)) << bad;

    Decimal m;
    // Digits beyond the fourth decimal are rounded, halves away from zero: 12345678.5 units become
    // 12345679, and -0.5 below becomes -1.
    EXPECT_TRUE(fmt::parseDecimal("1.234,56785", &m));
    EXPECT_EQ(m.units(), 12345679);
    EXPECT_TRUE(fmt::parseDecimal("-0,00005", &m));
    EXPECT_EQ(m.units(), -1);
    // Seventeen digits times 10000 is about 1.2e20, above the 64-bit limit of about 9.2e18, so the
    // text is refused and not wrapped around.
    EXPECT_FALSE(fmt::parseDecimal("12345678901234567", &m));
    EXPECT_FALSE(fmt::parseDecimal("x", &m));
    EXPECT_FALSE(fmt::parseDecimal("1.5", &m));
}

} // namespace
