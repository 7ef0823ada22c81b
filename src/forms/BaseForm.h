#pragma once
// TfrmBase: every window of the program. A title strip with a close button, one set
// of keyboard rules (Enter moves on, Esc presses the close button) and the habit of
// freeing itself when it closes. Child windows of the main window live in its MDI
// area (SetMdiArea); modal windows run with ShowModal.
//
// Windows change inherited behaviour by overriding the virtual handlers below and
// calling the inherited one first where they want the base behaviour. Every subclass
// declares Q_OBJECT: the window registry finds windows by their exact class name.
#include "units/KsComponents.h"
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QAction;
class QKeyEvent;
class QKeySequence;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolButton;
class QVBoxLayout;

// Modal results, with the values the program has always used.
enum NModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

// The title strip's colours.
QColor TitleBackColor(); // light blue (126, 206, 253)
QColor TitleTextColor(); // dark slate (41, 71, 95)

// A panel with a caption. The caption follows the accelerator notation of captions:
// "&&" shows one "&", a single "&" marks the next letter and is not shown.
class TKsPanel : public QFrame {
    Q_OBJECT
public:
    explicit TKsPanel(QWidget* parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QString displayText() const;
    QLabel* captionLabel() const { return m_caption; }
    void setColor(const QColor& back);
    QColor color() const;

private:
    QString m_text;
    QLabel* m_caption;
};

// The framework's button glyphs (ilBtn): 0 close, 1 add, 2 edit, 3 delete, 4 refresh,
// 5 view detail, 6 print, 7 save, 8 choose/OK/post, 9 cancel, 10 report preview,
// 12 layout, 13 today/this month, 14 previous, 15 next, 16 import, 17 filter.
const TImageList& ButtonGlyphs();

// Runs one handler of an action, a button or a key of a window. An exception it
// throws stops here: the handler's own clean-up has run by then (its transaction
// guard rolled back and released its locks), ShowDBError shows it once, and the
// window stays open with its data. Qt does not promise to carry an exception
// through its signal and event dispatch, so none may leave a handler; the
// application's notify stays as the last net for code outside windows.
void RunHandler(QObject* sender, const std::function<void()>& handler);
// Binds a button's click or an action's trigger to a handler run by RunHandler
// (context: the window; the binding ends with it).
void OnClick(QAbstractButton* button, QObject* context, std::function<void()> handler);
void OnTrigger(QAction* action, QObject* context, std::function<void()> handler);

// Turning the mouse wheel over a data grid moves its current row by one, as the Down
// key (wheel turned towards the user, or no delta) or the Up key would. A grid that
// handles the wheel itself sets the property "wheelScrolls". Installed with the
// first window, and by the main window for the grids of the whole application.
void InstallWindowRules();

// The main window's MDI area, where child windows open (set by the main window).
void SetMdiArea(QMdiArea* area);
QMdiArea* MdiArea();
bool AnyMdiChildMaximized();

class TfrmBase : public QDialog {
    Q_OBJECT
public:
    // Owner: who the window belongs to for the window registry (nullptr: the
    // application); Qt parent: where it lives (a modal window's parent centres it).
    explicit TfrmBase(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TfrmBase() override; // also the FormDestroy of the base: no hourglass stays behind

    QObject* Owner() const { return m_owner; }

    // Creates a window and runs its FormCreate once, after construction (where
    // virtual calls reach the subclass). Openers use it for every window.
    template <class T, class... Args> static T* Create(Args&&... args) {
        T* f = new T(std::forward<Args>(args)...);
        f->EnsureCreated();
        return f;
    }
    void EnsureCreated();

    // Components.
    TKsPanel* pnlTitle;
    QWidget* pnlClose;
    QToolButton* btnClose;
    const TImageList& ilBtn() const { return ButtonGlyphs(); }
    // The layout below the title strip; windows add their panels here.
    QVBoxLayout* ClientLayout() const { return m_layout; }

    // Handlers (override, calling the inherited one first where wanted).
    virtual void FormCreate();
    virtual void FormShow() {}
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() {}
    // Every key before the focused control sees it (key preview). Return true to
    // swallow it. FormKeyDown runs first, then FormKeyPress.
    virtual bool FormKeyDown(QKeyEvent* event);
    virtual bool FormKeyPress(QKeyEvent* event);
    // The key of one of the window's own actions that stands disabled (visible).
    virtual void DisabledActionKey(QAction*) {}
    virtual void btnCloseClick();

    // Title strip.
    void SetTitle(TKsPanel* panel, const QString& caption);
    void SetTitle(TKsPanel* panel, const QString& caption, const QIcon& picture);
    void SetTitle(TKsPanel* panel, const QString& caption, const TImageList* images, int imageIndex);
    void SetTitleFromAction(QAction* action);
    void SetGlyph(QWidget* control, int index);
    void SetBitBtnGlyph(QAbstractButton* button, int index);
    static QString EscapeAmpersand(const QString& text);

    // Window state; a maximised child window elsewhere wins (the new one takes it).
    void SetWindowState(Qt::WindowState state);
    Qt::WindowState WindowState() const;
    // Shows the window as a child of the main window's MDI area (a top-level window
    // when there is none), or brings it forward when it is already shown.
    void ShowMdiChild();
    QMdiSubWindow* MdiSubWindow() const;

    // Runs the window modally and returns its modal result. The window frees itself
    // right after (deferred): read its results before the event loop runs again.
    int ShowModal();
    bool IsModalRunning() const { return m_modalRunning; }
    // Ends a modal run with this result (the close query and close handlers run).
    void SetModalResult(int result) { done(result); }
    int ModalResult() const { return result(); }

    // An action of this window: its shortcut works while the focus is inside it.
    QAction* NewAction(const QString& objectName, const QString& caption, const QKeySequence& shortcut,
                       int glyph = -1);
    // Every action and button handler of a window is bound through these (RunHandler).
    void OnClick(QAbstractButton* button, std::function<void()> handler) {
        ::OnClick(button, this, std::move(handler));
    }
    void OnTrigger(QAction* action, std::function<void()> handler) {
        ::OnTrigger(action, this, std::move(handler));
    }

    void done(int result) override;
    void accept() override { done(mrOk); }
    void reject() override { done(mrCancel); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend class TKeyPreview;
    bool runCloseHandlers();
    void moveFocus(bool forward);
    void handleEnter(bool backwards);

    QPointer<QObject> m_owner;
    QVBoxLayout* m_layout;
    QLabel* m_titlePicture = nullptr;
    Qt::WindowState m_windowState = Qt::WindowNoState;
    bool m_created = false;
    bool m_closing = false;
    bool m_modalRunning = false;
};
