#pragma once
// TfrmDataBeli: the purchase list ("Data Pembelian"). The purchases of a period
// with the current one's lines below, the posting toggle, delete, the note's
// reprint and the list report; users without right 22 ("Pembelian Umum") but
// with 23 ("Pembelian Khusus") see no prices and get the "Khusus" templates.
// The same window, made for one modal choice, is the purchase picker.
#include "forms/DataDokumenForm.h"
#include "inventory/forms/SortirPanel.h"
#include "platform/DbConnection.h"
#include "purchasing/PembelianUnit.h"
#include "units/KsReport.h"
#include <functional>
#include <memory>

class TfrmDataBeli : public TfrmDataDokumen {
    Q_OBJECT
public:
    explicit TfrmDataBeli(QWidget* parent = nullptr, QObject* owner = nullptr);

    db::Query* qryDetail;
    // _Retur starts a return of the current posted purchase.
    QAction* _Beli;              // the list's add action, "PEM&BELIAN" (Ctrl+F1)
    QAction* _CetakDetail;       // "Cetak Detail"
    QAction* _LayoutCetakDetail; // Shift+Ctrl+F9
    TSortirPanel* pnlSortir;     // "Sortir >>": warehouse, category, brand, type, supplier, item
    db::Query* qryLaporan;       // the printed list's "PembelianBarang"
    db::Query* qryCetakDetail;   // the detail report's "CetakDetail"

    // In place of the purchase entry the list opens for a new (empty number) or an
    // unposted purchase, the price-hiding one when Khusus, with AfterSaved
    // re-reading the list; empty: TfrmBeliBarang or TfrmBeliKhusus.
    static inline std::function<void(const QString& NoFaktur, bool Khusus, std::function<void()> AfterSaved)>
        BukaPembelian;

    void FormCreate() override;
    void _FilterExecute() override;
    void _OnPrepareReportExecute() override;
    // The detail report ("LapPembelianBarangDetail.Fr3", or the "Khusus" one without
    // right 22) of the period and the sort, previewed or designed.
    void CetakDetail(NShowReport Mode);
    void _ReprintExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _PostingExecute() override;
    virtual void _ReturExecute();
    // Opens the return entry for a new return of purchase NoFaktur with the list's
    // refresh (replaceable for tests).
    static std::function<void(const QString& NoFaktur, std::function<void()> refresh)> BukaRetur;
    // The picker's payment mode shows the remaining debt of its statement.
    void SetModeHutang(const QString& sql, const db::Params& params);

protected:
    void AturAksiBaris(bool Ada, bool Posting) override;

private:
    std::unique_ptr<TKsReport> m_rptDetail;
};

// Opens the purchase list from the main menu (right 22 or 23).
void ShowDataBeli();

// The purchase picker. Mode "PembayaranHutang": Sql (with its bound Params) is
// the list, with the remaining debt shown; any other mode: every purchase but the
// trade-in ones, no period. An empty nofaktur when nothing was chosen.
TDataBeli PilihDataBeli(const QString& Keyword, const QString& Sql = {}, const QString& Mode = {},
                        const db::Params& Params = {});
