/*
 * Lets the user edit settings that live in the shared variables Company, Pengaturan, Logo and
 * StoreId. The constructor builds the tab pages and wires the buttons; FormCreate opens the
 * numbering grid and reads the station's warehouse from the settings file; FormShow loads the
 * settings from the database and copies them into the controls. OK runs the other way:
 * ApplyControls fills the shared variables, SaveSettings stores them, and the warehouse key goes
 * to the settings file. Until then a changed logo or text stays in the dialog, but prefix rows are
 * written to the database while the dialog is open.
 */
#include "setup/SettingProgramUnit.h"
#include "forms/FormRows.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbTransaction.h"
#include "platform/IniFile.h"
#include "setup/SettingKoneksiForm.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctionsForms.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString SJpegFilter = QStringLiteral("JPEG Image File Only (*.jpg *.jpeg)");
// FormCreate reads the station's warehouse under this section and key, and btnOKClick writes it
// there. Both must use the same pair, or a saved choice would not be found at the next opening.
const QString SSection = QStringLiteral("tempattransaksi");
const QString SKey = QStringLiteral("idtoko");
// The folder offered for the accounting application while none is set.
const QString SDefaultAkuntansi = QStringLiteral("C:/Program Files/Kalandra/Tokoprima v3/Akunting");

QLineEdit* newEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a QDialog a push button is auto-default, so Enter could press one of these instead of the
    // dialog's default button.
    b->setAutoDefault(false);
    return b;
}

// A radio group whose items store the texts of values.
QGroupBox* newRadioGroup(QWidget* parent, const char* name, const QString& caption, int columns,
                         const QStringList& items, const QStringList& values) {
    // Items holds the captions and values the stored texts at the same positions, so values needs
    // at least as many entries as items. RadioValue and SetRadioValue work on the "value" property
    // set here and never on the caption, so a caption can change without touching stored settings.
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    auto* grid = new QGridLayout(g);
    // The box must own the button group: SetRadioValue looks it up among the children of the box.
    auto* buttons = new QButtonGroup(g);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], g);
        r->setProperty("value", values[i]);
        buttons->addButton(r, i);
        // Fills the grid row by row. With five items in three columns, the item at index 4 goes to
        // row 1, column 1.
        grid->addWidget(r, i / columns, i % columns);
    }
    return g;
}

// Numbers as the settings store them; an empty text reads as 0.
QString numberText(const QString& stored) {
    // Going to a number and back gives one spelling for equal values. A text of blanks only is
    // swapped for "0" first; other texts are passed on untrimmed.
    return FloatToSettingText(SettingTextToFloat(stored.trimmed().isEmpty() ? QStringLiteral("0") : stored));
}

} // namespace

// ---------------------------------------------------------------------------

TLogoButton::TLogoButton(QWidget* parent) : QToolButton(parent) {
    // Strong focus lets the button take the keyboard by click as well as by Tab.
    setFocusPolicy(Qt::StrongFocus);
    setAutoRaise(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Empty bytes, and bytes that do not decode as JPEG, both leave a null image, and paintEvent then
// draws the bare button. This is also how a deleted logo disappears from view.
void TLogoButton::setPicture(const QByteArray& jpeg) {
    m_image = jpeg.isEmpty() ? QImage() : QImage::fromData(jpeg, "JPEG");
    update();
}

void TLogoButton::paintEvent(QPaintEvent* event) {
    // The button draws itself first, since anything it painted later would cover the picture.
    QToolButton::paintEvent(event);
    if (m_image.isNull())
        return;
    QPainter p(this);
    // The inset of two pixels keeps the button's frame visible around the picture.
    const QRect area = rect().adjusted(2, 2, -2, -2);
    // Gives the largest size with the picture's proportions that fits the area. A 450 by 300
    // picture in an area of 140 by 140 becomes 140 by 93, and half of the 47 spare pixels, rounded
    // down to 23, is left above it.
    const QSize s = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2,
                      s.width(), s.height()),
                m_image);
}

// ---------------------------------------------------------------------------

TfrmSettingProgram::TfrmSettingProgram(db::Connection* conn, QWidget* parent)
    : TfrmDialog(parent), m_conn(conn) {
    setObjectName(QStringLiteral("frmSettingProgram"));
    setWindowTitle(QStringLiteral("Setting Program"));
    resize(520, 426 + 41);

    // The click handlers call this member at the moment of the click, so a function put in its
    // place after construction is used by all the file buttons.
    ChooseFile = [this](const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(this, caption, QString(), filter);
    };

    auto* dataLayout = new QVBoxLayout(pnlData);
    dataLayout->setContentsMargins(4, 4, 4, 4);
    pgcSetting = new QTabWidget(pnlData);
    pgcSetting->setObjectName(QStringLiteral("pgcSetting"));
    dataLayout->addWidget(pgcSetting);
    // The builders create the controls and set their pointers, so they must run before the
    // handlers below are attached. Each page is made without a parent; the tab widget takes
    // ownership when it is added.
    pgcSetting->addTab(BuatPerusahaan(), QStringLiteral("Perusahaan"));
    pgcSetting->addTab(BuatPenomoran(), QStringLiteral("Penomoran"));
    pgcSetting->addTab(BuatPengaturan(), QStringLiteral("Pengaturan"));
    pgcSetting->addTab(BuatPengaturanTransaksi(), QStringLiteral("Pengaturan Transaksi"));

    OnClick(imgLogo, [this] { imgLogoClick(); });
    OnClick(btnHapusFoto, [this] { btnHapusFotoClick(); });
    OnClick(btnCariToko, [this] { btnCariTokoClick(); });
    OnClick(btnCariBackground, [this] {
        const QString file = ChooseFile(QStringLiteral("Background"), SJpegFilter);
        if (!file.isEmpty())
            edtBackground->setText(file);
    });
    OnClick(btnCariImgKasir, [this] {
        const QString file = ChooseFile(QStringLiteral("Logo Kasir"), SJpegFilter);
        if (!file.isEmpty())
            edtImgKasir->setText(file);
    });
    OnClick(btnCariAkuntansi, [this] {
        const QString file = ChooseFile(QStringLiteral("Aplikasi Akuntansi"), QString());
        if (!file.isEmpty())
            edtAppAkuntansi->setText(file);
    });
    // Connected after the pages are added, because adding the first tab already changes the
    // current index and would call the handler during construction.
    connect(pgcSetting, &QTabWidget::currentChanged, this, [this](int index) { pgcSettingChange(index); });
}

QWidget* TfrmSettingProgram::BuatPerusahaan() {
    tsPerusahaan = new QWidget;
    tsPerusahaan->setObjectName(QStringLiteral("tsPerusahaan"));
    TFormRows rows(tsPerusahaan, TFormRows::StyleMargin);
    edtNamaKantor = newEdit(tsPerusahaan, "edtNamaKantor");
    rows.Add(QStringLiteral("Nama Perusahaan"), edtNamaKantor, {}, 2);
    mmoAlamatKantor = new QPlainTextEdit(tsPerusahaan);
    mmoAlamatKantor->setObjectName(QStringLiteral("mmoAlamatKantor"));
    mmoAlamatKantor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoAlamatKantor->setTabChangesFocus(true);
    mmoAlamatKantor->setFixedHeight(60);
    rows.Add(QStringLiteral("Alamat"), mmoAlamatKantor, {}, 2);
    // The row number is taken before the phone row is added, so that the logo can later span the
    // four rows from Telp to Kode Cabang.
    const int logoRow = rows.NextRow();
    edtTelpKantor = newEdit(tsPerusahaan, "edtTelpKantor");
    rows.Add(QStringLiteral("Telp"), edtTelpKantor);
    edtFaxKantor = newEdit(tsPerusahaan, "edtFaxKantor");
    rows.Add(QStringLiteral("Fax"), edtFaxKantor);
    edtemail = newEdit(tsPerusahaan, "edtemail");
    rows.Add(QStringLiteral("Email"), edtemail);
    edtKodeCabang = newEdit(tsPerusahaan, "edtKodeCabang");
    edtKodeCabang->setMaxLength(3);
    edtKodeCabang->setMaximumWidth(60);
    rows.Add(QStringLiteral("Kode Cabang"), edtKodeCabang);
    auto* note = new QLabel(QStringLiteral("*) Kode Cabang akan tercatat di tiap kode transaksi. \r\nNilai "
                                           "default untuk kode ini adalah \"PST\""),
                            tsPerusahaan);
    note->setWordWrap(true);
    const int noteRow = rows.NextRow();
    rows.AddWide(note);

    // The logo beside the contact rows, its delete button beside the note.
    pnlLogo = new QFrame(tsPerusahaan);
    pnlLogo->setObjectName(QStringLiteral("pnlLogo"));
    pnlLogo->setFrameStyle(QFrame::Box | QFrame::Sunken);
    pnlLogo->setFixedSize(150, 150);
    auto* logoLayout = new QVBoxLayout(pnlLogo);
    logoLayout->setContentsMargins(1, 1, 1, 1);
    imgLogo = new TLogoButton(pnlLogo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    lblLogo = new QLabel(QStringLiteral("Klik disini \r\nuntuk mengganti logo"), imgLogo);
    lblLogo->setObjectName(QStringLiteral("lblLogo"));
    lblLogo->setAlignment(Qt::AlignCenter);
    lblLogo->setAttribute(Qt::WA_TransparentForMouseEvents); // a click on it reaches the picture
    // The layout keeps the hint centred over the button at whatever size the button gets.
    auto* over = new QVBoxLayout(imgLogo);
    over->addWidget(lblLogo);
    logoLayout->addWidget(imgLogo);
    rows.Grid()->addWidget(pnlLogo, logoRow, 2, 4, 1, Qt::AlignCenter);
    btnHapusFoto = newButton(tsPerusahaan, "btnHapusFoto", QStringLiteral("Hapus logo"));
    btnHapusFoto->setToolTip(QStringLiteral("Hapus Logo"));
    rows.Grid()->addWidget(btnHapusFoto, noteRow, 2, Qt::AlignCenter);
    rows.Grid()->setRowStretch(rows.NextRow(), 1);
    return tsPerusahaan;
}

QWidget* TfrmSettingProgram::BuatPenomoran() {
    tsNota = new QWidget;
    tsNota->setObjectName(QStringLiteral("tsNota"));
    // The query has no connection yet; FormCreate sets it and opens the query once the numbering
    // rows have been ensured.
    qryNota = new db::Query(nullptr, false, this);
    qryNota->setObjectName(QStringLiteral("qryNota"));
    qryNota->setSql(QStringLiteral("select * \nfrom tempnomor"));
    qryNota->setUpdateTable(QStringLiteral("tempnomor"));
    dbgNota = new db::Grid(tsNota);
    dbgNota->setObjectName(QStringLiteral("dbgNota"));
    (new QVBoxLayout(tsNota))->addWidget(dbgNota);
    return tsNota;
}

QWidget* TfrmSettingProgram::BuatPengaturan() {
    tsSeting = new QWidget;
    tsSeting->setObjectName(QStringLiteral("tsSeting"));
    TFormRows rows(tsSeting, TFormRows::StyleMargin);
    rgUkuranNota = newRadioGroup(tsSeting, "rgUkuranNota", QStringLiteral("Ukuran Nota Kasir POS"), 3,
                                 {"5", "7", "76", "80", "12"}, {"5", "7", "76", "80", "12"});
    // Caption and stored text differ here: choosing "Harga Beli Terakhir" stores "HPPTerakhir".
    // The stored texts must stay as they are, or existing settings would no longer match an item.
    rgPenentuanHPP = newRadioGroup(tsSeting, "rgPenentuanHPP", QStringLiteral("Penentuan Harga Pokok"), 2,
                                   {"FIFO", "Harga Beli Terakhir"}, {"FIFO", "HPPTerakhir"});
    rgResetNomor = newRadioGroup(tsSeting, "rgResetNomor", QStringLiteral("Reset Penomoran Tiap"), 3,
                                 {"Hari", "Bulan", "Tahun"}, {"hari", "bulan", "tahun"});
    rows.AddWide(rgUkuranNota);
    rows.AddWide(rgPenentuanHPP);
    rows.AddWide(rgResetNomor);

    edtBackground = newEdit(tsSeting, "edtBackground");
    btnCariBackground = newButton(tsSeting, "btnCariBackground", QStringLiteral("Background"));
    rows.Add(QStringLiteral("Background"), {edtBackground, btnCariBackground});

    edtAppAkuntansi = newEdit(tsSeting, "edtAppAkuntansi");
    // The path cannot be typed. It comes from the settings, from the file button or from the
    // default that pgcSettingChange fills in.
    edtAppAkuntansi->setReadOnly(true);
    btnCariAkuntansi = newButton(tsSeting, "btnCariAkuntansi", QString());
    lblAppAkuntansi = rows.Add(QStringLiteral("Aplikasi Akuntansi"), {edtAppAkuntansi, btnCariAkuntansi},
                               QStringLiteral("lblAppAkuntansi"));

    edtKonversiPoin = newEdit(tsSeting, "edtKonversiPoin");
    edtPengali = newEdit(tsSeting, "edtPengali");
    // One validator serves both the point amount and the stock limit: 0 to 1e15 with up to four
    // decimals. Standard notation keeps out input such as 1e5, and the C locale makes the dot the
    // decimal sign whatever the system's language.
    auto* numbers = new QDoubleValidator(0, 1e15, 4, this);
    numbers->setNotation(QDoubleValidator::StandardNotation);
    numbers->setLocale(QLocale::c());
    edtKonversiPoin->setValidator(numbers);
    // The multiplier takes whole numbers only, up to the largest 32-bit integer. Emptying the
    // field is still possible, and numberText then turns it into 0 on saving.
    auto* whole = new QIntValidator(0, 2147483647, this);
    whole->setLocale(QLocale::c());
    edtPengali->setValidator(whole);
    rows.Add(QStringLiteral("Konversi Poin Rp."), {edtKonversiPoin, new QLabel(QStringLiteral("="), tsSeting),
                                                   edtPengali, new QLabel(QStringLiteral("poin"), tsSeting)});

    edtImgKasir = newEdit(tsSeting, "edtImgKasir");
    btnCariImgKasir = newButton(tsSeting, "btnCariImgKasir", QStringLiteral("Cari"));
    rows.Add(QStringLiteral("Logo Kasir"), {edtImgKasir, btnCariImgKasir});

    edtStokLimit = newEdit(tsSeting, "edtStokLimit");
    edtStokLimit->setValidator(numbers);
    rows.Add(QStringLiteral("Minimal Stok"), edtStokLimit);
    chkJualStokNol = new QCheckBox(QStringLiteral("Bisa melakukan penjualan untuk stok 0"), tsSeting);
    chkJualStokNol->setObjectName(QStringLiteral("chkJualStokNol"));
    rows.AddWide(chkJualStokNol);
    auto* warning = new QLabel(
        QStringLiteral("PERINGATAN !!\r\nMerubah cara penentuan harga pokok dapat menyebabkan kekacauan "
                       "data.\r\nJika ingin mencoba maka kerjakan langkah berikut untuk keamanan data anda "
                       ":\r\n1. Backup data melalui menu Akses Pengguna -> Database"),
        tsSeting);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    rows.AddWide(warning);
    rows.Grid()->setRowStretch(rows.NextRow(), 1);
    return tsSeting;
}

QWidget* TfrmSettingProgram::BuatPengaturanTransaksi() {
    tsPengaturanTransaksi = new QWidget;
    tsPengaturanTransaksi->setObjectName(QStringLiteral("tsPengaturanTransaksi"));
    TFormRows rows(tsPengaturanTransaksi, TFormRows::StyleMargin);
    edtToko = newEdit(tsPengaturanTransaksi, "edtToko");
    // Read-only because the field carries a warehouse key behind the name it shows; typed text
    // would have no key to go with it.
    edtToko->setReadOnly(true);
    btnCariToko = newButton(tsPengaturanTransaksi, "btnCariToko", QString());
    rows.Add(QStringLiteral("Toko Transaksi"), {edtToko, btnCariToko});
    auto* note = new QLabel(
        QStringLiteral("Toko Transaksi digunakan untuk setting default toko pada transaksi kasir POS"),
        tsPengaturanTransaksi);
    note->setWordWrap(true);
    rows.AddWide(note);
    rows.Grid()->setRowStretch(rows.NextRow(), 1);
    return tsPengaturanTransaksi;
}

// The choice is made at each call, so without a connection of its own the dialog follows whatever
// KsDB holds at that time.
db::Connection& TfrmSettingProgram::Conn() const {
    return m_conn ? *m_conn : *KsDB->FDBCon;
}

void TfrmSettingProgram::FormCreate() {
    TfrmDialog::FormCreate();
    SetTitleFromMenuAction(this, "_Setting");
    SetGlyph(btnCariAkuntansi, 11);
    SetGlyph(btnCariToko, 11);
    SetGlyph(btnHapusFoto, 3);

    // Every kind with a prefix gets its row, so the prefix grid shows them all.
    const QStringList problems = EnsureNumbering(Conn());
    // Problems do not stop the dialog; they are joined into one warning with a line for each.
    if (!problems.isEmpty())
        ShowWarning(problems.join(QStringLiteral("\r\n")));

    // Only the prefix is edited; a changed row is written as soon as the grid
    // leaves it, whatever OK or Cancel do afterwards.
    db::GridColumn tabel{QStringLiteral("tabel"), QStringLiteral("Nama Nota")};
    db::GridColumn noakhir{QStringLiteral("noakhir"), QStringLiteral("Nomor Nota")};
    db::GridColumn prefix{QStringLiteral("prefix"), QStringLiteral("Awalan Nota")};
    // Set before the columns are handed over, because the braced list takes copies and a later
    // change would not reach the grid.
    prefix.readOnly = false;
    dbgNota->setColumns({tabel, noakhir, prefix});
    dbgNota->setQuery(qryNota);
    dbgNota->setReadOnly(false);
    qryNota->setConnection(&Conn());
    qryNota->open();
    // Connected after the grid has its query, since a Qt view gets a new selection model whenever
    // its model is set, and a connection to the old one would be lost.
    connect(dbgNota->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                // Only a move to another row writes; the grid also reports its own
                // returns to the row in edit.
                if (!cur.isValid() || cur.row() == qryNota->recNo())
                    return;
                // The edited row must be posted before the query moves. With the query on row 2
                // and row 5 selected, row 2 is posted and then the query goes to 5; if the post is
                // refused, the query stays on row 2.
                if (qryNota->isEditing() && !PostNota())
                    return;
                qryNota->moveTo(cur.row());
            });

    // Only editions 2 and 3 show the accounting path. In the others the hidden field is still
    // filled by FillControls and written back by ApplyControls.
    const bool accounting = Edition == 2 || Edition == 3;
    lblAppAkuntansi->setVisible(accounting);
    edtAppAkuntansi->setVisible(accounting);
    btnCariAkuntansi->setVisible(accounting);

    // Starts from no warehouse, so a missing file or an unusable key leaves the field empty. A key
    // of "12" loads warehouse 12; an empty key or "A1" fails the conversion and loads nothing.
    ClearEditValue(edtToko);
    IniFile ini(KsDB->SettingFile());
    if (ini.exists() && ini.load()) {
        const QString key = ini.value(SSection, SKey).trimmed();
        bool ok = false;
        const int id = key.toInt(&ok);
        if (ok)
            LoadToko(id);
    }
}

void TfrmSettingProgram::LoadToko(int id) {
    const TDataGudang g = GetDataGudang(id, &Conn());
    if (g.idgudang.isNull())
        ClearEditValue(edtToko);
    else
        SetEditValue(edtToko, g.idgudang, g.asalgudang);
}

bool TfrmSettingProgram::PostNota() {
    try {
        // The transaction lives inside the try block, so after a failed post it is already
        // destroyed when the handler shows the message.
        db::Transaction t(Conn());
        qryNota->post();
        t.commit();
    } catch (const db::DbError& e) {
        HandleDBError(nullptr, e);
        return false;
    }
    return true;
}

void TfrmSettingProgram::btnCariTokoClick() {
    // When no warehouse is chosen the returned id is null, and the field keeps the one it had.
    const TDataGudang g = PilihDataGudang(edtToko->text());
    if (!g.idgudang.isNull())
        SetEditValue(edtToko, g.idgudang, g.asalgudang);
}

void TfrmSettingProgram::FormShow() {
    TfrmDialog::FormShow();
    pgcSetting->setCurrentIndex(0);
    // The settings are read again at each showing, so the controls start from what the database
    // holds and not from older values in the shared variables.
    LoadSettings(Conn());
    FillControls();
}

// Counterpart of ApplyControls: a setting added to one needs its line in the other, or it would be
// shown but not saved, or overwritten with an unfilled control.
void TfrmSettingProgram::FillControls() {
    edtNamaKantor->setText(Company[cpNama]);
    mmoAlamatKantor->setPlainText(Company[cpAlamat]);
    edtTelpKantor->setText(Company[cpTelp]);
    edtFaxKantor->setText(Company[cpFax]);
    edtemail->setText(Company[cpEmail]);
    edtKodeCabang->setText(Company[cpKodeCabang]);
    SetRadioValue(rgUkuranNota, Pengaturan[pgUkuranNota]);
    SetRadioValue(rgPenentuanHPP, Pengaturan[pgHPP]);
    SetRadioValue(rgResetNomor, Pengaturan[pgResetNomor]);
    edtBackground->setText(Pengaturan[pgBackground]);
    edtAppAkuntansi->setText(Pengaturan[pgAppAkuntansi]);
    edtKonversiPoin->setText(numberText(Pengaturan[pgNominalBatasPoin]));
    edtPengali->setText(numberText(Pengaturan[pgPengali]));
    edtImgKasir->setText(Pengaturan[pgImgKasir]);
    edtStokLimit->setText(numberText(Pengaturan[pgStokLimit]));
    chkJualStokNol->setChecked(Pengaturan[pgJualStokNol].trimmed() == QLatin1String("1"));
    // The dialog works on its own copy of the logo. Choosing or deleting a picture changes m_logo
    // only, and the shared Logo follows in ApplyControls.
    m_logo = Logo;
    imgLogo->setPicture(m_logo);
}

void TfrmSettingProgram::ApplyControls() {
    Company[cpNama] = edtNamaKantor->text();
    Company[cpAlamat] = mmoAlamatKantor->toPlainText();
    Company[cpTelp] = edtTelpKantor->text();
    Company[cpFax] = edtFaxKantor->text();
    Company[cpEmail] = edtemail->text();
    Company[cpKodeCabang] = edtKodeCabang->text();
    // An unchecked group leaves the setting alone. If the stored receipt size were "90",
    // SetRadioValue would check no item, RadioValue would return an empty text, and "90" would
    // survive the save.
    const auto radio = [](QGroupBox* group, NPengaturan member) {
        const QString v = RadioValue(group);
        if (!v.isEmpty())
            Pengaturan[member] = v;
    };
    radio(rgUkuranNota, pgUkuranNota);
    radio(rgPenentuanHPP, pgHPP);
    radio(rgResetNomor, pgResetNomor);
    Pengaturan[pgBackground] = edtBackground->text();
    Pengaturan[pgAppAkuntansi] = edtAppAkuntansi->text();
    Pengaturan[pgNominalBatasPoin] = numberText(edtKonversiPoin->text());
    Pengaturan[pgPengali] = numberText(edtPengali->text());
    Pengaturan[pgImgKasir] = edtImgKasir->text();
    Pengaturan[pgStokLimit] = numberText(edtStokLimit->text());
    Pengaturan[pgJualStokNol] = chkJualStokNol->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    Logo = m_logo;
}

void TfrmSettingProgram::pgcSettingChange(int index) {
    // The default is offered only when the user opens this page with the field empty. If the page
    // is never opened, an empty path stays empty on saving.
    if (pgcSetting->widget(index) == tsSeting && edtAppAkuntansi->text().isEmpty())
        edtAppAkuntansi->setText(SDefaultAkuntansi);
}

void TfrmSettingProgram::btnOKClick() {
    // Texts of blanks only count as missing. These checks come before OK is disabled and before
    // any shared value changes, so a check that raises has nothing to undo.
    CheckRequired(edtKodeCabang, QStringLiteral("Kode cabang"), edtKodeCabang->text().trimmed().isEmpty());
    CheckRequired(edtNamaKantor, QStringLiteral("Nama perusahaan"),
                  edtNamaKantor->text().trimmed().isEmpty());
    CheckRequired(mmoAlamatKantor, QStringLiteral("Alamat Kantor"),
                  mmoAlamatKantor->toPlainText().trimmed().isEmpty());

    const TWaitCursor wait;
    btnOK->setEnabled(false);
    // A failed save gives the station back the values it had: it must not number
    // documents with a branch code no other station has.
    const auto company = Company;
    const auto pengaturan = Pengaturan;
    const QByteArray logo = Logo;
    const QString storeId = StoreId;
    bool saved = false;
    try {
        ApplyControls();
        SaveSettings(Conn());
        // The hook may be unset, for instance when no main window has installed it. It runs after
        // ApplyControls so that it finds the new background path in the settings.
        if (ReloadMainBackground)
            ReloadMainBackground();
        const QString key = GetEditKeyText(edtToko);
        IniFile ini(KsDB->SettingFile());
        // The existing file is read first, so that setting one key does not drop the other entries
        // when the file is written.
        ini.load();
        ini.setValue(SSection, SKey, key);
        if (!ini.save())
            RaiseError(QStringLiteral("File setting tidak dapat ditulis: ") + ini.path());
        // Changed only once the file is written, so the running program and the file name the same
        // warehouse.
        StoreId = key;
        saved = true;
    } catch (const std::exception& e) {
        Company = company;
        Pengaturan = pengaturan;
        Logo = logo;
        StoreId = storeId;
        btnOK->setEnabled(true);
        ShowDBError(this, e);
        return;
    }
    btnOK->setEnabled(true);
    if (saved)
        SetModalResult(mrOk);
}

void TfrmSettingProgram::imgLogoClick() {
    const QString file = ChooseFile(QStringLiteral("Logo"), SJpegFilter);
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("File tidak dapat dibuka: ") + file);
    // Works on a local copy until the resize has succeeded; only then does m_logo change. The
    // shared logo is still untouched and is replaced on OK.
    QByteArray picture = f.readAll();
    ResizeJpeg(picture, 450); // a file that holds no JPEG picture raises and changes nothing
    m_logo = picture;
    imgLogo->setPicture(m_logo);
}

void TfrmSettingProgram::btnHapusFotoClick() {
    m_logo.clear();
    imgLogo->setPicture(m_logo);
}

QString TfrmSettingProgram::RadioValue(const QGroupBox* group) {
    for (const QRadioButton* r : group->findChildren<QRadioButton*>())
        if (r->isChecked())
            return r->property("value").toString();
    return {};
}

void TfrmSettingProgram::SetRadioValue(QGroupBox* group, const QString& value) {
    auto* buttons = group->findChild<QButtonGroup*>();
    // An exclusive group refuses to uncheck its checked button, so without this a value that
    // matches no item would leave the previous choice standing. The comparison is exact: "Hari"
    // does not select the item stored as "hari".
    buttons->setExclusive(false);
    for (QRadioButton* r : group->findChildren<QRadioButton*>())
        r->setChecked(r->property("value").toString() == value);
    buttons->setExclusive(true);
}

int ShowSettingProgram(const QAction* titleFrom, db::Connection* conn) {
    // The right is tested before the dialog is created, because FormCreate already touches the
    // database by ensuring the numbering rows.
    if (!HasRight(3, haStatus)) {
        AbortWithError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
    }
    auto* frm = TfrmBase::Create<TfrmSettingProgram>(conn);
    if (titleFrom)
        frm->setWindowIcon(titleFrom->icon());
    // These fields start blank; FillControls gives them their texts when FormShow runs.
    frm->edtNamaKantor->clear();
    frm->mmoAlamatKantor->clear();
    frm->edtTelpKantor->clear();
    frm->edtFaxKantor->clear();
    return frm->ShowModal();
}
