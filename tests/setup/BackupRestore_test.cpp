/*
 * Runs backups and restores against a real server and compares the database before and after
 * through the fingerprint from the fixture header. The tests share one store database, one
 * connection and one reference backup: the first test to run makes the backup and records the
 * expected fingerprint, and later tests restore that backup before they start, so a test may
 * damage the database freely. Files a test writes go into a folder of its own. The remaining tests
 * check file naming, the checks on typed names and the choice of the dump and client programs
 * without a database.
 */
#include "BackupRestoreFixture.h"
#include "setup/BackupRestoreUnit.h"
#include "support/TestFiles.h"
#include "units/KsArchive.h"
#include "units/KsMessages.h"
#include <QtEndian>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace backuprestore_test {

using namespace storedb;
using backupfx::Fingerprint;

namespace {

// The static members live for the whole suite and the others for one test, since the test
// framework builds a new fixture object for each test. Tests may change or drop tables in the
// shared database because SetUp puts the sample state back, but they must leave s_conn usable for
// the next SetUp.
class BackupRestore : public ::testing::Test {
protected:
    // Create hands over an owning pointer; release() moves that ownership to s_conn, and
    // TearDownTestSuite deletes it. The sample script is split at semicolons, so no value inside
    // SampleRows may contain one.
    static void SetUpTestSuite() {
        s_conn = Create(QStringLiteral("br")).release();
        RunScript(*s_conn, QString::fromUtf8(backupfx::SampleRows), QStringLiteral(";"), {});
    }
    // The connection is closed before its database is dropped, and the pointer is cleared so that
    // nothing can reach the deleted object.
    static void TearDownTestSuite() {
        delete s_conn;
        s_conn = nullptr;
        Drop(QStringLiteral("br"));
    }
    void SetUp() override {
        // Each test starts from the sample state; the first test makes the backup.
        if (s_backup.isEmpty()) {
            // An empty s_backup marks the first test, whichever one that is under a test filter or
            // a shuffled order.
            s_backup = s_dir.filePath(QStringLiteral("awal.sql"));
            BackupDatabase(s_backup, srv.host, srv.user, srv.password, Name(QStringLiteral("br")), srv.port,
                           true);
            // BackupDatabase was given awal.sql and leaves awal.sql.kvb when compressing, so the
            // suffix is added to get the path that Restore needs.
            s_backup += QStringLiteral(".kvb");
            // Taken straight after the backup and before any test body runs, so it describes
            // exactly what the backup holds.
            s_expected = Fingerprint(*s_conn);
        } else {
            // This relies on the restore working: if it is broken, every test after the first
            // fails here or compares against a damaged state.
            RestoreDatabase(s_backup, srv.host, srv.user, srv.password, Name(QStringLiteral("br")), srv.port);
            // The restore replaced the database from outside this connection, so the connection is
            // opened anew before the test uses it.
            s_conn->reconnect();
        }
    }
    // An empty database name stands for the shared store database, so the refusal of an empty name
    // cannot be tested through this helper. Exceptions pass through to the caller.
    bool Backup(const QString& file, bool compress = true, const QString& database = {}) {
        return BackupDatabase(file, srv.host, srv.user, srv.password,
                              database.isEmpty() ? Name(QStringLiteral("br")) : database, srv.port, compress);
    }
    // As with Backup, an empty name means the shared database. A call that succeeds replaces that
    // database, so reconnect s_conn before using it again.
    bool Restore(const QString& file, const QString& database = {}) {
        return RestoreDatabase(file, srv.host, srv.user, srv.password,
                               database.isEmpty() ? Name(QStringLiteral("br")) : database, srv.port);
    }
    // Turns a thrown EKsError into its text so that a test can compare it.
    QString Error(const std::function<void()>& f) {
        try {
            f();
        } catch (const EKsError& e) {
            return e.message();
        }
        // This text matches none of the expected messages, so a call that wrongly succeeds fails
        // the comparison and shows why.
        return QStringLiteral("<no error>");
    }
    QString Temp(const QString& name) const { return work.filePath(name); }

    testsupport::ServerSettings srv = testsupport::ServerSettings::fromEnv();
    // New for each test and removed with its contents, which lets tests reuse file names and check
    // the complete folder listing.
    QTemporaryDir work;
    static inline db::Connection* s_conn = nullptr;
    // Holds the reference backup, so it has to outlive the single tests, unlike work.
    static inline QTemporaryDir s_dir;
    static inline QString s_backup;
    static inline QStringList s_expected;
};

// Four kinds of damage are made: deleted rows, changed values, a missing table and a missing
// procedure. A restore that only added what is missing would not bring back the old values in
// barang.
TEST_F(BackupRestore, WholeRestoreGivesBackIdenticalTables) {
    db::Connection& c = *s_conn;
    c.execute(QStringLiteral("DELETE FROM jualdetail"));
    c.execute(QStringLiteral("UPDATE barang SET nama = 'diubah'"));
    c.execute(QStringLiteral("DROP TABLE barang_hpp"));
    c.execute(QStringLiteral("DROP PROCEDURE sp_kode"));
    // Guards the test itself: if the fingerprint did not notice the damage, the equality after the
    // restore would prove nothing.
    ASSERT_NE(Fingerprint(c), s_expected);

    EXPECT_TRUE(Restore(s_backup));
    c.reconnect();
    EXPECT_EQ(Fingerprint(c), s_expected);
    // The fingerprint has one line per base table and one per stored routine, so its size shows
    // that the comparison was not made over a nearly empty schema.
    EXPECT_GT(s_expected.size(), 60); // the whole schema took part, procedures included
}

// Reads the archive header byte by byte, so a change of the format that pack and unpack both
// follow is still noticed.
TEST_F(BackupRestore, ArchiveHoldsTheOneDumpEntry) {
    const QString file = BackupFileName(work.path(), srv.host, srv.port, Name(QStringLiteral("br")),
                                        QDateTime(QDate(2019, 6, 20), QTime(14, 30)));
    ASSERT_TRUE(Backup(file));
    EXPECT_FALSE(QFile::exists(file)); // only the archive is left
    QFile f(file + QStringLiteral(".kvb"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The header is 30 bytes: the entry count at offset 0, the name length at 4, the 18 characters
    // of the name at 8 and the entry size at 26, with the numbers as little-endian 32-bit
    // integers.
    const QByteArray head = f.read(4 + 4 + 18 + 4);
    EXPECT_EQ(qFromLittleEndian<qint32>(head.constData()), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(head.constData() + 4), 18);
    EXPECT_EQ(head.mid(8, 18), QByteArray("backupdatabase.sql"));
    // The offset follows from the name length: 4 + 4 + 18 = 26. The value is compared below with
    // the unpacked dump, so it is the size before compression.
    const qint32 size = qFromLittleEndian<qint32>(head.constData() + 26);

    UnpackArchive(f.fileName(), work.path());
    QFile dump(Temp(QStringLiteral("backupdatabase.sql")));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    EXPECT_EQ(dump.size(), size);
    const QByteArray text = dump.readAll();
    EXPECT_TRUE(text.contains("CREATE TABLE `barang`"));
    EXPECT_TRUE(text.contains("PROCEDURE `sp_kode`")); // routines are dumped
    EXPECT_FALSE(text.contains("-- MariaDB dump"));    // comments skipped
}

// Two backups within the same minute: the second gets "_2" before the extension and
// the first stays as it was; each archive is readable by its owner only.
TEST_F(BackupRestore, BackupsOfTheSameMinuteKeepEachOther) {
    // The fixed time gives every call in this test the same requested name, whatever the clock
    // says.
    const QString file = BackupFileName(work.path(), srv.host, srv.port, Name(QStringLiteral("br")),
                                        QDateTime(QDate(2019, 6, 20), QTime(14, 30)));
    // Cuts off ".sql", because the "_2" goes before that extension and not before ".kvb".
    const QString stem = file.chopped(4);
    QString written;
    ASSERT_TRUE(BackupDatabase(file, srv.host, srv.user, srv.password, Name(QStringLiteral("br")), srv.port,
                               true, &written));
    EXPECT_EQ(written, file + QStringLiteral(".kvb"));
    const QByteArray first = testsupport::readFile(written);
    // Makes the second dump differ from the first, so that the check at the end can tell which
    // archive it unpacked.
    s_conn->execute(QStringLiteral("UPDATE barang SET nama = 'sesudah' WHERE kodebarang = 'B2'"));
    ASSERT_TRUE(BackupDatabase(file, srv.host, srv.user, srv.password, Name(QStringLiteral("br")), srv.port,
                               true, &written));
    EXPECT_EQ(written, stem + QStringLiteral("_2.sql.kvb"));
    // A plain script is numbered separately from the archives: the first still gets the unnumbered
    // .sql name although an archive of that minute exists, and the second becomes _2.sql.
    ASSERT_TRUE(Backup(file, false));
    EXPECT_TRUE(Backup(file, false));
    // The listing must match exactly, and hidden files are included, so a leftover temporary file
    // fails the test. In name order the dot sorts before the underscore, which puts both
    // unnumbered files first.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QFileInfo(file).fileName(), QFileInfo(file).fileName() + QStringLiteral(".kvb"),
                           QFileInfo(stem).fileName() + QStringLiteral("_2.sql"),
                           QFileInfo(stem).fileName() + QStringLiteral("_2.sql.kvb")}));
    EXPECT_EQ(testsupport::readFile(file + QStringLiteral(".kvb")), first);
    for (const QString& f : QDir(work.path()).entryList(QDir::Files))
        EXPECT_EQ(testsupport::fileMode(work.filePath(f)), 0600) << f;
    // Still the second archive, as the Backup helper does not pass the written argument on.
    UnpackArchive(written, work.path());
    EXPECT_TRUE(testsupport::readFile(Temp(QStringLiteral("backupdatabase.sql"))).contains("sesudah"));
}

// The time 14:30:59 becomes 1430, so seconds are dropped and not rounded, and a slash at the end
// of the folder is not doubled.
TEST(BackupFileNameTest, ServerPortDatabaseAndMinute) {
    EXPECT_EQ(BackupFileName(QStringLiteral("/data/bak/"), QStringLiteral("localhost"), 9393,
                             QStringLiteral("toko"), QDateTime(QDate(2019, 6, 20), QTime(14, 30, 59))),
              QStringLiteral("/data/bak/localhost_9393_toko_20190620_1430.sql"));
    // A folder name of blanks only counts as no folder and is refused.
    EXPECT_THROW(BackupFileName(QStringLiteral(" "), QStringLiteral("localhost"), 9393,
                                QStringLiteral("toko"), QDateTime::currentDateTime()),
                 EKsError);
}

// The kind of file is told by its extension without regard to case, so .SQL is taken as a plain
// script.
TEST_F(BackupRestore, PlainScriptWithCapitalExtensionRestores) {
    const QString file = Temp(QStringLiteral("salinan.SQL"));
    ASSERT_TRUE(Backup(file, false));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".kvb")));
    s_conn->execute(QStringLiteral("DELETE FROM kartu_stok"));
    EXPECT_TRUE(Restore(file));
    s_conn->reconnect();
    EXPECT_EQ(Fingerprint(*s_conn), s_expected);
}

// KosongkanTransaksi empties the transaction tables on the given connection and leaves items and
// users in place.
TEST_F(BackupRestore, MasterDataRestoreEmptiesTheTransactionTables) {
    KosongkanTransaksi(*s_conn);
    for (const QString& t :
         {"jual", "jualdetail", "kartu_stok", "barang_hpp", "beli", "stoktaking", "rewardpoin"})
        EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toInt(), 0) << t;
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT COUNT(*) FROM barang")).toInt(), 2);
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT COUNT(*) FROM user")).toInt(), 2);
    // The setting belongs to the session, so it is read on the same connection that did the
    // emptying. If it stayed off, later statements on that connection could break references
    // unnoticed.
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT @@foreign_key_checks")).toInt(), 1);
    // Pins the length of the list, so adding or removing a transaction table has to be a
    // deliberate change here too.
    EXPECT_EQ(TabelTransaksi().size(), 24);
}

// Emptying the transaction tables runs after the upgrade, which makes every one of
// them: a table that cannot be emptied is a failure to report, not to pass over.
TEST_F(BackupRestore, MasterDataRestoreStopsAtATableItCannotEmpty) {
    s_conn->execute(QStringLiteral("DROP TABLE rewardpoin_penukaran"));
    try {
        KosongkanTransaksi(*s_conn);
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        // 1146 is the server's code for a table that does not exist.
        EXPECT_EQ(e.code(), 1146);
        EXPECT_TRUE(e.message().contains(QStringLiteral("rewardpoin_penukaran"))) << e.what();
    }
    // The checks must come back on when the emptying ends with an exception too.
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT @@foreign_key_checks")).toInt(), 1);
    // The tables after it in the list were not emptied.
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT COUNT(*) FROM kartu_stok")).toInt(), 5);
}

// Sales and returns leave the stock card, yet the balance per item and warehouse stays. B1 in
// warehouse 1 has 10 - 3 + 1 = 8 and B2 in warehouse 2 has 5 - 2 = 3. Without the rows of kinds 1
// and 6 the sums would be 10 and 5, so the remaining rows have to make up the difference.
TEST_F(BackupRestore, StockRestoreKeepsTheStockCardBalances) {
    const QString balances =
        QStringLiteral("SELECT kodebarang, idgudang, SUM(stok_in - stok_out) FROM kartu_stok "
                       "GROUP BY kodebarang, idgudang ORDER BY 1, 2");
    const QStringList before = Rows(*s_conn, balances);
    KosongkanPenjualan(*s_conn);
    EXPECT_EQ(Rows(*s_conn, balances), before);
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT COUNT(*) FROM kartu_stok WHERE jenistransaksi IN (1, 6)"))
                  .toInt(),
              0);
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT COUNT(*) FROM jual")).toInt(), 0);
    // The purchase cost layer survives here, whereas KosongkanTransaksi empties it.
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT COUNT(*) FROM barang_hpp")).toInt(), 1);
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT @@foreign_key_checks")).toInt(), 1);
}

// The missing table makes the emptying fail partway, which shows the order of the work: sales
// tables first, stock card afterwards. The sample has two rows of kind 1, and both must still be
// there.
TEST_F(BackupRestore, StockRestoreStopsAtAFailureWithChecksBackOn) {
    s_conn->execute(QStringLiteral("DROP TABLE returjual_detail"));
    EXPECT_THROW(KosongkanPenjualan(*s_conn), db::DbError);
    EXPECT_EQ(Value(*s_conn, QStringLiteral("SELECT @@foreign_key_checks")).toInt(), 1);
    // The stock card was not touched: the failure came before it.
    EXPECT_EQ(
        Value(*s_conn, QStringLiteral("SELECT COUNT(*) FROM kartu_stok WHERE jenistransaksi = 1")).toInt(),
        2);
}

TEST_F(BackupRestore, PasswordReachesTheProgramsOnlyInARemovedOptionFile) {
    backupfx::TPathOverride path;
    // The wrappers are written before activate() because addRecordingWrapper looks for the real
    // program on PATH, which afterwards holds only the wrapper folder.
    path.addRecordingWrapper(QStringLiteral("mysqldump"), QStringLiteral("mariadb-dump"));
    path.addRecordingWrapper(QStringLiteral("mysql"), QStringLiteral("mariadb"));
    path.activate();
    ASSERT_TRUE(Backup(Temp(QStringLiteral("pw.sql"))));
    ASSERT_TRUE(Restore(Temp(QStringLiteral("pw.sql.kvb"))));
    s_conn->reconnect();
    EXPECT_EQ(Fingerprint(*s_conn), s_expected);

    const QStringList lines = path.logLines();
    QStringList args, modes, files;
    // Sorts the log by its line tags. The number given to mid() is the length of the tag with its
    // blank, such as 4 for "ARG ".
    for (const QString& l : lines) {
        if (l.startsWith(QLatin1String("ARG ")))
            args << l.mid(4);
        else if (l.startsWith(QLatin1String("MODE ")))
            modes << l.mid(5);
        else if (l.startsWith(QLatin1String("OPTFILE ")))
            files << l.mid(8);
    }
    ASSERT_EQ(files.size(), 3); // one dump, two client runs
    // The wrapper reads the mode while the program is being started, so this is the mode the
    // option file has when it is in use, not one set later.
    EXPECT_EQ(modes, QStringList(3, QStringLiteral("600")));
    for (const QString& f : files)
        EXPECT_FALSE(QFile::exists(f)) << f;
    // The client programs accept this option only as the first argument.
    EXPECT_TRUE(args.first().startsWith(QLatin1String("--defaults-extra-file=")));
    for (const QString& a : args) {
        EXPECT_FALSE(a.contains(srv.password)) << a;
        // Catches both the long and the short password option. An option such as --port passes, as
        // its second character is a dash.
        EXPECT_FALSE(a.startsWith(QLatin1String("--password")) || a.startsWith(QLatin1String("-p"))) << a;
    }
    // Without --routines the stored procedures would be missing from a backup. The other two give
    // one consistent view of the transactional tables and fetch rows one by one instead of holding
    // whole tables in memory.
    EXPECT_TRUE(args.contains(QStringLiteral("--routines")));
    EXPECT_TRUE(args.contains(QStringLiteral("--single-transaction")));
    EXPECT_TRUE(args.contains(QStringLiteral("--quick")));
}

TEST_F(BackupRestore, PasswordWithQuotesAndBackslashesWorksThroughTheOptionFile) {
    // A user of its own whose password holds every character an option file treats specially.
    auto root = testsupport::connectServer();
    // Users belong to the whole server, so the process id keeps two runs at the same time from
    // using the same one.
    const QString user = QStringLiteral("tp_br_%1").arg(::getpid());
    // After the C++ escapes the password is a"b'c\d e;f#g.
    const QString password = QStringLiteral("a\"b'c\\d e;f#g");
    // Only %1 is filled in here; the lone percent sign stays and is the server's wildcard for any
    // host. The password goes in as a bound value, so its quotes need no escaping.
    root->execute(QStringLiteral("CREATE USER `%1`@`%` IDENTIFIED BY :pw").arg(user),
                  {{QStringLiteral("pw"), password}});
    const QString db = Name(QStringLiteral("brpw"));
    root->execute(QStringLiteral("CREATE DATABASE `%1`").arg(db));
    root->execute(QStringLiteral("GRANT ALL ON `%1`.* TO `%2`@`%`").arg(db, user));
    root->execute(QStringLiteral("CREATE TABLE `%1`.t (a INT PRIMARY KEY, b TEXT)").arg(db));
    root->execute(QStringLiteral("INSERT INTO `%1`.t VALUES (1, 'satu'), (2, 'dua')").arg(db));
    // Removes the user and the database on every way out of the test, a failed assertion or an
    // exception included. It is declared after root and so destroyed first, while the connection
    // it refers to is still open.
    struct Cleanup {
        db::Connection& c;
        QString user, db;
        ~Cleanup() {
            c.execute(QStringLiteral("DROP USER IF EXISTS `%1`@`%`").arg(user));
            c.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db));
        }
    } cleanup{*root, user, db};

    const QString file = Temp(QStringLiteral("khusus.sql"));
    EXPECT_TRUE(BackupDatabase(file, srv.host, user, password, db, srv.port, true));
    root->execute(QStringLiteral("DROP TABLE `%1`.t").arg(db)); // an emptied database takes a backup
    EXPECT_TRUE(RestoreDatabase(file + QStringLiteral(".kvb"), srv.host, user, password, db, srv.port));
    // The table was dropped before the restore, so the two rows can only have come from the
    // archive.
    EXPECT_EQ(Value(*root, QStringLiteral("SELECT COUNT(*) FROM `%1`.t").arg(db)).toInt(), 2);
}

// Each failure names its cause, and the database is exactly as it was.
TEST_F(BackupRestore, RestoreFailuresLeaveTheDatabaseAsItWas) {
    // A truncated archive, an archive of two entries, an archive of another entry,
    // an empty script, a text file and a missing file.
    QFile full(s_backup);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    // Writes a file into the test's folder and returns its path. The file is closed when the
    // lambda returns, so the data is on disk before a restore opens it.
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(Temp(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return f.fileName();
    };
    const QString truncated = write(QStringLiteral("potong.kvb"), bytes.left(bytes.size() / 2));
    write(QStringLiteral("backupdatabase.sql"), "SELECT 1;");
    // If a refused archive were run after all, this statement would remove a table and the
    // fingerprint would show it.
    write(QStringLiteral("lain.sql"), "DROP TABLE barang;");
    PackArchive({Temp(QStringLiteral("backupdatabase.sql")), Temp(QStringLiteral("lain.sql"))},
                Temp(QStringLiteral("dua.kvb")));
    PackArchive({Temp(QStringLiteral("lain.sql"))}, Temp(QStringLiteral("salah.kvb")));
    const QString empty = write(QStringLiteral("kosong.sql"), " \r\n ");
    // The content is a valid archive, so only the extension can be the reason for the refusal.
    const QString text = write(QStringLiteral("backup.txt"), bytes);

    // An empty database name means the shared store database, as in Restore.
    struct Case {
        QString file;
        QString database;
        QString expected;
    };
    const QString dbName = Name(QStringLiteral("br"));
    const QList<Case> cases{
        {truncated, {}, QStringLiteral("File backup tidak valid")},
        {Temp(QStringLiteral("dua.kvb")),
         {},
         QStringLiteral("harus berisi satu file \"backupdatabase.sql\"")},
        {Temp(QStringLiteral("salah.kvb")),
         {},
         QStringLiteral("harus berisi satu file \"backupdatabase.sql\"")},
        {empty, {}, QStringLiteral("isi script backup kosong")},
        {text, {}, QStringLiteral("Pilih file backup berekstensi .kvb atau .sql.")},
        {Temp(QStringLiteral("tidakada.kvb")), {}, QStringLiteral("File backup tidak ditemukan")},
        {s_backup, dbName + QStringLiteral("'x"), QStringLiteral("Nama database tidak valid")},
        {s_backup, dbName + QStringLiteral(";drop database mysql"),
         QStringLiteral("Nama database tidak valid")},
        {s_backup, QStringLiteral("--help"), QStringLiteral("Nama database tidak valid")},
    };
    // The fingerprint is taken after each case, so damage is reported with the file that caused
    // it. The last three cases use the good backup, which leaves the database name as the only
    // cause.
    for (const Case& k : cases) {
        const QString msg = Error([&] { Restore(k.file, k.database); });
        EXPECT_TRUE(msg.contains(k.expected)) << k.file << " -> " << msg;
        EXPECT_EQ(Fingerprint(*s_conn), s_expected) << k.file;
    }
    EXPECT_TRUE(QFile::exists(Temp(QStringLiteral("lain.sql")))); // nothing was unpacked beside the archives
}

// The drop takes whatever the typed name holds: a database of another application
// (the accounting one lives on the same server) is refused before it.
TEST_F(BackupRestore, RestoreNeverReplacesAnotherApplicationsDatabase) {
    // A separate connection to the server, so the statements below name the database in full.
    auto root = testsupport::connectServer();
    const QString lain = Name(QStringLiteral("brlain"));
    struct Cleanup {
        db::Connection& c;
        QString db;
        ~Cleanup() { c.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(db)); }
    } cleanup{*root, lain};
    // Clears what an interrupted earlier run may have left behind.
    root->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(lain));
    root->execute(QStringLiteral("CREATE DATABASE `%1`").arg(lain));
    root->execute(QStringLiteral("CREATE TABLE `%1`.ak_jurnal (nojurnal INT PRIMARY KEY)").arg(lain));
    root->execute(QStringLiteral("INSERT INTO `%1`.ak_jurnal VALUES (1), (2)").arg(lain));

    // The backup itself is good, so the refusal comes from what the target database contains.
    const QString msg = Error([&] { Restore(s_backup, lain); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Database %1 bukan database toko").arg(lain))) << msg;
    EXPECT_EQ(Value(*root, QStringLiteral("SELECT COUNT(*) FROM `%1`.ak_jurnal").arg(lain)).toInt(), 2);

    // An empty database, like a missing one, takes the backup; so does a store database.
    root->execute(QStringLiteral("DROP TABLE `%1`.ak_jurnal").arg(lain));
    // The first restore goes into an empty database. The second finds the store tables that the
    // first one made, so the two lines cover both permitted targets.
    EXPECT_TRUE(Restore(s_backup, lain));
    EXPECT_TRUE(Restore(s_backup, lain));
    EXPECT_EQ(Value(*root, QStringLiteral("SELECT COUNT(*) FROM `%1`.barang").arg(lain)).toInt(), 2);
}

// With no client program the restore has to fail while the old database is still there. Dropping
// first would leave the user with neither the data nor a way to load it.
TEST_F(BackupRestore, MissingClientProgramStopsBeforeTheDrop) {
    backupfx::TPathOverride path;
    path.activate(); // nothing on PATH
    const QString msg = Error([&] { Restore(s_backup); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Program mysql tidak ditemukan (juga mariadb tidak ada).")))
        << msg;
    EXPECT_EQ(Fingerprint(*s_conn), s_expected);
}

TEST_F(BackupRestore, FailedBackupsLeaveNoFile) {
    const QString file = Temp(QStringLiteral("gagal.sql"));
    {
        // The inner block gives PATH back at its end, as the cases after it need the real dump
        // program to start and fail by itself.
        backupfx::TPathOverride path;
        path.activate();
        EXPECT_TRUE(
            Error([&] { Backup(file); }).startsWith(QStringLiteral("Program mysqldump tidak ditemukan")));
    }
    // A server that does not answer: a port nobody listens on.
    const int freePort = testsupport::UnusedPort();
    ASSERT_GT(freePort, 0);
    // Here the program does start, so the message has to carry its exit code and then its own
    // error output.
    QString msg = Error([&] {
        BackupDatabase(file, srv.host, srv.user, srv.password, Name(QStringLiteral("br")), freePort, true);
    });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Backup database gagal: mysqldump berhenti dengan kode ")))
        << msg;
    EXPECT_TRUE(msg.contains(QStringLiteral("Can't connect")))
        << msg; // the program's own explanation follows
    // A database that does not exist, and a wrong password.
    msg = Error([&] { Backup(file, true, Name(QStringLiteral("tidakada"))); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Backup database gagal"))) << msg;
    msg = Error([&] {
        BackupDatabase(file, srv.host, srv.user, srv.password + QStringLiteral("x"),
                       Name(QStringLiteral("br")), srv.port, true);
    });
    EXPECT_TRUE(msg.contains(QStringLiteral("Access denied"))) << msg;
    // The wrong password is the right one with an x added, so this check catches either of them in
    // the message.
    EXPECT_FALSE(msg.contains(srv.password)) << msg;
    // None of the failures above may leave a partial dump or archive that could later be taken for
    // a good backup.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList());
    // A folder that does not exist.
    msg = Error([&] { Backup(Temp(QStringLiteral("tidakada/x.sql"))); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Folder backup tidak ditemukan"))) << msg;
}

TEST(BackupRestoreChecks, TypedNamesAreCheckedBeforeUse) {
    EXPECT_NO_THROW(CheckServerName(QStringLiteral("localhost")));
    EXPECT_NO_THROW(CheckServerName(QStringLiteral("192.168.1.10")));
    EXPECT_NO_THROW(CheckServerName(QStringLiteral("server-toko.lan")));
    // A leading dash would be read as an option by the programs, and the other characters have a
    // meaning in a shell, in SQL, in a path or in an option file.
    for (const char* bad : {"", "-x", "a b", "a;b", "a'b", "a/b", "a\nb"})
        EXPECT_THROW(CheckServerName(QString::fromLatin1(bad)), EKsError) << bad;
    EXPECT_NO_THROW(CheckPortNumber(9393));
    // The values lie just outside the range 1 to 65535, plus a negative one.
    for (int bad : {0, -1, 65536})
        EXPECT_THROW(CheckPortNumber(bad), EKsError) << bad;
    EXPECT_NO_THROW(CheckDatabaseName(QStringLiteral("kv_toko_bakulass")));
    for (const char* bad : {"", "a'b", "a;b", "a`b", "a b", "../x", "-x"})
        EXPECT_THROW(CheckDatabaseName(QString::fromLatin1(bad)), EKsError) << bad;
    // The server name becomes part of the file name, so a name with path steps must not lead out
    // of the chosen folder.
    EXPECT_THROW(BackupFileName(QStringLiteral("/tmp"), QStringLiteral("../../etc"), 9393,
                                QStringLiteral("t"), QDateTime::currentDateTime()),
                 EKsError);
}

// With only the two mariadb names on PATH, both ports fall back to mariadb-dump. Once the
// preferred names exist, port 9350 gets mariadump and port 9393 gets mysqldump.
TEST(BackupRestoreChecks, DumpProgramByPortWithMariaDbFallback) {
    backupfx::TPathOverride path;
    path.addRecordingWrapper(QStringLiteral("mariadb-dump"), QStringLiteral("mariadb-dump"));
    path.addRecordingWrapper(QStringLiteral("mariadb"), QStringLiteral("mariadb"));
    path.activate();
    EXPECT_EQ(FindDumpProgram(9393), QDir(path.dir()).filePath(QStringLiteral("mariadb-dump")));
    EXPECT_EQ(FindDumpProgram(9350), QDir(path.dir()).filePath(QStringLiteral("mariadb-dump")));
    EXPECT_EQ(FindClientProgram(), QDir(path.dir()).filePath(QStringLiteral("mariadb")));
    // PATH already holds only the wrapper folder, so these wrappers point at the wrapper made
    // above. That does not matter, as this test only looks at which path is found and runs none of
    // them.
    path.addRecordingWrapper(QStringLiteral("mariadump"), QStringLiteral("mariadb-dump"));
    path.addRecordingWrapper(QStringLiteral("mysqldump"), QStringLiteral("mariadb-dump"));
    EXPECT_EQ(FindDumpProgram(9350), QDir(path.dir()).filePath(QStringLiteral("mariadump")));
    EXPECT_EQ(FindDumpProgram(9393), QDir(path.dir()).filePath(QStringLiteral("mysqldump")));
}

} // namespace

} // namespace backuprestore_test
