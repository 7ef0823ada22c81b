#pragma once
// TfrmBeliBarang: the purchase invoice ("Pembelian"), one supplier invoice with
// its lines of items in any of their units, per-line discounts, the new selling
// price, "Bonus" lines and expiry dates, a document discount, A+B+C, tax and
// freight. TfrmBeliKhusus is the same window for staff who may record purchases
// but not see prices: the price cells and the summary amounts are out of reach, a
// line keeps the item's cost and selling price, and there is no freight and no
// note to print. The lines live in the connection's `belidetailtemp`; the save
// gathers them into values for SimpanBeli.
#include "forms/FakturForm.h"
#include "masterdata/BarangData.h"
#include "purchasing/PembelianUnit.h"
#include <functional>

class QDateEdit;
class TEditAngka;

class TfrmBeliBarang : public TfrmFaktur {
    Q_OBJECT
public:
    explicit TfrmBeliBarang(QWidget* parent = nullptr);

    QLineEdit* edtNoNota; // the supplier's invoice number ("No. Faktur")
    QDateEdit* dtpTglBeli;
    QLineEdit* edtKaryawan;
    QToolButton* btnCariKaryawan;
    QLineEdit* edtPenyimpanan;
    QToolButton* btnCariPenyimpanan;
    QLineEdit* edtSupplier;
    QToolButton* btnCariSupplier;
    QLineEdit* edtAlamat;
    QLineEdit* edtTelp;
    QLineEdit* edtTermin;
    QToolButton* btnCariTermin;
    QDateEdit* dtpTglJatuhTempo;
    TEditAngka* edtBiayaAngkut;

    // The price-hiding twin: set by TfrmBeliKhusus's constructor.
    bool Khusus = false;
    QString NoFaktur; // empty: a new purchase
    int IdKaryawan = 0, IdTermin = 0, IdSupplier = 0, IdGudang = 0;

    // In place of the item lookup (keyword, filter); empty: CariBarang.
    static inline std::function<TDataBarang(const QString& Keyword, const TFilterBarang& Filter)> PilihBarang;

    void FormCreate() override;
    void btnSimpanClick() override;

    // The window's operations.
    void _OnClearFormExecute();
    void LoadData(const QString& No);
    void HitungTotal() override;
    void CariBarangBaris(const QString& Keyword);
    void IsiBaris(const TDataBarang& b);
    void PilihSupplier();
    void PilihTermin();
    // The lines and the document as the save takes them.
    std::vector<TBarisBeli> BarisTemp() const;
    TBeli Nilai() const;

protected:
    NEnter AksiEnter(const QString& Field) const override;

private:
    void SebelumPost();
    void GantiSatuanBaris(const QString& Teks);
    void DiskonABCBaris();
};

class TfrmBeliKhusus : public TfrmBeliBarang {
    Q_OBJECT
public:
    explicit TfrmBeliKhusus(QWidget* parent = nullptr) : TfrmBeliBarang(parent) { Khusus = true; }
};

// Open the purchase invoice for a new purchase (empty Key) or an unposted stored
// one; AfterSaved is the list's refresh.
int ShowBeliBarang(const QString& Key, std::function<void()> AfterSaved);
int ShowBeliKhusus(const QString& Key, std::function<void()> AfterSaved);
