#pragma once
// The spreadsheet writer of the exports and of the import templates: Qt Core
// only, so a widget-free library can write a workbook.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace report {

// A BIFF8 workbook (Excel 97-2003): text cells, number cells where numbers gives
// a double and date cells where it gives a date (shown in the display format of
// dateFormats); at most 65,536 rows a sheet, further rows go to more sheets. A
// text that a spreadsheet would take for a formula ("=", "+", "-", "@" first)
// stays text when the cell is edited.
QByteArray xlsWorkbook(const std::vector<std::vector<QString>>& rows,
                       const QString& sheetName = QStringLiteral("Sheet"),
                       const std::vector<std::vector<QVariant>>& numbers = {},
                       const std::vector<std::vector<QString>>& dateFormats = {});

// A text a spreadsheet would read as a formula: an item named "=1+2 bukan rumus"
// must not become one (nor run one) when the export is opened.
bool readsAsFormula(const QString& s);
// values[r][c], or an invalid value outside it.
QVariant cellValue(const std::vector<std::vector<QVariant>>& values, size_t r, size_t c);

} // namespace report
