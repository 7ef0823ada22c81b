/*
 * Turns a template and its datasets into a Document and hands that to the preview, the printer or
 * an export. prepareInput works out which variables, datasets and fields the template reads, asks
 * getValue for the variables and copies the rows, so the layout works on its own input and not on
 * the caller's sources. build passes this input to a Document, either to completion or in the
 * background. print and exportTo wait until the Document is finished and throw its error before
 * they produce output. The print file and the check handler are shared by all reports of the
 * process.
 */
#include "platform/report/Report.h"
#include "platform/DbQuery.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportPreview.h"
#include <QDialog>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>
#include <stdexcept>

namespace report {

namespace {

// Used by print only when printDialog is off; a report that shows the dialog ignores it.
QString g_printFile;
std::function<void(const QString&, const QStringList&)> g_checkHandler;

// These names are not asked of getValue, so a caller's variable with the same name has no effect.
// The argument must already be upper case.
bool isBuiltIn(const QString& upper) {
    return upper == "PAGE" || upper == "PAGE#" || upper == "TOTALPAGES" || upper == "TOTALPAGES#" ||
           upper == "LINE" || upper == "LINE#";
}

// The fields each dataset's expressions read ("ALIAS" -> "FIELD", upper case).
using FieldsRead = QHash<QString, QSet<QString>>;

// Walks the expression tree down through the arguments, so a field nested inside a function call
// is found too. Keys are upper case because prepareInput looks them up that way.
void collectFields(const Expr& e, FieldsRead* fields) {
    if (e.kind == Expr::Field)
        (*fields)[e.alias.toUpper()].insert(e.name.toUpper());
    for (const ExprPtr& a : e.args)
        collectFields(*a, fields);
}

void collectExpression(const Expr& e, QSet<QString>* names, QSet<QString>* aliases, FieldsRead* fields) {
    collectNames(e, names, aliases);
    collectFields(e, fields);
}

// Names, aliases and the fields read of a template. Datasets that link bands by
// key fields are marked whole: they are copied with every field.
void collectTemplate(const Template& t, QSet<QString>* names, QSet<QString>* aliases, FieldsRead* fields,
                     QSet<QString>* whole) {
    for (const Band& b : t.bands) {
        if (!b.dataset.isEmpty())
            aliases->insert(b.dataset.toUpper());
        // Key fields are not collected one by one. A single band of this kind puts "*" into whole,
        // and prepareInput then copies every dataset it needs with all fields.
        if (b.type == BandType::DetailData || !b.masterFields.isEmpty() || !b.detailFields.isEmpty())
            whole->insert(QStringLiteral("*"));
        if (!b.condition.trimmed().isEmpty())
            collectExpression(*parseExpression(b.condition), names, aliases, fields);
        for (const ReportObject& o : b.objects) {
            if (o.kind == ObjectKind::Chart) {
                // In fields, "*" stands for the main dataset, whose alias the template does not
                // know; prepareInput moves the entry to the real alias. This differs from the "*"
                // in whole, which means all datasets.
                const QString own = (o.dataset.isEmpty() ? QStringLiteral("*") : o.dataset).toUpper();
                if (!o.dataset.isEmpty())
                    aliases->insert(own);
                (*fields)[own].insert(o.categoryField.toUpper());
                // A series may read another dataset: "Title=alias.field".
                for (const QString& spec : o.valueFields) {
                    // Takes what follows the last "=": "Sales=d.total" gives "d.total", hence
                    // alias D and field TOTAL. A plain "total" is a field of the chart's own
                    // dataset.
                    const QString field = spec.section(QLatin1Char('='), -1).trimmed();
                    if (field.contains(QLatin1Char('.'))) {
                        const QString alias = field.section(QLatin1Char('.'), 0, 0).toUpper();
                        aliases->insert(alias);
                        (*fields)[alias].insert(field.section(QLatin1Char('.'), 1).toUpper());
                    } else {
                        (*fields)[own].insert(field.toUpper());
                    }
                }
                continue;
            }
            if (o.kind == ObjectKind::Line || o.kind == ObjectKind::Rect)
                continue;
            // Literal text parts carry no expression and read nothing.
            for (const TextPart& p : parseText(expressionText(o)))
                if (p.expr)
                    collectExpression(*p.expr, names, aliases, fields);
        }
    }
}

// The rows of a dataset with only the fields a template reads (all of them when
// keep is null): a long list copies a few columns, not every one its statement has.
// A query still being read is copied as its rows arrive when growing is set, and
// read to its end first otherwise.
std::shared_ptr<const DataSource> copyRows(const DataSource& source, const QSet<QString>* keep,
                                           bool growing) {
    const auto* query = dynamic_cast<const QueryDataSource*>(&source);
    // Growing applies only to a query whose read is still running; other sources fall back to a
    // full copy.
    growing = growing && query && query->query() && query->query()->isFetching();
    // Must come before the rows are counted, or a query still being read would be copied only in
    // part.
    if (!growing)
        source.readAll();
    if (!keep && !growing)
        return snapshot(source);
    const QStringList all = source.fieldNames();
    QStringList names;
    std::vector<int> cols;
    // names and cols run in parallel, in the source's order: of ID, NAME, PRICE with NAME and
    // PRICE kept, cols is 1, 2.
    for (int c = 0; c < all.size(); ++c)
        if (!keep || keep->contains(all[c].toUpper())) {
            names << all[c];
            cols.push_back(c);
        }
    if (growing)
        return std::make_shared<GrowingSource>(query->query(), cols);
    auto copy = std::make_shared<MemoryDataSource>(names);
    const int n = source.rowCount();
    for (int r = 0; r < n; ++r) {
        QVariantList row;
        row.reserve(qsizetype(cols.size()));
        for (int c : cols)
            row.append(source.value(r, c));
        copy->addRow(row);
    }
    return copy;
}

} // namespace

Report::Report(QObject* parent) : QObject(parent) {}

Report::~Report() {
    closePreview();
}

bool Report::loadFromFile(const QString& fileName) {
    m_fileName = fileName;
    m_template = Template();
    return m_template.load(fileName);
}

bool Report::loadStyles(const QString& fileName) {
    return m_styles.load(fileName);
}

// Replaces the earlier main source. The new one goes to the front because lookups take the first
// match, so it wins over an added source with the same alias. A null source records just the
// alias.
void Report::setMainDataSet(const QString& alias, DataSource* source) {
    if (!m_mainAlias.isEmpty())
        removeDataSet(m_mainAlias);
    m_mainAlias = alias;
    if (source)
        m_sources.insert(m_sources.begin(), {alias, source});
}

void Report::addDataSet(const QString& alias, DataSource* source) {
    m_sources.emplace_back(alias, source);
}

void Report::setDataSetLink(const QString& alias, const QStringList& masterFields,
                            const QStringList& detailFields) {
    // An empty list on either side removes the link, as half a link can't join rows.
    if (masterFields.isEmpty() || detailFields.isEmpty())
        m_links.remove(alias.toUpper());
    else
        m_links.insert(alias.toUpper(), {masterFields, detailFields});
}

// Takes out the first match only, so a second source under the same alias becomes the visible one.
// A link set for the alias stays.
void Report::removeDataSet(const QString& alias) {
    for (auto it = m_sources.begin(); it != m_sources.end(); ++it)
        if (it->first.compare(alias, Qt::CaseInsensitive) == 0) {
            m_sources.erase(it);
            return;
        }
}

void Report::clearDataSets() {
    m_sources.clear();
    m_links.clear();
    m_mainAlias.clear();
}

DataSource* Report::dataSet(const QString& alias) const {
    for (const auto& s : m_sources)
        if (s.first.compare(alias, Qt::CaseInsensitive) == 0)
            return s.second;
    return nullptr;
}

QStringList Report::aliases() const {
    QStringList out;
    for (const auto& s : m_sources)
        out << s.first;
    return out;
}

std::shared_ptr<const BuildInput> Report::prepareInput(bool growing) {
    auto in = std::make_shared<BuildInput>();
    // The links are written into this copy, so m_template keeps the bands as they were loaded and
    // a later change of link takes effect at the next build.
    in->tpl = m_template;
    for (Band& b : in->tpl.bands) {
        const auto link = m_links.constFind(b.dataset.toUpper());
        // Key fields in the template go before a link set by the program.
        if (b.type == BandType::DetailData && b.masterFields.isEmpty() && link != m_links.constEnd()) {
            b.masterFields = link->first;
            b.detailFields = link->second;
        }
    }
    in->styles = m_styles;
    in->check = bool(g_checkHandler);
    in->folder = m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).absolutePath();
    in->mainAlias = m_mainAlias;
    QSet<QString> names, aliases, whole;
    FieldsRead fields;
    collectTemplate(m_template, &names, &aliases, &fields, &whole);
    // A chart without a dataset of its own reads the main one.
    if (fields.contains(QStringLiteral("*")))
        fields[m_mainAlias.toUpper()].unite(fields.take(QStringLiteral("*")));
    if (!m_mainAlias.isEmpty())
        aliases.insert(m_mainAlias.toUpper());
    for (const QString& n : names) {
        if (isBuiltIn(n))
            continue;
        QVariant v;
        // A name without an answer is left out of variables altogether.
        if (getValue && getValue(n, &v))
            in->variables.insert(n, v);
    }
    // First source of an alias wins, like the variables.
    for (const auto& s : m_sources) {
        const QString key = s.first.toUpper();
        // Datasets the template never mentions are skipped, which spares reading them; the main
        // one was added to aliases above and is copied if it has a source.
        if (!s.second || !aliases.contains(key) || in->datasets.count(key))
            continue;
        // One link on any dataset makes all copies whole, because the link's key fields are not
        // among the collected ones.
        const bool all = whole.contains(QStringLiteral("*")) || m_links.contains(key) || !m_links.isEmpty();
        const auto read = fields.constFind(key);
        static const QSet<QString> none;
        // Null means all fields. A dataset that is named but has no field read gets the empty set:
        // its copy has no columns but still one row per source row, so its length is kept.
        auto copy = copyRows(*s.second, all ? nullptr : read == fields.constEnd() ? &none : &*read, growing);
        in->growing = in->growing || dynamic_cast<const GrowingSource*>(copy.get());
        in->datasets[key] = std::move(copy);
    }
    return in;
}

std::shared_ptr<Document> Report::build(bool inBackground) {
    emit progressStarted();
    // Emits progressStopped on every way out, including an exception from prepareInput or the
    // throw below.
    struct Stop {
        Report* r;
        ~Stop() { emit r->progressStopped(); }
    } stop{this};
    auto doc = std::make_shared<Document>();
    if (g_checkHandler) {
        const QString file = m_fileName;
        // The lambda holds a weak pointer because a shared one, stored in the document's own
        // connection, would keep the document alive for good. The handler is tested again as it
        // may have been cleared since the build began.
        connect(doc.get(), &Document::finished, this, [file, d = std::weak_ptr<Document>(doc)] {
            if (const auto locked = d.lock(); locked && g_checkHandler)
                g_checkHandler(file, locked->findings());
        });
    }
    if (!inBackground) {
        doc->build(prepareInput());
        return doc;
    }
    doc->startBuild(prepareInput(true));
    // The first page is waited for, so that an error in it reaches the caller.
    if (!doc->waitForPage(0)) {
        // No first page means either an error or a document that ended without one. Once finished
        // the two can be told apart, and the document without an error is returned.
        doc->waitForFinished();
        if (!doc->error().isEmpty())
            throw std::runtime_error(doc->error().toStdString());
    }
    return doc;
}

void Report::showPreview(QWidget* host) {
    closePreview();
    auto doc = build(true);
    if (!modalPreview && host) {
        PreviewWindow* p = new PreviewWindow(this, doc, host);
        m_preview = p;
        // Its own close button ends the embedded preview: the host no longer
        // counts as showing one (the next Esc closes the window, not a hidden page).
        connect(p, &PreviewWindow::closeRequested, this, [this, p] {
            // Cleared only if it is still this preview, so a newer one is left alone. deleteLater
            // is needed because the window is still emitting the signal that led here.
            if (m_preview == p)
                m_preview = nullptr;
            p->deleteLater();
        });
        // Embedded, Ctrl+P stays the host window's own key (its preview command);
        // two actions on one key in one window would both go dead.
        p->actionPrint()->setShortcut(QKeySequence());
        m_preview->setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
        m_preview->setGeometry(0, 0, host->width(), host->height());
        m_preview->show();
        emit previewShown();
        return;
    }
    QDialog dlg(host ? host->window() : nullptr);
    dlg.setWindowTitle(QStringLiteral("Preview"));
    dlg.resize(900, 700);
    auto* lay = new QVBoxLayout(&dlg);
    lay->setContentsMargins(0, 0, 0, 0);
    m_preview = new PreviewWindow(this, doc, &dlg);
    lay->addWidget(m_preview);
    connect(m_preview, &PreviewWindow::closeRequested, &dlg, &QDialog::accept);
    // Sent before exec, which blocks until the dialog closes. A slot may already close the
    // preview; m_preview is then null, the dialog is not run and the delete below does nothing.
    emit previewShown();
    if (m_preview)
        dlg.exec();
    delete m_preview;
}

PreviewWindow* Report::previewWindow() const {
    return m_preview;
}

Designer* Report::designer() const {
    return m_designer;
}

void Report::closePreview() {
    if (m_preview) {
        PreviewWindow* p = m_preview;
        // The member is cleared before the window is asked to close, so code that runs during
        // requestClose finds no current preview and can't start closing it a second time.
        m_preview = nullptr;
        p->requestClose();
        delete p;
    }
    if (m_designer) {
        Designer* d = m_designer;
        m_designer = nullptr;
        d->close();
        delete d;
    }
}

bool Report::print() {
    return print(build());
}

bool Report::print(const std::shared_ptr<Document>& doc) {
    // A document from a background build may still be growing; waiting here ensures all pages
    // exist before the first is printed.
    doc->waitForFinished();
    if (!doc->error().isEmpty())
        throw std::runtime_error(doc->error().toStdString());
    if (!printDialog && !g_printFile.isEmpty()) {
        QPdfWriter pdf(g_printFile);
        pdf.setCreator(QStringLiteral("Primatoko"));
        paintDocument(pdf, *doc);
        return true;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (printDialog) {
        QPrintDialog dlg(&printer);
        if (dlg.exec() != QDialog::Accepted)
            return false;
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw std::runtime_error("Printer default belum terpasang");
        printer.setPrinterName(info.printerName());
    }
    paintDocument(printer, *doc);
    return true;
}

void Report::exportTo(ExportFormat format, const QString& fileName) {
    exportTo(build(), format, fileName);
}

void Report::exportTo(const std::shared_ptr<Document>& doc, ExportFormat format, const QString& fileName) {
    doc->waitForFinished();
    if (!doc->error().isEmpty())
        throw std::runtime_error(doc->error().toStdString());
    exportDocument(*doc, format, fileName);
}

void Report::design(QWidget* parent) {
    closePreview();
    m_designer = new Designer(this, parent);
    // With delete on close, close() could destroy the designer before the explicit delete in
    // closePreview, which would then free it twice.
    m_designer->setAttribute(Qt::WA_DeleteOnClose, false);
    m_designer->exec();
    delete m_designer;
}

QStringList Report::check() {
    // prepareInput returns const input, so it is copied to switch the checks on; the datasets are
    // shared pointers and their rows are not copied again. The document is built here directly, so
    // the check handler is not called.
    auto in = std::make_shared<BuildInput>(*prepareInput());
    in->check = true;
    Document doc;
    doc.build(in);
    return doc.findings();
}

void Report::setCheckHandler(
    std::function<void(const QString& fileName, const QStringList& findings)> handler) {
    g_checkHandler = std::move(handler);
}

void Report::setPrintToFile(const QString& pdfFileName) {
    g_printFile = pdfFileName;
}

QString Report::printToFile() {
    return g_printFile;
}

void paintDocument(QPagedPaintDevice& device, Document& doc) {
    // A document without pages still prints one blank sheet in the template's paper size.
    const int n = std::max(1, doc.pageCount());
    auto sizeOf = [&](int i) {
        QSizeF s = doc.pageCount() > 0 ? doc.pageSize(i)
                                       : QSizeF(doc.pageSetup().paperWidth(), doc.pageSetup().paperHeight());
        // A page size needs a positive height to be valid, so a page with none gets 10 mm.
        if (s.height() <= 0)
            s.setHeight(10);
        return s;
    };
    auto layoutOf = [&](int i) {
        // Each page carries its own size (a receipt is as long as its contents);
        // the size is given as it prints, so the orientation stays portrait.
        return QPageLayout(QPageSize(sizeOf(i), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    // The layout has to be set before the painter begins, since that starts the first page.
    device.setPageLayout(layoutOf(0));
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    QPainter p;
    if (!p.begin(&device))
        throw std::runtime_error("Tidak bisa membuka printer atau file tujuan");
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // A layout applies to the page that newPage starts, so it is set first.
            device.setPageLayout(layoutOf(i));
            device.newPage();
        }
        // Dots per millimetre: 600 dpi gives about 23.62.
        const double scale = device.logicalDpiX() / 25.4;
        if (doc.pageCount() > 0)
            paintPage(p, doc.page(i), scale);
    }
    p.end();
}

} // namespace report
