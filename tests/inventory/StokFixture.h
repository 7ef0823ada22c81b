#pragma once
// A full store database (created once per test program by the creation sequence)
// with a few items, units and warehouses, and stock documents seeded as rows and
// posted and unposted the way the document windows do it, through the posting
// functions of the inventory.
#include "inventory/DokumenStokUnit.h"
#include "inventory/InvarianStok.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/StokHppUnit.h"
#include "platform/DbConnection.h"
#include "support/DecimalText.h"
#include <QDate>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace stoktest {

// Units and items of the fixture.
constexpr int PCS = 1;   // base unit of every item
constexpr int BOX = 2;   // 12 PCS for item "A", 6 for "B"
constexpr int LUSIN = 3; // no conversion row anywhere: factor 1
constexpr int G1 = 1, G2 = 2, G3 = 3;

enum class NDok { Jual, Beli, Taking, Mutasi, ReturJual, ReturBeli };

// One line as a document window gathers it.
struct TLine {
    QString Kode;
    Decimal Qty;
    int Satuan = PCS;
    Decimal Harga;  // unit price of the line (sale, purchase, adjustment price)
    int Gudang = 0; // adjustment lines carry their own warehouse
};

// A new connection to this program's store database (created on first use).
std::unique_ptr<db::Connection> Sambung();
// Empties every stock and document table and writes the fixture's master data.
void KosongkanData(db::Connection& conn);

// The costing method the sales use (setting pgHPP).
inline QString MetodeHPP = QStringLiteral("FIFO");

// Saves settle earlier shortfalls with the document's own date instead of today's.
inline bool SesuaiTanggalDokumen = false;

// Documents: each writes its rows and posts them in one transaction, in the order
// the document windows follow.
void Beli(db::Connection& c, const QString& no, const QDate& tgl, int gudang,
          const std::vector<TLine>& lines);
void Jual(db::Connection& c, const QString& no, const QDate& tgl, int gudang, const std::vector<TLine>& lines,
          Decimal diskPersen = Decimal(0), Decimal diskNilai = Decimal(0));
void Taking(db::Connection& c, const QString& no, const QDate& tgl, const std::vector<TLine>& lines);
void Mutasi(db::Connection& c, const QString& no, const QDate& tgl, int asal, int tujuan,
            const std::vector<TLine>& lines);
void ReturJual(db::Connection& c, const QString& no, const QDate& tgl, const QString& nonota, int gudang,
               const std::vector<TLine>& lines);
void ReturBeli(db::Connection& c, const QString& no, const QDate& tgl, const QString& nofaktur, int gudang,
               const std::vector<TLine>& lines);
// Unposting and posting again an existing document, each in its own transaction.
void Unposting(db::Connection& c, NDok jenis, const QString& no);
void Posting(db::Connection& c, NDok jenis, const QString& no);

// Small readers.
Decimal Nilai(db::Connection& c, const QString& sql);
std::vector<QStringList> Baris(db::Connection& c, const QString& sql);
// "qtybrg/qtypakai/qtypakaidulu/habis" of one layer, "" when missing.
QString Lapisan(db::Connection& c, const QString& notrans, const QString& kode, int gudang);
// "qtypakai/qtydisesuaikan/disesuaikan" of one unsettled row, "" when missing.
QString Minus(db::Connection& c, const QString& notrans, const QString& kode, int gudang);
Decimal StokAkhir(db::Connection& c, const QString& kode, int gudang);

// Fixture base: one shared connection and fresh data for every test.
class StokTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void CekInvarian();
    static db::Connection& conn() { return *s_conn; }
    static inline std::unique_ptr<db::Connection> s_conn;
};

} // namespace stoktest
