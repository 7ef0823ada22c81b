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

// ---- SQL literals (the only way typed values reach SQL text besides bound parameters) ----

// SQL text written into the program itself, such as "now()": the constructor takes
// compile-time constants only, so nothing a user typed can become one.
struct TSqlCode {
    consteval TSqlCode(const char* sql) : text(sql) {}
    const char* text;
};

// SQL text that is already a literal. Only the literal functions below make one (and
// CodeSQL, from code constants), so the statement builder can tell a literal, which
// it pastes as it is, from a user's text, which it always quotes. It reads as its
// text wherever a QString is wanted, and goes into the builder's value lists as is.
class TSqlLiteral {
public:
    TSqlLiteral() = default; // null
    const QString& text() const { return m_text; }
    operator QString() const { return m_text; }
    operator QVariant() const;
    friend bool operator==(const TSqlLiteral& a, const TSqlLiteral& b) = default;
    friend bool operator==(const TSqlLiteral& a, const QString& text) { return a.m_text == text; }

private:
    friend class TSqlLiteralFactory; // the literal functions' one way in
    explicit TSqlLiteral(QString text) : m_text(std::move(text)) {}
    QString m_text = QStringLiteral("null");
};
Q_DECLARE_METATYPE(TSqlLiteral)
inline TSqlLiteral::operator QVariant() const {
    return QVariant::fromValue(*this);
}

// S enclosed in single quotes with every single quote and every backslash doubled.
TSqlLiteral QuotedSQL(const QString& s);
// QuotedSQL of the date formatted with Format (callers pass "yyyy-mm-dd").
TSqlLiteral DateToSQL(const QString& format, const QDate& date);
TSqlLiteral DateToSQL(const QString& format, const QDateTime& date);
// QuotedSQL of the time stamp as "yyyy-mm-dd hh:nn:ss".
TSqlLiteral DateTimeToSQL(const QDateTime& dateTime);
// The shortest general form (up to 15 significant digits), "." as decimal point,
// no grouping, unquoted. Independent of the computer's locale.
TSqlLiteral FloatToSQL(double x);
// An exact amount with four places ("12.5000"), unquoted.
TSqlLiteral FloatToSQL(const Decimal& x);
TSqlLiteral QuotedFloatSQL(double x);
// A whole number, unquoted.
TSqlLiteral IntToSQL(qint64 x);
// SQL written into the program ("now()", "stok + 1").
TSqlLiteral CodeSQL(TSqlCode code);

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
