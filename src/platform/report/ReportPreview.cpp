/*
 * Shows a report document as a column of pages in a scrolling window and hands print and export
 * commands to the report. The view keeps a pixel height for each laid-out page, and page lookup,
 * scrolling and painting work from those heights. They go stale when the document gains pages or
 * the scale changes, so relayout() must run before positions are computed again. Navigation and
 * zoom go through setCurrentPage() and setZoom(), which lay out, scroll and refresh the status
 * line in that order.
 */
#include "platform/report/ReportPreview.h"
#include "platform/MessageService.h"
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace report {

constexpr int kGap = 12; // pixels between pages

namespace {

// Runs a command of the preview's buttons: a failure (a folder that cannot be
// written, a printer that is gone) is shown, never thrown into the event loop.
template <class F> bool shownOnError(F&& f) {
    try {
        f();
        return true;
    } catch (const AbortAction&) {
        // An abort gives false without showing a message.
        return false;
    } catch (const std::exception& e) {
        MessageService::instance().show(MessageKind::Warning, QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace

class PageView : public QWidget {
public:
    PageView(Document* doc, QWidget* parent) : QWidget(parent), m_doc(doc) {}

    // A change must be followed by relayout(): painting reads the scale at once, while the cached
    // heights keep the old one until then.
    double scale = 96.0 / 25.4; // pixels per millimetre

    // With A4 pages 1123 px high, page 1 starts at 12 + 1123 + 12 = 1147. An index past the end
    // gives the place where the next page would start.
    int pageTop(int index) const {
        int y = kGap;
        for (int i = 0; i < index && i < int(m_heights.size()); ++i)
            y += m_heights[size_t(i)] + kGap;
        return y;
    }
    // The gap below a page counts as part of it: with pages of 1123 px, y = 1146 is still page 0
    // and 1147 is page 1. A y below the last page gives the last page, and an empty layout gives
    // 0.
    int pageAt(int y) const {
        int top = kGap;
        for (int i = 0; i < int(m_heights.size()); ++i) {
            if (y < top + m_heights[size_t(i)] + kGap)
                return i;
            top += m_heights[size_t(i)] + kGap;
        }
        return std::max(0, int(m_heights.size()) - 1);
    }
    // The total adds up heights already rounded, so it agrees with pageTop() and the painted
    // pages. Two A4 pages at the default scale give 12 + 2 * (1123 + 12) = 2282 px.
    void relayout() {
        const int n = m_doc->pageCount();
        m_heights.clear();
        int w = 0, h = kGap;
        for (int i = 0; i < n; ++i) {
            const QSizeF s = m_doc->pageSize(i);
            m_heights.push_back(qRound(s.height() * scale));
            w = std::max(w, qRound(s.width() * scale));
            h += m_heights.back() + kGap;
        }
        resize(w + 2 * kGap, h);
        update();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        int top = kGap;
        for (int i = 0; i < int(m_heights.size()); ++i) {
            const int h = m_heights[size_t(i)];
            // Only pages touching the exposed area are fetched from the document and drawn.
            if (top + h >= e->rect().top() && top <= e->rect().bottom()) {
                const Page page = m_doc->page(i);
                const QRect r(kGap, top, qRound(page.size.width() * scale), h);
                p.fillRect(r, Qt::white);
                p.save();
                // Objects reaching past the paper's edge are cut off there instead of running into
                // the gap or the next page.
                p.setClipRect(r);
                paintPage(p, page, scale, r.topLeft());
                p.restore();
            }
            top += h + kGap;
        }
    }

private:
    // Borrowed: the window's shared pointer keeps the document alive while the view paints.
    Document* m_doc;
    std::vector<int> m_heights;
};

PreviewWindow::PreviewWindow(Report* report, std::shared_ptr<Document> doc, QWidget* parent)
    : QWidget(parent), m_report(report), m_doc(std::move(doc)) {
    setObjectName(QStringLiteral("frmPreview"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_toolbar = new QToolBar(this);
    lay->addWidget(m_toolbar);
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The parameter doc was moved from in the initializer list, so the pointer has to come from
    // m_doc.
    m_view = new PageView(m_doc.get(), m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->viewport()->installEventFilter(this);
    lay->addWidget(m_scroll, 1);
    m_status = new QLabel(this);
    lay->addWidget(m_status);

    m_print = m_toolbar->addAction(QStringLiteral("Cetak"), this, &PreviewWindow::printReport);
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    auto* exportMenu = new QMenu(this);
    const std::pair<const char*, ExportFormat> formats[] = {
        {"Excel (XLS)", ExportFormat::Xls}, {"OpenDocument (ODT)", ExportFormat::Odt},
        {"PDF", ExportFormat::Pdf},         {"Rich Text (RTF)", ExportFormat::Rtf},
        {"CSV", ExportFormat::Csv},         {"JPEG", ExportFormat::Jpeg}};
    for (const auto& f : formats) {
        const ExportFormat fmt = f.second;
        exportMenu->addAction(QString::fromLatin1(f.first), this, [this, fmt] { exportAs(fmt); });
    }
    auto* exportButton = new QToolButton(this);
    exportButton->setText(QStringLiteral("Ekspor"));
    exportButton->setMenu(exportMenu);
    exportButton->setPopupMode(QToolButton::InstantPopup);
    m_toolbar->addWidget(exportButton);
    m_toolbar->addSeparator();
    m_first = m_toolbar->addAction(QStringLiteral("|<"), this, [this] { setCurrentPage(0); });
    m_prior = m_toolbar->addAction(QStringLiteral("<"), this, [this] { setCurrentPage(currentPage() - 1); });
    // On the last page built so far this asks for one more, which makes setCurrentPage() wait for
    // it.
    m_next = m_toolbar->addAction(QStringLiteral(">"), this, [this] { setCurrentPage(currentPage() + 1); });
    m_last = m_toolbar->addAction(QStringLiteral(">|"), this, [this] { setCurrentPage(pageCount() - 1); });
    m_toolbar->addSeparator();
    m_zoomIn = m_toolbar->addAction(QStringLiteral("+"), this, [this] { setZoom(m_zoom * 1.25); });
    m_zoomOut = m_toolbar->addAction(QStringLiteral("-"), this, [this] { setZoom(m_zoom / 1.25); });
    m_zoomIn->setToolTip(QStringLiteral("Perbesar"));
    m_zoomOut->setToolTip(QStringLiteral("Perkecil"));
    m_first->setToolTip(QStringLiteral("Halaman pertama"));
    m_prior->setToolTip(QStringLiteral("Halaman sebelumnya"));
    m_next->setToolTip(QStringLiteral("Halaman berikutnya"));
    m_last->setToolTip(QStringLiteral("Halaman terakhir"));
    m_toolbar->addSeparator();
    m_close = m_toolbar->addAction(QStringLiteral("Tutup"), this, &PreviewWindow::requestClose);

    // Queued, so the layout runs in this window's event loop and not inside the emit. Until then
    // the cached heights can lag behind pageCount().
    connect(
        m_doc.get(), &Document::pageAdded, this,
        [this] {
            m_view->relayout();
            updateStatus();
        },
        Qt::QueuedConnection);
    connect(
        m_doc.get(), &Document::finished, this,
        [this] {
            m_view->relayout();
            updateStatus();
        },
        Qt::QueuedConnection);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &PreviewWindow::updateStatus);
    setZoom(1.0);
}

// The document is shared and can outlive the window, so the build is stopped explicitly.
PreviewWindow::~PreviewWindow() {
    m_doc->cancel();
}

int PreviewWindow::pageCount() const {
    return m_doc->pageCount();
}

// A page scrolled to the top leaves the bar at pageTop() - kGap, so the gap is added back before
// the lookup.
int PreviewWindow::currentPage() const {
    return m_view->pageAt(m_scroll->verticalScrollBar()->value() + kGap);
}

void PreviewWindow::setCurrentPage(int index) {
    if (index >= pageCount())
        m_doc->waitForPage(index);
    // Pages that arrived during the wait still have their queued handlers pending, so the heights
    // are brought up to date here before pageTop() uses them.
    m_view->relayout();
    // The inner std::max keeps the upper bound at 0 for an empty document, as std::clamp needs. An
    // index of -1 gives page 0.
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(index) - kGap);
    updateStatus();
}

void PreviewWindow::setZoom(double zoom) {
    // Read before the scale changes, because the scroll bar's value belongs to the old layout.
    // Afterwards the view stands at the top of this page, not at the former spot within it.
    const int page = currentPage();
    m_zoom = std::clamp(zoom, 0.25, 8.0);
    m_view->scale = m_zoom * logicalDpiX() / 25.4;
    m_view->relayout();
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(page) - kGap);
    updateStatus();
}

void PreviewWindow::scrollWheel(int delta, bool horizontal, bool zoom) {
    if (zoom) {
        setZoom(delta > 0 ? m_zoom * 1.1 : m_zoom / 1.1);
        return;
    }
    QScrollBar* bar = horizontal ? m_scroll->horizontalScrollBar() : m_scroll->verticalScrollBar();
    // One notch (120) scrolls three lines, like the grids.
    bar->setValue(bar->value() - delta * bar->singleStep() * 3 / 120);
}

bool PreviewWindow::eventFilter(QObject* o, QEvent* e) {
    if (o == m_scroll->viewport() && e->type() == QEvent::Wheel) {
        auto* we = static_cast<QWheelEvent*>(e);
        // Returning true keeps the scroll area from also scrolling on a Ctrl+wheel turn; a plain
        // turn is left to it.
        if (we->modifiers() & Qt::ControlModifier) {
            scrollWheel(we->angleDelta().y(), false, true);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

bool PreviewWindow::exportAs(ExportFormat format, const QString& fileName) {
    QString name = fileName;
    if (name.isEmpty()) {
        // Indexed by the format's number, so the order must follow the ExportFormat enum, not the
        // export menu.
        static const char* const filters[] = {"PDF (*.pdf)",           "CSV (*.csv)",
                                              "Excel 97-2003 (*.xls)", "OpenDocument (*.odt)",
                                              "Rich Text (*.rtf)",     "JPEG (*.jpg)"};
        name = QFileDialog::getSaveFileName(this, QStringLiteral("Ekspor"), QString(),
                                            QString::fromLatin1(filters[int(format)]));
        if (name.isEmpty())
            return false;
    }
    return shownOnError([&] { m_report->exportTo(m_doc, format, name); });
}

bool PreviewWindow::printReport() {
    // Turns the dialog on for this print only; the former setting comes back on return, also after
    // an error.
    const QScopedValueRollback dialog(m_report->printDialog, true);
    bool printed = false;
    const bool ok = shownOnError([&] { printed = m_report->print(m_doc); });
    return ok && printed;
}

// Acts once, as m_closing is not reset. The window is still used after the signal, so a directly
// connected slot must not delete it at once.
void PreviewWindow::requestClose() {
    if (m_closing)
        return;
    m_closing = true;
    m_doc->cancel();
    emit closeRequested();
    hide();
}

// A build error replaces the page line. While the build runs, a plus marks the page count as
// provisional, as in "Halaman 1 dari 3+".
void PreviewWindow::updateStatus() {
    if (!m_doc->error().isEmpty()) {
        m_status->setText(QStringLiteral("Laporan tidak lengkap: ") + m_doc->error());
        return;
    }
    const QString more = m_doc->isFinished() ? QString() : QStringLiteral("+");
    m_status->setText(QStringLiteral("Halaman %1 dari %2%3   Zoom %4%")
                          .arg(currentPage() + 1)
                          .arg(pageCount())
                          .arg(more)
                          .arg(qRound(m_zoom * 100)));
}

} // namespace report
