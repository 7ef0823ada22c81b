/*
 * Exercises user accounts, user levels and their menu rights against database tables: who may
 * change or delete what, and what is stored afterwards. Each case starts from four accounts and
 * acts mostly as the signed-in user me, account 3. Changes go through functions such as SaveUser,
 * DeleteUser or SetLevelRight, which get the connection and, where it matters, the acting user.
 * The value helper then reads single cells back, and refusal turns an exception into a text to
 * compare. Some refusals come from the program's own rules and carry a message, others from the
 * database and show as "db:" with the error code.
 */
#include "TypeUnitFixture.h"
#include "platform/DbError.h"
#include "units/KsMessages.h"
#include "units/KsUserAccess.h"

namespace {

// The acting user is an administrator but not account 1, so the rules for one's own account and
// those for account 1 can be told apart.
class KsUserAccess : public TypeUnitFixture {
protected:
    void SetUp() override {
        TypeUnitFixture::SetUp();
        // Two administrators, the cashier and a warehouse user; a sale by user 4.
        addUser(1, "admin", 1);
        addUser(2, "kasir", 2);
        addUser(3, "admin2", 1);
        addUser(4, "gudang", 3);
        conn->execute("DROP TABLE IF EXISTS jual_uji");
        // The foreign key is what makes deleting user 4 fail; it needs InnoDB, which enforces it.
        conn->execute("CREATE TABLE jual_uji (nonota VARCHAR(20) PRIMARY KEY, iduser INT(11), "
                      "FOREIGN KEY (iduser) REFERENCES `user` (iduser)) ENGINE=InnoDB");
        conn->execute("INSERT INTO jual_uji VALUES ('PST.JP1', 4)");
        me.IdUser = 3;
        me.IdLevel = 1;
    }
    void TearDown() override {
        // Goes first, while the user table it refers to still exists; a table under a foreign key
        // cannot simply be dropped.
        conn->execute("DROP TABLE IF EXISTS jual_uji");
        TypeUnitFixture::TearDown();
    }
    // The name serves as uname and nama alike, and every account starts with the digest of "lama"
    // as its password.
    void addUser(int id, const QString& uname, int level) {
        conn->execute("insert into `user` (iduser, uname, nama, pwd, idlevel) values (:id, :u, :u, :p, :l)",
                      {{"id", id}, {"u", uname}, {"p", MD5Hex("lama")}, {"l", level}});
    }
    // Returns the first cell. No row and a NULL cell both give a null variant, so a caller cannot
    // tell the two apart.
    QVariant value(const QString& sql) {
        db::Query q(conn.get(), true);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.value(0, 0);
    }
    // The message of what f raises as the user would see it; empty when nothing.
    template <class F> QString refusal(F&& f) {
        try {
            f();
        } catch (const EKsError& e) {
            return e.message();
        } catch (const db::DbError& e) {
            // The code is kept as text, so a duplicate key reads "db:1062" and cannot be mistaken
            // for a message of the program.
            return QStringLiteral("db:%1").arg(e.code());
        }
        return {};
    }
    TUser me;
};

TEST_F(KsUserAccess, NewUserIsActiveWithTheDigestAndSignsInWhateverItsPassword) {
    // An empty password, quotes with a backslash, letters outside ASCII and a text that looks like
    // a condition.
    const QString passwords[] = {"", "a'b\\c\"d", "kata sandi é 漢字", "' or ''='"};
    int n = 0;
    for (const QString& pwd : passwords) {
        SCOPED_TRACE(pwd.toStdString());
        TUserRow row;
        row.UName = QStringLiteral("baru%1").arg(++n);
        row.Nama = "Baru";
        row.IdLevel = 3;
        row.IdKaryawan = 0;
        row.Password = pwd;
        QStringList sent;
        // Collects the statements SaveUser sends. The observer holds a reference to sent, so it is
        // taken off again before the list goes out of scope.
        db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
        const qint32 id = SaveUser(*conn, row, me);
        db::Connection::setStatementObserver({});
        for (const QString& s : sent)
            EXPECT_FALSE(HoldsPassword(s, pwd)) << s.toStdString();
        EXPECT_EQ(value(QStringLiteral("select aktif from `user` where iduser=%1").arg(id)).toInt(), 1);
        // An employee number of 0 means none and is stored as NULL.
        EXPECT_TRUE(value(QStringLiteral("select idkaryawan from `user` where iduser=%1").arg(id)).isNull());
        EXPECT_EQ(value(QStringLiteral("select pwd from `user` where iduser=%1").arg(id)).toString(),
                  MD5Hex(pwd));
        TUser u;
        // Signing in with the plain text must lead to the account just made, which shows that both
        // sides form the same digest.
        EXPECT_TRUE(SignInUser(*conn, row.UName, pwd, u));
        EXPECT_EQ(u.IdUser, id);
    }
}

TEST_F(KsUserAccess, EditingKeepsThePasswordUnlessGantiPasswordIsTicked) {
    TUserRow row;
    // A row with an id changes that account, whereas the rows without one above made new accounts.
    row.IdUser = 4;
    row.UName = "gudang";
    row.Nama = "Gudang Baru";
    row.IdLevel = 3;
    row.IdKaryawan = 7;
    // GantiPassword is not set, so this text must be ignored and the old digest stay.
    row.Password = "tidak dipakai";
    SaveUser(*conn, row, me);
    EXPECT_EQ(value("select pwd from `user` where iduser=4").toString(), MD5Hex("lama"));
    EXPECT_EQ(value("select nama from `user` where iduser=4").toString(), "Gudang Baru");
    EXPECT_EQ(value("select idkaryawan from `user` where iduser=4").toInt(), 7);

    row.GantiPassword = true;
    row.Password = "baru'";
    SaveUser(*conn, row, me);
    TUser u;
    // After the change the old password no longer works, and the new one does, quote included.
    EXPECT_FALSE(SignInUser(*conn, "gudang", "lama", u));
    EXPECT_TRUE(SignInUser(*conn, "gudang", "baru'", u));
}

TEST_F(KsUserAccess, DuplicateUserNameIsTheDatabasesRefusal) {
    TUserRow row;
    row.UName = "kasir";
    row.Nama = "Lagi";
    row.IdLevel = 2;
    // MySQL reports a duplicate key with 1062, and SaveUser lets that error through to the caller.
    EXPECT_EQ(refusal([&] { SaveUser(*conn, row, me); }), "db:1062");
}

TEST_F(KsUserAccess, OwnAccountAndAccountOneProtections) {
    TUserRow row;
    row.IdUser = 3;
    row.UName = "admin2";
    row.Nama = "x";
    row.IdLevel = 1;
    // Nobody edits his own account, but account 1.
    EXPECT_EQ(refusal([&] { SaveUser(*conn, row, me); }), "User sedang aktif jadi tidak bisa diedit");
    EXPECT_EQ(refusal([&] { CheckUserEditable(3, me); }), "User sedang aktif jadi tidak bisa diedit");
    EXPECT_EQ(refusal([&] { CheckUserEditable(4, me); }), "");

    // Account 1 edits itself, but keeps its level and stays active.
    TUser admin;
    admin.IdUser = 1;
    admin.IdLevel = 1;
    EXPECT_EQ(refusal([&] { CheckUserEditable(1, admin); }), "");
    row.IdUser = 1;
    row.UName = "admin";
    row.Nama = "Pemilik";
    EXPECT_EQ(refusal([&] { SaveUser(*conn, row, admin); }), "");
    EXPECT_EQ(value("select nama from `user` where iduser=1").toString(), "Pemilik");
    row.IdLevel = 3;
    // Even another administrator may not move account 1 to another level. Only the refusal itself
    // matters here, not its wording.
    EXPECT_NE(refusal([&] { SaveUser(*conn, row, me); }), "");
    row.IdLevel = 1;
    row.Aktif = false;
    EXPECT_NE(refusal([&] { SaveUser(*conn, row, me); }), "");
    // The level and the active flag are read as one text: "11" means level 1 and active, so
    // neither refused save left a trace.
    EXPECT_EQ(value("select concat(idlevel, aktif) from `user` where iduser=1").toString(), "11");

    // After saving one's own account the signed-in user takes the stored digest.
    row.Aktif = true;
    row.GantiPassword = true;
    row.Password = "rahasia";
    SaveUser(*conn, row, admin);
    // The admin object was filled by hand with an id and a level only, so the name and digest
    // compared next must come from the table.
    RefreshCurrentUser(*conn, admin);
    EXPECT_EQ(admin.Nama, "Pemilik");
    EXPECT_TRUE(SameDigest(admin.Password, MD5Hex("rahasia")));
}

TEST_F(KsUserAccess, DeleteRefusalsInOrderAndTheLastAdministrator) {
    EXPECT_FALSE(IsLastAdministrator(*conn, 1)); // two administrators
    // Account 3 is both one's own and an administrator's; the message shows that the rule for
    // one's own account is checked first.
    EXPECT_EQ(refusal([&] { DeleteUser(*conn, 3, me); }), "User sedang aktif jadi tidak bisa dihapus");
    EXPECT_EQ(refusal([&] { DeleteUser(*conn, 1, me); }), "User Administrator tidak bisa dihapus");
    EXPECT_EQ(refusal([&] { DeleteUser(*conn, 2, me); }), "User Kasir tidak bisa dihapus");
    EXPECT_EQ(refusal([&] { DeleteUser(*conn, 4, me); }), "db:1451"); // has sales

    // A different acting user is needed, since me cannot delete account 3, its own.
    TUser gudang;
    gudang.IdUser = 4;
    gudang.IdLevel = 3;
    EXPECT_EQ(refusal([&] { DeleteUser(*conn, 3, gudang); }), ""); // one of two administrators
    // With account 3 gone, account 1 is the only one left at level 1. Account 4 is not an
    // administrator, so the answer for it is no.
    EXPECT_TRUE(IsLastAdministrator(*conn, 1));
    EXPECT_FALSE(IsLastAdministrator(*conn, 4));
    // Four accounts less the one deleted; the refused deletions removed nothing.
    EXPECT_EQ(value("select count(*) from `user`").toInt(), 3);
}

TEST_F(KsUserAccess, LevelsOneAndTwoStayAndANewLevelGetsEmptyRights) {
    EXPECT_EQ(refusal([&] { SaveUserLevel(*conn, 1, "x"); }), "User Level Administrator tidak bisa diedit");
    EXPECT_EQ(refusal([&] { SaveUserLevel(*conn, 2, "x"); }), "User Level Kasir tidak bisa diedit");
    EXPECT_EQ(refusal([&] { DeleteUserLevel(*conn, 1); }), "User Level Administrator tidak bisa dihapus");
    EXPECT_EQ(refusal([&] { DeleteUserLevel(*conn, 2); }), "User Level Kasir tidak bisa dihapus");
    EXPECT_EQ(refusal([&] { DeleteUserLevel(*conn, 3); }), "db:1451"); // user 4 has it

    // Level 0 asks for a new level, and the id it got is returned.
    const qint32 id = SaveUserLevel(*conn, 0, "Gudang 'Belakang'");
    // A new level gets one rights row per menu, 47 in all, and the sum below shows that each of
    // the five flags in them starts at 0.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_hakakses where idlevel=%1").arg(id)).toInt(),
              47);
    EXPECT_EQ(value(QStringLiteral("select sum(status+tambah+ubah+hapus+cetak) from user_hakakses "
                                   "where idlevel=%1")
                        .arg(id))
                  .toInt(),
              0);
    // With an existing id the same function renames the level.
    SaveUserLevel(*conn, id, "Gudang");
    EXPECT_EQ(value(QStringLiteral("select namalevel from user_level where idlevel=%1").arg(id)).toString(),
              "Gudang");
    DeleteUserLevel(*conn, id);
    // Deleting the level must take its rights rows along, so none are left for levels other than
    // the first three.
    EXPECT_EQ(value("select count(*) from user_hakakses where idlevel not in (1,2,3)").toInt(), 0);
}

TEST_F(KsUserAccess, RightsOfALevelAreSetPerCellPerRowAndPerColumn) {
    // The rights rows of level 3 must exist before single cells are changed.
    EnsureRights(*conn, 3);
    // Only ubah is set. The cells read in the order status, tambah, ubah, hapus, cetak, which
    // gives 00100.
    SetLevelRight(*conn, 3, 5, haUbah, true, me);
    EXPECT_EQ(value("select concat(status,tambah,ubah,hapus,cetak) from user_hakakses "
                    "where idlevel=3 and idmenu=5")
                  .toString(),
              "00100");
    // Toggling turns each of the five cells round, so 00100 becomes 11011.
    ToggleLevelRights(*conn, 3, 5, me);
    EXPECT_EQ(value("select concat(status,tambah,ubah,hapus,cetak) from user_hakakses "
                    "where idlevel=3 and idmenu=5")
                  .toString(),
              "11011");

    // Two title clicks: every menu granted, then withdrawn.
    SetLevelRightColumn(*conn, 3, haTambah, true, me);
    EXPECT_EQ(value("select sum(tambah) from user_hakakses where idlevel=3").toInt(), 47);
    // Withdrawing the column also clears tambah of menu 5, whose row is now 10011.
    SetLevelRightColumn(*conn, 3, haTambah, false, me);
    EXPECT_EQ(value("select sum(tambah) from user_hakakses where idlevel=3").toInt(), 0);

    // The rights take effect at the next sign-in.
    SetLevelRightColumn(*conn, 3, haStatus, true, me);
    TUser u;
    ASSERT_TRUE(SignInUser(*conn, "gudang", "lama", u));
    // Menu 5 kept status, hapus and cetak from the toggle. Menu 6 has only the status just granted
    // to the whole column.
    EXPECT_EQ(u.Hak[5], NHakActions(haStatus | haHapus | haCetak));
    EXPECT_EQ(u.Hak[6], NHakActions(haStatus));

    // Nobody edits the rights of level 1 or of his own level.
    TUser gudang = u;
    // Level 1 is tried by an administrator and level 3 by a user of that level, so both reasons
    // for refusal are met, each through all three ways of setting rights.
    for (qint32 level : {1, 3}) {
        const TUser& who = level == 1 ? me : gudang;
        EXPECT_FALSE(CanEditRights(level, who));
        EXPECT_NE(refusal([&] { SetLevelRight(*conn, level, 1, haStatus, false, who); }), "");
        EXPECT_NE(refusal([&] { ToggleLevelRights(*conn, level, 1, who); }), "");
        EXPECT_NE(refusal([&] { SetLevelRightColumn(*conn, level, haStatus, false, who); }), "");
    }
}

} // namespace
