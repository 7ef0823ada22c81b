/*
 * Binds every value before opening the query, so callers own a running reader; id 0 becomes an
 * invalid QVariant.
 */
#include "masterdata/SqlNilai.h"

std::unique_ptr<db::Query> BukaBaca(db::Connection& conn, const QString& sql, const db::Params& params) {
    auto q = std::make_unique<db::Query>(&conn, true);
    q->setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    return q;
}

QVariant IdAtauNull(int id) {
    return id ? QVariant(id) : QVariant();
}
