#pragma once
// The cashier's windows on the test shop: a signed-in cashier with an employee,
// the station's warehouse, every message recorded and prints going to a file.
#include "platform/report/Report.h"
#include "sales/PosFixture.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "units/KsComponents.h"
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace postest {

inline void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Runs Act on the next modal window of class T once it is up (the caller then
// opens it and waits in its modal run).
template <class T> void WhenModal(std::function<void(T*)> Act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Act] {
        if (auto* f = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            QApplication::setActiveWindow(f);
            if (!f->isAncestorOf(QApplication::focusWidget()))
                (f->focusWidget() ? f->focusWidget() : static_cast<QWidget*>(f))->setFocus();
            Act(f);
        }
    });
    timer->start();
}

// Types text key by key into the focused control, as a scanner does.
inline void Ketik(const QString& text) {
    for (QChar ch : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(ch));
}
inline void Tekan(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
}

class PosWindowTest : public PosTest {
protected:
    testsupport::KeptGlobals kept;
    void SetUp() override {
        PosTest::SetUp();
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
        report::Report::setPrintToFile(tmp.filePath(QStringLiteral("nota.pdf")));
        StoreId = QStringLiteral("1");
        Kasir(AllRights, AllRights);
    }
    void TearDown() override {
        report::Report::setPrintToFile({});
        CloseAllForms();
        settle();
    }
    // User 2 (level 2, employee 1) with these rights on menus 20 and 21.
    static void Kasir(NHakActions hak20, NHakActions hak21) {
        CurrentUser = TUser();
        CurrentUser.IdUser = KASIR;
        CurrentUser.IdLevel = 2;
        CurrentUser.IdKaryawan = 1;
        CurrentUser.UName = QStringLiteral("kasir");
        CurrentUser.Nama = QStringLiteral("Kasir");
        CurrentUser.Hak[20] = hak20;
        CurrentUser.Hak[21] = hak21;
    }
    MessageRecorder messages;
    QTemporaryDir tmp;
};

} // namespace postest
