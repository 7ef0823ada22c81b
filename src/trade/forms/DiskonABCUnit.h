#pragma once
// TfrmDiskonABC: up to three percentages taken one after the other off a price
// (a line's unit price or a document's subtotal), returned as the amount and the
// text "a+b+c" that documents store in diskabcnominal and diskabc.
#include "forms/TransaksiForm.h"
#include "platform/Decimal.h"

class QLabel;
class TEditAngka;

struct THasilDiskonABC {
    Decimal Nominal;
    QString DiskonABC = QStringLiteral("0+0+0");
};

class TfrmDiskonABC : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmDiskonABC(QWidget* parent = nullptr);
    void FormCreate() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void btnSimpanClick() override;
    void btnBatalClick() override { SetModalResult(mrCancel); }

    // The price, its caption and the opening percentages ("" or none: 0, 0, 0).
    void Isi(Decimal Harga, const QString& Caption, const QString* DiskonABC);
    // What OK returns, and what a cancel returns: the opening percentages and their
    // amount on this price.
    THasilDiskonABC Hasil() const;
    THasilDiskonABC HasilAwal() const { return m_awal; }

    TEditAngka *edta, *edtb, *edtC;
    TEditAngka *edtNominalA, *edtNominalB, *edtNominalC;
    TEditAngka* edtJumlah;
    QLabel* lbl8;
    QLabel* lblHargaJualPokok;

private:
    void Hitung();
    Decimal m_harga;
    THasilDiskonABC m_awal;
};

// A line's unit price. Jenis "jual" captions it "Harga Jual Pokok", "beli" "Harga
// Beli". The percentages open from DiskonABC only when NominalLama is above 0.
THasilDiskonABC ShowDiskonABC(Decimal Harga, const QString& DiskonABC, const QString& Jenis,
                              Decimal NominalLama);
// A document's subtotal; the percentages open from DiskonABC unless it is "" or "0".
THasilDiskonABC ShowDiskonABCSubTotal(Decimal SubTotal, const QString& DiskonABC);
