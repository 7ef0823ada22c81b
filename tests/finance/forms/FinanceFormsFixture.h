#pragma once
// The finance windows on the program's store database (KsDB's store connection on
// it), the accounting stand-in beside it, a signed-in user with every right and a
// message recorder. Each test starts from empty documents.
#include "../FinanceFixture.h"
#include "forms/DataForm.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

class FinanceForms : public fintest::FinanceTest {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;

    void SetUp() override {
        kept.keep(Edition);
        FinanceTest::SetUp();
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
        testsupport::SignInAllRights();
        Pengaturan = {};
        Edition = 1;
        SetComputerClock({});
        KsDB->SetServerTime(QDateTime::currentDateTime());
    }
    void TearDown() override {
        db::Connection::setStatementObserver({});
        for (QWidget* w : OpenForms())
            delete w;
        QApplication::processEvents();
        SetComputerClock({});
    }
    static db::Connection& ui() { return *KsDB->FDBCon; }

    // Runs Step inside the next modal window once it is up.
    static void whenModal(std::function<void(QWidget*)> step) {
        QTimer::singleShot(60, [step] { step(QApplication::activeModalWidget()); });
    }
    static void pick(QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(f);
        f->_Pilih->trigger();
    }
    // KsDB's accounting connection on the stand-in.
    static void connectAk() {
        if (KsDB->FAkCon->isConnected())
            return;
        auto s = testsupport::connectServer();
        KsDB->FAkCon->setHostName(s->hostName());
        KsDB->FAkCon->setPort(s->port());
        KsDB->FAkCon->setUser(s->user());
        KsDB->FAkCon->setPassword(s->password());
        KsDB->FAkCon->setDatabase(fintest::AkName());
        KsDB->FAkCon->connect();
    }
};
