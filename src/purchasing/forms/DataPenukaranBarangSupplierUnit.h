#pragma once
// The supplier exchange list ("Data Penukaran Barang Supplier", menu 29).
#include "trade/forms/DataPenukaranBarangForm.h"

class TfrmDataPenukaranBarangSupplier : public TfrmDataPenukaranBarang {
    Q_OBJECT
public:
    explicit TfrmDataPenukaranBarangSupplier(QWidget* parent = nullptr);

protected:
    QString NamaLaporan() const override { return QStringLiteral("PenukaranBarangSupplier"); }
};

void ShowDataPenukaranBarangSupplier();
