// The exports of a built report. PDF and JPEG paint the pages; CSV, XLS, ODT and
// RTF rebuild a table from the printed lines (one row per band printed, one
// column per text position), leaving out the page headers and footers that
// repeat on every page.
#include "platform/report/Report.h"
#include "platform/report/ReportXls.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>
#include <map>
#include <stdexcept>

namespace report {

namespace {

// QSaveFile writes to a temporary file and commit() renames it over the target, so a failed or
// short write leaves an existing file as it was. The order of the tests matters: commit() only
// runs once every byte was accepted.
void writeFile(const QString& fileName, const QByteArray& data) {
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Tidak bisa menulis file %1").arg(fileName).toStdString());
}

// text is false for cells that hold a number or a date, so a value such as -5 is not given an
// apostrophe and stays a value in the spreadsheet.
QString csvField(QString s, bool text) {
    // The usual guard: a leading apostrophe keeps the cell a text.
    if (text && readsAsFormula(s))
        s.prepend(QLatin1Char('\''));
    // The semicolon separates the fields, so a field that contains one, a quote or a line break
    // must be quoted, with inner quotes doubled: a;"b" becomes "a;""b""".
    if (s.contains(';') || s.contains('"') || s.contains('\n') || s.contains('\r'))
        return '"' + s.replace('"', QStringLiteral("\"\"")) + '"';
    return s;
}

QByteArray csv(const Grid& g) {
    QString out;
    for (size_t r = 0; r < g.rows.size(); ++r) {
        QStringList cells;
        for (size_t c = 0; c < g.rows[r].size(); ++c)
            cells << csvField(g.rows[r][c], !cellValue(g.numbers, r, c).isValid());
        out += cells.join(';') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QString rtfText(const QString& s) {
    QString out;
    for (const QChar c : s) {
        const ushort u = c.unicode();
        if (c == '\\' || c == '{' || c == '}')
            out += '\\' + QString(c);
        else if (c == '\n')
            out += QStringLiteral("\\line ");
        else if (c == '\r')
            continue;
        else if (u < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(short(u));
    }
    return out;
}

QByteArray rtf(const Grid& g) {
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\fs18\n");
    for (const auto& row : g.rows) {
        out += QStringLiteral("\\trowd\\trgaph60");
        for (size_t c = 0; c < row.size(); ++c) {
            // A cell ends where the next column starts; the last column has no neighbour and gets
            // 30 mm. RTF measures in twips, about 56.7 per mm, from the first column: with columns
            // at 10 and 50 mm the first cell ends at 40 * 56.7 + 1 = 2269.
            const double right = c + 1 < g.columns.size() ? g.columns[c + 1] : g.columns[c] + 30;
            out += QStringLiteral("\\cellx%1").arg(qRound((right - g.columns.front()) * 56.7) + 1);
        }
        out += '\n';
        for (const QString& cell : row)
            out += QStringLiteral("\\pard\\intbl ") + rtfText(cell) + QStringLiteral("\\cell ");
        out += QStringLiteral("\\row\n");
    }
    out += '}';
    return out.toLatin1();
}

void odt(const Grid& g, const QString& fileName) {
    QTextDocument doc;
    QTextCursor cur(&doc);
    // A grid without rows or columns gets no table, and an empty document is written.
    if (!g.rows.empty() && !g.columns.empty()) {
        QTextTableFormat tf;
        tf.setBorder(0);
        tf.setCellPadding(2);
        QTextTable* table = cur.insertTable(int(g.rows.size()), int(g.columns.size()), tf);
        // A row ends at its last used column and may be shorter than the table; the cells after it
        // stay empty.
        for (int r = 0; r < int(g.rows.size()); ++r)
            for (int c = 0; c < int(g.rows[size_t(r)].size()); ++c)
                table->cellAt(r, c).firstCursorPosition().insertText(g.rows[size_t(r)][size_t(c)]);
    }
    QTextDocumentWriter w(fileName, "odf");
    if (!w.write(&doc))
        throw std::runtime_error(QStringLiteral("Tidak bisa menulis file %1").arg(fileName).toStdString());
}

void jpeg(Document& doc, const QString& fileName) {
    const QFileInfo fi(fileName);
    // A report without pages still gives one file, a blank strip as wide as the paper and 10 mm
    // high.
    for (int i = 0; i < std::max(1, doc.pageCount()); ++i) {
        const Page page = doc.pageCount() ? doc.page(i) : Page{QSizeF(doc.pageSetup().paperWidth(), 10), {}};
        // The first page keeps the requested name and later ones are numbered from 2: a.b.jpg,
        // then a.b_2.jpg.
        const QString name =
            i == 0 ? fileName
                   : fi.dir().filePath(
                         QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(i + 1).arg(fi.suffix()));
        if (!renderPage(page, 150).save(name, "JPEG", 90))
            throw std::runtime_error(QStringLiteral("Tidak bisa menulis file %1").arg(name).toStdString());
    }
}

} // namespace

// Works in two passes: the first collects the printed lines and all left edges, the second places
// each text in its column. The columns can only be numbered once every page has been read.
Grid tableOf(Document& doc) {
    doc.waitForFinished();
    struct Cell {
        double x;
        QString text;
        QVariant value;
        QString dateFormat;
    };
    std::vector<std::vector<Cell>> lines;
    std::vector<double> lefts;
    bool columnHeaderSeen = false;
    int lastColumnHeaderLine = -1;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const Page page = doc.page(p);
        // Reset on each page, so a line continued on the next page starts a new row there.
        int current = -1;
        for (const PageItem& it : page.items) {
            if (it.kind != ObjectKind::Text && it.kind != ObjectKind::Barcode)
                continue;
            if (it.band == BandType::PageHeader || it.band == BandType::PageFooter)
                continue;
            if (it.band == BandType::ColumnHeader) {
                // Only the first column header printed is kept; its own items share one line
                // number and pass, repeats on later pages do not.
                if (columnHeaderSeen && it.line != lastColumnHeaderLine)
                    continue;
                columnHeaderSeen = true;
                lastColumnHeaderLine = it.line;
            }
            // A new row starts whenever the line number changes, so this relies on the items of
            // one line following each other in the page.
            if (it.line != current) {
                current = it.line;
                lines.emplace_back();
            }
            lines.back().push_back(
                {it.rect.left(), it.text, it.hasNumber ? QVariant(it.number) : it.date, it.dateFormat});
            // Left edges are rounded to half a millimetre so that nearly aligned texts share a
            // column: 10.3 and 10.6 both give 10.5, while 10.2 gives 10.0.
            lefts.push_back(std::round(it.rect.left() * 2) / 2);
        }
    }
    std::sort(lefts.begin(), lefts.end());
    lefts.erase(std::unique(lefts.begin(), lefts.end()), lefts.end());
    Grid g;
    g.columns = lefts;
    for (auto& line : lines) {
        std::sort(line.begin(), line.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });
        std::vector<QString> row;
        std::vector<QVariant> nums;
        std::vector<QString> formats;
        for (const Cell& c : line) {
            const double key = std::round(c.x * 2) / 2;
            // The key is rounded exactly as the edges were, so the search always finds an equal
            // entry in the sorted, duplicate-free list.
            const size_t col = size_t(std::lower_bound(lefts.begin(), lefts.end(), key) - lefts.begin());
            if (row.size() <= col) {
                row.resize(col + 1);
                nums.resize(col + 1);
                formats.resize(col + 1);
            }
            // Must run before the text is joined below, since it tests whether the cell was still
            // empty: "12" followed by "kg" becomes the text "12 kg" without a number.
            nums[col] = row[col].isEmpty() ? c.value : QVariant(); // two texts in one cell are text
            formats[col] = c.dateFormat;
            row[col] = row[col].isEmpty() ? c.text : row[col] + ' ' + c.text;
        }
        g.rows.push_back(std::move(row));
        g.numbers.push_back(std::move(nums));
        g.dateFormats.push_back(std::move(formats));
    }
    return g;
}

void exportDocument(Document& doc, ExportFormat format, const QString& fileName) {
    // The PDF and JPEG branches read the pages directly, so the build has to have ended here.
    doc.waitForFinished();
    switch (format) {
    case ExportFormat::Pdf: {
        {
            // The inner block destroys the writer before the file is looked for.
            QPdfWriter pdf(fileName);
            pdf.setCreator(QStringLiteral("Primatoko"));
            paintDocument(pdf, doc);
        }
        if (!QFileInfo::exists(fileName))
            throw std::runtime_error(
                QStringLiteral("Tidak bisa menulis file %1").arg(fileName).toStdString());
        break;
    }
    case ExportFormat::Csv:
        writeFile(fileName, csv(tableOf(doc)));
        break;
    case ExportFormat::Xls: {
        const Grid g = tableOf(doc);
        writeFile(fileName, xlsWorkbook(g.rows, QStringLiteral("Laporan"), g.numbers, g.dateFormats));
        break;
    }
    case ExportFormat::Odt:
        odt(tableOf(doc), fileName);
        break;
    case ExportFormat::Rtf:
        writeFile(fileName, rtf(tableOf(doc)));
        break;
    case ExportFormat::Jpeg:
        jpeg(doc, fileName);
        break;
    }
}

} // namespace report
