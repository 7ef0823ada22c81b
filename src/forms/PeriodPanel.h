#pragma once
// The period of a document list or report window: two date pickers ("Dari",
// "Sampai"), six period buttons and, in a list, a filter button. "Bulan ini" and
// "Hari ini" take the computer's clock (ComputerNow, which tests set with
// SetComputerClock); the previous/next buttons step from the start date, the day
// buttons turn any range into a single day.
//
// A list binds btnFilter to its filter action (BindAction(panel->btnFilter,
// _Filter)), sets the starting month with SetMonth (document lists start on the
// server's month) and connects periodChosen to the filter: it fires after every
// period button, once the dates are set. A report window has no filter button:
// its period is read at the next preview, and its months run from midnight to
// midnight (the templates print them as dates). The six actions are the panel's
// (objectNames "_ThisMonth" ... "_NextDay").
#include <QDateTime>
#include <QWidget>

class QAction;
class QDateTimeEdit;
class QLabel;
class QPushButton;

class TPeriodPanel : public QWidget {
    Q_OBJECT
public:
    enum Period { ThisMonth, PrevMonth, NextMonth, Today, PrevDay, NextDay };
    enum Use { ForList, ForReport };

    explicit TPeriodPanel(QWidget* parent = nullptr, Use use = ForList);

    QLabel* lblDari;
    QDateTimeEdit* dtp1;
    QLabel* lblSampai;
    QDateTimeEdit* dtp2;
    QPushButton* btnFilter = nullptr; // lists only
    QPushButton* btnPrevMonth;
    QPushButton* btnThisMonth;
    QPushButton* btnNextMonth;
    QPushButton* btnPrevDay;
    QPushButton* btnToday;
    QPushButton* btnNextDay;
    QAction* _ThisMonth;
    QAction* _PrevMonth;
    QAction* _NextMonth;
    QAction* _Today;
    QAction* _PrevDay;
    QAction* _NextDay;

    QDateTime Date1() const;
    QDateTime Date2() const;
    // The month of Moment: its first day to its last, keeping the time of day in a
    // list, at midnight in a report window.
    void SetMonth(const QDateTime& moment);
    // Sets the dates as the period button does (without firing periodChosen).
    void ApplyPeriod(Period p);
    // The panel's buttons (the filter button too, in a list).
    QList<QPushButton*> Buttons() const;

signals:
    void periodChosen(int period);

private:
    const Use m_use;
    QDateTime monthStart(const QDateTime& moment) const;
    QAction* newPeriodAction(const QString& name, const QString& caption, const QString& hint, int glyph,
                             Period p, QPushButton* button);
};
