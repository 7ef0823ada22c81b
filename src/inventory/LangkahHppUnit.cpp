#include "inventory/LangkahHppUnit.h"
#include <QStringList>
#include <map>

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

void BiayaJual(db::Connection& conn, const QString& NoNota, const QDate& Tanggal,
               const std::vector<TBarisStok>& Baris, const std::vector<int>& NoUrut,
               const QString& MetodeHPP) {
    const std::vector<THasilPakai> hasil = PakaiHPP(conn, TDokumenHPP{NoNota, Tanggal, jtPenjualan}, Baris);
    if (Baris.empty())
        return;
    // The lines of one item share one cost per base unit: what all of them consumed
    // over their base quantity, so that a box and a piece of one sale cost alike.
    struct TBiayaBarang {
        Decimal Biaya, QtyDasar, HargaPokok;
        bool AdaLapisan = false;
    };
    std::map<QString, TBiayaBarang> barang;
    for (size_t i = 0; i < Baris.size(); ++i) {
        if (hasil[i].QtyDasar.isZero())
            continue;
        TBiayaBarang& b = barang[Baris[i].KodeBarang];
        b.Biaya += hasil[i].Biaya;
        b.QtyDasar += hasil[i].QtyDasar;
        b.HargaPokok = hasil[i].HargaPokokBarang;
        b.AdaLapisan = b.AdaLapisan || hasil[i].AdaLapisan;
    }
    const bool fifo = MetodeHPP == QLatin1String("FIFO");
    QStringList kasus, nomor;
    for (size_t i = 0; i < Baris.size(); ++i) {
        const auto it = barang.find(Baris[i].KodeBarang);
        Decimal harga;
        if (it != barang.end())
            harga = fifo && it->second.AdaLapisan && !it->second.QtyDasar.isZero()
                        ? it->second.Biaya * Baris[i].Faktor / it->second.QtyDasar
                        : it->second.HargaPokok * Baris[i].Faktor;
        const QString n = QString::number(NoUrut[i]);
        kasus << QStringLiteral("WHEN %1 THEN %2").arg(n, harga.toSqlString());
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
    TDokumenHPP d{NoTrans, Tanggal, jtReturBeli};
    d.GudangDiPotongan = false; // a purchase return's slices carry no warehouse
    PakaiHPP(conn, d, Baris);
}
