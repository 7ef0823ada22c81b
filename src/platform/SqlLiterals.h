#pragma once
// Values pasted into statements that code builds, always through the server's
// literal rules (quotes and backslashes escaped, dates quoted, exact decimals). The
// short name keeps long statements readable: bring it in with `using db::lit::L;`.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>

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

// The LIKE pattern that finds Text anywhere, its own %, _ and \ taken as they are
// (bound as a value, never pasted).
inline QString LikeMemuat(QString Text) {
    Text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + Text + QLatin1Char('%');
}

} // namespace db::lit
