#pragma once
// TfrmLaporanMarginKotor: the transaction reports ("Laporan Transaksi", menu 34):
// gross margin, sales and purchase listings, open debts and receivables, daily
// accumulations, profit and loss, consolidation and cash on hand, fourteen reports
// described by one table (finance/LaporanTransaksiData). The window shows each
// report's options and opens the statements that table gives.
#include "forms/LapForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class TOpsiPilihan;

class TfrmLaporanMarginKotor : public TfrmLap {
    Q_OBJECT
public:
    explicit TfrmLaporanMarginKotor(QWidget* parent = nullptr);

    QList<QAction*> mniPilihan; // by JenisLaporan
    QGroupBox* rgAbaikanTanggal;
    QRadioButton* rbAbaikanTanggal;
    QRadioButton* rbGunakanTanggal;
    QCheckBox* chkLunas;
    QWidget* pnlOptSupplier;
    TOpsiPilihan* pnlSupplier; // chkOptAllSupplier, edtOptSupplier, btnOptCariSupplier
    QGroupBox* rgKelompokSupplier;
    QRadioButton* rbSupplierTanpa;
    QRadioButton* rbSupplierGrup;
    QWidget* pnlOptPelanggan;
    TOpsiPilihan* pnlPelanggan; // chkOptAllPelanggan, edtOptPelanggan, btnOptCariPelanggan
    QGroupBox* rgKelompokPelanggan;
    QRadioButton* rbPelangganTanpa;
    QRadioButton* rbPelangganGrup;
    QWidget* pnlSortir;
    QToolButton* btnSortir; // "Sortir >>" folds the panel
    QWidget* pnlSortirIsi;
    QCheckBox* chkGudang; // "Per Gudang": always on
    QLineEdit* edtGudang;
    QToolButton* btnSortirPerGudang;

    int JenisLaporan = -1;

    void FormCreate() override;
    void FormShow() override;
    void mniPilihanClick(int jenis);
    void rgAbaikanTanggalClick();
    void btnSortirPerGudangClick();
    void _PrepareDatasetExecute() override;
};

// Opens the transaction reports: any of the rights 34, 24, 25, 22 and 23 opens it.
void ShowLaporanMarginKotor();
