/*
 * Builds the stage for purchase tests: query helpers read the database back, small builders make
 * purchase lines and headers, and the test class seeds the master rows before each test. One
 * connection is opened per suite and shared by its tests, so each test's setup empties the tables
 * it fills. A test usually builds a purchase from lines, saves it under a fixed "today", then
 * compares rows or checks the stock invariants. For conflicts between two stations, a second and a
 * third connection act on the same purchase in a controlled order.
 */
#pragma once
#include "support/Tolakan.h"
// A store database with a few items, units, warehouses, suppliers and terms, for
// the purchase writer: every test starts from empty documents and stock tables.
#include "finance/PembayaranUnit.h"
#include "inventory/InvarianStok.h"
#include "inventory/PostingStokUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "purchasing/PembelianUnit.h"
#include "support/DecimalText.h"
#include "support/StoreSchema.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace belitest {

// These constants repeat the ids that SetUp inserts, so a change there has to be made here too.
// For item A one DUS is 12 PCS.
constexpr int PCS = 1, DUS = 2;
constexpr int G1 = 1, G2 = 2;
constexpr int SUP = 1;       // no credit limit (NULL)
constexpr int SUP_BATAS = 2; // a limit of 1,000
// The seeded terms are 0 days for TUNAI and 30 days for KREDIT.
constexpr int TUNAI = 1, KREDIT = 2;
// Fixed dates keep the results independent of the clock: purchases are dated two days before the
// day on which they are saved.
inline const QDate TGL(2026, 5, 4);
inline const QDate HARI_INI(2026, 5, 6);

// First column of the first row. No row gives an invalid QVariant, whose toInt() is 0.
inline QVariant Nilai(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QVariant() : q.value(0);
}

// Like Nilai but exact: the column is read as a Decimal through its field name. No row and NULL
// both give zero, as with a SUM over nothing.
inline Decimal Angka(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    return q.isEmpty() || q.value(0).isNull() ? Decimal() : q.asDecimal(q.fieldDef(0).name);
}

// Rows of a query, each as its columns joined by "|" (NULL as "NULL").
inline QStringList Baris(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList r;
        for (int i = 0; i < q.fieldCount(); ++i)
            r << (q.value(i).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(q.rawValue(q.recNo(), i)));
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

// The selling price is one and a half times the purchase price, so a harga of 1000 gives 1500.
inline TBarisBeli Baris1(const char* kode, const char* qty, const char* harga, int satuan = PCS) {
    TBarisBeli b;
    b.KodeBarang = QString::fromLatin1(kode);
    b.NamaBarang = QStringLiteral("Barang ") + b.KodeBarang;
    b.Qty = D(qty);
    b.HargaBeli = D(harga);
    b.IdSatuan = satuan;
    b.HargaJual = D(harga) * D("1.5");
    return b;
}

inline TBeli Beli(std::vector<TBarisBeli> baris, int gudang = G1, int supplier = SUP, int termin = TUNAI) {
    TBeli b;
    b.Tanggal = TGL;
    // The due date equals the purchase date even for KREDIT; a test that needs the 30 days sets it
    // itself.
    b.JatuhTempo = TGL;
    b.IdSupplier = supplier;
    b.IdKaryawan = 1;
    b.IdGudang = gudang;
    b.IdTermin = termin;
    b.IdUser = 1;
    b.Baris = std::move(baris);
    return b;
}

class BeliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_conn = testsupport::connectStoreDb();
        EnsureNumbering(*s_conn);
    }
    static void TearDownTestSuite() { s_conn.reset(); }
    void SetUp() override {
        db::Connection& c = conn();
        // Stock, documents and payments go together with the master rows, so ids and item codes
        // can be inserted again without meeting leftovers.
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
                                     "returbeli_detail",
                                     "returbeli",
                                     "pembayaran_penyelesaian",
                                     "pembayaran_terbayar",
                                     "pembayaran",
                                     "jurnalbatal",
                                     "barang",
                                     "satuan",
                                     "supplier",
                                     "termin"});
        // The warehouses are not among the emptied tables, so from the second test on the rows
        // already exist; IGNORE skips them where a plain INSERT would fail on the duplicate key.
        c.execute(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), "
                                 "(2, 'Gudang Stok')"));
        c.execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), "
                                 "(2, 'DUS', 'dus')"));
        // Three different limits: NULL, 1000 and 0. Supplier 3 has no constant above.
        c.execute(
            QStringLiteral("INSERT INTO supplier (idsupplier, nama, maxhutang) VALUES "
                           "(1, 'Pemasok', NULL), (2, 'Pemasok Terbatas', 1000), (3, 'Pemasok Nol', 0)"));
        c.execute(QStringLiteral("INSERT INTO termin (idtermin, termin, hari) VALUES (1, 'Tunai', 0), "
                                 "(2, '30 Hari', 30)"));
        c.execute(QStringLiteral(
            "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, konsinyasi) VALUES "
            "('A', 'A', 'Barang A', 'Barang', 1, 1500, 0), ('B', 'B', 'Barang B', 'Barang', 1, 100, 0), "
            "('C', 'C', 'Barang C', 'Barang', 1, 10, 0)"));
        // Only A has a second unit; B and C are bought by the piece.
        c.execute(
            QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                           "idsatuan_asli) VALUES ('A', 1, 2, 12, 1)"));
    }
    // Comparing the joined list with an empty string prints each broken invariant in the failure
    // message.
    void CekInvarian() { EXPECT_EQ(CekInvarianStok(conn()).join('\n'), QString()); }
    static db::Connection& conn() { return *s_conn; }
    static inline std::unique_ptr<db::Connection> s_conn;

    // A sale posted the way the sales save does, to consume layers or record shortfalls.
    void Jual(const QString& no, const char* kode, const char* qty, int gudang = G1) {
        db::Connection& c = conn();
        db::Transaction t(c);
        // The stock pair is locked before the sale is written, and the lock, rows and posting
        // share one transaction. Without the commit, the sale would be gone when the method ends.
        KunciStok(c, std::vector<TPasanganStok>{{QString::fromLatin1(kode), gudang}});
        c.execute(
            QStringLiteral("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, iduser, "
                           "posting, dari) VALUES (:no, '2026-05-03 10:00:00', 1, :g, 1, 1, 1, 1)"),
            {{"no", no}, {"g", gudang}});
        c.execute(
            QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                           "VALUES (:no, 1, :k, :q, 1, 1)"),
            {{"no", no}, {"k", QString::fromLatin1(kode)}, {"q", QVariant::fromValue(D(qty))}});
        // Posting is given only the document number, so the header and detail rows have to be
        // inserted first.
        PostingJual(c, no, QStringLiteral("FIFO"), apSimpan);
        t.commit();
    }
    QString Simpan(const TBeli& b) { return SimpanBeli(conn(), b, HARI_INI); }

    // Waits until another session waits on a row lock of a purchase header.
    void TungguKunci() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            // The server's process list shows the statement each session is running. The poll,
            // every 20 ms for up to 10 seconds, looks for a locking read on beli and leaves out
            // its own connection.
            if (Nilai(conn(),
                      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                      "AND INFO LIKE '%FROM `beli`%FOR UPDATE'")
                    .toInt() > 0)
                return;
            QThread::msleep(20);
        }
        // This records a failure without throwing, so Bersamaan still commits and joins its
        // thread.
        ADD_FAILURE() << "no station waited for the purchase";
    }
    // Station B runs its action inside an open transaction; A starts its action on
    // the same purchase meanwhile, waits for B's commit and returns its refusal.
    QString Bersamaan(const std::function<void(db::Connection&)>& b,
                      const std::function<void(db::Connection&)>& a);
};

using testsupport::Tolakan;

inline QString BeliTest::Bersamaan(const std::function<void(db::Connection&)>& b,
                                   const std::function<void(db::Connection&)>& a) {
    auto stasiunB = testsupport::connectStoreDb();
    QString teks;
    {
        db::Transaction t(*stasiunB);
        b(*stasiunB);
        // Station A opens its own connection inside its thread, because it will block on B's lock
        // while this thread goes on.
        std::thread stasiunA([&] {
            auto c = testsupport::connectStoreDb();
            teks = Tolakan([&] { a(*c); });
        });
        // B commits only once A is seen waiting, so the two really overlap. The join comes before
        // teks is read, since the thread writes it.
        TungguKunci();
        t.commit();
        stasiunA.join();
    }
    return teks;
}

} // namespace belitest
