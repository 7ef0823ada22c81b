#include "app/MenuHooks.h"
#include "app/AboutUnit.h"
#include "app/MenuUtamaUnit.h"
#include "setup/GantiPasswordUnit.h"
#include "setup/LoginUnit.h"
#include "setup/SettingDBAkuntansiUnit.h"
#include "setup/SettingDBUnit.h"
#include "setup/SettingProgramUnit.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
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
    QAction* gantiPassword = frm.Action(QStringLiteral("_GantiPassword"));
    QObject::connect(gantiPassword, &QAction::triggered, &frm,
                     [gantiPassword] { ShowGantiPassword(gantiPassword); });
}

// The two database settings dialogs: the store one from the start-up connect loop
// and the "Database" action, the accounting one from its action (shown only in
// the editions with the accounting page). Backup and restore live in the store
// dialog.
void InstallSettingDBHooks(TfrmMenuUtama& frm) {
    frm.hooks.showSettingDB = [] { return ShowSettingDB(); };
    QObject::connect(frm.Action(QStringLiteral("_SettingDBAkuntansi")), &QAction::triggered, &frm,
                     [] { ShowSettingDBAkuntansi(); });
}

// The program settings dialog, from its action and after a sign-in while the
// company name is empty; saving it reloads the main window's background.
void InstallSettingProgramHooks(TfrmMenuUtama& frm) {
    QAction* setting = frm.Action(QStringLiteral("_Setting"));
    QObject::connect(setting, &QAction::triggered, &frm, [setting] { ShowSettingProgram(setting); });
    TfrmMenuUtama* main = &frm;
    ReloadMainBackground = [main] { main->ReloadBackground(); };
    QObject::connect(&frm, &QObject::destroyed, [] { ReloadMainBackground = {}; });
}

} // namespace

void InstallMenuHooks(TfrmMenuUtama& frm) {
    InstallSignInHooks(frm);
    InstallSettingDBHooks(frm);
    InstallSettingProgramHooks(frm);
    TfrmMenuUtama* main = &frm;
    frm.hooks.closeAllForms = [main] { CloseAllForms(main); };
    QObject::connect(frm.Action(QStringLiteral("_About")), &QAction::triggered, &frm, [] { ShowAbout(); });
    // A failed step is reported and tried again at the next start; the station still
    // reaches the sign-in, as the steps already applied stay applied.
    frm.hooks.upgradeDatabase = [] {
        try {
            UpgradeDatabase(*KsDB->FDBCon);
        } catch (const std::exception& e) {
            ShowDBError(nullptr, e);
        }
    };
    // Steps still to come, each set by the module that builds it:
    //   frm.hooks.showReminder    ShowReminderHutangPiutang(caller)
}
