#include "inventory/StokHppUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/KsMessages.h"
#include <QHash>
#include <algorithm>
#include <map>
#include <set>

const QString SBarangSudahDigunakan =
    QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting");

namespace {

QString Teks(const QString& s) {
    return db::Connection::literal(QVariant(s));
}
QString Angka(Decimal d) {
    return d.toSqlString();
}
QString Tgl(const QDate& d) {
    return d.isValid() ? db::Connection::literal(QVariant(d)) : QStringLiteral("NULL");
}

// Item codes compare without regard to case, as the server's collation does.
QString Kunci(const QString& kode) {
    return kode.trimmed().toUpper();
}
QString Kunci(const QString& kode, int gudang) {
    return Kunci(kode) + QChar(0x1f) + QString::number(gudang);
}
QString Kunci(const QString& notrans, const QString& kode, int gudang) {
    return Kunci(notrans) + QChar(0x1f) + Kunci(kode, gudang);
}

// One row of a VALUES list; built by joining, so that no value is read as a
// placeholder of another.
QString Tupel(std::initializer_list<QString> nilai) {
    return QLatin1Char('(') + QStringList(nilai).join(QLatin1Char(',')) + QLatin1Char(')');
}
QString N(int x) {
    return QString::number(x);
}

QString DaftarTeks(const QStringList& xs) {
    QStringList out;
    out.reserve(xs.size());
    for (const QString& x : xs)
        out << Teks(x);
    return out.join(QLatin1Char(','));
}

QString DaftarAngka(const std::set<int>& xs) {
    QStringList out;
    for (int x : xs)
        out << QString::number(x);
    return out.join(QLatin1Char(','));
}

// Distinct item codes, ascending; only lines with a positive base quantity when asked.
QStringList BarangDari(const std::vector<TBarisStok>& baris, bool hanyaPositif) {
    std::map<QString, QString> m;
    for (const TBarisStok& b : baris)
        if (!hanyaPositif || b.QtyDasar() > Decimal(0))
            m.emplace(Kunci(b.KodeBarang), b.KodeBarang);
    QStringList out;
    for (const auto& [k, v] : m)
        out << v;
    return out;
}

// The rows of one read, as the server's text: cheap to read by position.
class Baca {
public:
    Baca(db::Connection& conn, const QString& sql) : m_q(&conn, true) {
        m_q.setSql(sql);
        m_q.open();
    }
    int rows() const { return m_q.rowCount(); }
    QString s(int r, int c) const { return QString::fromUtf8(m_q.rawValue(r, c)); }
    int i(int r, int c) const { return m_q.rawValue(r, c).toInt(); }
    bool isNull(int r, int c) const { return m_q.value(r, c).isNull(); }
    Decimal d(int r, int c) const {
        const QByteArray b = m_q.rawValue(r, c);
        return b.isEmpty() ? Decimal() : Decimal::fromUtf8(b.constData(), std::size_t(b.size()));
    }
    QDate t(int r, int c) const { return QDate::fromString(s(r, c).left(10), QStringLiteral("yyyy-MM-dd")); }

private:
    db::Query m_q;
};

// A batched upsert that must only change rows that exist: every row sent changes,
// so the server reports 2 per row; anything else means a row was missing and got
// inserted, which the caller's transaction must not keep.
void UbahBaris(db::Connection& conn, const QString& kepala, const QStringList& nilai, const QString& ubah) {
    if (nilai.isEmpty())
        return;
    const QString sql = kepala + QStringLiteral(" VALUES ") + nilai.join(QLatin1Char(',')) +
                        QStringLiteral(" ON DUPLICATE KEY UPDATE ") + ubah;
    const qint64 n = conn.execute(sql);
    if (n != 2 * qint64(nilai.size()))
        throw db::DbError(0, QStringLiteral("Baris lapisan HPP tidak ditemukan"), sql);
}

struct Lapisan {
    QString NoTrans;
    QString Kode;
    int Gudang = 0;
    QDate Tanggal;
    Decimal QtyBrg, QtyPakai, QtyPakaiDulu, Hpp;
    Decimal Ambil; // consumed by this document
    Decimal Dulu;  // settled by this document
    bool Habis = false;
    bool HabisBaru = false;
    Decimal Sisa() const { return QtyBrg - QtyPakai - QtyPakaiDulu - Ambil - Dulu; }
};

} // namespace

// ---------------------------------------------------------------------------
// Unit factor

Decimal FaktorSatuan(db::Connection& conn, const QString& KodeBarang, int IdSatuan) {
    std::vector<TBarisStok> b{TBarisStok{KodeBarang, 0, Decimal(1), IdSatuan}};
    IsiFaktorSatuan(conn, b);
    return b.front().Faktor;
}

void IsiFaktorSatuan(db::Connection& conn, std::vector<TBarisStok>& Baris) {
    QStringList kode;
    for (TBarisStok& b : Baris) {
        b.Faktor = Decimal(1);
        if (b.IdSatuan != 0)
            kode << b.KodeBarang;
    }
    if (kode.isEmpty())
        return;
    kode.removeDuplicates();
    // The stock-card procedures convert the same way, so the card, the running
    // stock and the layers always agree on a line's base quantity.
    Baca r(conn, QStringLiteral("SELECT s.kodebarang, s.idsatuan_konv, s.jumlahkonv * s.jumlahasli "
                                "FROM barang_satuan s JOIN barang b ON b.kodebarang = s.kodebarang "
                                "WHERE s.kodebarang IN (%1) AND IFNULL(b.idsatuan, -1) <> s.idsatuan_konv")
                     .arg(DaftarTeks(kode)));
    QHash<QString, Decimal> faktor;
    for (int i = 0; i < r.rows(); ++i)
        faktor.insert(Kunci(r.s(i, 0), r.i(i, 1)), r.d(i, 2));
    for (TBarisStok& b : Baris) {
        if (b.IdSatuan == 0)
            continue;
        const Decimal f = faktor.value(Kunci(b.KodeBarang, b.IdSatuan), Decimal(1));
        b.Faktor = f.isZero() ? Decimal(1) : f;
    }
}

// ---------------------------------------------------------------------------
// Locking

std::vector<TPasanganStok> PasanganStok(const std::vector<TBarisStok>& Baris) {
    std::vector<TPasanganStok> p;
    p.reserve(Baris.size());
    for (const TBarisStok& b : Baris)
        p.push_back({b.KodeBarang, b.IdGudang});
    return p;
}

void KunciStok(db::Connection& conn, std::vector<TPasanganStok> Pasangan, bool SemuaGudang) {
    // Row locks end with the statement outside a transaction: locking there would
    // protect nothing and hide a caller that forgot its transaction.
    db::requireTransaction(conn, "KunciStok");
    if (Pasangan.empty())
        return;
    std::sort(Pasangan.begin(), Pasangan.end(), [](const TPasanganStok& a, const TPasanganStok& b) {
        const int c = Kunci(a.KodeBarang).compare(Kunci(b.KodeBarang));
        return c != 0 ? c < 0 : a.IdGudang < b.IdGudang;
    });
    Pasangan.erase(std::unique(Pasangan.begin(), Pasangan.end(),
                               [](const TPasanganStok& a, const TPasanganStok& b) {
                                   return Kunci(a.KodeBarang) == Kunci(b.KodeBarang) &&
                                          a.IdGudang == b.IdGudang;
                               }),
                   Pasangan.end());
    QStringList kode;
    QStringList nilai;
    for (const TPasanganStok& p : Pasangan) {
        if (kode.isEmpty() || Kunci(kode.last()) != Kunci(p.KodeBarang))
            kode << p.KodeBarang;
        nilai << Tupel({Teks(p.KodeBarang), N(p.IdGudang), QStringLiteral("0")});
    }
    // The item rows first: a purchase or adjustment changes the item's last cost,
    // and every document's lines lock their item for reading; taking the items
    // in one order before anything else keeps stations from deadlocking.
    conn.execute(QStringLiteral(
                     "SELECT kodebarang FROM barang WHERE kodebarang IN (%1) ORDER BY kodebarang FOR UPDATE")
                     .arg(DaftarTeks(kode)));
    conn.execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES %1 "
                                "ON DUPLICATE KEY UPDATE stok = stok")
                     .arg(nilai.join(QLatin1Char(','))));
    if (SemuaGudang)
        conn.execute(QStringLiteral("SELECT kodebarang FROM stokakhir WHERE kodebarang IN (%1) "
                                    "ORDER BY kodebarang, idgudang FOR UPDATE")
                         .arg(DaftarTeks(kode)));
}

void KunciStok(db::Connection& conn, const std::vector<TBarisStok>& Baris, bool SemuaGudang) {
    KunciStok(conn, PasanganStok(Baris), SemuaGudang);
}

// ---------------------------------------------------------------------------
// Running stock

void UbahStokAkhir(db::Connection& conn, const std::vector<TBarisStok>& Baris, int Arah) {
    QStringList nilai;
    for (const TBarisStok& b : Baris) {
        const Decimal q = Arah < 0 ? -b.QtyDasar() : b.QtyDasar();
        if (q.isZero())
            continue;
        nilai << Tupel({Teks(b.KodeBarang), N(b.IdGudang), Angka(q)});
    }
    if (nilai.isEmpty())
        return;
    // Lines are applied one by one (a later row of the same key adds to the first).
    conn.execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES %1 "
                                "ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)")
                     .arg(nilai.join(QLatin1Char(','))));
}

// ---------------------------------------------------------------------------
// Consumption

std::vector<THasilPakai> PakaiHPP(db::Connection& conn, const TDokumenHPP& Dokumen,
                                  const std::vector<TBarisStok>& Baris) {
    std::vector<THasilPakai> hasil(Baris.size());
    std::set<int> gudang;
    bool ada = false;
    for (size_t i = 0; i < Baris.size(); ++i) {
        hasil[i].QtyDasar = Baris[i].QtyDasar();
        if (hasil[i].QtyDasar > Decimal(0)) {
            gudang.insert(Baris[i].IdGudang);
            ada = true;
        }
    }
    if (!ada)
        return hasil;
    const QStringList kode = BarangDari(Baris, true);
    const bool semua = Dokumen.Lingkup == lgSemuaGudang;

    // One read for all of it: the open layers (kind 0, oldest first), the items'
    // last costs (kind 1) and the document's highest slice number (kind 2).
    QString sql =
        QStringLiteral(
            "SELECT 0 jenis, notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, qtypakaidulu, "
            "hpp FROM barang_hpp WHERE habis = 0 AND kodebarang IN (%1)")
            .arg(DaftarTeks(kode));
    if (!semua)
        sql += QStringLiteral(" AND idgudang IN (%1)").arg(DaftarAngka(gudang));
    sql += QStringLiteral(
               " UNION ALL SELECT 1, NULL, kodebarang, NULL, NULL, NULL, NULL, NULL, IFNULL(hargapokok, 0) "
               "FROM barang WHERE kodebarang IN (%1)")
               .arg(DaftarTeks(kode));
    sql += QStringLiteral(
               " UNION ALL SELECT 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, IFNULL(MAX(nourut), 0) "
               "FROM barang_hpp_pakai WHERE notranspakai = %1 ORDER BY jenis, tanggal, notrans, idgudang")
               .arg(Teks(Dokumen.NoTrans));
    std::vector<Lapisan> lap;
    QHash<QString, std::vector<int>> kelompok; // (item[, warehouse]) -> open layers, oldest first
    QHash<QString, Decimal> hargaPokok;
    int nourut = 0;
    {
        Baca r(conn, sql);
        lap.reserve(size_t(r.rows()));
        for (int i = 0; i < r.rows(); ++i) {
            const int jenis = r.i(i, 0);
            if (jenis == 1) {
                hargaPokok.insert(Kunci(r.s(i, 2)), r.d(i, 8));
                continue;
            }
            if (jenis == 2) {
                nourut = r.d(i, 8).truncated();
                continue;
            }
            Lapisan y;
            y.NoTrans = r.s(i, 1);
            y.Kode = r.s(i, 2);
            y.Gudang = r.i(i, 3);
            y.Tanggal = r.t(i, 4);
            y.QtyBrg = r.d(i, 5);
            y.QtyPakai = r.d(i, 6);
            y.QtyPakaiDulu = r.d(i, 7);
            y.Hpp = r.d(i, 8);
            kelompok[semua ? Kunci(y.Kode) : Kunci(y.Kode, y.Gudang)].push_back(int(lap.size()));
            lap.push_back(y);
        }
    }

    QStringList potongan;
    std::map<QString, std::pair<const TBarisStok*, Decimal>> kurang; // (item, warehouse) -> line, quantity
    for (size_t i = 0; i < Baris.size(); ++i) {
        const TBarisStok& b = Baris[i];
        THasilPakai& h = hasil[i];
        if (h.QtyDasar <= Decimal(0))
            continue;
        h.HargaPokokBarang = hargaPokok.value(Kunci(b.KodeBarang));
        Decimal perlu = h.QtyDasar;
        const auto it = kelompok.constFind(semua ? Kunci(b.KodeBarang) : Kunci(b.KodeBarang, b.IdGudang));
        if (it != kelompok.constEnd()) {
            for (int li : *it) {
                if (perlu <= Decimal(0))
                    break;
                Lapisan& y = lap[size_t(li)];
                if (y.Habis)
                    continue;
                h.AdaLapisan = true;
                const Decimal ambil = std::max(Decimal(0), std::min(y.Sisa(), perlu));
                if (ambil > Decimal(0)) {
                    y.Ambil += ambil;
                    perlu -= ambil;
                    h.QtyLapisan += ambil;
                    h.Biaya += ambil * y.Hpp;
                    potongan << Tupel({Teks(Dokumen.NoTrans), Teks(y.Kode), N(++nourut), Tgl(Dokumen.Tanggal),
                                       Teks(y.NoTrans), N(Dokumen.JenisTransaksi), Angka(ambil),
                                       Dokumen.GudangDiPotongan ? N(y.Gudang) : QStringLiteral("NULL"),
                                       Dokumen.GudangDiPotongan ? Tgl(y.Tanggal) : QStringLiteral("NULL")});
                }
                if (y.Sisa() <= Decimal(0)) {
                    y.Habis = true;
                    y.HabisBaru = true;
                }
            }
        }
        if (perlu > Decimal(0)) {
            h.QtyKurang = perlu;
            h.Biaya += perlu * h.HargaPokokBarang;
            if (Dokumen.CatatKekurangan) {
                auto& k = kurang[Kunci(b.KodeBarang, b.IdGudang)];
                if (!k.first)
                    k.first = &b;
                k.second += perlu;
            }
        }
    }

    QStringList ubahLapisan;
    for (const Lapisan& y : lap)
        if (y.Ambil > Decimal(0) || y.HabisBaru)
            ubahLapisan << Tupel({Teks(y.NoTrans), Teks(y.Kode), N(y.Gudang), Angka(y.Ambil),
                                  N(y.HabisBaru ? 1 : 0), Tgl(Dokumen.Tanggal)});
    UbahBaris(
        conn,
        QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, idgudang, qtypakai, habis, tglhabis)"),
        ubahLapisan,
        QStringLiteral("qtypakai = qtypakai + VALUES(qtypakai), habis = IF(VALUES(habis) = 1, 1, habis), "
                       "tglhabis = IF(VALUES(habis) = 1, VALUES(tglhabis), tglhabis)"));
    if (!potongan.isEmpty())
        conn.execute(QStringLiteral(
                         "INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, "
                         "jenistransaksi, qtypakai, idgudang, tglbrgmasuk) VALUES ") +
                     potongan.join(QLatin1Char(',')));
    if (!kurang.empty()) {
        QStringList nilai;
        for (const auto& [k, v] : kurang)
            nilai << Tupel({Teks(Dokumen.NoTrans), Teks(v.first->KodeBarang), Tgl(Dokumen.Tanggal),
                            Angka(v.second), Angka(hargaPokok.value(Kunci(v.first->KodeBarang))),
                            N(v.first->IdGudang)});
        conn.execute(
            QStringLiteral(
                "INSERT INTO barang_hpp_minus (notrans, kodebarang, tanggal, qtypakai, hpp, idgudang) "
                "VALUES %1 ON DUPLICATE KEY UPDATE qtypakai = qtypakai + VALUES(qtypakai)")
                .arg(nilai.join(QLatin1Char(','))));
    }
    return hasil;
}

Decimal HargaPokokBaris(const QString& MetodeHPP, const TBarisStok& Baris, const THasilPakai& Hasil) {
    if (MetodeHPP == QLatin1String("FIFO") && !Baris.Qty.isZero())
        return Hasil.Biaya / Baris.Qty;
    return Hasil.HargaPokokBarang * Baris.Faktor;
}

// ---------------------------------------------------------------------------
// Settlement

void SesuaikanHPPMinus(db::Connection& conn, const QString& NoTrans, const std::vector<TBarisStok>& Baris,
                       const QDate& Tanggal, NLingkupGudang Lingkup) {
    const QStringList kode = BarangDari(Baris, true);
    if (kode.isEmpty())
        return;
    const bool semua = Lingkup == lgSemuaGudang;
    struct Minus {
        QString NoTrans, Kode;
        int Gudang = 0;
        Decimal Terbuka; // unsettled
        Decimal Sesuai;  // settled now
    };
    std::vector<Minus> minus;
    QHash<QString, std::vector<int>> kelompok;
    {
        Baca r(conn,
               QStringLiteral(
                   "SELECT notrans, kodebarang, idgudang, qtypakai - qtydisesuaikan FROM barang_hpp_minus "
                   "WHERE disesuaikan = 0 AND kodebarang IN (%1) ORDER BY tanggal, notrans, idgudang")
                   .arg(DaftarTeks(kode)));
        for (int i = 0; i < r.rows(); ++i) {
            Minus m{r.s(i, 0), r.s(i, 1), r.i(i, 2), r.d(i, 3), Decimal()};
            if (m.Terbuka <= Decimal(0) || Kunci(m.NoTrans) == Kunci(NoTrans))
                continue;
            kelompok[semua ? Kunci(m.Kode) : Kunci(m.Kode, m.Gudang)].push_back(int(minus.size()));
            minus.push_back(m);
        }
    }
    if (minus.empty())
        return;
    std::vector<Lapisan> lap;
    QHash<QString, int> lapisanDokumen;
    {
        Baca r(conn,
               QStringLiteral("SELECT kodebarang, idgudang, qtybrg, qtypakai, qtypakaidulu FROM barang_hpp "
                              "WHERE notrans = %1 AND kodebarang IN (%2)")
                   .arg(Teks(NoTrans), DaftarTeks(kode)));
        for (int i = 0; i < r.rows(); ++i) {
            Lapisan y;
            y.NoTrans = NoTrans;
            y.Kode = r.s(i, 0);
            y.Gudang = r.i(i, 1);
            y.QtyBrg = r.d(i, 2);
            y.QtyPakai = r.d(i, 3);
            y.QtyPakaiDulu = r.d(i, 4);
            lapisanDokumen.insert(Kunci(y.Kode, y.Gudang), int(lap.size()));
            lap.push_back(y);
        }
    }
    for (const TBarisStok& b : Baris) {
        if (b.QtyDasar() <= Decimal(0))
            continue;
        const auto li = lapisanDokumen.constFind(Kunci(b.KodeBarang, b.IdGudang));
        const auto ki = kelompok.constFind(semua ? Kunci(b.KodeBarang) : Kunci(b.KodeBarang, b.IdGudang));
        // Settled quantity comes out of the document's own layer; a line without one
        // (nothing received into a layer) settles nothing.
        if (li == lapisanDokumen.constEnd() || ki == kelompok.constEnd())
            continue;
        Lapisan& y = lap[size_t(*li)];
        Decimal d = std::min(b.QtyDasar(), y.Sisa());
        for (int mi : *ki) {
            if (d <= Decimal(0))
                break;
            Minus& m = minus[size_t(mi)];
            const Decimal x = std::min(d, m.Terbuka - m.Sesuai);
            if (x <= Decimal(0))
                continue;
            m.Sesuai += x;
            y.Dulu += x;
            d -= x;
        }
        if (y.Dulu > Decimal(0) && y.Sisa() <= Decimal(0))
            y.HabisBaru = true;
    }
    QStringList nilaiMinus;
    for (const Minus& m : minus)
        if (m.Sesuai > Decimal(0))
            nilaiMinus << Tupel({Teks(m.NoTrans), Teks(m.Kode), N(m.Gudang), Angka(m.Sesuai),
                                 N(m.Sesuai == m.Terbuka ? 1 : 0), Tgl(Tanggal)});
    UbahBaris(
        conn,
        QStringLiteral(
            "INSERT INTO barang_hpp_minus (notrans, kodebarang, idgudang, qtydisesuaikan, disesuaikan, "
            "tgldisesuaikan)"),
        nilaiMinus,
        QStringLiteral(
            "qtydisesuaikan = qtydisesuaikan + VALUES(qtydisesuaikan), disesuaikan = VALUES(disesuaikan), "
            "tgldisesuaikan = IF(VALUES(disesuaikan) = 1, VALUES(tgldisesuaikan), tgldisesuaikan)"));
    QStringList nilaiLapisan;
    for (const Lapisan& y : lap)
        if (y.Dulu > Decimal(0))
            nilaiLapisan << Tupel({Teks(y.NoTrans), Teks(y.Kode), N(y.Gudang), Angka(y.Dulu),
                                   N(y.HabisBaru ? 1 : 0), Tgl(Tanggal)});
    UbahBaris(
        conn,
        QStringLiteral(
            "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, qtypakaidulu, habis, tglhabis)"),
        nilaiLapisan,
        QStringLiteral(
            "qtypakaidulu = qtypakaidulu + VALUES(qtypakaidulu), habis = IF(VALUES(habis) = 1, 1, habis), "
            "tglhabis = IF(VALUES(habis) = 1, VALUES(tglhabis), tglhabis)"));
}

// ---------------------------------------------------------------------------
// Give-back

bool HPPSudahDipakai(db::Connection& conn, const QString& NoTrans) {
    // A document's own slices from its own layers (an adjustment consuming every
    // warehouse) do not hold it: they go with it.
    Baca r(conn,
           QStringLiteral("SELECT IFNULL((SELECT SUM(qtypakai) FROM barang_hpp WHERE notrans = %1), 0) - "
                          "IFNULL((SELECT SUM(qtypakai) FROM barang_hpp_pakai WHERE notranspakai = %1 "
                          "AND notrans = %1), 0)")
               .arg(Teks(NoTrans)));
    return r.rows() > 0 && r.d(0, 0) > Decimal(0);
}

void KembalikanHPPPakai(db::Connection& conn, const QString& NoTrans, NLingkupGudang Lingkup,
                        int IdGudangPotongan) {
    if (HPPSudahDipakai(conn, NoTrans))
        RaiseRefusal(SBarangSudahDigunakan);
    const QString doc = Teks(NoTrans);
    const QString kunciDoc = Kunci(NoTrans);

    // Layer changes, by layer key: qtypakai and qtypakaidulu to take off.
    struct Kembali {
        QString NoTrans, Kode;
        int Gudang = 0;
        Decimal Pakai, Dulu;
    };
    std::map<QString, Kembali> kembali;
    auto tambah = [&](const QString& notrans, const QString& kode, int gudang, Decimal pakai, Decimal dulu) {
        Kembali& k = kembali[Kunci(notrans, kode, gudang)];
        k.NoTrans = notrans;
        k.Kode = kode;
        k.Gudang = gudang;
        k.Pakai += pakai;
        k.Dulu += dulu;
    };

    // 1. Receiving side: what the document's layers settled goes back to the settled
    // rows, newest first.
    {
        Baca dulu(conn, QStringLiteral("SELECT kodebarang, idgudang, qtypakaidulu FROM barang_hpp "
                                       "WHERE notrans = %1 AND qtypakaidulu > 0")
                            .arg(doc));
        if (dulu.rows() > 0) {
            QStringList kode;
            for (int i = 0; i < dulu.rows(); ++i)
                kode << dulu.s(i, 0);
            kode.removeDuplicates();
            Baca r(conn, QStringLiteral(
                             "SELECT notrans, kodebarang, idgudang, qtydisesuaikan FROM barang_hpp_minus "
                             "WHERE qtydisesuaikan > 0 AND kodebarang IN (%1) AND notrans <> %2 "
                             "ORDER BY tanggal DESC, notrans DESC, idgudang DESC")
                             .arg(DaftarTeks(kode), doc));
            std::vector<Decimal> sisa(size_t(r.rows()));
            for (int i = 0; i < r.rows(); ++i)
                sisa[size_t(i)] = r.d(i, 3);
            std::map<int, Decimal> buka; // row -> quantity reopened
            for (int j = 0; j < dulu.rows(); ++j) {
                Decimal R = dulu.d(j, 2);
                for (int i = 0; i < r.rows() && R > Decimal(0); ++i) {
                    if (Kunci(r.s(i, 1)) != Kunci(dulu.s(j, 0)))
                        continue;
                    if (Lingkup == lgGudangBaris && r.i(i, 2) != dulu.i(j, 1))
                        continue;
                    const Decimal x = std::min(R, sisa[size_t(i)]);
                    if (x <= Decimal(0))
                        continue;
                    sisa[size_t(i)] -= x;
                    buka[i] += x;
                    R -= x;
                }
            }
            QStringList nilai;
            for (const auto& [i, x] : buka)
                nilai << Tupel({Teks(r.s(i, 0)), Teks(r.s(i, 1)), N(r.i(i, 2)), Angka(x), QStringLiteral("0"),
                                QStringLiteral("NULL")});
            UbahBaris(
                conn,
                QStringLiteral("INSERT INTO barang_hpp_minus (notrans, kodebarang, idgudang, qtydisesuaikan, "
                               "disesuaikan, tgldisesuaikan)"),
                nilai,
                QStringLiteral("qtydisesuaikan = qtydisesuaikan - VALUES(qtydisesuaikan), disesuaikan = 0, "
                               "tgldisesuaikan = NULL"));
        }
    }

    // 2. Issuing side: what the slices took goes back to exactly those layers.
    Baca potongan(conn,
                  QStringLiteral("SELECT notrans, kodebarang, idgudang, SUM(qtypakai) FROM barang_hpp_pakai "
                                 "WHERE notranspakai = %1 GROUP BY notrans, kodebarang, idgudang")
                      .arg(doc));
    Baca minus(conn, QStringLiteral("SELECT kodebarang, idgudang, qtydisesuaikan FROM barang_hpp_minus "
                                    "WHERE notrans = %1 AND qtydisesuaikan > 0")
                         .arg(doc));
    if (potongan.rows() > 0) {
        QStringList notrans, kode;
        for (int i = 0; i < potongan.rows(); ++i) {
            notrans << potongan.s(i, 0);
            kode << potongan.s(i, 1);
        }
        notrans.removeDuplicates();
        kode.removeDuplicates();
        Baca r(conn, QStringLiteral(
                         "SELECT notrans, kodebarang, idgudang, qtypakai FROM barang_hpp "
                         "WHERE qtypakai > 0 AND notrans IN (%1) AND kodebarang IN (%2) ORDER BY idgudang")
                         .arg(DaftarTeks(notrans), DaftarTeks(kode)));
        QHash<QString, Decimal> pakai; // layer -> consumed quantity still to take off
        for (int i = 0; i < r.rows(); ++i)
            pakai.insert(Kunci(r.s(i, 0), r.s(i, 1), r.i(i, 2)), r.d(i, 3));
        for (int p = 0; p < potongan.rows(); ++p) {
            if (Kunci(potongan.s(p, 0)) == kunciDoc)
                continue; // the document's own layers go below
            Decimal q = potongan.d(p, 3);
            for (int i = 0; i < r.rows() && q > Decimal(0); ++i) {
                // A slice written without its warehouse matches the layer by document and
                // item in the warehouse the document issued from: one receiving document
                // (an adjustment) may hold layers of the item in several warehouses.
                if (Kunci(r.s(i, 0)) != Kunci(potongan.s(p, 0)) ||
                    Kunci(r.s(i, 1)) != Kunci(potongan.s(p, 1)))
                    continue;
                const int gudang = potongan.isNull(p, 2) ? IdGudangPotongan : potongan.i(p, 2);
                if (gudang != 0 && r.i(i, 2) != gudang)
                    continue;
                Decimal& ada = pakai[Kunci(r.s(i, 0), r.s(i, 1), r.i(i, 2))];
                const Decimal x = std::min(q, ada);
                if (x <= Decimal(0))
                    continue;
                ada -= x;
                q -= x;
                tambah(r.s(i, 0), r.s(i, 1), r.i(i, 2), x, Decimal());
            }
        }
    }
    // The part of its shortfall that later receipts settled goes back to the layers
    // that hold settled quantity, newest first, in the row's warehouse first.
    if (minus.rows() > 0) {
        QStringList kode;
        for (int i = 0; i < minus.rows(); ++i)
            kode << minus.s(i, 0);
        kode.removeDuplicates();
        Baca r(conn, QStringLiteral("SELECT notrans, kodebarang, idgudang, qtypakaidulu FROM barang_hpp "
                                    "WHERE qtypakaidulu > 0 AND kodebarang IN (%1) AND notrans <> %2 "
                                    "ORDER BY tanggal DESC, notrans DESC, idgudang DESC")
                         .arg(DaftarTeks(kode), doc));
        std::vector<Decimal> sisa(size_t(r.rows()));
        for (int i = 0; i < r.rows(); ++i)
            sisa[size_t(i)] = r.d(i, 3);
        for (int m = 0; m < minus.rows(); ++m) {
            Decimal R = minus.d(m, 2);
            for (int putaran = 0; putaran < 2; ++putaran) {
                for (int i = 0; i < r.rows() && R > Decimal(0); ++i) {
                    if (Kunci(r.s(i, 1)) != Kunci(minus.s(m, 0)))
                        continue;
                    if ((r.i(i, 2) == minus.i(m, 1)) != (putaran == 0))
                        continue;
                    const Decimal x = std::min(R, sisa[size_t(i)]);
                    if (x <= Decimal(0))
                        continue;
                    sisa[size_t(i)] -= x;
                    R -= x;
                    tambah(r.s(i, 0), r.s(i, 1), r.i(i, 2), Decimal(), x);
                }
            }
        }
    }
    QStringList nilai;
    for (const auto& [k, v] : kembali)
        nilai << Tupel({Teks(v.NoTrans), Teks(v.Kode), N(v.Gudang), Angka(v.Pakai), Angka(v.Dulu),
                        QStringLiteral("0"), QStringLiteral("NULL")});
    UbahBaris(
        conn,
        QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, idgudang, qtypakai, qtypakaidulu, "
                       "habis, tglhabis)"),
        nilai,
        QStringLiteral(
            "qtypakai = qtypakai - VALUES(qtypakai), qtypakaidulu = qtypakaidulu - VALUES(qtypakaidulu), "
            "habis = 0, tglhabis = NULL"));
    if (potongan.rows() > 0)
        conn.execute(QStringLiteral("DELETE FROM barang_hpp_pakai WHERE notranspakai = %1").arg(doc));
    conn.execute(QStringLiteral("DELETE FROM barang_hpp_minus WHERE notrans = %1").arg(doc));
    conn.execute(QStringLiteral("DELETE FROM barang_hpp WHERE notrans = %1").arg(doc));
}

// ---------------------------------------------------------------------------
// Transfer

void PostingHppMutasi(db::Connection& conn, const QString& NoMutasi, const QDate& Tanggal, int IdGudangAsal,
                      int IdGudangTujuan, const std::vector<TBarisStok>& Baris) {
    const QStringList kode = BarangDari(Baris, true);
    if (kode.isEmpty())
        return;
    // The destination layer's cost: the oldest open layer at the source, or the
    // item's last cost when the source has none, so that the stock arriving always
    // has a layer to be sold from.
    QHash<QString, Decimal> hpp;
    {
        Baca r(conn, QStringLiteral(
                         "SELECT h.kodebarang, h.hpp FROM barang_hpp h WHERE h.habis = 0 AND h.idgudang = %1 "
                         "AND h.kodebarang IN (%2) ORDER BY h.kodebarang, h.tanggal, h.notrans")
                         .arg(IdGudangAsal)
                         .arg(DaftarTeks(kode)));
        for (int i = 0; i < r.rows(); ++i)
            if (!hpp.contains(Kunci(r.s(i, 0))))
                hpp.insert(Kunci(r.s(i, 0)), r.d(i, 1));
        Baca b(conn,
               QStringLiteral("SELECT kodebarang, IFNULL(hargapokok, 0) FROM barang WHERE kodebarang IN (%1)")
                   .arg(DaftarTeks(kode)));
        for (int i = 0; i < b.rows(); ++i)
            if (!hpp.contains(Kunci(b.s(i, 0))))
                hpp.insert(Kunci(b.s(i, 0)), b.d(i, 1));
    }
    QStringList nilai;
    std::vector<TBarisStok> asal;
    for (const TBarisStok& b : Baris) {
        if (b.QtyDasar() <= Decimal(0))
            continue;
        nilai << Tupel({Teks(NoMutasi), Teks(b.KodeBarang), Tgl(Tanggal), Angka(b.QtyDasar()),
                        QStringLiteral("0"), QStringLiteral("0"), Angka(hpp.value(Kunci(b.KodeBarang))),
                        QStringLiteral("0"), N(IdGudangTujuan)});
        TBarisStok s = b;
        s.IdGudang = IdGudangAsal;
        asal.push_back(s);
    }
    conn.execute(
        QStringLiteral(
            "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, qtypakaidulu, "
            "hpp, habis, idgudang) VALUES %1 ON DUPLICATE KEY UPDATE qtybrg = qtybrg + VALUES(qtybrg)")
            .arg(nilai.join(QLatin1Char(','))));
    TDokumenHPP d;
    d.NoTrans = NoMutasi;
    d.Tanggal = Tanggal;
    d.JenisTransaksi = jtPenjualan; // transfers consume with slice kind 1
    PakaiHPP(conn, d, asal);
}
