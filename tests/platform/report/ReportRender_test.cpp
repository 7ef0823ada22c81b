// Rendered output of the engine, checked through the PDF text and the built items.
#include "ReportTestSupport.h"
#include "platform/report/ReportExpression.h"
#include <QBuffer>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>

using namespace report;
using namespace reporttest;

namespace {

// A product list over rows of code, name and price. The source is declared before the report,
// which is given its address: members are destroyed in reverse order, so the source outlives the
// report.
struct ListReport {
    MemoryDataSource data;
    Report report;
    explicit ListReport(const QList<QVariantList>& rows) : data(barang(rows)) {
        // ASSERT_TRUE cannot be used in a constructor, so a template that is not found is reported
        // here and the test still runs on with an empty report.
        EXPECT_TRUE(report.loadFromFile(dataFile("DataBarang.fr3")));
        report.loadStyles(dataFile("style.fs3"));
        report.setMainDataSet("Barang", &data);
        report.getValue =
            vars({{"Judul", "Daftar Barang"}, {"NamaPerusahaan", "Toko Maju"}, {"NamaUser", "budi"}});
    }
};

// Finds the first item whose whole text equals the given one; a part of a text does not match. The
// pointer leads into the page's own item list, so it must not be used after that page is gone or
// assigned anew.
const PageItem* findItem(const Page& p, const QString& text) {
    for (const PageItem& it : p.items)
        if (it.text == text)
            return &it;
    return nullptr;
}

} // namespace

TEST(ReportRender, ListPdfHoldsTheRowsInOrderWithTheirTotal) {
    ListReport r({{"B001", "Sabun Mandi", dec("1500")},
                  {"B002", "Sikat Gigi", dec("12500.5")},
                  {"B003", "Odol", dec("7000")}});
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("list.pdf");
    r.report.exportTo(ExportFormat::Pdf, pdf);
    const QString text = pdfText(pdf);
    // indexOf gives -1 for a missing name. With a >= 0 and a < b < c the checks below prove that
    // all three names are there as well as their order.
    const int a = text.indexOf("Sabun Mandi"), b = text.indexOf("Sikat Gigi"), c = text.indexOf("Odol");
    ASSERT_GE(a, 0) << text;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_TRUE(text.contains("1.500")) << text;
    EXPECT_TRUE(text.contains("7.000")) << text;
    // The exact sum is 21000.5, so this also fixes the rounding: a half goes up, where rounding to
    // the even neighbour would print 21.000.
    EXPECT_TRUE(text.contains("21.001")) << text; // 1500 + 12500.5 + 7000, shown without places
    EXPECT_TRUE(text.contains("3 item")) << text;
    EXPECT_TRUE(text.contains("Toko Maju")) << text;
    EXPECT_TRUE(text.contains("Halaman 1 dari 1")) << text;
    EXPECT_TRUE(text.contains("Dicetak oleh budi")) << text;
}

TEST(ReportRender, SummaryTotalIsExact) {
    ListReport r({{"A", "x", dec("0.1")}, {"B", "y", dec("0.2")}, {"C", "z", QVariant()}});
    // Without its format the total prints with all its decimals, so an inexact sum would show; in
    // binary floating point 0.1 + 0.2 is 0.30000000000000004. The index 2 relies on the order of
    // the objects in the template's Summary band.
    r.report.tpl().band("Summary")->objects[2].format.clear();
    auto doc = r.report.build();
    const Page p = doc->page(0);
    EXPECT_TRUE(findItem(p, "0,3")) << "0.1 + 0.2 kept exact, the NULL skipped";
}

TEST(ReportRender, PageBreaksRepeatThePageHeaderAndColumnHeader) {
    QList<QVariantList> rows;
    // The keys run from K0001 to K0120. The fixed width keeps one key from being the start of
    // another, as K1 would be of K10, which would upset the search for the order below.
    for (int i = 1; i <= 120; ++i)
        rows.append({QString("K%1").arg(i, 4, 10, QChar('0')), QString("Barang %1").arg(i), i * 100});
    ListReport r(rows);
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("long.pdf");
    r.report.exportTo(ExportFormat::Pdf, pdf);
    const QStringList pages = pdfPages(pdf);
    // At 42 rows a page, 120 rows need a third page. A middle page shows that the headers repeat
    // beyond the second page too, and the check guards the access to pages[1] below.
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        // The total is compared with the number of pages really in the PDF, so a count taken
        // before the last page was laid out would fail.
        EXPECT_TRUE(pages[i].contains(QString("Halaman %1 dari %2").arg(i + 1).arg(pages.size())))
            << pages[i];
        EXPECT_TRUE(pages[i].contains("Toko Maju"));
        EXPECT_TRUE(pages[i].contains("Kode"));
        EXPECT_TRUE(pages[i].contains("Dicetak oleh budi"));
    }
    EXPECT_TRUE(pages[0].contains("Daftar Barang")); // the title only once
    EXPECT_FALSE(pages[1].contains("Daftar Barang"));
    EXPECT_TRUE(pages.last().contains("726.000")) << pages.last(); // 100 * (1 + ... + 120)
    // Every row printed once, in order.
    const QString all = pages.join('\n');
    // The start value is also what indexOf gives for a missing key, so even a missing K0001 fails
    // the strict comparison: -1 is not greater than -1.
    int last = -1;
    for (int i = 1; i <= 120; ++i) {
        const int at = all.indexOf(QString("K%1").arg(i, 4, 10, QChar('0')));
        ASSERT_GT(at, last) << i;
        last = at;
    }
}

TEST(ReportRender, ReceiptPageIsAsWideAsItsTemplateAndAsLongAsItsContents) {
    MemoryDataSource nota({"nonota", "tanggal", "namabarang", "qty", "hargajual", "bayar", "kembali"});
    // Each line repeats the values of the receipt as a whole, as a joined query would. Five lines
    // of 2 * 2500 make 25000, and 50000 paid leaves 25000.
    for (int i = 0; i < 5; ++i)
        nota.addRow({"001.JP.20250101.0001", QDateTime(QDate(2025, 1, 1), QTime(10, 5)),
                     QString("Item %1").arg(i), 2, dec("2500"), dec("50000"), dec("25000")});
    MemoryDataSource company({"NamaPerusahaan", "AlamatPerusahaan"});
    company.addRow({"Toko Maju", "Jl. Merdeka 1"});
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("NotaPenjualanPOS5.fr3")));
    r.setMainDataSet("Nota", &nota);
    r.addDataSet("Company", &company);
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("struk.pdf");
    r.exportTo(ExportFormat::Pdf, pdf);
    // Page sizes are compared in millimetres, the unit of the templates.
    const QSizeF size = pdfPageSize(pdf);
    EXPECT_NEAR(size.width(), 58, 0.5);
    // 2 + 16 title + 5 * 8 lines + 14 summary + 4 bottom
    EXPECT_NEAR(size.height(), 76, 1.0);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("TOTAL")) << text;
    EXPECT_TRUE(text.contains("25.000")) << text;
    EXPECT_TRUE(text.contains("Toko Maju"));
}

TEST(ReportRender, GroupsPrintEachDocumentOnItsOwnPageWithItsTotal) {
    MemoryDataSource nota(
        {"nonota", "tanggal", "namapelanggan", "namabarang", "qty", "hargajual", "posting"});
    // The rows of one document stand next to each other. The group prints its total from its own
    // rows: JL-1 has 2 * 15000 + 1 * 5000 = 35000, and JL-2 starts again from nothing with 3 *
    // 10000 = 30000.
    nota.addRow({"JL-1", QDate(2025, 3, 1), "Ani", "Gula", 2, dec("15000"), 1});
    nota.addRow({"JL-1", QDate(2025, 3, 1), "Ani", "Teh", 1, dec("5000"), 1});
    nota.addRow({"JL-2", QDate(2025, 3, 2), "Budi", "Kopi", 3, dec("10000"), 0});
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("NotaPenjualan.fr3")));
    r.setMainDataSet("Nota", &nota);
    r.getValue = vars({{"NamaPerusahaan", "Toko Maju"}});
    auto doc = r.build();
    ASSERT_EQ(doc->pageCount(), 2);
    const Page p1 = doc->page(0), p2 = doc->page(1);
    EXPECT_TRUE(findItem(p1, "No. Nota: JL-1"));
    EXPECT_TRUE(findItem(p1, "35.000"));
    EXPECT_FALSE(findItem(p1, "Kopi"));
    EXPECT_TRUE(findItem(p2, "No. Nota: JL-2"));
    EXPECT_TRUE(findItem(p2, "30.000"));
    // The page number runs on through the report; it does not start again with the second
    // document.
    EXPECT_TRUE(findItem(p2, "Hal. 2"));
    EXPECT_TRUE(findItem(p1, "Tanggal: 01 Maret 2025"));
    // Counts boxes and ticks over both pages: the posting values 1, 1 and 0 give three boxes, of
    // which two are ticked. An unticked value still has its box.
    int checked = 0, boxes = 0;
    for (const Page& p : {p1, p2})
        for (const PageItem& it : p.items)
            if (it.kind == ObjectKind::CheckBox) {
                ++boxes;
                checked += it.checked;
            }
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(checked, 2);
}

// Only the key pair no = nota ties the two datasets together; the position of the rows must not
// matter.
TEST(ReportRender, DetailBandFollowsItsMasterByKeyFields) {
    Template t = Template::fromXml(R"(<report><page width="100" height="200"/>
      <band type="MasterData" name="M" dataset="H" height="6"><text left="0" width="50" height="6">H:[H.no]</text></band>
      <band type="DetailData" name="D" dataset="L" height="6" masterFields="no" detailFields="nota">
        <text left="10" width="50" height="6">L:[L.item]</text></band>
      </report>)");
    MemoryDataSource h({"no"}), l({"nota", "item"});
    h.addRow({"A"});
    h.addRow({"B"});
    // The line for B comes first on purpose. Under A the lines must still be a1 and a2, in the
    // order of their own dataset, and b1 has to wait for the master row B.
    l.addRow({"B", "b1"});
    l.addRow({"A", "a1"});
    l.addRow({"A", "a2"});
    Report r;
    r.tpl() = t;
    r.setMainDataSet("H", &h);
    r.addDataSet("L", &l);
    auto doc = r.build();
    QStringList texts;
    for (const PageItem& it : doc->page(0).items)
        texts << it.text;
    EXPECT_EQ(texts, QStringList({"H:A", "L:a1", "L:a2", "H:B", "L:b1"}));
}

TEST(ReportRender, HostileValuesPrintAsPlainTextAndStayInTheirBox) {
    // NamaUser is a variable this report knows as budi, so a field value that was evaluated again
    // would show up as a changed text.
    const QString markup = R"(<b>Tebal</b> & "kutip" [NamaUser] <script>)";
    const QString longText = QString("Panjang ").repeated(60).trimmed();
    ListReport r({{"M1", markup, QVariant()}, {"M2", longText, 10}, {"M3", QVariant(), 5}});
    auto doc = r.report.build();
    const Page p = doc->page(0);
    // Field values are never read as expressions or markup.
    ASSERT_TRUE(findItem(p, markup));
    // The long name grows its band: the next row starts below its last line.
    const PageItem* longItem = findItem(p, longText);
    // M3 is the code of the row after the long one, so its top shows where the following band
    // begins.
    const PageItem* next = findItem(p, "M3");
    ASSERT_TRUE(longItem && next);
    EXPECT_GT(longItem->rect.height(), 6.0);
    // The small allowance absorbs the rounding of floating point millimetres; the next row may
    // touch the long text but not overlap it.
    EXPECT_GE(next->rect.top() + 1e-6, longItem->rect.bottom());
    QTemporaryDir tmp;
    // Exports the document already built, so the PDF is checked against the same items as above.
    r.report.exportTo(doc, ExportFormat::Pdf, tmp.filePath("h.pdf"));
    const QString text = pdfText(tmp.filePath("h.pdf"));
    EXPECT_TRUE(text.contains("<b>Tebal</b> & \"kutip\" [NamaUser]")) << text;
}

TEST(ReportRender, GrowingTextLongerThanAPageStopsAtThePageFooter) {
    // 4000 repeats of 15 characters make about 60000 characters, far more than one page holds.
    const QString huge = QString("Panjang sekali ").repeated(4000).trimmed();
    ListReport r({{"L1", huge, 1}, {"L2", "Berikut", 2}});
    auto doc = r.report.build();
    ASSERT_GE(doc->pageCount(), 2);
    const Page p1 = doc->page(0);
    // 297 - 10 - 6 = 281 mm, the lowest point that the rows may reach.
    const double footerTop = 297 - 10 - 6; // paper height - bottom margin - footer band
    const PageItem* longItem = findItem(p1, huge);
    ASSERT_TRUE(longItem);
    // The box ends exactly at the footer, yet the item keeps its whole text, since findItem
    // matched all of it. The rest is cut off and not carried over to the next page.
    EXPECT_NEAR(longItem->rect.bottom(), footerTop, 0.01);
    // The footer band lies below the limit by design, so it is left out; whatever else is on the
    // page has to end above it.
    for (const PageItem& it : p1.items)
        if (it.band != BandType::PageFooter)
            EXPECT_LE(it.rect.bottom(), footerTop + 1e-6) << it.text.left(20).toStdString();
    EXPECT_TRUE(findItem(p1, "Dicetak oleh budi"));
    EXPECT_TRUE(findItem(doc->page(1), "Berikut")); // the next row on the next page
}

TEST(ReportRender, GrowingTextBreaksAWordWiderThanItsBoxInsteadOfCuttingIt) {
    // A document number in a narrow column: every character is printed, the number
    // taking a second line; words that fit still break only between words.
    Template t =
        Template::fromXml(R"(<report><page width="80" height="60" left="0" top="0" right="0" bottom="0"/>
      <band type="MasterData" height="6" dataset="T">
        <text left="0" top="0" width="16" height="6" grow="1">[T.no]</text>
        <text left="20" top="0" width="30" height="6" grow="1">[T.nama]</text>
      </band></report>)");
    MemoryDataSource s({"no", "nama"});
    s.addRow({QString("PST.JP2026000001"), QString("Sabun mandi wangi sekali")});
    Report r;
    r.tpl() = t;
    r.addDataSet("T", &s);
    auto doc = r.build();
    const Page p = doc->page(0);
    for (const QString& text : {QString("PST.JP2026000001"), QString("Sabun mandi wangi sekali")}) {
        SCOPED_TRACE(text.toStdString());
        const PageItem* it = findItem(p, text);
        // The style is needed to measure the text below with the font and flags it is drawn with.
        ASSERT_TRUE(it && it->style);
        // The room for text is the box less 1 mm across and 0.6 mm down, times 100 for the units
        // that itemFont is measured in. The 16 mm column leaves (16 - 1) * 100 = 1500.
        const double w = (it->rect.width() - 1.0) * 100, h = (it->rect.height() - 0.6) * 100;
        // The height of 1e9 sets no limit, so the result is the height the wrapped text really
        // needs and not one cut to the box.
        const QRectF need = QFontMetricsF(itemFont(it->style->font))
                                .boundingRect(QRectF(0, 0, w, 1e9), itemTextFlags(*it->style, text, w), text);
        EXPECT_LE(need.width(), w + 1e-6);
        EXPECT_LE(need.height(), h + 1e-6);
        EXPECT_GT(it->rect.height(), 6.0); // both take a second line
    }
    // 2900 is the inner width of the second column, (30 - 1) * 100. Each of its words fits there,
    // so breaking inside a word must stay off.
    EXPECT_FALSE(
        itemTextFlags(*findItem(p, "Sabun mandi wangi sekali")->style, "Sabun mandi wangi sekali", 2900) &
        Qt::TextWrapAnywhere);
}

TEST(ReportRender, TextThatMayNotGrowIsClippedToItsBox) {
    // A non-growing box with a long text: its pixels outside the box stay white.
    Template t =
        Template::fromXml(R"(<report><page width="60" height="40" left="0" top="0" right="0" bottom="0"/>
      <band type="ReportTitle" height="30"><text left="0" top="0" width="20" height="5" size="10">[T.s]</text></band>
      </report>)");
    MemoryDataSource s({"s"});
    // 220 characters in a box of 20 by 5 mm: without clipping they would run out of it to the
    // right or below.
    s.addRow({QString("WWWWWWWWWW ").repeated(20)});
    Report r;
    r.tpl() = t;
    r.addDataSet("T", &s);
    auto doc = r.build();
    const QImage img = renderPage(doc->page(0), 254); // 10 px per mm
    bool inside = false, outside = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                // The box of 20 by 5 mm is 200 by 50 pixels, with indexes up to 199 and 49. The
                // limits leave two more pixels on each side for the soft edges of the letters.
                if (x <= 201 && y <= 51)
                    inside = true;
                else
                    outside = true;
            }
    // Some dark pixels must be inside, or a page with no text at all would pass the check below.
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
}

TEST(ReportRender, EmptyDatasetPrintsHeadersAndAZeroSummary) {
    ListReport r({});
    auto doc = r.report.build();
    ASSERT_EQ(doc->pageCount(), 1);
    const Page p = doc->page(0);
    EXPECT_TRUE(findItem(p, "0 item"));
    // The sum of no rows prints as 0 and not as empty text.
    EXPECT_TRUE(findItem(p, "0"));
    // No row band may be printed for an empty dataset, not even a blank one.
    for (const PageItem& it : p.items)
        EXPECT_NE(it.band, BandType::MasterData);
}

TEST(ReportRender, HundredThousandRows) {
    MemoryDataSource data({"kode", "nama", "harga"});
    for (int i = 0; i < 100000; ++i)
        data.addRow({QString::number(i), QStringLiteral("Barang"), qlonglong(i % 100)});
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("DataBarang.fr3")));
    r.setMainDataSet("Barang", &data);
    auto doc = r.build();
    // The integer division gives 2380 pages for 99960 rows; the 40 rows left over make page 2381,
    // which has room for the summary.
    EXPECT_EQ(doc->pageCount(), 100000 / 42 + 1); // 42 rows fit a page, the summary on the last
    const Page last = doc->page(doc->pageCount() - 1);
    EXPECT_TRUE(findItem(last, "4.950.000"));   // 1000 * (0 + ... + 99)
    EXPECT_TRUE(findItem(last, "100000 item")); // a text without a display format shows the plain number
}

TEST(ReportRender, TwoColumnLabelsWithBarcodesThatMatchZint) {
    MemoryDataSource label({"nama", "barcode"});
    label.addRow({"Sabun", "8991234567891"});
    label.addRow({"Odol", "8991234567808"});
    label.addRow({"Teh", "4006381333931"});
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("NotaBarcode.fr3")));
    r.setMainDataSet("Label", &label);
    auto doc = r.build();
    const Page p = doc->page(0);
    // These point into the items of p, so p has to stay alive and unchanged while they are used.
    std::vector<const PageItem*> codes;
    for (const PageItem& it : p.items)
        if (it.kind == ObjectKind::Barcode)
            codes.push_back(&it);
    // The labels fill a line across before going down: the first two stand side by side, and the
    // third starts the next line under the first, 30 mm lower.
    ASSERT_EQ(codes.size(), 3u);
    EXPECT_NEAR(codes[1]->rect.left() - codes[0]->rect.left(), 50.0, 0.01); // (95 - 5) / 2 + 5
    EXPECT_NEAR(codes[0]->rect.top(), codes[1]->rect.top(), 0.01);
    EXPECT_NEAR(codes[2]->rect.top() - codes[0]->rect.top(), 30.0, 0.01);
    EXPECT_NEAR(codes[2]->rect.left(), codes[0]->rect.left(), 0.01);

    // The printed bars: a scan line through the rendered page has the runs of
    // Zint's own symbol for the same code, scaled.
    const QImage own = barcodeImage("EAN13", "8991234567891", false);
    ASSERT_FALSE(own.isNull());
    // Both pictures are scanned at a third of their height, so the runs of light and dark can be
    // compared one by one.
    const std::vector<int> ownRuns = scanRuns(own, own.height() / 3, 0, own.width());
    // At 1200 dpi a millimetre is about 47 pixels, so the tolerance of 1.5 pixels below is only
    // about 0.03 mm on paper.
    const double dpi = 1200;
    const QImage page = renderPage(p, dpi);
    const double px = dpi / 25.4;
    // The box in pixels of the rendered page; item places are in millimetres and there are 25.4 of
    // them to an inch.
    const QRectF rr(codes[0]->rect.left() * px, codes[0]->rect.top() * px, codes[0]->rect.width() * px,
                    codes[0]->rect.height() * px);
    const std::vector<int> printed =
        scanRuns(page, int(rr.top() + rr.height() / 3), qRound(rr.left()), qRound(rr.right()));
    // The counts must agree before the loop, which reads both lists with one index.
    ASSERT_EQ(printed.size(), ownRuns.size());
    // Pixels on the page for each pixel of the symbol. A run of n pixels in the symbol has to be
    // about n * k wide in print.
    const double k = rr.width() / own.width();
    for (size_t i = 1; i + 1 < printed.size(); ++i) // the outer runs are quiet zones
        EXPECT_NEAR(printed[i], ownRuns[i] * k, 1.5) << "run " << i;
}

TEST(ReportRender, ChartSeriesFromAnotherDatasetWithNullAsAGap) {
    // Two datasets of the same months: the real sales, empty for the months to
    // come, and the forecast, empty for the months past.
    MemoryDataSource real({"namabulan", "Yi"});
    MemoryDataSource forecast({"namabulan", "Yi"});
    const QVariant none;
    const QVariantList nilai{10.0, none, 30.0, 35.0, none, none};
    for (int i = 0; i < nilai.size(); ++i) {
        real.addRow({QString("B%1").arg(i + 1), nilai[i]});
        // The last two months, i = 4 and i = 5, get 44 and 45; the earlier ones stay null.
        forecast.addRow({QString("B%1").arg(i + 1), i >= 4 ? QVariant(40.0 + i) : none});
    }
    Report r;
    // Each series is written as its title and a field. Yi alone is read from the chart's own
    // dataset, real, while forecast.Yi takes the field of the same name from the other one.
    r.tpl() = Template::fromXml(R"(<report><page width="200" height="150"/>
      <band type="ReportTitle" height="100"><chart name="G" left="0" top="0" width="180" height="95"
        chartType="line" dataset="real" category="namabulan" values="Penjualan=Yi,Forecast=forecast.Yi"/></band>
      </report>)");
    r.setMainDataSet("real", &real);
    r.addDataSet("forecast", &forecast);
    auto doc = r.build();
    const Page p = doc->page(0);
    const PageItem* chart = nullptr;
    for (const PageItem& it : p.items)
        if (it.kind == ObjectKind::Chart)
            chart = &it;
    // The chain is checked from left to right, so a missing chart ends the test here and is never
    // followed as a null pointer.
    ASSERT_TRUE(chart && chart->extra && chart->extra->chart);
    const ChartData& cd = *chart->extra->chart;
    EXPECT_EQ(cd.categories, (QStringList{"B1", "B2", "B3", "B4", "B5", "B6"}));
    EXPECT_EQ(cd.series, (QStringList{"Penjualan", "Forecast"}));
    ASSERT_EQ(cd.values.size(), 2u);
    QStringList a, b;
    for (size_t i = 0; i < 6; ++i) {
        // A null arrives as NaN and must not turn into 0. It is written as a dash because NaN does
        // not equal even itself, so the values could not be compared directly.
        a << (std::isnan(cd.values[0][i]) ? "-" : QString::number(cd.values[0][i]));
        b << (std::isnan(cd.values[1][i]) ? "-" : QString::number(cd.values[1][i]));
    }
    EXPECT_EQ(a.join(' '), "10 - 30 35 - -");
    EXPECT_EQ(b.join(' '), "- - - - 44 45");
    // The pieces of each line draw; a bar chart of the same draws a gap as 0.
    EXPECT_FALSE(renderPage(p, 96).isNull());
}

TEST(ReportRender, ChartDrawsItsDataset) {
    MemoryDataSource real({"bulan", "total"});
    for (int m = 1; m <= 12; ++m)
        real.addRow({QString("Bln %1").arg(m), m * 1000.0});
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("LapForecastPenjualanTotal.fr3")));
    r.addDataSet("realdata", &real);
    auto doc = r.build();
    const Page p = doc->page(0);
    const PageItem* chart = nullptr;
    // The first chart of the page is the one checked; later ones would be passed over.
    for (const PageItem& it : p.items)
        if (it.kind == ObjectKind::Chart && !chart)
            chart = &it;
    ASSERT_TRUE(chart && chart->extra && chart->extra->chart);
    EXPECT_EQ(chart->extra->chart->categories.size(), 12);
    // Index 11 is the twelfth month, so its value is 12 * 1000.
    EXPECT_DOUBLE_EQ(chart->extra->chart->values[0][11], 12000.0);
    const QImage img = renderPage(p, 96);
    // Coloured bars appear inside the chart's box.
    int coloured = 0;
    const double px = 96 / 25.4;
    // The box is turned from millimetres into pixels, at 96 / 25.4 or about 3.8 pixels to the
    // millimetre, and only its inside is searched, so colour elsewhere on the page does not count.
    for (int y = int(chart->rect.top() * px); y < int(chart->rect.bottom() * px); ++y)
        for (int x = int(chart->rect.left() * px); x < int(chart->rect.right() * px); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Black, white and grey have no saturation, so texts and lines in those colours are
            // not counted as bars.
            if (c.saturation() > 80)
                ++coloured;
        }
    EXPECT_GT(coloured, 500);
    // The temporary folder lives as long as the lambda runs, which covers both the export and the
    // reading; the text is all that is kept.
    const QString text = [&] {
        QTemporaryDir tmp;
        r.exportTo(doc, ExportFormat::Pdf, tmp.filePath("c.pdf"));
        return pdfText(tmp.filePath("c.pdf"));
    }();
    EXPECT_TRUE(text.contains("Bln 12")) << text;
}

TEST(ReportRender, PictureFromABlobField) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    QByteArray jpeg;
    // The buffer writes straight into jpeg, so after the save the array holds the bytes of a whole
    // image file, as a blob column would. The row may only be added after that.
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "JPEG");
    MemoryDataSource company({"Logo"});
    company.addRow({jpeg});
    // The template also prints other columns, such as the date and the item name. They are absent
    // here, and that must not stop the build.
    MemoryDataSource nota({"nonota"});
    nota.addRow({"X"});
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("NotaPenjualan.fr3")));
    r.setMainDataSet("Nota", &nota);
    r.addDataSet("Company", &company);
    auto doc = r.build();
    const Page page = doc->page(0);
    const PageItem* pic = nullptr;
    for (const PageItem& it : page.items)
        if (it.kind == ObjectKind::Picture)
            pic = &it;
    ASSERT_TRUE(pic && pic->extra);
    // The item keeps the picture in its own pixel size; fitting it to the box is left to the
    // drawing.
    EXPECT_EQ(pic->extra->image.size(), QSize(40, 20));
    const QImage img = renderPage(doc->page(0), 96);
    const QPointF c = pic->rect.center() * (96 / 25.4);
    // JPEG loses some precision, so the fill of 200, 0, 0 is tested with wide limits: clearly red
    // and hardly green.
    EXPECT_GT(img.pixelColor(c.toPoint()).red(), 150);
    EXPECT_LT(img.pixelColor(c.toPoint()).green(), 80);
}

TEST(ReportRender, StyleSheetGivesNamedStylesAndIsOptional) {
    ListReport withStyle({{"A", "a", 1}});
    auto doc = withStyle.report.build();
    Page page = doc->page(0);
    const PageItem* header = findItem(page, "Toko Maju");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->style->font.family, "DejaVu Serif");
    EXPECT_TRUE(header->style->font.bold);
    // An item has its style from the build, so the document has to be built again before the
    // change can be seen. Without the sheet the header is in plain DejaVu Sans.
    withStyle.report.clearStyles();
    doc = withStyle.report.build();
    page = doc->page(0);
    // The assignment above replaced the items that header pointed into, so it has to be looked up
    // again.
    header = findItem(page, "Toko Maju");
    EXPECT_EQ(header->style->font.family, "DejaVu Sans");
    // A missing style sheet is answered with false and not with an exception.
    EXPECT_FALSE(withStyle.report.loadStyles(QDir::temp().filePath("tidak-ada/style.fs3")));
}

TEST(ReportRender, MissingTemplateIsAnEmptyReport) {
    Report r;
    // A missing file gives false, unlike a malformed one, which throws in the next test.
    EXPECT_FALSE(r.loadFromFile(QDir::temp().filePath("tidak-ada.fr3")));
    MemoryDataSource d({"a"});
    d.addRow({1});
    r.setMainDataSet("X", &d);
    auto doc = r.build();
    // One blank page comes out even though the dataset has a row: without bands there is nothing
    // to print it with, and page 0 can still be read.
    EXPECT_EQ(doc->pageCount(), 1);
    EXPECT_TRUE(doc->page(0).items.empty());
}

TEST(ReportRender, MalformedTemplateOrExpressionIsAnError) {
    QTemporaryDir tmp;
    QFile f(tmp.filePath("rusak.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report><band type=\"Nope\"/></report>");
    // Closing writes out what is still buffered; the report opens the file by its name and would
    // otherwise find it incomplete.
    f.close();
    Report r;
    EXPECT_THROW(r.loadFromFile(f.fileName()), std::runtime_error);
    // Reading this template must succeed, since only the build is expected to throw: a bad
    // expression inside a text is found later than a bad band type.
    r.tpl() = Template::fromXml(
        R"(<report><band type="ReportTitle"><text width="10" height="5">[1 +]</text></band></report>)");
    EXPECT_THROW(r.build(), std::runtime_error);
}

TEST(ReportRender, TemplateSurvivesSaveAndLoad) {
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("NotaPenjualan.fr3")));
    QTemporaryDir tmp;
    ASSERT_TRUE(r.tpl().save(tmp.filePath("copy.fr3")));
    Template again;
    ASSERT_TRUE(again.load(tmp.filePath("copy.fr3")));
    // The copy is read into a fresh template, so nothing of the first can hide a property that was
    // lost on the way.
    EXPECT_TRUE(again == r.tpl());
}

TEST(ReportRender, PreviewShowsTheFirstPageBeforeTheWholeReportIsBuilt) {
    MemoryDataSource data({"kode", "nama", "harga"});
    for (int i = 0; i < 100000; ++i)
        data.addRow({QString::number(i), QStringLiteral("Barang"), i});
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("DataBarang.fr3")));
    r.tpl().band("PageHeader")->objects[1].text = "Halaman [PAGE]"; // no total: pages can stream
    r.setMainDataSet("Barang", &data);
    auto doc = r.build(true);
    // build(true) returns as soon as there is a page to show. The 100000 rows are what keeps the
    // document unfinished at the next check; a short report could already be complete there.
    EXPECT_GE(doc->pageCount(), 1);
    EXPECT_FALSE(doc->isFinished());
    doc->waitForFinished();
    // Once finished, the document has the same 2381 pages as an ordinary build of as many rows.
    EXPECT_EQ(doc->pageCount(), 100000 / 42 + 1);
}

TEST(ReportRender, BadOrMissingBarcodeValuesLeaveTheBoxEmpty) {
    MemoryDataSource label({"nama", "barcode"});
    // The first twelve digits, weighted 1 and 3 in turn, give 37 + 3 * 34 = 139, so the check
    // digit has to be 1 and not 0.
    label.addRow({"Salah", "8991234567890"}); // wrong check digit
    label.addRow({"Kosong", QVariant()});
    label.addRow({"Huruf", "ABC"});
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("NotaBarcode.fr3")));
    r.setMainDataSet("Label", &label);
    auto doc = r.build();
    const Page p = doc->page(0);
    int codes = 0;
    for (const PageItem& it : p.items)
        if (it.kind == ObjectKind::Barcode) {
            // An unusable value does not remove the item: it stays in its place with a null image,
            // so all three labels are counted.
            ++codes;
            ASSERT_NE(it.extra, nullptr) << it.text;
            EXPECT_TRUE(it.extra->image.isNull()) << it.text; // nothing drawn for a code that cannot be
        }
    EXPECT_EQ(codes, 3);
    QString error;
    // Asked directly, the function gives a null image and puts the reason into error.
    EXPECT_TRUE(barcodeImage("EAN13", "8991234567890", true, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    // The same kind of value with letters and a hyphen is valid for these types, so the refusal
    // above belongs to EAN13.
    for (const char* type : {"Code128", "Code39", "QR"})
        EXPECT_FALSE(barcodeImage(type, "ABC-123", true).isNull()) << type;
}

TEST(ReportRender, PictureFilesComeOnlyFromTheReportAndImagesFolders) {
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("report");
    QDir(tmp.path()).mkpath("images");
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // Saved as Logo.PNG but asked for as logo.png: where file names are case-sensitive, the lookup
    // itself has to ignore case.
    ASSERT_TRUE(img.save(tmp.filePath("images/Logo.PNG")));
    // This file exists and holds a good picture, so a null image below means that the path was
    // refused and not that the file was missing. It is asked for once by a relative and once by an
    // absolute path.
    ASSERT_TRUE(img.save(tmp.filePath("secret.png")));
    QFile f(tmp.filePath("report/Gambar.fr3"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<report><page width="100" height="100"/><band type="ReportTitle" height="30">
      <picture name="A" left="0" top="0" width="10" height="10" file="logo.png"/>
      <picture name="B" left="20" top="0" width="10" height="10" file="../secret.png"/>
      <picture name="C" left="40" top="0" width="10" height="10" file=")" +
            tmp.filePath("secret.png").toUtf8() + R"("/></band></report>)");
    f.close();
    Report r;
    ASSERT_TRUE(r.loadFromFile(f.fileName()));
    auto doc = r.build();
    const Page p = doc->page(0);
    // The items stand in the order of the template, which the indexes below rely on; a refused
    // picture keeps its item.
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_FALSE(p.items[0].extra->image.isNull());
    EXPECT_TRUE(p.items[1].extra->image.isNull());
    EXPECT_TRUE(p.items[2].extra->image.isNull());
}

TEST(ReportRender, PageSizeAndOrientationReachThePdf) {
    // Sizes are in millimetres. Landscape swaps the sides given in the template, and a height of 0
    // makes the page as long as its contents: 2 + 10 + 2 = 14.
    const struct {
        const char* page;
        double w, h;
    } cases[] = {
        {R"(<page width="210" height="297" orientation="landscape"/>)", 297, 210},
        {R"(<page width="210" height="148"/>)", 210, 148},
        {R"(<page width="80" height="0" left="2" top="2" right="2" bottom="2"/>)", 80, 14},
    };
    for (const auto& c : cases) {
        Report r;
        r.tpl() = Template::fromXml(
            QByteArray("<report>") + c.page +
            R"(<band type="ReportTitle" height="10"><text width="20" height="5">x</text></band></report>)");
        QTemporaryDir tmp;
        r.exportTo(ExportFormat::Pdf, tmp.filePath("p.pdf"));
        const QSizeF s = pdfPageSize(tmp.filePath("p.pdf"));
        // Half a millimetre leaves room for rounding in the PDF, whose unit, the point, is about
        // 0.35 mm.
        EXPECT_NEAR(s.width(), c.w, 0.5) << c.page;
        EXPECT_NEAR(s.height(), c.h, 0.5) << c.page;
    }
}

TEST(ReportRender, WrappedTextPushesWhatLiesBelowItDown) {
    // A 30 mm wide growing name over a price: the price moves down under the
    // wrapped lines, a text beside the name stays, and the band keeps its 1 mm below.
    Template t =
        Template::fromXml(R"(<report><page width="40" height="0" left="0" top="0" right="0" bottom="0"/>
      <band type="MasterData" name="Baris" height="9" dataset="T">
        <text name="Nama" left="0" top="0" width="30" height="4" size="7" grow="1">[T.nama]</text>
        <text name="Kode" left="31" top="0" width="9" height="4" size="7">[T.kode]</text>
        <text name="Harga" left="0" top="4" width="30" height="4" size="7">[T.harga]</text>
      </band>
      <band type="Summary" name="Total" height="12">
        <text name="Bulat" left="0" top="0" width="20" height="4" size="7" shrink="1">BULAT</text>
        <text name="Pajak" left="0" top="4" width="20" height="4" size="7" shrink="1">[IF(1 = 2, 'x', '')]</text>
        <text name="PajakNilai" left="20" top="4" width="20" height="4" size="7" shrink="1">[IF(1 = 2, 'x', '')]</text>
        <text name="Total" left="0" top="8" width="40" height="4" size="7">TOTAL</text>
      </band></report>)");
    MemoryDataSource s({"nama", "kode", "harga"});
    s.addRow({"Sabun cair wangi melati isi ulang ukuran keluarga hemat", "K1", "HARGA1"});
    s.addRow({"Teh", "K2", "HARGA2"});
    Report r;
    r.tpl() = t;
    r.setMainDataSet("T", &s);
    auto doc = r.build();
    const Page p = doc->page(0);
    const PageItem* nama = findItem(p, "Sabun cair wangi melati isi ulang ukuran keluarga hemat");
    const PageItem* kode = findItem(p, "K1");
    const PageItem* harga = findItem(p, "HARGA1");
    const PageItem* next = findItem(p, "Teh");
    ASSERT_TRUE(nama && kode && harga && next);
    // The template gives the name 4 mm, so the rest is what wrapping added. The places below are
    // all worked out from it, which keeps them independent of the font's exact line height.
    const double grew = nama->rect.height() - 4;
    // More than 2 mm proves that there is at least a second line; with no growth the checks below
    // would pass without testing anything.
    ASSERT_GT(grew, 2);
    EXPECT_NEAR(kode->rect.top(), 0, 1e-6);
    // The price starts at 4 mm in the template and moves down by the whole growth of the name
    // above it.
    EXPECT_NEAR(harga->rect.top(), 4 + grew, 1e-6);
    EXPECT_NEAR(next->rect.top(), 9 + grew, 1e-6);
    // Two bands of 9 mm with the growth of the first make 18 + grew, and the summary adds its 12
    // mm less the empty line of 4.
    EXPECT_NEAR(p.size.height(), 18 + grew + 8, 1e-6);
    // The summary's tax line is empty, so the total takes its place and the band
    // is one line shorter; a rounding line that is not empty stays.
    const PageItem* total = findItem(p, "TOTAL");
    const PageItem* bulat = findItem(p, "BULAT");
    ASSERT_TRUE(total && bulat);
    // Pajak and PajakNilai are both empty but stand side by side on one line, so the total moves
    // up by 4 mm, from 8 to 4, and not by 8.
    EXPECT_NEAR(total->rect.top(), 18 + grew + 4, 1e-6);
    // BULAT may shrink as well, but it has text, so it keeps its line at the top of the summary.
    EXPECT_NEAR(bulat->rect.top(), 18 + grew, 1e-6);
}

TEST(ReportRender, ACheckingBuildFindsFootersOfOneRowAndCutTexts) {
    // Two documents of two lines; the footers read a header column (the same on a
    // document's lines), a sum, and the line's own memo (which differs).
    Template t =
        Template::fromXml(R"(<report><page width="100" height="0" left="0" top="0" right="0" bottom="0"/>
      <band type="GroupHeader" name="Dok" height="5" condition="T.nota"><text name="No" left="0" top="0" width="40" height="5">[T.nota]</text></band>
      <band type="MasterData" name="Baris" height="5" dataset="T">
        <text name="Qty" left="0" top="0" width="20" height="5">[T.qty]</text>
        <text name="Sempit" left="20" top="0" width="6" height="5" wrap="0">[T.nota]</text>
      </band>
      <band type="GroupFooter" name="KakiDok" height="5" group="Dok">
        <text name="Total" left="0" top="0" width="40" height="5">[T.total] [SUM(T.qty)]</text>
        <text name="Memo" left="40" top="0" width="40" height="5">[T.memo]</text>
      </band>
      <band type="Summary" name="Ringkasan" height="5">
        <text name="Semua" left="0" top="0" width="40" height="5">[SUM(T.qty)] [MAX(T.total)]</text>
        <text name="Akhir" left="40" top="0" width="40" height="5">[T.total]</text>
      </band></report>)");
    MemoryDataSource s({"nota", "qty", "total", "memo"});
    // total is the same within each document but differs between the two. memo differs only within
    // the first one, so each footer field can be judged by the rows its band covers.
    s.addRow({"JL-000000000001", 1, 30, "a"});
    s.addRow({"JL-000000000001", 2, 30, "b"});
    s.addRow({"JL-000000000002", 3, 40, "c"});
    s.addRow({"JL-000000000002", 4, 40, "c"});
    Report r;
    r.tpl() = t;
    r.setMainDataSet("T", &s);
    // Sempit is too narrow for both numbers but is reported once, with the first. T.total passes
    // in the group footer, where a document's rows agree, and is reported in the summary, where 30
    // and 40 meet. Fields inside SUM and MAX are not reported, since those take in every row.
    EXPECT_EQ(r.check(),
              QStringList({
                  "Band MasterData \"Baris\", objek \"Sempit\": teks \"JL-000000000001\" tidak muat "
                  "di kotaknya dan terpotong",
                  "Band GroupFooter \"KakiDok\", objek \"Memo\": T.memo tidak sama di 2 baris yang "
                  "dirangkum band ini; yang tercetak hanya nilai satu baris",
                  "Band Summary \"Ringkasan\", objek \"Akhir\": T.total tidak sama di 4 baris yang "
                  "dirangkum band ini; yang tercetak hanya nilai satu baris",
              }));
    // An ordinary build checks nothing.
    EXPECT_TRUE(r.build()->findings().isEmpty());
}
