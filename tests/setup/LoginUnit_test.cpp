/*
 * Runs the sign-in dialog through wrong and right name and password pairs and checks what
 * CurrentUser holds afterwards. The steps given to inModal are queued first and work on the dialog
 * while ShowLogin blocks; ShowLogin returns true only after a right pair, false after Cancel.
 * Messages collect in rec, and a statement observer shows what goes to the server. CurrentUser is
 * shared by the whole program, so a test that signs in twice has to reset it in between.
 */
#include "SignInFixture.h"
#include "setup/LoginUnit.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace loginunit_test {

namespace {

// One text for a wrong password, an inactive user and another user's password, so the message does
// not tell which part was wrong.
const QString kWrong = QStringLiteral("Username atau password login salah");

using Step = std::function<void(TfrmLogin*)>;

Step typeAndOk(const QString& uname, const QString& pwd) {
    return [uname, pwd](TfrmLogin* d) {
        ASSERT_NE(d, nullptr);
        d->edtUsername->setText(uname);
        d->edtPassword->setText(pwd);
        SignInFixture::click(d->btnOK);
    };
}

// Takes null as the normal end, the right pair having closed the dialog. When the dialog is still
// open it is cancelled, otherwise ShowLogin would go on waiting.
Step cancelIfOpen() {
    return [](TfrmLogin* d) {
        if (d)
            d->btnBatal->click();
    };
}

} // namespace

using LoginUnit = SignInFixture;

TEST_F(LoginUnit, DialogHasItsCaptionFieldsAndMaskedPassword) {
    inModal<TfrmLogin>({[](TfrmLogin* d) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->objectName(), QStringLiteral("frmLogin"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Login"));
        EXPECT_EQ(d->lblUsername->text(), QStringLiteral("Username"));
        EXPECT_EQ(d->lblPassword->text(), QStringLiteral("Password"));
        EXPECT_EQ(d->edtPassword->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d->edtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                     d->edtPassword),
                  int('*'));
        EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(d->windowFlags() & Qt::WindowSystemMenuHint);
        d->btnBatal->click();
    }});
    EXPECT_FALSE(ShowLogin());
    EXPECT_EQ(CurrentUser.IdUser, 0);
    EXPECT_TRUE(rec.entries.isEmpty());
}

TEST_F(LoginUnit, WrongPairsKeepTheDialogOpenThenTheRightOneSignsIn) {
    QStringList sent;
    db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
    // Three refusals of different kinds before the right pair. In the third, the password is a
    // right one but belongs to admin, so it must be matched against the name typed with it.
    inModal<TfrmLogin>({typeAndOk(QStringLiteral("admin"), QStringLiteral("salah")),
                        typeAndOk(QStringLiteral("keluar"), QStringLiteral("lama")), // inactive
                        typeAndOk(QStringLiteral("kasir"), adminPwd()),
                        [](TfrmLogin* d) {
                            ASSERT_NE(d, nullptr); // still open after three wrong pairs
                            // The dialog's own focus: the application's stays empty offscreen
                            // while no window is active.
                            EXPECT_EQ(d->focusWidget(), d->edtUsername);
                        },
                        typeAndOk(QStringLiteral("kasir"), kasirPwd()), cancelIfOpen()});
    EXPECT_TRUE(ShowLogin());
    db::Connection::setStatementObserver({});

    ASSERT_EQ(rec.count(), 3);
    for (const auto& e : rec.entries) {
        EXPECT_EQ(e.kind, MessageKind::Error);
        EXPECT_EQ(e.text, kWrong);
    }
    EXPECT_EQ(CurrentUser.IdUser, 2);
    EXPECT_EQ(CurrentUser.IdLevel, 2);
    EXPECT_EQ(CurrentUser.UName, QStringLiteral("kasir"));
    EXPECT_EQ(CurrentUser.Nama, QStringLiteral("Nama kasir"));
    // CurrentUser must not carry the password in the form it was typed.
    EXPECT_NE(CurrentUser.Password, kasirPwd());

    // No typed password ever stood in a statement sent to the server.
    ASSERT_FALSE(sent.isEmpty());
    // The check above that something was sent matters: over an empty list this loop would pass
    // without testing anything.
    for (const QString& s : sent) {
        EXPECT_FALSE(HoldsPassword(s, kasirPwd())) << s;
        EXPECT_FALSE(HoldsPassword(s, adminPwd())) << s;
        EXPECT_FALSE(HoldsPassword(s, QStringLiteral("salah"))) << s;
    }
}

TEST_F(LoginUnit, SecondSignInOffersTheLastNameButNeverThePassword) {
    inModal<TfrmLogin>({typeAndOk(QStringLiteral("admin"), adminPwd()), cancelIfOpen()});
    ASSERT_TRUE(ShowLogin());
    EXPECT_EQ(CurrentUser.IdLevel, 1);
    for (int m = 1; m <= MenuCount; ++m)
        EXPECT_TRUE(HasRight(m, AllRights)) << m;

    // Back to nobody signed in, as the admin of the first round would still be there and the last
    // check (IdUser 0 after Cancel) would fail.
    CurrentUser = TUser{};
    inModal<TfrmLogin>({[](TfrmLogin* d) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edtUsername->text(), QStringLiteral("admin"));
        EXPECT_TRUE(d->edtPassword->text().isEmpty());
        d->btnBatal->click();
    }});
    EXPECT_FALSE(ShowLogin());
    EXPECT_EQ(CurrentUser.IdUser, 0);
}

// Enter on the focused button presses it, "Cancel" included: whichever button has
// the focus looks different, also when no Tab brought it there.
TEST_F(LoginUnit, TheFocusedButtonIsMarked) {
    inModal<TfrmLogin>({[](TfrmLogin* d) {
        ASSERT_NE(d, nullptr);
        // A widget has the focus only while its window is active, so hasFocus below depends on
        // this wait.
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        for (QPushButton* b : {d->btnOK, d->btnBatal}) {
            // The focus goes to the password field first, so that the plain picture shows the
            // button without it.
            d->edtPassword->setFocus(Qt::OtherFocusReason);
            d->setAttribute(Qt::WA_KeyboardFocusChange, false);
            const QImage plain = b->grab().toImage();
            b->setFocus(Qt::OtherFocusReason);
            // Cleared again after the focus moved, so both pictures are taken with the same
            // attribute and differ by the focus alone.
            d->setAttribute(Qt::WA_KeyboardFocusChange, false);
            ASSERT_TRUE(b->hasFocus()) << qPrintable(b->text());
            EXPECT_NE(b->grab().toImage(), plain) << qPrintable(b->text());
        }
        d->btnBatal->click();
    }});
    EXPECT_FALSE(ShowLogin());
}

} // namespace loginunit_test
