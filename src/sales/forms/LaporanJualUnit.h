#pragma once
// The sales list's reports over the sales of its period narrowed by its sort
// filters: the detailed report and the three gross-margin reports (each a template
// fed by one query and the company and period variables), and the item rating
// (document kind 16).
#include "sales/LaporanJualData.h"
#include "units/KsReport.h"

// Khusus: the user sees the price-hiding variant of the detailed report (right 25
// without 24). Mode: preview, print or design. A missing template opens an
// empty report.
void CetakLaporanJual(NLaporanJual Laporan, const QDate& D1, const QDate& D2, const TSortirJual& Sortir,
                      NShowReport Mode, bool Khusus = false);
// The template of a report (in the report folder).
QString TemplateLaporanJual(NLaporanJual Laporan, bool Khusus = false);
// The item rating of D1..D2: slowest sellers first with Naik, at most Batas items
// (0: all); every sort filter is left out.
void CetakRatingBarang(const QDate& D1, const QDate& D2, bool Naik, int Batas, NShowReport Mode);

class QBoxLayout;
class QWidget;
class TfrmDataJual;

// The sort filters the sales list has ticked, in the report's terms.
TSortirJual SortirDataJual(const TfrmDataJual& f);
// Puts the reports on the sales list: "Cetak Detail", the gross-margin popup
// (button "Cetak Margin Kotor", right 34 to print), "Rating Barang" with its order
// and limit, their designer keys, and the list's "&Retur" (a new return of the
// current sale, the add right of the return menu). Panel and Lay hold the buttons.
void PasangLaporanJual(TfrmDataJual& f, QWidget* Panel, QBoxLayout* Lay);
// The list report's sale-line rows ("PenjualanBarang") for the period and filters.
void SiapkanDaftarJual(TfrmDataJual& f, db::Query& Query);
