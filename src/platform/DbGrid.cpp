#include "platform/DbGrid.h"
#include "platform/DisplayFormat.h"
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace db {

namespace {

DisplayTextFunction& displayFunction() {
    static DisplayTextFunction f;
    return f;
}

bool isNumber(FieldType t) {
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float ||
           t == FieldType::Decimal;
}

Decimal toDecimal(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble());
    return Decimal::fromString(v.toString());
}

} // namespace

void SetDisplayTextFunction(DisplayTextFunction f) {
    displayFunction() = std::move(f);
}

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
        m_links << connect(q, &Query::rowChanged, this, [this](int row) {
            if (row >= 0 && row < rowCount())
                emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        m_links << connect(q, &Query::currentChanged, this,
                           [this] { emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1)); });
    }
    reset();
}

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

void GridModel::setColumns(const QList<GridColumn>& columns) {
    m_autoColumns = columns.isEmpty();
    if (!m_autoColumns)
        m_columns = columns;
    reset();
}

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
    if (!index.isValid() || f < 0)
        return {};
    const GridColumn& col = m_columns[index.column()];
    // The row in edit shows its edit values.
    int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return col.checkBox ? QVariant() : QVariant(DbDisplayText(*m_query, row, f));
    case Qt::EditRole:
        return m_query->value(row, f);
    case Qt::CheckStateRole: {
        if (!col.checkBox)
            return {};
        const QVariant v = m_query->value(row, f);
        if (v.isNull())
            return Qt::PartiallyChecked;
        return toDecimal(v).isZero() ? Qt::Unchecked : Qt::Checked;
    }
    case Qt::TextAlignmentRole:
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

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.isValid() && m_editable && index.column() < m_columns.size() && !m_query->isReadOnly() &&
        !m_columns[index.column()].readOnly) {
        f |= m_columns[index.column()].checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    }
    return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int f = fieldColumn(index.column());
    if (f < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (index.row() != m_query->recNo() && !(m_query->isEditing() && index.row() == m_query->rowCount()))
        m_query->moveTo(index.row());
    const QString name = m_query->fieldDef(f).name;
    if (role == Qt::CheckStateRole)
        m_query->setValue(name, value.toInt() == Qt::Checked ? 1 : 0);
    else if (role == Qt::EditRole)
        m_query->setValue(name, value);
    else
        return false;
    return true;
}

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
    if (m_marks.isEmpty() || !m_query)
        return false;
    // Bookmarks are read through the current row only; the marks are few.
    auto* q = m_query.data();
    const int keep = q->recNo();
    if (row == keep)
        return m_marks.contains(q->bookmark());
    const QSignalBlocker block(q);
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
            p.save();
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.restore();
        }
        p.drawText(r.adjusted(3, 0, -3, 0), int(m_grid->footerAlign(c) | Qt::AlignVCenter),
                   m_grid->footerText(c));
    }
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
    m_layout->addWidget(m_view, 1);
    m_layout->addWidget(m_footer);
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);

    auto* h = m_view->horizontalHeader();
    auto repaintFooter = [this] { m_footer->update(); };
    connect(h, &QHeaderView::sectionResized, this, repaintFooter);
    connect(h, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(h, &QHeaderView::geometriesChanged, this, repaintFooter);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    connect(h, &QHeaderView::sectionClicked, this, &Grid::titleClicked);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &Grid::doubleClicked);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_footer->update();
        for (int c = 0; c < m_model->columns().size(); ++c) {
            const GridColumn& col = m_model->columns()[c];
            m_view->setColumnHidden(c, !col.visible);
            if (col.width > 0)
                m_view->setColumnWidth(c, col.width);
        }
        syncCurrent();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { m_footer->update(); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                Query* q = query();
                if (m_syncing || !q || !cur.isValid() || cur.row() == q->recNo())
                    return;
                // A row in edit keeps the grid on it: the editor posts or cancels it.
                if (q->isEditing()) {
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
    m_model->setQuery(q);
    if (q)
        m_links << connect(q, &Query::currentChanged, this, [this] { syncCurrent(); });
}

void Grid::setColumns(const QList<GridColumn>& columns) {
    m_model->setColumns(columns);
}

void Grid::setRowIndicator(bool on) {
    m_view->verticalHeader()->setVisible(on);
    m_footer->update();
}

void Grid::setReadOnly(bool on) {
    m_model->setEditable(!on);
    m_view->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
}

void Grid::syncCurrent() {
    Query* q = query();
    if (!q)
        return;
    int row = q->recNo();
    if (q->state() == Query::State::Insert)
        row = q->rowCount();
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_syncing = true;
    const int col = std::max(0, m_view->currentIndex().column());
    const QModelIndex idx = m_model->index(row, std::min(col, std::max(0, m_model->columnCount() - 1)));
    m_view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    m_view->scrollTo(idx);
    m_syncing = false;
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
        return q && q->isOpen() ? QString::number(q->rowCount()) : QString();
    case GridColumn::Footer::Sum: {
        const int f = m_model->fieldColumn(column);
        if (!q || !q->isOpen() || f < 0)
            return {};
        // Exact: amounts are added as decimals, never as binary fractions.
        Decimal sum;
        for (int r = 0; r < q->rowCount(); ++r) {
            const QVariant v = q->value(r, f);
            if (!v.isNull())
                sum = sum + toDecimal(v);
        }
        return fmt::formatDecimal(c.footerFormat.isEmpty() ? QStringLiteral(",0.") : c.footerFormat, sum);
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

bool Grid::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
        m_footer->update();
    return QWidget::eventFilter(o, e);
}

} // namespace db
