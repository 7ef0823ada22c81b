#include "sales/LaporanJualData.h"
#include <QStringList>

namespace {

// The name of the trade-in item the margin report can leave out.
const QString SBarangTT = QStringLiteral("TT Aki Bekas");

} // namespace

QString SqlLaporanJual(NLaporanJual Laporan, const QDate& D1, const QDate& D2, const TSortirJual& Sortir,
                       db::Params& Params) {
    Params.insert(QStringLiteral("d1"), QDateTime(D1, QTime(0, 0)));
    Params.insert(QStringLiteral("d2"), QDateTime(D2.addDays(1), QTime(0, 0)));
    const bool margin = Laporan == NLaporanJual::ljMargin || Laporan == NLaporanJual::ljMarginPerGrup ||
                        Laporan == NLaporanJual::ljMarginTanpaTT;
    QString kolom;
    QString gabung;
    if (Laporan == NLaporanJual::ljDaftar) {
        kolom = QStringLiteral(", j.jatuhtempo, tr.termin, tr.hari, tr.bulan, tr.tahun");
        gabung = QStringLiteral(" LEFT JOIN termin tr ON tr.idtermin = j.idtermin");
    } else if (margin) {
        kolom = QStringLiteral(
            ", b.grup, jd.hargapokok HPP, "
            "jd.qty*(jd.hargajual-(jd.disknominal+jd.disknilai+jd.diskabcnominal)-jd.hargapokok) "
            "MarginKotor, "
            "jd.hargajual-(jd.disknominal+jd.disknilai+jd.diskabcnominal) HargaJualBarangSetelahDiskon, "
            "DATE(:d1) TglAwal, DATE(:tglakhir) TglAkhir");
        Params.insert(QStringLiteral("tglakhir"), D2);
    }
    // The detailed and the list report come in the order of the date key, so the
    // server sends their first rows at once, with no sort of the whole period
    // first; a sale's lines follow in their own key's order, as they are read by it
    // for each sale. The sales stay the first table read and the lines are read by
    // their key whatever the filters and the table sizes (an item filter would
    // otherwise start from that item's lines, or a small table be read whole into a
    // join buffer, and the rows be sorted).
    const bool urutKunci = Laporan == NLaporanJual::ljDetail || Laporan == NLaporanJual::ljDaftar;
    // The margin reports come by warehouse, date, sale number and line, those by item
    // group by group first. Unless an item, brand, type or category narrows the lines
    // (their rows are then few and sorted), they are read in that order rather than
    // sorted: for each entry of a small sorted list (the warehouses the sales hold,
    // for the reports by group each group in the order of its values with each
    // warehouse), that warehouse's sales of the period by their warehouse and date
    // key, each sale's lines by their key, and for a group only the lines of its
    // items kept. Each group reads the period again, but the first group's rows come
    // at once. A sale without lines has no group and comes first; the group is
    // walked only when the period has such a sale or an item has no group. Lines
    // always have their item and sales their warehouse (foreign keys), so the group
    // and the warehouse walked are those the rows carry.
    const bool perGrup = Laporan == NLaporanJual::ljMarginPerGrup || Laporan == NLaporanJual::ljMarginTanpaTT;
    const bool telusur = (perGrup || Laporan == NLaporanJual::ljMargin) && !Sortir.Barang && !Sortir.Merk &&
                         !Sortir.Tipe && !Sortir.Kategori;
    const QString gabungBarang = QStringLiteral(" LEFT JOIN barang b ON b.kodebarang = jd.kodebarang");
    QString dari = QStringLiteral("jual j%1 LEFT JOIN jualdetail jd%2 ON jd.nonota = j.nonota")
                       .arg(urutKunci ? QStringLiteral(" FORCE INDEX (tanggal)") : QString(),
                            urutKunci || telusur ? QStringLiteral(" FORCE INDEX (PRIMARY)") : QString());
    if (telusur) {
        // A warehouse chosen narrows the list walked, inside it: known to the whole
        // statement it would make the sales' read a range that the server joins
        // through a buffer, out of order.
        QString gudangDipilih;
        if (Sortir.Gudang) {
            gudangDipilih = QStringLiteral(" WHERE idgudang = :gudang");
            Params.insert(QStringLiteral("gudang"), *Sortir.Gudang);
        }
        const QString gudang =
            QStringLiteral("(SELECT idgudang FROM jual%1 GROUP BY idgudang)").arg(gudangDipilih);
        const QString daftar =
            perGrup ? QStringLiteral(
                          "(SELECT gr.grup, gr.urut, w.idgudang FROM "
                          "(SELECT grup, grup+0 urut FROM barang GROUP BY grup "
                          "UNION SELECT NULL, NULL FROM DUAL WHERE EXISTS (SELECT 1 FROM jual j0 "
                          "FORCE INDEX (tanggal) WHERE j0.tanggal >= :d1 AND j0.tanggal < :d2 "
                          "AND NOT EXISTS (SELECT 1 FROM jualdetail d0 WHERE d0.nonota = j0.nonota))) gr "
                          "JOIN %1 w GROUP BY gr.urut, gr.grup, w.idgudang)")
                          .arg(gudang)
                    : gudang;
        dari = daftar +
               QStringLiteral(" gw JOIN jual j FORCE INDEX (gudang_periode) ON j.idgudang <=> gw.idgudang "
                              "LEFT JOIN jualdetail jd FORCE INDEX (PRIMARY) ON jd.nonota = j.nonota") +
               gabungBarang;
    }
    // The sale's line sum, once per sale of the period. Where the rows come in key
    // order the server sums each sale's lines as it reaches the sale (a lateral read
    // by the sale's key), not the whole period first. The walk reaches the period's
    // sales once per entry of its list, which the server does not sum that way: there
    // each sale's lines are summed by their key as its rows are sent (the server
    // keeps the sum while the sale's lines follow).
    const QString jumlahJual = QStringLiteral("SUM((d.hargajual*(1-d.diskpersen/100)-d.disknilai)*d.qty)");
    const QString subtotal1 =
        telusur ? QStringLiteral("(SELECT %1 FROM jualdetail d WHERE d.nonota = j.nonota)").arg(jumlahJual)
                : QStringLiteral("st.subtotal1");
    const QString gabungSubtotal1 =
        telusur ? QString()
                : QStringLiteral(" LEFT JOIN (SELECT d.nonota, %1 subtotal1 FROM jual j2 JOIN jualdetail d "
                                 "ON d.nonota = j2.nonota WHERE j2.tanggal >= :d1 AND j2.tanggal < :d2 "
                                 "GROUP BY d.nonota) st ON st.nonota = j.nonota")
                      .arg(jumlahJual);
    QString sql =
        QStringLiteral(
            "SELECT %4j.nonota, j.nofaktur, j.idpelanggan, j.tanggal, j.idgudang, g.asalgudang, m.merk, "
            "t.tipe, b.kode, jd.*, s.satuan, %6 subtotal1, "
            "jd.qty*(jd.hargajual-(jd.disknominal+jd.disknilai+jd.diskabcnominal)) subtotalperitem, "
            "j.diskpersen, j.disknominal, j.diskabc, j.diskabcnominal, j.disknilai, "
            "j.disknominal+j.disknilai+j.diskabcnominal disktotal, j.subtotal, "
            "j.subtotal-(j.disknominal+j.disknilai+j.diskabcnominal)+j.pajaknominal totalsemua, "
            "COALESCE(%6-(j.diskpersen/100*%6)-j.disknilai, 0) total, "
            "j.pajaknominal, j.pajakpersen, p.nama namapelanggan, p.alamat, k.nama namakaryawan, "
            "j.posting, j.penerimaan, j.retur%1 "
            "FROM %3%7 "
            "LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan "
            "LEFT JOIN satuan s ON s.idsatuan = jd.idsatuan "
            "LEFT JOIN karyawan k ON k.idkaryawan = j.idkaryawan%5 "
            "LEFT JOIN gudang g ON g.idgudang = j.idgudang "
            "LEFT JOIN merk m ON m.idmerk = b.idmerk "
            "LEFT JOIN tipe t ON t.idtipe = b.idtipe%2 "
            "WHERE j.tanggal >= :d1 AND j.tanggal < :d2")
            .arg(kolom, gabung, dari, urutKunci || telusur ? QStringLiteral("STRAIGHT_JOIN ") : QString(),
                 telusur ? QString() : gabungBarang, subtotal1, gabungSubtotal1);
    if (telusur && perGrup)
        sql += QStringLiteral(" AND b.grup <=> gw.grup");
    // Always in this order: warehouse, brand, type, customer, item, category.
    auto syarat = [&](const auto& nilai, const char* kolomSyarat, const char* nama) {
        if (!nilai)
            return;
        sql += QStringLiteral(" AND %1 = :%2").arg(QLatin1String(kolomSyarat), QLatin1String(nama));
        Params.insert(QLatin1String(nama), *nilai);
    };
    if (!telusur)
        syarat(Sortir.Gudang, "g.idgudang", "gudang");
    syarat(Sortir.Merk, "m.idmerk", "merk");
    syarat(Sortir.Tipe, "t.idtipe", "tipe");
    syarat(Sortir.Pelanggan, "p.idpelanggan", "pelanggan");
    syarat(Sortir.Barang, "jd.kodebarang", "barang");
    syarat(Sortir.Kategori, "b.idkategori", "kategori");
    switch (Laporan) {
    case NLaporanJual::ljMargin:
        sql += telusur
                   ? QStringLiteral(" ORDER BY gw.idgudang")
                   : QStringLiteral(" ORDER BY g.idgudang ASC, j.tanggal ASC, j.nonota ASC, jd.nourut ASC");
        break;
    case NLaporanJual::ljMarginTanpaTT:
        sql += QStringLiteral(" AND IFNULL(b.nama, '') <> :tt");
        Params.insert(QStringLiteral("tt"), SBarangTT);
        [[fallthrough]];
    case NLaporanJual::ljMarginPerGrup:
        sql += telusur ? QStringLiteral(" ORDER BY gw.urut, gw.idgudang")
                       : QStringLiteral(" ORDER BY b.grup ASC, g.idgudang ASC, j.tanggal ASC, j.nonota ASC, "
                                        "jd.nourut ASC");
        break;
    default:
        sql += QStringLiteral(" ORDER BY j.tanggal, j.nonota");
        break;
    }
    return sql;
}
