#pragma once
// The item records every document window receives, the unit rules of prices, and
// the statements and loaders behind the five item lookups. Everything here is
// widget-free: the lookup windows show these statements, the cashier screen and
// the tests call the loaders directly.
//
// Callers narrow a lookup with a typed filter, never with SQL text: the
// conditions come from constants here and the values are bound.
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// ---- records ----

struct TDataBarang {
    QString kodebarang; // empty: nothing chosen or found
    QString kode;
    QString barcode;
    QString nama;
    QString memo;
    QString grup;
    QString satuan;
    QString asalgudang;
    QString merk;
    QString tipe;
    int idkategori = 0;
    int idgudang = 0;
    int idsatuan = 0;
    int berpajak = 0;
    QString idmerk; // empty when none
    QString idtipe; // empty when none
    int multisatuan = 0;
    int konsinyasi = 0;
    int tutup = 0;
    Decimal hargapokok;
    Decimal hargajual; // per base unit
    Decimal totalstok; // base units
    bool exactkodebarang = false;
};

struct TDataBarangTransaksi {
    QString kodebarang; // empty: nothing chosen
    QString kode;
    QString nama;
    QString satuan;    // the item's base unit name (a return's source: the sale line's unit)
    QString teks;      // stays empty
    QVariant varian;   // stays empty
    int idsatuan = 0;  // the item's base unit (a return's source: the sale line's unit)
    Decimal qty;       // the line's quantity in the line's unit (a return's source: what is left)
    Decimal harganota; // the line's price less its three discount amounts
};

struct TDataItemPoin {
    QVariant id; // Null: nothing chosen
    int jumlahpoin = 0;
    QString jenisreward;
    QString kodebarang;
    QString kode;
    QString namabarang;
    Decimal nilaipenukaran;
    Decimal diskonnominal;
    Decimal diskonpersen;
    Decimal hargapokok;
    Decimal hargajual;
};

// ---- units and prices ----

// A price stated for unit IdSatuanHarga as a price per base unit: itself for the
// base unit, divided by the unit's conversion (base units in one such unit) for a
// conversion unit, 0 for a unit the item lacks (no conversion given, or 0).
Decimal HargaPerSatuanDasar(Decimal Harga, int IdSatuanHarga, int IdSatuanDasar,
                            std::optional<Decimal> JumlahAsli);
// The same rule as an SQL expression over the aliases of an item (b), a price row
// (bh: hargajual, idsatuan) and the item's conversion row for the price's unit (bt).
QString SqlHargaPerSatuanDasar(const QString& b = QStringLiteral("b"),
                               const QString& bh = QStringLiteral("bh"),
                               const QString& bt = QStringLiteral("bt"));

// ---- lookup filters ----

// The window temporary tables a lookup may test items against.
enum class NTabelTemp {
    ttTidakAda,
    ttJualDetail,          // jualdetailtemp
    ttBeliDetail,          // belidetailtemp
    ttOrderDetail,         // orderdetailtemp
    ttOrderSupplierDetail, // ordersupplierdetailtemp
    ttStokTakingDetail,    // stoktaking_detailtemp
    ttMutasiDetail,        // mutasistok_detailtemp
    ttReturJualDetail,     // returjual_detailtemp
    ttReturBeliDetail,     // returbeli_detailtemp
    ttGudangStandard,      // GudangStandardTemp
    ttGudangBS,            // GudangBSTemp
    ttBarangBarter         // barangbarter_temp
};
QString NamaTabelTemp(NTabelTemp t);

// Where the item lookup's rows come from.
enum class NSumberBarang {
    sbDaftar, // every item per warehouse and price level, with its running stock
    // Consignment goods (grup "barang", konsinyasi 1) once per storage place (once
    // without one when the item has none), the last cost as price and as stock the
    // stock card's balance of that place up to TanggalStok (midnight: later rows of
    // that day not counted).
    sbKonsinyasiPadaTanggal,
    // Goods (grup "barang") once per storage place (once without one when the item
    // has none), the last cost as price and the running stock of that place as stock.
    sbBarangPerGudang
};

struct TFilterBarang {
    NSumberBarang Sumber = NSumberBarang::sbDaftar;
    QDate TanggalStok;                 // sbKonsinyasiPadaTanggal: the document date
    std::optional<int> IdGudang;       // the row's warehouse (bs.idgudang)
    std::optional<int> IdHarga;        // the price level (bh.idharga)
    std::optional<int> IdPelanggan;    // the customer (customer-price lookup only)
    std::optional<QString> Grup;       // "Barang" or "Jasa"
    std::optional<bool> Bonus;         // b.bonus
    std::optional<bool> Konsinyasi;    // b.konsinyasi
    std::optional<bool> Tutup;         // b.tutup
    std::optional<QString> KodeBarang; // one item
    NTabelTemp TabelTemp = NTabelTemp::ttTidakAda;
    bool DiTabelTemp = false;        // true: only items in it; false: items not in it
    bool SatuBarisPerBarang = false; // one row per item (first warehouse and level met)
    bool UrutNama = false;           // ordered by name (with one row per item)
    bool StokDiAtasNol = false;      // totalstok > 0
    bool TambahJasa = false;         // add every service, each stored price a row, stock 0
};

// ---- the item lookup (CariBarang) ----

// The lookup's statement with the filter's conditions; the values go into Params
// (marker ':').
QString SqlCariBarang(const TFilterBarang& Filter, db::Params& Params);
std::unique_ptr<db::Query> BukaCariBarang(db::Connection& conn, const TFilterBarang& Filter);
// The current row of a CariBarang or CariBarangHargaPelanggan query as a record.
TDataBarang DataBarangDariBaris(const db::Query& q);

// ---- the code lookup (CariBarangKode) ----

// The item whose key or barcode equals Code (case ignored): a key match before a
// barcode match, then its lowest warehouse, then its lowest price level. Empty
// kodebarang when nothing matches; exactkodebarang when Code equals the key as
// stored, letter case included. Never shows anything.
TDataBarang CariBarangKode(db::Connection& conn, const QString& Code);
// The statement itself, with ':kode' for the code (for EXPLAIN and benchmarks).
QString SqlCariBarangKode();
// Its first step alone, for readers that need only the item: a one-row derived
// table `x` whose `kunci` is the key CariBarangKode would find for ':kode' (NULL
// when none).
QString SqlKunciBarangKode();
// The same key as a value, for a condition such as `b.kodebarang = <it>`: the
// server reads it once, before the item, with no derived table to materialise.
QString SqlNilaiKunciBarangKode();

// ---- the customer-price lookup (CariBarangHargaPelanggan) ----

QString SqlCariBarangHargaPelanggan(const TFilterBarang& Filter, db::Params& Params);
std::unique_ptr<db::Query> BukaCariBarangHargaPelanggan(db::Connection& conn, const TFilterBarang& Filter);

// ---- the line lookup (CariBarangTransaksi) ----

// stReturJual: one row per item of a sale with what the sale still has to give
// back (qty) in the unit of the item's first line of the sale (idsatuan, satuan).
enum class NSumberTransaksi { stJual, stBeli, stReturJual };
// The lines of one sale or purchase; with Filter.TabelTemp only items not (or
// only items) in that table; Filter.Grup restricts the item group.
QString SqlCariBarangTransaksi(NSumberTransaksi Sumber, const QString& NoDokumen, const TFilterBarang& Filter,
                               db::Params& Params);
std::unique_ptr<db::Query> BukaCariBarangTransaksi(db::Connection& conn, NSumberTransaksi Sumber,
                                                   const QString& NoDokumen, const TFilterBarang& Filter);
TDataBarangTransaksi DataBarangTransaksiDariBaris(const db::Query& q);
// What sale :nonota still has to give back per item, in base units (kodebarang,
// sisa): its lines of the item, bonus lines included, less the item on the sale's
// returns other than :kecuali, posted or not. Units convert as the stock card does.
QString SqlSisaReturJual();

// ---- the reward lookup (CariItemPoin) ----

struct TFilterItemPoin {
    std::optional<QString> JenisReward; // "Gratis", "Diskon Nominal", "Diskon Persen"
    std::optional<int> BatasPoin;       // jumlahpoin <= the limit
};
QString SqlCariItemPoin(const TFilterItemPoin& Filter, db::Params& Params);
std::unique_ptr<db::Query> BukaCariItemPoin(db::Connection& conn, const TFilterItemPoin& Filter);
// The current reward row as a record, with its item's cost and level-1 price.
TDataItemPoin DataItemPoinDariBaris(db::Connection& conn, const db::Query& q);
