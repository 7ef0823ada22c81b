#pragma once
// The arithmetic of sales lines, bill discounts and the counter payment, exact at
// four places: the cashier screen, its dialogs, invoices and purchases share it so
// that every window shows and stores the same amounts.
#include "platform/Decimal.h"
#include <QDate>
#include <QString>

// ---- one line ----

// A line's discount per unit and its subtotal: disknominal = harga × persen / 100,
// disktotal = disknominal + disknilai + diskabcnominal, subtotal = (harga − disktotal) × qty.
struct TNilaiBaris {
    Decimal DiskNominal;
    Decimal DiskTotal;
    Decimal SubTotal;
};
TNilaiBaris HitungBaris(Decimal Harga, Decimal Qty, Decimal DiskPersen, Decimal DiskNilai,
                        Decimal DiskABCNominal);

// ---- the A+B+C discount ----

// The three chained percentages applied to an amount: A = (1 − a/100) × amount,
// B = (1 − b/100) × A, C = (1 − c/100) × B; the discount is amount − C.
struct TDiskonABC {
    Decimal a, b, c;
    Decimal A, B, C;
    Decimal Nominal;
};
TDiskonABC HitungDiskonABC(Decimal Jumlah, Decimal a, Decimal b, Decimal c);
// "a+b+c" written with "." and only the places needed ("2.5+0+0").
QString TeksDiskonABC(Decimal a, Decimal b, Decimal c);
// Reads "a+b+c" back; a missing or unreadable part counts 0 (also "," as decimal point).
struct TPersenABC {
    Decimal a, b, c;
};
TPersenABC BacaDiskonABC(const QString& Teks);

// ---- terms ----

// The due date of a term: the invoice date + years, then months, then days.
QDate JatuhTempo(const QDate& Tanggal, int Tahun, int Bulan, int Hari);

// ---- rounding ----

// The signed adjustment that brings Jumlah to the nearest hundred, a half going to
// the even hundred: 12,350 gives +50, 12,250 gives −50, 12,340 gives −40.
Decimal PembulatanRatusan(Decimal Jumlah);

// ---- the counter payment ----

// What the cashier types into the payment dialog.
struct TInputPembayaran {
    Decimal SubTotal;
    Decimal DiskPersen;
    Decimal DiskNilai;
    Decimal a, b, c;
    Decimal PajakPersen;
};
// The chain the dialog shows. The tax follows every discount: it is taken on the
// amount after all three discounts each time.
struct THitungPembayaran {
    Decimal DiskNominal; // the percent's amount
    TDiskonABC ABC;
    Decimal TotalDiskon;
    Decimal SetelahDiskon;
    Decimal PajakNominal;
    Decimal HargaHasil; // after discounts and tax, before rounding
    Decimal Pembulatan;
    Decimal TotalTransaksi;
};
THitungPembayaran HitungPembayaran(const TInputPembayaran& In);
