#include "inventory/StokHppUnit.h"
#include "inventory/BacaSql.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"
#include "units/BatasKolom.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

const QString SBarangSudahDigunakan =
    QStringLiteral("Barang sudah digunakan di penjualan tidak dapat di unposting");

namespace {

using stokdb::Baca;
using stokdb::TglDari;

// ---- SQL text ----

using db::lit::List;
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

// ---- reading ----

// ---- writing ----

// An upsert of the stock tables: its rows, and what it does to a stored row.
TKsSQL Upsert(const QString& tabel, TSqlCode ubah) {
    TKsSQL sql;
    sql.TableName = tabel;
    sql.SetOnDuplicate(ubah);
    return sql;
}

// One cost layer (`barang_hpp`) as a document works on it.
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
    TSqlLiteral TglHabisSql; // the date of the document that used it up
    // Literals of the key, made once per layer rather than once per statement row.
    bool AdaSql = false;
    TSqlLiteral NoTransSql, KodeSql, TanggalSql;
    Decimal Sisa() const { return QtyBrg - QtyPakai - QtyPakaiDulu - Ambil - Dulu; }
};

} // namespace

// A batched upsert that must only change rows that exist: every row sent changes,
// so the server reports 2 per row; anything else means a row was missing and got
// inserted, which the caller's transaction must not keep.
// A few hundred rows a statement, so a rebuild's thousands stay within a packet.
void UbahBaris(db::Connection& conn, const TKsSQL& ubah) {
    constexpr int Potong = 500;
    const auto jalankan = [&conn](const TKsSQL& bagian) {
        const QString sql = bagian.InsertSQL();
        if (conn.execute(sql) != 2 * qint64(bagian.Rows.size()))
            throw db::DbError(0, QStringLiteral("Baris lapisan HPP tidak ditemukan"), sql);
    };
    // A document's few rows (the counter's case) go as they are, without a copy.
    if (ubah.Rows.size() <= Potong) {
        if (!ubah.Rows.isEmpty())
            jalankan(ubah);
        return;
    }
    for (int i = 0; i < ubah.Rows.size(); i += Potong) {
        TKsSQL bagian = ubah;
        bagian.Rows = ubah.Rows.mid(i, Potong);
        jalankan(bagian);
    }
}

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
    enum Kolom { kKode, kSatuan, kFaktor };
    Baca r(conn, QStringLiteral("SELECT s.kodebarang, s.idsatuan_konv, s.jumlahkonv * s.jumlahasli "
                                "FROM barang_satuan s JOIN barang b ON b.kodebarang = s.kodebarang "
                                "WHERE s.kodebarang IN (%1) AND IFNULL(b.idsatuan, -1) <> s.idsatuan_konv")
                     .arg(List(kode)));
    QHash<QString, Decimal> faktor;
    for (int i = 0; i < r.rows(); ++i)
        faktor.insert(Kunci(r.teks(i, kKode), r.bulat(i, kSatuan)), r.desimal(i, kFaktor));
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
    std::set<int> gudang;
    for (const TPasanganStok& p : Pasangan) {
        if (kode.isEmpty() || Kunci(kode.last()) != Kunci(p.KodeBarang))
            kode << p.KodeBarang;
        gudang.insert(p.IdGudang);
    }
    // One read locks each item and then its running-stock rows, item after item in
    // ascending code, the rows of an item by warehouse. The item rows come first: a
    // purchase or adjustment changes the item's last cost, and every document's
    // lines lock their item for reading; taking the items in one order before
    // anything else keeps stations from deadlocking. (The rows of an item in a
    // warehouse the document does not touch but another of its items does are
    // locked as well; that only makes the wait a little wider.)
    enum Kolom { kKode, kGudang };
    Baca ada(conn, QStringLiteral("SELECT b.kodebarang, s.idgudang FROM barang b LEFT JOIN stokakhir s "
                                  "ON s.kodebarang = b.kodebarang%1 WHERE b.kodebarang IN (%2) "
                                  "ORDER BY b.kodebarang, s.idgudang FOR UPDATE")
                       .arg(SemuaGudang ? QString()
                                        : QStringLiteral(" AND s.idgudang IN (%1)").arg(DaftarAngka(gudang)),
                            List(kode)));
    QSet<QString> sudahAda;
    for (int i = 0; i < ada.rows(); ++i)
        if (!ada.kosong(i, kGudang))
            sudahAda.insert(Kunci(ada.teks(i, kKode), ada.bulat(i, kGudang)));
    // A pair without its row gets one with 0, locked by its insert; the item's lock
    // above already keeps every other document away from it.
    TKsSQL baru = Upsert(QStringLiteral("stokakhir"), "stok = stok");
    for (const TPasanganStok& p : Pasangan)
        if (!sudahAda.contains(Kunci(p.KodeBarang, p.IdGudang)))
            baru.AddRow({{QStringLiteral("kodebarang"), p.KodeBarang},
                         {QStringLiteral("idgudang"), p.IdGudang},
                         {QStringLiteral("stok"), 0}});
    baru.ExecInsert(conn);
}

void KunciStok(db::Connection& conn, const std::vector<TBarisStok>& Baris, bool SemuaGudang) {
    KunciStok(conn, PasanganStok(Baris), SemuaGudang);
}

// ---------------------------------------------------------------------------
// What the lines may hold

void CekBarangAda(db::Connection& conn, const QStringList& KodeBarang) {
    if (KodeBarang.isEmpty())
        return;
    Baca r(conn,
           QStringLiteral("SELECT kodebarang FROM barang WHERE kodebarang IN (%1)").arg(List(KodeBarang)));
    QSet<QString> ada;
    for (int i = 0; i < r.rows(); ++i)
        ada.insert(Kunci(r.teks(i, 0)));
    for (const QString& k : KodeBarang)
        if (!ada.contains(Kunci(k)))
            RaiseRefusal(QStringLiteral("Barang %1 tidak ditemukan di data barang").arg(k));
}

void CekQtyKolom(db::Connection& conn, const std::vector<TBarisStok>& Baris) {
    // The running stock's column is as narrow as the layers' and the slices'.
    std::vector<TIsiKolom> isi;
    isi.reserve(Baris.size());
    for (const TBarisStok& b : Baris)
        isi.push_back({QStringLiteral("stok"), QVariant::fromValue(b.QtyDasar()), QStringLiteral("Qty")});
    CekKolom(conn, QStringLiteral("stokakhir"), isi);
}

// ---------------------------------------------------------------------------
// The stock limit

bool StokDibatasi(const QString& JualStokNol) {
    return JualStokNol == QLatin1String("0");
}

void CekStokKeluar(db::Connection& conn, const std::vector<TBarisStok>& Baris, const QString& Teks) {
    std::map<QString, Decimal> perlu;
    for (const TBarisStok& b : Baris)
        if (b.QtyDasar() > Decimal(0))
            perlu[Kunci(b.KodeBarang, b.IdGudang)] += b.QtyDasar();
    if (perlu.empty())
        return;
    QStringList kode, gudang;
    for (const TBarisStok& b : Baris) {
        kode << b.KodeBarang;
        gudang << IntToSQL(b.IdGudang);
    }
    kode.removeDuplicates();
    gudang.removeDuplicates();
    enum Kolom { kKode, kGudang, kStok, kBarang };
    Baca r(conn,
           QStringLiteral("SELECT b.kodebarang, s.idgudang, s.stok, UPPER(IFNULL(b.grup, '')) = 'BARANG' "
                          "FROM barang b LEFT JOIN stokakhir s ON s.kodebarang = b.kodebarang "
                          "AND s.idgudang IN (%2) WHERE b.kodebarang IN (%1)")
               .arg(List(kode), gudang.join(QLatin1Char(','))));
    QSet<QString> barang;
    QHash<QString, Decimal> stok;
    for (int i = 0; i < r.rows(); ++i) {
        if (r.bulat(i, kBarang) == 0)
            continue;
        barang.insert(Kunci(r.teks(i, kKode)));
        stok.insert(Kunci(r.teks(i, kKode), r.bulat(i, kGudang)), r.desimal(i, kStok));
    }
    for (const auto& [k, q] : perlu)
        if (barang.contains(k.section(QChar(0x1f), 0, 0)) && q > stok.value(k))
            RaiseRefusal(Teks);
}

// ---------------------------------------------------------------------------
// Running stock

void UbahStokAkhir(db::Connection& conn, const std::vector<TBarisStok>& Baris, int Arah) {
    // Lines are applied one by one (a later row of the same key adds to the first).
    TKsSQL stok = Upsert(QStringLiteral("stokakhir"), "stok = stok + VALUES(stok)");
    for (const TBarisStok& b : Baris) {
        const Decimal q = Arah < 0 ? -b.QtyDasar() : b.QtyDasar();
        if (q.isZero())
            continue;
        stok.AddRow({{QStringLiteral("kodebarang"), b.KodeBarang},
                     {QStringLiteral("idgudang"), b.IdGudang},
                     {QStringLiteral("stok"), q}});
    }
    stok.ExecInsert(conn);
}

// ---------------------------------------------------------------------------
// Consumption

namespace {

// What PakaiHPP reads in its one query: the open layers of its items (oldest
// first), each item's last cost, and each document's highest slice number so far.
struct TBacaanPakai {
    std::vector<Lapisan> Terbuka;
    QHash<QString, Decimal> HargaPokok; // item key -> barang.hargapokok
    QHash<QString, int> NoUrutAkhir;    // document key -> its highest slice number
};

TBacaanPakai BacaPakai(db::Connection& conn, const QStringList& dokumen, bool semuaGudang,
                       const QStringList& kode, const std::set<int>& gudang) {
    // One UNION, so that the three reads cost one round trip; each kind of row
    // fills its own columns and leaves the others NULL.
    enum Jenis { jLapisan, jHargaPokok, jNoUrut };
    enum Kolom {
        kJenis,
        kNoTrans,
        kKode,
        kGudang,
        kTanggal,
        kQtyBrg,
        kQtyPakai,
        kQtyPakaiDulu,
        kHpp,
        kHargaPokok,
        kNoUrutAkhir
    };
    const QString daftarKode = List(kode);
    QString sql = QStringLiteral("SELECT 0 jenis, notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, "
                                 "qtypakaidulu, hpp, NULL hargapokok, NULL nourutakhir FROM barang_hpp "
                                 "WHERE habis = 0 AND kodebarang IN (%1)")
                      .arg(daftarKode);
    if (!semuaGudang)
        sql += QStringLiteral(" AND idgudang IN (%1)").arg(DaftarAngka(gudang));
    sql += QStringLiteral(" UNION ALL SELECT 1, NULL, kodebarang, NULL, NULL, NULL, NULL, NULL, NULL, "
                          "IFNULL(hargapokok, 0), NULL FROM barang WHERE kodebarang IN (%1)")
               .arg(daftarKode);
    sql +=
        QStringLiteral(" UNION ALL SELECT 2, notranspakai, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                       "MAX(nourut) FROM barang_hpp_pakai WHERE notranspakai IN (%1) GROUP BY notranspakai "
                       "ORDER BY jenis, tanggal, notrans, idgudang")
            .arg(List(dokumen));
    TBacaanPakai out;
    Baca r(conn, sql);
    out.Terbuka.reserve(size_t(r.rows()));
    for (int i = 0; i < r.rows(); ++i) {
        switch (r.bulat(i, kJenis)) {
        case jHargaPokok:
            out.HargaPokok.insert(Kunci(r.teks(i, kKode)), r.desimal(i, kHargaPokok));
            break;
        case jNoUrut:
            out.NoUrutAkhir.insert(Kunci(r.teks(i, kNoTrans)), r.bulat(i, kNoUrutAkhir));
            break;
        default: {
            Lapisan y;
            y.NoTrans = r.teks(i, kNoTrans);
            y.Kode = r.teks(i, kKode);
            y.Gudang = r.bulat(i, kGudang);
            y.Tanggal = r.tanggal(i, kTanggal);
            y.QtyBrg = r.desimal(i, kQtyBrg);
            y.QtyPakai = r.desimal(i, kQtyPakai);
            y.QtyPakaiDulu = r.desimal(i, kQtyPakaiDulu);
            y.Hpp = r.desimal(i, kHpp);
            out.Terbuka.push_back(std::move(y));
        }
        }
    }
    return out;
}

// The key literals of a layer, made the first time a statement needs them.
void IsiSql(Lapisan& y) {
    if (y.AdaSql)
        return;
    y.AdaSql = true;
    y.NoTransSql = QuotedSQL(y.NoTrans);
    y.KodeSql = QuotedSQL(y.Kode);
    y.TanggalSql = DateOrNull(y.Tanggal);
}

} // namespace

std::vector<THasilPakai> PakaiHPP(db::Connection& conn, const TDokumenHPP& Dokumen,
                                  const std::vector<TBarisStok>& Baris) {
    return PakaiHPPBanyak(conn, {TPakaiDokumen{Dokumen, Baris}}).front();
}

std::vector<std::vector<THasilPakai>> PakaiHPPBanyak(db::Connection& conn,
                                                     const std::vector<TPakaiDokumen>& Dokumen) {
    std::vector<std::vector<THasilPakai>> hasil(Dokumen.size());
    std::set<int> gudang;
    std::vector<TBarisStok> semuaBaris;
    QStringList nomor;
    const bool semua = !Dokumen.empty() && Dokumen.front().Dokumen.Lingkup == lgSemuaGudang;
    for (size_t d = 0; d < Dokumen.size(); ++d) {
        const TPakaiDokumen& dok = Dokumen[d];
        if (dok.Dokumen.Lingkup != Dokumen.front().Dokumen.Lingkup)
            throw std::logic_error("PakaiHPPBanyak: documents of one warehouse scope");
        hasil[d].resize(dok.Baris.size());
        for (size_t i = 0; i < dok.Baris.size(); ++i) {
            hasil[d][i].QtyDasar = dok.Baris[i].QtyDasar();
            if (hasil[d][i].QtyDasar > Decimal(0))
                gudang.insert(dok.Baris[i].IdGudang);
        }
        semuaBaris.insert(semuaBaris.end(), dok.Baris.begin(), dok.Baris.end());
        nomor << dok.Dokumen.NoTrans;
    }
    if (gudang.empty())
        return hasil;
    TBacaanPakai baca = BacaPakai(conn, nomor, semua, BarangDari(semuaBaris, true), gudang);
    std::vector<Lapisan>& lap = baca.Terbuka;
    QHash<QString, std::vector<int>> kelompok; // (item[, warehouse]) -> open layers, oldest first
    for (size_t i = 0; i < lap.size(); ++i)
        kelompok[semua ? Kunci(lap[i].Kode) : Kunci(lap[i].Kode, lap[i].Gudang)].push_back(int(i));

    // Document after document, oldest layers first, line by line; each slice taken
    // is one barang_hpp_pakai row of its document.
    TKsSQL potongan;
    potongan.TableName = QStringLiteral("barang_hpp_pakai");
    TKsSQL minus = Upsert(QStringLiteral("barang_hpp_minus"), "qtypakai = qtypakai + VALUES(qtypakai)");
    for (size_t d = 0; d < Dokumen.size(); ++d) {
        const TDokumenHPP& dokumen = Dokumen[d].Dokumen;
        const std::vector<TBarisStok>& baris = Dokumen[d].Baris;
        int nourut = baca.NoUrutAkhir.value(Kunci(dokumen.NoTrans));
        const TSqlLiteral doc = QuotedSQL(dokumen.NoTrans);
        const TSqlLiteral tglDoc = DateOrNull(dokumen.Tanggal);
        const TSqlLiteral jenis = IntToSQL(dokumen.JenisTransaksi);
        std::map<QString, std::pair<const TBarisStok*, Decimal>>
            kurang; // (item, warehouse) -> line, quantity
        for (size_t i = 0; i < baris.size(); ++i) {
            const TBarisStok& b = baris[i];
            THasilPakai& h = hasil[d][i];
            if (h.QtyDasar <= Decimal(0))
                continue;
            h.HargaPokokBarang = baca.HargaPokok.value(Kunci(b.KodeBarang));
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
                        IsiSql(y);
                        potongan.AddRow({{QStringLiteral("notranspakai"), doc},
                                         {QStringLiteral("kodebarang"), y.KodeSql},
                                         {QStringLiteral("nourut"), ++nourut},
                                         {QStringLiteral("tanggal"), tglDoc},
                                         {QStringLiteral("notrans"), y.NoTransSql},
                                         {QStringLiteral("jenistransaksi"), jenis},
                                         {QStringLiteral("qtypakai"), ambil},
                                         {QStringLiteral("idgudang"),
                                          dokumen.GudangDiPotongan ? QVariant(y.Gudang) : QVariant()},
                                         {QStringLiteral("tglbrgmasuk"),
                                          dokumen.GudangDiPotongan ? y.TanggalSql : TSqlLiteral()}});
                    }
                    if (y.Sisa() <= Decimal(0)) {
                        y.Habis = true;
                        y.HabisBaru = true;
                        y.TglHabisSql = tglDoc;
                    }
                }
            }
            if (perlu > Decimal(0)) {
                h.QtyKurang = perlu;
                h.Biaya += perlu * h.HargaPokokBarang;
                if (dokumen.CatatKekurangan) {
                    auto& k = kurang[Kunci(b.KodeBarang, b.IdGudang)];
                    if (!k.first)
                        k.first = &b;
                    k.second += perlu;
                }
            }
        }
        // What the layers did not cover: one unsettled row per item and warehouse,
        // at the item's last cost.
        for (const auto& [k, v] : kurang)
            minus.AddRow({{QStringLiteral("notrans"), doc},
                          {QStringLiteral("kodebarang"), v.first->KodeBarang},
                          {QStringLiteral("tanggal"), tglDoc},
                          {QStringLiteral("qtypakai"), v.second},
                          {QStringLiteral("hpp"), baca.HargaPokok.value(Kunci(v.first->KodeBarang))},
                          {QStringLiteral("idgudang"), v.first->IdGudang}});
    }

    TKsSQL ubahLapisan =
        Upsert(QStringLiteral("barang_hpp"),
               "qtypakai = qtypakai + VALUES(qtypakai), habis = IF(VALUES(habis) = 1, 1, habis), "
               "tglhabis = IF(VALUES(habis) = 1, VALUES(tglhabis), tglhabis)");
    for (Lapisan& y : lap)
        if (y.Ambil > Decimal(0) || y.HabisBaru) {
            IsiSql(y);
            ubahLapisan.AddRow({{QStringLiteral("notrans"), y.NoTransSql},
                                {QStringLiteral("kodebarang"), y.KodeSql},
                                {QStringLiteral("idgudang"), y.Gudang},
                                {QStringLiteral("qtypakai"), y.Ambil},
                                {QStringLiteral("habis"), y.HabisBaru ? 1 : 0},
                                {QStringLiteral("tglhabis"), y.HabisBaru ? y.TglHabisSql : TSqlLiteral()}});
        }
    UbahBaris(conn, ubahLapisan);
    // Slices in chunks: a batch of many documents stays below the server's packet limit.
    constexpr qsizetype Potong = 2000;
    for (qsizetype awal = 0; awal < potongan.Rows.size(); awal += Potong) {
        TKsSQL bagian;
        bagian.TableName = potongan.TableName;
        bagian.Fields = potongan.Fields;
        bagian.Rows = potongan.Rows.mid(awal, Potong);
        bagian.ExecInsert(conn);
    }
    minus.ExecInsert(conn);
    return hasil;
}

std::vector<Decimal> HargaPokokBaris(const QString& MetodeHPP, const std::vector<TBarisStok>& Baris,
                                     const std::vector<THasilPakai>& Hasil) {
    struct Barang {
        Decimal Biaya, QtyDasar, HargaPokok;
        bool Dipakai = false, AdaLapisan = false;
    };
    QHash<QString, Barang> barang;
    for (size_t i = 0; i < Baris.size(); ++i) {
        const THasilPakai& h = Hasil[i];
        if (h.QtyDasar.isZero())
            continue; // nothing issued: no cost of its own to share
        Barang& b = barang[Baris[i].KodeBarang];
        b.Biaya += h.Biaya;
        b.QtyDasar += h.QtyDasar;
        b.HargaPokok = h.HargaPokokBarang;
        b.Dipakai = true;
        b.AdaLapisan = b.AdaLapisan || h.AdaLapisan;
    }
    const bool fifo = MetodeHPP == QLatin1String("FIFO");
    std::vector<Decimal> harga;
    harga.reserve(Baris.size());
    for (size_t i = 0; i < Baris.size(); ++i) {
        const auto b = barang.constFind(Baris[i].KodeBarang);
        const Decimal f = Baris[i].Faktor;
        if (b == barang.cend())
            harga.push_back(Hasil[i].HargaPokokBarang * f);
        else if (fifo && b->AdaLapisan)
            harga.push_back(b->Biaya * f /
                            b->QtyDasar); // divided last: a box keeps 12 × the exact piece cost
        else
            harga.push_back(b->HargaPokok * f);
    }
    return harga;
}

// ---------------------------------------------------------------------------
// Settlement

void SesuaikanHPPMinus(db::Connection& conn, const QString& NoTrans, const std::vector<TBarisStok>& Baris,
                       const QDate& Tanggal, NLingkupGudang Lingkup) {
    const QStringList kode = BarangDari(Baris, true);
    if (kode.isEmpty())
        return;
    const bool semua = Lingkup == lgSemuaGudang;
    // The unsettled rows of the items, oldest first, grouped by item (and warehouse).
    struct Minus {
        QString NoTrans, Kode;
        int Gudang = 0;
        Decimal Terbuka; // unsettled
        Decimal Sesuai;  // settled now
    };
    std::vector<Minus> minus;
    QHash<QString, std::vector<int>> kelompok;
    {
        enum Kolom { kNoTrans, kKode, kGudang, kTerbuka };
        Baca r(conn,
               QStringLiteral(
                   "SELECT notrans, kodebarang, idgudang, qtypakai - qtydisesuaikan FROM barang_hpp_minus "
                   "WHERE disesuaikan = 0 AND kodebarang IN (%1) ORDER BY tanggal, notrans, idgudang")
                   .arg(List(kode)));
        for (int i = 0; i < r.rows(); ++i) {
            Minus m{r.teks(i, kNoTrans), r.teks(i, kKode), r.bulat(i, kGudang), r.desimal(i, kTerbuka),
                    Decimal()};
            if (m.Terbuka <= Decimal(0) || Kunci(m.NoTrans) == Kunci(NoTrans))
                continue;
            kelompok[semua ? Kunci(m.Kode) : Kunci(m.Kode, m.Gudang)].push_back(int(minus.size()));
            minus.push_back(m);
        }
    }
    if (minus.empty())
        return;
    // The receiving document's own layers of those items.
    std::vector<Lapisan> lap;
    QHash<QString, int> lapisanDokumen;
    {
        enum Kolom { kKode, kGudang, kQtyBrg, kQtyPakai, kQtyPakaiDulu };
        Baca r(conn,
               QStringLiteral("SELECT kodebarang, idgudang, qtybrg, qtypakai, qtypakaidulu FROM barang_hpp "
                              "WHERE notrans = %1 AND kodebarang IN (%2)")
                   .arg(QuotedSQL(NoTrans), List(kode)));
        for (int i = 0; i < r.rows(); ++i) {
            Lapisan y;
            y.NoTrans = NoTrans;
            y.Kode = r.teks(i, kKode);
            y.Gudang = r.bulat(i, kGudang);
            y.QtyBrg = r.desimal(i, kQtyBrg);
            y.QtyPakai = r.desimal(i, kQtyPakai);
            y.QtyPakaiDulu = r.desimal(i, kQtyPakaiDulu);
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
    const TSqlLiteral tgl = DateOrNull(Tanggal);
    TKsSQL ubahMinus =
        Upsert(QStringLiteral("barang_hpp_minus"),
               "qtydisesuaikan = qtydisesuaikan + VALUES(qtydisesuaikan), disesuaikan = VALUES(disesuaikan), "
               "tgldisesuaikan = IF(VALUES(disesuaikan) = 1, VALUES(tgldisesuaikan), tgldisesuaikan)");
    for (const Minus& m : minus)
        if (m.Sesuai > Decimal(0))
            ubahMinus.AddRow({{QStringLiteral("notrans"), m.NoTrans},
                              {QStringLiteral("kodebarang"), m.Kode},
                              {QStringLiteral("idgudang"), m.Gudang},
                              {QStringLiteral("qtydisesuaikan"), m.Sesuai},
                              {QStringLiteral("disesuaikan"), m.Sesuai == m.Terbuka ? 1 : 0},
                              {QStringLiteral("tgldisesuaikan"), tgl}});
    UbahBaris(conn, ubahMinus);
    TKsSQL ubahLapisan =
        Upsert(QStringLiteral("barang_hpp"),
               "qtypakaidulu = qtypakaidulu + VALUES(qtypakaidulu), habis = IF(VALUES(habis) = 1, 1, habis), "
               "tglhabis = IF(VALUES(habis) = 1, VALUES(tglhabis), tglhabis)");
    for (const Lapisan& y : lap)
        if (y.Dulu > Decimal(0))
            ubahLapisan.AddRow({{QStringLiteral("notrans"), y.NoTrans},
                                {QStringLiteral("kodebarang"), y.Kode},
                                {QStringLiteral("idgudang"), y.Gudang},
                                {QStringLiteral("qtypakaidulu"), y.Dulu},
                                {QStringLiteral("habis"), y.HabisBaru ? 1 : 0},
                                {QStringLiteral("tglhabis"), tgl}});
    UbahBaris(conn, ubahLapisan);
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
               .arg(QuotedSQL(NoTrans)));
    return r.rows() > 0 && r.desimal(0, 0) > Decimal(0);
}

void BukaMinusLagi(db::Connection& conn, const std::vector<TBukaLagi>& Baris) {
    TKsSQL ubah = Upsert(QStringLiteral("barang_hpp_minus"),
                         "qtydisesuaikan = qtydisesuaikan - VALUES(qtydisesuaikan), disesuaikan = 0, "
                         "tgldisesuaikan = NULL");
    for (const TBukaLagi& m : Baris)
        if (m.Buka > Decimal(0))
            ubah.AddRow({{QStringLiteral("notrans"), m.NoTrans},
                         {QStringLiteral("kodebarang"), m.Kode},
                         {QStringLiteral("idgudang"), m.Gudang},
                         {QStringLiteral("qtydisesuaikan"), m.Buka},
                         {QStringLiteral("disesuaikan"), 0},
                         {QStringLiteral("tgldisesuaikan"), QVariant()}});
    UbahBaris(conn, ubah);
}

namespace {

// What a give-back takes off other documents' layers, gathered per layer so that
// they change in one statement.
class TPengembalianLapisan {
public:
    void Tambah(const QString& notrans, const QString& kode, int gudang, Decimal pakai, Decimal dulu) {
        Kembali& k = m_lapisan[Kunci(notrans, kode, gudang)];
        k.NoTrans = notrans;
        k.Kode = kode;
        k.Gudang = gudang;
        k.Pakai += pakai;
        k.Dulu += dulu;
    }
    // qtypakai and qtypakaidulu go down, and the layers are open again.
    void Tulis(db::Connection& conn) const {
        TKsSQL ubah =
            Upsert(QStringLiteral("barang_hpp"),
                   "qtypakai = qtypakai - VALUES(qtypakai), "
                   "qtypakaidulu = qtypakaidulu - VALUES(qtypakaidulu), habis = 0, tglhabis = NULL");
        for (const auto& [kunci, k] : m_lapisan)
            ubah.AddRow({{QStringLiteral("notrans"), k.NoTrans},
                         {QStringLiteral("kodebarang"), k.Kode},
                         {QStringLiteral("idgudang"), k.Gudang},
                         {QStringLiteral("qtypakai"), k.Pakai},
                         {QStringLiteral("qtypakaidulu"), k.Dulu},
                         {QStringLiteral("habis"), 0},
                         {QStringLiteral("tglhabis"), QVariant()}});
        UbahBaris(conn, ubah);
    }

private:
    struct Kembali {
        QString NoTrans, Kode;
        int Gudang = 0;
        Decimal Pakai; // consumption taken off
        Decimal Dulu;  // settlement taken off
    };
    std::map<QString, Kembali> m_lapisan;
};

// Receiving side: what the document's layers settled goes back to the settled
// unsettled-issue rows of their item, newest first, in the layer's warehouse (or
// any warehouse with lgSemuaGudang); those rows are unsettled again.
void KembalikanPenyelesaian(db::Connection& conn, const QString& NoTrans, NLingkupGudang Lingkup) {
    const QString doc = QuotedSQL(NoTrans);
    struct Dulu {
        QString Kode;
        int Gudang = 0;
        Decimal Qty; // qtypakaidulu of the document's layer
    };
    std::vector<Dulu> dulu;
    {
        enum Kolom { kKode, kGudang, kQtyPakaiDulu };
        Baca r(conn, QStringLiteral("SELECT kodebarang, idgudang, qtypakaidulu FROM barang_hpp "
                                    "WHERE notrans = %1 AND qtypakaidulu > 0")
                         .arg(doc));
        for (int i = 0; i < r.rows(); ++i)
            dulu.push_back({r.teks(i, kKode), r.bulat(i, kGudang), r.desimal(i, kQtyPakaiDulu)});
    }
    if (dulu.empty())
        return;
    QStringList kode;
    for (const Dulu& d : dulu)
        kode << d.Kode;
    kode.removeDuplicates();
    std::vector<TBukaLagi> selesai; // Sisa: qtydisesuaikan still to take back
    {
        enum Kolom { kNoTrans, kKode, kGudang, kQtyDisesuaikan };
        Baca r(conn,
               QStringLiteral("SELECT notrans, kodebarang, idgudang, qtydisesuaikan FROM barang_hpp_minus "
                              "WHERE qtydisesuaikan > 0 AND kodebarang IN (%1) AND notrans <> %2 "
                              "ORDER BY tanggal DESC, notrans DESC, idgudang DESC")
                   .arg(List(kode), doc));
        for (int i = 0; i < r.rows(); ++i)
            selesai.push_back({r.teks(i, kNoTrans), r.teks(i, kKode), r.bulat(i, kGudang),
                               r.desimal(i, kQtyDisesuaikan), Decimal()});
    }
    for (const Dulu& d : dulu) {
        Decimal sisa = d.Qty;
        for (TBukaLagi& m : selesai) {
            if (sisa <= Decimal(0))
                break;
            if (Kunci(m.Kode) != Kunci(d.Kode))
                continue;
            if (Lingkup == lgGudangBaris && m.Gudang != d.Gudang)
                continue;
            const Decimal x = std::min(sisa, m.Sisa);
            if (x <= Decimal(0))
                continue;
            m.Sisa -= x;
            m.Buka += x;
            sisa -= x;
        }
    }
    BukaMinusLagi(conn, selesai);
}

// Issuing side: what the document's slices took goes back to exactly those
// layers. A slice written without its warehouse (a purchase return's) matches its
// layer by document and item in IdGudangPotongan, the warehouse the document
// issued from (one receiving document may hold layers of the item in several
// warehouses); with 0, in any warehouse. Returns whether the document has slices.
bool KembalikanPotongan(db::Connection& conn, const QString& NoTrans, int IdGudangPotongan,
                        TPengembalianLapisan& kembali) {
    struct Potongan {
        QString NoTrans, Kode;
        int Gudang = 0; // 0: written without warehouse
        Decimal Qty;
    };
    std::vector<Potongan> potongan;
    {
        enum Kolom { kNoTrans, kKode, kGudang, kQtyPakai };
        Baca r(conn,
               QStringLiteral("SELECT notrans, kodebarang, idgudang, SUM(qtypakai) FROM barang_hpp_pakai "
                              "WHERE notranspakai = %1 GROUP BY notrans, kodebarang, idgudang")
                   .arg(QuotedSQL(NoTrans)));
        for (int i = 0; i < r.rows(); ++i)
            potongan.push_back({r.teks(i, kNoTrans), r.teks(i, kKode),
                                r.kosong(i, kGudang) ? IdGudangPotongan : r.bulat(i, kGudang),
                                r.desimal(i, kQtyPakai)});
    }
    if (potongan.empty())
        return false;
    QStringList notrans, kode;
    for (const Potongan& p : potongan) {
        notrans << p.NoTrans;
        kode << p.Kode;
    }
    notrans.removeDuplicates();
    kode.removeDuplicates();
    struct Dipakai {
        QString NoTrans, Kode;
        int Gudang = 0;
        Decimal Sisa; // qtypakai still to take off
    };
    std::vector<Dipakai> lap;
    {
        enum Kolom { kNoTrans, kKode, kGudang, kQtyPakai };
        Baca r(conn, QStringLiteral(
                         "SELECT notrans, kodebarang, idgudang, qtypakai FROM barang_hpp "
                         "WHERE qtypakai > 0 AND notrans IN (%1) AND kodebarang IN (%2) ORDER BY idgudang")
                         .arg(List(notrans), List(kode)));
        for (int i = 0; i < r.rows(); ++i)
            lap.push_back(
                {r.teks(i, kNoTrans), r.teks(i, kKode), r.bulat(i, kGudang), r.desimal(i, kQtyPakai)});
    }
    const QString kunciDoc = Kunci(NoTrans);
    for (const Potongan& p : potongan) {
        if (Kunci(p.NoTrans) == kunciDoc)
            continue; // the document's own layers go with it
        Decimal q = p.Qty;
        for (Dipakai& y : lap) {
            if (q <= Decimal(0))
                break;
            if (Kunci(y.NoTrans) != Kunci(p.NoTrans) || Kunci(y.Kode) != Kunci(p.Kode))
                continue;
            if (p.Gudang != 0 && y.Gudang != p.Gudang)
                continue;
            const Decimal x = std::min(q, y.Sisa);
            if (x <= Decimal(0))
                continue;
            y.Sisa -= x;
            q -= x;
            kembali.Tambah(y.NoTrans, y.Kode, y.Gudang, x, Decimal());
        }
    }
    return true;
}

// Issuing side, the shortfall: the part of the document's unsettled rows that
// later receipts settled goes back to the layers holding settled quantity, newest
// first, those of the row's own warehouse before the others.
void KembalikanKekurangan(db::Connection& conn, const QString& NoTrans, TPengembalianLapisan& kembali) {
    const QString doc = QuotedSQL(NoTrans);
    struct Kurang {
        QString Kode;
        int Gudang = 0;
        Decimal Qty; // qtydisesuaikan
    };
    std::vector<Kurang> kurang;
    {
        enum Kolom { kKode, kGudang, kQtyDisesuaikan };
        Baca r(conn, QStringLiteral("SELECT kodebarang, idgudang, qtydisesuaikan FROM barang_hpp_minus "
                                    "WHERE notrans = %1 AND qtydisesuaikan > 0")
                         .arg(doc));
        for (int i = 0; i < r.rows(); ++i)
            kurang.push_back({r.teks(i, kKode), r.bulat(i, kGudang), r.desimal(i, kQtyDisesuaikan)});
    }
    if (kurang.empty())
        return;
    QStringList kode;
    for (const Kurang& k : kurang)
        kode << k.Kode;
    kode.removeDuplicates();
    struct Menyelesaikan {
        QString NoTrans, Kode;
        int Gudang = 0;
        Decimal Sisa; // qtypakaidulu still to take off
    };
    std::vector<Menyelesaikan> lap;
    {
        enum Kolom { kNoTrans, kKode, kGudang, kQtyPakaiDulu };
        Baca r(conn, QStringLiteral("SELECT notrans, kodebarang, idgudang, qtypakaidulu FROM barang_hpp "
                                    "WHERE qtypakaidulu > 0 AND kodebarang IN (%1) AND notrans <> %2 "
                                    "ORDER BY tanggal DESC, notrans DESC, idgudang DESC")
                         .arg(List(kode), doc));
        for (int i = 0; i < r.rows(); ++i)
            lap.push_back(
                {r.teks(i, kNoTrans), r.teks(i, kKode), r.bulat(i, kGudang), r.desimal(i, kQtyPakaiDulu)});
    }
    for (const Kurang& k : kurang) {
        Decimal sisa = k.Qty;
        for (const bool gudangSendiri : {true, false}) {
            for (Menyelesaikan& y : lap) {
                if (sisa <= Decimal(0))
                    break;
                if (Kunci(y.Kode) != Kunci(k.Kode) || (y.Gudang == k.Gudang) != gudangSendiri)
                    continue;
                const Decimal x = std::min(sisa, y.Sisa);
                if (x <= Decimal(0))
                    continue;
                y.Sisa -= x;
                sisa -= x;
                kembali.Tambah(y.NoTrans, y.Kode, y.Gudang, Decimal(), x);
            }
        }
    }
}

} // namespace

void KembalikanHPPPakai(db::Connection& conn, const QString& NoTrans, NLingkupGudang Lingkup,
                        int IdGudangPotongan) {
    if (HPPSudahDipakai(conn, NoTrans))
        RaiseRefusal(SBarangSudahDigunakan);
    KembalikanPenyelesaian(conn, NoTrans, Lingkup);
    TPengembalianLapisan kembali;
    const bool adaPotongan = KembalikanPotongan(conn, NoTrans, IdGudangPotongan, kembali);
    KembalikanKekurangan(conn, NoTrans, kembali);
    kembali.Tulis(conn);
    // Then the document's own slices, unsettled rows and layers go.
    const QString doc = QuotedSQL(NoTrans);
    if (adaPotongan)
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
        enum Kolom { kKode, kHpp };
        Baca r(conn, QStringLiteral(
                         "SELECT h.kodebarang, h.hpp FROM barang_hpp h WHERE h.habis = 0 AND h.idgudang = %1 "
                         "AND h.kodebarang IN (%2) ORDER BY h.kodebarang, h.tanggal, h.notrans")
                         .arg(IdGudangAsal)
                         .arg(List(kode)));
        for (int i = 0; i < r.rows(); ++i)
            if (!hpp.contains(Kunci(r.teks(i, kKode))))
                hpp.insert(Kunci(r.teks(i, kKode)), r.desimal(i, kHpp));
    }
    {
        enum Kolom { kKode, kHargaPokok };
        Baca b(conn,
               QStringLiteral("SELECT kodebarang, IFNULL(hargapokok, 0) FROM barang WHERE kodebarang IN (%1)")
                   .arg(List(kode)));
        for (int i = 0; i < b.rows(); ++i)
            if (!hpp.contains(Kunci(b.teks(i, kKode))))
                hpp.insert(Kunci(b.teks(i, kKode)), b.desimal(i, kHargaPokok));
    }
    TKsSQL lapisan = Upsert(QStringLiteral("barang_hpp"), "qtybrg = qtybrg + VALUES(qtybrg)");
    const TSqlLiteral tgl = DateOrNull(Tanggal);
    std::vector<TBarisStok> asal;
    for (const TBarisStok& b : Baris) {
        if (b.QtyDasar() <= Decimal(0))
            continue;
        lapisan.AddRow({{QStringLiteral("notrans"), NoMutasi},
                        {QStringLiteral("kodebarang"), b.KodeBarang},
                        {QStringLiteral("tanggal"), tgl},
                        {QStringLiteral("qtybrg"), b.QtyDasar()},
                        {QStringLiteral("qtypakai"), 0},
                        {QStringLiteral("qtypakaidulu"), 0},
                        {QStringLiteral("hpp"), hpp.value(Kunci(b.KodeBarang))},
                        {QStringLiteral("habis"), 0},
                        {QStringLiteral("idgudang"), IdGudangTujuan}});
        TBarisStok s = b;
        s.IdGudang = IdGudangAsal;
        asal.push_back(s);
    }
    lapisan.ExecInsert(conn);
    TDokumenHPP d;
    d.NoTrans = NoMutasi;
    d.Tanggal = Tanggal;
    d.JenisTransaksi = jtPenjualan; // transfers consume with slice kind 1
    PakaiHPP(conn, d, asal);
}
