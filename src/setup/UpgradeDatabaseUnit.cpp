#include "setup/UpgradeDatabaseUnit.h"
#include "platform/DbQuery.h"
#include "platform/SqlScript.h"
#include "setup/BuatDatabaseUnit.h"
#include "units/KsSQL.h"
#include <QRegularExpression>
#include <stdexcept>

namespace {

const QString AppName = QStringLiteral("Tokoprimav2.6.0");
const QString AppVersion = QStringLiteral("3.0.0");
const QDate LevelAwal(2018, 1, 1);

// The DROP and CREATE statements of one procedure, as the procedure script holds them.
QStringList ProcedureStatements(const QString& name) {
    const QStringList all = db::splitSqlScript(SqlCreateProcedure(), QStringLiteral("$$"));
    const QString quoted = QLatin1Char('`') + name + QLatin1Char('`');
    QStringList out;
    for (const QString& s : all) {
        const QString head = s.left(s.indexOf(QLatin1Char('(')) < 0 ? s.size() : s.indexOf(QLatin1Char('(')));
        if ((head.startsWith(QStringLiteral("DROP PROCEDURE"), Qt::CaseInsensitive) ||
             head.startsWith(QStringLiteral("CREATE PROCEDURE"), Qt::CaseInsensitive)) &&
            head.trimmed().endsWith(quoted))
            out << s;
    }
    if (out.size() != 2)
        throw std::logic_error("procedure script lacks " + name.toStdString());
    return out;
}

QList<TUpgradeStep> ParseSteps() {
    static const QRegularExpression stepLine(QStringLiteral("^--\\s*@step\\s+(\\d{4}-\\d{2}-\\d{2})\\s*$"));
    static const QRegularExpression procLine(QStringLiteral("^--\\s*@procedure\\s+(\\w+)\\s*$"));
    QList<TUpgradeStep> steps;
    QString body;
    auto flush = [&] {
        if (!steps.isEmpty())
            steps.last().Statements << db::splitSqlScript(body, QStringLiteral("$$"));
        body.clear();
    };
    const QStringList lines = SqlUpgradeSteps().split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (auto m = stepLine.match(line); m.hasMatch()) {
            flush();
            steps.append({QDate::fromString(m.captured(1), Qt::ISODate), {}});
        } else if (auto p = procLine.match(line); p.hasMatch()) {
            flush();
            if (!steps.isEmpty())
                steps.last().Statements << ProcedureStatements(p.captured(1));
        } else {
            body += raw + QLatin1Char('\n');
        }
    }
    flush();
    return steps;
}

// The statement of the schema script that creates `applog`.
QString CreateApplogStatement() {
    for (const QString& s : db::splitSqlScript(SqlCreateDatabase()))
        if (s.startsWith(QStringLiteral("CREATE TABLE `applog`")))
            return s;
    throw std::logic_error("schema script lacks applog");
}

QString ApplogWrite(const QDate& level, bool replaceLevel) {
    // h: MD5 of name, version and the server's time of day in seconds, joined by
    // vertical bars; recomputed at every write from the row's own name and version.
    TKsSQL sql;
    sql.TableName = QStringLiteral("applog");
    sql.AddRow({{QStringLiteral("aid"), 1},
                {QStringLiteral("aname"), AppName},
                {QStringLiteral("aver"), AppVersion},
                {QStringLiteral("adate"), CodeSQL("NOW()")},
                {QStringLiteral("aupdate"), level},
                {QStringLiteral("h"), CodeSQL("MD5(CONCAT_WS('|', %1, %2, TIME_TO_SEC(CURTIME())))",
                                              QuotedSQL(AppName), QuotedSQL(AppVersion))}});
    if (replaceLevel)
        sql.SetOnDuplicate(
            "aupdate = VALUES(aupdate), h = MD5(CONCAT_WS('|', aname, aver, TIME_TO_SEC(CURTIME())))");
    else
        sql.InsertMode = 1;
    return sql.InsertSQL();
}

} // namespace

const QList<TUpgradeStep>& UpgradeSteps() {
    static const QList<TUpgradeStep> steps = ParseSteps();
    return steps;
}

QDate NewestUpgradeStep() {
    return UpgradeSteps().isEmpty() ? QDate() : UpgradeSteps().last().Tanggal;
}

bool IsAlreadyAppliedError(int code) {
    switch (code) {
    case 1022: // duplicate key on write (a constraint of that name exists)
    case 1050: // table exists
    case 1060: // duplicate column
    case 1061: // duplicate key name
    case 1068: // multiple primary key
    case 1091: // can't drop: column or key does not exist
    case 1304: // procedure exists
    case 1305: // procedure does not exist
    case 1826: // duplicate foreign key constraint name
        return true;
    default:
        return false;
    }
}

void TUpgradeDatabase::AddUpgradeStatement(const QString& Text) {
    m_queue << Text;
}

TUpgradeResult TUpgradeDatabase::Execute(const QDate& Until) {
    m_queue.clear();
    TUpgradeResult result;

    // The level recorded; an absent table or row counts as earlier than every step.
    QDateTime level;
    bool hasLevel = false;
    try {
        db::Query q(&m_conn, true);
        q.setSql(QStringLiteral("select aupdate from applog where aid=1"));
        q.open();
        if (!q.isEmpty() && !q.value(0).isNull()) {
            level = q.value(0).toDateTime();
            hasLevel = level.isValid();
        }
        if (!hasLevel)
            AddUpgradeStatement(ApplogWrite(LevelAwal, true));
    } catch (const db::DbError& e) {
        if (e.code() != 1146)
            throw; // an unknown state of applog runs no step
        AddUpgradeStatement(CreateApplogStatement());
    }

    QDate newest;
    for (const TUpgradeStep& step : UpgradeSteps()) {
        if (Until.isValid() && step.Tanggal > Until)
            break;
        newest = step.Tanggal;
        if (hasLevel && step.Tanggal.startOfDay() <= level)
            continue;
        for (const QString& s : step.Statements)
            AddUpgradeStatement(s);
    }

    for (const QString& s : std::as_const(m_queue)) {
        try {
            m_conn.execute(s);
        } catch (const db::DbError& e) {
            if (!IsAlreadyAppliedError(e.code()))
                throw;
            ++result.Skipped;
        }
    }
    result.Queued = int(m_queue.size());

    if (!m_queue.isEmpty()) {
        m_conn.execute(ApplogWrite(newest.isValid() ? newest : LevelAwal, true));
        result.Level = newest.isValid() ? newest : LevelAwal;
    } else {
        m_conn.execute(ApplogWrite(LevelAwal, false));
        result.Level = level.date();
    }
    return result;
}

TUpgradeResult UpgradeDatabase(db::Connection& conn) {
    return TUpgradeDatabase(conn).Execute();
}
