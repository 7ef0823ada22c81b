// The users and user levels lists on the store's own user tables, as the signed-in
// administrator or warehouse user would work them: keyboard, messages, what is stored.
#include "SignInFixture.h"
#include "platform/DbControls.h"
#include "setup/DataUserLevelUnit.h"
#include "setup/DataUserUnit.h"
#include "support/ListWindows.h"
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace datauser_test {

namespace {

// Adds to the sign-in fixture an employee table, a sale that refers to a user, a second
// administrator (user 4) and a warehouse user (user 5, level 3). Each test starts signed in as
// admin; one that needs another user calls signInAs and then opens a new window.
class UserLists : public SignInFixture {
protected:
    // Guarded pointers: a window that a test deletes itself becomes null here, so TearDown does
    // not delete it twice.
    QList<QPointer<QWidget>> opened;

    void SetUp() override {
        SignInFixture::SetUp();
        // The employees the store schema has, and a sale by user 3.
        conn->execute("SET FOREIGN_KEY_CHECKS=0");
        conn->execute("DROP TABLE IF EXISTS karyawan, jual_uji");
        conn->execute("SET FOREIGN_KEY_CHECKS=1");
        conn->execute("CREATE TABLE karyawan (idkaryawan INT(11) NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                      "nik VARCHAR(20) NOT NULL, noktp VARCHAR(30), nama VARCHAR(40), "
                      "jnskelamin ENUM('Laki-laki','Perempuan'), alamat VARCHAR(100), notelp VARCHAR(20), "
                      "idjabatan INT(11), tgledit TIMESTAMP NULL DEFAULT CURRENT_TIMESTAMP, "
                      "tptlahir VARCHAR(30) DEFAULT ' ', tgllahir DATE, goldarah VARCHAR(2) DEFAULT ' ', "
                      "UNIQUE KEY nik (nik)) ENGINE=InnoDB DEFAULT CHARSET=utf8");
        conn->execute("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (7, 'K07', 'Siti')");
        // The foreign key is what makes the server refuse to delete a user who has sales.
        conn->execute("CREATE TABLE jual_uji (nonota VARCHAR(20) PRIMARY KEY, iduser INT(11), "
                      "FOREIGN KEY (iduser) REFERENCES `user` (iduser)) ENGINE=InnoDB");
        addUser(4, "admin2", "dua", 1, 1);
        addUser(5, "gudang", "gudang", 3, 1);
        conn->execute("INSERT INTO jual_uji VALUES ('PST.JP1', 3)");
        // Creates the rights rows of levels 1 and 3. The update below changes existing rows only,
        // so it has to come afterwards.
        EnsureRights(*conn, 1);
        EnsureRights(*conn, 3);
        conn->execute("UPDATE user_hakakses SET status=1, tambah=1, ubah=1, hapus=1 "
                      "WHERE idlevel=3 AND idmenu IN (1, 2)");
        // Comes last because the rights are read at sign-in; changes made to the tables later do
        // not reach CurrentUser.
        signInAs("admin", adminPwd());
    }
    // Windows go first, while the connection and the tables they show still exist. The table
    // jual_uji is dropped before the base class cleans up, since it refers to the user table.
    void TearDown() override {
        for (auto& w : opened)
            delete w.data();
        conn->execute("DROP TABLE IF EXISTS jual_uji");
        SignInFixture::TearDown();
    }
    // CurrentUser is emptied first so that no right of the previous user remains. A failed
    // assertion leaves only this helper, not the test that called it.
    void signInAs(const QString& uname, const QString& pwd) {
        CurrentUser = TUser{};
        ASSERT_TRUE(SignInUser(*conn, uname, pwd, CurrentUser));
    }
    template <class T> T* open() { return testsupport::OpenList<T>(opened, {1000, 700}); }
    static void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        testsupport::KeyInFocus(w, k, m);
    }
    // Reads the database directly, so a check sees what was stored and not what the window shows.
    QVariant value(const QString& sql) { return testsupport::FirstValue(conn, sql); }
    // Moves the list to the row with this value. As in signInAs, a failed assertion does not end
    // the calling test.
    static void go(TfrmData* f, const QString& field, const QVariant& v) {
        ASSERT_TRUE(f->qryDaftar->locate(field, v));
    }
};

// ---- users ----

TEST_F(UserLists, NewUserByKeyboardGetsTheDigestAndSignsIn) {
    auto* f = open<TfrmDataUser>();
    EXPECT_EQ(f->windowTitle(), "Data User");
    EXPECT_TRUE(f->edtPassword->isHidden());
    f->dbgDaftar->view()->setFocus();
    key(f, Qt::Key_Insert);
    ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
    EXPECT_EQ(f->focusWidget(), f->edtUsername);
    // A new user must get a password, so the box is ticked but hidden, and the password field is
    // open from the start.
    EXPECT_TRUE(f->chkGantiPassword->isChecked());
    EXPECT_TRUE(f->chkGantiPassword->isHidden());
    EXPECT_TRUE(f->edtPassword->isEnabled());
    EXPECT_TRUE(f->chkAktif->isChecked());
    // The quote, the backslash, the blank and the accented letter would each show a mistake in
    // escaping or in the encoding used for the digest.
    const QString pwd = "r'a\\h é";
    QTest::keyClicks(f->edtUsername, "budi");
    QTest::keyClicks(f->edtNama, "Budi Santoso");
    f->cbxLevelAkses->setCurrentIndex(f->cbxLevelAkses->findText("Gudang"));
    QTest::keyClicks(f->edtPassword, "r'a\\h ");
    f->edtPassword->insert("é"); // typed through the input method
    // The observer is set only around the save. It has to be removed before this list goes out of
    // scope, because the lambda holds a reference to it.
    QStringList sent;
    db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
    key(f, Qt::Key_S, Qt::ControlModifier);
    db::Connection::setStatementObserver({});
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join("|").toStdString();
    for (const QString& s : sent)
        EXPECT_FALSE(HoldsPassword(s, pwd)) << s.toStdString();
    // Stored as active, with level 3, and with a null employee because none was chosen.
    EXPECT_EQ(value("select concat(aktif, '|', idlevel, '|', ifnull(idkaryawan, 'null')) from `user` "
                    "where uname='budi'")
                  .toString(),
              "1|3|null");
    EXPECT_EQ(f->edtPassword->text(), "");
    TUser u;
    // Signing in with the same text proves that the stored digest was made from exactly what was
    // typed, accented letter included.
    EXPECT_TRUE(SignInUser(*conn, "budi", pwd, u));

    // An empty password is the digest of the empty text.
    key(f, Qt::Key_Insert);
    QTest::keyClicks(f->edtUsername, "kosong");
    QTest::keyClicks(f->edtNama, "Kosong");
    f->cbxLevelAkses->setCurrentIndex(f->cbxLevelAkses->findText("Gudang"));
    key(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(SignInUser(*conn, "kosong", "", u));
}

// A message waits for the user, so a transaction held open meanwhile could keep rows locked for
// other workstations.
TEST_F(UserLists, ARequiredFieldIsToldWithNoTransactionOpen) {
    auto* f = open<TfrmDataUser>();
    f->dbgDaftar->view()->setFocus();
    key(f, Qt::Key_Insert);
    QTest::keyClicks(f->edtNama, "Tanpa Username");
    // Starts as true, so the test also fails if the message never appears and the callback does
    // not run.
    bool openWhileShown = true;
    rec.onShow = [&](const MessageRecorder::Entry&) { openWhileShown = KsDB->FDBCon->inTransaction(); };
    key(f, Qt::Key_S, Qt::ControlModifier);
    // The callback refers to a local variable and must not outlive this test.
    rec.onShow = {};
    ASSERT_EQ(rec.count(), 1);
    EXPECT_FALSE(openWhileShown);
    // The new row is kept and the cursor goes to the missing field, so the user can complete it
    // without typing everything again.
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
    EXPECT_EQ(f->focusWidget(), f->edtUsername);
}

// Three edits of the same user: a plain save, a cancelled password change and a save under a name
// that is already taken.
TEST_F(UserLists, EditingKeepsThePasswordUnlessGantiPasswordAndDuplicatesStayInEdit) {
    auto* f = open<TfrmDataUser>();
    go(f, "uname", "gudang");
    f->dbgDaftar->view()->setFocus();
    key(f, Qt::Key_F2);
    ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Edit);
    EXPECT_FALSE(f->chkGantiPassword->isHidden());
    EXPECT_FALSE(f->chkGantiPassword->isChecked());
    EXPECT_FALSE(f->edtPassword->isEnabled());
    f->edtNama->setFocus();
    f->edtNama->selectAll();
    QTest::keyClicks(f->edtNama, "Gudang Baru");
    key(f, Qt::Key_S, Qt::ControlModifier);
    // The password field was left disabled and empty. Had the save stored it anyway, this would
    // now be the digest of the empty text.
    EXPECT_EQ(value("select pwd from `user` where uname='gudang'").toString(), MD5Hex("gudang"));

    key(f, Qt::Key_F2);
    f->chkGantiPassword->setFocus();
    QTest::keyClick(f->chkGantiPassword, Qt::Key_Space);
    EXPECT_TRUE(f->edtPassword->isEnabled());
    QTest::keyClicks(f->edtPassword, "baru");
    key(f, Qt::Key_Escape); // cancel: nothing stored, the password emptied
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    EXPECT_EQ(f->edtPassword->text(), "");
    EXPECT_EQ(value("select pwd from `user` where uname='gudang'").toString(), MD5Hex("gudang"));

    key(f, Qt::Key_F2);
    f->edtUsername->setFocus();
    f->edtUsername->selectAll();
    QTest::keyClicks(f->edtUsername, "kasir");
    key(f, Qt::Key_S, Qt::ControlModifier);
    // The count of one also shows that the first save and the cancelled edit gave no message.
    ASSERT_EQ(rec.count(), 1);
    EXPECT_TRUE(rec.last().text.startsWith("Terjadi duplikasi data\r\nPesan : "))
        << rec.last().text.toStdString();
    // After the duplicate is refused the row stays in edit and the typed name stays in the field,
    // ready to be corrected.
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Edit);
    EXPECT_EQ(f->edtUsername->text(), "kasir");
}

// The warehouse user may not edit the account in use. Account 1 may be edited by its own user, but
// its level and active state stay locked.
TEST_F(UserLists, OwnAccountAndAccountOne) {
    signInAs("gudang", "gudang");
    auto* f = open<TfrmDataUser>();
    go(f, "uname", "gudang");
    EXPECT_FALSE(f->cbxLevelAkses->isEnabled());
    f->dbgDaftar->view()->setFocus();
    key(f, Qt::Key_F2);
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text, "User sedang aktif jadi tidak bisa diedit");

    rec.clear();
    signInAs("admin", adminPwd());
    // The old window was opened for the other user, so it is replaced by one opened under the new
    // sign-in.
    delete f;
    f = open<TfrmDataUser>();
    go(f, "iduser", 1);
    f->dbgDaftar->view()->setFocus();
    key(f, Qt::Key_F2);
    ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Edit);
    EXPECT_FALSE(f->cbxLevelAkses->isEnabled());
    EXPECT_FALSE(f->btnCariUserLevel->isEnabled());
    EXPECT_FALSE(f->chkAktif->isEnabled());
    f->chkGantiPassword->setChecked(true);
    f->edtPassword->setText("baru");
    f->edtNama->selectAll();
    QTest::keyClicks(f->edtNama, "Pemilik");
    key(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join("|").toStdString();
    // The save also renews the signed-in user's name and digest in memory; without that, later
    // checks in the same session would still use the old password.
    EXPECT_EQ(CurrentUser.Nama, "Pemilik");
    EXPECT_TRUE(SameDigest(CurrentUser.Password, MD5Hex("baru")));
    EXPECT_TRUE(CheckUserPassword(*conn, 1, "baru"));
}

// Every refusal has its own text, and the exact list of messages also shows whether the question
// was asked before it.
TEST_F(UserLists, DeleteRefusalsWithTheirTexts) {
    auto* f = open<TfrmDataUser>();
    f->dbgDaftar->view()->setFocus();
    struct Case {
        const char* uname;
        QStringList texts;
    };
    const Case cases[] = {
        {"admin", {"Yakin ingin menghapus data?", "User sedang aktif jadi tidak bisa dihapus"}},
        {"admin2",
         {"Yakin ingin menghapus data?", "Data tidak dapat dihapus karena sudah digunakan dalam proses"}},
        {"kasir", {"Yakin ingin menghapus data?", "User Kasir tidak bisa dihapus"}},
    };
    // Gives the sale to admin2 (user 4), so that deleting this user meets the foreign key.
    conn->execute("UPDATE jual_uji SET iduser=4");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uname);
        rec.clear();
        // Answers yes to the question, so the refusal comes from the check behind it and not from
        // the user backing out.
        rec.queueAnswers({true});
        go(f, "uname", c.uname);
        key(f, Qt::Key_Delete, Qt::ShiftModifier);
        EXPECT_EQ(rec.texts(), c.texts);
    }
    // Five users as at the start: none of the three deletions went through.
    EXPECT_EQ(value("select count(*) from `user`").toInt(), 5);

    // As the second administrator: account 1 is refused, then, once alone, the
    // last administrator before any question.
    signInAs("admin2", "dua");
    // With no sales left, the foreign key cannot be the cause of the refusals that follow.
    conn->execute("DELETE FROM jual_uji");
    delete f;
    f = open<TfrmDataUser>();
    f->dbgDaftar->view()->setFocus();
    rec.clear();
    rec.queueAnswers({true});
    go(f, "uname", "admin");
    key(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rec.texts(),
              QStringList({"Yakin ingin menghapus data?", "User Administrator tidak bisa dihapus"}));
    // Takes user 4 out of level 1 directly in the table, which leaves account 1 as the last
    // administrator. CurrentUser still has level 1 from its sign-in. No answer is queued, since
    // the refusal has to come without a question.
    conn->execute("UPDATE `user` SET idlevel=3 WHERE iduser=4");
    rec.clear();
    key(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Administrator tidak dapat dihapus"}));
    // The counterpart to the refusals: a user with no sales and no special role is deleted after
    // one question.
    rec.clear();
    rec.queueAnswers({true});
    go(f, "uname", "gudang");
    key(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Yakin ingin menghapus data?"}));
    EXPECT_EQ(value("select count(*) from `user` where uname='gudang'").toInt(), 0);
}

// ---- levels ----

TEST_F(UserLists, LevelsOneAndTwoAreKeptAndANewLevelGetsItsRows) {
    auto* f = open<TfrmDataUserLevel>();
    EXPECT_EQ(f->windowTitle(), "Data Level Akses");
    f->dbgDaftar->view()->setFocus();
    for (int level : {1, 2}) {
        rec.clear();
        go(f, "idlevel", level);
        key(f, Qt::Key_F2);
        EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
        EXPECT_EQ(rec.texts(), QStringList{level == 1 ? "User Level Administrator tidak bisa diedit"
                                                      : "User Level Kasir tidak bisa diedit"});
    }
    // Level 1 is refused without a question, level 2 only after it. Level 3 is refused because
    // users still belong to it.
    rec.clear();
    go(f, "idlevel", 1);
    key(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rec.texts(), QStringList{"Administrator tidak dapat dihapus"});
    rec.clear();
    rec.queueAnswers({true});
    go(f, "idlevel", 2);
    key(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rec.texts(),
              QStringList({"Yakin ingin menghapus data?", "User Level Kasir tidak bisa dihapus"}));
    rec.clear();
    rec.queueAnswers({true});
    go(f, "idlevel", 3);
    key(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Yakin ingin menghapus data?",
                                        "Data tidak dapat dihapus karena sudah digunakan dalam proses"}));

    rec.clear();
    key(f, Qt::Key_Insert);
    // The quotes in the name show that it reaches the table unharmed; the query below doubles them
    // for SQL.
    QTest::keyClicks(f->edtNama, "Gudang 'Belakang'");
    key(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join("|").toStdString();
    const int id = value("select idlevel from user_level where namalevel='Gudang ''Belakang'''").toInt();
    // A name that was not found would give 0, so this stops the test before the counts run on a
    // wrong level.
    ASSERT_GT(id, 3);
    EXPECT_EQ(value(QString("select count(*) from user_hakakses where idlevel=%1").arg(id)).toInt(), 47);
    // The sum over all five rights is zero, so a new level starts with nothing allowed.
    EXPECT_EQ(
        value(
            QString("select sum(status+tambah+ubah+hapus+cetak) from user_hakakses where idlevel=%1").arg(id))
            .toInt(),
        0);
    // The detail list already shows the new level's rows after the save, without the window being
    // opened again.
    EXPECT_EQ(f->qryDtl->rowCount(), 47);
    EXPECT_EQ(f->qryDtl->value(0, 0).toString(), "Pengguna");
}

TEST_F(UserLists, SettingHakOnLevelOneRegrantsAndOnAnotherTogglesEditing) {
    // Takes one right away from the administrators, so that the re-grant below has something
    // visible to repair.
    conn->execute("UPDATE user_hakakses SET cetak=0 WHERE idlevel=1");
    auto* f = open<TfrmDataUserLevel>();
    EXPECT_EQ(f->grpHakAkses->title(),
              "Hak Klik pada header data untuk mencentang / menghilangkan semua centang  ");
    EXPECT_EQ(f->_SettingHak->text(), "Setting Hak Akses");
    go(f, "idlevel", 1);
    // On level 1 the action does not start editing. It grants everything again, which gives 47
    // rows with cetak = 1.
    f->_SettingHak->trigger();
    EXPECT_FALSE(f->SettingHak());
    EXPECT_EQ(f->_SettingHak->text(), "Setting Hak Akses");
    EXPECT_EQ(value("select sum(cetak) from user_hakakses where idlevel=1").toInt(), 47);

    go(f, "idlevel", 3);
    f->_SettingHak->trigger();
    EXPECT_TRUE(f->SettingHak());
    EXPECT_EQ(f->_SettingHak->text(), "Selesai Setting");
    // Two clicks on the "Tambah" title: granted on every menu, then withdrawn.
    const int tambah = f->dbgDtl->model()->columnOfField("Tambah");
    ASSERT_GE(tambah, 0);
    EXPECT_EQ(f->dbgDtl->model()->headerData(tambah, Qt::Horizontal, Qt::DisplayRole).toString(), "Tambah");
    // The first click on the title grants the right on all 47 menus, the second one withdraws it
    // from all of them.
    f->dbgDtlTitleClick(tambah);
    EXPECT_EQ(value("select sum(tambah) from user_hakakses where idlevel=3").toInt(), 47);
    f->dbgDtlTitleClick(tambah);
    EXPECT_EQ(value("select sum(tambah) from user_hakakses where idlevel=3").toInt(), 0);
    // A cell click flips one right, a double click the whole row.
    const int cetak = f->dbgDtl->model()->columnOfField("Cetak");
    // Rows count from 0, so row 4 is menu 5.
    f->dbgDtlCellClick(4, cetak); // menu 5
    EXPECT_EQ(value("select cetak from user_hakakses where idlevel=3 and idmenu=5").toInt(), 1);
    // The double-click handler takes no row and works on the current one, so the list has to stand
    // on menu 5 first.
    ASSERT_TRUE(f->qryDtl->locate("idmenu", 5));
    f->dbgDtlDblClick();
    // Each right is flipped, not simply set: cetak was 1 from the cell click and ends as 0, while
    // tambah was withdrawn by the second title click and ends as 1.
    EXPECT_EQ(
        value("select concat(status,tambah,ubah,hapus,cetak) from user_hakakses where idlevel=3 and idmenu=5")
            .toString(),
        "11110");
    f->_SettingHak->trigger();
    EXPECT_FALSE(f->SettingHak());
    EXPECT_EQ(f->_SettingHak->text(), "Setting Hak Akses");
    // Not editing: a click changes nothing.
    f->dbgDtlCellClick(4, cetak);
    EXPECT_EQ(value("select cetak from user_hakakses where idlevel=3 and idmenu=5").toInt(), 0);

    // One's own level is not edited either: level 1 is re-granted instead.
    signInAs("gudang", "gudang");
    delete f;
    f = open<TfrmDataUserLevel>();
    // Level 3 is the level of the user now signed in, so its rights panel is locked and the action
    // does not start editing.
    go(f, "idlevel", 3);
    EXPECT_FALSE(f->pnlDtl->isEnabled());
    f->_SettingHak->trigger();
    EXPECT_FALSE(f->SettingHak());
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join("|").toStdString();
}

// Changes a right of level 3 as admin, then signs in as a user of that level to see it take
// effect.
TEST_F(UserLists, ChangedRightsApplyAtTheNextSignInAndTheKeyboardSetsThem) {
    auto* f = open<TfrmDataUserLevel>();
    go(f, "idlevel", 3);
    // Rights can be changed only while setting is switched on, so this has to come before the key
    // press.
    f->_SettingHak->trigger();
    const int hapus = f->dbgDtl->model()->columnOfField("Hapus");
    // Space on a rights cell flips it, as a click does.
    QTableView* v = f->dbgDtl->view();
    v->setFocus();
    v->setCurrentIndex(v->model()->index(0, hapus)); // menu 1
    QTest::keyClick(v, Qt::Key_Space);
    // SetUp granted this right, so one flip takes it away.
    EXPECT_EQ(value("select hapus from user_hakakses where idlevel=3 and idmenu=1").toInt(), 0);
    EXPECT_EQ(CurrentUser.IdLevel, 1);

    signInAs("gudang", "gudang");
    auto* users = open<TfrmDataUser>();
    // Only the delete action is off: insert and edit keep the rights that SetUp gave this level.
    EXPECT_FALSE(users->_Delete->isEnabled());
    EXPECT_TRUE(users->_Insert->isEnabled());
    EXPECT_TRUE(users->_Edit->isEnabled());
}

TEST_F(UserLists, OpenersCheckTheRightAndPickersReturnTheChosenRow) {
    // Empties the two rights in memory only. The tables keep them, so the next sign-in brings them
    // back.
    CurrentUser.Hak[1] = {};
    CurrentUser.Hak[2] = {};
    ShowDataUser();
    ShowDataUserLevel();
    EXPECT_EQ(rec.texts(), QStringList({"Anda tidak diperkenankan mengakses menu ini",
                                        "Anda tidak diperkenankan mengakses menu ini"}));
    EXPECT_EQ(FindForm<TfrmDataUser>(), nullptr);
    signInAs("admin", adminPwd());
    // Called twice on purpose: the second call must find the open window and not make another,
    // which the count below checks.
    ShowDataUser();
    ShowDataUser();
    ShowDataUserLevel();
    int users = 0;
    for (QWidget* w : OpenForms())
        users += qobject_cast<TfrmDataUser*>(w) != nullptr;
    EXPECT_EQ(users, 1);
    ASSERT_NE(FindForm<TfrmDataUserLevel>(), nullptr);
    // The pickers below use the same window classes, so the ordinary windows are closed first.
    CloseAllForms();

    // The steps are set up before the call because PilihDataUser does not return until its dialog
    // closes.
    inModal<TfrmDataUser>({[](TfrmDataUser* d) {
        ASSERT_NE(d, nullptr);
        // The picker already stands on the row that matches the text it was given.
        EXPECT_EQ(d->qryDaftar->asString("uname"), "gudang");
        d->_Pilih->trigger();
    }});
    const TDataUser u = PilihDataUser("gudang");
    EXPECT_EQ(u.IdUser.toInt(), 5);
    EXPECT_EQ(u.Nama, "Nama gudang");

    // "NewData": a new row at once, typing starts in the name.
    inModal<TfrmDataUserLevel>({[](TfrmDataUserLevel*) {}, [](TfrmDataUserLevel*) {},
                                [](TfrmDataUserLevel* d) {
                                    ASSERT_NE(d, nullptr);
                                    EXPECT_EQ(d->qryDaftar->state(), db::Query::State::Insert);
                                    EXPECT_EQ(QApplication::focusWidget(), d->edtNama);
                                    // The new row is given up before the dialog closes, so nothing
                                    // is stored.
                                    d->qryDaftar->cancel();
                                    d->reject();
                                }});
    // A null level id tells the caller that nothing was chosen.
    EXPECT_TRUE(PilihDataUserLevel("NewData").IdLevel.isNull());
}

} // namespace

} // namespace datauser_test
