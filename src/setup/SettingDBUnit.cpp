/*
 * Lets the user test, save, create, fill, back up and restore the store database from one dialog.
 * The test, save, create and fill handlers connect the shared store connection with the typed
 * fields and report failures through ShowConnectError, which sets the buttons by error code.
 * Backup and restore run inside RunCommand instead and report in a message box. A successful test
 * or restore opens further commands through EnableAfterConnect. Only btnOKClick calls MarkSaved,
 * and closing the dialog before that makes the base class put the earlier connection back.
 */
#include "setup/SettingDBUnit.h"
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "platform/IniFile.h"
#include "setup/BackupRestoreUnit.h"
#include "setup/PasswordAwalUnit.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// FormCreate reads the backup directory under this section and key and FormClose writes it there,
// so renaming either one makes the dialog ignore directories stored earlier.
const QString SBackupSection = QStringLiteral("backup");
const QString SBackupKey = QStringLiteral("directory");
const QString SMencobaTerkoneksi = QStringLiteral("Mencoba terkoneksi dengan database....");
const QString STerhubung = QStringLiteral("Database terhubung.");
const QString SSettingDisimpan = QStringLiteral("Setting disimpan");
const QString SSelesai = QStringLiteral("Selesai");

// Starts disabled, because a command becomes available only after a connect result has shown that
// it applies. With autoDefault off, Enter in one of the dialog's fields does not press it.
QPushButton* CommandButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setEnabled(false);
    return b;
}

// Strips trailing separators of both kinds but keeps the last remaining character, so "/opt/app//"
// becomes "/opt/app" while a bare "/" stays as it is. An empty path comes back empty.
QString AppFolder() {
    QString folder = AppPath;
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

// A command disables its button while it runs, which sends the keyboard focus on
// to the next field. Started from the keyboard, the focus comes back to the button,
// or goes to Otherwise (when enabled) when the command leaves its button disabled.
struct TFocusKept {
    QPushButton* button;
    QPushButton* otherwise;
    // Read in the constructor, so the object must be made before the handler disables the button;
    // afterwards the focus has already moved on.
    bool had;
    TFocusKept(QPushButton* b, QPushButton* o) : button(b), otherwise(o), had(b->hasFocus()) {}
    ~TFocusKept() {
        if (!had)
            return;
        if (button->isEnabled())
            button->setFocus(Qt::OtherFocusReason);
        else if (otherwise->isEnabled())
            otherwise->setFocus(Qt::OtherFocusReason);
    }
};

// Re-enables a command's button however the command ends.
struct TButtonBusy {
    QPushButton* button;
    explicit TButtonBusy(QPushButton* b) : button(b) { button->setEnabled(false); }
    ~TButtonBusy() { button->setEnabled(true); }
};

} // namespace

bool IsStoreDatabase(db::Connection& conn) {
    db::Query q(&conn, true);
    // DATABASE() is NULL when the session has no default database. It then reads as an empty
    // string, and the function answers false without calling IsiDatabase.
    q.setSql(QStringLiteral("SELECT DATABASE()"));
    q.open();
    const QString database = q.value(0).toString();
    return !database.isEmpty() && IsiDatabase(conn, database) == TIsiDatabase::Toko;
}

// Hands the global store connection to the base class, so KsDB and its FDBCon must exist before
// the dialog is made. Testing here changes that live connection, not a copy.
TfrmSettingDB::TfrmSettingDB(QWidget* parent) : TfrmSettingKoneksi(KsDB->FDBCon, parent) {
    setObjectName(QStringLiteral("frmSettingDB"));
    setWindowTitle(QStringLiteral("Setting Database"));
    setFixedSize(780, 600);

    lblKeterangan = new QLabel(
        QStringLiteral(
            "Jika menggunakan server bawaan dari aplikasi, Username, Password dan Port tidak perlu "
            "diubah.\n\nNama Server diisi \"localhost\" jika aplikasi dijalankan di komputer server itu "
            "sendiri, dan diisi nama komputer tempat database server berada jika aplikasi dijalankan "
            "di komputer client."),
        pnlData);
    lblKeterangan->setObjectName(QStringLiteral("lblKeterangan"));
    lblKeterangan->setWordWrap(true);
    lblKeterangan->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Column 2 is the one the base constructor stretches. The text stands there beside the five
    // field rows, which use columns 0 and 1.
    m_grid->addWidget(lblKeterangan, 0, 2, 5, 1);

    btnBuatDB = CommandButton(pnlData, QStringLiteral("btnBuatDB"), QStringLiteral("Buat Database"));
    btnFillMasterData =
        CommandButton(pnlData, QStringLiteral("btnFillMasterData"), QStringLiteral("Isi data contoh Master"));
    auto* dbButtons = new QHBoxLayout;
    dbButtons->addWidget(btnBuatDB);
    dbButtons->addWidget(btnFillMasterData);
    dbButtons->addStretch(1);
    m_grid->addLayout(dbButtons, 6, 2);

    edtDirBackup = new QLineEdit(pnlData);
    edtDirBackup->setObjectName(QStringLiteral("edtDirBackup"));
    btnDirBackup = new QToolButton(pnlData);
    btnDirBackup->setObjectName(QStringLiteral("btnDirBackup"));
    btnDirBackup->setText(QStringLiteral("..."));
    lblDirBackup = new QLabel(QStringLiteral("Directory"), pnlData);
    lblDirBackup->setObjectName(QStringLiteral("lblDirBackup"));
    lblDirBackup->setBuddy(edtDirBackup);
    grpBackup = new QGroupBox(QStringLiteral("Backup Restore "), pnlData);
    grpBackup->setObjectName(QStringLiteral("grpBackup"));
    btnBackupData = CommandButton(grpBackup, QStringLiteral("btnBackupData"), QStringLiteral("Backup data"));
    btnRestoreData =
        CommandButton(grpBackup, QStringLiteral("btnRestoreData"), QStringLiteral("Restore all data"));
    btnRestoreDataBarang = CommandButton(grpBackup, QStringLiteral("btnRestoreDataBarang"),
                                         QStringLiteral("Restore data barang"));
    btnRestoreDataPembelian = CommandButton(grpBackup, QStringLiteral("btnRestoreDataPembelian"),
                                            QStringLiteral("Restore stok dan beli"));
    auto* backup = new QGridLayout(grpBackup);
    backup->addWidget(lblDirBackup, 0, 0);
    auto* dirRow = new QHBoxLayout;
    dirRow->addWidget(edtDirBackup, 1);
    dirRow->addWidget(btnDirBackup);
    backup->addLayout(dirRow, 0, 1, 1, 4);
    backup->addWidget(btnBackupData, 1, 1);
    backup->addWidget(btnRestoreData, 1, 2);
    backup->addWidget(btnRestoreDataBarang, 1, 3);
    backup->addWidget(btnRestoreDataPembelian, 1, 4);
    // The base constructor ends its own rows with the status memo; the backup group goes below it,
    // across all three columns.
    m_grid->addWidget(grpBackup, 8, 0, 1, 3);

    // Every command is reached by Tab in the order it stands, so that Shift+Tab from
    // a command goes to the one before it, not back into "Nama Database".
    chkServerDefault->setFocusPolicy(Qt::StrongFocus);
    // Replaces the click-only focus the base constructor gave this button and the check box.
    btnTestKoneksi->setFocusPolicy(Qt::StrongFocus);
    // Each call links one pair, so the chain holds only when the second widget of one call is the
    // first of the next. A new command button has to be inserted in this chain as well.
    setTabOrder(btnTestKoneksi, btnBuatDB);
    setTabOrder(btnBuatDB, btnFillMasterData);
    setTabOrder(btnFillMasterData, mmoStatus);

    // Binds a button to a member handler with TFocusKept around the call: it notes the focus
    // before the handler disables the button and gives it back after the handler has set the final
    // enabled states. btnOK is the fallback, which suits a command that ends disabled while
    // "Simpan" has become available.
    const auto command = [this](QPushButton* button, void (TfrmSettingDB::*handler)()) {
        OnClick(button, [this, button, handler] {
            const TFocusKept focus(button, btnOK);
            (this->*handler)();
        });
    };
    command(btnTestKoneksi, &TfrmSettingDB::btnTestKoneksiClick);
    command(btnBuatDB, &TfrmSettingDB::btnBuatDBClick);
    command(btnFillMasterData, &TfrmSettingDB::btnFillMasterDataClick);
    command(btnBackupData, &TfrmSettingDB::btnBackupDataClick);
    command(btnRestoreData, &TfrmSettingDB::btnRestoreDataClick);
    command(btnRestoreDataBarang, &TfrmSettingDB::btnRestoreDataBarangClick);
    command(btnRestoreDataPembelian, &TfrmSettingDB::btnRestoreDataPembelianClick);
    OnClick(btnDirBackup, [this] {
        const QString dir =
            QFileDialog::getExistingDirectory(this, QStringLiteral("Directory"), edtDirBackup->text());
        // An empty result means the user cancelled, and the directory typed so far stays.
        if (!dir.isEmpty())
            edtDirBackup->setText(QDir::toNativeSeparators(dir));
    });
}

void TfrmSettingDB::FormCreate() {
    TfrmSettingKoneksi::FormCreate();
    IniFile ini(KsDB->SettingFile());
    // The program folder stands in for the backup directory both when the file is absent or
    // unreadable and as the default passed for a missing key.
    edtDirBackup->setText(ini.exists() && ini.load() ? ini.value(SBackupSection, SBackupKey, AppFolder())
                                                     : AppFolder());
}

// The base call comes first and puts the old connection back unless the dialog was saved. The
// typed passwords are cleared before the early return, so they are dropped on Cancel too.
void TfrmSettingDB::FormClose() {
    TfrmSettingKoneksi::FormClose();
    m_passwordAwal = {};
    if (!Saved())
        return; // Cancel writes nothing
    IniFile ini(KsDB->SettingFile());
    // The same file holds the "database" section btnOKClick has just saved, so its contents are
    // read before the backup key is set and the file is written again.
    ini.load();
    ini.setValue(SBackupSection, SBackupKey, edtDirBackup->text());
    if (!ini.save())
        ShowWarning(QStringLiteral("Tidak dapat menyimpan file setting: ") + ini.path());
}

// Supplies the database name shown when the connection has none yet; a name already set on the
// connection wins.
void TfrmSettingDB::FillFields() {
    TfrmSettingKoneksi::FillFields(QStringLiteral("kv_akuntansi"));
}

TStatusFn TfrmSettingDB::StatusFn() {
    return [this](const QString& text, bool newLine) {
        m_lastLine = AddStatusLine(text, newLine ? -1 : m_lastLine);
    };
}

// Turns off whatever needs a usable database, then opens some commands again for one code. Code
// 1049 means that the server answered but the database is missing, so creating it makes sense, and
// so does a restore, which creates the database itself. An exception that is not a DbError makes
// the cast null and leaves just the disabling and the status line.
void TfrmSettingDB::ShowConnectError(const std::exception& E) {
    btnBuatDB->setEnabled(false);
    btnOK->setEnabled(false);
    btnFillMasterData->setEnabled(false);
    const auto* dbe = dynamic_cast<const db::DbError*>(&E);
    if (dbe && dbe->code() == 1049) {
        btnBuatDB->setEnabled(true);
        btnRestoreData->setEnabled(true);
        btnRestoreDataBarang->setEnabled(true);
        btnRestoreDataPembelian->setEnabled(true);
    }
    m_lastLine = AddStatusLine(ConnectErrorText(E));
}

void TfrmSettingDB::btnTestKoneksiClick() {
    const TWaitCursor wait;
    btnTestKoneksi->setEnabled(false);
    const int line = AddStatusLine(SMencobaTerkoneksi);
    // Switched off before the attempt because ShowConnectError turns restore buttons on but never
    // off. Without this, a refused connection would leave them enabled from an earlier test.
    for (QPushButton* b : {btnBackupData, btnRestoreData, btnRestoreDataBarang, btnRestoreDataPembelian})
        b->setEnabled(false);
    try {
        if (ConnectWithFields()) {
            // Passing the saved index completes the "Mencoba terkoneksi" line instead of starting
            // another one.
            AddStatusLine(STerhubung, line);
            EnableAfterConnect();
        } else {
            btnFillMasterData->setEnabled(false);
        }
    } catch (const std::exception& e) {
        ShowConnectError(e);
    }
    btnTestKoneksi->setEnabled(true);
    // An empty line separates this run from the next one in the status memo.
    AddStatusLine(QString());
}

// Connects, checks that the database belongs to the store, upgrades it and only then saves. An
// exception at any step skips the remaining ones and leaves "Simpan" disabled. When
// ConnectWithFields returns false, the dialog simply stays open with "Simpan" enabled again.
void TfrmSettingDB::btnOKClick() {
    const TWaitCursor wait;
    btnOK->setEnabled(false);
    const int line = AddStatusLine(SMencobaTerkoneksi);
    bool failed = false;
    try {
        if (ConnectWithFields()) {
            AddStatusLine(STerhubung, line);
            // Store tables are never created in somebody else's database.
            if (!IsStoreDatabase(Conn()))
                RaiseError(
                    QStringLiteral("Database %1 bukan database toko: tabel applog dan tabel-tabel toko tidak "
                                   "ada di dalamnya. Setting tidak disimpan.\r\nPilih database toko yang "
                                   "benar, atau buat database baru dengan nama yang belum dipakai.")
                        .arg(edtDatabase->text()));
            // Runs before SaveSetting, so a failed upgrade writes no settings to the file.
            UpgradeDatabase(Conn());
            KsDB->SaveSetting(KsDB->SettingFile(), QStringLiteral("database"), &Conn());
            EnsureRights(Conn(), 1);
            AddStatusLine(SSettingDisimpan);
            ShowInfo(SSettingDisimpan);
            // Comes last in the chain: until then FormClose would still put the earlier connection
            // back.
            MarkSaved();
        }
    } catch (const std::exception& e) {
        failed = true;
        ShowConnectError(e);
    }
    // After a failure the report decided what stays enabled.
    if (!failed)
        btnOK->setEnabled(true);
    AddStatusLine(QString());
    // The dialog closes only from here, after the last status line is written, and its mrOk is
    // what ShowSettingDB tests.
    if (Saved())
        SetModalResult(mrOk);
}

// Checks the name, asks for the first passwords, connects and creates the database, in that order.
// Cancelling the password dialog leaves before any button or connection has changed.
void TfrmSettingDB::btnBuatDBClick() {
    TPasswordAwal password;
    try {
        CheckDatabaseName(edtDatabase->text()); // before the user types anything more
    } catch (const std::exception& e) {
        ShowConnectError(e);
        AddStatusLine(QString());
        return;
    }
    if (!AskPasswordAwal(password, this))
        return;
    const TWaitCursor wait;
    btnBuatDB->setEnabled(false);
    btnOK->setEnabled(false);
    const int line = AddStatusLine(SMencobaTerkoneksi);
    try {
        // The target database may not exist yet, so the session is opened on the server's own
        // "mysql" database while the typed name is passed on separately to IsiDatabase and
        // BuatDatabase.
        if (ConnectWithFields(QStringLiteral("mysql"))) {
            AddStatusLine(STerhubung, line);
            // The name may have changed since the server reported it missing; the
            // store's tables never go into another application's database.
            if (IsiDatabase(Conn(), edtDatabase->text()) == TIsiDatabase::Lain)
                RaiseError(QStringLiteral("Database %1 sudah ada dan bukan database toko: tabel toko tidak "
                                          "dibuat di dalamnya.\r\nGunakan nama database yang belum dipakai.")
                               .arg(edtDatabase->text()));
            BuatDatabase(Conn(), edtDatabase->text(), password, StatusFn());
            // Kept only once the creation has succeeded, so that btnFillMasterDataClick works with
            // the passwords this database was created with.
            m_passwordAwal = password;
            ShowInfo(PesanDatabaseDibuat());
            btnOK->setEnabled(true);
            btnFillMasterData->setEnabled(true);
        }
    } catch (const std::exception& e) {
        btnBuatDB->setEnabled(true);
        ShowConnectError(e);
    }
    AddStatusLine(QString());
}

void TfrmSettingDB::btnFillMasterDataClick() {
    const TWaitCursor wait;
    btnFillMasterData->setEnabled(false);
    const int line = AddStatusLine(QStringLiteral("Mencoba terkoneksi dengan database..."));
    bool failed = false;
    try {
        // Connects again with the name in the field, because btnBuatDBClick opened its session on
        // "mysql".
        if (ConnectWithFields()) {
            AddStatusLine(STerhubung, line);
            IsiDataContohMaster(Conn(), m_passwordAwal, StatusFn());
            ShowInfo(QStringLiteral("Pengisian contoh data master selesai"));
        }
    } catch (const std::exception& e) {
        failed = true;
        ShowConnectError(e);
    }
    // After a failure ShowConnectError has disabled this button on purpose, so it is enabled again
    // only when nothing was thrown.
    if (!failed)
        btnFillMasterData->setEnabled(true);
    AddStatusLine(QString());
}

void TfrmSettingDB::EnableAfterConnect() {
    btnOK->setEnabled(true);
    btnBackupData->setEnabled(true);
    // User id 1 counts as the administrator. For user 2, saving and backup become available, while
    // the three restore buttons are explicitly disabled, even if an earlier error had enabled
    // them.
    const bool admin = CurrentUser.IdUser == 1;
    for (QPushButton* b : {btnRestoreData, btnRestoreDataBarang, btnRestoreDataPembelian})
        b->setEnabled(admin);
}

// Wraps a backup or restore so that an exception ends in a message box and never leaves this
// function as long as it derives from std::exception. The command reports a completed reconnect
// through m_restored, which decides the buttons afterwards.
void TfrmSettingDB::RunCommand(QPushButton* button, const std::function<void()>& command) {
    // Cleared first, or a backup run after a restore would be taken for another restore.
    m_restored = false;
    {
        // The inner block ends before m_restored is examined. TButtonBusy enables its button
        // unconditionally, so in a wider scope it would undo what EnableAfterConnect decides, for
        // example switching a restore button back on for a user other than 1.
        const TButtonBusy busy(button);
        try {
            command();
        } catch (const std::exception& e) {
            // These commands report like any unhandled failure: a message box, and the
            // steps that assume success do not run.
            ShowDBError(this, e);
        }
    }
    // Also taken when the command threw after the reconnect, for instance in UpgradeDatabase: the
    // restored database is there all the same.
    if (m_restored) {
        // The database exists now and the connection is on it, as after a good test:
        // nothing is left to create, and "Isi data contoh Master" belongs to a new
        // database only.
        btnBuatDB->setEnabled(false);
        btnFillMasterData->setEnabled(false);
        for (QPushButton* b : {btnBackupData, btnRestoreData, btnRestoreDataBarang, btnRestoreDataPembelian})
            b->setEnabled(false);
        EnableAfterConnect();
    }
}

// Needs a live connection to start, but the backup itself takes server, login and database from
// the fields, as they read at the moment of the click.
void TfrmSettingDB::btnBackupDataClick() {
    if (!KsDB->Connected())
        return;
    RunCommand(btnBackupData, [this] {
        const int line = AddStatusLine(QStringLiteral("Mencoba proses backup database...."));
        const TWaitCursor wait;
        const int port = PortValue();
        // Directory, server, port, database name and current time all go into the file name.
        const QString file =
            BackupFileName(edtDirBackup->text(), edtServer->text(), port, edtDatabase->text(), ComputerNow());
        BackupDatabase(file, edtServer->text(), edtUsername->text(), edtPassword->text(), edtDatabase->text(),
                       port, true);
        AddStatusLine(SSelesai, line);
    });
}

// Sets line only once a file has been chosen; on a false return the caller's value is untouched.
// Exceptions from the port check, the restore or the reconnect pass through to RunCommand.
bool TfrmSettingDB::RestoreFromFile(int& line) {
    if (!Confirm(QStringLiteral(
            "Proses ini akan mengganti isi database dengan isi file backup.\r\nData yang sudah "
            "ditimpa tidak dapat dikembalikan\r\nSebaiknya lakukan proses backup terlebih "
            "dahulu\r\nAnda yakin melanjutkan proses?")))
        return false;
    // A new open dialog each time: every restore chooses its file anew.
    QFileDialog odlgRestore(this, QStringLiteral("Buka File Backup"), edtDirBackup->text(),
                            QStringLiteral("Backup Database (*.kvb *.sql)"));
    odlgRestore.setObjectName(QStringLiteral("odlgRestore"));
    odlgRestore.setOption(QFileDialog::DontUseNativeDialog);
    odlgRestore.setFileMode(QFileDialog::ExistingFile);
    if (odlgRestore.exec() != QDialog::Accepted || odlgRestore.selectedFiles().isEmpty())
        return false;
    const QString file = odlgRestore.selectedFiles().constFirst();
    line = AddStatusLine(QStringLiteral("Mencoba proses restore database...."));
    const TWaitCursor wait;
    const int port = PortValue();
    RestoreDatabase(file, edtServer->text(), edtUsername->text(), edtPassword->text(), edtDatabase->text(),
                    port);
    // The store connection's session lost its database with the drop; it goes on
    // with the restored one.
    m_restored = ConnectWithFields();
    // True says that the user did not stop the restore. The result of the reconnect is kept apart
    // in m_restored, where RunCommand reads it.
    return true;
}

// UpgradeDatabase works on Conn(), so it must follow the reconnect made by RestoreFromFile. The
// partial restores clear data only after this, on tables that have been restructured.
bool TfrmSettingDB::RestoreAndRestructure() {
    int line = -1;
    if (!RestoreFromFile(line))
        return false;
    AddStatusLine(QStringLiteral("Restructure table"));
    UpgradeDatabase(Conn());
    return true;
}

// Does not restructure the tables; btnOKClick runs UpgradeDatabase when the settings are saved.
void TfrmSettingDB::btnRestoreDataClick() {
    RunCommand(btnRestoreData, [this] {
        int line = -1;
        if (RestoreFromFile(line))
            AddStatusLine(SSelesai, line);
    });
}

// Restores the whole backup first and then empties the transactions, so the selection happens by
// deletion after loading. If the user stops, nothing is cleared and RunCommand enables the button
// again.
void TfrmSettingDB::btnRestoreDataBarangClick() {
    RunCommand(btnRestoreDataBarang, [this] {
        if (!RestoreAndRestructure())
            return;
        const int line = AddStatusLine(QStringLiteral("Membersihkan transaksi"));
        // If this throws, the status line stays without its "Selesai", which shows the step that
        // failed.
        KosongkanTransaksi(Conn());
        AddStatusLine(SSelesai, line);
    });
}

// Follows the same path as btnRestoreDataBarangClick but calls KosongkanPenjualan, announced as
// clearing sales and sales returns.
void TfrmSettingDB::btnRestoreDataPembelianClick() {
    RunCommand(btnRestoreDataPembelian, [this] {
        if (!RestoreAndRestructure())
            return;
        const int line = AddStatusLine(QStringLiteral("Membersihkan transaksi penjualan dan retur jual...."));
        KosongkanPenjualan(Conn());
        AddStatusLine(SSelesai, line);
    });
}

// The constructor has recorded the connection's state by the time FillFields shows it. Any result
// other than mrOk gives false.
bool ShowSettingDB() {
    auto* frm = TfrmBase::Create<TfrmSettingDB>();
    frm->FillFields();
    return frm->ShowModal() == mrOk;
}
