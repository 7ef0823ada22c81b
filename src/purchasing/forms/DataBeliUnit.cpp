/*
 * Lists the purchases of a period with the current purchase's lines below, and starts the work on
 * a stored purchase from there: entry, deletion, posting, return and printing. List, report and
 * detail print build their statements from the same dates and sort-panel conditions. The right the
 * user holds decides between the full entry window and the one without prices, and between two
 * sets of report files. After an entry window has saved, its callback triggers the filter action,
 * which reads the list anew. The same form also serves as a picker, where a payment can put in its
 * own statement and columns.
 */
#include "purchasing/forms/DataBeliUnit.h"
#include "finance/GLUnit.h"
#include "forms/DaftarKolom.h"
#include "inventory/PostingStokUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "purchasing/forms/BeliBarangUnit.h"
#include "purchasing/forms/ReturBeliUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsUserAccess.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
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
    return TfrmDataDokumen::MenuDaftar(MenuPembelianUmum, MenuPembelianKhusus);
}

using namespace daftar;

// The purchase entry of the user's right, unless a caller put another opener in place.
void BukaBeli(const QString& no, bool khusus, std::function<void()> refresh) {
    if (TfrmDataBeli::BukaPembelian)
        TfrmDataBeli::BukaPembelian(no, khusus, std::move(refresh));
    else if (khusus)
        ShowBeliKhusus(no, std::move(refresh));
    else
        ShowBeliBarang(no, std::move(refresh));
}

} // namespace

TfrmDataBeli::TfrmDataBeli(QWidget* parent, QObject* owner) : TfrmDataDokumen(parent, owner) {
    setWindowTitle(QStringLiteral("Data Pembelian"));
    // Stands until _FilterExecute replaces it with the statement for the chosen dates and
    // conditions.
    qryDaftar->setSql(SqlDataBeli());
    // The list has no editor of its own: its rows change through the entry windows.
    pnlDetail->hide();

    // The current purchase's lines below the list.
    qryDetail = BuatDetail(
        QStringLiteral("qryDetail"),
        QStringLiteral(
            "SELECT bd.*, b.kode, m.merk, t.tipe, st.satuan AS satuan, "
            "COALESCE(bd.qty * (bd.hargabeli - bd.disknominal - bd.disknilai - bd.diskabcnominal), 0) "
            "AS subtotalDetail "
            "FROM belidetail bd LEFT JOIN satuan st ON st.idsatuan = bd.idsatuan "
            "LEFT JOIN barang b ON b.kodebarang = bd.kodebarang LEFT JOIN merk m ON m.idmerk = b.idmerk "
            "LEFT JOIN tipe t ON t.idtipe = b.idtipe WHERE bd.nofaktur = :nofaktur ORDER BY bd.nourut"),
        QStringLiteral("nofaktur"));

    // nofaktur identifies the purchase in the program, while nonota is the number on the
    // supplier's invoice. SetModeHutang later picks columns out of this list by field name, so a
    // field renamed here must be renamed there too.
    dbgDaftar->setColumns(
        {Kolom("nofaktur", "No.Pembelian", Footer::Count),
         Kolom("nonota", "No.Faktur Pembelian", Footer::Text, "DATA"), Kolom("tanggal", "Tanggal"),
         Kolom("namasupplier", "Supplier", Footer::Text, "TOTAL"),
         Kolom("disktotal", "Diskon Total", Footer::Sum), Kolom("tempo", "Bayar|Tempo", Footer::Sum),
         Kolom("tunai", "Bayar|Tunai", Footer::Sum), Kolom("biayaangkut", "Biaya Angkut", Footer::Sum),
         Kolom("pajaknominal", "Pajak", Footer::Sum), Kolom("total", "Total", Footer::Sum),
         Centang("posting", "Posting"), Centang("pembayaran", "Pembayaran"), Centang("retur", "Retur"),
         Centang("tt", "TT")});
    // subtotalDetail comes from the detail statement, after the discounts per unit: 2 pieces at
    // 50000 with a disknilai of 5000 and no other discount give 90000. A null among its operands
    // gives 0.
    DBGridEh2->setColumns({Kolom("kode", "Kode", Footer::Count),
                           Kolom("namabarang", "Barang", Footer::Text, "DATA"), Kolom("qty", "Qty"),
                           Kolom("satuan", "Satuan"), Kolom("hargabeli", "Harga Beli", Footer::Sum),
                           Kolom("diskpersen", "Diskon|%"), Kolom("disknilai", "Diskon|Nilai"),
                           Kolom("diskabc", "Diskon|(a+b+c)"),
                           Kolom("subtotalDetail", "Subtotal", Footer::Sum), Kolom("memo", "Memo")});

    // The list's own actions on the option panel's buttons.
    _Beli = _Insert;
    BuatAksi(QStringLiteral("PEM&BELIAN"), QStringLiteral("pembayaran"));
    OnAction(_Retur, [this] { _ReturExecute(); });
    _CetakDetail = NewAction(QStringLiteral("_CetakDetail"), QStringLiteral("Cetak Detail"), QKeySequence());
    OnAction(_CetakDetail, [this] { CetakDetail(srPreview); });
    _LayoutCetakDetail =
        NewAction(QStringLiteral("_LayoutCetakDetail"), QStringLiteral("Layout Cetak Detail"),
                  QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F9));
    OnAction(_LayoutCetakDetail, [this] { CetakDetail(srDesign); });
    // The prints get queries of their own, so preparing one does not move the list's current row
    // or replace its statement.
    qryLaporan = new db::Query(KsDB ? KsDB->FDBCon : nullptr, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));
    qryCetakDetail = new db::Query(KsDB ? KsDB->FDBCon : nullptr, true, this);
    qryCetakDetail->setObjectName(QStringLiteral("qryCetakDetail"));
    pnlSortir =
        new TSortirPanel(pnlOption, {TSortirPanel::srGudang, TSortirPanel::srKategori, TSortirPanel::srMerk,
                                     TSortirPanel::srTipe, TSortirPanel::srSupplier, TSortirPanel::srBarang});
    pnlSortir->OnFilter = [this] { _FilterExecute(); };
    // key and name are written even when nothing was chosen; the return value tells the panel
    // whether they count, and an empty item code means no choice.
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
    BuatTombolPosting();
    auto* btnRetur = new QPushButton(pnlOption->pnlOptButton);
    btnRetur->setObjectName(QStringLiteral("btnRetur"));
    BindAction(btnRetur, _Retur);
    if (auto* l = pnlOption->pnlOptButton->layout()) {
        l->addWidget(btnCetakDetail);
        l->addWidget(btnPosting);
        l->addWidget(btnRetur);
    }
    IkutiPosting();
}

void TfrmDataBeli::FormCreate() {
    // Both menus, the report file of each and the report's query are handed over before the base's
    // FormCreate runs, so they are in place for it. The price columns of the detail grid are dealt
    // with after it.
    AturHak(MenuPembelianUmum, MenuPembelianKhusus, QStringLiteral("DataPembelianBarang.fr3"),
            QStringLiteral("DataPembelianKhusus.fr3"), qryLaporan, QStringLiteral("PembelianBarang"));
    TfrmDataDokumen::FormCreate();
    SembunyikanHarga({QStringLiteral("hargabeli"), QStringLiteral("diskpersen"), QStringLiteral("disknilai"),
                      QStringLiteral("diskabc"), QStringLiteral("subtotalDetail"), QStringLiteral("memo")});
}

void TfrmDataBeli::_FilterExecute() {
    // The dates and conditions are part of the statement's text, so it is built anew for each run.
    // The detail is read afterwards because the refreshed list may stand on another purchase, or
    // on none.
    qryDaftar->setSql(SqlDaftarBeli(dtp1->date(), dtp2->date(), pnlSortir->Kondisi()));
    RefreshQuery(qryDaftar, 2);
    BacaDetail();
}

void TfrmDataBeli::_OnPrepareReportExecute() {
    qryLaporan->close();
    // Built from the panel as it stands now, not from the rows on screen: dates changed since the
    // last filter already count for the report. The query is open before the base goes on
    // preparing.
    qryLaporan->setSql(SqlLaporanBeli(dtp1->date(), dtp2->date(), pnlSortir->Kondisi()));
    qryLaporan->open();
    TfrmDataDokumen::_OnPrepareReportExecute();
}

void TfrmDataBeli::CetakDetail(NShowReport Mode) {
    qryCetakDetail->close();
    qryCetakDetail->setSql(SqlLaporanBeli(dtp1->date(), dtp2->date(), pnlSortir->Kondisi()));
    qryCetakDetail->open();
    // Assigning the new report destroys the one from the previous call. It is kept in a member so
    // that it lasts beyond this method, for as long as its preview may need it.
    m_rptDetail = std::make_unique<TKsReport>();
    m_rptDetail->FileName = ReportPath + (HakUmum ? QStringLiteral("LapPembelianBarangDetail.Fr3")
                                                  : QStringLiteral("LapPembelianKhususDetail.Fr3"));
    m_rptDetail->Alias = QStringLiteral("CetakDetail");
    m_rptDetail->Dataset = qryCetakDetail;
    // Previewed in the list's place, as the list's own report is.
    m_rptDetail->PreviewIn = pnlData;
    // Names and values are matched by position, so a variable added to one list needs its value at
    // the same place in the other.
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

// Ada tells whether there is a current row. An unposted purchase can be changed or deleted, each
// by its own right; a posted one can be returned but no longer changed. The right to add a return
// is tested later, in _ReturExecute.
void TfrmDataBeli::AturAksiBaris(bool Ada, bool Posting) {
    _Ubah->setEnabled(Ada && !Posting && RightUbah);
    _Hapus->setEnabled(Ada && !Posting && RightHapus);
    // A return takes back what a posted purchase received.
    _Retur->setEnabled(Ada && Posting);
    _CetakDetail->setEnabled(Ada);
}

void TfrmDataBeli::_InsertExecute() {
    if (!RightTambah) {
        ShowError(SAksesDitolak);
        return;
    }
    // The empty number opens a new purchase, and without the full right the price-hiding window
    // comes up. The callback goes through the filter action, so the list is read again with the
    // dates and conditions then set.
    BukaBeli(QString(), !HakUmum, [this] { _Filter->trigger(); });
}

void TfrmDataBeli::_EditExecute() {
    if (!RightUbah) {
        ShowError(SAksesDitolak);
        return;
    }
    if (qryDaftar->isEmpty())
        return;
    BukaBeli(qryDaftar->asString(QStringLiteral("nofaktur")), !HakUmum, [this] { _Filter->trigger(); });
}

void TfrmDataBeli::_DeleteExecute() {
    // The deletion is passed in as a function, with the right that allows it, so asking and
    // refusing stay with the base. The detail is read again because the lines shown belonged to
    // the deleted row.
    HapusDokumen(RightHapus, [](db::Connection& conn, const QString& no) { HapusPembelian(conn, no); });
    BacaDetail();
}

// Kept as a replaceable function like BukaPembelian. The default opens a new return, hence the
// empty first number, with this purchase as its source.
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
    // A purchase whose tt is 1 is stopped here and also in _PostingExecute, each with its own
    // warning, before any window opens or any stock is touched.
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
    // One action serves both directions, chosen by the posted flag. Unposting hands back the text
    // from UnpostingPembelian; posting has none and returns an empty string. The posting date is
    // the server's, or the workstation's without a database module.
    JalankanPosting(
        RightUbah,
        [](db::Connection& conn, const QString& no, bool posted) {
            if (posted)
                return UnpostingPembelian(conn, no);
            PostingPembelian(conn, no, (KsDB ? KsDB->ServerTime() : ComputerNow()).date());
            return QString();
        },
        [](db::Connection& conn, const QString& no) {
            // The journal is reached through FAkCon and not through conn, so its reversal is given
            // as a separate step.
            UnpostingJurnal(conn, *KsDB->FAkCon, sjPembelian, no);
        });
}

void TfrmDataBeli::_ReprintExecute() {
    TfrmDataDokumen::_ReprintExecute();
    // The note belongs to the full purchase window, the price-hiding one prints none, so a reprint
    // asks for the right on the full menu.
    if (!HakLihat(MenuPembelianUmum)) {
        ShowWarning(SAksesDitolak);
        return;
    }
    if (qryDaftar->isEmpty())
        return;
    // The purchase is already stored, so a failing printer has nothing to undo: the error ends as
    // a warning and the list stays usable.
    try {
        PrintNota(KindNotaBeli, qryDaftar->asString(QStringLiteral("nofaktur")), 0);
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + ErrorText(e));
    }
}

void TfrmDataBeli::SetModeHutang(const QString& sql, const db::Params& params) {
    qryDaftar->setSql(sql);
    // The caller's statement names its values the usual way (":pihak"), not with
    // the list's own marker: unbound they reached the server as text.
    qryDaftar->setParamMarker(QLatin1Char(':'));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        qryDaftar->setParam(it.key(), it.value());
    // The payment's own columns in place of the amounts: the remaining debt.
    QList<db::GridColumn> kolom;
    // The columns are taken from the grid as it is, so titles and footers carry over. sisaHutang
    // is not in the usual list; the caller's statement has to supply it.
    for (const db::GridColumn& c : dbgDaftar->model()->columns())
        if (QStringList{"nofaktur", "nonota", "tanggal", "total"}.contains(c.field))
            kolom << c;
    kolom << Kolom("sisaHutang", "Sisa Hutang", Footer::Sum);
    dbgDaftar->setColumns(kolom);
}

void ShowDataBeli() {
    TfrmDataDokumen::TampilkanDaftar(QStringLiteral("TfrmDataBeli"), MenuPembelianUmum, MenuPembelianKhusus,
                                     [] { return new TfrmDataBeli; });
}

TDataBeli PilihDataBeli(const QString& Keyword, const QString& Sql, const QString& Mode,
                        const db::Params& Params) {
    TDataBeli hasil;
    // Sql and Params count in this mode alone; with any other Mode the standard selection is used
    // and they are ignored.
    const bool hutang = Mode == QLatin1String("PembayaranHutang");
    auto* frm = TfrmBase::Create<TfrmDataBeli>();
    PickFromList(
        frm, MenuDaftar(), Keyword,
        [&](TfrmData& f) {
            auto& d = static_cast<TfrmDataBeli&>(f);
            d.pnlOption->hide();
            // A picker is there to choose a purchase, so starting a return from it is taken away
            // along with the option panel.
            d._Retur->setVisible(false);
            if (hutang)
                d.SetModeHutang(Sql, Params);
            else
                d.qryDaftar->setSql(SqlPilihBeli());
        },
        [&](const db::Query& q) {
            if (!hutang) {
                hasil = DataBeliDari(q, false);
                return;
            }
            // What is still owed is read again: a payment saved at another station
            // while the list was open changed it, and a purchase settled meanwhile
            // is no longer offered, so nothing is chosen.
            const QString no = q.asString(QStringLiteral("nofaktur"));
            // The number was saved first because the refresh can move the current row; the
            // purchase is then looked up by it and not by its old position.
            RefreshQuery(frm->qryDaftar, 2);
            if (frm->qryDaftar->isOpen() && frm->qryDaftar->locate(QStringLiteral("nofaktur"), no))
                hasil = DataBeliDari(*frm->qryDaftar, true);
        });
    // Still in its default state when the user chose nothing or the purchase was no longer found,
    // so callers must test the result before using it.
    return hasil;
}
