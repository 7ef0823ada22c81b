#pragma once
#include <QString>
#include <exception>

namespace db {

// The one error type of the database layer: the server's (or client library's)
// native code, its message and, when known, the statement that failed.
class DbError : public std::exception {
public:
    DbError(int code, QString message, QString statement = {});
    int code() const { return m_code; }
    const QString& message() const { return m_message; }
    const QString& statement() const { return m_statement; }
    const char* what() const noexcept override { return m_what.constData(); }

    // Codes that mean the session is gone (server gone away, lost, query interrupted).
    bool isConnectionLost() const { return m_code == 1317 || m_code == 2006 || m_code == 2013; }

private:
    int m_code;
    QString m_message;
    QString m_statement;
    QByteArray m_what;
};

// A post or delete whose row the table no longer holds under the key it was read
// with: another session deleted or re-keyed it meanwhile. Nothing was written.
class RowVanishedError : public DbError {
public:
    explicit RowVanishedError(QString statement)
        : DbError(0, QStringLiteral("The row was not found in its table"), std::move(statement)) {}
};

} // namespace db
