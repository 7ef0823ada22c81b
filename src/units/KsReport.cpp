/*
 * Runs a report template over a main query and optional extra queries, as a preview, a print or in
 * the designer. Execute drives a run: it silences the main query's signals, lets Prepare load the
 * template and register the data, opens the query, shows or prints, and then restores everything
 * in one closing step, also after an error. The report object is made once and reused, while its
 * datasets and styles are set anew at each run. The rest builds the one-row company dataset that
 * templates read beside their own data.
 */
#include "units/KsReport.h"
#include "platform/FileLookup.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QDir>
#include <QFileInfo>

TKsReport::TKsReport(QObject* owner) : QObject(owner) {
    // The exporters, the designer and the check-box object are part of the
    // report library itself; the report object is made at the first run.
}

TKsReport::~TKsReport() {
    if (m_report)
        m_report->closePreview();
    // The report was given plain pointers to the data sources, so it goes before them. Left to the
    // members' own destruction order, the sources would go first.
    m_report.reset();
    m_mainSource.reset();
    ClearDatasets();
}

void TKsReport::SetVariables(const QStringList& names, const QVariantList& values) {
    // Empty lists or lists of different length are ignored and the earlier variables stay.
    // ReportGetValue relies on names and values having the same length.
    if (names.isEmpty() || names.size() != values.size())
        return;
    m_varNames = names;
    m_varValues = values;
}

void TKsReport::AddDataset(db::Query* dataSet, const QString& alias) {
    ExtraDataset e;
    e.dataset = dataSet;
    e.alias = alias;
    // The query is not owned: the entry holds a guarded pointer that turns null when the query is
    // destroyed. The report learns of the entry in Prepare.
    e.source = std::make_unique<report::QueryDataSource>(dataSet);
    m_datasets.push_back(std::move(e));
}

void TKsReport::AddDataset(db::Query* dataSet, const QString& alias, const QString& masterFields,
                           const QString& linkedFields) {
    AddDataset(dataSet, alias);
    auto fields = [](const QString& list) {
        QStringList out;
        // Empty parts are dropped and blanks trimmed, so "id; no;" gives the two names "id" and
        // "no".
        for (const QString& f : list.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            out << f.trimmed();
        return out;
    };
    m_datasets.back().masterFields = fields(masterFields);
    m_datasets.back().linkedFields = fields(linkedFields);
}

void TKsReport::ClearDatasets() {
    // The report lets go of the aliases before the sources behind them are destroyed.
    if (m_report)
        for (const ExtraDataset& e : m_datasets)
            m_report->removeDataSet(e.alias);
    m_datasets.clear();
}

// The first name that matches without regard to case wins. For an unknown name value is left
// untouched and false is returned.
bool TKsReport::ReportGetValue(const QString& name, QVariant* value) const {
    for (int i = 0; i < m_varNames.size(); ++i)
        if (m_varNames[i].compare(name, Qt::CaseInsensitive) == 0) {
            *value = m_varValues.value(i);
            return true;
        }
    return false;
}

void TKsReport::ReportPreview() {
    // The report embeds the preview borderless into PreviewIn before it signals.
    if (OnPreview)
        OnPreview(this);
}

void TKsReport::ReportStartProgress() {
    m_busy = true;
    ControlsOff();
}

void TKsReport::ReportStopProgress() {
    m_busy = false;
    // The move to the first row comes before ControlsOn, while signals are still blocked, so the
    // grids are told of the row change once at the end.
    if (Dataset && Dataset->isOpen())
        Dataset->first();
    ControlsOn();
}

// Grids follow the dataset through its signals; blocking them keeps the grids
// still while the report reads. The report reads rows by index, so the current
// row moves only when the run puts it back on the first row.
void TKsReport::ControlsOff() {
    if (!Dataset)
        return;
    // Calls nest, and the outermost one alone records the state to restore. The query is
    // remembered in m_blocked, so the same one is released even if Dataset is changed meanwhile.
    if (m_controlsOff++ == 0) {
        m_blocked = Dataset;
        m_rowBefore = Dataset->recNo();
        m_wasOpen = Dataset->isOpen();
        m_wasBlocked = Dataset->blockSignals(true);
    }
}

void TKsReport::ControlsOn() {
    // A surplus call does nothing, which also covers a ControlsOff that was not counted because
    // there was no Dataset.
    if (m_controlsOff == 0)
        return;
    if (--m_controlsOff == 0 && m_blocked) {
        // The block must be lifted before the signals below, or they would not be delivered. A
        // query that was already blocked by someone else stays blocked and gets none of them.
        m_blocked->blockSignals(m_wasBlocked);
        // What the grids missed while switched off, told once.
        if (!m_wasBlocked && !m_wasOpen && m_blocked->isOpen()) {
            emit m_blocked->opened();
            emit m_blocked->rowsChanged();
        }
        if (!m_wasBlocked && m_blocked->isOpen() && m_blocked->recNo() != m_rowBefore)
            emit m_blocked->currentChanged(m_blocked->recNo());
        m_blocked = nullptr;
    }
}

void TKsReport::Prepare() {
    // The signals are connected here, together with the making of the report, so that later runs
    // do not connect them a second time.
    if (!m_report) {
        m_report = std::make_unique<report::Report>();
        m_mainSource = std::make_unique<report::QueryDataSource>();
        connect(m_report.get(), &report::Report::previewShown, this, [this] {
            if (ShowFor == srPreview)
                ReportPreview();
        });
        connect(m_report.get(), &report::Report::progressStarted, this, [this] { ReportStartProgress(); });
        connect(m_report.get(), &report::Report::progressStopped, this, [this] { ReportStopProgress(); });
    }
    // The handler runs before the properties are read below, so it can still change the file name,
    // alias, variables or extra datasets for this run.
    if (OnPrepare)
        OnPrepare(this);

    m_mainSource->setQuery(Dataset);
    m_report->clearDataSets();
    m_report->setMainDataSet(Alias, m_mainSource.get());
    m_report->dotMatrix = DotMatrix;
    m_report->modalPreview = !PreviewIn;
    m_report->getValue = [this](const QString& name, QVariant* value) { return ReportGetValue(name, value); };

    // Template names are matched without regard to case inside their folder.
    QString file = FileName;
    if (!file.isEmpty()) {
        const QFileInfo fi(file);
        // When nothing matches, the full path is passed on as it is and loading deals with it.
        const QString found = FindFileNoCase(fi.absoluteFilePath());
        file = found.isEmpty() ? fi.absoluteFilePath() : found;
    }
    m_report->loadFromFile(file);
    // Styles of an earlier run must not carry over when this template's folder has no style file.
    m_report->clearStyles();
    if (!FileName.isEmpty()) {
        const QString style =
            FindFileNoCase(QFileInfo(FileName).absoluteDir().filePath(QStringLiteral("style.fs3")));
        if (!style.isEmpty())
            m_report->loadStyles(style);
    }
    for (ExtraDataset& e : m_datasets) {
        // Extra datasets that are already open keep their rows and are not run again. One whose
        // query has been destroyed is registered without a source.
        if (e.dataset && !e.dataset->isOpen())
            e.dataset->open();
        e.source->setQuery(e.dataset);
        m_report->addDataSet(e.alias, e.dataset ? e.source.get() : nullptr);
        m_report->setDataSetLink(e.alias, e.masterFields, e.linkedFields);
    }
}

void TKsReport::OpenDataset(db::Query* Query, bool ForPreview) {
    Dataset = Query;
    if (!ForPreview) {
        Query->open();
        return;
    }
    // Extra datasets must be added before this call to be opened ahead of the main query; Prepare
    // then finds them open and runs no statement for them.
    for (ExtraDataset& e : m_datasets)
        if (e.dataset && !e.dataset->isOpen())
            e.dataset->open();
    Query->openProgressive();
}

void TKsReport::Execute() {
    if (IsShowing())
        ClosePreview();
    m_busy = true;
    if (!ControlEnable)
        ControlsOff();
    // Shared by the normal and the failing path, so that the busy mark and the blocked signals are
    // undone either way.
    auto finish = [this] {
        m_busy = false;
        if (Dataset && Dataset->isOpen())
            Dataset->first();
        // With ControlEnable off the count goes to 1 in Execute, 2 at progress start, 1 at
        // progress stop and 0 here. If the stop is missing, it is still 1 after this call and the
        // loop below takes it to 0.
        if (!ControlEnable)
            ControlsOn();
        // A progress start without its stop (an engine error) must not leave the
        // grids switched off.
        while (m_controlsOff > 0)
            ControlsOn();
    };
    try {
        Prepare();
        if (Dataset && !Dataset->isOpen())
            Dataset->open();
        // Without rows the preview and the print are skipped silently, yet OnAfterShow is still
        // called.
        const bool hasRows = Dataset && Dataset->isOpen() && Dataset->rowCount() > 0;
        switch (ShowFor) {
        case srPreview:
            if (hasRows) {
                m_report->printDialog = true;
                m_report->showPreview(PreviewIn);
            }
            break;
        case srPrint:
            if (hasRows) {
                m_report->printDialog = false;
                m_report->print();
            }
            break;
        case srDesign:
            // The designer opens also on an empty dataset, so that documents and
            // reports without rows yet can be laid out.
            m_report->printDialog = true;
            m_report->design(PreviewIn ? PreviewIn->window() : nullptr);
            break;
        }
        if (OnAfterShow)
            OnAfterShow(this);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TKsReport::Preview() {
    ShowFor = srPreview;
    Execute();
}

void TKsReport::Design() {
    ShowFor = srDesign;
    Execute();
}

report::PreviewWindow* TKsReport::PreviewWindow() const {
    return m_report ? m_report->previewWindow() : nullptr;
}

bool TKsReport::IsShowing() const {
    if (!m_report)
        return false;
    // A modal preview does not count, since PreviewIn is empty then; an open designer does.
    return (PreviewIn && m_report->previewWindow()) || m_report->designer();
}

void TKsReport::ClosePreview() {
    if (m_report)
        m_report->closePreview();
}

void TKsReport::AdjustPreview() {
    if (PreviewIn && PreviewWindow())
        PreviewWindow()->setGeometry(0, 0, PreviewIn->width(), PreviewIn->height());
}

void TKsReport::ScrollPreview(int wheelDelta, bool horizontal, bool zoom) {
    if (auto* p = PreviewWindow())
        p->scrollWheel(wheelDelta, horizontal, zoom);
}

void PrepareCompanyData(db::Query& query, const std::vector<TCompanyColumn>& extra) {
    // The logo is a subselect, so its absence gives NULL in that column and the single row still
    // comes.
    QString sql = QStringLiteral("SELECT :nama AS NamaPerusahaan, :alamat AS AlamatPerusahaan, "
                                 ":telp AS TelpPerusahaan, :email AS EmailPerusahaan, "
                                 "(SELECT s.nilai FROM setting s WHERE s.nama = 'logo' LIMIT 1) AS Logo");
    query.close();
    // A reused query must not keep x0, x1 and so on from an earlier call with more extra columns.
    query.clearParams();
    query.setParam(QStringLiteral("nama"), Company[cpNama]);
    query.setParam(QStringLiteral("alamat"), Company[cpAlamat]);
    query.setParam(QStringLiteral("telp"), Company[cpTelp]);
    query.setParam(QStringLiteral("email"), Company[cpEmail]);
    for (size_t i = 0; i < extra.size(); ++i) {
        const QString param = QStringLiteral("x%1").arg(i);
        // The cast gives the column a date type. A QDate as the second extra becomes CAST(:x1 AS
        // DATE); the value is bound, while the name goes into the text and is therefore quoted.
        const bool isDate = extra[i].Value.typeId() == QMetaType::QDate;
        const QString column =
            isDate ? QStringLiteral(", CAST(:%1 AS DATE) AS %2") : QStringLiteral(", :%1 AS %2");
        sql += column.arg(param, db::Connection::quoteName(extra[i].Name));
        query.setParam(param, extra[i].Value);
    }
    query.setSql(sql);
    query.open();
}

std::unique_ptr<db::Query> CompanyData(db::Connection* conn, const std::vector<TCompanyColumn>& extra) {
    auto q = std::make_unique<db::Query>(conn ? conn : KsDB->FDBCon, true);
    PrepareCompanyData(*q, extra);
    return q;
}
