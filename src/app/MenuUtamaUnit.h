#pragma once
// The main window: the parent of every list and report window, the ribbon menu
// with the main-menu actions, the status bar, and the program's run (connect,
// settings, upgrade, sign-in and sign-out, the menu enabled by rights and edition).
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <functional>

class QAction;
class QGroupBox;
class QStatusBar;
class QTabWidget;
class QTimer;
class TfrmMenuUtama;

// The application's title; the entry point gives it to the application object.
inline constexpr const char* AppTitle = "Primatoko";

// The one main window while it exists (the parent of child windows).
extern TfrmMenuUtama* frmMenuUtama;

// The steps of the start-up and sign-in that other modules provide. Each one that
// is not set does nothing (a question hook that is not set answers false), so the
// window runs its sequence with whatever has been built; InstallMenuHooks
// (MenuHooks.cpp) sets them for the program, tests set what they exercise.
struct TMenuUtamaHooks {
    // The store database settings dialog; true when it ended with OK.
    std::function<bool()> showSettingDB;
    // Reads the `setting` table into the process-wide values and the logo.
    std::function<void()> loadSettings;
    // Applies the dated schema steps.
    std::function<void()> upgradeDatabase;
    // Adds the numbering row of every document kind that lacks one, so that the first
    // document of a kind never fails for want of its row.
    std::function<void()> ensureNumbering;
    // The sign-in dialog; true when a user signed in (CurrentUser filled).
    std::function<bool()> showLogin;
    // HasRight(menu, haStatus) for the signed-in user.
    std::function<bool(int menu)> hasRight;
    // Closes and releases every window but the main window.
    std::function<void()> closeAllForms;
    // The due-date reminder: caller "MenuUtama" from the menu, "" after sign-in,
    // where it opens as an ordinary window rather than a child.
    std::function<void(const QString& caller)> showReminder;
};

// A ribbon button: runs its action, follows its enabled and visible state, and may
// show a caption of its own in place of the action's.
class TRibbonButton : public QToolButton {
    Q_OBJECT
public:
    TRibbonButton(QAction* action, const QString& caption, QWidget* parent);

protected:
    void actionEvent(QActionEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sync();
    QString m_caption;
};

// The client area with the background picture centred on it.
class TMdiArea : public QMdiArea {
    Q_OBJECT
public:
    using QMdiArea::QMdiArea;
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};

// One owner-drawn panel of the status bar.
class TStatusPanel : public QWidget {
    Q_OBJECT
public:
    TStatusPanel(int index, int width, QWidget* parent);
    int index() const { return m_index; }
    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor& c);
    void setIcon(const QIcon& icon) { m_icon = icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_index;
    QString m_text;
    QColor m_color;
    QIcon m_icon;
};

class TfrmMenuUtama : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMenuUtama(QWidget* parent = nullptr); // FormCreate
    ~TfrmMenuUtama() override;                         // FormDestroy

    TMenuUtamaHooks hooks;

    // The main-menu action of that name ("_Barang"), nullptr when there is none.
    QAction* Action(const QString& name) const { return m_actions.value(name); }
    const QList<QAction*>& Actions() const { return m_actionList; }
    QMdiArea* MdiArea() const;
    QTabWidget* Pager() const { return pagerMenu; }
    QStatusBar* StatusBar() const;
    TStatusPanel* StatusPanel(int i) const { return m_panels.value(i); }
    const QPixmap& Background() const;
    QTimer* StatusTimer() const { return tmrMain; }
    // True once the first show ended the program for want of a connection.
    bool IsTerminated() const { return m_terminated; }

    // The first-show sequence; runs once, from the event loop after the first show.
    void FormShow();
    // Enters the signed-in or the signed-out state.
    void SetLogin(bool LoggedIn);
    // Applies the edition rules to pages, toolbars and actions.
    void ApplyEdition();
    // After the program settings were saved: the background from the file they name
    // when it exists, else "bg.jpg" of the images folder when they name none and it
    // exists; otherwise the picture stays.
    void ReloadBackground();

    // The menu numbers whose HasRight enables an action after sign-in ("_PenjualanPOS": 20, 21).
    static const QHash<QString, QList<int>>& RightsTable();
    // The actions enabled whatever the rights: their windows check their own.
    static const QStringList& AlwaysActions();

    // The function an action's handler calls to open its window. An action without
    // one stays disabled whatever the rights allow: its window does not exist yet.
    // The main window's own actions (sign-in and sign-out, exit, the database
    // settings, the accounting application) have theirs built in.
    void SetOpener(const QString& action, std::function<void()> opener);
    bool HasOpener(const QString& action) const;

    void LoginExecute();
    void LogoutExecute();
    void KeluarExecute();
    void AkuntansiExecute();
    void tmrMainTimer();

signals:
    // The program must end now, silently (no store connection at start-up).
    void Terminated();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override; // FormCloseQuery

private:
    void CreateActions();
    void CreateRibbon();
    void CreateStatusBar();
    void MeasureRibbon();
    void LoadBackground();
    void Terminate();
    // Panel 0 by the state of the store connection.
    void ShowConnectionState();

    QTabWidget* pagerMenu = nullptr;
    QList<QWidget*> m_ribbonPages; // in tab order
    TMdiArea* m_mdi = nullptr;
    QTimer* tmrMain = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, std::function<void()>> m_openers;
    QList<QAction*> m_actionList;
    QList<TStatusPanel*> m_panels;
    bool m_shown = false;
    bool m_formShowDone = false;
    bool m_terminated = false;
};

// The program's own icon, drawn here so that no image file must travel with the
// program; set on the application it is the icon of every window and dialog that
// names none of its own (the about box shows it too).
QIcon ProgramIcon();

// The style's standard icon as the menu shows it: the same pictures, read at their
// first paint (the main window's first ones ahead of it) and, where the style's
// pictures are files, only the one painted.
QIcon StyleIcon(const QStyle* style, QStyle::StandardPixmap sp);
