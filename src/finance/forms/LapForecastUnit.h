#pragma once
// TfrmLapForecast: the sales forecast ("Laboratorium - Laporan", menu 38): the
// monthly sales of the last twelve months, of which the last three are forecast
// by a straight line fitted to the past two years (finance/DSSModule). The report
// has no period.
#include "forms/LapForm.h"

class TfrmLapForecast : public TfrmLap {
    Q_OBJECT
public:
    explicit TfrmLapForecast(QWidget* parent = nullptr);

    QAction* mniForecastTotal; // "Laporan Forecast Penjualan Total"
    int JenisLaporan = -1;

    void FormCreate() override;
    void FormShow() override;
    void mniPilihanClick(int jenis);
    void _PrepareDatasetExecute() override;
};

// Opens the forecast (right 38 needed), reusing an open one.
void ShowLapForecast();
