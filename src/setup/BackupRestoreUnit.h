#pragma once
// Backup and restore of the store database through the server's own programs:
// the dump program writes a script that is packed into a ".kvb" archive, and the
// command-line client drops, re-creates and loads the database from such an
// archive or a plain ".sql" script.
//
// The programs run with argument lists (never through a shell). The password
// reaches them only in an option file readable by the owner alone, named as their
// first argument and removed when they end. Every failure throws EKsError with a
// message for the user; nothing that assumes success runs after one.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The one entry of a backup archive.
inline constexpr const char* BackupEntryName = "backupdatabase.sql";

// The checks typed connection values pass before they reach a file name, a
// program argument or a statement. Each throws EKsError naming the value.
void CheckServerName(const QString& Host);
void CheckPortNumber(int Port);
void CheckDatabaseName(const QString& Database);

// What the database named Database on conn's server holds: nothing (missing, or no
// table in it), the store's tables (`applog`, or the store's own tables), or
// something else, which a restore must not replace nor an upgrade turn into a store.
enum class TIsiDatabase { Kosong, Toko, Lain };
TIsiDatabase IsiDatabase(db::Connection& conn, const QString& Database);

// The dump program for Port: "mariadump" on 9350, else "mysqldump"; the client is
// "mysql". When a name is not on PATH its MariaDB name ("mariadb-dump",
// "mariadb") is used. Returns the full path; throws EKsError when neither exists.
QString FindDumpProgram(int Port);
QString FindClientProgram();

// Dumps Database (routines included, one consistent snapshot, rows streamed) into
// FileName; with Compress the dump goes through a private temporary folder and
// becomes the archive FileName + ".kvb" with the one entry "backupdatabase.sql".
// The result appears only when complete (a failed dump leaves no file behind),
// readable by its owner alone, and never replaces an existing file: when the name
// is taken, "_2", "_3", ... go before its extension (x.sql.kvb, x_2.sql.kvb).
// Written receives the name written.
bool BackupDatabase(const QString& FileName, const QString& Host, const QString& User,
                    const QString& Password, const QString& Database, int Port, bool Compress,
                    QString* Written = nullptr);

// Checks FileName first (".sql" or ".kvb" whatever the case; an archive must hold
// exactly the entry "backupdatabase.sql"; the script must not be empty) and the
// target (a store database, or one that is missing or empty: never another
// application's database), then drops Database, creates it again and loads the
// script into it. Nothing is dropped when a check fails or the client program is
// missing.
bool RestoreDatabase(const QString& FileName, const QString& Host, const QString& User,
                     const QString& Password, const QString& Database, int Port);

// The backup's file name in Folder: server_port_database_yyyymmdd_HHnn.sql (the
// archive then ends in ".sql.kvb"). An empty Folder throws EKsError.
QString BackupFileName(const QString& Folder, const QString& Host, int Port, const QString& Database,
                       const QDateTime& When);

// The 24 transaction tables "Restore data barang" empties, in order.
const QStringList& TabelTransaksi();
// Empties TabelTransaksi() with foreign key checks off (on again however it
// ends). Stops at the first table that cannot be emptied.
void KosongkanTransaksi(db::Connection& conn);
// "Restore stok dan beli": empties the sales and sales returns and turns their
// stock-card rows (kinds 1 and 6) into stock adjustments (kind 4), so the stock
// card's balances stay. Stops at the first failure.
void KosongkanPenjualan(db::Connection& conn);
