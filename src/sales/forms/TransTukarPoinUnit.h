#pragma once
// TfrmTransTukarPoin: a customer's points exchanged for rewards of the catalogue.
// Inside a sale it only chooses rewards into the sale's rewardpoin_penukaran_temp
// (the sale's save stores and charges them); stand-alone it stores a redemption of
// its own, whose number then becomes the dialog's key.
#include "forms/TransaksiForm.h"
#include <QDateTime>

class TJenisReward;
class QLineEdit;
class QRadioButton;
class QToolButton;
namespace db {
class EditGrid;
class Query;
} // namespace db

class TfrmTransTukarPoin : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmTransTukarPoin(QWidget* parent = nullptr);
    void FormCreate() override;
    void btnSimpanClick() override;
    void btnBatalClick() override;

    // Inside a sale: the sale's number (empty for one not yet stored) and customer.
    bool Penjualan = false;
    QString NoNota;
    int IdPelanggan = 0;

    void _OnClearFormExecute();
    void _OnLoadExecute();
    void _CariPelangganExecute(const QString& Keyword);
    void _CariRewardExecute();
    void SetJenis(const QString& Jenis); // "Gratis" or "Diskon Nominal"
    QString Jenis() const;
    // The points still free for rewards: the customer's stored balance, with what
    // this redemption (or this sale's stored redemptions) already holds, less the
    // rewards now chosen.
    qint64 SisaPoin();

    QWidget* pnlHeader;
    QLineEdit* edtPelanggan;
    QToolButton* btnCariPelanggan;
    QLineEdit* edtTotalPoin;
    TJenisReward* rgJenis;
    QRadioButton *rbGratis, *rbDiskon;
    db::EditGrid* dbgTemp;
    db::Query* qryTemp;
    QAction *_CariPelanggan, *_CariReward, *_SetGratis, *_SetDiskon;

    static const QString STabel; // rewardpoin_penukaran_temp

private:
    void IsiPelanggan(int Id);
    void Segarkan();
    qint64 m_saldo = 0; // the balance shown
};

// Stand-alone: Key = a redemption's number, or empty for a new one. The list's
// refresh runs after every save.
int ShowTransTukarPoin(const QVariant& Key, std::function<void()> Refresh = {});
// Inside a sale: chooses rewards into the caller's rewardpoin_penukaran_temp
// (created only when missing).
int ShowTransTukarPoinPenjualan(const QVariant& NoNota, const QVariant& IdPelanggan);
