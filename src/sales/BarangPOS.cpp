#include "sales/BarangPOS.h"
#include "platform/DbQuery.h"

namespace {
Decimal Angka(const db::Query& q, int r, int c) {
    const QByteArray s = q.rawValue(r, c);
    return Decimal::fromUtf8(s.constData(), std::size_t(s.size()));
}
} // namespace

std::vector<TSatuanPOS> SatuanJualBarang(db::Connection& conn, const QString& KodeBarang, int IdHarga) {
    // Units: the base unit, then each conversion unit once, with the price row of
    // the screen's level (else the item's lowest level) and the unit it is priced in.
    db::Query q(&conn, true);
    q.setSql(QStringLiteral(
        "SELECT u.idsatuan, s.satuan, u.faktor, p.hargajual, p.idsatuan "
        "FROM (SELECT b.idsatuan, 1 AS faktor, 0 AS urut FROM barang b WHERE b.kodebarang = :kode "
        "      UNION ALL "
        "      SELECT k.idsatuan_konv, MAX(IFNULL(NULLIF(k.jumlahkonv * k.jumlahasli, 0), 1)), 1 "
        "        FROM barang_satuan k JOIN barang b ON b.kodebarang = k.kodebarang "
        "       WHERE k.kodebarang = :kode AND k.idsatuan_konv <> IFNULL(b.idsatuan, -1) "
        "       GROUP BY k.idsatuan_konv) u "
        "LEFT JOIN satuan s ON s.idsatuan = u.idsatuan "
        "LEFT JOIN (SELECT h.hargajual, h.idsatuan FROM barang_harga h WHERE h.kodebarang = :kode "
        "           ORDER BY h.idharga = :harga DESC, h.idharga LIMIT 1) p ON 1 = 1 "
        "ORDER BY u.urut, u.idsatuan"));
    q.setParam(QStringLiteral("kode"), KodeBarang);
    q.setParam(QStringLiteral("harga"), IdHarga);
    q.open();
    std::vector<TSatuanPOS> satuan;
    Decimal hargaRow, faktorRow = Decimal(1);
    int satuanRow = 0;
    for (int r = 0; r < q.rowCount(); ++r) {
        TSatuanPOS s;
        s.IdSatuan = q.value(r, 0).toInt();
        s.Satuan = q.value(r, 1).toString();
        s.Faktor = Angka(q, r, 2);
        hargaRow = Angka(q, r, 3);
        satuanRow = q.value(r, 4).toInt();
        if (s.IdSatuan == satuanRow)
            faktorRow = s.Faktor;
        satuan.push_back(s);
    }
    // The level's price per base unit, then each unit's: the priced unit keeps its
    // price exactly.
    const Decimal perDasar = faktorRow.isZero() ? Decimal(0) : hargaRow / faktorRow;
    for (TSatuanPOS& s : satuan)
        s.Harga = s.IdSatuan == satuanRow ? hargaRow : perDasar * s.Faktor;
    return satuan;
}

Decimal StokGudang(db::Connection& conn, const QString& KodeBarang, int IdGudang) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang = :kode AND idgudang = :gudang"));
    q.setParam(QStringLiteral("kode"), KodeBarang);
    q.setParam(QStringLiteral("gudang"), IdGudang);
    q.open();
    return q.isEmpty() ? Decimal(0) : Angka(q, 0, 0);
}

TBarterDefault BarterDefault(db::Connection& conn, const QString& KodeBarang) {
    db::Query q(&conn, true);
    q.setSql(
        QStringLiteral("SELECT d.kodebarangbarter, b.nama FROM barang_barter_default d "
                       "JOIN barang b ON b.kodebarang = d.kodebarangbarter WHERE d.kodebarangjual = :kode "
                       "AND IFNULL(d.kodebarangbarter, '') <> '' LIMIT 1"));
    q.setParam(QStringLiteral("kode"), KodeBarang);
    q.open();
    if (q.isEmpty())
        return {};
    return {q.value(0, 0).toString(), q.value(0, 1).toString()};
}

std::vector<TBarterDefault> DaftarBarangBarter(db::Connection& conn) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT t.kodebarang, b.nama FROM barang_barter t "
                            "JOIN barang b ON b.kodebarang = t.kodebarang ORDER BY b.nama"));
    q.open();
    std::vector<TBarterDefault> d;
    for (int r = 0; r < q.rowCount(); ++r)
        d.push_back({q.value(r, 0).toString(), q.value(r, 1).toString()});
    return d;
}

QString SqlSaranBarang(bool HanyaAdaStok) {
    // One row per item, its price per base unit at the level, its stock in the
    // station's warehouse.
    const QString stok =
        QStringLiteral("IFNULL((SELECT s.stok FROM stokakhir s WHERE s.kodebarang = b.kodebarang "
                       "AND s.idgudang = :gudang), 0)");
    const QString cocok = QStringLiteral("(b.kode LIKE :teks OR b.Barcode LIKE :teks OR b.nama LIKE :teks)");
    QString sql =
        QStringLiteral(
            "SELECT b.kodebarang, b.kode, b.Barcode, b.nama, "
            "IFNULL((SELECT IF(h.idsatuan = b.idsatuan, h.hargajual, h.hargajual / NULLIF(k.jumlahasli, 0)) "
            "  FROM barang_harga h LEFT JOIN barang_satuan k ON k.kodebarang = h.kodebarang "
            "  AND k.idsatuan_konv = h.idsatuan WHERE h.kodebarang = b.kodebarang AND h.idharga = :harga "
            "  ORDER BY h.idsatuan <> b.idsatuan LIMIT 1), 0) AS hargajual, "
            "IF(b.grup = 'Barang', %1, 0) AS totalstok "
            "FROM barang b WHERE b.bonus = 0 AND b.tutup = 0 AND %2 "
            "AND EXISTS (SELECT 1 FROM barang_harga x WHERE x.kodebarang = b.kodebarang AND x.idharga = "
            ":harga)")
            .arg(stok, cocok);
    if (HanyaAdaStok)
        sql += QStringLiteral(" AND %1 > 0").arg(stok);
    sql += QStringLiteral(" UNION SELECT b.kodebarang, b.kode, b.Barcode, b.nama, "
                          "IFNULL((SELECT h.hargajual FROM barang_harga h WHERE h.kodebarang = b.kodebarang "
                          "  ORDER BY h.idharga = :harga DESC, h.idharga LIMIT 1), 0), 0 "
                          "FROM barang b WHERE b.grup = 'Jasa' AND %1 ORDER BY nama LIMIT 200")
               .arg(cocok);
    return sql;
}

db::Params ParamSaranBarang(const QString& Teks, int IdHarga, int IdGudang) {
    QString t = Teks;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return {{QStringLiteral("teks"), QLatin1Char('%') + t + QLatin1Char('%')},
            {QStringLiteral("harga"), IdHarga},
            {QStringLiteral("gudang"), IdGudang}};
}
