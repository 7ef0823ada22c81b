#pragma once
// TfrmReturBeli: the purchase return entry ("Retur Beli"). Goods of one posted
// purchase go back to its supplier from the purchase's warehouse; each line offers
// the purchase line's unit and the base unit, its limit following the unit. Lines
// wait in the temporary table `returbeli_detailtemp` (one line per item); the save
// goes through SimpanReturPembelian.
#include "purchasing/PembelianUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "trade/forms/EntriReturForm.h"

class TfrmReturBeli : public TfrmEntriRetur {
    Q_OBJECT
public:
    explicit TfrmReturBeli(QWidget* parent = nullptr);

    QLineEdit* edtNoFaktur;
    QToolButton* btnCariNoFaktur;
    QDateEdit* dtpTglRetur;
    QDateEdit* dtpTglBeli;
    QLineEdit* edtSupplier;
    // btnCariGudangRetur stays hidden: the warehouse is the purchase's.

    QString NoReturBeli; // empty for a new return
    QString NoFaktur;
    QVariant IdGudang;
    QString NoFakturAwal; // the purchase a new return from the purchase list starts from

    // The purchase picker and the lookup over the purchase's lines with what each
    // can still give back; bound to the list windows, replaceable for tests.
    static std::function<TDataBeli(const QString& keyword)> PilihBeli;
    static std::function<TSisaReturBeli(const QString& keyword, const QString& nofaktur)> PilihBarang;

    void btnSimpanClick() override;
    void btnCariNoFakturClick();
    void _OnClearFormExecute() override;
    void Muat(const QString& no) override;
    // The purchase a new return starts from (also the purchase list's "&Retur").
    void SetBeli(const TKepalaReturBeli& b);

    void CariKode(const QString& kodebarangLama, const QString& text) override;
    void UbahSatuan(const QString& kodebarang, const QString& satuan) override;
};

// Opens the entry for return Key, or for a new return (of purchase NoFaktur when
// given), with the list's refresh. The add right of menu 27 for a new return, the
// edit right for a stored one.
int ShowReturBeli(const QString& Key, const QString& NoFaktur, std::function<void()> refresh);
