/*
 * Stores a cashier's cart in two tables, a header in pending and its lines in pending_dtl, and
 * reads, hands back or deletes it later. The number generated for the header ties the two
 * together. One reader serves both the plain view and the taking back, which differ only in
 * locking. Reads and deletions are tied to the user who parked the cart, and writes to both tables
 * share a transaction.
 */
#include "sales/PendingPOS.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include <QStringList>

const QString SDetailPendingTidakAda = QStringLiteral("Data detail penjualan tidak ada!");
const QString SPendingKosong = QStringLiteral("Data Pending Kosong");

namespace {

// Parses the column's raw bytes straight into a Decimal, so amounts do not pass through a QVariant
// conversion.
Decimal Angka(const db::Query& q, int r, int c) {
    const QByteArray s = q.rawValue(r, c);
    return Decimal::fromUtf8(s.constData(), std::size_t(s.size()));
}

// BacaBaris reads these columns by position, 0 to 15; adding or moving one means renumbering its
// calls.
const char* KolomBaris =
    "d.nourut, d.kodebarang, d.namabarang, d.qty, d.idsatuan, d.satuan, d.harga, d.diskpersen, "
    "d.disknominal, d.diskon, d.diskabc, d.diskabcnominal, d.memo, d.status, "
    "d.kodebarangbarter, d.namabarangbarter";

// The join to pending checks the owner, so a missing cart, another user's cart and a cart without
// lines all give the same empty result. With kunci the rows read stay locked until the caller's
// transaction ends, so it is of use only inside one.
std::vector<TBarisPOS> BacaBaris(db::Connection& conn, int PendingKe, int IdUser, bool kunci) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT %1 FROM pending p JOIN pending_dtl d ON d.pendingke = p.pendingke "
                            "WHERE p.pendingke = %2 AND p.iduser = %3 ORDER BY d.nourut%4")
                 .arg(QLatin1String(KolomBaris))
                 .arg(PendingKe)
                 .arg(IdUser)
                 .arg(kunci ? QStringLiteral(" FOR UPDATE") : QString()));
    q.open();
    std::vector<TBarisPOS> baris;
    for (int r = 0; r < q.rowCount(); ++r) {
        TBarisPOS b;
        b.NoUrut = q.value(r, 0).toInt();
        b.KodeBarang = q.value(r, 1).toString();
        b.NamaBarang = q.value(r, 2).toString();
        b.Qty = Angka(q, r, 3);
        b.IdSatuan = q.value(r, 4).toInt();
        b.Satuan = q.value(r, 5).toString();
        b.HargaJual = Angka(q, r, 6);
        b.DiskPersen = Angka(q, r, 7);
        b.DiskNominal = Angka(q, r, 8);
        b.DiskNilai = Angka(q, r, 9);
        b.DiskABC = q.value(r, 10).toString();
        b.DiskABCNominal = Angka(q, r, 11);
        b.Memo = q.value(r, 12).toString();
        b.Bonus = q.value(r, 13).toString() == QLatin1String("Bonus");
        b.KodeBarangBarter = q.value(r, 14).toString();
        b.NamaBarangBarter = q.value(r, 15).toString();
        // These two totals are not stored but rebuilt from the stored amounts; DiskPersen itself
        // takes no part. Example: price 10000, discounts 500 + 200 + 300, quantity 3 gives 9000 *
        // 3 = 27000.
        b.DiskTotal = b.DiskNominal + b.DiskNilai + b.DiskABCNominal;
        b.SubTotal = (b.HargaJual - b.DiskTotal) * b.Qty;
        baris.push_back(b);
    }
    return baris;
}

} // namespace

int ParkirKeranjang(db::Connection& conn, int IdUser, int IdPelanggan, const QDateTime& Tanggal,
                    const std::vector<TBarisPOS>& Baris) {
    // Checked before the transaction opens, so an empty cart leaves no header behind.
    if (Baris.empty())
        RaiseRefusal(SDetailPendingTidakAda);
    db::Transaction t(conn);
    // A customer of 0 is stored as NULL, which DaftarPending turns back into 0.
    InsertData(conn, QStringLiteral("pending"),
               {{"iduser", IdUser},
                {"tanggal", Tanggal},
                {"idpelanggan", IdPelanggan ? QVariant(IdPelanggan) : QVariant()}});
    // Must be read before the next insert on this connection, since it belongs to the header just
    // written.
    const int n = int(conn.lastInsertId());
    TKsSQL detail;
    detail.TableName = QStringLiteral("pending_dtl");
    int urut = 0;
    for (const TBarisPOS& b : Baris) {
        const bool barter = !b.KodeBarangBarter.isEmpty();
        detail.AddRow({{"pendingke", n},
                       {"nourut", b.NoUrut ? b.NoUrut : ++urut},
                       {"kodebarang", b.KodeBarang},
                       {"namabarang", b.NamaBarang.left(100)},
                       {"qty", b.Qty},
                       {"idsatuan", b.IdSatuan},
                       {"satuan", b.Satuan.left(30)},
                       {"harga", b.HargaJual},
                       {"diskpersen", b.DiskPersen},
                       {"disknominal", b.DiskNominal},
                       {"diskon", b.DiskNilai},
                       {"diskabc", b.DiskABC.left(20)},
                       {"diskabcnominal", b.DiskABCNominal},
                       {"memo", b.Memo.left(50)},
                       {"status", b.Bonus ? QStringLiteral("Bonus") : QStringLiteral("-")},
                       {"kodebarangbarter", barter ? QVariant(b.KodeBarangBarter) : QVariant()},
                       {"namabarangbarter", barter ? QVariant(b.NamaBarangBarter.left(50)) : QVariant()}});
    }
    conn.execute(detail.InsertSQL());
    t.commit();
    return n;
}

// The left join keeps carts parked without a customer, with an empty name. The generated number
// gives the parking order.
std::vector<TPendingPOS> DaftarPending(db::Connection& conn, int IdUser) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT p.pendingke, p.tanggal, p.idpelanggan, c.nama FROM pending p "
                            "LEFT JOIN pelanggan c ON c.idpelanggan = p.idpelanggan WHERE p.iduser = %1 "
                            "ORDER BY p.pendingke")
                 .arg(IdUser));
    q.open();
    std::vector<TPendingPOS> daftar;
    for (int r = 0; r < q.rowCount(); ++r)
        daftar.push_back({q.value(r, 0).toInt(), q.value(r, 1).toDateTime(), q.value(r, 2).toInt(),
                          q.value(r, 3).toString()});
    return daftar;
}

// Takes no lock, so the cart may be gone by the time the user picks it; AmbilKeranjang reads it
// again for that reason.
std::vector<TBarisPOS> BarisPending(db::Connection& conn, int PendingKe, int IdUser) {
    return BacaBaris(conn, PendingKe, IdUser, false);
}

// The locking read comes first: a second station asking for the same cart waits for this commit,
// then finds no rows and is refused. That is what keeps a cart from being handed out twice.
std::vector<TBarisPOS> AmbilKeranjang(db::Connection& conn, int PendingKe, int IdUser) {
    db::Transaction t(conn);
    std::vector<TBarisPOS> baris = BacaBaris(conn, PendingKe, IdUser, true);
    if (baris.empty())
        RaiseRefusal(SPendingKosong);
    // This delete names only the cart; ownership was already proved by the non-empty read above,
    // so the check must stay ahead of it.
    conn.execute(QStringLiteral("DELETE FROM pending_dtl WHERE pendingke = %1").arg(PendingKe));
    conn.execute(QStringLiteral("DELETE FROM pending WHERE pendingke = %1 AND iduser = %2")
                     .arg(PendingKe)
                     .arg(IdUser));
    t.commit();
    return baris;
}

void HapusSemuaPending(db::Connection& conn, int IdUser) {
    db::Transaction t(conn);
    // Lines go first, because their owner is known only through pending; with the headers gone the
    // join would find none. A user without carts is no error.
    conn.execute(QStringLiteral("DELETE d FROM pending_dtl d JOIN pending p ON p.pendingke = d.pendingke "
                                "WHERE p.iduser = %1")
                     .arg(IdUser));
    conn.execute(QStringLiteral("DELETE FROM pending WHERE iduser = %1").arg(IdUser));
    t.commit();
}
