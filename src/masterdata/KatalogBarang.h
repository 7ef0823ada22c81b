#pragma once
// The station's copy of what it reads most about items: every item's codes, name,
// group, base unit and flags with the unit names (for the suggestions while a code
// is typed and for finding the item of a scanned code), and, once the counter asks,
// every item's conversion units and prices. A copy belongs to one connection. The
// database keeps versions of what is copied (`versidata` for the items' own columns
// and the units, `barang_versi` per item for its prices and conversion units), and
// the statement that uses the copy reads them, so that a change made at another
// station shows at the next use, at no extra round trip for a scan.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Query;
}

// An item as the copy holds it.
struct TBarangKatalog {
    QString KodeBarang, Kode, Barcode, Nama, Grup;
    std::optional<int> IdSatuan;     // the base unit (none: NULL)
    std::optional<int> Bonus, Tutup; // the flags (none: NULL)
};

// A conversion unit of an item: base units in one such unit (the stored
// jumlahkonv x jumlahasli, 1 where that is 0 or missing).
struct TKonversiKatalog {
    int IdSatuan = 0;
    Decimal Faktor;
};

// A price row of an item.
struct THargaKatalog {
    int IdHarga = 0;
    Decimal Harga;
    std::optional<int> IdSatuan;
};

// What a code read at the counter gives.
struct TBacaanKatalog {
    std::optional<TBarangKatalog> Barang; // none: no item has that code
    QString NamaSatuan;                   // of the base unit (empty when unknown)
    // Every conversion row of the item with its unit's name, and every price row.
    std::vector<std::pair<TKonversiKatalog, QString>> Konversi;
    std::vector<THargaKatalog> Harga;
    std::optional<Decimal> Stok; // the running stock in the warehouse (none: no row)
};

// The item a code names, as the code lookup finds it (a key, compared as the
// server compares keys, before a barcode; of several items with that barcode the
// lowest key), or with KunciSaja only by its key; with its units, prices and its
// stock in IdGudang. One statement when the copy is current.
TBacaanKatalog BacaBarangKatalog(db::Connection& conn, const QString& Code, int IdGudang,
                                 bool KunciSaja = false);

// Opens Query on Sql for the typed text: the items whose code, barcode or name
// holds Teks, as `LIKE '%teks%'` finds them, in the order of their names. Sql reads
// `barang` as b, tests the text with :teks (bound as that pattern), holds
// "{Kunci}" where a condition on b.kodebarang may narrow it to the items the copy
// finds, and ends with ORDER BY b.nama, b.kodebarang LIMIT Batas. Layak may leave
// out items whose row Sql would refuse anyway. The rows are the statement's own:
// the copy only spares the server reading every item.
void BukaSaranKatalog(db::Query& Query, const QString& Teks, const QString& Sql, db::Params Params,
                      const std::function<bool(const TBarangKatalog&)>& Layak, int Batas = 200);
