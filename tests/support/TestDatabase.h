#pragma once
// The private MariaDB server that ./test.sh starts is described by the environment
// (TP_DB_HOST, TP_DB_PORT, TP_DB_USER, TP_DB_PASS). Each test program works in a
// database of its own, created on first use and dropped when the program ends.
#include "platform/DbConnection.h"
#include <memory>

class TKsDB;

namespace testsupport {

struct ServerSettings {
    QString host;
    int port = 0;
    QString user;
    QString password;
    static ServerSettings fromEnv();
};

// The name of this program's own database ("t_<program>_<pid>").
QString testDatabaseName();
// A new connection to this program's database (created when missing).
std::unique_ptr<db::Connection> connectTestDb();
// A connection to the server without a database selected.
std::unique_ptr<db::Connection> connectServer();
// Creates the process-wide KsDB when missing and connects its FDBCon to this
// program's database. Its setting file points into a temporary folder.
TKsDB* installKsDB();
// A local port nobody listens on (taken from the system, then let go), for tests of
// an unreachable server.
int UnusedPort();
// Drops and re-creates this program's database (and reconnects KsDB when installed).
void resetTestDb();

} // namespace testsupport
