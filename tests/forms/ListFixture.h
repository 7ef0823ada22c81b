/*
 * Gives each list test a fresh three-row table, a window bound to it and the means to drive and
 * check both. SetUp rebuilds the table and the global user, company and clock before a test opens
 * its window, which picks up its rights in FormCreate. Windows opened through openList are noted
 * in opened, and TearDown deletes those still alive. Tests act by keys and typed text, then
 * compare the rows of the window's query with what the table holds. The statement observer and the
 * clock are shared by the whole process, so they are cleared after each test.
 */
#pragma once
// A list over a small table of its own (uji_barang), KsDB on this program's
// database, a signed-in user with every right on menu 5 and a message recorder.
#include "forms/DataDtlForm.h"
#include "platform/DbConnection.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Used both by the window for SetRights and by the fixture for the user's rights; the two must
// agree, or the list opens without them.
constexpr int MenuUji = 5;

// Name, a date, a date and time, an amount and a flag; utf8 (3-byte) text.
class TfrmUjiList : public TfrmDataDtl {
    Q_OBJECT
public:
    // Only builds the fields; they are bound to the query's columns later, in FormCreate.
    explicit TfrmUjiList(QWidget* parent = nullptr, QObject* owner = nullptr) : TfrmDataDtl(parent, owner) {
        setWindowTitle(QStringLiteral("Daftar Uji"));
        qryDaftar->setSql(QStringLiteral("select * from uji_barang"));
        auto edit = [this](const char* name) {
            auto* e = new db::DbEdit(pnlDtl);
            e->setObjectName(QLatin1String(name));
            DtlLayout()->addWidget(e);
            return e;
        };
        edtNama = edit("edtNama");
        edtTgl = edit("edtTgl");
        edtTglJam = edit("edtTglJam");
        edtJamJam = edit("edtJamJam");
        memo = new db::DbMemo(pnlDtl);
        DtlLayout()->addWidget(memo);
    }
    void FormCreate() override {
        // Rights and report are set before the base FormCreate runs, so that it finds them in
        // place.
        SetRights(MenuUji);
        SetReport(QStringLiteral(TEST_SOURCE_DIR "/data/DataUji.fr3"), QStringLiteral("Uji"));
        TfrmDataDtl::FormCreate();
        edtNama->setDataSource(qryDaftar, QStringLiteral("nama"));
        edtTgl->setDataSource(qryDaftar, QStringLiteral("tgl"));
        // Two fields share the one DATETIME column: edtTglJam is registered as a date edit and
        // edtJamJam as a time edit.
        edtTglJam->setDataSource(qryDaftar, QStringLiteral("waktu"));
        edtJamJam->setDataSource(qryDaftar, QStringLiteral("waktu"));
        memo->setDataSource(qryDaftar, QStringLiteral("catatan"));
        SetDateEdits({edtTgl, edtTglJam});
        SetTimeEdits({edtJamJam});
    }
    db::DbEdit* edtNama;
    db::DbEdit* edtTgl;
    db::DbEdit* edtTglJam;
    db::DbEdit* edtJamJam;
    db::DbMemo* memo;
};

class ListFixture : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    db::Connection* conn = nullptr;
    // QPointer, because a test may close a window that then deletes itself. The entry turns null,
    // and deleting null in TearDown does nothing.
    QList<QPointer<QWidget>> opened;

    void SetUp() override {
        conn = testsupport::installKsDB()->FDBCon;
        conn->execute(QStringLiteral("DROP TABLE IF EXISTS uji_barang"));
        // The columns are narrow enough for a test to reach their limits: "Gula Pasir" already
        // fills all 10 characters of nama. The unique key makes a repeated name fail.
        conn->execute(QStringLiteral(
            "CREATE TABLE uji_barang (id INT AUTO_INCREMENT PRIMARY KEY, nama VARCHAR(10) NOT NULL, "
            "tgl DATE, waktu DATETIME, jumlah DECIMAL(19,4), catatan VARCHAR(12), "
            "UNIQUE KEY nama (nama)) ENGINE=InnoDB DEFAULT CHARSET=utf8"));
        // Created only if absent and not emptied, so rows that an earlier test put into setting
        // are still there.
        conn->execute(
            QStringLiteral("CREATE TABLE IF NOT EXISTS setting (nama VARCHAR(20) NOT NULL PRIMARY KEY, "
                           "nilai BLOB) ENGINE=InnoDB"));
        // The NULL dates of Garam let tests meet empty fields. The amounts 1.1, 2.2 and 3.3 are
        // spaced so that a filter such as >2 keeps exactly two rows.
        conn->execute(QStringLiteral("INSERT INTO uji_barang (nama, tgl, waktu, jumlah) VALUES "
                                     "('Gula Pasir', '2026-03-31', '2026-03-31 08:15:00', 1.1), "
                                     "('Garam', NULL, NULL, 2.2), ('Minyak', '2026-01-02', NULL, 3.3)"));
        // Starting from an empty user drops rights that an earlier test may have given on other
        // menus.
        CurrentUser = TUser{};
        CurrentUser.IdUser = 1;
        CurrentUser.IdLevel = 2;
        CurrentUser.Nama = QStringLiteral("Budi");
        CurrentUser.Hak[MenuUji] = AllRights;
        Company = {};
        Company[cpNama] = QStringLiteral("Toko Uji");
        Company[cpAlamat] = QStringLiteral("Jl. Uji 1");
        Company[cpTelp] = QStringLiteral("0274-555");
        SetComputerClock({});
    }
    void TearDown() override {
        // Comes before the windows are deleted: an observer may hold references to locals of the
        // finished test, and a closing window could still send statements.
        db::Connection::setStatementObserver({});
        for (auto& w : opened)
            delete w.data();
        SetComputerClock({});
    }

    template <class T = TfrmUjiList> T* openList() { return testsupport::OpenList<T>(opened); }

    static void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        testsupport::KeyInFocus(w, k, m);
    }

    // Asks the database itself, so it shows what was really stored, whatever the window displays.
    QVariant storedb(const QString& sql) { return testsupport::FirstValue(conn, sql); }
    int storedbCount() { return storedb(QStringLiteral("SELECT COUNT(*) FROM uji_barang")).toInt(); }

    // Follows the order of the query's rows, so comparing the list checks sorting as well as
    // filtering.
    static QStringList names(const db::Query& q) {
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r)
            out << q.value(r, q.fieldIndex(QStringLiteral("nama"))).toString();
        return out;
    }

    // Types any text, one character (code point) at a time, as the keyboard does.
    static void typeText(QWidget* w, const QString& text) {
        // A character beyond U+FFFF takes two QChars. Going by code point sends both halves in one
        // key event; going by QChar would split the pair.
        for (char32_t c : text.toUcs4()) {
            const QString ch = QString::fromUcs4(&c, 1);
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, ch, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, ch, Qt::NoModifier);
        }
    }

    // Counts the SELECT statements this process sends meanwhile.
    struct SelectCounter {
        int count = 0;
        // Takes over the single process-wide observer, and the destructor clears it without
        // restoring a former one, so two counters must not overlap. Leading blanks and case do not
        // matter, but a statement that begins with another word, such as WITH, is not counted.
        SelectCounter() {
            db::Connection::setStatementObserver([this](const QString& s) {
                if (s.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
                    ++count;
            });
        }
        ~SelectCounter() { db::Connection::setStatementObserver({}); }
    };

    // Runs Step inside the next modal window once it is up.
    static void whenModal(std::function<void(QWidget*)> step) {
        // Call this before the action that opens the window: a modal exec blocks its caller, and
        // the timer then fires in the event loop that exec runs.
        QTimer::singleShot(50, [step] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                for (QWidget* t : QApplication::topLevelWidgets())
                    if (t->isVisible() && t->isModal())
                        w = t;
            // Still null if no modal window came up within the 50 ms, so a step has to be ready
            // for that.
            step(w);
        });
    }
};
