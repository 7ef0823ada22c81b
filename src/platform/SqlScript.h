#pragma once
#include "platform/DbConnection.h"
#include <QStringList>
#include <functional>

namespace db {

// The statement or script kept as a .sql resource at Path (":/sales/sql/x.sql"),
// trimmed; with DropCommentLines, without its lines that start with "--" (quotes in
// comments would confuse the parameter marker scan). The library that holds the
// resource initialises it first. A missing resource is a fault of the build:
// std::logic_error.
QString readSqlResource(const QString& path, bool dropCommentLines = false);

// Splits a script into statements at the delimiter (";" or "$$"), respecting
// quoted texts, quoted names and comments. A "DELIMITER x" line switches the
// delimiter for the rest of the script. Empty statements are dropped.
QStringList splitSqlScript(const QString& script, const QString& delimiter = QStringLiteral(";"));

// Runs the statements in order and stops at the first that fails: the DbError it
// throws carries that statement and the server's code and message.
// progress(i, count) is called before each statement when set.
void runSqlScript(Connection& connection, const QString& script,
                  const QString& delimiter = QStringLiteral(";"),
                  const std::function<void(int, int)>& progress = {});

// A script processor bound to a connection: the script and its delimiter are set,
// then execute() runs it as runSqlScript does. Parameter markers are not parsed.
class SqlProcessor : public QObject {
    Q_OBJECT
public:
    explicit SqlProcessor(Connection* connection = nullptr, QObject* parent = nullptr)
        : QObject(parent), m_connection(connection) {}
    Connection* connection() const { return m_connection; }
    void setConnection(Connection* c) { m_connection = c; }
    QString script() const { return m_script; }
    void setScript(const QString& script) { m_script = script; }
    QString delimiter() const { return m_delimiter; }
    void setDelimiter(const QString& delimiter) { m_delimiter = delimiter; }
    // Throws DbError (the failing statement, code and message); without a
    // connection, DbError code 0.
    void execute(const std::function<void(int, int)>& progress = {});

private:
    Connection* m_connection;
    QString m_script;
    QString m_delimiter = QStringLiteral(";");
};

} // namespace db
