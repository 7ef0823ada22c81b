/*
 * Holds the start and end of a period and changes them through six actions, for list and report
 * windows alike. A triggered action first runs ApplyPeriod and then emits periodChosen, so a
 * listener reads the new dates from Date1 and Date2. m_use, taken at construction, decides whether
 * a month starts at midnight, while the same choice settles the Filter button and the spelling of
 * some captions.
 */
#include "forms/PeriodPanel.h"
#include "forms/BaseForm.h"
#include "platform/DisplayFormat.h"
#include "units/KsFunctions.h"
#include <QAction>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TPeriodPanel::TPeriodPanel(QWidget* parent, Use use) : QWidget(parent), m_use(use) {
    setObjectName(QStringLiteral("pnlOptTanggal"));
    if (use == ForList)
        setFixedHeight(120);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    lblDari = new QLabel(QStringLiteral("Dari"), this);
    lblSampai = new QLabel(QStringLiteral("Sampai"), this);
    auto picker = [this](const char* name) {
        auto* d = new QDateTimeEdit(this);
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(fmt::DateFormat);
        d->setCalendarPopup(true);
        return d;
    };
    dtp1 = picker("dtp1");
    dtp2 = picker("dtp2");
    auto button = [this](const char* name, const QString& text = {}) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    // A list window alone gets this button, so the layout below and Buttons() test the pointer
    // first. Being made here, it comes after the dates and before the period buttons in Qt's
    // default tab order.
    if (use == ForList)
        btnFilter = button("btnFilter", QStringLiteral("Filter"));
    btnPrevMonth = button("btnPrevMonth");
    btnThisMonth = button("btnThisMonth");
    btnNextMonth = button("btnNextMonth");
    btnPrevDay = button("btnPrevDay");
    btnToday = button("btnToday");
    btnNextDay = button("btnNextDay");
    g->addWidget(lblDari, 0, 0);
    g->addWidget(dtp1, 0, 1, 1, 2);
    g->addWidget(lblSampai, 1, 0);
    g->addWidget(dtp2, 1, 1, 1, 2);
    if (btnFilter)
        g->addWidget(btnFilter, 0, 3, 2, 1);
    g->addWidget(btnPrevMonth, 2, 0);
    g->addWidget(btnThisMonth, 2, 1, 1, 2);
    g->addWidget(btnNextMonth, 2, 3);
    g->addWidget(btnPrevDay, 3, 0);
    g->addWidget(btnToday, 3, 1, 1, 2);
    g->addWidget(btnNextDay, 3, 3);

    // The two kinds of window spell the captions apart.
    const bool list = use == ForList;
    // The buttons must exist by now, as each action is bound to its own.
    _ThisMonth = newPeriodAction(QStringLiteral("_ThisMonth"),
                                 list ? QStringLiteral("Bulan ini") : QStringLiteral("Bulan Ini"), QString(),
                                 13, ThisMonth, btnThisMonth);
    _PrevMonth = newPeriodAction(QStringLiteral("_PrevMonth"), QString(), QStringLiteral("Bulan sebelumnya"),
                                 14, PrevMonth, btnPrevMonth);
    _NextMonth = newPeriodAction(QStringLiteral("_NextMonth"), QString(), QStringLiteral("Bulan berikutnya"),
                                 15, NextMonth, btnNextMonth);
    _Today = newPeriodAction(QStringLiteral("_Today"),
                             list ? QStringLiteral("Hari ini") : QStringLiteral("Hari Ini"),
                             list ? QStringLiteral("Hari ini") : QString(), 13, Today, btnToday);
    _PrevDay = newPeriodAction(QStringLiteral("_PrevDay"), QString(), QStringLiteral("Hari sebelumnya"), 14,
                               PrevDay, btnPrevDay);
    _NextDay = newPeriodAction(QStringLiteral("_NextDay"), QString(), QStringLiteral("Hari berikutnya"), 15,
                               NextDay, btnNextDay);
    // Both dates start out as the current month, so Date1 and Date2 give a usable period before
    // any button is pressed.
    SetMonth(ComputerNow());
}

QAction* TPeriodPanel::newPeriodAction(const QString& name, const QString& caption, const QString& hint,
                                       int glyph, Period p, QPushButton* button) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!hint.isEmpty())
        a->setToolTip(hint);
    if (glyph < ButtonGlyphs().size())
        a->setIcon(ButtonGlyphs().at(glyph));
    connect(a, &QAction::triggered, this, [this, p] {
        ApplyPeriod(p);
        emit periodChosen(p);
    });
    BindAction(button, a);
    return a;
}

QList<QPushButton*> TPeriodPanel::Buttons() const {
    QList<QPushButton*> all{btnPrevMonth, btnThisMonth, btnNextMonth, btnPrevDay, btnToday, btnNextDay};
    // The filter button goes in front when there is one, which gives seven buttons instead of six.
    if (btnFilter)
        all.prepend(btnFilter);
    return all;
}

QDateTime TPeriodPanel::Date1() const {
    return dtp1->dateTime();
}

QDateTime TPeriodPanel::Date2() const {
    return dtp2->dateTime();
}

// A report window cuts the time to 00:00, while a list window takes the result of FirstDayOfMonth
// as it comes.
QDateTime TPeriodPanel::monthStart(const QDateTime& moment) const {
    const QDateTime first = FirstDayOfMonth(moment);
    return m_use == ForList ? first : QDateTime(first.date(), QTime(0, 0));
}

void TPeriodPanel::SetMonth(const QDateTime& moment) {
    const QDateTime first = monthStart(moment);
    dtp1->setDateTime(first);
    // The end is worked out from the adjusted start, not from moment, so in a report window it
    // derives from midnight.
    dtp2->setDateTime(LastDayOfMonth(first));
}

void TPeriodPanel::ApplyPeriod(Period p) {
    QDateTime d1 = dtp1->dateTime();
    switch (p) {
    case ThisMonth:
        SetMonth(ComputerNow());
        return;
    case PrevMonth:
    case NextMonth:
        // Going to day 1 before stepping keeps addMonths from clamping in short months: a start of
        // 31 May becomes 1 May, then 1 June, and SetMonth puts the end in June as well.
        SetMonth(monthStart(d1).addMonths(p == PrevMonth ? -1 : 1));
        return;
    case Today:
        // The clock's time of day stays in both ends, in a report window too.
        dtp1->setDateTime(ComputerNow());
        dtp2->setDateTime(ComputerNow());
        return;
    case PrevDay:
    case NextDay:
        // Steps from the start alone and gives up the old end: 1 to 30 June with NextDay becomes 2
        // June on both sides.
        d1 = d1.addDays(p == PrevDay ? -1 : 1);
        dtp1->setDateTime(d1);
        dtp2->setDateTime(d1);
        return;
    }
}
