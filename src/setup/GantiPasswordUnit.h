#pragma once
// The change-password dialog of the signed-in user.
#include "forms/DialogForm.h"

class QAction;
class QLabel;
class QLineEdit;

namespace db {
class Connection;
}

class TfrmGantiPassword : public TfrmDialog {
    Q_OBJECT
public:
    // conn: where the password is stored (nullptr: the store connection of KsDB).
    explicit TfrmGantiPassword(db::Connection* conn = nullptr, QWidget* parent = nullptr);

    QLabel* lblPwdLama;
    QLineEdit* edtPwdLama;
    QLabel* lblPwdBaru;
    QLineEdit* edtPwdBaru;
    QLabel* lblRePwd;
    QLineEdit* edtRePwd;

    // Checks the old password against the stored digest and the repetition of the
    // new one, then stores the new digest and closes with OK.
    void btnOKClick() override;

private:
    db::Connection* m_conn;
};

// Shows the dialog modally for CurrentUser; true when the password was changed.
// titleFrom: the main menu's action whose caption and icon the dialog takes.
bool ShowGantiPassword(const QAction* titleFrom = nullptr, db::Connection* conn = nullptr);
