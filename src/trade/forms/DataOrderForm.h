#pragma once
// The order list of both sides: one base class over the side's description. The
// period's orders with their lines in the row-detail panel, new and edit through
// the order window, the posting toggle (the flag alone), delete, the note's reprint
// and layout, "Status Barang" and the list report. Every write goes through the
// widget-free order functions; each action checks its own right.
#include "forms/DataDtlOptForm.h"
#include "trade/forms/OrderForm.h"

class TfrmDataOrder : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmDataOrder(const TSisiFormOrder& sisi, QWidget* parent = nullptr);

    const TSisiFormOrder& Sisi;
    QAction* _Posting;
    QAction* _StatusBarang;
    db::Grid* dbgDtl;
    db::Query* qryDtl;
    db::Query* qryLaporan;

    void FormCreate() override;
    void _FilterExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _RefreshExecute() override;
    void _OnPrepareReportExecute() override;
    void _StatusBarangExecute();

protected:
    // Opens the side's order window for Key (Null: a new order) with the refresh.
    virtual void BukaOrder(const QVariant& Key, std::function<void()> refresh) = 0;

private:
    QString Periode(const QString& kolom) const;
};
