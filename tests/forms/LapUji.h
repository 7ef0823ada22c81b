#pragma once
// A small report window for the tests: sales of the period, each with its lines
// under it (a detail dataset linked by the sale number).
#include "forms/LapForm.h"
#include <QDateTimeEdit>

class TfrmLapUji : public TfrmLap {
    // No Q_OBJECT: the tests find it by its base class.
public:
    explicit TfrmLapUji(QWidget* parent = nullptr) : TfrmLap(parent) {
        setWindowTitle("Laporan Uji");
        AddReport("&Penjualan per Nota");
    }
    void FormCreate() override {
        TfrmLap::FormCreate();
        SetTitle(pnlTitle, windowTitle());
    }
    bool brokenStatement = false; // the next preparation's main statement fails
    void _PrepareDatasetExecute() override {
        TfrmLap::_PrepareDatasetExecute();
        if (brokenStatement)
            OpenReportQuery("SELECT nonota FROM tabel_yang_tidak_ada", {});
        SetReportAlias("Jual");
        SetReportFile(QStringLiteral(TEST_SOURCE_DIR "/data/LapUji.fr3"));
        OpenReportQuery(
            "SELECT nonota, tanggal FROM jual WHERE DATE(tanggal) BETWEEN :d1 AND :d2 ORDER BY nonota",
            {{"d1", dtp1->date()}, {"d2", dtp2->date()}});
        AddDetailDataset(
            "Detail", "nonota", "nonota",
            "SELECT jd.nonota, jd.namabarang, jd.qty FROM jualdetail jd JOIN jual j ON j.nonota = "
            "jd.nonota WHERE DATE(j.tanggal) BETWEEN :d1 AND :d2 ORDER BY jd.nonota, jd.nourut",
            {{"d1", dtp1->date()}, {"d2", dtp2->date()}});
    }
};
