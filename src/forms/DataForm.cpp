/*
 * Runs a list window: a query feeds the grid, a keyword narrows its rows, and actions add, edit,
 * delete, choose and print. The query's signals drive the rest: they set which actions are enabled
 * and recount the footer. Handlers go through RunHandler and can stop early by throwing
 * AbortAction. Work due after a post or delete is only flagged while a transaction is open, and
 * the writer must then call RunDeferredAfterWrite after the commit or DropDeferredAfterWrite after
 * a failure. FormCreate gives the query its connection, so ShowList and PickFromList call
 * EnsureCreated before they read rows.
 */
#include "forms/DataForm.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

const QString SAksesDitolak = QStringLiteral("Anda tidak diperkenankan mengakses menu ini");

namespace {

QPushButton* newButton(QWidget* parent, const QString& name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    return b;
}

} // namespace

// The order of the steps matters: BuildList hands the query to the grid, CreateActions binds the
// buttons BuildBottom made, and ConnectList needs the grid, the keyword and the timer.
TfrmData::TfrmData(QWidget* parent, QObject* owner) : TfrmBase(parent, owner) {
    setMinimumSize(800, 500);
    qryDaftar = new db::Query(nullptr, false, this);
    qryDaftar->setObjectName(QStringLiteral("qryDaftar"));
    // SQL given to this query has to mark its parameters with this character.
    qryDaftar->setParamMarker(QLatin1Char('~'));

    pnlData = new QWidget(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    ClientLayout()->addWidget(pnlData, 1);
    auto* dataV = new QVBoxLayout(pnlData);
    dataV->setContentsMargins(0, 0, 0, 0);
    dataV->setSpacing(0);
    // Added first, so the keyword row stands above the list.
    dataV->addWidget(BuildBottom());
    dataV->addWidget(BuildList(), 1);

    tmrCari = new QTimer(this);
    tmrCari->setObjectName(QStringLiteral("tmrCari"));
    // Each key release in the keyword restarts this single shot, so the list is read again 300 ms
    // after the last key and not once per letter.
    tmrCari->setInterval(300);
    tmrCari->setSingleShot(true);

    CreateActions();
    ConnectList();
}

// The keyword, its buttons and the action buttons under the list.
QWidget* TfrmData::BuildBottom() {
    pnlBottom = new QWidget(pnlData);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(45);
    auto* bottomH = new QHBoxLayout(pnlBottom);
    bottomH->setContentsMargins(4, 4, 4, 4);
    pnlCari = new QWidget(pnlBottom);
    pnlCari->setObjectName(QStringLiteral("pnlCari"));
    auto* cariH = new QHBoxLayout(pnlCari);
    cariH->setContentsMargins(0, 0, 0, 0);
    lblKeyword = new QLabel(QStringLiteral("Pencarian"), pnlCari);
    lblKeyword->setObjectName(QStringLiteral("lblKeyword"));
    lblKeyword->setStyleSheet(QStringLiteral("font-weight: bold; color: maroon;"));
    edtKeyword = new QLineEdit(pnlCari);
    edtKeyword->setObjectName(QStringLiteral("edtKeyword"));
    QFont kf(QStringLiteral("Arial"));
    kf.setPixelSize(15);
    edtKeyword->setFont(kf);
    btnPilih = newButton(pnlCari, QStringLiteral("btnPilih"));
    btnRefresh = newButton(pnlCari, QStringLiteral("btnRefresh"));
    btnRefresh->setText(QStringLiteral("Refresh"));
    // A click on Refresh leaves the keyboard where it was, for example in the keyword.
    btnRefresh->setFocusPolicy(Qt::NoFocus);
    cariH->addWidget(lblKeyword);
    cariH->addWidget(edtKeyword, 1);
    cariH->addWidget(btnPilih);
    cariH->addWidget(btnRefresh);
    bottomH->addWidget(pnlCari, 1);

    pnlButton = new QWidget(pnlBottom);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    pnlButton->setMinimumWidth(330);
    auto* btnH = new QHBoxLayout(pnlButton);
    btnH->setContentsMargins(0, 0, 0, 0);
    btnTambah = newButton(pnlButton, QStringLiteral("btnTambah"));
    btnUbah = newButton(pnlButton, QStringLiteral("btnUbah"));
    btnHapus = newButton(pnlButton, QStringLiteral("btnHapus"));
    btnCetak = newButton(pnlButton, QStringLiteral("btnCetak"));
    btnImport = newButton(pnlButton, QStringLiteral("btnImport"));
    for (QPushButton* b : {btnTambah, btnUbah, btnHapus, btnCetak, btnImport})
        btnH->addWidget(b);
    bottomH->addWidget(pnlButton);
    return pnlBottom;
}

// The list, in a row that descendants may put panels beside (DataLayout).
QWidget* TfrmData::BuildList() {
    auto* row = new QWidget(pnlData);
    m_dataLayout = new QHBoxLayout(row);
    m_dataLayout->setContentsMargins(0, 0, 0, 0);
    m_dataLayout->setSpacing(0);
    pnlGrid = new QWidget(row);
    pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
    auto* gridV = new QVBoxLayout(pnlGrid);
    gridV->setContentsMargins(0, 0, 0, 0);
    dbgDaftar = new db::Grid(pnlGrid);
    dbgDaftar->setObjectName(QStringLiteral("dbgDaftar"));
    dbgDaftar->setQuery(qryDaftar);
    // Without this policy the view never sends the signal that CreateActions uses to open
    // pmDaftar.
    dbgDaftar->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    gridV->addWidget(dbgDaftar);
    m_dataLayout->addWidget(pnlGrid, 1);
    return row;
}

// The actions with their keys, buttons and the list's menu.
void TfrmData::CreateActions() {
    _Refresh = NewAction(QStringLiteral("_Refresh"), QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5), 4);
    _Insert =
        NewAction(QStringLiteral("_Insert"), QStringLiteral("&Tambah"), QKeySequence(Qt::Key_Insert), 1);
    _Edit = NewAction(QStringLiteral("_Edit"), QStringLiteral("&Ubah"), QKeySequence(Qt::Key_F2), 2);
    _Edit->setToolTip(QStringLiteral("Ubah"));
    _Delete = NewAction(QStringLiteral("_Delete"), QStringLiteral("&Hapus"),
                        QKeySequence(Qt::SHIFT | Qt::Key_Delete), 3);
    _Delete->setToolTip(QStringLiteral("Hapus"));
    _Cetak =
        NewAction(QStringLiteral("_Cetak"), QStringLiteral("Cetak"), QKeySequence(Qt::CTRL | Qt::Key_P), 6);
    _Cetak->setToolTip(QStringLiteral("Cetak Laporan"));
    // Stays hidden until SetReport gives the window a report.
    _Cetak->setVisible(false);
    _Lihat = NewAction(QStringLiteral("_Lihat"), QStringLiteral("Lihat Detail"), QKeySequence(), 5);
    _Layout = NewAction(QStringLiteral("_Layout"), QStringLiteral("Layout"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), 12);
    _Layout->setToolTip(QStringLiteral("Atur Layout Laporan"));
    _Pilih = NewAction(QStringLiteral("_Pilih"), QStringLiteral("&Pilih"),
                       QKeySequence(Qt::CTRL | Qt::Key_Return), 8);
    // Replaces the single key given above, so that both the main Return and the keypad's Enter
    // choose.
    _Pilih->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    _Pilih->setVisible(false);
    _OnGetTotal = NewAction(QStringLiteral("_OnGetTotal"), QStringLiteral("On Get Total"), QKeySequence());
    _OnDelete = NewAction(QStringLiteral("_OnDelete"), QStringLiteral("On Delete"), QKeySequence());
    _OnPrepareReport =
        NewAction(QStringLiteral("_OnPrepareReport"), QStringLiteral("_OnPrepareReport"), QKeySequence());
    _import = NewAction(QStringLiteral("_import"), QStringLiteral("&Import"), QKeySequence(), 16);
    _import->setVisible(false);
    // A window that sets OnImport also has to show and enable the action.
    _import->setEnabled(false);

    // The handlers are called when the action fires, not when it is connected. A subclass's
    // override of _InsertExecute, for one, therefore runs although the connection is made in the
    // base constructor.
    OnAction(_Refresh, [this] { _RefreshExecute(); });
    OnAction(_Insert, [this] { _InsertExecute(); });
    OnAction(_Edit, [this] { _EditExecute(); });
    OnAction(_Delete, [this] { _DeleteExecute(); });
    OnAction(_Cetak, [this] { _CetakExecute(); });
    OnAction(_Layout, [this] { _LayoutExecute(); });
    OnAction(_Pilih, [this] { _PilihExecute(); });
    OnAction(_OnGetTotal, [this] { _OnGetTotalExecute(); });
    OnAction(_OnPrepareReport, [this] { _OnPrepareReportExecute(); });
    OnAction(_Lihat, [this] {
        if (OnLihat)
            OnLihat();
    });
    OnAction(_import, [this] {
        if (OnImport)
            OnImport();
    });

    BindAction(btnPilih, _Pilih);
    BindAction(btnTambah, _Insert);
    BindAction(btnUbah, _Edit);
    BindAction(btnHapus, _Delete);
    BindAction(btnCetak, _Cetak);
    BindAction(btnImport, _import);
    connect(btnRefresh, &QPushButton::clicked, this,
            [this] { RunHandler(qryDaftar, [this] { _RefreshExecute(); }); });

    pmDaftar = new QMenu(this);
    pmDaftar->setObjectName(QStringLiteral("pmDaftar"));
    pmDaftar->addAction(_Refresh);
    pmDaftar->addSeparator();
    pmDaftar->addAction(_Insert);
    pmDaftar->addAction(_Edit);
    pmDaftar->addAction(_Delete);
    pmDaftar->addSeparator();
    pmDaftar->addAction(_Cetak);
    connect(dbgDaftar->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        focusNextChild(); // pmDaftarPopup
        // A scroll area reports the point in its viewport's coordinates. Mapped from the view
        // itself, the menu would be off by the size of the headers.
        pmDaftar->popup(dbgDaftar->view()->viewport()->mapToGlobal(p));
    });
}

// The rows' events, the keyword's search and the grid's clicks.
void TfrmData::ConnectList() {
    connect(qryDaftar, &db::Query::stateChanged, this,
            [this] { RunHandler(qryDaftar, [this] { dsDaftarStateChange(); }); });
    // Moving to another row and a change of the row set both count as a change of the whole row,
    // passed on as -1. Only fieldChanged names a field.
    auto dataChange = [this] { RunHandler(qryDaftar, [this] { dsDaftarDataChange(-1); }); };
    connect(qryDaftar, &db::Query::currentChanged, this, dataChange);
    connect(qryDaftar, &db::Query::rowsChanged, this, dataChange);
    connect(qryDaftar, &db::Query::fieldChanged, this,
            [this](int f) { RunHandler(qryDaftar, [this, f] { dsDaftarDataChange(f); }); });
    connect(qryDaftar, &db::Query::opened, this,
            [this] { RunHandler(qryDaftar, [this] { qryDaftarAfterOpen(); }); });
    connect(qryDaftar, &db::Query::afterRefresh, this,
            [this] { RunHandler(qryDaftar, [this] { _OnGetTotalExecute(); }); });
    // Inside a transaction the work is only flagged: a handler may show a message, and the
    // transaction would stay open until the user answered it.
    connect(qryDaftar, &db::Query::afterDelete, this, [this] {
        if (InWriteTransaction())
            m_afterDeletePending = true;
        else
            RunHandler(qryDaftar, [this] { _OnGetTotalExecute(); });
    });
    connect(qryDaftar, &db::Query::afterPost, this, [this] {
        if (InWriteTransaction())
            m_afterPostPending = true;
        else
            RunHandler(qryDaftar, [this] { qryDaftarAfterPost(); });
    });
    // Asked row by row while the query is filtered; it tests the condition from SetFilter as well
    // as the keyword.
    qryDaftar->setFilterRecord([this](const db::Query&, int row) { return qryDaftarFilterRecord(row); });

    connect(edtKeyword, &QLineEdit::textChanged, this,
            [this] { RunHandler(qryDaftar, [this] { edtKeywordChange(); }); });
    edtKeyword->installEventFilter(this);
    dbgDaftar->view()->installEventFilter(this);
    connect(tmrCari, &QTimer::timeout, this, [this] { RunHandler(qryDaftar, [this] { tmrCariTimer(); }); });
    connect(dbgDaftar, &db::Grid::titleClicked, this, [this](int column) {
        RunHandler(qryDaftar, [this, column] { SortByColumn(dbgDaftar->view(), column); });
    });
    // The grid's own filters change the rows as much as the keyword does.
    connect(dbgDaftar, &db::Grid::filtersChanged, this,
            [this] { RunHandler(qryDaftar, [this] { _OnGetTotalExecute(); }); });
    // In a window opened for choosing, a double click chooses. Elsewhere it edits, and if neither
    // action is shown and enabled it does nothing.
    connect(dbgDaftar, &db::Grid::doubleClicked, this, [this] {
        if (_Pilih->isVisible() && _Pilih->isEnabled())
            _Pilih->trigger();
        else if (_Edit->isVisible() && _Edit->isEnabled())
            _Edit->trigger();
    });
}

TfrmData::~TfrmData() {
    FreeReport();
}

// Every handler attached here gets the same treatment of its exceptions, so it may throw
// AbortAction to stop.
void TfrmData::OnAction(QAction* a, std::function<void()> handler) {
    connect(a, &QAction::triggered, this, [this, h = std::move(handler)] { RunHandler(qryDaftar, h); });
}

bool TfrmData::Showing() const {
    return isVisible();
}

void TfrmData::FormCreate() {
    TfrmBase::FormCreate();
    if (KsDB)
        qryDaftar->setConnection(KsDB->FDBCon);
    // Keeps the SQL as it stands at creation, so a statement set on the query later does not reach
    // BaseSQL.
    BaseSQL = qryDaftar->sql();
    SetActionGlyphs({btnTambah, btnUbah, btnHapus, btnCetak, btnImport, btnPilih});
    SetGlyph(btnRefresh, 4);
    SetDisplayTextFunctionOnce();
}

void TfrmData::SetDisplayTextFunctionOnce() {
    // The display function is set for the whole program, not per window, so the first window
    // created does it for all.
    static bool done = false;
    if (!done) {
        db::SetDisplayTextFunction(&FieldDisplayText);
        done = true;
    }
}

void TfrmData::FormShow() {
    TfrmBase::FormShow();
    // Asks for the hidden flags of the two halves, which hold whatever the parent's state. The
    // strip goes only when both halves are hidden.
    pnlBottom->setVisible(!pnlButton->isHidden() || !pnlCari->isHidden());
    // dsDaftarDataChange does nothing before the window shows, so the actions get their first real
    // state here.
    RunHandler(qryDaftar, [this] {
        dsDaftarStateChange();
        dsDaftarDataChange(-1);
    });
}

// Closes one layer per call: first it cancels the row in edit, then it closes the report preview,
// and only with neither of these does the window itself close.
void TfrmData::btnCloseClick() {
    if (qryDaftar->isEditing()) {
        qryDaftar->cancel();
        return;
    }
    if (Report && Report->IsShowing()) {
        Report->ClosePreview();
        return;
    }
    TfrmBase::btnCloseClick();
}

void TfrmData::DisabledActionKey(QAction* a) {
    // Add, edit and delete stand disabled without their right, yet their keys say
    // why: each handler checks its own right first and shows the refusal.
    if (a == _Insert && !RightTambah)
        _InsertExecute();
    else if (a == _Edit && !RightUbah)
        _EditExecute();
    else if (a == _Delete && !RightHapus)
        _DeleteExecute();
}

// Only stores the rights. The actions take them on at the next dsDaftarDataChange, so they are
// best set before the window shows.
void TfrmData::SetRights(int menu) {
    MenuNumber = menu;
    RightStatus = HasRight(menu, haStatus);
    RightTambah = HasRight(menu, haTambah);
    RightUbah = HasRight(menu, haUbah);
    RightHapus = HasRight(menu, haHapus);
    RightCetak = HasRight(menu, haCetak);
}

void TfrmData::SetReport(const QString& fileName, const QString& alias, db::Query* dataSet) {
    // The first report stays: a later call changes nothing unless FreeReport has run in between.
    if (fileName.isEmpty() || Report)
        return;
    _Cetak->setVisible(true);
    Report = new TKsReport(this);
    Report->FileName = fileName;
    Report->Alias = alias;
    // Without a data set of its own the report prints the list's rows.
    Report->Dataset = dataSet ? dataSet : qryDaftar;
    Report->PreviewIn = pnlData;
    Report->ControlEnable = false;
    Report->OnPrepare = [this](TKsReport*) { _OnPrepareReportExecute(); };
}

void TfrmData::FreeReport() {
    if (!Report)
        return;
    if (Report->IsShowing())
        Report->ClosePreview();
    delete Report;
    // Cleared because the close, wheel and resize handlers take a non-null pointer for a live
    // report.
    Report = nullptr;
}

void TfrmData::SetPilihMode(bool value) {
    m_pilihMode = value;
    _Pilih->setVisible(value);
    // The choose and refresh buttons take turns: while choosing, btnPilih is shown and can be
    // reached by Tab, otherwise btnRefresh stands in its place.
    btnPilih->setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
    btnPilih->setVisible(value);
    btnRefresh->setVisible(!value);
}

void TfrmData::SetFilter(const QString& text) {
    m_filterText = text;
    // The old condition goes first, so a text that does not match the pattern leaves no field
    // condition at all.
    m_filterField.clear();
    m_filterValue.clear();
    // Understands one comparison of a field with a quoted text and nothing more. KODE = 'A''1'
    // gives the field KODE and the value A'1, the doubled quote being read as one.
    static const QRegularExpression expr(QStringLiteral("^\\s*(\\w+)\\s*=\\s*'((?:[^']|'')*)'\\s*$"));
    const auto m = expr.match(text);
    if (m.hasMatch()) {
        m_filterField = m.captured(1);
        m_filterValue = m.captured(2).replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    // On an unfiltered query the condition is only stored; it takes effect when filtering is next
    // turned on.
    if (qryDaftar->isFiltered())
        qryDaftar->refilter();
    _OnGetTotalExecute();
}

void TfrmData::SetFooter(const QStringList& fields, const QStringList& texts,
                         const QList<Qt::Alignment>& aligns, bool simple) {
    // The three lists describe the same cells by position, so lists of unequal length are ignored
    // as a whole.
    if (fields.size() != texts.size() || texts.size() != aligns.size())
        return;
    dbgDaftar->setFooterSimple(simple);
    // A simple footer is one text across the whole width: only the first text is used and the
    // field names do not matter.
    if (simple) {
        dbgDaftar->setFooterSimpleText(texts.value(0));
        return;
    }
    for (int i = 0; i < fields.size(); ++i) {
        // A field that has no column in the grid is skipped without touching the others.
        const int c = dbgDaftar->model()->columnOfField(fields[i]);
        if (c < 0)
            continue;
        dbgDaftar->setFooterText(c, texts[i], aligns[i]);
        dbgDaftar->setFooterLowered(c, true);
    }
}

void TfrmData::LoadList() {
    RefreshQuery(qryDaftar, 2);
}

void TfrmData::FocusFirstField() {
    edtKeyword->setFocus();
}

void TfrmData::_RefreshExecute() {
    // The list is about to be read anyway; a search still pending would read it a second time.
    tmrCari->stop();
    RefreshQuery(qryDaftar, 0);
    dbgDaftar->model()->clearMarks();
}

void TfrmData::_InsertExecute() {
    if (!RightTambah)
        AbortWithError(SAksesDitolak);
}

void TfrmData::_EditExecute() {
    // Editing with no row is not refused, it simply has nothing to act on. This method checks the
    // right only, and starting the edit is left to the subclass.
    if (qryDaftar->isOpen() && !qryDaftar->isEmpty() && !RightUbah)
        AbortWithError(SAksesDitolak);
}

void TfrmData::_DeleteExecute() {
    // Having a row, having the right and the user's consent are tested in that order, so nobody is
    // asked to confirm a deletion that cannot happen. A subclass calls this first and deletes
    // after it returns.
    if (!qryDaftar->isOpen() || qryDaftar->isEmpty())
        throw AbortAction();
    if (!RightHapus)
        AbortWithError(SAksesDitolak);
    if (!Confirm(QStringLiteral("Yakin ingin menghapus data?")))
        throw AbortAction();
}

void TfrmData::_CetakExecute() {
    if (!Report)
        throw AbortAction();
    if (Report->Dataset) {
        // The list is read again so that the print shows its current rows. The data set is tested
        // afterwards, since the refresh may have left it empty.
        _RefreshExecute();
        if (!Report->Dataset->isOpen() || Report->Dataset->isEmpty())
            throw AbortAction();
    }
    if (!RightCetak)
        AbortWithError(SAksesDitolak);
    Report->Preview();
}

void TfrmData::_LayoutExecute() {
    if (!Report)
        throw AbortAction();
    // The layout is shared by every station: only who may print may change it.
    if (!RightCetak)
        AbortWithError(SAksesDitolak);
    Report->Design();
}

void TfrmData::_PilihExecute() {
    // A choice typed ahead of the pending search takes the row the list shows once
    // it has run.
    if (tmrCari->isActive())
        tmrCariTimer();
    if (!qryDaftar->isOpen() || qryDaftar->isEmpty()) {
        // With no row to choose, the window stays open and the keyboard returns to the keyword for
        // another search.
        if (edtKeyword->isVisible() && edtKeyword->isEnabled())
            edtKeyword->setFocus();
        return;
    }
    // Ends the modal run with the result PickFromList tests for; the chosen row is simply the
    // query's current one.
    SetModalResult(mrOk);
}

void TfrmData::_OnGetTotalExecute() {
    // Counts the query's rows, so twelve rows read "12 data". A closed query leaves the footer as
    // it was.
    if (qryDaftar->isOpen())
        SetFooter({QString()}, {QString::number(qryDaftar->rowCount()) + QStringLiteral(" data")},
                  {Qt::AlignLeft}, true);
}

void TfrmData::ReportVariables(QStringList& names, QVariantList& values) const {
    // Names and values pair up by position, so a change to one list needs the same change in the
    // other. Both are assigned afresh here, so an override has to call this before it appends its
    // own.
    names = {QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
             QStringLiteral("TelpPerusahaan"), QStringLiteral("Judul"), QStringLiteral("NamaUser")};
    values = {Company[cpNama], Company[cpAlamat], Company[cpTelp], windowTitle(), CurrentUser.Nama};
}

void TfrmData::_OnPrepareReportExecute() {
    if (!Report)
        return;
    QStringList names;
    QVariantList values;
    ReportVariables(names, values);
    Report->SetVariables(names, values);
    // Created and handed to the report on the first preparation only; later ones just fill the
    // same query again, so the report does not get the data set twice.
    if (!CompanyData) {
        CompanyData = new db::Query(qryDaftar->connection(), true, this);
        CompanyData->setObjectName(QStringLiteral("CompanyData"));
        PrepareCompanyData(*CompanyData);
        Report->AddDataset(CompanyData, QStringLiteral("Company"));
    } else {
        PrepareCompanyData(*CompanyData);
    }
}

void TfrmData::dsDaftarStateChange() {
    // A row in edit cannot be chosen until it is posted or cancelled.
    _Pilih->setEnabled(!qryDaftar->isEditing());
}

void TfrmData::dsDaftarDataChange(int) {
    if (!Showing())
        return;
    const bool rows = qryDaftar->isOpen() && !qryDaftar->isEmpty();
    // Adding is the one action here that needs no row. The others also want a current row, and
    // printing wants a report with a file name besides.
    _Insert->setEnabled(_Insert->isVisible() && RightTambah);
    _Lihat->setEnabled(_Lihat->isVisible() && RightStatus && rows);
    _Edit->setEnabled(_Edit->isVisible() && RightUbah && rows);
    _Delete->setEnabled(_Delete->isVisible() && RightHapus && rows);
    _Cetak->setEnabled(_Cetak->isVisible() && RightCetak && Report && !Report->FileName.isEmpty() && rows);
}

void TfrmData::qryDaftarAfterOpen() {
    // The formats are set on the fields at each opening, before the footer is counted.
    SetDisplayFormats(*qryDaftar);
    _OnGetTotalExecute();
}

void TfrmData::qryDaftarAfterPost() {
    // A saved row that does not match the keyword would vanish from the list at once, so the
    // search is dropped. With no keyword the filter stays as it is.
    if (!edtKeyword->text().trimmed().isEmpty()) {
        // Keeps edtKeywordChange from running on the cleared text, since the filter is switched
        // off by hand just below.
        const QSignalBlocker block(edtKeyword);
        edtKeyword->clear();
        qryDaftar->setFiltered(false);
        SetFilter(QString());
    }
}

bool TfrmData::qryDaftarFilterRecord(int row) const {
    if (!m_filterField.isEmpty()) {
        const int f = qryDaftar->fieldIndex(m_filterField);
        // A condition on a field the query lacks hides nothing. Otherwise the whole value must
        // match, letter case aside.
        if (f >= 0 && qryDaftar->value(row, f).toString().compare(m_filterValue, Qt::CaseInsensitive) != 0)
            return false;
    }
    const QString keyword = edtKeyword->text();
    // A keyword of blanks alone lets every row through.
    if (keyword.trimmed().isEmpty())
        return true;
    // Folded once per keyword, not once per row.
    if (keyword != m_keyword) {
        m_keyword = keyword;
        m_keywordKey = db::Query::searchKey(keyword);
    }
    // Only the prepared key is compared; it must always belong to the text in m_keyword, which is
    // why the two are set together above.
    return qryDaftar->rowContains(row, m_keywordKey);
}

void TfrmData::edtKeywordChange() {
    const bool on = !edtKeyword->text().isEmpty();
    // Switching the filter on or off and testing the rows again are separate calls: going from
    // "ab" to "abc" leaves the filter on, so the rows need refilter().
    if (qryDaftar->isFiltered() != on)
        qryDaftar->setFiltered(on);
    else if (on)
        qryDaftar->refilter();
    _OnGetTotalExecute();
}

void TfrmData::tmrCariTimer() {
    // _PilihExecute also calls this directly while the timer still runs; unless stopped, it would
    // fire again and repeat the read.
    tmrCari->stop();
    _Pilih->setEnabled(!qryDaftar->isEditing());
    RefreshQuery(qryDaftar, 0);
}

bool TfrmData::eventFilter(QObject* o, QEvent* e) {
    if (o == edtKeyword) {
        // The repeats of a key held down are left out, so only its final release starts the wait.
        if (e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat()) {
            tmrCari->start();
        } else if (e->type() == QEvent::KeyPress) {
            const auto* ke = static_cast<QKeyEvent*>(e);
            const bool toGrid =
                ke->key() == Qt::Key_Down || (ParenToGrid && ke->text() == QLatin1String("("));
            if (toGrid && dbgDaftar->view()->isEnabled() && dbgDaftar->view()->isVisible()) {
                dbgDaftar->view()->setFocus();
                // The key is consumed: otherwise a "(" that moves to the grid would also be typed
                // into the keyword.
                return true;
            }
        }
    } else if (o == dbgDaftar->view() && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // These keys choose only where choosing is on; in other windows they keep their usual
        // meaning in the grid.
        if ((key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) && _Pilih->isVisible() &&
            _Pilih->isEnabled()) {
            _Pilih->trigger();
            return true;
        }
    }
    return TfrmBase::eventFilter(o, e);
}

void TfrmData::wheelEvent(QWheelEvent* e) {
    // While a preview is open the wheel belongs to it, and the state of Ctrl is handed on with the
    // movement.
    if (Report && Report->IsShowing()) {
        Report->ScrollPreview(e->angleDelta().y(), false, e->modifiers() & Qt::ControlModifier);
        e->accept();
        return;
    }
    TfrmBase::wheelEvent(e);
}

void TfrmData::resizeEvent(QResizeEvent* e) {
    TfrmBase::resizeEvent(e);
    if (Report)
        Report->AdjustPreview();
}

// ---- openers and pickers ----

TfrmData* ShowList(const QString& className, int menu, const std::function<TfrmData*()>& create) {
    // The right is checked before the search for an open window, so one opened earlier is not
    // brought forward without it either.
    if (!HasRight(menu, haStatus)) {
        ShowError(SAksesDitolak);
        return nullptr;
    }
    if (auto* open = qobject_cast<TfrmData*>(FindForm(className, nullptr, true))) {
        open->ShowMdiChild(); // forward, as it is
        return open;
    }
    TfrmData* frm = create();
    try {
        frm->EnsureCreated();
    } catch (...) {
        delete frm; // a window whose creation failed does not open
        throw;
    }
    frm->SetWindowState(Qt::WindowMaximized);
    // Loaded before it is shown, so the window appears with its rows in place.
    frm->LoadList();
    frm->ShowMdiChild();
    return frm;
}

bool PickFromList(TfrmData* frm, int menu, const QString& keyword,
                  const std::function<void(TfrmData&)>& prepare,
                  const std::function<void(const db::Query&)>& read,
                  const std::function<void(db::Query&)>& place) {
    frm->EnsureCreated();
    frm->pnlButton->setVisible(HasRight(menu, haStatus));
    frm->SetPilihMode(true);
    // Runs after creation and before the first read, so what it sets on the form already applies
    // to the rows read below.
    if (prepare)
        prepare(*frm);
    // "NewData" is a command, not a search text: the picker then opens on a new row, provided the
    // user may add one.
    const bool newData = keyword == QLatin1String("NewData");
    // Changing the text already turns the filter on, so the rows read next are narrowed from the
    // start.
    if (!newData)
        frm->edtKeyword->setText(keyword);
    RefreshQuery(frm->qryDaftar, 2);
    if (place && frm->qryDaftar->isOpen())
        place(*frm->qryDaftar);
    // Queued now but run by the event loop that ShowModal starts, when the window can take the
    // focus. With frm as its context it is dropped should the form be gone by then.
    QTimer::singleShot(0, frm, [frm, newData, menu] {
        if (!newData) {
            // The keyword stands selected: typing replaces it.
            frm->edtKeyword->setFocus();
            frm->edtKeyword->selectAll();
        } else if (HasRight(menu, haTambah)) {
            RunHandler(frm->qryDaftar, [frm] { frm->_InsertExecute(); });
            frm->FocusFirstField();
        }
    });
    const int result = frm->ShowModal();
    // Closing any other way, or with no row left, counts as no choice, and read is not called. The
    // form is not deleted here on either path.
    if (result != mrOk || !frm->qryDaftar->isOpen() || frm->qryDaftar->isEmpty())
        return false;
    // The row is read while the query still stands on it, before the caller can do anything with
    // the form.
    read(*frm->qryDaftar);
    return true;
}

bool TfrmData::InWriteTransaction() const {
    const db::Connection* c = qryDaftar->connection();
    return c && c->inTransaction();
}

void TfrmData::RunDeferredAfterWrite() {
    // Both flags are taken and cleared before either handler runs, so a write made inside a
    // handler can set them anew without being lost or run twice.
    const bool post = std::exchange(m_afterPostPending, false);
    const bool del = std::exchange(m_afterDeletePending, false);
    if (post)
        RunHandler(qryDaftar, [this] { qryDaftarAfterPost(); });
    if (del)
        RunHandler(qryDaftar, [this] { _OnGetTotalExecute(); });
}

void TfrmData::DropDeferredAfterWrite() {
    m_afterPostPending = m_afterDeletePending = false;
}
