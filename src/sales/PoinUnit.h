#pragma once
// Loyalty points of a customer: what a sale earns, what chosen rewards cost, and
// the one relative update that books both.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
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
// above 0, and on a SubTotal of 0 or less.
int HitungPoin(bool HitungPoinPelanggan, Decimal SubTotal, const QString& Batas, const QString& Pengali);

// Points the rewards cost: Σ jumlahpoin × jmlbarang, a jmlbarang of 0 or less counting 1.
qint64 BiayaReward(const std::vector<TRewardPOS>& Reward);

// The fixed bill discount the amount rewards give: Σ diskonnominal × jmlbarang of the
// "Diskon Nominal" rewards, a jmlbarang of 0 or less counting 1.
Decimal DiskonNilaiReward(const std::vector<TRewardPOS>& Reward);

// totalpoin = totalpoin + Tambah − Biaya in one guarded update: a customer whose
// balance (with Tambah) does not cover Biaya, or who does not exist while Biaya is
// above 0, refuses with SPoinTidakMencukupi and nothing changes.
void UbahPoinPelanggan(db::Connection& conn, int IdPelanggan, qint64 Tambah, qint64 Biaya);
