#pragma once
// Entry windows as a user works them in the window tests: opened as their opener
// does (not modally), cells typed into a line grid, keys pressed.
#include "forms/TransaksiForm.h"
#include "platform/DbGrid.h"
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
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

// The ways a user leaves an entry window: Esc in the focused field, "Batal", the
// title strip's close button.
enum class NLeave { Esc, Batal, TitleClose };

// Leaves the window that way. Esc is pressed again while an open cell editor or a
// suggestion list takes it for itself first (three times at most).
inline void Leave(TfrmTransaksi* f, NLeave way) {
    QPointer<TfrmTransaksi> guard = f;
    switch (way) {
    case NLeave::Esc:
        for (int i = 0; i < 3 && guard && guard->isVisible(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : f, Qt::Key_Escape);
            Settle();
        }
        break;
    case NLeave::Batal:
        f->btnBatal->click();
        break;
    case NLeave::TitleClose:
        f->btnClose->click();
        break;
    }
    Settle();
}

inline bool Closed(const QPointer<TfrmTransaksi>& f) {
    return !f || !f->isVisible();
}

// For every field of the input panel that takes the focus, a window from Open gets
// a key typed into that field and is left by Esc: each time it ends.
inline void ExpectEscClosesAfterTypingInAnyField(const std::function<TfrmTransaksi*()>& open) {
    QPointer<TfrmTransaksi> f = open();
    QList<QWidget*> fields;
    for (QWidget* w : f->pnlTrans->findChildren<QWidget*>())
        if (w->isVisibleTo(f) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            fields << w;
    const int count = int(fields.size());
    delete f.data();
    Settle();
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        f = open();
        QList<QWidget*> now;
        for (QWidget* w : f->pnlTrans->findChildren<QWidget*>())
            if (w->isVisibleTo(f) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                now << w;
        ASSERT_EQ(now.size(), count);
        QWidget* field = now[i];
        SCOPED_TRACE(field->objectName().toStdString() + " " + field->metaObject()->className());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_1);
        Settle();
        Leave(f, NLeave::Esc);
        EXPECT_TRUE(Closed(f));
        delete f.data();
        Settle();
    }
}

} // namespace testsupport
