#pragma once
// Opening list windows and pressing keys in them as a user does, for the window
// tests of every subsystem.
#include "forms/DataForm.h"
#include "platform/DbQuery.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace testsupport {

// A list window as the menu opens it: created, loaded, shown and active. The
// window joins Opened so that the fixture can close it.
template <class T> T* OpenList(QList<QPointer<QWidget>>& opened, QSize size = {1000, 600}) {
    T* f = TfrmBase::Create<T>();
    opened << f;
    f->resize(size);
    f->LoadList();
    f->show();
    QApplication::setActiveWindow(f);
    f->activateWindow();
    QTest::qWait(10);
    return f;
}

// Presses a key in the focused control of a window (as the keyboard does).
inline void KeyInFocus(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, k, m);
}

// The first column of the statement's first row; null when it gives none.
inline QVariant FirstValue(db::Connection* c, const QString& sql) {
    db::Query q(c, true);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.value(0);
}

// Signs in "Budi" (user 1, level 2) with every right on every menu.
inline void SignInAllRights() {
    CurrentUser = TUser{};
    CurrentUser.IdUser = 1;
    CurrentUser.IdLevel = 2;
    CurrentUser.Nama = QStringLiteral("Budi");
    for (int m = 1; m <= MenuCount; ++m)
        CurrentUser.Hak[m] = AllRights;
}

} // namespace testsupport
