#include "inventory/LaporanStokData.h"
#include "platform/DbConnection.h"
#include "platform/SqlLiterals.h"

bool AdaPilihan(const QVariant& v) {
    return v.isValid() && !v.isNull() && !v.toString().isEmpty();
}

QString SyaratPilihan(bool Semua, const QString& Kolom, const QString& Kunci) {
    return QStringLiteral(" AND (1=%1 OR %2=%3) ").arg(Semua ? 1 : 0).arg(Kolom, Kunci);
}

QString KunciTeks(const TPilihan& p) {
    return AdaPilihan(p.Kunci) ? QuotedSQL(p.Kunci.toString()) : QStringLiteral("null");
}

QString KunciAngka(const TPilihan& p) {
    bool ok = false;
    const qlonglong n = p.Kunci.toLongLong(&ok);
    return AdaPilihan(p.Kunci) && ok ? QString::number(n) : QStringLiteral("null");
}

// ---------------------------------------------------------------------------
// Stock report

QString SqlStokAkhir(const TOpsiStokAkhir& o) {
    // Running stock has one row per item and warehouse and every other join meets
    // at most one row by its key, so each row is one item and warehouse already:
    // no grouping, which would copy every item row into a temporary table. The
    // item's columns are named: its memo (a TEXT) would send the sort to disk.
    QString sql =
        QStringLiteral(
            "SELECT b.kodebarang, b.kode, b.Barcode, b.nama, b.grup, b.idkategori, b.idtipe, b.idmerk, "
            "b.idsatuan, b.hargapokok, b.berpajak, b.multisatuan, b.konsinyasi, b.tutup, b.iduser, "
            "b.tgledit, b.bonus, m.merk, t.tipe, s.satuan, k.kategori, hj.idharga, "
            "IFNULL(IF(hj.idsatuan IS NULL OR hj.idsatuan = b.idsatuan OR IFNULL(bs.jumlahasli, 0) = 0, "
            "hj.hargajual, hj.hargajual / bs.jumlahasli), 0) hargajual, "
            "IFNULL(sa.stok, 0) totalstok, sa.idgudang, g.asalgudang "
            "FROM barang b "
            "LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang%1"
            "LEFT JOIN gudang g ON g.idgudang = sa.idgudang "
            "LEFT JOIN merk m ON m.idmerk = b.idmerk "
            "LEFT JOIN tipe t ON t.idtipe = b.idtipe "
            "LEFT JOIN satuan s ON s.idsatuan = b.idsatuan "
            "LEFT JOIN kategori k ON k.idkategori = b.idkategori "
            "LEFT JOIN barang_harga hj ON hj.kodebarang = b.kodebarang AND hj.idharga = 1 "
            "LEFT JOIN barang_satuan bs ON bs.kodebarang = b.kodebarang AND bs.idsatuan_konv = hj.idsatuan "
            "WHERE TRUE%2%3")
            .arg(SyaratPilihan(o.Gudang.Semua, QStringLiteral("sa.idgudang"), KunciTeks(o.Gudang)),
                 SyaratPilihan(o.Kategori.Semua, QStringLiteral("b.idkategori"), KunciTeks(o.Kategori)),
                 SyaratPilihan(o.Merk.Semua, QStringLiteral("b.idmerk"), KunciTeks(o.Merk)));
    if (!o.TampilkanNol)
        sql += QStringLiteral(" HAVING totalstok>%1").arg(o.MinStok);
    // Without the grouping the server no longer hands an item's warehouses over in
    // key order: the order it had is stated.
    sql += QStringLiteral(" ORDER BY kategori, merk, tipe , nama ASC, b.kodebarang, sa.idgudang ");
    return sql;
}

QString SqlStokPertanggal(const QDate& D, bool Fifo, bool TampilkanNol) {
    const QString d = DateToSQL(QStringLiteral("yyyy-mm-dd"), D);
    // Each source is read once and restricted before it is grouped or joined:
    // - the layers open on D in one pass over the layer table, numbered per item
    //   there (the window function also keeps the set from being merged back into
    //   a join that would read every layer of each item by its key); an item
    //   without an open layer gets the first row;
    // - the slices up to D summed once per open layer (read by the layer's
    //   document), only for those layers, grouped by the layer they count on:
    //   slices without their warehouse (a purchase return's) count on the layer
    //   of their document and item, and the layer still gives one row;
    // - the shortfall of D once per item, from the shortfall rows dated up to D
    //   and the settled layers dated up to D, taken as rows and grouped after, so
    //   that no grouping walks the layer table in key order.
    const QString baris =
        QStringLiteral(
            "SELECT b.kodebarang, hb.notrans, hb.tanggal, hb.hpp, "
            "IFNULL(hb.qtybrg, 0) - IFNULL(hb.qtypakaidulu, 0) - IFNULL(pk.pakai, 0) - "
            "IF(IFNULL(hb.urut, 1) = 1, IFNULL(sm.stokminus, 0), 0) stok "
            "FROM barang b "
            "LEFT JOIN (SELECT h.notrans, h.kodebarang, h.idgudang, h.tanggal, h.hpp, h.qtybrg, "
            "h.qtypakaidulu, "
            "ROW_NUMBER() OVER (PARTITION BY h.kodebarang ORDER BY h.tanggal, h.notrans, h.idgudang) urut "
            "FROM barang_hpp h WHERE h.tanggal <= %1 AND (h.tglhabis >= %1 OR h.habis = 0)) hb "
            "ON hb.kodebarang = b.kodebarang "
            "LEFT JOIN (SELECT p.notrans, p.kodebarang, h.idgudang, SUM(p.qtypakai) pakai "
            "FROM barang_hpp_pakai p JOIN barang_hpp h ON h.notrans = p.notrans AND h.kodebarang = "
            "p.kodebarang "
            "AND (h.idgudang = p.idgudang OR p.idgudang IS NULL) "
            "WHERE p.tanggal <= %1 AND h.tanggal <= %1 AND (h.tglhabis >= %1 OR h.habis = 0) "
            "GROUP BY p.notrans, p.kodebarang, h.idgudang) pk ON pk.notrans = hb.notrans "
            "AND pk.kodebarang = hb.kodebarang AND pk.idgudang = hb.idgudang "
            "LEFT JOIN (SELECT x.kodebarang, SUM(x.q) stokminus FROM ("
            "SELECT kodebarang, qtypakai q FROM barang_hpp_minus WHERE tanggal <= %1 "
            "UNION ALL SELECT kodebarang, -qtypakaidulu FROM barang_hpp WHERE tanggal <= %1 "
            "AND qtypakaidulu <> 0) x GROUP BY x.kodebarang) sm ON sm.kodebarang = b.kodebarang "
            "WHERE b.grup = 'barang' AND b.tutup = 0")
            .arg(d);
    QString sql = QStringLiteral("SELECT b.*, DATE(%1) pertanggal, IFNULL(hj.hargajual, 0) hargajual1, "
                                 "s.kode kodesatuan, s.satuan, "
                                 "m.merk, t.tipe, k.kategori, ")
                      .arg(d);
    if (Fifo)
        sql +=
            QStringLiteral("IFNULL(x.tanggal, DATE(0)) tanggal, IFNULL(x.hpp, b.hargapokok) hpp, x.notrans, "
                           "x.stok ");
    else
        sql += QStringLiteral(
            "MIN(IFNULL(x.tanggal, DATE(0))) tanggal, b.hargapokok hpp, MIN(x.notrans) notrans, "
            "SUM(x.stok) stok ");
    sql += QStringLiteral("FROM (%1) x JOIN barang b ON b.kodebarang = x.kodebarang "
                          "LEFT JOIN barang_harga hj ON hj.kodebarang = b.kodebarang AND hj.idharga = 1 "
                          "LEFT JOIN satuan s ON s.idsatuan = b.idsatuan "
                          "LEFT JOIN merk m ON m.idmerk = b.idmerk "
                          "LEFT JOIN tipe t ON t.idtipe = b.idtipe "
                          "LEFT JOIN kategori k ON k.idkategori = b.idkategori ")
               .arg(baris);
    if (!Fifo)
        sql += QStringLiteral(" GROUP BY b.kodebarang ");
    if (!TampilkanNol)
        sql += QStringLiteral(" HAVING stok > 0 ");
    sql += Fifo
               ? QStringLiteral(" ORDER BY idkategori, idmerk, tipe , nama ASC, x.tanggal ASC, x.notrans ASC")
               : QStringLiteral(" ORDER BY idkategori, idmerk, tipe , nama ASC");
    return sql;
}

// ---------------------------------------------------------------------------
// Stock card

QString SyaratPeriode(const QString& Kolom, const QDate& D1, const QDate& D2) {
    return QStringLiteral(" where %1 >= %2 and %1 < %3")
        .arg(Kolom, DateToSQL(QStringLiteral("yyyy-mm-dd"), D1),
             DateToSQL(QStringLiteral("yyyy-mm-dd"), D2.addDays(1)));
}

QString SyaratSortirKartuStok(const TSortirKartuStok& s) {
    QString out;
    if (s.Gudang && AdaPilihan(s.IdGudang))
        out += QStringLiteral(" AND g.idgudang = ") + QuotedSQL(s.IdGudang.toString());
    if (s.Merk && AdaPilihan(s.IdMerk))
        out += QStringLiteral(" AND m.idmerk = ") + QuotedSQL(s.IdMerk.toString());
    if (s.Tipe && AdaPilihan(s.IdTipe))
        out += QStringLiteral(" AND t.idtipe = ") + QuotedSQL(s.IdTipe.toString());
    if (s.Jenis)
        out += QStringLiteral(" AND ks.jenistransaksi = ") + QString::number(s.JenisTransaksi);
    if (s.Barang && !s.KodeBarang.isEmpty())
        out += QStringLiteral(" AND b.kodebarang = ") + QuotedSQL(s.KodeBarang);
    if (s.Kategori && AdaPilihan(s.IdKategori))
        out += QStringLiteral(" AND b.idkategori = ") + QuotedSQL(s.IdKategori.toString());
    return out;
}

QString SqlStokAwalKartu(const QDate& D1, const QDate& D2, bool AwalBulan) {
    // The balance before D1 once per item and warehouse of the period. Where the
    // kept balance stands for the card (its row number is the card's highest), it
    // is the kept balance at the end of the month before D1's, read by key, plus the
    // rows of D1's month before D1; otherwise the pair's earlier rows are summed.
    // (The highest row number is read as the last by key: a correlated MAX would
    // read every row of the pair.) The month before is read by its key when the
    // pair had rows in it; only a pair without rows then looks back for its last
    // month, a walk over its later months.
    const QDate awalBulan(D1.year(), D1.month(), 1);
    const QDate bulanLalu = awalBulan.addMonths(-1);
    const QString bulan = QString::number(D1.year() * 100 + D1.month());
    const QString pasangan = QStringLiteral("a.kodebarang = p.kodebarang AND a.idgudang = p.idgudang");
    const bool mutasi = awalBulan < D1 && !AwalBulan;
    QString awal =
        QStringLiteral(
            "SELECT DISTINCT p.kodebarang, p.idgudang, "
            "IF(s.nourut = (SELECT a.nourut FROM kartu_stok a WHERE %1 ORDER BY a.nourut DESC LIMIT 1), "
            "IF(pm.bulan IS NULL, IFNULL((SELECT a.saldo FROM kartu_stok_saldo_bulan a WHERE %1 AND a.bulan "
            "< %2 "
            "ORDER BY a.bulan DESC LIMIT 1), 0), pm.saldo)%3, "
            "(SELECT SUM(a.stok_in - a.stok_out) FROM kartu_stok a WHERE %1 AND a.tanggal < %7)) stokawal "
            "FROM (SELECT DISTINCT kodebarang, idgudang FROM kartu_stok WHERE tanggal >= %4 AND tanggal < "
            "%5) p "
            "LEFT JOIN kartu_stok_saldo s ON s.kodebarang = p.kodebarang AND s.idgudang = p.idgudang "
            "LEFT JOIN kartu_stok_saldo_bulan pm ON pm.kodebarang = p.kodebarang AND pm.idgudang = "
            "p.idgudang "
            "AND pm.bulan = %6")
            .arg(pasangan, bulan, mutasi ? QStringLiteral(" + IFNULL(m.mutasi, 0)") : QString(),
                 DateToSQL(QStringLiteral("yyyy-mm-dd"), D1),
                 DateToSQL(QStringLiteral("yyyy-mm-dd"), D2.addDays(1)),
                 QString::number(bulanLalu.year() * 100 + bulanLalu.month()),
                 DateToSQL(QStringLiteral("yyyy-mm-dd"), AwalBulan ? awalBulan : D1));
    // The month's rows before D1 are summed from the date key, which carries their
    // quantities.
    if (mutasi)
        awal += QStringLiteral(
                    " LEFT JOIN (SELECT kodebarang, idgudang, SUM(IFNULL(stok_in - stok_out, 0)) mutasi "
                    "FROM kartu_stok WHERE tanggal >= %1 AND tanggal < %2 GROUP BY kodebarang, idgudang) m "
                    "ON m.kodebarang = p.kodebarang AND m.idgudang = p.idgudang")
                    .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), awalBulan),
                         DateToSQL(QStringLiteral("yyyy-mm-dd"), D1));
    return awal;
}

QString SqlKartuStok(const QDate& D1, const QDate& D2, const TSortirKartuStok* Panel) {
    // The outer DISTINCT of the balances keeps the set whole: merged into the list,
    // the reads would run again for every row.
    const QString awal = SqlStokAwalKartu(D1, D2);
    // The period's rows are put in order by their keys and the item's name alone
    // (the date key holds the card's key), and the wide rows read after the sort in
    // that order: sorting the joined rows would first copy them all into a
    // temporary table. Equal places keep the card's key order.
    const QString urutan = Panel ? QStringLiteral("k.idgudang, k.tanggal, n.nama, k.kodetransaksi")
                                 : QStringLiteral("k.idgudang, n.nama, k.tanggal, k.nourut");
    const QString baris =
        QStringLiteral("SELECT k.kodebarang, k.idgudang, k.nourut, ROW_NUMBER() OVER (ORDER BY %1, "
                       "k.kodebarang, k.nourut) urut FROM kartu_stok k "
                       "LEFT JOIN barang n ON n.kodebarang = k.kodebarang%2")
            .arg(urutan, SyaratPeriode(QStringLiteral("k.tanggal"), D1, D2));
    QString sql =
        QStringLiteral(
            "SELECT ks.*, b.kode, b.nama, b.idkategori, kt.kategori, st.idtipe, stt.tipe, m.idmerk, m.merk, "
            "t.idtipe idtipebarang, t.tipe tipebarang, g.asalgudang, j.jenistransaksi namajenistransaksi, "
            "DATE(ks.tanggal) tanggalks, IFNULL(aw.stokawal, 0) stokawal "
            "FROM (%1) o "
            "JOIN kartu_stok ks ON ks.kodebarang = o.kodebarang AND ks.idgudang = o.idgudang "
            "AND ks.nourut = o.nourut "
            "LEFT JOIN barang b ON b.kodebarang = ks.kodebarang "
            "LEFT JOIN kategori kt ON kt.idkategori = b.idkategori "
            "LEFT JOIN merk m ON m.idmerk = b.idmerk "
            "LEFT JOIN tipe t ON t.idtipe = b.idtipe "
            "LEFT JOIN gudang g ON g.idgudang = ks.idgudang "
            "LEFT JOIN jenistransaksi j ON j.id = ks.jenistransaksi "
            "LEFT JOIN stoktaking st ON st.nostoktaking = ks.kodetransaksi "
            "LEFT JOIN stoktaking_tipe stt ON stt.id = st.idtipe "
            "LEFT JOIN (%2) aw ON aw.kodebarang = ks.kodebarang AND aw.idgudang = ks.idgudang "
            "WHERE TRUE")
            .arg(baris, awal);
    if (Panel)
        sql += QLatin1Char(' ') + SyaratSortirKartuStok(*Panel);
    sql += QStringLiteral(" ORDER BY o.urut");
    return sql;
}

QString SqlKartuStokCetak(const QDate& D1, const QDate& D2, const TSortirKartuStok& Panel) {
    return QStringLiteral(
               "SELECT ks.kodebarang, ks.idgudang, MIN(ks.tanggal) tanggal, SUM(ks.stok_in) stok_in, "
               "SUM(ks.stok_out) stok_out, b.kode, b.nama, g.asalgudang, "
               "MIN(DATE(ks.tanggal)) tanggalks "
               "FROM kartu_stok ks "
               "LEFT JOIN barang b ON b.kodebarang = ks.kodebarang "
               "LEFT JOIN gudang g ON g.idgudang = ks.idgudang "
               "LEFT JOIN jenistransaksi j ON j.id = ks.jenistransaksi "
               "LEFT JOIN merk m ON m.idmerk = b.idmerk "
               "LEFT JOIN tipe t ON t.idtipe = b.idtipe") +
           SyaratPeriode(QStringLiteral("ks.tanggal"), D1, D2) + QLatin1Char(' ') +
           SyaratSortirKartuStok(Panel) + QStringLiteral(" GROUP BY b.kodebarang, g.idgudang");
}

QString SqlCetakDetailJual(const QDate& D1, const QDate& D2, const TSortirKartuStok& Panel) {
    // The kind box means nothing for sales lines: no customer condition.
    TSortirKartuStok p = Panel;
    p.Jenis = false;
    p.Kategori = false;
    QString syarat = SyaratSortirKartuStok(p);
    syarat.replace(QStringLiteral(" AND b.kodebarang = "), QStringLiteral(" AND jd.kodebarang = "));
    return QStringLiteral(
               "SELECT j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.idgudang, g.asalgudang, m.merk, "
               "t.tipe, "
               "b.kode, jd.*, s.satuan, "
               "(SELECT SUM((x.hargajual * (1 - IFNULL(x.diskpersen, 0) / 100) - IFNULL(x.disknilai, 0)) * "
               "x.qty) "
               "FROM jualdetail x WHERE x.nonota = j.nonota) subtotal1, "
               "jd.qty * (jd.hargajual - (IFNULL(jd.disknominal, 0) + IFNULL(jd.disknilai, 0) + "
               "IFNULL(jd.diskabcnominal, 0))) subtotalperitem, "
               "j.diskpersen, j.disknominal, j.diskabc, j.diskabcnominal, j.disknilai, "
               "IFNULL(j.disknominal, 0) + IFNULL(j.disknilai, 0) + IFNULL(j.diskabcnominal, 0) disktotal, "
               "j.subtotal, j.subtotal - (IFNULL(j.disknominal, 0) + IFNULL(j.disknilai, 0) + "
               "IFNULL(j.diskabcnominal, 0)) + IFNULL(j.pajaknominal, 0) totalsemua, "
               "IFNULL(j.subtotal - IFNULL(j.diskpersen, 0) / 100 * j.subtotal - IFNULL(j.disknilai, 0), 0) "
               "total, "
               "j.pajaknominal, j.pajakpersen, p.nama namapelanggan, p.alamat, k.nama namakaryawan, "
               "j.posting, "
               "j.penerimaan, j.retur "
               "FROM jual j LEFT JOIN jualdetail jd ON jd.nonota = j.nonota "
               "LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan "
               "LEFT JOIN satuan s ON s.idsatuan = jd.idsatuan "
               "LEFT JOIN karyawan k ON k.idkaryawan = j.idkaryawan "
               "LEFT JOIN barang b ON b.kodebarang = jd.kodebarang "
               "LEFT JOIN gudang g ON g.idgudang = j.idgudang "
               "LEFT JOIN merk m ON m.idmerk = b.idmerk "
               "LEFT JOIN tipe t ON t.idtipe = b.idtipe") +
           SyaratPeriode(QStringLiteral("j.tanggal"), D1, D2) + syarat;
}

// ---------------------------------------------------------------------------
// Item activity

QString SqlAktifitasBarang(const QDate& D1, const QDate& D2, const TOpsiAktifitas& o) {
    const QString d1 = DateToSQL(QStringLiteral("yyyy-mm-dd"), D1),
                  d2 = DateToSQL(QStringLiteral("yyyy-mm-dd"), D2);
    // A slice's cost is its layer's in the slice's own warehouse; a slice without
    // one takes the first of its document's layers of the item by warehouse.
    const QString brg =
        QStringLiteral(
            "SELECT notrans, kodebarang, tanggal, qtybrg qtymasuk, 0 qtykeluar, idgudang, hpp hargamasuk, "
            "0 hargakeluar FROM barang_hpp WHERE tanggal BETWEEN %1 AND %2 "
            "UNION ALL SELECT p.notranspakai, p.kodebarang, p.tanggal, 0, p.qtypakai, p.idgudang, 0, "
            "IFNULL(h.hpp, (SELECT h2.hpp FROM barang_hpp h2 WHERE h2.notrans = p.notrans "
            "AND h2.kodebarang = p.kodebarang ORDER BY h2.idgudang LIMIT 1)) "
            "FROM barang_hpp_pakai p LEFT JOIN barang_hpp h ON h.notrans = p.notrans "
            "AND h.kodebarang = p.kodebarang AND h.idgudang = p.idgudang "
            "WHERE p.tanggal BETWEEN %1 AND %2 "
            "UNION ALL SELECT notrans, kodebarang, tanggal, 0, qtypakai, idgudang, 0, hpp FROM "
            "barang_hpp_minus "
            "WHERE tanggal BETWEEN %1 AND %2")
            .arg(d1, d2);
    return QStringLiteral(
               "SELECT brg.*, b.kode, b.nama, g.asalgudang, k.kategori, m.merk, t.tipe FROM (%1) brg "
               "LEFT JOIN barang b ON b.kodebarang = brg.kodebarang "
               "LEFT JOIN gudang g ON g.idgudang = brg.idgudang "
               "LEFT JOIN kategori k ON k.idkategori = b.idkategori "
               "LEFT JOIN merk m ON m.idmerk = b.idmerk "
               "LEFT JOIN tipe t ON t.idtipe = b.idtipe WHERE TRUE ")
               .arg(brg) +
           SyaratPilihan(o.Gudang.Semua, QStringLiteral("brg.idgudang"), KunciAngka(o.Gudang)) +
           SyaratPilihan(o.Kategori.Semua, QStringLiteral("b.idkategori"), KunciTeks(o.Kategori)) +
           SyaratPilihan(o.Barang.Semua, QStringLiteral("b.kodebarang"), KunciTeks(o.Barang)) +
           SyaratPilihan(o.Merk.Semua, QStringLiteral("b.idmerk"), KunciTeks(o.Merk)) +
           SyaratPilihan(o.Tipe.Semua, QStringLiteral("b.idtipe"), KunciTeks(o.Tipe)) +
           QStringLiteral(" ORDER BY k.kategori, b.kode, brg.tanggal, brg.notrans");
}

// ---------------------------------------------------------------------------
// Stock report by category

QString SqlStokPerkategori(const QDate& D, bool Fifo, const TPilihan& Gudang) {
    // Each storage place once, with its card balance up to D summed once per
    // item and warehouse (the day's later hours included).
    const QString tempat =
        QStringLiteral("SELECT bs.kodebarang, bs.idgudang, IFNULL(ks.total_stok, 0) total_stok "
                       "FROM barang_stok bs "
                       "LEFT JOIN (SELECT kodebarang, idgudang, SUM(stok_in - stok_out) total_stok "
                       "FROM kartu_stok WHERE tanggal < %1 GROUP BY kodebarang, idgudang) ks "
                       "ON ks.kodebarang = bs.kodebarang AND ks.idgudang = bs.idgudang WHERE TRUE%2")
            .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), D.addDays(1)),
                 SyaratPilihan(Gudang.Semua, QStringLiteral("bs.idgudang"), KunciAngka(Gudang)));
    // What an open layer still holds: its settlements of earlier shortfalls are
    // gone as surely as its slices.
    const QString sisa = QStringLiteral("qtybrg - qtypakai - qtypakaidulu");
    QString sql = QStringLiteral("SELECT b.*, DATE(%1) pertanggal, IFNULL(hj.hargajual, 0) hargajual1, "
                                 "s.kode kodesatuan, s.satuan, m.merk, t.tipe, k.kategori, ")
                      .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), D));
    if (Fifo)
        sql += QStringLiteral("p.idgudang, g.asalgudang, p.total_stok, IFNULL(hb.hpp, b.hargapokok) hpp, "
                              "IFNULL(hb.%1, 0) stok, hb.tanggal, hb.notrans ")
                   .arg(sisa);
    else
        sql += QStringLiteral(
            "IF(COUNT(DISTINCT p.idgudang) = 1, MIN(p.idgudang), NULL) idgudang, "
            "GROUP_CONCAT(DISTINCT g.asalgudang ORDER BY g.asalgudang SEPARATOR ', ') asalgudang, "
            "SUM(p.total_stok) total_stok, b.hargapokok hpp, SUM(IFNULL(hb.stok, 0)) stok, "
            "MIN(hb.tanggal) tanggal, MIN(hb.notrans) notrans ");
    sql += QStringLiteral("FROM barang b JOIN (%1) p ON p.kodebarang = b.kodebarang "
                          "LEFT JOIN gudang g ON g.idgudang = p.idgudang ")
               .arg(tempat);
    if (Fifo)
        sql += QStringLiteral("LEFT JOIN barang_hpp hb ON hb.kodebarang = p.kodebarang "
                              "AND hb.idgudang = p.idgudang AND hb.habis = 0 ");
    else // the open layers summed once per place, so the places' balances are not multiplied
        sql += QStringLiteral("LEFT JOIN (SELECT kodebarang, idgudang, SUM(%1) stok, MIN(tanggal) tanggal, "
                              "MIN(notrans) notrans FROM barang_hpp WHERE habis = 0 "
                              "GROUP BY kodebarang, idgudang) hb "
                              "ON hb.kodebarang = p.kodebarang AND hb.idgudang = p.idgudang ")
                   .arg(sisa);
    sql += QStringLiteral("LEFT JOIN barang_harga hj ON hj.kodebarang = b.kodebarang AND hj.idharga = 1 "
                          "LEFT JOIN satuan s ON s.idsatuan = b.idsatuan "
                          "LEFT JOIN merk m ON m.idmerk = b.idmerk "
                          "LEFT JOIN tipe t ON t.idtipe = b.idtipe "
                          "LEFT JOIN kategori k ON k.idkategori = b.idkategori "
                          "WHERE b.grup = 'barang' AND b.tutup = 0");
    if (!Fifo)
        sql += QStringLiteral(" GROUP BY b.kodebarang");
    sql += Fifo ? QStringLiteral(" ORDER BY asalgudang asc, idkategori, idmerk, tipe , nama ASC, hb.tanggal, "
                                 "hb.notrans")
                : QStringLiteral(" ORDER BY asalgudang asc, idkategori, idmerk, tipe , nama ASC");
    return sql;
}
