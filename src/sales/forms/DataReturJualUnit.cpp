/*
 * Shows the sales returns of a period with the item lines of the chosen one, and starts entry,
 * editing, deletion, posting and printing from there. The constructor sets the list query, the
 * line query and the posting action; FormCreate then sets rights and report and keeps the list
 * query as BaseSQL. After that, a filter run only changes WhereSQL and reloads. The printed list
 * uses its own query, qryLaporan, built from the same two date fields when a print is prepared.
 */
#include "sales/forms/DataReturJualUnit.h"
#include "sales/ReturJualSimpan.h"
#include "sales/forms/ReturJualUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QDateTimeEdit>
#include <QPushButton>

namespace {

constexpr int MenuReturJual = 26;
constexpr int KindReturJual = 5;

// Left joins keep a return in the list even when its employee, warehouse or sale is not found. The
// customer is reached through the sale, so without a matching jual row the customer name and
// address stay empty too. There is no where clause, because the filter supplies it.
const QString SqlDaftar = QStringLiteral(
    "select rj.*,k.nama namakaryawan,g.asalgudang, j.tanggal tanggaljual,p.nama namapelanggan,p.alamat "
    "from returjual rj left join karyawan k on k.idkaryawan=rj.idkaryawan "
    "left join gudang g on g.idgudang=rj.idgudangretur left join jual j on j.nonota=rj.nonota "
    "left join pelanggan p on p.idpelanggan=j.idpelanggan");

} // namespace

std::function<void(const QString&, std::function<void()>)> TfrmDataReturJual::BukaEntri =
    [](const QString& key, std::function<void()> refresh) {
        ShowReturJual(key, QString(), std::move(refresh));
    };

TfrmDataReturJual::TfrmDataReturJual(QWidget* parent) : TfrmDataDtlEntri(parent) {
    setObjectName(QStringLiteral("frmDataReturJual"));
    setWindowTitle(QStringLiteral("Data Retur Jual"));
    qryDaftar->setSql(SqlDaftar);
    dbgDaftar->setColumns({
        {"noreturjual", "No.Retur Jual", true, true, false, {}, 130, db::GridColumn::Footer::Count},
        {"nonota", "No.Nota", true, true, false, {}, 130, db::GridColumn::Footer::Text, "DATA"},
        {"tanggal", "Tanggal"},
        {"asalgudang", "Gudang Retur"},
        {"namapelanggan", "Nama Pelanggan"},
        {"memo", "Memo"},
        {"posting", "Posting", true, true, true},
    });
    pnlCari->hide();
    pnlDetail->hide();
    qryDtl = new db::Query(KsDB->FDBCon, true, this);
    qryDtl->setObjectName(QStringLiteral("qryDtl"));
    dbgDtl = new db::Grid(pnlGrid);
    dbgDtl->setObjectName(QStringLiteral("dbgDtl"));
    dbgDtl->setQuery(qryDtl);
    dbgDtl->setReadOnly(true);
    dbgDtl->setColumns(
        {{"kode", "Kode Barang"},
         {"namabarang", "Nama Barang", true, true, false, {}, 0, db::GridColumn::Footer::Text, "TOTAL"},
         {"qty", "Qty Retur", true, true, false, {}, 0, db::GridColumn::Footer::Sum},
         {"satuan", "Satuan"}});
    pnlGrid->layout()->addWidget(dbgDtl);
    // %1 stays open here and stands for the return number whose lines are wanted; the order by
    // kode fixes the sequence in which the lines appear.
    SetBaris(qryDtl,
             QStringLiteral("select b.kode, rjd.noreturjual, rjd.kodebarang, b.nama namabarang, rjd.qty, "
                            "rjd.idsatuan, s.satuan from returjual_detail rjd "
                            "left join barang b on b.kodebarang=rjd.kodebarang "
                            "left join satuan s on s.idsatuan=rjd.idsatuan where rjd.noreturjual=%1 "
                            "order by b.kode"));
    qryLaporan = new db::Query(KsDB->FDBCon, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));

    _Insert->setText(QStringLiteral("&Retur Jual"));
    _Edit->setText(QStringLiteral("&Ubah"));
    _Delete->setText(QStringLiteral("&Hapus"));
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), QKeySequence(), 8);
    auto* btn = new QPushButton(_Posting->text(), pnlOption->pnlOptButton);
    btn->setObjectName(QStringLiteral("btnPosting"));
    BindAction(btn, _Posting);
    pnlOption->AddPanel(btn);
    SetPostingToggle(_Posting, QStringLiteral("noreturjual"), {_Edit, _Delete},
                     [this](const QString& no, bool posted) {
                         // Posting and unposting change stock: the edit right of the list's menu.
                         if (!RightUbah) {
                             // Throwing after the message keeps the code from reaching either
                             // posting call.
                             ShowError(SAksesDitolak);
                             throw AbortAction();
                         }
                         // posted is the state before the click: true takes the posting back,
                         // false posts the return with the server's date, not the workstation's.
                         if (posted)
                             UnpostingDataReturJual(*KsDB->FDBCon, no);
                         else
                             PostingDataReturJual(*KsDB->FDBCon, no, KsDB->ServerTime().date());
                     });
    SetNota(KindReturJual);
}

void TfrmDataReturJual::FormCreate() {
    SetRights(MenuReturJual);
    SetReport(ReportPath + QStringLiteral("DataReturJual.fr3"), QStringLiteral("Laporan"));
    // Report can be null, in which case there is nothing to register the dataset with.
    if (Report)
        Report->AddDataset(qryLaporan, QStringLiteral("ReturJual"));
    TfrmDataDtlEntri::FormCreate();
    // This must be the text without a period condition: if a filtered text were kept here, the
    // next filter run would add a second where clause.
    BaseSQL = qryDaftar->sql();
}

void TfrmDataReturJual::_FilterExecute() {
    // tanggal needs its rj prefix because the joined jual table has a tanggal as well. between
    // includes both end values.
    WhereSQL = QStringLiteral(" where rj.tanggal between %1 and %2")
                   .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()).text(),
                        DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()).text());
    BacaDaftar();
}

void TfrmDataReturJual::_InsertExecute() {
    EntriBaru(BukaEntri);
}

void TfrmDataReturJual::_EditExecute() {
    EntriUbah(BukaEntri);
}

void TfrmDataReturJual::_DeleteExecute() {
    HapusDokumen([](const QString& no) { HapusReturJual(*KsDB->FDBCon, no); });
}

void TfrmDataReturJual::_OnPrepareReportExecute() {
    // Gives one row per return line, with the header fields repeated on each; a return without
    // lines still gives one row with empty item fields. The dates are read from the fields at this
    // moment, so they can differ from those of the last filter run.
    qryLaporan->setSql(
        QStringLiteral(
            "select rj.*,k.nama namakaryawan,g.asalgudang, j.tanggal tanggaljual,p.nama "
            "namapelanggan,p.alamat, "
            "rjd.noreturjual, rjd.kodebarang, b.kode, b.nama namabarang,rjd.qty, rjd.idsatuan,s.satuan "
            "from returjual rj left join returjual_detail rjd on rjd.noreturjual=rj.noreturjual "
            "left join karyawan k on k.idkaryawan=rj.idkaryawan left join gudang g on "
            "g.idgudang=rj.idgudangretur "
            "left join jual j on j.nonota=rj.nonota left join pelanggan p on p.idpelanggan=j.idpelanggan "
            "left join barang b on b.kodebarang=rjd.kodebarang left join satuan s on s.idsatuan=rjd.idsatuan "
            "where rj.tanggal between %1 and %2")
            .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()).text(),
                 DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()).text()));
    // Opened first, so that the rows are there when the inherited preparation goes on.
    qryLaporan->open();
    TfrmDataDtlEntri::_OnPrepareReportExecute();
}

void ShowDataReturJual() {
    ShowList(QStringLiteral("TfrmDataReturJual"), MenuReturJual, [] { return new TfrmDataReturJual; });
}
