#pragma once
#include "platform/DbConnection.h"

namespace db {

// The one way a save, posting or numbering runs its transaction:
//
//     db::Transaction t(conn);
//     ... writes ...
//     t.commit();
//
// Leaving the scope any other way (an exception, an early return) rolls back.
// Auto-commit is off while the guard holds the transaction and on again on every
// path, so the connection is left as every other caller expects it.
//
// A guard made while a transaction is already open on the connection joins it:
// it neither commits nor rolls back, the outer guard decides. Functions that
// write can therefore open their own guard and still be called inside a larger
// save.
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    // Rolls back now (the destructor would do it anyway); for callers that must
    // show something after the rollback but before leaving the scope.
    void rollback();
    bool joined() const { return m_joined; }

private:
    Connection& m_conn;
    bool m_joined = false;
    bool m_done = false;
};

// Throws DbError (code 0) when no transaction is open on the connection: for
// functions whose locks mean nothing outside one (numbering, stock locks).
void requireTransaction(const Connection& conn, const char* what);

} // namespace db
