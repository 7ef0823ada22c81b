/*
 * Writes an opening-stock document and posts it in one transaction. The input lines are copied
 * into stock-engine rows, which the unit factors, row locks, quantity check, running stock and
 * cost consumption then share. The factors must come first, because those later steps work on base
 * quantities.
 */
#include "inventory/StokAwalUnit.h"
#include "inventory/StokHppUnit.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"

namespace {

constexpr int KindPenyesuaian = 3; // document kind of stoktaking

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
        // Lines below 0 lower the total: 10 at 500 and -2 at 500 give 4000.
        total += b.Qty * b.Harga;
    }
    IsiFaktorSatuan(conn, baris);
    // Throws outside a transaction, so the one above must already be open; a pair without a
    // running-stock row gets one at 0 here.
    KunciStok(conn, baris);

    InsertData(conn, QStringLiteral("stoktaking"),
               {{"nostoktaking", nomor},
                {"tanggal", Dokumen.Tanggal},
                {"idtipe", tpStokAwal},
                {"memo", Dokumen.Memo},
                {"total", total},
                {"idkaryawan", Dokumen.IdKaryawan},
                {"iduser", Dokumen.IdUser},
                {"posting", 1}});
    // In chunks: an import of many thousand lines stays below the server's packet
    // limit.
    constexpr qsizetype Potong = 1000;
    TKsSQL detail;
    detail.TableName = QStringLiteral("stoktaking_detail");
    int nourut = 0;
    for (const TBarisStokAwal& b : Dokumen.Baris) {
        detail.AddRow({{"nostoktaking", nomor},
                       {"nourut", ++nourut},
                       {"kodebarang", b.KodeBarang},
                       {"idgudang", b.IdGudang},
                       {"namabarang", b.NamaBarang},
                       {"qty", b.Qty},
                       {"idsatuan", b.IdSatuan},
                       {"harga", b.Harga},
                       {"memo", b.Memo}});
        // The second test flushes the last, partly filled chunk: 2500 lines go out at 1000, 2000
        // and 2500. Without lines the loop inserts nothing.
        if (detail.Rows.size() == Potong || nourut == int(Dokumen.Baris.size())) {
            conn.execute(detail.InsertSQL());
            detail.ClearRows();
        }
    }
    conn.execute(QStringLiteral("CALL sp_kartu_stok_taking(%1)").arg(QuotedSQL(nomor)));
    CekQtyKolom(conn, baris);
    UbahStokAkhir(conn, baris, +1);

    std::vector<TBarisStok> keluar;
    // Each line is a copy, so flipping its sign leaves `baris` untouched. PakaiHPP skips
    // quantities of 0 or less, so -5 has to reach it as 5.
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
