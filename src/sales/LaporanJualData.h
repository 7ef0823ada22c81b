#pragma once
// The sales reports' one statement: a row per sale line of the period, narrowed by
// the sales list's sort filters, with the columns every report shares, the extra
// columns of one report and its order. The sale's line sum (subtotal1) comes from
// one aggregate per sale joined once. The detailed and the list report come by
// date and sale number straight from the date key, and the margin reports by
// warehouse, date, sale number and line (those by item group by group first) from
// the keys of the warehouses' sales and the lines, so their first rows arrive
// before the rest is read. Values go in as bound parameters.
#include "platform/DbConnection.h"
#include <QDate>
#include <QString>
#include <optional>

// The sort filters of the sales list; an empty one adds no condition.
struct TSortirJual {
    std::optional<int> Gudang;
    std::optional<int> Merk;
    std::optional<int> Tipe;
    std::optional<int> Pelanggan;
    std::optional<QString> Barang; // kodebarang
    std::optional<int> Kategori;
};

enum class NLaporanJual {
    ljDaftar,        // the sales list report: due date and term columns
    ljDetail,        // the detailed report
    ljMargin,        // gross margin, by warehouse and date
    ljMarginPerGrup, // gross margin by item group
    ljMarginTanpaTT  // the same without the trade-in item
};

// The statement of a report over D1..D2 (both days whole).
QString SqlLaporanJual(NLaporanJual Laporan, const QDate& D1, const QDate& D2, const TSortirJual& Sortir,
                       db::Params& Params);
