/*
 * Holds the behaviour that return entry windows share: the line grid, the edits of its cells, the
 * checks before a save and the save itself. The lines live in the temporary table named by Sisi;
 * an edit goes to that table by SQL and is then shown by re-reading it through BacaTemp.
 * SelDiketik sends a typed cell to the method for its column, while GridEnter moves the cursor and
 * adds the blank line. A derived window builds its grid, memo and print box, installs its hooks
 * through PasangRetur, and asks SiapSimpan before it calls SimpanRetur.
 */
#include "trade/forms/EntriReturForm.h"
#include "platform/DbConnection.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/Decimal.h"
#include "platform/SqlLiterals.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <utility>

// Sisi cannot change after this. Its table and column names are put into SQL text as they are, so
// they must be plain identifiers fixed in code.
TfrmEntriRetur::TfrmEntriRetur(TSisiRetur sisi, QWidget* parent)
    : TfrmEntriStok(parent), Sisi(std::move(sisi)) {}

void TfrmEntriRetur::BuatGridRetur(QWidget* parent, const QString& JudulBatas, const QString& JudulMemo,
                                   const QList<db::GridColumn>& Tambahan) {
    // The order must match the enum KolomRetur, because GridEnter and BarisBaru move by those
    // indexes. Tambahan goes behind the memo and so shifts none of them.
    QList<db::GridColumn> kolom{Kolom("kode", QStringLiteral("Kode"), false),
                                Kolom("namabarang", QStringLiteral("Nama Barang"), true),
                                Kolom("qty", QStringLiteral("Qty Retur"), false),
                                Kolom(Sisi.KolomBatas.toLatin1().constData(), JudulBatas, true),
                                Kolom("satuan", QStringLiteral("Satuan"), false),
                                Kolom("memo", JudulMemo, false)};
    kolom += Tambahan;
    // The test kode = '' gives 1 for the blank line and 0 for the others, so the blank line sorts
    // last.
    BuatGrid(parent, QStringLiteral("SELECT * FROM %1 ORDER BY kode = '', kode").arg(Sisi.TabelTemp),
             QStringLiteral("kodebarang"), kolom);
}

QPlainTextEdit* TfrmEntriRetur::BuatMemo(QWidget* parent) {
    edtMemo = new QPlainTextEdit(parent);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setTabChangesFocus(true);
    edtMemo->setFixedHeight(48);
    return edtMemo;
}

void TfrmEntriRetur::BuatCetakNota() {
    chkCetakNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    pnlButton->layout()->addWidget(chkCetakNota);
}

void TfrmEntriRetur::PasangRetur(const QString& SqlBuat) {
    DeclareTempTable(Sisi.TabelTemp, SqlBuat, qryTemp);
    // The hooks run after construction, so the virtual calls inside them reach the derived
    // window's own versions.
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { Muat(Key.toString()); });
}

void TfrmEntriRetur::FormCreate() {
    TfrmEntriStok::FormCreate();
    qryTemp->open();
}

void TfrmEntriRetur::KosongkanRetur(QDateEdit* tglRetur, QDateEdit* tglDokumen) {
    edtMemo->clear();
    // Read once, so both dates get the same day even around midnight.
    const QDate hari = KsDB->ServerTime().date();
    tglRetur->setDate(hari);
    tglDokumen->setDate(hari);
    IsiKaryawanPengguna();
    Connection().execute(QStringLiteral("TRUNCATE TABLE %1").arg(Sisi.TabelTemp));
    BacaTemp();
}

void TfrmEntriRetur::BacaTemp(const QString& kodebarang) {
    RefreshQuery(qryTemp, 3);
    // Without a kodebarang the cursor stays where the refresh left it.
    if (!kodebarang.isEmpty())
        qryTemp->locate(QStringLiteral("kodebarang"), kodebarang);
}

QString TfrmEntriRetur::BarisSekarang() const {
    // An empty text stands for "no line" as well as for the blank line, so GridEnter tests isEmpty
    // before it relies on this.
    return qryTemp->isOpen() && !qryTemp->isEmpty() ? qryTemp->value(QStringLiteral("kodebarang")).toString()
                                                    : QString();
}

void TfrmEntriRetur::BarisBaru() {
    TKsSQL kosong;
    kosong.TableName = Sisi.TabelTemp;
    kosong.InsertMode = 1; // the blank line stands once
    kosong.AddRow(Sisi.BarisKosong);
    kosong.ExecInsert(Connection());
    BacaTemp(QString());
    // BacaTemp skips its search for an empty key, so the blank line has to be located here.
    qryTemp->locate(QStringLiteral("kodebarang"), QString());
    dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kKode));
}

void TfrmEntriRetur::UbahQty(const QString& kodebarang, const QVariant& qty) {
    if (kodebarang.isEmpty())
        return;
    auto q = OpenReadOnlyQuery(QStringLiteral("SELECT %1 FROM %2 WHERE kodebarang = %3")
                                   .arg(Sisi.KolomBatas, Sisi.TabelTemp, QuotedSQL(kodebarang)));
    // A line that is no longer in the table gives a limit of 0.
    const Decimal batas = q->isEmpty() ? Decimal() : q->value(0, 0).value<Decimal>();
    bool ok = false;
    Decimal n = Decimal::fromString(qty.toString(), &ok);
    // Unreadable text counts as 0. With a limit of 5, typing 8 shows PesanLebih and stores 5;
    // typing -2 stores 0, with a message only when PesanMinus has a text.
    if (!ok || (Sisi.PesanMinus.isEmpty() && n < Decimal(0)))
        n = Decimal();
    if (n > batas) {
        ShowInfo(Sisi.PesanLebih);
        n = batas;
    } else if (n < Decimal(0)) {
        ShowInfo(Sisi.PesanMinus);
        n = Decimal();
    }
    Connection().execute(QStringLiteral("UPDATE %1 SET qty = :q WHERE kodebarang = :k").arg(Sisi.TabelTemp),
                         {{QStringLiteral("q"), n.toSqlString()}, {QStringLiteral("k"), kodebarang}});
    BacaTemp(kodebarang);
}

void TfrmEntriRetur::UbahMemo(const QString& kodebarang, const QVariant& memo) {
    if (kodebarang.isEmpty()) {
        if (Sisi.MemoTanpaBarisSegarkan)
            BacaTemp(kodebarang);
        return;
    }
    Connection().execute(
        QStringLiteral("UPDATE %1 SET memo = :m WHERE kodebarang = :k").arg(Sisi.TabelTemp),
        {{QStringLiteral("m"), memo.toString().left(50)}, {QStringLiteral("k"), kodebarang}});
    BacaTemp(kodebarang);
}

void TfrmEntriRetur::HapusBaris(const QString& kodebarang) {
    if (qryTemp->isEmpty())
        return;
    // The blank line can be deleted too: its empty kodebarang matches here, whereas UbahQty and
    // UbahMemo turn an empty key away.
    Connection().execute(QStringLiteral("DELETE FROM %1 WHERE kodebarang = :k").arg(Sisi.TabelTemp),
                         {{QStringLiteral("k"), kodebarang}});
    BacaTemp();
}

void TfrmEntriRetur::SelDiketik(const QString& field, const QVariant& value, const QVariant& key) {
    // A field not named here is ignored, so a window with editable columns in Tambahan has to
    // override this method.
    if (field == QLatin1String("kode"))
        CariKode(key.toString(), value.toString());
    else if (field == QLatin1String("qty"))
        UbahQty(key.toString(), value);
    else if (field == QLatin1String("satuan"))
        UbahSatuan(key.toString(), value.toString());
    else if (field == QLatin1String("memo"))
        UbahMemo(key.toString(), value);
}

void TfrmEntriRetur::GridEnter() {
    const QModelIndex i = dbgTemp->view()->currentIndex();
    // A blank line asks for its item before the cursor may leave the first two columns. Otherwise
    // Enter walks right, for example from kQty (2) to kBatas (3), then from the memo to the next
    // line's code, and after the last line it opens a new one.
    if (qryTemp->isEmpty())
        BarisBaru();
    else if ((!i.isValid() || i.column() <= kNama) && BarisSekarang().isEmpty())
        CariKode(QString(), QString()); // an empty code opens the lookup
    else if (i.column() < kMemo)
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(i.row(), i.column() + 1));
    else if (i.row() + 1 < qryTemp->rowCount())
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(i.row() + 1, kKode));
    else
        BarisBaru();
}

bool TfrmEntriRetur::SiapSimpan(QWidget* edtDokumen, const QString& Dokumen, bool tanpaDokumen,
                                const QString& Gudang, bool tanpaGudang) {
    // The tests stop at the first failure, so one message appears at a time. An employee id of 0
    // counts as missing.
    if (!CheckRequired(edtDokumen, Dokumen, tanpaDokumen) ||
        !CheckRequired(edtKaryawan, QStringLiteral("Karyawan"),
                       IdKaryawan.isNull() || IdKaryawan.toInt() == 0) ||
        !CheckRequired(edtGudangRetur, Gudang, tanpaGudang))
        return false;
    return !SesiBerganti();
}

void TfrmEntriRetur::SimpanRetur(std::function<QVariant(db::Connection&)> Write, const QString& SavedMessage,
                                 int PrintKind) {
    TSaveStep step;
    step.Write = std::move(Write);
    step.SavedMessage = SavedMessage;
    step.Print = chkCetakNota->isChecked();
    step.PrintKind = PrintKind;
    step.PrintMode = srPreview;
    Save(step);
}
