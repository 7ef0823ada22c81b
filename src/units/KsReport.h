#pragma once
// TKsReport: every print of the program goes through it. One template (".fr3")
// with its optional "style.fs3", one main dataset and any number of extra ones
// under the names the template uses, variables answered by name, and a preview
// (modal or embedded in a panel), a print without a printer dialog, or the designer.
#include "platform/DbQuery.h"
#include "platform/report/Report.h"
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

enum NShowReport { srPreview = 0, srPrint = 1, srDesign = 2 };

// The "Company" dataset every print reads (documents, lists and report windows):
// one row with NamaPerusahaan, AlamatPerusahaan, TelpPerusahaan, EmailPerusahaan
// (the company texts as they are now) and Logo (the "logo" row of `setting`, NULL
// when there is none), then the given extra columns in order (a QDate value comes
// as a date). Call it before every print: it re-reads the logo and takes the
// current texts, so a settings change shows at the next print. The query is
// read-only, on conn (KsDB->FDBCon when none); an existing one is reused.
struct TCompanyColumn {
    QString Name; // a code constant
    QVariant Value;
};
void PrepareCompanyData(db::Query& query, const std::vector<TCompanyColumn>& extra = {});
std::unique_ptr<db::Query> CompanyData(db::Connection* conn = nullptr,
                                       const std::vector<TCompanyColumn>& extra = {});

class TKsReport : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TKsReport* sender)>;

    explicit TKsReport(QObject* owner = nullptr); // Create
    ~TKsReport() override;                        // Destroy

    // Published properties.
    bool ControlEnable = false;
    NShowReport ShowFor = srPreview;
    QString FileName;
    db::Query* Dataset = nullptr;
    QString Alias;
    bool DotMatrix = false;
    QPointer<QWidget> PreviewIn;
    TNotifyEvent OnPrepare;
    TNotifyEvent OnAfterShow;
    TNotifyEvent OnPreview;

    void SetVariables(const QStringList& names, const QVariantList& values);
    void AddDataset(db::Query* dataSet, const QString& alias);
    // An extra dataset whose rows print under the master row with equal key fields
    // (";"-separated lists): its statement runs once for the whole report.
    void AddDataset(db::Query* dataSet, const QString& alias, const QString& masterFields,
                    const QString& linkedFields);
    void ClearDatasets();
    // Opens Query (its statement and values set) as the main dataset. For a
    // preview only its first rows are read here: the preview stands on its first
    // page while the rest arrives, and fills in the totals and page count at the
    // end. The extra datasets are read before, since any other statement on the
    // session first reads the rest. A print or the designer reads every row.
    void OpenDataset(db::Query* Query, bool ForPreview);
    void Execute();
    void Preview();
    void Design();
    bool IsShowing() const;
    void ClosePreview();
    void AdjustPreview();
    void ScrollPreview(int wheelDelta, bool horizontal, bool zoom);

    bool Busy() const { return m_busy; }
    const QStringList& VariableNames() const { return m_varNames; }
    const QVariantList& VariableValues() const { return m_varValues; }
    int DatasetCount() const { return int(m_datasets.size()); }
    // The report object, made at the first run (nullptr before).
    report::Report* Report() const { return m_report.get(); }
    report::PreviewWindow* PreviewWindow() const;

private:
    void Prepare();
    void ControlsOff();
    void ControlsOn();
    // Handlers attached to the report at every run.
    bool ReportGetValue(const QString& name, QVariant* value) const;
    void ReportPreview();
    void ReportStartProgress();
    void ReportStopProgress();

    std::unique_ptr<report::Report> m_report;
    std::unique_ptr<report::QueryDataSource> m_mainSource;
    QStringList m_varNames;
    QVariantList m_varValues;
    struct ExtraDataset {
        QPointer<db::Query> dataset;
        QString alias;
        std::unique_ptr<report::QueryDataSource> source;
        QStringList masterFields, linkedFields;
    };
    std::vector<ExtraDataset> m_datasets;
    bool m_busy = false;
    int m_controlsOff = 0;
    bool m_wasBlocked = false;
    bool m_wasOpen = false;
    int m_rowBefore = -1;
    QPointer<db::Query> m_blocked;
};
