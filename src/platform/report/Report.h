#pragma once
// One report: a template with its style sheet, the datasets it reads by alias,
// and the answers to its variables; shown in a preview, printed, exported or
// opened in the designer.
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportXls.h"
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;
class QPagedPaintDevice;

namespace report {

class PreviewWindow;
class Designer;

enum class ExportFormat { Pdf, Csv, Xls, Odt, Rtf, Jpeg };

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // A missing file gives an empty template and false; a malformed one throws.
    bool loadFromFile(const QString& fileName);
    QString fileName() const { return m_fileName; }
    bool loadStyles(const QString& fileName); // false (no styles) when missing
    void clearStyles() { m_styles = StyleSheet(); }
    Template& tpl() { return m_template; }
    const Template& tpl() const { return m_template; }
    const StyleSheet& styles() const { return m_styles; }

    // The sources are not owned; they must live while the report uses them.
    void setMainDataSet(const QString& alias, DataSource* source);
    void addDataSet(const QString& alias, DataSource* source);
    // Links the rows of a dataset to the current row of its master band: a detail
    // band of that alias whose own key fields are empty takes these.
    void setDataSetLink(const QString& alias, const QStringList& masterFields,
                        const QStringList& detailFields);
    void removeDataSet(const QString& alias);
    void clearDataSets();
    DataSource* dataSet(const QString& alias) const;
    QStringList aliases() const;
    QString mainAlias() const { return m_mainAlias; }

    // Answers a variable the template reads; false leaves it unanswered (empty).
    std::function<bool(const QString& name, QVariant* value)> getValue;

    bool dotMatrix = false;
    bool printDialog = true;  // false: print goes straight to the default printer
    bool modalPreview = true; // false: the preview is embedded and stays after showPreview

    // Resolves variables and copies the datasets (this thread), then builds: here,
    // or in the background returning once the first page stands (for the preview).
    // A query still being read (Query::openProgressive) is read to its end first,
    // except in the background: there its first pages are laid out from the rows
    // read so far, and the rest follows as the read goes on.
    std::shared_ptr<Document> build(bool inBackground = false);
    std::shared_ptr<const BuildInput> prepareInput(bool growing = false);

    // Shows the preview: modal (returns when closed) or embedded in host.
    void showPreview(QWidget* host = nullptr);
    PreviewWindow* previewWindow() const;
    void closePreview();
    // Prints every page; with printDialog the printer dialog asks first (false
    // when it was cancelled).
    bool print();
    bool print(const std::shared_ptr<Document>& doc);
    void exportTo(ExportFormat format, const QString& fileName);
    void exportTo(const std::shared_ptr<Document>& doc, ExportFormat format, const QString& fileName);
    // Builds the report now with the template's checks on and returns what they
    // found (Document::findings): the designer shows them, tests assert none.
    QStringList check();
    // Opens the designer modally; it saves only inside the template's folder.
    void design(QWidget* parent = nullptr);
    Designer* designer() const;

    // Sends every print without a dialog to a PDF file instead of the default
    // printer (tests, and stations that keep receipts as files). Empty: printer.
    static void setPrintToFile(const QString& pdfFileName);
    static QString printToFile();
    // Every later build also checks the template against its data and hands the
    // template's file and the findings here when it is finished (tests that print
    // through the program's own windows). An empty handler: builds do not check.
    static void
    setCheckHandler(std::function<void(const QString& fileName, const QStringList& findings)> handler);

signals:
    void progressStarted();
    void progressStopped();
    void previewShown(); // after the preview exists (and is embedded)

private:
    Template m_template;
    StyleSheet m_styles;
    QString m_fileName;
    QString m_mainAlias;
    std::vector<std::pair<QString, DataSource*>> m_sources;
    QHash<QString, std::pair<QStringList, QStringList>> m_links; // by upper-case alias
    QPointer<PreviewWindow> m_preview;
    QPointer<Designer> m_designer;
};

// Paints every page of a document on a paged device (printer or PDF writer),
// each page with its own size.
void paintDocument(QPagedPaintDevice& device, Document& doc);
// The document as a table: one row per printed line, columns by position.
struct Grid {
    std::vector<double> columns; // left edges, mm
    std::vector<std::vector<QString>> rows;
    // Parallel to rows: a double where the cell shows one number, a QDate or
    // QDateTime where it shows one date (in the display format of dateFormats).
    std::vector<std::vector<QVariant>> numbers;
    std::vector<std::vector<QString>> dateFormats;
};
Grid tableOf(Document& doc);
void exportDocument(Document& doc, ExportFormat format, const QString& fileName);

} // namespace report
