/*
 * Pins down how the base window and dialog classes treat keys, closing, ownership and their place
 * in an MDI area. Small classes defined here are made through TfrmBase::Create, some of them shown
 * on their own, as MDI children or modally, and then driven with simulated keys and clicks. The
 * fixture closes the windows and runs the event loop after each test, because windows are freed by
 * deferred deletion and the registry of open forms is global. Modal tests queue their input before
 * ShowModal, which returns only when the dialog has ended.
 */
#include "forms/BaseForm.h"
#include "forms/DialogForm.h"
#include "support/MessageRecorder.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A window with three edits, a memo and a grid, in that tab order.
class TfrmUji : public TfrmBase {
    Q_OBJECT
public:
    // The order of creation matters: Qt's tab order follows it, and the tests count on edits 0 to
    // 2, then memo, then grid.
    explicit TfrmUji(QWidget* parent = nullptr, QObject* owner = nullptr) : TfrmBase(parent, owner) {
        setWindowTitle("Uji");
        for (int i = 0; i < 3; ++i) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QStringLiteral("edt%1").arg(i));
            ClientLayout()->addWidget(e);
            edits << e;
        }
        memo = new QPlainTextEdit(this);
        ClientLayout()->addWidget(memo);
        grid = new QTableWidget(2, 3, this);
        ClientLayout()->addWidget(grid);
    }
    // A call from the base constructor would not reach this override, so it has to come once the
    // object is complete. The counter shows that it happens exactly once.
    void FormCreate() override {
        TfrmBase::FormCreate();
        ++created;
    }
    bool FormCloseQuery() override { return allowClose; }
    QList<QLineEdit*> edits;
    QPlainTextEdit* memo;
    QTableWidget* grid;
    int created = 0;
    bool allowClose = true;
};

// A second window class with a class name of its own, which Q_OBJECT supplies; forms are looked up
// by exact class name.
class TfrmUjiLain : public TfrmBase {
    Q_OBJECT
public:
    using TfrmBase::TfrmBase;
};

class TfrmUjiDialog : public TfrmDialog {
    Q_OBJECT
public:
    using TfrmDialog::TfrmDialog;
    void btnOKClick() override { SetModalResult(mrOk); }
};

// A dialog whose fields are made after its buttons, as every dialog's are.
class TfrmUjiIsian : public TfrmDialog {
    Q_OBJECT
public:
    // The base constructor has already made the buttons, so plain creation order would put them
    // before these edits in the tab order.
    explicit TfrmUjiIsian(QWidget* parent = nullptr) : TfrmDialog(parent) {
        auto* l = new QVBoxLayout(pnlData);
        for (auto*& e : edits)
            l->addWidget(e = new QLineEdit(pnlData));
    }
    void btnOKClick() override { SetModalResult(mrOk); }
    QLineEdit* edits[2] = {};
};

namespace {

// Handling an event can post further ones, hence several rounds. processEvents leaves deferred
// deletions alone, so they are sent explicitly; otherwise a closed window could still exist when a
// test checks its guard pointer.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class BaseFormTest : public ::testing::Test {
protected:
    void TearDown() override {
        CloseAllForms();
        // The MDI area belongs to a main window local to the test and is gone by now, so its
        // pointer must not be left for the next test.
        SetMdiArea(nullptr);
        settle();
    }
    // Waits for activation because QApplication::focusWidget() is null without an active window,
    // and press() sends its key there.
    TfrmUji* shown() {
        auto* f = TfrmBase::Create<TfrmUji>();
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // Settles after the key, so that moves or closes that were only queued are done on return.
    // Tests of fast typing call QTest::keyClick directly to leave this pause out.
    static void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
        settle();
    }
    MessageRecorder rec;
};

TEST_F(BaseFormTest, EnterAndShiftEnterMoveInTabOrderAndWrap) {
    TfrmUji* f = shown();
    EXPECT_EQ(f->created, 1);
    f->edits[0]->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edits[1]);
    // The keypad's Enter has another key code than Return and must move the focus in the same way.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->edits[2]);
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->edits[1]);
    // Shift+Enter in the first control goes to the last, Enter in the last to the first
    f->edits[0]->setFocus();
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->grid);
    f->grid->setCurrentCell(1, 2);
    f->grid->setTabKeyNavigation(false); // a grid that does not take Tab passes the focus on
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edits[0]);
}

TEST_F(BaseFormTest, EnterNeverReachesAnEditOrAMemo) {
    TfrmUji* f = shown();
    // The signal would fire if the edit saw the key, so a count of 0 means that the key was taken
    // before it got there.
    QSignalSpy returnPressed(f->edits[0], &QLineEdit::returnPressed);
    f->edits[0]->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(returnPressed.count(), 0);
    f->memo->setFocus();
    QTest::keyClicks(f->memo, "ab");
    press(Qt::Key_Return);
    EXPECT_EQ(f->memo->toPlainText(), QStringLiteral("ab")); // no line break
    EXPECT_EQ(QApplication::focusWidget(), f->grid);
}

TEST_F(BaseFormTest, EnterInAGridActsAsTab) {
    TfrmUji* f = shown();
    f->grid->setFocus();
    f->grid->setCurrentCell(0, 0);
    // With three columns, Enter goes from (0,0) to (0,1) and from (0,2) to (1,0). The focus stays
    // inside because this grid takes Tab itself.
    press(Qt::Key_Return);
    EXPECT_EQ(f->grid->currentColumn(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f->grid);
    f->grid->setCurrentCell(0, 2);
    press(Qt::Key_Return);
    EXPECT_EQ(f->grid->currentRow(), 1);
    EXPECT_EQ(f->grid->currentColumn(), 0);
    // an open cell editor commits and the grid moves on
    f->grid->setItem(1, 0, new QTableWidgetItem);
    f->grid->setCurrentCell(1, 0);
    // The table starts without items, so one had to be set first for editItem to open an editor
    // on.
    f->grid->editItem(f->grid->item(1, 0));
    settle();
    // The open editor has the focus now, so the typing goes to it and not to the grid.
    QTest::keyClicks(QApplication::focusWidget(), "12");
    press(Qt::Key_Return);
    EXPECT_EQ(f->grid->item(1, 0)->text(), QStringLiteral("12"));
    EXPECT_EQ(f->grid->currentColumn(), 1);
}

// Spin, date and editable combo boxes pass their focus to an inner edit; Enter moves
// on from them all the same, and keys typed ahead follow the focus.
TEST_F(BaseFormTest, EnterMovesOnFromEveryKindOfInput) {
    TfrmUji* f = shown();
    auto* spin = new QSpinBox(f);
    auto* date = new QDateEdit(f);
    auto* combo = new QComboBox(f);
    combo->setEditable(true);
    auto* check = new QCheckBox("Aktif", f);
    auto* last = new QLineEdit(f);
    // Created later, these follow the grid in the tab order. The casts give the braced list one
    // common type.
    for (QWidget* w : {(QWidget*)spin, (QWidget*)date, (QWidget*)combo, (QWidget*)check, (QWidget*)last})
        f->ClientLayout()->addWidget(w);
    settle();
    spin->setFocus();
    for (QWidget* next : {(QWidget*)date, (QWidget*)combo, (QWidget*)check, (QWidget*)last}) {
        // There is no settle here: the focus has to have moved by the time the key call returns.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
    combo->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "Budi");
    // The first Enter goes from combo to check and the second from check to last, so the 12 typed
    // next belongs in last.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "12");
    EXPECT_EQ(combo->currentText(), QStringLiteral("Budi"));
    // By default an editable combo box adds its typed text to its list on Enter, which is why an
    // empty list is the proof.
    EXPECT_EQ(combo->count(), 0); // Enter never reached the combo box
    EXPECT_EQ(last->text(), QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), check);
}

TEST_F(BaseFormTest, EnterOnAButtonPressesIt) {
    TfrmUji* f = shown();
    auto* b = new QPushButton("Simpan", f);
    f->ClientLayout()->addWidget(b);
    int clicks = 0;
    QObject::connect(b, &QPushButton::clicked, [&] { ++clicks; });
    settle();
    b->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), b);
    // A push button is the exception to moving on: Enter clicks it, and only once.
    press(Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
}

TEST_F(BaseFormTest, EscInAModalDialogEndsItWithCancel) {
    // Here -1 stands for a click on btnBatal instead of a key; both ways must end with the same
    // result.
    for (int key : {int(Qt::Key_Escape), -1}) {
        auto* d = TfrmBase::Create<TfrmUjiDialog>();
        EXPECT_FALSE(d->pnlTitle->isVisible());
        QPointer<TfrmUjiDialog> guard = d;
        // ShowModal blocks in an event loop of its own, so the input is queued first and runs once
        // that loop has started.
        QTimer::singleShot(0, [d, key] {
            if (key < 0)
                d->btnBatal->click();
            else
                QTest::keyClick(d, Qt::Key(key));
        });
        EXPECT_EQ(d->ShowModal(), mrCancel);
        settle();
        EXPECT_TRUE(guard.isNull()); // freed after the modal run
    }
    auto* d = TfrmBase::Create<TfrmUjiDialog>();
    QTimer::singleShot(0, [d] { d->btnOK->click(); });
    EXPECT_EQ(d->ShowModal(), mrOk);
    EXPECT_EQ(d->ModalResult(), mrOk); // still readable until the loop runs
    settle();
}

TEST_F(BaseFormTest, ADialogOpensInItsFirstFieldAndTypedAheadKeysFollowEnter) {
    auto* d = TfrmBase::Create<TfrmUjiIsian>();
    QString first, second;
    QTimer::singleShot(0, [&] {
        // No field is focused by hand: the dialog itself must have put the focus into edits[0] for
        // "abc" to land there.
        QApplication::setActiveWindow(d);
        // Keys arrive back to back, with no pause for the window to settle.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("def"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Copied while the dialog is still open, since the last Enter presses btnOK and ends it.
        first = d->edits[0]->text();
        second = d->edits[1]->text();
        EXPECT_EQ(QApplication::focusWidget(), d->btnOK); // the buttons come after the fields
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(d->ShowModal(), mrOk);
    EXPECT_EQ(first, "abc");
    EXPECT_EQ(second, "def");
    settle();
}

// A dialog opened from a modal dialog (a picker from a settings dialog) gives the
// keyboard back to that dialog when it ends, not to the main window under both.
TEST_F(BaseFormTest, ADialogFromADialogGivesTheKeyboardBackToIt) {
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();
    SetMdiArea(area);
    QApplication::setActiveWindow(&main);
    auto* outer = TfrmBase::Create<TfrmUjiIsian>();
    QWidget* activeAfter = nullptr;
    QWidget* focusAfter = nullptr;
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(outer);
        outer->edits[1]->setFocus();
        auto* inner = TfrmBase::Create<TfrmUjiDialog>();
        // The inner dialog blocks inside the outer one's loop, so its Esc has to be queued before
        // its own ShowModal.
        QTimer::singleShot(0, [inner] {
            QApplication::setActiveWindow(inner);
            QTest::keyClick(inner, Qt::Key_Escape);
        });
        inner->ShowModal();
        settle();
        // Recorded before the outer dialog is closed, because closing it changes both.
        activeAfter = QApplication::activeWindow();
        focusAfter = QApplication::focusWidget();
        outer->btnBatal->click();
    });
    EXPECT_EQ(outer->ShowModal(), mrCancel);
    EXPECT_EQ(activeAfter, outer);
    EXPECT_EQ(focusAfter, outer->edits[1]);
    settle();
}

TEST_F(BaseFormTest, EscInAChildWindowClosesAndFreesIt) {
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();
    SetMdiArea(area);
    auto* f = TfrmBase::Create<TfrmUji>();
    f->ShowMdiChild();
    // A child of an MDI area is no top-level window, so the main window is the one to activate.
    QApplication::setActiveWindow(&main);
    f->edits[0]->setFocus();
    QPointer<TfrmUji> guard = f;
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_TRUE(IsFormExists("TfrmUji"));
    // Esc must remove the form, its frame in the area and its registry entry. From here on f may
    // dangle, so only the guard is used.
    press(Qt::Key_Escape);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_FALSE(IsFormExists("TfrmUji"));
}

TEST_F(BaseFormTest, CloseQueryCanKeepTheWindowOpen) {
    TfrmUji* f = shown();
    QPointer<TfrmUji> guard = f;
    f->allowClose = false;
    f->edits[0]->setFocus();
    // A refusal has to stop the whole close: the object, its visibility and its registry entry all
    // stay.
    press(Qt::Key_Escape);
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(IsFormExists("TfrmUji"));
    f->allowClose = true;
    f->btnClose->hide();
    press(Qt::Key_Escape); // a hidden close button is pressed all the same
    EXPECT_TRUE(guard.isNull());
}

TEST_F(BaseFormTest, NewChildTakesTheMaximisedStateOfTheOthers) {
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(900, 700);
    main.show();
    SetMdiArea(area);
    auto* first = TfrmBase::Create<TfrmUji>();
    first->SetWindowState(Qt::WindowMaximized);
    first->ShowMdiChild();
    EXPECT_TRUE(first->MdiSubWindow()->isMaximized());

    auto* second = TfrmBase::Create<TfrmUjiLain>();
    // With a maximised child already open, the request is not kept as this window's own state; it
    // still comes up maximised because it follows the others.
    second->SetWindowState(Qt::WindowMaximized);
    EXPECT_EQ(second->WindowState(), Qt::WindowNoState); // not set explicitly
    second->ShowMdiChild();
    EXPECT_TRUE(second->MdiSubWindow()->isMaximized());

    // reusing an open window brings it forward
    first->ShowMdiChild();
    EXPECT_EQ(area->activeSubWindow(), first->MdiSubWindow());
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(BaseFormTest, RegistryTellsOwnersApart) {
    auto* list = TfrmBase::Create<TfrmUji>();
    auto* document = TfrmBase::Create<TfrmUjiLain>();
    // Same class as list but owned by document, so only the owner tells the two apart.
    auto* picker = TfrmBase::Create<TfrmUji>(nullptr, document);
    // The flag picks the owner test: true wants exactly this owner, false wants a different one.
    // For a null owner, true gives list and false gives picker.
    EXPECT_EQ(FindForm("TfrmUji", nullptr, true), list);
    EXPECT_EQ(FindForm<TfrmUji>(document, true), picker);
    EXPECT_EQ(FindForm("TfrmUji", nullptr, false), picker);
    EXPECT_EQ(FindForm("TfrmUji", document, false), list);
    EXPECT_FALSE(IsFormExists("TfrmBase")); // the exact class only
    EXPECT_EQ(FormOwner(picker), document);

    // Only picker matches both the class and the owner; list has no owner and stays open.
    CloseFormsByClass("TfrmUji", document, true);
    settle();
    EXPECT_FALSE(IsFormExists("TfrmUji", document, true));
    EXPECT_TRUE(IsFormExists("TfrmUji", nullptr, true));
    // This comparison depends on order: document, created after list, comes first.
    EXPECT_EQ(OpenForms(), (QList<QWidget*>{document, list}));
}

TEST_F(BaseFormTest, CloseAllFormsKeepsOnlyTheGivenWindow) {
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();
    SetMdiArea(area);
    // Guarded pointers turn null when their window is deleted, so they can be checked after the
    // close.
    QList<QPointer<TfrmBase>> forms;
    for (int i = 0; i < 3; ++i) {
        auto* f = TfrmBase::Create<TfrmUji>();
        f->ShowMdiChild();
        forms << f;
    }
    static_cast<TfrmUji*>(forms[1].data())->allowClose = false; // released all the same
    auto* keep = TfrmBase::Create<TfrmUjiLain>();
    keep->ShowMdiChild();
    CloseAllForms(keep);
    settle();
    for (const auto& f : forms)
        EXPECT_TRUE(f.isNull());
    EXPECT_EQ(OpenForms(), QList<QWidget*>{keep});
    EXPECT_EQ(area->subWindowList().size(), 1);
    EXPECT_TRUE(main.isVisible());
}

TEST_F(BaseFormTest, TitleShowsAmpersandsAndPicture) {
    auto* f = TfrmBase::Create<TfrmUji>();
    f->SetTitle(f->pnlTitle, "Data & Laporan");
    // The panel's text doubles the ampersand, since a single one would mark a shortcut letter,
    // while the inner label holds the caption as it is to be read.
    EXPECT_EQ(f->pnlTitle->text(), QStringLiteral("   Data && Laporan"));
    EXPECT_EQ(f->pnlTitle->captionLabel()->text(), QStringLiteral("   Data & Laporan"));
    EXPECT_EQ(f->pnlTitle->height(), 30);
    f->SetTitle(f->pnlTitle, "Barang", &ButtonGlyphs(), 1);
    // With a picture the indent grows from three spaces to nine, and the bar may be 36 high: 32
    // for the picture plus 2 above and 2 below.
    EXPECT_EQ(f->pnlTitle->text(), QStringLiteral("         Barang"));
    EXPECT_EQ(f->pnlTitle->maximumHeight(), 36);
    auto* pic = f->pnlTitle->findChild<QLabel*>("imgTitle");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->geometry(), QRect(2, 2, 32, 32));
    // Each ampersand is doubled on its own, so the pair becomes four.
    EXPECT_EQ(TfrmBase::EscapeAmpersand("a&b&&c"), QStringLiteral("a&&b&&&&c"));
    EXPECT_EQ(f->pnlTitle->color(), QColor(126, 206, 253));
    EXPECT_FALSE(f->btnClose->icon().isNull());
    f->close();
}

TEST_F(BaseFormTest, ClosingAWindowRestoresTheCursor) {
    auto* f = TfrmBase::Create<TfrmUji>();
    // Override cursors stack, so a single restore would leave one in force; closing has to undo
    // both.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    f->close();
    settle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BaseFormTest, WindowActionsWorkWhileTheFocusIsInside) {
    TfrmUji* f = shown();
    int runs = 0;
    QAction* a = f->NewAction("_Refresh", "Refresh", QKeySequence(Qt::Key_F5), 4);
    QObject::connect(a, &QAction::triggered, [&] { ++runs; });
    // With the focus on a child edit, F5 must still reach the action that belongs to the window.
    f->edits[1]->setFocus();
    press(Qt::Key_F5);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(a->icon().isNull());
}

} // namespace

#include "BaseForm_test.moc"
