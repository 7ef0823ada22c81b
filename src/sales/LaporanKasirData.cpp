/*
 * Builds the SQL text, bound values and template name for the cashier reports. One set of four
 * values is filled first and serves both the main statement and the closing line, so every
 * placeholder must keep its name in both. The report number then picks the main statement, and the
 * two counter reports also get a one-row summary of the same period and cashier.
 */
#include "sales/LaporanKasirData.h"
#include "finance/LaporanTransaksiData.h"

TSqlLaporan SqlLaporanKasir(int Laporan, const QDate& D1, const QDate& D2, const TPilihan& Kasir) {
    TSqlLaporan s;
    // The period is half open: for D1 = D2 = 5 March it runs from 5 March 00:00 up to, but not
    // including, 6 March 00:00. With semua = 1 the cashier test is true whatever kasir holds. With
    // semua = 0 and no valid key, kasir is NULL, which equals nothing, so no rows come back.
    s.Params = {{QStringLiteral("d1"), QDateTime(D1, QTime(0, 0))},
                {QStringLiteral("d2"), QDateTime(D2.addDays(1), QTime(0, 0))},
                {QStringLiteral("semua"), Kasir.Semua ? 1 : 0},
                {QStringLiteral("kasir"), Kasir.Semua || !Kasir.Kunci.isValid() || Kasir.Kunci.isNull()
                                              ? QVariant()
                                              : QVariant(Kasir.Kunci.toLongLong())}};
    switch (Laporan) {
    case lkShift:
        s.Sql = QStringLiteral(
            " SELECT lk.*, kry.`nama` kasir  FROM `lapkasir` lk "
            " LEFT JOIN `user` u ON u.`iduser`=lk.`iduser` "
            " LEFT JOIN `karyawan` kry ON kry.`idkaryawan`=u.`idkaryawan` "
            " WHERE lk.`tanggal` >= :d1 AND lk.`tanggal` < :d2 AND (1=:semua OR u.`idkaryawan`=:kasir) "
            " ORDER BY lk.`tanggal` ");
        break;
    // Discounts are per unit, so 2 pieces at 100 with 10 off give 180. Header discounts, tax and
    // rounding are left out here and appear only in the summary.
    case lkPenjualan:
        s.Sql = QStringLiteral(
            " SELECT jd.*, kry.`nama` namakasir, s.`satuan`, SUM(qty) jumlah "
            "      , SUM(jd.qty*(jd.`hargajual`-jd.`disknominal`-jd.`disknilai`-jd.`diskabcnominal`)) total "
            " FROM `jual` j  JOIN `jualdetail` jd ON jd.`nonota`=j.`nonota` "
            " LEFT JOIN `karyawan` kry ON kry.`idkaryawan`=j.`idkaryawan` "
            " LEFT JOIN `satuan` s ON s.`idsatuan`=jd.`idsatuan` "
            " WHERE j.`dari`=1 AND j.`tanggal` >= :d1 AND j.`tanggal` < :d2 "
            " AND (1=:semua OR j.idkaryawan=:kasir) "
            " GROUP BY jd.`kodebarang`, jd.`idsatuan`  ORDER BY kry.`nama`, jd.`namabarang` ");
        break;
    case lkTransaksi:
        s.Sql = QStringLiteral(" SELECT j.*, kry.`nama` namakasir, "
                               "j.`subtotal`-j.`disknominal`-j.`disknilai`+j.`pajaknominal`-j.`"
                               "diskabcnominal`+j.`pembulatan` total "
                               "      , jb.`jenisbayar` jjenisbayar  FROM `jual` j "
                               " LEFT JOIN `karyawan` kry ON kry.`idkaryawan`=j.`idkaryawan` "
                               " LEFT JOIN `jenisbayar` jb ON jb.`idjenisbayar`=j.`idjenisbayar` "
                               " WHERE j.`dari`=1 AND j.`tanggal` >= :d1 AND j.`tanggal` < :d2 "
                               " AND (1=:semua OR j.idkaryawan=:kasir)  ORDER BY j.`tanggal` ASC ");
        break;
    // The values are cleared too, so an unknown report carries neither a statement nor stray
    // parameters.
    default:
        s.Params.clear();
        return s;
    }
    // Each subquery is a single aggregate row, so the comma joins yield exactly one row. Header
    // amounts are summed apart from the lines, since a join would repeat them per line. IFNULL
    // keeps an empty part at 0; a NULL would wipe out bersih. Returns count by their own date,
    // whatever the sale's date. Example: 1000 - 50 + 95 + 5 - 100 = 950.
    if (Laporan != lkShift)
        s.SqlRingkasan =
            QStringLiteral(
                "SELECT a.baris, b.potongan, b.pajak, b.pembulatan, c.retur, "
                "a.baris - b.potongan + b.pajak + b.pembulatan - c.retur AS bersih "
                "FROM (SELECT IFNULL(ROUND(SUM(jd.qty * (jd.hargajual - jd.disknominal - jd.disknilai "
                "- jd.diskabcnominal)), 4), 0) AS baris FROM jual j JOIN jualdetail jd ON jd.nonota = "
                "j.nonota "
                "WHERE j.dari = 1 AND j.tanggal >= :d1 AND j.tanggal < :d2 AND (1 = :semua OR j.idkaryawan = "
                ":kasir)) a, "
                "(SELECT IFNULL(SUM(j.disknominal + j.disknilai + j.diskabcnominal), 0) AS potongan, "
                "IFNULL(SUM(j.pajaknominal), 0) AS pajak, IFNULL(SUM(j.pembulatan), 0) AS pembulatan FROM "
                "jual j "
                "WHERE j.dari = 1 AND j.tanggal >= :d1 AND j.tanggal < :d2 AND (1 = :semua OR j.idkaryawan = "
                ":kasir)) b, "
                "(SELECT IFNULL(ROUND(SUM(r.qtydok * r.harganet), 4), 0) AS retur FROM (%1) r "
                "JOIN jual j ON j.nonota = r.dok WHERE j.dari = 1 AND r.tanggal >= DATE(:d1) AND r.tanggal < "
                "DATE(:d2) "
                "AND (1 = :semua OR j.idkaryawan = :kasir)) c")
                .arg(SqlReturBaris(false));
    return s;
}

// Follows the same report numbers as SqlLaporanKasir, so a new report needs a case in both.
QString TemplateLaporanKasir(int Laporan) {
    switch (Laporan) {
    case lkShift:
        return QStringLiteral("LapShiftKasir.fr3");
    case lkPenjualan:
        return QStringLiteral("LapPenjualanKasir.fr3");
    case lkTransaksi:
        return QStringLiteral("LapTransaksiKasir.fr3");
    default:
        return QString();
    }
}
