#pragma once
// Values pasted into statements that code builds, always through the server's
// literal rules (quotes and backslashes escaped, dates quoted, exact decimals). The
// short name keeps long statements readable: bring it in with `using db::lit::L;`.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QStringList>
#include <cstdio>
#include <initializer_list>

namespace db::lit {

inline QString L(const QVariant& v) {
    return Connection::literal(v);
}
inline QString L(const QString& s) {
    return Connection::literal(QVariant(s));
}
inline QString L(const QDate& d) {
    return Connection::literal(QVariant(d));
}
inline QString L(Decimal d) {
    return d.toSqlString();
}
inline QString L(int i) {
    return QString::number(i);
}
// A date literal, NULL for no date. Written by hand: the stock engine writes one per
// slice and per layer it touches, and the locale-aware formatting costs more than
// the rest.
inline QString DateOrNull(const QDate& d) {
    if (!d.isValid())
        return QStringLiteral("NULL");
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d'", y, m, day);
    return QString::fromLatin1(buf);
}

// A table or column name, quoted as the server quotes names.
inline QString Name(const QString& name) {
    return Connection::quoteName(name);
}

// The texts as a comma-separated list of literals for IN (...); NULL when there are
// none, so that an empty list matches nothing.
inline QString List(const QStringList& texts) {
    if (texts.isEmpty())
        return QStringLiteral("NULL");
    QStringList out;
    out.reserve(texts.size());
    for (const QString& t : texts)
        out << L(t);
    return out.join(QLatin1Char(','));
}

// One row of a VALUES list from literals made above; built by joining, so that no
// value is read as a placeholder of another.
inline QString Row(std::initializer_list<QString> literals) {
    qsizetype n = 1 + qsizetype(literals.size());
    for (const QString& x : literals)
        n += x.size();
    QString out;
    out.reserve(n);
    out += QLatin1Char('(');
    bool first = true;
    for (const QString& x : literals) {
        if (!first)
            out += QLatin1Char(',');
        out += x;
        first = false;
    }
    out += QLatin1Char(')');
    return out;
}

// The LIKE pattern that finds Text anywhere, its own %, _ and \ taken as they are
// (bound as a value, never pasted).
inline QString LikeMemuat(QString Text) {
    Text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + Text + QLatin1Char('%');
}

} // namespace db::lit
