#pragma once
// The customer list: the reference-list pattern with the customer's own parts: the
// price level, credit limit, discount, loyalty points, membership with its number
// and the member card (print and design), and the columns check at every opening.
#include "forms/DataDtlForm.h"
#include "masterdata/DataMasterUnit.h"

class QLabel;

class TfrmDataPelanggan : public TfrmDataDtl {
    Q_OBJECT
public:
    explicit TfrmDataPelanggan(QWidget* parent = nullptr, QObject* owner = nullptr);

    db::DbEdit* edtNoKtp;
    db::DbEdit* edtNama;
    db::DbMemo* edtAlamat;
    db::DbEdit* edtTelp;
    db::DbComboBox* cbJenisKelamin;
    db::DbEdit* edtPekerjaan;
    db::DbComboBox* cbHarga;
    db::DbEdit* edtMaxPiutang;
    db::DbEdit* edtDiskon;
    db::DbCheckBox* chkPoin;
    db::DbCheckBox* chkMember;
    QLabel* lblNoMember;
    QPushButton* btnCetakIDCard; // "ID Card"
    QPushButton* btn1;           // "ID Card DESIGN"

    void FormCreate() override;
    void qryDaftarBeforePost() override;
    void dsDaftarDataChange(int field = -1) override;
    void dsDaftarStateChange() override;
    void FocusFirstField() override;
    void btnCetakIDCardClick();
    void btn1Click();

private:
    void PrintCard(int mode);
};

void ShowDataPelanggan();
// ExtraSql follows "select * from pelanggan" (" WHERE hitungpoin=1 " ...), built by
// the caller from code constants and the SQL literal functions. Current, when given,
// is the customer whose row the list starts on.
TDataPelanggan PilihDataPelanggan(const QString& keyword, const QString& extraSql = {},
                                  const QVariant& current = {});
