#include "masterdata/KatalogBarang.h"
#include "masterdata/BarangData.h"
#include "platform/DbQuery.h"
#include "platform/SessionCopy.h"
#include "platform/SqlLiterals.h"
#include <QHash>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr qint32 Kosong = std::numeric_limits<qint32>::min(); // a NULL number

// An item, held compactly: a shop may have hundreds of thousands.
struct Barang {
    quint32 Asli = 0; // its key, code, barcode, name and group in Katalog::Asli
    qint32 IdSatuan = Kosong;
    qint32 Bonus = Kosong, Tutup = Kosong;
    bool AdaBarcode = false;
    bool AdaRincian = false; // its units and prices are read
    quint64 Versi = 0;       // of its units and prices
    quint32 Konversi = 0, Harga = 0;
    quint16 JumlahKonversi = 0, JumlahHarga = 0;
};

// A key or barcode's place: the hash of its folded text and the item.
using Tempat = std::pair<size_t, qint32>;

struct Katalog {
    bool AdaBarang = false;
    quint64 VersiBarang = 0;
    bool AdaSatuan = false;
    quint64 VersiSatuan = 0;
    std::vector<Barang> Items; // by name, then key, as the server orders them
    // Each item's fields as stored (UTF-8, each after a byte of its length: the
    // columns hold at most 50 characters).
    QByteArray Asli;
    // Keys and barcodes as the server compares them (case and trailing spaces
    // aside), by the hash of their folded text, sorted.
    std::vector<Tempat> Kunci, Barcode;
    bool KodeTakTerlipat = false; // some key or barcode holds other than ASCII
    // Each item's code, barcode and name in upper case, the fields closed by \1 and
    // the item by \2, in the order of Items; Awal[i] is where item i starts.
    QByteArray Teks;
    std::vector<quint32> Awal;
    // Items with other than ASCII in a field: the server's comparison may equal such
    // a character to a typed one, so they are always offered to the statement.
    std::vector<qint32> SelaluCalon;
    QHash<int, QString> NamaSatuan;
    bool AdaRincian = false;
    std::vector<TKonversiKatalog> Konversi;
    std::vector<THargaKatalog> Harga;
};

// The fields of a row as the server sent them.
struct Baris {
    const char* const* f;
    const unsigned long* n;
    bool Null(int c) const { return !f[c]; }
    QByteArrayView Teks(int c) const {
        return f[c] ? QByteArrayView(f[c], qsizetype(n[c])) : QByteArrayView();
    }
    QString Str(int c) const { return QString::fromUtf8(Teks(c)); }
    qint32 Int(int c) const { return f[c] ? qint32(Teks(c).toInt()) : Kosong; }
    quint64 U64(int c) const { return f[c] ? Teks(c).toULongLong() : 0; }
    Decimal Angka(int c) const { return Decimal::fromUtf8(f[c] ? f[c] : "", f[c] ? n[c] : 0); }
};

void Baca(db::Connection& conn, const QString& sql, const std::function<void(const Baris&)>& fn) {
    conn.forEachRow(sql, [&](const char* const* f, const unsigned long* n) { fn(Baris{f, n}); });
}

bool Ascii(QByteArrayView s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return uchar(c) < 0x80; });
}

void TambahLipatan(QByteArray& out, QByteArrayView s) {
    for (char c : s) {
        // Other than ASCII can never be typed into the text searched for.
        const uchar u = uchar(c);
        out += u >= 0x80 ? '\3' : char(u >= 'a' && u <= 'z' ? u - ('a' - 'A') : u);
    }
}

// A key or barcode as the server's equality sees it: upper case, trailing spaces
// ignored; as it is when it holds other than ASCII (the server decides those).
QByteArray KunciPeta(QByteArrayView s) {
    if (!Ascii(s))
        return s.toByteArray();
    while (!s.isEmpty() && s.back() == ' ')
        s.chop(1);
    QByteArray b;
    TambahLipatan(b, s);
    return b;
}

// The fields of item i: 0 key, 1 code, 2 barcode, 3 name, 4 group.
QByteArrayView Field(const Katalog& k, const Barang& b, int n) {
    const char* p = k.Asli.constData() + b.Asli;
    for (int i = 0; i < n; ++i)
        p += 1 + uchar(*p);
    return QByteArrayView(p + 1, qsizetype(uchar(*p)));
}

void Urutkan(std::vector<Tempat>& v) {
    std::sort(v.begin(), v.end());
}

// The items whose folded key (field 0) or barcode (field 2) is f.
std::vector<qint32> Temukan(const Katalog& k, const std::vector<Tempat>& tempat, int field,
                            const QByteArray& f) {
    std::vector<qint32> out;
    const size_t h = qHash(f);
    auto it = std::lower_bound(tempat.begin(), tempat.end(), Tempat{h, std::numeric_limits<qint32>::min()});
    for (; it != tempat.end() && it->first == h; ++it) {
        const Barang& b = k.Items[size_t(it->second)];
        if ((field != 2 || b.AdaBarcode) && KunciPeta(Field(k, b, field)) == f)
            out.push_back(it->second);
    }
    return out;
}

std::pair<quint64, quint64> BacaVersi(db::Connection& conn) {
    std::pair<quint64, quint64> v{0, 0};
    Baca(conn,
         QStringLiteral("SELECT (SELECT barang FROM versidata WHERE id = 1), "
                        "(SELECT satuan FROM versidata WHERE id = 1)"),
         [&](const Baris& r) {
             v = {r.U64(0), r.U64(1)};
         });
    return v;
}

void MuatSatuan(db::Connection& conn, Katalog& k, quint64 versi) {
    k.NamaSatuan.clear();
    Baca(conn, QStringLiteral("SELECT idsatuan, satuan FROM satuan"),
         [&](const Baris& r) { k.NamaSatuan.insert(r.Int(0), r.Str(1)); });
    k.VersiSatuan = versi;
    k.AdaSatuan = true;
}

// The index of the item with this key as stored, -1 when none.
qint32 IndeksKunci(const Katalog& k, QByteArrayView kunci) {
    const std::vector<qint32> i = Temukan(k, k.Kunci, 0, KunciPeta(kunci));
    return i.empty() ? -1 : i.front();
}

// The items, read after their version: a change made meanwhile shows as a newer
// version at the next use and is read then. The units and prices already read stay
// with their items.
void MuatBarang(db::Connection& conn, Katalog& k) {
    const auto [versi, versiSatuan] = BacaVersi(conn);
    Katalog baru;
    Baca(conn,
         QStringLiteral("SELECT kodebarang, kode, Barcode, nama, grup, idsatuan, bonus, tutup "
                        "FROM barang ORDER BY nama, kodebarang"),
         [&](const Baris& r) {
             const qint32 i = qint32(baru.Items.size());
             Barang b;
             b.Asli = quint32(baru.Asli.size());
             for (int c = 0; c < 5; ++c) {
                 const QByteArrayView t = r.Teks(c).first(std::min<qsizetype>(r.Teks(c).size(), 255));
                 baru.Asli += char(uchar(t.size()));
                 baru.Asli += t;
             }
             b.IdSatuan = r.Int(5);
             b.Bonus = r.Int(6);
             b.Tutup = r.Int(7);
             b.AdaBarcode = !r.Null(2);
             baru.Kunci.push_back({qHash(KunciPeta(r.Teks(0))), i});
             if (b.AdaBarcode)
                 baru.Barcode.push_back({qHash(KunciPeta(r.Teks(2))), i});
             if (!Ascii(r.Teks(0)) || !Ascii(r.Teks(2)))
                 baru.KodeTakTerlipat = true;
             baru.Awal.push_back(quint32(baru.Teks.size()));
             for (int c : {1, 2, 3}) {
                 TambahLipatan(baru.Teks, r.Teks(c));
                 baru.Teks += '\1';
             }
             baru.Teks += '\2';
             if (!Ascii(r.Teks(1)) || !Ascii(r.Teks(2)) || !Ascii(r.Teks(3)))
                 baru.SelaluCalon.push_back(i);
             baru.Items.push_back(b);
         });
    baru.Awal.push_back(quint32(baru.Teks.size()));
    Urutkan(baru.Kunci);
    Urutkan(baru.Barcode);
    // What was read of each item's units and prices goes with it.
    if (k.AdaRincian) {
        for (Barang& b : baru.Items) {
            const qint32 lama = IndeksKunci(k, Field(baru, b, 0));
            if (lama < 0)
                continue;
            const Barang& l = k.Items[size_t(lama)];
            b.AdaRincian = l.AdaRincian;
            b.Versi = l.Versi;
            b.Konversi = quint32(baru.Konversi.size());
            b.JumlahKonversi = l.JumlahKonversi;
            baru.Konversi.insert(baru.Konversi.end(), k.Konversi.begin() + l.Konversi,
                                 k.Konversi.begin() + l.Konversi + l.JumlahKonversi);
            b.Harga = quint32(baru.Harga.size());
            b.JumlahHarga = l.JumlahHarga;
            baru.Harga.insert(baru.Harga.end(), k.Harga.begin() + l.Harga,
                              k.Harga.begin() + l.Harga + l.JumlahHarga);
        }
        baru.AdaRincian = true;
    }
    baru.NamaSatuan = std::move(k.NamaSatuan);
    baru.AdaSatuan = k.AdaSatuan;
    baru.VersiSatuan = k.VersiSatuan;
    baru.VersiBarang = versi;
    baru.AdaBarang = true;
    k = std::move(baru);
    if (!k.AdaSatuan || k.VersiSatuan != versiSatuan)
        MuatSatuan(conn, k, versiSatuan);
}

// An item's conversion units (first column 1) and prices (2), by key.
QString SqlKonversi(const QString& syarat) {
    return QStringLiteral(
               "SELECT 1, kodebarang, idsatuan_konv, IFNULL(NULLIF(jumlahkonv * jumlahasli, 0), 1), "
               "NULL FROM barang_satuan%1 ORDER BY kodebarang")
        .arg(syarat);
}
QString SqlHarga(const QString& syarat) {
    return QStringLiteral(
               "SELECT 2, kodebarang, idharga, hargajual, idsatuan FROM barang_harga%1 ORDER BY kodebarang")
        .arg(syarat);
}

// A row of either; an item's rows of a kind come one after the other.
void TambahRincian(Katalog& k, Barang& b, const Baris& r) {
    if (r.Int(0) == 1) {
        if (b.JumlahKonversi == 0)
            b.Konversi = quint32(k.Konversi.size());
        k.Konversi.push_back({r.Int(2), r.Angka(3)});
        ++b.JumlahKonversi;
    } else {
        if (b.JumlahHarga == 0)
            b.Harga = quint32(k.Harga.size());
        const qint32 s = r.Int(4);
        k.Harga.push_back({r.Int(2), r.Angka(3), s == Kosong ? std::nullopt : std::optional<int>(s)});
        ++b.JumlahHarga;
    }
}

// Every item's units and prices, read after their versions (an item without a
// version row has had no change since the versions were kept: 0), each table in
// the order of its key.
void MuatSemuaRincian(db::Connection& conn, Katalog& k) {
    for (Barang& b : k.Items)
        b = Barang{b.Asli, b.IdSatuan, b.Bonus, b.Tutup, b.AdaBarcode};
    k.Konversi.clear();
    k.Harga.clear();
    Baca(conn, QStringLiteral("SELECT kodebarang, versi FROM barang_versi"), [&](const Baris& r) {
        const qint32 i = IndeksKunci(k, r.Teks(0));
        if (i >= 0)
            k.Items[size_t(i)].Versi = r.U64(1);
    });
    for (const QString& sql : {SqlKonversi(QString()), SqlHarga(QString())}) {
        qint32 i = -1;
        QByteArray kunci;
        Baca(conn, sql, [&](const Baris& r) {
            if (kunci.isNull() || r.Teks(1) != kunci) {
                kunci = r.Teks(1).toByteArray();
                i = IndeksKunci(k, kunci);
            }
            // Rows of an item the copy does not hold yet are read for it when asked.
            if (i >= 0)
                TambahRincian(k, k.Items[size_t(i)], r);
        });
    }
    for (Barang& b : k.Items)
        b.AdaRincian = true;
    k.AdaRincian = true;
}

// One item's units and prices (those read before stay unused in the arrays until
// all are read again).
void MuatRincian(db::Connection& conn, Katalog& k, qint32 i, quint64 versi) {
    Barang& b = k.Items[size_t(i)];
    b.JumlahKonversi = b.JumlahHarga = 0;
    const QString syarat =
        QStringLiteral(" WHERE kodebarang = %1").arg(QuotedSQL(QString::fromUtf8(Field(k, b, 0))));
    for (const QString& sql : {SqlKonversi(syarat), SqlHarga(syarat)})
        Baca(conn, sql, [&](const Baris& r) { TambahRincian(k, b, r); });
    b.Versi = versi;
    b.AdaRincian = true;
}

// The index of the item a code names: -1 none, -2 the copy cannot tell (the server
// decides).
qint32 Cari(const Katalog& k, const QString& code, bool kunciSaja) {
    const QByteArray utf8 = code.toUtf8();
    if (!Ascii(utf8))
        return -2;
    const QByteArray f = KunciPeta(utf8);
    if (const std::vector<qint32> i = Temukan(k, k.Kunci, 0, f); !i.empty())
        return i.front();
    if (k.KodeTakTerlipat)
        return -2;
    if (kunciSaja)
        return -1;
    const std::vector<qint32> i = Temukan(k, k.Barcode, 2, f);
    if (i.size() > 1)
        return -2; // the lowest key by the server's order
    return i.empty() ? -1 : i.front();
}

// The server's answer for a code the copy cannot tell.
qint32 CariDiServer(db::Connection& conn, const Katalog& k, const QString& code, bool kunciSaja) {
    const QString sql = kunciSaja ? QStringLiteral("SELECT kodebarang FROM barang WHERE kodebarang = :kode")
                                  : QStringLiteral("SELECT ") + SqlNilaiKunciBarangKode();
    qint32 i = -1;
    Baca(conn, conn.bindParams(sql, {{QStringLiteral("kode"), code}}), [&](const Baris& r) {
        if (!r.Null(0))
            i = IndeksKunci(k, r.Teks(0));
    });
    return i;
}

} // namespace

TBacaanKatalog BacaBarangKatalog(db::Connection& conn, const QString& Code, int IdGudang, bool KunciSaja) {
    TBacaanKatalog hasil;
    // An empty scan would match every item saved without a barcode.
    if (Code.trimmed().isEmpty())
        return hasil;
    const std::shared_ptr<Katalog> pk = db::SessionCopy<Katalog>(conn);
    Katalog& k = *pk;
    qint32 i = -1;
    quint64 versi = 0;
    std::optional<Decimal> stok;
    for (int coba = 0;; ++coba) {
        if (!k.AdaBarang)
            MuatBarang(conn, k);
        i = Cari(k, Code, KunciSaja);
        if (i == -2)
            i = CariDiServer(conn, k, Code, KunciSaja);
        const QString kunci = i >= 0 ? QString::fromUtf8(Field(k, k.Items[size_t(i)], 0)) : QString();
        // The versions and the stock, each read by its key: no table is joined.
        quint64 versiBarang = 0, versiSatuan = 0;
        Baca(conn,
             conn.bindParams(
                 QStringLiteral(
                     "SELECT (SELECT barang FROM versidata WHERE id = 1), (SELECT satuan FROM versidata "
                     "WHERE id = "
                     "1), (SELECT versi FROM barang_versi WHERE kodebarang = :kunci), "
                     "(SELECT stok FROM stokakhir WHERE kodebarang = :kunci AND idgudang = :gudang)"),
                 {{QStringLiteral("kunci"), kunci}, {QStringLiteral("gudang"), IdGudang}}),
             [&](const Baris& r) {
                 versiBarang = r.U64(0);
                 versiSatuan = r.U64(1);
                 versi = r.U64(2);
                 stok = r.Null(3) ? std::nullopt : std::optional<Decimal>(r.Angka(3));
             });
        if (versiBarang != k.VersiBarang && coba < 2) {
            MuatBarang(conn, k);
            continue;
        }
        if (!k.AdaSatuan || versiSatuan != k.VersiSatuan)
            MuatSatuan(conn, k, versiSatuan);
        break;
    }
    if (i < 0)
        return hasil;
    if (!k.AdaRincian)
        MuatSemuaRincian(conn, k);
    if (!k.Items[size_t(i)].AdaRincian || k.Items[size_t(i)].Versi != versi)
        MuatRincian(conn, k, i, versi);
    const Barang& b = k.Items[size_t(i)];
    TBarangKatalog d;
    d.KodeBarang = QString::fromUtf8(Field(k, b, 0));
    d.Kode = QString::fromUtf8(Field(k, b, 1));
    d.Barcode = QString::fromUtf8(Field(k, b, 2));
    d.Nama = QString::fromUtf8(Field(k, b, 3));
    d.Grup = QString::fromUtf8(Field(k, b, 4));
    if (b.IdSatuan != Kosong) {
        d.IdSatuan = b.IdSatuan;
        hasil.NamaSatuan = k.NamaSatuan.value(b.IdSatuan);
    }
    if (b.Bonus != Kosong)
        d.Bonus = b.Bonus;
    if (b.Tutup != Kosong)
        d.Tutup = b.Tutup;
    hasil.Barang = d;
    for (quint32 j = 0; j < b.JumlahKonversi; ++j) {
        const TKonversiKatalog& s = k.Konversi[b.Konversi + j];
        hasil.Konversi.push_back({s, k.NamaSatuan.value(s.IdSatuan)});
    }
    hasil.Harga.assign(k.Harga.begin() + b.Harga, k.Harga.begin() + b.Harga + b.JumlahHarga);
    hasil.Stok = stok;
    return hasil;
}

namespace {

// The items whose folded text holds the typed text, and those always offered, in
// the order of the copy.
class Pencari {
public:
    Pencari(const Katalog& k, QByteArray jarum) : m_k(k), m_jarum(std::move(jarum)) {}
    // The next item, -1 when there is none.
    qint32 Berikut() {
        if (m_hit == Belum) {
            const qsizetype p = m_k.Teks.indexOf(m_jarum, m_pos);
            m_hit = p < 0 ? Habis
                          : qint32(std::upper_bound(m_k.Awal.begin(), m_k.Awal.end(), quint32(p)) -
                                   m_k.Awal.begin()) -
                                1;
        }
        const qint32 lain = m_lain < m_k.SelaluCalon.size() ? m_k.SelaluCalon[m_lain] : Habis;
        const qint32 i = std::min(m_hit, lain);
        if (i == Habis)
            return -1;
        if (i == m_hit) {
            m_pos = m_k.Awal[size_t(i) + 1];
            m_hit = Belum;
        }
        if (i == lain)
            ++m_lain;
        return i;
    }

private:
    static constexpr qint32 Belum = -1;
    static constexpr qint32 Habis = std::numeric_limits<qint32>::max();
    const Katalog& m_k;
    QByteArray m_jarum;
    qsizetype m_pos = 0;
    qint32 m_hit = Belum;
    std::size_t m_lain = 0;
};

void Buka(db::Query& q, const QString& sql, const db::Params& params) {
    q.close();
    q.setSql(sql);
    q.clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

} // namespace

void BukaSaranKatalog(db::Query& Query, const QString& Teks, const QString& Sql, db::Params Params,
                      const std::function<bool(const TBarangKatalog&)>& Layak, int Batas) {
    const QString kunciTag = QStringLiteral("{Kunci}");
    const QByteArray utf8 = Teks.toUtf8();
    // A typed character other than ASCII: the server compares it by its own rules.
    if (!Ascii(utf8)) {
        Buka(Query, QString(Sql).replace(kunciTag, QStringLiteral("TRUE")), Params);
        return;
    }
    db::Connection& conn = *Query.connection();
    const std::shared_ptr<Katalog> pk = db::SessionCopy<Katalog>(conn);
    Katalog& k = *pk;
    const auto versi = BacaVersi(conn);
    if (!k.AdaBarang || versi.first != k.VersiBarang)
        MuatBarang(conn, k);
    QByteArray jarum;
    TambahLipatan(jarum, utf8);
    Pencari cari(k, jarum);
    auto layak = [&](const Barang& b) {
        if (!Layak)
            return true;
        TBarangKatalog d;
        d.Grup = QString::fromUtf8(Field(k, b, 4));
        if (b.Bonus != Kosong)
            d.Bonus = b.Bonus;
        if (b.Tutup != Kosong)
            d.Tutup = b.Tutup;
        return Layak(d);
    };
    // The statement narrowed to the first candidates by name; when the server
    // refuses so many that the list is short, to more of them.
    QStringList calon;
    bool habis = false;
    for (qsizetype target = 2 * qsizetype(Batas);; target *= 4) {
        while (!habis && calon.size() < target) {
            const qint32 i = cari.Berikut();
            if (i < 0)
                habis = true;
            else if (layak(k.Items[size_t(i)]))
                calon << QuotedSQL(QString::fromUtf8(Field(k, k.Items[size_t(i)], 0)));
        }
        const QString syarat = calon.isEmpty() ? QStringLiteral("FALSE")
                                               : QStringLiteral("b.kodebarang IN (%1)").arg(calon.join(','));
        Buka(Query, QString(Sql).replace(kunciTag, syarat), Params);
        if (habis || Query.rowCount() >= Batas)
            return;
    }
}
