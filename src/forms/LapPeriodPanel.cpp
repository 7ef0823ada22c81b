/*
 * Lets the user set a start and an end date by hand or through six period actions. The actions are
 * built here but not connected: whoever handles their triggered signal passes the action to
 * ApplyPeriod, which tells them apart by pointer and sets both dates, through SetMonth for the
 * month ones.
 */
#include "forms/LapPeriodPanel.h"
#include "forms/BaseForm.h"
#include "units/KsFunctions.h"
#include <QAction>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

TLapPeriodPanel::TLapPeriodPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pnlOptTanggal"));
    auto* grid = new QGridLayout(this);
    lblDari = new QLabel(QStringLiteral("Dari"), this);
    lblSampai = new QLabel(QStringLiteral("Sampai"), this);
    dtp1 = new QDateTimeEdit(this);
    dtp2 = new QDateTimeEdit(this);
    dtp1->setObjectName(QStringLiteral("dtp1"));
    dtp2->setObjectName(QStringLiteral("dtp2"));
    for (QDateTimeEdit* d : {dtp1, dtp2}) {
        d->setDisplayFormat(QStringLiteral("dddd, dd MMMM yyyy"));
        d->setCalendarPopup(true);
    }
    grid->addWidget(lblDari, 0, 0);
    grid->addWidget(dtp1, 0, 1, 1, 3);
    grid->addWidget(lblSampai, 1, 0);
    grid->addWidget(dtp2, 1, 1, 1, 3);

    // a and b are references to the panel's members, which get their objects here. A glyph past
    // the end of the list leaves the action without an icon.
    auto period = [this, grid](QAction*& a, QToolButton*& b, const char* action, const char* button,
                               const QString& caption, int glyph, int row, int col) {
        a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(action));
        if (glyph < ButtonGlyphs().size())
            a->setIcon(ButtonGlyphs().at(glyph));
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(button));
        b->setDefaultAction(a);
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        grid->addWidget(b, row, col);
    };
    period(_PrevMonth, btnPrevMonth, "_PrevMonth", "btnPrevMonth", QString(), 14, 2, 1);
    period(_ThisMonth, btnThisMonth, "_ThisMonth", "btnThisMonth", QStringLiteral("Bulan Ini"), 13, 2, 2);
    period(_NextMonth, btnNextMonth, "_NextMonth", "btnNextMonth", QString(), 15, 2, 3);
    period(_PrevDay, btnPrevDay, "_PrevDay", "btnPrevDay", QString(), 14, 3, 1);
    period(_Today, btnToday, "_Today", "btnToday", QStringLiteral("Hari Ini"), 13, 3, 2);
    period(_NextDay, btnNextDay, "_NextDay", "btnNextDay", QString(), 15, 3, 3);
}

// Both ends are set to 00:00, so the end is the start of the last day, not its close: any day in
// April gives 1 April 00:00 to 30 April 00:00.
void TLapPeriodPanel::SetMonth(const QDate& day) {
    dtp1->setDateTime(QDateTime(FirstDayOfMonth(day), QTime(0, 0)));
    dtp2->setDateTime(QDateTime(LastDayOfMonth(day), QTime(0, 0)));
}

void TLapPeriodPanel::ApplyPeriod(QAction* action) {
    if (action == _ThisMonth) {
        SetMonth(ComputerToday());
    } else if (action == _PrevMonth || action == _NextMonth) {
        // The start alone counts: 20 March to 5 May steps back to the whole of February.
        SetMonth(FirstDayOfMonth(dtp1->date()).addMonths(action == _PrevMonth ? -1 : 1));
    } else if (action == _Today) {
        // The clock is read once, so both ends are the same moment.
        const QDateTime now = ComputerNow();
        dtp1->setDateTime(now);
        dtp2->setDateTime(now);
    } else if (action == _PrevDay || action == _NextDay) {
        // The time of day is kept and the old end dropped: 1 to 31 May steps back to 30 April on
        // both sides.
        const QDateTime d = dtp1->dateTime().addDays(action == _PrevDay ? -1 : 1);
        dtp1->setDateTime(d);
        dtp2->setDateTime(d);
    }
}
