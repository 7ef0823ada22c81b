/*
 * Stores, posts, unposts, deletes and reloads goods exchanges with customers and suppliers,
 * building one set of SQL from the names in TSisiPenukaran. Each writer opens a transaction, reads
 * the state of a stored exchange under a row lock and refuses by RaiseRefusal before the commit.
 * Header and lines are written before the stock-card procedure is called, because it receives only
 * the number and a phase name. For the entry window, MuatPenukaran copies stored lines into two
 * temporary tables, and BarisPenukaranTemp turns their rows back into the lines that
 * SimpanPenukaran takes.
 */
#include "trade/PenukaranBarangUnit.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/StokHppUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"

const QString SPenukaranSudahDicatat = QStringLiteral("Penukaran sudah dicatat");
const QString SBarangKembaliKosong =
    QStringLiteral("Maaf, data barang yang ingin ditukar masih kosong.silakan inputkan data terlebih dahulu");
const QString SBarangPenggantiKosong =
    QStringLiteral("Maaf, data barang pengganti kosong.silakan inputkan data terlebih dahulu");

// The primary key allows one row per item, so a second row with the same kodebarang is rejected.
// IF NOT EXISTS leaves an existing table and its rows alone, which is why IsiTemp empties it
// before filling. IsiTemp does not set qtymaks, so reloaded lines get the default 0, which means
// no cap. The table belongs to the connection, so creating, filling and reading it must use the
// same one.
const QString SqlBuatGudangBSTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS GudangBSTemp (kodebarang VARCHAR(20) NOT NULL, "
    "kode VARCHAR(20) NOT NULL, namabarang VARCHAR(50), idsatuan INT(11), satuan VARCHAR(30), "
    "qty DECIMAL(19,4), qtymaks DECIMAL(19,4) DEFAULT 0, harga DECIMAL(19,4), total DECIMAL(19,4), "
    "memo VARCHAR(100), PRIMARY KEY (kodebarang)) DEFAULT CHARSET=utf8");
// Replacement lines have no qtymaks column, as no document line limits them. The other columns
// match GudangBSTemp, so that IsiTemp and BarisPenukaranTemp can work on either table.
const QString SqlBuatGudangStandardTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS GudangStandardTemp (kodebarang VARCHAR(20) NOT NULL, "
    "kode VARCHAR(20) NOT NULL, namabarang VARCHAR(50), idsatuan INT(11), satuan VARCHAR(30), "
    "qty DECIMAL(19,4), harga DECIMAL(19,4), total DECIMAL(19,4), memo VARCHAR(100), "
    "PRIMARY KEY (kodebarang)) DEFAULT CHARSET=utf8");

// Both descriptions are built on the first call and live until the program ends, so callers may
// keep the reference. The values are positional and must follow the field order of TSisiPenukaran:
// two swapped strings or numbers would still compile and send SQL to the wrong column or mix up
// the card kinds.
const TSisiPenukaran& SisiPenukaran(NSisiPenukaran Sisi) {
    static const TSisiPenukaran pelanggan{NSisiPenukaran::Pelanggan,
                                          QStringLiteral("penukaran_pelanggan"),
                                          QStringLiteral("nopenukaranpelanggan"),
                                          QStringLiteral("nopenjualan"),
                                          QStringLiteral("idpelanggan"),
                                          QStringLiteral("sp_kartu_stok_penukaran_pelanggan"),
                                          jtPengembalianDariPelanggan,
                                          jtPenukaranKePelanggan,
                                          12,
                                          28,
                                          QStringLiteral("Pelanggan"),
                                          QStringLiteral("No Nota Jual")};
    static const TSisiPenukaran supplier{NSisiPenukaran::Supplier,
                                         QStringLiteral("penukaran_supplier"),
                                         QStringLiteral("nopenukaransupplier"),
                                         QStringLiteral("nopembelian"),
                                         QStringLiteral("idsupplier"),
                                         QStringLiteral("sp_kartu_stok_penukaran_supplier"),
                                         jtPengembalianKeSupplier,
                                         jtPenukaranDariSupplier,
                                         13,
                                         29,
                                         QStringLiteral("Supplier"),
                                         QStringLiteral("No Faktur")};
    return Sisi == NSisiPenukaran::Pelanggan ? pelanggan : supplier;
}

namespace {

// The header columns that the writers base their decisions on, as read by KunciKepala. A warehouse
// id of 0 means none, and PasanganTersimpan leaves out the pairs of that phase.
struct TKeadaan {
    bool Posting = false;
    bool Penukaran = false;
    int IdGudangBS = 0;
    int IdGudangStandart = 0;
};

// Locks the stored header first; refused when it is gone.
TKeadaan KunciKepala(db::Connection& conn, const TSisiPenukaran& s, const QString& no) {
    db::Query q(&conn, true);
    // FOR UPDATE holds the row until the transaction ends, so the caller must have one open;
    // otherwise the flags could change between this read and the write that relies on them. A
    // second save, toggle or delete of the same exchange waits here and then sees the new flags.
    q.setSql(QStringLiteral("SELECT posting, penukaran, idgudangbs, idgudangstandart FROM %1 WHERE %2 = %3 "
                            "FOR UPDATE")
                 .arg(s.Tabel, s.KolomNomor, QuotedSQL(no)));
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    return {q.value(0, 0).toInt() == 1, q.value(0, 1).toInt() == 1, q.value(0, 2).toInt(),
            q.value(0, 3).toInt()};
}

// The (item, warehouse) pairs of both phases as stored.
std::vector<TPasanganStok> PasanganTersimpan(db::Connection& conn, const TSisiPenukaran& s, const QString& no,
                                             const TKeadaan& k) {
    std::vector<TPasanganStok> p;
    db::Query q(&conn, true);
    // The constant second column tells the phases apart in the loop below: 1 for a returned line,
    // 2 for a replacement line. UNION ALL keeps repeated items, so the result can name a pair more
    // than once.
    q.setSql(QStringLiteral("SELECT kodebarang, 1 FROM %1 WHERE %3 = %4 UNION ALL "
                            "SELECT kodebarang, 2 FROM %2 WHERE %3 = %4")
                 .arg(s.TabelBS(), s.TabelStandart(), s.KolomNomor, QuotedSQL(no)));
    q.open();
    for (int r = 0; r < q.rowCount(); ++r) {
        const bool kembali = q.value(r, 1).toInt() == 1;
        // Replacement lines count only when the passed state says the exchange phase is recorded.
        // SimpanFasePenukaran uses this by passing Penukaran as false to get the return pairs
        // alone.
        if (kembali && k.IdGudangBS)
            p.push_back({q.value(r, 0).toString(), k.IdGudangBS});
        else if (!kembali && k.Penukaran && k.IdGudangStandart)
            p.push_back({q.value(r, 0).toString(), k.IdGudangStandart});
    }
    return p;
}

// Three phase names are passed: "pengembalian" for the returned lines, "penukaran" for the
// replacements and "semua" for both. The names are part of the procedure's interface and must
// change together with it.
void TulisKartu(db::Connection& conn, const TSisiPenukaran& s, const QString& no, const char* fase) {
    conn.execute(QStringLiteral("CALL %1(:no, :fase)").arg(s.Prosedur),
                 {{QStringLiteral("no"), no}, {QStringLiteral("fase"), QString::fromLatin1(fase)}});
}

// The number alone is not enough to find the rows: the filter on the side's two kinds spares card
// rows of other kinds that carry the same kodetransaksi. Rows of both phases go, so a caller that
// wants one phase kept must not call this.
void HapusKartu(db::Connection& conn, const TSisiPenukaran& s, const QString& no) {
    conn.execute(
        QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = :no AND jenistransaksi IN (%1, %2)")
            .arg(s.JenisKembali)
            .arg(s.JenisTukar),
        {{QStringLiteral("no"), no}});
}

// Lines numbered from 1 in the order given; the price stored rounded to a whole amount.
void TulisBaris(db::Connection& conn, const QString& tabel, const TSisiPenukaran& s, const QString& no,
                const std::vector<TBarisPenukaran>& baris) {
    if (baris.empty())
        return;
    TKsSQL sql;
    sql.TableName = tabel;
    int nourut = 0;
    // All rows go into a single INSERT. A unit id of 0 or less is stored as NULL instead of a key
    // that points nowhere, and the memo is cut to 100 characters, the width it has in the
    // temporary tables. ROUND is sent as an SQL expression, so the server does the rounding:
    // 1250.6 is stored as 1251.
    for (const TBarisPenukaran& b : baris)
        sql.AddRow({{s.KolomNomor, no},
                    {"kodebarang", b.KodeBarang},
                    {"nourut", ++nourut},
                    {"idsatuan", b.IdSatuan > 0 ? QVariant(b.IdSatuan) : QVariant()},
                    {"qty", b.Qty},
                    {"harga", CodeSQL("ROUND(%1)", FloatToSQL(b.Harga))},
                    {"memo", b.Memo.left(100)}});
    conn.execute(sql.InsertSQL());
}

// Runs before the transaction is opened, so a refusal here costs no lock. The first failing check
// decides the text the user sees, which makes the order of the checks visible in the window.
void CekIsian(const TSisiPenukaran& s, const TPenukaran& d) {
    const auto wajib = [](bool kosong, const QString& nama) {
        if (kosong)
            RaiseRefusal(nama + QStringLiteral(" harus diisi"));
    };
    wajib(d.IdPihak <= 0, s.NamaPihak);
    wajib(d.IdKaryawan <= 0, QStringLiteral("Karyawan"));
    wajib(d.IdGudangBS <= 0, QStringLiteral("Gudang BS"));
    wajib(d.Penukaran && d.IdGudangStandart <= 0, QStringLiteral("Gudang Standard"));
    // The exchange phase is exempt because it leaves the stored returned lines as they are and
    // never reads d.Kembali.
    if (d.Mode != NModePenukaran::Penukaran && d.Kembali.empty())
        RaiseRefusal(SBarangKembaliKosong);
    if (d.Penukaran && d.Tukar.empty())
        RaiseRefusal(SBarangPenggantiKosong);
    // The exchange phase with its part switched off would have nothing to record. This check also
    // ensures that SimpanFasePenukaran gets a standard warehouse and at least one replacement
    // line, since the checks above test those only when d.Penukaran is set.
    if (d.Mode == NModePenukaran::Penukaran && !d.Penukaran)
        RaiseRefusal(QStringLiteral("Gudang Standard harus diisi"));
    if (d.Mode != NModePenukaran::Baru && d.Nomor.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
}

// Collects the pairs from the document in memory, where PasanganTersimpan takes them from the
// database. With kembali false only the replacement pairs are returned, for the phase whose
// returned lines are already stored.
std::vector<TPasanganStok> PasanganDokumen(const TPenukaran& d, bool kembali) {
    std::vector<TPasanganStok> p;
    if (kembali)
        for (const TBarisPenukaran& b : d.Kembali)
            p.push_back({b.KodeBarang, d.IdGudangBS});
    if (d.Penukaran)
        for (const TBarisPenukaran& b : d.Tukar)
            p.push_back({b.KodeBarang, d.IdGudangStandart});
    return p;
}

// The exchange phase of a stored exchange: the phase's columns and lines only.
QString SimpanFasePenukaran(db::Connection& conn, const TSisiPenukaran& s, const TPenukaran& d) {
    TKeadaan k = KunciKepala(conn, s, d.Nomor);
    // Checked under the header's lock, so of two windows recording the phase at the same time the
    // second one is refused instead of replacing the first one's lines.
    if (k.Penukaran)
        RaiseRefusal(SPenukaranSudahDicatat);
    // Must be taken before the UPDATE below sets posting to 1. An unposted exchange needs the card
    // rows of both phases, a posted one already has those of its return phase.
    const bool semua = !k.Posting;
    k.Penukaran = true;
    k.IdGudangStandart = d.IdGudangStandart;
    // Return pairs come from the stored lines and replacement pairs from the document, which is
    // not stored yet. They are joined into one list so that KunciStok is called once for both
    // phases.
    std::vector<TPasanganStok> p =
        PasanganTersimpan(conn, s, d.Nomor, TKeadaan{k.Posting, false, k.IdGudangBS, 0});
    const std::vector<TPasanganStok> tukar = PasanganDokumen(d, false);
    p.insert(p.end(), tukar.begin(), tukar.end());
    KunciStok(conn, p);
    // Besides the phase's own columns, the party, note and user are overwritten and the exchange
    // becomes posted. The return date, the BS warehouse, the employee and the document reference
    // stay as stored, even if d holds other values.
    conn.execute(QStringLiteral("UPDATE %1 SET penukaran = 1, tglpenukaran = :tgl, idgudangstandart = :gs, "
                                "%2 = :pihak, catatan = :catatan, iduser = :user, posting = 1 WHERE %3 = :no")
                     .arg(s.Tabel, s.KolomPihak, s.KolomNomor),
                 {{QStringLiteral("tgl"), d.TglPenukaran},
                  {QStringLiteral("gs"), d.IdGudangStandart},
                  {QStringLiteral("pihak"), d.IdPihak},
                  {QStringLiteral("catatan"), d.Catatan},
                  {QStringLiteral("user"), d.IdUser},
                  {QStringLiteral("no"), d.Nomor}});
    // Clears replacement lines that may still be stored although the phase was not recorded, so
    // that the new lines are the only ones and their numbering starts at 1.
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(s.TabelStandart(), s.KolomNomor),
                 {{QStringLiteral("no"), d.Nomor}});
    TulisBaris(conn, s.TabelStandart(), s, d.Nomor, d.Tukar);
    // With "semua" the procedure writes both phases, so leftover card rows are removed first to
    // avoid doubles. For a posted exchange the return rows must survive, so nothing is deleted and
    // only "penukaran" is written.
    if (semua)
        HapusKartu(conn, s, d.Nomor);
    TulisKartu(conn, s, d.Nomor, semua ? "semua" : "penukaran");
    return d.Nomor;
}

} // namespace

// Handles a new exchange and a full rewrite itself and hands the later exchange phase to
// SimpanFasePenukaran. The number returned is the stored one in each case: newly drawn for Baru,
// d.Nomor otherwise.
QString SimpanPenukaran(db::Connection& conn, const TSisiPenukaran& s, const TPenukaran& d) {
    CekIsian(s, d);
    db::Transaction trans(conn);
    if (d.Mode == NModePenukaran::Penukaran) {
        const QString no = SimpanFasePenukaran(conn, s, d);
        trans.commit();
        return no;
    }
    QString no = d.Nomor;
    // The lock is taken only for a rewrite, as a new exchange has no header yet. Posted exchanges
    // are refused, so their lines cannot change while their card rows are in force; they have to
    // be unposted first.
    if (d.Mode == NModePenukaran::Ubah && KunciKepala(conn, s, no).Posting)
        RaiseRefusal(SSudahDiposting);
    KunciStok(conn, PasanganDokumen(d, true));
    // Any d.Nomor given with a new exchange is replaced here, so Baru cannot write under a number
    // chosen by the caller.
    if (d.Mode == NModePenukaran::Baru)
        // A return-only exchange is numbered by the exchange date as well.
        no = GetNomorOtomatis(conn, s.JenisNota, s.Tabel, s.KolomNomor, QStringLiteral("tglpenukaran"),
                              d.TglPenukaran);
    // With the exchange part off, its date and warehouse are written as NULL, so a rewrite also
    // clears what an earlier version had stored there. Saving sets posting to 1 at once, which is
    // why the card rows must be written in this same transaction. The number is left out because
    // it is an extra column for the insert but the key for the update.
    const TFieldValues nilai{{s.KolomDokumen, d.NoDokumen},
                             {s.KolomPihak, d.IdPihak},
                             {"pengembalian", 1},
                             {"tglpengembalian", d.TglPengembalian},
                             {"penukaran", d.Penukaran ? 1 : 0},
                             {"tglpenukaran", d.Penukaran ? QVariant(d.TglPenukaran) : QVariant()},
                             {"idgudangstandart", d.Penukaran ? QVariant(d.IdGudangStandart) : QVariant()},
                             {"idgudangbs", d.IdGudangBS},
                             {"catatan", d.Catatan},
                             {"idkaryawan", d.IdKaryawan},
                             {"iduser", d.IdUser},
                             {"posting", 1}};
    if (d.Mode == NModePenukaran::Baru) {
        InsertData(conn, s.Tabel, TFieldValues{{s.KolomNomor, no}} + nilai);
    } else {
        UpdateData(conn, s.Tabel, nilai, {{s.KolomNomor, no}});
        // Both line tables are emptied even when the exchange part is now off, otherwise
        // replacement lines of the earlier version would remain under a header that says there are
        // none.
        for (const QString& t : {s.TabelBS(), s.TabelStandart()})
            conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(t, s.KolomNomor),
                         {{QStringLiteral("no"), no}});
        HapusKartu(conn, s, no);
    }
    TulisBaris(conn, s.TabelBS(), s, no, d.Kembali);
    if (d.Penukaran)
        TulisBaris(conn, s.TabelStandart(), s, no, d.Tukar);
    // Comes after the header and both sets of lines, and the phase follows the same flag as the
    // lines: "semua" when replacements were written, "pengembalian" when not.
    TulisKartu(conn, s, no, d.Penukaran ? "semua" : "pengembalian");
    trans.commit();
    return no;
}

namespace {

// The toggle: the stored flag re-read under the header's lock and changed by a
// guarded update, the card rows of the stored phases written or deleted.
void UbahPosting(db::Connection& conn, const TSisiPenukaran& s, const QString& no, bool posting) {
    db::Transaction trans(conn);
    const TKeadaan k = KunciKepala(conn, s, no);
    const QString ditolak = posting ? SSudahDiposting : SSudahDiunposting;
    if (k.Posting == posting)
        RaiseRefusal(ditolak);
    // The pairs are read after the header is locked, from the stored lines and not from a window,
    // since the toggle receives only the number.
    KunciStok(conn, PasanganTersimpan(conn, s, no, k));
    // For posting this reads SET posting = 1 with posting = 0 in the condition, for unposting the
    // reverse. KunciKepala treats every value except 1 as unposted, so a stored value other than 0
    // and 1 passes the check above when posting, but matches no row here and is refused.
    conn.execute(QStringLiteral("UPDATE %1 SET posting = %3 WHERE %2 = :no AND posting = %4")
                     .arg(s.Tabel, s.KolomNomor)
                     .arg(posting ? 1 : 0)
                     .arg(posting ? 0 : 1),
                 {{QStringLiteral("no"), no}});
    if (conn.lastMatchedRows() == 0)
        RaiseRefusal(ditolak);
    // The phase comes from the stored penukaran flag, so an exchange with only its return recorded
    // gets return rows alone. Unposting needs no such choice because HapusKartu covers both kinds.
    if (posting)
        TulisKartu(conn, s, no, k.Penukaran ? "semua" : "pengembalian");
    else
        HapusKartu(conn, s, no);
    trans.commit();
}

} // namespace

void PostingPenukaran(db::Connection& conn, const TSisiPenukaran& s, const QString& Nomor) {
    UbahPosting(conn, s, Nomor, true);
}

void UnpostingPenukaran(db::Connection& conn, const TSisiPenukaran& s, const QString& Nomor) {
    UbahPosting(conn, s, Nomor, false);
}

void HapusPenukaran(db::Connection& conn, const TSisiPenukaran& s, const QString& Nomor) {
    db::Transaction trans(conn);
    // The lock stops another connection from posting the exchange between this check and the
    // deletes. No card rows are deleted here, because unposting has already removed them.
    if (KunciKepala(conn, s, Nomor).Posting)
        RaiseRefusal(SSudahDiposting);
    for (const QString& t : {s.Tabel, s.TabelBS(), s.TabelStandart()})
        conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :no").arg(t, s.KolomNomor),
                     {{QStringLiteral("no"), Nomor}});
    trans.commit();
}

// ---------------------------------------------------------------------------
// The entry window's lines

namespace {

// Replaces the content of one temporary table with the stored lines of an exchange. The inner join
// drops a line whose item is no longer in barang, while the left join keeps a line without a known
// unit and leaves satuan NULL. The name is cut to the 50 characters its column holds, and total is
// computed as qty * harga because it is not taken from the line table.
void IsiTemp(db::Connection& conn, const QString& temp, const QString& tabel, const TSisiPenukaran& s,
             const QString& no) {
    conn.execute(QStringLiteral("DELETE FROM %1").arg(temp));
    conn.execute(QStringLiteral("INSERT INTO %1 (kodebarang, kode, namabarang, idsatuan, satuan, qty, harga, "
                                "total, memo) SELECT d.kodebarang, b.kode, LEFT(b.nama, 50), d.idsatuan, "
                                "s.satuan, d.qty, d.harga, d.qty * d.harga, d.memo FROM %2 d "
                                "JOIN barang b ON b.kodebarang = d.kodebarang "
                                "LEFT JOIN satuan s ON s.idsatuan = d.idsatuan WHERE d.%3 = :no")
                     .arg(temp, tabel, s.KolomNomor),
                 {{QStringLiteral("no"), no}});
}

} // namespace

TBarisDokumen BarisDariDokumen(db::Connection& conn, const TSisiPenukaran& s, const QString& NoDokumen,
                               const QString& KodeBarang, const Decimal& Qty, const Decimal& HargaNota) {
    const bool jual = s.Sisi == NSisiPenukaran::Pelanggan;
    // The lookup gives the line's quantity, not its unit: the line of that
    // quantity, else the item's first line, tells the unit.
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT idsatuan FROM %1 WHERE %2 = :no AND kodebarang = :kb "
                            "ORDER BY qty = :qty DESC, nourut LIMIT 1")
                 .arg(jual ? QStringLiteral("jualdetail") : QStringLiteral("belidetail"),
                      jual ? QStringLiteral("nonota") : QStringLiteral("nofaktur")));
    q.setParam(QStringLiteral("no"), NoDokumen);
    q.setParam(QStringLiteral("kb"), KodeBarang);
    q.setParam(QStringLiteral("qty"), Qty.toSqlString());
    q.open();
    // Without a matching document line the factor is 1, so quantity and price pass through
    // unchanged.
    const Decimal faktor = q.isEmpty() ? Decimal(1) : FaktorSatuan(conn, KodeBarang, q.value(0, 0).toInt());
    TBarisDokumen b;
    // A line of 2 boxes at 120,000 with a factor of 12 becomes 24 base units at 10,000, which
    // keeps the value at 240,000. A factor of 0 leaves the price undivided, as the division would
    // be impossible.
    b.Harga = faktor.isZero() ? HargaNota : HargaNota / faktor;
    if (Qty.isZero()) {
        b.Qty = Decimal(1);
        b.QtyMaks = Decimal();
    } else {
        b.Qty = b.QtyMaks = Qty * faktor;
    }
    return b;
}

// Reads without locking, so the exchange can change while the window is open; the save therefore
// reads the posting and exchange flags again under the lock. Both temporary tables must already
// exist on this connection.
TKepalaPenukaran MuatPenukaran(db::Connection& conn, const TSisiPenukaran& s, const QString& Nomor) {
    const bool pelanggan = s.Sisi == NSisiPenukaran::Pelanggan;
    db::Query q(&conn, true);
    // Left joins keep the exchange readable when its party, warehouse or employee row is missing,
    // with those names empty. The shown document number is the stored one for a customer, but for
    // a supplier it comes from beli.nonota through the extra join, which is added on that side
    // only.
    q.setSql(
        QStringLiteral("SELECT pp.*, p.nama, gs.asalgudang gudangstandard, gb.asalgudang gudangbs, "
                       "k.nama namakaryawan, %1 nodokumentampil FROM %2 pp "
                       "LEFT JOIN %3 p ON p.%4 = pp.%4 "
                       "LEFT JOIN gudang gs ON gs.idgudang = pp.idgudangstandart "
                       "LEFT JOIN gudang gb ON gb.idgudang = pp.idgudangbs "
                       "LEFT JOIN karyawan k ON k.idkaryawan = pp.idkaryawan "
                       "%5 WHERE pp.%6 = :no")
            .arg(pelanggan ? QStringLiteral("pp.nopenjualan") : QStringLiteral("j.nonota"), s.Tabel,
                 pelanggan ? QStringLiteral("pelanggan") : QStringLiteral("supplier"), s.KolomPihak,
                 pelanggan ? QString() : QStringLiteral("LEFT JOIN beli j ON j.nofaktur = pp.nopembelian"),
                 s.KolomNomor));
    q.setParam(QStringLiteral("no"), Nomor);
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    TKepalaPenukaran h;
    h.Nomor = q.asString(s.KolomNomor);
    h.NoDokumen = q.asString(s.KolomDokumen);
    h.NoDokumenTampil = h.NoDokumen.isEmpty() ? QString() : q.asString(QStringLiteral("nodokumentampil"));
    h.IdPihak = int(q.asInteger(s.KolomPihak));
    h.NamaPihak = q.asString(QStringLiteral("nama"));
    h.TglPengembalian = q.asDate(QStringLiteral("tglpengembalian"));
    h.Penukaran = q.asInteger(QStringLiteral("penukaran")) != 0;
    h.TglPenukaran = q.asDate(QStringLiteral("tglpenukaran"));
    h.IdGudangStandart = int(q.asInteger(QStringLiteral("idgudangstandart")));
    h.GudangStandard = q.asString(QStringLiteral("gudangstandard"));
    h.IdGudangBS = int(q.asInteger(QStringLiteral("idgudangbs")));
    h.GudangBS = q.asString(QStringLiteral("gudangbs"));
    h.Catatan = q.asString(QStringLiteral("catatan"));
    h.IdKaryawan = int(q.asInteger(QStringLiteral("idkaryawan")));
    h.NamaKaryawan = q.asString(QStringLiteral("namakaryawan"));
    h.Posting = q.asInteger(QStringLiteral("posting")) == 1;
    IsiTemp(conn, QStringLiteral("GudangBSTemp"), s.TabelBS(), s, Nomor);
    // Without a recorded exchange phase the table is still emptied, otherwise the replacement
    // lines of a previously loaded exchange would appear in this one.
    if (h.Penukaran)
        IsiTemp(conn, QStringLiteral("GudangStandardTemp"), s.TabelStandart(), s, Nomor);
    else
        conn.execute(QStringLiteral("DELETE FROM GudangStandardTemp"));
    return h;
}

// Rows come back by item code, and TulisBaris numbers lines in the order it gets them, so lines
// saved from here have nourut in that order, not in the order of entry. The cap in qtymaks is not
// read, so it has to be enforced before this point. Tabel is placed in the SQL as it is and must
// be one of the two fixed table names, never typed text.
std::vector<TBarisPenukaran> BarisPenukaranTemp(db::Connection& conn, const QString& Tabel) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT kodebarang, idsatuan, qty, harga, memo FROM %1 WHERE kodebarang <> '' "
                            "ORDER BY kodebarang")
                 .arg(Tabel));
    q.open();
    std::vector<TBarisPenukaran> out;
    out.reserve(size_t(q.rowCount()));
    for (q.first(); !q.eof(); q.next())
        out.push_back({q.asString(QStringLiteral("kodebarang")), int(q.asInteger(QStringLiteral("idsatuan"))),
                       q.asDecimal(QStringLiteral("qty")), q.asDecimal(QStringLiteral("harga")),
                       q.asString(QStringLiteral("memo"))});
    return out;
}
