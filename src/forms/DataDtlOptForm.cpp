#include "forms/DataDtlOptForm.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QHBoxLayout>

TfrmDataDtlOpt::TfrmDataDtlOpt(QWidget* parent, QObject* owner) : TfrmDataDtl(parent, owner) {
    pnlOption = new TDocListOption(this, 281, true, 7);
    DataLayout()->insertWidget(0, pnlOption);
    pnlOptTanggal = pnlOption->pnlOptTanggal;
    dtp1 = pnlOptTanggal->dtp1;
    dtp2 = pnlOptTanggal->dtp2;
    _Filter = pnlOption->_Filter;
    _Reprint = pnlOption->_Reprint;
    _LayoutNota = pnlOption->_LayoutNota;
    pnlButton->hide();
    OnAction(_Filter, [this] { _FilterExecute(); });
    OnAction(_Reprint, [this] { _ReprintExecute(); });
}

void TfrmDataDtlOpt::FormCreate() {
    TfrmDataDtl::FormCreate();
    pnlOptTanggal->SetMonth(KsDB ? KsDB->ServerTime() : QDateTime::currentDateTime());
    pnlOption->SetGlyphs();
}

void TfrmDataDtlOpt::LoadList() {
    _Filter->trigger();
}

void TfrmDataDtlOpt::_ReprintExecute() {
    pnlOption->CheckReprintRight();
}

void TfrmDataDtlOpt::dsDaftarDataChange(int field) {
    TfrmDataDtl::dsDaftarDataChange(field);
    if (Showing())
        pnlOption->UpdateReprint();
}

void TfrmDataDtlOpt::ReportVariables(QStringList& names, QVariantList& values) const {
    TfrmDataDtl::ReportVariables(names, values);
    pnlOption->AddPeriodVariables(names, values, true);
}
