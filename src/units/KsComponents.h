#pragma once
// What windows do with their controls: find and close open windows by class, empty
// the inputs of a panel, lookup edits that show a chosen record's name and keep its
// key hidden, button glyphs with a grey copy for the disabled state, check boxes
// drawn in grid cells, and the default display formats of dataset fields.
// Nothing here touches the database.
#include "units/KsFunctions.h"
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractButton;
class QAction;
class QLineEdit;
class QObject;
class QPainter;
class QStyleOptionViewItem;
class QTableView;
class QWidget;
namespace db {
class Query;
}

// An image list: glyphs by index.
using TImageList = QList<QIcon>;

// ---- open windows ----
// Every window of the program registers itself when created (TfrmBase does it) and
// leaves the registry when it closes. Owner nullptr means the application.

void RegisterForm(QWidget* form, QObject* owner);
// The class name the registry knows a window by: its property "formClassName" when
// set (one configured class serving several windows names each), else its C++ class.
QString FormClassName(const QWidget* form);
void UnregisterForm(QWidget* form);
// Open windows, newest first.
QList<QWidget*> OpenForms();
QObject* FormOwner(QWidget* form);

// The newest open window whose class is exactly className and whose owner is Owner
// (SameOwner true) or anything but Owner (SameOwner false); nullptr when none.
QWidget* FindForm(const QString& className, QObject* owner = nullptr, bool sameOwner = true);
template <class T> T* FindForm(QObject* owner = nullptr, bool sameOwner = true) {
    return static_cast<T*>(FindForm(QString::fromLatin1(T::staticMetaObject.className()), owner, sameOwner));
}
bool IsFormExists(const QString& className, QObject* owner = nullptr, bool sameOwner = true);
void CloseFormsByClass(const QString& className, QObject* owner = nullptr, bool sameOwner = true);
// Closes and releases every window owned by the application except Keep (sign-out).
// A window that refuses to close is released all the same.
void CloseAllForms(QWidget* keep = nullptr);

// ---- emptying inputs ----

// Empties the inputs of a container and its children: edits and memos (and the
// hidden key of a lookup edit: a cleared form must not save the previous choice
// unseen), date-time edits to now, radio groups to their first button, check boxes
// off, combo boxes to no item, spin and number edits to 0. Item views are left alone.
void ClearControls(QWidget* container);

// ---- lookup edits ----
// A plain edit keeps the chosen record's key in a hidden property; a dataset-bound
// lookup keeps it in another field of the same dataset (the key field).

void SetEditValue(QLineEdit* edit, const QVariant& key, const QString& text);
QVariant GetEditKey(const QLineEdit* edit); // null when nothing is chosen
// The key for SQL text: an integer as its digits, any other key as a quoted literal,
// "null" when nothing is chosen.
TSqlLiteral GetEditKeyText(const QLineEdit* edit);
void ClearEditValue(QLineEdit* edit);
void ClearEditValues(const QList<QLineEdit*>& edits);

// Dataset-bound: the shown name lives in nameField, the key in keyField of the
// current row (the dataset must be in edit or insert state to set). An unknown
// field raises the dataset's DbError.
void SetEditValue(db::Query& ds, const QString& nameField, const QVariant& key, const QString& text,
                  const QString& keyField);
QVariant GetEditKey(const db::Query& ds, const QString& keyField);
TSqlLiteral GetEditKeyText(const db::Query& ds, const QString& keyField);
void ClearEditValue(db::Query& ds, const QString& nameField, const QString& keyField);

// The key of SQL text that GetEditKeyText writes (exposed for other key sources).
TSqlLiteral KeyToSQL(const QVariant& key);

// ---- glyphs ----

// Doubles the width, 24 bits per pixel, the right half a grey copy of the left one
// (each colour the integer average of red, green and blue).
QImage MakeGrayGlyph(const QImage& bitmap);
// An icon whose disabled state shows the grey copy of its normal picture.
QIcon GlyphWithGray(const QIcon& icon, int size = 16);
// Glyph Index of Images on a button (with its grey copy) or as a label's picture;
// nothing when Control or Images is missing or the index is out of range.
void SetButtonGlyph(QWidget* control, const TImageList* images, int index);
// Buttons bound to an action (BindAction) take the action's icon with its grey copy.
void SetActionGlyphs(const QList<QAbstractButton*>& buttons);
// Binds a button to an action: text, hint, icon, enabled and visible follow the
// action; a click triggers it.
void BindAction(QAbstractButton* button, QAction* action);
QAction* BoundAction(const QAbstractButton* button);

// ---- grids ----

// Draws a check box over a grid cell when the column's field is one of FieldNames
// (case ignored): Checked holds, per name, whether the current row counts as
// checked; a null field draws a greyed, unchecked box. False when nothing was drawn
// (lists empty or of different length, no field, or the field not listed).
bool DrawGridCheckBox(const QStringList& fieldNames, const QList<bool>& checked, QPainter* painter,
                      const QStyleOptionViewItem& option, const QString& columnField, bool fieldIsNull,
                      const QWidget* grid);
// Every column visible, then the listed positions hidden. A position that is not a
// column raises std::out_of_range.
void ShowColumnsExcept(QTableView* grid, const QList<int>& hidden);

// ---- display formats of dataset fields ----
// Kept on the dataset (the grids and edits showing it read them back): dates
// "dd MMM yyyy", times "HH:nn", date-times "dd MMM yyyy HH:nn", integers ",0"
// (edit "0"), other numbers ",0." (edit "0.####"); then each listed field that is a
// date-time or number takes the matching format of Formats. The dataset must be open.
void SetDisplayFormats(db::Query& ds, const QStringList& fields = {}, const QStringList& formats = {});
QString FieldDisplayFormat(const db::Query& ds, const QString& field);
QString FieldEditFormat(const db::Query& ds, const QString& field);
// A value of the dataset as the user sees it, through its display format.
QString FieldDisplayText(const db::Query& ds, int row, int column);
