#pragma once
// Journals in the accounting database: the account roles kept in the store
// (`settingakun`), the posters that turn one store document into one journal,
// posting and taking journals back across the two databases, and the check that
// both agree. Values and connections in; refusals thrown (EKsRefusal), never a box.
//
// Two databases, one outcome. Posting a document, under its row lock: a document
// without `nojurnal` first gets one from the accounting `sp_kode`, kept by a short
// store transaction; then the accounting transaction replaces the journal's header
// and lines under that number and commits; the store marks the document and
// commits last. A failure thus leaves at most a pending document whose journal
// exists, and posting it again rewrites that journal under the same number.
// Taking a journal back is recorded in the store (`jurnalbatal`) inside the
// transaction that unposts, re-saves or deletes the document; after that commit
// UnpostingJurnal deletes header and lines and clears the record, and
// UlangiJurnalBatal retries every record left.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// The source kind of a journal posting.
enum NSumberJurnal : quint8 {
    sjPenyesuaianStok = 3,
    sjPembelian = 4,
    sjPenjualan = 5,
    sjPembayaranHutang = 6,
    sjPenerimaanPiutang = 7,
    sjReturBeli = 8,
    sjReturJual = 9,
    sjArusKas = 10,
};
// "pembelian", "penjualan", ... ; "" for any other value.
QString NamaSumberJurnal(NSumberJurnal kind);

// The account roles of journal postings, rows of `settingakun`.
enum NAkunSetting : quint8 {
    asKas = 1,
    asPersediaan,
    asModal,
    asPiutang,
    asPendapatan,
    asBiayaHPP,
    asHutang,
    asPotPenjualan,
    asPotPembelian,
    asReturBeli,
    asReturJual,
    asBiayaAngkut,
};
// The built-in name of a role, as stored.
QString NamaSettingAkun(NAkunSetting role);

// The code of a role, "" when none; creates the role's missing row.
QString GetSettingAkun(db::Connection& store, NAkunSetting role);
// Makes sure all 12 role rows exist with their built-in names; codes stay.
void IsiSettingAkun(db::Connection& store);
void BuatSettingAkun(db::Connection& store);
// Throws EKsRefusal("Setting akun belum diisi") unless every account the postings
// of kind need is set; stock adjustments and unknown kinds always fail.
void CekSettingAkun(db::Connection& store, NSumberJurnal kind);

// One row of the settings dialog: a role, bank or cash item and its code.
struct TKodeAkun {
    qint32 Id = 0;
    QString Kode; // stored as given; "" for an unset code
};
// The dialog's save: the codes of roles, banks and cash items in one transaction
// (names are never written). A code too long for its column fails and rolls the
// whole save back.
void SimpanSettingAkun(db::Connection& store, const std::vector<TKodeAkun>& roles,
                       const std::vector<TKodeAkun>& banks, const std::vector<TKodeAkun>& items);

// ---------------------------------------------------------------------------
// Journals

struct TBarisJurnal {
    QString KodeAkun;
    Decimal Nilai; // > 0 debit, < 0 credit
};

struct TJurnal {
    QString NoJurnal; // the document's kept number, empty when it has none
    QDateTime Tanggal;
    QString NamaTransaksi;
    QString NoTrans; // the document's key
    QString NoBukti; // the document's reference number
    Decimal Nominal;
    std::vector<TBarisJurnal> Baris; // lines with a value other than 0, in writing order
    QString Peringatan;              // not empty: nothing to post (zero amount), with its warning
};

// A document's journal is built with the checks of its poster, in order: "Data
// tidak ditemukan", "detail data penjualan tidak ada" (sales),
// "Periode tidak valid", "Transaksi belum diposting", "Transaksi sudah diposting",
// "Item transaksi masih kosong" (cash entries); a zero or negative amount gives a
// journal with Peringatan set and no lines. The lines balance exactly or it throws
// "Jurnal tidak seimbang". Kinds without a poster throw "Belum tersedia".

enum class NHasilPosting { hpPosted, hpSkipped, hpFailed };
struct THasilPosting {
    QString Id;
    NHasilPosting Hasil = NHasilPosting::hpFailed;
    QString Pesan; // the warning of a skipped document, the error of a failed one
    QString NoJurnal;
};

// Posts one document (settings not checked here). Throws on failure; a skipped
// document (zero amount) comes back hpSkipped with its warning, nothing written.
THasilPosting PostingSatu(db::Connection& store, db::Connection& ak, NSumberJurnal kind, const QString& key,
                          qint32 idUser);

// Documents a batch posts with one set of statements.
constexpr qsizetype UkuranKelompokJurnal = 500;

// Posts every key in order (repeated keys once): the settings are checked once
// ("Setting akun belum diisi" fails the run before anything is written). Alone,
// each document is posted by itself and a failure goes on with the next key. With
// stopOnError (the batch) the keys go in chunks of UkuranKelompokJurnal, each
// posted with set statements (headers in one upsert, lines in one delete and one
// insert, one guarded mark); a failing document ends the run, those before it
// complete. A zero amount is skipped with its warning and the run goes on. One
// result per key visited; Kemajuan, when given, hears the count of keys visited
// after each document or chunk.
std::vector<THasilPosting> PostingJurnal(db::Connection& store, db::Connection& ak, NSumberJurnal kind,
                                         const QStringList& keys, qint32 idUser, bool stopOnError = false,
                                         const std::function<void(qsizetype)>& Kemajuan = {});

// Records, inside the caller's store transaction, that a document's journal must
// be taken back. Nothing happens for an empty number.
void CatatJurnalBatal(db::Connection& store, NSumberJurnal kind, const QString& key, const QString& noJurnal);
// The same for the number the document holds (read under the caller's lock of its
// row, before it is deleted): a journal may exist whenever `nojurnal` is set, even
// with its flag 0 (the accounting side committed, the store's mark lost). Returns
// the number, empty when there is none.
QString CatatJurnalBatal(db::Connection& store, NSumberJurnal kind, const QString& key);
// Takes back every recorded journal of one document: deletes header and lines in
// the accounting database, then clears the records. Throws when the accounting
// database fails; the records stay for a later retry.
void UnpostingJurnal(db::Connection& store, db::Connection& ak, NSumberJurnal kind, const QString& key);
// Retries every record left; returns how many journals were taken back.
int UlangiJurnalBatal(db::Connection& store, db::Connection& ak);

// What breaks the agreement of the two databases: every journal balanced and with
// lines, no lines without header, a document's flag 1 exactly when its journal
// exists (numbers recorded for taking back aside), one journal per document.
QStringList CekInvarianJurnal(db::Connection& store, db::Connection& ak);
