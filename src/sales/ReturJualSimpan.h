#pragma once
// Sales returns: save (new or loaded), the list's posting and unposting, delete,
// and what a sale still has to give back, each in one transaction of its own
// (joining the caller's), with plain values and a connection. The return window
// and list gather input and call these; tests and benchmarks call the same.
//
// One lock order for every write: the sale the return belongs to (FOR UPDATE),
// the return's own header (FOR UPDATE, a stored return only), the running-stock
// rows of its (item, return warehouse) pairs (KunciStok), the numbering row, then
// its rows. Two stations returning from one sale therefore take turns, and a
// sale being unposted elsewhere either sees the return's mark or is seen
// unposted. A refusal is an EKsRefusal with the text the window shows after the
// rollback; nothing is written then.
//
// A saved return is posted: stock card (kind 6) and a cost layer in the return
// warehouse at the cost the goods left with (the sale line's cost of goods per
// base unit, whatever the units of the two lines), running stock raised there, and
// open shortfalls of that warehouse settled against the new layer, the same at
// save and at a re-post.
// A return moves no loyalty points.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QMap>
#include <QString>
#include <vector>

extern const QString SQtyMelebihiStokJual;   // "Qty melebihi stok penjualan"
extern const QString SPenjualanBelumPosting; // "Penjualan belum diposting"

struct TBarisReturJual {
    QString KodeBarang;
    Decimal Qty; // in IdSatuan
    int IdSatuan = 0;
    QString Memo;
};

struct TReturJual {
    QString NoReturJual; // empty: a new return, numbered at save (document kind 5)
    QDate Tanggal;
    QString NoNota;
    int IdKaryawan = 0;
    int IdGudangRetur = 0;
    QString Memo;
    int IdUser = 0;
    std::vector<TBarisReturJual> Baris;
};

// What sale NoNota still has to give back, per item in base units: its lines of the
// item (bonus lines included) less the item on the sale's other returns, posted or
// not. KecualiRetur names a return not to count (the one being edited).
QMap<QString, Decimal> SisaReturJual(db::Connection& conn, const QString& NoNota,
                                     const QString& KecualiRetur = QString());
// The same for one item, in unit IdSatuan of it (0: the base unit).
Decimal SisaReturJualBarang(db::Connection& conn, const QString& NoNota, const QString& KodeBarang,
                            int IdSatuan, const QString& KecualiRetur = QString());

// Writes the return posted with its effects; TanggalServer dates the settlements.
// Refuses, in this order: a missing sale number, employee or warehouse ("...
// harus diisi"), a negative quantity; then under the locks a sale that is gone or
// unposted, a stored return gone or posted, a line above what the sale has left
// or an item not on the sale. Returns the number.
QString SimpanReturJual(db::Connection& conn, const TReturJual& Retur, const QDate& TanggalServer);
// The list's posting toggle. Unposting is refused while goods of the return were
// sold again (their layer consumed), leaving everything as it was.
void PostingDataReturJual(db::Connection& conn, const QString& NoReturJual, const QDate& TanggalServer);
// Unposting records the journal the return may have for taking back and returns
// its number; a re-save and a delete record it the same way.
QString UnpostingDataReturJual(db::Connection& conn, const QString& NoReturJual);
// Deletes an unposted return with its lines; the sale keeps its return mark only
// while another return of it is left.
void HapusReturJual(db::Connection& conn, const QString& NoReturJual);

// ---- the window's lines ----

extern const QString SqlBuatReturJualTemp; // returjual_detailtemp

struct TKepalaReturJual {
    QString NoReturJual;
    QString NoNota;
    QDate Tanggal;
    QDate TanggalJual;
    int IdKaryawan = 0;
    QString NamaKaryawan;
    int IdGudangRetur = 0;
    QString AsalGudang;
    QString NamaPelanggan;
    QString Alamat;
    QString Memo;
    bool Posting = false;
};
// The sale part of a new return: number, date, customer and the sale's warehouse
// (as return warehouse). Not found: an empty NoNota.
TKepalaReturJual MuatJualUntukRetur(db::Connection& conn, const QString& NoNota);
// Reads a return's header and refills `returjual_detailtemp` with its lines, each
// with what the sale still has to give back in the line's unit (the return itself
// not counted). Refused with "Data tidak ditemukan" when it is gone.
TKepalaReturJual MuatReturJual(db::Connection& conn, const QString& NoReturJual);
// The units a line of item KodeBarang may take: the unit of the sale's line of the
// item when it has a conversion, and the item's base unit (id, name).
std::vector<std::pair<int, QString>> SatuanReturJual(db::Connection& conn, const QString& NoNota,
                                                     const QString& KodeBarang);
// The lines of `returjual_detailtemp` as the save takes them.
std::vector<TBarisReturJual> BarisReturJualTemp(db::Connection& conn);
