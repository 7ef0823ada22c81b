/*
 * Lets the user limit barcode labels to a range of items and feeds the resulting query to the
 * report. The constructor builds the option panel and registers one report, which FormShow
 * triggers before it swaps the date panel for this one. A tick box unlocks its field and search
 * button, the button fills the field from the item picker, and _PrepareDatasetExecute reads both
 * fields as bounds.
 */
#include "masterdata/forms/CetakBarcodeUnit.h"
#include "forms/DataForm.h"
#include "forms/PeriodPanel.h"
#include "masterdata/DaftarBarangData.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MenuCetakBarcode = 35;

} // namespace

TfrmCetakBarcode::TfrmCetakBarcode(QWidget* parent) : TfrmLap(parent) {
    setObjectName(QStringLiteral("frmCetakBarcode"));
    setWindowTitle(QStringLiteral("Cetak Barcode Barang"));
    MenuNumber = MenuCetakBarcode;

    pnlOptSortir = new QWidget(this);
    pnlOptSortir->setObjectName(QStringLiteral("pnlOptSortir"));
    auto* v = new QVBoxLayout(pnlOptSortir);
    v->setContentsMargins(0, 0, 0, 0);
    mniPilihan = new QToolButton(pnlOptSortir);
    mniPilihan->setObjectName(QStringLiteral("mniPilihan"));
    mniPilihan->setText(QStringLiteral("Sortir >>"));
    mniPilihan->setCheckable(true);
    v->addWidget(mniPilihan);
    pnlSortir = new QWidget(pnlOptSortir);
    pnlSortir->setObjectName(QStringLiteral("pnlSortir"));
    auto* g = new QGridLayout(pnlSortir);
    // Takes the member pointers by reference because it creates the widgets they will hold. The
    // name "DariBarang" gives chkDariBarang, edtDariBarang and btnCariDariBarang. One bound fills
    // two grid rows, so the second call starts at row 2.
    auto batas = [this, g](int row, const QString& caption, QCheckBox*& chk, QLineEdit*& edt,
                           QToolButton*& btn, const QString& name) {
        chk = new QCheckBox(caption, pnlSortir);
        chk->setObjectName(QStringLiteral("chk") + name);
        edt = new QLineEdit(pnlSortir);
        edt->setObjectName(QStringLiteral("edt") + name);
        // The field is read-only because its value has to come from the picker, which sets code
        // and name together.
        edt->setReadOnly(true);
        edt->setEnabled(false);
        btn = new QToolButton(pnlSortir);
        btn->setObjectName(QStringLiteral("btnCari") + name);
        btn->setText(QStringLiteral("..."));
        btn->setEnabled(false);
        g->addWidget(chk, row, 0, 1, 2);
        g->addWidget(edt, row + 1, 0);
        g->addWidget(btn, row + 1, 1);
    };
    batas(0, QStringLiteral("Dari Barang"), chkDariBarang, edtDariBarang, btnCariDariBarang,
          QStringLiteral("DariBarang"));
    batas(2, QStringLiteral("Sampai Barang"), chkSampaiBarang, edtSampaiBarang, btnCariSampaiBarang,
          QStringLiteral("SampaiBarang"));
    v->addWidget(pnlSortir);
    pnlSortir->hide();
    AddOptionPanel(pnlOptSortir);
    pnlOptSortir->hide();

    OnClick(mniPilihan, [this] { mniPilihanClick(); });
    OnClick(chkDariBarang, [this] { chkDariBarangClick(); });
    OnClick(chkSampaiBarang, [this] { chkSampaiBarangClick(); });
    OnClick(btnCariDariBarang, [this] { btnCariDariBarangClick(); });
    OnClick(btnCariSampaiBarang, [this] { btnCariSampaiBarangClick(); });
    // FormShow takes the first action of pmLaporan, so at least one report must be registered by
    // then.
    AddReport(QStringLiteral("Cetak Barcode"));
}

void TfrmCetakBarcode::FormCreate() {
    TfrmLap::FormCreate();
}

void TfrmCetakBarcode::FormShow() {
    TfrmLap::FormShow();
    pmLaporan->actions().first()->trigger();
    // The panels are switched after the trigger, so this state holds whatever the triggered report
    // shows or hides.
    pnlOptTanggal->hide();
    pnlOptSortir->show();
}

void TfrmCetakBarcode::mniPilihanClick() {
    // Folding the panel leaves the ticks and chosen items alone, so they still limit the report
    // while hidden.
    pnlSortir->setVisible(mniPilihan->isChecked());
}

namespace {
void Centang(QCheckBox* chk, QLineEdit* edt, QToolButton* btn) {
    const bool on = chk->isChecked();
    edt->setEnabled(on);
    btn->setEnabled(on);
    // Unticking clears the value, so ticking again starts from an empty field and a new choice is
    // required.
    if (!on)
        ClearEditValue(edt);
}
} // namespace

void TfrmCetakBarcode::chkDariBarangClick() {
    Centang(chkDariBarang, edtDariBarang, btnCariDariBarang);
}

void TfrmCetakBarcode::chkSampaiBarangClick() {
    Centang(chkSampaiBarang, edtSampaiBarang, btnCariSampaiBarang);
}

// Asks for goods with one row per item, sorted by name. The code becomes the field's key and the
// name its text. A cancelled picker returns an empty code and leaves the earlier choice in place.
void TfrmCetakBarcode::CariBarang(QLineEdit* edit) {
    TFilterBarang f;
    f.Grup = QStringLiteral("Barang");
    f.SatuBarisPerBarang = true;
    f.UrutNama = true;
    // The leading :: is needed because this method hides the global function of the same name.
    const TDataBarang b = ::CariBarang(edit->text(), f);
    if (!b.kodebarang.isEmpty())
        SetEditValue(edit, b.kodebarang, b.nama);
}

void TfrmCetakBarcode::btnCariDariBarangClick() {
    CariBarang(edtDariBarang);
}

void TfrmCetakBarcode::btnCariSampaiBarangClick() {
    CariBarang(edtSampaiBarang);
}

void TfrmCetakBarcode::_PrepareDatasetExecute() {
    // Both checks come before the base call, so a ticked but empty bound is caught before
    // preparation starts. An unticked bound may stay empty.
    CheckRequired(edtDariBarang, QStringLiteral("Dari Barang"),
                  chkDariBarang->isChecked() && edtDariBarang->text().isEmpty());
    CheckRequired(edtSampaiBarang, QStringLiteral("Sampai Barang"),
                  chkSampaiBarang->isChecked() && edtSampaiBarang->text().isEmpty());
    TfrmLap::_PrepareDatasetExecute();
    SetReportAlias(QStringLiteral("Nota"));
    SetReportFile(ReportPath + QStringLiteral("NotaBarcode2kolom.fr3"));
    db::Params p;
    // The bounds are the shown names, not the stored codes. With the first box ticked on "Gula"
    // and the second unticked, the call receives "Gula" and nullopt, which leaves the upper end
    // open.
    const QString sql = SqlLabelBarcode(
        chkDariBarang->isChecked() ? std::optional<QString>(edtDariBarang->text()) : std::nullopt,
        chkSampaiBarang->isChecked() ? std::optional<QString>(edtSampaiBarang->text()) : std::nullopt, p);
    OpenReportQuery(sql, p);
}

void ShowCetakBarcode(QAction* Action) {
    ShowLap<TfrmCetakBarcode>(MenuCetakBarcode, Action);
}
