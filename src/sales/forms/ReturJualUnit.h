#pragma once
// TfrmReturJual ("Retur Jual"): items of one sale taken back into a warehouse.
// Lines wait in the temporary table `returjual_detailtemp`, one per item, each with
// what the sale still has to give back in the line's unit ("Qty Jual"); the save
// goes through SimpanReturJual, which checks that again under the sale's lock.
#include "inventory/forms/EntriStokForm.h"
#include "masterdata/BarangData.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TfrmReturJual : public TfrmEntriStok {
    Q_OBJECT
public:
    explicit TfrmReturJual(QWidget* parent = nullptr);

    QLineEdit* edtNoNota;
    QToolButton* btnCariNota;
    QDateEdit* dtpTanggalJual;
    QDateEdit* dtpTanggal;
    QLineEdit* edtGudangRetur;
    QToolButton* btnCariGudangRetur;
    QLineEdit* edtPelanggan;
    QLineEdit* edtAlamat;
    QPlainTextEdit* edtMemo;
    QCheckBox* chkCetakNota;

    QString NoReturJual; // empty: a new return
    QString NoNota;
    QVariant IdGudangRetur;

    // The sale picker (keyword -> a sale number, empty when nothing was chosen; the
    // sales list's picker when unbound) and the item lookup over the sale's items
    // with what is left to return, bound by the application (while it is unbound a
    // typed code is found directly among the sale's items).
    static inline std::function<QString(const QString& keyword)> PilihJual;
    static inline std::function<TDataBarangTransaksi(const QString& keyword, const QString& nonota)>
        PilihBarang;

    void FormCreate() override;
    void btnSimpanClick() override;
    void _OnClearFormExecute();
    void Muat(const QString& no);
    // The sale part of a new return: number, date, customer and warehouse.
    void IsiJual(const QString& nonota);
    void btnCariNotaClick();
    void btnCariGudangReturClick();
    void SetGudangRetur(const QVariant& id, const QString& nama);

    QString BarisSekarang() const;
    void BarisBaru() override;
    void CariKode(const QString& kodebarangLama, const QString& text);
    void IsiBarang(const QString& kodebarangLama, const TDataBarangTransaksi& b);
    void UbahQty(const QString& kodebarang, const QVariant& qty);
    // The line's unit by name among the sale line's unit and the item's base unit.
    void UbahSatuan(const QString& kodebarang, const QString& satuan);
    void HapusBaris(const QString& kodebarang);

protected:
    void BacaTemp(const QString& kodebarang = QString());
    void GridEnter() override;
    void HapusBarisSekarang() override { HapusBaris(BarisSekarang()); }
    void SelDiketik(const QString& field, const QVariant& value, const QVariant& key) override;
};

// Key: a return to load (else a new one); NoNota: the sale of a new return.
int ShowReturJual(const QString& Key, const QString& NoNota, std::function<void()> OnAfterSaved);
