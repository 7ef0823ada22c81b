/*
 * Builds the shared document list with a 265-wide, non-scrolling option panel and appends the
 * period to the base's print variables.
 */
#include "forms/DataTransForm.h"
#include <QMenu>

TfrmDataTrans::TfrmDataTrans(QWidget* parent, QObject* owner)
    : TDocListBase<TfrmData>(parent, owner, 265, false, 6) {
    mniLihat = _Lihat;
    pmDaftar->addAction(mniLihat);
}

void TfrmDataTrans::ReportVariables(QStringList& names, QVariantList& values) const {
    TfrmData::ReportVariables(names, values);
    pnlOption->AddPeriodVariables(names, values, false);
}
