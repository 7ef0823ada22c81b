/*
 * Shows the rows of the temporary table stokminustemp in an editable grid and saves them as one
 * adjustment under a chosen employee. Clearing the form empties the table and triggers _LoadData,
 * which fills it through MuatStokMinus and reads the grid again. The two bulk buttons work on the
 * table through the connection and not through the grid, so they post an open edit first and
 * refresh afterwards. Saving takes its rows from the table as well, so whatever stands in the grid
 * has to be posted before.
 */
#include "inventory/forms/UtilityPenyesuaianStokMinusUnit.h"
#include "inventory/PenyesuaianStokMinusData.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int MenuPenyesuaianStokMinus = 47;
} // namespace

TfrmPenyesuaianStokMinus::TfrmPenyesuaianStokMinus(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmPenyesuaianStokMinus"));
    setWindowTitle(QStringLiteral("Penyesuaian Stok Minus"));
    resize(800, 500);
    auto* lay = new QVBoxLayout(pnlTrans);
    auto* atas = new QHBoxLayout;
    atas->addWidget(new QLabel(QStringLiteral("Karyawan"), pnlTrans));
    edtKaryawan = new QLineEdit(pnlTrans);
    edtKaryawan->setObjectName(QStringLiteral("edtKaryawan"));
    edtKaryawan->setReadOnly(true);
    atas->addWidget(edtKaryawan, 1);
    btnCariKaryawan = new QToolButton(pnlTrans);
    btnCariKaryawan->setObjectName(QStringLiteral("btnCariKaryawan"));
    btnCariKaryawan->setText(QStringLiteral("..."));
    btnCariKaryawan->setFocusPolicy(Qt::StrongFocus);
    atas->addWidget(btnCariKaryawan);
    btnSetZeroToAll = new QPushButton(QStringLiteral("Set 0 Semua"), pnlTrans);
    btnSetZeroToAll->setObjectName(QStringLiteral("btnSetZeroToAll"));
    btnSetZeroToAll->setAutoDefault(false);
    btnAbsSemuaData = new QPushButton(QStringLiteral("Nilai Absolut Semua"), pnlTrans);
    btnAbsSemuaData->setObjectName(QStringLiteral("btnAbsSemuaData"));
    btnAbsSemuaData->setAutoDefault(false);
    atas->addWidget(btnSetZeroToAll);
    atas->addWidget(btnAbsSemuaData);
    lay->addLayout(atas);

    qryData = new db::Query(KsDB->FDBCon, false, this);
    // The fixed order keeps the rows in their places when the query is read again after a bulk
    // change.
    qryData->setSql(QStringLiteral("SELECT * FROM stokminustemp ORDER BY nourut"));
    qryData->setUpdateTable(QStringLiteral("stokminustemp"));
    dbgData = new db::Grid(pnlTrans);
    dbgData->setObjectName(QStringLiteral("dbgData"));
    // The real stock and the purchase price are opened for input column by column; the grid as a
    // whole must be writable too, which setReadOnly(false) below takes care of.
    db::GridColumn asli{QStringLiteral("stokasli"), QStringLiteral("Stok|Sebenarnya")};
    asli.readOnly = false;
    db::GridColumn harga{QStringLiteral("hargabeli"), QStringLiteral("Harga Beli")};
    harga.readOnly = false;
    dbgData->setColumns({{QStringLiteral("kodebarang"), QString(), false},
                         {QStringLiteral("idgudang"), QString(), false},
                         {QStringLiteral("asalgudang"), QStringLiteral("Tempat/Wadah")},
                         {QStringLiteral("namabarang"), QStringLiteral("Nama Barang")},
                         {QStringLiteral("stok"), QStringLiteral("Stok|Sekarang")},
                         asli,
                         harga});
    dbgData->setQuery(qryData);
    dbgData->setReadOnly(false);
    lay->addWidget(dbgData, 1);
    DeclareTempTable(QStringLiteral("stokminustemp"), SqlBuatStokMinusTemp, qryData);

    _LoadData = NewAction(QStringLiteral("_LoadData"), QStringLiteral("_LoadData"), {});
    OnTrigger(_LoadData, [this] {
        MuatStokMinus(Connection());
        RefreshQuery(qryData, 0);
        qryData->first();
    });
    // The old rows go before _LoadData runs, so the load starts from an empty table. InputStarted
    // is reset last, so a flag raised by these steps does not survive them.
    SetHook(_OnClearForm, [this] {
        ClearEditValue(edtKaryawan);
        Connection().execute(QStringLiteral("DELETE FROM stokminustemp"));
        RefreshQuery(qryData, 0);
        _LoadData->trigger();
        InputStarted = false;
    });
    SetHook(_OnValidasiInput, [this] {
        // The check looks at the key kept with the edit and not at its text, so a name without a
        // key counts as missing.
        CheckRequired(btnCariKaryawan, QStringLiteral("Karyawan"), GetEditKey(edtKaryawan).isNull());
    });
    OnClick(btnCariKaryawan, [this] { btnCariKaryawanClick(); });
    OnClick(btnSetZeroToAll, [this] { btnSetZeroToAllClick(); });
    OnClick(btnAbsSemuaData, [this] { btnAbsSemuaDataClick(); });
}

// The query is opened here, after the base class has done its own FormCreate, and not in the
// constructor.
void TfrmPenyesuaianStokMinus::FormCreate() {
    TfrmTransaksi::FormCreate();
    SetTitle(pnlTitle, windowTitle());
    qryData->open();
}

void TfrmPenyesuaianStokMinus::btnCariKaryawanClick() {
    const TDataKaryawan d = PilihDataKaryawan(edtKaryawan->text());
    // A cancelled picker returns no key, and the employee chosen before stays.
    if (!d.idkaryawan.isNull() && d.idkaryawan.isValid())
        SetEditValue(edtKaryawan, d.idkaryawan, d.nama);
}

void TfrmPenyesuaianStokMinus::btnSetZeroToAllClick() {
    // An edit still open in the grid is not in the table yet; posting it first lets the bulk
    // change see it and keeps the refresh from meeting a half-edited row.
    if (qryData->isEditing())
        qryData->post();
    if (Confirm(QStringLiteral("Yakin akan menjadikan semua stok minus menjadi 0?")))
        SetStokMinusNol(Connection());
    // Runs after a "no" as well, and then simply shows the table as it stands.
    RefreshQuery(qryData, 1);
}

void TfrmPenyesuaianStokMinus::btnAbsSemuaDataClick() {
    // Same order as in btnSetZeroToAllClick: post, ask, change the table, read it again.
    if (qryData->isEditing())
        qryData->post();
    if (Confirm(QStringLiteral("Yakin akan menjadikan semua stok minus menjadi positif?")))
        SetStokMinusAbsolut(Connection());
    RefreshQuery(qryData, 1);
}

void TfrmPenyesuaianStokMinus::btnSimpanClick() {
    // No result is looked at here, so a failed check has to leave by an exception to stop the
    // save.
    RunHook(_OnValidasiInput);
    // BarisStokMinusTemp reads the table, so a value still being typed would be missing from the
    // saved adjustment.
    if (qryData->isEditing())
        qryData->post();
    const int karyawan = GetEditKey(edtKaryawan).toInt();
    const int user = CurrentUser.IdUser;
    // The date comes from the server, so a wrong clock on the workstation does not date the
    // document.
    const QDate tanggal = KsDB->ServerTime().date();
    TSaveStep step;
    // The employee, user and date are captured by value, so the write step touches no widget. The
    // rows are read through the same connection that saves them.
    step.Write = [karyawan, user, tanggal](db::Connection& c) {
        return QVariant(SimpanPenyesuaianStokMinus(c, BarisStokMinusTemp(c), karyawan, user, tanggal));
    };
    step.SavedMessage = QStringLiteral("Data telah disimpan.");
    Save(step);
}

void TfrmPenyesuaianStokMinus::btnBatalClick() {
    // Drops the open edit before the window closes, so it is not posted on the way out.
    if (qryData->isEditing())
        qryData->cancel();
    SetModalResult(mrCancel);
}

void ShowPenyesuaianStokMinus(const QVariant& Key, std::function<void()> AfterSave) {
    TfrmTransaksi::OpenWithAfterSaved([] { return new TfrmPenyesuaianStokMinus(); }, MenuPenyesuaianStokMinus,
                                      Key, std::move(AfterSave));
}
