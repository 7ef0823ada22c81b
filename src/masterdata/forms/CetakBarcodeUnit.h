#pragma once
// TfrmCetakBarcode: barcode labels ("Cetak Barcode Barang", menu 35): one label per
// goods item whose name lies within the chosen bounds, printed from
// "NotaBarcode2kolom.fr3".
#include "forms/LapForm.h"
#include "masterdata/BarangData.h"
#include <functional>

class QCheckBox;
class QLineEdit;

class TfrmCetakBarcode : public TfrmLap {
    Q_OBJECT
public:
    explicit TfrmCetakBarcode(QWidget* parent = nullptr);

    QWidget* pnlOptSortir;
    QToolButton* mniPilihan; // "Sortir >>"
    QWidget* pnlSortir;
    QCheckBox* chkDariBarang;
    QLineEdit* edtDariBarang;
    QToolButton* btnCariDariBarang;
    QCheckBox* chkSampaiBarang;
    QLineEdit* edtSampaiBarang;
    QToolButton* btnCariSampaiBarang;

    void FormCreate() override;
    void FormShow() override;
    virtual void mniPilihanClick();
    virtual void chkDariBarangClick();
    virtual void chkSampaiBarangClick();
    virtual void btnCariDariBarangClick();
    virtual void btnCariSampaiBarangClick();
    void _PrepareDatasetExecute() override;

private:
    void CariBarang(QLineEdit* edit);
};

// Opens the label window (right 35 needed), reusing an open one; Action gives the
// title.
void ShowCetakBarcode(QAction* Action = nullptr);
