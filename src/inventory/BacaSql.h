#pragma once
// Reading query results as the server's text, for the stock and cost code: every
// read names its columns in an enum and copies each row into a struct of its own.
#include "platform/DbQuery.h"
#include "platform/Decimal.h"
#include <QByteArray>
#include <QDate>
#include <QString>

namespace stokdb {

// The server's "yyyy-mm-dd" (a DATE, or the start of a DATETIME); no date for
// anything else.
inline QDate TglDari(const QByteArray& b) {
    if (b.size() < 10 || b[4] != '-' || b[7] != '-')
        return {};
    auto angka = [&](int dari, int n) {
        int v = 0;
        for (int i = dari; i < dari + n; ++i) {
            if (b[i] < '0' || b[i] > '9')
                return -1;
            v = v * 10 + (b[i] - '0');
        }
        return v;
    };
    const int y = angka(0, 4), m = angka(5, 2), h = angka(8, 2);
    return y < 0 || m < 0 || h < 0 ? QDate() : QDate(y, m, h);
}

// The rows of one read, as the server's text.
class Baca {
public:
    Baca(db::Connection& conn, const QString& sql) : m_q(&conn, true) {
        m_q.setSql(sql);
        m_q.open();
    }
    int rows() const { return m_q.rowCount(); }
    QByteArray mentah(int r, int c) const { return m_q.rawValue(r, c); }
    QString teks(int r, int c) const { return QString::fromUtf8(m_q.rawValue(r, c)); }
    int bulat(int r, int c) const { return m_q.rawValue(r, c).toInt(); }
    bool kosong(int r, int c) const { return m_q.rawValue(r, c).isNull(); }
    Decimal desimal(int r, int c) const {
        const QByteArray b = m_q.rawValue(r, c);
        return b.isEmpty() ? Decimal() : Decimal::fromUtf8(b.constData(), std::size_t(b.size()));
    }
    QDate tanggal(int r, int c) const { return TglDari(m_q.rawValue(r, c)); }

private:
    db::Query m_q;
};

} // namespace stokdb
