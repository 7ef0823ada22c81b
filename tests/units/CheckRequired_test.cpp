/*
 * Drives the required-field check and the application's exception hook while a recorder takes the
 * messages, so they can be counted and read. The first case checks an empty edit on a tab page
 * behind the current one; the second lets two exceptions leave timer handlers.
 */
#include "platform/Application.h"
#include "support/MessageRecorder.h"
#include "units/KsMessages.h"
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(CheckRequiredTest, BringsHiddenPageForwardFocusesAndEndsSilently) {
    MessageRecorder rec;
    QTabWidget tabs;
    auto* first = new QWidget;
    auto* second = new QWidget;
    auto* edit = new QLineEdit(second);
    tabs.addTab(first, "Umum");
    tabs.addTab(second, "Harga");
    tabs.show();
    tabs.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    // With false the empty field is only reported back; with true it ends in AbortAction after one
    // warning.
    EXPECT_TRUE(CheckRequired(edit, QStringLiteral("Harga Jual"), false));
    EXPECT_EQ(rec.count(), 0);
    EXPECT_THROW(CheckRequired(edit, QStringLiteral("Harga Jual"), true), AbortAction);
    EXPECT_EQ(tabs.currentWidget(), second);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text, "Harga Jual harus diisi");
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST(ExceptionHookTest, ErrorsLeavingEventHandlersReachTheHookAndSilentEndsDoNot) {
    MessageRecorder rec;
    Application::setExceptionHook([](QObject* sender, const std::exception& e) { ShowDBError(sender, e); });
    QObject target;
    QTimer::singleShot(0, &target, [] { RaiseError(QStringLiteral("Kode barang tidak ditemukan")); });
    QTimer::singleShot(0, &target, [] { AbortWithWarning(QStringLiteral("cek")); });
    // The timers fire only while this wait runs the event loop.
    QTest::qWait(50);
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.entries[0].text, "Kode barang tidak ditemukan");
    EXPECT_EQ(rec.entries[1].text, "cek"); // the warning itself, nothing after it
    // The hook is application-wide and would outlast this test.
    Application::setExceptionHook({});
}
