/*
 * Checks the dialog that sets the connection to the accounting database: what it opens with, what
 * "Test Koneksi" reports and what "Simpan" writes. Each test works in a temporary program folder
 * with its own primatoko.conf and setting.ini, and talks to the test server through KsDB->FAkCon.
 * The path is always the same: prepare the settings file, Open the dialog, Type values, click,
 * then read the status lines or the file. AppPath and the settings path of KsDB are global, so
 * both are put back afterwards.
 */
#include "platform/IniFile.h"
#include "schema/StoreDbFixture.h"
#include "setup/SettingDBAkuntansiUnit.h"
#include "support/MessageRecorder.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace settingdbakuntansi_test {

using namespace storedb;

namespace {

void Click(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton);
}

// Holds the temporary folder and the dialog for one test. The members are made anew for each test,
// so no setting.ini exists until the test or the dialog writes one.
class SettingDBAkuntansi : public ::testing::Test {
protected:
    void SetUp() override {
        m_oldAppPath = AppPath;
        // The closing slash is needed because file names are appended to AppPath as they are.
        AppPath = app.path() + QLatin1Char('/');
        IniFile conf(app.filePath(QStringLiteral("primatoko.conf")));
        conf.setValue(QStringLiteral("builtinserver"), QStringLiteral("password"),
                      QStringLiteral("bawaan-ak"));
        conf.save();
        testsupport::installKsDB();
        m_oldSettingFile = KsDB->SettingFile();
        KsDB->SetSettingFile(SettingFile());
        KsDB->FAkCon->disconnect();
    }
    void TearDown() override {
        // The pointer turns null when the dialog has already deleted itself, and deleting null
        // does nothing, so this holds for closed and open dialogs alike.
        delete frm.data();
        AppPath = m_oldAppPath;
        if (!KsDB) // the server was out of reach in SetUp
            return;
        KsDB->FAkCon->disconnect();
        KsDB->SetSettingFile(m_oldSettingFile);
    }
    QString SettingFile() const { return app.filePath(QStringLiteral("setting.ini")); }
    void Open() {
        frm = TfrmBase::Create<TfrmSettingDBAkuntansi>();
        frm->show();
    }
    // Unticks the box first, since a ticked box stands for the built-in server and keeps its
    // password field closed. Every field is then overwritten with the values of the test server.
    void Type(const QString& database) {
        if (frm->chkServerDefault->isChecked())
            Click(frm->chkServerDefault);
        frm->edtServer->setText(srv.host);
        frm->edtDatabase->setText(database);
        frm->edtPort->setText(QString::number(srv.port));
        frm->edtUsername->setText(srv.user);
        frm->edtPassword->setText(srv.password);
    }
    // Empty parts are kept: a text that ends in a line break gives an empty last entry, "a\nb\n"
    // becoming "a", "b" and "". Expected lists therefore end in QString().
    QStringList Lines() const { return frm->mmoStatus->toPlainText().split(QLatin1Char('\n')); }

    testsupport::ServerSettings srv = testsupport::ServerSettings::fromEnv();
    QTemporaryDir app;
    MessageRecorder messages;
    QPointer<TfrmSettingDBAkuntansi> frm;
    QString m_oldAppPath, m_oldSettingFile;
};

TEST_F(SettingDBAkuntansi, EmptySectionOpensOnTheBuiltInServer) {
    // Only the section of the shop database is filled. The dialog must show localhost and not
    // "toko", so it does not borrow from that section.
    IniFile ini(SettingFile());
    ini.setValue(QStringLiteral("database"), QStringLiteral("server"), QStringLiteral("toko"));
    ini.save();
    Open();
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Setting Database Akuntansi"));
    EXPECT_EQ(frm->edtServer->text(), QStringLiteral("localhost"));
    EXPECT_EQ(frm->edtDatabase->text(), QStringLiteral("data_akuntansi_tokoprima"));
    EXPECT_EQ(frm->edtPort->text(), QStringLiteral("9393"));
    EXPECT_TRUE(frm->chkServerDefault->isChecked());
    EXPECT_EQ(frm->edtUsername->text(), QStringLiteral("root"));
    EXPECT_EQ(frm->edtPassword->text(), QStringLiteral("bawaan-ak"));
    EXPECT_FALSE(frm->edtPassword->isEnabled());
    EXPECT_FALSE(frm->btnOK->isEnabled());
    EXPECT_EQ(frm->btnOK->text(), QStringLiteral("Simpan"));
}

TEST_F(SettingDBAkuntansi, OtherUserOpensUnticked) {
    IniFile ini(SettingFile());
    ini.setValue(QStringLiteral("databaseakuntansi"), QStringLiteral("server"), QStringLiteral("kantor"));
    ini.setValue(QStringLiteral("databaseakuntansi"), QStringLiteral("username"), QStringLiteral("akuntan"));
    ini.setValue(QStringLiteral("databaseakuntansi"), QStringLiteral("databasename"), QStringLiteral("akun"));
    // A user other than root and a port other than 9393 do not match the built-in server, so the
    // box opens unticked and the port can be edited.
    ini.setIntValue(QStringLiteral("databaseakuntansi"), QStringLiteral("port"), 3307);
    ini.save();
    Open();
    EXPECT_FALSE(frm->chkServerDefault->isChecked());
    EXPECT_EQ(frm->edtServer->text(), QStringLiteral("kantor"));
    EXPECT_EQ(frm->edtUsername->text(), QStringLiteral("akuntan"));
    EXPECT_EQ(frm->edtPort->text(), QStringLiteral("3307"));
    EXPECT_TRUE(frm->edtPort->isEnabled());
}

TEST_F(SettingDBAkuntansi, MissingDatabaseKeepsSimpanDisabledGoodTestSaves) {
    auto conn = Create(QStringLiteral("ak")); // any database will do for the accounting side
    Open();
    Type(Name(QStringLiteral("tidakada")));
    Click(frm->btnTestKoneksi);
    EXPECT_EQ(Lines(),
              (QStringList{QStringLiteral("Mencoba terkoneksi dengan database...."),
                           QStringLiteral("Server terhubung tetapi database tidak ditemukan"), QString()}));
    EXPECT_FALSE(frm->btnOK->isEnabled());

    frm->mmoStatus->clear();
    Type(Name(QStringLiteral("ak")));
    Click(frm->btnTestKoneksi);
    EXPECT_EQ(Lines().value(0),
              QStringLiteral("Mencoba terkoneksi dengan database....  Database terhubung."));
    EXPECT_TRUE(frm->btnOK->isEnabled());
    EXPECT_TRUE(KsDB->FAkCon->isConnected());
    EXPECT_FALSE(QFile::exists(SettingFile())); // only "Simpan" writes

    Click(frm->btnOK);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Setting disimpan")});
    IniFile ini(SettingFile());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value(QStringLiteral("databaseakuntansi"), QStringLiteral("databasename")),
              Name(QStringLiteral("ak")));
    // rawValue gives the text as it stands in the file, which has to be the scrambled password and
    // not the typed one.
    EXPECT_EQ(ini.rawValue(QStringLiteral("databaseakuntansi"), QStringLiteral("password")),
              ScrambleText(srv.password.toUtf8()));
    // Saving here must leave the shop's own section alone; the file was new, so any such key would
    // come from this dialog.
    EXPECT_FALSE(ini.hasKey(QStringLiteral("database"), QStringLiteral("server")));
    Drop(QStringLiteral("ak"));
}

} // namespace

} // namespace settingdbakuntansi_test
