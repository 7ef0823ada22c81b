/*
 * Carries a purchase return between the entry window's temporary table and the stored rows.
 * IsiBarisReturBeliTemp and MuatReturBeliTemp fill that table with lines and limits from
 * SisaReturBeli, BarisReturBeliTemp reads them back for a TReturBeli, and SimpanReturPembelian
 * measures them again by the same statement before it writes. Save, posting, unposting and delete
 * each go through KunciBeliRetur first, then leave the stock and journal work to the posting units
 * inside the same transaction. The window functions need the table of SqlBuatReturBeliTemp to
 * exist on the connection they are given.
 */
#include "purchasing/ReturBeliSimpan.h"
#include "finance/GLUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/PostingStokUnit.h"
#include "platform/DbError.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "purchasing/BeliSql.h"
#include "purchasing/PembelianUnit.h"
#include "units/BatasKolom.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QHash>
#include <QStringList>

const QString SNoFakturBeliHarusDiisi = QStringLiteral("Nomor Faktur Pembelian harus diisi");
const QString SKaryawanHarusDiisi = QStringLiteral("Karyawan harus diisi");
const QString SGudangHarusDiisi = QStringLiteral("Gudang harus diisi");
const QString SQtyMelebihiJual = QStringLiteral("Qty melebihi stok penjualan");
const QString SBeliBelumDiposting = QStringLiteral("Pembelian belum diposting");
const QString SBarangTTRetur = QStringLiteral("Barang TT tidak bisa di retur");

namespace {

constexpr int KindReturBeli = 6;

// An invalid date becomes a Null variant, so the column gets NULL.
QVariant Tgl(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

// Counts Null, blank text and a whole number 0 as not chosen, so an employee id of 0 is refused
// just like a missing one.
bool Kosong(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty() || (isWholeNumber(v) && v.toLongLong() == 0);
}

// The purchase under its row lock: a return needs it there, posted, and not a
// sales invoice's trade-in purchase. Every return of one purchase queues here, and
// so does the purchase's own unposting.
void KunciBeliRetur(db::Connection& conn, const QString& noFaktur, bool harusPosting) {
    db::Query q(&conn, true);
    q.setSql(SqlPembelian(QStringLiteral("KunciBeli")));
    q.setParam(QStringLiteral("nofaktur"), noFaktur);
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    // Checked whatever harusPosting says, so a trade-in purchase stops unposting and delete of a
    // return as well as save and posting.
    if (q.asInteger(QStringLiteral("tt")) != 0)
        RaiseRefusal(SBarangTTRetur);
    // Save and posting pass true. Unposting and delete pass false, because they take a return back
    // and do not need the purchase to be posted.
    if (harusPosting && q.asInteger(QStringLiteral("posting")) != 1)
        RaiseRefusal(SBeliBelumDiposting);
}

// What the lock on a return's row found; with Ada false the other two fields keep their defaults
// and mean nothing.
struct TKunciRetur {
    bool Ada = false;
    QString NoFaktur;
    bool Posting = false;
};

// Reports a missing return through Ada instead of refusing, which leaves the refusal to the
// caller.
TKunciRetur KunciRetur(db::Connection& conn, const QString& no) {
    db::Query q(&conn, true);
    q.setSql(SqlPembelian(QStringLiteral("KunciReturBeli")));
    q.setParam(QStringLiteral("noreturbeli"), no);
    q.open();
    TKunciRetur k;
    if (q.isEmpty())
        return k;
    k.Ada = true;
    k.NoFaktur = q.asString(QStringLiteral("nofaktur"));
    k.Posting = q.asInteger(QStringLiteral("posting")) == 1;
    return k;
}

// The return's own row for an action that expects it unposted (re-save, delete).
void KunciReturBelumPosting(db::Connection& conn, const QString& no) {
    const TKunciRetur k = KunciRetur(conn, no);
    if (!k.Ada)
        RaiseRefusal(SDokumenTidakAda);
    if (k.Posting)
        RaiseRefusal(SSudahDiposting);
}

// The purchase a stored return refers to, read before any lock: the purchase's row
// is the first one every return action locks.
QString NoFakturRetur(db::Connection& conn, const QString& no) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT nofaktur FROM returbeli WHERE noreturbeli = :no"));
    q.setParam(QStringLiteral("no"), no);
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    return q.asString(QStringLiteral("nofaktur"));
}

// Each item's lines against what it can still give back, under the purchase's lock.
void CekSisa(db::Connection& conn, const TReturBeli& r) {
    // The stored quantities of the return being saved are left out of the count. With 10 bought, 2
    // in another return and 4 in this one, a re-save may go up to 8, not 4.
    QHash<QString, TSisaReturBeli> sisa;
    for (TSisaReturBeli& s : SisaReturBeli(conn, r.NoFaktur, r.NoReturBeli))
        sisa.insert(s.KodeBarang, s);
    for (const TBarisReturBeli& b : r.Baris) {
        // SisaDalam converts the limit, not the quantity. With 30 base units left and a factor of
        // 12, a line in the purchase's unit may hold up to 2.5 and a line in the base unit up to
        // 30. The end check must stay first in the condition, since the later parts read through
        // the iterator.
        const auto it = sisa.constFind(b.KodeBarang);
        // An item not on the purchase, a unit that is neither the purchase line's
        // nor the base unit, or more than is left, in the line's own unit as the
        // window shows the limit (an item twice fails on the line table's key).
        if (it == sisa.constEnd() || (b.IdSatuan != it->IdSatuan && b.IdSatuan != it->IdSatuanDasar) ||
            b.Qty > it->SisaDalam(b.IdSatuan))
            RaiseRefusal(SQtyMelebihiJual);
    }
}

void HapusKartu(db::Connection& conn, const QString& no) {
    // The type condition keeps the stock-card rows of another kind of document that has the same
    // number.
    conn.execute(
        QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = :no AND jenistransaksi = :jenis"),
        {{QStringLiteral("no"), no}, {QStringLiteral("jenis"), int(jtReturBeli)}});
}

void TulisKepala(db::Connection& conn, const TReturBeli& r, const QString& no, bool baru) {
    // The columns an insert and an update share. The number is kept out because it is a value on
    // insert but the row's condition on update. `posting` is set to 1 here, ahead of the stock
    // effects, which is sound only because both belong to one transaction.
    const TFieldValues kolom{{"tanggal", Tgl(r.Tanggal)},
                             {"nofaktur", r.NoFaktur},
                             {"idkaryawan", r.IdKaryawan},
                             {"idgudang", r.IdGudang},
                             {"memo", r.Memo},
                             {"iduser", r.IdUser},
                             {"posting", 1}};
    if (baru)
        InsertData(conn, QStringLiteral("returbeli"), TFieldValues{{"noreturbeli", no}} + kolom);
    else
        UpdateData(conn, QStringLiteral("returbeli"), kolom, {{"noreturbeli", no}});
}

// All lines in one statement, quantity 0 too.
void TulisBaris(db::Connection& conn, const QString& no, const std::vector<TBarisReturBeli>& baris) {
    TKsSQL sql;
    sql.TableName = QStringLiteral("returbeli_detail");
    // A unit id of 0 is written as NULL. The single INSERT needs at least one line, which
    // CekReturBeli ensures before the save gets here.
    for (const TBarisReturBeli& b : baris)
        sql.AddRow({{"noreturbeli", no},
                    {"kodebarang", b.KodeBarang},
                    {"qty", b.Qty},
                    {"idsatuan", b.IdSatuan ? QVariant(b.IdSatuan) : QVariant()},
                    {"memo", b.Memo}});
    conn.execute(sql.InsertSQL());
}

} // namespace

// ---------------------------------------------------------------------------
// What a purchase can still give back

QString SqlSisaReturBeli() {
    return SqlPembelian(QStringLiteral("SisaReturBeli"));
}

std::vector<TSisaReturBeli> SisaReturBeli(db::Connection& conn, const QString& NoFaktur,
                                          const QString& KecualiNoRetur) {
    db::Query q(&conn, true);
    q.setSql(SqlSisaReturBeli());
    q.setParam(QStringLiteral("nofaktur"), NoFaktur);
    q.setParam(QStringLiteral("noreturbeli"), KecualiNoRetur);
    q.open();
    std::vector<TSisaReturBeli> out;
    out.reserve(size_t(q.rowCount()));
    // Rows go through the same reader as a lookup's choice, so both give the same limits for an
    // item.
    for (q.first(); !q.eof(); q.next())
        out.push_back(SisaReturBeliDari(q));
    return out;
}

TSisaReturBeli SisaReturBeliDari(const db::Query& q) {
    TSisaReturBeli s;
    // Without a current row the defaults come back: an empty KodeBarang, by which callers tell
    // that nothing was found, and a factor of 1.
    if (q.isEmpty() || q.recNo() < 0)
        return s;
    s.KodeBarang = q.asString(QStringLiteral("kodebarang"));
    s.Kode = q.asString(QStringLiteral("kode"));
    s.Nama = q.asString(QStringLiteral("nama"));
    s.IdSatuan = int(q.asInteger(QStringLiteral("idsatuan")));
    s.Satuan = q.asString(QStringLiteral("satuan"));
    s.Faktor = q.asDecimal(QStringLiteral("faktor"));
    s.HargaBeli = q.asDecimal(QStringLiteral("hargabeli"));
    s.IdSatuanDasar = int(q.asInteger(QStringLiteral("idsatuandasar")));
    s.SatuanDasar = q.asString(QStringLiteral("satuandasar"));
    s.SisaDasar = q.asDecimal(QStringLiteral("sisadasar"));
    return s;
}

// ---------------------------------------------------------------------------
// Save

void CekReturBeli(const TReturBeli& r) {
    if (r.NoFaktur.trimmed().isEmpty())
        RaiseRefusal(SNoFakturBeliHarusDiisi);
    if (Kosong(r.IdKaryawan))
        RaiseRefusal(SKaryawanHarusDiisi);
    if (r.IdGudang <= 0)
        RaiseRefusal(SGudangHarusDiisi);
    if (r.Baris.empty())
        RaiseRefusal(SDetailBarangKosong);
    // Only quantities below 0 are refused here; the upper limit needs the database and is checked
    // in CekSisa.
    for (const TBarisReturBeli& b : r.Baris)
        if (b.Qty < Decimal(0))
            RaiseRefusal(SQtyMinus);
}

QString SimpanReturPembelian(db::Connection& conn, const TReturBeli& r) {
    CekReturBeli(r);
    CekTanggalDokumen(r.Tanggal);
    // The memos of the header and the lines are checked before the transaction opens, so a refusal
    // here comes while this save holds no locks.
    CekKolom(conn, QStringLiteral("returbeli"), {{QStringLiteral("memo"), r.Memo, QStringLiteral("Memo")}});
    {
        std::vector<TIsiKolom> isi;
        for (const TBarisReturBeli& b : r.Baris)
            isi.push_back({QStringLiteral("memo"), b.Memo, QStringLiteral("Memo")});
        CekKolom(conn, QStringLiteral("returbeli_detail"), isi);
    }
    const bool baru = r.NoReturBeli.isEmpty();
    // From here to the commit everything stands or falls together: a refusal or database error
    // thrown below leaves before t.commit().
    db::Transaction t(conn);
    KunciBeliRetur(conn, r.NoFaktur, true);
    if (!baru)
        KunciReturBelumPosting(conn, r.NoReturBeli);
    // Must come after the purchase lock. If two users each return 6 of 10, the second waits at
    // that lock and is then measured against the 4 that are left.
    CekSisa(conn, r);
    // Every line is paired with the return's one warehouse, and all the stock rows are locked in
    // one call before anything is written.
    std::vector<TPasanganStok> pasangan;
    pasangan.reserve(r.Baris.size());
    for (const TBarisReturBeli& b : r.Baris)
        pasangan.push_back({b.KodeBarang, r.IdGudang});
    KunciStok(conn, pasangan);
    // A new return takes its number only after the checks and locks above, so a return they refuse
    // never asks for one. A loaded return keeps its own.
    const QString no =
        baru ? GetNomorOtomatis(conn, KindReturBeli, QStringLiteral("returbeli"),
                                QStringLiteral("noreturbeli"), QStringLiteral("tanggal"), r.Tanggal)
             : r.NoReturBeli;
    // A loaded return may still have a journal from its earlier posting; it is recorded for taking
    // back in the transaction that rewrites the return.
    if (!baru)
        CatatJurnalBatal(conn, sjReturBeli, no);
    TulisKepala(conn, r, no, baru);
    // Lines are replaced as a whole, not merged. If the old ones stayed, an item kept on the
    // return would clash with the line table's key, and the old stock-card rows would stand beside
    // the new.
    if (!baru) {
        conn.execute(QStringLiteral("DELETE FROM returbeli_detail WHERE noreturbeli = :no"),
                     {{QStringLiteral("no"), no}});
        HapusKartu(conn, no);
    }
    TulisBaris(conn, no, r.Baris);
    // Receives only the number, not the lines, so the header and lines must already be in their
    // tables.
    PostingReturBeli(conn, no, apSimpan, StokDibatasi(r.JualStokNol));
    conn.execute(QStringLiteral("UPDATE beli SET retur = 1 WHERE nofaktur = :nofaktur"),
                 {{QStringLiteral("nofaktur"), r.NoFaktur}});
    t.commit();
    return no;
}

// ---------------------------------------------------------------------------
// The list's actions

void PostingReturPembelian(db::Connection& conn, const QString& NoReturBeli, const QString& JualStokNol) {
    db::Transaction t(conn);
    // The purchase number is read first because the lock needs it; the return's own row is left to
    // PostingReturBeli.
    KunciBeliRetur(conn, NoFakturRetur(conn, NoReturBeli), true);
    // Posts the lines as stored; unlike the save, nothing of the header or lines is rewritten
    // here.
    PostingReturBeli(conn, NoReturBeli, apDaftar, StokDibatasi(JualStokNol));
    t.commit();
}

QString UnpostingReturPembelian(db::Connection& conn, const QString& NoReturBeli) {
    db::Transaction t(conn);
    KunciBeliRetur(conn, NoFakturRetur(conn, NoReturBeli), false);
    // The journal number that unposting gives is recorded before the commit and also returned, so
    // the caller has it once the transaction is done.
    const QString noJurnal = UnpostingReturBeli(conn, NoReturBeli);
    CatatJurnalBatal(conn, sjReturBeli, NoReturBeli, noJurnal);
    t.commit();
    return noJurnal;
}

void HapusReturPembelian(db::Connection& conn, const QString& NoReturBeli) {
    db::Transaction t(conn);
    // Kept in a variable because the `retur` update at the end still needs it after the return's
    // row is gone.
    const QString noFaktur = NoFakturRetur(conn, NoReturBeli);
    KunciBeliRetur(conn, noFaktur, false);
    // The posting state is read again under the return's own lock, since it may have changed after
    // the list was shown.
    KunciReturBelumPosting(conn, NoReturBeli);
    CatatJurnalBatal(conn, sjReturBeli, NoReturBeli);
    try {
        const db::Params p{{QStringLiteral("no"), NoReturBeli}};
        // Lines go before the header they belong to.
        conn.execute(QStringLiteral("DELETE FROM returbeli_detail WHERE noreturbeli = :no"), p);
        conn.execute(QStringLiteral("DELETE FROM returbeli WHERE noreturbeli = :no"), p);
        HapusKartu(conn, NoReturBeli);
    } catch (const db::DbError& e) {
        // 1451 is MySQL's error for deleting a row that a foreign key still refers to. It becomes
        // a refusal with readable text; other database errors pass on unchanged.
        if (e.code() == 1451)
            RaiseRefusal(SDataSudahDigunakan);
        throw;
    }
    // Must run after the DELETE, or the return being removed would count itself and the flag would
    // never fall to 0. With two returns, deleting the first leaves 1 and deleting the second gives
    // 0.
    conn.execute(QStringLiteral("UPDATE beli SET retur = IF(EXISTS (SELECT 1 FROM returbeli WHERE nofaktur = "
                                ":nofaktur), 1, 0) WHERE nofaktur = :nofaktur"),
                 {{QStringLiteral("nofaktur"), noFaktur}});
    t.commit();
}

// ---------------------------------------------------------------------------
// Reading a return back

namespace {

// Reads the columns that the statements of MuatReturBeli and KepalaDariBeli have in common, so
// both must keep these aliases.
TKepalaReturBeli KepalaDari(const db::Query& q) {
    TKepalaReturBeli k;
    k.NoFaktur = q.asString(QStringLiteral("nofaktur"));
    k.IdGudang = int(q.asInteger(QStringLiteral("idgudang")));
    k.AsalGudang = q.asString(QStringLiteral("asalgudang"));
    k.NamaSupplier = q.asString(QStringLiteral("namasupplier"));
    k.Alamat = q.asString(QStringLiteral("alamat"));
    return k;
}

} // namespace

TKepalaReturBeli MuatReturBeli(db::Connection& conn, const QString& NoReturBeli) {
    db::Query q(&conn, true);
    // The condition is appended to the list's statement as plain text, so it needs its leading
    // space and relies on the alias rb used there.
    q.setSql(SqlDataReturBeli(QStringLiteral(" WHERE rb.noreturbeli = :no")));
    q.setParam(QStringLiteral("no"), NoReturBeli);
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    TKepalaReturBeli k = KepalaDari(q);
    k.NoReturBeli = q.asString(QStringLiteral("noreturbeli"));
    // Here `tanggal` is the return's date and the purchase's is `tanggalbeli`; in KepalaDariBeli
    // `tanggal` is the purchase's own date.
    k.Tanggal = q.asDate(QStringLiteral("tanggal"));
    k.TanggalBeli = q.asDate(QStringLiteral("tanggalbeli"));
    k.IdKaryawan = q.value(QStringLiteral("idkaryawan"));
    k.NamaKaryawan = q.asString(QStringLiteral("namakaryawan"));
    k.Memo = q.asString(QStringLiteral("memo"));
    k.Posting = q.asInteger(QStringLiteral("posting")) == 1;
    return k;
}

TKepalaReturBeli KepalaDariBeli(db::Connection& conn, const QString& NoFaktur) {
    db::Query q(&conn, true);
    // The left joins keep a purchase whose supplier or warehouse row is missing. Whether it is
    // posted or a trade-in is not looked at here; KunciBeliRetur refuses those at the save.
    q.setSql(QStringLiteral("SELECT b.nofaktur, b.tanggal, s.nama AS namasupplier, s.alamat, b.idgudang, "
                            "g.asalgudang FROM beli b LEFT JOIN supplier s ON s.idsupplier = b.idsupplier "
                            "LEFT JOIN gudang g ON g.idgudang = b.idgudang WHERE b.nofaktur = :no"));
    q.setParam(QStringLiteral("no"), NoFaktur);
    q.open();
    if (q.isEmpty())
        return {};
    TKepalaReturBeli k = KepalaDari(q);
    k.TanggalBeli = q.asDate(QStringLiteral("tanggal"));
    return k;
}

QString SqlDataReturBeli(const QString& tail) {
    return SqlPembelian(QStringLiteral("DataReturBeli")) + tail;
}

// ---------------------------------------------------------------------------
// The entry window's lines

const QString SqlBuatReturBeliTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS returbeli_detailtemp ("
    "kodebarang VARCHAR(20) NOT NULL, kode VARCHAR(20), namabarang VARCHAR(50), qty DECIMAL(19,4), "
    "qtybeli DECIMAL(19,4), idsatuan INT(11), satuan VARCHAR(20), memo VARCHAR(50), jumlahasli "
    "DECIMAL(19,4), "
    "jumlahkonv DECIMAL(19,4), idsatuanasli INT(11), satuanasli VARCHAR(20), idsatuandasar INT(11), "
    "satuandasar VARCHAR(20), sisadasar DECIMAL(19,4), PRIMARY KEY (kodebarang)) DEFAULT CHARSET=utf8");

namespace {

// A line of the window's table: the item's limits beside what the line holds.
void SisipBaris(db::Connection& conn, const TSisaReturBeli& s, const Decimal& qty, const Decimal& qtyBeli,
                int idSatuan, const QString& satuan, const QVariant& memo) {
    // `qtybeli` follows the unit of the line while `jumlahasli` stays in the purchase's unit. For
    // a line in the base unit with 30 left and a factor of 12, `qtybeli` is 30, `jumlahasli` 2.5
    // and `sisadasar` 30. The name is cut to the 50 characters its column holds.
    InsertData(conn, QStringLiteral("returbeli_detailtemp"),
               {{"kodebarang", s.KodeBarang},
                {"kode", s.Kode},
                {"namabarang", s.Nama.left(50)},
                {"qty", qty},
                {"qtybeli", qtyBeli},
                {"idsatuan", idSatuan},
                {"satuan", satuan},
                {"memo", memo},
                {"jumlahasli", s.SisaDalam(s.IdSatuan)},
                {"jumlahkonv", s.Faktor},
                {"idsatuanasli", s.IdSatuan},
                {"satuanasli", s.Satuan},
                {"idsatuandasar", s.IdSatuanDasar},
                {"satuandasar", s.SatuanDasar},
                {"sisadasar", s.SisaDasar}});
}

} // namespace

void IsiBarisReturBeliTemp(db::Connection& conn, const QString& KodeLama, const TSisaReturBeli& s) {
    // The old line goes first because the table's key allows an item once; choosing the same item
    // again would otherwise clash with itself. The new line starts with quantity 0 and no memo.
    conn.execute(QStringLiteral("DELETE FROM returbeli_detailtemp WHERE kodebarang = :lama"),
                 {{QStringLiteral("lama"), KodeLama}});
    SisipBaris(conn, s, Decimal(), s.SisaDalam(s.IdSatuan), s.IdSatuan, s.Satuan, QVariant());
}

void MuatReturBeliTemp(db::Connection& conn, const QString& NoReturBeli, const QString& NoFaktur) {
    conn.execute(QStringLiteral("TRUNCATE TABLE returbeli_detailtemp"));
    QHash<QString, TSisaReturBeli> sisa;
    // Limits are looked up by item because the stored lines below come from a separate query.
    for (TSisaReturBeli& s : SisaReturBeli(conn, NoFaktur, NoReturBeli))
        sisa.insert(s.KodeBarang, s);
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT d.kodebarang, b.kode, b.nama, d.qty, d.idsatuan, s.satuan, d.memo "
                            "FROM returbeli_detail d LEFT JOIN barang b ON b.kodebarang = d.kodebarang "
                            "LEFT JOIN satuan s ON s.idsatuan = d.idsatuan WHERE d.noreturbeli = :no "
                            "ORDER BY d.kodebarang"));
    q.setParam(QStringLiteral("no"), NoReturBeli);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        TSisaReturBeli s = sisa.value(q.asString(QStringLiteral("kodebarang")));
        // The default entry has a factor of 1 and 0 left, so such a line shows a limit of 0 in its
        // stored unit, and CekSisa refuses it at the save if the item is still not on the
        // purchase.
        if (s.KodeBarang.isEmpty()) { // no longer on the purchase: nothing left to give back
            s.KodeBarang = q.asString(QStringLiteral("kodebarang"));
            s.IdSatuan = s.IdSatuanDasar = int(q.asInteger(QStringLiteral("idsatuan")));
            s.Satuan = s.SatuanDasar = q.asString(QStringLiteral("satuan"));
        }
        s.Kode = q.asString(QStringLiteral("kode"));
        s.Nama = q.asString(QStringLiteral("nama"));
        const int idSatuan = int(q.asInteger(QStringLiteral("idsatuan")));
        // The line keeps the unit it was stored in, and its limit is converted to that unit: with
        // 30 left and a factor of 12, 2.5 in the purchase's unit or 30 in the base unit.
        SisipBaris(conn, s, q.asDecimal(QStringLiteral("qty")), s.SisaDalam(idSatuan), idSatuan,
                   q.asString(QStringLiteral("satuan")), q.value(QStringLiteral("memo")));
    }
}

std::vector<TBarisReturBeli> BarisReturBeliTemp(db::Connection& conn) {
    db::Query q(&conn, true);
    // Skips the window's blank line, whose item code is empty. A table holding only that line
    // gives an empty list, which CekReturBeli refuses.
    q.setSql(QStringLiteral("SELECT kodebarang, qty, idsatuan, memo FROM returbeli_detailtemp "
                            "WHERE kodebarang <> '' ORDER BY kodebarang"));
    q.open();
    std::vector<TBarisReturBeli> baris;
    for (q.first(); !q.eof(); q.next()) {
        TBarisReturBeli b;
        b.KodeBarang = q.asString(QStringLiteral("kodebarang"));
        b.Qty = q.asDecimal(QStringLiteral("qty"));
        b.IdSatuan = int(q.asInteger(QStringLiteral("idsatuan")));
        b.Memo = q.value(QStringLiteral("memo"));
        baris.push_back(b);
    }
    return baris;
}
