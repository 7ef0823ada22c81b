#pragma once
// Helpers of the report tests: the sample templates, a scratch folder, and the
// text of a PDF as poppler's pdftotext reads it.
#include "platform/Decimal.h"
#include "platform/report/Report.h"
#include "support/KertasUji.h"
#include "support/QtGTest.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace reporttest {

inline QString dataDir() {
    return QStringLiteral(TEST_SOURCE_DIR "/data");
}

inline QString dataFile(const QString& name) {
    return QDir(dataDir()).filePath(name);
}

// Page texts of a PDF, split at form feeds (one entry per page).
inline QStringList pdfPages(const QString& pdf) {
    QStringList pages = kertas::TeksPdf(pdf).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lengths of the alternating dark and light runs along one pixel row of an
// image from x0 to x1: a scan line through printed bars.
inline std::vector<int> scanRuns(const QImage& img, int y, int x0, int x1) {
    std::vector<int> out;
    bool dark = qGray(img.pixel(x0, y)) < 128;
    int len = 0;
    for (int x = x0; x < x1; ++x) {
        const bool d = qGray(img.pixel(x, y)) < 128;
        if (d == dark) {
            ++len;
        } else {
            out.push_back(len);
            dark = d;
            len = 1;
        }
    }
    out.push_back(len);
    return out;
}

inline QString pdfText(const QString& pdf) {
    return pdfPages(pdf).join(QChar('\f'));
}

// "Page size:  164.41 x 300 pts" of pdfinfo for page 1, in millimetres.
inline QSizeF pdfPageSize(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& line : out.split('\n'))
        if (line.startsWith(QLatin1String("Page size:"))) {
            const QStringList parts = line.mid(10).simplified().split(' ');
            return QSizeF(parts.value(0).toDouble() * 25.4 / 72, parts.value(2).toDouble() * 25.4 / 72);
        }
    return {};
}

// The barang rows of the list samples.
inline report::MemoryDataSource barang(const QList<QVariantList>& rows) {
    report::MemoryDataSource ds({QStringLiteral("kode"), QStringLiteral("nama"), QStringLiteral("harga")});
    for (const QVariantList& r : rows)
        ds.addRow(r);
    return ds;
}

inline QVariant dec(const char* text) {
    return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text)));
}

inline std::function<bool(const QString&, QVariant*)> vars(const QVariantHash& values) {
    return [values](const QString& name, QVariant* v) {
        for (auto it = values.begin(); it != values.end(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                *v = it.value();
                return true;
            }
        return false;
    };
}

} // namespace reporttest
