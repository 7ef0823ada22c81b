/*
 * Edits a grid cell through a combo box filled from m_choices, and reports a changed pick to
 * m_chosen instead of writing the model. The box itself carries the starting index as a property,
 * so the const delegate keeps no state per editor.
 */
#include "platform/GridChoice.h"
#include <QComboBox>
#include <QTimer>

namespace db {

namespace {
const char* kStart = "choiceStart"; // the entry the cell showed when the list opened
} // namespace

ChoiceDelegate::ChoiceDelegate(Choices choices, Chosen chosen, QObject* parent)
    : QStyledItemDelegate(parent), m_choices(std::move(choices)), m_chosen(std::move(chosen)) {}

QWidget* ChoiceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cellChoice"));
    c->setFrame(false);
    for (const Choice& x : m_choices(index.row()))
        c->addItem(x.text, x.data);
    return c;
}

void ChoiceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* c = static_cast<QComboBox*>(editor);
    const int i = c->findText(index.data(Qt::DisplayRole).toString());
    c->setCurrentIndex(std::max(i, 0));
    // Stores the raw search result: when no entry matches, the box shows entry 0 but the start is
    // -1, so committing entry 0 still counts as a change.
    c->setProperty(kStart, i);
}

void ChoiceDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    auto* c = static_cast<QComboBox*>(editor);
    const int i = c->currentIndex();
    if (i < 0 || i == c->property(kStart).toInt())
        return;
    c->setProperty(kStart, i); // taken once, however often the editor commits
    const int row = index.row();
    const QVariant data = c->itemData(i);
    // Row and data are captured by value, as the editor and index may be gone by then; destroying
    // the delegate first cancels the call.
    QTimer::singleShot(0, const_cast<ChoiceDelegate*>(this), [this, row, data] { m_chosen(row, data); });
}

void ChoiceDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

} // namespace db
