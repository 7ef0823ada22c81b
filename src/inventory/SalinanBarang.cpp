/*
 * Builds the version text that dates a station's item copies, and turns keys into forms that can
 * be compared in memory, reporting those it cannot convert.
 */
#include "inventory/SalinanBarang.h"
#include "platform/DbConnection.h"

QByteArray BacaVersiBarang(db::Connection& conn, QHash<qint64, QByteArray>& namaGudang) {
    QByteArray versi;
    namaGudang.clear();
    conn.forEachRow(
        QStringLiteral("SELECT v.barang, v.satuan, v.referensi, (SELECT SUM(x.versi) FROM barang_versi x), "
                       "g.idgudang, g.asalgudang FROM versidata v LEFT JOIN gudang g ON TRUE WHERE v.id = 1"),
        [&](const char* const* f, const unsigned long* n) {
            // Each joined row repeats the versions, so only the first builds the text: 12, 3,
            // NULL, 7 gives "12/3/-/7/".
            if (versi.isEmpty())
                for (int c = 0; c < 4; ++c)
                    (versi += f[c] ? QByteArray(f[c], qsizetype(n[c])) : QByteArray("-")) += '/';
            // With no warehouses the LEFT JOIN still yields the version row, with idgudang NULL.
            if (f[4])
                namaGudang.insert(QByteArrayView(f[4], qsizetype(n[4])).toLongLong(), SalinSel(f[5], n[5]));
        });
    return versi;
}

bool LipatKunci(QByteArrayView s, QByteArray& out) {
    while (!s.isEmpty() && s.back() == ' ')
        s.chop(1);
    // Written in place: the key of every row of a list is folded into one buffer.
    out.resize(s.size());
    char* o = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const uchar u = uchar(s[i]);
        // The buffer may be half folded here, so its content means nothing after false.
        if (u >= 0x80)
            return false;
        o[i] = char(u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u);
    }
    return true;
}

std::optional<qint64> KunciBulat(const QVariant& kunci) {
    bool ok = false;
    // "12.5" or an empty key fails the conversion and gives none.
    const qint64 n = kunci.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}
