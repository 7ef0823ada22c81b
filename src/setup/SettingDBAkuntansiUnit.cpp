/*
 * Tests and saves the connection to the accounting database. The stored section is loaded into the
 * connection and shown in the fields; both buttons then connect with the field values through
 * TryConnect and report in the status lines. A successful test enables saving, while a connection
 * error disables it again.
 */
#include "setup/SettingDBAkuntansiUnit.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include <QPushButton>

namespace {
const QString SSection = QStringLiteral("databaseakuntansi");
const QString SSettingDisimpan = QStringLiteral("Setting disimpan");
} // namespace

TfrmSettingDBAkuntansi::TfrmSettingDBAkuntansi(QWidget* parent) : TfrmSettingKoneksi(KsDB->FAkCon, parent) {
    setObjectName(QStringLiteral("frmSettingDBAkuntansi"));
    setWindowTitle(QStringLiteral("Setting Database Akuntansi"));
    setFixedSize(758, 323 + 41);
    OnClick(btnTestKoneksi, [this] { btnTestKoneksiClick(); });
}

void TfrmSettingDBAkuntansi::FormCreate() {
    TfrmSettingKoneksi::FormCreate();
    // The setting is loaded into the connection before FillFields, which shows what the connection
    // holds.
    KsDB->LoadSetting(SSection, &Conn());
    FillFields(QStringLiteral("data_akuntansi_tokoprima"));
}

// The number of the first status line is kept in line, so the success text is addressed to that
// same line rather than to a new one (-1).
bool TfrmSettingDBAkuntansi::TryConnect(int& line) {
    line = AddStatusLineAk(QStringLiteral("Mencoba terkoneksi dengan database...."), -1);
    if (!ConnectWithFields())
        return false;
    AddStatusLineAk(QStringLiteral(" Database terhubung."), line);
    return true;
}

void TfrmSettingDBAkuntansi::btnTestKoneksiClick() {
    const TWaitCursor wait;
    btnTestKoneksi->setEnabled(false);
    int line = -1;
    try {
        if (TryConnect(line))
            btnOK->setEnabled(true);
    } catch (const std::exception& e) {
        btnOK->setEnabled(false);
        AddStatusLineAk(ConnectErrorText(e), -1);
    }
    // Reached after success and after a caught error alike, so the test can be repeated.
    btnTestKoneksi->setEnabled(true);
    AddStatusLineAk(QString(), -1);
}

// Connects again before saving, since the fields may have changed after the last test. saved is
// set only after SaveSetting has returned, so a failure keeps the dialog open.
void TfrmSettingDBAkuntansi::btnOKClick() {
    const TWaitCursor wait;
    int line = -1;
    bool saved = false;
    try {
        if (TryConnect(line)) {
            KsDB->SaveSetting(KsDB->SettingFile(), SSection, &Conn());
            AddStatusLineAk(SSettingDisimpan, -1);
            ShowInfo(SSettingDisimpan);
            MarkSaved();
            saved = true;
        }
    } catch (const std::exception& e) {
        btnOK->setEnabled(false);
        AddStatusLineAk(ConnectErrorText(e), -1);
    }
    AddStatusLineAk(QString(), -1);
    if (saved)
        SetModalResult(mrOk);
}

bool ShowSettingDBAkuntansi() {
    auto* frm = TfrmBase::Create<TfrmSettingDBAkuntansi>();
    return frm->ShowModal() == mrOk;
}
