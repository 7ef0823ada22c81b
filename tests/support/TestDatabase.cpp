/*
 * Gives the test process a database of its own on the server the environment names. Settings are
 * read afresh for each new connection, while the database name is fixed at its first use.
 * Connecting to the test database or installing KsDB first makes sure that it exists, and
 * g_created remembers that for the rest of the process.
 */
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {
bool g_created = false;

QString env(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

void dropAtExit() {
    if (!g_created)
        return;
    // An exception leaving an exit handler would terminate the program, so a failed drop is
    // swallowed.
    try {
        auto c = connectServer();
        c->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(testDatabaseName()));
    } catch (...) {
    }
}
} // namespace

ServerSettings ServerSettings::fromEnv() {
    ServerSettings s;
    s.host = env("TP_DB_HOST");
    if (s.host.isEmpty())
        s.host = QStringLiteral("127.0.0.1");
    // An unset or non-numeric port becomes 0, which the check below rejects. Unlike host and user,
    // the port has no default.
    s.port = env("TP_DB_PORT").toInt();
    s.user = env("TP_DB_USER");
    if (s.user.isEmpty())
        s.user = QStringLiteral("root");
    s.password = env("TP_DB_PASS");
    if (s.port == 0)
        throw std::runtime_error("TP_DB_PORT is not set: run the tests through ./test.sh, which starts the "
                                 "private database server");
    return s;
}

QString testDatabaseName() {
    // Needs the application object for the program's path. "Sales-Test" with process id 42 gives
    // t_sales_test_42.
    static const QString name = [] {
        QString prog = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower();
        prog.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
        return QStringLiteral("t_%1_%2").arg(prog.left(40)).arg(::getpid());
    }();
    return name;
}

std::unique_ptr<db::Connection> connectServer() {
    const ServerSettings s = ServerSettings::fromEnv();
    auto c = std::make_unique<db::Connection>();
    c->setHostName(s.host);
    c->setPort(s.port);
    c->setUser(s.user);
    c->setPassword(s.password);
    c->connect();
    return c;
}

// Made as the program makes a shop's database (utf8, utf8_general_ci): its stored
// procedures take their variables' collation from the database, and a variable of
// another collation than the tables' columns turns their key lookups into scans.
static void ensureDatabase() {
    if (g_created)
        return;
    auto c = connectServer();
    c->execute(
        QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8 COLLATE utf8_general_ci")
            .arg(testDatabaseName()));
    // Set only after the CREATE succeeded, so a failed attempt is tried again at the next call.
    g_created = true;
    std::atexit(dropAtExit);
}

std::unique_ptr<db::Connection> connectTestDb() {
    ensureDatabase();
    auto c = connectServer();
    c->disconnect();
    c->setDatabase(testDatabaseName());
    c->connect();
    return c;
}

TKsDB* installKsDB() {
    ensureDatabase();
    if (!KsDB) {
        new TKsDB(qApp);
        // Static, because KsDB keeps pointing into this folder after the block ends, and
        // QTemporaryDir deletes its folder when destroyed.
        static QTemporaryDir dir;
        KsDB->SetSettingFile(QDir(dir.path()).filePath(QStringLiteral("setting.ini")));
    }
    const ServerSettings s = ServerSettings::fromEnv();
    // Also brings KsDB back when a test has pointed it at another database.
    if (!KsDB->FDBCon->isConnected() || KsDB->FDBCon->database() != testDatabaseName())
        KsDB->ConnectTo(s.host, s.user, s.password, testDatabaseName(), s.port);
    return KsDB;
}

int UnusedPort() {
    // Binding to port 0 lets the system choose, and getsockname reads the choice. The result is 0
    // if either fails. Once closed, the port may be taken by another process.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

void resetTestDb() {
    auto c = connectServer();
    c->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(testDatabaseName()));
    c->execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8 COLLATE utf8_general_ci")
                   .arg(testDatabaseName()));
    g_created = true;
    if (KsDB && KsDB->FDBCon->isConnected() && KsDB->FDBCon->database() == testDatabaseName())
        KsDB->FDBCon->reconnect();
}

} // namespace testsupport
