#include "sales/PoinUnit.h"
#include "units/KsMessages.h"

const QString SPoinTidakMencukupi = QStringLiteral("Poin pelanggan tidak mencukupi");

namespace {
Decimal Angka(const QString& teks, bool* ok) {
    return Decimal::fromString(QString(teks).trimmed().replace(QLatin1Char(','), QLatin1Char('.')), ok);
}
int KaliBarang(int jml) {
    return jml > 0 ? jml : 1;
}
} // namespace

int HitungPoin(bool HitungPoinPelanggan, Decimal SubTotal, const QString& Batas, const QString& Pengali) {
    if (!HitungPoinPelanggan)
        return 0;
    bool ok = false;
    const Decimal batas = Angka(Batas, &ok);
    if (!ok || batas <= Decimal(0))
        return 0;
    bool okKali = false;
    const qint64 kali = Angka(Pengali, &okKali).truncated();
    // Nothing is earned on a subtotal of 0 or less (an invoice of trade-ins only).
    if (!okKali || kali <= 0 || SubTotal <= Decimal(0))
        return 0;
    // Floor of the quotient, on the exact units.
    return int(SubTotal.units() / batas.units() * kali);
}

qint64 BiayaReward(const std::vector<TRewardPOS>& Reward) {
    qint64 biaya = 0;
    for (const TRewardPOS& r : Reward)
        biaya += qint64(r.JumlahPoin) * KaliBarang(r.JmlBarang);
    return biaya;
}

Decimal DiskonNilaiReward(const std::vector<TRewardPOS>& Reward) {
    Decimal d;
    for (const TRewardPOS& r : Reward)
        if (r.JenisReward == QLatin1String("Diskon Nominal"))
            d += r.DiskonNominal * Decimal(KaliBarang(r.JmlBarang));
    return d;
}

void UbahPoinPelanggan(db::Connection& conn, int IdPelanggan, qint64 Tambah, qint64 Biaya) {
    conn.execute(QStringLiteral(
                     "UPDATE pelanggan SET totalpoin = IFNULL(totalpoin, 0) + :tambah - :biaya "
                     "WHERE idpelanggan = :id AND (:biaya = 0 OR IFNULL(totalpoin, 0) + :tambah >= :biaya)"),
                 {{QStringLiteral("tambah"), Tambah},
                  {QStringLiteral("biaya"), Biaya},
                  {QStringLiteral("id"), IdPelanggan}});
    if (Biaya > 0 && conn.lastMatchedRows() == 0)
        RaiseRefusal(SPoinTidakMencukupi);
}
