/*
 * Runs many reference lists with one form class, each described by an entry in a table: SQL,
 * columns, editors, required fields, menu, report and special behaviour. The table is built once
 * and indexed by the enum value. The constructor turns an entry into widgets, FormCreate binds
 * them to the query and sets up grid, import and connection, and the query's events apply the
 * entry's rules for focus, required fields and nulls. ShowReferensi opens an entry as a list
 * window, while PilihReferensi runs it as a picker, on which the typed functions at the end rest.
 */
#include "masterdata/forms/DataReferensiUnit.h"
#include "masterdata/forms/ImportUnit.h"
#include "platform/FileLookup.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using E = TReferensiEditor;

// The position in this list is the key: ReferensiDef uses the enum value as the index, so entries
// must stand in the order of NReferensi. A new entry in the middle needs its enum value at the
// same place. The designated initialisers must also follow the order in which the struct declares
// its fields.
QList<TReferensiDef> buildMembers() {
    QList<TReferensiDef> m;
    // The one entry with a date editor and a search editor. The position is not typed: the search
    // editor shows its name, and CariJabatan writes idjabatan together with it.
    m << TReferensiDef{
        .className = "TfrmDataKaryawan",
        .caption = QStringLiteral("Data Karyawan"),
        .menuAction = "_Karyawan",
        .menu = 5,
        .sql = SqlDaftarKaryawan,
        .updateTable = "karyawan",
        .columns = {{"nik", QStringLiteral("NIK")}, {"nama", QStringLiteral("Nama")}},
        .editors = {{"nik", QStringLiteral("NIK")},
                    {"nama", QStringLiteral("Nama")},
                    {"alamat", QStringLiteral("Alamat"), E::Memo},
                    {"tptlahir", QStringLiteral("Tempat Lahir")},
                    {"tgllahir", QStringLiteral("Tgl Lahir"), E::Date, {}, QStringLiteral("dd/mm/yyyy")},
                    {"jnskelamin",
                     QStringLiteral("Jenis Kelamin"),
                     E::Choice,
                     {QStringLiteral("Laki-laki"), QStringLiteral("Perempuan")}},
                    {"goldarah",
                     QStringLiteral("Gol Darah"),
                     E::Choice,
                     {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB"), QStringLiteral("O")}},
                    {"notelp", QStringLiteral("No Telpon")},
                    {"noktp", QStringLiteral("No KTP")},
                    {"jabatan", QStringLiteral("Jabatan"), E::Search, {}, QStringLiteral("Pencarian")}},
        .required = {{"nik", QStringLiteral("Kode karyawan")}, {"nama", QStringLiteral("Nama karyawan")}},
        .focus = "nik",
        .focusOnEdit = true,
        .report = QStringLiteral("DataKaryawan.fr3"),
        .alias = QStringLiteral("Karyawan"),
        .import = true,
        .minSize = QSize(800, 500),
        .hook = TReferensiDef::PositionSearch,
        // An employee without an identity card number must not block the next.
        .nullIfEmpty = {QStringLiteral("noktp")}};
    // The id is a hidden grid column and has no editor. The empty minSize leaves the form at the
    // size limits of its base class.
    m << TReferensiDef{.className = "TfrmDataJabatan",
                       .caption = QStringLiteral("Data Jabatan"),
                       .menuAction = "_Jabatan",
                       .menu = 4,
                       .sql = QStringLiteral("select * from jabatan"),
                       .updateTable = "jabatan",
                       .columns = {{"id", {}, false}, {"nama", QStringLiteral("Nama Jabatan")}},
                       .editors = {{"nama", QStringLiteral("Nama Jabatan")}},
                       .required = {{"nama", QStringLiteral("Nama Jabatan")}},
                       .focus = "nama",
                       .focusOnEdit = true,
                       .report = QStringLiteral("DataJabatan.fr3"),
                       .alias = QStringLiteral("Jabatan"),
                       .import = false,
                       .minSize = {}};
    // With focusOnEdit off, this class does not move the focus when a row enters editing;
    // FocusFirstField still uses the focus field when it is called.
    m << TReferensiDef{
        .className = "TfrmDataGudang",
        .caption = QStringLiteral("Data Tempat Penyimpanan"),
        .menuAction = "_Gudang",
        .menu = 8,
        .sql = QStringLiteral("select * from gudang"),
        .updateTable = "gudang",
        .columns = {{"idgudang", QStringLiteral("Id")}, {"asalgudang", QStringLiteral("Tempat Penyimpanan")}},
        .editors = {{"asalgudang", QStringLiteral("Tempat Penyimpanan")}},
        .required = {{"asalgudang", QStringLiteral("Tempat Penyimpanan")}},
        .focus = "asalgudang",
        .focusOnEdit = false,
        .report = QStringLiteral("DataGudang.fr3"),
        .alias = QStringLiteral("Gudang"),
        .import = false,
        .minSize = {}};
    // Credit limit and fax may stay empty, the other five fields may not. Address and fax are
    // hidden in the grid, and the credit limit and contact's mobile number are not grid columns at
    // all, so these are seen in the detail panel.
    m << TReferensiDef{.className = "TfrmDataSupplier",
                       .caption = QStringLiteral("Data Supplier"),
                       .menuAction = "_Supplier",
                       .menu = 7,
                       .sql = QStringLiteral("select * from supplier"),
                       .updateTable = "supplier",
                       .columns = {{"idsupplier", QStringLiteral("ID")},
                                   {"nama", QStringLiteral("Nama")},
                                   {"penanggungjawab", QStringLiteral("Penanggung Jawab")},
                                   {"telp", QStringLiteral("Telp")},
                                   {"alamat", QStringLiteral("Alamat"), false},
                                   {"fax", QStringLiteral("Fax"), false}},
                       .editors = {{"nama", QStringLiteral("Nama Supplier")},
                                   {"penanggungjawab", QStringLiteral("Penanggung Jawab")},
                                   {"alamat", QStringLiteral("Alamat"), E::Memo},
                                   {"telp", QStringLiteral("Telp")},
                                   {"maxhutang", QStringLiteral("Max Hutang")},
                                   {"fax", QStringLiteral("Fax")},
                                   {"hppenanggungjawab", QStringLiteral("HP Penanggung Jawab")}},
                       .required = {{"nama", QStringLiteral("Nama Supplier")},
                                    {"penanggungjawab", QStringLiteral("Nama Penanggung Jawab")},
                                    {"alamat", QStringLiteral("Alamat")},
                                    {"hppenanggungjawab", QStringLiteral("HP Penanggung Jawab")},
                                    {"telp", QStringLiteral("Telp Supplier")}},
                       .focus = "nama",
                       .focusOnEdit = false,
                       .report = QStringLiteral("DataSupplier.fr3"),
                       .alias = QStringLiteral("Supplier"),
                       .import = true,
                       .minSize = {}};
    // Only the name is required; days, months and years may each be left empty. The columns carry
    // no titles here, so the grid receives empty ones.
    m << TReferensiDef{.className = "TfrmDataTermin",
                       .caption = QStringLiteral("Data Termin"),
                       .menuAction = "_Termin",
                       .menu = 9,
                       .sql = QStringLiteral("select * from termin"),
                       .updateTable = "termin",
                       .columns = {{"idtermin"}, {"termin"}, {"hari"}, {"bulan"}, {"tahun"}},
                       .editors = {{"termin", QStringLiteral("Nama Termin")},
                                   {"hari", QStringLiteral("Hari")},
                                   {"bulan", QStringLiteral("Bulan")},
                                   {"tahun", QStringLiteral("Tahun")}},
                       .required = {{"termin", QStringLiteral("Nama Termin")}},
                       .focus = "termin",
                       .focusOnEdit = false,
                       .report = QStringLiteral("DataTermin.fr3"),
                       .alias = QStringLiteral("Termin"),
                       .import = false,
                       .minSize = {}};
    // The SQL ends in "where true" so that a picker's extra text can simply go on with "and ...".
    // The field KodeKategori is written in mixed case, which works with Editor because that looks
    // names up in lower case.
    m << TReferensiDef{.className = "TfrmDataKategoriBarang",
                       .caption = QStringLiteral("Kategori"),
                       .menuAction = "_Kategori",
                       .menu = 14,
                       .sql = QStringLiteral("select * from kategori\nwhere true"),
                       .updateTable = "kategori",
                       .columns = {{"idkategori", {}, false},
                                   {"tipe", QStringLiteral("Jenis Transaksi")},
                                   {"KodeKategori", QStringLiteral("Kode")},
                                   {"kategori", QStringLiteral("Kategori")}},
                       .editors = {{"KodeKategori", QStringLiteral("Kode Kategori")},
                                   {"kategori", QStringLiteral("Kategori")},
                                   {"tipe",
                                    QStringLiteral("Jenis Transaksi"),
                                    E::Choice,
                                    {QStringLiteral("Barang"), QStringLiteral("Jasa")}}},
                       .required = {{"KodeKategori", QStringLiteral("Kode Kategori Barang")},
                                    {"kategori", QStringLiteral("Kategori Barang")}},
                       .focus = "KodeKategori",
                       .focusOnEdit = false,
                       .report = QStringLiteral("DataKategori.fr3"),
                       .alias = QStringLiteral("Kategori"),
                       .import = true,
                       .minSize = QSize(622, 504)};
    // The captions under required are the ones handed to the check, so they can be fuller than the
    // editor's: the field labelled "Satuan" is reported as "Nama Satuan".
    m << TReferensiDef{
        .className = "TfrmDataSatuan",
        .caption = QStringLiteral("Data Satuan"),
        .menuAction = "_Satuan",
        .menu = 10,
        .sql = QStringLiteral("select * from satuan"),
        .updateTable = "satuan",
        .columns = {{"idsatuan", QStringLiteral("ID")},
                    {"kode", QStringLiteral("Kode")},
                    {"satuan", QStringLiteral("Satuan")}},
        .editors = {{"kode", QStringLiteral("Kode")}, {"satuan", QStringLiteral("Satuan")}},
        .required = {{"kode", QStringLiteral("Kode")}, {"satuan", QStringLiteral("Nama Satuan")}},
        .focus = "kode",
        .focusOnEdit = false,
        .report = QStringLiteral("DataSatuan.fr3"),
        .alias = QStringLiteral("Satuan"),
        .import = true,
        .minSize = {}};
    // The field merk is grid column, editor, required field and focus at once. If the table column
    // is renamed, all four must follow, besides the SQL's table where it is concerned.
    m << TReferensiDef{.className = "TfrmDataMerk",
                       .caption = QStringLiteral("Data Merk"),
                       .menuAction = "_Merk",
                       .menu = 11,
                       .sql = QStringLiteral("select * from merk"),
                       .updateTable = "merk",
                       .columns = {{"idmerk", {}, false}, {"merk", QStringLiteral("Merk")}},
                       .editors = {{"merk", QStringLiteral("Merk")}},
                       .required = {{"merk", QStringLiteral("Merk")}},
                       .focus = "merk",
                       .focusOnEdit = true,
                       .report = QStringLiteral("DataMerk.fr3"),
                       .alias = QStringLiteral("Merk"),
                       .import = true,
                       .minSize = {}};
    // Built like the brand list. The import is found through the class name, so changing that name
    // here also means changing the key in FormCreate.
    m << TReferensiDef{.className = "TfrmDataTipe",
                       .caption = QStringLiteral("Data Tipe"),
                       .menuAction = "_Tipe",
                       .menu = 12,
                       .sql = QStringLiteral("select * from tipe"),
                       .updateTable = "tipe",
                       .columns = {{"idtipe", {}, false}, {"tipe", QStringLiteral("Tipe")}},
                       .editors = {{"tipe", QStringLiteral("Tipe")}},
                       .required = {{"tipe", QStringLiteral("Tipe")}},
                       .focus = "tipe",
                       .focusOnEdit = true,
                       .report = QStringLiteral("DataTipe.fr3"),
                       .alias = QStringLiteral("Tipe"),
                       .import = true,
                       .minSize = {}};
    // Shares menu number and menu action with the bank list, so the same rights and title source
    // serve both. The empty report name makes ReportFile return an empty path.
    m << TReferensiDef{
        .className = "TfrmJenisBayar",
        .caption = QStringLiteral("Jenis Bayar"),
        .menuAction = "_Bank",
        .menu = 13,
        .sql = QStringLiteral("select * from jenisbayar"),
        .updateTable = "jenisbayar",
        .columns = {{"idjenisbayar", {}, false}, {"jenisbayar", QStringLiteral("Jenis Bayar")}},
        .editors = {{"jenisbayar", QStringLiteral("Jenis Bayar")}},
        .required = {{"jenisbayar", QStringLiteral("Jenis Bayar")}},
        .focus = "jenisbayar",
        .focusOnEdit = false,
        .report = {},
        .alias = {},
        .import = false,
        .minSize = {}};
    // This SQL ends in ORDER BY, so a WHERE or AND could not be put behind it. The bank picker
    // therefore passes no extra SQL; conditions would need a different base text.
    m << TReferensiDef{.className = "TfrmDataBank",
                       .caption = QStringLiteral("Data Bank"),
                       .menuAction = "_Bank",
                       .menu = 13,
                       .sql = QStringLiteral("select * from bank order by namabank"),
                       .updateTable = "bank",
                       .columns = {{"idbank", QStringLiteral("Id Bank")},
                                   {"namabank", QStringLiteral("Nama Bank")},
                                   {"alamat", QStringLiteral("Alamat")},
                                   {"telp", QStringLiteral("Telp")},
                                   {"keterangan", QStringLiteral("Keterangan")}},
                       .editors = {{"namabank", QStringLiteral("Nama Bank")},
                                   {"alamat", QStringLiteral("Alamat"), E::Memo},
                                   {"telp", QStringLiteral("Telp")},
                                   {"keterangan", QStringLiteral("Keterangan"), E::Memo},
                                   {"norekening", QStringLiteral("No Rekening")}},
                       .required = {{"namabank", QStringLiteral("Nama Bank")},
                                    {"alamat", QStringLiteral("Alamat")},
                                    {"telp", QStringLiteral("Telp Bank")}},
                       .focus = "namabank",
                       .focusOnEdit = false,
                       .report = QStringLiteral("DataBank.fr3"),
                       .alias = QStringLiteral("Bank"),
                       .import = false,
                       .minSize = {}};
    // The two choices must be spelled as in the filter box that the KindFilter hook adds, because
    // the filter compares the stored kind with the text of that box. "WHERE TRUE" lets a picker
    // add further conditions with AND.
    m << TReferensiDef{
        .className = "TfrmItemTransaksi",
        .caption = QStringLiteral("Data Item Transaksi"),
        .menuAction = "_ArusKas",
        .menu = 43,
        .sql = QStringLiteral("SELECT ip.*\nFROM `itemtransaksi` ip\nWHERE TRUE"),
        .updateTable = "itemtransaksi",
        .columns = {{"iditemtransaksi", {}, false}, {"nama", QStringLiteral("Nama Item Transaksi")}},
        .editors = {{"nama", QStringLiteral("Nama Item Transaksi")},
                    {"jenistransaksi",
                     QStringLiteral("Jenis Transaksi"),
                     E::Choice,
                     {QStringLiteral("Masuk"), QStringLiteral("Keluar")}}},
        .required = {{"nama", QStringLiteral("Nama Item Pembayaran")}},
        .focus = "nama",
        .focusOnEdit = true,
        .report = {},
        .alias = {},
        .import = false,
        .minSize = QSize(800, 500),
        .hook = TReferensiDef::KindFilter};
    // Accounts that are nobody's parent, with their currency.
    m << TReferensiDef{
        .className = "TfrmAkunUnit",
        .caption = QStringLiteral("Data Akun"),
        .menuAction = "_JurnalSetting",
        .menu = 37,
        .sql = QStringLiteral("SELECT c.`kode`, c.`namaakun`, c.`kategori`, c.`jeniscoa`, c.`idmatauang`, "
                              "m.`kodeuang`, m.`matauang`, c.`level` FROM `ak_coa` c "
                              "LEFT JOIN `ak_coa` anak ON anak.`parent` = c.`kode` "
                              "LEFT JOIN `ak_matauang` m ON m.`idmatauang` = c.`idmatauang` "
                              "WHERE anak.`kode` IS NULL"),
        .updateTable = "ak_coa",
        .columns = {{"kode", QStringLiteral("Kode Akun")},
                    {"namaakun", QStringLiteral("Nama Akun")},
                    {"kodeuang", QStringLiteral("Uang")},
                    {"jeniscoa", QStringLiteral("Jenis COA"), false},
                    {"kategori", QStringLiteral("Keterangan"), false}},
        .editors = {{"kode", QStringLiteral("Kode Akun")}, {"namaakun", QStringLiteral("Nama Akun")}},
        .required = {},
        .focus = "kode",
        .focusOnEdit = true,
        .report = {},
        .alias = {},
        .import = false,
        .minSize = QSize(700, 450),
        .hook = TReferensiDef::NoHook,
        .nullIfEmpty = {},
        .akuntansi = true};
    return m;
}

} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays good. The index is not checked here: each enum value needs its entry.
const TReferensiDef& ReferensiDef(NReferensi member) {
    static const QList<TReferensiDef> members = buildMembers();
    return members.at(int(member));
}

// Takes the title from the menu action of that object name, so list and menu read alike. If no
// top-level window has it, the form's own window title is used.
void SetTitleFromMenuAction(TfrmBase* frm, const char* actionName) {
    // Only direct children of each top-level window are searched, so an action placed deeper is
    // not found. The first match ends the search.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = w->findChild<QAction*>(QLatin1String(actionName), Qt::FindDirectChildrenOnly)) {
            frm->SetTitleFromAction(a);
            return;
        }
    frm->SetTitle(frm->pnlTitle, frm->windowTitle());
}

// An empty name gives an empty path, which is how entries without a printed list pass through.
QString ReportFile(const QString& templateName) {
    if (templateName.isEmpty())
        return {};
    // The search ignores case, so "DataBank.fr3" also finds a file stored as "databank.fr3" where
    // the file system tells them apart. If nothing is found, the plain path is returned, so the
    // caller still has the expected name. ReportPath is joined without a separator and must bring
    // its own.
    const QString found = FindFileNoCase(ReportPath + templateName);
    return found.isEmpty() ? ReportPath + templateName : found;
}

// Def is set before the body runs, since everything below is read from it. As in the customer
// form, data sources are left to FormCreate.
TfrmDataReferensi::TfrmDataReferensi(NReferensi member, QWidget* parent, QObject* owner)
    : TfrmDataDtl(parent, owner), Def(ReferensiDef(member)) {
    // All entries share one C++ class, so the entry's class name is what tells their forms apart.
    // The object name drops the leading letter: "TfrmDataBank" becomes "frmDataBank".
    setProperty("formClassName", QLatin1String(Def.className));
    setObjectName(QLatin1String(Def.className).mid(1));
    setWindowTitle(Def.caption);
    // A default QSize counts as empty, so entries that leave it out keep the inherited minimum.
    if (!Def.minSize.isEmpty())
        setMinimumSize(Def.minSize);
    qryDaftar->setSql(Def.sql);
    qryDaftar->setUpdateTable(QLatin1String(Def.updateTable));

    auto* form = new QFormLayout;
    DtlLayout()->addLayout(form);
    for (const TReferensiEditor& e : Def.editors) {
        const QString field = QLatin1String(e.field);
        QWidget* w = nullptr;
        // A date gets the same widget as plain text; its date behaviour is added by SetDateEdits
        // in FormCreate. A search field is read-only and takes no focus, as its value comes from
        // the button beside it.
        switch (e.kind) {
        case E::Edit:
        case E::Date:
            w = new db::DbEdit(pnlDtl);
            break;
        case E::Memo:
            w = new db::DbMemo(pnlDtl);
            w->setMaximumHeight(60);
            break;
        case E::Choice: {
            auto* c = new db::DbComboBox(pnlDtl);
            c->setChoices(e.choices);
            w = c;
            break;
        }
        case E::Search: {
            auto* edit = new db::DbEdit(pnlDtl);
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            w = edit;
            break;
        }
        }
        w->setObjectName(QStringLiteral("edt") + field);
        if (!e.hint.isEmpty())
            w->setToolTip(e.hint);
        // Stored under the lower-case name, the same form that Editor uses for looking up:
        // "KodeKategori" is kept as "kodekategori".
        m_editors.insert(field.toLower(), w);
        // There is one button member and its click opens the position picker, so an entry can have
        // only one search editor, and only for the position. Another searched field would need its
        // own button and handler.
        if (e.kind == E::Search) {
            auto* row = new QWidget(pnlDtl);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            w->setParent(row);
            h->addWidget(w, 1);
            btnCariJabatan = new QPushButton(QStringLiteral("..."), row);
            btnCariJabatan->setObjectName(QStringLiteral("btnCariJabatan"));
            btnCariJabatan->setToolTip(e.hint);
            h->addWidget(btnCariJabatan);
            connect(btnCariJabatan, &QPushButton::clicked, this,
                    [this] { RunHandler(qryDaftar, [this] { CariJabatan(); }); });
            form->addRow(e.caption, row);
        } else {
            form->addRow(e.caption, w);
        }
    }
    // Only the transaction items take this branch; in the other lists cbJenisTransaksi is not
    // created here, and FormCreate tests the pointer before using it.
    if (Def.hook == TReferensiDef::KindFilter) {
        auto* lbl = new QLabel(QStringLiteral("Jenis Transaksi"), pnlCari);
        cbJenisTransaksi = new QComboBox(pnlCari);
        cbJenisTransaksi->setObjectName(QStringLiteral("cbJenisTransaksi"));
        cbJenisTransaksi->addItems({QStringLiteral("Masuk"), QStringLiteral("Keluar")});
        // Filling an empty combo box selects its first item. Going back to -1 makes the later
        // setCurrentIndex(0) a real change; without it no signal would come and the list would
        // open unfiltered.
        cbJenisTransaksi->setCurrentIndex(-1);
        auto* cari = qobject_cast<QHBoxLayout*>(pnlCari->layout());
        // The positions are counted from the keyword box: if that is at 1, the label goes to 2 and
        // the combo box to 3. The label must be inserted first for the second offset to be right.
        cari->insertWidget(cari->indexOf(edtKeyword) + 1, lbl);
        cari->insertWidget(cari->indexOf(edtKeyword) + 2, cbJenisTransaksi);
        // Connected after the box is filled and reset, so that those changes do not set a filter
        // while the form is still being built.
        connect(cbJenisTransaksi, &QComboBox::currentIndexChanged, this,
                [this] { RunHandler(qryDaftar, [this] { PilihJenisTransaksi(); }); });
    }
}

// Gives null for a field without an editor, so callers that are not sure of the field must test
// the result.
QWidget* TfrmDataReferensi::Editor(const QString& field) const {
    return m_editors.value(field.toLower());
}

// Title, rights and report are set before the base FormCreate, the bindings after it. The kind
// filter comes last, because it acts on the finished list.
void TfrmDataReferensi::FormCreate() {
    SetTitleFromMenuAction(this, Def.menuAction);
    SetRights(Def.menu);
    SetReport(ReportFile(Def.report), Def.alias);
    TfrmDataDtl::FormCreate();
    QList<TReferensiColumn> cols = Def.columns;
    // The grid takes its columns in the order of the definition, hidden ones included.
    QList<db::GridColumn> grid;
    for (const TReferensiColumn& c : cols) {
        db::GridColumn g;
        g.field = QLatin1String(c.field);
        g.title = c.title;
        g.visible = c.visible;
        grid << g;
    }
    dbgDaftar->setColumns(grid);
    QList<db::DbEdit*> dates;
    for (const TReferensiEditor& e : Def.editors) {
        // The map holds plain widget pointers, while binding goes through the DbControl interface,
        // hence the cast. The result is not tested: the loop runs over the same editors for which
        // the constructor made widgets.
        auto* c = dynamic_cast<db::DbControl*>(Editor(QLatin1String(e.field)));
        c->setDataSource(qryDaftar, QLatin1String(e.field));
        // The downcast holds because the constructor makes a DbEdit for each date editor.
        if (e.kind == E::Date)
            dates << static_cast<db::DbEdit*>(c);
    }
    SetDateEdits(dates);
    // In the table only the account list sets this flag.
    if (Def.akuntansi) {
        // The chart belongs to the accounting application: it is only chosen from.
        HubungkanAkuntansi();
        // Comes after HubungkanAkuntansi, which has to be done before FAkCon is used. From here on
        // the query reads from the accounting database instead of the shop's own.
        qryDaftar->setConnection(KsDB->FAkCon);
        for (QPushButton* b : {btnTambah, btnUbah, btnHapus})
            b->hide();
    }
    // Two conditions meet here: the entry must ask for an import, and its class name must be a key
    // of the table below. With only the first, the action shows but stays disabled and OnImport is
    // not set.
    if (Def.import) {
        static const QHash<QString, NImpor> impor{
            {QStringLiteral("TfrmDataKaryawan"), NImpor::imKaryawan},
            {QStringLiteral("TfrmDataSupplier"), NImpor::imSuplier},
            {QStringLiteral("TfrmDataKategoriBarang"), NImpor::imKategori},
            {QStringLiteral("TfrmDataSatuan"), NImpor::imSatuan},
            {QStringLiteral("TfrmDataMerk"), NImpor::imMerk},
            {QStringLiteral("TfrmDataTipe"), NImpor::imTipe}};
        const auto it = impor.constFind(QLatin1String(Def.className));
        _import->setVisible(true);
        _import->setEnabled(it != impor.constEnd());
        // The import kind is copied into the lambda, so a later click does not depend on the
        // iterator. The refresh is passed along for use after the import.
        if (it != impor.constEnd())
            OnImport = [this, member = *it] { ShowImport(member, {}, [this] { _RefreshExecute(); }); };
    }
    // The change from -1 to 0 fires the signal and so runs PilihJenisTransaksi, which sets the
    // filter to "Masuk". It must stay behind the binding and the base FormCreate.
    if (cbJenisTransaksi)
        cbJenisTransaksi->setCurrentIndex(0); // the list opens on the incoming kinds
}

void TfrmDataReferensi::FocusFirstField() {
    // An entry whose focus field has no editor leaves the focus where it is.
    if (QWidget* w = Editor(QLatin1String(Def.focus)))
        w->setFocus();
}

// The base goes first, since it may change the editors for the new state; the rules below then
// correct the result.
void TfrmDataReferensi::dsDaftarStateChange() {
    TfrmDataDtl::dsDaftarStateChange();
    // The focus moves only while the form is showing and a row is being edited, so state changes
    // during opening do not pull it.
    if (Def.focusOnEdit && Showing() && qryDaftar->isEditing())
        FocusFirstField();
    if (Def.hook == TReferensiDef::PositionSearch && Editor(QStringLiteral("jabatan"))) {
        // The shown position is never typed: only the search fills it.
        auto* e = static_cast<db::DbEdit*>(Editor(QStringLiteral("jabatan")));
        e->setReadOnly(true);
    }
}

// Fields are checked in the order of the definition, so the first missing one gives the message.
// Spaces alone count as missing. The base runs last and sees the row with its nulls already set.
void TfrmDataReferensi::qryDaftarBeforePost() {
    for (const TReferensiRequired& r : Def.required) {
        const QString field = QLatin1String(r.field);
        CheckRequired(Editor(field), r.caption, qryDaftar->asString(field).trimmed().isEmpty());
    }
    // A blank text is turned into NULL: under a unique index many rows may hold NULL, but only one
    // may hold ''. A field that is already null is left alone, so the row is not written to
    // without need.
    for (const QString& field : Def.nullIfEmpty)
        if (qryDaftar->asString(field).trimmed().isEmpty() && !qryDaftar->isNull(field))
            qryDaftar->setValue(field, QVariant());
    TfrmDataDtl::qryDaftarBeforePost();
}

void TfrmDataReferensi::CariJabatan() {
    // The button stays clickable while merely browsing, but a value can be set only in a row under
    // edit.
    if (!qryDaftar->isEditing())
        return;
    // The present position name is the starting keyword. A null id means nothing was chosen, and
    // the row keeps its old position.
    const TDataJabatan j = PilihDataJabatan(qryDaftar->asString(QStringLiteral("jabatan")));
    if (j.id.isNull())
        return;
    // Id and name are set together; with only one of them the shown position would no longer agree
    // with the linked one.
    qryDaftar->setValue(QStringLiteral("idjabatan"), j.id);
    qryDaftar->setValue(QStringLiteral("jabatan"), j.nama);
}

void TfrmDataReferensi::PilihJenisTransaksi() {
    const QString kind = cbJenisTransaksi->currentText();
    // No selection, as at index -1, keeps the present filter.
    if (kind.isEmpty())
        return;
    // The kind and the keyword share the list's one filter switch.
    qryDaftar->setFiltered(true);
    // For "Masuk" the condition reads jenistransaksi='Masuk'. The text is quoted as an SQL
    // literal, and it must equal the stored value, as given by the editor's choices.
    SetFilter(QStringLiteral(" jenistransaksi=%1 ").arg(QuotedSQL(kind)));
}

// ---- openers and pickers ----

TfrmData* ShowReferensi(NReferensi member) {
    // ShowList is given the entry's class name, because the C++ class is the same for all entries.
    // The factory copies the enum value, so it does not depend on this call's variables.
    const TReferensiDef& def = ReferensiDef(member);
    return ShowList(QLatin1String(def.className), def.menu,
                    [member] { return new TfrmDataReferensi(member); });
}

// Returns what PickFromList reports and hands the chosen row to read. The extra text is put behind
// the entry's own SQL and must fit it: " where ..." after "select * from satuan", but " and ..."
// after the category list's "where true".
bool PilihReferensi(NReferensi member, const QString& keyword, const QString& extraSql,
                    const std::function<void(const db::Query&)>& read) {
    auto* frm = TfrmBase::Create<TfrmDataReferensi>(member);
    return PickFromList(
        frm, frm->Def.menu, keyword,
        [&extraSql](TfrmData& f) {
            // Built on BaseSQL, so the text is not added to an earlier extra condition. An empty
            // extra leaves the SQL untouched.
            if (!extraSql.isEmpty())
                f.qryDaftar->setSql(f.BaseSQL + extraSql);
        },
        read);
}

// The openers below only fix the enum value and drop the returned form. Payment kinds, transaction
// items and accounts have a picker further down but no opener here.
void ShowDataKaryawan() {
    ShowReferensi(NReferensi::Karyawan);
}
void ShowDataJabatan() {
    ShowReferensi(NReferensi::Jabatan);
}
void ShowDataGudang() {
    ShowReferensi(NReferensi::Gudang);
}
void ShowDataSupplier() {
    ShowReferensi(NReferensi::Supplier);
}
void ShowDataTermin() {
    ShowReferensi(NReferensi::Termin);
}
void ShowDataKategoriBarang() {
    ShowReferensi(NReferensi::KategoriBarang);
}
void ShowDataSatuan() {
    ShowReferensi(NReferensi::Satuan);
}
void ShowDataMerk() {
    ShowReferensi(NReferensi::Merk);
}
void ShowDataTipe() {
    ShowReferensi(NReferensi::Tipe);
}
void ShowDataBank() {
    ShowReferensi(NReferensi::Bank);
}

// In each picker below the record type and the enum value must belong together, as the record is
// read from a row of that entry's SQL. A null id in the result means that nothing was chosen,
// which is how the callers here test it.
TDataKaryawan PilihDataKaryawan(const QString& keyword) {
    return PilihReferensiData<TDataKaryawan>(NReferensi::Karyawan, keyword);
}
TDataJabatan PilihDataJabatan(const QString& keyword) {
    return PilihReferensiData<TDataJabatan>(NReferensi::Jabatan, keyword);
}
TDataGudang PilihDataGudang(const QString& keyword) {
    return PilihReferensiData<TDataGudang>(NReferensi::Gudang, keyword);
}
// Uses the text in the box as the keyword. If nothing is chosen, both the box and Id keep their
// values and the result is false, so a caller can go on with the old employee.
bool PilihKaryawanKe(QLineEdit* Edit, int& Id) {
    const TDataKaryawan k = PilihDataKaryawan(Edit->text());
    if (k.idkaryawan.isNull())
        return false;
    // Id is set before the text, because setText emits textChanged at once and a connected slot
    // may already read the new Id.
    Id = k.idkaryawan.toInt();
    Edit->setText(k.nama);
    return true;
}
// The same contract as PilihKaryawanKe, for a storage place: Id and text change together or not at
// all.
bool PilihGudangKe(QLineEdit* Edit, int& Id) {
    const TDataGudang g = PilihDataGudang(Edit->text());
    if (g.idgudang.isNull())
        return false;
    Id = g.idgudang.toInt();
    Edit->setText(g.asalgudang);
    return true;
}
TDataSupplier PilihDataSupplier(const QString& keyword) {
    return PilihReferensiData<TDataSupplier>(NReferensi::Supplier, keyword);
}
TDataTermin PilihDataTermin(const QString& keyword) {
    return PilihReferensiData<TDataTermin>(NReferensi::Termin, keyword);
}
// The extra SQL follows "where true", so it has to begin with AND, for example " and
// tipe='Barang'" to offer goods only.
TDataKategoriBarang PilihDataKategoriBarang(const QString& keyword, const QString& extraSql) {
    return PilihReferensiData<TDataKategoriBarang>(NReferensi::KategoriBarang, keyword, extraSql);
}
TDataSatuan PilihDataSatuan(const QString& keyword) {
    return PilihReferensiData<TDataSatuan>(NReferensi::Satuan, keyword);
}
TDataMerk PilihDataMerk(const QString& keyword) {
    return PilihReferensiData<TDataMerk>(NReferensi::Merk, keyword);
}
TDataTipe PilihDataTipe(const QString& keyword) {
    return PilihReferensiData<TDataTipe>(NReferensi::Tipe, keyword);
}
TDataJenisBayar PilihDataJenisBayar(const QString& keyword) {
    return PilihReferensiData<TDataJenisBayar>(NReferensi::JenisBayar, keyword);
}
TDataBank PilihDataBank(const QString& keyword) {
    return PilihReferensiData<TDataBank>(NReferensi::Bank, keyword);
}
// Offers only accounts without children. The entry joins each account to those naming it as parent
// and keeps the ones with no match: if 101 has parent 100, then 100 finds a child and drops out,
// while 101 stays unless it has children itself.
TDataAkun PilihDataAkun(const QString& keyword) {
    return PilihReferensiData<TDataAkun>(NReferensi::Akun, keyword);
}

// The extra SQL continues "WHERE TRUE" and so begins with AND. It narrows the query itself, apart
// from the kind box, whose filter is set through SetFilter.
TDataItemTransaksi PilihDataItemTransaksi(const QString& keyword, const QString& extraSql) {
    return PilihReferensiData<TDataItemTransaksi>(NReferensi::ItemTransaksi, keyword, extraSql);
}
