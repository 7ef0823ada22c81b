/*
 * Saves, loads, posts, unposts and deletes sales invoices, and supplies their line and total
 * arithmetic and the statements behind the sales list and picker. Entered lines pass through
 * BarisTersimpan and HitungTotalJual, are checked against their columns, and then reach the
 * database in one transaction. Sold and trade-in lines travel in the same vector, told apart by
 * TukarTambah(): the sold ones become sale lines, the others a purchase tied to the sale.
 * SimpanJual and HapusPenjualan take their locks in the same sequence of header, stock and
 * customer, which keeps concurrent stations from deadlocking on each other, so a new step must
 * respect it.
 */
#include "sales/PenjualanUnit.h"
#include "finance/FinanceSql.h"
#include "finance/GLUnit.h"
#include "finance/PembayaranUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/StokHppUnit.h"
#include "platform/DbError.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "platform/SqlScript.h"
#include "purchasing/PembelianUnit.h"
#include "sales/PenjualanPOSSimpan.h"
#include "trade/PenjualanHitung.h"
#include "units/BatasKolom.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QStringList>
#include <map>
#include <stdexcept>

// These constants get external linkage only because the header, included above, declares them
// extern; a plain const at namespace scope would be private to its source file.
const QString SJualDiproses =
    QStringLiteral("Penjualan sudah diretur atau sudah ada penerimaan, tidak dapat di unposting");
const QString SDataSudahDipakai = QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus");
const QString SDataTersimpan = QStringLiteral("Your data has been saved successfully.");

// Q_INIT_RESOURCE declares an external function where it is expanded, so it cannot be used inside
// a namespace. That is why this wrapper stands before the unnamed namespace instead of within
// Sql().
static void initResources() {
    Q_INIT_RESOURCE(sales_sql);
}

namespace {

const Decimal Seratus(100);

QString Sql(const QString& name) {
    // The function-local static registers the resources exactly once, before the first read; the
    // comma expression only turns a void call into a value that can initialise it.
    static const bool once = (initResources(), true);
    (void)once;
    return db::readSqlResource(QStringLiteral(":/sales/sql/%1.sql").arg(name), true);
}

// The stored state of a sale, read under its row lock.
struct TKepalaJual {
    // False when no row was found; the other fields then keep their defaults, so Ada must be
    // tested before they are trusted to describe a sale.
    bool Ada = false;
    int Posting = 0;
    bool Diproses = false; // a return or a receipt of it
    int IdPelanggan = 0;
    int Poin = 0;
};

// The row lock lasts until the surrounding transaction ends, so the caller must already have one
// open; otherwise the state read here could change before it is acted on. NULL flags count as 0,
// so an old row without them reads as unposted and unprocessed.
TKepalaJual KunciKepala(db::Connection& conn, const QString& no) {
    auto q = Buka(
        conn,
        QStringLiteral("SELECT IFNULL(posting, 0), IFNULL(retur, 0) = 1 OR IFNULL(penerimaan, 0) = 1, "
                       "IFNULL(idpelanggan, 0), IFNULL(poin, 0) FROM jual WHERE nonota = :no FOR UPDATE"),
        {{QStringLiteral("no"), no}});
    TKepalaJual k;
    if (q->isEmpty())
        return k;
    k.Ada = true;
    k.Posting = q->rawValue(0, 0).toInt();
    k.Diproses = q->rawValue(0, 1).toInt() != 0;
    k.IdPelanggan = q->rawValue(0, 2).toInt();
    k.Poin = q->rawValue(0, 3).toInt();
    return k;
}

// The locked header of an action that expects it unposted (re-save, post, delete).
TKepalaJual KunciBelumPosting(db::Connection& conn, const QString& no) {
    const TKepalaJual k = KunciKepala(conn, no);
    // Existence is tested first because a missing sale comes back with Posting 0 and would
    // otherwise pass as an unposted one.
    if (!k.Ada)
        RaiseRefusal(SDokumenTidakAda);
    if (k.Posting == 1)
        RaiseRefusal(SSudahDiposting);
    return k;
}

// A sale's trade-in purchase: the purchase without supplier numbered by the sale.
struct TTukarTambah {
    QString NoFaktur; // empty: none
    std::vector<TBarisStok> Baris;
};

// The left join returns the purchase even when it has no lines, so NoFaktur can be set while Baris
// is empty. A purchase with two lines gives two rows: the same number twice and two entries in
// Baris.
TTukarTambah CariTukarTambah(db::Connection& conn, const QString& noNota) {
    auto q = Buka(conn,
                  QStringLiteral("SELECT bl.nofaktur, bl.idgudang, d.kodebarang FROM beli bl "
                                 "LEFT JOIN belidetail d ON d.nofaktur = bl.nofaktur "
                                 "WHERE bl.nonota = :no AND bl.idsupplier = 0 ORDER BY bl.nofaktur"),
                  {{QStringLiteral("no"), noNota}});
    TTukarTambah t;
    for (int r = 0; r < q->rowCount(); ++r) {
        t.NoFaktur = q->value(r, 0).toString();
        // A NULL item code is the joined blank of a purchase without lines. The quantity is 0
        // because callers use these entries to name the item and warehouse to lock, not to move an
        // amount.
        if (!q->value(r, 2).isNull())
            t.Baris.push_back({q->value(r, 2).toString(), q->rawValue(r, 1).toInt(), Decimal(0)});
    }
    return t;
}

// Takes the trade-in purchase back as purchase unposting does (refused when its
// goods were sold on) and, unless it is to be rewritten, deletes it.
void BatalkanTukarTambah(db::Connection& conn, const QString& noFaktur, bool hapus) {
    CatatJurnalBatal(conn, sjPembelian, noFaktur);
    UnpostingBeliTukarTambah(conn, noFaktur);
    // Without hapus the purchase rows stay in place, taken back but not removed, so that
    // TulisTukarTambah can rewrite them under the same number.
    if (!hapus)
        return;
    const db::Params p{{QStringLiteral("no"), noFaktur}};
    conn.execute(QStringLiteral("DELETE FROM belidetail WHERE nofaktur = :no"), p);
    conn.execute(QStringLiteral("DELETE FROM beli WHERE nofaktur = :no"), p);
}

// Locks the customer rows, ascending.
void KunciPelanggan(db::Connection& conn, std::vector<int> id) {
    // Sorting gives two saves with the same pair of customers one locking order. Duplicates and
    // the id 0, which means no customer, drop out: {0, 7} and {7, 7} both lock just customer 7.
    std::sort(id.begin(), id.end());
    id.erase(std::unique(id.begin(), id.end()), id.end());
    QStringList k;
    for (int i : id)
        if (i != 0)
            k << QString::number(i);
    // An empty IN () list is a syntax error in MySQL, so a sale without a customer must leave
    // here.
    if (k.isEmpty())
        return;
    // The result is discarded; the statement runs only for its row locks. The ids are integers
    // turned to text, so they can go into the statement without quoting.
    Buka(conn, QStringLiteral("SELECT idpelanggan FROM pelanggan WHERE idpelanggan IN (%1) "
                              "ORDER BY idpelanggan FOR UPDATE")
                   .arg(k.join(QLatin1Char(','))));
}

// Picks either the sold or the trade-in lines and gives each the invoice's warehouse, since a line
// carries none of its own. Quantities stay in the line's unit, which is why IdSatuan goes along.
std::vector<TBarisStok> BarisStok(const std::vector<TBarisJual>& baris, int gudang, bool tukarTambah) {
    std::vector<TBarisStok> s;
    for (const TBarisJual& b : baris)
        if (b.TukarTambah() == tukarTambah)
            s.push_back({b.KodeBarang, gudang, b.Qty, b.IdSatuan});
    return s;
}

// Turns the id 0, used in memory for "none", into an empty value, so the column holds no reference
// instead of pointing at a row 0.
QVariant Kunci(int id) {
    return id == 0 ? QVariant() : QVariant(id);
}

// The header's columns and values: on a re-save the 23 columns from `nofaktur` to
// `idjenisbayar`, nothing else.
TFieldValues KolomKepala(const TJual& j, const TTotalJual& t, qint64 poin) {
    // The percent discount and the tax amount come from the computed totals, while diskabcnominal
    // and disknilai are taken as entered. Posting is written as 1 straight away, which holds only
    // because SimpanJual calls PostingJual before the same transaction commits.
    return {{QStringLiteral("nofaktur"), j.NoFaktur},
            {QStringLiteral("tanggal"), j.Tanggal.date()},
            {QStringLiteral("idkaryawan"), j.IdKaryawan == 0 ? QVariant() : QVariant(j.IdKaryawan)},
            {QStringLiteral("idpelanggan"), j.IdPelanggan == 0 ? QVariant() : QVariant(j.IdPelanggan)},
            {QStringLiteral("idtermin"), j.IdTermin},
            {QStringLiteral("jatuhtempo"), j.JatuhTempo.isValid() ? QVariant(j.JatuhTempo) : QVariant()},
            {QStringLiteral("subtotal"), QVariant::fromValue(t.SubTotal)},
            {QStringLiteral("diskpersen"), QVariant::fromValue(j.DiskPersen)},
            {QStringLiteral("disknominal"), QVariant::fromValue(t.DiskNominal)},
            {QStringLiteral("disknilai"), QVariant::fromValue(j.DiskNilai)},
            {QStringLiteral("pajakpersen"), QVariant::fromValue(j.PajakPersen)},
            {QStringLiteral("pajaknominal"), QVariant::fromValue(t.PajakNominal)},
            {QStringLiteral("diskabc"), PotongKolom(j.DiskABC.trimmed(), 20)},
            {QStringLiteral("diskabcnominal"), QVariant::fromValue(j.DiskABCNominal)},
            {QStringLiteral("memo"), j.Memo},
            {QStringLiteral("iduser"), j.IdUser == 0 ? QVariant() : QVariant(j.IdUser)},
            {QStringLiteral("idgudang"), j.IdGudang},
            {QStringLiteral("posting"), 1},
            {QStringLiteral("jenisbayar"), j.JenisBayar},
            {QStringLiteral("nokartu"), j.NoKartu},
            {QStringLiteral("idbank"), j.IdBank},
            {QStringLiteral("poin"), poin},
            {QStringLiteral("idjenisbayar"), j.IdJenisBayar}};
}

// What the sale stores, against its columns before the first write; the texts the
// lines cut to their columns stay cut.
void CekKolomJual(db::Connection& conn, const TJual& j, const std::vector<TBarisJual>& baris,
                  const TTotalJual& t) {
    CekTanggalDokumen(j.Tanggal.date());
    // The points are worked out only later, under the customer's lock, so 0 is passed for them
    // here. Building the values with KolomKepala keeps the check on the same columns that
    // TulisKepala writes.
    CekKolom(conn, QStringLiteral("jual"),
             IsiKolom(KolomKepala(j, t, 0), {{QStringLiteral("nofaktur"), QStringLiteral("No Faktur")},
                                             {QStringLiteral("memo"), QStringLiteral("Memo")},
                                             {QStringLiteral("nokartu"), QStringLiteral("Nomor")}}));
    // The texts of all lines are gathered first so that one call checks them. Trade-in lines are
    // included, although they end up in the purchase and not in jualdetail.
    std::vector<TIsiKolom> isi;
    for (const TBarisJual& b : baris) {
        const std::vector<TIsiKolom> x = IsiKolomBarisJual(b.KodeBarang, b.NamaBarang, b.Memo);
        isi.insert(isi.end(), x.begin(), x.end());
    }
    CekKolom(conn, QStringLiteral("jualdetail"), isi);
}

void TulisKepala(db::Connection& conn, const TJual& j, const QString& no, bool baru, const TTotalJual& t,
                 qint64 poin) {
    // Only an insert adds `nonota` in front and `dari` behind; an update uses the number as its
    // condition and leaves `dari` as it was stored.
    const TFieldValues kolom = KolomKepala(j, t, poin);
    if (baru)
        InsertData(conn, QStringLiteral("jual"),
                   TFieldValues{{"nonota", no}} + kolom + TFieldValues{{"dari", 2}});
    else
        UpdateData(conn, QStringLiteral("jual"), kolom, {{"nonota", no}});
}

} // namespace

std::vector<TIsiKolom> IsiKolomBarisJual(const QString& KodeBarang, const QString& NamaBarang,
                                         const QString& Memo) {
    // The item code is passed uncut, unlike the name and memo: a shortened code could name a
    // different item, so an overlong one has to reach the column check as it is.
    return {{QStringLiteral("kodebarang"), KodeBarang, QStringLiteral("Kode Barang")},
            {QStringLiteral("namabarang"), PotongKolom(NamaBarang, 50), QStringLiteral("Nama Barang")},
            {QStringLiteral("memo"), PotongKolom(Memo, 50), QStringLiteral("Memo")}};
}

void TulisJualDetail(db::Connection& conn, const QString& no, const std::vector<TBarisJual>& baris,
                     bool BulatkanHarga, const std::vector<Decimal>& HargaPokok) {
    TKsSQL detail;
    detail.TableName = QStringLiteral("jualdetail");
    for (size_t i = 0; i < baris.size(); ++i) {
        const TBarisJual& b = baris[i];
        // Trade-in lines belong to the purchase that TulisTukarTambah writes. They still advance
        // i, so HargaPokok must hold an entry for them too: with lines sold, TT, sold, the third
        // line reads HargaPokok[2].
        if (b.TukarTambah())
            continue;
        const TSqlLiteral k = QuotedSQL(b.KodeBarang);
        // Cost and consignment are looked up by the server from the item row while inserting, with
        // an unknown item giving 0; a given HargaPokok entry takes the place of the cost lookup.
        // Of the status texts just "Bonus" is kept, and anything else is stored as "-".
        detail.AddRow(
            {{"nonota", no},
             {"nourut", b.NoUrut},
             {"kodebarang", k},
             {"namabarang", PotongKolom(b.NamaBarang, 50)},
             {"qty", b.Qty},
             {"idsatuan", Kunci(b.IdSatuan)},
             {"hargajual",
              BulatkanHarga ? CodeSQL("ROUND(%1)", FloatToSQL(b.HargaJual)) : FloatToSQL(b.HargaJual)},
             {"diskpersen", b.DiskPersen},
             {"disknominal", b.DiskNominal},
             {"disknilai", b.DiskNilai},
             {"diskabc", PotongKolom(b.DiskABC, 20)},
             {"diskabcnominal", b.DiskABCNominal},
             {"memo", PotongKolom(b.Memo, 50)},
             {"hargapokok",
              i < HargaPokok.size()
                  ? FloatToSQL(HargaPokok[i])
                  : CodeSQL("IFNULL((SELECT hargapokok FROM barang WHERE kodebarang = %1), 0)", k)},
             {"status", b.Status == QLatin1String("Bonus") ? b.Status : QStringLiteral("-")},
             {"konsinyasi", CodeSQL("IFNULL((SELECT konsinyasi FROM barang WHERE kodebarang = %1), 0)", k)}});
    }
    // An invoice made up of trade-in lines alone leaves no rows here, and an INSERT without values
    // would fail.
    if (detail.Rows.isEmpty())
        return;
    conn.execute(detail.InsertSQL());
}

namespace {

// The trade-in purchase of the sale's "TT" lines, new or rewritten under its number.
void TulisTukarTambah(db::Connection& conn, const TJual& j, const QString& noNota, const QString& noFaktur,
                      const std::vector<TBarisJual>& baris, const QDate& tanggalServer) {
    TBeli b;
    b.NoFaktur = noFaktur;
    // The sale's number on the purchase is the link CariTukarTambah searches by when the sale is
    // saved again or deleted.
    b.NoNota = noNota;
    b.Tanggal = j.Tanggal.date();
    b.IdKaryawan = j.IdKaryawan == 0 ? QVariant() : QVariant(j.IdKaryawan);
    b.IdGudang = j.IdGudang;
    b.IdTermin = 1;
    b.Memo = j.Memo;
    b.IdUser = j.IdUser == 0 ? QVariant() : QVariant(j.IdUser);
    b.DenganAngkut = false;
    b.TukarTambah = true;
    for (const TBarisJual& x : baris) {
        if (!x.TukarTambah())
            continue;
        TBarisBeli l;
        l.NoUrut = x.NoUrut;
        l.KodeBarang = x.KodeBarang;
        l.NamaBarang = PotongKolom(x.NamaBarang, 50);
        l.Qty = x.Qty;
        l.IdSatuan = x.IdSatuan;
        // What the cashier entered as the price of a trade-in line is what is paid for the goods,
        // so it becomes the buying price; the same figure is also handed on as HargaJual below.
        l.HargaBeli = x.HargaJual;
        l.DiskPersen = x.DiskPersen;
        l.DiskNilai = x.DiskNilai;
        l.DiskAbc = PotongKolom(x.DiskABC, 20);
        l.DiskAbcNominal = x.DiskABCNominal;
        l.HargaJual = x.HargaJual;
        l.Memo = x.Memo.isEmpty() ? QVariant() : QVariant(PotongKolom(x.Memo, 50));
        l.Status = QStringLiteral("TT");
        b.Baris.push_back(l);
    }
    SimpanBeli(conn, b, tanggalServer);
}

} // namespace

// ---------------------------------------------------------------------------
// Shared with the counter sale

QString TemplateNotaKasir() {
    // The setting is matched against a fixed list, so an arbitrary text never becomes part of the
    // file name. "80" gives NotaPenjualanPOS80.fr3, while "80mm" or an empty setting gives the
    // size 5 template.
    const QString u = Pengaturan[pgUkuranNota];
    for (const char* s : {"5", "7", "76", "80", "12"})
        if (u == QLatin1String(s))
            return QStringLiteral("NotaPenjualanPOS%1.fr3").arg(u);
    return QStringLiteral("NotaPenjualanPOS5.fr3");
}

void TulisRewardJual(db::Connection& conn, const QString& NoReward, int IdPelanggan, const QString& NoNota,
                     const QDateTime& Tanggal, const std::vector<TRewardPOS>& Reward, int IdUser) {
    // The caller draws NoReward before calling, so SimpanJual tests for an empty list itself to
    // avoid using up a number; this test only prevents an INSERT without rows.
    if (Reward.empty())
        return;
    TKsSQL r;
    r.TableName = QStringLiteral("rewardpoin_penukaran");
    int idx = 0;
    for (const TRewardPOS& w : Reward) {
        // The counter advances for each redemption, also one that brings its own Idx. Idx values
        // 0, 5, 0 are therefore stored as 1, 5, 3.
        ++idx;
        r.AddRow({{"nomor", NoReward},
                  {"idx", w.Idx ? w.Idx : idx},
                  {"idpelanggan", Kunci(IdPelanggan)},
                  {"nonota", NoNota},
                  {"tanggal", Tanggal},
                  {"jumlahpoin", w.JumlahPoin},
                  {"jenisreward", w.JenisReward},
                  {"nilaipenukaran", w.NilaiPenukaran},
                  {"diskonnominal", w.DiskonNominal},
                  {"diskonpersen", w.DiskonPersen},
                  {"kodebarang", w.KodeBarang},
                  {"kode", w.Kode},
                  {"namabarang", PotongKolom(w.NamaBarang, 50)},
                  {"jmlbarang", w.JmlBarang},
                  {"hargapokok", w.HargaPokok},
                  {"hargajual", w.HargaJual},
                  {"iduser", Kunci(IdUser)}});
    }
    conn.execute(r.InsertSQL());
}

// ---------------------------------------------------------------------------
// Arithmetic

void TBarisJual::Hitung() {
    // Replaces DiskNominal with the amount worked out from the percent, so a discount amount read
    // from storage does not survive this call. Use HitungSubTotal where the stored amount must
    // stand.
    const TNilaiBaris n = HitungBaris(HargaJual, Qty, DiskPersen, DiskNilai, DiskABCNominal);
    DiskNominal = n.DiskNominal;
    DiskTotal = n.DiskTotal;
    SubTotal = n.SubTotal;
}

void TBarisJual::HitungSubTotal() {
    // The three discounts are amounts per unit and are taken off the price before multiplying.
    // Price 1000 with discounts 100, 50 and 0 and quantity 3 gives DiskTotal 150 and SubTotal
    // 2550.
    DiskTotal = DiskNominal + DiskNilai + DiskABCNominal;
    SubTotal = (HargaJual - DiskTotal) * Qty;
}

TTotalJual HitungTotalJual(const std::vector<TBarisJual>& Baris, Decimal DiskPersen, Decimal DiskNilai,
                           Decimal DiskABCNominal, Decimal PajakPersen) {
    // Each line's SubTotal must already be computed. Sold lines of 1000 and a trade-in of 200 give
    // 800; 10 percent off is 80, a further DiskNilai of 20 leaves Dasar 700, and 11 percent tax
    // adds 77 for a Total of 777. Unlike on a line, the discounts here apply once to the whole
    // invoice. A trade-in worth more than the sold goods makes the result negative.
    TTotalJual t;
    for (const TBarisJual& b : Baris)
        t.SubTotal += b.TukarTambah() ? -b.SubTotal : b.SubTotal;
    t.DiskNominal = t.SubTotal * DiskPersen / Seratus;
    t.Dasar = t.SubTotal - (t.DiskNominal + DiskNilai + DiskABCNominal);
    t.PajakNominal = PajakPersen * t.Dasar / Seratus;
    t.Total = t.Dasar + t.PajakNominal;
    return t;
}

std::optional<Decimal> PotongQty(Decimal Qty, Decimal Faktor, Decimal Lainnya, Decimal Tersedia) {
    // A missing or negative factor counts as 1, which also keeps the division below from dividing
    // by zero.
    if (Faktor <= Decimal(0))
        Faktor = Decimal(1);
    if (Qty * Faktor + Lainnya <= Tersedia)
        return std::nullopt;
    // The other lines of the same item are served first and this line gets the rest. With 5 units
    // of factor 12, 10 already on other lines and 60 in stock, 70 is asked for, 50 is left, and
    // the line is cut to 4.1666.
    const Decimal sisa = Tersedia - Lainnya;
    // When the other lines alone use up the stock, nothing is left for this one, and a negative
    // remainder must not become a negative quantity.
    if (sisa <= Decimal(0))
        return Decimal(0);
    // Down at four places: the cut line never asks for more than is left.
    const std::int64_t units =
        static_cast<std::int64_t>((__int128(sisa.units()) * Decimal::One) / Faktor.units());
    // The remainder is scaled up before the integer division so that four places survive, and in
    // 128 bits because that product can exceed 64. Here 4.1666 times 12 is 49.9992, still within
    // the 50 left, where rounding to 4.1667 would ask for 50.0004.
    return Decimal::fromUnits(units);
}

void GantiSatuan(TBarisJual& b, int IdSatuan, const QString& Satuan, Decimal Faktor) {
    // The quantity is left alone: 2 pieces become 2 dozen, not a sixth of one. The price always
    // restarts from the base price, so 1000 with factor 12 gives 12000 and a price typed by hand
    // is lost. QtyAda stays valid because it is in base units.
    b.IdSatuan = IdSatuan;
    b.Satuan = Satuan;
    b.HargaJual = Faktor * b.HargaJualTemp;
    b.Hitung();
}

// ---------------------------------------------------------------------------
// Save

std::vector<TBarisJual> BarisTersimpan(const std::vector<TBarisJual>& Baris) {
    std::vector<TBarisJual> out;
    int n = 0;
    // The loop variable is a copy on purpose: the caller's lines keep their numbers and amounts
    // while the copy is completed.
    for (TBarisJual b : Baris) {
        ++n;
        if (b.KodeBarang.trimmed().isEmpty())
            continue;
        // Skipped blank lines are counted too, so a line without a number takes its position as
        // entered: item, blank, item become 1 and 3. A number the line already has is kept.
        if (b.NoUrut <= 0)
            b.NoUrut = n;
        b.Hitung();
        out.push_back(b);
    }
    return out;
}

TTotalJual TotalJual(const TJual& j) {
    // Uses the same filtered and recomputed lines as the save, so the amount tested against the
    // credit limit is the amount that gets stored, whatever the passed lines hold as their
    // SubTotal.
    return HitungTotalJual(BarisTersimpan(j.Baris), j.DiskPersen, j.DiskNilai, j.DiskABCNominal,
                           j.PajakPersen);
}

QString CekPiutangPelanggan(db::Connection& conn, const TJual& j) {
    const TBatasKredit k =
        CekBatasKredit(conn, SisiPiutang(), j.IdPelanggan, j.IdTermin, TotalJual(j).Total, j.NoNota);
    return k.Lewat ? TeksBatasPiutang(k.NamaPihak) : QString();
}

QString SimpanJual(db::Connection& conn, const TJual& j, const QDate& TanggalServer) {
    // Filtering, arithmetic and column checks run before the transaction opens, so input refused
    // here has taken no locks and drawn no number.
    const std::vector<TBarisJual> baris =
        HitungAngka(QStringLiteral("Subtotal"), [&] { return BarisTersimpan(j.Baris); });
    // A line below 0 would raise the running stock without a layer behind it.
    for (const TBarisJual& b : baris)
        if (b.Qty < Decimal(0))
            RaiseRefusal(SQtyMinus);
    const TTotalJual total = HitungAngka(QStringLiteral("Subtotal"), [&] {
        return HitungTotalJual(baris, j.DiskPersen, j.DiskNilai, j.DiskABCNominal, j.PajakPersen);
    });
    CekKolomJual(conn, j, baris, total);
    const bool baru = j.NoNota.isEmpty();
    const QDate hari = j.Tanggal.date();
    // Not const like tt, because IsiFaktorSatuan fills in the unit factors on this list before the
    // stock check.
    std::vector<TBarisStok> jual = BarisStok(baris, j.IdGudang, false);
    const std::vector<TBarisStok> tt = BarisStok(baris, j.IdGudang, true);

    db::Transaction t(conn);
    // 1. The loaded sale, unposted as it was loaded.
    TKepalaJual lama;
    // For a new sale both records stay at their defaults: customer 0 is dropped by KunciPelanggan,
    // and an empty NoFaktur makes step 7 create the purchase.
    TTukarTambah tukarLama;
    if (!baru) {
        lama = KunciBelumPosting(conn, j.NoNota);
        // Read after the header is locked, so another save or delete of this sale cannot replace
        // the purchase in between.
        tukarLama = CariTukarTambah(conn, j.NoNota);
        CatatJurnalBatal(conn, sjPenjualan, j.NoNota);
    }
    // 2. The running stock of the sold, traded-in and formerly traded-in items.
    std::vector<TBarisStok> kunci = jual;
    kunci.insert(kunci.end(), tt.begin(), tt.end());
    // The old trade-in items must be locked here even when the new lines no longer name them,
    // because step 7 takes their goods back and locking them that late would break the order.
    kunci.insert(kunci.end(), tukarLama.Baris.begin(), tukarLama.Baris.end());
    KunciStok(conn, kunci);
    // Only sold lines are checked, since trade-in lines bring goods in. It must follow KunciStok:
    // without the locks two sales could both count the same remaining stock.
    if (StokDibatasi(j.JualStokNol)) {
        IsiFaktorSatuan(conn, jual);
        CekStokKeluar(conn, jual, SQtyMelebihiStok);
    }
    // 3. The customers (the stored one first when it changed), then the credit check.
    KunciPelanggan(conn, {lama.IdPelanggan, j.IdPelanggan});
    // Comes after the customer lock so that two saves for one customer cannot both pass on the
    // same remaining credit.
    const QString tolak = CekPiutangPelanggan(conn, j);
    if (!tolak.isEmpty())
        RaiseRefusal(tolak);
    // 4. The sale's number.
    const QString no = baru ? GetNomorOtomatis(conn, 1, QStringLiteral("jual"), QStringLiteral("nonota"),
                                               QStringLiteral("tanggal"), hari)
                            : j.NoNota;
    // 5. Points: the stored sale's earning and redemptions go back first.
    if (!baru)
        HapusPoinPenjualan(conn, no);
    bool hitungPoin = false;
    {
        auto q =
            Buka(conn, QStringLiteral("SELECT IFNULL(hitungpoin, 0) FROM pelanggan WHERE idpelanggan = :id"),
                 {{QStringLiteral("id"), j.IdPelanggan}});
        // An invoice without a customer finds no row and earns no points.
        hitungPoin = !q->isEmpty() && q->rawValue(0, 0).toInt() == 1;
    }
    // Points are based on the sum of the lines less the trade-in, before the invoice discounts and
    // tax.
    const qint64 poin = HitungPoin(hitungPoin, total.SubTotal, j.BatasPoin, j.PengaliPoin);

    // 6. Header and lines, stock card, running stock and cost of goods.
    TulisKepala(conn, j, no, baru, total, poin);
    // A re-save replaces the lines instead of comparing them: the old ones and the sale's stock
    // card rows go first, or posting again would leave the movements on the card twice. The
    // transaction kind in the condition spares card rows of other documents that share the number.
    if (!baru) {
        conn.execute(QStringLiteral("DELETE FROM jualdetail WHERE nonota = :no"),
                     {{QStringLiteral("no"), no}});
        conn.execute(
            QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = :no AND jenistransaksi = :k"),
            {{QStringLiteral("no"), no}, {QStringLiteral("k"), int(jtPenjualan)}});
    }
    TulisJualDetail(conn, no, baris, true);
    // PostingJual is given just the number, so header and lines must be in the database before it
    // runs. It also settles the cost that TulisJualDetail, called without HargaPokok, took from
    // the item.
    PostingJual(conn, no, j.MetodeHPP, apSimpan);
    // Earned and redeemed points are applied together. The stored sale's points were returned in
    // step 5; without that a re-save would count them twice.
    UbahPoinPelanggan(conn, j.IdPelanggan, poin, BiayaReward(j.Reward));

    // 7. The trade-in purchase: the stored one goes back first, then it is
    // rewritten under its number, made, or deleted when no trade-in line is left.
    if (!tukarLama.NoFaktur.isEmpty())
        BatalkanTukarTambah(conn, tukarLama.NoFaktur, tt.empty());
    // An empty NoFaktur stands for a purchase not yet stored; otherwise the one just taken back
    // keeps its number.
    if (!tt.empty())
        TulisTukarTambah(conn, j, no, tukarLama.NoFaktur, baris, TanggalServer);

    // 8. The redemptions entered with the sale, numbered only when there are any.
    if (!j.Reward.empty()) {
        const QString noReward = GetNomorOtomatis(conn, 18, QStringLiteral("rewardpoin_penukaran"),
                                                  QStringLiteral("nomor"), QStringLiteral("tanggal"), hari);
        TulisRewardJual(conn, noReward, j.IdPelanggan, no, j.Tanggal, j.Reward, j.IdUser);
    }
    t.commit();
    // The number is handed out only after the commit, so the caller never holds one for a sale
    // that was rolled back.
    return no;
}

TBarisJual BarisJualDari(const db::Query& d) {
    TBarisJual b;
    b.NoUrut = int(d.asInteger(QStringLiteral("nourut")));
    b.KodeBarang = d.asString(QStringLiteral("kodebarang"));
    b.Kode = d.asString(QStringLiteral("kode"));
    b.NamaBarang = d.asString(QStringLiteral("namabarang"));
    b.Grup = d.asString(QStringLiteral("grup"));
    b.Qty = d.asDecimal(QStringLiteral("qty"));
    b.QtyAda = d.asDecimal(QStringLiteral("qtyada"));
    b.IdSatuan = int(d.asInteger(QStringLiteral("idsatuan")));
    b.Satuan = d.asString(QStringLiteral("satuan"));
    b.HargaJual = d.asDecimal(QStringLiteral("hargajual"));
    // Two datasets are read here and the `faktor` column tells them apart: stored lines have it
    // and need their base price derived, while the entry window's rows carry hargaasli and
    // hargajualtemp themselves.
    if (d.fieldIndex(QStringLiteral("faktor")) >= 0) {
        // The base price of a stored line: its own price over its unit's factor.
        const Decimal faktor = d.asDecimal(QStringLiteral("faktor"));
        b.HargaAsli = b.HargaJual;
        // A price of 12000 in a unit of factor 12 gives the base price 1000, from which
        // GantiSatuan can price any other unit. A zero or missing factor leaves the price as it
        // is.
        b.HargaJualTemp = faktor.isZero() ? b.HargaJual : b.HargaJual / faktor;
    } else {
        b.HargaAsli = d.asDecimal(QStringLiteral("hargaasli"));
        b.HargaJualTemp = d.asDecimal(QStringLiteral("hargajualtemp"));
    }
    b.DiskPersen = d.asDecimal(QStringLiteral("diskpersen"));
    b.DiskNominal = d.asDecimal(QStringLiteral("disknominal"));
    b.DiskNilai = d.asDecimal(QStringLiteral("disknilai"));
    b.DiskABC = d.asString(QStringLiteral("diskabc"));
    b.DiskABCNominal = d.asDecimal(QStringLiteral("diskabcnominal"));
    b.Memo = d.asString(QStringLiteral("memo"));
    b.Status = d.asString(QStringLiteral("status"));
    if (b.Status.isEmpty())
        b.Status = QStringLiteral("-");
    // HitungSubTotal and not Hitung, so the stored discount amount is shown as saved instead of
    // being worked out again from the percent.
    b.HitungSubTotal();
    return b;
}

TRewardPOS RewardDari(const db::Query& r) {
    TRewardPOS w;
    // Keeping the stored Idx lets TulisRewardJual write the redemption back under the same index
    // on a re-save.
    w.Idx = int(r.asInteger(QStringLiteral("idx")));
    w.JumlahPoin = int(r.asInteger(QStringLiteral("jumlahpoin")));
    w.JenisReward = r.asString(QStringLiteral("jenisreward"));
    w.NilaiPenukaran = r.asDecimal(QStringLiteral("nilaipenukaran"));
    w.DiskonNominal = r.asDecimal(QStringLiteral("diskonnominal"));
    w.DiskonPersen = r.asDecimal(QStringLiteral("diskonpersen"));
    w.KodeBarang = r.asString(QStringLiteral("kodebarang"));
    w.Kode = r.asString(QStringLiteral("kode"));
    w.NamaBarang = r.asString(QStringLiteral("namabarang"));
    w.JmlBarang = int(r.asInteger(QStringLiteral("jmlbarang")));
    w.HargaPokok = r.asDecimal(QStringLiteral("hargapokok"));
    w.HargaJual = r.asDecimal(QStringLiteral("hargajual"));
    return w;
}

TMuatJual MuatJual(db::Connection& conn, const QString& NoNota) {
    // Loads without locking, so the sale may be posted or deleted while it is open in the window;
    // KunciBelumPosting catches that when it is saved.
    auto h = Buka(conn, Sql(QStringLiteral("MuatJual")), {{QStringLiteral("nonota"), NoNota}});
    if (h->isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    TMuatJual m;
    TJual& j = m.Jual;
    j.NoNota = NoNota;
    // Kept as a QVariant so that NULL, no invoice number, stays distinct from an empty text and is
    // stored as NULL again.
    j.NoFaktur = h->value(QStringLiteral("nofaktur"));
    j.Tanggal = h->value(QStringLiteral("tanggal")).toDateTime();
    j.IdKaryawan = int(h->asInteger(QStringLiteral("idkaryawan")));
    j.IdPelanggan = int(h->asInteger(QStringLiteral("idpelanggan")));
    j.IdTermin = int(h->asInteger(QStringLiteral("idtermin")));
    j.JatuhTempo = h->value(QStringLiteral("jatuhtempo")).toDate();
    j.IdGudang = int(h->asInteger(QStringLiteral("idgudang")));
    j.DiskPersen = h->asDecimal(QStringLiteral("diskpersen"));
    j.DiskNilai = h->asDecimal(QStringLiteral("disknilai"));
    j.DiskABC = h->asString(QStringLiteral("diskabc"));
    j.DiskABCNominal = h->asDecimal(QStringLiteral("diskabcnominal"));
    j.PajakPersen = h->asDecimal(QStringLiteral("pajakpersen"));
    j.Memo = h->asString(QStringLiteral("memo"));
    j.IdUser = int(h->asInteger(QStringLiteral("iduser")));
    // Reduces whatever is stored to the two texts the window knows: "CASH" and "cash" become
    // "Cash", everything else, also an empty value, "Non Cash".
    j.JenisBayar =
        h->asString(QStringLiteral("jenisbayar")).compare(QLatin1String("cash"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("Cash")
            : QStringLiteral("Non Cash");
    j.NoKartu = h->asString(QStringLiteral("nokartu"));
    j.IdBank = int(h->asInteger(QStringLiteral("idbank")));
    j.IdJenisBayar = int(h->asInteger(QStringLiteral("idjenisbayar")));
    m.NamaPelanggan = h->asString(QStringLiteral("namapelanggan"));
    m.Alamat = h->asString(QStringLiteral("alamat"));
    m.NamaKaryawan = h->asString(QStringLiteral("namakaryawan"));
    m.NamaTermin = h->asString(QStringLiteral("namatermin"));
    m.AsalGudang = h->asString(QStringLiteral("asalgudang"));
    m.IdHarga = int(h->asInteger(QStringLiteral("idharga")));
    m.TotalPoin = int(h->asInteger(QStringLiteral("totalpoin")));

    // Needs the header first, because the stock shown for the lines is that of the sale's own
    // warehouse.
    auto d = Buka(conn, Sql(QStringLiteral("MuatJualDetail")),
                  {{QStringLiteral("nonota"), NoNota}, {QStringLiteral("gudang"), j.IdGudang}});
    for (d->first(); !d->eof(); d->next())
        j.Baris.push_back(BarisJualDari(*d));

    auto r = Buka(
        conn, QStringLiteral("SELECT * FROM rewardpoin_penukaran WHERE nonota = :nonota ORDER BY nomor, idx"),
        {{QStringLiteral("nonota"), NoNota}});
    for (r->first(); !r->eof(); r->next())
        j.Reward.push_back(RewardDari(*r));
    return m;
}

// ---------------------------------------------------------------------------
// The list's actions

void PostingPenjualan(db::Connection& conn, const QString& NoNota, const QString& MetodeHPP,
                      const QString& JualStokNol) {
    // The posting locks the sale's row first and refuses it gone ("Data tidak
    // ditemukan") or posted ("Transaksi sudah diposting") before writing anything.
    db::Transaction t(conn);
    // Here the posting itself is told whether stock is limited; SimpanJual leaves that argument
    // out because it has already checked the stock under its locks.
    PostingJual(conn, NoNota, MetodeHPP, apDaftar, StokDibatasi(JualStokNol));
    t.commit();
}

void PostingPenjualanBanyak(db::Connection& conn, const QStringList& NoNota, const QString& MetodeHPP,
                            const QString& JualStokNol, int PerTransaksi) {
    // Few hundred sales a transaction: one durable commit for each batch instead
    // of each sale, while a batch's locks stay short enough for the other stations.
    for (qsizetype awal = 0; awal < NoNota.size(); awal += PerTransaksi) {
        db::Transaction t(conn);
        PostingJualBanyak(conn, NoNota.mid(awal, PerTransaksi), MetodeHPP, StokDibatasi(JualStokNol));
        t.commit();
    }
}

QString UnpostingPenjualan(db::Connection& conn, const QString& NoNota) {
    db::Transaction t(conn);
    const TKepalaJual k = KunciKepala(conn, NoNota);
    if (!k.Ada)
        RaiseRefusal(SDokumenTidakAda);
    if (k.Posting != 1)
        RaiseRefusal(SSudahDiunposting);
    // A return or receipt builds on the posted sale, so it must be undone before the sale can be
    // unposted.
    if (k.Diproses)
        RaiseRefusal(SJualDiproses);
    const QString noJurnal = UnpostingJual(conn, NoNota);
    // Recording the cancelled journal number in the same transaction keeps it known even if the
    // caller fails before taking the journal back after the commit.
    CatatJurnalBatal(conn, sjPenjualan, NoNota, noJurnal);
    t.commit();
    return noJurnal;
}

void HapusPenjualan(db::Connection& conn, const QString& NoNota) {
    db::Transaction t(conn);
    const TKepalaJual k = KunciBelumPosting(conn, NoNota);
    const TTukarTambah tukar = CariTukarTambah(conn, NoNota);
    CatatJurnalBatal(conn, sjPenjualan, NoNota);
    // Only the trade-in goods still have to be taken out of stock; the sale itself is unposted, so
    // its sold items need no lock here.
    KunciStok(conn, tukar.Baris);
    KunciPelanggan(conn, {k.IdPelanggan});
    try {
        // Points and the trade-in purchase are undone while the sale still exists, and the sale's
        // own rows go last.
        HapusPoinPenjualan(conn, NoNota);
        if (!tukar.NoFaktur.isEmpty())
            BatalkanTukarTambah(conn, tukar.NoFaktur, true);
        const db::Params p{{QStringLiteral("no"), NoNota}};
        conn.execute(QStringLiteral("DELETE FROM jualdetail WHERE nonota = :no"), p);
        conn.execute(QStringLiteral("DELETE FROM jual WHERE nonota = :no"), p);
        conn.execute(
            QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = :no AND jenistransaksi = 1"), p);
    } catch (const db::DbError& e) {
        // 1451 is MySQL's error for deleting a row that a foreign key still refers to, which here
        // means another document uses the sale. Other errors are rethrown unchanged.
        if (e.code() == 1451)
            RaiseRefusal(SDataSudahDipakai);
        throw;
    }
    t.commit();
}

// ---------------------------------------------------------------------------
// The sales list and the sale picker

QString SqlDataJual(const QString& Tail) {
    // The statement text has a {Tambahan} slot for extra columns. The plain list empties it, while
    // SqlPiutangPelanggan fills it with the receipt columns.
    return Sql(QStringLiteral("DataJual")).replace(QStringLiteral("{Tambahan}"), QString()) + Tail;
}

QString SqlDataJualDetail() {
    return Sql(QStringLiteral("DataJualDetail"));
}

QString EkorPeriodeJual(const QDate& Dari, const QDate& Sampai) {
    // The upper bound is exclusive and one day on: 1 to 31 March becomes from 1 March to before 1
    // April, so sales at any time on the 31st are included.
    return QStringLiteral(" WHERE j.tanggal >= %1 AND j.tanggal < %2 ORDER BY j.tanggal DESC, j.nonota DESC")
        .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), Dari),
             DateToSQL(QStringLiteral("yyyy-mm-dd"), Sampai.addDays(1)));
}

TSqlPilihJual SqlPiutangPelanggan(int IdPelanggan) {
    TSqlPilihJual s;
    // SUM over no rows is NULL, so IFNULL makes a sale without receipts count as 0 received.
    const QString terbayar = QStringLiteral(
        "IFNULL((SELECT SUM(a.`saldo`) FROM `penerimaan_penyelesaian` a WHERE a.`nonota` = j.`nonota`), 0)");
    // Rebuilds the Total of HitungTotalJual from the stored columns, so a change to that formula
    // has to be repeated here.
    const QString total = QStringLiteral("COALESCE(j.`subtotal` - j.`disknominal` - j.`disknilai` - "
                                         "j.`diskabcnominal` + j.`pajaknominal`, 0)");
    // The remainder is filtered with HAVING because a column alias cannot be used in WHERE. The
    // last arg() applies only to the literal it follows, so percent signs in the resource text are
    // not touched by it. A sale received beyond its total also stays in, since its remainder is
    // not 0.
    s.Sql =
        Sql(QStringLiteral("DataJual"))
            .replace(
                QStringLiteral("{Tambahan}"),
                QStringLiteral(", %1 AS totalygdibayarkan, %2 - %1 AS sisapiutang").arg(terbayar, total)) +
        QStringLiteral(" WHERE j.`idpelanggan` = %1 AND j.`idtermin` <> 1 HAVING sisapiutang <> 0 "
                       "ORDER BY j.`jatuhtempo`, j.`nonota`")
            .arg(IdPelanggan);
    return s;
}

TDataJual DataJualDari(const db::Query& q, bool modePiutang) {
    TDataJual d;
    // Without a current row the record goes back blank, and its empty nonota tells the picker's
    // caller that nothing was chosen.
    if (q.isEmpty() || q.recNo() < 0)
        return d;
    d.tanggal = q.value(QStringLiteral("tanggal")).toDateTime();
    d.idpelanggan = int(q.asInteger(QStringLiteral("idpelanggan")));
    d.idgudang = int(q.asInteger(QStringLiteral("idgudang")));
    d.nonota = q.asString(QStringLiteral("nonota"));
    d.namapelanggan = q.asString(QStringLiteral("namapelanggan"));
    d.alamat = q.asString(QStringLiteral("alamat"));
    d.nofaktur = q.asString(QStringLiteral("nofaktur"));
    d.asalgudang = q.asString(QStringLiteral("asalgudang"));
    d.total = q.asDecimal(QStringLiteral("total"));
    // These two columns exist only in the statement SqlPiutangPelanggan builds, so they are read
    // only when the caller says the dataset came from it.
    if (modePiutang) {
        d.totalygdibayarkan = q.asDecimal(QStringLiteral("totalygdibayarkan"));
        d.sisapiutang = q.asDecimal(QStringLiteral("sisapiutang"));
    }
    return d;
}
