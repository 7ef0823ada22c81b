/*
 * Builds small workbooks as bytes, writes them to a temporary folder and reads them back with
 * BacaLembar. One test follows a good sheet from header lookup to cell texts and dates; the other
 * provokes each kind of failure and checks the exception's reason code and message.
 */
#include "platform/Workbook.h"
#include "support/ImportSheet.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace importsheet;

namespace {

class WorkbookRead : public ::testing::Test {
protected:
    // Each test gets its own fixture object and so its own folder, which is removed afterwards;
    // file names cannot clash between tests.
    QTemporaryDir dir;
    QString file(const QString& name, const QByteArray& bytes) { return Tulis(dir.filePath(name), bytes); }
};

} // namespace

// Number cells read as text keep their digits: no ".0", no grouping, no exponent.
// Blank rows are skipped and the rest keep the sheet's row numbers.
TEST_F(WorkbookRead, NumbersAsTextAndBlankRows) {
    const QString f =
        file(QStringLiteral("a.xls"), Workbook({{QStringLiteral(" Kode "), QStringLiteral("NILAI")},
                                                {8991234567891.0, 1.5},
                                                {Sel(), Sel()},
                                                {QStringLiteral("x"), 1234567.25},
                                                {-3, 0.1},
                                                {QStringLiteral("   "), Sel()},
                                                {1e15, 45000}}));
    // The sheet is asked for in lower case with blanks around it, and still found. Column lookup
    // below is equally tolerant, on the side of the header (" Kode ") and of the caller ("Nilai
    // "), and answers -1 for a name that is absent.
    const xls::TLembar l = xls::BacaLembar(f, QStringLiteral(" sheet1 "));
    EXPECT_EQ(l.Nama, QStringLiteral("Sheet1"));
    EXPECT_EQ(l.Kolom(QStringLiteral("kode")), 0);
    EXPECT_EQ(l.Kolom(QStringLiteral("Nilai ")), 1);
    EXPECT_EQ(l.Kolom(QStringLiteral("Harga")), -1);
    ASSERT_EQ(l.Baris.size(), 4u);
    // The header is sheet row 1. Rows 3 and 6 drop out, the latter although one cell holds spaces,
    // which leaves 2, 4, 5 and 7.
    EXPECT_EQ(l.NomorBaris, (std::vector<int>{2, 4, 5, 7}));
    const struct {
        size_t r, c;
        const char* teks;
    } cases[] = {{0, 0, "8991234567891"},    {0, 1, "1.5"},  {1, 0, "x"},
                 {1, 1, "1234567.25"},       {2, 0, "-3"},   {2, 1, "0.1"},
                 {3, 0, "1000000000000000"}, {3, 1, "45000"}};
    for (const auto& c : cases)
        EXPECT_EQ(xls::TeksSel(l.Baris[c.r][c.c]), QString::fromUtf8(c.teks)) << c.r << "," << c.c;
    // Serial 45000 is 45000 days after 30 December 1899, which is why serial 1 is the 31st.
    EXPECT_EQ(xls::TanggalDariSerial(l.Baris[3][1].toDouble()), QDate(2023, 3, 15));
    EXPECT_EQ(xls::TanggalDariSerial(1), QDate(1899, 12, 31));
}

// Each failure names its reason; the handle is closed on every path, so a long
// run of failures leaves nothing open.
TEST_F(WorkbookRead, FailuresNameTheirReason) {
    // One header and one data row. The same bytes serve as the base of the protected workbook and
    // as the good file in which only the sheet name is wrong.
    const QByteArray ok = Workbook({{QStringLiteral("A")}, {QStringLiteral("1")}});
    const struct {
        QString path;
        xls::NGagalBaca sebab;
        const char* alasan;
        const char* sheet;
    } cases[] = {
        {dir.filePath(QStringLiteral("tidak-ada.xls")), xls::NGagalBaca::gbTidakAda, "File tidak ditemukan",
         "Sheet1"},
        {file(QStringLiteral("teks.xls"), "Kode;Nama\r\nA1;Satu\r\n"), xls::NGagalBaca::gbBukanXls,
         "Bukan workbook Excel 97-2003 (.xls)", "Sheet1"},
        {file(QStringLiteral("baru.xlsx"),
              QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(600, 'x')),
         xls::NGagalBaca::gbBukanXls, "Bukan workbook Excel 97-2003 (.xls)", "Sheet1"},
        {file(QStringLiteral("kunci.xls"), Dilindungi(ok)), xls::NGagalBaca::gbDilindungi,
         "Workbook dilindungi kata sandi", "Sheet1"},
        {file(QStringLiteral("ok.xls"), ok), xls::NGagalBaca::gbSheetTidakAda, "Sheet \"Sheet9\" tidak ada",
         "Sheet9"},
        {dir.path(), xls::NGagalBaca::gbTidakAda, "File tidak ditemukan", "Sheet1"},
    };
    // Two hundred rounds of six cases make 1,200 failed reads, enough for handles left open to
    // pile up.
    for (int round = 0; round < 200; ++round)
        for (const auto& c : cases) {
            try {
                // Has to throw; coming back normally reaches the ADD_FAILURE below.
                xls::BacaLembar(c.path, QString::fromUtf8(c.sheet));
                ADD_FAILURE() << c.alasan;
            } catch (const xls::EBacaWorkbook& e) {
                EXPECT_EQ(e.Sebab(), c.sebab);
                EXPECT_EQ(e.Alasan(), QString::fromUtf8(c.alasan));
            }
        }
    // After all the failures the good file must still open. Its one row is the data row, as the
    // header is not counted.
    EXPECT_EQ(xls::BacaLembar(dir.filePath(QStringLiteral("ok.xls")), QStringLiteral("Sheet1")).Baris.size(),
              1u);
}
