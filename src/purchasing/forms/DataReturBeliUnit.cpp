/*
 * Lists the purchase returns of a period and passes each action on to the entry window or the
 * stock routines. The constructor sets up columns, line query, renamed actions and the posting
 * toggle; FormCreate then sets rights, title and report ahead of the base's own creation and keeps
 * the list's statement as BaseSQL. Filtering builds a new WhereSQL and has BacaDaftar read again,
 * while printing runs its own joined query over the dates in the same two pickers. New and changed
 * returns open through the replaceable BukaEntri.
 */
#include "purchasing/forms/DataReturBeliUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "purchasing/forms/ReturBeliUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QDateTimeEdit>
#include <QPushButton>

namespace {

constexpr int MenuReturBeli = 27;
constexpr int KindReturBeli = 6;

// Shared by the list and its printout, so both read a period the same way. BETWEEN takes in both
// end dates: 1 to 31 March includes the 31st. The text brings its own "where" and the alias rb, so
// the statement before it must call returbeli rb and end without a condition.
QString Periode(const QDate& d1, const QDate& d2) {
    return QStringLiteral(" where rb.tanggal between %1 and %2")
        .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), d1).text(),
             DateToSQL(QStringLiteral("yyyy-mm-dd"), d2).text());
}

} // namespace

std::function<void(const QString&, std::function<void()>)> TfrmDataReturBeli::BukaEntri =
    [](const QString& key, std::function<void()> refresh) {
        // The empty second argument means no starting purchase: a new return from this list opens
        // blank and the user picks the purchase there.
        ShowReturBeli(key, QString(), std::move(refresh));
    };

TfrmDataReturBeli::TfrmDataReturBeli(QWidget* parent) : TfrmDataDtlEntri(parent) {
    setObjectName(QStringLiteral("frmDataReturBeli"));
    setWindowTitle(QStringLiteral("Data Retur Beli"));
    qryDaftar->setSql(SqlDataReturBeli());
    dbgDaftar->setColumns({
        {"noreturbeli", "No.Retur Beli", true, true, false, {}, 130, db::GridColumn::Footer::Count},
        {"tanggal", "Tgl Retur", true, true, false, {}, 110, db::GridColumn::Footer::Text, "DATA"},
        {"nofaktur", "No.Faktur"},
        {"tanggalbeli", "Tgl Beli"},
        {"namakaryawan", "Karyawan"},
        {"namasupplier", "Supplier"},
        {"asalgudang", "Asal Gudang"},
        {"memo", "Memo"},
    });
    pnlDetail->hide();
    // The left joins keep a return line in view even when its item or unit record is gone.
    BuatBaris(qryDtl, dbgDtl,
              {{"kode", "Kode Barang"},
               {"namabarang", "Nama Barang", true, true, false, {}, 0, db::GridColumn::Footer::Text, "TOTAL"},
               {"qty", "Qty", true, true, false, {}, 0, db::GridColumn::Footer::Sum},
               {"satuan", "Satuan"}},
              QStringLiteral("select b.kode, rbd.noreturbeli, rbd.kodebarang, b.nama namabarang, rbd.qty, "
                             "rbd.idsatuan, s.satuan from returbeli_detail rbd "
                             "left join barang b on b.kodebarang=rbd.kodebarang "
                             "left join satuan s on s.idsatuan=rbd.idsatuan where rbd.noreturbeli=%1 "
                             "order by b.kode"));
    qryLaporan = new db::Query(KsDB->FDBCon, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));

    // The inherited actions are renamed, not replaced: _Retur and _Insert are one object, as are
    // _Ubah and _Edit, _Hapus and _Delete, so disabling one disables its twin.
    _Retur = _Insert;
    _Retur->setText(QStringLiteral("&Retur Beli"));
    _Ubah = _Edit;
    _Ubah->setText(QStringLiteral("&Ubah"));
    _Hapus = _Delete;
    _Hapus->setText(QStringLiteral("&Hapus"));
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), QKeySequence(), 8);
    auto* btn = new QPushButton(_Posting->text(), pnlOption->pnlOptButton);
    btn->setObjectName(QStringLiteral("btnPosting"));
    BindAction(btn, _Posting);
    pnlOption->AddPanel(btn);
    // The toggle moves stock: it needs the edit right.
    SetPostingToggle(_Posting, QStringLiteral("noreturbeli"), {_Edit, _Delete},
                     [this](const QString& no, bool posted) {
                         if (!RightUbah)
                             AbortWithError(SAksesDitolak);
                         // posted is the state before the click, so a posted return is unposted
                         // and the other way round. Only posting is given the pgJualStokNol
                         // setting.
                         if (posted)
                             UnpostingReturPembelian(*KsDB->FDBCon, no);
                         else
                             PostingReturPembelian(*KsDB->FDBCon, no, Pengaturan[pgJualStokNol]);
                     });
    SetNota(KindReturBeli);
}

void TfrmDataReturBeli::FormCreate() {
    SetRights(MenuReturBeli);
    SetTitleFromMenuAction(this, "_ReturBeli");
    SetReport(ReportPath + QStringLiteral("DataReturBeli.fr3"), QStringLiteral("Laporan"));
    if (Report)
        Report->AddDataset(qryLaporan, QStringLiteral("ReturBeli"));
    TfrmDataDtlEntri::FormCreate();
    BaseSQL = qryDaftar->sql();
}

void TfrmDataReturBeli::_FilterExecute() {
    WhereSQL = Periode(dtp1->date(), dtp2->date());
    BacaDaftar();
}

void TfrmDataReturBeli::_InsertExecute() {
    EntriBaru(BukaEntri);
}

void TfrmDataReturBeli::_EditExecute() {
    EntriUbah(BukaEntri);
}

void TfrmDataReturBeli::_DeleteExecute() {
    HapusDokumen([](const QString& no) { HapusReturPembelian(*KsDB->FDBCon, no); });
}

void TfrmDataReturBeli::_OnPrepareReportExecute() {
    // Gives one row per return line with the header repeated, so a return of three lines makes
    // three rows; one without lines still gives a single row with empty item columns. Sorting by
    // return number first keeps the rows of a return together for the printout.
    qryLaporan->setSql(
        QStringLiteral(
            "select rb.*, k.nama namakaryawan, g.asalgudang, b.tanggal tanggalbeli, sp.nama namasupplier, "
            "sp.alamat, rbd.noreturbeli, rbd.kodebarang, bg.kode, bg.nama namabarang, rbd.qty, "
            "rbd.idsatuan, s.satuan from returbeli rb "
            "left join returbeli_detail rbd on rbd.noreturbeli=rb.noreturbeli "
            "left join karyawan k on k.idkaryawan=rb.idkaryawan "
            "left join gudang g on g.idgudang=rb.idgudang "
            "left join beli b on b.nofaktur=rb.nofaktur "
            "left join supplier sp on sp.idsupplier=b.idsupplier "
            "left join barang bg on bg.kodebarang=rbd.kodebarang "
            "left join satuan s on s.idsatuan=rbd.idsatuan") +
        Periode(dtp1->date(), dtp2->date()) + QStringLiteral(" order by rb.noreturbeli, bg.kode"));
    // Opened before the base goes on with the report, so that the "ReturBeli" dataset already
    // holds the period's rows.
    qryLaporan->open();
    TfrmDataDtlEntri::_OnPrepareReportExecute();
}

void ShowDataReturBeli() {
    ShowList(QStringLiteral("TfrmDataReturBeli"), MenuReturBeli, [] { return new TfrmDataReturBeli; });
}
