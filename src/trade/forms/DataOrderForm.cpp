/*
 * Builds an order list from a side description and runs its actions. The constructor composes the
 * SQL, grids and buttons, then FormCreate attaches rights and report and stores the unfiltered
 * select in BaseSQL. Filtering puts the period and sort order into WhereSQL before BacaDaftar
 * reads the list. Opening an order is left to the derived class through BukaOrder, while posting
 * and deletion pass Sisi.Data and the order number to the order functions. The printed report has
 * its own query but shares the period condition with the list.
 */
#include "trade/forms/DataOrderForm.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/SqlLiterals.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QPushButton>

namespace {

using db::lit::Name;

db::GridColumn Kolom(const QString& field, const QString& title, bool visible = true) {
    db::GridColumn c;
    c.field = field;
    c.title = title;
    c.visible = visible;
    return c;
}

// Meant for amounts and quantities, where a column total makes sense. Kolom itself sets no footer,
// so other columns stay without one unless the caller adds it.
db::GridColumn KolomJumlah(const QString& field, const QString& title) {
    db::GridColumn c = Kolom(field, title);
    c.footer = db::GridColumn::Footer::Sum;
    c.footerFormat = QStringLiteral(",0.##");
    return c;
}

} // namespace

// Sisi is a reference member, not a copy, so the description must outlive the form: the actions
// read it long after the constructor has returned. BukaOrder is pure virtual and must not be
// reached from here.
TfrmDataOrder::TfrmDataOrder(const TSisiFormOrder& sisi, QWidget* parent)
    : TfrmDataDtlOpt(parent), Sisi(sisi) {
    const TSisiOrder& d = sisi.Data;
    setProperty("formClassName", QLatin1String(sisi.KelasDaftar));
    // mid(1) drops the first letter, so a KelasDaftar of "TfrmX" gives the object name "frmX",
    // while the property above keeps the full class name.
    setObjectName(QLatin1String(sisi.KelasDaftar).mid(1));
    setWindowTitle(sisi.JudulDaftar);
    pnlCari->hide();
    pnlDetail->hide();
    const QString pihak = sisi.Pihak.toLower();
    // The lower-cased Pihak becomes part of the aliases: "Supplier" yields namasupplier,
    // alamatsupplier and telpsupplier. KolomNamaPihak has to spell the same alias, or the party
    // column finds no field. The three discounts are added up and taken off the subtotal: 100 with
    // discounts 5, 3 and 2 shows disktotal 10 and total 90. The paid amount is net of change, so
    // 100 paid with 20 returned shows 80.
    qryDaftar->setSql(
        QStringLiteral(
            "SELECT o.`nomor`, o.`tanggal`, o.`perkiraantglsiap`, o.`brgsiap`, o.`tglbrgsiap`, "
            "o.`brgdijual`, o.`tglbrgdijual`, o.`posting`, o.`posting_ak`, o.`nojurnal`, o.`memo`, "
            "o.`jenisbayar`, p.`nama` AS nama%1, p.`alamat` AS alamat%1, p.`telp` AS telp%1, "
            "o.`diskabcnominal` + o.`disknilai` + o.`disknominal` AS disktotal, o.`subtotal`, "
            "o.`subtotal` - (o.`diskabcnominal` + o.`disknilai` + o.`disknominal`) AS total, "
            "o.`bayar` - o.`kembalian` AS bayar FROM %2 o LEFT JOIN %3 p ON p.%4 = o.%4")
            .arg(pihak, Name(d.Tabel), Name(d.TabelPihak), Name(d.KolomPihak)));
    db::GridColumn nomor = Kolom(QStringLiteral("nomor"), QStringLiteral("Nomor"));
    nomor.footer = db::GridColumn::Footer::Count;
    db::GridColumn posting = Kolom(QStringLiteral("posting"), QStringLiteral("Posting"));
    posting.checkBox = true;
    QList<db::GridColumn> kolom{
        nomor,
        Kolom(QStringLiteral("tanggal"), QStringLiteral("Tanggal|Order")),
        Kolom(QStringLiteral("perkiraantglsiap"), QStringLiteral("Tanggal|Brg. Siap")),
        Kolom(sisi.KolomNamaPihak, sisi.Pihak),
        KolomJumlah(QStringLiteral("subtotal"), QStringLiteral("Subtotal (Rp)")),
        KolomJumlah(QStringLiteral("disktotal"), QStringLiteral("Disk. Total (Rp)")),
        KolomJumlah(QStringLiteral("total"), QStringLiteral("Total (Rp)")),
        Kolom(QStringLiteral("jenisbayar"), QStringLiteral("Bayar| ")),
        KolomJumlah(QStringLiteral("bayar"), QStringLiteral("Bayar|Nominal (Rp)")),
        Kolom(QStringLiteral("memo"), QStringLiteral("Memo")),
        posting,
        Kolom(QStringLiteral("alamat") + pihak, QStringLiteral("Alamat"), false),
        Kolom(QStringLiteral("telp") + pihak, QStringLiteral("Telp"), false)};
    // The query selects these four fields for both sides; the flag only decides whether the grid
    // gets columns for them.
    if (sisi.KolomStatusBarang)
        kolom << Kolom(QStringLiteral("brgsiap"), QStringLiteral("Barang Siap"), false)
              << Kolom(QStringLiteral("tglbrgsiap"), QStringLiteral("Barang Siap|Tanggal"), false)
              << Kolom(QStringLiteral("brgdijual"), QStringLiteral("Dijual/Dikirim"), false)
              << Kolom(QStringLiteral("tglbrgdijual"), QStringLiteral("Dijual/Dikirim|Tanggal"), false);
    kolom << Kolom(QStringLiteral("posting_ak"), QStringLiteral("Akuntansi|Posting"), false)
          << Kolom(QStringLiteral("nojurnal"), QStringLiteral("Akuntansi|No. Jurnal"), false);
    dbgDaftar->setColumns(kolom);
    dbgDaftar->setFooterSimple(false);

    // The current order's lines, under its row.
    qryDtl = new db::Query(KsDB->FDBCon, true, this);
    qryDtl->setObjectName(QStringLiteral("qryDtl"));
    dbgDtl = new db::Grid(this);
    dbgDtl->setObjectName(QStringLiteral("dbgDtl"));
    dbgDtl->setQuery(qryDtl);
    dbgDtl->setReadOnly(true);
    db::GridColumn nama = Kolom(QStringLiteral("namabarang"), QStringLiteral("Nama Barang"));
    // A fixed text in this footer labels the sums of the quantity and subtotal columns beside it.
    nama.footer = db::GridColumn::Footer::Text;
    nama.footerText = QStringLiteral("TOTAL");
    dbgDtl->setColumns({Kolom(QStringLiteral("kodebarang"), QStringLiteral("Kode Barang")), nama,
                        KolomJumlah(QStringLiteral("qty"), QStringLiteral("Qty")),
                        KolomJumlah(QStringLiteral("subtotal"), QStringLiteral("Subtotal"))});
    dbgDtl->setFooterSimple(false);
    // The third argument puts a literal %1 back into the text. The multi-argument arg()
    // substitutes in a single pass, so that %1 survives as the placeholder for the order number in
    // the template given to SetBaris. Line discounts are per unit: 3 pieces at 100 with discounts
    // 5, 3 and 2 give 3 * 90 = 270. IFNULL falls back to the name stored in the line when the item
    // is no longer in `barang`.
    SetBaris(qryDtl,
             QStringLiteral("SELECT d.`kodebarang`, IFNULL(b.`nama`, d.`namabarang`) AS namabarang, "
                            "d.`qty`, d.%1, d.`diskpersen` AS diskpersendtl, d.`disknilai` AS disknilaidtl, "
                            "d.`diskabc` AS diskabcdtl, d.`disknominal` AS disknominaldtl, "
                            "d.`diskabcnominal` AS diskabcnominaldtl, "
                            "d.`qty` * (d.%1 - d.`disknilai` - d.`diskabcnominal` - d.`disknominal`) "
                            "AS subtotal FROM %2 d LEFT JOIN `barang` b ON b.`kodebarang` = d.`kodebarang` "
                            "WHERE d.`nomor` = %3 ORDER BY d.`nourut`")
                 .arg(Name(d.KolomHarga), Name(d.TabelDetail), QStringLiteral("%1")));
    dbgDaftar->setRowDetailPanel(dbgDtl);
    dbgDaftar->setSearchPanelEnabled(true);
    // A separate query lets the report be prepared without replacing the rows of the list. It must
    // exist before FormCreate, which hands it to SetReport.
    qryLaporan = new db::Query(KsDB->FDBCon, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));

    _Insert->setText(QStringLiteral("&Order"));
    _Insert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    _Edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    _Delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"),
                         QKeySequence(Qt::CTRL | Qt::Key_F5), 8);
    _StatusBarang =
        NewAction(QStringLiteral("_StatusBarang"), QStringLiteral("Status Barang"), QKeySequence(), 8);
    // The new buttons continue the two-column layout. Starting from the number of items already
    // there, n % 2 alternates the column and n / 2 advances the row: with 6 items the two buttons
    // land in row 7, columns 0 and 1. The cast requires the panel's layout to be a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(pnlOption->pnlOptButton->layout());
    int n = grid->count();
    for (QAction* a : {_Posting, _StatusBarang}) {
        auto* b = new QPushButton(pnlOption->pnlOptButton);
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(1));
        BindAction(b, a);
        grid->addWidget(b, 4 + n / 2, n % 2);
        ++n;
    }
    pnlOption->btnOptLihat->hide();
    OnAction(_StatusBarang, [this] { _StatusBarangExecute(); });
    // The callback receives the present state, so !posted asks for the opposite one. The edit
    // right is tested before PostingOrder so that a refusal precedes the write.
    SetPostingToggle(_Posting, QStringLiteral("nomor"), {_Edit, _Delete},
                     [this](const QString& no, bool posted) {
                         if (!RightUbah)
                             RaiseRefusal(SAksesDitolak);
                         PostingOrder(*KsDB->FDBCon, Sisi.Data, no, !posted);
                     });
    SetNota(d.Kind);
}

void TfrmDataOrder::FormCreate() {
    SetRights(Sisi.Data.Menu);
    SetReport(ReportFile(Sisi.LaporanDaftar), Sisi.DatasetDaftar, qryLaporan);
    TfrmDataDtlOpt::FormCreate();
    SetTitleFromMenuAction(this, Sisi.AksiMenu);
    // Keeps the select free of WHERE and ORDER BY, since each filter run supplies both anew.
    BaseSQL = qryDaftar->sql();
}

// DATE() cuts off the time, so an order entered at 23:59 on the last day still falls inside the
// inclusive range. A start date after the end date matches nothing. The column goes in as SQL
// text, so callers pass it already quoted and with its alias.
QString TfrmDataOrder::Periode(const QString& kolom) const {
    return QStringLiteral("DATE(%1) BETWEEN %2 AND %3")
        .arg(kolom, DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()).text(),
             DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()).text());
}

void TfrmDataOrder::_FilterExecute() {
    WhereSQL = QStringLiteral(" WHERE ") + Periode(QStringLiteral("o.`tanggal`")) +
               QStringLiteral(" ORDER BY o.`tanggal`, o.`nomor`");
    BacaDaftar();
}

// The base refresh runs first, so the lines are read for the row that is current afterwards.
void TfrmDataOrder::_RefreshExecute() {
    TfrmDataDtlOpt::_RefreshExecute();
    BacaBaris();
}

// The key offered by EntriBaru is ignored; a null QVariant tells BukaOrder to start a new order.
void TfrmDataOrder::_InsertExecute() {
    EntriBaru(
        [this](const QString&, std::function<void()> refresh) { BukaOrder(QVariant(), std::move(refresh)); });
}

void TfrmDataOrder::_EditExecute() {
    EntriUbah(
        [this](const QString& key, std::function<void()> refresh) { BukaOrder(key, std::move(refresh)); });
}

void TfrmDataOrder::_DeleteExecute() {
    HapusDokumen([this](const QString& no) { HapusOrder(*KsDB->FDBCon, Sisi.Data, no); });
}

void TfrmDataOrder::_StatusBarangExecute() {
    ShowInfo(QStringLiteral("fitur sedang dalam pengembangan!!"));
}

// Produces one row per order line with the order's fields repeated on each. Because the lines are
// left-joined, an order without lines still appears once, with null line fields. The optional
// `noktp` field carries its own comma, so leaving it out keeps the select list valid. The query is
// opened before the base step, so that step finds the data ready.
void TfrmDataOrder::_OnPrepareReportExecute() {
    const TSisiOrder& d = Sisi.Data;
    const QString pihak = Sisi.Pihak.toLower();
    qryLaporan->setSql(
        QStringLiteral(
            "SELECT o.*, p.`nama` AS nama%1, p.`alamat` AS alamat%1, %2 k.`nama` AS namakaryawan, "
            "d.`kodebarang`, b.`nama` AS namabarang, d.`qty`, d.%3, d.`diskpersen` AS diskpersendtl, "
            "d.`disknilai` AS disknilaidtl, d.`diskabc` AS diskabcdtl, d.`disknominal` AS disknominaldtl, "
            "d.`diskabcnominal` AS diskabcnominaldtl FROM %4 o "
            "LEFT JOIN %5 d ON d.`nomor` = o.`nomor` LEFT JOIN %6 p ON p.%7 = o.%7 "
            "LEFT JOIN `karyawan` k ON k.`idkaryawan` = o.`idkaryawan` "
            "LEFT JOIN `barang` b ON b.`kodebarang` = d.`kodebarang` WHERE %8 "
            "ORDER BY o.`tanggal`, o.`nomor`, d.`nourut`")
            .arg(pihak, Sisi.LevelHarga ? QStringLiteral("p.`noktp`,") : QString(), Name(d.KolomHarga),
                 Name(d.Tabel), Name(d.TabelDetail), Name(d.TabelPihak), Name(d.KolomPihak),
                 Periode(QStringLiteral("o.`tanggal`"))));
    qryLaporan->open();
    TfrmDataDtlOpt::_OnPrepareReportExecute();
}
