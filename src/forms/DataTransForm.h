#pragma once
// TfrmDataTrans: the document list without a detail editor (the pending-journal
// screen). The same option panel as TfrmDataDtlOpt beside the grid, the inherited
// button strip kept, "Lihat Detail" in the context menu, and no "cabang" in its print.
#include "forms/DocListBase.h"

class TfrmDataTrans : public TDocListBase<TfrmData> {
    Q_OBJECT
public:
    explicit TfrmDataTrans(QWidget* parent = nullptr, QObject* owner = nullptr);
    QAction* mniLihat;
    void ReportVariables(QStringList& names, QVariantList& values) const override;
};
