#include "inventory/LangkahHppUnit.h"
#include <QStringList>

namespace {

// The lines of an adjustment that issue stock, as positive quantities.
std::vector<TBarisStok> BarisKeluar(const std::vector<TBarisStok>& baris) {
    std::vector<TBarisStok> keluar;
    for (TBarisStok b : baris)
        if (b.Qty < Decimal(0)) {
            b.Qty = -b.Qty;
            keluar.push_back(b);
        }
    return keluar;
}

} // namespace

std::vector<Decimal> PakaiBiayaJual(db::Connection& conn, const QString& NoNota, const QDate& Tanggal,
                                    const std::vector<TBarisStok>& Baris, const QString& MetodeHPP) {
    const std::vector<THasilPakai> hasil = PakaiHPP(conn, TDokumenHPP{NoNota, Tanggal, jtPenjualan}, Baris);
    return HargaPokokBaris(MetodeHPP, Baris, hasil);
}

void BiayaJual(db::Connection& conn, const QString& NoNota, const QDate& Tanggal,
               const std::vector<TBarisStok>& Baris, const std::vector<int>& NoUrut,
               const QString& MetodeHPP) {
    const std::vector<Decimal> harga = PakaiBiayaJual(conn, NoNota, Tanggal, Baris, MetodeHPP);
    if (Baris.empty())
        return;
    QStringList kasus, nomor;
    for (size_t i = 0; i < Baris.size(); ++i) {
        const QString n = QString::number(NoUrut[i]);
        kasus << QStringLiteral("WHEN %1 THEN %2").arg(n, harga[i].toSqlString());
        nomor << n;
    }
    conn.execute(QStringLiteral("UPDATE jualdetail SET hargapokok = CASE nourut %1 END "
                                "WHERE nonota = %2 AND nourut IN (%3)")
                     .arg(kasus.join(QLatin1Char(' ')), db::Connection::literal(QVariant(NoNota)),
                          nomor.join(QLatin1Char(','))));
}

void BiayaPenyesuaian(db::Connection& conn, const QString& NoTrans, const QDate& Tanggal,
                      const QDate& TanggalSesuai, const std::vector<TBarisStok>& Baris) {
    SesuaikanHPPMinus(conn, NoTrans, Baris, TanggalSesuai);
    PakaiHPP(conn, TDokumenHPP{NoTrans, Tanggal, jtPenyesuaian}, BarisKeluar(Baris));
}

void BiayaPenerimaan(db::Connection& conn, const QString& NoTrans, const QDate& TanggalSesuai,
                     const std::vector<TBarisStok>& Baris) {
    SesuaikanHPPMinus(conn, NoTrans, Baris, TanggalSesuai);
}

void BiayaReturBeli(db::Connection& conn, const QString& NoTrans, const QDate& Tanggal,
                    const std::vector<TBarisStok>& Baris) {
    // Its slices carry their layer's warehouse and date like every other issue's,
    // so that unposting gives back exactly the layers taken.
    PakaiHPP(conn, TDokumenHPP{NoTrans, Tanggal, jtReturBeli}, Baris);
}
