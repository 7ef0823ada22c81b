/*
 * Collects date arithmetic, value conversions, digest helpers, program launching and the computer
 * clock. The month and year functions for date-times pass their date part to the QDate versions.
 * RunProgramWait starts a child process and runs a local event loop while TUserInputBlock drops
 * the user's input; ShellExecuteWait uses it when asked to wait. ComputerNow takes the time from a
 * replaceable function that SetComputerClock sets.
 */
#include "units/KsFunctions.h"
#include "platform/DisplayFormat.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QSysInfo>
#include <cmath>

// ---- dates ----

QDateTime AddSeconds(double seconds, const QDateTime& dateTime) {
    // Rounded to the nearest millisecond: 0.0996 seconds is 99.6 ms and adds 100, where a plain
    // cast would add 99.
    return dateTime.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QDate FirstDayOfMonth(const QDate& date) {
    return date.isValid() ? QDate(date.year(), date.month(), 1) : date;
}

// The time of day is kept: 17 May 14:30 becomes 1 May 14:30.
QDateTime FirstDayOfMonth(const QDateTime& dateTime) {
    QDateTime r = dateTime;
    r.setDate(FirstDayOfMonth(dateTime.date()));
    return r;
}

QDate LastDayOfMonth(const QDate& date) {
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : date;
}

QDateTime LastDayOfMonth(const QDateTime& dateTime) {
    QDateTime r = dateTime;
    r.setDate(LastDayOfMonth(dateTime.date()));
    return r;
}

QDate AddYears(qint16 years, const QDate& date) {
    if (!date.isValid())
        return date;
    const int year = date.year() + years;
    // The day is limited to the length of the target month, as QDate would be invalid otherwise:
    // 29 February 2024 plus 1 year gives 28 February 2025.
    const int day = std::min(date.day(), QDate(year, date.month(), 1).daysInMonth());
    return QDate(year, date.month(), day);
}

QDateTime AddYears(qint16 years, const QDateTime& dateTime) {
    QDateTime r = dateTime;
    r.setDate(AddYears(years, dateTime.date()));
    // Unlike the month functions above, this one drops the time of day and returns midnight.
    r.setTime(QTime(0, 0));
    return r;
}

QString FormatDateOnly(const QString& format, const QDateTime& dateTime) {
    return FormatDateOnly(format, dateTime.date());
}

QString FormatDateOnly(const QString& format, const QDate& date) {
    return fmt::formatDate(format, date);
}

QString FormatDateTimeText(const QString& format, const QDateTime& dateTime) {
    return fmt::formatDateTime(format, dateTime);
}

void SetIndonesianDateNames() {
    fmt::setLongDayNames({QStringLiteral("Ahad"), QStringLiteral("Senin"), QStringLiteral("Selasa"),
                          QStringLiteral("Rabu"), QStringLiteral("Kamis"), QStringLiteral("Jumat"),
                          QStringLiteral("Sabtu")});
    fmt::setLongMonthNames({QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Maret"),
                            QStringLiteral("April"), QStringLiteral("Mei"), QStringLiteral("Juni"),
                            QStringLiteral("Juli"), QStringLiteral("Agustus"), QStringLiteral("September"),
                            QStringLiteral("Oktober"), QStringLiteral("November"),
                            QStringLiteral("Desember")});
}

// ---- values ----

QVariant IfNull(const QVariant& value, const QVariant& def) {
    // Only null is replaced; 0 and an empty text are values and come back unchanged.
    return value.isNull() ? def : value;
}

qint16 BoolToInt(bool b) {
    return b ? 1 : 0;
}

qint32 BoolToInteger(bool b) {
    return b ? 1 : 0;
}

QString FloatToSettingText(double x) {
    return FloatToSQL(x);
}

// Accepts a comma or a point as the decimal sign, but no thousands separators: "12,5" gives 12.5,
// while "1.234,5" becomes "1.234.5" and fails. A failure returns 0.0, so only ok tells it from a
// real 0.
double SettingTextToFloat(const QString& text, bool* ok) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

// ---- security ----

QString MD5Hex(const QString& s) {
    return QString::fromLatin1(QCryptographicHash::hash(s.toUtf8(), QCryptographicHash::Md5).toHex());
}

// MD5Hex writes lower-case digits; ignoring case also accepts a digest kept in upper case.
bool SameDigest(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- programs and environment ----

int ShellExecuteWait(const QString& fileName, const QStringList& params, bool wait) {
    // Without waiting, 0 says only that the program was started, not how it ended. A program that
    // cannot be started throws in both branches.
    if (!wait) {
        if (!QProcess::startDetached(fileName, params))
            throw EKsError(QStringLiteral("Program tidak dapat dijalankan: ") + fileName);
        return 0;
    }
    return RunProgramWait(fileName, params).ExitCode;
}

namespace {
bool isUserInput(const QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    case QEvent::Close: // the window manager's close button
        // Only a close request from outside the program counts as input; a window closed by the
        // program's own code still closes.
        return event->spontaneous();
    default:
        return false;
    }
}
} // namespace

// A filter on the application object sees events before their receivers do, so one object covers
// all windows for as long as it lives.
TUserInputBlock::TUserInputBlock() {
    if (qApp)
        qApp->installEventFilter(this);
}

TUserInputBlock::~TUserInputBlock() {
    if (qApp)
        qApp->removeEventFilter(this);
}

bool TUserInputBlock::eventFilter(QObject*, QEvent* event) {
    if (!isUserInput(event))
        return false;
    if (event->type() == QEvent::Close)
        event->ignore(); // an accepted close event would close the window after all
    // True stops the event here, so its receiver does not get it.
    return true;
}

// Returns for any normal end, also with a nonzero exit code, which the caller must check. A
// program that cannot start or that crashes throws EKsError instead.
TProgramResult RunProgramWait(const QString& program, const QStringList& args, const QString& stdinFile) {
    constexpr qsizetype ErrorTailSize = 4096;
    QProcess process;
    // Nothing here reads the standard output, and QProcess would otherwise collect it in memory.
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!stdinFile.isEmpty())
        process.setStandardInputFile(stdinFile);
    QByteArray errors;
    // Errors are drained as they arrive and only the last 4096 bytes kept, so a talkative program
    // cannot fill memory: of 5000 bytes the first 904 are dropped.
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        errors += process.readAllStandardError();
        if (errors.size() > ErrorTailSize)
            errors = errors.right(ErrorTailSize);
    });
    process.start(program, args);
    if (!process.waitForStarted(-1))
        throw EKsError(QStringLiteral("Program tidak dapat dijalankan: ") + program + QStringLiteral("\r\n") +
                       process.errorString());
    // The windows keep painting and timers keep ticking while the program runs, but
    // user input is dropped, so the user cannot start other work in the meantime.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // A short program may have ended before the signals were connected; its finished signal would
    // then not come again and the loop would not end.
    if (process.state() != QProcess::NotRunning) {
        const TUserInputBlock block;
        loop.exec();
    }
    // errorOccurred can end the loop while the program still runs, and the exit status is valid
    // only after it has stopped.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    // Picks up what arrived after the last readyRead signal, so the end of the message is not
    // lost.
    errors += process.readAllStandardError();
    TProgramResult r;
    r.Errors = QString::fromLocal8Bit(errors.right(ErrorTailSize)).trimmed();
    // After a crash the exit code has no meaning, so the error text is thrown instead of returning
    // a result.
    if (process.exitStatus() == QProcess::CrashExit)
        throw EKsError(QStringLiteral("Program berhenti tidak normal: ") + program +
                       (r.Errors.isEmpty() ? QString() : QStringLiteral("\r\n") + r.Errors));
    r.ExitCode = process.exitCode();
    return r;
}

// A variable set to an empty text counts as missing. For TEMP, TMP and COMPUTERNAME, in any case,
// Qt then supplies the value, since systems other than Windows often do not set them; other names
// give an empty string.
QString GetEnvVar(const QString& name) {
    const QString value = qEnvironmentVariable(name.toLocal8Bit().constData());
    if (!value.isEmpty())
        return value;
    const QString upper = name.toUpper();
    if (upper == QLatin1String("TEMP") || upper == QLatin1String("TMP"))
        return QDir::tempPath();
    if (upper == QLatin1String("COMPUTERNAME"))
        return QSysInfo::machineHostName();
    return QString();
}

QString GetComputerNameEnv() {
    return GetEnvVar(QStringLiteral("COMPUTERNAME"));
}

namespace {
// Being a static inside the function, the clock is constructed on first use and is ready even for
// calls made during program start-up.
std::function<QDateTime()>& computerClock() {
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime ComputerNow() {
    const auto& clock = computerClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

QDate ComputerToday() {
    return ComputerNow().date();
}

// Passing an empty function brings the system clock back, because ComputerNow tests for one.
void SetComputerClock(std::function<QDateTime()> clock) {
    computerClock() = std::move(clock);
}
