/*
 * Item form whose five tabs are edited partly in plain fields and partly in grids over temporary
 * tables. Opening, clearing or loading rebuilds those tables, and the grids then read them again
 * through Segarkan. Segarkan drops a row still in edit, so code that wants to keep typed input
 * calls postPending first. On save, btnSimpanClick posts the grids, BacaBarang gathers fields and
 * tables into one TBarang, CekIsianBarang checks it and SimpanBarang writes it inside Save. The
 * base unit chosen on the first tab is shared by the price, customer and unit grids.
 */
#include "masterdata/forms/TambahBarangUnit.h"
#include "forms/FormRows.h"
#include "masterdata/TambahBarangData.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbEditGrid.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MenuBarang = 15;
const QString SDataTelahDisimpan = QStringLiteral("Data telah disimpan.");

// A read-only edit and its search button: the name shows, the key is kept hidden
// in the edit (SetEditValue).
void Cari(QWidget* parent, QLineEdit*& edit, QToolButton*& button, const QString& name) {
    edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edt") + name);
    edit->setReadOnly(true);
    button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnCari") + name);
    button->setText(QStringLiteral("..."));
}

// Returns the query unopened, because its table does not exist until BuatTabelTempBarang has run.
// Edits are written back to the same table. Table and order are pasted into the SQL, so they must
// be fixed names and not input.
db::Query* TabelTemp(QObject* owner, const QString& table, const QString& order) {
    auto* q = new db::Query(KsDB->FDBCon, false, owner);
    q->setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order));
    q->setUpdateTable(table);
    return q;
}

// The grid's callbacks run through RunHandler for this form, the same route the tab changes take.
db::EditGrid* Grid(QWidget* parent, const QString& name, db::Query* q, const QList<db::GridColumn>& cols,
                   TfrmBase* frm) {
    auto* g = new db::EditGrid(parent);
    g->setObjectName(name);
    g->setQuery(q);
    g->setColumns(cols);
    g->setRunner([frm](const std::function<void()>& f) { RunHandler(frm, f); });
    return g;
}

// Columns are read-only unless asked otherwise. In this form that leaves the prices, Qty Asli and
// the opening stock for typing; units and storage places are set through a picker.
db::GridColumn Kolom(const char* field, const QString& title, bool readOnly = true, int width = 0) {
    db::GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.readOnly = readOnly;
    c.width = width;
    return c;
}

// Gives the hidden key of a picker field, or nullopt when nothing has been picked, so that an
// absent choice is not mistaken for key 0.
std::optional<int> Kunci(const QLineEdit* edit) {
    const QVariant k = GetEditKey(edit);
    if (k.isNull() || !k.isValid())
        return std::nullopt;
    return k.toInt();
}

} // namespace

TfrmTambahBarang::TfrmTambahBarang(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmTambahBarang"));
    setWindowTitle(QStringLiteral("Data Barang"));
    setMinimumSize(640, 520);
    resize(680, 560);

    auto* lay = new QVBoxLayout(pnlTrans);
    lay->setContentsMargins(6, 6, 6, 6);
    pcBarang = new QTabWidget(pnlTrans);
    pcBarang->setObjectName(QStringLiteral("pcBarang"));
    lay->addWidget(pcBarang);
    // The Buat methods also create the queries, grids and actions, so they must run before the
    // table list and the Sambung methods below use those pointers.
    pcBarang->addTab(BuatUmum(), QStringLiteral("Umum"));
    pcBarang->addTab(BuatHarga(), QStringLiteral("Harga"));
    pcBarang->addTab(BuatSatuan(), QStringLiteral("Satuan"));
    pcBarang->addTab(BuatPenyimpanan(), QStringLiteral("Penyimpanan"));
    pcBarang->addTab(BuatStokAwal(), QStringLiteral("Stok Awal"));

    // A new session loses the tables: the base makes them again and refills them
    // from the grids.
    const QHash<QString, db::Query*> baris{{QStringLiteral("barang_hargatemp"), qryBarangHarga},
                                           {QStringLiteral("barang_satuantemp"), qrySatuan},
                                           {QStringLiteral("barang_stoktemp"), qryPenyimpanan},
                                           {QStringLiteral("barang_harga_pelanggantemp"), qryPelanggan},
                                           {QStringLiteral("stoktakingtemp"), qryStokAwal}};
    // A table without an entry in the hash is declared with a null query, so it has no grid to be
    // refilled from.
    for (const TTabelTempBarang& t : TabelTempBarang())
        DeclareTempTable(t.Nama, t.Buat, baris.value(t.Nama));

    // Connected after the tabs were added, so adding the pages does not reach the page handler.
    SambungUmum();
    SambungHarga();
    SambungSatuan();
    SambungPenyimpanan();
}

QWidget* TfrmTambahBarang::BuatUmum() {
    tsUmum = new QWidget(pcBarang);
    tsUmum->setObjectName(QStringLiteral("tsUmum"));
    TFormRows rows(tsUmum);
    edtKode = new QLineEdit(tsUmum);
    edtKode->setObjectName(QStringLiteral("edtKode"));
    // The length limits here and below stop longer text at the keyboard, before the save sees it.
    edtKode->setMaxLength(20);
    rows.Add(QStringLiteral("Kode Barang"), edtKode);
    edtBarcode = new QLineEdit(tsUmum);
    edtBarcode->setObjectName(QStringLiteral("edtBarcode"));
    edtBarcode->setMaxLength(50);
    rows.Add(QStringLiteral("Barcode"), edtBarcode);
    cbxGrup = new QComboBox(tsUmum);
    cbxGrup->setObjectName(QStringLiteral("cbxGrup"));
    // The order counts: index 0 is what a cleared form shows and what loading falls back to. The
    // text itself counts too, as it filters the category picker.
    cbxGrup->addItems({QStringLiteral("Barang"), QStringLiteral("Jasa")});
    rows.Add(QStringLiteral("Jenis Transaksi"), cbxGrup);
    Cari(tsUmum, edtKategori, btnCariKategori, QStringLiteral("Kategori"));
    rows.Add(QStringLiteral("Kategori"), {edtKategori, btnCariKategori});
    Cari(tsUmum, edtMerk, btnCariMerk, QStringLiteral("Merk"));
    rows.Add(QStringLiteral("Merk"), {edtMerk, btnCariMerk});
    Cari(tsUmum, edtTipe, btnCariTipe, QStringLiteral("Tipe"));
    rows.Add(QStringLiteral("Tipe"), {edtTipe, btnCariTipe});
    edtNama = new QLineEdit(tsUmum);
    edtNama->setObjectName(QStringLiteral("edtNama"));
    edtNama->setMaxLength(50);
    rows.Add(QStringLiteral("Nama"), edtNama);
    mmMemo = new QPlainTextEdit(tsUmum);
    mmMemo->setObjectName(QStringLiteral("mmMemo"));
    // Tab moves on to the next field and does not put a tab character in the memo.
    mmMemo->setTabChangesFocus(true);
    mmMemo->setMaximumHeight(60);
    rows.Add(QStringLiteral("Memo"), mmMemo);
    Cari(tsUmum, edtSatuan, btnCariSatuan, QStringLiteral("Satuan"));
    rows.Add(QStringLiteral("Satuan"), {edtSatuan, btnCariSatuan});
    edtTotalStok = new QLineEdit(tsUmum);
    edtTotalStok->setObjectName(QStringLiteral("edtTotalStok"));
    edtTotalStok->setReadOnly(true);
    // For display only: it takes no focus, and BacaBarang does not read it.
    edtTotalStok->setFocusPolicy(Qt::NoFocus);
    rows.Add(QStringLiteral("TOTAL STOK"), edtTotalStok);
    auto* karakter = new QWidget(tsUmum);
    auto* kh = new QGridLayout(karakter);
    kh->setContentsMargins(0, 0, 0, 0);
    auto cek = [karakter](const QString& caption, const QString& name) {
        auto* c = new QCheckBox(caption, karakter);
        c->setObjectName(name);
        return c;
    };
    chkBerpajak = cek(QStringLiteral("Berpajak"), QStringLiteral("chkBerpajak"));
    chkmultisatuan = cek(QStringLiteral("Multi Satuan"), QStringLiteral("chkmultisatuan"));
    chkKonsinyasi = cek(QStringLiteral("Konsinyasi"), QStringLiteral("chkKonsinyasi"));
    chkTutup = cek(QStringLiteral("Tutup"), QStringLiteral("chkTutup"));
    chkBonus = cek(QStringLiteral("Bonus"), QStringLiteral("chkBonus"));
    kh->addWidget(chkBerpajak, 0, 0);
    kh->addWidget(chkmultisatuan, 0, 1);
    kh->addWidget(chkKonsinyasi, 0, 2);
    kh->addWidget(chkTutup, 1, 0);
    kh->addWidget(chkBonus, 1, 1);
    auto* catatan = new QLabel(
        QStringLiteral("*) Barang bonus tidak dijual dan hanya berfungsi untuk reward poin"), karakter);
    catatan->setStyleSheet(QStringLiteral("color: red"));
    kh->addWidget(catatan, 2, 0, 1, 3);
    rows.Add(QStringLiteral("Karakteristik Barang :"), karakter);
    // The row after the last field takes the spare height, which keeps the fields together at the
    // top.
    rows.Grid()->setRowStretch(rows.NextRow(), 1);
    return tsUmum;
}

QWidget* TfrmTambahBarang::BuatHarga() {
    tsHarga = new QWidget(pcBarang);
    tsHarga->setObjectName(QStringLiteral("tsHarga"));
    auto* hl = new QVBoxLayout(tsHarga);
    auto* hpp = new QHBoxLayout;
    hpp->addWidget(new QLabel(QStringLiteral("HPP (Pembelian)"), tsHarga));
    edtHPP = new QLineEdit(tsHarga);
    edtHPP->setObjectName(QStringLiteral("edtHPP"));
    edtHPP->setAlignment(Qt::AlignRight);
    hpp->addWidget(edtHPP);
    hpp->addWidget(new QLabel(QStringLiteral("  /  "), tsHarga));
    lblSatuanHPP = new QLabel(tsHarga);
    lblSatuanHPP->setObjectName(QStringLiteral("lblSatuanHPP"));
    hpp->addWidget(lblSatuanHPP, 1);
    hl->addLayout(hpp);
    // One row per price level, ordered by level number. Both the price and the unit can differ
    // between levels.
    qryBarangHarga = TabelTemp(this, QStringLiteral("barang_hargatemp"), QStringLiteral("idharga"));
    dbgridHarga =
        Grid(tsHarga, QStringLiteral("dbgridHarga"), qryBarangHarga,
             {Kolom("idharga", QStringLiteral("Harga Ke #"), true, 70),
              Kolom("hargajual", QStringLiteral("Harga Jual"), false, 120),
              Kolom("tanda", QStringLiteral("/"), true, 20), Kolom("satuan", QStringLiteral("Satuan"))},
             this);
    hl->addWidget(dbgridHarga, 1);

    gbPelanggan = new QGroupBox(QStringLiteral("Pelanggan"), tsHarga);
    gbPelanggan->setObjectName(QStringLiteral("gbPelanggan"));
    auto* pl = new QVBoxLayout(gbPelanggan);
    auto* pc = new QHBoxLayout;
    edtPelanggan = new QLineEdit(gbPelanggan);
    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    btnTambahPelanggan = new QToolButton(gbPelanggan);
    btnTambahPelanggan->setObjectName(QStringLiteral("btnTambahPelanggan"));
    btnTambahPelanggan->setText(QStringLiteral("+"));
    btnCariPelanggan = new QToolButton(gbPelanggan);
    btnCariPelanggan->setObjectName(QStringLiteral("btnCariPelanggan"));
    btnCariPelanggan->setText(QStringLiteral("..."));
    btnListAllPelanggan = new QPushButton(QStringLiteral("Masukkan list semua pelanggan"), gbPelanggan);
    btnListAllPelanggan->setObjectName(QStringLiteral("btnListAllPelanggan"));
    btnListAllPelanggan->setAutoDefault(false);
    pc->addWidget(edtPelanggan, 1);
    pc->addWidget(btnTambahPelanggan);
    pc->addWidget(btnCariPelanggan);
    pc->addWidget(btnListAllPelanggan);
    pl->addLayout(pc);
    qryPelanggan = TabelTemp(this, QStringLiteral("barang_harga_pelanggantemp"), QStringLiteral("pelanggan"));
    db::GridColumn hargaPelanggan = Kolom("hargajual", QStringLiteral("Harga Jual"), false, 120);
    dbgridPelanggan =
        Grid(gbPelanggan, QStringLiteral("dbgridPelanggan"), qryPelanggan,
             {Kolom("pelanggan", QStringLiteral("Pelanggan"), true, 200), hargaPelanggan,
              Kolom("tanda", QStringLiteral("/"), true, 20), Kolom("satuan", QStringLiteral("Satuan"))},
             this);
    pl->addWidget(dbgridPelanggan, 1);
    hl->addWidget(gbPelanggan, 1);
    // Actions and not plain button handlers, because the "+" button and the Enter key share the
    // first one and the grid's context menu offers the second.
    _TambahHargaPelanggan = NewAction(QStringLiteral("_TambahHargaPelanggan"), QStringLiteral("Tambah"), {});
    _HapusHargaPelanggan = NewAction(QStringLiteral("_HapusHargaPelanggan"), QStringLiteral("Delete"), {});
    dbgridPelanggan->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    dbgridPelanggan->view()->addAction(_HapusHargaPelanggan);
    return tsHarga;
}

QWidget* TfrmTambahBarang::BuatSatuan() {
    tsSatuan = new QWidget(pcBarang);
    tsSatuan->setObjectName(QStringLiteral("tsSatuan"));
    auto* sl = new QVBoxLayout(tsSatuan);
    // A row reads as an equation: 1 Dus = 12 Pcs is Qty Konv 1, Satuan Konv Dus, Qty Asli 12 and
    // Satuan Asli Pcs. The quantity on the right is the one to type.
    qrySatuan = TabelTemp(this, QStringLiteral("barang_satuantemp"), QStringLiteral("satuan_konv"));
    dbgridSatuan = Grid(tsSatuan, QStringLiteral("dbgridSatuan"), qrySatuan,
                        {Kolom("jumlahkonv", QStringLiteral("Qty Konv"), true, 70),
                         Kolom("satuan_konv", QStringLiteral("Satuan Konv"), true, 120),
                         Kolom("tanda", QStringLiteral("="), true, 20),
                         Kolom("jumlahasli", QStringLiteral("Qty Asli"), false, 80),
                         Kolom("satuan_asli", QStringLiteral("Satuan Asli"))},
                        this);
    dbgridSatuan->setAllowAppend(true);
    sl->addWidget(dbgridSatuan);
    return tsSatuan;
}

QWidget* TfrmTambahBarang::BuatPenyimpanan() {
    tsPenyimpanan = new QWidget(pcBarang);
    tsPenyimpanan->setObjectName(QStringLiteral("tsPenyimpanan"));
    auto* gl = new QVBoxLayout(tsPenyimpanan);
    // The stock shown here is read-only; the rows say where the item is kept, and opening
    // quantities are typed on the "Stok Awal" tab.
    qryPenyimpanan = TabelTemp(this, QStringLiteral("barang_stoktemp"), QStringLiteral("asalgudang"));
    dbgridPenyimpanan = Grid(tsPenyimpanan, QStringLiteral("dbgridPenyimpanan"), qryPenyimpanan,
                             {Kolom("asalgudang", QStringLiteral("Tempat / Wadah"), true, 200),
                              Kolom("stok", QStringLiteral("Stok"))},
                             this);
    dbgridPenyimpanan->setAllowAppend(true);
    gl->addWidget(dbgridPenyimpanan);
    return tsPenyimpanan;
}

QWidget* TfrmTambahBarang::BuatStokAwal() {
    tsStokAwal = new QWidget(pcBarang);
    tsStokAwal->setObjectName(QStringLiteral("tsStokAwal"));
    auto* al = new QVBoxLayout(tsStokAwal);
    // Its rows come from SalinGudangKeStokAwal when the tab is shown, so appending is not switched
    // on here as it is for the storage grid.
    qryStokAwal = TabelTemp(this, QStringLiteral("stoktakingtemp"), QStringLiteral("asalgudang"));
    dbgStokAwal = Grid(tsStokAwal, QStringLiteral("dbgStokAwal"), qryStokAwal,
                       {Kolom("asalgudang", QStringLiteral("Tempat / Wadah"), true, 200),
                        Kolom("stok", QStringLiteral("Stok"), false)},
                       this);
    al->addWidget(dbgStokAwal);
    return tsStokAwal;
}

// Connects the hooks and buttons, including those of the customer box on the price tab. BuatHarga
// must have run, since the two customer actions are used here.
void TfrmTambahBarang::SambungUmum() {
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { _OnLoadExecute(); });
    OnClick(btnCariKategori, [this] { btnCariKategoriClick(); });
    OnClick(btnCariMerk, [this] { btnCariMerkClick(); });
    OnClick(btnCariTipe, [this] { btnCariTipeClick(); });
    OnClick(btnCariSatuan, [this] { btnCariSatuanClick(); });
    OnClick(chkmultisatuan, [this] { chkmultisatuanClick(); });
    OnClick(btnCariPelanggan, [this] { btnCariPelangganClick(); });
    // Goes through the action, so the button and the Enter key in FormKeyDown behave alike.
    OnClick(btnTambahPelanggan, [this] { _TambahHargaPelanggan->trigger(); });
    OnClick(btnListAllPelanggan, [this] { btnListAllPelangganClick(); });
    OnTrigger(_TambahHargaPelanggan, [this] { _TambahHargaPelangganExecute(); });
    OnTrigger(_HapusHargaPelanggan, [this] { _HapusHargaPelangganExecute(); });
    // A page shown fills itself.
    connect(pcBarang, &QTabWidget::currentChanged, this, [this](int) {
        // Pages are compared by widget and not by index, so their order can change without
        // touching this. The first page needs no refill and has no branch.
        QWidget* page = pcBarang->currentWidget();
        RunHandler(this, [this, page] {
            if (page == tsHarga)
                tsHargaShow();
            else if (page == tsSatuan)
                tsSatuanShow();
            else if (page == tsPenyimpanan)
                tsPenyimpananShow();
            else if (page == tsStokAwal)
                tsStokAwalShow();
        });
    });
}

// Price levels: a row that starts being edited takes the base unit; its unit
// comes from the search button of "Satuan". A customer's price is written as
// soon as it is typed.
void TfrmTambahBarang::SambungHarga() {
    // Runs when a price row enters the edit state. m_aturSatuan keeps the handler from running
    // again because of its own writes, and from interfering while the unit picker below writes its
    // choice.
    connect(qryBarangHarga, &db::Query::stateChanged, this, [this] {
        if (qryBarangHarga->state() != db::Query::State::Edit || m_aturSatuan)
            return;
        const QScopedValueRollback aturSatuan(m_aturSatuan, true);
        RunHandler(this, [this] {
            // With no base unit chosen IdSatuanDasar gives 0, which is stored as null and not as a
            // unit numbered 0.
            qryBarangHarga->setValue(QStringLiteral("idsatuan"),
                                     IdSatuanDasar() ? QVariant(IdSatuanDasar()) : QVariant());
            qryBarangHarga->setValue(QStringLiteral("satuan"), edtSatuan->text());
        });
    });
    dbgridHarga->setSearch(QStringLiteral("satuan"), [this](const QString& text) {
        const TDataSatuan s = PilihDataSatuan(text);
        // Closing the picker without a choice also drops what was being typed in the row.
        if (s.idsatuan.isNull()) {
            qryBarangHarga->cancel();
            return;
        }
        // Taken before edit(), after which isEditing() would no longer tell whether the row was
        // untouched.
        const bool tanpaHarga =
            qryBarangHarga->isNull(QStringLiteral("hargajual")) && !qryBarangHarga->isEditing();
        qryBarangHarga->edit();
        const QScopedValueRollback aturSatuan(m_aturSatuan, true);
        // Written after edit(), so the picked unit replaces the base unit that the state handler
        // may just have put in.
        qryBarangHarga->setValue(QStringLiteral("idsatuan"), s.idsatuan);
        qryBarangHarga->setValue(QStringLiteral("satuan"), s.satuan);
        // A unit needs a price beside it: choosing Dus on a level without a price gives Dus at 0,
        // while a level priced 5000 keeps its 5000.
        if (tanpaHarga || qryBarangHarga->value(QStringLiteral("hargajual")).isNull())
            qryBarangHarga->setValue(QStringLiteral("hargajual"), QVariant::fromValue(Decimal(0)));
    });
    // Remembers the level the user chose, for the delete key. An empty grid or no current row
    // leaves the earlier value.
    auto levelDipilih = [this] {
        if (!qryBarangHarga->isEmpty() && qryBarangHarga->recNo() >= 0)
            m_level = int(qryBarangHarga->asInteger(QStringLiteral("idharga")));
    };
    connect(dbgridHarga->view(), &QTableView::clicked, this, levelDipilih);
    // The connection belongs to the selection model the view has now; setting another model on the
    // view would create a new one and lose it.
    connect(dbgridHarga->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, levelDipilih] {
                // Row changes without focus, such as those of a refresh while another control is
                // in use, are not the user's choice and are ignored.
                if (dbgridHarga->view()->hasFocus())
                    levelDipilih();
            });
    connect(dbgridHarga, &db::EditGrid::deleteKey, this, [this] {
        RunHandler(this, [this] {
            // Level 0 means no row has been chosen since the form was cleared. A row in edit is
            // left alone.
            if (m_level == 0 || qryBarangHarga->isEditing())
                return;
            // A level is emptied and not deleted, so its row stays in the grid and can be priced
            // again.
            Connection().execute(
                QStringLiteral("UPDATE barang_hargatemp SET hargajual = NULL, idsatuan = NULL, "
                               "satuan = NULL WHERE idharga = :level"),
                {{QStringLiteral("level"), m_level}});
            // The update went past the query, so the grid would keep showing the old price without
            // this.
            Segarkan(qryBarangHarga);
        });
    });
    // The post is queued so that it runs after the field change has finished; posting from inside
    // the signal would change the row's state while the query is still setting the field.
    connect(qryPelanggan, &db::Query::fieldChanged, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { dbgridPelanggan->postPending(); }, Qt::QueuedConnection);
    });
}

// Wires the unit picker and the delete key of the conversion grid.
void TfrmTambahBarang::SambungSatuan() {
    dbgridSatuan->setSearch(QStringLiteral("satuan_konv"), [this](const QString& text) {
        const TDataSatuan s = PilihDataSatuan(text);
        if (s.idsatuan.isNull()) {
            qrySatuan->cancel();
            return;
        }
        // An empty table gets a new row and a filled one has its current row changed; a row
        // already in edit, such as one just appended, is used as it is.
        if (!qrySatuan->isEditing()) {
            if (qrySatuan->isEmpty())
                qrySatuan->append();
            else
                qrySatuan->edit();
        }
        // Picking a unit resets the equation to 1 = 1. A row of 1 Dus = 12 Pcs changed to Pak
        // becomes 1 Pak = 1 Pcs until the quantity is typed again, so the old factor does not pass
        // to the new unit.
        qrySatuan->setValue(QStringLiteral("jumlahkonv"), QVariant::fromValue(Decimal(1)));
        qrySatuan->setValue(QStringLiteral("idsatuan_konv"), s.idsatuan);
        qrySatuan->setValue(QStringLiteral("satuan_konv"), s.satuan);
        qrySatuan->setValue(QStringLiteral("tanda"), QStringLiteral("="));
        qrySatuan->setValue(QStringLiteral("jumlahasli"), QVariant::fromValue(Decimal(1)));
        qrySatuan->setValue(QStringLiteral("idsatuan_asli"), IdSatuanDasar());
        qrySatuan->setValue(QStringLiteral("satuan_asli"), edtSatuan->text());
    });
    connect(dbgridSatuan, &db::EditGrid::deleteKey, this, [this] {
        RunHandler(this, [this] {
            // During an edit the key does not remove the row, and an empty table has nothing to
            // remove.
            if (!qrySatuan->isEditing() && !qrySatuan->isEmpty())
                qrySatuan->deleteRow();
        });
    });
}

void TfrmTambahBarang::SambungPenyimpanan() {
    dbgridPenyimpanan->setSearch(QStringLiteral("asalgudang"), [this](const QString& text) {
        // A place that holds stock cannot be swapped for another, as its quantity would move with
        // it. A row still being inserted is exempt, since it is not stored yet.
        if (!qryPenyimpanan->isEmpty() && qryPenyimpanan->state() != db::Query::State::Insert &&
            qryPenyimpanan->asDecimal(QStringLiteral("stok")) > Decimal(0))
            return;
        const TDataGudang g = PilihDataGudang(text);
        if (g.idgudang.isNull()) {
            qryPenyimpanan->cancel();
            return;
        }
        // Same choice as in the unit grid: append when empty, otherwise change the current row
        // unless it is already in edit.
        if (!qryPenyimpanan->isEditing()) {
            if (qryPenyimpanan->isEmpty())
                qryPenyimpanan->append();
            else
                qryPenyimpanan->edit();
        }
        qryPenyimpanan->setValue(QStringLiteral("idgudang"), g.idgudang);
        qryPenyimpanan->setValue(QStringLiteral("asalgudang"), g.asalgudang);
        // Just a missing quantity becomes 0; one already in the row is kept.
        if (qryPenyimpanan->value(QStringLiteral("stok")).isNull())
            qryPenyimpanan->setValue(QStringLiteral("stok"), QVariant::fromValue(Decimal(0)));
    });
    connect(dbgridPenyimpanan, &db::EditGrid::deleteKey, this, [this] {
        RunHandler(this, [this] {
            if (qryPenyimpanan->isEditing() || qryPenyimpanan->isEmpty())
                return;
            // Tests for non-zero and not for positive, so a place with negative stock cannot be
            // removed either.
            if (!qryPenyimpanan->asDecimal(QStringLiteral("stok")).isZero()) {
                ShowInfo(SGudangMasihAdaStok);
                return;
            }
            qryPenyimpanan->deleteRow();
        });
    });
}

// Makes the temporary tables first, since the queries cannot open without them, and opens the
// queries before the base FormCreate runs. The unit tab starts hidden because a new item has no
// extra units.
void TfrmTambahBarang::FormCreate() {
    SetTitleFromMenuAction(this, "_Barang");
    BuatTabelTempBarang(Connection());
    for (db::Query* q : {qryBarangHarga, qryPelanggan, qrySatuan, qryPenyimpanan, qryStokAwal})
        q->open();
    pcBarang->setCurrentWidget(tsUmum);
    pcBarang->setTabVisible(pcBarang->indexOf(tsSatuan), false);
    TfrmTransaksi::FormCreate();
}

// Reads the table again after it was changed by SQL outside the query. A row in edit is cancelled,
// not posted: callers that want to keep it must call postPending beforehand.
void TfrmTambahBarang::Segarkan(db::Query* q) {
    if (q->isEditing())
        q->cancel();
    if (q->isOpen())
        q->refresh();
    else
        q->open();
}

// The key of the unit chosen on the first tab, or 0 when there is none.
int TfrmTambahBarang::IdSatuanDasar() const {
    return Kunci(edtSatuan).value_or(0);
}

// ---- clear and load ----

void TfrmTambahBarang::_OnClearFormExecute() {
    ClearControls(tsUmum);
    ClearControls(tsHarga);
    // Clearing the controls does not settle the type, so it is set to the first entry here.
    cbxGrup->setCurrentIndex(0);
    lblSatuanHPP->clear();
    // The tables are built again before the queries refresh, so the grids do not keep rows of the
    // item shown before.
    BuatTabelTempBarang(Connection());
    for (db::Query* q : {qryBarangHarga, qryPelanggan, qrySatuan, qryPenyimpanan, qryStokAwal})
        Segarkan(q);
    // Opening stock can be entered for a new item only; _OnLoadExecute hides this tab again for an
    // existing one.
    pcBarang->setTabVisible(pcBarang->indexOf(tsStokAwal), true);
    pcBarang->setTabVisible(pcBarang->indexOf(tsSatuan), false);
    pcBarang->setCurrentWidget(tsUmum);
    // Forgets the chosen level, so the delete key cannot empty a level that was picked for the
    // previous item.
    m_level = 0;
    // Reset last, so that the changes made above do not count as the user's input.
    InputStarted = false;
}

// Fills the form from the stored item that Key names: the plain fields first, then the temporary
// tables, then the grids that read those tables.
void TfrmTambahBarang::_OnLoadExecute() {
    const TBarang b = MuatBarang(Connection(), Key.toString());
    edtKode->setText(b.Kode);
    edtBarcode->setText(b.Barcode);
    edtNama->setText(b.Nama);
    mmMemo->setPlainText(b.Memo);
    // The match ignores case. An unknown type gives -1, which is raised to 0, so the first entry
    // shows.
    cbxGrup->setCurrentIndex(std::max(0, cbxGrup->findText(b.Grup, Qt::MatchFixedString)));
    // BacaBarang parses this text again on save, so the format has to stay one that
    // fmt::parseDecimal can read.
    edtHPP->setText(fmt::formatDecimal(QStringLiteral("0.####"), b.HargaPokok));
    edtTotalStok->setText(fmt::quantity(b.TotalStok));
    chkBerpajak->setChecked(b.Berpajak);
    chkmultisatuan->setChecked(b.MultiSatuan);
    chkKonsinyasi->setChecked(b.Konsinyasi);
    chkTutup->setChecked(b.Tutup);
    chkBonus->setChecked(b.Bonus);
    // Sets the name and the hidden key together. Without an id both are cleared, or the key of an
    // earlier item would be saved with this one.
    auto isi = [](QLineEdit* e, const std::optional<int>& id, const QString& nama) {
        if (id)
            SetEditValue(e, *id, nama);
        else
            ClearEditValue(e);
    };
    isi(edtKategori, b.IdKategori, b.Kategori);
    isi(edtMerk, b.IdMerk, b.Merk);
    isi(edtTipe, b.IdTipe, b.Tipe);
    // The base unit is a plain number with 0 for none, unlike the optional ids above, so 0 is
    // turned into nullopt first.
    isi(edtSatuan, b.IdSatuan ? std::optional<int>(b.IdSatuan) : std::nullopt, b.NamaSatuan);
    // The order matters: rebuild the tables, fill them from the item, then refresh. Refreshing
    // earlier would show empty grids.
    BuatTabelTempBarang(Connection());
    IsiTabelTempBarang(Connection(), b);
    for (db::Query* q : {qryBarangHarga, qryPelanggan, qrySatuan, qryPenyimpanan, qryStokAwal})
        Segarkan(q);
    // The unit tab follows the stored flag.
    pcBarang->setTabVisible(pcBarang->indexOf(tsSatuan), b.MultiSatuan);
    pcBarang->setTabVisible(pcBarang->indexOf(tsStokAwal), false);
    InputStarted = false;
}

// ---- pickers of "Umum" ----

void TfrmTambahBarang::btnCariKategoriClick() {
    const QString grup = cbxGrup->currentText().trimmed();
    // The type is needed first because it narrows the category list below.
    CheckRequired(cbxGrup, QStringLiteral("Jenis Transaksi"), grup.isEmpty());
    // The type is joined into the picker's SQL condition as text, so it must go through QuotedSQL
    // to be a proper string literal.
    const TDataKategoriBarang k = PilihDataKategoriBarang(
        edtKategori->text(), QStringLiteral(" and tipe = ") + QString(QuotedSQL(grup)));
    if (!k.idkategori.isNull())
        SetEditValue(edtKategori, k.idkategori, k.kategori);
}

// As with the other pickers of this tab, a null key means nothing was chosen, and the earlier
// choice stays.
void TfrmTambahBarang::btnCariMerkClick() {
    const TDataMerk m = PilihDataMerk(edtMerk->text());
    if (!m.idmerk.isNull())
        SetEditValue(edtMerk, m.idmerk, m.merk);
}

void TfrmTambahBarang::btnCariTipeClick() {
    const TDataTipe t = PilihDataTipe(edtTipe->text());
    if (!t.idtipe.isNull())
        SetEditValue(edtTipe, t.idtipe, t.tipe);
}

// Customer prices are kept per base unit, so choosing another one rewrites the unit of the
// customer rows as well. A cancelled picker changes nothing.
void TfrmTambahBarang::btnCariSatuanClick() {
    const TDataSatuan s = PilihDataSatuan(edtSatuan->text());
    if (s.idsatuan.isNull())
        return;
    SetEditValue(edtSatuan, s.idsatuan, s.satuan);
    // Drops a customer row still in edit before the table changes beneath it; the refresh then
    // shows the new unit.
    dbgridPelanggan->cancelPending();
    GantiSatuanHargaPelanggan(Connection(), s.idsatuan.toInt(), s.satuan);
    Segarkan(qryPelanggan);
}

// Shows or hides the tab and nothing more: conversion rows already entered stay in their table and
// come back with the tab.
void TfrmTambahBarang::chkmultisatuanClick() {
    pcBarang->setTabVisible(pcBarang->indexOf(tsSatuan), chkmultisatuan->isChecked());
}

// ---- tabs ----

void TfrmTambahBarang::tsHargaShow() {
    lblSatuanHPP->setText(edtSatuan->text());
    // Typed prices are posted first, because the refresh would cancel them. IsiLevelHarga works on
    // the table, so the grid shows its result only after Segarkan.
    dbgridHarga->postPending();
    IsiLevelHarga(Connection());
    Segarkan(qryBarangHarga);
    dbgridPelanggan->postPending();
    Segarkan(qryPelanggan);
}

// Posting before the refresh keeps a row the user left half-edited when switching tabs; the
// storage tab does the same.
void TfrmTambahBarang::tsSatuanShow() {
    dbgridSatuan->postPending();
    Segarkan(qrySatuan);
}

void TfrmTambahBarang::tsPenyimpananShow() {
    dbgridPenyimpanan->postPending();
    Segarkan(qryPenyimpanan);
}

void TfrmTambahBarang::tsStokAwalShow() {
    // The storage grid is posted as well, since the copy works on the database and would miss a
    // place still in edit. Quantities typed in this grid are posted before the refresh for the
    // same reason.
    dbgridPenyimpanan->postPending();
    dbgStokAwal->postPending();
    SalinGudangKeStokAwal(Connection());
    Segarkan(qryStokAwal);
}

// ---- customer prices ----

void TfrmTambahBarang::TambahPelanggan(const QVariant& id, const QString& nama) {
    // A price still being typed for another customer is posted before the new row is added, or the
    // refresh would lose it.
    dbgridPelanggan->postPending();
    TambahHargaPelanggan(Connection(), id.toInt(), nama, IdSatuanDasar(), edtSatuan->text());
    Segarkan(qryPelanggan);
    // The refresh moves the cursor, so the added customer is looked up again and its price can be
    // typed at once.
    qryPelanggan->locate(QStringLiteral("idpelanggan"), id);
}

void TfrmTambahBarang::btnCariPelangganClick() {
    const TDataPelanggan p = PilihDataPelanggan(edtPelanggan->text());
    if (!p.idpelanggan.isNull())
        TambahPelanggan(p.idpelanggan, p.nama);
    // The search text is cleared whether or not a customer was chosen.
    edtPelanggan->clear();
    gbPelanggan->setFocus(Qt::OtherFocusReason);
}

void TfrmTambahBarang::_TambahHargaPelangganExecute() {
    // The typed name decides the path: no match gives a message, one match is added directly, and
    // with two or more the picker opens so the user can choose.
    const std::vector<TPelangganRingkas> ada = CariPelangganNama(Connection(), edtPelanggan->text());
    if (ada.empty())
        ShowInfo(QStringLiteral("Data Tidak Ditemukan"));
    else if (ada.size() == 1)
        TambahPelanggan(ada.front().IdPelanggan, ada.front().Nama);
    else {
        btnCariPelangganClick();
        // btnCariPelangganClick has already cleared the field and moved the focus.
        return;
    }
    edtPelanggan->clear();
    gbPelanggan->setFocus(Qt::OtherFocusReason);
}

void TfrmTambahBarang::_HapusHargaPelangganExecute() {
    // An unfinished price on the row is dropped, not posted, as the row is about to go.
    dbgridPelanggan->cancelPending();
    if (!qryPelanggan->isEmpty())
        qryPelanggan->deleteRow();
    Segarkan(qryPelanggan);
}

// Adds the customers in the current base unit. The typed price is posted first so that the refresh
// keeps it.
void TfrmTambahBarang::btnListAllPelangganClick() {
    dbgridPelanggan->postPending();
    TambahSemuaPelanggan(Connection(), IdSatuanDasar(), edtSatuan->text());
    Segarkan(qryPelanggan);
}

bool TfrmTambahBarang::FormKeyDown(QKeyEvent* event) {
    // Enter in the customer field adds the customer it names.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && edtPelanggan->hasFocus()) {
        // Returning true ends the handling here, so the same Enter does not also reach the base
        // form. With Ctrl or Alt held the key takes the normal route.
        _TambahHargaPelanggan->trigger();
        return true;
    }
    return TfrmTransaksi::FormKeyDown(event);
}

// ---- save ----

TBarang TfrmTambahBarang::BacaBarang() {
    // Gathers the fields and the temporary tables into one item. The grids must be posted
    // beforehand, because rows in edit are not in the tables yet.
    TBarang b;
    // An empty code marks a new item; otherwise Key names the item being changed.
    b.KodeBarang = IsEmptyKey(Key) ? QString() : Key.toString();
    b.Kode = edtKode->text();
    b.Barcode = edtBarcode->text();
    b.Nama = edtNama->text();
    b.Memo = mmMemo->toPlainText();
    b.Grup = cbxGrup->currentText();
    b.IdKategori = Kunci(edtKategori);
    b.IdMerk = Kunci(edtMerk);
    b.IdTipe = Kunci(edtTipe);
    b.IdSatuan = IdSatuanDasar();
    const QString hpp = edtHPP->text().trimmed();
    // An empty cost is accepted and leaves the starting value of TBarang. Text that is not a
    // number, such as 12a, is refused, with its tab and field brought forward first so the user
    // sees where it is.
    if (!hpp.isEmpty() && !fmt::parseDecimal(hpp, &b.HargaPokok)) {
        pcBarang->setCurrentWidget(tsHarga);
        edtHPP->setFocus(Qt::OtherFocusReason);
        RaiseRefusal(QStringLiteral("'%1' is not a valid floating point value").arg(hpp));
    }
    b.Berpajak = chkBerpajak->isChecked();
    b.MultiSatuan = chkmultisatuan->isChecked();
    b.Konsinyasi = chkKonsinyasi->isChecked();
    b.Tutup = chkTutup->isChecked();
    b.Bonus = chkBonus->isChecked();
    BacaTabelTempBarang(Connection(), b);
    return b;
}

// Brings the user to the field a refusal names. ibLain stands for no particular field and moves
// nothing.
void TfrmTambahBarang::FokusIsian(NIsianBarang isian) {
    QWidget* w = nullptr;
    switch (isian) {
    case NIsianBarang::ibKode:
        w = edtKode;
        break;
    case NIsianBarang::ibNama:
        w = edtNama;
        break;
    case NIsianBarang::ibGrup:
        w = cbxGrup;
        break;
    case NIsianBarang::ibKategori:
        w = edtKategori;
        break;
    case NIsianBarang::ibSatuan:
        w = edtSatuan;
        break;
    case NIsianBarang::ibQtyAsli:
        w = dbgridSatuan->view();
        break;
    case NIsianBarang::ibGudang:
        w = dbgridPenyimpanan->view();
        break;
    case NIsianBarang::ibLain:
        return;
    }
    // Climbs from the field to the tab page that contains it: edtKode leads to tsUmum, and a
    // grid's view passes its grid on the way. The page must be shown first, as a field on a hidden
    // page cannot take the visible focus.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (pcBarang->indexOf(p) >= 0) {
            pcBarang->setCurrentWidget(p);
            break;
        }
    w->setFocus(Qt::OtherFocusReason);
}

// Posts the grids, collects the item, checks it and only then saves. A grid that cannot post stops
// the save with its row still open.
void TfrmTambahBarang::btnSimpanClick() {
    // What the grids still hold in edit belongs to the item.
    for (db::EditGrid* g : {dbgridHarga, dbgridSatuan, dbgridPenyimpanan, dbgridPelanggan, dbgStokAwal})
        if (!g->postPending())
            return;
    TBarang b = BacaBarang();
    try {
        // Checked before Save, so an incomplete form is reported without a write being tried.
        CekIsianBarang(b);
    } catch (const EBarangDitolak& e) {
        FokusIsian(e.Isian());
        ShowWarning(e.message());
        return;
    }
    TPenyimpanBarang oleh{CurrentUser.IdUser, CurrentUser.IdKaryawan, KsDB->ServerTime().date()};
    // Reset before each save, so a failure that names no field, such as a database error, does not
    // send the focus to the field of an earlier attempt.
    m_isianGagal = NIsianBarang::ibLain;
    TSaveStep step;
    // The item and the user data are copied into the step, so what is written is exactly what was
    // checked.
    step.Write = [this, b, oleh](db::Connection& conn) -> QVariant {
        try {
            return SimpanBarang(conn, b, oleh);
        } catch (const EBarangDitolak& e) {
            // Keeps the field for after the save, then passes the exception on; swallowing it
            // would make the failed write look like a success to Save.
            m_isianGagal = e.Isian();
            throw;
        }
    };
    step.SavedMessage = SDataTelahDisimpan;
    step.SavedKind = MessageKind::Warning;
    // The focus moves after Save has returned, when its own handling of the failure is finished.
    if (!Save(step))
        FokusIsian(m_isianGagal);
}

void TfrmTambahBarang::btnBatalClick() {
    // "Batal" closes without saving and without a question, typed input or not.
    SetModalResult(mrCancel);
}

int ShowTambahBarang(const QVariant& Key, std::function<void()> OnAfterSaved) {
    // An open item form is closed first: the temporary tables have fixed names, so a second form
    // on the same connection would rebuild the tables under the first.
    CloseFormsByClass(QStringLiteral("TfrmTambahBarang"));
    return TfrmTransaksi::OpenWithAfterSaved([] { return new TfrmTambahBarang(); }, MenuBarang, Key,
                                             std::move(OnAfterSaved));
}
