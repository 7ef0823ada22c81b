/*
 * Edits a stock count whose lines live in the temporary table stoktaking_detailtemp and saves it
 * as one document. A change is written to the table first; BacaTemp then re-reads it, returns to
 * the line and renews the total. Lines are addressed by their nourut, with 0 meaning no line. A
 * typed code runs from SelDiketik through CariKode to IsiBarang, while other typed cells go to
 * UbahNilai. Consignment mode fixes the document type, narrows the codes accepted and changes the
 * route of the Enter key. Saving reads the lines back from the table and hands them to Save.
 */
#include "inventory/forms/PenyesuaianStokUnit.h"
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
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int KindPenyesuaian = 3;

// The grid's columns in their entry order; the hidden adjustment counts for Enter.
enum Kolom { kKode, kNama, kGudang, kQty, kQtyAda, kQtyAdj, kSatuan, kHarga, kMemo, kKadaluarsa };

} // namespace

TfrmPenyesuaianStok::TfrmPenyesuaianStok(QWidget* parent) : TfrmEntriStok(parent) {
    setObjectName(QStringLiteral("frmPenyesuaianStok"));
    setWindowTitle(QStringLiteral("Penyesuaian Stok"));
    resize(900, 520);
    auto* v = new QVBoxLayout(pnlTrans);
    auto* kepala = new QWidget(pnlTrans);
    kepala->setObjectName(QStringLiteral("pnlHeader"));
    TFormRows rows(kepala, 4);
    dtpTglPenyesuaian = new QDateEdit(kepala);
    dtpTglPenyesuaian->setObjectName(QStringLiteral("dtpTglPenyesuaian"));
    dtpTglPenyesuaian->setDisplayFormat(fmt::DateFormat);
    dtpTglPenyesuaian->setCalendarPopup(true);
    rows.Add(QStringLiteral("&Tanggal"), dtpTglPenyesuaian);
    edtTipe = new QComboBox(kepala);
    edtTipe->setObjectName(QStringLiteral("edtTipe"));
    rows.Add(QStringLiteral("T&ipe"), edtTipe, QStringLiteral("lblTipe"));
    rows.Add(QStringLiteral("&Karyawan"), BuatKaryawan(kepala));
    edtMemo = new QLineEdit(kepala);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaxLength(100);
    rows.Add(QStringLiteral("&Memo"), edtMemo);
    v->addWidget(kepala);

    // The columns must stay in the order of the Kolom enum, because GridEnter and BarisBaru move
    // the cursor by those numbers. The adjustment column is hidden but still takes up its index.
    BuatGrid(pnlTrans, QStringLiteral("SELECT * FROM stoktaking_detailtemp ORDER BY nourut"),
             QStringLiteral("nourut"),
             {Kolom("kode", QStringLiteral("Kode"), false),
              Kolom("namabarang", QStringLiteral("Nama Barang"), true),
              Kolom("asalgudang", QStringLiteral("Penyimpanan"), true),
              Kolom("qty", QStringLiteral("Qty|Sekarang"), false),
              Kolom("qtyada", QStringLiteral("Qty|Sebelum"), true),
              Kolom("qtyadj", QStringLiteral("Qty|Adjust"), true, false),
              Kolom("satuan", QStringLiteral("Satuan"), true),
              Kolom("harga", QStringLiteral("Harga Pokok"), false), Kolom("memo", QString(), false),
              Kolom("kadaluarsa", QStringLiteral("Tgl Kadaluarsa"), false)});
    dbgTemp->setColumnFormat(
        {QStringLiteral("qty"), QStringLiteral("qtyada"), QStringLiteral("qtyadj"), QStringLiteral("harga")},
        fmt::AmountFormat);
    // The code and warehouse cells open their pickers with what is typed into them.
    dbgTemp->setSearch(QStringLiteral("kode"),
                       [this](const QString& kata) { CariKode(BarisSekarang(), kata); });
    dbgTemp->setSearch(QStringLiteral("asalgudang"),
                       [this](const QString& kata) { PilihGudang(BarisSekarang(), kata); });
    v->addWidget(dbgTemp, 1);
    auto* bawah = new QWidget(pnlTrans);
    auto* bh = new QHBoxLayout(bawah);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->addStretch(1);
    edtSubTotal = new QLineEdit(bawah);
    edtSubTotal->setObjectName(QStringLiteral("edtSubTotal"));
    edtSubTotal->setReadOnly(true);
    edtSubTotal->setAlignment(Qt::AlignRight);
    bh->addWidget(edtSubTotal);
    v->addWidget(bawah);
    chkCetakNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    pnlButton->layout()->addWidget(chkCetakNota);

    DeclareTempTable(QStringLiteral("stoktaking_detailtemp"), SqlBuatPenyesuaianTemp, qryTemp);
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { Muat(Key.toString()); });
    // The event filter notes the date when the field gets the focus, so that
    // dtpTglPenyesuaianChange has a value to compare with and to return to.
    dtpTglPenyesuaian->installEventFilter(this);
    connect(dtpTglPenyesuaian, &QDateEdit::dateChanged, this,
            [this] { RunHandler(this, [this] { dtpTglPenyesuaianChange(); }); });
}

void TfrmPenyesuaianStok::FormCreate() {
    TfrmEntriStok::FormCreate();
    // A consignment entry is saved with the type tpKonsinyasi, so there is nothing to choose here
    // and btnSimpanClick skips the check on the type.
    if (Konsinyasi()) {
        edtTipe->hide();
        if (auto* l = findChild<QWidget*>(QStringLiteral("lblTipe")))
            l->hide();
    }
    qryTemp->open();
}

void TfrmPenyesuaianStok::_OnClearFormExecute() {
    NoStokTaking.clear();
    edtMemo->clear();
    edtSubTotal->clear();
    {
        // m_mengisi marks a date set by code. Without it dtpTglPenyesuaianChange could take the
        // new date for the user's edit and ask whether to empty the lines.
        const QScopedValueRollback mengisi(m_mengisi, true);
        dtpTglPenyesuaian->setDate(KsDB->ServerTime().date());
    }
    IsiKaryawanPengguna();
    Connection().execute(QStringLiteral("TRUNCATE TABLE stoktaking_detailtemp"));
    BacaTemp();
    edtTipe->clear();
    auto q =
        OpenReadOnlyQuery(QStringLiteral("SELECT id, tipe FROM stoktaking_tipe WHERE id <> 8 ORDER BY id"));
    for (int r = 0; r < q->rowCount(); ++r)
        edtTipe->addItem(q->value(r, 1).toString(), q->value(r, 0));
    // Adding items to an empty combo box selects the first one. Going back to -1 makes the user
    // choose, since btnSimpanClick refuses an index below 0.
    edtTipe->setCurrentIndex(-1);
    InputStarted = false;
}

// Fills the header fields from the stored document and shows the lines by re-reading the temporary
// table. The type list must already be filled, which _OnClearFormExecute does.
void TfrmPenyesuaianStok::Muat(const QString& no) {
    const TKepalaPenyesuaian h = MuatPenyesuaianStok(Connection(), no);
    NoStokTaking = h.NoStokTaking;
    {
        const QScopedValueRollback mengisi(m_mengisi, true);
        dtpTglPenyesuaian->setDate(h.Tanggal);
    }
    // An id of 0 becomes a null variant, the same "no employee" state that btnSimpanClick rejects.
    IdKaryawan = h.IdKaryawan ? QVariant(h.IdKaryawan) : QVariant();
    edtKaryawan->setText(h.NamaKaryawan);
    edtMemo->setText(h.Memo);
    // findData gives -1 for a type that is not in the list, for instance the excluded id 8, and
    // then no type is selected.
    edtTipe->setCurrentIndex(edtTipe->findData(h.IdTipe));
    BacaTemp();
}

// Re-reads the lines after a change in the table. A nourut above 0 puts the cursor back on that
// line; 0 asks for no particular line. The total is renewed in both cases, so callers need not do
// it.
void TfrmPenyesuaianStok::BacaTemp(int nourut) {
    RefreshQuery(qryTemp, 3);
    if (nourut > 0)
        qryTemp->locate(QStringLiteral("nourut"), nourut);
    HitungTotal();
}

// Values the counted quantity, not the adjustment, at cost price. Lines of 3 at 1500 and 2 at 250
// give 4500 + 500 = 5000.
void TfrmPenyesuaianStok::HitungTotal() {
    Decimal total;
    for (int r = 0; r < qryTemp->rowCount(); ++r)
        total += qryTemp->value(r, qryTemp->fieldIndex(QStringLiteral("qty"))).value<Decimal>() *
                 qryTemp->value(r, qryTemp->fieldIndex(QStringLiteral("harga"))).value<Decimal>();
    edtSubTotal->setText(fmt::amount(total));
}

// Gives 0 for a closed query or an empty table. The editing methods treat 0 as "no line": most
// return at once, while CariKode and IsiBarang go on and can add one.
int TfrmPenyesuaianStok::BarisSekarang() const {
    return qryTemp->isOpen() && !qryTemp->isEmpty() ? qryTemp->value(QStringLiteral("nourut")).toInt() : 0;
}

void TfrmPenyesuaianStok::BarisBaru() {
    // One empty line at a time: a second one would break the table's item key.
    auto kosong = OpenReadOnlyQuery(QStringLiteral(
        "SELECT nourut FROM stoktaking_detailtemp WHERE kodebarang = '' AND idgudang = 0 LIMIT 1"));
    if (kosong->isEmpty()) {
        InsertData(Connection(), QStringLiteral("stoktaking_detailtemp"),
                   {{"kodebarang", QString()}, {"kode", QString()}, {"idgudang", 0}});
        // The new id is read before BacaTemp runs statements of its own, and then serves to find
        // the line again.
        BacaTemp(int(Connection().lastInsertId()));
    } else {
        BacaTemp(kosong->value(0, 0).toInt());
    }
    // Moves to the code cell of the line BacaTemp has just located, ready for typing.
    dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(qryTemp->recNo(), kKode));
}

// Running stock of one item in one warehouse. No row in stokakhir means zero, so an item without
// stock records there can be counted too.
Decimal TfrmPenyesuaianStok::QtyAda(const QString& kodebarang, int idgudang) {
    auto q =
        OpenReadOnlyQuery(QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang = %1 AND idgudang = %2")
                              .arg(QuotedSQL(kodebarang))
                              .arg(idgudang));
    return q->isEmpty() ? Decimal() : q->value(0, 0).value<Decimal>();
}

// Puts a chosen item on a line, adding the line first when Nourut is 0. An empty item changes
// nothing. The identifying fields and the cost price are overwritten each time, the quantities
// only on a line not counted yet.
void TfrmPenyesuaianStok::IsiBarang(int Nourut, const TDataBarang& b) {
    if (b.kodebarang.isEmpty())
        return;
    if (Nourut == 0) {
        InsertData(Connection(), QStringLiteral("stoktaking_detailtemp"),
                   {{"kodebarang", QString()}, {"kode", QString()}, {"idgudang", 0}});
        Nourut = int(Connection().lastInsertId());
    }
    auto lama = OpenReadOnlyQuery(
        QStringLiteral("SELECT qty FROM stoktaking_detailtemp WHERE nourut = %1").arg(Nourut));
    // A qty that is still NULL marks a line nobody has counted, as BarisBaru leaves it. A quantity
    // already entered is not reset by choosing an item again.
    const bool kosong = lama->isEmpty() || lama->value(0, 0).isNull();
    const Decimal ada = QtyAda(b.kodebarang, b.idgudang);
    QString sql =
        QStringLiteral("UPDATE stoktaking_detailtemp SET kodebarang = :kb, kode = :kode, namabarang = :nama, "
                       "idgudang = :gd, asalgudang = :ag, idsatuan = :sat, satuan = :ns, harga = :hp");
    // A new line starts as if nothing had been found: with 12 in stock it gets qty 0, qtyada 12
    // and qtyadj -12. Typing 10 afterwards makes UbahNilai set qtyadj to -2.
    if (kosong)
        sql += QStringLiteral(", qty = 0, qtyada = :ada, qtyadj = -:ada");
    Connection().execute(sql + QStringLiteral(" WHERE nourut = :no"),
                         {{QStringLiteral("kb"), b.kodebarang},
                          {QStringLiteral("kode"), b.kode},
                          {QStringLiteral("nama"), b.nama.left(50)},
                          {QStringLiteral("gd"), b.idgudang},
                          {QStringLiteral("ag"), b.asalgudang},
                          {QStringLiteral("sat"), b.idsatuan},
                          {QStringLiteral("ns"), b.satuan},
                          {QStringLiteral("hp"), b.hargapokok.toSqlString()},
                          {QStringLiteral("ada"), ada.toSqlString()},
                          {QStringLiteral("no"), Nourut}});
    BacaTemp(Nourut);
}

TFilterBarang TfrmPenyesuaianStok::FilterBarang() const {
    TFilterBarang f;
    f.Sumber = NSumberBarang::sbBarangPerGudang;
    return f;
}

// Finds an item for a typed text in two steps: directly by code, then through the PilihBarang
// picker when that gives nothing usable. An empty text goes straight to the picker. The result is
// passed to IsiBarang, which also copes with Nourut 0.
void TfrmPenyesuaianStok::CariKode(int Nourut, const QString& text) {
    TDataBarang b;
    // The line's own code (its button, Ctrl+Enter) asks for another row of the
    // lookup: by code it would only find the same item again.
    bool kodeSendiri = false;
    if (Nourut != 0 && !text.trimmed().isEmpty()) {
        auto q = OpenReadOnlyQuery(
            QStringLiteral("SELECT kode FROM stoktaking_detailtemp WHERE nourut = %1").arg(Nourut));
        kodeSendiri = !q->isEmpty() && q->value(0, 0).toString() == text;
    }
    if (!kodeSendiri && !text.trimmed().isEmpty()) {
        b = CariBarangKode(Connection(), text.trimmed());
        // An item outside the group "barang", or in consignment mode one not marked as
        // consignment, is dropped as if it had not been found. The picker then opens with the same
        // text.
        if (!b.kodebarang.isEmpty() && (b.grup.compare(QLatin1String("barang"), Qt::CaseInsensitive) != 0 ||
                                        (Konsinyasi() && b.konsinyasi != 1)))
            b = TDataBarang();
    }
    // dicari records that the picker was really opened. When none is bound, a code that is not
    // found must not count as a cancelled lookup, so the blank line stays for another try.
    const bool dicari = b.kodebarang.isEmpty() && PilihBarang;
    if (dicari)
        b = PilihBarang(text, FilterBarang());
    if (b.kodebarang.isEmpty()) {
        // A cancelled lookup cancels the line's edit: a line that has no item yet
        // goes, as a cancelled insert does; a filled line keeps what it held.
        if (dicari && Nourut != 0)
            Connection().execute(QStringLiteral("DELETE FROM stoktaking_detailtemp WHERE nourut = %1 AND "
                                                "kodebarang = ''")
                                     .arg(Nourut));
        // Re-reading also replaces the text typed into the cell with what the table holds.
        BacaTemp(Nourut);
        return;
    }
    IsiBarang(Nourut, b);
}

// Only the warehouse id and name of the line are written. A null id or a Nourut of 0 leaves the
// table untouched.
void TfrmPenyesuaianStok::IsiGudang(int Nourut, const QVariant& idgudang, const QString& nama) {
    if (Nourut == 0 || idgudang.isNull())
        return;
    Connection().execute(
        QStringLiteral(
            "UPDATE stoktaking_detailtemp SET idgudang = :gd, asalgudang = :ag WHERE nourut = :no"),
        {{QStringLiteral("gd"), idgudang}, {QStringLiteral("ag"), nama}, {QStringLiteral("no"), Nourut}});
    BacaTemp(Nourut);
}

void TfrmPenyesuaianStok::PilihGudang(int Nourut, const QString& Keyword) {
    if (Nourut == 0)
        return;
    // A null keyword stands for the line's present warehouse name, whereas an empty but non-null
    // one is passed on as typed.
    const TDataGudang g =
        PilihDataGudang(Keyword.isNull() ? qryTemp->value(QStringLiteral("asalgudang")).toString() : Keyword);
    IsiGudang(Nourut, g.idgudang, g.asalgudang);
}

// Writes one typed cell to the line and, for a quantity, the adjustment along with it. Fields
// outside the list below are ignored without a message.
void TfrmPenyesuaianStok::UbahNilai(int Nourut, const QString& field, const QVariant& value) {
    if (Nourut == 0)
        return;
    // The field name becomes part of the SQL text, where a column name cannot be bound as a
    // parameter. Any new editable column has to be added here as well.
    static const QStringList boleh{QStringLiteral("qty"), QStringLiteral("harga"), QStringLiteral("memo"),
                                   QStringLiteral("kadaluarsa")};
    if (!boleh.contains(field))
        return;
    QVariant v = value;
    // The memo is cut to 50 characters and the expiry date passes unchanged. Quantity and price
    // are bound as text, with null kept as null so that a cell can be emptied.
    if (field == QLatin1String("memo"))
        v = value.toString().left(50);
    else if (field != QLatin1String("kadaluarsa"))
        v = value.isNull() ? QVariant() : QVariant(value.toString());
    QString set = field + QStringLiteral(" = :v");
    // The adjustment is the count minus the stock before it: with qtyada 12, typing 15 gives 3. A
    // NULL qtyada counts as 0. An emptied quantity makes the adjustment NULL too, and IsiBarang
    // then treats the line as uncounted.
    if (field == QLatin1String("qty"))
        set += QStringLiteral(", qtyadj = :v - IFNULL(qtyada, 0)");
    Connection().execute(QStringLiteral("UPDATE stoktaking_detailtemp SET %1 WHERE nourut = :no").arg(set),
                         {{QStringLiteral("v"), v}, {QStringLiteral("no"), Nourut}});
    BacaTemp(Nourut);
}

void TfrmPenyesuaianStok::HapusBaris(int Nourut) {
    if (Nourut == 0)
        return;
    Connection().execute(QStringLiteral("DELETE FROM stoktaking_detailtemp WHERE nourut = %1").arg(Nourut));
    // No nourut is passed, since the line to return to is gone.
    BacaTemp();
}

// Decides where Enter goes from the current cell. Normally the route is code, warehouse, quantity,
// stock before, unit, price, memo, expiry date, then the next line's code or a new line after the
// last. A line without an item or a warehouse opens that picker instead of moving on. In
// consignment mode the route ends at the adjustment column.
void TfrmPenyesuaianStok::GridEnter() {
    const QModelIndex i = dbgTemp->view()->currentIndex();
    const int kol = i.isValid() ? i.column() : kKode;
    const int nourut = BarisSekarang();
    if (nourut == 0) {
        BarisBaru();
        return;
    }
    auto pindah = [this](int row, int col) {
        dbgTemp->view()->setCurrentIndex(dbgTemp->model()->index(row, col));
    };
    const int row = qryTemp->recNo();
    // The name column behaves like the code column. An empty text makes CariKode skip the direct
    // lookup and open the picker.
    if (kol <= kNama) {
        if (qryTemp->value(QStringLiteral("kodebarang")).toString().isEmpty())
            CariKode(nourut, QString());
        else
            pindah(row, kGudang);
    } else if (kol == kGudang) {
        if (qryTemp->value(QStringLiteral("asalgudang")).toString().isEmpty())
            PilihGudang(nourut);
        else
            pindah(row, kQty);
    } else if (Konsinyasi() && kol >= kQtyAdj) {
        // The consignment entry counts the hidden adjustment column: from it to the
        // next line's code, from any later column back to this line's code.
        if (kol > kQtyAdj)
            pindah(row, kKode);
        else if (row + 1 < qryTemp->rowCount())
            pindah(row + 1, kKode);
        else
            BarisBaru();
    } else if (Konsinyasi() && kol == kQtyAda) {
        // The hidden column becomes the current cell here, so it takes one more Enter to reach the
        // next line.
        pindah(row, kQtyAdj);
    } else if (kol < kQtyAdj) {
        // Steps over the hidden adjustment: from kQtyAda (4) the next index would be 5, which is
        // kQtyAdj, so the cursor goes to kSatuan (6).
        pindah(row, kol + 1 == kQtyAdj ? kSatuan : kol + 1);
    } else if (kol < kKadaluarsa) {
        pindah(row, kol + 1);
    } else if (row + 1 < qryTemp->rowCount()) {
        pindah(row + 1, kKode);
    } else {
        BarisBaru();
    }
}

// A typed code is looked up; a typed quantity sets the adjustment.
void TfrmPenyesuaianStok::SelDiketik(const QString& field, const QVariant& value, const QVariant& key) {
    // The key is the line's nourut, the key field given to BuatGrid, so the value reaches its line
    // even if the cursor has moved.
    if (field == QLatin1String("kode"))
        CariKode(key.toInt(), value.toString());
    else
        UbahNilai(key.toInt(), field, value);
}

// Only takes note of the date; the event still goes to the base class, so the field handles its
// focus as usual.
bool TfrmPenyesuaianStok::eventFilter(QObject* o, QEvent* e) {
    if (o == dtpTglPenyesuaian && e->type() == QEvent::FocusIn)
        TanggalMasuk = dtpTglPenyesuaian->date();
    return TfrmEntriStok::eventFilter(o, e);
}

// Asks before a new date empties the lines. Nothing is asked when code sets the date, when no
// earlier date was noted, when the date equals the noted one or when there are no lines.
void TfrmPenyesuaianStok::dtpTglPenyesuaianChange() {
    if (m_mengisi || !TanggalMasuk.isValid() || dtpTglPenyesuaian->date() == TanggalMasuk ||
        qryTemp->rowCount() == 0)
        return;
    if (Confirm(QStringLiteral("Data detail akan dikosongkan jika tanggal berubah. Lanjutkan?"))) {
        Connection().execute(QStringLiteral("TRUNCATE TABLE stoktaking_detailtemp"));
        BacaTemp();
        // The accepted date becomes the new reference, so a further change without leaving the
        // field is compared with it.
        TanggalMasuk = dtpTglPenyesuaian->date();
    } else {
        {
            // Putting the old date back emits dateChanged again; the flag keeps that nested call
            // from acting. The block ends before setFocus, so only the reset is covered.
            const QScopedValueRollback mengisi(m_mengisi, true);
            dtpTglPenyesuaian->setDate(TanggalMasuk);
        }
        dtpTglPenyesuaian->setFocus();
    }
}

// Checks the required fields, gathers the document into d and lets Save carry it out. Each failed
// check returns before anything is written, leaving the entry as it was.
void TfrmPenyesuaianStok::btnSimpanClick() {
    if (!Konsinyasi() && !CheckRequired(edtTipe, QStringLiteral("Tipe"), edtTipe->currentIndex() < 0))
        return;
    if (!CheckRequired(edtKaryawan, QStringLiteral("Karyawan"),
                       IdKaryawan.isNull() || IdKaryawan.toInt() == 0))
        return;
    if (SesiBerganti())
        return;
    TPenyesuaianStok d;
    d.NoStokTaking = NoStokTaking;
    // The number tells new from existing: _OnClearFormExecute empties it and Muat fills it.
    d.Baru = NoStokTaking.isEmpty();
    d.Tanggal = dtpTglPenyesuaian->date();
    d.IdTipe = Konsinyasi() ? tpKonsinyasi : edtTipe->currentData().toInt();
    d.Memo = edtMemo->text();
    d.IdKaryawan = IdKaryawan.toInt();
    d.IdUser = CurrentUser.IdUser;
    // Read from the temporary table, not from the grid. An empty result stops the save and puts
    // the focus on the grid.
    d.Baris = BarisPenyesuaianTemp(Connection());
    if (d.Baris.empty()) {
        dbgTemp->show();
        dbgTemp->view()->setFocus();
        ShowWarning(SDetailBarangKosong);
        return;
    }
    // The same sum as in HitungTotal, taken again from the lines because edtSubTotal holds
    // formatted text.
    for (int r = 0; r < qryTemp->rowCount(); ++r)
        d.Total += qryTemp->value(r, qryTemp->fieldIndex(QStringLiteral("qty"))).value<Decimal>() *
                   qryTemp->value(r, qryTemp->fieldIndex(QStringLiteral("harga"))).value<Decimal>();
    const QDate hariServer = KsDB->ServerTime().date();
    TSaveStep step;
    // d and the server's date are captured by value, so the step works on the document as gathered
    // here. It writes through the connection c handed to it, and the number it returns identifies
    // the saved document.
    step.Write = [this, d, hariServer](db::Connection& c) {
        const QString no = SimpanPenyesuaianStok(c, d, hariServer);
        return QVariant(no);
    };
    step.SavedMessage = QStringLiteral("Data telah disimpan.");
    step.Print = chkCetakNota->isChecked();
    step.PrintKind = KindPenyesuaian;
    step.PrintMode = srPreview;
    Save(step);
}

int ShowPenyesuaianStok(const QString& key, std::function<void()> refresh) {
    CloseFormsByClass(QStringLiteral("TfrmPenyesuaianStok"), nullptr, true);
    // An empty key is turned into a null variant, so that OpenDocument receives "no key" rather
    // than an empty document number.
    return TfrmTransaksi::OpenDocument([] { return TfrmBase::Create<TfrmPenyesuaianStok>(); },
                                       key.isEmpty() ? QVariant() : QVariant(key), std::move(refresh));
}
