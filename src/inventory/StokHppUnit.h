#pragma once
// The stock and cost rules every document that moves stock applies inside its own
// save or posting transaction: unit factors, the running stock `stokakhir`, the
// row locks that let several stations post the same items at once, and the
// first-in-first-out cost layers (`barang_hpp`) with their consumption slices
// (`barang_hpp_pakai`) and unsettled issues (`barang_hpp_minus`).
//
// Every function takes a document's lines once and works in a handful of
// statements whatever the number of lines and layers: one read of what it needs,
// the rest computed here, then one batched write per table.
//
// The order a document follows inside its transaction:
//   1. KunciStok over all its (item, warehouse) pairs, before it writes its lines:
//      inserting lines takes shared locks on the items, so locking them later could
//      deadlock with a purchase that changes the item's last cost;
//   2. its header and lines, then its stock-card procedure (sp_kartu_stok_...);
//   3. UbahStokAkhir;
//   4. receiving lines: SesuaikanHPPMinus; issuing lines: PakaiHPP (and the sales
//      line costs by HargaPokokBaris).
// Unposting: KunciStok, delete the stock-card rows, UbahStokAkhir with the
// opposite sign, KembalikanHPPPakai.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TKsSQL;

// Stock-card kinds (`kartu_stok`.`jenistransaksi`), reused as the slice kinds of
// `barang_hpp_pakai`.
enum NJenisTransaksi {
    jtPenjualan = 1,
    jtPembelian = 2,
    jtMutasiBarang = 3,
    jtPenyesuaian = 4,
    jtReturBeli = 5,
    jtReturJual = 6,
    jtPengembalianKeSupplier = 7,
    jtPenukaranDariSupplier = 8,
    jtPengembalianDariPelanggan = 9,
    jtPenukaranKePelanggan = 10
};

// The refusal of unposting a receiving document whose layers were consumed.
extern const QString SBarangSudahDigunakan; // "Barang sudah digunakan di penjualan tidak dapat di unposting"

// One line of a stock document.
struct TBarisStok {
    QString KodeBarang;
    int IdGudang = 0;
    Decimal Qty;                 // in the line's own unit; the sign is as each function says
    int IdSatuan = 0;            // the line's unit; 0 means the item's base unit
    Decimal Faktor = Decimal(1); // base units in one unit of the line (IsiFaktorSatuan)
    Decimal QtyDasar() const { return Qty * Faktor; }
};

struct TPasanganStok {
    QString KodeBarang;
    int IdGudang = 0;
    auto operator<=>(const TPasanganStok&) const = default;
};

// ---- unit factor ----

// Base units in one unit IdSatuan of the item: 1 for the base unit and for a unit
// without a conversion row (or with a factor of 0), else jumlahkonv × jumlahasli.
Decimal FaktorSatuan(db::Connection& conn, const QString& KodeBarang, int IdSatuan);
// Fills Faktor of every line in one query.
void IsiFaktorSatuan(db::Connection& conn, std::vector<TBarisStok>& Baris);

// ---- locking ----

// The distinct (item, warehouse) pairs of the lines, ascending.
std::vector<TPasanganStok> PasanganStok(const std::vector<TBarisStok>& Baris);
// Locks each item (`barang`) and then its running-stock rows of the given pairs,
// in ascending order of item code then warehouse, then creates a missing
// `stokakhir` row with 0. With SemuaGudang every existing running-stock row
// of those items is locked as well (documents whose layers or unsettled rows span
// every warehouse). Two stations posting the same items then wait for each other.
// Fails (DbError) when no transaction is open on the connection.
void KunciStok(db::Connection& conn, std::vector<TPasanganStok> Pasangan, bool SemuaGudang = false);
void KunciStok(db::Connection& conn, const std::vector<TBarisStok>& Baris, bool SemuaGudang = false);

// ---- what the lines may hold ----

// Refuses an item code `barang` does not know ("Barang %1 tidak ditemukan di data
// barang"): a line of it could not be written.
void CekBarangAda(db::Connection& conn, const QStringList& KodeBarang);
// Refuses a line whose base quantity is beyond the stock columns (running stock,
// layers, slices), naming "Qty" (CekKolom), before anything is written.
void CekQtyKolom(db::Connection& conn, const std::vector<TBarisStok>& Baris);

// ---- the stock limit ----

// Selling limited to the stock on hand (setting pgJualStokNol "0") holds for every
// path that takes stock out, checked under the running-stock locks (KunciStok
// first): the lines' base quantities (unit factors filled) summed per item and
// warehouse against `stokakhir`; more than that refuses with Teks. Services hold
// no stock and are never limited.
bool StokDibatasi(const QString& JualStokNol);
void CekStokKeluar(db::Connection& conn, const std::vector<TBarisStok>& Baris, const QString& Teks);

// ---- running stock ----

// stok = stok + Arah × the line's base quantity, one upsert per line in one
// statement (a missing row is created with that amount). Arah is +1 or -1; a
// stock adjustment passes its signed quantities with +1.
void UbahStokAkhir(db::Connection& conn, const std::vector<TBarisStok>& Baris, int Arah);

// ---- cost layers ----

enum NLingkupGudang {
    lgGudangBaris, // the layers and unsettled rows of the line's warehouse
    lgSemuaGudang  // those of every warehouse (consignment intake and the like)
};

// An issuing document as PakaiHPP sees it.
struct TDokumenHPP {
    QString NoTrans;
    QDate Tanggal;                    // slices, tglhabis and unsettled rows carry it
    int JenisTransaksi = jtPenjualan; // slice kind
    NLingkupGudang Lingkup = lgGudangBaris;
    bool GudangDiPotongan = true; // slices carry idgudang and tglbrgmasuk
    bool CatatKekurangan = true;  // what the layers do not cover becomes a barang_hpp_minus row
};

// What one line consumed.
struct THasilPakai {
    Decimal QtyDasar;         // base quantity issued
    Decimal QtyLapisan;       // taken from layers
    Decimal QtyKurang;        // not covered by layers
    Decimal Biaya;            // slices × their cost + the shortfall × the item's last cost
    Decimal HargaPokokBarang; // the item's last cost (barang.hargapokok) when consumed
    bool AdaLapisan = false;  // the line found at least one open layer
};

// Consumes the oldest open layers for every line with a positive base quantity
// (Qty > 0), in line order; returns one result per line (empty for the others).
std::vector<THasilPakai> PakaiHPP(db::Connection& conn, const TDokumenHPP& Dokumen,
                                  const std::vector<TBarisStok>& Baris);

// Several issuing documents of one warehouse scope, consumed one after the other
// exactly as PakaiHPP on each in turn would consume them, in one read and one write
// per table; returns each document's results.
struct TPakaiDokumen {
    TDokumenHPP Dokumen;
    std::vector<TBarisStok> Baris;
};
std::vector<std::vector<THasilPakai>> PakaiHPPBanyak(db::Connection& conn,
                                                     const std::vector<TPakaiDokumen>& Dokumen);

// The cost of each sales line per unit of the line's own unit, by the costing method
// (setting pgHPP). All lines of one item share one cost per base unit, times each
// line's unit factor: under "FIFO", when the item's lines found a layer, the cost
// they consumed divided by their base quantity; otherwise the item's last cost.
// (A box and a piece of one item costed line by line would each carry their own
// slices' price, and a box could end up with a piece's cost.)
std::vector<Decimal> HargaPokokBaris(const QString& MetodeHPP, const std::vector<TBarisStok>& Baris,
                                     const std::vector<THasilPakai>& Hasil);

// Settles earlier unsettled issues of the lines' items (lines with Qty > 0) against
// the receiving document's own layers, oldest unsettled first. Tanggal is the
// settlement date (the caller's server date).
void SesuaikanHPPMinus(db::Connection& conn, const QString& NoTrans, const std::vector<TBarisStok>& Baris,
                       const QDate& Tanggal, NLingkupGudang Lingkup = lgGudangBaris);

// A batched upsert of the cost tables that must only change rows that exist (a
// missing row would be inserted): thrown when any row sent was not there.
void UbahBaris(db::Connection& conn, const TKsSQL& ubah);

// A settled row (a shortfall, or a layer settled earlier) and what a give-back
// reopens of it (Buka) out of what is still settled (Sisa).
struct TBukaLagi {
    QString NoTrans, Kode;
    int Gudang = 0;
    Decimal Sisa, Buka;
};

// Reopens the shortfall rows by their Buka: that much of each row's settled
// quantity goes back to unsettled. The rows must exist.
void BukaMinusLagi(db::Connection& conn, const std::vector<TBukaLagi>& Baris);

// True when layers of document NoTrans hold quantity consumed by other documents.
bool HPPSudahDipakai(db::Connection& conn, const QString& NoTrans);

// Gives back everything document NoTrans did to the cost layers, for its
// unposting. Refused (EKsRefusal with SBarangSudahDigunakan, nothing written)
// when other documents consumed its layers. Otherwise: the settlements
// its layers absorbed go back to the settled rows, newest first (in the layers'
// warehouse, or every warehouse with lgSemuaGudang), and its layers go; what its
// slices took goes back to exactly those layers, the part of its unsettled rows
// that later receipts settled goes back to the settling layers (newest first), and
// its slices and unsettled rows go. Slices written without their warehouse (a
// purchase return's) go back to the layers of IdGudangPotongan, the warehouse the
// document issued from; with 0 (consumption over every warehouse) to any layer of
// the slice's document and item.
void KembalikanHPPPakai(db::Connection& conn, const QString& NoTrans, NLingkupGudang Lingkup = lgGudangBaris,
                        int IdGudangPotongan = 0);

// The transfer's move of cost layers: each item gets one layer at the destination
// (the whole line, dated Tanggal, at the cost of the oldest open layer at the
// source, or at the item's last cost when the source has none), then the lines are
// consumed at the source (slice kind 1). Lines are in base units.
void PostingHppMutasi(db::Connection& conn, const QString& NoMutasi, const QDate& Tanggal, int IdGudangAsal,
                      int IdGudangTujuan, const std::vector<TBarisStok>& Baris);
