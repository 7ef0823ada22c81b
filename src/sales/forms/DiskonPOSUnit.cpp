/*
 * Lets the cashier set the discount for one unit and hands it back as a THasilDiskonPOS.
 * ShowDiskonPOS and ShowDiskonPOSUbah create the window, fill it with Isi or IsiUbah, and let
 * Jalankan run it and choose between the entered result and a cancel value. A change of an input
 * field runs Hitung, which refreshes the read-only fields. Hasil only reads the fields, so it
 * relies on Hitung having run after the last change.
 */
#include "sales/forms/DiskonPOSUnit.h"
#include "forms/EditAngka.h"
#include "forms/FormRows.h"
#include "trade/PenjualanHitung.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

TfrmDiskonPOS::TfrmDiskonPOS(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmDiskonPOS"));
    setWindowTitle(QStringLiteral("Diskon Item"));
    SetTitle(pnlTitle, QStringLiteral("Diskon Item"));
    edtHargaJual = new TEditAngka(QStringLiteral("edtHargaJual"), pnlTrans, true);
    edtDiskonPersen = new TEditAngka(QStringLiteral("edtDiskonPersen"), pnlTrans);
    edtPersenNominal = new TEditAngka(QStringLiteral("edtPersenNominal"), pnlTrans, true);
    edtDiskonNilai = new TEditAngka(QStringLiteral("edtDiskonNilai"), pnlTrans);
    // edta, edtb and edtC take the three percentages; the amounts they give go to edtA, edtB and
    // edtCC. edtC is therefore an input, although its name looks like those of the amounts.
    edta = new TEditAngka(QStringLiteral("edta"), pnlTrans);
    edtb = new TEditAngka(QStringLiteral("edtb"), pnlTrans);
    edtC = new TEditAngka(QStringLiteral("edtC"), pnlTrans);
    edtJumlah = new TEditAngka(QStringLiteral("edtJumlah"), pnlTrans, true);
    edtDiskonKeseluruhan = new TEditAngka(QStringLiteral("edtDiskonKeseluruhan"), pnlTrans, true);
    edtTotalKeseluruhan = new TEditAngka(QStringLiteral("edtTotalKeseluruhan"), pnlTrans, true);
    edtA = new TEditAngka(QStringLiteral("edtA"), pnlTrans, true);
    edtB = new TEditAngka(QStringLiteral("edtB"), pnlTrans, true);
    edtCC = new TEditAngka(QStringLiteral("edtCC"), pnlTrans, true);

    TFormRows rows(pnlTrans);
    rows.Add(QStringLiteral("Harga Jual"), edtHargaJual, QStringLiteral("lbl8"));
    auto* persen = new QWidget(pnlTrans);
    auto* lp = new QHBoxLayout(persen);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(edtDiskonPersen);
    lp->addWidget(edtPersenNominal);
    rows.Add(QStringLiteral("Diskon (%)"), persen);
    rows.Add(QStringLiteral("Diskon Nilai"), edtDiskonNilai);
    auto* abc = new QWidget(pnlTrans);
    auto* la = new QHBoxLayout(abc);
    la->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(edta), static_cast<QWidget*>(edtb), static_cast<QWidget*>(edtC),
                       static_cast<QWidget*>(edtJumlah)})
        la->addWidget(w);
    rows.Add(QStringLiteral("Diskon (a+b+c)"), abc);
    rows.Add(QStringLiteral("Total Diskon"), edtDiskonKeseluruhan);
    // The stage amounts and the price after the discount stay hidden.
    auto* tahap = new QGroupBox(QStringLiteral("Diskon A + B + C"), pnlTrans);
    auto* lt = new QHBoxLayout(tahap);
    lt->addWidget(edtA);
    lt->addWidget(edtB);
    lt->addWidget(edtCC);
    tahap->hide();
    auto* total = new QGroupBox(QStringLiteral("Total Diskon Keseluruhan"), pnlTrans);
    (new QHBoxLayout(total))->addWidget(edtTotalKeseluruhan);
    total->hide();

    // Only the input fields are connected. edtHargaJual is not, so whoever sets the price has to
    // call Hitung, as Isi and IsiUbah do.
    for (TEditAngka* e : {edtDiskonPersen, edtDiskonNilai, edta, edtb, edtC})
        connect(e, &TEditAngka::NilaiBerubah, this, [this] { Hitung(); });
    resize(430, 260);
}

void TfrmDiskonPOS::FormCreate() {
    TfrmTransaksi::FormCreate();
    edtDiskonPersen->setFocus();
}

void TfrmDiskonPOS::Hitung() {
    if (m_hitung)
        return;
    // Set for the whole calculation, so a change signal raised meanwhile returns at the guard
    // above instead of starting another round; the old value comes back on every way out, an
    // exception included.
    const QScopedValueRollback hitung(m_hitung, true);
    const Decimal p = edtHargaJual->Nilai();
    const TDiskonABC abc = HitungDiskonABC(p, edta->Nilai(), edtb->Nilai(), edtC->Nilai());
    edtA->SetNilai(abc.A);
    edtB->SetNilai(abc.B);
    edtCC->SetNilai(abc.C);
    edtJumlah->SetNilai(abc.Nominal);
    // The quantity is fixed at 1, so the amounts in this window are per unit.
    const TNilaiBaris n =
        HitungBaris(p, Decimal(1), edtDiskonPersen->Nilai(), edtDiskonNilai->Nilai(), abc.Nominal);
    edtPersenNominal->SetNilai(n.DiskNominal);
    edtDiskonKeseluruhan->SetNilai(n.DiskTotal);
    edtTotalKeseluruhan->SetNilai(p - n.DiskTotal);
}

bool TfrmDiskonPOS::FormKeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        QWidget* f = focusWidget();
        if (f == edtDiskonPersen) {
            edtDiskonNilai->setFocus(); // the percent's amount is read-only: on to the next field
            return true;
        }
        // Enter on the last percentage goes straight to the save button, as the fields after it
        // are read-only.
        if (f == edtC) {
            btnSimpan->setFocus();
            return true;
        }
    }
    return TfrmTransaksi::FormKeyPress(event);
}

void TfrmDiskonPOS::Isi(Decimal Harga) {
    edtHargaJual->SetNilai(Harga);
    Hitung();
}

void TfrmDiskonPOS::IsiUbah(const QString& DiskonABC, Decimal Harga, Decimal DiskPersen, Decimal DiskNilai) {
    {
        // Each SetNilai below could start Hitung with a mix of new and old fields; the flag holds
        // that back. The block must close before Hitung is called, or that call would return at
        // once.
        const QScopedValueRollback hitung(m_hitung, true);
        edtHargaJual->SetNilai(Harga);
        edtDiskonPersen->SetNilai(DiskPersen);
        edtDiskonNilai->SetNilai(DiskNilai);
        const TPersenABC abc = BacaDiskonABC(DiskonABC);
        edta->SetNilai(abc.a);
        edtb->SetNilai(abc.b);
        edtC->SetNilai(abc.c);
    }
    Hitung();
}

THasilDiskonPOS TfrmDiskonPOS::Hasil() const {
    THasilDiskonPOS h;
    h.diskabc = TeksDiskonABC(edta->Nilai(), edtb->Nilai(), edtC->Nilai());
    h.diskabcnominal = edtJumlah->Nilai();
    h.disknilai = edtDiskonNilai->Nilai();
    h.diskpersen = edtDiskonPersen->Nilai();
    h.disknominal = edtPersenNominal->Nilai();
    h.disktotal = edtDiskonKeseluruhan->Nilai();
    return h;
}

void TfrmDiskonPOS::btnSimpanClick() {
    // Closing with mrOk is all that happens here; Jalankan reads the values from the fields
    // afterwards.
    SetModalResult(mrOk);
}

namespace {
// Any modal result other than mrOk gives batal, so each caller decides what cancelling means.
THasilDiskonPOS Jalankan(TfrmDiskonPOS* f, const THasilDiskonPOS& batal) {
    // The window frees itself after the modal run, once the event loop runs again.
    return f->ShowModal() == mrOk ? f->Hasil() : batal;
}
} // namespace

THasilDiskonPOS ShowDiskonPOS(const QString&, const QString&, Decimal Harga, Decimal) {
    auto* f = TfrmBase::Create<TfrmDiskonPOS>();
    f->Isi(Harga);
    return Jalankan(f, THasilDiskonPOS{});
}

THasilDiskonPOS ShowDiskonPOSUbah(const QString& DiskonABC, Decimal Harga, Decimal, Decimal DiskPersen,
                                  Decimal DiskNilai) {
    auto* f = TfrmBase::Create<TfrmDiskonPOS>();
    f->IsiUbah(DiskonABC, Harga, DiskPersen, DiskNilai);
    // Cancelled: the discount as it was, with its amounts computed again.
    const TPersenABC p = BacaDiskonABC(DiskonABC);
    const TDiskonABC abc = HitungDiskonABC(Harga, p.a, p.b, p.c);
    THasilDiskonPOS batal;
    batal.diskabc = TeksDiskonABC(p.a, p.b, p.c);
    batal.diskabcnominal = abc.Nominal;
    batal.disknilai = DiskNilai;
    batal.diskpersen = DiskPersen;
    // With Harga 20000, DiskPersen 10, DiskNilai 500 and an ABC amount of 0, disknominal is 2000
    // and disktotal is 0 + 500 + 2000 = 2500.
    batal.disknominal = Harga * DiskPersen / Decimal(100);
    batal.disktotal = batal.diskabcnominal + batal.disknilai + batal.disknominal;
    return Jalankan(f, batal);
}
