/*
 * Lists the payment or receipt documents of one side with the invoice allocations of the current
 * one below, and adds, changes, posts, unposts, deletes and prints them. The statements are put
 * together from the table and key names in Sisi.Data, so one class serves both sides. The filter
 * adds the period and the grouping to the base statement, and a change of row sets the buttons and
 * reads the allocations. Posting and deleting change the store first; the list is then read again,
 * and AmbilJurnalKembali comes last with the text they returned.
 */
#include "finance/forms/DataPembayaranUnit.h"
#include "finance/forms/PembayaranDetailUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbError.h"
#include "platform/SqlLiterals.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QAction>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

using db::lit::Name;

TfrmDataBayar::TfrmDataBayar(const TSisiForm& sisi, QWidget* parent, QObject* owner)
    : TfrmDataDtlOpt(parent, owner), Sisi(sisi) {
    const TSisiBayar& s = sisi.Data;
    setProperty("formClassName", QLatin1String(sisi.KelasDaftar));
    setObjectName(QLatin1String(sisi.KelasDaftar).mid(1));
    setWindowTitle(sisi.JudulDaftar);
    pnlDetail->hide();
    // This is only the front of the statement: SUM needs the GROUP BY that _FilterExecute appends
    // to give one row per document. The left joins keep a document without party or allocations.
    // Allocations of 100 and 250 give a total of 350, and none at all gives 0 through COALESCE.
    qryDaftar->setSql(QStringLiteral("SELECT d.*, p.`nama`, CAST(d.`memo` AS CHAR(255)) memo1, "
                                     "COALESCE(SUM(a.`saldo`),0) AS total FROM %1 d "
                                     "LEFT JOIN %2 p ON p.%3 = d.%3 LEFT JOIN %4 a ON a.%5 = d.%5")
                          .arg(Name(s.Tabel), Name(s.TabelPihak), Name(s.Pihak), Name(s.Alokasi), Name(s.KunciDok)));
    using C = db::GridColumn;
    // The footer is meant to be read across the columns: the count under the number, then the
    // words DATA and TOTAL, then the sum.
    C no = Kolom(s.KunciDok, sisi.JudulNo);
    no.footer = C::Footer::Count;
    const C tanggal = KolomTeks(QStringLiteral("tanggal"), QStringLiteral("Tanggal"), QStringLiteral("DATA"));
    const C memo = KolomTeks(QStringLiteral("memo1"), QStringLiteral("Memo"), QStringLiteral("TOTAL"));
    const C total = KolomJumlah(QStringLiteral("total"), sisi.JudulJumlah);
    C posting = Kolom(QStringLiteral("posting"), QStringLiteral("Posting"));
    posting.checkBox = true;
    dbgDaftar->setColumns({no, tanggal, Kolom(QStringLiteral("nama"), sisi.JudulNamaPihak),
                           Kolom(QStringLiteral("noreferensi"), QStringLiteral("No Referensi")), memo, total,
                           posting});
    dbgDaftar->setFooterSimple(false);

    qryDtl = new db::Query(KsDB->FDBCon, true, this);
    // Names of tables and columns cannot be bound in SQL, so they are written in through Name,
    // while the document key is bound as id. The left join keeps an allocation on screen even when
    // its invoice is not found.
    qryDtl->setSql(
        QStringLiteral("SELECT a.*, f.`tanggal`, f.%1 FROM %2 a LEFT JOIN %3 f ON f.%4 = a.%4 "
                       "WHERE a.%5 = :id ORDER BY a.`nourut`")
            .arg(Name(sisi.FakturDtlLain), Name(s.Alokasi), Name(s.Faktur), Name(s.Kunci), Name(s.KunciDok)));
    dbgDtl = new db::Grid(this);
    dbgDtl->setObjectName(QStringLiteral("dbgDtl"));
    dbgDtl->setQuery(qryDtl);
    const C dtlTanggal =
        KolomTeks(QStringLiteral("tanggal"), QStringLiteral("Tanggal"), QStringLiteral("TOTAL"));
    const C dtlSaldo = KolomJumlah(QStringLiteral("saldo"), sisi.JudulJumlah, QStringLiteral(",0.00"));
    dbgDtl->setColumns({Kolom(s.Kunci, sisi.JudulFakturDtl),
                        Kolom(sisi.FakturDtlLain, QStringLiteral("No.Faktur")), dtlTanggal, dtlSaldo});
    dbgDtl->setFooterSimple(false);
    dbgDtl->setMaximumHeight(160);
    dbgDaftar->setBottomWidget(dbgDtl);

    // The report has a query of its own, so printing does not disturb the rows or the position of
    // the list.
    qryLaporan = new db::Query(KsDB->FDBCon, true, this);

    _Pembayaran = NewAction(QLatin1String(sisi.AksiBaru), sisi.TombolBaru, QKeySequence(), 1);
    _Ubah = NewAction(QStringLiteral("_Ubah"), QStringLiteral("&Ubah"), QKeySequence(), 2);
    _Hapus = NewAction(QStringLiteral("_Hapus"), QStringLiteral("&Hapus"), QKeySequence(), 3);
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), QKeySequence(), 8);
    OnAction(_Pembayaran, [this] { _PembayaranExecute(); });
    OnAction(_Ubah, [this] { _UbahExecute(); });
    OnAction(_Hapus, [this] { _HapusExecute(); });
    OnAction(_Posting, [this] { _PostingExecute(); });
    OnAction(_LayoutNota, [this] { _LayoutNotaExecute(); });
    _Reprint->setVisible(true);

    for (QPushButton* b :
         {pnlOption->btnOptTambah, pnlOption->btnOptLihat, pnlOption->btnOptUbah, pnlOption->btnOptHapus})
        b->hide();
    auto* grid = static_cast<QGridLayout*>(pnlOption->pnlOptButton->layout());
    int col = 0;
    // The order of this list is the layout, two buttons to a row: _Pembayaran and _Hapus on top,
    // _Posting and _Ubah below. Row 2 is then free for reprint and print.
    for (QAction* a : {_Pembayaran, _Hapus, _Posting, _Ubah}) {
        auto* b = new QPushButton(pnlOption->pnlOptButton);
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(1));
        BindAction(b, a);
        grid->addWidget(b, col / 2, col % 2);
        ++col;
    }
    grid->addWidget(pnlOption->btnOptReprint, 2, 0);
    grid->addWidget(pnlOption->btnOptCetak, 2, 1);
}

void TfrmDataBayar::FormCreate() {
    SetRights(Sisi.Menu);
    SetReport(ReportFile(Sisi.LaporanDaftar), Sisi.DatasetDaftar, qryLaporan);
    TfrmDataDtlOpt::FormCreate();
    SetTitleFromMenuAction(this, Sisi.AksiDokumen);
}

void TfrmDataBayar::FormShow() {
    TfrmDataDtlOpt::FormShow();
    HubungkanAkuntansi();
}

// An empty result means there is no current document, and the callers rely on that instead of
// testing the query themselves.
QString TfrmDataBayar::CurrentId() const {
    if (!qryDaftar->isOpen() || qryDaftar->isEmpty())
        return {};
    return qryDaftar->asString(Sisi.Data.KunciDok);
}

void TfrmDataBayar::_FilterExecute() {
    // BETWEEN takes in both end dates. Grouping by the document key folds the joined allocation
    // rows back into one row for each document.
    WhereSQL = QStringLiteral(" where d.`tanggal` between %1 and %2 GROUP BY d.%3")
                   .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()),
                        DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()), Name(Sisi.Data.KunciDok));
    qryDaftar->setSql(BaseSQL + WhereSQL);
    RefreshQuery(qryDaftar, 0);
    // This call is needed even when the list returns to the same document: dsDaftarDataChange
    // skips an unchanged key, and the allocations of an edited payment would stay as they were.
    BacaRincian();
}

void TfrmDataBayar::BacaRincian() {
    qryDtl->setParam(QStringLiteral("id"), CurrentId());
    RefreshQuery(qryDtl, 2);
}

void TfrmDataBayar::dsDaftarDataChange(int field) {
    TfrmDataDtlOpt::dsDaftarDataChange(field);
    const bool ada = !CurrentId().isEmpty();
    const bool posted = ada && qryDaftar->asInteger(QStringLiteral("posting")) == 1;
    // A posted document can be neither changed nor deleted until it is unposted. The posting
    // button stays enabled and swaps its caption, since it serves both directions.
    _Ubah->setEnabled(ada && !posted);
    _Hapus->setEnabled(ada && !posted);
    _Posting->setEnabled(ada);
    _Posting->setText(posted ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    // Notices about a single field do not read the allocations, and neither does a notice for the
    // document already shown.
    if (field < 0 && qryDtl->param(QStringLiteral("id")).toString() != CurrentId())
        BacaRincian();
}

void TfrmDataBayar::_InsertExecute() {
    _PembayaranExecute();
}
void TfrmDataBayar::_EditExecute() {
    // The base's edit and delete entries go by the state of this window's own actions, so they
    // cannot get round the rule for posted documents.
    if (_Ubah->isEnabled())
        _UbahExecute();
}
void TfrmDataBayar::_DeleteExecute() {
    if (_Hapus->isEnabled())
        _HapusExecute();
}

void TfrmDataBayar::_PembayaranExecute() {
    if (!RightTambah) {
        ShowError(SAksesDitolak);
        return;
    }
    ShowBayarDetail(Sisi, QVariant(), [this] { _FilterExecute(); });
}

void TfrmDataBayar::_UbahExecute() {
    if (!RightUbah) {
        ShowError(SAksesDitolak);
        return;
    }
    const QString id = CurrentId();
    // The given key opens the existing document, where _PembayaranExecute passes a null one for a
    // new document.
    if (!id.isEmpty())
        ShowBayarDetail(Sisi, id, [this] { _FilterExecute(); });
}

void TfrmDataBayar::_PostingExecute() {
    const QString id = CurrentId();
    if (id.isEmpty())
        return;
    if (!RightUbah) {
        ShowError(SAksesDitolak);
        return;
    }
    // The state shown in the list decides the direction: 1 asks for unposting and anything else
    // for posting.
    const bool posted = qryDaftar->asInteger(QStringLiteral("posting")) == 1;
    QString batal;
    try {
        batal = PostingBayar(*KsDB->FDBCon, Sisi.Data, id, !posted);
    } catch (...) {
        _FilterExecute(); // another station changed it first: show what is stored now
        throw;
    }
    // The list is read again before the journal is dealt with, so it shows the stored state even
    // if the accounting side then fails.
    _FilterExecute();
    AmbilJurnalKembali(Sisi.Data.Sumber, id, batal);
}

void TfrmDataBayar::_HapusExecute() {
    // The key is copied now because the row is gone from the list by the time AmbilJurnalKembali
    // needs it.
    const QString id = CurrentId();
    if (id.isEmpty())
        return;
    if (!RightHapus) {
        ShowError(SAksesDitolak);
        return;
    }
    if (!Confirm(QStringLiteral("Yakin ingin menghapus data?")))
        return;
    QString batal;
    try {
        batal = HapusBayar(*KsDB->FDBCon, Sisi.Data, id);
    } catch (const EKsRefusal&) {
        // A refusal travels on to the caller with its own message; only database errors are turned
        // into warnings here.
        throw;
    } catch (const db::DbError& e) {
        // MySQL reports 1451 when a foreign key still refers to the row, so this one code gets a
        // plain explanation. Other codes are shown with their message and number.
        if (e.code() == 1451)
            ShowWarning(QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus"));
        else
            ShowWarning(QStringLiteral("Terjadi kesalahan\r\n") + e.message() +
                        QStringLiteral("\r\nError Code : ") + QString::number(e.code()));
        return;
    }
    RefreshQuery(qryDaftar, 2);
    // The allocations of the deleted document must leave the lower grid along with its row.
    BacaRincian();
    AmbilJurnalKembali(Sisi.Data.Sumber, id, batal);
}

void TfrmDataBayar::_ReprintExecute() {
    TfrmDataDtlOpt::_ReprintExecute();
    if (!CurrentId().isEmpty())
        CetakNota(srPreview);
}

void TfrmDataBayar::_LayoutNotaExecute() {
    // There is no test for a current row here, so on an empty list the layout is asked for with an
    // empty key.
    CetakNota(srDesign);
}

// The note of the current document.
void TfrmDataBayar::CetakNota(int mode) {
    const QString id = CurrentId();
    try {
        // An AbortAction ends the printing without a message; other standard exceptions are shown
        // as a warning and go no further.
        PrintNota(Sisi.Data.Kind, id, mode);
    } catch (const AbortAction&) {
    } catch (const std::exception& e) {
        ShowWarning(QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ") + ErrorText(e));
    }
}

void TfrmDataBayar::_OnPrepareReportExecute() {
    const TSisiBayar& s = Sisi.Data;
    // The period is read from the date fields at print time, so dates changed since the last
    // filter already count in the report. No allocations are joined, so this statement needs no
    // grouping.
    qryLaporan->setSql(QStringLiteral("SELECT d.*, p.`nama` FROM %1 d LEFT JOIN %2 p ON p.%3 = d.%3 "
                                      "WHERE d.`tanggal` BETWEEN :d1 AND :d2 ORDER BY d.`tanggal`, d.%4")
                           .arg(Name(s.Tabel), Name(s.TabelPihak), Name(s.Pihak), Name(s.KunciDok)));
    qryLaporan->setParam(QStringLiteral("d1"), dtp1->date());
    qryLaporan->setParam(QStringLiteral("d2"), dtp2->date());
    // The query is opened before the base prepares the report, so the data set registered in
    // FormCreate already holds its rows.
    qryLaporan->open();
    TfrmDataDtlOpt::_OnPrepareReportExecute();
}

void ShowDataPembayaranHutang() {
    const TSisiForm& s = SisiFormHutang();
    // The window keeps a reference to s, so the side's description has to outlive it.
    ShowList(QLatin1String(s.KelasDaftar), s.Menu, [&s] { return new TfrmDataBayar(s); });
}

void ShowDataPenerimaanPiutang() {
    const TSisiForm& s = SisiFormPiutang();
    ShowList(QLatin1String(s.KelasDaftar), s.Menu, [&s] { return new TfrmDataBayar(s); });
}
