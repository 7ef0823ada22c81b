/*
 * Does the arithmetic, parsing and text output for a fixed-point value held as a 64-bit count of
 * ten-thousandths. Products, quotients and rounding go through roundDiv in 128 bits and pass
 * checked before they are narrowed, so they share one rounding rule and one range error. Text
 * comes in through fromUtf8, which fromString feeds, and goes out through toSqlString, which
 * toString shortens. The QVariant conversions exist only after registerMetaType has run.
 */
#include "platform/Decimal.h"
#include <QVariant>
#include <cmath>
#include <limits>
#include <stdexcept>

// A sum, product or read value beyond the range of four places fails loudly: a
// wrapped amount would print as if it were right.
void Decimal::melebihiBatas() {
    throw std::overflow_error("Jumlah melebihi batas angka yang dapat dihitung");
}

namespace {

std::int64_t checked(__int128 units) {
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        Decimal::melebihiBatas();
    return std::int64_t(units);
}

// Divides magnitudes and puts the sign back last: -25 / 10 gives q = 2 and r = 5, which rounds up
// to 3 and returns -3. den must not be zero.
std::int64_t roundDiv(__int128 num, __int128 den) {
    // Half away from zero.
    bool neg = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    __int128 q = num / den, r = num % den;
    if (r * 2 >= den)
        ++q;
    return checked(neg ? -q : q);
}
} // namespace

Decimal Decimal::fromDouble(double v) {
    return fromUnits(std::int64_t(std::llround(v * One)));
}

Decimal Decimal::fromUtf8(const char* s, std::size_t len, bool* ok) {
    std::size_t i = 0;
    while (i < len && s[i] == ' ')
        ++i;
    bool neg = false;
    if (i < len && (s[i] == '-' || s[i] == '+'))
        neg = s[i++] == '-';
    __int128 whole = 0;
    std::int64_t frac = 0;
    int places = 0;
    bool digits = false, roundUp = false;
    while (i < len && s[i] >= '0' && s[i] <= '9') {
        whole = whole * 10 + (s[i++] - '0');
        digits = true;
        // Stops long digit runs while whole * One still fits in 128 bits; the exact range test
        // follows after scaling.
        if (whole > (__int128(1) << 100)) {
            if (!ok)
                Decimal::melebihiBatas();
            *ok = false;
            return {};
        }
    }
    if (i < len && s[i] == '.') {
        ++i;
        while (i < len && s[i] >= '0' && s[i] <= '9') {
            if (places < Scale) {
                frac = frac * 10 + (s[i] - '0');
                ++places;
            } else if (places == Scale) {
                // Only the fifth place decides: "1.23456" gives frac = 2345 and roundUp, so 12346
                // units. Later digits are skipped but still read, so that bad text behind them is
                // noticed.
                roundUp = s[i] >= '5';
                ++places;
            }
            ++i;
            digits = true;
        }
    }
    while (i < len && s[i] == ' ')
        ++i;
    // Malformed text gives zero and never throws, even without ok; text out of range throws when
    // ok is null.
    if (!digits || i != len) {
        if (ok)
            *ok = false;
        return {};
    }
    // "12.5" arrives here with frac = 5 and one place, and is scaled to 5000.
    for (int p = std::min(places, Scale); p < Scale; ++p)
        frac *= 10;
    __int128 units = whole * One + frac + (roundUp ? 1 : 0);
    if (neg)
        units = -units;
    if (units > std::numeric_limits<std::int64_t>::max() ||
        units < std::numeric_limits<std::int64_t>::min()) {
        if (!ok)
            Decimal::melebihiBatas();
        *ok = false;
        return {};
    }
    if (ok)
        *ok = true;
    return fromUnits(std::int64_t(units));
}

Decimal Decimal::fromString(const QString& text, bool* ok) {
    QByteArray b = text.trimmed().toLatin1();
    return fromUtf8(b.constData(), std::size_t(b.size()), ok);
}

QString Decimal::toSqlString() const {
    // Written backwards into a buffer: documents write one amount per row of their
    // batched statements, and chained QString::arg cost more than the rest of a row.
    const bool neg = m_units < 0;
    // Negating in unsigned arithmetic also gives the right magnitude for the smallest int64, which
    // has no positive counterpart.
    unsigned long long a =
        neg ? 0ULL - static_cast<unsigned long long>(m_units) : static_cast<unsigned long long>(m_units);
    char buf[32];
    char* p = buf + sizeof buf;
    for (int i = 0; i < Scale; ++i) {
        *--p = char('0' + a % 10);
        a /= 10;
    }
    *--p = '.';
    // Writes at least one whole digit, so -5 units become "-0.0005".
    do {
        *--p = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (neg)
        *--p = '-';
    return QString::fromLatin1(p, qsizetype(buf + sizeof buf - p));
}

QString Decimal::toString() const {
    QString s = toSqlString();
    // The point keeps the trimming away from whole digits: "100.0000" becomes "100." and then
    // "100".
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

Decimal Decimal::rounded(int places) const {
    if (places >= Scale)
        return *this;
    // For two places step is 100: 12350 units round to 124 steps, which are 12400 units or 1.24.
    std::int64_t step = 1;
    for (int i = places; i < Scale; ++i)
        step *= 10;
    return fromUnits(roundDiv(m_units, step) * step);
}

Decimal Decimal::operator*(Decimal o) const {
    // The raw product carries the factor One twice, so one is divided out: 1.5 * 2.5 is 15000 *
    // 25000 / 10000 = 37500 units.
    return fromUnits(roundDiv(__int128(m_units) * o.m_units, One));
}

Decimal Decimal::operator/(Decimal o) const {
    // A zero divisor gives zero, not an error; a caller that must tell the two apart checks
    // beforehand.
    if (o.m_units == 0)
        return {};
    return fromUnits(roundDiv(__int128(m_units) * One, o.m_units));
}

void Decimal::registerMetaType() {
    // Converters are registered once per type pair, so later calls return at once.
    static bool done = false;
    if (done)
        return;
    done = true;
    qRegisterMetaType<Decimal>();
    QMetaType::registerConverter<Decimal, double>(&Decimal::toDouble);
    QMetaType::registerConverter<Decimal, QString>(&Decimal::toString);
    QMetaType::registerConverter<Decimal, qlonglong>(
        [](const Decimal& d) { return qlonglong(d.truncated()); });
    QMetaType::registerConverter<Decimal, int>([](const Decimal& d) { return int(d.truncated()); });
    QMetaType::registerConverter<QString, Decimal>([](const QString& s) { return Decimal::fromString(s); });
}

// Judges the stored type, not the value: a double holding 3.0 is not a whole number here.
bool isWholeNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
