/*
 * Shows a Query in a table view and keeps the two on the same row, with a footer, a search panel,
 * filter fields over the columns and an optional detail panel around it. The query's signals reset
 * the model; after a reset the grid applies the column widths and visibility again and
 * syncCurrent() puts the view back on the query's row. The other way, a row chosen in the view
 * moves the query, unless m_syncing says the change came from syncCurrent(). The search text and
 * the column filters are joined into one view filter that is set on the query. The footer's
 * panelRect() is the shared source of column positions, for its own panels and for the filter
 * fields.
 */
#include "platform/DbGrid.h"
#include "platform/DisplayFormat.h"
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace db {

namespace {

// The function lives in a local static, so it exists from its first use on, however early that is;
// it stays empty until SetDisplayTextFunction() fills it.
DisplayTextFunction& displayFunction() {
    static DisplayTextFunction f;
    return f;
}

// Brings a field value to Decimal for comparing and adding. A Decimal is taken as it is and a
// double is converted directly; other types, integers among them, go through their text.
Decimal toDecimal(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble());
    return Decimal::fromString(v.toString());
}

// The formats are tried in order, day before month: "05/03/2024" and "5/3/2024" are both 5 March.
// Text that fits none gives an invalid date, which the caller must test for.
QDate parseDate(const QString& text) {
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(text, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

// Esc in these widgets is theirs (the window does not close on it).
void ownEscape(QWidget* w) {
    w->setProperty("ownsEscape", true);
}

} // namespace

// Without an operator the filter looks for its text inside the displayed text, ignoring case. With
// one, as in ">= 10", the rest is read in the value's own type and compared with the value itself.
// displayText is called just in the first case, so its cost is not paid for comparisons.
bool MatchColumnFilter(const QString& filter, const QVariant& value,
                       const std::function<QString()>& displayText) {
    const QString f = filter.trimmed();
    if (f.isEmpty())
        return true;
    // The two-character operators must come before the one-character ones: if ">" were tried
    // first, ">=5" would be split into ">" and "=5".
    static const QStringList ops = {QStringLiteral("<>"), QStringLiteral(">="), QStringLiteral("<="),
                                    QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<")};
    QString op;
    for (const QString& o : ops)
        if (f.startsWith(o)) {
            op = o;
            break;
        }
    if (op.isEmpty())
        return displayText().contains(f, Qt::CaseInsensitive);
    const QString operand = f.mid(op.size()).trimmed();
    // NULL satisfies no operator, not even "<>". An operator with nothing after it therefore also
    // drops the NULL rows.
    if (value.isNull())
        return false;
    // The sign of c tells how the value stands to the operand: -1 or less is below, 0 equal, above
    // 0 greater. The operators at the end read nothing else.
    int c = 0;
    const int type = value.typeId();
    if (type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::Double ||
        value.metaType() == QMetaType::fromType<Decimal>()) {
        bool ok = false;
        const Decimal want = Decimal::fromString(operand, &ok);
        // An operand that is not a number matches no row, whatever the operator; "<>abc" on a
        // numeric column is false too.
        if (!ok)
            return false;
        const Decimal have = toDecimal(value);
        c = have < want ? -1 : (want < have ? 1 : 0);
    } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        const QDate want = parseDate(operand);
        if (!want.isValid())
            return false;
        // A date with a time is compared by its day, so "=05/03/2024" finds every time on 5 March.
        const QDate have = type == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        c = have < want ? -1 : (want < have ? 1 : 0);
    } else {
        // Text is compared as a whole, ignoring case: "=abc" matches "ABC" but not "abcd".
        c = value.toString().compare(operand, Qt::CaseInsensitive);
    }
    if (op == QLatin1String("="))
        return c == 0;
    if (op == QLatin1String("<>"))
        return c != 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String(">="))
        return c >= 0;
    if (op == QLatin1String("<"))
        return c < 0;
    // Only "<=" is left here.
    return c <= 0;
}

// The function is shared by all grids of the program. Setting an empty one brings back the plain
// text of DbDisplayText().
void SetDisplayTextFunction(DisplayTextFunction f) {
    displayFunction() = std::move(f);
}

// A function that was set takes over completely, for Decimals too; the conversions below are the
// fallback.
QString DbDisplayText(const Query& q, int row, int column) {
    if (displayFunction())
        return displayFunction()(q, row, column);
    const QVariant v = q.value(row, column);
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    return v.toString();
}

// ---- model ----

GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The old query's connections go first, or it would go on resetting a model that no longer shows
// it. The marks are bookmarks read from the old query, so they are dropped with it. A null query
// leaves a model without rows.
void GridModel::setQuery(Query* q) {
    for (const auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_query = q;
    m_marks.clear();
    if (q) {
        m_links << connect(q, &Query::rowsChanged, this, &GridModel::reset);
        m_links << connect(q, &Query::opened, this, &GridModel::reset);
        m_links << connect(q, &Query::stateChanged, this, &GridModel::reset);
        // A change inside one row repaints that row without a reset, so the view keeps its current
        // cell and scroll position. The range test guards against a row the model does not have.
        m_links << connect(q, &Query::rowChanged, this, [this](int row) {
            if (row >= 0 && row < rowCount())
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        // Moving to another record changes only the row indicator, so the vertical header is
        // refreshed and the cells are left alone. std::max keeps the last section at 0 when there
        // are no rows.
        m_links << connect(q, &Query::currentChanged, this,
                           [this] { emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1)); });
    }
    reset();
}

// Automatic columns are rebuilt between the begin and end calls because their number may change,
// and the view may learn of that only through a reset. The view loses its current cell here; the
// grid's modelReset handler sets it again.
void GridModel::reset() {
    beginResetModel();
    if (m_autoColumns) {
        m_columns.clear();
        if (m_query && m_query->isOpen())
            for (int i = 0; i < m_query->fieldCount(); ++i) {
                GridColumn c;
                c.field = m_query->fieldDef(i).name;
                m_columns << c;
            }
    }
    endResetModel();
}

// An empty list means automatic columns: reset() then makes one for each field of the open query.
void GridModel::setColumns(const QList<GridColumn>& columns) {
    m_autoColumns = columns.isEmpty();
    if (!m_autoColumns)
        m_columns = columns;
    reset();
}

// The field is looked up by name on each call, so the result stays right when the query is opened
// again with its fields in another order. -1 stands for no query or no such column; a result of 0
// or more also tells the caller that m_query is set.
int GridModel::fieldColumn(int column) const {
    if (!m_query || column < 0 || column >= m_columns.size())
        return -1;
    return m_query->fieldIndex(m_columns[column].field);
}

int GridModel::columnOfField(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A row being inserted is not in the query's count and is shown as one more row at the end: with 5
// rows it has index 5. Code that takes a row from the view has to allow for index rowCount() of
// the query.
int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_query || !m_query->isOpen())
        return 0;
    return m_query->rowCount() + (m_query->state() == Query::State::Insert ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    const int f = fieldColumn(index.column());
    // An invalid index has column -1, for which fieldColumn() gives -1, so calling it before this
    // test does no harm. Past this point m_query is set.
    if (!index.isValid() || f < 0)
        return {};
    const GridColumn& col = m_columns[index.column()];
    // The row in edit shows its edit values.
    int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        if (col.checkBox)
            return {};
        // The column's format is used for number and date fields only; a format on any other field
        // is ignored and the text comes from DbDisplayText().
        if (!col.format.isEmpty() &&
            (isNumber(m_query->fieldDef(f).type) || isDate(m_query->fieldDef(f).type)))
            return fmt::formatValue(col.format, m_query->value(row, f));
        return DbDisplayText(*m_query, row, f);
    case Qt::EditRole:
        return m_query->value(row, f);
    case Qt::CheckStateRole: {
        if (!col.checkBox)
            return {};
        const QVariant v = m_query->value(row, f);
        // NULL is neither yes nor no and shows as the half-checked state. Otherwise zero is
        // unchecked and any other number is checked.
        if (v.isNull())
            return Qt::PartiallyChecked;
        return toDecimal(v).isZero() ? Qt::Unchecked : Qt::Checked;
    }
    case Qt::TextAlignmentRole:
        // An alignment of 0 means none was chosen: numbers then go right and the rest left.
        if (col.align)
            return int(col.align);
        return int((isNumber(m_query->fieldDef(f).type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (isMarked(row))
            return QColor(255, 255, 200);
        return {};
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return {};
        const GridColumn& c = m_columns[section];
        if (role == Qt::DisplayRole)
            return c.title.isEmpty() ? c.field : c.title;
        if (role == FieldNameRole)
            return c.field;
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }
    if (role != Qt::DisplayRole || !m_query)
        return {};
    // The row indicator: the current row, the row in edit or the new row.
    const bool current = m_query->isEditing() && m_query->state() == Query::State::Insert
                             ? section == m_query->rowCount()
                             : section == m_query->recNo();
    // During an insert the current section is the query's rowCount(), the extra row at the end;
    // otherwise it is recNo(). The other sections stay blank.
    if (!current)
        return QString();
    switch (m_query->state()) {
    case Query::State::Insert:
        return QStringLiteral("*");
    case Query::State::Edit:
        return QStringLiteral("I");
    default:
        return QStringLiteral("\u25B6");
    }
}

// m_query is used without a test because an index is valid only while there is a query: without
// one rowCount() is 0 and index() gives an invalid index.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.isValid() && m_editable && index.column() < m_columns.size() && !m_query->isReadOnly() &&
        !m_columns[index.column()].readOnly) {
        // A check box column is made checkable instead of editable, so the view toggles the box
        // and opens no text editor over it.
        f |= m_columns[index.column()].checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

// Writes into the query's current row, so the query has to stand on the edited row first. Nothing
// is emitted here: the view hears of the change through the query's own signals, to which
// setQuery() connects.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int f = fieldColumn(index.column());
    if (f < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    // No move is made when the query is already on the row, nor for the new row at index
    // rowCount(), which is no stored record to move to.
    if (index.row() != m_query->recNo() && !(m_query->isEditing() && index.row() == m_query->rowCount()))
        m_query->moveTo(index.row());
    const QString name = m_query->fieldDef(f).name;
    // Qt::Checked has the value 2, so the state is turned into 1 or 0 before it is stored.
    if (role == Qt::CheckStateRole)
        m_query->setValue(name, value.toInt() == Qt::Checked ? 1 : 0);
    else if (role == Qt::EditRole)
        m_query->setValue(name, value);
    else
        return false;
    return true;
}

// A mark is kept as a bookmark, not as a row number, and a bookmark can be read only from the
// current row. The query is therefore moved to the row, read, and moved back before the mark is
// stored. The new row of an insert is refused, as its index is rowCount().
void GridModel::setMarked(int row, bool on) {
    if (!m_query || row < 0 || row >= m_query->rowCount())
        return;
    const Query::Bookmark keep = m_query->bookmark();
    m_query->moveTo(row);
    const Query::Bookmark b = m_query->bookmark();
    m_query->gotoBookmark(keep);
    if (on)
        m_marks.insert(b);
    else
        m_marks.remove(b);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool GridModel::isMarked(int row) const {
    // This runs for each cell that is painted, so the common case of no marks must leave before
    // the query is touched.
    if (m_marks.isEmpty() || !m_query)
        return false;
    // Bookmarks are read through the current row only; the marks are few.
    auto* q = m_query.data();
    const int keep = q->recNo();
    if (row == keep)
        return m_marks.contains(q->bookmark());
    // With its signals blocked the query can visit the row and return unnoticed. Otherwise
    // currentChanged would make the grid follow it in the middle of painting.
    const QSignalBlocker block(q);
    // A row in edit must not be left just to paint another one, so while an edit is pending the
    // other rows count as unmarked.
    if (q->isEditing() || !q->moveTo(row))
        return false;
    const bool marked = m_marks.contains(q->bookmark());
    q->moveTo(keep);
    return marked;
}

void GridModel::clearMarks() {
    if (m_marks.isEmpty())
        return;
    m_marks.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// ---- footer ----

GridFooter::GridFooter(Grid* grid) : QWidget(grid), m_grid(grid) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0)); // maroon
    setPalette(p);
}

QSize GridFooter::sizeHint() const {
    return {100, fontMetrics().height() + 6};
}

// Gives a column's place in the footer's coordinates, or an empty rectangle when the column is
// hidden or out of sight. The view and the footer share their left edge, so the view's frame and
// the row indicator have to be added to the header's position.
QRect GridFooter::panelRect(int column) const {
    QTableView* v = m_grid->view();
    QHeaderView* h = v->horizontalHeader();
    if (column < 0 || column >= h->count() || h->isSectionHidden(column))
        return {};
    const int offset =
        v->frameWidth() + (v->verticalHeader()->isVisible() ? v->verticalHeader()->width() : 0);
    int x = offset + h->sectionViewportPosition(column);
    int w = h->sectionSize(column);
    // A panel scrolled partly out of sight is cut at the grid's left edge.
    if (x < offset) {
        // The width is cut before x is changed, as it needs the old x. With offset 17 and a 100
        // wide column scrolled 30 to the left, x is -13, so w becomes 100 - 30 = 70 and x becomes
        // 17.
        w -= offset - x;
        x = offset;
    }
    if (w <= 0 || x >= width())
        return {};
    return QRect(x, 0, w, height());
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    // The simple text takes the whole width in place of the column panels.
    if (m_grid->footerSimple()) {
        p.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_grid->footerSimpleText());
        return;
    }
    for (int c = 0; c < m_grid->model()->columnCount(); ++c) {
        const QRect r = panelRect(c);
        if (r.isEmpty())
            continue;
        if (m_grid->m_lowered.contains(c)) {
            // The frame has its own pen; save and restore keep that colour off the text drawn
            // next.
            p.save();
            p.setPen(palette().color(QPalette::Mid));
            // drawRect() paints one pixel beyond the width and height it is given, so the
            // rectangle is made one smaller to keep the frame inside the panel.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.restore();
        }
        p.drawText(r.adjusted(3, 0, -3, 0), int(m_grid->footerAlign(c) | Qt::AlignVCenter),
                   m_grid->footerText(c));
    }
}

// ---- search panel and column filters ----

GridSearchPanel::GridSearchPanel(Grid* grid) : QWidget(grid) {
    setObjectName(QStringLiteral("searchPanel"));
    ownEscape(this);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(2, 2, 2, 2);
    auto* label = new QLabel(QStringLiteral("Cari"), this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("searchEdit"));
    m_edit->setClearButtonEnabled(true);
    label->setBuddy(m_edit);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("searchClose"));
    m_close->setText(QStringLiteral("x"));
    // A click on the button leaves the focus in the edit. hideSearchPanel() can then see that the
    // panel had the focus and hand it to the rows.
    m_close->setFocusPolicy(Qt::NoFocus);
    h->addWidget(label);
    h->addWidget(m_edit, 1);
    h->addWidget(m_close);
}

GridTitleFilter::GridTitleFilter(Grid* grid) : QWidget(grid), m_grid(grid) {
    setObjectName(QStringLiteral("titleFilter"));
    ownEscape(this);
}

QSize GridTitleFilter::sizeHint() const {
    return {100, fontMetrics().height() + 8};
}

// Returns the field over a column, making it on first use and keeping it under the column's index.
// Its text changes go to the grid's setColumnFilter(), and its Esc and Down keys to the grid's
// eventFilter().
QLineEdit* GridTitleFilter::edit(int column) {
    if (QLineEdit* e = m_edits.value(column))
        return e;
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("filter%1").arg(column));
    e->setFrame(false);
    e->setPlaceholderText(QStringLiteral("\u2026"));
    m_edits.insert(column, e);
    e->installEventFilter(m_grid);
    connect(e, &QLineEdit::textChanged, m_grid,
            [g = m_grid, column](const QString& text) { g->setColumnFilter(column, text); });
    // place() itself calls edit() for missing fields; m_placing stops that from starting place()
    // again. A field made by any other caller is positioned here.
    if (!m_placing)
        place();
    return e;
}

void GridTitleFilter::place() {
    // The footer knows where each column stands on screen; the fields stand there too.
    const QScopedValueRollback placing(m_placing, true);
    for (int c = 0; c < m_grid->model()->columnCount(); ++c) {
        const QRect r = m_grid->footer()->panelRect(c);
        // A field is created only for a column that can be seen. For the others an existing one is
        // looked up, so that it can be hidden.
        QLineEdit* e = r.isEmpty() ? m_edits.value(c) : edit(c);
        if (!e)
            continue;
        e->setVisible(!r.isEmpty());
        if (!r.isEmpty())
            e->setGeometry(r.x(), 1, r.width() - 1, height() - 2);
    }
    // Fields beyond the last column are hidden and not deleted; they are used again if the grid
    // gets that many columns later.
    for (auto it = m_edits.begin(); it != m_edits.end(); ++it)
        if (it.key() >= m_grid->model()->columnCount())
            it.value()->hide();
}

void GridTitleFilter::resizeEvent(QResizeEvent*) {
    place();
}

// ---- grid ----

Grid::Grid(QWidget* parent) : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_model = new GridModel(this);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(true);
    m_view->setSortingEnabled(false);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->setDefaultSectionSize(17);
    m_view->verticalHeader()->setMinimumSectionSize(17);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setFixedWidth(16);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setMinimumHeight(17);
    m_footer = new GridFooter(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_search = new GridSearchPanel(this);
    m_search->hide();
    m_titleFilter = new GridTitleFilter(this);
    m_titleFilter->hide();
    m_layout->addWidget(m_search);
    m_layout->addWidget(m_titleFilter);
    m_layout->addWidget(m_view, 1);
    m_layout->addWidget(m_footer);
    m_search->edit()->installEventFilter(this);
    connect(m_search->edit(), &QLineEdit::textChanged, this, [this] { applyFilters(); });
    connect(m_search->closeButton(), &QToolButton::clicked, this, [this] { hideSearchPanel(); });
    // Both are watched because keys arrive at the view but mouse presses at its viewport.
    // eventFilter() is virtual, so EditGrid sees these events first.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    auto* h = m_view->horizontalHeader();
    // The footer panels and filter fields are separate widgets and do not move with the header.
    // Whatever shifts a column, such as resizing, reordering or scrolling, has to come through
    // here.
    auto repaintFooter = [this] {
        m_footer->update();
        if (m_titleFilter->isVisible())
            m_titleFilter->place();
    };
    connect(h, &QHeaderView::sectionResized, this, repaintFooter);
    connect(h, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(h, &QHeaderView::geometriesChanged, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(h, &QHeaderView::sectionClicked, this, &Grid::titleClicked);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &Grid::doubleClicked);
    // This is connected after setModel(), so the view has handled the reset itself before the
    // widths are set and syncCurrent() looks for the row. The handler EditGrid adds later runs
    // after this one and restores the column.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_footer->update();
        for (int c = 0; c < m_model->columns().size(); ++c) {
            const GridColumn& col = m_model->columns()[c];
            m_view->setColumnHidden(c, !col.visible);
            if (col.width > 0) {
                m_view->setColumnWidth(c, col.width);
            } else {
                // A title is never cut: a column is at least as wide as its title
                // (the widest row of a two-row one).
                const QString title = m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                // The header paints titles bold, as headerData() asks, so they have to be measured
                // bold.
                QFont bold = m_view->horizontalHeader()->font();
                bold.setBold(true);
                const QFontMetrics fm(bold);
                int need = 0;
                // "|" separates the rows of a title. For "Qty|Ordered" both parts are measured and
                // the wider one, plus 16 pixels of margin, is the width needed.
                for (const QString& part : title.split(QLatin1Char('|')))
                    need = std::max(need, fm.horizontalAdvance(part) + 16);
                // The column is only ever widened here; a wider one keeps its width.
                if (m_view->columnWidth(c) < need)
                    m_view->setColumnWidth(c, need);
            }
        }
        syncCurrent();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_footer->update(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                Query* q = query();
                // m_syncing marks a change that syncCurrent() made to follow the query; moving the
                // query for it would send the change back to where it came from.
                if (m_syncing || !q || !cur.isValid() || cur.row() == q->recNo())
                    return;
                // A row in edit keeps the grid on it: the editor posts or cancels it.
                if (q->isEditing()) {
                    // The view has already moved, so it is put back on the row in edit.
                    syncCurrent();
                    return;
                }
                q->moveTo(cur.row());
            });
}

void Grid::setQuery(Query* q) {
    for (const auto& c : m_links)
        disconnect(c);
    m_links.clear();
    // The filter is stored in the query and would go on hiding rows there after this grid has let
    // go of it. The old query has to be fetched before the model takes the new one.
    if (Query* old = query(); old && old != q && old->hasViewFilter())
        old->setViewFilter({});
    m_model->setQuery(q);
    if (q) {
        m_links << connect(q, &Query::currentChanged, this, [this] {
            syncCurrent();
            emitDetail();
        });
        // Opening needs no syncCurrent() here: the model resets on the same signal and its
        // modelReset handler does it.
        m_links << connect(q, &Query::opened, this, [this] { emitDetail(); });
    }
    // The search text and column filters stay in their fields and now apply to the new query.
    applyFilters();
}

void Grid::setColumns(const QList<GridColumn>& columns) {
    // A filter belongs to the column it was typed over.
    m_columnFilters.clear();
    // This loop runs over the old columns, so it has to come before the model takes the new ones.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (QLineEdit* e = m_titleFilter->existingEdit(c)) {
            // Without the blocker each clear() would come back through setColumnFilter(); the
            // filters are applied once, after the columns are set.
            const QSignalBlocker block(e);
            e->clear();
        }
    m_model->setColumns(columns);
    applyFilters();
    m_titleFilter->place();
}

void Grid::setColumnFormat(const QStringList& fields, const QString& format) {
    QList<GridColumn> k = m_model->columns();
    for (GridColumn& c : k)
        if (fields.contains(c.field, Qt::CaseInsensitive))
            c.format = format;
    // Goes through setColumns(), so the typed column filters are cleared, and automatic columns
    // become a fixed list from here on.
    setColumns(k);
}

void Grid::setRowIndicator(bool on) {
    m_view->verticalHeader()->setVisible(on);
    // Showing or hiding the indicator moves the columns sideways, and the footer panels with them.
    m_footer->update();
}

void Grid::setReadOnly(bool on) {
    // Two things decide whether a cell opens: the model's flags and the view's edit triggers. They
    // have to be switched together.
    m_model->setEditable(!on);
    m_view->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
}

// Moves the view to the query's row. During an insert that is the extra row at the end, index
// rowCount(), and not recNo().
void Grid::syncCurrent() {
    Query* q = query();
    if (!q)
        return;
    int row = q->recNo();
    if (q->state() == Query::State::Insert)
        row = q->rowCount();
    // An empty query has no row to go to, and the model may not show the row yet; the view is then
    // left as it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Keeps the currentRowChanged handler from answering this move with a moveTo() on the query.
    const QScopedValueRollback syncing(m_syncing, true);
    // The column is kept while the row changes. After a reset there is no current cell and
    // column() is -1, which becomes 0.
    const int col = std::max(0, m_view->currentIndex().column());
    const QModelIndex idx = m_model->index(row, std::min(col, std::max(0, m_model->columnCount() - 1)));
    m_view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    m_view->scrollTo(idx);
}

void Grid::setFooterSimple(bool on) {
    m_simple = on;
    m_footer->update();
}

void Grid::setFooterSimpleText(const QString& text) {
    m_simpleText = text;
    m_footer->update();
}

void Grid::setFooterText(int column, const QString& text, Qt::Alignment align) {
    auto& cols = m_model->columnsRef();
    if (column < 0 || column >= cols.size())
        return;
    // Setting a text replaces a count or sum the column had. The columns are changed in place
    // without a model reset, as only the footer shows the difference.
    cols[column].footer = GridColumn::Footer::Text;
    cols[column].footerText = text;
    cols[column].footerAlign = align;
    m_footer->update();
}

void Grid::setFooterLowered(int column, bool on) {
    if (on)
        m_lowered.insert(column);
    else
        m_lowered.remove(column);
    m_footer->update();
}

// The text is worked out again on each call, and the footer calls this for each visible column
// when it paints. A sum therefore goes through all rows of the query every time.
QString Grid::footerText(int column) const {
    const auto& cols = m_model->columns();
    Query* q = query();
    if (column < 0 || column >= cols.size())
        return {};
    const GridColumn& c = cols[column];
    switch (c.footer) {
    case GridColumn::Footer::Text:
        return c.footerText;
    case GridColumn::Footer::Count:
        return q && q->isOpen() ? fmt::formatFloat(QStringLiteral(",0"), q->rowCount()) : QString();
    case GridColumn::Footer::Sum: {
        const int f = m_model->fieldColumn(column);
        if (!q || !q->isOpen() || f < 0)
            return {};
        // Exact: amounts are added as decimals, never as binary fractions.
        Decimal sum;
        for (int r = 0; r < q->rowCount(); ++r) {
            const QVariant v = q->value(r, f);
            // NULL adds nothing, so a column with only NULLs sums to zero. A row still being
            // inserted lies outside rowCount() and is not added.
            if (!v.isNull())
                sum = sum + toDecimal(v);
        }
        // The footer's own format comes first, then the column's, then the general quantity
        // format.
        const QString format = !c.footerFormat.isEmpty() ? c.footerFormat
                               : !c.format.isEmpty()     ? c.format
                                                         : fmt::QuantityFormat;
        return fmt::formatDecimal(format, sum);
    }
    case GridColumn::Footer::None:
        break;
    }
    return {};
}

Qt::Alignment Grid::footerAlign(int column) const {
    const auto& cols = m_model->columns();
    return column >= 0 && column < cols.size() ? cols[column].footerAlign : Qt::AlignLeft;
}

void Grid::setTopWidget(QWidget* w) {
    m_layout->insertWidget(0, w);
}

void Grid::setBottomWidget(QWidget* w) {
    m_layout->addWidget(w);
}

// ---- search, column filters and row detail ----

void Grid::setSearchPanelEnabled(bool on) {
    m_searchEnabled = on;
    if (!on)
        hideSearchPanel();
}

void Grid::showSearchPanel() {
    if (!m_searchEnabled)
        return;
    m_search->show();
    m_search->edit()->setFocus();
    m_search->edit()->selectAll();
}

void Grid::hideSearchPanel() {
    // The focus has to be looked up before hide(), which takes it away from the panel.
    const bool hadFocus = m_search->isAncestorOf(QApplication::focusWidget());
    // Clearing fires textChanged, which runs applyFilters(): closing the panel also ends the
    // search.
    m_search->edit()->clear();
    m_search->hide();
    if (hadFocus)
        m_view->setFocus();
}

void Grid::setSearchText(const QString& text) {
    // The panel is opened with a text so that the user can see why rows are missing. With the
    // panel disabled the text still filters, but unseen.
    if (!text.isEmpty() && m_searchEnabled)
        m_search->show();
    m_search->edit()->setText(text);
}

QString Grid::searchText() const {
    return m_search->edit()->text();
}

void Grid::setTitleFilterVisible(bool on) {
    m_titleFilter->setVisible(on);
    if (on)
        m_titleFilter->place();
}

bool Grid::titleFilterVisible() const {
    // isHidden() tells whether the filter row was switched off; isVisible() would also be false
    // while the window itself is not shown yet.
    return !m_titleFilter->isHidden();
}

// Called by the program and by the field's own textChanged. For a program call with ">5" the field
// differs, so setText() brings the call back here with equal texts; that inner call stores the
// filter and applies it, and the outer one returns.
void Grid::setColumnFilter(int column, const QString& text) {
    if (column < 0 || column >= m_model->columnCount())
        return;
    if (QLineEdit* e = m_titleFilter->edit(column); e->text() != text) {
        e->setText(text); // comes back here through its change signal
        return;
    }
    if (m_columnFilters.value(column) == text)
        return;
    if (text.isEmpty())
        m_columnFilters.remove(column);
    else
        m_columnFilters.insert(column, text);
    applyFilters();
}

QString Grid::columnFilter(int column) const {
    return m_columnFilters.value(column);
}

void Grid::clearFilters() {
    // The keys are copied because setColumnFilter() removes entries from m_columnFilters while
    // this loop runs.
    const QList<int> columns = m_columnFilters.keys();
    for (int c : columns)
        setColumnFilter(c, QString());
    setSearchText(QString());
}

// Joins the search text and the column filters into one test: a row stays when it contains the
// search text and passes every column filter. It has to run again after any change to the texts,
// the columns or the query.
void Grid::applyFilters() {
    Query* q = query();
    if (!q)
        return;
    struct ColumnTest {
        QString field;
        QString filter;
        int index = -1;
    };
    // The query keeps the filter after this method has returned. Holding the list by shared
    // pointer lets copies of the filter share the field indexes found on the first row.
    auto tests = std::make_shared<QList<ColumnTest>>();
    // A filter of blanks counts as none, and one for a column that does not exist is left out.
    for (auto it = m_columnFilters.cbegin(); it != m_columnFilters.cend(); ++it)
        if (!it.value().trimmed().isEmpty() && it.key() < m_model->columnCount())
            tests->append({m_model->columns()[it.key()].field, it.value()});
    // The search key is made once here and not for each row.
    const QByteArray search = Query::searchKey(searchText().trimmed());
    if (tests->isEmpty() && search.isEmpty()) {
        // A query without a filter is left alone, which spares it a needless pass over its rows.
        if (q->hasViewFilter())
            q->setViewFilter({});
    } else {
        q->setViewFilter([tests, search](const Query& ds, int row) {
            // Rows come in order from 0 on each pass: the fields are found once a pass
            // (a re-read may have changed them).
            if (row == 0 || (!tests->isEmpty() && tests->front().index < 0))
                for (ColumnTest& t : *tests)
                    t.index = ds.fieldIndex(t.field);
            if (!search.isEmpty() && !ds.rowContains(row, search))
                return false;
            for (const ColumnTest& t : *tests) {
                // A column whose field the query does not have filters nothing out.
                if (t.index < 0)
                    continue;
                const QVariant v = ds.value(row, t.index);
                if (!MatchColumnFilter(t.filter, v, [&] {
                        // Strings are matched by their stored value; other types by
                        // DbDisplayText(), which does not know the column's own format.
                        return v.typeId() == QMetaType::QString ? v.toString()
                                                                : DbDisplayText(ds, row, t.index);
                    }))
                    return false;
            }
            return true;
        });
    }
    m_footer->update();
    emit filtersChanged();
}

void Grid::setRowDetailPanel(QWidget* panel) {
    if (m_detail == panel)
        return;
    if (m_detail)
        m_detail->hide();
    m_detail = panel;
    m_detailOpen = false;
    if (panel) {
        ownEscape(panel);
        panel->hide();
        // Esc anywhere in it closes it, before the focused control sees the key.
        panel->installEventFilter(this);
        // Only the controls the panel has now are watched, so it must be fully built before it is
        // passed in.
        for (QWidget* w : panel->findChildren<QWidget*>())
            w->installEventFilter(this);
        m_layout->addWidget(panel);
    }
}

void Grid::setRowDetailVisible(bool on) {
    if (!m_detail)
        return;
    Query* q = query();
    // This also turns a request to show into one to hide, so an open panel closes when the query
    // has no rows.
    if (on && (!q || !q->isOpen() || q->isEmpty()))
        on = false; // no row, no detail
    if (on == m_detailOpen)
        return;
    m_detailOpen = on;
    // Hiding it would hand its focus to whatever comes next: the rows take it back.
    const bool hadFocus = m_detail->isAncestorOf(QApplication::focusWidget());
    m_detail->setVisible(on);
    if (on)
        emitDetail();
    else if (hadFocus)
        m_view->setFocus();
}

// Asks the window to fill the detail panel for the current row. Nothing is sent while a row is in
// edit, and a closed or empty query closes the panel instead.
void Grid::emitDetail() {
    Query* q = query();
    if (!rowDetailVisible() || !q || q->isEditing())
        return;
    if (!q->isOpen() || q->isEmpty()) {
        setRowDetailVisible(false);
        return;
    }
    emit rowDetailPanelShow(q->recNo());
}

bool Grid::eventFilter(QObject* o, QEvent* e) {
    // The footer is repainted when a watched widget changes size; the event itself goes on as
    // usual.
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
        m_footer->update();
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    // Keys on the number pad carry an extra modifier; without it Enter and the arrows there count
    // as the plain keys.
    const Qt::KeyboardModifiers mods = ke->modifiers() & ~Qt::KeypadModifier;
    const int key = ke->key();
    if (o == m_view) {
        if (key == Qt::Key_F && mods == Qt::ControlModifier && m_searchEnabled) {
            showSearchPanel();
            return true;
        }
        // Ctrl+Down opens the detail panel and Ctrl+Up closes it. Without a panel the keys keep
        // their usual meaning in the view.
        if (m_detail && mods == Qt::ControlModifier && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            setRowDetailVisible(key == Qt::Key_Down);
            return true;
        }
        return QWidget::eventFilter(o, e);
    }
    if (o == m_search->edit()) {
        if (key == Qt::Key_Escape) {
            hideSearchPanel();
            return true;
        }
        // Down or Enter goes on to the rows and leaves the search in force; Esc above ends it.
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_view->setFocus();
            return true;
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(o); edit && m_titleFilter->isAncestorOf(edit)) {
        if (key == Qt::Key_Escape) {
            // Clears this column's filter only, through the field's textChanged. The focus stays
            // in the field.
            edit->clear();
            return true;
        }
        if (key == Qt::Key_Down) {
            m_view->setFocus();
            return true;
        }
    } else if (m_detail && key == Qt::Key_Escape &&
               (o == m_detail || m_detail->isAncestorOf(qobject_cast<QWidget*>(o)))) {
        setRowDetailVisible(false);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace db
