/*
 * Builds the user form over a list of accounts joined to their employees, and puts the account
 * rules around the form's edit, delete and post steps. A change of state or row in qryDaftar
 * decides which fields can be used. Before a post the typed values are gathered into a TUserRow
 * and checked, then the password digest is placed in the row. After a post the signed-in user is
 * reloaded if it was their own account. The two search buttons write a picked employee or level
 * back into the row being edited.
 */
#include "setup/DataUserUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbControls.h"
#include "setup/DataUserLevelUnit.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsUserAccess.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int MenuPengguna = 1;

// Auto-default is turned off so that Enter pressed in a dialog field does not open a search list
// instead.
QPushButton* searchButton(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(25, 23);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmDataUser::TfrmDataUser(QWidget* parent, QObject* owner) : TfrmDataDtl(parent, owner) {
    setObjectName(QStringLiteral("frmDataUser"));
    setWindowTitle(QStringLiteral("Data User"));
    setMinimumWidth(766);
    // The left join keeps accounts without an employee in the list; their namakaryawan is then
    // null.
    qryDaftar->setSql(QStringLiteral("select u.*, k.nama namakaryawan\nfrom user u\n"
                                     "left join karyawan k on k.idkaryawan=u.idkaryawan"));
    qryDaftar->setUpdateTable(QStringLiteral("user"));
    qryUserLevel = new db::Query(KsDB->FDBCon, true, this);
    qryUserLevel->setObjectName(QStringLiteral("qryUserLevel"));
    qryUserLevel->setSql(QStringLiteral("select * from user_level order by namalevel"));

    auto* grid = new QGridLayout;
    DtlLayout()->addLayout(grid);
    int row = 0;
    // Puts the label in column 0 of the current row without moving on. The row++ belongs to the
    // last widget placed in a row, so caption must be called before it: for Level Akses the combo
    // uses row and the search button uses row++.
    auto caption = [&](const QString& text, QWidget* field) {
        auto* l = new QLabel(text, pnlDtl);
        l->setBuddy(field);
        grid->addWidget(l, row, 0);
        return l;
    };
    edtUsername = new db::DbEdit(pnlDtl);
    edtUsername->setObjectName(QStringLiteral("edtUsername"));
    caption(QStringLiteral("Username"), edtUsername);
    grid->addWidget(edtUsername, row++, 1, 1, 2);
    edtNama = new db::DbEdit(pnlDtl);
    edtNama->setObjectName(QStringLiteral("edtNama"));
    caption(QStringLiteral("Nama"), edtNama);
    grid->addWidget(edtNama, row++, 1, 1, 2);
    cbxLevelAkses = new db::DbLookupCombo(pnlDtl);
    cbxLevelAkses->setObjectName(QStringLiteral("cbxLevelAkses"));
    btnCariUserLevel = searchButton(pnlDtl, "btnCariUserLevel");
    caption(QStringLiteral("Level Akses"), cbxLevelAkses);
    grid->addWidget(cbxLevelAkses, row, 1);
    grid->addWidget(btnCariUserLevel, row++, 2);
    edtPassword = new QLineEdit(pnlDtl);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    lblPassword = caption(QStringLiteral("Password"), edtPassword);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    grid->addWidget(edtPassword, row++, 1, 1, 2);
    chkGantiPassword = new QCheckBox(QStringLiteral("Ganti Password"), pnlDtl);
    chkGantiPassword->setObjectName(QStringLiteral("chkGantiPassword"));
    grid->addWidget(chkGantiPassword, row++, 1, 1, 2);
    edtKaryawan = new db::DbEdit(pnlDtl);
    edtKaryawan->setObjectName(QStringLiteral("edtKaryawan"));
    btnCariKaryawan = searchButton(pnlDtl, "btnCariKaryawan");
    caption(QStringLiteral("Karyawan"), edtKaryawan);
    grid->addWidget(edtKaryawan, row, 1);
    grid->addWidget(btnCariKaryawan, row++, 2);
    chkAktif = new db::DbCheckBox(QStringLiteral("Aktif"), pnlDtl);
    chkAktif->setObjectName(QStringLiteral("chkAktif"));
    grid->addWidget(chkAktif, row++, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    // Borrows the look of edtUsername while a password may be typed, and takes on the window's
    // background otherwise. The signal comes only when the tick really changes, so
    // dsDaftarStateChange also sets the enabled state itself.
    connect(chkGantiPassword, &QCheckBox::toggled, this, [this](bool on) {
        edtPassword->setEnabled(on);
        edtPassword->setPalette(on ? edtUsername->palette() : QPalette());
        if (!on)
            edtPassword->setBackgroundRole(QPalette::Window);
    });
    connect(btnCariKaryawan, &QPushButton::clicked, this,
            [this] { RunHandler(this, [this] { btnCariKaryawanClick(); }); });
    connect(btnCariUserLevel, &QPushButton::clicked, this,
            [this] { RunHandler(this, [this] { btnCariUserLevelClick(); }); });
    // Deleting goes through DeleteUser, which is also told who is signed in. The list is reread
    // only if that call returns without an exception.
    OnDeleteRow = [this] {
        DeleteUser(*KsDB->FDBCon, RowUserId(), CurrentUser);
        _RefreshExecute();
    };
}

void TfrmDataUser::FormCreate() {
    SetTitleFromMenuAction(this, "_User");
    SetRights(MenuPengguna);
    TfrmDataDtl::FormCreate();
    dbgDaftar->setColumns({{QStringLiteral("uname"), QStringLiteral("Username")},
                           {QStringLiteral("nama"), QStringLiteral("Nama")}});
    SetGlyph(btnCariKaryawan, 11);
    SetGlyph(btnCariUserLevel, 11);
    // The levels are opened before the combo is bound to them, so the current idlevel can be shown
    // by its namalevel.
    qryUserLevel->open();
    edtUsername->setDataSource(qryDaftar, QStringLiteral("uname"));
    edtNama->setDataSource(qryDaftar, QStringLiteral("nama"));
    cbxLevelAkses->setListSource(qryUserLevel, QStringLiteral("idlevel"), QStringLiteral("namalevel"));
    cbxLevelAkses->setDataSource(qryDaftar, QStringLiteral("idlevel"));
    edtKaryawan->setDataSource(qryDaftar, QStringLiteral("namakaryawan"));
    edtKaryawan->setEnabled(false);
    chkAktif->setValues(1, 0);
    chkAktif->setDataSource(qryDaftar, QStringLiteral("aktif"));
    // The list starts without an edit in progress, so the password controls start hidden;
    // dsDaftarStateChange shows them when a row is edited or inserted.
    lblPassword->hide();
    edtPassword->hide();
    chkGantiPassword->hide();
}

// Gives 0 when there is no row to read. The same 0 stands for a row not stored yet in
// dsDaftarDataChange and qryDaftarBeforePost.
qint32 TfrmDataUser::RowUserId() const {
    if (!qryDaftar->isOpen() || qryDaftar->isEmpty())
        return 0;
    return qint32(qryDaftar->value(QStringLiteral("iduser")).toLongLong());
}

void TfrmDataUser::FocusFirstField() {
    edtUsername->setFocus();
}

void TfrmDataUser::dsDaftarStateChange() {
    TfrmDataDtl::dsDaftarStateChange();
    const bool editing = qryDaftar->isEditing();
    const bool inserting = qryDaftar->state() == db::Query::State::Insert;
    // The password is never shown: the edit is emptied whenever the state changes.
    edtPassword->clear();
    lblPassword->setVisible(editing);
    edtPassword->setVisible(editing);
    chkGantiPassword->setVisible(editing && !inserting);
    // A new account needs a password, so the box is ticked though hidden, and the edit is open at
    // once. For an existing account it starts unticked, and the stored password stays unless the
    // user ticks it.
    chkGantiPassword->setChecked(inserting);
    chkGantiPassword->setEnabled(editing);
    edtPassword->setEnabled(chkGantiPassword->isChecked());
    // The level and active controls depend on the state as well as on the row, so they are worked
    // out again here.
    dsDaftarDataChange();
    if (editing)
        edtUsername->setFocus();
}

void TfrmDataUser::dsDaftarDataChange(int field) {
    TfrmDataDtl::dsDaftarDataChange(field);
    // During an insert the id counts as 0, so the limits for one's own account and for account 1
    // do not touch the new row. With user 5 signed in, row 5 has its level locked, row 7 is free,
    // and row 1 is locked only while it is edited.
    const qint32 id = qryDaftar->state() == db::Query::State::Insert ? 0 : RowUserId();
    // One's own level is not changed here; account 1 keeps its level and stays active.
    const bool levelFree = id != CurrentUser.IdUser && !(id == 1 && qryDaftar->isEditing());
    cbxLevelAkses->setEnabled(levelFree);
    btnCariUserLevel->setEnabled(levelFree && qryDaftar->isEditing());
    chkAktif->setEnabled(!(id == 1 && qryDaftar->isEditing()));
    // The name comes from the join and is no column of user, so it is changed only through
    // btnCariKaryawan.
    edtKaryawan->setEnabled(false);
}

// The base call comes first because the new row must exist before its aktif can be preset to 1.
void TfrmDataUser::_InsertExecute() {
    TfrmDataDtl::_InsertExecute();
    qryDaftar->setValue(QStringLiteral("aktif"), 1);
}

// The check runs before the base starts the edit, so a refusal by exception leaves the row in
// browse state.
void TfrmDataUser::_EditExecute() {
    if (qryDaftar->isOpen() && !qryDaftar->isEmpty())
        CheckUserEditable(RowUserId(), CurrentUser);
    TfrmDataDtl::_EditExecute();
}

// The last administrator is refused before the base delete begins, so OnDeleteRow is not reached
// for it.
void TfrmDataUser::_DeleteExecute() {
    if (qryDaftar->isOpen() && !qryDaftar->isEmpty() && IsLastAdministrator(*KsDB->FDBCon, RowUserId()))
        AbortWithWarning(SAdministratorTidakDapatDihapus);
    TfrmDataDtl::_DeleteExecute();
}

void TfrmDataUser::qryDaftarBeforePost() {
    TfrmDataDtl::qryDaftarBeforePost();
    CheckRequired(edtUsername, QStringLiteral("Username"), edtUsername->text().trimmed().isEmpty());
    CheckRequired(edtNama, QStringLiteral("Nama Pengguna"), edtNama->text().trimmed().isEmpty());
    CheckRequired(cbxLevelAkses, QStringLiteral("Nama Level"),
                  cbxLevelAkses->currentText().trimmed().isEmpty());
    // Collects the row as it would be stored. IdUser is 0 for an insert, and a null aktif reads as
    // 0, so it counts as inactive.
    TUserRow row;
    row.IdUser = qryDaftar->state() == db::Query::State::Insert ? 0 : RowUserId();
    row.UName = qryDaftar->value(QStringLiteral("uname")).toString();
    row.Nama = qryDaftar->value(QStringLiteral("nama")).toString();
    row.IdKaryawan = qryDaftar->value(QStringLiteral("idkaryawan"));
    row.IdLevel = qint32(qryDaftar->value(QStringLiteral("idlevel")).toLongLong());
    row.Aktif = qryDaftar->value(QStringLiteral("aktif")).toLongLong() == 1;
    row.GantiPassword = chkGantiPassword->isChecked();
    row.Password = edtPassword->text();
    // The check needs the password as typed, so it comes before the digest is made. If it throws,
    // pwd in the row is still unchanged.
    CheckUserRow(*KsDB->FDBCon, row, CurrentUser);
    // Only the digest is written, and only when a password was given.
    if (row.IdUser == 0 || row.GantiPassword)
        qryDaftar->setValue(QStringLiteral("pwd"), MD5Hex(row.Password));
    // An employee value that UserEmployeeKey does not accept as a key is stored as null; the
    // isNull test skips the write when it is null already.
    if (!UserEmployeeKey(row.IdKaryawan).isValid() &&
        !qryDaftar->value(QStringLiteral("idkaryawan")).isNull())
        qryDaftar->setValue(QStringLiteral("idkaryawan"), QVariant());
    // Settled before the post, while the state still tells an insert from an edit. User 5 saving
    // row 5 sets it; a new row has id 0 and does not.
    m_ownRowPosted = row.IdUser != 0 && row.IdUser == CurrentUser.IdUser;
}

void TfrmDataUser::qryDaftarAfterPost() {
    // The flag is cleared first, so a failing refresh cannot leave it set for a later post of
    // another row.
    if (m_ownRowPosted) {
        m_ownRowPosted = false;
        RefreshCurrentUser(*KsDB->FDBCon, CurrentUser);
    }
    TfrmDataDtl::qryDaftarAfterPost();
}

// The shown name serves as the search word. Both columns are set because namakaryawan is joined
// text and would keep the old name until the list is reread.
void TfrmDataUser::btnCariKaryawanClick() {
    const TDataKaryawan k = PilihDataKaryawan(edtKaryawan->text());
    if (k.idkaryawan.isNull() || !qryDaftar->isEditing())
        return;
    qryDaftar->setValue(QStringLiteral("idkaryawan"), k.idkaryawan);
    qryDaftar->setValue(QStringLiteral("namakaryawan"), k.nama);
}

// The level list is reread before idlevel is set, so that a level added since it was opened can be
// found by the combo.
void TfrmDataUser::btnCariUserLevelClick() {
    const TDataUserLevel l = PilihDataUserLevel(cbxLevelAkses->currentText());
    if (l.IdLevel.isNull() || !qryDaftar->isEditing())
        return;
    RefreshQuery(qryUserLevel, 0);
    qryDaftar->setValue(QStringLiteral("idlevel"), l.IdLevel);
}

void ShowDataUser() {
    ShowList(QStringLiteral("TfrmDataUser"), MenuPengguna, [] { return new TfrmDataUser(); });
}

// The callback copies the values out of the picked row. If it is not called, IdUser stays null.
TDataUser PilihDataUser(const QString& keyword) {
    TDataUser result;
    PickFromList(TfrmBase::Create<TfrmDataUser>(), MenuPengguna, keyword, {}, [&](const db::Query& q) {
        result.IdUser = q.value(QStringLiteral("iduser"));
        result.Nama = q.value(QStringLiteral("nama")).toString();
    });
    return result;
}
