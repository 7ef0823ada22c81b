#pragma once
// TfrmReturJual ("Retur Jual"): items of one sale taken back into a warehouse.
// Lines wait in the temporary table `returjual_detailtemp`, one per item, each with
// what the sale still has to give back in the line's unit ("Qty Jual"); the save
// goes through SimpanReturJual, which checks that again under the sale's lock.
#include "masterdata/BarangData.h"
#include "trade/forms/EntriReturForm.h"

class TfrmReturJual : public TfrmEntriRetur {
    Q_OBJECT
public:
    explicit TfrmReturJual(QWidget* parent = nullptr);

    QLineEdit* edtNoNota;
    QToolButton* btnCariNota;
    QDateEdit* dtpTanggalJual;
    QDateEdit* dtpTanggal;
    QLineEdit* edtPelanggan;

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

    void btnSimpanClick() override;
    void _OnClearFormExecute() override;
    void Muat(const QString& no) override;
    // The sale part of a new return: number, date, customer and warehouse.
    void IsiJual(const QString& nonota);
    void btnCariNotaClick();
    void btnCariGudangReturClick();
    void SetGudangRetur(const QVariant& id, const QString& nama);

    void CariKode(const QString& kodebarangLama, const QString& text) override;
    void IsiBarang(const QString& kodebarangLama, const TDataBarangTransaksi& b);
    // The line's unit by name among the sale line's unit and the item's base unit.
    void UbahSatuan(const QString& kodebarang, const QString& satuan) override;
};

// Key: a return to load (else a new one); NoNota: the sale of a new return.
int ShowReturJual(const QString& Key, const QString& NoNota, std::function<void()> OnAfterSaved);
