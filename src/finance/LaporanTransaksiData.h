#pragma once
// The statements of the transaction reports ("Laporan Transaksi"): the fourteen
// reports as rows of one table (caption, alias, templates by right, options) and,
// per report, its datasets as statements with the period, warehouse and party
// bound. The window only gathers the options and opens what these give; tests and
// benchmarks run the same statements.
//
// Periods are ranges on the stored date (>= the first day, < the day after the
// last), so the date keys serve them. Every amount is brought to 4 places in its
// statement: a template's sum of exact decimals equals the server's SUM.
#include "platform/DbConnection.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

// The options a report shows.
enum NOpsiLaporan : unsigned {
    olPilihanTanggal = 1, // "Abaikan Tanggal" / "Gunakan Tanggal" and the paid-ones box
    olSupplier = 2,       // supplier panel and its grouping
    olPelanggan = 4,      // customer panel and its grouping
    olGudang = 8,         // the "Sortir >>" panel with "Per Gudang" (warehouse required)
};

struct TLaporanTransaksi {
    int Jenis;            // JenisLaporan
    QString Caption;      // the report menu's entry
    QString Alias;        // the main dataset's name
    QString Template;     // with right Hak (or the grouped one of reports 7 and 8)
    int Hak;              // 0: no right beyond the window's
    QString TemplateLain; // with right HakLain only (or the ungrouped one of 7 and 8)
    int HakLain;
    unsigned Opsi; // NOpsiLaporan
    bool Dikelompokkan() const { return Opsi & (olSupplier | olPelanggan); }
};

// The fourteen reports, indexed by JenisLaporan.
const std::vector<TLaporanTransaksi>& DaftarLaporanTransaksi();
// The report menu's order; -1 is a separator.
const std::vector<int>& UrutanMenuLaporanTransaksi();

// The template of a report for a user holding the rights hakAda says; empty when
// he may not print it. Reports 7 and 8 choose by the grouping.
QString TemplateLaporanTransaksi(const TLaporanTransaksi& l, const std::function<bool(int)>& hakAda,
                                 bool dikelompokkan = false);

struct TOpsiLaporanTransaksi {
    QDate Dari, Sampai;        // the period, both days included
    bool PakaiTanggal = false; // reports 7 and 8: "Gunakan Tanggal"
    bool Lunas = false;        // reports 7 and 8: invoices paid in full too
    QVariant Gudang;           // reports 0 to 2
    bool SemuaPihak = true;    // reports 7 and 8: "Semua Supplier" / "Semua Pelanggan"
    QVariant Pihak;            // the chosen party's key (an integer; null: none)
};

struct TDatasetLaporan {
    QString Alias; // the dataset's name in the template
    QString Sql;
    db::Params Params;
};

// The datasets of report jenis: the main one first (under the report's alias),
// then the named ones the template reads beside it, unlinked. Throws
// std::invalid_argument for an unknown report.
std::vector<TDatasetLaporan> DatasetLaporanTransaksi(int jenis, const TOpsiLaporanTransaksi& o);

// The returned lines of purchases (beli) or sales, each valued at its document's
// line of the item: columns noretur, tanggal, iduser, tgledit, dok (the document),
// kodebarang, qty, idsatuan, idtermin and jenisbayar (of the document), qtydok (the
// quantity in the document line's unit), harganet (that line's price less its own
// discounts) and hargapokok (its cost of goods; 0 for purchases). A derived
// table's statement: the users sum qtydok × harganet (the money a return is
// worth) or qtydok × hargapokok.
QString SqlReturBaris(bool beli);

// Report 0's datasets besides its one-row main query, in the order they are read.
inline constexpr const char* NamaDatasetMarginKotor[] = {"frdsPenjualan", "frdsPotongan", "frdsPajak",
                                                         "frdsRetur", "frdsPenukaran"};
// The margin reports' (0 to 2) closing line, one row: marginjual, potongan,
// pembulatan, returjual, hppretur and marginbersih (the margin net of the header
// discounts and the returns).
inline constexpr const char* NamaDatasetMarginBersih = "MarginBersih";
