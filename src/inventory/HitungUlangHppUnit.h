#pragma once
// The cost rebuild: the first-in-first-out cost data (layers, slices, unsettled
// issues) of a range of days made again by replaying the posted documents of the
// range through the cost steps of their own posting (LangkahHppUnit), then the
// running stock rebuilt from the layers.
//
// The run goes from Dari to the newest day holding a posted document or a cost
// row (Sampai at least), so no later slice is left pointing at a layer the run
// made again. It is one transaction that either commits whole or leaves every
// table as it was:
//   1. every item row is locked without waiting: a station that is saving stock
//      holds its items (KunciStok locks them first), and the run is refused at
//      once rather than replaying under it; a station that starts saving during
//      the run waits for its end;
//   2. the range's cost effects are taken back as unposting takes them back: its
//      slices return to the older layers they took from, what its layers settled
//      returns to the older unsettled rows and what older layers settled of its
//      unsettled rows returns to those layers; then its rows go;
//   3. each day, in the order adjustments, purchases, transfers, sales returns,
//      sales, purchase returns (by number within a kind, sales by time and then
//      number), one posted document at a time through its cost steps, its date
//      standing for the day it was posted (the sales lines' costs of a day are
//      written together once its sales are replayed: nothing replayed reads them);
//   4. the running stock of every (item, warehouse) with a `barang_stok` row, a
//      layer, an unsettled row or a running-stock row becomes its open layers less
//      its unsettled issues: the one place that writes it absolutely, under the
//      locks of step 1.
// Nothing here shows a box: refusals are EKsRefusal, a cancel EPenyesuaianBatal,
// any other failure a database error; the caller shows the texts below.
#include "platform/DbConnection.h"
#include "units/KsErrors.h"
#include <QDate>
#include <QString>
#include <functional>

extern const QString SPenyesuaianTanya;      // " Anda yakin akan melakukan penyesuaian?? "
extern const QString SPenyesuaianBerhasil;   // "Penyesuaian berhasil"
extern const QString SPenyesuaianGagal;      // "Penyesuaian gagal"
extern const QString SPenyesuaianDipakai;    // refused: another station is saving stock
extern const QString SPenyesuaianDibatalkan; // "Penyesuaian dibatalkan"

// The run was stopped by its caller; everything was rolled back.
class EPenyesuaianBatal : public EKsError {
public:
    EPenyesuaianBatal() : EKsError(SPenyesuaianDibatalkan) {}
};

// Where the run stands, reported between documents.
struct TKemajuanHpp {
    int Hari = 0;          // 1-based day of the run
    int JumlahHari = 0;    // days of the run
    int Dokumen = 0;       // documents of the current day and kind done
    int JumlahDokumen = 0; // documents of the current day and kind
};
// Called between documents; returning false stops the run (EPenyesuaianBatal).
using FKemajuanHpp = std::function<bool(const TKemajuanHpp&)>;

// The last day the run covers: the newest day holding a posted document or a cost
// row, Sampai when that is later.
QDate AkhirPenyesuaianHPP(db::Connection& conn, const QDate& Sampai);

struct THasilPenyesuaianHPP {
    QDate Akhir;           // the last day replayed (invalid when Dari lies after Sampai)
    int JumlahDokumen = 0; // documents replayed
};

// Runs the rebuild in its own transaction (it must not be called inside one).
// MetodeHPP is the costing setting (pgHPP) for the sales lines' cost. With Dari
// after Sampai nothing is cleared or replayed and only the running stock is
// rebuilt.
THasilPenyesuaianHPP PenyesuaianHPP(db::Connection& conn, const QDate& Dari, const QDate& Sampai,
                                    const QString& MetodeHPP, const FKemajuanHpp& Kemajuan = {});
