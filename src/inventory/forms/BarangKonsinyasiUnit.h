#pragma once
// TfrmBarangKonsinyasi: consignment intake ("Barang Konsinyasi"), the stock
// adjustment entry for type 8: no type field, consignment items only, and a new
// line's held quantity is the stock card's balance of its warehouse up to the
// document's date. It moves stock and cost in its line's warehouse, as an
// adjustment does.
#include "inventory/forms/PenyesuaianStokUnit.h"

class TfrmBarangKonsinyasi : public TfrmPenyesuaianStok {
    Q_OBJECT
public:
    explicit TfrmBarangKonsinyasi(QWidget* parent = nullptr);
    bool Konsinyasi() const override { return true; }
    // Consignment goods once per storage place with their stock at the date.
    TFilterBarang FilterBarang() const override;

protected:
    Decimal QtyAda(const QString& kodebarang, int idgudang) override;
};

int ShowBarangKonsinyasi(const QString& key, std::function<void()> refresh);
