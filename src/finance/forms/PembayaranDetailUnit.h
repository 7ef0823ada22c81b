#pragma once
// The supplier payment and customer receipt entry: one window class by side
// (TfrmPembayaranHutangDetail, TfrmPenerimaanPiutangDetail by their class name).
// The party's open credit invoices fill the allocation grid, the means of payment
// go in the second grid; both wait in temporary tables of the store connection.
// The save gathers the chosen rows and hands them to SimpanBayar; the journal of a
// re-saved document is taken back after the commit.
#include "finance/forms/FinanceFormUnit.h"
#include "forms/TransaksiForm.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;

class TfrmBayarDetail : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmBayarDetail(const TSisiForm& sisi, QWidget* parent = nullptr);

    const TSisiForm& Sisi;
    QDateEdit* dtpTglPembayaran;
    QLineEdit* edtNamaPihak; // edtNamaSupplier / edtNamaPelanggan
    QPushButton* btnCariNamaPihak;
    QLineEdit* edtNoReferensi;
    QPlainTextEdit* mmoMemo;
    db::Grid* dbgPenyelesaian; // dbgPembayaranPenyelesaian / dbgPenerimaanPenyelesaian
    QPushButton* btnFaktur;    // the invoice column's ellipsis
    QGroupBox* grpRincian;     // "Rincian Pembayaran"
    db::Grid* dbgTerbayar;     // dbgPembayaranTerbayar / dbgPenerimaanTerbayar
    QPushButton* btnBank;      // the bank column's ellipsis
    QWidget* pnlTotal;         // hidden
    QLineEdit* edtTotalHutang;
    QLineEdit* edtTotalTransfer;
    QCheckBox* chkCetakNota;
    db::Query* qryPenyelesaian;
    db::Query* qryTerbayar;

    QString IdDokumen; // the loaded document, empty for a new one
    QVariant IdPihak;  // the chosen supplier or customer

    void FormCreate() override;
    void FormShow() override;
    void btnSimpanClick() override;
    void btnCariNamaPihakClick();
    void btnFakturClick();
    void btnBankClick();
    // The two totals: to pay (chosen rows) and paid (every means of payment).
    Decimal TotalDibayar() const;
    Decimal TotalNominal() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Bersihkan();
    void Muat();
    void IsiFaktur();
    void HitungTotal();
    void AlokasiBerubah(int column);
    void TerbayarBerubah(int column);
    void PostSemua();
    bool m_aturan = false;
};

int ShowBayarDetail(const TSisiForm& sisi, const QVariant& key, std::function<void()> onAfterSaved);
