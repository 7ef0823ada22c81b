/*
 * Drives the about window from zero-delay timers queued before ShowAbout(), since that call blocks
 * until the window closes. What the callback reads goes into locals, which are checked once the
 * call has returned.
 */
#include "app/AboutUnit.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(About, ShowsTheTitleAndFadesOutWhenClosed) {
    QPointer<TfrmAbout> about;
    QString text, name, caption;
    // Starts as true so that the check below fails if the callback never reads the button.
    bool cancelVisible = true;
    int steps = 0;
    QElapsedTimer clock;
    QTimer::singleShot(0, [&] {
        about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        // Leaves only the lambda on failure, not the test.
        ASSERT_TRUE(about);
        caption = about->windowTitle();
        name = about->lblAppName->text();
        text = about->mmoText->toPlainText();
        cancelVisible = about->btnBatal->isVisible();
        EXPECT_TRUE(about->mmoText->isReadOnly());
        clock.start();
        about->btnOK->click();
        // The click may already have destroyed the window, so the QPointer is tested before the
        // steps are read.
        steps = about ? about->FadeSteps() : 0;
    });
    ShowAbout();
    // Covers the time from just before the click to the return of ShowAbout(): 51 steps of at
    // least 14 ms give 714 ms.
    const qint64 fading = clock.elapsed();
    EXPECT_EQ(caption, QStringLiteral("Tentang Program"));
    EXPECT_EQ(name, QStringLiteral("Primatoko"));
    // the first line is the program's own sentence; the kinds of shops follow below it
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.first(),
              QStringLiteral("Software Primatoko versi 3.0.0 build 2 ini digunakan untuk membantu "));
    EXPECT_FALSE(cancelVisible);
    EXPECT_EQ(steps, 51);
    EXPECT_GE(fading, 51 * 14); // about three quarters of a second
    // Runs any pending deleteLater() now, as no event loop is active here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST(About, EscClosesIt) {
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    ShowAbout();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
