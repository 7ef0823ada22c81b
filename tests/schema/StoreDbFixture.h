#pragma once
// Store databases of their own for the creation and upgrade tests: each gets a name
// derived from this program's test database and is dropped when the test ends.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include <QFile>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace storedb {

inline const TPasswordAwal Passwords{QStringLiteral("rahasia-admin"), QStringLiteral("rahasia-kasir")};

inline QString Name(const QString& suffix) {
    return testsupport::testDatabaseName() + QLatin1Char('_') + suffix;
}

// A database made a moment ago may still have a table file the server is
// removing in the background: its folder is then not empty yet (error 1010,
// errno 39) and the drop is tried again shortly.
inline void Drop(const QString& suffix) {
    auto c = testsupport::connectServer();
    for (int i = 0;; ++i) {
        try {
            c->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Name(suffix)));
            return;
        } catch (const db::DbError& e) {
            if (e.code() != 1010 || i == 50)
                throw;
        }
        QThread::msleep(100);
    }
}

// A connection to the server's own "mysql" database, as the settings dialog makes it.
inline std::unique_ptr<db::Connection> ConnectMysql() {
    auto c = testsupport::connectServer();
    c->disconnect();
    c->setDatabase(QStringLiteral("mysql"));
    c->connect();
    return c;
}

// A new store database made by the creation sequence; the connection is left on it.
inline std::unique_ptr<db::Connection> Create(const QString& suffix, QStringList* status = nullptr) {
    Drop(suffix);
    auto c = ConnectMysql();
    BuatDatabase(*c, Name(suffix), Passwords, [status](const QString& text, bool newLine) {
        if (!status)
            return;
        if (newLine || status->isEmpty())
            status->append(text);
        else
            status->last() += text;
    });
    return c;
}

// An empty database with the current schema and procedure scripts only.
inline std::unique_ptr<db::Connection> CreateBare(const QString& suffix) {
    Drop(suffix);
    auto c = ConnectMysql();
    c->execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET 'utf8' COLLATE 'utf8_general_ci'")
                   .arg(Name(suffix)));
    c->execute(QStringLiteral("USE `%1`").arg(Name(suffix)));
    c->setDatabase(Name(suffix));
    RunScript(*c, SqlCreateDatabase(), QStringLiteral(";"), {});
    RunScript(*c, SqlCreateProcedure(), QStringLiteral("$$"), {});
    return c;
}

inline QString Fixture(const QString& file) {
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/fixtures/") + file);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture " + file.toStdString());
    return QString::fromUtf8(f.readAll());
}

inline QVariant Value(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.value(0);
}

// Every row of a statement, one text per row with its fields joined by "|".
inline QStringList Rows(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList fields;
        for (int f = 0; f < q.fieldCount(); ++f) {
            const QVariant v = q.value(r, f);
            fields << (v.isNull() ? QStringLiteral("<null>") : QString::fromUtf8(q.rawValue(r, f)));
        }
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

// The schema as the server describes it: tables with their options, columns with
// types, defaults and comments, keys, foreign keys and the procedures' texts.
inline QStringList Schema(db::Connection& c) {
    return Rows(
        c,
        QStringLiteral(
            "SELECT CONCAT_WS(' ', 'T', table_name, engine, table_collation, create_options) FROM "
            "information_schema.tables "
            " WHERE table_schema = DATABASE() "
            "UNION ALL SELECT CONCAT_WS(' ', 'C', table_name, ordinal_position, column_name, column_type, "
            "is_nullable, "
            "  IFNULL(column_default, '<null>'), extra, column_comment, IFNULL(collation_name, '-')) "
            "  FROM information_schema.columns WHERE table_schema = DATABASE() "
            "UNION ALL SELECT CONCAT_WS(' ', 'I', table_name, index_name, seq_in_index, column_name, "
            "non_unique) "
            "  FROM information_schema.statistics WHERE table_schema = DATABASE() "
            "UNION ALL SELECT CONCAT_WS(' ', 'F', r.table_name, r.constraint_name, r.referenced_table_name, "
            "r.update_rule, "
            "  r.delete_rule, k.column_name, k.referenced_column_name) "
            "  FROM information_schema.referential_constraints r JOIN information_schema.key_column_usage k "
            "    ON k.constraint_schema = r.constraint_schema AND k.constraint_name = r.constraint_name "
            "   AND k.table_name = r.table_name WHERE r.constraint_schema = DATABASE() "
            "UNION ALL SELECT CONCAT_WS(' ', 'R', routine_name, sql_mode, routine_definition) "
            "  FROM information_schema.routines WHERE routine_schema = DATABASE() "
            "UNION ALL SELECT CONCAT_WS(' ', 'P', specific_name, ordinal_position, parameter_mode, "
            "parameter_name, "
            "  dtd_identifier) FROM information_schema.parameters WHERE specific_schema = DATABASE() "
            "ORDER BY 1"));
}

} // namespace storedb
