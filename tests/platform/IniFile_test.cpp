/*
 * Takes a settings file through load, change, save and a second load, then checks the values, the
 * file's permissions and its bytes on disk.
 */
#include "platform/IniFile.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(IniFileTest, KeepsRawBytesAndOtherLinesAndIsPrivate) {
    QTemporaryDir dir;
    const QString path = dir.filePath("setting.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; comment\r\n[Database]\r\nServer=host1\r\n[other]\r\nx=1\r\n");
    }
    IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("database", "SERVER"), "host1");
    // The length is given because the zero byte would otherwise end the string early. The "="
    // inside the value must not be taken for the key separator.
    const QByteArray raw("\xbe\x9d\x00\xff=x", 6);
    ini.setRawValue("database", "password", raw);
    ini.setIntValue("database", "port", 9393);
    ini.setValue("backup", "directory", "/tmp/b k");
    ASSERT_TRUE(ini.save());

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    IniFile again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.rawValue("database", "password"), raw);
    EXPECT_EQ(again.intValue("database", "port", 0), 9393);
    EXPECT_EQ(again.intValue("database", "missing", 7), 7);
    EXPECT_EQ(again.value("other", "x"), "1");
    EXPECT_EQ(again.value("backup", "directory"), "/tmp/b k");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The password joins the existing section, after its last key, and the header keeps its
    // spelling although the key was set under "database".
    EXPECT_TRUE(f.readAll().startsWith("; comment\r\n[Database]\r\nServer=host1\r\npassword="));
}
