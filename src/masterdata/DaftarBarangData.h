#pragma once
// The statements of the item list (its grid, its printed list and the stock per
// warehouse under each row), of the barcode labels and of the price list. The
// options are typed values; every value is bound.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <optional>

// An option with an "all" box: Semua, or only Id; unticked with nothing chosen
// matches nothing.
struct TPilihanSemua {
    bool Semua = true;
    std::optional<int> Id;
};

struct TFilterDaftarBarang {
    TPilihanSemua Gudang; // counts stock of every warehouse or of one
    TPilihanSemua Kategori;
    TPilihanSemua Merk;
    std::optional<Decimal>
        StokLebihDari;        // "Tampilkan barang dg stok >" (only warehouse stocks above it count)
    bool MilikSendiri = true; // "Tampilkan Barang Milik Sendiri"
    bool Konsinyasi = true;   // "Tampilkan Barang Konsinyasi"
};

// The stock combo box of the list's search row.
enum class NJumlahStok { jsSemua, jsNol, jsPositif };

// The grid: one row per item with level 1 per base unit and the total stock.
QString SqlDaftarBarang(const TFilterDaftarBarang& Filter, db::Params& Params);
QString SqlDaftarBarang(NJumlahStok Stok);
// The printed list: one row per item and warehouse, closed items left out.
QString SqlLaporanDaftarBarang(const TFilterDaftarBarang& Filter, db::Params& Params);
QString SqlLaporanDaftarBarang(NJumlahStok Stok);
// The warehouses of one item with their stock (the row-detail panel).
QString SqlGudangBarang(const QString& KodeBarang, const TPilihanSemua& Gudang, db::Params& Params);

// "Tampilkan barang dg stok >": the typed number, "." or "," as decimal mark;
// nullopt when it is no number.
std::optional<Decimal> BacaBatasStok(const QString& Teks);

// Fills the connection's temporary table `kolombarcode` anew with Jumlah labels of
// the item: barcode, kode, nama, one supplier it was bought from (empty when
// none) and the highest price of its levels as stored; one INSERT.
void IsiKolomBarcode(db::Connection& conn, const QString& KodeBarang, int Jumlah);

// The label report: one row per goods item whose name lies within the bounds
// given (by name, not by code), with kode, barcode, nama, one supplier as both
// `suplier` and `supplier`, and the highest level price as `harga`.
QString SqlLabelBarcode(const std::optional<QString>& DariNama, const std::optional<QString>& SampaiNama,
                        db::Params& Params);

// The price list: every item with level IdHarga (its price as stored) and its
// category name, ordered by category and name; with Sejak only items changed on
// or after that date.
QString SqlDaftarHarga(int IdHarga, const std::optional<QDate>& Sejak, db::Params& Params);
// The distinct levels that exist, as idharga and ket ("Harga ke - " + level).
QString SqlKelompokHarga();
