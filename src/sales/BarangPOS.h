#pragma once
// What the cashier screen reads about an item: its units with the price of the
// screen's price level, the stock of the station's warehouse, its default barter
// item, and the suggestion list while a code is typed. The units, prices and codes
// come from the station's copy of the items (masterdata/KatalogBarang.h).
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QString>
#include <vector>

namespace db {
class Query;
}

// The item the screen takes as its current item.
struct TBarangPOS {
    QString KodeBarang; // empty: no such item
    QString Kode, Nama, Grup;
};
// By its key.
TBarangPOS BarangPOS(db::Connection& conn, const QString& KodeBarang);

// One unit of an item as the unit list offers it: once per unit.
struct TSatuanPOS {
    int IdSatuan = 0;
    QString Satuan;
    Decimal Faktor = Decimal(1); // base units in one such unit
    Decimal Harga;               // the price of one such unit
};

// The item's units, the base unit first: the price of each is the one stored for
// that unit at price level IdHarga, else at the lowest level the item has; a unit
// with no stored price costs the base unit's price times its factor.
std::vector<TSatuanPOS> SatuanJualBarang(db::Connection& conn, const QString& KodeBarang, int IdHarga);

// What Enter on a scanned or typed code shows: the item the code lookup
// (CariBarangKode) finds for it, a key before a barcode, its units at price level
// IdHarga (as SatuanJualBarang) and its stock in warehouse IdGudang (as
// StokGudang), in one statement while the station's copy is current: a scanner
// waits on it. No such item: an empty KodeBarang, no units, stock 0.
struct TScanPOS {
    TBarangPOS Barang;
    std::vector<TSatuanPOS> Satuan;
    Decimal Stok;
};
TScanPOS ScanBarangPOS(db::Connection& conn, const QString& Code, int IdHarga, int IdGudang);

// Running stock of the item in the warehouse (0 when it has no row).
Decimal StokGudang(db::Connection& conn, const QString& KodeBarang, int IdGudang);

// The item's default barter item and its name (both empty when it has none).
struct TBarterDefault {
    QString Kode, Nama;
};
TBarterDefault BarterDefault(db::Connection& conn, const QString& KodeBarang);

// The barter items a line may take ("-" for none is the caller's).
std::vector<TBarterDefault> DaftarBarangBarter(db::Connection& conn);

// Opens Query on the suggestion list for the typed text: the open, non-bonus items
// priced at the level whose code, barcode or name holds the text (only those in
// stock when selling is limited to it), and the services that match; with the price
// per base unit and the station's stock; at most 200, by name. Columns: kodebarang,
// kode, Barcode, nama, hargajual, totalstok. The text is bound, never pasted.
// The statement itself (its "{Kunci}" as BukaSaranKatalog fills it) and its values:
QString SqlSaranBarang(bool HanyaAdaStok);
db::Params ParamSaranBarang(const QString& Teks, int IdHarga, int IdGudang);
void BukaSaranBarangPOS(db::Query& Query, const QString& Teks, int IdHarga, int IdGudang, bool HanyaAdaStok);
