#pragma once
// Stock adjustments (every `stoktaking` type, consignment intake's 8 included) and
// transfers between warehouses: save (new or loaded), delete, posting and
// unposting, each in one transaction of its own (joining the caller's), with plain
// values and a connection. The windows gather their lines and call these; tests
// and benchmarks call the same functions.
//
// One lock order for every write: the document's own header (FOR UPDATE, a loaded
// document only), the running-stock rows of its (item, warehouse) pairs
// (KunciStok), the numbering row, then its rows. A refusal is an EKsRefusal with
// the text the window shows after the rollback; nothing is written then.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <vector>

constexpr int tpKonsinyasi = 8; // consignment intake: a stoktaking type without a stoktaking_tipe row

extern const QString SDetailBarangKosong; // "Detail data barang belum diisi"
extern const QString SGudangSama;         // "Gudang asal dan gudang tujuan tidak boleh sama."
extern const QString SQtyMinus;           // "Qty tidak boleh minus."
extern const QString SQtyMelebihiStok;    // "Qty melebihi stok persediaan"

// ---- stock at a date ----

// The stock-card balance of an item in a warehouse up to a date: rows dated on it
// with a time after midnight are not counted. The SQL form takes the item and
// warehouse as SQL expressions (columns of the surrounding query, or literals);
// the second form takes the date as one too (a bound value's marker).
QString SqlStokPadaTanggal(const QString& KodeBarang, const QString& IdGudang, const QDate& Tanggal);
QString SqlStokPadaTanggal(const QString& KodeBarang, const QString& IdGudang, const QString& Tanggal);
Decimal StokPadaTanggal(db::Connection& conn, const QString& KodeBarang, int IdGudang, const QDate& Tanggal);

// ---- stock adjustments and consignment intake ----

struct TBarisPenyesuaian {
    QString KodeBarang;
    int IdGudang = 0;
    QString NamaBarang;
    Decimal Qty; // the adjustment: the quantity counted less the quantity held
    int IdSatuan = 0;
    Decimal Harga; // cost per unit
    QString Memo;
    QDate Kadaluarsa; // null: none
};

struct TPenyesuaianStok {
    // A loaded document's number (Baru false), or a new document's number chosen by
    // the caller (empty: numbered here, document kind 3).
    QString NoStokTaking;
    bool Baru = true;
    QDate Tanggal;
    int IdTipe = 0; // tpKonsinyasi for consignment intake
    QString Memo;
    Decimal Total; // the value of the counted stock, as the window shows it
    int IdKaryawan = 0;
    int IdUser = 0;
    std::vector<TBarisPenyesuaian> Baris;
};

// Writes the document posted and applies its stock effects; TanggalServer dates
// the settlements. A loaded document must still be there unposted. Refuses a
// missing type or employee, no line, a line without item or warehouse, an item
// twice in one warehouse and an item unknown to `barang`. Returns the number.
QString SimpanPenyesuaianStok(db::Connection& conn, const TPenyesuaianStok& Dokumen,
                              const QDate& TanggalServer);
// The list's posting toggle for a stoktaking document of any type.
void PostingPenyesuaianStok(db::Connection& conn, const QString& NoStokTaking, const QDate& TanggalServer);
void UnpostingPenyesuaianStok(db::Connection& conn, const QString& NoStokTaking);
// Deletes an unposted document with its lines (and any stock-card rows of it).
void HapusPenyesuaianStok(db::Connection& conn, const QString& NoStokTaking);
// Deletes every stoktaking document without a line; returns how many.
int HapusPenyesuaianKosong(db::Connection& conn);

// The temporary line table of the adjustment and consignment windows.
extern const QString SqlBuatPenyesuaianTemp;

struct TKepalaPenyesuaian {
    QString NoStokTaking;
    QDate Tanggal;
    int IdTipe = 0;
    QString Tipe;
    QString Memo;
    int IdKaryawan = 0;
    QString NamaKaryawan;
    bool Posting = false;
};
// Reads a document's header and refills `stoktaking_detailtemp` from its lines:
// held = the card balance up to the document's date, counted = held + the stored
// adjustment. Refused with "Data tidak ditemukan" when it is gone.
TKepalaPenyesuaian MuatPenyesuaianStok(db::Connection& conn, const QString& NoStokTaking);
// The lines of `stoktaking_detailtemp` as the save takes them (adjustment = qtyadj).
std::vector<TBarisPenyesuaian> BarisPenyesuaianTemp(db::Connection& conn);

// ---- transfers ----

struct TBarisMutasi {
    QString KodeBarang;
    Decimal Qty; // in the item's base unit
    int IdSatuan = 0;
};

struct TMutasiStok {
    QString NoMutasi; // as TPenyesuaianStok::NoStokTaking (document kind 4)
    bool Baru = true;
    QDate Tanggal;
    int IdGudangAsal = 0;
    int IdGudangTujuan = 0;
    QString Memo;
    int IdKaryawan = 0;
    int IdUser = 0;
    std::vector<TBarisMutasi> Baris;
    QString JualStokNol; // setting pgJualStokNol: "0" limits what leaves to the stock on hand
};

// Writes the transfer posted: stock card, running stock at both ends, the cost
// layers' move and the destination's barang_stok rows. Refuses a missing employee
// or warehouse, equal warehouses (by key), a negative quantity, an item twice, an
// item unknown to `barang` and, with the stock limit, a line beyond the source's
// running stock (SQtyMelebihiStok, under its lock). Returns the number.
QString SimpanMutasiStok(db::Connection& conn, const TMutasiStok& Dokumen);
// The list's posting, with the same stock limit (JualStokNol as in TMutasiStok).
void PostingMutasiStok(db::Connection& conn, const QString& NoMutasi, const QString& JualStokNol);
void UnpostingMutasiStok(db::Connection& conn, const QString& NoMutasi);
void HapusMutasiStok(db::Connection& conn, const QString& NoMutasi);

extern const QString SqlBuatMutasiTemp;

struct TKepalaMutasi {
    QString NoMutasi;
    QDate Tanggal;
    int IdGudangAsal = 0, IdGudangTujuan = 0;
    QString GudangAsal, GudangTujuan;
    QString Memo;
    int IdKaryawan = 0;
    QString NamaKaryawan;
    bool Posting = false;
};
// Reads a transfer's header and refills `mutasistok_detailtemp` from its lines
// (available = the card balance at the source).
TKepalaMutasi MuatMutasiStok(db::Connection& conn, const QString& NoMutasi);
std::vector<TBarisMutasi> BarisMutasiTemp(db::Connection& conn);
