#pragma once
// The statements of the cashier reports: the shift closings of a period, the
// counter's sales by item and unit, and the counter sales one by one, for all
// cashiers or one (an employee key). Periods are ranges on the stored date and
// time, so the last day counts to its last second and the date keys are used.
#include "inventory/LaporanStokData.h"
#include <QDate>
#include <QString>
#include <QVariantHash>

enum NLaporanKasir { lkShift = 0, lkPenjualan = 1, lkTransaksi = 2 };

struct TSqlLaporan {
    QString Sql;
    QVariantHash Params;
    // The counter reports' closing line under RingkasanKasir (same values bound):
    // baris (the lines after their discounts), potongan (header discounts), pajak,
    // pembulatan, retur (the returns of those sales dated in the period, after
    // their line discounts) and bersih, what the counter kept.
    QString SqlRingkasan;
};
inline constexpr const char* RingkasanKasir = "Ringkasan";

// Kasir: the employee chosen ("Semua Karyawan" ticked: all). A closing belongs to
// the employee of the user who made it. Unknown Laporan: an empty statement.
TSqlLaporan SqlLaporanKasir(int Laporan, const QDate& D1, const QDate& D2, const TPilihan& Kasir);
// The template of each report (empty for an unknown one).
QString TemplateLaporanKasir(int Laporan);
