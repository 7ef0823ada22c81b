#include "setup/LoginUnit.h"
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

    auto* grid = new QGridLayout(pnlData);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setVerticalSpacing(10);
    lblUsername = new QLabel(QStringLiteral("Username"), pnlData);
    lblUsername->setObjectName(QStringLiteral("lblUsername"));
    edtUsername = new QLineEdit(pnlData);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    edtUsername->setMaxLength(20);
    lblPassword = new QLabel(QStringLiteral("Password"), pnlData);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    edtPassword = new QLineEdit(pnlData);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // shown as "*"
    lblUsername->setBuddy(edtUsername);
    lblPassword->setBuddy(edtPassword);
    grid->addWidget(lblUsername, 0, 0);
    grid->addWidget(edtUsername, 0, 1);
    grid->addWidget(lblPassword, 1, 0);
    grid->addWidget(edtPassword, 1, 1);
    grid->setRowStretch(2, 1);
    setTabOrder(edtUsername, edtPassword);
    setTabOrder(edtPassword, btnOK);
    setTabOrder(btnOK, btnBatal);
}

void TfrmLogin::FormCreate() {
    TfrmDialog::FormCreate();
    edtUsername->setText(g_lastUsername);
    edtPassword->clear();
}

void TfrmLogin::FormShow() {
    TfrmDialog::FormShow();
    if (edtUsername->text().isEmpty())
        edtUsername->setFocus();
    else
        edtPassword->setFocus();
}

void TfrmLogin::btnOKClick() {
    db::Connection& conn = m_conn ? *m_conn : *KsDB->FDBCon;
    TUser user;
    const bool ok = SignInUser(conn, edtUsername->text(), edtPassword->text(), user);
    if (!ok) {
        edtUsername->setFocus();
        ShowError(QStringLiteral("Username atau password login salah"), true);
        return;
    }
    g_lastUsername = edtUsername->text();
    edtPassword->clear(); // nothing keeps the typed password after sign-in
    CurrentUser = user;
    SetModalResult(mrOk);
}

bool ShowLogin(db::Connection* conn) {
    auto* frm = TfrmBase::Create<TfrmLogin>(conn);
    return frm->ShowModal() == mrOk && CurrentUser.IdUser != 0;
}
