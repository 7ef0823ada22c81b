#pragma once
// TfrmDataJual: the sales list ("Data Penjualan"). The sales of a period, counter
// sales and invoices alike, with the current one's lines below; the posting
// toggle, delete, the note's reprint, the cashier's receipt and delivery note
// designers, and the sort filters. Users without right 24 ("Penjualan Barang")
// but with 25 ("Penjualan Khusus") see no prices and get the price-hiding
// invoice. The same window, made for one modal choice, is the sale picker.
#include "forms/DataDokumenForm.h"
#include "sales/PenjualanUnit.h"
#include <functional>

class QComboBox;
class TSortirPanel;

class TfrmDataJual : public TfrmDataDokumen {
    Q_OBJECT
public:
    explicit TfrmDataJual(QWidget* parent = nullptr, QObject* owner = nullptr);

    db::Query* qryDtl;
    QAction* _Jual; // "PEN&JUALAN" (Ctrl+F1); _Retur is hidden until sales returns connect it
    QAction* _LayoutNotaKasir;
    QAction* _CetakSuratJalan;  // "Surat Jalan"
    QAction* _LayoutSuratJalan; // Ctrl+Shift+F10
    QAction* _LayoutMilih;      // "Layout"
    QComboBox* cbxKaryawan;     // "Karyawan / Sopir"
    QComboBox* cbxLayout;
    TSortirPanel* pnlSortir;
    db::Query* qryLaporan; // the list print's sale lines ("PenjualanBarang")

    // Opens the invoice for a new (empty number) or an unposted sale, the
    // price-hiding one when Khusus; AfterSaved re-reads the list. Empty: the
    // invoice windows of this library.
    static inline std::function<void(const QString& NoNota, bool Khusus, std::function<void()> AfterSaved)>
        BukaPenjualan;

    void FormCreate() override;
    void _FilterExecute() override;
    void _ReprintExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _OnPrepareReportExecute() override;
    void _PostingExecute() override;
    // "Filter Berdasarkan Kategori": the period narrowed by the ticked sort filters.
    void FilterKategori();
    // The receipt mode of the picker: the given statement, its remaining amounts.
    void SetModePiutang(const TSqlPilihJual& sql);

protected:
    void AturAksiBaris(bool Ada, bool Posting) override;

private:
    void Cetak(int Kind, const QVariant& Key, int Mode, const QString& Template, const QString& Pesan);
    bool m_modePiutang = false;
};

// Opens the sales list from the main menu (right 24 or 25).
void ShowDataJual();

// The sale picker. Mode "PenerimaanPiutang": the open credit sales of Sql (built
// by SqlPiutangPelanggan) with what was received and what is left; otherwise the
// sales of the month. Cancel returns the caller's record with an empty nonota.
TDataJual PilihDataJual(const QString& Keyword, const TSqlPilihJual& Sql = {}, const QString& Mode = {},
                        const TDataJual& Semula = {});
