#pragma once
// Creating a new store database and resetting one to its seed state, from the
// scripts compiled in from sql/. The store database settings dialog gathers the
// input and shows the messages; everything else happens here.
#include "platform/DbConnection.h"
#include <functional>

// The four scripts and the dated steps, as compiled in.
QString SqlCreateDatabase();  // schema: the 51 base tables (";")
QString SqlCreateProcedure(); // the ten procedures ("$$")
QString SqlKosongkan();       // truncate and seed (";"), digests bound as :pwdadmin, :pwdkasir
QString SqlIsiMaster();       // sample master data (";")
QString SqlUpgradeSteps();    // dated steps, see UpgradeDatabaseUnit.h

// A status line: NewLine starts a new line, otherwise Text is appended to the
// current one.
using TStatusFn = std::function<void(const QString& Text, bool NewLine)>;

// The first passwords of the seed users "admin" and "kasir", as the user typed
// them; only their digests reach the database.
struct TPasswordAwal {
    QString Admin;
    QString Kasir;
};

// True when Name can be a database name here: letters, digits and "_", at most 64.
bool IsValidDatabaseName(const QString& Name);

// Creation sequence of "Buat Database", after the dialog has connected conn to the
// server (database "mysql") and reported "Database terhubung.": creates and uses
// the database NamaDatabase, runs the schema script, the procedure script, the
// dated upgrade, the seed and EnsureRights(1). Status lines go to Status; the run
// stops at the first failing statement with the line "Pesan kesalahan : " + the
// server's message + "\r\n" + the statement, and throws that db::DbError.
// Statements already run stay run. An invalid name or an empty password throws
// EKsError before anything is sent. conn stays on the new database.
void BuatDatabase(db::Connection& conn, const QString& NamaDatabase, const TPasswordAwal& Password,
                  const TStatusFn& Status);

// "Isi data contoh Master" on a connected store database: empties the seeded
// tables, writes the seed rows and runs the sample master script. The rights of
// level 1 stay empty until the dialog's next "Simpan" runs EnsureRights(1).
void IsiDataContohMaster(db::Connection& conn, const TPasswordAwal& Password, const TStatusFn& Status);

// The information text shown after a database was created; it names this
// computer (COMPUTERNAME) as the server name for other stations.
QString PesanDatabaseDibuat();

// Runs Script statement by statement (split at Delimiter) and stops at the first
// failure as described above.
void RunScript(db::Connection& conn, const QString& Script, const QString& Delimiter,
               const TStatusFn& Status);
