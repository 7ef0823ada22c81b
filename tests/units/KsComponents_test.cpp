/*
 * Checks the form helpers on widgets, images and datasets built in memory, without showing a
 * window: clearing controls, keeping a hidden key behind a lookup text, graying glyphs, hiding
 * columns, painting grid check boxes and formatting fields. Widget tests set a state, call one
 * helper and read the state back. Two tests need the test database: the dataset lookup installs
 * the shared KsDB and builds its own table, and the format test opens a separate connection and
 * selects literals.
 */
#include "platform/DbQuery.h"
#include "support/TestDatabase.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Only the outer panel is handed to ClearControls, so it has to reach controls nested in tab pages
// and in a group box. The panel is on the stack and owns the others as Qt children, which is why
// nothing is deleted by hand.
TEST(KsComponents, ClearControlsEmptiesEveryPageAndKind) {
    QWidget panel;
    auto* pages = new QTabWidget(&panel);
    auto* page1 = new QWidget;
    auto* page2 = new QWidget;
    pages->addTab(page1, "Satu");
    pages->addTab(page2, "Dua");
    auto* name = new QLineEdit("lama", page1);
    auto* lookup = new QLineEdit(page2);
    // Stores key 7 behind the visible text; clearing the text alone would leave the key in place.
    SetEditValue(lookup, 7, "Gudang Utama");
    auto* memo = new QPlainTextEdit("catatan", page2);
    auto* group = new QGroupBox(page2);
    auto* r1 = new QRadioButton("Tunai", group);
    auto* r2 = new QRadioButton("Kredit", group);
    r2->setChecked(true);
    auto* check = new QCheckBox(&panel);
    check->setChecked(true);
    auto* combo = new QComboBox(&panel);
    combo->addItems({"a", "b"});
    combo->setCurrentIndex(1);
    auto* spin = new QDoubleSpinBox(&panel);
    spin->setValue(12.5);
    auto* date = new QDateTimeEdit(QDateTime(QDate(2001, 1, 1), QTime(1, 1)), &panel);
    auto* grid = new QTableWidget(1, 1, &panel);
    grid->setItem(0, 0, new QTableWidgetItem("tetap"));

    ClearControls(&panel);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(lookup->text().isEmpty());
    EXPECT_EQ(GetEditKeyText(lookup), QStringLiteral("null")); // the hidden key goes too
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    // A radio group goes back to its first button and not to a state with none chosen.
    EXPECT_TRUE(r1->isChecked());
    EXPECT_FALSE(check->isChecked());
    // -1 means no item is selected; the list entries are not what gets cleared.
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(spin->value(), 0.0);
    EXPECT_EQ(date->date(), QDate::currentDate());
    // The contents of a table are data, not input, so ClearControls leaves the cell as it was.
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("tetap"));
}

TEST(KsComponents, LookupEditKeepsItsKeyHidden) {
    QLineEdit edit;
    EXPECT_TRUE(GetEditKey(&edit).isNull());
    EXPECT_EQ(GetEditKeyText(&edit), QStringLiteral("null"));
    struct Case {
        QVariant key;
        const char* sql;
    };
    // The key text is meant for use inside SQL. Whole numbers come out bare, even from a string,
    // but "007" is quoted because a number would lose its zeros. Other text is quoted with
    // apostrophes doubled (BRG'01 gives 'BRG''01'), and an empty string gives null.
    for (const Case& c : {Case{5, "5"}, Case{QStringLiteral("12"), "12"}, Case{QStringLiteral("-3"), "-3"},
                          Case{QStringLiteral("007"), "'007'"}, Case{QStringLiteral("BRG'01"), "'BRG''01'"},
                          Case{QStringLiteral("1 or 1=1"), "'1 or 1=1'"}, Case{QStringLiteral(""), "null"}}) {
        // The same edit is reused, so each call must fully replace the key of the case before.
        SetEditValue(&edit, c.key, "Nama");
        EXPECT_EQ(edit.text(), QStringLiteral("Nama"));
        EXPECT_EQ(GetEditKeyText(&edit), QString::fromUtf8(c.sql)) << c.key.toString().toStdString();
    }
    SetEditValue(&edit, 9, "Budi");
    EXPECT_EQ(GetEditKey(&edit).toInt(), 9);
    EXPECT_TRUE(edit.toolTip().isEmpty()); // nothing shows the key
    QLineEdit other;
    SetEditValue(&other, 1, "x");
    ClearEditValues({&edit, &other});
    EXPECT_EQ(GetEditKeyText(&edit), QStringLiteral("null"));
    EXPECT_TRUE(other.text().isEmpty());
    EXPECT_TRUE(GetEditKey(&other).isNull());
}

TEST(KsComponents, DatasetLookupKeepsTheKeyInItsOwnField) {
    testsupport::installKsDB();
    KsDB->FDBCon->execute("DROP TABLE IF EXISTS kc_t");
    KsDB->FDBCon->execute("CREATE TABLE kc_t (id INT PRIMARY KEY, idpelanggan INT NULL, nama VARCHAR(30))");
    // Starts with a NULL key and an empty name, so both later values must come from the calls
    // below.
    KsDB->FDBCon->execute("INSERT INTO kc_t VALUES (1, NULL, '')");
    auto q = OpenQuery("SELECT id, idpelanggan, nama FROM kc_t");
    EXPECT_EQ(GetEditKeyText(*q, "idpelanggan"), QStringLiteral("null"));
    q->edit();
    // Writes the text to nama and the key 5 to idpelanggan. The dataset must be in edit mode
    // before, and post and refresh follow so that the checks read what the server stored.
    SetEditValue(*q, "nama", 5, "Budi", "idpelanggan");
    q->post();
    q->refresh();
    EXPECT_EQ(GetEditKeyText(*q, "idpelanggan"), QStringLiteral("5"));
    EXPECT_EQ(q->asString("nama"), QStringLiteral("Budi"));
    q->edit();
    ClearEditValue(*q, "nama", "idpelanggan");
    q->post();
    q->refresh();
    EXPECT_TRUE(GetEditKey(*q, "idpelanggan").isNull());
    // A field name the dataset lacks raises an error; returning null would look like an empty key.
    EXPECT_THROW(GetEditKey(*q, "tidakada"), db::DbError);
}

// The result is twice as wide: the original on the left, its gray copy on the right. Gray is the
// plain mean of the three channels, rounded down: 255/3 = 85, and (10 + 20 + 31)/3 = 20.33 gives
// 20.
TEST(KsComponents, MakeGrayGlyphAveragesTheColours) {
    QImage img(2, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(10, 20, 31));
    const QImage out = MakeGrayGlyph(img);
    ASSERT_EQ(out.size(), QSize(4, 1));
    EXPECT_EQ(out.format(), QImage::Format_RGB888);
    EXPECT_EQ(out.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(1, 0), qRgb(10, 20, 31));
    EXPECT_EQ(out.pixel(2, 0), qRgb(85, 85, 85));
    EXPECT_EQ(out.pixel(3, 0), qRgb(20, 20, 20));
}

TEST(KsComponents, ShowColumnsExcept) {
    QTableWidget grid(1, 4);
    // Column 0 starts hidden to show that columns outside the list are made visible again.
    grid.setColumnHidden(0, true);
    ShowColumnsExcept(&grid, {1, 3});
    EXPECT_FALSE(grid.isColumnHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_FALSE(grid.isColumnHidden(2));
    EXPECT_TRUE(grid.isColumnHidden(3));
    // With four columns the valid indexes are 0 to 3, so 4 is refused.
    EXPECT_THROW(ShowColumnsExcept(&grid, {4}), std::out_of_range);
}

// Paints one cell into a 40 x 20 image and returns it, with the helper's own result in drawn. The
// magenta ground makes any painting show up when two images are compared.
QImage drawCell(const QStringList& names, const QList<bool>& checked, const QString& field, bool isNull,
                bool* drawn) {
    QTableWidget grid(1, 1);
    QImage img(40, 20, QImage::Format_ARGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    QStyleOptionViewItem opt;
    opt.rect = QRect(0, 0, 40, 20);
    opt.palette = grid.palette();
    *drawn = DrawGridCheckBox(names, checked, &p, opt, field, isNull, &grid);
    p.end();
    return img;
}

TEST(KsComponents, GridCheckBoxes) {
    bool drawn = false;
    // With no check box fields nothing is painted, so this image serves as the blank for the
    // comparisons below.
    const QImage untouched = drawCell({}, {}, "aktif", false, &drawn);
    EXPECT_FALSE(drawn);
    // Two names but one state: lists of unequal length draw nothing, even though "aktif" has a
    // state at its position.
    drawCell({"aktif", "bonus"}, {true}, "aktif", false, &drawn);
    EXPECT_FALSE(drawn);
    drawCell({"aktif"}, {true}, "nama", false, &drawn);
    EXPECT_FALSE(drawn);
    // The field is matched without regard to case, and its position picks the state: "AKTIF" is at
    // index 1, so checked[1] counts.
    const QImage on = drawCell({"bonus", "AKTIF"}, {false, true}, "aktif", false, &drawn);
    EXPECT_TRUE(drawn);
    const QImage off = drawCell({"bonus", "AKTIF"}, {false, false}, "aktif", false, &drawn);
    const QImage null = drawCell({"bonus", "AKTIF"}, {false, true}, "aktif", true, &drawn);
    EXPECT_TRUE(drawn);
    EXPECT_NE(on, untouched);
    EXPECT_NE(on, off);
    EXPECT_NE(null, on);  // a null flag is never shown checked
    EXPECT_NE(null, off); // but greyed
}

TEST(KsComponents, DisplayFormatsByTypeAndByName) {
    auto c = testsupport::connectTestDb();
    db::Query q(c.get(), true);
    // One literal per field type, in the order of the expected texts below: integer, float,
    // decimal, date, date with time, time and text.
    q.setSql(
        "SELECT 1234 AS n, 1234.5e0 AS f, CAST(2.5 AS DECIMAL(19,4)) AS m, CAST('2024-01-02' AS DATE) AS d, "
        "CAST('2024-01-02 03:04:05' AS DATETIME) AS t, CAST('07:08:09' AS TIME) AS j, 'x' AS s");
    q.open();
    SetDisplayFormats(q);
    EXPECT_EQ(FieldDisplayFormat(q, "n"), QStringLiteral(",0"));
    EXPECT_EQ(FieldEditFormat(q, "n"), QStringLiteral("0"));
    EXPECT_EQ(FieldDisplayFormat(q, "f"), QStringLiteral(",0."));
    EXPECT_EQ(FieldEditFormat(q, "m"), QStringLiteral("0.####"));
    EXPECT_EQ(FieldDisplayFormat(q, "d"), QStringLiteral("dd MMM yyyy"));
    EXPECT_EQ(FieldDisplayFormat(q, "t"), QStringLiteral("dd MMM yyyy HH:nn"));
    EXPECT_EQ(FieldDisplayFormat(q, "j"), QStringLiteral("HH:nn"));
    EXPECT_EQ(FieldDisplayFormat(q, "s"), QString());
    // The texts use a dot for thousands and a comma for decimals, and time values lose their
    // seconds: 07:08:09 shows as 07:08.
    const QStringList expected{"1.234", "1.234,5", "2,5", "02 Jan 2024", "02 Jan 2024 03:04", "07:08", "x"};
    for (int i = 0; i < q.fieldCount(); ++i)
        EXPECT_EQ(FieldDisplayText(q, 0, i), expected[i]) << i;

    // Names and formats pair up by position, and "M" finds the field m. The date pattern turns
    // 2024-01-02 into 02/01/2024.
    SetDisplayFormats(q, {"M", "s", "d"}, {",0.00", "0", "dd/mm/yyyy"});
    EXPECT_EQ(FieldDisplayText(q, 0, q.fieldIndex("m")), QStringLiteral("2,50"));
    EXPECT_EQ(FieldDisplayFormat(q, "s"), QString()); // a text field keeps its format
    EXPECT_EQ(FieldDisplayText(q, 0, q.fieldIndex("d")), QStringLiteral("02/01/2024"));
}

} // namespace
