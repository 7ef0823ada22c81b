#pragma once
// Exact money amounts: a signed count of ten-thousandths. Every amount column is
// DECIMAL(19,4), so four places carry every stored value without binary rounding.
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

class Decimal {
public:
    static constexpr int Scale = 4;
    static constexpr std::int64_t One = 10000;

    constexpr Decimal() = default;
    constexpr Decimal(int whole) : m_units(std::int64_t(whole) * One) {}
    constexpr Decimal(long long whole) : m_units(whole * One) {}
    static constexpr Decimal fromUnits(std::int64_t units) {
        Decimal d;
        d.m_units = units;
        return d;
    }
    // Rounds half away from zero to four places.
    static Decimal fromDouble(double v);
    // Parses "-1234.5678", "12", "1e3" is refused; ok tells whether the text was a number.
    // More than four places are rounded half away from zero.
    static Decimal fromString(const QString& text, bool* ok = nullptr);
    static Decimal fromUtf8(const char* text, std::size_t len, bool* ok = nullptr);

    constexpr std::int64_t units() const { return m_units; }
    double toDouble() const { return double(m_units) / One; }
    // Plain text with "." and only the places needed ("12.5", "3", "-0.0001").
    QString toString() const;
    // Always four places, as SQL literals and DECIMAL(19,4) columns want them.
    QString toSqlString() const;
    std::int64_t truncated() const { return m_units / One; }
    Decimal rounded(int places) const;
    bool isZero() const { return m_units == 0; }

    // Sums and differences beyond the range fail as products do: a wrapped amount
    // would be stored as if it were right.
    Decimal operator-() const { return Decimal() - *this; }
    Decimal operator+(Decimal o) const {
        Decimal d;
        if (__builtin_add_overflow(m_units, o.m_units, &d.m_units))
            melebihiBatas();
        return d;
    }
    Decimal operator-(Decimal o) const {
        Decimal d;
        if (__builtin_sub_overflow(m_units, o.m_units, &d.m_units))
            melebihiBatas();
        return d;
    }
    // Products and quotients are rounded half away from zero to four places.
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const;
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    Decimal& operator*=(Decimal o) { return *this = *this * o; }
    Decimal& operator/=(Decimal o) { return *this = *this / o; }
    auto operator<=>(const Decimal&) const = default;
    bool operator==(const Decimal&) const = default;

    // Lets QVariant convert a Decimal to double and QString (and back from text).
    static void registerMetaType();

    // Throws std::overflow_error ("Jumlah melebihi batas angka yang dapat dihitung").
    [[noreturn]] static void melebihiBatas();

private:
    std::int64_t m_units = 0;
};

Q_DECLARE_METATYPE(Decimal)

class QVariant;
// Whether a value holds a whole number of any width, signed or not.
bool isWholeNumber(const QVariant& v);
