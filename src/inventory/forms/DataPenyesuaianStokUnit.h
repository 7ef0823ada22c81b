#pragma once
// The stock adjustment list ("Data Penyesuaian Stok") and the consignment list
// ("Data Barang Konsinyasi"): one window class with a parameter. Both list
// `stoktaking` documents of a period with their lines (every type but 8, or only
// 8), open the entry window for a new or an unposted document, delete unposted
// documents, post and unpost, reprint the note (kind 3) and print the list
// ("DataPenyesuaianStok.fr3"). The adjustment list also posts or unposts all
// listed documents and deletes documents without lines.
#include "forms/DataDtlOptForm.h"
#include "inventory/forms/SortirPanel.h"

class QComboBox;
class QPushButton;

class TfrmDataPenyesuaianStok : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmDataPenyesuaianStok(bool Konsinyasi = false, QWidget* parent = nullptr);

    const bool Konsinyasi;
    db::Query* qryDtl;
    db::Grid* dbgDtl;
    TSortirPanel* pnlSortir;
    QAction* _Posting;
    QAction* _PostingAll;   // "&Posting Semua" (adjustments only)
    QAction* _UnpostingAll; // "&Unposting Semua"
    QAction* _HapusTotal0;  // "&Hapus Data Kosong"
    QAction* _LayoutMilih;
    QComboBox* cbxLayout;
    db::Query* qryLaporan; // the list print's "PenyesuaianStok"

    // Opens the entry window (new: empty key) with the list's filter as refresh:
    // the adjustment or consignment entry (replaceable for tests).
    static std::function<void(bool Konsinyasi, const QString& key, std::function<void()> refresh)> BukaEntri;

    void FormCreate() override;
    void _FilterExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _OnPrepareReportExecute() override;
    void _HapusTotal0Execute();
    void _LayoutMilihExecute();

    // The statement the list and sort filters run.
    QString DaftarSql() const;
    QString TipeSql() const;

private:
    TBukaEntri Entri() const;
};

void ShowDataPenyesuaianStok();
void ShowDataBarangKonsinyasi();
