// The stock windows' statements on rows written straight into the stock tables:
// the stock card's opening balance at the edges of its period, and the stock per
// date of a layer whose slices lie partly without a warehouse.
#include "StokFixture.h"
#include "inventory/LaporanStokData.h"
#include "platform/DbQuery.h"
#include "support/RowsText.h"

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
