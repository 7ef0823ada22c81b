/*
 * The creation sequence and the master data reset run here against a real MySQL server, and the
 * tests read back what they leave there. Create first drops any leftover database, connects to the
 * server's "mysql" database and runs BuatDatabase, which leaves the connection on the new store
 * database. Value, Rows and Schema then query that connection, while a callback gathers the
 * progress texts. The fixture tests share one database name and the process-wide statement
 * observer, so they have to run one after another and clean up both.
 */
#include "StoreDbFixture.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "units/KsErrors.h"
#include "units/KsFunctions.h"
#include <QMutex>

namespace buatdatabase_test {

using namespace storedb;

namespace {

// Every test of this fixture works on the database with the suffix "buat", so two running at once
// against one test database name would drop each other's tables.
class BuatDatabaseTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The observer goes first: the lambdas installed by the tests capture locals that no
        // longer exist once the test body has ended, and Drop executes a statement that would
        // still be reported to them. This also covers a test that leaves its observer installed or
        // ends early.
        db::Connection::setStatementObserver({});
        // Drop uses IF EXISTS, so this also works after a test that never created the database.
        Drop(QStringLiteral("buat"));
    }
};

// The rows the seed leaves, table by table (users without their change time).
QStringList SeedRows(db::Connection& c) {
    // The nine tables end up in one flat list with nothing marking where a table begins, so the
    // order of the queries is part of the expected result. Where a query uses SELECT *, a new
    // column in that table changes the texts and the expected rows with them.
    QStringList out;
    for (const char* sql :
         {"SELECT * FROM gudang ORDER BY 1", "SELECT * FROM jenistransaksi ORDER BY 1",
          "SELECT idpelanggan, noktp, nama, jeniskelamin, alamat, telp, pekerjaan, idharga, "
          "maxpiutang, tgledit, member, diskon_persen, hitungpoin, totalpoin FROM pelanggan",
          "SELECT * FROM user_level ORDER BY 1",
          "SELECT iduser, uname, nama, idkaryawan, pwd, idlevel, aktif FROM user ORDER BY 1",
          "SELECT * FROM stoktaking_tipe ORDER BY 1", "SELECT * FROM tempnomor ORDER BY 1",
          "SELECT * FROM termin ORDER BY 1", "SELECT * FROM settingakun ORDER BY 1"})
        out << Rows(c, QString::fromLatin1(sql));
    return out;
}

} // namespace

TEST_F(BuatDatabaseTest, NewDatabaseHasSchemaProceduresLevelSeedAndRights) {
    QStringList status;
    auto c = Create(QStringLiteral("buat"), &status);

    // Create appends a text to the last entry unless it is flagged as a new line, so the
    // announcement and its outcome arrive as one entry here.
    EXPECT_EQ(status, QStringList({QStringLiteral("Mencoba membuat database...Database berhasil dibuat")}));
    // The connection object keeps its own database name, separate from the server's current
    // database. A USE statement alone changes only the latter, so both are checked.
    EXPECT_EQ(c->database(), Name(QStringLiteral("buat")));
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT DATABASE()")).toString(), Name(QStringLiteral("buat")));
    EXPECT_TRUE(
        Value(*c, QStringLiteral("SELECT @@SESSION.sql_mode")).toString().contains("STRICT_TRANS_TABLES"));

    // 51 tables of the schema script and 28 of the dated steps.
    EXPECT_EQ(Value(*c, QStringLiteral(
                            "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE()"))
                  .toInt(),
              79);
    // The names are compared as a sorted list, so a routine added to or removed from the scripts
    // has to be entered here at its sorted place.
    EXPECT_EQ(
        Rows(*c, QStringLiteral("SELECT routine_name FROM information_schema.routines "
                                "WHERE routine_schema = DATABASE() ORDER BY 1")),
        QStringList({"datajurnalpending", "sp_kartu_stok_beli", "sp_kartu_stok_jual", "sp_kartu_stok_mutasi",
                     "sp_kartu_stok_penukaran_pelanggan", "sp_kartu_stok_penukaran_supplier",
                     "sp_kartu_stok_returbeli", "sp_kartu_stok_returjual", "sp_kartu_stok_saldo",
                     "sp_kartu_stok_taking", "sp_kode", "sp_kredit_saldo"}));
    // Exactly one version row is expected. Its date comes from NewestUpgradeStep(), so a new dated
    // step needs no edit here, while the table count above changes as soon as a step adds a table.
    // For column h only its presence is checked.
    EXPECT_EQ(
        Rows(*c, QStringLiteral("SELECT aid, aname, aver, DATE(aupdate), h IS NOT NULL FROM applog")),
        QStringList(
            {QStringLiteral("1|Tokoprimav2.6.0|3.0.0|%1|1").arg(NewestUpgradeStep().toString(Qt::ISODate))}));

    const QString admin = MD5Hex(Passwords.Admin), kasir = MD5Hex(Passwords.Kasir);
    // Fields are joined by "|" in column order, using the server's raw text, so the scale of a
    // decimal such as 0.0000 is checked too. In the payment terms the last three fields are days,
    // months and years: 3 days reads 3|0|0, 1 month 0|1|0 and 1 year 0|0|1.
    EXPECT_EQ(SeedRows(*c),
              QStringList({"1|Etalase",
                           "2|Gudang Stok",
                           "1|Penjualan",
                           "2|Pembelian",
                           "3|Mutasi Barang",
                           "4|Penyesuaian",
                           "5|Retur Beli",
                           "6|Retur Jual",
                           "7|Pengembalian ke Supplier",
                           "8|Penukaran dari Supplier",
                           "9|Pengembalian dari Pelanggan",
                           "10|Penukaran ke Pelanggan",
                           "1|Umum|Pelanggan Umum|Laki-laki|Umum|0|Umum|1|0.0000|<null>|0|0.0000|0|0",
                           "1|Administrator",
                           "2|Kasir",
                           "1|admin|Administrator|<null>|" + admin + "|1|1",
                           "2|kasir|Kasir|<null>|" + kasir + "|2|1",
                           "1|Stok Awal",
                           "2|Adjusment",
                           "3|Hilang",
                           "4|Ralat",
                           "5|Stok Opname",
                           "6|Retur Beli",
                           "7|Retur Jual",
                           "1|jual|0|JL",
                           "2|beli|0|BL",
                           "3|penyesuaian|0|ST",
                           "4|mutasi|0|MT",
                           "5|returjual|0|RJ",
                           "6|returbeli|0|RB",
                           "7|PenjualanPOS|0|JP",
                           "8|SuratJalan|0|SJ",
                           "9|PembayaranHutang|0|PH",
                           "10|PenerimaanPiutang|0|PP",
                           "11|Barang|0|B",
                           "12|TukarPelanggan|0|PBB",
                           "13|TukarSupplier|0|PBS",
                           "1|Tunai|0|0|0",
                           "2|Kredit 3 Hari|3|0|0",
                           "3|Kredit 7 Hari|7|0|0",
                           "4|Kredit 14 Hari|14|0|0",
                           "5|Kredit 1 Bulan|0|1|0",
                           "6|Kredit 3 Bulan|0|3|0",
                           "7|Kredit 6 Bulan|0|6|0",
                           "8|Kredit 1 Tahun|0|0|1",
                           "1|Akun kas|1111",
                           "2|Persediaan barang dagang (akun persediaan)|1151",
                           "3|Modal (akun modal)|311",
                           "4|Piutang dagang (akun piutang)|1131",
                           "5|Pendapatan penjualan barang dagang (akun pendapatan)|411",
                           "6|Biaya HPP (Akun biaya hpp)|511",
                           "7|Hutang Dagang (Akun Hutang)|211",
                           "8|Potongan Penjualan Barang Dagang (akun pot. penjualan)|414",
                           "9|Potongan Pembelian (akun pot. pembelian)|516",
                           "10|Retur Pembelian (Akun retur beli)|517",
                           "11|Retur Penjualan (AKun retur jual)|514"}));
    // SeedRows leaves this column out because its value differs from run to run. Value returns an
    // empty QVariant when no row is found, so here it is enough that the result differs from that.
    EXPECT_NE(Value(*c, QStringLiteral("SELECT tgledit FROM user WHERE iduser = 1")), QVariant());

    // Level 1 must hold menus 1 to 47 with all five flags set. The total below is also 47, which
    // leaves no row for level 2 or for a menu outside that range.
    EXPECT_EQ(
        Value(*c, QStringLiteral(
                      "SELECT COUNT(*) FROM user_hakakses WHERE idlevel = 1 AND idmenu BETWEEN 1 AND 47 "
                      "AND status = 1 AND tambah = 1 AND ubah = 1 AND hapus = 1 AND cetak = 1"))
            .toInt(),
        47);
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT COUNT(*) FROM user_hakakses")).toInt(), 47);
}

TEST_F(BuatDatabaseTest, TypedPasswordsNeverReachTheServer) {
    // The mutex keeps the list intact if statements are reported from more than one thread. The
    // loop further down reads without it, because the observer has been removed by then.
    QMutex m;
    QStringList sent;
    db::Connection::setStatementObserver([&](const QString& sql) {
        QMutexLocker lock(&m);
        sent << sql;
    });
    auto c = Create(QStringLiteral("buat"));
    db::Connection::setStatementObserver({});
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(sent.isEmpty());
    for (const QString& s : sent) {
        EXPECT_FALSE(s.contains(Passwords.Admin)) << s;
        EXPECT_FALSE(s.contains(Passwords.Kasir)) << s;
    }
    // Sign-in compares the server's md5 of the typed text with the stored digest.
    EXPECT_EQ(Value(*c, QStringLiteral(
                            "SELECT COUNT(*) FROM user WHERE uname = 'admin' AND pwd = MD5('rahasia-admin')"))
                  .toInt(),
              1);
}

// Schema describes structure only and holds no row data, so a brand is inserted beforehand and
// read back separately at the end to show that the contents survived as well.
TEST_F(BuatDatabaseTest, CreatingOverAnExistingDatabaseStopsAtItsFirstTableAndChangesNothing) {
    auto c = Create(QStringLiteral("buat"));
    c->execute(QStringLiteral("INSERT INTO merk (merk) VALUES ('Merk lama')"));
    const QStringList before = Schema(*c);

    QStringList status;
    // The attempt runs on a second connection, starting from "mysql" as a first creation does,
    // while the first one stays on the existing database for the comparison afterwards.
    auto again = ConnectMysql();
    try {
        BuatDatabase(*again, Name(QStringLiteral("buat")), Passwords, [&](const QString& text, bool newLine) {
            if (newLine || status.isEmpty())
                status << text;
            else
                status.last() += text;
        });
        FAIL() << "creating over an existing database must fail";
    } catch (const db::DbError& e) {
        // 1050 is MySQL's "table already exists". The sequence therefore gets past the database
        // itself when the name is taken, and it is the first CREATE TABLE that stops it.
        EXPECT_EQ(e.code(), 1050);
    }
    // A failure is both reported to the callback and thrown. The error text opens a new line, so
    // the announcement stays unfinished in the first entry. The size is asserted because the
    // checks below index both entries.
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[0], QStringLiteral("Mencoba membuat database..."));
    EXPECT_TRUE(status[1].startsWith(
        QStringLiteral("Pesan kesalahan : Table 'applog' already exists\r\nCREATE TABLE `applog`")))
        << status[1];
    // The session gets its foreign key checks back after the failed script.
    EXPECT_EQ(Value(*again, QStringLiteral("SELECT @@SESSION.foreign_key_checks")).toInt(), 1);

    EXPECT_EQ(Schema(*c), before);
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT merk FROM merk")), QStringList({"Merk lama"}));
}

TEST_F(BuatDatabaseTest, IsiDataContohMasterRestoresTheSeedAndKeepsBrandsAndTypes) {
    auto c = Create(QStringLiteral("buat"));
    const QStringList seeded = SeedRows(*c);
    // An added, a changed and a deleted row are the three ways the data can differ from the seed.
    // The comparison includes the key columns, so the warehouses must come back as 1 and 2, number
    // 11 with its counter at 0, and term 8 must exist again.
    c->execute(QStringLiteral("INSERT INTO gudang (asalgudang) VALUES ('Cabang')"));
    c->execute(QStringLiteral("UPDATE tempnomor SET noakhir = 9 WHERE idnomor = 11"));
    c->execute(QStringLiteral("DELETE FROM termin WHERE idtermin = 8"));
    c->execute(QStringLiteral("INSERT INTO merk (merk) VALUES ('Merk')"));
    c->execute(QStringLiteral("INSERT INTO tipe (tipe) VALUES ('Tipe')"));

    QStringList status;
    IsiDataContohMaster(*c, Passwords, [&](const QString& text, bool newLine) {
        if (newLine || status.isEmpty())
            status << text;
        else
            status.last() += text;
    });

    EXPECT_EQ(status, QStringList({"Mengosongkan data....", "Mengisi contoh data master...Selesai"}));
    EXPECT_EQ(SeedRows(*c), seeded);
    // Level 1 has no rights until the dialog's next "Simpan".
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT COUNT(*) FROM user_hakakses")).toInt(), 0);
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT merk FROM merk")), QStringList({"Merk"}));
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT tipe FROM tipe")), QStringList({"Tipe"}));
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT COUNT(*) FROM applog")).toInt(), 1);
}

TEST_F(BuatDatabaseTest, RefusesBadDatabaseNamesAndMissingPasswordsBeforeSendingAnything) {
    // MySQL allows 64 characters in a database name: 65 must be refused here, and the name of
    // exactly 64 below accepted.
    const QString tooLong(65, QLatin1Char('a'));
    // A database name cannot be bound as a parameter and is written into the statement between
    // backticks, so the check on its characters has to come before any statement is built.
    for (const QString& name :
         {QString(), QStringLiteral("toko baru"), QStringLiteral("toko`; DROP DATABASE mysql; --"),
          QStringLiteral("toko-baru"), QStringLiteral("toko.baru"), tooLong}) {
        EXPECT_FALSE(IsValidDatabaseName(name)) << name;
    }
    for (const QString& name :
         {QStringLiteral("tokoprima"), QStringLiteral("Toko_2"), QString(64, QLatin1Char('b'))})
        EXPECT_TRUE(IsValidDatabaseName(name)) << name;

    int statements = 0;
    db::Connection::setStatementObserver([&](const QString&) { ++statements; });
    auto c = ConnectMysql();
    // Connecting may itself send statements, so counting restarts once the connection stands.
    statements = 0;
    EXPECT_THROW(BuatDatabase(*c, QStringLiteral("toko baru"), Passwords, {}), EKsError);
    // The two calls leave out one password each, the first the administrator's and the second the
    // cashier's, so neither function may accept a half-filled pair.
    EXPECT_THROW(
        BuatDatabase(*c, Name(QStringLiteral("buat")), TPasswordAwal{QString(), QStringLiteral("x")}, {}),
        EKsError);
    EXPECT_THROW(IsiDataContohMaster(*c, TPasswordAwal{QStringLiteral("x"), QString()}, {}), EKsError);
    // The connection is still on the server's own "mysql" database, so a statement sent before the
    // refusal would have run there.
    EXPECT_EQ(statements, 0);
}

TEST(BuatDatabaseText, InformationNamesThisComputer) {
    // The variable is set so that the expected text does not depend on the machine. It stays set
    // for the rest of the process.
    qputenv("COMPUTERNAME", "KASIR-01");
    EXPECT_EQ(PesanDatabaseDibuat(),
              QStringLiteral("Database berhasil dibuat.\r\nAgar komputer lain bisa terkoneksi "
                             "dengan database ini,\r\nsetting Nama Server diisi dengan KASIR-01"));
}

TEST_F(BuatDatabaseTest, ASeedStatementThatFailsStopsTheResetAndShowsNoDigest) {
    auto c = Create(QStringLiteral("buat"));
    // A column the seed does not know, required and without a default: strict mode refuses the row.
    c->execute(QStringLiteral("ALTER TABLE user ADD wajib INT NOT NULL"));
    QStringList status;
    try {
        IsiDataContohMaster(*c, Passwords, [&](const QString& text, bool newLine) {
            if (newLine || status.isEmpty())
                status << text;
            else
                status.last() += text;
        });
        FAIL() << "the seed must stop at the user rows";
    } catch (const db::DbError& e) {
        // 1364 is MySQL's error for a required column given no value. It is raised only because
        // the session runs in strict mode.
        EXPECT_EQ(e.code(), 1364);
    }
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[0], QStringLiteral("Mengosongkan data...."));
    EXPECT_TRUE(
        status[1].startsWith(QStringLiteral("Pesan kesalahan : Field 'wajib' doesn't have a default value\r\n"
                                            "INSERT INTO `user`")))
        << status[1];
    // The reported text quotes the failing INSERT, which carries the password digests. They must
    // be replaced by *** before the text reaches the callback.
    EXPECT_FALSE(status[1].contains(MD5Hex(Passwords.Admin)));
    EXPECT_FALSE(status[1].contains(MD5Hex(Passwords.Kasir)));
    EXPECT_TRUE(status[1].contains(QStringLiteral("***")));
    // Statements before the failing one stay done; none after it ran.
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT COUNT(*) FROM user_level")).toInt(), 2);
    // The reset emptied this table, and its seed comes after the user rows, so it stays at 0 while
    // the two levels written earlier remain. The reset is thus not rolled back as a whole.
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT COUNT(*) FROM tempnomor")).toInt(), 0);
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT @@SESSION.foreign_key_checks")).toInt(), 1);
}

} // namespace buatdatabase_test
