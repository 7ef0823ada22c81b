/*
 * Holds the store and accounting connections, fills them from an ini file, reads values and runs
 * scripts through shared helper objects, and provides free functions that open queries or execute
 * statements. Constructing the module publishes it in KsDB, which those free functions fall back
 * on when the caller passes no connection. Settings go into a connection object first and
 * connecting is a separate step; a connect of FDBCon then calls back to read the server clock
 * through GetValue. The clock is a base time plus the monotonic time elapsed since, so the two are
 * set together. GetValue and ExecuteScript point their shared helper at the requested connection
 * on each call.
 */
#include "units/KsDBModule.h"
#include "platform/IniFile.h"
#include "units/KsErrors.h"
#include "units/TypeUnit.h"
#include <QCoreApplication>
#include <QDir>

// Null until a TKsDB is constructed and again after that one is destroyed; pick turns that into a
// null connection.
TKsDB* KsDB = nullptr;

namespace {
const QString kServer = QStringLiteral("server");
const QString kDatabase = QStringLiteral("databasename");
const QString kUser = QStringLiteral("username");
const QString kPassword = QStringLiteral("password");
const QString kPort = QStringLiteral("port");
constexpr int kDefaultPort = 9393;
} // namespace

// Complementing is its own inverse, so the same call scrambles and unscrambles: 0x41 becomes 0xBE,
// and 0xBE becomes 0x41 again. The result need not be valid UTF-8, which is why the settings code
// moves it with rawValue and setRawValue.
QByteArray ScrambleText(const QByteArray& text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(~quint8(text[i]));
    return out;
}

// FDBCon is created before the queries, the stored procedure and the script processor because they
// are bound to it in their constructors.
TKsDB::TKsDB(QObject* parent) : QObject(parent) {
    KsDB = this;
    FDBCon = new db::Connection(this);
    FDBCon->setObjectName(QStringLiteral("FDBCon"));
    FDBCon->setHostName(QStringLiteral("localhost"));
    FDBCon->setPort(9393);
    FDBCon->setUser(QStringLiteral("root"));
    FDBCon->setDatabase(QStringLiteral("kv_toko_bakulass"));
    // Only FDBCon gets this callback, so connecting FAkCon leaves the clock as it was.
    FDBCon->afterConnect = [this](db::Connection& c) { FDBConAfterConnect(c); };
    FAkCon = new db::Connection(this);
    FAkCon->setObjectName(QStringLiteral("FAkCon"));
    FAkCon->setHostName(QStringLiteral("localhost"));
    FAkCon->setPort(9350);
    FAkCon->setUser(QStringLiteral("root"));
    FAkCon->setDatabase(QStringLiteral("kv_akuntansiss"));
    FQuery = new db::Query(FDBCon, false, this);
    FQuery->setParamMarker(QLatin1Char('^'));
    FROQuery = new db::Query(FDBCon, true, this);
    FProc = new db::StoredProc(FDBCon, this);
    FProcDB = new db::SqlProcessor(FDBCon, this);
    FProcDB->setDelimiter(QStringLiteral(";"));
    m_settingFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("setting.ini"));
    // The computer's clock serves as the base until the first connect, so ServerTime has a valid
    // value from the start.
    SetServerTime(QDateTime::currentDateTime());
    FTimer = new QTimer(this);
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, &TKsDB::Tick);
    FTimer->start();
}

TKsDB::~TKsDB() {
    if (FDBCon->isConnected())
        FDBCon->disconnect();
    // If a later module has already taken over the global pointer, destroying this one must not
    // clear it.
    if (KsDB == this)
        KsDB = nullptr;
}

// With a base of 08:00:00 and 90000 ms elapsed this gives 08:01:30. Changing the computer's clock
// in between does not move it.
QDateTime TKsDB::ServerTime() const {
    return m_serverTimeBase.addMSecs(m_sinceBase.elapsed());
}

// The timer restarts with each new base; otherwise the time elapsed since the old base would be
// added to the new one.
void TKsDB::SetServerTime(const QDateTime& t) {
    m_serverTimeBase = t;
    m_sinceBase.start();
}

void TKsDB::FDBConAfterConnect(db::Connection& c) {
    // The session values (group_concat_max_len among them) are set by the connection
    // itself on every connect; what remains is the clock.
    GetServerTime(&c);
}

// Fills the connection's settings without connecting. A file that is missing or cannot be loaded
// gives false with host, user and database unchanged, though the port is already back at the
// default. After a load, true means that the section names a database.
bool TKsDB::LoadSetting(const QString& section, db::Connection* conn) {
    db::Connection* c = conn ? conn : FDBCon;
    if (!c)
        return false;
    c->setPort(kDefaultPort);
    IniFile ini(m_settingFile);
    if (!ini.exists() || !ini.load())
        return false;
    c->setHostName(ini.value(section, kServer));
    c->setUser(ini.value(section, kUser));
    // The reverse of SaveSetting's order: bytes are unscrambled first and only then decoded as
    // UTF-8.
    c->setPassword(QString::fromUtf8(ScrambleText(ini.rawValue(section, kPassword))));
    c->setDatabase(ini.value(section, kDatabase));
    c->setPort(ini.intValue(section, kPort, kDefaultPort));
    return !c->database().isEmpty();
}

void TKsDB::SaveSetting(const QString& fileName, const QString& section, db::Connection* conn) {
    db::Connection* c = conn ? conn : FDBCon;
    IniFile ini(fileName.isEmpty() ? m_settingFile : fileName);
    // The present contents are loaded before the section is changed, so the other sections survive
    // the save. The result is not checked, because the file may not exist yet.
    ini.load();
    ini.setValue(section, kServer, c->hostName());
    ini.setValue(section, kUser, c->user());
    ini.setRawValue(section, kPassword, ScrambleText(c->password().toUtf8()));
    ini.setValue(section, kDatabase, c->database());
    ini.setIntValue(section, kPort, c->port());
    if (!ini.save())
        RaiseError(QStringLiteral("Tidak dapat menyimpan file setting: ") + ini.path());
}

bool TKsDB::Connect(db::Connection* conn) {
    db::Connection* c = conn ? conn : FDBCon;
    if (!c)
        return false;
    c->connect();
    return c->isConnected();
}

// The new settings stay on the connection object even when the connect fails; the ini file changes
// only through SaveSetting.
bool TKsDB::ConnectTo(const QString& host, const QString& user, const QString& password,
                      const QString& database, int port, db::Connection* conn) {
    db::Connection* c = conn ? conn : FDBCon;
    if (!c)
        return false;
    c->checkCanReconnect(); // before the settings change: a refusal leaves the session as it was
    c->disconnect();
    c->setHostName(host);
    c->setPort(port);
    c->setUser(user);
    c->setPassword(password);
    c->setDatabase(database);
    c->connect();
    return c->isConnected();
}

void TKsDB::GetServerTime(db::Connection* conn) {
    const QVariant v = GetValue(QStringLiteral("select current_timestamp"), NValueKind::vkDateTime, conn);
    SetServerTime(v.toDateTime());
}

// Converts one column of the current row to the wanted kind. Null becomes an empty text, 0, false,
// 0.0 or an invalid date-time, so callers need no null test; only vkVariant passes null through.
static QVariant readAs(const db::Query& q, int col, NValueKind kind) {
    const QVariant v = q.value(col);
    switch (kind) {
    case NValueKind::vkText:
        if (v.isNull())
            return QString();
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return v.value<Decimal>().toString();
        return v.toString();
    case NValueKind::vkInteger:
        if (v.metaType() == QMetaType::fromType<Decimal>())
            return int(v.value<Decimal>().truncated());
        return v.isNull() ? 0 : int(v.toLongLong());
    case NValueKind::vkBoolean:
        // Numbers count as true when not 0. The text "true" converts to 0 as a number, so it needs
        // the second comparison.
        return v.isNull() ? false
                          : v.toLongLong() != 0 ||
                                v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    case NValueKind::vkFloat:
        return v.isNull() ? 0.0 : v.toDouble();
    case NValueKind::vkDateTime:
        if (v.isNull())
            return QDateTime();
        // A date without a time becomes the start of that day, so the caller gets a QDateTime for
        // either column type.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().startOfDay();
        return v.toDateTime();
    case NValueKind::vkVariant:
        return v;
    }
    return v;
}

// One column gives a plain value, several give a list in column order. Without rows the shape
// stays the same, filled with the kind's default: two columns read as vkInteger give a list of 0
// and 0.
QVariant TKsDB::GetValue(const QString& sql, NValueKind kind, db::Connection* conn) {
    db::Connection* c = conn ? conn : FDBCon;
    if (!c)
        return {};
    FROQuery->close();
    FROQuery->setConnection(c);
    FROQuery->setSql(sql);
    // Closes the shared query on every way out, including an exception from open or from reading a
    // column.
    struct Closer {
        db::Query* q;
        ~Closer() { q->close(); }
    } closer{FROQuery};
    FROQuery->open();
    const int cols = FROQuery->fieldCount();
    if (FROQuery->isEmpty()) {
        // Indexed by the enum's number, so the order must match NValueKind: vkInteger is 1 and
        // picks the 0. A new kind needs an entry here too.
        static const QVariant none[] = {QString(), 0, false, 0.0, QDateTime(), QVariant()};
        const QVariant def = none[int(kind)];
        if (cols <= 1)
            return def;
        QVariantList l;
        for (int i = 0; i < cols; ++i)
            l << def;
        return l;
    }
    if (cols == 1)
        return readAs(*FROQuery, 0, kind);
    QVariantList l;
    for (int i = 0; i < cols; ++i)
        l << readAs(*FROQuery, i, kind);
    return l;
}

void TKsDB::ExecuteScript(const QString& script, const QString& delimiter, db::Connection* conn) {
    FProcDB->setConnection(conn ? conn : FDBCon);
    FProcDB->setDelimiter(delimiter);
    FProcDB->setScript(script);
    // Puts FDBCon and ";" back even when execute throws, so the next user of FProcDB does not
    // inherit this call's connection or delimiter.
    struct Restore {
        TKsDB* m;
        ~Restore() {
            m->FProcDB->setConnection(m->FDBCon);
            m->FProcDB->setDelimiter(QStringLiteral(";"));
        }
    } restore{this};
    FProcDB->execute();
}

// Gives null when there is neither a connection passed in nor a module; the callers below turn
// that into nullptr or false.
static db::Connection* pick(db::Connection* conn) {
    return conn ? conn : (KsDB ? KsDB->FDBCon : nullptr);
}

// An empty sql gives a query that is bound but not opened, for a caller that sets its text later.
// The result is nullptr only when there is no connection to use, so callers without a module must
// test it.
std::unique_ptr<db::Query> OpenQuery(const QString& sql, db::Connection* conn) {
    db::Connection* c = pick(conn);
    if (!c)
        return nullptr;
    auto q = std::make_unique<db::Query>(c, false);
    q->setSql(sql);
    if (!sql.isEmpty())
        q->open();
    return q;
}

std::unique_ptr<db::Query> OpenReadOnlyQuery(const QString& sql, db::Connection* conn) {
    db::Connection* c = pick(conn);
    if (!c)
        return nullptr;
    auto q = std::make_unique<db::Query>(c, true);
    q->setSql(sql);
    if (!sql.isEmpty())
        q->open();
    return q;
}

// False means only that there was no connection; it does not report a failing statement.
bool ExecSQL(const QString& sql, db::Connection* conn) {
    db::Connection* c = pick(conn);
    if (!c)
        return false;
    c->execute(sql);
    return true;
}

bool AkuntansiAktif() {
    return Edition == 2 || Edition == 3;
}
