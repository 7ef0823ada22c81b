// The control holding the keyboard focus is marked however the focus got there,
// not only after Tab was pressed in its window.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QImage Look(QWidget* w) {
    return w->grab().toImage();
}

TEST(FocusMarkStyle, AFocusedControlLooksDifferentWhateverTheReason) {
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto* edit = new QLineEdit(&d);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &d);
    auto* check = new QCheckBox(QStringLiteral("Pilihan"), &d);
    for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel),
                       static_cast<QWidget*>(check)})
        layout->addWidget(w);
    // As in the program's dialogs: no button is the default one, which would look marked.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    for (QWidget* w :
         {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel), static_cast<QWidget*>(check)}) {
        SCOPED_TRACE(qPrintable(w->metaObject()->className() + QStringLiteral(" ") +
                                static_cast<QAbstractButton*>(w)->text()));
        edit->setFocus(Qt::OtherFocusReason);
        d.setAttribute(Qt::WA_KeyboardFocusChange, false); // as when no Tab was ever pressed
        const QImage plain = Look(w);
        w->setFocus(Qt::OtherFocusReason);
        d.setAttribute(Qt::WA_KeyboardFocusChange, false);
        ASSERT_TRUE(w->hasFocus());
        EXPECT_NE(Look(w), plain);
    }
}

} // namespace
