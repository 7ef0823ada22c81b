#include "inventory/LaporanKartuStok.h"
#include "inventory/SalinanBarang.h"
#include "platform/DbQuery.h"
#include "platform/Decimal.h"
#include <QHash>
#include <algorithm>
#include <optional>

namespace {

// The item side's columns in the list, after the card's own: b.kode, b.nama,
// b.idkategori, kt.kategori, then (after the stock taking's two) m.idmerk,
// m.merk, t.idtipe, t.tipe.
enum { BKode, BNama, BIdKategori, BKategori, BIdMerk, BMerk, BIdTipe, BTipe, KolomBarang };

// The item side, one entry per item in the order of its code.
struct Salinan {
    bool Ada = false;
    QByteArray Versi; // the versions read before the items were
    SelTeks Sel;      // KolomBarang cells per item
    // The rank of each item's name among all names as the server orders them
    // (equal names one rank, no name first).
    std::vector<qint32> Nama;
    QHash<QByteArray, qint32> Kunci; // the folded code of each item
    bool BukanAscii = false;         // some code holds other than ASCII
};

void Muat(db::Connection& conn, Salinan& baru) {
    QByteArray kunci;
    conn.forEachRow(
        QStringLiteral("SELECT b.kodebarang, b.kode, b.nama, b.idkategori, kt.kategori, m.idmerk, m.merk, "
                       "t.idtipe, t.tipe, DENSE_RANK() OVER (ORDER BY b.nama) FROM barang b "
                       "LEFT JOIN kategori kt ON kt.idkategori = b.idkategori "
                       "LEFT JOIN merk m ON m.idmerk = b.idmerk "
                       "LEFT JOIN tipe t ON t.idtipe = b.idtipe ORDER BY b.kodebarang"),
        [&](const char* const* f, const unsigned long* n) {
            if (!LipatKunci(QByteArrayView(f[0], qsizetype(n[0])), kunci))
                baru.BukanAscii = true;
            baru.Kunci.insert(kunci, qint32(baru.Nama.size()));
            baru.Sel.TambahBaris(f + 1, n + 1, KolomBarang);
            baru.Nama.push_back(qint32(QByteArrayView(f[9], qsizetype(n[9])).toInt()));
        });
    baru.Sel.Ringkas();
}

// Two texts as the server orders them under the tables' collation, for ASCII:
// case aside, the shorter compared as if padded with spaces.
int BandingTeks(QByteArrayView a, QByteArrayView b) {
    const auto besar = [](char c) {
        const uchar u = uchar(c);
        return u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (const int x = besar(a[i]), y = besar(b[i]); x != y)
            return x < y ? -1 : 1;
    const int tanda = a.size() > n ? 1 : -1;
    for (char c : (a.size() > n ? a : b).sliced(n))
        if (c != ' ')
            return uchar(c) < ' ' ? -tanda : tanda;
    return 0;
}

bool Ascii(QByteArrayView s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return uchar(c) < 0x80; });
}

// One panel condition on a whole-number column: Aktif keeps only the rows whose
// cell is Kunci (a NULL cell never).
struct Saring {
    bool Aktif = false;
    qint64 Kunci = 0;
    bool Cocok(QByteArrayView sel) const { return !Aktif || (!sel.isNull() && sel.toLongLong() == Kunci); }
    bool Cocok(std::optional<qint64> id) const { return !Aktif || (id && *id == Kunci); }
};

// False when the key is not a whole number, which only the server may judge.
bool Pilih(bool ada, const QVariant& kunci, Saring& s) {
    s.Aktif = ada && AdaPilihan(kunci);
    if (!s.Aktif)
        return true;
    const std::optional<qint64> n = KunciBulat(kunci);
    s.Kunci = n.value_or(0);
    return n.has_value();
}

// A card row of the period: its item and sort keys, and where its cells lie.
struct Baris {
    qint64 Gudang, Waktu, Nourut;
    qint32 Barang, Nama;
    qint32 Sel;     // its place among the rows read
    qint32 Ambilan; // its stock taking (-1: none)
    qint32 Awal;    // its pair's balance before the period (-1: none)
};

// A time as the card writes it (yyyy-mm-dd hh:mm:ss) as one number in the same
// order; none for any other form.
std::optional<qint64> AngkaWaktu(QByteArrayView t) {
    if (t.size() != 19)
        return std::nullopt;
    qint64 n = 0;
    for (char c : t)
        if (c >= '0' && c <= '9')
            n = n * 10 + (c - '0');
    return n;
}

} // namespace

void BukaKartuStok(db::Query& q, const QDate& D1, const QDate& D2, const TSortirKartuStok* Panel) {
    const QString sql = SqlKartuStok(D1, D2, Panel);
    q.setSql(sql);
    q.clearParams();
    const TSortirKartuStok p = Panel ? *Panel : TSortirKartuStok{};
    // A condition on the brand, type or category lets the server make its outer
    // joins inner ones, and the fields it describes then follow that plan: such a
    // list is read by the statement (it is narrow by its choice).
    const bool pilihBarang = (p.Merk && AdaPilihan(p.IdMerk)) || (p.Tipe && AdaPilihan(p.IdTipe)) ||
                             (p.Kategori && AdaPilihan(p.IdKategori));
    Saring gudang, jenis;
    jenis.Aktif = p.Jenis;
    jenis.Kunci = p.JenisTransaksi;
    QByteArray barang;
    const bool adaBarang = p.Barang && !p.KodeBarang.isEmpty();
    if (pilihBarang || !Pilih(p.Gudang, p.IdGudang, gudang) ||
        (adaBarang && !LipatKunci(p.KodeBarang.toUtf8(), barang))) {
        q.open();
        return;
    }
    db::Connection& conn = *q.connection();
    QHash<qint64, QByteArray> namaGudang;
    const std::shared_ptr<Salinan> s =
        SalinanTerkini<Salinan>(conn, namaGudang, [&](Salinan& baru) { Muat(conn, baru); });
    if (s->BukanAscii) {
        q.open();
        return;
    }

    // The list's fields as the statement describes them: the card's own, then
    // the fourteen looked up or computed.
    std::vector<db::FieldDef> fields;
    {
        db::Query f(&conn, true);
        f.setSql(sql + QStringLiteral(" LIMIT 0"));
        f.open();
        for (int c = 0; c < f.fieldCount(); ++c)
            fields.push_back(f.fieldDef(c));
    }
    const int k = int(fields.size()) - 14;
    const auto kolom = [&](const char* nama) {
        for (int c = 0; c < k; ++c)
            if (fields[std::size_t(c)].name == QLatin1String(nama))
                return c;
        return -1;
    };
    const int kKode = kolom("kodebarang"), kGudang = kolom("idgudang"), kNourut = kolom("nourut"),
              kTransaksi = kolom("kodetransaksi"), kTanggal = kolom("tanggal"),
              kJenis = kolom("jenistransaksi");
    if (k <= 0 || fields.back().name != QLatin1String("stokawal") || kKode < 0 || kGudang < 0 ||
        kNourut < 0 || kTransaksi < 0 || kTanggal < 0 || kJenis < 0) {
        q.open();
        return;
    }

    // Where the list's cells lie, kept with the list (which reads them there): the
    // period's card rows, the text of the item side's copy as this opening found
    // it (a later opening may replace the copy), the kinds' names, the stock
    // takings with their types (a document each), the warehouses' names and the
    // balances.
    struct Sumber {
        SelTeks Kartu; // k cells per row read
        QByteArray Barang;
        SelTeks Awal;
        QHash<qint64, QByteArray> NamaGudang, NamaJenis;
        std::vector<std::pair<QByteArray, QByteArray>> Ambilan;
        QByteArray Nol;
    };
    const auto sumber = std::make_shared<Sumber>();
    sumber->Barang = s->Sel.Teks();
    sumber->NamaGudang = std::move(namaGudang);
    conn.forEachRow(QStringLiteral("SELECT id, jenistransaksi FROM jenistransaksi"),
                    [&](const char* const* f, const unsigned long* n) {
                        sumber->NamaJenis.insert(QByteArrayView(f[0], qsizetype(n[0])).toLongLong(),
                                                 SalinSel(f[1], n[1]));
                    });
    QHash<QByteArray, qint32> kunciAmbilan;
    std::vector<std::pair<QByteArray, QByteArray>>& ambilan = sumber->Ambilan;
    bool bisa = true;
    QByteArray kunci;
    conn.forEachRow(QStringLiteral("SELECT st.nostoktaking, st.idtipe, stt.tipe FROM stoktaking st "
                                   "LEFT JOIN stoktaking_tipe stt ON stt.id = st.idtipe"),
                    [&](const char* const* f, const unsigned long* n) {
                        if (!LipatKunci(QByteArrayView(f[0], qsizetype(n[0])), kunci))
                            bisa = false;
                        kunciAmbilan.insert(kunci, qint32(ambilan.size()));
                        ambilan.emplace_back(SalinSel(f[1], n[1]), SalinSel(f[2], n[2]));
                    });

    // The period's card rows as they stand, the card's own columns by the names
    // the statement describes, read as the server sends them; those the panel
    // keeps noted with their keys.
    QString kolomKartu;
    for (int c = 0; c < k; ++c) {
        const db::FieldDef& f = fields[std::size_t(c)];
        bisa = bisa && f.table == QLatin1String("kartu_stok") && !f.originalName.isEmpty();
        kolomKartu +=
            (c ? QStringLiteral(", ks.") : QStringLiteral("ks.")) + db::Connection::quoteName(f.originalName);
    }
    if (!bisa) {
        q.open();
        return;
    }
    SelTeks& kartu = sumber->Kartu;
    const auto sel = [&](std::size_t r, int c) { return kartu.Sel(r * std::size_t(k) + std::size_t(c)); };
    std::vector<Baris> baris;
    qint32 dibaca = 0;
    conn.forEachRow(
        QStringLiteral("SELECT %1 FROM kartu_stok ks").arg(kolomKartu) +
            SyaratPeriode(QStringLiteral("ks.tanggal"), D1, D2),
        [&](const char* const* f, const unsigned long* n) {
            if (!bisa)
                return;
            const auto teks = [&](int c) {
                return f[c] ? QByteArrayView(f[c], qsizetype(n[c])) : QByteArrayView();
            };
            const auto barangnya =
                LipatKunci(teks(kKode), kunci) ? s->Kunci.constFind(kunci) : s->Kunci.cend();
            // A code the copy cannot place (other than ASCII, or of no item): the
            // server's join decides.
            const QByteArrayView transaksi = teks(kTransaksi);
            const std::optional<qint64> waktu = AngkaWaktu(teks(kTanggal));
            if (barangnya == s->Kunci.cend() || !Ascii(transaksi) || !waktu) {
                bisa = false;
                return;
            }
            const qint32 b = barangnya.value();
            const qint64 g = teks(kGudang).toLongLong();
            if (!(gudang.Cocok(sumber->NamaGudang.contains(g) ? std::optional<qint64>(g) : std::nullopt) &&
                  jenis.Cocok(teks(kJenis)) && (!adaBarang || kunci == barang)))
                return;
            qint32 a = -1;
            if (!ambilan.empty()) {
                LipatKunci(transaksi, kunci);
                a = kunciAmbilan.value(kunci, -1);
            }
            baris.push_back(
                {g, *waktu, teks(kNourut).toLongLong(), b, s->Nama[std::size_t(b)], dibaca++, a, -1});
            kartu.TambahBaris(f, n, k);
        });
    if (!bisa) {
        q.open();
        return;
    }

    // The balance before the period once per item and warehouse. From the middle
    // of a month the server gives it as of the month's first day, and the month's
    // rows before D1 are added here: read from the date key alone, they need no
    // grouping on the server.
    const auto pasangan = [&](const char* kode, unsigned long panjang, const char* gudang,
                              unsigned long panjangGudang) -> std::optional<QPair<qint32, qint64>> {
        const auto b = LipatKunci(QByteArrayView(kode, qsizetype(panjang)), kunci) ? s->Kunci.constFind(kunci)
                                                                                   : s->Kunci.cend();
        if (b == s->Kunci.cend())
            return std::nullopt;
        return QPair<qint32, qint64>(b.value(),
                                     QByteArrayView(gudang, qsizetype(panjangGudang)).toLongLong());
    };
    const QDate awalBulan(D1.year(), D1.month(), 1);
    const bool tengahBulan = awalBulan < D1;
    QHash<QPair<qint32, qint64>, Decimal> mutasi;
    if (tengahBulan && fields.back().decimals == Decimal::Scale)
        conn.forEachRow(QStringLiteral("SELECT kodebarang, idgudang, stok_in, stok_out FROM kartu_stok") +
                            SyaratPeriode(QStringLiteral("tanggal"), awalBulan, D1.addDays(-1)),
                        [&](const char* const* f, const unsigned long* n) {
                            const auto x = pasangan(f[0], n[0], f[1], n[1]);
                            bool ok = x.has_value(), ok2 = true;
                            Decimal& m = mutasi[x.value_or(QPair<qint32, qint64>())];
                            // A row without either quantity adds nothing, as on the server.
                            if (ok && f[2] && f[3])
                                m += Decimal::fromUtf8(f[2], n[2], &ok) - Decimal::fromUtf8(f[3], n[3], &ok2);
                            bisa = bisa && ok && ok2;
                        });
    else if (tengahBulan)
        bisa = false;
    QHash<QPair<qint32, qint64>, qint32> kunciAwal;
    SelTeks& awal = sumber->Awal;
    conn.forEachRow(QStringLiteral("SELECT aw.kodebarang, aw.idgudang, IFNULL(aw.stokawal, 0) FROM (%1) aw")
                        .arg(SqlStokAwalKartu(D1, D2, tengahBulan)),
                    [&](const char* const* f, const unsigned long* n) {
                        const auto x = pasangan(f[0], n[0], f[1], n[1]);
                        if (!x) {
                            bisa = false;
                            return;
                        }
                        kunciAwal.insert(*x, qint32(kunciAwal.size()));
                        const auto m = mutasi.constFind(*x);
                        bool ok = true;
                        const QByteArray jumlah =
                            m == mutasi.cend()
                                ? QByteArray()
                                : (Decimal::fromUtf8(f[2], n[2], &ok) + *m).toSqlString().toLatin1();
                        bisa = bisa && ok;
                        if (m == mutasi.cend())
                            awal.Tambah(f[2], qsizetype(n[2]));
                        else
                            awal.Tambah(jumlah.constData(), jumlah.size());
                    });
    if (!bisa) {
        q.open();
        return;
    }
    for (Baris& r : baris)
        r.Awal = kunciAwal.value({r.Barang, r.Gudang}, -1);
    // A pair the balances missed (a row written between the two reads) shows the
    // statement's 0.
    const int desimal = fields.back().decimals;
    sumber->Nol = desimal > 0 ? QByteArray("0.") + QByteArray(desimal, '0') : QByteArray("0");

    // The list's order: warehouse, item name, time, row number and item code; with
    // the panel, warehouse, time, item name, document number and item code.
    std::sort(baris.begin(), baris.end(), [&](const Baris& a, const Baris& b) {
        if (a.Gudang != b.Gudang)
            return a.Gudang < b.Gudang;
        if (Panel) {
            if (a.Waktu != b.Waktu)
                return a.Waktu < b.Waktu;
            if (a.Nama != b.Nama)
                return a.Nama < b.Nama;
            if (const int d =
                    BandingTeks(sel(std::size_t(a.Sel), kTransaksi), sel(std::size_t(b.Sel), kTransaksi));
                d != 0)
                return d < 0;
        } else {
            if (a.Nama != b.Nama)
                return a.Nama < b.Nama;
            if (a.Waktu != b.Waktu)
                return a.Waktu < b.Waktu;
            if (a.Nourut != b.Nourut)
                return a.Nourut < b.Nourut;
        }
        return a.Barang != b.Barang ? a.Barang < b.Barang : a.Nourut < b.Nourut;
    });

    std::size_t r = 0;
    q.openRows(
        fields, baris.size(),
        [&](QByteArrayView* out) {
            if (r == baris.size())
                return false;
            const Baris& x = baris[r++];
            const auto i = std::size_t(x.Sel);
            for (int c = 0; c < k; ++c)
                out[c] = sel(i, c);
            const std::size_t b = std::size_t(x.Barang) * KolomBarang;
            QByteArrayView* y = out + k;
            y[0] = s->Sel.Sel(b + BKode);
            y[1] = s->Sel.Sel(b + BNama);
            y[2] = s->Sel.Sel(b + BIdKategori);
            y[3] = s->Sel.Sel(b + BKategori);
            if (x.Ambilan < 0) {
                y[4] = y[5] = QByteArrayView();
            } else {
                const auto& [idtipe, namaTipe] = ambilan[std::size_t(x.Ambilan)];
                y[4] = TampakSel(idtipe);
                y[5] = TampakSel(namaTipe);
            }
            y[6] = s->Sel.Sel(b + BIdMerk);
            y[7] = s->Sel.Sel(b + BMerk);
            y[8] = s->Sel.Sel(b + BIdTipe);
            y[9] = s->Sel.Sel(b + BTipe);
            const auto g = sumber->NamaGudang.constFind(x.Gudang);
            y[10] = g == sumber->NamaGudang.cend() ? QByteArrayView() : TampakSel(*g);
            const QByteArrayView j = sel(i, kJenis);
            const auto nj =
                j.isNull() ? sumber->NamaJenis.cend() : sumber->NamaJenis.constFind(j.toLongLong());
            y[11] = nj == sumber->NamaJenis.cend() ? QByteArrayView() : TampakSel(*nj);
            y[12] = sel(i, kTanggal).first(10);
            y[13] = x.Awal < 0 ? QByteArrayView(sumber->Nol) : awal.Sel(std::size_t(x.Awal));
            return true;
        },
        sumber);
}
