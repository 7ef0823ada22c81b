#pragma once
// TfrmDataDtlOpt: the base of the document lists (with a detail editor). The option
// panel at the left holds the period and the list's buttons (the inherited button
// strip is hidden); the list opens on the month of the server's clock, the period
// buttons take the computer's. Subclasses give _Filter its handler (FilterExecute),
// which builds WhereSQL from the period and re-reads the list.
#include "forms/DataDtlForm.h"
#include "forms/DocListOption.h"

class TfrmDataDtlOpt : public TfrmDataDtl {
    Q_OBJECT
public:
    explicit TfrmDataDtlOpt(QWidget* parent = nullptr, QObject* owner = nullptr);

    TDocListOption* pnlOption;
    TPeriodPanel* pnlOptTanggal;
    QDateTimeEdit* dtp1;
    QDateTimeEdit* dtp2;
    QAction* _Filter;
    QAction* _Reprint;
    QAction* _LayoutNota;

    void FormCreate() override;
    void LoadList() override; // the openers filter instead of a plain read
    virtual void _FilterExecute() {}
    virtual void _ReprintExecute();
    void dsDaftarDataChange(int field = -1) override;
    void ReportVariables(QStringList& names, QVariantList& values) const override;
};
