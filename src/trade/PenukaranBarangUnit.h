#pragma once
// Customer and supplier exchanges: one writer for both, told apart by a side
// description (tables, stock-card procedure and kinds, numbering kind, texts).
// Goods come back into a "BS" warehouse (the return phase) and replacements go
// out of, or come into, a standard warehouse (the exchange phase), both phases in
// one document or the exchange phase later. Exchanges move the stock card only:
// no running stock, no cost layer, no flag on the sale or purchase.
//
// Save, posting toggle and delete each run in one transaction (joining the
// caller's) with plain values and a connection; windows, tests and benchmarks call
// the same functions. Lock order: the exchange's header (FOR UPDATE, a stored
// exchange), the running-stock rows of both phases' (item, warehouse) pairs
// (KunciStok), the number, then the rows. A refusal is an EKsRefusal with the text
// the window shows after the rollback; nothing is written then.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QString>
#include <vector>

enum class NSisiPenukaran { Pelanggan, Supplier };

struct TSisiPenukaran {
    NSisiPenukaran Sisi;
    QString Tabel;        // header table; lines in Tabel + "_bs" / "_standart"
    QString KolomNomor;   // the exchange number's column
    QString KolomDokumen; // the referenced sale's or purchase's number
    QString KolomPihak;   // the customer's or supplier's key
    QString Prosedur;     // the stock-card procedure
    int JenisKembali = 0; // stock-card kind of the returned lines
    int JenisTukar = 0;   // stock-card kind of the replacement lines
    int JenisNota = 0;    // numbering and print kind
    int Menu = 0;         // menu number of the list and its rights
    QString NamaPihak;    // caption of the party field
    QString NamaDokumen;  // caption of the reference field
    QString TabelBS() const { return Tabel + QStringLiteral("_bs"); }
    QString TabelStandart() const { return Tabel + QStringLiteral("_standart"); }
};
const TSisiPenukaran& SisiPenukaran(NSisiPenukaran Sisi);

// Texts of the refusals.
extern const QString SPenukaranSudahDicatat; // "Penukaran sudah dicatat"
extern const QString SBarangKembaliKosong;   // no returned line
extern const QString SBarangPenggantiKosong; // the exchange part without a replacement line

struct TBarisPenukaran {
    QString KodeBarang;
    int IdSatuan = 0;
    Decimal Qty;   // in the line's unit
    Decimal Harga; // per unit; stored rounded to a whole amount
    QString Memo;
};

enum class NModePenukaran {
    Baru,     // a new exchange
    Ubah,     // a stored unposted exchange written again as a whole
    Penukaran // the exchange phase of a stored exchange recorded
};

struct TPenukaran {
    QString Nomor; // empty for a new exchange
    NModePenukaran Mode = NModePenukaran::Baru;
    QString NoDokumen; // the referenced sale or purchase; empty: none
    int IdPihak = 0;
    QDate TglPengembalian;
    bool Penukaran = false; // the exchange part is on
    QDate TglPenukaran;     // also dates a new number when the exchange part is off
    int IdGudangStandart = 0;
    int IdGudangBS = 0;
    QString Catatan;
    int IdKaryawan = 0;
    int IdUser = 0;
    std::vector<TBarisPenukaran> Kembali; // returned lines
    std::vector<TBarisPenukaran> Tukar;   // replacement lines (used with Penukaran)
};

// Writes the exchange posted with its stock-card rows and returns its number.
// Ubah needs the stored exchange unposted; the exchange phase needs its stored
// `penukaran` 0, keeps the stored returned lines and return-phase columns, and
// writes the replacement lines' rows only (both phases when the exchange was
// unposted).
QString SimpanPenukaran(db::Connection& conn, const TSisiPenukaran& Sisi, const TPenukaran& Dokumen);
// The list's toggle: posting writes the stored phases' stock-card rows, unposting
// deletes them; only `posting` changes in the header.
void PostingPenukaran(db::Connection& conn, const TSisiPenukaran& Sisi, const QString& Nomor);
void UnpostingPenukaran(db::Connection& conn, const TSisiPenukaran& Sisi, const QString& Nomor);
// Deletes an unposted exchange with its lines.
void HapusPenukaran(db::Connection& conn, const TSisiPenukaran& Sisi, const QString& Nomor);

// ---- the entry window's lines ----

// A returned line taken from a line of the referenced sale or purchase goes in
// the item's base unit: its quantity and cap are the document line's quantity ×
// the line unit's factor, its price the line's net price ÷ that factor, decimals
// kept. A line of quantity 0 is offered as 1 without a cap (QtyMaks 0).
struct TBarisDokumen {
    Decimal Qty;
    Decimal QtyMaks;
    Decimal Harga;
};
TBarisDokumen BarisDariDokumen(db::Connection& conn, const TSisiPenukaran& Sisi, const QString& NoDokumen,
                               const QString& KodeBarang, const Decimal& Qty, const Decimal& HargaNota);

// The window's two temporary line tables (shared by both sides' windows).
extern const QString SqlBuatGudangBSTemp;
extern const QString SqlBuatGudangStandardTemp;

struct TKepalaPenukaran {
    QString Nomor;
    QString NoDokumen;
    QString NoDokumenTampil; // the sale's number, or the purchase's supplier invoice number
    int IdPihak = 0;
    QString NamaPihak;
    QDate TglPengembalian;
    bool Penukaran = false;
    QDate TglPenukaran;
    int IdGudangStandart = 0;
    QString GudangStandard;
    int IdGudangBS = 0;
    QString GudangBS;
    QString Catatan;
    int IdKaryawan = 0;
    QString NamaKaryawan;
    bool Posting = false;
};
// Reads a stored exchange and refills both temporary tables from its lines.
// Refused with "Data tidak ditemukan" when it is gone.
TKepalaPenukaran MuatPenukaran(db::Connection& conn, const TSisiPenukaran& Sisi, const QString& Nomor);
// The lines of a temporary table (GudangBSTemp or GudangStandardTemp) in the
// table's order, lines without an item left out.
std::vector<TBarisPenukaran> BarisPenukaranTemp(db::Connection& conn, const QString& Tabel);
