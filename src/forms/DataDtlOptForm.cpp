/*
 * Sets up the document list base, hides the button strip and adds the option panel's period to the
 * report variables.
 */
#include "forms/DataDtlOptForm.h"

TfrmDataDtlOpt::TfrmDataDtlOpt(QWidget* parent, QObject* owner)
    : TDocListBase<TfrmDataDtl>(parent, owner, 281, true, 7) {
    pnlButton->hide();
}

void TfrmDataDtlOpt::ReportVariables(QStringList& names, QVariantList& values) const {
    TfrmDataDtl::ReportVariables(names, values);
    pnlOption->AddPeriodVariables(names, values, true);
}
