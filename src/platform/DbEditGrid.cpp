#include "platform/DbEditGrid.h"
#include "platform/DisplayFormat.h"
#include "platform/MessageService.h"
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>

namespace db {

namespace {

// The in-cell search button: three dots.
QIcon searchIcon() {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int x : {3, 7, 11})
        p.drawRect(x, 10, 2, 2);
    return QIcon(pm);
}

// Where a search cell shows its button: at its right end.
QRect searchButtonRect(const QRect& cell) {
    return QRect(cell.right() - 17, cell.top() + (cell.height() - 16) / 2, 16, 16);
}

// A typed number in the display notation ("1.234,5"); empty is NULL.
bool parseNumber(const QString& text, FieldType type, QVariant& out) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = QVariant();
        return true;
    }
    Decimal d;
    if (!fmt::parseDecimal(t, &d))
        return false;
    if (type == FieldType::Integer || type == FieldType::LargeInt) {
        if (d != Decimal::fromUnits(d.truncated() * Decimal::One))
            return false;
        out = qlonglong(d.truncated());
        return true;
    }
    out = QVariant::fromValue(d);
    return true;
}

} // namespace

// Cell editors: a line edit (with the search button in a search column) whose
// Enter/Tab, Ctrl+Enter and Esc the grid handles.
class EditGridDelegate : public QStyledItemDelegate {
public:
    explicit EditGridDelegate(EditGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("cellEditor"));
        e->setFrame(false);
        const int f = m_grid->model()->fieldColumn(index.column());
        Query* q = m_grid->query();
        if (q && f >= 0 && q->fieldDef(f).type == FieldType::String && q->fieldDef(f).charLength > 0)
            e->setMaxLength(q->fieldDef(f).charLength);
        if (m_grid->hasSearch(index.column())) {
            QAction* a = e->addAction(searchIcon(), QLineEdit::TrailingPosition);
            a->setObjectName(QStringLiteral("btnCari"));
            QPointer<QLineEdit> editor = e;
            auto* self = const_cast<EditGridDelegate*>(this);
            QObject::connect(a, &QAction::triggered, m_grid, [self, editor] {
                if (editor)
                    self->searchFrom(editor);
            });
        }
        return e;
    }

    // The current cell of a search column shows its button before it is opened.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, option, index);
        if (m_grid->hasSearch(index.column()) && index == m_grid->view()->currentIndex())
            searchIcon().paint(p, searchButtonRect(option.rect));
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* e = static_cast<QLineEdit*>(editor);
        const QVariant v = index.data(Qt::EditRole);
        if (m_grid->hasSearch(index.column()))
            e->setText(index.data(Qt::DisplayRole).toString());
        else if (v.metaType() == QMetaType::fromType<Decimal>())
            e->setText(fmt::formatDecimal(QStringLiteral("0.####"), v.value<Decimal>()));
        else if (v.typeId() == QMetaType::Double)
            e->setText(fmt::formatFloat(QStringLiteral("0.####"), v.toDouble()));
        else
            e->setText(v.toString());
        e->setModified(false);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* e = static_cast<QLineEdit*>(editor);
        // A search column's text is a keyword, never a value; an untouched cell
        // changes nothing (so looking at a row does not put it in edit).
        if (m_grid->hasSearch(index.column()) || !e->isModified())
            return;
        QVariant v;
        if (!valueOf(e, index, v))
            return;
        if (m_grid->run([&] { model->setData(index, v, Qt::EditRole); }))
            m_grid->m_typed = true;
        e->setModified(false);
    }

    // Writes what an open cell holds into the row and closes the cell.
    void commitAndClose(QLineEdit* e) {
        const bool hadFocus = e->hasFocus();
        // A row's first change re-reads the model, which takes the editor away (hidden).
        if (e->isVisibleTo(m_grid->view()->viewport()))
            emit commitData(e);
        if (e->isVisibleTo(m_grid->view()->viewport()))
            emit closeEditor(e, QAbstractItemDelegate::NoHint);
        if (hadFocus)
            m_grid->view()->setFocus(Qt::OtherFocusReason);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        auto* e = qobject_cast<QLineEdit*>(o);
        // An editor the model's re-read took away has nothing left to write.
        if (e && ev->type() == QEvent::FocusOut) {
            if (!e->isVisibleTo(m_grid->view()->viewport()))
                return true;
            // Focus gone elsewhere: what the cell holds is kept, as Enter keeps it.
            for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
                if (w == e)
                    return false;
            commitAndClose(e);
            return false;
        }
        if (!e || ev->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(o, ev);
        auto* ke = static_cast<QKeyEvent*>(ev);
        const auto mods = ke->modifiers() & ~Qt::KeypadModifier;
        const int key = ke->key();
        const QModelIndex index = m_grid->view()->currentIndex();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if ((enter && (mods & Qt::ControlModifier)) || (key == Qt::Key_Down && mods == Qt::AltModifier)) {
            if (m_grid->hasSearch(index.column()))
                searchFrom(e);
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || enter) {
            const bool back = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            // Text typed into a search cell is the picker's keyword.
            if (m_grid->hasSearch(index.column()) && e->isModified()) {
                searchFrom(e);
                return true;
            }
            QVariant v;
            if (e->isModified() && !valueOf(e, index, v)) {
                MessageService::instance().show(
                    MessageKind::Warning,
                    QStringLiteral("'%1' is not a valid floating point value").arg(e->text().trimmed()));
                return true;
            }
            commitAndClose(e);
            m_grid->advance(back);
            return true;
        }
        if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
            emit closeEditor(e, QAbstractItemDelegate::RevertModelCache);
            m_grid->cancelPending();
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && mods == Qt::NoModifier) {
            // Up and Down leave the cell for the row above or below, as in the grid.
            commitAndClose(e);
            QKeyEvent again(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(m_grid->view(), &again);
            return true;
        }
        return QStyledItemDelegate::eventFilter(o, ev);
    }

private:
    bool valueOf(QLineEdit* e, const QModelIndex& index, QVariant& v) const {
        const int f = m_grid->model()->fieldColumn(index.column());
        Query* q = m_grid->query();
        if (!q || f < 0)
            return false;
        const FieldType t = q->fieldDef(f).type;
        if (isNumber(t))
            return parseNumber(e->text(), t, v);
        v = e->text();
        return true;
    }

    // The search runs on the text in the cell; the picker's choice is written into
    // the row by the handler, so the cell editor closes without its text.
    void searchFrom(QLineEdit* e) {
        const QString text = e->text();
        emit closeEditor(e, QAbstractItemDelegate::RevertModelCache);
        m_grid->runSearch(text);
    }

    EditGrid* m_grid;
};

EditGrid::EditGrid(QWidget* parent) : Grid(parent) {
    setReadOnly(false);
    view()->setSelectionBehavior(QAbstractItemView::SelectItems);
    view()->setItemDelegate(new EditGridDelegate(this));
    view()->setTabKeyNavigation(true);
    m_runner = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const AbortAction&) {
        } catch (const std::exception& e) {
            MessageService::instance().show(MessageKind::Warning, QString::fromUtf8(e.what()));
        }
    };
    connect(qApp, &QApplication::focusChanged, this, &EditGrid::focusChanged);
    // The model re-reads itself whenever the row's state changes (a cell's first
    // change puts the row in edit): the current cell keeps its column through that.
    connect(view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& cur) {
                if (cur.isValid() && !m_resetting)
                    m_column = cur.column();
            });
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_resetting = true; });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        m_resetting = false;
        Query* q = query();
        if (!q || !q->isEditing())
            m_typed = false;
        const QModelIndex cur = view()->currentIndex();
        if (cur.isValid() && m_column >= 0 && m_column < model()->columnCount() && cur.column() != m_column)
            view()->setCurrentIndex(model()->index(cur.row(), m_column));
    });
}

void EditGrid::setRunner(Runner runner) {
    if (runner)
        m_runner = std::move(runner);
}

void EditGrid::setSearch(const QString& field, Search search) {
    m_search.insert(field.toLower(), std::move(search));
    // The cell opens for typing its keyword; what is typed is never stored.
    const int c = model()->columnOfField(field);
    if (c >= 0)
        model()->columnsRef()[c].readOnly = false;
}

bool EditGrid::hasSearch(int column) const {
    if (column < 0 || column >= model()->columns().size())
        return false;
    return m_search.contains(model()->columns()[column].field.toLower());
}

bool EditGrid::editableColumn(int column) const {
    if (column < 0 || column >= model()->columns().size() || view()->isColumnHidden(column))
        return false;
    return hasSearch(column) || !model()->columns()[column].readOnly;
}

bool EditGrid::run(const std::function<void()>& f) {
    bool ok = false;
    m_runner([&] {
        f();
        ok = true;
    });
    return ok;
}

QLineEdit* EditGrid::cellEditor() const {
    for (QLineEdit* e : view()->viewport()->findChildren<QLineEdit*>(QStringLiteral("cellEditor")))
        if (e->isVisibleTo(view()->viewport()))
            return e;
    return nullptr;
}

bool EditGrid::postPending() {
    Query* q = query();
    if (!q)
        return true;
    // What is typed in an open cell belongs to the row being written, also when that
    // first change is what puts the row in edit.
    if (QLineEdit* e = cellEditor())
        static_cast<EditGridDelegate*>(view()->itemDelegate())->commitAndClose(e);
    if (!q->isEditing())
        return true;
    if (q->state() == Query::State::Insert && !m_typed) {
        q->cancel();
        return true;
    }
    const bool ok = run([q] { q->post(); });
    if (ok)
        m_typed = false;
    return ok;
}

void EditGrid::cancelPending() {
    if (Query* q = query(); q && q->isEditing())
        q->cancel();
    m_typed = false;
}

void EditGrid::runSearch(const QString& text) {
    const QModelIndex idx = view()->currentIndex();
    if (!idx.isValid() || !hasSearch(idx.column()))
        return;
    const Search search = m_search.value(model()->columns()[idx.column()].field.toLower());
    const QString keyword = text.isNull() ? idx.data(Qt::DisplayRole).toString() : text;
    Query* q = query();
    run([&] {
        search(keyword);
        if (q && q->isEditing())
            m_typed = true;
    });
    view()->setFocus(Qt::OtherFocusReason);
}

void EditGrid::appendRow() {
    Query* q = query();
    if (!m_allowAppend || !q || !q->isOpen() || q->isReadOnly())
        return;
    if (q->state() == Query::State::Insert && !m_typed)
        return; // already on a fresh row
    if (!postPending())
        return;
    run([&] {
        q->append();
        m_typed = false;
    });
    int first = 0;
    while (first < model()->columnCount() && !editableColumn(first))
        ++first;
    const QModelIndex idx = model()->index(q->rowCount(), std::min(first, model()->columnCount() - 1));
    if (idx.isValid())
        view()->setCurrentIndex(idx);
}

void EditGrid::advance(bool backwards) {
    Query* q = query();
    const QModelIndex cur = view()->currentIndex();
    if (!q || !cur.isValid())
        return;
    // Enter writes the row, as the windows' grids always did.
    if (!postPending())
        return;
    const int cols = model()->columnCount();
    int row = cur.row();
    if (row >= model()->rowCount())
        row = model()->rowCount() - 1;
    if (row < 0)
        return;
    int col = cur.column();
    const int step = backwards ? -1 : 1;
    for (int c = col + step; c >= 0 && c < cols; c += step)
        if (editableColumn(c)) {
            view()->setCurrentIndex(model()->index(row, c));
            return;
        }
    // Past the row's last editable cell: the next row's first one.
    const int next = row + step;
    if (next < 0 || next >= model()->rowCount())
        return;
    for (int i = 0; i < cols; ++i) {
        const int c = backwards ? cols - 1 - i : i;
        if (editableColumn(c)) {
            view()->setCurrentIndex(model()->index(next, c));
            return;
        }
    }
}

void EditGrid::focusChanged(QWidget* old, QWidget* now) {
    // Leaving the grid for another control of the window writes the row; a picker or
    // message box (another window) leaves it in edit.
    if (!old || !isAncestorOf(old) || (now && isAncestorOf(now)) || !now || now->window() != window())
        return;
    postPending();
}

bool EditGrid::eventFilter(QObject* o, QEvent* e) {
    Query* q = query();
    if (o == view() && e->type() == QEvent::KeyPress && q && q->isOpen()) {
        auto* ke = static_cast<QKeyEvent*>(e);
        const auto mods = ke->modifiers() & ~Qt::KeypadModifier;
        const int key = ke->key();
        if (((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods & Qt::ControlModifier)) ||
            (key == Qt::Key_Down && mods == Qt::AltModifier && hasSearch(view()->currentIndex().column()))) {
            runSearch();
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
            advance(key == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
            return true;
        }
        if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
            appendRow();
            return true;
        }
        if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
            emit deleteKey();
            return true;
        }
        if (key == Qt::Key_Escape && mods == Qt::NoModifier && q->isEditing()) {
            cancelPending();
            return true;
        }
        if (key == Qt::Key_Down && mods == Qt::NoModifier) {
            const int row = view()->currentIndex().row();
            if (q->state() == Query::State::Insert) {
                if (m_typed)
                    appendRow(); // writes this row and starts the next
                return true;
            }
            if (row >= q->rowCount() - 1) {
                appendRow();
                return true;
            }
        }
        if (key == Qt::Key_Up && mods == Qt::NoModifier && q->state() == Query::State::Insert && !m_typed) {
            cancelPending();
            return true;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown ||
            key == Qt::Key_Home || key == Qt::Key_End) {
            if (q->isEditing() && !postPending())
                return true;
        }
    }
    if (o == view()->viewport() && e->type() == QEvent::MouseButtonPress && q) {
        const QPoint pos = static_cast<QMouseEvent*>(e)->position().toPoint();
        const QModelIndex at = view()->indexAt(pos);
        const int editRow = q->state() == Query::State::Insert ? q->rowCount() : q->recNo();
        if (q->isEditing() && at.isValid() && at.row() != editRow && !postPending())
            return true;
        // A click on a search cell's button runs its search.
        if (at.isValid() && hasSearch(at.column()) &&
            searchButtonRect(view()->visualRect(at)).contains(pos)) {
            view()->setCurrentIndex(at);
            runSearch();
            return true;
        }
    }
    return Grid::eventFilter(o, e);
}

} // namespace db
