/*
 * Packs files into one archive and unpacks them again, throwing EKsError on failure. WriteArchive
 * compresses each file into a temporary file first, because the uncompressed size stands before
 * the compressed data and is known only once the whole file has been read. PackArchive runs it on
 * a QSaveFile that replaces the target, PackArchiveNew on a temporary file later renamed to a free
 * name. UnpackArchive reads headers and compressed data through one ArchiveReader with a shared
 * position, so fields must be read in exactly the order they were written.
 */
#include "units/KsArchive.h"
#include "units/KsErrors.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr qint64 Chunk = 64 * 1024;
// A stored name is a file name; anything longer than a path is not one.
constexpr qint32 MaxNameLength = 4096;

QString tempArchiveFile() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("tmpksdb"));
}

// Never returns, so callers need no branch after it. The exception unwinds through their local
// stream and file objects, whose destructors free the zlib state and drop temporary files.
[[noreturn]] void fail(const QString& message) {
    throw EKsError(message);
}

// A short write counts as a failure. A size of 0 passes, which inflateEntry relies on when a round
// of inflate yields no bytes. The name serves only the message and need not be the device's own.
void writeAll(QIODevice& dev, const char* data, qint64 size, const QString& name) {
    if (dev.write(data, size) != size)
        fail(QStringLiteral("File tidak dapat ditulis: %1 (%2)").arg(name, dev.errorString()));
}

// The byte order is fixed, so an archive reads the same on every host: 258 is written as the bytes
// 02 01 00 00.
void writeInt32(QIODevice& dev, qint32 value, const QString& name) {
    const qint32 le = qToLittleEndian(value);
    writeAll(dev, reinterpret_cast<const char*>(&le), sizeof le, name);
}

// Ties deflateEnd to the scope, so the zlib state is also freed when a read or write error throws
// out of compressFile.
struct DeflateStream {
    // Zeroed because deflateInit reads the allocator fields; null there selects zlib's own
    // allocator.
    z_stream zs{};
    DeflateStream() {
        if (deflateInit(&zs, Z_BEST_COMPRESSION) != Z_OK)
            fail(QStringLiteral("Kompresi tidak dapat dimulai"));
    }
    ~DeflateStream() { deflateEnd(&zs); }
};

struct InflateStream {
    // Zeroed for the allocator fields and also for the input fields, which inflateInit may look
    // at: the stream starts with no input.
    z_stream zs{};
    InflateStream() {
        if (inflateInit(&zs) != Z_OK)
            fail(QStringLiteral("Dekompresi tidak dapat dimulai"));
    }
    ~InflateStream() { inflateEnd(&zs); }
};

// Compresses the whole of `in` as one zlib stream into `out`; returns the bytes read.
qint64 compressFile(QFile& in, QIODevice& out, const QString& outName) {
    DeflateStream d;
    QByteArray inBuf(Chunk, Qt::Uninitialized);
    QByteArray outBuf(Chunk, Qt::Uninitialized);
    qint64 total = 0;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = in.read(inBuf.data(), Chunk);
        if (n < 0)
            fail(QStringLiteral("File tidak dapat dibaca: %1 (%2)").arg(in.fileName(), in.errorString()));
        total += n;
        // The size is stored as a signed 32-bit integer, so 2147483647 bytes is the most an entry
        // can hold. Checking inside the loop stops the work as soon as the limit is passed.
        if (total > std::numeric_limits<qint32>::max())
            fail(QStringLiteral("File terlalu besar untuk arsip (lebih dari 2 GB): %1").arg(in.fileName()));
        // Z_FINISH has to go with the last input. A file of 200000 bytes gives three reads of
        // 65536 and one of 3392, which finishes the stream; an empty file finishes at once with n
        // == 0 and still yields a valid, empty zlib stream.
        flush = n == 0 || in.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        d.zs.next_in = reinterpret_cast<Bytef*>(inBuf.data());
        d.zs.avail_in = uInt(n);
        // A completely filled output buffer may mean that deflate holds more, so it is called
        // again until it leaves room. Only then may the next read overwrite inBuf.
        do {
            d.zs.next_out = reinterpret_cast<Bytef*>(outBuf.data());
            d.zs.avail_out = uInt(Chunk);
            const int rc = deflate(&d.zs, flush);
            // Z_BUF_ERROR is not fatal: it only says that there was nothing left to do, as can
            // happen after the output was filled exactly.
            if (rc == Z_STREAM_ERROR)
                fail(QStringLiteral("Kompresi gagal: %1").arg(in.fileName()));
            writeAll(out, outBuf.constData(), Chunk - d.zs.avail_out, outName);
        } while (d.zs.avail_out == 0);
    } while (flush != Z_FINISH);
    return total;
}

void copyStream(QIODevice& from, QIODevice& to, const QString& fromName, const QString& toName) {
    QByteArray buf(Chunk, Qt::Uninitialized);
    for (;;) {
        const qint64 n = from.read(buf.data(), Chunk);
        if (n < 0)
            fail(QStringLiteral("File tidak dapat dibaca: %1 (%2)").arg(fromName, from.errorString()));
        if (n == 0)
            break;
        writeAll(to, buf.constData(), n, toName);
    }
}

// Reads an archive through one buffer: the zlib streams have no stored length, so
// what inflate leaves over belongs to the next entry's header.
class ArchiveReader {
public:
    explicit ArchiveReader(QFile& file) : m_file(file), m_buf(Chunk, Qt::Uninitialized) {}

    [[noreturn]] void corrupt(const QString& reason) const {
        fail(QStringLiteral("Arsip %1 rusak: %2").arg(m_file.fileName(), reason));
    }
    [[noreturn]] void truncated() const { corrupt(QStringLiteral("data terpotong")); }

    // Refills the buffer when it is empty; false at the end of the file.
    bool fill() {
        // Unread bytes must survive, since a read overwrites the buffer from its start. For the
        // same reason a pointer from data() holds only until a later fill() reads again.
        if (m_pos < m_len)
            return true;
        const qint64 n = m_file.read(m_buf.data(), Chunk);
        if (n < 0)
            fail(QStringLiteral("Arsip tidak dapat dibaca: %1 (%2)")
                     .arg(m_file.fileName(), m_file.errorString()));
        m_pos = 0;
        m_len = n;
        return n > 0;
    }
    bool atEnd() { return !fill(); }
    char* data() { return m_buf.data() + m_pos; }
    qint64 available() const { return m_len - m_pos; }
    // The caller must keep n within available(), or m_pos would pass m_len.
    void consume(qint64 n) { m_pos += n; }

    // Loops because a field can straddle two buffer loads: with 1 byte left, a 4-byte integer
    // takes that one, refills and takes the other 3. The end of the file before n bytes is an
    // error, never a short result.
    void readExact(char* dst, qint64 n) {
        while (n > 0) {
            if (!fill())
                truncated();
            const qint64 take = qMin(n, available());
            memcpy(dst, data(), size_t(take));
            consume(take);
            dst += take;
            n -= take;
        }
    }
    qint32 readInt32() {
        qint32 v;
        readExact(reinterpret_cast<char*>(&v), sizeof v);
        return qFromLittleEndian(v);
    }

private:
    QFile& m_file;
    QByteArray m_buf;
    qint64 m_pos = 0;
    qint64 m_len = 0;
};

// The file-name part of a stored name; a name that would leave the folder or name
// no file at all is refused rather than guessed at.
QString entryFileName(const QByteArray& stored, const ArchiveReader& r) {
    const QString name = QFile::decodeName(stored);
    // Both separators split the name, whatever the host: "C:\data\a.sql" gives "a.sql". A ".." is
    // refused in any position, not just the last.
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    const QString last = parts.last();
    // The zero byte is looked for in the raw bytes, because system calls taking C strings would
    // end the name there.
    if (stored.contains('\0') || parts.contains(QStringLiteral("..")) || last.isEmpty() ||
        last == QStringLiteral("."))
        r.corrupt(QStringLiteral("nama file tidak valid (\"%1\")").arg(name));
    return last;
}

// Inflates one zlib stream into `out`, which must receive exactly `size` bytes,
// and reads the stream through its check value.
void inflateEntry(ArchiveReader& r, QIODevice& out, qint64 size, const QString& name) {
    InflateStream z;
    QByteArray outBuf(Chunk, Qt::Uninitialized);
    qint64 written = 0;
    bool ended = false;
    while (!ended) {
        if (!r.fill())
            r.truncated();
        // Inflate works directly on the reader's buffer without a copy, so nothing may refill the
        // reader before the consume() below.
        z.zs.next_in = reinterpret_cast<Bytef*>(r.data());
        z.zs.avail_in = uInt(r.available());
        do {
            z.zs.next_out = reinterpret_cast<Bytef*>(outBuf.data());
            z.zs.avail_out = uInt(Chunk);
            const int rc = inflate(&z.zs, Z_NO_FLUSH);
            // Inflate reports Z_STREAM_END only after the checksum at the end of the stream has
            // matched, so leaving the loop also means that the content was verified.
            if (rc == Z_STREAM_END)
                ended = true;
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                r.corrupt(QStringLiteral("data terkompresi file \"%1\" rusak (%2)")
                              .arg(name, QString::fromLatin1(z.zs.msg ? z.zs.msg : "zlib")));
            const qint64 produced = Chunk - z.zs.avail_out;
            // Tested before writing, so a stream that expands beyond its declared size never puts
            // more than that size on disk.
            if (written + produced > size)
                r.corrupt(QStringLiteral("isi file \"%1\" lebih besar dari ukurannya").arg(name));
            writeAll(out, outBuf.constData(), produced, name);
            written += produced;
        } while (z.zs.avail_out == 0 && !ended);
        // Takes only what inflate used. With 65536 bytes available and avail_in left at 100, 65436
        // are consumed and the last 100 stay as the start of the next entry's header.
        r.consume(r.available() - z.zs.avail_in);
    }
    if (written != size)
        r.corrupt(QStringLiteral("isi file \"%1\" lebih kecil dari ukurannya").arg(name));
}

} // namespace

namespace {

// Owner-only: an archive or an unpacked entry is usually the whole store database.
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A new file in Folder, owner-only, removed unless it is kept (renamed away).
std::unique_ptr<QTemporaryFile> NewFileIn(const QString& Folder, const QString& forName) {
    auto f = std::make_unique<QTemporaryFile>(QDir(Folder).filePath(QStringLiteral(".primatoko-XXXXXX")));
    if (!f->open())
        fail(QStringLiteral("File tidak dapat dibuat: %1 (%2)").arg(forName, f->errorString()));
    f->setPermissions(OwnerOnly);
    return f;
}

// Shared by both pack functions. The caller opens the device, and commits or renames it
// afterwards; nothing here makes the archive visible under its final name.
void WriteArchive(const QStringList& Files, QIODevice& archive, const QString& ArchiveName) {
    writeInt32(archive, qint32(Files.size()), ArchiveName);

    const QString tmpName = tempArchiveFile();
    // Removes the temporary file when an exception leaves the loop, too. It is declared before the
    // loop, so the QFile inside is closed first.
    struct RemoveTemp {
        QString path;
        ~RemoveTemp() { QFile::remove(path); }
    } removeTemp{tmpName};

    for (const QString& path : Files) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            fail(QStringLiteral("File tidak dapat dibaca: %1 (%2)").arg(path, in.errorString()));
        // A fresh file only: an existing one (or a link placed there) is never written through.
        QFile::remove(tmpName);
        QFile tmp(tmpName);
        if (!tmp.open(QIODevice::ReadWrite | QIODevice::NewOnly, OwnerOnly))
            fail(
                QStringLiteral("File sementara tidak dapat dibuat: %1 (%2)").arg(tmpName, tmp.errorString()));
        const qint64 size = compressFile(in, tmp, tmpName);

        // Only the last part of the path is stored. Files of the same name from different folders
        // become separate entries, and on unpacking the later one replaces the earlier.
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        writeInt32(archive, qint32(name.size()), ArchiveName);
        writeAll(archive, name.constData(), name.size(), ArchiveName);
        writeInt32(archive, qint32(size), ArchiveName);
        // compressFile left the position at the end of the temporary file; without the seek,
        // nothing would be copied.
        tmp.seek(0);
        copyStream(tmp, archive, tmpName, ArchiveName);
        tmp.close();
        QFile::remove(tmpName);
    }
}

// Pushes Qt's write buffer to the system before the rename, so that a full disk is noticed while
// the file still has its temporary name.
void FlushArchive(QFileDevice& archive, const QString& ArchiveName) {
    if (!archive.flush())
        fail(QStringLiteral("Arsip tidak dapat ditulis: %1 (%2)").arg(ArchiveName, archive.errorString()));
}

} // namespace

void PackArchive(const QStringList& Files, const QString& ArchiveName) {
    if (Files.isEmpty())
        return;
    QSaveFile archive(ArchiveName);
    if (!archive.open(QIODevice::WriteOnly))
        fail(QStringLiteral("Arsip tidak dapat dibuat: %1 (%2)").arg(ArchiveName, archive.errorString()));
    // Set on the file being written, before any data: a replaced archive's looser
    // mode is not taken over either.
    archive.setPermissions(OwnerOnly);
    // When this throws, the QSaveFile is destroyed without a commit and an existing archive stays
    // as it was.
    WriteArchive(Files, archive, ArchiveName);
    if (!archive.commit())
        fail(QStringLiteral("Arsip tidak dapat ditulis: %1 (%2)").arg(ArchiveName, archive.errorString()));
}

QString PackArchiveNew(const QStringList& Files, const QString& ArchiveName, const QString& Extension) {
    if (Files.isEmpty())
        return {};
    const QFileInfo target(ArchiveName);
    // Created in the target's own folder, because a rename cannot cross file systems.
    const auto tmp = NewFileIn(target.absolutePath(), ArchiveName);
    WriteArchive(Files, *tmp, ArchiveName);
    FlushArchive(*tmp, ArchiveName);
    const QString name = RenameToFreeName(tmp->fileName(), ArchiveName, Extension);
    // The file has its final name now, so the destructor must not go on to delete by the temporary
    // one.
    tmp->setAutoRemove(false);
    return name;
}

// Trying the rename itself, instead of asking first whether a name is free, leaves no gap for
// another process to take it. The loop ends with a success or with the exception RenameNoReplace
// throws for other errors. If Name lacks Extension, the number goes at the very end: "a.kvb" with
// ".sql.kvb" becomes "a.kvb_2".
QString RenameToFreeName(const QString& From, const QString& Name, const QString& Extension) {
    const bool hasExt = !Extension.isEmpty() && Name.endsWith(Extension);
    const QString stem = hasExt ? Name.chopped(Extension.size()) : Name;
    const QString ext = hasExt ? Extension : QString();
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? Name : stem + QStringLiteral("_%1").arg(n) + ext;
        if (RenameNoReplace(From, name))
            return name;
    }
}

bool RenameNoReplace(const QString& From, const QString& To) {
    const QByteArray from = QFile::encodeName(From), to = QFile::encodeName(To);
    // Atomic and never following a link at To; hard links where the file system
    // cannot rename without replacing.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Kept at once, since later calls may change errno. If the hard link is tried, its error takes
    // this place, so the EEXIST test below serves both ways.
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return true;
        }
        err = errno;
    }
    if (err == EEXIST)
        return false;
    fail(QStringLiteral("File tidak dapat diberi nama %1 (%2)")
             .arg(To, QString::fromLocal8Bit(strerror(err))));
}

void UnpackArchive(const QString& ArchiveName, const QString& TargetDir) {
    QFile file(ArchiveName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Arsip tidak dapat dibuka: %1 (%2)").arg(ArchiveName, file.errorString()));
    ArchiveReader r(file);
    const QDir target(TargetDir);

    // Must be at least 1, matching the pack functions, which write no archive for an empty list.
    const qint32 count = r.readInt32();
    if (count < 1)
        r.corrupt(QStringLiteral("jumlah file tidak valid (%1)").arg(count));
    for (qint32 i = 0; i < count; ++i) {
        const qint32 nameLength = r.readInt32();
        if (nameLength < 1 || nameLength > MaxNameLength)
            r.corrupt(QStringLiteral("panjang nama file tidak valid (%1)").arg(nameLength));
        QByteArray stored(nameLength, Qt::Uninitialized);
        r.readExact(stored.data(), nameLength);
        const QString name = entryFileName(stored, r);
        const qint32 size = r.readInt32();
        if (size < 0)
            r.corrupt(QStringLiteral("ukuran file \"%1\" tidak valid (%2)").arg(name).arg(size));

        const QString outPath = target.filePath(name);
        // A new file renamed over the name: whatever stood there (a symbolic link
        // included) is replaced, and nothing is written where a link points.
        const auto out = NewFileIn(target.absolutePath(), outPath);
        inflateEntry(r, *out, size, name);
        FlushArchive(*out, outPath);
        if (::rename(QFile::encodeName(out->fileName()).constData(),
                     QFile::encodeName(outPath).constData()) != 0)
            fail(QStringLiteral("File tidak dapat ditulis: %1 (%2)")
                     .arg(outPath, QString::fromLocal8Bit(strerror(errno))));
        out->setAutoRemove(false);
    }
    // Runs after the last entry is already in place, so the unpacked files remain even when this
    // throws.
    if (!r.atEnd())
        r.corrupt(QStringLiteral("ada data setelah file terakhir (jumlah file tidak sesuai)"));
}
