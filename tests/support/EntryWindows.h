#pragma once
// Entry windows as a user works them in the window tests: opened as their opener
// does (not modally), cells typed into a line grid, keys pressed.
#include "forms/TransaksiForm.h"
#include "platform/DbGrid.h"
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

inline void Settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// The entry window with its refresh callback, Key set, Prepare run (what the
// opener hands it before it clears), _OnClearForm and, with a key, _OnLoad; then
// shown and active.
template <class T>
T* OpenEntry(const QString& key, std::function<void()> refresh, const std::function<void(T&)>& prepare = {}) {
    T* f = TfrmBase::Create<T>();
    f->EnsureCreated();
    f->RefreshCallback = std::move(refresh);
    f->Key = key.isEmpty() ? QVariant() : QVariant(key);
    if (prepare)
        prepare(*f);
    f->RunHook(f->_OnClearForm);
    if (!key.isEmpty())
        f->RunHook(f->_OnLoad);
    f->show();
    QApplication::setActiveWindow(f);
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    return f;
}

// Types into a column of the grid's current row and commits it with Enter.
inline void TypeInCell(db::Grid* g, int column, const QString& text) {
    QTableView* v = g->view();
    v->setFocus();
    v->setCurrentIndex(g->model()->index(v->currentIndex().isValid() ? v->currentIndex().row() : 0, column));
    // The first key opens the cell's editor, the rest go into it.
    QTest::keyClicks(v, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    if (editor && text.size() > 1)
        QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor ? editor : v, Qt::Key_Return);
    Settle();
}

inline void Press(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, k, m);
    Settle();
}

// Runs Act on the next modal window once it is up (a picker, a dialog, an entry
// window opened from a list); deleting the timer it returns stops the waiting.
inline QTimer* WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(w);
            act(w);
        }
    });
    timer->start();
    return timer;
}

} // namespace testsupport
