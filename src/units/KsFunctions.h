#pragma once
#include <functional>
// The small shared functions every part of the program uses: SQL literals, date
// arithmetic, the Indonesian day and month names, value helpers, the password
// digest, running external programs and the environment. Widget-free; the
// errors live in KsErrors and are included here for callers (the message boxes
// in KsMessages, the logo scaling in KsFunctionsForms).
#include "platform/Decimal.h"
#include "units/KsErrors.h"
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// The SQL literal functions (QuotedSQL, DateToSQL, FloatToSQL ...) live with the
// database layer; every caller of this unit keeps them by this include.
#include "platform/SqlLiterals.h"

// ---- dates ----

// The computer's clock. Report windows and the period buttons start from it (the
// documents from the server's clock, KsDB->ServerTime()); tests set it with
// SetComputerClock and reset it with an empty function.
QDateTime ComputerNow();
QDate ComputerToday();
void SetComputerClock(std::function<QDateTime()> clock);

QDateTime AddSeconds(double seconds, const QDateTime& dateTime);
// The time of day stays as it was.
QDateTime FirstDayOfMonth(const QDateTime& dateTime);
QDate FirstDayOfMonth(const QDate& date);
QDateTime LastDayOfMonth(const QDateTime& dateTime);
QDate LastDayOfMonth(const QDate& date);
// Same month and day, Years later; 29 February in a common year becomes 28 February
// (a document dated 29 February with a yearly term must still save). The time of
// day is dropped.
QDate AddYears(qint16 years, const QDate& date);
QDateTime AddYears(qint16 years, const QDateTime& dateTime);
// Display formats in the program's notation ("dd mmmm yyyy", "HH:nn" ...).
QString FormatDateOnly(const QString& format, const QDateTime& dateTime);
QString FormatDateOnly(const QString& format, const QDate& date);
QString FormatDateTimeText(const QString& format, const QDateTime& dateTime);
// Long day names from Sunday "Ahad".."Sabtu" and long month names "Januari".."Desember".
void SetIndonesianDateNames();

// ---- values ----

QVariant IfNull(const QVariant& value, const QVariant& def);
qint16 BoolToInt(bool b);
qint32 BoolToInteger(bool b);
// The numeric settings' text form: shortest general form with "." as decimal point,
// so that every station reads back what another wrote.
QString FloatToSettingText(double x);
// Reads FloatToSettingText (also accepts "," as decimal point); 0 when not a number.
double SettingTextToFloat(const QString& text, bool* ok = nullptr);

// ---- security ----

// MD5 of the UTF-8 bytes as 32 lower-case hex digits; equal to the server's md5().
// Compare digests with SameDigest (case ignored): older rows may hold upper case.
QString MD5Hex(const QString& s);
bool SameDigest(const QString& a, const QString& b);

// ---- programs and environment ----

// While one lives, the user's keys, clicks and window closes are dropped (not held
// back for later, which would start the work they ask for once the wait ends);
// painting, timers and other events go on.
class TUserInputBlock : public QObject {
public:
    TUserInputBlock();
    ~TUserInputBlock() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Starts FileName with the argument list (never through a shell). With Wait the
// call returns when the program ends: the windows keep painting and timers tick,
// but user input is dropped (TUserInputBlock), so no other work can start
// meanwhile. Returns the exit code (0 when not waiting). A program that cannot be
// started raises EKsError naming it; a crash raises EKsError too.
int ShellExecuteWait(const QString& fileName, const QStringList& params, bool wait);

// A program run to its end: its exit code and the last part of its error output
// (earlier lines are dropped so that a chatty program cannot fill the memory).
struct TProgramResult {
    int ExitCode = 0;
    QString Errors;
};
// Runs Program with the argument list and waits as ShellExecuteWait does. Its
// standard output is discarded; with StdinFile it reads that file as its input
// straight from the disk. Not starting or crashing raises EKsError naming it.
TProgramResult RunProgramWait(const QString& program, const QStringList& args, const QString& stdinFile = {});
// The process environment; "TEMP"/"TMP" give the temporary folder and "COMPUTERNAME"
// the host name when they are not set.
QString GetEnvVar(const QString& name);
QString GetComputerNameEnv();
