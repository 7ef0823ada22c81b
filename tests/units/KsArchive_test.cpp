/*
 * Packs small files into archives with PackArchive and PackArchiveNew, unpacks them with
 * UnpackArchive, and compares bytes, names and permissions on disk. Tests that need exact or
 * damaged input build the bytes by hand with int32 and entry and store them through archiveWith,
 * so the unpacker is also checked against a layout the packer did not write. Each test gets a
 * fresh temporary root holding a source and a target folder side by side; listing the root then
 * shows whether something landed outside the target. Failures are expected as EKsError, and the
 * checks compare the start of its message.
 */
#include "support/TestFiles.h"
#include "units/KsArchive.h"
#include "units/KsMessages.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using testsupport::allFiles;
using testsupport::readFile;

// ASSERT_TRUE returns from this helper alone: when the open fails the test is marked failed, but
// the caller goes on. The data is on disk when the call returns, because QFile's destructor
// flushes and closes.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Gives the four little-endian bytes the archive uses for its count, name length and data size:
// int32(18) is 12 00 00 00 in hex, int32(-1) is FF FF FF FF.
QByteArray int32(qint32 v) {
    const qint32 le = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char*>(&le), sizeof le);
}

// One archive entry as the format lays it out; the zlib stream is qCompress's
// output without its 4-byte length prefix.
QByteArray entry(const QByteArray& name, const QByteArray& data) {
    // The size field holds the uncompressed length. For entry("a.sql", "A") the result is length
    // 5, the five name bytes, size 1, then the zlib stream, whose own length is stored nowhere.
    return int32(qint32(name.size())) + name + int32(qint32(data.size())) + qCompress(data, 9).mid(4);
}

// A fixed seed gives the same bytes on each run, so a failure can be repeated. Every third byte (i
// = 0, 3, 6, ...) is cut to 0..15, the others keep the full range.
QByteArray randomBytes(int n, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(gen.bounded(256) & (i % 3 ? 0xFF : 0x0F)); // partly compressible
    return b;
}

// src and dst are siblings under root, so an entry that escapes dst by one folder still shows up
// in a listing of root. The destructor of root deletes the whole tree after each test.
class KsArchiveTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString src, dst;
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with an
        // unusable folder.
        ASSERT_TRUE(root.isValid());
        src = root.filePath("src");
        dst = root.filePath("out");
        QDir().mkpath(src);
        QDir().mkpath(dst);
    }
    // Uses one fixed name, and opening for writing truncates. A test that calls this in a loop
    // therefore has a single test.kvb in root, whatever the number of cases.
    QString archiveWith(const QByteArray& bytes) {
        const QString path = root.filePath("test.kvb");
        writeFile(path, bytes);
        return path;
    }
};

TEST_F(KsArchiveTest, OneFileComesBackByteForByteInTheStoredLayout) {
    const QByteArray data = randomBytes(300 * 1024, 1); // several read chunks
    writeFile(src + "/backupdatabase.sql", data);
    const QString archive = root.filePath("backup.sql.kvb");
    PackArchive({src + "/backupdatabase.sql"}, archive);

    const QByteArray a = readFile(archive);
    // The header takes 4 (count) + 4 (name length) + 18 (name) + 4 (size) = 30 bytes, so the
    // stream starts at offset 30. The ASSERT stops the test before the indexed reads below could
    // run past a short array.
    ASSERT_GT(a.size(), 34);
    EXPECT_EQ(a.left(4), int32(1));
    EXPECT_EQ(a.mid(4, 4), int32(18));
    EXPECT_EQ(a.mid(8, 18), QByteArray("backupdatabase.sql"));
    EXPECT_EQ(a.mid(26, 4), int32(data.size()));
    // zlib header of the best compression level, and the stream is all that follows
    EXPECT_EQ(quint8(a[30]), 0x78);
    EXPECT_EQ(quint8(a[31]), 0xDA);
    // qUncompress wants the big-endian length that the archive leaves out, so it is put back in
    // front of everything after the header. Trailing bytes or a wrong start offset would show up
    // here.
    QByteArray withSize = a.mid(30);
    const quint32 be = qToBigEndian(quint32(data.size()));
    withSize.prepend(reinterpret_cast<const char*>(&be), 4);
    EXPECT_EQ(qUncompress(withSize), data);

    UnpackArchive(archive, dst);
    EXPECT_EQ(allFiles(dst), QStringList{"backupdatabase.sql"});
    EXPECT_EQ(readFile(dst + "/backupdatabase.sql"), data);
    // No working file may remain at this fixed path in the system's temporary folder once packing
    // and unpacking are done.
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/tmpksdb"));
}

TEST_F(KsArchiveTest, TwoFilesUnpackBothAndReplaceAnOlderCopy) {
    // The CRLF line ends and the multi-byte letter must survive unchanged, so any text conversion
    // on the way in or out breaks the comparison.
    const QByteArray first = "select 1;\r\nselect 'ü';\r\n";
    const QByteArray second = randomBytes(70000, 2);
    writeFile(src + "/a.sql", first);
    // The empty file sits between two others when packed. Its entry has size 0 but still a stream,
    // and b.bin can be read only if the end of that stream is found exactly.
    writeFile(src + "/empty.bin", QByteArray());
    writeFile(src + "/b.bin", second);
    const QString archive = root.filePath("two.kvb");
    PackArchive({src + "/a.sql", src + "/empty.bin", src + "/b.bin"}, archive);
    writeFile(dst + "/a.sql", "old contents");

    UnpackArchive(archive, dst);
    // The expected names are in alphabetical order, not in the order a, empty, b in which they
    // were packed.
    EXPECT_EQ(allFiles(dst), (QStringList{"a.sql", "b.bin", "empty.bin"}));
    EXPECT_EQ(readFile(dst + "/a.sql"), first);
    EXPECT_EQ(readFile(dst + "/empty.bin"), QByteArray());
    EXPECT_EQ(readFile(dst + "/b.bin"), second);
}

// The archive is the whole shop's data with every password digest: owner-only,
// also where it replaces an older, looser one, whatever the umask.
TEST_F(KsArchiveTest, ArchivesAreReadableByTheirOwnerOnly) {
    writeFile(src + "/backupdatabase.sql", "select 1;");
    const QString archive = root.filePath("backup.sql.kvb");
    // With this mask a plainly created file would come out as 0644, so the 0600 below has to be
    // set on purpose. The old mask is put back at the end because it belongs to the whole process.
    const mode_t oldMask = ::umask(022);
    PackArchive({src + "/backupdatabase.sql"}, archive);
    EXPECT_EQ(testsupport::fileMode(archive), 0600);
    // Loosens the archive to 0644, so the next pack has to tighten an existing file and not just
    // create a private one.
    QFile(archive).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
    PackArchive({src + "/backupdatabase.sql"}, archive);
    EXPECT_EQ(testsupport::fileMode(archive), 0600);
    // The name is still free, so this covers a first-time creation through PackArchiveNew as well.
    // The last argument tells it where the extension starts.
    const QString fresh = PackArchiveNew({src + "/backupdatabase.sql"}, root.filePath("baru.sql.kvb"),
                                         QStringLiteral(".sql.kvb"));
    EXPECT_EQ(testsupport::fileMode(fresh), 0600);
    UnpackArchive(archive, dst);
    // The unpacked file holds the same data as the archive, so it must be just as private.
    EXPECT_EQ(testsupport::fileMode(dst + "/backupdatabase.sql"), 0600);
    ::umask(oldMask);
}

// A second archive of the same name never replaces the first: "_2", "_3", ... go
// before the extension, and a link of that name (even one pointing nowhere) counts
// as taken, so nothing is ever written where a link points.
TEST_F(KsArchiveTest, NewArchivesNeverReplaceAFile) {
    writeFile(src + "/backupdatabase.sql", "select 1;");
    const QString name = root.filePath("toko_20190620_1430.sql.kvb");
    const QString ext = QStringLiteral(".sql.kvb");
    EXPECT_EQ(PackArchiveNew({src + "/backupdatabase.sql"}, name, ext), name);
    const QByteArray first = readFile(name);
    // The source changes between the two packs, so overwriting the first archive would be visible
    // in its contents as "select 2;".
    writeFile(src + "/backupdatabase.sql", "select 2;");
    EXPECT_EQ(PackArchiveNew({src + "/backupdatabase.sql"}, name, ext),
              root.filePath("toko_20190620_1430_2.sql.kvb"));
    // QFile::exists is false for a link whose target is missing, so a plain existence test would
    // take _3 for free. The next archive has to become _4, and the link's target must not come
    // into being.
    ASSERT_TRUE(QFile::link(root.filePath("nowhere/target"), root.filePath("toko_20190620_1430_3.sql.kvb")));
    EXPECT_EQ(PackArchiveNew({src + "/backupdatabase.sql"}, name, ext),
              root.filePath("toko_20190620_1430_4.sql.kvb"));
    EXPECT_EQ(readFile(name), first);
    EXPECT_FALSE(QFile::exists(root.filePath("nowhere/target")));
    UnpackArchive(root.filePath("toko_20190620_1430_4.sql.kvb"), dst);
    EXPECT_EQ(readFile(dst + "/backupdatabase.sql"), QByteArray("select 2;"));
    // Lists the whole root, drops the two known files in src and out, and expects just the
    // archives. The dangling _3 link is not part of the expected list.
    QStringList files = allFiles(root.path());
    files.removeAll("out/backupdatabase.sql");
    files.removeAll("src/backupdatabase.sql");
    EXPECT_EQ(files, (QStringList{"toko_20190620_1430.sql.kvb", "toko_20190620_1430_2.sql.kvb",
                                  "toko_20190620_1430_4.sql.kvb"})); // no temporary file left
}

// An entry's name taken by a symbolic link: the link is replaced by the entry as a
// regular file; the file it pointed to is left alone.
TEST_F(KsArchiveTest, UnpackNeverWritesThroughALink) {
    const QString outside = root.filePath("outside.txt");
    writeFile(outside, "keep me");
    // One link points to an existing file and the other to nothing. Writing through the first
    // would change outside.txt, writing through the second would create nowhere.txt.
    ASSERT_TRUE(QFile::link(outside, dst + "/a.sql"));
    ASSERT_TRUE(QFile::link(root.filePath("nowhere.txt"), dst + "/b.sql"));
    UnpackArchive(archiveWith(int32(2) + entry("a.sql", "A") + entry("b.sql", "B")), dst);
    EXPECT_EQ(readFile(outside), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(root.filePath("nowhere.txt")));
    for (const char* name : {"a.sql", "b.sql"}) {
        // isFile follows links and is true for a link to a regular file, so isSymLink has to be
        // checked too.
        const QFileInfo fi(dst + "/" + name);
        EXPECT_FALSE(fi.isSymLink()) << name;
        EXPECT_TRUE(fi.isFile()) << name;
    }
    EXPECT_EQ(readFile(dst + "/a.sql"), QByteArray("A"));
    EXPECT_EQ(allFiles(dst), (QStringList{"a.sql", "b.sql"}));
}

// Packing no files creates no archive at all, in line with the unpacker, which refuses a file
// count of zero.
TEST_F(KsArchiveTest, EmptyListWritesNothing) {
    const QString archive = root.filePath("none.kvb");
    PackArchive({}, archive);
    EXPECT_FALSE(QFile::exists(archive));
}

TEST_F(KsArchiveTest, MissingInputIsReportedAndLeavesNoArchive) {
    const QString archive = root.filePath("x.kvb");
    // Caught by hand instead of with EXPECT_THROW because the text matters. Only its start is
    // compared, which leaves room for a reason after the path.
    try {
        PackArchive({src + "/nothere.sql"}, archive);
        FAIL() << "no error";
    } catch (const EKsError& e) {
        EXPECT_TRUE(e.message().startsWith("File tidak dapat dibaca: " + src + "/nothere.sql")) << e.what();
    }
    // The failed pack may leave neither a partial archive under the final name nor a working file.
    EXPECT_FALSE(QFile::exists(archive));
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + "/tmpksdb"));
}

// Both slash and backslash separate folders, on any platform: "C:\\TEMP\\b.txt" becomes b.txt and
// "/etc/c.txt" becomes c.txt, each directly in the target.
TEST_F(KsArchiveTest, StoredFoldersAreDroppedFromEntryNames) {
    const QByteArray bytes =
        int32(3) + entry("sub/dir/a.txt", "A") + entry("C:\\TEMP\\b.txt", "B") + entry("/etc/c.txt", "C");
    UnpackArchive(archiveWith(bytes), dst);
    EXPECT_EQ(allFiles(dst), (QStringList{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(readFile(dst + "/b.txt"), QByteArray("B"));
    EXPECT_EQ(allFiles(root.path()), (QStringList{"out/a.txt", "out/b.txt", "out/c.txt", "test.kvb"}));
}

// One row of the table below: what labels the case in a failure message, bytes is the complete
// archive file.
struct BadArchive {
    const char* what;
    QByteArray bytes;
    QString reason; // the text after "Arsip <path> rusak: "
};

TEST_F(KsArchiveTest, BadArchivesFailClearlyAndWriteNothingOutside) {
    const QByteArray good = entry("evil.txt", "payload");
    // The bare zlib stream of the 7 bytes "payload", to be joined with names and sizes that do not
    // fit it.
    const QByteArray stream = qCompress(QByteArray("payload"), 9).mid(4);
    QByteArray corrupt = stream;
    // XOR with a non-zero value is sure to change the byte. Offset 5 lies behind the two header
    // bytes, so the stream still starts like a proper one and the damage is met while decoding.
    corrupt[5] = char(corrupt[5] ^ 0x55);
    // The cases follow the layout: count, name length, name, size, stream. The stream always holds
    // 7 bytes, so a stored size of 3 is reported as contents larger than the size and 0x7FFFFFFF
    // as smaller. Cutting 3 bytes off the stream removes most of zlib's 4-byte checksum, so the
    // stream never reaches its end even though the stored size of 7 is right.
    const QList<BadArchive> cases = {
        {"empty file", {}, "data terpotong"},
        {"count zero", int32(0), "jumlah file tidak valid (0)"},
        {"negative count", int32(-1) + good, "jumlah file tidak valid (-1)"},
        {"count larger than entries", int32(2) + good, "data terpotong"},
        {"count smaller than entries", int32(1) + good + entry("two.txt", "x"),
         "ada data setelah file terakhir (jumlah file tidak sesuai)"},
        {"negative name length", int32(1) + int32(-5) + "abc", "panjang nama file tidak valid (-5)"},
        {"huge name length", int32(1) + int32(0x7FFFFFFF) + "abc",
         "panjang nama file tidak valid (2147483647)"},
        {"name cut short", int32(1) + int32(100) + "evil.txt", "data terpotong"},
        {"parent name", int32(1) + entry("..", "x"), "nama file tidak valid (\"..\")"},
        {"parent folder", int32(1) + entry("../evil.txt", "x"), "nama file tidak valid (\"../evil.txt\")"},
        {"parent inside", int32(1) + entry("a/../../evil.txt", "x"),
         "nama file tidak valid (\"a/../../evil.txt\")"},
        {"windows parent", int32(1) + entry("..\\evil.txt", "x"), "nama file tidak valid (\"..\\evil.txt\")"},
        {"folder only", int32(1) + entry("dir/", "x"), "nama file tidak valid (\"dir/\")"},
        {"negative size", int32(1) + int32(8) + "evil.txt" + int32(-1) + stream,
         "ukuran file \"evil.txt\" tidak valid (-1)"},
        {"huge size", int32(1) + int32(8) + "evil.txt" + int32(0x7FFFFFFF) + stream,
         "isi file \"evil.txt\" lebih kecil dari ukurannya"},
        {"size too small", int32(1) + int32(8) + "evil.txt" + int32(3) + stream,
         "isi file \"evil.txt\" lebih besar dari ukurannya"},
        {"stream cut short", int32(1) + int32(8) + "evil.txt" + int32(7) + stream.left(stream.size() - 3),
         "data terpotong"},
        {"stream corrupt", int32(1) + int32(8) + "evil.txt" + int32(7) + corrupt, "data terkompresi file"},
    };
    for (const BadArchive& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = archiveWith(c.bytes);
        try {
            UnpackArchive(path, dst);
            // ADD_FAILURE does not return, so the remaining cases still run; FAIL would end the
            // test here.
            ADD_FAILURE() << "no error";
        } catch (const EKsError& e) {
            EXPECT_TRUE(e.message().startsWith("Arsip " + path + " rusak: " + c.reason)) << e.what();
        }
        // Earlier good entries may stay in the target; nothing lands anywhere else.
        QStringList outside = allFiles(root.path()).filter(QRegularExpression("^(?!out/)"));
        // The filter keeps paths that do not begin with "out/". What remains must be the archive
        // itself, even for the names that try to climb out.
        EXPECT_EQ(outside, QStringList{"test.kvb"});
        // Starts the next case with an empty target, so a file left by one case cannot affect
        // another.
        QDir(dst).removeRecursively();
        QDir().mkpath(dst);
    }
}

TEST_F(KsArchiveTest, BadEntryLeavesTheExistingFileOfItsNameAlone) {
    writeFile(dst + "/a.txt", "keep me");
    const QByteArray whole = entry("a.txt", randomBytes(200000, 3));
    // Cuts 100 bytes off the end of a large entry, so much of the file can be decoded before the
    // loss is noticed. The old a.txt must not be touched before its replacement is complete.
    const QString path = archiveWith(int32(1) + whole.left(whole.size() - 100));
    EXPECT_THROW(UnpackArchive(path, dst), EKsError);
    // The listing also shows that no half-written helper file stays in the target folder.
    EXPECT_EQ(allFiles(dst), QStringList{"a.txt"});
    EXPECT_EQ(readFile(dst + "/a.txt"), QByteArray("keep me"));
}

} // namespace
