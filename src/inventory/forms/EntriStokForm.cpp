#include "inventory/forms/EntriStokForm.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbQuery.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

TfrmEntriStok::TfrmEntriStok(QWidget* parent) : TfrmTransaksi(parent) {}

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
    if (k.idkaryawan.isNull())
        return;
    IdKaryawan = k.idkaryawan;
    edtKaryawan->setText(k.nama);
}

void TfrmEntriStok::btnBatalClick() {
    TfrmTransaksi::btnBatalClick();
    SetModalResult(mrCancel);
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
    m_kunciBaris = KeyField;
    qryTemp = new db::Query(KsDB->FDBCon, false, this); // cells are typed into
    qryTemp->setObjectName(QStringLiteral("qryTemp"));
    qryTemp->setSql(Sql);
    dbgTemp = new db::Grid(parent);
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setQuery(qryTemp);
    dbgTemp->setColumns(columns);
    dbgTemp->setReadOnly(false);
    dbgTemp->view()->installEventFilter(this);
    // The typed value leaves the edit buffer at once; the window writes it to the
    // table once the grid has closed its editor.
    connect(qryTemp, &db::Query::fieldChanged, this, [this](int i) {
        if (m_mengisi || !qryTemp->isEditing())
            return;
        const QString field = qryTemp->fieldDef(i).name;
        const QVariant value = qryTemp->value(i);
        const QVariant key = qryTemp->isEmpty() ? QVariant() : qryTemp->value(m_kunciBaris);
        qryTemp->cancel();
        QMetaObject::invokeMethod(
            this, [this, field, value, key] { RunHandler(this, [&] { SelDiketik(field, value, key); }); },
            Qt::QueuedConnection);
    });
}

bool TfrmEntriStok::SesiBerganti() {
    if (!SessionChanged())
        return false;
    TSaveStep kosong;
    kosong.Write = [](db::Connection&) { return QVariant(); };
    Save(kosong);
    return true;
}

bool TfrmEntriStok::eventFilter(QObject* o, QEvent* e) {
    // Keys reach the view itself only while no cell editor is open.
    if (dbgTemp && o == dbgTemp->view() && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                RunHandler(this, [this] { GridEnter(); });
                return true;
            case Qt::Key_Delete:
                RunHandler(this, [this] { HapusBarisSekarang(); });
                return true;
            case Qt::Key_Insert:
                RunHandler(this, [this] { BarisBaru(); });
                return true;
            case Qt::Key_Down:
                if (qryTemp->recNo() + 1 >= qryTemp->rowCount()) {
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
