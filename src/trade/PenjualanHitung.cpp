/*
 * Computes line totals, chained discounts, due dates and the counter payment on Decimal values,
 * without state or I/O. HitungPembayaran runs the whole payment chain, using HitungDiskonABC for
 * the chained part and PembulatanRatusan for the final step.
 */
#include "trade/PenjualanHitung.h"
#include <QStringList>

namespace {
const Decimal Seratus(100);

Decimal Persen(Decimal Jumlah, Decimal Persen) {
    return Jumlah * Persen / Seratus;
}
} // namespace

TNilaiBaris HitungBaris(Decimal Harga, Decimal Qty, Decimal DiskPersen, Decimal DiskNilai,
                        Decimal DiskABCNominal) {
    TNilaiBaris n;
    n.DiskNominal = Persen(Harga, DiskPersen);
    n.DiskTotal = n.DiskNominal + DiskNilai + DiskABCNominal;
    n.SubTotal = (Harga - n.DiskTotal) * Qty;
    return n;
}

TDiskonABC HitungDiskonABC(Decimal Jumlah, Decimal a, Decimal b, Decimal c) {
    TDiskonABC d{a, b, c, {}, {}, {}, {}};
    // Each percentage works on what the one before left: 100 with 10, 5 and 2 gives 90, 85.5 and
    // 83.79, so Nominal is 16.21, not 17.
    d.A = Jumlah - Persen(Jumlah, a);
    d.B = d.A - Persen(d.A, b);
    d.C = d.B - Persen(d.B, c);
    d.Nominal = Jumlah - d.C;
    return d;
}

QString TeksDiskonABC(Decimal a, Decimal b, Decimal c) {
    return a.toString() + QLatin1Char('+') + b.toString() + QLatin1Char('+') + c.toString();
}

TPersenABC BacaDiskonABC(const QString& Teks) {
    const QStringList bagian = Teks.split(QLatin1Char('+'));
    Decimal v[3];
    for (int i = 0; i < 3 && i < bagian.size(); ++i) {
        bool ok = false;
        const Decimal d =
            Decimal::fromString(bagian[i].trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
        v[i] = ok ? d : Decimal(0);
    }
    return {v[0], v[1], v[2]};
}

Decimal PembulatanRatusan(Decimal Jumlah) {
    constexpr std::int64_t ratus = 100 * Decimal::One;
    const std::int64_t u = Jumlah.units();
    std::int64_t q = u / ratus;
    std::int64_t r = u % ratus;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..ratus: -12,350
    // gives q = -124 and a remainder of 50, and the even q stays, for an adjustment of -50.
    if (r < 0) { // floor division
        r += ratus;
        --q;
    }
    if (2 * r > ratus || (2 * r == ratus && (q % 2 != 0)))
        ++q;
    return Decimal::fromUnits(q * ratus) - Jumlah;
}

QDate JatuhTempo(const QDate& Tanggal, int Tahun, int Bulan, int Hari) {
    // The order matters at month ends: 30 January plus one month and one day is 1 March in a
    // common year, but days first would give 28 February.
    return Tanggal.addYears(Tahun).addMonths(Bulan).addDays(Hari);
}

THitungPembayaran HitungPembayaran(const TInputPembayaran& In) {
    THitungPembayaran h;
    // The percent and the A+B+C chain both start from SubTotal: 1,000 with 10% and 10+0+0 loses
    // 200, not 190.
    h.DiskNominal = Persen(In.SubTotal, In.DiskPersen);
    h.ABC = HitungDiskonABC(In.SubTotal, In.a, In.b, In.c);
    h.TotalDiskon = In.DiskNilai + h.DiskNominal + h.ABC.Nominal;
    h.SetelahDiskon = In.SubTotal - h.TotalDiskon;
    h.PajakNominal = Persen(h.SetelahDiskon, In.PajakPersen);
    h.HargaHasil = h.SetelahDiskon + h.PajakNominal;
    h.Pembulatan = PembulatanRatusan(h.HargaHasil);
    h.TotalTransaksi = h.HargaHasil + h.Pembulatan;
    return h;
}
