// A report over a query still being read: the preview stands on its first page
// before the last row is read, and ends with the pages of a whole read.
#include "ReportTestSupport.h"
#include "platform/DbQuery.h"
#include "platform/report/ReportPreview.h"
#include "support/TestDatabase.h"
#include <QTest>

using namespace report;
using namespace reporttest;

namespace {

// Every item of every page, with its place: two documents that print alike give
// equal lists.
QStringList pagesOf(Document& doc) {
    QStringList out;
    for (int i = 0; i < doc.pageCount(); ++i)
        for (const PageItem& it : doc.page(i).items)
            out << QStringLiteral("%1|%2,%3|%4")
                       .arg(i)
                       .arg(it.rect.left(), 0, 'f', 2)
                       .arg(it.rect.top(), 0, 'f', 2)
                       .arg(it.text);
    return out;
}

class ReportProgressive : public ::testing::Test {
protected:
    void SetUp() override {
        con = testsupport::connectTestDb();
        report.loadFromFile(dataFile("DataBarang.fr3"));
        report.loadStyles(dataFile("style.fs3"));
        report.getValue = vars({{"Judul", "Daftar Barang"}, {"NamaPerusahaan", "Toko Maju"}});
    }
    // Far more rows than the first read brings, over many pages.
    std::unique_ptr<db::Query> barang() {
        auto q = std::make_unique<db::Query>(con.get());
        q->setSql(
            QStringLiteral("SELECT CONCAT('B', LPAD(seq, 6, '0')) AS kode, CONCAT('Barang ', seq) AS nama, "
                           "seq * 25 + 0.5 AS harga FROM seq_1_to_5000"));
        return q;
    }
    std::shared_ptr<Document> wholeRead() {
        auto q = barang();
        q->open();
        QueryDataSource source(q.get());
        report.setMainDataSet("Barang", &source);
        return report.build();
    }
    std::unique_ptr<db::Connection> con;
    Report report;
};

} // namespace

TEST_F(ReportProgressive, ThePreviewEndsWithThePagesOfAWholeRead) {
    const auto read = wholeRead();
    const QStringList whole = pagesOf(*read);
    ASSERT_GT(read->pageCount(), 10);
    const QString pageOne = QStringLiteral("Halaman 1 dari %1").arg(read->pageCount());
    ASSERT_TRUE(whole.filter(pageOne).size() == 1) << whole.mid(0, 10).join('\n').toStdString();

    auto q = barang();
    q->openProgressive();
    ASSERT_TRUE(q->isFetching());
    ASSERT_LT(q->rowCount(), 5000);
    QueryDataSource source(q.get());
    report.setMainDataSet("Barang", &source);
    auto doc = report.build(true); // returns on the first page
    ASSERT_GE(doc->pageCount(), 1);
    // The rows come while the event loop runs; the page count is filled in at the end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->isFinished(); }, 60000));
    EXPECT_FALSE(q->isFetching());
    EXPECT_EQ(q->rowCount(), 5000);
    EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
    EXPECT_EQ(pagesOf(*doc), whole);
}

TEST_F(ReportProgressive, PrintAndExportReadEveryRowFirst) {
    const QStringList whole = pagesOf(*wholeRead());
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "from the preview" : "straight");
        auto q = barang();
        q->openProgressive();
        QueryDataSource source(q.get());
        report.setMainDataSet("Barang", &source);
        // The preview's print and export wait for the whole document, never
        // running the event loop that brings the rest of the rows.
        auto doc = preview ? report.build(true) : report.build();
        doc->waitForFinished();
        EXPECT_FALSE(q->isFetching());
        EXPECT_EQ(pagesOf(*doc), whole);
    }
}

// A failure part-way is thrown as the database's own error, where the rows are read
// (the preview's first page or what waits for the rest), and ends the build with it.
TEST_F(ReportProgressive, AReadThatFailsPartWayIsThrownAndEndsTheBuild) {
    auto q = std::make_unique<db::Query>(con.get());
    // The server fails at a row far after the first ones, when it reaches it.
    q->setSql(QStringLiteral("SELECT CONCAT('B', seq) AS kode, 'x' AS nama, "
                             "IF(seq < 15000, 1, (SELECT seq UNION ALL SELECT seq + 1)) AS harga "
                             "FROM seq_1_to_20000"));
    q->openProgressive();
    ASSERT_TRUE(q->isFetching());
    QueryDataSource source(q.get());
    report.setMainDataSet("Barang", &source);
    std::shared_ptr<Document> doc;
    try {
        doc = report.build(true);
        doc->waitForFinished();
        ADD_FAILURE() << "the failure was not thrown";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), 1242) << e.what();
    }
    if (doc) {
        EXPECT_TRUE(doc->isFinished());
        EXPECT_FALSE(doc->error().isEmpty());
    }
    EXPECT_FALSE(q->isFetching());
    EXPECT_EQ(q->rowCount(), 14999);
    // The session serves the next statement.
    EXPECT_EQ(con->execute(QStringLiteral("DO 1")), 0);
}
