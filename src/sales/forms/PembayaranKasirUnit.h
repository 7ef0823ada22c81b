#pragma once
// TfrmPembayaranKasir: the counter's payment: bill discounts, tax, rounding to the
// hundred, the amount tendered and the payment kind, with the change. Writes nothing.
#include "forms/TransaksiForm.h"
#include "sales/PenjualanPOSSimpan.h"

class TEditAngka;
class QRadioButton;
class QComboBox;
class QLineEdit;
class QToolButton;

class TfrmPembayaranKasir : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmPembayaranKasir(QWidget* parent = nullptr);
    void FormCreate() override;
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void btnSimpanClick() override; // Ctrl+S and the click of either save button
    void btnBatalClick() override { SetModalResult(mrCancel); }

    void Isi(Decimal SubTotal);
    THasilPembayaranKasir Hasil() const;

    TEditAngka *edtSubTotal, *edtDiskonPersen, *edtPersenNominal, *edtDiskonNilai, *edta, *edtb, *edtC,
        *edtJumlah, *edtTotalDiskon, *edtPajakPersen, *edtPajakNominal, *edtHargaHasil, *edtPembulatan,
        *edtTotalTransaksi, *edtBayar, *edtKembali;
    QRadioButton *rbCash, *rbNonCash;
    QLineEdit* edtNoKartu;
    QComboBox* cbxBank;
    QComboBox* cbxJenisBayar;
    QToolButton* btnTambahJenisBayar;
    QPushButton* btnSimpanCetak;
    QAction* _SimpanCetak;
    QAction* _Diskon;

private:
    void Hitung();
    void UbahJenisBayar();
    void IsiDaftar();
    bool Konfirmasi(bool cetak);
    bool m_hitung = false;
    bool m_cetak = false;
    QList<QWidget*> m_jumlah; // what a cashier without prices never sees
};

extern const QString SPembayaranKurang; // "Jumlah pembayaran masih kurang, silakan inputkan dengan benar"

// The dialog for a sale of SubTotal; ok is 0 when it was cancelled.
THasilPembayaranKasir ShowPembayaranKasir(const QString& DiskonABC, const QString& Jenis, Decimal SubTotal,
                                          Decimal Qty);
