/*
 * Works out loyalty points, moves them on and off customers, and keeps the redemption rows and the
 * rewards catalogue. Saving or deleting redemptions follows one path: KunciTersimpan locks the
 * stored rows and sums their cost per customer, the changes are gathered in one TGerak per
 * customer, Bukukan applies them, and the rows are deleted or rewritten in the same transaction.
 * Balances move by relative updates in the database, so none is read into memory first. Charging
 * and refunding share KaliBarang; changing it would make the refund of rows already stored differ
 * from what they were charged.
 */
#include "sales/PoinUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QStringList>
#include <algorithm>
#include <map>

const QString SPoinTidakMencukupi = QStringLiteral("Poin pelanggan tidak mencukupi");

namespace {
// Accepts a comma or a point as the decimal sign: " 2,5 " is read as 2.5. The result counts only
// when ok comes back true, so callers test it before they use the value.
Decimal Angka(const QString& teks, bool* ok) {
    return Decimal::fromString(QString(teks).trimmed().replace(QLatin1Char(','), QLatin1Char('.')), ok);
}
// A row without a count still costs its points once: 3 stays 3, while 0 and -2 become 1.
int KaliBarang(int jml) {
    return jml > 0 ? jml : 1;
}
} // namespace

// A subtotal of 125000 with Batas 50000 and Pengali 2 holds two whole steps and earns 4 points,
// not 5, which is why the division comes before the multiplication. The product is taken in 128
// bits and capped before the cast back, so a huge multiplier ends at PoinMaks instead of wrapping
// round.
qint64 HitungPoin(bool HitungPoinPelanggan, Decimal SubTotal, const QString& Batas, const QString& Pengali) {
    if (!HitungPoinPelanggan)
        return 0;
    bool ok = false;
    const Decimal batas = Angka(Batas, &ok);
    // Refusing 0 here also keeps the quotient below from dividing by zero.
    if (!ok || batas <= Decimal(0))
        return 0;
    bool okKali = false;
    // The fraction is dropped first: "2,9" multiplies by 2, and "0,5" becomes 0 and earns nothing.
    const qint64 kali = Angka(Pengali, &okKali).truncated();
    // Nothing is earned on a subtotal of 0 or less (an invoice of trade-ins only).
    if (!okKali || kali <= 0 || SubTotal <= Decimal(0))
        return 0;
    // Floor of the quotient, on the exact units.
    return qint64(std::min<__int128>(__int128(SubTotal.units() / batas.units()) * kali, PoinMaks));
}

// Each row is widened to 64 bits before it is multiplied. BiayaBarisReward does the same product
// when stored rows are refunded, so the two must change together: 50 points with a count of 3 cost
// 150, with a count of 0 they cost 50.
qint64 BiayaReward(const std::vector<TRewardPOS>& Reward) {
    qint64 biaya = 0;
    for (const TRewardPOS& r : Reward)
        biaya += qint64(r.JumlahPoin) * KaliBarang(r.JmlBarang);
    return biaya;
}

Decimal DiskonNilaiReward(const std::vector<TRewardPOS>& Reward) {
    Decimal d;
    for (const TRewardPOS& r : Reward)
        if (r.JenisReward == QLatin1String("Diskon Nominal"))
            d += r.DiskonNominal * Decimal(KaliBarang(r.JmlBarang));
    return d;
}

void UbahPoinPelanggan(db::Connection& conn, int IdPelanggan, qint64 Tambah, qint64 Biaya) {
    // Nothing earned and nothing spent changes nothing, and takes no lock on the row.
    if (Tambah == 0 && Biaya == 0)
        return;
    // Test and change are one statement, so no other station can spend the balance in between.
    // With 100 points, 50 added and 120 charged, 150 covers the charge and 30 remain; a charge of
    // 160 matches no row. The cap applies to the result only, while the guard compares the
    // uncapped sum.
    conn.execute(QStringLiteral(
                     "UPDATE pelanggan SET totalpoin = LEAST(IFNULL(totalpoin, 0) + :tambah - :biaya, :maks) "
                     "WHERE idpelanggan = :id AND (:biaya = 0 OR IFNULL(totalpoin, 0) + :tambah >= :biaya)"),
                 {{QStringLiteral("tambah"), Tambah},
                  {QStringLiteral("biaya"), Biaya},
                  {QStringLiteral("id"), IdPelanggan},
                  {QStringLiteral("maks"), PoinMaks}});
    // Matched rows are tested, not changed ones: adding and charging the same number leaves the
    // balance as it was and is no refusal. Without a charge, a customer who does not exist passes
    // silently.
    if (Biaya > 0 && conn.lastMatchedRows() == 0)
        RaiseRefusal(SPoinTidakMencukupi);
}

// ---------------------------------------------------------------------------
// redemptions

const QString SDiubahMelaluiPenjualan = QStringLiteral("Data ini dapat diubah melalui menu penjualan");
const QString SDihapusMelaluiPenjualan = QStringLiteral("Data ini dapat dihapus melalui menu penjualan");
const QString SRewardHarusDiisi = QStringLiteral("Reward harus diisi");
const QString SPelangganHarusDiisi = QStringLiteral("Pelanggan harus diisi");
// idx numbers the rows as they are added, and BacaTabelReward returns them in that order. Running
// this again keeps the rows already there, so whoever needs an empty table must clear it.
const QString SqlBuatRewardTemp = QStringLiteral(
    "CREATE TEMPORARY TABLE IF NOT EXISTS rewardpoin_penukaran_temp ("
    "idx INT(11) NOT NULL AUTO_INCREMENT, jumlahpoin INT(11) DEFAULT NULL, "
    "jenisreward ENUM('Gratis','Diskon Persen','Diskon Nominal') DEFAULT 'Gratis', "
    "nilaipenukaran DECIMAL(19,4) DEFAULT '0.0000', diskonnominal DECIMAL(19,4) DEFAULT '0.0000', "
    "diskonpersen DECIMAL(5,2) DEFAULT '0.00', kodebarang VARCHAR(20), kode VARCHAR(20), namabarang "
    "VARCHAR(50), "
    "jmlbarang INT(11) DEFAULT '0', hargapokok DECIMAL(19,4) DEFAULT '0.0000', "
    "hargajual DECIMAL(19,4) DEFAULT '0.0000', PRIMARY KEY (idx)) ENGINE=INNODB DEFAULT CHARSET=utf8");

namespace {

// Shared by the reads of redemptions and of the catalogue. BacaReward looks the fields up by these
// names, so a column added here also needs a line there and an entry in NilaiKatalog.
const char* KolomReward = "jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, diskonpersen, "
                          "kodebarang, kode, namabarang";

// idx and jumlah say which extra columns the statement selects. They must agree with sql, since a
// field is read only when its flag is set; otherwise it keeps the default of TRewardPOS, such as a
// JmlBarang of 0.
std::vector<TRewardPOS> BacaReward(db::Connection& conn, const QString& sql, bool idx, bool jumlah) {
    db::Query q(&conn, true);
    q.setSql(sql);
    q.open();
    std::vector<TRewardPOS> r;
    for (q.first(); !q.eof(); q.next()) {
        TRewardPOS w;
        if (idx)
            w.Idx = int(q.asInteger(QStringLiteral("idx")));
        w.JumlahPoin = int(q.asInteger(QStringLiteral("jumlahpoin")));
        w.JenisReward = q.asString(QStringLiteral("jenisreward"));
        w.NilaiPenukaran = q.asDecimal(QStringLiteral("nilaipenukaran"));
        w.DiskonNominal = q.asDecimal(QStringLiteral("diskonnominal"));
        w.DiskonPersen = q.asDecimal(QStringLiteral("diskonpersen"));
        w.KodeBarang = q.asString(QStringLiteral("kodebarang"));
        w.Kode = q.asString(QStringLiteral("kode"));
        w.NamaBarang = q.asString(QStringLiteral("namabarang"));
        if (jumlah) {
            w.JmlBarang = int(q.asInteger(QStringLiteral("jmlbarang")));
            w.HargaPokok = q.asDecimal(QStringLiteral("hargapokok"));
            w.HargaJual = q.asDecimal(QStringLiteral("hargajual"));
        }
        r.push_back(w);
    }
    return r;
}

QVariant Nullable(const QString& s) {
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The catalogue columns of a reward, in KolomReward's order.
TFieldValues NilaiKatalog(const TRewardPOS& w) {
    // The name is cut to 50 characters, the width namabarang has in the temporary table.
    return {{"jumlahpoin", w.JumlahPoin},         {"jenisreward", w.JenisReward},
            {"nilaipenukaran", w.NilaiPenukaran}, {"diskonnominal", w.DiskonNominal},
            {"diskonpersen", w.DiskonPersen},     {"kodebarang", Nullable(w.KodeBarang)},
            {"kode", Nullable(w.Kode)},           {"namabarang", Nullable(w.NamaBarang.left(50))}};
}

// The stored rows of a redemption or of a sale's redemptions, locked: what each
// customer was charged for them, and whether any belongs to a sale.
struct TTersimpan {
    std::map<int, qint64> Biaya; // customer → points
    int Baris = 0;
    bool AdaNota = false;
};
// kolom goes into the statement as it stands and must be a column name from the code; only nilai
// is quoted. Call it inside a transaction, because the row locks have to last until the refund and
// the delete are done.
TTersimpan KunciTersimpan(db::Connection& conn, const QString& kolom, const QString& nilai) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT IFNULL(idpelanggan, 0), jumlahpoin, jmlbarang, nonota "
                            "FROM rewardpoin_penukaran WHERE %1 = %2 ORDER BY idx FOR UPDATE")
                 .arg(kolom, QuotedSQL(nilai)));
    q.open();
    TTersimpan t;
    for (int r = 0; r < q.rowCount(); ++r) {
        // Several rows of one customer add up to one refund: rows costing 100 and 50 give 150.
        t.Biaya[q.value(r, 0).toInt()] += BiayaBarisReward(q.value(r, 1).toInt(), q.value(r, 2).toInt());
        if (!q.value(r, 3).isNull())
            t.AdaNota = true;
        ++t.Baris;
    }
    // Rows without a customer were gathered under key 0. There is nobody to refund, but they still
    // count in Baris and are deleted with the rest.
    t.Biaya.erase(0);
    return t;
}

// Books every customer's change in ascending key order, so that two stations
// never wait on each other's customers crosswise. Tambah is added and Biaya
// charged by the guarded update; Ambil is taken back without going below zero.
struct TGerak {
    qint64 Tambah = 0, Biaya = 0, Ambil = 0;
};
void Bukukan(db::Connection& conn, const std::map<int, TGerak>& gerak) {
    for (const auto& [id, g] : gerak) {
        // The refund goes in before the points are taken back: a balance of 30 with 50 refunded
        // and 100 taken ends at 0, not at -20. Biaya plays no part in this branch, so a change
        // must not carry both Ambil and Biaya.
        if (g.Ambil > 0)
            conn.execute(QStringLiteral("UPDATE pelanggan SET totalpoin = GREATEST(IFNULL(totalpoin, 0) + "
                                        ":tambah - :ambil, 0) WHERE idpelanggan = :id"),
                         {{QStringLiteral("tambah"), g.Tambah},
                          {QStringLiteral("ambil"), g.Ambil},
                          {QStringLiteral("id"), id}});
        else if (g.Tambah != 0 || g.Biaya != 0)
            UbahPoinPelanggan(conn, id, g.Tambah, g.Biaya);
    }
}

} // namespace

qint64 BiayaBarisReward(int JumlahPoin, int JmlBarang) {
    return qint64(JumlahPoin) * KaliBarang(JmlBarang);
}

std::vector<TRewardPOS> BacaTabelReward(db::Connection& conn, const QString& Tabel) {
    return BacaReward(conn,
                      QStringLiteral("SELECT idx, %1, jmlbarang, hargapokok, hargajual FROM %2 ORDER BY idx")
                          .arg(QLatin1String(KolomReward), db::Connection::quoteName(Tabel)),
                      true, true);
}

std::vector<TRewardPOS> BacaPenukaranPoin(db::Connection& conn, const QString& Nomor) {
    return BacaReward(
        conn,
        QStringLiteral("SELECT idx, %1, jmlbarang, hargapokok, hargajual FROM rewardpoin_penukaran "
                       "WHERE nomor = %2 ORDER BY idx")
            .arg(QLatin1String(KolomReward), QuotedSQL(Nomor)),
        true, true);
}

QString SimpanPenukaranPoin(db::Connection& conn, const QString& Nomor, int IdPelanggan,
                            const std::vector<TRewardPOS>& Reward, const QDateTime& Tanggal, int IdUser) {
    if (IdPelanggan <= 0)
        RaiseRefusal(SPelangganHarusDiisi);
    if (Reward.empty())
        RaiseRefusal(SRewardHarusDiisi);
    db::Transaction t(conn);
    std::map<int, TGerak> gerak;
    QString nomor = Nomor.trimmed();
    // A number with no stored rows is not refused: nothing is refunded, and the new rows are
    // stored under it.
    if (!nomor.isEmpty()) {
        const TTersimpan lama = KunciTersimpan(conn, QStringLiteral("nomor"), nomor);
        if (lama.AdaNota)
            RaiseRefusal(SDiubahMelaluiPenjualan);
        // The refund goes to the customer the old rows name, who may differ from the one chosen
        // now.
        for (const auto& [id, b] : lama.Biaya)
            gerak[id].Tambah += b;
        conn.execute(QStringLiteral("DELETE FROM rewardpoin_penukaran WHERE nomor = ") + QuotedSQL(nomor));
    } else {
        nomor = GetNomorOtomatis(conn, 18, QStringLiteral("rewardpoin_penukaran"), QStringLiteral("nomor"),
                                 QStringLiteral("tanggal"), Tanggal.date());
    }
    // Refund and charge of the same customer meet in one entry and are booked together. With a
    // balance of 60, an old cost of 100 and a new one of 150, the customer ends at 10; charging
    // before refunding would have been refused.
    gerak[IdPelanggan].Biaya += BiayaReward(Reward);
    Bukukan(conn, gerak);

    TKsSQL r;
    r.TableName = QStringLiteral("rewardpoin_penukaran");
    int idx = 0;
    for (const TRewardPOS& w : Reward) {
        // Keeps the row's own idx while it rises and otherwise takes the next free one, so no two
        // rows of a number share an idx: 1, 4, 0, 2 are stored as 1, 4, 5, 6.
        idx = w.Idx > idx ? w.Idx : idx + 1;
        // The NULL nonota is what marks these rows as stand-alone; KunciTersimpan reports any
        // other value as belonging to a sale.
        r.AddRow(TFieldValues{{"nomor", nomor},
                              {"idx", idx},
                              {"idpelanggan", IdPelanggan},
                              {"nonota", QVariant()},
                              {"tanggal", Tanggal}} +
                 NilaiKatalog(w) +
                 TFieldValues{{"jmlbarang", w.JmlBarang},
                              {"hargapokok", w.HargaPokok},
                              {"hargajual", w.HargaJual},
                              {"iduser", IdUser > 0 ? QVariant(IdUser) : QVariant()}});
    }
    conn.execute(r.InsertSQL());
    t.commit();
    return nomor;
}

int HapusPenukaranPoin(db::Connection& conn, const QString& Nomor) {
    db::Transaction t(conn);
    // A second station deleting the same number waits at this lock until the first has finished.
    const TTersimpan lama = KunciTersimpan(conn, QStringLiteral("nomor"), Nomor);
    if (lama.AdaNota)
        RaiseRefusal(SDihapusMelaluiPenjualan);
    std::map<int, TGerak> gerak;
    for (const auto& [id, b] : lama.Biaya)
        gerak[id].Tambah += b;
    Bukukan(conn, gerak);
    conn.execute(QStringLiteral("DELETE FROM rewardpoin_penukaran WHERE nomor = ") + QuotedSQL(Nomor));
    t.commit();
    return lama.Baris;
}

namespace {
// Common part of rewriting and deleting a sale. Redemptions are refunded to the customers their
// rows name, and with ambilPoin the sale's own points are taken from the customer on jual. When
// both are the same person, a single update books the two. The result counts the refunds only.
qint64 KembalikanPenjualan(db::Connection& conn, const QString& NoNota, bool ambilPoin) {
    db::Transaction t(conn);
    const TTersimpan lama = KunciTersimpan(conn, QStringLiteral("nonota"), NoNota);
    std::map<int, TGerak> gerak;
    qint64 total = 0;
    for (const auto& [id, b] : lama.Biaya) {
        gerak[id].Tambah += b;
        total += b;
    }
    if (ambilPoin) {
        db::Query q(&conn, true);
        q.setSql(QStringLiteral("SELECT IFNULL(idpelanggan, 0), IFNULL(poin, 0) FROM jual WHERE nonota = ") +
                 QuotedSQL(NoNota));
        q.open();
        // A sale without a customer, or one that earned nothing, has nothing to take back.
        if (!q.isEmpty() && q.value(0, 0).toInt() > 0 && q.value(0, 1).toLongLong() > 0)
            gerak[q.value(0, 0).toInt()].Ambil += q.value(0, 1).toLongLong();
    }
    Bukukan(conn, gerak);
    if (lama.Baris > 0)
        conn.execute(QStringLiteral("DELETE FROM rewardpoin_penukaran WHERE nonota = ") + QuotedSQL(NoNota));
    t.commit();
    return total;
}
} // namespace

// The points the sale earned stay booked here; only its redemptions are reversed.
qint64 BatalkanPenukaranPenjualan(db::Connection& conn, const QString& NoNota) {
    return KembalikanPenjualan(conn, NoNota, false);
}

void HapusPoinPenjualan(db::Connection& conn, const QString& NoNota) {
    KembalikanPenjualan(conn, NoNota, true);
}

// ---------------------------------------------------------------------------
// the catalogue

void SimpanRewardPoin(db::Connection& conn, const std::vector<TRewardPOS>& Rows) {
    db::Transaction t(conn);
    // DELETE, not TRUNCATE: a TRUNCATE commits, and a failure would leave the catalogue empty.
    conn.execute(QStringLiteral("DELETE FROM rewardpoin"));
    if (!Rows.empty()) {
        TKsSQL r;
        r.TableName = QStringLiteral("rewardpoin");
        // Ids are given afresh on each save, so they are positions and not lasting keys: dropping
        // the second of three rewards turns the third into number 2.
        int id = 0;
        for (const TRewardPOS& w : Rows)
            r.AddRow(TFieldValues{{"id", ++id}} + NilaiKatalog(w));
        conn.execute(r.InsertSQL());
    }
    t.commit();
}

// The catalogue is read without idx, count and prices, so Idx and JmlBarang stay 0, and a reward
// taken over unchanged costs its points once.
std::vector<TRewardPOS> BacaRewardPoin(db::Connection& conn, const QString& Tabel) {
    return BacaReward(conn,
                      QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
                          .arg(QLatin1String(KolomReward), db::Connection::quoteName(Tabel)),
                      false, false);
}

// The upper bound is the day after Sampai, exclusive: from the 1st to the 30th means before the
// 31st at midnight, so a redemption late on the 30th is listed.
QString SqlDataPenukaranPoin(const QDate& Dari, const QDate& Sampai) {
    return QStringLiteral(
               "SELECT rp.* FROM `rewardpoin_penukaran` rp WHERE rp.tanggal >= %1 AND rp.tanggal < %2 "
               "ORDER BY rp.tanggal, rp.nomor, rp.idx")
        .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), Dari),
             DateToSQL(QStringLiteral("yyyy-mm-dd"), Sampai.addDays(1)));
}
