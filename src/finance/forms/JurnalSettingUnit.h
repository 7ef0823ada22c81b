#pragma once
// The journal account settings: the account of each role, bank and cash item, one
// tab each over the rows read when the dialog opens. Only the codes are saved, all
// three lists in one transaction; a failure keeps the dialog open with its edits.
#include "forms/DialogForm.h"

class QTabWidget;
class QTableWidget;

class TfrmJurnalSetting : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmJurnalSetting(QWidget* parent = nullptr);

    QTabWidget* pgcSetting;
    QTableWidget* dbgSetAkun;       // "Akun Aplikasi"
    QTableWidget* dbgAkunBank;      // "Akun Bank"
    QTableWidget* dbgItemTransaksi; // "Transaksi Arus Kas"
    QPushButton* btnPilihAkun;      // the "Kode Akun" column's ellipsis

    void FormCreate() override;
    void btnOKClick() override;
    // The ellipsis of the current tab's row: the account picker with its code.
    void PilihAkunClick();
    QTableWidget* CurrentGrid() const;
};

void ShowJurnalSetting();
