#include "finance/FinanceSql.h"
#include "platform/DbConnection.h"
#include <QFile>
#include <stdexcept>

static void initResources() {
    Q_INIT_RESOURCE(finance_sql);
}

QString SqlFinance(const QString& name, const QHash<QString, QString>& names) {
    static const bool once = (initResources(), true);
    (void)once;
    QFile f(QStringLiteral(":/finance/sql/%1.sql").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw std::logic_error("missing statement " + name.toStdString());
    QString sql = QString::fromUtf8(f.readAll());
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        sql.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return sql;
}

QString DaftarLiteral(const QStringList& values) {
    if (values.isEmpty())
        return QStringLiteral("NULL");
    QStringList out;
    out.reserve(values.size());
    for (const QString& v : values)
        out << db::Connection::literal(v);
    return out.join(QLatin1Char(','));
}

QStringList PisahSql(const QString& script) {
    QStringList out;
    for (const QString& part : script.split(QStringLiteral(";\n"))) {
        QString s;
        for (const QString& line : part.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QStringLiteral("--")))
                s += line + QLatin1Char('\n');
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    }
    return out;
}

std::unique_ptr<db::Query> Buka(db::Connection& conn, const QString& sql, const db::Params& p) {
    auto q = std::make_unique<db::Query>(&conn, true);
    q->setSql(sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    return q;
}

void BuatDatabaseAkuntansi(db::Connection& ak) {
    const QString script = SqlFinance(QStringLiteral("DatabaseAkuntansi"));
    for (const QString& part : script.split(QStringLiteral("$$\n"))) {
        QString s;
        for (const QString& line : part.split(QLatin1Char('\n')))
            if (!line.startsWith(QStringLiteral("--")))
                s += line + QLatin1Char('\n');
        s = s.trimmed();
        if (s.endsWith(QStringLiteral("$$")))
            s.chop(2);
        if (!s.isEmpty())
            ak.execute(s);
    }
}
