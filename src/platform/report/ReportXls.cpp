/*
 * Turns a grid of cell texts, with optional parallel grids of typed values and date patterns, into
 * the bytes of an .xls workbook. xlsWorkbook first has workbookStream write the BIFF records, then
 * has compoundFile cut that stream into the sectors of an OLE2 container. Inside workbookStream a
 * first pass gathers the distinct strings and date formats, because the cells written later refer
 * to them only by index. Sheet offsets are unknown while the globals are written, so they are
 * patched in as each sheet is appended. Nothing is kept between calls.
 */
#include "platform/report/ReportXls.h"
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QtEndian>
#include <algorithm>

namespace report {

// A lone "-" or "=" does not count, and the size test also keeps front() off an empty string. Only
// the first character is looked at, so a text with a leading space is not a formula.
bool readsAsFormula(const QString& s) {
    return s.size() > 1 && QStringLiteral("=+-@").contains(s.front());
}

// The row is tested before the column, so rows of unequal length and an empty grid are both fine.
// workbookStream relies on this when it is called without numbers.
QVariant cellValue(const std::vector<std::vector<QVariant>>& values, size_t r, size_t c) {
    return r < values.size() && c < values[r].size() ? values[r][c] : QVariant();
}

namespace {

// ---- BIFF8 inside an OLE2 compound file ---------------------------------------

void put16(QByteArray& b, int v) {
    // Only the low 16 bits of v are kept, and the bytes come out little-endian on every host, as
    // both file formats need.
    char c[2];
    qToLittleEndian<quint16>(quint16(v), c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian<quint32>(v, c);
    b.append(c, 4);
}
// The length field has 16 bits and BIFF8 allows 8,224 data bytes in a record, so longer data must
// be split before it gets here, as writeSst does.
void record(QByteArray& out, int type, const QByteArray& data) {
    put16(out, type);
    put16(out, int(data.size()));
    out += data;
}
// Writes one 16-bit unit per QChar, so the length fields can use QString::size() directly; a
// character outside the basic plane counts as two.
QByteArray utf16(const QString& s) {
    QByteArray b;
    for (const QChar c : s)
        put16(b, c.unicode());
    return b;
}

// kind is 0x0005 for the workbook globals and 0x0010 for a sheet; each of these substreams must
// begin with this record.
QByteArray bof(int kind) {
    QByteArray d;
    put16(d, 0x0600);
    put16(d, kind);
    put16(d, 0x0DBB);
    put16(d, 0x07CC);
    put32(d, 0);
    put32(d, 0x06);
    return d;
}

// The shared string table, split over CONTINUE records at 8,224 bytes; a string
// cut in two repeats its flags byte at the start of the continuation.
void writeSst(QByteArray& out, const QStringList& strings, int total) {
    const int maxData = 8224;
    std::vector<QByteArray> recs(1);
    // total counts the cells that use a shared string, while the second number counts the distinct
    // strings: "A" in three cells adds 3 to one and 1 to the other.
    put32(recs[0], quint32(total));
    put32(recs[0], quint32(strings.size()));
    for (const QString& s : strings) {
        // A cell holds at most 32,767 characters. The entry is shortened but not dropped, so the
        // string indexes used by the cells do not shift.
        const QString str = s.left(32767);
        // The three header bytes and at least one character must stay in one record. With 8,219
        // bytes used they just fit: the header brings it to 8,222 and leaves room for one
        // character.
        if (recs.back().size() + 3 + 2 > maxData)
            recs.emplace_back();
        put16(recs.back(), int(str.size()));
        recs.back().append(char(1)); // UTF-16
        int i = 0;
        while (i < str.size()) {
            // Room is counted in whole characters, so an odd last byte stays unused and no
            // character is cut in half. A fresh continuation has (8224 - 1) / 2 = 4,111.
            const int room = (maxData - int(recs.back().size())) / 2;
            if (room <= 0) {
                recs.emplace_back();
                recs.back().append(char(1));
                continue;
            }
            const int n = std::min(room, int(str.size()) - i);
            recs.back() += utf16(str.mid(i, n));
            i += n;
        }
    }
    record(out, 0x00FC, recs[0]);
    for (size_t i = 1; i < recs.size(); ++i)
        record(out, 0x003C, recs[i]);
}

// Looks at the stored type, not at what could be converted: a string that spells a date is not a
// date cell.
bool isDateCell(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

// A date as a spreadsheet counts it: days since 30 December 1899, the time of day
// as the fraction.
double dateSerial(const QVariant& v) {
    // Starting at 30 December makes the serials agree with Excel from 1 March 1900 (61) on, since
    // Excel counts a 29 February 1900 that never was. Noon adds 0.5.
    static const QDate epoch(1899, 12, 30);
    if (v.metaType().id() == QMetaType::QDate)
        return double(epoch.daysTo(v.toDate()));
    const QDateTime dt = v.toDateTime();
    return double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// A display format of the templates ("dd mmm yyyy", "dd/mm/yyyy HH:nn") as a
// spreadsheet's number format: n is the minute (m right after an hour), H the hour,
// M the month; quoted texts stay quoted, other letters are quoted.
QString spreadsheetDateFormat(const QString& pattern) {
    if (pattern.trimmed().isEmpty())
        return QStringLiteral("dd/mm/yyyy");
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        // An unclosed quote takes the rest of the pattern. Double quotes inside the text are
        // dropped, as they would end the quoted part too early.
        if (c == '\'' || c == '"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const QString lit = pattern.mid(i + 1, (end < 0 ? pattern.size() : end) - i - 1);
            out += '"' + QString(lit).remove('"') + '"';
            i = end < 0 ? pattern.size() : end + 1;
            continue;
        }
        // Must come before the letter runs below, which would quote the "a" and "p" and read each
        // "m" as a month or minute.
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AM/PM");
            i += 5;
            continue;
        }
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        // A run of one letter is translated as a whole: "dd/MM/yyyy HH:nn" becomes "dd/mm/yyyy
        // hh:mm". Minutes are cut to two letters because "mmm" would be a month name. Milliseconds
        // become zeros, with a point added right after seconds, so "sszzz" gives "ss.000".
        const QChar l = c.toLower();
        if (l == 'd' || l == 'y' || l == 'h' || l == 's' || (c == 'm') || c == 'M')
            out += QString(n, c == 'M' ? QChar('m') : l);
        else if (l == 'n')
            out += QString(std::min<qsizetype>(n, 2), QChar('m'));
        else if (l == 'z')
            out += QString(n, QChar('0')).prepend(out.endsWith('s') ? QStringLiteral(".") : QString());
        else if (c.isLetter())
            out += '"' + QString(n, c) + '"';
        else
            out += QString(n, c);
        i += n;
    }
    return out;
}

// format is a number format id. flags tells a style XF (0xFFF5) from a cell XF (0x0001), and
// 0x0008 adds the quote prefix. The record is always 20 bytes.
QByteArray xfRecord(int format, int flags, int used) {
    QByteArray d;
    put16(d, 0);
    put16(d, format);
    put16(d, flags);
    d.append(char(0x20));
    d.append(char(0));
    d.append(char(0));
    d.append(char(used));
    put32(d, 0);
    put32(d, 0);
    put16(d, 0x20C0);
    return d;
}

QByteArray workbookStream(const std::vector<std::vector<QString>>& rows, const QString& sheetName,
                          const std::vector<std::vector<QVariant>>& numbers,
                          const std::vector<std::vector<QString>>& dateFormats) {
    auto numberAt = [&](size_t r, size_t c) { return cellValue(numbers, r, c); };
    auto formatAt = [&](size_t r, size_t c) {
        return spreadsheetDateFormat(r < dateFormats.size() && c < dateFormats[r].size() ? dateFormats[r][c]
                                                                                         : QString());
    };
    // Cell formats: 15 plain, 16 a text kept a text (quote prefix), 17 on one per
    // date format, each with its number format 164 on.
    const int xfGuarded = 16, xfFirstDate = 17;
    QStringList formats;
    // Formats are compared after translation, so patterns that translate alike share one entry.
    // The second distinct format gets number format 165 and XF 18.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < rows[r].size(); ++k)
            if (isDateCell(numberAt(r, k)) && !formats.contains(formatAt(r, k)))
                formats << formatAt(r, k);
    const int perSheet = 65536;
    // Rounds up, so 65,537 rows need two sheets; no rows still give one, because a workbook must
    // have a sheet.
    const int sheets = std::max(1, int((rows.size() + perSheet - 1) / perSheet));
    QStringList strings;
    QHash<QString, int> index;
    int total = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t k = 0; k < rows[r].size(); ++k) {
            const QString& c = rows[r][k];
            // Typed cells are stored as numbers and empty ones not at all, so neither takes a
            // string. The cell loop below makes the same choice and the two must stay in step.
            if (c.isEmpty() || numberAt(r, k).isValid())
                continue;
            ++total;
            if (!index.contains(c)) {
                index.insert(c, int(strings.size()));
                strings << c;
            }
        }

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    {
        QByteArray d;
        put16(d, 1200); // UTF-16
        record(globals, 0x0042, d);
    }
    {
        QByteArray d; // WINDOW1
        put16(d, 0);
        put16(d, 0);
        put16(d, 0x3000);
        put16(d, 0x2000);
        put16(d, 0x38);
        put16(d, 0);
        put16(d, 0);
        put16(d, 1);
        put16(d, 600);
        record(globals, 0x003D, d);
    }
    for (int i = 0; i < 5; ++i) {
        QByteArray d;
        put16(d, 200);
        put16(d, 0);
        put16(d, 0x7FFF);
        put16(d, 400);
        put16(d, 0);
        d.append(char(0));
        d.append(char(0));
        d.append(char(0));
        d.append(char(0));
        d.append(char(5));
        d.append(char(0));
        d.append("Arial");
        record(globals, 0x0031, d);
    }
    // Format i gets id 164 + i here and XF 17 + i below; both loops must run in the same order.
    for (int i = 0; i < formats.size(); ++i) {
        QByteArray d;
        put16(d, 164 + i);
        put16(d, int(formats[i].size()));
        d.append(char(1)); // UTF-16
        d += utf16(formats[i]);
        record(globals, 0x041E, d);
    }
    // Cells name an XF by its position in the file: these fill 0 to 14, followed by 15, 16 and the
    // date formats. Inserting one means moving xfGuarded and xfFirstDate.
    for (int i = 0; i < 15; ++i) // the style XFs
        record(globals, 0x00E0, xfRecord(0, 0xFFF5, 0));
    record(globals, 0x00E0, xfRecord(0, 0x0001, 0xF8));
    record(globals, 0x00E0, xfRecord(0, 0x0001 | 0x0008, 0xF8));
    for (int i = 0; i < formats.size(); ++i)
        record(globals, 0x00E0, xfRecord(164 + i, 0x0001, 0xFC));
    {
        QByteArray d;
        put16(d, 0x8000);
        d.append(char(0));
        d.append(char(0xFF));
        record(globals, 0x0293, d);
    }
    std::vector<int> sheetPosAt;
    QStringList names;
    for (int s = 0; s < sheets; ++s) {
        // Excel allows 31 characters in a sheet name. Several sheets are numbered from 1, as in
        // "Sheet 1" and "Sheet 2".
        names << (sheets == 1 ? sheetName : QStringLiteral("%1 %2").arg(sheetName).arg(s + 1)).left(31);
        // Skips the four bytes of record type and length, to point at the offset field. The
        // position stays good later because the globals open the final stream.
        sheetPosAt.push_back(int(globals.size()) + 4);
        QByteArray d;
        put32(d, 0); // patched below
        d.append(char(0));
        d.append(char(0));
        d.append(char(names.back().size()));
        d.append(char(1));
        d += utf16(names.back());
        record(globals, 0x0085, d);
    }
    writeSst(globals, strings, total);
    record(globals, 0x000A, {});

    QByteArray stream = globals;
    for (int s = 0; s < sheets; ++s) {
        // The stream's present size is where this sheet's first record will land, so the patch
        // must come before the sheet is appended.
        qToLittleEndian<quint32>(quint32(stream.size()), stream.data() + sheetPosAt[size_t(s)]);
        const int first = s * perSheet;
        const int last = std::min(int(rows.size()), first + perSheet);
        int cols = 0;
        for (int r = first; r < last; ++r)
            cols = std::max(cols, int(rows[size_t(r)].size()));
        // The format has 256 columns; cells further right are not written.
        cols = std::min(cols, 256);
        QByteArray sh;
        record(sh, 0x0809, bof(0x0010));
        {
            QByteArray d;
            put32(d, 0);
            put32(d, quint32(last - first));
            put16(d, 0);
            put16(d, cols);
            put16(d, 0);
            record(sh, 0x0200, d);
        }
        for (int r = first; r < last; ++r) {
            const auto& row = rows[size_t(r)];
            for (int c = 0; c < std::min(int(row.size()), 256); ++c) {
                // An empty text leaves the cell out even when numbers has a value there, so a
                // typed cell needs a display text too.
                if (row[size_t(c)].isEmpty())
                    continue;
                const QVariant n = numberAt(size_t(r), size_t(c));
                if (n.isValid()) {
                    const bool date = isDateCell(n);
                    QByteArray d;
                    // Row numbers restart on each sheet: row 65,536 of the input is row 0 of the
                    // second.
                    put16(d, r - first);
                    put16(d, c);
                    // The first pass covered this cell, so its format is always found.
                    put16(d, date ? xfFirstDate + int(formats.indexOf(formatAt(size_t(r), size_t(c)))) : 15);
                    char bytes[8];
                    qToLittleEndian<double>(date ? dateSerial(n) : n.toDouble(), bytes);
                    d.append(bytes, 8);
                    record(sh, 0x0203, d);
                    continue;
                }
                QByteArray d;
                put16(d, r - first);
                put16(d, c);
                put16(d, readsAsFormula(row[size_t(c)]) ? xfGuarded : 15);
                put32(d, quint32(index.value(row[size_t(c)])));
                record(sh, 0x00FD, d);
            }
        }
        {
            QByteArray d;
            put16(d, 0x06B6);
            put16(d, 0);
            put16(d, 0);
            put32(d, 0x40);
            put16(d, 0);
            put16(d, 0);
            put32(d, 0);
            record(sh, 0x023E, d);
        }
        record(sh, 0x000A, {});
        stream += sh;
    }
    return stream;
}

// A version 3 compound file with one stream "Workbook" (kept at 4,096 bytes or
// more so that it lives in normal sectors, not in the mini stream).
QByteArray compoundFile(QByteArray stream) {
    const quint32 FREESECT = 0xFFFFFFFF, ENDOFCHAIN = 0xFFFFFFFE, FATSECT = 0xFFFFFFFD, DIFSECT = 0xFFFFFFFC;
    // A short stream is filled with zeros and the directory records the padded size, which keeps
    // it at the 4,096-byte limit set in the header.
    const quint32 streamSize = quint32(std::max<qsizetype>(stream.size(), 4096));
    stream.append(QByteArray(int(streamSize - stream.size()), '\0'));
    const quint32 dataSectors = (streamSize + 511) / 512;
    stream.append(QByteArray(int(dataSectors * 512 - streamSize), '\0'));
    // Sectors: data, one directory sector, FAT sectors, DIFAT sectors.
    quint32 fat = 1, difat = 0;
    // The FAT must also describe its own sectors, so the counts are repeated until they settle.
    // With 127 data sectors, one FAT sector makes 129 in all, which needs two; two make 130, which
    // still fits. The header lists 109 FAT sectors, each DIFAT sector 127 more.
    for (;;) {
        const quint32 all = dataSectors + 1 + fat + difat;
        const quint32 needFat = (all + 127) / 128;
        const quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    const quint32 dirSector = dataSectors, fatStart = dataSectors + 1, difatStart = fatStart + fat;
    std::vector<quint32> table(size_t(fat) * 128, FREESECT);
    // Each data sector points to the next and the last ends the chain. Table entries past the last
    // sector stay free.
    for (quint32 i = 0; i < dataSectors; ++i)
        table[i] = i + 1 < dataSectors ? i + 1 : ENDOFCHAIN;
    table[dirSector] = ENDOFCHAIN;
    for (quint32 i = 0; i < fat; ++i)
        table[fatStart + i] = FATSECT;
    for (quint32 i = 0; i < difat; ++i)
        table[difatStart + i] = DIFSECT;

    // The header must come to exactly 512 bytes, 76 of fields and 109 FAT positions, since sector
    // n is read at byte 512 * (n + 1).
    QByteArray h;
    h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(QByteArray(16, '\0'));
    put16(h, 0x003E);
    put16(h, 0x0003);
    put16(h, 0xFFFE);
    put16(h, 9);
    put16(h, 6);
    h.append(QByteArray(6, '\0'));
    put32(h, 0);
    put32(h, fat);
    put32(h, dirSector);
    put32(h, 0);
    put32(h, 4096);
    put32(h, ENDOFCHAIN);
    put32(h, 0);
    put32(h, difat ? difatStart : ENDOFCHAIN);
    put32(h, difat);
    for (quint32 i = 0; i < 109; ++i)
        put32(h, i < fat ? fatStart + i : FREESECT);

    QByteArray dir;
    // Each entry is 128 bytes, so four fill the directory sector. The name length is in bytes with
    // the terminator, 18 for "Workbook", and a name may have at most 31 characters.
    auto entry = [&](const QString& name, int type, quint32 child, quint32 start, quint32 size) {
        QByteArray e = utf16(name);
        e.append(QByteArray(64 - e.size(), '\0'));
        put16(e, name.isEmpty() ? 0 : int(name.size() + 1) * 2);
        e.append(char(type));
        e.append(char(name.isEmpty() ? 0 : 1)); // black
        put32(e, FREESECT);
        put32(e, FREESECT);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        dir += e;
    };
    // The root's child is entry number 1, so "Workbook" must come second. Its data starts at
    // sector 0.
    entry(QStringLiteral("Root Entry"), 5, 1, ENDOFCHAIN, 0);
    entry(QStringLiteral("Workbook"), 2, FREESECT, 0, streamSize);
    entry(QString(), 0, FREESECT, 0, 0);
    entry(QString(), 0, FREESECT, 0, 0);

    // Must follow the sector numbers given out above: data, directory, FAT, then DIFAT.
    QByteArray out = h + stream + dir;
    QByteArray fatBytes;
    for (quint32 v : table)
        put32(fatBytes, v);
    out += fatBytes;
    for (quint32 d = 0; d < difat; ++d) {
        QByteArray s;
        for (quint32 i = 0; i < 127; ++i) {
            // Goes on after the 109 positions in the header; the last four bytes of the sector
            // link to the next DIFAT sector.
            const quint32 k = 109 + d * 127 + i;
            put32(s, k < fat ? fatStart + k : FREESECT);
        }
        put32(s, d + 1 < difat ? difatStart + d + 1 : ENDOFCHAIN);
        out += s;
    }
    return out;
}

} // namespace

// numbers and dateFormats are looked up with the same row and column as rows, and either may be
// smaller than it or empty.
QByteArray xlsWorkbook(const std::vector<std::vector<QString>>& rows, const QString& sheetName,
                       const std::vector<std::vector<QVariant>>& numbers,
                       const std::vector<std::vector<QString>>& dateFormats) {
    return compoundFile(workbookStream(rows, sheetName, numbers, dateFormats));
}

} // namespace report
