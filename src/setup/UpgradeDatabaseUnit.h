#pragma once
// The dated schema upgrade of the store database. The steps live in
// sql/UpgradeSteps.sql; the date of the newest step a database has received is
// kept in row 1 of `applog`.
#include "platform/DbConnection.h"
#include <QDate>
#include <QList>
#include <QStringList>

struct TUpgradeStep {
    QDate Tanggal;
    QStringList Statements; // in order; procedures as their DROP and CREATE statements
};

// Every dated step, oldest first.
const QList<TUpgradeStep>& UpgradeSteps();
QDate NewestUpgradeStep();

// What one run did (for status lines and tests).
struct TUpgradeResult {
    int Queued = 0;  // statements queued, the applog set-up included
    int Skipped = 0; // statements whose change was already there
    QDate Level;     // applog.aupdate after the run (invalid when it had none)
};

// One run over a connection: queue the statements, run them, record the level.
class TUpgradeDatabase {
public:
    explicit TUpgradeDatabase(db::Connection& conn) : m_conn(conn) {}
    void AddUpgradeStatement(const QString& Text);
    // Runs the steps newer than the recorded level, up to and including the step
    // dated Until (all steps when Until is invalid). A statement failing because
    // its change is already there (table, column, key or procedure exists or is
    // already gone) is skipped; any other error stops the run, leaves applog as
    // it was and is thrown (db::DbError), so that the next run tries again.
    TUpgradeResult Execute(const QDate& Until = {});

private:
    db::Connection& m_conn;
    QStringList m_queue;
};

// Brings the store database on conn to the newest schema. Throws db::DbError when
// a step fails for a reason other than its change being there already, when
// applog cannot be read for another reason than its absence, or when the final
// applog write fails; nothing is advanced then.
TUpgradeResult UpgradeDatabase(db::Connection& conn);

// True for the server errors that mean "this change is already there".
bool IsAlreadyAppliedError(int code);
