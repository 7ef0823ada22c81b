#pragma once
// The cash in and out entries (`aruskas`): a period list with the editor beside
// it. Rows are written by SimpanKas and HapusKas, never by the list's own post; an
// entry whose journal was posted goes back to pending and its journal is taken
// back after the commit.
#include "forms/DataDtlOptForm.h"
#include "units/SimpanSekali.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

class TfrmKas : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmKas(QWidget* parent = nullptr, QObject* owner = nullptr);

    db::DbEdit* edtNoBukti;
    db::DbEdit* edtTanggal;
    db::DbEdit* edtWaktu;
    QLabel* lblWaktu;
    QGroupBox* rgJenisKas;
    QRadioButton* rbMasuk;
    QRadioButton* rbKeluar;
    QLabel* lblNominal;
    db::DbEdit* edtNominal;
    db::DbEdit* edtKeterangan;
    db::DbEdit* edtPenyimpan;
    db::DbLookupCombo* cbItemTransaksi;
    QPushButton* btnCariItem; // "Cari Item Transaksi"
    QCheckBox* chkSemua;      // the option panel's "Semua" stores
    QComboBox* cbPenyimpan;
    db::Query* qryItem;

    void FormCreate() override;
    void _FilterExecute() override;
    void _InsertExecute() override;
    void dsDaftarStateChange() override;
    void dsDaftarDataChange(int field = -1) override;
    void PostRow() override;
    void FocusFirstField() override;
    bool Keluar() const;
    void SetJenisKas(bool keluar);
    void btnCariItemClick();

private:
    void IsiPenyimpan();
    TSimpanSekali m_simpan;
    bool m_sedangEdit = false;
};

void ShowKas();
