#pragma once
// TfrmDiskonPOS: the cashier's item discount per unit: a percent, a fixed amount
// and a chained A+B+C percentage, shown with their total.
#include "forms/TransaksiForm.h"
#include "platform/Decimal.h"

class TEditAngka;

struct THasilDiskonPOS {
    Decimal diskabcnominal;
    Decimal disknilai;
    Decimal diskpersen;
    Decimal disknominal;
    Decimal disktotal;
    QString diskabc = QStringLiteral("0+0+0");
};

class TfrmDiskonPOS : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmDiskonPOS(QWidget* parent = nullptr);
    void FormCreate() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void btnSimpanClick() override;
    void btnBatalClick() override { SetModalResult(mrCancel); }

    void Isi(Decimal Harga);
    void IsiUbah(const QString& DiskonABC, Decimal Harga, Decimal DiskPersen, Decimal DiskNilai);
    THasilDiskonPOS Hasil() const;

    TEditAngka* edtHargaJual;
    TEditAngka* edtDiskonPersen;
    TEditAngka* edtPersenNominal;
    TEditAngka* edtDiskonNilai;
    TEditAngka* edta;
    TEditAngka* edtb;
    TEditAngka* edtC;
    TEditAngka* edtJumlah;
    TEditAngka* edtDiskonKeseluruhan;
    TEditAngka* edtTotalKeseluruhan;
    TEditAngka *edtA, *edtB, *edtCC; // the stage amounts (hidden)

private:
    void Hitung();
    bool m_hitung = false;
};

// The dialog empty, for a new line of unit price Harga; cancelled: no discount.
THasilDiskonPOS ShowDiskonPOS(const QString& DiskonABC, const QString& Jenis, Decimal Harga, Decimal Qty);
// The dialog filled from a cart line; cancelled: the discount it was opened with.
THasilDiskonPOS ShowDiskonPOSUbah(const QString& DiskonABC, Decimal Harga, Decimal Qty, Decimal DiskPersen,
                                  Decimal DiskNilai);
