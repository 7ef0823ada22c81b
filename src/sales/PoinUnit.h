#pragma once
// Loyalty points of a customer: what a sale earns, what chosen rewards cost, and
// the one relative update that books both.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDateTime>
#include <QString>
#include <vector>

extern const QString SPoinTidakMencukupi; // "Poin pelanggan tidak mencukupi"

// A reward chosen for a sale (a row of rewardpoin_penukaran_temp).
struct TRewardPOS {
    int Idx = 0;
    int JumlahPoin = 0;
    QString JenisReward = QStringLiteral("Gratis"); // "Gratis", "Diskon Persen", "Diskon Nominal"
    Decimal NilaiPenukaran;
    Decimal DiskonNominal;
    Decimal DiskonPersen;
    QString KodeBarang;
    QString Kode;
    QString NamaBarang;
    int JmlBarang = 0;
    Decimal HargaPokok;
    Decimal HargaJual;
};

// Points a sale of SubTotal earns: Floor(SubTotal / Batas) × Pengali for a customer
// who counts points. None when Batas (setting pgNominalBatasPoin) is empty, not a
// number or not above 0, when Pengali (pgPengali, its whole number) is empty or not
// above 0, and on a SubTotal of 0 or less. Counted in 64 bits and capped at what a
// points column holds (PoinMaks).
constexpr qint64 PoinMaks = 2147483647; // INT(11)
qint64 HitungPoin(bool HitungPoinPelanggan, Decimal SubTotal, const QString& Batas, const QString& Pengali);

// Points the rewards cost: Σ jumlahpoin × jmlbarang, a jmlbarang of 0 or less counting 1.
qint64 BiayaReward(const std::vector<TRewardPOS>& Reward);

// The fixed bill discount the amount rewards give: Σ diskonnominal × jmlbarang of the
// "Diskon Nominal" rewards, a jmlbarang of 0 or less counting 1.
Decimal DiskonNilaiReward(const std::vector<TRewardPOS>& Reward);

// totalpoin = totalpoin + Tambah − Biaya in one guarded update, capped at PoinMaks:
// a customer whose balance (with Tambah) does not cover Biaya, or who does not exist
// while Biaya is above 0, refuses with SPoinTidakMencukupi and nothing changes.
void UbahPoinPelanggan(db::Connection& conn, int IdPelanggan, qint64 Tambah, qint64 Biaya);

// ---- redemption rows and their movements ----
//
// Every redemption row costs jumlahpoin × jmlbarang, a jmlbarang of 0 or less
// counting 1: charged, shown, refunded and given back alike, so that a delete
// returns exactly what the save took.

extern const QString SDiubahMelaluiPenjualan;  // "Data ini dapat diubah melalui menu penjualan"
extern const QString SDihapusMelaluiPenjualan; // "Data ini dapat dihapus melalui menu penjualan"
extern const QString SRewardHarusDiisi;        // "Reward harus diisi"
extern const QString SPelangganHarusDiisi;     // "Pelanggan harus diisi"

qint64 BiayaBarisReward(int JumlahPoin, int JmlBarang);

// The rewards chosen for one sale or redemption, in the connection's temporary
// table rewardpoin_penukaran_temp: made only when missing, so that the redemption
// dialog works on the table of the sale window that opened it.
extern const QString SqlBuatRewardTemp;

// The rows of a redemption table (rewardpoin_penukaran_temp or a window's own
// table; a code constant), in idx order.
std::vector<TRewardPOS> BacaTabelReward(db::Connection& conn, const QString& Tabel);
// The rows of one stored redemption, in idx order.
std::vector<TRewardPOS> BacaPenukaranPoin(db::Connection& conn, const QString& Nomor);

// A stand-alone redemption (no sale). Without Nomor it takes a number of kind 18
// dated Tanggal; with one, its stored rows are locked, refunded to the customer
// they were charged to and replaced. The chosen customer is then charged by one
// guarded relative update ("Poin pelanggan tidak mencukupi" when the balance does
// not cover it). Rows of a sale are refused. Returns the number; never commits.
QString SimpanPenukaranPoin(db::Connection& conn, const QString& Nomor, int IdPelanggan,
                            const std::vector<TRewardPOS>& Reward, const QDateTime& Tanggal, int IdUser);
// Deletes a stand-alone redemption, refunding only the rows it deletes (a second
// delete finds none and refunds nothing). Rows of a sale are refused. Returns the
// number of rows deleted.
int HapusPenukaranPoin(db::Connection& conn, const QString& Nomor);

// A sale's points follow the sale. Before a stored sale is written again, its
// redemptions are refunded to their customers and deleted (the save then stores
// and charges the rows it holds now): returns the points refunded.
qint64 BatalkanPenukaranPenjualan(db::Connection& conn, const QString& NoNota);
// A sale being deleted: its redemptions refunded and deleted, and the points it
// earned (jual.poin) taken back from its customer, never below zero. Call before
// the sale's rows go.
void HapusPoinPenjualan(db::Connection& conn, const QString& NoNota);

// ---- the rewards catalogue ----

// Replaces the catalogue with Rows (jumlahpoin … namabarang of each), numbered
// 1 … n in their order. One transaction (joins the caller's).
void SimpanRewardPoin(db::Connection& conn, const std::vector<TRewardPOS>& Rows);
// The catalogue's rows in id order (or those of an editor's table of its layout).
std::vector<TRewardPOS> BacaRewardPoin(db::Connection& conn,
                                       const QString& Tabel = QStringLiteral("rewardpoin"));

// ---- the redemption list ----

// The list's statement for a period: both days whole, as a range on tanggal so
// the index serves it.
QString SqlDataPenukaranPoin(const QDate& Dari, const QDate& Sampai);
