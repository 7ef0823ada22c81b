/*
 * Drives a report window from the choice of a report to its preview or its designer. Both buttons
 * trigger actions that pass through runReportAction to _CetakExecute or _LayoutExecute; these call
 * PreparedDataset, which runs the virtual _PrepareDatasetExecute to fill Report with variables and
 * datasets. Report is handed plain pointers to queries the window owns, so it must let go of them
 * before they are freed. FormCreate has to run before any preparation, because it creates Query
 * and, where none was set, Report.
 */
#include "forms/LapForm.h"
#include "forms/PeriodPanel.h"
#include "forms/TombolLipat.h"
#include "platform/DbQuery.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QString SFoldCaption = QStringLiteral("Klik untuk menyembunyikan/menampilkan pilihan >>>");

// Drops the single ampersands that mark a shortcut and turns a doubled one into a plain one. The
// pairs are parked as 0x1F first, or the removal would eat them too: "A && &B" becomes "A & B".
QString withoutAccelerator(QString caption) {
    caption.replace(QStringLiteral("&&"), QString(QChar(0x1F)));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(0x1F), QLatin1Char('&'));
    return caption;
}

} // namespace

TfrmLap::TfrmLap(QWidget* parent, QObject* owner) : TfrmBase(parent, owner) {
    setMinimumSize(700, 500);
    resize(900, 600);

    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(2);
    ClientLayout()->addWidget(body, 1);

    // The roll-out option panel at the left: 265 wide open, 22 folded.
    pnlOption = new QWidget(body);
    pnlOption->setObjectName(QStringLiteral("pnlOption"));
    pnlOption->setFixedWidth(265);
    auto* opt = new QVBoxLayout(pnlOption);
    opt->setContentsMargins(2, 2, 2, 2);
    btnOptionFold = new TTombolLipat(QStringLiteral("btnOptionFold"), SFoldCaption, pnlOption);
    opt->addWidget(btnOptionFold);
    auto* optBody = new QWidget(pnlOption);
    auto* optBodyLayout = new QVBoxLayout(optBody);
    optBodyLayout->setContentsMargins(0, 0, 0, 0);
    opt->addWidget(optBody, 1);
    // isHidden asks for the body's own flag, so the toggle works even while a parent is not shown.
    OnClick(btnOptionFold, [this, optBody] {
        const bool open = optBody->isHidden();
        optBody->setVisible(open);
        pnlOption->setFixedWidth(open ? 265 : 22);
    });

    pmLaporan = new QMenu(this);
    pmLaporan->setObjectName(QStringLiteral("pmLaporan"));
    btnPilihan = new QToolButton(optBody);
    btnPilihan->setObjectName(QStringLiteral("btnPilihan"));
    btnPilihan->setText(QStringLiteral("Pilih Laporan"));
    QFont bold = btnPilihan->font();
    bold.setBold(true);
    btnPilihan->setFont(bold);
    btnPilihan->setArrowType(Qt::DownArrow);
    btnPilihan->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnPilihan->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    optBodyLayout->addWidget(btnPilihan);
    OnClick(btnPilihan, [this] { btnPilihanClick(); });

    pnlOptTanggal = new TPeriodPanel(optBody, TPeriodPanel::ForReport);
    dtp1 = pnlOptTanggal->dtp1;
    dtp2 = pnlOptTanggal->dtp2;
    optBodyLayout->addWidget(pnlOptTanggal);

    pnlOptButton = new QWidget(optBody);
    pnlOptButton->setObjectName(QStringLiteral("pnlOptButton"));
    auto* buttons = new QHBoxLayout(pnlOptButton);
    btnOptCetak = new QPushButton(QStringLiteral("Pratinjau"), pnlOptButton);
    btnOptCetak->setObjectName(QStringLiteral("btnOptCetak"));
    btnOptLayout = new QPushButton(QStringLiteral("Layout"), pnlOptButton);
    btnOptLayout->setObjectName(QStringLiteral("btnOptLayout"));
    for (QPushButton* b : {btnOptCetak, btnOptLayout}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    optBodyLayout->addWidget(pnlOptButton);
    optBodyLayout->addStretch(1);
    bodyLayout->addWidget(pnlOption);

    pnlData = new QFrame(body);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    pnlData->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlData->installEventFilter(this);
    bodyLayout->addWidget(pnlData, 1);

    _Cetak = NewAction(QStringLiteral("_Cetak"), QStringLiteral("Pratinjau"),
                       QKeySequence(Qt::CTRL | Qt::Key_P), 10);
    _Cetak->setToolTip(QStringLiteral("Pratinjau Laporan"));
    _ThisMonth = pnlOptTanggal->_ThisMonth;
    _PrevMonth = pnlOptTanggal->_PrevMonth;
    _NextMonth = pnlOptTanggal->_NextMonth;
    _Today = pnlOptTanggal->_Today;
    _PrevDay = pnlOptTanggal->_PrevDay;
    _NextDay = pnlOptTanggal->_NextDay;
    _Layout = NewAction(QStringLiteral("_Layout"), QStringLiteral("Layout"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), 12);
    _Layout->setToolTip(QStringLiteral("Atur Layout Laporan"));
    _PrepareDataset = NewAction(QStringLiteral("_PrepareDataset"), QStringLiteral("Prepare"), {});

    // The panel connected its own handlers while it was being built, so these run second and see
    // the new dates.
    for (QAction* a : {_ThisMonth, _PrevMonth, _NextMonth, _Today, _PrevDay, _NextDay})
        OnTrigger(a, [this, a] { _ThisMonthExecute(a); });

    OnTrigger(_Cetak, [this] { runReportAction(_Cetak, false); });
    OnTrigger(_Layout, [this] { runReportAction(_Layout, true); });
    OnTrigger(_PrepareDataset, [this] { _PrepareDatasetExecute(); });
    // The buttons trigger the actions instead of calling the methods, so an action that
    // runReportAction has disabled ignores its button as well as its shortcut.
    connect(btnOptCetak, &QPushButton::clicked, _Cetak, &QAction::trigger);
    connect(btnOptLayout, &QPushButton::clicked, _Layout, &QAction::trigger);
}

TfrmLap::~TfrmLap() {
    // The preview reads the datasets: it goes first.
    Report.reset();
    m_details.clear();
    CompanyData.reset();
    Query.reset();
    Proc.reset();
}

void TfrmLap::FormCreate() {
    TfrmBase::FormCreate();
    // A Report set before this call is kept, and its PreviewIn is left alone.
    if (!Report) {
        Report = std::make_unique<TKsReport>();
        Report->PreviewIn = pnlData;
    }
    Query = std::make_unique<db::Query>(KsDB->FDBCon, true);
    Proc = std::make_unique<db::StoredProc>(KsDB->FDBCon);
    pnlOptTanggal->SetMonth(ComputerNow());
}

void TfrmLap::FormShow() {
    TfrmBase::FormShow();
    // Read while still empty, at the first show: SetReportName later puts " :: " and the report's
    // name into the title, and reading it again would stack one name on another.
    if (BaseTitle.isEmpty())
        BaseTitle = pnlTitle->text().trimmed().replace(QStringLiteral("&&"), QStringLiteral("&"));
}

bool TfrmLap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlData && event->type() == QEvent::Resize && Report)
        Report->AdjustPreview();
    return TfrmBase::eventFilter(watched, event);
}

void TfrmLap::wheelEvent(QWheelEvent* event) {
    if (Report)
        Report->ScrollPreview(event->angleDelta().y(), false, event->modifiers() & Qt::ControlModifier);
    event->accept();
}

void TfrmLap::btnCloseClick() {
    // The first close ends the preview and keeps the window; with no preview showing, the base
    // class closes as usual.
    if (Report && Report->IsShowing())
        Report->ClosePreview();
    else
        TfrmBase::btnCloseClick();
}

void TfrmLap::btnPilihanClick() {
    pmLaporan->popup(QCursor::pos());
}

QAction* TfrmLap::AddReport(const QString& caption, std::function<void()> chosen) {
    QAction* a = pmLaporan->addAction(caption);
    // The choice and the title are set before chosen runs, so the callback can already read
    // ChosenReport and ReportName.
    OnTrigger(a, [this, a, caption, chosen] {
        m_chosen = a;
        SetReportName(caption);
        if (chosen)
            chosen();
    });
    return a;
}

void TfrmLap::AddOptionPanel(QWidget* panel) {
    // Inserting at the index of pnlOptButton pushes it down by one, so panels stand in the order
    // they were added: A, then B, then the buttons.
    auto* lay = qobject_cast<QVBoxLayout*>(pnlOptButton->parentWidget()->layout());
    lay->insertWidget(lay->indexOf(pnlOptButton), panel);
}

void TfrmLap::SetReportName(const QString& caption) {
    ReportName = caption;
    SetTitle(pnlTitle, BaseTitle + QStringLiteral(" :: ") + withoutAccelerator(caption));
}

void TfrmLap::SetReportAlias(const QString& alias) {
    Report->Alias = alias;
}

void TfrmLap::SetReportFile(const QString& fileName) {
    Report->FileName = fileName;
}

void TfrmLap::OpenReportQuery(const QString& sql, const QVariantHash& params) {
    // The same query object serves one report after another, so the old parameters are dropped
    // before the new ones are bound; a value of the last report could otherwise linger.
    Query->close();
    Query->setSql(sql);
    Query->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        Query->setParam(it.key(), it.value());
    // Every detail dataset is one of the report's: a preview reads them first.
    Report->OpenDataset(Query.get(), m_forPreview);
}

// open gets a closed query without parameters and has to fill it. The report receives the dataset
// after open returns, so an exception there leaves Report->Dataset as it was.
void TfrmLap::OpenReportRows(const std::function<void(db::Query&)>& open) {
    Query->close();
    Query->clearParams();
    open(*Query);
    Report->Dataset = Query.get();
}

// m_details owns the query while the report and the caller hold its plain pointer; moving the
// unique_ptr or growing the vector does not move the query itself. With just one of the two key
// lists given, the dataset is added unlinked.
db::Query* TfrmLap::AddDetailDataset(const QString& alias, const QString& masterFields,
                                     const QString& linkedFields, const QString& sql,
                                     const QVariantHash& params) {
    auto q = std::make_unique<db::Query>(KsDB->FDBCon, true);
    q->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
    // Linked only when both lists are given; the report opens it at its next run.
    if (!masterFields.isEmpty() && !linkedFields.isEmpty())
        Report->AddDataset(q.get(), alias, masterFields, linkedFields);
    else
        Report->AddDataset(q.get(), alias);
    m_details.push_back(std::move(q));
    return m_details.back().get();
}

void TfrmLap::_ThisMonthExecute(QAction*) {
    // The panel has set the dates before this runs; nothing is re-read, the
    // period is used at the next preview. Report windows add to it here.
}

// An override must call this before adding its own datasets, because it clears the report's list
// and would drop them. The variables' names and values pair up by position, so a new one goes into
// both lists at the same place.
void TfrmLap::_PrepareDatasetExecute() {
    Report->SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                          QStringLiteral("TelpPerusahaan"), QStringLiteral("Judul"), QStringLiteral("Tgl1"),
                          QStringLiteral("Tanggal1"), QStringLiteral("Tgl2"), QStringLiteral("Tanggal2"),
                          QStringLiteral("NamaUser"), QStringLiteral("cabang")},
                         {Company[cpNama], Company[cpAlamat], Company[cpTelp], windowTitle(),
                          dtp1->dateTime(), dtp1->dateTime(), dtp2->dateTime(), dtp2->dateTime(),
                          CurrentUser.Nama, Company[cpTelp]});
    const std::vector<TCompanyColumn> extra{{QStringLiteral("Judul"), windowTitle()},
                                            {QStringLiteral("NamaLaporan"), ReportName},
                                            {QStringLiteral("Tgl1"), dtp1->date()},
                                            {QStringLiteral("Tgl2"), dtp2->date()},
                                            {QStringLiteral("NamaUser"), CurrentUser.Nama}};
    if (!CompanyData)
        CompanyData = std::make_unique<db::Query>(KsDB->FDBCon, true);
    PrepareCompanyData(*CompanyData, extra);
    // The report lets go of its datasets before m_details frees them; the other way round it would
    // briefly hold pointers to deleted queries.
    Report->ClearDatasets();
    m_details.clear();
    Report->AddDataset(CompanyData.get(), QStringLiteral("Company"));
}

db::Query* TfrmLap::PreparedDataset() {
    // Called directly: a failed preparation must end the action, not go on with
    // the previous report's dataset.
    _PrepareDatasetExecute();
    db::Query* main = Report->Dataset;
    if (main) {
        // A window may hand over a dataset it has not opened yet or one already read further; both
        // end up open and on the first row.
        if (!main->isOpen())
            main->open();
        main->first();
    }
    return main;
}

void TfrmLap::_CetakExecute() {
    db::Query* main = nullptr;
    {
        // The flag holds just while the preparation runs, where OpenReportQuery reads it. The
        // guard clears it even when the preparation throws, so a later layout run does not open
        // its data as for a preview.
        m_forPreview = true;
        const auto done = qScopeGuard([this] { m_forPreview = false; });
        main = PreparedDataset();
    }
    if (!main)
        return;
    // Only the preview insists on rows; the designer opens on an empty dataset too.
    if (main->isEmpty()) {
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }
    Report->Preview();
}

void TfrmLap::_LayoutExecute() {
    // The templates are shared by every station: changing them is a print right.
    if (MenuNumber > 0 && !HasRight(MenuNumber, haCetak)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return;
    }
    if (PreparedDataset())
        Report->Design();
}

// Standard exceptions from either action end here and are shown to the user. The action stays
// disabled during the run, so a second Ctrl+P cannot start it again from within.
void TfrmLap::runReportAction(QAction* action, bool design) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    action->setEnabled(false);
    try {
        if (design)
            _LayoutExecute();
        else
            _CetakExecute();
    } catch (const std::exception& e) {
        // Action and cursor are restored before the message, so the box does not open under the
        // wait cursor.
        action->setEnabled(true);
        QApplication::restoreOverrideCursor();
        ShowDBError(this, e);
        return;
    }
    action->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

TfrmLap* ShowLap(const QString& className, int menu, QAction* action,
                 const std::function<TfrmLap*()>& create) {
    if (!HasRight(menu, haStatus)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return nullptr;
    }
    // A failed search and a form of another class both give null and lead to a new window. Title
    // and state are set for a new one alone, so an open window keeps the report name in its title.
    auto* f = qobject_cast<TfrmLap*>(FindForm(className));
    if (!f) {
        f = create();
        if (action)
            f->SetTitleFromAction(action);
        else
            f->SetTitle(f->pnlTitle, f->windowTitle());
        f->SetWindowState(Qt::WindowMaximized);
    }
    f->ShowMdiChild();
    return f;
}
