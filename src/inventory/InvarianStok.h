#pragma once
// The rules the stock and cost tables must keep, checked against the database:
// running stock equals the stock card; no layer used beyond what it holds; the
// open layers less the unsettled shortfall equal the running stock; each
// document's slices plus its shortfall equal what it issued; each layer's use
// equals its slices; settled quantity agrees between layers and unsettled rows.
// Running stock is compared with the card rows of the kinds that move it (1 to 6):
// customer and supplier exchanges write the stock card only, and their rule is that
// a posted exchange has exactly one card row per returned line and, with its
// exchange phase recorded, one per replacement line, at the line's base quantity in
// the header's warehouse, and an unposted one has none.
#include "platform/DbConnection.h"
#include <QStringList>

// What breaks the rules, one text per fault; empty when every rule holds.
QStringList CekInvarianStok(db::Connection& conn);

// The whole cost and stock state (layers, slices, unsettled rows, running stock)
// as text, for comparing two moments (unposting and reposting a document must
// leave it as it was).
QString CitraStokHpp(db::Connection& conn);
