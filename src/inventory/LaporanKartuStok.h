#pragma once
// The stock card's list read as the station keeps it: the item side of its rows
// (code, name, category, brand and type with their names, and the rank of the
// item's name) is kept with the connection and current by the versions the final
// stock report reads; each opening reads the period's card rows as they stand,
// the balances before the period once per item and warehouse, and the small
// tables (warehouses, kinds, stock takings), and joins and orders them in memory.
#include "inventory/LaporanStokData.h"

namespace db {
class Query;
}

// Opens Query (on its connection) on SqlKartuStok(D1, D2, Panel)'s rows: the same
// fields, names, types, values and order, and the statement as its text (a re-read
// asks the server). What the copy cannot judge as the server does (a key that is
// not a whole number; codes other than ASCII; a panel choice of brand, type or
// category, whose fields the server describes by its plan) is read by the
// statement itself.
void BukaKartuStok(db::Query& Query, const QDate& D1, const QDate& D2, const TSortirKartuStok* Panel);
