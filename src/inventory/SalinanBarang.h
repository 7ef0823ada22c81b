#pragma once
// What the stock reports that keep the item side of their rows in the station's
// memory share: the versions that tell whether such a copy is still current, a
// compact store of the copied cells, and keys compared as the server compares
// them.
#include "platform/SessionCopy.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

// The versions of everything an item side shows (items' codes, names, flags and
// columns, units, brands, types, categories) as one text, read with every
// warehouse's name (NULL names as null arrays): warehouses are few and read at
// every opening. Empty when the database has no version row: nothing then tells
// whether a copy is current, so it never is.
QByteArray BacaVersiBarang(db::Connection& Conn, QHash<qint64, QByteArray>& NamaGudang);

// The connection's copy of an item side (a T with the members Ada and Versi), made
// anew by Muat(T& Baru) when the versions changed since it was made; the
// warehouses' names are read with the versions.
template <class T, class F>
std::shared_ptr<T> SalinanTerkini(db::Connection& Conn, QHash<qint64, QByteArray>& NamaGudang, F&& Muat) {
    const std::shared_ptr<T> s = db::SessionCopy<T>(Conn);
    const QByteArray versi = BacaVersiBarang(Conn, NamaGudang);
    // No version row: nothing tells whether the copy is current, so it never is.
    if (!s->Ada || versi.isEmpty() || s->Versi != versi) {
        T baru;
        Muat(baru);
        baru.Versi = versi;
        baru.Ada = true;
        *s = std::move(baru);
    }
    return s;
}

// A key as the server's equality sees it (case and trailing spaces aside); false
// when it holds other than ASCII, which only the server may judge.
bool LipatKunci(QByteArrayView Kunci, QByteArray& Hasil);

// A chosen key that the server compares with a whole-number column as this
// number; none when it is not written as a whole number (the server reads such
// text in its own way).
std::optional<qint64> KunciBulat(const QVariant& Kunci);

// A cell as the server sends it, copied (a null array for SQL NULL).
inline QByteArray SalinSel(const char* Isi, unsigned long Panjang) {
    return Isi ? QByteArray(Isi, qsizetype(Panjang)) : QByteArray();
}
// A kept cell as the list reads it (a null view for SQL NULL).
inline QByteArrayView TampakSel(const QByteArray& Isi) {
    return Isi.isNull() ? QByteArrayView() : QByteArrayView(Isi);
}

// Cells copied from the server's text rows, kept compactly: a shop may have
// hundreds of thousands of items.
class SelTeks {
public:
    void Tambah(const char* Isi, qsizetype Panjang) {
        const auto n = (unsigned long)(Panjang);
        TambahBaris(&Isi, &n, 1);
    }
    // N cells of a row as the server sends them (nullptr for NULL), stored in one
    // step: a large read adds millions of cells.
    void TambahBaris(const char* const* Isi, const unsigned long* Panjang, int N) {
        qsizetype at = m_teks.size(), total = 0;
        for (int c = 0; c < N; ++c)
            total += Isi[c] ? qsizetype(Panjang[c]) : 0;
        if (m_teks.capacity() < at + total)
            m_teks.reserve(std::max(at + total, 2 * m_teks.capacity()));
        m_teks.resize(at + total);
        char* out = m_teks.data();
        for (int c = 0; c < N; ++c) {
            if (!Isi[c]) {
                m_isi.emplace_back(-1, 0);
                continue;
            }
            std::memcpy(out + at, Isi[c], Panjang[c]);
            m_isi.emplace_back(qint32(at), qint32(Panjang[c]));
            at += qsizetype(Panjang[c]);
        }
    }
    // A null view for SQL NULL.
    QByteArrayView Sel(std::size_t i) const {
        const auto [awal, panjang] = m_isi[i];
        return awal < 0 ? QByteArrayView() : QByteArrayView(m_teks.constData() + awal, panjang);
    }
    void Siapkan(std::size_t Sel) { m_isi.reserve(Sel); }
    // The text the cells lie in (shared, not copied): held, it keeps them readable
    // after this store is replaced.
    QByteArray Teks() const { return m_teks; }
    void Ringkas() { m_teks.squeeze(); }

private:
    QByteArray m_teks;
    std::vector<std::pair<qint32, qint32>> m_isi;
};
