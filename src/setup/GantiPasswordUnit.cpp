/*
 * Lets the signed-in user replace their password after proving the old one. Three masked edits are
 * checked in turn on OK, and the first failing check puts the focus on its field and leaves the
 * dialog open. Only after the new password is stored are the fields emptied and the dialog closed
 * with OK.
 */
#include "setup/GantiPasswordUnit.h"
#include "forms/FormRows.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmGantiPassword::TfrmGantiPassword(db::Connection* conn, QWidget* parent)
    : TfrmDialog(parent), m_conn(conn) {
    setObjectName(QStringLiteral("frmGantiPassword"));
    setWindowTitle(QStringLiteral("Ganti Password"));

    TFormRows rows(pnlData, 24);
    rows.Grid()->setVerticalSpacing(10);
    // The last two parameters are references to pointers, so each call fills the label and edit
    // members of the form itself.
    auto addField = [&](const char* label, const char* labelName, const char* editName, QLabel*& lbl,
                        QLineEdit*& edt) {
        edt = new QLineEdit(pnlData);
        edt->setObjectName(QString::fromLatin1(editName));
        edt->setEchoMode(QLineEdit::Password);
        lbl = rows.Add(QString::fromLatin1(label), edt, QString::fromLatin1(labelName));
    };
    addField("Password Lama", "lblPwdLama", "edtPwdLama", lblPwdLama, edtPwdLama);
    addField("Password Baru", "lblPwdBaru", "edtPwdBaru", lblPwdBaru, edtPwdBaru);
    addField("Ulangi password baru", "lblRePwd", "edtRePwd", lblRePwd, edtRePwd);
    rows.Grid()->setRowStretch(rows.NextRow(), 1);
    setTabOrder(edtPwdLama, edtPwdBaru);
    setTabOrder(edtPwdBaru, edtRePwd);
    setTabOrder(edtRePwd, btnOK);
    setTabOrder(btnOK, btnBatal);
}

void TfrmGantiPassword::btnOKClick() {
    db::Connection& conn = m_conn ? *m_conn : *KsDB->FDBCon;
    try {
        // Only the digest is stored, so the old password is checked against it.
        if (!CheckUserPassword(conn, CurrentUser.IdUser, edtPwdLama->text())) {
            ShowWarning(QStringLiteral("Password lama salah"));
            edtPwdLama->setFocus();
            return;
        }
        if (edtPwdBaru->text() != edtRePwd->text()) {
            ShowWarning(QStringLiteral("Password baru tidak sama"));
            edtPwdBaru->setFocus();
            return;
        }
        // CurrentUser takes the value returned by the store step, so the session agrees with the
        // database. If storing throws, the assignment does not happen and the old value stays.
        CurrentUser.Password = SetUserPassword(conn, CurrentUser.IdUser, edtPwdBaru->text());
    } catch (const std::exception& e) {
        ShowDBError(this, e); // the dialog stays open
        return;
    }
    edtPwdLama->clear();
    edtPwdBaru->clear();
    edtRePwd->clear();
    ShowInfo(QStringLiteral("Password berhasil diganti"));
    SetModalResult(mrOk);
}

bool ShowGantiPassword(const QAction* titleFrom, db::Connection* conn) {
    auto* frm = TfrmBase::Create<TfrmGantiPassword>(conn);
    if (titleFrom) {
        // The ampersand marks a menu shortcut and would show in a title: "&Ganti Password" becomes
        // "Ganti Password".
        frm->setWindowTitle(titleFrom->text().remove(QLatin1Char('&')));
        frm->setWindowIcon(titleFrom->icon());
    }
    // Any other ending, such as Batal, gives false.
    return frm->ShowModal() == mrOk;
}
