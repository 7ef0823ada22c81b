#include "forms/FakturForm.h"
#include "platform/DbQuery.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TfrmFaktur::TfrmFaktur(QWidget* parent) : TfrmTransaksi(parent) {
    auto* v = new QVBoxLayout(pnlTrans);
    auto* judul = new QHBoxLayout;
    judul->addStretch(1);
    lblTotal = new QLabel(QStringLiteral("Total :"), pnlTrans);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setStyleSheet(QStringLiteral("color: #29475F; font-weight: bold;"));
    edtTotal = new QLabel(QStringLiteral("0.00"), pnlTrans);
    edtTotal->setObjectName(QStringLiteral("edtTotal"));
    edtTotal->setStyleSheet(QStringLiteral("color: #29475F; font-weight: bold;"));
    judul->addWidget(lblTotal);
    judul->addWidget(edtTotal);
    v->addLayout(judul);
    pnlHeader = new QWidget(pnlTrans);
    pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    m_header = new QGridLayout(pnlHeader);
    m_header->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pnlHeader);
    pnlSummary = new QWidget(pnlTrans);
    pnlSummary->setObjectName(QStringLiteral("pnlSummary"));
    m_summary = new QGridLayout(pnlSummary);
    m_summary->setContentsMargins(0, 0, 0, 0);
    v->addWidget(pnlSummary);
    chkCetakNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    pnlButton->layout()->addWidget(chkCetakNota);
}

bool TfrmFaktur::CekWajib(std::initializer_list<TWajib> Wajib) {
    for (const TWajib& w : Wajib)
        if (!CheckRequired(w.Kontrol, w.Judul, w.Kosong))
            return false;
    return true;
}

void TfrmFaktur::TambahHeader(const QString& Label, QWidget* Kontrol) {
    const int r = m_headerPos / 2, c = (m_headerPos % 2) * 2;
    m_header->addWidget(new QLabel(Label, pnlHeader), r, c);
    m_header->addWidget(Kontrol, r, c + 1);
    ++m_headerPos;
}

void TfrmFaktur::TambahSummary(const QString& Label, QWidget* Kontrol) {
    const int r = m_summaryPos / 3, c = (m_summaryPos % 3) * 2;
    auto* l = new QLabel(Label, pnlSummary);
    l->setObjectName(QStringLiteral("lbl") + Kontrol->objectName());
    m_summary->addWidget(l, r, c);
    m_summary->addWidget(Kontrol, r, c + 1);
    ++m_summaryPos;
}

QWidget* TfrmFaktur::Pilihan(const QString& Name, QLineEdit*& Edit, QToolButton*& Tombol) {
    auto* w = new QWidget(pnlHeader);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    Edit = new QLineEdit(w);
    Edit->setObjectName(QStringLiteral("edt") + Name);
    Edit->setReadOnly(true);
    Tombol = new QToolButton(w);
    Tombol->setObjectName(QStringLiteral("btnCari") + Name);
    Tombol->setText(QStringLiteral("..."));
    h->addWidget(Edit);
    h->addWidget(Tombol);
    return w;
}

void TfrmFaktur::BuatGrid(const QString& Tabel, const QString& CreateSql, const QString& Urutan,
                          const QList<db::GridColumn>& Kolom, const QString& KolomKode) {
    m_kolomKode = KolomKode;
    qryTemp = new db::Query(KsDB ? KsDB->FDBCon : nullptr, false, this);
    qryTemp->setObjectName(QStringLiteral("qryTemp"));
    qryTemp->setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(Tabel, Urutan));
    qryTemp->setUpdateTable(Tabel);
    dbgTemp = new db::EditGrid(pnlTrans);
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setQuery(qryTemp);
    dbgTemp->setColumns(Kolom);
    dbgTemp->setRunner([this](const std::function<void()>& f) { RunHandler(this, f); });
    dbgTemp->setAllowAppend(true);
    static_cast<QVBoxLayout*>(pnlTrans->layout())->insertWidget(2, dbgTemp, 1);
    dbgTemp->view()->installEventFilter(this);
    connect(dbgTemp, &db::EditGrid::deleteKey, this, [this] {
        RunHandler(this, [this] {
            if (!qryTemp->isEditing() && qryTemp->isOpen() && !qryTemp->isEmpty())
                HapusBaris();
        });
    });
    DeclareTempTable(Tabel, CreateSql, qryTemp);
}

void TfrmFaktur::BacaBaris(const QVariant& NoUrut) {
    RefreshQuery(qryTemp, NoUrut.isNull() ? 2 : 3);
    if (!NoUrut.isNull())
        qryTemp->locate(QStringLiteral("nourut"), NoUrut);
}

void TfrmFaktur::KeKolom(const QString& Field, bool BarisBerikut) {
    QTableView* v = dbgTemp->view();
    const int kol = dbgTemp->model()->columnOfField(Field);
    int baris = v->currentIndex().row();
    if (BarisBerikut) {
        if (baris + 1 < dbgTemp->model()->rowCount()) {
            ++baris;
        } else {
            dbgTemp->appendRow();
            baris = dbgTemp->model()->rowCount() - 1;
        }
    }
    if (kol >= 0 && baris >= 0)
        v->setCurrentIndex(dbgTemp->model()->index(baris, kol));
}

bool TfrmFaktur::FormKeyPress(QKeyEvent* event) {
    QWidget* fokus = QApplication::focusWidget();
    if (dbgTemp && fokus && (fokus == dbgTemp->view() || dbgTemp->view()->isAncestorOf(fokus)) &&
        EnterBaris(event))
        return true;
    return TfrmTransaksi::FormKeyPress(event);
}

bool TfrmFaktur::EnterBaris(QKeyEvent* k) {
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (!enter || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)))
        return false;
    const QModelIndex i = dbgTemp->view()->currentIndex();
    const int f = i.isValid() ? dbgTemp->model()->fieldColumn(i.column()) : -1;
    const QString field = f >= 0 ? qryTemp->fieldDef(f).name : QString();
    const NEnter aksi = AksiEnter(field);
    if (aksi == enKolomBerikut)
        return false; // the grid's own Enter: one cell on
    // In an open cell the typed text stays the cell's: a search cell searches it.
    if (dbgTemp->cellEditor() && (aksi == enCari || dbgTemp->hasSearch(i.column())))
        return false;
    RunHandler(this, [&] {
        // The search fills the line in edit: it is not written first.
        if (aksi == enCari) {
            dbgTemp->runSearch(QString());
            return;
        }
        if (!dbgTemp->postPending())
            return;
        KeKolom(m_kolomKode, aksi == enBarisBerikut);
    });
    return true;
}

bool TfrmFaktur::eventFilter(QObject* o, QEvent* e) {
    if (dbgTemp && o == dbgTemp->view() && e->type() == QEvent::KeyPress && !dbgTemp->cellEditor() &&
        EnterBaris(static_cast<QKeyEvent*>(e)))
        return true;
    return TfrmTransaksi::eventFilter(o, e);
}
