#pragma once
// The pending-journal screen: the documents of one source kind not yet journaled
// (or those already journaled), listed by the store procedure `datajurnalpending`,
// and the posting of the current one or of every listed one into the accounting
// database through the widget-free posting functions. On show it brings the
// accounting connection up, fills the account roles and retries every journal
// take-back left over; closing it leaves that connection as it is.
#include "finance/GLUnit.h"
#include "forms/DataTransForm.h"

class QGroupBox;
class QMenu;
class QProgressBar;
class QRadioButton;
class QToolButton;

// The source kind the screen lists; it outlives the window.
extern NSumberJurnal SumberJurnal;

class TfrmDataJurnalPending : public TfrmDataTrans {
    Q_OBJECT
public:
    explicit TfrmDataJurnalPending(QWidget* parent = nullptr, QObject* owner = nullptr);

    QToolButton* btnPilihSumber; // "Pilih sumber transaksi"
    QMenu* pmSumber;
    QAction* mniPembelian;
    QAction* mniPenjualan;
    QAction* mniPembayaranHutang;
    QAction* mniPenerimaanPiutang;
    QAction* mniPenyesuaianStok;
    QAction* mniReturBeli;
    QAction* mniReturJual;
    QAction* mniPersediaanAwal;
    QAction* mniArusKas;
    QGroupBox* rgOptFilter; // "Tampilkan data "
    QRadioButton* rbBelum;
    QRadioButton* rbSudah;
    QRadioButton* rbSemuaBelum;
    QAction* _Posting;
    QAction* _PostingSemua;
    QAction* _Unposting;
    QAction* _IsiOtomatis;
    QProgressBar* pbPosting;

    void FormCreate() override;
    void FormShow() override;
    void _FilterExecute() override;
    void _OnGetTotalExecute() override {}
    void dsDaftarDataChange(int field = -1) override;
    // Chooses a source as its menu entry does: title, then the filter.
    void mniPilihSumberClick(QAction* entry);
    void rgOptFilterClick();
    void _PostingExecute();
    void _PostingSemuaExecute();
    // 0, 1 or 2: the item of "Tampilkan data ".
    int OptFilter() const;

private:
    void Posting(const QStringList& ids, bool semua);
};

void ShowDataJurnalPending();
