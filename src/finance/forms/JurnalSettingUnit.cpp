/*
 * Shows three lists of account codes on tabs and saves them together. FormCreate fills each table
 * from its own query, with the row's key hidden behind the name cell; the picker then changes only
 * the text of the code cell. On OK the tables are read back into key and code pairs and handed to
 * SimpanSettingAkun in one call, so until then the tables are the sole place where edits live.
 */
#include "finance/forms/JurnalSettingUnit.h"
#include "finance/GLUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Builds one tab. Cells cannot be typed in, so a code changes through the account picker alone.
QTableWidget* Tab(QTabWidget* tabs, const char* name, const QString& caption, const QString& namaTitle) {
    auto* g = new QTableWidget(0, 2, tabs);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels({namaTitle, QStringLiteral("Kode Akun")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
    g->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Lets the Tab key leave the table for the next control instead of walking through its cells.
    g->setTabKeyNavigation(false);
    tabs->addTab(g, caption);
    return g;
}

// Reloads the table from the query, one row per record. The query must return the named key and
// name columns and also kodeakun.
void Isi(QTableWidget* g, const QString& sql, const QString& key, const QString& nama) {
    g->setRowCount(0);
    auto q = OpenReadOnlyQuery(sql);
    for (q->first(); !q->eof(); q->next()) {
        const int r = g->rowCount();
        g->insertRow(r);
        auto* n = new QTableWidgetItem(q->asString(nama));
        // The key travels with the name cell as user data; Kode and PilihAkunClick read it from
        // there, so replacing this item would lose the record's identity.
        n->setData(Qt::UserRole, q->value(key));
        g->setItem(r, 0, n);
        g->setItem(r, 1, new QTableWidgetItem(q->asString(QStringLiteral("kodeakun"))));
    }
    // Selects the code cell of the first row, so the picker button has a row to work on at once.
    // An empty table keeps no current row.
    if (g->rowCount() > 0)
        g->setCurrentCell(0, 1);
}

// Reads back every row, changed or not, in the order shown.
std::vector<TKodeAkun> Kode(const QTableWidget* g) {
    std::vector<TKodeAkun> out;
    for (int r = 0; r < g->rowCount(); ++r)
        out.push_back({qint32(g->item(r, 0)->data(Qt::UserRole).toLongLong()), g->item(r, 1)->text()});
    return out;
}

} // namespace

TfrmJurnalSetting::TfrmJurnalSetting(QWidget* parent) : TfrmDialog(parent) {
    setObjectName(QStringLiteral("frmJurnalSetting"));
    setWindowTitle(QStringLiteral("Jurnal Setting"));
    auto* v = new QVBoxLayout(pnlData);
    pgcSetting = new QTabWidget(pnlData);
    pgcSetting->setObjectName(QStringLiteral("pgcSetting"));
    dbgSetAkun =
        Tab(pgcSetting, "dbgSetAkun", QStringLiteral("Akun Aplikasi"), QStringLiteral("Nama Setting"));
    dbgAkunBank = Tab(pgcSetting, "dbgAkunBank", QStringLiteral("Akun Bank"), QStringLiteral("Nama Bank"));
    dbgItemTransaksi = Tab(pgcSetting, "dbgItemTransaksi", QStringLiteral("Transaksi Arus Kas"),
                           QStringLiteral("Item Transaksi"));
    v->addWidget(pgcSetting, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnPilihAkun = new QPushButton(QStringLiteral("..."), pnlData);
    btnPilihAkun->setObjectName(QStringLiteral("btnPilihAkun"));
    btnPilihAkun->setToolTip(QStringLiteral("Kode Akun"));
    row->addWidget(btnPilihAkun);
    v->addLayout(row);
    OnClick(btnPilihAkun, [this] { PilihAkunClick(); });
    for (QTableWidget* g : {dbgSetAkun, dbgAkunBank, dbgItemTransaksi})
        connect(g, &QTableWidget::cellDoubleClicked, this,
                [this] { RunHandler(this, [this] { PilihAkunClick(); }); });
    resize(640, 440);
}

void TfrmJurnalSetting::FormCreate() {
    TfrmDialog::FormCreate();
    SetTitleFromMenuAction(this, "_JurnalSetting");
    Isi(dbgSetAkun, QStringLiteral("select * from settingakun"), QStringLiteral("idsetting"),
        QStringLiteral("nama"));
    Isi(dbgAkunBank, QStringLiteral("select * from bank"), QStringLiteral("idbank"),
        QStringLiteral("namabank"));
    Isi(dbgItemTransaksi, QStringLiteral("select * from itemtransaksi"), QStringLiteral("iditemtransaksi"),
        QStringLiteral("nama"));
    pgcSetting->setCurrentIndex(0);
}

QTableWidget* TfrmJurnalSetting::CurrentGrid() const {
    // Gives null if the current page is not a table; PilihAkunClick allows for that.
    return qobject_cast<QTableWidget*>(pgcSetting->currentWidget());
}

void TfrmJurnalSetting::PilihAkunClick() {
    QTableWidget* g = CurrentGrid();
    const int r = g ? g->currentRow() : -1;
    // Nothing happens on an empty tab, without a current row, or on a row whose key is null.
    if (r < 0 || g->item(r, 0)->data(Qt::UserRole).isNull())
        return;
    const TDataAkun a = PilihDataAkun(g->item(r, 1)->text());
    // An empty code means no account was chosen, so the old one stays; a code can therefore be
    // replaced here but not cleared.
    if (a.kode.isEmpty())
        return;
    g->item(r, 1)->setText(a.kode);
}

void TfrmJurnalSetting::btnOKClick() {
    // Override cursors are stacked, so this one needs exactly one restore on each way out. The
    // restore comes before the message in both cases, or the wait cursor would still show over it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        SimpanSettingAkun(*KsDB->FDBCon, Kode(dbgSetAkun), Kode(dbgAkunBank), Kode(dbgItemTransaksi));
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowDBError(this, e);
        // Leaves without a modal result, so the dialog stays open.
        return;
    }
    QApplication::restoreOverrideCursor();
    ShowInfo(QStringLiteral("Data berhasil disimpan"));
    SetModalResult(mrOk);
}

void ShowJurnalSetting() {
    if (!HasRight(37, haStatus)) {
        AbortWithError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
    }
    // A dialog that already exists is left alone, which keeps a second set of edits from being
    // started beside it.
    if (IsFormExists(QStringLiteral("TfrmJurnalSetting")))
        return;
    TfrmBase::Create<TfrmJurnalSetting>()->ShowModal();
}
