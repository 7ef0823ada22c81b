/*
 * Exchanges a customer's points for rewards, which are collected in the temporary table STabel and
 * shown one reward kind at a time. IsiPelanggan works out the balance, SisaPoin subtracts the
 * rewards already chosen, and the reward search is limited to what is left. The Penjualan flag
 * separates two uses: inside a sale the dialog only fills the table and closes with OK, while
 * stand-alone it saves through SimpanPenukaranPoin and keeps the saved number as Key. Penjualan,
 * NoNota and IdPelanggan must be set before the clear or load hook runs, since both hooks branch
 * on them.
 */
#include "sales/forms/TransTukarPoinUnit.h"
#include "forms/DataForm.h"
#include "forms/FormRows.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/ImportData.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "platform/DbEditGrid.h"
#include "platform/DbQuery.h"
#include "platform/SqlLiterals.h"
#include "sales/PoinUnit.h"
#include "sales/forms/JenisReward.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

const QString TfrmTransTukarPoin::STabel = QStringLiteral("rewardpoin_penukaran_temp");

namespace {

const QString& SGratis = TJenisReward::SGratis;
const QString& SDiskonNominal = TJenisReward::SDiskonNominal;

// Runs a query for one whole number. No row gives 0; the callers wrap their aggregates in IFNULL,
// so an empty sum or maximum comes back as 0 too.
qint64 Angka(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? 0 : q.value(0, 0).toLongLong();
}

} // namespace

TfrmTransTukarPoin::TfrmTransTukarPoin(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmTransTukarPoin"));
    setWindowTitle(QStringLiteral("Penukaran Poin"));
    SetTitle(pnlTitle, QStringLiteral("Penukaran Poin"));

    pnlHeader = new QWidget(pnlTrans);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    edtPelanggan = new QLineEdit(pnlHeader);
    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    edtPelanggan->setReadOnly(true);
    btnCariPelanggan = new QToolButton(pnlHeader);
    btnCariPelanggan->setObjectName(QStringLiteral("btnCariPelanggan"));
    btnCariPelanggan->setText(QStringLiteral("..."));
    // Without focus of its own the button does not take the focus from the field being used when
    // it is clicked.
    btnCariPelanggan->setFocusPolicy(Qt::NoFocus);
    auto* pel = new QWidget(pnlHeader);
    auto* lp = new QHBoxLayout(pel);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(edtPelanggan, 1);
    lp->addWidget(btnCariPelanggan);
    edtTotalPoin = new QLineEdit(pnlHeader);
    edtTotalPoin->setObjectName(QStringLiteral("edtTotalPoin"));
    edtTotalPoin->setReadOnly(true);
    edtTotalPoin->setAlignment(Qt::AlignRight);
    edtTotalPoin->setFocusPolicy(Qt::ClickFocus);
    rgJenis = new TJenisReward(QStringLiteral("Gratis (Alt+G)"), QStringLiteral("Diskon Nominal (Alt+D)"),
                               pnlHeader);
    rbGratis = rgJenis->rbGratis;
    rbDiskon = rgJenis->rbDiskon;
    TFormRows rows(pnlHeader, 4);
    rows.Add(QStringLiteral("Pelanggan [F1]"), pel);
    rows.Add(QStringLiteral("Total Poin"), edtTotalPoin);
    rows.Grid()->addWidget(rgJenis, rows.NextRow(), 0, 1, 2);

    // No SELECT or columns are set here; SetJenis supplies them for the chosen kind. STabel is
    // named as the table that grid edits and deletions go to.
    qryTemp = new db::Query(KsDB->FDBCon, false, this);
    qryTemp->setUpdateTable(STabel);
    dbgTemp = new db::EditGrid(pnlTrans);
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setQuery(qryTemp);
    dbgTemp->setRunner([this](const std::function<void()>& f) { RunHandler(this, f); });

    auto* l = new QVBoxLayout(pnlTrans);
    l->addWidget(pnlHeader);
    l->addWidget(dbgTemp, 1);

    _CariPelanggan = NewAction(QStringLiteral("_CariPelanggan"), QStringLiteral("Cari Pelanggan"),
                               QKeySequence(Qt::Key_F1));
    _CariReward =
        NewAction(QStringLiteral("_CariReward"), QStringLiteral("Cari Reward"), QKeySequence(Qt::Key_F2));
    _SetGratis = NewAction(QStringLiteral("_SetGratis"), SGratis, QKeySequence(Qt::ALT | Qt::Key_G));
    _SetDiskon = NewAction(QStringLiteral("_SetDiskon"), SDiskonNominal, QKeySequence(Qt::ALT | Qt::Key_D));
    OnTrigger(_CariPelanggan, [this] { _CariPelangganExecute(QString()); });
    // The button searches with the name now shown, while F1 starts with an empty keyword.
    OnClick(btnCariPelanggan, [this] { _CariPelangganExecute(edtPelanggan->text()); });
    OnTrigger(_CariReward, [this] { _CariRewardExecute(); });
    OnTrigger(_SetGratis, [this] { SetJenis(SGratis); });
    OnTrigger(_SetDiskon, [this] { SetJenis(SDiskonNominal); });
    // The radio buttons and the Alt keys end in the same SetJenis call, so the buttons and the
    // grid cannot show different kinds.
    OnClick(rbGratis, [this] { SetJenis(SGratis); });
    OnClick(rbDiskon, [this] { SetJenis(SDiskonNominal); });
    connect(dbgTemp, &db::EditGrid::deleteKey, this, [this] {
        RunHandler(this, [this] {
            // While a cell is being edited, Delete belongs to the text and the row stays. An empty
            // table has nothing to delete.
            if (!qryTemp->isEditing() && !qryTemp->isEmpty())
                qryTemp->deleteRow();
        });
    });
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { _OnLoadExecute(); });
    resize(640, 440);
}

// The clear and load hooks delete from and read this table, so it has to exist before either runs.
void TfrmTransTukarPoin::FormCreate() {
    TfrmTransaksi::FormCreate();
    // Inside a sale the table is the sale window's: made here only when missing.
    Connection().execute(SqlBuatRewardTemp);
}

QString TfrmTransTukarPoin::Jenis() const {
    return rgJenis->Jenis();
}

void TfrmTransTukarPoin::SetJenis(const QString& J) {
    const bool gratis = J == SGratis;
    rgJenis->SetJenis(J);
    // The two kinds need different columns: a Gratis reward shows item code, name and quantity, a
    // Diskon Nominal reward shows its amount. The points column serves both.
    TJenisReward::Saring(dbgTemp, STabel, QStringLiteral("idx"), J,
                         {KolomGrid("jumlahpoin", QStringLiteral("Jumlah Poin [F2]"), true),
                          KolomGrid("diskonnominal", QStringLiteral("Diskon (Rp)"), !gratis),
                          KolomGrid("kode", QStringLiteral("Kode Barang"), gratis),
                          KolomGrid("namabarang", QStringLiteral("Nama Barang"), gratis),
                          KolomGrid("jmlbarang", QStringLiteral("Qty"), gratis, false)});
    // Attached after the columns are handed over, at each change of kind, because the constructor
    // gives this grid neither columns nor a search.
    dbgTemp->setSearch(QStringLiteral("jumlahpoin"), [this](const QString&) { _CariRewardExecute(); });
}

// Before the first SetJenis the query is not open and cannot be refreshed, so the current kind is
// applied instead.
void TfrmTransTukarPoin::Segarkan() {
    if (qryTemp->isOpen())
        RefreshQuery(qryTemp, 2);
    else
        SetJenis(Jenis());
}

void TfrmTransTukarPoin::IsiPelanggan(int Id) {
    db::Connection& c = Connection();
    // Set before the lookup, because the save and the hooks use this number and not the text in
    // the field.
    IdPelanggan = Id;
    const TDataPelanggan p = GetDataPelanggan(Id, &c);
    SetEditValue(edtPelanggan, p.idpelanggan, p.nama);
    // What this redemption, or this sale's stored redemptions, already took counts
    // as the customer's: a save gives it back before it charges again.
    qint64 milik = 0;
    // Inside a sale the stored rows are found by nonota, stand-alone by nomor. A sale or
    // redemption not yet stored has no number, so the condition stays empty and nothing is added.
    const QString sumber =
        Penjualan
            ? (NoNota.isEmpty() ? QString() : QStringLiteral("nonota = ") + QuotedSQL(NoNota))
            : (Key.toString().isEmpty() ? QString() : QStringLiteral("nomor = ") + QuotedSQL(Key.toString()));
    // A quantity of zero or less counts as one. With 120 points on the customer and a stored
    // reward of 50 points times 2, the balance becomes 120 + 100 = 220. The idpelanggan condition
    // matters when the customer is changed: points taken from the former customer must not be
    // credited to the new one.
    if (!sumber.isEmpty())
        milik =
            Angka(c, QStringLiteral("SELECT IFNULL(SUM(jumlahpoin * IF(jmlbarang <= 0, 1, jmlbarang)), 0) "
                                    "FROM rewardpoin_penukaran WHERE idpelanggan = %1 AND ")
                             .arg(Id) +
                         sumber);
    // An unknown customer brings no points of its own, so only the stored rows, if there are some,
    // make up the balance.
    m_saldo = (p.idpelanggan.isNull() ? 0 : p.totalpoin) + milik;
    edtTotalPoin->setText(QString::number(m_saldo));
}

qint64 TfrmTransTukarPoin::SisaPoin() {
    // The cost is summed from the table and not from the grid, so an edit still open in a cell is
    // posted first. The result can be negative: a balance of 80 with rewards costing 100 gives
    // -20.
    dbgTemp->postPending();
    return m_saldo - BiayaReward(BacaTabelReward(Connection(), STabel));
}

void TfrmTransTukarPoin::_OnClearFormExecute() {
    // Comes first, because inside a sale IsiPelanggan fills the customer and balance fields again
    // further down.
    ClearControls(pnlHeader);
    Connection().execute(QStringLiteral("DELETE FROM ") + STabel);
    m_saldo = 0;
    if (Penjualan) {
        IsiPelanggan(IdPelanggan);
        // The sale's own save stores the rewards, so Simpan is hidden and the cancel button
        // becomes the OK that btnBatalClick answers with mrOk.
        btnSimpan->hide();
        btnBatal->setText(QStringLiteral("OK"));
    } else {
        IdPelanggan = 0;
    }
    SetJenis(SDiskonNominal);
}

void TfrmTransTukarPoin::_OnLoadExecute() {
    if (Penjualan) {
        // The table holds what the sale window put there.
        IsiPelanggan(IdPelanggan);
        btnSimpan->hide();
        btnBatal->setText(QStringLiteral("OK"));
    } else {
        db::Connection& c = Connection();
        const QString nomor = Key.toString();
        // The customer is taken from the stored rows. A number without rows gives 0, and
        // IsiPelanggan then works without a customer.
        const int id =
            int(Angka(c, QStringLiteral("SELECT IFNULL(MAX(idpelanggan), 0) FROM rewardpoin_penukaran "
                                        "WHERE nomor = ") +
                             QuotedSQL(nomor)));
        c.execute(QStringLiteral("DELETE FROM ") + STabel);
        // Copying in idx order keeps the rewards in their stored sequence. idx itself is not
        // copied, so the rows do not carry their old positions over. Prices and names come from
        // the redemption, not from today's catalogue.
        c.execute(
            QStringLiteral("INSERT INTO %1 (jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, "
                           "diskonpersen, kodebarang, kode, namabarang, jmlbarang, hargapokok, hargajual) "
                           "SELECT jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, diskonpersen, "
                           "kodebarang, kode, namabarang, jmlbarang, hargapokok, hargajual "
                           "FROM rewardpoin_penukaran WHERE nomor = %2 ORDER BY idx")
                .arg(STabel, QuotedSQL(nomor)));
        // Needs Key, which is already set: the points held by this redemption are found by its
        // number and added to the balance.
        IsiPelanggan(id);
    }
    SetJenis(SGratis);
}

void TfrmTransTukarPoin::_CariPelangganExecute(const QString& Keyword) {
    if (Penjualan)
        return; // the sale's customer
    // The search is limited to customers with hitungpoin=1. A null id leaves the present customer
    // and balance unchanged.
    const TDataPelanggan p = PilihDataPelanggan(Keyword, QStringLiteral(" WHERE hitungpoin=1 "));
    if (p.idpelanggan.isNull())
        return;
    IsiPelanggan(p.idpelanggan.toInt());
}

void TfrmTransTukarPoin::_CariRewardExecute() {
    TFilterItemPoin f;
    f.JenisReward = Jenis();
    // A number from the stored balance, never the text on the screen.
    f.BatasPoin = int(std::max<qint64>(SisaPoin(), 0));
    const TDataItemPoin r = CariItemPoin(QString(), f);
    if (r.id.isNull())
        return;
    db::Connection& c = Connection();
    // Cost price of the item given away. A discount reward hands out no item, so the value keeps
    // its default there.
    Decimal hpp;
    if (r.jenisreward == SGratis) {
        // Under FIFO the cost is that of the earliest barang_hpp row with habis=0, with notrans
        // deciding between equal dates. Without such a row the default value stays. With another
        // setting the reward's own hargapokok is used.
        if (Pengaturan[pgHPP] == QLatin1String("FIFO")) {
            db::Query q(&c, true);
            q.setSql(QStringLiteral("SELECT hpp FROM `barang_hpp` WHERE habis=0 AND kodebarang=%1 "
                                    "ORDER BY tanggal ASC, notrans LIMIT 1")
                         .arg(QuotedSQL(r.kodebarang)));
            q.open();
            if (!q.isEmpty())
                hpp = q.asDecimal(QStringLiteral("hpp"));
        } else {
            hpp = r.hargapokok;
        }
    }
    // A reward without an item gets NULL in the item columns instead of an empty string.
    const auto atauNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    InsertData(c, STabel,
               {{"jumlahpoin", r.jumlahpoin},
                {"jenisreward", r.jenisreward},
                {"nilaipenukaran", r.nilaipenukaran},
                {"diskonnominal", r.diskonnominal},
                {"diskonpersen", r.diskonpersen},
                {"kodebarang", atauNull(r.kodebarang)},
                {"kode", atauNull(r.kode)},
                {"namabarang", atauNull(r.namabarang.left(50))},
                {"jmlbarang", 1},
                {"hargapokok", hpp},
                {"hargajual", r.hargajual}});
    // If the chosen reward is of another kind than the one shown, the grid changes over first, so
    // the cursor can then be put on the new row.
    if (r.jenisreward != Jenis())
        SetJenis(r.jenisreward);
    Segarkan();
    qryTemp->last();
}

void TfrmTransTukarPoin::btnBatalClick() {
    // Inside a sale this button confirms, so the open cell edit is posted and the sale sees the
    // last change. Stand-alone it is left unposted.
    if (Penjualan)
        dbgTemp->postPending();
    SetModalResult(Penjualan ? mrOk : mrCancel);
}

void TfrmTransTukarPoin::btnSimpanClick() {
    // The button does nothing inside a sale, and a cell edit that cannot be posted stops the save
    // before the rewards are read.
    if (Penjualan || !dbgTemp->postPending())
        return;
    db::Connection& c = Connection();
    CheckRequired(btnCariPelanggan, QStringLiteral("Pelanggan"), IdPelanggan <= 0);
    const std::vector<TRewardPOS> reward = BacaTabelReward(c, STabel);
    CheckRequired(dbgTemp, QStringLiteral("Reward"), reward.empty());
    const QString nomor = Key.toString();
    const int pelanggan = IdPelanggan;
    const QDateTime waktu = KsDB->ServerTime();
    const int user = CurrentUser.IdUser;
    TSaveStep step;
    // Everything the write needs is copied in beforehand, including the server time and the user,
    // so the write does not depend on the dialog's fields. Its result is the redemption number
    // that SavedKey returns afterwards.
    step.Write = [=](db::Connection& conn) -> QVariant {
        return SimpanPenukaranPoin(conn, nomor, pelanggan, reward, waktu, user);
    };
    step.SavedMessage = SDataBerhasilDisimpan;
    step.StayOpen = true;
    if (Save(step)) {
        // The saved number is the key: a second Simpan rewrites this redemption.
        Key = SavedKey().toString();
        // Must follow the new Key. If 60 points remain on the customer and this redemption holds
        // 40, the balance reads 100 again, and SisaPoin takes the 40 off once rather than twice.
        IsiPelanggan(pelanggan);
    }
}

int ShowTransTukarPoin(const QVariant& Key, std::function<void()> Refresh) {
    CloseFormsByClass(QStringLiteral("TfrmTransTukarPoin"));
    // The list refresh travels in the form's RefreshCallback, and the after-saved function passed
    // on is empty, so the refresh is not handed over twice.
    return TfrmTransaksi::OpenWithAfterSaved(
        [Refresh] {
            auto* f = TfrmBase::Create<TfrmTransTukarPoin>();
            f->RefreshCallback = Refresh;
            return f;
        },
        MenuPoin, Key, [] {});
}

int ShowTransTukarPoinPenjualan(const QVariant& NoNota, const QVariant& IdPelanggan) {
    const bool adaPelanggan = !IdPelanggan.isNull() && !IdPelanggan.toString().isEmpty();
    // A sale with a customer needs the right to edit, one without a customer the right to add.
    if (!HasRight(MenuPoin, adaPelanggan ? haUbah : haTambah)) {
        ShowError(SAksesDitolak);
        return mrCancel;
    }
    CloseFormsByClass(QStringLiteral("TfrmTransTukarPoin"));
    TfrmTransTukarPoin* f = nullptr;
    try {
        f = TfrmBase::Create<TfrmTransTukarPoin>();
        // Creation is completed before the fields are set and the hook is run, because the hook
        // works on controls and on the temporary table.
        f->EnsureCreated();
        f->Penjualan = true;
        f->NoNota = NoNota.toString();
        f->IdPelanggan = IdPelanggan.toInt();
        // A stored sale opens with the rows its window copied in; a new one empty.
        f->RunHook(f->NoNota.isEmpty() ? f->_OnClearForm : f->_OnLoad);
    } catch (const std::exception& e) {
        ShowDBError(f, e);
        // f is still null if creating the form failed, and deleting a null pointer does nothing.
        delete f;
        return mrCancel;
    }
    return f->ShowModal();
}
