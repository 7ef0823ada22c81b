#include "inventory/LaporanStokAkhir.h"
#include "inventory/SalinanBarang.h"
#include "platform/DbQuery.h"
#include "platform/Decimal.h"
#include <QHash>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace {

constexpr qint64 Kosong = std::numeric_limits<qint64>::min(); // a NULL id

// The item side of the report, one row per item in the report's order.
struct Salinan {
    bool Ada = false;
    QByteArray Versi; // the versions read before the rows were
    std::vector<db::FieldDef> Fields;
    int KolStok = -1, KolGudang = -1, KolNamaGudang = -1;
    SelTeks Sel; // each item's cells, Fields.size() per item
    std::vector<qint64> Kategori, Merk;
    QHash<QByteArray, qint32> Kunci; // the folded key of each item
    bool BukanAscii = false;         // some key holds other than ASCII
    // The stock of an item without a row as the statement writes it: 0 in the
    // column's own form.
    QByteArray StokKosong;
};

qint64 Angka(QByteArrayView s, bool isNull) {
    return isNull ? Kosong : s.toLongLong();
}

// One "all" box: Aktif keeps only the rows whose id is Kunci (none: no row at all,
// as "= null" finds nothing). False when the key is not a whole number, which the
// server compares as it reads it.
struct Saring {
    bool Aktif = false;
    std::optional<qint64> Kunci;
    bool Cocok(qint64 id) const { return !Aktif || (Kunci && id != Kosong && id == *Kunci); }
};

bool BacaPilihan(const TPilihan& p, Saring& s) {
    s.Aktif = !p.Semua;
    if (!s.Aktif || KunciTeks(p) == QLatin1String("null"))
        return true;
    s.Kunci = KunciBulat(p.Kunci);
    return s.Kunci.has_value();
}

// The item side, read by the report's own statement with no warehouse chosen:
// every item once, without stock, in the report's order.
void Muat(db::Connection& conn, Salinan& baru) {
    TOpsiStokAkhir tanpaStok;
    tanpaStok.Gudang.Semua = false;
    db::Query q(&conn, true);
    q.setSql(SqlStokAkhir(tanpaStok));
    q.open();
    const int n = q.fieldCount();
    for (int c = 0; c < n; ++c)
        baru.Fields.push_back(q.fieldDef(c));
    baru.KolStok = q.fieldIndex(QStringLiteral("totalstok"));
    baru.KolGudang = q.fieldIndex(QStringLiteral("idgudang"));
    baru.KolNamaGudang = q.fieldIndex(QStringLiteral("asalgudang"));
    const int kolKunci = q.fieldIndex(QStringLiteral("kodebarang"));
    const int kolKategori = q.fieldIndex(QStringLiteral("idkategori"));
    const int kolMerk = q.fieldIndex(QStringLiteral("idmerk"));
    baru.Sel.Siapkan(std::size_t(q.rowCount()) * std::size_t(n));
    QByteArray kunci;
    for (int r = 0; r < q.rowCount(); ++r) {
        for (int c = 0; c < n; ++c) {
            const QByteArray t = q.rawValue(r, c);
            baru.Sel.Tambah(t.isEmpty() && q.value(r, c).isNull() ? nullptr : t.constData(), t.size());
        }
        if (r == 0)
            baru.StokKosong = q.rawValue(0, baru.KolStok);
        const QByteArray k = q.rawValue(r, kolKunci);
        if (!LipatKunci(k, kunci))
            baru.BukanAscii = true;
        baru.Kunci.insert(kunci, qint32(r));
        baru.Kategori.push_back(Angka(q.rawValue(r, kolKategori), q.value(r, kolKategori).isNull()));
        baru.Merk.push_back(Angka(q.rawValue(r, kolMerk), q.value(r, kolMerk).isNull()));
    }
    baru.Sel.Ringkas();
}

// A stock row: its item, warehouse, and where its texts lie in the run's buffer.
struct Stok {
    qint32 Barang;
    qint64 Gudang;
    qint32 AwalGudang, PanjangGudang, AwalStok, PanjangStok;
};

} // namespace

void BukaStokAkhir(db::Query& q, const TOpsiStokAkhir& o) {
    q.setSql(SqlStokAkhir(o));
    q.clearParams();
    Saring gudang, kategori, merk;
    if (!BacaPilihan(o.Gudang, gudang) || !BacaPilihan(o.Kategori, kategori) || !BacaPilihan(o.Merk, merk)) {
        q.open();
        return;
    }
    db::Connection& conn = *q.connection();
    // The warehouses' names come with the versions of the item side (a handful of rows).
    QHash<qint64, QByteArray> namaGudang;
    const std::shared_ptr<Salinan> s =
        SalinanTerkini<Salinan>(conn, namaGudang, [&](Salinan& baru) { Muat(conn, baru); });
    if (s->BukanAscii || s->KolStok < 0 || s->KolGudang < 0 || s->KolNamaGudang < 0) {
        q.open();
        return;
    }

    // The running stock, joined to the items by key as the server compares keys.
    std::vector<Stok> stok;
    QByteArray teks, kunci;
    bool bukanAscii = false;
    conn.forEachRow(QStringLiteral("SELECT sa.kodebarang, sa.idgudang, IFNULL(sa.stok, 0) FROM stokakhir sa"),
                    [&](const char* const* f, const unsigned long* n) {
                        if (!LipatKunci(QByteArrayView(f[0], qsizetype(n[0])), kunci)) {
                            bukanAscii = true;
                            return;
                        }
                        const auto it = s->Kunci.constFind(kunci);
                        if (it == s->Kunci.cend())
                            return;
                        const qint64 g = QByteArrayView(f[1], qsizetype(n[1])).toLongLong();
                        if (!gudang.Cocok(g))
                            return;
                        Stok x{it.value(), g, qint32(teks.size()), qint32(n[1]), 0, qint32(n[2])};
                        teks.append(f[1], qsizetype(n[1]));
                        x.AwalStok = qint32(teks.size());
                        teks.append(f[2], qsizetype(n[2]));
                        stok.push_back(x);
                    });
    if (bukanAscii) {
        q.open();
        return;
    }
    std::sort(stok.begin(), stok.end(), [](const Stok& a, const Stok& b) {
        return a.Barang != b.Barang ? a.Barang < b.Barang : a.Gudang < b.Gudang;
    });

    // The rows in order: each item's stock rows by warehouse, or one without.
    struct Baris {
        qint32 Barang, Stok; // Stok -1: no stock row
    };
    std::vector<Baris> baris;
    baris.reserve(stok.size() + s->Kategori.size());
    const Decimal batas = Decimal::fromUnits(qint64(o.MinStok) * Decimal::One);
    const auto jumlah = [&](qint32 k) {
        return k < 0 ? QByteArrayView(s->StokKosong)
                     : QByteArrayView(teks.constData() + stok[std::size_t(k)].AwalStok,
                                      stok[std::size_t(k)].PanjangStok);
    };
    const auto tambah = [&](qint32 b, qint32 k) {
        if (!o.TampilkanNol) {
            const QByteArrayView j = jumlah(k);
            if (!(Decimal::fromUtf8(j.data(), std::size_t(j.size())) > batas))
                return;
        }
        baris.push_back({b, k});
    };
    std::size_t i = 0;
    for (qint32 b = 0; b < qint32(s->Kategori.size()); ++b) {
        const std::size_t awal = i;
        while (i < stok.size() && stok[i].Barang == b)
            ++i;
        if (!kategori.Cocok(s->Kategori[std::size_t(b)]) || !merk.Cocok(s->Merk[std::size_t(b)]))
            continue;
        if (awal == i)
            tambah(b, -1);
        for (std::size_t k = awal; k < i; ++k)
            tambah(b, qint32(k));
    }

    const std::size_t n = s->Fields.size();
    std::size_t r = 0;
    q.openRows(s->Fields, baris.size(), [&](QByteArrayView* sel) {
        if (r == baris.size())
            return false;
        const Baris& x = baris[r++];
        for (std::size_t c = 0; c < n; ++c)
            sel[c] = s->Sel.Sel(std::size_t(x.Barang) * n + c);
        sel[s->KolStok] = jumlah(x.Stok);
        if (x.Stok < 0) {
            sel[s->KolGudang] = sel[s->KolNamaGudang] = QByteArrayView();
            return true;
        }
        const Stok& y = stok[std::size_t(x.Stok)];
        sel[s->KolGudang] = QByteArrayView(teks.constData() + y.AwalGudang, y.PanjangGudang);
        const auto nama = namaGudang.constFind(y.Gudang);
        sel[s->KolNamaGudang] = nama == namaGudang.cend() ? QByteArrayView() : TampakSel(*nama);
        return true;
    });
}
