/*
 * Shows a read-only list of stock movements per item, quantity in and quantity out, for a date
 * range and five optional choices: warehouse, category, brand, type and item. The constructor
 * builds one option panel per choice, and each panel reports a tick or a pick by triggering the
 * form's filter action. The filter step reads all the panels and both dates again, builds the
 * whole query anew and refreshes the grid. ShowAktifitasBarang is the way in: it checks the user's
 * right, reuses or creates the form and starts the first read.
 */
#include "inventory/forms/AktifitasBarangUnit.h"
#include "inventory/LaporanStokData.h"
#include "inventory/forms/OpsiPilihan.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The same number serves the access check before opening and SetRights on the form, so both must
// keep using this constant.
constexpr int MenuAktifitasBarang = 18;
} // namespace

TfrmAktifitasBarang::TfrmAktifitasBarang(QWidget* parent) : TfrmDataTrans(parent) {
    setObjectName(QStringLiteral("frmAktifitasBarang"));
    setWindowTitle(QStringLiteral("Aktifitas Barang"));
    // Builds one panel, adds it to the option bar and wires its two events. The handlers capture
    // the form, which is also passed as the panel's parent.
    auto buat = [this](const char* judul, const char* semua, const char* chk, const char* edt,
                       const char* btn) {
        auto* p = new TOpsiPilihan(QString::fromUtf8(judul), QString::fromUtf8(semua), QString::fromUtf8(chk),
                                   QString::fromUtf8(edt), QString::fromUtf8(btn), this);
        pnlOption->AddPanel(p);
        // Ticking an "all" box and a choice re-read the list.
        p->Dicentang = [this] { _Filter->trigger(); };
        p->Dipilih = [this] { _Filter->trigger(); };
        return p;
    };
    pnlOptGudang =
        buat("Tempat / Wadah", "Semua Tempat / Wadah", "chkOptAllGudang", "edtOptGudang", "btnOptCariGudang");
    // Each Pilih turns a lookup record into a pair, the key first and the display text second.
    // Keep that order when adding a panel.
    pnlOptGudang->Pilih = [](const QString& k) {
        const TDataGudang d = PilihDataGudang(k);
        return TOpsiPilihan::THasil{d.idgudang, d.asalgudang};
    };
    pnlKategori = buat("Kategori", "Semua kategori", "chkSemuaKategori", "edtKategori", "btnCariKategori");
    pnlKategori->Pilih = [](const QString& k) {
        const TDataKategoriBarang d = PilihDataKategoriBarang(k);
        return TOpsiPilihan::THasil{d.idkategori, d.kategori};
    };
    pnlOptMerk = buat("Merk", "Semua merk", "chkOptAllMerk", "edtOptMerk", "btnOptCariMerk");
    pnlOptMerk->Pilih = [](const QString& k) {
        const TDataMerk d = PilihDataMerk(k);
        return TOpsiPilihan::THasil{d.idmerk, d.merk};
    };
    pnlOptTipe = buat("Tipe barang", "Semua tipe", "chkOptAllTipe", "edtOptTipe", "btnOptCariTipe");
    pnlOptTipe->Pilih = [](const QString& k) {
        const TDataTipe d = PilihDataTipe(k);
        return TOpsiPilihan::THasil{d.idtipe, d.tipe};
    };
    pnlOptBarang = buat("Barang", "Semua barang", "chkOptAllBarang", "edtOptBarang", "btnOptCariBarang");
    // A cancelled lookup empties the item edit (and so the list while unticked).
    pnlOptBarang->KosongkanBilaBatal = true;
    pnlOptBarang->Pilih = [](const QString& k) {
        // CariBarangStok is a hook that may be unset; calling it unchecked would then fail, so an
        // empty record stands in and yields an empty code and name.
        const TDataBarang d = CariBarangStok ? CariBarangStok(k, TFilterBarang{}) : TDataBarang{};
        return TOpsiPilihan::THasil{d.kodebarang, d.nama};
    };

    // Gives the query a valid statement from the start, for today only and with default options,
    // before any panel is read.
    qryDaftar->setSql(SqlAktifitasBarang(QDate::currentDate(), QDate::currentDate(), {}));
    dbgDaftar->setReadOnly(true);
    for (QAction* a : {_Insert, _Edit, _Delete, _LayoutNota})
        a->setVisible(false);
    // A disabled QAction also ignores its shortcut, so these four cannot be reached from the
    // keyboard while disabled.
    for (QAction* a : {_Insert, _Edit, _Delete, _LayoutNota})
        a->setEnabled(false);
}

void TfrmAktifitasBarang::FormCreate() {
    SetRights(MenuAktifitasBarang);
    SetReport(ReportPath + QStringLiteral("AktifitasBarang.fr3"), QStringLiteral("Aktifitas"));
    TfrmDataTrans::FormCreate();
    // Uses the window title, which the constructor must have set by now.
    SetTitle(pnlTitle, windowTitle());
    using F = db::GridColumn::Footer;
    // The shared item columns come first, then the movement's own. The footer puts the word TOTAL
    // under the transaction code and sums both quantities: rows with 5 and 3 in give 8.
    QList<db::GridColumn> k = KolomBarangGudang();
    k << KolomStok(QStringLiteral("tanggal"), QStringLiteral("Tanggal"))
      << KolomStok(QStringLiteral("notrans"), QStringLiteral("Kode Transaksi"), F::Text,
                   QStringLiteral("TOTAL"))
      << KolomStok(QStringLiteral("qtymasuk"), QStringLiteral("Qty Masuk"), F::Sum, QStringLiteral(",0.##"))
      << KolomStok(QStringLiteral("qtykeluar"), QStringLiteral("Qty Keluar"), F::Sum, QStringLiteral(",0.##"))
      << db::GridColumn{QStringLiteral("kodebarang"), QStringLiteral("kodebarang"), false};
    dbgDaftar->setColumns(k);
    dbgDaftar->setFooterSimple(false);
    for (TOpsiPilihan* p : {pnlOptGudang, pnlKategori, pnlOptMerk, pnlOptTipe, pnlOptBarang}) {
        SetGlyph(p->btn, 5);
        ClearEditValue(p->edt);
    }
    for (TOpsiPilihan* p : {pnlOptGudang, pnlKategori, pnlOptMerk, pnlOptTipe, pnlOptBarang})
        p->setSemua(true);
}

void TfrmAktifitasBarang::_FilterExecute() {
    TOpsiAktifitas o;
    o.Gudang = pnlOptGudang->Nilai();
    o.Kategori = pnlKategori->Nilai();
    o.Barang = pnlOptBarang->Nilai();
    o.Merk = pnlOptMerk->Nilai();
    o.Tipe = pnlOptTipe->Nilai();
    WhereSQL.clear();
    // The dates and choices go into the statement itself, which must be replaced before the
    // refresh or the old selection would be read again.
    qryDaftar->setSql(SqlAktifitasBarang(dtp1->date(), dtp2->date(), o));
    RefreshQuery(qryDaftar, 0);
}

void ShowAktifitasBarang() {
    if (!HasRight(MenuAktifitasBarang, haStatus)) {
        // Refusing here, before the lookup, means no form is created for a user without the right.
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return;
    }
    auto* f = FindForm<TfrmAktifitasBarang>();
    if (!f) {
        f = TfrmBase::Create<TfrmAktifitasBarang>();
        // Only a new form is maximized; one already open keeps the window state the user gave it.
        f->SetWindowState(Qt::WindowMaximized);
    }
    f->pnlOption->SetOpen(true);
    // Runs for a reused form too, so calling this again reads the list afresh with the panels as
    // they stand.
    f->_Filter->trigger();
    f->ShowMdiChild();
}
