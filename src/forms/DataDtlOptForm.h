#pragma once
// TfrmDataDtlOpt: the base of the document lists (with a detail editor). The option
// panel at the left holds the period and the list's buttons (the inherited button
// strip is hidden); the list opens on the month of the server's clock, the period
// buttons take the computer's. Subclasses give _Filter its handler (_FilterExecute),
// which builds WhereSQL from the period and re-reads the list.
#include "forms/DataDtlForm.h"
#include "forms/DocListBase.h"

class TfrmDataDtlOpt : public TDocListBase<TfrmDataDtl> {
    Q_OBJECT
public:
    explicit TfrmDataDtlOpt(QWidget* parent = nullptr, QObject* owner = nullptr);
    void ReportVariables(QStringList& names, QVariantList& values) const override;
};
