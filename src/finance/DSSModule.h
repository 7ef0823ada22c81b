#pragma once
// The sales forecast: a straight line fitted by least squares to monthly sales,
// continued a few months ahead. Everything runs on the connection it is given
// (the store connection): its table is a temporary table of that connection, so
// stations running the forecast at once each get their own result, and creating
// or dropping it commits nothing.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

// The forecast table of the report window.
inline const QString TabelForecast = QStringLiteral("tblhitungtemp");

// Rebuilds Table (a name of the code's own, never typed by a user) with the
// observed months from (StartMonth, StartYear) to (LastMonth, LastYear), the k-th
// taking Values[k-1] (0 past the end of Values), fits the line and appends the
// months after (LastMonth, LastYear) up to (EndMonth, EndYear) with the forecast
// brought to the nearest whole number, half away from zero, never below 0. The fit
// is exact: sums of exact values, one division last.
void HitungForecast(db::Connection& conn, const QString& Table, int StartMonth, int StartYear, int LastMonth,
                    int LastYear, int EndMonth, int EndYear, const std::vector<Decimal>& Values);

// The sales of each calendar month from dari's month to sampai's month: one value
// per month, 0 for a month without sales, counting the sales from dari up to and
// including the day sampai.
std::vector<Decimal> PenjualanBulanan(db::Connection& conn, const QDate& dari, const QDate& sampai);

// What the forecast report prepares on the connection: the window runs from the
// server's date 24 months back to serverTime, the forecast three months past it;
// the table is filled and @a holds its largest month number.
void SiapkanForecast(db::Connection& conn, const QDateTime& serverTime);

// The statement of one forecast dataset on the same connection: "LapForecast"
// shows the observed months' sales, "forecast" the forecast months' and
// "realdata" every month's.
QString SqlForecast(const QString& alias);
