#pragma once
// The one writer of purchase returns (`returbeli`, `returbeli_detail`): what each
// item of a purchase can still give back, the save of a new or loaded return, and
// the list's posting toggle and delete. Plain values and a connection in; each
// write is one db::Transaction (joining an open one) that locks in one order: the
// purchase's row (FOR UPDATE: its returns and its unposting queue there), the
// return's own row, the running-stock rows of its items (KunciStok), the number,
// then its rows. Refusals are EKsRefusal with the system's text; nothing here
// shows a box.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

// Refusal texts.
extern const QString SNoFakturBeliHarusDiisi; // "Nomor Faktur Pembelian harus diisi"
extern const QString SKaryawanHarusDiisi;     // "Karyawan harus diisi"
extern const QString SGudangHarusDiisi;       // "Gudang harus diisi"
extern const QString SQtyMelebihiJual;        // "Qty melebihi stok penjualan"
extern const QString SBeliBelumDiposting;     // "Pembelian belum diposting"
extern const QString SBarangTTRetur;          // "Barang TT tidak bisa di retur"

// ---------------------------------------------------------------------------
// What a purchase can still give back

// One item of a purchase: the unit of its first purchase line with that unit's
// factor and price, its base unit, and what may still be returned in base units.
struct TSisaReturBeli {
    QString KodeBarang;
    QString Kode;
    QString Nama;
    int IdSatuan = 0; // the purchase line's unit
    QString Satuan;
    Decimal Faktor = Decimal(1); // base units in one IdSatuan
    Decimal HargaBeli;
    int IdSatuanDasar = 0;
    QString SatuanDasar;
    Decimal SisaDasar;
    // The limit in a unit of the line: its own unit or the base unit.
    Decimal SisaDalam(int idSatuan) const {
        return idSatuan == IdSatuan && !Faktor.isZero() ? SisaDasar / Faktor : SisaDasar;
    }
    Decimal FaktorDari(int idSatuan) const { return idSatuan == IdSatuan ? Faktor : Decimal(1); }
};

// The statement: one grouped read over the purchase's lines and its other returns
// (:nofaktur, :noreturbeli), in the purchase's line order.
QString SqlSisaReturBeli();
// Per item of purchase NoFaktur, leaving out return KecualiNoRetur (the one being
// edited; empty for a new return).
std::vector<TSisaReturBeli> SisaReturBeli(db::Connection& conn, const QString& NoFaktur,
                                          const QString& KecualiNoRetur = {});
// The current row of a query of SqlSisaReturBeli (a lookup's choice); an empty
// KodeBarang without one.
namespace db {
class Query;
}
TSisaReturBeli SisaReturBeliDari(const db::Query& q);

// ---------------------------------------------------------------------------
// Save

struct TBarisReturBeli {
    QString KodeBarang;
    Decimal Qty;      // in the line's unit; 0 is written too
    int IdSatuan = 0; // the purchase line's unit or the item's base unit
    QVariant Memo;    // Null: NULL
};

struct TReturBeli {
    QString NoReturBeli; // empty: a new return
    QDate Tanggal;
    QString NoFaktur;
    QVariant IdKaryawan; // Null or 0: none
    int IdGudang = 0;    // the purchase's warehouse
    QVariant Memo;       // Null: NULL
    QVariant IdUser;
    std::vector<TBarisReturBeli> Baris;
    QString JualStokNol; // setting pgJualStokNol: "0" limits what leaves to the stock on hand
};

// The checks of the values alone, before any transaction, in the window's order:
// purchase, employee, warehouse; then no line, a negative quantity.
void CekReturBeli(const TReturBeli& r);

// Saves the return posted with its stock effects (stock card, running stock, the
// consumption of the oldest layers of its warehouse, the purchase's `retur`) and
// returns its number. Refused, writing nothing: the checks of CekReturBeli; the
// purchase gone, unposted or a trade-in one; a loaded return gone or posted
// meanwhile; a line above what its item can still give back, or an item not on the
// purchase ("Qty melebihi stok penjualan"); with the stock limit, a line beyond the
// warehouse's running stock (SQtyMelebihiStok, under its lock).
QString SimpanReturPembelian(db::Connection& conn, const TReturBeli& r);

// ---------------------------------------------------------------------------
// The list's actions

// Posts an unposted return again (stock card, running stock, consumption), with the
// same stock limit (JualStokNol as in TReturBeli).
void PostingReturPembelian(db::Connection& conn, const QString& NoReturBeli, const QString& JualStokNol);
// Unposts a posted return: its stock-card rows go, the running stock comes back and
// the slices go back to exactly the layers they took; its journal, when it may
// have one, is recorded for taking back (the number returned). A re-save and a
// delete record it the same way.
QString UnpostingReturPembelian(db::Connection& conn, const QString& NoReturBeli);
// Deletes an unposted return with its lines and stock-card rows; the purchase's
// `retur` stays 1 while another return of it is left.
void HapusReturPembelian(db::Connection& conn, const QString& NoReturBeli);

// ---------------------------------------------------------------------------
// Reading a return back

struct TKepalaReturBeli {
    QString NoReturBeli;
    QDate Tanggal;
    QString NoFaktur;
    QDate TanggalBeli;
    QVariant IdKaryawan;
    QString NamaKaryawan;
    int IdGudang = 0;
    QString AsalGudang;
    QString NamaSupplier;
    QString Alamat;
    QString Memo;
    bool Posting = false;
};
// The header of a return with its purchase's date and supplier; "Data tidak
// ditemukan" when it is gone.
TKepalaReturBeli MuatReturBeli(db::Connection& conn, const QString& NoReturBeli);
// The purchase a new return starts from (number, date, supplier, warehouse); an
// empty NoFaktur when it is not there.
TKepalaReturBeli KepalaDariBeli(db::Connection& conn, const QString& NoFaktur);

// ---------------------------------------------------------------------------
// The entry window's lines

// The temporary line table `returbeli_detailtemp`: per line the item, the quantity
// to return in its unit, the limit in that unit (`qtybeli`), the purchase line's
// unit (`idsatuanasli`, `satuanasli`) with its factor (`jumlahkonv`) and limit
// (`jumlahasli`), the base unit and the limit in base units (`sisadasar`).
extern const QString SqlBuatReturBeliTemp;
// One line taken from what the purchase can give back, quantity 0, in the purchase
// line's unit; replaces line KodeLama (empty: the blank line) or is added.
void IsiBarisReturBeliTemp(db::Connection& conn, const QString& KodeLama, const TSisaReturBeli& s);
// Refills the table from a stored return's lines, each with the limit that leaves
// out the return itself.
void MuatReturBeliTemp(db::Connection& conn, const QString& NoReturBeli, const QString& NoFaktur);
// The lines of the table as the save takes them.
std::vector<TBarisReturBeli> BarisReturBeliTemp(db::Connection& conn);

// The list's statement; Tail is appended (the period condition).
QString SqlDataReturBeli(const QString& tail = {});
