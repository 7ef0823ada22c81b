#pragma once
// Cash in and out entries (`aruskas`): the editor's save and the list's delete.
// Values and a connection in, one transaction each, refusals thrown.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDateTime>
#include <QVariant>

struct TKas {
    QString Nomor; // empty: a new entry (numbered by kind 19)
    QDateTime Tanggal;
    bool Keluar = false; // "Keluar": the amount goes to `keluar` and `masuk` is 0
    Decimal Nominal;
    QString NoBukti;
    QString Keterangan;
    QVariant IdItemTransaksi; // Null: none chosen
    qint32 IdBank = 0;        // 0: "Cash/Brangkas"
    qint32 IdUser = 0;        // the user who saves
};

struct THasilKas {
    QString Nomor;
    QString NoJurnal; // a journal to take back after the commit, empty when none
};

// Refuses "Nominal harus diisi", "Keterangan harus diisi", "ItemTransaksi harus
// diisi" and, for an edit, "Data tidak ditemukan". Editing an entry whose journal
// was posted writes it pending (`posted` 0, `nojurnal` kept) and returns the
// journal to take back.
THasilKas SimpanKas(db::Connection& conn, const TKas& kas);
// Deletes one entry; returns the journal to take back (empty when none).
QString HapusKas(db::Connection& conn, const QString& nomor);
