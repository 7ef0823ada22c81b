#pragma once
// TfrmDataTrans: the document list without a detail editor (the pending-journal
// screen). The same option panel as TfrmDataDtlOpt beside the grid, the inherited
// button strip kept, "Lihat Detail" in the context menu, and no "cabang" in its print.
#include "forms/DataForm.h"
#include "forms/DocListOption.h"

class TfrmDataTrans : public TfrmData {
    Q_OBJECT
public:
    explicit TfrmDataTrans(QWidget* parent = nullptr, QObject* owner = nullptr);

    TDocListOption* pnlOption;
    TPeriodPanel* pnlOptTanggal;
    QDateTimeEdit* dtp1;
    QDateTimeEdit* dtp2;
    QAction* _Filter;
    QAction* _Reprint;
    QAction* _LayoutNota;
    QAction* mniLihat;

    void FormCreate() override;
    void LoadList() override;
    virtual void _FilterExecute() {}
    virtual void _ReprintExecute();
    void dsDaftarDataChange(int field = -1) override;
    void ReportVariables(QStringList& names, QVariantList& values) const override;
};
