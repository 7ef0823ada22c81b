#include "forms/DataTransForm.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include <QAction>
#include <QHBoxLayout>
#include <QMenu>

TfrmDataTrans::TfrmDataTrans(QWidget* parent, QObject* owner) : TfrmData(parent, owner) {
    pnlOption = new TDocListOption(this, 265, false, 6);
    DataLayout()->insertWidget(0, pnlOption);
    pnlOptTanggal = pnlOption->pnlOptTanggal;
    dtp1 = pnlOptTanggal->dtp1;
    dtp2 = pnlOptTanggal->dtp2;
    _Filter = pnlOption->_Filter;
    _Reprint = pnlOption->_Reprint;
    _LayoutNota = pnlOption->_LayoutNota;
    mniLihat = _Lihat;
    pmDaftar->addAction(mniLihat);
    OnAction(_Filter, [this] { _FilterExecute(); });
    OnAction(_Reprint, [this] { _ReprintExecute(); });
}

void TfrmDataTrans::FormCreate() {
    TfrmData::FormCreate();
    pnlOptTanggal->SetMonth(KsDB ? KsDB->ServerTime() : QDateTime::currentDateTime());
    pnlOption->SetGlyphs();
}

void TfrmDataTrans::LoadList() {
    _Filter->trigger();
}

void TfrmDataTrans::_ReprintExecute() {
    pnlOption->CheckReprintRight();
}

void TfrmDataTrans::dsDaftarDataChange(int field) {
    TfrmData::dsDaftarDataChange(field);
    if (Showing())
        pnlOption->UpdateReprint();
}

void TfrmDataTrans::ReportVariables(QStringList& names, QVariantList& values) const {
    TfrmData::ReportVariables(names, values);
    pnlOption->AddPeriodVariables(names, values, false);
}
