/*
 * Declares the user form, whose bound fields follow the current row of qryDaftar while the
 * password stays outside that binding. The overridden handlers apply the account rules before and
 * after the steps of TfrmDataDtl.
 */
#pragma once
// The sign-in accounts: list, editor, opener and picker.
#include "forms/DataDtlForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace db {
class DbCheckBox;
class DbEdit;
class DbLookupCombo;
} // namespace db

// A user chosen in the picker; IdUser is null when nothing was chosen.
struct TDataUser {
    QVariant IdUser;
    QString Nama;
};

class TfrmDataUser : public TfrmDataDtl {
    Q_OBJECT
public:
    explicit TfrmDataUser(QWidget* parent = nullptr, QObject* owner = nullptr);

    db::DbEdit* edtUsername;
    db::DbEdit* edtNama;
    db::DbLookupCombo* cbxLevelAkses;
    QPushButton* btnCariUserLevel;
    QLabel* lblPassword;
    // A plain edit, not bound to pwd, because that column holds a digest and what is typed here
    // must be hashed first.
    QLineEdit* edtPassword;
    QCheckBox* chkGantiPassword;
    db::DbEdit* edtKaryawan;
    QPushButton* btnCariKaryawan;
    db::DbCheckBox* chkAktif;
    db::Query* qryUserLevel;

    void FormCreate() override;
    void dsDaftarStateChange() override;
    void dsDaftarDataChange(int field = -1) override;
    void qryDaftarBeforePost() override;
    void qryDaftarAfterPost() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void FocusFirstField() override;
    void btnCariKaryawanClick();
    void btnCariUserLevelClick();

private:
    qint32 RowUserId() const;
    // Carries one fact from qryDaftarBeforePost to qryDaftarAfterPost: the row being saved belongs
    // to the signed-in user. It is reset once used.
    bool m_ownRowPosted = false;
};

void ShowDataUser();
TDataUser PilihDataUser(const QString& keyword);
