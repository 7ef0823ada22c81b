#pragma once
// TfrmMutasiBarang: the transfer entry ("Mutasi Barang"). Items from a source to a
// destination warehouse, saved posted through SimpanMutasiStok. Lines wait in the
// temporary table `mutasistok_detailtemp` (one line per item), changed there at once
// and re-read by the grid.
#include "inventory/forms/EntriStokForm.h"
#include "masterdata/BarangData.h"
#include "platform/Decimal.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace db {
class Grid;
class Query;
} // namespace db

class TfrmMutasiBarang : public TfrmEntriStok {
    Q_OBJECT
public:
    explicit TfrmMutasiBarang(QWidget* parent = nullptr);

    QDateEdit* dtpTglMutasi;
    QLineEdit* edtGudangAsal;
    QToolButton* btnCariGudangAsal;
    QLineEdit* edtGudangTujuan;
    QToolButton* btnCariGudangTujuan;
    QPlainTextEdit* edtMemo;
    QCheckBox* chkCetakNota;

    QString NoMutasi;
    QVariant IdGudangAsal, IdGudangTujuan;

    // The item lookup (keyword and the window's filter in); bound by the application
    // to the item lookup window. While unbound a typed code or barcode is looked up
    // directly.
    static inline std::function<TDataBarang(const QString& keyword, const TFilterBarang& filter)> PilihBarang;
    // The rows it offers: goods stored at the source with running stock above zero
    // there, once per item, at price level 1.
    TFilterBarang FilterBarang() const;

    void FormCreate() override;
    void btnSimpanClick() override;
    void btnCariGudangAsalClick();
    void btnCariGudangTujuanClick();
    // The choices the pickers make (also for tests).
    void SetGudangAsal(const QVariant& id, const QString& nama);
    void SetGudangTujuan(const QVariant& id, const QString& nama);
    void _OnClearFormExecute();
    void Muat(const QString& no);

    QString BarisSekarang() const; // the current line's item, empty when none or blank
    void BarisBaru() override;     // a blank line to type a code into (one at a time)
    void CariKode(const QString& kodebarangLama, const QString& text);
    void IsiBarang(const QString& kodebarangLama, const TDataBarang& b);
    void UbahQty(const QString& kodebarang, const QVariant& qty);
    void HapusBaris(const QString& kodebarang);

protected:
    void BacaTemp(const QString& kodebarang = QString());
    void GridEnter() override;
    void HapusBarisSekarang() override { HapusBaris(BarisSekarang()); }
    void SelDiketik(const QString& field, const QVariant& value, const QVariant& key) override;
};

int ShowMutasiBarang(const QString& key, std::function<void()> refresh);
