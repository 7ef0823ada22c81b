#pragma once
// TfrmTransaksi: the base of every modal entry window (documents, the cashier
// screen and its dialogs, the item editor, imports and the utilities). An input
// panel, a Simpan/Batal strip, Ctrl+S, the document key, four hook actions, the
// window's temporary line tables and the one save frame every save runs through.
//
// A window's btnSimpanClick runs its checks, gathers plain values and hands Save
// its write step: a function of (connection, values) that writes the document
// and returns its key, with no widget in it, so tests and benchmarks call the
// very same function. Save runs it in one transaction and does everything a
// person sees only after the commit: a box waiting for someone while row locks
// are held would stop every other station.
#include "forms/BaseForm.h"
#include "platform/MessageService.h"
#include "units/KsReport.h"
#include "units/SimpanSekali.h"
#include <QHash>
#include <QVariant>
#include <functional>
#include <vector>

class QPushButton;

namespace db {
class Connection;
class Query;
} // namespace db

class TfrmTransaksi : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmTransaksi(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~TfrmTransaksi() override;

    // Components.
    TKsPanel* pnlButton;
    QPushButton* btnSimpan;
    QPushButton* btnBatal;
    QFrame* pnlTrans;
    // Hook actions: a window binds the ones it needs (SetHook); an unbound hook does
    // nothing when it runs.
    QAction* _OnClearForm;
    QAction* _OnAfterSaved;
    QAction* _OnLoad;
    QAction* _DoSave;
    QAction* _OnValidasiInput;

    QVariant Key;
    bool InputStarted = false;
    bool ViewOnly = false;
    // The list's refresh, called after a successful save (the second opener shape).
    std::function<void()> RefreshCallback;

    void SetHook(QAction* hook, std::function<void()> handler);
    bool HookBound(QAction* hook) const;
    // Runs a hook's handler (nothing when unbound); its errors reach the caller.
    void RunHook(QAction* hook);

    void FormCreate() override;
    void btnCloseClick() override; // Esc and the title strip's close follow Batal
    virtual void pnlTransEnter();
    // Batal (also Esc and the title strip's close): the window ends with Cancel,
    // whatever was typed, saved or refused before; with TanyaBatal only once
    // BatalDisetujui.
    virtual void btnBatalClick();
    // Set by windows whose typed input is dropped only after a question.
    bool TanyaBatal = false;
    // True when the window may be dropped: nothing was entered yet (or it only
    // shows a document), or the user said Yes to SBatalkanTransaksi.
    bool BatalDisetujui();
    static const QString SBatalkanTransaksi;
    virtual void btnSimpanClick() {}
    void _DoSaveExecute();

    // ---- temporary line tables ----

    // Declares one of the window's temporary tables: its name, its CREATE statement
    // (a code constant) and the dataset that shows its lines. The base creates every
    // declared table when the window is created and again whenever the store
    // connection's session changes, refilling it from the lines the dataset still
    // holds. Declare them in the constructor.
    void DeclareTempTable(const QString& name, const QString& createSql, db::Query* lines = nullptr);
    // Drops and creates every declared table on the current session (empty tables).
    void CreateTempTables();
    // True when the store connection no longer runs the session the tables live in.
    bool SessionChanged() const;
    // Re-creates the tables on the current session, refills them from the lines on
    // the screen and warns once.
    void RestoreSession();
    static const QString SKoneksiUlang;

    // ---- the save frame ----

    struct TSaveStep {
        // Writes the document inside the transaction and returns its key.
        std::function<QVariant(db::Connection&)> Write;
        QString SavedMessage; // shown after the commit; empty: none
        MessageKind SavedKind = MessageKind::Information;
        bool Print = false; // the window's print check box
        int PrintKind = 0;
        NShowReport PrintMode = srPrint;
        QString PrintFile;
        // Imports bind an after-save handler but stay open and never run it.
        bool StayOpen = false;
        // Documents printed after the note (a delivery note), each showing its own
        // failure; the document stays saved.
        std::function<void(const QVariant& key)> PrintMore;
    };
    // Busy guard, session check, transaction, write, commit; then the saved message,
    // the print, the list's refresh and the after-save action or _OnClearForm. A
    // failure rolls back, shows its message and keeps the window open with its data.
    // True when the document was committed.
    //
    // The document is written exactly once (TSimpanSekali): when the session is lost
    // under the write or the commit, the save looks its token up on a new session,
    // and a document found stored finishes as saved without a write. An outcome it
    // cannot settle then is settled by the next save. The token is kept until the
    // document is known stored, or _OnClearForm or _OnLoad starts another.
    bool Save(const TSaveStep& step);
    bool Saving() const { return m_saving; }
    // True while the last save's outcome is open (its session lost, not looked up).
    bool SaveUnsettled() const { return m_simpan.Ragu(); }
    // Settles an open outcome: the document found stored finishes as Save finishes
    // (step's message, print, refresh, clear) and true; else false, after showing the
    // look-up's error when it failed (the outcome stays open).
    bool SaveStored(const TSaveStep& step);
    // The key of the document the last save stored (also one found stored).
    const QVariant& SavedKey() const { return m_savedKey; }
    // Another document starts on the screen (for windows that clear without _OnClearForm).
    void ForgetSave() { m_simpan.Lupakan(); }
    static const QString STidakBisaMencetak;

    // ---- openers ----

    using TFactory = std::function<TfrmTransaksi*()>;
    // Windows with an after-save action: the right to add (no key) or edit (a key) on
    // Menu, then the handler bound, Key set, _OnLoad or _OnClearForm, shown modally.
    static int OpenWithAfterSaved(const TFactory& make, int menu, const QVariant& key,
                                  std::function<void()> afterSaved);
    // Document windows opened from their list: the list's refresh as callback,
    // _OnClearForm, then _OnLoad when a key is given, shown modally.
    static int OpenDocument(const TFactory& make, const QVariant& key, std::function<void()> refresh);
    static bool IsEmptyKey(const QVariant& key);

    db::Connection& Connection() const;

private:
    void ConnectionChanged(bool connected);
    void Finish(const TSaveStep& step, const QVariant& key);
    struct TempTable {
        QString name;
        QString createSql;
        db::Query* lines;
    };
    std::vector<TempTable> m_tempTables;
    QHash<QAction*, std::function<void()>> m_hooks;
    unsigned long m_session = 0;
    bool m_saving = false;
    bool m_restoring = false;
    TSimpanSekali m_simpan;
    QVariant m_savedKey;
};
