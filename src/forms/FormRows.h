#pragma once
// The caption-and-field rows of a dialog: each row a caption in the first column,
// its field (the caption's buddy, so Alt+letter and a click on the caption reach
// it) in the second. The dialog places anything else in the same grid.
#include <QString>
#include <initializer_list>

class QGridLayout;
class QLabel;
class QWidget;

class TFormRows {
public:
    // The margins the style gives a layout, for rows that sit inside a page or
    // panel which has its own.
    static constexpr int StyleMargin = -1;

    // Rows in a new grid on Parent, with the given margins, from row FirstRow.
    explicit TFormRows(QWidget* Parent, int Margin = 12, int FirstRow = 0);

    // A row: the caption (named LabelName when given) and Field, over Span columns.
    QLabel* Add(const QString& Caption, QWidget* Field, const QString& LabelName = {}, int Span = 1);
    // A row of fields side by side (an edit and its search button, a value and
    // its unit): the first takes the room left and is the caption's buddy. The
    // fields are already the parent's children, so the keyboard meets them in
    // the order they were made.
    QLabel* Add(const QString& Caption, std::initializer_list<QWidget*> Fields,
                const QString& LabelName = {});
    // Something of the dialog's own (a note, a check box, a group) across Span
    // columns from the first.
    void AddWide(QWidget* W, int Span = 2);
    // The row the next Add fills; a dialog that puts something of its own there
    // calls Skip afterwards.
    int NextRow() const { return m_row; }
    void Skip(int Rows = 1) { m_row += Rows; }
    QGridLayout* Grid() const { return m_grid; }

private:
    QLabel* Caption(const QString& Text, QWidget* Buddy, const QString& Name);

    QWidget* m_parent;
    QGridLayout* m_grid;
    int m_row;
};
