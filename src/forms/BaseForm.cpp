#include "forms/BaseForm.h"
#include "units/KsMessages.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

QColor TitleBackColor() {
    return QColor(126, 206, 253);
}
QColor TitleTextColor() {
    return QColor(41, 71, 95);
}

// ---- TKsPanel ----

TKsPanel::TKsPanel(QWidget* parent) : QFrame(parent), m_caption(new QLabel(this)) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_caption->setTextFormat(Qt::PlainText);
    l->addWidget(m_caption, 1);
}

void TKsPanel::setText(const QString& text) {
    m_text = text;
    m_caption->setText(displayText());
}

QString TKsPanel::displayText() const {
    QString out;
    for (int i = 0; i < m_text.size(); ++i) {
        if (m_text[i] == QLatin1Char('&')) {
            if (i + 1 < m_text.size() && m_text[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue; // a single "&" marks the next letter
        }
        out += m_text[i];
    }
    return out;
}

void TKsPanel::setColor(const QColor& back) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    setPalette(p);
}

QColor TKsPanel::color() const {
    return palette().color(QPalette::Window);
}

// ---- glyphs ----

namespace {

QIcon drawGlyph(int index) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor dark(40, 60, 90), green(30, 140, 60), red(190, 40, 40), blue(30, 90, 180);
    auto pen = [&](const QColor& c, qreal w = 2) {
        p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    switch (index) {
    case 0: // close
    case 9: // cancel
        pen(red, 2.2);
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case 1: // add
        pen(green, 2.4);
        p.drawLine(8, 3, 8, 13);
        p.drawLine(3, 8, 13, 8);
        break;
    case 2: // edit: a pencil
        pen(blue, 2.2);
        p.drawLine(4, 12, 12, 4);
        pen(dark, 1);
        p.drawLine(3, 13, 5, 13);
        break;
    case 3: // delete
        pen(red, 2.4);
        p.drawLine(3, 8, 13, 8);
        break;
    case 4: { // refresh: an open circle with an arrow head
        pen(green, 1.8);
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 290 * 16);
        p.setBrush(green);
        p.drawPolygon(QPolygonF({QPointF(10, 1.5), QPointF(13.5, 4.5), QPointF(9.5, 6)}));
        break;
    }
    case 5: // view detail: an eye
        pen(dark, 1.3);
        p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
        p.setBrush(dark);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case 6: // print
        pen(dark, 1.2);
        p.drawRect(QRectF(2.5, 6.5, 11, 5));
        p.drawRect(QRectF(4.5, 2.5, 7, 4));
        p.fillRect(QRectF(4.5, 10, 7, 4), Qt::white);
        p.drawRect(QRectF(4.5, 10, 7, 4));
        break;
    case 7: // save: a disk
        p.setBrush(blue);
        pen(blue, 1);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.fillRect(QRectF(5, 3, 6, 4), Qt::white);
        break;
    case 8: // choose, OK, post: a tick
        pen(green, 2.4);
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case 10: // report preview: a magnifier
        pen(dark, 1.6);
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        pen(dark, 2.4);
        p.drawLine(10, 10, 14, 14);
        break;
    case 12: // layout: a grid
        pen(dark, 1);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
        p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 13.5));
        break;
    case 13: // today: a calendar leaf
        pen(dark, 1);
        p.drawRect(QRectF(2.5, 3.5, 11, 10));
        p.fillRect(QRectF(3, 4, 10, 3), red);
        p.fillRect(QRectF(7, 9, 3, 3), dark);
        break;
    case 14: // previous
        p.setBrush(blue);
        pen(blue, 1);
        p.drawPolygon(QPolygonF({QPointF(11, 3), QPointF(4, 8), QPointF(11, 13)}));
        break;
    case 15: // next
        p.setBrush(blue);
        pen(blue, 1);
        p.drawPolygon(QPolygonF({QPointF(5, 3), QPointF(12, 8), QPointF(5, 13)}));
        break;
    case 16: // import: an arrow into a tray
        pen(green, 2);
        p.drawLine(8, 2, 8, 9);
        p.drawPolyline(QPolygonF({QPointF(5, 6.5), QPointF(8, 9.5), QPointF(11, 6.5)}));
        pen(dark, 1.4);
        p.drawPolyline(
            QPolygonF({QPointF(2.5, 10), QPointF(2.5, 13.5), QPointF(13.5, 13.5), QPointF(13.5, 10)}));
        break;
    case 17: // filter: a funnel
        p.setBrush(blue);
        pen(blue, 1);
        p.drawPolygon(QPolygonF({QPointF(2, 3), QPointF(14, 3), QPointF(9.5, 8.5), QPointF(9.5, 13.5),
                                 QPointF(6.5, 12), QPointF(6.5, 8.5)}));
        break;
    default:
        break;
    }
    p.end();
    return QIcon(pm);
}

} // namespace

const TImageList& ButtonGlyphs() {
    static const TImageList list = [] {
        TImageList l;
        for (int i = 0; i <= 17; ++i)
            l << drawGlyph(i);
        return l;
    }();
    return list;
}

// ---- MDI area ----

namespace {
QPointer<QMdiArea> g_mdiArea;
}

void SetMdiArea(QMdiArea* area) {
    g_mdiArea = area;
}
QMdiArea* MdiArea() {
    return g_mdiArea.data();
}

bool AnyMdiChildMaximized() {
    if (!g_mdiArea)
        return false;
    for (QMdiSubWindow* s : g_mdiArea->subWindowList())
        if (s->isMaximized() && s->isVisible())
            return true;
    return false;
}

// ---- handlers ----

void RunHandler(QObject* sender, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ShowDBError(sender, e);
    }
}

void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, context,
                     [context, h = std::move(handler)] { RunHandler(context, h); });
}

void OnTrigger(QAction* action, QObject* context, std::function<void()> handler) {
    QObject::connect(action, &QAction::triggered, context,
                     [context, h = std::move(handler)] { RunHandler(context, h); });
}

// ---- key preview and the wheel ----

// Sees every key and wheel event of the application before the focused control, and
// hands keys to the nearest TfrmBase around the control (the window's key preview).
class TKeyPreview : public QObject {
public:
    static void install() {
        static TKeyPreview* instance = nullptr;
        if (!instance) {
            instance = new TKeyPreview(qApp);
            qApp->installEventFilter(instance);
        }
    }

    // The window whose key preview applies to w: the nearest TfrmBase that is not
    // behind another window (a message box or popup has no key preview).
    static TfrmBase* formOf(QObject* o) {
        auto* w = qobject_cast<QWidget*>(o);
        while (w) {
            if (auto* f = qobject_cast<TfrmBase*>(w))
                return f;
            if (w->isWindow())
                return nullptr;
            w = w->parentWidget();
        }
        return nullptr;
    }

protected:
    explicit TKeyPreview(QObject* parent) : QObject(parent) {}

    // The window's own action for a key: inside a child window its own shortcut
    // wins over the main window's equal one (equal shortcuts otherwise fire neither).
    static QAction* ownShortcut(TfrmBase* form, const QKeyEvent* ke) {
        const int key = ke->key();
        if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Control || key == Qt::Key_Shift ||
            key == Qt::Key_Alt || key == Qt::Key_Meta)
            return nullptr;
        const QKeySequence pressed(ke->keyCombination());
        for (QAction* a : form->actions())
            for (const QKeySequence& s : a->shortcuts())
                if (s.matches(pressed) == QKeySequence::ExactMatch)
                    return a;
        return nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            TfrmBase* form = formOf(watched);
            if (form && ownShortcut(form, static_cast<QKeyEvent*>(event))) {
                event->accept(); // the key comes as a key press, handled below
                return true;
            }
            return false;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke == m_delivering)
                return false; // our own delivery below: the window has seen it
            TfrmBase* form = formOf(watched);
            if (!form)
                return false;
            if (QAction* a = ownShortcut(form, ke)) {
                if (a->isEnabled() && a->isVisible())
                    a->trigger();
                else if (a->isVisible())
                    RunHandler(form, [&] { form->DisabledActionKey(a); });
                return true;
            }
            bool handled = true; // a key whose handler failed is used up
            RunHandler(form, [&] { handled = form->FormKeyDown(ke) || form->FormKeyPress(ke); });
            if (handled)
                return true;
            // The control (and, when it ignores the key, its parents) get the key
            // now, so the window sees it only once however far it travels.
            const QScopedValueRollback delivering(m_delivering, ke); // also when a handler throws
            QCoreApplication::sendEvent(watched, ke);
            ke->accept();
            return true;
        }
        if (event->type() == QEvent::Wheel)
            return wheelOverGrid(watched, static_cast<QWheelEvent*>(event));
        return false;
    }

    // The grid under the wheel: the event reaches the grid's viewport (or the grid).
    static QTableView* gridUnderWheel(QObject* watched) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w)
            return nullptr;
        auto* grid = qobject_cast<QTableView*>(w);
        if (!grid) {
            grid = qobject_cast<QTableView*>(w->parentWidget());
            if (grid && grid->viewport() != w)
                grid = nullptr;
        }
        if (grid && grid->property("wheelScrolls").toBool())
            return nullptr;
        return grid;
    }

    // One row per wheel message, however far the wheel turned, handled as the key
    // press it stands for (so the window's key preview sees it too).
    static bool wheelOverGrid(QObject* watched, QWheelEvent* we) {
        QTableView* grid = gridUnderWheel(watched);
        if (!grid)
            return false;
        const QPoint delta = we->angleDelta();
        if (delta.y() == 0 && delta.x() != 0)
            return false; // a sideways wheel is not this rule
        QKeyEvent key(QEvent::KeyPress, delta.y() > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &key);
        return true;
    }

private:
    QKeyEvent* m_delivering = nullptr;
};

void InstallWindowRules() {
    TKeyPreview::install();
}

// ---- TfrmBase ----

TfrmBase::TfrmBase(QWidget* parent, QObject* owner) : QDialog(parent), m_owner(owner) {
    TKeyPreview::install();
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(700, 503);
    setSizeGripEnabled(false);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    pnlTitle = new TKsPanel(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(30);
    QFont tf(QStringLiteral("Tahoma"));
    tf.setPixelSize(13);
    tf.setBold(true);
    pnlTitle->captionLabel()->setFont(tf);
    pnlTitle->captionLabel()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    pnlClose = new QWidget(pnlTitle);
    pnlClose->setObjectName(QStringLiteral("pnlClose"));
    pnlClose->setFixedWidth(22);
    auto* cl = new QHBoxLayout(pnlClose);
    cl->setContentsMargins(0, 0, 0, 0);
    btnClose = new QToolButton(pnlClose);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoRaise(true);
    btnClose->setFixedSize(23, 22);
    btnClose->setFocusPolicy(Qt::NoFocus);
    btnClose->setToolTip(QStringLiteral("Tutup"));
    cl->addWidget(btnClose);
    static_cast<QHBoxLayout*>(pnlTitle->layout())->addWidget(pnlClose);
    OnClick(btnClose, [this] { btnCloseClick(); });

    m_layout->addWidget(pnlTitle);
    RegisterForm(this, owner);
}

TfrmBase::~TfrmBase() {
    UnregisterForm(this);
    // A window closed during a long operation leaves no hourglass behind.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TfrmBase::EnsureCreated() {
    if (m_created)
        return;
    m_created = true;
    FormCreate();
}

void TfrmBase::FormCreate() {
    SetGlyph(btnClose, 0);
    pnlTitle->setColor(TitleBackColor());
    QPalette p = pnlTitle->captionLabel()->palette();
    p.setColor(QPalette::WindowText, TitleTextColor());
    pnlTitle->captionLabel()->setPalette(p);
}

void TfrmBase::showEvent(QShowEvent* event) {
    EnsureCreated();
    // A window that names no title of its own shows its caption there.
    if (pnlTitle->text().trimmed().isEmpty())
        SetTitle(pnlTitle, windowTitle());
    // Every search button carries the magnifier, whichever window made it.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (b->objectName().startsWith(QLatin1String("btnCari")) && b->icon().isNull())
            SetGlyph(b, 10);
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// ---- keys ----

bool TfrmBase::FormKeyDown(QKeyEvent*) {
    return false;
}

bool TfrmBase::FormKeyPress(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
        handleEnter(mods & Qt::ShiftModifier);
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        // An open cell editor takes Esc itself to drop its edit, and so do the
        // grid's own panels (search, column filters, row detail) to close or clear.
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* w = focus ? focus->parentWidget() : nullptr; w && w != this; w = w->parentWidget())
            if (qobject_cast<QAbstractItemView*>(w) || w->property("ownsEscape").toBool())
                return false;
        btnClose->click(); // also when the button is hidden
        return true;
    }
    return false;
}

void TfrmBase::handleEnter(bool backwards) {
    QWidget* focus = QApplication::focusWidget();
    // In a data grid (or its cell editor) Enter acts as Tab: the grid moves on.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (qobject_cast<QTableView*>(w)) {
            QKeyEvent tab(QEvent::KeyPress, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                          backwards ? Qt::ShiftModifier : Qt::NoModifier);
            QCoreApplication::sendEvent(focus, &tab);
            return;
        }
    // A focused push button is pressed, as Enter always did on a button.
    if (auto* b = qobject_cast<QAbstractButton*>(focus);
        b && (qobject_cast<QPushButton*>(b) || qobject_cast<QToolButton*>(b))) {
        QPointer<QAbstractButton> button = b;
        QMetaObject::invokeMethod(
            this,
            [button] {
                if (button)
                    button->click();
            },
            Qt::QueuedConnection);
        return;
    }
    // The move happens at once (the key is consumed here), so keys typed ahead, as a
    // barcode scanner sends them, land in the next field.
    moveFocus(!backwards);
}

void TfrmBase::moveFocus(bool forward) {
    QList<QWidget*> chain;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) ||
            w->focusProxy())
            continue;
        if (!chain.contains(w))
            chain << w;
    }
    if (chain.isEmpty())
        return;
    QWidget* focus = QApplication::focusWidget();
    int idx = -1;
    for (QWidget* w = focus; w && idx < 0; w = w->parentWidget()) {
        idx = int(chain.indexOf(w));
        if (w == this)
            break;
    }
    const int n = int(chain.size());
    int next;
    if (idx < 0)
        next = forward ? 0 : n - 1;
    else
        next = forward ? (idx + 1) % n : (idx - 1 + n) % n;
    chain[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void TfrmBase::btnCloseClick() {
    close();
}

// ---- closing ----

bool TfrmBase::runCloseHandlers() {
    if (!FormCloseQuery())
        return false;
    m_closing = true;
    UnregisterForm(this); // no longer open, even before it is freed
    FormClose();
    return true;
}

void TfrmBase::done(int result) {
    if (!m_closing && !runCloseHandlers())
        return;
    QDialog::done(result);
    if (QMdiSubWindow* sub = MdiSubWindow())
        sub->close();
}

void TfrmBase::closeEvent(QCloseEvent* event) {
    if (!m_closing && !runCloseHandlers()) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_modalRunning)
        QDialog::done(result() == mrNone ? mrCancel : result());
    if (QMdiSubWindow* sub = MdiSubWindow())
        sub->close();
}

int TfrmBase::ShowModal() {
    EnsureCreated();
    setResult(mrNone);
    m_closing = false;
    m_modalRunning = true;
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (!parentWidget() && MdiArea())
        setParent(MdiArea()->window(), windowFlags());
    QPointer<TfrmBase> guard = this;
    // The window under the dialog takes the keyboard back afterwards. A window
    // manager would do it, but without one (a bare X server) the main window's
    // shortcuts stayed dead until it was clicked. A dialog opened from another
    // modal window (a picker from a settings dialog) gives the keyboard back to
    // that one: the main window would take keys it is blocked from.
    QPointer<QWidget> under = QApplication::activeModalWidget();
    if (!under)
        under = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    if (!under)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && qobject_cast<QMainWindow*>(w))
                under = w;
    const int r = exec();
    if (under && under->isVisible())
        under->activateWindow();
    if (!guard)
        return r;
    m_modalRunning = false;
    UnregisterForm(this);
    // Freed once the caller has read its results, as a released window is.
    deleteLater();
    return r == QDialog::Rejected ? mrCancel : r;
}

// ---- title strip ----

QString TfrmBase::EscapeAmpersand(const QString& text) {
    QString t = text;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void TfrmBase::SetTitle(TKsPanel* panel, const QString& caption) {
    if (!panel)
        return;
    panel->setText(QStringLiteral("   ") + EscapeAmpersand(caption));
    panel->setFixedHeight(30);
    if (panel == pnlTitle && m_titlePicture)
        m_titlePicture->hide();
}

void TfrmBase::SetTitle(TKsPanel* panel, const QString& caption, const QIcon& picture) {
    if (!panel)
        return;
    if (picture.isNull()) {
        SetTitle(panel, caption);
        return;
    }
    panel->setText(QStringLiteral("         ") + EscapeAmpersand(caption));
    panel->setFixedHeight(36);
    QLabel* pic = panel == pnlTitle ? m_titlePicture : nullptr;
    if (!pic) {
        pic = new QLabel(panel);
        pic->setObjectName(QStringLiteral("imgTitle"));
        if (panel == pnlTitle)
            m_titlePicture = pic;
    }
    QPixmap pm(32, 32);
    pm.fill(TitleBackColor());
    QPainter p(&pm);
    picture.paint(&p, QRect(0, 0, 32, 32));
    p.end();
    pic->setPixmap(pm);
    pic->setGeometry(2, 2, 32, 32);
    pic->show();
    pic->raise();
}

void TfrmBase::SetTitle(TKsPanel* panel, const QString& caption, const TImageList* images, int imageIndex) {
    if (!images || imageIndex < 0 || imageIndex >= images->size())
        SetTitle(panel, caption);
    else
        SetTitle(panel, caption, images->at(imageIndex));
}

void TfrmBase::SetTitleFromAction(QAction* action) {
    SetTitle(pnlTitle, windowTitle(), action ? action->icon() : QIcon());
}

void TfrmBase::SetGlyph(QWidget* control, int index) {
    if (control && index >= 0 && index <= 127)
        SetButtonGlyph(control, &ButtonGlyphs(), index);
}

void TfrmBase::SetBitBtnGlyph(QAbstractButton* button, int index) {
    SetGlyph(button, index);
}

QAction* TfrmBase::NewAction(const QString& objectName, const QString& caption, const QKeySequence& shortcut,
                             int glyph) {
    auto* a = new QAction(caption, this);
    a->setObjectName(objectName);
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (glyph >= 0 && glyph < ButtonGlyphs().size())
        a->setIcon(ButtonGlyphs().at(glyph));
    addAction(a);
    return a;
}

// ---- window state and the MDI area ----

QMdiSubWindow* TfrmBase::MdiSubWindow() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

Qt::WindowState TfrmBase::WindowState() const {
    const Qt::WindowStates s = MdiSubWindow() ? MdiSubWindow()->windowState() : windowState();
    if (s & Qt::WindowMaximized)
        return Qt::WindowMaximized;
    if (s & Qt::WindowMinimized)
        return Qt::WindowMinimized;
    return MdiSubWindow() || isVisible() ? Qt::WindowNoState : m_windowState;
}

void TfrmBase::SetWindowState(Qt::WindowState state) {
    if (WindowState() == state && (MdiSubWindow() || isVisible() || m_windowState == state))
        return;
    // A new child window takes the maximised state of the others by itself.
    if (AnyMdiChildMaximized())
        return;
    m_windowState = state;
    if (QMdiSubWindow* sub = MdiSubWindow())
        sub->setWindowState(state);
    else if (isVisible())
        setWindowState(state);
}

void TfrmBase::ShowMdiChild() {
    EnsureCreated();
    QMdiArea* area = MdiArea();
    if (!area) {
        if (m_windowState == Qt::WindowMaximized)
            showMaximized();
        else
            show();
        raise();
        activateWindow();
        return;
    }
    QMdiSubWindow* sub = MdiSubWindow();
    if (!sub) {
        const bool maximise = AnyMdiChildMaximized() || m_windowState == Qt::WindowMaximized;
        sub = area->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(windowTitle());
        connect(this, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        show();
        if (maximise)
            sub->showMaximized();
        else
            sub->show();
    } else if (!sub->isVisible()) {
        sub->show();
    }
    area->setActiveSubWindow(sub);
}
