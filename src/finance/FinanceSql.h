#pragma once
// The statements of this library are resources with {Name} placeholders for
// identifiers of the code's own table descriptions; values are always bound.
#include "platform/DbQuery.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

// The text of :/finance/sql/<name>.sql with each {Key} replaced by its value.
QString SqlFinance(const QString& name, const QHash<QString, QString>& names = {});
// The statements of a script, split at ";" at line ends.
QStringList PisahSql(const QString& script);
// A read-only query of sql with its bound values, open at its first row.
std::unique_ptr<db::Query> Buka(db::Connection& conn, const QString& sql, const db::Params& p = {});
// Creates the accounting stand-in's tables, chart and numbering procedure in the
// connection's database (the script's statements end with $$ at a line end).
void BuatDatabaseAkuntansi(db::Connection& ak);
