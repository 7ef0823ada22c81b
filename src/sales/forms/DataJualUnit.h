#pragma once
// TfrmDataJual: the sales list ("Data Penjualan"). The sales of a period, counter
// sales and invoices alike, with the current one's lines below; the posting
// toggle, delete, the note's reprint, the cashier's receipt and delivery note
// designers, and the sort filters. Users without right 24 ("Penjualan Barang")
// but with 25 ("Penjualan Khusus") see no prices and get the price-hiding
// invoice. The same window, made for one modal choice, is the sale picker.
#include "forms/DataDtlOptForm.h"
#include "sales/PenjualanUnit.h"
#include <functional>

class QComboBox;
class TSortirPanel;

class TfrmDataJual : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmDataJual(QWidget* parent = nullptr, QObject* owner = nullptr);

    db::Query* qryDtl;
    db::Grid* DBGridEh2;
    QAction* _Jual;    // "PEN&JUALAN" (Ctrl+F1)
    QAction* _Ubah;    // "&Ubah" (Ctrl+F2)
    QAction* _Hapus;   // "&Hapus" (Ctrl+F3)
    QAction* _Posting; // "&Posting" / "&Unposting" (Ctrl+F5)
    QAction* _Retur;   // hidden until sales returns connect it
    QAction* _LayoutNotaKasir;
    QAction* _CetakSuratJalan;  // "Surat Jalan"
    QAction* _LayoutSuratJalan; // Ctrl+Shift+F10
    QAction* _LayoutMilih;      // "Layout"
    QPushButton* btnPosting;
    QComboBox* cbxKaryawan; // "Karyawan / Sopir"
    QComboBox* cbxLayout;
    TSortirPanel* pnlSortir;
    bool HakUmum = false; // right 24: prices, the ordinary templates and the ordinary invoice

    // Opens the invoice for a new (empty number) or an unposted sale, the
    // price-hiding one when Khusus; AfterSaved re-reads the list. Empty: the
    // invoice windows of this library.
    static inline std::function<void(const QString& NoNota, bool Khusus, std::function<void()> AfterSaved)>
        BukaPenjualan;

    void FormCreate() override;
    void FormShow() override;
    void _FilterExecute() override;
    void _ReprintExecute() override;
    void dsDaftarDataChange(int field = -1) override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    virtual void _PostingExecute();
    // "Filter Berdasarkan Kategori": the period narrowed by the ticked sort filters.
    void FilterKategori();
    // The receipt mode of the picker: the given statement, its remaining amounts.
    void SetModePiutang(const TSqlPilihJual& sql);

private:
    void BacaDetail();
    void Cetak(int Kind, const QVariant& Key, int Mode, const QString& Template, const QString& Pesan);
    QString m_noDetail;
    bool m_akuntansi = false;
    bool m_modePiutang = false;
};

// Opens the sales list from the main menu (right 24 or 25).
void ShowDataJual();

// The sale picker. Mode "PenerimaanPiutang": the open credit sales of Sql (built
// by SqlPiutangPelanggan) with what was received and what is left; otherwise the
// sales of the month. Cancel returns the caller's record with an empty nonota.
TDataJual PilihDataJual(const QString& Keyword, const TSqlPilihJual& Sql = {}, const QString& Mode = {},
                        const TDataJual& Semula = {});
