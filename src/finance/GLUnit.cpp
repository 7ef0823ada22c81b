/*
 * Turns store documents such as purchases, sales, payments, returns and cash entries into
 * double-entry journals in a separate accounting database, and takes those journals back. The
 * posting entry points read and lock a group of documents, build signed journal lines from each
 * row, write them to accounting and then flag the documents in the store. The two databases share
 * no transaction, so the order of commits carries the safety: journal number first, accounting
 * rows next, store flag last. Taking back works from `jurnalbatal`, where a number must be
 * recorded before its journal can be deleted. A final check compares both databases and lists what
 * disagrees.
 */
#include "finance/GLUnit.h"
#include "finance/FinanceSql.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>

namespace {
using db::lit::List;
using db::lit::Name;

// First column of the first row. A query without rows gives a null variant, so callers that
// convert it see empty text or 0, the same as for a NULL column.
QVariant Nilai(db::Connection& conn, const QString& sql, const db::Params& p = {}) {
    auto q = Buka(conn, sql, p);
    return q->isEmpty() ? QVariant() : q->value(0);
}

// The document table, key and posted flag of each kind that has a journal.
struct TDokJurnal {
    // The names go into SQL as quoted identifiers, not bound values, so they must stay fixed text
    // from the table below.
    QString Tabel, Kunci, Flag;
};
// Stock adjustment has no entry: CekJenis refuses it before a posting gets here, and a direct at()
// for it would throw.
const std::map<int, TDokJurnal>& DokJurnal() {
    static const std::map<int, TDokJurnal> m{
        {sjPembelian, {QStringLiteral("beli"), QStringLiteral("nofaktur"), QStringLiteral("posting_ak")}},
        {sjPenjualan, {QStringLiteral("jual"), QStringLiteral("nonota"), QStringLiteral("posting_ak")}},
        {sjPembayaranHutang,
         {QStringLiteral("pembayaran"), QStringLiteral("idpembayaran"), QStringLiteral("posting_ak")}},
        {sjPenerimaanPiutang,
         {QStringLiteral("penerimaan"), QStringLiteral("idpenerimaan"), QStringLiteral("posting_ak")}},
        {sjReturBeli,
         {QStringLiteral("returbeli"), QStringLiteral("noreturbeli"), QStringLiteral("posting_ak")}},
        {sjReturJual,
         {QStringLiteral("returjual"), QStringLiteral("noreturjual"), QStringLiteral("posting_ak")}},
        {sjArusKas, {QStringLiteral("aruskas"), QStringLiteral("nomor"), QStringLiteral("posted")}},
    };
    return m;
}

// A line's debit and credit as the accounting database keeps them; lines of one
// account are added up, as its unique key on (journal, account) demands.
struct TBarisTulis {
    QString Kode;
    // Debit and Kredit are both kept as non-negative totals; Nominal is the signed sum, equal to
    // Debit minus Kredit.
    Decimal Debit, Kredit, Nominal;
};
// Accounts keep the order of their first line. Lines of +100 and -30 on one account become a
// single row with debit 100, credit 30 and nominal 70.
std::vector<TBarisTulis> Gabungkan(const std::vector<TBarisJurnal>& baris) {
    std::vector<TBarisTulis> out;
    for (const TBarisJurnal& b : baris) {
        auto it =
            std::find_if(out.begin(), out.end(), [&](const TBarisTulis& t) { return t.Kode == b.KodeAkun; });
        if (it == out.end())
            it = out.insert(out.end(), TBarisTulis{b.KodeAkun, {}, {}, {}});
        // The sign picks the side: a positive value is a debit, and subtracting a negative one
        // raises the credit, so -30 adds 30. A zero changes neither.
        if (b.Nilai > Decimal(0))
            it->Debit += b.Nilai;
        else
            it->Kredit -= b.Nilai;
        it->Nominal += b.Nilai;
    }
    return out;
}

// Opens no transaction of its own; the caller wraps it so that lines and header vanish together. A
// number that has no rows is no error, which lets a take-back be repeated.
void HapusJurnalAk(db::Connection& ak, const QString& noJurnal) {
    const db::Params p{{QStringLiteral("n"), noJurnal}};
    ak.execute(QStringLiteral("DELETE FROM `ak_jurnal_detail` WHERE `nojurnal` = :n"), p);
    ak.execute(QStringLiteral("DELETE FROM `ak_jurnal` WHERE `nojurnal` = :n"), p);
}

// The journals of one chunk in the accounting database, with set statements: the
// headers in one upsert, their lines replaced by one delete and one insert.
void TulisJurnalAk(db::Connection& ak, const std::vector<const TJurnal*>& js, qint32 idUser) {
    TKsSQL kepala, baris;
    kepala.TableName = QStringLiteral("`ak_jurnal`");
    // With the number left out of the updated columns, a header that already exists is refreshed
    // in place. This is what makes a second attempt at the same posting possible.
    kepala.InsertMode = 2;
    kepala.SetNoUpdateFields({QStringLiteral("`nojurnal`")});
    baris.TableName = QStringLiteral("`ak_jurnal_detail`");
    QStringList nomor;
    for (const TJurnal* j : js) {
        kepala.AddRow({{"`nojurnal`", j->NoJurnal},
                       {"`jenis`", 0},
                       {"`iduser`", idUser},
                       {"`tanggal`", j->Tanggal},
                       {"`nama_transaksi`", j->NamaTransaksi},
                       {"`notrans`", j->NoTrans},
                       {"`nobukti`", j->NoBukti}});
        nomor << j->NoJurnal;
        // Two roles may be set to the same account code, and then a journal holds that account
        // twice; merging keeps the insert within the unique key.
        for (const TBarisTulis& l : Gabungkan(j->Baris))
            baris.AddRow({{"`nojurnal`", j->NoJurnal},
                          {"`kodeakun`", l.Kode},
                          {"`jumlah_debit`", l.Debit},
                          {"`jumlah_kredit`", l.Kredit},
                          {"`nominal`", l.Nominal},
                          {"`kurs`", 1},
                          {"`idmatauang`", 1}});
    }
    ak.execute(kepala.InsertSQL());
    // Lines left by an earlier attempt must go first: they would collide with the new ones, or
    // survive for accounts the journal no longer uses. PostingKelompok calls this only with at
    // least one journal, so the list has a number in it.
    ak.execute(QStringLiteral("DELETE FROM `ak_jurnal_detail` WHERE `nojurnal` IN (") + List(nomor) +
               QLatin1Char(')'));
    ak.execute(baris.InsertSQL());
}

// Markers ":k0, :k1, ..." for an IN list and their bound keys.
QString DaftarKunci(const QStringList& keys, db::Params& p, const QString& awal = QStringLiteral("k")) {
    // Adds to p without clearing it, so one statement can hold several lists as long as each has
    // its own prefix. Two keys with prefix "t" give ":t0, :t1" and the parameters t0 and t1.
    QStringList m;
    m.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        m << QLatin1Char(':') + awal + QString::number(i);
        p.insert(awal + QString::number(i), keys[i]);
    }
    return m.join(QStringLiteral(", "));
}

// The codes of every role, read once for a run.
using TAkun = std::map<int, QString>;
TAkun BacaAkun(db::Connection& store) {
    TAkun a;
    auto q = Buka(store, QStringLiteral("SELECT `idsetting`, IFNULL(`kodeakun`, '') FROM `settingakun`"));
    // A role whose code is NULL is stored as empty text, while a role without a row is absent from
    // the map; BentukJurnal's lookup gives an empty code for both.
    for (q->first(); !q->eof(); q->next())
        a[int(q->value(0).toLongLong())] = q->value(1).toString();
    return a;
}

// Keys compare as the server compares them: case and trailing spaces aside.
QString KunciBanding(const QString& key) {
    // "INV-01 " and "inv-01" both become "inv-01". Without this a row that the server matched
    // would be reported as not found when its stored spelling differs from the requested key.
    QString k = key.toCaseFolded();
    while (k.endsWith(QLatin1Char(' ')))
        k.chop(1);
    return k;
}

} // namespace

QString NamaSumberJurnal(NSumberJurnal kind) {
    switch (kind) {
    case sjPenyesuaianStok:
        return QStringLiteral("penyesuaianstok");
    case sjPembelian:
        return QStringLiteral("pembelian");
    case sjPenjualan:
        return QStringLiteral("penjualan");
    case sjPembayaranHutang:
        return QStringLiteral("pembayaranhutang");
    case sjPenerimaanPiutang:
        return QStringLiteral("penerimaanpiutang");
    case sjReturBeli:
        return QStringLiteral("returbeli");
    case sjReturJual:
        return QStringLiteral("returjual");
    case sjArusKas:
        return QStringLiteral("aruskas");
    }
    // Reached only by a value outside the listed kinds, which gets an empty name.
    return {};
}

// The table is indexed by the role's number, with slot 0 left empty, so its order must follow the
// enum. A role outside asKas to asBiayaAngkut gives an empty name instead of reading past the end.
QString NamaSettingAkun(NAkunSetting role) {
    static const QString nama[] = {
        {},
        QStringLiteral("Akun kas"),
        QStringLiteral("Persediaan barang dagang (akun persediaan)"),
        QStringLiteral("Modal (akun modal)"),
        QStringLiteral("Piutang dagang (akun piutang)"),
        QStringLiteral("Pendapatan penjualan barang dagang (akun pendapatan)"),
        QStringLiteral("Biaya HPP (Akun biaya hpp)"),
        QStringLiteral("Hutang Dagang (Akun Hutang)"),
        QStringLiteral("Potongan Penjualan Barang Dagang (akun pot. penjualan)"),
        QStringLiteral("Potongan Pembelian (akun pot. pembelian)"),
        QStringLiteral("Retur Pembelian (Akun retur beli)"),
        QStringLiteral("Retur Penjualan (AKun retur jual)"),
        QStringLiteral("Biaya Angkut Pembelian (akun biaya)"),
    };
    return role >= asKas && role <= asBiayaAngkut ? nama[role] : QString();
}

// This lookup can write: when no code is found it inserts a row carrying the role's name, then
// reads again. The result may still be empty, and CekSettingAkun treats that as a setting not
// filled in.
QString GetSettingAkun(db::Connection& store, NAkunSetting role) {
    const QString sql = QStringLiteral("SELECT `kodeakun` FROM `settingakun` WHERE `idsetting` = :id");
    const db::Params p{{QStringLiteral("id"), int(role)}};
    QString kode = Nilai(store, sql, p).toString();
    if (!kode.isEmpty())
        return kode;
    TKsSQL baris;
    baris.TableName = QStringLiteral("`settingakun`");
    baris.InsertMode = 1;
    baris.AddRow({{"`idsetting`", int(role)}, {"`nama`", NamaSettingAkun(role)}});
    baris.ExecInsert(store);
    return Nilai(store, sql, p).toString();
}

void IsiSettingAkun(db::Connection& store) {
    TKsSQL sql;
    sql.TableName = QStringLiteral("`settingakun`");
    sql.InsertMode = 2;
    // Leaving the code out of the updated columns protects what the user has chosen: for an
    // existing role only the name is refreshed, while a new role starts with a NULL code.
    sql.SetNoUpdateFields({QStringLiteral("`idsetting`"), QStringLiteral("`kodeakun`")});
    for (int r = asKas; r <= asBiayaAngkut; ++r)
        sql.AddRow(
            {{"`idsetting`", r}, {"`kodeakun`", QVariant()}, {"`nama`", NamaSettingAkun(NAkunSetting(r))}});
    store.execute(sql.InsertSQL());
}

void BuatSettingAkun(db::Connection& store) {
    IsiSettingAkun(store);
}

// Refuses with one and the same text for whatever is missing, and returns silently when the kind
// can be posted.
void CekSettingAkun(db::Connection& store, NSumberJurnal kind) {
    const QString belum = QStringLiteral("Setting akun belum diisi");
    // An empty table or a single NULL code refuses every kind, even when the role concerned is not
    // used by this one. Codes that are empty text pass here and are caught per role further down.
    if (Nilai(store, QStringLiteral("SELECT COUNT(`idsetting`) FROM `settingakun`")).toLongLong() <= 0 ||
        Nilai(store, QStringLiteral("SELECT COUNT(`idsetting`) FROM `settingakun` WHERE `kodeakun` IS NULL"))
                .toLongLong() != 0)
        RaiseRefusal(belum);
    // These are the roles BentukJurnal looks up for each kind, including both outcomes of the cash
    // or credit choice. A role added to a journal there must be added here too, or its line could
    // be built with an empty account code.
    static const std::map<int, std::vector<NAkunSetting>> perlu{
        {sjPembelian, {asKas, asPersediaan, asHutang, asPotPembelian, asBiayaAngkut}},
        {sjPenjualan, {asKas, asPiutang, asPendapatan, asBiayaHPP, asPersediaan, asPotPenjualan}},
        {sjPembayaranHutang, {asHutang, asKas}},
        {sjPenerimaanPiutang, {asKas, asPiutang}},
        {sjReturBeli, {asKas, asPersediaan}},
        {sjReturJual, {asKas, asReturJual, asPersediaan, asBiayaHPP}},
        {sjArusKas, {asKas}},
    };
    const auto it = perlu.find(kind);
    if (it == perlu.end())
        RaiseRefusal(belum);
    for (NAkunSetting r : it->second)
        if (GetSettingAkun(store, r).isEmpty())
            RaiseRefusal(belum);
    // A cash journal takes two codes from its source row instead of from the roles. Every bank and
    // every transaction item must therefore have a code, including those that no document in this
    // run uses.
    if (kind == sjArusKas)
        for (const char* t : {"bank", "itemtransaksi"})
            if (Nilai(store,
                      QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE `kodeakun` IS NULL OR `kodeakun` = ''")
                          .arg(QLatin1String(t)))
                    .toLongLong() != 0)
                RaiseRefusal(belum);
}

void SimpanSettingAkun(db::Connection& store, const std::vector<TKodeAkun>& roles,
                       const std::vector<TKodeAkun>& banks, const std::vector<TKodeAkun>& items) {
    // One transaction covers the three tables, so a failure in a later one does not leave the
    // earlier ones changed.
    db::Transaction t(store);
    const auto upsert = [&](const char* tabel, const char* kunci, const std::vector<TKodeAkun>& rows) {
        // An empty list means that nothing changes in that table; there would be no rows to build
        // an insert from.
        if (rows.empty())
            return;
        const QString kolomKunci = Name(QLatin1String(kunci));
        TKsSQL sql;
        sql.TableName = Name(QLatin1String(tabel));
        sql.InsertMode = 2;
        // For an existing id only the account code is updated; its other columns stay as they are.
        sql.SetNoUpdateFields({kolomKunci});
        for (const TKodeAkun& r : rows)
            sql.AddRow({{kolomKunci, r.Id}, {"`kodeakun`", r.Kode}});
        store.execute(sql.InsertSQL());
    };
    upsert("settingakun", "idsetting", roles);
    upsert("bank", "idbank", banks);
    upsert("itemtransaksi", "iditemtransaksi", items);
    t.commit();
}

// ---------------------------------------------------------------------------

namespace {

// The source statement of a kind for n keys (markers :k0..).
QString SqlSumber(NSumberJurnal kind, const QString& daftar) {
    switch (kind) {
    case sjPembelian:
        return SqlFinance(QStringLiteral("JurnalPembelian"), {{QStringLiteral("Daftar"), daftar}});
    case sjPenjualan:
        return SqlFinance(QStringLiteral("JurnalPenjualan"), {{QStringLiteral("Daftar"), daftar}});
    case sjPembayaranHutang:
    case sjPenerimaanPiutang: {
        // Payments and receipts share one script and differ only in the names of the document
        // table, its key and its settlement table.
        const bool hutang = kind == sjPembayaranHutang;
        return SqlFinance(QStringLiteral("JurnalBayar"),
                          {{QStringLiteral("Tabel"),
                            Name(hutang ? QStringLiteral("pembayaran") : QStringLiteral("penerimaan"))},
                           {QStringLiteral("KunciDok"),
                            Name(hutang ? QStringLiteral("idpembayaran") : QStringLiteral("idpenerimaan"))},
                           {QStringLiteral("Terbayar"), Name(hutang ? QStringLiteral("pembayaran_terbayar")
                                                                    : QStringLiteral("penerimaan_terbayar"))},
                           {QStringLiteral("Daftar"), daftar}});
    }
    case sjReturBeli:
    case sjReturJual: {
        // Both returns share one script too. The price column differs: purchase returns use
        // `hargabeli`, sales returns use `hargapokok`.
        const bool beli = kind == sjReturBeli;
        return SqlFinance(
            QStringLiteral("JurnalRetur"),
            {{QStringLiteral("Retur"),
              Name(beli ? QStringLiteral("returbeli") : QStringLiteral("returjual"))},
             {QStringLiteral("ReturDetail"),
              Name(beli ? QStringLiteral("returbeli_detail") : QStringLiteral("returjual_detail"))},
             {QStringLiteral("Kunci"),
              Name(beli ? QStringLiteral("noreturbeli") : QStringLiteral("noreturjual"))},
             {QStringLiteral("Asal"), Name(beli ? QStringLiteral("nofaktur") : QStringLiteral("nonota"))},
             {QStringLiteral("AsalDetail"),
              Name(beli ? QStringLiteral("belidetail") : QStringLiteral("jualdetail"))},
             {QStringLiteral("Harga"),
              Name(beli ? QStringLiteral("hargabeli") : QStringLiteral("hargapokok"))},
             {QStringLiteral("Daftar"), daftar}});
    }
    case sjArusKas:
        return SqlFinance(QStringLiteral("JurnalArusKas"), {{QStringLiteral("Daftar"), daftar}});
    default:
        RaiseError(QStringLiteral("Belum tersedia"));
    }
}

// The journal of the current row of a source statement, with the poster's checks
// in order; the refusal text, or "" with j filled.
QString BentukJurnal(const db::Query& q, NSumberJurnal kind, const TAkun& akun, TJurnal& j) {
    // The first check that fails decides the text the user sees, so the order matters. An early
    // return leaves j unfilled, and a caller may use j only when the returned text is empty.
    if (kind == sjPenjualan && q.asInteger(QStringLiteral("ndetail")) == 0)
        return QStringLiteral("detail data penjualan tidak ada");
    if (q.isNull(QStringLiteral("tanggal")))
        return QStringLiteral("Periode tidak valid");
    // Two separate states: `posting` must be 1 for the document itself, while `flag`, tested next,
    // tells whether its journal has already been posted.
    if (q.asInteger(QStringLiteral("posting")) != 1)
        return QStringLiteral("Transaksi belum diposting");
    if (q.asInteger(QStringLiteral("flag")) == 1)
        return QStringLiteral("Transaksi sudah diposting");
    if (kind == sjArusKas && q.asString(QStringLiteral("kodeakuntransaksi")).isEmpty())
        return QStringLiteral("Item transaksi masih kosong");

    j.NoJurnal = q.asString(QStringLiteral("nojurnal"));
    const QVariant tgl = q.value(QStringLiteral("tanggal"));
    // A pure date becomes the start of that day; other column types are converted as a date with
    // time.
    j.Tanggal = tgl.typeId() == QMetaType::QDate ? tgl.toDate().startOfDay() : tgl.toDateTime();
    j.NoTrans = q.asString(QStringLiteral("notrans"));
    j.NoBukti = q.asString(QStringLiteral("nobukti"));
    j.Nominal = q.asDecimal(QStringLiteral("nominal"));
    const auto d = [&](const char* f) { return q.asDecimal(QLatin1String(f)); };
    const auto kode = [&](NAkunSetting r) {
        const auto it = akun.find(r);
        return it == akun.end() ? QString() : it->second;
    };
    // Only term 1 means cash. A NULL term, or a row without that column, counts as credit, so the
    // closing line goes to the payable or receivable account.
    const bool kredit = [&] {
        const QVariant t =
            q.hasField(QStringLiteral("idtermin")) ? q.value(QStringLiteral("idtermin")) : QVariant();
        return t.isNull() || t.toLongLong() != 1;
    }();
    // A zero or negative amount writes nothing: the document stays pending.
    const auto nol = [&](const QString& teks) {
        if (j.Nominal > Decimal(0))
            return false;
        // A filled Peringatan marks the document as skipped: it draws no number, writes no
        // journal, keeps its flag and is reported as hpSkipped rather than as a failure.
        j.Peringatan = teks;
        return true;
    };
    // Lines are signed: a positive value is a debit, a negative one a credit, and together they
    // must add up to zero.
    auto& b = j.Baris;
    // The payable, receivable or cash line of a purchase or sale is minus the sum
    // of its other lines, so the journal balances to the last unit.
    const auto penutup = [&](const QString& k) {
        Decimal s;
        for (const TBarisJurnal& x : b)
            s += x.Nilai;
        b.push_back({k, -s});
    };
    switch (kind) {
    case sjPembelian:
        j.NamaTransaksi = QStringLiteral("Pembelian barang dagang");
        if (nol(QStringLiteral("Nominal pembelian bernilai 0")))
            return {};
        b.push_back({kode(asPersediaan), d("bruto")});
        b.push_back({kode(asPotPembelian), -d("potongan")});
        b.push_back({kode(asBiayaAngkut), d("biayaangkut")});
        penutup(kode(kredit ? asHutang : asKas));
        break;
    case sjPenjualan:
        j.NamaTransaksi = QStringLiteral("Penjualan barang dagang");
        if (nol(QStringLiteral("Nominal penjualan bernilai 0")))
            return {};
        // With gross 500, discount 20 and cost 300 the lines are -500, 20, -300 and 300; they sum
        // to -480, so the customer's side closes at +480. The inventory and cost lines cancel each
        // other and do not affect it.
        b.push_back({kode(asPendapatan), -d("bruto")});
        b.push_back({kode(asPotPenjualan), d("potongan")});
        b.push_back({kode(asPersediaan), -d("hargapokok")});
        b.push_back({kode(asBiayaHPP), d("hargapokok")});
        penutup(kode(kredit ? asPiutang : asKas));
        // Writing order: revenue, discount, receivable or cash, inventory, cost.
        std::rotate(b.begin() + 2, b.begin() + 4, b.end());
        break;
    case sjPembayaranHutang:
        j.NamaTransaksi = QStringLiteral("Pembayaran hutang dagang");
        if (nol(QStringLiteral("Pembayaran hutang bernilai 0")))
            return {};
        // Payments, receipts and returns are built from opposite pairs of the same amount, so they
        // need no closing line.
        b.push_back({kode(asKas), -j.Nominal});
        b.push_back({kode(asHutang), j.Nominal});
        break;
    case sjPenerimaanPiutang:
        j.NamaTransaksi = QStringLiteral("Penerimaan piutang");
        if (nol(QStringLiteral("Penerimaan piutang bernilai 0")))
            return {};
        b.push_back({kode(asKas), j.Nominal});
        b.push_back({kode(asPiutang), -j.Nominal});
        break;
    case sjReturBeli:
        j.NamaTransaksi = QStringLiteral("Retur beli nomor ") + j.NoTrans;
        if (nol(QStringLiteral("Retur beli no ") + j.NoTrans + QStringLiteral(" bernilai 0")))
            return {};
        b.push_back({kode(asPersediaan), -j.Nominal});
        b.push_back({kode(asKas), j.Nominal});
        break;
    case sjReturJual:
        j.NamaTransaksi = QStringLiteral("Retur jual nomor ") + j.NoTrans;
        if (nol(QStringLiteral("Nominal retur penjualan bernilai 0")))
            return {};
        // Two pairs with the same amount: the first books the return against cash, the second
        // brings the goods back into inventory and lowers the cost of sales.
        b.push_back({kode(asReturJual), j.Nominal});
        b.push_back({kode(asKas), -j.Nominal});
        b.push_back({kode(asPersediaan), j.Nominal});
        b.push_back({kode(asBiayaHPP), -j.Nominal});
        break;
    case sjArusKas: {
        j.NamaTransaksi = q.asString(QStringLiteral("keterangan"));
        // Only an exact zero is skipped here, unlike the other kinds. A negative amount is posted
        // with its sides swapped: -200 credits the cash account by 200 and debits the item's
        // account by 200.
        if (j.Nominal.isZero()) {
            j.Peringatan = QStringLiteral("Nominal Bernilai 0 tidak dapat diposting");
            return {};
        }
        const QString bank = q.asString(QStringLiteral("akunkas"));
        // The account on the source row comes first; the general cash role is only the fallback.
        b.push_back({bank.isEmpty() ? kode(asKas) : bank, j.Nominal});
        b.push_back({q.asString(QStringLiteral("kodeakuntransaksi")), -j.Nominal});
        break;
    }
    default:
        break;
    }
    // Parts that do not occur, such as a purchase without discount or freight, would otherwise
    // leave lines of zero in the journal.
    b.erase(std::remove_if(b.begin(), b.end(), [](const TBarisJurnal& x) { return x.Nilai.isZero(); }),
            b.end());
    // Adds up both sides as positive totals. A document with a positive nominal whose parts are
    // all zero has no lines left by now and is refused here as well.
    Decimal debit, kredit2;
    for (const TBarisJurnal& x : b)
        (x.Nilai > Decimal(0) ? debit : kredit2) += x.Nilai > Decimal(0) ? x.Nilai : -x.Nilai;
    if (b.empty() || debit != kredit2)
        return QStringLiteral("Jurnal tidak seimbang");
    return {};
}

// One document as read: its journal, or why it cannot be posted.
struct TBacaan {
    // Salah filled means the document cannot be posted; otherwise J.Peringatan filled means it is
    // skipped; with both empty J is a complete journal, though its number may still be missing.
    QString Key;
    TJurnal J;
    QString Salah;
};

// Reads and locks the documents of keys (in key order, one statement) and builds
// their journals, in the order of keys.
std::vector<TBacaan> BacaJurnal(db::Connection& store, NSumberJurnal kind, const QStringList& keys,
                                const TAkun& akun) {
    db::Params p;
    const QString sql = SqlSumber(kind, DaftarKunci(keys, p));
    auto q = Buka(store, sql, p);
    // Keyed by the folded key, since rows arrive in the statement's order and in the stored
    // spelling.
    QHash<QString, TBacaan> baca;
    for (q->first(); !q->eof(); q->next()) {
        TBacaan b;
        b.Salah = BentukJurnal(*q, kind, akun, b.J);
        baca.insert(KunciBanding(q->asString(QStringLiteral("notrans"))), std::move(b));
    }
    std::vector<TBacaan> out;
    out.reserve(size_t(keys.size()));
    // Gives exactly one entry per key at the same index, which PostingKelompok relies on when it
    // pairs entries with keys. A key without a row becomes an entry with an error, not a gap.
    for (const QString& k : keys) {
        auto it = baca.find(KunciBanding(k));
        if (it == baca.end())
            out.push_back({k, {}, QStringLiteral("Data tidak ditemukan")});
        else
            out.push_back({k, it->J, it->Salah});
    }
    return out;
}

// N journal numbers from the accounting `sp_kode`, in one accounting transaction
// (one commit, the counter row held only while they are drawn): one call each,
// their answers read together.
QStringList NomorJurnal(db::Connection& ak, qsizetype n) {
    db::Transaction ta(ak);
    QStringList var;
    for (qsizetype i = 0; i < n; ++i) {
        // Each call gets its own session variable, so three numbers use @nomor_jurnal_0 to
        // @nomor_jurnal_2. Session variables belong to one connection, so the calls and the read
        // below must share it.
        var << QStringLiteral("@nomor_jurnal_%1").arg(i);
        ak.execute(QStringLiteral("CALL `sp_kode`(:t, %1)").arg(var.last()),
                   {{QStringLiteral("t"), QStringLiteral("Jurnal Umum")}});
    }
    QStringList out;
    auto q = Buka(ak, QStringLiteral("SELECT ") + var.join(QStringLiteral(", ")));
    for (qsizetype i = 0; i < n; ++i) {
        out << q->value(int(i)).toString();
        // A NULL or empty answer raises before the commit, so no partial list of numbers is handed
        // out.
        if (out.last().isEmpty())
            RaiseError(QStringLiteral("Nomor jurnal tidak didapat dari database akuntansi"));
    }
    ta.commit();
    return out;
}

// How many documents come before the first that cannot be posted.
size_t Sebelum(const std::vector<TBacaan>& baca, size_t batas) {
    // The result is also the index of the first bad document: with the third of five refused it is
    // 2. The limit keeps the count from growing past batas.
    size_t n = 0;
    while (n < batas && n < baca.size() && baca[n].Salah.isEmpty())
        ++n;
    return n;
}

// Posts one chunk of documents with set statements, under their row locks. A
// document without a number gets one from the accounting `sp_kode`, kept by a
// short store transaction committed before any journal row; then the accounting
// transaction writes every journal and commits; the store marks the documents and
// commits last. The documents before the first that cannot be posted complete;
// false when one failed (that document's result is the last one added).
bool PostingKelompok(db::Connection& store, db::Connection& ak, NSumberJurnal kind, const QStringList& keys,
                     qint32 idUser, const TAkun& akun, std::vector<THasilPosting>& out) {
    const TDokJurnal& t = DokJurnal().at(kind);
    std::vector<TBacaan> baca;
    size_t n = 0;
    try {
        // Held in an optional because the transaction may be committed and replaced by a new one
        // halfway through.
        std::optional<db::Transaction> ts(std::in_place, store);
        baca = BacaJurnal(store, kind, keys, akun);
        n = Sebelum(baca, baca.size());
        QStringList tanpa;
        // Documents that already carry a number from an earlier attempt keep it, and skipped ones
        // draw none.
        for (size_t i = 0; i < n; ++i)
            if (baca[i].J.Peringatan.isEmpty() && baca[i].J.NoJurnal.isEmpty())
                tanpa << baca[i].Key;
        if (!tanpa.isEmpty()) {
            db::Params p;
            QString kasus;
            // The numbers are committed in accounting before the store keeps them. If the store's
            // update then fails, they belong to no document and leave a gap.
            const QStringList nomor = NomorJurnal(ak, tanpa.size());
            for (qsizetype i = 0; i < tanpa.size(); ++i) {
                const QString s = QString::number(i);
                // Two keys give " WHEN :t0 THEN :n0 WHEN :t1 THEN :n1". The t markers are used
                // again in the IN list, so their values are bound once, by DaftarKunci below.
                kasus += QStringLiteral(" WHEN :t%1 THEN :n%1").arg(s);
                p.insert(QStringLiteral("n") + s, nomor[i]);
            }
            const QString daftar = DaftarKunci(tanpa, p, QStringLiteral("t"));
            // The condition on an empty number keeps this from replacing one that the document
            // already has.
            store.execute(QStringLiteral("UPDATE %1 SET `nojurnal` = CASE %2%3 END WHERE %2 IN (%4) AND "
                                         "IFNULL(`nojurnal`, '') = ''")
                              .arg(Name(t.Tabel), Name(t.Kunci), kasus, daftar),
                          p);
            // Once this is committed, a later failure leaves the number with the document. The
            // next attempt then overwrites the same journal instead of adding a second one for the
            // same document.
            ts->commit();
            ts.emplace(store);
            // The commit released the row locks, so another session may have changed or posted a
            // document meanwhile. Everything is read, locked and checked afresh before it is used.
            baca = BacaJurnal(store, kind, keys, akun);
            for (size_t i = 0; i < n; ++i)
                if (baca[i].Salah.isEmpty() && baca[i].J.Peringatan.isEmpty() && baca[i].J.NoJurnal.isEmpty())
                    baca[i].Salah = QStringLiteral("Nomor jurnal tidak didapat dari database akuntansi");
            // May only lower n: documents beyond the old limit were given no number above.
            n = Sebelum(baca, n);
        }
        std::vector<const TJurnal*> tulis;
        QStringList kunci, nomor;
        for (size_t i = 0; i < n; ++i)
            if (baca[i].J.Peringatan.isEmpty()) {
                // These pointers refer into baca, which must not be reassigned or resized until
                // the journals are written.
                tulis.push_back(&baca[i].J);
                kunci << baca[i].Key;
                nomor << baca[i].J.NoJurnal;
            }
        if (!tulis.empty()) {
            // A take-back still recorded for these numbers is overtaken by the
            // journals written now; it waits here while a take-back is running.
            db::Params pn;
            store.execute(QStringLiteral("DELETE FROM `jurnalbatal` WHERE `nojurnal` IN (") +
                              DaftarKunci(nomor, pn, QStringLiteral("n")) + QLatin1Char(')'),
                          pn);
            {
                // Accounting commits while the store still holds its row locks. If the store then
                // fails, the journals exist but the documents stay unflagged, and posting them
                // again rewrites the same numbers.
                db::Transaction ta(ak);
                TulisJurnalAk(ak, tulis, idUser);
                ta.commit();
            }
            db::Params pk;
            const qint64 m =
                store.execute(QStringLiteral("UPDATE %1 SET %3 = 1 WHERE %2 IN (%4) AND %3 = 0")
                                  .arg(Name(t.Tabel), Name(t.Kunci), Name(t.Flag), DaftarKunci(kunci, pk)),
                              pk);
            // Each journal must flag exactly one document. With three journals and only two rows
            // changed, one document was not pending any more; the exception keeps the store from
            // committing any of the flags.
            if (m != qint64(tulis.size()))
                RaiseRefusal(QStringLiteral("Transaksi sudah diposting"));
        }
        ts->commit();
    } catch (const std::exception& e) {
        // Nothing of the documents before the failure is marked: all of them fail,
        // each with the words the user sees for that error.
        const QString teks = UserErrorText(e);
        // An error may come before n is known, so at least the first key is reported. The caller
        // thus always finds a result for a failed group.
        for (size_t i = 0; i < std::max<size_t>(n, 1) && i < size_t(keys.size()); ++i)
            out.push_back({keys[qsizetype(i)], NHasilPosting::hpFailed, teks, {}});
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        const TJurnal& j = baca[i].J;
        if (j.Peringatan.isEmpty())
            out.push_back({baca[i].Key, NHasilPosting::hpPosted, {}, j.NoJurnal});
        else
            out.push_back({baca[i].Key, NHasilPosting::hpSkipped, j.Peringatan, {}});
    }
    // Only the first bad document gets a result; those after it in the group are neither posted
    // nor reported.
    if (n < baca.size()) {
        out.push_back({baca[n].Key, NHasilPosting::hpFailed, baca[n].Salah, {}});
        return false;
    }
    return true;
}

// Runs first in both posting entry points, so that the lookup of the document table cannot miss.
void CekJenis(NSumberJurnal kind) {
    if (kind == sjPenyesuaianStok || DokJurnal().find(kind) == DokJurnal().end())
        RaiseError(QStringLiteral("Belum tersedia"));
}

} // namespace

// A refusal or an error becomes an exception here, while a skipped document is returned as a
// normal result with its message. One key always yields one result, so the last element exists.
THasilPosting PostingSatu(db::Connection& store, db::Connection& ak, NSumberJurnal kind, const QString& key,
                          qint32 idUser) {
    CekJenis(kind);
    std::vector<THasilPosting> out;
    PostingKelompok(store, ak, kind, {key}, idUser, BacaAkun(store), out);
    if (out.back().Hasil == NHasilPosting::hpFailed)
        RaiseError(out.back().Pesan);
    return out.back();
}

std::vector<THasilPosting> PostingJurnal(db::Connection& store, db::Connection& ak, NSumberJurnal kind,
                                         const QStringList& keys, qint32 idUser, bool stopOnError,
                                         const std::function<void(qsizetype)>& Kemajuan) {
    CekJenis(kind);
    CekSettingAkun(store, kind);
    const TAkun akun = BacaAkun(store);
    QStringList daftar = keys;
    // A repeated key would be read as pending twice but could be flagged only once, and the count
    // of changed rows would then refuse the whole group.
    daftar.removeDuplicates();
    std::vector<THasilPosting> out;
    out.reserve(size_t(daftar.size()));
    // A group ends at its first bad document, so carrying on after errors needs groups of one.
    // With five keys and the third refused, stopping gives two completed and one failed result;
    // carrying on gives a result for all five.
    const qsizetype kelompok = stopOnError ? UkuranKelompokJurnal : 1;
    for (qsizetype i = 0; i < daftar.size(); i += kelompok) {
        const bool lanjut = PostingKelompok(store, ak, kind, daftar.mid(i, kelompok), idUser, akun, out);
        // Reports the number of results so far, with skipped and failed documents included.
        if (Kemajuan)
            Kemajuan(qsizetype(out.size()));
        if (!lanjut && stopOnError)
            break;
    }
    return out;
}

// Records that a journal must be taken back, on the store connection and without committing, so
// the caller can keep it in the same transaction as its own change. Recording the same number
// twice leaves one row.
void CatatJurnalBatal(db::Connection& store, NSumberJurnal kind, const QString& key,
                      const QString& noJurnal) {
    // A document that never received a number has no journal to take back.
    if (noJurnal.isEmpty())
        return;
    TKsSQL baris;
    baris.TableName = QStringLiteral("`jurnalbatal`");
    baris.InsertMode = 2;
    baris.SetNoUpdateFields({QStringLiteral("`nojurnal`")});
    baris.AddRow({{"`nojurnal`", noJurnal}, {"`sumber`", int(kind)}, {"`notrans`", key}});
    baris.ExecInsert(store);
}

// Looks the number up on the document itself, so it must run while that row still exists. Returns
// the number, or empty text when the document is missing or has none; nothing is recorded then.
QString CatatJurnalBatal(db::Connection& store, NSumberJurnal kind, const QString& key) {
    const TDokJurnal& t = DokJurnal().at(kind);
    const QString n = Nilai(store,
                            QStringLiteral("SELECT IFNULL(`nojurnal`, '') FROM %1 WHERE %2 = :k")
                                .arg(db::Connection::quoteName(t.Tabel), db::Connection::quoteName(t.Kunci)),
                            {{QStringLiteral("k"), key}})
                          .toString();
    CatatJurnalBatal(store, kind, key, n);
    return n;
}

namespace {

// Deletes the journals of the recorded take-backs that match where, and returns how many records
// were handled. The condition is pasted into the statement, so it must be fixed text with its
// values in p.
int AmbilKembali(db::Connection& store, db::Connection& ak, const QString& where, const db::Params& p) {
    db::Transaction ts(store);
    // The locks hold off a posting that wants to clear the same records, until the accounting rows
    // are gone. The fixed order makes two runs take the locks in the same sequence.
    auto q = Buka(store,
                  QStringLiteral("SELECT `nojurnal` FROM `jurnalbatal` WHERE ") + where +
                      QStringLiteral(" ORDER BY `nojurnal` FOR UPDATE"),
                  p);
    QStringList nomor;
    for (q->first(); !q->eof(); q->next())
        nomor << q->asString(QStringLiteral("nojurnal"));
    // Nothing is pending, so the accounting database is not touched at all.
    if (nomor.isEmpty())
        return 0;
    {
        // Accounting commits before the records are removed. If the store fails after this, the
        // records remain and a later run deletes the same journals again, finding nothing, which
        // does no harm.
        db::Transaction ta(ak);
        for (const QString& n : nomor)
            HapusJurnalAk(ak, n);
        ta.commit();
    }
    store.execute(QStringLiteral("DELETE FROM `jurnalbatal` WHERE `nojurnal` IN (") + List(nomor) +
                  QLatin1Char(')'));
    ts.commit();
    return int(nomor.size());
}

} // namespace

// Acts only on what CatatJurnalBatal has recorded for this kind and key; without such a record it
// does nothing. It does not change the document or its flag.
void UnpostingJurnal(db::Connection& store, db::Connection& ak, NSumberJurnal kind, const QString& key) {
    AmbilKembali(store, ak, QStringLiteral("`sumber` = :s AND `notrans` = :k"),
                 {{QStringLiteral("s"), int(kind)}, {QStringLiteral("k"), key}});
}

// Picks up every take-back still recorded, for instance after the accounting database could not be
// reached. Returns how many were handled.
int UlangiJurnalBatal(db::Connection& store, db::Connection& ak) {
    return AmbilKembali(store, ak, QStringLiteral("1 = 1"), {});
}

// Only reads, and returns one line of text per violation; an empty list means that none was found.
QStringList CekInvarianJurnal(db::Connection& store, db::Connection& ak) {
    QStringList out;
    // Each check selects a finished message as its first column, so every row returned is one
    // violation.
    const auto teks = [&](db::Connection& c, const QString& sql) {
        auto q = Buka(c, sql);
        for (q->first(); !q->eof(); q->next())
            out << q->asString(q->fieldDef(0).name);
    };
    // Checks both forms in which the amounts are kept: debit against credit, and the signed
    // nominal against zero.
    teks(ak, QStringLiteral(
                 "SELECT CONCAT('tidak seimbang ', `nojurnal`) FROM `ak_jurnal_detail` GROUP BY `nojurnal` "
                 "HAVING SUM(`jumlah_debit`) <> SUM(`jumlah_kredit`) OR SUM(`nominal`) <> 0"));
    teks(ak, QStringLiteral("SELECT CONCAT('tanpa baris ', j.`nojurnal`) FROM `ak_jurnal` j WHERE NOT EXISTS "
                            "(SELECT 1 FROM `ak_jurnal_detail` d WHERE d.`nojurnal` = j.`nojurnal`)"));
    teks(ak, QStringLiteral(
                 "SELECT CONCAT('tanpa kepala ', d.`nojurnal`) FROM `ak_jurnal_detail` d WHERE NOT EXISTS "
                 "(SELECT 1 FROM `ak_jurnal` j WHERE j.`nojurnal` = d.`nojurnal`) GROUP BY d.`nojurnal`"));
    teks(ak,
         QStringLiteral(
             "SELECT CONCAT('ganda ', `notrans`) FROM `ak_jurnal` GROUP BY `notrans` HAVING COUNT(*) > 1"));

    // Both sets are read before the documents, without a common snapshot. A document posted in
    // between can therefore show up as flagged without a journal, so results are reliable only
    // while no posting runs.
    QSet<QString> ada;
    {
        auto q = Buka(ak, QStringLiteral("SELECT `nojurnal` FROM `ak_jurnal`"));
        for (q->first(); !q->eof(); q->next())
            ada.insert(q->asString(QStringLiteral("nojurnal")));
    }
    QSet<QString> batal;
    {
        auto q = Buka(store, QStringLiteral("SELECT `nojurnal` FROM `jurnalbatal`"));
        for (q->first(); !q->eof(); q->next())
            batal.insert(q->asString(QStringLiteral("nojurnal")));
    }
    for (const auto& [kind, t] : DokJurnal()) {
        auto q = Buka(store, QStringLiteral("SELECT %1, IFNULL(`nojurnal`, ''), %2 FROM %3")
                                 .arg(Name(t.Kunci), Name(t.Flag), Name(t.Tabel)));
        for (q->first(); !q->eof(); q->next()) {
            const QString key = q->value(0).toString(), n = q->value(1).toString();
            const bool flag = q->value(2).toLongLong() == 1;
            // The store says posted but accounting has no header under that number.
            if (flag && !ada.contains(n))
                out << QStringLiteral("%1 %2 diposting tanpa jurnal").arg(t.Tabel, key);
            // The opposite case, left when a posting stopped between the accounting commit and the
            // store's. A journal whose take-back is still recorded is expected to exist for a
            // while and is not reported.
            if (!flag && !n.isEmpty() && ada.contains(n) && !batal.contains(n))
                out << QStringLiteral("%1 %2 belum diposting tetapi jurnal %3 ada").arg(t.Tabel, key, n);
        }
    }
    return out;
}
