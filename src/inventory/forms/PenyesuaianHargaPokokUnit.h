#pragma once
// TfrmPenyesuaianHargaPokok: the cost rebuild of a range of days (HitungUlangHppUnit)
// with two progress bars and "Batal" to stop it between documents. The run works
// on a connection of its own, which nothing else uses while it lasts.
#include "forms/TransaksiForm.h"
#include <QVariant>
#include <functional>

class QProgressBar;
class TPeriodPanel;
class QDateTimeEdit;

class TfrmPenyesuaianHargaPokok : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmPenyesuaianHargaPokok(QWidget* parent = nullptr);

    TPeriodPanel* pnlPeriode;
    QDateTimeEdit* dtp1; // "Dari"
    QDateTimeEdit* dtp2; // "Sampai"
    QPushButton* btnPenyesuaianHPP;
    QProgressBar* pbLoading;
    QProgressBar* pbLoadingDetail;

    void FormCreate() override;
    void btnBatalClick() override;
    bool FormCloseQuery() override;
    void btnPenyesuaianHPPClick();
    bool Berjalan() const { return m_berjalan; }

private:
    bool m_berjalan = false;
    bool m_batal = false;
};

// The main menu's opener (menu 46): the right to add (no key) or edit, then the
// window, modal.
void ShowPenyesuaianHargaPokok(const QVariant& Key = {}, std::function<void()> OnAfterSaved = {});
