#pragma once
// Supplier payments and customer receipts: the open balances of credit invoices
// and the writes of a payment or receipt with its allocations and means of
// payment. Both sides are one code over a description of their tables; windows
// gather the values and call these, tests and benchmarks call the same.
//
// Every write runs in one db::Transaction (joining an open one), takes its locks
// in one order (the invoices it refers to, ascending; its own header; the number;
// the kept open credit of the invoices' parties, ascending, when they are more than
// one; its rows, whose triggers write that credit), throws EKsRefusal with the
// system's text when the data does not allow it, and never shows a box.
#include "finance/GLUnit.h"
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDate>
#include <QStringList>
#include <QVariant>
#include <vector>

// The tables, key, party, invoice table and flag, kind and texts of one side.
struct TSisiBayar {
    int Kind;              // document kind of the number (9, 10)
    NSumberJurnal Sumber;  // journal source of the document
    QString Tabel;         // "pembayaran"
    QString KunciDok;      // "idpembayaran"
    QString Pihak;         // "idsupplier"
    QString TabelPihak;    // "supplier": the party's own table
    QString KolomBatas;    // "maxhutang": the party's credit limit
    QString KolomSisa;     // "sisaHutang": the open amount's column in balance lists
    QString Alokasi;       // "pembayaran_penyelesaian"
    QString Terbayar;      // "pembayaran_terbayar"
    QString Faktur;        // "beli"
    QString Kunci;         // "nofaktur": the invoice key in both tables
    QString SaldoKredit;   // "beli_kredit": each party's open credit, kept by triggers
    QString Flag;          // "pembayaran": the invoice's settled flag
    bool DenganAngkut;     // purchases count their freight, sales do not
    QString TeksLebih;     // an allocation beyond the open amount
    QString LabelFaktur;   // "\r\nNo.Faktur : " before the invoice in that text
    QString TeksTidakSama; // allocations and means of payment differ
};
const TSisiBayar& SisiHutang();  // supplier payments against purchases
const TSisiBayar& SisiPiutang(); // customer receipts against sales

// ---------------------------------------------------------------------------
// Balances

struct TSaldoFaktur {
    QString Faktur;   // the invoice key (beli.nofaktur, jual.nonota)
    QString NoNota;   // beli.nonota / jual.nonota
    QString NoFaktur; // beli.nofaktur / jual.nofaktur
    QDate Tanggal;
    QDateTime JatuhTempo;
    qint32 IdPihak = 0;
    Decimal Total;       // the invoice's total (purchases with freight)
    Decimal Terbayar;    // every allocation to it
    Decimal Sisa;        // Total - Terbayar
    QVariant BatasWaktu; // days past due (server date); Null without a due date
};

// The party's credit invoices with a remaining other than 0, oldest due date
// first (what choosing the supplier or customer fills the entry with).
std::vector<TSaldoFaktur> FakturTerbuka(db::Connection& conn, const TSisiBayar& sisi, qint32 idPihak);
// Every party's credit invoices; with lunasJuga also those fully settled.
std::vector<TSaldoFaktur> SemuaFakturTerbuka(db::Connection& conn, const TSisiBayar& sisi,
                                             bool lunasJuga = false);
// One invoice's balance; Null when it is no credit invoice or does not exist.
std::optional<TSaldoFaktur> SaldoFaktur(db::Connection& conn, const TSisiBayar& sisi, const QString& faktur);

// The statement and its bound values behind the three functions above, for the
// list windows that show it as a dataset (faktur, nonota, nofaktur, tanggal,
// jatuhtempo, idpihak, total, terbayar, sisa, bataswaktu). Optionally only the
// invoices dated dari..sampai (both days included) and those due before
// jatuhSebelum.
struct TSqlSaldo {
    QString Sql;
    db::Params Params;
};
TSqlSaldo SqlSaldoFaktur(const TSisiBayar& sisi, const QVariant& idPihak, const QVariant& faktur,
                         bool lunasJuga, const QDate& dari = {}, const QDate& sampai = {},
                         const QDate& jatuhSebelum = {});
// The rows of the open-balance lists and reports over a balance statement: the
// invoice key under its own name (nofaktur, nonota), tanggal, jatuhtempo, total,
// the remaining as sisaHutang or sisapiutang, terbayar, bataswaktu,
// bataswaktulengkap ("+3" past due), the party's name (supplier, pelanggan) and
// key; by due date, or with perPihak by party first.
TSqlSaldo SqlDaftarSaldo(const TSisiBayar& sisi, const TSqlSaldo& saldo, bool perPihak = false);

// ---------------------------------------------------------------------------
// Writes

struct TAlokasi {
    QString Faktur; // the invoice settled
    Decimal Jumlah; // the amount of this document allocated to it
    QString TipeTransaksi = QStringLiteral("Invoice");
};

struct TCaraBayar {
    Decimal Jumlah;
    QString Metode; // "B/G", "Cash", "Cek", "Transfer"
    QString NomorDokumen;
    QDate TglDokumen; // invalid: NULL
    QVariant IdBank;  // Null for cash
};

struct TDokBayar {
    QString Id; // empty: a new document
    QDate Tanggal;
    qint32 IdPihak = 0;                // supplier or customer
    QString NoReferensi;               // stored trimmed
    QString Memo;                      // stored trimmed
    std::vector<TAlokasi> Alokasi;     // only the chosen rows, in the grid's order
    std::vector<TCaraBayar> CaraBayar; // in the grid's order
};

struct THasilBayar {
    QString Id;       // the document's number
    QString NoJurnal; // a journal to take back after the commit, empty when none
};

// Saves a new document (numbered by its kind) or re-saves an unposted one; the
// document is written posted. Refuses, writing nothing: allocations and means of
// payment that differ (TeksTidakSama); an invoice twice, a cash-term invoice, one
// of another party or missing, or an allocation taking a remaining past 0
// (TeksLebih + LabelFaktur + the invoice); a re-saved document that is gone
// ("Data tidak ditemukan") or posted ("Transaksi sudah diposting"). The settled
// flag of every invoice touched, old and new, becomes whether an allocation of it
// remains.
THasilBayar SimpanBayar(db::Connection& conn, const TSisiBayar& sisi, const TDokBayar& dok);

// The temp tables a window edits a document in, with the columns that differ
// between the sides.
struct TTempBayar {
    QString Alokasi;  // "pembayaranPenyelesaianTemp"
    QString Terbayar; // "pembayaranTerbayarTemp"
    QString Jumlah;   // "jumlahbayar" / "jumlahterima"
    QString Faktur;   // the invoice column shown: "nofaktur" / "nonota"
};

struct TKepalaBayar {
    QString Id;
    QDate Tanggal;
    QVariant IdPihak;
    QString NamaPihak;
    QString NoReferensi;
    QString Memo;
};

// Reads a stored document's header and refills the window's temp tables from its
// allocations and means of payment, in their order. A document that is gone
// throws "Data tidak ditemukan".
TKepalaBayar MuatBayar(db::Connection& conn, const TSisiBayar& sisi, const QVariant& id,
                       const TTempBayar& temp);

// Deletes an unposted document with its rows; flags as above. Returns the journal
// number to take back (empty when none).
QString HapusBayar(db::Connection& conn, const TSisiBayar& sisi, const QString& id);

// The list's posting toggle, guarded by the stored state: posting expects `posting`
// 0 ("Transaksi sudah diposting" otherwise), unposting expects 1 ("Transaksi belum
// diposting"). Either way `posting_ak` is cleared. Unposting a document that holds
// a journal number (whatever `posting_ak` said), or posting one still marked as
// journaled, records that journal for taking back and returns its number.
QString PostingBayar(db::Connection& conn, const TSisiBayar& sisi, const QString& id, bool posting);

// What breaks the rules of one side: flags equal "an allocation exists", the
// allocations of a document add up to its means of payment, line numbers 1..n,
// no line without its header. Empty when every rule holds.
QStringList CekInvarianBayar(db::Connection& conn, const TSisiBayar& sisi);

// ---------------------------------------------------------------------------
// Credit limits

// A party's credit position at one check.
struct TBatasKredit {
    bool Ada = false;   // the party row exists
    QString NamaPihak;  // its name
    Decimal Batas;      // its limit (maxhutang, maxpiutang; NULL as 0)
    Decimal Sisa;       // its open credit without the document being edited
    bool Lewat = false; // the document's total would take it past the limit
};

// What the party still owes or is owed on credit documents (term other than 1),
// each document once at its total without freight, less every allocation to
// them; the document Kecuali (the one being edited) is left out. Read by key from
// the party's kept balance, less Kecuali's own open amount.
Decimal SisaKreditPihak(db::Connection& conn, const TSisiBayar& sisi, qint32 idPihak, const QString& kecuali);

// The credit check of a document of Total with term IdTermin: locks the party's
// row (FOR UPDATE, so that two stations saving against one party check one after
// the other inside their transactions), then Lewat is true when a limit is set
// (> 0), the term is not cash (1), and the limit is below Total plus the party's
// open credit without Kecuali. Equality passes.
TBatasKredit CekBatasKredit(db::Connection& conn, const TSisiBayar& sisi, qint32 idPihak,
                            const QVariant& idTermin, Decimal total, const QString& kecuali);
