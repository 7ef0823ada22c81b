#pragma once
// Fresh settings, user and numbering tables for each test, and a clean slate of the
// process-wide values.
#include "platform/DbConnection.h"
#include "platform/SqlScript.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// QString printing for failures comes from support/QtGTest.h, included into every test.

class TypeUnitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        conn = testsupport::connectTestDb();
        QFile f(QStringLiteral(TEST_SOURCE_DIR "/fixtures/typeunit_tables.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db::runSqlScript(*conn, QString::fromUtf8(f.readAll()));
        resetGlobals();
    }
    void TearDown() override {
        db::Connection::setStatementObserver({});
        resetGlobals();
    }
    static void resetGlobals() {
        Company.fill(QString());
        Pengaturan.fill(QString());
        Numeric.fill(0.0);
        Logo.clear();
        CurrentUser = TUser();
    }
    std::unique_ptr<db::Connection> conn;
};
