// The main window with the program's own sign-in hooks: the sign-in dialog, the
// rights of the user's level and sign-out, end to end on a real database.
#include "app/MenuHooks.h"
#include "app/MenuUtamaUnit.h"
#include "platform/SqlScript.h"
#include "setup/DataUserLevelUnit.h"
#include "setup/DataUserUnit.h"
#include "setup/LoginUnit.h"
#include "setup/SettingProgramUnit.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// Gives each test a signed-out main window with the program's hooks, three users at levels 1 to 3
// and rights rows for level 3. Tests sign in through the real dialog, so the stored password, the
// rights rows and the enabled actions are checked together.
class MenuHooksSignIn : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    std::unique_ptr<TfrmMenuUtama> frm;
    // Borrowed from the database module; the fixture never deletes it.
    db::Connection* conn = nullptr;

    void SetUp() override {
        // Registered before the line that empties Company, so that the value kept is the one from
        // before the test.
        kept.keep(Company);
        Edition = 1;
        CurrentUser = TUser{};
        Company = {};
        Company[cpNama] = QStringLiteral("Toko"); // no settings dialog after sign-in
        conn = testsupport::installKsDB()->FDBCon;
        QFile f(QStringLiteral(TEST_SOURCE_DIR "/../units/fixtures/typeunit_tables.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db::runSqlScript(*conn, QString::fromUtf8(f.readAll()));
        addUser(1, "admin", 1);
        addUser(2, "kasir", 2); // its level has no rights rows
        addUser(3, "gudang", 3);
        // Level 3: open 16, 20 and 25; add without open on 5; rows outside 1..47.
        conn->execute(
            QStringLiteral("insert into user_hakakses (idlevel, idmenu, status, tambah) values "
                           "(3, 0, 1, 1), (3, 5, 0, 1), (3, 16, 1, 0), (3, 20, 1, 1), (3, 25, 1, 0), "
                           "(3, 60, 1, 1)"));
        // The hooks go in before the first SetLogin, because SetLogin works out which actions are
        // enabled from the openers and rights it finds at that moment.
        frm = std::make_unique<TfrmMenuUtama>();
        InstallMenuHooks(*frm);
        frm->SetLogin(false);
    }
    // TearDown runs before the members are destroyed, so the window goes while the message
    // recorder and the test's global values are still in place.
    void TearDown() override { frm.reset(); }
    // Stores the MD5 of "pw-" plus the user name, the rule by which answerLogin types the
    // password: user kasir signs in with pw-kasir. Changing one side without the other makes every
    // sign-in here fail.
    void addUser(int id, const char* uname, int level) {
        conn->execute(
            QStringLiteral(
                "insert into `user` (iduser, uname, nama, pwd, idlevel) values (:i, :u, :n, :p, :l)"),
            {{QStringLiteral("i"), id},
             {QStringLiteral("u"), QString::fromLatin1(uname)},
             {QStringLiteral("n"), QStringLiteral("Nama %1").arg(QString::fromLatin1(uname))},
             {QStringLiteral("p"), MD5Hex(QStringLiteral("pw-") + QString::fromLatin1(uname))},
             {QStringLiteral("l"), level}});
    }
    // Signs in through the next sign-in dialog.
    static void answerLogin(const char* uname) {
        const QString u = QString::fromLatin1(uname);
        // The dialog is modal and blocks its caller, so the answer is queued first and runs in the
        // dialog's own event loop. The name is captured by value because this function has
        // returned by then. A failed assertion leaves only the lambda, not the test.
        QTimer::singleShot(0, [u] {
            auto* d = qobject_cast<TfrmLogin*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->edtUsername->setText(u);
            d->edtPassword->setText(QStringLiteral("pw-") + u);
            d->btnOK->click();
        });
    }
    // Runs _Login and signs in through the dialog.
    void signIn(const char* uname) {
        // Must come before the trigger, which does not return until the dialog is closed.
        answerLogin(uname);
        frm->Action(QStringLiteral("_Login"))->trigger();
    }
    // Works out for each action in the rights table whether it should be enabled and compares. One
    // granted number is enough: with 25 granted, an action listing 24 and 25 is expected on.
    // Passing all as true stands for a user who needs no rights rows; visibility and an opener are
    // still required.
    void expectRightsEnabled(const std::set<int>& granted, bool all = false) {
        const auto& table = TfrmMenuUtama::RightsTable();
        for (auto it = table.begin(); it != table.end(); ++it) {
            bool expected = all;
            for (int menu : it.value())
                expected = expected || granted.count(menu) > 0;
            // An action the edition hides is never enabled.
            expected = expected && frm->Action(it.key())->isVisible() && frm->HasOpener(it.key());
            EXPECT_EQ(frm->Action(it.key())->isEnabled(), expected) << it.key();
        }
    }
};

} // namespace

TEST_F(MenuHooksSignIn, LevelWithSomeRightsEnablesExactlyTheirActions) {
    // Their windows come with later modules; stand-ins let the rights show.
    for (const char* name : {"_PenyesuaianStok", "_BarangKonsinyasi", "_PenjualanBarang", "_Karyawan"})
        frm->SetOpener(QString::fromLatin1(name), [] {});
    // Signs in after the openers are set, so that the sign-in counts them when it enables the
    // actions.
    signIn("gudang");
    ASSERT_EQ(CurrentUser.IdUser, 3);
    expectRightsEnabled({16, 20, 25});
    EXPECT_TRUE(frm->Action(QStringLiteral("_PenyesuaianStok"))->isEnabled());
    EXPECT_TRUE(frm->Action(QStringLiteral("_BarangKonsinyasi"))->isEnabled());
    EXPECT_TRUE(frm->Action(QStringLiteral("_PenjualanBarang"))->isEnabled()); // 24 or 25
    EXPECT_FALSE(frm->Action(QStringLiteral("_Karyawan"))->isEnabled());       // add without open
    EXPECT_FALSE(frm->Action(QStringLiteral("_Login"))->isEnabled());
    EXPECT_TRUE(frm->Action(QStringLiteral("_Logout"))->isEnabled());
    EXPECT_TRUE(frm->Action(QStringLiteral("_GantiPassword"))->isEnabled());
    EXPECT_EQ(frm->StatusPanel(4)->text(), QStringLiteral("Login : Nama gudang"));
}

// Covers the two ends: a level without rows gets nothing from the rights table, while level 1 gets
// everything although SetUp adds no rows for it either.
TEST_F(MenuHooksSignIn, LevelWithoutRightsAndLevelOne) {
    signIn("kasir");
    ASSERT_EQ(CurrentUser.IdUser, 2);
    expectRightsEnabled({});
    EXPECT_TRUE(frm->Action(QStringLiteral("_Logout"))->isEnabled());

    // Signing out opens the sign-in for the next user.
    rec.queueAnswers({true});
    // Both answers have to wait before the trigger. The confirmation takes the queued yes, then
    // the sign-in dialog opens within the same call and runs the timer.
    answerLogin("admin");
    frm->Action(QStringLiteral("_Logout"))->trigger();
    ASSERT_EQ(CurrentUser.IdUser, 1);
    expectRightsEnabled({}, true);
}

TEST_F(MenuHooksSignIn, OnlyActionsWhoseWindowsExistAreEnabled) {
    // Level 1 holds every right, so what is left to decide the list is the edition, the openers
    // and the signed-in state.
    signIn("admin");
    QStringList enabled;
    for (QAction* a : frm->Actions())
        if (a->isEnabled())
            enabled << a->objectName();
    // Sorting makes the comparison independent of the order in which the window creates its
    // actions. Capitals sort before small letters, which is why _DataPOJual stands before
    // _DataPenukaranPoin. The list holds 50 of the window's 56 actions; the six left out are
    // _Login and the five accounting ones.
    enabled.sort();
    // Exactly the actions whose windows exist.
    const QStringList expected{"_About",
                               "_AktifitasBarang",
                               "_Bank",
                               "_Barang",
                               "_BarangKonsinyasi",
                               "_Barter",
                               "_CetakBarcode",
                               "_DaftarBarang",
                               "_DataHutang",
                               "_DataPOBeli",
                               "_DataPOJual",
                               "_DataPenukaranPoin",
                               "_DataPiutang",
                               "_Forecast",
                               "_GantiPassword",
                               "_Gudang",
                               "_Jabatan",
                               "_KartuStok",
                               "_Karyawan",
                               "_Kategori",
                               "_Keluar",
                               "_LaporanKasir",
                               "_LaporanMarginKotor",
                               "_LaporanStok",
                               "_Logout",
                               "_Merk",
                               "_MutasiStok",
                               "_Pelanggan",
                               "_PembayaranHutang",
                               "_PembelianBarang",
                               "_PenerimaanPiutang",
                               "_PenjualanBarang",
                               "_PenjualanPOS",
                               "_PenukaranBarangPembeli",
                               "_PenukaranBarangSupplier",
                               "_PenyesuaianHargaPokok",
                               "_PenyesuaianStok",
                               "_PenyesuaianStokMinus",
                               "_Poin",
                               "_Reminder",
                               "_ReturBeli",
                               "_ReturJual",
                               "_Satuan",
                               "_Setting",
                               "_SettingDB",
                               "_Supplier",
                               "_Termin",
                               "_Tipe",
                               "_User",
                               "_UserLevel"};
    EXPECT_EQ(enabled, expected);
}

TEST_F(MenuHooksSignIn, SignOutReturnsToTheSignedOutState) {
    signIn("gudang");
    rec.queueAnswers({true});
    // The sign-in opens for the next user; cancelled, the station stays signed out.
    bool asked = false;
    // The flag proves that the dialog really opened; without it a sign-out that never asked for
    // the next user would pass the checks below. Capturing it by reference works because the
    // trigger returns only after the dialog has closed.
    QTimer::singleShot(0, [&asked] {
        auto* d = qobject_cast<TfrmLogin*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        asked = true;
        d->btnBatal->click();
    });
    frm->Action(QStringLiteral("_Logout"))->trigger();
    EXPECT_TRUE(asked);
    // Stops here when nothing was recorded, since last() needs an entry.
    ASSERT_FALSE(rec.entries.isEmpty());
    EXPECT_EQ(rec.last().text, QStringLiteral("Anda yakin untuk logout?"));
    EXPECT_EQ(CurrentUser.IdUser, 0);
    // Level 3 held right 16 until now, so this shows that the rights themselves were dropped and
    // not just the user's number.
    EXPECT_FALSE(HasRight(16, haStatus));
    expectRightsEnabled({});
    EXPECT_TRUE(frm->Action(QStringLiteral("_Login"))->isEnabled());
    EXPECT_FALSE(frm->Action(QStringLiteral("_Logout"))->isEnabled());
    EXPECT_FALSE(frm->Action(QStringLiteral("_GantiPassword"))->isEnabled());
    EXPECT_EQ(frm->StatusPanel(4)->text(), QStringLiteral("Login : "));
}

TEST_F(MenuHooksSignIn, LoadSettingsHookReadsTheSettingTable) {
    Company[cpNama] = QStringLiteral("Toko Baru");
    Company[cpAlamat] = QStringLiteral("Jl. A\r\nKota B");
    SaveSettings(*conn);
    // Emptied between saving and loading, so the values compared below can only have come from the
    // table. The address also checks that a line break inside a value survives the round trip.
    Company = {};
    frm->hooks.loadSettings();
    EXPECT_EQ(Company[cpNama], QStringLiteral("Toko Baru"));
    EXPECT_EQ(Company[cpAlamat], QStringLiteral("Jl. A\r\nKota B"));
}

TEST_F(MenuHooksSignIn, RightThreeWithAnEmptyCompanyNameOpensTheSettingsDialogAtSignIn) {
    // Gives right 3 to level 3 only. Level 2 stays without it, so the two sign-ins below differ in
    // the right and not in the company name.
    conn->execute(QStringLiteral("insert into user_hakakses (idlevel, idmenu, status) values (3, 3, 1)"));
    QStringList opened;
    // A single shot would meet the sign-in dialog, which comes up first. The repeating timer keeps
    // looking from inside whichever modal loop is running, ignores dialogs of another type and
    // cancels the settings dialog when it appears, so the blocked trigger can return.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TfrmSettingProgram*>(QApplication::activeModalWidget())) {
            opened << d->windowTitle();
            d->btnBatal->click();
        }
    });
    poll.start();
    // Undoes the name SetUp gave, which would keep the settings dialog away.
    Company = {};
    signIn("kasir"); // no right 3
    EXPECT_TRUE(opened.isEmpty());
    // Signing out opens the sign-in for the next user.
    rec.queueAnswers({true});
    answerLogin("gudang");
    frm->Action(QStringLiteral("_Logout"))->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("Setting Program")});
    // With a name present the same user signs in again and the count stays at 1, so the right
    // alone does not open the dialog.
    Company[cpNama] = QStringLiteral("Toko");
    rec.queueAnswers({true});
    answerLogin("gudang");
    frm->Action(QStringLiteral("_Logout"))->trigger();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(rec.texts(), QStringList({"Anda yakin untuk logout?", "Anda yakin untuk logout?"}));
}

TEST_F(MenuHooksSignIn, UserActionsOpenOneWindowEachWithTheSignedInUsersRights) {
    conn->execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS karyawan (idkaryawan INT PRIMARY KEY, nama VARCHAR(40))"));
    // Sets status and tambah and leaves the right to change unset; the window opened below must
    // show the same split in RightTambah and RightUbah.
    conn->execute(
        QStringLiteral("insert into user_hakakses (idlevel, idmenu, status, tambah) values (3, 1, 1, 1)"));
    signIn("gudang");
    EXPECT_TRUE(frm->Action(QStringLiteral("_User"))->isEnabled());
    EXPECT_FALSE(frm->Action(QStringLiteral("_UserLevel"))->isEnabled());
    frm->Action(QStringLiteral("_User"))->trigger();
    // The second trigger has to find the window that is already open; the loop below then counts 1
    // and not 2.
    frm->Action(QStringLiteral("_User"))->trigger();
    int windows = 0;
    for (QWidget* w : OpenForms())
        windows += qobject_cast<TfrmDataUser*>(w) != nullptr;
    EXPECT_EQ(windows, 1);
    auto* f = FindForm<TfrmDataUser>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->RightTambah);
    EXPECT_FALSE(f->RightUbah);
    // The three users added by SetUp.
    EXPECT_EQ(f->qryDaftar->rowCount(), 3);
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
    // The window is closed while its tables are still there; only then is the extra table dropped.
    CloseAllForms(frm.get());
    conn->execute(QStringLiteral("DROP TABLE karyawan"));
}
