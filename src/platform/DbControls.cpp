/*
 * Passes values both ways between form widgets and single fields of a query. A query signal
 * reaches FieldLink, which calls the editor's load(); a user's change leaves through the widget's
 * own signal and ends in FieldLink::write(). Two flags keep the directions from feeding each
 * other: m_writing stops a link from reloading its own editor during a write, and m_loading stops
 * an editor from writing back what it has just loaded. SetEditMode changes only how the widgets
 * look and respond, while write() goes by the query's own editing state, so a caller has to switch
 * both.
 */
#include "platform/DbControls.h"
#include "platform/DbGrid.h"
#include "platform/DisplayFormat.h"
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace db {

QColor EditingColor() {
    return QColor(255, 251, 240); // cream
}

namespace {

// Sets two palette roles, because text editors paint their background with Base while button-like
// widgets may use Button.
void setBase(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

// Reads the default palette rather than w's own, which setBase may already have turned cream.
QColor windowColor(const QWidget* w) {
    return w->style() ? QPalette().color(QPalette::Base) : QColor(Qt::white);
}

// NULL equals only NULL, not an empty string. Other values are compared as text without regard to
// case, so the number 1 matches "1" and "y" matches "Y".
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

// The text an editor shows for a value while its row is edited.
QString editText(const FieldDef& f, const QVariant& v) {
    if (v.isNull())
        return {};
    switch (f.type) {
    case FieldType::Decimal:
        // A variant that already holds a Decimal is used directly; another representation goes
        // through its text first.
        return fmt::formatDecimal(QStringLiteral("0.####"), v.metaType() == QMetaType::fromType<Decimal>()
                                                                ? v.value<Decimal>()
                                                                : Decimal::fromString(v.toString()));
    case FieldType::Float:
        return fmt::formatFloat(QStringLiteral("0.####"), v.toDouble());
    case FieldType::Date:
        // This is the first pattern typedValue tries for a date, so a shown date reads back as the
        // same day.
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return v.toString();
    }
}

// What a typed text means for a field; a text that is not a value of its type is
// handed on as text, and the server refuses it with its own message.
QVariant typedValue(const FieldDef& f, const QString& text) {
    // Text is kept exactly as typed, blanks included, and clearing it gives an empty string. For
    // the other types blank input becomes a null value.
    if (f.type == FieldType::String || f.type == FieldType::Blob)
        return text;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::LargeInt: {
        bool ok = false;
        // "42" gives the number 42; "42x" fails to convert and goes on as the untrimmed text.
        const qlonglong v = t.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(text);
    }
    case FieldType::Float:
    case FieldType::Decimal: {
        Decimal d;
        // Two parsers are tried in turn, and the typed text is returned only when both refuse it.
        // Float fields also get a Decimal here.
        if (fmt::parseDecimal(t, &d))
            return QVariant::fromValue(d);
        bool ok = false;
        d = Decimal::fromString(t, &ok);
        return ok ? QVariant::fromValue(d) : QVariant(text);
    }
    case FieldType::Date: {
        // The first pattern that yields a valid date wins: "2024-03-05" fails both slash forms and
        // is read by the third.
        for (const char* pattern : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(t, QLatin1String(pattern));
            if (d.isValid())
                return d;
        }
        return text;
    }
    case FieldType::Time: {
        for (const char* pattern : {"HH:mm:ss", "HH:mm", "H:mm"}) {
            const QTime d = QTime::fromString(t, QLatin1String(pattern));
            if (d.isValid())
                return d;
        }
        return text;
    }
    case FieldType::DateTime: {
        // The date-only pattern lets "05/03/2024" stand for midnight of that day.
        for (const char* pattern :
             {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss"}) {
            const QDateTime d = QDateTime::fromString(t, QLatin1String(pattern));
            if (d.isValid())
                return d;
        }
        return text;
    }
    default:
        return text;
    }
}

} // namespace

// ---- amounts ----

namespace {

// Event filter that selects the whole text when the edit gains focus. It is a child of the edit it
// watches, so it lives as long as that edit, and it returns false throughout so the edit still
// handles each event itself.
class SelectOnEntry : public QObject {
public:
    SelectOnEntry(QLineEdit* edit, std::function<bool()> when)
        : QObject(edit), m_edit(edit), m_when(std::move(when)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusIn) {
            if (m_when && !m_when())
                return false;
            // A click places the cursor after the focus arrives: the selection
            // follows its release, unless the click dragged a selection of its own.
            m_byMouse = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
            if (!m_byMouse)
                m_edit->selectAll();
        } else if (e->type() == QEvent::MouseButtonRelease && m_byMouse) {
            // Cleared on the first release, so a later click in an edit that already has the focus
            // just places the cursor.
            m_byMouse = false;
            if (!m_edit->hasSelectedText())
                m_edit->selectAll();
        } else if (e->type() == QEvent::FocusOut) {
            m_byMouse = false;
        }
        return false;
    }

private:
    QLineEdit* m_edit;
    std::function<bool()> m_when;
    bool m_byMouse = false;
};

} // namespace

void SelectAllOnEntry(QLineEdit* edit, std::function<bool()> when) {
    edit->installEventFilter(new SelectOnEntry(edit, std::move(when)));
}

// ---- FieldLink ----

FieldLink::FieldLink(QObject* parent, std::function<void()> load)
    : QObject(parent), m_load(std::move(load)) {}

// Can be called again to move to another query or field: the old connections are dropped first, so
// a former query no longer triggers reloads. A null query leaves the link unbound, and the closing
// load shows the editor as empty.
void FieldLink::bind(Query* q, const QString& field) {
    for (const auto& c : m_links)
        disconnect(c);
    m_links.clear();
    m_query = q;
    m_field = field;
    if (q) {
        auto reload = [this] {
            if (!m_writing)
                m_load();
        };
        m_links << connect(q, &Query::currentChanged, this, reload);
        m_links << connect(q, &Query::rowChanged, this, reload);
        m_links << connect(q, &Query::rowsChanged, this, reload);
        m_links << connect(q, &Query::stateChanged, this, reload);
        m_links << connect(q, &Query::opened, this, reload);
        m_links << connect(q, &Query::closed, this, reload);
    }
    m_load();
}

// Gives -1 when there is no query, it has been destroyed (the pointer is a QPointer) or it is
// closed. Callers test for a negative index before touching a field definition.
int FieldLink::fieldIndex() const {
    return m_query && m_query->isOpen() ? m_query->fieldIndex(m_field) : -1;
}

QVariant FieldLink::value() const {
    const int i = fieldIndex();
    if (i < 0)
        return {};
    return m_query->value(m_field);
}

bool FieldLink::write(const QVariant& v) {
    if (!editing() || fieldIndex() < 0)
        return false;
    // Signals the query emits during setValue would otherwise reload this editor and reformat the
    // text under the user's cursor. Other editors bound to the same field have their own flag and
    // do refresh. The rollback also resets the flag if setValue throws.
    const QScopedValueRollback writing(m_writing, true);
    m_query->setValue(m_field, v);
    return true;
}

// ---- DbEdit ----

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent) {
    m_link = new FieldLink(this, [this] { load(); });
    // textEdited fires for user input but not for setText, so load() needs no guard flag here,
    // unlike in the other editors.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { store(t); });
    SelectAllOnEntry(this, [this] { return holdsNumber(); });
}

// Asked at each focus and load, so the selecting behaviour follows a later rebinding to a field of
// another type.
bool DbEdit::holdsNumber() const {
    const int i = m_link->fieldIndex();
    return i >= 0 && isNumber(m_link->query()->fieldDef(i).type);
}

void DbEdit::load() {
    const int i = m_link->fieldIndex();
    if (i < 0) {
        clear();
        return;
    }
    const FieldDef& f = m_link->query()->fieldDef(i);
    // Set before the text, since QLineEdit cuts new text to the limit in force, which could be
    // that of a previous field. A text column of 40 characters gives 40; other types, or a length
    // of 0, give 32767.
    setMaxLength(f.type == FieldType::String && f.charLength > 0 ? f.charLength : 32767);
    Query* q = m_link->query();
    // While editing, the plain form that typedValue can read back is shown; while browsing, the
    // grid's display text is. A negative record number means no current row and shows an empty
    // edit.
    if (q->isEditing())
        setText(editText(f, q->value(f.name)));
    else
        setText(q->recNo() < 0 ? QString() : DbDisplayText(*q, q->recNo(), i));
    if (hasFocus() && holdsNumber())
        selectAll(); // an amount re-read under the cursor is still replaced by typing
    else
        setCursorPosition(0);
}

void DbEdit::store(const QString& text) {
    const int i = m_link->fieldIndex();
    if (i >= 0)
        m_link->write(typedValue(m_link->query()->fieldDef(i), text));
}

void DbEdit::setEditMode(bool editing) {
    setReadOnly(!editing);
    // A disabled edit keeps its colours, though its read-only state is still switched.
    if (isEnabled())
        setBase(this, editing ? EditingColor() : windowColor(this));
}

// ---- DbMemo ----

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent) {
    m_link = new FieldLink(this, [this] { load(); });
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, so without this test merely moving to another
        // row would write into the field.
        if (m_loading)
            return;
        QString t = toPlainText();
        if (m_maxLength > 0 && t.size() > m_maxLength) {
            // Text columns stop at their length, as single-line edits do.
            t.truncate(m_maxLength);
            // The guard keeps the inner setPlainText from re-entering this handler. With a limit
            // of 10, pasting to reach 12 characters keeps the first 10, wherever the cursor was,
            // and writes them once below.
            const QScopedValueRollback loading(m_loading, true);
            setPlainText(t);
            moveCursor(QTextCursor::End);
        }
        m_link->write(t);
    });
}

void DbMemo::load() {
    const QScopedValueRollback loading(m_loading, true);
    const int i = m_link->fieldIndex();
    if (i >= 0) {
        const FieldDef& f = m_link->query()->fieldDef(i);
        // Zero means unlimited. A text column of 255 characters gives 255, while a length of 65535
        // or more, or a field of another type, gives 0.
        m_maxLength =
            f.type == FieldType::String && f.charLength > 0 && f.charLength < 65535 ? f.charLength : 0;
    }
    setPlainText(m_link->value().toString());
}

void DbMemo::setEditMode(bool editing) {
    setReadOnly(!editing);
    if (isEnabled())
        setBase(this, editing ? EditingColor() : windowColor(this));
}

// ---- DbCheckBox ----

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    m_link = new FieldLink(this, [this] { load(); });
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            m_link->write(on ? m_checked : m_unchecked);
    });
}

void DbCheckBox::setValues(const QVariant& checked, const QVariant& unchecked) {
    m_checked = checked;
    m_unchecked = unchecked;
    load();
}

void DbCheckBox::load() {
    const QScopedValueRollback loading(m_loading, true);
    // Anything other than the checked value shows as unchecked, including NULL, but the field
    // keeps its content until the user toggles the box.
    setChecked(sameValue(m_link->value(), m_checked));
}

void DbCheckBox::setEditMode(bool editing) {
    setBase(this, editing ? EditingColor() : windowColor(this));
    setEnabled(editing);
}

// ---- DbComboBox ----

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent) {
    m_link = new FieldLink(this, [this] { load(); });
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1 means no choice is shown, and that is not written as a value.
        if (m_loading || i < 0)
            return;
        // Items beyond the end of the value list stand for their own text, so an empty list makes
        // each item its own value.
        m_link->write(i < m_values.size() ? m_values[i] : QVariant(itemText(i)));
    });
}

void DbComboBox::setChoices(const QStringList& items, const QVariantList& values) {
    {
        // Adding items to an empty combo box selects the first one; without the guard that would
        // overwrite the field. The load() after this block then selects the item that matches the
        // field.
        const QScopedValueRollback loading(m_loading, true);
        clear();
        addItems(items);
        m_values = values;
    }
    load();
}

void DbComboBox::load() {
    const QScopedValueRollback loading(m_loading, true);
    const QVariant v = m_link->value();
    // Stays -1 for NULL and for a value not among the choices: the box shows blank and the field
    // is left alone. With duplicate values the first match is selected.
    int found = -1;
    if (!v.isNull())
        for (int i = 0; i < count() && found < 0; ++i)
            if (sameValue(i < m_values.size() ? m_values[i] : QVariant(itemText(i)), v))
                found = i;
    setCurrentIndex(found);
}

void DbComboBox::setEditMode(bool editing) {
    setBase(this, editing ? EditingColor() : windowColor(this));
    m_readOnly = !editing;
    setEnabled(editing);
}

void DbComboBox::keyPressEvent(QKeyEvent* e) {
    // Tab and Backtab still pass so focus can move on. Other keys are ignored rather than
    // swallowed, which lets the parent widget handle them.
    if (m_readOnly && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void DbComboBox::wheelEvent(QWheelEvent* e) {
    if (m_readOnly) {
        // Ignoring the event hands it to the parent, so a scrolling panel keeps moving when the
        // pointer is over the box.
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void DbComboBox::showPopup() {
    if (!m_readOnly)
        QComboBox::showPopup();
}

// ---- DbLookupCombo ----

DbLookupCombo::DbLookupCombo(QWidget* parent) : DbComboBox(parent) {}

// The list query may still be closed here: the choices are then empty and are filled when it
// signals rowsChanged.
void DbLookupCombo::setListSource(Query* list, const QString& keyField, const QString& listField) {
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    fill();
    if (list)
        connect(list, &Query::rowsChanged, this, [this] { fill(); });
}

void DbLookupCombo::fill() {
    QStringList items;
    QVariantList values;
    if (m_list && m_list->isOpen()) {
        const int k = m_list->fieldIndex(m_keyField), l = m_list->fieldIndex(m_listField);
        // Both lists grow together, so item i always belongs to value i. If either field is
        // missing the loop does not run and the list is empty.
        for (int r = 0; r < m_list->rowCount() && k >= 0 && l >= 0; ++r) {
            values << m_list->value(r, k);
            items << m_list->value(r, l).toString();
        }
    }
    setChoices(items, values);
}

// ---- DbRadioGroup ----

DbRadioGroup::DbRadioGroup(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    m_link = new FieldLink(this, [this] { load(); });
    m_group = new QButtonGroup(this);
    new QVBoxLayout(this);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of choice reports two toggles, the old button going off and the new one going
        // on; only the second is written.
        if (m_loading || !on)
            return;
        if (m_readOnly) { // read-only: the choice snaps back
            load();
            return;
        }
        m_link->write(id < m_values.size() ? m_values[id] : QVariant(m_group->button(id)->text()));
    });
}

void DbRadioGroup::setItems(const QStringList& items, const QVariantList& values) {
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        layout()->addWidget(b);
        // The id is the item's position, which is also its index into m_values.
        m_group->addButton(b, i);
    }
    m_values = values;
    load();
}

int DbRadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void DbRadioGroup::load() {
    const QScopedValueRollback loading(m_loading, true);
    const QVariant v = m_link->value();
    // An exclusive group refuses to uncheck its checked button, so NULL or an unlisted value could
    // not be shown as no choice. Exclusivity is lifted while the buttons are set and then
    // restored.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons()) {
        const int id = m_group->id(b);
        b->setChecked(!v.isNull() && sameValue(id < m_values.size() ? m_values[id] : QVariant(b->text()), v));
    }
    m_group->setExclusive(true);
}

void DbRadioGroup::setEditMode(bool editing) {
    setBase(this, editing ? EditingColor() : windowColor(this));
    // The buttons stay enabled; the toggle handler undoes a click by loading the field's value
    // again.
    m_readOnly = !editing;
}

void SetEditMode(QWidget* container, bool editing) {
    if (!container)
        return;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Child windows such as dialogs are skipped, since they are not part of the panel itself.
        if (!w || w->isWindow())
            continue;
        // DbControl is not a QObject, hence dynamic_cast. This test comes before the recursion, so
        // an editor handles its own inner widgets, such as the buttons of a radio group.
        if (auto* c = dynamic_cast<DbControl*>(w)) {
            c->setEditMode(editing);
            continue;
        }
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
            w->setEnabled(editing);
            continue;
        }
        SetEditMode(w, editing);
    }
}

} // namespace db
