#pragma once
// A complete store database (schema, procedures, dated upgrade and seed rows) for
// the programs that print or save documents: made once per program, with KsDB's
// store connection on it, and dropped when the program ends. Tests seed their own
// document rows directly.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/KertasUji.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include <QProcess>
#include <QThread>
#include <functional>
#include <memory>

namespace storefixture {

inline QString DbName() {
    return testsupport::testDatabaseName() + QStringLiteral("_toko");
}

inline void Drop() {
    auto c = testsupport::connectServer();
    c->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(DbName()));
}

// KsDB's store connection on the program's store database (made at the first call).
inline void Install() {
    static bool made = false;
    testsupport::installKsDB();
    if (!made) {
        Drop();
        BuatDatabase(*KsDB->FDBCon, DbName(),
                     {QStringLiteral("rahasia-admin"), QStringLiteral("rahasia-kasir")}, {});
        static struct Cleanup {
            ~Cleanup() {
                try {
                    Drop();
                } catch (...) {
                }
            }
        } cleanup;
        made = true;
    }
    if (!KsDB->FDBCon->isConnected() || KsDB->FDBCon->database() != DbName()) {
        KsDB->FDBCon->disconnect();
        KsDB->FDBCon->setDatabase(DbName());
        KsDB->FDBCon->connect();
    }
}

// Another station on the same store database.
inline std::unique_ptr<db::Connection> Station() {
    auto c = testsupport::connectServer();
    c->disconnect();
    c->setDatabase(DbName());
    c->connect();
    return c;
}

// Kills the session Id from Station the first time a statement starting with
// Prefix runs (a connection lost in the middle of a save); clear the statement
// observer afterwards.
inline void KillAt(db::Connection* station, unsigned long id, const QString& prefix) {
    auto ready = std::make_shared<bool>(true);
    db::Connection::setStatementObserver([station, id, prefix, ready](const QString& sql) {
        if (*ready && sql.startsWith(prefix)) {
            *ready = false;
            station->execute(QStringLiteral("KILL %1").arg(id));
        }
    });
}

// The next COMMIT runs on Station and reaches the server, then Killer kills
// Station's session before the answer is read: the save cannot tell whether its
// document was stored. Before the kill, Before runs (it may make the server
// unreachable for Station). Clear the statement observer afterwards.
inline void LoseCommitAnswer(db::Connection& station, db::Connection& killer,
                             std::function<void()> before = {}) {
    auto ready = std::make_shared<bool>(true);
    db::Connection::setStatementObserver([&station, &killer, ready, before](const QString& sql) {
        if (!*ready || sql != QLatin1String("COMMIT"))
            return;
        *ready = false;
        const unsigned long id = station.threadId();
        station.execute(QStringLiteral("COMMIT"));
        if (before)
            before();
        killer.execute(QStringLiteral("KILL %1").arg(id));
        for (int i = 0; i < 500; ++i) {
            db::Query q(&killer, true);
            q.setSql(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1").arg(id));
            q.open();
            if (q.value(0).toInt() == 0)
                break;
            QThread::msleep(5);
        }
    });
}

inline QVariant Value(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.value(0);
}

// Seeds rows as given: without the foreign keys and the strict mode's demand for
// every NOT NULL column, then back to the session's usual settings.
inline void Seed(db::Connection& c, std::initializer_list<const char*> statements) {
    const QString mode = Value(c, QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0, SESSION sql_mode = ''"));
    for (const char* s : statements)
        c.execute(QString::fromUtf8(s));
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1, SESSION sql_mode = :m"),
              {{QStringLiteral("m"), mode}});
}

// The text of a PDF as pdftotext lays it out.
inline QString PdfText(const QString& pdf) {
    return kertas::TeksPdf(pdf);
}

} // namespace storefixture
