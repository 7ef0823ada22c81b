/*
 * Edits one payment to a supplier or one receipt from a customer, the side's record supplying the
 * names, texts and tables that differ. The document lives in two temporary tables while it is
 * open: the invoices being settled and the means of payment. Choosing a party fills both, and grid
 * edits, the buttons and the Delete and Insert keys change them. The totals are summed from those
 * tables by SQL, so a pending row edit has to be posted before it counts. Saving compares the two
 * sums, gathers the rows into one document, writes it through the shared save step and then takes
 * the journal back.
 */
#include "finance/forms/PembayaranDetailUnit.h"
#include "finance/FinanceSql.h"
#include "forms/DataForm.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DisplayFormat.h"
#include "platform/SqlLiterals.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsSQL.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using db::lit::Name;

// The party picker of a side: the supplier or customer chosen, Null when none.
std::pair<QVariant, QString> PilihPihak(const TSisiForm& s, const QString& keyword) {
    // "beli" marks the supplier side; any other value is treated as the customer side, here and in
    // the constructor.
    if (s.Data.Faktur == QLatin1String("beli")) {
        const TDataSupplier d = PilihDataSupplier(keyword);
        return {d.idsupplier, d.nama};
    }
    const TDataPelanggan d = PilihDataPelanggan(keyword);
    return {d.idpelanggan, d.nama};
}

// What the invoice picker hands back. An empty Faktur means nothing was chosen, and callers test
// that before using Sisa.
struct TFakturDipilih {
    QString Faktur, Lain;
    Decimal Sisa;
};

// The party's credit invoices with something left to pay, for one allocation row.
TFakturDipilih PilihFaktur(const TSisiForm& s, const QVariant& idPihak, const QString& keyword) {
    // The same balance statement feeds IsiFaktur, so the picker and the automatic filling work
    // from the same remaining amounts.
    TSqlSaldo saldo = SqlSaldoFaktur(s.Data, idPihak, {}, false);
    auto* frm = TfrmBase::Create<TfrmData>();
    frm->setWindowTitle(s.Data.Faktur == QLatin1String("beli") ? QStringLiteral("Data Pembelian")
                                                               : QStringLiteral("Data Penjualan"));
    frm->SetTitle(frm->pnlTitle, frm->windowTitle());
    TFakturDipilih hasil;
    PickFromList(
        frm, s.Menu, keyword,
        [&](TfrmData& f) {
            // The invoice number is renamed to the side's own column, which the result callback
            // reads back by that name. All the texts go into one arg call because it substitutes
            // in a single pass: a percent sign followed by a digit inside the balance statement is
            // left alone.
            f.qryDaftar->setSql(
                QStringLiteral("SELECT t.`faktur` AS %1, t.%2, t.`tanggal`, t.`jatuhtempo`, "
                               "t.`total`, t.`terbayar` AS totalygdibayarkan, t.`sisa` "
                               "FROM (%3) t WHERE t.`sisa` > 0 ORDER BY t.`jatuhtempo`, t.`faktur`")
                    .arg(Name(s.FakturTampil), Name(s.FakturLain), saldo.Sql));
            // The balance statement names its values the usual way, not with the
            // list's own marker.
            f.qryDaftar->setParamMarker(QLatin1Char(':'));
            for (auto it = saldo.Params.cbegin(); it != saldo.Params.cend(); ++it)
                f.qryDaftar->setParam(it.key(), it.value());
        },
        [&](const db::Query& q) {
            hasil.Faktur = q.asString(s.FakturTampil);
            hasil.Lain = q.asString(s.FakturLain);
            hasil.Sisa = q.asDecimal(QStringLiteral("sisa"));
        });
    return hasil;
}

} // namespace

// Builds the controls for one side and wires them, but reads no data yet: the two queries are
// opened in FormCreate, and the hooks at the end clear or load the document.
TfrmBayarDetail::TfrmBayarDetail(const TSisiForm& sisi, QWidget* parent) : TfrmTransaksi(parent), Sisi(sisi) {
    setProperty("formClassName", QLatin1String(sisi.KelasDetail));
    // Drops the first letter of the class name, so "TfrmAbc" would give the object name "frmAbc".
    setObjectName(QLatin1String(sisi.KelasDetail).mid(1));
    setWindowTitle(sisi.JudulDetail);
    const bool hutang = sisi.Data.Faktur == QLatin1String("beli");
    const QString pihak = hutang ? QStringLiteral("Supplier") : QStringLiteral("Pelanggan");
    const QString dok = hutang ? QStringLiteral("Pembayaran") : QStringLiteral("Penerimaan");

    auto* v = new QVBoxLayout(pnlTrans);
    auto* form = new QFormLayout;
    v->addLayout(form);
    dtpTglPembayaran = new QDateEdit(pnlTrans);
    dtpTglPembayaran->setObjectName(QStringLiteral("dtpTglPembayaran"));
    dtpTglPembayaran->setDisplayFormat(fmt::DateFormat);
    dtpTglPembayaran->setCalendarPopup(true);
    form->addRow(QStringLiteral("Tanggal Pembayaran"), dtpTglPembayaran);
    auto* rowPihak = new QHBoxLayout;
    edtNamaPihak = new QLineEdit(pnlTrans);
    edtNamaPihak->setObjectName(QStringLiteral("edtNama") + pihak);
    edtNamaPihak->setReadOnly(true);
    btnCariNamaPihak = new QPushButton(QStringLiteral("..."), pnlTrans);
    btnCariNamaPihak->setObjectName(QStringLiteral("btnCariNama") + pihak);
    rowPihak->addWidget(edtNamaPihak, 1);
    rowPihak->addWidget(btnCariNamaPihak);
    form->addRow(sisi.LabelPihak, rowPihak);
    edtNoReferensi = new QLineEdit(pnlTrans);
    edtNoReferensi->setObjectName(QStringLiteral("edtNoReferensi"));
    edtNoReferensi->setMaxLength(30);
    form->addRow(QStringLiteral("No Referensi"), edtNoReferensi);
    mmoMemo = new QPlainTextEdit(pnlTrans);
    mmoMemo->setObjectName(QStringLiteral("mmoMemo"));
    mmoMemo->setTabChangesFocus(true);
    mmoMemo->setMaximumHeight(50);
    form->addRow(QStringLiteral("Memo"), mmoMemo);

    qryPenyelesaian = new db::Query(KsDB->FDBCon, false, this);
    // nourut gives both tables their row order, and the Delete key uses it to identify the row to
    // remove.
    qryPenyelesaian->setSql(QStringLiteral("SELECT * FROM %1 ORDER BY `nourut`").arg(Name(sisi.TempAlokasi)));
    qryPenyelesaian->setUpdateTable(sisi.TempAlokasi);
    qryTerbayar = new db::Query(KsDB->FDBCon, false, this);
    qryTerbayar->setSql(QStringLiteral("SELECT * FROM %1 ORDER BY `nourut`").arg(Name(sisi.TempTerbayar)));
    qryTerbayar->setUpdateTable(sisi.TempTerbayar);
    // Ties each temporary table's definition to the query that shows it; the tables are needed by
    // the time FormCreate opens the queries.
    DeclareTempTable(sisi.TempAlokasi, sisi.SqlTempAlokasi, qryPenyelesaian);
    DeclareTempTable(sisi.TempTerbayar, sisi.SqlTempTerbayar, qryTerbayar);

    using C = db::GridColumn;
    dbgPenyelesaian = new db::Grid(pnlTrans);
    dbgPenyelesaian->setObjectName(QStringLiteral("dbg") + dok + QStringLiteral("Penyelesaian"));
    dbgPenyelesaian->setQuery(qryPenyelesaian);
    C pilih = Kolom(QStringLiteral("pilih"), QStringLiteral("Pilih"));
    pilih.readOnly = false;
    pilih.checkBox = true;
    C jumlah = KolomJumlah(sisi.Jumlah, sisi.JudulDibayar);
    jumlah.readOnly = false;
    // The invoice number is not typed in: it comes from the picker, which sets the matching
    // amounts together with it.
    dbgPenyelesaian->setColumns({pilih, Kolom(sisi.FakturTampil, sisi.JudulFaktur), jumlah,
                                 KolomJumlah(QStringLiteral("total"), sisi.JudulTotal),
                                 KolomJumlah(QStringLiteral("sisa"), sisi.JudulSisa),
                                 Kolom(QStringLiteral("nourut"), {}, false),
                                 Kolom(sisi.FakturLain, sisi.JudulLain, false)});
    dbgPenyelesaian->setReadOnly(false);
    dbgPenyelesaian->setFooterSimple(false);
    auto* rowFaktur = new QHBoxLayout;
    rowFaktur->addWidget(dbgPenyelesaian, 1);
    btnFaktur = new QPushButton(QStringLiteral("..."), pnlTrans);
    btnFaktur->setObjectName(QStringLiteral("btnFaktur"));
    btnFaktur->setToolTip(sisi.JudulFaktur);
    rowFaktur->addWidget(btnFaktur, 0, Qt::AlignTop);
    v->addLayout(rowFaktur, 2);

    grpRincian = new QGroupBox(QStringLiteral("Rincian Pembayaran"), pnlTrans);
    grpRincian->setObjectName(QStringLiteral("grpRincian"));
    auto* rowBayar = new QHBoxLayout(grpRincian);
    dbgTerbayar = new db::Grid(grpRincian);
    dbgTerbayar->setObjectName(QStringLiteral("dbg") + dok + QStringLiteral("Terbayar"));
    dbgTerbayar->setQuery(qryTerbayar);
    // Lifts the read-only flag of one column. The bank name below is left without it because
    // btnBankClick has to store the bank's id along with the name.
    auto editable = [](C c) {
        c.readOnly = false;
        return c;
    };
    dbgTerbayar->setColumns({editable(Kolom(QStringLiteral("metodebayar"), QStringLiteral("Metode Bayar"))),
                             editable(Kolom(QStringLiteral("nomordokumen"), QStringLiteral("Nomor Dokumen"))),
                             editable(Kolom(QStringLiteral("tgldokumen"), QStringLiteral("Tgl Dokumen"))),
                             Kolom(QStringLiteral("namabank"), QStringLiteral("Nama Bank")),
                             editable(KolomJumlah(sisi.Jumlah, QStringLiteral("Jumlah Bayar")))});
    dbgTerbayar->setReadOnly(false);
    dbgTerbayar->setFooterSimple(false);
    rowBayar->addWidget(dbgTerbayar, 1);
    btnBank = new QPushButton(QStringLiteral("..."), grpRincian);
    btnBank->setObjectName(QStringLiteral("btnBank"));
    btnBank->setToolTip(QStringLiteral("Nama Bank"));
    rowBayar->addWidget(btnBank, 0, Qt::AlignTop);
    v->addWidget(grpRincian, 1);

    pnlTotal = new QWidget(pnlTrans);
    pnlTotal->setObjectName(QStringLiteral("pnlTotal"));
    auto* totals = new QFormLayout(pnlTotal);
    edtTotalHutang = new QLineEdit(pnlTotal);
    edtTotalHutang->setObjectName(QStringLiteral("edtTotalHutang"));
    edtTotalHutang->setReadOnly(true);
    edtTotalTransfer = new QLineEdit(pnlTotal);
    edtTotalTransfer->setObjectName(QStringLiteral("edtTotalTransfer"));
    edtTotalTransfer->setReadOnly(true);
    totals->addRow(sisi.LabelTotal, edtTotalHutang);
    totals->addRow(sisi.LabelNominal, edtTotalTransfer);
    // Hidden, yet HitungTotal goes on filling its two fields.
    pnlTotal->hide();
    v->addWidget(pnlTotal);

    chkCetakNota = new QCheckBox(QStringLiteral("Cetak Nota"), pnlButton);
    chkCetakNota->setObjectName(QStringLiteral("chkCetakNota"));
    pnlButton->layout()->addWidget(chkCetakNota);

    OnClick(btnCariNamaPihak, [this] { btnCariNamaPihakClick(); });
    OnClick(btnFaktur, [this] { btnFakturClick(); });
    OnClick(btnBank, [this] { btnBankClick(); });
    // The handlers change and post the very rows that raise this signal, so they rely on m_aturan
    // to keep from running inside themselves.
    connect(qryPenyelesaian, &db::Query::fieldChanged, this,
            [this](int c) { RunHandler(this, [this, c] { AlokasiBerubah(c); }); });
    connect(qryTerbayar, &db::Query::fieldChanged, this,
            [this](int c) { RunHandler(this, [this, c] { TerbayarBerubah(c); }); });
    // The filter is set on the inner views, since those receive the key presses that eventFilter
    // handles.
    dbgPenyelesaian->view()->installEventFilter(this);
    dbgTerbayar->view()->installEventFilter(this);

    SetHook(_OnClearForm, [this] { Bersihkan(); });
    SetHook(_OnLoad, [this] { Muat(); });
}

void TfrmBayarDetail::FormCreate() {
    TfrmTransaksi::FormCreate();
    SetTitleFromMenuAction(this, Sisi.AksiDokumen);
    // The queries open after the inherited step, and the date format is set on the payment query
    // once it is open.
    qryPenyelesaian->open();
    qryTerbayar->open();
    SetDisplayFormats(*qryTerbayar, {QStringLiteral("tgldokumen")}, {QStringLiteral("dd-mmm-yyyy")});
}

// The supplier side keeps the date that Bersihkan or Muat put there; the customer side has it
// replaced here.
void TfrmBayarDetail::FormShow() {
    TfrmTransaksi::FormShow();
    // A receipt takes the computer's date at every opening, a loaded one too.
    if (Sisi.Data.Faktur == QLatin1String("jual"))
        dtpTglPembayaran->setDate(ComputerNow().date());
    edtNamaPihak->setFocus();
}

// Returns the form to an empty document. The tables are emptied before the queries are refreshed,
// and the totals come after that, so grids and sums both show the empty state. IdPihak becomes
// null, which makes the required checks ask for a party again.
void TfrmBayarDetail::Bersihkan() {
    edtNamaPihak->clear();
    edtNoReferensi->clear();
    mmoMemo->clear();
    chkCetakNota->setChecked(false);
    IdDokumen.clear();
    IdPihak = QVariant();
    Connection().execute(QStringLiteral("TRUNCATE TABLE %1").arg(Name(Sisi.TempAlokasi)));
    Connection().execute(QStringLiteral("TRUNCATE TABLE %1").arg(Name(Sisi.TempTerbayar)));
    // Without the database module the computer's clock stands in for the server's.
    dtpTglPembayaran->setDate((KsDB ? KsDB->ServerTime() : ComputerNow()).date());
    RefreshQuery(qryPenyelesaian, 2);
    RefreshQuery(qryTerbayar, 2);
    HitungTotal();
    // Cleared last, so that nothing done while emptying the form counts as user input.
    InputStarted = false;
}

// Loads the document named by Key. MuatBayar is given the temporary tables and the side's column
// names for the rows, and returns the head values. The queries must be refreshed afterwards to
// show those rows.
void TfrmBayarDetail::Muat() {
    const TKepalaBayar h = MuatBayar(Connection(), Sisi.Data, Key,
                                     {.Alokasi = Sisi.TempAlokasi,
                                      .Terbayar = Sisi.TempTerbayar,
                                      .Jumlah = Sisi.Jumlah,
                                      .Faktur = Sisi.FakturTampil});
    IdDokumen = h.Id;
    dtpTglPembayaran->setDate(h.Tanggal);
    IdPihak = h.IdPihak;
    edtNamaPihak->setText(h.NamaPihak);
    edtNoReferensi->setText(h.NoReferensi);
    mmoMemo->setPlainText(h.Memo);
    RefreshQuery(qryPenyelesaian, 2);
    RefreshQuery(qryTerbayar, 2);
    HitungTotal();
    InputStarted = false;
}

// Leaving the picker empty-handed changes nothing. A choice discards both tables, because their
// rows belong to the party chosen before; choosing the same party again therefore starts over as
// well.
void TfrmBayarDetail::btnCariNamaPihakClick() {
    const auto [id, nama] = PilihPihak(Sisi, edtNamaPihak->text());
    if (IsEmptyKey(id))
        return;
    IdPihak = id;
    edtNamaPihak->setText(nama);
    db::Connection& c = Connection();
    c.execute(QStringLiteral("TRUNCATE TABLE %1").arg(Name(Sisi.TempAlokasi)));
    c.execute(QStringLiteral("TRUNCATE TABLE %1").arg(Name(Sisi.TempTerbayar)));
    IsiFaktur();
}

// The party's open credit invoices, oldest due date first, each settled in full,
// and one cash row of the whole amount at the server's date.
void TfrmBayarDetail::IsiFaktur() {
    // IdPihak must be set before this runs, as the balance statement is limited by it.
    const TSqlSaldo saldo = SqlSaldoFaktur(Sisi.Data, IdPihak, {}, false);
    db::Connection& c = Connection();
    // total takes the remaining balance, not the invoice's original total. An invoice of 1000 with
    // 250 still open becomes amount 250, sisa 0, total 250 and ticked. nourut is not in the column
    // list, so the table has to number the rows itself, in the order selected.
    c.execute(QStringLiteral("INSERT INTO %1 (`tipetransaksi`, %2, %3, %4, `sisa`, `total`, `pilih`) "
                             "SELECT 'Invoice', t.`faktur`, t.%3, t.`sisa`, 0, t.`sisa`, 1 FROM (%5) t "
                             "ORDER BY t.`jatuhtempo`, t.`faktur`")
                  .arg(Name(Sisi.TempAlokasi), Name(Sisi.FakturTampil), Name(Sisi.FakturLain),
                       Name(Sisi.Jumlah), saldo.Sql),
              saldo.Params);
    RefreshQuery(qryPenyelesaian, 2);
    HitungTotal();
    // Comes after the invoices are stored, since TotalDibayar sums them from the table. The cash
    // row then equals that sum, so an unchanged document passes the comparison in btnSimpanClick.
    // With no invoices the row holds 0.
    InsertData(c, Name(Sisi.TempTerbayar),
               {{Name(Sisi.Jumlah), TotalDibayar()},
                {"`metodebayar`", QStringLiteral("Cash")},
                {"`nomordokumen`", QString()},
                {"`tgldokumen`", CodeSQL("CURRENT_DATE()")}});
    RefreshQuery(qryTerbayar, 2);
    HitungTotal();
    InputStarted = true;
}

// Sums the ticked invoices as stored. SUM over no rows is NULL, which IFNULL turns into 0. The
// column has no alias, so its value is read through the name of field 0.
Decimal TfrmBayarDetail::TotalDibayar() const {
    auto q = Buka(Connection(), QStringLiteral("SELECT IFNULL(SUM(%1), 0) FROM %2 WHERE `pilih` = 1")
                                    .arg(Name(Sisi.Jumlah), Name(Sisi.TempAlokasi)));
    return q->asDecimal(q->fieldDef(0).name);
}

// Unlike the invoices, the means of payment have no tick, so every row counts.
Decimal TfrmBayarDetail::TotalNominal() const {
    auto q = Buka(
        Connection(),
        QStringLiteral("SELECT IFNULL(SUM(%1), 0) FROM %2").arg(Name(Sisi.Jumlah), Name(Sisi.TempTerbayar)));
    return q->asDecimal(q->fieldDef(0).name);
}

// Shows what the tables hold at this moment, so it is called after a post or a direct statement,
// not before.
void TfrmBayarDetail::HitungTotal() {
    edtTotalHutang->setText(TotalDibayar().toString());
    edtTotalTransfer->setText(TotalNominal().toString());
}

// A chosen invoice is always settled for its whole remaining amount; an amount
// typed beyond it is refused with the side's text.
void TfrmBayarDetail::AlokasiBerubah(int column) {
    // Setting fields below raises the same signal again; the flag makes those nested calls return
    // at once. A change outside an edit is ignored too, as there is no row to post.
    if (m_aturan || !qryPenyelesaian->isEditing())
        return;
    // The rollback object restores the flag on every way out, an exception included, so the rule
    // cannot stay switched off.
    const QScopedValueRollback<bool> aturan(m_aturan, true);
    db::Query& q = *qryPenyelesaian;
    const Decimal total = q.asDecimal(QStringLiteral("total"));
    // The excess is tested only when the amount column itself changed; the column name is compared
    // without regard to case.
    if (q.fieldDef(column).name.compare(Sisi.Jumlah, Qt::CaseInsensitive) == 0 &&
        q.asDecimal(Sisi.Jumlah) > total) {
        ShowWarning(Sisi.TeksLebihGrid);
        q.setValue(Sisi.Jumlah, QVariant::fromValue(total));
    }
    // The tick decides the amounts. With a total of 500, a ticked row gets amount 500 and sisa 0,
    // so a typed 300 goes back to 500; an unticked row gets amount 0 and sisa 500.
    if (q.asInteger(QStringLiteral("pilih")) != 0) {
        q.setValue(Sisi.Jumlah, QVariant::fromValue(total));
        q.setValue(QStringLiteral("sisa"), QVariant::fromValue(Decimal()));
    } else {
        q.setValue(Sisi.Jumlah, QVariant::fromValue(Decimal()));
        q.setValue(QStringLiteral("sisa"), QVariant::fromValue(total));
    }
    // Posted before the totals, which read the table and would otherwise miss this row.
    q.post();
    HitungTotal();
    InputStarted = true;
}

// Stores the row after each field change, so the sum of the means follows the typing. The flag
// keeps out changes made by btnBankClick, which posts its own row.
void TfrmBayarDetail::TerbayarBerubah(int) {
    if (m_aturan || !qryTerbayar->isEditing())
        return;
    const QScopedValueRollback<bool> aturan(m_aturan, true);
    qryTerbayar->post();
    HitungTotal();
    InputStarted = true;
}

// Puts the chosen invoice in the current allocation row, replacing what it held; a new row is
// added only when the grid is empty. The party is required first because the picker lists that
// party's invoices.
void TfrmBayarDetail::btnFakturClick() {
    CheckRequired(edtNamaPihak, Sisi.PihakWajib, IsEmptyKey(IdPihak));
    db::Query& q = *qryPenyelesaian;
    // The row's present invoice number is the starting keyword for the picker.
    const QString keyword = q.isEmpty() ? QString() : q.asString(Sisi.FakturTampil);
    const TFakturDipilih f = PilihFaktur(Sisi, IdPihak, keyword);
    if (f.Faktur.isEmpty()) {
        // No invoice chosen: any edit pending on the row is dropped as well.
        q.cancel();
        return;
    }
    // Without the flag, the first setValue below would let AlokasiBerubah post the row before the
    // other fields were filled.
    const QScopedValueRollback<bool> aturan(m_aturan, true);
    if (q.isEmpty())
        q.append();
    q.setValue(Sisi.FakturTampil, f.Faktur);
    q.setValue(Sisi.FakturLain, f.Lain);
    // The remaining amount goes to both the amount and the total, leaving sisa 0, the same shape
    // IsiFaktur gives its rows.
    q.setValue(Sisi.Jumlah, QVariant::fromValue(f.Sisa));
    q.setValue(QStringLiteral("sisa"), QVariant::fromValue(Decimal()));
    q.setValue(QStringLiteral("total"), QVariant::fromValue(f.Sisa));
    // A new row is ticked so that it counts in the total; an existing row keeps the tick it has.
    if (q.state() == db::Query::State::Insert)
        q.setValue(QStringLiteral("pilih"), 1);
    q.post();
    RefreshQuery(&q, 0);
    HitungTotal();
    InputStarted = true;
}

void TfrmBayarDetail::btnBankClick() {
    CheckRequired(edtNamaPihak, Sisi.PihakWajib, IsEmptyKey(IdPihak));
    db::Query& q = *qryTerbayar;
    // The row needs an amount before a bank can be attached.
    if (q.isEmpty() || q.isNull(Sisi.Jumlah)) {
        ShowInfo(Sisi.TeksIsiJumlah);
        return;
    }
    const QString metode = q.asString(QStringLiteral("metodebayar"));
    // Cash, or no method at all, takes no bank, so the picker is not opened.
    if (metode.isEmpty() || metode == QLatin1String("Cash")) {
        ShowInfo(QStringLiteral("Metode bayar ini tidak memerlukan bank"));
        return;
    }
    // The picker starts from the stored bank id only when the row also shows a bank name;
    // otherwise it starts with no keyword.
    const QString keyword =
        q.asString(QStringLiteral("namabank")).isEmpty() ? QString() : q.asString(QStringLiteral("idbank"));
    const TDataBank b = PilihDataBank(keyword);
    if (IsEmptyKey(b.idbank)) {
        q.cancel();
        return;
    }
    // Keeps TerbayarBerubah from posting between the id and the name, so both reach the table in
    // one post.
    const QScopedValueRollback<bool> aturan(m_aturan, true);
    q.setValue(QStringLiteral("idbank"), b.idbank);
    q.setValue(QStringLiteral("namabank"), b.namabank);
    q.post();
    HitungTotal();
}

// Saving reads the temporary tables through separate statements, which would not see a row still
// being edited in a grid.
void TfrmBayarDetail::PostSemua() {
    if (qryPenyelesaian->isEditing())
        qryPenyelesaian->post();
    if (qryTerbayar->isEditing())
        qryTerbayar->post();
}

// Handles Delete in both grids and Insert in the payment grid, each without modifiers and only
// while no row is being edited, so that a key pressed during an edit is passed on. Returning true
// keeps the view from acting on a handled key as well; everything else goes to the base class.
bool TfrmBayarDetail::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (o == dbgPenyelesaian->view() || o == dbgTerbayar->view())) {
        auto* k = static_cast<QKeyEvent*>(e);
        db::Query* q = o == dbgPenyelesaian->view() ? qryPenyelesaian : qryTerbayar;
        if (k->key() == Qt::Key_Delete && k->modifiers() == Qt::NoModifier && !q->isEditing() &&
            !q->isEmpty()) {
            RunHandler(this, [this, q] {
                const QString table = q == qryPenyelesaian ? Sisi.TempAlokasi : Sisi.TempTerbayar;
                // The row is removed by its nourut directly in the table, so the query has to be
                // refreshed before the grid and the totals agree with it.
                Connection().execute(QStringLiteral("DELETE FROM %1 WHERE `nourut` = :n").arg(Name(table)),
                                     {{QStringLiteral("n"), q->value(QStringLiteral("nourut"))}});
                RefreshQuery(q, 3);
                HitungTotal();
            });
            return true;
        }
        // A new means of payment; an allocation row is added through its invoice.
        if (k->key() == Qt::Key_Insert && k->modifiers() == Qt::NoModifier && q == qryTerbayar &&
            !q->isEditing()) {
            RunHandler(this, [this] {
                // The new row starts as cash with amount 0, leaving the totals unchanged until an
                // amount is typed.
                InsertData(Connection(), Name(Sisi.TempTerbayar),
                           {{Name(Sisi.Jumlah), 0},
                            {QStringLiteral("`metodebayar`"), QStringLiteral("Cash")},
                            {QStringLiteral("`nomordokumen`"), QStringLiteral("")},
                            {QStringLiteral("`tgldokumen`"), CodeSQL("CURRENT_DATE()")}});
                RefreshQuery(qryTerbayar, 2);
                // The query is ordered by nourut, so moving to the last row is meant to land on
                // the one just added.
                qryTerbayar->last();
                HitungTotal();
            });
            return true;
        }
    }
    return TfrmTransaksi::eventFilter(o, e);
}

// The order matters: check the party, post pending edits, compare the sums, and only then read the
// rows into the document. Any failed check leaves the form as it is, with its tables intact.
void TfrmBayarDetail::btnSimpanClick() {
    CheckRequired(edtNamaPihak, Sisi.PihakWajib, IsEmptyKey(IdPihak));
    PostSemua();
    // The amounts must match exactly. Invoices of 700 and 300 need means adding up to 1000, such
    // as 400 in cash and 600 by another method.
    if (TotalDibayar() != TotalNominal()) {
        ShowWarning(Sisi.Data.TeksTidakSama);
        return;
    }
    TDokBayar dok;
    dok.Id = IdDokumen;
    dok.Tanggal = dtpTglPembayaran->date();
    dok.IdPihak = qint32(IdPihak.toLongLong());
    dok.NoReferensi = edtNoReferensi->text();
    dok.Memo = mmoMemo->toPlainText();
    {
        // Only ticked invoices become allocations. The rows come through a query separate from the
        // grid's, so reading them does not move the grid's current row.
        auto a =
            Buka(Connection(), QStringLiteral("SELECT %1, %2, `tipetransaksi` FROM %3 WHERE `pilih` = 1 "
                                              "ORDER BY `nourut`")
                                   .arg(Name(Sisi.FakturTampil), Name(Sisi.Jumlah), Name(Sisi.TempAlokasi)));
        for (a->first(); !a->eof(); a->next())
            dok.Alokasi.push_back(TAlokasi{a->asString(Sisi.FakturTampil), a->asDecimal(Sisi.Jumlah),
                                           a->asString(QStringLiteral("tipetransaksi"))});
        // All the means of payment are taken, as in TotalNominal. The bank id is passed as a raw
        // value, so a row without a bank keeps its null.
        auto b = Buka(Connection(), QStringLiteral("SELECT %1, `metodebayar`, `nomordokumen`, `tgldokumen`, "
                                                   "`idbank` FROM %2 ORDER BY `nourut`")
                                        .arg(Name(Sisi.Jumlah), Name(Sisi.TempTerbayar)));
        for (b->first(); !b->eof(); b->next())
            dok.CaraBayar.push_back(
                TCaraBayar{b->asDecimal(Sisi.Jumlah), b->asString(QStringLiteral("metodebayar")),
                           b->asString(QStringLiteral("nomordokumen")),
                           b->asDate(QStringLiteral("tgldokumen")), b->value(QStringLiteral("idbank"))});
    }
    // Held by a shared pointer because the write step fills it inside Save, while the id and
    // journal number are needed after Save returns.
    auto hasil = std::make_shared<THasilBayar>();
    TSaveStep step;
    // The document is captured by value, so the write works from the copy gathered above and not
    // from the live controls.
    step.Write = [this, dok, hasil](db::Connection& c) {
        *hasil = SimpanBayar(c, Sisi.Data, dok);
        return QVariant(hasil->Id);
    };
    step.SavedMessage = SSavedSuccessfully;
    step.Print = chkCetakNota->isChecked();
    step.PrintKind = Sisi.Data.Kind;
    step.PrintMode = srPreview;
    if (Save(step)) {
        // Reached only when Save reports success; after a failure the key, the fields and the
        // tables remain for another try.
        Key = QVariant();
        // Empty when an earlier try was found stored: its take-back was recorded with
        // it and the pending journals' list does it.
        AmbilJurnalKembali(Sisi.Data.Sumber, hasil->Id, hasil->NoJurnal);
    }
}

// The factory holds sisi by reference, so the side's record must still exist when OpenDocument
// calls it.
int ShowBayarDetail(const TSisiForm& sisi, const QVariant& key, std::function<void()> onAfterSaved) {
    return TfrmTransaksi::OpenDocument([&sisi] { return new TfrmBayarDetail(sisi); }, key,
                                       std::move(onAfterSaved));
}
