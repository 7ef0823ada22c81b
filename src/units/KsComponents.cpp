/*
 * Helpers shared by the program's windows: a registry of open forms, emptying and keyed lookup
 * edits, grey glyphs, grid drawing and field formats. The registry keeps forms in the order they
 * were registered, and searches and closing walk it from the newest back. Lookup edits, bound
 * buttons and datasets carry their extra state as dynamic properties, written and read here under
 * the same constant names. Formats set by SetDisplayFormats are later looked up by
 * FieldDisplayText, which falls back to a default for the field type.
 */
#include "units/KsComponents.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "units/KsFunctions.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextEdit>
#include <stdexcept>

// ---- open windows ----

namespace {

// Weak pointers, so a form or owner deleted elsewhere leaves a null instead of a dangling address.
// ownedByApp is kept apart because a null owner alone could not tell "owned by the application"
// from "the owner has since been deleted".
struct FormEntry {
    QPointer<QWidget> form;
    QPointer<QObject> owner;
    bool ownedByApp = true;
};

// Built on first use. Order matters: new entries go to the end, so walking backwards gives the
// newest form first.
QList<FormEntry>& registry() {
    static QList<FormEntry> entries;
    return entries;
}

void prune() {
    registry().removeIf([](const FormEntry& e) { return e.form.isNull(); });
}

bool isAppOwner(const QObject* owner) {
    return owner == nullptr || owner == qApp;
}

// With sameOwner false the owner must differ; it does not mean that any owner will do. For a null
// owner and sameOwner false, only forms registered with an owner other than the application match.
bool matches(const FormEntry& e, const QString& className, QObject* owner, bool sameOwner) {
    if (!e.form || FormClassName(e.form) != className)
        return false;
    // The flag is tested as well, so a form whose owner has died matches neither the application
    // nor any living owner.
    const bool same = isAppOwner(owner) ? e.ownedByApp : (!e.ownedByApp && e.owner == owner);
    return sameOwner ? same : !same;
}

} // namespace

// A non-empty "formClassName" property takes precedence over the C++ class name, so forms sharing
// one class can still be told apart.
QString FormClassName(const QWidget* form) {
    if (!form)
        return {};
    const QString named = form->property("formClassName").toString();
    return named.isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : named;
}

void RegisterForm(QWidget* form, QObject* owner) {
    if (!form)
        return;
    // Registering a form again replaces its entry: it takes the new owner and moves to the newest
    // place, and no form is listed twice.
    UnregisterForm(form);
    registry().append(FormEntry{form, owner, isAppOwner(owner)});
}

void UnregisterForm(QWidget* form) {
    registry().removeIf([form](const FormEntry& e) { return e.form.isNull() || e.form == form; });
}

QList<QWidget*> OpenForms() {
    prune();
    QList<QWidget*> out;
    for (auto it = registry().crbegin(); it != registry().crend(); ++it)
        out << it->form.data();
    return out;
}

// Null means either that the form is not registered or that its owner has been deleted; an
// application-owned form gives qApp.
QObject* FormOwner(QWidget* form) {
    for (const FormEntry& e : registry())
        if (e.form == form)
            return e.ownedByApp ? static_cast<QObject*>(qApp) : e.owner.data();
    return nullptr;
}

QWidget* FindForm(const QString& className, QObject* owner, bool sameOwner) {
    prune();
    const QList<FormEntry> entries = registry();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (matches(*it, className, owner, sameOwner))
            return it->form.data();
    return nullptr;
}

bool IsFormExists(const QString& className, QObject* owner, bool sameOwner) {
    return FindForm(className, owner, sameOwner) != nullptr;
}

void CloseFormsByClass(const QString& className, QObject* owner, bool sameOwner) {
    prune();
    // Walks a copy, because closing a form can run code that registers or unregisters forms and
    // would invalidate the iterators. matches() skips those deleted meanwhile. A form that refuses
    // to close stays open and registered.
    const QList<FormEntry> entries = registry();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (matches(*it, className, owner, sameOwner))
            it->form->close();
}

// Only forms owned by the application are closed here. The kept form is spared, and so is any
// window containing it, since closing that would take the kept form along.
void CloseAllForms(QWidget* keep) {
    prune();
    const QList<FormEntry> entries = registry();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        // Guarded, because close() may delete the form at once; it is tested again right after the
        // call.
        QPointer<QWidget> form = it->form;
        if (!form || form == keep || !it->ownedByApp || (keep && form->isAncestorOf(keep)))
            continue;
        form->close();
        if (!form)
            continue;
        // Released even when it refused: sign-out leaves no window of the last user.
        UnregisterForm(form);
        form->hide();
        // Inside an MDI area the frame around the form is a widget of its own and would stay
        // behind empty.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
            sub->deleteLater();
        // Deferred, so that events of the form still being handled do not run on a deleted object.
        form->deleteLater();
    }
}

// ---- emptying inputs ----

namespace {
const char* const kKeyProperty = "ksEditKey";

void clearInput(QWidget* w);

// Works on direct children; clearInput calls back here for plain containers, which makes the walk
// recursive. Child windows such as dialogs are left alone.
void clearChildren(QWidget* container) {
    for (QObject* o : container->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            clearInput(w);
}

// The order of the tests matters: derived types stand before their bases, so QDateTimeEdit and the
// number boxes come before QAbstractSpinBox, and QCheckBox before QAbstractButton. Only an
// unrecognised widget is searched for children, which keeps the walk out of the line edits inside
// spin and combo boxes.
void clearInput(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->metaObject()->indexOfProperty("value") >= 0 &&
            e->metaObject()->property(e->metaObject()->indexOfProperty("value")).isWritable())
            e->setProperty("value", 0); // number edits built on a line edit
        else
            e->clear();
        // The stored key has to go with the text, or GetEditKey would still return the former
        // choice for an empty edit.
        e->setProperty(kKeyProperty, QVariant());
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->clear();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        p->clear();
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        d->setDateTime(QDateTime::currentDateTime());
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        // The box limits the value to its range: with a minimum of 1, it ends at 1.
        s->setValue(0);
    } else if (auto* ds = qobject_cast<QDoubleSpinBox*>(w)) {
        ds->setValue(0);
    } else if (qobject_cast<QAbstractSpinBox*>(w)) {
        // other spin boxes have no common value to reset
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        c->setCheckState(Qt::Unchecked);
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // Index -1 means no choice. An editable box can also hold typed text, which is cleared
        // separately.
        cb->setCurrentIndex(-1);
        if (cb->isEditable())
            cb->clearEditText();
    } else if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractButton*>(w)) {
        // grids, lists and buttons are no inputs to empty
    } else {
        if (qobject_cast<QGroupBox*>(w)) {
            // a radio group: its first button
            for (QObject* o : w->children())
                if (auto* r = qobject_cast<QRadioButton*>(o)) {
                    r->setChecked(true);
                    break;
                }
        }
        clearChildren(w);
    }
}
} // namespace

void ClearControls(QWidget* container) {
    if (container)
        clearChildren(container);
}

// ---- lookup edits ----

TSqlLiteral KeyToSQL(const QVariant& key) {
    if (key.isNull() || (key.metaType().id() == QMetaType::QString && key.toString().isEmpty()))
        return TSqlLiteral();
    if (isWholeNumber(key))
        return IntToSQL(key.toLongLong());
    const QString text = key.toString();
    // At most 18 digits, which fit a 64-bit integer, so toLongLong below cannot overflow. A code
    // of 19 digits is quoted as text.
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]{1,18}$"));
    // Only a number in its plain form is written bare: a code such as "007" stays text.
    if (integer.match(text).hasMatch() && QString::number(text.toLongLong()) == text)
        return IntToSQL(text.toLongLong());
    return QuotedSQL(text);
}

void SetEditValue(QLineEdit* edit, const QVariant& key, const QString& text) {
    if (!edit)
        return;
    // The key is set before the text, so a handler of textChanged already finds the new key.
    edit->setProperty(kKeyProperty, key);
    edit->setText(text);
}

// An empty string counts as no key, so callers need to test only for null. The number 0 is a valid
// key, since its text "0" is not empty.
QVariant GetEditKey(const QLineEdit* edit) {
    if (!edit)
        return QVariant();
    const QVariant key = edit->property(kKeyProperty);
    if (key.isNull() || key.toString().isEmpty())
        return QVariant();
    return key;
}

TSqlLiteral GetEditKeyText(const QLineEdit* edit) {
    return KeyToSQL(GetEditKey(edit));
}

void ClearEditValue(QLineEdit* edit) {
    if (!edit)
        return;
    edit->setProperty(kKeyProperty, QVariant());
    edit->clear();
}

void ClearEditValues(const QList<QLineEdit*>& edits) {
    for (QLineEdit* e : edits)
        ClearEditValue(e);
}

void SetEditValue(db::Query& ds, const QString& nameField, const QVariant& key, const QString& text,
                  const QString& keyField) {
    // Without a key field only the name is written, for datasets that hold no key beside it.
    if (!keyField.isEmpty())
        ds.setValue(keyField, key);
    ds.setValue(nameField, text);
}

QVariant GetEditKey(const db::Query& ds, const QString& keyField) {
    const QVariant key = ds.value(keyField);
    if (key.isNull() || key.toString().isEmpty())
        return QVariant();
    return key;
}

TSqlLiteral GetEditKeyText(const db::Query& ds, const QString& keyField) {
    return KeyToSQL(GetEditKey(ds, keyField));
}

void ClearEditValue(db::Query& ds, const QString& nameField, const QString& keyField) {
    // NULL rather than empty text: an integer key column takes no empty text.
    ds.setValue(keyField, QVariant());
    ds.setValue(nameField, QString());
}

// ---- glyphs ----

QImage MakeGrayGlyph(const QImage& bitmap) {
    // Gives exactly three bytes per pixel, which the index arithmetic below depends on. Any
    // transparency is lost here, unlike in GlyphWithGray.
    const QImage src = bitmap.convertToFormat(QImage::Format_RGB888);
    const int w = src.width();
    // The result holds two glyphs side by side, the coloured one on the left and the grey one on
    // the right: 16x16 becomes 32x16.
    QImage out(w * 2, src.height(), QImage::Format_RGB888);
    for (int y = 0; y < src.height(); ++y) {
        const uchar* in = src.constScanLine(y);
        uchar* line = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar r = in[x * 3], g = in[x * 3 + 1], b = in[x * 3 + 2];
            // The plain mean of the channels: (200, 100, 30) gives 330 / 3 = 110.
            const uchar grey = uchar((int(r) + int(g) + int(b)) / 3);
            line[x * 3] = r;
            line[x * 3 + 1] = g;
            line[x * 3 + 2] = b;
            line[(w + x) * 3] = line[(w + x) * 3 + 1] = line[(w + x) * 3 + 2] = grey;
        }
    }
    return out;
}

QIcon GlyphWithGray(const QIcon& icon, int size) {
    if (icon.isNull())
        return icon;
    const QPixmap normal = icon.pixmap(size, size);
    // Greyed over the transparent pixels too would paint a box; keep the alpha.
    QImage img = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            const int grey = (qRed(p) + qGreen(p) + qBlue(p)) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(p));
        }
    }
    QIcon out;
    out.addPixmap(normal, QIcon::Normal);
    // Stored for the Disabled mode, so the widget changes to grey by itself when it is disabled.
    out.addPixmap(QPixmap::fromImage(img), QIcon::Disabled);
    return out;
}

// An index outside the list leaves the control as it is. Buttons take the icon with its grey
// variant, labels one pixmap in their own size; other widgets are ignored.
void SetButtonGlyph(QWidget* control, const TImageList* images, int index) {
    if (!control || !images || index < 0 || index >= images->size())
        return;
    const QIcon icon = GlyphWithGray(images->at(index));
    if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setIcon(icon);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setPixmap(icon.pixmap(l->size().isEmpty() ? QSize(16, 16) : l->size()));
}

namespace {
const char* const kActionProperty = "ksBoundAction";
}

QAction* BoundAction(const QAbstractButton* button) {
    return button ? qobject_cast<QAction*>(button->property(kActionProperty).value<QObject*>()) : nullptr;
}

// Keeps the button in step with the action: the action's changes flow to the button, and a click
// triggers the action. Bind a button once, since each call adds its own pair of connections.
void BindAction(QAbstractButton* button, QAction* action) {
    if (!button || !action)
        return;
    button->setProperty(kActionProperty, QVariant::fromValue<QObject*>(action));
    auto sync = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
        // An action without an icon does not wipe a glyph the button already has.
        if (!action->icon().isNull())
            button->setIcon(GlyphWithGray(action->icon()));
    };
    sync();
    // The button is the context object, so the connection ends when either side is deleted and the
    // captured pointers are not used afterwards. The click connection below does the same with the
    // action as context.
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

void SetActionGlyphs(const QList<QAbstractButton*>& buttons) {
    for (QAbstractButton* b : buttons)
        if (QAction* a = BoundAction(b); a && !a->icon().isNull())
            b->setIcon(GlyphWithGray(a->icon()));
}

// ---- grids ----

bool DrawGridCheckBox(const QStringList& fieldNames, const QList<bool>& checked, QPainter* painter,
                      const QStyleOptionViewItem& option, const QString& columnField, bool fieldIsNull,
                      const QWidget* grid) {
    // False means that nothing was painted and the caller has to draw the cell itself. The two
    // lists run in parallel, checked[i] belonging to fieldNames[i], so differing lengths are
    // refused.
    if (!painter || fieldNames.isEmpty() || fieldNames.size() != checked.size() || columnField.isEmpty())
        return false;
    int i = 0;
    for (; i < fieldNames.size(); ++i)
        if (fieldNames[i].compare(columnField, Qt::CaseInsensitive) == 0)
            break;
    if (i == fieldNames.size())
        return false;
    const QRect rect = option.rect;
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    // The whole cell is filled first, because the indicator covers only its middle.
    painter->fillRect(rect, selected ? option.palette.highlight() : option.palette.base());
    QStyleOptionButton box;
    box.rect = rect;
    const QStyle* style = grid ? grid->style() : QApplication::style();
    const QSize ind(style->pixelMetric(QStyle::PM_IndicatorWidth),
                    style->pixelMetric(QStyle::PM_IndicatorHeight));
    // Centres the indicator: a 16x16 box in a cell of 100x20 at the origin lands at (42, 2).
    box.rect = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, ind, rect);
    box.palette = option.palette;
    if (fieldIsNull) {
        // Greyed: a flag never set is neither checked nor a plain "no".
        box.palette.setCurrentColorGroup(QPalette::Disabled);
        box.palette.setColor(QPalette::Base,
                             option.palette.color(QPalette::Disabled, QPalette::Window).darker(110));
        box.state = QStyle::State_Off;
    } else
        box.state = (checked[i] ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, grid);
    painter->restore();
    return true;
}

void ShowColumnsExcept(QTableView* grid, const QList<int>& hidden) {
    if (!grid || !grid->model())
        return;
    const int n = grid->model()->columnCount();
    // All indexes are checked before any column changes, so an exception leaves the grid as it
    // was. With 5 columns, 0 to 4 are valid.
    for (int c : hidden)
        if (c < 0 || c >= n)
            throw std::out_of_range(QStringLiteral("List index out of bounds (%1)").arg(c).toStdString());
    // Everything is shown first, so columns hidden by an earlier call come back unless they are
    // listed again.
    for (int c = 0; c < n; ++c)
        grid->setColumnHidden(c, false);
    for (int c : hidden)
        grid->setColumnHidden(c, true);
}

// ---- display formats ----

namespace {
const char* const kDisplayFormats = "ksDisplayFormats";
const char* const kEditFormats = "ksEditFormats";

bool isNumeric(db::FieldType t) {
    return t == db::FieldType::Integer || t == db::FieldType::LargeInt || t == db::FieldType::Float ||
           t == db::FieldType::Decimal;
}
bool isDateTime(db::FieldType t) {
    return t == db::FieldType::Date || t == db::FieldType::Time || t == db::FieldType::DateTime;
}

// The notation of a kind of field where its dataset names none: what lists show.
QString DefaultDisplayFormat(db::FieldType t) {
    // The strings follow the notation of fmt::formatValue, not that of Qt's date formats: "nn"
    // stands for minutes. An empty result means that the type has no format of its own.
    switch (t) {
    case db::FieldType::Date:
        return QStringLiteral("dd MMM yyyy");
    case db::FieldType::Time:
        return QStringLiteral("HH:nn");
    case db::FieldType::DateTime:
        return QStringLiteral("dd MMM yyyy HH:nn");
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
        return QStringLiteral(",0");
    case db::FieldType::Float:
    case db::FieldType::Decimal:
        return fmt::QuantityFormat;
    default:
        return QString();
    }
}

} // namespace

// Replaces both format maps of the dataset. Every field first gets the default for its type, then
// the caller's formats override the display side; edit formats are not affected by them. The
// fields must be known already, as the maps are built from fieldDef().
void SetDisplayFormats(db::Query& ds, const QStringList& fields, const QStringList& formats) {
    QVariantMap display;
    QVariantMap edit;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const db::FieldDef& f = ds.fieldDef(i);
        // Keys are in lower case here and in both lookups, so the case of a field name does not
        // matter.
        const QString key = f.name.toLower();
        const QString shown = DefaultDisplayFormat(f.type);
        if (!shown.isEmpty())
            display[key] = shown;
        if (f.type == db::FieldType::Integer || f.type == db::FieldType::LargeInt)
            edit[key] = QStringLiteral("0");
        else if (f.type == db::FieldType::Float || f.type == db::FieldType::Decimal)
            edit[key] = QStringLiteral("0.####");
    }
    // Stops at the shorter list. Names the dataset lacks are skipped, and so are formats given for
    // fields that are neither numbers nor dates.
    for (int i = 0; i < fields.size() && i < formats.size(); ++i) {
        const int idx = ds.fieldIndex(fields[i]);
        if (idx < 0)
            continue;
        const db::FieldType t = ds.fieldDef(idx).type;
        if (isNumeric(t) || isDateTime(t))
            display[ds.fieldDef(idx).name.toLower()] = formats[i];
    }
    ds.setProperty(kDisplayFormats, display);
    ds.setProperty(kEditFormats, edit);
}

QString FieldDisplayFormat(const db::Query& ds, const QString& field) {
    return ds.property(kDisplayFormats).toMap().value(field.toLower()).toString();
}

QString FieldEditFormat(const db::Query& ds, const QString& field) {
    return ds.property(kEditFormats).toMap().value(field.toLower()).toString();
}

QString FieldDisplayText(const db::Query& ds, int row, int column) {
    const QVariant v = ds.value(row, column);
    // A null shows as empty text, so it can be told from a real 0.
    if (v.isNull())
        return QString();
    const db::FieldDef& f = ds.fieldDef(column);
    if (!isNumeric(f.type) && !isDateTime(f.type))
        return v.toString();
    const QString format = FieldDisplayFormat(ds, f.name);
    // The default covers a dataset for which SetDisplayFormats was never called, as well as an
    // empty format given for the field.
    return fmt::formatValue(format.isEmpty() ? DefaultDisplayFormat(f.type) : format, v);
}
