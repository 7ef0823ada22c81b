// The sales reports' statement and the cashier reports' statements: one row per
// sale line of the period (the last day to its last second), the sort filters as
// bound values, the sale's line sum, the margin columns and the counter reports.
#include "sales/LaporanJualData.h"
#include "sales/LaporanKasirData.h"
#include "sales/ReturFixture.h"
#include <QFile>
#include <QRegularExpression>
#include <memory>

namespace laporanjual_test {

using namespace postest;

namespace {

class LaporanJual : public ReturTest {
protected:
    void SetUp() override {
        ReturTest::SetUp();
        conn().execute("SET SESSION FOREIGN_KEY_CHECKS = 0");
        conn().execute("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES "
                       "('O''B\\\\', 'OB', 'Kutip', 'Barang', 1), ('TT', 'TT', 'TT Aki Bekas', 'Barang', 1)");
        conn().execute("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (2, 'K02', 'Kasir Dua')");
        conn().execute("UPDATE user SET idkaryawan = 2 WHERE iduser = 3");
        // Sales of 1 to 31 December: the last at 23:30 on the 31st, one without
        // lines, one an invoice, one the day after.
        Jual("S1", "2026-12-01 08:00:00", 1, 1,
             {{"A", "2", "20000", "10", "8000"}, {"B", "1", "35000", "0", "0"}});
        Jual("S2", "2026-12-31 23:30:00", 2, 1,
             {{"O'B\\", "3", "1000", "0", "600"}, {"TT", "1", "5000", "0", "0"}});
        Jual("S3", "2026-12-15 12:00:00", 1, 1, {});
        Jual("S4", "2026-12-16 12:00:00", 1, 2, {{"A", "1", "20000", "0", "8000"}});
        Jual("S5", "2027-01-01 00:00:00", 1, 1, {{"A", "9", "20000", "0", "8000"}});
    }
    void TearDown() override { conn().execute("SET SESSION FOREIGN_KEY_CHECKS = 1"); }
    struct Garis {
        const char *kode, *qty, *harga, *diskpersen, *hpp;
    };
    void Jual(const char* no, const char* tgl, int karyawan, int dari, const std::vector<Garis>& baris) {
        conn().execute(
            QStringLiteral("INSERT INTO jual (nonota, tanggal, idkaryawan, idpelanggan, idgudang, "
                           "subtotal, disknominal, disknilai, diskabcnominal, diskpersen, pajaknominal, "
                           "idtermin, posting, dari, iduser) "
                           "VALUES (:n, :t, :k, 1, 1, 100, 0, 0, 0, 0, 0, 1, 1, :d, 2)"),
            {{"n", QString::fromUtf8(no)}, {"t", QString::fromLatin1(tgl)}, {"k", karyawan}, {"d", dari}});
        int i = 0;
        for (const Garis& g : baris)
            conn().execute(
                QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, "
                               "idsatuan, hargajual, diskpersen, disknominal, disknilai, "
                               "diskabcnominal, hargapokok) VALUES (:n, :u, :k, :k, :q, 1, :h, :dp, "
                               ":h * :dp / 100, 0, 0, :hpp)"),
                {{"n", QString::fromUtf8(no)},
                 {"u", ++i},
                 {"k", QString::fromUtf8(g.kode)},
                 {"q", QString::fromLatin1(g.qty)},
                 {"h", QString::fromLatin1(g.harga)},
                 {"dp", QString::fromLatin1(g.diskpersen)},
                 {"hpp", QString::fromLatin1(g.hpp)}});
    }
    // Kolom empty: every column by its place.
    std::vector<QStringList> Baca(const QString& sql, const db::Params& p, const QStringList& kolom) {
        db::Query q(&conn(), true);
        q.setSql(sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        std::vector<QStringList> rows;
        for (int r = 0; r < q.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < (kolom.isEmpty() ? q.fieldCount() : int(kolom.size())); ++c) {
                // Amounts compared exactly, whatever scale the server gave them.
                const QString v =
                    QString::fromUtf8(q.rawValue(r, kolom.isEmpty() ? c : q.fieldIndex(kolom[c])));
                static const QRegularExpression angka(QStringLiteral("^-?\\d+\\.\\d+$"));
                row << (angka.match(v).hasMatch() ? Decimal::fromString(v).toString() : v);
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The plan of a report's statement over 2026; sql gets its text.
    std::unique_ptr<db::Query> Rencana(NLaporanJual laporan, const TSortirJual& sortir, QString& sql) {
        db::Params p;
        sql = SqlLaporanJual(laporan, QDate(2026, 1, 1), QDate(2026, 12, 31), sortir, p);
        auto q = std::make_unique<db::Query>(&conn(), true);
        q->setSql(QStringLiteral("EXPLAIN ") + sql);
        for (auto it = p.cbegin(); it != p.cend(); ++it)
            q->setParam(it.key(), it.value());
        q->open();
        return q;
    }
};

} // namespace

TEST_F(LaporanJual, OneRowPerSaleLineOfThePeriod) {
    struct Kasus {
        const char* nama;
        NLaporanJual laporan;
        TSortirJual sortir;
        std::vector<QStringList> baris; // nonota, kodebarang, subtotal1
    };
    TSortirJual kutip;
    kutip.Barang = QStringLiteral("O'B\\");
    TSortirJual gudang2;
    gudang2.Gudang = 2;
    const std::vector<Kasus> kasus{
        {"every line, a sale without lines once, 23:30 of the last day",
         NLaporanJual::ljDetail,
         {},
         {{"S1", "A", "71000"},
          {"S1", "B", "71000"},
          {"S2", "O'B\\", "8000"},
          {"S2", "TT", "8000"},
          {"S3", "", ""},
          {"S4", "A", "20000"}}},
        {"an item key with a quote and a backslash",
         NLaporanJual::ljDetail,
         kutip,
         {{"S2", "O'B\\", "8000"}}},
        {"a warehouse nobody sold from", NLaporanJual::ljDetail, gudang2, {}},
        {"margin without the trade-in item, by group",
         NLaporanJual::ljMarginTanpaTT,
         {},
         {{"S1", "A", "71000"},
          {"S1", "B", "71000"},
          {"S2", "O'B\\", "8000"},
          {"S3", "", ""},
          {"S4", "A", "20000"}}},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        db::Params p;
        std::vector<QStringList> rows =
            Baca(SqlLaporanJual(k.laporan, QDate(2026, 12, 1), QDate(2026, 12, 31), k.sortir, p), p,
                 {"nonota", "kodebarang", "subtotal1"});
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, k.baris);
    }
    // The margin of a line from its stored cost; the period as dates.
    db::Params p;
    auto m = Baca(SqlLaporanJual(NLaporanJual::ljMargin, QDate(2026, 12, 1), QDate(2026, 12, 1), {}, p), p,
                  {"nonota", "HPP", "MarginKotor", "HargaJualBarangSetelahDiskon", "TglAwal", "TglAkhir"});
    std::sort(m.begin(), m.end());
    EXPECT_EQ(m, (std::vector<QStringList>{{"S1", "0", "35000", "35000", "2026-12-01", "2026-12-01"},
                                           {"S1", "8000", "20000", "18000", "2026-12-01", "2026-12-01"}}));
    // The list report's term columns.
    db::Params d;
    EXPECT_EQ(Baca(SqlLaporanJual(NLaporanJual::ljDaftar, QDate(2026, 12, 16), QDate(2026, 12, 16), {}, d), d,
                   {"nonota", "termin"})
                  .size(),
              1u);
}

namespace {

// The statement of a report as its old text gave it: the sort filters and the
// order added as its code added them.
QString SqlLama(NLaporanJual laporan, const TSortirJual& sortir, db::Params& p) {
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/fixtures/LaporanJualLama.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture LaporanJualLama.sql");
    QString sql =
        QString::fromUtf8(f.readAll())
            .remove(QRegularExpression(QStringLiteral("^--[^\n]*\n"), QRegularExpression::MultilineOption));
    const bool margin = laporan != NLaporanJual::ljDaftar && laporan != NLaporanJual::ljDetail;
    sql.replace(QStringLiteral("{Gabung}"),
                laporan == NLaporanJual::ljDaftar
                    ? QStringLiteral(" LEFT JOIN termin tr ON tr.idtermin = j.idtermin")
                    : QString());
    sql.replace(
        QStringLiteral("{Kolom}"),
        laporan == NLaporanJual::ljDaftar
            ? QStringLiteral(", j.jatuhtempo, tr.termin, tr.hari, tr.bulan, tr.tahun")
        : margin ? QStringLiteral(
                       ", b.grup, jd.hargapokok HPP, "
                       "jd.qty*(jd.hargajual-(jd.disknominal+jd.disknilai+jd.diskabcnominal)-jd.hargapokok) "
                       "MarginKotor, "
                       "jd.hargajual-(jd.disknominal+jd.disknilai+jd.diskabcnominal) "
                       "HargaJualBarangSetelahDiskon, DATE(:d1) TglAwal, DATE(:tglakhir) TglAkhir")
                 : QString());
    auto syarat = [&](const auto& nilai, const char* kolom, const char* nama) {
        if (!nilai)
            return;
        sql += QStringLiteral(" AND %1 = :%2").arg(QLatin1String(kolom), QLatin1String(nama));
        p.insert(QLatin1String(nama), *nilai);
    };
    syarat(sortir.Gudang, "g.idgudang", "gudang");
    syarat(sortir.Merk, "m.idmerk", "merk");
    syarat(sortir.Tipe, "t.idtipe", "tipe");
    syarat(sortir.Pelanggan, "p.idpelanggan", "pelanggan");
    syarat(sortir.Barang, "jd.kodebarang", "barang");
    syarat(sortir.Kategori, "b.idkategori", "kategori");
    if (laporan == NLaporanJual::ljMargin)
        sql += QStringLiteral(" ORDER BY g.idgudang ASC, j.tanggal ASC");
    if (laporan == NLaporanJual::ljMarginTanpaTT) {
        sql += QStringLiteral(" AND IFNULL(b.nama, '') <> :tt");
        p.insert(QStringLiteral("tt"), QStringLiteral("TT Aki Bekas"));
    }
    if (laporan == NLaporanJual::ljMarginTanpaTT || laporan == NLaporanJual::ljMarginPerGrup)
        sql += QStringLiteral(" ORDER BY b.grup ASC, g.idgudang ASC, j.tanggal ASC");
    return sql;
}

} // namespace

// The statement reads in key order now; every report gives the rows of its old
// text, column for column, in the same order. The old text stated no order for the
// detailed and the list report: its rows came in the order its plan read the sales,
// by number on a whole-table read (a long period, or this small fixture), by date
// and number on the date key (a short period). Both now come by date and number,
// each sale's lines in the old text's order. The margin reports stated their order
// up to the date: lines of one sale, or of sales of one second and warehouse, now
// come by sale number and line.
TEST_F(LaporanJual, TheRowsOfTheOldTextInTheirOrder) {
    // Several sales of one second, numbered against their dates, lines of mixed
    // groups, a second warehouse and customer, a sale with its header discounts.
    conn().execute("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (2, 'Gudang Dua')");
    Jual("S0", "2026-12-16 12:00:00", 2, 1, {{"JS", "1", "15000", "0", "0"}, {"B", "2", "35000", "5", "0"}});
    Jual("S9", "2026-12-16 12:00:00", 1, 2, {{"B", "1", "35000", "0", "0"}, {"JS", "1", "5000", "0", "0"}});
    Jual("S8", "2026-12-02 07:00:00", 1, 1,
         {{"A", "1", "20000", "0", "8000"}, {"JS", "2", "7500", "0", "0"}, {"A", "4", "19000", "2", "8000"}});
    Jual("S6", "2026-12-02 07:00:00", 1, 1,
         {{"JS", "1", "15000", "0", "0"}, {"A", "1", "20000", "0", "8000"}});
    conn().execute("UPDATE jual SET idgudang = 2, idpelanggan = 2, diskpersen = 10, disknilai = 500, "
                   "pajaknominal = 1100 WHERE nonota IN ('S9', 'S8', 'S6')");
    conn().execute("INSERT IGNORE INTO tipe (idtipe, tipe) VALUES (1, 'Tipe Satu')");
    conn().execute("UPDATE barang SET idtipe = 1 WHERE kodebarang IN ('JS', 'A')");
    TSortirJual gudang;
    gudang.Gudang = 2;
    TSortirJual barang;
    barang.Barang = QStringLiteral("A");
    TSortirJual pelanggan;
    pelanggan.Pelanggan = 1;
    TSortirJual tipe;
    tipe.Tipe = 1;
    struct Kasus {
        NLaporanJual laporan;
        TSortirJual sortir;
        QDate d1, d2;
    };
    const QDate a(2026, 12, 1), z(2026, 12, 31);
    const std::vector<Kasus> kasus{
        {NLaporanJual::ljDetail, {}, a, z},
        {NLaporanJual::ljDetail, gudang, a, z},
        {NLaporanJual::ljDetail, barang, a, z},
        {NLaporanJual::ljDetail, {}, QDate(2026, 12, 16), z},
        {NLaporanJual::ljDaftar, pelanggan, a, z},
        {NLaporanJual::ljMargin, {}, a, z},
        {NLaporanJual::ljMargin, gudang, a, z},
        {NLaporanJual::ljMargin, pelanggan, a, z},
        {NLaporanJual::ljMargin, barang, a, z},
        {NLaporanJual::ljMargin, {}, QDate(2026, 12, 16), QDate(2026, 12, 16)},
        {NLaporanJual::ljMarginPerGrup, {}, a, z},
        {NLaporanJual::ljMarginPerGrup, gudang, a, z},
        {NLaporanJual::ljMarginPerGrup, pelanggan, a, z},
        {NLaporanJual::ljMarginPerGrup, barang, a, z},
        {NLaporanJual::ljMarginPerGrup, tipe, a, z},
        {NLaporanJual::ljMarginPerGrup, {}, QDate(2026, 12, 16), z},
        {NLaporanJual::ljMarginPerGrup, {}, QDate(2026, 12, 2), QDate(2026, 12, 2)},
        {NLaporanJual::ljMarginTanpaTT, {}, a, z},
        {NLaporanJual::ljMarginTanpaTT, gudang, a, z}};
    auto banding = [&] {
        for (const Kasus& k : kasus) {
            db::Params pb, pl;
            const QString baru = SqlLaporanJual(k.laporan, k.d1, k.d2, k.sortir, pb);
            const QString lama = SqlLama(k.laporan, k.sortir, pl);
            SCOPED_TRACE(baru.toStdString());
            for (auto it = pb.cbegin(); it != pb.cend(); ++it)
                if (!pl.contains(it.key()))
                    pl.insert(it.key(), it.value());
            const auto rows = Baca(baru, pb, {});
            ASSERT_FALSE(rows.empty());
            auto harap = Baca(lama, pl, {});
            if (k.laporan == NLaporanJual::ljDetail || k.laporan == NLaporanJual::ljDaftar)
                std::stable_sort(harap.begin(), harap.end(), [](const QStringList& a, const QStringList& b) {
                    return std::pair(a[3], a[0]) < std::pair(b[3], b[0]); // tanggal, nonota
                });
            if (k.laporan != NLaporanJual::ljDetail && k.laporan != NLaporanJual::ljDaftar) {
                // The old order (group for the reports by group, warehouse, date), then
                // sale number and line.
                const int grup = k.laporan == NLaporanJual::ljMargin ? -1 : int(rows.front().size()) - 6;
                auto kunci = [grup](const QStringList& r) {
                    return std::tuple(grup < 0 ? QString() : r[grup], r[4], r[3], r[0], r[10].toInt());
                };
                std::stable_sort(harap.begin(), harap.end(), [&](const QStringList& a, const QStringList& b) {
                    return kunci(a) < kunci(b);
                });
            }
            EXPECT_EQ(rows, harap);
        }
    };
    banding();
    // An item without a group sold in a second's tie with two sales of the first
    // warehouse, after a period's sale without lines.
    conn().execute("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, idtipe) VALUES "
                   "('NG', 'NG', 'Tanpa Grup', NULL, 1, 1)");
    Jual("S7", "2026-12-16 12:00:00", 1, 1,
         {{"NG", "1", "1000", "0", "500"}, {"JS", "1", "2000", "0", "0"}, {"NG", "2", "1000", "0", "500"}});
    banding();
    // A sale without a warehouse (the key allows it) comes before every warehouse.
    Jual("SG", "2026-12-20 09:00:00", 1, 1,
         {{"A", "1", "20000", "0", "8000"}, {"JS", "1", "5000", "0", "0"}});
    conn().execute("UPDATE jual SET idgudang = NULL WHERE nonota = 'SG'");
    banding();
}

// The detailed and the list report are sent as the server reads them: the sales by
// their date key, each sale's lines by their own key, nothing sorted
// or gathered in a temporary table first (the first page shows at once however long
// the period; the lines' order within a sale is the order of their key).
TEST_F(LaporanJual, TheDetailedReportsAreReadInKeyOrderWithNothingSortedFirst) {
    TSortirJual pelanggan;
    pelanggan.Pelanggan = 1;
    TSortirJual barang;
    barang.Barang = QStringLiteral("A");
    for (const auto& [laporan, sortir] :
         std::vector<std::pair<NLaporanJual, TSortirJual>>{{NLaporanJual::ljDetail, {}},
                                                           {NLaporanJual::ljDetail, pelanggan},
                                                           {NLaporanJual::ljDetail, barang},
                                                           {NLaporanJual::ljDaftar, {}}}) {
        QString sql;
        const auto rencana = Rencana(laporan, sortir, sql);
        const db::Query& q = *rencana;
        SCOPED_TRACE(sql.toStdString());
        ASSERT_GT(q.rowCount(), 1);
        QStringList kunci;
        for (int r = 0; r < q.rowCount(); ++r) {
            // The sale's line sum is the server's choice: summed as each sale is
            // reached (a lateral read) on a long history, the period first on a
            // small one like this.
            if (q.value(r, q.fieldIndex("id")).toInt() != 1)
                continue;
            const QString extra = q.value(r, q.fieldIndex("Extra")).toString();
            EXPECT_FALSE(extra.contains("filesort") || extra.contains("temporary") ||
                         extra.contains("join buffer"))
                << extra.toStdString();
            // One customer's row is read once, before the rest (a const table).
            if (q.value(r, q.fieldIndex("type")).toString() == "const")
                continue;
            kunci << q.value(r, q.fieldIndex("table")).toString() + ":" +
                         q.value(r, q.fieldIndex("key")).toString() + ":" +
                         q.value(r, q.fieldIndex("type")).toString();
        }
        EXPECT_TRUE(kunci.value(0).startsWith("j:tanggal:")) << kunci.join(' ').toStdString();
        EXPECT_TRUE(kunci.contains("jd:PRIMARY:ref")) << kunci.join(' ').toStdString();
    }
}

// The margin reports are read in their order rather than sorted: the few
// warehouses (with the groups, by group) first (the one sort, of those few rows),
// then for each the warehouse's sales by their warehouse and date key and each
// sale's lines and item by their keys, nothing gathered in a temporary table or a
// join buffer. An item, brand, type or category leaves few lines, which are sorted.
TEST_F(LaporanJual, TheMarginReportsAreReadInTheirOrderWithOnlyTheirListSorted) {
    TSortirJual gudang;
    gudang.Gudang = 1;
    TSortirJual pelanggan;
    pelanggan.Pelanggan = 1;
    TSortirJual barang;
    barang.Barang = QStringLiteral("A");
    struct Kasus {
        NLaporanJual laporan;
        TSortirJual sortir;
        bool telusur;
    };
    for (const Kasus& k : std::vector<Kasus>{{NLaporanJual::ljMarginPerGrup, {}, true},
                                             {NLaporanJual::ljMarginPerGrup, gudang, true},
                                             {NLaporanJual::ljMarginPerGrup, pelanggan, true},
                                             {NLaporanJual::ljMarginTanpaTT, {}, true},
                                             {NLaporanJual::ljMarginPerGrup, barang, false},
                                             {NLaporanJual::ljMargin, {}, true},
                                             {NLaporanJual::ljMargin, gudang, true},
                                             {NLaporanJual::ljMargin, pelanggan, true},
                                             {NLaporanJual::ljMargin, barang, false}}) {
        QString sql;
        const auto rencana = Rencana(k.laporan, k.sortir, sql);
        const db::Query& q = *rencana;
        SCOPED_TRACE(sql.toStdString());
        QStringList kunci;
        bool diurut = false;
        for (int r = 0; r < q.rowCount(); ++r) {
            if (q.value(r, q.fieldIndex("id")).toInt() != 1)
                continue;
            const QString extra = q.value(r, q.fieldIndex("Extra")).toString();
            const QString tabel = q.value(r, q.fieldIndex("table")).toString();
            diurut = diurut || extra.contains("filesort");
            // Rows reordered by a join buffer or a read in row order are out too.
            if (k.telusur)
                EXPECT_FALSE(extra.contains("temporary") || extra.contains("join buffer") ||
                             extra.contains("Rowid-ordered"))
                    << extra.toStdString();
            if (q.value(r, q.fieldIndex("type")).toString() == "const")
                continue;
            if (k.telusur)
                EXPECT_EQ(extra.contains("filesort"), kunci.isEmpty()) << tabel.toStdString();
            kunci << tabel + ":" + q.value(r, q.fieldIndex("key")).toString() + ":" +
                         q.value(r, q.fieldIndex("type")).toString();
        }
        EXPECT_TRUE(diurut);
        if (k.telusur) {
            ASSERT_GE(kunci.size(), 4);
            EXPECT_TRUE(kunci[0].startsWith("<derived")) << kunci.join(' ').toStdString();
            EXPECT_EQ(kunci.mid(1, 3),
                      QStringList({"j:gudang_periode:ref", "jd:PRIMARY:ref", "b:PRIMARY:eq_ref"}))
                << kunci.join(' ').toStdString();
        }
    }
}

TEST_F(LaporanJual, TheCashierReports) {
    conn().execute("INSERT INTO lapkasir (iduser, tanggal, saldosebenarnya, userdiberi) VALUES "
                   "(2, '2026-12-31 23:30:00', 100, 3), (3, '2026-12-10 10:00:00', 200, 2), "
                   "(3, '2027-01-01 00:00:00', 300, 2)");
    auto baca = [&](int laporan, std::optional<int> kasir, const QStringList& kolom) {
        TPilihan p;
        p.Semua = !kasir;
        if (kasir)
            p.Kunci = *kasir;
        const TSqlLaporan s = SqlLaporanKasir(laporan, QDate(2026, 12, 1), QDate(2026, 12, 31), p);
        return Baca(s.Sql, s.Params, kolom);
    };
    // Closings by the employee of the user who made them.
    EXPECT_EQ(baca(lkShift, std::nullopt, {"saldosebenarnya", "kasir"}),
              (std::vector<QStringList>{{"200", "Kasir Dua"}, {"100", "Kasir Satu"}}));
    EXPECT_EQ(baca(lkShift, 2, {"saldosebenarnya"}), (std::vector<QStringList>{{"200"}}));
    // Counter sales only, one row per item and unit over all cashiers.
    EXPECT_EQ(baca(lkPenjualan, std::nullopt, {"kodebarang", "jumlah", "total"}),
              (std::vector<QStringList>{
                  {"O'B\\", "3", "3000"}, {"TT", "1", "5000"}, {"A", "2", "36000"}, {"B", "1", "35000"}}));
    EXPECT_EQ(baca(lkPenjualan, 2, {"kodebarang"}), (std::vector<QStringList>{{"O'B\\"}, {"TT"}}));
    EXPECT_EQ(baca(lkTransaksi, std::nullopt, {"nonota"}),
              (std::vector<QStringList>{{"S1"}, {"S3"}, {"S2"}}));
    // No cashier chosen while "all" is off: nothing.
    TPilihan kosong;
    kosong.Semua = false;
    const TSqlLaporan s = SqlLaporanKasir(lkTransaksi, QDate(2026, 12, 1), QDate(2026, 12, 31), kosong);
    EXPECT_TRUE(Baca(s.Sql, s.Params, {"nonota"}).empty());
    EXPECT_TRUE(SqlLaporanKasir(7, QDate(2026, 12, 1), QDate(2026, 12, 31), kosong).Sql.isEmpty());
}

} // namespace laporanjual_test
