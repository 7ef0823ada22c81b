#pragma once
#include "platform/DbError.h"
#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <functional>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_res MYSQL_RES;

namespace db {

// Named parameter values; names are compared without regard to case.
using Params = QVariantHash;

// One session with a MariaDB/MySQL server over Connector/C. Automatic reconnect
// of the client library is off: a lost session is only re-established by an
// explicit reconnect(), and never while a transaction is open.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    QString hostName() const { return m_host; }
    void setHostName(const QString& v) { m_host = v; }
    int port() const { return m_port; }
    void setPort(int v) { m_port = v; }
    QString user() const { return m_user; }
    void setUser(const QString& v) { m_user = v; }
    QString password() const { return m_password; }
    void setPassword(const QString& v) { m_password = v; }
    QString database() const { return m_database; }
    void setDatabase(const QString& v) { m_database = v; }
    // Seconds the client waits for the server to answer a connect (default 10).
    void setConnectTimeout(int seconds) { m_connectTimeout = seconds; }

    // Connects with the settings above, then sets up the session (strict sql_mode,
    // session group_concat_max_len, utf8mb4, READ COMMITTED) and runs afterConnect.
    // Throws DbError; on failure the connection stays closed. An open session is
    // closed first, under the same refusal as reconnect().
    void connect();
    void disconnect();
    // Closes and opens again with the same settings. Refused (DbError) while a
    // transaction is open or auto-commit is off, also when the session that held it
    // was lost: its work is gone, and only the owner's rollback() (or
    // setAutoCommit(true)) acknowledges that and allows a new session.
    void reconnect();
    bool canReconnect() const { return !m_mysql || (!m_inTransaction && m_autoCommit); }
    // Opens again a session that the server dropped or whose reopening failed, where
    // reconnect() may; a connection never opened or closed on purpose stays closed.
    // True when a new session was opened. Throws what connect() throws.
    bool reopenIfLost();
    // Throws the refusal of reconnect() when canReconnect() is false; for callers
    // that change the settings before connecting again.
    void checkCanReconnect() const;
    bool isConnected() const { return m_mysql != nullptr && !m_lost; }
    // True when the server answers; never reconnects.
    bool ping();
    unsigned long threadId() const;
    QString serverVersion() const;

    void setAutoCommit(bool on);
    bool autoCommit() const { return m_autoCommit; }
    // Begins a transaction (auto-commit stays as set; commit/rollback end it).
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs one statement, drains every result it returns and gives the affected
    // row count. Parameters are written by marker (":name", or another marker
    // character) as properly escaped literals.
    qint64 execute(const QString& sql);
    qint64 execute(const QString& sql, const Params& params, QChar marker = QLatin1Char(':'));
    quint64 lastInsertId() const;
    // The rows the last execute()'s statement matched: for an UPDATE the rows its
    // WHERE found, also those it left unchanged (affected rows count only changed
    // ones); for any other statement its affected row count.
    qint64 lastMatchedRows() const { return m_lastMatched; }
    int warningCount() const;

    // Replaces each marker+name outside quotes and comments by the literal of its
    // value. An unknown name throws DbError (code 0). Bound values never change
    // what the statement does.
    QString bindParams(const QString& sql, const Params& params, QChar marker = QLatin1Char(':')) const;
    // The SQL literal of a value: NULL, numbers with ".", quoted and escaped text,
    // 'yyyy-MM-dd' dates, 'yyyy-MM-dd hh:mm:ss' time stamps, X'..' for bytes.
    static QString literal(const QVariant& value);
    // A table, column, database or procedure name as a back-quoted identifier.
    static QString quoteName(const QString& name);

    // Runs after every successful connect, after the session set-up. An exception
    // it throws propagates to whoever connected; the session stays open.
    std::function<void(Connection&)> afterConnect;

    // Low level, for the query and procedure classes of this layer.
    MYSQL* handle() const { return m_mysql; }
    // Sends a statement and returns its first result set (nullptr when none),
    // draining the others. The caller frees the result with mysql_free_result.
    MYSQL_RES* queryResult(const QString& sql, bool streamRows = false);
    [[noreturn]] void throwError(const QString& statement = {});
    // A read whose rows are still coming holds the session: Finish (once) reads the
    // rest, and runs before anything else uses the connection. Empty: none.
    void setPendingRead(std::function<void()> finish) { m_pendingRead = std::move(finish); }
    // The further results of the last statement, after its rows were read.
    void drainPendingResults(const QString& sql) { drainResults(sql); }
    // Runs a statement and hands each row to Row as the server sends it, keeping
    // none: for reading a large result into a structure of the caller's. Fields are
    // the server's text (nullptr for NULL) with their lengths.
    void forEachRow(const QString& sql,
                    const std::function<void(const char* const* fields, const unsigned long* lengths)>& row);

    // Every statement text this process sends passes through here first (tests use
    // it to prove that secrets never stand in SQL text).
    static void setStatementObserver(std::function<void(const QString&)> observer);

signals:
    void connectedChanged(bool connected);

private:
    void send(const QString& sql);
    void drainResults(const QString& sql);

    MYSQL* m_mysql = nullptr;
    QString m_host = QStringLiteral("localhost");
    int m_port = 3306;
    QString m_user;
    QString m_password;
    QString m_database;
    int m_connectTimeout = 10;
    bool m_autoCommit = true;
    bool m_inTransaction = false;
    qint64 m_lastMatched = 0;
    bool m_lost = false;   // the server dropped the session; only reconnect() revives it
    bool m_wanted = false; // a session was asked for by connect() and not closed on purpose
    std::function<void()> m_pendingRead;
    void finishPendingRead();
};

} // namespace db
