#pragma once
// Builds a template with its data into pages of positioned items, and paints a
// page with QPainter. The preview, the printer, PDF and the picture exports all
// paint the same items, so they all show the same thing.
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportTemplate.h"
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QThread>
#include <atomic>
#include <functional>
#include <map>
#include <memory>

class QPainter;
class QTimer;

namespace report {

// The look of an object after its style is applied.
struct ItemStyle {
    FontSpec font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = true;
    bool breakWords = false; // a growing text: a word wider than the box breaks, never cut
    Frame frame;
    QColor color = Qt::black;
    QColor fill;
    double lineWidth = 0.2;
    bool showText = true;
};

// An object's own settings where it has them, else those of its named style. The
// engine and the designer both draw with this, so a design looks as it prints.
ItemStyle resolveStyle(const ReportObject& o, const StyleSheet& styles);

// The text an object's expressions are read from: a text object's own text; a
// picture, barcode or check box holds one expression, brackets optional. Empty
// for lines, rectangles and charts, which hold none.
QString expressionText(const ReportObject& o);

struct ChartData {
    QString type; // bar or line
    QString title;
    QStringList categories;
    QStringList series;
    std::vector<std::vector<double>> values; // per series, per category
};

struct ItemExtra {
    QImage image;                           // picture or barcode
    std::shared_ptr<const ChartData> chart; // chart
};

struct PageItem {
    QRectF rect; // mm on the page
    QString text;
    const ItemStyle* style = nullptr;
    std::shared_ptr<const ItemExtra> extra;
    ObjectKind kind = ObjectKind::Text;
    bool checked = false;
    bool hasNumber = false; // a text that shows one number: the spreadsheet export keeps it a number
    double number = 0;
    // A text that shows one date (QDate or QDateTime): the spreadsheet export keeps
    // it a date, shown in the display format it was printed with.
    QVariant date;
    QString dateFormat;
    // Data band rows carry their row number, so that the table exports can
    // rebuild rows and columns (-1 for headers, footers and titles).
    int dataRow = -1;
    int line = 0; // the band instance (a printed line of the report) it belongs to
    BandType band = BandType::MasterData;
};

struct Page {
    QSizeF size; // mm
    std::vector<PageItem> items;
};

// What one build reads, resolved in the caller's thread: the template, the styles,
// snapshots of the datasets and the answers to the template's variables.
struct BuildInput {
    Template tpl;
    StyleSheet styles;
    QString folder; // the template's folder, for picture files
    QString mainAlias;
    std::map<QString, std::shared_ptr<const DataSource>> datasets; // by upper-case alias
    QHash<QString, QVariant> variables;                            // by upper-case name
    // Also checks the template against its data while building (Document::findings).
    bool check = false;
    // A dataset is still being read (GrowingSource): the pages are laid out as its
    // rows arrive, and the page count is filled in once the read ends.
    bool growing = false;
};

// Copies the rows of a source, so that a build in the background never reads a
// dataset its owner is changing.
std::shared_ptr<const DataSource> snapshot(const DataSource& source);

// The pages of one build. Pages arrive while a background build runs; readers
// take copies of what is there.
class Document : public QObject {
    Q_OBJECT
public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    int pageCount() const;
    Page page(int index) const;
    QSizeF pageSize(int index) const;
    bool isFinished() const;
    QString error() const;
    PageSetup pageSetup() const { return m_setup; }
    // What a checking build found, one text per fault and place, in the order found:
    // a summary or group footer that reads a column whose values differ across the
    // rows it sums up (it prints one arbitrary row's value), a text that does not fit
    // its box and may not grow (its end is cut off on paper), and texts printed over
    // each other.
    QStringList findings() const;

    // Builds everything now, in this thread. Errors are thrown.
    void build(std::shared_ptr<const BuildInput> input);
    // Builds in a thread of its own; pageAdded and finished arrive queued.
    void startBuild(std::shared_ptr<const BuildInput> input);
    // Waits until the page exists or the build ended; false when it never will.
    // A dataset still being read is read on meanwhile (in its own thread).
    bool waitForPage(int index);
    void waitForFinished();
    void cancel();

signals:
    void pageAdded(int count); // also when pages were laid out again (their count filled in)
    void finished();

private:
    void addPage(Page&& p);
    void buildGrowing(const BuildInput& input);
    bool readMore(bool always); // DataSource::readMore of every dataset: false when none read
    QTimer* m_reading = nullptr;
    std::shared_ptr<const BuildInput> m_input;
    int m_nextPage = -1; // the page the next one replaces (a second layout), -1: pages are added
    std::vector<std::unique_ptr<ItemStyle>> m_styleStore; // owned styles the items point at
    friend class Builder;
    mutable QMutex m_mutex;
    std::vector<Page> m_pages;
    QStringList m_findings;
    QSet<QString> m_findingKeys;
    bool m_finished = false;
    QString m_error;
    PageSetup m_setup;
    std::atomic_bool m_cancel{false};
    QThread* m_thread = nullptr;
};

// Paints one page; scale is device pixels per millimetre. Items are clipped to
// their rectangles, so a long text never runs over its neighbours.
void paintPage(QPainter& painter, const Page& page, double scale, const QPointF& offset = {});
// Renders a page into an image at the given resolution (dots per inch).
QImage renderPage(const Page& page, double dpi);

// The font of an item in the coordinate system of the painter (0.01 mm units).
QFont itemFont(const FontSpec& spec);
// The drawing flags of a text item as wide as Width (painter units): its alignment
// and, when it wraps, word wrap; a growing text also breaks inside a word where one
// word alone is wider than the item (a long document number), so that none of it is cut.
int itemTextFlags(const ItemStyle& st, const QString& text, double width);
// The barcode of Zint for a code, as a one-bit-per-module image (null on bad data).
QImage barcodeImage(const QString& type, const QString& data, bool showText, QString* error = nullptr);

} // namespace report
