/*
 * Checks who may sign in, what rights the user then holds, and how passwords are stored and
 * replaced. The first two tests work on TUser and CurrentUser in memory; the others fill the user
 * and user_hakakses tables through addUser and addRight and then call the functions under test.
 * Sign-in compares MD5 digests and loads the rights of the user's level, which HasRight consults
 * later for CurrentUser. While a password is being handled, the statements sent are collected and
 * searched for its plain text.
 */
#include "TypeUnitFixture.h"
#include "platform/DbQuery.h"
#include "units/KsFunctions.h"

namespace {

// Stores the MD5 digest of pwd, in upper case if asked, and sets idkaryawan to ten times the id,
// so user 2 must come back with IdKaryawan 20.
void addUser(db::Connection& c, int id, const QString& uname, const QString& pwd, int level, int aktif = 1,
             bool upperDigest = false) {
    QString digest = MD5Hex(pwd);
    if (upperDigest)
        digest = digest.toUpper();
    c.execute(QStringLiteral("insert into `user` (iduser, uname, nama, idkaryawan, pwd, idlevel, aktif) "
                             "values (:id, :u, :n, :k, :p, :l, :a)"),
              {{QStringLiteral("id"), id},
               {QStringLiteral("u"), uname},
               {QStringLiteral("n"), QStringLiteral("Nama ") + uname},
               {QStringLiteral("k"), id * 10},
               {QStringLiteral("p"), digest},
               {QStringLiteral("l"), level},
               {QStringLiteral("a"), aktif}});
}

// The insert names no columns, so the arguments have to follow the column order of user_hakakses.
void addRight(db::Connection& c, int level, int menu, int status, int tambah, int ubah = 0, int hapus = 0,
              int cetak = 0) {
    c.execute(QStringLiteral("insert into user_hakakses values (%1, %2, %3, %4, %5, %6, %7)")
                  .arg(level)
                  .arg(menu)
                  .arg(status)
                  .arg(tambah)
                  .arg(ubah)
                  .arg(hapus)
                  .arg(cetak));
}

// where is pasted into the statement as it stands, so callers pass fixed SQL conditions.
int countRows(db::Connection& c, const QString& where) {
    db::Query q(&c, true);
    q.setSql(QStringLiteral("select count(*) from user_hakakses where ") + where);
    q.open();
    return q.value(0, 0).toInt();
}

} // namespace

using TypeUnitRights = TypeUnitFixture;

TEST(TypeUnitHasRight, ChecksEveryActionPlusStatus) {
    // A plain TEST has no fixture to reset the process-wide CurrentUser, so it is saved here and
    // put back at the end.
    const TUser saved = CurrentUser;
    CurrentUser = TUser();
    CurrentUser.Hak[5] = haTambah;                       // tambah without status
    CurrentUser.Hak[6] = NHakActions(haStatus | haUbah); // open and edit
    CurrentUser.Hak[47] = AllRights;
    struct {
        int menu;
        NHakActions actions;
        bool granted;
    } cases[] = {
        {5, haTambah, false}, {5, haStatus, false},          {6, haStatus, true},   {6, haUbah, true},
        {6, haTambah, false}, {6, {haUbah, haHapus}, false}, {47, haCetak, true},   {1, haStatus, false},
        {1, {}, true},        {0, haStatus, false},          {48, haStatus, false}, {99, {}, true},
    };
    // An action is granted when the menu has it together with haStatus: menu 5 holds haTambah
    // alone and is refused. For several actions all must be held, so haUbah with haHapus fails on
    // menu 6. Menus 0 and 48 lie outside 1 to 47 and grant nothing, while an empty set asks for
    // nothing and passes even for menu 99.
    for (auto& c : cases)
        EXPECT_EQ(HasRight(c.menu, c.actions), c.granted) << c.menu << " " << int(c.actions);
    ClearRights(CurrentUser.Hak);
    EXPECT_FALSE(HasRight(47, haStatus));
    CurrentUser = saved;
}

TEST(TypeUnitSetUser, FillsAUserUnlessTheIdIsZero) {
    THakAkses hak{};
    hak[3] = haStatus;
    TUser u;
    // With id 0 the target must stay as it was, although all the other arguments are filled in.
    SetUser(0, 1, 2, QStringLiteral("x"), QStringLiteral("d"), QStringLiteral("X"), hak, u);
    EXPECT_EQ(u.IdUser, 0);
    EXPECT_TRUE(u.UName.isEmpty());
    SetUser(7, 2, 3, QStringLiteral("kasir"), QStringLiteral("digest"), QStringLiteral("Kasir"), hak, u);
    EXPECT_EQ(u.IdUser, 7);
    EXPECT_EQ(u.IdLevel, 2);
    EXPECT_EQ(u.IdKaryawan, 3);
    EXPECT_EQ(u.UName, QStringLiteral("kasir"));
    EXPECT_EQ(u.Nama, QStringLiteral("Kasir"));
    EXPECT_EQ(u.Hak[3], NHakActions(haStatus));
}

TEST_F(TypeUnitRights, EnsureRightsGivesLevelOneEverythingAndCompletesOthers) {
    // Level 1 starts with a row that denies everything on menu 3, which has to be turned into full
    // rights and not just kept.
    addRight(*conn, 1, 3, 0, 0);
    addRight(*conn, 2, 5, 1, 1, 0, 0, 1);
    EnsureRights(*conn, 1);
    EnsureRights(*conn, 2);
    EXPECT_EQ(countRows(*conn, QStringLiteral("idlevel = 1")), 47);
    EXPECT_EQ(countRows(*conn, QStringLiteral("idlevel = 1 and status=1 and tambah=1 and ubah=1 and hapus=1 "
                                              "and cetak=1 and idmenu between 1 and 47")),
              47);
    EXPECT_EQ(countRows(*conn, QStringLiteral("idlevel = 2")), 47);
    EXPECT_EQ(countRows(*conn, QStringLiteral("idlevel = 2 and idmenu = 5 and status=1 and tambah=1 and "
                                              "cetak=1 and ubah=0")),
              1);
    // The 46 rows added for level 2 grant nothing, so menu 5 remains the one row with any right
    // set.
    EXPECT_EQ(
        countRows(*conn, QStringLiteral("idlevel = 2 and (status or tambah or ubah or hapus or cetak)")), 1);
    // A second run changes nothing.
    EnsureRights(*conn, 2);
    EXPECT_EQ(countRows(*conn, QStringLiteral("idlevel = 2")), 47);
    EXPECT_EQ(
        countRows(*conn, QStringLiteral("idlevel = 2 and (status or tambah or ubah or hapus or cetak)")), 1);
}

TEST_F(TypeUnitRights, SignInChecksNameAndPasswordOfAnActiveUser) {
    // Holds both kinds of quote, a backslash, characters beyond ASCII and a piece of SQL, so an
    // error in quoting would change the statement or the result.
    const QString tricky = QStringLiteral("a'b\\c\"d é✓ ' OR '1'='1");
    addUser(*conn, 1, QStringLiteral("admin"), QStringLiteral("rahasia"), 1);
    addUser(*conn, 2, QStringLiteral("kasir"), tricky, 2);
    addUser(*conn, 3, QStringLiteral("lama"), QStringLiteral("pass"), 2, 0);
    // Hex digits mean the same in either case, so a digest stored in upper case must still match.
    // The password itself stays case-sensitive, as the refused "Rahasia" shows.
    addUser(*conn, 4, QStringLiteral("kapital"), QStringLiteral("Pass"), 2, 1, true); // digest in upper case

    struct {
        const char* uname;
        QString pwd;
        bool ok;
    } cases[] = {
        {"admin", QStringLiteral("rahasia"), true},
        {"admin", QStringLiteral("Rahasia"), false},
        {"admin", QString(), false},
        {"nobody", QStringLiteral("rahasia"), false},
        {"kasir", tricky, true},
        {"kasir", QStringLiteral("a'b\\c\"d"), false},
        {"lama", QStringLiteral("pass"), false}, // inactive
        {"kapital", QStringLiteral("Pass"), true},
        {"admin' -- ", QStringLiteral("x"), false},
    };
    for (auto& c : cases) {
        QStringList sent;
        db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
        // A new user for each case, so an id other than 0 can only come from this sign-in.
        TUser u;
        EXPECT_EQ(SignInUser(*conn, QString::fromUtf8(c.uname), c.pwd, u), c.ok) << c.uname;
        db::Connection::setStatementObserver({});
        EXPECT_EQ(u.IdUser != 0, c.ok) << c.uname;
        // Without a captured statement the search below would pass without having looked at
        // anything.
        ASSERT_FALSE(sent.isEmpty());
        // Passwords under four characters are left out, because one like "x" can turn up in a
        // statement by chance.
        for (const QString& s : sent)
            if (c.pwd.size() >= 4)
                EXPECT_FALSE(HoldsPassword(s, c.pwd)) << s.toStdString();
    }

    TUser u;
    ASSERT_TRUE(SignInUser(*conn, QStringLiteral("kasir"), tricky, u));
    EXPECT_EQ(u.IdLevel, 2);
    EXPECT_EQ(u.IdKaryawan, 20);
    EXPECT_EQ(u.UName, QStringLiteral("kasir"));
    EXPECT_EQ(u.Nama, QStringLiteral("Nama kasir"));
    // What stays in memory is the digest, never the typed password.
    EXPECT_EQ(u.Password, MD5Hex(tricky));
}

TEST_F(TypeUnitRights, SignInReadsTheRightsOfTheLevelInMenuOrder) {
    addUser(*conn, 1, QStringLiteral("gudang"), QStringLiteral("g"), 3);
    addUser(*conn, 2, QStringLiteral("kosong"), QStringLiteral("k"), 2);
    addUser(*conn, 3, QStringLiteral("admin"), QStringLiteral("a"), 1);
    // Rows outside 1..47 (left by other versions) are skipped without cutting the rest.
    addRight(*conn, 3, 0, 1, 1, 1, 1, 1);
    addRight(*conn, 3, 99, 1, 1, 1, 1, 1);
    // Sign-in loads this right just as it is stored; it is HasRight that refuses it for want of
    // haStatus.
    addRight(*conn, 3, 5, 0, 1); // tambah without status
    addRight(*conn, 3, 16, 1, 1, 1, 0, 1);
    addRight(*conn, 3, 47, 1, 0, 0, 1, 0);
    addRight(*conn, 3, 48, 1, 1, 1, 1, 1);
    addRight(*conn, 1, 3, 0, 0); // level 1: a partial, empty row set from an older database

    TUser u;
    ASSERT_TRUE(SignInUser(*conn, QStringLiteral("gudang"), QStringLiteral("g"), u));
    EXPECT_EQ(u.Hak[5], NHakActions(haTambah));
    EXPECT_EQ(u.Hak[16], NHakActions(haStatus | haTambah | haUbah | haCetak));
    EXPECT_EQ(u.Hak[47], NHakActions(haStatus | haHapus));
    int granted = 0;
    // Menus 5, 16 and 47 make three. A fourth would mean that one of the rows for menus 0, 48 or
    // 99 had ended up on a valid menu.
    for (int m = 1; m <= MenuCount; ++m)
        granted += u.Hak[size_t(m)] ? 1 : 0;
    EXPECT_EQ(granted, 3);

    TUser none;
    // A level without rows does not stop the sign-in; the user simply gets no rights.
    ASSERT_TRUE(SignInUser(*conn, QStringLiteral("kosong"), QStringLiteral("k"), none));
    for (int m = 1; m <= MenuCount; ++m)
        EXPECT_FALSE(none.Hak[size_t(m)]) << m;

    TUser admin;
    ASSERT_TRUE(SignInUser(*conn, QStringLiteral("admin"), QStringLiteral("a"), admin));
    // Level 1 gets all rights whatever its rows say; its single row here denies menu 3 and the
    // other menus have none.
    for (int m = 1; m <= MenuCount; ++m)
        EXPECT_EQ(admin.Hak[size_t(m)], AllRights) << m;
}

TEST_F(TypeUnitRights, PasswordChangeStoresTheNewDigestOnly) {
    addUser(*conn, 1, QStringLiteral("kasir"), QStringLiteral("lama"), 2);
    EXPECT_TRUE(CheckUserPassword(*conn, 1, QStringLiteral("lama")));
    EXPECT_FALSE(CheckUserPassword(*conn, 1, QStringLiteral("Lama")));
    EXPECT_FALSE(CheckUserPassword(*conn, 99, QStringLiteral("lama")));

    const QString baru = QStringLiteral("baru'\\é");
    QStringList sent;
    // Watches the change alone, so the list holds just the statements that deal with the new
    // password.
    db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
    EXPECT_EQ(SetUserPassword(*conn, 1, baru), MD5Hex(baru));
    db::Connection::setStatementObserver({});
    for (const QString& s : sent)
        EXPECT_FALSE(HoldsPassword(s, baru)) << s.toStdString();

    TUser u;
    // Signing in with the old and then the new password shows that the stored digest was replaced,
    // beyond what the returned value tells.
    EXPECT_FALSE(SignInUser(*conn, QStringLiteral("kasir"), QStringLiteral("lama"), u));
    EXPECT_TRUE(SignInUser(*conn, QStringLiteral("kasir"), baru, u));
}
