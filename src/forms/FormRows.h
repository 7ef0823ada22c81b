#pragma once
// The caption-and-field rows of a dialog: each row a caption in the first column,
// its field (the caption's buddy, so Alt+letter and a click on the caption reach
// it) in the second. The dialog places anything else in the same grid.
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

class TFormRows {
public:
    // Rows in a new grid on Parent, with the given margins, from row FirstRow.
    explicit TFormRows(QWidget* Parent, int Margin = 12, int FirstRow = 0);

    // A row: the caption (named LabelName when given) and Field.
    QLabel* Add(const QString& Caption, QWidget* Field, const QString& LabelName = {});
    // The row the next Add fills; a dialog that puts something of its own there
    // calls Skip afterwards.
    int NextRow() const { return m_row; }
    void Skip(int Rows = 1) { m_row += Rows; }
    QGridLayout* Grid() const { return m_grid; }

private:
    QWidget* m_parent;
    QGridLayout* m_grid;
    int m_row;
};
