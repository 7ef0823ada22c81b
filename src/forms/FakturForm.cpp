/*
 * Builds the common frame of an invoice window and runs its line editing, leaving the arithmetic
 * and the Enter order to the derived window. That window calls BuatRingkasan and BuatGrid before
 * the methods that use the summary fields or the grid, as those pointers start null. Lines live in
 * a temporary table: a change is posted or executed there, BacaBaris re-reads the rows, and totals
 * are computed after that. The flag Mengisi is shared by the filling methods and the edit signals,
 * so that values set by code do not start a recomputation.
 */
#include "forms/FakturForm.h"
#include "forms/EditAngka.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "platform/SqlLiterals.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The vertical layout gets the title strip at index 0, the header at 1 and the summary at 2.
// BuatGrid counts on this order when it inserts the grid at 2, which pushes the summary below it.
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

// Each Kosong was evaluated when the caller built the list, so a check that changes a field does
// not alter the later entries.
bool TfrmFaktur::CekWajib(std::initializer_list<TWajib> Wajib) {
    for (const TWajib& w : Wajib)
        if (!CheckRequired(w.Kontrol, w.Judul, w.Kosong))
            return false;
    return true;
}

db::GridColumn TfrmFaktur::KolomBaris(const char* Field, const char* Title, bool ReadOnly, bool Visible) {
    db::GridColumn c;
    c.field = QLatin1String(Field);
    c.title = QString::fromUtf8(Title);
    c.readOnly = ReadOnly;
    c.visible = Visible;
    return c;
}

void TfrmFaktur::FooterSubtotal(const QString& TeksField, const QString& JumlahField) {
    // Works on a copy of the columns and hands the whole list back; columns matching neither name
    // keep the footer they had.
    QList<db::GridColumn> k = dbgTemp->model()->columns();
    for (db::GridColumn& c : k)
        if (c.field == TeksField) {
            c.footer = db::GridColumn::Footer::Text;
            c.footerText = QStringLiteral("Subtotal =");
        } else if (c.field == JumlahField) {
            c.footer = db::GridColumn::Footer::Sum;
        }
    dbgTemp->setColumns(k);
}

QWidget* TfrmFaktur::NomorKosong(const QString& Name, QLineEdit*& Edit) {
    auto* w = new QWidget(pnlHeader);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    chkKosong = new QCheckBox(w);
    chkKosong->setObjectName(QStringLiteral("chkKosong"));
    Edit = new QLineEdit(w);
    Edit->setObjectName(Name);
    Edit->setMaxLength(20);
    h->addWidget(chkKosong);
    h->addWidget(Edit);
    // Edit is a reference to the caller's pointer, so the lambda copies the pointer itself and
    // stays valid after this method returns.
    QLineEdit* e = Edit;
    connect(chkKosong, &QCheckBox::toggled, this, [e](bool on) {
        e->setEnabled(on);
        e->clear();
    });
    return w;
}

void TfrmFaktur::BuatRingkasan(const QString& JudulSubTotal) {
    edtSubTotal = new TEditAngka(QStringLiteral("edtSubTotal"), pnlSummary, true);
    edtDiskPersen = new TEditAngka(QStringLiteral("edtDiskPersen"), pnlSummary);
    edtDiskNominal = new TEditAngka(QStringLiteral("edtDiskNominal"), pnlSummary, true);
    edtDiskNilai = new TEditAngka(QStringLiteral("edtDiskNilai"), pnlSummary);
    edtDiskonABC = new QLineEdit(pnlSummary);
    edtDiskonABC->setObjectName(QStringLiteral("edtDiskonABC"));
    edtDiskonABC->setReadOnly(true);
    btnDiskonABC = new QToolButton(pnlSummary);
    btnDiskonABC->setObjectName(QStringLiteral("btnDiskonABC"));
    btnDiskonABC->setText(QStringLiteral("..."));
    edtDiskonABCNominal = new TEditAngka(QStringLiteral("edtDiskonABCNominal"), pnlSummary, true);
    edtPersenPajak = new TEditAngka(QStringLiteral("edtPersenPajak"), pnlSummary);
    edtPajakNominal = new TEditAngka(QStringLiteral("edtPajakNominal"), pnlSummary, true);
    Memo = new QLineEdit(pnlSummary);
    Memo->setObjectName(QStringLiteral("Memo"));
    // The order of these calls fixes the places, three pairs a row: subtotal, percent and its
    // amount fill row 0, and the tenth field, the memo, starts row 3.
    TambahSummary(JudulSubTotal, edtSubTotal);
    TambahSummary(QStringLiteral("Disk %"), edtDiskPersen);
    TambahSummary(QString(), edtDiskNominal);
    TambahSummary(QStringLiteral("Disk Nilai"), edtDiskNilai);
    TambahSummary(QStringLiteral("Disk A+B+C"), edtDiskonABC);
    TambahSummary(QString(), btnDiskonABC);
    TambahSummary(QString(), edtDiskonABCNominal);
    TambahSummary(QStringLiteral("Pajak"), edtPersenPajak);
    TambahSummary(QString(), edtPajakNominal);
    TambahSummary(QStringLiteral("Memo"), Memo);
    // Only the amounts the user types are connected. The computed ones are left out, so showing a
    // result does not ask for the totals again.
    HitungSaatBerubah({edtDiskPersen, edtDiskNilai, edtPersenPajak});
}

void TfrmFaktur::TambahPetunjuk() {
    TambahSummary(QString(), new QLabel(QStringLiteral("* CTRL + ENTER untuk pindah ke baris bawahnya ")));
}

void TfrmFaktur::HitungSaatBerubah(std::initializer_list<TEditAngka*> Edit) {
    for (TEditAngka* e : Edit)
        connect(e, &TEditAngka::NilaiBerubah, this, [this] {
            // The signal arrives while SetNilai is still running, so a method that holds Mengisi
            // around its SetNilai calls suppresses this.
            if (!Mengisi)
                RunHandler(this, [this] { HitungTotal(); });
        });
}

void TfrmFaktur::KosongkanRingkasan() {
    // The former value is put back at the end instead of false, so a caller that already holds the
    // flag keeps it after this returns.
    const bool semula = Mengisi;
    Mengisi = true;
    // Searches the whole window, so amount edits added by a derived window are zeroed too.
    for (TEditAngka* e : findChildren<TEditAngka*>())
        e->SetNilai(Decimal());
    edtDiskonABC->setText(QStringLiteral("0+0+0"));
    Memo->clear();
    TampilkanTotal(Decimal());
    // A window that never called NomorKosong has no number box.
    if (chkKosong)
        chkKosong->setChecked(true);
    Mengisi = semula;
}

void TfrmFaktur::IsiRingkasan(Decimal DiskPersen, Decimal DiskNilai, const QString& DiskABC,
                              Decimal DiskABCNominal, Decimal PajakPersen, const QString& MemoTeks) {
    const bool semula = Mengisi;
    // No totals run here: the subtotal, the percent discount amount and the tax amount keep their
    // old text until the window computes them and calls TampilkanRingkasan.
    Mengisi = true;
    edtDiskPersen->SetNilai(DiskPersen);
    edtDiskNilai->SetNilai(DiskNilai);
    edtDiskonABC->setText(DiskABC);
    edtDiskonABCNominal->SetNilai(DiskABCNominal);
    edtPersenPajak->SetNilai(PajakPersen);
    Memo->setText(MemoTeks);
    Mengisi = semula;
}

void TfrmFaktur::TampilkanRingkasan(Decimal SubTotal, Decimal DiskNominal, Decimal PajakNominal,
                                    Decimal Total) {
    const bool semula = Mengisi;
    // HitungTotal can end with this call without being started again by the amounts it shows.
    Mengisi = true;
    edtSubTotal->SetNilai(SubTotal);
    edtDiskNominal->SetNilai(DiskNominal);
    edtPajakNominal->SetNilai(PajakNominal);
    TampilkanTotal(Total);
    Mengisi = semula;
}

void TfrmFaktur::SembunyikanHarga(const QStringList& Kolom, std::initializer_list<QWidget*> Lain) {
    QList<db::GridColumn> k = dbgTemp->model()->columns();
    for (db::GridColumn& c : k)
        if (Kolom.contains(c.field)) {
            // Read-only as well as hidden, so the column does not take input even if something
            // shows it again.
            c.visible = false;
            c.readOnly = true;
        }
    dbgTemp->setColumns(k);
    QList<QWidget*> kontrol{edtSubTotal,  edtDiskPersen,       edtDiskNominal, edtDiskNilai,   edtDiskonABC,
                            btnDiskonABC, edtDiskonABCNominal, edtPersenPajak, edtPajakNominal};
    kontrol.append(QList<QWidget*>(Lain));
    for (QWidget* w : kontrol) {
        w->hide();
        w->setEnabled(false);
        // Finds the caption by the name TambahSummary gave it, such as lbledtSubTotal for
        // edtSubTotal. A control placed elsewhere has no such label and is hidden alone.
        if (auto* l = pnlSummary->findChild<QLabel*>(QStringLiteral("lbl") + w->objectName()))
            l->hide();
    }
}

void TfrmFaktur::TampilkanTotal(const Decimal& Total) {
    edtTotal->setText(fmt::amount(Total));
}

bool TfrmFaktur::BarisSiapDisimpan() {
    // The open line is written before the session check, so the rows a save reads include it; a
    // line that cannot be written stops the save.
    if (!dbgTemp->postPending())
        return false;
    if (SessionChanged()) {
        RestoreSession();
        return false;
    }
    return true;
}

void TfrmFaktur::SimpanFaktur(const QString& TolakKredit,
                              std::function<QVariant(db::Connection&, const QDate&)> Tulis, bool Cetak,
                              int Kind, std::function<void(const QVariant&)> CetakLain) {
    if (!TolakKredit.isEmpty()) {
        ShowWarning(TolakKredit);
        return;
    }
    // Read once, before the save starts, and copied into the write step, so the whole document
    // carries one date. Without a database module the local date stands in.
    const QDate hariServer = KsDB ? KsDB->ServerTime().date() : QDate::currentDate();
    TSaveStep step;
    step.Write = [Tulis = std::move(Tulis), hariServer](db::Connection& c) { return Tulis(c, hariServer); };
    step.SavedMessage = SSavedSuccessfully;
    step.Print = Cetak;
    step.PrintKind = Kind;
    step.PrintMode = srPreview;
    step.PrintMore = std::move(CetakLain);
    Save(step);
}

std::optional<TfrmFaktur::TSatuanBaris> TfrmFaktur::PilihSatuanBaris(const QString& Faktor,
                                                                     const QString& Teks) {
    if (qryTemp->isEmpty() || qryTemp->asString(QStringLiteral("kodebarang")).isEmpty())
        return std::nullopt;
    // The base unit comes with factor 1, and the last condition keeps it from appearing again
    // among the conversions. A conversion factor of NULL or 0 becomes 1. Faktor is inserted as
    // SQL, unquoted, so it must be an expression written in code, never typed text. Both arguments
    // go in with one arg call, so a percent mark in the item code is not taken for a placeholder.
    auto q = OpenReadOnlyQuery(
        QStringLiteral("SELECT b.idsatuan, s.satuan, 1 AS faktor FROM barang b JOIN satuan s ON s.idsatuan = "
                       "b.idsatuan WHERE b.kodebarang = %1 UNION ALL SELECT bs.idsatuan_konv, s.satuan, "
                       "IFNULL(NULLIF(%2, 0), 1) FROM barang_satuan bs JOIN satuan s ON "
                       "s.idsatuan = bs.idsatuan_konv JOIN barang b ON b.kodebarang = bs.kodebarang "
                       "WHERE bs.kodebarang = %1 AND bs.idsatuan_konv <> b.idsatuan")
            .arg(QuotedSQL(qryTemp->asString(QStringLiteral("kodebarang"))), Faktor),
        &Connection());
    // A typed unit of the item is taken as it is; the line's own unit (the cell
    // opened by its button or Alt+Down) or an unknown text opens the list, on the
    // line's unit.
    const QString sekarang = qryTemp->asString(QStringLiteral("satuan"));
    QStringList nama;
    // With units PCS and BOX on a line in PCS, typing "box" gives pilih 1 and no dialog. Typing
    // "pcs" leaves pilih at -1 and semula at 0, so the list opens on PCS.
    int pilih = -1, semula = 0;
    for (int r = 0; r < q->rowCount(); ++r) {
        const QString n = q->value(r, 1).toString();
        nama << n;
        if (n.compare(Teks.trimmed(), Qt::CaseInsensitive) == 0 &&
            n.compare(sekarang, Qt::CaseInsensitive) != 0)
            pilih = r;
        if (n.compare(sekarang, Qt::CaseInsensitive) == 0)
            semula = r;
    }
    if (pilih < 0 && nama.size() > 1) {
        bool ok = false;
        const QString s = QInputDialog::getItem(this, QStringLiteral("Satuan"), QStringLiteral("Satuan"),
                                                nama, semula, false, &ok);
        if (!ok)
            return std::nullopt;
        pilih = int(nama.indexOf(s));
    } else if (pilih < 0) {
        // At most one unit was found, so there is nothing to ask; with no rows at all the range
        // check below still returns none.
        pilih = 0;
    }
    if (pilih < 0 || pilih >= q->rowCount())
        return std::nullopt;
    // The factor is read from the raw text of the column, so it does not pass through a
    // floating-point number.
    const QByteArray fr = q->rawValue(pilih, 2);
    return TSatuanBaris{q->value(pilih, 0).toInt(), nama[pilih],
                        Decimal::fromUtf8(fr.constData(), std::size_t(fr.size()))};
}

void TfrmFaktur::TambahHeader(const QString& Label, QWidget* Kontrol) {
    // Each field takes two grid columns, label then control. The fourth field has position 3: row
    // 1, label in column 2, control in column 3.
    const int r = m_headerPos / 2, c = (m_headerPos % 2) * 2;
    m_header->addWidget(new QLabel(Label, pnlHeader), r, c);
    m_header->addWidget(Kontrol, r, c + 1);
    ++m_headerPos;
}

void TfrmFaktur::TambahSummary(const QString& Label, QWidget* Kontrol) {
    // Three pairs a row here: the fifth field has position 4, which gives row 1, label in column 2
    // and control in column 3.
    const int r = m_summaryPos / 3, c = (m_summaryPos % 3) * 2;
    auto* l = new QLabel(Label, pnlSummary);
    // SembunyikanHarga looks the label up by this name, so the control needs its objectName before
    // it is added.
    l->setObjectName(QStringLiteral("lbl") + Kontrol->objectName());
    m_summary->addWidget(l, r, c);
    m_summary->addWidget(Kontrol, r, c + 1);
    ++m_summaryPos;
}

// Name is the common stem of both object names: "X" gives edtX and btnCariX. The returned widget
// holds the pair, ready for TambahHeader.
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
    m_tabel = Tabel;
    qryTemp = new db::Query(KsDB ? KsDB->FDBCon : nullptr, false, this);
    qryTemp->setObjectName(QStringLiteral("qryTemp"));
    qryTemp->setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(Tabel, Urutan));
    qryTemp->setUpdateTable(Tabel);
    dbgTemp = new db::EditGrid(pnlTrans);
    dbgTemp->setObjectName(QStringLiteral("dbgTemp"));
    dbgTemp->setQuery(qryTemp);
    dbgTemp->setColumns(Kolom);
    // Work the grid starts by itself runs through the window's RunHandler, like the window's other
    // handlers.
    dbgTemp->setRunner([this](const std::function<void()>& f) { RunHandler(this, f); });
    dbgTemp->setAllowAppend(true);
    // Index 2 lies between header and summary, and the stretch of 1 gives the grid the spare
    // height.
    static_cast<QVBoxLayout*>(pnlTrans->layout())->insertWidget(2, dbgTemp, 1);
    connect(dbgTemp, &db::EditGrid::deleteKey, this, [this] {
        RunHandler(this, [this] {
            // While a line is in edit the key does nothing here, so a half-typed line is not
            // deleted from under its edit.
            if (!qryTemp->isEditing() && qryTemp->isOpen() && !qryTemp->isEmpty())
                HapusBaris();
        });
    });
    // Comes last because the declaration takes the query, which must already exist with its SQL
    // set.
    DeclareTempTable(Tabel, CreateSql, qryTemp);
}

void TfrmFaktur::HapusBaris() {
    // The line is identified by nourut, so that column must be in the table and tell the lines
    // apart.
    Connection().execute(QStringLiteral("DELETE FROM %1 WHERE nourut = :n").arg(m_tabel),
                         {{QStringLiteral("n"), qryTemp->value(QStringLiteral("nourut"))}});
    // The rows are re-read before the totals, so the deleted line no longer counts.
    BacaBaris();
    HitungTotal();
}

void TfrmFaktur::IsiBarisBarang(const QString& KodeBarang, TNilaiBaris Nilai) {
    if (KodeBarang.isEmpty()) {
        if (qryTemp->isEditing())
            qryTemp->cancel();
        return;
    }
    if (!qryTemp->isEditing()) {
        // A current line without an item code is filled instead of leaving a blank line behind; an
        // empty table or a line that has its item gets a new one.
        if (qryTemp->isEmpty() || !qryTemp->asString(QStringLiteral("kodebarang")).isEmpty())
            qryTemp->append();
        else
            qryTemp->edit();
    }
    Mengisi = true;
    for (const auto& [f, v] : Nilai)
        qryTemp->setValue(QLatin1String(f), v);
    // Cleared before the post, so whatever reacts to the written line finds the flag down.
    Mengisi = false;
    qryTemp->post();
    BacaBaris();
    // The first row becomes current, so the sort order given to BuatGrid decides which line the
    // user lands on.
    qryTemp->first();
    KeKolom(QStringLiteral("qty"));
}

void TfrmFaktur::BacaBaris(const QVariant& NoUrut) {
    // Without a line number the refresh runs in its other mode and no row is looked up afterwards.
    RefreshQuery(qryTemp, NoUrut.isNull() ? 2 : 3);
    if (!NoUrut.isNull())
        qryTemp->locate(QStringLiteral("nourut"), NoUrut);
}

void TfrmFaktur::KeKolom(const QString& Field, bool BarisBerikut) {
    QTableView* v = dbgTemp->view();
    const int kol = dbgTemp->model()->columnOfField(Field);
    // With no current cell the row is -1: staying on the line then moves nowhere, while asking for
    // the next line goes to row 0 if there is one.
    int baris = v->currentIndex().row();
    if (BarisBerikut) {
        if (baris + 1 < dbgTemp->model()->rowCount()) {
            ++baris;
        } else {
            dbgTemp->appendRow();
            // On the last line a row is appended and the count read again: from row 2 of three,
            // the target becomes row 3.
            baris = dbgTemp->model()->rowCount() - 1;
        }
    }
    if (kol >= 0 && baris >= 0)
        v->setCurrentIndex(dbgTemp->model()->index(baris, kol));
}

bool TfrmFaktur::FormKeyPress(QKeyEvent* k) {
    // The lines grid itself has the focus only while no cell is open: an open cell
    // keeps its typed text (a search cell searches it), the grid writes it and moves
    // one cell on, and the window's order runs from the closed cell, after the
    // line's own recomputation.
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    // Ctrl+Enter and the other combinations go to the base class. The keypad modifier is not in
    // the mask, so the keypad's Enter follows the same order as Return. The null test covers a
    // window whose grid is not built yet.
    if (!enter || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) ||
        !dbgTemp || QApplication::focusWidget() != dbgTemp->view())
        return TfrmTransaksi::FormKeyPress(k);
    const QModelIndex i = dbgTemp->view()->currentIndex();
    // View columns and query fields are numbered separately, so the index is translated first.
    // Without a valid cell AksiEnter receives an empty name.
    const int f = i.isValid() ? dbgTemp->model()->fieldColumn(i.column()) : -1;
    const NEnter aksi = AksiEnter(f >= 0 ? qryTemp->fieldDef(f).name : QString());
    if (aksi == enKolomBerikut)
        return TfrmTransaksi::FormKeyPress(k); // one cell on
    RunHandler(this, [&] {
        // The search fills the line in edit: it is not written first.
        if (aksi == enCari) {
            dbgTemp->runSearch(QString());
            return;
        }
        // A line that cannot be written keeps the cursor where it is.
        if (!dbgTemp->postPending())
            return;
        // Two actions remain at this point: enBarisBerikut moves down a line, enKodeBaris stays on
        // it.
        KeKolom(m_kolomKode, aksi == enBarisBerikut);
    });
    return true;
}
