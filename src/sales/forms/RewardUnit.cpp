/*
 * Edits the reward catalogue on a copy. Clearing the form fills reward_temp from rewardpoin, the
 * grid edits that copy through qryTemp, and the save reads the rows back and hands them to
 * SimpanRewardPoin in one step. The radio group sets the kind being worked on: it filters the
 * grid, picks the columns and gives its value to a row as it is written. m_mengatur marks the
 * code's own writes of that kind, so that the fieldChanged handler does not answer them.
 */
#include "sales/forms/RewardUnit.h"
#include "masterdata/ImportData.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "platform/DbEditGrid.h"
#include "platform/DbQuery.h"
#include "sales/PoinUnit.h"
#include "sales/forms/JenisReward.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

// IF NOT EXISTS keeps a table the session already has, old rows included, which is why
// _OnClearFormExecute empties it before copying.
const char* SqlBuatTemp =
    "CREATE TEMPORARY TABLE IF NOT EXISTS reward_temp (id int(11) NOT NULL AUTO_INCREMENT, "
    "jumlahpoin int(11) DEFAULT '0', jenisreward enum('Gratis','Diskon Nominal','Diskon Persen') DEFAULT "
    "'Gratis', "
    "nilaipenukaran decimal(19,4) DEFAULT '0.0000', diskonnominal decimal(19,4) DEFAULT '0.0000', "
    "diskonpersen decimal(5,2) DEFAULT '0.00', kodebarang varchar(20), kode varchar(20), namabarang "
    "varchar(50), "
    "PRIMARY KEY (id)) ENGINE=InnoDB DEFAULT CHARSET=utf8";

const QString& SGratis = TJenisReward::SGratis;
const QString& SDiskonNominal = TJenisReward::SDiskonNominal;

} // namespace

TfrmReward::TfrmReward(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmReward"));
    setWindowTitle(QStringLiteral("Reward Poin"));
    SetTitle(pnlTitle, QStringLiteral("Reward Poin"));
    rgJenis = new TJenisReward(SGratis, SDiskonNominal, pnlTrans);
    rbGratis = rgJenis->rbGratis;
    rbDiskon = rgJenis->rbDiskon;
    qryTemp = new db::Query(KsDB->FDBCon, false, this);
    qryTemp->setUpdateTable(QStringLiteral("reward_temp"));
    dbgTemp = new db::EditGrid(pnlTrans);
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setQuery(qryTemp);
    dbgTemp->setAllowAppend(true);
    dbgTemp->setRunner([this](const std::function<void()>& f) { RunHandler(this, f); });
    lblKeterangan = new QLabel(
        QStringLiteral("- tekan panah bawah untuk menambah \r\n- tekan Delete untuk menghapus data"),
        pnlTrans);

    auto* l = new QVBoxLayout(pnlTrans);
    l->addWidget(rgJenis);
    l->addWidget(dbgTemp, 1);
    l->addWidget(lblKeterangan);

    _caribarang =
        NewAction(QStringLiteral("_caribarang"), QStringLiteral("Cari Barang"), QKeySequence(Qt::Key_F1));
    OnTrigger(_caribarang, [this] { _caribarangExecute(); });
    OnClick(rbGratis, [this] { rgJenisClick(SGratis); });
    OnClick(rbDiskon, [this] { rgJenisClick(SDiskonNominal); });
    connect(dbgTemp, &db::EditGrid::deleteKey, this, [this] { RunHandler(this, [this] { HapusBaris(); }); });
    // A row takes its kind from the radio group as it is written.
    connect(qryTemp, &db::Query::fieldChanged, this, [this](int column) {
        // Left alone are the code's own writes, a row not being edited, a change of the kind
        // itself and a row that already has the right kind. Otherwise, typing 100 into jumlahpoin
        // of a new row while "Diskon Nominal" is chosen also sets its jenisreward to "Diskon
        // Nominal".
        if (m_mengatur || !qryTemp->isEditing() ||
            column == qryTemp->fieldIndex(QStringLiteral("jenisreward")) ||
            qryTemp->value(QStringLiteral("jenisreward")).toString() == Jenis())
            return;
        // Setting the kind is itself a field change; the flag keeps the handler from answering it,
        // and the rollback restores the flag even when setValue throws.
        const QScopedValueRollback mengatur(m_mengatur, true);
        qryTemp->setValue(QStringLiteral("jenisreward"), Jenis());
    });
    DeclareTempTable(QStringLiteral("reward_temp"), QString::fromLatin1(SqlBuatTemp), qryTemp);
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    resize(720, 460);
}

void TfrmReward::FormCreate() {
    TfrmTransaksi::FormCreate();
}

QString TfrmReward::Jenis() const {
    return rgJenis->Jenis();
}

// Also called from code, so it sets the radio group to J itself. The item columns go with free
// goods, the amount column with discounts.
void TfrmReward::rgJenisClick(const QString& J) {
    const bool gratis = J == SGratis;
    rgJenis->SetJenis(J);
    TJenisReward::Saring(dbgTemp, QStringLiteral("reward_temp"), QStringLiteral("id"), J,
                         {KolomGrid("jumlahpoin", QStringLiteral("Jumlah Poin"), true, false),
                          KolomGrid("nilaipenukaran", QStringLiteral("Nilai Penukaran"), true, false),
                          KolomGrid("jenisreward", QStringLiteral("Jenis Reward"), false),
                          KolomGrid("diskonpersen", QStringLiteral("Diskon|Persen"), false),
                          KolomGrid("diskonnominal", QStringLiteral("Diskon (Rp)"), !gratis, false),
                          KolomGrid("kode", QStringLiteral("Kode Barang [F1]"), gratis),
                          KolomGrid("namabarang", QStringLiteral("Nama Barang"), gratis, false)});
    // Set after Saring has given the grid its columns, as the search belongs to one of them.
    dbgTemp->setSearch(QStringLiteral("kode"), [this](const QString&) { _caribarangExecute(); });
}

// Starts again from the stored catalogue. The ids are not copied: reward_temp numbers its rows
// itself, in the order of rewardpoin, and HapusBaris deletes by these numbers.
void TfrmReward::_OnClearFormExecute() {
    db::Connection& c = Connection();
    c.execute(QStringLiteral("DELETE FROM reward_temp"));
    c.execute(
        QStringLiteral("INSERT INTO reward_temp (jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, "
                       "diskonpersen, kodebarang, kode, namabarang) SELECT jumlahpoin, jenisreward, "
                       "nilaipenukaran, diskonnominal, diskonpersen, kodebarang, kode, namabarang "
                       "FROM rewardpoin ORDER BY id"));
    // Comes after the copy, so that the filtered grid shows the new rows; the form starts on the
    // discounts.
    rgJenisClick(SDiskonNominal);
}

// Puts a chosen item on the current row, for free goods only; a cancelled lookup leaves the row as
// it was.
void TfrmReward::_caribarangExecute() {
    if (!rbGratis->isChecked())
        return;
    const TDataBarang b = CariBarang(QString());
    if (b.kodebarang.isEmpty())
        return;
    // A row already being edited is used as it is. With no rows, or on one without an id, a new
    // row is begun; otherwise the current row is edited and its item replaced.
    if (!qryTemp->isEditing()) {
        if (qryTemp->isEmpty() || qryTemp->value(QStringLiteral("id")).isNull())
            qryTemp->append();
        else
            qryTemp->edit();
    }
    {
        // The kind is written here before the item's fields, so the handler finds it right at each
        // of them. The block ends the flag before those writes.
        const QScopedValueRollback mengatur(m_mengatur, true);
        qryTemp->setValue(QStringLiteral("jenisreward"), SGratis);
    }
    qryTemp->setValue(QStringLiteral("kodebarang"), b.kodebarang);
    qryTemp->setValue(QStringLiteral("kode"), b.kode);
    qryTemp->setValue(QStringLiteral("namabarang"), b.nama.left(50));
    // The row holds the item now, typed into or not: it is written, not dropped.
    qryTemp->post();
}

void TfrmReward::HapusBaris() {
    // A row still being typed is not deleted, nor is one without an id, which the DELETE could not
    // find.
    if (qryTemp->isEditing() || qryTemp->isEmpty())
        return;
    const QVariant id = qryTemp->value(QStringLiteral("id"));
    if (id.isNull())
        return;
    Connection().execute(QStringLiteral("DELETE FROM reward_temp WHERE id = :id"),
                         {{QStringLiteral("id"), id}});
    // The row was deleted by SQL, past the query, which has to be read again to lose it.
    RefreshQuery(qryTemp, 2);
}

void TfrmReward::btnSimpanClick() {
    // A cell still being typed is not in reward_temp yet, and the save reads from there; when it
    // cannot be posted, nothing is saved.
    if (!dbgTemp->postPending())
        return;
    // Read from the table by name and not through the grid's query, which is narrowed to one kind.
    const std::vector<TRewardPOS> rows = BacaRewardPoin(Connection(), QStringLiteral("reward_temp"));
    TSaveStep step;
    step.Write = [rows](db::Connection& c) -> QVariant {
        SimpanRewardPoin(c, rows);
        return {};
    };
    step.SavedMessage = SDataBerhasilDisimpan;
    step.StayOpen = true;
    Save(step);
}

int ShowReward(const QVariant& Key, std::function<void()> OnAfterSaved) {
    CloseFormsByClass(QStringLiteral("TfrmReward"));
    return TfrmTransaksi::OpenWithAfterSaved([] { return TfrmBase::Create<TfrmReward>(); }, MenuPoin, Key,
                                             std::move(OnAfterSaved));
}
