#pragma once
// TfrmLapKasir: the cashier's shift closing ("Laporan Shift Kasir"), opened from
// the cashier screen (F10). Shows what the previous closing of the day handed
// over, the cashier's takings since the other cashier's latest closing and the
// cash counted, and saves one `lapkasir` row (printed as document kind 15).
// Opening it again the same day shows the cashier's latest closing for correction.
#include "forms/TransaksiForm.h"
#include "sales/LapKasirData.h"
#include <functional>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QToolButton;
class TEditAngka;

class TfrmLapKasir : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmLapKasir(QWidget* parent = nullptr);

    QDateTimeEdit* dtpTanggal;
    TEditAngka *edtSaldoSebelumCash, *edtSaldoSebelumNonCash, *edtSaldoSebelumPiutang;
    TEditAngka *edtSaldoCash, *edtSaldoNonCash, *edtSaldoPiutang;
    TEditAngka* edtSaldoSebenarnya;
    QLineEdit* edtUser;
    QToolButton* btnCariUser;
    QCheckBox* chkCetak;

    // The closing shown: Id 0 for a new one. The amounts are kept exact here; the
    // edits show them and write back only what the cashier types.
    TLapKasir Lap;

    // The user picker (keyword -> id and name; a null id when nothing was chosen);
    // bound by the application.
    static inline std::function<std::pair<QVariant, QString>(const QString&)> PilihUser;

    void _OnClearFormExecute();
    // Key: a user id; that user's closing of today when there is one to correct.
    void _OnLoadExecute();
    void btnSimpanClick() override;
    // After the question a loaded closing closes and a new one is computed afresh.
    void btnBatalClick() override;
    void btnCariUserClick();
    void SetUser(const QVariant& id, const QString& nama);

private:
    void Tampilkan();
};

// Key: Null for a new closing (the add right on menu 20), else a user id whose
// closing of today is loaded (the edit right).
int ShowLapKasir(const QVariant& Key, std::function<void()> OnAfterSaved = {});
