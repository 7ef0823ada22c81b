/*
 * Writes accounts, levels and rights rows through SQL with bound values, and puts the guard checks
 * in front of each write. User and level writes open their own transaction and commit as the last
 * step, so a refusal raised inside leaves before the commit. The rights setters share one guard
 * and run a single UPDATE each, changing rows that must already exist; SaveUserLevel has
 * EnsureRights provide them. The guards rely on RaiseRefusal leaving by exception: the code after
 * a failed check would otherwise run.
 */
#include "units/KsUserAccess.h"
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/KsErrors.h"
#include "units/KsFunctions.h"

// The header's extern declarations give these two constants external linkage; without that
// include, a const at namespace scope would be private to this file.
const QString SUserAktifTidakBisaDiedit = QStringLiteral("User sedang aktif jadi tidak bisa diedit");
const QString SAdministratorTidakDapatDihapus = QStringLiteral("Administrator tidak dapat dihapus");

namespace {

const QString SDataTidakDitemukan =
    QStringLiteral("Data tidak ditemukan, mungkin sudah dihapus di komputer lain");
const QString SHakTidakBisaDiubah = QStringLiteral("Hak akses level ini tidak bisa diubah");

// Binds the parameters by name, runs the select and hands the opened query to the caller, who owns
// it. Callers test isEmpty or read columns at once, with no step to a first row.
std::unique_ptr<db::Query> open(db::Connection& conn, const QString& sql, const db::Params& params) {
    auto q = std::make_unique<db::Query>(&conn, true);
    q->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    return q;
}

// With Current on level 3, level 4 passes while 3, 1 and 0 are refused.
void checkRightsEditable(qint32 IdLevel, const TUser& Current) {
    if (!CanEditRights(IdLevel, Current))
        RaiseRefusal(SHakTidakBisaDiubah);
}

} // namespace

void CheckUserEditable(qint32 IdUser, const TUser& Current) {
    // Id 0 is a user not stored yet, so it passes whatever Current holds. With Current 5, id 5 is
    // refused and 6 passes; account 1 may edit itself.
    if (IdUser != 0 && IdUser == Current.IdUser && IdUser != 1)
        RaiseRefusal(SUserAktifTidakBisaDiedit);
}

bool IsLastAdministrator(db::Connection& conn, qint32 IdUser) {
    // Two scalar subqueries always give exactly one row, so an unknown id yields a NULL lvl
    // instead of an empty result. Nothing is locked here, so the answer can be outdated by the
    // time of the delete; DeleteUser counts again under lock.
    auto q = open(conn,
                  QStringLiteral("select (select idlevel from `user` where iduser = :id) lvl, "
                                 "(select count(u.idlevel) from `user` u where u.idlevel = 1) jumlah"),
                  {{QStringLiteral("id"), IdUser}});
    return q->asInteger(QStringLiteral("lvl")) == 1 && q->asInteger(QStringLiteral("jumlah")) == 1;
}

QVariant UserEmployeeKey(const QVariant& IdKaryawan) {
    if (IdKaryawan.isNull() || !IdKaryawan.isValid())
        return {};
    bool ok = false;
    const qlonglong v = IdKaryawan.toLongLong(&ok);
    // Text that is not a whole number also becomes null: "12" gives 12, while "0" and "abc" give
    // NULL.
    return ok && v != 0 ? QVariant(v) : QVariant();
}

void CheckUserRow(db::Connection& conn, const TUserRow& row, const TUser& Current) {
    CheckUserEditable(row.IdUser, Current);
    if (row.IdUser == 0)
        return;
    // The lock is asked for only inside a transaction, since otherwise it would end with the
    // select. An early check can therefore run without one, and SaveUser repeats it under the
    // lock.
    auto stored = open(conn,
                       QStringLiteral("select idlevel, aktif from `user` where iduser = :id") +
                           (conn.inTransaction() ? QStringLiteral(" for update") : QString()),
                       {{QStringLiteral("id"), row.IdUser}});
    // An UPDATE on a vanished row would match nothing and look like a successful save.
    if (stored->isEmpty())
        RaiseRefusal(SDataTidakDitemukan);
    // The first account keeps the administrator level and stays active, so the
    // shop can always sign in with it.
    if (row.IdUser == 1 && (row.IdLevel != stored->asInteger(QStringLiteral("idlevel")) ||
                            row.Aktif != (stored->asInteger(QStringLiteral("aktif")) == 1)))
        RaiseRefusal(QStringLiteral("Level dan status aktif User Administrator tidak bisa diubah"));
}

qint32 SaveUser(db::Connection& conn, const TUserRow& row, const TUser& Current) {
    db::Params params{{QStringLiteral("uname"), row.UName},
                      {QStringLiteral("nama"), row.Nama},
                      {QStringLiteral("idkaryawan"), UserEmployeeKey(row.IdKaryawan)},
                      {QStringLiteral("idlevel"), row.IdLevel},
                      {QStringLiteral("aktif"), row.Aktif ? 1 : 0}};
    // Only the digest is sent: the typed password never appears in a statement.
    const bool newPassword = row.IdUser == 0 || row.GantiPassword;
    // The pwd parameter exists exactly when the statement names :pwd: in every insert, and in an
    // update only when newPassword adds it. Both places must follow the same flag.
    if (newPassword)
        params.insert(QStringLiteral("pwd"), MD5Hex(row.Password));

    db::Transaction t(conn);
    // Checked inside the transaction so that the stored row stays locked until the commit.
    CheckUserRow(conn, row, Current);
    qint32 id = row.IdUser;
    if (id == 0) {
        conn.execute(QStringLiteral("insert into `user` (uname, nama, idkaryawan, pwd, idlevel, aktif) "
                                    "values (:uname, :nama, :idkaryawan, :pwd, :idlevel, :aktif)"),
                     params);
        // Read straight after the insert, on the same connection, before another statement can
        // change it.
        id = qint32(conn.lastInsertId());
    } else {
        params.insert(QStringLiteral("id"), id);
        conn.execute(
            QStringLiteral("update `user` set uname = :uname, nama = :nama, idkaryawan = :idkaryawan, "
                           "idlevel = :idlevel, aktif = :aktif") +
                (newPassword ? QStringLiteral(", pwd = :pwd") : QString()) +
                QStringLiteral(" where iduser = :id"),
            params);
    }
    t.commit();
    return id;
}

void DeleteUser(db::Connection& conn, qint32 IdUser, const TUser& Current) {
    // Tested before the fixed accounts, so account 1 deleting itself gets this message. Unlike
    // editing, deleting makes no exception for account 1.
    if (IdUser == Current.IdUser)
        RaiseRefusal(QStringLiteral("User sedang aktif jadi tidak bisa dihapus"));
    if (IdUser == 1)
        RaiseRefusal(QStringLiteral("User Administrator tidak bisa dihapus"));
    if (IdUser == 2)
        RaiseRefusal(QStringLiteral("User Kasir tidak bisa dihapus"));
    db::Transaction t(conn);
    // The count is taken under lock, so two stations cannot delete the last two
    // administrators at once.
    auto admins = open(conn, QStringLiteral("select iduser from `user` where idlevel = 1 for update"), {});
    // If only 7 is an administrator, deleting 7 is refused but deleting 9 passes; with 1 and 7
    // both present, 7 may go.
    if (admins->rowCount() == 1 && admins->asInteger(QStringLiteral("iduser")) == IdUser)
        RaiseRefusal(SAdministratorTidakDapatDihapus);
    conn.execute(QStringLiteral("delete from `user` where iduser = :id"), {{QStringLiteral("id"), IdUser}});
    t.commit();
}

// The level is not reloaded: the only own account the edit check lets through is account 1, whose
// level cannot change.
void RefreshCurrentUser(db::Connection& conn, TUser& User) {
    auto q = open(conn, QStringLiteral("select uname, nama, pwd from `user` where iduser = :id"),
                  {{QStringLiteral("id"), User.IdUser}});
    // A vanished account leaves User as it was.
    if (q->isEmpty())
        return;
    User.UName = q->asString(QStringLiteral("uname"));
    User.Nama = q->asString(QStringLiteral("nama"));
    User.Password = q->asString(QStringLiteral("pwd"));
}

// Level 0 passes, which lets SaveUserLevel create a new level.
void CheckLevelEditable(qint32 IdLevel) {
    if (IdLevel == 1)
        RaiseRefusal(QStringLiteral("User Level Administrator tidak bisa diedit"));
    if (IdLevel == 2)
        RaiseRefusal(QStringLiteral("User Level Kasir tidak bisa diedit"));
}

void CheckLevelDeletable(qint32 IdLevel) {
    if (IdLevel == 1)
        RaiseRefusal(QStringLiteral("User Level Administrator tidak bisa dihapus"));
    if (IdLevel == 2)
        RaiseRefusal(QStringLiteral("User Level Kasir tidak bisa dihapus"));
}

qint32 SaveUserLevel(db::Connection& conn, qint32 IdLevel, const QString& NamaLevel) {
    CheckLevelEditable(IdLevel);
    db::Transaction t(conn);
    qint32 id = IdLevel;
    if (id == 0) {
        conn.execute(QStringLiteral("insert into user_level (namalevel) values (:nama)"),
                     {{QStringLiteral("nama"), NamaLevel}});
        id = qint32(conn.lastInsertId());
    } else {
        // The lock keeps the level from being deleted between this check and the commit, so
        // EnsureRights never works for a level that has gone.
        auto stored =
            open(conn, QStringLiteral("select idlevel from user_level where idlevel = :id for update"),
                 {{QStringLiteral("id"), id}});
        if (stored->isEmpty())
            RaiseRefusal(SDataTidakDitemukan);
        conn.execute(QStringLiteral("update user_level set namalevel = :nama where idlevel = :id"),
                     {{QStringLiteral("nama"), NamaLevel}, {QStringLiteral("id"), id}});
    }
    // Done before the commit, so a new level and its rights rows appear together. A rename passes
    // here too, which fills in missing rows of an older level.
    EnsureRights(conn, id);
    t.commit();
    return id;
}

void DeleteUserLevel(db::Connection& conn, qint32 IdLevel) {
    CheckLevelDeletable(IdLevel);
    // Catches 0 and negative ids, which the check above lets through.
    if (IdLevel < 1)
        RaiseRefusal(SAdministratorTidakDapatDihapus);
    db::Transaction t(conn);
    conn.execute(QStringLiteral("delete from user_level where idlevel = :id"),
                 {{QStringLiteral("id"), IdLevel}});
    t.commit();
}

bool CanEditRights(qint32 IdLevel, const TUser& Current) {
    // Level 2 is allowed here although it can be neither renamed nor deleted.
    return IdLevel > 1 && IdLevel != Current.IdLevel;
}

void SetLevelRight(db::Connection& conn, qint32 IdLevel, int IdMenu, NHakAction Action, bool Granted,
                   const TUser& Current) {
    checkRightsEditable(IdLevel, Current);
    // A column name cannot be a bound parameter, so it is quoted and placed in the text, while the
    // values stay bound.
    const QString column = db::Connection::quoteName(HakColumn(Action).toLower());
    conn.execute(QStringLiteral("update user_hakakses set %1 = :v where idlevel = :lvl and idmenu = :menu")
                     .arg(column),
                 {{QStringLiteral("v"), Granted ? 1 : 0},
                  {QStringLiteral("lvl"), IdLevel},
                  {QStringLiteral("menu"), IdMenu}});
}

void ToggleLevelRights(db::Connection& conn, qint32 IdLevel, int IdMenu, const TUser& Current) {
    checkRightsEditable(IdLevel, Current);
    QStringList sets;
    for (NHakAction a : HakActionOrder) {
        const QString c = db::Connection::quoteName(HakColumn(a).toLower());
        // Both %1 markers receive the same column. NULL counts as not granted: NULL and 0 become
        // 1, and 1 becomes 0, so a second toggle turns an original NULL into 0.
        sets << QStringLiteral("%1 = 1 - ifnull(%1, 0)").arg(c);
    }
    conn.execute(QStringLiteral("update user_hakakses set %1 where idlevel = :lvl and idmenu = :menu")
                     .arg(sets.join(QStringLiteral(", "))),
                 {{QStringLiteral("lvl"), IdLevel}, {QStringLiteral("menu"), IdMenu}});
}

void SetLevelRightColumn(db::Connection& conn, qint32 IdLevel, NHakAction Action, bool Granted,
                         const TUser& Current) {
    // The UPDATE below has no menu condition, so this one check covers every row it changes.
    checkRightsEditable(IdLevel, Current);
    // The column comes only from the rights' own names; the level is bound.
    conn.execute(QStringLiteral(" update user_hakakses set %1=%2 where idlevel=:lvl")
                     .arg(db::Connection::quoteName(HakColumn(Action).toLower()))
                     .arg(Granted ? 1 : 0),
                 {{QStringLiteral("lvl"), IdLevel}});
}
