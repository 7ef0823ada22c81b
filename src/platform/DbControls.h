#pragma once
// Data-aware editors: each shows one field of a db::Query's current row (the row in
// edit while one is) and, while the dataset is edited or inserted, writes what the
// user changes into that field. Browsing or editing is switched from outside
// (setEditMode), as the list windows do for a whole panel.
#include "platform/DbQuery.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

class QButtonGroup;

namespace db {

// The colour of an editor while its row is being edited (cream).
QColor EditingColor();

// An amount edit: however it takes the focus (Tab, Enter, a click, the window's
// own move) its text stands selected, so a typed number replaces the one shown
// instead of joining its digits. When, if given, tells whether the edit holds an
// amount now.
void SelectAllOnEntry(QLineEdit* edit, std::function<bool()> when = {});

// What every data-aware editor shares: its dataset and field, and a refresh when
// the row, the field or the state changes.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QObject* parent, std::function<void()> load);
    void bind(Query* q, const QString& field);
    Query* query() const { return m_query; }
    QString field() const { return m_field; }
    int fieldIndex() const;
    bool editing() const { return m_query && m_query->isEditing(); }
    QVariant value() const;
    // Writes into the field when the dataset is edited or inserted; false otherwise.
    bool write(const QVariant& v);

private:
    QPointer<Query> m_query;
    QString m_field;
    std::function<void()> m_load;
    QList<QMetaObject::Connection> m_links;
    bool m_writing = false;
};

class DbControl {
public:
    virtual ~DbControl() = default;
    virtual FieldLink* link() const = 0;
    // Browsing (false) or editing (true): read-only and colours as the windows want.
    virtual void setEditMode(bool editing) = 0;
    void setDataSource(Query* q, const QString& field) { link()->bind(q, field); }
};

// A single-line edit. Text columns stop at the column's length in characters.
class DbEdit : public QLineEdit, public DbControl {
    Q_OBJECT
public:
    explicit DbEdit(QWidget* parent = nullptr);
    FieldLink* link() const override { return m_link; }
    void setEditMode(bool editing) override;

private:
    void load();
    void store(const QString& text);
    bool holdsNumber() const; // bound to a number field
    FieldLink* m_link;
};

class DbMemo : public QPlainTextEdit, public DbControl {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);
    FieldLink* link() const override { return m_link; }
    void setEditMode(bool editing) override;

private:
    void load();
    FieldLink* m_link;
    int m_maxLength = 0;
    bool m_loading = false;
};

// Checked when the field holds the checked value (1 unless set otherwise).
class DbCheckBox : public QCheckBox, public DbControl {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString& text = {}, QWidget* parent = nullptr);
    FieldLink* link() const override { return m_link; }
    void setEditMode(bool editing) override;
    void setValues(const QVariant& checked, const QVariant& unchecked);

private:
    void load();
    FieldLink* m_link;
    QVariant m_checked = 1;
    QVariant m_unchecked = 0;
    bool m_loading = false;
};

// A fixed list of choices; the field holds the chosen item's value (its text unless
// values are given).
class DbComboBox : public QComboBox, public DbControl {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget* parent = nullptr);
    FieldLink* link() const override { return m_link; }
    void setEditMode(bool editing) override;
    void setChoices(const QStringList& items, const QVariantList& values = {});
    bool isReadOnly() const { return m_readOnly; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void showPopup() override;

private:
    void load();
    FieldLink* m_link;
    QVariantList m_values;
    bool m_loading = false;
    bool m_readOnly = false;
};

// A choice from the rows of another dataset: the field holds the key field's value,
// the list shows the list field.
class DbLookupCombo : public DbComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);
    void setListSource(Query* list, const QString& keyField, const QString& listField);

private:
    void fill();
    QPointer<Query> m_list;
    QString m_keyField, m_listField;
};

// Radio buttons, one per item; the field holds the chosen item's value.
class DbRadioGroup : public QGroupBox, public DbControl {
    Q_OBJECT
public:
    explicit DbRadioGroup(const QString& title = {}, QWidget* parent = nullptr);
    FieldLink* link() const override { return m_link; }
    void setEditMode(bool editing) override;
    void setItems(const QStringList& items, const QVariantList& values = {});
    int itemIndex() const;
    bool isReadOnly() const { return m_readOnly; }

private:
    void load();
    FieldLink* m_link;
    QButtonGroup* m_group;
    QVariantList m_values;
    bool m_readOnly = false;
    bool m_loading = false;
};

// Switches the data-aware editors of a panel (through nested panels, tab pages and
// group boxes) between browsing and editing; push and tool buttons among them are
// enabled exactly while editing. Other controls are left alone.
void SetEditMode(QWidget* container, bool editing);

} // namespace db
