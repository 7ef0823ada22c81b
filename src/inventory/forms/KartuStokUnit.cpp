#include "inventory/forms/KartuStokUnit.h"
#include "inventory/forms/AktifitasBarangUnit.h"
#include "inventory/forms/OpsiPilihan.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsReport.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {
constexpr int MenuKartuStok = 19;
const char* const Kunci = "idSortir"; // the choice a box keeps itself

QVariant KunciDari(const QLineEdit* e) {
    return e->property(Kunci);
}
void Simpan(QLineEdit* e, const QVariant& kunci, const QString& nama) {
    e->setProperty(Kunci, kunci);
    e->setText(nama);
}
bool Ada(const QVariant& v) {
    return v.isValid() && !v.isNull() && !v.toString().isEmpty();
}
} // namespace

TfrmKartuStok::TfrmKartuStok(QWidget* parent) : TfrmDataTrans(parent) {
    setObjectName(QStringLiteral("frmKartuStok"));
    setWindowTitle(QStringLiteral("Kartu Stok"));

    pnlSort = new QGroupBox(QStringLiteral("Sortir >>"), this);
    pnlSort->setObjectName(QStringLiteral("pnlSort"));
    pnlSort->setCheckable(true);
    auto* g = new QGridLayout(pnlSort);
    int baris = 0;
    auto kotak = [&](const char* nama, const char* judul) {
        auto* c = new QCheckBox(QString::fromUtf8(judul), pnlSort);
        c->setObjectName(QString::fromLatin1(nama));
        g->addWidget(c, baris++, 0, 1, 2);
        return c;
    };
    auto isian = [&](const char* edt, const char* btn, QLineEdit*& e, QToolButton*& b) {
        e = new QLineEdit(pnlSort);
        e->setObjectName(QString::fromLatin1(edt));
        e->setReadOnly(true);
        e->setEnabled(false);
        b = new QToolButton(pnlSort);
        b->setObjectName(QString::fromLatin1(btn));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::StrongFocus);
        b->setEnabled(false);
        g->addWidget(e, baris, 0);
        g->addWidget(b, baris++, 1);
    };
    chkGudang = kotak("chkGudang", "Per Tempat / Wadah");
    isian("edtGudang", "btnSortirPerGudang", edtGudang, btnSortirPerGudang);
    chkKategori = kotak("chkKategori", "Per Kategori");
    isian("edtKategori", "btnSortirKategori", edtKategori, btnSortirKategori);
    chkMerk = kotak("chkMerk", "Per Merk");
    isian("edtMerk", "btnSortirPerMerk", edtMerk, btnSortirPerMerk);
    chkTipe = kotak("chkTipe", "Per Tipe");
    isian("edtTipe", "btnSortirPertipe", edtTipe, btnSortirPertipe);
    chkJenisTransaksi = kotak("chkJenisTransaksi", "Per Jenis Transaksi");
    cbxJenisTransaksi = new QComboBox(pnlSort);
    cbxJenisTransaksi->setObjectName(QStringLiteral("cbxJenisTransaksi"));
    cbxJenisTransaksi->addItems({"Penjualan", "Pembelian", "Mutasi Barang", "Penyesuaian", "Retur Beli",
                                 "Retur Jual", "Pengembalian ke Supplier", "Penukaran dari Supplier",
                                 "Pengembalian dari Pelanggan", "Penukaran ke Pelanggan"});
    cbxJenisTransaksi->setEnabled(false);
    g->addWidget(cbxJenisTransaksi, baris++, 0, 1, 2);
    chkBarang = kotak("chkBarang", "Per Item Barang");
    isian("edtBarang", "btnSortirPerBarang", edtBarang, btnSortirPerBarang);
    btnFilterLap = new QPushButton(QStringLiteral("Filter Berdasarkan Kategori"), pnlSort);
    btnFilterLap->setObjectName(QStringLiteral("btnFilterLap"));
    btnFilterLap->setAutoDefault(false);
    g->addWidget(btnFilterLap, baris++, 0, 1, 2);
    pnlOption->AddPanel(pnlSort);
    connect(pnlSort, &QGroupBox::toggled, this, [this](bool open) { SetSortTerbuka(open); });

    // Ticking a box enables its choice and filters nothing; unticking clears the
    // choice and runs the panel filter.
    const std::pair<QCheckBox*, std::pair<QLineEdit*, QToolButton*>> baris2[] = {
        {chkGudang, {edtGudang, btnSortirPerGudang}},
        {chkKategori, {edtKategori, btnSortirKategori}},
        {chkMerk, {edtMerk, btnSortirPerMerk}},
        {chkTipe, {edtTipe, btnSortirPertipe}},
        {chkBarang, {edtBarang, btnSortirPerBarang}}};
    for (const auto& [chk, ed] : baris2) {
        QLineEdit* e = ed.first;
        QToolButton* b = ed.second;
        connect(chk, &QCheckBox::clicked, this, [this, e, b](bool on) {
            RunHandler(this, [this, e, b, on] {
                e->setEnabled(on);
                b->setEnabled(on);
                if (!on) {
                    if (e == edtKategori)
                        ClearEditValue(e);
                    else
                        Simpan(e, {}, {});
                    btnFilterLapClick();
                }
            });
        });
    }
    connect(chkJenisTransaksi, &QCheckBox::clicked, this, [this](bool on) {
        RunHandler(this, [this, on] {
            if (on)
                cbxJenisTransaksi->setCurrentIndex(0);
            cbxJenisTransaksi->setEnabled(on);
            btnFilterLapClick();
        });
    });
    connect(cbxJenisTransaksi, &QComboBox::activated, this, [this](int) {
        if (cbxJenisTransaksi->isEnabled())
            RunHandler(this, [this] { btnFilterLapClick(); });
    });
    // The pickers: a choice is kept, and every button ends with the panel filter.
    auto pemilih = [this](QToolButton* b, QLineEdit* e,
                          std::function<std::pair<QVariant, QString>(QString)> pilih, bool selalu) {
        OnClick(b, [this, e, pilih, selalu] {
            const auto [kunci, nama] = pilih(e->text());
            if (selalu || Ada(kunci)) {
                if (e == edtKategori)
                    SetEditValue(e, kunci, nama);
                else
                    Simpan(e, kunci, nama);
            }
            btnFilterLapClick();
        });
    };
    pemilih(
        btnSortirPerGudang, edtGudang,
        [](const QString& k) {
            const TDataGudang d = PilihDataGudang(k);
            return std::pair<QVariant, QString>{d.idgudang, d.asalgudang};
        },
        false);
    pemilih(
        btnSortirKategori, edtKategori,
        [](const QString& k) {
            const TDataKategoriBarang d = PilihDataKategoriBarang(k);
            return std::pair<QVariant, QString>{d.idkategori, d.kategori};
        },
        false);
    pemilih(
        btnSortirPerMerk, edtMerk,
        [](const QString& k) {
            const TDataMerk d = PilihDataMerk(k);
            return std::pair<QVariant, QString>{d.idmerk, d.merk};
        },
        false);
    pemilih(
        btnSortirPertipe, edtTipe,
        [](const QString& k) {
            const TDataTipe d = PilihDataTipe(k);
            return std::pair<QVariant, QString>{d.idtipe, d.tipe};
        },
        false);
    // One row per item in the lookup; a cancelled lookup clears the item choice.
    pemilih(
        btnSortirPerBarang, edtBarang,
        [](const QString& k) {
            TFilterBarang f;
            f.SatuBarisPerBarang = true;
            const TDataBarang d = CariBarangStok ? CariBarangStok(k, f) : TDataBarang{};
            return std::pair<QVariant, QString>{d.kodebarang, d.nama};
        },
        true);
    OnClick(btnFilterLap, [this] { btnFilterLapClick(); });

    _LayoutCetakDetail = new QAction(QStringLiteral("Layout Cetak Detail"), this);
    _LayoutCetakDetail->setObjectName(QStringLiteral("_LayoutCetakDetail"));
    _LayoutCetakDetail->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    _LayoutCetakDetail->setShortcutContext(Qt::WindowShortcut);
    addAction(_LayoutCetakDetail);
    OnTrigger(_LayoutCetakDetail, [this] { _LayoutCetakDetailExecute(); });

    qryDaftar->setSql(SqlKartuStok(QDate::currentDate(), QDate::currentDate(), nullptr));
    dbgDaftar->setReadOnly(true);
    // No document of its own: the note layout has nothing to open here.
    for (QAction* a : {_Insert, _Edit, _Delete, _LayoutNota}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
}

TfrmKartuStok::~TfrmKartuStok() = default;

void TfrmKartuStok::FormCreate() {
    SetRights(MenuKartuStok);
    SetReport(ReportPath + QStringLiteral("KartuStok.fr3"), QStringLiteral("Laporan"));
    TfrmDataTrans::FormCreate();
    SetTitle(pnlTitle, windowTitle());
    using F = db::GridColumn::Footer;
    QList<db::GridColumn> k = KolomBarangGudang();
    k << KolomStok(QStringLiteral("tanggalks"), QStringLiteral("Tanggal"))
      << KolomStok(QStringLiteral("namajenistransaksi"), QStringLiteral("JenisTransaksi"))
      << KolomStok(QStringLiteral("kodetransaksi"), QStringLiteral("Kode Transaksi"), F::Text,
                   QStringLiteral("TOTAL"))
      << KolomStok(QStringLiteral("stok_in"), QStringLiteral("Stok In"), F::Sum)
      << KolomStok(QStringLiteral("stok_out"), QStringLiteral("Stok Out"), F::Sum)
      << db::GridColumn{QStringLiteral("kodebarang"), QStringLiteral("kodebarang"), false};
    for (const auto& [f, t] : {std::pair{"harga_in", "Harga In"}, std::pair{"harga_out", "Harga Out"},
                               std::pair{"harga_saldo", "Harga Saldo"}}) {
        k << KolomStok(QString::fromLatin1(f), QString::fromLatin1(t), F::Sum, QStringLiteral("0,00"));
        k.back().visible = false;
    }
    dbgDaftar->setColumns(k);
    dbgDaftar->setFooterSimple(false);
    ClearEditValue(edtKategori);
    for (QToolButton* b :
         {btnSortirPerGudang, btnSortirKategori, btnSortirPerMerk, btnSortirPertipe, btnSortirPerBarang})
        SetGlyph(b, 5);
}

void TfrmKartuStok::SetSortTerbuka(bool open) {
    pnlSort->setChecked(open);
    for (QWidget* w : pnlSort->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setVisible(open);
}

TSortirKartuStok TfrmKartuStok::Sortir() const {
    TSortirKartuStok s;
    s.Gudang = chkGudang->isChecked() && !edtGudang->text().isEmpty();
    s.IdGudang = KunciDari(edtGudang);
    s.Kategori = chkKategori->isChecked() && !edtKategori->text().isEmpty();
    s.IdKategori = GetEditKey(edtKategori);
    s.Merk = chkMerk->isChecked() && !edtMerk->text().isEmpty();
    s.IdMerk = KunciDari(edtMerk);
    s.Tipe = chkTipe->isChecked() && !edtTipe->text().isEmpty();
    s.IdTipe = KunciDari(edtTipe);
    s.Jenis = chkJenisTransaksi->isChecked();
    s.JenisTransaksi = cbxJenisTransaksi->currentIndex() + 1;
    s.Barang = chkBarang->isChecked() && !edtBarang->text().isEmpty();
    s.KodeBarang = KunciDari(edtBarang).toString();
    return s;
}

void TfrmKartuStok::_FilterExecute() {
    WhereSQL.clear();
    qryDaftar->setSql(SqlKartuStok(dtp1->date(), dtp2->date(), nullptr));
    RefreshQuery(qryDaftar, 0);
}

void TfrmKartuStok::btnFilterLapClick() {
    const TSortirKartuStok s = Sortir();
    qryDaftar->setSql(SqlKartuStok(dtp1->date(), dtp2->date(), &s));
    RefreshQuery(qryDaftar, 0);
}

void TfrmKartuStok::_OnPrepareReportExecute() {
    // The second dataset follows the sort panel as it stands, whichever filter
    // made the list on screen.
    if (!qryKartuStok)
        qryKartuStok = std::make_unique<db::Query>(KsDB->FDBCon, true);
    qryKartuStok->close();
    qryKartuStok->setSql(SqlKartuStokCetak(dtp1->date(), dtp2->date(), Sortir()));
    qryKartuStok->open();
    TfrmDataTrans::_OnPrepareReportExecute();
    Report->AddDataset(qryKartuStok.get(), QStringLiteral("KartuStok"));
}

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
        f = TfrmBase::Create<TfrmKartuStok>();
        f->SetWindowState(Qt::WindowMaximized);
    }
    f->pnlOption->SetOpen(true);
    f->SetSortTerbuka(true);
    f->_Filter->trigger();
    f->SetSortTerbuka(false);
    f->ShowMdiChild();
}
