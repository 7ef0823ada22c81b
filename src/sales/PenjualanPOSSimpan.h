#pragma once
// The counter sale's write: the cart the cashier screen keeps, the payment of its
// dialog and the rewards chosen, turned into one stored sale with its stock, cost,
// points, redemptions and barter adjustment, inside the caller's transaction.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include "sales/PoinUnit.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

extern const QString SDetailBarang;   // "Detail barang yang dijual"
extern const QString SStokTidakCukup; // "Jumlah Barang melebihi dari jumlah barang yang tersedia!"
extern const QString SMemoBarter;     // "penyesuaian karena penjualan barter"
extern const QDate TanggalNol;        // 1899-12-30, the due date before a term was chosen

// One cart line; amounts per unit of the line's unit.
struct TBarisPOS {
    int NoUrut = 0;
    QString KodeBarang;
    QString NamaBarang;
    Decimal Qty;
    int IdSatuan = 0;
    QString Satuan;
    Decimal HargaJual;
    Decimal DiskPersen;
    Decimal DiskNominal;
    Decimal DiskNilai;
    QString DiskABC = QStringLiteral("0+0+0");
    Decimal DiskABCNominal;
    Decimal DiskTotal;
    Decimal SubTotal;
    QString Memo;
    bool Bonus = false;       // status "Bonus"
    bool Reward = false;      // a free item of a redeemed reward (also a bonus line)
    QString KodeBarangBarter; // empty: no barter item
    QString NamaBarangBarter;
    // Recomputes DiskNominal, DiskTotal and SubTotal from price, quantity and discounts.
    void Hitung();
};

// The payment dialog's result.
struct THasilPembayaranKasir {
    Decimal diskabcnominal;
    Decimal disknilai;
    Decimal diskpersen;
    Decimal disknominal;
    Decimal pajakpersen;
    Decimal pajaknominal;
    Decimal pembulatan;
    Decimal bayar;
    Decimal totaldiskon;
    Decimal kembalian;
    QString diskabc = QStringLiteral("0+0+0");
    QString nokartu;
    QString jenisbayar = QStringLiteral("Cash");
    bool cetak = false; // confirmed with the key that prints the receipt
    int idbank = 0;
    int idjenisbayar = 0;
    bool ok = false; // confirmed, not cancelled
};

// The sale's header as the screen holds it, with the settings the save follows.
struct TKepalaPOS {
    QDateTime Tanggal; // the server clock
    int IdKaryawan = 0;
    int IdPelanggan = 0;
    int IdTermin = 1;
    QDate JatuhTempo = TanggalNol;
    int IdUser = 0;
    int IdGudang = 0;
    // Settings: pgHPP, pgNominalBatasPoin, pgPengali, pgJualStokNol.
    QString MetodeHPP;
    QString BatasPoin;
    QString PengaliPoin;
    QString JualStokNol;
};

// Sum of the lines' subtotals.
Decimal SubTotalPOS(const std::vector<TBarisPOS>& Baris);

// Writes the sale and returns its number. Runs inside the caller's open
// transaction and never commits; throws (nothing is shown) on every failure, the
// caller rolling back. Locks in the one order of every sale write: the running
// stock of the sold and barter items, the customer row, the numbers (adjustment,
// sale, redemption).
QString SimpanPenjualanPOS(db::Connection& conn, const TKepalaPOS& Kepala,
                           const std::vector<TBarisPOS>& Baris, const THasilPembayaranKasir& Bayar,
                           const std::vector<TRewardPOS>& Reward);

// A text cut to the length of its column (strict servers refuse a longer one).
QString PotongKolom(const QString& Teks, int Panjang);
