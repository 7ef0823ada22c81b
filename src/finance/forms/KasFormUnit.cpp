/*
 * Lists the cash book for a period, optionally for one place the money is kept, and edits its
 * entries in a detail panel bound to the list's current row. An entry is either money in or money
 * out, held in two columns of which the panel shows one; SetJenisKas keeps radio buttons, caption
 * and bound column in step. The row in the dataset serves only as an edit buffer: PostRow copies
 * it into a TKas, saves that through SimpanKas, cancels the buffer and reads the list again. After
 * a save or a delete the replaced journal is taken back, once the list has been refreshed.
 */
#include "finance/forms/KasFormUnit.h"
#include "finance/KasUnit.h"
#include "finance/forms/FinanceFormUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmKas::TfrmKas(QWidget* parent, QObject* owner) : TfrmDataDtlOpt(parent, owner) {
    setObjectName(QStringLiteral("frmKas"));
    setWindowTitle(QStringLiteral("Data Arus Kas"));
    // The left joins keep entries whose bank or item is not found. Bank 0 has no row of its own
    // and gets the name 'Cash/Brangkas' here. The closing "where true" lets filter conditions be
    // appended, each starting with "and".
    qryDaftar->setSql(QStringLiteral(
        "select ks.*, IF(ks.idbank = 0, 'Cash/Brangkas', b.namabank) AS penyimpan, it.nama AS itemtransaksi "
        "from aruskas ks left join bank b on b.idbank = ks.idbank "
        "left join itemtransaksi it on it.iditemtransaksi = ks.iditemtransaksi where true"));
    _Insert->setText(QStringLiteral("&Transaksi Kas"));

    dbgDaftar->setColumns(
        {KolomTeks(QStringLiteral("nomor"), QStringLiteral("Nomor"), QStringLiteral("Total")),
         Kolom(QStringLiteral("tanggal"), QStringLiteral("Tanggal")),
         Kolom(QStringLiteral("nobukti"), QStringLiteral("No Bukti")),
         Kolom(QStringLiteral("itemtransaksi"), QStringLiteral("Transaksi")),
         Kolom(QStringLiteral("penyimpan"), QStringLiteral("Penyimpan Uang")),
         KolomJumlah(QStringLiteral("masuk"), QStringLiteral("Nominal|Masuk")),
         KolomJumlah(QStringLiteral("keluar"), QStringLiteral("Nominal|Keluar")),
         Kolom(QStringLiteral("keterangan"), QStringLiteral("Keterangan"))});
    dbgDaftar->setFooterSimple(false);

    auto* form = new QFormLayout;
    DtlLayout()->addLayout(form);
    auto edit = [this](const char* name) {
        auto* e = new db::DbEdit(pnlDtl);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtNoBukti = edit("edtNoBukti");
    form->addRow(QStringLiteral("Nomor Bukti"), edtNoBukti);
    edtTanggal = edit("edtTanggal");
    form->addRow(QStringLiteral("Tanggal"), edtTanggal);
    edtWaktu = edit("edtWaktu");
    lblWaktu = new QLabel(QStringLiteral("Waktu"), pnlDtl);
    form->addRow(lblWaktu, edtWaktu);
    rgJenisKas = new QGroupBox(QStringLiteral("Jenis Kas "), pnlDtl);
    rgJenisKas->setObjectName(QStringLiteral("rgJenisKas"));
    auto* jh = new QHBoxLayout(rgJenisKas);
    rbMasuk = new QRadioButton(QStringLiteral("Masuk"), rgJenisKas);
    rbMasuk->setObjectName(QStringLiteral("rbMasuk"));
    rbKeluar = new QRadioButton(QStringLiteral("Keluar"), rgJenisKas);
    rbKeluar->setObjectName(QStringLiteral("rbKeluar"));
    jh->addWidget(rbMasuk);
    jh->addWidget(rbKeluar);
    form->addRow(rgJenisKas);
    edtNominal = edit("edtNominal");
    lblNominal = new QLabel(QStringLiteral("Masuk"), pnlDtl);
    form->addRow(lblNominal, edtNominal);
    edtKeterangan = edit("edtKeterangan");
    form->addRow(QStringLiteral("Keterangan"), edtKeterangan);
    edtPenyimpan = edit("edtPenyimpan");
    // penyimpan is worked out by the list's query and is no column of aruskas, so it is shown but
    // not edited.
    edtPenyimpan->setReadOnly(true);
    edtPenyimpan->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Penyimpan Uang"), edtPenyimpan);
    cbItemTransaksi = new db::DbLookupCombo(pnlDtl);
    cbItemTransaksi->setObjectName(QStringLiteral("cbItemTransaksi"));
    form->addRow(QStringLiteral("Transaksi"), cbItemTransaksi);
    btnCariItem = new QPushButton(QStringLiteral("Cari Item Transaksi"), pnlDtl);
    btnCariItem->setObjectName(QStringLiteral("btnCariItem"));
    form->addRow(QString(), btnCariItem);
    // Only prepared here; FormCreate opens it before the combo is attached.
    qryItem = new db::Query(KsDB->FDBCon, true, this);
    qryItem->setSql(QStringLiteral("select iditemtransaksi, nama from itemtransaksi order by nama"));

    // "Penyimpan Uang" of the option panel.
    auto* body = qobject_cast<QVBoxLayout*>(pnlOption->pnlOptButton->parentWidget()->layout());
    auto* grp = new QGroupBox(QStringLiteral("Penyimpan Uang"), pnlOption->pnlOptButton->parentWidget());
    auto* gv = new QVBoxLayout(grp);
    chkSemua = new QCheckBox(QStringLiteral("Semua"), grp);
    chkSemua->setObjectName(QStringLiteral("chkSemua"));
    chkSemua->setChecked(true);
    cbPenyimpan = new QComboBox(grp);
    cbPenyimpan->setObjectName(QStringLiteral("cbPenyimpan"));
    gv->addWidget(chkSemua);
    gv->addWidget(cbPenyimpan);
    // Inserted at the index of the button panel, which puts the group directly above the buttons.
    body->insertWidget(body->indexOf(pnlOption->pnlOptButton), grp);

    OnClick(rbMasuk, [this] { SetJenisKas(false); });
    OnClick(rbKeluar, [this] { SetJenisKas(true); });
    OnClick(btnCariItem, [this] { btnCariItemClick(); });
    // Ticking the box also clears the chosen bank and the keyword. The filter runs on unticking
    // too, but with no bank chosen it adds no condition and the list stays the same.
    OnClick(chkSemua, [this] {
        if (chkSemua->isChecked()) {
            cbPenyimpan->setCurrentIndex(-1);
            edtKeyword->clear();
        }
        _Filter->trigger();
    });
    // `activated` fires for a choice by the user, not for setCurrentIndex, so filling or clearing
    // the combo in code starts no filter.
    connect(cbPenyimpan, &QComboBox::activated, this,
            [this] { RunHandler(this, [this] { _Filter->trigger(); }); });
    // The number is read before the delete because the refresh may move to another row. The list
    // is refreshed before the journal is taken back, so a warning from that step appears over a
    // list that already lacks the entry.
    OnDeleteRow = [this] {
        const QString nomor = qryDaftar->asString(QStringLiteral("nomor"));
        if (nomor.isEmpty())
            return;
        const QString batal = HapusKas(*KsDB->FDBCon, nomor);
        RefreshQuery(qryDaftar, 3);
        AmbilJurnalKembali(sjArusKas, nomor, batal);
    };
}

void TfrmKas::FormCreate() {
    SetRights(43);
    SetReport(ReportFile(QStringLiteral("DataKas.fr3")), QStringLiteral("Kas"));
    TfrmDataDtlOpt::FormCreate();
    SetTitleFromMenuAction(this, "_ArusKas");
    edtNoBukti->setDataSource(qryDaftar, QStringLiteral("nobukti"));
    edtTanggal->setDataSource(qryDaftar, QStringLiteral("tanggal"));
    // Date and time are two editors on the same field: SetDateEdits and SetTimeEdits below give
    // each its part.
    edtWaktu->setDataSource(qryDaftar, QStringLiteral("tanggal"));
    // Starts on masuk to match the caption set in the constructor; SetJenisKas moves it to the
    // other column when needed.
    edtNominal->setDataSource(qryDaftar, QStringLiteral("masuk"));
    edtKeterangan->setDataSource(qryDaftar, QStringLiteral("keterangan"));
    edtPenyimpan->setDataSource(qryDaftar, QStringLiteral("penyimpan"));
    qryItem->open();
    cbItemTransaksi->setListSource(qryItem, QStringLiteral("iditemtransaksi"), QStringLiteral("nama"));
    cbItemTransaksi->setDataSource(qryDaftar, QStringLiteral("iditemtransaksi"));
    SetDateEdits({edtTanggal});
    SetTimeEdits({edtWaktu});
    IsiPenyimpan();
}

void TfrmKas::IsiPenyimpan() {
    cbPenyimpan->clear();
    // Carries 0 as its data, the idbank that cash entries have, so the filter treats cash like any
    // bank.
    cbPenyimpan->addItem(QStringLiteral("Cash/Brangkas -"), 0);
    auto q =
        OpenReadOnlyQuery(QStringLiteral("select idbank, namabank, norekening from bank order by namabank"));
    for (q->first(); !q->eof(); q->next())
        cbPenyimpan->addItem(q->asString(QStringLiteral("namabank")) + QLatin1Char(' ') +
                                 q->asString(QStringLiteral("norekening")),
                             q->value(QStringLiteral("idbank")));
    // Adding the first item to an empty combo selects it, so the choice is taken back to leave no
    // place preselected.
    cbPenyimpan->setCurrentIndex(-1);
}

void TfrmKas::_FilterExecute() {
    // date() drops the time of day, so the last day counts in full: an entry of 31 March at 15:20
    // is inside a period ending on 31 March, whereas a comparison with the bare date would stop at
    // midnight.
    QString where = QStringLiteral(" and (date(ks.tanggal) between %1 and %2 )")
                        .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()),
                             DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()));
    // The place counts only while "Semua" is unticked and something is chosen; cash gives
    // idbank=0.
    if (!chkSemua->isChecked() && cbPenyimpan->currentIndex() >= 0)
        where += QStringLiteral(" and ks.idbank=%1").arg(cbPenyimpan->currentData().toInt());
    // The statement is replaced only if the condition changed or the list is not open. The refresh
    // below runs either way, so filtering again with the same choices still brings fresh rows.
    if (where != WhereSQL || !qryDaftar->isOpen()) {
        WhereSQL = where;
        qryDaftar->setSql(BaseSQL + WhereSQL);
    }
    RefreshQuery(qryDaftar, 0);
}

bool TfrmKas::Keluar() const {
    return rbKeluar->isChecked();
}

// The amount edit follows the kind: its caption and the column it shows and edits.
void TfrmKas::SetJenisKas(bool keluar) {
    // Both buttons are set, since this also runs from code when the row changes and not just after
    // a click.
    rbKeluar->setChecked(keluar);
    rbMasuk->setChecked(!keluar);
    lblNominal->setText(keluar ? QStringLiteral("Keluar") : QStringLiteral("Masuk"));
    // Only the binding moves; the amounts stay in their columns. Type 500 as Masuk, then switch to
    // Keluar: the edit shows keluar, still 0 on a new row, and the 500 remains in masuk, where
    // PostRow no longer looks.
    edtNominal->setDataSource(qryDaftar, keluar ? QStringLiteral("keluar") : QStringLiteral("masuk"));
}

void TfrmKas::_InsertExecute() {
    // The base call comes first because the defaults below are written into the row it begins.
    TfrmDataDtlOpt::_InsertExecute();
    qryDaftar->setValue(QStringLiteral("tanggal"), ComputerToday().startOfDay());
    // Both amounts start at zero rather than null, so an untouched amount meets the zero check in
    // PostRow.
    qryDaftar->setValue(QStringLiteral("masuk"), QVariant::fromValue(Decimal()));
    qryDaftar->setValue(QStringLiteral("keluar"), QVariant::fromValue(Decimal()));
    qryDaftar->setValue(QStringLiteral("idbank"), 0);
    // The name normally comes from the query's join, which has not run for a new row, so it is set
    // by hand to agree with idbank 0.
    qryDaftar->setValue(QStringLiteral("penyimpan"), QStringLiteral("Cash/Brangkas"));
    SetJenisKas(false);
    edtNoBukti->setFocus();
}

void TfrmKas::FocusFirstField() {
    edtNoBukti->setFocus();
}

void TfrmKas::dsDaftarStateChange() {
    TfrmDataDtlOpt::dsDaftarStateChange();
    // The token is dropped only when editing starts or ends. A save that fails leaves the row in
    // editing, so trying again uses the same token and can be recognised as the same entry.
    const bool editing = qryDaftar->isEditing();
    // A row begun or left is another entry: its save gets a token of its own.
    if (editing != m_sedangEdit) {
        m_sedangEdit = editing;
        m_simpan.Lupakan();
    }
    rgJenisKas->setEnabled(editing);
    edtWaktu->setVisible(editing);
    lblWaktu->setVisible(editing);
    for (QDateTimeEdit* p : TimePickers())
        p->setVisible(editing && p->isVisible());
}

void TfrmKas::dsDaftarDataChange(int field) {
    TfrmDataDtlOpt::dsDaftarDataChange(field);
    // Follows the row only on a change of the whole row and outside editing; otherwise the kind
    // the user has just picked would be overturned. Keluar 250 against masuk 0 gives Keluar; equal
    // amounts, two zeros included, give Masuk.
    if (field < 0 && !qryDaftar->isEditing() && qryDaftar->isOpen() && !qryDaftar->isEmpty())
        SetJenisKas(qryDaftar->asDecimal(QStringLiteral("keluar")) >
                    qryDaftar->asDecimal(QStringLiteral("masuk")));
}

void TfrmKas::btnCariItemClick() {
    const TDataItemTransaksi d = PilihDataItemTransaksi(QString());
    // Done even if nothing was picked, since the items may have changed in the picker; the combo
    // must know a new item before the row points to it.
    RefreshQuery(qryItem, 0);
    if (!d.iditemtransaksi.isNull() && !d.iditemtransaksi.toString().isEmpty() && qryDaftar->isEditing())
        qryDaftar->setValue(QStringLiteral("iditemtransaksi"), d.iditemtransaksi);
}

// Saves the edited row through SimpanKas and not through the dataset's own post. The required
// fields are checked first, in the order amount, description, item.
void TfrmKas::PostRow() {
    if (!qryDaftar->isEditing())
        return;
    qryDaftarBeforePost();
    // Only the column of the chosen kind is read, so TKas gets one amount and a direction.
    const QString kolom = Keluar() ? QStringLiteral("keluar") : QStringLiteral("masuk");
    const Decimal nominal = qryDaftar->asDecimal(kolom);
    CheckRequired(edtNominal, QStringLiteral("Nominal"), nominal == Decimal());
    CheckRequired(edtKeterangan, QStringLiteral("Keterangan"),
                  qryDaftar->asString(QStringLiteral("keterangan")).trimmed().isEmpty());
    const QVariant item = qryDaftar->value(QStringLiteral("iditemtransaksi"));
    CheckRequired(cbItemTransaksi, QStringLiteral("ItemTransaksi"),
                  item.isNull() || item.toString().isEmpty());
    TKas k;
    // The number is passed only for an existing entry. On a new one Nomor keeps its default and
    // the number comes back from SimpanKas.
    if (qryDaftar->state() == db::Query::State::Edit)
        k.Nomor = qryDaftar->asString(QStringLiteral("nomor"));
    k.Tanggal = qryDaftar->asDateTime(QStringLiteral("tanggal"));
    k.Keluar = Keluar();
    k.Nominal = nominal;
    k.NoBukti = qryDaftar->asString(QStringLiteral("nobukti"));
    k.Keterangan = qryDaftar->asString(QStringLiteral("keterangan"));
    k.IdItemTransaksi = item;
    k.IdBank = qint32(qryDaftar->asInteger(QStringLiteral("idbank")));
    k.IdUser = CurrentUser.IdUser;
    THasilKas h;
    // An exception here skips everything below, so the row stays in editing with what was typed.
    const TSimpanSekali::THasil sekali =
        m_simpan.Simpan(*KsDB->FDBCon, QStringLiteral("TfrmKas"), [&k, &h](db::Connection& c) {
            h = SimpanKas(c, k);
            return QVariant(h.Nomor);
        });
    // The entry is already stored, so the buffer is dropped, not posted; posting it as well would
    // write the row a second time. The order matters: cancel, read again, then find the row.
    qryDaftar->cancel();
    RefreshQuery(qryDaftar, 3);
    // Uses the key from the save-once result and not h, which is filled only if the function above
    // ran in this try.
    qryDaftar->locate(QStringLiteral("nomor"), sekali.Key);
    // A take-back recorded by an earlier try that was stored is done by the pending
    // journals' list.
    if (!sekali.SudahTersimpan)
        AmbilJurnalKembali(sjArusKas, h.Nomor, h.NoJurnal);
}

// 43 is the same right that FormCreate passes to SetRights; change both together.
void ShowKas() {
    ShowList(QStringLiteral("TfrmKas"), 43, [] { return new TfrmKas; });
}
