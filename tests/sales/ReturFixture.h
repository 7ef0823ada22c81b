#pragma once
// The counter's test shop for returns, shift closings and reports: no return or
// closing left from an earlier test, and a second cashier (user 3).
#include "sales/PosFixture.h"

namespace postest {

class ReturTest : public PosTest {
protected:
    void SetUp() override {
        conn().execute("DROP TRIGGER IF EXISTS rj_boom");
        for (const char* t : {"returjual_detail", "returjual", "lapkasir"})
            conn().execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        PosTest::SetUp();
        conn().execute("INSERT IGNORE INTO user (iduser, uname, nama, idlevel, aktif) "
                       "VALUES (3, 'kasir2', 'Kasir Dua', 2, 1)");
    }
};

} // namespace postest
