#include "StoreDbFixture.h"
#include "setup/UpgradeDatabaseUnit.h"

namespace upgradedatabase_test {

using namespace storedb;

namespace {

int StatementsAfter(const QDate& level) {
    int n = 0;
    for (const TUpgradeStep& s : UpgradeSteps())
        if (s.Tanggal > level)
            n += int(s.Statements.size());
    return n;
}

class UpgradeDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { newSchema = new QStringList(Schema(*Create(QStringLiteral("baru")))); }
    static void TearDownTestSuite() {
        Drop(QStringLiteral("baru"));
        delete newSchema;
        newSchema = nullptr;
    }
    void TearDown() override { Drop(QStringLiteral("lama")); }

    // A database as the first release left it: no dated step, no applog.
    static std::unique_ptr<db::Connection> FirstRelease() {
        auto c = CreateBare(QStringLiteral("lama"));
        RunScript(*c, Fixture(QStringLiteral("FirstRelease.sql")), QStringLiteral(";"), {});
        return c;
    }

    static inline QStringList* newSchema = nullptr;
};

} // namespace

TEST(UpgradeSteps, AreTheDatedStepsInOrder) {
    const auto& steps = UpgradeSteps();
    ASSERT_EQ(steps.size(), 47);
    EXPECT_EQ(steps.first().Tanggal, QDate(2018, 2, 2));
    EXPECT_EQ(steps[22].Tanggal, QDate(2019, 6, 20));
    for (int i = 1; i < steps.size(); ++i)
        EXPECT_LT(steps[i - 1].Tanggal, steps[i].Tanggal);
    // The 23 steps of the first years hold 70 statements and one that gives layers without a
    // warehouse the 0 a lax server gave them; two later steps mend the cost tables, one
    // keys the numbered tables by date and number, one keys items by barcode, one keeps
    // the journals to take back, one keys the stock card, one keeps held carts whole and one gives
    // purchase-return slices their warehouse.
    EXPECT_EQ(StatementsAfter(QDate(2000, 1, 1)) - StatementsAfter(QDate(2019, 6, 20)), 71);
    EXPECT_EQ(steps[23].Statements,
              QStringList({"ALTER TABLE `barang_hpp_pakai` MODIFY `nourut` INT(11) NOT NULL"}));
    // The code lookup reads a scanned barcode by index.
    EXPECT_EQ(steps[26].Statements, QStringList({"ALTER TABLE `barang` ADD KEY `Barcode` (`Barcode`)"}));
    EXPECT_EQ(steps[27].Tanggal, QDate(2026, 12, 19));
    // Consignment slices get their layer's warehouse; the stock card is keyed by
    // document and by date.
    EXPECT_EQ(steps[28].Tanggal, QDate(2026, 12, 20));
    EXPECT_EQ(steps[28].Statements.size(), 3);
    // Held carts keep every line whole: a server-drawn number and one row per line.
    EXPECT_EQ(steps[29].Tanggal, QDate(2026, 12, 23));
    EXPECT_EQ(steps[29].Statements.size(), 2);
    // Purchase-return slices get their return's warehouse; its card procedure is renewed.
    EXPECT_EQ(steps[30].Tanggal, QDate(2026, 12, 24));
    EXPECT_EQ(steps[30].Statements.size(), 3);
    // Sales are read by period through a key on their date.
    EXPECT_EQ(steps[31].Tanggal, QDate(2026, 12, 27));
    EXPECT_EQ(steps[31].Statements, QStringList({"ALTER TABLE `jual` ADD KEY `tanggal` (`tanggal`)"}));
    // The pending-journal list is replaced by one that lists what posting takes.
    EXPECT_EQ(steps[32].Tanggal, QDate(2026, 12, 31));
    EXPECT_EQ(steps[32].Statements.size(), 2);
    // Cost layers are read by item through a key of their own.
    EXPECT_EQ(steps[33].Tanggal, QDate(2027, 1, 1));
    EXPECT_EQ(
        steps[33].Statements,
        QStringList({"ALTER TABLE `barang_hpp` ADD KEY `kodebarang` (`kodebarang`,`idgudang`,`tanggal`)"}));
    // The layers that settled a shortfall are found by a key of their own.
    EXPECT_EQ(steps[34].Tanggal, QDate(2027, 1, 2));
    EXPECT_EQ(steps[34].Statements,
              QStringList({"ALTER TABLE `barang_hpp` ADD KEY `qtypakaidulu` (`qtypakaidulu`)"}));
    // Each item's balance per warehouse and month is kept beside its stock card by
    // triggers, and the sale and purchase procedures read the stock before them by it.
    EXPECT_EQ(steps[35].Tanggal, QDate(2027, 1, 10));
    EXPECT_EQ(steps[35].Statements.size(), 18);
    EXPECT_TRUE(steps[35].Statements.last().startsWith("CREATE PROCEDURE `sp_kartu_stok_beli`"));
    // A document issuing stock reads the open layers by a key of their own, a receipt
    // the unsettled shortfalls.
    EXPECT_EQ(steps[36].Tanggal, QDate(2027, 1, 11));
    EXPECT_EQ(
        steps[36].Statements,
        QStringList({"ALTER TABLE `barang_hpp` ADD KEY `terbuka` (`kodebarang`,`idgudang`,`habis`,`tanggal`)",
                     "ALTER TABLE `barang_hpp_minus` ADD KEY `terbuka` (`kodebarang`,`disesuaikan`)"}));
    // A party's open credit is summed from keys of its own.
    EXPECT_EQ(steps[37].Tanggal, QDate(2027, 1, 12));
    EXPECT_EQ(steps[37].Statements.size(), 4);
    // Every document save leaves its token beside the document.
    EXPECT_EQ(steps[38].Tanggal, QDate(2027, 1, 20));
    ASSERT_EQ(steps[38].Statements.size(), 1);
    EXPECT_TRUE(steps[38].Statements[0].startsWith("CREATE TABLE `simpan_token`"));
    // Sales returns bring their goods back at cost: their card procedure is renewed.
    EXPECT_EQ(steps[39].Tanggal, QDate(2027, 1, 25));
    EXPECT_EQ(steps[39].Statements.size(), 2);
    // Unposting reaches a document's own shortfalls by its number.
    EXPECT_EQ(steps[42].Tanggal, QDate(2027, 3, 10));
    EXPECT_EQ(steps[42].Statements,
              QStringList({"ALTER TABLE `barang_hpp_minus` ADD KEY `notrans` (`notrans`)"}));
    // The margin report by item group walks the warehouses' sales by date and the
    // items' groups by keys of their own.
    EXPECT_EQ(steps[44].Tanggal, QDate(2027, 3, 25));
    EXPECT_EQ(steps[44].Statements,
              QStringList({"ALTER TABLE `jual` ADD KEY `gudang_periode` (`idgudang`,`tanggal`)",
                           "ALTER TABLE `barang` ADD KEY `grup` (`grup`)"}));
    // The stock card's date key carries the quantities it sums.
    EXPECT_EQ(steps[46].Tanggal, QDate(2027, 4, 2));
    EXPECT_EQ(steps[46].Statements,
              QStringList({"ALTER TABLE `kartu_stok` DROP KEY `tanggal`, ADD KEY `tanggal` "
                           "(`tanggal`,`stok_in`,`stok_out`)"}));
    EXPECT_EQ(NewestUpgradeStep(), steps.last().Tanggal);
    EXPECT_GT(NewestUpgradeStep(), QDate(2019, 6, 20));
}

TEST(UpgradeSteps, SkipOnlyTheErrorsOfAChangeAlreadyThere) {
    for (int code : {1022, 1050, 1060, 1061, 1068, 1091, 1304, 1305, 1826})
        EXPECT_TRUE(IsAlreadyAppliedError(code)) << code;
    for (int code : {0, 1054, 1064, 1142, 1146, 1205, 1213, 1265, 1452, 2006, 2013})
        EXPECT_FALSE(IsAlreadyAppliedError(code)) << code;
}

TEST_F(UpgradeDatabaseTest, FirstReleaseGetsApplogEveryStepAndTheNewSchema) {
    auto c = FirstRelease();
    const TUpgradeResult r = UpgradeDatabase(*c);
    EXPECT_EQ(r.Queued, 1 + StatementsAfter(QDate(2000, 1, 1))); // applog, then every step
    // Only the step of 19 November 2018 finds its column there: 15 October 2018 added it.
    EXPECT_EQ(r.Skipped, 1);
    EXPECT_EQ(r.Level, NewestUpgradeStep());
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT aid, aname, aver, DATE(aupdate), LENGTH(h) FROM applog")),
              QStringList({QStringLiteral("1|Tokoprimav2.6.0|3.0.0|%1|32")
                               .arg(NewestUpgradeStep().toString(Qt::ISODate))}));
    EXPECT_EQ(Schema(*c), *newSchema);
}

TEST_F(UpgradeDatabaseTest, IntermediateDatabaseGetsExactlyTheLaterStepsAndItsLayersTheirWarehouse) {
    auto c = FirstRelease();
    // As a program that knew the steps up to 19 November 2018 left it.
    EXPECT_EQ(TUpgradeDatabase(*c).Execute(QDate(2018, 11, 19)).Level, QDate(2018, 11, 19));
    c->execute(
        QStringLiteral("UPDATE applog SET adate = '2018-03-01 08:00:00', aname = 'lama', aver = '1.0'"));
    const QStringList identity = Rows(*c, QStringLiteral("SELECT aname, aver, adate FROM applog"));
    RunScript(
        *c,
        QStringLiteral(
            "INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), (2, 'Gudang Stok');"
            "INSERT INTO barang (kodebarang, kode, nama, idsatuan) VALUES ('B0000001', 'K1', 'Satu', NULL);"
            "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang) VALUES ('BL1', '2018-05-01', 1, 2);"
            "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe) VALUES ('ST1', '2018-05-02', 1);"
            "INSERT INTO stoktaking_detail (nostoktaking, kodebarang, idgudang, qty, harga) "
            "  VALUES ('ST1', 'B0000001', 1, 3, 10);"
            "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, habis) VALUES "
            "  ('BL1', 'B0000001', '2018-05-01', 5, 1, 10, 0), ('ST1', 'B0000001', '2018-05-02', 3, 0, 10, "
            "0);"),
        QStringLiteral(";"), {});

    const TUpgradeResult r = UpgradeDatabase(*c);
    EXPECT_EQ(r.Queued, StatementsAfter(QDate(2018, 11, 19)));
    EXPECT_EQ(r.Skipped, 0); // no later step was there yet, and no earlier one ran again
    EXPECT_EQ(
        Rows(*c, QStringLiteral("SELECT notrans, idgudang, qtybrg, qtypakai, qtypakaidulu FROM barang_hpp "
                                "ORDER BY notrans")),
        QStringList({"BL1|2|5.0000|1.0000|0.0000", "ST1|1|3.0000|0.0000|0.0000"}));
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT aname, aver, adate FROM applog")), identity);
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT DATE(aupdate) FROM applog")).toDate(), NewestUpgradeStep());
    EXPECT_EQ(Schema(*c), *newSchema);
}

// A transfer's layer, written before layers had a warehouse, matches no purchase or
// adjustment, and a shortfall of a sale made without a warehouse has none either.
// The keys that take the warehouse in need a value a strict server does not invent.
TEST_F(UpgradeDatabaseTest, LayersAndShortfallsWithoutAWarehouseGetWarehouseZero) {
    auto c = FirstRelease();
    TUpgradeDatabase(*c).Execute(QDate(2018, 11, 19));
    c->execute(QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp) "
                              "VALUES ('MT1', 'B0000001', '2018-05-03', 2, 10)"));
    TUpgradeDatabase(*c).Execute(QDate(2019, 2, 11));
    c->execute(QStringLiteral("INSERT INTO barang_hpp_minus (notrans, kodebarang, tanggal, qtypakai, hpp) "
                              "VALUES ('JP1', 'B0000001', '2019-02-12', 1, 10)"));

    const TUpgradeResult r = UpgradeDatabase(*c);
    EXPECT_EQ(r.Level, NewestUpgradeStep());
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT notrans, idgudang, qtybrg FROM barang_hpp")),
              QStringList({"MT1|0|2.0000"}));
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT notrans, idgudang, qtypakai FROM barang_hpp_minus")),
              QStringList({"JP1|0|1.0000"}));
    EXPECT_EQ(Schema(*c), *newSchema);
}

TEST_F(UpgradeDatabaseTest, ASecondRunChangesNothing) {
    auto c = FirstRelease();
    UpgradeDatabase(*c);
    const QStringList row = Rows(*c, QStringLiteral("SELECT * FROM applog"));
    const QStringList schema = Schema(*c);
    QStringList sent;
    db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
    const TUpgradeResult r = UpgradeDatabase(*c);
    db::Connection::setStatementObserver({});
    EXPECT_EQ(r.Queued, 0);
    EXPECT_EQ(r.Level, NewestUpgradeStep());
    for (const QString& s : sent)
        EXPECT_FALSE(s.contains(QStringLiteral("ALTER")) || s.contains(QStringLiteral("CREATE"))) << s;
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT * FROM applog")), row);
    EXPECT_EQ(Schema(*c), schema);
}

// Purchase-return slices stored without a warehouse get their return's warehouse
// and the date of the layer they took there (not the other warehouse's layer of the
// same purchase); running the step again changes nothing.
TEST_F(UpgradeDatabaseTest, PurchaseReturnSlicesGetTheirReturnsWarehouseOnceOnly) {
    auto c = FirstRelease();
    TUpgradeDatabase(*c).Execute(QDate(2026, 12, 23));
    RunScript(
        *c,
        QStringLiteral(
            "INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), (2, 'Gudang Stok');"
            "INSERT INTO barang (kodebarang, kode, nama, idsatuan) VALUES ('B1', 'K1', 'Satu', NULL);"
            "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang) VALUES ('BL1', '2026-05-01', 1, 2);"
            "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idgudang, posting) "
            "  VALUES ('RB1', '2026-05-03', 'BL1', 2, 1);"
            "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, hpp, habis) "
            "  VALUES ('BL1', 'B1', 1, '2026-04-30', 5, 0, 10, 0), ('BL1', 'B1', 2, '2026-05-01', 5, 2, 10, "
            "0);"
            "INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, "
            "  jenistransaksi, qtypakai, idgudang, tglbrgmasuk) VALUES "
            "  ('RB1', 'B1', 1, '2026-05-03', 'BL1', 5, 2, NULL, NULL),"
            "  ('JL1', 'B1', 1, '2026-05-03', 'BL1', 1, 1, NULL, NULL);"),
        QStringLiteral(";"), {});
    const QString slices = QStringLiteral("SELECT notranspakai, idgudang, tglbrgmasuk FROM barang_hpp_pakai "
                                          "ORDER BY notranspakai");
    const QStringList expected{"JL1|<null>|<null>", "RB1|2|2026-05-01"};
    EXPECT_EQ(UpgradeDatabase(*c).Queued, StatementsAfter(QDate(2026, 12, 23)));
    EXPECT_EQ(Rows(*c, slices), expected);
    c->execute(QStringLiteral("UPDATE applog SET aupdate = '2026-12-23 00:00:00'"));
    EXPECT_EQ(UpgradeDatabase(*c).Queued, StatementsAfter(QDate(2026, 12, 23)));
    EXPECT_EQ(Rows(*c, slices), expected);
}

TEST_F(UpgradeDatabaseTest, AStepThatTimesOutStopsTheRunAndTheNextRunFinishesIt) {
    auto c = FirstRelease();
    TUpgradeDatabase(*c).Execute(QDate(2019, 5, 21));
    const QStringList before = Rows(*c, QStringLiteral("SELECT * FROM applog"));

    // Another station holds the table of the 20 June 2019 step in an open transaction.
    auto other = testsupport::connectServer();
    other->execute(QStringLiteral("USE `%1`").arg(Name(QStringLiteral("lama"))));
    other->startTransaction();
    other->execute(QStringLiteral("SELECT * FROM pending"));
    c->execute(QStringLiteral("SET SESSION lock_wait_timeout = 1"));
    try {
        UpgradeDatabase(*c);
        FAIL() << "the step must time out";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), 1205);
        EXPECT_TRUE(e.statement().contains(QStringLiteral("ALTER TABLE `pending`"))) << e.statement();
    }
    EXPECT_EQ(Rows(*c, QStringLiteral("SELECT * FROM applog")), before);
    EXPECT_EQ(
        Value(*c, QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                 "DATABASE() AND table_name = 'pending' AND column_name = 'idpelanggan'"))
            .toInt(),
        0);

    other->rollback();
    const TUpgradeResult r = UpgradeDatabase(*c);
    EXPECT_EQ(r.Level, NewestUpgradeStep());
    EXPECT_EQ(Schema(*c), *newSchema);
}

TEST_F(UpgradeDatabaseTest, AnUnreadableApplogRunsNoStep) {
    auto c = FirstRelease();
    TUpgradeDatabase(*c).Execute(QDate(2019, 5, 21));
    c->execute(QStringLiteral("ALTER TABLE applog CHANGE aupdate aupdate_lama TIMESTAMP NULL DEFAULT NULL"));
    try {
        UpgradeDatabase(*c);
        FAIL() << "an unknown applog must stop the upgrade";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), 1054);
    }
    EXPECT_EQ(
        Value(*c, QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                 "DATABASE() AND table_name = 'pending' AND column_name = 'idpelanggan'"))
            .toInt(),
        0);
}

TEST_F(UpgradeDatabaseTest, AnEmptyApplogCountsAsEarlierThanEveryStep) {
    auto c = FirstRelease();
    UpgradeDatabase(*c);
    c->execute(QStringLiteral("UPDATE applog SET aupdate = NULL"));
    const TUpgradeResult r = UpgradeDatabase(*c);
    EXPECT_EQ(r.Queued, 1 + StatementsAfter(QDate(2000, 1, 1)));
    // Everything fails as already there but the applog row, eight procedures (drop and
    // create), four layer and shortfall updates, the consignment and purchase-return
    // slices' updates, the re-made foreign key (drop and add), the modifications of
    // jual.tanggal, of the three cost-table keys and of the held carts' number, the
    // kept card balances' three procedures, three triggers and refill, and the
    // versions' first row (kept as it is) and their twelve re-made triggers, and the
    // kept open credit's twelve triggers, procedure (drop and create) and refill, and
    // the report copy's new version (its column kept as it is, its value made anew)
    // with its ten triggers and the six re-made ones, and the stock card's date key
    // made anew.
    EXPECT_EQ(r.Skipped, r.Queued - 1 - 16 - 6 - 2 - 5 - 16 - 13 - 15 - 17 - 1);
    EXPECT_EQ(Value(*c, QStringLiteral("SELECT DATE(aupdate) FROM applog")).toDate(), NewestUpgradeStep());
    EXPECT_EQ(Schema(*c), *newSchema);
}

} // namespace upgradedatabase_test
