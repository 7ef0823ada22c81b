/*
 * Ties a transaction to a scope: construction turns autocommit off and starts it, and the
 * destructor rolls back unless commit succeeded or a rollback was tried.
 */
#include "platform/DbTransaction.h"
#include "platform/DbError.h"

namespace db {

Transaction::Transaction(Connection& conn) : m_conn(conn) {
    if (conn.inTransaction()) {
        // Whoever began the open transaction ends it; this object's commit, rollback and
        // destructor then do nothing.
        m_joined = true;
        return;
    }
    conn.setAutoCommit(false);
    try {
        conn.startTransaction();
    } catch (...) {
        // No destructor runs after a throwing constructor, so autocommit is restored here; a
        // second failure is swallowed to keep the first error.
        try {
            conn.setAutoCommit(true);
        } catch (...) {
        }
        throw;
    }
}

Transaction::~Transaction() {
    if (m_joined || m_done)
        return;
    try {
        m_conn.rollback();
    } catch (...) {
    }
    try {
        m_conn.setAutoCommit(true);
    } catch (...) {
    }
}

void Transaction::commit() {
    if (m_joined || m_done)
        return;
    m_conn.commit(); // a failed commit leaves m_done false: the destructor rolls back
    // Set before autocommit is restored: if that throws, the destructor must not roll back after a
    // successful commit.
    m_done = true;
    m_conn.setAutoCommit(true);
}

void Transaction::rollback() {
    if (m_joined || m_done)
        return;
    // Set first, so the destructor does not repeat a rollback that threw.
    m_done = true;
    try {
        m_conn.rollback();
    } catch (...) {
        m_conn.setAutoCommit(true);
        throw;
    }
    m_conn.setAutoCommit(true);
}

void requireTransaction(const Connection& conn, const char* what) {
    if (!conn.inTransaction())
        throw DbError(0, QStringLiteral("%1 needs an open transaction on its connection").arg(QLatin1String(what)));
}

} // namespace db
