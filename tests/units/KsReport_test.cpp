// TKsReport against a real database: variables, datasets, the run's steps, the
// busy flag, the dataset back on its first row, and the three ways to show.
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "support/MessageRecorder.h"
#include "support/QtGTest.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/KsReport.h"
#include "units/TypeUnit.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The path starts from the source directory fixed at build time, so the working directory does not
// matter.
QString sample(const QString& name) {
    return QDir(QStringLiteral(TEST_SOURCE_DIR "/../platform/report/data")).filePath(name);
}

QString pdfText(const QString& pdf) {
    QProcess p;
    // The final dash sends the text to standard output, where it is read back; -layout keeps the
    // words placed as on the page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives each test a fresh table of three items, an unopened query over it in code order, and a
// report set to print into a PDF in the test's own temporary directory. A test changes what it
// needs, runs the report and reads the PDF's text back.
class KsReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::installKsDB();
        KsDB->FDBCon->execute("DROP TABLE IF EXISTS rpt_barang");
        KsDB->FDBCon->execute("CREATE TABLE rpt_barang (kode VARCHAR(10) PRIMARY KEY, nama VARCHAR(200), "
                              "harga DECIMAL(19,4))");
        KsDB->FDBCon->execute(
            "INSERT INTO rpt_barang VALUES ('B001','Sabun Mandi',1500),('B002','Sikat Gigi',12500),"
            "('B003','Odol',7000)");
        query = std::make_unique<db::Query>(KsDB->FDBCon, true);
        query->setSql("SELECT * FROM rpt_barang ORDER BY kode");
        pdf = tmp.filePath("printer.pdf");
        // The target file is set on the class, not on one report, so it holds for later reports
        // too until TearDown clears it.
        report::Report::setPrintToFile(pdf);
        rpt = std::make_unique<TKsReport>();
        rpt->FileName = sample("DataBarang.fr3");
        rpt->Alias = "Barang";
        // The report gets a plain pointer; the fixture keeps owning the query, which must outlive
        // the run.
        rpt->Dataset = query.get();
        rpt->ShowFor = srPrint;
    }
    void TearDown() override {
        // The report goes first, while the query it points to still exists.
        rpt.reset();
        report::Report::setPrintToFile({});
    }
    // Gives empty text when nothing was printed; tests that need to tell this from a blank page
    // check for the file itself.
    QString printed() const { return QFile::exists(pdf) ? pdfText(pdf) : QString(); }

    QTemporaryDir tmp;
    QString pdf;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<TKsReport> rpt;
    MessageRecorder messages;
};

} // namespace

TEST_F(KsReportTest, PrintsWithoutDialogWithVariablesAnsweredCaseInsensitivelyFirstMatchWins) {
    // The name differs from the file on disk in upper and lower case, so the template must be
    // found regardless of case even where the file system is strict.
    rpt->FileName = QDir(QFileInfo(sample("DataBarang.fr3")).absolutePath()).filePath("databarang.FR3");
    // The second and third names are equal apart from case, so the value of the earlier one must
    // be printed.
    rpt->SetVariables({"judul", "NAMAPERUSAHAAN", "NamaPerusahaan", "NamaUser"},
                      {"Daftar Barang", "Toko \"Maju\"", "Toko Lain", "budi"});
    rpt->Execute();
    const QString text = printed();
    EXPECT_TRUE(text.contains("Toko \"Maju\"")) << text;
    EXPECT_FALSE(text.contains("Toko Lain"));
    EXPECT_TRUE(text.contains("Daftar Barang"));
    // The rows must appear in the query's order by code: B001, B002, B003.
    EXPECT_LT(text.indexOf("Sabun Mandi"), text.indexOf("Sikat Gigi"));
    EXPECT_LT(text.indexOf("Sikat Gigi"), text.indexOf("Odol"));
    // The total of the three prices, 1500 + 12500 + 7000, with a dot grouping the thousands.
    EXPECT_TRUE(text.contains("21.000")) << text;
}

TEST_F(KsReportTest, SetVariablesKeepsTheEarlierOnesForMismatchedOrEmptyLists) {
    rpt->SetVariables({"A", "B"}, {1, 2});
    // One name with two values does not fit, so the whole call is ignored; the same goes for the
    // empty lists and for two names with one value below.
    rpt->SetVariables({"X"}, {1, 2});
    rpt->SetVariables({}, {});
    rpt->SetVariables({"Y", "Z"}, {1});
    EXPECT_EQ(rpt->VariableNames(), QStringList({"A", "B"}));
    EXPECT_EQ(rpt->VariableValues(), QVariantList({1, 2}));
    // Lists that fit replace the earlier variables altogether; A and B do not remain beside C.
    rpt->SetVariables({"C"}, {"c"});
    EXPECT_EQ(rpt->VariableNames(), QStringList({"C"}));
}

TEST_F(KsReportTest, EmptyDatasetShowsNothingButFiresBothEvents) {
    // The condition is never true, so the query opens without rows.
    query->setSql("SELECT * FROM rpt_barang WHERE 1=0");
    int prepared = 0, after = 0, previews = 0;
    rpt->OnPrepare = [&](TKsReport* s) {
        EXPECT_EQ(s, rpt.get());
        ++prepared;
    };
    rpt->OnAfterShow = [&](TKsReport*) { ++after; };
    rpt->OnPreview = [&](TKsReport*) { ++previews; };
    for (NShowReport mode : {srPrint, srPreview}) {
        rpt->ShowFor = mode;
        rpt->Execute();
    }
    // One call per run for each of these events, printing and preview alike; OnPreview stays
    // silent because no window appears.
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(rpt->IsShowing());
}

TEST_F(KsReportTest, DesignerOpensAlsoOnAnEmptyDataset) {
    query->setSql("SELECT * FROM rpt_barang WHERE 1=0");
    bool opened = false;
    // Design does not return while the designer is open, so the check is queued beforehand and
    // runs in the designer's event loop. Rejecting the dialog is what lets Design return.
    QTimer::singleShot(0, [&] {
        auto* d = rpt->Report() ? rpt->Report()->designer() : nullptr;
        opened = d && d->isVisible() && d->objectName() == "srDesign";
        if (d)
            d->reject();
    });
    rpt->Design();
    EXPECT_TRUE(opened);
    // Design switches the mode itself; the fixture had set it to print.
    EXPECT_EQ(rpt->ShowFor, srDesign);
    EXPECT_FALSE(rpt->IsShowing());
}

TEST_F(KsReportTest, MissingTemplateIsAnEmptyReportWithoutError) {
    rpt->FileName = tmp.filePath("TidakAda.fr3");
    EXPECT_NO_THROW(rpt->Execute());
    // A page is still printed, but with nothing from the dataset on it.
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(printed().contains("Sabun"));
}

TEST_F(KsReportTest, StyleSheetIsOptional) {
    // The template is copied to an empty directory because the style sheet is looked for beside
    // it, and the sample directory already has one.
    ASSERT_TRUE(QFile::copy(sample("DataBarang.fr3"), tmp.filePath("DataBarang.fr3")));
    rpt->FileName = tmp.filePath("DataBarang.fr3");
    rpt->Execute();
    EXPECT_TRUE(rpt->Report()->styles().styles.empty());
    EXPECT_TRUE(printed().contains("Sabun Mandi"));
    ASSERT_TRUE(QFile::copy(sample("style.fs3"), tmp.filePath("style.fs3")));
    // The same report object finds the sheet added since its last run, so styles are looked up
    // again at every run.
    rpt->Execute();
    EXPECT_EQ(rpt->Report()->styles().styles.size(), 1u);
}

TEST_F(KsReportTest, DatasetStandsOnItsFirstRowAfterEveryRunAlsoAfterAnError) {
    query->open();
    // Rows count from 0, so this is the third one. The move comes before the signal is connected
    // and is not counted.
    query->moveTo(2);
    int moves = 0;
    QObject::connect(query.get(), &db::Query::currentChanged, [&] { ++moves; });
    // The handler is called in the middle of the run, the only moment at which the busy flag and
    // the blocked signals can be seen.
    rpt->OnPrepare = [&](TKsReport* s) {
        EXPECT_TRUE(s->Busy());
        EXPECT_TRUE(s->Dataset->signalsBlocked()); // grids do not follow the report
    };
    rpt->Execute();
    EXPECT_EQ(query->recNo(), 0);
    EXPECT_FALSE(rpt->Busy());
    EXPECT_FALSE(query->signalsBlocked());
    EXPECT_EQ(moves, 1); // the grid hears of the move back once, after the run

    QFile bad(tmp.filePath("Rusak.fr3"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The expression ends in an operator with no right side, so the run fails on it.
    bad.write(
        "<report><band type=\"MasterData\" dataset=\"Barang\"><text>[Barang.harga +]</text></band></report>");
    bad.close();
    rpt->FileName = bad.fileName();
    // Standing on the second row first makes the check for row 0 show a real move back after the
    // error.
    query->moveTo(1);
    EXPECT_THROW(rpt->Execute(), std::exception);
    EXPECT_EQ(query->recNo(), 0);
    EXPECT_FALSE(rpt->Busy());
    EXPECT_FALSE(query->signalsBlocked());
}

TEST_F(KsReportTest, GridsHearOfADatasetTheRunOpened) {
    int opened = 0;
    // The run blocks the query's signals, so listeners would miss that it was opened; they must
    // still be told, and exactly once.
    QObject::connect(query.get(), &db::Query::opened, [&] { ++opened; });
    rpt->Execute();
    EXPECT_TRUE(query->isOpen());
    EXPECT_EQ(opened, 1);
}

TEST_F(KsReportTest, ControlEnableLeavesTheControlsOnDuringPreparation) {
    rpt->ControlEnable = true;
    // Starts as true so that the test also fails if the handler is never called.
    bool blocked = true;
    rpt->OnPrepare = [&](TKsReport* s) { blocked = s->Dataset->signalsBlocked(); };
    rpt->Execute();
    EXPECT_FALSE(blocked);
}

TEST_F(KsReportTest, ExtraDatasetsAreOpenedAndCleared) {
    db::Query company(KsDB->FDBCon, true);
    company.setSql(
        "SELECT 'Toko \"Maju\" & Co' AS NamaPerusahaan, 'Jl. Merdeka' AS AlamatPerusahaan, NULL AS Logo");
    db::Query nota(KsDB->FDBCon, true);
    // Quantity 2 on every row makes the expected total twice the sum of the prices.
    nota.setSql("SELECT 'JP-1' nonota, NOW() tanggal, nama namabarang, 2 qty, harga hargajual, 50000 bayar, "
                "0 kembali FROM rpt_barang ORDER BY kode");
    rpt->FileName = sample("NotaPenjualanPOS5.fr3");
    rpt->Alias = "Nota";
    rpt->Dataset = &nota;
    rpt->AddDataset(&company, "Company");
    // Only the additional datasets are counted, not the main one in Dataset.
    EXPECT_EQ(rpt->DatasetCount(), 1);
    rpt->Execute();
    EXPECT_TRUE(company.isOpen());
    const QString text = printed();
    EXPECT_TRUE(text.contains("Toko \"Maju\" & Co")) << text;
    EXPECT_TRUE(text.contains("42.000")) << text; // 2 * (1500 + 12500 + 7000)
    // The report must let go of the company query, which is a local variable here.
    rpt->ClearDatasets();
    EXPECT_EQ(rpt->DatasetCount(), 0);
}

TEST_F(KsReportTest, EmbeddedPreviewIsReplacedByTheNextRunAndFollowsItsPanel) {
    QWidget panel;
    panel.resize(640, 480);
    panel.show();
    rpt->PreviewIn = &panel;
    rpt->ShowFor = srPreview;
    int previews = 0;
    // The window already exists and sits inside the panel when the event fires.
    rpt->OnPreview = [&](TKsReport* s) {
        ++previews;
        EXPECT_TRUE(s->PreviewWindow());
        EXPECT_EQ(s->PreviewWindow()->parentWidget(), &panel);
    };
    rpt->Execute();
    // With a panel the run returns while the preview stays open, unlike the modal preview.
    ASSERT_TRUE(rpt->IsShowing());
    // QPointer turns null when the window is destroyed, which later proves that the second run did
    // not merely hide the old one.
    QPointer<report::PreviewWindow> first = rpt->PreviewWindow();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 640, 480));
    panel.resize(700, 500);
    // Called after the panel's resize so that the preview fills the new area.
    rpt->AdjustPreview();
    EXPECT_EQ(first->geometry(), QRect(0, 0, 700, 500));
    // With true as the last argument the wheel step zooms instead of scrolling; 120 is one notch
    // of an ordinary mouse wheel.
    rpt->ScrollPreview(120, false, true);
    EXPECT_GT(first->zoom(), 1.0);

    rpt->Preview();
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(rpt->IsShowing());
    rpt->ClosePreview();
    EXPECT_FALSE(rpt->IsShowing());
    rpt->ScrollPreview(120, false, false); // nothing to scroll
}

TEST_F(KsReportTest, TheEmbeddedPreviewsOwnCloseButtonEndsIt) {
    QWidget panel;
    panel.resize(640, 480);
    panel.show();
    rpt->PreviewIn = &panel;
    rpt->Preview();
    ASSERT_TRUE(rpt->IsShowing());
    QPointer<report::PreviewWindow> shown = rpt->PreviewWindow();
    shown->actionClose()->trigger();
    EXPECT_FALSE(rpt->IsShowing()); // Esc of the owner now closes the window
    // No event loop runs in this test, so the pending deletion of the window has to be delivered
    // by hand before the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(query->recNo(), 0);
}

TEST_F(KsReportTest, ModalPreviewFiresOnPreviewAndEndsWhenClosed) {
    rpt->ShowFor = srPreview;
    bool shown = false;
    rpt->OnPreview = [&](TKsReport* s) {
        shown = s->PreviewWindow() != nullptr;
        // The close is queued instead of called at once, so it comes when the preview's own event
        // loop is running and ends it. Without it Execute would not return.
        QTimer::singleShot(0, [s] { s->ClosePreview(); });
    };
    rpt->Execute();
    EXPECT_TRUE(shown);
    EXPECT_FALSE(rpt->IsShowing());
    EXPECT_FALSE(rpt->PreviewWindow());
}

// The company dataset is one row built afresh at every print: a renamed company
// and a new or removed logo show at the next print, quotes come through verbatim,
// and the row stays when there is no logo.
TEST_F(KsReportTest, CompanyDataIsOneCurrentRowWithOrWithoutALogo) {
    // The logo is read from this table. It starts empty, so the first dataset must have a null
    // Logo but still its one row.
    KsDB->FDBCon->execute("DROP TABLE IF EXISTS setting");
    KsDB->FDBCon->execute("CREATE TABLE setting (nama VARCHAR(20) NOT NULL PRIMARY KEY, nilai BLOB)");
    // Company is shared by the whole program, so the name is kept and put back at the end.
    const QString before = Company[cpNama];
    Company[cpNama] = QStringLiteral("Toko \"Maju\" D'Arc \\ Jaya");
    Company[cpAlamat] = QStringLiteral("Jl. Merdeka 1");
    // The extra pairs become further columns of the same row and keep their type: the date arrives
    // as a date field, not as text.
    auto company =
        CompanyData(KsDB->FDBCon, {{"Judul", QStringLiteral("Laporan")}, {"Tgl1", QDate(2024, 2, 1)}});
    ASSERT_EQ(company->rowCount(), 1);
    EXPECT_EQ(company->asString("NamaPerusahaan"), QStringLiteral("Toko \"Maju\" D'Arc \\ Jaya"));
    EXPECT_EQ(company->asString("AlamatPerusahaan"), QStringLiteral("Jl. Merdeka 1"));
    EXPECT_TRUE(company->isNull("Logo"));
    EXPECT_EQ(company->asString("Judul"), QStringLiteral("Laporan"));
    EXPECT_EQ(company->fieldDef(company->fieldIndex("Tgl1")).type, db::FieldType::Date);
    EXPECT_EQ(company->asDate("Tgl1"), QDate(2024, 2, 1));

    KsDB->FDBCon->execute("INSERT INTO setting VALUES ('logo', X'FFD8FFE0')");
    Company[cpNama] = QStringLiteral("Toko Baru");
    // Rebuilds the same dataset object in place from the current values. No extra pairs are passed
    // this time, so the Judul column is gone afterwards.
    PrepareCompanyData(*company);
    ASSERT_EQ(company->rowCount(), 1);
    EXPECT_EQ(company->asString("NamaPerusahaan"), QStringLiteral("Toko Baru"));
    EXPECT_EQ(company->value("Logo").toByteArray(), QByteArray::fromHex("FFD8FFE0"));
    EXPECT_FALSE(company->hasField("Judul"));
    Company[cpNama] = before;
    Company[cpAlamat].clear();
    KsDB->FDBCon->execute("DROP TABLE setting");
}
