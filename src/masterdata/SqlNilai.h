#pragma once
// Small SQL helpers the master-data writes and readers share: a read-only query
// opened with bound values, and multi-row VALUES lists of literals.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include <QStringList>
#include <QVariant>
#include <memory>

// Opens sql read-only with the values bound (marker ':').
std::unique_ptr<db::Query> BukaBaca(db::Connection& conn, const QString& sql, const db::Params& params = {});
// "(v1,v2,...)" of SQL literals.
QString TupelSql(const QVariantList& nilai);
// Runs awal + the rows joined by ","; nothing when there are no rows.
void SisipBanyak(db::Connection& conn, const QString& awal, const QStringList& baris);
// An id as a value: NULL for 0 (none).
QVariant IdAtauNull(int id);
