/*
 * Turns the shared exchange list into its customer-side window: the constructor picks the side,
 * sets the names and supplies the callback through which the inherited code opens an entry.
 */
#include "sales/forms/DataPenukaranBarangPembeliUnit.h"
#include "inventory/forms/SortirPanel.h"
#include "sales/forms/PenukaranBarangPembeliUnit.h"

TfrmDataPenukaranBarangPembeli::TfrmDataPenukaranBarangPembeli(QWidget* parent)
    : TfrmDataPenukaranBarang(NSisiPenukaran::Pelanggan, parent) {
    setObjectName(QStringLiteral("frmDataPenukaranBarangPembeli"));
    setWindowTitle(QStringLiteral("Data Penukaran Barang Pelanggan"));
    BukaEntri = [](const QString& key, const QString& mode, std::function<void()> refresh) {
        ShowPenukaranBarangPembeli(key, mode, std::move(refresh));
    };
}

void ShowDataPenukaranBarangPembeli() {
    // ShowList may give no window, so the pointer is tested before the sort panel is collapsed.
    if (auto* f = ShowList(QStringLiteral("TfrmDataPenukaranBarangPembeli"), 28,
                           [] { return new TfrmDataPenukaranBarangPembeli; }))
        static_cast<TfrmDataPenukaranBarang*>(f)->pnlSortir->SetCollapsed(true);
}
