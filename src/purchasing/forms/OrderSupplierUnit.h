#pragma once
// The supplier order window and list: the order base classes with the supplier side.
#include "trade/forms/DataOrderForm.h"
#include "trade/forms/OrderForm.h"

class TfrmOrderSupplier : public TfrmOrder {
    Q_OBJECT
public:
    explicit TfrmOrderSupplier(QWidget* parent = nullptr) : TfrmOrder(SisiFormOrderSupplier(), parent) {}
};

class TfrmDataOrderSupplier : public TfrmDataOrder {
    Q_OBJECT
public:
    explicit TfrmDataOrderSupplier(QWidget* parent = nullptr)
        : TfrmDataOrder(SisiFormOrderSupplier(), parent) {}

protected:
    void BukaOrder(const QVariant& Key, std::function<void()> refresh) override;
};

int ShowOrderSupplier(const QVariant& Key, std::function<void()> OnAfterSaved);
void ShowDataOrderSupplier();
