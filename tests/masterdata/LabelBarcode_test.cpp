/*
 * Prints item labels from two report templates and checks them against the rows they came from.
 * The fixture stores three goods and one service, then a label query is opened and handed to
 * Bangun, which turns it into a report document. One test renders the page and measures its bars
 * against a directly generated symbol; the other exports to PDF and searches the extracted text. A
 * query has to be open, with its parameters set, before Bangun reads it.
 */
#include "BarangFixture.h"
#include "masterdata/DaftarBarangData.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTestSupport.h"
#include <QTemporaryDir>

using namespace barangtest;

namespace {

QString Templat(const char* nama) {
    return QStringLiteral(TEST_SOURCE_DIR "/../../report/") + QLatin1String(nama);
}

class LabelBarcodeTest : public BarangTest {
protected:
    // Items go in as C, A, B, so a result in name order can't be mere insertion order. The quote
    // and the backslash in the names must survive both storage and printing.
    void SetUp() override {
        BarangTest::SetUp();
        Simpan(QStringLiteral("C-1"), QStringLiteral("Ceri 'Merah'"), QStringLiteral("ABC-123"));
        Simpan(QStringLiteral("A-1"), QStringLiteral("Apel \\ Fuji"), QStringLiteral("8991234567891"));
        Simpan(QStringLiteral("B-1"), QStringLiteral("Buku Tulis"), QString()); // no bars
        // A service, saved without price or barcode; the label query is expected to leave it out.
        TBarang jasa = BarangBaru(QStringLiteral("J-1"), QStringLiteral("Jasa Antar"));
        jasa.Grup = QStringLiteral("Jasa");
        jasa.IdKategori = KAT_JASA;
        SimpanBarang(conn(), jasa, Penyimpan());
    }
    void Simpan(const QString& kode, const QString& nama, const QString& barcode) {
        TBarang b = BarangBaru(kode, nama);
        b.Barcode = barcode;
        b.Harga = {{1, D("12500"), PCS, {}}};
        SimpanBarang(conn(), b, Penyimpan());
    }

    // The data source and report are locals, so callers keep only the built document. A failed
    // load uses EXPECT because ASSERT can't be used in a function that returns a value.
    std::shared_ptr<report::Document> Bangun(const char* templat, db::Query& q) {
        report::QueryDataSource ds(&q);
        report::Report r;
        EXPECT_TRUE(r.loadFromFile(Templat(templat)));
        r.setMainDataSet(QStringLiteral("Nota"), &ds);
        return r.build();
    }
};

// The pointers refer into p.items, so the page must outlive the result.
std::vector<const report::PageItem*> Barcodes(const report::Page& p) {
    std::vector<const report::PageItem*> out;
    for (const report::PageItem& it : p.items)
        if (it.kind == report::ObjectKind::Barcode)
            out.push_back(&it);
    return out;
}

} // namespace

TEST_F(LabelBarcodeTest, EveryPrintedBarcodeIsZintsSymbolOfTheItem) {
    db::Params p;
    db::Query q(&conn(), true);
    q.setSql(SqlLabelBarcode(std::nullopt, std::nullopt, p));
    for (auto it = p.begin(); it != p.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    ASSERT_EQ(q.rowCount(), 3); // goods only, by name

    // Both templates read the same open query, so its rows must be readable a second time.
    for (const char* templat : {"NotaBarcode2kolom.fr3", "NotaBarcode3kolom.fr3"}) {
        SCOPED_TRACE(templat);
        auto doc = Bangun(templat, q);
        ASSERT_GE(doc->pageCount(), 1);
        const report::Page page = doc->page(0);
        const auto codes = Barcodes(page);
        ASSERT_EQ(codes.size(), 3u);
        EXPECT_EQ(codes[0]->text, QStringLiteral("8991234567891"));
        EXPECT_EQ(codes[1]->text, QString());
        EXPECT_EQ(codes[2]->text, QStringLiteral("ABC-123"));
        // An item with no barcode still yields a barcode object, but one with empty text and no
        // image.
        EXPECT_TRUE(!codes[1]->extra || codes[1]->extra->image.isNull()); // the label prints without bars

        // Page rectangles are in millimetres: 1200 / 25.4 is about 47.24 pixels per mm, so a 30 mm
        // symbol spans about 1417 pixels.
        const double dpi = 1200, px = dpi / 25.4;
        const QImage gambar = report::renderPage(page, dpi);
        for (const report::PageItem* c : {codes[0], codes[2]}) {
            SCOPED_TRACE(c->text.toStdString());
            const QImage zint = report::barcodeImage(QStringLiteral("Code128"), c->text, false);
            ASSERT_FALSE(zint.isNull());
            const std::vector<int> milikZint = reporttest::scanRuns(zint, zint.height() / 3, 0, zint.width());
            const QRectF r(c->rect.left() * px, c->rect.top() * px, c->rect.width() * px,
                           c->rect.height() * px);
            const std::vector<int> tercetak = reporttest::scanRuns(gambar, int(r.top() + r.height() / 3),
                                                                   qRound(r.left()), qRound(r.right()));
            // Equal run counts are required first, since the loop indexes both vectors with one
            // counter.
            ASSERT_EQ(tercetak.size(), milikZint.size());
            // If the reference is 200 pixels wide and the print 1417, k is 7.085; a 3 pixel run
            // should then print as 21.3, and 20 to 22 pass.
            const double k = r.width() / zint.width();
            // The first and last runs touch the edges of the scan, where rounding the rectangle
            // changes their length, so they are skipped.
            for (size_t i = 1; i + 1 < tercetak.size(); ++i)
                EXPECT_NEAR(tercetak[i], milikZint[i] * k, 1.5) << "run " << i;
        }
    }
}

TEST_F(LabelBarcodeTest, LabelTextsInOrderInThePdf) {
    const QString kunci = Nilai(conn(), QStringLiteral("SELECT kodebarang FROM barang WHERE kode = 'C-1'"));
    IsiKolomBarcode(conn(), kunci, 3);
    db::Query q(&conn(), true);
    q.setSql(QStringLiteral("SELECT * FROM kolombarcode"));
    q.open();
    auto doc = Bangun("NotaBarcode2kolom.fr3", q);
    EXPECT_EQ(Barcodes(doc->page(0)).size(), 3u);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    report::exportDocument(*doc, report::ExportFormat::Pdf, pdf);
    const QString teks = reporttest::pdfText(pdf);
    EXPECT_EQ(teks.count(QStringLiteral("Ceri 'Merah'")), 3) << teks.toStdString();
    // The stored 12500 prints with a dot as thousands separator, once per label.
    EXPECT_EQ(teks.count(QStringLiteral("12.500")), 3) << teks.toStdString();

    db::Params p;
    db::Query semua(&conn(), true);
    semua.setSql(SqlLabelBarcode(std::nullopt, std::nullopt, p));
    semua.open();
    auto doc2 = Bangun("NotaBarcode3kolom.fr3", semua);
    const QString pdf2 = dir.filePath(QStringLiteral("label3.pdf"));
    report::exportDocument(*doc2, report::ExportFormat::Pdf, pdf2);
    const QString teks2 = reporttest::pdfText(pdf2);
    const qsizetype a = teks2.indexOf(QStringLiteral("Apel \\ Fuji")),
                    b = teks2.indexOf(QStringLiteral("Buku Tulis")),
                    c = teks2.indexOf(QStringLiteral("Ceri 'Merah'"));
    // indexOf gives -1 for missing text, so a >= 0 with the strict chain also proves that all
    // three names were found.
    EXPECT_TRUE(a >= 0 && a < b && b < c) << teks2.toStdString();
    EXPECT_EQ(teks2.indexOf(QStringLiteral("Jasa Antar")), -1);
}
