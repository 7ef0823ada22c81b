#pragma once
// TfrmKartuStok: the stock card ("Kartu Stok", menu 19): the stock-card rows of a
// period with their item, warehouse, kind and adjustment type, and the balance
// before the period. The period filter lists the whole period; the sort panel
// ("Sortir >>") narrows it by warehouse, category, brand, type, kind and item.
// Read-only.
#include "forms/DataTransForm.h"
#include "inventory/LaporanStokData.h"
#include "inventory/forms/SortirPanel.h"
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class TKsReport;

class TfrmKartuStok : public TfrmDataTrans {
    Q_OBJECT
public:
    explicit TfrmKartuStok(QWidget* parent = nullptr);
    ~TfrmKartuStok() override;

    TSortirPanel* pnlSort; // "Sortir >>"; the members below are its rows
    QCheckBox* chkGudang;
    QLineEdit* edtGudang;
    QToolButton* btnSortirPerGudang;
    QCheckBox* chkKategori;
    QLineEdit* edtKategori;
    QToolButton* btnSortirKategori;
    QCheckBox* chkMerk;
    QLineEdit* edtMerk;
    QToolButton* btnSortirPerMerk;
    QCheckBox* chkTipe;
    QLineEdit* edtTipe;
    QToolButton* btnSortirPertipe;
    QCheckBox* chkJenisTransaksi;
    QComboBox* cbxJenisTransaksi;
    QCheckBox* chkBarang;
    QLineEdit* edtBarang;
    QToolButton* btnSortirPerBarang;
    QPushButton* btnFilterLap; // "Filter Berdasarkan Kategori"
    QAction* _LayoutCetakDetail;

    void FormCreate() override;
    void _FilterExecute() override;
    void btnFilterLapClick();
    void _OnPrepareReportExecute() override;
    void _LayoutCetakDetailExecute();
    // The sort panel's choices as they stand.
    TSortirKartuStok Sortir() const;
    void SetSortTerbuka(bool open);

    std::unique_ptr<db::Query> qryKartuStok;   // the print's second dataset "KartuStok"
    std::unique_ptr<db::Query> qryCetakDetail; // the sales detail layout's lines ("CetakDetailJ")
    std::unique_ptr<TKsReport> rptCetakDetail; // the sales detail layout's report
};

// The main menu's opener: right 19, one window, the period filter, the sort panel
// collapsed.
void ShowKartuStok();
