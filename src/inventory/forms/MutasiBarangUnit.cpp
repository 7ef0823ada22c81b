/*
 * Lets the user enter or change a transfer of goods from one warehouse to another. The lines live
 * in the table mutasistok_detailtemp: typing, picking and deleting write to it, and BacaTemp then
 * rereads it into the grid. The source warehouse has to be chosen before items, because it decides
 * which goods are offered and how much of each is available; changing it empties the lines. Saving
 * checks the header, copies header and lines into one TMutasiStok and hands the writing to the
 * inherited Save.
 */
#include "inventory/forms/MutasiBarangUnit.h"
#include "forms/FormRows.h"
#include "inventory/DokumenStokUnit.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/DisplayFormat.h"
#include "platform/SqlLiterals.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed to the save step as the kind of note to print.
constexpr int KindMutasi = 4;
// Grid column positions, in the order the columns are given to BuatGrid. GridEnter moves by these
// numbers, so both lists must change together.
enum Kolom { kKode, kNama, kQty, kQtyAda, kSatuan };

} // namespace

TfrmMutasiBarang::TfrmMutasiBarang(QWidget* parent) : TfrmEntriStok(parent) {
    setObjectName(QStringLiteral("frmMutasiBarang"));
    setWindowTitle(QStringLiteral("Mutasi Barang"));
    resize(820, 520);
    auto* v = new QVBoxLayout(pnlTrans);
    auto* kepala = new QWidget(pnlTrans);
    kepala->setObjectName(QStringLiteral("grpDataMutasi"));
    TFormRows rows(kepala, 4);
    dtpTglMutasi = new QDateEdit(kepala);
    dtpTglMutasi->setObjectName(QStringLiteral("dtpTglMutasi"));
    dtpTglMutasi->setDisplayFormat(fmt::DateFormat);
    dtpTglMutasi->setCalendarPopup(true);
    rows.Add(QStringLiteral("&Tanggal Mutasi"), dtpTglMutasi);
    rows.Add(QStringLiteral("&Karyawan"), BuatKaryawan(kepala));
    rows.Add(QStringLiteral("&Asal Gudang"),
             BarisPilihan(kepala, QStringLiteral("GudangAsal"), edtGudangAsal, btnCariGudangAsal));
    rows.Add(QStringLiteral("T&ujuan Gudang"),
             BarisPilihan(kepala, QStringLiteral("GudangTujuan"), edtGudangTujuan, btnCariGudangTujuan));
    edtMemo = new QPlainTextEdit(kepala);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    // Tab moves on to the next field instead of being typed into the memo.
    edtMemo->setTabChangesFocus(true);
    edtMemo->setFixedHeight(48);
    rows.Add(QStringLiteral("&Memo"), edtMemo);
    v->addWidget(kepala);
    // The memo column holds 100 characters: longer text is cut as it is typed.
    connect(edtMemo, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = edtMemo->toPlainText();
        if (t.size() > 100) {
            // Setting the text fires textChanged again, but the second pass sees 100 characters
            // and stops. Pasting 130 characters keeps the first 100, and the cursor is put back at
            // the end because setPlainText moves it to the start.
            edtMemo->setPlainText(t.left(100));
            edtMemo->moveCursor(QTextCursor::End);
        }
    });

    // The comparison kode = '' yields 1 for the blank line and 0 for the others, so the blank line
    // sorts last. Rows are identified by kodebarang, not by the visible code.
    BuatGrid(pnlTrans, QStringLiteral("SELECT * FROM mutasistok_detailtemp ORDER BY kode = '', kode"),
             QStringLiteral("kodebarang"),
             {Kolom("kode", QStringLiteral("Kode Barang"), false),
              Kolom("namabarang", QStringLiteral("Nama Barang"), true),
              Kolom("qty", QStringLiteral("Qty Mutasi"), false),
              Kolom("qtyada", QStringLiteral("Qty Tersedia"), true),
              Kolom("satuan", QStringLiteral("Satuan"), true)});
    dbgTemp->setColumnFormat({QStringLiteral("qty"), QStringLiteral("qtyada")}, fmt::AmountFormat);
    // The code cell looks up what is typed into it.
    dbgTemp->setSearch(QStringLiteral("kode"),
                       [this](const QString& kata) { CariKode(BarisSekarang(), kata); });
    v->addWidget(dbgTemp, 1);
    chkCetakNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    pnlButton->layout()->addWidget(chkCetakNota);

    // Ties the line table to the statement that creates it and to the query that reads it;
    // FormCreate opens that query later.
    DeclareTempTable(QStringLiteral("mutasistok_detailtemp"), SqlBuatMutasiTemp, qryTemp);
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { Muat(Key.toString()); });
    OnClick(btnCariGudangAsal, [this] { btnCariGudangAsalClick(); });
    OnClick(btnCariGudangTujuan, [this] { btnCariGudangTujuanClick(); });
}

void TfrmMutasiBarang::FormCreate() {
    TfrmEntriStok::FormCreate();
    qryTemp->open();
}

void TfrmMutasiBarang::_OnClearFormExecute() {
    // An empty number marks the document as new; btnSimpanClick derives Baru from it.
    NoMutasi.clear();
    edtMemo->clear();
    IdGudangAsal = IdGudangTujuan = QVariant();
    edtGudangAsal->clear();
    edtGudangTujuan->clear();
    // A new document is dated by the server's clock, not by this computer's.
    dtpTglMutasi->setDate(KsDB->ServerTime().date());
    IsiKaryawanPengguna();
    Connection().execute(QStringLiteral("TRUNCATE TABLE mutasistok_detailtemp"));
    BacaTemp();
    // Set last, so the flag ends up false whatever the resets above did to it.
    InputStarted = false;
}

// Fills the form from a stored transfer, then rereads the line table into the grid.
void TfrmMutasiBarang::Muat(const QString& no) {
    const TKepalaMutasi h = MuatMutasiStok(Connection(), no);
    NoMutasi = h.NoMutasi;
    dtpTglMutasi->setDate(h.Tanggal);
    // An id of 0 becomes a null QVariant, because the warehouse checks elsewhere test isNull() to
    // see whether something was chosen.
    IdKaryawan = h.IdKaryawan ? QVariant(h.IdKaryawan) : QVariant();
    edtKaryawan->setText(h.NamaKaryawan);
    // Assigned directly, not through SetGudangAsal, which would delete the document's lines when
    // the warehouse differs from the one held.
    IdGudangAsal = h.IdGudangAsal ? QVariant(h.IdGudangAsal) : QVariant();
    edtGudangAsal->setText(h.GudangAsal);
    IdGudangTujuan = h.IdGudangTujuan ? QVariant(h.IdGudangTujuan) : QVariant();
    edtGudangTujuan->setText(h.GudangTujuan);
    edtMemo->setPlainText(h.Memo);
    BacaTemp();
}

// Rereads the lines and returns to the given item. With an empty code it does not position the
// grid, which is why BarisBaru looks up the blank line itself.
void TfrmMutasiBarang::BacaTemp(const QString& kodebarang) {
    RefreshQuery(qryTemp, 3);
    if (!kodebarang.isEmpty())
        qryTemp->locate(QStringLiteral("kodebarang"), kodebarang);
}

// Empty in two cases: there is no row at all, or the current row is the blank line.
QString TfrmMutasiBarang::BarisSekarang() const {
    return qryTemp->isOpen() && !qryTemp->isEmpty() ? qryTemp->value(QStringLiteral("kodebarang")).toString()
                                                    : QString();
}

// Resolves a typed code into an item for the line keyed kodebarangLama. An exact code that
// qualifies is taken at once; otherwise the picker opens with the typed text. Nothing is looked up
// until a source warehouse is set.
void TfrmMutasiBarang::CariKode(const QString& kodebarangLama, const QString& text) {
    if (!CheckRequired(edtGudangAsal, QStringLiteral("Gudang Asal"), IdGudangAsal.isNull()))
        return;
    TDataBarang b;
    if (!text.trimmed().isEmpty()) {
        b = CariBarangKode(Connection(), text.trimmed());
        b.idgudang = IdGudangAsal.toInt();
    }
    if (!b.kodebarang.isEmpty()) {
        // Only goods held at the source are offered.
        auto q = OpenReadOnlyQuery(
            QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang = %1 AND idgudang = %2")
                .arg(QuotedSQL(b.kodebarang))
                .arg(IdGudangAsal.toInt()));
        // No stock row for this item and warehouse counts as zero stock.
        b.totalstok = q->isEmpty() ? Decimal() : q->value(0, 0).value<Decimal>();
        // Dropping the item here sends the user on to the picker: a valid code with stock 0 at the
        // source opens the lookup instead of filling the line.
        if (b.grup.compare(QLatin1String("barang"), Qt::CaseInsensitive) != 0 || b.totalstok <= Decimal(0))
            b = TDataBarang();
    }
    if (b.kodebarang.isEmpty() && PilihBarang)
        b = PilihBarang(text, FilterBarang());
    if (b.kodebarang.isEmpty()) {
        // Nothing was chosen, so the reread brings back the stored code in place of the typed text
        // and returns to the same line.
        BacaTemp(kodebarangLama);
        return;
    }
    IsiBarang(kodebarangLama, b);
}

// Keeps the picker to the rule CariKode applies to typed codes: goods of the group "barang" with
// stock above zero at the source. It needs IdGudangAsal to be set, which CariKode checks first.
TFilterBarang TfrmMutasiBarang::FilterBarang() const {
    TFilterBarang f;
    f.Grup = QStringLiteral("barang");
    f.IdGudang = IdGudangAsal.toInt();
    f.IdHarga = 1;
    f.StokDiAtasNol = true;
    f.SatuBarisPerBarang = true;
    return f;
}

// Adds a line with an empty key for the user to fill in, and puts the cursor in its code cell.
void TfrmMutasiBarang::BarisBaru() {
    TKsSQL baris;
    baris.TableName = QStringLiteral("mutasistok_detailtemp");
    baris.InsertMode = 1;
    baris.AddRow({{"kodebarang", QString()}, {"kode", QString()}, {"satuan", QString()}});
    baris.ExecInsert(Connection());
    BacaTemp(QString());
    // BacaTemp ignores an empty code, so the new line has to be located here before its row number
    // is used.
    qryTemp->locate(QStringLiteral("kodebarang"), QString());
    dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kKode));
}

// Replaces the item on one line. The quantity restarts at 0 and qtyada records the stock at the
// source, which UbahQty later uses as the upper limit.
void TfrmMutasiBarang::IsiBarang(const QString& kodebarangLama, const TDataBarang& b) {
    // An item stands once in a transfer: the line's key refuses it twice, and the
    // line keeps what it held.
    const TFieldValues nilai{{"kodebarang", b.kodebarang},
                             {"kode", b.kode},
                             {"namabarang", b.nama.left(50)},
                             {"qty", 0},
                             {"qtyada", b.totalstok},
                             {"idsatuan", b.idsatuan},
                             {"satuan", b.satuan}};
    UpdateData(Connection(), QStringLiteral("mutasistok_detailtemp"), nilai,
               {{"kodebarang", kodebarangLama}});
    // Tests the rows matched, not the rows changed, so writing the same values again does not
    // count as a missing line. An insert follows only when no line had the old key, for example
    // when the table is empty.
    if (Connection().lastMatchedRows() == 0)
        InsertData(Connection(), QStringLiteral("mutasistok_detailtemp"), nilai);
    BacaTemp(b.kodebarang);
}

// Keeps the quantity between 0 and the available stock. With 12 available, typing 15 shows a
// message and stores 12, -3 shows a message and stores 0, and text that is no number stores 0
// without a message. The blank line has no item yet, so it takes no quantity.
void TfrmMutasiBarang::UbahQty(const QString& kodebarang, const QVariant& qty) {
    if (kodebarang.isEmpty())
        return;
    auto q =
        OpenReadOnlyQuery(QStringLiteral("SELECT qtyada FROM mutasistok_detailtemp WHERE kodebarang = %1")
                              .arg(QuotedSQL(kodebarang)));
    const Decimal ada = q->isEmpty() ? Decimal() : q->value(0, 0).value<Decimal>();
    bool ok = false;
    Decimal n = Decimal::fromString(qty.toString(), &ok);
    if (!ok)
        n = Decimal();
    if (n > ada) {
        ShowInfo(SQtyMelebihiStok);
        n = ada;
    } else if (n < Decimal(0)) {
        ShowInfo(SQtyMinus);
        n = Decimal();
    }
    Connection().execute(QStringLiteral("UPDATE mutasistok_detailtemp SET qty = :q WHERE kodebarang = :k"),
                         {{QStringLiteral("q"), n.toSqlString()}, {QStringLiteral("k"), kodebarang}});
    BacaTemp(kodebarang);
}

void TfrmMutasiBarang::HapusBaris(const QString& kodebarang) {
    if (qryTemp->isEmpty())
        return; // the blank line has the empty key
    Connection().execute(QStringLiteral("DELETE FROM mutasistok_detailtemp WHERE kodebarang = :k"),
                         {{QStringLiteral("k"), kodebarang}});
    // Called without a code, since the deleted line can no longer be located.
    BacaTemp();
}

// Routes an edited cell to its handler. The key names the line as it was before the edit; columns
// other than kode and qty are ignored.
void TfrmMutasiBarang::SelDiketik(const QString& field, const QVariant& value, const QVariant& key) {
    if (field == QLatin1String("kode"))
        CariKode(key.toString(), value.toString());
    else if (field == QLatin1String("qty"))
        UbahQty(key.toString(), value);
}

// Makes Enter walk through the entry. An empty table gets a blank line, and a blank line with the
// cursor on code or name opens the lookup. Otherwise the cursor goes right, from kQty (2) over
// kQtyAda (3) to kSatuan (4), then to the code cell of the next row. Past the last row a new blank
// line is added.
void TfrmMutasiBarang::GridEnter() {
    const QModelIndex i = dbgTemp->view()->currentIndex();
    if (qryTemp->isEmpty())
        BarisBaru();
    else if ((!i.isValid() || i.column() <= kNama) && BarisSekarang().isEmpty())
        CariKode(QString(), QString()); // an empty code opens the lookup
    else if (i.column() < kSatuan)
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(i.row(), i.column() + 1));
    else if (i.row() + 1 < qryTemp->rowCount())
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(i.row() + 1, kKode));
    else
        BarisBaru();
}

void TfrmMutasiBarang::btnCariGudangAsalClick() {
    // This is a notice, not a question: the lines stay if the picker is cancelled or the same
    // warehouse is picked again.
    if (qryTemp->rowCount() > 0)
        ShowWarning(QStringLiteral("Data akan dihapus jika Gudang Asal berbeda."));
    const TDataGudang g = PilihDataGudang(edtGudangAsal->text());
    if (!g.idgudang.isNull())
        SetGudangAsal(g.idgudang, g.asalgudang);
}

void TfrmMutasiBarang::SetGudangAsal(const QVariant& id, const QString& nama) {
    // The lines carry quantities available at the old source, so they are worthless for another
    // one. Going from warehouse 3 to 5 deletes them, picking 3 again keeps them, and a first
    // choice clears the table too.
    if (IdGudangAsal.isNull() || IdGudangAsal.toInt() != id.toInt()) {
        Connection().execute(QStringLiteral("DELETE FROM mutasistok_detailtemp"));
        BacaTemp();
    }
    IdGudangAsal = id;
    edtGudangAsal->setText(nama);
}

void TfrmMutasiBarang::btnCariGudangTujuanClick() {
    const TDataGudang g = PilihDataGudang(edtGudangTujuan->text());
    if (!g.idgudang.isNull())
        SetGudangTujuan(g.idgudang, g.asalgudang);
}

void TfrmMutasiBarang::SetGudangTujuan(const QVariant& id, const QString& nama) {
    // Names may repeat: the keys tell the warehouses apart.
    if (!IdGudangAsal.isNull() && IdGudangAsal.toInt() == id.toInt()) {
        // A refused choice leaves the earlier destination and its name as they were.
        ShowInfo(SGudangSama);
        edtGudangTujuan->setFocus();
        return;
    }
    IdGudangTujuan = id;
    edtGudangTujuan->setText(nama);
}

void TfrmMutasiBarang::btnSimpanClick() {
    // The checks stop at the first missing field, so the user gets one message at a time.
    if (!CheckRequired(edtKaryawan, QStringLiteral("Karyawan"),
                       IdKaryawan.isNull() || IdKaryawan.toInt() == 0) ||
        !CheckRequired(edtGudangAsal, QStringLiteral("Gudang Asal"), IdGudangAsal.isNull()) ||
        !CheckRequired(edtGudangTujuan, QStringLiteral("Gudang Tujuan"), IdGudangTujuan.isNull()))
        return;
    // Checked again here because SetGudangAsal does not compare with the destination: the source
    // may have been changed to the same warehouse after the destination was picked.
    if (IdGudangAsal.toInt() == IdGudangTujuan.toInt()) {
        ShowInfo(SGudangSama);
        edtGudangTujuan->setFocus();
        return;
    }
    // When this answers true, the save ends before the line table is read.
    if (SesiBerganti())
        return;
    TMutasiStok d;
    d.NoMutasi = NoMutasi;
    d.Baru = NoMutasi.isEmpty();
    d.Tanggal = dtpTglMutasi->date();
    d.IdGudangAsal = IdGudangAsal.toInt();
    d.IdGudangTujuan = IdGudangTujuan.toInt();
    d.Memo = edtMemo->toPlainText();
    d.IdKaryawan = IdKaryawan.toInt();
    d.IdUser = CurrentUser.IdUser;
    // The lines are read from the table now, so the write step works on this copy.
    d.Baris = BarisMutasiTemp(Connection());
    d.JualStokNol = Pengaturan[pgJualStokNol];
    TSaveStep step;
    // Captures d by value, so the step does not depend on this method's locals. The connection to
    // write on is the one handed in by the caller.
    step.Write = [d](db::Connection& c) { return QVariant(SimpanMutasiStok(c, d)); };
    step.SavedMessage = QStringLiteral("Your data has been saved successfully.");
    step.Print = chkCetakNota->isChecked();
    step.PrintKind = KindMutasi;
    step.PrintMode = srPreview;
    Save(step);
}

// An empty key opens a new transfer and needs the right to add; any other key opens that transfer
// and needs the right to change. A refusal returns mrCancel, as a cancelled entry would.
int ShowMutasiBarang(const QString& key, std::function<void()> refresh) {
    if (!HasRight(17, key.isEmpty() ? haTambah : haUbah)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return mrCancel;
    }
    // Comes before the new form is created, so a transfer window still open is dealt with first.
    CloseFormsByClass(QStringLiteral("TfrmMutasiBarang"), nullptr, true);
    return TfrmTransaksi::OpenDocument([] { return TfrmBase::Create<TfrmMutasiBarang>(); },
                                       key.isEmpty() ? QVariant() : QVariant(key), std::move(refresh));
}
