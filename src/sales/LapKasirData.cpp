/*
 * Computes, reloads and stores a cashier's closing in `lapkasir`. For a new one, HitungLapKasir
 * takes the shift's sums, whose start AwalShift finds from other users' closings, and adds the
 * cash left by the day's previous closing. MuatLapKasir instead fills the same structure from a
 * stored row. Either result goes to SimpanLapKasir, where the Id decides between insert and
 * update. Stored closings thus shape later ones: they set both where another user's shift starts
 * and what it opens with.
 */
#include "sales/LapKasirData.h"
#include "finance/LaporanTransaksiData.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"

namespace {

QDateTime TengahMalam(const QDateTime& t) {
    return QDateTime(t.date(), QTime(0, 0));
}

} // namespace

// The user's own closings are passed over, so closing twice in a day counts from the same start.
// With others' closings at 08:00 and 14:00, T = 21:00 gives 14:00; with none that day it gives
// 00:00.
QDateTime AwalShift(db::Connection& conn, int IdUser, const QDateTime& T) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT MAX(tanggal) FROM lapkasir WHERE iduser <> :u AND tanggal < :t "
                            "AND tanggal >= :hari"));
    q.setParam(QStringLiteral("u"), IdUser);
    q.setParam(QStringLiteral("t"), T);
    q.setParam(QStringLiteral("hari"), TengahMalam(T));
    q.open();
    // MAX without GROUP BY returns one row even when nothing matches, so NULL, not an empty
    // result, means no earlier closing.
    const QVariant v = q.value(0, 0);
    return v.isNull() ? TengahMalam(T) : v.toDateTime();
}

TSaldoKasir SaldoTransaksiKasir(db::Connection& conn, int IdUser, const QDateTime& T) {
    // One pass over the user's sales of the shift (the key on `tanggal` bounds it).
    // Change handed back on a credit sale is no cash taken, so cash counts the
    // cash term only. What the cashier paid back from the drawer on a return of a
    // sale paid in cash, saved by the cashier in the shift, leaves the cash.
    db::Query q(&conn, true);
    // Sales paid 100000 with 15000 change, less 20000 of returns, give cash 65000. The IFNULL
    // around each SUM turns a shift without sales into 0, so returns alone make cash negative
    // rather than NULL. A return must be dated T's day and have its tgledit inside the shift.
    q.setSql(QStringLiteral(
                 "SELECT "
                 "IFNULL(SUM(IF(jenisbayar = 'cash' AND idtermin = 1, IFNULL(bayar, 0) - IFNULL(kembalian, "
                 "0), 0)), "
                 "0) - (SELECT IFNULL(ROUND(SUM(r.qtydok * r.harganet), 4), 0) FROM (%1) r "
                 "WHERE r.iduser = :u AND r.tanggal = DATE(:t) AND r.tgledit > :awal AND r.tgledit <= :t "
                 "AND r.idtermin = 1 AND r.jenisbayar = 'cash'), "
                 "IFNULL(SUM(IF(jenisbayar = 'non cash', IFNULL(bayar, 0) - IFNULL(kembalian, 0), 0)), 0), "
                 "IFNULL(SUM(IF(idtermin <> 1, IFNULL(subtotal, 0) - IFNULL(disknominal, 0) - "
                 "IFNULL(disknilai, 0) "
                 "+ IFNULL(pajaknominal, 0) - IFNULL(diskabcnominal, 0) + IFNULL(pembulatan, 0), 0)), 0) "
                 "FROM jual WHERE tanggal > :awal AND tanggal <= :t AND iduser = :u")
                 .arg(SqlReturBaris(false)));
    q.setParam(QStringLiteral("awal"), AwalShift(conn, IdUser, T));
    q.setParam(QStringLiteral("t"), T);
    q.setParam(QStringLiteral("u"), IdUser);
    q.open();
    return {q.value(0, 0).value<Decimal>(), q.value(0, 1).value<Decimal>(), q.value(0, 2).value<Decimal>()};
}

// T itself is excluded, so recomputing a stored closing does not pick that closing as its own
// predecessor. Of closings sharing a time, the highest id wins.
TSaldoKasir SaldoSebelumKasir(db::Connection& conn, const QDateTime& T) {
    db::Query q(&conn, true);
    q.setSql(
        QStringLiteral("SELECT IFNULL(saldosebenarnya, 0), IFNULL(saldononcash, 0), IFNULL(saldopiutang, 0) "
                       "FROM lapkasir WHERE tanggal >= :hari AND tanggal < :t "
                       "ORDER BY tanggal DESC, id DESC LIMIT 1"));
    q.setParam(QStringLiteral("hari"), TengahMalam(T));
    q.setParam(QStringLiteral("t"), T);
    q.open();
    if (q.isEmpty())
        return {};
    return {q.value(0, 0).value<Decimal>(), q.value(0, 1).value<Decimal>(), q.value(0, 2).value<Decimal>()};
}

// Only cash runs on from the previous closing: 200000 handed over plus 65000 taken presets 265000.
// Id and UserDiberi stay 0, so the caller must set the take-over user before SimpanLapKasir
// accepts it.
TLapKasir HitungLapKasir(db::Connection& conn, int IdUser, const QDateTime& T) {
    TLapKasir l;
    l.IdUser = IdUser;
    l.Tanggal = T;
    l.SaldoTransaksi = SaldoTransaksiKasir(conn, IdUser, T);
    l.SaldoSebelum = SaldoSebelumKasir(conn, T);
    l.SaldoSebenarnya = l.SaldoSebelum.Cash + l.SaldoTransaksi.Cash;
    return l;
}

std::optional<TLapKasir> MuatLapKasir(db::Connection& conn, int IdUser, const QDateTime& Sekarang) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral(
        "SELECT l.id, l.iduser, l.tanggal, l.saldosebelumcash, l.saldosebelumnoncash, l.saldosebelumpiutang, "
        "l.saldocash, l.saldononcash, l.saldopiutang, l.saldosebenarnya, l.userdiberi, u.nama namauser "
        "FROM lapkasir l LEFT JOIN user u ON u.iduser = l.userdiberi "
        "WHERE l.iduser = :u AND l.tanggal >= :hari AND l.tanggal < :besok "
        "AND (SELECT COUNT(id) FROM lapkasir WHERE iduser <> u.iduser AND tanggal < :sekarang) > 1 "
        "ORDER BY l.tanggal DESC LIMIT 1"));
    q.setParam(QStringLiteral("u"), IdUser);
    q.setParam(QStringLiteral("hari"), TengahMalam(Sekarang));
    // The day ends before the next midnight, so a closing in its last second still belongs to it.
    q.setParam(QStringLiteral("besok"), TengahMalam(Sekarang).addDays(1));
    q.setParam(QStringLiteral("sekarang"), Sekarang);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    TLapKasir l;
    l.Id = q.value(0, 0).toInt();
    l.IdUser = q.value(0, 1).toInt();
    l.Tanggal = q.value(0, 2).toDateTime();
    l.SaldoSebelum = {q.value(0, 3).value<Decimal>(), q.value(0, 4).value<Decimal>(),
                      q.value(0, 5).value<Decimal>()};
    // These are the sums as stored, not computed again from the sales.
    l.SaldoTransaksi = {q.value(0, 6).value<Decimal>(), q.value(0, 7).value<Decimal>(),
                        q.value(0, 8).value<Decimal>()};
    l.SaldoSebenarnya = q.value(0, 9).value<Decimal>();
    l.UserDiberi = q.value(0, 10).toInt();
    l.NamaUserDiberi = q.value(0, 11).toString();
    return l;
}

// The take-over user is checked before the transaction opens, so that refusal writes nothing.
// NamaUserDiberi is not stored; MuatLapKasir reads it from `user`.
int SimpanLapKasir(db::Connection& conn, const TLapKasir& Lap) {
    if (Lap.UserDiberi <= 0)
        RaiseRefusal(QStringLiteral("Diberikan kepada harus diisi"));
    const TFieldValues nilai{{"iduser", Lap.IdUser},
                             {"tanggal", Lap.Tanggal},
                             {"saldosebelumcash", Lap.SaldoSebelum.Cash},
                             {"saldosebelumnoncash", Lap.SaldoSebelum.NonCash},
                             {"saldosebelumpiutang", Lap.SaldoSebelum.Piutang},
                             {"saldocash", Lap.SaldoTransaksi.Cash},
                             {"saldononcash", Lap.SaldoTransaksi.NonCash},
                             {"saldopiutang", Lap.SaldoTransaksi.Piutang},
                             {"saldosebenarnya", Lap.SaldoSebenarnya},
                             {"userdiberi", Lap.UserDiberi}};
    db::Transaction trans(conn);
    int id = Lap.Id;
    if (id == 0) {
        // Numbered by the table: two stations closing at once get two rows.
        InsertData(conn, QStringLiteral("lapkasir"), nilai);
        id = int(conn.lastInsertId());
    } else {
        UpdateData(conn, QStringLiteral("lapkasir"), nilai, {{"id", Lap.Id}});
        // Matched rows are counted, not changed ones: saving a closing with no edits changes
        // nothing yet still matches its row, and only a missing id is refused. The refusal comes
        // before the commit.
        if (conn.lastMatchedRows() != 1)
            RaiseRefusal(QStringLiteral("Data tidak ditemukan"));
    }
    trans.commit();
    return id;
}
