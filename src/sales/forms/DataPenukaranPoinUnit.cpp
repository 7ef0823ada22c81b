/*
 * Lists point redemptions for a period and lets the user add, change or delete those not tied to a
 * sale. The filter action builds the statement from the two date fields and reloads the grid;
 * adding, editing and deleting trigger that same action once their work is done, so the grid
 * follows the database. A filled nonota marks a row as belonging to a sale, and both editing and
 * deleting refuse such a row.
 */
#include "sales/forms/DataPenukaranPoinUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "sales/PoinUnit.h"
#include "sales/forms/TransTukarPoinUnit.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include <QDateTimeEdit>

const QString TfrmDataPenukaranPoin::STanpaPenjualan =
    QStringLiteral("Menu ini digunakan untuk penukaran poin meski tanpa melaui penjualan!!");
const QString TfrmDataPenukaranPoin::SBerhasilDihapus = QStringLiteral("Data berhasil dihapus");
const QString TfrmDataPenukaranPoin::SGagalDihapus = QStringLiteral("Data gagal dihapus");

// Static, so one function serves all windows of the class; a replacement stays in force until it
// is set back.
std::function<void(const QString&, std::function<void()>)> TfrmDataPenukaranPoin::BukaEntri =
    [](const QString& key, std::function<void()> refresh) { ShowTransTukarPoin(key, std::move(refresh)); };

TfrmDataPenukaranPoin::TfrmDataPenukaranPoin(QWidget* parent) : TfrmDataDtlOpt(parent) {
    setObjectName(QStringLiteral("frmDataPenukaranPoin"));
    setWindowTitle(QStringLiteral("Data Penukaran Poin"));
    using F = db::GridColumn::Footer;
    dbgDaftar->setColumns({
        {"nomor", "Nomor", true, true, false, {}, 140, F::Count},
        {"tanggal", "Tanggal", true, true, false, {}, 130},
        {"jumlahpoin", "Jumlah Poin", true, true, false, {}, 0, F::Sum},
        {"jenisreward", "Jenis Reward"},
        {"nilaipenukaran", "Nilai Penukaran"},
        {"diskonnominal", "Diskon (Rp)"},
        {"kode", "Kode Barang"},
        {"namabarang", "Nama Barang", true, true, false, {}, 200},
        {"hargapokok", "Harga Pokok"},
        {"hargajual", "Harga Jual"},
    });
    pnlCari->hide();
    pnlDetail->hide();
}

void TfrmDataPenukaranPoin::FormCreate() {
    SetRights(MenuPoin);
    TfrmDataDtlOpt::FormCreate();
}

void TfrmDataPenukaranPoin::_FilterExecute() {
    // The whole of both days, as a range on the stored time.
    BaseSQL.clear();
    // BaseSQL is left empty, so this text has to be the complete statement, not just a condition.
    WhereSQL = SqlDataPenukaranPoin(dtp1->date(), dtp2->date());
    BacaDaftar();
}

void TfrmDataPenukaranPoin::_InsertExecute() {
    TfrmData::_InsertExecute();
    if (!Confirm(STanpaPenjualan))
        return;
    // The empty key asks for a new redemption. The list is reloaded once more after the call
    // returns, so it is current even if the callback did not run.
    BukaEntri(QString(), [this] { _Filter->trigger(); });
    _Filter->trigger();
}

void TfrmDataPenukaranPoin::_EditExecute() {
    if (!HasRow())
        return;
    TfrmData::_EditExecute();
    if (!qryDaftar->isNull(QStringLiteral("nonota"))) {
        ShowWarning(SDiubahMelaluiPenjualan);
        return;
    }
    BukaEntri(qryDaftar->asString(QStringLiteral("nomor")), [this] { _Filter->trigger(); });
    _Filter->trigger();
}

void TfrmDataPenukaranPoin::_DeleteExecute() {
    if (!HasRow())
        return;
    if (!RightHapus)
        AbortWithError(SAksesDitolak);
    if (!qryDaftar->isNull(QStringLiteral("nonota"))) {
        ShowWarning(SDihapusMelaluiPenjualan);
        return;
    }
    if (!Confirm(QStringLiteral("Yakin akan menghapus data?")))
        return;
    const QString nomor = qryDaftar->asString(QStringLiteral("nomor"));
    // ok turns true only after the delete has returned; a std::exception leaves it false and leads
    // to the failure message. The reload at the end runs either way, so the grid shows what is
    // really stored.
    bool ok = false;
    try {
        HapusPenukaranPoin(*KsDB->FDBCon, nomor);
        ok = true;
    } catch (const std::exception&) {
    }
    if (ok)
        ShowInfo(SBerhasilDihapus);
    else
        ShowError(SGagalDihapus);
    _Filter->trigger();
}

void ShowDataPenukaranPoin() {
    ShowList(QStringLiteral("TfrmDataPenukaranPoin"), MenuPoin, [] { return new TfrmDataPenukaranPoin; });
}
