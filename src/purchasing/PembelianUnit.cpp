/*
 * Saves, posts, unposts and deletes purchases, and builds the SQL behind their lists and report. A
 * write action opens a db::Transaction, locks the header of an existing purchase, tests its state
 * under that lock, changes the rows and commits last. Saving computes line discounts first, then
 * totals, and checks the columns before the transaction starts. The code after a refusal counts on
 * RaiseRefusal not returning.
 */
#include "purchasing/PembelianUnit.h"
#include "finance/GLUnit.h"
#include "finance/PembayaranUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/PostingStokUnit.h"
#include "platform/DbError.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "platform/SqlScript.h"
#include "purchasing/BeliSql.h"
#include "trade/OrderUnit.h"
#include "units/BatasKolom.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QStringList>
#include <stdexcept>

const QString SSupplierHarusDiisi = QStringLiteral("Supplier harus diisi");
const QString SBeliDiproses =
    QStringLiteral("Pembelian sudah diretur atau sudah ada pembayaran, tidak dapat di unposting");
const QString SDataSudahDigunakan = QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus");

// Q_INIT_RESOURCE may not be used inside a namespace, so this stays a static function at file
// level instead of joining the helpers below.
static void initResources() {
    Q_INIT_RESOURCE(purchasing_sql);
}

QString SqlPembelian(const QString& name) {
    // The static makes the registration run once, before the first resource is read, even when
    // several threads arrive together.
    static const bool once = (initResources(), true);
    (void)once;
    return db::readSqlResource(QStringLiteral(":/purchasing/sql/%1.sql").arg(name));
}

namespace {

QString Sql(const QString& name) {
    return SqlPembelian(name);
}

// An invalid date is passed on as an empty value instead of a date variant.
QVariant Tgl(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant();
}

const Decimal Seratus(100);

// The stored state of a purchase, read under its row lock.
struct TKepalaBeli {
    bool Ada = false;
    int Posting = 0;
    bool Diproses = false; // a return or a payment of it
    bool TukarTambah = false;
};

// Call it inside an open transaction, or the row lock would not last until the write it protects.
// A missing purchase is no error here: Ada stays false and the caller decides.
TKepalaBeli KunciKepala(db::Connection& conn, const QString& no) {
    db::Query q(&conn, true);
    q.setSql(Sql(QStringLiteral("KunciBeli")));
    q.setParam(QStringLiteral("nofaktur"), no);
    q.open();
    TKepalaBeli k;
    if (q.isEmpty())
        return k;
    k.Ada = true;
    k.Posting = int(q.asInteger(QStringLiteral("posting")));
    // A return or a payment is enough on its own to mark the purchase as processed, which blocks
    // unposting.
    k.Diproses = q.asInteger(QStringLiteral("retur")) == 1 || q.asInteger(QStringLiteral("pembayaran")) == 1;
    k.TukarTambah = q.asInteger(QStringLiteral("tt")) != 0;
    return k;
}

// The locked header of an action that expects it unposted (save, post, delete).
TKepalaBeli KunciBelumPosting(db::Connection& conn, const QString& no) {
    const TKepalaBeli k = KunciKepala(conn, no);
    if (!k.Ada)
        RaiseRefusal(SDokumenTidakAda);
    if (k.Posting == 1)
        RaiseRefusal(SSudahDiposting);
    return k;
}

// Gives one pair per line in line order; an item on two lines appears twice.
std::vector<TPasanganStok> Pasangan(const std::vector<TBarisBeli>& baris, int gudang) {
    std::vector<TPasanganStok> p;
    p.reserve(baris.size());
    for (const TBarisBeli& b : baris)
        p.push_back({b.KodeBarang, gudang});
    return p;
}

// The header's columns and values in the stored order; `nofaktur` first.
TFieldValues KolomKepala(const TBeli& b, const QString& no, const TTotalBeli& t) {
    TFieldValues k{{"nofaktur", no},
                   {"nonota", b.NoNota},
                   {"tanggal", Tgl(b.Tanggal)},
                   {"idsupplier", b.TukarTambah ? 0 : b.IdSupplier},
                   {"idkaryawan", b.IdKaryawan},
                   {"idgudang", b.IdGudang},
                   {"idtermin", b.IdTermin},
                   {"jatuhtempo", Tgl(b.JatuhTempo)},
                   {"subtotal", t.Subtotal},
                   {"diskpersen", b.DiskPersen},
                   {"disknominal", t.DiskNominal},
                   {"disknilai", b.DiskNilai},
                   {"diskabc", b.DiskAbc.trimmed()},
                   {"diskabcnominal", b.DiskAbcNominal},
                   {"pajakpersen", b.PajakPersen},
                   {"pajaknominal", t.PajakNominal},
                   {"memo", b.Memo},
                   {"iduser", b.IdUser},
                   {"posting", 1}};
    // Without freight the column is left out of the write, while Total counts the freight as zero.
    if (b.DenganAngkut)
        k.append({"biayaangkut", b.BiayaAngkut});
    return k;
}

// What the purchase stores, against its columns before the first write: the
// header, the lines, and each line's cost per base unit as it becomes the item's
// last cost. An item code `barang` does not know is refused too.
void CekKolomBeli(db::Connection& conn, const TBeli& b, const std::vector<TBarisBeli>& baris,
                  const TTotalBeli& t) {
    CekTanggalDokumen(b.Tanggal);
    // The document number is passed empty, since a new purchase has none until SimpanBeli draws
    // it. The pairs give the labels for the columns.
    CekKolom(conn, QStringLiteral("beli"),
             IsiKolom(KolomKepala(b, QString(), t),
                      {{QStringLiteral("nonota"), QStringLiteral("No. Faktur")},
                       {QStringLiteral("memo"), QStringLiteral("Memo")},
                       {QStringLiteral("diskabc"), QStringLiteral("Disk A+B+C")},
                       {QStringLiteral("subtotal"), QStringLiteral("Subtotal")},
                       {QStringLiteral("biayaangkut"), QStringLiteral("Biaya Angkut / Pengiriman")}}));
    std::vector<TIsiKolom> isi;
    QStringList kode;
    std::vector<TBarisStok> stok;
    for (const TBarisBeli& x : baris) {
        const auto d = [](Decimal v) { return QVariant::fromValue(v); };
        isi.insert(isi.end(), {{QStringLiteral("kodebarang"), x.KodeBarang, QStringLiteral("Kode Barang")},
                               {QStringLiteral("namabarang"), x.NamaBarang, QStringLiteral("Nama Barang")},
                               {QStringLiteral("qty"), d(x.Qty), QStringLiteral("Qty")},
                               {QStringLiteral("hargabeli"), d(x.HargaBeli), QStringLiteral("Harga Beli")},
                               {QStringLiteral("disknilai"), d(x.DiskNilai), QStringLiteral("Disk Nilai")},
                               {QStringLiteral("diskabc"), x.DiskAbc, QStringLiteral("Disk A+B+C")},
                               {QStringLiteral("hargajual"), d(x.HargaJual), QStringLiteral("Harga Jual")},
                               {QStringLiteral("memo"), x.Memo, QStringLiteral("Memo")}});
        kode << x.KodeBarang;
        // One entry per line in the same order as baris; the cost loop below pairs the two by
        // index.
        stok.push_back({x.KodeBarang, b.IdGudang, x.Qty, x.IdSatuan});
    }
    CekKolom(conn, QStringLiteral("belidetail"), isi);
    CekBarangAda(conn, kode);
    // Fills in Faktor, so it must run before the division below.
    IsiFaktorSatuan(conn, stok);
    // isi is used again for another table, so the line columns must go first. A price of 120 with
    // a DiskTotal() of 20 and a Faktor of 10 gives a cost of 10 per base unit.
    isi.clear();
    for (size_t i = 0; i < baris.size(); ++i)
        isi.push_back({QStringLiteral("hargapokok"),
                       QVariant::fromValue((baris[i].HargaBeli - baris[i].DiskTotal()) / stok[i].Faktor),
                       QStringLiteral("Harga Beli")});
    CekKolom(conn, QStringLiteral("barang"), isi);
}

// An update leaves nofaktur out of the changed columns and uses it as the condition instead.
void TulisKepala(db::Connection& conn, const TBeli& b, const QString& no, bool baru, const TTotalBeli& t) {
    const TFieldValues kolom = KolomKepala(b, no, t);
    if (baru)
        InsertData(conn, QStringLiteral("beli"), kolom);
    else
        UpdateData(conn, QStringLiteral("beli"), kolom.mid(1), {kolom.first()});
}

// All lines in one statement; the server rounds the new selling price.
void TulisBaris(db::Connection& conn, const QString& no, const std::vector<TBarisBeli>& baris) {
    // Expects lines from BarisDihitung, with DiskNominal filled in. CekBeli has already refused an
    // empty list, so there is at least one row.
    TKsSQL sql;
    sql.TableName = QStringLiteral("belidetail");
    int pos = 0;
    for (const TBarisBeli& b : baris) {
        // A line without a number of its own takes its position, counted from 1: the third line
        // with NoUrut 0 is stored as 3.
        ++pos;
        sql.AddRow({{"nofaktur", no},
                    {"nourut", b.NoUrut > 0 ? b.NoUrut : pos},
                    {"kodebarang", b.KodeBarang},
                    {"namabarang", b.NamaBarang},
                    {"qty", b.Qty},
                    {"idsatuan", b.IdSatuan},
                    {"hargabeli", b.HargaBeli},
                    {"diskpersen", b.DiskPersen},
                    {"disknominal", b.DiskNominal},
                    {"disknilai", b.DiskNilai},
                    {"diskabc", b.DiskAbc},
                    {"diskabcnominal", b.DiskAbcNominal},
                    {"hargajual", CodeSQL("ROUND(%1)", FloatToSQL(b.HargaJual))},
                    {"memo", b.Memo},
                    {"hargajual_lama", b.HargaJualLama},
                    {"status", b.Status},
                    {"kadaluarsa", Tgl(b.Kadaluarsa)}});
    }
    conn.execute(sql.InsertSQL());
}

// The type is part of the condition, so stock cards of another kind of transaction with the same
// number stay.
void HapusKartu(db::Connection& conn, const QString& no) {
    conn.execute(
        QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = :no AND jenistransaksi = :jenis"),
        {{QStringLiteral("no"), no}, {QStringLiteral("jenis"), int(jtPembelian)}});
}

} // namespace

// ---------------------------------------------------------------------------
// Arithmetic

void HitungBarisBeli(TBarisBeli& b) {
    b.DiskNominal = b.DiskPersen * b.HargaBeli / Seratus;
}

// A hargaDasar of 1,000 and a jumlahAsli of 12 give 12,000.
Decimal HargaSatuan(Decimal hargaDasar, Decimal jumlahAsli) {
    return hargaDasar * jumlahAsli;
}

// Tax is taken after all discounts, and freight is added untaxed. A subtotal of 100,000 with 10
// percent and 5,000 off leaves 85,000; 11 percent tax adds 9,350 and freight of 10,000 makes the
// total 104,350. Nothing is rounded here.
TTotalBeli HitungTotalBeli(const std::vector<TBarisBeli>& baris, Decimal diskPersen, Decimal diskNilai,
                           Decimal diskAbcNominal, Decimal pajakPersen, Decimal biayaAngkut) {
    TTotalBeli t;
    for (const TBarisBeli& b : baris)
        t.Subtotal += b.Subtotal();
    t.DiskNominal = diskPersen * t.Subtotal / Seratus;
    const Decimal dpp = t.Subtotal - (t.DiskNominal + diskNilai + diskAbcNominal);
    t.PajakNominal = dpp * pajakPersen / Seratus;
    t.Total = dpp + t.PajakNominal + biayaAngkut;
    return t;
}

// ---------------------------------------------------------------------------
// Save

namespace {
// Works on a copy, so the caller's purchase keeps the discounts it came with.
std::vector<TBarisBeli> BarisDihitung(const TBeli& b) {
    std::vector<TBarisBeli> baris = b.Baris;
    for (TBarisBeli& x : baris)
        HitungBarisBeli(x);
    return baris;
}

// BiayaAngkut counts only when DenganAngkut is set; a value left in the field is otherwise
// ignored.
TTotalBeli Total(const TBeli& b, const std::vector<TBarisBeli>& baris) {
    return HitungTotalBeli(baris, b.DiskPersen, b.DiskNilai, b.DiskAbcNominal, b.PajakPersen,
                           b.DenganAngkut ? b.BiayaAngkut : Decimal());
}
} // namespace

// Computes everything anew from the lines, so the result does not depend on a DiskNominal the
// caller may have left stale.
Decimal TotalBeli(const TBeli& b) {
    return Total(b, BarisDihitung(b)).Total;
}

// Needs no database. The first failed test decides the message: supplier, then quantity, then
// missing lines. A quantity of zero passes, and a trade-in needs no supplier.
void CekBeli(const TBeli& b) {
    if (!b.TukarTambah && b.IdSupplier <= 0)
        RaiseRefusal(SSupplierHarusDiisi);
    for (const TBarisBeli& x : b.Baris)
        if (x.Qty < Decimal(0))
            RaiseRefusal(SQtyMinus);
    if (b.Baris.empty())
        RaiseRefusal(SDetailBarangKosong);
}

// Returns the reason as text instead of raising it, so a caller can show it or refuse; an empty
// text means the purchase may go on. A supplier that is not found gives the same text as one not
// filled in. Trade-ins are not checked.
QString CekHutangSupplier(db::Connection& conn, const TBeli& b) {
    if (b.TukarTambah)
        return {};
    const TBatasKredit k =
        CekBatasKredit(conn, SisiHutang(), b.IdSupplier, b.IdTermin, TotalBeli(b), b.NoFaktur);
    if (!k.Ada)
        return SSupplierHarusDiisi;
    return k.Lewat ? TeksBatasHutang(k.NamaPihak) : QString();
}

QString SimpanBeli(db::Connection& conn, const TBeli& b, const QDate& TanggalServer) {
    // This and the calculations come before the transaction, so bad input is refused before any
    // row is locked.
    CekBeli(b);
    const std::vector<TBarisBeli> baris =
        HitungAngka(QStringLiteral("Subtotal"), [&] { return BarisDihitung(b); });
    const TTotalBeli total = HitungAngka(QStringLiteral("Subtotal"), [&] { return Total(b, baris); });
    // An empty number marks a new purchase; it decides below between insert and update, and
    // whether there are old rows to clear.
    const bool baru = b.NoFaktur.isEmpty();
    CekKolomBeli(conn, b, baris, total);

    db::Transaction t(conn);
    if (!baru) {
        // The lock comes before the first change, so the unposted state just tested still holds
        // when the rows are rewritten.
        KunciBelumPosting(conn, b.NoFaktur);
        CatatJurnalBatal(conn, sjPembelian, b.NoFaktur);
    }
    // Stock is locked after the header. Keep this order: two actions that take the same locks in
    // opposite orders can block each other.
    KunciStok(conn, Pasangan(baris, b.IdGudang));
    if (!b.TukarTambah) {
        // The credit limit is tested inside the transaction, next to the write it guards, and here
        // its text becomes a refusal.
        const QString tolak = CekHutangSupplier(conn, b);
        if (!tolak.isEmpty())
            RaiseRefusal(tolak);
    }
    // The number is drawn only after the checks above have passed, and it follows the document's
    // date.
    const QString no = baru ? GetNomorOtomatis(conn, 2, QStringLiteral("beli"), QStringLiteral("nofaktur"),
                                               QStringLiteral("tanggal"), b.Tanggal)
                            : b.NoFaktur;
    TulisKepala(conn, b, no, baru, total);
    // The old lines and stock cards are removed and written anew rather than compared, so lines
    // the user took out disappear as well.
    if (!baru) {
        conn.execute(QStringLiteral("DELETE FROM belidetail WHERE nofaktur = :no"),
                     {{QStringLiteral("no"), no}});
        HapusKartu(conn, no);
    }
    TulisBaris(conn, no, baris);
    // Gets only the document number, so the header and lines must be written before this call.
    PostingBeli(conn, no, TanggalServer, apSimpan);
    t.commit();
    return no;
}

// ---------------------------------------------------------------------------
// The list's actions

void PostingPembelian(db::Connection& conn, const QString& NoFaktur, const QDate& TanggalServer) {
    db::Transaction t(conn);
    const TKepalaBeli k = KunciBelumPosting(conn, NoFaktur);
    if (k.TukarTambah)
        RaiseRefusal(SBarangTT);
    PostingBeli(conn, NoFaktur, TanggalServer, apDaftar);
    t.commit();
}

QString UnpostingPembelian(db::Connection& conn, const QString& NoFaktur) {
    db::Transaction t(conn);
    // Reads the header directly, since KunciBelumPosting would refuse the posted purchase this
    // action needs.
    const TKepalaBeli k = KunciKepala(conn, NoFaktur);
    if (!k.Ada)
        RaiseRefusal(SDokumenTidakAda);
    if (k.Posting != 1)
        RaiseRefusal(SSudahDiunposting);
    if (k.TukarTambah)
        RaiseRefusal(SBarangTT);
    // Comes last, so a purchase that is not posted or is a trade-in gets its own message first.
    if (k.Diproses)
        RaiseRefusal(SBeliDiproses);
    // The journal number is known only after this call; it goes into the cancellation record and
    // back to the caller.
    const QString noJurnal = UnpostingBeli(conn, NoFaktur);
    CatatJurnalBatal(conn, sjPembelian, NoFaktur, noJurnal);
    t.commit();
    return noJurnal;
}

void HapusPembelian(db::Connection& conn, const QString& NoFaktur) {
    db::Transaction t(conn);
    // A posted purchase is refused, so it has to be unposted before it can be deleted.
    KunciBelumPosting(conn, NoFaktur);
    CatatJurnalBatal(conn, sjPembelian, NoFaktur);
    try {
        const db::Params p{{QStringLiteral("no"), NoFaktur}};
        // Lines go before the header they belong to, so that a foreign key between the two would
        // not stop the delete.
        conn.execute(QStringLiteral("DELETE FROM belidetail WHERE nofaktur = :no"), p);
        conn.execute(QStringLiteral("DELETE FROM beli WHERE nofaktur = :no"), p);
        HapusKartu(conn, NoFaktur);
    } catch (const db::DbError& e) {
        // 1451 is MySQL's code for a row that a foreign key still refers to. It becomes a message
        // for the user, while other database errors pass on unchanged. Either way the commit is
        // not reached.
        if (e.code() == 1451)
            RaiseRefusal(SDataSudahDigunakan);
        throw;
    }
    t.commit();
}

// ---------------------------------------------------------------------------
// The purchase picker's data

QString SqlDataBeli(const QString& tail) {
    return Sql(QStringLiteral("DataBeli")) + tail;
}

namespace {
// Both days are included. The values go in with one arg call, so a percent sign in one of them is
// not taken for a placeholder.
QString Periode(const QString& kolom, const QDate& d1, const QDate& d2) {
    return QStringLiteral(" WHERE %1 BETWEEN %2 AND %3")
        .arg(kolom, DateToSQL(QStringLiteral("yyyy-mm-dd"), d1), DateToSQL(QStringLiteral("yyyy-mm-dd"), d2));
}
} // namespace

// Kondisi is placed right after the WHERE of the period, so it must begin with its own " AND". The
// newest purchases come first.
QString SqlDaftarBeli(const QDate& d1, const QDate& d2, const QString& Kondisi) {
    const QString urut = QStringLiteral(" ORDER BY bl.tanggal DESC, bl.nofaktur DESC");
    if (Kondisi.isEmpty())
        return SqlDataBeli(Periode(QStringLiteral("DATE(bl.tanggal)"), d1, d2) + urut);
    // The joins let Kondisi filter on lines (bd) and items (b). They repeat a purchase once per
    // line, and GROUP BY brings it back to one row.
    return SqlDataBeli(QStringLiteral(" LEFT JOIN belidetail bd ON bd.nofaktur = bl.nofaktur "
                                      "LEFT JOIN barang b ON b.kodebarang = bd.kodebarang") +
                       Periode(QStringLiteral("DATE(bl.tanggal)"), d1, d2) + Kondisi +
                       QStringLiteral(" GROUP BY bl.nofaktur") + urut);
}

// Kondisi follows the period here too and needs its own " AND". Within a purchase the rows keep
// the order of nourut.
QString SqlLaporanBeli(const QDate& d1, const QDate& d2, const QString& Kondisi) {
    return Sql(QStringLiteral("LaporanBeli")) + Periode(QStringLiteral("bl.tanggal"), d1, d2) + Kondisi +
           QStringLiteral(" ORDER BY bl.tanggal, bl.nofaktur, bd.nourut");
}

// Leaves out trade-ins. HAVING can test tt as a result column of the select, which a WHERE in
// MySQL cannot do for an alias.
QString SqlPilihBeli() {
    return SqlDataBeli(QStringLiteral(" HAVING tt = 0 ORDER BY bl.tanggal DESC, bl.nofaktur DESC"));
}

// Without a current record the defaults are returned, so a caller can pass an empty list.
TDataBeli DataBeliDari(const db::Query& q, bool modeHutang) {
    TDataBeli d;
    if (q.isEmpty() || q.recNo() < 0)
        return d;
    d.tanggal = q.asDate(QStringLiteral("tanggal"));
    d.idsupplier = qint32(q.asInteger(QStringLiteral("idsupplier")));
    d.idgudang = qint32(q.asInteger(QStringLiteral("idgudang")));
    d.nofaktur = q.asString(QStringLiteral("nofaktur"));
    d.nonota = q.asString(QStringLiteral("nonota"));
    d.asalgudang = q.asString(QStringLiteral("asalgudang"));
    d.namasupplier = q.asString(QStringLiteral("namasupplier"));
    d.alamat = q.asString(QStringLiteral("alamat"));
    d.total = q.asDecimal(QStringLiteral("total"));
    // These two columns are read only in this mode, so other queries need not supply them.
    if (modeHutang) {
        d.totalygdibayarkan = q.asDecimal(QStringLiteral("totalygdibayarkan"));
        d.sisaHutang = q.asDecimal(QStringLiteral("sisaHutang"));
    }
    return d;
}
