#pragma once
// TfrmLaporanStok: the stock report ("Laporan Stok Barang", menu 33): the final
// stock per item and warehouse from the running stock, the stock as of a day
// rebuilt from the cost layers, and the stock per storage place by category (the
// card's balance up to a day beside the open layers).
#include "forms/LapForm.h"

class QCheckBox;
class QDateEdit;
class QSpinBox;
class TOpsiPilihan;

class TfrmLaporanStok : public TfrmLap {
    Q_OBJECT
public:
    enum NLaporan { lpPertanggal = 0, lpStokAkhir = 1, lpPerkategori = 2, lpBelum = -1 };

    explicit TfrmLaporanStok(QWidget* parent = nullptr);

    QAction* mniStokPertanggal;
    QAction* mniStokAkhir;
    QAction* mniStokPerkategori;
    QWidget* pnlOptHari;
    QDateEdit* dtpHari;
    QToolButton* btnHariSebelum;
    QToolButton* btnHariIni;
    QToolButton* btnHariSesudah;
    TOpsiPilihan* pnlOptGudang;
    TOpsiPilihan* pnlOptKategori;
    TOpsiPilihan* pnlOptMerk;
    QWidget* pnlOptDetail;
    QCheckBox* chkTampilNol;
    QSpinBox* seMinStok;

    NLaporan Laporan = lpBelum;

    void FormCreate() override;
    void FormShow() override;
    void mniPilihanClick(NLaporan pilihan);
    void _PrepareDatasetExecute() override;
};

// Opens the stock report (right 33 needed), reusing an open one.
void ShowLaporanStok();
