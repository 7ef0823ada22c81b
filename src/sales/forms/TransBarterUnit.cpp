/*
 * Lets the user edit a list of barter items and a table of default barter items per sold item,
 * working on two temporary tables that the grids show. Clearing the form fills both tables from
 * the stored ones, and the F2, F3 and F4 searches write straight into them and refresh the grid.
 * Simpan reads the tables back into two lists and hands these to SimpanBarter in one save step, so
 * nothing stored changes before that. The searches and the save first cancel a pending grid edit,
 * so half-typed text never reaches the tables.
 */
#include "sales/forms/TransBarterUnit.h"
#include "masterdata/ImportData.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "platform/DbEditGrid.h"
#include "platform/DbQuery.h"
#include "platform/SqlLiterals.h"
#include "sales/BarterSimpan.h"
#include "sales/forms/JenisReward.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/KsSQL.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

const QString TfrmTransBarter::SKodeBarangJualHarusDiisi = QStringLiteral("kodebarangjual harus diisi");

namespace {

constexpr int MenuBarter = 42;

// The primary key on kodebarang keeps an item from standing in the list twice. Code and name are
// copied in beside it, so the grid can show and sort them without a join.
const char* SqlBuatBarter =
    "CREATE TEMPORARY TABLE IF NOT EXISTS barangbarter_temp (kodebarang VARCHAR(20) NOT "
    "NULL, kode VARCHAR(20), namabarang VARCHAR(50), PRIMARY KEY (kodebarang)) "
    "ENGINE=InnoDB DEFAULT CHARSET=utf8";
// Here kodebarang is the sold item, and as the primary key it limits each sold item to one
// default. The barter columns may be NULL because F3 creates the row before F4 fills them.
const char* SqlBuatDefault =
    "CREATE TEMPORARY TABLE IF NOT EXISTS barangbarterdefault_temp (kodebarang VARCHAR(20) NOT NULL, "
    "kode VARCHAR(20), namabarang VARCHAR(50), kodebarangbarter VARCHAR(20), kodebarter VARCHAR(20), "
    "namabarangbarter VARCHAR(50), PRIMARY KEY (kodebarang)) ENGINE=InnoDB DEFAULT CHARSET=utf8";

// The query is only prepared here, not opened. Sorting by kodebarang after kode gives rows with
// equal or NULL codes a fixed order. The table name goes into the SQL unquoted, so pass fixed
// names only.
db::Query* Tabel(QObject* owner, const QString& table) {
    auto* q = new db::Query(KsDB->FDBCon, false, owner);
    q->setSql(QStringLiteral("SELECT * FROM %1 ORDER BY kode, kodebarang").arg(table));
    q->setUpdateTable(table);
    return q;
}

// Starting filter shared by the three item searches; the F4 search adds its own conditions to it.
TFilterBarang SatuBaris() {
    TFilterBarang f;
    f.SatuBarisPerBarang = true;
    return f;
}

} // namespace

TfrmTransBarter::TfrmTransBarter(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmTransBarter"));
    setWindowTitle(QStringLiteral("Pengaturan Barter"));
    SetTitle(pnlTitle, QStringLiteral("Pengaturan Barter"));
    pgc = new QTabWidget(pnlTrans);
    qryBarangBarter = Tabel(this, QStringLiteral("barangbarter_temp"));
    qryTemp = Tabel(this, QStringLiteral("barangbarterdefault_temp"));
    // Both grids are built the same way, and the runner sends what a grid starts through
    // RunHandler, as is done for Ctrl+Del. The queries must exist before this is called.
    auto grid = [this](const char* name, db::Query* q, const QList<db::GridColumn>& cols) {
        auto* g = new db::EditGrid(pgc);
        g->setObjectName(QLatin1String(name));
        g->setQuery(q);
        g->setColumns(cols);
        g->setRunner([this](const std::function<void()>& f) { RunHandler(this, f); });
        return g;
    };
    dbgBarangBarter = grid("dbgBarangBarter", qryBarangBarter,
                           {KolomGrid("kode", QStringLiteral("Barang|Kode [F2]"), true, false),
                            KolomGrid("namabarang", QStringLiteral("Barang|Nama Barang"), true, true)});
    dbgTemp = grid("dbgTemp", qryTemp,
                   {KolomGrid("kode", QStringLiteral("Barang Jual|Kode [F3]"), true, false),
                    KolomGrid("namabarang", QStringLiteral("Barang Jual|Nama Barang"), true, true),
                    KolomGrid("kodebarter", QStringLiteral("Barang Barter|Kode [F4]"), true, false),
                    KolomGrid("namabarangbarter", QStringLiteral("Barang Barter|Nama Barang"), true, true)});
    // A search started from a cell passes the typed text as keyword, while the F2 action calls the
    // same method with an empty one.
    dbgBarangBarter->setSearch(QStringLiteral("kode"), [this](const QString& t) { _CariBarangExecute(t); });
    // An appended row puts qryTemp into the Insert state, which the F3 search uses to tell a new
    // default from a replaced one.
    dbgTemp->setAllowAppend(true);
    dbgTemp->setSearch(QStringLiteral("kode"), [this](const QString& t) { _CariBarangJualExecute(t); });
    dbgTemp->setSearch(QStringLiteral("kodebarter"),
                       [this](const QString& t) { _CariBarangBarterExecute(t); });
    pgc->addTab(dbgBarangBarter, QStringLiteral("Barang Barter"));
    pgc->addTab(dbgTemp, QStringLiteral("Setting Barter"));
    lblHapus = new QLabel(QStringLiteral("*) ctrl + del untuk menghapus"), pnlTrans);
    auto* l = new QVBoxLayout(pnlTrans);
    l->addWidget(pgc, 1);
    l->addWidget(lblHapus);

    _CariBarang =
        NewAction(QStringLiteral("_CariBarang"), QStringLiteral("Cari Barang"), QKeySequence(Qt::Key_F2));
    _CariBarangJual = NewAction(QStringLiteral("_CariBarangJual"), QStringLiteral("Cari Barang Jual"),
                                QKeySequence(Qt::Key_F3));
    _CariBarangBarter = NewAction(QStringLiteral("_CariBarangBarter"), QStringLiteral("Cari Barang Barter"),
                                  QKeySequence(Qt::Key_F4));
    OnTrigger(_CariBarang, [this] { _CariBarangExecute(); });
    OnTrigger(_CariBarangJual, [this] { _CariBarangJualExecute(); });
    OnTrigger(_CariBarangBarter, [this] { _CariBarangBarterExecute(); });
    DeclareTempTable(QStringLiteral("barangbarter_temp"), QString::fromLatin1(SqlBuatBarter),
                     qryBarangBarter);
    DeclareTempTable(QStringLiteral("barangbarterdefault_temp"), QString::fromLatin1(SqlBuatDefault),
                     qryTemp);
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    resize(720, 460);
}

// The deletes must come first: rows left from an earlier fill would clash with the primary keys.
void TfrmTransBarter::_OnClearFormExecute() {
    db::Connection& c = Connection();
    c.execute(QStringLiteral("DELETE FROM barangbarter_temp"));
    c.execute(QStringLiteral("DELETE FROM barangbarterdefault_temp"));
    // The LEFT JOIN keeps a barter item whose barang row is missing, with NULL code and name, so
    // it stays in the list that a save writes back.
    c.execute(QStringLiteral(
        "INSERT INTO barangbarter_temp (kodebarang, kode, namabarang) SELECT bb.kodebarang, "
        "b.kode, b.nama FROM barang_barter bb LEFT JOIN barang b ON b.kodebarang = bb.kodebarang"));
    // barang is joined twice, as j for the sold item and as x for its barter item. The stored
    // kodebarangjual becomes kodebarang in the temporary table.
    c.execute(QStringLiteral(
        "INSERT INTO barangbarterdefault_temp (kodebarang, kode, namabarang, kodebarangbarter, "
        "kodebarter, namabarangbarter) SELECT d.kodebarangjual, j.kode, j.nama, "
        "d.kodebarangbarter, x.kode, x.nama FROM barang_barter_default d "
        "LEFT JOIN barang j ON j.kodebarang = d.kodebarangjual "
        "LEFT JOIN barang x ON x.kodebarang = d.kodebarangbarter"));
    RefreshQuery(qryBarangBarter, 0);
    RefreshQuery(qryTemp, 0);
}

// Gives an empty string when there is no current row; callers take that as no sold item chosen.
QString TfrmTransBarter::KodeJual() const {
    return qryTemp->isEmpty() || qryTemp->recNo() < 0
               ? QString()
               : qryTemp->value(QStringLiteral("kodebarang")).toString();
}

void TfrmTransBarter::_CariBarangExecute(const QString& Keyword) {
    dbgBarangBarter->cancelPending();
    const TDataBarang b = CariBarang(Keyword, SatuBaris());
    if (b.kodebarang.isEmpty())
        return;
    TKsSQL baris;
    baris.TableName = QStringLiteral("barangbarter_temp");
    baris.InsertMode = 1;
    // The name is cut to 50 characters to fit the VARCHAR(50) column.
    baris.AddRow({{"kodebarang", b.kodebarang}, {"kode", b.kode}, {"namabarang", b.nama.left(50)}});
    baris.ExecInsert(Connection());
    RefreshQuery(qryBarangBarter, 2);
    // The refreshed list is sorted by code, so the cursor is moved to the chosen item wherever it
    // landed.
    qryBarangBarter->locate(QStringLiteral("kodebarang"), b.kodebarang);
}

void TfrmTransBarter::_CariBarangJualExecute(const QString& Keyword) {
    // A new row of the grid (Ins) gets a sold item of its own; any other row has its item replaced.
    const bool baru = qryTemp->state() == db::Query::State::Insert;
    // Must be read before cancelPending, which ends the insert state and can change the current
    // row.
    const QString lama = baru ? QString() : KodeJual();
    dbgTemp->cancelPending();
    const TDataBarang b = CariBarang(Keyword, SatuBaris());
    if (b.kodebarang.isEmpty())
        return;
    db::Connection& c = Connection();
    const TFieldValues nilai{{"kodebarang", b.kodebarang}, {"kode", b.kode}, {"namabarang", b.nama.left(50)}};
    // A sold item has one default: choosing one that has a row goes to that row.
    db::Query ada(&c, true);
    ada.setSql(QStringLiteral("SELECT COUNT(*) FROM barangbarterdefault_temp WHERE kodebarang = ") +
               QuotedSQL(b.kodebarang));
    ada.open();
    // With a row for A current, choosing B changes that row's key from A to B and keeps its barter
    // item. If B already has a row, or B is A itself, nothing is written and the cursor just goes
    // to that row. Without an old item a new row is inserted, its barter columns still NULL.
    if (ada.value(0, 0).toInt() == 0) {
        if (lama.isEmpty())
            InsertData(c, QStringLiteral("barangbarterdefault_temp"), nilai);
        else
            UpdateData(c, QStringLiteral("barangbarterdefault_temp"), nilai, {{"kodebarang", lama}});
    }
    RefreshQuery(qryTemp, 2);
    qryTemp->locate(QStringLiteral("kodebarang"), b.kodebarang);
}

void TfrmTransBarter::_CariBarangBarterExecute(const QString& Keyword) {
    // Read before the cancel for the same reason as in the F3 search. A row still being inserted
    // has no sold item in the table yet, so it counts as empty and leads to the warning.
    const QString jual = qryTemp->state() == db::Query::State::Insert ? QString() : KodeJual();
    dbgTemp->cancelPending();
    if (jual.isEmpty()) {
        ShowWarning(SKodeBarangJualHarusDiisi);
        return;
    }
    TFilterBarang f = SatuBaris();
    f.TabelTemp = NTabelTemp::ttBarangBarter;
    f.DiTabelTemp = true;
    const TDataBarang b = CariBarang(Keyword, f);
    if (b.kodebarang.isEmpty())
        return;
    // The row is found by the sold item remembered above, not by the grid's position. Bound
    // parameters let names contain quotes.
    Connection().execute(
        QStringLiteral("UPDATE barangbarterdefault_temp SET kodebarangbarter = :k, kodebarter = "
                       ":kode, namabarangbarter = :nama WHERE kodebarang = :jual"),
        {{QStringLiteral("k"), b.kodebarang},
         {QStringLiteral("kode"), b.kode},
         {QStringLiteral("nama"), b.nama.left(50)},
         {QStringLiteral("jual"), jual}});
    RefreshQuery(qryTemp, 2);
}

void TfrmTransBarter::HapusBaris(db::EditGrid* grid) {
    db::Query* q = grid->query();
    grid->cancelPending();
    // Checked after the cancel, since dropping an unfinished new row can leave the grid empty.
    if (q->isEmpty() || q->recNo() < 0)
        return;
    // This removes the row from the temporary table; the stored set-up follows at the next save.
    q->deleteRow();
}

bool TfrmTransBarter::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        QWidget* f = QApplication::focusWidget();
        // The focus decides which grid loses a row. With the focus elsewhere, or no focus widget
        // at all, the key goes on to the base class.
        for (db::EditGrid* g : {dbgBarangBarter, dbgTemp})
            if (g->isAncestorOf(f)) {
                RunHandler(this, [this, g] { HapusBaris(g); });
                return true;
            }
    }
    return TfrmTransaksi::FormKeyDown(event);
}

void TfrmTransBarter::btnSimpanClick() {
    dbgBarangBarter->cancelPending();
    dbgTemp->cancelPending();
    db::Connection& c = Connection();
    QStringList barter;
    std::vector<TBarterJual> bawaan;
    {
        // The query reads both temporary tables in turn before the save starts. Defaults are taken
        // over even when their barter item is not filled in.
        db::Query q(&c, true);
        q.setSql(QStringLiteral("SELECT kodebarang FROM barangbarter_temp ORDER BY kodebarang"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            barter << q.asString(QStringLiteral("kodebarang"));
        q.setSql(QStringLiteral(
            "SELECT kodebarang, kodebarangbarter FROM barangbarterdefault_temp ORDER BY kodebarang"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            bawaan.push_back(
                {q.asString(QStringLiteral("kodebarang")), q.asString(QStringLiteral("kodebarangbarter"))});
    }
    TSaveStep step;
    // The lists are captured by value, so the write works on the rows as read above and touches
    // neither grid.
    step.Write = [barter, bawaan](db::Connection& conn) -> QVariant {
        SimpanBarter(conn, barter, bawaan);
        return {};
    };
    step.SavedMessage = SDataBerhasilDisimpan;
    // The set-up closes after its save and runs no after-save action.
    step.StayOpen = true;
    // The window closes with mrOk only after a successful save; otherwise it stays open with its
    // rows for another try.
    if (Save(step))
        SetModalResult(mrOk);
}

int ShowTransBarter(const QVariant& Key, std::function<void()> OnAfterSaved) {
    // An open window of this class is closed first, because the temporary tables have fixed names
    // and two windows on one connection would edit the same rows.
    CloseFormsByClass(QStringLiteral("TfrmTransBarter"));
    return TfrmTransaksi::OpenWithAfterSaved([] { return TfrmBase::Create<TfrmTransBarter>(); }, MenuBarter,
                                             Key, std::move(OnAfterSaved));
}
