#include "units/KsFunctions.h"
#include "platform/DisplayFormat.h"
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QSysInfo>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

const QString SNotJpeg = QStringLiteral("File gambar bukan gambar JPEG yang valid");
const QString SJpegTooLarge = QStringLiteral("Ukuran gambar terlalu besar (%1 piksel)");

namespace {
// The decoded picture may take at most this much memory (the image reader's usual limit).
constexpr quint64 MaxJpegBytes = 256ull * 1024 * 1024;
} // namespace

// ---- dates ----

QDateTime AddSeconds(double seconds, const QDateTime& dateTime) {
    return dateTime.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

QDate FirstDayOfMonth(const QDate& date) {
    return date.isValid() ? QDate(date.year(), date.month(), 1) : date;
}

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
    const int day = std::min(date.day(), QDate(year, date.month(), 1).daysInMonth());
    return QDate(year, date.month(), day);
}

QDateTime AddYears(qint16 years, const QDateTime& dateTime) {
    QDateTime r = dateTime;
    r.setDate(AddYears(years, dateTime.date()));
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

bool SameDigest(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- programs and environment ----

int ShellExecuteWait(const QString& fileName, const QStringList& params, bool wait) {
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
        return event->spontaneous();
    default:
        return false;
    }
}
} // namespace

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
    return true;
}

TProgramResult RunProgramWait(const QString& program, const QStringList& args, const QString& stdinFile) {
    constexpr qsizetype ErrorTailSize = 4096;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!stdinFile.isEmpty())
        process.setStandardInputFile(stdinFile);
    QByteArray errors;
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
    if (process.state() != QProcess::NotRunning) {
        const TUserInputBlock block;
        loop.exec();
    }
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    errors += process.readAllStandardError();
    TProgramResult r;
    r.Errors = QString::fromLocal8Bit(errors.right(ErrorTailSize)).trimmed();
    if (process.exitStatus() == QProcess::CrashExit)
        throw EKsError(QStringLiteral("Program berhenti tidak normal: ") + program +
                       (r.Errors.isEmpty() ? QString() : QStringLiteral("\r\n") + r.Errors));
    r.ExitCode = process.exitCode();
    return r;
}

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

// ---- pictures ----

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

extern "C" void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

extern "C" void jpegSilent(j_common_ptr, int) {}

// Decodes JPEG bytes into an RGB image; a null image when they are not a JPEG.
// Raises EKsError (SJpegTooLarge) for a picture too large to hold.
QImage decodeJpeg(const QByteArray& bytes) {
    if (bytes.size() < 4 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xD8)
        return QImage();
    jpeg_decompress_struct cinfo{};
    JpegErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.emit_message = jpegSilent;
    QImage* image = new QImage(); // on the heap: longjmp must not skip a destructor
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        delete image;
        return QImage();
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 (unsigned long)bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // A damaged header can claim any size: the picture is refused before memory for
    // it is taken, and a failed allocation is refused rather than written through.
    const quint64 bytesNeeded = quint64(cinfo.output_width) * cinfo.output_height * 3;
    if (bytesNeeded > MaxJpegBytes ||
        (*image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888))
            .isNull()) {
        const QString size = QStringLiteral("%1 x %2").arg(cinfo.output_width).arg(cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        delete image;
        throw EKsError(SJpegTooLarge.arg(size));
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    QImage result = std::move(*image);
    delete image;
    return result;
}

QByteArray encodeJpeg(const QImage& source) {
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    JpegErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw EKsError(SNotJpeg);
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo); // the library's default quality
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

} // namespace

void ResizeJpeg(QByteArray& picture, int maxSize) {
    const QImage image = decodeJpeg(picture);
    if (image.isNull() || image.width() == 0 || image.height() == 0 || maxSize <= 0)
        throw EKsError(SNotJpeg);
    const double factor =
        image.width() < image.height() ? double(maxSize) / image.height() : double(maxSize) / image.width();
    const int w = std::max(1, int(std::lround(image.width() * factor)));
    const int h = std::max(1, int(std::lround(image.height() * factor)));
    const QImage scaled = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture = encodeJpeg(scaled);
}

namespace {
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

void SetComputerClock(std::function<QDateTime()> clock) {
    computerClock() = std::move(clock);
}
