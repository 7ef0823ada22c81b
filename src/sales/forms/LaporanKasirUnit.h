#pragma once
// TfrmLaporanKasir ("Laporan Kasir"): the counter's reports for a period, for all
// cashiers or one: the shift closings, the items sold at the counter and the
// counter sales one by one. Opened from the main menu as a child window and from
// the cashier screen (Ctrl+L) as a window of its own that stays above the screen.
#include "forms/LapForm.h"

class TOpsiPilihan;

class TfrmLaporanKasir : public TfrmLap {
    Q_OBJECT
public:
    explicit TfrmLaporanKasir(QWidget* parent = nullptr);

    TOpsiPilihan* pnlOptKasir; // "Kasir / Karyawan" with "Semua Karyawan"
    QAction* mniShiftKasir;
    QAction* mniPenjualanKasir;
    QAction* mniTransaksiKasir;
    int Laporan = -1;         // the chosen report; -1 none
    bool DiAtasKasir = false; // created for the cashier screen: above it, not a child

    void FormCreate() override;
    void FormShow() override;
    void _PrepareDatasetExecute() override;
};

// The main menu's opener (view right on menu 41).
TfrmLaporanKasir* ShowLaporanKasir();
// The cashier screen's opener: a window it creates belongs to Kasir and stays above
// it (a modal screen does not block it); an open window comes forward as it was made.
TfrmLaporanKasir* ShowLaporanKasirPOS(QWidget* Kasir);
