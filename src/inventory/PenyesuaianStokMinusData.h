#pragma once
// The negative-stock correction: the (item, warehouse) pairs whose running stock
// is below zero, the real quantity and purchase price the user states for each,
// and one type-2 stock adjustment that brings each running stock to the real
// quantity. The difference is taken at saving, under the stock locks, from the
// running stock as it is then: a sale at another station between loading and
// saving does not leave the stock off the counted quantity.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <vector>

extern const QString SMemoStokMinus; // "Penyesuaian stok minus"

// The window's temporary table (engine InnoDB, utf8).
extern const QString SqlBuatStokMinusTemp;
// Empties `stokminustemp` and fills it with every running stock below zero: the
// item's name, the warehouse's name, the stock, a real quantity of 0 and the item's
// last cost as purchase price, in the item's base unit.
void MuatStokMinus(db::Connection& conn);
// "Set 0 Semua" (every real quantity 0) and "Nilai Absolut Semua" (the stock's
// absolute value).
void SetStokMinusNol(db::Connection& conn);
void SetStokMinusAbsolut(db::Connection& conn);

struct TBarisStokMinus {
    QString KodeBarang;
    int IdGudang = 0;
    QString NamaBarang;
    Decimal StokAsli;  // the real quantity
    Decimal HargaBeli; // purchase price per unit
    int IdSatuan = 0;
    QDate Kadaluarsa;
};
// The rows of `stokminustemp` with an item.
std::vector<TBarisStokMinus> BarisStokMinusTemp(db::Connection& conn);

// Saves the correction in one transaction (joining the caller's): the pairs'
// running-stock rows locked, each line's quantity = its real quantity less the
// running stock read then, the total likewise, written as a posted type-2
// adjustment dated TanggalServer through the stock adjustment save. Returns its
// number. Refusals are the adjustment save's.
QString SimpanPenyesuaianStokMinus(db::Connection& conn, const std::vector<TBarisStokMinus>& Baris,
                                   int IdKaryawan, int IdUser, const QDate& TanggalServer);
