/*
 * Writes the SQL of the item lookups, opens it with bound parameters and turns the current row
 * into plain records. The Sql functions make text and, where they take Params, fill it; the Buka
 * functions run that text, and the DariBaris functions read the row the query stands on without
 * moving it. A TFilterBarang is translated in two parts, KondisiFilter for the WHERE and
 * EkorFilter for what follows it, and both count on the aliases b, bs and bh of the SELECT before
 * them. Goods and services are joined by UNION ALL, so both halves must keep the same columns in
 * the same order.
 */
#include "masterdata/BarangData.h"
#include "inventory/DokumenStokUnit.h"
#include "masterdata/SqlNilai.h"

namespace {

QString TeksDari(const db::Query& q, const char* field) {
    return q.asString(QLatin1String(field));
}
int Bulat(const db::Query& q, const char* field) {
    return int(q.asInteger(QLatin1String(field)));
}
Decimal Angka(const db::Query& q, const char* field) {
    return q.asDecimal(QLatin1String(field));
}

// The item columns every item lookup starts with, in their order (1-17).
const QString KolomBarang = QStringLiteral(
    "b.kodebarang, b.kode, b.Barcode, b.nama, b.memo, b.grup, b.idkategori, b.idtipe, b.idmerk, b.idsatuan, "
    "b.hargapokok, b.berpajak, b.multisatuan, b.konsinyasi, b.tutup, b.iduser, b.tgledit");

// A service keeps no stock, whatever the stock tables hold.
QString StokBarang(const QString& stok) {
    // stok is an SQL expression such as sa.stok. An item without a stock row gets NULL from the
    // LEFT JOIN, which becomes 0 here.
    return QStringLiteral("IF(b.grup = 'Jasa', 0, IFNULL(%1, 0))").arg(stok);
}

// The joins of the item lookup; bh is the price table the lookup reads.
QString JoinBarang(const QString& tabelHarga) {
    // Storage places and prices are both joined by item alone, so they multiply: an item in 2
    // places with 3 price levels gives 6 rows. An item with neither still gives one row, with NULL
    // in those columns. The join on bt finds the conversion of the unit the price is stated in.
    return QStringLiteral(" FROM barang b"
                          " LEFT JOIN satuan s ON s.idsatuan = b.idsatuan"
                          " LEFT JOIN kategori k ON k.idkategori = b.idkategori"
                          " LEFT JOIN barang_stok bs ON bs.kodebarang = b.kodebarang"
                          " LEFT JOIN %1 bh ON bh.kodebarang = b.kodebarang"
                          " LEFT JOIN gudang g ON g.idgudang = bs.idgudang"
                          " LEFT JOIN merk m ON m.idmerk = b.idmerk"
                          " LEFT JOIN tipe t ON t.idtipe = b.idtipe"
                          " LEFT JOIN barang_satuan bt ON bt.kodebarang = b.kodebarang"
                          " AND bt.idsatuan_konv = bh.idsatuan")
        .arg(tabelHarga);
}

// The 27 columns and joins of the item lookup, without its WHERE.
QString SelectCariBarang(const QString& stok) {
    // The stock expression is the one part that varies, so the SELECT for goods and the one for
    // services have the same columns and can be united.
    return QStringLiteral("SELECT ") + KolomBarang +
           QStringLiteral(", b.bonus, m.merk, t.tipe, s.satuan, k.kategori, bs.idgudang, bh.idharga, "
                          "g.asalgudang, ") +
           SqlHargaPerSatuanDasar() + QStringLiteral(" AS hargajual, ") + stok +
           QStringLiteral(" AS totalstok") + JoinBarang(QStringLiteral("barang_harga")) +
           QStringLiteral(
               " LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang AND sa.idgudang = bs.idgudang");
}

// The SQL so far must already hold a WHERE, which is why the callers end theirs in "WHERE TRUE" or
// a real condition. The name goes into Params without the colon and must match the one written in
// the condition.
void Syarat(QString& sql, db::Params& p, const QString& kondisi, const QString& nama, const QVariant& nilai) {
    sql += QStringLiteral(" AND ") + kondisi;
    p.insert(nama, nilai);
}

// The conditions of a filter on the item lookups' aliases.
QString KondisiFilter(const TFilterBarang& f, db::Params& p, bool adaHarga) {
    // adaHarga tells which price table bh stands for: true for barang_harga with its levels, false
    // for the customers' price table. A price filter meant for the other table is passed over,
    // because its column is not expected in this one.
    QString sql;
    // An unset optional adds nothing, while a set zero or false is a condition of its own: Tutup =
    // false gives b.tutup = 0. A warehouse condition also drops items without a storage place,
    // since their bs.idgudang is NULL.
    if (f.IdGudang)
        Syarat(sql, p, QStringLiteral("bs.idgudang = :gudang"), QStringLiteral("gudang"), *f.IdGudang);
    if (f.IdHarga && adaHarga)
        Syarat(sql, p, QStringLiteral("bh.idharga = :harga"), QStringLiteral("harga"), *f.IdHarga);
    if (f.IdPelanggan && !adaHarga)
        Syarat(sql, p, QStringLiteral("bh.idpelanggan = :pelanggan"), QStringLiteral("pelanggan"),
               *f.IdPelanggan);
    if (f.Grup)
        Syarat(sql, p, QStringLiteral("b.grup = :grup"), QStringLiteral("grup"), *f.Grup);
    if (f.Bonus)
        Syarat(sql, p, QStringLiteral("b.bonus = :bonus"), QStringLiteral("bonus"), int(*f.Bonus));
    if (f.Konsinyasi)
        Syarat(sql, p, QStringLiteral("b.konsinyasi = :konsinyasi"), QStringLiteral("konsinyasi"),
               int(*f.Konsinyasi));
    if (f.Tutup)
        Syarat(sql, p, QStringLiteral("b.tutup = :tutup"), QStringLiteral("tutup"), int(*f.Tutup));
    if (f.KodeBarang)
        Syarat(sql, p, QStringLiteral("b.kodebarang = :kodebarang"), QStringLiteral("kodebarang"),
               *f.KodeBarang);
    // The IS NOT NULL matters for NOT IN: a single NULL in the list, as from a line without an
    // item yet, would make the test true for no row and empty the lookup. A table name cannot be a
    // bound parameter, so it comes from the fixed list in NamaTabelTemp and is quoted.
    if (f.TabelTemp != NTabelTemp::ttTidakAda)
        sql += QStringLiteral(" AND b.kodebarang %1 (SELECT kodebarang FROM %2 WHERE kodebarang IS NOT NULL)")
                   .arg(f.DiTabelTemp ? QStringLiteral("IN") : QStringLiteral("NOT IN"),
                        db::Connection::quoteName(NamaTabelTemp(f.TabelTemp)));
    return sql;
}

// GROUP BY, HAVING, the services and the order, in the order SQL wants them.
QString EkorFilter(const TFilterBarang& f, const QString& selectJasa) {
    QString sql;
    // Folds the rows of an item's storage places and price levels into one.
    if (f.SatuBarisPerBarang)
        sql += QStringLiteral(" GROUP BY b.kodebarang");
    // totalstok is a column alias of the SELECT, which WHERE cannot see, so the test has to be a
    // HAVING.
    if (f.StokDiAtasNol)
        sql += QStringLiteral(" HAVING totalstok > 0");
    // The services come as a second SELECT with a condition of its own. Neither the filter's
    // conditions nor the HAVING above reach it, so services stay in the result although their
    // stock is 0.
    if (f.TambahJasa)
        sql += QStringLiteral(" UNION ALL ") + selectJasa + QStringLiteral(" WHERE b.grup = 'Jasa'");
    // Placed after the UNION, the order covers goods and services together. It names the result
    // column without an alias, because b is not known outside the single SELECTs.
    if (f.UrutNama)
        sql += QStringLiteral(" ORDER BY nama");
    return sql;
}

} // namespace

// ---------------------------------------------------------------------------

Decimal HargaPerSatuanDasar(Decimal Harga, int IdSatuanHarga, int IdSatuanDasar,
                            std::optional<Decimal> JumlahAsli) {
    // A price already stated in the base unit needs no conversion, so a missing JumlahAsli does
    // not matter here.
    if (IdSatuanHarga == IdSatuanDasar)
        return Harga;
    // A missing or zero count gives 0 in place of a division by zero, the same answer as the
    // IFNULL in SqlHargaPerSatuanDasar.
    if (!JumlahAsli || JumlahAsli->isZero())
        return Decimal(0);
    // A price of 120000 for a unit holding 12 base units gives 10000.
    return Harga / *JumlahAsli;
}

QString SqlHargaPerSatuanDasar(const QString& b, const QString& bh, const QString& bt) {
    // The SQL form of HargaPerSatuanDasar; change both together, or a price computed in code will
    // differ from the one in the lookup. An item without a price row has NULL on both ways through
    // the IF and ends as 0, and so does a unit without a conversion row.
    return QStringLiteral(
               "IFNULL(IF(%1.idsatuan = %2.idsatuan, %2.hargajual, %2.hargajual / %3.jumlahasli), 0)")
        .arg(b, bh, bt);
}

// The names must match the temporary tables letter by letter, as a server may tell upper from
// lower case in table names. ttTidakAda gives an empty name, which is no valid table, so callers
// test for it before they build a subquery.
QString NamaTabelTemp(NTabelTemp t) {
    switch (t) {
    case NTabelTemp::ttTidakAda:
        return {};
    case NTabelTemp::ttJualDetail:
        return QStringLiteral("jualdetailtemp");
    case NTabelTemp::ttBeliDetail:
        return QStringLiteral("belidetailtemp");
    case NTabelTemp::ttOrderDetail:
        return QStringLiteral("orderdetailtemp");
    case NTabelTemp::ttOrderSupplierDetail:
        return QStringLiteral("ordersupplierdetailtemp");
    case NTabelTemp::ttStokTakingDetail:
        return QStringLiteral("stoktaking_detailtemp");
    case NTabelTemp::ttMutasiDetail:
        return QStringLiteral("mutasistok_detailtemp");
    case NTabelTemp::ttReturJualDetail:
        return QStringLiteral("returjual_detailtemp");
    case NTabelTemp::ttReturBeliDetail:
        return QStringLiteral("returbeli_detailtemp");
    case NTabelTemp::ttGudangStandard:
        return QStringLiteral("GudangStandardTemp");
    case NTabelTemp::ttGudangBS:
        return QStringLiteral("GudangBSTemp");
    case NTabelTemp::ttBarangBarter:
        return QStringLiteral("barangbarter_temp");
    }
    return {};
}

// ---------------------------------------------------------------------------
// CariBarang

namespace {

// Goods once per storage place (once without one when the item has none) in the
// lookup's 27 columns and order, no price table: level 1, the last cost in the
// price's place, Stok as the stock; Syarat narrows the goods further.
QString SelectBarangPerGudang(const QString& stok, const QString& joinStok, const QString& syarat) {
    // The 17 columns of KolomBarang and the ten after it stand in the same order as in
    // SelectCariBarang, so a reader of the rows need not know which source they came from. The
    // text ends inside a WHERE, so syarat must be empty or begin with " AND". A stok that refers
    // to the alias sa needs the matching joinStok.
    return QStringLiteral("SELECT ") + KolomBarang +
           QStringLiteral(", b.bonus, m.merk, t.tipe, s.satuan, k.kategori, bs.idgudang, 1 AS idharga, "
                          "g.asalgudang, b.hargapokok AS hargajual, ") +
           stok +
           QStringLiteral(" AS totalstok FROM barang b"
                          " LEFT JOIN satuan s ON s.idsatuan = b.idsatuan"
                          " LEFT JOIN kategori k ON k.idkategori = b.idkategori"
                          " LEFT JOIN barang_stok bs ON bs.kodebarang = b.kodebarang"
                          " LEFT JOIN gudang g ON g.idgudang = bs.idgudang"
                          " LEFT JOIN merk m ON m.idmerk = b.idmerk"
                          " LEFT JOIN tipe t ON t.idtipe = b.idtipe") +
           joinStok + QStringLiteral(" WHERE b.grup = 'barang'") + syarat;
}

} // namespace

// Returns the text and adds its values to Params, so both must go to the same query. The list
// source takes its prices from barang_harga; the other sources go through SelectBarangPerGudang,
// which has no price table.
QString SqlCariBarang(const TFilterBarang& Filter, db::Params& Params) {
    if (Filter.Sumber != NSumberBarang::sbDaftar) {
        QString select;
        if (Filter.Sumber == NSumberBarang::sbKonsinyasiPadaTanggal) {
            // The date compares with the card's date-time as its midnight.
            Params.insert(QStringLiteral("tanggalstok"), Filter.TanggalStok.toString(Qt::ISODate));
            // The stock is an expression on each row's item and storage place, bound to the date,
            // so no join of stokakhir is needed and joinStok stays empty.
            select = SelectBarangPerGudang(SqlStokPadaTanggal(QStringLiteral("b.kodebarang"),
                                                              QStringLiteral("bs.idgudang"),
                                                              QStringLiteral(":tanggalstok")),
                                           QString(), QStringLiteral(" AND b.konsinyasi = 1"));
        } else {
            // The running stock comes from stokakhir; a storage place without a row there shows 0.
            select = SelectBarangPerGudang(
                QStringLiteral("IFNULL(sa.stok, 0)"),
                QStringLiteral(
                    " LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang AND sa.idgudang = bs.idgudang"),
                QString());
        }
        TFilterBarang f = Filter; // no price table here
        // KondisiFilter would put a level into a condition on bh, an alias this SELECT does not
        // have, and the query would fail.
        f.IdHarga.reset();
        f.IdPelanggan.reset();
        // EkorFilter gets an empty text for the services below, so adding them would leave a UNION
        // ALL without a SELECT.
        f.TambahJasa = false;
        return select + KondisiFilter(f, Params, true) + EkorFilter(f, QString());
    }
    const QString select = SelectCariBarang(StokBarang(QStringLiteral("sa.stok")));
    // The services' half has the constant 0 as its stock, so it needs no look at the stock tables
    // for that column.
    const QString jasa = SelectCariBarang(QStringLiteral("0"));
    return select + QStringLiteral("\nWHERE TRUE") + KondisiFilter(Filter, Params, true) +
           EkorFilter(Filter, jasa);
}

std::unique_ptr<db::Query> BukaCariBarang(db::Connection& conn, const TFilterBarang& Filter) {
    db::Params p;
    // Building the text fills p, so it is done in a statement of its own before p is handed on;
    // within one call the order of the arguments would not be fixed.
    const QString sql = SqlCariBarang(Filter, p);
    return BukaBaca(conn, sql, p);
}

// With no current row the record keeps its defaults, and callers can tell by the empty kodebarang,
// as CariBarangKode does. The fields are read by name, so column order is free, but each name used
// here must be in the SELECT. idmerk and idtipe are kept as text, the other ids as numbers.
TDataBarang DataBarangDariBaris(const db::Query& q) {
    TDataBarang d;
    if (q.isEmpty() || q.recNo() < 0)
        return d;
    d.kodebarang = TeksDari(q, "kodebarang");
    d.kode = TeksDari(q, "kode");
    d.barcode = TeksDari(q, "barcode");
    d.nama = TeksDari(q, "nama");
    d.memo = TeksDari(q, "memo");
    d.grup = TeksDari(q, "grup");
    d.satuan = TeksDari(q, "satuan");
    d.merk = TeksDari(q, "merk");
    d.tipe = TeksDari(q, "tipe");
    d.asalgudang = TeksDari(q, "asalgudang");
    d.idkategori = Bulat(q, "idkategori");
    d.idsatuan = Bulat(q, "idsatuan");
    d.berpajak = Bulat(q, "berpajak");
    d.multisatuan = Bulat(q, "multisatuan");
    d.konsinyasi = Bulat(q, "konsinyasi");
    d.tutup = Bulat(q, "tutup");
    d.idgudang = Bulat(q, "idgudang");
    d.idmerk = TeksDari(q, "idmerk");
    d.idtipe = TeksDari(q, "idtipe");
    d.hargapokok = Angka(q, "hargapokok");
    d.hargajual = Angka(q, "hargajual");
    d.totalstok = Angka(q, "totalstok");
    return d;
}

// ---------------------------------------------------------------------------
// CariBarangKode

QString SqlCariBarangKode() {
    // The key found first by two indexed reads (a key match wins over a barcode
    // match, the lowest key among items sharing a barcode), then that one item
    // with its lowest warehouse and lowest level: one row, no sort, and a scan
    // always gives the same item and price. Made once: a scanner reads it for
    // every item it scans.
    static const QString sql =
        QStringLiteral("SELECT ") + KolomBarang +
        QStringLiteral(", m.merk, t.tipe, s.satuan, k.kategori, bs.idgudang, bh.idharga, g.asalgudang, ") +
        SqlHargaPerSatuanDasar() + QStringLiteral(" AS hargajual, ") + StokBarang(QStringLiteral("sa.stok")) +
        QStringLiteral(" AS totalstok FROM ") + SqlKunciBarangKode() +
        QStringLiteral(
            " JOIN barang b ON b.kodebarang = x.kunci"
            " LEFT JOIN satuan s ON s.idsatuan = b.idsatuan"
            " LEFT JOIN kategori k ON k.idkategori = b.idkategori"
            " LEFT JOIN barang_stok bs ON bs.kodebarang = b.kodebarang AND bs.idgudang = "
            "(SELECT MIN(bs1.idgudang) FROM barang_stok bs1 WHERE bs1.kodebarang = b.kodebarang)"
            " LEFT JOIN barang_harga bh ON bh.kodebarang = b.kodebarang AND bh.idharga = "
            "(SELECT MIN(bh1.idharga) FROM barang_harga bh1 WHERE bh1.kodebarang = b.kodebarang)"
            " LEFT JOIN gudang g ON g.idgudang = bs.idgudang"
            " LEFT JOIN merk m ON m.idmerk = b.idmerk"
            " LEFT JOIN tipe t ON t.idtipe = b.idtipe"
            " LEFT JOIN barang_satuan bt ON bt.kodebarang = b.kodebarang AND bt.idsatuan_konv = "
            "bh.idsatuan"
            " LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang AND sa.idgudang = bs.idgudang");
    // The text depends on no filter, so one copy serves all calls and just :kode changes. The
    // storage place, price and stock are joined with LEFT JOIN, so an item that has none of them
    // is still found, with price and stock 0.
    return sql;
}

// The second read counts when the first finds no key, and the whole is NULL when neither matches.
// :kode appears twice, so the query layer has to fill both places from the one value.
QString SqlNilaiKunciBarangKode() {
    return QStringLiteral(
        "COALESCE((SELECT kb.kodebarang FROM barang kb WHERE kb.kodebarang = :kode), "
        "(SELECT bc.kodebarang FROM barang bc WHERE bc.Barcode = :kode ORDER BY bc.kodebarang "
        "LIMIT 1))");
}

QString SqlKunciBarangKode() {
    // Gives exactly one row, with NULL in kunci for an unknown code. The JOIN on barang in
    // SqlCariBarangKode matches nothing for NULL, so such a scan ends as an empty result and not
    // as an error.
    return QStringLiteral("(SELECT %1 AS kunci) x").arg(SqlNilaiKunciBarangKode());
}

TDataBarang CariBarangKode(db::Connection& conn, const QString& Code) {
    // An empty scan would match every item saved without a barcode.
    if (Code.trimmed().isEmpty())
        return {};
    db::Params p;
    p.insert(QStringLiteral("kode"), Code);
    auto q = BukaBaca(conn, SqlCariBarangKode(), p);
    TDataBarang d = DataBarangDariBaris(*q);
    // Tells a hit by item key from a hit by barcode. The comparison here minds upper and lower
    // case, whatever the database does when it looks up the code.
    d.exactkodebarang = !d.kodebarang.isEmpty() && d.kodebarang == Code;
    return d;
}

// ---------------------------------------------------------------------------
// CariBarangHargaPelanggan

QString SqlCariBarangHargaPelanggan(const TFilterBarang& Filter, db::Params& Params) {
    // One builder makes both the goods' and the services' SELECT, so their columns cannot drift
    // apart. Compared with SelectCariBarang the columns bonus and idharga are absent.
    auto select = [](const QString& stok) {
        return QStringLiteral("SELECT ") + KolomBarang +
               QStringLiteral(", m.merk, t.tipe, s.satuan, k.kategori, bs.idgudang, g.asalgudang, ") +
               SqlHargaPerSatuanDasar() + QStringLiteral(" AS hargajual, ") + stok +
               QStringLiteral(" AS totalstok") + JoinBarang(QStringLiteral("barang_harga_pelanggan"));
    };
    // The stock is summed from the stock card itself: 10 in and 4 out give 6. An item and place
    // without movements sums to NULL, which StokBarang turns into 0.
    const QString stokKartu =
        StokBarang(QStringLiteral("(SELECT SUM(ks.stok_in - ks.stok_out) FROM kartu_stok ks"
                                  " WHERE ks.kodebarang = b.kodebarang AND ks.idgudang = bs.idgudang)"));
    // With false as the last argument the customer filter applies and a price level is passed
    // over.
    return select(stokKartu) + QStringLiteral("\nWHERE TRUE") + KondisiFilter(Filter, Params, false) +
           EkorFilter(Filter, select(QStringLiteral("0")));
}

std::unique_ptr<db::Query> BukaCariBarangHargaPelanggan(db::Connection& conn, const TFilterBarang& Filter) {
    db::Params p;
    const QString sql = SqlCariBarangHargaPelanggan(Filter, p);
    return BukaBaca(conn, sql, p);
}

// ---------------------------------------------------------------------------
// CariBarangTransaksi

QString SqlSisaReturJual() {
    // How many base units one unit of the line holds. A missing conversion or a product of 0
    // counts as 1, so the quantity is then taken as it stands and the division in
    // SqlSisaReturTransaksi cannot meet a zero.
    static const QString faktor = QStringLiteral("IFNULL(NULLIF(s.jumlahkonv * s.jumlahasli, 0), 1)");
    // The conversion is left out when the line is already in the item's base unit, so the factor
    // falls back to 1. The -1 replaces a missing base unit, because a comparison with NULL would
    // discard the conversion row.
    static const QString satuan = QStringLiteral(
        "LEFT JOIN barang b ON b.kodebarang = d.kodebarang "
        "LEFT JOIN barang_satuan s ON s.kodebarang = d.kodebarang AND s.idsatuan_konv = d.idsatuan "
        "AND IFNULL(b.idsatuan, -1) <> s.idsatuan_konv ");
    // Sale lines count up and return lines down, all in base units: 2 boxes of 12 and 3 pieces
    // sold, 5 pieces returned, leave 24 + 3 - 5 = 22. Returns carry NULL as their line number, so
    // MIN finds the item's first sale line and the HAVING drops items that occur in returns alone.
    // A fully returned item stays, with 0 left. :kecuali names a return whose own lines are not to
    // be deducted.
    return QStringLiteral("SELECT x.kodebarang, SUM(x.q) sisa, MIN(x.nourut) nourut FROM ("
                          "SELECT d.kodebarang, d.qty * %1 q, d.nourut FROM jualdetail d %2"
                          "WHERE d.nonota = :nonota "
                          "UNION ALL SELECT d.kodebarang, -d.qty * %1, NULL FROM returjual_detail d "
                          "JOIN returjual r ON r.noreturjual = d.noreturjual %2"
                          "WHERE r.nonota = :nonota AND r.noreturjual <> :kecuali) x "
                          "GROUP BY x.kodebarang HAVING MIN(x.nourut) IS NOT NULL")
        .arg(faktor, satuan);
}

namespace {

// A sale's items with what is left to return, in the unit of each item's first line.
QString SqlSisaReturTransaksi(const QString& NoDokumen, db::Params& Params) {
    Params.insert(QStringLiteral("nonota"), NoDokumen);
    Params.insert(QStringLiteral("kecuali"), QString());
    // The remainder arrives in base units and is divided back into the unit of the first sale
    // line: 22 pieces with a first line in boxes of 12 give 1.8333. Price and discounts come from
    // that same line, so 10000 less discounts of 500, 0 and 200 gives a harganota of 9300. The
    // closing "1 = 1" lets Syarat append a condition.
    return QStringLiteral(
               "SELECT jd.kodebarang, b.kode, b.nama, jd.idsatuan, s.satuan, "
               "ROUND(sisa.sisa / IFNULL(NULLIF(bs.jumlahkonv * bs.jumlahasli, 0), 1), 4) qty, jd.hargajual, "
               "jd.disknominal, jd.disknilai, jd.diskabcnominal, "
               "(jd.hargajual - jd.disknominal - jd.disknilai - jd.diskabcnominal) AS harganota "
               "FROM (%1) sisa JOIN jualdetail jd ON jd.nonota = :nonota AND jd.nourut = sisa.nourut "
               "LEFT JOIN barang b ON b.kodebarang = jd.kodebarang "
               "LEFT JOIN satuan s ON s.idsatuan = jd.idsatuan "
               "LEFT JOIN barang_satuan bs ON bs.kodebarang = jd.kodebarang AND bs.idsatuan_konv = "
               "jd.idsatuan "
               "AND IFNULL(b.idsatuan, -1) <> bs.idsatuan_konv WHERE 1 = 1")
        .arg(SqlSisaReturJual());
}

} // namespace

// Lists the items of one existing document. Of the filter, the item group is used for each source
// and the temporary table for sales and purchases; its other fields have no effect here.
QString SqlCariBarangTransaksi(NSumberTransaksi Sumber, const QString& NoDokumen, const TFilterBarang& Filter,
                               db::Params& Params) {
    if (Sumber == NSumberTransaksi::stReturJual) {
        QString sql = SqlSisaReturTransaksi(NoDokumen, Params);
        if (Filter.Grup)
            Syarat(sql, Params, QStringLiteral("b.grup = :grup"), QStringLiteral("grup"), *Filter.Grup);
        return sql;
    }
    // A source that is neither a return nor a sale is read as a purchase, so a new
    // NSumberTransaksi value would need a branch of its own.
    const bool jual = Sumber == NSumberTransaksi::stJual;
    const QString harga = jual ? QStringLiteral("hargajual") : QStringLiteral("hargabeli");
    // One row per document line, so an item entered on two lines appears twice, unlike in the
    // return source, which gives one row per item. Table, key column and price column are picked
    // from fixed names; the document number is bound.
    QString sql = QStringLiteral("SELECT jd.kodebarang, b.kode, b.nama, b.idsatuan, s.satuan, jd.qty, jd.%1, "
                                 "jd.disknominal, jd.disknilai, jd.diskabcnominal, "
                                 "(jd.%1 - jd.disknominal - jd.disknilai - jd.diskabcnominal) AS harganota "
                                 "FROM %2 jd LEFT JOIN barang b ON b.kodebarang = jd.kodebarang "
                                 "LEFT JOIN satuan s ON s.idsatuan = b.idsatuan WHERE jd.%3 = :nodokumen")
                      .arg(harga, jual ? QStringLiteral("jualdetail") : QStringLiteral("belidetail"),
                           jual ? QStringLiteral("nonota") : QStringLiteral("nofaktur"));
    Params.insert(QStringLiteral("nodokumen"), NoDokumen);
    if (Filter.Grup)
        Syarat(sql, Params, QStringLiteral("b.grup = :grup"), QStringLiteral("grup"), *Filter.Grup);
    // Leaves out, or keeps, the items already waiting in the window's table. NULL codes are
    // excluded for the reason given in KondisiFilter.
    if (Filter.TabelTemp != NTabelTemp::ttTidakAda)
        sql +=
            QStringLiteral(" AND jd.kodebarang %1 (SELECT kodebarang FROM %2 WHERE kodebarang IS NOT NULL)")
                .arg(Filter.DiTabelTemp ? QStringLiteral("IN") : QStringLiteral("NOT IN"),
                     db::Connection::quoteName(NamaTabelTemp(Filter.TabelTemp)));
    return sql;
}

std::unique_ptr<db::Query> BukaCariBarangTransaksi(db::Connection& conn, NSumberTransaksi Sumber,
                                                   const QString& NoDokumen, const TFilterBarang& Filter) {
    db::Params p;
    const QString sql = SqlCariBarangTransaksi(Sumber, NoDokumen, Filter, p);
    return BukaBaca(conn, sql, p);
}

// Reads harganota, the price after discounts, because that column has the same name for each
// source, while the gross price is hargajual or hargabeli depending on the document. With no
// current row the record keeps its defaults.
TDataBarangTransaksi DataBarangTransaksiDariBaris(const db::Query& q) {
    TDataBarangTransaksi d;
    if (q.isEmpty() || q.recNo() < 0)
        return d;
    d.kodebarang = TeksDari(q, "kodebarang");
    d.kode = TeksDari(q, "kode");
    d.nama = TeksDari(q, "nama");
    d.satuan = TeksDari(q, "satuan");
    d.idsatuan = Bulat(q, "idsatuan");
    d.qty = Angka(q, "qty");
    d.harganota = Angka(q, "harganota");
    return d;
}

// ---------------------------------------------------------------------------
// CariItemPoin

QString SqlCariItemPoin(const TFilterItemPoin& Filter, db::Params& Params) {
    QString sql = QStringLiteral("SELECT * FROM `rewardpoin`\nWHERE TRUE");
    if (Filter.JenisReward)
        Syarat(sql, Params, QStringLiteral("jenisreward = :jenis"), QStringLiteral("jenis"),
               *Filter.JenisReward);
    // The limit itself is included: with 100 points a reward of 100 is offered and one of 101 is
    // not.
    if (Filter.BatasPoin)
        Syarat(sql, Params, QStringLiteral("jumlahpoin <= :batas"), QStringLiteral("batas"),
               *Filter.BatasPoin);
    return sql;
}

std::unique_ptr<db::Query> BukaCariItemPoin(db::Connection& conn, const TFilterItemPoin& Filter) {
    db::Params p;
    const QString sql = SqlCariItemPoin(Filter, p);
    return BukaBaca(conn, sql, p);
}

// Runs a second query for the cost and the selling price, so filling a whole list this way costs
// one more query per row.
TDataItemPoin DataItemPoinDariBaris(db::Connection& conn, const db::Query& q) {
    TDataItemPoin d;
    if (q.isEmpty() || q.recNo() < 0)
        return d;
    d.id = q.value(QStringLiteral("id"));
    d.jumlahpoin = Bulat(q, "jumlahpoin");
    d.jenisreward = TeksDari(q, "jenisreward");
    d.kodebarang = TeksDari(q, "kodebarang");
    d.kode = TeksDari(q, "kode");
    d.namabarang = TeksDari(q, "namabarang");
    d.nilaipenukaran = Angka(q, "nilaipenukaran");
    d.diskonnominal = Angka(q, "diskonnominal");
    d.diskonpersen = Angka(q, "diskonpersen");
    db::Params p;
    p.insert(QStringLiteral("kode"), d.kodebarang);
    // Two scalar subqueries without a FROM around them give one row even when the reward has no
    // item, so no test for an empty result is needed. The selling price is the one of level 1, as
    // stored and not converted to the base unit.
    auto harga = BukaBaca(
        conn,
        QStringLiteral("SELECT (SELECT hargapokok FROM barang WHERE kodebarang = :kode) AS hargapokok, "
                       "(SELECT hargajual FROM barang_harga WHERE idharga = 1 AND kodebarang = :kode "
                       "LIMIT 1) AS hargajual"),
        p);
    d.hargapokok = Angka(*harga, "hargapokok");
    d.hargajual = Angka(*harga, "hargajual");
    return d;
}
