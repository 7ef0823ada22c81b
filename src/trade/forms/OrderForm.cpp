/*
 * Runs the order entry window for customers' and suppliers' orders alike; a TSisiFormOrder
 * supplies the texts, tables, party picker and price rules. The constructor builds the widgets and
 * then connects them. Order lines live in a temporary table shown by qryTemp: the entry row
 * inserts into it, grid edits are recalculated just before they are posted, and HitungTotal sums
 * the table to refresh the total fields. Saving posts the open edit, gathers header and lines into
 * a TOrder, checks the party's limit and hands the write to Save. ShowOrder creates the window,
 * sets Key and runs the clear or load hook.
 */
#include "trade/forms/OrderForm.h"
#include "forms/EditAngka.h"
#include "forms/FormRows.h"
#include "forms/SaranKetik.h"
#include "masterdata/BarangData.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbEditGrid.h"
#include "platform/DbError.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/SqlLiterals.h"
#include "trade/PenjualanHitung.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

// Built on the first call and kept until the program ends, so a reference to it stays valid. The
// values are matched to the members by position: two neighbouring flags or captions swapped by
// mistake would still compile.
const TSisiFormOrder& SisiFormOrderPelanggan() {
    static const TSisiFormOrder s{SisiOrderPelanggan(),
                                  "TfrmOrderPelanggan",
                                  QStringLiteral("Order Pelanggan"),
                                  "_DataPOJual",
                                  QStringLiteral("Pelanggan"),
                                  QStringLiteral("Data Pelanggan"),
                                  QStringLiteral("Data Order Pelanggan"),
                                  QStringLiteral("Harga Jual"),
                                  true,
                                  false,
                                  false,
                                  [](const QString& keyword) {
                                      const TDataPelanggan d = PilihDataPelanggan(keyword);
                                      // A customer without a price level gets level 1: a stored 0
                                      // becomes 1, a stored 3 stays 3.
                                      return TPihakOrder{d.idpelanggan, d.nama, d.alamat,
                                                         d.idharga > 0 ? d.idharga : 1, d.diskon_persen};
                                  },
                                  "TfrmDataOrderPelanggan",
                                  QStringLiteral("Data Order Pelanggan"),
                                  QStringLiteral("namapelanggan"),
                                  QStringLiteral("DataOrderPelanggan.fr3"),
                                  QStringLiteral("LapOrderPelanggan"),
                                  true};
    return s;
}

const TSisiFormOrder& SisiFormOrderSupplier() {
    static const TSisiFormOrder s{SisiOrderSupplier(),
                                  "TfrmOrderSupplier",
                                  QStringLiteral("Order Supplier"),
                                  "_DataPOBeli",
                                  QStringLiteral("Supplier"),
                                  QStringLiteral("Data Supplier"),
                                  QStringLiteral("Data Order Supplier"),
                                  QStringLiteral("Harga Beli"),
                                  false,
                                  true,
                                  true,
                                  [](const QString& keyword) {
                                      const TDataSupplier d = PilihDataSupplier(keyword);
                                      // This side works with a fixed price level of 1 and no party
                                      // discount. btnCariPihakClick copies the discount only where
                                      // LevelHarga is set, so the zero here never overwrites a
                                      // typed percentage.
                                      return TPihakOrder{d.idsupplier, d.nama, d.alamat, 1, Decimal()};
                                  },
                                  "TfrmDataOrderSupplier",
                                  QStringLiteral("Data Order Supplier"),
                                  QStringLiteral("namasupplier"),
                                  QStringLiteral("DataOrderSupplier.fr3"),
                                  QStringLiteral("LapOrderSupplier"),
                                  false};
    return s;
}

namespace {
using db::lit::Name;

// Shared by the number edits and the grid's sum footer, so the Jumlah footer and edtSubTotal show
// the same amount in the same way.
const QString SFormatAngka = QStringLiteral(",0.####");

TEditAngka* Angka(const QString& name, QWidget* parent, bool readOnly = false) {
    auto* e = new TEditAngka(name, parent, readOnly);
    e->Format = SFormatAngka;
    e->SetNilai(Decimal());
    return e;
}

QDateTimeEdit* Tanggal(const QString& name, QWidget* parent) {
    auto* d = new QDateTimeEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    d->setCalendarPopup(true);
    return d;
}

// A column is read-only unless editable is passed, so a new column cannot be typed into by
// accident.
db::GridColumn Kolom(const QString& field, const QString& title, bool editable = false,
                     db::GridColumn::Footer footer = db::GridColumn::Footer::None) {
    db::GridColumn c;
    c.field = field;
    c.title = title;
    c.readOnly = !editable;
    c.footer = footer;
    if (footer == db::GridColumn::Footer::Sum)
        c.footerFormat = SFormatAngka;
    return c;
}

} // namespace

TfrmOrder::TfrmOrder(const TSisiFormOrder& sisi, QWidget* parent) : TfrmTransaksi(parent), Sisi(sisi) {
    // Both sides are one C++ class, so the side's own class name is kept in a property. The object
    // name drops the first letter: TfrmOrderPelanggan becomes frmOrderPelanggan.
    setProperty("formClassName", QLatin1String(sisi.Kelas));
    setObjectName(QLatin1String(sisi.Kelas).mid(1));
    setWindowTitle(sisi.Judul);

    auto* v = new QVBoxLayout(pnlTrans);
    BuatKepala(v);
    BuatEntri(v);
    BuatBaris(v);
    BuatRingkasan(v);
    // Has to follow the four builders, because it connects widgets and queries that they create.
    SambungKejadian();
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { _OnLoadExecute(); });
    resize(1000, 680);
}

// The party and the order's own data, side by side.
void TfrmOrder::BuatKepala(QVBoxLayout* v) {
    auto* atas = new QHBoxLayout;
    v->addLayout(atas);
    grpPihak = new QGroupBox(Sisi.GrupPihak, pnlTrans);
    grpPihak->setObjectName(QStringLiteral("grpPihak"));
    TFormRows pihak(grpPihak, TFormRows::StyleMargin);
    edtPihak = new QLineEdit(grpPihak);
    // The object name carries the side's party, such as edtPelanggan or edtSupplier, although the
    // member is edtPihak on both sides. Code that finds widgets by object name must use the side's
    // form.
    edtPihak->setObjectName(QStringLiteral("edt") + Sisi.Pihak);
    btnCariPihak = new QPushButton(QStringLiteral("..."), grpPihak);
    btnCariPihak->setObjectName(QStringLiteral("btnCari") + Sisi.Pihak);
    pihak.Add(Sisi.Pihak, {edtPihak, btnCariPihak});
    edtAlamat = new QLineEdit(grpPihak);
    edtAlamat->setObjectName(QStringLiteral("edtAlamat"));
    edtAlamat->setReadOnly(true);
    // Tab passes over the address, but a click still allows its text to be selected and copied.
    edtAlamat->setFocusPolicy(Qt::ClickFocus);
    pihak.Add(QStringLiteral("Alamat"), edtAlamat);
    atas->addWidget(grpPihak, 1);

    grpOrder = new QGroupBox(Sisi.GrupOrder, pnlTrans);
    grpOrder->setObjectName(QStringLiteral("grpOrder"));
    TFormRows order(grpOrder, TFormRows::StyleMargin);
    dtpTglJual = Tanggal(QStringLiteral("dtpTglJual"), grpOrder);
    order.Add(QStringLiteral("Tanggal Order"), dtpTglJual);
    dtpPerkiraanTglSiap = Tanggal(QStringLiteral("dtpPerkiraanTglSiap"), grpOrder);
    order.Add(QStringLiteral("Tanggal Brg Siap"), dtpPerkiraanTglSiap);
    edtKaryawan = new QLineEdit(grpOrder);
    edtKaryawan->setObjectName(QStringLiteral("edtKaryawan"));
    btnCariKaryawan = new QPushButton(QStringLiteral("..."), grpOrder);
    btnCariKaryawan->setObjectName(QStringLiteral("btnCariKaryawan"));
    order.Add(QStringLiteral("Karyawan"), {edtKaryawan, btnCariKaryawan});
    atas->addWidget(grpOrder, 1);
}

// The entry row, each caption above its field, and the suggestions under it.
void TfrmOrder::BuatEntri(QVBoxLayout* v) {
    pnlEntri = new QWidget(pnlTrans);
    pnlEntri->setObjectName(QStringLiteral("pnlEntri"));
    auto* er = new QGridLayout(pnlEntri);
    er->setContentsMargins(0, 0, 0, 0);
    edtKode = new QLineEdit(pnlEntri);
    edtKode->setObjectName(QStringLiteral("edtKode"));
    edtNama = new QLineEdit(pnlEntri);
    edtNama->setObjectName(QStringLiteral("edtNama"));
    edtNama->setReadOnly(true);
    edtQty = Angka(QStringLiteral("edtQty"), pnlEntri);
    edtTersedia = Angka(QStringLiteral("edtTersedia"), pnlEntri, true);
    cbbSatuan = new QComboBox(pnlEntri);
    cbbSatuan->setObjectName(QStringLiteral("cbbSatuan"));
    edtHarga = Angka(QStringLiteral("edtHarga"), pnlEntri);
    btnTambah = new QPushButton(QStringLiteral("Tambah"), pnlEntri);
    btnTambah->setObjectName(QStringLiteral("btnTambah"));
    // A click on the button does not take the focus from the field being edited, and Tab goes past
    // it.
    btnTambah->setFocusPolicy(Qt::NoFocus);
    int col = 0;
    // Each entry fills one grid column, caption in row 0 and field in row 1. The six fields take
    // columns 0 to 5, which leaves col at 6 for the button; the stretch gives the name four times
    // the share of the quantity.
    for (const auto& [label, w, stretch] : std::initializer_list<std::tuple<QString, QWidget*, int>>{
             {QStringLiteral("[F1] Kode Barang/Barcode"), edtKode, 2},
             {QStringLiteral("Nama"), edtNama, 4},
             {QStringLiteral("Qty"), edtQty, 1},
             {QStringLiteral("Tersedia"), edtTersedia, 1},
             {QStringLiteral("Satuan"), cbbSatuan, 1},
             {QStringLiteral("Harga"), edtHarga, 2}}) {
        er->addWidget(new QLabel(label, pnlEntri), 0, col);
        er->addWidget(w, 1, col);
        er->setColumnStretch(col, stretch);
        ++col;
    }
    er->addWidget(btnTambah, 1, col);
    v->addWidget(pnlEntri);

    qrySaran = new db::Query(KsDB->FDBCon, true, this);
    dbg1 = new db::Grid(pnlTrans);
    dbg1->setObjectName(QStringLiteral("dbg1"));
    dbg1->setQuery(qrySaran);
    dbg1->setColumns({Kolom(QStringLiteral("kode"), QStringLiteral("kode")),
                      Kolom(QStringLiteral("Barcode"), QStringLiteral("Barcode")),
                      Kolom(QStringLiteral("nama"), QStringLiteral("nama"))});
    dbg1->setReadOnly(true);
    dbg1->setMaximumHeight(180);
    // Visibility has a meaning here: edtKodeEnter and the Down key use the list only while it is
    // shown, so it starts hidden.
    dbg1->hide();
    v->addWidget(dbg1);
}

// The lines.
void TfrmOrder::BuatBaris(QVBoxLayout* v) {
    const TSisiOrder& d = Sisi.Data;
    // A temporary table exists only in the database session that created it, so this query and the
    // statements sent through Connection() must share one session.
    qryTemp = new db::Query(KsDB->FDBCon, false, this);
    qryTemp->setObjectName(QStringLiteral("qryTemp"));
    // On the side with price levels the lines run from the highest nourut down, so 1, 2, 3 are
    // shown as 3, 2, 1; on the other side they run upwards.
    qryTemp->setSql(QStringLiteral("SELECT * FROM %1 ORDER BY `nourut`%2")
                        .arg(Name(d.TabelTemp), Sisi.LevelHarga ? QStringLiteral(" DESC") : QString()));
    qryTemp->setUpdateTable(d.TabelTemp);
    DeclareTempTable(d.TabelTemp, SqlBuatTempOrder(d), qryTemp);
    dbgTemp = new db::EditGrid(pnlTrans);
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setQuery(qryTemp);
    using F = db::GridColumn::Footer;
    // The read-only discount and amount columns are not typed: BarisSebelumPost writes
    // disknominal, disktotal and subtotal at each post and takes diskabcnominal as it stands.
    dbgTemp->setColumns({Kolom(QStringLiteral("kode"), QStringLiteral("Kode"), true),
                         Kolom(QStringLiteral("namabarang"), QStringLiteral("Nama Barang")),
                         Kolom(QStringLiteral("qtyada"), QStringLiteral("Tersedia")),
                         Kolom(QStringLiteral("qty"), QStringLiteral("Qty"), true),
                         Kolom(QStringLiteral("satuan"), QStringLiteral("Satuan"), true),
                         Kolom(d.KolomHarga, Sisi.JudulHarga, true),
                         Kolom(QStringLiteral("diskpersen"), QStringLiteral("Diskon|%"), true),
                         Kolom(QStringLiteral("disknominal"), QStringLiteral("Diskon|Nominal")),
                         Kolom(QStringLiteral("disknilai"), QStringLiteral("Diskon|Nilai"), true),
                         Kolom(QStringLiteral("diskabc"), QStringLiteral("Diskon|(a+b+c)")),
                         Kolom(QStringLiteral("diskabcnominal"), QStringLiteral("Diskon|Nominal (a+b+c)")),
                         Kolom(QStringLiteral("disktotal"), QStringLiteral("Diskon|Total")),
                         Kolom(QStringLiteral("subtotal"), QStringLiteral("Jumlah"), false, F::Sum),
                         Kolom(QStringLiteral("memo"), QStringLiteral("Memo"), true)});
    dbgTemp->setReadOnly(false);
    dbgTemp->setFooterSimple(false);
    // Sends the grid's own work through RunHandler, the same wrapper that the signal handlers in
    // SambungKejadian use.
    dbgTemp->setRunner([this](const std::function<void()>& f) { RunHandler(this, f); });
    // Text typed into the Kode column is a search word, not a value to store: GantiBarangBaris
    // looks the item up and replaces the whole line.
    dbgTemp->setSearch(QStringLiteral("kode"), [this](const QString& text) { GantiBarangBaris(text); });
    v->addWidget(dbgTemp, 1);
    auto* petunjuk = new QLabel(QStringLiteral("* CTRL + ENTER untuk pindah ke baris bawahnya"), pnlTrans);
    v->addWidget(petunjuk);
}

// The memo, the summary and the payment.
void TfrmOrder::BuatRingkasan(QVBoxLayout* v) {
    auto* bawah = new QHBoxLayout;
    v->addLayout(bawah);
    Memo = new QPlainTextEdit(pnlTrans);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setTabChangesFocus(true);
    Memo->setMaximumHeight(90);
    bawah->addWidget(Memo, 1);

    // The editable number fields are inputs of HitungTotal and the read-only ones are its results.
    // The exception is edtDiskonABCNominal, which is read-only yet feeds the total;
    // btnDiskonABCClick fills it.
    auto* ringkasan = new QWidget(pnlTrans);
    TFormRows ringkas(ringkasan, 0);
    edtSubTotal = Angka(QStringLiteral("edtSubTotal"), ringkasan, true);
    ringkas.Add(QStringLiteral("Subtotal"), edtSubTotal);
    edtDiskPersen = Angka(QStringLiteral("edtDiskPersen"), ringkasan);
    edtDiskNominal = Angka(QStringLiteral("edtDiskNominal"), ringkasan, true);
    ringkas.Add(QStringLiteral("Disk %"), {edtDiskPersen, edtDiskNominal});
    edtDiskNilai = Angka(QStringLiteral("edtDiskNilai"), ringkasan);
    ringkas.Add(QStringLiteral("Disk Nilai"), edtDiskNilai);
    edtDiskonABC = new QLineEdit(QStringLiteral("0+0+0"), ringkasan);
    edtDiskonABC->setObjectName(QStringLiteral("edtDiskonABC"));
    btnDiskonABC = new QPushButton(QStringLiteral("..."), ringkasan);
    btnDiskonABC->setObjectName(QStringLiteral("btnDiskonABC"));
    edtDiskonABCNominal = Angka(QStringLiteral("edtDiskonABCNominal"), ringkasan, true);
    ringkas.Add(QStringLiteral("Disk A+B+C"), {edtDiskonABC, btnDiskonABC, edtDiskonABCNominal});
    edtPersenPajak = Angka(QStringLiteral("edtPersenPajak"), ringkasan);
    edtPajakNominal = Angka(QStringLiteral("edtPajakNominal"), ringkasan, true);
    ringkas.Add(QStringLiteral("Pajak"), {edtPersenPajak, edtPajakNominal});
    edtTotal = Angka(QStringLiteral("edtTotal"), ringkasan, true);
    ringkas.Add(QStringLiteral("Total :"), edtTotal);
    bawah->addWidget(ringkasan);

    rgJenisBayar = new QGroupBox(QStringLiteral("Pembayaran"), pnlTrans);
    rgJenisBayar->setObjectName(QStringLiteral("rgJenisBayar"));
    TFormRows bayar(rgJenisBayar, TFormRows::StyleMargin);
    auto* rb = new QHBoxLayout;
    rbCash = new QRadioButton(QStringLiteral("Cash"), rgJenisBayar);
    rbCash->setObjectName(QStringLiteral("rbCash"));
    rbNonCash = new QRadioButton(QStringLiteral("Non Cash"), rgJenisBayar);
    rbNonCash->setObjectName(QStringLiteral("rbNonCash"));
    rb->addWidget(rbCash);
    rb->addWidget(rbNonCash);
    bayar.Grid()->addLayout(rb, bayar.NextRow(), 0, 1, 2);
    bayar.Skip();
    cbxJenisBayar = new QComboBox(rgJenisBayar);
    cbxJenisBayar->setObjectName(QStringLiteral("cbxJenisBayar"));
    btnTambahJenisBayar = new QPushButton(QStringLiteral("+"), rgJenisBayar);
    btnTambahJenisBayar->setObjectName(QStringLiteral("btnTambahJenisBayar"));
    bayar.Add(QStringLiteral("Jenis Bayar"), {cbxJenisBayar, btnTambahJenisBayar});
    cbxBank = new QComboBox(rgJenisBayar);
    cbxBank->setObjectName(QStringLiteral("cbxBank"));
    bayar.Add(QStringLiteral("Bank"), cbxBank);
    edtNoKartu = new QLineEdit(rgJenisBayar);
    edtNoKartu->setObjectName(QStringLiteral("edtNoKartu"));
    edtNoKartu->setMaxLength(30);
    bayar.Add(QStringLiteral("Nomor"), edtNoKartu);
    edtBayar = Angka(QStringLiteral("edtBayar"), rgJenisBayar);
    bayar.Add(QStringLiteral("Bayar"), edtBayar);
    edtKembalian = Angka(QStringLiteral("edtKembalian"), rgJenisBayar, true);
    bayar.Add(QStringLiteral("Kembalian"), edtKembalian);
    edtKurangBayar = Angka(QStringLiteral("edtKurangBayar"), rgJenisBayar, true);
    bayar.Add(QStringLiteral("Kurang Bayar"), edtKurangBayar);
    bawah->addWidget(rgJenisBayar);

    chkCetakNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    pnlButton->layout()->addWidget(chkCetakNota);
}

// Suggestions while typing, the buttons, the totals' recount and the lines' edits.
void TfrmOrder::SambungKejadian() {
    // IdHarga is read when the suggestions are fetched, not now, so the price level of a newly
    // chosen party applies from the next lookup. The side without levels passes 0.
    m_saran = new TSaranKetik(this, edtKode, dbg1, qrySaran, [this](db::Query& q, const QString& teks) {
        BukaSaranOrder(q, teks, Sisi.LevelHarga ? IdHarga : 0);
    });
    // Kept so that taking or clearing an item can stop a lookup that is still waiting; otherwise
    // the list would reappear for text already dealt with.
    tmr1 = m_saran->Timer();
    // Leaving the code edit hides the suggestions, unless they took the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The new focus widget is null when the whole application loses the focus, and the list
        // then stays open. The view inside dbg1 is its child, so moving into the list with Down
        // does not hide it.
        if (old == edtKode && now && !dbg1->isAncestorOf(now))
            dbg1->hide();
    });
    connect(dbg1, &db::Grid::doubleClicked, this,
            [this] { RunHandler(this, [this] { AmbilSaran(false); }); });
    // The activated signal comes only from a choice by the user. PilihBarang also sets the index,
    // and with currentIndexChanged that would replace the price it has just filled in.
    connect(cbbSatuan, &QComboBox::activated, this,
            [this] { RunHandler(this, [this] { SatuanDipilih(); }); });
    OnClick(btnCariPihak, [this] { btnCariPihakClick(); });
    OnClick(btnCariKaryawan, [this] { btnCariKaryawanClick(); });
    OnClick(btnTambah, [this] { btnTambahClick(); });
    OnClick(btnDiskonABC, [this] { btnDiskonABCClick(); });
    OnClick(btnTambahJenisBayar, [this] { btnTambahJenisBayarClick(); });
    for (TEditAngka* e : {edtDiskPersen, edtDiskNilai, edtPersenPajak, edtDiskonABCNominal})
        connect(e, &TEditAngka::NilaiBerubah, this, [this] { RunHandler(this, [this] { HitungTotal(); }); });
    connect(edtBayar, &TEditAngka::NilaiBerubah, this,
            [this] { RunHandler(this, [this] { HitungBayar(); }); });
    // The two radio buttons exclude each other, so a change of either one toggles rbCash and one
    // connection is enough.
    connect(rbCash, &QRadioButton::toggled, this, [this] { JenisBayarBerubah(); });
    // The derived columns must be ready before the row is written, and the total can be counted
    // only afterwards, because HitungTotal sums what the table holds.
    qryTemp->beforePost = [this] { BarisSebelumPost(); };
    connect(qryTemp, &db::Query::afterPost, this, [this] { RunHandler(this, [this] { HitungTotal(); }); });
    connect(dbgTemp, &db::EditGrid::deleteKey, this, [this] { RunHandler(this, [this] { HapusBaris(); }); });
}

TfrmOrder::~TfrmOrder() = default;

void TfrmOrder::FormCreate() {
    TfrmTransaksi::FormCreate();
    SetTitleFromMenuAction(this, Sisi.AksiMenu);
    // The lists must be filled before an order is loaded, since _OnLoadExecute selects the bank
    // and the payment kind by looking up their ids in them.
    BacaDaftarPilihan();
    rbCash->setChecked(true);
    // The toggled signal fires only on a change, so the direct call makes sure the fields match
    // the choice in either case.
    JenisBayarBerubah();
}

// The banks and payment kinds of the payment note.
void TfrmOrder::BacaDaftarPilihan() {
    // The choices are remembered by id because a re-read can move the rows. If an id is gone,
    // findData gives -1 and nothing is selected.
    const QVariant bank = cbxBank->currentData();
    const QVariant jenis = cbxJenisBayar->currentData();
    cbxBank->clear();
    cbxJenisBayar->clear();
    db::Query q(&Connection(), true);
    q.setSql(QStringLiteral("SELECT `idbank`, `namabank`, `norekening` FROM `bank` ORDER BY `namabank`"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        cbxBank->addItem(q.asString(QStringLiteral("namabank")) + QStringLiteral(" ; ") +
                             q.asString(QStringLiteral("norekening")),
                         q.value(QStringLiteral("idbank")));
    q.setSql(QStringLiteral("SELECT `idjenisbayar`, `jenisbayar` FROM `jenisbayar` ORDER BY `jenisbayar`"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        cbxJenisBayar->addItem(q.asString(QStringLiteral("jenisbayar")),
                               q.value(QStringLiteral("idjenisbayar")));
    cbxBank->setCurrentIndex(cbxBank->findData(bank));
    cbxJenisBayar->setCurrentIndex(cbxJenisBayar->findData(jenis));
}

void TfrmOrder::JenisBayarBerubah() {
    const bool nonCash = rbNonCash->isChecked();
    edtNoKartu->setEnabled(nonCash);
    cbxBank->setEnabled(nonCash);
    btnTambahJenisBayar->setEnabled(nonCash);
    // Going back to cash drops the card number and the bank, so values from an earlier non-cash
    // choice do not linger in disabled fields. The payment kind is kept, as it applies to both.
    if (!nonCash) {
        edtNoKartu->clear();
        cbxBank->setCurrentIndex(-1);
    }
}

void TfrmOrder::BacaTemp(int mode) {
    RefreshQuery(qryTemp, mode);
}

// Empties the lines and brings grid and totals into step: the table is cleared first, then
// re-read, then summed, which gives a subtotal of 0.
void TfrmOrder::KosongkanBaris() {
    Connection().execute(QStringLiteral("TRUNCATE %1").arg(Name(Sisi.Data.TabelTemp)));
    BacaTemp(2);
    HitungTotal();
}

void TfrmOrder::_OnClearFormExecute() {
    // With an empty Key the next save sends an empty Nomor instead of the number of the order
    // shown before.
    Key = QVariant();
    // One reading of the server's clock serves both fields, so order date and ready date start out
    // equal.
    const QDateTime now = KsDB->ServerTime();
    dtpTglJual->setDateTime(now);
    dtpPerkiraanTglSiap->setDateTime(now);
    IdPihak = QVariant();
    IdKaryawan = QVariant();
    IdHarga = 1;
    for (QLineEdit* e : {edtPihak, edtAlamat, edtKaryawan, edtNoKartu})
        e->clear();
    Memo->clear();
    for (TEditAngka* e : {edtDiskPersen, edtDiskNilai, edtDiskonABCNominal, edtPersenPajak, edtBayar})
        e->SetNilai(Decimal());
    edtDiskonABC->setText(QStringLiteral("0+0+0"));
    rbCash->setChecked(true);
    cbxJenisBayar->setCurrentIndex(-1);
    BersihkanEntri();
    KosongkanBaris();
    // Lines are priced for a party, so the entry row stays shut until btnCariPihakClick has one.
    pnlEntri->setEnabled(false);
    // Set last, so that nothing done while clearing leaves the form marked as already edited.
    InputStarted = false;
}

void TfrmOrder::_OnLoadExecute() {
    const TOrderTersimpan r = BacaOrder(Connection(), Sisi.Data, Key.toString());
    const TOrder& o = r.Order;
    // The stored lines are copied into the temporary table here, but the grid shows them only
    // after BacaTemp further down.
    IsiTempOrder(Connection(), Sisi.Data, o.Nomor);
    dtpTglJual->setDateTime(o.Tanggal);
    dtpPerkiraanTglSiap->setDateTime(o.PerkiraanTglSiap);
    IdKaryawan = o.IdKaryawan;
    edtKaryawan->setText(r.NamaKaryawan);
    IdPihak = o.IdPihak;
    edtPihak->setText(r.NamaPihak);
    edtAlamat->setText(r.AlamatPihak);
    IdHarga = r.IdHarga;
    edtDiskPersen->SetNilai(o.DiskPersen);
    edtDiskNilai->SetNilai(o.DiskNilai);
    edtDiskonABC->setText(o.DiskAbc);
    edtDiskonABCNominal->SetNilai(o.DiskAbcNominal);
    edtPersenPajak->SetNilai(o.PajakPersen);
    Memo->setPlainText(o.Memo.toString());
    (o.NonCash ? rbNonCash : rbCash)->setChecked(true);
    // Filled after the radio choice, because a switch to cash clears the card number and the bank.
    edtNoKartu->setText(o.NoKartu.toString());
    cbxBank->setCurrentIndex(cbxBank->findData(o.IdBank));
    cbxJenisBayar->setCurrentIndex(cbxJenisBayar->findData(o.IdJenisBayar));
    edtBayar->SetNilai(o.Bayar);
    BacaTemp(2);
    // Setting the percentages and the payment can already have started recounts with a half-filled
    // header. This last one sees the complete header and the loaded lines.
    HitungTotal();
    pnlEntri->setEnabled(true);
}

void TfrmOrder::btnCariPihakClick() {
    const TPihakOrder p = Sisi.PilihPihak(edtPihak->text());
    // An empty id means that nothing was picked: the earlier party, its price level and the
    // discount stay.
    if (!IsEmptyKey(p.Id)) {
        IdPihak = p.Id;
        edtPihak->setText(p.Nama);
        edtAlamat->setText(p.Alamat);
        IdHarga = p.IdHarga;
        if (Sisi.LevelHarga)
            edtDiskPersen->SetNilai(p.DiskonPersen);
    }
    // The lines were priced for the party before: they go, chosen or not.
    KosongkanBaris();
    BersihkanEntri();
    // Tests the party the form holds, not the one just returned. After a cancelled pick the entry
    // row therefore stays open if an earlier party is still set, and shut if there was none.
    pnlEntri->setEnabled(!IsEmptyKey(IdPihak));
    InputStarted = true;
}

void TfrmOrder::btnCariKaryawanClick() {
    const TDataKaryawan k = PilihDataKaryawan(edtKaryawan->text());
    // The employee has no influence on prices, so unlike a party pick this one leaves the lines
    // alone, and a cancelled pick changes nothing.
    if (IsEmptyKey(k.idkaryawan))
        return;
    IdKaryawan = k.idkaryawan;
    edtKaryawan->setText(k.nama);
}

void TfrmOrder::btnTambahJenisBayarClick() {
    const TDataJenisBayar j = PilihDataJenisBayar(QStringLiteral("NewData"));
    // The lists are read again even when no id comes back. BacaDaftarPilihan keeps the selection
    // made before, and only a returned id replaces it.
    BacaDaftarPilihan();
    if (!IsEmptyKey(j.idjenisbayar))
        cbxJenisBayar->setCurrentIndex(cbxJenisBayar->findData(j.idjenisbayar));
}

// ---- the entry row ----

void TfrmOrder::BersihkanEntri() {
    // An empty m_kodebarang means that no item is chosen; btnTambahClick tests it besides the text
    // in edtKode, since typed text alone does not identify an item.
    m_kodebarang.clear();
    m_kode.clear();
    m_grup.clear();
    m_hargaDasar = Decimal();
    m_satuan.clear();
    {
        // Without the blocker the cleared text would be signalled as a change, as if the user had
        // typed in the code field.
        const QSignalBlocker b(edtKode);
        edtKode->clear();
    }
    edtNama->clear();
    edtQty->SetNilai(Decimal(1));
    edtTersedia->SetNilai(Decimal());
    edtHarga->SetNilai(Decimal());
    cbbSatuan->clear();
    tmr1->stop();
    dbg1->hide();
}

// Common end of the three ways to choose an item for the entry row: code with Enter, suggestion
// and F1 lookup. It expects the item's base unit and the price in that unit, and it starts the
// quantity at 1.
void TfrmOrder::PilihBarang(const QString& kodebarang, const QString& kode, const QString& nama,
                            const QString& grup, int idsatuan, const QString& satuan, Decimal harga,
                            Decimal stok) {
    m_kodebarang = kodebarang;
    m_kode = kode;
    m_grup = grup;
    m_hargaDasar = harga;
    edtNama->setText(nama);
    edtQty->SetNilai(Decimal(1));
    edtTersedia->SetNilai(stok);
    edtHarga->SetNilai(harga);
    // Needs m_kodebarang, which is set above, because the units are queried for that item.
    IsiSatuan();
    int i = -1;
    for (int k = 0; k < int(m_satuan.size()); ++k)
        if (m_satuan[size_t(k)].IdSatuan == idsatuan)
            i = k;
    if (i < 0) {
        // The base unit always stands in the list, even without a price row in it.
        m_satuan.insert(m_satuan.begin(), TSatuanOrder{idsatuan, satuan, Decimal(1), harga});
        // The unit goes to position 0 in the combo box as well as in m_satuan. SatuanDipilih and
        // btnTambahClick use the combo index to read m_satuan, so the two must keep the same
        // order.
        cbbSatuan->insertItem(0, satuan, idsatuan);
        i = 0;
    }
    // Selecting by code does not emit activated, so edtHarga keeps the price passed in, even if
    // the unit list has another one for this unit.
    cbbSatuan->setCurrentIndex(i);
}

void TfrmOrder::IsiSatuan() {
    m_satuan = SatuanOrder(Connection(), m_kodebarang, Sisi.LevelHarga ? IdHarga : 0, true);
    cbbSatuan->clear();
    for (const TSatuanOrder& u : m_satuan)
        cbbSatuan->addItem(u.Satuan, u.IdSatuan);
}

void TfrmOrder::SatuanDipilih() {
    const int i = cbbSatuan->currentIndex();
    // An index of -1 (nothing selected) or one beyond the list leaves the price as it is.
    if (i < 0 || i >= int(m_satuan.size()))
        return;
    // Replaces whatever price was in the field, including one typed by hand, with the price of the
    // unit chosen.
    edtHarga->SetNilai(BulatGenap(m_satuan[size_t(i)].Harga));
}

void TfrmOrder::edtKodeEnter() {
    const QString teks = edtKode->text().trimmed();
    if (teks.isEmpty())
        return;
    // While the list is showing rows, its current row wins over the typed text, even if that text
    // is a complete code. The direct lookup below runs only when there is no suggestion to take.
    if (dbg1->isVisible() && qrySaran->isOpen() && !qrySaran->isEmpty()) {
        AmbilSaran(false);
        return;
    }
    const TDataBarang b = CariBarangKode(Connection(), teks);
    if (b.kodebarang.isEmpty()) {
        ShowWarning(QStringLiteral("Data barang tidak ada!"));
        // An unknown code empties the whole row, so no data of an item chosen before can be added
        // under it, and the next code can be typed at once.
        BersihkanEntri();
        edtKode->setFocus();
        return;
    }
    PilihBarang(b.kodebarang, b.kode, b.nama, b.grup, b.idsatuan, b.satuan,
                HargaDasarOrder(Connection(), b.kodebarang, Sisi.LevelHarga ? IdHarga : 0), b.totalstok);
    // The focus then depends on the match: edtNama if exactkodebarang is set, otherwise edtQty.
    dbg1->hide();
    (b.exactkodebarang ? static_cast<QWidget*>(edtNama) : edtQty)->setFocus();
}

// Takes the current suggestion into the entry row. With keKode the full code is written back and
// the focus returns to the code field, as Enter inside the list wants; without it the focus goes
// on to the quantity.
void TfrmOrder::AmbilSaran(bool keKode) {
    if (!qrySaran->isOpen() || qrySaran->isEmpty())
        return;
    const db::Query& q = *qrySaran;
    PilihBarang(q.asString(QStringLiteral("kodebarang")), q.asString(QStringLiteral("kode")),
                q.asString(QStringLiteral("nama")), q.asString(QStringLiteral("grup")),
                int(q.asInteger(QStringLiteral("idsatuan"))), q.asString(QStringLiteral("satuan")),
                q.asDecimal(QStringLiteral("hargajual")), q.asDecimal(QStringLiteral("totalstok")));
    // The wait started by the last keystroke may still be running and would open the list again
    // after it is hidden.
    tmr1->stop();
    dbg1->hide();
    if (keKode) {
        {
            const QSignalBlocker b(edtKode);
            edtKode->setText(m_kode);
        }
        edtKode->setFocus();
    } else {
        edtQty->setFocus();
    }
}

void TfrmOrder::CariBarangF1() {
    // F1 reaches the form from any field, so the lookup has to be refused here while no party has
    // opened the entry row.
    if (!pnlEntri->isEnabled())
        return;
    TFilterBarang f;
    f.Bonus = false;
    if (Sisi.LevelHarga)
        f.IdHarga = IdHarga;
    f.SatuBarisPerBarang = true;
    const TDataBarang b = CariBarang(edtKode->text(), f);
    if (b.kodebarang.isEmpty())
        return;
    // With HargaF1Nol the price opens at zero for the user to fill in, and m_hargaDasar is zero as
    // well. Otherwise both start from the item's base price at the current level.
    PilihBarang(b.kodebarang, b.kode, b.nama, b.grup, b.idsatuan, b.satuan,
                Sisi.HargaF1Nol ? Decimal() : HargaDasarOrder(Connection(), b.kodebarang, IdHarga),
                b.totalstok);
    {
        const QSignalBlocker s(edtKode);
        edtKode->setText(b.kode);
    }
    dbg1->hide();
    edtQty->setFocus();
}

void TfrmOrder::btnTambahClick() {
    CheckRequired(edtKode, QStringLiteral("Kode Barang"),
                  edtKode->text().trimmed().isEmpty() || m_kodebarang.isEmpty());
    CheckRequired(edtQty, QStringLiteral("Jumlah Barang"), edtQty->Nilai().isZero());
    CheckRequired(cbbSatuan, QStringLiteral("Satuan"), cbbSatuan->currentIndex() < 0);
    CheckRequired(edtHarga, QStringLiteral("Harga Barang"), edtHarga->Nilai().isZero());
    // The combo box and m_satuan run in parallel, so the combo index picks the unit with its id
    // and factor; at() throws for an index outside the list.
    const TSatuanOrder& u = m_satuan.at(size_t(cbbSatuan->currentIndex()));
    TBarisTemp b;
    b.KodeBarang = m_kodebarang;
    b.Kode = m_kode;
    b.NamaBarang = edtNama->text();
    b.Grup = m_grup;
    b.Qty = edtQty->Nilai();
    b.QtyAda = edtTersedia->Nilai();
    b.IdSatuan = u.IdSatuan;
    b.Satuan = u.Satuan;
    // This price is per unit chosen. On the supplier side 120000 for a unit with factor 12 gives a
    // HargaDasar of 10000; a factor of zero cannot be divided by, so m_hargaDasar is used instead.
    b.Harga = edtHarga->Nilai();
    // The customer's line keeps the item's own price per base unit; the supplier's
    // the price typed, per base unit of the unit chosen.
    b.HargaDasar = Sisi.LevelHarga || u.Faktor.isZero() ? m_hargaDasar : b.Harga / u.Faktor;
    // A failure is shown and the entry row keeps what was typed.
    TambahBarisTemp(Connection(), Sisi.Data, b);
    BacaTemp(0);
    HitungTotal();
    // Comes after the insert, because it wipes the members the new line was built from. With the
    // focus back on the code, the next item can follow directly.
    BersihkanEntri();
    edtKode->setFocus();
    InputStarted = true;
}

// ---- the line grid ----

void TfrmOrder::BarisSebelumPost() {
    // Runs inside each post of a grid line and brings the dependent columns into line with what
    // was typed. An exception from here leaves the post undone.
    db::Query& q = *qryTemp;
    const QString kolomHarga = Sisi.Data.KolomHarga;
    const QString kolomDasar = Sisi.Data.KolomHargaDasar;
    const std::vector<TSatuanOrder> satuan = SatuanOrder(
        Connection(), q.asString(QStringLiteral("kodebarang")), Sisi.LevelHarga ? IdHarga : 0, false);
    // The unit is typed as text, so it is matched without regard to case or outer spaces: " box "
    // finds "Box", and the list's own spelling is written back below. RaiseRefusal must not
    // return, as u is dereferenced after it.
    const QString nama = q.asString(QStringLiteral("satuan")).trimmed();
    const auto u = std::find_if(satuan.begin(), satuan.end(), [&](const TSatuanOrder& s) {
        return s.Satuan.compare(nama, Qt::CaseInsensitive) == 0;
    });
    if (u == satuan.end())
        RaiseRefusal(QStringLiteral("Satuan %1 tidak ada pada barang %2")
                         .arg(nama, q.asString(QStringLiteral("namabarang"))));
    Decimal harga = q.asDecimal(kolomHarga);
    // The stored idsatuan still belongs to the old unit, so a difference shows that the unit was
    // changed. With a base price of 1000 and a new factor of 12 the line gets 12000, and a price
    // typed in the same edit is dropped.
    if (u->IdSatuan != q.asInteger(QStringLiteral("idsatuan"))) {
        // A unit change prices the line from its price per base unit.
        harga = q.asDecimal(kolomDasar) * u->Faktor;
        q.setValue(QStringLiteral("idsatuan"), u->IdSatuan);
    } else if (!u->Faktor.isZero()) {
        // With the unit unchanged, the price leads and the base price follows: 11400 at factor 12
        // stores 950. A later unit change then starts from the price the user agreed to.
        q.setValue(kolomDasar, QVariant::fromValue(harga / u->Faktor));
    }
    q.setValue(QStringLiteral("satuan"), u->Satuan);
    TBarisOrder b;
    b.Harga = harga;
    b.Qty = q.asDecimal(QStringLiteral("qty"));
    b.DiskPersen = q.asDecimal(QStringLiteral("diskpersen"));
    b.DiskNilai = q.asDecimal(QStringLiteral("disknilai"));
    b.DiskAbcNominal = q.asDecimal(QStringLiteral("diskabcnominal"));
    // The results go into the same post as the edit. Were they left out, the line would keep its
    // old subtotal, and HitungTotal would add that up.
    HitungBarisOrder(b);
    q.setValue(kolomHarga, QVariant::fromValue(harga));
    q.setValue(QStringLiteral("disknominal"), QVariant::fromValue(b.DiskNominal));
    q.setValue(QStringLiteral("disktotal"), QVariant::fromValue(b.DiskTotal()));
    q.setValue(QStringLiteral("subtotal"), QVariant::fromValue(b.Subtotal()));
    InputStarted = true;
}

void TfrmOrder::HapusBaris() {
    // During an edit the Delete key belongs to the text in the cell, so no line is removed then.
    if (qryTemp->isEditing() || qryTemp->isEmpty())
        return;
    // The line is identified by kodebarang alone, so whatever lines hold this item are removed
    // together.
    Connection().execute(
        QStringLiteral("DELETE FROM %1 WHERE `kodebarang` = :kb").arg(Name(Sisi.Data.TabelTemp)),
        {{QStringLiteral("kb"), qryTemp->value(QStringLiteral("kodebarang"))}});
    BacaTemp(3);
    HitungTotal();
}

// The Kode column's lookup: the chosen item takes the current line's place.
void TfrmOrder::GantiBarangBaris(const QString& keyword) {
    if (qryTemp->isEmpty() || qryTemp->recNo() < 0)
        return;
    // Read before the lookup, as it names the line that GantiBarangTemp has to replace.
    const QString lama = qryTemp->asString(QStringLiteral("kodebarang"));
    TFilterBarang f;
    f.Bonus = false;
    f.IdHarga = Sisi.LevelHarga ? IdHarga : 1;
    f.SatuBarisPerBarang = true;
    const TDataBarang b = CariBarang(keyword, f);
    // Drops the search word from the cell even when the lookup is cancelled; it must not be posted
    // as the line's code.
    dbgTemp->cancelPending();
    if (b.kodebarang.isEmpty())
        return;
    TBarisTemp baru;
    baru.KodeBarang = b.kodebarang;
    baru.Kode = b.kode;
    baru.NamaBarang = b.nama;
    baru.Grup = b.grup;
    baru.QtyAda = b.totalstok;
    baru.IdSatuan = b.idsatuan;
    baru.Satuan = b.satuan;
    baru.Harga = b.hargajual;
    GantiBarangTemp(Connection(), Sisi.Data, lama, baru);
    BacaTemp(0);
    // The refresh can move the cursor, so it is put back on the line that now holds the new item.
    qryTemp->locate(QStringLiteral("kodebarang"), b.kodebarang);
    HitungTotal();
    InputStarted = true;
}

// ---- totals ----

void TfrmOrder::HitungTotal() {
    // Writing the results into the edits can raise value signals that lead back here; the flag
    // ends such a nested call at once.
    if (m_menghitung)
        return;
    // Resets the flag on leaving, also when the query throws. If it stayed set, each later recount
    // would return without doing anything.
    const QScopedValueRollback<bool> sedang(m_menghitung, true);
    db::Query q(&Connection(), true);
    // Sums in the database, so the grid's cursor stays where it is. SUM over no rows is NULL,
    // which IFNULL turns into 0, and an edit not yet posted is not part of the sum.
    q.setSql(QStringLiteral("SELECT IFNULL(SUM(`subtotal`), 0) AS s FROM %1").arg(Name(Sisi.Data.TabelTemp)));
    q.open();
    const TTotalOrder t =
        HitungTotalOrder(q.asDecimal(QStringLiteral("s")), edtDiskPersen->Nilai(), edtDiskNilai->Nilai(),
                         edtDiskonABCNominal->Nilai(), edtPersenPajak->Nilai(), edtBayar->Nilai());
    edtSubTotal->SetNilai(t.Subtotal);
    edtDiskNominal->SetNilai(t.DiskNominal);
    edtPajakNominal->SetNilai(t.PajakNominal);
    edtTotal->SetNilai(t.Total);
    edtKembalian->SetNilai(t.Kembalian);
    edtKurangBayar->SetNilai(t.KurangBayar);
}

void TfrmOrder::HitungBayar() {
    // Change and shortage depend on the total, so a new payment goes through the full count.
    HitungTotal();
}

void TfrmOrder::btnDiskonABCClick() {
    const TPersenABC p = BacaDiskonABC(edtDiskonABC->text());
    // The amount is taken from the subtotal as it stands at this moment. The percentages are then
    // written back as text in a uniform a+b+c form, and the new amount reaches the total through
    // the value signal of edtDiskonABCNominal.
    const TDiskonABC d = HitungDiskonABC(edtSubTotal->Nilai(), p.a, p.b, p.c);
    edtDiskonABC->setText(TeksDiskonABC(p.a, p.b, p.c));
    edtDiskonABCNominal->SetNilai(d.Nominal);
}

// ---- save ----

void TfrmOrder::btnSimpanClick() {
    CheckRequired(edtPihak, Sisi.Pihak, IsEmptyKey(IdPihak));
    CheckRequired(edtKaryawan, QStringLiteral("Karyawan"), IsEmptyKey(IdKaryawan));
    // A cell still being edited must get into the temporary table first, because BacaTempOrder
    // reads the lines from there. If that post is refused, the save ends here and the form stays
    // as it is.
    if (!dbgTemp->postPending())
        return;
    TOrder o;
    // The text is empty for an order that has no key yet, and otherwise the number of the order
    // being changed.
    o.Nomor = IsEmptyKey(Key) ? QString() : Key.toString();
    o.Tanggal = dtpTglJual->dateTime();
    o.PerkiraanTglSiap = dtpPerkiraanTglSiap->dateTime();
    o.IdKaryawan = IdKaryawan;
    o.IdPihak = qint32(IdPihak.toLongLong());
    o.DiskPersen = edtDiskPersen->Nilai();
    o.DiskNilai = edtDiskNilai->Nilai();
    o.DiskAbc = edtDiskonABC->text();
    o.DiskAbcNominal = edtDiskonABCNominal->Nilai();
    o.PajakPersen = edtPersenPajak->Nilai();
    o.Bayar = edtBayar->Nilai();
    o.NonCash = rbNonCash->isChecked();
    o.NoKartu = o.NonCash ? QVariant(edtNoKartu->text()) : QVariant(QString());
    // Cash stores bank 0, and so does non-cash without a selection, as index -1 has no data to
    // read. The payment kind below follows the same rule but is kept for cash too.
    o.IdBank = o.NonCash && cbxBank->currentIndex() >= 0 ? qint32(cbxBank->currentData().toInt()) : 0;
    o.IdJenisBayar = cbxJenisBayar->currentIndex() >= 0 ? qint32(cbxJenisBayar->currentData().toInt()) : 0;
    o.Memo = Memo->toPlainText();
    o.IdUser = CurrentUser.IdUser;
    o.Baris = BacaTempOrder(Connection(), Sisi.Data);
    // The limit first, without a transaction: the save checks it again under the
    // party's row lock.
    const QString batas = CekBatasOrder(Connection(), Sisi.Data, o.IdPihak, TotalOrder(o).Total);
    // The check answers with the text to show; an empty text lets the save go on.
    if (!batas.isEmpty()) {
        ShowWarning(batas);
        return;
    }
    TSaveStep step;
    // The order is captured by value, so the write uses what was checked above and not whatever
    // the fields hold when Save calls it.
    step.Write = [this, o](db::Connection& c) { return QVariant(SimpanOrder(c, Sisi.Data, o)); };
    step.SavedMessage = QStringLiteral("Data berhasil disimpan");
    step.Print = chkCetakNota->isChecked();
    step.PrintKind = Sisi.Data.Kind;
    step.PrintMode = srPreview;
    Save(step);
}

// ---- keys ----

bool TfrmOrder::FormKeyDown(QKeyEvent* event) {
    // Only the bare key opens the lookup; F1 with Shift, Ctrl or Alt goes on to the base class.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        CariBarangF1();
        return true;
    }
    return TfrmTransaksi::FormKeyDown(event);
}

bool TfrmOrder::FormKeyPress(QKeyEvent* event) {
    QWidget* f = QApplication::focusWidget();
    // A modifier excludes the key here, so Ctrl+Enter, which the hint under the grid describes, is
    // passed on to the base class.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       event->modifiers() == Qt::NoModifier;
    if (enter) {
        if (f == edtKode) {
            edtKodeEnter();
            return true;
        }
        if (f == edtQty) {
            // Enter in the quantity either moves on to the price or adds the line at once,
            // depending on the side. In the second case the price filled in with the item is used
            // unless it was changed before.
            if (Sisi.QtyKeHarga)
                edtHarga->setFocus();
            else
                btnTambahClick();
            return true;
        }
        if (f == edtHarga) {
            btnTambahClick();
            return true;
        }
        if (dbg1->isAncestorOf(f)) {
            AmbilSaran(true);
            return true;
        }
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && f == edtKode &&
        dbg1->isVisible()) {
        // The focus goes to the view inside dbg1, which the focusChanged handler accepts as part
        // of the list, so the list stays open.
        dbg1->view()->setFocus();
        return true;
    }
    return TfrmTransaksi::FormKeyPress(event);
}

// ---- opener ----

int ShowOrder(const TSisiFormOrder& sisi, const std::function<TfrmOrder*()>& make, const QVariant& key,
              std::function<void()> onAfterSaved) {
    // The side's class name is passed, so opening a supplier order does not ask for an open
    // customer order to be closed.
    CloseFormsByClass(QLatin1String(sisi.Kelas));
    // Stays null if make() throws; deleting a null pointer in the handler then does nothing.
    TfrmOrder* f = nullptr;
    try {
        f = make();
        // Creation fills the bank and payment lists, so it has to come before the hook that
        // selects from them.
        f->EnsureCreated();
        f->SetHook(f->_OnAfterSaved, std::move(onAfterSaved));
        // Must be set before the hook runs: _OnLoad reads the order number from Key, while an
        // empty key leads to _OnClearForm and a new order.
        f->Key = key;
        f->RunHook(TfrmTransaksi::IsEmptyKey(key) ? f->_OnClearForm : f->_OnLoad);
    } catch (const std::exception&) {
        // An order that cannot be loaded (gone meanwhile) opens nothing.
        delete f;
        return mrCancel;
    }
    return f->ShowModal();
}
