#pragma once
// Opening stock: a posted stock adjustment of type 1 ("Stok Awal"), written by the
// item editor for a new item and by the opening-stock import. Its quantities add
// to the running stock, so the running stock always equals the stock card.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <vector>

constexpr int tpStokAwal = 1; // stoktaking_tipe "Stok Awal"

struct TBarisStokAwal {
    QString KodeBarang;
    int IdGudang = 0;
    QString NamaBarang;
    Decimal Qty;      // signed, in IdSatuan; 0 is written too
    int IdSatuan = 0; // the item's base unit
    Decimal Harga;    // cost per unit of the line
    QString Memo;
};

struct TStokAwal {
    QDate Tanggal; // the server's date
    QString Memo = QStringLiteral("stok awal");
    int IdKaryawan = 0;
    int IdUser = 0;
    std::vector<TBarisStokAwal> Baris; // one line per (item, warehouse)
};

// Numbers and writes the document, then posts it through the stock engine: locks
// the running-stock rows of its (item, warehouse) pairs, header and lines
// (`total` = the sum of quantity × price of the lines), sp_kartu_stok_taking,
// the signed quantities into `stokakhir`, and the first-in-first-out consumption
// (slice kind 4, dated with the document) for the lines below 0. Lines above 0
// become cost layers and settle nothing. A document without lines is written and
// posted too. Runs in the caller's transaction (or its own); returns the number.
QString SimpanStokAwal(db::Connection& conn, const TStokAwal& Dokumen);
