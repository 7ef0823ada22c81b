#include "sales/BarangPOS.h"
#include "masterdata/BarangData.h"
#include "masterdata/KatalogBarang.h"
#include "platform/DbQuery.h"
#include "platform/SqlLiterals.h"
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

// The units of an item read from the station's copy: the base unit, then each
// conversion unit once (its largest factor), by unit id; the price of level
// IdHarga, else of the lowest level the item has.
std::vector<TSatuanPOS> SatuanDari(const TBacaanKatalog& d, int IdHarga) {
    std::vector<TSatuanPOS> satuan;
    if (!d.Barang)
        return satuan;
    const std::optional<int> dasar = d.Barang->IdSatuan;
    satuan.push_back({dasar.value_or(0), d.NamaSatuan, Decimal(1), Decimal()});
    std::map<int, TSatuanPOS> konversi;
    for (const auto& [k, nama] : d.Konversi) {
        if (k.IdSatuan == dasar.value_or(-1))
            continue;
        auto it = konversi.find(k.IdSatuan);
        if (it == konversi.end())
            konversi.emplace(k.IdSatuan, TSatuanPOS{k.IdSatuan, nama, k.Faktor, Decimal()});
        else if (it->second.Faktor < k.Faktor)
            it->second.Faktor = k.Faktor;
    }
    for (const auto& [id, s] : konversi)
        satuan.push_back(s);
    int level = -1, satuanRow = 0;
    Decimal hargaRow;
    for (const THargaKatalog& h : d.Harga) {
        const int l = h.IdHarga;
        if (level < 0 || (l == IdHarga) > (level == IdHarga) ||
            ((l == IdHarga) == (level == IdHarga) && l < level)) {
            level = l;
            hargaRow = h.Harga;
            satuanRow = h.IdSatuan.value_or(0);
        }
    }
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
    return SatuanDari(BacaBarangKatalog(conn, KodeBarang, 0, true), IdHarga);
}

TScanPOS ScanBarangPOS(db::Connection& conn, const QString& Code, int IdHarga, int IdGudang) {
    const TBacaanKatalog d = BacaBarangKatalog(conn, Code, IdGudang);
    TScanPOS s;
    if (!d.Barang)
        return s;
    s.Barang = {d.Barang->KodeBarang, d.Barang->Kode, d.Barang->Nama, d.Barang->Grup};
    s.Stok = d.Stok.value_or(Decimal(0));
    s.Satuan = SatuanDari(d, IdHarga);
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
               "WHERE (b.kode LIKE :teks OR b.Barcode LIKE :teks OR b.nama LIKE :teks) AND {Kunci} "
               "ORDER BY b.nama, b.kodebarang LIMIT 200")
        .arg(stok, barang);
}

db::Params ParamSaranBarang(const QString& Teks, int IdHarga, int IdGudang) {
    return {{QStringLiteral("teks"), db::lit::LikeMemuat(Teks)},
            {QStringLiteral("harga"), IdHarga},
            {QStringLiteral("gudang"), IdGudang}};
}

void BukaSaranBarangPOS(db::Query& Query, const QString& Teks, int IdHarga, int IdGudang, bool HanyaAdaStok) {
    // The statement refuses closed and bonus items unless they are services.
    BukaSaranKatalog(Query, Teks, SqlSaranBarang(HanyaAdaStok), ParamSaranBarang(Teks, IdHarga, IdGudang),
                     [](const TBarangKatalog& b) {
                         return (b.Bonus.value_or(1) == 0 && b.Tutup.value_or(1) == 0) ||
                                b.Grup.compare(QLatin1String("Jasa"), Qt::CaseInsensitive) == 0;
                     });
}
