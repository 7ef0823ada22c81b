// Document printing by kind against a complete store database: the rows of each
// kind's query from seeded documents, the text of the printed PDF, the warnings
// for kinds without a query and keys without rows, and the receipt widths.
#include "CetakNotaFixture.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using storefixture::PdfText;

// Holds one store for all cases of the class. Documents are seeded once, so a case that adds its
// own must use new keys and may leave them behind.
class PrintNotaTest : public CetakNotaTest {
protected:
    // Runs once before the first case. The database has to be installed before KsDB is used, and
    // the detail tables are emptied before their headers.
    static void SetUpTestSuite() {
        storefixture::Install();
        storefixture::Seed(
            *KsDB->FDBCon,
            {
                "DELETE FROM jualdetail",
                "DELETE FROM jual",
                "DELETE FROM belidetail",
                "DELETE FROM beli",
                "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (91, 'PCS', 'Pcs'), (92, 'BOX', 'Box')",
                "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan) VALUES "
                "('K001', 'SBN', '8991002101234', 'Sabun \"Wangi\"', 'barang', 91),"
                "('K002', 'PST', 'PST-0002', 'Pasta Gigi', 'barang', 91),"
                "('K003', 'ONG', 'ONG-3', 'Ongkos Pasang', 'jasa', 91),"
                "('K004', 'AKI', 'AKI-4', 'TT Aki Bekas', 'barang', 91)",
                "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                "('K001', 1, 5000, 91), ('K001', 2, 5500, 91)",
                "INSERT INTO pelanggan (idpelanggan, noktp, nama, alamat) VALUES (7, 'KTP7', 'Budi', 'Jl. "
                "Mawar 7')",
                "INSERT INTO karyawan (idkaryawan, nama) VALUES (31, 'Sari')",
                "INSERT INTO supplier (idsupplier, nama, alamat) VALUES (41, 'PT Sumber', 'Jl. Pabrik')",
                // A sale with two lines and 10% off the bill, and its trade-in purchase.
                "INSERT INTO jual (nonota, tanggal, idkaryawan, idpelanggan, idgudang, idtermin, subtotal, "
                "diskpersen, "
                "disknominal, disknilai, pajaknominal, memo, bayar, kembalian) VALUES "
                "('PST.JL0001', '2024-03-05 10:00:00', 31, 7, 1, 1, 20000, 10, 2000, 500, 0, 'memo jual', "
                "30000, 4000)",
                "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, "
                "diskpersen, "
                "disknominal, disknilai, diskabcnominal, memo, hargapokok, status) VALUES "
                "('PST.JL0001', 2, 'K002', 'Pasta Gigi', 1, 91, 4000, 0, 0, 0, 0, 'b2', 3000, ''),"
                "('PST.JL0001', 1, 'K001', 'Sabun \"Wangi\"', 3, 91, 5000, 10, 500, 100, 0, 'b1', 4000, ''),"
                "('PST.JL0001', 3, 'K003', 'Ongkos Pasang', 1, 91, 2000, 0, 0, 0, 0, '', 0, '')",
                "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idkaryawan, idtermin, subtotal, "
                "posting) VALUES "
                "('PST.BL0001', 'PST.JL0001', '2024-03-05', 41, 31, 1, 1500, 1)",
                "INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli, "
                "hargajual, "
                "memo, status) VALUES ('PST.BL0001', 1, 'K004', 'TT Aki Bekas', 1, 91, 1500, 1500, 'tt', "
                "'TT')",
            });
    }
    // Sets the company again for every case, since one of them changes the name. The quotes and
    // the apostrophe in it must come through to the print.
    void SetUp() override {
        CetakNotaTest::SetUp();
        Company[cpNama] = QStringLiteral("Toko \"Maju\" D'Arc");
        Company[cpAlamat] = QStringLiteral("Jl. Raya 1");
    }
    // The rows of a kind's query for a key.
    std::unique_ptr<db::Query> rows(int kind, const QVariant& key, const QString& file = {}) {
        // NotaSQL gives the text of the query and its parameters apart. Binding them by name keeps
        // a key such as "' OR '1'='1" a plain value.
        const TNotaSQL n = NotaSQL(kind, key, file);
        auto q = std::make_unique<db::Query>(KsDB->FDBCon, true);
        q->setSql(n.Sql);
        for (auto it = n.Params.cbegin(); it != n.Params.cend(); ++it)
            q->setParam(it.key(), it.value());
        q->open();
        return q;
    }
    // Returns the text of the PDF, or an empty string when cetak printed nothing, which is how the
    // cases below recognise a refused print.
    QString print(int kind, const QVariant& key, const QString& file = {}) {
        return cetak(kind, key, file) ? PdfText(pdf) : QString();
    }
};

} // namespace

TEST_F(PrintNotaTest, SaleListsSoldLinesThenTradeInsNegativeWithHandComputedTotals) {
    auto q = rows(1, "PST.JL0001");
    // Three sold lines and one traded-in item. The count is fatal, because the rows are then read
    // by position.
    ASSERT_EQ(q->rowCount(), 4);
    // Sold lines by line number, the trade-in last.
    EXPECT_EQ(q->value(0, q->fieldIndex("kodebarang")).toString(), "K001");
    EXPECT_EQ(q->value(2, q->fieldIndex("kodebarang")).toString(), "K003");
    q->moveTo(3);
    EXPECT_EQ(q->asString("kodebarang"), "K004");
    // A trade-in lowers what the customer owes, so its price and line total are negative: 1 *
    // -1500.
    EXPECT_DOUBLE_EQ(q->asFloat("hargajual"), -1500);
    EXPECT_DOUBLE_EQ(q->asFloat("subtotalperitem"), -1500);
    // The customer columns of a trade-in row are filled with a dash and not with the name on the
    // sale.
    EXPECT_EQ(q->asString("namapelanggan"), "-");
    EXPECT_EQ(q->asString("alamat"), "-");
    // The sale's own header on the trade-in's row too, so a summary reads the sale.
    EXPECT_DOUBLE_EQ(q->asFloat("bayar"), 30000);
    // The sum of the sold lines stays 19200 on this row too; the 1500 taken in trade stands in a
    // column of its own.
    EXPECT_DOUBLE_EQ(q->asFloat("subtotal1"), 19200);
    EXPECT_DOUBLE_EQ(q->asFloat("tukartambah"), 1500);
    EXPECT_EQ(q->asString("memo"), "memo jual");
    // Repeated names: the line's memo and subtotal.
    q->first();
    EXPECT_EQ(q->asString("memo"), "memo jual");
    // The query returns two columns called memo. The first keeps the name and belongs to the sale,
    // the second is reached as memo_1 and belongs to the line.
    EXPECT_EQ(q->asString("memo_1"), "b1");
    // (5000 * 0.9 - 100) * 3 + 4000 + 2000 = 19200
    EXPECT_DOUBLE_EQ(q->asFloat("subtotal1"), 19200);
    // The stored 10% (2000) and 500 off the bill
    EXPECT_DOUBLE_EQ(q->asFloat("disktotal"), 2500);
    EXPECT_DOUBLE_EQ(q->asFloat("subtotal_1"), (5000 - 500 - 100) * 3);
    EXPECT_DOUBLE_EQ(q->asFloat("subtotalperitem"), 3 * (5000 - 600));
    // The total starts from the stored 20000 of the header and not from the 19200 of the lines:
    // 20000 - 2500 = 17500.
    EXPECT_DOUBLE_EQ(q->asFloat("total"), 20000 - 2500);
    EXPECT_EQ(q->asString("namapelanggan"), "Budi");
    EXPECT_DOUBLE_EQ(q->asFloat("kembali"), 4000);

    const QString text = print(1, "PST.JL0001");
    EXPECT_TRUE(text.contains("NOTA PENJUALAN")) << text;
    EXPECT_TRUE(text.contains("Toko \"Maju\" D'Arc")) << text;
    EXPECT_TRUE(text.contains("Sabun \"Wangi\"")) << text;
    // The printed page must keep the order of the query, with the service line in front of the
    // item traded in.
    EXPECT_LT(text.indexOf("Ongkos Pasang"), text.indexOf("TT Aki Bekas")) << text;
    EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(PrintNotaTest, ReceiptShowsNoPricesToACashierWithoutThePriceRight) {
    // Entry 20 is the right that decides here: empty, it hides the prices even though entry 21 is
    // granted.
    CurrentUser.Hak[20] = {};
    CurrentUser.Hak[21] = haStatus;
    auto q = rows(7, "PST.JL0001");
    // The receipt has the three sold lines only; the trade-in that kind 1 adds as a fourth row is
    // not among them.
    ASSERT_EQ(q->rowCount(), 3);
    // Prices, costs, discounts and totals are all zeroed in the query itself, so no template can
    // print them by mistake.
    for (const char* f : {"hargajual", "hargapokok", "subtotalperitem", "subtotal1", "disktotal", "subtotal",
                          "subtotal_1", "total", "bayar", "pajaknominal", "disknilai", "disknilai_1"})
        EXPECT_DOUBLE_EQ(q->asFloat(f), 0) << f;
    // The change to hand back and the quantity stay visible, as the next line shows too.
    EXPECT_DOUBLE_EQ(q->asFloat("kembali"), 4000);
    EXPECT_DOUBLE_EQ(q->asFloat("qty"), 3);

    // The right is looked up when the query is built, so the rows have to be fetched anew after it
    // changes.
    CurrentUser.Hak[20] = haStatus;
    q = rows(7, "PST.JL0001");
    EXPECT_DOUBLE_EQ(q->asFloat("hargajual"), 5000);
    EXPECT_DOUBLE_EQ(q->asFloat("bayar"), 30000);
    // (5000 - 600) * 3 + 4000 + 2000
    EXPECT_DOUBLE_EQ(q->asFloat("subtotal1"), 19200);
}

TEST_F(PrintNotaTest, DeliveryNoteHasTheGoodsOnlyAndTheDriver) {
    // The key carries two parts, the sale number and the driver, parted by a bar. The apostrophe
    // must survive in the second.
    auto q = rows(8, "PST.JL0001|O'Neil");
    // Two of the three sold lines are left: K003 belongs to the group jasa, a service, and there
    // is nothing to deliver for it.
    ASSERT_EQ(q->rowCount(), 2);
    EXPECT_EQ(q->asString("sopir"), "O'Neil");
    for (int r = 0; r < q->rowCount(); ++r)
        EXPECT_NE(q->value(r, q->fieldIndex("kodebarang")).toString(), "K003");
    // Given as a list, the parts are already separate, so a bar inside the driver's name is kept
    // and not taken for a divider.
    EXPECT_EQ(rows(8, QStringList{"PST.JL0001", "O'Neil|Jr"})->asString("sopir"), "O'Neil|Jr");
    const QString text = print(8, "PST.JL0001|O'Neil");
    EXPECT_TRUE(text.contains("O'Neil")) << text;
    EXPECT_FALSE(text.contains("Ongkos Pasang")) << text;
}

TEST_F(PrintNotaTest, KindsWithoutAQueryAndKeysWithoutRowsOnlyWarn) {
    struct Case {
        int kind;
        QVariant key;
        QString warning;
    };
    // The first four kinds have no query. The others have one but find nothing, among them keys
    // that would match every row if they were pasted into the SQL.
    const Case cases[] = {
        {11, "B0000001", "Setting nota belum tersedia"}, {18, "PST.RW1", "Setting nota belum tersedia"},
        {19, "PST.KAS1", "Setting nota belum tersedia"}, {0, "x", "Setting nota belum tersedia"},
        {1, "TIDAK-ADA", "Data tidak ditemukan"},        {1, "' OR '1'='1", "Data tidak ditemukan"},
        {14, "7 OR 1=1", "Data tidak ditemukan"},        {16, "WHERE 1=1", "Data tidak ditemukan"},
    };
    for (const Case& c : cases) {
        // The list of messages is emptied first, so the count of one belongs to this case alone.
        messages.clear();
        EXPECT_TRUE(print(c.kind, c.key).isEmpty()) << c.kind;
        // Fatal on failure, since the next lines read the last message.
        ASSERT_EQ(messages.count(), 1) << c.kind;
        EXPECT_EQ(messages.last().kind, MessageKind::Warning);
        EXPECT_EQ(messages.last().text, c.warning) << c.kind;
    }
    // No key: nothing at all.
    messages.clear();
    // A null key means there is nothing to print, so the call returns without even a warning.
    PrintNota(1, QVariant(), srPrint);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(PrintNotaTest, ShiftReportOnlyOfTheServersDay) {
    // Report 1 is a day old and report 2 is new. Both times come from the server's clock, so a
    // test machine in another time zone makes no difference.
    storefixture::Seed(*KsDB->FDBCon,
                       {"DELETE FROM lapkasir",
                        "INSERT INTO lapkasir (id, iduser, tanggal, saldocash, userdiberi) VALUES "
                        "(1, 1, NOW() - INTERVAL 1 DAY, 100000, 1), (2, 1, NOW(), 250000, 1)"});
    // The row with id 1 exists, and only its date keeps it out, which gives the same warning as an
    // unknown key.
    EXPECT_TRUE(print(15, 1).isEmpty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().text, "Data tidak ditemukan");
    const QString text = print(15, 2);
    // Amounts are printed with a dot between the thousands: 250000 becomes 250.000.
    EXPECT_TRUE(text.contains("250.000")) << text;
}

TEST_F(PrintNotaTest, MemberCardNumberIsTheCustomerPaddedToFive) {
    // The key may be a number, as here, or a text, as in the print below; customer 7 becomes 00007
    // either way.
    auto q = rows(14, 7);
    ASSERT_EQ(q->rowCount(), 1);
    EXPECT_EQ(q->asString("nocard"), "00007");
    EXPECT_TRUE(print(14, "7").contains("00007"));
}

TEST_F(PrintNotaTest, CompanyTextsAreThoseOfEachPrint) {
    // The first print is there so that a name kept from it would show up in the second.
    EXPECT_TRUE(print(1, "PST.JL0001").contains("Toko \"Maju\" D'Arc"));
    // Changed between two prints of the same document, so the texts must be read again for each
    // print.
    Company[cpNama] = QStringLiteral("Toko Baru Sejahtera");
    const QString text = print(1, "PST.JL0001");
    EXPECT_TRUE(text.contains("Toko Baru Sejahtera")) << text;
    EXPECT_FALSE(text.contains("Maju")) << text;
}

TEST_F(PrintNotaTest, EveryOtherKindPrintsItsSeededDocument) {
    // These documents build on the goods, people and sale seeded for the whole class. Within the
    // list a purchase comes before the return and the payment that refer to it.
    storefixture::Seed(
        *KsDB->FDBCon,
        {
            "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, diskpersen, "
            "disknilai, "
            "pajaknominal, biayaangkut) VALUES ('PST.BL0002', '2024-03-06', 41, 1, 1, 10000, 10, 0, 0, 500)",
            "INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli) "
            "VALUES "
            "('PST.BL0002', 1, 'K001', 'Sabun \"Wangi\"', 2, 91, 5000)",
            "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo) VALUES ('PST.ST0001', "
            "'2024-03-06', 1, 'opname')",
            "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, namabarang, qty, "
            "idsatuan) "
            "VALUES ('PST.ST0001', 1, 'K002', 1, 'Pasta Gigi', 4, 91)",
            "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, idkaryawan) "
            "VALUES "
            "('PST.MT0001', '2024-03-06', 1, 1, 31)",
            "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES ('PST.MT0001', "
            "'K001', 2, 91)",
            "INSERT INTO returjual (noreturjual, tanggal, nonota, idkaryawan, idgudangretur) VALUES "
            "('PST.RJ0001', '2024-03-07', 'PST.JL0001', 31, 1)",
            "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES ('PST.RJ0001', "
            "'K002', 1, 91)",
            "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idkaryawan, idgudang) VALUES "
            "('PST.RB0001', '2024-03-07', 'PST.BL0002', 31, 1)",
            "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES ('PST.RB0001', "
            "'K001', 1, 91)",
            "INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier, noreferensi) VALUES ('PST.PH0001', "
            "'2024-03-08', 41, 'REF-PH')",
            "INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo, bayar, sisa) VALUES "
            "('PST.PH0001', 1, 'PST.BL0002', 9500, 9500, 0)",
            "INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan, noreferensi) VALUES ('PST.PP0001', "
            "'2024-03-08', 7, 'REF-PP')",
            "INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo, bayar, sisa) VALUES "
            "('PST.PP0001', 1, 'PST.JL0001', 17500, 17500, 0)",
            "INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, idpelanggan, pengembalian, "
            "tglpengembalian, "
            "idgudangbs, idgudangstandart, idkaryawan) VALUES ('PST.PBB0001', 7, 1, '2024-03-09', 1, 1, 31)",
            "INSERT INTO penukaran_pelanggan_standart (nopenukaranpelanggan, kodebarang, nourut, idsatuan, "
            "qty, harga) "
            "VALUES ('PST.PBB0001', 'K002', 1, 91, 1, 4000)",
            "INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, nourut, idsatuan, qty, "
            "harga) "
            "VALUES ('PST.PBB0001', 'K001', 2, 91, 2, 4500), ('PST.PBB0001', 'K004', 1, 91, 1, 100)",
            "INSERT INTO penukaran_supplier (nopenukaransupplier, idsupplier, pengembalian, tglpengembalian, "
            "idgudangbs, idkaryawan) VALUES ('PST.PBS0001', 41, 1, '2024-03-09', 1, 31)",
            "INSERT INTO penukaran_supplier_bs (nopenukaransupplier, kodebarang, nourut, idsatuan, qty, "
            "harga) "
            "VALUES ('PST.PBS0001', 'K001', 1, 91, 3, 4000)",
            "INSERT INTO ordersupplier (nomor, tanggal, idkaryawan, idsupplier, subtotal) VALUES "
            "('PST.POs0001', '2024-03-10', 31, 41, 20000)",
            "INSERT INTO ordersupplierdetail (nomor, nourut, kodebarang, namabarang, qty, hargabeli) VALUES "
            "('PST.POs0001', 1, 'K001', 'Sabun', 4, 5000)",
            "INSERT INTO orderpelanggan (nomor, tanggal, idkaryawan, idpelanggan, subtotal) VALUES "
            "('PST.POp0001', '2024-03-10', 31, 7, 8000)",
            "INSERT INTO orderpelanggandetail (nomor, nourut, kodebarang, namabarang, qty, hargajual) VALUES "
            "('PST.POp0001', 1, 'K002', 'Pasta Gigi', 2, 4000)",
        });

    // Each case names a kind, a key, the number of rows its query must give, and texts that must
    // appear in the PDF.
    struct Case {
        int kind;
        QVariant key;
        int rows;
        QStringList texts;
    };
    // The amounts follow from the seed: for kind 2, 10000 plus 500 for biayaangkut is 10.500; kind
    // 12 has 2 * 4500 = 9.000 and kind 13 has 3 * 4000 = 12.000. Kind 20 shows 5.500, the price
    // stored under idharga 2, and not the 5000 under 1. Kind 16 is limited to two rows by the last
    // part of its key.
    const Case cases[] = {
        {2, "PST.BL0002", 1, {"NOTA PEMBELIAN", "PT Sumber", "Sabun \"Wangi\"", "10.500"}},
        {3, "PST.ST0001", 1, {"PENYESUAIAN STOK", "PST.ST0001", "Pasta Gigi", "opname"}},
        {4, "PST.MT0001", 1, {"MUTASI STOK", "PST.MT0001", "Sari", "Sabun \"Wangi\""}},
        {5, "PST.RJ0001", 1, {"RETUR PENJUALAN", "Budi", "Pasta Gigi"}},
        {6, "PST.RB0001", 1, {"RETUR PEMBELIAN", "PT Sumber", "Sabun \"Wangi\""}},
        {9, "PST.PH0001", 1, {"PEMBAYARAN HUTANG", "PT Sumber", "PST.BL0002", "9.500"}},
        {10, "PST.PP0001", 1, {"PENERIMAAN PIUTANG", "Budi", "PST.JL0001", "17.500"}},
        {12, "PST.PBB0001", 3, {"PENUKARAN PELANGGAN", "Pengembalian", "Penukaran", "9.000"}},
        {13, "PST.PBS0001", 1, {"PENUKARAN SUPPLIER", "PT Sumber", "12.000"}},
        {16, RatingKey(QDate(2024, 3, 1), QDate(2024, 3, 31), false, 2), 2, {"RATING BARANG", "Sabun"}},
        {20, "K001", 1, {"Sabun \"Wangi\"", "Rp 5.500"}},
        {21, "PST.POs0001", 1, {"ORDER SUPPLIER", "PT Sumber", "20.000"}},
        {22, "PST.POp0001", 1, {"ORDER PELANGGAN", "KTP7", "Pasta Gigi"}},
        {17, "K002", 3, {"Pasta Gigi"}},
    };
    // The query is checked apart from the print, so a failure tells whether the rows or the
    // template are at fault.
    for (const Case& k : cases) {
        auto q = rows(k.kind, k.key);
        EXPECT_EQ(q->rowCount(), k.rows) << k.kind;
        const QString text = print(k.kind, k.key);
        for (const QString& t : k.texts)
            EXPECT_TRUE(text.contains(t)) << k.kind << " " << t << "\n" << text;
    }
    // Exchange: returned goods first, each part by line number.
    auto q = rows(12, "PST.PBB0001");
    // K004 was inserted after K001 but has line number 1, so it comes first among the returned
    // goods.
    EXPECT_EQ(q->value(0, q->fieldIndex("kodebarang")).toString(), "K004");
    EXPECT_EQ(q->value(1, q->fieldIndex("bagian")).toString(), "Pengembalian");
    // The replacement goods follow as the third row, although their own line number is 1 as well:
    // the part goes before the number.
    EXPECT_EQ(q->value(2, q->fieldIndex("bagian")).toString(), "Penukaran");
    // The second row is K001, two pieces at 4500.
    EXPECT_DOUBLE_EQ(q->value(1, q->fieldIndex("subtotal")).toDouble(), 9000);
    // Rating: most sold first, limited; ascending the other way round.
    q = rows(16, RatingKey(QDate(2024, 3, 1), QDate(2024, 3, 31), false, 0));
    // A limit of 0 means no limit, so all three items sold in March are listed. K001 leads with
    // three pieces.
    EXPECT_EQ(q->rowCount(), 3);
    EXPECT_EQ(q->value(0, q->fieldIndex("namabarang")).toString(), "Sabun \"Wangi\"");
    q = rows(16, RatingKey(QDate(2024, 3, 1), QDate(2024, 3, 31), true, 0));
    // K002 and K003 both sold one piece, so either may come first in ascending order. The check
    // only asks that it is not K001.
    EXPECT_NE(q->value(0, q->fieldIndex("namabarang")).toString(), "Sabun \"Wangi\"");
    // None of the prints above may have raised a warning; the texts are joined to show which one
    // did.
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join("|");
}

// Reads the printed labels back as a scanner would, so it needs the programs pdftoppm and zbarimg.
TEST_F(PrintNotaTest, BarcodesOfLabelsDecode) {
    // Prints the label, turns the PDF into a picture and returns what the barcode reader finds in
    // it. Without a readable code the result is empty and the checks below fail.
    auto decode = [&](int kind, const QVariant& key, const QString& file = {}) {
        print(kind, key, file);
        // The option -singlefile keeps the page number out of the name, so the picture is
        // label.png, as the next program expects. 300 dpi keeps narrow bars apart.
        QProcess::execute("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, tmp.filePath("label")});
        QProcess z;
        z.start("zbarimg", {"--quiet", tmp.filePath("label.png")});
        // The output is complete only after the program has ended; the limit of one minute keeps a
        // hanging reader from blocking the run.
        z.waitForFinished(60000);
        return QString::fromUtf8(z.readAllStandardOutput());
    };
    // The code must be the item's Barcode column, not its key K001.
    EXPECT_TRUE(decode(20, "K001").contains("8991002101234"));
    EXPECT_TRUE(decode(17, "K002").contains("PST-0002"));
    // With a template given, the rows prepared by the barcode window.
    KsDB->FDBCon->execute(
        "CREATE TEMPORARY TABLE IF NOT EXISTS kolombarcode (barcode varchar(50), kode varchar(50), "
        "nama varchar(100), supplier varchar(50), harga decimal(19,4) default 0)");
    // A temporary table is visible only to the connection that made it, so the print has to read
    // it through the same KsDB connection.
    KsDB->FDBCon->execute("INSERT INTO kolombarcode VALUES ('LBL-77', 'X', 'Label X', '', 0)");
    // With a template named, the label comes from the prepared row, LBL-77, and not from the item
    // K002 given as key.
    EXPECT_TRUE(decode(17, "K002", "NotaBarcode.fr3").contains("LBL-77"));
    // The connection outlives this case, and the table would stay with it if it were not dropped.
    KsDB->FDBCon->execute("DROP TEMPORARY TABLE kolombarcode");
}

TEST_F(PrintNotaTest, ReceiptTemplatesHaveTheirPaperWidths) {
    // Pairs the ending of a template's name with its paper width in millimetres. The ending is not
    // always the width itself: "5" is 58 mm, "7" is 75 and "12" is 210.
    const std::pair<QString, int> widths[] = {{"5", 58}, {"7", 75}, {"76", 76}, {"80", 80}, {"12", 210}};
    for (const auto& [size, mm] : widths) {
        // The text is checked as well, so that a page of the right size but without the sale's
        // lines does not pass.
        const QString text = print(7, "PST.JL0001", "NotaPenjualanPOS" + size + ".fr3");
        EXPECT_TRUE(text.contains("Pasta Gigi")) << size;
        QProcess info;
        info.start("pdfinfo", {pdf});
        info.waitForFinished(30000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        // The tool gives width and height in points; only these two numbers are captured.
        const QRegularExpression re("Page size:\\s+([0-9.]+) x ([0-9.]+)");
        const auto m = re.match(out);
        // Fatal on failure, since the captured numbers are used right after.
        ASSERT_TRUE(m.hasMatch()) << out;
        // A point is 1/72 inch and an inch is 25.4 mm, so paper of 58 mm shows as about 164.4
        // points. One millimetre either way allows for rounding.
        EXPECT_NEAR(m.captured(1).toDouble() / 72 * 25.4, mm, 1) << size;
        // Only this format has its height checked as well, 148 mm; for the others the width alone
        // is compared.
        if (size == "12")
            EXPECT_NEAR(m.captured(2).toDouble() / 72 * 25.4, 148, 1);
    }
}

TEST_F(PrintNotaTest, DesignerOpensAlsoWithoutADocument) {
    // The designer runs modally; the report engine's own tests cover it. Here: a
    // null key in design mode builds the query for key 0 instead of doing nothing.
    const TNotaSQL n = NotaSQL(3, 0);
    // Key 0 matches no document, yet the query must be there, because a designer needs its columns
    // and not its rows.
    EXPECT_FALSE(n.Sql.isEmpty());
    // The number 0 has to count as a fitting key, unlike a text that cannot be one.
    EXPECT_TRUE(n.KeyFit);
}
