/*
 * Gives the shared exchange entry its supplier side. The overrides answer the base's searches from
 * a typed keyword: a purchase from the purchase picker, a supplier from the supplier list, or,
 * without a purchase, goods from the BS warehouse.
 */
#include "purchasing/forms/PenukaranBarangSupplierUnit.h"
#include "masterdata/DataMasterUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "purchasing/forms/DataBeliUnit.h"

TfrmPenukaranBarangSupplier::TfrmPenukaranBarangSupplier(QWidget* parent)
    : TfrmPenukaranBarang(NSisiPenukaran::Supplier, parent) {
    setObjectName(QStringLiteral("frmPenukaranBarangSupplier"));
    setWindowTitle(QStringLiteral("Penukaran Barang Supplier"));
}

TfrmPenukaranBarang::TPilihanDokumen TfrmPenukaranBarangSupplier::PilihDokumen(const QString& keyword) {
    const TDataBeli b = PilihDataBeli(keyword);
    // A purchase is taken only with its supplier invoice number, which the field shows.
    if (b.nofaktur.isEmpty() || b.nonota.isEmpty())
        return {};
    return {b.nofaktur, b.nonota, QVariant(b.idsupplier), b.namasupplier};
}

bool TfrmPenukaranBarangSupplier::PilihPihak(const QString& keyword, QVariant& id, QString& nama) {
    // Both outputs are overwritten whatever the outcome, so a caller must go by the result and not
    // by the old values.
    const TDataSupplier s = PilihDataSupplier(keyword);
    id = s.idsupplier;
    nama = s.nama;
    return !id.isNull();
}

TDataBarang TfrmPenukaranBarangSupplier::CariKembaliTanpaDokumen(const QString& keyword) {
    // Goods held in the BS warehouse, not yet returned, priced at their cost.
    TFilterBarang f;
    f.IdGudang = IdGudangBS.toInt();
    f.Grup = QStringLiteral("Barang");
    f.TabelTemp = NTabelTemp::ttGudangBS;
    f.StokDiAtasNol = true;
    TDataBarang b = CariBarangLookup(keyword, f);
    // Changes this copy only: an item costing 8,000 and sold at 10,000 comes back with 8,000 in
    // both price fields.
    b.hargajual = b.hargapokok;
    return b;
}

QString TfrmPenukaranBarangSupplier::InfoTanpaDokumen() const {
    return QStringLiteral("Pegembelian barang dilakukan tanpa mengambil no faktur");
}

int ShowPenukaranBarangSupplier(const QString& Key, const QString& Mode, std::function<void()> OnAfterSaved) {
    return BukaPenukaran<TfrmPenukaranBarangSupplier>(QStringLiteral("TfrmPenukaranBarangSupplier"), Key,
                                                      Mode, std::move(OnAfterSaved));
}
