#pragma once
// The redemption list ("Data Penukaran Poin", menu 39): every redeemed reward row
// of a period; adds, edits and deletes the redemptions made without a sale.
#include "forms/DataDtlOptForm.h"

class TfrmDataPenukaranPoin : public TfrmDataDtlOpt {
    Q_OBJECT
public:
    explicit TfrmDataPenukaranPoin(QWidget* parent = nullptr);

    // Opens the redemption dialog (empty key: new) with the list's filter as
    // refresh (replaceable for tests).
    static std::function<void(const QString& key, std::function<void()> refresh)> BukaEntri;

    void FormCreate() override;
    void _FilterExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;

    static const QString STanpaPenjualan;  // the question before a new redemption
    static const QString SBerhasilDihapus; // "Data berhasil dihapus"
    static const QString SGagalDihapus;    // "Data gagal dihapus"
};

void ShowDataPenukaranPoin();
