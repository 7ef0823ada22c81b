#pragma once
// A statement's rows as text, "col1|col2|..." per row and rows joined by line
// breaks, each value exactly as the server sends it (NULL for a null), so that a
// test compares stored rows, decimals and dates included, in one line.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include <QStringList>

namespace testsupport {

inline QString RowsText(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList k;
        for (int i = 0; i < q.fieldCount(); ++i)
            k << (q.value(r, i).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(q.rawValue(r, i)));
        out << k.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace testsupport
