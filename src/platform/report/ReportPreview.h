#pragma once
// The preview of a built report: pages one under the other, navigation, zoom,
// mouse-wheel scrolling, print and the exports. Pages show as soon as they are
// built, so a long report opens at its first page.
#include "platform/report/Report.h"
#include <QWidget>
#include <memory>

class QScrollArea;
class QLabel;
class QToolBar;
class QAction;

namespace report {

class PageView;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    PreviewWindow(Report* report, std::shared_ptr<Document> doc, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    std::shared_ptr<Document> document() const { return m_doc; }
    int pageCount() const;
    int currentPage() const; // 0-based, the page at the top of the view
    void setCurrentPage(int index);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // A wheel turn: scrolls, or zooms when zoom is true.
    void scrollWheel(int delta, bool horizontal, bool zoom);
    // Exports the whole report; an empty name asks for one. A failure is shown
    // as a warning and gives false: these are the preview's own buttons, and an
    // error must not escape into the event loop.
    bool exportAs(ExportFormat format, const QString& fileName = {});
    bool printReport();
    // The close command: stops the build and asks the host to close.
    void requestClose();

    QAction* actionFirst() const { return m_first; }
    QAction* actionNext() const { return m_next; }
    QAction* actionPrint() const { return m_print; }
    QAction* actionClose() const { return m_close; }

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void updateStatus();
    Report* m_report;
    std::shared_ptr<Document> m_doc;
    QScrollArea* m_scroll;
    PageView* m_view;
    QLabel* m_status;
    QToolBar* m_toolbar;
    QAction *m_first, *m_prior, *m_next, *m_last, *m_zoomIn, *m_zoomOut, *m_print, *m_close;
    double m_zoom = 1.0;
    bool m_closing = false;
};

} // namespace report
