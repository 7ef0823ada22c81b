#pragma once
// Workbooks for the import tests, written by our own BIFF8 writer: each cell a
// QString (a text cell), a double or int (a number cell) or null (empty).
#include "platform/report/Report.h"
#include <QFile>
#include <QString>
#include <QVariant>
#include <vector>

namespace importsheet {

using Sel = QVariant;
using Row = std::vector<QVariant>;

inline QByteArray Workbook(const std::vector<Row>& rows, const QString& sheet = QStringLiteral("Sheet1")) {
    std::vector<std::vector<QString>> teks;
    std::vector<std::vector<QVariant>> angka;
    for (const Row& r : rows) {
        std::vector<QString> t;
        std::vector<QVariant> a;
        for (const QVariant& v : r) {
            const bool nomor = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int ||
                               v.typeId() == QMetaType::LongLong;
            t.push_back(v.isNull() ? QString() : nomor ? QStringLiteral("#") : v.toString());
            a.push_back(nomor ? QVariant(v.toDouble()) : QVariant());
        }
        teks.push_back(std::move(t));
        angka.push_back(std::move(a));
    }
    return report::xlsWorkbook(teks, sheet, angka);
}

inline QString Tulis(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write(bytes);
    return path;
}

// The workbook with its first record after the globals' BOF turned into FILEPASS,
// as a workbook protected by a password starts.
inline QByteArray Dilindungi(QByteArray wb) {
    const QByteArray bof("\x09\x08\x10\x00", 4);
    const qsizetype i = wb.indexOf(bof);
    if (i >= 0) {
        const qsizetype next = i + 4 + 16;
        wb[next] = char(0x2F);
        wb[next + 1] = char(0x00);
    }
    return wb;
}

} // namespace importsheet
