#pragma once
// The period of a document list or report window: two date pickers ("Dari",
// "Sampai"), a filter button and six period buttons. "Bulan ini" and "Hari ini"
// take the computer's clock (ComputerNow, which tests set with SetComputerClock);
// the previous/next buttons step from the start date, the day buttons turn any
// range into a single day.
//
// Use: put it in the window, bind btnFilter to the window's filter action
// (BindAction(panel->btnFilter, _Filter)), set the starting month with SetMonth
// (document lists start on the server's month), and connect periodChosen to the
// filter: it fires after every period button, once the dates are set. The six
// actions are the panel's (objectNames "_ThisMonth" ... "_NextDay").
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

    explicit TPeriodPanel(QWidget* parent = nullptr);

    QLabel* lblDari;
    QDateTimeEdit* dtp1;
    QLabel* lblSampai;
    QDateTimeEdit* dtp2;
    QPushButton* btnFilter;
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
    // The month of Moment: its first day to its last, keeping the time of day.
    void SetMonth(const QDateTime& moment);
    // Sets the dates as the period button does (without firing periodChosen).
    void ApplyPeriod(Period p);
    // The period buttons with their action glyphs.
    QList<QPushButton*> Buttons() const;

signals:
    void periodChosen(int period);

private:
    QAction* newPeriodAction(const QString& name, const QString& caption, const QString& hint, int glyph,
                             Period p, QPushButton* button);
};
