#pragma once
// The user tables with three users, KsDB on this program's database, a message
// recorder, and a helper that acts inside a modal dialog once it runs.
#include "../units/TypeUnitFixture.h"
#include "platform/DbConnection.h"
#include "platform/MessageService.h"
#include "platform/SqlScript.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class SignInFixture : public ::testing::Test {
public:
    testsupport::KeptGlobals kept;
    // Passwords with quotes, backslashes and non-ASCII characters.
    static QString adminPwd() { return QStringLiteral("adm'in\\\"rahasia"); }
    static QString kasirPwd() { return QStringLiteral("kasír ✓ ' or ''='"); }

    // Clicks a button; the silent end of an action is what the event loop swallows.
    static void click(QAbstractButton* b) {
        try {
            b->click();
        } catch (const AbortAction&) {
        }
    }

protected:
    MessageRecorder rec;
    db::Connection* conn = nullptr;

    void SetUp() override {
        conn = testsupport::installKsDB()->FDBCon;
        QFile f(QStringLiteral(TEST_SOURCE_DIR "/../units/fixtures/typeunit_tables.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db::runSqlScript(*conn, QString::fromUtf8(f.readAll()));
        addUser(1, QStringLiteral("admin"), adminPwd(), 1, 1);
        addUser(2, QStringLiteral("kasir"), kasirPwd(), 2, 1);
        addUser(3, QStringLiteral("keluar"), QStringLiteral("lama"), 2, 0);
        CurrentUser = TUser{};
        Company = {};
    }
    void TearDown() override { db::Connection::setStatementObserver({}); }
    void addUser(int id, const QString& uname, const QString& pwd, int level, int aktif) {
        conn->execute(QStringLiteral("insert into `user` (iduser, uname, nama, pwd, idlevel, aktif) "
                                     "values (:id, :u, :n, :p, :l, :a)"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("u"), uname},
                       {QStringLiteral("n"), QStringLiteral("Nama ") + uname},
                       {QStringLiteral("p"), MD5Hex(pwd)},
                       {QStringLiteral("l"), level},
                       {QStringLiteral("a"), aktif}});
    }

    // Runs steps one after another inside the next modal dialog of type T; each step
    // gets the dialog (nullptr when none is open).
    template <class T> static void inModal(std::vector<std::function<void(T*)>> steps) {
        // A chain left over from an earlier dialog stops once a new one starts.
        static int generation = 0;
        const int mine = ++generation;
        auto shared = std::make_shared<std::vector<std::function<void(T*)>>>(std::move(steps));
        auto index = std::make_shared<size_t>(0);
        auto run = std::make_shared<std::function<void()>>();
        *run = [shared, index, run, mine] {
            if (mine != generation || *index >= shared->size())
                return;
            T* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
            auto step = (*shared)[(*index)++];
            QTimer::singleShot(0, [run] { (*run)(); }); // the next step, even after a silent end
            step(dlg);
        };
        QTimer::singleShot(0, [run] { (*run)(); });
    }
};
