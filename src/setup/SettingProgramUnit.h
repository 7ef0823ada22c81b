#pragma once
// The program settings dialog: the company texts and logo, the program settings,
// the number prefixes of the document kinds and the station's warehouse.
#include "forms/DialogForm.h"
#include <QByteArray>
#include <QToolButton>
#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QWidget;

namespace db {
class Connection;
class Grid;
class Query;
} // namespace db

// Reloads the main window's background after the settings were saved: from the
// file of the program setting when it exists, else "bg.jpg" of the images folder
// when that exists; otherwise the picture stays. The main window sets it.
inline std::function<void()> ReloadMainBackground;

// The company logo as a button: it shows the picture stretched to fit, centred,
// and a click, Space or Enter asks for another picture.
class TLogoButton : public QToolButton {
    Q_OBJECT
public:
    explicit TLogoButton(QWidget* parent = nullptr);
    void setPicture(const QByteArray& jpeg);
    const QImage& picture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

class TfrmSettingProgram : public TfrmDialog {
    Q_OBJECT
public:
    // conn: the store connection (nullptr: KsDB's).
    explicit TfrmSettingProgram(db::Connection* conn = nullptr, QWidget* parent = nullptr);

    QTabWidget* pgcSetting;
    // "Perusahaan"
    QWidget* tsPerusahaan;
    QLineEdit* edtNamaKantor;
    QPlainTextEdit* mmoAlamatKantor;
    QLineEdit* edtTelpKantor;
    QLineEdit* edtFaxKantor;
    QLineEdit* edtemail;
    QLineEdit* edtKodeCabang;
    QFrame* pnlLogo;
    TLogoButton* imgLogo;
    QLabel* lblLogo;
    QPushButton* btnHapusFoto;
    // "Penomoran"
    QWidget* tsNota;
    db::Grid* dbgNota;
    db::Query* qryNota;
    // "Pengaturan"
    QWidget* tsSeting;
    QGroupBox* rgUkuranNota;
    QGroupBox* rgPenentuanHPP;
    QGroupBox* rgResetNomor;
    QLineEdit* edtBackground;
    QPushButton* btnCariBackground;
    QLabel* lblAppAkuntansi;
    QLineEdit* edtAppAkuntansi;
    QPushButton* btnCariAkuntansi;
    QLineEdit* edtKonversiPoin;
    QLineEdit* edtPengali;
    QLineEdit* edtImgKasir;
    QPushButton* btnCariImgKasir;
    QLineEdit* edtStokLimit;
    QCheckBox* chkJualStokNol;
    // "Pengaturan Transaksi"
    QWidget* tsPengaturanTransaksi;
    QLineEdit* edtToko;
    QPushButton* btnCariToko;

    // Asks for a file to open (caption, Qt filter); empty when cancelled. Tests
    // replace it.
    std::function<QString(const QString& caption, const QString& filter)> ChooseFile;

    // The logo as it will be stored: JPEG bytes, empty for none.
    const QByteArray& LogoBytes() const { return m_logo; }

    void FormCreate() override;
    void FormShow() override;
    void btnOKClick() override;
    void imgLogoClick();
    void btnHapusFotoClick();
    void btnCariTokoClick();

    // The stored text of a radio group's checked item; empty when none is checked.
    static QString RadioValue(const QGroupBox* group);
    // Checks the item whose stored text is value; none when no item has it.
    static void SetRadioValue(QGroupBox* group, const QString& value);

private:
    // The pages, one builder each.
    QWidget* BuatPerusahaan();
    QWidget* BuatPenomoran();
    QWidget* BuatPengaturan();
    QWidget* BuatPengaturanTransaksi();

    db::Connection& Conn() const;
    void FillControls();
    // Shows the warehouse of that key in edtToko (empty when there is none).
    void LoadToko(int id);
    void ApplyControls();
    void pgcSettingChange(int index);
    // Writes the prefix row in edit; false (the message shown, the row kept in
    // edit) when the database refuses it.
    bool PostNota();

    db::Connection* m_conn;
    QByteArray m_logo;
};

// Opens the dialog modally when the signed-in user has right 3 to open it, else
// shows "Anda tidak diperkenankan mengakses menu ini" and ends the action. Returns
// the modal result. titleFrom: the main menu's action whose icon it takes.
int ShowSettingProgram(const QAction* titleFrom = nullptr, db::Connection* conn = nullptr);
