/*
 * Keeps one connection to the store and one to the accounting database alive across the suites,
 * and returns both to a known state before a test. FinanceTest opens the pair on first use; its
 * SetUp then calls Kosongkan, which deletes the documents, restarts the store's numbering and
 * seeds suppliers and customers 1 and 2. A test describes an invoice in a TFaktur, stores it with
 * Beli or Jual, builds the payment for it with Dok, and reads results back through Angka or Rows.
 * A derived fixture with its own SetUp has to call this one first.
 */
#pragma once
// A full store database (made once per test program by the creation sequence,
// numbering rows ensured as at every start) and an accounting stand-in in a second
// database, with small seeders for credit invoices and readers for the tests.
#include "finance/FinanceSql.h"
#include "finance/GLUnit.h"
#include "finance/PembayaranUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/AkuntansiFixture.h"
#include "support/DecimalText.h"
#include "support/StoreFixture.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

namespace fintest {

constexpr int SUP1 = 1, SUP2 = 2, PEL1 = 1, PEL2 = 2;
constexpr int TUNAI = 1, KREDIT = 2;

using storefixture::Value;
// Reads the first column of the first row. No row and a NULL both give zero, so a SUM over nothing
// needs no special case.
inline Decimal Angka(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    return q.isEmpty() || q.value(0).isNull() ? Decimal() : q.asDecimal(q.fieldDef(0).name);
}
// Every row of a statement, fields joined by "|".
inline QStringList Rows(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    QStringList out;
    // A NULL field comes out as empty text, the same as an empty string; a test that must tell
    // them apart uses IFNULL in its statement.
    for (q.first(); !q.eof(); q.next()) {
        QStringList f;
        for (int i = 0; i < q.fieldCount(); ++i)
            f << QString::fromUtf8(q.rawValue(q.recNo(), i));
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

inline void Kosongkan(db::Connection& c, db::Connection* ak = nullptr) {
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    // With the key checks off, the order of the tables does not matter.
    for (const char* t :
         {"pembayaran_penyelesaian", "pembayaran_terbayar", "pembayaran", "penerimaan_penyelesaian",
          "penerimaan_terbayar", "penerimaan", "belidetail", "beli", "jualdetail", "jual", "aruskas",
          "jurnalbatal", "supplier", "pelanggan", "bank", "itemtransaksi"})
        c.execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
    // The store's counters start again at zero, but the accounting counter in ak_nomor is left as
    // it is, so tests compare it before and after.
    c.execute(QStringLiteral("UPDATE `tempnomor` SET `noakhir` = 0"));
    // Only the columns the tests read; the others as a lax server fills them.
    storefixture::Seed(
        c, {"INSERT INTO `supplier` (`idsupplier`, `nama`) VALUES (1, 'Sumber Jaya'), (2, 'Maju')",
            "INSERT INTO `pelanggan` (`idpelanggan`, `noktp`, `nama`) VALUES (1, 'K1', 'Budi'), "
            "(2, 'K2', 'Sari')"});
    if (ak) {
        ak->execute(QStringLiteral("DELETE FROM `ak_jurnal_detail`"));
        ak->execute(QStringLiteral("DELETE FROM `ak_jurnal`"));
    }
}

// A credit (or cash) purchase: subtotal, freight, tax and discounts on the header.
struct TFaktur {
    QString No;
    // A supplier for Beli, a customer for Jual; the seeded ids are 1 and 2 on both sides.
    int Pihak = SUP1;
    int Termin = KREDIT;
    Decimal Subtotal;
    Decimal Angkut;
    QDate JatuhTempo = QDate::currentDate();
    // Tests fill this struct by position, so a field inserted or moved would silently shift their
    // amounts.
    Decimal Pajak, DiskNominal, DiskNilai, DiskAbc, Pembulatan;
};

// Writes the header alone, already posted (posting = 1) and dated seven days before it falls due.
// No goes to nofaktur, and Pembulatan is not stored on this side.
inline void Beli(db::Connection& c, const TFaktur& f) {
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    c.execute(QStringLiteral(
                  "INSERT INTO `beli` (`nofaktur`, `nonota`, `tanggal`, `idsupplier`, `idtermin`, "
                  "`jatuhtempo`, `subtotal`, `disknominal`, `disknilai`, `diskabcnominal`, `pajaknominal`, "
                  "`biayaangkut`, `posting`) VALUES (:n, :nota, :t, :p, :tm, :jt, :s, :dn, :dv, :da, :pj, "
                  ":a, 1)"),
              {{QStringLiteral("n"), f.No},
               {QStringLiteral("nota"), QStringLiteral("SUP-") + f.No},
               {QStringLiteral("t"), f.JatuhTempo.addDays(-7)},
               {QStringLiteral("p"), f.Pihak},
               {QStringLiteral("tm"), f.Termin},
               {QStringLiteral("jt"), f.JatuhTempo.startOfDay()},
               {QStringLiteral("s"), QVariant::fromValue(f.Subtotal)},
               {QStringLiteral("dn"), QVariant::fromValue(f.DiskNominal)},
               {QStringLiteral("dv"), QVariant::fromValue(f.DiskNilai)},
               {QStringLiteral("da"), QVariant::fromValue(f.DiskAbc)},
               {QStringLiteral("pj"), QVariant::fromValue(f.Pajak)},
               {QStringLiteral("a"), QVariant::fromValue(f.Angkut)}});
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
}

// The number columns are the reverse of Beli: No goes to nonota, and nofaktur gets the F- number.
inline void Jual(db::Connection& c, const TFaktur& f) {
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    c.execute(QStringLiteral(
                  "INSERT INTO `jual` (`nonota`, `nofaktur`, `tanggal`, `idpelanggan`, `idtermin`, "
                  "`jatuhtempo`, `subtotal`, `disknominal`, `disknilai`, `diskabcnominal`, `pajaknominal`, "
                  "`biayaangkut`, `pembulatan`, `posting`) VALUES (:n, :nota, :t, :p, :tm, :jt, :s, :dn, "
                  ":dv, :da, :pj, :a, :b, 1)"),
              {{QStringLiteral("n"), f.No},
               {QStringLiteral("nota"), QStringLiteral("F-") + f.No},
               {QStringLiteral("t"), f.JatuhTempo.addDays(-7)},
               {QStringLiteral("p"), f.Pihak},
               {QStringLiteral("tm"), f.Termin},
               {QStringLiteral("jt"), f.JatuhTempo.startOfDay()},
               {QStringLiteral("s"), QVariant::fromValue(f.Subtotal)},
               {QStringLiteral("dn"), QVariant::fromValue(f.DiskNominal)},
               {QStringLiteral("dv"), QVariant::fromValue(f.DiskNilai)},
               {QStringLiteral("da"), QVariant::fromValue(f.DiskAbc)},
               {QStringLiteral("pj"), QVariant::fromValue(f.Pajak)},
               {QStringLiteral("a"), QVariant::fromValue(f.Angkut)},
               {QStringLiteral("b"), QVariant::fromValue(f.Pembulatan)}});
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
}

inline void Faktur(db::Connection& c, const TSisiBayar& s, const TFaktur& f) {
    if (s.Faktur == QLatin1String("beli"))
        Beli(c, f);
    else
        Jual(c, f);
}

// A document of the side paying the given invoices in full amounts, by cash.
inline TDokBayar Dok(int pihak, std::vector<TAlokasi> alokasi, QString id = {}) {
    TDokBayar d;
    // An empty id stands for a new document; a filled one saves over the existing document.
    d.Id = std::move(id);
    d.Tanggal = QDate::currentDate();
    d.IdPihak = pihak;
    // Summed before alokasi is moved from below, and used as the amount of the single cash means,
    // so means and allocations agree.
    Decimal total;
    for (const TAlokasi& a : alokasi)
        total += a.Jumlah;
    d.Alokasi = std::move(alokasi);
    d.CaraBayar = {TCaraBayar{total, QStringLiteral("Cash"), {}, QDate::currentDate(), {}}};
    return d;
}

class FinanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Runs once per derived suite, but the pointers belong to this base class, so later suites
        // find them set and reuse the connections.
        if (!s_conn) {
            s_conn = Store();
            s_ak = Akuntansi();
        }
    }
    void SetUp() override { Kosongkan(*s_conn, s_ak.get()); }
    static db::Connection& conn() { return *s_conn; }
    static db::Connection& ak() { return *s_ak; }
    static inline std::unique_ptr<db::Connection> s_conn;
    static inline std::unique_ptr<db::Connection> s_ak;
};

} // namespace fintest
