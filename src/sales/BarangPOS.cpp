#include "sales/BarangPOS.h"
#include "masterdata/BarangData.h"
#include "platform/DbQuery.h"
#include <map>

namespace {
Decimal Angka(const db::Query& q, int r, int c) {
    const QByteArray s = q.rawValue(r, c);
    return Decimal::fromUtf8(s.constData(), std::size_t(s.size()));
}
} // namespace

TBarangPOS BacaBarangPOS(db::Connection& conn, const QString& Sql, const QString& Kode) {
    db::Query q(&conn, true);
    q.setSql(Sql);
    q.setParam(QStringLiteral("kode"), Kode);
    q.open();
    if (q.isEmpty())
        return {};
    return {q.value(0, 0).toString(), q.value(0, 1).toString(), q.value(0, 2).toString(),
            q.value(0, 3).toString()};
}

TBarangPOS BarangPOS(db::Connection& conn, const QString& KodeBarang) {
    return BacaBarangPOS(
        conn, QStringLiteral("SELECT kodebarang, kode, nama, grup FROM barang WHERE kodebarang = :kode"),
        KodeBarang);
}

namespace {

// The unit and price columns of an item's rows: the base unit, each conversion
// unit, and each price level with the unit it is priced in, joined (an item has a
// handful of each), the level chosen here: plain indexed joins, no subquery to
// run while the cashier waits on a scan. Item b.
const QString KolomSatuan =
    QStringLiteral("b.idsatuan, sb.satuan, k.idsatuan_konv, sk.satuan, "
                   "IFNULL(NULLIF(k.jumlahkonv * k.jumlahasli, 0), 1), h.idharga, h.hargajual, h.idsatuan");
const QString JoinSatuan = QStringLiteral(
    " LEFT JOIN satuan sb ON sb.idsatuan = b.idsatuan "
    "LEFT JOIN barang_satuan k ON k.kodebarang = b.kodebarang AND k.idsatuan_konv <> IFNULL(b.idsatuan, -1) "
    "LEFT JOIN satuan sk ON sk.idsatuan = k.idsatuan_konv "
    "LEFT JOIN barang_harga h ON h.kodebarang = b.kodebarang");

// The units from the rows' unit and price columns, starting at column c.
std::vector<TSatuanPOS> SatuanDari(const db::Query& q, int c, int IdHarga) {
    std::vector<TSatuanPOS> satuan;
    if (q.isEmpty())
        return satuan;
    // Units: the base unit, then each conversion unit once (its largest factor),
    // by unit id. The price: level IdHarga's, else the lowest level's.
    satuan.push_back({q.value(0, c).toInt(), q.value(0, c + 1).toString(), Decimal(1), Decimal()});
    std::map<int, TSatuanPOS> konversi;
    int level = -1, satuanRow = 0;
    Decimal hargaRow;
    for (int r = 0; r < q.rowCount(); ++r) {
        if (!q.value(r, c + 5).isNull()) {
            const int l = q.value(r, c + 5).toInt();
            if (level < 0 || (l == IdHarga) > (level == IdHarga) ||
                ((l == IdHarga) == (level == IdHarga) && l < level)) {
                level = l;
                hargaRow = Angka(q, r, c + 6);
                satuanRow = q.value(r, c + 7).toInt();
            }
        }
        if (q.value(r, c + 2).isNull())
            continue;
        const int id = q.value(r, c + 2).toInt();
        const Decimal f = Angka(q, r, c + 4);
        auto it = konversi.find(id);
        if (it == konversi.end())
            konversi.emplace(id, TSatuanPOS{id, q.value(r, c + 3).toString(), f, Decimal()});
        else if (it->second.Faktor < f)
            it->second.Faktor = f;
    }
    for (const auto& [id, s] : konversi)
        satuan.push_back(s);
    Decimal faktorRow = Decimal(1);
    for (const TSatuanPOS& s : satuan)
        if (s.IdSatuan == satuanRow)
            faktorRow = s.Faktor;
    // The level's price per base unit, then each unit's: the priced unit keeps its
    // price exactly.
    const Decimal perDasar = faktorRow.isZero() ? Decimal(0) : hargaRow / faktorRow;
    for (TSatuanPOS& s : satuan)
        s.Harga = s.IdSatuan == satuanRow ? hargaRow : perDasar * s.Faktor;
    return satuan;
}

} // namespace

std::vector<TSatuanPOS> SatuanJualBarang(db::Connection& conn, const QString& KodeBarang, int IdHarga) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT ") + KolomSatuan + QStringLiteral(" FROM barang b") + JoinSatuan +
             QStringLiteral(" WHERE b.kodebarang = :kode"));
    q.setParam(QStringLiteral("kode"), KodeBarang);
    q.open();
    return SatuanDari(q, 0, IdHarga);
}

TScanPOS ScanBarangPOS(db::Connection& conn, const QString& Code, int IdHarga, int IdGudang) {
    TScanPOS s;
    // An empty scan would match every item saved without a barcode.
    if (Code.trimmed().isEmpty())
        return s;
    static const QString sql =
        QStringLiteral("SELECT b.kodebarang, b.kode, b.nama, b.grup, st.stok, ") + KolomSatuan +
        QStringLiteral(" FROM barang b LEFT JOIN stokakhir st ON st.kodebarang = "
                       "b.kodebarang AND st.idgudang = :gudang") +
        JoinSatuan + QStringLiteral(" WHERE b.kodebarang = ") + SqlNilaiKunciBarangKode();
    db::Query q(&conn, true);
    q.setSql(sql);
    q.setParam(QStringLiteral("kode"), Code);
    q.setParam(QStringLiteral("gudang"), IdGudang);
    q.open();
    if (q.isEmpty())
        return s;
    s.Barang = {q.value(0, 0).toString(), q.value(0, 1).toString(), q.value(0, 2).toString(),
                q.value(0, 3).toString()};
    if (!q.value(0, 4).isNull())
        s.Stok = Angka(q, 0, 4);
    s.Satuan = SatuanDari(q, 5, IdHarga);
    return s;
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
    // station's warehouse; then the services that match, at the level's price (else
    // the lowest level's). Both kinds of row come from one pass over the items (the
    // two-row table v picks which a matching item gives, DISTINCT merges equal
    // rows as a UNION would): the typed text is matched against every item once,
    // not once per kind, and a refresh runs while the cashier types.
    const QString stok =
        QStringLiteral("IFNULL((SELECT s.stok FROM stokakhir s WHERE s.kodebarang = b.kodebarang "
                       "AND s.idgudang = :gudang), 0)");
    QString barang = QStringLiteral("b.bonus = 0 AND b.tutup = 0 AND EXISTS (SELECT 1 FROM barang_harga x "
                                    "WHERE x.kodebarang = b.kodebarang AND x.idharga = :harga)");
    if (HanyaAdaStok)
        barang += QStringLiteral(" AND %1 > 0").arg(stok);
    return QStringLiteral(
               "SELECT DISTINCT b.kodebarang, b.kode, b.Barcode, b.nama, "
               "IF(v.p = 1, IFNULL((SELECT IF(h.idsatuan = b.idsatuan, h.hargajual, "
               "h.hargajual / NULLIF(k.jumlahasli, 0)) FROM barang_harga h LEFT JOIN barang_satuan k "
               "ON k.kodebarang = h.kodebarang AND k.idsatuan_konv = h.idsatuan WHERE h.kodebarang = "
               "b.kodebarang AND h.idharga = :harga ORDER BY h.idsatuan <> b.idsatuan LIMIT 1), 0), "
               "IFNULL((SELECT h.hargajual FROM barang_harga h WHERE h.kodebarang = b.kodebarang "
               "ORDER BY h.idharga = :harga DESC, h.idharga LIMIT 1), 0)) AS hargajual, "
               "IF(v.p = 1 AND b.grup = 'Barang', %1, 0) AS totalstok "
               "FROM barang b JOIN (SELECT 1 AS p UNION ALL SELECT 2) v "
               "ON (v.p = 1 AND %2) OR (v.p = 2 AND b.grup = 'Jasa') "
               "WHERE (b.kode LIKE :teks OR b.Barcode LIKE :teks OR b.nama LIKE :teks) "
               "ORDER BY nama LIMIT 200")
        .arg(stok, barang);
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
