/*
 * Saves, posts, unposts and deletes sales returns, and loads a sale or a stored return for the
 * window. Each write runs in one transaction and locks the sale before the return, so stations
 * working on the same sale queue up instead of blocking each other. A save checks every line
 * against what the sale has left, replaces the stored lines and posts the stock at once; after
 * that the return must be unposted before it can be changed or deleted. Lines travel through
 * returjual_detailtemp: MuatReturJual fills it, and BarisReturJualTemp reads it back in the form
 * SimpanReturJual takes.
 */
#include "sales/ReturJualSimpan.h"
#include "finance/GLUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/StokHppUnit.h"
#include "masterdata/BarangData.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/BatasKolom.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"

const QString SQtyMelebihiStokJual = QStringLiteral("Qty melebihi stok penjualan");
const QString SPenjualanBelumPosting = QStringLiteral("Penjualan belum diposting");

// The primary key allows an item once per return. qtyjual is not the quantity sold but what the
// sale has left, in the unit of the line; jumlahasli is the same amount in the unit of the sale
// line, and jumlahkonv is that unit's factor.
const QString SqlBuatReturJualTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS returjual_detailtemp ("
    "kodebarang VARCHAR(20) NOT NULL DEFAULT '', kode VARCHAR(20) DEFAULT NULL, namabarang VARCHAR(50) "
    "DEFAULT "
    "NULL, qty DECIMAL(19,4) DEFAULT NULL, qtyjual DECIMAL(19,4) DEFAULT NULL, idsatuan INT(11) DEFAULT "
    "NULL, "
    "satuan VARCHAR(20) DEFAULT NULL, memo VARCHAR(50) DEFAULT NULL, jumlahasli DECIMAL(19,4) DEFAULT NULL, "
    "jumlahkonv DECIMAL(19,4) DEFAULT NULL, idsatuanasli INT(11) DEFAULT NULL, PRIMARY KEY (kodebarang)) "
    "DEFAULT CHARSET=utf8");

namespace {

constexpr int KindReturJual = 5;

// Locks the sale first: every write of a return waits here for another station
// writing a return of the same sale, or unposting it.
void KunciJual(db::Connection& conn, const QString& noNota) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT posting FROM jual WHERE nonota = %1 FOR UPDATE").arg(QuotedSQL(noNota)));
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    // A NULL posting reads as 0 and is refused as well.
    if (q.value(0, 0).toInt() != 1)
        RaiseRefusal(SPenjualanBelumPosting);
}

// What is compared once the locks are held: the sale the return belongs to and its posting state,
// where NULL counts as 0.
struct TReturTersimpan {
    QString NoNota;
    int Posting = 0;
};

// The sale of a stored return, read before the locks (it never changes once saved).
TReturTersimpan BacaRetur(db::Connection& conn, const QString& no, bool kunci) {
    // With kunci the row stays locked until the transaction ends. Without it the answer may
    // already be out of date, and serves only to learn which sale to lock.
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT nonota, IFNULL(posting, 0) FROM returjual WHERE noreturjual = %1%2")
                 .arg(QuotedSQL(no), kunci ? QStringLiteral(" FOR UPDATE") : QString()));
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    return {q.value(0, 0).toString(), q.value(0, 1).toInt()};
}

// The sale and then the return, locked in that order; the return must still belong
// to the same sale.
TReturTersimpan KunciRetur(db::Connection& conn, const QString& no) {
    // The sale has to be locked first, but its number stands on the return. So the return is read
    // once without a lock, the sale is locked, and the return is read again under lock. Locking
    // the return first would cross with SimpanReturJual, which takes the sale first, and the two
    // could deadlock.
    const TReturTersimpan awal = BacaRetur(conn, no, false);
    db::Query q(&conn, true);
    // Unlike KunciJual this neither requires the sale to exist nor to be posted, so a return can
    // still be unposted or deleted when its sale is not posted.
    q.setSql(QStringLiteral("SELECT 1 FROM jual WHERE nonota = %1 FOR UPDATE").arg(QuotedSQL(awal.NoNota)));
    q.open();
    // A locking read sees the latest committed row, so a change made while this station waited for
    // the sale shows up in the comparison below.
    const TReturTersimpan r = BacaRetur(conn, no, true);
    if (r.NoNota != awal.NoNota)
        RaiseRefusal(
            QStringLiteral("Data %1 sudah diubah di komputer lain, tampilkan ulang data kemudian coba lagi")
                .arg(no));
    return r;
}

// Text of blanks only counts as missing. Callers that test a number themselves pass an empty
// QString to get the same message.
void CekIsian(const QString& teks, const QString& judul) {
    if (teks.trimmed().isEmpty())
        RaiseRefusal(judul + QStringLiteral(" harus diisi"));
}

// The sale's return mark: 1 while any return of it is left.
void CekRetur(db::Connection& conn, const QString& noNota) {
    // Counts posted and unposted returns alike. It must run after the return's row is deleted, or
    // EXISTS would still find that row and the mark would stay at 1.
    conn.execute(
        QStringLiteral("UPDATE jual SET retur = IF(EXISTS (SELECT 1 FROM returjual WHERE nonota = %1), "
                       "1, 0) WHERE nonota = %1")
            .arg(QuotedSQL(noNota)));
}

} // namespace

// Gives the quantity left per item in base units. Keys are upper-case, so every lookup must
// convert the item code the same way or it finds nothing. An item the statement returns no row for
// has no entry.
QMap<QString, Decimal> SisaReturJual(db::Connection& conn, const QString& NoNota,
                                     const QString& KecualiRetur) {
    db::Query q(&conn, true);
    q.setSql(SqlSisaReturJual());
    q.setParam(QStringLiteral("nonota"), NoNota);
    q.setParam(QStringLiteral("kecuali"), KecualiRetur);
    q.open();
    QMap<QString, Decimal> sisa;
    for (int r = 0; r < q.rowCount(); ++r)
        sisa.insert(q.value(r, 0).toString().toUpper(), q.value(r, 1).value<Decimal>());
    return sisa;
}

Decimal SisaReturJualBarang(db::Connection& conn, const QString& NoNota, const QString& KodeBarang,
                            int IdSatuan, const QString& KecualiRetur) {
    // An item without an entry reads as 0, so nothing is left of it.
    const Decimal dasar = SisaReturJual(conn, NoNota, KecualiRetur).value(KodeBarang.toUpper());
    const Decimal faktor = IdSatuan > 0 ? FaktorSatuan(conn, KodeBarang, IdSatuan) : Decimal(1);
    // With 24 base units left and a unit of 12, the answer is 2. A factor of 0 cannot be divided
    // by, so the base quantity is returned as it is.
    return faktor == Decimal(0) ? dasar : dasar / faktor;
}

QString SimpanReturJual(db::Connection& conn, const TReturJual& Retur, const QDate& TanggalServer) {
    CekIsian(Retur.NoNota, QStringLiteral("Nomor Nota Penjualan"));
    // The empty text makes CekIsian refuse every time; the real test is the one on the id.
    if (Retur.IdKaryawan <= 0)
        CekIsian(QString(), QStringLiteral("Karyawan"));
    if (Retur.IdGudangRetur <= 0)
        CekIsian(QString(), QStringLiteral("Gudang Retur"));
    // The lines as stock movements, all into the return warehouse. Lines without an item code are
    // passed over here and again when the details are written; both loops must skip alike, or a
    // line could be stored that was never checked against the sale.
    std::vector<TBarisStok> baris;
    for (const TBarisReturJual& b : Retur.Baris) {
        if (b.KodeBarang.isEmpty())
            continue;
        // Only a negative quantity is refused; 0 passes.
        if (b.Qty < Decimal(0))
            RaiseRefusal(SQtyMinus);
        baris.push_back(TBarisStok{b.KodeBarang, Retur.IdGudangRetur, b.Qty, b.IdSatuan});
    }
    const bool baru = Retur.NoReturJual.isEmpty();
    CekTanggalDokumen(Retur.Tanggal);
    CekKolom(conn, QStringLiteral("returjual"),
             {{QStringLiteral("memo"), Retur.Memo, QStringLiteral("Memo")}});
    {
        // The memo is cut to 50 characters exactly as it is when the details are inserted, so the
        // check sees the text that will be stored.
        std::vector<TIsiKolom> isi;
        for (const TBarisReturJual& b : Retur.Baris)
            isi.push_back({QStringLiteral("memo"), b.Memo.left(50), QStringLiteral("Memo")});
        CekKolom(conn, QStringLiteral("returjual_detail"), isi);
    }

    db::Transaction trans(conn);
    // The sale comes before the return here too, in the same order as KunciRetur.
    KunciJual(conn, Retur.NoNota);
    if (!baru) {
        // Read under lock, so the posting state cannot change between this test and the rewrite
        // below.
        const TReturTersimpan r = BacaRetur(conn, Retur.NoReturJual, true);
        if (r.Posting == 1)
            RaiseRefusal(SSudahDiposting);
        if (r.NoNota != Retur.NoNota)
            RaiseRefusal(QStringLiteral(
                             "Data %1 sudah diubah di komputer lain, tampilkan ulang data kemudian coba lagi")
                             .arg(Retur.NoReturJual));
    }
    // What the sale has left, read under its lock: another station's return of it
    // waits for this one to commit and then counts it.
    IsiFaktorSatuan(conn, baris);
    // Passing the return's own number sets its earlier quantity aside. If 10 were sold and this
    // return already holds 4, it may be raised to 10, not just to 6.
    QMap<QString, Decimal> sisa = SisaReturJual(conn, Retur.NoNota, Retur.NoReturJual);
    // Each accepted line lowers what is left for the next, so an item listed twice is checked on
    // its total: with 10 left, a first line of 6 leaves 4 and a second line of 6 is refused.
    // Quantities are compared in base units, whatever unit each line uses.
    for (const TBarisStok& b : baris) {
        const QString kode = b.KodeBarang.toUpper();
        if (!sisa.contains(kode) || b.QtyDasar() > sisa.value(kode))
            RaiseRefusal(SQtyMelebihiStokJual);
        sisa[kode] = sisa.value(kode) - b.QtyDasar();
    }
    KunciStok(conn, baris);

    // A new number is asked for only after the checks above, so a return they refuse never draws
    // one.
    QString nomor = Retur.NoReturJual;
    if (baru)
        nomor = GetNomorOtomatis(conn, KindReturJual, QStringLiteral("returjual"),
                                 QStringLiteral("noreturjual"), QStringLiteral("tanggal"), Retur.Tanggal);
    // posting is set to 1 at once, and PostingReturJual below books the stock in the same
    // transaction. A failure between the two must therefore undo both.
    const TFieldValues kepala{{"tanggal", Retur.Tanggal},
                              {"nonota", Retur.NoNota},
                              {"idkaryawan", Retur.IdKaryawan},
                              {"idgudangretur", Retur.IdGudangRetur},
                              {"memo", Retur.Memo},
                              {"iduser", Retur.IdUser},
                              {"posting", 1}};
    if (baru) {
        InsertData(conn, QStringLiteral("returjual"), TFieldValues{{"noreturjual", nomor}} + kepala);
    } else {
        CatatJurnalBatal(conn, sjReturJual, nomor);
        UpdateData(conn, QStringLiteral("returjual"), kepala, {{"noreturjual", nomor}});
        // The old lines are replaced as a whole and not matched one by one. Left in place, they
        // would stand beside the new ones and count twice.
        conn.execute(
            QStringLiteral("DELETE FROM returjual_detail WHERE noreturjual = %1").arg(QuotedSQL(nomor)));
        // The type is part of the condition, so a stock card of another kind of document with the
        // same number is kept.
        conn.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = %1 AND jenistransaksi = %2")
                         .arg(QuotedSQL(nomor))
                         .arg(jtReturJual));
    }
    TKsSQL detail;
    detail.TableName = QStringLiteral("returjual_detail");
    for (const TBarisReturJual& b : Retur.Baris) {
        if (b.KodeBarang.isEmpty())
            continue;
        // A line without a unit stores NULL, which MuatReturJual reads back as 0 and treats as a
        // factor of 1.
        detail.AddRow({{"noreturjual", nomor},
                       {"kodebarang", b.KodeBarang},
                       {"qty", b.Qty},
                       {"idsatuan", b.IdSatuan > 0 ? QVariant(b.IdSatuan) : QVariant()},
                       {"memo", b.Memo.left(50)}});
    }
    detail.ExecInsert(conn);
    // Card, layer, running stock and the settlement of the return warehouse's
    // shortfalls: the same steps as the list's re-post.
    PostingReturJual(conn, nomor, TanggalServer, apSimpan);
    // The return has just been stored, so the mark can be set to 1 without looking for others.
    UpdateData(conn, QStringLiteral("jual"), {{QStringLiteral("retur"), 1}},
               {{QStringLiteral("nonota"), Retur.NoNota}});
    trans.commit();
    return nomor;
}

void PostingDataReturJual(db::Connection& conn, const QString& NoReturJual, const QDate& TanggalServer) {
    db::Transaction trans(conn);
    const TReturTersimpan r = KunciRetur(conn, NoReturJual);
    if (r.Posting == 1)
        RaiseRefusal(SSudahDiposting);
    // The sale's row is already locked by KunciRetur, so this does not wait. It is called for its
    // checks: a return cannot be posted while its sale is missing or unposted.
    KunciJual(conn, r.NoNota);
    PostingReturJual(conn, NoReturJual, TanggalServer, apDaftar);
    trans.commit();
}

QString UnpostingDataReturJual(db::Connection& conn, const QString& NoReturJual) {
    db::Transaction trans(conn);
    const TReturTersimpan r = KunciRetur(conn, NoReturJual);
    // Any state other than 1 counts as unposted. The sale's return mark is left alone, because it
    // follows whether a return exists and not whether it is posted.
    if (r.Posting != 1)
        RaiseRefusal(SSudahDiunposting);
    // Unposting comes first because it yields the journal number that is then recorded and handed
    // back to the caller.
    const QString noJurnal = UnpostingReturJual(conn, NoReturJual);
    CatatJurnalBatal(conn, sjReturJual, NoReturJual, noJurnal);
    trans.commit();
    return noJurnal;
}

void HapusReturJual(db::Connection& conn, const QString& NoReturJual) {
    db::Transaction trans(conn);
    const TReturTersimpan r = KunciRetur(conn, NoReturJual);
    // A posted return has to go through UnpostingDataReturJual first.
    if (r.Posting == 1)
        RaiseRefusal(SSudahDiposting);
    CatatJurnalBatal(conn, sjReturJual, NoReturJual);
    const QString no = QuotedSQL(NoReturJual);
    conn.execute(QStringLiteral("DELETE FROM returjual_detail WHERE noreturjual = %1").arg(no));
    conn.execute(QStringLiteral("DELETE FROM returjual WHERE noreturjual = %1").arg(no));
    conn.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = %1 AND jenistransaksi = %2")
                     .arg(no)
                     .arg(jtReturJual));
    // Uses the sale number read before the return was deleted. With two returns of a sale,
    // deleting one leaves the mark at 1, and deleting the other sets it to 0.
    CekRetur(conn, r.NoNota);
    trans.commit();
}

// ---- the window's lines ----

namespace {

// Drops the time of day; a NULL gives an invalid QDate.
QDate Tanggal(const QVariant& v) {
    return v.toDate();
}

} // namespace

// Offers the header of a new return from its sale. Whether the sale is posted is not tested here;
// the save does that under lock. The outer joins keep a sale whose customer or warehouse is
// missing, with those fields empty.
TKepalaReturJual MuatJualUntukRetur(db::Connection& conn, const QString& NoNota) {
    db::Query q(&conn, true);
    q.setSql(
        QStringLiteral("SELECT j.nonota, j.tanggal, p.nama namapelanggan, p.alamat, j.idgudang, g.asalgudang "
                       "FROM jual j LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan "
                       "LEFT JOIN gudang g ON g.idgudang = j.idgudang WHERE j.nonota = :n"));
    q.setParam(QStringLiteral("n"), NoNota);
    q.open();
    TKepalaReturJual k;
    // An unknown sale is no refusal here: the caller gets an empty header and can tell by the
    // empty NoNota.
    if (q.isEmpty())
        return k;
    k.NoNota = q.value(0, 0).toString();
    k.TanggalJual = Tanggal(q.value(0, 1));
    k.NamaPelanggan = q.value(0, 2).toString();
    k.Alamat = q.value(0, 3).toString();
    // The warehouse the goods were sold from is proposed as the one they return to.
    k.IdGudangRetur = q.value(0, 4).toInt();
    k.AsalGudang = q.value(0, 5).toString();
    return k;
}

TKepalaReturJual MuatReturJual(db::Connection& conn, const QString& NoReturJual) {
    conn.execute(SqlBuatReturJualTemp);
    // Cleared before the header is looked up, so a return that no longer exists does not leave the
    // lines of the one shown before.
    conn.execute(QStringLiteral("TRUNCATE returjual_detailtemp"));
    db::Query q(&conn, true);
    q.setSql(
        QStringLiteral("SELECT rj.noreturjual, rj.nonota, rj.tanggal, j.tanggal tanggaljual, rj.idkaryawan, "
                       "k.nama namakaryawan, rj.idgudangretur, g.asalgudang, p.nama namapelanggan, "
                       "p.alamat, rj.memo, rj.posting FROM returjual rj "
                       "LEFT JOIN karyawan k ON k.idkaryawan = rj.idkaryawan "
                       "LEFT JOIN gudang g ON g.idgudang = rj.idgudangretur "
                       "LEFT JOIN jual j ON j.nonota = rj.nonota "
                       "LEFT JOIN pelanggan p ON p.idpelanggan = j.idpelanggan WHERE rj.noreturjual = :n"));
    q.setParam(QStringLiteral("n"), NoReturJual);
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    TKepalaReturJual k;
    // Columns are read by position, so these indexes and the SELECT list must change together.
    k.NoReturJual = q.value(0, 0).toString();
    k.NoNota = q.value(0, 1).toString();
    k.Tanggal = Tanggal(q.value(0, 2));
    k.TanggalJual = Tanggal(q.value(0, 3));
    k.IdKaryawan = q.value(0, 4).toInt();
    k.NamaKaryawan = q.value(0, 5).toString();
    k.IdGudangRetur = q.value(0, 6).toInt();
    k.AsalGudang = q.value(0, 7).toString();
    k.NamaPelanggan = q.value(0, 8).toString();
    k.Alamat = q.value(0, 9).toString();
    k.Memo = q.value(0, 10).toString();
    k.Posting = q.value(0, 11).toInt() == 1;

    // Each line with what the sale has left beside this return, in the line's unit;
    // the sale line's own unit and factor kept for a later change of unit.
    const QMap<QString, Decimal> sisa = SisaReturJual(conn, k.NoNota, k.NoReturJual);
    // An item may stand on several lines of the sale; the one with the lowest nourut decides which
    // unit counts as the sale's own.
    db::Query d(&conn, true);
    d.setSql(QStringLiteral("SELECT d.kodebarang, b.kode, b.nama, d.qty, d.idsatuan, st.satuan, d.memo, 0, "
                            "(SELECT jd.idsatuan FROM jualdetail jd WHERE jd.nonota = :nota "
                            "AND jd.kodebarang = d.kodebarang ORDER BY jd.nourut LIMIT 1) "
                            "FROM returjual_detail d LEFT JOIN barang b ON b.kodebarang = d.kodebarang "
                            "LEFT JOIN satuan st ON st.idsatuan = d.idsatuan "
                            "WHERE d.noreturjual = :n ORDER BY d.kodebarang"));
    d.setParam(QStringLiteral("n"), NoReturJual);
    d.setParam(QStringLiteral("nota"), k.NoNota);
    d.open();
    TKsSQL temp;
    temp.TableName = QStringLiteral("returjual_detailtemp");
    for (int r = 0; r < d.rowCount(); ++r) {
        const QString kode = d.value(r, 0).toString();
        const int satuan = d.value(r, 4).toInt();
        // A line without a unit is taken to be in base units.
        const Decimal faktor = satuan > 0 ? FaktorSatuan(conn, kode, satuan) : Decimal(1);
        const Decimal dasar = sisa.value(kode.toUpper());
        const int satuanJual = d.value(r, 8).toInt();
        const Decimal faktorJual = satuanJual > 0 ? FaktorSatuan(conn, kode, satuanJual) : Decimal(1);
        // With 30 base units left, a return line in a unit of 12 and a sale line in a unit of 6,
        // qtyjual is 2.5, jumlahasli 5 and jumlahkonv 6. jumlahasli times jumlahkonv gives the 30
        // back, so the limit can be worked out for another unit.
        temp.AddRow({{"kodebarang", kode},
                     {"kode", d.value(r, 1)},
                     {"namabarang", d.value(r, 2)},
                     {"qty", d.value(r, 3).value<Decimal>()},
                     {"qtyjual", dasar / faktor},
                     {"idsatuan", d.value(r, 4)},
                     {"satuan", d.value(r, 5)},
                     {"memo", d.value(r, 6)},
                     {"jumlahasli", dasar / faktorJual},
                     {"jumlahkonv", faktorJual},
                     {"idsatuanasli", satuanJual > 0 ? QVariant(satuanJual) : QVariant()}});
    }
    temp.ExecInsert(conn);
    return k;
}

// Rows with an empty item code are left out. A NULL unit becomes 0, which the save turns back into
// NULL. The values are filled in by position, so the SELECT follows the field order of
// TBarisReturJual.
std::vector<TBarisReturJual> BarisReturJualTemp(db::Connection& conn) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT kodebarang, qty, idsatuan, memo FROM returjual_detailtemp "
                            "WHERE kodebarang <> '' ORDER BY kodebarang"));
    q.open();
    std::vector<TBarisReturJual> baris;
    for (int r = 0; r < q.rowCount(); ++r)
        baris.push_back({q.value(r, 0).toString(), q.value(r, 1).value<Decimal>(), q.value(r, 2).toInt(),
                         q.value(r, 3).toString()});
    return baris;
}

// Offers the item's base unit and the units it was sold in on this sale, the latter only while
// barang_satuan still lists them for the item. Since the units are picked by IN conditions and not
// joined, each appears once, even when the item was sold on several lines or in its base unit.
std::vector<std::pair<int, QString>> SatuanReturJual(db::Connection& conn, const QString& NoNota,
                                                     const QString& KodeBarang) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral(
        "SELECT s.idsatuan, s.satuan FROM satuan s WHERE s.idsatuan IN ("
        "SELECT b.idsatuan FROM barang b WHERE b.kodebarang = :k) "
        "OR s.idsatuan IN (SELECT jd.idsatuan FROM jualdetail jd "
        "JOIN barang_satuan bs ON bs.kodebarang = jd.kodebarang AND bs.idsatuan_konv = jd.idsatuan "
        "WHERE jd.nonota = :n AND jd.kodebarang = :k) ORDER BY s.idsatuan"));
    q.setParam(QStringLiteral("k"), KodeBarang);
    q.setParam(QStringLiteral("n"), NoNota);
    q.open();
    std::vector<std::pair<int, QString>> satuan;
    for (int r = 0; r < q.rowCount(); ++r)
        satuan.emplace_back(q.value(r, 0).toInt(), q.value(r, 1).toString());
    return satuan;
}
