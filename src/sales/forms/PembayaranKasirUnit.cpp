/*
 * Asks the cashier for discounts, tax, the tendered amount and the way of payment, and returns
 * them as one record. ShowPembayaranKasir passes in the subtotal with Isi, runs the form modally
 * and collects Hasil only when it was confirmed. Hitung is the one place that derives the totals:
 * it reads the input edits, lets HitungPembayaran do the arithmetic and writes the results back,
 * with m_hitung keeping those writes from starting it again. The edits themselves hold the amounts
 * between these steps. Every way of confirming passes through Konfirmasi, which refuses a payment
 * that is too small.
 */
#include "sales/forms/PembayaranKasirUnit.h"
#include "forms/EditAngka.h"
#include "forms/FormRows.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbQuery.h"
#include "trade/PenjualanHitung.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QToolButton>

const QString SPembayaranKurang =
    QStringLiteral("Jumlah pembayaran masih kurang, silakan inputkan dengan benar");

namespace {
// Puts several widgets side by side so that they fill one form row. The layout moves them under
// the new row widget, so hiding the row hides them too.
QWidget* Baris(QWidget* parent, std::initializer_list<QWidget*> w) {
    auto* b = new QWidget(parent);
    auto* l = new QHBoxLayout(b);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : w)
        l->addWidget(x);
    return b;
}
} // namespace

TfrmPembayaranKasir::TfrmPembayaranKasir(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmPembayaranKasir"));
    setWindowTitle(QStringLiteral("Pembayaran Kasir"));
    SetTitle(pnlTitle, QStringLiteral("Pembayaran Kasir"));
    auto e = [this](const char* n, bool ro = false) {
        return new TEditAngka(QString::fromLatin1(n), pnlTrans, ro);
    };
    edtSubTotal = e("edtSubTotal", true);
    edtDiskonPersen = e("edtDiskonPersen");
    edtPersenNominal = e("edtPersenNominal", true);
    edtDiskonNilai = e("edtDiskonNilai");
    edta = e("edta");
    edtb = e("edtb");
    edtC = e("edtC");
    edtJumlah = e("edtJumlah", true);
    edtTotalDiskon = e("edtTotalDiskon", true);
    edtPajakPersen = e("edtPajakPersen");
    edtPajakNominal = e("edtPajakNominal", true);
    edtHargaHasil = e("edtHargaHasil", true);
    edtPembulatan = e("edtPembulatan", true);
    edtTotalTransaksi = e("edtTotalTransaksi", true);
    edtBayar = e("edtBayar");
    edtKembali = e("edtKembali", true);
    rbCash = new QRadioButton(QStringLiteral("Cash"), pnlTrans);
    rbCash->setObjectName(QStringLiteral("rbCash"));
    rbNonCash = new QRadioButton(QStringLiteral("Non Cash"), pnlTrans);
    rbNonCash->setObjectName(QStringLiteral("rbNonCash"));
    auto* grup = new QButtonGroup(this);
    grup->addButton(rbCash);
    grup->addButton(rbNonCash);
    edtNoKartu = new QLineEdit(pnlTrans);
    edtNoKartu->setObjectName(QStringLiteral("edtNoKartu"));
    edtNoKartu->setMaxLength(30);
    cbxBank = new QComboBox(pnlTrans);
    cbxBank->setObjectName(QStringLiteral("cbxBank"));
    cbxJenisBayar = new QComboBox(pnlTrans);
    cbxJenisBayar->setObjectName(QStringLiteral("cbxJenisBayar"));
    btnTambahJenisBayar = new QToolButton(pnlTrans);
    btnTambahJenisBayar->setObjectName(QStringLiteral("btnTambahJenisBayar"));
    btnTambahJenisBayar->setText(QStringLiteral("+"));

    TFormRows rows(pnlTrans);
    // Collects the labels of the amount rows, SubTotal to Kembali. The rows added after them are
    // not collected and stay visible for a cashier who may not see prices.
    QList<QLabel*> label;
    label << rows.Add(QStringLiteral("SubTotal"), edtSubTotal);
    label << rows.Add(QStringLiteral("Diskon (%)"), Baris(pnlTrans, {edtDiskonPersen, edtPersenNominal}));
    label << rows.Add(QStringLiteral("Diskon Nilai"), edtDiskonNilai);
    label << rows.Add(QStringLiteral("Diskon (a+b+c)"), Baris(pnlTrans, {edta, edtb, edtC, edtJumlah}));
    label << rows.Add(QStringLiteral("Total Diskon"), edtTotalDiskon);
    label << rows.Add(QStringLiteral("Pajak (%)"),
                      Baris(pnlTrans, {edtPajakPersen, edtPajakNominal, edtHargaHasil}));
    label << rows.Add(QStringLiteral("Pembulatan"), edtPembulatan);
    label << rows.Add(QStringLiteral("Subtotal"), edtTotalTransaksi);
    label << rows.Add(QStringLiteral("Bayar"), edtBayar);
    label << rows.Add(QStringLiteral("Kembali"), edtKembali);
    rows.Add(QStringLiteral("Pembayaran"), Baris(pnlTrans, {rbCash, rbNonCash}));
    rows.Add(QStringLiteral("Nomor"), edtNoKartu);
    rows.Add(QStringLiteral("Bank"), cbxBank);
    rows.Add(QStringLiteral("Jenis Bayar"), Baris(pnlTrans, {cbxJenisBayar, btnTambahJenisBayar}));
    auto* keterangan = new QLabel(QStringLiteral("F11 = Simpan & Cetak\r\nAlt + D = Diskon"), pnlTrans);
    rows.Grid()->addWidget(keterangan, rows.NextRow(), 0, 1, 2);
    // Each label is stored with its buddy, the widget of its row, so both disappear together. A
    // new row that shows an amount must be added to label as well.
    for (int i = 0; i < label.size(); ++i)
        m_jumlah << label[i] << label[i]->buddy();

    btnSimpanCetak = new QPushButton(QStringLiteral("F11 Simpan && Cetak"), pnlButton);
    btnSimpanCetak->setObjectName(QStringLiteral("btnSimpanCetak"));
    btnSimpanCetak->setAutoDefault(false);
    // Index 1 puts the button in second place. The cast relies on the button panel having a
    // horizontal layout.
    static_cast<QHBoxLayout*>(pnlButton->layout())->insertWidget(1, btnSimpanCetak);
    _SimpanCetak = NewAction(QStringLiteral("_SimpanCetak"), QStringLiteral("Simpan && Cetak"),
                             QKeySequence(Qt::Key_F11));
    _Diskon =
        NewAction(QStringLiteral("_Diskon"), QStringLiteral("Diskon"), QKeySequence(Qt::ALT | Qt::Key_D));
    OnTrigger(_SimpanCetak, [this] { Konfirmasi(true); });
    OnTrigger(_Diskon, [this] { edtDiskonPersen->setFocus(); });
    // The save-and-print button saves without printing when clicked; only F11 prints.
    OnClick(btnSimpanCetak, [this] { Konfirmasi(false); });
    OnClick(btnTambahJenisBayar, [this] {
        const TDataJenisBayar j = PilihDataJenisBayar(QStringLiteral("NewData"));
        // A null id means that nothing was chosen, and the lists are left as they are.
        if (j.idjenisbayar.isNull())
            return;
        // The new type must be in the combo box before it can be selected. The id is then searched
        // as an int because the entries store it as one.
        IsiDaftar();
        cbxJenisBayar->setCurrentIndex(cbxJenisBayar->findData(j.idjenisbayar.toInt()));
    });
    // One connection covers both buttons: they exclude each other, so choosing either one also
    // toggles rbCash.
    connect(rbCash, &QRadioButton::toggled, this, [this] { UbahJenisBayar(); });

    for (TEditAngka* x : {edtDiskonPersen, edtDiskonNilai, edta, edtb, edtC, edtPajakPersen})
        connect(x, &TEditAngka::NilaiBerubah, this, [this] { Hitung(); });
    // Typing an amount changes only the change due. While Hitung is writing, this step is skipped,
    // because Hitung sets the change itself once the total and the payment agree.
    connect(edtBayar, &TEditAngka::NilaiBerubah, this, [this] {
        if (!m_hitung)
            edtKembali->SetNilai(edtBayar->Nilai() - edtTotalTransaksi->Nilai());
    });
    resize(520, 560);
}

void TfrmPembayaranKasir::FormCreate() {
    TfrmTransaksi::FormCreate();
    IsiDaftar();
    rbCash->setChecked(true);
    // The toggled signal comes only when the check state changes, so the direct call makes sure
    // that the card fields match whatever the state was before.
    UbahJenisBayar();
    if (!HasRight(20, haStatus)) {
        // A cashier without prices sees no amount; the tendered amount follows the total.
        for (QWidget* w : m_jumlah)
            w->hide();
        // Its key would put the focus into a discount field that is hidden.
        _Diskon->setEnabled(false);
    }
}

// Loads both combo boxes from the database, each with a blank first entry that carries id 0. It
// runs again after a payment type is added, which is why the chosen type is remembered across the
// reload.
void TfrmPembayaranKasir::IsiDaftar() {
    db::Connection& c = Connection();
    cbxBank->clear();
    cbxBank->addItem(QString(), 0);
    auto bank = OpenReadOnlyQuery(QStringLiteral("SELECT idbank, namabank, norekening FROM `bank`"), &c);
    for (int r = 0; r < bank->rowCount(); ++r)
        cbxBank->addItem(bank->value(r, 1).toString() + QStringLiteral(" - ") + bank->value(r, 2).toString(),
                         bank->value(r, 0).toInt());
    const QVariant pilih = cbxJenisBayar->currentData();
    cbxJenisBayar->clear();
    cbxJenisBayar->addItem(QString(), 0);
    auto jenis = OpenReadOnlyQuery(QStringLiteral("SELECT idjenisbayar, jenisbayar FROM jenisbayar"), &c);
    for (int r = 0; r < jenis->rowCount(); ++r)
        cbxJenisBayar->addItem(jenis->value(r, 1).toString(), jenis->value(r, 0).toInt());
    // findData gives -1 for an id that is no longer in the table; the maximum turns this into 0,
    // the blank entry.
    cbxJenisBayar->setCurrentIndex(std::max(0, cbxJenisBayar->findData(pilih)));
}

// Card number and bank apply to a non-cash payment only. Going back to cash empties them, so
// details typed earlier do not end up in the result of a cash sale.
void TfrmPembayaranKasir::UbahJenisBayar() {
    const bool nonCash = rbNonCash->isChecked();
    edtNoKartu->setEnabled(nonCash);
    cbxBank->setEnabled(nonCash);
    btnTambahJenisBayar->setEnabled(nonCash);
    if (!nonCash) {
        edtNoKartu->clear();
        cbxBank->setCurrentIndex(0);
    }
}

// Must run before the form is shown: FormShow calculates again and takes the subtotal from this
// edit.
void TfrmPembayaranKasir::Isi(Decimal SubTotal) {
    edtSubTotal->SetNilai(SubTotal);
    Hitung();
    edtBayar->setFocus();
}

void TfrmPembayaranKasir::FormShow() {
    // The amount rewards chosen for this sale are the bill's fixed discount, which
    // the cashier may still change.
    Decimal reward;
    try {
        // A reward counts once per item, and once when its quantity is 0 or less: 5000 with
        // quantity 3 and 2000 with quantity 0 give 15000 + 2000 = 17000. IFNULL turns the sum over
        // no rows into 0.
        auto q = OpenReadOnlyQuery(
            QStringLiteral("SELECT IFNULL(SUM(diskonnominal * IF(jmlbarang > 0, jmlbarang, 1)), 0) "
                           "FROM rewardpoin_penukaran_temp WHERE jenisreward = 'Diskon Nominal'"),
            &Connection());
        const QByteArray s = q->rawValue(0, 0);
        // Parsed from the raw text of the database value, so the amount does not pass through a
        // floating-point number.
        reward = Decimal::fromUtf8(s.constData(), std::size_t(s.size()));
    } catch (const db::DbError&) {
        // No rewards table on this session: no rewards were chosen.
    }
    // Replaces whatever the fixed discount held; without rewards it becomes 0.
    edtDiskonNilai->SetNilai(reward);
    Hitung();
    edtBayar->setFocus();
    edtBayar->selectAll();
}

// When the total moves, the payment follows it. With a total of 100000 and 150000 typed, the
// change is 50000; a discount that lowers the total to 90000 sets the payment to 90000 and the
// change to 0. If the total stays the same, the typed 150000 is kept. An emptied payment field is
// filled with the total again.
void TfrmPembayaranKasir::Hitung() {
    if (m_hitung)
        return;
    // Restores m_hitung on every way out, an exception included; a flag left set would stop all
    // later calculations.
    const QScopedValueRollback hitung(m_hitung, true);
    TInputPembayaran in;
    in.SubTotal = edtSubTotal->Nilai();
    in.DiskPersen = edtDiskonPersen->Nilai();
    in.DiskNilai = edtDiskonNilai->Nilai();
    in.a = edta->Nilai();
    in.b = edtb->Nilai();
    in.c = edtC->Nilai();
    in.PajakPersen = edtPajakPersen->Nilai();
    const THitungPembayaran h = HitungPembayaran(in);
    edtPersenNominal->SetNilai(h.DiskNominal);
    edtJumlah->SetNilai(h.ABC.Nominal);
    edtTotalDiskon->SetNilai(h.TotalDiskon);
    edtPajakNominal->SetNilai(h.PajakNominal);
    edtHargaHasil->SetNilai(h.HargaHasil);
    edtPembulatan->SetNilai(h.Pembulatan);
    // A new total is tendered in full until the cashier types another amount.
    if (edtTotalTransaksi->Nilai() != h.TotalTransaksi || edtBayar->text().isEmpty()) {
        edtTotalTransaksi->SetNilai(h.TotalTransaksi);
        edtBayar->SetNilai(h.TotalTransaksi);
    }
    // Done last and on every run, because the payment edit's own handler is switched off while
    // m_hitung is set.
    edtKembali->SetNilai(edtBayar->Nilai() - edtTotalTransaksi->Nilai());
}

// Enter in the payment field moves on to the payment method instead of confirming. Other keys, and
// Enter with a modifier, go to the base class.
bool TfrmPembayaranKasir::FormKeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && focusWidget() == edtBayar) {
        if (edtKembali->Nilai() < Decimal(0)) {
            ShowWarning(SPembayaranKurang);
            edtBayar->setFocus();
        } else {
            // Focuses the button that is already checked, so moving on does not change the chosen
            // method.
            rbCash->isChecked() ? rbCash->setFocus() : rbNonCash->setFocus();
        }
        // Reports the key as handled even after the warning, so the base class does not act on it
        // as well.
        return true;
    }
    return TfrmTransaksi::FormKeyPress(event);
}

// Refuses negative change only: 90000 paid on 100000 gives -10000 and keeps the form open, while
// an exact payment gives 0 and passes.
bool TfrmPembayaranKasir::Konfirmasi(bool cetak) {
    if (edtKembali->Nilai() < Decimal(0)) {
        ShowWarning(SPembayaranKurang);
        edtBayar->setFocus();
        return false;
    }
    // Stored before the modal result ends the dialog, since Hasil reads it afterwards.
    m_cetak = cetak;
    SetModalResult(mrOk);
    return true;
}

void TfrmPembayaranKasir::btnSimpanClick() {
    Konfirmasi(false);
}

// Reads the edits as they stand and marks the result ok without checking anything, so it is meant
// to be called only after Konfirmasi has accepted the payment.
THasilPembayaranKasir TfrmPembayaranKasir::Hasil() const {
    THasilPembayaranKasir h;
    h.diskabc = TeksDiskonABC(edta->Nilai(), edtb->Nilai(), edtC->Nilai());
    h.diskabcnominal = edtJumlah->Nilai();
    h.disknilai = edtDiskonNilai->Nilai();
    h.diskpersen = edtDiskonPersen->Nilai();
    h.disknominal = edtPersenNominal->Nilai();
    h.pajakpersen = edtPajakPersen->Nilai();
    h.pajaknominal = edtPajakNominal->Nilai();
    h.pembulatan = edtPembulatan->Nilai();
    h.bayar = edtBayar->Nilai();
    h.totaldiskon = edtTotalDiskon->Nilai();
    h.kembalian = edtKembali->Nilai();
    // The entry's data is the bank id; the blank entry gives 0, which is also what a cash payment
    // returns.
    h.idbank = cbxBank->currentData().toInt();
    h.nokartu = edtNoKartu->text();
    h.jenisbayar = rbNonCash->isChecked() ? QStringLiteral("Non Cash") : QStringLiteral("Cash");
    h.idjenisbayar = cbxJenisBayar->currentData().toInt();
    h.cetak = m_cetak;
    h.ok = true;
    return h;
}

// When the dialog is cancelled only ok is set, to false, so the caller must test it before using
// the other fields.
THasilPembayaranKasir ShowPembayaranKasir(const QString&, const QString&, Decimal SubTotal, Decimal) {
    auto* f = TfrmBase::Create<TfrmPembayaranKasir>();
    f->Isi(SubTotal);
    THasilPembayaranKasir h;
    if (f->ShowModal() == mrOk)
        h = f->Hasil();
    else
        h.ok = false;
    return h;
}
