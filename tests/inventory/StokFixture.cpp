/*
 * Seeds a store database with stock documents and reads back what the inventory's posting
 * functions made of them. A purchase, sale or return locks its stock, inserts header and lines as
 * plain SQL and calls its posting function within one transaction; adjustments and transfers are
 * instead filled into a structure for the inventory's own save function. The readers turn query
 * results into short texts or decimals that a test can compare directly. The shared connection and
 * two global settings, costing method and settlement date, carry over between tests, so the
 * per-test setup restores the settings and refills the tables first.
 */
#include "StokFixture.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "support/StoreSchema.h"
#include "support/TestDatabase.h"

namespace stoktest {

namespace {

// A save: its own transaction, the stock rows locked before the header and lines
// are written, then the document's posting.
template <class F> void Transaksi(db::Connection& c, F f) {
    // The commit is reached only when f returns normally. An exception from the lock, an insert or
    // the posting leaves this scope with t uncommitted and travels on to the test.
    db::Transaction t(c);
    f();
    t.commit();
}

// The settlement date of a save: the server's date, or the document's own.
QDate HariIni(const QDate& tgl) {
    return SesuaiTanggalDokumen ? tgl : QDate::currentDate();
}

// Builds the item and warehouse pairs that KunciStok locks. Two lines of the same item give two
// equal pairs, which KunciStok accepts.
std::vector<TPasanganStok> PasanganLines(const std::vector<TLine>& lines, int gudang, int tujuan = 0) {
    std::vector<TPasanganStok> p;
    for (const TLine& l : lines) {
        // A line's own warehouse wins over the document's; 0 means the line has none.
        p.push_back({l.Kode, l.Gudang ? l.Gudang : gudang});
        // With a destination, each line yields two pairs: item A with gudang 1 and tujuan 2 gives
        // (A, 1) and (A, 2).
        if (tujuan)
            p.push_back({l.Kode, tujuan});
    }
    return p;
}

} // namespace

std::unique_ptr<db::Connection> Sambung() {
    return testsupport::connectStoreDb();
}

void KosongkanData(db::Connection& c) {
    // Detail tables come before their headers, and the items, units and supplier last, so rows go
    // before the rows they refer to.
    testsupport::emptyTables(c, {"kartu_stok",
                                 "stokakhir",
                                 "barang_hpp",
                                 "barang_hpp_pakai",
                                 "barang_hpp_minus",
                                 "barang_stok",
                                 "barang_harga",
                                 "barang_satuan",
                                 "jualdetail",
                                 "jual",
                                 "belidetail",
                                 "beli",
                                 "stoktaking_detail",
                                 "stoktaking",
                                 "mutasistok_detail",
                                 "mutasistok",
                                 "returjual_detail",
                                 "returjual",
                                 "returbeli_detail",
                                 "returbeli",
                                 "penukaran_pelanggan_bs",
                                 "penukaran_pelanggan_standart",
                                 "penukaran_pelanggan",
                                 "penukaran_supplier_bs",
                                 "penukaran_supplier_standart",
                                 "penukaran_supplier",
                                 "barang",
                                 "satuan",
                                 "supplier"});
    // The warehouse table is not among those emptied above, so these rows may still be there from
    // an earlier test; IGNORE lets the insert pass over them. The inserts below fill tables just
    // emptied and need no such guard.
    c.execute(QStringLiteral(
        "INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), (2, 'Gudang Stok'), "
        "(3, 'Cabang')"));
    c.execute(QStringLiteral(
        "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box'), "
        "(3, 'LSN', 'Lusin')"));
    c.execute(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')"));
    // Every item starts with cost 0, so a cost other than 0 in a test comes from the documents it
    // enters.
    c.execute(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                       "('A', 'A', 'Barang A', 'Barang', 1, 0), ('B', 'B', 'Barang B', 'Barang', 1, 0), "
                       "('C', 'C', 'Barang C', 'Barang', 1, 0), ('D', 'D', 'Barang D', 'Barang', 1, 0)"));
    // A unit's factor is jumlahkonv times jumlahasli: 1 × 12 makes a box of A 12 pieces, 1 × 6 a
    // box of B 6. C and D get no row, so a test can add its own conversions for them.
    c.execute(QStringLiteral(
        "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
        "VALUES ('A', 1, 2, 12, 1), ('B', 1, 2, 6, 1)"));
}

void Beli(db::Connection& c, const QString& no, const QDate& tgl, int gudang,
          const std::vector<TLine>& lines) {
    Transaksi(c, [&] {
        // Taken inside the transaction because KunciStok throws without one; its row locks then
        // last until the commit.
        KunciStok(c, PasanganLines(lines, gudang));
        Decimal subtotal;
        // Quantity and price are both in the line's unit, so no conversion is needed: 2 boxes at
        // 120 give 240.
        for (const TLine& l : lines)
            subtotal += l.Qty * l.Harga;
        // The header is written with posting already 1; the posting call below then does the stock
        // work for a document being saved, in the same transaction.
        c.execute(
            "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, iduser, posting) "
            "VALUES (" +
            QuotedSQL(no) + "," + DateToSQL(QStringLiteral("yyyy-mm-dd"), tgl) + ",1," + IntToSQL(gudang) +
            ",1," + FloatToSQL(subtotal) + ",1,1)");
        int i = 0;
        // Lines are numbered from 1 in the order given. The selling price is set to 1.5 times the
        // purchase price, so a box bought at 120 is stored with 180.
        for (const TLine& l : lines)
            c.execute(
                "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, hargajual) "
                "VALUES (" +
                QuotedSQL(no) + "," + IntToSQL(++i) + "," + QuotedSQL(l.Kode) + "," + FloatToSQL(l.Qty) +
                "," + IntToSQL(l.Satuan) + "," + FloatToSQL(l.Harga) + "," + FloatToSQL(l.Harga * D("1.5")) +
                ")");
        // The date passed is the one recorded on earlier shortfalls that this receipt settles, not
        // the receipt's own date, unless SesuaiTanggalDokumen is set.
        PostingBeli(c, no, HariIni(tgl), apSimpan);
    });
}

void Jual(db::Connection& c, const QString& no, const QDate& tgl, int gudang, const std::vector<TLine>& lines,
          Decimal diskPersen, Decimal diskNilai) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, gudang));
        // The subtotal is stored before discount; diskPersen and diskNilai go into the header
        // beside it and are not subtracted here.
        Decimal subtotal;
        for (const TLine& l : lines)
            subtotal += l.Qty * l.Harga;
        // Sales carry a time as well as a date. It is fixed at 10:30, so two sales of one day do
        // not differ by time.
        c.execute("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, diskpersen, "
                  "disknilai, "
                  "iduser, posting, dari) VALUES (" +
                  QuotedSQL(no) + "," + DateTimeToSQL(QDateTime(tgl, QTime(10, 30))) + ",1," +
                  IntToSQL(gudang) + ",1," + FloatToSQL(subtotal) + "," + FloatToSQL(diskPersen) + "," +
                  FloatToSQL(diskNilai) + ",1,1,1)");
        int i = 0;
        for (const TLine& l : lines)
            c.execute(
                "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES (" +
                QuotedSQL(no) + "," + IntToSQL(++i) + "," + QuotedSQL(l.Kode) + "," + FloatToSQL(l.Qty) +
                "," + IntToSQL(l.Satuan) + "," + FloatToSQL(l.Harga) + ")");
        // A sale takes the costing method where a purchase takes a settlement date. With FIFO,
        // lines of the same item share one cost per piece; the other values the tests use give the
        // last cost.
        PostingJual(c, no, MetodeHPP, apSimpan);
    });
}

// Quantities are signed: a negative line issues stock and can leave a shortfall. No transaction is
// opened here; the save function receives the bare connection.
void Taking(db::Connection& c, const QString& no, const QDate& tgl, const std::vector<TLine>& lines) {
    TPenyesuaianStok d;
    d.NoStokTaking = no;
    d.Tanggal = tgl;
    d.IdTipe = 2;
    d.IdKaryawan = 1;
    d.IdUser = 1;
    // The warehouse is passed as it stands, with no document warehouse to fall back on, so each
    // line must set Gudang rather than leave it at 0.
    for (const TLine& l : lines)
        d.Baris.push_back(TBarisPenyesuaian{l.Kode, l.Gudang, QString(), l.Qty, l.Satuan, l.Harga});
    SimpanPenyesuaianStok(c, d, HariIni(tgl));
}

// Moves stock between two warehouses given for the whole document. Price and warehouse of the
// lines are ignored: the new layer at the destination takes its cost from the source's oldest
// layer, or from the item's last cost when the source has none.
void Mutasi(db::Connection& c, const QString& no, const QDate& tgl, int asal, int tujuan,
            const std::vector<TLine>& lines) {
    TMutasiStok d;
    d.NoMutasi = no;
    d.Tanggal = tgl;
    d.IdGudangAsal = asal;
    d.IdGudangTujuan = tujuan;
    d.IdKaryawan = 1;
    d.IdUser = 1;
    for (const TLine& l : lines)
        d.Baris.push_back(TBarisMutasi{l.Kode, l.Qty, l.Satuan});
    SimpanMutasiStok(c, d);
}

// The line price is ignored. The goods come back at the cost their sale line left with, found
// through nonota: if S1 sold at a cost of 10.75, its return makes a layer at 10.75.
void ReturJual(db::Connection& c, const QString& no, const QDate& tgl, const QString& nonota, int gudang,
               const std::vector<TLine>& lines) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, gudang));
        c.execute(
            "INSERT INTO returjual (noreturjual, tanggal, nonota, idgudangretur, iduser, posting) VALUES (" +
            QuotedSQL(no) + "," + DateToSQL(QStringLiteral("yyyy-mm-dd"), tgl) + "," + QuotedSQL(nonota) +
            "," + IntToSQL(gudang) + ",1,1)");
        for (const TLine& l : lines)
            c.execute("INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES (" +
                      QuotedSQL(no) + "," + QuotedSQL(l.Kode) + "," + FloatToSQL(l.Qty) + "," +
                      IntToSQL(l.Satuan) + ")");
        PostingReturJual(c, no, HariIni(tgl), apSimpan);
    });
}

// The invoice number is recorded in the header but does not pick the layer: the oldest open layers
// of the warehouse are consumed. With 7 left in P2 and a newer layer of 4, returning 9 takes 7 and
// then 2.
void ReturBeli(db::Connection& c, const QString& no, const QDate& tgl, const QString& nofaktur, int gudang,
               const std::vector<TLine>& lines) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, gudang));
        c.execute(
            "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idgudang, iduser, posting) VALUES (" +
            QuotedSQL(no) + "," + DateToSQL(QStringLiteral("yyyy-mm-dd"), tgl) + "," + QuotedSQL(nofaktur) +
            "," + IntToSQL(gudang) + ",1,1)");
        for (const TLine& l : lines)
            c.execute("INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES (" +
                      QuotedSQL(no) + "," + QuotedSQL(l.Kode) + "," + FloatToSQL(l.Qty) + "," +
                      IntToSQL(l.Satuan) + ")");
        PostingReturBeli(c, no, apSimpan);
    });
}

// Hands the document to the unposting function of its kind. A refusal, such as a receipt whose
// goods were already sold, arrives as an EKsRefusal and is left for the test to catch.
void Unposting(db::Connection& c, NDok jenis, const QString& no) {
    switch (jenis) {
    case NDok::Jual:
        UnpostingJual(c, no);
        break;
    case NDok::Beli:
        UnpostingBeli(c, no);
        break;
    case NDok::Taking:
        UnpostingPenyesuaianStok(c, no);
        break;
    case NDok::Mutasi:
        UnpostingMutasiStok(c, no);
        break;
    case NDok::ReturJual:
        UnpostingReturJual(c, no);
        break;
    case NDok::ReturBeli:
        UnpostingReturBeli(c, no);
        break;
    }
}

// Posts a document whose rows already exist, so nothing is inserted and apSimpan is not passed.
// Settlement uses today's date here, whatever SesuaiTanggalDokumen says.
void Posting(db::Connection& c, NDok jenis, const QString& no) {
    switch (jenis) {
    case NDok::Jual:
        PostingJual(c, no, MetodeHPP);
        break;
    case NDok::Beli:
        PostingBeli(c, no, QDate::currentDate());
        break;
    case NDok::Taking:
        PostingPenyesuaianStok(c, no, QDate::currentDate());
        break;
    case NDok::Mutasi:
        PostingMutasiStok(c, no, "1");
        break;
    case NDok::ReturJual:
        PostingReturJual(c, no, QDate::currentDate());
        break;
    case NDok::ReturBeli:
        PostingReturBeli(c, no);
        break;
    }
}

// Reads the first field of the first row. No row gives 0, the same as a stored 0; a test that must
// tell them apart needs Baris or a layer reader.
Decimal Nilai(db::Connection& c, const QString& sql) {
    const auto r = Baris(c, sql);
    return r.empty() || r[0].isEmpty() ? Decimal() : Decimal::fromString(r[0][0]);
}

std::vector<QStringList> Baris(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    std::vector<QStringList> out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList row;
        // Values keep the column's own text, such as "5.0000", and NULL becomes the word NULL so
        // that a row can be compared with a plain list of strings.
        for (int k = 0; k < q.fieldCount(); ++k)
            row << (q.value(r, k).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(q.rawValue(r, k)));
        out.push_back(row);
    }
    return out;
}

// Drops the column's trailing zeros so expectations stay short: 5.0000, 5.0000, 0.0000, 1 becomes
// "5/5/0/1". A field that is not a number is kept as it is.
static QString Ringkas(const QStringList& r) {
    QStringList o;
    for (const QString& s : r) {
        bool ok = false;
        const Decimal d = Decimal::fromString(s, &ok);
        o << (ok ? d.toString() : s);
    }
    return o.join(QLatin1Char('/'));
}

// The warehouse is part of the lookup because one adjustment can leave layers of the same item in
// two warehouses.
QString Lapisan(db::Connection& c, const QString& notrans, const QString& kode, int gudang) {
    const auto r = Baris(c, "SELECT qtybrg, qtypakai, qtypakaidulu, habis FROM barang_hpp WHERE notrans = " +
                                QuotedSQL(notrans) + " AND kodebarang = " + QuotedSQL(kode) +
                                " AND idgudang = " + IntToSQL(gudang));
    return r.empty() ? QString() : Ringkas(r[0]);
}

QString Minus(db::Connection& c, const QString& notrans, const QString& kode, int gudang) {
    const auto r =
        Baris(c, "SELECT qtypakai, qtydisesuaikan, disesuaikan FROM barang_hpp_minus WHERE notrans = " +
                     QuotedSQL(notrans) + " AND kodebarang = " + QuotedSQL(kode) +
                     " AND idgudang = " + IntToSQL(gudang));
    return r.empty() ? QString() : Ringkas(r[0]);
}

// Reads 0 both for a missing row and for the zero row that KunciStok creates when it locks a new
// pair.
Decimal StokAkhir(db::Connection& c, const QString& kode, int gudang) {
    return Nilai(c, "SELECT stok FROM stokakhir WHERE kodebarang = " + QuotedSQL(kode) +
                        " AND idgudang = " + IntToSQL(gudang));
}

void StokTest::SetUpTestSuite() {
    // Runs for each suite built on this fixture, while s_conn is one static shared by all of them;
    // the check keeps the first connection instead of opening another per suite.
    if (!s_conn)
        s_conn = Sambung();
}

// Nothing is closed here, since later suites go on using the same connection.
void StokTest::TearDownTestSuite() {}

void StokTest::SetUp() {
    // Tests may change these globals, as the costing method tests do; without the reset the next
    // test would inherit the change.
    MetodeHPP = QStringLiteral("FIFO");
    SesuaiTanggalDokumen = false;
    KosongkanData(conn());
}

void StokTest::CekInvarian() {
    const QStringList salah = CekInvarianStok(conn());
    // A non-fatal check, so the test goes on after a broken rule, with each message on its own
    // line.
    EXPECT_TRUE(salah.isEmpty()) << salah.join(QLatin1Char('\n'));
}

} // namespace stoktest
