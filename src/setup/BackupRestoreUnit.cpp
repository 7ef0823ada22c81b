/*
 * Backs up and restores a shop database through the server's command line programs, and empties
 * transaction tables over an open connection. A backup is dumped into a private temporary folder,
 * then packed or copied to a free name in the target folder. A restore checks the names, the file,
 * the script and the kind of database before it drops anything. The steps report failure by
 * throwing EKsError through fail, so a return of true means that the whole operation finished.
 * Passwords reach the programs through TOptionFile, which must outlive the program started with
 * it.
 */
#include "setup/BackupRestoreUnit.h"
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "setup/BuatDatabaseUnit.h"
#include "units/KsArchive.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

namespace {

[[noreturn]] void fail(const QString& message) {
    throw EKsError(message);
}

// Backups and restore scripts hold the whole shop's data and every password digest.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Packing and unpacking a large dump takes a while: it runs on a worker thread
// while this one keeps the windows painted (user input waits, as for a program).
void RunInBackground(const std::function<void()>& work) {
    // Written by the worker and read here after the wait. Carrying the exception over by hand
    // keeps its type; QtConcurrent would turn it into QUnhandledException, and the EKsError
    // handler in RestoreDatabase would no longer match.
    std::exception_ptr error;
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    // Connected before the future is set, so the finished signal cannot be missed.
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    // The lambda refers to local variables, which is sound because this function does not return
    // before the worker has ended.
    watcher.setFuture(QtConcurrent::run([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    // Very short work may be done already, and then no event loop is needed.
    if (!watcher.isFinished()) {
        const TUserInputBlock block; // keys and clicks meanwhile are dropped, not replayed after
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Ensures the worker is through with error before it is read.
    watcher.waitForFinished();
    if (error)
        std::rethrow_exception(error);
}

// Quotes a value for an option file: a"b\c becomes "a\"b\\c". The outer quotes keep leading and
// trailing blanks and a # that would otherwise begin a comment, and an escaped line break cannot
// end the password line early.
QString OptionValue(const QString& s) {
    QString out;
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += c;
        }
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// The password in an option file that only the owner can read. The file is
// removed when this object goes, whichever way the operation ends.
class TOptionFile {
public:
    // A file keeps the password off the command line, which process listings show. The XXXXXX is
    // replaced by random characters, so two operations at once get different files.
    explicit TOptionFile(const QString& password)
        : m_file(QDir(QDir::tempPath()).filePath(QStringLiteral("primatoko-XXXXXX.cnf"))) {
        if (!m_file.open())
            fail(QStringLiteral("File sementara tidak dapat dibuat: %1").arg(m_file.errorString()));
        // The rights are narrowed while the file is still empty, before the password goes in.
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray text = "[client]\npassword=" + OptionValue(password).toUtf8() + "\n";
        // The flush brings a full disk to light here; otherwise the client program would start
        // with a cut-off option file.
        if (m_file.write(text) != text.size() || !m_file.flush())
            fail(QStringLiteral("File sementara tidak dapat ditulis: %1").arg(m_file.errorString()));
        // Closing lets the client program open the file. It stays on disk until the QTemporaryFile
        // member is destroyed.
        m_file.close();
    }
    QString argument() const { return QStringLiteral("--defaults-extra-file=") + m_file.fileName(); }

private:
    QTemporaryFile m_file;
};

// The connection options every program gets after the option file. TCP even for
// "localhost", which the clients would otherwise take as a local socket.
QStringList ConnectionArguments(const TOptionFile& options, const QString& host, const QString& user,
                                int port) {
    // The option file argument has to be the first one, or the client programs reject it.
    QStringList args{options.argument(), QStringLiteral("--host=") + host,
                     QStringLiteral("--port=%1").arg(port)};
    // Without a user name the option is left out, and the program falls back on its own default or
    // option files.
    if (!user.isEmpty())
        args << QStringLiteral("--user=") + user;
    // Dump and restore both get this character set, so text is written and read back in the same
    // encoding.
    args << QStringLiteral("--protocol=TCP") << QStringLiteral("--default-character-set=utf8mb4");
    return args;
}

// Looks for both names on the search path, the preferred one first. It never returns an empty
// path: if neither is found it throws with both names in the message.
QString FindProgram(const QString& name, const QString& fallback) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(fallback);
    if (path.isEmpty())
        fail(QStringLiteral("Program %1 tidak ditemukan (juga %2 tidak ada).\r\n"
                            "Pasang program klien database server lalu coba lagi.")
                 .arg(name, fallback));
    return path;
}

QString ProgramFailure(const QString& what, const QString& program, const TProgramResult& r) {
    // The program's error text is filled in last, so a percent sign followed by a digit inside it
    // is not taken for another placeholder.
    return QStringLiteral("%1 gagal: %2 berhenti dengan kode %3\r\n%4")
        .arg(what, QFileInfo(program).fileName())
        .arg(r.ExitCode)
        .arg(r.Errors);
}

QString FileNotValid(const QString& fileName, const QString& why) {
    return QStringLiteral("File backup tidak valid: %1\r\n%2").arg(QDir::toNativeSeparators(fileName), why);
}

// A backup archive holds exactly one entry, "backupdatabase.sql", that is not empty.
// Reading the header first lets a wrong file be refused before anything is written.
void CheckArchiveLayout(const QString& fileName) {
    // The header is read as a 4-byte little-endian entry count, a 4-byte name length, the name and
    // a 4-byte size. For the 18 characters of backupdatabase.sql a valid file starts with 1, then
    // 18, then the name. Later contents are not examined here; unpacking does that.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("File backup tidak dapat dibuka: %1 (%2)")
                 .arg(QDir::toNativeSeparators(fileName), f.errorString()));
    const QString expected = QString::fromLatin1(BackupEntryName);
    const QString layout = QStringLiteral("arsip backup harus berisi satu file \"%1\"").arg(expected);
    auto readInt = [&](qint32& v) {
        char b[4];
        // A file that ends inside the header counts as wrong, just like one with other values.
        if (f.read(b, 4) != 4)
            return false;
        v = qFromLittleEndian<qint32>(b);
        return true;
    };
    qint32 count = 0, nameLength = 0, size = 0;
    // The length is compared with the expected one before it is used for reading, so a random
    // number from a foreign file cannot ask for a huge read.
    if (!readInt(count) || count != 1 || !readInt(nameLength) || nameLength != expected.size())
        fail(FileNotValid(fileName, layout));
    if (f.read(nameLength) != expected.toLatin1() || !readInt(size))
        fail(FileNotValid(fileName, layout));
    // The size is a signed number, so negative values are refused together with zero.
    if (size <= 0)
        fail(FileNotValid(fileName, QStringLiteral("isi script backup kosong")));
}

// A script holds at least one statement: a file of nothing or of blanks only is
// not a backup, and loading it would leave an empty database behind.
void CheckScript(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("File backup tidak dapat dibuka: %1 (%2)")
                 .arg(QDir::toNativeSeparators(fileName), f.errorString()));
    // Reading stops at the first block with a non-blank character, so a large script normally
    // costs one read of 64 KB. Only a file of blanks is read to its end.
    while (!f.atEnd()) {
        const QByteArray chunk = f.read(64 * 1024);
        if (!chunk.trimmed().isEmpty())
            return;
        // An empty block before the end means a failed read. Without this exit the loop would
        // never finish.
        if (chunk.isEmpty())
            break;
    }
    fail(FileNotValid(fileName, QStringLiteral("isi script backup kosong")));
}

// Foreign key checks are off for the caller's statements and on again however
// they end; the setting belongs to the session, so a lost session takes it along.
class TForeignKeyChecksOff {
public:
    // If this statement throws, the object was never built and its destructor does not run. The
    // connection is held by reference and must outlive the object.
    explicit TForeignKeyChecksOff(db::Connection& conn) : m_conn(conn) {
        m_conn.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS := 0"));
    }
    ~TForeignKeyChecksOff() {
        // The destructor may run while another exception is on its way, and a second one leaving
        // it would end the program.
        try {
            m_conn.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS := 1"));
        } catch (...) {
        }
    }
    // A copy would switch the checks back on when it goes, while the original still needs them
    // off.
    TForeignKeyChecksOff(const TForeignKeyChecksOff&) = delete;
    TForeignKeyChecksOff& operator=(const TForeignKeyChecksOff&) = delete;

private:
    db::Connection& m_conn;
};

} // namespace

// The first character is a letter, digit or colon, and up to 253 more may follow, which makes 254
// at most. The colon is allowed first for addresses such as ::1.
void CheckServerName(const QString& Host) {
    // Host names, IPv4 and IPv6 addresses; never a leading "-", which a program
    // would read as an option.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9:][A-Za-z0-9._:-]{0,253}$"));
    if (!re.match(Host).hasMatch())
        fail(QStringLiteral(
                 "Nama server tidak valid: \"%1\"\r\n"
                 "Gunakan nama komputer atau alamat IP server (huruf, angka, titik dan tanda minus).")
                 .arg(Host));
}

void CheckPortNumber(int Port) {
    if (Port < 1 || Port > 65535)
        fail(QStringLiteral("Port tidak valid: %1\r\nPort harus angka 1 sampai 65535.").arg(Port));
}

void CheckDatabaseName(const QString& Database) {
    if (!IsValidDatabaseName(Database))
        fail(QStringLiteral("Nama database tidak valid: \"%1\"\r\n"
                            "Nama database hanya boleh berisi huruf, angka dan garis bawah (maksimal 64).")
                 .arg(Database));
}

// Decides whether a restore may replace a database. One query counts all tables, then those called
// applog, then how many of six typical shop tables exist; COUNT skips the NULLs that IF gives for
// the others. No tables, or no such database, gives Kosong. With applog, or with all six, it is
// Toko. Five of the six without applog still give Lain.
TIsiDatabase IsiDatabase(db::Connection& conn, const QString& Database) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral(
        "SELECT COUNT(*), COUNT(IF(table_name = 'applog', 1, NULL)), COUNT(IF(table_name IN ('barang', "
        "'jual', 'beli', 'user', 'setting', 'tempnomor'), 1, NULL)) FROM information_schema.tables "
        "WHERE table_schema = :db"));
    q.setParam(QStringLiteral("db"), Database);
    q.open();
    if (q.value(0).toLongLong() == 0)
        return TIsiDatabase::Kosong;
    return q.value(1).toLongLong() > 0 || q.value(2).toLongLong() == 6 ? TIsiDatabase::Toko
                                                                       : TIsiDatabase::Lain;
}

// The port selects which name is tried first; mariadb-dump is the second choice in both cases.
QString FindDumpProgram(int Port) {
    return FindProgram(Port == 9350 ? QStringLiteral("mariadump") : QStringLiteral("mysqldump"),
                       QStringLiteral("mariadb-dump"));
}

QString FindClientProgram() {
    return FindProgram(QStringLiteral("mysql"), QStringLiteral("mariadb"));
}

bool BackupDatabase(const QString& FileName, const QString& Host, const QString& User,
                    const QString& Password, const QString& Database, int Port, bool Compress,
                    QString* Written) {
    CheckServerName(Host);
    CheckPortNumber(Port);
    CheckDatabaseName(Database);
    const QFileInfo target(FileName);
    if (!target.dir().exists())
        fail(
            QStringLiteral("Folder backup tidak ditemukan: %1").arg(QDir::toNativeSeparators(target.path())));
    // Looked up before a folder or file is made, so a missing program stops the backup early.
    const QString program = FindDumpProgram(Port);

    QTemporaryDir work; // mode 0700: the dump is readable by nobody else
    if (!work.isValid())
        fail(QStringLiteral("Folder sementara tidak dapat dibuat: %1").arg(work.errorString()));
    // The dump gets the entry name at once, since a restore looks for exactly this name in the
    // archive.
    const QString dump = work.filePath(QString::fromLatin1(BackupEntryName));
    {
        // The block ends the option file's life as soon as the dump is finished, before the longer
        // packing or copying starts.
        const TOptionFile options(Password);
        QStringList args = ConnectionArguments(options, Host, User, Port);
        // A single transaction gives a consistent picture of the InnoDB tables while the shop goes
        // on working. Routines have to be asked for: without them a restored database would lack
        // procedures such as sp_kredit_saldo, which the emptying functions below call.
        args << QStringLiteral("--routines") << QStringLiteral("--quick")
             << QStringLiteral("--single-transaction") << QStringLiteral("--skip-comments")
             << QStringLiteral("--result-file=") + dump << Database;
        const TProgramResult r = RunProgramWait(program, args);
        if (r.ExitCode != 0)
            fail(ProgramFailure(QStringLiteral("Backup database"), program, r));
    }
    // A zero exit code alone is not enough; an empty dump would become a backup that cannot be
    // restored.
    if (QFileInfo(dump).size() <= 0)
        fail(QStringLiteral("Backup database gagal: hasil dump kosong"));

    // A backup never replaces another one: two within the same minute get "_2", ...
    const QString ext = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    // ext includes its dot. For toko.sql it is .sql, so the archive is asked for as toko.sql.kvb
    // with .sql.kvb as its ending. The name really used comes back in written.
    if (Compress) {
        QString written;
        RunInBackground([&] {
            written = PackArchiveNew({dump}, FileName + QStringLiteral(".kvb"), ext + QStringLiteral(".kvb"));
        });
        // The caller may pass null when the final name does not matter.
        if (Written)
            *Written = written;
        return true;
    }
    // The plain dump appears under its name only once it is complete.
    QTemporaryFile part(target.absoluteDir().filePath(QStringLiteral(".primatoko-XXXXXX")));
    QFile in(dump);
    // The temporary file lies in the target folder, so giving it its final name is a rename on the
    // same drive and not another copy.
    if (!part.open() || !in.open(QIODevice::ReadOnly) || !part.setPermissions(OwnerOnly))
        fail(QStringLiteral("File backup tidak dapat ditulis: %1").arg(QDir::toNativeSeparators(FileName)));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(64 * 1024);
        // An empty block before the end is a read error, and a short write usually means a full
        // disk. Either way the unfinished file removes itself.
        if (chunk.isEmpty() || part.write(chunk) != chunk.size())
            fail(QStringLiteral("File backup tidak dapat ditulis: %1")
                     .arg(QDir::toNativeSeparators(FileName)));
    }
    // Buffered data must be on its way to the file before the rename, so a write error shows up
    // while the file still has its temporary name.
    if (!part.flush())
        fail(QStringLiteral("File backup tidak dapat ditulis: %1").arg(QDir::toNativeSeparators(FileName)));
    const QString written = RenameToFreeName(part.fileName(), FileName, ext);
    // Switched off only after the rename has worked. If the rename throws, the temporary file is
    // still cleaned up.
    part.setAutoRemove(false);
    if (Written)
        *Written = written;
    return true;
}

bool RestoreDatabase(const QString& FileName, const QString& Host, const QString& User,
                     const QString& Password, const QString& Database, int Port) {
    CheckServerName(Host);
    CheckPortNumber(Port);
    CheckDatabaseName(Database);
    // Lower case makes TOKO.KVB and toko.kvb equal. The ending alone decides between unpacking and
    // direct loading.
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (suffix != QLatin1String("sql") && suffix != QLatin1String("kvb"))
        fail(FileNotValid(FileName, QStringLiteral("Pilih file backup berekstensi .kvb atau .sql.")));
    if (!QFileInfo(FileName).isFile())
        fail(QStringLiteral("File backup tidak ditemukan: %1").arg(QDir::toNativeSeparators(FileName)));
    // A missing client program must be noticed here, long before the drop.
    const QString program = FindClientProgram();

    QTemporaryDir work;
    if (!work.isValid())
        fail(QStringLiteral("Folder sementara tidak dapat dibuat: %1").arg(work.errorString()));
    QString script = FileName;
    if (suffix == QLatin1String("kvb")) {
        CheckArchiveLayout(FileName);
        try {
            // A throw in the worker arrives here with its own type and is reported together with
            // the file's name.
            RunInBackground([&] { UnpackArchive(FileName, work.path()); });
        } catch (const EKsError& e) {
            fail(FileNotValid(FileName, e.message()));
        }
        script = work.filePath(QString::fromLatin1(BackupEntryName));
    }
    // Applies to the plain script and the unpacked one alike, since neither an ending nor an
    // archive header proves that there is content.
    CheckScript(script);

    // The drop takes whatever the name holds: a mistyped name must not take another
    // application's database (the accounting one lives on the same server) or the
    // server's own.
    {
        db::Connection server;
        server.setHostName(Host);
        server.setPort(Port);
        server.setUser(User);
        server.setPassword(Password);
        server.connect();
        // Only Lain stops the restore. An empty or missing database passes, so a restore can also
        // set up a new shop database.
        if (IsiDatabase(server, Database) == TIsiDatabase::Lain)
            fail(
                QStringLiteral("Database %1 bukan database toko: tabel applog dan tabel-tabel toko tidak ada "
                               "di dalamnya.\r\nRestore dibatalkan, database tidak diubah. Periksa Nama "
                               "Database.")
                    .arg(Database));
    }

    // Only now, with a readable script in hand, is the database replaced.
    const TOptionFile options(Password);
    const QStringList connection = ConnectionArguments(options, Host, User, Port);
    const QString name = db::Connection::quoteName(Database);
    // Both statements go in one call, and the second runs only if the drop succeeded. From here on
    // the old contents are gone, so a check that can refuse a restore belongs above this line.
    TProgramResult r = RunProgramWait(
        program, connection + QStringList{QStringLiteral("-e"),
                                          QStringLiteral(
                                              "DROP DATABASE IF EXISTS %1; CREATE DATABASE %1 CHARACTER SET "
                                              "'utf8' COLLATE 'utf8_general_ci'")
                                              .arg(name)});
    if (r.ExitCode != 0)
        fail(ProgramFailure(QStringLiteral("Restore database"), program, r));
    // The database is selected by option and not by the script, because the dump was made for a
    // single named database and holds no USE statement. This works only after the CREATE above.
    r = RunProgramWait(program, connection + QStringList{QStringLiteral("--database=") + Database}, script);
    if (r.ExitCode != 0)
        fail(ProgramFailure(QStringLiteral("Restore database"), program, r));
    return true;
}

// Builds folder/host_port_database_date_time.sql. With localhost, port 3306, database toko and a
// time of 14:05, the name starts with localhost_3306_toko_ and ends in _1405.sql. Seconds are left
// out, so two calls within one minute give the same name, which BackupDatabase resolves when it
// writes.
QString BackupFileName(const QString& Folder, const QString& Host, int Port, const QString& Database,
                       const QDateTime& When) {
    CheckServerName(Host);
    CheckPortNumber(Port);
    CheckDatabaseName(Database);
    // An empty field would put the backup in the root folder.
    if (Folder.trimmed().isEmpty())
        fail(QStringLiteral("Directory backup belum diisi: pilih folder tempat file backup disimpan."));
    QString folder = Folder;
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder + QLatin1Char('/') + Host + QLatin1Char('_') + QString::number(Port) + QLatin1Char('_') +
           Database + QLatin1Char('_') + When.toString(QStringLiteral("yyyyMMdd_HHmm")) +
           QStringLiteral(".sql");
}

// The tables that KosongkanTransaksi empties; a name added here loses its rows there. Detail
// tables stand before their head tables. The list is built once and returned by reference.
const QStringList& TabelTransaksi() {
    static const QStringList tables{QStringLiteral("jualdetail"),
                                    QStringLiteral("returjual_detail"),
                                    QStringLiteral("returjual"),
                                    QStringLiteral("jual"),
                                    QStringLiteral("belidetail"),
                                    QStringLiteral("returbeli_detail"),
                                    QStringLiteral("returbeli"),
                                    QStringLiteral("beli"),
                                    QStringLiteral("mutasistok_detail"),
                                    QStringLiteral("mutasistok"),
                                    QStringLiteral("penukaran_pelanggan_standart"),
                                    QStringLiteral("penukaran_pelanggan_bs"),
                                    QStringLiteral("penukaran_pelanggan"),
                                    QStringLiteral("penukaran_supplier_standart"),
                                    QStringLiteral("penukaran_supplier_bs"),
                                    QStringLiteral("penukaran_supplier"),
                                    QStringLiteral("stoktaking_detail"),
                                    QStringLiteral("stoktaking"),
                                    QStringLiteral("barang_hpp_pakai"),
                                    QStringLiteral("barang_hpp_minus"),
                                    QStringLiteral("barang_hpp"),
                                    QStringLiteral("rewardpoin_penukaran"),
                                    QStringLiteral("rewardpoin"),
                                    QStringLiteral("kartu_stok")};
    return tables;
}

namespace {
// The parties' kept open credit summed afresh: the triggers that keep it do not see
// a table emptied.
void SaldoKreditUlang(db::Connection& conn) {
    // Has to run after the tables are emptied, since it sums from what is left in the database.
    conn.execute(QStringLiteral("CALL `sp_kredit_saldo`()"));
}
} // namespace

void KosongkanTransaksi(db::Connection& conn) {
    // The upgrade before it creates every table of the list, so a table that cannot
    // be emptied is a real failure: reporting "Selesai" would leave old documents
    // behind unnoticed.
    const TForeignKeyChecksOff off(conn);
    // MySQL refuses to truncate a table that a foreign key refers to, even an empty one, which is
    // why the guard above must be alive here. TRUNCATE also commits at once, so tables emptied
    // before an error stay empty.
    for (const QString& table : TabelTransaksi())
        conn.execute(QStringLiteral("TRUNCATE TABLE ") + db::Connection::quoteName(table));
    SaldoKreditUlang(conn);
}

// Empties the four sales tables and leaves purchases, stock documents and the stock card rows in
// place.
void KosongkanPenjualan(db::Connection& conn) {
    const TForeignKeyChecksOff off(conn);
    for (const char* table : {"jualdetail", "returjual_detail", "returjual", "jual"})
        conn.execute(QStringLiteral("TRUNCATE TABLE ") +
                     db::Connection::quoteName(QString::fromLatin1(table)));
    // The stock card is kept, so its quantities still add up, but rows of types 1 and 6 are moved
    // to type 4. Rows of types 1, 2 and 6 become 4, 2 and 4.
    conn.execute(QStringLiteral("UPDATE kartu_stok SET jenistransaksi = 4 WHERE jenistransaksi IN (1, 6)"));
    SaldoKreditUlang(conn);
}
