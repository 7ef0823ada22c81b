// The editable grid over a connection's temporary table, driven by keys: what is
// written back when, what is dropped, and the in-cell search.
#include "platform/DbEditGrid.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace db;

namespace {

class EditGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        con = testsupport::connectTestDb();
        con->execute("DROP TEMPORARY TABLE IF EXISTS barisuji");
        con->execute("CREATE TEMPORARY TABLE barisuji (id INT NOT NULL PRIMARY KEY, nama VARCHAR(30), "
                     "qty DECIMAL(19,4), satuan VARCHAR(30))");
        con->execute("INSERT INTO barisuji VALUES (1, 'Satu', 1, 'Pcs'), (2, 'Dua', 2, 'Pcs')");
        q = std::make_unique<Query>(con.get(), false);
        q->setSql("SELECT * FROM barisuji ORDER BY id");
        q->setUpdateTable("barisuji");
        q->open();
        window.resize(500, 300);
        other = new QLineEdit(&window);
        other->move(0, 250);
        grid = new EditGrid(&window);
        grid->resize(500, 240);
        grid->setQuery(q.get());
        auto col = [](const char* f, bool ro) {
            GridColumn c;
            c.field = QLatin1String(f);
            c.readOnly = ro;
            return c;
        };
        grid->setColumns({col("id", false), col("nama", true), col("qty", false), col("satuan", true)});
        grid->setSearch("satuan", [this](const QString& text) {
            searched << text;
            q->setValue("satuan", QStringLiteral("Box"));
        });
        window.show();
        QApplication::setActiveWindow(&window);
        grid->view()->setFocus();
    }
    // The key goes where the focus is; its release where the press moved it.
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key(k), m);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key(k), m);
    }
    static void type(const QString& text) {
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, QApplication::focusWidget(), Qt::Key_unknown, QString(c), {});
            QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, QString(c), {});
        }
    }
    void cell(int row, const char* field) {
        grid->view()->setFocus();
        grid->view()->setCurrentIndex(grid->model()->index(row, grid->model()->columnOfField(field)));
    }
    QStringList rows() {
        Query r(con.get(), true);
        r.setSql("SELECT CONCAT_WS('|', id, nama, qty, satuan) FROM barisuji ORDER BY id");
        r.open();
        QStringList out;
        for (r.first(); !r.eof(); r.next())
            out << r.value(0).toString();
        return out;
    }

    std::unique_ptr<Connection> con;
    std::unique_ptr<Query> q;
    QWidget window;
    QLineEdit* other;
    EditGrid* grid;
    QStringList searched;
    MessageRecorder messages;
};

} // namespace

TEST_F(EditGridTest, EnterWritesTheRowAndMovesToTheNextEditableCell) {
    cell(0, "qty");
    type("12,5");
    EXPECT_EQ(rows().first(), "1|Satu|1.0000|Pcs"); // not yet
    key(Qt::Key_Tab);                               // what Enter becomes in the windows
    EXPECT_EQ(rows().first(), "1|Satu|12.5000|Pcs");
    EXPECT_FALSE(q->isEditing());
    EXPECT_EQ(grid->view()->currentIndex().column(), 3); // the search cell, skipping nothing editable
    EXPECT_EQ(QApplication::focusWidget(), grid->view());

    // A number that is none is refused where it was typed.
    cell(1, "qty");
    type("abc");
    key(Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), QStringList{"'abc' is not a valid floating point value"});
    ASSERT_TRUE(grid->cellEditor());
    EXPECT_EQ(grid->cellEditor()->text(), "abc");
    key(Qt::Key_Escape); // drops the edit
    EXPECT_FALSE(q->isEditing());
    EXPECT_EQ(rows().at(1), "2|Dua|2.0000|Pcs");
}

TEST_F(EditGridTest, LeavingTheRowOrTheGridWritesEscDrops) {
    cell(0, "qty");
    type("7");
    key(Qt::Key_Down); // to the next row: this one is written first
    EXPECT_EQ(rows().first(), "1|Satu|7.0000|Pcs");
    EXPECT_EQ(q->recNo(), 1);

    cell(1, "qty");
    type("9");
    key(Qt::Key_Tab);
    q->edit();
    q->setValue("qty", QVariant::fromValue(Decimal(3)));
    key(Qt::Key_Escape);
    EXPECT_EQ(rows().at(1), "2|Dua|9.0000|Pcs");

    cell(1, "qty");
    type("4");
    other->setFocus(); // another control of the window
    EXPECT_EQ(rows().at(1), "2|Dua|4.0000|Pcs");
}

TEST_F(EditGridTest, DownOnTheLastRowStartsANewOneThatStaysOnlyWhenTyped) {
    grid->setAllowAppend(true);
    cell(1, "id");
    key(Qt::Key_Down);
    EXPECT_EQ(q->state(), Query::State::Insert);
    key(Qt::Key_Up); // nothing typed: dropped
    EXPECT_FALSE(q->isEditing());
    EXPECT_EQ(rows().size(), 2);

    cell(1, "id");
    key(Qt::Key_Down);
    type("3");
    key(Qt::Key_Tab);
    EXPECT_EQ(rows().last(), "3"); // the other fields NULL
    // Without appending allowed, Down stays on the last row.
    grid->setAllowAppend(false);
    key(Qt::Key_Down);
    EXPECT_FALSE(q->isEditing());
}

TEST_F(EditGridTest, SearchCellRunsItsPickerWithTheTypedKeyword) {
    cell(0, "satuan");
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(searched, QStringList{"Pcs"}); // the cell's own text
    EXPECT_TRUE(q->isEditing());
    key(Qt::Key_Tab);
    EXPECT_EQ(rows().first(), "1|Satu|1.0000|Box");

    cell(1, "satuan");
    type("lus");
    key(Qt::Key_Tab);
    EXPECT_EQ(searched.last(), "lus");
    key(Qt::Key_Tab);
    EXPECT_EQ(rows().at(1), "2|Dua|2.0000|Box"); // the keyword itself is never stored

    // The button in the cell does the same.
    cell(0, "satuan");
    type("x");
    ASSERT_TRUE(grid->cellEditor());
    auto* button = grid->cellEditor()->findChild<QAction*>("btnCari");
    ASSERT_TRUE(button);
    button->trigger();
    EXPECT_EQ(searched.last(), "x");
}
