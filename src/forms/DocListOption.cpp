/*
 * Lays out a side panel that folds to a narrow strip: a roll button on top, then a body holding
 * the period panel and a grid of action buttons. The constructor creates three actions through the
 * owning window, takes the others from it, and binds one to each button, so the window's own
 * actions must be set before the panel is built. A chosen period runs through the filter action to
 * the window's handler. Later calls fold the panel, refresh glyphs, enable the reprint from the
 * window's list query, and add the period to report variables.
 */
#include "forms/DocListOption.h"
#include "forms/DataForm.h"
#include "forms/TombolLipat.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

TDocListOption::TDocListOption(TfrmData* frm, int width, bool scroll, int reprintGlyph)
    : QWidget(frm), m_frm(frm), m_width(width) {
    setObjectName(QStringLiteral("pnlOption"));
    setFixedWidth(width);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    btnRoll = new TTombolLipat(QStringLiteral("btnRoll"),
                               QStringLiteral("Klik untuk menyembunyikan/menampilkan pilihan >>>"), this);
    connect(btnRoll, &QToolButton::clicked, this, [this] { SetOpen(!m_open); });
    v->addWidget(btnRoll);

    // Has no parent yet: below, either the scroll area takes ownership of it or it becomes a
    // direct child of this panel.
    m_body = new QWidget;
    auto* bodyV = new QVBoxLayout(m_body);
    bodyV->setContentsMargins(0, 0, 0, 0);
    pnlOptTanggal = new TPeriodPanel(m_body);
    bodyV->addWidget(pnlOptTanggal);
    pnlOptButton = new QWidget(m_body);
    pnlOptButton->setObjectName(QStringLiteral("pnlOptButton"));
    pnlOptButton->setFixedHeight(96);
    auto* grid = new QGridLayout(pnlOptButton);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(pnlOptButton);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    btnOptTambah = button("btnOptTambah");
    btnOptLihat = button("btnOptLihat");
    btnOptUbah = button("btnOptUbah");
    btnOptHapus = button("btnOptHapus");
    btnOptReprint = button("btnOptReprint");
    btnOptCetak = button("btnOptCetak");
    grid->addWidget(btnOptTambah, 0, 0);
    grid->addWidget(btnOptLihat, 0, 1);
    grid->addWidget(btnOptUbah, 1, 0);
    grid->addWidget(btnOptHapus, 1, 1);
    grid->addWidget(btnOptReprint, 2, 0);
    grid->addWidget(btnOptCetak, 2, 1);
    bodyV->addWidget(pnlOptButton);
    bodyV->addStretch(1);
    // When the body does not scroll, scrbOption stays null, and SetOpen relies on that to know
    // which widget to hide.
    if (scroll) {
        scrbOption = new QScrollArea(this);
        scrbOption->setObjectName(QStringLiteral("scrbOption"));
        scrbOption->setWidgetResizable(true);
        scrbOption->setFrameShape(QFrame::NoFrame);
        scrbOption->setWidget(m_body);
        v->addWidget(scrbOption, 1);
    } else {
        m_body->setParent(this);
        v->addWidget(m_body, 1);
    }

    _Filter = frm->NewAction(QStringLiteral("_Filter"), QStringLiteral("Filter"), QKeySequence(), 17);
    _Filter->setToolTip(QStringLiteral("Filter data"));
    _Reprint = frm->NewAction(QStringLiteral("_Reprint"), QStringLiteral("Cetak Nota"), QKeySequence(),
                              reprintGlyph);
    // Hidden until the window shows it; UpdateReprint keeps it disabled as long as it is hidden.
    _Reprint->setVisible(false);
    _LayoutNota = frm->NewAction(QStringLiteral("_LayoutNota"), QStringLiteral("Layout"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11), 12);
    _LayoutNota->setToolTip(QStringLiteral("Atur Layout Laporan"));
    BindAction(pnlOptTanggal->btnFilter, _Filter);
    BindAction(btnOptTambah, frm->_Insert);
    BindAction(btnOptLihat, frm->_Lihat);
    BindAction(btnOptUbah, frm->_Edit);
    BindAction(btnOptHapus, frm->_Delete);
    BindAction(btnOptReprint, _Reprint);
    BindAction(btnOptCetak, frm->_Cetak);
    // Triggering the action, not a handler, gives a period choice and a click on the filter button
    // the same path.
    connect(pnlOptTanggal, &TPeriodPanel::periodChosen, this, [this] { _Filter->trigger(); });
}

void TDocListOption::SetOpen(bool open) {
    m_open = open;
    (scrbOption ? static_cast<QWidget*>(scrbOption) : m_body)->setVisible(open);
    setFixedWidth(open ? m_width : 22);
}

void TDocListOption::SetGlyphs() {
    // Folding hides only the body, so a folded panel still gets its glyphs here.
    if (isHidden())
        return;
    QList<QAbstractButton*> buttons{btnOptTambah, btnOptLihat,   btnOptUbah,
                                    btnOptHapus,  btnOptReprint, btnOptCetak};
    for (QPushButton* b : pnlOptTanggal->Buttons())
        buttons << b;
    SetActionGlyphs(buttons);
}

void TDocListOption::UpdateReprint() {
    // isOpen comes first, so the row test is made only on an open query.
    const bool rows = m_frm->qryDaftar->isOpen() && !m_frm->qryDaftar->isEmpty();
    _Reprint->setEnabled(_Reprint->isVisible() && m_frm->RightCetak && rows);
}

void TDocListOption::AddPeriodVariables(QStringList& names, QVariantList& values, bool cabang) const {
    // Names and values run in parallel and both must arrive with at least one entry, since the
    // last of each is taken off and put back after the period. Two entries (X, NamaUser) become
    // six: X, Tgl1, Tgl2, Tanggal1, Tanggal2, NamaUser.
    const QDateTime d1 = pnlOptTanggal->Date1(), d2 = pnlOptTanggal->Date2();
    const QString userName = names.takeLast();
    const QVariant user = values.takeLast();
    names << QStringLiteral("Tgl1") << QStringLiteral("Tgl2") << QStringLiteral("Tanggal1")
          << QStringLiteral("Tanggal2") << userName;
    values << d1 << d2 << d1 << d2 << user;
    if (cabang) {
        // "cabang" has always carried the company telephone, and templates print it so.
        names << QStringLiteral("cabang");
        values << Company[cpTelp];
    }
}

void TDocListOption::CheckReprintRight() const {
    // Tests the right itself, so a handler calling this first does not depend on the enabled state
    // UpdateReprint left.
    if (!m_frm->RightCetak)
        AbortWithError(SAksesDitolak);
}

void TDocListOption::AddPanel(QWidget* panel) {
    // Inserting at the buttons' current index keeps panels in call order: the first goes in at 1
    // and moves the buttons to 2, the second goes in at 2.
    auto* lay = qobject_cast<QVBoxLayout*>(pnlOptButton->parentWidget()->layout());
    lay->insertWidget(lay->indexOf(pnlOptButton), panel);
}
