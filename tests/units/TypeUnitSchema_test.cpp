// The settings, user and numbering tests run on small fixture tables; these must be
// the store database's own tables, or the tests prove nothing about the real ones.
#include "TypeUnitFixture.h"
#include <QHash>

using TypeUnitSchema = TypeUnitFixture;

TEST_F(TypeUnitSchema, FixtureTablesAreTheStoreSchemasTables) {
    const QStringList tables{QStringLiteral("setting"), QStringLiteral("user_level"), QStringLiteral("user"),
                             QStringLiteral("user_hakakses"), QStringLiteral("tempnomor")};
    QHash<QString, QString> fixture;
    for (const QString& t : tables)
        fixture[t] = showCreateTable(t);

    conn->execute(QStringLiteral("SET FOREIGN_KEY_CHECKS=0"));
    for (const QString& t : tables)
        conn->execute(QStringLiteral("DROP TABLE `%1`").arg(t));
    for (const QString& t : tables) {
        const QString create = storeSchemaTable(t);
        ASSERT_FALSE(create.isEmpty()) << t;
        conn->execute(create);
    }
    conn->execute(QStringLiteral("SET FOREIGN_KEY_CHECKS=1"));

    for (const QString& t : tables)
        EXPECT_EQ(showCreateTable(t), fixture[t]) << t;
}
