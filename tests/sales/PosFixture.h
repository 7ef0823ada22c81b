/*
 * Builds a small shop in the store database and offers short calls that trade in it through the
 * real posting and saving code. PosTest installs the store once per suite, and its SetUp runs
 * IsiToko before each test, which resets both the tables and the in-memory settings. A test then
 * buys stock with Beli, builds cart lines with Baris, a header with Kepala and a payment with
 * Tunai, and hands these to Jual. Kepala reads the settings that IsiToko wrote, so it belongs
 * after it. Nilai, Text and Rows read back what was stored, and CekInvarian checks the stock
 * tables as a whole.
 */
#pragma once
// The counter's test shop: a full store database (KsDB's store connection on it),
// items with units and cost layers, customers with points, an employee for the
// cashier, and readers for what a sale stored. Fresh data for every test.
#include "inventory/InvarianStok.h"
#include "inventory/PostingStokUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "sales/PenjualanPOSSimpan.h"
#include "support/DecimalText.h"
#include "support/StoreFixture.h"
#include "trade/PenjualanHitung.h"
#include "units/TypeUnit.h"
#include <gtest/gtest.h>

namespace postest {

// These ids are also written as plain 1 and 2 in the seeding SQL of IsiToko, so both places must
// change together.
constexpr int PCS = 1, BOX = 2;
constexpr int G1 = 1;
// IsiToko keeps customer 1 and only resets its points; customer 2 is deleted and inserted again.
constexpr int UMUM = 1, MEMBER = 2; // customer 2 counts points and starts with 100
constexpr int KASIR = 2;            // user 2 (level 2), employee 1

// Reads the first column of the first row through its raw text, so a DECIMAL reaches the test
// without passing through floating point. A query without rows gives a default Decimal, which lets
// Stok report an item that has no stock row.
inline Decimal Nilai(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    if (q.isEmpty())
        return Decimal();
    const QByteArray s = q.rawValue(0, 0);
    return Decimal::fromUtf8(s.constData(), std::size_t(s.size()));
}
// No row gives a null QString, which compares equal to an empty one, so a test can't tell a
// missing row from an empty text here.
inline QString Text(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    return q.isEmpty() ? QString() : q.value(0, 0).toString();
}
// Gives the whole result as raw text, so decimals keep the scale of their column: a quantity of 3
// in a four-decimal column reads "3.0000", and expected values must be written that way.
inline std::vector<QStringList> Rows(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    std::vector<QStringList> rows;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList row;
        for (int f = 0; f < q.fieldCount(); ++f)
            row << QString::fromUtf8(q.rawValue(r, f));
        rows.push_back(row);
    }
    return rows;
}

// Empties the documents and writes the shop's master data.
inline void IsiToko(db::Connection& c) {
    // Seeded as given: no foreign keys and no demand for every NOT NULL column.
    const QString mode = Text(c, QStringLiteral("SELECT @@SESSION.sql_mode"));
    // The mode was read first because this line overwrites it; the end of the function puts it
    // back. With the empty mode MySQL fills columns left out of an INSERT with implicit defaults,
    // and with foreign keys off the deletes below can run in any order.
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0, SESSION sql_mode = ''"));
    // A new table that sales or purchases write to belongs in this list, or rows leak from one
    // test into the next. The return tables are emptied by the return fixture instead.
    for (const char* t : {"kartu_stok",
                          "stokakhir",
                          "barang_hpp",
                          "barang_hpp_pakai",
                          "barang_hpp_minus",
                          "barang_stok",
                          "barang_harga",
                          "barang_satuan",
                          "barang_barter",
                          "barang_barter_default",
                          "jualdetail",
                          "jual",
                          "belidetail",
                          "beli",
                          "stoktaking_detail",
                          "stoktaking",
                          "rewardpoin_penukaran",
                          "pending",
                          "pending_dtl",
                          "barang",
                          "satuan",
                          "karyawan"})
        c.execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
    // Customer 2 is inserted below under a fixed id, so the earlier row has to go first.
    c.execute(QStringLiteral("DELETE FROM pelanggan WHERE idpelanggan > 1"));
    // The supplier table is not emptied, so the row may be there from the test before; IGNORE lets
    // the insert pass then.
    c.execute(QStringLiteral("INSERT IGNORE INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')"));
    c.execute(QStringLiteral(
        "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box')"));
    c.execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, "
                             "hargapokok, bonus, tutup) VALUES "
                             "('A', 'A', '8990001', 'Barang A', 'Barang', 1, 0, 0, 0), "
                             "('B', 'B', '8990002', 'Barang B', 'Barang', 1, 0, 0, 0), "
                             "('C', 'C', '8990003', 'Barang C', 'Barang', 1, 0, 0, 0), "
                             "('JS', 'JS', NULL, 'Jasa Servis', 'Jasa', 1, 0, 0, 0), "
                             "('X', 'X', NULL, 'Barter X', 'Barang', 1, 0, 0, 0)"));
    // One box is 12 pieces for A and X. B and C have no conversion, so tests use boxes with A.
    c.execute(QStringLiteral(
        "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
        "VALUES ('A', 1, 2, 12, 1), ('X', 1, 2, 12, 1)"));
    // Columns are item, price level, unit, price. A costs 20000 a piece on level 1 and 216000 a
    // box on level 2, which is 12 x 18000.
    c.execute(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) VALUES "
                             "('A', 1, 1, 20000), ('B', 1, 1, 35000), ('C', 1, 1, 5000), ('JS', 1, 1, "
                             "15000), ('A', 2, 2, 216000), "
                             "('B', 3, 1, 30000)"));
    c.execute(QStringLiteral("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'K01', 'Kasir Satu')"));
    // Users are not emptied either, so the link to the employee inserted above is set by an
    // update.
    c.execute(QStringLiteral("UPDATE user SET idkaryawan = 1 WHERE iduser IN (1, 2)"));
    c.execute(QStringLiteral("UPDATE pelanggan SET hitungpoin = 0, totalpoin = 0 WHERE idpelanggan = 1"));
    c.execute(QStringLiteral("INSERT INTO pelanggan (idpelanggan, nama, idharga, hitungpoin, totalpoin) "
                             "VALUES (2, 'Member', 2, 1, 100)"));
    // Restores the checks before any code under test runs, so sales and returns are saved under
    // the session's own mode and with foreign keys enforced. The mode is bound as a parameter
    // because it is free text.
    c.execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1, SESSION sql_mode = :m"),
              {{QStringLiteral("m"), mode}});
    // The settings are process-wide, so a value changed by one test would reach the next if it
    // were not set again here.
    Pengaturan[pgHPP] = QStringLiteral("FIFO");
    Pengaturan[pgNominalBatasPoin] = QStringLiteral("50000");
    Pengaturan[pgPengali] = QStringLiteral("2");
    Pengaturan[pgJualStokNol] = QStringLiteral("1");
    Pengaturan[pgUkuranNota] = QString();
    Company[cpKodeCabang] = QString();
    Pengaturan[pgResetNomor] = QString();
}

// A purchase that makes one layer per line in warehouse 1 (Qty base units at Harga).
inline void Beli(db::Connection& c, const QString& no, const QDate& tgl,
                 const std::vector<std::pair<QString, std::pair<Decimal, Decimal>>>& lines) {
    // Locks, document, lines and posting share one transaction, and an exception on the way skips
    // the commit.
    db::Transaction t(c);
    std::vector<TBarisStok> b;
    for (const auto& l : lines)
        b.push_back({l.first, G1, l.second.first, PCS});
    // The stock of all items is locked before anything is written, in one call for the whole
    // purchase.
    KunciStok(c, b);
    c.execute(QStringLiteral(
                  "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, iduser, "
                  "posting) VALUES (%1, %2, 1, 1, 1, 0, 1, 1)")
                  .arg(QuotedSQL(no), DateToSQL(QStringLiteral("yyyy-mm-dd"), tgl)));
    // Line numbers start at 1, through the pre-increment below.
    int i = 0;
    for (const auto& l : lines)
        c.execute(
            // The purchase leaves the item's level-1 selling price as it is.
            QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, "
                           "hargajual) VALUES (%1, %2, %3, %4, 1, %5, (SELECT IFNULL(MAX(h.hargajual), 0) "
                           "FROM barang_harga h WHERE h.kodebarang = %3 AND h.idharga = 1))")
                .arg(QuotedSQL(no))
                .arg(++i)
                .arg(QuotedSQL(l.first), l.second.first.toSqlString(), l.second.second.toSqlString()));
    // Posting gets only the number and the date, not the lines, so the header and lines must
    // already be stored.
    PostingBeli(c, no, tgl, apSimpan);
    t.commit();
}

// A cart line priced and computed as the screen adds it.
inline TBarisPOS Baris(int nourut, const QString& kode, Decimal qty, Decimal harga, int satuan = PCS,
                       bool bonus = false) {
    // Each line is built from the arguments alone; the price is not looked up, so a test must pass
    // one that fits the unit, such as 216000 for a box of A.
    TBarisPOS b;
    b.NoUrut = nourut;
    b.KodeBarang = kode;
    b.NamaBarang = (bonus ? QStringLiteral("(Bonus) ") : QString()) + QStringLiteral("Barang ") + kode;
    b.Qty = qty;
    b.IdSatuan = satuan;
    b.Satuan = satuan == PCS ? QStringLiteral("Pcs") : QStringLiteral("Box");
    b.HargaJual = harga;
    b.Bonus = bonus;
    // A bonus line keeps its price and takes a discount of the same amount, for example 20000 off
    // 20000.
    if (bonus)
        b.DiskNilai = harga;
    // Comes last because it computes from the quantity, price and discount set above.
    b.Hitung();
    return b;
}

// The screen's header at 10:30 on a fixed day, the settings as loaded.
inline TKepalaPOS Kepala(int pelanggan = UMUM, int termin = 1) {
    TKepalaPOS k;
    // The fixed day keeps document numbers and dates the same whenever the tests run.
    k.Tanggal = QDateTime(QDate(2026, 12, 17), QTime(10, 30, 15));
    k.IdKaryawan = 1;
    k.IdPelanggan = pelanggan;
    k.IdTermin = termin;
    k.IdUser = KASIR;
    k.IdGudang = G1;
    k.MetodeHPP = Pengaturan[pgHPP];
    k.BatasPoin = Pengaturan[pgNominalBatasPoin];
    k.PengaliPoin = Pengaturan[pgPengali];
    k.JualStokNol = Pengaturan[pgJualStokNol];
    return k;
}

// A cash payment of the subtotal as tendered, with no discount.
inline THasilPembayaranKasir Tunai(const std::vector<TBarisPOS>& baris, Decimal bayar) {
    // Only the subtotal is filled in; rounding and total come from HitungPembayaran. With a total
    // of 40000 and 50000 tendered, the change is 10000. A tender below the total gives negative
    // change, which is not refused here.
    TInputPembayaran in;
    in.SubTotal = SubTotalPOS(baris);
    const THitungPembayaran h = HitungPembayaran(in);
    THasilPembayaranKasir p;
    p.pembulatan = h.Pembulatan;
    p.bayar = bayar;
    p.kembalian = bayar - h.TotalTransaksi;
    p.ok = true;
    return p;
}

// Saves in a transaction of its own and commits, as the window's save frame does.
inline QString Jual(db::Connection& c, const TKepalaPOS& k, const std::vector<TBarisPOS>& baris,
                    const THasilPembayaranKasir& bayar, const std::vector<TRewardPOS>& reward = {}) {
    db::Transaction t(c);
    const QString no = SimpanPenjualanPOS(c, k, baris, bayar, reward);
    t.commit();
    return no;
}

class PosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        storefixture::Install();
        // The flag is shared by the suites derived from PosTest, so numbering is set up once per
        // process although this function runs for each suite.
        static bool nomor = false;
        if (!nomor) {
            db::Transaction t(conn());
            EnsureNumbering(conn());
            t.commit();
            nomor = true;
        }
    }
    void SetUp() override { IsiToko(conn()); }
    // Valid only after Install has run, since KsDB is dereferenced without a check.
    static db::Connection& conn() { return *KsDB->FDBCon; }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // broken rules.
    void CekInvarian() { EXPECT_EQ(CekInvarianStok(conn()), QStringList()); }
    // Looks at warehouse 1 only.
    Decimal Stok(const QString& kode) {
        return Nilai(conn(),
                     QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang = %1 AND idgudang = 1")
                         .arg(QuotedSQL(kode)));
    }
    Decimal Poin(int pelanggan) {
        return Nilai(conn(),
                     QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan = %1").arg(pelanggan));
    }
    Decimal HargaPokok(const QString& nonota, int nourut) {
        return Nilai(conn(),
                     QStringLiteral("SELECT hargapokok FROM jualdetail WHERE nonota = %1 AND nourut = %2")
                         .arg(QuotedSQL(nonota))
                         .arg(nourut));
    }
    // The table name goes into the SQL as it stands, so pass fixed names only.
    int Jumlah(const char* table) {
        return int(
            Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).truncated());
    }
};

} // namespace postest
