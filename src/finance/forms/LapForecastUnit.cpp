/*
 * Builds the sales forecast window on the shared report form. Showing the window triggers its
 * single menu entry, which selects report 0 and hides the period panel. Preparing the report first
 * has the store connection made ready for the server's current time, then registers the two detail
 * datasets and opens the main one on what was prepared.
 */
#include "finance/forms/LapForecastUnit.h"
#include "finance/DSSModule.h"
#include "forms/PeriodPanel.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"

namespace {
constexpr int MenuForecast = 38;
} // namespace

TfrmLapForecast::TfrmLapForecast(QWidget* parent) : TfrmLap(parent) {
    setObjectName(QStringLiteral("frmLapForecast"));
    setWindowTitle(QStringLiteral("Laboratorium - Laporan"));
    MenuNumber = MenuForecast;
    mniForecastTotal =
        AddReport(QStringLiteral("Laporan Forecast Penjualan Total"), [this] { mniPilihanClick(0); });
    mniForecastTotal->setObjectName(QStringLiteral("mniForecastTotal"));
}

void TfrmLapForecast::FormCreate() {
    TfrmLap::FormCreate();
    SetTitleFromMenuAction(this, "_Forecast");
}

void TfrmLapForecast::FormShow() {
    TfrmLap::FormShow();
    mniForecastTotal->trigger();
}

void TfrmLapForecast::mniPilihanClick(int jenis) {
    JenisLaporan = jenis;
    pnlOptTanggal->hide(); // the forecast has no period
}

void TfrmLapForecast::_PrepareDatasetExecute() {
    Report->Dataset = nullptr;
    TfrmLap::_PrepareDatasetExecute();
    SetReportAlias(QStringLiteral("LapForecast"));
    // JenisLaporan stays -1 until the menu entry is triggered, so preparing before that ends in
    // this warning.
    if (JenisLaporan != 0) {
        ShowWarning(QStringLiteral("Laporan belum dipilih"));
        return;
    }
    SetReportFile(ReportFile(QStringLiteral("LapForecastPenjualanTotal.fr3")));
    // The table and @a live on the store connection: every dataset reads there.
    db::Connection& conn = *KsDB->FDBCon;
    // Must run before the statements below, which read what it leaves on this connection.
    SiapkanForecast(conn, KsDB->ServerTime());
    for (const char* alias : {"forecast", "realdata"})
        AddDetailDataset(QString::fromLatin1(alias), {}, {}, SqlForecast(QString::fromLatin1(alias)));
    OpenReportQuery(SqlForecast(QStringLiteral("LapForecast")));
}

void ShowLapForecast() {
    ShowLap<TfrmLapForecast>(MenuForecast);
}
