#include "StokFixture.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"

namespace stoktest {

namespace {

bool g_dibuat = false;

QString L(const QVariant& v) {
    return db::Connection::literal(v);
}
QString L(const QString& s) {
    return db::Connection::literal(QVariant(s));
}
QString L(Decimal d) {
    return d.toSqlString();
}
QString L(const QDate& d) {
    return db::Connection::literal(QVariant(d));
}
QString L(int i) {
    return QString::number(i);
}

template <class F> void Transaksi(db::Connection& c, F f) {
    db::Transaction t(c);
    f();
    t.commit();
}

std::vector<TBarisStok> KeBaris(db::Connection& c, const std::vector<TLine>& lines, int gudang) {
    std::vector<TBarisStok> b;
    for (const TLine& l : lines)
        b.push_back(TBarisStok{l.Kode, l.Gudang ? l.Gudang : gudang, l.Qty, l.Satuan});
    IsiFaktorSatuan(c, b);
    return b;
}

struct TDok {
    QString Header, Detail, Kunci;
    int Jenis;
};

TDok Info(NDok j) {
    switch (j) {
    case NDok::Jual:
        return {QStringLiteral("jual"), QStringLiteral("jualdetail"), QStringLiteral("nonota"), jtPenjualan};
    case NDok::Beli:
        return {QStringLiteral("beli"), QStringLiteral("belidetail"), QStringLiteral("nofaktur"),
                jtPembelian};
    case NDok::Taking:
        return {QStringLiteral("stoktaking"), QStringLiteral("stoktaking_detail"),
                QStringLiteral("nostoktaking"), jtPenyesuaian};
    case NDok::Mutasi:
        return {QStringLiteral("mutasistok"), QStringLiteral("mutasistok_detail"),
                QStringLiteral("nomutasistok"), jtMutasiBarang};
    case NDok::ReturJual:
        return {QStringLiteral("returjual"), QStringLiteral("returjual_detail"),
                QStringLiteral("noreturjual"), jtReturJual};
    case NDok::ReturBeli:
        return {QStringLiteral("returbeli"), QStringLiteral("returbeli_detail"),
                QStringLiteral("noreturbeli"), jtReturBeli};
    }
    return {};
}

// The stored lines of a document as the engine takes them (issuing lines of a
// transfer at the source).
struct TMuat {
    std::vector<TBarisStok> Baris;
    QDate Tanggal;
    int Asal = 0, Tujuan = 0;
};

TMuat Muat(db::Connection& c, NDok j, const QString& no) {
    const QString n = L(no);
    QString sql;
    switch (j) {
    case NDok::Jual:
        sql = "SELECT d.kodebarang, h.idgudang, d.qty, d.idsatuan, DATE(h.tanggal), 0 FROM jualdetail d JOIN "
              "jual h ON "
              "h.nonota = d.nonota WHERE d.nonota = " +
              n + " ORDER BY d.nourut";
        break;
    case NDok::Beli:
        sql = "SELECT d.kodebarang, h.idgudang, d.qty, d.idsatuan, h.tanggal, 0 FROM belidetail d JOIN beli "
              "h ON "
              "h.nofaktur = d.nofaktur WHERE d.nofaktur = " +
              n + " ORDER BY d.nourut";
        break;
    case NDok::Taking:
        sql =
            "SELECT d.kodebarang, d.idgudang, d.qty, d.idsatuan, h.tanggal, 0 FROM stoktaking_detail d JOIN "
            "stoktaking h ON h.nostoktaking = d.nostoktaking WHERE d.nostoktaking = " +
            n + " ORDER BY d.nourut";
        break;
    case NDok::Mutasi:
        sql = "SELECT d.kodebarang, h.idgudang_asal, d.qty, d.idsatuan, h.tanggal, h.idgudang_tujuan FROM "
              "mutasistok_detail d JOIN mutasistok h ON h.nomutasistok = d.nomutasistok WHERE d.nomutasistok "
              "= " +
              n;
        break;
    case NDok::ReturJual:
        sql = "SELECT d.kodebarang, h.idgudangretur, d.qty, d.idsatuan, h.tanggal, 0 FROM returjual_detail d "
              "JOIN "
              "returjual h ON h.noreturjual = d.noreturjual WHERE d.noreturjual = " +
              n;
        break;
    case NDok::ReturBeli:
        sql = "SELECT d.kodebarang, h.idgudang, d.qty, d.idsatuan, h.tanggal, 0 FROM returbeli_detail d JOIN "
              "returbeli h ON h.noreturbeli = d.noreturbeli WHERE d.noreturbeli = " +
              n;
        break;
    }
    TMuat m;
    for (const QStringList& r : Baris(c, sql)) {
        m.Baris.push_back(TBarisStok{r[0], r[1].toInt(), Decimal::fromString(r[2]), r[3].toInt()});
        m.Tanggal = QDate::fromString(r[4].left(10), QStringLiteral("yyyy-MM-dd"));
        m.Asal = r[1].toInt();
        m.Tujuan = r[5].toInt();
    }
    IsiFaktorSatuan(c, m.Baris);
    return m;
}

std::vector<TPasanganStok> PasanganDokumen(NDok j, const TMuat& m) {
    std::vector<TPasanganStok> p = PasanganStok(m.Baris);
    if (j == NDok::Mutasi)
        for (const TBarisStok& b : m.Baris)
            p.push_back({b.KodeBarang, m.Tujuan});
    return p;
}

void CallProc(db::Connection& c, const QString& proc, const QString& no) {
    c.execute(QStringLiteral("CALL %1(%2)").arg(proc, L(no)));
}

// The posting body after the header and lines exist (posting = 1 is already set).
void JalankanPosting(db::Connection& c, NDok j, const QString& no) {
    const TMuat m = Muat(c, j, no);
    KunciStok(c, PasanganDokumen(j, m));
    const QDate hariIni = QDate::currentDate();
    switch (j) {
    case NDok::Jual: {
        CallProc(c, QStringLiteral("sp_kartu_stok_jual"), no);
        UbahStokAkhir(c, m.Baris, -1);
        TDokumenHPP d{no, m.Tanggal, jtPenjualan};
        const auto hasil = PakaiHPP(c, d, m.Baris);
        // The line cost by the costing method, one statement per line (the test
        // writes each line's own value).
        int nourut = 0;
        for (const QStringList& r :
             Baris(c, "SELECT nourut FROM jualdetail WHERE nonota = " + L(no) + " ORDER BY nourut")) {
            const size_t i = size_t(nourut++);
            c.execute(
                "UPDATE jualdetail SET hargapokok = " + L(HargaPokokBaris(MetodeHPP, m.Baris[i], hasil[i])) +
                " WHERE nonota = " + L(no) + " AND nourut = " + r[0]);
        }
        break;
    }
    case NDok::Beli:
        CallProc(c, QStringLiteral("sp_kartu_stok_beli"), no);
        UbahStokAkhir(c, m.Baris, +1);
        SesuaikanHPPMinus(c, no, m.Baris, hariIni);
        break;
    case NDok::Taking: {
        CallProc(c, QStringLiteral("sp_kartu_stok_taking"), no);
        UbahStokAkhir(c, m.Baris, +1);
        SesuaikanHPPMinus(c, no, m.Baris, hariIni);
        std::vector<TBarisStok> keluar;
        for (TBarisStok b : m.Baris)
            if (b.Qty < Decimal(0)) {
                b.Qty = -b.Qty;
                keluar.push_back(b);
            }
        PakaiHPP(c, TDokumenHPP{no, m.Tanggal, jtPenyesuaian}, keluar);
        break;
    }
    case NDok::Mutasi: {
        CallProc(c, QStringLiteral("sp_kartu_stok_mutasi"), no);
        std::vector<TBarisStok> tujuan = m.Baris;
        for (TBarisStok& b : tujuan)
            b.IdGudang = m.Tujuan;
        UbahStokAkhir(c, tujuan, +1);
        UbahStokAkhir(c, m.Baris, -1);
        PostingHppMutasi(c, no, m.Tanggal, m.Asal, m.Tujuan, m.Baris);
        break;
    }
    case NDok::ReturJual:
        CallProc(c, QStringLiteral("sp_kartu_stok_returjual"), no);
        UbahStokAkhir(c, m.Baris, +1);
        SesuaikanHPPMinus(c, no, m.Baris, hariIni);
        break;
    case NDok::ReturBeli: {
        CallProc(c, QStringLiteral("sp_kartu_stok_returbeli"), no);
        UbahStokAkhir(c, m.Baris, -1);
        TDokumenHPP d{no, m.Tanggal, jtReturBeli};
        d.GudangDiPotongan = false; // the purchase return writes its slices without warehouse
        PakaiHPP(c, d, m.Baris);
        break;
    }
    }
}

std::vector<TPasanganStok> PasanganLines(const std::vector<TLine>& lines, int gudang, int tujuan = 0) {
    std::vector<TPasanganStok> p;
    for (const TLine& l : lines) {
        p.push_back({l.Kode, l.Gudang ? l.Gudang : gudang});
        if (tujuan)
            p.push_back({l.Kode, tujuan});
    }
    return p;
}

} // namespace

std::unique_ptr<db::Connection> Sambung() {
    if (!g_dibuat) {
        auto c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        g_dibuat = true;
    }
    return testsupport::connectTestDb();
}

void KosongkanData(db::Connection& c) {
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    for (const char* t : {"kartu_stok",
                          "stokakhir",
                          "barang_hpp",
                          "barang_hpp_pakai",
                          "barang_hpp_minus",
                          "barang_stok",
                          "barang_harga",
                          "barang_satuan",
                          "jualdetail",
                          "jual",
                          "belidetail",
                          "beli",
                          "stoktaking_detail",
                          "stoktaking",
                          "mutasistok_detail",
                          "mutasistok",
                          "returjual_detail",
                          "returjual",
                          "returbeli_detail",
                          "returbeli",
                          "penukaran_pelanggan_bs",
                          "penukaran_pelanggan_standart",
                          "penukaran_pelanggan",
                          "penukaran_supplier_bs",
                          "penukaran_supplier_standart",
                          "penukaran_supplier",
                          "barang",
                          "satuan",
                          "supplier"})
        c.execute(QStringLiteral("TRUNCATE TABLE `%1`").arg(QLatin1String(t)));
    c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    c.execute(QStringLiteral(
        "INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), (2, 'Gudang Stok'), "
        "(3, 'Cabang')"));
    c.execute(QStringLiteral(
        "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box'), "
        "(3, 'LSN', 'Lusin')"));
    c.execute(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')"));
    c.execute(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                       "('A', 'A', 'Barang A', 'Barang', 1, 0), ('B', 'B', 'Barang B', 'Barang', 1, 0), "
                       "('C', 'C', 'Barang C', 'Barang', 1, 0), ('D', 'D', 'Barang D', 'Barang', 1, 0)"));
    c.execute(QStringLiteral(
        "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
        "VALUES ('A', 1, 2, 12, 1), ('B', 1, 2, 6, 1)"));
}

void Beli(db::Connection& c, const QString& no, const QDate& tgl, int gudang,
          const std::vector<TLine>& lines) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, gudang));
        Decimal subtotal;
        for (const TLine& l : lines)
            subtotal += l.Qty * l.Harga;
        c.execute(
            "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, iduser, posting) "
            "VALUES (" +
            L(no) + "," + L(tgl) + ",1," + L(gudang) + ",1," + L(subtotal) + ",1,1)");
        int i = 0;
        for (const TLine& l : lines)
            c.execute(
                "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, hargajual) "
                "VALUES (" +
                L(no) + "," + L(++i) + "," + L(l.Kode) + "," + L(l.Qty) + "," + L(l.Satuan) + "," +
                L(l.Harga) + "," + L(l.Harga * D("1.5")) + ")");
        JalankanPosting(c, NDok::Beli, no);
    });
}

void Jual(db::Connection& c, const QString& no, const QDate& tgl, int gudang, const std::vector<TLine>& lines,
          Decimal diskPersen, Decimal diskNilai) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, gudang));
        Decimal subtotal;
        for (const TLine& l : lines)
            subtotal += l.Qty * l.Harga;
        c.execute("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, diskpersen, "
                  "disknilai, "
                  "iduser, posting, dari) VALUES (" +
                  L(no) + "," + L(QDateTime(tgl, QTime(10, 30))) + ",1," + L(gudang) + ",1," + L(subtotal) +
                  "," + L(diskPersen) + "," + L(diskNilai) + ",1,1,1)");
        int i = 0;
        for (const TLine& l : lines)
            c.execute(
                "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES (" +
                L(no) + "," + L(++i) + "," + L(l.Kode) + "," + L(l.Qty) + "," + L(l.Satuan) + "," +
                L(l.Harga) + ")");
        JalankanPosting(c, NDok::Jual, no);
    });
}

void Taking(db::Connection& c, const QString& no, const QDate& tgl, const std::vector<TLine>& lines) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, 0));
        c.execute("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, iduser, posting) VALUES (" + L(no) +
                  "," + L(tgl) + ",2,1,1)");
        int i = 0;
        for (const TLine& l : lines)
            c.execute("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, "
                      "idsatuan, harga) "
                      "VALUES (" +
                      L(no) + "," + L(++i) + "," + L(l.Kode) + "," + L(l.Gudang) + "," + L(l.Qty) + "," +
                      L(l.Satuan) + "," + L(l.Harga) + ")");
        JalankanPosting(c, NDok::Taking, no);
    });
}

void Mutasi(db::Connection& c, const QString& no, const QDate& tgl, int asal, int tujuan,
            const std::vector<TLine>& lines) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, asal, tujuan));
        c.execute(
            "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, iduser, posting) "
            "VALUES (" +
            L(no) + "," + L(tgl) + "," + L(asal) + "," + L(tujuan) + ",1,1)");
        for (const TLine& l : lines)
            c.execute("INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES (" +
                      L(no) + "," + L(l.Kode) + "," + L(l.Qty) + "," + L(l.Satuan) + ")");
        JalankanPosting(c, NDok::Mutasi, no);
    });
}

void ReturJual(db::Connection& c, const QString& no, const QDate& tgl, const QString& nonota, int gudang,
               const std::vector<TLine>& lines) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, gudang));
        c.execute(
            "INSERT INTO returjual (noreturjual, tanggal, nonota, idgudangretur, iduser, posting) VALUES (" +
            L(no) + "," + L(tgl) + "," + L(nonota) + "," + L(gudang) + ",1,1)");
        for (const TLine& l : lines)
            c.execute("INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES (" +
                      L(no) + "," + L(l.Kode) + "," + L(l.Qty) + "," + L(l.Satuan) + ")");
        JalankanPosting(c, NDok::ReturJual, no);
    });
}

void ReturBeli(db::Connection& c, const QString& no, const QDate& tgl, const QString& nofaktur, int gudang,
               const std::vector<TLine>& lines) {
    Transaksi(c, [&] {
        KunciStok(c, PasanganLines(lines, gudang));
        c.execute(
            "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idgudang, iduser, posting) VALUES (" +
            L(no) + "," + L(tgl) + "," + L(nofaktur) + "," + L(gudang) + ",1,1)");
        for (const TLine& l : lines)
            c.execute("INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES (" +
                      L(no) + "," + L(l.Kode) + "," + L(l.Qty) + "," + L(l.Satuan) + ")");
        JalankanPosting(c, NDok::ReturBeli, no);
    });
}

void Unposting(db::Connection& c, NDok jenis, const QString& no) {
    const TDok info = Info(jenis);
    Transaksi(c, [&] {
        const TMuat m = Muat(c, jenis, no);
        KunciStok(c, PasanganDokumen(jenis, m));
        c.execute("UPDATE " + info.Header + " SET posting = 0 WHERE " + info.Kunci + " = " + L(no));
        c.execute("DELETE FROM kartu_stok WHERE kodetransaksi = " + L(no) +
                  " AND jenistransaksi = " + L(info.Jenis));
        switch (jenis) {
        case NDok::Jual:
        case NDok::ReturBeli:
            UbahStokAkhir(c, m.Baris, +1);
            break;
        case NDok::Mutasi: {
            std::vector<TBarisStok> tujuan = m.Baris;
            for (TBarisStok& b : tujuan)
                b.IdGudang = m.Tujuan;
            UbahStokAkhir(c, tujuan, -1);
            UbahStokAkhir(c, m.Baris, +1);
            break;
        }
        default:
            UbahStokAkhir(c, m.Baris, -1);
        }
        // A purchase return's slices carry no warehouse: they go back in the return's.
        KembalikanHPPPakai(c, no, lgGudangBaris, jenis == NDok::ReturBeli ? m.Asal : 0);
    });
}

void Posting(db::Connection& c, NDok jenis, const QString& no) {
    const TDok info = Info(jenis);
    Transaksi(c, [&] {
        c.execute("UPDATE " + info.Header + " SET posting = 1 WHERE " + info.Kunci + " = " + L(no));
        JalankanPosting(c, jenis, no);
    });
}

Decimal Nilai(db::Connection& c, const QString& sql) {
    const auto r = Baris(c, sql);
    return r.empty() || r[0].isEmpty() ? Decimal() : Decimal::fromString(r[0][0]);
}

std::vector<QStringList> Baris(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    std::vector<QStringList> out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList row;
        for (int k = 0; k < q.fieldCount(); ++k)
            row << (q.value(r, k).isNull() ? QStringLiteral("NULL") : QString::fromUtf8(q.rawValue(r, k)));
        out.push_back(row);
    }
    return out;
}

static QString Ringkas(const QStringList& r) {
    QStringList o;
    for (const QString& s : r) {
        bool ok = false;
        const Decimal d = Decimal::fromString(s, &ok);
        o << (ok ? d.toString() : s);
    }
    return o.join(QLatin1Char('/'));
}

QString Lapisan(db::Connection& c, const QString& notrans, const QString& kode, int gudang) {
    const auto r = Baris(c, "SELECT qtybrg, qtypakai, qtypakaidulu, habis FROM barang_hpp WHERE notrans = " +
                                L(notrans) + " AND kodebarang = " + L(kode) + " AND idgudang = " + L(gudang));
    return r.empty() ? QString() : Ringkas(r[0]);
}

QString Minus(db::Connection& c, const QString& notrans, const QString& kode, int gudang) {
    const auto r =
        Baris(c, "SELECT qtypakai, qtydisesuaikan, disesuaikan FROM barang_hpp_minus WHERE notrans = " +
                     L(notrans) + " AND kodebarang = " + L(kode) + " AND idgudang = " + L(gudang));
    return r.empty() ? QString() : Ringkas(r[0]);
}

Decimal StokAkhir(db::Connection& c, const QString& kode, int gudang) {
    return Nilai(c,
                 "SELECT stok FROM stokakhir WHERE kodebarang = " + L(kode) + " AND idgudang = " + L(gudang));
}

void StokTest::SetUpTestSuite() {
    if (!s_conn)
        s_conn = Sambung();
}

void StokTest::TearDownTestSuite() {}

void StokTest::SetUp() {
    MetodeHPP = QStringLiteral("FIFO");
    KosongkanData(conn());
}

void StokTest::CekInvarian() {
    const QStringList salah = CekInvarianStok(conn());
    EXPECT_TRUE(salah.isEmpty()) << salah.join(QLatin1Char('\n'));
}

} // namespace stoktest
