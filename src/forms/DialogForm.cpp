/*
 * Builds an empty dialog shell in the constructor, colours it and sets button glyphs in
 * FormCreate, and settles size and tab order on showing, when the fields a derived dialog has put
 * into pnlData exist. Clicks reach the virtual handlers through lambdas, so overrides take effect.
 */
#include "forms/DialogForm.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmDialog::TfrmDialog(QWidget* parent, QObject* owner) : TfrmBase(parent, owner) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(411, 250);
    pnlTitle->hide();

    pnlData = new QFrame(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    pnlData->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnlData->setLineWidth(2);
    ClientLayout()->addWidget(pnlData, 1);

    pnlButton = new TKsPanel(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    pnlButton->setFixedHeight(41);
    pnlButton->captionLabel()->hide();
    // The cast is unchecked and relies on TKsPanel having a horizontal box layout.
    auto* bl = static_cast<QHBoxLayout*>(pnlButton->layout());
    bl->setContentsMargins(8, 8, 8, 8);
    bl->setSpacing(6);
    bl->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), pnlButton);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setFixedSize(75, 25);
    btnOK->setAutoDefault(false);
    btnBatal = new QPushButton(QStringLiteral("Cancel"), pnlButton);
    btnBatal->setObjectName(QStringLiteral("btnBatal"));
    btnBatal->setFixedSize(75, 25);
    btnBatal->setAutoDefault(false);
    bl->addWidget(btnOK);
    bl->addWidget(btnBatal);
    ClientLayout()->addWidget(pnlButton);

    OnClick(btnOK, [this] { btnOKClick(); });
    OnClick(btnBatal, [this] { btnBatalClick(); });
}

void TfrmDialog::FormCreate() {
    TfrmBase::FormCreate();
    pnlTitle->hide();
    pnlButton->setColor(TitleBackColor());
    SetGlyph(btnOK, 8);
    SetGlyph(btnBatal, 9);
}

void TfrmDialog::showEvent(QShowEvent* event) {
    // Spontaneous shows, such as restoring a minimised window, skip this and keep the user's
    // focus.
    if (!event->spontaneous()) {
        // Each dimension takes the larger value: 411x250 with a minimum hint of 500x200 becomes
        // 500x250.
        setFixedSize(size().expandedTo(minimumSizeHint()));
        // The buttons are made before a dialog's own fields, so they would head the tab
        // order; the fields come first and the first of them takes the focus, so that
        // typing starts in it (keys typed at once must not land on OK).
        QWidget* last = nullptr;
        QWidget* first = nullptr;
        // The focus chain is a ring, so the walk ends on returning to the dialog.
        for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
            if (pnlData->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) {
                // Disabled and hidden fields count for last, keeping the buttons behind them too,
                // but not for first, which must accept focus.
                last = w;
                if (!first && w->isEnabled() && !w->isHidden())
                    first = w;
            }
        if (last) {
            setTabOrder(last, btnOK);
            setTabOrder(btnOK, btnBatal);
        }
        // Focus already placed in a field stays there.
        QWidget* focus = focusWidget();
        if (first && (!focus || focus == btnOK || focus == btnBatal))
            first->setFocus(Qt::TabFocusReason);
    }
    TfrmBase::showEvent(event);
}
