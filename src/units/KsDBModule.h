#pragma once
// The database module: the store connection FDBCon, the accounting connection
// FAkCon, their settings in "setting.ini", the server clock and the free
// functions every window uses to read and write.
#include "platform/DbQuery.h"
#include "platform/SqlScript.h"
#include "units/KsSQL.h" // the statement builder belongs to this module
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

// What TKsDB::GetValue reads the first row as.
enum class NValueKind { vkText, vkInteger, vkBoolean, vkFloat, vkDateTime, vkVariant };

class TKsDB : public QObject {
    Q_OBJECT
public:
    explicit TKsDB(QObject* parent = nullptr); // DataModuleCreate
    ~TKsDB() override;                         // DataModuleDestroy

    db::Connection* FDBCon;
    db::Connection* FAkCon;
    db::Query* FQuery;   // editable, parameter marker "^"
    db::Query* FROQuery; // read-only, used by GetValue only
    db::StoredProc* FProc;
    db::SqlProcessor* FProcDB; // delimiter ";", runs the schema scripts
    QTimer* FTimer;            // repaints clocks; the clock itself runs on a monotonic timer

    // The server's time: read at every connect of FDBCon and advanced by the
    // monotonic time elapsed since, so long work never makes it fall behind.
    QDateTime ServerTime() const;
    void SetServerTime(const QDateTime& t);
    bool Connected() const { return FDBCon->isConnected(); }

    // "setting.ini" in AppPath (tests may point it elsewhere).
    QString SettingFile() const { return m_settingFile; }
    void SetSettingFile(const QString& path) { m_settingFile = path; }

    bool LoadSetting(const QString& section, db::Connection* conn = nullptr);
    void SaveSetting(const QString& fileName, const QString& section, db::Connection* conn = nullptr);
    bool Connect(db::Connection* conn = nullptr);
    bool ConnectTo(const QString& host, const QString& user, const QString& password, const QString& database,
                   int port, db::Connection* conn = nullptr);
    void GetServerTime(db::Connection* conn = nullptr);
    // The first row of sql as one value; several columns give a QVariantList.
    QVariant GetValue(const QString& sql, NValueKind kind, db::Connection* conn = nullptr);

    // Runs a script through FProcDB on FDBCon (or conn), stopping at the first
    // failing statement.
    void ExecuteScript(const QString& script, const QString& delimiter = QStringLiteral(";"),
                       db::Connection* conn = nullptr);

signals:
    void Tick(); // every second, for status clocks

private:
    void FDBConAfterConnect(db::Connection& c);
    QString m_settingFile;
    QDateTime m_serverTimeBase;
    QElapsedTimer m_sinceBase;
};

extern TKsDB* KsDB;

// Editions 2 and 3 have the accounting page and with it the accounting connection.
bool AkuntansiAktif();

// Each uses conn when given, else KsDB->FDBCon. The caller owns what is returned.
std::unique_ptr<db::Query> OpenQuery(const QString& sql, db::Connection* conn = nullptr);
std::unique_ptr<db::Query> OpenReadOnlyQuery(const QString& sql, db::Connection* conn = nullptr);
bool ExecSQL(const QString& sql, db::Connection* conn = nullptr);

// ScrambleText is the settings file's password form: each byte complemented.
QByteArray ScrambleText(const QByteArray& text);
