/*
 * Fits a straight line to monthly sales and leaves observed and forecast months in a temporary
 * table for the report. SiapkanForecast drives it: PenjualanBulanan supplies one total per month,
 * HitungForecast writes those rows and the extended line, and the statements from SqlForecast read
 * them back. The table and @a belong to the database session, so all of this must run on one
 * connection, in that order.
 */
#include "finance/DSSModule.h"
#include "finance/FinanceSql.h"
#include "platform/DbQuery.h"
#include "units/KsSQL.h"
#include <QStringList>
#include <stdexcept>

namespace {

using Int = __int128;

struct TBulan {
    int bulan, tahun;
    bool operator<=(const TBulan& o) const {
        return tahun < o.tahun || (tahun == o.tahun && bulan <= o.bulan);
    }
    TBulan berikut() const { return bulan == 12 ? TBulan{1, tahun + 1} : TBulan{bulan + 1, tahun}; }
};

// The forecast at month number x as an amount whose rounding to a whole number is
// that of the exact value: truncated toward zero to four places, it stays on the
// same side of every half; "0" below zero.
Decimal NilaiForecast(const std::vector<Decimal>& y, long long x) {
    // The sums are whole Decimal units, so nothing is lost before the one division. In plain
    // amounts, sales of 10 and 20 give N = 10 and D = 1; for month 3, p = 30 + 10 * (6 - 3) = 60
    // and q = 2, a forecast of 30.
    const Int n = Int(y.size());
    if (n == 0)
        return Decimal();
    Int sx = 0, sy = 0, sxy = 0, sx2 = 0;
    for (Int k = 1; k <= n; ++k) {
        const Int v = y[size_t(k - 1)].units();
        sx += k;
        sy += v;
        sxy += k * v;
        sx2 += k * k;
    }
    // v(x) = avg(Y) + b (x - avg(X)) with b = N / D, over the common denominator n D.
    const Int N = n * sxy - sx * sy, D = n * sx2 - sx * sx;
    Int p, q;
    if (D == 0) { // one month: a flat line
        p = sy;
        q = n;
    } else {
        p = sy * D + N * (n * Int(x) - sx);
        q = n * D;
    }
    if (q < 0) {
        p = -p;
        q = -q;
    }
    // A falling line stops at zero: sales of 20 and 10 would reach -20 in month 5.
    if (p <= 0)
        return Decimal();
    // The division must cut off, because ROUND follows in the insert: 24999.67 units become 2.4999
    // and round to 2, while rounding here first would give 2.5000 and then 3.
    const Int units = p / q;
    if (units > Int(std::numeric_limits<std::int64_t>::max()))
        throw std::overflow_error("Nilai forecast melebihi batas angka");
    return Decimal::fromUnits(std::int64_t(units));
}

} // namespace

void HitungForecast(db::Connection& conn, const QString& Table, int StartMonth, int StartYear, int LastMonth,
                    int LastYear, int EndMonth, int EndYear, const std::vector<Decimal>& Values) {
    const QString t = db::Connection::quoteName(Table);
    conn.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(t));
    conn.execute(
        QStringLiteral("CREATE TEMPORARY TABLE %1 (`bulan` INT(2) NOT NULL, `tahun` INT(4) NOT NULL, "
                       "`Xi` INT(11) NULL, `Yi` DECIMAL(19,4) NULL, `XiYi` DECIMAL(19,4) NULL, "
                       "`Xi2` DECIMAL(19,4) NULL, PRIMARY KEY (`bulan`, `tahun`)) "
                       "ENGINE=InnoDB DEFAULT CHARSET=utf8")
            .arg(t));

    std::vector<Decimal> y;
    TKsSQL sql;
    sql.TableName = t;
    const TBulan last{LastMonth, LastYear};
    for (TBulan m{StartMonth, StartYear}; m <= last; m = m.berikut()) {
        // Counted before the push, so numbering starts at 1 as in NilaiForecast. A month past the
        // end of Values enters the fit as a zero instead of being left out.
        const long long k = (long long)y.size() + 1;
        const Decimal v = size_t(k - 1) < Values.size() ? Values[size_t(k - 1)] : Decimal();
        y.push_back(v);
        sql.AddRow({{"`bulan`", m.bulan},
                    {"`tahun`", m.tahun},
                    {"`Xi`", k},
                    {"`Xi2`", k * k},
                    {"`Yi`", v},
                    {"`XiYi`", v * Decimal(k)}});
    }
    sql.ExecInsert(conn);

    // Nothing is forecast when the end lies before the last observed month.
    if (EndYear < LastYear)
        return;
    // A month forecast again keeps no product of the observed months.
    sql.Clear();
    sql.TableName = t;
    sql.InsertMode = 2;
    sql.SetNoUpdateFields({QStringLiteral("`bulan`"), QStringLiteral("`tahun`"), QStringLiteral("`Xi`")});
    long long x = (long long)y.size();
    const TBulan end{EndMonth, EndYear};
    for (TBulan m = last.berikut(); m <= end; m = m.berikut()) {
        ++x;
        // The NULL in XiYi is what marks a forecast month for SqlForecast; an observed month holds
        // a product even when its sales are 0.
        sql.AddRow({{"`bulan`", m.bulan},
                    {"`tahun`", m.tahun},
                    {"`Xi`", x},
                    {"`Yi`", CodeSQL("ROUND(%1)", FloatToSQL(NilaiForecast(y, x)))},
                    {"`XiYi`", QVariant()}});
    }
    sql.ExecInsert(conn);
}

std::vector<Decimal> PenjualanBulanan(db::Connection& conn, const QDate& dari, const QDate& sampai) {
    std::vector<Decimal> out;
    if (!dari.isValid() || !sampai.isValid() || sampai < dari)
        return out;
    // Months are numbered straight through the years, so subtraction gives an index: November 2023
    // is 24286 and February 2024 is 24289, which makes four elements.
    const int awal = dari.year() * 12 + dari.month() - 1;
    out.resize(size_t(sampai.year() * 12 + sampai.month() - 1 - awal + 1));
    auto q = Buka(conn, SqlFinance(QStringLiteral("ForecastBulanan")),
                  {{QStringLiteral("dari"), dari}, {QStringLiteral("sampai"), sampai.addDays(1)}});
    for (q->first(); !q->eof(); q->next()) {
        const int i =
            int(q->asInteger(QStringLiteral("tahun")) * 12 + q->asInteger(QStringLiteral("bulan")) - 1) -
            awal;
        if (i >= 0 && size_t(i) < out.size())
            out[size_t(i)] = q->asDecimal(QStringLiteral("jumlah"));
    }
    return out;
}

void SiapkanForecast(db::Connection& conn, const QDateTime& serverTime) {
    auto q = Buka(conn, QStringLiteral("SELECT DATE(DATE_SUB(NOW(), INTERVAL 24 MONTH))"));
    const QDate mulai = q->value(0).toDate();
    const QDate akhir = serverTime.date();
    const QDate akhirForecast = akhir.addMonths(3);
    // From 15 March 2022 to 15 March 2024 there are 25 observed months; the forecast months follow
    // as 26 to 28, and @a becomes 28.
    HitungForecast(conn, TabelForecast, mulai.month(), mulai.year(), akhir.month(), akhir.year(),
                   akhirForecast.month(), akhirForecast.year(), PenjualanBulanan(conn, mulai, akhir));
    conn.execute(
        QStringLiteral("SET @a := (SELECT MAX(`Xi`) FROM %1)").arg(db::Connection::quoteName(TabelForecast)));
}

QString SqlForecast(const QString& alias) {
    // A name other than the two tested gets the observed months. Months of the other kind yield
    // NULL, not 0, and the statement must call the table t.
    const QString yi = alias.compare(QLatin1String("forecast"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("IF(t.`XiYi` IS NULL, t.`Yi`, NULL)")
                       : alias.compare(QLatin1String("realdata"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("t.`Yi`")
                           : QStringLiteral("IF(t.`XiYi` IS NOT NULL, t.`Yi`, NULL)");
    return SqlFinance(
        QStringLiteral("Forecast"),
        {{QStringLiteral("Yi"), yi}, {QStringLiteral("Tabel"), db::Connection::quoteName(TabelForecast)}});
}
