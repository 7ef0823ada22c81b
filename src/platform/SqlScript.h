#pragma once
#include "platform/DbConnection.h"
#include <QStringList>

namespace db {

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

} // namespace db
