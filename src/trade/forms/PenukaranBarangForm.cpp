/*
 * Drives the window that takes goods back into a BS warehouse and, when the exchange box is
 * ticked, gives standard goods out in their place, for the customer or the supplier side. The two
 * line lists live in the temporary tables GudangBSTemp and GudangStandardTemp, not in the widgets:
 * an edit is written there by SQL, then BacaGrid rereads both queries and the totals. Loading or
 * clearing sets the header first; the lookups refuse to run until the pickers they depend on are
 * filled. Saving reads the tables back, gathers the header into plain values and hands both to
 * SimpanPenukaran. Whether that is a new entry, an edit or the second phase follows from Nomor and
 * Mode.
 */
#include "trade/forms/PenukaranBarangForm.h"
#include "forms/FormFields.h"
#include "forms/FormRows.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "platform/SqlLiterals.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The grid SELECTs, KosongkanTemp and the cap check in UbahSel spell these table names out again,
// so a rename must reach those strings too.
const QString TempBS = QStringLiteral("GudangBSTemp");
const QString TempStandard = QStringLiteral("GudangStandardTemp");
// These are grid column positions and must keep the order of the column list in the constructor;
// GridEnter compares against them and BarisBaru puts the cursor on kKode.
enum Kolom { kKode, kNama, kSatuan, kQty, kHarga, kTotal, kMemo };

QString Tabel(bool standard) {
    return standard ? TempStandard : TempBS;
}

// A cell value may arrive as a Decimal or as text. Text is tried with fmt::parseDecimal first, and
// Decimal::fromString is the fallback only when that refuses it.
Decimal Angka(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    Decimal d;
    if (!fmt::parseDecimal(v.toString(), &d))
        d = Decimal::fromString(v.toString());
    return d;
}

QLineEdit* Total(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// The lookups are held in assignable static functions and the line methods call them through
// these, so another function can stand in for the dialog without touching CariBarisKembali or
// CariBarisTukar.
std::function<TDataBarang(const QString&, const TFilterBarang&)> TfrmPenukaranBarang::CariBarangLookup =
    [](const QString& kata, const TFilterBarang& f) { return CariBarang(kata, f); };
std::function<TDataBarangTransaksi(const QString&, NSumberTransaksi, const QString&, const TFilterBarang&)>
    TfrmPenukaranBarang::CariTransaksi =
        [](const QString& kata, NSumberTransaksi s, const QString& no, const TFilterBarang& f) {
            return CariBarangTransaksi(kata, s, no, f);
        };

TfrmPenukaranBarang::TfrmPenukaranBarang(NSisiPenukaran sisi, QWidget* parent)
    : TfrmEntriStok(parent), Sisi(SisiPenukaran(sisi)) {
    const bool pelanggan = sisi == NSisiPenukaran::Pelanggan;
    resize(960, 640);
    auto* v = new QVBoxLayout(pnlTrans);
    auto* kepala = new QWidget(pnlTrans);
    kepala->setObjectName(QStringLiteral("pnlHeader"));
    const auto [kiri, kanan] = DuaKolom(kepala);
    TFormRows rk(kiri, 4);
    auto* ref = new QWidget(kiri);
    auto* hr = new QHBoxLayout(ref);
    hr->setContentsMargins(0, 0, 0, 0);
    chkNoFaktur = new QCheckBox(ref);
    chkNoFaktur->setObjectName(QStringLiteral("chkNoFaktur"));
    edtNoFaktur = new QLineEdit(ref);
    edtNoFaktur->setObjectName(QStringLiteral("edtNoFaktur"));
    edtNoFaktur->setReadOnly(true);
    btnCariDokumen = new QToolButton(ref);
    btnCariDokumen->setObjectName(pelanggan ? QStringLiteral("btnCariPenjualan")
                                            : QStringLiteral("btnCaripembelian"));
    btnCariDokumen->setText(QStringLiteral("..."));
    hr->addWidget(chkNoFaktur);
    hr->addWidget(edtNoFaktur);
    hr->addWidget(btnCariDokumen);
    rk.Add(Sisi.NamaDokumen, ref);
    rk.Add(QStringLiteral("Karyawan"), BuatKaryawan(kiri));
    rk.Add(QStringLiteral("Gudang BS"),
           BarisPilihan(kiri, QStringLiteral("GudangBS"), edtGudangBS, btnCariGudangBS));
    rk.Add(Sisi.NamaPihak, BarisPilihan(kiri, Sisi.NamaPihak, edtPihak, btnCariPihak));
    TFormRows rn(kanan, 4);
    dtpTglPengembalian = FieldTanggal(kanan, "dtpTglPengembalian");
    rn.Add(QStringLiteral("Tgl Pengembalian"), dtpTglPengembalian);
    auto* tukar = new QWidget(kanan);
    auto* ht = new QHBoxLayout(tukar);
    ht->setContentsMargins(0, 0, 0, 0);
    chkTglPenukaran = new QCheckBox(tukar);
    chkTglPenukaran->setObjectName(QStringLiteral("chkTglPenukaran"));
    dtpTglPenukaran = FieldTanggal(tukar, "dtpTglPenukaran");
    ht->addWidget(chkTglPenukaran);
    ht->addWidget(dtpTglPenukaran, 1);
    rn.Add(QStringLiteral("Tgl Penukaran"), tukar);
    lblGudangStandard = rn.Add(
        QStringLiteral("Gudang Standard"),
        BarisPilihan(kanan, QStringLiteral("GudangStandard"), edtGudangStandard, btnCariGudangStandard),
        QStringLiteral("lblGudangStandard"));
    lblNoPenukaran = new QLabel(kanan);
    lblNoPenukaran->setObjectName(QStringLiteral("lblNoPenukaran"));
    rn.Grid()->addWidget(lblNoPenukaran, rn.NextRow(), 0, 1, 2);
    v->addWidget(kepala);

    // Both grids share one column list and differ only in the heading of the name column, which
    // lets GridEnter and BarisBaru use the same positions on either.
    const auto kolom = [](const QString& nama) {
        return QList<db::GridColumn>{Kolom("kode", QStringLiteral("Kode Barang"), false),
                                     Kolom("namabarang", nama, true),
                                     Kolom("satuan", QStringLiteral("Satuan"), true),
                                     Kolom("qty", QStringLiteral("Qty"), false),
                                     Kolom("harga", QStringLiteral("Harga"), false),
                                     Kolom("total", QStringLiteral("Total"), true),
                                     Kolom("memo", QStringLiteral("Memo"), false)};
    };
    // The first sort term is 0 for a filled line and 1 for one with an empty kodebarang, so the
    // line being started stays at the bottom while the others sort by code. The second grid sorts
    // alike.
    BuatGrid(pnlTrans, QStringLiteral("SELECT * FROM GudangBSTemp ORDER BY kodebarang = '', kodebarang"),
             QStringLiteral("kodebarang"), kolom(QStringLiteral("Nama Barang BS yg Dikembalikan")));
    v->addWidget(dbgTemp, 1);
    pnlGudangStandard = new QWidget(pnlTrans);
    pnlGudangStandard->setObjectName(QStringLiteral("pnlGudangStandard"));
    auto* vs = new QVBoxLayout(pnlGudangStandard);
    vs->setContentsMargins(0, 0, 0, 0);
    dbgGudangStandard =
        BuatGridLain(pnlGudangStandard, QStringLiteral("dbgGudangStandard"), qryStandard,
                     QStringLiteral("SELECT * FROM GudangStandardTemp ORDER BY kodebarang = '', kodebarang"),
                     QStringLiteral("kodebarang"), kolom(QStringLiteral("Nama Barang Standard Penukar")));
    vs->addWidget(dbgGudangStandard);
    v->addWidget(pnlGudangStandard, 1);

    auto* bawah = new QWidget(pnlTrans);
    bawah->setObjectName(QStringLiteral("pnlSummary"));
    auto* hb = new QHBoxLayout(bawah);
    hb->setContentsMargins(0, 0, 0, 0);
    auto* catatan = new QWidget(bawah);
    TFormRows rc(catatan, 0);
    Memo = new QPlainTextEdit(catatan);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Tab leaves the note for the next field instead of putting a tab character into the text.
    Memo->setTabChangesFocus(true);
    Memo->setFixedHeight(56);
    rc.Add(QStringLiteral("Catatan"), Memo);
    auto* petunjuk = new QLabel(QStringLiteral("* CTRL + ENTER untuk pindah ke baris bawahnya "), catatan);
    rc.Grid()->addWidget(petunjuk, rc.NextRow(), 0, 1, 2);
    hb->addWidget(catatan, 2);
    auto* total = new QWidget(bawah);
    TFormRows rt(total, 0);
    edtTotalBS = Total(total, "edtTotalBS");
    edtTotalStandard = Total(total, "edtTotalStandard");
    edtSelisih = Total(total, "edtSelisih");
    rt.Add(QStringLiteral("Total BS"), edtTotalBS);
    rt.Add(QStringLiteral("Total Standard"), edtTotalStandard);
    rt.Add(QStringLiteral("Selisih"), edtSelisih);
    hb->addWidget(total, 1);
    v->addWidget(bawah);

    // The constructor only declares the tables and their queries; the queries are opened in
    // FormCreate.
    DeclareTempTable(TempBS, SqlBuatGudangBSTemp, qryTemp);
    DeclareTempTable(TempStandard, SqlBuatGudangStandardTemp, qryStandard);
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { Muat(Key.toString()); });
    OnClick(btnCariDokumen, [this] { SetDokumen(PilihDokumen(edtNoFaktur->text())); });
    OnClick(btnCariPihak, [this] {
        QVariant id;
        QString nama;
        if (PilihPihak(edtPihak->text(), id, nama))
            SetPihak(id, nama);
    });
    OnClick(btnCariGudangBS, [this] {
        const TDataGudang g = PilihDataGudang(edtGudangBS->text());
        SetGudangBS(g.idgudang, g.asalgudang);
    });
    OnClick(btnCariGudangStandard, [this] {
        const TDataGudang g = PilihDataGudang(edtGudangStandard->text());
        SetGudangStandard(g.idgudang, g.asalgudang);
    });
    // The clicked signal comes from the user and not from setChecked, so loading or clearing can
    // set the boxes without running these handlers. With toggled, a load that unticks the
    // reference box would run chkNoFakturClick and wipe the party.
    connect(chkNoFaktur, &QCheckBox::clicked, this,
            [this] { RunHandler(this, [this] { chkNoFakturClick(); }); });
    connect(chkTglPenukaran, &QCheckBox::clicked, this,
            [this] { RunHandler(this, [this] { chkTglPenukaranClick(); }); });
    // The note is a TEXT column; the line memos hold 100 characters.
}

void TfrmPenukaranBarang::FormCreate() {
    TfrmEntriStok::FormCreate();
    // Opened after the base class has done its own FormCreate, because a SELECT on the temporary
    // tables fails unless they exist.
    qryTemp->open();
    qryStandard->open();
}

// True for a stored return opened to receive its replacement goods. A Nomor with Mode "Ubah" is a
// plain edit, and an empty Nomor is a new entry whatever Mode says.
bool TfrmPenukaranBarang::ModePenukaran() const {
    return !Nomor.isEmpty() && Mode != QLatin1String("Ubah");
}

void TfrmPenukaranBarang::KosongkanTemp(bool bs, bool standard) {
    if (bs)
        Connection().execute(QStringLiteral("TRUNCATE TABLE GudangBSTemp"));
    if (standard)
        Connection().execute(QStringLiteral("TRUNCATE TABLE GudangStandardTemp"));
}

// Call this after any write to the temporary tables, otherwise the grids and the three totals show
// the old state. Callers that care about the current line locate it again by kodebarang
// afterwards.
void TfrmPenukaranBarang::BacaGrid() {
    RefreshQuery(qryTemp, 3);
    RefreshQuery(qryStandard, 3);
    HitungTotal();
}

void TfrmPenukaranBarang::_OnClearFormExecute() {
    Nomor.clear(); // the mode stays: without a number it is a new exchange
    NoDokumen.clear();
    IdPihak = IdGudangBS = IdGudangStandard = QVariant();
    for (QLineEdit* e : {edtNoFaktur, edtPihak, edtGudangBS, edtGudangStandard})
        e->clear();
    Memo->clear();
    // The same widgets that Muat disables for a recorded return. The two lists must stay alike, or
    // a control locked by one load stays locked in the next blank entry.
    for (QWidget* w :
         std::initializer_list<QWidget*>{dbgTemp, btnCariDokumen, btnCariKaryawan, dtpTglPengembalian,
                                         chkTglPenukaran, chkNoFaktur, btnCariGudangBS})
        w->setEnabled(true);
    chkNoFaktur->setChecked(true);
    edtNoFaktur->setEnabled(true);
    lblNoPenukaran->hide();
    const QDate hariIni = KsDB->ServerTime().date();
    dtpTglPengembalian->setDate(hariIni);
    dtpTglPenukaran->setDate(hariIni);
    chkTglPenukaran->setChecked(false);
    // Setting the box in code does not run its click handler, so the exchange fields have to be
    // hidden here explicitly.
    TerapkanPenukaran();
    KosongkanTemp(true, true);
    IsiKaryawanPengguna();
    TerapkanTombolPihak();
    BacaGrid();
    InputStarted = false;
}

// Fills the header from the stored record, then locks it if only the replacement phase is left to
// enter. The method itself writes no lines; it rereads the temporary tables through BacaGrid after
// MuatPenukaran has returned.
void TfrmPenukaranBarang::Muat(const QString& no) {
    const TKepalaPenukaran h = MuatPenukaran(Connection(), Sisi, no);
    Nomor = h.Nomor;
    NoDokumen = h.NoDokumen;
    chkNoFaktur->setChecked(!h.NoDokumen.isEmpty());
    // NoDokumen is the key used for lookups and saving, while NoDokumenTampil is only for display;
    // the key is shown when there is no separate display number.
    edtNoFaktur->setText(h.NoDokumenTampil.isEmpty() ? h.NoDokumen : h.NoDokumenTampil);
    if (h.NoDokumen.isEmpty())
        edtNoFaktur->clear();
    edtNoFaktur->setEnabled(!h.NoDokumen.isEmpty());
    btnCariDokumen->setEnabled(!h.NoDokumen.isEmpty());
    lblNoPenukaran->setText(QStringLiteral("No Penukaran : ") + h.Nomor);
    // An id of 0 in the record means none and becomes a null QVariant here, since the
    // required-field checks test isNull. Saving goes the other way: toInt turns the null back into
    // 0.
    IdPihak = h.IdPihak ? QVariant(h.IdPihak) : QVariant();
    edtPihak->setText(h.NamaPihak);
    dtpTglPengembalian->setDate(h.TglPengembalian);
    IdKaryawan = h.IdKaryawan ? QVariant(h.IdKaryawan) : QVariant();
    edtKaryawan->setText(h.NamaKaryawan);
    Memo->setPlainText(h.Catatan);
    IdGudangBS = h.IdGudangBS ? QVariant(h.IdGudangBS) : QVariant();
    edtGudangBS->setText(h.GudangBS);
    chkNoFaktur->setEnabled(false);
    // Today by the server's clock is the default exchange date; a record that already has an
    // exchange replaces it just below with the stored date.
    dtpTglPenukaran->setDate(KsDB->ServerTime().date());
    if (h.Penukaran) {
        dtpTglPenukaran->setDate(h.TglPenukaran);
        IdGudangStandard = h.IdGudangStandart ? QVariant(h.IdGudangStandart) : QVariant();
        edtGudangStandard->setText(h.GudangStandard);
    } else {
        IdGudangStandard = QVariant();
        edtGudangStandard->clear();
    }
    chkTglPenukaran->setChecked(h.Penukaran);
    TerapkanPenukaran();
    TerapkanTombolPihak();
    BacaGrid();
    // Nomor is set above, so what decides here is Mode: with "Ubah" the header stays editable and
    // the reference box is unlocked again, otherwise the replacement phase is forced on.
    if (!ModePenukaran()) {
        lblNoPenukaran->hide();
        chkNoFaktur->setEnabled(true);
    } else {
        lblNoPenukaran->show();
        chkTglPenukaran->setChecked(true);
        // The return phase is recorded: its lines, reference, employee, date and
        // warehouse stay as stored.
        for (QWidget* w :
             std::initializer_list<QWidget*>{dbgTemp, btnCariDokumen, btnCariKaryawan, dtpTglPengembalian,
                                             chkTglPenukaran, chkNoFaktur, btnCariGudangBS})
            w->setEnabled(false);
        // A second call is needed because the box may have been unticked at the first one, for a
        // return without an exchange, and ticking it in code does not show the standard warehouse
        // and its grid.
        TerapkanPenukaran();
    }
}

// Brings the visible fields in line with the exchange box. It only shows, hides and enables: lines
// already in GudangStandardTemp stay there when the box is unticked, and saving then leaves them
// out.
void TfrmPenukaranBarang::TerapkanPenukaran() {
    const bool on = chkTglPenukaran->isChecked();
    lblGudangStandard->setVisible(on);
    edtGudangStandard->setVisible(on);
    btnCariGudangStandard->setVisible(on);
    pnlGudangStandard->setVisible(on);
    dtpTglPenukaran->setEnabled(on);
}

void TfrmPenukaranBarang::chkTglPenukaranClick() {
    TerapkanPenukaran();
}

// Works from the text of the reference field, so it must run after that field has been set or
// cleared.
void TfrmPenukaranBarang::TerapkanTombolPihak() {
    // A referenced document fixes the party.
    btnCariPihak->setEnabled(edtNoFaktur->text().isEmpty());
}

void TfrmPenukaranBarang::chkNoFakturClick() {
    const bool on = chkNoFaktur->isChecked();
    edtNoFaktur->setEnabled(on);
    btnCariDokumen->setEnabled(on);
    // Without a reference the party that came with the document goes too, and its picker opens
    // again so that one can be chosen by hand. Ticking the box clears nothing.
    if (!on) {
        NoDokumen.clear();
        IdPihak = QVariant();
        edtNoFaktur->clear();
        edtPihak->clear();
        btnCariPihak->setEnabled(true);
    }
}

void TfrmPenukaranBarang::SetDokumen(const TPilihanDokumen& d) {
    if (!d.NoDokumen.isEmpty()) {
        // The key and the shown number are kept apart: CariTransaksi and BarisDariDokumen get
        // NoDokumen, never the text of the field.
        NoDokumen = d.NoDokumen;
        edtNoFaktur->setText(d.Tampil);
        IdPihak = d.IdPihak;
        edtPihak->setText(d.NamaPihak);
    }
    TerapkanTombolPihak();
    KosongkanTemp(true, true);
    BacaGrid();
}

void TfrmPenukaranBarang::SetPihak(const QVariant& id, const QString& nama) {
    // A null id means nothing was picked, and the earlier party stays.
    if (id.isNull())
        return;
    IdPihak = id;
    edtPihak->setText(nama);
}

void TfrmPenukaranBarang::SetGudangBS(const QVariant& id, const QString& nama) {
    if (!id.isNull()) {
        IdGudangBS = id;
        edtGudangBS->setText(nama);
    }
    KosongkanTemp(true, false);
    BacaGrid();
}

void TfrmPenukaranBarang::SetGudangStandard(const QVariant& id, const QString& nama) {
    if (!id.isNull()) {
        IdGudangStandard = id;
        edtGudangStandard->setText(nama);
    }
    KosongkanTemp(false, true);
    BacaGrid();
}

// Sums harga * qty afresh from the tables instead of adding up the stored total column. The
// difference is returned minus replacement, so 150000 back against 180000 out gives -30000.
void TfrmPenukaranBarang::HitungTotal() {
    const auto jumlah = [this](const QString& t) {
        auto q = OpenReadOnlyQuery(QStringLiteral("SELECT SUM(harga * qty) FROM %1").arg(t), &Connection());
        return q->isEmpty() ? Decimal() : Decimal::fromString(QString::fromUtf8(q->rawValue(0, 0)));
    };
    const Decimal bs = jumlah(TempBS);
    const Decimal standard = jumlah(TempStandard);
    edtTotalBS->setText(fmt::amount(bs));
    edtTotalStandard->setText(fmt::amount(standard));
    edtSelisih->setText(fmt::amount(bs - standard));
}

// ---- lines ----

void TfrmPenukaranBarang::IsiBaris(bool standard, const QString& lama, const QString& kodebarang,
                                   const QString& kode, const QString& nama, int idsatuan,
                                   const QString& satuan, const Decimal& qty, const Decimal& qtymaks,
                                   const Decimal& harga) {
    // Puts an item on the line whose key was lama, or adds a line if there is none. With lama
    // empty the update hits the blank line from BarisBaru and turns it into the item's line; with
    // lama "A1" that line is changed to the new item. The total is worked out here, so 2 at 15000
    // stores 30000. Only the return table gets qtymaks.
    TFieldValues nilai{{"kodebarang", kodebarang}, {"kode", kode},        {"namabarang", nama.left(50)},
                       {"idsatuan", idsatuan},     {"satuan", satuan},    {"qty", qty},
                       {"harga", harga},           {"total", qty * harga}};
    if (!standard)
        nilai.append({"qtymaks", qtymaks});
    // An item stands once in each list: the table's key refuses it twice.
    UpdateData(Connection(), Tabel(standard), nilai, {{"kodebarang", lama}});
    // The test is on lines matched by the key, so rewriting a line with the values it already has
    // does not fall through to an insert of the same item.
    if (Connection().lastMatchedRows() == 0)
        InsertData(Connection(), Tabel(standard), nilai);
    BacaGrid();
    db::Query* q = standard ? qryStandard : qryTemp;
    q->locate(QStringLiteral("kodebarang"), kodebarang);
}

void TfrmPenukaranBarang::BatalBaris(bool standard) {
    // Nothing chosen: a line being started is dropped, a filled one keeps its item.
    Connection().execute(QStringLiteral("DELETE FROM %1 WHERE kodebarang = ''").arg(Tabel(standard)));
    BacaGrid();
}

// An empty result stands for a closed query, an empty list and the blank line alike. Callers use
// it as the old key, and IsiBaris then fills the blank line or inserts.
static QString KodeSekarang(const db::Query* q, const char* field) {
    return q->isOpen() && !q->isEmpty() ? q->value(QLatin1String(field)).toString() : QString();
}

// Finds the returned item for the current line. A null diketik means Enter was pressed on the
// line, and its own code is the keyword; otherwise the typed text is. The warehouse, party and
// employee are required first, and the reference only while its box is ticked.
void TfrmPenukaranBarang::CariBarisKembali(const QString* diketik) {
    if (!CheckRequired(edtGudangBS, QStringLiteral("Gudang BS"), IdGudangBS.isNull()) ||
        !CheckRequired(edtPihak, Sisi.NamaPihak, IdPihak.isNull()) ||
        !CheckRequired(edtKaryawan, QStringLiteral("Karyawan"),
                       IdKaryawan.isNull() || IdKaryawan.toInt() == 0) ||
        !CheckRequired(edtNoFaktur, Sisi.NamaDokumen,
                       chkNoFaktur->isChecked() && edtNoFaktur->text().isEmpty()))
        return;
    const QString lama = KodeSekarang(qryTemp, "kodebarang");
    const QString kata = diketik ? *diketik : KodeSekarang(qryTemp, "kode");
    // After the checks above, an empty field here means a return without a document: the item
    // comes from the general lookup with quantity 1, its selling price and a zero qtymaks, which
    // UbahSel treats as no cap.
    if (edtNoFaktur->text().isEmpty()) {
        ShowInfo(InfoTanpaDokumen());
        const TDataBarang b = CariKembaliTanpaDokumen(kata);
        if (b.kodebarang.isEmpty()) {
            if (lama.isEmpty())
                ShowInfo(QStringLiteral("kodebarang null"));
            BatalBaris(false);
            return;
        }
        IsiBaris(false, lama, b.kodebarang, b.kode, b.nama, b.idsatuan, b.satuan, Decimal(1), Decimal(),
                 b.hargajual);
        return;
    }
    TFilterBarang f;
    f.Grup = QStringLiteral("Barang");
    f.TabelTemp = NTabelTemp::ttGudangBS;
    // The search is confined to the referenced document, read as a sale on the customer side and
    // as a purchase otherwise.
    const TDataBarangTransaksi t = CariTransaksi(
        kata, Sisi.Sisi == NSisiPenukaran::Pelanggan ? NSumberTransaksi::stJual : NSumberTransaksi::stBeli,
        NoDokumen, f);
    if (t.kodebarang.isEmpty()) {
        BatalBaris(false);
        return;
    }
    // The quantity, cap and price are those BarisDariDokumen derives from the picked row. The cap
    // is stored with the line, so later edits are held to it without asking the document again.
    const TBarisDokumen b = BarisDariDokumen(Connection(), Sisi, NoDokumen, t.kodebarang, t.qty, t.harganota);
    IsiBaris(false, lama, t.kodebarang, t.kode, t.nama, t.idsatuan, t.satuan, b.Qty, b.QtyMaks, b.Harga);
}

// Finds the replacement for the current line of the second grid. The party is not checked here,
// but the standard warehouse must be set because the filter limits the search to it and to stock
// above zero.
void TfrmPenukaranBarang::CariBarisTukar(const QString* diketik) {
    if (!CheckRequired(edtGudangStandard, QStringLiteral("Gudang Standard"), IdGudangStandard.isNull()) ||
        !CheckRequired(edtKaryawan, QStringLiteral("Karyawan"),
                       IdKaryawan.isNull() || IdKaryawan.toInt() == 0))
        return;
    const QString lama = KodeSekarang(qryStandard, "kodebarang");
    // The replacement is looked up as the item being returned (or as typed).
    const QString kata = diketik ? *diketik : KodeSekarang(qryTemp, "kode");
    TFilterBarang f;
    f.IdGudang = IdGudangStandard.toInt();
    f.Grup = QStringLiteral("Barang");
    f.TabelTemp = NTabelTemp::ttGudangStandard;
    f.StokDiAtasNol = true;
    const TDataBarang b = CariBarangLookup(kata, f);
    if (b.kodebarang.isEmpty()) {
        if (lama.isEmpty())
            ShowInfo(QStringLiteral("kodebarang null"));
        BatalBaris(true);
        return;
    }
    IsiBaris(true, lama, b.kodebarang, b.kode, b.nama, b.idsatuan, b.satuan, Decimal(1), Decimal(),
             b.hargajual);
}

// Writes one edited cell to the line with this key and rereads the grids. A field name other than
// memo and qty lands in harga, so the caller must let only known names through, as SelDiketik
// does. The blank line has no key and is left alone.
void TfrmPenukaranBarang::UbahSel(bool standard, const QString& kodebarang, const QString& field,
                                  const QVariant& value) {
    if (kodebarang.isEmpty())
        return;
    const QString t = Tabel(standard);
    const db::Params kunci{{QStringLiteral("k"), kodebarang}};
    if (field == QLatin1String("memo")) {
        Connection().execute(
            QStringLiteral("UPDATE %1 SET memo = :m WHERE kodebarang = :k").arg(t),
            {{QStringLiteral("m"), value.toString().left(100)}, {QStringLiteral("k"), kodebarang}});
    } else {
        const Decimal n = Angka(value);
        // The total is computed from the new value itself, not from the column being changed, so
        // the order of the assignments does not matter. Typing qty 3 on a line priced 12000 sets
        // total to 3 * 12000 = 36000.
        Connection().execute(
            QStringLiteral("UPDATE %1 SET %2 = :n, total = %3 WHERE kodebarang = :k")
                .arg(t, field == QLatin1String("qty") ? QStringLiteral("qty") : QStringLiteral("harga"),
                     field == QLatin1String("qty") ? QStringLiteral(":n * harga")
                                                   : QStringLiteral("qty * :n")),
            {{QStringLiteral("n"), n.toSqlString()}, {QStringLiteral("k"), kodebarang}});
        // Runs after the new value is stored and corrects it in place. With qtymaks 2.5 and price
        // 10000, typing 2.7 is cut to qty 2.5 and total 25000. A qtymaks of 0 means no cap.
        if (!standard) {
            // The cap of a line taken from the document compares decimals: a 2.5 kg
            // line allows 2.5, not 2 nor 2.7.
            auto q = OpenReadOnlyQuery(
                QStringLiteral("SELECT qtymaks FROM GudangBSTemp WHERE kodebarang = %1 AND qtymaks <> 0 "
                               "AND qtymaks < qty")
                    .arg(QuotedSQL(kodebarang)),
                &Connection());
            if (!q->isEmpty()) {
                Connection().execute(QStringLiteral("UPDATE GudangBSTemp SET qty = qtymaks, total = qtymaks "
                                                    "* harga WHERE kodebarang = :k"),
                                     kunci);
                // The grid is reread before the warning appears, so the user already sees the
                // reduced quantity behind the message.
                BacaGrid();
                qryTemp->locate(QStringLiteral("kodebarang"), kodebarang);
                ShowWarning(QStringLiteral("Qty melebihi qty yg dijual"));
                return;
            }
        }
    }
    BacaGrid();
    (standard ? qryStandard : qryTemp)->locate(QStringLiteral("kodebarang"), kodebarang);
}

void TfrmPenukaranBarang::HapusBaris(bool standard, const QString& kodebarang) {
    db::Query* q = standard ? qryStandard : qryTemp;
    // The key may be empty: on a blank line that is its real key, and the delete removes just that
    // line.
    if (q->isEmpty())
        return;
    Connection().execute(QStringLiteral("DELETE FROM %1 WHERE kodebarang = :k").arg(Tabel(standard)),
                         {{QStringLiteral("k"), kodebarang}});
    BacaGrid();
}

// Receives a finished cell edit from the active grid, with key as the line's kodebarang. Fields
// other than the four handled here are ignored.
void TfrmPenukaranBarang::SelDiketik(const QString& field, const QVariant& value, const QVariant& key) {
    const bool standard = Standard();
    if (field == QLatin1String("kode")) {
        // A code typed opens the lookup on the line with it as the keyword.
        const QString kata = value.toString().trimmed();
        if (standard)
            CariBarisTukar(&kata);
        else
            CariBarisKembali(&kata);
        return;
    }
    if (field == QLatin1String("qty") || field == QLatin1String("harga") || field == QLatin1String("memo"))
        UbahSel(standard, key.toString(), field, value);
}

// Starts a line by inserting one with an empty kodebarang, which is the mark the other methods
// look for: IsiBaris fills it, BatalBaris deletes it. If one already stands there, the cursor
// simply goes to it.
void TfrmPenukaranBarang::BarisBaru() {
    const bool standard = Standard();
    db::Grid* g = GridAktif();
    db::Query* q = standard ? qryStandard : qryTemp;
    TKsSQL kosong;
    kosong.TableName = Tabel(standard);
    kosong.InsertMode = 1; // the blank line stands once
    kosong.AddRow({{QStringLiteral("kodebarang"), QStringLiteral("")},
                   {QStringLiteral("kode"), QStringLiteral("")},
                   {QStringLiteral("qty"), 0},
                   {QStringLiteral("harga"), 0},
                   {QStringLiteral("total"), 0}});
    kosong.ExecInsert(Connection());
    BacaGrid();
    // The reread may have moved the current row, so the blank line is looked up by its empty key
    // before the cursor is set on its code cell.
    q->locate(QStringLiteral("kodebarang"), QString());
    g->view()->setCurrentIndex(g->model()->index(q->recNo(), kKode));
}

void TfrmPenukaranBarang::HapusBarisSekarang() {
    const bool standard = Standard();
    HapusBaris(standard, KodeSekarang(standard ? qryStandard : qryTemp, "kodebarang"));
}

// Enter walks through a line cell by cell. On an empty list it starts a line; in the code or name
// cell of a blank line it opens the lookup; from the memo it goes on to the next line.
void TfrmPenukaranBarang::GridEnter() {
    const bool standard = Standard();
    db::Grid* g = GridAktif();
    db::Query* q = standard ? qryStandard : qryTemp;
    const QModelIndex i = g->view()->currentIndex();
    if (q->isEmpty())
        BarisBaru();
    else if ((!i.isValid() || i.column() <= kNama) && KodeSekarang(q, "kodebarang").isEmpty()) {
        if (standard)
            CariBarisTukar();
        else
            CariBarisKembali();
    } else if (i.column() < kMemo)
        g->view()->setCurrentIndex(g->model()->index(i.row(), i.column() + 1));
    else
        PindahBarisBawah();
}

void TfrmPenukaranBarang::PindahBarisBawah() {
    db::Grid* g = GridAktif();
    db::Query* q = g->query();
    const QModelIndex i = g->view()->currentIndex();
    // With three lines, row 1 moves to row 2, while on row 2 the test 3 < 3 fails and a new line
    // is started.
    if (i.isValid() && i.row() + 1 < q->rowCount())
        g->view()->setCurrentIndex(g->model()->index(i.row() + 1, kKode));
    else
        BarisBaru();
}

bool TfrmPenukaranBarang::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (o == dbgTemp->view() || o == dbgGudangStandard->view())) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            k->modifiers() & Qt::ControlModifier) {
            // PindahBarisBawah works on the active grid, so the grid that received the key must be
            // made active first.
            SetGridAktif(o == dbgTemp->view() ? dbgTemp : dbgGudangStandard);
            RunHandler(this, [this] { PindahBarisBawah(); });
            // Consuming the key keeps Ctrl+Enter from also being handled as an ordinary Enter;
            // other keys go on to the base class.
            return true;
        }
    }
    return TfrmEntriStok::eventFilter(o, e);
}

// ---- save ----

void TfrmPenukaranBarang::btnSimpanClick() {
    if (!CheckRequired(edtPihak, Sisi.NamaPihak, IdPihak.isNull()) ||
        !CheckRequired(edtKaryawan, QStringLiteral("Karyawan"),
                       IdKaryawan.isNull() || IdKaryawan.toInt() == 0) ||
        !CheckRequired(edtGudangBS, QStringLiteral("Gudang BS"), IdGudangBS.isNull()) ||
        !CheckRequired(edtNoFaktur, Sisi.NamaDokumen,
                       chkNoFaktur->isChecked() && edtNoFaktur->text().isEmpty()) ||
        !CheckRequired(edtGudangStandard, QStringLiteral("Gudang Standard"),
                       chkTglPenukaran->isChecked() && IdGudangStandard.isNull()))
        return;
    if (SesiBerganti())
        return;
    TPenukaran d;
    d.Kembali = BarisPenukaranTemp(Connection(), TempBS);
    if (d.Kembali.empty()) {
        ShowWarning(SBarangKembaliKosong);
        return;
    }
    d.Penukaran = chkTglPenukaran->isChecked();
    // Replacement lines are read only for an exchange, and then at least one is needed; a return
    // alone is saved with Tukar empty.
    if (d.Penukaran) {
        d.Tukar = BarisPenukaranTemp(Connection(), TempStandard);
        if (d.Tukar.empty()) {
            ShowWarning(SBarangPenggantiKosong);
            return;
        }
    }
    d.Nomor = Nomor;
    // An empty Nomor gives Baru, a Nomor with Mode "Ubah" gives Ubah, and a Nomor in any other
    // mode gives Penukaran, the same split that Muat uses for locking the header.
    d.Mode = Nomor.isEmpty() ? NModePenukaran::Baru
                             : (ModePenukaran() ? NModePenukaran::Penukaran : NModePenukaran::Ubah);
    // The box decides, not the stored key, so an unticked box saves no reference.
    d.NoDokumen = chkNoFaktur->isChecked() ? NoDokumen : QString();
    d.IdPihak = IdPihak.toInt();
    d.TglPengembalian = dtpTglPengembalian->date();
    d.TglPenukaran = dtpTglPenukaran->date();
    d.IdGudangStandart = IdGudangStandard.toInt();
    d.IdGudangBS = IdGudangBS.toInt();
    d.Catatan = Memo->toPlainText();
    d.IdKaryawan = IdKaryawan.toInt();
    d.IdUser = CurrentUser.IdUser;
    const TSisiPenukaran* sisi = &Sisi;
    TSaveStep step;
    // The record is captured by value, so the write works on the data as gathered here and does
    // not read the widgets.
    step.Write = [d, sisi](db::Connection& c) { return QVariant(SimpanPenukaran(c, *sisi, d)); };
    step.SavedMessage = SSavedSuccessfully;
    Save(step);
}
