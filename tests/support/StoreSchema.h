#pragma once
// The whole store schema in this program's database, built once per program, and
// emptying a set of its tables between tests. (Test programs link the setup
// library, which builds the schema as a new shop's database is built.)
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include <initializer_list>

namespace testsupport {

// A new connection to this program's database, holding the full store schema.
inline std::unique_ptr<db::Connection> connectStoreDb() {
    static bool built = false;
    if (!built) {
        auto c = connectTestDb();
        BuatDatabase(*c, testDatabaseName(), TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        built = true;
    }
    return connectTestDb();
}

// Empties the tables, foreign-key checks off meanwhile, so the order does not matter.
// Emptying fires no trigger: the stations' copies of the items are told and the
// parties' kept open credit is summed afresh, as the store's own emptying does.
inline void emptyTables(db::Connection& c, std::initializer_list<const char*> tables) {
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    for (const char* t : tables)
        c.execute(QStringLiteral("TRUNCATE TABLE `%1`").arg(QLatin1String(t)));
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    c.execute(QStringLiteral("CALL sp_kredit_saldo()"));
    c.execute(QStringLiteral("TRUNCATE TABLE barang_versi"));
    c.execute(QStringLiteral(
        "UPDATE versidata SET barang = UUID_SHORT(), satuan = UUID_SHORT(), referensi = UUID_SHORT() "
        "WHERE id = 1"));
}

} // namespace testsupport
