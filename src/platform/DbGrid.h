#pragma once
// The program's one data grid: a table view over a db::Query with read-only or
// editable columns, whole-row selection following the dataset's current row, hidden
// and movable columns, a row indicator, row marks, check-box cells and a footer
// whose panels stand under their columns (they follow moves, resizes and sideways
// scrolling, as they are drawn where the column is).
//
// Lists may also turn on a search panel over the rows (Ctrl+F), a row of filters
// above the column titles, and a detail panel under the rows for the current row
// (Ctrl+Down opens it, Ctrl+Up or Esc in it closes it). The two filters are the
// grid's own: they narrow the dataset on top of whatever filter it has itself.
//
// The model names its dataset in the property "dataSet" and each column's field as
// horizontal header data of DbGridModel::FieldNameRole, which is what the title
// click's sort reads. Texts come from DbDisplayText (the windows install the
// program's display formats there).
#include "platform/DbQuery.h"
#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QTableView>
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace db {

// How a value of a dataset is shown; replaceable once at start-up.
using DisplayTextFunction = std::function<QString(const Query&, int row, int column)>;
void SetDisplayTextFunction(DisplayTextFunction f);
QString DbDisplayText(const Query& q, int row, int column);

struct GridColumn {
    enum class Footer { None, Text, Count, Sum };
    QString field;
    QString title; // empty: the field name
    bool visible = true;
    bool readOnly = true;
    bool checkBox = false;    // a check box: checked when the value is not 0 (null greyed)
    Qt::Alignment align = {}; // empty: numbers right, the rest left
    int width = 0;            // 0: as the view lays it out
    Footer footer = Footer::None;
    QString footerText;   // Footer::Text
    QString footerFormat; // Footer::Sum, a display format (the column's, else ",0.", when empty)
    Qt::Alignment footerAlign = Qt::AlignLeft;
    QString format; // the display format of its numbers and dates; empty: the dataset's
};

class GridModel : public QAbstractTableModel {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSet READ dataSetObject)
public:
    static constexpr int FieldNameRole = Qt::UserRole + 1; // equal to the sort's role

    explicit GridModel(QObject* parent = nullptr);
    void setQuery(Query* q);
    Query* query() const { return m_query; }
    QObject* dataSetObject() const { return m_query; }
    // An empty list shows every field of the dataset, titled by its name.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    QList<GridColumn>& columnsRef() { return m_columns; }
    int fieldColumn(int column) const;             // the dataset field of a column, -1 when none
    int columnOfField(const QString& field) const; // case ignored, -1 when none
    void setEditable(bool on) { m_editable = on; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Row marks by bookmark (they survive sorting and re-reading by key).
    void setMarked(int row, bool on);
    bool isMarked(int row) const;
    void clearMarks();
    int markCount() const { return int(m_marks.size()); }

private:
    void reset();
    QPointer<Query> m_query;
    QList<GridColumn> m_columns;
    bool m_autoColumns = true;
    bool m_editable = false;
    QSet<Query::Bookmark> m_marks;
    QList<QMetaObject::Connection> m_links;
};

// Whether a value passes a column filter. An empty filter passes everything.
// A filter starting with =, <>, <, <=, > or >= compares: numbers as numbers, dates
// given as dd/mm/yyyy or yyyy-mm-dd as dates, other texts without regard to case;
// an empty value (NULL) never passes a comparison, nor an operand that is not a
// number or date where one is needed. Any other filter passes the values whose
// shown text contains it, case ignored. DisplayText is asked only when needed.
bool MatchColumnFilter(const QString& filter, const QVariant& value,
                       const std::function<QString()>& displayText);

class Grid;

// The strip under the grid: one panel per column, drawn at the column's place.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    explicit GridFooter(Grid* grid);
    QSize sizeHint() const override;
    // The panel of a column as it stands on screen; empty when it is not shown.
    QRect panelRect(int column) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Grid* m_grid;
};

// The search panel above the grid: "Cari" and a field whose text narrows the rows
// to those holding it in any field, case ignored, as it is typed.
class GridSearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit GridSearchPanel(Grid* grid);
    QLineEdit* edit() const { return m_edit; }
    QToolButton* closeButton() const { return m_close; }

private:
    QLineEdit* m_edit;
    QToolButton* m_close;
};

// The row of filter fields above the column titles, each standing over its column.
class GridTitleFilter : public QWidget {
    Q_OBJECT
public:
    explicit GridTitleFilter(Grid* grid);
    QSize sizeHint() const override;
    QLineEdit* edit(int column); // made on first use
    QLineEdit* existingEdit(int column) const { return m_edits.value(column); }
    void place(); // puts each field where its column stands

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    Grid* m_grid;
    QHash<int, QLineEdit*> m_edits;
    bool m_placing = false;
};

class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    QTableView* view() const { return m_view; }
    GridModel* model() const { return m_model; }
    GridFooter* footer() const { return m_footer; }
    void setQuery(Query* q);
    Query* query() const { return m_model->query(); }
    void setColumns(const QList<GridColumn>& columns);
    // Gives the columns of these fields (case ignored) a display format.
    void setColumnFormat(const QStringList& fields, const QString& format);
    void setRowIndicator(bool on);
    void setReadOnly(bool on);

    // Footer: simple mode shows one text over the whole width; otherwise each
    // column's panel shows its own text (fixed, a count or an exact sum).
    void setFooterSimple(bool on);
    bool footerSimple() const { return m_simple; }
    void setFooterSimpleText(const QString& text);
    QString footerSimpleText() const { return m_simpleText; }
    void setFooterText(int column, const QString& text, Qt::Alignment align);
    void setFooterLowered(int column, bool on);
    // What a column's panel shows now.
    QString footerText(int column) const;
    Qt::Alignment footerAlign(int column) const;

    // Seams for what later windows add: a panel above the titles and one below the
    // rows.
    void setTopWidget(QWidget* w);
    void setBottomWidget(QWidget* w);

    // The search panel: with it enabled Ctrl+F in the grid shows it and puts the
    // focus in its field; Esc there (or its close button) empties and hides it and
    // goes back to the rows; Enter or Down goes to the rows keeping the search.
    void setSearchPanelEnabled(bool on);
    bool searchPanelEnabled() const { return m_searchEnabled; }
    GridSearchPanel* searchPanel() const { return m_search; }
    void showSearchPanel();
    void hideSearchPanel();
    void setSearchText(const QString& text);
    QString searchText() const;

    // The column filters above the titles: each field narrows the rows as it is
    // typed (MatchColumnFilter); Esc in a field empties it, Down goes to the rows.
    void setTitleFilterVisible(bool on);
    bool titleFilterVisible() const;
    GridTitleFilter* titleFilter() const { return m_titleFilter; }
    void setColumnFilter(int column, const QString& text);
    QString columnFilter(int column) const;
    void clearFilters(); // both kinds

    // The row-detail panel: a widget of the window's (typically a grid over the
    // current row's details) shown under the rows while open. Opening it, and every
    // move to another row while it is open, emits rowDetailPanelShow so the window
    // reads that row's details.
    void setRowDetailPanel(QWidget* panel);
    QWidget* rowDetailPanel() const { return m_detail; }
    void setRowDetailVisible(bool on);
    bool rowDetailVisible() const { return m_detail && m_detailOpen; }

signals:
    void titleClicked(int column);
    void doubleClicked();
    void filtersChanged(); // the search text or a column filter changed the rows
    void rowDetailPanelShow(int row);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void syncCurrent();
    void applyFilters();
    void emitDetail();
    friend class GridFooter;
    friend class GridTitleFilter;
    QVBoxLayout* m_layout;
    QTableView* m_view;
    GridModel* m_model;
    GridFooter* m_footer;
    bool m_simple = true;
    QString m_simpleText;
    QSet<int> m_lowered;
    bool m_syncing = false;
    QList<QMetaObject::Connection> m_links;
    GridSearchPanel* m_search = nullptr;
    bool m_searchEnabled = false;
    GridTitleFilter* m_titleFilter = nullptr;
    QHash<int, QString> m_columnFilters; // by column, as typed
    QWidget* m_detail = nullptr;
    bool m_detailOpen = false;
};

} // namespace db
