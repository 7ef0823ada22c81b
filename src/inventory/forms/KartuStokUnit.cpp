/*
 * Shows the stock card as a read-only list and feeds its two report layouts. Two paths fill the
 * list through qryDaftar: the period filter passes no sort options, while the sort panel's filter
 * passes the snapshot built by Sortir(). Both use the dates in dtp1 and dtp2. The print and the
 * detail layout run queries of their own from the same dates and Sortir(), so they can differ from
 * the rows on screen. ShowKartuStok checks the right, finds or creates the window and runs the
 * period filter.
 */
#include "inventory/forms/KartuStokUnit.h"
#include "inventory/LaporanKartuStok.h"
#include "inventory/forms/AktifitasBarangUnit.h"
#include "inventory/forms/OpsiPilihan.h"
#include "inventory/forms/SortirPanel.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsReport.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
// Used both for the form's rights and for the check in ShowKartuStok, so the two cannot drift
// apart.
constexpr int MenuKartuStok = 19;
} // namespace

TfrmKartuStok::TfrmKartuStok(QWidget* parent) : TfrmDataTrans(parent) {
    setObjectName(QStringLiteral("frmKartuStok"));
    setWindowTitle(QStringLiteral("Kartu Stok"));

    using S = TSortirPanel;
    // A row kind asked for through Baris() below must be in this list, because the returned
    // pointer is dereferenced at once.
    pnlSort = new TSortirPanel(
        this, {S::srGudang, S::srKategori, S::srMerk, S::srTipe, S::srJenisTransaksi, S::srBarang});
    pnlSort->setObjectName(QStringLiteral("pnlSort"));
    // Every picker ends with the panel filter; a cancelled item lookup clears the item.
    pnlSort->SaringSetelahPicker = true;
    // Points the form's members at widgets the panel has already built and gives them their object
    // names; no widget is created here.
    auto baris = [this](S::NSortir j, const char* chk, const char* edt, const char* btn, QCheckBox*& c,
                        QLineEdit*& e, QToolButton*& b) {
        S::TBaris* r = pnlSort->Baris(j);
        c = r->chk;
        e = r->edt;
        b = r->btn;
        c->setObjectName(QString::fromLatin1(chk));
        e->setObjectName(QString::fromLatin1(edt));
        b->setObjectName(QString::fromLatin1(btn));
    };
    baris(S::srGudang, "chkGudang", "edtGudang", "btnSortirPerGudang", chkGudang, edtGudang,
          btnSortirPerGudang);
    baris(S::srKategori, "chkKategori", "edtKategori", "btnSortirKategori", chkKategori, edtKategori,
          btnSortirKategori);
    baris(S::srMerk, "chkMerk", "edtMerk", "btnSortirPerMerk", chkMerk, edtMerk, btnSortirPerMerk);
    baris(S::srTipe, "chkTipe", "edtTipe", "btnSortirPertipe", chkTipe, edtTipe, btnSortirPertipe);
    baris(S::srBarang, "chkBarang", "edtBarang", "btnSortirPerBarang", chkBarang, edtBarang,
          btnSortirPerBarang);
    // The transaction kind is chosen from a combo box instead of a text field with a picker
    // button, so it does not go through the lambda.
    chkJenisTransaksi = pnlSort->Baris(S::srJenisTransaksi)->chk;
    chkJenisTransaksi->setObjectName(QStringLiteral("chkJenisTransaksi"));
    cbxJenisTransaksi = pnlSort->Baris(S::srJenisTransaksi)->cbx;
    cbxJenisTransaksi->setObjectName(QStringLiteral("cbxJenisTransaksi"));
    btnFilterLap = pnlSort->TambahTombolFilter(QStringLiteral("Filter Berdasarkan Kategori"));
    btnFilterLap->setObjectName(QStringLiteral("btnFilterLap"));
    pnlSort->OnFilter = [this] { btnFilterLapClick(); };
    // One row per item in the lookup.
    pnlSort->PilihBarang = [](const QString& k, QVariant& kunci, QString& nama) {
        TFilterBarang f;
        f.SatuBarisPerBarang = true;
        // The lookup is a replaceable function that may be unset. An unset one gives an empty
        // item, which the return below reports as nothing chosen.
        const TDataBarang d = CariBarangStok ? CariBarangStok(k, f) : TDataBarang{};
        kunci = d.kodebarang;
        nama = d.nama;
        return !d.kodebarang.isEmpty();
    };
    pnlOption->AddPanel(pnlSort);

    _LayoutCetakDetail = new QAction(QStringLiteral("Layout Cetak Detail"), this);
    _LayoutCetakDetail->setObjectName(QStringLiteral("_LayoutCetakDetail"));
    _LayoutCetakDetail->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    _LayoutCetakDetail->setShortcutContext(Qt::WindowShortcut);
    // The action sits on no menu or button here; adding it to the window is what makes its
    // shortcut work.
    addAction(_LayoutCetakDetail);
    OnTrigger(_LayoutCetakDetail, [this] { _LayoutCetakDetailExecute(); });

    // Gives the query a valid statement before any filter has run: today to today, without sort
    // options. The constructor does not open it.
    qryDaftar->setSql(SqlKartuStok(QDate::currentDate(), QDate::currentDate(), nullptr));
    dbgDaftar->setReadOnly(true);
    // No document of its own: the note layout has nothing to open here.
    for (QAction* a : {_Insert, _Edit, _Delete, _LayoutNota}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
}

// Defined here because the header only forward-declares TKsReport, and unique_ptr needs the
// complete type to delete it.
TfrmKartuStok::~TfrmKartuStok() = default;

void TfrmKartuStok::FormCreate() {
    // Rights and report are set before the inherited FormCreate, so they are already in place
    // while it runs.
    SetRights(MenuKartuStok);
    SetReport(ReportPath + QStringLiteral("KartuStok.fr3"), QStringLiteral("Laporan"));
    TfrmDataTrans::FormCreate();
    SetTitle(pnlTitle, windowTitle());
    using F = db::GridColumn::Footer;
    // The shared item and warehouse columns come first, then the card's own. The TOTAL label
    // stands under the transaction code, just left of the summed in and out quantities.
    QList<db::GridColumn> k = KolomBarangGudang();
    k << KolomStok(QStringLiteral("tanggalks"), QStringLiteral("Tanggal"))
      << KolomStok(QStringLiteral("namajenistransaksi"), QStringLiteral("JenisTransaksi"))
      << KolomStok(QStringLiteral("kodetransaksi"), QStringLiteral("Kode Transaksi"), F::Text,
                   QStringLiteral("TOTAL"))
      << KolomStok(QStringLiteral("stok_in"), QStringLiteral("Stok In"), F::Sum)
      << KolomStok(QStringLiteral("stok_out"), QStringLiteral("Stok Out"), F::Sum)
      << db::GridColumn{QStringLiteral("kodebarang"), QStringLiteral("kodebarang"), false};
    // The price columns are defined with sum footers but start hidden.
    for (const auto& [f, t] : {std::pair{"harga_in", "Harga In"}, std::pair{"harga_out", "Harga Out"},
                               std::pair{"harga_saldo", "Harga Saldo"}}) {
        k << KolomStok(QString::fromLatin1(f), QString::fromLatin1(t), F::Sum, QStringLiteral("0,00"));
        k.back().visible = false;
    }
    dbgDaftar->setColumns(k);
    dbgDaftar->setFooterSimple(false);
    for (QToolButton* b :
         {btnSortirPerGudang, btnSortirKategori, btnSortirPerMerk, btnSortirPertipe, btnSortirPerBarang})
        SetGlyph(b, 5);
}

void TfrmKartuStok::SetSortTerbuka(bool open) {
    pnlSort->SetCollapsed(!open);
}

// Turns the panel into a filter record. A text row counts when its box is ticked and its text is
// not empty, yet the key is copied either way, so a reader must test the flag before using the
// key. With chkMerk ticked and edtMerk blank, Merk is false whatever IdMerk holds.
TSortirKartuStok TfrmKartuStok::Sortir() const {
    using S = TSortirPanel;
    TSortirKartuStok s;
    s.Gudang = chkGudang->isChecked() && !edtGudang->text().isEmpty();
    s.IdGudang = pnlSort->Kunci(S::srGudang);
    s.Kategori = chkKategori->isChecked() && !edtKategori->text().isEmpty();
    s.IdKategori = pnlSort->Kunci(S::srKategori);
    s.Merk = chkMerk->isChecked() && !edtMerk->text().isEmpty();
    s.IdMerk = pnlSort->Kunci(S::srMerk);
    s.Tipe = chkTipe->isChecked() && !edtTipe->text().isEmpty();
    s.IdTipe = pnlSort->Kunci(S::srTipe);
    s.Jenis = chkJenisTransaksi->isChecked();
    // The kinds count from 1 while the combo counts from 0: the first entry gives 1, and no
    // selection (-1) gives 0.
    s.JenisTransaksi = cbxJenisTransaksi->currentIndex() + 1;
    s.Barang = chkBarang->isChecked() && !edtBarang->text().isEmpty();
    s.KodeBarang = pnlSort->Kunci(S::srBarang).toString();
    return s;
}

void TfrmKartuStok::_FilterExecute() {
    WhereSQL.clear();
    // The null sort pointer lists the whole period even when boxes in the sort panel are ticked.
    RefreshQuery(qryDaftar, 0,
                 [this](db::Query& q) { BukaKartuStok(q, dtp1->date(), dtp2->date(), nullptr); });
}

void TfrmKartuStok::btnFilterLapClick() {
    const TSortirKartuStok s = Sortir();
    // The lambda holds a reference to the local s, so it has to run before this method returns.
    RefreshQuery(qryDaftar, 0,
                 [this, &s](db::Query& q) { BukaKartuStok(q, dtp1->date(), dtp2->date(), &s); });
}

void TfrmKartuStok::_OnPrepareReportExecute() {
    // The second dataset follows the sort panel as it stands, whichever filter
    // made the list on screen.
    if (!qryKartuStok)
        qryKartuStok = std::make_unique<db::Query>(KsDB->FDBCon, true);
    // The query object is kept between prints, so it is closed and given new SQL to pick up the
    // present dates and choices.
    qryKartuStok->close();
    qryKartuStok->setSql(SqlKartuStokCetak(dtp1->date(), dtp2->date(), Sortir()));
    qryKartuStok->open();
    TfrmDataTrans::_OnPrepareReportExecute();
    // The report gets a raw pointer; the form keeps ownership, so qryKartuStok must stay alive
    // while the report uses it.
    Report->AddDataset(qryKartuStok.get(), QStringLiteral("KartuStok"));
}

// Opens the sales detail layout in the designer, with real rows of the chosen period behind it.
// The query object is reused from call to call, while the report is built anew.
void TfrmKartuStok::_LayoutCetakDetailExecute() {
    if (!qryCetakDetail)
        qryCetakDetail = std::make_unique<db::Query>(KsDB->FDBCon, true);
    qryCetakDetail->close();
    qryCetakDetail->setSql(SqlCetakDetailJual(dtp1->date(), dtp2->date(), Sortir()));
    qryCetakDetail->open();
    rptCetakDetail = std::make_unique<TKsReport>();
    rptCetakDetail->FileName = ReportPath + QStringLiteral("LapPenjualanBarangDetail.Fr3");
    rptCetakDetail->Alias = QStringLiteral("CetakDetailJ");
    rptCetakDetail->Dataset = qryCetakDetail.get();
    // Names and values pair up by position, so both lists must keep the same order and length.
    rptCetakDetail->SetVariables(
        {QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
         QStringLiteral("TelpPerusahaan"), QStringLiteral("tgl1"), QStringLiteral("tgl2")},
        {Company[cpNama], Company[cpAlamat], Company[cpTelp], dtp1->date(), dtp2->date()});
    rptCetakDetail->Design();
}

void ShowKartuStok() {
    if (!HasRight(MenuKartuStok, haStatus)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return;
    }
    auto* f = FindForm<TfrmKartuStok>();
    if (!f) {
        // Creation and maximizing happen once; a window found open keeps its size.
        f = TfrmBase::Create<TfrmKartuStok>();
        f->SetWindowState(Qt::WindowMaximized);
    }
    f->pnlOption->SetOpen(true);
    f->SetSortTerbuka(true);
    // Runs for a reused window too, so a list narrowed earlier by the sort panel is replaced by
    // the whole period. The panel is collapsed afterwards.
    f->_Filter->trigger();
    f->SetSortTerbuka(false);
    f->ShowMdiChild();
}
