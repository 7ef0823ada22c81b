#pragma once
// The customer exchange list ("Data Penukaran Barang Pelanggan", menu 28).
#include "trade/forms/DataPenukaranBarangForm.h"

class TfrmDataPenukaranBarangPembeli : public TfrmDataPenukaranBarang {
    Q_OBJECT
public:
    explicit TfrmDataPenukaranBarangPembeli(QWidget* parent = nullptr);

protected:
    QString NamaLaporan() const override { return QStringLiteral("PenukaranBarangPelanggan"); }
};

void ShowDataPenukaranBarangPembeli();
