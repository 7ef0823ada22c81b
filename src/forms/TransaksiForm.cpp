/*
 * Carries an entry window from its opening to a stored document. An opener builds the window, sets
 * Key and runs the clear or load hook before showing it; btnSimpan then leads to Save, which
 * passes the write to m_simpan and calls Finish once the document is known stored. m_session holds
 * the connection's thread id from the last creation of the temporary tables, so a different id
 * means the tables are gone. m_restoring keeps the connection's signal from refilling them while a
 * restore, a write or a look-up is running.
 */
#include "forms/TransaksiForm.h"
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

const QString TfrmTransaksi::SKoneksiUlang =
    QStringLiteral("Koneksi database tersambung ulang. Periksa kembali baris transaksi sebelum menyimpan.");
const QString TfrmTransaksi::SBatalkanTransaksi = QStringLiteral("Anda yakin ingin membatalkan transaksi?");
const QString TfrmTransaksi::STidakBisaMencetak =
    QStringLiteral("Tidak bisa mencetak nota\r\nPesan kesalahan : ");

TfrmTransaksi::TfrmTransaksi(QWidget* parent, QObject* owner) : TfrmBase(parent, owner) {
    setMinimumSize(700, 450);
    resize(700, 450);

    pnlTrans = new QFrame(this);
    pnlTrans->setObjectName(QStringLiteral("pnlTrans"));
    ClientLayout()->addWidget(pnlTrans, 1);

    pnlButton = new TKsPanel(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    pnlButton->setFixedHeight(41);
    pnlButton->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlButton->captionLabel()->hide();
    // The cast relies on TKsPanel being laid out by a QHBoxLayout.
    auto* bl = static_cast<QHBoxLayout*>(pnlButton->layout());
    bl->setContentsMargins(8, 8, 8, 8);
    bl->setSpacing(6);
    bl->addStretch(1);
    btnSimpan = new QPushButton(QStringLiteral("Simpan"), pnlButton);
    btnSimpan->setObjectName(QStringLiteral("btnSimpan"));
    btnSimpan->setAutoDefault(false);
    btnBatal = new QPushButton(QStringLiteral("Batal"), pnlButton);
    btnBatal->setObjectName(QStringLiteral("btnBatal"));
    btnBatal->setAutoDefault(false);
    bl->addWidget(btnSimpan);
    bl->addWidget(btnBatal);
    ClientLayout()->addWidget(pnlButton);

    _OnClearForm = NewAction(QStringLiteral("_OnClearForm"), QStringLiteral("On Get Total"), {});
    _OnAfterSaved = NewAction(QStringLiteral("_OnAfterSaved"), QStringLiteral("On Delete"), {});
    _OnLoad = NewAction(QStringLiteral("_OnLoad"), QStringLiteral("_OnLoad"), {});
    _DoSave =
        NewAction(QStringLiteral("_DoSave"), QStringLiteral("Simpan"), QKeySequence(Qt::CTRL | Qt::Key_S));
    _OnValidasiInput = NewAction(QStringLiteral("_OnValidasiInput"), QStringLiteral("_OnValidasiInput"), {});
    // _DoSave is not among the hooks: it presses btnSimpan and has no handler in m_hooks.
    for (QAction* hook : {_OnClearForm, _OnAfterSaved, _OnLoad, _OnValidasiInput})
        OnTrigger(hook, [this, hook] { RunHook(hook); });
    OnTrigger(_DoSave, [this] { _DoSaveExecute(); });

    // A window's save shows its own errors; anything it lets through is shown by
    // the handler frame rather than lost.
    OnClick(btnSimpan, [this] { btnSimpanClick(); });
    OnClick(btnBatal, [this] { btnBatalClick(); });
    // The signal covers the whole application, so the ancestor test is what keeps focus in another
    // window or on the button strip from counting as started input.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && pnlTrans->isAncestorOf(now))
            pnlTransEnter();
    });
}

TfrmTransaksi::~TfrmTransaksi() = default;

db::Connection& TfrmTransaksi::Connection() const {
    return *KsDB->FDBCon;
}

void TfrmTransaksi::FormCreate() {
    TfrmBase::FormCreate();
    SetGlyph(btnSimpan, 7);
    SetGlyph(btnBatal, 9);
    connect(&Connection(), &db::Connection::connectedChanged, this,
            [this](bool connected) { ConnectionChanged(connected); });
    // The tables wait until here because this class's constructor runs before a derived one has
    // declared any.
    if (!m_tempTables.empty())
        CreateTempTables();
}

// An empty handler unbinds the hook, so HookBound turns false and Finish clears the window after a
// save where it would have closed it.
void TfrmTransaksi::SetHook(QAction* hook, std::function<void()> handler) {
    if (handler)
        m_hooks.insert(hook, std::move(handler));
    else
        m_hooks.remove(hook);
}

bool TfrmTransaksi::HookBound(QAction* hook) const {
    return m_hooks.contains(hook);
}

void TfrmTransaksi::RunHook(QAction* hook) {
    // The token goes before the handler runs, and even when none is bound; otherwise the next save
    // could be matched with the document that was on the screen before.
    if (hook == _OnClearForm || hook == _OnLoad)
        m_simpan.Lupakan();
    const auto it = m_hooks.constFind(hook);
    if (it != m_hooks.constEnd() && *it)
        (*it)();
}

void TfrmTransaksi::pnlTransEnter() {
    InputStarted = true;
}

void TfrmTransaksi::btnBatalClick() {
    if (!TanyaBatal || BatalDisetujui())
        SetModalResult(mrCancel);
}

bool TfrmTransaksi::BatalDisetujui() {
    return ViewOnly || !InputStarted || Confirm(SBatalkanTransaksi);
}

void TfrmTransaksi::btnCloseClick() {
    btnBatalClick();
}

// Pressing the button makes the shortcut obey its state: with btnSimpan disabled or hidden, or a
// save under way, Ctrl+S does nothing.
void TfrmTransaksi::_DoSaveExecute() {
    if (btnSimpan->isEnabled() && btnSimpan->isVisibleTo(this) && !m_saving)
        btnSimpan->click();
}

// ---- temporary line tables ----

void TfrmTransaksi::DeclareTempTable(const QString& name, const QString& createSql, db::Query* lines) {
    m_tempTables.push_back({name, createSql, lines});
}

void TfrmTransaksi::CreateTempTables() {
    db::Connection& conn = Connection();
    for (const TempTable& t : m_tempTables) {
        // A CREATE with IF NOT EXISTS would keep a table left on the same session together with
        // its old rows.
        conn.execute(
            QStringLiteral("DROP TEMPORARY TABLE IF EXISTS %1").arg(db::Connection::quoteName(t.name)));
        conn.execute(t.createSql);
    }
    // Recorded only after the last table exists. If a statement fails on a new session, the old id
    // stays and SessionChanged goes on reporting the change.
    m_session = conn.threadId();
}

bool TfrmTransaksi::SessionChanged() const {
    if (m_tempTables.empty())
        return false;
    const db::Connection& conn = Connection();
    return !conn.isConnected() || conn.threadId() != m_session;
}

void TfrmTransaksi::ConnectionChanged(bool connected) {
    // While m_restoring is set the signal is ignored, and the code that set it decides what
    // happens to the tables.
    if (connected && !m_restoring && !m_tempTables.empty() && Connection().threadId() != m_session)
        RestoreSession();
}

void TfrmTransaksi::RestoreSession() {
    if (m_restoring)
        return;
    const QScopedValueRollback restoring(m_restoring, true);
    db::Connection& conn = Connection();
    if (!conn.isConnected())
        return;
    CreateTempTables();
    for (const TempTable& t : m_tempTables) {
        db::Query* lines = t.lines;
        // A table without a dataset, or whose dataset is closed or empty, is left empty.
        if (!lines || !lines->isOpen() || lines->rowCount() == 0)
            continue;
        // The INSERT takes its columns from the dataset, so each field the dataset selects must
        // also be a column of the temporary table.
        const QStringList columns = lines->fieldNames();
        TKsSQL sql;
        sql.TableName = db::Connection::quoteName(t.name);
        for (int r = 0; r < lines->rowCount(); ++r) {
            TFieldValues row;
            for (int c = 0; c < lines->fieldCount(); ++c)
                row.append({db::Connection::quoteName(columns[c]), lines->value(r, c)});
            sql.AddRow(row);
        }
        conn.execute(sql.InsertSQL());
    }
    ShowWarning(SKoneksiUlang);
}

// ---- the save frame ----

bool TfrmTransaksi::Save(const TSaveStep& step) {
    // Message boxes in Save and Finish let events through, so a nested call is possible; it is
    // turned away until the first has returned.
    if (m_saving)
        return false;
    m_saving = true;
    btnSimpan->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the flag, the button and the cursor back on each way out, an exception
    // included.
    struct Done {
        TfrmTransaksi* f;
        ~Done() {
            f->m_saving = false;
            f->btnSimpan->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } done{this};

    // An open outcome is settled before anything is written. Found stored, the save is finished;
    // still open after the look-up, it stops here; settled as not stored, it goes on and writes.
    if (m_simpan.Ragu()) {
        if (SaveStored(step))
            return true;
        if (m_simpan.Ragu())
            return false;
    }

    db::Connection& conn = Connection();
    // The lines live in temporary tables of one session; a new session has none.
    if (SessionChanged()) {
        try {
            conn.reopenIfLost(); // its signal restores the tables
            // Covers a session that still counts as changed when no signal has restored the
            // tables.
            if (SessionChanged())
                RestoreSession();
        } catch (const std::exception& e) {
            ShowDBError(this, e);
        }
        // Even after a good restore nothing is written in this call: the user has just been asked
        // to look over the lines and must save again.
        return false;
    }

    TSimpanSekali::THasil hasil;
    try {
        // A session lost under the save is replaced at once to look the document up;
        // its lines come back only when the document was not stored.
        const QScopedValueRollback restoring(m_restoring, true);
        hasil = m_simpan.Simpan(conn, QString::fromLatin1(metaObject()->className()), step.Write);
    } catch (const std::exception& e) {
        setResult(mrNone);
        ShowDBError(this, e);
        auto* dbe = dynamic_cast<const db::DbError*>(&e);
        if (dbe && dbe->isConnectionLost() && !m_tempTables.empty()) {
            // The session died with the transaction: a new one, and the lines on the
            // screen back into its tables, so that the next save can succeed.
            try {
                // m_restoring is released by now, so a reopened connection restores through its
                // signal; the direct call serves a session already replaced during the save.
                if (!conn.reopenIfLost() && SessionChanged())
                    RestoreSession();
            } catch (const std::exception&) {
            }
        }
        return false;
    }
    if (hasil.SudahTersimpan && SessionChanged())
        CreateTempTables(); // the document is done with: empty tables for the next one
    Finish(step, hasil.Key);
    return true;
}

bool TfrmTransaksi::SaveStored(const TSaveStep& step) {
    db::Connection& conn = Connection();
    try {
        {
            // The refill is held back because a document found stored no longer needs its lines.
            // If it is not found, the session check in Save refills the tables afterwards.
            const QScopedValueRollback restoring(m_restoring, true);
            conn.reopenIfLost();
        }
        if (const std::optional<QVariant> key = m_simpan.Periksa(conn)) {
            if (SessionChanged())
                CreateTempTables();
            Finish(step, *key);
            return true;
        }
    } catch (const std::exception& e) {
        ShowDBError(this, e);
    }
    // False stands for both "not stored" and "look-up failed"; Ragu tells the caller which.
    return false;
}

void TfrmTransaksi::Finish(const TSaveStep& step, const QVariant& key) {
    // Committed. Nothing below undoes the document or keeps it in the window.
    m_simpan.Lupakan();
    m_savedKey = key;
    if (!step.SavedMessage.isEmpty())
        MessageService::instance().show(step.SavedKind, step.SavedMessage);
    if (step.Print) {
        // AbortAction ends the printing without a message. Other errors become a warning, and the
        // steps after the print still run.
        try {
            PrintNota(step.PrintKind, key, step.PrintMode, step.PrintFile);
        } catch (const AbortAction&) {
        } catch (const std::exception& e) {
            ShowWarning(STidakBisaMencetak + ErrorText(e));
        }
    }
    // Not guarded here: an exception leaving PrintMore would skip the refresh and the closing or
    // clearing below, so it must handle its own failures.
    if (step.PrintMore)
        step.PrintMore(key);
    if (RefreshCallback) {
        try {
            RefreshCallback();
        } catch (const std::exception& e) {
            ShowDBError(this, e);
        }
    }
    // With a bound handler the result is set to mrOk before the handler runs, so its failure does
    // not keep the window open. Without one the window is cleared for the next document, and with
    // StayOpen neither happens.
    if (HookBound(_OnAfterSaved) && !step.StayOpen) {
        SetModalResult(mrOk);
        try {
            RunHook(_OnAfterSaved);
        } catch (const std::exception& e) {
            ShowDBError(this, e);
        }
    } else if (!step.StayOpen) {
        try {
            RunHook(_OnClearForm);
        } catch (const std::exception& e) {
            ShowDBError(this, e);
        }
    }
}

// ---- openers ----

bool TfrmTransaksi::IsEmptyKey(const QVariant& key) {
    // Zero counts as a key, since its text is "0"; null, invalid and empty text do not.
    return key.isNull() || !key.isValid() || key.toString().isEmpty();
}

int TfrmTransaksi::OpenWithAfterSaved(const TFactory& make, int menu, const QVariant& key,
                                      std::function<void()> afterSaved) {
    if (!HasRight(menu, IsEmptyKey(key) ? haTambah : haUbah)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return mrCancel;
    }
    TfrmTransaksi* f = nullptr;
    try {
        f = make();
        f->EnsureCreated();
        f->SetHook(f->_OnAfterSaved, std::move(afterSaved));
        f->Key = key;
        f->RunHook(IsEmptyKey(key) ? f->_OnClearForm : f->_OnLoad);
    } catch (const std::exception& e) {
        // When make itself throws, f is still null, which delete accepts.
        ShowDBError(f, e);
        delete f;
        return mrCancel;
    }
    return f->ShowModal();
}

int TfrmTransaksi::OpenDocument(const TFactory& make, const QVariant& key, std::function<void()> refresh) {
    TfrmTransaksi* f = nullptr;
    try {
        f = make();
        f->EnsureCreated();
        f->RefreshCallback = std::move(refresh);
        f->Key = key;
        // The clear hook runs even when a key follows, so the load fills a window already reset.
        // No menu right is checked in this opener.
        f->RunHook(f->_OnClearForm);
        if (!IsEmptyKey(key))
            f->RunHook(f->_OnLoad);
    } catch (const std::exception& e) {
        ShowDBError(f, e);
        delete f;
        return mrCancel;
    }
    return f->ShowModal();
}
