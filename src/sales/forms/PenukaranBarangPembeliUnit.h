#pragma once
// The customer exchange entry ("Penukaran Barang Pelanggan"): the exchange entry
// on the customer side, the returned goods optionally taken from a sale.
#include "trade/forms/PenukaranBarangForm.h"
#include <functional>

class TfrmPenukaranBarangPembeli : public TfrmPenukaranBarang {
    Q_OBJECT
public:
    explicit TfrmPenukaranBarangPembeli(QWidget* parent = nullptr);

    // The sale picker (keyword in, the chosen sale out): the sale list's picker,
    // replaceable for tests.
    static std::function<TPilihanDokumen(const QString& keyword)> PilihJual;

protected:
    TPilihanDokumen PilihDokumen(const QString& keyword) override;
    bool PilihPihak(const QString& keyword, QVariant& id, QString& nama) override;
    TDataBarang CariKembaliTanpaDokumen(const QString& keyword) override;
    QString InfoTanpaDokumen() const override;
};

// Key: an exchange number, or empty for a new exchange; Mode "Ubah" edits it, any
// other text records its exchange phase. The list's refresh runs after each save.
int ShowPenukaranBarangPembeli(const QString& Key, const QString& Mode, std::function<void()> OnAfterSaved);
