#pragma once
// The open debts and receivables: one read-only list class by side (TfrmDataHutang,
// TfrmDataPiutang by their class name) over the balance statement of the
// widget-free part: every credit invoice still open (or settled too), its days
// past due, paid and remaining; filtered by date or not and by one party or all;
// opens the payment or receipt entry for a new document. Below the list, the lines
// of the current invoice.
#include "finance/forms/FinanceFormUnit.h"
#include "forms/DataDtlOptForm.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class TfrmDataHutangPiutang : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmDataHutangPiutang(const TSisiForm& sisi, QWidget* parent = nullptr,
                                   QObject* owner = nullptr);

    const TSisiForm& Sisi;
    QGroupBox* rgAbaikanTanggal;
    QRadioButton* rbAbaikanTanggal; // "Abaikan Tanggal"
    QRadioButton* rbGunakanTanggal; // "Gunakan Tanggal"
    QCheckBox* chkNilaiNol;         // "Tampilkan Hutang / Piutang Sudah Lunas"
    QLineEdit* edtPihak;            // edtSupplier / edtPelanggan: the chosen party's name
    QPushButton* btnOptCariPihak;
    QCheckBox* chkOptSemuaPihak;
    QAction* _Pembayaran;   // "PEMBAYARAN" / "PENERIMAAN"
    QAction* _TambahHutang; // "HUTANG" / "PIUTANG": nothing
    QVariant IdPihak;
    db::Query* qryDetail; // the current invoice's lines
    db::Grid* dbgDetail;

    void FormCreate() override;
    void FormShow() override;
    void _FilterExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override {}
    void _DeleteExecute() override {}
    void _PembayaranExecute();
    void rgAbaikanTanggalClick();
    void chkOptSemuaPihakClick();
    void btnOptCariPihakClick();
    void dsDaftarDataChange(int field = -1) override;
    void BacaDetail();
};

void ShowDataHutang();
void ShowDataPiutang();
