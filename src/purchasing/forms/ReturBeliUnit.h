#pragma once
// TfrmReturBeli: the purchase return entry ("Retur Beli"). Goods of one posted
// purchase go back to its supplier from the purchase's warehouse; each line offers
// the purchase line's unit and the base unit, its limit following the unit. Lines
// wait in the temporary table `returbeli_detailtemp` (one line per item); the save
// goes through SimpanReturPembelian.
#include "inventory/forms/EntriStokForm.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/ReturBeliSimpan.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TfrmReturBeli : public TfrmEntriStok {
    Q_OBJECT
public:
    explicit TfrmReturBeli(QWidget* parent = nullptr);

    QLineEdit* edtNoFaktur;
    QToolButton* btnCariNoFaktur;
    QDateEdit* dtpTglRetur;
    QDateEdit* dtpTglBeli;
    QLineEdit* edtSupplier;
    QLineEdit* edtAlamat;
    QLineEdit* edtGudangRetur;
    QToolButton* btnCariGudangRetur; // hidden: the warehouse is the purchase's
    QPlainTextEdit* edtMemo;
    QCheckBox* chkCetakNota;

    QString NoReturBeli; // empty for a new return
    QString NoFaktur;
    QVariant IdGudang;
    QString NoFakturAwal; // the purchase a new return from the purchase list starts from

    // The purchase picker and the lookup over the purchase's lines with what each
    // can still give back; bound to the list windows, replaceable for tests.
    static std::function<TDataBeli(const QString& keyword)> PilihBeli;
    static std::function<TSisaReturBeli(const QString& keyword, const QString& nofaktur)> PilihBarang;

    void FormCreate() override;
    void btnSimpanClick() override;
    void btnCariNoFakturClick();
    void _OnClearFormExecute();
    void Muat(const QString& no);
    // The purchase a new return starts from (also the purchase list's "&Retur").
    void SetBeli(const TKepalaReturBeli& b);

    QString BarisSekarang() const;
    void BarisBaru() override;
    void CariKode(const QString& kodebarangLama, const QString& text);
    void UbahQty(const QString& kodebarang, const QVariant& qty);
    void UbahSatuan(const QString& kodebarang, const QString& satuan);
    void UbahMemo(const QString& kodebarang, const QVariant& memo);
    void HapusBaris(const QString& kodebarang);

protected:
    void BacaTemp(const QString& kodebarang = QString());
    void GridEnter() override;
    void HapusBarisSekarang() override { HapusBaris(BarisSekarang()); }
    void SelDiketik(const QString& field, const QVariant& value, const QVariant& key) override;
};

// Opens the entry for return Key, or for a new return (of purchase NoFaktur when
// given), with the list's refresh. The add right of menu 27 for a new return, the
// edit right for a stored one.
int ShowReturBeli(const QString& Key, const QString& NoFaktur, std::function<void()> refresh);
