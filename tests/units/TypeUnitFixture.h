#pragma once
// Fresh settings, user and numbering tables for each test, and a clean slate of the
// process-wide values.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "platform/SqlScript.h"
#include "support/TestDatabase.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// QString printing for failures comes from support/QtGTest.h, included into every test.

// True when a statement holds the typed password in any form it could take in SQL
// text: as typed, as a bound literal, or quoted by QuotedSQL.
inline bool HoldsPassword(const QString& sql, const QString& password) {
    if (password.isEmpty())
        return false;
    const QString bound = db::Connection::literal(password);
    const QString quoted = QuotedSQL(password);
    return sql.contains(password) || sql.contains(bound.mid(1, bound.size() - 2)) ||
           sql.contains(quoted.mid(1, quoted.size() - 2));
}

class TypeUnitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        conn = testsupport::connectTestDb();
        QFile f(QStringLiteral(TEST_SOURCE_DIR "/fixtures/typeunit_tables.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db::runSqlScript(*conn, QString::fromUtf8(f.readAll()));
        resetGlobals();
    }
    void TearDown() override {
        db::Connection::setStatementObserver({});
        resetGlobals();
    }
    static void resetGlobals() {
        Company.fill(QString());
        Pengaturan.fill(QString());
        Numeric.fill(0.0);
        Logo.clear();
        CurrentUser = TUser();
    }
    // The CREATE TABLE statement of a table as the store database's schema script
    // has it (empty when the script has no such table).
    static QString storeSchemaTable(const QString& table) {
        QFile f(QStringLiteral(TEST_SOURCE_DIR "/../../src/setup/sql/CreateDatabase.sql"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString head = QStringLiteral("CREATE TABLE `%1` (").arg(table);
        for (const QString& s : db::splitSqlScript(QString::fromUtf8(f.readAll())))
            if (s.contains(head))
                return s.mid(s.indexOf(head));
        return {};
    }
    // The table's definition as the server reports it, without its auto-increment
    // counter.
    QString showCreateTable(const QString& table) {
        db::Query q(conn.get(), true);
        q.setSql(QStringLiteral("show create table `%1`").arg(table));
        q.open();
        static const QRegularExpression counter(QStringLiteral(" AUTO_INCREMENT=\\d+"));
        return q.value(0, 1).toString().remove(counter);
    }
    std::unique_ptr<db::Connection> conn;
};
