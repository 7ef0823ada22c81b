/*
 * Saves, posts, unposts, deletes and loads two kinds of document: stock adjustments (stoktaking)
 * and transfers between warehouses (mutasistok). A save checks its plain input first, then in one
 * transaction checks the old header, the items and the stock, takes a number, writes header and
 * lines, and calls the posting code. An edit replaces the old lines and stock cards whole. The
 * load functions fill a temporary table for the screen, and BarisPenyesuaianTemp and
 * BarisMutasiTemp turn it back into the lines a save takes. Stock on hand is summed from
 * kartu_stok, not read from a stored balance.
 */
#include "inventory/DokumenStokUnit.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/StokHppUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/BatasKolom.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QSet>
#include <QStringList>

const QString SDetailBarangKosong = QStringLiteral("Detail data barang belum diisi");
const QString SGudangSama = QStringLiteral("Gudang asal dan gudang tujuan tidak boleh sama.");
const QString SQtyMinus = QStringLiteral("Qty tidak boleh minus.");
const QString SQtyMelebihiStok = QStringLiteral("Qty melebihi stok persediaan");

// The unique key allows one line per item and warehouse, the rule CekBarisPenyesuaian also applies
// before a save. As MuatPenyesuaianStok fills it, qty is qtyada plus qtyadj: the stock wanted, the
// stock on the cards, and the difference the document stores.
const QString SqlBuatPenyesuaianTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS stoktaking_detailtemp ("
    "nourut INT NOT NULL AUTO_INCREMENT, kodebarang VARCHAR(20) NOT NULL, kode VARCHAR(20) NOT NULL, "
    "idgudang INT NOT NULL, asalgudang VARCHAR(20), namabarang VARCHAR(50), qty DECIMAL(19,4), "
    "idsatuan INT, satuan VARCHAR(30), harga DECIMAL(19,4), memo VARCHAR(50), qtyada DECIMAL(19,4), "
    "qtyadj DECIMAL(19,4), kadaluarsa DATE DEFAULT NULL, PRIMARY KEY (nourut, kodebarang, idgudang), "
    "UNIQUE KEY kodebarang (kodebarang, idgudang)) DEFAULT CHARSET=utf8");

// The item alone is the key, so a transfer lists an item once; the two warehouses belong to the
// header. The table must exist on the session before MuatMutasiStok, which empties and fills it.
const QString SqlBuatMutasiTemp =
    QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS mutasistok_detailtemp ("
                   "kodebarang VARCHAR(20) NOT NULL, kode VARCHAR(20) NOT NULL, namabarang VARCHAR(50), "
                   "qty DECIMAL(19,4), qtyada DECIMAL(19,4), idsatuan INT, satuan VARCHAR(30) NOT NULL, "
                   "PRIMARY KEY (kodebarang)) DEFAULT CHARSET=utf8");

namespace {

constexpr int KindPenyesuaian = 3;
constexpr int KindMutasi = 4;

Decimal DesimalDari(const db::Query& q, int r, int k) {
    // The value goes from the server's text straight to Decimal, so no digits are lost in a
    // double. NULL and empty text both give a default Decimal.
    const QByteArray t = q.rawValue(r, k);
    return t.isEmpty() ? Decimal() : Decimal::fromUtf8(t.constData(), std::size_t(t.size()));
}

// Column widths: overlong text is cut, never a failed save.
QString Potong(const QString& s, int n) {
    return s.left(n);
}

// Locks a loaded document's header before anything else and checks it is still
// there unposted; otherwise the save, delete or posting writes nothing.
void KunciBelumPosting(db::Connection& conn, const QString& tabel, const QString& kunci, const QString& no) {
    // The row lock lasts until the transaction ends, so the caller must have opened one. A station
    // that waited here reads the header as the other left it: a save has set posting to 1, and the
    // second save is refused. Table and key names go into the statement as they are and must be
    // constants; only the number is quoted.
    db::Query q(&conn, true);
    q.setSql(
        QStringLiteral("SELECT posting FROM %1 WHERE %2 = %3 FOR UPDATE").arg(tabel, kunci, QuotedSQL(no)));
    q.open();
    // The read of row 0 below relies on RaiseRefusal not returning.
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    if (q.value(0, 0).toInt() == 1)
        RaiseRefusal(SSudahDiposting);
}

// Every item of the lines exists in `barang` (else the first missing one is named).
void CekBarisPenyesuaian(const std::vector<TBarisPenyesuaian>& baris) {
    // Looks at the lines alone: the item code is filled, the warehouse is set, and no item appears
    // twice in one warehouse. Whether the items exist is left to CekBarangAda.
    QSet<QString> sudah;
    for (const TBarisPenyesuaian& b : baris) {
        if (b.KodeBarang.trimmed().isEmpty())
            RaiseRefusal(QStringLiteral("Data masih kosong\r\nPesan : Kode barang belum diisi"));
        if (b.IdGudang <= 0)
            RaiseRefusal(QStringLiteral("Data masih kosong\r\nPesan : Penyimpanan barang %1 belum diisi")
                             .arg(b.KodeBarang));
        // Upper case makes "a1" and "A1" the same item. The separator keeps pairs apart: A1 in
        // warehouse 23 and A12 in warehouse 3 would both read "A123" without it.
        const QString k = b.KodeBarang.toUpper() + QLatin1Char('\x1f') + QString::number(b.IdGudang);
        if (sudah.contains(k))
            RaiseRefusal(QStringLiteral("Terjadi duplikasi data\r\nPesan : Barang %1 lebih dari satu baris "
                                        "di penyimpanan yang sama")
                             .arg(b.KodeBarang));
        sudah.insert(k);
    }
}

TKepalaPenyesuaian BacaKepalaPenyesuaian(db::Connection& conn, const QString& no) {
    db::Query q(&conn, true);
    // The left joins keep the header when its type or employee row is gone; only the joined names
    // are then missing.
    q.setSql(QStringLiteral("SELECT s.nostoktaking, s.tanggal, s.idtipe, st.tipe, s.memo, s.idkaryawan, "
                            "k.nama namakaryawan, s.posting FROM stoktaking s "
                            "LEFT JOIN stoktaking_tipe st ON st.id = s.idtipe "
                            "LEFT JOIN karyawan k ON k.idkaryawan = s.idkaryawan WHERE s.nostoktaking = %1")
                 .arg(QuotedSQL(no)));
    q.open();
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    TKepalaPenyesuaian h;
    h.NoStokTaking = q.asString(QStringLiteral("nostoktaking"));
    h.Tanggal = q.asDate(QStringLiteral("tanggal"));
    h.IdTipe = int(q.asInteger(QStringLiteral("idtipe")));
    h.Tipe = q.asString(QStringLiteral("tipe"));
    h.Memo = q.asString(QStringLiteral("memo"));
    h.IdKaryawan = int(q.asInteger(QStringLiteral("idkaryawan")));
    h.NamaKaryawan = q.asString(QStringLiteral("namakaryawan"));
    h.Posting = q.asInteger(QStringLiteral("posting")) == 1;
    return h;
}

} // namespace

// ---------------------------------------------------------------------------
// Stock at a date

QString SqlStokPadaTanggal(const QString& KodeBarang, const QString& IdGudang, const QDate& Tanggal) {
    return SqlStokPadaTanggal(KodeBarang, IdGudang, DateOrNull(Tanggal));
}

// The arguments are SQL fragments, either column references such as d.kodebarang or values the
// caller has already quoted. The limit is inclusive at midnight: for 5 March, a card dated 5 March
// 00:00 counts and one at 09:30 that day does not.
QString SqlStokPadaTanggal(const QString& KodeBarang, const QString& IdGudang, const QString& Tanggal) {
    // A date compares with the date-time column as its midnight.
    return QStringLiteral("(SELECT COALESCE(SUM(ks.stok_in - ks.stok_out), 0) FROM kartu_stok ks "
                          "WHERE ks.kodebarang = %1 AND ks.idgudang = %2 AND ks.tanggal <= %3)")
        .arg(KodeBarang, IdGudang, Tanggal);
}

Decimal StokPadaTanggal(db::Connection& conn, const QString& KodeBarang, int IdGudang, const QDate& Tanggal) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT ") +
             SqlStokPadaTanggal(QuotedSQL(KodeBarang), QString::number(IdGudang), Tanggal));
    q.open();
    // The sum without GROUP BY gives one row even when the item has no cards, and COALESCE makes
    // it 0, so row 0 can be read without a test.
    return DesimalDari(q, 0, 0);
}

// ---------------------------------------------------------------------------
// Stock adjustments and consignment intake

QString SimpanPenyesuaianStok(db::Connection& conn, const TPenyesuaianStok& Dokumen,
                              const QDate& TanggalServer) {
    if (Dokumen.IdTipe <= 0)
        RaiseRefusal(QStringLiteral("Tipe harus diisi"));
    if (Dokumen.IdKaryawan <= 0)
        RaiseRefusal(QStringLiteral("Karyawan harus diisi"));
    if (Dokumen.Baris.empty())
        RaiseRefusal(SDetailBarangKosong);
    // The checks of the input stand before the transaction, so a refusal here comes while no row
    // is locked.
    CekBarisPenyesuaian(Dokumen.Baris);
    CekTanggalDokumen(Dokumen.Tanggal);
    // The text is checked as cut, since the cut text is what gets stored.
    CekKolom(conn, QStringLiteral("stoktaking"),
             {{QStringLiteral("memo"), Potong(Dokumen.Memo, 100), QStringLiteral("Memo")}});
    {
        // The columns of all lines are gathered for a single CekKolom call: 40 lines give 120
        // entries, not 40 calls.
        std::vector<TIsiKolom> isi;
        for (const TBarisPenyesuaian& b : Dokumen.Baris)
            isi.insert(
                isi.end(),
                {{QStringLiteral("namabarang"), Potong(b.NamaBarang, 50), QStringLiteral("Nama Barang")},
                 {QStringLiteral("harga"), QVariant::fromValue(b.Harga), QStringLiteral("Harga")},
                 {QStringLiteral("memo"), Potong(b.Memo, 50), QStringLiteral("Memo")}});
        CekKolom(conn, QStringLiteral("stoktaking_detail"), isi);
    }

    // An exception from here on skips the commit at the end, so header, lines and stock cards are
    // meant to stand or fall together.
    db::Transaction trans(conn);
    QString nomor = Dokumen.NoStokTaking;
    if (!Dokumen.Baru)
        KunciBelumPosting(conn, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"), nomor);
    QStringList kode;
    std::vector<TBarisStok> baris;
    baris.reserve(Dokumen.Baris.size());
    for (const TBarisPenyesuaian& b : Dokumen.Baris) {
        kode << b.KodeBarang;
        baris.push_back(TBarisStok{b.KodeBarang, b.IdGudang, b.Qty, b.IdSatuan});
    }
    // An item adjusted in two warehouses has two entries in baris but needs only one existence
    // check.
    kode.removeDuplicates();
    CekBarangAda(conn, kode);
    KunciStok(conn, baris);
    // The number is taken after the checks that may still refuse the document. A new document that
    // brings its own number keeps it.
    if (Dokumen.Baru && nomor.isEmpty())
        nomor = GetNomorOtomatis(conn, KindPenyesuaian, QStringLiteral("stoktaking"),
                                 QStringLiteral("nostoktaking"), QStringLiteral("tanggal"), Dokumen.Tanggal);

    // A saved document is marked posted at once. KunciBelumPosting then refuses to change or
    // delete it for as long as posting is 1.
    const TFieldValues kepala{{"tanggal", Dokumen.Tanggal},
                              {"idtipe", Dokumen.IdTipe},
                              {"memo", Potong(Dokumen.Memo, 100)},
                              {"total", Dokumen.Total},
                              {"idkaryawan", Dokumen.IdKaryawan},
                              {"iduser", Dokumen.IdUser},
                              {"posting", 1}};
    if (Dokumen.Baru) {
        InsertData(conn, QStringLiteral("stoktaking"), TFieldValues{{"nostoktaking", nomor}} + kepala);
    } else {
        UpdateData(conn, QStringLiteral("stoktaking"), kepala, {{"nostoktaking", nomor}});
        // The old lines and cards go before the new ones are written; if they stayed, the old
        // quantities would count beside the new. The cards are also filtered by jenistransaksi, so
        // those of another kind of document with the same number are kept.
        conn.execute(
            QStringLiteral("DELETE FROM stoktaking_detail WHERE nostoktaking = %1").arg(QuotedSQL(nomor)));
        conn.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = %1 AND jenistransaksi = %2")
                         .arg(QuotedSQL(nomor))
                         .arg(jtPenyesuaian));
    }
    TKsSQL detail;
    detail.TableName = QStringLiteral("stoktaking_detail");
    // Lines are numbered again from 1 in the order given, so lines removed in an edit leave no
    // gaps.
    int nourut = 0;
    // A unit of 0 or less and an invalid expiry date are stored as NULL, meaning none was given.
    for (const TBarisPenyesuaian& b : Dokumen.Baris)
        detail.AddRow({{"nostoktaking", nomor},
                       {"nourut", ++nourut},
                       {"kodebarang", b.KodeBarang},
                       {"idgudang", b.IdGudang},
                       {"namabarang", Potong(b.NamaBarang, 50)},
                       {"qty", b.Qty},
                       {"idsatuan", b.IdSatuan > 0 ? QVariant(b.IdSatuan) : QVariant()},
                       {"harga", b.Harga},
                       {"memo", Potong(b.Memo, 50)},
                       {"kadaluarsa", b.Kadaluarsa.isValid() ? QVariant(b.Kadaluarsa) : QVariant()}});
    // There is at least one row to insert, because an empty Baris was refused at the start.
    conn.execute(detail.InsertSQL());
    // The posting routines receive only the number, so header and lines must already be written on
    // this connection. Consignment intake has a routine of its own.
    if (Dokumen.IdTipe == tpKonsinyasi)
        PostingKonsinyasi(conn, nomor, TanggalServer, apSimpan);
    else
        PostingPenyesuaian(conn, nomor, TanggalServer, apSimpan);
    trans.commit();
    return nomor;
}

void PostingPenyesuaianStok(db::Connection& conn, const QString& NoStokTaking, const QDate& TanggalServer) {
    // apDaftar marks a posting of a stored document, where a save passes apSimpan. No transaction
    // is opened in this function.
    PostingPenyesuaian(conn, NoStokTaking, TanggalServer, apDaftar);
}

void UnpostingPenyesuaianStok(db::Connection& conn, const QString& NoStokTaking) {
    UnpostingPenyesuaian(conn, NoStokTaking);
}

void HapusPenyesuaianStok(db::Connection& conn, const QString& NoStokTaking) {
    db::Transaction trans(conn);
    // Refuses a missing or posted document before a row is deleted, and holds the header so that
    // it cannot be posted in the meantime.
    KunciBelumPosting(conn, QStringLiteral("stoktaking"), QStringLiteral("nostoktaking"), NoStokTaking);
    const QString no = QuotedSQL(NoStokTaking);
    // Lines go before their header, so no line is left without one at any step. Cards of this kind
    // still under the number are removed with them.
    conn.execute(QStringLiteral("DELETE FROM stoktaking_detail WHERE nostoktaking = %1").arg(no));
    conn.execute(QStringLiteral("DELETE FROM stoktaking WHERE nostoktaking = %1").arg(no));
    conn.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = %1 AND jenistransaksi = %2")
                     .arg(no)
                     .arg(jtPenyesuaian));
    trans.commit();
}

int HapusPenyesuaianKosong(db::Connection& conn) {
    db::Transaction trans(conn);
    // Having no lines is the only condition; the result is the number of headers removed.
    const qint64 n = conn.execute(
        QStringLiteral("DELETE FROM stoktaking WHERE NOT EXISTS "
                       "(SELECT 1 FROM stoktaking_detail d WHERE d.nostoktaking = stoktaking.nostoktaking)"));
    trans.commit();
    return int(n);
}

TKepalaPenyesuaian MuatPenyesuaianStok(db::Connection& conn, const QString& NoStokTaking) {
    // Read before the table is emptied, so a document that is not found leaves the lines already
    // on the screen in place.
    const TKepalaPenyesuaian h = BacaKepalaPenyesuaian(conn, NoStokTaking);
    conn.execute(QStringLiteral("TRUNCATE TABLE stoktaking_detailtemp"));
    // The fragment names columns of the outer query, so the sum is worked out anew for each line's
    // item and warehouse, up to the document's date.
    const QString stok =
        SqlStokPadaTanggal(QStringLiteral("d.kodebarang"), QStringLiteral("d.idgudang"), h.Tanggal);
    // The stored quantity is a difference, and the screen shows both sides of it: with 10 on the
    // cards and -3 stored, qtyada is 10, qtyadj -3 and qty 7. The left joins keep lines whose
    // item, warehouse or unit is gone; such an item shows the name stored with the line. IFNULL
    // gives kode an empty text because the column takes no NULL.
    conn.execute(
        QStringLiteral("INSERT INTO stoktaking_detailtemp (nourut, kodebarang, kode, idgudang, asalgudang, "
                       "namabarang, qty, idsatuan, satuan, harga, memo, qtyada, qtyadj, kadaluarsa) "
                       "SELECT d.nourut, d.kodebarang, IFNULL(b.kode, ''), d.idgudang, g.asalgudang, "
                       "IFNULL(b.nama, d.namabarang), %1 + IFNULL(d.qty, 0), d.idsatuan, s.satuan, d.harga, "
                       "d.memo, %1, IFNULL(d.qty, 0), d.kadaluarsa FROM stoktaking_detail d "
                       "LEFT JOIN barang b ON b.kodebarang = d.kodebarang "
                       "LEFT JOIN gudang g ON g.idgudang = d.idgudang "
                       "LEFT JOIN satuan s ON s.idsatuan = d.idsatuan "
                       "WHERE d.nostoktaking = %2 ORDER BY d.nourut")
            .arg(stok, QuotedSQL(NoStokTaking)));
    return h;
}

std::vector<TBarisPenyesuaian> BarisPenyesuaianTemp(db::Connection& conn) {
    db::Query q(&conn, true);
    // The document's quantity is qtyadj, not qty: 7 wanted against 10 on the cards comes back as
    // -3. Rows without an item code are left out.
    q.setSql(
        QStringLiteral("SELECT kodebarang, idgudang, namabarang, qtyadj, idsatuan, harga, memo, kadaluarsa "
                       "FROM stoktaking_detailtemp WHERE kodebarang <> '' ORDER BY nourut"));
    q.open();
    std::vector<TBarisPenyesuaian> baris;
    for (int r = 0; r < q.rowCount(); ++r) {
        TBarisPenyesuaian b;
        b.KodeBarang = q.value(r, 0).toString();
        b.IdGudang = q.value(r, 1).toInt();
        b.NamaBarang = q.value(r, 2).toString();
        b.Qty = DesimalDari(q, r, 3);
        // A missing unit reads as 0, which SimpanPenyesuaianStok stores as NULL again.
        b.IdSatuan = q.value(r, 4).toInt();
        b.Harga = DesimalDari(q, r, 5);
        b.Memo = q.value(r, 6).toString();
        b.Kadaluarsa = q.value(r, 7).toDate();
        baris.push_back(b);
    }
    return baris;
}

// ---------------------------------------------------------------------------
// Transfers

QString SimpanMutasiStok(db::Connection& conn, const TMutasiStok& Dokumen) {
    if (Dokumen.IdKaryawan <= 0)
        RaiseRefusal(QStringLiteral("Karyawan harus diisi"));
    if (Dokumen.IdGudangAsal <= 0)
        RaiseRefusal(QStringLiteral("Gudang Asal harus diisi"));
    if (Dokumen.IdGudangTujuan <= 0)
        RaiseRefusal(QStringLiteral("Gudang Tujuan harus diisi"));
    // Names may repeat; the keys tell the warehouses apart.
    if (Dokumen.IdGudangAsal == Dokumen.IdGudangTujuan)
        RaiseRefusal(SGudangSama);
    CekTanggalDokumen(Dokumen.Tanggal);
    CekKolom(conn, QStringLiteral("mutasistok"),
             {{QStringLiteral("memo"), Potong(Dokumen.Memo, 100), QStringLiteral("Memo")}});
    QStringList kode;
    std::vector<TBarisStok> baris;
    for (const TBarisMutasi& b : Dokumen.Baris) {
        // Blank rows are passed over, not refused, and a transfer with no item at all is still
        // accepted.
        if (b.KodeBarang.trimmed().isEmpty())
            continue;
        // Zero is allowed; only a quantity below it is refused.
        if (b.Qty < Decimal(0))
            RaiseRefusal(SQtyMinus);
        if (kode.contains(b.KodeBarang, Qt::CaseInsensitive))
            RaiseRefusal(QStringLiteral("Terjadi duplikasi data\r\nPesan : Barang %1 lebih dari satu baris")
                             .arg(b.KodeBarang));
        kode << b.KodeBarang;
        // Both warehouses are entered for each item, since the stock falls in one and rises in the
        // other: 3 items give 6 entries for KunciStok.
        baris.push_back(TBarisStok{b.KodeBarang, Dokumen.IdGudangAsal, b.Qty, b.IdSatuan});
        baris.push_back(TBarisStok{b.KodeBarang, Dokumen.IdGudangTujuan, b.Qty, b.IdSatuan});
    }

    db::Transaction trans(conn);
    QString nomor = Dokumen.NoMutasi;
    // The steps follow the order of SimpanPenyesuaianStok: header, items, stock, then the number.
    // Saves that take their locks in one order do not end up waiting for each other in a circle,
    // so keep both functions alike.
    if (!Dokumen.Baru)
        KunciBelumPosting(conn, QStringLiteral("mutasistok"), QStringLiteral("nomutasistok"), nomor);
    CekBarangAda(conn, kode);
    KunciStok(conn, baris);
    if (Dokumen.Baru && nomor.isEmpty())
        nomor = GetNomorOtomatis(conn, KindMutasi, QStringLiteral("mutasistok"),
                                 QStringLiteral("nomutasistok"), QStringLiteral("tanggal"), Dokumen.Tanggal);
    const TFieldValues kepala{{"tanggal", Dokumen.Tanggal},
                              {"idgudang_asal", Dokumen.IdGudangAsal},
                              {"idgudang_tujuan", Dokumen.IdGudangTujuan},
                              {"memo", Potong(Dokumen.Memo, 100)},
                              {"idkaryawan", Dokumen.IdKaryawan},
                              {"iduser", Dokumen.IdUser},
                              {"posting", 1}};
    if (Dokumen.Baru) {
        InsertData(conn, QStringLiteral("mutasistok"), TFieldValues{{"nomutasistok", nomor}} + kepala);
    } else {
        UpdateData(conn, QStringLiteral("mutasistok"), kepala, {{"nomutasistok", nomor}});
        // As with adjustments, an edit drops the old lines and cards and writes the new ones
        // whole. This also happens when the edited transfer has no items left.
        conn.execute(
            QStringLiteral("DELETE FROM mutasistok_detail WHERE nomutasistok = %1").arg(QuotedSQL(nomor)));
        conn.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = %1 AND jenistransaksi = %2")
                         .arg(QuotedSQL(nomor))
                         .arg(jtMutasiBarang));
    }
    if (!kode.isEmpty()) {
        TKsSQL detail, terdaftar;
        detail.TableName = QStringLiteral("mutasistok_detail");
        terdaftar.TableName = QStringLiteral("barang_stok");
        terdaftar.InsertMode = 1;
        for (const TBarisMutasi& b : Dokumen.Baris) {
            // The same test as in the checking loop, so the rows written are exactly the items in
            // kode. As kode is not empty here, both statements have at least one row.
            if (b.KodeBarang.trimmed().isEmpty())
                continue;
            detail.AddRow({{"nomutasistok", nomor},
                           {"kodebarang", b.KodeBarang},
                           {"qty", b.Qty},
                           {"idsatuan", b.IdSatuan > 0 ? QVariant(b.IdSatuan) : QVariant()}});
            terdaftar.AddRow({{"kodebarang", b.KodeBarang}, {"idgudang", Dokumen.IdGudangTujuan}});
        }
        conn.execute(detail.InsertSQL());
        // Runs after the lines are stored, as it is given the number and no lines. StokDibatasi
        // turns the JualStokNol setting into the stock limit.
        PostingMutasi(conn, nomor, apSimpan, StokDibatasi(Dokumen.JualStokNol));
        // Every item moved is kept at the destination from now on.
        conn.execute(terdaftar.InsertSQL());
    } else {
        // Without items the two inserts are skipped, since they would have no rows. The header is
        // posted all the same, with the limit argument left at its default.
        PostingMutasi(conn, nomor, apSimpan);
    }
    trans.commit();
    return nomor;
}

void PostingMutasiStok(db::Connection& conn, const QString& NoMutasi, const QString& JualStokNol) {
    // The setting is the one the caller passes now, so a later posting can be held to another
    // limit than the save was.
    PostingMutasi(conn, NoMutasi, apDaftar, StokDibatasi(JualStokNol));
}

void UnpostingMutasiStok(db::Connection& conn, const QString& NoMutasi) {
    UnpostingMutasi(conn, NoMutasi);
}

void HapusMutasiStok(db::Connection& conn, const QString& NoMutasi) {
    db::Transaction trans(conn);
    // The same guard and order as in HapusPenyesuaianStok: the header is locked and checked, then
    // lines, header and leftover cards are deleted.
    KunciBelumPosting(conn, QStringLiteral("mutasistok"), QStringLiteral("nomutasistok"), NoMutasi);
    const QString no = QuotedSQL(NoMutasi);
    conn.execute(QStringLiteral("DELETE FROM mutasistok_detail WHERE nomutasistok = %1").arg(no));
    conn.execute(QStringLiteral("DELETE FROM mutasistok WHERE nomutasistok = %1").arg(no));
    conn.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = %1 AND jenistransaksi = %2")
                     .arg(no)
                     .arg(jtMutasiBarang));
    trans.commit();
}

TKepalaMutasi MuatMutasiStok(db::Connection& conn, const QString& NoMutasi) {
    db::Query q(&conn, true);
    // gudang is joined twice, under its own alias for the source and for the destination, so that
    // each name arrives in a separate column.
    q.setSql(QStringLiteral(
                 "SELECT m.*, k.nama namakaryawan, g1.asalgudang gudangasal, g2.asalgudang gudangtujuan "
                 "FROM mutasistok m LEFT JOIN karyawan k ON k.idkaryawan = m.idkaryawan "
                 "LEFT JOIN gudang g1 ON g1.idgudang = m.idgudang_asal "
                 "LEFT JOIN gudang g2 ON g2.idgudang = m.idgudang_tujuan WHERE m.nomutasistok = %1")
                 .arg(QuotedSQL(NoMutasi)));
    q.open();
    // Emptied before the check, unlike in MuatPenyesuaianStok: when the transfer is not found, no
    // lines of an earlier one stay in the table.
    conn.execute(QStringLiteral("TRUNCATE TABLE mutasistok_detailtemp"));
    if (q.isEmpty())
        RaiseRefusal(SDokumenTidakAda);
    TKepalaMutasi h;
    h.NoMutasi = q.asString(QStringLiteral("nomutasistok"));
    h.Tanggal = q.asDate(QStringLiteral("tanggal"));
    h.IdGudangAsal = int(q.asInteger(QStringLiteral("idgudang_asal")));
    h.IdGudangTujuan = int(q.asInteger(QStringLiteral("idgudang_tujuan")));
    h.GudangAsal = q.asString(QStringLiteral("gudangasal"));
    h.GudangTujuan = q.asString(QStringLiteral("gudangtujuan"));
    h.Memo = q.asString(QStringLiteral("memo"));
    h.IdKaryawan = int(q.asInteger(QStringLiteral("idkaryawan")));
    h.NamaKaryawan = q.asString(QStringLiteral("namakaryawan"));
    h.Posting = q.asInteger(QStringLiteral("posting")) == 1;
    // qtyada is the source warehouse's stock over all its cards, with no date limit, where an
    // adjustment stops at its own date. kode and satuan are NOT NULL in the table, hence the
    // IFNULL. The document number is filled in last, because a chained arg would also replace
    // markers inside text inserted before it.
    conn.execute(
        QStringLiteral("INSERT INTO mutasistok_detailtemp (kodebarang, kode, namabarang, qty, qtyada, "
                       "idsatuan, satuan) SELECT d.kodebarang, IFNULL(b.kode, ''), b.nama, d.qty, "
                       "(SELECT COALESCE(SUM(ks.stok_in - ks.stok_out), 0) FROM kartu_stok ks "
                       "WHERE ks.kodebarang = d.kodebarang AND ks.idgudang = %1), d.idsatuan, "
                       "IFNULL(s.satuan, '') FROM mutasistok_detail d "
                       "LEFT JOIN barang b ON b.kodebarang = d.kodebarang "
                       "LEFT JOIN satuan s ON s.idsatuan = d.idsatuan WHERE d.nomutasistok = %2")
            .arg(h.IdGudangAsal)
            .arg(QuotedSQL(NoMutasi)));
    return h;
}

std::vector<TBarisMutasi> BarisMutasiTemp(db::Connection& conn) {
    db::Query q(&conn, true);
    // The table keeps no line number, so the item code gives the lines a fixed order.
    q.setSql(
        QStringLiteral("SELECT kodebarang, qty, idsatuan FROM mutasistok_detailtemp WHERE kodebarang <> '' "
                       "ORDER BY kodebarang"));
    q.open();
    std::vector<TBarisMutasi> baris;
    for (int r = 0; r < q.rowCount(); ++r)
        baris.push_back(TBarisMutasi{q.value(r, 0).toString(), DesimalDari(q, r, 1), q.value(r, 2).toInt()});
    return baris;
}
