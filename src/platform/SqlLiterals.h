#pragma once
// The one set of SQL literal functions: values pasted into statements that code
// builds, always through the server's literal rules (quotes and backslashes escaped,
// dates quoted, numbers with "." and exact decimals). They make TSqlLiteral, which
// the statement builder writes as it is, while it always quotes a user's text.
#include "platform/Decimal.h"
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

// SQL text written into the program itself, such as "now()": the constructor takes
// compile-time constants only, so nothing a user typed can become one.
struct TSqlCode {
    consteval TSqlCode(const char* sql) : text(sql) {}
    const char* text;
};

// SQL text that is already a literal. Only the literal functions below make one (and
// CodeSQL, from code constants), so the statement builder can tell a literal, which
// it pastes as it is, from a user's text, which it always quotes. It reads as its
// text wherever a QString is wanted, and goes into the builder's value lists as is.
class TSqlLiteral {
public:
    TSqlLiteral() = default; // null
    const QString& text() const { return m_text; }
    operator QString() const { return m_text; }
    operator QVariant() const;
    friend bool operator==(const TSqlLiteral& a, const TSqlLiteral& b) = default;
    friend bool operator==(const TSqlLiteral& a, const QString& text) { return a.m_text == text; }

private:
    friend class TSqlLiteralFactory; // the literal functions' one way in
    explicit TSqlLiteral(QString text) : m_text(std::move(text)) {}
    QString m_text = QStringLiteral("null");
};
Q_DECLARE_METATYPE(TSqlLiteral)
inline TSqlLiteral::operator QVariant() const {
    return QVariant::fromValue(*this);
}

// S enclosed in single quotes with every single quote and every backslash doubled
// (a NUL character written as \0, so the statement text carries none).
TSqlLiteral QuotedSQL(const QString& s);
// QuotedSQL of the date formatted with Format (callers pass "yyyy-mm-dd").
TSqlLiteral DateToSQL(const QString& format, const QDate& date);
TSqlLiteral DateToSQL(const QString& format, const QDateTime& date);
// QuotedSQL of the time stamp as "yyyy-mm-dd hh:nn:ss".
TSqlLiteral DateTimeToSQL(const QDateTime& dateTime);
// The shortest general form (up to 15 significant digits), "." as decimal point,
// no grouping, unquoted. Independent of the computer's locale.
TSqlLiteral FloatToSQL(double x);
// An exact amount with four places ("12.5000"), unquoted.
TSqlLiteral FloatToSQL(const Decimal& x);
TSqlLiteral QuotedFloatSQL(double x);
// A whole number, unquoted.
TSqlLiteral IntToSQL(qint64 x);
// SQL written into the program ("now()", "stok + 1").
TSqlLiteral CodeSQL(TSqlCode code);
// SQL written into the program with a literal in its %1 place, such as a subquery
// that finds a row by its key: "(SELECT idsatuan FROM barang WHERE kodebarang = %1)".
TSqlLiteral CodeSQL(TSqlCode code, const TSqlLiteral& arg);
// The same with literals in its %1 and %2 places ("%1 * %2").
TSqlLiteral CodeSQL(TSqlCode code, const TSqlLiteral& arg1, const TSqlLiteral& arg2);
// A number as the server wrote it in a result, every place kept (a cost a query
// computed to more places than an amount has); anything but a plain decimal number
// is refused with std::invalid_argument.
TSqlLiteral ServerNumberSQL(const QByteArray& number);
// A date as 'yyyy-mm-dd', NULL for no date. Written by hand: the stock engine writes
// one per slice and per layer it touches, and the pattern formatting costs more than
// the rest.
TSqlLiteral DateOrNull(const QDate& d);

namespace db::lit {

// A table or column name, quoted as the server quotes names.
QString Name(const QString& name);

// The texts as a comma-separated list of literals for IN (...); NULL when there are
// none, so that an empty list matches nothing.
QString List(const QStringList& texts);

// The LIKE pattern that finds Text anywhere, its own %, _ and \ taken as they are
// (bound as a value, never pasted).
inline QString LikeMemuat(QString Text) {
    Text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + Text + QLatin1Char('%');
}

} // namespace db::lit
