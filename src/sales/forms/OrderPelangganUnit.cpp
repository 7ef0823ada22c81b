/*
 * Binds the shared order window and order list to the customer side: the openers pass that side's
 * settings and a factory to the base functions, and the list opens its orders through
 * ShowOrderPelanggan.
 */
#include "sales/forms/OrderPelangganUnit.h"

int ShowOrderPelanggan(const QVariant& Key, std::function<void()> OnAfterSaved) {
    return ShowOrder(
        SisiFormOrderPelanggan(), [] { return new TfrmOrderPelanggan; }, Key, std::move(OnAfterSaved));
}

void TfrmDataOrderPelanggan::BukaOrder(const QVariant& Key, std::function<void()> refresh) {
    ShowOrderPelanggan(Key, std::move(refresh));
}

void ShowDataOrderPelanggan() {
    const TSisiFormOrder& s = SisiFormOrderPelanggan();
    ShowList(QLatin1String(s.KelasDaftar), s.Data.Menu, [] { return new TfrmDataOrderPelanggan; });
}
