#include "masterdata/SqlNilai.h"

std::unique_ptr<db::Query> BukaBaca(db::Connection& conn, const QString& sql, const db::Params& params) {
    auto q = std::make_unique<db::Query>(&conn, true);
    q->setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    return q;
}

QString TupelSql(const QVariantList& nilai) {
    QStringList s;
    s.reserve(nilai.size());
    for (const QVariant& v : nilai)
        s << db::Connection::literal(v);
    return QLatin1Char('(') + s.join(QLatin1Char(',')) + QLatin1Char(')');
}

void SisipBanyak(db::Connection& conn, const QString& awal, const QStringList& baris) {
    if (!baris.isEmpty())
        conn.execute(awal + baris.join(QLatin1Char(',')));
}

QVariant IdAtauNull(int id) {
    return id ? QVariant(id) : QVariant();
}
