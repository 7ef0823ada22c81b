#pragma once
// TfrmTambahBarang: the item editor ("Data Barang"), a modal entry window. The
// general data, 16 price levels, customer prices, conversion units, warehouses and,
// for a new item, the opening stock per warehouse; the five grids edit the
// window's temporary tables, and the save reads them into one TBarang and writes
// it through SimpanBarang in one transaction.
#include "forms/TransaksiForm.h"
#include "masterdata/BarangSimpan.h"
#include <QVariant>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace db {
class EditGrid;
class Query;
} // namespace db

class TfrmTambahBarang : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmTambahBarang(QWidget* parent = nullptr);

    QTabWidget* pcBarang;
    QWidget* tsUmum;
    QWidget* tsHarga;
    QWidget* tsSatuan;
    QWidget* tsPenyimpanan;
    QWidget* tsStokAwal;
    // "Umum"
    QLineEdit* edtKode;
    QLineEdit* edtBarcode;
    QComboBox* cbxGrup;
    QLineEdit* edtKategori;
    QToolButton* btnCariKategori;
    QLineEdit* edtMerk;
    QToolButton* btnCariMerk;
    QLineEdit* edtTipe;
    QToolButton* btnCariTipe;
    QLineEdit* edtNama;
    QPlainTextEdit* mmMemo;
    QLineEdit* edtSatuan;
    QToolButton* btnCariSatuan;
    QLineEdit* edtTotalStok;
    QCheckBox* chkBerpajak;
    QCheckBox* chkmultisatuan;
    QCheckBox* chkKonsinyasi;
    QCheckBox* chkTutup;
    QCheckBox* chkBonus;
    // "Harga"
    QLineEdit* edtHPP;
    QLabel* lblSatuanHPP;
    db::EditGrid* dbgridHarga;
    QGroupBox* gbPelanggan;
    QLineEdit* edtPelanggan;
    QToolButton* btnTambahPelanggan;
    QToolButton* btnCariPelanggan;
    QPushButton* btnListAllPelanggan;
    db::EditGrid* dbgridPelanggan;
    QAction* _TambahHargaPelanggan;
    QAction* _HapusHargaPelanggan;
    // "Satuan", "Penyimpanan", "Stok Awal"
    db::EditGrid* dbgridSatuan;
    db::EditGrid* dbgridPenyimpanan;
    db::EditGrid* dbgStokAwal;

    db::Query* qryBarangHarga;
    db::Query* qryPelanggan;
    db::Query* qrySatuan;
    db::Query* qryPenyimpanan;
    db::Query* qryStokAwal;

    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void btnSimpanClick() override;
    void btnBatalClick() override;
    virtual void _OnClearFormExecute();
    virtual void _OnLoadExecute();
    virtual void btnCariKategoriClick();
    virtual void btnCariMerkClick();
    virtual void btnCariTipeClick();
    virtual void btnCariSatuanClick();
    virtual void chkmultisatuanClick();
    virtual void tsHargaShow();
    virtual void tsSatuanShow();
    virtual void tsPenyimpananShow();
    virtual void tsStokAwalShow();
    virtual void btnCariPelangganClick();
    virtual void _TambahHargaPelangganExecute();
    virtual void _HapusHargaPelangganExecute();
    virtual void btnListAllPelangganClick();

    // The item as the window holds it now (fields and the five tables).
    TBarang BacaBarang();
    // The level the Delete key of the price grid empties (0: none clicked yet).
    int LevelTerpilih() const { return m_level; }

private:
    // The pages, one builder each, and the handlers of each.
    QWidget* BuatUmum();
    QWidget* BuatHarga();
    QWidget* BuatSatuan();
    QWidget* BuatPenyimpanan();
    QWidget* BuatStokAwal();
    void SambungUmum();
    void SambungHarga();
    void SambungSatuan();
    void SambungPenyimpanan();
    void TambahPelanggan(const QVariant& id, const QString& nama);
    void FokusIsian(NIsianBarang isian);
    void Segarkan(db::Query* q);
    int IdSatuanDasar() const;
    int m_level = 0;
    bool m_aturSatuan = false;
    NIsianBarang m_isianGagal = NIsianBarang::ibLain;
};

// Opens the editor for a new item (Key null: right to add on menu 15) or for the
// item Key (right to edit); OnAfterSaved runs after a save (the list's refresh).
// Returns the modal result.
int ShowTambahBarang(const QVariant& Key, std::function<void()> OnAfterSaved = {});
