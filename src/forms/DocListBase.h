#pragma once
// What the two document-list bases add to their list base alike: the option panel
// (TDocListOption) at the left of the grid, the month of the server's clock at
// creation, the filter run by the openers instead of a plain read, the reprint's
// right check and its enabling.
#include "forms/DataForm.h"
#include "forms/DocListOption.h"
#include "units/KsDBModule.h"

class QDateTimeEdit;

template <class Base> class TDocListBase : public Base {
public:
    TDocListBase(QWidget* parent, QObject* owner, int width, bool scroll, int reprintGlyph)
        : Base(parent, owner) {
        pnlOption = new TDocListOption(this, width, scroll, reprintGlyph);
        this->DataLayout()->insertWidget(0, pnlOption);
        pnlOptTanggal = pnlOption->pnlOptTanggal;
        dtp1 = pnlOptTanggal->dtp1;
        dtp2 = pnlOptTanggal->dtp2;
        _Filter = pnlOption->_Filter;
        _Reprint = pnlOption->_Reprint;
        _LayoutNota = pnlOption->_LayoutNota;
        this->OnAction(_Filter, [this] { _FilterExecute(); });
        this->OnAction(_Reprint, [this] { _ReprintExecute(); });
    }

    TDocListOption* pnlOption;
    TPeriodPanel* pnlOptTanggal;
    QDateTimeEdit* dtp1;
    QDateTimeEdit* dtp2;
    QAction* _Filter;
    QAction* _Reprint;
    QAction* _LayoutNota;

    void FormCreate() override {
        Base::FormCreate();
        pnlOptTanggal->SetMonth(KsDB ? KsDB->ServerTime() : QDateTime::currentDateTime());
        pnlOption->SetGlyphs();
    }
    void LoadList() override { _Filter->trigger(); }
    // Each list builds WhereSQL from its period and options and re-reads.
    virtual void _FilterExecute() {}
    virtual void _ReprintExecute() { pnlOption->CheckReprintRight(); }
    void dsDaftarDataChange(int field = -1) override {
        Base::dsDaftarDataChange(field);
        if (this->Showing())
            pnlOption->UpdateReprint();
    }
};
