#pragma once
// The opening-stock import: the import window whose save writes one posted stock
// adjustment of type 1 in one transaction.
#include "masterdata/forms/ImportUnit.h"

class TfrmStokAwal : public TfrmImport {
    Q_OBJECT
public:
    explicit TfrmStokAwal(QWidget* parent = nullptr, QObject* owner = nullptr)
        : TfrmImport(NImpor::imStokAwal, parent, owner) {}

protected:
    bool Tulis(const TDataImpor& data) override;
};

// Needs the right to add on menu 15 (no key) or to edit (a key).
int ShowStokAwal(const QVariant& key = {}, std::function<void()> afterSaved = {});
