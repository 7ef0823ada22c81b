/*
 * Runs the transaction reports from one table: the report number chosen in the menu indexes the
 * table, whose option bits decide which panels show, which inputs are required and which template
 * is used. Showing the window triggers report 0, so a report is selected from the start. Preparing
 * turns the panels into one options record, asks for the statements that belong to the report,
 * registers the later ones as details and opens the first as the main dataset. The panels keep
 * their values between reports, apart from the date choice, which is reset at each switch.
 */
#include "finance/forms/LaporanMarginKotorUnit.h"
#include "finance/LaporanTransaksiData.h"
#include "forms/PeriodPanel.h"
#include "inventory/forms/OpsiPilihan.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbQuery.h"
#include "units/KsComponents.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MenuLaporanTransaksi = 34;

// A two-choice radio group whose first button starts chosen.
QGroupBox* Pilihan(QWidget* parent, const QString& name, const QString& a, const QString& b,
                   QRadioButton** ra, QRadioButton** rb) {
    // Both buttons get this box as parent. Qt makes sibling radio buttons exclusive, so every
    // group built here switches independently of the others.
    auto* g = new QGroupBox(parent);
    g->setObjectName(name);
    auto* l = new QVBoxLayout(g);
    *ra = new QRadioButton(a, g);
    *rb = new QRadioButton(b, g);
    (*ra)->setChecked(true);
    l->addWidget(*ra);
    l->addWidget(*rb);
    return g;
}

} // namespace

TfrmLaporanMarginKotor::TfrmLaporanMarginKotor(QWidget* parent) : TfrmLap(parent) {
    setObjectName(QStringLiteral("frmLaporanMarginKotor"));
    setWindowTitle(QStringLiteral("Laporan Transaksi"));
    MenuNumber = MenuLaporanTransaksi;

    rgAbaikanTanggal = Pilihan(this, QStringLiteral("rgAbaikanTanggal"), QStringLiteral("Abaikan Tanggal"),
                               QStringLiteral("Gunakan Tanggal"), &rbAbaikanTanggal, &rbGunakanTanggal);
    // Sits inside the date box, so it shows and hides with the date choice, but as a check box it
    // takes no part in the exclusive pair.
    chkLunas = new QCheckBox(QStringLiteral("Cetak Hutang / Piutang Sudah Lunas"), rgAbaikanTanggal);
    chkLunas->setObjectName(QStringLiteral("chkLunas"));
    rgAbaikanTanggal->layout()->addWidget(chkLunas);
    AddOptionPanel(rgAbaikanTanggal);

    // Puts a party picker and its grouping choice in one panel, so a single setVisible handles
    // both. The grup text serves the object name and the caption alike: "Supplier" gives
    // rgKelompokSupplier and "Pengelompokan Berdasarkan Supplier". The buttons come back through
    // the pointers, because _PrepareDatasetExecute reads them later.
    auto pihak = [this](TOpsiPilihan* p, const QString& name, const QString& grup, QGroupBox** rg,
                        QRadioButton** tanpa, QRadioButton** dengan) {
        auto* w = new QWidget(this);
        w->setObjectName(name);
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(p);
        *rg = Pilihan(w, QStringLiteral("rgKelompok") + grup, QStringLiteral("Tanpa Pengelompokan"),
                      QStringLiteral("Pengelompokan Berdasarkan ") + grup, tanpa, dengan);
        l->addWidget(*rg);
        AddOptionPanel(w);
        return w;
    };
    pnlSupplier = new TOpsiPilihan(QStringLiteral("Supplier"), QStringLiteral("Semua Supplier"),
                                   QStringLiteral("chkOptAllSupplier"), QStringLiteral("edtOptSupplier"),
                                   QStringLiteral("btnOptCariSupplier"), this);
    pnlSupplier->Pilih = [](const QString& k) {
        const TDataSupplier d = PilihDataSupplier(k);
        return TOpsiPilihan::THasil{d.idsupplier, d.nama};
    };
    pnlOptSupplier = pihak(pnlSupplier, QStringLiteral("pnlOptSupplier"), QStringLiteral("Supplier"),
                           &rgKelompokSupplier, &rbSupplierTanpa, &rbSupplierGrup);
    pnlPelanggan = new TOpsiPilihan(QStringLiteral("Pelanggan"), QStringLiteral("Semua Pelanggan"),
                                    QStringLiteral("chkOptAllPelanggan"), QStringLiteral("edtOptPelanggan"),
                                    QStringLiteral("btnOptCariPelanggan"), this);
    pnlPelanggan->Pilih = [](const QString& k) {
        const TDataPelanggan d = PilihDataPelanggan(k);
        return TOpsiPilihan::THasil{d.idpelanggan, d.nama};
    };
    pnlOptPelanggan = pihak(pnlPelanggan, QStringLiteral("pnlOptPelanggan"), QStringLiteral("Pelanggan"),
                            &rgKelompokPelanggan, &rbPelangganTanpa, &rbPelangganGrup);

    pnlSortir = new QWidget(this);
    pnlSortir->setObjectName(QStringLiteral("pnlSortir"));
    auto* sl = new QVBoxLayout(pnlSortir);
    sl->setContentsMargins(0, 0, 0, 0);
    btnSortir = new QToolButton(pnlSortir);
    btnSortir->setObjectName(QStringLiteral("btnSortir"));
    btnSortir->setText(QStringLiteral("Sortir >>"));
    btnSortir->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sl->addWidget(btnSortir);
    pnlSortirIsi = new QWidget(pnlSortir);
    auto* g = new QGridLayout(pnlSortirIsi);
    g->setContentsMargins(0, 0, 0, 0);
    chkGudang = new QCheckBox(QStringLiteral("Per Gudang"), pnlSortirIsi);
    chkGudang->setObjectName(QStringLiteral("chkGudang"));
    chkGudang->setChecked(true);
    chkGudang->setEnabled(false);
    edtGudang = new QLineEdit(pnlSortirIsi);
    edtGudang->setObjectName(QStringLiteral("edtGudang"));
    edtGudang->setReadOnly(true);
    btnSortirPerGudang = new QToolButton(pnlSortirIsi);
    btnSortirPerGudang->setObjectName(QStringLiteral("btnSortirPerGudang"));
    btnSortirPerGudang->setText(QStringLiteral("..."));
    btnSortirPerGudang->setFocusPolicy(Qt::StrongFocus);
    g->addWidget(chkGudang, 0, 0, 1, 2);
    g->addWidget(edtGudang, 1, 0);
    g->addWidget(btnSortirPerGudang, 1, 1);
    sl->addWidget(pnlSortirIsi);
    AddOptionPanel(pnlSortir);
    // isHidden looks at the panel's own flag. isVisible would also be false while a parent is
    // hidden, and the fold would then go the wrong way.
    OnClick(btnSortir, [this] { pnlSortirIsi->setVisible(pnlSortirIsi->isHidden()); });
    OnClick(btnSortirPerGudang, [this] { btnSortirPerGudangClick(); });

    // One click toggles both buttons, one off and one on; reacting to the "on" side runs the
    // handler once.
    for (QRadioButton* r : {rbAbaikanTanggal, rbGunakanTanggal})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rgAbaikanTanggalClick();
        });

    // The menu order differs from the report numbers, so the list is first padded with one null
    // per report and then filled by number. An entry for report 3 lands in mniPilihan[3] wherever
    // it stands in the menu.
    const std::vector<TLaporanTransaksi>& daftar = DaftarLaporanTransaksi();
    for (size_t i = 0; i < daftar.size(); ++i)
        mniPilihan << nullptr;
    for (int jenis : UrutanMenuLaporanTransaksi()) {
        // A negative number in the order stands for a separator line.
        if (jenis < 0) {
            pmLaporan->addSeparator();
            continue;
        }
        QAction* a = AddReport(daftar[size_t(jenis)].Caption, [this, jenis] { mniPilihanClick(jenis); });
        a->setObjectName(QStringLiteral("mniLaporan%1").arg(jenis));
        mniPilihan[jenis] = a;
    }
}

void TfrmLaporanMarginKotor::FormCreate() {
    TfrmLap::FormCreate();
    SetTitleFromMenuAction(this, "_LaporanMarginKotor");
    for (TOpsiPilihan* p : {pnlSupplier, pnlPelanggan}) {
        SetGlyph(p->btn, 5);
        p->setSemua(true);
    }
    SetGlyph(btnSortirPerGudang, 5);
    // "Per Gudang" cannot be turned off: the reports start on the station's own
    // warehouse, as the sales invoice does, and ask only where it has none.
    const TDataGudang g = GetDataGudang(StoreId);
    // A field left empty here is caught later by the required check in _PrepareDatasetExecute.
    if (g.idgudang.isNull())
        ClearEditValue(edtGudang);
    else
        SetEditValue(edtGudang, g.idgudang, g.asalgudang);
}

void TfrmLaporanMarginKotor::FormShow() {
    TfrmLap::FormShow();
    // Report 0 must be part of the menu order, or this slot would still be null.
    mniPilihan[0]->trigger();
}

// jenis must be a valid index of the report table, as it is for the menu entries made in the
// constructor. The options are bits, so a report may show several panels at once.
void TfrmLaporanMarginKotor::mniPilihanClick(int jenis) {
    JenisLaporan = jenis;
    const unsigned opsi = DaftarLaporanTransaksi()[size_t(jenis)].Opsi;
    rgAbaikanTanggal->setVisible(opsi & olPilihanTanggal);
    pnlOptSupplier->setVisible(opsi & olSupplier);
    pnlOptPelanggan->setVisible(opsi & olPelanggan);
    pnlSortir->setVisible(opsi & olGudang);
    pnlOptTanggal->setVisible(true);
    rbAbaikanTanggal->setChecked(true);
    // Called directly because setChecked emits nothing when the button was already chosen, while
    // the box may just have been shown or hidden and the period panel depends on that too.
    rgAbaikanTanggalClick();
}

void TfrmLaporanMarginKotor::rgAbaikanTanggalClick() {
    // isVisibleTo gives the right answer even before the window itself is on screen. A report
    // without the date box keeps its period enabled; one with the box enables it only under
    // "Gunakan Tanggal".
    pnlOptTanggal->setEnabled(!(rgAbaikanTanggal->isVisibleTo(this) && rbAbaikanTanggal->isChecked()));
}

void TfrmLaporanMarginKotor::btnSortirPerGudangClick() {
    const TDataGudang d = PilihDataGudang(edtGudang->text());
    // Leaving the picker without a choice keeps the warehouse already set.
    if (d.idgudang.isNull() || d.idgudang.toString().isEmpty())
        return;
    SetEditValue(edtGudang, d.idgudang, d.asalgudang);
}

void TfrmLaporanMarginKotor::_PrepareDatasetExecute() {
    Report->Dataset = nullptr;
    TfrmLap::_PrepareDatasetExecute();
    const std::vector<TLaporanTransaksi>& daftar = DaftarLaporanTransaksi();
    if (JenisLaporan < 0 || JenisLaporan >= int(daftar.size())) {
        ShowWarning(QStringLiteral("Laporan belum dipilih"));
        return;
    }
    const TLaporanTransaksi& l = daftar[size_t(JenisLaporan)];
    SetReportAlias(l.Alias);
    if ((l.Opsi & olGudang) &&
        !CheckRequired(btnSortirPerGudang, QStringLiteral("Gudang"), edtGudang->text().isEmpty()))
        return;
    // A report without the supplier bit falls to the customer panel, here and for the party below,
    // even when it shows neither panel.
    const bool grup = (l.Opsi & olSupplier) ? rbSupplierGrup->isChecked() : rbPelangganGrup->isChecked();
    // The template depends on the user's rights, asked through the callback, and on the grouping.
    // An empty name means that no template is open to this user.
    const QString berkas = TemplateLaporanTransaksi(
        l, [](int hak) { return HasRight(hak, haStatus); }, grup);
    if (berkas.isEmpty()) {
        ShowWarning(QStringLiteral("Anda tidak diperkenankan mengakses laporan ini"));
        return;
    }
    SetReportFile(ReportFile(berkas));

    TOpsiLaporanTransaksi o;
    o.Dari = dtp1->date();
    o.Sampai = dtp2->date();
    // False for a report without the date box, since mniPilihanClick left the hidden choice on
    // "Abaikan Tanggal"; the two dates are handed over either way.
    o.PakaiTanggal = rbGunakanTanggal->isChecked();
    o.Lunas = chkLunas->isChecked();
    o.Gudang = GetEditKey(edtGudang);
    TOpsiPilihan* pihak = (l.Opsi & olSupplier) ? pnlSupplier : pnlPelanggan;
    o.SemuaPihak = pihak->chk->isChecked();
    o.Pihak = GetEditKey(pihak->edt);

    const std::vector<TDatasetLaporan> ds = DatasetLaporanTransaksi(JenisLaporan, o);
    // Entry 0 is the main statement, so the details start at 1 and are registered before the main
    // one opens.
    for (size_t i = 1; i < ds.size(); ++i) {
        db::Query* q = AddDetailDataset(ds[i].Alias, {}, {}, ds[i].Sql, ds[i].Params);
        // The gross margin stops when its sales are missing, before anything else is read.
        if (JenisLaporan == 0 && i == 1) {
            q->open();
            if (q->isEmpty()) {
                ShowWarning(QStringLiteral("Data Penjualan tidak ada."));
                return;
            }
        }
    }
    OpenReportQuery(ds[0].Sql, ds[0].Params);
}

void ShowLaporanMarginKotor() {
    // The window serves the sales and purchase rights too: any of them opens it.
    int menu = MenuLaporanTransaksi;
    // The first right held in this order wins: a user with 25 and 22 but neither 34 nor 24 opens
    // it under 25. With none of them, menu stays 34 and ShowLap gets that number.
    for (int m : {34, 24, 25, 22, 23})
        if (HasRight(m, haStatus)) {
            menu = m;
            break;
        }
    ShowLap<TfrmLaporanMarginKotor>(menu);
}
