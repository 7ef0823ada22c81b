/*
 * Asks for three discount percentages on a price and returns the resulting amount together with
 * its text form. Both public functions choose a caption and decide whether an old discount is
 * loaded, then Jalankan fills the window with Isi and runs it modally. Each change of a percentage
 * recalculates the displayed amounts through Hitung. OK returns the values in the fields, any
 * other way out the starting values Isi has stored.
 */
#include "trade/forms/DiskonABCUnit.h"
#include "forms/EditAngka.h"
#include "platform/DisplayFormat.h"
#include "trade/PenjualanHitung.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TfrmDiskonABC::TfrmDiskonABC(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmDiskonABC"));
    setWindowTitle(QStringLiteral("Diskon A+B+C"));
    SetTitle(pnlTitle, QStringLiteral("Diskon A+B+C"));
    btnSimpan->setText(QStringLiteral("OK"));
    btnBatal->setText(QStringLiteral("Batal"));
    edta = new TEditAngka(QStringLiteral("edta"), pnlTrans);
    edtb = new TEditAngka(QStringLiteral("edtb"), pnlTrans);
    edtC = new TEditAngka(QStringLiteral("edtC"), pnlTrans);
    edtNominalA = new TEditAngka(QStringLiteral("edtNominalA"), pnlTrans, true);
    edtNominalB = new TEditAngka(QStringLiteral("edtNominalB"), pnlTrans, true);
    edtNominalC = new TEditAngka(QStringLiteral("edtNominalC"), pnlTrans, true);
    edtJumlah = new TEditAngka(QStringLiteral("edtJumlah"), pnlTrans, true);
    lbl8 = new QLabel(QStringLiteral("Harga Jual Pokok"), pnlTrans);
    lbl8->setObjectName(QStringLiteral("lbl8"));
    lblHargaJualPokok = new QLabel(pnlTrans);
    lblHargaJualPokok->setObjectName(QStringLiteral("lblHargaJualPokok"));
    lblHargaJualPokok->setStyleSheet(QStringLiteral("font-size: 20pt; font-weight: bold"));

    QFont tebal = edta->font();
    tebal.setBold(true);
    auto* g = new QGridLayout(pnlTrans);
    g->addWidget(lbl8, 0, 0, 1, 5);
    g->addWidget(lblHargaJualPokok, 1, 0, 1, 5);
    int kolom = 0;
    // Percentages land in grid columns 0, 2 and 4 with the plus signs in 1 and 3. The total below
    // uses column 4 too, so changing this step moves it out of line.
    for (auto [persen, harga] :
         {std::pair{edta, edtNominalA}, std::pair{edtb, edtNominalB}, std::pair{edtC, edtNominalC}}) {
        if (kolom > 0)
            g->addWidget(new QLabel(QStringLiteral("+"), pnlTrans), 2, kolom++);
        persen->setFont(tebal);
        g->addWidget(persen, 2, kolom);
        g->addWidget(new QLabel(QStringLiteral("Harga diskon"), pnlTrans), 3, kolom);
        g->addWidget(harga, 4, kolom++);
        connect(persen, &TEditAngka::NilaiBerubah, this, [this] { Hitung(); });
    }
    g->addWidget(new QLabel(QStringLiteral("Total Diskon ABC"), pnlTrans), 5, 0, 1, 3);
    g->addWidget(edtJumlah, 5, 4);
    resize(460, 260);
}

void TfrmDiskonABC::FormCreate() {
    TfrmTransaksi::FormCreate();
    edta->setFocus();
}

// Needs the price set by Isi; all four amounts come from one calculation, so the parts and the
// total belong together.
void TfrmDiskonABC::Hitung() {
    const TDiskonABC d = HitungDiskonABC(m_harga, edta->Nilai(), edtb->Nilai(), edtC->Nilai());
    edtNominalA->SetNilai(d.A);
    edtNominalB->SetNilai(d.B);
    edtNominalC->SetNilai(d.C);
    edtJumlah->SetNilai(d.Nominal);
}

// The price is stored first so that a recalculation triggered by SetNilai already uses it. A null
// DiskonABC leaves the percentages at their defaults, and an empty Caption keeps the label from
// the constructor. The starting result is computed from the parsed percentages and the current
// price, so cancelling may return a different amount than the caller had before if the price has
// changed.
void TfrmDiskonABC::Isi(Decimal Harga, const QString& Caption, const QString* DiskonABC) {
    m_harga = Harga;
    if (!Caption.isEmpty())
        lbl8->setText(Caption);
    lblHargaJualPokok->setText(fmt::formatDecimal(QStringLiteral(",0.####"), Harga));
    TPersenABC p;
    if (DiskonABC)
        p = BacaDiskonABC(*DiskonABC);
    edta->SetNilai(p.a);
    edtb->SetNilai(p.b);
    edtC->SetNilai(p.c);
    Hitung();
    m_awal.DiskonABC = TeksDiskonABC(p.a, p.b, p.c);
    m_awal.Nominal = HitungDiskonABC(Harga, p.a, p.b, p.c).Nominal;
}

// Recomputes from the percentage fields instead of reading the displayed total, using the same
// functions as the starting result.
THasilDiskonABC TfrmDiskonABC::Hasil() const {
    const Decimal a = edta->Nilai(), b = edtb->Nilai(), c = edtC->Nilai();
    return {HitungDiskonABC(m_harga, a, b, c).Nominal, TeksDiskonABC(a, b, c)};
}

// Plain Enter in the last percentage field moves to OK without pressing it, so the user can check
// the total first. Returning true marks the key as handled; other keys go to the base class.
bool TfrmDiskonABC::FormKeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && focusWidget() == edtC) {
        btnSimpan->setFocus();
        return true;
    }
    return TfrmTransaksi::FormKeyPress(event);
}

void TfrmDiskonABC::btnSimpanClick() {
    SetModalResult(mrOk);
}

namespace {
THasilDiskonABC Jalankan(Decimal Harga, const QString& Caption, const QString* DiskonABC) {
    auto* f = TfrmBase::Create<TfrmDiskonABC>();
    f->Isi(Harga, Caption, DiskonABC);
    const bool ok = f->ShowModal() == mrOk;
    // The window frees itself after the modal run.
    return ok ? f->Hasil() : f->HasilAwal();
}
} // namespace

// An unknown Jenis leaves the caption empty, so the default label stays. The old text is loaded
// only if the old amount is above zero: with NominalLama 0 the window ignores DiskonABC and starts
// from the defaults.
THasilDiskonABC ShowDiskonABC(Decimal Harga, const QString& DiskonABC, const QString& Jenis,
                              Decimal NominalLama) {
    QString caption;
    if (Jenis == QLatin1String("jual"))
        caption = QStringLiteral("Harga Jual Pokok");
    else if (Jenis == QLatin1String("beli"))
        caption = QStringLiteral("Harga Beli");
    return Jalankan(Harga, caption, NominalLama > Decimal(0) ? &DiskonABC : nullptr);
}

// Blank text and a lone "0", with or without surrounding spaces, count as no discount. Only the
// test uses the trimmed copy; the original text is what gets parsed.
THasilDiskonABC ShowDiskonABCSubTotal(Decimal SubTotal, const QString& DiskonABC) {
    const QString t = DiskonABC.trimmed();
    const bool isi = !t.isEmpty() && t != QLatin1String("0");
    return Jalankan(SubTotal, QStringLiteral("Sub Total"), isi ? &DiskonABC : nullptr);
}
