/*
 * Report window that turns a chosen price level and an optional date into one query for the price
 * list. The constructor builds two option panels and registers the report, FormCreate fills the
 * levels and sets the date, and FormShow selects the report. When the base form prepares the
 * dataset, _PrepareDatasetExecute reads the controls afresh, so changed options take effect at the
 * next run.
 */
#include "masterdata/forms/LapDaftarBarangUnit.h"
#include "forms/PeriodPanel.h"
#include "masterdata/DaftarBarangData.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used both by the form and by ShowLap; the two have to agree.
constexpr int MenuDaftarBarang = 40;

} // namespace

TfrmLapDaftarBarang::TfrmLapDaftarBarang(QWidget* parent) : TfrmLap(parent) {
    setObjectName(QStringLiteral("frmLapDaftarBarang"));
    setWindowTitle(QStringLiteral("Daftar Barang"));
    MenuNumber = MenuDaftarBarang;

    pnlOptTgl = new QWidget(this);
    pnlOptTgl->setObjectName(QStringLiteral("pnlOptTgl"));
    auto* g = new QGridLayout(pnlOptTgl);
    g->addWidget(new QLabel(QStringLiteral("Tanggal"), pnlOptTgl), 0, 0, 1, 4);
    dtpTanggal = new QDateEdit(pnlOptTgl);
    dtpTanggal->setObjectName(QStringLiteral("dtpTanggal"));
    dtpTanggal->setCalendarPopup(true);
    dtpTanggal->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    btnHariSebelum = new QToolButton(pnlOptTgl);
    btnHariSebelum->setObjectName(QStringLiteral("btnHariSebelum"));
    btnHariIni = new QToolButton(pnlOptTgl);
    btnHariIni->setObjectName(QStringLiteral("btnHariIni"));
    btnHariIni->setText(QStringLiteral("Hari Ini"));
    btnHariSesudah = new QToolButton(pnlOptTgl);
    btnHariSesudah->setObjectName(QStringLiteral("btnHariSesudah"));
    chkAbaikanTanggal = new QCheckBox(QStringLiteral("Abaikan Tanggal Perubahan"), pnlOptTgl);
    chkAbaikanTanggal->setObjectName(QStringLiteral("chkAbaikanTanggal"));
    // Ticked at the start, so the list is not limited by date until the user unticks it.
    chkAbaikanTanggal->setChecked(true);
    g->addWidget(dtpTanggal, 1, 0, 1, 4);
    g->addWidget(btnHariSebelum, 2, 0);
    g->addWidget(btnHariIni, 2, 1, 1, 2);
    g->addWidget(btnHariSesudah, 2, 3);
    g->addWidget(chkAbaikanTanggal, 3, 0, 1, 4);
    AddOptionPanel(pnlOptTgl);

    pnlOptHarga = new QWidget(this);
    pnlOptHarga->setObjectName(QStringLiteral("pnlOptHarga"));
    auto* h = new QVBoxLayout(pnlOptHarga);
    h->addWidget(new QLabel(QStringLiteral("Kelompok Harga"), pnlOptHarga));
    cbxKelompokHarga = new QComboBox(pnlOptHarga);
    cbxKelompokHarga->setObjectName(QStringLiteral("cbxKelompokHarga"));
    h->addWidget(cbxKelompokHarga);
    AddOptionPanel(pnlOptHarga);

    connect(btnHariIni, &QToolButton::clicked, this, [this] { btnHariIniClick(); });
    connect(btnHariSebelum, &QToolButton::clicked, this,
            [this] { dtpTanggal->setDate(dtpTanggal->date().addDays(-1)); });
    connect(btnHariSesudah, &QToolButton::clicked, this,
            [this] { dtpTanggal->setDate(dtpTanggal->date().addDays(1)); });
    AddReport(QStringLiteral("Daftar Harga Barang"));
}

// The levels come from the database, so they are filled here and not in the constructor; each
// entry shows ket and carries idharga as its data.
void TfrmLapDaftarBarang::FormCreate() {
    TfrmLap::FormCreate();
    SetGlyph(btnHariSebelum, 14);
    SetGlyph(btnHariSesudah, 15);
    auto q = OpenReadOnlyQuery(SqlKelompokHarga());
    for (q->first(); !q->eof(); q->next())
        cbxKelompokHarga->addItem(q->asString(QStringLiteral("ket")), q->value(QStringLiteral("idharga")));
    const int satu = cbxKelompokHarga->findData(1);
    // Level 1 is preferred and the first entry is the fallback. With no levels the combo box stays
    // without a selection, which _PrepareDatasetExecute handles.
    cbxKelompokHarga->setCurrentIndex(satu >= 0 ? satu : 0);
    dtpTanggal->setDate(KsDB->ServerTime().date());
}

void TfrmLapDaftarBarang::FormShow() {
    TfrmLap::FormShow();
    // Takes the first report in the menu, so this needs the AddReport call of the constructor;
    // first() on an empty list is not allowed.
    pmLaporan->actions().first()->trigger();
    pnlOptTanggal->hide();
}

void TfrmLapDaftarBarang::btnHariIniClick() {
    dtpTanggal->setDate(ComputerToday());
}

void TfrmLapDaftarBarang::_PrepareDatasetExecute() {
    TfrmLap::_PrepareDatasetExecute();
    SetReportAlias(QStringLiteral("DaftarBarang"));
    SetReportFile(ReportPath + QStringLiteral("BarangHarga.fr3"));
    db::Params p;
    // With nothing selected the current data is invalid and level 1 is used.
    const int level = cbxKelompokHarga->currentData().isValid() ? cbxKelompokHarga->currentData().toInt() : 1;
    // A ticked box passes no date at all, which is different from passing some early date.
    // SqlDaftarHarga also receives the parameter list, so it must run before OpenReportQuery uses
    // that list.
    const QString sql = SqlDaftarHarga(
        level, chkAbaikanTanggal->isChecked() ? std::nullopt : std::optional<QDate>(dtpTanggal->date()), p);
    OpenReportQuery(sql, p);
}

void ShowLapDaftarBarang(QAction* Action) {
    ShowLap<TfrmLapDaftarBarang>(MenuDaftarBarang, Action);
}
