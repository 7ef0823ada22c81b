#pragma once
// Posting and unposting of every document that moves stock: the whole sequence a
// save or a list's posting action runs on the document's stored rows, in the one
// order every station follows, so that windows, tests and benchmarks run the same
// code.
//
// Posting, inside the caller's transaction (each function opens a db::Transaction,
// which joins an open one, so it also runs on its own):
//   1. the document's lines are read back with their unit factors;
//   2. KunciStok over all its (item, warehouse) pairs (a transfer's source and
//      destination);
//   3. from a list (apDaftar): the stored flags are read again and `posting`
//      changes from 0 to 1 with an UPDATE that expects 0; another station having
//      changed it first is refused (EKsRefusal), and nothing is written;
//   4. the document's stock-card procedure (sp_kartu_stok_...);
//   5. the running stock `stokakhir`, + for stock received, - for stock issued;
//   6. the cost layers: receiving lines settle earlier shortfalls
//      (SesuaikanHPPMinus), issuing lines consume the oldest layers (PakaiHPP); a
//      sale then writes each line's cost of goods.
// Unposting reads the lines, locks, changes `posting` from 1 to 0 the same guarded
// way, deletes the document's stock-card rows, reverses the running stock and
// gives back its cost layers (KembalikanHPPPakai, refused while other documents
// consumed its layers).
//
// A save locks its pairs with KunciStok before it writes its header and lines
// (inserting lines takes shared locks on their items, so locking them afterwards
// could deadlock with a purchase that changes an item's last cost), writes the
// document posted, then calls the posting with apSimpan.
//
// Refusals are EKsRefusal: the caller rolls back and then shows the text. Nothing
// here shows a box.
#include "inventory/StokHppUnit.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// Where a posting is started.
enum NAsalPosting {
    apSimpan, // a save that has just written the document with posting = 1
    apDaftar  // a list's posting action: posting goes from 0 to 1 here
};

// The documents that move stock through the cost layers.
enum NDokumenStok {
    dkPenjualan,   // jual / jualdetail (counter sales and invoices)
    dkPembelian,   // beli / belidetail
    dkPenyesuaian, // stoktaking / stoktaking_detail of every type but consignment
    dkKonsinyasi,  // stoktaking / stoktaking_detail of type 8
    dkMutasi,      // mutasistok / mutasistok_detail
    dkReturJual,   // returjual / returjual_detail
    dkReturBeli    // returbeli / returbeli_detail
};

// A document's stored lines as the engine takes them.
struct TDokumenStok {
    QString NoTrans;
    QDate Tanggal;          // the date part of the header date
    int IdGudang = 0;       // the header warehouse; a transfer's source
    int IdGudangTujuan = 0; // a transfer's destination
    std::vector<TBarisStok>
        Baris; // line order, unit factors filled; adjustment lines carry their own warehouse
};

// Texts of the refusals.
extern const QString SSudahDiposting;    // another station posted it first
extern const QString SSudahDiunposting;  // another station unposted it first
extern const QString SDokumenTidakAda;   // no such document (deleted meanwhile)
extern const QString SJualSudahDiproses; // a sale with a return or a receipt
extern const QString SBeliSudahDiproses; // a purchase with a return or a payment
extern const QString SBarangTT;          // "Barang TT dapat dirubah melalui penjualan"

// The postings that take stock out refuse, with BatasStok (selling limited to the
// stock on hand), lines beyond the running stock under its locks
// (SQtyMelebihiStok, CekStokKeluar); a save that checked its lines already passes
// false.

// ---- sales ----
// MetodeHPP is the costing setting (pgHPP) for each line's `hargapokok`.
void PostingJual(db::Connection& conn, const QString& NoNota, const QString& MetodeHPP,
                 NAsalPosting Asal = apDaftar, bool BatasStok = false);
// Many sales posted from a list in one transaction, in the given order, writing
// the rows PostingJual writes for each of them in turn: their headers locked in
// ascending order, then the running stock of all their items, the flags, each
// sale's stock card, the running stock, the cost layers consumed sale after sale
// and the lines' costs. A sale gone or already posted, or a line beyond the stock on hand when
// BatasStok, refuses them all.
void PostingJualBanyak(db::Connection& conn, const QStringList& NoNota, const QString& MetodeHPP,
                       bool BatasStok = false);
// A sale its save is writing, posted in two steps around the writing of its lines,
// with what the save holds in hand instead of reading it back: Dokumen's lines in
// `nourut` order with their unit factors, their running stock already locked by
// the save (KunciStok). Together they write the rows PostingJual with apSimpan
// writes. Before the lines: the cost layers, returning each line's cost of goods
// for the lines to be written with it.
std::vector<Decimal> PostingJualBiaya(db::Connection& conn, const TDokumenStok& Dokumen,
                                      const QString& MetodeHPP);
// After the lines: the stock card and the running stock.
void PostingJualStok(db::Connection& conn, const TDokumenStok& Dokumen);
// Also clears `posting_ak`; returns the journal number (`nojurnal`) the caller
// records for taking back, empty when the sale never had one: a journal may exist
// whatever `posting_ak` says (its accounting side committed, the store's mark
// lost). Refused while the sale has a return or a receipt. Returns unpost the same
// way.
QString UnpostingJual(db::Connection& conn, const QString& NoNota);

// ---- purchases ----
// TanggalServer dates the settlements (the server's date). From a list, a trade-in
// purchase (lines of status "TT") is refused: it changes only through its sale.
void PostingBeli(db::Connection& conn, const QString& NoFaktur, const QDate& TanggalServer,
                 NAsalPosting Asal = apDaftar);
// As UnpostingJual; refused while the purchase has a return or a payment.
QString UnpostingBeli(db::Connection& conn, const QString& NoFaktur);
// A sales invoice's trade-in purchase (it settles no shortfall when posted), taken
// back by its sale's re-save or delete: refused only when other documents consumed
// its layers (SBarangSudahDigunakan).
void UnpostingBeliTukarTambah(db::Connection& conn, const QString& NoFaktur);

// ---- stock adjustments (every `stoktaking` type but consignment) ----
// Positive lines make layers and settle shortfalls of their warehouse; negative
// lines consume layers of their warehouse, recording what they do not cover.
void PostingPenyesuaian(db::Connection& conn, const QString& NoStokTaking, const QDate& TanggalServer,
                        NAsalPosting Asal = apDaftar);
void UnpostingPenyesuaian(db::Connection& conn, const QString& NoStokTaking);

// ---- consignment intake (`stoktaking` type 8) ----
// Exactly as an adjustment: its line's warehouse only, slices with their warehouse,
// what layers do not cover booked as its shortfall there.
void PostingKonsinyasi(db::Connection& conn, const QString& NoStokTaking, const QDate& TanggalServer,
                       NAsalPosting Asal = apDaftar);
void UnpostingKonsinyasi(db::Connection& conn, const QString& NoStokTaking);

// ---- transfers ----
// Out of the source and into the destination warehouse; the destination gets one
// layer per item (PostingHppMutasi).
void PostingMutasi(db::Connection& conn, const QString& NoMutasi, NAsalPosting Asal = apDaftar,
                   bool BatasStok = false);
void UnpostingMutasi(db::Connection& conn, const QString& NoMutasi);

// ---- sales returns ----
// Into the return's warehouse (`idgudangretur`) as a layer at the cost the goods
// left with.
void PostingReturJual(db::Connection& conn, const QString& NoReturJual, const QDate& TanggalServer,
                      NAsalPosting Asal = apDaftar);
QString UnpostingReturJual(db::Connection& conn, const QString& NoReturJual);

// ---- purchase returns ----
// Out of the return's warehouse; its unposting gives its slices back to exactly the
// layers they took (slices stored without a warehouse: the return's warehouse).
void PostingReturBeli(db::Connection& conn, const QString& NoReturBeli, NAsalPosting Asal = apDaftar,
                      bool BatasStok = false);
QString UnpostingReturBeli(db::Connection& conn, const QString& NoReturBeli);
