/*
 * Collects the first passwords for admin and kasir, each typed twice in masked edits. OK walks
 * through the two pairs in order and stops at the first one that is empty or differs, so the
 * dialog can end with OK only when both are complete. The opener then copies the passwords to the
 * caller.
 */
#include "setup/PasswordAwalUnit.h"
#include "forms/FormRows.h"
#include "units/KsMessages.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLineEdit* PasswordEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    return e;
}
} // namespace

TfrmPasswordAwal::TfrmPasswordAwal(QWidget* parent) : TfrmDialog(parent) {
    setObjectName(QStringLiteral("frmPasswordAwal"));
    setWindowTitle(QStringLiteral("Password Awal"));
    setFixedSize(411, 250);
    edtPasswordAdmin = PasswordEdit(pnlData, QStringLiteral("edtPasswordAdmin"));
    edtUlangAdmin = PasswordEdit(pnlData, QStringLiteral("edtUlangAdmin"));
    edtPasswordKasir = PasswordEdit(pnlData, QStringLiteral("edtPasswordKasir"));
    edtUlangKasir = PasswordEdit(pnlData, QStringLiteral("edtUlangKasir"));
    // The field rows begin at row 1, because row 0 holds the info text across both columns.
    TFormRows rows(pnlData, 12, 1);
    rows.Grid()->setContentsMargins(16, 12, 16, 12);
    auto* info = new QLabel(QStringLiteral("Isi password awal untuk user admin dan kasir."), pnlData);
    info->setWordWrap(true);
    rows.Grid()->addWidget(info, 0, 0, 1, 2);
    rows.Add(QStringLiteral("Password admin"), edtPasswordAdmin);
    rows.Add(QStringLiteral("Ulangi password admin"), edtUlangAdmin);
    rows.Add(QStringLiteral("Password kasir"), edtPasswordKasir);
    rows.Add(QStringLiteral("Ulangi password kasir"), edtUlangKasir);
    rows.Grid()->setRowStretch(rows.NextRow(), 1);
}

void TfrmPasswordAwal::btnOKClick() {
    struct Pair {
        QLineEdit* first;
        QLineEdit* again;
        QString user;
    };
    // Admin is checked before kasir. With "ab" and "ab" for admin but "cd" and "ce" for kasir, the
    // first pair passes, then the second kasir edit is emptied and focused.
    for (const Pair& p : {Pair{edtPasswordAdmin, edtUlangAdmin, QStringLiteral("admin")},
                          Pair{edtPasswordKasir, edtUlangKasir, QStringLiteral("kasir")}}) {
        CheckRequired(p.first, QStringLiteral("Password ") + p.user, p.first->text().isEmpty());
        if (p.first->text() != p.again->text()) {
            p.again->clear();
            p.again->setFocus();
            // One arg call fills both places of %1, so the user's name appears twice in the
            // message.
            AbortWithWarning(
                QStringLiteral("Ulangan password %1 tidak sama, ketik ulang password %1").arg(p.user));
        }
    }
    SetModalResult(mrOk);
}

// Gives the passwords as typed, not digests. They are known to be filled and repeated correctly
// only after btnOKClick has accepted them.
TPasswordAwal TfrmPasswordAwal::Password() const {
    return {edtPasswordAdmin->text(), edtPasswordKasir->text()};
}

bool AskPasswordAwal(TPasswordAwal& Password, QWidget* parent) {
    auto* frm = TfrmBase::Create<TfrmPasswordAwal>(parent);
    // On cancel the caller's Password is left untouched.
    if (frm->ShowModal() != mrOk)
        return false;
    Password = frm->Password();
    return true;
}
