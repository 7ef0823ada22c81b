// The first number of a new period reads the highest number of the period by the
// document's date. Every numbered table keeps a key on (date, number), so that read
// is a range of that key and never a scan of the whole table.
#include "StoreDbFixture.h"
#include "platform/DbTransaction.h"
#include "units/TypeUnit.h"
#include <gtest/gtest.h>

namespace numberingkeys_test {

namespace {

struct Numbered {
    int kind;
    const char* table;
    const char* number;
    const char* date;
};

// The kinds whose numbers restart every day, month or year, with the table, number
// and date columns their saves number by.
const Numbered kNumbered[] = {
    {1, "jual", "nonota", "tanggal"},
    {2, "beli", "nofaktur", "tanggal"},
    {3, "stoktaking", "nostoktaking", "tanggal"},
    {4, "mutasistok", "nomutasistok", "tanggal"},
    {5, "returjual", "noreturjual", "tanggal"},
    {6, "returbeli", "noreturbeli", "tanggal"},
    {7, "jual", "nonota", "tanggal"},
    {9, "pembayaran", "idpembayaran", "tanggal"},
    {10, "penerimaan", "idpenerimaan", "tanggal"},
    {12, "penukaran_pelanggan", "nopenukaranpelanggan", "tglpenukaran"},
    {13, "penukaran_supplier", "nopenukaranSupplier", "tglpenukaran"},
    {18, "rewardpoin_penukaran", "nomor", "tanggal"},
    {19, "aruskas", "nomor", "tanggal"},
    {21, "ordersupplier", "nomor", "tanggal"},
    {22, "orderpelanggan", "nomor", "tanggal"},
};

TEST(NumberingKeys, TheFirstNumberOfAPeriodReadsARangeOfTheDateKey) {
    auto c = storedb::Create(QStringLiteral("nomor"));
    EnsureNumbering(*c);
    // The period read is the statement that asks for the highest number by date.
    QStringList sent;
    db::Connection::setStatementObserver([&](const QString& sql) { sent << sql; });
    for (const Numbered& n : kNumbered) {
        SCOPED_TRACE(n.table);
        sent.clear();
        {
            db::Transaction t(*c);
            GetNomorOtomatis(*c, n.kind, QString::fromLatin1(n.table), QString::fromLatin1(n.number),
                             QString::fromLatin1(n.date), QDate(2026, 12, 17), QString(),
                             QStringLiteral("hari"));
        }
        QString periodRead;
        for (const QString& s : sent)
            if (s.startsWith(QLatin1String("select max("), Qt::CaseInsensitive))
                periodRead = s;
        ASSERT_FALSE(periodRead.isEmpty()) << sent.join(" / ");
        db::Query plan(c.get(), true);
        plan.setSql(QStringLiteral("EXPLAIN ") + periodRead);
        plan.open();
        ASSERT_EQ(plan.rowCount(), 1);
        EXPECT_FALSE(plan.asString(QStringLiteral("key")).isEmpty());
        EXPECT_EQ(plan.asString(QStringLiteral("type")), QStringLiteral("range"));
        EXPECT_TRUE(plan.asString(QStringLiteral("Extra")).contains(QLatin1String("Using index")))
            << plan.asString(QStringLiteral("Extra"));
    }
    db::Connection::setStatementObserver({});
    storedb::Drop(QStringLiteral("nomor"));
}

} // namespace

} // namespace numberingkeys_test
