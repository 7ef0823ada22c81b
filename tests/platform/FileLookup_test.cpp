#include "platform/FileLookup.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Templates and pictures are named in any case ("NotaPenjualan.Fr3", "BG.JPG"); the
// file system may tell the cases apart, the lookup does not.
TEST(FileLookup, NamesMatchWithoutRegardToCaseInsideTheirFolder) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    touch(dir.filePath("NotaPenjualan.Fr3"));
    touch(dir.filePath(".Hidden.jpg"));
    ASSERT_TRUE(dir.mkdir("images"));
    touch(dir.filePath("images/BG.JPG"));

    EXPECT_EQ(FindFileNoCase(dir.filePath("notapenjualan.fr3")), dir.filePath("NotaPenjualan.Fr3"));
    EXPECT_EQ(FindFileNoCase(dir.filePath("NotaPenjualan.Fr3")), dir.filePath("NotaPenjualan.Fr3"));
    EXPECT_EQ(FindFileNoCase(dir.filePath("images/bg.jpg")), dir.filePath("images/BG.JPG"));
    EXPECT_EQ(FindFileNoCase(dir.filePath(".hidden.JPG")), dir.filePath(".Hidden.jpg"));
    // Nothing of that name, or a folder of that name: none.
    EXPECT_EQ(FindFileNoCase(dir.filePath("none.fr3")), QString());
    EXPECT_EQ(FindFileNoCase(dir.filePath("IMAGES")), QString());
    EXPECT_EQ(FindFileNoCase(QString()), QString());
}

TEST(FileLookup, AnExactMatchWinsOverAnotherCase) {
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    touch(dir.filePath("style.fs3"));
    touch(dir.filePath("STYLE.FS3"));
    EXPECT_EQ(FindFileNoCase(dir.filePath("STYLE.FS3")), dir.filePath("STYLE.FS3"));
    EXPECT_EQ(FindFileNoCase(dir.filePath("style.fs3")), dir.filePath("style.fs3"));
}

} // namespace
