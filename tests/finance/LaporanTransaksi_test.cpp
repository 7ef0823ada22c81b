// The transaction reports' statements on a real store database: each report's
// rows by hand on small fixtures, the parties' keys, the templates by right, and
// totals that a template sums exactly as the server does.
#include "FinanceFixture.h"
#include "finance/LaporanTransaksiData.h"
#include "platform/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataSource.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace fintest;

namespace {

const QDate D1(2024, 3, 1), D2(2024, 3, 31);

class LaporanTransaksiTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        for (const char* t : {"returjual", "returjual_detail", "returbeli", "returbeli_detail",
                              "penukaran_pelanggan", "penukaran_pelanggan_bs", "kartu_stok", "barang_satuan"})
            conn().execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        conn().execute(QStringLiteral("DELETE FROM barang WHERE kodebarang LIKE 'T%'"));
        conn().execute(QStringLiteral("DELETE FROM gudang WHERE idgudang IN (901, 902)"));
        conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        storefixture::Seed(
            conn(),
            {"INSERT INTO gudang (idgudang, asalgudang) VALUES (901, 'Toko A'), (902, 'Toko B')",
             "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES "
             "('T1', 'SBN', 'Sabun', 'Barang', 91), ('T2', 'SKT', 'Sikat', 'Barang', 91), "
             "('T9', 'AKI', 'TT Aki Bekas', 'Barang', 91)",
             "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
             "VALUES ('T1', 1, 92, 12, 91)"});
    }

    static TOpsiLaporanTransaksi Periode() {
        TOpsiLaporanTransaksi o;
        o.Dari = D1;
        o.Sampai = D2;
        o.Gudang = 901;
        return o;
    }
    // The rows of one dataset of a report, the given columns joined by "|".
    static QStringList Baris(int jenis, const TOpsiLaporanTransaksi& o, const QStringList& kolom,
                             int dataset = 0) {
        const std::vector<TDatasetLaporan> ds = DatasetLaporanTransaksi(jenis, o);
        auto q = Buka(conn(), ds[size_t(dataset)].Sql, ds[size_t(dataset)].Params);
        QStringList out;
        for (q->first(); !q->eof(); q->next()) {
            QStringList f;
            for (const QString& k : kolom)
                f << QString::fromUtf8(q->rawValue(q->recNo(), q->fieldIndex(k)));
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    static void Seed(std::initializer_list<const char*> s) { storefixture::Seed(conn(), s); }
};

TEST_F(LaporanTransaksiTest, ProfitAndLossSumsEveryHeaderAmountAndTheCostOfTheLines) {
    Seed({"INSERT INTO jual (nonota, tanggal, idtermin, idgudang, subtotal, disknominal, disknilai, "
          "diskabcnominal, "
          "pajaknominal, pembulatan, biayaangkut) VALUES "
          "('A', '2024-03-05 10:00', 1, 901, 1000000, 100000, 0, 0, 99000, 0, 0), "
          "('B', '2024-03-31 23:59:59', 2, 901, 500000, 0, 0, 0, 0, 0, 0), "
          "('X', '2024-04-01 00:00', 1, 901, 777, 0, 0, 0, 0, 0, 0)",
          "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, hargapokok) VALUES "
          "('A', 1, 'T1', 3, 1000), ('B', 1, 'T2', 2, 2500), ('X', 1, 'T2', 1, 99)",
          "INSERT INTO aruskas (nomor, tanggal, masuk, keluar) VALUES ('K1', '2024-03-02', 50000, 0), "
          "('K2', '2024-03-03', 0, 20000), ('K3', '2024-02-29 23:00', 5, 5)"});
    EXPECT_EQ(Baris(9, Periode(), {"namatransaksi", "debit", "kredit", "jenistrans", "tglawal", "tglakhir"}),
              (QStringList{"Penjualan Barang Dagang|0.0000|1499000.0000|Pendapatan|2024-03-01|2024-03-31",
                           "Retur Penjualan|0.0000|0.0000|Pendapatan|2024-03-01|2024-03-31",
                           "Arus Kas Masuk|0.0000|50000.0000|Pendapatan|2024-03-01|2024-03-31",
                           "Harga Pokok Penjualan|8000.0000|0.0000|Biaya|2024-03-01|2024-03-31",
                           "Harga Pokok Retur Penjualan|0.0000|0.0000|Biaya|2024-03-01|2024-03-31",
                           "Arus Kas Keluar|20000.0000|0.0000|Biaya|2024-03-01|2024-03-31",
                           "Penyesuaian Stok|0.0000|0.0000|Biaya|2024-03-01|2024-03-31",
                           "Biaya angkut penjualan|0.0000|0.0000|Biaya|2024-03-01|2024-03-31",
                           "Pajak|99000.0000|0.0000|Biaya|2024-03-01|2024-03-31"}));
}

TEST_F(LaporanTransaksiTest, OpenDebtsAndReceivablesByDateChoicePaidOnesAndParty) {
    // B1 is paid in full including its freight: open only when paid ones are asked for.
    Seed({"INSERT INTO beli (nofaktur, tanggal, idsupplier, idtermin, jatuhtempo, subtotal, biayaangkut) "
          "VALUES "
          "('B1', '2024-03-10', 1, 2, '2024-04-10', 1000, 100), ('B2', '2024-01-05', 1, 2, '2024-02-05', "
          "500, 0), "
          "('B3', '2024-03-12', 2, 2, '2024-04-12', 300, 0), ('B4', '2024-03-12', 1, 1, '2024-03-12', 50, 0)",
          "INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) VALUES ('P1', 1, "
          "'B1', 1100)",
          "INSERT INTO jual (nonota, tanggal, idpelanggan, idtermin, jatuhtempo, subtotal, biayaangkut) "
          "VALUES "
          "('J1', '2024-03-10 08:00', 1, 2, '2024-04-10', 700, 40), ('J2', '2024-01-05', 2, 2, '2024-02-05', "
          "90, 0)",
          "INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) VALUES ('R1', 1, 'J1', "
          "200)"});
    struct Case {
        const char* nama;
        bool pakaiTanggal, lunas, semua;
        QVariant pihak;
        QStringList hutang, piutang;
    } cases[] = {
        {"every open one, whatever its date",
         false,
         false,
         true,
         {},
         {"B2|500.0000", "B3|300.0000"},
         {"J1|500.0000", "J2|90.0000"}},
        {"dated in the period", true, false, true, {}, {"B3|300.0000"}, {"J1|500.0000"}},
        {"paid ones too",
         false,
         true,
         true,
         {},
         {"B2|500.0000", "B1|0.0000", "B3|300.0000"},
         {"J1|500.0000", "J2|90.0000"}},
        {"all off, none chosen", false, false, false, {}, {}, {}},
        {"one party", false, false, false, 2, {"B3|300.0000"}, {"J2|90.0000"}},
        {"a key that is no number", false, false, false, QStringLiteral("1 OR 1=1"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nama);
        TOpsiLaporanTransaksi o = Periode();
        o.PakaiTanggal = c.pakaiTanggal;
        o.Lunas = c.lunas;
        o.SemuaPihak = c.semua;
        o.Pihak = c.pihak;
        EXPECT_EQ(Baris(7, o, {"nofaktur", "sisaHutang"}), c.hutang);
        EXPECT_EQ(Baris(8, o, {"nonota", "sisapiutang"}), c.piutang);
    }
    // The columns the shared open-balance templates read.
    TOpsiLaporanTransaksi o = Periode();
    o.PakaiTanggal = false;
    EXPECT_EQ(Baris(7, o, {"supplier", "total", "terbayar", "tanggal", "jatuhtempo"}).value(0),
              "Sumber Jaya|500.0000|0.0000|2024-01-05|2024-02-05 00:00:00");
}

TEST_F(LaporanTransaksiTest, MarginReportsKeepToTheWarehouseAndLeaveOutTradeInBatteries) {
    Seed(
        {"INSERT INTO jual (nonota, tanggal, idgudang, idpelanggan, subtotal, disknominal, pajaknominal) "
         "VALUES "
         "('S1', '2024-03-05', 901, 1, 1000, 10, 5), ('S2', '2024-03-06', 902, 1, 400, 0, 0)",
         "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, disknominal, "
         "hargapokok) "
         "VALUES ('S1', 1, 'T1', 2, 91, 300, 20, 200), ('S1', 2, 'T9', 1, 91, 400, 0, 350), "
         "('S2', 1, 'T2', 4, 91, 100, 0, 60)",
         // A return of S1 with its stock-card row, and a line without one.
         "INSERT INTO returjual (noreturjual, tanggal, nonota, idgudangretur) VALUES ('RJ1', '2024-03-07', "
         "'S1', 901)",
         "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('RJ1', 'T1', 1, 91), "
         "('RJ1', 'T2', 1, 91)",
         "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
         "jenistransaksi) VALUES ('T1', 901, 1, 'RJ1', '2024-03-07', 1, 200, 6), "
         "('T2', 901, 1, 'PP1', '2024-03-08', 0, 0, 10)",
         "INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, nopenjualan, tglpenukaran, "
         "idgudangstandart, "
         "idgudangbs) VALUES ('PP1', 'S1', '2024-03-08', 901, 902), ('PP2', 'S2', '2024-03-08', 902, 902)",
         "INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, nourut, idsatuan, qty, "
         "harga) "
         "VALUES ('PP1', 'T2', 1, 91, 1, 100), ('PP2', 'T2', 1, 91, 1, 100)"});
    TOpsiLaporanTransaksi o = Periode();
    EXPECT_EQ(
        Baris(1, o, {"nonota", "kode", "subtotalperitem", "MarginKotor", "HPP", "asalgudang", "TglAwal"}),
        (QStringList{"S1|SBN|560.0000|160.0000|200.0000|Toko A|2024-03-01",
                     "S1|AKI|400.0000|50.0000|350.0000|Toko A|2024-03-01"}));
    EXPECT_EQ(Baris(2, o, {"nonota", "kode"}), QStringList{"S1|SBN"});
    // Without a warehouse condition, newest first.
    EXPECT_EQ(Baris(3, o, {"nonota", "kode", "subtotal1", "total"}),
              (QStringList{"S2|SKT|400.0000|400.0000", "S1|SBN|1000.0000|1000.0000",
                           "S1|AKI|1000.0000|1000.0000"}));

    // Gross margin: five unlinked datasets beside its one-row main query.
    const std::vector<TDatasetLaporan> ds = DatasetLaporanTransaksi(0, o);
    ASSERT_EQ(ds.size(), 7u);
    EXPECT_EQ(ds[0].Alias, "LapMarginKotor");
    EXPECT_EQ(Baris(0, o,
                    {"nonota", "kode", "stok_out", "totaldiskonitem", "HargaJualBarangSetelahDiskon",
                     "satuan", "tglawal"},
                    1),
              (QStringList{"S1|SBN|2.0000|20.0000|280.0000||2024-03-01",
                           "S1|AKI|1.0000|0.0000|400.0000||2024-03-01"}));
    EXPECT_EQ(Baris(0, o, {"nonota", "totaldiskon"}, 2), QStringList{"S1|10.0000"});
    EXPECT_EQ(Baris(0, o, {"nonota", "pajaknominal"}, 3), QStringList{"S1|5.0000"});
    EXPECT_EQ(Baris(0, o, {"noreturjual", "kode", "qty", "harga_in"}, 4),
              QStringList{"RJ1|SBN|1.0000|200.0000"});
    EXPECT_EQ(Baris(0, o, {"nopenukaranpelanggan", "kode", "harga", "asalgudang"}, 5),
              QStringList{"PP1|SKT|100.0000|Toko B"});
    o.Gudang = 903;
    EXPECT_TRUE(Baris(0, o, {"nonota"}, 1).isEmpty());
}

// A small month of every money-moving kind, seeded as stored rows: cash and credit
// purchases and sales with header discounts, tax, freight and rounding, a cash sale
// with a trade-in (its purchase without supplier), returns of cash and of credit
// documents, cash entries, a receipt, a payment and stock adjustments.
class BulanTest : public LaporanTransaksiTest {
protected:
    void SetUp() override {
        LaporanTransaksiTest::SetUp();
        conn().execute(QStringLiteral("DELETE FROM stoktaking_detail"));
        conn().execute(QStringLiteral("DELETE FROM stoktaking"));
        Seed({// P1 cash, P2 credit, PT the trade-in taken with S3, P3 before the period.
              "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idtermin, subtotal, disknominal, "
              "disknilai, diskabcnominal, pajaknominal, biayaangkut) VALUES "
              "('P1', 'SUP-1', '2024-03-02', 1, 1, 1000, 20, 0, 0, 100, 50), "
              "('P2', 'SUP-2', '2024-03-03', 1, 2, 2000, 0, 30, 0, 0, 0), "
              "('PT', 'S3', '2024-03-08', 0, 1, 300, 0, 0, 0, 0, 0), "
              "('P3', 'SUP-3', '2024-02-28', 1, 1, 9999, 0, 0, 0, 0, 0)",
              // T1's line of P1 is in boxes of 12, 24 off a box.
              "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, disknominal, "
              "hargajual, status) VALUES ('P1', 1, 'T1', 2, 92, 264, 24, 999, '-'), "
              "('P1', 2, 'T2', 5, 91, 104, 0, 999, '-'), ('P2', 1, 'T2', 10, 91, 200, 0, 999, '-'), "
              "('PT', 1, 'T9', 1, 91, 300, 0, 300, 'TT')",
              "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur) VALUES ('RB1', '2024-03-04', 'P1'), "
              "('RB2', '2024-03-04', 'P2')",
              "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES "
              "('RB1', 'T1', 6, 91), ('RB2', 'T2', 1, 91)",
              // S1 cash with every header amount, S2 credit, S3 cash with the trade-in.
              "INSERT INTO jual (nonota, tanggal, idgudang, idpelanggan, idtermin, subtotal, disknominal, "
              "disknilai, diskabcnominal, pajaknominal, biayaangkut, pembulatan) VALUES "
              "('S1', '2024-03-05 09:00', 901, 1, 1, 500, 50, 0, 0, 45, 10, -5), "
              "('S2', '2024-03-06 09:00', 901, 1, 2, 800, 0, 0, 80, 0, 0, 0), "
              "('S3', '2024-03-08 09:00', 901, 2, 1, 100, 0, 0, 0, 0, 0, 0)",
              "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, disknominal, "
              "hargapokok) VALUES ('S1', 1, 'T2', 4, 91, 100, 5, 60), ('S1', 2, 'T2', 1, 91, 120, 0, 60), "
              "('S2', 1, 'T1', 8, 91, 100, 0, 70), ('S3', 1, 'T2', 4, 91, 100, 0, 60)",
              "INSERT INTO returjual (noreturjual, tanggal, nonota, idgudangretur) VALUES "
              "('RJ1', '2024-03-07', 'S1', 901), ('RJ2', '2024-03-07', 'S2', 901)",
              "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES "
              "('RJ1', 'T2', 2, 91), ('RJ2', 'T1', 1, 91)",
              // The returns' stock-card rows at the sale price, as the return posting writes them.
              "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
              "harga_in, "
              "jenistransaksi) VALUES ('T2', 901, 1, 'RJ1', '2024-03-07', 2, 100, 6), "
              "('T1', 901, 1, 'RJ2', '2024-03-07', 1, 100, 6)",
              "INSERT INTO aruskas (nomor, tanggal, masuk, keluar, idbank) VALUES "
              "('K1', '2024-03-02', 70, 0, NULL), ('K2', '2024-03-03', 0, 30, 0), ('K3', '2024-03-03', 1000, "
              "0, 1)",
              "INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan) VALUES ('R1', '2024-03-20', 1)",
              "INSERT INTO penerimaan_terbayar (idpenerimaan, nourut, saldo, metodebayar) VALUES "
              "('R1', 1, 300, 'Cash'), ('R1', 2, 200, 'Transfer')",
              "INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier) VALUES ('Y1', '2024-03-21', 1)",
              "INSERT INTO pembayaran_terbayar (idpembayaran, nourut, saldo, metodebayar) VALUES "
              "('Y1', 1, 400, 'Cash')",
              // A count: two of T1 lost, one of T2 found; the opening stock is neither.
              "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe) VALUES ('ST1', '2024-03-09', 5), "
              "('SA1', '2024-03-01', 1)",
              "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, idsatuan, "
              "harga) "
              "VALUES ('ST1', 1, 'T1', 901, -2, 91, 70), ('ST1', 2, 'T2', 901, 1, 91, 60), "
              "('SA1', 1, 'T1', 901, 10, 91, 70)"});
    }
    // The sum of a report's column over its rows.
    static Decimal Jumlah(int jenis, const QString& kolom, int dataset = 0) {
        Decimal j;
        for (const QString& v : Baris(jenis, Periode(), {kolom}, dataset))
            j += Decimal::fromString(v);
        return j;
    }
};

TEST_F(BulanTest, CashOnHandIsTheCashThatMoved) {
    // By hand: the cash purchase P1 paid 1,000 - 20 + 100 + 50; its return gave back 6
    // of 12 in a box at 264 - 24; the cash sales took 500 - 50 + 45 + 10 - 5 and 400 -
    // 300 traded in; S1's return paid back 2 x (100 - 5); cash entries 70 in, 30 out
    // (the bank's one is no cash); the receipt's cash line 300, the payment 400. The
    // credit documents, their returns and the trade-in purchase moved no cash.
    const Decimal kas =
        D("-1130") + D("120") + D("500") + D("100") - D("190") + D("70") - D("30") + D("300") - D("400");
    EXPECT_EQ(Jumlah(13, "masuk") - Jumlah(13, "keluar"), kas);
    EXPECT_EQ(Baris(13, Periode(), {"keterangan", "masuk", "keluar"}),
              (QStringList{"Pembelian barang|0.0000|1000.0000", "Pajak pembelian|0.0000|100.0000",
                           "Biaya angkut pembelian|0.0000|50.0000", "Diskon pembelian|20.0000|0.0000",
                           "Retur beli|120.0000|0.0000", "Penjualan barang dagang|610.0000|0.0000",
                           "Pajak penjualan|45.0000|0.0000", "Pembulatan penjualan|0.0000|5.0000",
                           "Diskon penjualan|0.0000|50.0000", "Retur jual|0.0000|190.0000",
                           "Arus kas masuk|70.0000|0.0000", "Arus kas keluar|0.0000|30.0000",
                           "Penerimaan piutang|300.0000|0.0000", "Pembayaran hutang|0.0000|400.0000"}));
}

TEST_F(BulanTest, ProfitAndLossCountsReturnsTradeInAndAdjustments) {
    // By hand: sales after discounts with rounding 445 + 720 + 400 (S3 before its
    // trade-in, whose battery went into stock at 300), less the returns' 190 + 100
    // after their line discounts, less the cost of what stayed sold (1,100 less the
    // returned 120 + 70), cash entries 1,070 in and 30 out, the count's loss 140 and
    // gain 60. Tax and freight pass through.
    const Decimal laba = D("445") + D("720") + D("400") - D("290") - (D("1100") - D("190")) + D("1070") -
                         D("30") - D("140") + D("60");
    EXPECT_EQ(Jumlah(9, "kredit") - Jumlah(9, "debit"), laba);
    EXPECT_EQ(Baris(9, Periode(), {"namatransaksi", "debit", "kredit", "jenistrans"}),
              (QStringList{"Penjualan Barang Dagang|0.0000|1620.0000|Pendapatan",
                           "Retur Penjualan|290.0000|0.0000|Pendapatan",
                           "Arus Kas Masuk|0.0000|1070.0000|Pendapatan",
                           "Harga Pokok Penjualan|1100.0000|0.0000|Biaya",
                           "Harga Pokok Retur Penjualan|0.0000|190.0000|Biaya",
                           "Arus Kas Keluar|30.0000|0.0000|Biaya", "Penyesuaian Stok|140.0000|60.0000|Biaya",
                           "Biaya angkut penjualan|10.0000|0.0000|Biaya", "Pajak|45.0000|0.0000|Biaya"}));
}

TEST_F(BulanTest, ConsolidationHoldsTheTradeInOnceAndTheOpenAmountsAfterDiscountAndTax) {
    EXPECT_EQ(
        Baris(10, Periode(), {"keterangan", "nominal"}),
        (QStringList{// Purchases with the trade-in, sales before it.
                     "Pembelian|3350.0000", "Hutang (Pembelian)|1970.0000", "Retur beli|320.0000",
                     "Penjualan|1710.0000", "Piutang (Penjualan)|720.0000", "Retur jual|290.0000",
                     "Diskon pembelian|50.0000", "Diskon penjualan|130.0000", "Pajak pembelian|100.0000",
                     "Pajak penjualan|45.0000", "Pendapatan lain|1070.0000", "Biaya biaya|30.0000"}));
}

TEST_F(BulanTest, GrossMarginStatesTheMarginNetOfDiscountAndReturns) {
    TOpsiLaporanTransaksi o = Periode();
    // The returns at the sold lines' price after their discount, and their cost.
    EXPECT_EQ(Baris(0, o, {"noreturjual", "kode", "qty", "harganet", "hargapokok", "nilai", "hpp"}, 4),
              (QStringList{"RJ1|SKT|2.0000|95.0000|60.0000|190.0000|120.0000",
                           "RJ2|SBN|1.0000|100.0000|70.0000|100.0000|70.0000"}));
    // Lines 200 + 240 + 160, less the header discounts 130 and the rounding 5, less
    // the returns' 290 taken back at a cost of 190.
    const QStringList bersih{"600.0000|130.0000|-5.0000|290.0000|190.0000|365.0000"};
    const QStringList kolom{"marginjual", "potongan", "pembulatan", "returjual", "hppretur", "marginbersih"};
    EXPECT_EQ(Baris(0, o, kolom, 6), bersih);
    EXPECT_EQ(Baris(1, o, kolom, 1), bersih);
    EXPECT_EQ(DatasetLaporanTransaksi(1, o)[1].Alias, NamaDatasetMarginBersih);
    // The profit and loss agrees with it, less the cash entries and the count.
    EXPECT_EQ(Jumlah(9, "kredit") - Jumlah(9, "debit"), D("365") + D("1040") - D("80"));
    o.Gudang = 902;
    EXPECT_EQ(Baris(0, o, kolom, 6), QStringList{"0.0000|0.0000|0.0000|0.0000|0.0000|0.0000"});
}

TEST_F(BulanTest, AccumulationsAndListingsAddUpToTheDocumentsTotals) {
    // Purchases: the trade-in apart from cash; subtotal - discount + tax + freight = total.
    EXPECT_EQ(Baris(11, Periode(),
                    {"tanggal", "subtotal", "disktotal", "pajaknominal", "biayaangkut", "tunai", "tempo",
                     "tukartambah", "total"}),
              (QStringList{"2024-03-02|1000.0000|20.0000|100.0000|50.0000|1130.0000|0.0000|0.0000|1130.0000",
                           "2024-03-03|2000.0000|30.0000|0.0000|0.0000|0.0000|1970.0000|0.0000|1970.0000",
                           "2024-03-08|300.0000|0.0000|0.0000|0.0000|0.0000|0.0000|300.0000|300.0000"}));
    // Sales with their rounding.
    EXPECT_EQ(Baris(12, Periode(), {"tanggal", "subtotal", "pembulatan", "tunai", "tempo", "total"}),
              (QStringList{"2024-03-05|500.0000|-5.0000|500.0000|0.0000|500.0000",
                           "2024-03-06|800.0000|0.0000|0.0000|720.0000|720.0000",
                           "2024-03-08|100.0000|0.0000|100.0000|0.0000|100.0000"}));
    // Purchase data: each purchase's header amounts on its first line, its total
    // with freight, the trade-in marked.
    EXPECT_EQ(
        Baris(5, Periode(), {"nofaktur", "nourut", "kepala", "subtotalDetail", "biayaangkut", "total", "tt"}),
        (QStringList{"PT|1|1|300.0000|0.0000|300.0000|1", "P2|1|1|2000.0000|0.0000|1970.0000|0",
                     "P1|1|1|480.0000|50.0000|1130.0000|0", "P1|2|0|520.0000|50.0000|1130.0000|0"}));
    EXPECT_EQ(Baris(5, Periode(), {"nofaktur", "total", "tt"}, 1),
              (QStringList{"PT|300.0000|1", "P2|1970.0000|0", "P1|1130.0000|0"}));
    // Sales data: the lines less the trade-in and discounts, with tax, freight and
    // rounding, give the sale's total.
    EXPECT_EQ(
        Baris(3, Periode(), {"nonota", "nourut", "kepala", "subtotalperitem", "tukartambah", "totalsemua"}),
        (QStringList{"S3|1|1|400.0000|300.0000|100.0000", "S2|1|1|800.0000|0.0000|720.0000",
                     "S1|1|1|380.0000|0.0000|500.0000", "S1|2|0|120.0000|0.0000|500.0000"}));
}

// The sales data statements read their rows in key order now: every column of every
// row as the old text gave it, in its order (newest sale first, a sale's lines by
// number), and the server sends them as it reads them, with nothing sorted or
// summed over the whole period first.
TEST_F(BulanTest, SalesDataGiveTheOldTextsRowsStraightFromTheDateKey) {
    // Sales of one minute numbered against their order, and one with its lines
    // written backwards.
    Seed({"INSERT INTO jual (nonota, tanggal, idgudang, idpelanggan, idtermin, subtotal, diskpersen, "
          "disknilai) "
          "VALUES ('S0', '2024-03-05 09:00', 901, 1, 1, 300, 10, 5), ('S9', '2024-03-05 09:00', 902, 2, 1, "
          "90, 0, 0), "
          "('S5', '2024-03-31 23:59:59', 901, 1, 1, 70, 0, 0)",
          "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, diskpersen, "
          "hargapokok) "
          "VALUES ('S0', 3, 'T1', 1, 91, 100, 10, 70), ('S0', 2, 'T2', 1, 91, 100, 0, 60), "
          "('S0', 1, 'T1', 1, 92, 100, 0, 70), ('S9', 1, 'T2', 3, 91, 30, 0, 60), "
          "('S5', 1, 'T1', 1, 91, 70, 0, 70)"});
    QFile f(QStringLiteral(TEST_SOURCE_DIR "/fixtures/LapJualBarisLama.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString lama = QString::fromUtf8(f.readAll());
    lama.remove(QRegularExpression(QStringLiteral("^--[^\\n]*\\n"), QRegularExpression::MultilineOption));
    for (const auto& [nama, nilai] : std::initializer_list<std::pair<const char*, const char*>>{
             {"{Grup}", ""},
             {"{Kolom}", ""},
             {"{Syarat}", ""},
             {"{NilaiTukarTambah}",
              "IFNULL((SELECT SUM(tb.`subtotal`) FROM `beli` tb WHERE tb.`nonota` = j.`nonota` AND EXISTS "
              "(SELECT 1 FROM `belidetail` tt WHERE tt.`nofaktur` = tb.`nofaktur` AND tt.`status` = 'TT')), "
              "0)"},
             {"{Urutan}", "j.`tanggal` DESC, j.`nonota` DESC, jd.`nourut`"}})
        lama.replace(QLatin1String(nama), QLatin1String(nilai));
    auto baris = [](const QString& sql, const db::Params& p) {
        auto q = Buka(conn(), sql, p);
        std::vector<QStringList> out;
        for (int r = 0; r < q->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < q->fieldCount(); ++c)
                row << (q->value(r, c).isNull() ? QStringLiteral("NULL")
                                                : QString::fromUtf8(q->rawValue(r, c)));
            out.push_back(row);
        }
        return out;
    };
    for (const int jenis : {3, 4}) {
        const TDatasetLaporan ds = DatasetLaporanTransaksi(jenis, Periode())[0];
        SCOPED_TRACE(ds.Sql.toStdString());
        const auto rows = baris(ds.Sql, ds.Params);
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_EQ(rows, baris(lama, ds.Params));
        auto q = Buka(conn(), QStringLiteral("EXPLAIN ") + ds.Sql, ds.Params);
        QStringList kunci;
        for (int r = 0; r < q->rowCount(); ++r) {
            // The sale's line sum is the server's choice: summed as each sale is
            // reached (a lateral read) on a long history, the period first on a
            // small one like this.
            if (q->value(r, q->fieldIndex("id")).toInt() != 1)
                continue;
            const QString extra = q->value(r, q->fieldIndex("Extra")).toString();
            EXPECT_FALSE(extra.contains("filesort") || extra.contains("temporary") ||
                         extra.contains("join buffer"))
                << extra.toStdString();
            kunci << q->value(r, q->fieldIndex("table")).toString() + ":" +
                         q->value(r, q->fieldIndex("key")).toString();
        }
        EXPECT_EQ(kunci.value(0), "j:tanggal");
        EXPECT_TRUE(kunci.contains("jd:PRIMARY")) << kunci.join(' ').toStdString();
    }
}

TEST_F(LaporanTransaksiTest, TemplatesByRight) {
    const auto& d = DaftarLaporanTransaksi();
    ASSERT_EQ(d.size(), 14u);
    struct Case {
        int jenis;
        std::set<int> hak;
        bool grup;
        const char* template_;
    } cases[] = {
        {3, {24, 25}, false, "DataPenjualanBarang.fr3"},
        {3, {25}, false, "DataPenjualanKhusus.fr3"},
        {0, {25}, false, ""},
        {0, {34}, false, "LapPenjualanMarginKotor.fr3"},
        {6, {23}, false, "LapPembelianKhususDetail.fr3"},
        {7, {23}, true, "LapHutangPembelian.fr3"},
        {7, {22}, false, "LapHutangPembelianNonGroup.fr3"},
        {8, {22}, false, ""},
        {13, {}, false, "LapCashOnHand.fr3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jenis);
        EXPECT_EQ(TemplateLaporanTransaksi(
                      d[size_t(c.jenis)], [&](int h) { return c.hak.count(h) > 0; }, c.grup),
                  QString::fromLatin1(c.template_));
    }
    QStringList menu;
    for (int j : UrutanMenuLaporanTransaksi())
        menu << (j < 0 ? QStringLiteral("-") : d[size_t(j)].Caption);
    EXPECT_EQ(menu.join(','),
              "Data Pembelian,Data Pembelian Detail,Lap. Hutang Pembelian,Lap. Akumulasi Pembelian,-,"
              "Data Penjualan,Data Penjualan Detail,Lap. Piutang Penjualan,Lap. Akumulai Penjualan,-,"
              "Cetak Margin Kotor,Cetak Margin Kotor Per Grup,Cetak Margin Kotor Tanpa Tukar Tambah,"
              "Lap. Laba Rugi,Lap. Konsolidasi Akhir,-,Lap. Cash On Hand");
}

// The sum a template prints over a dataset, as the engine gives it (no format).
QString JumlahTemplate(db::Query& q, const QString& alias, const QString& field) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Jumlah.fr3"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral(
                "<report name=\"J\"><page width=\"210\" height=\"297\"/>"
                "<band type=\"MasterData\" name=\"D\" height=\"1\" dataset=\"%1\"/>"
                "<band type=\"Summary\" name=\"S\" height=\"6\"><text name=\"Total\" left=\"0\" top=\"0\" "
                "width=\"100\" height=\"6\">[SUM(%1.%2)]</text></band></report>")
                .arg(alias, field)
                .toUtf8());
    f.close();
    report::Report r;
    r.loadFromFile(file);
    report::QueryDataSource src(&q);
    r.setMainDataSet(alias, &src);
    auto doc = r.build();
    for (int p = 0; p < doc->pageCount(); ++p)
        for (const report::PageItem& it : doc->page(p).items)
            if (it.band == report::BandType::Summary)
                return it.text;
    return {};
}

TEST_F(LaporanTransaksiTest, TemplateTotalsEqualTheServersSum) {
    // 100,000 lines mixing 0.1 and 0.7, and products with 8 places that the
    // statement brings to 4; binary floating point would drift in the last places.
    Seed({"INSERT INTO jual (nonota, tanggal, subtotal) VALUES ('E1', '2024-03-10', 0)",
          "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
          "SELECT 'E1', seq, 'T1', IF(seq % 7 = 0, 0.3333, 1), 91, IF(seq % 7 = 0, 0.3333, IF(seq % 2, 0.1, "
          "0.7)) "
          "FROM seq_1_to_100000"});
    const std::vector<TDatasetLaporan> ds = DatasetLaporanTransaksi(4, Periode());
    auto q = Buka(conn(), ds[0].Sql, ds[0].Params);
    ASSERT_EQ(q->rowCount(), 100000);
    // Printed without a format, in the shop's notation.
    const QString server = fmt::formatDecimal(
        QString(), Angka(conn(), QStringLiteral("SELECT SUM(ROUND(qty * (hargajual - (disknominal + "
                                                "disknilai + diskabcnominal)), 4)) FROM jualdetail")));
    EXPECT_EQ(JumlahTemplate(*q, ds[0].Alias, QStringLiteral("subtotalperitem")), server);
}

TEST_F(LaporanTransaksiTest, ASumBeyondTheRangeFailsWithAMessage) {
    Seed({"INSERT INTO jual (nonota, tanggal, subtotal) VALUES ('E1', '2024-03-10', 900000000000000), "
          "('E2', '2024-03-11', 900000000000000)"});
    const std::vector<TDatasetLaporan> ds = DatasetLaporanTransaksi(3, Periode());
    auto q = Buka(conn(), ds[0].Sql, ds[0].Params);
    ASSERT_EQ(q->rowCount(), 2);
    try {
        JumlahTemplate(*q, ds[0].Alias, QStringLiteral("subtotal"));
        ADD_FAILURE() << "the sum wrapped";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Jumlah melebihi batas angka yang dapat dihitung");
    }
    // The server's own sum of the two, read back, fails the same way.
    EXPECT_THROW(Angka(conn(), QStringLiteral("SELECT SUM(subtotal) FROM jual")), std::overflow_error);
}

} // namespace
