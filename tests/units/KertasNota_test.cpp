// The paper test of the documents: every note kind that has a template printed to
// PDF from a seeded document as the customer gets it, read back as text, and held
// to a pocket calculator and to the stored rows: the lines add up to the subtotals,
// subtotal - discounts + tax + freight +/- rounding = total, paid - total = change,
// each equal to what is stored. Every print is built with the template checks on:
// no summary prints one row's value of many, no text is cut off or printed over
// another. The templates no document prints are checked on rows of their own.
#include "CetakNotaFixture.h"
#include "platform/report/ReportExpression.h"
#include "support/KertasUji.h"
#include <QDir>
#include <QRegularExpression>
#include <functional>

// Amounts in failure messages as numbers.
inline void PrintTo(const Decimal& d, std::ostream* os) {
    *os << d.toString().toStdString();
}

namespace {

using kertas::Kertas;

// Runs the query on the store database and converts its value. QVariant::value gives a default
// Decimal when the value cannot be converted, so a mistake in a query tends to show as a wrong
// amount in the comparison, not as an error here.
Decimal Disimpan(const QString& sql) {
    const QVariant v = storefixture::Value(*KsDB->FDBCon, sql);
    return v.value<Decimal>();
}

// The amount of a receipt's lines: the last amount of each "qty unit x price" line.
Decimal JumlahBarisStruk(const Kertas& k) {
    // Matches a quantity, one word for the unit and " x ", as in "1,5 Pcs x 50.000". A unit of two
    // words or a negative quantity would not match, and its line would be missing from the sum.
    static const QRegularExpression qtyLine(QStringLiteral("^\\s*[0-9.,]+ \\S+ x "));
    Decimal sum;
    // Only the last number of a matching line is added, since quantity and price stand before it.
    // PK.JP0001 gives 75.000 + 200.000 + 53.500 = 328.500.
    for (const QString& b : k.Baris())
        if (qtyLine.match(b).hasMatch())
            sum += kertas::AngkaDi(b).back().Nilai;
    return sum;
}

// The amounts of the first line that holds the text, left to right.
std::vector<Decimal> AngkaBaris(const Kertas& k, const QString& teks) {
    // Stays empty when no line holds the text, so callers compare the size or the whole vector
    // before they index into it.
    std::vector<Decimal> out;
    const QStringList baris = k.BarisDengan(teks);
    if (!baris.isEmpty())
        for (const kertas::Angka& a : kertas::AngkaDi(baris.first()))
            out.push_back(a.Nilai);
    return out;
}

// Lets the sums go on when an optional line such as tax is not printed. It also hides a missing
// line as 0, so a label that must be there needs a comparison of its own without this helper.
Decimal Atau0(const std::optional<Decimal>& v) {
    return v.value_or(Decimal());
}

// Seeds the documents once for the suite and, around each test, collects what the template checks
// find. The tests share the seeded rows and only print them; a test that changed a row would alter
// the amounts the others expect.
class KertasNota : public CetakNotaTest {
protected:
    static void SetUpTestSuite() {
        // The database has to be in place before Seed can use KsDB, and this runs before the first
        // SetUp, which installs it again for each test.
        storefixture::Install();
        storefixture::Seed(
            *KsDB->FDBCon,
            {
                "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (81, 'KPCS', 'Pcs'), (82, 'KBOX', 'Box')",
                "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan) VALUES "
                "('P001', 'KSBN', '8991002109995', 'Sabun Mandi Wangi', 'barang', 81),"
                "('P002', 'KPST', 'PK-0002', 'Pasta Gigi Segar', 'barang', 81),"
                "('P003', 'KJSA', 'PK-0003', 'Jasa Pasang', 'jasa', 81),"
                "('P004', 'KAKI', 'PK-0004', 'Aki Bekas', 'barang', 81),"
                "('P005', 'KSKT', 'PK-0005', 'Sikat Gigi', 'barang', 81),"
                "('P006', 'KMYK', 'PK-0006', 'Minyak Goreng Kemasan Isi Ulang Dua Liter Premium', 'barang', "
                "81)",
                "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ('P001', 1, "
                "50000, 81)",
                "INSERT INTO pelanggan (idpelanggan, noktp, nama, alamat) VALUES (8, 'KTP8', "
                "'Ibu Siti Nurhaliza binti Abdullah Rahman dari Kampung Baru', 'Jl. Melati 8')",
                "INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (32, 'NIK32', 'Dewi')",
                "INSERT INTO supplier (idsupplier, nama, alamat) VALUES (42, 'CV Sumber Rejeki', 'Jl. Gudang "
                "2')",
                // An invoice of three sold lines and a bonus (343.500), an old battery
                // traded in (50.000), 3.500 off and 11% tax: 321.900.
                "INSERT INTO jual (nonota, tanggal, idkaryawan, idpelanggan, idgudang, idtermin, subtotal, "
                "diskpersen, disknominal, disknilai, diskabcnominal, pajakpersen, pajaknominal, pembulatan, "
                "memo, "
                "bayar, kembalian, dari) VALUES ('PK.JL0001', '2024-03-05 10:00:00', 32, 8, 1, 1, 293500, 0, "
                "0, "
                "3500, 0, 11, 31900, 0, 'Kirim \"besok\" ke Bpk. Ĝunawan', 0, 0, 2)",
                "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, "
                "diskpersen, disknominal, disknilai, diskabc, diskabcnominal, memo, hargapokok, status) "
                "VALUES "
                "('PK.JL0001', 1, 'P001', 'Sabun Mandi Wangi', 3, 81, 50000, 10, 5000, 0, '0', 0, 'b1', "
                "30000, "
                "'-'),"
                "('PK.JL0001', 2, 'P002', 'Pasta Gigi Segar', 2, 82, 100000, 0, 0, 0, '1.25', 1250, 'b2', "
                "80000, "
                "'-'),"
                "('PK.JL0001', 3, 'P003', 'Jasa Pasang', 1, 81, 11000, 0, 0, 0, '0', 0, '', 0, '-'),"
                "('PK.JL0001', 4, 'P005', 'Sikat Gigi', 1, 81, 0, 0, 0, 0, '0', 0, '', 2000, 'Bonus')",
                "INSERT INTO beli (nofaktur, nonota, tanggal, idkaryawan, idtermin, subtotal, memo, posting) "
                "VALUES ('PK.BL0009', 'PK.JL0001', '2024-03-05', 32, 1, 50000, 'aki masuk gudang', 1)",
                "INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli, "
                "hargajual, memo, status) VALUES ('PK.BL0009', 1, 'P004', 'Aki Bekas', 1, 81, 50000, 50000, "
                "'tt', 'TT')",
                // Counter sales: 328.500 less 8.500 plus 11% tax, paid 400.000; and one
                // of 12.345 rounded down to 12.300, paid 20.000.
                "INSERT INTO jual (nonota, tanggal, idkaryawan, idpelanggan, idgudang, idtermin, subtotal, "
                "diskpersen, disknominal, disknilai, diskabcnominal, pajakpersen, pajaknominal, pembulatan, "
                "bayar, "
                "kembalian, dari) VALUES "
                "('PK.JP0001', '2024-03-06 09:15:00', 32, 8, 1, 1, 328500, 0, 0, 8500, 0, 11, 35200, 0, "
                "400000, "
                "44800, 1),"
                "('PK.JP0002', '2024-03-06 09:30:00', 32, NULL, 1, 1, 12345, 0, 0, 0, 0, 0, 0, -45, 20000, "
                "7700, "
                "1)",
                "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, "
                "diskpersen, disknominal, disknilai, diskabcnominal, hargapokok, status) VALUES "
                "('PK.JP0001', 1, 'P001', 'Sabun Mandi Wangi', 1.5, 81, 50000, 0, 0, 0, 0, 30000, '-'),"
                "('PK.JP0001', 2, 'P002', 'Pasta Gigi Segar', 2, 82, 100000, 0, 0, 0, 0, 80000, '-'),"
                "('PK.JP0001', 3, 'P006', 'Minyak Goreng Kemasan Isi Ulang Dua Liter Premium', 1, 81, 53500, "
                "0, "
                "0, 0, 0, 40000, '-'),"
                "('PK.JP0002', 1, 'P003', 'Jasa Pasang', 1, 81, 12345, 0, 0, 0, 0, 0, '-')",
                // A purchase: 1.040.000 of lines, 5% + 8.000 + 10.000 off, 11% tax and
                // 20.000 of freight: 1.096.700.
                "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idkaryawan, idgudang, idtermin, "
                "subtotal, diskpersen, disknominal, disknilai, diskabc, diskabcnominal, pajakpersen, "
                "pajaknominal, "
                "biayaangkut, memo, posting) VALUES ('PK.BL240300000000001', 'SUP-INV-2024-00077', "
                "'2024-03-04', 42, "
                "32, 1, 2, 1040000, 5, 52000, 8000, '1', 10000, 11, 106700, 20000, 'Barang \"lengkap\"', 1)",
                "INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, hargabeli, "
                "diskpersen, disknominal, disknilai, diskabcnominal, status) VALUES "
                "('PK.BL240300000000001', 1, 'P001', 'Sabun Mandi Wangi', 10, 81, 50000, 0, 0, 0, 0, '-'),"
                "('PK.BL240300000000001', 2, 'P002', 'Pasta Gigi Segar', 5, 82, 120000, 10, 12000, 0, 0, "
                "'-')",
                // Orders: a supplier order of 593.000 less 3.000 plus tax; a customer
                // order of 328.500 less 8.500 plus tax with 100.000 paid down.
                "INSERT INTO ordersupplier (nomor, tanggal, idkaryawan, idsupplier, subtotal, diskpersen, "
                "disknominal, disknilai, diskabcnominal, pajakpersen, pajaknominal, bayar, kembalian, memo) "
                "VALUES "
                "('PK.POs0001', '2024-03-07', 32, 42, 593000, 0, 0, 3000, 0, 11, 64900, 0, 0, 'Kirim Senin')",
                "INSERT INTO ordersupplierdetail (nomor, nourut, kodebarang, namabarang, qty, idsatuan, "
                "hargabeli, "
                "diskpersen, disknominal, disknilai, diskabcnominal) VALUES "
                "('PK.POs0001', 1, 'P001', 'Sabun Mandi Wangi', 10, 81, 45000, 0, 0, 0, 0),"
                "('PK.POs0001', 2, 'P002', 'Pasta Gigi Segar', 1, 82, 143000, 0, 0, 0, 0)",
                "INSERT INTO orderpelanggan (nomor, tanggal, idkaryawan, idpelanggan, subtotal, diskpersen, "
                "disknominal, disknilai, diskabcnominal, pajakpersen, pajaknominal, bayar, kembalian, memo) "
                "VALUES "
                "('PK.POp0001', '2024-03-07', 32, 8, 328500, 0, 0, 8500, 0, 11, 35200, 100000, 0, 'Ambil "
                "Jumat')",
                "INSERT INTO orderpelanggandetail (nomor, nourut, kodebarang, namabarang, qty, idsatuan, "
                "hargajual, diskpersen, disknominal, disknilai, diskabcnominal) VALUES "
                "('PK.POp0001', 1, 'P001', 'Sabun Mandi Wangi', 1.5, 81, 50000, 0, 0, 0, 0),"
                "('PK.POp0001', 2, 'P002', 'Pasta Gigi Segar', 2, 82, 100000, 0, 0, 0, 0),"
                "('PK.POp0001', 3, 'P006', 'Minyak Goreng Kemasan Isi Ulang Dua Liter Premium', 1, 81, "
                "53500, 0, "
                "0, 0, 0)",
                // Exchanges, each with a note.
                "INSERT INTO penukaran_pelanggan (nopenukaranpelanggan, idpelanggan, pengembalian, "
                "tglpengembalian, idgudangbs, idgudangstandart, idkaryawan, catatan) VALUES ('PK.PBB0001', "
                "8, 1, "
                "'2024-03-08', 1, 1, 32, 'Tukar karena \"rusak\" — ganti baru')",
                "INSERT INTO penukaran_pelanggan_bs (nopenukaranpelanggan, kodebarang, nourut, idsatuan, "
                "qty, "
                "harga) VALUES ('PK.PBB0001', 'P001', 1, 81, 2, 45000), ('PK.PBB0001', 'P005', 2, 81, 1, "
                "10000)",
                "INSERT INTO penukaran_pelanggan_standart (nopenukaranpelanggan, kodebarang, nourut, "
                "idsatuan, "
                "qty, harga) VALUES ('PK.PBB0001', 'P001', 1, 81, 2, 45000)",
                "INSERT INTO penukaran_supplier (nopenukaransupplier, idsupplier, pengembalian, "
                "tglpengembalian, "
                "idgudangbs, idgudangstandart, idkaryawan, catatan) VALUES ('PK.PBS0001', 42, 1, "
                "'2024-03-08', 1, "
                "1, 32, 'Kemasan penyok')",
                "INSERT INTO penukaran_supplier_bs (nopenukaransupplier, kodebarang, nourut, idsatuan, qty, "
                "harga) VALUES ('PK.PBS0001', 'P002', 1, 82, 3, 120000)",
                "INSERT INTO penukaran_supplier_standart (nopenukaransupplier, kodebarang, nourut, idsatuan, "
                "qty, harga) VALUES ('PK.PBS0001', 'P002', 1, 82, 2, 120000), ('PK.PBS0001', 'P005', 2, 81, "
                "4, "
                "2500)",
                // A supplier payment of an 18-character invoice and a customer receipt.
                "INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier, noreferensi, memo) VALUES "
                "('PK.PH0001', '2024-03-09', 42, 'TRF-0309', 'Lunas')",
                "INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo, bayar, sisa) "
                "VALUES "
                "('PK.PH0001', 1, 'PK.BL240300000000001', 1096700, 1096700, 0)",
                "INSERT INTO pembayaran_terbayar (idpembayaran, nourut, saldo, metodebayar) VALUES "
                "('PK.PH0001', 1, 1096700, 'Cash')",
                "INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan, noreferensi, memo) VALUES "
                "('PK.PP0001', '2024-03-09', 8, 'TRF-0310', 'Cicilan')",
                "INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo, bayar, sisa) "
                "VALUES "
                "('PK.PP0001', 1, 'PK.JL0001', 321900, 200000, 121900)",
                "INSERT INTO penerimaan_terbayar (idpenerimaan, nourut, saldo, metodebayar) VALUES "
                "('PK.PP0001', 1, 200000, 'Cash')",
                // Stock documents.
                "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, total) VALUES ('PK.ST0001', "
                "'2024-03-10', 1, 'opname Maret', -35000)",
                "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, namabarang, qty, "
                "idsatuan, harga) VALUES ('PK.ST0001', 1, 'P001', 1, 'Sabun Mandi Wangi', 2, 81, 30000),"
                "('PK.ST0001', 2, 'P002', 1, 'Pasta Gigi Segar', -1, 82, 95000)",
                "INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, idkaryawan, "
                "memo) "
                "VALUES ('PK.MT0001', '2024-03-10', 1, 1, 32, 'ke etalase')",
                "INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES "
                "('PK.MT0001', 'P001', 1.5, 81)",
                "INSERT INTO returjual (noreturjual, tanggal, nonota, idkaryawan, idgudangretur, memo) "
                "VALUES "
                "('PK.RJ0001', '2024-03-11', 'PK.JP0001', 32, 1, 'kemasan bocor')",
                "INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan) VALUES "
                "('PK.RJ0001', 'P006', 1, 81)",
                "INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idkaryawan, idgudang, memo) VALUES "
                "('PK.RB0001', '2024-03-11', 'PK.BL240300000000001', 32, 1, 'salah kirim')",
                "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan) VALUES "
                "('PK.RB0001', 'P002', 1, 82)",
                "INSERT INTO lapkasir (id, iduser, tanggal, saldocash, saldononcash, saldopiutang, "
                "saldosebenarnya, userdiberi) VALUES (81, 1, NOW(), 355200, 0, 0, 355200, 1)",
            });
    }
    // The base class goes first because it records the Company texts to put back; setting the new
    // ones before that would keep the test's texts instead.
    void SetUp() override {
        CetakNotaTest::SetUp();
        // The handler holds this fixture's pointer and is set on the report class, not on one
        // report. It therefore has to be taken off again before the fixture object goes away.
        report::Report::setCheckHandler([this](const QString& file, const QStringList& found) {
            for (const QString& f : found)
                findings << QFileInfo(file).fileName() + ": " + f;
        });
        // A long name and address, so that the headers printing them are tried with wide text
        // under the check for text cut off.
        Company[cpNama] = QStringLiteral("Toko Serba Ada Sumber Makmur Sejahtera Abadi Jaya");
        Company[cpAlamat] = QStringLiteral("Jl. Raya Pasar Minggu No. 123, Kelurahan Pejaten Timur, Jakarta");
        Company[cpTelp] = QStringLiteral("021-7654321");
    }
    // The handler goes first, as it would otherwise point into a fixture that gtest destroys after
    // each test.
    void TearDown() override {
        report::Report::setCheckHandler({});
        CetakNotaTest::TearDown();
    }
    // Prints through the fixture and reads the PDF back as text. A missing PDF is recorded as a
    // failure but does not stop here, because gtest's fatal assertions need a function returning
    // void; the case's own checks then run on whatever was read.
    Kertas print(int kind, const QVariant& key, const QString& file = {}) {
        EXPECT_TRUE(cetak(kind, key, file)) << kind;
        return Kertas::DariPdf(pdf);
    }

    // Filled by the check handler during a print, each entry led by the template's file name. It
    // keeps growing until cleared, so a test printing several notes clears it before each one.
    QStringList findings;
};

// One print and what must be true of its paper. The key is whatever the kind expects: a document
// number, a numeric id, a number joined to a text by a bar, or the result of RatingKey.
struct Kasus {
    int kind;
    QVariant key;
    QString file; // a receipt size's template, else the kind's own
    std::function<void(const Kertas&)> cek;
};

// The receipt of a counter sale on each paper size.
void CekStruk(const Kertas& k, const QString& nonota) {
    // The common tail of the queries below, so that each amount is read from the same row the
    // receipt was printed from.
    const QString j = QStringLiteral("FROM jual WHERE nonota = '%1'").arg(nonota);
    // Read ahead of the checks because the stored amount decides whether a tax or rounding line is
    // expected at all.
    const Decimal pajak = Disimpan("SELECT pajaknominal " + j), bulat = Disimpan("SELECT pembulatan " + j);
    // The lines against the printed subtotal. With no lines and no subtotal both sides would be 0,
    // which is why the next check compares the subtotal with the stored one and without a default.
    EXPECT_EQ(JumlahBarisStruk(k), Atau0(k.Nilai("Subtotal"))) << k.Teks().toStdString();
    EXPECT_EQ(k.Nilai("Subtotal"), Disimpan("SELECT subtotal " + j));
    // Unlike tax and rounding, the discount has to be printed even when it is 0: an empty optional
    // never equals a Decimal, and PK.JP0002 has no discount.
    EXPECT_EQ(k.Nilai("Diskon"), Disimpan("SELECT disknominal + disknilai + diskabcnominal " + j));
    // Tax and rounding are printed when there are any.
    EXPECT_EQ(k.Nilai("Pajak"), pajak.isZero() ? std::nullopt : std::optional<Decimal>(pajak));
    // PK.JP0002 must show -45, while PK.JP0001, with nothing rounded, must have no such line.
    EXPECT_EQ(k.Nilai("Pembulatan"), bulat.isZero() ? std::nullopt : std::optional<Decimal>(bulat));
    // The customer's own sum from printed amounts alone: 328.500 - 8.500 + 35.200 = 355.200 for
    // PK.JP0001, and 12.345 - 45 = 12.300 for PK.JP0002. The rounding carries its own sign, so it
    // is added.
    EXPECT_EQ(Atau0(k.Nilai("Subtotal")) - Atau0(k.Nilai("Diskon")) + Atau0(k.Nilai("Pajak")) +
                  Atau0(k.Nilai("Pembulatan")),
              Atau0(k.Nilai("Total")));
    // The same total worked out from the stored columns, so a receipt that adds up but was printed
    // from wrong amounts still fails.
    EXPECT_EQ(
        k.Nilai("Total"),
        Disimpan("SELECT subtotal - disknominal - disknilai - diskabcnominal + pajaknominal + pembulatan " +
                 j));
    // 400.000 - 355.200 = 44.800 for PK.JP0001 and 20.000 - 12.300 = 7.700 for PK.JP0002.
    EXPECT_EQ(Atau0(k.Nilai("Bayar")) - Atau0(k.Nilai("Total")), Atau0(k.Nilai("Kembali")));
    EXPECT_EQ(k.Nilai("Kembali"), Disimpan("SELECT kembalian " + j));
}

// Builds the list afresh on each call without printing anything. The printing test runs the
// checks, while TemplateKasus only reads the template names, so a case added here also takes its
// template out of the second test.
std::vector<Kasus> SemuaKasus() {
    std::vector<Kasus> out;
    out.push_back({1, "PK.JL0001", {}, [](const Kertas& k) {
                       const auto jual = k.JumlahBaris(
                           {"Sabun Mandi Wangi", "Pasta Gigi Segar", "Jasa Pasang", "Sikat Gigi"});
                       // 3 x (50.000 - 5.000) = 135.000, 2 x (100.000 - 1.250) = 197.500, 11.000
                       // for the service and 0 for the bonus make 343.500.
                       EXPECT_EQ(jual, Decimal(343500));
                       EXPECT_EQ(k.Nilai("Subtotal"), jual);
                       // The traded-in battery comes from the purchase PK.BL0009, which carries
                       // this invoice's number. It prints as a negative line and again as a
                       // positive amount in the summary.
                       EXPECT_EQ(k.AkhirBaris("Aki Bekas"), Decimal(-50000));
                       EXPECT_EQ(k.Nilai("Tukar Tambah"), -*k.AkhirBaris("Aki Bekas"));
                       EXPECT_EQ(k.Nilai("Diskon"), Decimal(3500));
                       EXPECT_EQ(k.Nilai("Pajak"), Disimpan("SELECT pajaknominal FROM jual WHERE nonota = "
                                                            "'PK.JL0001'"));
                       // The stored subtotal is already net of the trade-in, the printed one is
                       // not: 343.500 - 50.000 = 293.500.
                       EXPECT_EQ(Atau0(k.Nilai("Subtotal")) - Atau0(k.Nilai("Tukar Tambah")),
                                 Disimpan("SELECT subtotal FROM jual WHERE nonota = 'PK.JL0001'"));
                       // 343.500 - 50.000 - 3.500 + 31.900 = 321.900. The tax is 11% of 290.000,
                       // the amount left after trade-in and discount.
                       EXPECT_EQ(Atau0(k.Nilai("Subtotal")) - Atau0(k.Nilai("Tukar Tambah")) -
                                     Atau0(k.Nilai("Diskon")) + Atau0(k.Nilai("Pajak")),
                                 Atau0(k.Nilai("Total")));
                       EXPECT_EQ(k.Nilai("Total"), Decimal(321900));
                       // Quotation marks and a letter outside Latin-1 have to come through the
                       // template, the PDF and the reading back unchanged.
                       EXPECT_TRUE(k.Ada("Kirim \"besok\" ke Bpk. Ĝunawan"));
                       // The memo of the linked purchase belongs to the store's own document and
                       // must not reach the customer's invoice.
                       EXPECT_FALSE(k.Ada("aki masuk gudang"));
                   }});
    // The empty string stands for the kind's own template; "76" becomes NotaPenjualanPOS76.fr3.
    // Both counter sales go through each of the six entries, one with tax and one with rounding.
    for (const char* size : {"", "5", "7", "76", "80", "12"}) {
        const QString file = *size ? QStringLiteral("NotaPenjualanPOS%1.fr3").arg(size) : QString();
        out.push_back({7, "PK.JP0001", file, [](const Kertas& k) {
                           CekStruk(k, "PK.JP0001");
                           // A stored quantity of 1.5 prints with a decimal comma and the price
                           // with dots for thousands. JumlahBarisStruk relies on this form of
                           // line.
                           EXPECT_TRUE(k.Ada("1,5 Pcs x 50.000")) << k.Teks().toStdString();
                           EXPECT_TRUE(k.Ada("2 Box x 100.000"));
                       }});
        // This sale has no customer, no tax and an amount rounded down, so it covers the receipt's
        // branches that the first sale leaves out.
        out.push_back({7, "PK.JP0002", file, [](const Kertas& k) { CekStruk(k, "PK.JP0002"); }});
    }
    out.push_back(
        {2, "PK.BL240300000000001", {}, [](const Kertas& k) {
             const QString b = "FROM beli WHERE nofaktur = 'PK.BL240300000000001'";
             // 10 x 50.000 + 5 x (120.000 - 12.000) = 1.040.000: the second line's discount of 10%
             // is taken off each unit before multiplying.
             EXPECT_EQ(k.JumlahBaris({"Sabun Mandi Wangi", "Pasta Gigi Segar"}), k.Nilai("Subtotal"));
             EXPECT_EQ(k.Nilai("Subtotal"), Disimpan("SELECT subtotal " + b));
             // Three kinds of discount are printed as one amount: 52.000 + 8.000 + 10.000 =
             // 70.000.
             EXPECT_EQ(k.Nilai("Diskon"), Disimpan("SELECT disknominal + disknilai + diskabcnominal " + b));
             EXPECT_EQ(k.Nilai("Biaya Angkut"), Disimpan("SELECT biayaangkut " + b));
             // 1.040.000 - 70.000 + 106.700 + 20.000 = 1.096.700. The freight is added after tax;
             // the 11% is taken on 970.000 only.
             EXPECT_EQ(Atau0(k.Nilai("Subtotal")) - Atau0(k.Nilai("Diskon")) + Atau0(k.Nilai("Pajak")) +
                           Atau0(k.Nilai("Biaya Angkut")),
                       Atau0(k.Nilai("Total")));
             EXPECT_EQ(k.Nilai("Total"), Decimal(1096700));
         }});
    out.push_back(
        {21, "PK.POs0001", {}, [](const Kertas& k) {
             // 10 x 45.000 + 1 x 143.000 = 593.000.
             EXPECT_EQ(k.JumlahBaris({"Sabun Mandi Wangi", "Pasta Gigi Segar"}), k.Nilai("Subtotal"));
             EXPECT_EQ(k.Nilai("Subtotal"), Decimal(593000));
             // 593.000 - 3.000 + 64.900 = 654.900.
             EXPECT_EQ(Atau0(k.Nilai("Subtotal")) - Atau0(k.Nilai("Diskon")) + Atau0(k.Nilai("Pajak")),
                       Atau0(k.Nilai("Total")));
             EXPECT_EQ(k.Nilai("Total"), Decimal(654900));
             // value(0) gives an empty string when the item has no line, so the check fails
             // without reading past the list. The spaces around the unit make it match as a
             // separate word.
             EXPECT_TRUE(k.BarisDengan("Sabun Mandi Wangi").value(0).contains(" Pcs "));
             EXPECT_TRUE(k.BarisDengan("Pasta Gigi Segar").value(0).contains(" Box "));
         }});
    out.push_back({22, "PK.POp0001", {}, [](const Kertas& k) {
                       // The long item is looked up by its first two words, so its name need not
                       // stand whole on one line. The three lines make 75.000 + 200.000 + 53.500 =
                       // 328.500.
                       EXPECT_EQ(k.JumlahBaris({"Sabun Mandi Wangi", "Pasta Gigi Segar", "Minyak Goreng"}),
                                 k.Nilai("Subtotal"));
                       EXPECT_EQ(Atau0(k.Nilai("Subtotal")) - Atau0(k.Nilai("Diskon")) +
                                     Atau0(k.Nilai("Pajak")),
                                 Atau0(k.Nilai("Total")));
                       // 328.500 - 8.500 + 35.200 = 355.200.
                       EXPECT_EQ(k.Nilai("Total"), Decimal(355200));
                       EXPECT_EQ(k.Nilai("Bayar"), Decimal(100000));
                       // The down payment leaves 355.200 - 100.000 = 255.200 to pay. This is taken
                       // from the printed total and payment, so the three amounts must agree on
                       // paper.
                       EXPECT_EQ(k.Nilai("Kurang Bayar"), Atau0(k.Nilai("Total")) - Atau0(k.Nilai("Bayar")));
                       EXPECT_TRUE(k.BarisDengan("Sabun Mandi Wangi").value(0).contains(" Pcs "));
                       EXPECT_TRUE(k.BarisDengan("Pasta Gigi Segar").value(0).contains(" Box "));
                   }});
    out.push_back({12, "PK.PBB0001", {}, [](const Kertas& k) {
                       // Goods brought back: 2 x 45.000 + 1 x 10.000 = 100.000. The goods handed
                       // out are worth only 90.000, so swapping the two tables in the template
                       // would show.
                       EXPECT_EQ(k.Nilai("Total Pengembalian"), Decimal(90000 + 10000));
                       EXPECT_EQ(k.Nilai("Total Penukaran"), Decimal(90000));
                       EXPECT_TRUE(k.Ada("Tukar karena \"rusak\" — ganti baru"));
                   }});
    out.push_back({13, "PK.PBS0001", {}, [](const Kertas& k) {
                       // 3 x 120.000 = 360.000 goes back to the supplier.
                       EXPECT_EQ(k.Nilai("Total Pengembalian"), Decimal(360000));
                       // 2 x 120.000 + 4 x 2.500 = 250.000 comes in return.
                       EXPECT_EQ(k.Nilai("Total Penukaran"), Decimal(240000 + 10000));
                       EXPECT_TRUE(k.Ada("Kemasan penyok"));
                   }});
    out.push_back({9, "PK.PH0001", {}, [](const Kertas& k) {
                       // Saldo, bayar and sisa of the invoice's line, its number whole.
                       const auto a = AngkaBaris(k, "PK.BL240300000000001");
                       // Exactly three amounts, which also shows that the digits of the invoice
                       // number are not taken for one. A failed ASSERT leaves only this lambda,
                       // before the indexing below; the test goes on to the next case.
                       ASSERT_EQ(a.size(), 3u) << k.Teks().toStdString();
                       // With a single invoice in the payment, the paid column of its line is also
                       // the total.
                       EXPECT_EQ(a[1], k.Nilai("Total Bayar"));
                       EXPECT_EQ(a[0] - a[1], a[2]);
                       // The supplier's own number comes from the purchase, not from the payment's
                       // rows.
                       EXPECT_TRUE(k.Ada("SUP-INV-2024-00077"));
                       EXPECT_EQ(
                           k.Nilai("Total Bayar"),
                           Disimpan("SELECT SUM(bayar) FROM pembayaran_penyelesaian WHERE idpembayaran = "
                                    "'PK.PH0001'"));
                   }});
    out.push_back({10, "PK.PP0001", {}, [](const Kertas& k) {
                       const auto a = AngkaBaris(k, "PK.JL0001");
                       ASSERT_EQ(a.size(), 3u) << k.Teks().toStdString();
                       EXPECT_EQ(a[1], k.Nilai("Total Bayar"));
                       // A part payment: 321.900 - 200.000 = 121.900 stays open. The supplier
                       // payment above settles its invoice in full, so only this case has a
                       // remainder other than 0.
                       EXPECT_EQ(a[0] - a[1], a[2]);
                       EXPECT_EQ(k.Nilai("Total Bayar"), Decimal(200000));
                   }});
    out.push_back(
        {3, "PK.ST0001", {}, [](const Kertas& k) {
             // qty x price of each line (warehouse and unit are words).
             Decimal sum;
             for (const QString& nama : {QStringLiteral("Sabun Mandi Wangi"), QStringLiteral("Pasta Gigi")}) {
                 const auto a = AngkaBaris(k, nama);
                 // Quantity and price only: the line prints no amount, so the product is worked
                 // out here. Another number on the line would shift the indexes and is caught by
                 // the size.
                 ASSERT_EQ(a.size(), 2u) << k.Teks().toStdString();
                 sum += a[0] * a[1];
             }
             // 2 x 30.000 + (-1) x 95.000 = -35.000. The shortage keeps its minus sign through the
             // quantity, and the total may be negative.
             EXPECT_EQ(k.Nilai("Total"), sum);
             EXPECT_EQ(k.Nilai("Total"), Disimpan("SELECT total FROM stoktaking WHERE nostoktaking = "
                                                  "'PK.ST0001'"));
         }});
    out.push_back({4, "PK.MT0001", {}, [](const Kertas& k) {
                       // 15000 units are the seeded quantity 1.5. Comparing the whole vector also
                       // requires this to be the only number on the line, with no price or amount
                       // beside it.
                       EXPECT_EQ(AngkaBaris(k, "Sabun Mandi Wangi"),
                                 std::vector<Decimal>({Decimal::fromUnits(15000)}));
                   }});
    // Only the memo is checked for the two returns; their quantities and amounts are not held to
    // anything by these cases.
    out.push_back({5, "PK.RJ0001", {}, [](const Kertas& k) { EXPECT_TRUE(k.Ada("kemasan bocor")); }});
    out.push_back({6, "PK.RB0001", {}, [](const Kertas& k) { EXPECT_TRUE(k.Ada("salah kirim")); }});
    // The key joins the invoice number and a name with a bar. The name must appear on the paper,
    // and the service line of the invoice must not, since this document leaves out the item of
    // group 'jasa'.
    out.push_back({8, "PK.JL0001|Pak Joko", {}, [](const Kertas& k) {
                       EXPECT_TRUE(k.Ada("Pak Joko"));
                       EXPECT_FALSE(k.Ada("Jasa Pasang"));
                   }});
    // The numeric id 8 is printed with zeros in front, five digits wide.
    out.push_back({14, 8, {}, [](const Kertas& k) { EXPECT_TRUE(k.Ada("00008")); }});
    out.push_back({15, 81, {}, [](const Kertas& k) {
                       // The line is found by its first amount, then compared whole: cash,
                       // non-cash, receivables and the counted balance, in that order. The zeros
                       // must be printed too, or the vector would be shorter.
                       EXPECT_EQ(
                           AngkaBaris(k, "355.200"),
                           std::vector<Decimal>({Decimal(355200), Decimal(0), Decimal(0), Decimal(355200)}));
                   }});
    // The period covers the whole of March 2024, so the seeded sales of the 5th and 6th fall
    // inside it. "b1" is the memo of an invoice line and must not appear in this print.
    out.push_back({16, RatingKey(QDate(2024, 3, 1), QDate(2024, 3, 31), false, 0), {}, [](const Kertas& k) {
                       EXPECT_TRUE(k.Ada("Periode 01/03/2024 s/d 31/03/2024")) << k.Teks().toStdString();
                       EXPECT_FALSE(k.Ada("b1")) << k.Teks().toStdString();
                   }});
    out.push_back({17, "P001", {}, [](const Kertas& k) { EXPECT_TRUE(k.Ada("Sabun Mandi Wangi")); }});
    // The seeded selling price 50000 must come out with the currency sign and a dot for thousands.
    out.push_back({20, "P001", {}, [](const Kertas& k) { EXPECT_TRUE(k.Ada("Rp 50.000")); }});
    return out;
}

// The templates the cases above print with real documents.
QStringList TemplateKasus() {
    QStringList out;
    // A case without a file of its own prints the template its kind names. Names are put in lower
    // case because the folder mixes "fr3" and "Fr3"; a template listed twice does no harm to a
    // lookup.
    for (const Kasus& k : SemuaKasus())
        out << (k.file.isEmpty() ? JenisNota(k.kind).Template : k.file).toLower();
    return out;
}

} // namespace

// One test walks through all cases. The checks use EXPECT, or ASSERT inside a lambda, so a failing
// note does not keep the later ones from being printed.
TEST_F(KertasNota, EveryNoteAddsUpAndEqualsWhatIsStored) {
    for (const Kasus& k : SemuaKasus()) {
        // Adds kind, key and template to each failure below, including those raised inside the
        // case's lambda, which does not know which paper size it is checking.
        SCOPED_TRACE(QStringLiteral("kind %1 %2 %3").arg(k.kind).arg(k.key.toString(), k.file).toStdString());
        // Findings and messages pile up over the loop; without clearing, one bad template would be
        // reported again for each case after it.
        findings.clear();
        messages.clear();
        const Kertas kertas = print(k.kind, k.key, k.file);
        k.cek(kertas);
        // Checked after the amounts: the print must leave no template finding and must not have
        // raised a message to the user.
        EXPECT_EQ(findings, QStringList());
        EXPECT_EQ(messages.texts(), QStringList());
    }
}

// Every other template, on rows of its own: each column it reads takes another
// value on each row (its group conditions one value), so a summary or group footer
// that prints a row's column instead of what its rows share is found.
TEST_F(KertasNota, NoOtherTemplateSummarizesOneRowOfMany) {
    const QStringList covered = TemplateKasus();
    const QDir dir(ReportPath);
    int checked = 0;
    for (const QString& name : dir.entryList({"*.fr3", "*.Fr3"}, QDir::Files)) {
        if (covered.contains(name.toLower()))
            continue;
        report::Report r;
        // A template that cannot be loaded ends the whole test, as nothing below has meaning
        // without its bands.
        ASSERT_TRUE(r.loadFromFile(dir.filePath(name)));
        // Report names are matched without regard to case, so aliases are stored in upper case and
        // fields are compared ignoring case. Otherwise two spellings would become two columns or
        // two data sets.
        std::map<QString, QStringList> fields; // by alias
        QSet<QString> constant;                // alias.field of group conditions
        for (const report::Band& b : r.tpl().bands) {
            // The bare index creates the entry, so a band's data set gets a source with rows even
            // when nothing on the band reads a column.
            if (!b.dataset.isEmpty())
                fields[b.dataset.toUpper()];
            std::vector<std::pair<QString, QString>> read;
            if (b.type == report::BandType::GroupHeader && !b.condition.trimmed().isEmpty()) {
                std::vector<std::pair<QString, QString>> cond;
                // Fields of a group condition go into both lists: they are columns like others,
                // but their value must not change from row to row.
                report::collectRowFields(*report::parseExpression(b.condition), &cond);
                for (const auto& [a, f] : cond)
                    constant.insert(a.toUpper() + '.' + f.toLower());
                read.insert(read.end(), cond.begin(), cond.end());
            }
            for (const report::ReportObject& o : b.objects) {
                // Charts are passed over, so fields read only by a chart get no column here.
                if (o.kind == report::ObjectKind::Chart)
                    continue;
                // Text is split into plain parts and expressions; only an expression can read a
                // row's column.
                for (const report::TextPart& p : report::parseText(report::expressionText(o)))
                    if (p.expr)
                        report::collectRowFields(*p.expr, &read);
            }
            // The first spelling met becomes the column name. An alias that no band uses as its
            // data set still gets an entry here when a text reads from it.
            for (const auto& [a, f] : read)
                if (!fields[a.toUpper()].contains(f, Qt::CaseInsensitive))
                    fields[a.toUpper()] << f;
        }
        // The report is handed plain pointers, so these owners have to stay alive until check()
        // has run.
        std::vector<std::unique_ptr<report::MemoryDataSource>> sources;
        for (const auto& [alias, cols] : fields) {
            auto ds = std::make_unique<report::MemoryDataSource>(cols);
            // Three rows: an ordinary column holds 1, 2, 3 and a group column 1, 1, 1. All rows
            // thus fall into one group, and a footer printing an ordinary column has differing
            // values to choose from, which the check can report.
            for (int row = 0; row < 3; ++row) {
                QVariantList values;
                for (const QString& c : cols)
                    values << (constant.contains(alias + '.' + c.toLower()) ? QVariant(1)
                                                                            : QVariant(row + 1));
                ds->addRow(values);
            }
            // The map is sorted, so the alias first in the alphabet becomes the main data set,
            // whatever its part in the template.
            if (sources.empty())
                r.setMainDataSet(alias, ds.get());
            else
                r.addDataSet(alias, ds.get());
            sources.push_back(std::move(ds));
        }
        QStringList wrong;
        // Only the findings about values that are not the same count here. Others are ignored, as
        // made-up numbers say nothing about how real text fits.
        for (const QString& f : r.check())
            if (f.contains(QLatin1String("tidak sama")))
                wrong << f;
        EXPECT_EQ(wrong, QStringList()) << name.toStdString();
        ++checked;
    }
    // Guards against an empty result: with a wrong report folder the loop would check nothing and
    // the test would pass.
    EXPECT_GT(checked, 40);
}
