/*
 * Drives the change-password dialog as a user would and checks its messages, its focus and what is
 * stored afterwards. Each test first hands inModal a list of steps and then calls
 * ShowGantiPassword, which blocks until a step closes the dialog, so the steps have to be queued
 * before the call. A step gets the open dialog, or null once it is gone. The set-up signs kasir in
 * first, because the dialog changes the password of CurrentUser; messages collect in rec.
 */
#include "SignInFixture.h"
#include "setup/GantiPasswordUnit.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gantipasswordunit_test {

namespace {

using Step = std::function<void(TfrmGantiPassword*)>;

// The three texts are captured by copy, since the step runs later, inside the modal call. A failed
// ASSERT in it ends only this step, not the test around it.
Step fillAndOk(const QString& lama, const QString& baru, const QString& ulang) {
    return [=](TfrmGantiPassword* d) {
        ASSERT_NE(d, nullptr);
        d->edtPwdLama->setText(lama);
        d->edtPwdBaru->setText(baru);
        d->edtRePwd->setText(ulang);
        SignInFixture::click(d->btnOK);
    };
}

// Meant as the last step of a list: null is the good case, the dialog having closed by itself. If
// it is still open, the click ends it so that the blocking call returns.
Step cancelIfOpen() {
    return [](TfrmGantiPassword* d) {
        if (d)
            d->btnBatal->click();
    };
}

} // namespace

class GantiPasswordUnit : public SignInFixture {
protected:
    void SetUp() override {
        SignInFixture::SetUp();
        ASSERT_TRUE(SignInUser(*conn, QStringLiteral("kasir"), kasirPwd(), CurrentUser));
    }
};

TEST_F(GantiPasswordUnit, FieldsAreMaskedAndTitleComesFromTheMenuAction) {
    // The ampersand marks the shortcut letter in the menu and must not reach the title: "Ganti
    // &Password" becomes "Ganti Password".
    QAction source(QStringLiteral("Ganti &Password"));
    inModal<TfrmGantiPassword>({[](TfrmGantiPassword* d) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ganti Password"));
        EXPECT_EQ(d->lblPwdLama->text(), QStringLiteral("Password Lama"));
        EXPECT_EQ(d->lblPwdBaru->text(), QStringLiteral("Password Baru"));
        EXPECT_EQ(d->lblRePwd->text(), QStringLiteral("Ulangi password baru"));
        for (QLineEdit* e : {d->edtPwdLama, d->edtPwdBaru, d->edtRePwd})
            EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        d->btnBatal->click();
    }});
    EXPECT_FALSE(ShowGantiPassword(&source));
    EXPECT_TRUE(rec.entries.isEmpty());
}

TEST_F(GantiPasswordUnit, ThreeMessagesAndOnlyTheNewPasswordSignsInAfterwards) {
    // Quote, backslash and a non-ASCII letter: signing in with it at the end shows that storing
    // and checking agree on quoting and encoding.
    const QString baru = QStringLiteral("baru'\\é");
    QStringList sent;
    db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
    inModal<TfrmGantiPassword>({fillAndOk(QStringLiteral("bukan"), baru, baru),
                                [](TfrmGantiPassword* d) {
                                    ASSERT_NE(d, nullptr);
                                    // The dialog's own focus: the application's stays empty
                                    // offscreen while no window is active.
                                    EXPECT_EQ(d->focusWidget(), d->edtPwdLama);
                                },
                                fillAndOk(kasirPwd(), baru, baru + QLatin1Char('x')),
                                [](TfrmGantiPassword* d) {
                                    ASSERT_NE(d, nullptr);
                                    EXPECT_EQ(d->focusWidget(), d->edtPwdBaru);
                                },
                                fillAndOk(kasirPwd(), baru, baru), cancelIfOpen()});
    EXPECT_TRUE(ShowGantiPassword());
    // The observer holds a reference to sent, so it has to go before the test returns.
    db::Connection::setStatementObserver({});

    ASSERT_EQ(rec.count(), 3);
    EXPECT_EQ(rec.entries[0].kind, MessageKind::Warning);
    EXPECT_EQ(rec.entries[0].text, QStringLiteral("Password lama salah"));
    EXPECT_EQ(rec.entries[1].kind, MessageKind::Warning);
    EXPECT_EQ(rec.entries[1].text, QStringLiteral("Password baru tidak sama"));
    EXPECT_EQ(rec.entries[2].kind, MessageKind::Information);
    EXPECT_EQ(rec.entries[2].text, QStringLiteral("Password berhasil diganti"));
    for (const QString& s : sent) {
        EXPECT_FALSE(HoldsPassword(s, baru)) << s;
        EXPECT_FALSE(HoldsPassword(s, kasirPwd())) << s;
    }
    EXPECT_EQ(CurrentUser.Password, MD5Hex(baru));

    TUser u;
    EXPECT_FALSE(SignInUser(*conn, QStringLiteral("kasir"), kasirPwd(), u));
    EXPECT_TRUE(SignInUser(*conn, QStringLiteral("kasir"), baru, u));
}

TEST_F(GantiPasswordUnit, DatabaseErrorIsShownAndTheDialogStaysOpen) {
    // With the table renamed, statements on `user` fail while its rows stay whole. It gets its
    // name back before the checks below, which may end the test early.
    conn->execute(QStringLiteral("rename table `user` to user_lain"));
    inModal<TfrmGantiPassword>(
        {fillAndOk(kasirPwd(), QStringLiteral("a"), QStringLiteral("a")), [](TfrmGantiPassword* d) {
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->edtPwdLama->text(), SignInFixture::kasirPwd());
             d->btnBatal->click();
         }});
    EXPECT_FALSE(ShowGantiPassword());
    conn->execute(QStringLiteral("rename table user_lain to `user`"));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_TRUE(rec.last().text.startsWith(QStringLiteral("Terjadi kesalahan \r\nPesan : ")))
        << rec.last().text;
}

} // namespace gantipasswordunit_test
