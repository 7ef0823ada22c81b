#pragma once
// The accounting database settings dialog: the accounting connection FAkCon and
// section "databaseakuntansi" of "setting.ini". The accounting database itself
// belongs to the accounting application; this dialog only connects and saves.
#include "setup/SettingKoneksiForm.h"

class TfrmSettingDBAkuntansi : public TfrmSettingKoneksi {
    Q_OBJECT
public:
    explicit TfrmSettingDBAkuntansi(QWidget* parent = nullptr);

    // Reads section "databaseakuntansi" into FAkCon and fills the fields from it.
    void FormCreate() override;
    int AddStatusLineAk(const QString& Msg, int Line) { return AddStatusLine(Msg, Line); }
    void btnTestKoneksiClick();
    void btnOKClick() override; // "Simpan"

private:
    // Steps 1 and 2 of the test; true when connected (with " Database terhubung.").
    bool TryConnect(int& line);
};

// True when the dialog ended with OK (the settings were tested and saved).
bool ShowSettingDBAkuntansi();
