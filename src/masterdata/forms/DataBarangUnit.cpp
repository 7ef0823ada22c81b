/*
 * Shows the item list with its filters, the stock per warehouse of the current item, and the
 * printing of reports and labels. The constructor builds the widgets and wires them, and
 * FormCreate adds connections, rights and columns. Rows are chosen by the Filter button or by the
 * stock box: each installs one statement in qryDaftar and a matching one in qryLaporan, and sets
 * m_gudangDetail for the warehouse detail. Edits, imports and deletions afterwards reread the list
 * with the statement already installed.
 */
#include "masterdata/forms/DataBarangUnit.h"
#include "forms/FormRows.h"
#include "forms/TombolLipat.h"
#include "masterdata/BarangSimpan.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "masterdata/forms/TambahBarangUnit.h"
#include "platform/DbError.h"
#include "platform/DbTransaction.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MenuBarang = 15;

db::GridColumn Kolom(const char* field, const QString& title, int width = 0) {
    db::GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.width = width;
    return c;
}

db::GridColumn Centang(const char* field, const QString& title) {
    db::GridColumn c = Kolom(field, title, 70);
    c.checkBox = true;
    c.align = Qt::AlignCenter;
    return c;
}

// An "all" box with its read-only field and search button.
void BarisPilihan(QGridLayout* g, int row, QWidget* parent, const QString& caption, QCheckBox*& semua,
                  const QString& semuaCaption, QLineEdit*& edit, QToolButton*& button, const QString& name) {
    g->addWidget(new QLabel(caption, parent), row, 0, 1, 2);
    // The starting state is "all", with the field and the button disabled. It is set by hand
    // because the toggle handler is connected later, in SambungAksi. One choice fills three grid
    // rows, so the callers use rows 0, 3 and 6.
    semua = new QCheckBox(semuaCaption, parent);
    semua->setObjectName(QStringLiteral("chkSemua") + name);
    semua->setChecked(true);
    g->addWidget(semua, row + 1, 0, 1, 2);
    edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("edt") + name);
    edit->setReadOnly(true);
    edit->setEnabled(false);
    button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("btnCari") + name);
    button->setText(QStringLiteral("..."));
    button->setEnabled(false);
    g->addWidget(edit, row + 2, 0);
    g->addWidget(button, row + 2, 1);
}

// A statement with its bound values into a closed query.
void Pasang(db::Query* q, const QString& sql, const db::Params& params) {
    // The query is left closed with just the new values bound; clearing first keeps out a
    // parameter of the previous statement. Opening is up to the caller.
    q->close();
    q->setSql(sql);
    q->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
}

TPilihanSemua Pilihan(const QCheckBox* semua, const QLineEdit* edit) {
    // An id is taken over only when "all" is unticked and the field holds a key. Unticked with key
    // 4 gives Semua false and Id 4; unticked with nothing chosen leaves Id at its default.
    TPilihanSemua p;
    p.Semua = semua->isChecked();
    const QVariant k = GetEditKey(edit);
    if (!p.Semua && k.isValid() && !k.isNull())
        p.Id = k.toInt();
    return p;
}

} // namespace

TfrmDataBarang::TfrmDataBarang(QWidget* parent, QObject* owner) : TfrmData(parent, owner) {
    setObjectName(QStringLiteral("frmDataBarang"));
    setWindowTitle(QStringLiteral("Data Barang"));
    qryDaftar->setParamMarker(QLatin1Char(':'));
    BuatTombol();
    DataLayout()->insertWidget(0, BuatOpsi());
    BuatDetail();
    ClientLayout()->addWidget(BuatPanelBarcode());
    pnlBarcode->hide();
    // Wiring comes last because it connects the widgets and actions that the steps above create.
    SambungAksi();
}

// The stock choice beside the keyword, and the buttons with their actions.
void TfrmDataBarang::BuatTombol() {
    cbxJumlahBarang = new QComboBox(pnlCari);
    cbxJumlahBarang->setObjectName(QStringLiteral("cbxJumlahBarang"));
    // The order of the entries matters: cbxJumlahBarangChange casts the chosen index straight to
    // NJumlahStok.
    cbxJumlahBarang->addItems({QStringLiteral("Semua barang"), QStringLiteral("Barang dengan jumlah stok 0"),
                               QStringLiteral("Barang dengan jumlah stok > 0")});
    // The cast relies on the base form giving pnlCari a QHBoxLayout; the same goes for pnlButton
    // below.
    static_cast<QHBoxLayout*>(pnlCari->layout())->insertWidget(2, cbxJumlahBarang);

    // Buttons.
    _import->setText(QStringLiteral("Import"));
    _import->setVisible(true);
    _Imports = NewAction(QStringLiteral("_Imports"), QStringLiteral("Import Stok Awal"), {}, 16);
    _CetakBarcode = NewAction(QStringLiteral("_CetakBarcode"), QStringLiteral("Cetak"), {}, 6);
    _LayoutBarcode = NewAction(QStringLiteral("_LayoutBarcode"), QStringLiteral("Layout"), {}, 12);
    // This action and _LayoutCetakLabel are bound to no button here and are reached by their
    // shortcuts. _LayoutBarcode, in contrast, belongs to the label panel and uses the column count
    // entered there.
    _LayoutBarcode1 = NewAction(QStringLiteral("_LayoutBarcode1"), QStringLiteral("Layout Barcode"),
                                QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    _BatalBarcode = NewAction(QStringLiteral("_BatalBarcode"), QStringLiteral("Tutup"), {}, 9);
    _CetakLabel = NewAction(QStringLiteral("_CetakLabel"), QStringLiteral("Label"), {}, 6);
    _CetakLabel->setToolTip(QStringLiteral("Layout Shift+Ctrl+F9"));
    _LayoutCetakLabel = NewAction(QStringLiteral("_LayoutCetakLabel"), QStringLiteral("Layout Label"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9));
    auto* bl = static_cast<QHBoxLayout*>(pnlButton->layout());
    btnImportStokAwal = new QPushButton(pnlButton);
    btnImportStokAwal->setObjectName(QStringLiteral("btnImportStokAwal"));
    BindAction(btnImportStokAwal, _Imports);
    // Not bound to _CetakBarcode, because this button merely opens the label panel. Printing is on
    // btnCetakBarcode2 inside it.
    btnCetakBarcode = new QPushButton(QStringLiteral("Barcode"), pnlButton);
    btnCetakBarcode->setObjectName(QStringLiteral("btnCetakBarcode"));
    btnCetakLabel = new QPushButton(pnlButton);
    btnCetakLabel->setObjectName(QStringLiteral("btnCetakLabel"));
    BindAction(btnCetakLabel, _CetakLabel);
    bl->addWidget(btnImportStokAwal);
    bl->addWidget(btnCetakBarcode);
    bl->addWidget(btnCetakLabel);
}

// The option panel at the left, collapsed.
QWidget* TfrmDataBarang::BuatOpsi() {
    pnlOption = new QWidget(this);
    pnlOption->setObjectName(QStringLiteral("pnlOption"));
    auto* ol = new QVBoxLayout(pnlOption);
    ol->setContentsMargins(2, 2, 2, 2);
    btnOption = new TTombolLipat(QStringLiteral("btnOption"),
                                 QStringLiteral("Klik untuk menyembunyikan/menampilkan opsi >>>"), pnlOption);
    btnOption->setCheckable(true);
    ol->addWidget(btnOption);
    pnlOptionIsi = new QWidget(pnlOption);
    pnlOptionIsi->setObjectName(QStringLiteral("pnlOptionIsi"));
    auto* g = new QGridLayout(pnlOptionIsi);
    BarisPilihan(g, 0, pnlOptionIsi, QStringLiteral("Tempat / Wadah"), chkOptAllGudang,
                 QStringLiteral("Semua Tempat / Wadah"), edtOptGudang, btnOptCariGudang,
                 QStringLiteral("Gudang"));
    // BarisPilihan has just named these three chkSemuaGudang, edtGudang and btnCariGudang; they
    // are renamed to match their members.
    chkOptAllGudang->setObjectName(QStringLiteral("chkOptAllGudang"));
    edtOptGudang->setObjectName(QStringLiteral("edtOptGudang"));
    btnOptCariGudang->setObjectName(QStringLiteral("btnOptCariGudang"));
    BarisPilihan(g, 3, pnlOptionIsi, QStringLiteral("Kategori"), chkSemuaKategori,
                 QStringLiteral("Semua kategori"), edtKategori, btnCariKategori, QStringLiteral("Kategori"));
    BarisPilihan(g, 6, pnlOptionIsi, QStringLiteral("Merk"), chkSemuaMerk, QStringLiteral("Semua merk"),
                 edtMerk, btnCariMerk, QStringLiteral("Merk"));
    chkNilaiNol = new QCheckBox(QStringLiteral("Tampilkan Barang dg Total Stok <= 0"), pnlOptionIsi);
    chkNilaiNol->setObjectName(QStringLiteral("chkNilaiNol"));
    chkNilaiNol->setChecked(true);
    g->addWidget(chkNilaiNol, 9, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Tampilkan barang dg stok >"), pnlOptionIsi), 10, 0);
    edtNilaiStok = new QLineEdit(QStringLiteral("0"), pnlOptionIsi);
    edtNilaiStok->setObjectName(QStringLiteral("edtNilaiStok"));
    // Disabled while chkNilaiNol is ticked, since the stock limit is read only when that box is
    // off.
    edtNilaiStok->setEnabled(false);
    g->addWidget(edtNilaiStok, 10, 1);
    chkMilikSendiri = new QCheckBox(QStringLiteral("Tampilkan Barang Milik Sendiri"), pnlOptionIsi);
    chkMilikSendiri->setObjectName(QStringLiteral("chkMilikSendiri"));
    chkMilikSendiri->setChecked(true);
    chkKonsinyasi = new QCheckBox(QStringLiteral("Tampilkan Barang Konsinyasi"), pnlOptionIsi);
    chkKonsinyasi->setObjectName(QStringLiteral("chkKonsinyasi"));
    chkKonsinyasi->setChecked(true);
    g->addWidget(chkMilikSendiri, 11, 0, 1, 2);
    g->addWidget(chkKonsinyasi, 12, 0, 1, 2);
    btnFilter = new QPushButton(QStringLiteral("Filter"), pnlOptionIsi);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    // In a dialog an auto-default button would react to Enter while it has the focus; this turns
    // that off.
    btnFilter->setAutoDefault(false);
    g->addWidget(btnFilter, 13, 0, 1, 2);
    auto* catatan =
        new QLabel(QStringLiteral("*) Jika semua stok bernilai '0' setelah melakukan \r\n     update, "
                                  "silahkan melakukan penyesuaian \r\n     harga pokok dimulai sejak "
                                  "aplikasi pertama \r\n     digunakan\r\n\r\n     Utility -> Harga Pokok"),
                   pnlOptionIsi);
    catatan->setObjectName(QStringLiteral("lblCatatan"));
    g->addWidget(catatan, 14, 0, 1, 2);
    // The empty last row takes the spare height, so the options stay together at the top.
    g->setRowStretch(15, 1);
    ol->addWidget(pnlOptionIsi, 1);
    pnlOptionIsi->hide();
    return pnlOption;
}

// The warehouses of the current item under the rows.
void TfrmDataBarang::BuatDetail() {
    // Created without a connection, which FormCreate supplies. The window is passed as the parent,
    // as with qryLaporan below.
    qryDetail = new db::Query(nullptr, true, this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    dbgDetail = new db::Grid(dbgDaftar);
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    dbgDetail->setQuery(qryDetail);
    db::GridColumn stokDetail = Kolom("stok", QStringLiteral("Stok"), 100);
    // The footer adds up the item's stock over the warehouses listed.
    stokDetail.footer = db::GridColumn::Footer::Sum;
    dbgDetail->setColumns({Kolom("asalgudang", QStringLiteral("Tempat / Wadah"), 200), stokDetail});
    dbgDetail->setFooterSimple(false);
    dbgDetail->setMaximumHeight(130);
    // The current item's warehouses unfold under it (Ctrl+Down, Ctrl+Up folds them).
    dbgDaftar->setRowDetailPanel(dbgDetail);
    dbgDaftar->setSearchPanelEnabled(true);
    dbgDaftar->setTitleFilterVisible(true);

    qryLaporan = new db::Query(nullptr, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));
}

// The label panel, hidden until "Barcode".
QWidget* TfrmDataBarang::BuatPanelBarcode() {
    pnlBarcode = new QWidget(this);
    pnlBarcode->setObjectName(QStringLiteral("pnlBarcode"));
    TFormRows rows(pnlBarcode, TFormRows::StyleMargin);
    edtJumlahKolom = new QSpinBox(pnlBarcode);
    edtJumlahKolom->setObjectName(QStringLiteral("edtJumlahKolom"));
    // The box accepts 0 to 99, yet LabelBarcode has templates for 2 and 3 columns and answers
    // other values with a warning.
    edtJumlahKolom->setRange(0, 99);
    rows.Add(QStringLiteral("Jumlah Kolom"), edtJumlahKolom);
    edtJumlahCetakan = new QSpinBox(pnlBarcode);
    edtJumlahCetakan->setObjectName(QStringLiteral("edtJumlahCetakan"));
    edtJumlahCetakan->setRange(0, 9999);
    rows.Grid()->addWidget(new QLabel(QStringLiteral("satu barang"), pnlBarcode), rows.NextRow(), 2);
    rows.Add(QStringLiteral("Jumlah Cetakan"), edtJumlahCetakan);
    btnCetakBarcode2 = new QPushButton(pnlBarcode);
    btnCetakBarcode2->setObjectName(QStringLiteral("btnCetakBarcode2"));
    BindAction(btnCetakBarcode2, _CetakBarcode);
    btnLayoutBarcode = new QPushButton(pnlBarcode);
    btnLayoutBarcode->setObjectName(QStringLiteral("btnLayoutBarcode"));
    BindAction(btnLayoutBarcode, _LayoutBarcode);
    btnBatalBarcode = new QPushButton(pnlBarcode);
    btnBatalBarcode->setObjectName(QStringLiteral("btnBatalBarcode"));
    BindAction(btnBatalBarcode, _BatalBarcode);
    // The row is asked for once and kept, so the three buttons land side by side.
    const int tombol = rows.NextRow();
    rows.Grid()->addWidget(btnCetakBarcode2, tombol, 0);
    rows.Grid()->addWidget(btnLayoutBarcode, tombol, 1);
    rows.Grid()->addWidget(btnBatalBarcode, tombol, 2);
    return pnlBarcode;
}

void TfrmDataBarang::SambungAksi() {
    // The import hooks are tested at the moment of the click, so they may be set after this window
    // was built. An empty hook makes the click do nothing.
    OnImport = [this] {
        if (ShowImportBarangHook)
            ShowImportBarangHook([this] { Segarkan(); });
    };
    OnAction(_Imports, [this] {
        if (ShowImportStokAwalHook)
            ShowImportStokAwalHook([this] { Segarkan(); });
    });
    OnAction(_CetakBarcode, [this] { _CetakBarcodeExecute(); });
    OnAction(_LayoutBarcode, [this] { _LayoutBarcodeExecute(); });
    OnAction(_LayoutBarcode1, [this] { _LayoutBarcode1Execute(); });
    OnAction(_BatalBarcode, [this] { _BatalBarcodeExecute(); });
    OnAction(_CetakLabel, [this] { _CetakLabelExecute(); });
    OnAction(_LayoutCetakLabel, [this] { _LayoutCetakLabelExecute(); });
    OnClick(btnCetakBarcode, [this] { btnCetakBarcodeClick(); });
    OnClick(btnFilter, [this] { btnFilterClick(); });
    OnClick(btnCariKategori, [this] { btnCariKategoriClick(); });
    OnClick(btnCariMerk, [this] { btnCariMerkClick(); });
    OnClick(btnOptCariGudang, [this] { btnOptCariGudangClick(); });
    connect(btnOption, &QToolButton::toggled, pnlOptionIsi, &QWidget::setVisible);
    // Ticking "all" clears the field, so a later untick cannot bring back the old id. The list
    // itself is not reread here; that happens on Filter or after a choice in a picker. The inner
    // lambda copies the widget pointers, because the parameters are gone when it runs.
    auto semua = [this](QCheckBox* box, QLineEdit* edit, QToolButton* button) {
        connect(box, &QCheckBox::toggled, this, [edit, button](bool on) {
            if (on)
                ClearEditValue(edit);
            edit->setEnabled(!on);
            button->setEnabled(!on);
        });
    };
    semua(chkOptAllGudang, edtOptGudang, btnOptCariGudang);
    semua(chkSemuaKategori, edtKategori, btnCariKategori);
    semua(chkSemuaMerk, edtMerk, btnCariMerk);
    connect(chkNilaiNol, &QCheckBox::toggled, edtNilaiStok,
            [this](bool on) { edtNilaiStok->setEnabled(!on); });
    // activated fires for a choice made by the user, even of the same entry, and not when code
    // sets the index. Choosing an entry again therefore rereads the list.
    connect(cbxJumlahBarang, &QComboBox::activated, this,
            [this] { RunHandler(qryDaftar, [this] { cbxJumlahBarangChange(); }); });
}

void TfrmDataBarang::FormCreate() {
    TfrmData::FormCreate();
    SetTitleFromMenuAction(this, "_Barang");
    // Both queries were made without a connection and share the one of the list, so detail and
    // report see the same session.
    qryDetail->setConnection(qryDaftar->connection());
    qryLaporan->setConnection(qryDaftar->connection());
    SetRights(MenuBarang);
    SetReport(ReportPath + QStringLiteral("DataBarang.fr3"), QStringLiteral("Barang"), qryLaporan);
    // One result decides the visibility of both price columns, so cost and selling price appear or
    // vanish together.
    m_hargaTampil = HasRight(MenuBarang, NHakActions(haTambah | haUbah | haHapus | haCetak));
    db::GridColumn kode = Kolom("kode", QStringLiteral("Kode Barang"), 100);
    // The text "Total " in the first column labels the sum that stands under totalstok.
    kode.footer = db::GridColumn::Footer::Text;
    kode.footerText = QStringLiteral("Total ");
    db::GridColumn hpp = Kolom("hargapokok", QStringLiteral("Harga Pokok"), 90);
    db::GridColumn jual = Kolom("hargajual", QStringLiteral("Harga Jual"), 90);
    hpp.visible = jual.visible = m_hargaTampil;
    db::GridColumn stok = Kolom("totalstok", QStringLiteral("Total Stok"), 80);
    stok.footer = db::GridColumn::Footer::Sum;
    stok.footerFormat = QStringLiteral(",0");
    stok.footerAlign = Qt::AlignRight;
    dbgDaftar->setColumns(
        {kode, Kolom("nama", QStringLiteral("Nama"), 220), hpp, jual, stok,
         Kolom("grup", QStringLiteral("Jenis Transaksi"), 90),
         Kolom("kategori", QStringLiteral("Kategori"), 100), Kolom("merk", QStringLiteral("Merk"), 90),
         Kolom("tipe", QStringLiteral("Tipe"), 90), Kolom("satuan", QStringLiteral("Satuan"), 70),
         Centang("berpajak", QStringLiteral("Berpajak")),
         Centang("multisatuan", QStringLiteral("Multi Satuan")),
         Centang("konsinyasi", QStringLiteral("Konsinyasi")), Centang("tutup", QStringLiteral("Tutup")),
         Centang("bonus", QStringLiteral("Bonus"))});
    dbgDaftar->setFooterSimple(false);
}

// ---- reading the list ----

TFilterDaftarBarang TfrmDataBarang::Filter() const {
    TFilterDaftarBarang f;
    f.Gudang = Pilihan(chkOptAllGudang, edtOptGudang);
    f.Kategori = Pilihan(chkSemuaKategori, edtKategori);
    f.Merk = Pilihan(chkSemuaMerk, edtMerk);
    // A ticked box sets no limit at all. Unticked with "5" entered, the limit becomes 5. The
    // fallback to 0 covers unreadable text, which btnFilterClick turns away before it gets here.
    if (!chkNilaiNol->isChecked())
        f.StokLebihDari = BacaBatasStok(edtNilaiStok->text()).value_or(Decimal(0));
    f.MilikSendiri = chkMilikSendiri->isChecked();
    f.Konsinyasi = chkKonsinyasi->isChecked();
    return f;
}

void TfrmDataBarang::BukaDaftar(const QString& sql, const db::Params& params, int mode) {
    Pasang(qryDaftar, sql, params);
    RefreshQuery(qryDaftar, mode);
}

void TfrmDataBarang::LoadList() {
    // The first load takes the same path as the button, so the options as they stand apply from
    // the start.
    btnFilterClick();
}

void TfrmDataBarang::btnFilterClick() {
    // The number is checked before a query is touched, so on unreadable text the list, the report
    // and the warehouse detail stay as they were. The focus moves to the field first, to let the
    // user correct it.
    if (!chkNilaiNol->isChecked() && !BacaBatasStok(edtNilaiStok->text())) {
        edtNilaiStok->setFocus();
        AbortWithWarning(
            QStringLiteral("'%1' is not a valid floating point value").arg(edtNilaiStok->text()));
    }
    const TFilterDaftarBarang f = Filter();
    // Set before the list opens, because showing a row makes the detail panel read it. With one
    // warehouse chosen, the detail gets the same choice as the list.
    m_gudangDetail = f.Gudang;
    db::Params p;
    const QString sql = SqlDaftarBarang(f, p);
    BukaDaftar(sql, p, 0);
    // The report statement comes from its own builder and has its own values, but uses the same
    // filter f, so print and screen agree. It is installed here and not opened.
    db::Params pl;
    const QString laporan = SqlLaporanDaftarBarang(f, pl);
    Pasang(qryLaporan, laporan, pl);
    _OnGetTotalExecute();
}

void TfrmDataBarang::cbxJumlahBarangChange() {
    // A combo box without a selection has index -1, which max turns into 0, the first entry.
    const auto stok = NJumlahStok(std::max(0, cbxJumlahBarang->currentIndex()));
    // This path does not read the option panel, so the warehouse choice of an earlier Filter is
    // reset before the detail uses it.
    m_gudangDetail = {};
    BukaDaftar(SqlDaftarBarang(stok), {}, 2);
    Pasang(qryLaporan, SqlLaporanDaftarBarang(stok), {});
    _OnGetTotalExecute();
}

void TfrmDataBarang::Segarkan() {
    // Rereads with the statement and values already installed, so the user's filter survives an
    // edit or an import.
    RefreshQuery(qryDaftar, 0);
    _OnGetTotalExecute();
}

void TfrmDataBarang::_RefreshExecute() {
    TfrmData::_RefreshExecute();
    // A refresh needs an open query, and after a new filter the report query is closed, so it is
    // opened in that case.
    if (qryLaporan->isOpen())
        qryLaporan->refresh();
    else
        qryLaporan->open();
    _OnGetTotalExecute();
}

void TfrmDataBarang::_OnGetTotalExecute() {
    // The footer sums itself from the rows: nothing to set but the panels' mode.
    dbgDaftar->setFooterSimple(false);
    dbgDaftar->footer()->update();
}

QString TfrmDataBarang::KodeBarangSekarang() const {
    // Covers a closed query, an empty list and the lack of a current row. Callers take the empty
    // result as "no item" and stop.
    if (!qryDaftar->isOpen() || qryDaftar->isEmpty() || qryDaftar->recNo() < 0)
        return {};
    return qryDaftar->asString(QStringLiteral("kodebarang")).trimmed();
}

void TfrmDataBarang::dsDaftarDataChange(int field) {
    TfrmData::dsDaftarDataChange(field);
    // The buttons follow the hooks at each change, whatever state the base call left them in.
    _import->setEnabled(bool(ShowImportBarangHook));
    _Imports->setEnabled(bool(ShowImportStokAwalHook));
    // A negative field, the default, reloads the detail; a notice about a single column leaves it
    // alone.
    if (field < 0)
        dbGridMasterRowDetailPanelShow();
}

void TfrmDataBarang::dbGridMasterRowDetailPanelShow() {
    const QString kode = KodeBarangSekarang();
    // Avoids rereading when the same item is reported again. The open test is needed as well,
    // because a closed query still holds its last code. The comparison relies on SqlGudangBarang
    // binding the code as kodebarang.
    if (kode == qryDetail->param(QStringLiteral("kodebarang")).toString() && qryDetail->isOpen())
        return;
    // Closing comes before the test for an empty code, so an empty list does not keep showing the
    // warehouses of the previous item.
    qryDetail->close();
    if (kode.isEmpty())
        return;
    db::Params p;
    const QString sql = SqlGudangBarang(kode, m_gudangDetail, p);
    Pasang(qryDetail, sql, p);
    qryDetail->open();
}

// ---- option pickers ----

void TfrmDataBarang::btnCariKategoriClick() {
    // The present text serves as the search keyword. A Null id means nothing was chosen, and then
    // both the field and the list stay unchanged.
    const TDataKategoriBarang k = PilihDataKategoriBarang(edtKategori->text());
    if (k.idkategori.isNull())
        return;
    // The id is stored as the field's key, which is where Pilihan finds it when the filter is
    // built, while the name is what the user sees. The list is then reread at once.
    SetEditValue(edtKategori, k.idkategori, k.kategori);
    btnFilterClick();
}

void TfrmDataBarang::btnCariMerkClick() {
    const TDataMerk m = PilihDataMerk(edtMerk->text());
    if (m.idmerk.isNull())
        return;
    SetEditValue(edtMerk, m.idmerk, m.merk);
    btnFilterClick();
}

void TfrmDataBarang::btnOptCariGudangClick() {
    const TDataGudang g = PilihDataGudang(edtOptGudang->text());
    if (g.idgudang.isNull())
        return;
    // Besides limiting the list, this choice reaches the detail panel through m_gudangDetail
    // during the reread.
    SetEditValue(edtOptGudang, g.idgudang, g.asalgudang);
    btnFilterClick();
}

// ---- add, edit, delete ----

void TfrmDataBarang::_InsertExecute() {
    // The editor checks the right to add itself.
    ShowTambahBarang(QVariant(), [this] { Segarkan(); });
}

void TfrmDataBarang::_EditExecute() {
    const QString kode = KodeBarangSekarang();
    if (kode.isEmpty())
        return;
    ShowTambahBarang(kode, [this] { Segarkan(); });
}

void TfrmDataBarang::_DeleteExecute() {
    // The right is checked first, so a user without it is never asked to confirm.
    if (!HasRight(MenuBarang, haHapus)) {
        ShowWarning(SAksesDitolak);
        return;
    }
    const QString kode = KodeBarangSekarang();
    if (kode.isEmpty() || !Confirm(QStringLiteral("Yakin ingin menghapus data?")))
        return;
    db::Connection& conn = *qryDaftar->connection();
    try {
        // The deletion counts only once commit is reached. If HapusBarang throws, t leaves its
        // scope uncommitted before the handlers below show their message.
        db::Transaction t(conn);
        HapusBarang(conn, kode);
        t.commit();
    } catch (const EKsRefusal& e) {
        ShowWarning(e.message());
        return;
    } catch (const db::DbError& e) {
        // 1451 is MySQL's error for deleting a row that a foreign key still refers to, so the user
        // is told that the item is in use. Other codes are shown with their text and number.
        if (e.code() == 1451)
            ShowWarning(SBarangSudahDigunakanHapus);
        else
            ShowWarning(QStringLiteral("Terjadi kesalahan\r\n") + e.message() + QStringLiteral("\r\n") +
                        QStringLiteral("Error Code : ") + QString::number(e.code()));
        return;
    }
    // Reached only after a successful commit, as both handlers return.
    RefreshQuery(qryDaftar, 2);
    _OnGetTotalExecute();
}

// ---- labels ----

void TfrmDataBarang::PanelBarcode(bool on) {
    pnlBarcode->setVisible(on);
    // While the label panel is open, the list and the options are disabled, so the user cannot
    // move to another item before printing.
    pnlData->setEnabled(!on);
    pnlOption->setEnabled(!on);
}

void TfrmDataBarang::btnCetakBarcodeClick() {
    // Each opening starts again from 2 columns and 2 copies, whatever was entered the last time.
    edtJumlahKolom->setValue(2);
    edtJumlahCetakan->setValue(2);
    PanelBarcode(true);
    edtJumlahKolom->setFocus();
    edtJumlahKolom->selectAll();
}

void TfrmDataBarang::LabelBarcode(int mode) {
    QString templat;
    // The column count picks the template. A value such as 4 gives the warning and returns with
    // the panel still open, so the number can be changed.
    if (edtJumlahKolom->value() == 3)
        templat = QStringLiteral("NotaBarcode3kolom.fr3");
    else if (edtJumlahKolom->value() == 2)
        templat = QStringLiteral("NotaBarcode2kolom.fr3");
    else {
        ShowWarning(QStringLiteral("Design Barcode Belum Tersedia"));
        return;
    }
    const QString kode = KodeBarangSekarang();
    if (kode.isEmpty())
        return;
    // The copies for this item must be prepared before PrintNota runs. The panel is closed in
    // between, which gives the list back to the user; a missing item returns earlier and leaves it
    // open.
    IsiKolomBarcode(*qryDaftar->connection(), kode, edtJumlahCetakan->value());
    PanelBarcode(false);
    PrintNota(17, kode, mode, templat);
}

void TfrmDataBarang::_CetakBarcodeExecute() {
    LabelBarcode(srPreview);
}

void TfrmDataBarang::_LayoutBarcodeExecute() {
    // Opening the designer needs the print right, and the check precedes LabelBarcode, so nothing
    // is prepared when it is missing.
    if (!RightCetak)
        AbortWithError(SAksesDitolak);
    LabelBarcode(srDesign);
}

void TfrmDataBarang::_BatalBarcodeExecute() {
    PanelBarcode(false);
}

void TfrmDataBarang::_LayoutBarcode1Execute() {
    if (!RightCetak)
        AbortWithError(SAksesDitolak);
    const QString kode = KodeBarangSekarang();
    // The shortcut skips the panel: no copies are prepared and no template is passed, so PrintNota
    // works with its own default.
    if (!kode.isEmpty())
        PrintNota(17, kode, srDesign);
}

void TfrmDataBarang::_CetakLabelExecute() {
    const QString kode = KodeBarangSekarang();
    // The label has its own number, 20, where the barcodes use 17, and needs neither columns nor
    // copies from the panel.
    if (!kode.isEmpty())
        PrintNota(20, kode, srPreview);
}

void TfrmDataBarang::_LayoutCetakLabelExecute() {
    if (!RightCetak)
        AbortWithError(SAksesDitolak);
    const QString kode = KodeBarangSekarang();
    // Uses the same number as _CetakLabelExecute, so the layout opened belongs to the label that
    // is previewed there.
    if (!kode.isEmpty())
        PrintNota(20, kode, srDesign);
}

void ShowDataBarang() {
    // ShowList receives a factory, so a form is built only when it calls for one.
    ShowList(QStringLiteral("TfrmDataBarang"), MenuBarang, [] { return new TfrmDataBarang(); });
}
