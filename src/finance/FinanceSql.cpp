/*
 * Loads the finance SQL from the program's resources, fills in its placeholders, and splits, opens
 * or runs the resulting text.
 */
#include "finance/FinanceSql.h"
#include "platform/DbConnection.h"
#include "platform/SqlScript.h"
#include <stdexcept>

static void initResources() {
    Q_INIT_RESOURCE(finance_sql);
}

QString SqlFinance(const QString& name, const QHash<QString, QString>& names) {
    static const bool once = (initResources(), true);
    (void)once;
    QString sql = db::readSqlResource(QStringLiteral(":/finance/sql/%1.sql").arg(name));
    // Values go in as raw SQL, so the caller quotes names beforehand. QHash has no fixed order, so
    // no value may contain another placeholder.
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        sql.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    return sql;
}

QStringList PisahSql(const QString& script) {
    QStringList out;
    // Only a semicolon directly before a line break separates: "a;\nb;" gives "a" and "b;".
    // Comment lines are dropped after the split.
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
    // Parameters are bound before the query opens.
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    return q;
}

void BuatDatabaseAkuntansi(db::Connection& ak) {
    db::runSqlScript(ak, SqlFinance(QStringLiteral("DatabaseAkuntansi")), QStringLiteral("$$"));
}
