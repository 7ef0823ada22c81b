#pragma once
// TfrmLapDaftarBarang: the price list ("Daftar Barang", menu 40): every item that
// has the chosen price level, with that level's price as stored and the category,
// ordered by category and name; optionally only items changed since a date.
#include "forms/LapForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;

class TfrmLapDaftarBarang : public TfrmLap {
    Q_OBJECT
public:
    explicit TfrmLapDaftarBarang(QWidget* parent = nullptr);

    QWidget* pnlOptTgl;
    QDateEdit* dtpTanggal;
    QCheckBox* chkAbaikanTanggal;
    QToolButton* btnHariSebelum;
    QToolButton* btnHariIni;
    QToolButton* btnHariSesudah;
    QWidget* pnlOptHarga;
    QComboBox* cbxKelompokHarga;

    void FormCreate() override;
    void FormShow() override;
    virtual void btnHariIniClick();
    void _PrepareDatasetExecute() override;
};

// Opens the price list (right 40 needed), reusing an open one; Action gives the
// title.
void ShowLapDaftarBarang(QAction* Action = nullptr);
