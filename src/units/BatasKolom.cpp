/*
 * Holds values against the real column definitions of the server before they are written. IsiKolom
 * turns a writer's field list into named values, and CekKolom looks each one up in the table's
 * definitions and hands it to CekNilai, which picks the test by the kind of column and refuses the
 * first value that does not fit. The definitions come from information_schema through KolomTabel,
 * which keeps them for the life of the process in a map shared by all threads under a mutex.
 */
#include "units/BatasKolom.h"
#include "platform/DbQuery.h"
#include "platform/Decimal.h"
#include "units/KsErrors.h"
#include <QHash>
#include <limits>
#include <map>
#include <mutex>

const QString STeksKarakter = QStringLiteral("Teks tidak boleh berisi karakter %1");
const QString STanggalTidakValid = QStringLiteral("Tanggal tidak valid");

// ---- text ----

QString KarakterDiLuar(const QString& Teks) {
    // QString is UTF-16, so a character beyond the basic plane shows up as a surrogate pair. The
    // whole pair is returned so that the message can show the character; a surrogate without its
    // partner is returned alone.
    for (qsizetype i = 0; i < Teks.size(); ++i)
        if (Teks.at(i).isSurrogate())
            return Teks.at(i).isHighSurrogate() && i + 1 < Teks.size() && Teks.at(i + 1).isLowSurrogate()
                       ? Teks.mid(i, 2)
                       : Teks.mid(i, 1);
    return {};
}

QString TeksKarakterDiLuar(const QString& Karakter, const QString& Nama) {
    // The name is joined on after arg(), so a "%1" inside a field name stays as it is.
    const QString teks = STeksKarakter.arg(Karakter);
    return Nama.isEmpty() ? teks : Nama + QStringLiteral(": ") + teks;
}

// ---- document dates ----

void CekTanggalDokumen(const QDate& Tanggal) {
    // Both end dates are themselves accepted.
    if (!Tanggal.isValid() || Tanggal < QDate(1900, 1, 1) || Tanggal > QDate(2099, 12, 31))
        RaiseRefusal(STanggalTidakValid);
}

// ---- amounts ----

namespace {
// The two-argument arg() replaces both places in one pass, so a "%2" inside nama is not taken for
// the limit.
[[noreturn]] void TolakAngka(const QString& nama, const QString& maks) {
    RaiseRefusal(QStringLiteral("%1 melebihi batas angka, paling besar %2").arg(nama, maks));
}
} // namespace

void TolakMelebihiBatas(const QString& Nama) {
    // The limit named is the largest Decimal there is, its int64 count of smallest units at the
    // maximum.
    TolakAngka(Nama, Decimal::fromUnits(std::numeric_limits<std::int64_t>::max()).toString());
}

// ---- columns ----

namespace {

// jkTeks is measured in characters and jkTeksPanjang in UTF-8 bytes. jkLain, the default, covers
// every type BacaKolom does not recognise, and its values pass unchecked.
enum class NJenisKolom { jkLain, jkTeks, jkTeksPanjang, jkDesimal, jkBulat };

struct TKolom {
    NJenisKolom Jenis = NJenisKolom::jkLain;
    qint64 Panjang = 0;       // characters (jkTeks) or bytes (jkTeksPanjang)
    int Presisi = 0;          // DECIMAL(p, s)
    int Skala = 0;            //
    qint64 Min = 0;           // jkBulat
    qint64 Maks = 0;          //
    qint64 PanjangTampil = 0; // the characters a message names
};

using TTabel = QHash<QString, TKolom>;

TKolom BacaKolom(const QString& tipe, const QString& lengkap, qint64 panjang, qint64 oktet, int presisi,
                 int skala) {
    TKolom k;
    // DATA_TYPE does not tell unsigned from signed; only the full COLUMN_TYPE does.
    const bool unsig = lengkap.contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
    // Range of an integer column from its width: 8 bits give -128 to 127, or 0 to 255 when
    // unsigned. 64 bits take the qint64 limits instead, because the shift would overflow.
    const auto bulat = [&](int bit) {
        k.Jenis = NJenisKolom::jkBulat;
        if (unsig) {
            k.Min = 0;
            k.Maks = bit >= 64 ? std::numeric_limits<qint64>::max() : (qint64(1) << bit) - 1;
        } else {
            k.Min = bit >= 64 ? std::numeric_limits<qint64>::min() : -(qint64(1) << (bit - 1));
            k.Maks = bit >= 64 ? std::numeric_limits<qint64>::max() : (qint64(1) << (bit - 1)) - 1;
        }
    };
    if (tipe == QLatin1String("char") || tipe == QLatin1String("varchar")) {
        k.Jenis = NJenisKolom::jkTeks;
        k.Panjang = k.PanjangTampil = panjang;
    } else if (tipe.endsWith(QLatin1String("text"))) {
        k.Jenis = NJenisKolom::jkTeksPanjang;
        k.Panjang = oktet;
        k.PanjangTampil = panjang;
    } else if (tipe == QLatin1String("decimal")) {
        k.Jenis = NJenisKolom::jkDesimal;
        k.Presisi = presisi;
        k.Skala = skala;
    } else if (tipe == QLatin1String("tinyint")) {
        bulat(8);
    } else if (tipe == QLatin1String("smallint")) {
        bulat(16);
    } else if (tipe == QLatin1String("mediumint")) {
        bulat(24);
    } else if (tipe == QLatin1String("int")) {
        bulat(32);
    } else if (tipe == QLatin1String("bigint")) {
        bulat(64);
    }
    return k;
}

// The columns of a table, read once per server, database and table: the schema
// changes only through the dated steps at start.
const TTabel& KolomTabel(db::Connection& conn, const QString& tabel) {
    // Entries are never changed or erased and std::map does not move its nodes, so the references
    // handed out stay valid after the lock is released.
    static std::mutex kunci;
    static std::map<QString, TTabel> simpanan;
    const QString nama = QStringLiteral("%1:%2/%3.%4")
                             .arg(conn.hostName())
                             .arg(conn.port())
                             .arg(conn.database(), tabel.toLower());
    {
        // The lock is not held during the query. Two threads may then read the same table at once;
        // emplace keeps the first result and both get that one.
        std::lock_guard<std::mutex> g(kunci);
        const auto it = simpanan.find(nama);
        if (it != simpanan.end())
            return it->second;
    }
    db::Query q(&conn, true);
    // Column names are lowered to match the lookup in CekKolom, and IFNULL gives 0 for sizes that
    // do not apply to a type.
    q.setSql(QStringLiteral(
        "SELECT LOWER(COLUMN_NAME), LOWER(DATA_TYPE), COLUMN_TYPE, IFNULL(CHARACTER_MAXIMUM_LENGTH, 0), "
        "IFNULL(CHARACTER_OCTET_LENGTH, 0), IFNULL(NUMERIC_PRECISION, 0), IFNULL(NUMERIC_SCALE, 0) "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :t"));
    q.setParam(QStringLiteral("t"), tabel);
    q.open();
    TTabel t;
    for (int r = 0; r < q.rowCount(); ++r)
        t.insert(q.value(r, 0).toString(),
                 BacaKolom(q.value(r, 1).toString(), q.value(r, 2).toString(), q.value(r, 3).toLongLong(),
                           q.value(r, 4).toLongLong(), q.value(r, 5).toInt(), q.value(r, 6).toInt()));
    std::lock_guard<std::mutex> g(kunci);
    return simpanan.emplace(nama, std::move(t)).first->second;
}

// A number as bound; false when the value is no number.
bool SebagaiDesimal(const QVariant& v, Decimal& d) {
    if (v.userType() == qMetaTypeId<Decimal>()) {
        d = v.value<Decimal>();
        return true;
    }
    // The range is tested before the Decimal is built, since a Decimal spends part of its int64 on
    // decimals and holds fewer whole digits than a qlonglong.
    if (isWholeNumber(v)) {
        bool ok = false;
        const qlonglong x = v.toLongLong(&ok);
        if (!ok || x > Decimal::fromUnits(std::numeric_limits<std::int64_t>::max()).truncated() ||
            x < Decimal::fromUnits(std::numeric_limits<std::int64_t>::min()).truncated())
            return false;
        d = Decimal(static_cast<long long>(x));
        return true;
    }
    if (v.userType() == QMetaType::QString) {
        bool ok = false;
        d = Decimal::fromString(v.toString(), &ok);
        return ok;
    }
    return false;
}

void CekNilai(const TKolom& k, const TIsiKolom& isi) {
    if (isi.Nilai.isNull())
        return;
    const QString nama = isi.Nama.isEmpty() ? isi.Kolom : isi.Nama;
    switch (k.Jenis) {
    case NJenisKolom::jkTeks:
    case NJenisKolom::jkTeksPanjang: {
        if (isi.Nilai.userType() != QMetaType::QString)
            return;
        const QString teks = isi.Nilai.toString();
        const QString luar = KarakterDiLuar(teks);
        if (!luar.isEmpty())
            RaiseRefusal(TeksKarakterDiLuar(luar, nama));
        // The surrogate test above has to come first: without surrogates, size() counts characters
        // exactly.
        const qint64 n = k.Jenis == NJenisKolom::jkTeks ? teks.size() : teks.toUtf8().size();
        if (k.Panjang > 0 && n > k.Panjang)
            RaiseRefusal(QStringLiteral("%1 terlalu panjang, paling banyak %2 karakter")
                             .arg(nama)
                             .arg(k.PanjangTampil));
        return;
    }
    case NJenisKolom::jkDesimal: {
        const int utuh = k.Presisi - k.Skala;
        // Every amount a Decimal holds fits 15 whole digits.
        if (utuh >= 15 || utuh < 0)
            return;
        Decimal d;
        if (!SebagaiDesimal(isi.Nilai, d))
            return;
        // batas becomes 10^utuh, the first value with too many whole digits: 1000 for
        // DECIMAL(5,2). The exit for 15 or more digits above keeps this product within a Decimal.
        Decimal batas(1);
        for (int i = 0; i < utuh; ++i)
            batas = batas * Decimal(10);
        // Compared as rounded to the column's scale, because rounding can add a digit: in
        // DECIMAL(5,2), 999.994 fits as 999.99, while 999.996 becomes 1000.00 and is refused.
        const Decimal r = d.rounded(k.Skala);
        if (r >= batas || r <= -batas) {
            // langkah is the column's smallest step counted in Decimal units, so batas minus one
            // step is the largest value that fits: 1000 - 0.01 = 999.99 for DECIMAL(5,2).
            std::int64_t langkah = 1;
            for (int i = std::min(k.Skala, Decimal::Scale); i < Decimal::Scale; ++i)
                langkah *= 10;
            TolakAngka(nama, (batas - Decimal::fromUnits(langkah)).toString());
        }
        return;
    }
    case NJenisKolom::jkBulat: {
        Decimal d;
        if (!SebagaiDesimal(isi.Nilai, d))
            return;
        // Fractions are rounded before the range test: for a signed tinyint 127.4 passes as 127,
        // while 127.6 becomes 128 and is refused.
        const Decimal r = d.rounded(0);
        if (r.truncated() > k.Maks || r.truncated() < k.Min)
            TolakAngka(nama, QString::number(k.Maks));
        return;
    }
    case NJenisKolom::jkLain:
        return;
    }
}

} // namespace

// Keeps the writer's order, which decides the field a refusal names when several are bad. Nama is
// searched with the field's exact spelling, unlike the column lookup in CekKolom, which ignores
// case.
std::vector<TIsiKolom> IsiKolom(const TFieldValues& Kolom, const QHash<QString, QString>& Nama) {
    std::vector<TIsiKolom> isi;
    isi.reserve(Kolom.size());
    for (const TFieldValue& k : Kolom)
        isi.push_back({k.Field, k.Value, Nama.value(k.Field, k.Field)});
    return isi;
}

void CekKolom(db::Connection& conn, const QString& Tabel, const std::vector<TIsiKolom>& Isi) {
    const TTabel& t = KolomTabel(conn, Tabel);
    for (const TIsiKolom& isi : Isi) {
        const auto it = t.find(isi.Kolom.toLower());
        if (it != t.end())
            CekNilai(*it, isi);
    }
}
