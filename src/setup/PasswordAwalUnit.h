#pragma once
// Asked by "Buat Database" before the seed runs: the first passwords of the seed
// users "admin" and "kasir", each typed twice, masked. Only their digests reach
// the database.
#include "forms/DialogForm.h"
#include "setup/BuatDatabaseUnit.h"

class QLineEdit;

class TfrmPasswordAwal : public TfrmDialog {
    Q_OBJECT
public:
    explicit TfrmPasswordAwal(QWidget* parent = nullptr);

    QLineEdit* edtPasswordAdmin;
    QLineEdit* edtUlangAdmin;
    QLineEdit* edtPasswordKasir;
    QLineEdit* edtUlangKasir;

    // Each password must be given and typed the same twice; otherwise a warning
    // names the field and the dialog stays open.
    void btnOKClick() override;
    TPasswordAwal Password() const;
};

// Shows the dialog modally; true with Password filled when it ended with OK.
bool AskPasswordAwal(TPasswordAwal& Password, QWidget* parent = nullptr);
