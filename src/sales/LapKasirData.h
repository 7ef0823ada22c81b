#pragma once
// A cashier's shift closing (`lapkasir`): the takings of the shift computed from
// the stored sales, the balances handed over by the previous closing, and the
// closing's save. No widgets; the closing window and the tests call these.
//
// The shift of user U closing at time T starts at the latest closing of another
// user made earlier on T's day (midnight of that day when there is none) and
// takes U's sales after that start up to and including T. Every sum is computed
// from the stored rows with T given, so a closing can be recomputed later and
// gives its stored sums again.
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include <QDateTime>
#include <QString>
#include <optional>

struct TSaldoKasir {
    Decimal Cash;
    Decimal NonCash;
    Decimal Piutang;
    bool operator==(const TSaldoKasir&) const = default;
};

struct TLapKasir {
    int Id = 0; // 0: a new closing
    int IdUser = 0;
    QDateTime Tanggal;
    TSaldoKasir SaldoSebelum;
    TSaldoKasir SaldoTransaksi;
    Decimal SaldoSebenarnya;
    int UserDiberi = 0; // 0: not chosen
    QString NamaUserDiberi;
};

// When the shift of IdUser closing at T began.
QDateTime AwalShift(db::Connection& conn, int IdUser, const QDateTime& T);
// The cashier's takings of the shift: cash (paid less change of sales on the cash
// term paid in cash, less what the cashier paid back on returns of such sales
// saved in the shift: their value after the line discounts), non cash (paid less change of sales paid otherwise) and
// credit (the total with its rounding of sales not on the cash term).
TSaldoKasir SaldoTransaksiKasir(db::Connection& conn, int IdUser, const QDateTime& T);
// What the latest closing of T's day before T (of any user) handed over: its
// counted cash, its non-cash and credit takings; 0 each when there is none.
TSaldoKasir SaldoSebelumKasir(db::Connection& conn, const QDateTime& T);
// A new closing for IdUser at T: both balances, the counted cash preset to the
// cash handed over plus the cash taken.
TLapKasir HitungLapKasir(db::Connection& conn, int IdUser, const QDateTime& T);
// The latest closing of IdUser made on the day of Sekarang (the server time), shown
// for correction when more than one closing made before Sekarang belongs to a user
// other than its take-over user; nothing otherwise.
std::optional<TLapKasir> MuatLapKasir(db::Connection& conn, int IdUser, const QDateTime& Sekarang);
// Saves the closing: a new one is inserted and numbered by the table, a loaded one
// is updated under its own id. Refuses a closing without its take-over user
// ("Diberikan kepada harus diisi") and a loaded one that is gone. Returns the id.
int SimpanLapKasir(db::Connection& conn, const TLapKasir& Lap);
