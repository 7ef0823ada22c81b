#pragma once
// The one writer of purchases (`beli`, `belidetail`): the line and document
// arithmetic the purchase windows show, the save of a new or loaded purchase, the
// list's posting toggle and delete, and the picker's data. Plain values and a
// connection in; each write is one db::Transaction (joining an open one) that
// takes its locks in one order: the purchase header (FOR UPDATE), the running-stock
// rows of its items (KunciStok), the supplier row (credit check), the number, then
// its rows. Refusals are EKsRefusal with the system's text; nothing here shows a box.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

// Refusal texts.
extern const QString SSupplierHarusDiisi;    // "Supplier harus diisi"
extern const QString SQtyMinus;              // "Qty tidak boleh minus."
extern const QString SDetailBelumDiisi;      // "Detail data barang belum diisi"
extern const QString SDataTidakDitemukan;    // "Data tidak ditemukan"
extern const QString STransaksiDiposting;    // "Transaksi sudah diposting"
extern const QString STransaksiBelumPosting; // "Transaksi belum diposting"
extern const QString SBeliDiproses;          // a purchase with a return or a payment
extern const QString SDataSudahDigunakan;    // "Data sudah digunakan, jadi tidak bisa dihapus"

// ---------------------------------------------------------------------------
// Arithmetic

// One line as the entry window holds it; amounts per unit of the line's unit.
struct TBarisBeli {
    int NoUrut = 0; // 0: numbered by position
    QString KodeBarang;
    QString NamaBarang;
    Decimal Qty;
    int IdSatuan = 0;
    Decimal HargaBeli;
    Decimal DiskPersen;
    Decimal DiskNominal; // DiskPersen / 100 × HargaBeli (HitungBarisBeli)
    Decimal DiskNilai;
    QString DiskAbc = QStringLiteral("0");
    Decimal DiskAbcNominal;
    Decimal HargaJual; // stored rounded to a whole number
    QVariant Memo;     // Null: NULL
    Decimal HargaJualLama;
    QString Status = QStringLiteral("-"); // "-", "Bonus", "TT"
    QDate Kadaluarsa;                     // invalid: NULL
    Decimal DiskTotal() const { return DiskNominal + DiskNilai + DiskAbcNominal; }
    Decimal Subtotal() const { return Qty * (HargaBeli - DiskTotal()); }
};

// The line's percent discount amount from its percent and price.
void HitungBarisBeli(TBarisBeli& b);
// The line's price in another unit: its base price (the item's cost per base unit
// for a new line, the stored price ÷ its unit factor for a loaded one) × the
// chosen unit's factor (`jumlahasli`).
Decimal HargaSatuan(Decimal hargaDasar, Decimal jumlahAsli);

// The document's amounts, from its lines and summary inputs.
struct TTotalBeli {
    Decimal Subtotal;     // sum of the line subtotals
    Decimal DiskNominal;  // Subtotal × DiskPersen / 100
    Decimal PajakNominal; // (Subtotal − discounts) × PajakPersen / 100
    Decimal Total;        // Subtotal − discounts + tax + freight
};
TTotalBeli HitungTotalBeli(const std::vector<TBarisBeli>& baris, Decimal diskPersen, Decimal diskNilai,
                           Decimal diskAbcNominal, Decimal pajakPersen, Decimal biayaAngkut);

// ---------------------------------------------------------------------------
// Save

struct TBeli {
    QString NoFaktur; // empty: a new purchase
    QVariant NoNota;  // the supplier's invoice number; Null: NULL (its box cleared)
    QDate Tanggal;
    qint32 IdSupplier = 0;
    QVariant IdKaryawan;
    qint32 IdGudang = 0;
    QVariant IdTermin;
    QDate JatuhTempo; // invalid: NULL
    Decimal DiskPersen;
    Decimal DiskNilai;
    QString DiskAbc = QStringLiteral("0+0+0");
    Decimal DiskAbcNominal;
    Decimal PajakPersen;
    QVariant Memo; // Null: NULL
    QVariant IdUser;
    // The freight; false for the price-hiding window, whose new purchase stores the
    // column's default 0 and whose re-save keeps the stored freight.
    bool DenganAngkut = true;
    Decimal BiayaAngkut;
    // A sales invoice's trade-in purchase: no supplier (stored as 0), lines "TT".
    bool TukarTambah = false;
    std::vector<TBarisBeli> Baris;
};

// The total the window shows and the credit check counts (freight only when the
// window has it).
Decimal TotalBeli(const TBeli& b);

// The checks of the values alone, before any transaction: a missing supplier
// (but on a trade-in purchase), a negative quantity, no item line.
void CekBeli(const TBeli& b);

// Saves the purchase posted, with its stock effects, and returns its number.
// TanggalServer dates the settlements of earlier shortfalls. Refused, writing
// nothing: the checks of CekBeli; a loaded purchase that is gone ("Data tidak
// ditemukan") or posted meanwhile ("Transaksi sudah diposting"); a supplier past
// its credit limit (TeksBatasHutang). One item on two lines fails on the key.
QString SimpanBeli(db::Connection& conn, const TBeli& b, const QDate& TanggalServer);

// The supplier's credit check as the window runs it before saving (the save runs
// it again under the supplier's row lock): the refusal text, empty when it passes.
QString CekHutangSupplier(db::Connection& conn, const TBeli& b);

// ---------------------------------------------------------------------------
// The list's actions

// Posts an unposted purchase again. Refused: gone, already posted, a trade-in
// purchase ("Barang TT dapat dirubah melalui penjualan").
void PostingPembelian(db::Connection& conn, const QString& NoFaktur, const QDate& TanggalServer);

// Unposts a posted purchase; returns the journal number to take back after the
// commit (empty when it was not posted to the journal), recorded in the same
// transaction. Refused: gone, not posted, a trade-in purchase, a return or a
// payment of it, its layers consumed by other documents.
QString UnpostingPembelian(db::Connection& conn, const QString& NoFaktur);

// Deletes an unposted purchase with its lines and stock-card rows. Refused: gone,
// posted, a payment or return refers to it ("Data sudah digunakan, ...").
void HapusPembelian(db::Connection& conn, const QString& NoFaktur);

// ---------------------------------------------------------------------------
// The purchase picker's data

struct TDataBeli {
    QDate tanggal;
    qint32 idsupplier = 0;
    qint32 idgudang = 0;
    QString nofaktur; // empty when nothing was chosen
    QString asalgudang;
    QString namasupplier;
    QString alamat;
    QString nonota;
    Decimal total;
    Decimal totalygdibayarkan; // payment mode only
    Decimal sisaHutang;        // payment mode only
};

// The list's statement (purchases with supplier, warehouse, totals and flags);
// Tail is appended (a period condition and order).
QString SqlDataBeli(const QString& tail = {});
// The list of the period d1..d2 narrowed by the sort panel's conditions (Kondisi:
// " AND g.idgudang = '1' ..." on the warehouse g, the line's item b and the
// supplier s), newest first: a purchase shows once when one of its lines meets them.
QString SqlDaftarBeli(const QDate& d1, const QDate& d2, const QString& Kondisi);
// The lines the printed list and the detail report read, of the same period and
// conditions.
QString SqlLaporanBeli(const QDate& d1, const QDate& d2, const QString& Kondisi);
// The purchases the picker offers outside the payment mode: every purchase but the
// trade-in ones, no period, newest first.
QString SqlPilihBeli();
// The current row of a picker dataset as the picker returns it; the payment mode's
// statement also gives `totalygdibayarkan` and `sisaHutang`.
namespace db {
class Query;
}
TDataBeli DataBeliDari(const db::Query& q, bool modeHutang);
