/*
 * Exercises the database settings dialog against a real test server: testing a connection,
 * creating, upgrading, backing up and restoring a database, and saving or cancelling. One sample
 * database serves the whole suite through s_store, while each test gets its own program folder and
 * settings file. Most tests open the dialog without blocking, type values, click and then compare
 * status lines, enabled buttons and rows. Those that go through ShowSettingDB, or open a second
 * dialog, queue their clicks with a zero timer first, because the call blocks until the dialog
 * closes. "Test Koneksi" comes before the other commands, as its result decides which of them are
 * enabled.
 */
#include "BackupRestoreFixture.h"
#include "platform/IniFile.h"
#include "setup/PasswordAwalUnit.h"
#include "setup/SettingDBUnit.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace settingdb_test {

using namespace storedb;

namespace {

// SetUp writes this into primatoko.conf, and the tests expect it back in the password field
// whenever the box for the built-in server is ticked.
const QString SBuiltinPassword = QStringLiteral("bawaan-9393-xyz");

void Click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

// Shares one filled database between all tests and gives each its own folder, recorder and dialog
// pointer. Rows changed in s_store by one test are seen by the next, so a test has to make the
// state it needs itself.
class SettingDB : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    static void SetUpTestSuite() {
        // The raw static pointer takes over ownership here, and TearDownTestSuite deletes it
        // before it drops the database.
        s_store = Create(QStringLiteral("sdb")).release();
        RunScript(*s_store, QString::fromUtf8(backupfx::SampleRows), QStringLiteral(";"), {});
    }
    static void TearDownTestSuite() {
        delete s_store;
        s_store = nullptr;
        // Covers the databases of the single tests too: an ASSERT that ends a test early skips the
        // Drop at its end. Drop also takes names that do not exist, as the tests call it before
        // they create one.
        for (const char* s : {"sdb", "sdbnew", "sdbx", "sdb2", "sdbrestore"})
            Drop(QString::fromLatin1(s));
    }
    void SetUp() override {
        // AppPath is handed over before it changes; TearDown does not put it back itself.
        kept.keep(AppPath);
        AppPath = app.path() + QLatin1Char('/');
        IniFile conf(app.filePath(QStringLiteral("primatoko.conf")));
        conf.setValue(QStringLiteral("builtinserver"), QStringLiteral("password"), SBuiltinPassword);
        conf.save();
        testsupport::installKsDB();
        m_oldSettingFile = KsDB->SettingFile();
        KsDB->SetSettingFile(SettingFile());
        // Starts with nobody signed in, because the enabled commands depend on CurrentUser.IdUser.
        CurrentUser = TUser();
    }
    void TearDown() override {
        // Closing may have deleted the dialog already; the pointer is then null and the delete
        // does nothing.
        delete frm.data();
        KsDB->SetSettingFile(m_oldSettingFile);
        testsupport::installKsDB(); // back on this program's own database
    }
    QString SettingFile() const { return app.filePath(QStringLiteral("setting.ini")); }

    // Fills the fields from the current settings of KsDB->FDBCon, so a test that wants certain
    // values sets them on that connection first. The dialog is shown without blocking, which lets
    // the test click and look in turn.
    TfrmSettingDB* Open() {
        frm = TfrmBase::Create<TfrmSettingDB>();
        frm->FillFields();
        frm->show();
        return frm;
    }
    // The connection values of the test server, typed with the check box off.
    void Type(const QString& database, int port = 0, const QString& password = {}) {
        if (frm->chkServerDefault->isChecked())
            Click(frm->chkServerDefault);
        frm->edtServer->setText(srv.host);
        frm->edtDatabase->setText(database);
        // Port 0 stands for the port of the test server. In the same way a null password means the
        // server's own, while an empty but non-null one would be typed as it is.
        frm->edtPort->setText(QString::number(port ? port : srv.port));
        frm->edtUsername->setText(srv.user);
        frm->edtPassword->setText(password.isNull() ? srv.password : password);
    }
    // Lists the enabled commands in the fixed order of the loop, so expected lists must use that
    // order too. "Test Koneksi" and "Batal" are left out, as they are checked on their own.
    QStringList Enabled() const {
        QStringList out;
        for (QPushButton* b : {frm->btnOK, frm->btnBuatDB, frm->btnFillMasterData, frm->btnBackupData,
                               frm->btnRestoreData, frm->btnRestoreDataBarang, frm->btnRestoreDataPembelian})
            if (b->isEnabled())
                out << b->objectName();
        return out;
    }
    // Answers the next file dialog with File (typed in full, as a user may whatever
    // the filter shows).
    void ChooseFile(const QString& file) {
        // Runs once the file dialog has its own event loop, so this has to be called before the
        // click that opens the dialog. The file name is captured by copy because the argument is
        // gone by then.
        QTimer::singleShot(0, [file] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Buka File Backup"));
            d->setNameFilter(QStringLiteral("*"));
            d->selectFile(file);
            // accept is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(d)->accept();
        });
    }

    testsupport::ServerSettings srv = testsupport::ServerSettings::fromEnv();
    QTemporaryDir app;
    MessageRecorder messages;
    QPointer<TfrmSettingDB> frm;
    QString m_oldSettingFile;
    static inline db::Connection* s_store = nullptr;
};

TEST_F(SettingDB, OpensWithNoCommandButTestAndCancel) {
    Open();
    EXPECT_EQ(Enabled(), QStringList());
    EXPECT_TRUE(frm->btnTestKoneksi->isEnabled());
    EXPECT_TRUE(frm->btnBatal->isEnabled());
    EXPECT_EQ(frm->btnOK->text(), QStringLiteral("Simpan"));
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Setting Database"));
    EXPECT_EQ(frm->edtDirBackup->text(), app.path()); // no setting.ini yet: the program's folder
}

// Tab and Shift+Tab go through the fields and every command in the order they
// stand; Space on "Test Koneksi" tests.
TEST_F(SettingDB, TabReachesEveryCommandInItsOrder) {
    Open();
    // QApplication::focusWidget gives null while no window of the program is active, and the walk
    // below would have no widget to send its keys to.
    QApplication::setActiveWindow(frm);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm));
    Type(Name(QStringLiteral("tidakada")));
    // Gives an empty name when nothing has the focus, so a lost focus shows up as a failed
    // comparison and not as a crash.
    const auto focus = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    };
    // Sends each key to whichever widget has the focus at that moment and notes where the focus
    // lands. Going back needs Qt::Key_Backtab together with Shift, as a real keyboard sends it.
    const auto walk = [&](Qt::Key key, int times) {
        QStringList seen;
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            seen << focus();
        }
        return seen;
    };
    frm->edtServer->setFocus();
    EXPECT_EQ(walk(Qt::Key_Tab, 6), (QStringList{"edtDatabase", "edtPort", "edtUsername", "edtPassword",
                                                 "chkServerDefault", "btnTestKoneksi"}));
    // The command keeps the focus on its button.
    QTest::keyClick(frm->btnTestKoneksi, Qt::Key_Space);
    // The test found the server but not the database, which enables "Buat Database". Tab skips
    // disabled buttons, so only now can it be the next stop after "Test Koneksi".
    ASSERT_TRUE(frm->btnBuatDB->isEnabled());
    EXPECT_TRUE(frm->StatusLines().contains("Server terhubung tetapi database tidak ditemukan"));
    EXPECT_EQ(focus(), "btnTestKoneksi");
    EXPECT_EQ(walk(Qt::Key_Tab, 1), QStringList{"btnBuatDB"});
    // Starts from btnBuatDB, where the step before ended: one back is btnTestKoneksi, two is
    // chkServerDefault, three is edtPassword.
    EXPECT_EQ(walk(Qt::Key_Backtab, 3), (QStringList{"btnTestKoneksi", "chkServerDefault", "edtPassword"}));
    EXPECT_EQ(frm->edtDatabase->text(), Name(QStringLiteral("tidakada")));
}

TEST_F(SettingDB, BuiltInPasswordComesFromTheInstallationsFile) {
    // As ./run.sh writes it on first set-up.
    QFile conf(BuiltinServerConfigFile());
    // Replaces the file from SetUp. Its password differs from SBuiltinPassword, so the check below
    // shows that the file itself is read.
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    conf.write("[builtinserver]\nuser=root\nport=9393\npassword=Xy7kQ2pLm9\n");
    conf.close();
    EXPECT_EQ(BuiltinServerConfigFile(), AppPath + QStringLiteral("primatoko.conf"));
    EXPECT_EQ(BuiltinServerPassword(), QStringLiteral("Xy7kQ2pLm9"));
    // With the file gone the next call gives an empty password, so the value read a moment ago is
    // not kept.
    conf.remove();
    EXPECT_EQ(BuiltinServerPassword(), QString()); // nothing compiled in
}

TEST_F(SettingDB, CheckBoxFollowsTheBuiltInServerSettings) {
    // One set of connection settings and whether the dialog should take it for the built-in
    // server. An empty user, port 0 or an empty password counts as not set and does not stand in
    // the way; any other value has to match root, 9393 and the password from primatoko.conf.
    struct Case {
        QString user;
        int port;
        QString password;
        bool ticked;
    };
    const QList<Case> cases{{QStringLiteral("root"), 9393, QString(), true},
                            {QString(), 0, SBuiltinPassword, true},
                            {QStringLiteral("root"), 9393, QStringLiteral("lain"), false},
                            {QStringLiteral("kasir"), 9393, QString(), false},
                            {QStringLiteral("root"), 9350, QString(), false}};
    // The second row has no user and port 0 but the right password: it opens ticked and shows root
    // and 9393. The last row differs only by port 9350 and opens unticked with its own values.
    for (const Case& k : cases) {
        KsDB->FDBCon->disconnect();
        // Host and database are left empty, so the dialog has to fall back on localhost and
        // kv_akuntansi, which is checked for every row.
        KsDB->FDBCon->setHostName(QString());
        KsDB->FDBCon->setDatabase(QString());
        KsDB->FDBCon->setUser(k.user);
        KsDB->FDBCon->setPort(k.port);
        KsDB->FDBCon->setPassword(k.password);
        Open();
        EXPECT_EQ(frm->chkServerDefault->isChecked(), k.ticked) << k.user << k.port;
        EXPECT_EQ(frm->edtServer->text(), QStringLiteral("localhost"));
        EXPECT_EQ(frm->edtDatabase->text(), QStringLiteral("kv_akuntansi"));
        if (k.ticked) {
            EXPECT_EQ(frm->edtPassword->text(), SBuiltinPassword);
            EXPECT_EQ(frm->edtUsername->text(), QStringLiteral("root"));
            EXPECT_EQ(frm->edtPort->text(), QStringLiteral("9393"));
        } else {
            EXPECT_EQ(frm->edtUsername->text(), k.user);
            EXPECT_EQ(frm->edtPort->text(), QString::number(k.port));
        }
        // A ticked box locks exactly these three, since their values then come from the built-in
        // server.
        for (QLineEdit* e : {frm->edtPort, frm->edtUsername, frm->edtPassword})
            EXPECT_EQ(e->isEnabled(), !k.ticked) << e->objectName();
        // Deleted before the next round, because Open overwrites frm and the old dialog would stay
        // around with nothing pointing at it.
        delete frm.data();
    }
    // Unticking keeps the values; the port takes digits only; the secrets show "#".
    KsDB->FDBCon->setUser(QStringLiteral("root"));
    KsDB->FDBCon->setPort(9393);
    KsDB->FDBCon->setPassword(QString());
    Open();
    ASSERT_TRUE(frm->chkServerDefault->isChecked());
    Click(frm->chkServerDefault);
    EXPECT_FALSE(frm->chkServerDefault->isChecked());
    EXPECT_EQ(frm->edtPassword->text(), SBuiltinPassword);
    EXPECT_EQ(frm->edtUsername->text(), QStringLiteral("root"));
    frm->edtPort->clear();
    frm->edtPort->setFocus();
    // Typed key by key, as setText would bypass the filter. The letter and the minus are refused,
    // so "9a3-9" leaves "939", and the Tab leaves no character behind.
    QTest::keyClicks(frm->edtPort, QStringLiteral("9a3-9\t"));
    EXPECT_EQ(frm->edtPort->text(), QStringLiteral("939"));
    EXPECT_EQ(frm->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(frm->edtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                   frm->edtPassword),
              int('#'));
}

TEST_F(SettingDB, StateTableAfterATest) {
    // One test of a connection and what it should leave behind. Port 0 and a null password select
    // the values of the test server, as in Type; an empty statusLine means that the test succeeds.
    struct Case {
        const char* what;
        QString database;
        int port;
        QString password;
        int userId;
        QString statusLine; // the line after the attempt, or its start
        QStringList enabled;
    };
    // Kept as one text so that it can be joined to other button names and split at the commas, in
    // the order in which Enabled lists them.
    const QString restores = QStringLiteral("btnRestoreData,btnRestoreDataBarang,btnRestoreDataPembelian");
    // After a good test the restores are enabled only for user 1. With the database missing they
    // are enabled even with nobody signed in, next to "Buat Database". A failed connection enables
    // nothing, not even for user 1.
    const QList<Case> cases{
        {"good, nobody signed in", Name(QStringLiteral("sdb")), 0, QString(), 0, QString(),
         QStringList{QStringLiteral("btnOK"), QStringLiteral("btnBackupData")}},
        {"good, administrator", Name(QStringLiteral("sdb")), 0, QString(), 1, QString(),
         (QStringLiteral("btnOK,btnBackupData,") + restores).split(QLatin1Char(','))},
        {"good, other user", Name(QStringLiteral("sdb")), 0, QString(), 2, QString(),
         QStringList{QStringLiteral("btnOK"), QStringLiteral("btnBackupData")}},
        {"database missing", Name(QStringLiteral("tidakada")), 0, QString(), 0,
         QStringLiteral("Server terhubung tetapi database tidak ditemukan"),
         (QStringLiteral("btnBuatDB,") + restores).split(QLatin1Char(','))},
        {"server unreachable", Name(QStringLiteral("sdb")), testsupport::UnusedPort(), QString(), 1,
         QStringLiteral("Tidak dapat terkoneksi ke server"), QStringList()},
        {"wrong password", Name(QStringLiteral("sdb")), 0, QStringLiteral("salah"), 1,
         QStringLiteral("Terjadi kesalahan "), QStringList()},
        {"database name with a quote", QStringLiteral("toko';drop"), 0, QString(), 1,
         QStringLiteral("Terjadi kesalahan "), QStringList()},
    };
    for (const Case& k : cases) {
        CurrentUser.IdUser = k.userId;
        Open();
        Type(k.database, k.port, k.password);
        Click(frm->btnTestKoneksi);
        const QStringList lines = frm->StatusLines();
        if (k.statusLine.isEmpty()) {
            EXPECT_EQ(lines, (QStringList{
                                 QStringLiteral("Mencoba terkoneksi dengan database.... Database terhubung."),
                                 QString()}))
                << k.what;
        } else {
            EXPECT_EQ(lines.value(0), QStringLiteral("Mencoba terkoneksi dengan database....")) << k.what;
            EXPECT_TRUE(lines.value(1).startsWith(k.statusLine))
                << k.what << ": " << lines.join(QLatin1Char('|'));
            EXPECT_EQ(lines.last(), QString()) << k.what;
        }
        EXPECT_EQ(Enabled(), k.enabled) << k.what;
        EXPECT_TRUE(frm->btnTestKoneksi->isEnabled());
        EXPECT_EQ(messages.count(), 0) << k.what; // status lines only, no message box
        delete frm.data();
    }
    // The wrong password's line carries the server's message and code, never the password.
    Open();
    // A password that occurs nowhere else, so finding it in the status text could only mean that
    // the dialog printed it. 1045 is the server's own code for denied access.
    Type(Name(QStringLiteral("sdb")), 0, QStringLiteral("rahasia-salah"));
    Click(frm->btnTestKoneksi);
    const QString text = frm->mmoStatus->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("\nPesan : Access denied for user"))) << text;
    EXPECT_TRUE(text.contains(QStringLiteral("\nKode : 1045"))) << text;
    EXPECT_FALSE(text.contains(QStringLiteral("rahasia-salah")));
}

TEST_F(SettingDB, SimpanUpgradesAndWritesTheSettingsCancelWritesNothing) {
    // Cancel after a good test: nothing written.
    Open();
    Type(Name(QStringLiteral("sdb")));
    Click(frm->btnTestKoneksi);
    Click(frm->btnBatal);
    EXPECT_FALSE(QFile::exists(SettingFile()));

    // Sets the upgrade date back and removes the rights of level 1, so that "Simpan" has work to
    // do. The last two checks then expect the newest step's date and 47 rights again.
    s_store->execute(QStringLiteral("UPDATE applog SET aupdate = '2018-11-19' WHERE aid = 1"));
    s_store->execute(QStringLiteral("DELETE FROM user_hakakses WHERE idlevel = 1"));
    Open();
    Type(Name(QStringLiteral("sdb")));
    // The folder name holds a space, which has to come through the settings file unchanged.
    frm->edtDirBackup->setText(QStringLiteral("/srv/backup toko"));
    Click(frm->btnTestKoneksi);
    Click(frm->btnOK);
    ASSERT_EQ(messages.texts(), QStringList{QStringLiteral("Setting disimpan")});
    EXPECT_EQ(messages.last().kind, MessageKind::Information);
    // Closing may destroy the dialog, so the pointer is tested before isVisible is asked.
    EXPECT_TRUE(frm.isNull() || !frm->isVisible()); // closed with OK

    IniFile ini(SettingFile());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("database"), QStringLiteral("databasename")),
              Name(QStringLiteral("sdb")));
    EXPECT_EQ(ini.value(QStringLiteral("database"), QStringLiteral("server")), srv.host);
    EXPECT_EQ(ini.intValue(QStringLiteral("database"), QStringLiteral("port"), 0), srv.port);
    // Read raw, because what counts is the text in the file: the scrambled password and not the
    // typed one.
    EXPECT_EQ(ini.rawValue(QStringLiteral("database"), QStringLiteral("password")),
              ScrambleText(srv.password.toUtf8()));
    EXPECT_EQ(ini.value(QStringLiteral("backup"), QStringLiteral("directory")),
              QStringLiteral("/srv/backup toko"));
    // Keeps only the read and write bits of group and others, and expects none of them: the file
    // holds a connection password, so only its owner may open it.
    EXPECT_EQ(QFile::permissions(SettingFile()) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(Value(*s_store, QStringLiteral("SELECT DATE(aupdate) FROM applog WHERE aid = 1")).toDate(),
              NewestUpgradeStep());
    EXPECT_EQ(Value(*s_store, QStringLiteral("SELECT COUNT(*) FROM user_hakakses WHERE idlevel = 1")).toInt(),
              47);
}

TEST_F(SettingDB, SimpanRefusesAMissingOrForeignDatabase) {
    // "Simpan" is reached by a good test; the name is changed afterwards.
    Open();
    Type(Name(QStringLiteral("sdb")));
    Click(frm->btnTestKoneksi);
    ASSERT_TRUE(frm->btnOK->isEnabled());
    // The good test was for another name, so "Simpan" cannot rely on it and has to look at the
    // database again. It finds none, reports that and disables itself.
    frm->edtDatabase->setText(Name(QStringLiteral("tidakada")));
    Click(frm->btnOK);
    EXPECT_TRUE(
        frm->StatusLines().contains(QStringLiteral("Server terhubung tetapi database tidak ditemukan")));
    EXPECT_FALSE(frm->btnOK->isEnabled());
    EXPECT_FALSE(QFile::exists(SettingFile()));

    // A database left from an earlier run would make CREATE DATABASE fail.
    Drop(QStringLiteral("sdbx"));
    auto root = testsupport::connectServer();
    root->execute(QStringLiteral("CREATE DATABASE `%1`").arg(Name(QStringLiteral("sdbx"))));
    root->execute(
        QStringLiteral("CREATE TABLE `%1`.pelanggan_lain (id INT)").arg(Name(QStringLiteral("sdbx"))));
    // The refusal above disabled "Simpan", so a good test of the sample database is needed to
    // enable it again before the name changes to the foreign one.
    Type(Name(QStringLiteral("sdb")));
    Click(frm->btnTestKoneksi);
    frm->edtDatabase->setText(Name(QStringLiteral("sdbx")));
    Click(frm->btnOK);
    const QString text = frm->mmoStatus->toPlainText();
    EXPECT_TRUE(
        text.contains(QStringLiteral("Database %1 bukan database toko").arg(Name(QStringLiteral("sdbx")))))
        << text;
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(QFile::exists(SettingFile()));
    // The database went in with this one table. Finding the same single name shows that the
    // refused save created no shop tables there.
    EXPECT_EQ(Rows(*root, QStringLiteral(
                              "SELECT table_name FROM information_schema.tables WHERE table_schema = '%1'")
                              .arg(Name(QStringLiteral("sdbx")))),
              QStringList{QStringLiteral("pelanggan_lain")});
    EXPECT_EQ(messages.count(), 0);
}

// Whatever was tested, Cancel leaves the program on the database it had, connected
// as before: never on another shop's database (whose users the next sign-in would
// check), and never disconnected from its own while somebody stays signed in.
TEST_F(SettingDB, CancelLeavesTheProgramOnItsOwnDatabase) {
    const QString lain = Name(QStringLiteral("sdbx"));
    Drop(QStringLiteral("sdbx"));
    auto root = testsupport::connectServer();
    root->execute(QStringLiteral("CREATE DATABASE `%1`").arg(lain));
    root->execute(QStringLiteral("CREATE TABLE `%1`.pelanggan_lain (id INT)").arg(lain));
    Drop(QStringLiteral("sdb2"));
    // The returned connection is not kept; only the database is needed, and it stays on the server
    // until it is dropped below.
    Create(QStringLiteral("sdb2")); // another shop's database, with users of its own
    // Queues the clicks, then blocks in ShowSettingDB until Cancel, and returns its result. The
    // values are copied into the timer's step, while the capture by reference gives access to Type
    // and frm.
    auto testThenCancel = [&](const QString& database, int port, const QString& password) {
        QTimer::singleShot(0, [&, database, port, password] {
            auto* f = qobject_cast<TfrmSettingDB*>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            // Type works on frm, so the dialog that ShowSettingDB made has to be put there first.
            frm = f;
            Type(database, port, password);
            Click(f->btnTestKoneksi);
            Click(f->btnBatal);
        });
        return ShowSettingDB();
    };
    const QString own = Name(QStringLiteral("sdb"));
    struct Case {
        const char* what;
        QString database;
        int port;
        QString password;
    };
    const QList<Case> cases{
        {"another shop's database", Name(QStringLiteral("sdb2")), 0, QString()},
        {"a name that does not exist", Name(QStringLiteral("tidakada")), 0, QString()},
        {"another application's database", lain, 0, QString()},
        {"a server that does not answer", own, testsupport::UnusedPort(), QString()},
        {"a wrong password", own, 0, QStringLiteral("salah")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts connected to the program's own database, so what one case leaves behind
        // cannot help or spoil the next.
        ASSERT_TRUE(KsDB->ConnectTo(srv.host, srv.user, srv.password, own, srv.port)); // a normal start
        EXPECT_FALSE(testThenCancel(k.database, k.port, k.password));
        ASSERT_TRUE(KsDB->Connected());
        // Asks the server which database the session is really in. The lines below check the
        // stored settings as well, because a later reconnect would use those.
        EXPECT_EQ(Value(*KsDB->FDBCon, QStringLiteral("SELECT DATABASE()")).toString(), own);
        EXPECT_EQ(KsDB->FDBCon->database(), own);
        EXPECT_EQ(KsDB->FDBCon->port(), srv.port);
        EXPECT_EQ(KsDB->FDBCon->password(), srv.password);
    }

    // At start-up the connection failed: Cancel leaves it closed on its own settings
    // (the program then ends), not on the tested database.
    KsDB->FDBCon->disconnect();
    KsDB->FDBCon->setDatabase(Name(QStringLiteral("tidakada")));
    // sdb2 exists and tests well, so only Cancel can bring back the missing name and the closed
    // connection.
    EXPECT_FALSE(testThenCancel(Name(QStringLiteral("sdb2")), 0, QString()));
    EXPECT_FALSE(KsDB->Connected());
    EXPECT_EQ(KsDB->FDBCon->database(), Name(QStringLiteral("tidakada")));

    EXPECT_FALSE(QFile::exists(SettingFile()));
    EXPECT_EQ(Rows(*root, QStringLiteral(
                              "SELECT table_name FROM information_schema.tables WHERE table_schema = '%1'")
                              .arg(lain)),
              QStringList{QStringLiteral("pelanggan_lain")});
    EXPECT_EQ(messages.count(), 0);
    Drop(QStringLiteral("sdb2"));
}

// A restore re-creates the database and connects to it: the commands then follow
// the state of a good test (nothing left to create, "Simpan" and "Backup data"
// open, the restores only for the administrator), not the state before it.
// Backups made within the same minute keep each other.
TEST_F(SettingDB, AfterARestoreTheCommandsFollowAGoodTest) {
    QTemporaryDir dir;
    // A fixed time makes the file names predictable and puts both backups into the same minute,
    // 14:30.
    SetComputerClock([] { return QDateTime(QDate(2019, 6, 20), QTime(14, 30, 5)); });
    // The destructor puts the clock back on every way out, also when an ASSERT returns early;
    // otherwise later tests would run in 2019.
    struct ResetClock {
        ~ResetClock() { SetComputerClock({}); }
    } resetClock;
    CurrentUser.IdUser = 1;
    Open();
    Type(Name(QStringLiteral("sdb")));
    frm->edtDirBackup->setText(dir.path());
    Click(frm->btnTestKoneksi);
    Click(frm->btnBackupData);
    Click(frm->btnBackupData);
    // Host, port, database name, then date and minute without the seconds. The second backup would
    // get the same name, so it has "_2" added: stem.sql.kvb and stem_2.sql.kvb.
    const QString stem =
        QStringLiteral("%1_%2_%3_20190620_1430").arg(srv.host).arg(srv.port).arg(Name("sdb"));
    // Hidden files are listed too, so a partly written file left in the folder would fail the
    // comparison.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{stem + QStringLiteral(".sql.kvb"), stem + QStringLiteral("_2.sql.kvb")}));
    EXPECT_EQ(frm->StatusLines().filter(QStringLiteral("Mencoba proses backup database.... Selesai")).size(),
              2);
    delete frm.data();

    // Runs once with nobody signed in and once as user 1. Before the restore both see the same
    // commands, since the database is missing; after it only user 1 keeps the restores.
    for (const int userId : {0, 1}) {
        SCOPED_TRACE(userId);
        CurrentUser.IdUser = userId;
        // The second round needs the database missing again, as the first one has just restored
        // it.
        Drop(QStringLiteral("sdbrestore"));
        Open();
        Type(Name(QStringLiteral("sdbrestore")));
        Click(frm->btnTestKoneksi); // the database is missing: create or restore it
        ASSERT_EQ(Enabled(), (QStringList{QStringLiteral("btnBuatDB"), QStringLiteral("btnRestoreData"),
                                          QStringLiteral("btnRestoreDataBarang"),
                                          QStringLiteral("btnRestoreDataPembelian")}));
        // The answer to the question and the choice of the file are both prepared before the
        // click, because the click returns only when the restore is over.
        messages.queueAnswers({true});
        // The backup was made from sdb but is restored under the name typed in the dialog, so the
        // database name in the file name does not decide the target.
        ChooseFile(QDir(dir.path()).filePath(stem + QStringLiteral(".sql.kvb")));
        Click(frm->btnRestoreData);
        ASSERT_TRUE(
            frm->StatusLines().contains(QStringLiteral("Mencoba proses restore database.... Selesai")))
            << frm->StatusLines().join(QLatin1Char('|'));
        QStringList expected{QStringLiteral("btnOK"), QStringLiteral("btnBackupData")};
        if (userId == 1)
            expected << QStringLiteral("btnRestoreData") << QStringLiteral("btnRestoreDataBarang")
                     << QStringLiteral("btnRestoreDataPembelian");
        EXPECT_EQ(Enabled(), expected);
        // Read through the program's own connection: two rows show that it is connected to the
        // restored database.
        EXPECT_EQ(Value(*KsDB->FDBCon, QStringLiteral("SELECT COUNT(*) FROM barang")).toInt(), 2);
        delete frm.data();
    }
    Drop(QStringLiteral("sdbrestore"));
}

// "Buat Database" after the name was changed to another application's database
// creates nothing in it.
TEST_F(SettingDB, BuatDatabaseRefusesAnotherApplicationsDatabase) {
    const QString lain = Name(QStringLiteral("sdbx"));
    Drop(QStringLiteral("sdbx"));
    auto root = testsupport::connectServer();
    root->execute(QStringLiteral("CREATE DATABASE `%1`").arg(lain));
    root->execute(QStringLiteral("CREATE TABLE `%1`.pelanggan_lain (id INT)").arg(lain));
    Open();
    // "Buat Database" is enabled only after a test that finds no database, so a missing name is
    // tested first and swapped for the foreign one afterwards.
    Type(Name(QStringLiteral("tidakada")));
    Click(frm->btnTestKoneksi);
    ASSERT_TRUE(frm->btnBuatDB->isEnabled());
    frm->edtDatabase->setText(lain);
    // Runs inside the password dialog, which the click on "Buat Database" opens and waits for. All
    // four fields get the same text, so the dialog accepts them and the refusal comes from the
    // database check.
    QTimer::singleShot(0, [] {
        auto* p = qobject_cast<TfrmPasswordAwal*>(QApplication::activeModalWidget());
        ASSERT_NE(p, nullptr);
        for (QLineEdit* e : {p->edtPasswordAdmin, p->edtUlangAdmin, p->edtPasswordKasir, p->edtUlangKasir})
            e->setText(QStringLiteral("rahasia"));
        Click(p->btnOK);
    });
    Click(frm->btnBuatDB);
    const QString text = frm->mmoStatus->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Database %1 sudah ada dan bukan database toko").arg(lain)))
        << text;
    // Still the one table it was created with: the refusal came before anything was added.
    EXPECT_EQ(Rows(*root, QStringLiteral(
                              "SELECT table_name FROM information_schema.tables WHERE table_schema = '%1'")
                              .arg(lain)),
              QStringList{QStringLiteral("pelanggan_lain")});
    EXPECT_FALSE(frm->btnOK->isEnabled());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(SettingDB, SeedPasswordsMustBeTypedTwiceAlike) {
    QPointer<TfrmPasswordAwal> p = TfrmBase::Create<TfrmPasswordAwal>();
    p->show();
    EXPECT_EQ(p->edtPasswordAdmin->echoMode(), QLineEdit::Password);
    // All fields are empty here, and the message names admin: the admin password is checked before
    // the one for kasir.
    Click(p->btnOK);
    EXPECT_EQ(messages.last().text, QStringLiteral("Password admin harus diisi"));
    p->edtPasswordAdmin->setText(QStringLiteral("satu"));
    p->edtUlangAdmin->setText(QStringLiteral("dua"));
    // The kasir fields are still empty, yet the message is about the admin pair, so a differing
    // repeat is also reported before kasir is looked at.
    Click(p->btnOK);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("Ulangan password admin tidak sama, ketik ulang password admin"));
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    EXPECT_TRUE(p->isVisible());
    delete p.data();
}

// The newcomer's road: the settings point at a database that does not exist yet;
// the dialog creates it with the passwords typed there and saves; admin signs in.
TEST_F(SettingDB, CreateThroughTheDialogThenSignInAsAdmin) {
    Drop(QStringLiteral("sdbnew"));
    // ShowSettingDB fills its fields from this connection, so setting the values here replaces
    // typing them. They are not those of the built-in server, hence the unticked box.
    KsDB->FDBCon->disconnect();
    KsDB->FDBCon->setHostName(srv.host);
    KsDB->FDBCon->setPort(srv.port);
    KsDB->FDBCon->setUser(srv.user);
    KsDB->FDBCon->setPassword(srv.password);
    KsDB->FDBCon->setDatabase(Name(QStringLiteral("sdbnew")));
    QStringList status;
    QStringList enabledAfterCreate;
    // Two timers, one inside the other: the first runs in the settings dialog, the second is
    // queued just before "Buat Database" and runs in the password dialog. Each needs its dialog to
    // be the active modal one.
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TfrmSettingDB*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        frm = f;
        EXPECT_FALSE(f->chkServerDefault->isChecked());
        Click(f->btnTestKoneksi);
        QTimer::singleShot(0, [] {
            auto* p = qobject_cast<TfrmPasswordAwal*>(QApplication::activeModalWidget());
            ASSERT_NE(p, nullptr);
            p->edtPasswordAdmin->setText(QStringLiteral("Adm1n-toko"));
            p->edtUlangAdmin->setText(QStringLiteral("Adm1n-toko"));
            p->edtPasswordKasir->setText(QStringLiteral("kasir-toko"));
            p->edtUlangKasir->setText(QStringLiteral("kasir-toko"));
            Click(p->btnOK);
        });
        Click(f->btnBuatDB);
        enabledAfterCreate = Enabled();
        Click(f->btnFillMasterData); // back to the seed, with the passwords typed above
        // Copied before "Simpan", because that closes the dialog and its status text may go with
        // it.
        status = f->StatusLines();
        Click(f->btnOK);
    });
    // Returns true only when the dialog was closed by "Simpan"; the checks below use the lists
    // filled inside the step.
    ASSERT_TRUE(ShowSettingDB());

    // The restores stay enabled from the missing database; backup waits for a test.
    EXPECT_EQ(enabledAfterCreate,
              (QStringList{QStringLiteral("btnOK"), QStringLiteral("btnFillMasterData"),
                           QStringLiteral("btnRestoreData"), QStringLiteral("btnRestoreDataBarang"),
                           QStringLiteral("btnRestoreDataPembelian")}));
    EXPECT_TRUE(status.contains(QStringLiteral("Server terhubung tetapi database tidak ditemukan")));
    EXPECT_TRUE(
        status.contains(QStringLiteral("Mencoba terkoneksi dengan database.... Database terhubung.")));
    EXPECT_TRUE(status.contains(QStringLiteral("Mencoba membuat database... Database berhasil dibuat")))
        << status;
    EXPECT_TRUE(status.contains(QStringLiteral("Mencoba terkoneksi dengan database... Database terhubung.")));
    EXPECT_TRUE(status.contains(QStringLiteral("Mengisi contoh data master... Selesai"))) << status;
    // Exactly three messages, in the order of the clicks: create, fill, save.
    EXPECT_EQ(messages.texts(),
              (QStringList{PesanDatabaseDibuat(), QStringLiteral("Pengisian contoh data master selesai"),
                           QStringLiteral("Setting disimpan")}));

    // The program's next start reads the saved settings and signs in.
    auto conn = std::make_unique<db::Connection>();
    // Loads into a new connection rather than the one the dialog used, so the sign-ins below rest
    // on what setting.ini holds, the password included.
    TKsDB* ks = KsDB;
    ASSERT_TRUE(ks->LoadSetting(QStringLiteral("database"), conn.get()));
    conn->connect();
    TUser user;
    EXPECT_TRUE(SignInUser(*conn, QStringLiteral("admin"), QStringLiteral("Adm1n-toko"), user));
    EXPECT_EQ(user.IdLevel, 1);
    EXPECT_TRUE(SignInUser(*conn, QStringLiteral("kasir"), QStringLiteral("kasir-toko"), user));
    // Each password is good only for its own name, which shows that the two typed passwords were
    // not swapped or merged.
    EXPECT_FALSE(SignInUser(*conn, QStringLiteral("admin"), QStringLiteral("kasir-toko"), user));
    EXPECT_EQ(Value(*conn, QStringLiteral("SELECT COUNT(*) FROM user_hakakses WHERE idlevel = 1")).toInt(),
              47);
}

TEST_F(SettingDB, BackupAndTheThreeRestoresThroughTheDialog) {
    QTemporaryDir dir;
    // User 1, since a good test enables the restores only for the administrator.
    CurrentUser.IdUser = 1;
    Open();
    Type(Name(QStringLiteral("sdb")));
    frm->edtDirBackup->setText(dir.path());
    Click(frm->btnTestKoneksi);
    // Taken before the backup, as the state that the whole restore has to bring back.
    const QStringList expected = backupfx::Fingerprint(*s_store);

    Click(frm->btnBackupData);
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The clock runs freely here, so only the pattern of digits is checked. The host is escaped
    // because its dots would otherwise match any character.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1_%2_%3_\\d{8}_\\d{4}\\.sql\\.kvb$")
                                       .arg(QRegularExpression::escape(srv.host))
                                       .arg(srv.port)
                                       .arg(Name(QStringLiteral("sdb"))))
                    .match(files.first())
                    .hasMatch())
        << files.first();
    EXPECT_TRUE(frm->StatusLines().contains(QStringLiteral("Mencoba proses backup database.... Selesai")));
    const QString backup = QDir(dir.path()).filePath(files.first());
    const QString txt = QDir(dir.path()).filePath(QStringLiteral("catatan.txt"));
    // Same content under another extension, kept for the last part of the test. From here on the
    // folder holds two files.
    QFile::copy(backup, txt);

    // With the store connection down the backup does nothing at all.
    KsDB->FDBCon->disconnect();
    // Neither a new status line nor a third file may appear, so the count is taken before the
    // click and compared after it.
    const int lines = frm->StatusLines().size();
    Click(frm->btnBackupData);
    EXPECT_EQ(frm->StatusLines().size(), lines);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // Declining the question, or the file dialog, changes nothing.
    messages.queueAnswers({false});
    // The declined question ends the command before a file dialog opens, so no ChooseFile is
    // queued for it.
    Click(frm->btnRestoreData);
    EXPECT_EQ(frm->StatusLines().size(), lines);

    // Whole restore.
    s_store->execute(QStringLiteral("DELETE FROM jualdetail"));
    // The rows deleted above make the database differ from the backup, so a restore that did
    // nothing would fail the fingerprint check.
    messages.queueAnswers({true});
    ChooseFile(backup);
    Click(frm->btnRestoreData);
    EXPECT_TRUE(frm->StatusLines().contains(QStringLiteral("Mencoba proses restore database.... Selesai")));
    // The restore re-creates the database, so this separate connection has to be opened anew
    // before it can read the restored rows.
    s_store->reconnect();
    EXPECT_EQ(backupfx::Fingerprint(*s_store), expected);
    EXPECT_TRUE(KsDB->FDBCon->isConnected());
    EXPECT_TRUE(frm->btnRestoreData->isEnabled());

    // Master data only.
    messages.queueAnswers({true});
    ChooseFile(backup);
    Click(frm->btnRestoreDataBarang);
    QStringList st = frm->StatusLines();
    EXPECT_TRUE(st.contains(QStringLiteral("Restructure table")));
    EXPECT_TRUE(st.contains(QStringLiteral("Membersihkan transaksi Selesai"))) << st;
    s_store->reconnect();
    // Goods stay while sales and stock card are emptied, which tells this restore from the whole
    // one.
    EXPECT_EQ(Value(*s_store, QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 0);
    EXPECT_EQ(Value(*s_store, QStringLiteral("SELECT COUNT(*) FROM kartu_stok")).toInt(), 0);
    EXPECT_EQ(Value(*s_store, QStringLiteral("SELECT COUNT(*) FROM barang")).toInt(), 2);

    // Stock and purchases.
    messages.queueAnswers({true});
    ChooseFile(backup);
    Click(frm->btnRestoreDataPembelian);
    st = frm->StatusLines();
    EXPECT_TRUE(st.contains(QStringLiteral("Membersihkan transaksi penjualan dan retur jual.... Selesai")))
        << st;
    s_store->reconnect();
    EXPECT_EQ(Value(*s_store, QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 0);
    // The restore before this one had emptied the stock card, so the five rows come from the
    // backup file and not from what was left. Rows of types 1 and 6 must be gone together with the
    // sales.
    EXPECT_EQ(Value(*s_store, QStringLiteral("SELECT COUNT(*) FROM kartu_stok")).toInt(), 5);
    EXPECT_EQ(
        Value(*s_store, QStringLiteral("SELECT COUNT(*) FROM kartu_stok WHERE jenistransaksi IN (1, 6)"))
            .toInt(),
        0);
    // One question was declined and three were accepted. No restore that succeeded added a message
    // of its own.
    EXPECT_EQ(messages.count(), 4) << messages.texts(); // the four questions

    // A wrong file: a clear warning, no "Selesai", the database as it was.
    const QStringList before = backupfx::Fingerprint(*s_store);
    messages.queueAnswers({true});
    ChooseFile(txt);
    Click(frm->btnRestoreData);
    // Four from before, one more question and the warning make six: the file is refused after the
    // question was accepted.
    ASSERT_EQ(messages.count(), 6) << messages.texts();
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    EXPECT_TRUE(
        messages.last().text.contains(QStringLiteral("Pilih file backup berekstensi .kvb atau .sql.")));
    // One line from the backup and one from each of the three restores; the refused file must not
    // add a fifth.
    EXPECT_EQ(frm->StatusLines().filter(QStringLiteral("Selesai")).size(), 4);
    EXPECT_EQ(backupfx::Fingerprint(*s_store), before);
    EXPECT_TRUE(frm->btnRestoreData->isEnabled());
}

} // namespace

} // namespace settingdb_test
