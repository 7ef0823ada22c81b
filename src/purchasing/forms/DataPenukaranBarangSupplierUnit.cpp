/*
 * Sets up the shared exchange list for the supplier side: the constructor names the window and
 * points BukaEntri at the supplier entry, and the opener shows it under menu 29.
 */
#include "purchasing/forms/DataPenukaranBarangSupplierUnit.h"
#include "inventory/forms/SortirPanel.h"
#include "purchasing/forms/PenukaranBarangSupplierUnit.h"

TfrmDataPenukaranBarangSupplier::TfrmDataPenukaranBarangSupplier(QWidget* parent)
    : TfrmDataPenukaranBarang(NSisiPenukaran::Supplier, parent) {
    setObjectName(QStringLiteral("frmDataPenukaranBarangSupplier"));
    setWindowTitle(QStringLiteral("Data Penukaran Barang Supplier"));
    BukaEntri = [](const QString& key, const QString& mode, std::function<void()> refresh) {
        ShowPenukaranBarangSupplier(key, mode, std::move(refresh));
    };
}

void ShowDataPenukaranBarangSupplier() {
    // ShowList can give back null, so the sort panel is collapsed only on a form that is really
    // there.
    if (auto* f = ShowList(QStringLiteral("TfrmDataPenukaranBarangSupplier"), 29,
                           [] { return new TfrmDataPenukaranBarangSupplier; }))
        static_cast<TfrmDataPenukaranBarang*>(f)->pnlSortir->SetCollapsed(true);
}
