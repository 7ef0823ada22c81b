#pragma once
// Writing users, user levels and their rights, with the protections that keep
// the shop able to sign in: nobody edits his own account (but account 1), account 1
// keeps level 1 and stays active, accounts 1 and 2 and the last administrator are
// never deleted, levels 1 and 2 are never edited or deleted, and nobody edits the
// rights of level 1 or of his own level. Each function checks before it writes and
// raises EKsError with the message the user sees; database refusals (a duplicate
// user name, a user or level still in use) propagate as DbError.
#include "units/TypeUnit.h"
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

// The user editor's row.
struct TUserRow {
    qint32 IdUser = 0; // 0: a new user
    QString UName;
    QString Nama;
    QVariant IdKaryawan; // null or 0: no employee (stored as NULL)
    qint32 IdLevel = 0;
    bool Aktif = true;
    // A new user always stores the digest of Password; an existing one only while
    // GantiPassword is ticked, else its stored digest stays.
    bool GantiPassword = false;
    QString Password;
};

extern const QString SUserAktifTidakBisaDiedit;       // "User sedang aktif jadi tidak bisa diedit"
extern const QString SAdministratorTidakDapatDihapus; // "Administrator tidak dapat dihapus"

// Raises SUserAktifTidakBisaDiedit when IdUser is Current's own account (but 1).
void CheckUserEditable(qint32 IdUser, const TUser& Current);
// True when the user is of level 1 and the only one: deleting him is refused
// (SAdministratorTidakDapatDihapus) before anything is asked.
bool IsLastAdministrator(db::Connection& conn, qint32 IdUser);

// The employee key as stored: null for none (null or 0).
QVariant UserEmployeeKey(const QVariant& IdKaryawan);
// Refuses the edit of one's own account (but 1) and a change of level or active
// flag of account 1 (whose stored row it locks inside an open transaction).
void CheckUserRow(db::Connection& conn, const TUserRow& row, const TUser& Current);
// Inserts or updates the user after CheckUserRow; returns its id.
qint32 SaveUser(db::Connection& conn, const TUserRow& row, const TUser& Current);
// Refuses the last administrator, one's own account, account 1 and account 2, then
// deletes (a user with documents is refused by the database).
void DeleteUser(db::Connection& conn, qint32 IdUser, const TUser& Current);
// After one's own account was saved: its name, display name and stored digest.
void RefreshCurrentUser(db::Connection& conn, TUser& User);

// Levels 1 and 2 cannot be edited or deleted.
void CheckLevelEditable(qint32 IdLevel);
void CheckLevelDeletable(qint32 IdLevel);
// Inserts (IdLevel 0) or renames a level and completes its rights rows; returns its id.
qint32 SaveUserLevel(db::Connection& conn, qint32 IdLevel, const QString& NamaLevel);
// Deletes a level (its rights rows go with it; a level with users is refused by
// the database).
void DeleteUserLevel(db::Connection& conn, qint32 IdLevel);

// Whether Current may edit the rights of that level (not level 1, not his own).
bool CanEditRights(qint32 IdLevel, const TUser& Current);
// One right of one menu of a level, set to Granted.
void SetLevelRight(db::Connection& conn, qint32 IdLevel, int IdMenu, NHakAction Action, bool Granted,
                   const TUser& Current);
// Every right of one menu flipped (each to 1 minus its value).
void ToggleLevelRights(db::Connection& conn, qint32 IdLevel, int IdMenu, const TUser& Current);
// One right on every menu of a level, set to Granted.
void SetLevelRightColumn(db::Connection& conn, qint32 IdLevel, NHakAction Action, bool Granted,
                         const TUser& Current);
