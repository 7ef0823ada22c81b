#pragma once
// The customer order window and list: the order base classes with the customer side.
#include "trade/forms/DataOrderForm.h"
#include "trade/forms/OrderForm.h"

class TfrmOrderPelanggan : public TfrmOrder {
    Q_OBJECT
public:
    explicit TfrmOrderPelanggan(QWidget* parent = nullptr) : TfrmOrder(SisiFormOrderPelanggan(), parent) {}
};

class TfrmDataOrderPelanggan : public TfrmDataOrder {
    Q_OBJECT
public:
    explicit TfrmDataOrderPelanggan(QWidget* parent = nullptr)
        : TfrmDataOrder(SisiFormOrderPelanggan(), parent) {}

protected:
    void BukaOrder(const QVariant& Key, std::function<void()> refresh) override;
};

int ShowOrderPelanggan(const QVariant& Key, std::function<void()> OnAfterSaved);
void ShowDataOrderPelanggan();
