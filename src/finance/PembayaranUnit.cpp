/*
 * Saves, loads, posts and deletes payments to suppliers and receipts from customers, and works out
 * invoice balances and credit limits. The same functions serve both sides: a TSisiBayar holds the
 * tables, columns and texts, and Nama turns it into the substitutions of the shared statements.
 * Saving and deleting lock in one order, the invoices, then the document's header, then the kept
 * credit rows, which lowers the risk of two stations waiting for each other. Remainders and
 * invoice flags are computed from the allocation rows under those locks. A journal to take back is
 * recorded in the same transaction, and its number goes to the caller.
 */
#include "finance/PembayaranUnit.h"
#include "finance/FinanceSql.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/BatasKolom.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QSet>
#include <map>
#include <set>

// Describes the supplier side, where invoices are purchases whose total includes freight. Kind
// chooses the numbering of new documents and Sumber the kind under which a journal is recorded for
// taking back. Designated initialisers must keep the order in which the fields are declared.
const TSisiBayar& SisiHutang() {
    static const TSisiBayar s{.Kind = 9,
                              .Sumber = sjPembayaranHutang,
                              .Tabel = QStringLiteral("pembayaran"),
                              .KunciDok = QStringLiteral("idpembayaran"),
                              .Pihak = QStringLiteral("idsupplier"),
                              .TabelPihak = QStringLiteral("supplier"),
                              .KolomBatas = QStringLiteral("maxhutang"),
                              .KolomSisa = QStringLiteral("sisaHutang"),
                              .Alokasi = QStringLiteral("pembayaran_penyelesaian"),
                              .Terbayar = QStringLiteral("pembayaran_terbayar"),
                              .Faktur = QStringLiteral("beli"),
                              .Kunci = QStringLiteral("nofaktur"),
                              .SaldoKredit = QStringLiteral("beli_kredit"),
                              .Flag = QStringLiteral("pembayaran"),
                              .DenganAngkut = true,
                              .TeksLebih = QStringLiteral("Jumlah bayar anda melebihi total hutang anda"),
                              .LabelFaktur = QStringLiteral("\r\nNo.Faktur : "),
                              .TeksTidakSama = QStringLiteral(
                                  "Maaf, total hutang yang akan dibayarkan dan Nominal pembayaran tidak "
                                  "sama, Silakan Isi data kembali dengan benar")};
    return s;
}

// Describes the customer side: invoices are sales, keyed by `nonota`, and no freight is added to
// their total.
const TSisiBayar& SisiPiutang() {
    static const TSisiBayar s{
        .Kind = 10,
        .Sumber = sjPenerimaanPiutang,
        .Tabel = QStringLiteral("penerimaan"),
        .KunciDok = QStringLiteral("idpenerimaan"),
        .Pihak = QStringLiteral("idpelanggan"),
        .TabelPihak = QStringLiteral("pelanggan"),
        .KolomBatas = QStringLiteral("maxpiutang"),
        .KolomSisa = QStringLiteral("sisapiutang"),
        .Alokasi = QStringLiteral("penerimaan_penyelesaian"),
        .Terbayar = QStringLiteral("penerimaan_terbayar"),
        .Faktur = QStringLiteral("jual"),
        .Kunci = QStringLiteral("nonota"),
        .SaldoKredit = QStringLiteral("jual_kredit"),
        .Flag = QStringLiteral("penerimaan"),
        .DenganAngkut = false,
        .TeksLebih = QStringLiteral("Jumlah diterima anda melebihi total piutang anda"),
        .LabelFaktur = QStringLiteral("\r\nNo.Nota : "),
        .TeksTidakSama = QStringLiteral("Maaf, total piutang yang akan dibayarkan dan nominal diterima tidak "
                                        "sama, Silakan Isi data kembali dengan benar")};
    return s;
}

namespace {
using db::lit::List;
using db::lit::Name;

// Identifiers are quoted here, but daftar goes in as it is, so callers pass a list already made by
// List. The freight fragment carries its own plus sign and expects the invoice table under the
// alias `f`.
QHash<QString, QString> Nama(const TSisiBayar& s, const QString& daftar = {}) {
    return {{QStringLiteral("Tabel"), Name(s.Tabel)},
            {QStringLiteral("KunciDok"), Name(s.KunciDok)},
            {QStringLiteral("Pihak"), Name(s.Pihak)},
            {QStringLiteral("Alokasi"), Name(s.Alokasi)},
            {QStringLiteral("Terbayar"), Name(s.Terbayar)},
            {QStringLiteral("Faktur"), Name(s.Faktur)},
            {QStringLiteral("Kunci"), Name(s.Kunci)},
            {QStringLiteral("SaldoKredit"), Name(s.SaldoKredit)},
            {QStringLiteral("Flag"), Name(s.Flag)},
            {QStringLiteral("Angkut"), s.DenganAngkut ? QStringLiteral("+ f.`biayaangkut`") : QString()},
            {QStringLiteral("Daftar"), daftar}};
}

// BatasWaktu is kept as a variant so that a null can still be told from 0; the other columns are
// converted to their types.
std::vector<TSaldoFaktur> BacaSaldo(db::Connection& conn, const TSqlSaldo& s) {
    auto q = Buka(conn, s.Sql, s.Params);
    std::vector<TSaldoFaktur> out;
    out.reserve(size_t(q->rowCount()));
    for (q->first(); !q->eof(); q->next()) {
        TSaldoFaktur f;
        f.Faktur = q->asString(QStringLiteral("faktur"));
        f.NoNota = q->asString(QStringLiteral("nonota"));
        f.NoFaktur = q->asString(QStringLiteral("nofaktur"));
        f.Tanggal = q->asDate(QStringLiteral("tanggal"));
        f.JatuhTempo = q->asDateTime(QStringLiteral("jatuhtempo"));
        f.IdPihak = qint32(q->asInteger(QStringLiteral("idpihak")));
        f.Total = q->asDecimal(QStringLiteral("total"));
        f.Terbayar = q->asDecimal(QStringLiteral("terbayar"));
        f.Sisa = q->asDecimal(QStringLiteral("sisa"));
        f.BatasWaktu = q->value(QStringLiteral("bataswaktu"));
        out.push_back(f);
    }
    return out;
}

// This throws and so does not return. SimpanBayar depends on that: it reads the invoice it looked
// up right after refusing a missing one.
void Tolak(const TSisiBayar& s, const QString& faktur) {
    RaiseRefusal(s.TeksLebih + s.LabelFaktur + faktur);
}

QStringList Kolom(db::Query& q, const QString& field) {
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.asString(field);
    return out;
}

// Posting is the state of the document itself and PostingAk the mark of its journal. They change
// separately, and NoJurnal can be set while PostingAk is 0.
struct TKepala {
    bool Ada = false;
    int Posting = 0;
    int PostingAk = 0;
    QString NoJurnal;
};

// A missing document gives Ada false without throwing, so each caller refuses in its own words.
// The values can be relied on only inside the transaction that holds the lock.
TKepala KunciKepala(db::Connection& conn, const TSisiBayar& s, const QString& id) {
    auto q =
        Buka(conn, SqlFinance(QStringLiteral("KunciDokumenBayar"), Nama(s)), {{QStringLiteral("id"), id}});
    TKepala k;
    if (q->isEmpty())
        return k;
    k.Ada = true;
    k.Posting = int(q->asInteger(QStringLiteral("posting")));
    k.PostingAk = int(q->asInteger(QStringLiteral("posting_ak")));
    k.NoJurnal = q->asString(QStringLiteral("nojurnal"));
    return k;
}

// Locks the invoices in ascending key order; returns them by key.
struct TFakturKunci {
    qint64 IdPihak = 0;
    QVariant IdTermin;
    Decimal Total;
};
// Invoices that do not exist are simply absent from the map, so a caller has to look a key up
// before using it. An empty list returns at once, because IN () is not valid SQL.
std::map<QString, TFakturKunci> KunciFaktur(db::Connection& conn, const TSisiBayar& s, QStringList keys) {
    std::map<QString, TFakturKunci> out;
    if (keys.isEmpty())
        return out;
    // The order is that of text, so "F10" comes before "F2". That is enough, as long as each
    // caller sorts the same way.
    keys.sort();
    auto q = Buka(conn, SqlFinance(QStringLiteral("KunciFaktur"), Nama(s, List(keys))));
    for (q->first(); !q->eof(); q->next())
        out[q->asString(QStringLiteral("faktur"))] = {q->asInteger(QStringLiteral("idpihak")),
                                                      q->value(QStringLiteral("idtermin")),
                                                      q->asDecimal(QStringLiteral("total"))};
    return out;
}

// The kept open credit of the locked credit invoices' parties, ascending, when a
// document reaches more than one party (a re-save or delete of allocations made
// while an invoice had another party): the allocations' triggers would otherwise
// take those rows in the rows' order, against a sale moving between the same two.
void KunciSaldoKredit(db::Connection& conn, const TSisiBayar& s,
                      const std::map<QString, TFakturKunci>& faktur) {
    // The set removes repeats and sorts: invoices of parties 7, 3 and 7 give 3, 7. Invoices
    // without a term or with term 1 are left out, as they are not credit.
    std::set<qint64> pihak;
    for (const auto& [kunci, f] : faktur)
        if (!f.IdTermin.isNull() && f.IdTermin.toLongLong() != 1)
            pihak.insert(f.IdPihak);
    // With a single party there is only one row to take, so no order has to be enforced.
    if (pihak.size() < 2)
        return;
    QStringList daftar;
    for (qint64 p : pihak)
        daftar << QString::number(p);
    // The rows read are thrown away; the statement runs only for its locks, which stay until the
    // transaction ends.
    Buka(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3) ORDER BY %1 FOR UPDATE")
                   .arg(Name(s.Pihak), Name(s.SaldoKredit), daftar.join(QLatin1Char(','))));
}

// An empty id is a document not saved yet, which has no old allocations.
QStringList FakturLama(db::Connection& conn, const TSisiBayar& s, const QString& id) {
    if (id.isEmpty())
        return {};
    auto q = Buka(conn, SqlFinance(QStringLiteral("AlokasiDokumen"), Nama(s)), {{QStringLiteral("id"), id}});
    return Kolom(*q, QStringLiteral("faktur"));
}

// The flag of each invoice becomes whether an allocation of it remains: one
// statement, after the allocations are written or deleted.
void TulisFlag(db::Connection& conn, const TSisiBayar& s, const QStringList& keys) {
    if (keys.isEmpty())
        return;
    // The flag is computed, not just set. If a re-save drops an invoice that another document
    // still pays, its flag stays 1; if no allocation is left, it becomes 0. The keys must
    // therefore include the invoices a document had before as well as those it has now.
    conn.execute(QStringLiteral("UPDATE %1 f SET f.%2 = EXISTS (SELECT 1 FROM %3 a WHERE a.%4 = f.%4) "
                                "WHERE f.%4 IN (%5)")
                     .arg(Name(s.Faktur), Name(s.Flag), Name(s.Alokasi), Name(s.Kunci), List(keys)));
}

// Removes the lines from both tables and leaves the header, which a re-save keeps and HapusBayar
// deletes afterwards.
void HapusBaris(db::Connection& conn, const TSisiBayar& s, const QString& id) {
    const db::Params p{{QStringLiteral("id"), id}};
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(Name(s.Alokasi), Name(s.KunciDok)), p);
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :id").arg(Name(s.Terbayar), Name(s.KunciDok)), p);
}

// Gives the sorted union: B, A joined with B, C becomes A, B, C.
QStringList Gabung(QStringList a, const QStringList& b) {
    a += b;
    a.removeDuplicates();
    a.sort();
    return a;
}

} // namespace

// Only builds the statement and its values, so a caller may still change Params before running it.
// A null party sets `semua` to 1, a null invoice stands for no particular one, and an invalid date
// is bound as null.
TSqlSaldo SqlSaldoFaktur(const TSisiBayar& sisi, const QVariant& idPihak, const QVariant& faktur,
                         bool lunasJuga, const QDate& dari, const QDate& sampai, const QDate& jatuhSebelum) {
    TSqlSaldo s;
    s.Sql = SqlFinance(QStringLiteral("SaldoFaktur"), Nama(sisi));
    s.Params = {{QStringLiteral("semua"), idPihak.isNull() ? 1 : 0},
                {QStringLiteral("pihak"), idPihak},
                {QStringLiteral("faktur"), faktur},
                {QStringLiteral("lunas"), lunasJuga ? 1 : 0},
                {QStringLiteral("dari"), dari.isValid() ? QVariant(dari) : QVariant()},
                {QStringLiteral("sampai"), sampai.isValid() ? QVariant(sampai) : QVariant()},
                {QStringLiteral("batas"), jatuhSebelum.isValid() ? QVariant(jatuhSebelum) : QVariant()}};
    return s;
}

// Wraps a balance statement to add the party's name and the column names of the side, keeping its
// parameters. The signed text in `bataswaktulengkap` shows 5 as "+5" and -3 as "-3", and is empty
// when nothing remains or the value is null. The LEFT JOIN keeps invoices whose party row is gone.
TSqlSaldo SqlDaftarSaldo(const TSisiBayar& sisi, const TSqlSaldo& saldo, bool perPihak) {
    TSqlSaldo s;
    s.Params = saldo.Params;
    s.Sql =
        QStringLiteral("SELECT t.`faktur` AS %1, t.`tanggal`, t.`jatuhtempo`, t.`total`, t.`sisa` AS %2, "
                       "t.`terbayar`, t.`bataswaktu`, IF(t.`sisa` > 0, IFNULL(CONCAT(IF(t.`bataswaktu` > 0, "
                       "'+', ''), t.`bataswaktu`), ''), '') AS bataswaktulengkap, p.`nama` AS %3, "
                       "t.`idpihak` AS %4 FROM (%5) t LEFT JOIN %3 p ON p.%4 = t.`idpihak` "
                       "ORDER BY %6t.`jatuhtempo`, t.`faktur`")
            .arg(Name(sisi.Kunci), sisi.KolomSisa, Name(sisi.TabelPihak), Name(sisi.Pihak), saldo.Sql,
                 perPihak ? QStringLiteral("t.`idpihak`, ") : QString());
    return s;
}

std::vector<TSaldoFaktur> FakturTerbuka(db::Connection& conn, const TSisiBayar& sisi, qint32 idPihak) {
    return BacaSaldo(conn, SqlSaldoFaktur(sisi, idPihak, {}, false));
}

std::vector<TSaldoFaktur> SemuaFakturTerbuka(db::Connection& conn, const TSisiBayar& sisi, bool lunasJuga) {
    return BacaSaldo(conn, SqlSaldoFaktur(sisi, {}, {}, lunasJuga));
}

// Asks for paid invoices too, so an invoice with nothing remaining is still found; nullopt means
// that the statement gave no row for it.
std::optional<TSaldoFaktur> SaldoFaktur(db::Connection& conn, const TSisiBayar& sisi, const QString& faktur) {
    auto rows = BacaSaldo(conn, SqlSaldoFaktur(sisi, {}, faktur, true));
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

// Writes a new document when Id is empty, else rewrites one that is not posted. Lines are replaced
// as a whole and never compared with the old ones, and the document ends up with `posting` 1
// either way. Any refusal after the transaction opens leaves the stored document as it was.
THasilBayar SimpanBayar(db::Connection& conn, const TSisiBayar& s, const TDokBayar& dok) {
    // Checks that need no data come first: nothing is locked for them.
    Decimal totalAlokasi, totalBayar;
    QStringList baru;
    for (const TAlokasi& a : dok.Alokasi) {
        // Each line is later checked alone against the invoice's remainder. Two lines of 80 on an
        // invoice with 100 left would both pass, so a repeated invoice is refused here.
        if (baru.contains(a.Faktur))
            Tolak(s, a.Faktur);
        baru << a.Faktur;
        totalAlokasi = HitungAngka(QStringLiteral("Total"), [&] { return totalAlokasi + a.Jumlah; });
    }
    for (const TCaraBayar& c : dok.CaraBayar)
        totalBayar = HitungAngka(QStringLiteral("Total"), [&] { return totalBayar + c.Jumlah; });
    // The comparison is exact: allocations of 60 and 40 need payments adding up to 100, with no
    // tolerance.
    if (totalAlokasi != totalBayar)
        RaiseRefusal(s.TeksTidakSama);
    CekTanggalDokumen(dok.Tanggal);
    // The texts are measured trimmed because they are stored trimmed below.
    CekKolom(conn, s.Tabel,
             {{QStringLiteral("noreferensi"), dok.NoReferensi.trimmed(), QStringLiteral("No Referensi")},
              {QStringLiteral("memo"), dok.Memo.trimmed(), QStringLiteral("Memo")}});
    {
        std::vector<TIsiKolom> isi;
        for (const TCaraBayar& c : dok.CaraBayar)
            isi.push_back({QStringLiteral("nomordokumen"), c.NomorDokumen, QStringLiteral("Nomor Dokumen")});
        CekKolom(conn, s.Terbayar, isi);
    }

    db::Transaction t(conn);
    // The invoices first (old and new, ascending), then the document's own header.
    QStringList lama = FakturLama(conn, s, dok.Id);
    // The old invoices are locked together with the new ones, since their allocations are about to
    // be removed and their flags rewritten. The list was read before the header was locked, so it
    // can be out of date and is compared again below.
    auto faktur = KunciFaktur(conn, s, Gabung(lama, baru));
    THasilBayar hasil;
    if (!dok.Id.isEmpty()) {
        const TKepala k = KunciKepala(conn, s, dok.Id);
        if (!k.Ada)
            RaiseRefusal(QStringLiteral("Data tidak ditemukan"));
        // The state is read under the header's lock, so it cannot change between this test and the
        // update.
        if (k.Posting != 0)
            RaiseRefusal(QStringLiteral("Transaksi sudah diposting"));
        // Another station may have re-saved it between the first read and the lock.
        const QStringList lamaKini = FakturLama(conn, s, dok.Id);
        if (lamaKini != lama) {
            lama = lamaKini;
            // The invoices locked the first time stay locked until the transaction ends. The map
            // is built anew from the current old keys and the new ones.
            faktur = KunciFaktur(conn, s, Gabung(lama, baru));
        }
        hasil.NoJurnal = k.NoJurnal;
    }

    // Each remaining from the documents: total less every allocation but this
    // document's own old rows.
    std::map<QString, Decimal> lain;
    // The document's own id is passed so that its old rows do not count against it. An invoice
    // nobody else pays may have no entry here, and the lookup below then yields 0.
    if (!baru.isEmpty()) {
        auto q = Buka(conn, SqlFinance(QStringLiteral("TerbayarLain"), Nama(s, List(baru))),
                      {{QStringLiteral("id"), dok.Id}});
        for (q->first(); !q->eof(); q->next())
            lain[q->asString(QStringLiteral("faktur"))] = q->asDecimal(QStringLiteral("terbayar"));
    }
    std::vector<Decimal> sisaSetelah;
    for (const TAlokasi& a : dok.Alokasi) {
        const auto it = faktur.find(a.Faktur);
        // An invoice is refused if it is gone, belongs to another party, has no term, or has term
        // 1, the cash term.
        if (it == faktur.end() || it->second.IdPihak != dok.IdPihak || it->second.IdTermin.isNull() ||
            it->second.IdTermin.toLongLong() == 1)
            Tolak(s, a.Faktur);
        // With a total of 1000 and 300 allocated elsewhere, 700 remains. An allocation of 700
        // leaves 0 and passes; 701 leaves -1 and is refused. Negative amounts mirror this: on a
        // remainder of -200, -200 passes and -250 would leave 50 and is refused.
        const Decimal sebelum = it->second.Total - lain[a.Faktur];
        const Decimal setelah = sebelum - a.Jumlah;
        if ((a.Jumlah > Decimal(0) && setelah < Decimal(0)) ||
            (a.Jumlah < Decimal(0) && setelah > Decimal(0)))
            Tolak(s, a.Faktur);
        sisaSetelah.push_back(setelah);
    }
    // This has to come before the first write to the allocations, whose triggers touch these
    // credit rows.
    KunciSaldoKredit(conn, s, faktur);
    // Insert and update share these columns, so a new and a re-saved document are both stored as
    // posted.
    const TFieldValues kepala{{"`tanggal`", dok.Tanggal},
                              {Name(s.Pihak), dok.IdPihak},
                              {"`noreferensi`", dok.NoReferensi.trimmed()},
                              {"`memo`", dok.Memo.trimmed()},
                              {"`posting`", 1}};
    if (dok.Id.isEmpty()) {
        // The number is drawn inside the transaction and kept in hasil.Id, because the header and
        // every line below carry it.
        hasil.Id =
            GetNomorOtomatis(conn, s.Kind, s.Tabel, s.KunciDok, QStringLiteral("tanggal"), dok.Tanggal);
        InsertData(conn, Name(s.Tabel), TFieldValues{{Name(s.KunciDok), hasil.Id}} + kepala);
    } else {
        hasil.Id = dok.Id;
        // A re-save posts the document again; a journal it had is taken back.
        UpdateData(conn, Name(s.Tabel), kepala + TFieldValues{{"`posting_ak`", 0}},
                   {{Name(s.KunciDok), dok.Id}, {"`posting`", 0}});
        // The old lines go before the new ones are written, so numbering can start again from 1.
        HapusBaris(conn, s, dok.Id);
        CatatJurnalBatal(conn, s.Sumber, dok.Id, hasil.NoJurnal);
    }

    // Rows as a whole, numbered 1..n, one statement per table.
    if (!dok.Alokasi.empty()) {
        // `saldo` and `bayar` both take the amount allocated, and `sisa` what the invoice has left
        // after this document. MuatBayar adds `saldo` and `sisa` to get back the amount that was
        // open before it.
        TKsSQL sql;
        sql.TableName = Name(s.Alokasi);
        for (size_t i = 0; i < dok.Alokasi.size(); ++i)
            sql.AddRow({{Name(s.KunciDok), hasil.Id},
                        {"`nourut`", int(i + 1)},
                        {"`tipetransaksi`", dok.Alokasi[i].TipeTransaksi},
                        {Name(s.Kunci), dok.Alokasi[i].Faktur},
                        {"`saldo`", dok.Alokasi[i].Jumlah},
                        {"`bayar`", dok.Alokasi[i].Jumlah},
                        {"`sisa`", sisaSetelah[i]}});
        conn.execute(sql.InsertSQL());
    }
    if (!dok.CaraBayar.empty()) {
        TKsSQL sql;
        sql.TableName = Name(s.Terbayar);
        for (size_t i = 0; i < dok.CaraBayar.size(); ++i) {
            const TCaraBayar& c = dok.CaraBayar[i];
            // An empty method and an invalid document date are stored as null, not as an empty
            // text or a made-up date.
            sql.AddRow({{Name(s.KunciDok), hasil.Id},
                        {"`nourut`", int(i + 1)},
                        {"`saldo`", c.Jumlah},
                        {"`metodebayar`", c.Metode.isEmpty() ? QVariant() : QVariant(c.Metode)},
                        {"`nomordokumen`", c.NomorDokumen},
                        {"`tgldokumen`", c.TglDokumen.isValid() ? QVariant(c.TglDokumen) : QVariant()},
                        {"`idbank`", c.IdBank}});
        }
        conn.execute(sql.InsertSQL());
    }
    // Runs after the allocation rows are final, over old and new invoices alike, so one dropped by
    // this save has its flag recomputed too.
    TulisFlag(conn, s, Gabung(lama, baru));
    t.commit();
    return hasil;
}

// Copies a stored document's lines into the editor's working tables and returns its header. It
// takes no lock, so the document may change before it is saved; SimpanBayar tests its state again.
TKepalaBayar MuatBayar(db::Connection& conn, const TSisiBayar& s, const QVariant& id,
                       const TTempBayar& temp) {
    // Both working tables are emptied before the document is looked up, so lines of an earlier one
    // do not remain when this one is not found.
    conn.execute(QStringLiteral("DELETE FROM %1").arg(Name(temp.Alokasi)));
    conn.execute(QStringLiteral("DELETE FROM %1").arg(Name(temp.Terbayar)));
    auto h =
        Buka(conn,
             QStringLiteral("SELECT d.*, p.`nama` FROM %1 d LEFT JOIN %2 p ON p.%3 = d.%3 WHERE d.%4 = :id")
                 .arg(Name(s.Tabel), Name(s.TabelPihak), Name(s.Pihak), Name(s.KunciDok)),
             {{QStringLiteral("id"), id}});
    if (h->isEmpty())
        RaiseError(QStringLiteral("Data tidak ditemukan"));
    TKepalaBayar k;
    k.Id = h->asString(s.KunciDok);
    k.Tanggal = h->asDate(QStringLiteral("tanggal"));
    k.IdPihak = h->value(s.Pihak);
    k.NamaPihak = h->asString(QStringLiteral("nama"));
    k.NoReferensi = h->asString(QStringLiteral("noreferensi"));
    k.Memo = h->asString(QStringLiteral("memo"));
    const db::Params p{{QStringLiteral("id"), k.Id}};
    // `total` is rebuilt from the stored row. An invoice with 700 open, of which this document
    // paid 500, has `saldo` 500 and `sisa` 200, and shows 700 again. The amount is the one open at
    // the time of that save, not today's.
    conn.execute(
        QStringLiteral("INSERT INTO %1 (%2, `nourut`, `tipetransaksi`, %3, %4, `total`, `sisa`) "
                       "SELECT a.%2, a.`nourut`, a.`tipetransaksi`, a.%5, a.`saldo`, a.`saldo` + a.`sisa`, "
                       "a.`sisa` FROM %6 a WHERE a.%2 = :id ORDER BY a.`nourut`")
            .arg(Name(temp.Alokasi), Name(s.KunciDok), Name(temp.Faktur), Name(temp.Jumlah), Name(s.Kunci),
                 Name(s.Alokasi)),
        p);
    // The LEFT JOIN keeps a payment line whose `idbank` matches no bank; its `namabank` is then
    // null.
    conn.execute(
        QStringLiteral("INSERT INTO %1 (%2, `nourut`, %3, `metodebayar`, `nomordokumen`, `tgldokumen`, "
                       "`idbank`, `namabank`) SELECT t.%2, t.`nourut`, t.`saldo`, t.`metodebayar`, "
                       "t.`nomordokumen`, t.`tgldokumen`, t.`idbank`, b.`namabank` FROM %4 t "
                       "LEFT JOIN `bank` b ON b.`idbank` = t.`idbank` WHERE t.%2 = :id ORDER BY t.`nourut`")
            .arg(Name(temp.Terbayar), Name(s.KunciDok), Name(temp.Jumlah), Name(s.Terbayar)),
        p);
    return k;
}

// Deletes an unposted document with its lines and returns the number of the journal to take back.
// It locks in the same order as SimpanBayar, which is why the invoices are read and locked before
// the header is known to exist.
QString HapusBayar(db::Connection& conn, const TSisiBayar& s, const QString& id) {
    db::Transaction t(conn);
    QStringList lama = FakturLama(conn, s, id);
    auto faktur = KunciFaktur(conn, s, lama);
    const TKepala k = KunciKepala(conn, s, id);
    if (!k.Ada)
        RaiseRefusal(QStringLiteral("Data tidak ditemukan"));
    if (k.Posting != 0)
        RaiseRefusal(QStringLiteral("Transaksi sudah diposting"));
    const QStringList lamaKini = FakturLama(conn, s, id);
    if (lamaKini != lama) {
        // merge adds the invoices that a re-save brought in meanwhile and keeps those already
        // held. The flags are then rewritten for both lists, which does no harm to an invoice no
        // longer involved, as each flag is computed from the rows.
        faktur.merge(KunciFaktur(conn, s, lamaKini));
        lama = Gabung(lama, lamaKini);
    }
    KunciSaldoKredit(conn, s, faktur);
    // The lines go while the header still exists, and after the credit rows have been locked in
    // order.
    HapusBaris(conn, s, id);
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :id")
                     .arg(db::Connection::quoteName(s.Tabel), db::Connection::quoteName(s.KunciDok)),
                 {{QStringLiteral("id"), id}});
    TulisFlag(conn, s, lama);
    // The header is already deleted, so the number comes from the copy read under its lock.
    CatatJurnalBatal(conn, s.Sumber, id, k.NoJurnal);
    t.commit();
    return k.NoJurnal;
}

// Switches `posting` between 0 and 1 and touches no lines or invoices, so only the header is
// locked. It creates no journal; it clears the journal mark and returns the number of one that has
// to be taken back, if any.
QString PostingBayar(db::Connection& conn, const TSisiBayar& s, const QString& id, bool posting) {
    db::Transaction t(conn);
    const TKepala k = KunciKepala(conn, s, id);
    if (!k.Ada)
        RaiseRefusal(QStringLiteral("Data tidak ditemukan"));
    if (posting && k.Posting != 0)
        RaiseRefusal(QStringLiteral("Transaksi sudah diposting"));
    if (!posting && k.Posting != 1)
        RaiseRefusal(QStringLiteral("Transaksi belum diposting"));
    // The old state is part of the condition, so the update counts only if the document is still
    // as it was read. Any count other than 1 is refused and nothing is committed.
    const qint64 n =
        conn.execute(QStringLiteral("UPDATE %1 SET `posting` = :baru, `posting_ak` = 0 "
                                    "WHERE %2 = :id AND `posting` = :lama")
                         .arg(db::Connection::quoteName(s.Tabel), db::Connection::quoteName(s.KunciDok)),
                     {{QStringLiteral("id"), id},
                      {QStringLiteral("baru"), posting ? 1 : 0},
                      {QStringLiteral("lama"), k.Posting}});
    if (n != 1)
        RaiseRefusal(posting ? QStringLiteral("Transaksi sudah diposting")
                             : QStringLiteral("Transaksi belum diposting"));
    // Unposting takes back any journal the document may have: its accounting side
    // may have committed while the store's mark was lost, `posting_ak` still 0.
    const QString batal = !posting || k.PostingAk != 0 ? k.NoJurnal : QString();
    // When unposting, the number is passed whatever the mark says. When posting, it is passed only
    // if the mark was set; otherwise it is empty, nothing is recorded, and a kept number can be
    // used again.
    CatatJurnalBatal(conn, s.Sumber, id, batal);
    t.commit();
    return batal;
}

QStringList CekInvarianBayar(db::Connection& conn, const TSisiBayar& s) {
    QStringList out;
    // The named text holds several statements and each runs by itself. Every row returned is one
    // broken rule, taken from its first column and prefixed with the table, so an empty list means
    // that none was found.
    for (const QString& sql : PisahSql(SqlFinance(QStringLiteral("CekInvarianBayar"), Nama(s)))) {
        auto q = Buka(conn, sql);
        for (q->first(); !q->eof(); q->next())
            out << s.Tabel + QStringLiteral(": ") + q->asString(q->fieldDef(0).name);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Credit limits

Decimal SisaKreditPihak(db::Connection& conn, const TSisiBayar& sisi, qint32 idPihak,
                        const QString& kecuali) {
    // The first row is read without a test for emptiness, so the statement should be an aggregate
    // or otherwise give a row for a party without invoices.
    auto q = Buka(conn, SqlFinance(QStringLiteral("SisaKreditPihak"), Nama(sisi)),
                  {{QStringLiteral("pihak"), idPihak}, {QStringLiteral("kecuali"), kecuali}});
    return q->asDecimal(QStringLiteral("sisa"));
}

// Reports on the limit but does not refuse; the caller decides what to do with Lewat. A party that
// is not found comes back with Ada unset by this code.
TBatasKredit CekBatasKredit(db::Connection& conn, const TSisiBayar& sisi, qint32 idPihak,
                            const QVariant& idTermin, Decimal total, const QString& kecuali) {
    QHash<QString, QString> nama = Nama(sisi);
    // `Tabel` normally names the payment documents. It is replaced here by the party's table,
    // because KunciPihak reads the party's name and limit.
    nama[QStringLiteral("Tabel")] = db::Connection::quoteName(sisi.TabelPihak);
    nama[QStringLiteral("Batas")] = db::Connection::quoteName(sisi.KolomBatas);
    auto q = Buka(conn, SqlFinance(QStringLiteral("KunciPihak"), nama), {{QStringLiteral("pihak"), idPihak}});
    TBatasKredit b;
    if (q->isEmpty())
        return b;
    b.Ada = true;
    b.NamaPihak = q->asString(QStringLiteral("nama"));
    b.Batas = q->asDecimal(QStringLiteral("batas"));
    // A limit of 0 or less means no limit, and a document without a term or with term 1 adds no
    // credit. The open balance is not computed in these cases, so Sisa is not filled.
    if (b.Batas <= Decimal(0) || idTermin.isNull() || idTermin.toInt() == 1)
        return b;
    b.Sisa = SisaKreditPihak(conn, sisi, idPihak, kecuali);
    // Reaching the limit exactly is allowed: with a limit of 1000 and 700 open, a document of 300
    // passes and one of 301 exceeds it.
    b.Lewat = b.Batas < total + b.Sisa;
    return b;
}
