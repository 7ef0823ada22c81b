#pragma once
// The order entry window of both sides: one base class over a description of the
// side (TSisiFormOrder). The header with its party and employee pickers, the entry
// row with the suggestion grid, the line grid over the side's temporary table, the
// summary with its discounts, tax and the payment note. The save gathers plain
// values and hands them to SimpanOrder in the one save frame; it commits first and
// then says "Data berhasil disimpan", prints the note and runs the list's filter.
#include "forms/TransaksiForm.h"
#include "platform/Decimal.h"
#include "trade/OrderUnit.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QVBoxLayout;
class QTimer;
class TEditAngka;
class TSaranKetik;
namespace db {
class EditGrid;
class Grid;
class Query;
} // namespace db

// The party a picker returned; a Null id when nothing was chosen.
struct TPihakOrder {
    QVariant Id;
    QString Nama;
    QString Alamat;
    int IdHarga = 1;      // the customer's price level
    Decimal DiskonPersen; // the customer's default discount
};

struct TSisiFormOrder {
    const TSisiOrder& Data;
    // The entry window.
    const char* Kelas;    // "TfrmOrderPelanggan"
    QString Judul;        // "Order Pelanggan"
    const char* AksiMenu; // "_DataPOJual": the menu action giving title and icon
    QString Pihak;        // "Pelanggan": caption, required-field text, control names
    QString GrupPihak;    // "Data Pelanggan"
    QString GrupOrder;    // "Data Order Pelanggan"
    QString JudulHarga;   // "Harga Jual"
    bool LevelHarga;      // the customer's price level drives prices and lookups
    bool QtyKeHarga;      // Enter in the quantity goes to the price (else adds)
    bool HargaF1Nol;      // the F1 lookup leaves the price at 0
    std::function<TPihakOrder(const QString& keyword)> PilihPihak;
    // The list.
    const char* KelasDaftar; // "TfrmDataOrderPelanggan"
    QString JudulDaftar;     // "Data Order Pelanggan"
    QString KolomNamaPihak;  // "namapelanggan"
    QString LaporanDaftar;   // "DataOrderPelanggan.fr3"
    QString DatasetDaftar;   // "LapOrderPelanggan"
    bool KolomStatusBarang;  // the ready and sold columns
};
const TSisiFormOrder& SisiFormOrderPelanggan();
const TSisiFormOrder& SisiFormOrderSupplier();

class TfrmOrder : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmOrder(const TSisiFormOrder& sisi, QWidget* parent = nullptr);
    ~TfrmOrder() override;

    const TSisiFormOrder& Sisi;
    QGroupBox* grpPihak;
    QGroupBox* grpOrder;
    QDateTimeEdit* dtpTglJual;
    QDateTimeEdit* dtpPerkiraanTglSiap;
    QLineEdit* edtKaryawan;
    QPushButton* btnCariKaryawan;
    QLineEdit* edtPihak; // edtPelanggan / edtSupplier
    QPushButton* btnCariPihak;
    QLineEdit* edtAlamat;
    QWidget* pnlEntri;
    QLineEdit* edtKode;
    QLineEdit* edtNama;
    TEditAngka* edtQty;
    TEditAngka* edtTersedia;
    QComboBox* cbbSatuan;
    TEditAngka* edtHarga;
    QPushButton* btnTambah;
    db::Grid* dbg1; // suggestions
    db::Query* qrySaran;
    db::EditGrid* dbgTemp;
    db::Query* qryTemp;
    QPlainTextEdit* Memo;
    TEditAngka* edtSubTotal;
    TEditAngka* edtDiskPersen;
    TEditAngka* edtDiskNominal;
    TEditAngka* edtDiskNilai;
    QLineEdit* edtDiskonABC;
    QPushButton* btnDiskonABC;
    TEditAngka* edtDiskonABCNominal;
    TEditAngka* edtPersenPajak;
    TEditAngka* edtPajakNominal;
    TEditAngka* edtTotal;
    QGroupBox* rgJenisBayar;
    QRadioButton* rbCash;
    QRadioButton* rbNonCash;
    QComboBox* cbxJenisBayar;
    QPushButton* btnTambahJenisBayar;
    QComboBox* cbxBank;
    QLineEdit* edtNoKartu;
    TEditAngka* edtBayar;
    TEditAngka* edtKembalian;
    TEditAngka* edtKurangBayar;
    QCheckBox* chkCetakNota;
    QTimer* tmr1;

    void FormCreate() override;
    void btnSimpanClick() override;
    bool FormKeyDown(QKeyEvent* event) override;
    bool FormKeyPress(QKeyEvent* event) override;

    void _OnClearFormExecute();
    void _OnLoadExecute();
    void btnCariPihakClick();
    void btnCariKaryawanClick();
    void btnTambahClick();
    void btnDiskonABCClick();
    void btnTambahJenisBayarClick();
    void CariBarangF1();
    void HitungTotal();
    void HitungBayar();

    // Window state.
    QVariant IdPihak;
    QVariant IdKaryawan;
    int IdHarga = 1;

private:
    // The constructor's parts, in the order the window is made.
    void BuatKepala(QVBoxLayout* v);
    void BuatEntri(QVBoxLayout* v);
    void BuatBaris(QVBoxLayout* v);
    void BuatRingkasan(QVBoxLayout* v);
    void SambungKejadian();
    void BacaTemp(int mode = 0);
    void KosongkanBaris();
    void BersihkanEntri();
    void PilihBarang(const QString& kodebarang, const QString& kode, const QString& nama, const QString& grup,
                     int idsatuan, const QString& satuan, Decimal harga, Decimal stok);
    void edtKodeEnter();
    void AmbilSaran(bool keKode);
    void IsiSatuan();
    void SatuanDipilih();
    void BarisSebelumPost();
    void HapusBaris();
    void GantiBarangBaris(const QString& keyword);
    void BacaDaftarPilihan();
    void JenisBayarBerubah();

    // The entry row's item.
    QString m_kodebarang;
    QString m_kode;
    QString m_grup;
    Decimal m_hargaDasar;
    std::vector<TSatuanOrder> m_satuan;
    bool m_menghitung = false;
    TSaranKetik* m_saran = nullptr;
};

// The opener of both windows: closes an open one of the class, binds the list's
// filter as the after-save action, loads the key or clears, shows it modally. An
// order that cannot be loaded ends the call without a window.
int ShowOrder(const TSisiFormOrder& sisi, const std::function<TfrmOrder*()>& make, const QVariant& key,
              std::function<void()> onAfterSaved);
