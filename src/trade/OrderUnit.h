#pragma once
// The one writer of customer and supplier orders: the line and document
// arithmetic the order window shows, the window's line table, the save of a new or
// loaded order, the list's posting toggle and delete. Both sides are one code over
// a description of their tables (TSisiOrder), on the floor both sides stand on.
//
// An order is a record of its own: it moves no stock and writes no stock card,
// cost layer, sale, purchase, receivable, debt or journal, and nothing turns it
// into a sale or a purchase. Each write is one db::Transaction (joining an open
// one) that takes its locks in one order: the order's header (FOR UPDATE), the
// party's row (credit check), the number, then its rows. Refusals are EKsRefusal
// with the system's text; nothing here shows a box.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Query;
}

struct TSisiBayar;

// The tables, columns, kind and texts of one side.
struct TSisiOrder {
    int Kind;                 // document kind of the number (22, 21)
    int Menu;                 // the list's menu number (45, 44)
    QString Tabel;            // "orderpelanggan"
    QString TabelDetail;      // "orderpelanggandetail"
    QString TabelTemp;        // "orderdetailtemp": the window's lines
    QString KolomPihak;       // "idpelanggan"
    QString TabelPihak;       // "pelanggan"
    QString KolomHarga;       // "hargajual": the line price column
    QString KolomHargaDasar;  // the line table's price per base unit ("hargajualtemp")
    bool StatusBarang;        // writes `brgsiap`/`brgdijual` 0 on every save
    const TSisiBayar& Kredit; // the open credit documents of the party
    // The refusal when the order takes the party past its credit limit.
    QString (*TeksBatas)(const QString& nama);
};
const TSisiOrder& SisiOrderPelanggan();
const TSisiOrder& SisiOrderSupplier();

// "Jumlah hutang pelanggan " + name + " telah mencapai batas, ..."
QString TeksBatasPiutang(const QString& namaPelanggan);
// "Hutang anda terhadap supplier " + name + " sudah mencapai batas, ..."
QString TeksBatasHutang(const QString& namaSupplier);

// ---------------------------------------------------------------------------
// Arithmetic

// One line; amounts per unit of the line's unit.
struct TBarisOrder {
    int NoUrut = 0; // 0: numbered by position
    QString KodeBarang;
    QString NamaBarang;
    Decimal Qty;
    int IdSatuan = 0;
    Decimal Harga; // hargajual / hargabeli
    Decimal DiskPersen;
    Decimal DiskNominal; // DiskPersen / 100 × Harga (HitungBarisOrder)
    Decimal DiskNilai;
    QString DiskAbc = QStringLiteral("0+0+0");
    Decimal DiskAbcNominal;
    QVariant Memo; // Null: NULL
    Decimal DiskTotal() const { return DiskNilai + DiskNominal + DiskAbcNominal; }
    Decimal Subtotal() const { return (Harga - DiskTotal()) * Qty; }
};
// The line's percent discount amount from its percent and price.
void HitungBarisOrder(TBarisOrder& b);

// The summary the window shows from the lines' subtotal and its inputs.
struct TTotalOrder {
    Decimal Subtotal;
    Decimal DiskNominal;  // DiskPersen / 100 × Subtotal
    Decimal PajakNominal; // (Subtotal − discounts) × PajakPersen / 100
    Decimal Total;        // Subtotal − discounts + tax
    Decimal Kembalian;    // Bayar − Total when Bayar is above it, else 0
    Decimal KurangBayar;  // Total − (Bayar − Kembalian)
};
TTotalOrder HitungTotalOrder(Decimal subtotal, Decimal diskPersen, Decimal diskNilai, Decimal diskAbcNominal,
                             Decimal pajakPersen, Decimal bayar);

// A unit's price as the entry row shows it on a unit change: the nearest whole
// number, a half going to the even one.
Decimal BulatGenap(Decimal harga);

// ---------------------------------------------------------------------------
// The window's line table

// The CREATE statement of the side's line table (connection-local).
QString SqlBuatTempOrder(const TSisiOrder& sisi);

// A line the entry row adds: one statement with bound values; the same item again
// adds its quantity to its line, which keeps its unit and prices. HargaDasar is the
// line's price per base unit (what a later unit change multiplies).
struct TBarisTemp {
    QString KodeBarang;
    QString Kode;
    QString NamaBarang;
    QString Grup;
    Decimal Qty;
    Decimal QtyAda;
    int IdSatuan = 0;
    QString Satuan;
    Decimal Harga;
    Decimal HargaDasar;
};
void TambahBarisTemp(db::Connection& conn, const TSisiOrder& sisi, const TBarisTemp& b);

// Replaces the item of the line of Lama by b's item at quantity 1, in its base unit
// at its price, without discounts (the grid's item lookup). An item that already
// has another line fails on the key.
void GantiBarangTemp(db::Connection& conn, const TSisiOrder& sisi, const QString& lama, const TBarisTemp& b);

// Copies a stored order's lines into the line table (emptied first), with their
// discounts, totals, "Tersedia" (the ordered quantity plus the item's stock in all
// warehouses) and the price per base unit (stored price ÷ the unit's factor).
void IsiTempOrder(db::Connection& conn, const TSisiOrder& sisi, const QString& nomor);

// The lines of the line table in their order (nourut), as the save takes them.
std::vector<TBarisOrder> BacaTempOrder(db::Connection& conn, const TSisiOrder& sisi);

// ---------------------------------------------------------------------------
// Save, posting, delete

struct TOrder {
    QString Nomor; // empty: a new order
    QDateTime Tanggal;
    QDateTime PerkiraanTglSiap;
    QVariant IdKaryawan;
    qint32 IdPihak = 0; // customer or supplier
    Decimal DiskPersen;
    Decimal DiskNilai;
    QString DiskAbc = QStringLiteral("0+0+0");
    Decimal DiskAbcNominal;
    Decimal PajakPersen;
    Decimal Bayar;
    bool NonCash = false;
    QVariant NoKartu;        // Null: NULL
    qint32 IdBank = 0;       // 0 when none
    qint32 IdJenisBayar = 0; // 0 when none
    QVariant Memo;           // Null: NULL
    QVariant IdUser;
    std::vector<TBarisOrder> Baris;
};

// The header's amounts from the lines and the summary inputs.
TTotalOrder TotalOrder(const TOrder& o);

// Saves the order posted and returns its number. A new order is inserted under a
// new number (kind 22 or 21); a loaded one is re-read under its row lock and must
// still exist ("Data tidak ditemukan") unposted ("Transaksi sudah diposting"), then
// its header updated and its lines replaced. Refused, writing nothing: a party past
// its credit limit (the side's text).
QString SimpanOrder(db::Connection& conn, const TSisiOrder& sisi, const TOrder& o);

// The credit check alone, as the window runs it before the save (which runs it
// again under the party's row lock): the refusal text, empty when it passes.
QString CekBatasOrder(db::Connection& conn, const TSisiOrder& sisi, qint32 idPihak, Decimal total);

// The list's toggle: Posting true expects `posting` 0 ("Transaksi sudah diposting"
// otherwise), false expects 1 ("Transaksi belum diposting"); a missing order "Data
// tidak ditemukan". Only `posting` changes.
void PostingOrder(db::Connection& conn, const TSisiOrder& sisi, const QString& nomor, bool Posting);

// Deletes an unposted order with its lines (the refusals of the save).
void HapusOrder(db::Connection& conn, const TSisiOrder& sisi, const QString& nomor);

// A stored order as the window loads it; Baris come from IsiTempOrder's table.
struct TOrderTersimpan {
    TOrder Order;
    QString NamaPihak;
    QString AlamatPihak;
    QString NamaKaryawan;
    int IdHarga = 1; // the customer's price level (1 for suppliers)
    Decimal PajakNominal;
    Decimal Kembalian;
    int Posting = 0;
};
// Throws EKsRefusal "Data tidak ditemukan" when there is no such order.
TOrderTersimpan BacaOrder(db::Connection& conn, const TSisiOrder& sisi, const QString& nomor);

// ---------------------------------------------------------------------------
// Item suggestions and units

// The suggestion list for the typed text: open, non-bonus items whose code, barcode
// or name holds the text, one row per item, priced per base unit at the customer's
// level (level 1 without one), with `totalstok` (goods: stock in the item's
// warehouse; services 0). Columns kodebarang, kode, Barcode, nama, grup, idsatuan,
// satuan, hargajual, totalstok; at most 200 by name. The text is bound. The
// statement itself (its "{Kunci}" as BukaSaranKatalog fills it) and its values:
QString SqlSaranOrder();
db::Params ParamSaranOrder(const QString& teks, int idHarga);
void BukaSaranOrder(db::Query& Query, const QString& teks, int idHarga);

// The item's price per base unit at the level (0: the lowest level), as the
// suggestions show it; 0 when it has none.
Decimal HargaDasarOrder(db::Connection& conn, const QString& kodebarang, int idHarga);

// One unit an order line may take.
struct TSatuanOrder {
    int IdSatuan = 0;
    QString Satuan;
    Decimal Faktor = Decimal(1);
    Decimal Harga; // the stored price of this unit at the level (0 when none)
};
// The item's units: its base unit first (factor 1), then its conversion units. With
// HanyaBerharga, only units with a price row at the level (the entry row's list).
std::vector<TSatuanOrder> SatuanOrder(db::Connection& conn, const QString& kodebarang, int idHarga,
                                      bool hanyaBerharga);
