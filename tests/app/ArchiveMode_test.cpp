// The program started with a backup archive: it unpacks it and ends, with no
// window and no database. Runs the built program as a separate process.
#include "support/TestFiles.h"
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using testsupport::allFiles;
using testsupport::readFile;

QString programPath() {
    const QString env = qEnvironmentVariable("TP_PRIMATOKO_EXE");
    if (!env.isEmpty())
        return env;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../primatoko"));
}

QByteArray int32(qint32 v) {
    const qint32 le = qToLittleEndian(v);
    return QByteArray(reinterpret_cast<const char*>(&le), sizeof le);
}

QByteArray entry(const QByteArray& name, const QByteArray& data) {
    return int32(qint32(name.size())) + name + int32(qint32(data.size())) + qCompress(data, 9).mid(4);
}

void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

struct ProgramRun {
    int exitCode = -1;
    QByteArray stdErr;
};

// No display platform at all: a program that created a window would fail to start.
ProgramRun runProgram(const QStringList& args, const QString& workDir, const QByteArray& platform = "none") {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(programPath(), args);
    ProgramRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "program did not end";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.stdErr = p.readAllStandardError();
    return r;
}

class ArchiveModeTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString dir; // the archive's folder, one below root
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(programPath()))
            << "build the primatoko target first: " << qPrintable(programPath());
        dir = root.filePath(QStringLiteral("backup"));
        QDir().mkpath(dir);
    }
};

const QByteArray kScript = "CREATE TABLE t (id int);\nINSERT INTO t VALUES (1);\n";

TEST_F(ArchiveModeTest, CapitalExtensionUnpacksAndRenamesWithoutWindow) {
    const QString archive = dir + "/toko 2024.sql.KVB";
    writeFile(archive, int32(1) + entry("backupdatabase.sql", kScript));
    const ProgramRun r = runProgram({archive}, root.path());
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.constData();
    EXPECT_EQ(r.stdErr, QByteArray());
    EXPECT_EQ(allFiles(root.path()), (QStringList{"backup/toko 2024.sql", "backup/toko 2024.sql.KVB"}));
    EXPECT_EQ(readFile(dir + "/toko 2024.sql"), kScript);
}

TEST_F(ArchiveModeTest, StoredFolderIsDroppedAndBareNameUnpacksIntoCurrentFolder) {
    writeFile(dir + "/b.kvb", int32(1) + entry("C:\\Temp\\backupdatabase.sql", kScript));
    const ProgramRun r = runProgram({"b.kvb"}, dir);
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.constData();
    EXPECT_EQ(allFiles(root.path()), (QStringList{"backup/b", "backup/b.kvb"}));
    EXPECT_EQ(readFile(dir + "/b"), kScript);
}

TEST_F(ArchiveModeTest, TakenNameKeepsTheUnpackedFileSilently) {
    writeFile(dir + "/x.sql", "older dump");
    writeFile(dir + "/x.sql.kvb", int32(1) + entry("backupdatabase.sql", kScript));
    const ProgramRun r = runProgram({dir + "/x.sql.kvb"}, root.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.stdErr, QByteArray());
    EXPECT_EQ(readFile(dir + "/x.sql"), QByteArray("older dump"));
    EXPECT_EQ(readFile(dir + "/backupdatabase.sql"), kScript);
}

// Links placed in the archive's folder under the entry's name, or under the name
// the dump takes afterwards, are never written through: the files they point to
// stay as they were (or absent), and the dump is a regular file of its own.
TEST_F(ArchiveModeTest, LinksInTheFolderAreNeverWrittenThrough) {
    const QString outside = root.filePath("profile");
    writeFile(outside, "keep me");
    ASSERT_TRUE(QFile::link(outside, dir + "/backupdatabase.sql"));
    ASSERT_TRUE(QFile::link(root.filePath("created-elsewhere"), dir + "/x.sql"));
    writeFile(dir + "/x.sql.kvb", int32(1) + entry("backupdatabase.sql", kScript));
    const ProgramRun r = runProgram({dir + "/x.sql.kvb"}, root.path());
    EXPECT_EQ(r.exitCode, 0) << r.stdErr.constData();
    EXPECT_EQ(readFile(outside), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("created-elsewhere")));
    // The taken name keeps the dump under its own name, now a regular file.
    const QFileInfo dump(dir + "/backupdatabase.sql");
    EXPECT_FALSE(dump.isSymLink());
    EXPECT_EQ(readFile(dump.filePath()), kScript);
    EXPECT_TRUE(QFileInfo(dir + "/x.sql").isSymLink());

    QFile::remove(dir + "/x.sql");
    QFile::remove(dir + "/backupdatabase.sql");
    ASSERT_TRUE(QFile::link(outside, dir + "/backupdatabase.sql"));
    const ProgramRun again = runProgram({dir + "/x.sql.kvb"}, root.path());
    EXPECT_EQ(again.exitCode, 0) << again.stdErr.constData();
    EXPECT_EQ(readFile(outside), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo(dir + "/x.sql").isSymLink());
    EXPECT_EQ(readFile(dir + "/x.sql"), kScript);
    EXPECT_EQ(testsupport::fileMode(dir + "/x.sql"), 0600);
}

TEST_F(ArchiveModeTest, BadArchivesReportOnStandardErrorAndFail) {
    const QByteArray good = entry("backupdatabase.sql", kScript);
    const struct {
        const char* what;
        QByteArray bytes;
        const char* message;
        bool firstEntryWritten; // entries written before the damage stay
    } cases[] = {
        {"truncated", int32(1) + good.left(good.size() - 5), "rusak: data terpotong", false},
        {"wrong count", int32(3) + good, "rusak: data terpotong", true},
        {"huge name length", int32(1) + int32(0x7FFFFFFF) + "x", "rusak: panjang nama file tidak valid",
         false},
        {"negative size", int32(1) + int32(5) + "a.sql" + int32(-7) + qCompress(kScript).mid(4),
         "rusak: ukuran file \"a.sql\" tidak valid (-7)", false},
        {"parent folder", int32(1) + entry("../evil.sql", kScript), "rusak: nama file tidak valid", false},
        {"not an archive", "plain text, not an archive", "rusak: panjang nama file tidak valid", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = dir + "/bad.kvb";
        writeFile(archive, c.bytes);
        const ProgramRun r = runProgram({archive}, root.path());
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.stdErr.contains(c.message)) << r.stdErr.constData();
        EXPECT_TRUE(r.stdErr.contains(QFile::encodeName(archive))) << r.stdErr.constData();
        // Nothing goes outside the archive's folder.
        EXPECT_EQ(allFiles(root.path()), c.firstEntryWritten
                                             ? QStringList({"backup/backupdatabase.sql", "backup/bad.kvb"})
                                             : QStringList{"backup/bad.kvb"});
        if (c.firstEntryWritten)
            EXPECT_EQ(readFile(dir + "/backupdatabase.sql"), kScript);
        QFile::remove(dir + "/backupdatabase.sql");
    }
    const ProgramRun missing = runProgram({dir + "/nothere.kvb"}, root.path());
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_TRUE(missing.stdErr.contains("Arsip tidak dapat dibuka")) << missing.stdErr.constData();
}

TEST_F(ArchiveModeTest, OtherArgumentsStartTheProgramNormally) {
    // With no display platform a normal start fails while creating the application,
    // which shows that only the archive extension selects archive mode.
    writeFile(dir + "/dump.sql", kScript);
    const ProgramRun r = runProgram({dir + "/dump.sql"}, root.path(), "no-such-platform");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.stdErr.contains("platform plugin")) << r.stdErr.constData();
    EXPECT_EQ(allFiles(dir), QStringList{"dump.sql"}); // (a core file of the failed start may land in root)
}

} // namespace
