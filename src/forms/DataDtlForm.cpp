/*
 * Edits the rows of a list in place, in a panel beside the grid. Starting an edit changes the
 * query's state; that change opens the panel and swaps the date and time edits for pickers, which
 * write into the same fields. PostRow runs the row's checks first and then writes through
 * WriteRowThenTell, which opens a transaction, commits it and only then runs the after-write
 * handlers the base class held back. A write that fails drops those handlers and leaves by
 * exception. The edits and their pickers are parallel lists, matched by index.
 */
#include "forms/DataDtlForm.h"
#include "platform/DbTransaction.h"
#include "platform/DisplayFormat.h"
#include "units/BatasKolom.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include <QAction>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <utility>

const QString SDataHilang = QStringLiteral("Data tidak ditemukan, mungkin sudah dihapus di komputer lain");

namespace {

// Writes the row in edit (or deletes the current one) in its own transaction; a
// refusal shows its message and leaves the row as it was.
template <class F> void WriteRow(db::Query* q, F write) {
    db::Connection* c = q->connection();
    try {
        // A session lost earlier is opened again first (never under an open
        // transaction, whose work went with it).
        if (c)
            c->reopenIfLost();
        // The commit is reached only when write returns: an exception from it goes straight to the
        // handlers below, with nothing committed.
        db::Transaction t(*c);
        write();
        t.commit();
    } catch (const db::RowVanishedError&) {
        ShowWarning(SDataHilang);
        // The user has had the message by now; the exception still has to leave, because
        // WriteRowThenTell relies on it to drop the pending after-write work.
        throw AbortAction();
    } catch (const db::DbError& e) {
        // Not the silent re-read of a lost list: the user's row must stay in edit.
        HandleDBError(nullptr, e);
        throw AbortAction();
    }
}

} // namespace

TfrmDataDtl::TfrmDataDtl(QWidget* parent, QObject* owner) : TfrmData(parent, owner) {
    pnlDetail = new QWidget(this);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    pnlDetail->setFixedWidth(344);
    auto* detailV = new QVBoxLayout(pnlDetail);
    detailV->setContentsMargins(4, 4, 4, 4);
    pnlDtl = new QWidget(pnlDetail);
    pnlDtl->setObjectName(QStringLiteral("pnlDtl"));
    m_dtlLayout = new QVBoxLayout(pnlDtl);
    m_dtlLayout->setContentsMargins(0, 0, 0, 0);
    detailV->addWidget(pnlDtl);
    pnlPostCancel = new QWidget(pnlDetail);
    pnlPostCancel->setObjectName(QStringLiteral("pnlPostCancel"));
    pnlPostCancel->setMinimumHeight(43);
    auto* pcH = new QHBoxLayout(pnlPostCancel);
    pcH->setContentsMargins(0, 4, 0, 4);
    pcH->addStretch(1);
    btnPost = new QPushButton(pnlPostCancel);
    btnPost->setObjectName(QStringLiteral("btnPost"));
    btnPost->setFixedSize(33, 33);
    btnCancel = new QPushButton(pnlPostCancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setFixedSize(33, 33);
    pcH->addWidget(btnPost);
    pcH->addWidget(btnCancel);
    detailV->addWidget(pnlPostCancel);
    detailV->addStretch(1);
    // The base constructor has already built this row with the grid in it, so the panel lands
    // after the grid. It is added without a stretch factor and keeps its fixed width while the
    // grid takes the rest.
    DataLayout()->addWidget(pnlDetail);

    // The two square buttons show their glyphs only; their words are the hints, which
    // the buttons keep however often the actions change.
    actPost = new QAction(ButtonGlyphs().at(8), QString(), this);
    actPost->setObjectName(QStringLiteral("actPost"));
    actPost->setToolTip(QStringLiteral("Simpan"));
    actPost->setEnabled(false);
    actCancel = new QAction(ButtonGlyphs().at(9), QString(), this);
    actCancel->setObjectName(QStringLiteral("actCancel"));
    actCancel->setToolTip(QStringLiteral("Batal"));
    actCancel->setEnabled(false);
    connect(actPost, &QAction::triggered, this, [this] { RunHandler(qryDaftar, [this] { PostRow(); }); });
    connect(actCancel, &QAction::triggered, this, [this] { qryDaftar->cancel(); });
    _Save = NewAction(QStringLiteral("_Save"), QStringLiteral("_Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    OnAction(_Save, [this] { _SaveExecute(); });
    // PostRow takes this hook out while it writes, so the checks run once per post. A post made
    // directly on the query still finds it in place.
    qryDaftar->beforePost = [this] { qryDaftarBeforePost(); };
}

TfrmDataDtl::~TfrmDataDtl() = default;

void TfrmDataDtl::FormCreate() {
    TfrmData::FormCreate();
    // Reads the panel's own hidden flag, not isVisible(), which would be false for any panel while
    // the window is not yet shown. dsDaftarStateChange returns the panel to this state when
    // editing ends.
    m_detailAtStart = !pnlDetail->isHidden();
    BindAction(btnPost, actPost);
    BindAction(btnCancel, actCancel);
}

void TfrmDataDtl::FormShow() {
    TfrmData::FormShow();
}

void TfrmDataDtl::PostRow() {
    if (!qryDaftar->isEditing())
        return;
    // The row's checks show their messages and may wait for the user: they run
    // before the transaction opens, and the write itself does not run them again.
    const std::function<void()> checks = qryDaftar->beforePost;
    // The hook was copied above, so emptying it here loses nothing. It comes back when the method
    // is left, also by an exception from a check or from the write.
    const QScopedValueRollback restore(qryDaftar->beforePost, std::function<void()>());
    if (checks)
        checks();
    if (!qryDaftar->isEditing()) // a check cancelled the row
        return;
    // The column check comes before post in the same write, so a refused value stops the row
    // before it is sent.
    WriteRowThenTell([this] {
        CekKolomBaris();
        qryDaftar->post();
    });
}

// Walks the editors in pnlDtl rather than the query's fields, so only values that have an editor
// there are checked.
void TfrmDataDtl::CekKolomBaris() {
    const QString tabel = qryDaftar->updateTable();
    const QList<QFormLayout*> form = pnlDtl->findChildren<QFormLayout*>();
    // Finds the caption beside an editor in whichever form layout holds it, without the shortcut
    // mark: "&Nama" gives "Nama". An editor with no label gives an empty text, and the column's
    // name is used instead.
    const auto judul = [&](QWidget* w) {
        for (QFormLayout* f : form)
            if (auto* l = qobject_cast<QLabel*>(f->labelForField(w)))
                return l->text().remove(QLatin1Char('&')).trimmed();
        return QString();
    };
    std::vector<TIsiKolom> isi;
    for (QWidget* w : pnlDtl->findChildren<QWidget*>()) {
        // The data controls carry DbControl beside their widget class, hence the dynamic_cast.
        // Plain widgets and controls bound to another query are passed over.
        auto* c = dynamic_cast<db::DbControl*>(w);
        if (!c || !c->link() || c->link()->query() != qryDaftar)
            continue;
        const int i = c->link()->fieldIndex();
        // Fields that come from another table are not written to this one, so its column limits do
        // not apply to them.
        if (i < 0 || qryDaftar->fieldDef(i).table != tabel)
            continue;
        const db::FieldDef& f = qryDaftar->fieldDef(i);
        // The table knows the column by its original name, while the query may give it an alias.
        // The check gets the original name, but the value is read under the query's own name.
        const QString kolom = f.originalName.isEmpty() ? f.name : f.originalName;
        const QString nama = judul(w);
        isi.push_back({kolom, qryDaftar->value(f.name), nama.isEmpty() ? kolom : nama});
    }
    if (!isi.empty() && qryDaftar->connection())
        CekKolom(*qryDaftar->connection(), tabel, isi);
}

void TfrmDataDtl::_SaveExecute() {
    // A disabled button ignores click(), so the shortcut does nothing while no row can be posted.
    btnPost->click();
}

// A row started or opened for editing is typed in the editor: the keyboard goes there.
void TfrmDataDtl::_InsertExecute() {
    // The base checks the right to add before a row is started.
    TfrmData::_InsertExecute();
    qryDaftar->append();
    FocusFirstField();
}

void TfrmDataDtl::_EditExecute() {
    TfrmData::_EditExecute();
    // The base lets an empty or closed list pass without a message, so it is tested again here
    // before edit().
    if (qryDaftar->isOpen() && !qryDaftar->isEmpty()) {
        qryDaftar->edit();
        FocusFirstField();
    }
}

void TfrmDataDtl::_DeleteExecute() {
    // The base throws when there is no row or the user declines, so nothing below runs without a
    // confirmed row.
    TfrmData::_DeleteExecute();
    // OnDeleteRow replaces the whole deletion: no transaction is opened here and no deferred
    // handler is run, so the function has to see to both itself.
    if (OnDeleteRow) {
        OnDeleteRow();
        return;
    }
    WriteRowThenTell([this] { qryDaftar->deleteRow(); });
}

void TfrmDataDtl::WriteRowThenTell(const std::function<void()>& write) {
    try {
        WriteRow(qryDaftar, write);
    } catch (...) {
        // The failed write may already have flagged its after-post or after-delete work. Left
        // standing, the flag would run that work after some later write.
        DropDeferredAfterWrite();
        throw;
    }
    RunDeferredAfterWrite();
}

// The focus chain is a ring through the whole window, so the walk ends when it comes back to
// pnlDtl. If no child can take the focus, it stays where it was.
void TfrmDataDtl::FocusFirstField() {
    // The editor's first field in Tab order (a date picker where it stands for its edit).
    for (QWidget* w = pnlDtl->nextInFocusChain(); w && w != pnlDtl; w = w->nextInFocusChain())
        if (pnlDtl->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
}

void TfrmDataDtl::dsDaftarStateChange() {
    TfrmData::dsDaftarStateChange();
    const bool editing = qryDaftar->isEditing();
    // Set even before the window shows; the panel and the pickers below wait for FormShow, which
    // calls this method again.
    actPost->setEnabled(editing);
    actCancel->setEnabled(editing);
    if (!Showing())
        return;
    pnlDetail->setVisible(editing || m_detailAtStart);
    // Must come before syncPickers, which copies the enabled state and the colours this call gives
    // the edits.
    SetEditMode(pnlDtl, editing);
    syncPickers(editing);
}

void TfrmDataDtl::dsDaftarDataChange(int field) {
    TfrmData::dsDaftarDataChange(field);
    if (!Showing())
        return;
    // Overrides what the base has just set: here the rows alone decide, and a missing right to
    // print is refused by _CetakExecute.
    _Cetak->setEnabled(qryDaftar->isOpen() && !qryDaftar->isEmpty());
    // A negative index means the row as a whole changed, not one field. Without the m_filling
    // test, filling one half of a date and time column would reset the other picker before it is
    // read.
    if (field < 0 || !qryDaftar->isEditing() || m_filling)
        return;
    const QString name = qryDaftar->fieldDef(field).name;
    auto follow = [&](const QList<db::DbEdit*>& edits, const QList<QDateTimeEdit*>& pickers, bool time) {
        for (int i = 0; i < edits.size(); ++i) {
            if (edits[i]->link()->field().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            const QVariant v = qryDaftar->value(name);
            if (v.isNull())
                continue;
            // Setting the picker would otherwise signal a change and write the value back into the
            // field it came from.
            const QSignalBlocker block(pickers[i]);
            if (time)
                pickers[i]->setTime(v.typeId() == QMetaType::QTime ? v.toTime() : v.toDateTime().time());
            else
                pickers[i]->setDate(v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date());
        }
    };
    follow(m_dateEdits, m_datePickers, false);
    follow(m_timeEdits, m_timePickers, true);
}

void TfrmDataDtl::qryDaftarBeforePost() {
    // Which fields are empty is decided first: a date and time column with both
    // pickers gets the date of one and the time of the other.
    QList<int> dates, times;
    for (int i = 0; i < m_dateEdits.size(); ++i)
        if (m_dateEdits[i]->link()->value().isNull())
            dates << i;
    for (int i = 0; i < m_timeEdits.size(); ++i)
        if (m_timeEdits[i]->link()->value().isNull())
            times << i;
    const QScopedValueRollback filling(m_filling, true); // the pickers keep what they show while they fill
    // Dates go first. With both pickers on one empty column, showing 5 March and 14:30:00, the
    // date step writes 5 March 00:00:00 and the time step makes it 5 March 14:30:00. Had emptiness
    // been tested between the steps, the time would have been skipped.
    for (int i : dates)
        DateEditChange(i);
    for (int i : times)
        TimeEditChange(i);
}

void TfrmDataDtl::qryDaftarAfterPost() {
    TfrmData::qryDaftarAfterPost();
    // Runs after the base has cleared the keyword, so the list is read again with no search
    // narrowing it.
    _RefreshExecute();
}

// ---- date and time pickers ----

QList<QDateTimeEdit*> TfrmDataDtl::makePickers(const QList<db::DbEdit*>& edits, bool time) {
    QList<QDateTimeEdit*> pickers;
    for (int i = 0; i < edits.size(); ++i) {
        db::DbEdit* e = edits[i];
        auto* p = new QDateTimeEdit(e->parentWidget());
        p->setObjectName(
            QStringLiteral("%1%2").arg(time ? QStringLiteral("dtpTime") : QStringLiteral("dtpDate")).arg(i));
        if (time) {
            p->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        } else {
            p->setDisplayFormat(fmt::DateFormat);
            p->setCalendarPopup(true);
        }
        p->setGeometry(e->geometry());
        p->hide();
        // The picker stands where its edit stands; the edit keeps its place hidden.
        QSizePolicy sp = e->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        e->setSizePolicy(sp);
        // The picker is in no layout, so it can follow its edit only through the move and resize
        // events caught in eventFilter.
        e->installEventFilter(this);
        QWidget::setTabOrder(e, p);
        if (time)
            connect(p, &QDateTimeEdit::dateTimeChanged, this,
                    [this, i] { RunHandler(qryDaftar, [this, i] { TimeEditChange(i); }); });
        else
            connect(p, &QDateTimeEdit::dateTimeChanged, this,
                    [this, i] { RunHandler(qryDaftar, [this, i] { DateEditChange(i); }); });
        pickers << p;
    }
    return pickers;
}

void TfrmDataDtl::SetDateEdits(const QList<db::DbEdit*>& edits) {
    // The pickers belong to the previous edits and are replaced as a set, which keeps both lists
    // at the same length and order.
    qDeleteAll(m_datePickers);
    m_dateEdits = edits;
    m_datePickers = makePickers(edits, false);
}

void TfrmDataDtl::SetTimeEdits(const QList<db::DbEdit*>& edits) {
    qDeleteAll(m_timePickers);
    m_timeEdits = edits;
    m_timePickers = makePickers(edits, true);
}

void TfrmDataDtl::DateEditChange(int index) {
    db::FieldLink* link = m_dateEdits[index]->link();
    const int f = link->fieldIndex();
    // A picker changed outside an edit, or bound to a field the query lacks, writes nothing.
    if (f < 0 || !link->editing())
        return;
    const QDate date = m_datePickers[index]->date();
    const QVariant old = link->value();
    if (qryDaftar->fieldDef(f).type == db::FieldType::Date) {
        link->write(date);
    } else {
        // The time of day of the value stays; an empty value gets none.
        const QTime t = old.isNull()
                            ? QTime(0, 0)
                            : (old.typeId() == QMetaType::QDateTime ? old.toDateTime().time() : QTime(0, 0));
        // A stored 2 January 14:30 with 9 January picked becomes 9 January 14:30.
        link->write(QDateTime(date, t));
    }
}

void TfrmDataDtl::TimeEditChange(int index) {
    db::FieldLink* link = m_timeEdits[index]->link();
    const int f = link->fieldIndex();
    if (f < 0 || !link->editing())
        return;
    const QTime time = m_timePickers[index]->time();
    const QVariant old = link->value();
    if (qryDaftar->fieldDef(f).type == db::FieldType::Time) {
        link->write(time);
    } else {
        // The mirror of DateEditChange: the stored date stays and only the time changes. An empty
        // value takes the computer's date, since a time alone cannot fill the column.
        const QDate d = old.isNull()
                            ? ComputerToday()
                            : (old.typeId() == QMetaType::QDateTime ? old.toDateTime().date() : old.toDate());
        link->write(QDateTime(d, time));
    }
}

void TfrmDataDtl::syncPickers(bool editing) {
    auto sync = [&](const QList<db::DbEdit*>& edits, const QList<QDateTimeEdit*>& pickers) {
        for (int i = 0; i < edits.size(); ++i) {
            db::DbEdit* e = edits[i];
            QDateTimeEdit* p = pickers[i];
            p->setGeometry(e->geometry());
            p->setEnabled(e->isEnabled());
            p->setPalette(e->palette());
            const QVariant v = e->link()->value();
            // Loading a picker must not count as the user's choice, or opening a row would already
            // change its fields.
            const QSignalBlocker block(p);
            if (editing && !v.isNull()) {
                if (v.typeId() == QMetaType::QDate)
                    p->setDateTime(v.toDate().startOfDay());
                else if (v.typeId() == QMetaType::QTime)
                    p->setTime(v.toTime());
                else
                    p->setDateTime(v.toDateTime());
            } else {
                // An empty field only shows the current moment. It stays null until the user
                // changes the picker or qryDaftarBeforePost fills it.
                p->setDateTime(ComputerNow());
            }
            p->setVisible(editing);
            e->setVisible(!editing);
        }
    };
    sync(m_dateEdits, m_datePickers);
    sync(m_timeEdits, m_timePickers);
}

bool TfrmDataDtl::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
        for (int i = 0; i < m_dateEdits.size(); ++i)
            if (m_dateEdits[i] == o)
                m_datePickers[i]->setGeometry(m_dateEdits[i]->geometry());
        for (int i = 0; i < m_timeEdits.size(); ++i)
            if (m_timeEdits[i] == o)
                m_timePickers[i]->setGeometry(m_timeEdits[i]->geometry());
    }
    // The event is only watched, never consumed, so the edit still handles its own move or resize.
    return TfrmData::eventFilter(o, e);
}
