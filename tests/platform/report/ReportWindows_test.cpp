// The preview and the designer as real widgets.
#include "ReportTestSupport.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "support/MessageRecorder.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

using namespace report;
using namespace reporttest;

namespace {

// Row i holds kode "Ki", nama "Barang i" and harga i, counted from zero: manyRows(3) gives K0 to
// K2 with prices 0, 1 and 2. The tests rely on these values when they look for "Barang 2" or a
// price printed as "2".
MemoryDataSource manyRows(int n) {
    QList<QVariantList> rows;
    for (int i = 0; i < n; ++i)
        rows.append({QString("K%1").arg(i), QString("Barang %1").arg(i), i});
    return barang(rows);
}

} // namespace

TEST(ReportPreview, EmbeddedPreviewNavigatesZoomsAndScrolls) {
    MemoryDataSource data = manyRows(200);
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("DataBarang.fr3")));
    r.setMainDataSet("Barang", &data);
    // Without modal mode showPreview returns while the window is still open, so the test can drive
    // it from here; the modal case needs timers instead.
    r.modalPreview = false;
    QWidget host;
    host.resize(800, 600);
    host.show();
    int shown = 0;
    QObject::connect(&r, &Report::previewShown, [&] { ++shown; });
    r.showPreview(&host);
    PreviewWindow* p = r.previewWindow();
    ASSERT_TRUE(p);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(p->parentWidget(), &host);
    // The host was sized 800 x 600, and the embedded preview has to cover it completely, without a
    // frame of its own.
    EXPECT_EQ(p->geometry(), QRect(0, 0, 800, 600));
    EXPECT_TRUE(p->windowFlags() & Qt::FramelessWindowHint);
    // The page count is read only after the document is complete and the queued events have
    // reached the window; an earlier read could see fewer pages.
    p->document()->waitForFinished();
    QCoreApplication::processEvents();
    EXPECT_EQ(p->pageCount(), 5);
    EXPECT_EQ(p->currentPage(), 0);
    p->actionNext()->trigger();
    EXPECT_EQ(p->currentPage(), 1);
    // Pages count from zero, so 4 is the last of the five.
    p->setCurrentPage(4);
    EXPECT_EQ(p->currentPage(), 4);
    p->actionFirst()->trigger();
    EXPECT_EQ(p->currentPage(), 0);

    auto* bar = p->findChild<QScrollArea*>()->verticalScrollBar();
    const int before = bar->value();
    // A negative delta scrolls down, which raises the bar's value. The last argument turns the
    // same call into a zoom, where a positive delta enlarges.
    p->scrollWheel(-120, false, false);
    EXPECT_GT(bar->value(), before);
    const double zoom = p->zoom();
    p->scrollWheel(120, false, true);
    EXPECT_GT(p->zoom(), zoom);

    // Ctrl+wheel over the pages zooms too.
    QWidget* viewport = p->findChild<QScrollArea*>()->viewport();
    const double z2 = p->zoom();
    // One wheel notch towards the user (angle delta -120) with Ctrl held. It goes to the viewport
    // because that is the widget a scroll area receives its wheel events through, and the zoom
    // must shrink.
    QWheelEvent we(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &we);
    EXPECT_LT(p->zoom(), z2);

    // The export has to carry the same five pages the window counted, whatever page and zoom are
    // current.
    QTemporaryDir tmp;
    p->exportAs(ExportFormat::Pdf, tmp.filePath("from-preview.pdf"));
    EXPECT_EQ(pdfPages(tmp.filePath("from-preview.pdf")).size(), 5);

    r.closePreview();
    EXPECT_FALSE(r.previewWindow());
}

TEST(ReportPreview, AnEmbeddedPreviewLeavesItsHostsCtrlPAlone) {
    // A list window previews with Ctrl+P; its embedded preview must not make that
    // key ambiguous, or the second preview could no longer be asked for.
    MemoryDataSource data = manyRows(3);
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("DataBarang.fr3")));
    r.setMainDataSet("Barang", &data);
    r.modalPreview = false;
    QWidget window;
    window.resize(800, 600);
    // The panel is a child of the window, so the preview placed in it shares the top-level window
    // with the host's action. Two enabled shortcuts with the same key in one window make Qt report
    // an ambiguity instead of triggering either, and hostPrints would stay at 0.
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 50, 800, 550);
    int hostPrints = 0;
    auto* cetak = new QAction(&window);
    cetak->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    window.addAction(cetak);
    QObject::connect(cetak, &QAction::triggered, [&] { ++hostPrints; });
    window.show();
    // Window shortcuts fire only in the active window, so the key presses below need the
    // activation to have happened.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    r.showPreview(panel);
    ASSERT_TRUE(r.previewWindow());
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(hostPrints, 1);
    // The second press starts from inside the preview. The host's action must still get the key
    // there, taking the count from 1 to 2.
    r.previewWindow()->findChild<QScrollArea*>()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(hostPrints, 2);
    r.closePreview();
}

TEST(ReportPreview, AFailedExportIsShownAsAWarningNotThrown) {
    MemoryDataSource data = manyRows(3);
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("DataBarang.fr3")));
    r.setMainDataSet("Barang", &data);
    MessageRecorder messages;
    // The window is built directly on a finished document and is not shown; exportAs works without
    // a visible preview.
    PreviewWindow p(&r, r.build());
    QTemporaryDir tmp;
    // The folder "tidak-ada" is not created, so opening the target fails in the same way for each
    // format.
    const QString nowhere = tmp.filePath("tidak-ada/laporan");
    const struct {
        ExportFormat format;
        const char* suffix;
    } cases[] = {{ExportFormat::Csv, ".csv"}, {ExportFormat::Pdf, ".pdf"}, {ExportFormat::Xls, ".xls"}};
    for (const auto& c : cases) {
        // The recorder is emptied for each format, so a count of 1 means exactly one warning for
        // this export, not a sum over the loop.
        messages.clear();
        // Starting from true makes the later EXPECT_FALSE depend on what exportAs returned.
        bool ok = true;
        EXPECT_NO_THROW(ok = p.exportAs(c.format, nowhere + c.suffix)) << c.suffix;
        EXPECT_FALSE(ok) << c.suffix;
        ASSERT_EQ(messages.count(), 1) << c.suffix;
        EXPECT_EQ(messages.last().kind, MessageKind::Warning);
        EXPECT_TRUE(messages.last().text.startsWith("Tidak bisa")) << messages.last().text;
    }
    // The failures must leave the window usable: the same object still exports once the folder
    // exists.
    EXPECT_TRUE(p.exportAs(ExportFormat::Csv, tmp.filePath("ok.csv")));
}

TEST(ReportPreview, ModalPreviewClosesWithItsCloseCommand) {
    MemoryDataSource data = manyRows(3);
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("DataBarang.fr3")));
    r.setMainDataSet("Barang", &data);
    bool wasVisible = false;
    QString printDialog;
    // showPreview blocks in its own event loop here, so the steps are queued from the signal and
    // run inside that loop. The handler only starts a timer, which lets the showing finish before
    // the window is examined.
    QObject::connect(&r, &Report::previewShown, [&] {
        QTimer::singleShot(0, [&] {
            // The inner timer is queued before the key press because the printer dialog is modal:
            // keyClick does not return until the dialog is gone, and only this callback can close
            // it. Its class name is kept for the check after the loop.
            wasVisible = r.previewWindow() && r.previewWindow()->isVisible();
            // Ctrl+P in its own window prints through the printer dialog.
            QTimer::singleShot(0, [&] {
                if (QWidget* m = QApplication::activeModalWidget()) {
                    printDialog = m->metaObject()->className();
                    m->close();
                }
            });
            QApplication::setActiveWindow(r.previewWindow()->window());
            QTest::keyClick(r.previewWindow(), Qt::Key_P, Qt::ControlModifier);
            // Closing ends the modal loop and lets showPreview return; without it the test would
            // wait forever.
            r.previewWindow()->actionClose()->trigger();
        });
    });
    r.showPreview(nullptr); // returns when closed
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(printDialog, "QPrintDialog");
    EXPECT_FALSE(r.previewWindow());
}

TEST(ReportPreview, PrintWithoutDialogGoesToTheConfiguredFile) {
    MemoryDataSource data = manyRows(3);
    Report r;
    ASSERT_TRUE(r.loadFromFile(dataFile("DataBarang.fr3")));
    r.setMainDataSet("Barang", &data);
    // With the dialog switched off print() runs straight through, so no timer is needed to dismiss
    // anything.
    r.printDialog = false;
    QTemporaryDir tmp;
    Report::setPrintToFile(tmp.filePath("printer.pdf"));
    EXPECT_TRUE(r.print());
    // The print file is a static setting shared by all reports in the process, so it is cleared
    // before the checks and cannot redirect a later test's printing.
    Report::setPrintToFile({});
    EXPECT_TRUE(pdfText(tmp.filePath("printer.pdf")).contains("Barang 2"));
}

// Gives each designer test its own writable copy of the sample template, loaded into a report with
// three rows. Tests may save over the copy, and the sample in the data folder stays as it was.
class ReportDesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(dataFile("DataBarang.fr3"), tmp.filePath("DataBarang.fr3")));
        // QFile::copy carries the source's permissions along, so a read-only sample would give a
        // copy that the designer could not save.
        QFile::setPermissions(tmp.filePath("DataBarang.fr3"), QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(report.loadFromFile(tmp.filePath("DataBarang.fr3")));
        data = manyRows(3);
        // The report is handed the address of the member, so data has to be filled in place and
        // outlive the report. Members are destroyed in reverse order, which takes the report
        // first, then the data, then the folder.
        report.setMainDataSet("Barang", &data);
    }
    QTemporaryDir tmp;
    MemoryDataSource data;
    Report report;
    MessageRecorder messages;
};

TEST_F(ReportDesignerTest, MoveAnObjectWithTheMouseSaveReloadAndPrint) {
    Designer d(&report);
    d.show();
    ASSERT_TRUE(d.selectObject("Harga"));
    const int band = d.selectedBandIndex(), obj = d.selectedObjectIndex();
    DesignCanvas* canvas = d.canvas();
    const QPoint from = canvas->objectPoint(band, obj);
    // scale() converts millimetres to canvas pixels; the drag is rounded to a whole pixel, which
    // is one reason the positions below are compared with a tolerance.
    const int dx = qRound(-20 * canvas->scale()); // 20 mm to the left
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    // The drag goes through a halfway point, as a real one would; the result must depend on the
    // total distance, not on the sum of both moves.
    QTest::mouseMove(canvas, from + QPoint(dx / 2, 0));
    QTest::mouseMove(canvas, from + QPoint(dx, 0));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, 0));
    // The object starts near 140 mm, and 140 - 20 gives 120.
    EXPECT_NEAR(d.selectedObject()->rect.left(), 120.0, 0.51);
    EXPECT_TRUE(d.isModified());
    ASSERT_TRUE(d.save());

    // A fresh Template reads the file back, so this checks what was written and not the designer's
    // memory.
    Template again;
    ASSERT_TRUE(again.load(tmp.filePath("DataBarang.fr3")));
    EXPECT_NEAR(again.object("Harga")->rect.left(), 120.0, 0.51);
    EXPECT_EQ(again.object("Nama")->rect.left(), 40.0); // the others stay

    Report next;
    ASSERT_TRUE(next.loadFromFile(tmp.filePath("DataBarang.fr3")));
    next.setMainDataSet("Barang", &data);
    auto doc = next.build();
    // Of the items on the first page only the detail row with harga 2 is compared. Its position is
    // measured from the paper's edge, hence the 10 mm added to the 120 mm within the band.
    for (const PageItem& it : doc->page(0).items)
        if (it.text == "2" && it.band == BandType::MasterData)
            EXPECT_NEAR(it.rect.left(), 10 + 120.0, 0.51);
}

TEST_F(ReportDesignerTest, ResizeEditUndoAndBands) {
    Designer d(&report);
    ASSERT_TRUE(d.selectObject("Nama"));
    const int band = d.selectedBandIndex(), obj = d.selectedObjectIndex();
    DesignCanvas* canvas = d.canvas();
    // The third argument asks for the object's resize corner instead of the point used for moving.
    // Dragging it 4 mm down brings the height to about 10 mm.
    const QPoint corner = canvas->objectPoint(band, obj, true);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(canvas, corner + QPoint(0, qRound(4 * canvas->scale())));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier,
                        corner + QPoint(0, qRound(4 * canvas->scale())));
    EXPECT_NEAR(d.selectedObject()->rect.height(), 10.0, 0.51);

    d.setSelectedText("[UPPER(Barang.nama)]");
    FontSpec f = d.selectedObject()->font;
    f.bold = true;
    f.size = 12;
    d.setSelectedFont(f);
    d.setSelectedAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d.setSelectedFrame(Frame{true, true, true, true, 0.3, Qt::black});
    d.setSelectedFormat(",0");
    EXPECT_EQ(d.selectedObject()->text, "[UPPER(Barang.nama)]");
    // Each setter is one undo step, taken back last first: two calls remove the format and the
    // frame, while the bold font set earlier stays.
    d.undo(); // the format
    d.undo(); // the frame
    EXPECT_TRUE(d.selectedObject()->format.isEmpty());
    EXPECT_FALSE(d.selectedObject()->frame.any());
    EXPECT_TRUE(d.selectedObject()->font.bold);

    const size_t bands = d.tpl().bands.size();
    d.addBand(BandType::GroupHeader);
    ASSERT_EQ(d.tpl().bands.size(), bands + 1);
    EXPECT_EQ(d.selectedBand()->type, BandType::GroupHeader);
    // A new object lands in the selected band, and addBand has just selected the new group header,
    // so that band goes from empty to one object.
    d.addObject(ObjectKind::Barcode);
    EXPECT_EQ(d.selectedBand()->objects.size(), 1u);
    d.deleteSelectedObject();
    EXPECT_TRUE(d.selectedBand()->objects.empty());
    // This removes the group header and leaves no band selected, which is the state the last step
    // needs.
    d.deleteSelectedBand();
    EXPECT_EQ(d.tpl().bands.size(), bands);
    d.addObject(ObjectKind::Text); // no band selected
    EXPECT_EQ(messages.last().text, "Pilih band terlebih dahulu");
}

TEST_F(ReportDesignerTest, SavesOnlyInsideTheReportFolder) {
    Designer d(&report);
    EXPECT_FALSE(d.save(QDir::temp().filePath("elsewhere.fr3")));
    EXPECT_EQ(messages.last().text, "Template hanya bisa disimpan di folder report");
    // This path begins with the report folder but leads out of it through "..", so comparing the
    // start of the string would not be enough to refuse it.
    EXPECT_FALSE(d.save(tmp.filePath("../escape.fr3")));
    // Here the folder is right and the extension is not.
    EXPECT_FALSE(d.save(tmp.filePath("notes.txt")));
    EXPECT_TRUE(d.save(tmp.filePath("Salinan.fr3")));
    EXPECT_TRUE(QFile::exists(tmp.filePath("Salinan.fr3")));
}

TEST_F(ReportDesignerTest, AnExpressionThatDoesNotReadIsShownAndNotSaved) {
    QFile f(tmp.filePath("DataBarang.fr3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The bytes on disk are kept to show later that the refused save did not touch the file.
    const QByteArray before = f.readAll();
    f.close();
    Designer d(&report);
    ASSERT_TRUE(d.selectObject("Harga"));
    // The multiplication lacks its right operand, so the expression cannot be parsed.
    d.setSelectedText("[Barang.harga *]");
    // The preview has to stop at the warning. No timer is set to close a window, so the call must
    // return by itself.
    EXPECT_NO_THROW(d.preview());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    EXPECT_TRUE(messages.last().text.startsWith("Ekspresi tidak valid")) << messages.last().text;
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(messages.last().text.startsWith("Ekspresi tidak valid")) << messages.last().text;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // One step back restores the readable text, and the same designer can save again.
    d.undo();
    EXPECT_TRUE(d.save());
}

TEST_F(ReportDesignerTest, AGroupHeaderTakesItsConditionInTheDesigner) {
    Designer d(&report);
    d.addBand(BandType::GroupHeader);
    const int group = d.selectedBandIndex();
    auto* condition = d.findChild<QLineEdit*>("edtKondisiGrup");
    ASSERT_TRUE(condition);
    EXPECT_TRUE(condition->isEnabled());
    condition->setText("Barang.kode");
    // setText does not emit editingFinished, so the test sends the signal that hands the typed
    // condition to the band.
    emit condition->editingFinished();
    EXPECT_EQ(d.selectedBand()->condition, "Barang.kode");
    d.addObject(ObjectKind::Text);
    d.setSelectedText("Grup [Barang.kode]");
    ASSERT_TRUE(d.save());

    Report next;
    ASSERT_TRUE(next.loadFromFile(tmp.filePath("DataBarang.fr3")));
    next.setMainDataSet("Barang", &data);
    auto doc = next.build();
    QStringList groups;
    for (const PageItem& it : doc->page(0).items)
        if (it.band == BandType::GroupHeader)
            groups << it.text;
    // The three rows have different codes, so each starts a group of its own and the header prints
    // once per row.
    EXPECT_EQ(groups, QStringList({"Grup K0", "Grup K1", "Grup K2"}));

    d.selectBand(group);
    condition->setText("Barang.kode +");
    emit condition->editingFinished();
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(messages.last().text.startsWith("Ekspresi tidak valid")) << messages.last().text;
    d.selectBand(0); // a title band has no condition
    EXPECT_FALSE(condition->isEnabled());
}

TEST_F(ReportDesignerTest, ModalDesignerOpensAndCloses) {
    bool open = false;
    // design() blocks until the designer closes, so the check is queued beforehand and runs inside
    // its event loop; reject() then ends that loop.
    QTimer::singleShot(0, [&] {
        open = report.designer() && report.designer()->isVisible();
        report.designer()->reject();
    });
    report.design();
    EXPECT_TRUE(open);
    EXPECT_FALSE(report.designer());
}

TEST_F(ReportDesignerTest, LivePreviewShowsTheEditedTemplateWithTheCurrentData) {
    Designer d(&report);
    ASSERT_TRUE(d.selectObject("Nama"));
    d.setSelectedText("Nama: [Barang.nama]");
    QStringList texts;
    // preview() is modal as well: the queued callback collects the printed texts from the open
    // window and closes it, after which preview() returns.
    QTimer::singleShot(0, [&] {
        auto* p = d.findChild<PreviewWindow*>();
        ASSERT_TRUE(p);
        const Page page = p->document()->page(0);
        for (const PageItem& it : page.items)
            texts << it.text;
        p->actionClose()->trigger();
    });
    d.preview();
    EXPECT_TRUE(texts.contains("Nama: Barang 1")) << texts.join('|');
    Template onDisk;
    ASSERT_TRUE(onDisk.load(tmp.filePath("DataBarang.fr3")));
    EXPECT_EQ(onDisk.object("Nama")->text, "[Barang.\"nama\"]"); // nothing saved by a preview
}

// The designer's preview tells what the template prints wrong with the data at
// hand before it shows it: here a summary that reads one row's name of three.
TEST_F(ReportDesignerTest, PreviewWarnsOfASummaryThatReadsOneRowOfMany) {
    Designer d(&report);
    ASSERT_TRUE(d.selectObject("LTotal"));
    // The three names are Barang 0, Barang 1 and Barang 2, so a summary can print only one of
    // them. The preview is expected to warn and still open, which is why the timer closes it.
    d.setSelectedText("Total [Barang.nama]");
    QTimer::singleShot(0, [&] {
        if (auto* p = d.findChild<PreviewWindow*>())
            p->actionClose()->trigger();
    });
    d.preview();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    EXPECT_EQ(
        messages.last().text,
        "Periksa template:\r\nBand Summary \"Summary\", objek \"LTotal\": Barang.nama tidak sama di 3 baris "
        "yang dirangkum band ini; yang tercetak hanya nilai satu baris");
}
