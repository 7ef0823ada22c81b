#pragma once
// A statement's rows as text, "col1|col2|..." per row and rows joined by line
// breaks, each value exactly as the server sends it (NULL for a null), so that a
// test compares stored rows, decimals and dates included, in one line.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include <QStringList>

namespace testsupport {

inline QString RowsText(const db::Query& q) {
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList k;
        for (int i = 0; i < q.fieldCount(); ++i)
            k << (q.value(r, i).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(q.rawValue(r, i)));
        out << k.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

inline QString RowsText(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    return RowsText(q);
}

// Every field's description, one line each. Whether a column is described with its
// key flag and an expression with its own name depends on the server's plan (a
// sort through a temporary table drops both), not on the statement: left out.
inline QString FieldsText(const db::Query& q) {
    QStringList out;
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::FieldDef& f = q.fieldDef(i);
        out << QStringLiteral("%1 %2 %3 ai%4 nn%5 %6/%7/%8")
                   .arg(f.name)
                   .arg(int(f.type))
                   .arg(f.table)
                   .arg(f.autoIncrement)
                   .arg(f.notNull)
                   .arg(f.length)
                   .arg(f.charLength)
                   .arg(f.decimals);
    }
    return out.join(QLatin1Char('\n'));
}

// Typed values, as a report reads them.
inline QString ValuesText(const db::Query& q) {
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r)
        for (int c = 0; c < q.fieldCount(); ++c) {
            const QVariant v = q.value(r, c);
            out << QStringLiteral("%1:%2").arg(v.typeName() ? v.typeName() : "null", v.toString());
        }
    return out.join(QLatin1Char('|'));
}

// The named columns of a query's rows, "col1|col2|..." per row in the query's
// order: numbers as plain numbers (5 for 5.0000), "-" for a null, other values as
// text. Nothing for no query.
inline QStringList ColumnsText(const db::Query* q, const QStringList& columns) {
    QStringList out;
    if (!q)
        return out;
    for (int r = 0; r < q->rowCount(); ++r) {
        QStringList x;
        for (const QString& k : columns) {
            const QVariant v = q->value(r, q->fieldIndex(k));
            bool ok = false;
            const double d = v.toDouble(&ok);
            x << (v.isNull() ? QStringLiteral("-") : ok ? QString::number(d) : v.toString());
        }
        out << x.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace testsupport
