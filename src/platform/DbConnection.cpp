/*
 * Runs SQL over one MySQL client handle and keeps track of whether its session is alive, wanted
 * and inside a transaction. A statement passes through bindParams and literal when it has
 * parameters, then through send, and its results must be read to the end before the next command
 * can go out. A lost session is only marked as lost: the handle stays until disconnect, and an
 * open transaction stays marked until its owner calls rollback. Only then can connect, reconnect
 * or reopenIfLost make a new session, which gets its settings again before other work.
 */
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include "platform/SqlLexer.h"
#include <QDate>
#include <QDateTime>
#include <cctype>
#include <errmsg.h>
#include <mysql.h>
#include <utility>

namespace db {

namespace {
// One observer serves all connections of the process. It gets the final text before it is sent,
// parameter values included, and an empty function turns it off.
std::function<void(const QString&)>& observer() {
    static std::function<void(const QString&)> o;
    return o;
}

// A digit cannot start a name, so with ":" as the marker the text 12:30 holds no parameter.
bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
} // namespace

Connection::Connection(QObject* parent) : QObject(parent) {
    Decimal::registerMetaType();
}

Connection::~Connection() {
    disconnect();
}

void Connection::setStatementObserver(std::function<void(const QString&)> o) {
    observer() = std::move(o);
}

void Connection::checkCanReconnect() const {
    // Also after the session was lost: the work of that transaction is gone, and the
    // code that began it must see its failure (rollback) before anything runs again,
    // or its remaining statements would be committed on the new session without it.
    if (!canReconnect())
        throw DbError(CR_COMMANDS_OUT_OF_SYNC,
                      QStringLiteral("The connection cannot be re-established while a transaction is open"));
}

// Throws DbError when the server refuses or a session setting fails; in both cases the handle is
// closed and connectedChanged(true) is not sent.
void Connection::connect() {
    checkCanReconnect();
    if (m_mysql)
        disconnect();
    // Set after disconnect, which clears it, and before the attempt, so that after a failed
    // attempt reopenIfLost still tries again.
    m_wanted = true;
    MYSQL* my = mysql_init(nullptr);
    if (!my)
        throw DbError(CR_OUT_OF_MEMORY, QStringLiteral("Out of memory"));
    unsigned int timeout = unsigned(m_connectTimeout);
    // The library's own reconnect stays off: it would swap in a session without the settings below
    // and without the open transaction, and m_lost would never show it.
    my_bool reconnect = 0;
    unsigned int protocol = MYSQL_PROTOCOL_TCP; // "localhost" must not turn into a socket path
    unsigned int localInfile = 0;
    mysql_optionsv(my, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(my, MYSQL_OPT_RECONNECT, &reconnect);
    mysql_optionsv(my, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_optionsv(my, MYSQL_OPT_LOCAL_INFILE, &localInfile);
    // Must match the toUtf8 and fromUtf8 conversions used for statements and messages here.
    mysql_optionsv(my, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray host = m_host.toUtf8(), user = m_user.toUtf8(), pass = m_password.toUtf8(),
                     dbName = m_database.toUtf8();
    if (!mysql_real_connect(my, host.constData(), user.constData(), pass.constData(),
                            m_database.isEmpty() ? nullptr : dbName.constData(), unsigned(m_port), nullptr,
                            CLIENT_MULTI_RESULTS)) {
        // The error text belongs to the handle, so it is copied before the handle is closed.
        DbError err(int(mysql_errno(my)), QString::fromUtf8(mysql_error(my)));
        mysql_close(my);
        throw err;
    }
    // The handle and flags must be in place before the settings are sent, because execute works on
    // m_mysql.
    m_mysql = my;
    m_lost = false;
    m_autoCommit = true;
    m_inTransaction = false;
    try {
        // Strict mode without ONLY_FULL_GROUP_BY, limits that the lists rely on, and
        // read-committed transactions, set on every new session before any other work.
        execute(QStringLiteral("SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                               "NO_ENGINE_SUBSTITUTION', SESSION group_concat_max_len = 1024"));
        execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
    } catch (...) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
        throw;
    }
    // Receivers and afterConnect find a session whose settings are already made, so they can run
    // statements on it.
    emit connectedChanged(true);
    if (afterConnect)
        afterConnect(*this);
}

// Also withdraws the wish to be connected: reopenIfLost does nothing until connect is called
// again. Uncommitted work ends with the session.
void Connection::disconnect() {
    m_wanted = false;
    if (!m_mysql)
        return;
    try {
        finishPendingRead(); // its rows stay whole; a failure ends it with the session
    } catch (const DbError&) {
    }
    // Read before the handle and flags are reset, so that a session already reported as lost is
    // not reported a second time.
    const bool was = isConnected();
    mysql_close(m_mysql);
    m_mysql = nullptr;
    m_lost = false;
    m_inTransaction = false;
    m_autoCommit = true;
    if (was)
        emit connectedChanged(false);
}

void Connection::reconnect() {
    checkCanReconnect();
    disconnect();
    connect();
}

// True only if a new session was made. False means nothing was done: still connected, never
// wanted, or a transaction not yet ended by its owner. A failed attempt throws, as in connect.
bool Connection::reopenIfLost() {
    if (isConnected() || !m_wanted || !canReconnect())
        return false;
    reconnect();
    return true;
}

bool Connection::ping() {
    if (!m_mysql)
        return false;
    finishPendingRead();
    if (observer())
        observer()(QStringLiteral("PING"));
    // A session once marked lost stays lost even if the server answers, because its settings and
    // transaction cannot be relied on; only a new connect clears the mark.
    if (mysql_ping(m_mysql) == 0)
        return !m_lost;
    if (!m_lost) {
        m_lost = true; // an open transaction stays open until its owner rolls it back
        emit connectedChanged(false);
    }
    return false;
}

unsigned long Connection::threadId() const {
    return m_mysql ? mysql_thread_id(m_mysql) : 0;
}

QString Connection::serverVersion() const {
    return m_mysql ? QString::fromUtf8(mysql_get_server_info(m_mysql)) : QString();
}

void Connection::setAutoCommit(bool on) {
    if (!m_mysql)
        throw DbError(CR_SERVER_GONE_ERROR, QStringLiteral("Not connected to the database"));
    finishPendingRead();
    if (m_lost && on) { // the lost session took its uncommitted work with it
        m_autoCommit = true;
        m_inTransaction = false;
        return;
    }
    const QString sql = on ? QStringLiteral("SET autocommit=1") : QStringLiteral("SET autocommit=0");
    if (observer())
        observer()(sql);
    // When the switch to manual mode fails, throwError leaves m_autoCommit at its old value.
    if (mysql_autocommit(m_mysql, on ? 1 : 0) != 0) {
        const unsigned int code = mysql_errno(m_mysql);
        if (on && (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST)) {
            // Lost right after a commit or rollback: nothing is open any more, and a
            // session left marked in manual mode could never be replaced.
            m_lost = true;
            m_autoCommit = true;
            m_inTransaction = false;
            emit connectedChanged(false);
            return;
        }
        throwError(sql);
    }
    // Going from manual mode back to automatic makes the server commit what is open, so no
    // transaction remains to be marked.
    m_autoCommit = on;
    if (on)
        m_inTransaction = false;
}

// The mark is set only after the server accepted the statement; a failed start leaves nothing to
// roll back.
void Connection::startTransaction() {
    execute(QStringLiteral("START TRANSACTION"));
    m_inTransaction = true;
}

// A failed commit leaves the transaction marked open, so the caller must still call rollback, even
// when the session was lost, before a new session can be made.
void Connection::commit() {
    if (!m_mysql)
        throw DbError(CR_SERVER_GONE_ERROR, QStringLiteral("Not connected to the database"));
    finishPendingRead();
    if (observer())
        observer()(QStringLiteral("COMMIT"));
    if (mysql_commit(m_mysql) != 0)
        throwError(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

// The mark is cleared first, so the transaction counts as ended on each path, including a lost
// session. Manual mode is not ended here; setAutoCommit(true) does that.
void Connection::rollback() {
    m_inTransaction = false;
    if (!m_mysql || m_lost)
        return; // the server rolled it back with the session
    finishPendingRead();
    if (observer())
        observer()(QStringLiteral("ROLLBACK"));
    if (mysql_rollback(m_mysql) != 0) {
        const unsigned int code = mysql_errno(m_mysql);
        if (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST) {
            m_lost = true;
            emit connectedChanged(false);
            return;
        }
        throwError(QStringLiteral("ROLLBACK"));
    }
}

void Connection::throwError(const QString& statement) {
    // Code and message are taken before the signal goes out, since a receiver that used this
    // connection would overwrite them.
    int code = m_mysql ? int(mysql_errno(m_mysql)) : CR_SERVER_GONE_ERROR;
    QString msg =
        m_mysql ? QString::fromUtf8(mysql_error(m_mysql)) : QStringLiteral("Not connected to the database");
    if (code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST) {
        // An open transaction stays marked open: only its owner's rollback ends it.
        if (m_mysql && !m_lost) {
            m_lost = true;
            emit connectedChanged(false);
        }
    }
    throw DbError(code, msg, statement);
}

// The callback is taken out before it runs, so a nested call finds none and does not start it
// again, and one that throws is not repeated.
void Connection::finishPendingRead() {
    if (m_pendingRead)
        std::exchange(m_pendingRead, {})();
}

// The pending read comes first because the library refuses a new command while a streamed result
// is unread. It may also change the session, so the handle is checked after it.
void Connection::send(const QString& sql) {
    finishPendingRead();
    if (!m_mysql)
        throw DbError(CR_SERVER_GONE_ERROR, QStringLiteral("Not connected to the database"), sql);
    if (observer())
        observer()(sql);
    const QByteArray text = sql.toUtf8();
    if (mysql_real_query(m_mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        throwError(sql);
}

// A CALL brings further results and a closing status after its first result. Each must be fetched,
// or the next command fails as out of sync; a positive status is an error in a later result, a
// negative one the end.
void Connection::drainResults(const QString& sql) {
    for (;;) {
        int status = mysql_next_result(m_mysql);
        if (status > 0)
            throwError(sql);
        if (status < 0)
            break;
        if (MYSQL_RES* r = mysql_store_result(m_mysql))
            mysql_free_result(r);
    }
}

qint64 Connection::execute(const QString& sql) {
    send(sql);
    qint64 affected = 0;
    // A null result has two meanings: with a field count of 0 the statement returns no rows,
    // otherwise reading its rows failed.
    if (MYSQL_RES* r = mysql_store_result(m_mysql))
        mysql_free_result(r);
    else if (mysql_field_count(m_mysql) != 0)
        throwError(sql);
    else
        affected = qint64(mysql_affected_rows(m_mysql));
    // For an UPDATE the affected count leaves out rows that already held the new values. "Rows
    // matched: 1  Changed: 0" returns 0 but stores 1 in m_lastMatched, so a caller can tell an
    // unchanged row from a missing one. Other statements store the affected count. Both are read
    // before drainResults, which moves on to later results.
    m_lastMatched = affected;
    if (const char* info = mysql_info(m_mysql)) {
        // "Rows matched: 1  Changed: 0  Warnings: 0"
        static const QByteArray tag("Rows matched: ");
        const QByteArray text(info);
        const qsizetype at = text.indexOf(tag);
        if (at >= 0) {
            qsizetype end = at + tag.size();
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            m_lastMatched = text.mid(at + tag.size(), end - at - tag.size()).toLongLong();
        }
    }
    drainResults(sql);
    return affected;
}

qint64 Connection::execute(const QString& sql, const Params& params, QChar marker) {
    return execute(bindParams(sql, params, marker));
}

// The caller frees the result; null means the statement returned no rows set. A stored result is
// already drained. With streamRows the caller must read all rows, free the result and then call
// drainResults.
MYSQL_RES* Connection::queryResult(const QString& sql, bool streamRows) {
    send(sql);
    MYSQL_RES* r = streamRows ? mysql_use_result(m_mysql) : mysql_store_result(m_mysql);
    if (!r && mysql_field_count(m_mysql) != 0)
        throwError(sql);
    if (!streamRows) {
        try {
            drainResults(sql);
        } catch (...) {
            if (r)
                mysql_free_result(r);
            throw;
        }
    }
    return r;
}

// Rows are handed over as they arrive, without holding the whole result. The pointers are valid
// only during the call, a NULL field is a null pointer, and row must not send anything on this
// connection.
void Connection::forEachRow(
    const QString& sql,
    const std::function<void(const char* const* fields, const unsigned long* lengths)>& row) {
    MYSQL_RES* r = queryResult(sql, true);
    if (!r)
        return;
    try {
        while (MYSQL_ROW f = mysql_fetch_row(r))
            row(f, mysql_fetch_lengths(r));
    } catch (...) {
        mysql_free_result(r); // reads what is left of the result
        drainResults(sql);
        throw;
    }
    // A failure part-way (a lost session) ends the rows early.
    struct Free {
        MYSQL_RES* r;
        ~Free() { mysql_free_result(r); }
    };
    {
        const Free free{r};
        // mysql_fetch_row returns null both at the end and on failure; only the error number tells
        // them apart. The inner block frees the result on both paths, and before drainResults asks
        // for the next one.
        if (mysql_errno(m_mysql) != 0)
            throwError(sql);
    }
    drainResults(sql);
}

quint64 Connection::lastInsertId() const {
    return m_mysql ? mysql_insert_id(m_mysql) : 0;
}

int Connection::warningCount() const {
    return m_mysql ? int(mysql_warning_count(m_mysql)) : 0;
}

QString Connection::literal(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen digits hide binary rounding: 0.1 + 0.2 is written as 0.3, not
        // 0.30000000000000004.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    case QMetaType::QTime:
        return QLatin1Char('\'') + v.toTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
               QLatin1Char('\'');
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // Bytes go as hex, untouched by the character set: the two bytes of "AB" become X'4142'.
        return b.isEmpty() ? QStringLiteral("''")
                           : QStringLiteral("X'") + QString::fromLatin1(b.toHex()) + QLatin1Char('\'');
    }
    default:
        break;
    }
    // Decimal gets its type id at run time, so it cannot be a case label above.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toSqlString();
    const QString s = v.toString();
    QString out;
    out.reserve(s.size() + 2);
    out += QLatin1Char('\'');
    // O'Brien becomes 'O''Brien' and a backslash is doubled. The doubling relies on the sql_mode
    // set in connect, which leaves NO_BACKSLASH_ESCAPES out.
    for (QChar c : s) {
        if (c == QLatin1Char('\''))
            out += QStringLiteral("''");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c.unicode() == 0)
            out += QStringLiteral("\\0");
        else
            out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

// The whole text becomes one identifier, so a dotted name must be quoted part by part.
QString Connection::quoteName(const QString& name) {
    QString s = name;
    s.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + s + QLatin1Char('`');
}

// With ":" as the marker and Id = 5, "id = :id AND t = ':x'" becomes "id = 5 AND t = ':x'": quoted
// text and comments are skipped. Unused parameters are ignored; a name without a value throws. The
// scan runs over sql, not out, so markers inside an inserted value are not replaced.
QString Connection::bindParams(const QString& sql, const Params& params, QChar marker) const {
    if (!sql.contains(marker))
        return sql;
    // Names are compared without regard to case.
    QHash<QString, QVariant> lower;
    for (auto it = params.begin(); it != params.end(); ++it)
        lower.insert(it.key().toLower(), it.value());
    QString out;
    out.reserve(sql.size() + 64);
    const int n = int(sql.size());
    int i = 0;
    int copied = 0; // text before this is in out; the rest is copied in runs
    while (i < n) {
        QChar c = sql[i];
        if (lex::isQuote(c)) {
            i = int(lex::endOfQuoted(sql, i));
        } else if (const int j = int(lex::endOfComment(sql, i)); j >= 0) {
            // Keeps the comment in the output: copied is not moved, so the next run includes it.
            i = j;
        } else if (c == marker && i + 1 < n && isNameStart(sql[i + 1]) &&
                   !(i > 0 && (isNameChar(sql[i - 1]) || sql[i - 1] == marker))) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            auto it = lower.constFind(name.toLower());
            if (it == lower.constEnd())
                throw DbError(0, QStringLiteral("Parameter %1 has no value").arg(name), sql);
            out += QStringView(sql).mid(copied, i - copied);
            out += literal(it.value());
            i = copied = j;
        } else {
            ++i;
        }
    }
    out += QStringView(sql).mid(copied);
    return out;
}

} // namespace db
