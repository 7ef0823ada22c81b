/*
 * Collects the negative rows of `stokakhir` in a temporary table, sets their real quantities in
 * bulk, reads them back and turns them into one stock adjustment. The table must be created first
 * and on the same connection, because MySQL shows a temporary table only to the session that made
 * it. The save works from the rows its caller passes and never reads the table, so the `stok`
 * loaded there is not what the posted difference is measured against.
 */
#include "inventory/PenyesuaianStokMinusData.h"
#include "inventory/BacaSql.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/StokHppUnit.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include <QHash>
#include <QStringList>

const QString SMemoStokMinus = QStringLiteral("Penyesuaian stok minus");

// InnoDB wants an AUTO_INCREMENT column to lead some index; `nourut` comes last in the primary
// key, hence its own KEY.
const QString SqlBuatStokMinusTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS stokminustemp ("
    "kodebarang VARCHAR(20) NOT NULL, idgudang INT(11) NOT NULL, nourut INT(11) NOT NULL AUTO_INCREMENT, "
    "asalgudang VARCHAR(50) DEFAULT NULL, namabarang VARCHAR(50) DEFAULT NULL, stok DECIMAL(10,4) DEFAULT "
    "NULL, "
    "stokasli DECIMAL(10,4) DEFAULT 0, hargabeli DECIMAL(19,4) DEFAULT 0, idsatuan INT(11) DEFAULT NULL, "
    "kadaluarsa DATE DEFAULT NULL, PRIMARY KEY (kodebarang, idgudang, nourut), KEY nourut (nourut)"
    ") ENGINE=InnoDB DEFAULT CHARSET=utf8");

void MuatStokMinus(db::Connection& conn) {
    conn.execute(QStringLiteral("DELETE FROM stokminustemp"));
    // A stock row without an item is dropped by the inner join, one without a warehouse stays with
    // a NULL name. The ORDER BY decides the `nourut` order in which the rows are read back.
    conn.execute(QStringLiteral(
        "INSERT INTO stokminustemp (kodebarang, idgudang, asalgudang, namabarang, stok, stokasli, hargabeli, "
        "idsatuan) SELECT s.kodebarang, s.idgudang, g.asalgudang, b.nama, s.stok, 0, IFNULL(b.hargapokok, "
        "0), "
        "b.idsatuan FROM stokakhir s JOIN barang b ON b.kodebarang = s.kodebarang "
        "LEFT JOIN gudang g ON g.idgudang = s.idgudang WHERE s.stok < 0 ORDER BY s.kodebarang, s.idgudang"));
}

void SetStokMinusNol(db::Connection& conn) {
    conn.execute(QStringLiteral("UPDATE stokminustemp SET stokasli = 0"));
}

void SetStokMinusAbsolut(db::Connection& conn) {
    // A stock of -3 becomes a real quantity of 3, so saving posts +6 if the stock is still -3.
    conn.execute(QStringLiteral("UPDATE stokminustemp SET stokasli = ABS(stok)"));
}

std::vector<TBarisStokMinus> BarisStokMinusTemp(db::Connection& conn) {
    // Column positions in the SELECT below; both must change together.
    enum Kolom { kKode, kGudang, kNama, kAsli, kHarga, kSatuan, kKadaluarsa };
    stokdb::Baca r(conn,
                   QStringLiteral("SELECT kodebarang, idgudang, namabarang, stokasli, hargabeli, idsatuan, "
                                  "kadaluarsa FROM stokminustemp WHERE kodebarang <> '' ORDER BY nourut"));
    std::vector<TBarisStokMinus> out;
    for (int i = 0; i < r.rows(); ++i)
        out.push_back({r.teks(i, kKode), r.bulat(i, kGudang), r.teks(i, kNama), r.desimal(i, kAsli),
                       r.desimal(i, kHarga), r.bulat(i, kSatuan), r.tanggal(i, kKadaluarsa)});
    return out;
}

QString SimpanPenyesuaianStokMinus(db::Connection& conn, const std::vector<TBarisStokMinus>& Baris,
                                   int IdKaryawan, int IdUser, const QDate& TanggalServer) {
    db::Transaction t(conn);
    std::vector<TPasanganStok> pasangan;
    for (const TBarisStokMinus& b : Baris)
        pasangan.push_back({b.KodeBarang, b.IdGudang});
    KunciStok(conn, pasangan);
    // The running stock now, under the locks: what the lines must make up.
    QHash<QString, Decimal> stok;
    // Without lines the list would be empty, and `IN ()` is a syntax error in MySQL.
    if (!Baris.empty()) {
        QStringList kunci;
        for (const TBarisStokMinus& b : Baris)
            kunci << QStringLiteral("(%1,%2)").arg(QuotedSQL(b.KodeBarang)).arg(b.IdGudang);
        stokdb::Baca r(conn, QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir "
                                            "WHERE (kodebarang, idgudang) IN (%1)")
                                 .arg(kunci.join(QLatin1Char(','))));
        // Upper case lets codes differing only in case meet; the separator keeps "A1" with 12
        // apart from "A11" with 2.
        for (int i = 0; i < r.rows(); ++i)
            stok.insert(r.teks(i, 0).toUpper() + QLatin1Char('\x1f') + QString::number(r.bulat(i, 1)),
                        r.desimal(i, 2));
    }
    TPenyesuaianStok d;
    d.Tanggal = TanggalServer;
    d.IdTipe = 2;
    d.Memo = SMemoStokMinus;
    d.IdKaryawan = IdKaryawan;
    d.IdUser = IdUser;
    for (const TBarisStokMinus& b : Baris) {
        const Decimal sekarang =
            stok.value(b.KodeBarang.toUpper() + QLatin1Char('\x1f') + QString::number(b.IdGudang));
        TBarisPenyesuaian l;
        l.KodeBarang = b.KodeBarang;
        l.IdGudang = b.IdGudang;
        l.NamaBarang = b.NamaBarang;
        // Real quantity 5 against -3 gives 8; had a sale brought the stock to -4 since loading, 9.
        l.Qty = b.StokAsli - sekarang;
        l.IdSatuan = b.IdSatuan;
        l.Harga = b.HargaBeli;
        l.Memo = QStringLiteral("-");
        l.Kadaluarsa = b.Kadaluarsa;
        d.Total += l.Qty * l.Harga;
        d.Baris.push_back(l);
    }
    // Still inside `t`, so the locks taken above hold until the adjustment is written.
    const QString nomor = SimpanPenyesuaianStok(conn, d, TanggalServer);
    t.commit();
    return nomor;
}
