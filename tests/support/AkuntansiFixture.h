#pragma once
// The accounting stand-in beside the program's store database: made once per
// program in a second database (dropped when the program ends), with every account
// role, two banks and two cash items set in the store.
#include "finance/FinanceSql.h"
#include "finance/GLUnit.h"
#include "platform/DbTransaction.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <memory>

namespace fintest {

inline QString AkName() {
    return testsupport::testDatabaseName() + QStringLiteral("_ak");
}

// The stand-in's tables and procedure in c's database.
inline void BuatAkuntansi(db::Connection& c) {
    BuatDatabaseAkuntansi(c);
}

// The program's store database (made once, KsDB's store connection on it, the
// numbering rows ensured as at every start) and the stand-in beside it; each call
// is a station of its own on the store.
inline std::unique_ptr<db::Connection> Store() {
    static bool made = false;
    storefixture::Install();
    if (!made) {
        {
            db::Transaction t(*KsDB->FDBCon);
            EnsureNumbering(*KsDB->FDBCon);
            t.commit();
        }
        auto s = testsupport::connectServer();
        s->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(AkName()));
        s->execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8").arg(AkName()));
        s->disconnect();
        s->setDatabase(AkName());
        s->connect();
        BuatAkuntansi(*s);
        static struct Cleanup {
            ~Cleanup() {
                try {
                    testsupport::connectServer()->execute(
                        QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(AkName()));
                } catch (...) {
                }
            }
        } cleanup;
        made = true;
    }
    return storefixture::Station();
}

inline std::unique_ptr<db::Connection> Akuntansi() {
    Store();
    auto c = testsupport::connectServer();
    c->disconnect();
    c->setDatabase(AkName());
    c->connect();
    return c;
}

// Every account role set, two banks and two cash items with their accounts.
inline void SetelAkun(db::Connection& c) {
    c.execute(QStringLiteral("DELETE FROM `settingakun` WHERE `idsetting` = 12"));
    c.execute(QStringLiteral("UPDATE `settingakun` SET `kodeakun` = ELT(`idsetting`, '1111', '1151', '311', "
                             "'1131', '411', '511', '211', '414', '516', '517', '514')"));
    IsiSettingAkun(c);
    c.execute(QStringLiteral("UPDATE `settingakun` SET `kodeakun` = '518' WHERE `idsetting` = 12"));
    c.execute(
        QStringLiteral("INSERT INTO `bank` (`idbank`, `namabank`, `kodeakun`) VALUES (1, 'BCA', '1121'), "
                       "(2, 'Mandiri', '1122')"));
    c.execute(QStringLiteral("INSERT INTO `itemtransaksi` (`iditemtransaksi`, `nama`, `kodeakun`) VALUES "
                             "(1, 'Listrik', '611'), (2, 'Lain', '421')"));
}

} // namespace fintest
