/*
 * Turns values into SQL text that can be pasted into a statement. Each function formats its value
 * first and then wraps the text as a TSqlLiteral through the factory, either directly for numbers
 * and code or by way of QuotedSQL for texts and time stamps. The functions keep no state between
 * calls.
 */
#include "platform/SqlLiterals.h"
#include "platform/DbConnection.h"
#include "platform/DisplayFormat.h"
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <stdexcept>

// The only friend of TSqlLiteral, whose text constructor is private; being defined in this source
// file, it keeps other code from wrapping arbitrary text by accident.
class TSqlLiteralFactory {
public:
    static TSqlLiteral make(QString text) { return TSqlLiteral(std::move(text)); }
};

TSqlLiteral QuotedSQL(const QString& s) {
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : s) {
        if (c.unicode() == 0) {
            out += QStringLiteral("\\0");
            continue;
        }
        // Writes the character an extra time before the normal append: it's becomes 'it''s'.
        if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            out += c;
        out += c;
    }
    out += QLatin1Char('\'');
    return TSqlLiteralFactory::make(out);
}

TSqlLiteral DateToSQL(const QString& format, const QDate& date) {
    return QuotedSQL(fmt::formatDate(format, date));
}

TSqlLiteral DateToSQL(const QString& format, const QDateTime& date) {
    return QuotedSQL(fmt::formatDate(format, date.date()));
}

TSqlLiteral DateTimeToSQL(const QDateTime& dateTime) {
    return QuotedSQL(fmt::formatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), dateTime));
}

TSqlLiteral FloatToSQL(double x) {
    // 'g' with 15 digits is the shortest general form a double carries reliably;
    // it never groups and always uses "." whatever the locale.
    if (x == 0)
        return TSqlLiteralFactory::make(QStringLiteral("0"));
    // Fifteen digits hide binary rounding: 0.1 + 0.2 gives "0.3". The zero test above also turns
    // negative zero into plain "0".
    QString s = QString::number(x, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // The server reads exponents too, but amounts read better in plain form.
        const QString plain = QString::number(x, 'f', 15);
        QString t = plain;
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        // 0.00001 arrives as "1e-05", is written with 15 places and trimmed to "0.00001". From
        // 1e15 upwards, and below 1e-15 where 15 places could leave no digits, the exponent form
        // stays.
        if (std::fabs(x) < 1e15 && std::fabs(x) >= 1e-15)
            s = t;
    }
    return TSqlLiteralFactory::make(s);
}

TSqlLiteral FloatToSQL(const Decimal& x) {
    return TSqlLiteralFactory::make(x.toSqlString());
}

TSqlLiteral QuotedFloatSQL(double x) {
    // The number literal converts to QString and is quoted as text, so 2.5 becomes '2.5'.
    return QuotedSQL(FloatToSQL(x));
}

TSqlLiteral IntToSQL(qint64 x) {
    return TSqlLiteralFactory::make(QString::number(x));
}

TSqlLiteral CodeSQL(TSqlCode code) {
    return TSqlLiteralFactory::make(QString::fromUtf8(code.text));
}

TSqlLiteral CodeSQL(TSqlCode code, const TSqlLiteral& arg) {
    return TSqlLiteralFactory::make(QString::fromUtf8(code.text).arg(arg.text()));
}

TSqlLiteral CodeSQL(TSqlCode code, const TSqlLiteral& arg1, const TSqlLiteral& arg2) {
    // The two-argument arg() fills both places in one pass. Chained calls would also replace a %2
    // that happens to stand inside the first literal.
    return TSqlLiteralFactory::make(QString::fromUtf8(code.text).arg(arg1.text(), arg2.text()));
}

TSqlLiteral ServerNumberSQL(const QByteArray& number) {
    // Needs digits on both sides of any point: "12.50" passes with its last zero kept, while
    // "1e5", "+1", ".5" and an empty text throw.
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString text = QString::fromLatin1(number);
    if (!plain.match(text).hasMatch())
        throw std::invalid_argument("not a plain decimal number: " + number.toStdString());
    return TSqlLiteralFactory::make(text);
}

TSqlLiteral DateOrNull(const QDate& d) {
    if (!d.isValid())
        return TSqlLiteralFactory::make(QStringLiteral("NULL"));
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    char buf[16];
    // A four-digit year needs 13 of the 16 bytes: ten characters, two quotes and the terminator.
    std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", y, m, day);
    return TSqlLiteralFactory::make(QString::fromLatin1(buf));
}

namespace db::lit {

QString Name(const QString& name) {
    return Connection::quoteName(name);
}

QString List(const QStringList& texts) {
    if (texts.isEmpty())
        return QStringLiteral("NULL");
    QStringList out;
    out.reserve(texts.size());
    // Each text is quoted on its own, so a comma inside one does not split it into two list items.
    for (const QString& t : texts)
        out << QuotedSQL(t);
    return out.join(QLatin1Char(','));
}

} // namespace db::lit
