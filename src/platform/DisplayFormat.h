#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

class Decimal;

// Display formats in the notation the windows and templates use, with Indonesian
// names and separators (thousands ".", decimal ","). SQL never goes through here.
namespace fmt {

// Date/time patterns: d dd ddd dddd m mm mmm mmmm (month; "m" after h/hh is minutes)
// yy yyyy h hh H HH n nn (minutes) s ss z zzz am/pm, M/MM/MMM/MMMM as month too,
// quoted literals '...' and "...". Examples: "dd mmmm yyyy", "dddd", "HH:nn",
// "dd MMM yyyy", "dd MMM yyyy HH:nn". Long names come from the name tables below.
QString formatDateTime(const QString& pattern, const QDateTime& value);
QString formatDate(const QString& pattern, const QDate& value);

// Number patterns: ",0" (grouped whole number), ",0." (grouped, decimals only as
// needed), ",0.00" (grouped, two places), "0.####" (up to four places, no groups),
// and the general forms built from 0, #, ",", "." and literal text, with up to three
// sections "positive;negative;zero". A point with no place after it shows the places
// the value needs, up to four. Rounding is half away from zero; a value that rounds
// to zero has no minus sign. An empty pattern gives the plain general form.
QString formatFloat(const QString& pattern, double value);
QString formatDecimal(const QString& pattern, const Decimal& value);

// A value of any kind by its type: a Decimal, an integer or a floating number by
// a number pattern, a date, date-time or time by a date pattern; anything else as
// its text. Null gives an empty text.
QString formatValue(const QString& pattern, const QVariant& value);

// The windows' notations, one per kind of value: an amount with two places
// ("152.000,00"), a quantity with the places it has ("1", "2,5", "1.250") and a
// date with the month's name ("17 Desember 2026"), the shop computers' long date,
// which the date pickers show too (the pattern reads the same to them).
extern const QString AmountFormat;   // ",0.00"
extern const QString QuantityFormat; // ",0."
extern const QString DateFormat;     // "dd MMMM yyyy"
QString amount(const Decimal& value);
QString quantity(const Decimal& value);
QString quantity(double value);
QString date(const QDate& value);
QString date(const QDateTime& value);

// Parses a number typed in the display notation ("1.234,5"), false when it is not one
// (a point stands only between groups of three digits: "1.5" is refused).
bool parseNumber(const QString& text, double* value);
// The same for an amount, exact to four places (more places are rounded half away
// from zero); false when it is not a number or does not fit DECIMAL(19,4).
bool parseDecimal(const QString& text, Decimal* value);

QChar thousandSeparator(); // '.'
QChar decimalSeparator();  // ','

// Day names from Sunday ("Minggu") and month names from January ("Januari"),
// long and short; SetIndonesianDateNames installs these.
const QStringList& longDayNames();
const QStringList& shortDayNames();
const QStringList& longMonthNames();
const QStringList& shortMonthNames();
void setLongDayNames(const QStringList& names);
void setLongMonthNames(const QStringList& names);

} // namespace fmt
