#pragma once
// TfrmData: the base of every list window. A query on the store connection shown in
// the program's grid, a keyword search (rows filtered at once, re-read from the
// server 300 ms after the last key), a footer, add/edit/delete/print actions guarded
// by the rights of one menu number, the list's print through its own report wrapper,
// and a lookup mode in which the same window is a modal picker (PickFromList).
//
// Subclasses override the handlers below, calling the inherited one first where they
// want the base behaviour; a refusal in the base (a missing right, a declined
// question) ends the whole action silently by throwing AbortAction.
#include "forms/BaseForm.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "units/KsReport.h"
#include <QHBoxLayout>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

extern const QString SAksesDitolak; // "Anda tidak diperkenankan mengakses menu ini"

class TfrmData : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmData(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TfrmData() override;

    // Components.
    QWidget* pnlData;
    QWidget* pnlBottom;
    QWidget* pnlCari;
    QLabel* lblKeyword;
    QLineEdit* edtKeyword;
    QPushButton* btnPilih;
    QPushButton* btnRefresh;
    QWidget* pnlButton;
    QPushButton* btnTambah;
    QPushButton* btnUbah;
    QPushButton* btnHapus;
    QPushButton* btnCetak;
    QPushButton* btnImport;
    QWidget* pnlGrid;
    db::Grid* dbgDaftar;
    db::Query* qryDaftar;
    QMenu* pmDaftar;
    QTimer* tmrCari;
    // The row of pnlData that holds the grid; TfrmDataDtl puts its editor beside it.
    class QHBoxLayout* DataLayout() const {
        return m_dataLayout;
    }

    QAction* _Refresh;
    QAction* _Insert;
    QAction* _Edit;
    QAction* _Delete;
    QAction* _Cetak;
    QAction* _Lihat;
    QAction* _Layout;
    QAction* _Pilih;
    QAction* _OnGetTotal;
    QAction* _OnDelete;
    QAction* _OnPrepareReport;
    QAction* _import;
    // Handlers of the hook actions; empty: the action has none.
    std::function<void()> OnLihat;
    std::function<void()> OnDeleteRow;
    std::function<void()> OnImport;

    TKsReport* Report = nullptr;
    QString BaseSQL;  // the list statement as designed
    QString WhereSQL; // what a document list's filter last appended
    db::Query* CompanyData = nullptr;
    // The item lookups: "(" typed in the keyword moves the focus into the grid
    // instead of being typed.
    bool ParenToGrid = false;
    int MenuNumber = 0;
    bool RightStatus = false, RightTambah = false, RightUbah = false, RightHapus = false, RightCetak = false;

    void SetRights(int menu);
    void SetReport(const QString& fileName, const QString& alias, db::Query* dataSet = nullptr);
    void FreeReport();
    void SetPilihMode(bool value);
    bool PilihMode() const { return m_pilihMode; }
    // A filter expression of the form " field='value' " (case ignored), applied while
    // the list is filtered; empty: none.
    void SetFilter(const QString& text);
    QString FilterText() const { return m_filterText; }
    // Fields, texts and alignments of equal length, else nothing changes.
    void SetFooter(const QStringList& fields, const QStringList& texts, const QList<Qt::Alignment>& aligns,
                   bool simple);
    // Reads the list at its first row, as the openers do (document lists filter).
    virtual void LoadList();
    // The field a "NewData" pick starts in (the first editor by default).
    virtual void FocusFirstField();

    // Handlers.
    void FormCreate() override;
    void FormShow() override;
    void btnCloseClick() override;
    void DisabledActionKey(QAction* a) override;
    virtual void _RefreshExecute();
    virtual void _InsertExecute();
    virtual void _EditExecute();
    virtual void _DeleteExecute();
    virtual void _CetakExecute();
    virtual void _LayoutExecute();
    virtual void _PilihExecute();
    virtual void _OnGetTotalExecute();
    virtual void _OnPrepareReportExecute();
    virtual void dsDaftarStateChange();
    virtual void dsDaftarDataChange(int field = -1);
    virtual void qryDaftarAfterOpen();
    virtual void qryDaftarAfterPost();
    virtual bool qryDaftarFilterRecord(int row) const;
    virtual void edtKeywordChange();
    virtual void tmrCariTimer();

    // The company dataset and report variables every list print supplies.
    virtual void ReportVariables(QStringList& names, QVariantList& values) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // Binds an action to its handler (run through RunHandler).
    void OnAction(QAction* a, std::function<void()> handler);
    bool Showing() const;
    // A row written inside a transaction tells its after-post and after-delete
    // handlers only once the transaction is over: they may show messages, and no
    // message waits for the user while a transaction holds its locks. The writer
    // calls RunDeferredAfterWrite after the commit, or DropDeferredAfterWrite
    // after the rollback.
    void RunDeferredAfterWrite();
    void DropDeferredAfterWrite();

private:
    // The constructor's parts, in the order the window is made.
    QWidget* BuildBottom();
    QWidget* BuildList();
    void CreateActions();
    void ConnectList();
    static void SetDisplayTextFunctionOnce();
    bool InWriteTransaction() const;
    QHBoxLayout* m_dataLayout;
    bool m_afterPostPending = false;
    bool m_afterDeletePending = false;
    bool m_pilihMode = false;
    QString m_filterText;
    QString m_filterField, m_filterValue;
    mutable QString m_keyword;       // the keyword last matched
    mutable QByteArray m_keywordKey; // and its search key
};

// Opens a list window from the main menu: without the view right of Menu an error
// and nothing; an open window of the class (owned by the application) comes
// forward as it is, not re-read; otherwise Create makes one, which is maximised in
// the main window, reads its list and shows. Returns the window, nullptr when refused.
TfrmData* ShowList(const QString& className, int menu, const std::function<TfrmData*()>& create);

// A modal pick from a list window made for it (no owner): the button panel shows
// with the view right of Menu; Keyword filters the list, "NewData" starts a new
// row when the add right allows. Prepare runs before the list is read (a subclass's
// extra conditions), Place once it is read (the row to start on). Read runs on the
// chosen row; false when nothing was chosen.
bool PickFromList(TfrmData* frm, int menu, const QString& keyword,
                  const std::function<void(TfrmData&)>& prepare,
                  const std::function<void(const db::Query&)>& read,
                  const std::function<void(db::Query&)>& place = {});
