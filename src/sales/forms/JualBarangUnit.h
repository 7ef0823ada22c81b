#pragma once
// TfrmJualBarang: the sales invoice ("Penjualan"), a sale to a customer on cash or
// credit terms with per-line discounts, a document discount, A+B+C, tax and
// trade-in lines ("TT"). TfrmJualKhusus is the same window for staff who may not
// see prices: its hidden cells and edits are out of reach, the stock check always
// runs and the lookup offers items without stock. The lines live in the
// connection's `jualdetailtemp`, the redemptions in `rewardpoin_penukaran_temp`;
// the save gathers them into values for SimpanJual.
#include "forms/FakturForm.h"
#include "masterdata/BarangData.h"
#include "sales/PenjualanUnit.h"
#include <functional>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QRadioButton;
class TEditAngka;

class TfrmJualBarang : public TfrmFaktur {
    Q_OBJECT
public:
    explicit TfrmJualBarang(QWidget* parent = nullptr);

    QDateEdit* dtpTglJual;
    QLineEdit* edtKaryawan;
    QToolButton* btnCariKaryawan;
    QLineEdit* edtPenyimpanan;
    QToolButton* btnCariPenyimpanan;
    QLineEdit* edtNoFaktur;
    QLineEdit* edtPelanggan;
    QToolButton* btnCariPelanggan;
    QLineEdit* edtAlamat;
    QLineEdit* edtTermin;
    QToolButton* btnCariTermin;
    QDateEdit* dtpTglJatuhTempo;
    QRadioButton* rbHargaJual;      // "Per Harga Jual"
    QRadioButton* rbHargaPelanggan; // "Per Harga Pelanggan"
    QLineEdit* edtTotalPoin;
    QRadioButton* rbCash;
    QRadioButton* rbNonCash;
    QLineEdit* edtNoKartu;
    QComboBox* cbxBank;
    QComboBox* cbxJenisBayar;
    QToolButton* btnTambahJenisBayar;
    QCheckBox* chkCetakSuratJalan;
    QAction* _TukarPoin; // Alt+P
    QAction* _HapusPoin; // Alt+H
    // The chosen rewards as the window holds them: what refills their table when
    // the connection comes back on a new session.
    db::Query* qryReward;

    // The price-hiding twin: set by TfrmJualKhusus's constructor.
    bool Khusus = false;
    QString NoNota; // empty: a new sale
    int IdKaryawan = 0, IdTermin = 1, IdPelanggan = 0, IdHarga = 0, IdGudang = 0;

    // In place of the redemption dialog of a sale (its number or empty, the
    // customer), which fills rewardpoin_penukaran_temp; empty: the dialog.
    static inline std::function<void(const QString& NoNota, int IdPelanggan)> TukarPoinPenjualan;
    // In place of the A+B+C dialog on an amount: the text and amount in, the result
    // out; false when cancelled. Empty: the dialog.
    static inline std::function<bool(Decimal Jumlah, QString& DiskonABC, Decimal& Nominal)> DiskonABC;

    void FormCreate() override;
    void btnSimpanClick() override;

    // The window's operations.
    void ResetForm();
    void _OnClearFormExecute();
    void LoadData(const QString& No);
    void HitungTotal() override;
    void CariBarangBaris(const QString& Keyword);
    void IsiBaris(const TDataBarang& b);
    void PilihPelanggan();
    void PilihTermin();
    void TukarPoin();
    void HapusPoin();
    // The lines as the save takes them.
    std::vector<TBarisJual> BarisTemp() const;
    std::vector<TRewardPOS> RewardTemp() const;
    TJual Nilai() const;

protected:
    NEnter AksiEnter(const QString& Field) const override;

private:
    void SebelumPost();
    void GantiSatuanBaris(const QString& Teks);
    void DiskonABCBaris();
    void JenisBayarBerubah();
    bool CekStok() const;
    // The current line's item on the other lines but trade-ins, in base units.
    Decimal QtyBarisLain() const;
    void BacaReward();
};

class TfrmJualKhusus : public TfrmJualBarang {
    Q_OBJECT
public:
    explicit TfrmJualKhusus(QWidget* parent = nullptr) : TfrmJualBarang(parent) { Khusus = true; }
};

// Open the invoice for a new sale (empty Key) or a stored one; AfterSaved is the
// list's refresh.
int ShowJualBarang(const QString& Key, std::function<void()> AfterSaved);
int ShowJualKhusus(const QString& Key, std::function<void()> AfterSaved);
