#include "app/MenuHooks.h"
#include "app/AboutUnit.h"
#include "app/MenuUtamaUnit.h"
#include "finance/forms/DataHutangUnit.h"
#include "finance/forms/DataJurnalPendingUnit.h"
#include "finance/forms/DataPembayaranUnit.h"
#include "finance/forms/FinanceFormUnit.h"
#include "finance/forms/JurnalSettingUnit.h"
#include "finance/forms/KasFormUnit.h"
#include "finance/forms/LapForecastUnit.h"
#include "finance/forms/LaporanMarginKotorUnit.h"
#include "finance/forms/ReminderHutangPiutangUnit.h"
#include "forms/DataForm.h"
#include "inventory/forms/AktifitasBarangUnit.h"
#include "inventory/forms/DataMutasiBarangUnit.h"
#include "inventory/forms/DataPenyesuaianStokUnit.h"
#include "inventory/forms/KartuStokUnit.h"
#include "inventory/forms/LaporanStokUnit.h"
#include "inventory/forms/MutasiBarangUnit.h"
#include "inventory/forms/PenyesuaianHargaPokokUnit.h"
#include "inventory/forms/PenyesuaianStokUnit.h"
#include "inventory/forms/UtilityPenyesuaianStokMinusUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "masterdata/forms/CetakBarcodeUnit.h"
#include "masterdata/forms/DataBarangUnit.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "masterdata/forms/LapDaftarBarangUnit.h"
#include "purchasing/forms/DataBeliUnit.h"
#include "purchasing/forms/DataPenukaranBarangSupplierUnit.h"
#include "purchasing/forms/DataReturBeliUnit.h"
#include "purchasing/forms/OrderSupplierUnit.h"
#include "sales/forms/DataJualUnit.h"
#include "sales/forms/DataPenukaranBarangPembeliUnit.h"
#include "sales/forms/DataPenukaranPoinUnit.h"
#include "sales/forms/DataReturJualUnit.h"
#include "sales/forms/LapKasirUnit.h"
#include "sales/forms/LaporanKasirUnit.h"
#include "sales/forms/OrderPelangganUnit.h"
#include "sales/forms/PenjualanPOSUnit.h"
#include "sales/forms/ReturJualUnit.h"
#include "sales/forms/RewardUnit.h"
#include "sales/forms/TransBarterUnit.h"
#include "setup/DataUserLevelUnit.h"
#include "setup/DataUserUnit.h"
#include "setup/GantiPasswordUnit.h"
#include "setup/LoginUnit.h"
#include "setup/SettingDBAkuntansiUnit.h"
#include "setup/SettingDBUnit.h"
#include "setup/SettingProgramUnit.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/SimpanSekali.h"
#include "units/TypeUnit.h"
#include <QAction>

namespace {

// The shared settings, the sign-in with the rights of the user's level, and the
// change of password. The station's warehouse and the post-sign-in steps are the
// main window's own (FormShow, SetLogin).
void InstallSignInHooks(TfrmMenuUtama& frm) {
    frm.hooks.loadSettings = [] { LoadSettings(*KsDB->FDBCon); };
    frm.hooks.showLogin = [] { return ShowLogin(); };
    frm.hooks.hasRight = [](int menu) { return HasRight(menu, haStatus); };
}

// The store database settings dialog from the start-up connect loop and the
// "Database" action. Backup and restore live in it.
void InstallSettingDBHooks(TfrmMenuUtama& frm) {
    frm.hooks.showSettingDB = [] { return ShowSettingDB(); };
}

// What each main-menu action opens: one row per action whose window exists. An
// action without a row stays disabled. Openers of lists and reports check the
// right themselves and reuse an open window of their class.
struct TOpenerRow {
    const char* action;
    std::function<void(TfrmMenuUtama&)> open;
};

const QList<TOpenerRow>& OpenerTable() {
    static const QList<TOpenerRow> rows = {
        {"_GantiPassword",
         [](TfrmMenuUtama& f) { ShowGantiPassword(f.Action(QStringLiteral("_GantiPassword"))); }},
        {"_Setting", [](TfrmMenuUtama& f) { ShowSettingProgram(f.Action(QStringLiteral("_Setting"))); }},
        {"_SettingDBAkuntansi", [](TfrmMenuUtama&) { ShowSettingDBAkuntansi(); }},
        {"_About", [](TfrmMenuUtama&) { ShowAbout(); }},
        {"_UserLevel", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataUserLevel); }},
        {"_User", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataUser); }},
        // The reference lists and the customers; a list that cannot open says why.
        {"_Jabatan", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataJabatan); }},
        {"_Karyawan", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataKaryawan); }},
        {"_Pelanggan", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataPelanggan); }},
        {"_Supplier", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataSupplier); }},
        {"_Gudang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataGudang); }},
        {"_Termin", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataTermin); }},
        {"_Kategori", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataKategoriBarang); }},
        {"_Satuan", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataSatuan); }},
        {"_Merk", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataMerk); }},
        {"_Tipe", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataTipe); }},
        {"_Bank", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataBank); }},
        {"_Barang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataBarang); }},
        {"_CetakBarcode",
         [](TfrmMenuUtama& f) { ShowCetakBarcode(f.Action(QStringLiteral("_CetakBarcode"))); }},
        // Payments, receipts and the open debts and receivables.
        {"_DataHutang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataHutang); }},
        {"_PembayaranHutang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataPembayaranHutang); }},
        {"_DataPiutang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataPiutang); }},
        {"_PenerimaanPiutang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataPenerimaanPiutang); }},
        {"_ArusKas", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowKas); }},
        {"_JurnalSetting", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowJurnalSetting); }},
        {"_DataJurnal", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataJurnalPending); }},
        // Stock documents.
        {"_PenyesuaianStok", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataPenyesuaianStok); }},
        {"_BarangKonsinyasi", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataBarangKonsinyasi); }},
        {"_MutasiStok", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataMutasiBarang); }},
        {"_DaftarBarang",
         [](TfrmMenuUtama& f) { ShowLapDaftarBarang(f.Action(QStringLiteral("_DaftarBarang"))); }},
        // Stock reports and the cost utilities.
        {"_LaporanStok", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowLaporanStok); }},
        // Transaction reports and the sales forecast.
        {"_LaporanMarginKotor", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowLaporanMarginKotor); }},
        {"_Forecast", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowLapForecast); }},
        {"_KartuStok", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowKartuStok); }},
        {"_AktifitasBarang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowAktifitasBarang); }},
        {"_PembelianBarang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataBeli); }},
        {"_DataPOJual", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataOrderPelanggan); }},
        {"_DataPOBeli", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataOrderSupplier); }},
        {"_ReturBeli", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataReturBeli); }},
        {"_PenyesuaianHargaPokok",
         [](TfrmMenuUtama&) { RunHandler(nullptr, [] { ShowPenyesuaianHargaPokok(); }); }},
        {"_PenyesuaianStokMinus",
         [](TfrmMenuUtama&) { RunHandler(nullptr, [] { ShowPenyesuaianStokMinus(); }); }},
        // The cashier screen (also opened at sign-in for a cashier of level 2).
        {"_PenjualanPOS", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowPenjualanPOS); }},
        {"_PenukaranBarangPembeli",
         [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataPenukaranBarangPembeli); }},
        {"_PenukaranBarangSupplier",
         [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataPenukaranBarangSupplier); }},
        {"_PenjualanBarang", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataJual); }},
        // Loyalty points: the rewards catalogue, the redemption list, the barter settings.
        {"_Poin", [](TfrmMenuUtama&) { RunHandler(nullptr, [] { ShowReward(); }); }},
        {"_DataPenukaranPoin", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataPenukaranPoin); }},
        {"_Barter", [](TfrmMenuUtama&) { RunHandler(nullptr, [] { ShowTransBarter(); }); }},
        // Sales returns and the counter's reports.
        {"_ReturJual", [](TfrmMenuUtama&) { RunHandler(nullptr, ShowDataReturJual); }},
        {"_LaporanKasir", [](TfrmMenuUtama&) { RunHandler(nullptr, [] { ShowLaporanKasir(); }); }},
    };
    return rows;
}

// Saving the program settings reloads the main window's background; the cashier
// screen opens them from its picture.
void InstallSettingProgramHooks(TfrmMenuUtama& frm) {
    TfrmMenuUtama* main = &frm;
    ReloadMainBackground = [main] { main->ReloadBackground(); };
    QObject::connect(&frm, &QObject::destroyed, [] { ReloadMainBackground = {}; });
    TfrmPenjualanPOS::PengaturanProgram = [] { ShowSettingProgram(); };
}

// The windows that pick items sit beside the item lookup window in the library
// order, so the application hands it to them.
void InstallItemLookupHooks() {
    const auto lookup = [](const QString& keyword, const TFilterBarang& filter) {
        return CariBarang(keyword, filter);
    };
    CariBarangPOS = lookup;
    CariBarangStok = lookup;
    TfrmPenyesuaianStok::PilihBarang = lookup;
    TfrmReturJual::PilihBarang = [](const QString& keyword, const QString& nonota) {
        return CariBarangTransaksi(keyword, NSumberTransaksi::stReturJual, nonota);
    };
    TfrmLapKasir::PilihUser = [](const QString& keyword) {
        const TDataUser u = PilihDataUser(keyword);
        return std::make_pair(u.IdUser, u.Nama);
    };
    TfrmMutasiBarang::PilihBarang = lookup;
}

} // namespace

void InstallMenuHooks(TfrmMenuUtama& frm) {
    InstallSignInHooks(frm);
    InstallSettingDBHooks(frm);
    InstallSettingProgramHooks(frm);
    TfrmMenuUtama* main = &frm;
    frm.hooks.closeAllForms = [main] { CloseAllForms(main); };
    for (const TOpenerRow& row : OpenerTable())
        frm.SetOpener(QString::fromLatin1(row.action), [main, open = row.open] { open(*main); });
    // A failed step is reported and tried again at the next start; the station still
    // reaches the sign-in, as the steps already applied stay applied.
    frm.hooks.upgradeDatabase = [] {
        try {
            UpgradeDatabase(*KsDB->FDBCon);
            HapusTokenSimpanLama(*KsDB->FDBCon);
        } catch (const std::exception& e) {
            ShowDBError(nullptr, e);
        }
    };
    // A kind whose prefix another row already holds gets no row; that is told as the
    // numbering check always tells it, and the start goes on.
    frm.hooks.ensureNumbering = [] {
        try {
            const QStringList taken = EnsureNumbering(*KsDB->FDBCon);
            if (!taken.isEmpty())
                ShowWarning(taken.join(QStringLiteral("\r\n")));
        } catch (const std::exception& e) {
            ShowDBError(nullptr, e);
        }
    };
    frm.hooks.showReminder = [](const QString& caller) {
        RunHandler(nullptr, [caller] { ShowReminderHutangPiutang(caller); });
    };
    // The finance lists bring the accounting connection up through its dialog.
    SettingDBAkuntansiHook = [] { return ShowSettingDBAkuntansi(); };
    InstallItemLookupHooks();
}
