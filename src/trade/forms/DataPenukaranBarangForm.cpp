/*
 * Lists the goods exchanges of a period for customers or suppliers and starts the steps of their
 * life cycle. The constructor derives SQL, captions and filters from the side, and FormCreate
 * completes the setup that needs the derived class's NamaLaporan. Selecting a row shows two line
 * grids: the returned lines use a template registered through SetBaris, the replacement lines a
 * query rebuilt in dsDaftarDataChange. New, edit and exchange entries share BukaDanSaring, which
 * opens the entry window and filters again. List and report both take their conditions from
 * pnlSortir, but apply them to different line tables.
 */
#include "trade/forms/DataPenukaranBarangForm.h"
#include "inventory/forms/SortirPanel.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Tgl(const QDateTimeEdit* d) {
    return DateToSQL(QStringLiteral("yyyy-mm-dd"), d->date()).text();
}

} // namespace

// Sisi refers to the description returned by SisiPenukaran and does not copy it, so that object
// has to live as long as the form and its callbacks.
TfrmDataPenukaranBarang::TfrmDataPenukaranBarang(NSisiPenukaran sisi, QWidget* parent)
    : TfrmDataDtlOpt(parent), Sisi(SisiPenukaran(sisi)) {
    const bool pelanggan = sisi == NSisiPenukaran::Pelanggan;
    const QString pihak = pelanggan ? QStringLiteral("pelanggan") : QStringLiteral("supplier");
    // Both warehouses come from the same table, so each name is fetched by its own subselect; an
    // id without a match gives a null name and keeps the row. The alias pp matters beyond this
    // text, because the filter's joins and conditions are written against it.
    qryDaftar->setSql(
        QStringLiteral("SELECT pp.*,p.nama,(SELECT asalgudang FROM gudang WHERE idgudang = "
                       "pp.`idgudangstandart`) AS gudangstandard, \r\n(SELECT asalgudang FROM gudang "
                       "WHERE idgudang = pp.`idgudangbs`) AS gudangbs FROM %1 pp\r\nLEFT JOIN %2 p ON "
                       "p.%3 = pp.%3")
            .arg(Sisi.Tabel, pihak, Sisi.KolomPihak));
    dbgDaftar->setColumns({
        {Sisi.KolomNomor, "Nomor|Penukaran", true, true, false, {}, 130, db::GridColumn::Footer::Count},
        {Sisi.KolomDokumen,
         pelanggan ? "Nomor|Penjualan" : "Nomor|Pembelian",
         true,
         true,
         false,
         {},
         120,
         db::GridColumn::Footer::Text,
         "DATA"},
        {"tglpengembalian", "Tanggal|Pengembalian"},
        {"tglpenukaran", "Tanggal|Penukaran"},
        {"nama", pelanggan ? "Nama Pelanggan" : "Nama Supplier"},
        {"gudangbs", "Gudang|BS"},
        {"gudangstandard", "Gudang|Standard"},
        {"posting", "Posting", true, true, true},
        {"pengembalian", "pengembalian", false},
        {"penukaran", "penukaran", false},
    });
    pnlDetail->hide();

    // The current exchange's returned lines (left) and replacement lines (right).
    auto* detail = new QWidget(pnlGrid);
    detail->setObjectName(QStringLiteral("pnlDetailPenukaran"));
    auto* h = new QHBoxLayout(detail);
    h->setContentsMargins(0, 0, 0, 0);
    // Builds one half of the detail area. The query is taken by reference so that the member
    // itself (qryBS or qryStandard) receives the new object, and judul becomes the upper heading
    // of each column, as in "Penukaran|Qty". Equal stretch gives both halves the same share of the
    // width.
    const auto grid = [&](const char* name, db::Query*& q, const QString& judul) {
        q = new db::Query(KsDB->FDBCon, true, this);
        auto* g = new db::Grid(detail);
        g->setObjectName(QLatin1String(name));
        g->setQuery(q);
        g->setReadOnly(true);
        g->setColumns(
            {{"kode", judul + "|Kode"},
             {"nama", judul + "|Nama Barang"},
             {"qty", judul + "|Qty", true, true, false, {}, 0, db::GridColumn::Footer::Sum, {}, ",0.00"},
             {"satuan", judul + "|Satuan", true, true, false, {}, 0, db::GridColumn::Footer::Text, "Total"},
             {"harga",
              judul + "|Harga",
              true,
              true,
              false,
              {},
              0,
              db::GridColumn::Footer::Sum,
              {},
              ",0.00"}});
        h->addWidget(g, 1);
        return g;
    };
    dbgBS = grid("dbgBS", qryBS, QStringLiteral("Pengembalian"));
    dbgStandard = grid("dbgStandard", qryStandard, QStringLiteral("Penukaran"));
    pnlGrid->layout()->addWidget(detail);
    const QString baris =
        QStringLiteral("SELECT d.*, b.kode, b.nama, s.satuan FROM %1 d LEFT JOIN barang b ON "
                       "b.kodebarang = d.kodebarang LEFT JOIN satuan s ON s.idsatuan = d.idsatuan "
                       "WHERE d.%2 = %3 ORDER BY d.nourut");
    // Only the returned lines use this mechanism. The %3 is replaced by a literal %1, which stays
    // in the template as the placeholder for the exchange number; single-pass substitution keeps
    // it from being filled here.
    SetBaris(qryBS, baris.arg(Sisi.TabelBS(), Sisi.KolomNomor, QStringLiteral("%1")));
    qryLaporan = new db::Query(KsDB->FDBCon, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));

    _Insert->setText(QStringLiteral("&PENGEMBALIAN"));
    _Edit->setText(QStringLiteral("&Ubah"));
    _Edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    _Delete->setText(QStringLiteral("&Hapus"));
    _Delete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    _Reprint->setText(QStringLiteral("Cetak Nota"));
    _Cetak->setText(QStringLiteral("Cetak"));
    _Tukar = NewAction(QStringLiteral("_Tukar"), QStringLiteral("P&ENUKARAN"),
                       QKeySequence(Qt::CTRL | Qt::Key_F1), 2);
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"),
                         QKeySequence(Qt::CTRL | Qt::Key_F5), 8);
    auto* tambahan = new QWidget(pnlOption->pnlOptButton->parentWidget());
    auto* v = new QVBoxLayout(tambahan);
    v->setContentsMargins(0, 0, 0, 0);
    // These two buttons sit in a panel of their own above the filter, and their names drop the
    // action's underscore: _Tukar becomes btnTukar.
    for (QAction* a : {_Tukar, _Posting}) {
        auto* b = new QPushButton(a->text(), tambahan);
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(1));
        BindAction(b, a);
        v->addWidget(b);
    }
    // The party filter follows the side, while the other filters are the same for both.
    pnlSortir = new TSortirPanel(tambahan,
                                 {TSortirPanel::srGudangStandard, TSortirPanel::srMerk, TSortirPanel::srTipe,
                                  pelanggan ? TSortirPanel::srPelanggan : TSortirPanel::srSupplierPenukaran,
                                  TSortirPanel::srBarang});
    pnlSortir->SetCaption(TSortirPanel::srBarang, QStringLiteral("Per Barang"));
    // The search is limited to one row per item, since the filter needs an item code and not one
    // of its variants in the result. An empty code means nothing was picked: the function then
    // returns false, although kunci and nama have already been overwritten.
    pnlSortir->PilihBarang = [](const QString& kata, QVariant& kunci, QString& nama) {
        TFilterBarang f;
        f.SatuBarisPerBarang = true;
        const TDataBarang b = CariBarang(kata, f);
        kunci = b.kodebarang;
        nama = b.nama;
        return !b.kodebarang.isEmpty();
    };
    pnlSortir->OnFilter = [this] { _FilterExecute(); };
    v->addWidget(pnlSortir);
    pnlOption->AddPanel(tambahan);

    // Points at the side description itself, not at the form's reference to it.
    const TSisiPenukaran* s = &Sisi;
    // posted is the state before the click, so a posted exchange is reversed and an unposted one
    // is posted.
    SetPostingToggle(_Posting, Sisi.KolomNomor, {_Edit, _Delete}, [this, s](const QString& no, bool posted) {
        // Moving stock-card rows is an edit of the document.
        if (!RightUbah)
            AbortWithError(SAksesDitolak);
        if (posted)
            UnpostingPenukaran(*KsDB->FDBCon, *s, no);
        else
            PostingPenukaran(*KsDB->FDBCon, *s, no);
    });
    OnAction(_Tukar, [this] { _TukarExecute(); });
    SetNota(Sisi.JenisNota);
}

// NamaLaporan is pure virtual, so the report name can be composed only after construction: a name
// of "X" leads to DataX.fr3. The same name registers the query as a dataset, which is skipped when
// there is no Report object.
void TfrmDataPenukaranBarang::FormCreate() {
    SetRights(Sisi.Menu);
    SetReport(ReportPath + QStringLiteral("Data") + NamaLaporan() + QStringLiteral(".fr3"),
              QStringLiteral("Laporan"));
    if (Report)
        Report->AddDataset(qryLaporan, NamaLaporan());
    TfrmDataDtlOpt::FormCreate();
    BaseSQL = qryDaftar->sql();
}

// The panel writes its item condition against alias b; the replacement moves it to the caller's
// line table, so " AND b.kodebarang = 5" becomes " AND pps.kodebarang = 5". The match is on exact
// text including the spaces, so a change in the panel's wording would leave the condition on b
// without any error. Brand and type conditions are not touched.
QString TfrmDataPenukaranBarang::Kondisi(const QString& barang) const {
    QString k = pnlSortir->Kondisi();
    // The item filter names the replacement item in the list, the returned one in the report.
    return barang.isEmpty() ? k : k.replace(QStringLiteral(" AND b.kodebarang = "), barang);
}

// Without a category filter the period alone suffices and no line table is joined. With one, the
// joins must stand before the where clause because all of this follows BaseSQL, and the aliases b,
// m and t must exist for the panel's conditions. GROUP BY folds the joined lines again: an
// exchange with three matching replacement lines is listed once.
void TfrmDataPenukaranBarang::_FilterExecute() {
    const QString periode =
        QStringLiteral(" where pp.tglpengembalian between %1 and %2").arg(Tgl(dtp1), Tgl(dtp2));
    const QString kondisi = Kondisi(QStringLiteral(" AND pps.kodebarang = "));
    if (kondisi.isEmpty())
        WhereSQL = periode + QStringLiteral(" order by pp.tglpengembalian desc, pp.tglpenukaran desc");
    else
        // An exchange is listed when a replacement line matches the brand, type or item.
        WhereSQL = QStringLiteral(
                       " LEFT JOIN %1 pps ON pps.%2=pp.%2  LEFT JOIN barang b ON b.kodebarang=pps.kodebarang "
                       " LEFT JOIN merk m ON m.idmerk=b.idmerk  LEFT JOIN tipe t ON t.idtipe=b.idtipe ")
                       .arg(Sisi.TabelStandart(), Sisi.KolomNomor) +
                   periode + QStringLiteral(" ") + kondisi +
                   QStringLiteral(" GROUP BY pp.%1 ").arg(Sisi.KolomNomor);
    BacaDaftar();
    // Called directly so that the replacement lines and button states follow the list just read,
    // including an empty one.
    dsDaftarDataChange();
}

// Runs for every change of the current row. The base call comes first, then the replacement lines
// are queried for the current key. _Tukar is available only while the exchange phase is unrecorded
// (penukaran is 0). _Reprint is only ever switched off here, so whatever the base decided for an
// existing row stands.
void TfrmDataPenukaranBarang::dsDaftarDataChange(int field) {
    TfrmDataDtlOpt::dsDaftarDataChange(field);
    qryStandard->setSql(
        QStringLiteral("SELECT d.*, b.kode, b.nama, s.satuan FROM %1 d LEFT JOIN barang b ON "
                       "b.kodebarang = d.kodebarang LEFT JOIN satuan s ON s.idsatuan = d.idsatuan "
                       "WHERE d.%2 = %3 ORDER BY d.nourut")
            .arg(Sisi.TabelStandart(), Sisi.KolomNomor, QuotedSQL(KunciDokumen())));
    qryStandard->open();
    const bool ada = HasRow();
    _Tukar->setEnabled(ada && qryDaftar->value(QStringLiteral("penukaran")).toInt() == 0);
    _Cetak->setEnabled(ada);
    if (!ada)
        _Reprint->setEnabled(false);
}

// An empty key means a new exchange. The window gets a refresh callback, and the filter is
// triggered once more after the call whether or not the callback was used. With no BukaEntri set,
// only the filter runs.
void TfrmDataPenukaranBarang::BukaDanSaring(const QString& key, const QString& mode) {
    if (BukaEntri)
        BukaEntri(key, mode, [this] { _Filter->trigger(); });
    _Filter->trigger();
}

// Calls TfrmData's version by name, bypassing the direct base class, before the entry window
// opens.
void TfrmDataPenukaranBarang::_InsertExecute() {
    TfrmData::_InsertExecute();
    BukaDanSaring(QString(), QStringLiteral("Penerimaan"));
}

// No row or a posted one ends the action silently, before the base step and before any window
// opens.
void TfrmDataPenukaranBarang::_EditExecute() {
    if (!HasRow() || RowPosted())
        return;
    TfrmData::_EditExecute();
    BukaDanSaring(KunciDokumen(), QStringLiteral("Ubah"));
}

// The state is tested again because it does not rely on the button being disabled. A missing row
// or a recorded exchange returns quietly, whereas a missing right raises an error.
void TfrmDataPenukaranBarang::_TukarExecute() {
    if (!HasRow() || qryDaftar->value(QStringLiteral("penukaran")).toInt() != 0)
        return;
    // Recording a later phase is an edit of the document.
    if (!RightUbah)
        AbortWithError(SAksesDitolak);
    BukaDanSaring(KunciDokumen(), QStringLiteral("Penukaran"));
}

void TfrmDataPenukaranBarang::_DeleteExecute() {
    const TSisiPenukaran* s = &Sisi;
    HapusDokumen([s](const QString& no) { HapusPenukaran(*KsDB->FDBCon, *s, no); });
}

// Here alias b is joined to the returned line, while in the list it belongs to the replacement
// line. The same brand or type filter therefore tests the returned item in the report and the
// replacement item in the list; Kondisi only redirects the item condition to ppb.
void TfrmDataPenukaranBarang::_OnPrepareReportExecute() {
    const bool pelanggan = Sisi.Sisi == NSisiPenukaran::Pelanggan;
    const QString pihak = pelanggan ? QStringLiteral("pelanggan") : QStringLiteral("supplier");
    // The filter text is appended after arg() has run, so a percent sign in a filter value cannot
    // be taken for a placeholder. The sort clause fills its own %1 separately.
    qryLaporan->setSql(
        QStringLiteral(
            "SELECT pp.*, g.asalgudang AS gudangbs, (SELECT asalgudang FROM gudang WHERE "
            "idgudang=pp.idgudangstandart) AS gudangstandard , ppb.*, b.kode, b.nama,s.satuan, (SELECT kode "
            "FROM "
            "barang WHERE kodebarang=ppb.kodebarang) AS kodebarangkembali , (SELECT nama FROM barang WHERE "
            "kodebarang=ppb.kodebarang) AS namabarangkembali , (SELECT satuan FROM satuan WHERE "
            "idsatuan=ppb.idsatuan) AS satuankembali , pps.kodebarang AS kodebarangstandard, (SELECT kode "
            "FROM "
            "barang WHERE kodebarang=pps.kodebarang) AS kodebarangtukar , (SELECT nama FROM barang WHERE "
            "kodebarang=pps.kodebarang) AS namabarangtukar , (SELECT satuan FROM satuan WHERE "
            "idsatuan=pps.idsatuan) AS satuantukar , pps.qty AS qtytukar, pps.harga AS hargatukar, p.nama as "
            "nama%1 FROM %2 pp LEFT JOIN %3 ppb ON ppb.%4= pp.%4 LEFT JOIN %5 pps ON pps.%4= pp.%4 LEFT JOIN "
            "barang b ON b.kodebarang = ppb.kodebarang LEFT JOIN satuan s ON s.idsatuan = ppb.idsatuan LEFT "
            "JOIN "
            "gudang g ON g.idgudang = pp.idgudangbs LEFT JOIN %6 p ON p.%7 = pp.%7 LEFT JOIN merk m ON "
            "m.idmerk = b.idmerk LEFT JOIN tipe t ON t.idtipe = b.idtipe  where pp.tglpengembalian between "
            "%8 and "
            "%9")
            .arg(pelanggan ? QStringLiteral("pelanggan") : QStringLiteral("Supplier"), Sisi.Tabel,
                 Sisi.TabelBS(), Sisi.KolomNomor, Sisi.TabelStandart(), pihak, Sisi.KolomPihak, Tgl(dtp1),
                 Tgl(dtp2)) +
        Kondisi(QStringLiteral(" AND ppb.kodebarang = ")) +
        QStringLiteral(" order by pp.idgudangstandart asc, pp.%1 asc").arg(Sisi.KolomPihak));
    qryLaporan->open();
    TfrmDataDtlOpt::_OnPrepareReportExecute();
}
