#pragma once
// The supplier payment and customer receipt lists: one window class by side
// (TfrmDataPembayaranHutang, TfrmDataPenerimaanPiutang by their class name). The
// period's documents with their allocations under the current row, new and edit
// through the entry window, the posting toggle, delete, note reprint and the list
// report. Every write goes through the widget-free functions; a journal they
// take back is removed from the accounting database after the commit.
#include "finance/forms/FinanceFormUnit.h"
#include "forms/DataDtlOptForm.h"

class TfrmDataBayar : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmDataBayar(const TSisiForm& sisi, QWidget* parent = nullptr, QObject* owner = nullptr);

    const TSisiForm& Sisi;
    QAction* _Pembayaran; // "PEMBAYARAN" / "PENERIMAAN"
    QAction* _Hapus;
    QAction* _Posting;
    QAction* _Ubah;
    db::Grid* dbgDtl;
    db::Query* qryDtl;
    db::Query* qryLaporan; // the list report's dataset

    void FormCreate() override;
    void FormShow() override;
    void _FilterExecute() override;
    void _ReprintExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _OnPrepareReportExecute() override;
    void dsDaftarDataChange(int field = -1) override;
    void _PembayaranExecute();
    void _UbahExecute();
    void _HapusExecute();
    void _PostingExecute();
    void _LayoutNotaExecute();

    QString CurrentId() const;

private:
    void BacaRincian();
    void CetakNota(int mode);
};

void ShowDataPembayaranHutang();
void ShowDataPenerimaanPiutang();
