#pragma once
// The barter settings: the items a counter sale can take in barter, and the
// default barter item of each sold item.
#include "platform/DbConnection.h"
#include <QString>
#include <QStringList>
#include <vector>

struct TBarterJual {
    QString KodeBarangJual;
    QString KodeBarangBarter; // empty: no default barter item
};

// Replaces both lists in one transaction (joins the caller's). DELETE, never
// TRUNCATE: a TRUNCATE commits on the spot, and a failure after it would leave the
// lists empty or half written. A key given twice is stored once; rows without a
// sold item are skipped.
void SimpanBarter(db::Connection& conn, const QStringList& Barter, const std::vector<TBarterJual>& Default);
