#include "inventory/StokAwalUnit.h"
#include "inventory/StokHppUnit.h"
#include "platform/DbTransaction.h"
#include "units/TypeUnit.h"

namespace {

constexpr int KindPenyesuaian = 3; // document kind of stoktaking

QString Lit(const QVariant& v) {
    return db::Connection::literal(v);
}

} // namespace

QString SimpanStokAwal(db::Connection& conn, const TStokAwal& Dokumen) {
    db::Transaction trans(conn);
    const QString nomor =
        GetNomorOtomatis(conn, KindPenyesuaian, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"),
                         QStringLiteral("tanggal"), Dokumen.Tanggal);

    std::vector<TBarisStok> baris;
    baris.reserve(Dokumen.Baris.size());
    Decimal total;
    for (const TBarisStokAwal& b : Dokumen.Baris) {
        baris.push_back(TBarisStok{b.KodeBarang, b.IdGudang, b.Qty, b.IdSatuan});
        total += b.Qty * b.Harga;
    }
    IsiFaktorSatuan(conn, baris);
    KunciStok(conn, baris);

    conn.execute(
        QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, total, idkaryawan, "
                       "iduser, posting) VALUES (:no, :tgl, :tipe, :memo, :total, :karyawan, :user, 1)"),
        {{QStringLiteral("no"), nomor},
         {QStringLiteral("tgl"), Dokumen.Tanggal},
         {QStringLiteral("tipe"), tpStokAwal},
         {QStringLiteral("memo"), Dokumen.Memo},
         {QStringLiteral("total"), total.toSqlString()},
         {QStringLiteral("karyawan"), Dokumen.IdKaryawan},
         {QStringLiteral("user"), Dokumen.IdUser}});
    if (!Dokumen.Baris.empty()) {
        QStringList nilai;
        int nourut = 0;
        for (const TBarisStokAwal& b : Dokumen.Baris)
            nilai << QLatin1Char('(') +
                         QStringList{Lit(nomor),
                                     QString::number(++nourut),
                                     Lit(b.KodeBarang),
                                     QString::number(b.IdGudang),
                                     Lit(b.NamaBarang),
                                     b.Qty.toSqlString(),
                                     QString::number(b.IdSatuan),
                                     b.Harga.toSqlString(),
                                     Lit(b.Memo)}
                             .join(QLatin1Char(',')) +
                         QLatin1Char(')');
        // In chunks: an import of many thousand lines stays below the server's
        // packet limit.
        constexpr qsizetype Potong = 1000;
        for (qsizetype awal = 0; awal < nilai.size(); awal += Potong)
            conn.execute(
                QStringLiteral("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, "
                               "namabarang, qty, idsatuan, harga, memo) VALUES ") +
                nilai.mid(awal, Potong).join(QLatin1Char(',')));
    }
    conn.execute(QStringLiteral("CALL sp_kartu_stok_taking(%1)").arg(Lit(nomor)));
    CekQtyKolom(conn, baris);
    UbahStokAkhir(conn, baris, +1);

    std::vector<TBarisStok> keluar;
    for (TBarisStok b : baris)
        if (b.Qty < Decimal(0)) {
            b.Qty = -b.Qty;
            keluar.push_back(b);
        }
    if (!keluar.empty())
        PakaiHPP(conn, TDokumenHPP{nomor, Dokumen.Tanggal, jtPenyesuaian}, keluar);
    trans.commit();
    return nomor;
}
