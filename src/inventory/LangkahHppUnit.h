#pragma once
// The cost steps of each document's posting, on its lines as already read: what
// posting does to the cost layers after the stock card and the running stock.
// Posting (PostingStokUnit) and the cost rebuild (HitungUlangHppUnit) both run
// exactly these, so that a rebuilt history is the one posting would have made.
//
// TanggalSesuai dates the settlements of earlier shortfalls: the server's date
// when a document is saved or posted, the document's own date in a rebuild.
#include "inventory/StokHppUnit.h"
#include <QDate>
#include <QString>
#include <vector>

// A sale: consumes the oldest layers of the sale's warehouse for every line (slice
// kind 1) and writes each line's cost of goods (`jualdetail`.`hargapokok`, by the
// costing method MetodeHPP) in one statement. NoUrut holds each line's `nourut`.
// It is HitungBiayaJual followed by TulisHargaPokokJual.
void BiayaJual(db::Connection& conn, const QString& NoNota, const QDate& Tanggal,
               const std::vector<TBarisStok>& Baris, const std::vector<int>& NoUrut,
               const QString& MetodeHPP);

// One sales line's cost of goods, to be written.
struct THargaPokokJual {
    QString NoNota;
    int NoUrut = 0;
    QString KodeBarang;
    Decimal Harga;
};
// The consuming part of BiayaJual: the layers taken, the lines' costs returned (one
// per line, with its `nourut`) for TulisHargaPokokJual. Nothing later in a document
// or a day reads those costs, so a caller replaying many sales may write them
// together.
std::vector<THargaPokokJual> HitungBiayaJual(db::Connection& conn, const QString& NoNota,
                                             const QDate& Tanggal, const std::vector<TBarisStok>& Baris,
                                             const std::vector<int>& NoUrut, const QString& MetodeHPP);
// Writes the lines' costs, of one sale or of many, a few hundred lines a statement.
void TulisHargaPokokJual(db::Connection& conn, const std::vector<THargaPokokJual>& Harga);
// BiayaJual without its write, for a sale whose lines are not stored yet: consumes
// the layers the same way and returns each line's cost of goods (Baris order), for
// the lines to be written with it.
std::vector<Decimal> PakaiBiayaJual(db::Connection& conn, const QString& NoNota, const QDate& Tanggal,
                                    const std::vector<TBarisStok>& Baris, const QString& MetodeHPP);

// A stock adjustment or consignment intake: receiving lines settle earlier
// shortfalls of their warehouse against the document's layers, then issuing lines
// (negative quantities) consume the oldest layers of theirs (slice kind 4).
void BiayaPenyesuaian(db::Connection& conn, const QString& NoTrans, const QDate& Tanggal,
                      const QDate& TanggalSesuai, const std::vector<TBarisStok>& Baris);

// A purchase or a sales return: its layers settle earlier shortfalls of their
// warehouse.
void BiayaPenerimaan(db::Connection& conn, const QString& NoTrans, const QDate& TanggalSesuai,
                     const std::vector<TBarisStok>& Baris);

// A purchase return: consumes the oldest layers of its warehouse (slice kind 5),
// slices with their layer's warehouse and date.
void BiayaReturBeli(db::Connection& conn, const QString& NoTrans, const QDate& Tanggal,
                    const std::vector<TBarisStok>& Baris);
