// The grid's search panel, column filters and row-detail panel, in a real list
// window: keys reach them as the keyboard sends them, and they narrow the rows on
// top of the list's own keyword.
#include "ListFixture.h"
#include "platform/DbGrid.h"
#include <QLineEdit>
#include <QTableView>

namespace gridpanels_test {

namespace {

QVariant dec(const char* s) {
    return QVariant::fromValue(Decimal::fromString(QLatin1String(s)));
}

} // namespace

TEST(ColumnFilter, MatchesByOperatorOrContainedText) {
    struct Case {
        QString filter;
        QVariant value;
        QString shown;
        bool match;
    };
    const QList<Case> cases{
        {"", QVariant(), "", true},
        {"   ", "x", "x", true},
        {"ula", "Gula Pasir", "Gula Pasir", true},
        {"GULA", "Gula Pasir", "Gula Pasir", true}, // case ignored
        {"gula x", "Gula Pasir", "Gula Pasir", false},
        {">2", dec("2.2"), "2,2", true},
        {">2.2", dec("2.2"), "2,2", false},
        {">=2.2", dec("2.2"), "2,2", true},
        {"<3", QVariant(qlonglong(3)), "3", false},
        {"<=3", QVariant(qlonglong(3)), "3", true},
        {"= 1500", dec("1500"), "1.500", true}, // the operand's spaces do not count
        {"<>1500", dec("1500"), "1.500", false},
        {">abc", dec("5"), "5", false}, // not a number: nothing passes
        {">0", QVariant(), "", false},  // NULL never passes a comparison
        {"<>0", QVariant(), "", false},
        {"1.5", dec("1500"), "1.500", true}, // plain text is looked for in the shown text
        {">=31/03/2026", QVariant(QDate(2026, 3, 31)), "31/03/2026", true},
        {"<2026-03-31", QVariant(QDate(2026, 3, 31)), "31/03/2026", false},
        {"<1/4/2026", QVariant(QDateTime(QDate(2026, 3, 31), QTime(23, 59))), "", true},
        {">kemarin", QVariant(QDate(2026, 3, 31)), "", false},
        {"=garam", "Garam", "Garam", true}, // texts compare without case
        {">m", "Minyak", "Minyak", true},
        {"<>Garam", "Garam", "Garam", false},
        {"a'b\\", "xa'b\\y", "xa'b\\y", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::MatchColumnFilter(c.filter, c.value, [&] { return c.shown; }), c.match)
            << c.filter.toStdString() << " on " << c.shown.toStdString();
}

using GridPanels = ListFixture;

TEST_F(GridPanels, ColumnFiltersNarrowTheRowsWithTheKeywordAndSurviveARefresh) {
    auto* f = openList();
    db::Grid* g = f->dbgDaftar;
    g->setTitleFilterVisible(true);
    const int nama = g->model()->columnOfField("nama");
    const int jumlah = g->model()->columnOfField("jumlah");
    ASSERT_GE(nama, 0);
    ASSERT_GE(jumlah, 0);

    // Typed into the field over the column, key by key.
    QLineEdit* fJumlah = g->titleFilter()->edit(jumlah);
    EXPECT_TRUE(fJumlah->isVisible());
    fJumlah->setFocus();
    QTest::keyClicks(fJumlah, ">2");
    EXPECT_EQ(names(*f->qryDaftar), (QStringList{"Garam", "Minyak"}));
    EXPECT_EQ(g->footerSimpleText(), "2 data");

    struct Case {
        QString namaFilter, keyword;
        QStringList rows;
    };
    const QList<Case> cases{
        {"a", "", {"Garam", "Minyak"}}, {"ny", "", {"Minyak"}}, {"", "gar", {"Garam"}}, {"x", "", {}},
        {"", "", {"Garam", "Minyak"}},
    };
    for (const auto& c : cases) {
        g->setColumnFilter(nama, c.namaFilter);
        f->edtKeyword->setText(c.keyword);
        EXPECT_EQ(names(*f->qryDaftar), c.rows)
            << c.namaFilter.toStdString() << "/" << c.keyword.toStdString();
        EXPECT_EQ(g->footerSimpleText(), QString::number(c.rows.size()) + " data");
    }

    // A row written at another station shows after F5 only when it passes.
    conn->execute("INSERT INTO uji_barang (nama, jumlah) VALUES ('Kecap', 9), ('Cuka', 1)");
    f->dbgDaftar->view()->setFocus();
    key(f, Qt::Key_F5);
    EXPECT_EQ(names(*f->qryDaftar), (QStringList{"Garam", "Minyak", "Kecap"}));

    // Esc in a filter field empties it; the window stays open.
    fJumlah->setFocus();
    key(f, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(fJumlah->text(), "");
    EXPECT_EQ(f->qryDaftar->rowCount(), 5);
    EXPECT_EQ(g->footerSimpleText(), "5 data");
}

TEST_F(GridPanels, SearchPanelOpensOnCtrlFAndEscClosesItNotTheWindow) {
    auto* f = openList();
    db::Grid* g = f->dbgDaftar;
    g->view()->setFocus();
    key(f, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(g->searchPanel()->isVisible()); // lists turn it on themselves

    g->setSearchPanelEnabled(true);
    key(f, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(g->searchPanel()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), g->searchPanel()->edit());
    typeText(g->searchPanel()->edit(), "pASIR");
    EXPECT_EQ(names(*f->qryDaftar), QStringList{"Gula Pasir"});
    EXPECT_EQ(g->footerSimpleText(), "1 data");
    key(f, Qt::Key_Down); // to the rows, the search kept
    EXPECT_EQ(QApplication::focusWidget(), g->view());
    EXPECT_EQ(names(*f->qryDaftar), QStringList{"Gula Pasir"});

    key(f, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(g->searchPanel()->edit()->selectedText(), "pASIR");
    key(f, Qt::Key_Escape);
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(g->searchPanel()->isVisible());
    EXPECT_EQ(g->searchText(), "");
    EXPECT_EQ(f->qryDaftar->rowCount(), 3);
    EXPECT_EQ(QApplication::focusWidget(), g->view());
    // In the rows Esc still closes the window.
    key(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(GridPanels, RowDetailFollowsTheCurrentRowAndClosesByKey) {
    auto* f = openList();
    db::Grid* g = f->dbgDaftar;
    auto* panel = new QWidget;
    auto* detail = new db::Grid(panel);
    auto* v = new QVBoxLayout(panel);
    v->addWidget(detail);
    g->setRowDetailPanel(panel);
    QStringList shown;
    QObject::connect(g, &db::Grid::rowDetailPanelShow, f, [&](int row) {
        shown << f->qryDaftar->value(row, f->qryDaftar->fieldIndex("nama")).toString();
    });

    g->view()->setFocus();
    key(f, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(g->rowDetailVisible());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(shown, QStringList{"Gula Pasir"});
    key(f, Qt::Key_Down);
    key(f, Qt::Key_Down);
    EXPECT_EQ(shown, (QStringList{"Gula Pasir", "Garam", "Minyak"}));
    key(f, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_FALSE(panel->isVisible());
    key(f, Qt::Key_Up);
    EXPECT_EQ(shown.size(), 3); // closed: no reads

    // Esc in the detail closes it, not the window.
    key(f, Qt::Key_Down, Qt::ControlModifier);
    detail->view()->setFocus();
    key(f, Qt::Key_Escape);
    EXPECT_FALSE(g->rowDetailVisible());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), g->view());

    // A list without rows opens no detail.
    f->edtKeyword->setText("tidak ada");
    g->view()->setFocus();
    key(f, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(g->rowDetailVisible());
}

} // namespace gridpanels_test
