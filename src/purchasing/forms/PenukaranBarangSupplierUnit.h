#pragma once
// The supplier exchange entry ("Penukaran Barang Supplier"): the exchange entry on
// the supplier side, the returned goods optionally taken from a purchase.
#include "trade/forms/PenukaranBarangForm.h"
#include <functional>

class TfrmPenukaranBarangSupplier : public TfrmPenukaranBarang {
    Q_OBJECT
public:
    explicit TfrmPenukaranBarangSupplier(QWidget* parent = nullptr);

protected:
    TPilihanDokumen PilihDokumen(const QString& keyword) override;
    bool PilihPihak(const QString& keyword, QVariant& id, QString& nama) override;
    TDataBarang CariKembaliTanpaDokumen(const QString& keyword) override;
    QString InfoTanpaDokumen() const override;
};

int ShowPenukaranBarangSupplier(const QString& Key, const QString& Mode, std::function<void()> OnAfterSaved);
