#pragma once
// The final stock report read as the station keeps it: the item side of the report
// (every column but the stock, its warehouse and the warehouse's name) is read
// once by the report's own statement and kept with its connection in the report's
// order; each run then reads only the running stock and the warehouses' names and
// joins them in memory. The database keeps versions of everything the item side
// shows (`versidata`, `barang_versi`); they are read at each run, so a change made
// at another station shows at the next opening.
#include "inventory/LaporanStokData.h"

namespace db {
class Query;
}

// Opens Query (on its connection) on SqlStokAkhir(Opsi)'s rows: the same fields,
// names, types, values and order, and the statement as its text. A choice the copy
// cannot judge as the server does (a key that is not a whole number, an item code
// other than ASCII) is read by the statement itself.
void BukaStokAkhir(db::Query& Query, const TOpsiStokAkhir& Opsi);
