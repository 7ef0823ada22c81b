/*
 * Lists stock transfers by date with their lines and drives entry, posting, deletion and printing
 * from that list. The constructor sets up statements and actions, FormCreate adds rights and
 * report and then keeps the list statement in BaseSQL, and _FilterExecute supplies the period as
 * WhereSQL before BacaDaftar reads. List and print take their period from the same dtp1 and dtp2,
 * but through two separate statements that have to be kept in step.
 */
#include "inventory/forms/DataMutasiBarangUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/forms/MutasiBarangUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QDateTimeEdit>
#include <QPushButton>

namespace {

constexpr int MenuMutasi = 17;
constexpr int KindMutasi = 4;

} // namespace

// Being static, a replacement put here applies to all windows of this class; both the new and the
// edit handler open the entry through it.
std::function<void(const QString&, std::function<void()>)> TfrmDataMutasiBarang::BukaEntri =
    [](const QString& key, std::function<void()> refresh) { ShowMutasiBarang(key, std::move(refresh)); };

TfrmDataMutasiBarang::TfrmDataMutasiBarang(QWidget* parent) : TfrmDataDtlEntri(parent) {
    setObjectName(QStringLiteral("frmDataMutasiBarang"));
    setWindowTitle(QStringLiteral("Data Mutasi Barang"));
    // gudang is joined twice because one row names two warehouses, source and destination. The
    // left joins keep a transfer listed when a warehouse or employee record is missing; its name
    // is then null.
    qryDaftar->setSql(QStringLiteral(
        "select m.*, g1.asalgudang gudangasal, g2.asalgudang gudangtujuan, k.nama namakaryawan "
        "from mutasistok m left join gudang g1 on g1.idgudang=m.idgudang_asal "
        "left join gudang g2 on g2.idgudang=m.idgudang_tujuan left join karyawan k on "
        "k.idkaryawan=m.idkaryawan"));
    dbgDaftar->setColumns({
        {"nomutasistok", "No. Mutasi Stok", true, true, false, {}, 130, db::GridColumn::Footer::Count},
        {"tanggal", "Tanggal", true, true, false, {}, 120, db::GridColumn::Footer::Text, "DATA"},
        {"gudangasal", "Tempat/Wadah|Asal"},
        {"gudangtujuan", "Tempat/Wadah|Tujuan"},
        {"namakaryawan", "Nama Karyawan"},
        {"memo", "Memo"},
        {"posting", "Posting", true, true, true},
    });
    pnlCari->hide();
    pnlDetail->hide();
    BuatBaris(qryDtl, dbgDtl,
              {{"kode", "Kode Barang"},
               {"namabarang", "Nama Barang"},
               {"qty", "Qty", true, true, false, {}, 0, db::GridColumn::Footer::Sum},
               {"satuan", "Satuan"}},
              QStringLiteral("select md.*, b.kode, b.nama namabarang, s.satuan from mutasistok_detail md "
                             "left join barang b on b.kodebarang=md.kodebarang "
                             "left join satuan s on s.idsatuan=md.idsatuan where md.nomutasistok=%1 "
                             "order by b.kode"));
    qryLaporan = new db::Query(KsDB->FDBCon, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));

    _Insert->setText(QStringLiteral("&MUTASI"));
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), QKeySequence(), 8);
    auto* btn = new QPushButton(_Posting->text(), pnlOption->pnlOptButton);
    btn->setObjectName(QStringLiteral("btnPosting"));
    BindAction(btn, _Posting);
    pnlOption->AddPanel(btn);
    // posted is the transfer's state before the action, so true leads to unposting and false to
    // posting. The pgJualStokNol setting is read inside the handler, so a change to it takes
    // effect without reopening the list.
    SetPostingToggle(_Posting, QStringLiteral("nomutasistok"), {_Edit, _Delete},
                     [](const QString& no, bool posted) {
                         if (posted)
                             UnpostingMutasiStok(*KsDB->FDBCon, no);
                         else
                             PostingMutasiStok(*KsDB->FDBCon, no, Pengaturan[pgJualStokNol]);
                     });
    SetNota(KindMutasi);
}

void TfrmDataMutasiBarang::FormCreate() {
    SetRights(MenuMutasi);
    SetReport(ReportPath + QStringLiteral("DataMutasiStok.fr3"), QStringLiteral("Laporan"));
    if (Report)
        Report->AddDataset(qryLaporan, QStringLiteral("MutasiStok"));
    TfrmDataDtlEntri::FormCreate();
    // Taken while the statement still has no period; WhereSQL carries that at filter time.
    BaseSQL = qryDaftar->sql();
}

void TfrmDataMutasiBarang::_FilterExecute() {
    // BETWEEN includes both ends: equal dates select that one day, and a dtp1 later than dtp2
    // selects nothing.
    WhereSQL = QStringLiteral(" where m.tanggal between %1 and %2")
                   .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()).text(),
                        DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()).text());
    BacaDaftar();
}

void TfrmDataMutasiBarang::_InsertExecute() {
    EntriBaru(BukaEntri);
}

void TfrmDataMutasiBarang::_EditExecute() {
    EntriUbah(BukaEntri);
}

void TfrmDataMutasiBarang::_DeleteExecute() {
    HapusDokumen([](const QString& no) { HapusMutasiStok(*KsDB->FDBCon, no); });
}

void TfrmDataMutasiBarang::_OnPrepareReportExecute() {
    // Gives one row per line with the transfer's own columns repeated, so three lines make three
    // rows. The left join on mutasistok_detail also keeps a transfer without lines, as one row
    // whose line columns are null.
    qryLaporan->setSql(
        QStringLiteral(
            "select m.*, g1.asalgudang gudangasal,g2.asalgudang gudangtujuan, k.nama namakaryawan, md.*, "
            "b.kode, b.nama namabarang,s.satuan from mutasistok m "
            "left join mutasistok_detail md on md.nomutasistok=m.nomutasistok "
            "left join gudang g1 on g1.idgudang=m.idgudang_asal "
            "left join gudang g2 on g2.idgudang=m.idgudang_tujuan "
            "left join karyawan k on k.idkaryawan=m.idkaryawan "
            "left join barang b on b.kodebarang=md.kodebarang "
            "left join satuan s on s.idsatuan=md.idsatuan where m.tanggal between %1 and %2")
            .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()).text(),
                 DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()).text()));
    // Runs before the base handler so that the report's dataset already holds the chosen period.
    qryLaporan->open();
    TfrmDataDtlEntri::_OnPrepareReportExecute();
}

void ShowDataMutasiBarang() {
    ShowList(QStringLiteral("TfrmDataMutasiBarang"), MenuMutasi, [] { return new TfrmDataMutasiBarang; });
}
