#pragma once
// TfrmDataBarang: the item list ("Data Barang", menu 15). The items with their
// level-1 price per base unit and running stock, filtered by warehouse, category,
// brand, ownership and stock; the warehouses of the current item under the rows;
// the item editor for new and existing items, deletion, the two imports, the
// printed list, barcode labels and the item label.
#include "forms/DataForm.h"
#include "masterdata/DaftarBarangData.h"
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// Filled by the imports: opens the item import or the opening-stock import with
// the list's refresh as the after-save action. The list's two import actions stay
// disabled while their hook is empty.
inline std::function<void(std::function<void()> afterSaved)> ShowImportBarangHook;
inline std::function<void(std::function<void()> afterSaved)> ShowImportStokAwalHook;

class TfrmDataBarang : public TfrmData {
    Q_OBJECT
public:
    explicit TfrmDataBarang(QWidget* parent = nullptr, QObject* owner = nullptr);

    QComboBox* cbxJumlahBarang;
    QPushButton* btnImportStokAwal;
    QPushButton* btnCetakBarcode; // "Barcode"
    QPushButton* btnCetakLabel;   // "Label"
    // Option panel.
    QWidget* pnlOption;
    QToolButton* btnOption;
    QWidget* pnlOptionIsi;
    QCheckBox* chkOptAllGudang;
    QLineEdit* edtOptGudang;
    QToolButton* btnOptCariGudang;
    QCheckBox* chkSemuaKategori;
    QLineEdit* edtKategori;
    QToolButton* btnCariKategori;
    QCheckBox* chkSemuaMerk;
    QLineEdit* edtMerk;
    QToolButton* btnCariMerk;
    QCheckBox* chkNilaiNol;
    QLineEdit* edtNilaiStok;
    QCheckBox* chkMilikSendiri;
    QCheckBox* chkKonsinyasi;
    QPushButton* btnFilter;
    // The warehouses of the current item, under the rows.
    db::Grid* dbgDetail;
    db::Query* qryDetail;
    // The printed list (one row per item and warehouse).
    db::Query* qryLaporan;
    // Label panel.
    QWidget* pnlBarcode;
    QSpinBox* edtJumlahKolom;
    QSpinBox* edtJumlahCetakan;
    QPushButton* btnCetakBarcode2;
    QPushButton* btnLayoutBarcode;
    QPushButton* btnBatalBarcode;

    QAction* _Imports;
    QAction* _CetakBarcode;
    QAction* _LayoutBarcode;
    QAction* _LayoutBarcode1;
    QAction* _BatalBarcode;
    QAction* _CetakLabel;
    QAction* _LayoutCetakLabel;

    void FormCreate() override;
    void LoadList() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _RefreshExecute() override;
    void _OnGetTotalExecute() override;
    void dsDaftarDataChange(int field = -1) override;
    virtual void btnFilterClick();
    virtual void cbxJumlahBarangChange();
    virtual void btnCariKategoriClick();
    virtual void btnCariMerkClick();
    virtual void btnOptCariGudangClick();
    virtual void dbGridMasterRowDetailPanelShow();
    virtual void btnCetakBarcodeClick();
    virtual void _CetakBarcodeExecute();
    virtual void _LayoutBarcodeExecute();
    virtual void _LayoutBarcode1Execute();
    virtual void _BatalBarcodeExecute();
    virtual void _CetakLabelExecute();
    virtual void _LayoutCetakLabelExecute();

    // The options as the filter reads them.
    TFilterDaftarBarang Filter() const;
    // True when the price columns show (every right on menu 15).
    bool HargaTampil() const { return m_hargaTampil; }

private:
    // The constructor's parts, in the order the window is made.
    void BuatTombol();
    QWidget* BuatOpsi();
    void BuatDetail();
    QWidget* BuatPanelBarcode();
    void SambungAksi();
    void BukaDaftar(const QString& sql, const db::Params& params, int mode);
    void PanelBarcode(bool on);
    void LabelBarcode(int mode);
    QString KodeBarangSekarang() const;
    void Segarkan();
    TPilihanSemua m_gudangDetail;
    bool m_hargaTampil = false;
};

void ShowDataBarang();
