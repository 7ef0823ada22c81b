/*
 * Turns dates and numbers into display text by pattern, and reads typed numbers back. Both number
 * kinds are first reduced to a string of decimal digits without a sign, and formatDigits then
 * picks a pattern section, rounds and assembles the text, so doubles and exact amounts follow the
 * same rules. Dates are written by one left-to-right scan over the pattern, which calls itself for
 * the shorthand tokens. Parsing goes through plainNumberText, which checks the notation before
 * either number type is built. The long day and month names are shared, replaceable lists, so a
 * change to them shows in all later output.
 */
#include "platform/DisplayFormat.h"
#include "platform/Decimal.h"
#include <QDateTime>
#include <cmath>

namespace fmt {

namespace {

// Sunday comes first because the lists are indexed with dayOfWeek() % 7: Qt numbers Monday 1 to
// Sunday 7, and 7 % 7 is 0.
QStringList& longDays() {
    static QStringList names{QStringLiteral("Minggu"), QStringLiteral("Senin"), QStringLiteral("Selasa"),
                             QStringLiteral("Rabu"),   QStringLiteral("Kamis"), QStringLiteral("Jumat"),
                             QStringLiteral("Sabtu")};
    return names;
}

QStringList& longMonths() {
    static QStringList names{
        QStringLiteral("Januari"), QStringLiteral("Februari"), QStringLiteral("Maret"),
        QStringLiteral("April"),   QStringLiteral("Mei"),      QStringLiteral("Juni"),
        QStringLiteral("Juli"),    QStringLiteral("Agustus"),  QStringLiteral("September"),
        QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Desember")};
    return names;
}

// Pads but never cuts: day 12 with width 1 is still "12".
QString pad(int value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

// Length of the run of character c (case ignored) starting at i.
int runLength(const QString& p, int i, QChar c) {
    // c must already be lower case, since only the pattern's character is folded.
    int n = 0;
    while (i + n < p.size() && p[i + n].toLower() == c)
        ++n;
    return n;
}

bool startsWithCi(const QString& p, int i, QLatin1StringView what) {
    // Near the end of the pattern mid() returns a shorter view, which simply compares unequal.
    return QStringView(p).mid(i, what.size()).compare(what, Qt::CaseInsensitive) == 0;
}

// ---- numbers ----

// A non-negative number as decimal digits: intDigits (no leading zeros, may be
// empty for values below one) and fracDigits.
struct Digits {
    QString intDigits;
    QString fracDigits;
};

// Rounds half away from zero (on the magnitude) to places fraction digits.
Digits roundDigits(Digits d, int places) {
    // A shorter fraction is returned as it is, without padding; callers that need a fixed width
    // pad it themselves.
    if (d.fracDigits.size() <= places)
        return d;
    const bool up = d.fracDigits[places] >= QLatin1Char('5');
    // Rounding works on whole and fraction digits as one string, so a carry can cross the point:
    // 99.995 at two places is "9999", becomes "0000" and then "10000", and is split again into
    // "100" and "00".
    QString all = d.intDigits + d.fracDigits.left(places);
    if (up) {
        int i = all.size() - 1;
        while (i >= 0 && all[i] == QLatin1Char('9')) {
            all[i] = QLatin1Char('0');
            --i;
        }
        // Every digit was a 9, or there was none at all: 0.7 at no places starts from an empty
        // string and becomes "1".
        if (i < 0)
            all.prepend(QLatin1Char('1'));
        else
            all[i] = QChar(all[i].unicode() + 1);
    }
    Digits r;
    r.intDigits = all.left(all.size() - places);
    r.fracDigits = all.right(places);
    // A value below one can leave zeros in front of the point; they go, because an empty intDigits
    // stands for a whole part of zero.
    while (!r.intDigits.isEmpty() && r.intDigits[0] == QLatin1Char('0'))
        r.intDigits.remove(0, 1);
    return r;
}

// The magnitude of a double with 15 significant digits, the precision a double holds.
Digits digitsOf(double v) {
    Digits d;
    v = std::fabs(v);
    if (v == 0 || !std::isfinite(v))
        return d;
    // Fifteen digits hide the binary tail: 0.1 + 0.2 reads as 0.3 and not 0.30000000000000004.
    const QString e = QString::number(v, 'e', 14); // "d.dddddddddddddde+XX"
    const int ePos = e.indexOf(QLatin1Char('e'));
    QString mant = e.left(ePos);
    mant.remove(QLatin1Char('.'));
    const int exp = e.mid(ePos + 1).toInt();
    // The exponent places the point in the mantissa digits. 1234.5 has exponent 3, so four digits
    // are whole; 0.05 has exponent -2, so intLen is -1 and one zero goes before the mantissa; 1e20
    // needs six zeros after its fifteen digits.
    const int intLen = exp + 1;
    if (intLen <= 0) {
        d.fracDigits = QString(-intLen, QLatin1Char('0')) + mant;
    } else if (intLen >= mant.size()) {
        d.intDigits = mant + QString(intLen - mant.size(), QLatin1Char('0'));
    } else {
        d.intDigits = mant.left(intLen);
        d.fracDigits = mant.mid(intLen);
    }
    while (!d.intDigits.isEmpty() && d.intDigits[0] == QLatin1Char('0'))
        d.intDigits.remove(0, 1);
    return d;
}

Digits digitsOf(const Decimal& v) {
    std::int64_t u = v.units();
    // The magnitude of the smallest value cannot be negated; its digits are known.
    const quint64 mag = u < 0 ? quint64(0) - quint64(u) : quint64(u);
    Digits d;
    const quint64 whole = mag / quint64(Decimal::One);
    if (whole != 0)
        d.intDigits = QString::number(whole);
    // The remainder needs its leading zeros: 1.05 is 10500 units, and the remainder 500 must read
    // "0500".
    d.fracDigits =
        QString::number(mag % quint64(Decimal::One)).rightJustified(Decimal::Scale, QLatin1Char('0'));
    return d;
}

// No digits at all also count as zero, which is how digitsOf reports 0.0.
bool isZero(const Digits& d) {
    for (QChar c : d.intDigits + d.fracDigits)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

// One parsed pattern section. Literal text goes to prefix until the first placeholder or point and
// to suffix from then on, even when it stands between placeholders.
struct NumberSection {
    QString prefix;
    QString suffix;
    int minInt = 0;  // '0' placeholders before the point
    int minFrac = 0; // '0' placeholders after the point
    int maxFrac = 0; // '0' and '#' placeholders after the point
    bool grouped = false;
    bool hasPlaceholder = false;
};

// Splits at semicolons outside quotes. The quote marks stay in the pieces because parseSection
// still needs them to tell literals from placeholders. The result has at least one entry, so
// sections[0] exists even for an empty pattern.
QStringList splitSections(const QString& pattern) {
    QStringList sections;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections << cur;
    return sections;
}

// "Rp ,0.00" gives the prefix "Rp ", grouped, minInt 1, and 2 for both minFrac and maxFrac.
NumberSection parseSection(const QString& s) {
    NumberSection ns;
    bool afterPoint = false;
    bool pointSeen = false;
    QChar quote;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (ns.hasPlaceholder ? ns.suffix : ns.prefix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            ns.hasPlaceholder = true;
            if (afterPoint) {
                ++ns.maxFrac;
                // A '0' makes all places up to it compulsory, so "0.#0" shows two places just as
                // "0.00" does.
                if (c == QLatin1Char('0'))
                    ns.minFrac = ns.maxFrac;
            } else if (c == QLatin1Char('0')) {
                ++ns.minInt;
            }
        } else if (c == QLatin1Char('.') && !pointSeen) {
            pointSeen = afterPoint = true;
            ns.hasPlaceholder = true;
        } else if (c == QLatin1Char(',') && !afterPoint) {
            // A comma anywhere before the point only switches grouping on; its position does not
            // matter. After the point it is literal text.
            ns.grouped = true;
        } else {
            (ns.hasPlaceholder ? ns.suffix : ns.prefix) += c;
        }
    }
    // A point with no place after it (",0.") shows the places a value needs, up to
    // the four every stored amount has.
    if (pointSeen && ns.maxFrac == 0)
        ns.maxFrac = Decimal::Scale;
    return ns;
}

QString groupDigits(const QString& digits) {
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // Counts from the right: in "1234567" a separator goes in where six and three digits
        // remain, giving "1.234.567". The test on i keeps "123456" from starting with one.
        if (i > 0 && (n - i) % 3 == 0)
            out += thousandSeparator();
        out += digits[i];
    }
    return out;
}

// The form for an empty pattern: no rounding and no groups, just the digits held without trailing
// zeros.
QString generalText(const Digits& d, bool negative) {
    QString frac = d.fracDigits;
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString out = d.intDigits.isEmpty() ? QStringLiteral("0") : d.intDigits;
    if (!frac.isEmpty())
        out += decimalSeparator() + frac;
    if (negative && !isZero(d))
        out.prepend(QLatin1Char('-'));
    return out;
}

QString formatDigits(const QString& pattern, const Digits& value, bool negative) {
    if (pattern.isEmpty())
        return generalText(value, negative);
    const QStringList sections = splitSections(pattern);
    QString section = sections[0];
    bool showMinus = negative;
    // The negative section carries its own sign: "0;(0)" shows -5 as "(5)". An empty second
    // section falls back to the first with a minus.
    if (negative && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        showMinus = false;
    }
    NumberSection ns = parseSection(section);
    // The section has to be chosen before rounding, as it sets the number of places, and the zero
    // test has to follow, as rounding can produce a zero. With ",0.00;(,0.00)", -0.004 starts in
    // the second section, rounds to zero and ends as "0,00" by the first.
    Digits d = roundDigits(value, ns.maxFrac);
    if (isZero(d)) {
        showMinus = false;
        if (sections.size() > 2 && !sections[2].isEmpty())
            ns = parseSection(sections[2]);
        else if (negative && section != sections[0])
            ns = parseSection(sections[0]); // a value that rounds to zero is no negative
    }
    // A section made only of literal text replaces the number altogether, for instance a zero
    // section of "'-'".
    if (!ns.hasPlaceholder)
        return ns.prefix + ns.suffix;

    QString intPart = d.intDigits;
    if (intPart.size() < ns.minInt)
        intPart = intPart.rightJustified(ns.minInt, QLatin1Char('0'));
    // Grouping comes after padding so that the padded zeros are grouped too: 5 with ",0000" gives
    // "0.005".
    if (ns.grouped)
        intPart = groupDigits(intPart);
    // Pads to the compulsory places, then drops zeros beyond them: 2.5 with "0.0##" ends as "2,5".
    // left() matters when a zero has switched to a section with fewer places than the one it was
    // rounded by.
    QString frac = d.fracDigits.left(ns.maxFrac).leftJustified(ns.minFrac, QLatin1Char('0'));
    while (frac.size() > ns.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString out = ns.prefix;
    if (showMinus)
        out += QLatin1Char('-');
    out += intPart;
    if (!frac.isEmpty())
        out += decimalSeparator() + frac;
    // A pattern without a compulsory digit, such as "#", would otherwise print nothing for zero.
    if (intPart.isEmpty() && frac.isEmpty())
        out += QLatin1Char('0');
    return out + ns.suffix;
}

} // namespace

QChar thousandSeparator() {
    return QLatin1Char('.');
}
QChar decimalSeparator() {
    return QLatin1Char(',');
}

// Returns the shared list itself, so a reference kept by a caller sees names set later.
const QStringList& longDayNames() {
    return longDays();
}

const QStringList& shortDayNames() {
    static const QStringList names{QStringLiteral("Min"), QStringLiteral("Sen"), QStringLiteral("Sel"),
                                   QStringLiteral("Rab"), QStringLiteral("Kam"), QStringLiteral("Jum"),
                                   QStringLiteral("Sab")};
    return names;
}

const QStringList& longMonthNames() {
    return longMonths();
}

const QStringList& shortMonthNames() {
    static const QStringList names{QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                   QStringLiteral("Apr"), QStringLiteral("Mei"), QStringLiteral("Jun"),
                                   QStringLiteral("Jul"), QStringLiteral("Agu"), QStringLiteral("Sep"),
                                   QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Des")};
    return names;
}

void setLongDayNames(const QStringList& names) {
    // A list of another length is ignored without notice; the formatter indexes 0 to 6 unchecked.
    if (names.size() == 7)
        longDays() = names;
}

void setLongMonthNames(const QStringList& names) {
    // Only twelve names are accepted, since date.month() - 1 indexes the list directly.
    if (names.size() == 12)
        longMonths() = names;
}

// Scans the pattern once. Each branch writes its text, moves i past the letters it used and sets
// or clears afterHour. Letters are matched in either case, and an invalid value gives an empty
// text.
QString formatDateTime(const QString& pattern, const QDateTime& value) {
    if (!value.isValid())
        return QString();
    const QDate date = value.date();
    const QTime time = value.time();
    // "am/pm" or "a/p" anywhere turns the hours into a 12-hour clock.
    const bool twelveHour = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                            pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive);
    QString out;
    // Decides what "m" means. An hour token sets it and other tokens clear it, but literals leave
    // it alone, so the colon in "HH:mm" still leads to minutes while "dd/mm" gives the month.
    bool afterHour = false;
    int i = 0;
    const int n = pattern.size();
    while (i < n) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = pattern.indexOf(c, i + 1);
            // A quote that is never closed takes the rest of the pattern as literal text.
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // Tested before the single letters, because the "m" in "am/pm" would otherwise be read as
        // a month.
        if (startsWithCi(pattern, i, QLatin1StringView("am/pm"))) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            // The case of the first letter decides for both: "AM/PM" and "Am/pm" print "AM" or
            // "PM".
            if (pattern[i].isUpper())
                out.replace(out.size() - 2, 2, out.right(2).toUpper());
            i += 5;
            afterHour = false;
            continue;
        }
        if (startsWithCi(pattern, i, QLatin1StringView("a/p"))) {
            QString ap = time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            out += pattern[i].isUpper() ? ap.toUpper() : ap;
            i += 3;
            afterHour = false;
            continue;
        }
        const int run = runLength(pattern, i, lc);
        switch (lc.unicode()) {
        case 'd':
            // The long runs stand for whole dates and are written by a nested call. Its fixed
            // patterns hold no run of five or more d, so the nesting ends there, and it starts
            // with an afterHour of its own.
            if (run >= 6)
                out += formatDateTime(QStringLiteral("dd mmmm yyyy"), value);
            else if (run == 5)
                out += formatDateTime(QStringLiteral("dd/mm/yyyy"), value);
            else if (run == 4)
                out += longDays()[date.dayOfWeek() % 7];
            else if (run == 3)
                out += shortDayNames()[date.dayOfWeek() % 7];
            else
                out += pad(date.day(), run);
            afterHour = false;
            // Each token uses up a limited number of letters; a seventh d starts a new token.
            i += std::min(run, 6);
            continue;
        case 'm':
            // Three or more letters are a month name even right after an hour.
            if (afterHour && run <= 2) {
                out += pad(time.minute(), run);
            } else if (run >= 4) {
                out += longMonths()[date.month() - 1];
            } else if (run == 3) {
                out += shortMonthNames()[date.month() - 1];
            } else {
                out += pad(date.month(), run);
            }
            afterHour = false;
            i += std::min(run, 4);
            continue;
        case 'y':
            // One or two letters give the year within the century, so 2005 is "05"; three or more
            // give "2005".
            out += run <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
            afterHour = false;
            i += std::min(run, 4);
            continue;
        case 'h': {
            int h = time.hour();
            if (twelveHour) {
                // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += pad(h, std::min(run, 2));
            afterHour = true;
            i += std::min(run, 2);
            continue;
        }
        case 'n':
            out += pad(time.minute(), std::min(run, 2));
            afterHour = false;
            i += std::min(run, 2);
            continue;
        case 's':
            out += pad(time.second(), std::min(run, 2));
            afterHour = false;
            i += std::min(run, 2);
            continue;
        case 'z':
            // Seven milliseconds print as "007" with "zzz" and as "7" with "z".
            out += run >= 3 ? pad(time.msec(), 3) : QString::number(time.msec());
            afterHour = false;
            i += run >= 3 ? 3 : 1;
            continue;
        case 't':
            out += formatDateTime(run >= 2 ? QStringLiteral("HH:nn:ss") : QStringLiteral("HH:nn"), value);
            afterHour = false;
            i += std::min(run, 2);
            continue;
        case 'c':
            out += formatDateTime(QStringLiteral("dd/mm/yyyy HH:nn:ss"), value);
            afterHour = false;
            i += 1;
            continue;
        default:
            // Separators are copied as they stand, and afterHour is kept on purpose of the minutes
            // rule above.
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatDate(const QString& pattern, const QDate& value) {
    if (!value.isValid())
        return QString();
    // Hour and minute tokens in the pattern print midnight.
    return formatDateTime(pattern, QDateTime(value, QTime(0, 0)));
}

QString formatFloat(const QString& pattern, double value) {
    // These are caught first because digitsOf has no digits for them and they would print as zero.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    return formatDigits(pattern, digitsOf(value), value < 0);
}

QString formatDecimal(const QString& pattern, const Decimal& value) {
    // The digits come straight from the integer units, so no amount passes through a double.
    return formatDigits(pattern, digitsOf(value), value.units() < 0);
}

QString formatValue(const QString& pattern, const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return formatDate(pattern, value.toDate());
    case QMetaType::QDateTime:
        return formatDateTime(pattern, value.toDateTime());
    case QMetaType::QTime:
        // formatDateTime needs a valid date, so the time gets a fixed one; date tokens in the
        // pattern would print that date.
        return formatDateTime(pattern, QDateTime(QDate(2000, 1, 1), value.toTime()));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return formatFloat(pattern, value.toDouble());
    default:
        // Decimal is tested here because its type id is assigned at run time and cannot be a case
        // label.
        if (value.metaType() == QMetaType::fromType<Decimal>())
            return formatDecimal(pattern, value.value<Decimal>());
        return value.toString();
    }
}

const QString AmountFormat = QStringLiteral(",0.00");
const QString QuantityFormat = QStringLiteral(",0.");
// Token case is ignored, and with no hour before it MMMM is the month's name.
const QString DateFormat = QStringLiteral("dd MMMM yyyy");

QString amount(const Decimal& value) {
    return formatDecimal(AmountFormat, value);
}
QString quantity(const Decimal& value) {
    return formatDecimal(QuantityFormat, value);
}
QString quantity(double value) {
    return formatFloat(QuantityFormat, value);
}
QString date(const QDate& value) {
    return formatDate(DateFormat, value);
}
QString date(const QDateTime& value) {
    return formatDateTime(DateFormat, value);
}

namespace {
// "1.234,5" -> "1234.5"; empty when the text is not a number in the display notation.
QString plainNumberText(const QString& text) {
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return QString();
    QString sign;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        // A plus sign is accepted but left out of the result.
        sign = t[0] == QLatin1Char('-') ? QStringLiteral("-") : QString();
        t.remove(0, 1);
    }
    const int comma = t.indexOf(decimalSeparator());
    if (comma >= 0 && t.indexOf(decimalSeparator(), comma + 1) >= 0)
        return QString();
    QString whole = comma >= 0 ? t.left(comma) : t;
    const QString frac = comma >= 0 ? t.mid(comma + 1) : QString();
    if (whole.contains(thousandSeparator())) {
        // Groups of three after the first: "1.5" typed for one and a half must not
        // quietly become fifteen.
        const QStringList groups = whole.split(thousandSeparator());
        // "1234.567" and ".500" fail here, while "1234567" without points never enters this check.
        if (groups.first().isEmpty() || groups.first().size() > 3)
            return QString();
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3)
                return QString();
        whole.remove(thousandSeparator());
    }
    if (whole.isEmpty() && frac.isEmpty())
        return QString();
    // Also refuses points behind the comma ("1,234.5") and digits of other scripts, which
    // isDigit() alone would accept.
    for (QChar c : whole + frac)
        if (!c.isDigit() || c.unicode() > 127)
            return QString();
    // ",5" becomes "0.5" and "5," becomes "5".
    return sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + (frac.isEmpty() ? QString() : "." + frac);
}
} // namespace

bool parseNumber(const QString& text, double* value) {
    const QString plain = plainNumberText(text);
    if (plain.isEmpty())
        return false;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // The target is written only on success, and a null pointer merely checks the text.
    if (ok && value)
        *value = v;
    return ok;
}

// Builds the units from the digits without a double. "-1.234,56789" becomes 1234 and 56789, rounds
// to 1234 and 5679, joins to 12345679 units and gets its sign back at the end.
bool parseDecimal(const QString& text, Decimal* value) {
    const QString plain = plainNumberText(text);
    if (plain.isEmpty())
        return false;
    const bool negative = plain.startsWith(QLatin1Char('-'));
    const QString body = negative ? plain.mid(1) : plain;
    const int point = body.indexOf(QLatin1Char('.'));
    Digits d;
    d.intDigits = point >= 0 ? body.left(point) : body;
    d.fracDigits = point >= 0 ? body.mid(point + 1) : QString();
    d = roundDigits(d, Decimal::Scale);
    // The fraction must be four digits wide before it is joined on: "12,5" has to become 125000
    // units, not 125.
    d.fracDigits = d.fracDigits.leftJustified(Decimal::Scale, QLatin1Char('0'));
    bool ok = false;
    const QString unitsText = (d.intDigits.isEmpty() ? QStringLiteral("0") : d.intDigits) + d.fracDigits;
    // DECIMAL(19,4) holds 15 whole digits; anything longer is no amount.
    if (unitsText.size() > 19)
        return false;
    // Nineteen digits can still exceed 64 bits; toLongLong then reports failure, so the largest
    // accepted amount is 922337203685477,5807.
    const qint64 units = unitsText.toLongLong(&ok);
    if (!ok)
        return false;
    if (value)
        *value = Decimal::fromUnits(negative ? -units : units);
    return true;
}

} // namespace fmt
