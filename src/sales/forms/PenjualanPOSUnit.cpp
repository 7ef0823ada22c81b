/*
 * Runs the counter sale from the scanned code to the stored and printed note. The cart itself is
 * m_keranjang; the temporary table jualdetailtempPOS is a copy for the grid, which Cerminkan
 * rewrites from it after a change. An item passes through AmbilBarang into the entry row, and
 * btnTambahClick makes a line of it; edits in grid cells come back through UbahBaris and its
 * siblings. Chosen rewards are kept the same way, in m_reward and a temporary table. btnBayarClick
 * posts any open cell, asks for the payment and saves copies of cart and rewards. BuatPenjualanPOS
 * must set warehouse, price level and customer before the window is used.
 */
#include "sales/forms/PenjualanPOSUnit.h"
#include "forms/DaftarKolom.h"
#include "forms/EditAngka.h"
#include "forms/SaranKetik.h"
#include "inventory/StokHppUnit.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbEditGrid.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "platform/FileLookup.h"
#include "platform/GridChoice.h"
#include "platform/SqlLiterals.h"
#include "sales/PenjualanUnit.h"
#include "sales/forms/DataJualUnit.h"
#include "sales/forms/LapKasirUnit.h"
#include "sales/forms/LaporanKasirUnit.h"
#include "sales/forms/PembayaranKasirUnit.h"
#include "sales/forms/PenjualanPOSPendingUnit.h"
#include "sales/forms/TransTukarPoinUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

const QString TfrmPenjualanPOS::STidakAdaKaryawan =
    QStringLiteral("Anda belum menginputkan data karyawan, silakan inputkan data karyawan dan hak akasesnya "
                   "di menu karyawan");
const QString TfrmPenjualanPOS::SBarangTidakAda = QStringLiteral("Data barang tidak ada!");

namespace {

// A temporary table belongs to one database session, so it has to be made again after a reconnect;
// IF NOT EXISTS lets the statement run where the table already stands. The names are 50 characters
// wide, which is why they are cut with PotongKolom before they are written.
const char* SqlBuatKeranjang =
    "CREATE TEMPORARY TABLE IF NOT EXISTS jualdetailtempPOS ("
    "nourut INT(11) NOT NULL AUTO_INCREMENT, kodebarang VARCHAR(20) NOT NULL, namabarang VARCHAR(50) DEFAULT "
    "NULL, "
    "qty DECIMAL(19,4) DEFAULT NULL, qtyada DECIMAL(19,4) DEFAULT NULL, idsatuan INT(11) DEFAULT NULL, "
    "satuan VARCHAR(30) NOT NULL, hargajual DECIMAL(19,4) DEFAULT '0.0000', diskpersen DECIMAL(19,4) DEFAULT "
    "'0.0000', "
    "disknominal DECIMAL(19,4) DEFAULT '0.0000', disknilai DECIMAL(19,4) DEFAULT '0.0000', "
    "diskabc VARCHAR(20) DEFAULT '0+0+0', diskabcnominal DECIMAL(19,4) DEFAULT '0.0000', "
    "disktotal DECIMAL(19,4) DEFAULT '0.0000', subtotal DECIMAL(19,4) DEFAULT '0.0000', memo VARCHAR(50) "
    "DEFAULT NULL, "
    "status ENUM('-','Bonus') DEFAULT '-', kodebarangbarter VARCHAR(20) DEFAULT NULL, "
    "namabarangbarter VARCHAR(50) DEFAULT NULL, reward TINYINT(1) NOT NULL DEFAULT 0, PRIMARY KEY (nourut)) "
    "ENGINE=InnoDB DEFAULT CHARSET=utf8";

// The cart grid's columns with a list in their cells.
constexpr int KolomSatuan = 2, KolomBarter = 6;
// The discount cell's column (its button is a double click, Space or Alt+Down).
constexpr int KolomDiskon = 4;

// Qt gives the main Enter and the keypad's Enter different key codes; both must count, since
// cashiers and scanners may send either.
bool IsEnter(const QKeyEvent* e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

} // namespace

// Keys typed while a sale is being saved and its saved message stands: Enter, Esc
// or Space close the message; any other typing is held, in order, for the next
// sale's code (an Enter after it entering it), so a scan over the message loses
// no digit.
class TKetikTertahan : public QObject {
public:
    explicit TKetikTertahan(QObject* parent) : QObject(parent) {}
    // Starts with an empty buffer and filters at the application, so keys are caught whichever
    // window or message box has the focus.
    void Mulai() {
        m_kunci.clear();
        qApp->installEventFilter(this);
    }
    // Stops the capture but keeps the held keys, so that Ambil can still fetch them afterwards.
    // Calling it when no capture runs does no harm.
    void Selesai() { qApp->removeEventFilter(this); }
    // Hands the keys over and empties the buffer in one step; calling it and ignoring the result
    // is how held keys are thrown away.
    QList<std::pair<int, QString>> Ambil() { return std::exchange(m_kunci, {}); }

protected:
    // Returning true swallows the key. Scanning 899 and Enter over the message holds 8, 9, 9 and
    // an Enter, and that Enter also closes the message; SimpanSelesai later plays all four into
    // the code field. A Space after the first held character counts as typing and no longer closes
    // anything.
    bool eventFilter(QObject*, QEvent* e) override {
        // Qt may announce a keystroke as ShortcutOverride before it sends the KeyPress. Only the
        // KeyPress is recorded, so that one stroke is not held twice.
        if (e->type() == QEvent::ShortcutOverride)
            return false;
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tutup = IsEnter(k) || k->key() == Qt::Key_Escape || k->key() == Qt::Key_Space;
        // With nothing held yet, the key can only mean the message. While the save is still
        // running there is no message box to accept, and the key is simply dropped.
        if (tutup && m_kunci.isEmpty()) {
            // The message closes; nothing else of the screen sees the key.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
            return true;
        }
        if (IsEnter(k)) {
            m_kunci.append({k->key(), QString()});
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
            return true;
        }
        // Only keys that produce a printable character are held; a Backspace or an arrow key is
        // swallowed without being replayed.
        if (!k->text().isEmpty() && k->text().at(0).isPrint())
            m_kunci.append({k->key(), k->text()});
        return true; // function keys wait for the next sale's screen
    }

private:
    QList<std::pair<int, QString>> m_kunci;
};

// The order of the builders matters: BuatAksi connects buttons made in BuatBawah, and
// SambungKejadian needs the code field, the suggestion grid and the cart query to exist. The clear
// hook is only registered here; it runs when BuatPenjualanPOS triggers it, after the sale's ids
// are set.
TfrmPenjualanPOS::TfrmPenjualanPOS(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmPenjualanPOS"));
    setWindowTitle(QStringLiteral("Transaksi POS"));
    SetTitle(pnlTitle, QStringLiteral("Transaksi POS"));
    pnlButton->hide();
    m_ketik = new TKetikTertahan(this);
    auto* lay = new QVBoxLayout(pnlTrans);
    BuatEntri(lay);
    BuatKeranjang(lay);
    BuatBawah(lay);
    BuatStatus();
    BuatAksi();
    SambungKejadian();
    SetHook(_OnClearForm, [this] { Bersihkan(); });
    resize(1000, 680);
}

// The entry row, and the customer and term under it.
void TfrmPenjualanPOS::BuatEntri(QVBoxLayout* lay) {
    pnlTop = new QWidget(pnlTrans);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto* g = new QGridLayout(pnlTop);
    // Puts a caption in the first grid row and its field below it in the same column. The label is
    // returned because those of price and discount are hidden later for a cashier without prices.
    auto label = [&](const QString& t, QWidget* w, int col) {
        auto* l = new QLabel(t, pnlTop);
        l->setBuddy(w);
        g->addWidget(l, 0, col);
        g->addWidget(w, 1, col);
        return l;
    };
    edtKode = new QLineEdit(pnlTop);
    edtKode->setObjectName(QStringLiteral("edtKode"));
    edtNama = new QLineEdit(pnlTop);
    edtNama->setObjectName(QStringLiteral("edtNama"));
    edtNama->setReadOnly(true);
    edtQty = new TSpinAngka(QStringLiteral("edtQty"), pnlTop, 9999);
    edtQty->setValue(1);
    cbbSatuan = new QComboBox(pnlTop);
    cbbSatuan->setObjectName(QStringLiteral("cbbSatuan"));
    edtTersedia = new TEditAngka(QStringLiteral("edtTersedia"), pnlTop, true);
    edtHarga = new TEditAngka(QStringLiteral("edtHarga"), pnlTop);
    edtDiskonItem = new TEditAngka(QStringLiteral("edtDiskonItem"), pnlTop, true);
    edtBonus = new TSpinAngka(QStringLiteral("edtBonus"), pnlTop, 9999);
    label(QStringLiteral("[F1] Kode Barang/Barcode"), edtKode, 0);
    label(QStringLiteral("Nama Barang"), edtNama, 1);
    label(QStringLiteral("Qty"), edtQty, 2);
    label(QStringLiteral("Satuan"), cbbSatuan, 3);
    label(QStringLiteral("Tersedia"), edtTersedia, 4);
    lblHarga = label(QStringLiteral("Harga"), edtHarga, 5);
    lblDiskon = label(QStringLiteral("Diskon [Alt+D]"), edtDiskonItem, 6);
    label(QStringLiteral("Bonus"), edtBonus, 7);
    g->setColumnStretch(1, 1);
    lay->addWidget(pnlTop);
    auto* pel = new QWidget(pnlTrans);
    auto* lpel = new QHBoxLayout(pel);
    lpel->setContentsMargins(9, 0, 9, 0);
    edtPelanggan = new QLineEdit(pel);
    edtPelanggan->setObjectName(QStringLiteral("edtPelanggan"));
    edtTermin = new QLineEdit(pel);
    edtTermin->setObjectName(QStringLiteral("edtTermin"));
    lpel->addWidget(new QLabel(QStringLiteral("Pelanggan [F2]"), pel));
    lpel->addWidget(edtPelanggan);
    lpel->addWidget(new QLabel(QStringLiteral("Termin [F3]"), pel));
    lpel->addWidget(edtTermin);
    lay->addWidget(pel);
}

// The suggestions, hidden until used, and the cart, newest line first.
void TfrmPenjualanPOS::BuatKeranjang(QVBoxLayout* lay) {
    qrySaran = new db::Query(&Connection(), true, this);
    dbg1 = new db::Grid(pnlTrans);
    dbg1->setObjectName(QStringLiteral("dbg1"));
    dbg1->setQuery(qrySaran);
    dbg1->setColumns({{QStringLiteral("kode"), QStringLiteral("kode")},
                      {QStringLiteral("Barcode"), QStringLiteral("Barcode")},
                      {QStringLiteral("nama"), QStringLiteral("nama")}});
    dbg1->hide();
    lay->addWidget(dbg1, 1);

    // The cart query is editable, but an edit in the grid reaches only the temporary table. The
    // afterPost handler carries it on into m_keranjang; without that step the next Cerminkan would
    // overwrite it with the old values.
    qryTemp = new db::Query(&Connection(), false, this);
    qryTemp->setSql(QStringLiteral("SELECT * FROM jualdetailtempPOS ORDER BY nourut DESC"));
    qryTemp->setUpdateTable(QStringLiteral("jualdetailtempPOS"));
    // Qty and Harga are typed into; a line's edit is written when the cell is left.
    dbgTemp = new db::EditGrid(pnlTrans);
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setQuery(qryTemp);
    dbgTemp->setRunner([this](const std::function<void()>& f) { RunHandler(this, f); });
    using F = db::GridColumn::Footer;
    db::GridColumn nama{QStringLiteral("namabarang"), QStringLiteral("[F4] Nama Barang")};
    nama.footer = F::Text;
    nama.footerText = QStringLiteral("Jumlah Barang ");
    db::GridColumn qty{QStringLiteral("qty"), QStringLiteral("Qty")};
    qty.readOnly = false;
    qty.footer = F::Sum;
    qty.format = fmt::AmountFormat;
    db::GridColumn harga{QStringLiteral("hargajual"), QStringLiteral("Harga")};
    harga.readOnly = false;
    harga.format = fmt::AmountFormat;
    db::GridColumn diskon{QStringLiteral("disktotal"), QStringLiteral("Diskon")};
    diskon.format = fmt::AmountFormat;
    db::GridColumn subtotal{QStringLiteral("subtotal"), QStringLiteral("Subtotal")};
    subtotal.footer = F::Sum;
    subtotal.format = fmt::AmountFormat;
    // Unit and barter item are picked from a list in their cells (Space or Alt+Down).
    db::GridColumn satuan{QStringLiteral("satuan"), QStringLiteral("Satuan")};
    satuan.readOnly = false;
    db::GridColumn barter{QStringLiteral("namabarangbarter"), QStringLiteral("Barang Barter")};
    barter.readOnly = false;
    // The order is fixed by other code: KolomSatuan, KolomDiskon and KolomBarter are positions in
    // this list (2, 4 and 6), and the jump table in dbgTempEnter is indexed by them too. Moving or
    // adding a column means changing all of these.
    dbgTemp->setColumns({nama, qty, satuan, harga, diskon, subtotal, barter});
    // The first function fills the list for a row, the second applies the choice. The row is
    // turned into the line's nourut at once, since UbahSatuanBaris rewrites the table and row
    // positions do not identify a line.
    dbgTemp->view()->setItemDelegateForColumn(
        KolomSatuan,
        new db::ChoiceDelegate(
            [this](int row) {
                // A list that cannot be read says so and opens empty (Esc closes it).
                QList<db::ChoiceDelegate::Choice> l;
                RunHandler(this, [&] {
                    const QString kode =
                        qryTemp->value(row, qryTemp->fieldIndex(QStringLiteral("kodebarang"))).toString();
                    for (const TSatuanPOS& s : SatuanJualBarang(Connection(), kode, IdHarga))
                        l.append({s.Satuan, s.IdSatuan});
                });
                return l;
            },
            [this](int row, const QVariant& id) {
                RunHandler(this, [&] { UbahSatuanBaris(NoUrutBaris(row), id.toInt()); });
            },
            this));
    dbgTemp->view()->setItemDelegateForColumn(
        KolomBarter, new db::ChoiceDelegate(
                         [this](int) {
                             // The leading "-" is the way to take a barter item off a line:
                             // UbahBarterBaris treats it as no item.
                             QList<db::ChoiceDelegate::Choice> l{{QStringLiteral("-"), QStringLiteral("-")}};
                             RunHandler(this, [&] {
                                 for (const TBarterDefault& x : DaftarBarangBarter(Connection()))
                                     l.append({x.Nama, x.Kode});
                             });
                             return l;
                         },
                         [this](int row, const QVariant& kode) {
                             RunHandler(this, [&] { UbahBarterBaris(NoUrutBaris(row), kode.toString()); });
                         },
                         this));
    dbgTemp->setFooterSimple(false);
    lay->addWidget(dbgTemp, 3);
    // The base creates declared tables in its FormCreate and puts them back after a reconnect, so
    // the declaration has to be made in the constructor, before either can happen.
    DeclareTempTable(QStringLiteral("jualdetailtempPOS"), QString::fromLatin1(SqlBuatKeranjang), qryTemp);
    // The chosen rewards live in the window too: a new session (after the base has
    // put the cart back) gets their table back with them.
    connect(&Connection(), &db::Connection::connectedChanged, this, [this](bool connected) {
        if (connected)
            RunHandler(this, [this] {
                // The table must exist before TulisTempReward runs, because that begins by
                // deleting from it.
                Connection().execute(SqlBuatRewardTemp);
                TulisTempReward();
            });
    });
}

// The key buttons and the total, the note and the cashier picture.
void TfrmPenjualanPOS::BuatBawah(QVBoxLayout* lay) {
    pnlBottom = new QWidget(pnlTrans);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* lb = new QHBoxLayout(pnlBottom);
    // The buttons never take the focus and are not auto-default. A mouse click therefore leaves
    // the cashier in the field being typed in, and Enter there is not taken as a press of one of
    // these buttons.
    auto tombol = [&](const char* nama, const QString& teks) {
        auto* b = new QPushButton(teks, pnlBottom);
        b->setObjectName(QString::fromLatin1(nama));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        lb->addWidget(b);
        return b;
    };
    btnKeluar = tombol("btnKeluar", QStringLiteral("Esc Keluar"));
    btnBaru = tombol("btnBaru", QStringLiteral("F6 Baru"));
    btnHapus = tombol("btnHapus", QStringLiteral("F7 Hapus"));
    btnPending = tombol("btnPending", QStringLiteral("F8 Pending"));
    btnReprint = tombol("btnReprint", QStringLiteral("F9 Reprint"));
    btnCetakLapKasir = tombol("btnCetakLapKasir", QStringLiteral("F10 Shift Kasir"));
    btnBayar = tombol("btnBayar", QStringLiteral("F11 Bayar"));
    btnTukarPoin = tombol("btnTukarPoin", QStringLiteral("Alt+P Tukar Poin"));
    pnlTotal = new QWidget(pnlBottom);
    auto* lt = new QHBoxLayout(pnlTotal);
    lt->setContentsMargins(0, 0, 0, 0);
    edtTotal = new QLineEdit(pnlTotal);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setReadOnly(true);
    edtTotal->setFocusPolicy(Qt::NoFocus);
    edtTotal->setAlignment(Qt::AlignRight);
    edtTotal->setStyleSheet(QStringLiteral("QLineEdit { color: lime; background: black; font-size: 20pt; }"));
    // The total takes the rest of the row, so that a large sale is not cut.
    edtTotal->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pnlTotal->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    lt->addWidget(edtTotal);
    lb->addWidget(pnlTotal);
    lay->addWidget(pnlBottom);
    auto* bawah = new QHBoxLayout;
    auto* catatan =
        new QLabel(QStringLiteral("*) Ganti shift silahkan logout *) CTRL+L : Lap Kasir"), pnlTrans);
    catatan->setStyleSheet(QStringLiteral("color: red"));
    bawah->addWidget(catatan, 1, Qt::AlignTop);
    JvImage1 = new QLabel(pnlTrans);
    JvImage1->setObjectName(QStringLiteral("JvImage1"));
    JvImage1->setToolTip(QStringLiteral("Double klik untuk merubah gambar"));
    JvImage1->setFixedSize(240, 90);
    JvImage1->setAlignment(Qt::AlignCenter);
    bawah->addWidget(JvImage1);
    lay->addLayout(bawah);
}

// The panels are, from left to right, the connection state, the date, the time, a hidden one and
// the signed-in user. The first three are refreshed by the timer; the last is filled once in
// FormShow.
void TfrmPenjualanPOS::BuatStatus() {
    statMain = new QStatusBar(this);
    statMain->setObjectName(QStringLiteral("statMain"));
    for (int i = 0; i < 5; ++i) {
        statPanel[i] = new QLabel(statMain);
        statMain->addWidget(statPanel[i]);
    }
    statPanel[0]->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
    // Colour values of the status panels are stored blue-green-red.
    statPanel[1]->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(47,136,167)"));
    statPanel[2]->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(47,136,167)"));
    statPanel[3]->hide();
    statPanel[4]->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(41,70,95)"));
    ClientLayout()->addWidget(statMain);
}

// The keys of the window and its buttons.
void TfrmPenjualanPOS::BuatAksi() {
    // Apart from F5, the shortcuts here carry Alt or Ctrl. The plain function keys of the buttons
    // are handled in FormKeyDown, which passes keys with such modifiers on to the base.
    _Refresh = NewAction(QStringLiteral("_Refresh"), QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5));
    _Diskon =
        NewAction(QStringLiteral("_Diskon"), QStringLiteral("Diskon"), QKeySequence(Qt::ALT | Qt::Key_D));
    _TukarPoin = NewAction(QStringLiteral("_TukarPoin"), QStringLiteral("Tukar Poin"),
                           QKeySequence(Qt::ALT | Qt::Key_P));
    _LaporanKasir = NewAction(QStringLiteral("_LaporanKasir"), QStringLiteral("Laporan Kasir"),
                              QKeySequence(Qt::CTRL | Qt::Key_L));
    _NotaLayout = NewAction(QStringLiteral("_NotaLayout"), QStringLiteral("Layout Nota"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    _DesainLapKasir = NewAction(QStringLiteral("_DesainLapKasir"), QStringLiteral("Desain Laporan Kasir"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10));
    OnTrigger(_Refresh, [this] { Cerminkan(); });
    OnTrigger(_Diskon, [this] { _DiskonExecute(); });
    OnTrigger(_TukarPoin, [this] { _TukarPoinExecute(); });
    OnClick(btnTukarPoin, [this] { _TukarPoinExecute(); });
    OnClick(btnKeluar, [this] { SetModalResult(mrCancel); });
    OnClick(btnBaru, [this] { btnBaruClick(); });
    OnClick(btnHapus, [this] { btnHapusClick(); });
    OnClick(btnPending, [this] { btnPendingClick(); });
    OnClick(btnBayar, [this] { btnBayarClick(); });
    OnClick(btnCetakLapKasir, [] { ShowLapKasir(CurrentUser.IdUser); });
    OnTrigger(_LaporanKasir, [this] { ShowLaporanKasirPOS(this); });
    OnClick(btnReprint, [this] { btnReprintClick(); });
    OnTrigger(_NotaLayout, [this] { _NotaLayoutExecute(); });
    OnTrigger(_DesainLapKasir, [this] { _DesainLapKasirExecute(); });
}

// Suggestions while typing, the clock, the unit list, the cart's edits and the
// picture's double click.
void TfrmPenjualanPOS::SambungKejadian() {
    // Price level, warehouse and the stock setting are read each time the suggestions are opened,
    // not when the window is built, so choosing another customer or changing the setting works on
    // the next search.
    m_saran = new TSaranKetik(this, edtKode, dbg1, qrySaran, [this](db::Query& q, const QString& teks) {
        BukaSaranBarangPOS(q, teks, IdHarga, IdGudang, StokDibatasi(Pengaturan[pgJualStokNol]));
    });
    tmr1 = m_saran->Timer();
    // The clock shows the server's time and not the station's; a sale is dated from the same
    // source.
    tmrMainTimer = new QTimer(this);
    tmrMainTimer->setInterval(1000);
    connect(tmrMainTimer, &QTimer::timeout, this, [this] {
        const QDateTime t = KsDB->ServerTime();
        statPanel[1]->setText(fmt::date(t));
        statPanel[2]->setText(FormatDateTimeText(QStringLiteral("HH:nn"), t));
        statPanel[0]->setText(Connection().isConnected() ? QStringLiteral("Terhubung")
                                                         : QStringLiteral("Terputus"));
    });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // PilihSatuan can set the index itself without being called again.
    connect(cbbSatuan, &QComboBox::activated, this,
            [this](int i) { RunHandler(this, [this, i] { PilihSatuan(i); }); });
    // A cart cell edited in the grid recomputes its line once the edit is posted.
    connect(qryTemp, &db::Query::afterPost, this, [this] {
        if (m_postKeranjang) {
            m_dipost = true; // applied by dbgTempExit itself
            return;
        }
        const int n = int(qryTemp->asInteger(QStringLiteral("nourut")));
        // Number, quantity and price are copied now, since the query may stand on another row by
        // the time the deferred call runs.
        const Decimal q = qryTemp->asDecimal(QStringLiteral("qty"));
        const Decimal h = qryTemp->asDecimal(QStringLiteral("hargajual"));
        QTimer::singleShot(0, this, [this, n, q, h] { RunHandler(this, [&] { UbahBaris(n, q, h); }); });
    });
    connect(dbgTemp, &db::Grid::doubleClicked, this, [this] {
        if (dbgTemp->view()->currentIndex().column() == KolomDiskon)
            RunHandler(this, [this] { dbgTempColumns4EditButtonDown(); });
    });
    // The picture: a double click opens the program settings and shows the picture
    // they now name.
    JvImage1->installEventFilter(this);
    connect(dbg1, &db::Grid::doubleClicked, this, [this] { RunHandler(this, [this] { AmbilSaran(); }); });
}

TfrmPenjualanPOS::~TfrmPenjualanPOS() {
    // The key filter sits on the application, so it must not outlast the window; this also covers
    // a window destroyed while a capture is still running.
    m_ketik->Selesai();
}

void TfrmPenjualanPOS::FormCreate() {
    TfrmTransaksi::FormCreate(); // creates the cart table
    // A reward table left in this session by an earlier window is dropped, so the new sale starts
    // with an empty one.
    Connection().execute(QStringLiteral(" DROP TEMPORARY TABLE IF EXISTS rewardpoin_penukaran_temp"));
    Connection().execute(SqlBuatRewardTemp);
    MuatGambar();
    if (!HasRight(20, haStatus)) {
        // A cashier without prices sees none, nor discounts or totals.
        for (QWidget* w : {static_cast<QWidget*>(edtHarga), static_cast<QWidget*>(lblHarga),
                           static_cast<QWidget*>(edtDiskonItem), static_cast<QWidget*>(lblDiskon), pnlTotal,
                           static_cast<QWidget*>(edtTotal)})
            w->hide();
        // Hidden in the columns themselves, so every re-read of the cart keeps them so.
        daftar::Tampilkan(
            dbgTemp, {QStringLiteral("hargajual"), QStringLiteral("disktotal"), QStringLiteral("subtotal")},
            false);
        // Hiding the discount field is not enough, because Alt+D would still open the discount
        // dialog and show the price.
        _Diskon->setEnabled(false);
    }
    // Opened last: the cart table has been created by the base, and the price columns are already
    // hidden when the first rows appear.
    qryTemp->open();
}

void TfrmPenjualanPOS::MuatGambar() {
    // The file the setting names; only without a setting the shop's images folder's.
    const QString setting = Pengaturan[pgImgKasir];
    const QString file =
        FindFileNoCase(setting.isEmpty() ? ImagesPath + QStringLiteral("kasir.png") : setting);
    // If no file is found or it cannot be loaded, the pixmap stays empty and the label is cleared;
    // an earlier picture does not remain.
    QPixmap gambar;
    if (!file.isEmpty() && gambar.load(file))
        gambar = gambar.scaled(JvImage1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    JvImage1->setPixmap(gambar);
}

void TfrmPenjualanPOS::JvImage1DblClick() {
    // The settings window is reached through a hook that may be unset; the picture is read again
    // in either case.
    if (PengaturanProgram)
        PengaturanProgram();
    MuatGambar();
}

bool TfrmPenjualanPOS::eventFilter(QObject* o, QEvent* e) {
    if (o == JvImage1 && e->type() == QEvent::MouseButtonDblClick) {
        RunHandler(this, [this] { JvImage1DblClick(); });
        return true;
    }
    return TfrmTransaksi::eventFilter(o, e);
}

void TfrmPenjualanPOS::FormShow() {
    statPanel[4]->setText(QStringLiteral("Login : ") + CurrentUser.Nama);
    tmrMainTimer->start();
    TulisStatus();
    edtKode->setFocus();
}

// Fills the panels at once when the window is shown; the timer's first tick comes only a second
// later.
void TfrmPenjualanPOS::TulisStatus() {
    const QDateTime t = KsDB->ServerTime();
    statPanel[1]->setText(fmt::date(t));
    statPanel[2]->setText(FormatDateTimeText(QStringLiteral("HH:nn"), t));
    statPanel[0]->setText(Connection().isConnected() ? QStringLiteral("Terhubung")
                                                     : QStringLiteral("Terputus"));
}

// ---- clearing ----

void TfrmPenjualanPOS::KosongkanEntri() {
    // With the signals blocked, emptying the code field is not mistaken for typing, which would
    // start a search for suggestions.
    const QSignalBlocker b(edtKode);
    edtKode->clear();
    edtNama->clear();
    edtQty->setValue(1);
    cbbSatuan->clear();
    edtTersedia->SetNilai(Decimal(0));
    edtHarga->SetNilai(Decimal(0));
    edtDiskonItem->SetNilai(Decimal(0));
    edtBonus->setValue(0);
    m_kode.clear();
    m_grup.clear();
    m_satuan.clear();
    // The factor goes back to 1 together with the unit list, so that no factor of the previous
    // item is left behind.
    m_faktor = Decimal(1);
    dbg1->hide();
}

// Resets everything that belongs to one sale: entry row, lines, rewards, discount and the state of
// the last save. Customer and price level are kept, so the next sale starts with the same ones.
// The reward table must already exist, which FormCreate sees to.
void TfrmPenjualanPOS::Bersihkan() {
    KosongkanEntri();
    m_keranjang.clear();
    m_reward.clear();
    m_diskon = THasilDiskonPOS{};
    ForgetSave();
    Connection().execute(QStringLiteral("DELETE FROM rewardpoin_penukaran_temp"));
    Cerminkan();
    IdTermin = 1;
    edtTermin->setText(GetDataTermin(1, &Connection()).termin);
    edtKode->setFocus();
}

// ---- the cart ----

void TfrmPenjualanPOS::Cerminkan(bool TetapDiSel) {
    // The current cell is remembered by the line's nourut and not by its row, because the table is
    // about to be emptied and filled again. It is used only when the caller asks to stay on the
    // cell.
    const int kolom = dbgTemp->view()->currentIndex().column();
    const QVariant baris = TetapDiSel && qryTemp->isOpen() && qryTemp->recNo() >= 0
                               ? qryTemp->value(QStringLiteral("nourut"))
                               : QVariant();
    db::Connection& c = Connection();
    // DELETE, not TRUNCATE: a TRUNCATE would commit an open transaction.
    c.execute(QStringLiteral("DELETE FROM jualdetailtempPOS"));
    TKsSQL temp;
    temp.TableName = QStringLiteral("jualdetailtempPOS");
    for (const TBarisPOS& b : m_keranjang) {
        // A line without a barter item gets NULL in both barter columns, not an empty text.
        const bool barter = !b.KodeBarangBarter.isEmpty();
        // The cart's own number is written instead of leaving it to AUTO_INCREMENT. It is the link
        // between a grid row and its line: Baris looks lines up by it.
        temp.AddRow({{"nourut", b.NoUrut},
                     {"kodebarang", b.KodeBarang},
                     {"namabarang", PotongKolom(b.NamaBarang, 50)},
                     {"qty", b.Qty},
                     {"idsatuan", b.IdSatuan},
                     {"satuan", b.Satuan},
                     {"hargajual", b.HargaJual},
                     {"diskpersen", b.DiskPersen},
                     {"disknominal", b.DiskNominal},
                     {"disknilai", b.DiskNilai},
                     {"diskabc", b.DiskABC},
                     {"diskabcnominal", b.DiskABCNominal},
                     {"disktotal", b.DiskTotal},
                     {"subtotal", b.SubTotal},
                     {"memo", b.Memo},
                     {"status", b.Bonus ? QStringLiteral("Bonus") : QStringLiteral("-")},
                     {"kodebarangbarter", barter ? QVariant(b.KodeBarangBarter) : QVariant()},
                     {"namabarangbarter", barter ? QVariant(b.NamaBarangBarter) : QVariant()},
                     {"reward", b.Reward ? 1 : 0}});
    }
    temp.ExecInsert(c);
    if (qryTemp->isOpen())
        RefreshQuery(qryTemp, 2);
    else
        qryTemp->open();
    // The cell is selected again only if the line is still there; after a deletion locate fails
    // and the grid stays where the refresh left it.
    if (!baris.isNull() && qryTemp->locate(QStringLiteral("nourut"), baris) && kolom >= 0)
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kolom));
    HitungTotal();
}

// The figure comes from the same SubTotal that btnBayarClick hands to the payment dialog, so the
// total on screen and the amount asked for agree.
void TfrmPenjualanPOS::HitungTotal() {
    edtTotal->setText(QStringLiteral("Rp. ") + fmt::amount(SubTotal()));
    dbgTemp->footer()->update();
}

// The pointer leads into the vector, so it is good only until a line is added or removed or the
// cart is replaced. Callers must check for null: a deferred cell edit can arrive after its line
// has gone.
TBarisPOS* TfrmPenjualanPOS::Baris(int NoUrut) {
    for (TBarisPOS& b : m_keranjang)
        if (b.NoUrut == NoUrut)
            return &b;
    return nullptr;
}

int TfrmPenjualanPOS::NoUrutBaris(int Row) const {
    return qryTemp->value(Row, qryTemp->fieldIndex(QStringLiteral("nourut"))).toInt();
}

// Works only while the table itself has the focus, so a Space typed in an open cell editor stays
// an ordinary character. Returns true when the key was used.
bool TfrmPenjualanPOS::BukaPilihanSel(const QKeyEvent* event) {
    QTableView* v = dbgTemp->view();
    const QModelIndex i = v->currentIndex();
    if (QApplication::focusWidget() != v || !i.isValid() ||
        (i.column() != KolomSatuan && i.column() != KolomBarter && i.column() != KolomDiskon))
        return false;
    // The keypad flag is masked out, so that Alt with the keypad's Down works like the ordinary
    // arrow.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (!(event->key() == Qt::Key_Space && mods == Qt::NoModifier) &&
        !(event->key() == Qt::Key_Down && mods == Qt::AltModifier))
        return false;
    if (i.column() == KolomDiskon)
        dbgTempColumns4EditButtonDown();
    else
        v->edit(i);
    return true;
}

// Adds up what the cart already takes of an item, in its base unit. With a box of 12, a line of 2
// boxes and one of 3 pieces give 2 * 12 + 3 * 1 = 27. KecualiNoUrut leaves out the line being
// changed, whose new quantity the caller adds itself.
Decimal TfrmPenjualanPOS::QtyDasarDiKeranjang(const QString& KodeBarang,
                                              const std::vector<TSatuanPOS>& Satuan,
                                              int KecualiNoUrut) const {
    Decimal q;
    for (const TBarisPOS& b : m_keranjang)
        if (b.KodeBarang == KodeBarang && b.NoUrut != KecualiNoUrut) {
            // A line whose unit is not in the list counts with factor 1.
            Decimal f(1);
            for (const TSatuanPOS& s : Satuan)
                if (s.IdSatuan == b.IdSatuan)
                    f = s.Faktor;
            q += b.Qty * f;
        }
    return q;
}

void TfrmPenjualanPOS::_TukarPoinExecute() {
    db::Connection& c = Connection();
    auto q = OpenReadOnlyQuery(QStringLiteral(" SELECT hitungpoin FROM `pelanggan` WHERE idpelanggan=") +
                                   QString::number(IdPelanggan),
                               &c);
    // Points are exchanged only for a customer whose hitungpoin is 1; for others, or when no such
    // customer exists, the key does nothing.
    if (q->isEmpty() || q->value(0, 0).toInt() != 1)
        return;
    ShowTransTukarPoinPenjualan(QVariant(), IdPelanggan);
    // The dialog's choices come back through a table. They are copied into m_reward, which from
    // then on is what the reward lines, the save and the restore after a reconnect work from.
    m_reward = BacaTabelReward(c, TfrmTransTukarPoin::STabel);
    SusunBarisReward();
}

void TfrmPenjualanPOS::SusunBarisReward() {
    // The reward lines follow the chosen rewards: one line per free item, rebuilt
    // whole, so that what is charged and what is handed over always match.
    std::erase_if(m_keranjang, [](const TBarisPOS& b) { return b.Reward; });
    // The new lines are numbered on from the highest number left, not from the count: with 1, 2
    // and 4 remaining, the first reward gets 5 and cannot clash with 4.
    int n = 0;
    for (const TBarisPOS& b : m_keranjang)
        n = std::max(n, b.NoUrut);
    for (const TRewardPOS& r : m_reward) {
        // Only a free item becomes a cart line. Other kinds of reward stay in m_reward alone and
        // go to the save from there.
        if (r.JenisReward != QLatin1String("Gratis") || r.KodeBarang.isEmpty())
            continue;
        auto q =
            OpenReadOnlyQuery(QStringLiteral("SELECT b.idsatuan, s.satuan FROM barang b LEFT JOIN satuan s "
                                             "ON s.idsatuan = b.idsatuan WHERE b.kodebarang = ") +
                                  QuotedSQL(r.KodeBarang),
                              &Connection());
        TBarisPOS b;
        b.NoUrut = ++n;
        b.KodeBarang = r.KodeBarang;
        b.NamaBarang = QStringLiteral("(Reward) ") + r.NamaBarang;
        // A reward with no quantity, or one below 1, still hands over one piece.
        b.Qty = Decimal(std::max(r.JmlBarang, 1));
        if (!q->isEmpty()) {
            b.IdSatuan = int(q->asInteger(QStringLiteral("idsatuan")));
            b.Satuan = q->asString(QStringLiteral("satuan"));
        }
        b.HargaJual = r.HargaJual;
        // The discount equals the price, which makes the line free while its normal price stays
        // visible: 15,000 less 15,000 leaves 0.
        b.DiskNilai = r.HargaJual;
        b.Bonus = true;
        b.Reward = true;
        b.Hitung();
        m_keranjang.push_back(b);
    }
    Cerminkan();
}

// Removes the rewards from all three places: the list, the temporary table and the cart lines.
// Without any reward it returns early and spares the rebuild of the cart table.
void TfrmPenjualanPOS::BuangReward() {
    const bool adaBaris =
        std::any_of(m_keranjang.begin(), m_keranjang.end(), [](const TBarisPOS& b) { return b.Reward; });
    if (m_reward.empty() && !adaBaris)
        return;
    m_reward.clear();
    TulisTempReward();
    SusunBarisReward();
}

// Sets the list and its table only; the matching free lines in the cart are made by
// SusunBarisReward.
void TfrmPenjualanPOS::SetReward(const std::vector<TRewardPOS>& Reward) {
    m_reward = Reward;
    TulisTempReward();
}

// Replaces the whole table with m_reward, so it can be called again at any time without leaving
// duplicates.
void TfrmPenjualanPOS::TulisTempReward() {
    db::Connection& c = Connection();
    c.execute(QStringLiteral("DELETE FROM rewardpoin_penukaran_temp"));
    for (const TRewardPOS& r : m_reward)
        InsertData(c, QStringLiteral("rewardpoin_penukaran_temp"),
                   {{"jumlahpoin", r.JumlahPoin},
                    {"jenisreward", r.JenisReward},
                    {"nilaipenukaran", r.NilaiPenukaran},
                    {"diskonnominal", r.DiskonNominal},
                    {"diskonpersen", r.DiskonPersen},
                    {"kodebarang", r.KodeBarang},
                    {"kode", r.Kode},
                    {"namabarang", PotongKolom(r.NamaBarang, 50)},
                    {"jmlbarang", r.JmlBarang},
                    {"hargapokok", r.HargaPokok},
                    {"hargajual", r.HargaJual}});
}

// ---- taking an item ----

void TfrmPenjualanPOS::AmbilBarang(const QString& KodeBarang) {
    AmbilBarang(BarangPOS(Connection(), KodeBarang), KodeBarang);
}

// Fills the entry row for one item. Given a scan result, units and stock are taken from it and not
// read again; without one, both are looked up here. The line added later uses m_kode, not the text
// shown in the code field, which may be another key of the same item.
void TfrmPenjualanPOS::AmbilBarang(const TBarangPOS& b, const QString& KodeBarang, const TScanPOS* Scan) {
    db::Connection& c = Connection();
    m_kode = KodeBarang;
    // The group is kept because btnTambahClick checks stock only for one kind of item.
    m_grup = b.Grup;
    {
        // The code is filled in by the program and not typed, so it must not set off the
        // suggestions.
        const QSignalBlocker blok(edtKode);
        edtKode->setText(b.KodeBarang.isEmpty() ? KodeBarang : b.Kode);
    }
    edtNama->setText(b.Nama);
    edtQty->setValue(1);
    // Units at the screen's price level; taking an item resets unit and factor.
    m_satuan = Scan ? Scan->Satuan : SatuanJualBarang(c, KodeBarang, IdHarga);
    cbbSatuan->clear();
    for (const TSatuanPOS& s : m_satuan)
        cbbSatuan->addItem(s.Satuan, s.IdSatuan);
    // The first unit is the default. Without units the index is -1, which leaves price 0 and no
    // unit chosen, and btnTambahClick then refuses the line.
    PilihSatuan(m_satuan.empty() ? -1 : 0);
    edtTersedia->SetNilai(Scan ? Scan->Stok : StokGudang(c, KodeBarang, IdGudang));
    dbg1->hide();
}

// An index outside the list resets factor and price; a valid one sets both from the same entry, so
// they always belong to the same unit.
void TfrmPenjualanPOS::PilihSatuan(int Index) {
    if (Index < 0 || Index >= int(m_satuan.size())) {
        m_faktor = Decimal(1);
        edtHarga->SetNilai(Decimal(0));
        return;
    }
    cbbSatuan->setCurrentIndex(Index);
    m_faktor = m_satuan[size_t(Index)].Faktor;
    edtHarga->SetNilai(m_satuan[size_t(Index)].Harga);
}

// With no suggestion to take, the entry is cleared and the focus set before the abort, since
// nothing after AbortWithWarning is reached.
void TfrmPenjualanPOS::AmbilSaran() {
    const QString kode = qrySaran->isOpen() && !qrySaran->isEmpty()
                             ? qrySaran->asString(QStringLiteral("kodebarang"))
                             : QString();
    if (kode.isEmpty()) {
        KosongkanEntri();
        edtKode->setFocus();
        AbortWithWarning(SBarangTidakAda);
    }
    AmbilBarang(kode);
    edtQty->setFocus();
    edtQty->selectAll();
}

void TfrmPenjualanPOS::edtKodeKeyDown() {
    const QString teks = edtKode->text().trimmed();
    if (teks.isEmpty())
        return;
    // A key or barcode equal to the text beats the suggestion row, unless the
    // cashier is in the suggestion grid.
    if (dbg1->isVisible() && dbg1->isAncestorOf(QApplication::focusWidget())) {
        AmbilSaran();
        return;
    }
    // A single lookup brings the item, its units and its stock, which is why the result is passed
    // on to AmbilBarang.
    const TScanPOS scan = ScanBarangPOS(Connection(), teks, IdHarga, IdGudang);
    const TBarangPOS& b = scan.Barang;
    if (b.KodeBarang.isEmpty()) {
        // Only when nothing matches the text exactly is the current suggestion row taken in its
        // place.
        if (dbg1->isVisible() && qrySaran->isOpen() && !qrySaran->isEmpty()) {
            AmbilSaran();
            return;
        }
        KosongkanEntri();
        edtKode->setFocus();
        AbortWithWarning(SBarangTidakAda);
    }
    AmbilBarang(b, b.KodeBarang, &scan);
    edtNama->setFocus();
    // If the text was the item code itself the focus stays on the name; for another key, such as a
    // barcode, it goes on to the quantity, where the next Enter adds the line.
    if (teks != b.KodeBarang) {
        edtQty->setFocus();
        edtQty->selectAll();
    }
}

void TfrmPenjualanPOS::tmr1Timer() {
    m_saran->Segarkan();
}

// ---- adding a line ----

void TfrmPenjualanPOS::btnTambahClick() {
    // Text in the field is not enough: m_kode is set only once an item was really taken, so a code
    // typed but not confirmed is refused.
    CheckRequired(edtKode, QStringLiteral("Kode Barang"),
                  edtKode->text().trimmed().isEmpty() || m_kode.isEmpty());
    CheckRequired(edtQty, QStringLiteral("Jumlah Barang"), edtQty->value() == 0);
    CheckRequired(cbbSatuan, QStringLiteral("Satuan"), cbbSatuan->currentIndex() < 0);
    CheckRequired(edtHarga, QStringLiteral("Harga Barang"), edtHarga->Nilai().isZero());
    const Decimal qty = Decimal::fromDouble(edtQty->value());
    const Decimal bonus = Decimal::fromDouble(edtBonus->value());
    // The list was filled in the order of m_satuan, so its index fits both. The check above has
    // already ruled out -1.
    const TSatuanPOS& satuan = m_satuan[size_t(cbbSatuan->currentIndex())];
    if (StokDibatasi(Pengaturan[pgJualStokNol]) && m_grup.toUpper() == QLatin1String("BARANG")) {
        // The cart's own lines of the item count too.
        const Decimal perlu =
            QtyDasarDiKeranjang(m_kode, m_satuan) + (bonus.isZero() ? qty : bonus) * satuan.Faktor;
        // Both sides are in base units. With 3 pieces in the cart and 2 boxes of 12 entered, perlu
        // is 3 + 24 = 27, so a stock of 26 is refused and one of 27 is accepted.
        if (edtTersedia->Nilai() < perlu)
            AbortWithWarning(QStringLiteral("Jumlah Barang melebihi dari jumlah barang yang tersedia!"));
    }
    int n = 1;
    for (const TBarisPOS& b : m_keranjang)
        n = std::max(n, b.NoUrut + 1);
    TBarisPOS b;
    b.NoUrut = n;
    b.KodeBarang = m_kode;
    b.IdSatuan = satuan.IdSatuan;
    b.Satuan = satuan.Satuan;
    b.HargaJual = edtHarga->Nilai();
    // An entry with a bonus becomes a bonus line only: its quantity is the bonus, the ordinary
    // quantity is not used, and the discount equals the price. Selling and giving away the same
    // item takes two entries.
    if (!bonus.isZero()) {
        b.NamaBarang = PotongKolom(QStringLiteral("(Bonus) ") + edtNama->text(), 50);
        b.Qty = bonus;
        b.DiskNilai = b.HargaJual;
        b.Bonus = true;
    } else {
        b.NamaBarang = PotongKolom(edtNama->text(), 50);
        b.Qty = qty;
        b.DiskPersen = m_diskon.diskpersen;
        b.DiskNilai = m_diskon.disknilai;
        b.DiskABC = m_diskon.diskabc;
        b.DiskABCNominal = m_diskon.diskabcnominal;
    }
    // Must come after price, quantity and discount are set, because the line's amounts are worked
    // out from them.
    b.Hitung();
    const TBarterDefault barter = BarterDefault(Connection(), m_kode);
    b.KodeBarangBarter = barter.Kode;
    b.NamaBarangBarter = barter.Nama;
    m_keranjang.push_back(b);
    // The line is already in m_keranjang, so a failure here concerns only the grid's copy. The
    // cashier is warned, and F5 writes the table again from the cart.
    try {
        Cerminkan();
    } catch (const db::DbError& e) {
        ShowWarning(QStringLiteral("Terjadi kesalahan\r\n") + e.message() +
                    QStringLiteral("\r\nError Code : ") + QString::number(e.code()));
    }
    KosongkanEntri();
    edtPelanggan->setText(GetDataPelanggan(IdPelanggan, &Connection()).nama);
    // A discount chosen with Alt+D counts for one added line; the next item starts without it.
    m_diskon = THasilDiskonPOS{};
    edtKode->setFocus();
}

void TfrmPenjualanPOS::_DiskonExecute() {
    if (edtKode->text().isEmpty())
        return;
    // The discount is worked out for a quantity of 1 at the price in the field. It waits in
    // m_diskon until btnTambahClick puts it on the line.
    m_diskon = ShowDiskonPOS(QStringLiteral("abc"), QStringLiteral("jual"), edtHarga->Nilai(), Decimal(1));
    edtDiskonItem->SetNilai(m_diskon.disktotal);
}

// ---- editing the cart ----

void TfrmPenjualanPOS::UbahBaris(int NoUrut, Decimal Qty, Decimal Harga) {
    TBarisPOS* b = Baris(NoUrut);
    if (!b)
        return;
    // A negative quantity is not taken over. The grid's table already holds it, so it is rewritten
    // from the cart to bring the old value back; zero is let through.
    if (Qty < Decimal(0)) {
        ShowInfo(SQtyMinus);
        Cerminkan();
        return;
    }
    b->Qty = Qty;
    b->HargaJual = Harga;
    if (b->Bonus)
        b->DiskNilai = Harga; // a free line stays free at any price
    b->Hitung();
    Cerminkan(true);
}

void TfrmPenjualanPOS::UbahSatuanBaris(int NoUrut, int IdSatuan) {
    TBarisPOS* b = Baris(NoUrut);
    if (!b)
        return;
    // The units are read afresh at the current price level; an id that is not among them changes
    // nothing.
    const std::vector<TSatuanPOS> satuan = SatuanJualBarang(Connection(), b->KodeBarang, IdHarga);
    for (const TSatuanPOS& s : satuan)
        if (s.IdSatuan == IdSatuan) {
            // A service holds no stock: like adding its line, its unit is never refused.
            if (StokDibatasi(Pengaturan[pgJualStokNol]) &&
                BarangPOS(Connection(), b->KodeBarang).Grup.toUpper() == QLatin1String("BARANG") &&
                // The item's other lines in the cart count too, each in its own unit.
                QtyDasarDiKeranjang(b->KodeBarang, satuan, NoUrut) + b->Qty * s.Faktor >
                    StokGudang(Connection(), b->KodeBarang, IdGudang)) {
                ShowInfo(QStringLiteral("Stok barang tidak mencukupi"));
                return;
            }
            // The check is over before the line is touched, so a refusal leaves it whole. Example:
            // with another line of 3 pieces, changing 2 pieces to 2 boxes of 12 needs 3 + 24 = 27.
            // The price becomes that of the new unit, and a price typed in before is lost.
            b->IdSatuan = s.IdSatuan;
            b->Satuan = s.Satuan;
            b->HargaJual = s.Harga;
            if (b->Bonus)
                b->DiskNilai = s.Harga;
            b->Hitung();
            Cerminkan(true);
            return;
        }
}

void TfrmPenjualanPOS::UbahBarterBaris(int NoUrut, const QString& KodeBarter) {
    TBarisPOS* b = Baris(NoUrut);
    if (!b)
        return;
    // Cleared first, so that "-", an empty code or one no longer in the list all leave the line
    // without a barter item.
    b->KodeBarangBarter.clear();
    b->NamaBarangBarter.clear();
    if (!KodeBarter.isEmpty() && KodeBarter != QLatin1String("-"))
        for (const TBarterDefault& x : DaftarBarangBarter(Connection()))
            if (x.Kode == KodeBarter) {
                b->KodeBarangBarter = x.Kode;
                b->NamaBarangBarter = x.Nama;
            }
    Cerminkan(true);
}

void TfrmPenjualanPOS::dbgTempColumns4EditButtonDown() {
    if (qryTemp->isEmpty())
        return;
    const TBarisPOS* b = Baris(int(qryTemp->asInteger(QStringLiteral("nourut"))));
    if (!b)
        return;
    // The dialog opens with the line's present discount and works on a quantity of 1, so the
    // result is a discount per unit.
    const THasilDiskonPOS d =
        ShowDiskonPOSUbah(b->DiskABC, b->HargaJual, Decimal(1), b->DiskPersen, b->DiskNilai);
    // The discount is the item's: every line of it takes it, each on its own price.
    // A free line (bonus, reward) stays free; the discount of one goes to the free
    // lines only.
    const QString kode = b->KodeBarang;
    const bool gratis = b->Bonus;
    // Several lines may change at once. The copy lets a failed rewrite of the table put all of
    // them back, not just the one the cashier stood on.
    const std::vector<TBarisPOS> semula = m_keranjang;
    for (TBarisPOS& x : m_keranjang)
        if (x.KodeBarang == kode && x.Bonus == gratis) {
            x.DiskPersen = d.diskpersen;
            x.DiskNilai = d.disknilai;
            x.DiskABC = d.diskabc;
            x.DiskABCNominal = d.diskabcnominal;
            x.Hitung();
        }
    try {
        Cerminkan(true);
    } catch (const std::exception& e) {
        m_keranjang = semula;
        ShowWarning(QStringLiteral("Tidak bisa mengubah diskon\r\nPesan kesalahan : ") + ErrorText(e));
    }
}

void TfrmPenjualanPOS::dbgTempExit() {
    // The grid writes what an open cell holds; the line follows at once, not after
    // the event loop, for the key that comes next (F11 saves the cart as it stands).
    m_dipost = false;
    bool ok;
    {
        // While this flag is up, the afterPost handler only records the post. The rollback lowers
        // it again even if the post throws.
        const QScopedValueRollback postKeranjang(m_postKeranjang, true);
        ok = dbgTemp->postPending();
    }
    // The abort also stops the caller, so btnBayarClick does not go on to the payment with a cell
    // that could not be written.
    if (!ok)
        throw AbortAction();
    // Nothing is recalculated unless a post really took place; the exchange clears the mark for
    // the next time.
    if (std::exchange(m_dipost, false) && qryTemp->recNo() >= 0)
        UbahBaris(int(qryTemp->asInteger(QStringLiteral("nourut"))),
                  qryTemp->asDecimal(QStringLiteral("qty")), qryTemp->asDecimal(QStringLiteral("hargajual")));
}

void TfrmPenjualanPOS::dbgTempEnter() {
    QTableView* v = dbgTemp->view();
    const QModelIndex i = v->currentIndex();
    // Nama Barang to Qty; Qty or Satuan to Harga; Harga to Diskon; Diskon or
    // Subtotal back to the code; Barang Barter to Nama Barang. A hidden column (a
    // cashier without prices) is passed over to where it would lead.
    static constexpr int Berikut[] = {1, 3, 3, 4, -1, -1, 0};
    // The table gives the next column for each position. From Qty (1) it leads to Harga (3); for a
    // cashier without prices 3 and 4 are hidden, so the loop goes on through 4 to -1, which means
    // back to the code field.
    int kolom = i.isValid() && i.column() < int(std::size(Berikut)) ? Berikut[i.column()] : -1;
    while (kolom >= 0 && v->isColumnHidden(kolom))
        kolom = Berikut[kolom];
    // The target is settled first, because posting the cell can rewrite the cart table and refresh
    // the grid under the current index.
    dbgTempExit();
    if (kolom < 0 || !v->currentIndex().isValid()) {
        edtKode->setFocus();
        return;
    }
    v->setFocus();
    v->setCurrentIndex(dbgTemp->model()->index(v->currentIndex().row(), kolom));
}

// ---- keys ----

bool TfrmPenjualanPOS::FormKeyDown(QKeyEvent* event) {
    // Comes before the test of the modifiers, since Alt+Down on a cell would otherwise go straight
    // to the base.
    if (BukaPilihanSel(event))
        return true;
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
        return TfrmTransaksi::FormKeyDown(event);
    switch (event->key()) {
    case Qt::Key_F1:
        // The item search is a hook that may be unset; F1 is then used up without any effect. A
        // cancelled search returns an empty code and leaves the entry as it was.
        if (CariBarangPOS) {
            TFilterBarang f;
            f.IdGudang = IdGudang;
            f.Bonus = false;
            f.IdHarga = IdHarga;
            f.StokDiAtasNol = StokDibatasi(Pengaturan[pgJualStokNol]);
            f.TambahJasa = true;
            const TDataBarang b = CariBarangPOS(edtKode->text(), f);
            if (!b.kodebarang.isEmpty()) {
                AmbilBarang(b.kodebarang);
                edtQty->setFocus();
            }
        }
        return true;
    case Qt::Key_F2: {
        // Every customer, starting on the one of the sale.
        const TDataPelanggan p = PilihDataPelanggan(QString(), QString(), IdPelanggan);
        // An empty id means the picker was cancelled, and the sale keeps its customer.
        if (!p.idpelanggan.isNull()) {
            // Rewards are the chosen customer's points: another customer starts without them.
            if (p.idpelanggan.toInt() != IdPelanggan)
                BuangReward();
            IdPelanggan = p.idpelanggan.toInt();
            edtPelanggan->setText(p.nama);
            // A customer without a price level gets level 1. The new level counts for items taken
            // from now on; lines already in the cart keep their prices.
            IdHarga = p.idharga > 0 ? p.idharga : 1;
        }
        return true;
    }
    case Qt::Key_F3: {
        const TDataTermin t = PilihDataTermin(edtTermin->text());
        if (!t.idtermin.isNull()) {
            IdTermin = t.idtermin.toInt();
            edtTermin->setText(t.termin);
            const QDate hari = KsDB->ServerTime().date();
            // The due date is today plus years, then months, then days, and the order matters:
            // addMonths stops at the end of a shorter month. A term of 1 month and 5 days from 31
            // January gives 28 February and then 5 March in a common year.
            JatuhTempo = AddYears(qint16(t.tahun), hari).addMonths(t.bulan).addDays(t.hari);
        }
        return true;
    }
    case Qt::Key_F4:
        // Lands on the Qty column of the current line, or of the first one when the query stands
        // on no row.
        dbgTemp->view()->setFocus();
        if (!qryTemp->isEmpty())
            dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(std::max(0, qryTemp->recNo()), 1));
        return true;
    case Qt::Key_F5:
        Cerminkan();
        return true;
    case Qt::Key_F6:
        btnBaruClick();
        return true;
    case Qt::Key_F7:
        btnHapusClick();
        return true;
    case Qt::Key_F8:
        btnPendingClick();
        return true;
    case Qt::Key_F9:
        btnReprintClick();
        return true;
    case Qt::Key_F10:
        ShowLapKasir(CurrentUser.IdUser);
        return true;
    case Qt::Key_F11:
        btnBayarClick();
        return true;
    default:
        return TfrmTransaksi::FormKeyDown(event);
    }
}

void TfrmPenjualanPOS::btnReprintClick() {
    // A cancelled picker gives no number, and nothing is printed.
    const TDataJual d = PilihDataJual(QString());
    if (!d.nonota.isEmpty())
        PrintNota(7, d.nonota, srPrint, TemplateNotaKasir());
}

void TfrmPenjualanPOS::_NotaLayoutExecute() {
    if (CurrentUser.IdLevel == 2)
        return; // a cashier of level 2 designs nothing
    const TDataJual d = PilihDataJual(QString());
    if (d.nonota.isEmpty())
        return;
    // An AbortAction is a deliberate stop and ends quietly; any other error is shown as a warning,
    // and the sale on screen is not affected.
    try {
        PrintNota(7, d.nonota, srDesign, TemplateNotaKasir());
    } catch (const AbortAction&) {
    } catch (const std::exception& e) {
        ShowWarning(STidakBisaMencetak + ErrorText(e));
    }
}

void TfrmPenjualanPOS::_DesainLapKasirExecute() {
    // The signed-in user's latest shift closing.
    const QVariant id = KsDB->GetValue(
        QStringLiteral("SELECT MAX(id) FROM lapkasir WHERE iduser = %1").arg(CurrentUser.IdUser),
        NValueKind::vkVariant, &Connection());
    PrintNota(15, id, srDesign);
}

// Enter moves the sale along by the focused field: in the code it looks the item up, in the
// quantity it adds the line, in the suggestions it takes the row and in the cart it moves to the
// next cell. Returning false leaves the key to the widget itself, which open cell editors need.
bool TfrmPenjualanPOS::FormKeyPress(QKeyEvent* event) {
    QWidget* f = QApplication::focusWidget();
    if (IsEnter(event) && event->modifiers() == Qt::NoModifier) {
        if (qobject_cast<QComboBox*>(f) && dbgTemp->isAncestorOf(f))
            return false; // a cell's list takes its entry and closes
        if (f == edtKode) {
            edtKodeKeyDown();
            return true;
        }
        if (f == edtQty) {
            btnTambahClick();
            return true;
        }
        if (dbg1->isAncestorOf(f)) {
            AmbilSaran();
            return true;
        }
        if (dbgTemp->isAncestorOf(f)) {
            dbgTempEnter();
            return true;
        }
        return TfrmTransaksi::FormKeyPress(event);
    }
    // Esc works in steps: an open cell editor drops its edit, any other field goes back to the
    // code, and only from the code does the window close.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (dbgTemp->isAncestorOf(f) && f != dbgTemp->view())
            return false; // an open cell editor drops its edit
        if (f == edtKode)
            SetModalResult(mrCancel);
        else
            edtKode->setFocus();
        return true;
    }
    if (event->key() == Qt::Key_Down && f == edtKode && dbg1->isVisible()) {
        dbg1->view()->setFocus();
        return true;
    }
    return TfrmTransaksi::FormKeyPress(event);
}

// An empty cart is left alone without a question. Otherwise Bersihkan also drops the rewards and
// the discount, not only the lines.
void TfrmPenjualanPOS::btnBaruClick() {
    if (m_keranjang.empty() || !Confirm(QStringLiteral("Yakin untuk memulai transaksi baru?")))
        return;
    Bersihkan();
    edtKode->setFocus();
}

void TfrmPenjualanPOS::btnHapusClick() {
    if (m_keranjang.empty() || qryTemp->isEmpty() || (!HasRight(20, haHapus) && !HasRight(21, haHapus)))
        return;
    // The line's number is taken before the question is asked, so the line deleted is the one the
    // cashier stood on when pressing the key.
    const int n = int(qryTemp->asInteger(QStringLiteral("nourut")));
    if (Confirm(QStringLiteral("Yakin akan menghapus item ini?")))
        std::erase_if(m_keranjang, [n](const TBarisPOS& b) { return b.NoUrut == n; });
    Cerminkan();
}

void TfrmPenjualanPOS::btnPendingClick() {
    // A parked cart goes without rewards: they are charged only with a sale.
    BuangReward();
    // The dialog works on m_keranjang itself and may empty or replace it; the grid's table knows
    // nothing of that until Cerminkan runs.
    ShowPenjualanPOSPending(IdPelanggan, m_keranjang, [] {});
    Cerminkan();
}

// ---- the sale ----

void TfrmPenjualanPOS::btnBayarClick() {
    if (m_membayar || Saving())
        return; // a second F11 while the payment or the save runs
    // The mark is taken back on every way out of the method, including an abort thrown by one of
    // the checks below.
    const QScopedValueRollback membayar(m_membayar, true);
    // An open cell is posted first, so that the total asked for and the lines saved include what
    // was just typed.
    dbgTempExit();
    CheckRequired(edtKode, QStringLiteral("Detail barang yang dijual"), m_keranjang.empty());

    // A sale whose commit went unanswered: stored means saved, with no payment asked
    // and nothing more written.
    auto langkah = [this](bool cetak) {
        TSaveStep step;
        step.SavedMessage = SSavedSuccessfully;
        step.Print = cetak;
        step.PrintKind = 7;
        step.PrintMode = srPrint;
        step.PrintFile = TemplateNotaKasir();
        return step;
    };
    // An earlier F11 may have ended without knowing whether the sale was stored. That is settled
    // before any payment is asked; otherwise the same sale could be paid and written twice.
    if (SaveUnsettled()) {
        m_ketik->Mulai();
        // The payment dialog is not shown on this path, so the choice to print comes from the
        // earlier attempt.
        const bool tersimpan = SaveStored(langkah(m_cetakTertunda));
        m_ketik->Selesai();
        if (tersimpan) {
            SimpanSelesai();
            return;
        }
        // The sale was not found stored, so what was typed during the look-up does not belong to a
        // next sale and is thrown away.
        m_ketik->Ambil();
        if (SaveUnsettled())
            return; // still unknown: its look-up's error was shown
    }

    const THasilPembayaranKasir bayar =
        ShowPembayaranKasir(QStringLiteral("abc"), QStringLiteral("jual"), SubTotal(), Decimal(1));
    if (!bayar.ok)
        return;

    TKepalaPOS k;
    k.Tanggal = KsDB->ServerTime();
    // Cuts the milliseconds, so the sale's time is in whole seconds.
    k.Tanggal.setTime(QTime(k.Tanggal.time().hour(), k.Tanggal.time().minute(), k.Tanggal.time().second()));
    k.IdKaryawan = IdKaryawan;
    k.IdPelanggan = IdPelanggan;
    k.IdTermin = IdTermin;
    k.JatuhTempo = JatuhTempo;
    k.IdUser = CurrentUser.IdUser;
    k.IdGudang = IdGudang;
    k.MetodeHPP = Pengaturan[pgHPP];
    k.BatasPoin = Pengaturan[pgNominalBatasPoin];
    k.PengaliPoin = Pengaturan[pgPengali];
    k.JualStokNol = Pengaturan[pgJualStokNol];

    TSaveStep step = langkah(bayar.cetak);
    const std::vector<TBarisPOS> baris = m_keranjang;
    const std::vector<TRewardPOS> reward = m_reward;
    // Header, lines, payment and rewards are captured by value. The write therefore works on the
    // sale as it was paid, even if the window's own cart changes before or while it runs.
    step.Write = [k, baris, bayar, reward](db::Connection& c) -> QVariant {
        return SimpanPenjualanPOS(c, k, baris, bayar, reward);
    };
    // The print chosen for a sale whose outcome the next F11 may still settle.
    m_cetakTertunda = step.Print;
    // Keys are held exactly as long as Save runs, its message included. After success they open
    // the next sale; after a failure they are dropped, because the same cart is still on screen.
    m_ketik->Mulai();
    const bool ok = Save(step);
    m_ketik->Selesai();
    if (ok)
        SimpanSelesai();
    else
        m_ketik->Ambil();
}

// A failed print is only reported and does not reach the caller as an exception, so it cannot be
// taken for a failure of the sale.
void TfrmPenjualanPOS::CetakNota(const QString& NoNota) {
    try {
        PrintNota(7, NoNota, srPrint, TemplateNotaKasir());
    } catch (const AbortAction&) {
    } catch (const std::exception& e) {
        ShowWarning(STidakBisaMencetak + ErrorText(e));
    }
}

// Prepares the next sale and plays the held keys into the code field in the order they were typed.
// An Enter among them starts the lookup directly, just as if it had been pressed in the field.
void TfrmPenjualanPOS::SimpanSelesai() {
    edtKode->setFocus();
    activateWindow();
    for (const auto& [key, text] : m_ketik->Ambil()) {
        // The window may not be active again yet: the keys go to the code itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunHandler(this, [this] { edtKodeKeyDown(); });
            continue;
        }
        // The key is sent as an event and not set as text, so the field treats it as typing.
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(edtKode, &e);
    }
}

// ---- the opener ----

TfrmPenjualanPOS* BuatPenjualanPOS() {
    // The right to either cashier menu is enough. The checks come before any window is made, and a
    // null result means the reason has already been shown.
    if (!HasRight(20, haStatus) && !HasRight(21, haStatus)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return nullptr;
    }
    const TDataKaryawan k = GetDataKaryawan(CurrentUser.IdKaryawan);
    // A sale is stored with the employee of the signed-in user, so without one the window does not
    // open.
    if (k.idkaryawan.isNull()) {
        ShowWarning(TfrmPenjualanPOS::STidakAdaKaryawan);
        return nullptr;
    }
    // Without the station's warehouse every quantity would be refused for stock.
    const std::optional<int> gudang = StoreIdValue();
    if (!gudang || GetDataGudang(*gudang).idgudang.isNull()) {
        ShowWarning(QStringLiteral("Toko transaksi belum diisi, silakan isi di menu Program"));
        return nullptr;
    }
    // The temporary tables have fixed names and belong to the shared connection, so two of these
    // windows would overwrite each other's cart.
    CloseFormsByClass(QStringLiteral("TfrmPenjualanPOS"));
    auto* f = TfrmBase::Create<TfrmPenjualanPOS>();
    f->IdGudang = *gudang;
    f->IdHarga = 1;
    f->IdTermin = 1;
    f->IdKaryawan = k.idkaryawan.toInt();
    const TDataPelanggan p = GetDataPelanggan(1);
    // Customer 1 is the starting customer; if there is none, the sale starts with id 0.
    f->IdPelanggan = p.idpelanggan.isNull() ? 0 : p.idpelanggan.toInt();
    f->edtPelanggan->setText(p.nama);
    f->pnlTitle->setText(f->pnlTitle->text() + QStringLiteral(" (") + p.nama + QLatin1Char(')'));
    // Triggered last, when warehouse, price level and customer are set: it runs Bersihkan, which
    // empties the sale and puts the focus on the code.
    f->_OnClearForm->trigger();
    return f;
}

void ShowPenjualanPOS() {
    if (TfrmPenjualanPOS* f = BuatPenjualanPOS())
        f->ShowModal();
}
