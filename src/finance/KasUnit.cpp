/*
 * Saves, edits and deletes single cash entries, each in one store transaction that also records
 * the journal to take back. Input is checked before the transaction opens, so a refused entry
 * holds no lock. An edit or a delete first locks the entry's row, and the journal number read
 * under that lock is both recorded and returned. The caller can act on that number once the commit
 * is done.
 */
#include "finance/KasUnit.h"
#include "finance/GLUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/BatasKolom.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"

namespace {

struct TKasLama {
    bool Ada = false;
    int Posted = 0;
    QString NoJurnal;
};

// The lock lasts until the caller's transaction ends, so this is called inside one. A missing row
// gives Ada false, and the caller decides to refuse.
TKasLama Kunci(db::Connection& conn, const QString& nomor) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT `posted`, `nojurnal` FROM `aruskas` WHERE `nomor` = :n FOR UPDATE"));
    q.setParam(QStringLiteral("n"), nomor);
    q.open();
    TKasLama k;
    if (q.isEmpty())
        return k;
    k.Ada = true;
    k.Posted = int(q.asInteger(QStringLiteral("posted")));
    k.NoJurnal = q.asString(QStringLiteral("nojurnal"));
    return k;
}

} // namespace

THasilKas SimpanKas(db::Connection& conn, const TKas& kas) {
    if (kas.Nominal.isZero())
        RaiseRefusal(QStringLiteral("Nominal harus diisi"));
    if (kas.Keterangan.trimmed().isEmpty())
        RaiseRefusal(QStringLiteral("Keterangan harus diisi"));
    if (kas.IdItemTransaksi.isNull() || kas.IdItemTransaksi.toString().isEmpty())
        RaiseRefusal(QStringLiteral("ItemTransaksi harus diisi"));
    CekTanggalDokumen(kas.Tanggal.date());
    // The amount is measured against `masuk` in both directions; only its label follows Keluar.
    CekKolom(conn, QStringLiteral("aruskas"),
             {{QStringLiteral("nobukti"), kas.NoBukti, QStringLiteral("Nomor Bukti")},
              {QStringLiteral("keterangan"), kas.Keterangan, QStringLiteral("Keterangan")},
              {QStringLiteral("masuk"), QVariant::fromValue(kas.Nominal),
               kas.Keluar ? QStringLiteral("Keluar") : QStringLiteral("Masuk")}});

    db::Transaction t(conn);
    THasilKas hasil;
    // Both amount columns are written each time, so an edit that turns 150 in into 150 out also
    // sets `masuk` back to 0.
    const TFieldValues kolom{{"`tanggal`", kas.Tanggal},
                             {"`masuk`", kas.Keluar ? Decimal(0) : kas.Nominal},
                             {"`keluar`", kas.Keluar ? kas.Nominal : Decimal(0)},
                             {"`nobukti`", kas.NoBukti},
                             {"`keterangan`", kas.Keterangan},
                             {"`iduser`", kas.IdUser},
                             {"`iditemtransaksi`", kas.IdItemTransaksi},
                             {"`idbank`", kas.IdBank},
                             {"`posted`", 0}};
    if (kas.Nomor.isEmpty()) {
        hasil.Nomor = GetNomorOtomatis(conn, 19, QStringLiteral("aruskas"), QStringLiteral("nomor"),
                                       QStringLiteral("tanggal"), kas.Tanggal.date());
        InsertData(conn, QStringLiteral("`aruskas`"), TFieldValues{{"`nomor`", hasil.Nomor}} + kolom);
    } else {
        const TKasLama lama = Kunci(conn, kas.Nomor);
        if (!lama.Ada)
            RaiseRefusal(QStringLiteral("Data tidak ditemukan"));
        hasil.Nomor = kas.Nomor;
        // The journal follows the entry: an edited entry is pending again.
        UpdateData(conn, QStringLiteral("`aruskas`"), kolom, {{"`nomor`", kas.Nomor}});
        hasil.NoJurnal = lama.NoJurnal;
        // An entry that never got a number passes an empty one, which records nothing.
        CatatJurnalBatal(conn, sjArusKas, kas.Nomor, lama.NoJurnal);
    }
    t.commit();
    return hasil;
}

QString HapusKas(db::Connection& conn, const QString& nomor) {
    if (nomor.isEmpty())
        return {};
    db::Transaction t(conn);
    const TKasLama lama = Kunci(conn, nomor);
    if (!lama.Ada)
        RaiseRefusal(QStringLiteral("Data tidak ditemukan"));
    conn.execute(QStringLiteral("DELETE FROM `aruskas` WHERE `nomor` = :n"), {{QStringLiteral("n"), nomor}});
    // The row is already gone here, so the number has to come from the read made under the lock.
    CatatJurnalBatal(conn, sjArusKas, nomor, lama.NoJurnal);
    t.commit();
    return lama.NoJurnal;
}
