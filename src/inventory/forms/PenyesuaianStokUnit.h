#pragma once
// TfrmPenyesuaianStok: the stock adjustment entry ("Penyesuaian Stok"). Per item
// and warehouse the quantity counted now; the window shows the quantity held and
// saves the difference, posted, through SimpanPenyesuaianStok. TfrmBarangKonsinyasi
// (consignment intake) is the same window with its differences: type 8 without a
// type field, consignment items only, and the held quantity taken from the stock
// card up to the document's date.
//
// Lines wait in the temporary table `stoktaking_detailtemp`; every change of a
// line goes to it at once and the grid re-reads it, so a lost session refills it
// from what the grid shows.
#include "inventory/forms/EntriStokForm.h"
#include "masterdata/BarangData.h"
#include "platform/Decimal.h"
#include <QDate>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
namespace db {
class Grid;
class Query;
} // namespace db

class TfrmPenyesuaianStok : public TfrmEntriStok {
    Q_OBJECT
public:
    explicit TfrmPenyesuaianStok(QWidget* parent = nullptr);

    QDateEdit* dtpTglPenyesuaian;
    QComboBox* edtTipe;
    QLineEdit* edtMemo;
    QLineEdit* edtSubTotal;
    QCheckBox* chkCetakNota;

    QString NoStokTaking; // empty: a new document
    QDate TanggalMasuk;   // the date when the date picker was entered

    // The item lookup of the "Kode" column (keyword and the window's filter in; an
    // empty key: nothing chosen). Bound by the application to the item lookup
    // window; while unbound a typed code or barcode is looked up directly.
    using TPilihBarang = std::function<TDataBarang(const QString& keyword, const TFilterBarang& filter)>;
    static inline TPilihBarang PilihBarang;

    virtual bool Konsinyasi() const { return false; }
    // The rows the item lookup offers: goods, one row per item and storage place,
    // with the last cost as price and the running stock there.
    virtual TFilterBarang FilterBarang() const;

    void FormCreate() override;
    void btnSimpanClick() override;
    void _OnClearFormExecute();
    void Muat(const QString& no);

    // ---- lines (what the grid's keys and pickers do) ----
    int BarisSekarang() const; // nourut of the current line, 0 when none
    void BarisBaru() override;
    // Fills line Nourut (0: a new line) from a chosen item.
    void IsiBarang(int Nourut, const TDataBarang& b);
    // The item by code or barcode, else the lookup; nothing chosen leaves the line.
    void CariKode(int Nourut, const QString& text);
    void IsiGudang(int Nourut, const QVariant& idgudang, const QString& nama);
    // The warehouse picker with Keyword (the shown name when null).
    void PilihGudang(int Nourut, const QString& Keyword = QString());
    void UbahNilai(int Nourut, const QString& field, const QVariant& value);
    void HapusBaris(int Nourut);
    void HitungTotal();
    void dtpTglPenyesuaianChange();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The quantity held of an item in a warehouse as a new line shows it.
    virtual Decimal QtyAda(const QString& kodebarang, int idgudang);
    void BacaTemp(int nourut = 0);
    void GridEnter() override;
    void HapusBarisSekarang() override { HapusBaris(BarisSekarang()); }
    void SelDiketik(const QString& field, const QVariant& value, const QVariant& key) override;
};

// Opens the entry for a new (empty key) or an unposted document, modal; Refresh
// runs after each save.
int ShowPenyesuaianStok(const QString& key, std::function<void()> refresh);
