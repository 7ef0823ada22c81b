#pragma once
// Small SQL helpers the master-data writes and readers share: a read-only query
// opened with bound values, and an id that may be none.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include <QStringList>
#include <QVariant>
#include <memory>

// Opens sql read-only with the values bound (marker ':').
std::unique_ptr<db::Query> BukaBaca(db::Connection& conn, const QString& sql, const db::Params& params = {});
// An id as a value: NULL for 0 (none).
QVariant IdAtauNull(int id);
