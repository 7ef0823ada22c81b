/*
 * Builds a new store database, or resets an existing one, by running SQL scripts from compiled-in
 * Qt resources over one open connection. RunScript splits a script and executes its statements in
 * order. The first database error goes to the status callback and is thrown again, so later steps
 * do not run. Both entry points share RunSeed, which switches foreign key checks off in the
 * session, so both switch them on again when anything throws.
 */
#include "setup/BuatDatabaseUnit.h"
#include "platform/SqlScript.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "units/KsErrors.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QRegularExpression>

// Outside any namespace, as the resource initialiser requires.
static void InitSetupSqlResource() {
    Q_INIT_RESOURCE(setup_sql);
}

namespace {

QString Resource(const QString& name) {
    InitSetupSqlResource();
    return db::readSqlResource(QStringLiteral(":/setup/sql/") + name);
}

// The script must end its last statement with its own ";". Only a line break goes before the
// closing SET, so an unterminated statement would merge with it.
QString WithoutForeignKeyChecks(const QString& script) {
    return QStringLiteral("SET FOREIGN_KEY_CHECKS=0;\r\n") + script +
           QStringLiteral("\r\nSET FOREIGN_KEY_CHECKS=1;");
}

// A failed script leaves the session without foreign key checks; put them back.
void RestoreForeignKeyChecks(db::Connection& conn) {
    // Called from catch blocks: an error escaping here would replace the original one that the
    // caller is about to rethrow.
    try {
        conn.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));
    } catch (const db::DbError&) {
    }
}

void CheckPasswords(const TPasswordAwal& p) {
    if (p.Admin.isEmpty() || p.Kasir.isEmpty())
        RaiseError(QStringLiteral("Password awal user admin dan kasir harus diisi"));
}

void ReportError(const QString& message, const QString& statement, const TStatusFn& status) {
    if (status)
        status(QStringLiteral("Pesan kesalahan : ") + message + QStringLiteral("\r\n") + statement, true);
}

// Runs one step of the sequence, reporting its database error like a script's.
template <typename F> void Reported(F step, const TStatusFn& status) {
    // These steps run SQL of their own, so the failing statement is taken from the exception, not
    // from a script loop.
    try {
        step();
    } catch (const db::DbError& e) {
        ReportError(e.message(), e.statement(), status);
        throw;
    }
}

void RunSeed(db::Connection& conn, const TPasswordAwal& p, const TStatusFn& status) {
    const QString admin = MD5Hex(p.Admin), kasir = MD5Hex(p.Kasir);
    // The digests are bound into the script text before it is split, so a statement reported by
    // RunScript can contain them.
    const db::Params digests{{QStringLiteral("pwdadmin"), admin}, {QStringLiteral("pwdkasir"), kasir}};
    // A failing statement is shown in the status memo: not with the users' digests.
    const TStatusFn masked = [&](const QString& text, bool newLine) {
        // The wrapper is itself a non-empty function, so RunScript's test passes even without a
        // callback; the real one is tested here.
        if (status)
            status(QString(text).replace(admin, QStringLiteral("***")).replace(kasir, QStringLiteral("***")),
                   newLine);
    };
    RunScript(conn, conn.bindParams(WithoutForeignKeyChecks(SqlKosongkan()), digests), QStringLiteral(";"),
              masked);
}

} // namespace

QString SqlCreateDatabase() {
    return Resource(QStringLiteral("CreateDatabase.sql"));
}
QString SqlCreateProcedure() {
    return Resource(QStringLiteral("CreateProcedure.sql"));
}
QString SqlKosongkan() {
    return Resource(QStringLiteral("Kosongkan.sql"));
}
QString SqlIsiMaster() {
    return Resource(QStringLiteral("IsiMaster.sql"));
}
QString SqlUpgradeSteps() {
    return Resource(QStringLiteral("UpgradeSteps.sql"));
}

bool IsValidDatabaseName(const QString& Name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return re.match(Name).hasMatch();
}

void RunScript(db::Connection& conn, const QString& Script, const QString& Delimiter,
               const TStatusFn& Status) {
    for (const QString& statement : db::splitSqlScript(Script, Delimiter)) {
        try {
            conn.execute(statement);
        } catch (const db::DbError& e) {
            ReportError(e.message(), statement, Status);
            throw;
        }
    }
}

void BuatDatabase(db::Connection& conn, const QString& NamaDatabase, const TPasswordAwal& Password,
                  const TStatusFn& Status) {
    if (!IsValidDatabaseName(NamaDatabase))
        RaiseError(
            QStringLiteral("Nama database tidak valid: gunakan huruf, angka atau garis bawah (maksimal 64)"));
    CheckPasswords(Password);
    if (Status)
        Status(QStringLiteral("Mencoba membuat database..."), true);
    const QString name = db::Connection::quoteName(NamaDatabase);
    try {
        // Only the prefix passes through arg(), so a "%" in the schema script stays untouched.
        // With IF NOT EXISTS, an existing database of this name is no error and the scripts run on
        // it.
        RunScript(conn,
                  QStringLiteral(
                      "CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET 'utf8' COLLATE 'utf8_general_ci';\r\n"
                      "USE %1;\r\n")
                          .arg(name) +
                      SqlCreateDatabase(),
                  QStringLiteral(";"), Status);
        conn.setDatabase(NamaDatabase); // a reconnect comes back here, not to "mysql"
        // Procedure bodies contain ";" themselves, hence the other delimiter.
        RunScript(conn, SqlCreateProcedure(), QStringLiteral("$$"), Status);
        Reported([&] { UpgradeDatabase(conn); }, Status);
        RunSeed(conn, Password, Status);
        // Has to follow the seed, which leaves the rights of level 1 empty.
        Reported([&] { EnsureRights(conn, 1); }, Status);
    } catch (...) {
        // Catches every exception type, not just database errors, since the session must be
        // repaired whatever stopped the sequence.
        RestoreForeignKeyChecks(conn);
        throw;
    }
    // With false the text joins the opening line: "Mencoba membuat database...Database berhasil
    // dibuat".
    if (Status)
        Status(QStringLiteral("Database berhasil dibuat"), false);
}

void IsiDataContohMaster(db::Connection& conn, const TPasswordAwal& Password, const TStatusFn& Status) {
    CheckPasswords(Password);
    try {
        if (Status)
            Status(QStringLiteral("Mengosongkan data...."), true);
        RunSeed(conn, Password, Status);
        if (Status)
            Status(QStringLiteral("Mengisi contoh data master..."), true);
        // Runs after the seed because that empties tables first; the sample rows would not survive
        // the opposite order.
        RunScript(conn, WithoutForeignKeyChecks(SqlIsiMaster()), QStringLiteral(";"), Status);
    } catch (...) {
        RestoreForeignKeyChecks(conn);
        throw;
    }
    if (Status)
        Status(QStringLiteral("Selesai"), false);
}

QString PesanDatabaseDibuat() {
    return QStringLiteral(
               "Database berhasil dibuat.\r\nAgar komputer lain bisa terkoneksi dengan database ini,\r\n"
               "setting Nama Server diisi dengan ") +
           GetComputerNameEnv();
}
