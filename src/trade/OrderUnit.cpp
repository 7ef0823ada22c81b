/*
 * Turns the lines being edited for a customer or supplier order into stored rows, and stored rows
 * back into lines. The caller picks a side's TSisiOrder, and the SQL here takes its table and
 * column names from it. On one connection, the temporary table from SqlBuatTempOrder is filled by
 * TambahBarisTemp or IsiTempOrder and read by BacaTempOrder into the lines that SimpanOrder takes.
 * A save leaves the order posted, so PostingOrder must unpost it before it can be saved again or
 * deleted. Amounts are recomputed from prices and percentages on the way in, so a derived amount
 * handed over by the caller is not relied on.
 */
#include "trade/OrderUnit.h"
#include "finance/FinanceSql.h"
#include "finance/PembayaranUnit.h"
#include "inventory/PostingStokUnit.h"
#include "masterdata/KatalogBarang.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QStringList>

// Reached through TeksBatas of the customer side. CekBatasOrder signals a refusal by a non-empty
// text, so the result must not become empty for a nameless party; the fixed words see to that.
QString TeksBatasPiutang(const QString& namaPelanggan) {
    return QStringLiteral("Jumlah hutang pelanggan ") + namaPelanggan +
           QStringLiteral(" telah mencapai batas, silakan ingatkan pelanggan yang dimaksud");
}

QString TeksBatasHutang(const QString& namaSupplier) {
    return QStringLiteral("Hutang anda terhadap supplier ") + namaSupplier +
           QStringLiteral(" sudah mencapai batas, Silakan anda bayar tagihan terlebih dahulu");
}

// The values are matched to the members of TSisiOrder by position, so a member added or moved
// there must be added or moved in both side functions. Neighbouring strings would swap without a
// compile error. The object is built at the first call and shared by later ones.
const TSisiOrder& SisiOrderPelanggan() {
    static const TSisiOrder s{22,
                              45,
                              QStringLiteral("orderpelanggan"),
                              QStringLiteral("orderpelanggandetail"),
                              QStringLiteral("orderdetailtemp"),
                              QStringLiteral("idpelanggan"),
                              QStringLiteral("pelanggan"),
                              QStringLiteral("hargajual"),
                              QStringLiteral("hargajualtemp"),
                              true,
                              SisiPiutang(),
                              &TeksBatasPiutang};
    return s;
}

const TSisiOrder& SisiOrderSupplier() {
    // The false here does two things: TulisKepala leaves out the two goods columns, and BacaOrder
    // takes this as the side whose party has no price level and uses 1.
    static const TSisiOrder s{21,
                              44,
                              QStringLiteral("ordersupplier"),
                              QStringLiteral("ordersupplierdetail"),
                              QStringLiteral("ordersupplierdetailtemp"),
                              QStringLiteral("idsupplier"),
                              QStringLiteral("supplier"),
                              QStringLiteral("hargabeli"),
                              QStringLiteral("hargabelitemp"),
                              false,
                              SisiHutang(),
                              &TeksBatasHutang};
    return s;
}

namespace {
using db::lit::Name;

// Percentages are held as plain numbers, so 10 means ten percent and each use divides by this.
const Decimal Seratus(100);

QVariant Dec(Decimal d) {
    return QVariant::fromValue(d);
}

// The stored `posting` of an order under its row lock; -1 when there is none.
int KunciKepala(db::Connection& conn, const TSisiOrder& s, const QString& nomor) {
    // FOR UPDATE holds the row until the transaction ends, so callers open a db::Transaction
    // first; otherwise the value could change between this check and their write. A NULL `posting`
    // reads as 0, which keeps -1 free to mean that the order does not exist.
    auto q =
        Buka(conn,
             QStringLiteral("SELECT IFNULL(`posting`, 0) AS posting FROM %1 WHERE `nomor` = :n FOR UPDATE")
                 .arg(Name(s.Tabel)),
             {{QStringLiteral("n"), nomor}});
    return q->isEmpty() ? -1 : int(q->asInteger(QStringLiteral("posting")));
}

// The locked header of an action that needs it unposted (re-save, delete).
void KunciBelumPosting(db::Connection& conn, const TSisiOrder& s, const QString& nomor) {
    // The stored value decides, not what the caller loaded earlier, since another user may have
    // posted or deleted the order in the meantime. A value other than 1 counts as unposted.
    const int posting = KunciKepala(conn, s, nomor);
    if (posting < 0)
        RaiseRefusal(SDokumenTidakAda);
    if (posting == 1)
        RaiseRefusal(SSudahDiposting);
}

// Writes one header by insert or update from a single column list, so both paths store the same
// fields. Typed inputs come from o and derived amounts from t, which must have been computed from
// the same o. Because `posting` is written as 1 on both paths, re-saving an unposted order posts
// it again.
void TulisKepala(db::Connection& conn, const TSisiOrder& s, const TOrder& o, const QString& nomor, bool baru,
                 const TTotalOrder& t) {
    TFieldValues k{{"tanggal", o.Tanggal},
                   {"perkiraantglsiap", o.PerkiraanTglSiap},
                   {"idkaryawan", o.IdKaryawan},
                   {s.KolomPihak, o.IdPihak},
                   {"subtotal", t.Subtotal},
                   {"diskpersen", o.DiskPersen},
                   {"disknominal", t.DiskNominal},
                   {"disknilai", o.DiskNilai},
                   {"pajakpersen", o.PajakPersen},
                   {"pajaknominal", t.PajakNominal},
                   {"diskabc", o.DiskAbc.trimmed()},
                   {"diskabcnominal", o.DiskAbcNominal},
                   {"bayar", o.Bayar},
                   {"jenisbayar", o.NonCash ? QStringLiteral("Non Cash") : QStringLiteral("Cash")},
                   {"nokartu", o.NoKartu},
                   {"idbank", o.IdBank},
                   {"kembalian", t.Kembalian},
                   {"idjenisbayar", o.IdJenisBayar},
                   {"memo", o.Memo},
                   {"posting", 1},
                   {"posting_ak", 0},
                   {"iduser", o.IdUser}};
    // The customer side records the goods as not ready and not sold again on every
    // save; the supplier side leaves both to their defaults and to whatever is stored.
    if (s.StatusBarang) {
        // These are appended before the quoting loop so that their names get quoted too.
        k.append({"brgsiap", 0});
        k.append({"brgdijual", 0});
    }
    // Every column quoted: the two sides' tables name some columns by the side.
    for (TFieldValue& c : k)
        c.Field = Name(c.Field);
    // `nomor` is joined on after the loop because it is already quoted here. On an update it
    // serves as the condition and is not among the changed columns, so an order keeps its number.
    if (baru)
        InsertData(conn, Name(s.Tabel), TFieldValues{{"`nomor`", nomor}} + k);
    else
        UpdateData(conn, Name(s.Tabel), k, {{"`nomor`", nomor}});
}

// Replaces the whole set of lines instead of comparing old and new, so a line removed in the
// window disappears from the store. It relies on the caller's transaction: without it, a failed
// insert would leave the order with its old lines gone.
void TulisBaris(db::Connection& conn, const TSisiOrder& s, const QString& nomor,
                const std::vector<TBarisOrder>& baris) {
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE `nomor` = :n").arg(Name(s.TabelDetail)),
                 {{QStringLiteral("n"), nomor}});
    // An order without lines ends here with its old ones deleted; there is no row to build the
    // insert from.
    if (baris.empty())
        return;
    TKsSQL sql;
    sql.TableName = Name(s.TabelDetail);
    int pos = 0;
    // Each line is taken by copy because HitungBarisOrder changes it and the caller's lines are
    // const. The stored `disknominal` therefore always follows from the price and percent written
    // beside it.
    for (TBarisOrder b : baris) {
        ++pos;
        HitungBarisOrder(b);
        // A line keeps its own number when that is above 0 and otherwise takes its position. The
        // position advances for numbered lines too: lines numbered 5, 0, 0 are stored as 5, 2, 3.
        sql.AddRow({{"`nomor`", nomor},
                    {"`nourut`", b.NoUrut > 0 ? b.NoUrut : pos},
                    {"`kodebarang`", b.KodeBarang},
                    {"`namabarang`", b.NamaBarang},
                    {"`qty`", b.Qty},
                    {"`idsatuan`", b.IdSatuan},
                    {Name(s.KolomHarga), b.Harga},
                    {"`diskpersen`", b.DiskPersen},
                    {"`disknominal`", b.DiskNominal},
                    {"`disknilai`", b.DiskNilai},
                    {"`diskabc`", b.DiskAbc.trimmed()},
                    {"`diskabcnominal`", b.DiskAbcNominal},
                    {"`memo`", b.Memo},
                    {"`konsinyasi`", 0},
                    {"`batal`", 0}});
    }
    // All lines go in with one statement, and it must run before the cost update below, which
    // finds its rows by the order number. A line whose item is not in `barang` is not touched by
    // that update.
    conn.execute(sql.InsertSQL());
    // The item's cost at the time of the save, for every line at once.
    conn.execute(QStringLiteral("UPDATE %1 d JOIN `barang` b ON b.`kodebarang` = d.`kodebarang` "
                                "SET d.`hargapokok` = IFNULL(b.`hargapokok`, 0) WHERE d.`nomor` = :n")
                     .arg(Name(s.TabelDetail)),
                 {{QStringLiteral("n"), nomor}});
}

} // namespace

// ---------------------------------------------------------------------------
// Arithmetic

void HitungBarisOrder(TBarisOrder& b) {
    // The amount is for one unit and leaves the quantity out: 5 percent on a price of 20000 gives
    // 1000, whether 1 or 10 are ordered. TBarisOrder::Subtotal multiplies by the quantity later,
    // so it is right only after this has run.
    b.DiskNominal = b.Harga * b.DiskPersen / Seratus;
}

// The percent discount is taken from the full subtotal, the fixed discounts are added to it, and
// tax applies to what remains. With a subtotal of 100000, 10 percent, a further 5000 off and 10
// percent tax, the discounts are 15000, the tax 8500 and the total 93500. Paying 100000 gives 6500
// change and nothing owed; paying 50000 gives no change and 43500 owed.
TTotalOrder HitungTotalOrder(Decimal subtotal, Decimal diskPersen, Decimal diskNilai, Decimal diskAbcNominal,
                             Decimal pajakPersen, Decimal bayar) {
    TTotalOrder t;
    t.Subtotal = subtotal;
    t.DiskNominal = subtotal * diskPersen / Seratus;
    const Decimal diskon = t.DiskNominal + diskNilai + diskAbcNominal;
    t.PajakNominal = (subtotal - diskon) * pajakPersen / Seratus;
    t.Total = subtotal - diskon + t.PajakNominal;
    t.Kembalian = bayar > t.Total ? bayar - t.Total : Decimal();
    // The change is taken off the payment first, so an overpayment leaves 0 here and not a
    // negative amount.
    t.KurangBayar = t.Total - (bayar - t.Kembalian);
    return t;
}

Decimal BulatGenap(Decimal harga) {
    const std::int64_t u = harga.units();
    std::int64_t whole = u / Decimal::One;
    // C++ division cuts towards zero, so the rest of a negative price is negative. Its size is
    // compared with the half, and the step then moves away from zero on either side.
    const std::int64_t rest = u % Decimal::One; // the sign of u
    const std::int64_t half = Decimal::One / 2;
    const std::int64_t r = rest < 0 ? -rest : rest;
    const std::int64_t step = u < 0 ? -1 : 1;
    // The parity test is written as != 0 because an odd negative number gives -1 here, not 1.
    if (r > half || (r == half && whole % 2 != 0))
        whole += step;
    return Decimal(static_cast<long long>(whole));
}

TTotalOrder TotalOrder(const TOrder& o) {
    Decimal subtotal;
    // Works on copies and recomputes each discount, so a stale DiskNominal in the input has no
    // effect. A line of 3 at 10000 with 10 percent and 500 off adds (10000 - 1500) × 3 = 25500.
    for (TBarisOrder b : o.Baris) {
        HitungBarisOrder(b);
        subtotal += b.Subtotal();
    }
    return HitungTotalOrder(subtotal, o.DiskPersen, o.DiskNilai, o.DiskAbcNominal, o.PajakPersen, o.Bayar);
}

// ---------------------------------------------------------------------------
// The window's line table

QString SqlBuatTempOrder(const TSisiOrder& s) {
    // The primary key on the item code allows one line per item, and TambahBarisTemp depends on it
    // to merge repeats. IF NOT EXISTS means a second call on the same connection keeps the rows
    // already there; emptying the table is left to IsiTempOrder. Being temporary, the table is
    // visible just to the connection that created it.
    return QStringLiteral(
               "CREATE TEMPORARY TABLE IF NOT EXISTS %1 ("
               "`kodebarang` VARCHAR(20) NOT NULL, `nourut` INT(11) NOT NULL, "
               "`kode` VARCHAR(20) NOT NULL, `namabarang` VARCHAR(50), `grup` VARCHAR(50), "
               "`qty` DECIMAL(19,4), `qtyada` DECIMAL(19,4), `idsatuan` INT(11), "
               "`satuan` VARCHAR(30) NOT NULL, %2 DECIMAL(19,4) DEFAULT '0.0000', "
               "%3 DECIMAL(19,4) DEFAULT '0.0000', `hargaasli` DECIMAL(19,4) DEFAULT '0.0000', "
               "`diskpersen` DECIMAL(19,4) DEFAULT '0.0000', `disknominal` DECIMAL(19,4) DEFAULT "
               "'0.0000', `disknilai` DECIMAL(19,4) DEFAULT '0.0000', `diskabc` VARCHAR(20) DEFAULT "
               "'0', `diskabcnominal` DECIMAL(19,4) DEFAULT '0.0000', `disktotal` DECIMAL(19,4), "
               "`subtotal` DECIMAL(19,4), `memo` VARCHAR(50), PRIMARY KEY (`kodebarang`)) "
               "DEFAULT CHARSET=utf8")
        .arg(Name(s.TabelTemp), Name(s.KolomHarga), Name(s.KolomHargaDasar));
}

namespace {
// The bound values of a line's item, unit and price.
db::Params ParamBaris(const TBarisTemp& b) {
    // Quantity and HargaDasar are not among these values: GantiBarangTemp, which uses them, sets
    // the quantity to 1 itself and writes Harga into both price columns.
    return {{QStringLiteral("kb"), b.KodeBarang},   {QStringLiteral("kode"), b.Kode},
            {QStringLiteral("nama"), b.NamaBarang}, {QStringLiteral("grup"), b.Grup},
            {QStringLiteral("ada"), Dec(b.QtyAda)}, {QStringLiteral("ids"), b.IdSatuan},
            {QStringLiteral("sat"), b.Satuan},      {QStringLiteral("harga"), Dec(b.Harga)}};
}
} // namespace

void TambahBarisTemp(db::Connection& conn, const TSisiOrder& s, const TBarisTemp& b) {
    // A temporary table cannot be read twice in one statement: the next line number
    // is read first, the line then written by one statement.
    auto n =
        Buka(conn, QStringLiteral("SELECT IFNULL(MAX(`nourut`), 0) + 1 AS n FROM %1").arg(Name(s.TabelTemp)));
    // The values describe a fresh line without discounts, which is why its subtotal is simply
    // price times quantity. They take effect in full just when the item has no line yet.
    TKsSQL sql;
    sql.TableName = Name(s.TabelTemp);
    sql.AddRow({{"`kodebarang`", b.KodeBarang},
                {"`nourut`", n->asInteger(QStringLiteral("n"))},
                {"`kode`", b.Kode},
                {"`namabarang`", b.NamaBarang},
                {"`grup`", b.Grup},
                {"`qty`", b.Qty},
                {"`qtyada`", b.QtyAda},
                {"`idsatuan`", b.IdSatuan},
                {"`satuan`", b.Satuan},
                {Name(s.KolomHarga), b.Harga},
                {Name(s.KolomHargaDasar), b.HargaDasar},
                {"`diskpersen`", 0},
                {"`disknominal`", 0},
                {"`disknilai`", 0},
                {"`diskabc`", QStringLiteral("0+0+0")},
                {"`diskabcnominal`", 0},
                {"`disktotal`", 0},
                {"`subtotal`", b.Harga * b.Qty}});
    // An item taken again adds to its line.
    conn.execute(sql.InsertSQL() + QStringLiteral(" ON DUPLICATE KEY UPDATE `qty` = `qty` + VALUES(`qty`), "
                                                  "`subtotal` = `qty` * (%1 - `disktotal`)")
                                       .arg(Name(s.KolomHarga)));
}

void GantiBarangTemp(db::Connection& conn, const TSisiOrder& s, const QString& lama, const TBarisTemp& b) {
    db::Params p = ParamBaris(b);
    p.insert(QStringLiteral("lama"), lama);
    // Discounts are cleared because they belonged to the old item, and with a quantity of 1 the
    // subtotal equals the price. Since both price columns receive :harga, b must carry the base
    // unit and its price. `nourut` and `memo` are not set, so the line keeps its place and its
    // note.
    conn.execute(
        QStringLiteral("UPDATE %1 SET `kodebarang` = :kb, `kode` = :kode, `namabarang` = :nama, "
                       "`grup` = :grup, `qty` = 1, `qtyada` = :ada, `idsatuan` = :ids, `satuan` = :sat, "
                       "%2 = :harga, %3 = :harga, `diskpersen` = 0, `disknominal` = 0, `disknilai` = 0, "
                       "`diskabc` = '0+0+0', `diskabcnominal` = 0, `disktotal` = 0, `subtotal` = :harga "
                       "WHERE `kodebarang` = :lama")
            .arg(Name(s.TabelTemp), Name(s.KolomHarga), Name(s.KolomHargaDasar)),
        p);
}

void IsiTempOrder(db::Connection& conn, const TSisiOrder& s, const QString& nomor) {
    // Emptied first, or lines left from the order edited before would mix with these or collide on
    // the item key.
    conn.execute(QStringLiteral("TRUNCATE %1").arg(Name(s.TabelTemp)));
    const QString harga = QStringLiteral("d.") + Name(s.KolomHarga);
    // The left joins keep a line whose item or unit no longer exists, showing the item code in
    // place of the missing `kode`. The base price divides by the unit's factor: 120000 for a unit
    // of 12 gives 10000, while a missing or zero factor divides by 1. Stock is summed in a
    // subquery because joining `stokakhir` would repeat a line once per warehouse.
    conn.execute(
        QStringLiteral(
            "INSERT INTO %1 (`kodebarang`, `nourut`, `kode`, `namabarang`, `grup`, `qty`, `qtyada`, "
            "`idsatuan`, "
            "`satuan`, %2, %3, `diskpersen`, `disknominal`, `disknilai`, `diskabc`, `diskabcnominal`, "
            "`disktotal`, `subtotal`, `memo`) "
            "SELECT d.`kodebarang`, d.`nourut`, IFNULL(b.`kode`, d.`kodebarang`), d.`namabarang`, b.`grup`, "
            "d.`qty`, "
            "d.`qty` + (SELECT SUM(sa.`stok`) FROM `stokakhir` sa WHERE sa.`kodebarang` = d.`kodebarang`), "
            "d.`idsatuan`, IFNULL(st.`satuan`, ''), %4, "
            "IF(d.`idsatuan` = b.`idsatuan`, %4, %4 / IFNULL(NULLIF(bt.`jumlahasli`, 0), 1)), "
            "d.`diskpersen`, d.`disknominal`, d.`disknilai`, d.`diskabc`, d.`diskabcnominal`, "
            "d.`diskabcnominal` + d.`disknominal` + d.`disknilai`, "
            "d.`qty` * (%4 - (d.`diskabcnominal` + d.`disknominal` + d.`disknilai`)), d.`memo` "
            "FROM %5 d LEFT JOIN `barang` b ON b.`kodebarang` = d.`kodebarang` "
            "LEFT JOIN `satuan` st ON st.`idsatuan` = d.`idsatuan` "
            "LEFT JOIN `barang_satuan` bt ON bt.`kodebarang` = d.`kodebarang` AND bt.`idsatuan_konv` = "
            "d.`idsatuan` "
            "WHERE d.`nomor` = :n ORDER BY d.`nourut`")
            .arg(Name(s.TabelTemp), Name(s.KolomHarga), Name(s.KolomHargaDasar), harga, Name(s.TabelDetail)),
        {{QStringLiteral("n"), nomor}});
}

// Reads inputs only: the table's `disknominal`, `disktotal` and `subtotal` are passed over, and
// the discount is worked out again from the percent. The result can go straight into
// TOrder::Baris, with the line numbers kept.
std::vector<TBarisOrder> BacaTempOrder(db::Connection& conn, const TSisiOrder& s) {
    auto q = Buka(conn, QStringLiteral("SELECT * FROM %1 ORDER BY `nourut`").arg(Name(s.TabelTemp)));
    std::vector<TBarisOrder> out;
    out.reserve(size_t(q->rowCount()));
    for (q->first(); !q->eof(); q->next()) {
        TBarisOrder b;
        b.NoUrut = int(q->asInteger(QStringLiteral("nourut")));
        b.KodeBarang = q->asString(QStringLiteral("kodebarang"));
        b.NamaBarang = q->asString(QStringLiteral("namabarang"));
        b.Qty = q->asDecimal(QStringLiteral("qty"));
        b.IdSatuan = int(q->asInteger(QStringLiteral("idsatuan")));
        b.Harga = q->asDecimal(s.KolomHarga);
        b.DiskPersen = q->asDecimal(QStringLiteral("diskpersen"));
        b.DiskNilai = q->asDecimal(QStringLiteral("disknilai"));
        b.DiskAbc = q->asString(QStringLiteral("diskabc"));
        b.DiskAbcNominal = q->asDecimal(QStringLiteral("diskabcnominal"));
        b.Memo = q->value(QStringLiteral("memo"));
        HitungBarisOrder(b);
        out.push_back(std::move(b));
    }
    return out;
}

// ---------------------------------------------------------------------------
// Save, posting, delete

QString CekBatasOrder(db::Connection& conn, const TSisiOrder& s, qint32 idPihak, Decimal total) {
    // An order has no term: it always counts against the limit, beside the party's
    // open credit documents (none of them is this order, so none is left out).
    const TBatasKredit k = CekBatasKredit(conn, s.Kredit, idPihak, QVariant(0), total, QString());
    return k.Lewat ? s.TeksBatas(k.NamaPihak) : QString();
}

// The order of steps matters: lock the header, check the credit, draw the number, write. A refusal
// or error leaves before the commit, so header and lines are stored together or not at all.
QString SimpanOrder(db::Connection& conn, const TSisiOrder& s, const TOrder& o) {
    const bool baru = o.Nomor.isEmpty();
    const TTotalOrder t = TotalOrder(o);
    db::Transaction tr(conn);
    if (!baru)
        KunciBelumPosting(conn, s, o.Nomor);
    // Checked again here although the window may have asked before, because the party's open
    // documents can have changed since. The full total counts, with Bayar not taken off.
    const QString tolak = CekBatasOrder(conn, s, o.IdPihak, t.Total);
    if (!tolak.isEmpty())
        RaiseRefusal(tolak);
    // A new number is drawn after the refusals, so a refused order does not reach this step. The
    // order's own date is passed on, not today's.
    const QString nomor = baru ? GetNomorOtomatis(conn, s.Kind, s.Tabel, QStringLiteral("nomor"),
                                                  QStringLiteral("tanggal"), o.Tanggal.date())
                               : o.Nomor;
    TulisKepala(conn, s, o, nomor, baru, t);
    TulisBaris(conn, s, nomor, o.Baris);
    tr.commit();
    return nomor;
}

// Reads the state under the lock and refuses a change that is already in effect, so of two users
// toggling the same order the second gets a message instead of a silent repeat.
void PostingOrder(db::Connection& conn, const TSisiOrder& s, const QString& nomor, bool Posting) {
    db::Transaction t(conn);
    const int stored = KunciKepala(conn, s, nomor);
    if (stored < 0)
        RaiseRefusal(SDokumenTidakAda);
    if (Posting && stored == 1)
        RaiseRefusal(SSudahDiposting);
    if (!Posting && stored != 1)
        RaiseRefusal(SSudahDiunposting);
    // The condition compares through IFNULL just as the locked read did, so an order whose
    // `posting` is NULL is matched when `lama` is 0. A plain comparison would skip that row
    // without an error.
    conn.execute(
        QStringLiteral("UPDATE %1 SET `posting` = :baru WHERE `nomor` = :n AND IFNULL(`posting`, 0) = :lama")
            .arg(Name(s.Tabel)),
        {{QStringLiteral("n"), nomor},
         {QStringLiteral("baru"), Posting ? 1 : 0},
         {QStringLiteral("lama"), stored}});
    t.commit();
}

void HapusOrder(db::Connection& conn, const TSisiOrder& s, const QString& nomor) {
    db::Transaction t(conn);
    // Must come before the deletes: it refuses a posted or missing order and keeps others from
    // posting it while its rows are being removed.
    KunciBelumPosting(conn, s, nomor);
    const db::Params p{{QStringLiteral("n"), nomor}};
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE `nomor` = :n").arg(Name(s.TabelDetail)), p);
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE `nomor` = :n").arg(Name(s.Tabel)), p);
    t.commit();
}

// Reads without a lock, so the result is a snapshot and SimpanOrder checks the state again.
// Order.Baris stays empty: fill it from BacaTempOrder after IsiTempOrder before saving, since a
// save with no lines deletes the stored ones.
TOrderTersimpan BacaOrder(db::Connection& conn, const TSisiOrder& s, const QString& nomor) {
    const bool pelanggan = s.StatusBarang;
    // The party is joined from the left, so an order whose customer or supplier is gone still
    // loads. `idharga` is read on the customer side alone, with 1 for a customer without a level.
    auto q =
        Buka(conn,
             QStringLiteral("SELECT o.*, p.`nama` AS namapihak, p.`alamat` AS alamatpihak, %1 AS idharga, "
                            "k.`nama` AS namakaryawan FROM %2 o LEFT JOIN %3 p ON p.%4 = o.%4 "
                            "LEFT JOIN `karyawan` k ON k.`idkaryawan` = o.`idkaryawan` WHERE o.`nomor` = :n")
                 .arg(pelanggan ? QStringLiteral("IFNULL(p.`idharga`, 1)") : QStringLiteral("1"),
                      Name(s.Tabel), Name(s.TabelPihak), Name(s.KolomPihak)),
             {{QStringLiteral("n"), nomor}});
    if (q->isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    TOrderTersimpan r;
    TOrder& o = r.Order;
    o.Nomor = nomor;
    o.Tanggal = q->asDateTime(QStringLiteral("tanggal"));
    o.PerkiraanTglSiap = q->asDateTime(QStringLiteral("perkiraantglsiap"));
    o.IdKaryawan = q->value(QStringLiteral("idkaryawan"));
    o.IdPihak = qint32(q->asInteger(s.KolomPihak));
    o.DiskPersen = q->asDecimal(QStringLiteral("diskpersen"));
    o.DiskNilai = q->asDecimal(QStringLiteral("disknilai"));
    o.DiskAbc = q->asString(QStringLiteral("diskabc"));
    o.DiskAbcNominal = q->asDecimal(QStringLiteral("diskabcnominal"));
    o.PajakPersen = q->asDecimal(QStringLiteral("pajakpersen"));
    o.Bayar = q->asDecimal(QStringLiteral("bayar"));
    // Whatever differs from "cash" in any letter case counts as non-cash, an empty value included.
    // This reads back the two words TulisKepala writes.
    o.NonCash =
        q->asString(QStringLiteral("jenisbayar")).compare(QStringLiteral("cash"), Qt::CaseInsensitive) != 0;
    o.NoKartu = q->value(QStringLiteral("nokartu"));
    o.IdBank = qint32(q->asInteger(QStringLiteral("idbank")));
    o.IdJenisBayar = qint32(q->asInteger(QStringLiteral("idjenisbayar")));
    o.Memo = q->value(QStringLiteral("memo"));
    o.IdUser = q->value(QStringLiteral("iduser"));
    r.NamaPihak = q->asString(QStringLiteral("namapihak"));
    r.AlamatPihak = q->asString(QStringLiteral("alamatpihak"));
    r.NamaKaryawan = q->asString(QStringLiteral("namakaryawan"));
    r.IdHarga = int(q->asInteger(QStringLiteral("idharga")));
    r.PajakNominal = q->asDecimal(QStringLiteral("pajaknominal"));
    r.Kembalian = q->asDecimal(QStringLiteral("kembalian"));
    r.Posting = int(q->asInteger(QStringLiteral("posting")));
    return r;
}

// ---------------------------------------------------------------------------
// Item suggestions and units

namespace {
// The price per base unit of the item b at :harga (0: the lowest level).
const QString SqlHargaDasar =
    QStringLiteral("IFNULL((SELECT IF(h.`idsatuan` = b.`idsatuan`, h.`hargajual`, h.`hargajual` / "
                   "NULLIF(k.`jumlahasli`, 0)) "
                   "  FROM `barang_harga` h LEFT JOIN `barang_satuan` k ON k.`kodebarang` = h.`kodebarang` "
                   "  AND k.`idsatuan_konv` = h.`idsatuan` WHERE h.`kodebarang` = b.`kodebarang` "
                   "  AND (:harga = 0 OR h.`idharga` = :harga) ORDER BY h.`idharga` LIMIT 1), 0)");
} // namespace

// Divides a price kept in a larger unit by its factor: 60000 for a unit of 12 gives 5000. When a
// level is asked for and the item has no price there, the result is 0 and no other level is tried,
// unlike SatuanOrder. An unknown item and a missing factor also give 0.
Decimal HargaDasarOrder(db::Connection& conn, const QString& kodebarang, int idHarga) {
    auto q = Buka(
        conn,
        QStringLiteral("SELECT %1 AS harga FROM `barang` b WHERE b.`kodebarang` = :kb").arg(SqlHargaDasar),
        {{QStringLiteral("kb"), kodebarang}, {QStringLiteral("harga"), idHarga}});
    return q->isEmpty() ? Decimal() : q->asDecimal(QStringLiteral("harga"));
}

// The text still holds "{Kunci}" and cannot run until that is replaced. Items without a price row
// at the asked level are left out by the EXISTS test, instead of being listed at 0.
QString SqlSaranOrder() {
    // One row per item: its price per base unit at the level (the base unit's row
    // first), its stock in the warehouse its stock row names. :harga 0 asks for no
    // level: the lowest level's price.
    return QStringLiteral(
               "SELECT b.`kodebarang`, b.`kode`, b.`Barcode`, b.`nama`, b.`grup`, b.`idsatuan`, s.`satuan`, "
               "%1 AS hargajual, "
               "IF(b.`grup` = 'Barang', IFNULL((SELECT SUM(sa.`stok`) FROM `barang_stok` bs JOIN `stokakhir` "
               "sa "
               "  ON sa.`kodebarang` = bs.`kodebarang` AND sa.`idgudang` = bs.`idgudang` "
               "  WHERE bs.`kodebarang` = b.`kodebarang`), 0), 0) AS totalstok "
               "FROM `barang` b LEFT JOIN `satuan` s ON s.`idsatuan` = b.`idsatuan` "
               "WHERE b.`bonus` = 0 AND b.`tutup` = 0 "
               "AND (b.`kode` LIKE :teks OR b.`Barcode` LIKE :teks OR b.`nama` LIKE :teks) AND {Kunci} "
               "AND (:harga = 0 OR EXISTS (SELECT 1 FROM `barang_harga` x WHERE x.`kodebarang` = "
               "b.`kodebarang` "
               "  AND x.`idharga` = :harga)) "
               "ORDER BY b.`nama`, b.`kodebarang` LIMIT 200")
        .arg(SqlHargaDasar);
}

db::Params ParamSaranOrder(const QString& teks, int idHarga) {
    // One pattern serves code, barcode and name, and the level is bound once for all its uses. The
    // names must match those in SqlSaranOrder.
    return {{QStringLiteral("teks"), db::lit::LikeMemuat(teks)}, {QStringLiteral("harga"), idHarga}};
}

void BukaSaranOrder(db::Query& Query, const QString& teks, int idHarga) {
    // The filter repeats the statement's `bonus` and `tutup` conditions for catalogue entries, so
    // the two must be changed together. An entry with an unknown flag counts as 1 and is dropped,
    // just as NULL fails the comparison with 0 in SQL.
    BukaSaranKatalog(
        Query, teks, SqlSaranOrder(), ParamSaranOrder(teks, idHarga),
        [](const TBarangKatalog& b) { return b.Bonus.value_or(1) == 0 && b.Tutup.value_or(1) == 0; });
}

std::vector<TSatuanOrder> SatuanOrder(db::Connection& conn, const QString& kodebarang, int idHarga,
                                      bool hanyaBerharga) {
    // The price of a unit: the item's price row in that unit, the level's first.
    const QString harga = QStringLiteral(
        "(SELECT h.`hargajual` FROM `barang_harga` h WHERE h.`kodebarang` = :kb AND h.`idsatuan` = %1 "
        "ORDER BY h.`idharga` = :harga DESC, h.`idharga` LIMIT 1)");
    // The base unit comes from the item itself with factor 1, and the second half skips a
    // conversion row for that same unit, which would otherwise list it twice. The price is the one
    // stored for each unit, not the base price times the factor.
    QString sql =
        QStringLiteral(
            "SELECT u.idsatuan, s.`satuan`, u.faktor, %1 AS harga FROM ("
            "SELECT b.`idsatuan`, 1 AS faktor, 0 AS urut FROM `barang` b WHERE b.`kodebarang` = :kb "
            "UNION ALL SELECT bt.`idsatuan_konv`, bt.`jumlahasli`, 1 FROM `barang_satuan` bt "
            "JOIN `barang` b ON b.`kodebarang` = bt.`kodebarang` "
            "WHERE bt.`kodebarang` = :kb AND bt.`idsatuan_konv` <> b.`idsatuan`) u "
            "LEFT JOIN `satuan` s ON s.`idsatuan` = u.idsatuan")
            .arg(harga.arg(QStringLiteral("u.idsatuan")));
    // The filter applies to the base unit as well, so the first entry need not be the base unit
    // and the list can be empty. A price row at whichever level is enough, in line with the
    // fallback of the price above.
    if (hanyaBerharga)
        sql += QStringLiteral(" WHERE EXISTS (SELECT 1 FROM `barang_harga` x WHERE x.`kodebarang` = :kb "
                              "AND x.`idsatuan` = u.idsatuan)");
    // `urut` is 0 for the base unit and 1 for the others, which puts it first whatever its id; the
    // rest follow by id.
    sql += QStringLiteral(" ORDER BY u.urut, u.idsatuan");
    auto q = Buka(conn, sql, {{QStringLiteral("kb"), kodebarang}, {QStringLiteral("harga"), idHarga}});
    std::vector<TSatuanOrder> out;
    for (q->first(); !q->eof(); q->next()) {
        TSatuanOrder u;
        u.IdSatuan = int(q->asInteger(QStringLiteral("idsatuan")));
        u.Satuan = q->asString(QStringLiteral("satuan"));
        u.Faktor = q->asDecimal(QStringLiteral("faktor"));
        u.Harga = q->asDecimal(QStringLiteral("harga"));
        out.push_back(u);
    }
    return out;
}
