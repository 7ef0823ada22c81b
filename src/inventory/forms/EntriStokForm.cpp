/*
 * Gives stock document entries their employee field and typed line grids. A typed cell is read
 * from the query, the edit is cancelled, and the value reaches the derived window's SelDiketik
 * through a queued call; keys go from eventFilter or FormKeyPress to handlers such as GridEnter
 * and BarisBaru. m_aktif is the shared state: it is set to the grid concerned before a handler
 * runs, so GridAktif() answers for that grid. Grids are built in BuatGridLain, which BuatGrid uses
 * for the main one.
 */
#include "inventory/forms/EntriStokForm.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbQuery.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

TfrmEntriStok::TfrmEntriStok(QWidget* parent) : TfrmTransaksi(parent) {}

// The name builds both object names: Karyawan gives edtKaryawan and btnCariKaryawan. The field is
// read-only so that a user changes its text through the picker, together with the id kept beside
// it.
QWidget* TfrmEntriStok::BarisPilihan(QWidget* parent, const QString& name, QLineEdit*& edt,
                                     QToolButton*& btn) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    edt = new QLineEdit(w);
    edt->setObjectName(QStringLiteral("edt") + name);
    edt->setReadOnly(true);
    btn = new QToolButton(w);
    btn->setObjectName(QStringLiteral("btnCari") + name);
    btn->setText(QStringLiteral("..."));
    h->addWidget(edt);
    h->addWidget(btn);
    return w;
}

QWidget* TfrmEntriStok::BuatKaryawan(QWidget* parent) {
    QWidget* w = BarisPilihan(parent, QStringLiteral("Karyawan"), edtKaryawan, btnCariKaryawan);
    OnClick(btnCariKaryawan, [this] { btnCariKaryawanClick(); });
    return w;
}

void TfrmEntriStok::IsiKaryawanPengguna() {
    const TDataKaryawan k = GetDataKaryawan(CurrentUser.IdKaryawan);
    IdKaryawan = k.idkaryawan;
    edtKaryawan->setText(k.nama);
}

void TfrmEntriStok::btnCariKaryawanClick() {
    const TDataKaryawan k = PilihDataKaryawan(edtKaryawan->text());
    // A null id means nothing was picked; the earlier employee stays.
    if (k.idkaryawan.isNull())
        return;
    IdKaryawan = k.idkaryawan;
    edtKaryawan->setText(k.nama);
}

db::GridColumn TfrmEntriStok::Kolom(const char* field, const QString& title, bool readOnly, bool visible) {
    db::GridColumn c;
    c.field = QLatin1String(field);
    c.title = title;
    c.readOnly = readOnly;
    c.visible = visible;
    return c;
}

void TfrmEntriStok::BuatGrid(QWidget* parent, const QString& Sql, const QString& KeyField,
                             const QList<db::GridColumn>& columns) {
    dbgTemp = BuatGridLain(parent, QStringLiteral("dbgTemp"), qryTemp, Sql, KeyField, columns);
    qryTemp->setObjectName(QStringLiteral("qryTemp"));
}

db::EditGrid* TfrmEntriStok::BuatGridLain(QWidget* parent, const QString& name, db::Query*& lines,
                                          const QString& Sql, const QString& KeyField,
                                          const QList<db::GridColumn>& columns) {
    lines = new db::Query(KsDB->FDBCon, false, this); // cells are typed into
    lines->setSql(Sql);
    auto* grid = new db::EditGrid(parent);
    grid->setObjectName(name);
    grid->setQuery(lines);
    grid->setColumns(columns);
    grid->setRunner([this, grid](const std::function<void()>& f) {
        m_aktif = grid;
        RunHandler(this, f);
    });
    grid->view()->installEventFilter(this);
    connect(grid, &db::EditGrid::deleteKey, this, [this, grid] {
        m_aktif = grid;
        RunHandler(this, [this] { HapusBarisSekarang(); });
    });
    PasangGrid(grid, lines, KeyField);
    return grid;
}

void TfrmEntriStok::PasangGrid(db::Grid* grid, db::Query* lines, const QString& KeyField) {
    m_grids << grid;
    // The typed value leaves the edit buffer at once; the window writes it to the
    // table once the grid has closed its editor.
    connect(lines, &db::Query::fieldChanged, this, [this, grid, lines, KeyField](int i) {
        // m_mengisi marks values set by the window itself; letting those through would send them
        // to SelDiketik as if typed.
        if (m_mengisi || !lines->isEditing())
            return;
        const QString field = lines->fieldDef(i).name;
        const QVariant value = lines->value(i);
        // Field, value and key are copied before cancel() drops the edit. Typing 5 into qty on the
        // line with key 12 queues SelDiketik("qty", 5, 12); with no lines the key is null. The
        // line is named by key and not by row, since the current row may differ by the time the
        // call runs.
        const QVariant key = lines->isEmpty() ? QVariant() : lines->value(KeyField);
        lines->cancel();
        // With this as context, a pending call is dropped if the window is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, grid, field, value, key] {
                m_aktif = grid;
                RunHandler(this, [&] { SelDiketik(field, value, key); });
            },
            Qt::QueuedConnection);
    });
}

bool TfrmEntriStok::SesiBerganti() {
    if (!SessionChanged())
        return false;
    // An empty save step sends Save through its handling of a changed session without writing a
    // document. The caller has to give up its own save when this returns true.
    TSaveStep kosong;
    kosong.Write = [](db::Connection&) { return QVariant(); };
    Save(kosong);
    return true;
}

bool TfrmEntriStok::FormKeyPress(QKeyEvent* event) {
    // Enter on the number pad carries KeypadModifier; removing it lets both Enter keys match
    // NoModifier, while Ctrl or Shift with Enter still goes to the base class.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier)
        for (db::Grid* g : m_grids)
            if (QApplication::focusWidget() == g->view()) {
                m_aktif = g;
                GridEnter();
                return true;
            }
    return TfrmTransaksi::FormKeyPress(event);
}

bool TfrmEntriStok::eventFilter(QObject* o, QEvent* e) {
    // Keys reach the view itself only while no cell editor is open.
    db::Grid* grid = nullptr;
    for (db::Grid* g : m_grids)
        if (o == g->view())
            grid = g;
    if (grid && e->type() == QEvent::KeyPress) {
        m_aktif = grid;
        db::Query* lines = grid->query();
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                RunHandler(this, [this] { GridEnter(); });
                return true;
            case Qt::Key_Insert:
                RunHandler(this, [this] { BarisBaru(); });
                return true;
            case Qt::Key_Down:
                // recNo() counts from 0: with three rows, Down on record 2 gives 3 >= 3 and starts
                // a new line, while on record 1 it moves as usual. An empty grid gets a new line
                // too.
                if (lines->recNo() + 1 >= lines->rowCount()) {
                    RunHandler(this, [this] { BarisBaru(); });
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    return TfrmTransaksi::eventFilter(o, e);
}
