#pragma once
// TfrmDataPenukaranBarang: the exchange list of both sides (customer and supplier),
// told apart by the side description. The exchanges of a period with their
// returned and replacement lines side by side; a new exchange, editing an unposted
// one, recording the exchange phase while it is not yet recorded, the posting
// toggle of the stock-card rows, delete, the note (kind 12 or 13), the list print
// and the "Sortir >>" category filter.
#include "forms/DataDtlOptForm.h"
#include "trade/PenukaranBarangUnit.h"
#include <functional>

class TSortirPanel;

class TfrmDataPenukaranBarang : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    TfrmDataPenukaranBarang(NSisiPenukaran Sisi, QWidget* parent = nullptr);

    const TSisiPenukaran& Sisi;
    QAction* _Tukar;
    QAction* _Posting;
    db::Query* qryBS;
    db::Query* qryStandard;
    db::Grid* dbgBS;
    db::Grid* dbgStandard;
    db::Query* qryLaporan;
    TSortirPanel* pnlSortir;

    // Opens the side's entry window (key empty: a new exchange) with a mode and the
    // list's refresh; replaceable for tests.
    std::function<void(const QString& key, const QString& mode, std::function<void()> refresh)> BukaEntri;

    void FormCreate() override;
    void _FilterExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _TukarExecute();
    void _OnPrepareReportExecute() override;
    void dsDaftarDataChange(int field = -1) override;

protected:
    // The note, report and dataset names of the side.
    virtual QString NamaLaporan() const = 0;

private:
    QString Kondisi(const QString& barang) const;
    void BukaDanSaring(const QString& key, const QString& mode);
};
