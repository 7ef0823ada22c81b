#pragma once
// The period of a report window: "Dari" and "Sampai" with six period buttons.
// "Bulan Ini" and "Hari Ini" take the computer's clock (ComputerNow); the month
// buttons step from the start date's month, the day buttons from the start date
// and turn the range into that one day. Nothing is re-read: the window uses the
// period at its next preview. The actions belong to the panel; a window that
// wants to act on them connects to their triggered signal.
#include <QDate>
#include <QWidget>

class QAction;
class QDateTimeEdit;
class QLabel;
class QToolButton;

class TLapPeriodPanel : public QWidget {
    Q_OBJECT
public:
    explicit TLapPeriodPanel(QWidget* parent = nullptr);

    QLabel* lblDari;
    QDateTimeEdit* dtp1;
    QLabel* lblSampai;
    QDateTimeEdit* dtp2;
    QToolButton* btnThisMonth;
    QToolButton* btnPrevMonth;
    QToolButton* btnNextMonth;
    QToolButton* btnPrevDay;
    QToolButton* btnToday;
    QToolButton* btnNextDay;
    QAction* _ThisMonth;
    QAction* _PrevMonth;
    QAction* _NextMonth;
    QAction* _Today;
    QAction* _PrevDay;
    QAction* _NextDay;

    // The whole month of Day, first to last day.
    void SetMonth(const QDate& day);
    // Sets the dates as the period action does.
    void ApplyPeriod(QAction* action);
};
