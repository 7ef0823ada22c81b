#pragma once
// The store database settings dialog: where a station learns where the store
// database lives, creates a missing one with its seed data, saves the settings
// into section "database" of "setting.ini", and backs the database up or
// restores it. Every command works on the store connection FDBCon with the
// values typed in the dialog.
#include "setup/BuatDatabaseUnit.h"
#include "setup/SettingKoneksiForm.h"

class QGroupBox;
class QToolButton;

class TfrmSettingDB : public TfrmSettingKoneksi {
    Q_OBJECT
public:
    explicit TfrmSettingDB(QWidget* parent = nullptr);

    QLabel* lblKeterangan;
    QLabel* lblDirBackup;
    QLineEdit* edtDirBackup;
    QToolButton* btnDirBackup;
    QPushButton* btnBuatDB;
    QPushButton* btnFillMasterData;
    QGroupBox* grpBackup;
    QPushButton* btnBackupData;
    QPushButton* btnRestoreData;
    QPushButton* btnRestoreDataBarang;
    QPushButton* btnRestoreDataPembelian;

    void FormCreate() override;
    void FormClose() override;
    // Fills the fields from the store connection's settings.
    void FillFields();

    void btnTestKoneksiClick();
    void btnOKClick() override; // "Simpan"
    void btnBuatDBClick();
    void btnFillMasterDataClick();
    void btnBackupDataClick();
    void btnRestoreDataClick();
    void btnRestoreDataBarangClick();
    void btnRestoreDataPembelianClick();
    // The common failure report of the commands: a status line by the server's
    // error code, and the commands that failure enables or disables.
    void ShowConnectError(const std::exception& E);

private:
    TStatusFn StatusFn();
    // The whole restore up to its "Selesai": the question, the choice of file, the
    // drop, create and load of the database, and the reconnect to it; false when
    // the user stopped it.
    bool RestoreFromFile(int& line);
    // The restore, reconnect and upgrade the two partial restores begin with.
    bool RestoreAndRestructure();
    // Runs a backup or restore command with its button disabled meanwhile; a
    // restore that reconnected sets the commands as a successful test does.
    void RunCommand(QPushButton* button, const std::function<void()>& command);
    // A successful connect of "Test Koneksi" (or of a restore): "Simpan" and
    // "Backup data", and the restores for the administrator user.
    void EnableAfterConnect();

    bool m_restored = false;
    // The first passwords typed for "Buat Database", for "Isi data contoh Master"
    // right after it; forgotten when the dialog closes.
    TPasswordAwal m_passwordAwal;
    int m_lastLine = -1;
};

// Opens the dialog with the store connection's settings; true when it was left
// with a successful "Simpan". Left otherwise, the store connection is back on the
// database it had, connected as before, whatever was tested.
bool ShowSettingDB();

// True when the database the connection is on is a store database: it has
// `applog`, or the store's own tables.
bool IsStoreDatabase(db::Connection& conn);
