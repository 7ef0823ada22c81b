#include "purchasing/forms/DataBeliUnit.h"
#include "finance/GLUnit.h"
#include "forms/DaftarKolom.h"
#include "inventory/PostingStokUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "purchasing/forms/ReturBeliUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsUserAccess.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QDateTimeEdit>
#include <QPushButton>
#include <memory>

namespace {
constexpr int MenuPembelianUmum = 22;
constexpr int MenuPembelianKhusus = 23;
constexpr int KindNotaBeli = 2;
constexpr int MenuReturBeli = 27;

bool HakLihat(int menu) {
    return HasRight(menu, haStatus);
}

int MenuDaftar() {
    return HakLihat(MenuPembelianUmum) ? MenuPembelianUmum : MenuPembelianKhusus;
}

using namespace daftar;

} // namespace

TfrmDataBeli::TfrmDataBeli(QWidget* parent, QObject* owner) : TfrmDataDtlOpt(parent, owner) {
    setWindowTitle(QStringLiteral("Data Pembelian"));
    qryDaftar->setSql(SqlDataBeli());
    // The list has no editor of its own: its rows change through the entry windows.
    pnlDetail->hide();

    // The current purchase's lines below the list.
    qryDetail = new db::Query(KsDB ? KsDB->FDBCon : nullptr, true, this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    qryDetail->setSql(QStringLiteral(
        "SELECT bd.*, b.kode, m.merk, t.tipe, st.satuan AS satuan, "
        "COALESCE(bd.qty * (bd.hargabeli - bd.disknominal - bd.disknilai - bd.diskabcnominal), 0) "
        "AS subtotalDetail "
        "FROM belidetail bd LEFT JOIN satuan st ON st.idsatuan = bd.idsatuan "
        "LEFT JOIN barang b ON b.kodebarang = bd.kodebarang LEFT JOIN merk m ON m.idmerk = b.idmerk "
        "LEFT JOIN tipe t ON t.idtipe = b.idtipe WHERE bd.nofaktur = :nofaktur ORDER BY bd.nourut"));
    DBGridEh2 = new db::Grid(pnlGrid);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setQuery(qryDetail);
    DBGridEh2->setReadOnly(true);
    DBGridEh2->setRowIndicator(true);
    dbgDaftar->setBottomWidget(DBGridEh2);

    dbgDaftar->setColumns(
        {Kolom("nofaktur", "No.Pembelian", Footer::Count),
         Kolom("nonota", "No.Faktur Pembelian", Footer::Text, "DATA"), Kolom("tanggal", "Tanggal"),
         Kolom("namasupplier", "Supplier", Footer::Text, "TOTAL"),
         Kolom("disktotal", "Diskon Total", Footer::Sum), Kolom("tempo", "Bayar|Tempo", Footer::Sum),
         Kolom("tunai", "Bayar|Tunai", Footer::Sum), Kolom("biayaangkut", "Biaya Angkut", Footer::Sum),
         Kolom("pajaknominal", "Pajak", Footer::Sum), Kolom("total", "Total", Footer::Sum),
         Centang("posting", "Posting"), Centang("pembayaran", "Pembayaran"), Centang("retur", "Retur"),
         Centang("tt", "TT")});
    DBGridEh2->setColumns({Kolom("kode", "Kode", Footer::Count),
                           Kolom("namabarang", "Barang", Footer::Text, "DATA"), Kolom("qty", "Qty"),
                           Kolom("satuan", "Satuan"), Kolom("hargabeli", "Harga Beli", Footer::Sum),
                           Kolom("diskpersen", "Diskon|%"), Kolom("disknilai", "Diskon|Nilai"),
                           Kolom("diskabc", "Diskon|(a+b+c)"),
                           Kolom("subtotalDetail", "Subtotal", Footer::Sum), Kolom("memo", "Memo")});

    // The list's own actions on the option panel's buttons.
    _Beli = _Insert;
    _Beli->setText(QStringLiteral("PEM&BELIAN"));
    _Beli->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    _Ubah = _Edit;
    _Ubah->setText(QStringLiteral("&Ubah"));
    _Ubah->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    _Hapus = _Delete;
    _Hapus->setText(QStringLiteral("&Hapus"));
    _Hapus->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"),
                         QKeySequence(Qt::CTRL | Qt::Key_F5));
    OnAction(_Posting, [this] { _PostingExecute(); });
    _Retur = NewAction(QStringLiteral("_Retur"), QStringLiteral("&Retur"), QKeySequence());
    OnAction(_Retur, [this] { _ReturExecute(); });
    _CetakDetail = NewAction(QStringLiteral("_CetakDetail"), QStringLiteral("Cetak Detail"), QKeySequence());
    OnAction(_CetakDetail, [this] { CetakDetail(srPreview); });
    _LayoutCetakDetail =
        NewAction(QStringLiteral("_LayoutCetakDetail"), QStringLiteral("Layout Cetak Detail"),
                  QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F9));
    OnAction(_LayoutCetakDetail, [this] { CetakDetail(srDesign); });
    qryLaporan = new db::Query(KsDB ? KsDB->FDBCon : nullptr, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));
    qryCetakDetail = new db::Query(KsDB ? KsDB->FDBCon : nullptr, true, this);
    qryCetakDetail->setObjectName(QStringLiteral("qryCetakDetail"));
    pnlSortir =
        new TSortirPanel(pnlOption, {TSortirPanel::srGudang, TSortirPanel::srKategori, TSortirPanel::srMerk,
                                     TSortirPanel::srTipe, TSortirPanel::srSupplier, TSortirPanel::srBarang});
    pnlSortir->OnFilter = [this] { _FilterExecute(); };
    pnlSortir->PilihBarang = [](const QString& keyword, QVariant& key, QString& name) {
        TFilterBarang f;
        f.SatuBarisPerBarang = true;
        const TDataBarang b = CariBarang(keyword, f);
        key = b.kodebarang;
        name = b.nama;
        return !b.kodebarang.isEmpty();
    };
    pnlOption->AddPanel(pnlSortir);
    auto* btnCetakDetail = new QPushButton(pnlOption->pnlOptButton);
    btnCetakDetail->setObjectName(QStringLiteral("btnCetakDetail"));
    BindAction(btnCetakDetail, _CetakDetail);
    btnPosting = new QPushButton(pnlOption->pnlOptButton);
    btnPosting->setObjectName(QStringLiteral("btnPosting"));
    auto* btnRetur = new QPushButton(pnlOption->pnlOptButton);
    btnRetur->setObjectName(QStringLiteral("btnRetur"));
    BindAction(btnRetur, _Retur);
    if (auto* l = pnlOption->pnlOptButton->layout()) {
        l->addWidget(btnCetakDetail);
        l->addWidget(btnPosting);
        l->addWidget(btnRetur);
    }
    auto ikut = [this] {
        btnPosting->setText(_Posting->text());
        btnPosting->setEnabled(_Posting->isEnabled());
    };
    connect(_Posting, &QAction::changed, btnPosting, ikut);
    connect(btnPosting, &QPushButton::clicked, _Posting, &QAction::trigger);
    ikut();
}

void TfrmDataBeli::FormCreate() {
    HakUmum = HakLihat(MenuPembelianUmum);
    SetRights(HakUmum ? MenuPembelianUmum : MenuPembelianKhusus);
    SetReport(ReportPath + (HakUmum ? QStringLiteral("DataPembelianBarang.fr3")
                                    : QStringLiteral("DataPembelianKhusus.fr3")),
              QStringLiteral("Laporan"));
    if (Report)
        Report->AddDataset(qryLaporan, QStringLiteral("PembelianBarang"));
    TfrmDataDtlOpt::FormCreate();
    if (!HakUmum) {
        Tampilkan(dbgDaftar, {QStringLiteral("disktotal"), QStringLiteral("tempo")}, false);
        Tampilkan(DBGridEh2,
                  {QStringLiteral("hargabeli"), QStringLiteral("diskpersen"), QStringLiteral("disknilai"),
                   QStringLiteral("diskabc"), QStringLiteral("subtotalDetail"), QStringLiteral("memo")},
                  false);
    }
}

void TfrmDataBeli::FormShow() {
    TfrmDataDtlOpt::FormShow();
}

void TfrmDataBeli::_FilterExecute() {
    qryDaftar->setSql(SqlDaftarBeli(dtp1->date(), dtp2->date(), pnlSortir->Kondisi()));
    RefreshQuery(qryDaftar, 2);
    BacaDetail();
}

void TfrmDataBeli::_OnPrepareReportExecute() {
    qryLaporan->close();
    qryLaporan->setSql(SqlLaporanBeli(dtp1->date(), dtp2->date(), pnlSortir->Kondisi()));
    qryLaporan->open();
    TfrmDataDtlOpt::_OnPrepareReportExecute();
}

void TfrmDataBeli::CetakDetail(NShowReport Mode) {
    qryCetakDetail->close();
    qryCetakDetail->setSql(SqlLaporanBeli(dtp1->date(), dtp2->date(), pnlSortir->Kondisi()));
    qryCetakDetail->open();
    m_rptDetail = std::make_unique<TKsReport>();
    m_rptDetail->FileName = ReportPath + (HakUmum ? QStringLiteral("LapPembelianBarangDetail.Fr3")
                                                  : QStringLiteral("LapPembelianKhususDetail.Fr3"));
    m_rptDetail->Alias = QStringLiteral("CetakDetail");
    m_rptDetail->Dataset = qryCetakDetail;
    // Previewed in the list's place, as the list's own report is.
    m_rptDetail->PreviewIn = pnlData;
    m_rptDetail->SetVariables(
        {QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
         QStringLiteral("TelpPerusahaan"), QStringLiteral("tgl1"), QStringLiteral("tgl2"),
         QStringLiteral("NamaUser")},
        {Company[cpNama], Company[cpAlamat], Company[cpTelp], dtp1->date(), dtp2->date(), CurrentUser.Nama});
    if (Mode == srDesign)
        m_rptDetail->Design();
    else
        m_rptDetail->Preview();
}

void TfrmDataBeli::BacaDetail() {
    const QString no = qryDaftar->isOpen() && !qryDaftar->isEmpty() && qryDaftar->recNo() >= 0
                           ? qryDaftar->asString(QStringLiteral("nofaktur"))
                           : QString();
    if (no == m_noDetail && qryDetail->isOpen())
        return;
    m_noDetail = no;
    qryDetail->close();
    qryDetail->setParam(QStringLiteral("nofaktur"), no);
    qryDetail->open();
}

void TfrmDataBeli::dsDaftarDataChange(int field) {
    TfrmDataDtlOpt::dsDaftarDataChange(field);
    const bool ada = qryDaftar->isOpen() && !qryDaftar->isEmpty() && qryDaftar->recNo() >= 0;
    const bool posting = ada && qryDaftar->asInteger(QStringLiteral("posting")) == 1;
    const bool diproses = ada && (qryDaftar->asInteger(QStringLiteral("retur")) == 1 ||
                                  qryDaftar->asInteger(QStringLiteral("pembayaran")) == 1);
    _Ubah->setEnabled(ada && !posting && RightUbah);
    _Hapus->setEnabled(ada && !posting && RightHapus);
    // A return takes back what a posted purchase received.
    _Retur->setEnabled(ada && posting);
    _CetakDetail->setEnabled(ada);
    _Posting->setText(posting ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    _Posting->setEnabled(ada && !(posting && diproses));
    if (Showing() || isVisible())
        BacaDetail();
}

void TfrmDataBeli::_InsertExecute() {
    if (!RightTambah) {
        ShowError(SAksesDitolak);
        return;
    }
    if (BukaPembelian)
        BukaPembelian(QString(), !HakUmum, [this] { _Filter->trigger(); });
}

void TfrmDataBeli::_EditExecute() {
    if (!RightUbah) {
        ShowError(SAksesDitolak);
        return;
    }
    if (qryDaftar->isEmpty() || !BukaPembelian)
        return;
    BukaPembelian(qryDaftar->asString(QStringLiteral("nofaktur")), !HakUmum, [this] { _Filter->trigger(); });
}

void TfrmDataBeli::_DeleteExecute() {
    if (!RightHapus) {
        ShowError(SAksesDitolak);
        return;
    }
    if (qryDaftar->isEmpty() || !Confirm(QStringLiteral("Yakin ingin menghapus data?")))
        return;
    try {
        HapusPembelian(*qryDaftar->connection(), qryDaftar->asString(QStringLiteral("nofaktur")));
    } catch (const db::DbError& e) {
        ShowWarning(QStringLiteral("Terjadi kesalahan\r\n") + e.message() +
                    QStringLiteral("\r\nError Code : ") + QString::number(e.code()));
    } catch (const std::exception& e) {
        ShowDBError(this, e);
    }
    RefreshQuery(qryDaftar, 2);
    BacaDetail();
}

std::function<void(const QString&, std::function<void()>)> TfrmDataBeli::BukaRetur =
    [](const QString& noFaktur, std::function<void()> refresh) {
        ShowReturBeli(QString(), noFaktur, std::move(refresh));
    };

void TfrmDataBeli::_ReturExecute() {
    if (qryDaftar->isEmpty() || qryDaftar->recNo() < 0)
        return;
    // Starting a return is adding one on the return menu.
    if (!HasRight(MenuReturBeli, haTambah)) {
        ShowError(SAksesDitolak);
        return;
    }
    if (qryDaftar->asInteger(QStringLiteral("tt")) == 1) {
        ShowWarning(SBarangTTRetur);
        return;
    }
    if (BukaRetur)
        BukaRetur(qryDaftar->asString(QStringLiteral("nofaktur")), [this] { _Filter->trigger(); });
}

void TfrmDataBeli::_PostingExecute() {
    if (qryDaftar->isEmpty() || qryDaftar->recNo() < 0)
        return;
    if (qryDaftar->asInteger(QStringLiteral("tt")) == 1) {
        ShowWarning(SBarangTT);
        return;
    }
    if (!RightUbah) {
        ShowError(SAksesDitolak);
        return;
    }
    db::Connection& conn = *qryDaftar->connection();
    const QString no = qryDaftar->asString(QStringLiteral("nofaktur"));
    QString noJurnal;
    try {
        if (qryDaftar->asInteger(QStringLiteral("posting")) == 1)
            noJurnal = UnpostingPembelian(conn, no);
        else
            PostingPembelian(conn, no, (KsDB ? KsDB->ServerTime() : ComputerNow()).date());
    } catch (const std::exception& e) {
        ShowDBError(this, e);
    }
    // The journal goes after the store's commit; a failure leaves it recorded for
    // the pending-journal screen.
    if (!noJurnal.isEmpty()) {
        try {
            UnpostingJurnal(conn, *KsDB->FAkCon, sjPembelian, no);
        } catch (const std::exception& e) {
            ShowWarning(ErrorText(e));
        }
    }
    RefreshQuery(qryDaftar, 0);
    m_noDetail.clear();
    BacaDetail();
}

void TfrmDataBeli::_ReprintExecute() {
    TfrmDataDtlOpt::_ReprintExecute();
    if (!HakLihat(MenuPembelianUmum)) {
        ShowWarning(SAksesDitolak);
        return;
    }
    if (qryDaftar->isEmpty())
        return;
    try {
        PrintNota(KindNotaBeli, qryDaftar->asString(QStringLiteral("nofaktur")), 0);
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + ErrorText(e));
    }
}

void TfrmDataBeli::SetModeHutang(const QString& sql, const db::Params& params) {
    qryDaftar->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        qryDaftar->setParam(it.key(), it.value());
    // The payment's own columns in place of the amounts: the remaining debt.
    QList<db::GridColumn> kolom;
    for (const db::GridColumn& c : dbgDaftar->model()->columns())
        if (QStringList{"nofaktur", "nonota", "tanggal", "total"}.contains(c.field))
            kolom << c;
    kolom << Kolom("sisaHutang", "Sisa Hutang", Footer::Sum);
    dbgDaftar->setColumns(kolom);
}

void ShowDataBeli() {
    if (!HakLihat(MenuPembelianUmum) && !HakLihat(MenuPembelianKhusus)) {
        ShowError(SAksesDitolak);
        return;
    }
    ShowList(QStringLiteral("TfrmDataBeli"), MenuDaftar(), [] { return new TfrmDataBeli; });
}

TDataBeli PilihDataBeli(const QString& Keyword, const QString& Sql, const QString& Mode,
                        const db::Params& Params) {
    TDataBeli hasil;
    const bool hutang = Mode == QLatin1String("PembayaranHutang");
    auto* frm = TfrmBase::Create<TfrmDataBeli>();
    PickFromList(
        frm, MenuDaftar(), Keyword,
        [&](TfrmData& f) {
            auto& d = static_cast<TfrmDataBeli&>(f);
            d.pnlOption->hide();
            d._Retur->setVisible(false);
            if (hutang)
                d.SetModeHutang(Sql, Params);
            else
                d.qryDaftar->setSql(SqlPilihBeli());
        },
        [&](const db::Query& q) { hasil = DataBeliDari(q, hutang); });
    return hasil;
}
