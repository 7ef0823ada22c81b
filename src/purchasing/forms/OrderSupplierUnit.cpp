/*
 * Ties the shared order window and list to the supplier side: both openers take their settings
 * from SisiFormOrderSupplier, and the list opens its entries through ShowOrderSupplier.
 */
#include "purchasing/forms/OrderSupplierUnit.h"

int ShowOrderSupplier(const QVariant& Key, std::function<void()> OnAfterSaved) {
    return ShowOrder(
        SisiFormOrderSupplier(), [] { return new TfrmOrderSupplier; }, Key, std::move(OnAfterSaved));
}

void TfrmDataOrderSupplier::BukaOrder(const QVariant& Key, std::function<void()> refresh) {
    ShowOrderSupplier(Key, std::move(refresh));
}

void ShowDataOrderSupplier() {
    const TSisiFormOrder& s = SisiFormOrderSupplier();
    ShowList(QLatin1String(s.KelasDaftar), s.Data.Menu, [] { return new TfrmDataOrderSupplier; });
}
