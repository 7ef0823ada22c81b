#pragma once
// The rules the stock and cost tables must keep, checked against the database:
// running stock equals the stock card; no layer used beyond what it holds; the
// open layers less the unsettled shortfall equal the running stock; each
// document's slices plus its shortfall equal what it issued; each layer's use
// equals its slices; settled quantity agrees between layers and unsettled rows.
// Documents that write the stock card only (customer and supplier exchanges) are
// outside them.
#include "platform/DbConnection.h"
#include <QStringList>

// What breaks the rules, one text per fault; empty when every rule holds.
QStringList CekInvarianStok(db::Connection& conn);

// The whole cost and stock state (layers, slices, unsettled rows, running stock)
// as text, for comparing two moments (unposting and reposting a document must
// leave it as it was).
QString CitraStokHpp(db::Connection& conn);
