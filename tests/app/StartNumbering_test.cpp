// The start-up of the program on a new store database: after the schema upgrade
// every numbered document kind gets its numbering row, so the first point
// redemption, cash entry or order numbers without anyone opening the program
// settings first.
#include "app/MenuHooks.h"
#include "app/MenuUtamaUnit.h"
#include "platform/DbTransaction.h"
#include "schema/StoreDbFixture.h"
#include "support/MessageRecorder.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <gtest/gtest.h>

namespace {

TEST(StartNumbering, TheFirstNumberOfEveryKindWorksOnANewDatabase) {
    MessageRecorder rec;
    testsupport::installKsDB();
    auto created = storedb::Create(QStringLiteral("mulai"));
    db::Connection& conn = *KsDB->FDBCon;
    conn.execute(QStringLiteral("USE `%1`").arg(storedb::Name(QStringLiteral("mulai"))));
    // A new database holds the rows its seed writes, not those of the later kinds.
    EXPECT_EQ(storedb::Value(
                  conn, QStringLiteral("SELECT COUNT(*) FROM tempnomor WHERE idnomor IN (18, 19, 21, 22)"))
                  .toInt(),
              0);

    TfrmMenuUtama frm;
    InstallMenuHooks(frm);
    ASSERT_TRUE(frm.hooks.ensureNumbering);
    frm.hooks.ensureNumbering();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join(" / ");

    struct Kind {
        int kind;
        const char* table;
        const char* number;
        const char* expected;
    };
    const QDate day(2026, 12, 17);
    for (const Kind& k : {Kind{18, "rewardpoin_penukaran", "nomor", "PST.RW202612170001"},
                          Kind{19, "aruskas", "nomor", "PST.KAS202612170001"},
                          Kind{21, "ordersupplier", "nomor", "PST.POs202612170001"},
                          Kind{22, "orderpelanggan", "nomor", "PST.POp202612170001"}}) {
        db::Transaction t(conn);
        EXPECT_EQ(GetNomorOtomatis(conn, k.kind, QString::fromLatin1(k.table), QString::fromLatin1(k.number),
                                   QStringLiteral("tanggal"), day, QString(), QStringLiteral("hari")),
                  QString::fromLatin1(k.expected));
    }
    // Every later start finds them there and changes nothing.
    const QStringList rows = storedb::Rows(conn, QStringLiteral("SELECT * FROM tempnomor ORDER BY idnomor"));
    frm.hooks.ensureNumbering();
    EXPECT_EQ(storedb::Rows(conn, QStringLiteral("SELECT * FROM tempnomor ORDER BY idnomor")), rows);
    EXPECT_EQ(rec.count(), 0);

    // A prefix another kind holds already is told, and the start goes on.
    conn.execute(QStringLiteral("DELETE FROM tempnomor WHERE idnomor = 22"));
    conn.execute(QStringLiteral("UPDATE tempnomor SET prefix = 'POp' WHERE idnomor = 13"));
    frm.hooks.ensureNumbering();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text,
              QStringLiteral(
                  "Prefix POp untuk nomor 22 (Order Pelanggan) sudah dipakai oleh nomor 13 (TukarSupplier)"));

    conn.execute(QStringLiteral("USE `%1`").arg(testsupport::testDatabaseName()));
    storedb::Drop(QStringLiteral("mulai"));
}

} // namespace
