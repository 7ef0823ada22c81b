#pragma once
// Writing items: the item editor and the item import gather plain values and call
// these functions inside one transaction; they refuse by throwing (never a box).
//
// Every item save first locks the numbering row of "Barang", so that saves of all
// stations run one after another: the code check and the key drawn from sp_kode
// then never race.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include "units/KsErrors.h"
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Query;
}

// A price level (idharga 1..16); stored only with both a price and a unit.
struct THargaLevel {
    int IdHarga = 0;
    std::optional<Decimal> HargaJual;
    int IdSatuan = 0; // 0: none
    QString Satuan;   // its name, for the editor
};

// A conversion unit: JumlahKonv of IdSatuanKonv hold JumlahAsli base units.
struct TSatuanKonversi {
    int IdSatuanKonv = 0;
    Decimal JumlahKonv = Decimal(1);
    Decimal JumlahAsli;
    int IdSatuanAsli = 0;
    QString SatuanKonv, SatuanAsli; // names, for the editor
};

struct TGudangBarang {
    int IdGudang = 0;
    QString AsalGudang; // name, for the editor
    Decimal Stok;       // running stock there (read by the loader; ignored by the save)
};

struct THargaPelanggan {
    int IdPelanggan = 0;
    Decimal HargaJual;
    int IdSatuan = 0;
    QString Pelanggan, Satuan; // names, for the editor
};

struct TStokAwalGudang {
    int IdGudang = 0;
    Decimal Stok; // base units, may be 0 or below
};

// One item as the editor holds it.
struct TBarang {
    QString KodeBarang; // empty: a new item (the save draws its key)
    QString Kode;
    QString Barcode;
    QString Nama;
    QString Memo;
    QString Grup = QStringLiteral("Barang");
    std::optional<int> IdKategori, IdTipe, IdMerk;
    int IdSatuan = 0; // base unit; 0: none
    Decimal HargaPokok;
    bool Berpajak = false, MultiSatuan = false, Konsinyasi = false, Tutup = false, Bonus = false;
    std::vector<THargaLevel> Harga;
    std::vector<TSatuanKonversi> Satuan;
    std::vector<TGudangBarang> Gudang;
    std::vector<THargaPelanggan> HargaPelanggan;
    std::vector<TStokAwalGudang> StokAwal; // new items only
    // Names and totals for the editor (filled by MuatBarang).
    QString Kategori, Merk, Tipe, NamaSatuan;
    Decimal TotalStok;
};

// Who saves and when (the signed-in user, the server's date).
struct TPenyimpanBarang {
    int IdUser = 0;
    int IdKaryawan = 0;
    QDate Tanggal;
};

// The field a refusal is about, so the window can focus it.
enum class NIsianBarang { ibLain, ibKode, ibNama, ibGrup, ibKategori, ibSatuan, ibQtyAsli, ibGudang };

class EBarangDitolak : public EKsRefusal {
public:
    EBarangDitolak(NIsianBarang isian, const QString& message) : EKsRefusal(message), m_isian(isian) {}
    NIsianBarang Isian() const { return m_isian; }

private:
    NIsianBarang m_isian;
};

extern const QString SBarangSudahDigunakanHapus; // "Data sudah digunakan, jadi tidak bisa dihapus"
extern const QString
    SGudangMasihAdaStok; // "Di Gudang ini masih ada sisa stok, silakan kosongkan dulu stok di gudang ini"
extern const QString SQtyAsliHarusDiisi; // "Qty Asli harus diisi"

// The required fields in the editor's order: "Kode", "Nama", "Grup", "Kategori"
// (goods only), "Satuan"; each refused as caption + " harus diisi".
void CekIsianBarang(const TBarang& Barang);

// Saves the item with its price levels, conversion units (only while MultiSatuan),
// warehouses and customer prices, and its opening-stock document (lines only for a
// new item). Refuses another item's Kode, a conversion unit whose Qty Asli is not
// above 0, and dropping a warehouse that still holds stock. Returns the key. Runs
// in the caller's transaction or its own.
QString SimpanBarang(db::Connection& conn, const TBarang& Barang, const TPenyimpanBarang& Oleh);

// Locks the numbering row of items by its key; every item save (editor and
// import) passes here first, so the code check and the key drawn never race.
// Refused when items have no numbering row.
void KunciNomorBarang(db::Connection& conn);
// A new internal item key from sp_kode with "Barang"; refused when empty.
QString KodeBarangBaru(db::Connection& conn);
// Jumlah new keys at once, those Jumlah calls of sp_kode with "Barang" would give:
// the numbering row's prefix and the last 7 digits of 10000000 + its counter,
// counted on one by one; the counter moves on by Jumlah. Refused as KodeBarangBaru.
QStringList KodeBarangBaru(db::Connection& conn, int Jumlah);

// One row of an item's levels, conversion units, warehouses or customer prices,
// from the item's tables or the editor's (their columns carry the same names).
THargaLevel HargaLevelDariBaris(const db::Query& q);
TSatuanKonversi SatuanKonversiDariBaris(const db::Query& q);
TGudangBarang GudangBarangDariBaris(const db::Query& q);
THargaPelanggan HargaPelangganDariBaris(const db::Query& q);

// The item as the editor shows it; KodeBarang is empty when there is no such item.
TBarang MuatBarang(db::Connection& conn, const QString& KodeBarang);

// Deletes an item with its levels, conversion units, warehouses, customer prices
// and zero running-stock rows. Refused (SBarangSudahDigunakanHapus) when any
// document, stock-card row, cost layer, slice, shortfall, reward, barter setting,
// held cart or order names it, or it holds running stock; its own opening-stock
// lines of quantity 0 (and their empty stock-card rows) go with it.
void HapusBarang(db::Connection& conn, const QString& KodeBarang);
