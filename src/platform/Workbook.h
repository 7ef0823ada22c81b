#pragma once
// Reading one sheet of an Excel 97-2003 workbook (.xls, BIFF8) through FreeXL.
//
// A sheet is found by its name and a column by its header (the sheet's first row),
// both compared without regard to case or surrounding blanks. Cells come as values:
// an empty cell as a null QVariant, text as QString, numbers as double, date cells as
// QDate or QDateTime. Rows whose cells are all empty are skipped.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>
#include <vector>

namespace xls {

enum class NGagalBaca { gbTidakAda, gbBukanXls, gbDilindungi, gbSheetTidakAda };

// Why a workbook could not be read; Alasan() is the reason as the user reads it.
class EBacaWorkbook : public std::runtime_error {
public:
    EBacaWorkbook(NGagalBaca sebab, const QString& alasan);
    NGagalBaca Sebab() const { return m_sebab; }
    QString Alasan() const { return m_alasan; }

private:
    NGagalBaca m_sebab;
    QString m_alasan;
};

struct TLembar {
    QString Nama;                             // the sheet's own name
    QStringList Header;                       // the first row as text, trimmed
    std::vector<std::vector<QVariant>> Baris; // the rows below it, each as wide as Header
    std::vector<int> NomorBaris;              // the sheet's row number of each row (the header is 1)

    // The index of a header (case and blanks ignored); -1 when the sheet lacks it.
    int Kolom(const QString& header) const;
};

// Reads the sheet named sheetName of the workbook fileName. Throws EBacaWorkbook.
TLembar BacaLembar(const QString& fileName, const QString& sheetName);

// A cell as text: numbers without grouping, exponent or a trailing ".0"
// (8991234567891 stays "8991234567891"), dates as "yyyy-MM-dd"; null as "".
QString TeksSel(const QVariant& cell);
// A number cell read in a date column: days counted from 1899-12-30.
QDate TanggalDariSerial(double days);

} // namespace xls
