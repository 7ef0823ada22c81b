#pragma once
// TfrmLap: the base of the report windows. The user picks a report from the
// "Pilih Laporan" menu, sets the period and the window's options and previews the
// report inside the window (pnlData) or opens the designer. A report window
// re-declares _PrepareDatasetExecute: the base part first (variables and the
// "Company" dataset), then its alias, template, main statement and details.
#include "forms/BaseForm.h"
#include "units/KsReport.h"
#include <QDateTime>
#include <QVariantHash>
#include <functional>
#include <memory>
#include <vector>

class QDateTimeEdit;
class TPeriodPanel;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace db {
class Query;
class StoredProc;
} // namespace db

class TfrmLap : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmLap(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TfrmLap() override;

    // Components.
    QFrame* pnlData;
    QWidget* pnlOption;
    QToolButton* btnOptionFold; // the roll-out panel's caption
    QToolButton* btnPilihan;
    QMenu* pmLaporan;
    TPeriodPanel* pnlOptTanggal; // with lblDari, dtp1, lblSampai, dtp2 and the period buttons
    QDateTimeEdit* dtp1;
    QDateTimeEdit* dtp2;
    QWidget* pnlOptButton;
    QPushButton* btnOptCetak;
    QPushButton* btnOptLayout;

    QAction* _Cetak;
    QAction* _ThisMonth;
    QAction* _PrevMonth;
    QAction* _NextMonth;
    QAction* _Today;
    QAction* _PrevDay;
    QAction* _NextDay;
    QAction* _Layout;
    QAction* _PrepareDataset;

    // Fields.
    std::unique_ptr<TKsReport> Report;
    std::unique_ptr<db::Query> Query;     // the main query, master of the details
    std::unique_ptr<db::StoredProc> Proc; // for windows that prepare data through procedures
    std::unique_ptr<db::Query> CompanyData;
    // The main-menu number of the window: opening the designer on its shared
    // templates needs the print right there (0: no check).
    int MenuNumber = 0;
    QString BaseTitle;
    QString ReportName;

    void SetReportName(const QString& caption);
    void SetReportAlias(const QString& alias);
    void SetReportFile(const QString& fileName);
    // Values users type go in as bound parameters.
    void OpenReportQuery(const QString& sql, const QVariantHash& params = {});
    // As OpenReportQuery for a main dataset that Open fills itself (whole, before
    // the preview shows).
    void OpenReportRows(const std::function<void(db::Query&)>& open);
    // Without key fields the dataset stands beside the main one, unlinked. Returns
    // the dataset (owned by the window until the next preparation), not yet open.
    db::Query* AddDetailDataset(const QString& alias, const QString& masterFields,
                                const QString& linkedFields, const QString& sql,
                                const QVariantHash& params = {});
    // A menu entry of pmLaporan for one report: choosing it remembers the report and
    // sets the title; chosen runs after that (the window shows the options it needs).
    QAction* AddReport(const QString& caption, std::function<void()> chosen = {});
    // Puts a window's own option panel above the preview and layout buttons.
    void AddOptionPanel(QWidget* panel);
    QAction* ChosenReport() const { return m_chosen; }

    void FormCreate() override;
    void FormShow() override;
    void btnCloseClick() override;
    virtual void btnPilihanClick();
    virtual void _ThisMonthExecute(QAction* sender);
    virtual void _CetakExecute();
    virtual void _LayoutExecute();
    virtual void _PrepareDatasetExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

protected:
    // Runs the preparation and opens the main dataset on its first row (nullptr
    // when the preparation gave the report none).
    db::Query* PreparedDataset();

private:
    void runReportAction(QAction* action, bool design);
    std::vector<std::unique_ptr<db::Query>> m_details;
    QAction* m_chosen = nullptr;
    bool m_forPreview = false; // the main dataset is read while the preview shows
};

// Opens a report window from the main menu: without the view right of Menu an error
// and nothing; an open window of the class comes forward as it is; otherwise Create
// makes one, titled from Action (its own caption without one) and maximised in the
// main window. Returns the window, nullptr when refused.
TfrmLap* ShowLap(const QString& className, int menu, QAction* action,
                 const std::function<TfrmLap*()>& create);
template <class T> T* ShowLap(int menu, QAction* action = nullptr) {
    return static_cast<T*>(ShowLap(QString::fromLatin1(T::staticMetaObject.className()), menu, action,
                                   [] { return TfrmBase::Create<T>(); }));
}
