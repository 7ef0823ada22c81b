#pragma once
// The sign-in dialog: checks the user name and password of an active user and
// signs that user in with the rights of its level (CurrentUser).
#include "forms/DialogForm.h"

class QLabel;
class QLineEdit;

namespace db {
class Connection;
}

class TfrmLogin : public TfrmDialog {
    Q_OBJECT
public:
    // conn: where users are checked (nullptr: the store connection of KsDB).
    explicit TfrmLogin(db::Connection* conn = nullptr, QWidget* parent = nullptr);

    QLabel* lblUsername;
    QLineEdit* edtUsername;
    QLabel* lblPassword;
    QLineEdit* edtPassword;

    void FormCreate() override;
    void FormShow() override;
    // Signs the user in and closes with OK, or shows "Username atau password login
    // salah" and stays open.
    void btnOKClick() override;

private:
    db::Connection* m_conn;
};

// Shows the sign-in dialog modally; true when a user signed in (CurrentUser filled).
// The user name typed last time is offered again; the password never is.
bool ShowLogin(db::Connection* conn = nullptr);
