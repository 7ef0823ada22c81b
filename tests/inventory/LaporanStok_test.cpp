// The stock windows' statements on rows written straight into the stock tables:
// the stock card's opening balance at the edges of its period, and the stock per
// date of a layer whose slices lie partly without a warehouse.
#include "StokFixture.h"
#include "inventory/LaporanKartuStok.h"
#include "inventory/LaporanStokData.h"
#include "platform/DbQuery.h"
#include "support/RowsText.h"
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace laporanstok_test {

using namespace stoktest;

namespace {

const QDate Awal(2026, 5, 1), Akhir(2026, 5, 31);

class LaporanStokSql : public StokTest {
protected:
    // One stock-card row: item, warehouse, sequence, document, time, in, out.
    void Kartu(const char* kode, int gudang, int nourut, const char* no, const char* waktu, int masuk,
               int keluar) {
        conn().execute(QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, "
                                      "tanggal, stok_in, stok_out, jenistransaksi, iduser) "
                                      "VALUES ('%1', %2, %3, '%4', '%5', %6, %7, %8, 1)")
                           .arg(QLatin1String(kode))
                           .arg(gudang)
                           .arg(nourut)
                           .arg(QLatin1String(no), QLatin1String(waktu))
                           .arg(masuk)
                           .arg(keluar)
                           .arg(masuk > 0 ? 2 : 1));
    }
    // The named columns of a statement's rows, in its order.
    static QStringList Kolom(const QString& sql, const QStringList& kolom) {
        db::Query q(&conn(), true);
        q.setSql(sql);
        q.open();
        return testsupport::ColumnsText(&q, kolom);
    }
    // The names of a statement's columns, then its rows as the server sends them.
    static QString Semua(const QString& sql) {
        db::Query q(&conn(), true);
        q.setSql(sql);
        q.open();
        return q.fieldNames().join(QLatin1Char('|')) + QLatin1Char('\n') + testsupport::RowsText(conn(), sql);
    }
    // The list as the window opens it (from the station's copy), in Semua's form;
    // its fields' descriptions and typed values are those of the statement.
    static QString Dibuka(const QDate& d1, const QDate& d2, const TSortirKartuStok* panel) {
        db::Query kami(&conn(), true);
        BukaKartuStok(kami, d1, d2, panel);
        db::Query mereka(&conn(), true);
        mereka.setSql(SqlKartuStok(d1, d2, panel));
        mereka.open();
        EXPECT_EQ(kami.sql(), mereka.sql());
        EXPECT_EQ(testsupport::FieldsText(kami), testsupport::FieldsText(mereka));
        EXPECT_EQ(testsupport::ValuesText(kami), testsupport::ValuesText(mereka));
        return kami.fieldNames().join(QLatin1Char('|')) + QLatin1Char('\n') + testsupport::RowsText(kami);
    }
    static QStringList Daftar(const TSortirKartuStok* panel) {
        return Kolom(SqlKartuStok(Awal, Akhir, panel), {"kodetransaksi", "stokawal"});
    }
};

TEST_F(LaporanStokSql, StockCardOpensWithTheBalanceBeforeTheFirstMidnight) {
    // A/1: a second before the period counts, midnight of its first day is listed.
    Kartu("A", G1, 1, "P0", "2026-04-30 23:59:59", 5, 0);
    Kartu("A", G1, 2, "P1", "2026-05-01 00:00:00", 3, 0);
    Kartu("A", G1, 3, "S1", "2026-05-01 10:00:00", 0, 2);
    // A/2: nothing before the period.
    Kartu("A", G2, 1, "P2", "2026-05-15 08:00:00", 4, 0);
    // B/1: earlier in and out; the last day counts whole, the next midnight neither
    // lists nor opens.
    Kartu("B", G1, 1, "P3", "2026-03-01 08:00:00", 10, 0);
    Kartu("B", G1, 2, "S2", "2026-04-10 08:00:00", 0, 4);
    Kartu("B", G1, 3, "S3", "2026-05-31 23:30:00", 0, 1);
    Kartu("B", G1, 4, "S4", "2026-06-01 00:00:00", 0, 1);
    // C/1: only before the period, so not listed at all.
    Kartu("C", G1, 1, "P4", "2026-04-01 08:00:00", 7, 0);

    // The period order: warehouse, item name, date, sequence.
    const QStringList periode{"P1|5", "S1|5", "S3|6", "P2|0"};
    EXPECT_EQ(Daftar(nullptr), periode);
    // The panel (warehouse, date, item name, document) lists them alike here.
    const TSortirKartuStok panel;
    EXPECT_EQ(Daftar(&panel), periode);
    TSortirKartuStok gudang2;
    gudang2.Gudang = true;
    gudang2.IdGudang = G2;
    EXPECT_EQ(Daftar(&gudang2), QStringList{"P2|0"});
}

// The balance kept at the end of the month before the period is read by its key;
// a pair without rows in that month opens with its last month that had rows, and a
// period from the middle of a month adds that month's earlier rows.
TEST_F(LaporanStokSql, StockCardOpensFromTheLastMonthWithRowsWhateverMonthsLieBetween) {
    // A/1: rows in February and March, none in April, then May.
    Kartu("A", G1, 1, "P1", "2026-02-10 08:00:00", 10, 0);
    Kartu("A", G1, 2, "S1", "2026-03-10 08:00:00", 0, 3);
    Kartu("A", G1, 3, "S2", "2026-05-05 08:00:00", 0, 2);
    Kartu("A", G1, 4, "S3", "2026-05-25 08:00:00", 0, 1);
    // B/1: a row in April, the month before the period.
    Kartu("B", G1, 1, "P2", "2026-04-10 08:00:00", 6, 0);
    Kartu("B", G1, 2, "S4", "2026-05-20 08:00:00", 0, 4);
    // A/2: a row in January only before the period.
    Kartu("A", G2, 1, "P3", "2026-01-05 08:00:00", 9, 0);
    Kartu("A", G2, 2, "S5", "2026-05-02 08:00:00", 0, 1);
    const struct {
        QDate d1, d2;
        QStringList baris;
    } kasus[] = {
        {Awal, Akhir, {"S2|7", "S3|7", "S4|6", "S5|9"}},
        {QDate(2026, 5, 10), Akhir, {"S3|5", "S4|6"}},
        {QDate(2026, 5, 21), Akhir, {"S3|5"}},
        {QDate(2026, 3, 1), QDate(2026, 3, 31), {"S1|10"}},
        {QDate(2026, 4, 1), QDate(2026, 5, 3), {"P2|0", "S5|9"}},
    };
    for (const auto& k : kasus)
        EXPECT_EQ(Kolom(SqlKartuStok(k.d1, k.d2, nullptr), {"kodetransaksi", "stokawal"}), k.baris)
            << k.d1.toString(Qt::ISODate);
}

namespace {

// The stock card's list as its old text gave it, for the same period and panel.
QString SqlKartuStokLama(const QDate& d1, const QDate& d2, const TSortirKartuStok* panel) {
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/fixtures/KartuStokLama.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture KartuStokLama.sql");
    QString sql =
        QString::fromUtf8(f.readAll())
            .remove(QRegularExpression(QStringLiteral("^--[^\n]*\n"), QRegularExpression::MultilineOption));
    const QDate awalBulan(d1.year(), d1.month(), 1);
    const QDate bulanLalu = awalBulan.addMonths(-1);
    const auto tanggal = [](const QDate& d) { return d.toString(QStringLiteral("''yyyy-MM-dd''")); };
    const bool tengah = awalBulan < d1;
    sql.replace(QStringLiteral("{Urutan}"),
                panel ? QStringLiteral("k.idgudang, k.tanggal, n.nama, k.kodetransaksi")
                      : QStringLiteral("k.idgudang, n.nama, k.tanggal, k.nourut"));
    sql.replace(QStringLiteral("{Mutasi}"), tengah ? QStringLiteral(" + IFNULL(m.mutasi, 0)") : QString());
    sql.replace(
        QStringLiteral("{GabungMutasi}"),
        tengah ? QStringLiteral(" LEFT JOIN (SELECT kodebarang, idgudang, SUM(IFNULL(stok_in - stok_out, 0)) "
                                "mutasi FROM kartu_stok WHERE tanggal >= {AwalBulan} AND tanggal < {D1} "
                                "GROUP BY kodebarang, idgudang) m ON m.kodebarang = p.kodebarang AND "
                                "m.idgudang = p.idgudang")
               : QString());
    sql.replace(QStringLiteral("{AwalBulan}"), tanggal(awalBulan));
    sql.replace(QStringLiteral("{D1}"), tanggal(d1));
    sql.replace(QStringLiteral("{D2}"), tanggal(d2.addDays(1)));
    sql.replace(QStringLiteral("{Bulan}"), QString::number(d1.year() * 100 + d1.month()));
    sql.replace(QStringLiteral("{BulanLalu}"), QString::number(bulanLalu.year() * 100 + bulanLalu.month()));
    sql.replace(QStringLiteral("{Syarat}"),
                panel ? QLatin1Char(' ') + SyaratSortirKartuStok(*panel) : QString());
    return sql;
}

} // namespace

// A random card over five months: items with and without brand, type and
// category, two of one name and one without a name; three warehouses; rows of one
// second in several pairs and in one pair; rows dated out of their sequence;
// stock-taking rows with and without their type; a pair whose kept balance no
// longer stands for its card and one with no rows in the month before the period.
// Every period and panel gives the rows of the old text, column for column, in
// its order.
TEST_F(LaporanStokSql, StockCardGivesTheRowsOfTheOldTextInTheirOrder) {
    conn().execute(QStringLiteral("INSERT IGNORE INTO kategori (idkategori, KodeKategori, kategori) VALUES "
                                  "(71, 'K71', 'Kategori Satu'), (72, 'K72', 'Kategori Dua')"));
    conn().execute(QStringLiteral("INSERT IGNORE INTO merk (idmerk, merk) VALUES (71, 'Merk Satu')"));
    conn().execute(QStringLiteral("INSERT IGNORE INTO tipe (idtipe, tipe) VALUES (71, 'Tipe Satu')"));
    conn().execute(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                       "('E', 'E', 'Barang A', 'Barang', 1, 0), ('F', 'F', NULL, 'Barang', 1, 0)"));
    conn().execute(
        QStringLiteral("UPDATE barang SET idkategori = 71, idmerk = 71, idtipe = 71 WHERE kodebarang = 'A'"));
    conn().execute(QStringLiteral("UPDATE barang SET idmerk = 71 WHERE kodebarang = 'B'"));
    conn().execute(QStringLiteral("UPDATE barang SET idkategori = 72 WHERE kodebarang IN ('D', 'E')"));
    conn().execute(
        QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe) VALUES "
                       "('T1', '2026-04-30', 2), ('T2', '2026-05-15', NULL), ('T3', '2026-05-20', 3)"));
    QRandomGenerator rnd(20260515);
    const auto acak = [&](int lo, int hi) { return lo + int(rnd.bounded(hi - lo + 1)); };
    // A few times of a few days, so that rows meet on one second.
    const QStringList hari{"2026-02-10", "2026-03-31", "2026-04-15", "2026-04-30", "2026-05-01",
                           "2026-05-14", "2026-05-15", "2026-05-20", "2026-05-31", "2026-06-01"};
    const QStringList jam{"00:00:00", "08:00:00", "08:00:00", "13:30:00", "23:59:59"};
    QStringList baris;
    int nomor = 0;
    for (const char* kode : {"A", "B", "C", "D", "E", "F"})
        for (int gudang : {G1, G2, G3}) {
            // C has no rows in the third warehouse; E's in the first start in May.
            if (QLatin1String(kode) == QLatin1String("C") && gudang == G3)
                continue;
            const int n = acak(3, 12);
            for (int nourut = 1; nourut <= n; ++nourut) {
                const bool ambilan = acak(0, 5) == 0;
                const int jenis = ambilan ? 4 : acak(1, 3);
                const QString no = ambilan ? QStringLiteral("T%1").arg(acak(1, 4)) // T4 has no header
                                           : QStringLiteral("N%1").arg(++nomor);
                const int h =
                    QLatin1String(kode) == QLatin1String("E") && gudang == G1 ? acak(4, 9) : acak(0, 9);
                const bool masuk = acak(0, 2) == 0;
                baris << QStringLiteral("('%1', %2, %3, '%4', '%5 %6', %7, %8, %9, 1)")
                             .arg(QLatin1String(kode))
                             .arg(gudang)
                             .arg(nourut)
                             .arg(no, hari[h], jam[acak(0, jam.size() - 1)])
                             .arg(masuk ? acak(1, 20) : 0)
                             .arg(masuk ? 0 : acak(1, 5))
                             .arg(jenis);
            }
        }
    // One row at a time, as the documents write them, so that the kept balances
    // follow the card.
    for (const QString& b : baris)
        conn().execute(QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, "
                                      "tanggal, stok_in, stok_out, jenistransaksi, iduser) VALUES ") +
                       b);
    // Rows meeting on one second in one warehouse under names equal but for case and
    // trailing spaces, with documents that differ only in case, in trailing spaces
    // or in signs that sort between and after the letters; a row of E under its
    // code in lower case.
    conn().execute(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                       "VALUES ('G', 'G', 'barang a', 'Barang', 1, 0), "
                       "('H', 'H', 'Barang A ', 'Barang', 1, 0), ('I', 'I', 'Barang_A', 'Barang', 1, 0), "
                       "('J', 'J', 'Barang-A', 'Barang', 1, 0)"));
    // Quantities in parts of a unit, one row without its quantity in, and a row of
    // each of these pairs on the last day, so that the balance from that day adds
    // them.
    const char* const dokumen[] = {"x_1", "X-1", "x1", "X1 ", "X1\\t", "Xa", "X[", "x1", "Y1"};
    int jenis = 0;
    for (const char* kode : {"A", "G", "H", "I", "J", "e"})
        for (const char* no : dokumen) {
            db::Query q(&conn(), true);
            q.setSql(
                QStringLiteral("SELECT IFNULL(MAX(nourut), 0) + 1 FROM kartu_stok WHERE kodebarang = '%1' "
                               "AND idgudang = %2")
                    .arg(QLatin1String(kode))
                    .arg(G3));
            q.open();
            const bool akhir = QLatin1String(no) == QLatin1String("Y1");
            conn().execute(
                QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, "
                               "tanggal, stok_in, stok_out, jenistransaksi, iduser) VALUES ('%1', %2, "
                               "%3, '%4', '%5', %6, %7, %8, 1)")
                    .arg(QLatin1String(kode))
                    .arg(G3)
                    .arg(q.value(0, 0).toInt())
                    .arg(QLatin1String(no),
                         akhir ? QStringLiteral("2026-05-31 09:00:00")
                               : QStringLiteral("2026-05-20 08:00:00"),
                         akhir        ? QStringLiteral("1.5")
                         : jenis == 3 ? QStringLiteral("NULL")
                                      : QStringLiteral("0"),
                         akhir ? QStringLiteral("0") : QString::number(0.25 * (1 + jenis % 3)))
                    .arg(1 + jenis++ % 3));
        }
    // A row changed in place: B's balance in the second warehouse is summed afresh.
    conn().execute(QStringLiteral("UPDATE kartu_stok SET stok_out = stok_out + 1 WHERE kodebarang = 'B' "
                                  "AND idgudang = 2 AND nourut = 1"));

    const auto panel = [](auto isi) {
        TSortirKartuStok p;
        isi(p);
        return p;
    };
    const std::vector<TSortirKartuStok> panels{
        TSortirKartuStok{},
        panel([](TSortirKartuStok& p) { p.Gudang = true, p.IdGudang = G2; }),
        panel([](TSortirKartuStok& p) { p.Merk = true, p.IdMerk = 71; }),
        panel([](TSortirKartuStok& p) { p.Tipe = true, p.IdTipe = 71; }),
        panel([](TSortirKartuStok& p) { p.Jenis = true, p.JenisTransaksi = 4; }),
        panel([](TSortirKartuStok& p) { p.Barang = true, p.KodeBarang = QStringLiteral("E"); }),
        panel([](TSortirKartuStok& p) { p.Kategori = true, p.IdKategori = 72; }),
        panel([](TSortirKartuStok& p) {
            p.Gudang = true, p.IdGudang = G1, p.Kategori = true, p.IdKategori = 72;
        }),
    };
    const std::pair<QDate, QDate> periode[] = {{Awal, Akhir},
                                               {QDate(2026, 5, 15), QDate(2026, 6, 14)},
                                               {QDate(2026, 5, 31), QDate(2026, 5, 31)},
                                               {QDate(2026, 4, 1), QDate(2026, 4, 30)},
                                               {QDate(2026, 6, 1), QDate(2026, 6, 30)}};
    int dibanding = 0;
    for (const auto& [d1, d2] : periode) {
        SCOPED_TRACE(d1.toString(Qt::ISODate).toStdString());
        const QString lama = Semua(SqlKartuStokLama(d1, d2, nullptr));
        EXPECT_EQ(Semua(SqlKartuStok(d1, d2, nullptr)), lama);
        EXPECT_EQ(Dibuka(d1, d2, nullptr), lama);
        dibanding += int(lama.count(QLatin1Char('\n')));
        for (const TSortirKartuStok& p : panels) {
            SCOPED_TRACE(SyaratSortirKartuStok(p).toStdString());
            const QString lamaPanel = Semua(SqlKartuStokLama(d1, d2, &p));
            EXPECT_EQ(Semua(SqlKartuStok(d1, d2, &p)), lamaPanel);
            EXPECT_EQ(Dibuka(d1, d2, &p), lamaPanel);
            dibanding += int(lamaPanel.count(QLatin1Char('\n')));
        }
    }
    // The history gave every case rows to compare.
    EXPECT_GT(dibanding, 200);
}

// The list opened from the station's copy shows a change made at another station
// at its next opening, whatever the change touches; opened again with nothing
// changed it reads no item.
TEST_F(LaporanStokSql, StockCardShowsAChangeAtAnotherStationAtTheNextOpening) {
    const std::unique_ptr<db::Connection> lain = Sambung();
    conn().execute(QStringLiteral("INSERT INTO kategori (idkategori, KodeKategori, kategori) VALUES "
                                  "(81, 'K81', 'Kategori Lain')"));
    conn().execute(QStringLiteral("INSERT INTO merk (idmerk, merk) VALUES (81, 'Merk Lain')"));
    conn().execute(QStringLiteral("INSERT INTO tipe (idtipe, tipe) VALUES (81, 'Tipe Lain')"));
    conn().execute(QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe) VALUES "
                                  "('T1', '2026-05-03', 2)"));
    Kartu("A", G1, 1, "P0", "2026-04-20 08:00:00", 9, 0);
    Kartu("A", G1, 2, "P1", "2026-05-02 08:00:00", 5, 0);
    Kartu("B", G2, 1, "T1", "2026-05-03 08:00:00", 3, 0);
    Kartu("C", G2, 1, "S1", "2026-05-03 08:00:00", 0, 2);
    struct Kasus {
        const char* Nama;
        const char* Sql;
    };
    const std::vector<Kasus> kasus = {
        {"an item's name", "UPDATE barang SET nama = 'Barang Z' WHERE kodebarang = 'B'"},
        {"an item's code", "UPDATE barang SET kode = 'B2' WHERE kodebarang = 'B'"},
        {"an item's category", "UPDATE barang SET idkategori = 81 WHERE kodebarang = 'A'"},
        {"an item's brand", "UPDATE barang SET idmerk = 81 WHERE kodebarang = 'A'"},
        {"an item's type", "UPDATE barang SET idtipe = 81 WHERE kodebarang = 'A'"},
        {"a category's name", "UPDATE kategori SET kategori = 'Kategori Baru' WHERE idkategori = 81"},
        {"a brand's name", "UPDATE merk SET merk = 'Merk Baru' WHERE idmerk = 81"},
        {"a type's name", "UPDATE tipe SET tipe = 'Tipe Baru' WHERE idtipe = 81"},
        {"a warehouse's name", "UPDATE gudang SET asalgudang = 'Depan' WHERE idgudang = 2"},
        {"a kind's name", "UPDATE jenistransaksi SET jenistransaksi = 'Beli' WHERE id = 2"},
        {"a stock taking's type", "UPDATE stoktaking SET idtipe = 3 WHERE nostoktaking = 'T1'"},
        {"a stock-taking type's name", "UPDATE stoktaking_tipe SET tipe = 'Hilang Baru' WHERE id = 3"},
        {"an item code renamed through the card",
         "UPDATE barang SET kodebarang = 'AA' WHERE kodebarang = 'A'"},
        {"a row before the period",
         "UPDATE kartu_stok SET stok_in = 4 WHERE kodebarang = 'AA' AND nourut = 1"},
        {"a new row",
         "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
         "stok_out, jenistransaksi, iduser) VALUES ('D', 1, 1, 'P9', '2026-05-09 08:00:00', 1, 0, 2, 1)"},
    };
    const auto baca = [](db::Connection& c) {
        db::Query q(&c, true);
        BukaKartuStok(q, Awal, Akhir, nullptr);
        return testsupport::RowsText(q);
    };
    QString sebelum = baca(conn());
    // A list already open shows what it read while later openings replace the copy.
    db::Query terbuka(&conn(), true);
    BukaKartuStok(terbuka, Awal, Akhir, nullptr);
    const QString dibaca = sebelum;
    QStringList kiriman;
    db::Connection::setStatementObserver([&](const QString& sql) { kiriman << sql; });
    EXPECT_EQ(baca(conn()), sebelum);
    db::Connection::setStatementObserver({});
    EXPECT_FALSE(kiriman.join('\n').contains("FROM barang b")) << kiriman.join('\n').toStdString();
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        lain->execute(QString::fromLatin1(k.Sql));
        const QString sesudah = baca(conn());
        EXPECT_NE(sesudah, sebelum);
        EXPECT_EQ(sesudah, testsupport::RowsText(conn(), SqlKartuStok(Awal, Akhir, nullptr)));
        sebelum = sesudah;
    }
    EXPECT_EQ(testsupport::RowsText(terbuka), dibaca);
    for (const char* sql : {"UPDATE gudang SET asalgudang = 'Gudang Stok' WHERE idgudang = 2",
                            "UPDATE jenistransaksi SET jenistransaksi = 'Pembelian' WHERE id = 2",
                            "UPDATE stoktaking_tipe SET tipe = 'Hilang' WHERE id = 3",
                            "UPDATE barang SET idkategori = NULL, idmerk = NULL, idtipe = NULL",
                            "DELETE FROM kategori WHERE idkategori = 81",
                            "DELETE FROM merk WHERE idmerk = 81", "DELETE FROM tipe WHERE idtipe = 81"})
        conn().execute(QString::fromLatin1(sql));
}

TEST_F(LaporanStokSql, StockPerDateGivesALayerOneRowWithAllItsSlices) {
    // Layer P1 of A in warehouse 1: 3 taken there, 2 by a slice without a warehouse
    // (an older purchase return's), 1 after the day; A is 4 short on the day.
    conn().execute(QStringLiteral(
        "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, habis, "
        "idgudang) VALUES ('P1', 'A', '2026-05-02', 10, 6, 0, 7, 0, 1), "
        "('P2', 'A', '2026-05-03', 5, 0, 0, 8, 0, 1)"));
    conn().execute(QStringLiteral(
        "INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, jenistransaksi, "
        "qtypakai, idgudang) VALUES ('S1', 'A', 1, '2026-05-04', 'P1', 1, 3, 1), "
        "('R1', 'A', 1, '2026-05-05', 'P1', 5, 2, NULL), ('S2', 'A', 1, '2026-05-20', 'P1', 1, 1, 1)"));
    conn().execute(
        QStringLiteral("INSERT INTO barang_hpp_minus (notrans, kodebarang, tanggal, qtypakai, hpp, idgudang) "
                       "VALUES ('S0', 'A', '2026-05-01', 4, 7, 1)"));
    const QDate hari(2026, 5, 10);
    // The item's rows in the report's order.
    const auto barisA = [&](bool fifo) {
        QStringList out;
        for (const QString& r : Kolom(SqlStokPertanggal(hari, fifo, true), {"kodebarang", "notrans", "stok"}))
            if (r.startsWith(QLatin1String("A|")))
                out << r.mid(2);
        return out;
    };
    // 10 - 3 - 2 - 4 on the first layer; the second whole.
    EXPECT_EQ(barisA(true), (QStringList{"P1|1", "P2|5"}));
    EXPECT_EQ(barisA(false), QStringList{"P1|6"});
}

} // namespace

} // namespace laporanstok_test
