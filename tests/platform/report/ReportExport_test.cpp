// The exports read back: XLS through FreeXL, CSV and RTF as text, ODT as a
// package, JPEG as pictures.
#include "ReportTestSupport.h"
#include <QImage>
#include <QtEndian>
#include <freexl.h>
#include <set>

using namespace report;
using namespace reporttest;

namespace {

// Template, data set and variables must all be in place before build() runs. The data set is
// handed over by address, so the caller keeps it alive. The result is a title row, a header row,
// the data rows and a total row, which puts the first data row at index 2 in the tests below.
std::shared_ptr<Document> listDocument(Report& r, MemoryDataSource& data) {
    EXPECT_TRUE(r.loadFromFile(dataFile("DataBarang.fr3")));
    r.setMainDataSet("Barang", &data);
    r.getValue = vars({{"Judul", "Daftar Barang"}, {"NamaPerusahaan", "Toko Maju"}, {"NamaUser", "budi"}});
    return r.build();
}

// Every cell of every sheet of a workbook, as FreeXL reads it.
std::vector<std::vector<QString>> readXls(const QString& path, unsigned* sheetCount = nullptr) {
    const void* h = nullptr;
    std::vector<std::vector<QString>> rows;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed open is
    // recorded with EXPECT and then left by hand. FreeXL wants the handle closed even then, to
    // release what the open had allocated.
    const int rc = freexl_open(path.toLocal8Bit().constData(), &h);
    EXPECT_EQ(rc, FREEXL_OK);
    if (rc != FREEXL_OK) {
        freexl_close(h);
        return rows;
    }
    unsigned sheets = 0;
    freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (sheetCount)
        *sheetCount = sheets;
    // The rows of all sheets go into one list in sheet order, so a table split over two sheets
    // reads as one.
    for (unsigned s = 0; s < sheets; ++s) {
        // Dimensions and cell values refer to the active sheet, so the selection has to come
        // first.
        EXPECT_EQ(freexl_select_active_worksheet(h, (unsigned short)s), FREEXL_OK);
        unsigned nrows = 0;
        unsigned short ncols = 0;
        EXPECT_EQ(freexl_worksheet_dimensions(h, &nrows, &ncols), FREEXL_OK);
        for (unsigned r = 0; r < nrows; ++r) {
            std::vector<QString> row;
            for (unsigned short c = 0; c < ncols; ++c) {
                FreeXL_CellValue v;
                EXPECT_EQ(freexl_get_cell_value(h, r, c, &v), FREEXL_OK);
                // The mark keeps the stored type visible: the number 1500 reads "#1500", a date
                // "@2024-01-01", and a text has no mark. A number exported as text would therefore
                // fail the comparison. Cell types not listed here read as empty.
                if (v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_TEXT)
                    row.push_back(QString::fromUtf8(v.value.text_value));
                else if (v.type == FREEXL_CELL_DOUBLE)
                    row.push_back(QStringLiteral("#") + QString::number(v.value.double_value, 'g', 15));
                else if (v.type == FREEXL_CELL_DATE || v.type == FREEXL_CELL_DATETIME)
                    row.push_back(QStringLiteral("@") + QString::fromUtf8(v.value.text_value));
                else
                    row.push_back(QString());
            }
            // A sheet is as wide as its widest row, so shorter rows come back padded with empty
            // cells. Only the tail is cut; an empty cell between filled ones stays and keeps the
            // columns in place.
            while (!row.empty() && row.back().isEmpty())
                row.pop_back();
            rows.push_back(row);
        }
    }
    freexl_close(h);
    return rows;
}

// The lines of the CSV export of a document.
QStringList csvLines(Report& r, const std::shared_ptr<Document>& doc, const QString& path) {
    r.exportTo(doc, ExportFormat::Csv, path);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // Dropping empty parts removes the one behind the final line break, but blank lines as well,
    // so an index counts filled lines only.
    return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

// The text cells of the workbook whose format keeps them a text when a user edits
// them (the quote prefix of their cell format), by row and column. The workbook
// stream follows the 512-byte header of the compound file.
std::set<std::pair<int, int>> quotePrefixedCells(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    // Indexed by format number: formats are numbered in the order of their records, and a cell
    // names its format by that number. The formats must therefore come before the cells in the
    // stream.
    std::vector<bool> prefixed;
    std::set<std::pair<int, int>> out;
    // Each record is a 2-byte type and a 2-byte length followed by that many bytes, all
    // little-endian. The bound makes sure a whole record header can still be read, and a header of
    // zeros ends the walk at the padding.
    for (qsizetype at = 512; at + 4 <= b.size();) {
        const int type = u16(at), len = u16(at + 2);
        if (type == 0 && len == 0)
            break;
        // A cell format record. Its flags stand 4 bytes into the data, which is 8 from the start
        // of the record.
        if (type == 0x00E0)
            prefixed.push_back(u16(at + 8) & 0x0008);
        // A text cell record, holding row, column and format number in that order. The size test
        // keeps an unknown format number from reading past the list.
        if (type == 0x00FD && u16(at + 8) < prefixed.size() && prefixed[u16(at + 8)])
            out.insert({u16(at + 4), u16(at + 6)});
        at += 4 + len;
    }
    return out;
}

} // namespace

TEST(ReportExport, TextsThatReadAsFormulasStayTextsInCsvAndXls) {
    MemoryDataSource data = barang({{"B001", "=1+2 bukan rumus", -1500},
                                    {"B002", "+62 812 555", 2000},
                                    {"B003", "@SUM(A1:A9)", 3000},
                                    {"-", "-12 derajat", 4000}});
    Report r;
    auto doc = listDocument(r, data);
    QTemporaryDir tmp;
    const QStringList lines = csvLines(r, doc, tmp.filePath("l.csv"));
    // Title, header, four data rows and the total.
    ASSERT_EQ(lines.size(), 7);
    // A leading apostrophe on the texts; a negative amount stays a number, a lone
    // dash is no formula.
    EXPECT_EQ(lines[2], "B001;'=1+2 bukan rumus;-1.500");
    EXPECT_EQ(lines[3], "B002;'+62 812 555;2.000");
    EXPECT_EQ(lines[4], "B003;'@SUM(A1:A9);3.000");
    EXPECT_EQ(lines[5], "-;'-12 derajat;4.000");

    const QString xls = tmp.filePath("l.xls");
    r.exportTo(doc, ExportFormat::Xls, xls);
    const auto cells = readXls(xls);
    ASSERT_EQ(cells.size(), 7u);
    // The workbook text carries no added apostrophe, unlike the CSV; here the protection lies in
    // the cell format, which the last check of this test looks at.
    EXPECT_EQ(cells[2], std::vector<QString>({"B001", "=1+2 bukan rumus", "#-1500"}));
    EXPECT_EQ(cells[5], std::vector<QString>({"-", "-12 derajat", "#4000"}));
    // Rows and columns count from zero, so these are the names of the four data rows. The lone
    // dash at row 5, column 0 and the plain codes must not be flagged.
    EXPECT_EQ(quotePrefixedCells(xls), (std::set<std::pair<int, int>>{{2, 1}, {3, 1}, {4, 1}, {5, 1}}));
}

TEST(ReportExport, XlsDatesAreDatesInTheReportsFormat) {
    Report r;
    // Three ways to print a date: a format attribute on the field, an expression that is nothing
    // but FORMATDATETIME, and the same call behind other text. The first two can be exported as
    // dates, the third only as text.
    r.tpl() = Template::fromXml(R"(<report><page width="210" height="297"/>
      <band type="MasterData" name="Data" height="6" dataset="T">
        <text name="Tgl" left="0" top="0" width="40" height="6" format="dd mmm yyyy">[T.tanggal]</text>
        <text name="Jam" left="40" top="0" width="40" height="6">[FORMATDATETIME('dd/mm/yyyy HH:nn', T.waktu)]</text>
        <text name="Ket" left="80" top="0" width="60" height="6">Tanggal [FORMATDATETIME('dd/mm/yyyy', T.tanggal)]</text>
      </band></report>)");
    MemoryDataSource data({"tanggal", "waktu"});
    data.addRow({QDate(2024, 1, 1), QDateTime(QDate(2024, 3, 5), QTime(14, 30))});
    data.addRow({QDate(2024, 12, 31), QDateTime(QDate(2025, 2, 1), QTime(8, 5))});
    r.setMainDataSet("T", &data);
    auto doc = r.build();
    const Grid g = tableOf(*doc);
    ASSERT_EQ(g.rows.size(), 2u);
    EXPECT_EQ(g.rows[0], std::vector<QString>({"01 Jan 2024", "05/03/2024 14:30", "Tanggal 01/01/2024"}));
    QTemporaryDir tmp;
    const QString xls = tmp.filePath("t.xls");
    r.exportTo(doc, ExportFormat::Xls, xls);
    // Dates and times come back as such; a date inside a text stays text.
    EXPECT_EQ(readXls(xls), (std::vector<std::vector<QString>>{
                                {"@2024-01-01", "@2024-03-05 14:30:00", "Tanggal 01/01/2024"},
                                {"@2024-12-31", "@2025-02-01 08:05:00", "Tanggal 31/12/2024"}}));
    // Each in the format it was printed with.
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    // The report's "HH:nn" has to arrive as "hh:mm", because workbook formats write minutes with
    // m.
    for (const QString& format : {QStringLiteral("dd mmm yyyy"), QStringLiteral("dd/mm/yyyy hh:mm")}) {
        // The format is searched for as 16-bit characters, low byte first, so "d" becomes 64 00 in
        // hex. The zero high byte is right only because these formats are plain ASCII.
        QByteArray utf16;
        for (QChar c : format)
            utf16.append(char(c.unicode())).append(char(0));
        EXPECT_TRUE(b.contains(utf16)) << format.toStdString();
    }
}

TEST(ReportExport, XlsReadsBackThroughFreeXlWithTheSameCells) {
    MemoryDataSource data = barang({{"B001", "Sabun Mandi", 1500},
                                    {"B002", "Sikat \"Gigi\" <i>", 12500},
                                    {"B003", "Odol ünïcode", 7000}});
    Report r;
    auto doc = listDocument(r, data);
    const Grid g = tableOf(*doc);
    QTemporaryDir tmp;
    const QString xls = tmp.filePath("list.xls");
    r.exportTo(doc, ExportFormat::Xls, xls);
    const auto cells = readXls(xls);
    // Numbers come back as numbers ("#" marks them here), texts as shown.
    std::vector<std::vector<QString>> expected = g.rows;
    // Turns the printed grid into what readXls returns: a cell with a number behind it, shown as
    // "1.500", becomes "#1500", and empty cells at the end of a row are cut in the same way.
    // Without either step equal tables would compare as different.
    for (size_t r = 0; r < expected.size(); ++r) {
        for (size_t c = 0; c < expected[r].size(); ++c)
            if (g.numbers[r][c].isValid())
                expected[r][c] = QStringLiteral("#") + QString::number(g.numbers[r][c].toDouble(), 'g', 15);
        while (!expected[r].empty() && expected[r].back().isEmpty())
            expected[r].pop_back();
    }
    EXPECT_EQ(cells, expected);
    ASSERT_GE(cells.size(), 5u);
    EXPECT_EQ(cells[1], std::vector<QString>({"Kode", "Nama", "Harga"}));
    EXPECT_EQ(cells[2], std::vector<QString>({"B001", "Sabun Mandi", "#1500"}));
    // The total is exported as a number too: 1500 + 12500 + 7000 = 21000.
    EXPECT_EQ(cells[5], std::vector<QString>({"3 item", "Total", "#21000"}));
    EXPECT_EQ(cells[3][1], "Sikat \"Gigi\" <i>");
    EXPECT_EQ(cells[4][1], "Odol ünïcode");
}

TEST(ReportExport, LargeWorkbookSpillsOverSheetsAndLongStringTables) {
    // 70,000 rows of distinct strings: the string table runs over many CONTINUE
    // records and the rows over two sheets.
    std::vector<std::vector<QString>> rows;
    // The second text ends in zero to six x, so row 9 holds "nilai-9-xx". The changing lengths
    // make the strings meet the record limits at different points.
    for (int i = 0; i < 70000; ++i)
        rows.push_back({QString("baris %1").arg(i), QString("nilai-%1-%2").arg(i).arg(QString(i % 7, 'x'))});
    QTemporaryDir tmp;
    QFile f(tmp.filePath("big.xls"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xlsWorkbook(rows, "Data"));
    // Closing flushes the buffered bytes; FreeXL opens the file by name and would otherwise miss
    // the end of it.
    f.close();
    unsigned sheets = 0;
    const auto cells = readXls(f.fileName(), &sheets);
    // A sheet of this format holds 65,536 rows, which leaves 4,464 for the second.
    EXPECT_EQ(sheets, 2u);
    ASSERT_EQ(cells.size(), rows.size());
    // 65535 is the last row of the first sheet and 65536 the first of the second, where a lost or
    // doubled row would show.
    for (size_t i : {size_t(0), size_t(12345), size_t(65535), size_t(65536), size_t(69999)})
        EXPECT_EQ(cells[i], rows[i]) << i;
}

TEST(ReportExport, CsvHoldsTheRows) {
    MemoryDataSource data = barang({{"B001", "Sabun; Mandi", 1500}, {"B002", "Sikat \"Gigi\"", 12500}});
    Report r;
    auto doc = listDocument(r, data);
    QTemporaryDir tmp;
    const QStringList lines = csvLines(r, doc, tmp.filePath("l.csv"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Daftar Barang");
    EXPECT_EQ(lines[1], "Kode;Nama;Harga");
    // A field holding the separator is put in quotes. In the next row the quotes within the text
    // are doubled as well, so a reader can tell them from the closing one.
    EXPECT_EQ(lines[2], "B001;\"Sabun; Mandi\";1.500");
    EXPECT_EQ(lines[3], "B002;\"Sikat \"\"Gigi\"\"\";12.500");
    EXPECT_EQ(lines[4], "2 item;Total;14.000");
}

TEST(ReportExport, RtfOdtAndJpeg) {
    // Braces and the backslash are control characters in RTF. Written without a backslash before
    // them they would break the document's grouping.
    MemoryDataSource data = barang({{"B001", "Kurung {x} \\ back", 1500}});
    Report r;
    auto doc = listDocument(r, data);
    QTemporaryDir tmp;
    r.exportTo(doc, ExportFormat::Rtf, tmp.filePath("l.rtf"));
    QFile rtf(tmp.filePath("l.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray rtfText = rtf.readAll();
    EXPECT_TRUE(rtfText.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtfText.contains("Kurung \\{x\\} \\\\ back"));

    r.exportTo(doc, ExportFormat::Odt, tmp.filePath("l.odt"));
    QFile odt(tmp.filePath("l.odt"));
    ASSERT_TRUE(odt.open(QIODevice::ReadOnly));
    const QByteArray pkg = odt.readAll();
    EXPECT_TRUE(pkg.startsWith("PK"));
    // Can be found as plain bytes because an OpenDocument package stores its mimetype entry
    // uncompressed.
    EXPECT_TRUE(pkg.contains("application/vnd.oasis.opendocument.text"));

    r.exportTo(doc, ExportFormat::Jpeg, tmp.filePath("l.jpg"));
    QImage img(tmp.filePath("l.jpg"));
    // Fatal, because an image that failed to load has width 0 and the ratio below would divide by
    // it.
    ASSERT_FALSE(img.isNull());
    // The picture has the proportions of an A4 page, 297 to 210 or about 1.414; the tolerance
    // leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(img.height()) / img.width(), 297.0 / 210.0, 0.01);
}

TEST(ReportExport, JpegWritesOnePicturePerPage) {
    QList<QVariantList> rows;
    for (int i = 0; i < 60; ++i)
        rows.append({QString::number(i), "x", i});
    MemoryDataSource data = barang(rows);
    Report r;
    auto doc = listDocument(r, data);
    // Sixty rows fill more than one page of this template. The count is checked first, since the
    // file names below depend on it.
    ASSERT_EQ(doc->pageCount(), 2);
    QTemporaryDir tmp;
    r.exportTo(doc, ExportFormat::Jpeg, tmp.filePath("p.jpg"));
    EXPECT_FALSE(QImage(tmp.filePath("p.jpg")).isNull());
    // The first page keeps the given name, and the second gets its page number before the
    // extension.
    EXPECT_FALSE(QImage(tmp.filePath("p_2.jpg")).isNull());
}
