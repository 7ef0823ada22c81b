// The report window: its period actions on the computer's clock, the "Company"
// dataset of each preview, the empty report, Esc, titles, and details printed
// under their master from one statement per dataset.
#include "LapUji.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QDateTimeEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace lapform_test {

namespace {

// One handled event can post another, so a single pass may leave work in the queue; three passes
// let such chains run out.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Fixture with the clock held at 31 March 2024, 15:30, and three sales: N1 and N2 in March, N3 in
// February. Each expected period and report line follows from these dates.
class LapTest : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    void SetUp() override {
        storefixture::Install();
        // The quantities tell the months apart: Sabun is sold in both, 2 on N1 in March and 9 on
        // N3 in February, so "Sabun 9" in a March report would mean a line from outside the
        // period.
        storefixture::Seed(
            *KsDB->FDBCon,
            {"DELETE FROM jualdetail", "DELETE FROM jual",
             "INSERT INTO jual (nonota, tanggal) VALUES ('N1', '2024-03-05'), ('N2', '2024-03-20'), "
             "('N3', '2024-02-10')",
             "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty) VALUES "
             "('N1', 1, 'K1', 'Sabun', 2), ('N1', 2, 'K2', 'Pasta', 1), ('N2', 1, 'K3', 'Sikat', 4), "
             "('N3', 1, 'K1', 'Sabun', 9)"});
        // The 31st is a demanding day for month steps, since February and April have no such day.
        SetComputerClock([] { return QDateTime(QDate(2024, 3, 31), QTime(15, 30)); });
        Company[cpNama] = "Toko Uji";
    }
    void TearDown() override {
        SetComputerClock({});
        // The observer installed by a test refers to a local counter of that test. It is removed
        // before the windows close, so that no statement sent from here on can reach a counter
        // that no longer exists.
        db::Connection::setStatementObserver({});
        CloseAllForms();
        settle();
        Company[cpNama].clear();
    }
    // Waits until the window is active because the tests send it keys. It uses EXPECT, as
    // googletest's ASSERT macros cannot be used in a function that returns a value.
    TfrmLapUji* shown() {
        auto* f = TfrmBase::Create<TfrmLapUji>();
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // Gives an empty string when there is no preview window. Otherwise it waits for the document
    // to be finished before exporting it, so that the text is not read from a half-built report.
    static QString previewText(TfrmLap* f, const QString& pdf) {
        auto* p = f->Report->PreviewWindow();
        if (!p)
            return {};
        p->document()->waitForFinished();
        report::exportDocument(*p->document(), report::ExportFormat::Pdf, pdf);
        return storefixture::PdfText(pdf);
    }
    MessageRecorder messages;
    QTemporaryDir tmp;
};

} // namespace

TEST_F(LapTest, PeriodActionsFollowTheComputersClock) {
    TfrmLapUji* f = shown();
    // Opened on the 31st: the whole month, its last day included.
    EXPECT_EQ(f->dtp1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(f->dtp2->date(), QDate(2024, 3, 31));
    struct Step {
        QAction* action;
        QDate d1, d2;
    };
    // The steps build on each other, so their order matters. For example, two steps back from
    // March reach January, one forward gives 1 to 29 February (2024 is a leap year), and ThisMonth
    // returns to the clock's month from wherever the period stands. The last NextDay crosses from
    // 31 March to 1 April.
    const Step steps[] = {
        {f->_PrevMonth, {2024, 2, 1}, {2024, 2, 29}}, {f->_PrevMonth, {2024, 1, 1}, {2024, 1, 31}},
        {f->_NextMonth, {2024, 2, 1}, {2024, 2, 29}}, {f->_ThisMonth, {2024, 3, 1}, {2024, 3, 31}},
        {f->_NextMonth, {2024, 4, 1}, {2024, 4, 30}}, {f->_Today, {2024, 3, 31}, {2024, 3, 31}},
        {f->_PrevDay, {2024, 3, 30}, {2024, 3, 30}},  {f->_NextDay, {2024, 3, 31}, {2024, 3, 31}},
        {f->_NextDay, {2024, 4, 1}, {2024, 4, 1}},
    };
    for (const Step& s : steps) {
        s.action->trigger();
        EXPECT_EQ(f->dtp1->date(), s.d1) << s.action->objectName();
        EXPECT_EQ(f->dtp2->date(), s.d2) << s.action->objectName();
    }
    // After Today the first field carries the clock's time of day, 15:30, as well as its date.
    f->_Today->trigger();
    EXPECT_EQ(f->dtp1->time(), QTime(15, 30));
}

TEST_F(LapTest, EachPreviewHasItsOwnPeriodAndDetailsStandUnderTheirMaster) {
    TfrmLapUji* f = shown();
    f->pmLaporan->actions().first()->trigger();
    int statements = 0;
    // Installed only after the window is open and the report chosen, so that just the statements
    // of the preview are counted. Reading the lines once per sale would give 4 for March: company,
    // sales, and one each for N1 and N2.
    db::Connection::setStatementObserver([&](const QString& sql) {
        Q_UNUSED(sql);
        ++statements;
    });
    f->btnOptCetak->click();
    settle();
    // One statement per dataset: the company, the sales and all their lines.
    EXPECT_EQ(statements, 3);
    db::Connection::setStatementObserver({});
    ASSERT_TRUE(f->Report->IsShowing());
    EXPECT_EQ(f->CompanyData->asDate("Tgl1"), QDate(2024, 3, 1));
    EXPECT_EQ(f->CompanyData->asString("NamaLaporan"), "&Penjualan per Nota");
    QString text = previewText(f, tmp.filePath("1.pdf"));
    EXPECT_TRUE(text.contains("01/03/2024 - 31/03/2024")) << text;
    // Position in the exported text stands for position on the page: the heading of N1, its lines,
    // the heading of N2, then its line.
    const int n1 = text.indexOf("Nota N1"), n2 = text.indexOf("Nota N2");
    ASSERT_GE(n1, 0);
    ASSERT_GT(n2, n1);
    EXPECT_GT(text.indexOf("- Sabun 2"), n1);
    EXPECT_LT(text.indexOf("- Pasta 1"), n2);
    EXPECT_GT(text.indexOf("- Sikat 4"), n2);
    EXPECT_FALSE(text.contains("Sabun 9"));

    // The second preview is asked for from the same window with another period. Its company data
    // and its rows must both be read anew: N3 appears and N1 is gone.
    f->_PrevMonth->trigger();
    f->_Cetak->trigger();
    settle();
    EXPECT_EQ(f->CompanyData->asDate("Tgl1"), QDate(2024, 2, 1));
    EXPECT_EQ(f->CompanyData->asDate("Tgl2"), QDate(2024, 2, 29));
    text = previewText(f, tmp.filePath("2.pdf"));
    EXPECT_TRUE(text.contains("01/02/2024 - 29/02/2024")) << text;
    EXPECT_TRUE(text.contains("- Sabun 9")) << text;
    EXPECT_FALSE(text.contains("Nota N1")) << text;
    EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(LapTest, AFailedPreparationShowsItsErrorAndNeverThePreviousReport) {
    TfrmLapUji* f = shown();
    f->_Cetak->trigger();
    settle();
    ASSERT_TRUE(f->Report->IsShowing());
    QTest::keyClick(f, Qt::Key_Escape); // back from the preview
    settle();
    // From here on the preparation reads a table that does not exist. The pages of the first
    // preview were made by the same Report object, so this shows that they do not come up again in
    // place of the error.
    f->brokenStatement = true;
    f->_PrevMonth->trigger();
    f->_Cetak->trigger();
    settle();
    ASSERT_EQ(messages.entries.size(), 1);
    EXPECT_TRUE(messages.last().text.contains("tabel_yang_tidak_ada")) << messages.last().text;
    EXPECT_FALSE(f->Report->IsShowing());
    EXPECT_TRUE(f->_Cetak->isEnabled());
}

TEST_F(LapTest, NoRowsWarnsAndThePreviewIsEnabledAgain) {
    TfrmLapUji* f = shown();
    // Moves the period to April, in which no sale was seeded.
    f->_NextMonth->trigger();
    f->btnOptCetak->click();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{"Data tidak ditemukan"});
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    EXPECT_TRUE(f->_Cetak->isEnabled());
    EXPECT_FALSE(f->Report->IsShowing());
}

TEST_F(LapTest, EscClosesThePreviewFirstThenTheWindow) {
    TfrmLapUji* f = shown();
    // Closing may delete the window. The QPointer then turns null, where a plain pointer would
    // dangle, and the last check accepts either a deleted or a hidden window.
    QPointer<TfrmLapUji> guard = f;
    f->_Cetak->trigger();
    settle();
    ASSERT_TRUE(f->Report->IsShowing());
    QTest::keyClick(f, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(guard);
    EXPECT_FALSE(f->Report->IsShowing());
    EXPECT_TRUE(f->isVisible());
    QTest::keyClick(f, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

TEST_F(LapTest, TwoWindowsKeepTheirOwnTitles) {
    TfrmLapUji* a = shown();
    TfrmLapUji* b = TfrmBase::Create<TfrmLapUji>();
    // Creating b has already given it the title "Laporan Uji" in FormCreate, so both the window
    // title and the panel are changed before a report is chosen.
    b->setWindowTitle("Laporan Kedua");
    b->SetTitle(b->pnlTitle, "Laporan Kedua");
    b->show();
    settle();
    a->pmLaporan->actions().first()->trigger();
    b->pmLaporan->actions().first()->trigger();
    // The panel shows the window's title, "::" and the chosen report without its "&". Both windows
    // choose the same report, so only the first part can differ; a title shared between them would
    // show up here.
    EXPECT_EQ(a->pnlTitle->text().trimmed(), "Laporan Uji :: Penjualan per Nota");
    EXPECT_EQ(b->pnlTitle->text().trimmed(), "Laporan Kedua :: Penjualan per Nota");
}

TEST_F(LapTest, TheDesignerNeedsThePrintRight) {
    TfrmLapUji* f = shown();
    f->MenuNumber = 30;
    // A fresh user holds no rights, and menu 30 then gets haStatus alone. The designer must refuse
    // although the user does have some right on this menu.
    CurrentUser = TUser();
    CurrentUser.Hak[30] = haStatus;
    f->_Layout->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    EXPECT_TRUE(f->_Layout->isEnabled());
}

} // namespace lapform_test
