/*
 * Fits the shared exchange entry to the customer side: it answers where the sale, the customer and
 * a returned item without a sale come from, and leaves the rest to TfrmPenukaranBarang. The item
 * lookup depends on IdPihak, the chosen party, for its price level.
 */
#include "sales/forms/PenukaranBarangPembeliUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "sales/forms/DataJualUnit.h"
#include "units/KsDBModule.h"

std::function<TfrmPenukaranBarang::TPilihanDokumen(const QString&)> TfrmPenukaranBarangPembeli::PilihJual =
    [](const QString& keyword) {
        const TDataJual j = PilihDataJual(keyword);
        if (j.nonota.isEmpty())
            return TPilihanDokumen{};
        // The sale number fills the first two fields. A sale without a customer passes a null
        // QVariant, so that 0 is not taken for a customer's id.
        return TPilihanDokumen{j.nonota, j.nonota, j.idpelanggan > 0 ? QVariant(j.idpelanggan) : QVariant(),
                               j.namapelanggan};
    };

TfrmPenukaranBarangPembeli::TfrmPenukaranBarangPembeli(QWidget* parent)
    : TfrmPenukaranBarang(NSisiPenukaran::Pelanggan, parent) {
    setObjectName(QStringLiteral("frmPenukaranBarangPembeli"));
    setWindowTitle(QStringLiteral("Penukaran Barang Pelanggan"));
}

TfrmPenukaranBarang::TPilihanDokumen TfrmPenukaranBarangPembeli::PilihDokumen(const QString& keyword) {
    // Calling an emptied std::function would throw; an unset picker counts as nothing chosen.
    return PilihJual ? PilihJual(keyword) : TPilihanDokumen{};
}

bool TfrmPenukaranBarangPembeli::PilihPihak(const QString& keyword, QVariant& id, QString& nama) {
    const TDataPelanggan p = PilihDataPelanggan(keyword);
    id = p.idpelanggan;
    nama = p.nama;
    return !id.isNull();
}

TDataBarang TfrmPenukaranBarangPembeli::CariKembaliTanpaDokumen(const QString& keyword) {
    // Goods at the customer's price level, a row per warehouse they are kept in.
    auto q = OpenReadOnlyQuery(
        QStringLiteral("SELECT idharga FROM pelanggan WHERE idpelanggan = %1").arg(IdPihak.toInt()),
        &Connection());
    TFilterBarang f;
    // A null IdPihak asks for customer 0; when no row answers, the price level is 0.
    f.IdHarga = q->isEmpty() ? 0 : q->value(0, 0).toInt();
    f.Grup = QStringLiteral("Barang");
    return CariBarangLookup(keyword, f);
}

QString TfrmPenukaranBarangPembeli::InfoTanpaDokumen() const {
    return QStringLiteral("Pengembalian barang dilakukan tanpa mengambil no faktur");
}

int ShowPenukaranBarangPembeli(const QString& Key, const QString& Mode, std::function<void()> OnAfterSaved) {
    return BukaPenukaran<TfrmPenukaranBarangPembeli>(QStringLiteral("TfrmPenukaranBarangPembeli"), Key, Mode,
                                                     std::move(OnAfterSaved));
}
