/*
 * Loads one sheet of an .xls workbook into memory. BacaLembar opens the file with FreeXL, refuses
 * what it can't read with an EBacaWorkbook, picks the sheet by name and turns each cell into a
 * QVariant through NilaiSel. Header texts pass through TeksSel, the same conversion callers can
 * use for body cells. A returned TLembar holds its own copies and needs neither the file nor the
 * FreeXL handle.
 */
#include "platform/Workbook.h"
#include <QFileInfo>
#include <cmath>
#include <freexl.h>

namespace xls {

EBacaWorkbook::EBacaWorkbook(NGagalBaca sebab, const QString& alasan)
    : std::runtime_error(alasan.toStdString()), m_sebab(sebab), m_alasan(alasan) {}

namespace {

// FreeXL keeps its handle also after a failed open; every path closes it.
struct THandle {
    const void* h = nullptr;
    ~THandle() {
        if (h)
            freexl_close(h);
    }
};

QString Normal(const QString& s) {
    return s.trimmed().toCaseFolded();
}

// FreeXL owns the text behind text_value, so it is copied into a QString or parsed into a date
// here, while the handle is still open.
QVariant NilaiSel(const FreeXL_CellValue& v) {
    switch (v.type) {
    case FREEXL_CELL_INT:
        // Integers are widened so that numbers have a single type; TeksSel and other readers then
        // need only a double case.
        return double(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return v.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        const QString t = QString::fromUtf8(v.value.text_value);
        // Empty text becomes a null QVariant, giving empty cells one form. Text of blanks stays
        // text here, and Kosong counts it as empty.
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(v.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case FREEXL_CELL_TIME:
        return QString::fromLatin1(v.value.text_value);
    default:
        return {};
    }
}

bool Kosong(const QVariant& v) {
    return v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

} // namespace

// With duplicate headers the leftmost column wins. A blank name matches the first column that has
// no header.
int TLembar::Kolom(const QString& header) const {
    const QString cari = Normal(header);
    for (int i = 0; i < Header.size(); ++i)
        if (Normal(Header[i]) == cari)
            return i;
    return -1;
}

TLembar BacaLembar(const QString& fileName, const QString& sheetName) {
    static const QString SBukanXls = QStringLiteral("Bukan workbook Excel 97-2003 (.xls)");
    const QFileInfo info(fileName);
    if (!info.exists() || !info.isFile())
        throw EBacaWorkbook(NGagalBaca::gbTidakAda, QStringLiteral("File tidak ditemukan"));
    THandle wb;
    const int rc = freexl_open(QFile::encodeName(fileName).constData(), &wb.h);
    if (rc != FREEXL_OK) {
        if (rc == FREEXL_FILE_NOT_FOUND)
            throw EBacaWorkbook(NGagalBaca::gbTidakAda, QStringLiteral("File tidak ditemukan"));
        throw EBacaWorkbook(NGagalBaca::gbBukanXls, SBukanXls);
    }
    unsigned int nilai = 0;
    // Asked before the version, so a workbook with a password gets that reason even where the
    // version check would refuse it too.
    if (freexl_get_info(wb.h, FREEXL_BIFF_PASSWORD, &nilai) == FREEXL_OK && nilai == FREEXL_BIFF_OBFUSCATED)
        throw EBacaWorkbook(NGagalBaca::gbDilindungi, QStringLiteral("Workbook dilindungi kata sandi"));
    if (freexl_get_info(wb.h, FREEXL_BIFF_VERSION, &nilai) != FREEXL_OK || nilai != FREEXL_BIFF_VER_8)
        throw EBacaWorkbook(NGagalBaca::gbBukanXls, SBukanXls);
    unsigned int jumlahSheet = 0;
    freexl_get_info(wb.h, FREEXL_BIFF_SHEET_COUNT, &jumlahSheet);

    TLembar lembar;
    int pilih = -1;
    // Stops at the first sheet whose name matches, and keeps its name as the workbook spells it.
    for (unsigned int i = 0; i < jumlahSheet && pilih < 0; ++i) {
        const char* nama = nullptr;
        if (freexl_get_worksheet_name(wb.h, static_cast<unsigned short>(i), &nama) == FREEXL_OK && nama &&
            Normal(QString::fromUtf8(nama)) == Normal(sheetName)) {
            pilih = int(i);
            lembar.Nama = QString::fromUtf8(nama);
        }
    }
    // Dimensions and cells are read from the active worksheet, so the selection must succeed
    // before the calls below.
    if (pilih < 0 || freexl_select_active_worksheet(wb.h, static_cast<unsigned short>(pilih)) != FREEXL_OK)
        throw EBacaWorkbook(NGagalBaca::gbSheetTidakAda, QStringLiteral("Sheet \"") + sheetName.trimmed() +
                                                             QStringLiteral("\" tidak ada"));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(wb.h, &rows, &cols) != FREEXL_OK)
        throw EBacaWorkbook(NGagalBaca::gbBukanXls, SBukanXls);

    FreeXL_CellValue sel;
    for (unsigned short c = 0; c < cols; ++c) {
        QString h;
        // An unreadable header cell leaves an empty header instead of failing, which keeps the
        // column indexes in step with the cells. An unreadable cell further down ends the whole
        // read.
        if (rows > 0 && freexl_get_cell_value(wb.h, 0, c, &sel) == FREEXL_OK)
            h = TeksSel(NilaiSel(sel)).trimmed();
        lembar.Header << h;
    }
    // The test keeps the unsigned rows - 1 from wrapping round on a sheet without rows.
    lembar.Baris.reserve(rows > 0 ? rows - 1 : 0);
    for (unsigned int r = 1; r < rows; ++r) {
        std::vector<QVariant> baris(cols);
        bool isi = false;
        for (unsigned short c = 0; c < cols; ++c) {
            if (freexl_get_cell_value(wb.h, r, c, &sel) != FREEXL_OK)
                throw EBacaWorkbook(NGagalBaca::gbBukanXls, SBukanXls);
            baris[c] = NilaiSel(sel);
            isi = isi || !Kosong(baris[c]);
        }
        if (!isi)
            continue;
        lembar.Baris.push_back(std::move(baris));
        // r counts from 0 and sheet rows from 1. If sheet row 3 is empty, NomorBaris runs 2, 4, so
        // messages can still name the row the user sees.
        lembar.NomorBaris.push_back(int(r) + 1);
    }
    return lembar;
}

QString TeksSel(const QVariant& cell) {
    switch (cell.typeId()) {
    case QMetaType::Double: {
        const double d = cell.toDouble();
        if (!std::isfinite(d))
            return {};
        // The bound keeps the cast within qint64, whose maximum is about 9.2e18.
        if (d == std::trunc(d) && std::fabs(d) < 1e18)
            return QString::number(qint64(d));
        // Up to 15 significant digits, fixed notation, no trailing zeros.
        const int utuh = std::fabs(d) >= 1 ? int(std::floor(std::log10(std::fabs(d)))) + 1 : 0;
        // The digits before the point are taken off the 15: 1234.5 has 4, so it is written with 11
        // decimals as "1234.50000000000" and trimmed to "1234.5".
        QString t = QString::number(d, 'f', std::max(0, 15 - utuh));
        // Without a point the zeros belong to the number: 1e18 must keep them all.
        if (t.contains(QLatin1Char('.'))) {
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            if (t.endsWith(QLatin1Char('.')))
                t.chop(1);
        }
        return t;
    }
    case QMetaType::QDate:
        return cell.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return cell.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return cell.isNull() ? QString() : cell.toString();
    }
}

// The fraction is the time of day and is dropped: 45000.75 gives 2023-03-15.
QDate TanggalDariSerial(double days) {
    return QDate(1899, 12, 30).addDays(qint64(std::floor(days)));
}

} // namespace xls
