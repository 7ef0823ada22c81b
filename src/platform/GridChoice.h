#pragma once
// A drop-down editor for a grid cell whose value is one of a list the window gives
// for the row (a line's units, the shop's barter items). The list opens on the
// cell the window asks for (view()->edit()); Up and Down or a typed first letter
// pick an entry, Enter takes it, Esc drops it. A taken entry that differs from
// the cell's is handed to the window, which changes its own data and re-reads the
// grid; the model is never written by the editor. The hand-over waits for the
// event loop, so the editor is gone before the grid is read again.
#include <QList>
#include <QStyledItemDelegate>
#include <QVariant>
#include <functional>

namespace db {

class ChoiceDelegate : public QStyledItemDelegate {
public:
    struct Choice {
        QString text;
        QVariant data;
    };
    using Choices = std::function<QList<Choice>(int row)>;
    using Chosen = std::function<void(int row, const QVariant& data)>;

    ChoiceDelegate(Choices choices, Chosen chosen, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    Choices m_choices;
    Chosen m_chosen;
};

} // namespace db
