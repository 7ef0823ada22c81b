/*
 * Opens one list window from the real main menu and sends Ctrl+P to the widget that has the focus.
 * Two openers are set: a counter stands in for the cashier screen, while the list is the real one
 * on a small table. The menu must be signed in and the list active and focused before the key goes
 * out, or the key would not test which of the two wins.
 */
#include "app/MenuUtamaUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

// Ctrl+P prints a list and opens the cashier screen from the main menu: inside a
// list its own key wins.
TEST(ListShortcut, CtrlPInAListPrintsAndOpensNoCashierScreen) {
    testsupport::KeptGlobals kept;
    kept.keep(Edition);
    MessageRecorder rec;
    auto* conn = testsupport::installKsDB()->FDBCon;
    conn->execute("CREATE TABLE IF NOT EXISTS gudang (idgudang INT AUTO_INCREMENT PRIMARY KEY, "
                  "asalgudang VARCHAR(20)) ENGINE=InnoDB");
    conn->execute("CREATE TABLE IF NOT EXISTS setting (nama VARCHAR(20) NOT NULL PRIMARY KEY, nilai BLOB)");
    conn->execute("DELETE FROM gudang");
    conn->execute("INSERT INTO gudang (asalgudang) VALUES ('Toko'), ('Gudang')");
    ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../report/");
    Edition = 1;
    TfrmMenuUtama w;
    int cashier = 0;
    // Counts instead of opening, so any route to the cashier screen shows up as a number above 0.
    w.SetOpener("_PenjualanPOS", [&cashier] { ++cashier; });
    w.SetOpener("_Gudang", [] { ShowDataGudang(); });
    w.hooks.hasRight = [](int) { return true; };
    CurrentUser = TUser{};
    CurrentUser.IdUser = 5;
    // Level 3 matters: signing in at level 2 with the cashier right opens the cashier screen by
    // itself and would raise the count before the key is pressed.
    CurrentUser.IdLevel = 3;
    for (int m = 1; m <= MenuCount; ++m)
        CurrentUser.Hak[m] = AllRights;
    w.SetLogin(true);
    w.show();
    QApplication::setActiveWindow(&w);
    w.Action("_Gudang")->trigger();
    auto* list = FindForm<TfrmDataReferensi>(nullptr, true);
    ASSERT_FALSE(list); // found by its member's class name only
    auto* gudang = qobject_cast<TfrmData*>(FindForm(QStringLiteral("TfrmDataGudang")));
    ASSERT_TRUE(gudang);
    ASSERT_TRUE(gudang->MdiSubWindow());
    gudang->MdiSubWindow()->mdiArea()->setActiveSubWindow(gudang->MdiSubWindow());
    QApplication::processEvents();
    gudang->dbgDaftar->view()->setFocus();
    QApplication::processEvents();
    // Sent to the focused widget, not to the list window, so the key takes the same path as one
    // typed in the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(cashier, 0);
    ASSERT_TRUE(gudang->Report);
    EXPECT_TRUE(gudang->Report->IsShowing());
    EXPECT_EQ(rec.count(), 0) << rec.texts();
}
