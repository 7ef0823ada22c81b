#pragma once
// The editable flavour of the program's grid, over an editable db::Query (usually a
// window's temporary line table): cells are typed into, a column may carry a search
// button in its current cell (also Ctrl+Enter or Alt+Down) that fills the row from a
// picker, and the row in edit is written back when Enter (or Tab) moves on, when the
// current row changes and when the focus leaves the grid for another control of its
// window.
// Down on the last row, or Ins, starts a new row where the grid allows it; Delete
// with no cell open is left to the window (deleteKey).
//
// Handlers and posts run through the grid's runner, so the window decides how an
// error is shown (the windows pass their RunHandler); by default a failure is shown
// as a warning with its text.
#include "platform/DbGrid.h"
#include <functional>

class QLineEdit;

namespace db {

class EditGrid : public Grid {
    Q_OBJECT
public:
    using Runner = std::function<void(const std::function<void()>&)>;
    // The handler of a search column gets the text typed into the cell (its shown
    // text when nothing was typed).
    using Search = std::function<void(const QString& text)>;

    explicit EditGrid(QWidget* parent = nullptr);

    void setRunner(Runner runner);
    // A search button in the cells of Field's column (set after the columns): the
    // cell opens for typing a keyword, which is never stored.
    void setSearch(const QString& field, Search search);
    bool hasSearch(int column) const;
    // Down on the last row and Ins start a new row (off by default).
    void setAllowAppend(bool on) { m_allowAppend = on; }
    bool allowAppend() const { return m_allowAppend; }

    // Writes the row in edit back (nothing when none; a new row nobody typed into is
    // dropped). False when the write failed: the row stays in edit, the error shown.
    bool postPending();
    // Drops the pending edit of the row.
    void cancelPending();
    // Runs the search of the current cell with Text (the cell's own text when null).
    void runSearch(const QString& text = QString());
    // Starts a new row at the end (when appending is allowed).
    void appendRow();
    // The cell editor that is open now, nullptr when none.
    QLineEdit* cellEditor() const;
    // Moves to the next (or previous) editable cell, posting the row as Enter does.
    void advance(bool backwards = false);

signals:
    void deleteKey();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class EditGridDelegate;
    bool editableColumn(int column) const;
    bool run(const std::function<void()>& f);
    void focusChanged(QWidget* old, QWidget* now);
    Runner m_runner;
    QHash<QString, Search> m_search; // by field, lower case
    bool m_allowAppend = false;
    bool m_typed = false; // a field of the row in edit was set
    bool m_resetting = false;
    int m_column = -1; // the current cell's column
};

} // namespace db
