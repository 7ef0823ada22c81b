/*
 * Lets the user pick one of three cashier reports, a period and optionally one employee, and
 * builds the report from them. A report menu item stores its number in Laporan, and
 * _PrepareDatasetExecute turns that number into a template and the SQL that fills it. Both openers
 * go through Buka, which checks the right, reuses an open window, and otherwise creates one as a
 * child window or as a window above the cashier screen.
 */
#include "sales/forms/LaporanKasirUnit.h"
#include "forms/PeriodPanel.h"
#include "inventory/forms/OpsiPilihan.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "sales/LaporanKasirData.h"
#include "units/KsComponents.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int MenuLaporanKasir = 41;

} // namespace

TfrmLaporanKasir::TfrmLaporanKasir(QWidget* parent) : TfrmLap(parent) {
    setObjectName(QStringLiteral("frmLaporanKasir"));
    setWindowTitle(QStringLiteral("Laporan Kasir"));
    MenuNumber = MenuLaporanKasir;
    pnlOptKasir = new TOpsiPilihan(QStringLiteral("Kasir / Karyawan"), QStringLiteral("Semua Karyawan"),
                                   QStringLiteral("chkOptAllKasir"), QStringLiteral("edtOptKasir"),
                                   QStringLiteral("btnOptCariKasir"), this);
    pnlOptKasir->btn->setToolTip(QStringLiteral("Cari Pelanggan"));
    // The picker's record is reduced to the id, which filters the query, and the name.
    pnlOptKasir->Pilih = [](const QString& k) {
        const TDataKaryawan d = PilihDataKaryawan(k);
        return TOpsiPilihan::THasil{d.idkaryawan, d.nama};
    };
    AddOptionPanel(pnlOptKasir);
    // Makes one handler for each report number. n is captured by value, so each menu item keeps
    // its own number after the constructor ends.
    auto pilih = [this](int n) { return [this, n] { Laporan = n; }; };
    mniShiftKasir = AddReport(QStringLiteral("Laporan Harian Shift Kasir"), pilih(lkShift));
    mniShiftKasir->setObjectName(QStringLiteral("mniShiftKasir"));
    mniPenjualanKasir = AddReport(QStringLiteral("Laporan Penjualan Kasir"), pilih(lkPenjualan));
    mniPenjualanKasir->setObjectName(QStringLiteral("mniPenjualanKasir"));
    mniTransaksiKasir = AddReport(QStringLiteral("Laporan Transaksi Kasir"), pilih(lkTransaksi));
    mniTransaksiKasir->setObjectName(QStringLiteral("mniTransaksiKasir"));
}

void TfrmLaporanKasir::FormCreate() {
    TfrmLap::FormCreate();
    SetGlyph(pnlOptKasir->btn, 5);
    pnlOptKasir->setSemua(true);
    // Starts the period through the form's own action rather than by setting the two dates here.
    _Today->trigger();
}

void TfrmLaporanKasir::FormShow() {
    TfrmLap::FormShow();
    // Chooses the counter sales report whenever the form is shown, so Laporan does not stay at -1
    // and the "not chosen" warning below is normally not met.
    mniPenjualanKasir->trigger();
}

void TfrmLaporanKasir::_PrepareDatasetExecute() {
    // Cleared before the check, so that leaving early does not keep the dataset of an earlier
    // report in place.
    Report->Dataset = nullptr;
    const QString file = TemplateLaporanKasir(Laporan);
    if (file.isEmpty()) {
        ShowWarning(QStringLiteral("Laporan belum dipilih"));
        return;
    }
    TfrmLap::_PrepareDatasetExecute();
    SetReportAlias(QStringLiteral("LaporanKasir"));
    SetReportFile(ReportPath + file);
    const TSqlLaporan s = SqlLaporanKasir(Laporan, dtp1->date(), dtp2->date(), pnlOptKasir->Nilai());
    // Only a report that comes with summary SQL gets the second dataset. It uses the same
    // parameters as the main query, so both cover the same period and cashier.
    if (!s.SqlRingkasan.isEmpty())
        AddDetailDataset(QString::fromLatin1(RingkasanKasir), {}, {}, s.SqlRingkasan, s.Params);
    OpenReportQuery(s.Sql, s.Params);
}

namespace {

TfrmLaporanKasir* Buka(QWidget* kasir) {
    if (!HasRight(MenuLaporanKasir, haStatus)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return nullptr;
    }
    // An open window is reused and kasir is then ignored; DiAtasKasir, set when it was created,
    // decides below how it comes forward.
    auto* f = FindForm<TfrmLaporanKasir>();
    if (!f) {
        f = kasir ? TfrmBase::Create<TfrmLaporanKasir>(kasir) : TfrmBase::Create<TfrmLaporanKasir>();
        f->SetTitle(f->pnlTitle, f->windowTitle());
        if (kasir) {
            // A window of its own over the cashier screen: the screen is modal, so a
            // child of the main window could not be reached while it is open.
            f->DiAtasKasir = true;
            // Set before the window is first shown, because changing the flags of a visible widget
            // hides it.
            f->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
            // Closing destroys the window, so the next call from the cashier screen creates a new
            // one.
            f->setAttribute(Qt::WA_DeleteOnClose);
        }
        f->SetWindowState(Qt::WindowMaximized);
    }
    if (f->DiAtasKasir) {
        f->showMaximized();
        f->raise();
        f->activateWindow();
    } else {
        f->ShowMdiChild();
    }
    return f;
}

} // namespace

TfrmLaporanKasir* ShowLaporanKasir() {
    return Buka(nullptr);
}

TfrmLaporanKasir* ShowLaporanKasirPOS(QWidget* Kasir) {
    return Buka(Kasir);
}
