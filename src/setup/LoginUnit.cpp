/*
 * Asks for a user name and password and makes the matching user the current one. The name of the
 * last successful sign-in is kept for the run of the program, filled in when the dialog is
 * created, and used to choose the first focus. A failed attempt leaves both CurrentUser and the
 * remembered name as they were.
 */
#include "setup/LoginUnit.h"
#include "forms/FormRows.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The dialog is made anew for each sign-in; what the user typed as name stays.
QString g_lastUsername;
} // namespace

TfrmLogin::TfrmLogin(db::Connection* conn, QWidget* parent) : TfrmDialog(parent), m_conn(conn) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    // No border icons: the dialog ends through its own buttons only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    edtUsername = new QLineEdit(pnlData);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    edtUsername->setMaxLength(20);
    edtPassword = new QLineEdit(pnlData);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // shown as "*"
    TFormRows rows(pnlData, 24);
    rows.Grid()->setVerticalSpacing(10);
    lblUsername = rows.Add(QStringLiteral("Username"), edtUsername, QStringLiteral("lblUsername"));
    lblPassword = rows.Add(QStringLiteral("Password"), edtPassword, QStringLiteral("lblPassword"));
    rows.Grid()->setRowStretch(rows.NextRow(), 1);
    setTabOrder(edtUsername, edtPassword);
    setTabOrder(edtPassword, btnOK);
    setTabOrder(btnOK, btnBatal);
}

void TfrmLogin::FormCreate() {
    TfrmDialog::FormCreate();
    edtUsername->setText(g_lastUsername);
    edtPassword->clear();
}

// With a remembered name only the password is left to type, so the focus goes there; on the first
// sign-in it goes to the name.
void TfrmLogin::FormShow() {
    TfrmDialog::FormShow();
    if (edtUsername->text().isEmpty())
        edtUsername->setFocus();
    else
        edtPassword->setFocus();
}

void TfrmLogin::btnOKClick() {
    db::Connection& conn = m_conn ? *m_conn : *KsDB->FDBCon;
    // The result is gathered in a local user, so a failed sign-in cannot leave CurrentUser half
    // filled.
    TUser user;
    const bool ok = SignInUser(conn, edtUsername->text(), edtPassword->text(), user);
    if (!ok) {
        edtUsername->setFocus();
        // This must leave the method; otherwise the lines below would take over the empty user and
        // close with OK.
        AbortWithError(QStringLiteral("Username atau password login salah"));
    }
    g_lastUsername = edtUsername->text();
    edtPassword->clear(); // nothing keeps the typed password after sign-in
    CurrentUser = user;
    SetModalResult(mrOk);
}

bool ShowLogin(db::Connection* conn) {
    auto* frm = TfrmBase::Create<TfrmLogin>(conn);
    // OK alone is not enough: CurrentUser must also hold a real account, as id 0 means nobody is
    // signed in.
    return frm->ShowModal() == mrOk && CurrentUser.IdUser != 0;
}
