#pragma once
// Suggestions while typing, shared by the entry rows that offer them: a change of
// the typed text starts a one-second timer (a running one is not restarted, so
// steady typing refreshes once a second, never once a key); when it fires and the
// edit still has text and the focus, the suggestion query is opened again on the
// statement and bound values the window gives for that text, and the grid shows
// when it found rows. An emptied edit hides the grid.
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;
class QTimer;
namespace db {
class Grid;
class Query;
} // namespace db

class TSaranKetik : public QObject {
public:
    // Opens the suggestion query for the typed (trimmed) text.
    using Perintah = std::function<void(db::Query& query, const QString& teks)>;

    // The window (Owner) runs the refresh as its handler, so a failure shows as
    // any of its handlers' does.
    TSaranKetik(QWidget* Owner, QLineEdit* Edit, db::Grid* Grid, db::Query* Query, Perintah Sql);

    QTimer* Timer() const { return m_timer; }
    // The timer's run.
    void Segarkan();

private:
    QWidget* m_owner;
    QLineEdit* m_edit;
    db::Grid* m_grid;
    db::Query* m_query;
    Perintah m_sql;
    QTimer* m_timer;
};
