// The sales forecast: the exact straight-line fit by hand, the window of 24
// months on the server's date, months without sales, and stations at once.
#include "FinanceFixture.h"
#include "finance/DSSModule.h"

using namespace fintest;

namespace {

class ForecastTest : public FinanceTest {
protected:
    void TearDown() override { conn().execute(QStringLiteral("SET TIMESTAMP = DEFAULT")); }
    // bulan/tahun|Xi|Yi|XiYi|Xi2 of the table, in month order.
    static QStringList Tabel(db::Connection& c) {
        return Rows(c,
                    QStringLiteral("SELECT CONCAT(bulan, '/', tahun), Xi, Yi, XiYi, Xi2 FROM tblhitungtemp "
                                   "ORDER BY Xi"));
    }
    static QStringList Forecast(db::Connection& c) {
        return Rows(c, QStringLiteral("SELECT Yi FROM tblhitungtemp WHERE XiYi IS NULL ORDER BY Xi"));
    }
    static std::vector<Decimal> Nilai(std::initializer_list<const char*> v) {
        std::vector<Decimal> out;
        for (const char* s : v)
            out.push_back(D(s));
        return out;
    }
    // A sale of the given amount on the day.
    static void Jual(db::Connection& c, const QString& no, const QDateTime& t, const char* jumlah) {
        c.execute(
            QStringLiteral("INSERT INTO jual (nonota, tanggal, subtotal, idtermin) VALUES (:n, :t, :s, 1)"),
            {{"n", no}, {"t", t}, {"s", QVariant::fromValue(D(jumlah))}});
    }
};

TEST_F(ForecastTest, TheLineByHand) {
    std::vector<Decimal> naik;
    for (int i = 1; i <= 25; ++i)
        naik.push_back(Decimal(10 * i));
    struct Case {
        const char* nama;
        std::vector<Decimal> nilai;
        QStringList forecast;
    } cases[] = {
        {"rising by ten", naik, {"260.0000", "270.0000", "280.0000"}},
        {"constant", std::vector<Decimal>(25, Decimal(100)), {"100.0000", "100.0000", "100.0000"}},
        {"falling below zero", Nilai({"300", "200", "100", "0"}), {"0.0000", "0.0000", "0.0000"}},
        {"a half rounds up", Nilai({"1", "1", "2", "2"}), {"3.0000", "3.0000", "3.0000"}},
        {"one month", Nilai({"7.5"}), {"8.0000", "8.0000", "8.0000"}},
        {"halves round up", Nilai({"0.5", "1.5"}), {"3.0000", "4.0000", "5.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nama);
        const int n = int(c.nilai.size());
        // From January 2024 over n months, three more forecast.
        const int lastM = (n - 1) % 12 + 1, lastY = 2024 + (n - 1) / 12;
        const int endM = (n + 2) % 12 + 1, endY = 2024 + (n + 2) / 12;
        HitungForecast(conn(), TabelForecast, 1, 2024, lastM, lastY, endM, endY, c.nilai);
        EXPECT_EQ(Forecast(conn()), c.forecast);
    }
    // Observed rows carry Xi x Yi and Xi x Xi; forecast rows have them NULL.
    HitungForecast(conn(), TabelForecast, 11, 2024, 12, 2024, 1, 2025, Nilai({"1.5", "2"}));
    EXPECT_EQ(Tabel(conn()), (QStringList{"11/2024|1|1.5000|1.5000|1.0000", "12/2024|2|2.0000|4.0000|4.0000",
                                          "1/2025|3|3.0000||"}));
    // An end before the last month forecasts nothing.
    HitungForecast(conn(), TabelForecast, 11, 2024, 12, 2024, 1, 2023, Nilai({"1.5", "2"}));
    EXPECT_EQ(Forecast(conn()), QStringList{});
}

TEST_F(ForecastTest, TwentyFourMonthsBackFromTheServersDate) {
    // Sales on the 15th of every month; month m of the window (November 2022 is 1)
    // has 1000 x m, the month before the window much more.
    for (QDate d(2022, 10, 15); d <= QDate(2024, 11, 15); d = d.addMonths(1)) {
        const int m = (d.year() - 2022) * 12 + d.month() - 10;
        Jual(conn(), QStringLiteral("F%1").arg(d.toString("yyMM")), QDateTime(d, QTime(9, 0)),
             QByteArray::number(m < 1     ? 99999
                                : m == 25 ? 24000
                                          : 1000 * m)
                 .constData());
    }
    // The first month counts from the same day two years back; today counts to its end.
    Jual(conn(), QStringLiteral("G1"), QDateTime(QDate(2022, 11, 14), QTime(23, 0)), "5000");
    Jual(conn(), QStringLiteral("G2"), QDateTime(QDate(2024, 11, 15), QTime(23, 59)), "1000");
    Jual(conn(), QStringLiteral("G3"), QDateTime(QDate(2024, 11, 16), QTime(9, 0)), "5000");

    const QDateTime server(QDate(2024, 11, 15), QTime(10, 0));
    conn().execute(QStringLiteral("SET TIMESTAMP = UNIX_TIMESTAMP('2024-11-15 10:00:00')"));
    SiapkanForecast(conn(), server);
    const QStringList t = Tabel(conn());
    ASSERT_EQ(t.size(), 28);
    EXPECT_TRUE(t[0].startsWith("11/2022|1|1000.0000|")) << t[0].toStdString();
    EXPECT_TRUE(t[24].startsWith("11/2024|25|25000.0000|")) << t[24].toStdString();
    EXPECT_EQ(Forecast(conn()), (QStringList{"26000.0000", "27000.0000", "28000.0000"}));

    // The report's three datasets on the same connection: Xi 17 to 28.
    const QStringList utama = Rows(conn(), SqlForecast("LapForecast"));
    const QStringList forecast = Rows(conn(), SqlForecast("forecast"));
    const QStringList real = Rows(conn(), SqlForecast("realdata"));
    ASSERT_EQ(utama.size(), 12);
    EXPECT_EQ(utama.first(), "3|2024|17|17000.0000|289000.0000|289.0000|Mar 2024");
    EXPECT_EQ(utama.last(), "2|2025|28||||Feb 2025");
    EXPECT_EQ(forecast[8], "11|2024|25||625000.0000|625.0000|Nop 2024");
    EXPECT_EQ(forecast[9], "12|2024|26|26000.0000|||Des 2024");
    EXPECT_EQ(real[8].section('|', 3, 3), "25000.0000");
    EXPECT_EQ(real[11].section('|', 3, 3), "28000.0000");
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(real[i].section('|', 6), utama[i].section('|', 6)) << i;
}

TEST_F(ForecastTest, DecemberAMonthWithoutSalesAndTwoStations) {
    auto other = Store();
    // December 2024: every month has 100 but April 2024, which has none.
    for (QDate d(2022, 12, 28); d <= QDate(2024, 12, 28); d = d.addMonths(1))
        if (d != QDate(2024, 4, 28))
            Jual(conn(), QStringLiteral("F%1").arg(d.toString("yyMM")), QDateTime(d, QTime(9, 0)), "100");
    conn().execute(QStringLiteral("SET TIMESTAMP = UNIX_TIMESTAMP('2024-12-28 08:00:00')"));
    SiapkanForecast(conn(), QDateTime(QDate(2024, 12, 28), QTime(8, 0)));
    const QStringList t = Tabel(conn());
    ASSERT_EQ(t.size(), 28);
    EXPECT_TRUE(t[16].startsWith("4/2024|17|0.0000|")) << t[16].toStdString();
    EXPECT_TRUE(t[17].startsWith("5/2024|18|100.0000|")) << t[17].toStdString();
    EXPECT_TRUE(t[24].startsWith("12/2024|25|100.0000|")) << t[24].toStdString();
    EXPECT_EQ(
        Rows(conn(), "SELECT CONCAT(bulan, '/', tahun) FROM tblhitungtemp WHERE XiYi IS NULL ORDER BY Xi"),
        (QStringList{"1/2025", "2/2025", "3/2025"}));

    // Another station in another month, inside an open transaction: its table is
    // its own, and building it commits nothing.
    other->execute(QStringLiteral("SET TIMESTAMP = UNIX_TIMESTAMP('2024-06-10 08:00:00')"));
    other->execute(QStringLiteral("START TRANSACTION"));
    Jual(*other, QStringLiteral("TX"), QDateTime(QDate(2024, 6, 1), QTime(8, 0)), "1");
    SiapkanForecast(*other, QDateTime(QDate(2024, 6, 10), QTime(8, 0)));
    EXPECT_EQ(
        Rows(*other, "SELECT CONCAT(bulan, '/', tahun) FROM tblhitungtemp WHERE XiYi IS NULL ORDER BY Xi"),
        (QStringList{"7/2024", "8/2024", "9/2024"}));
    other->execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM jual WHERE nonota = 'TX'").toInt(), 0);
    EXPECT_EQ(Tabel(conn()), t);
}

} // namespace
