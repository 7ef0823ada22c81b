#pragma once
// What the two database settings dialogs share: the five connection fields, the
// check box of the built-in server, "Test Koneksi" and the status lines. Each
// dialog says which connection it sets, which section of "setting.ini" it saves
// and what its failures enable or disable.
#include "forms/DialogForm.h"
#include <QString>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace db {
class Connection;
}

// The built-in database server: the private server installed with the program,
// reached as "root" on port 9393. Its password is the installation's: ./run.sh
// generates it when it first sets the server up and keeps it in "primatoko.conf"
// beside the program (section [builtinserver], key "password", mode 0600). Empty
// when the file is missing.
inline constexpr int BuiltinServerPort = 9393;
QString BuiltinServerUser();
QString BuiltinServerPassword();
QString BuiltinServerConfigFile(); // AppPath + "primatoko.conf"

// Shows the hourglass while it lives.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

class TfrmSettingKoneksi : public TfrmDialog {
    Q_OBJECT
public:
    TfrmSettingKoneksi(db::Connection* conn, QWidget* parent = nullptr);

    QLabel* lblServer;
    QLineEdit* edtServer;
    QLabel* lblDatabase;
    QLineEdit* edtDatabase;
    QLabel* lblPort;
    QLineEdit* edtPort;
    QLabel* lblUsername;
    QLineEdit* edtUsername;
    QLabel* lblPassword;
    QLineEdit* edtPassword;
    QCheckBox* chkServerDefault;
    QPushButton* btnTestKoneksi;
    QLabel* lblStatus;
    QPlainTextEdit* mmoStatus;

    // Line -1 appends Text as a new line and returns its index; another Line
    // appends a blank and Text to that line and returns Line.
    int AddStatusLine(const QString& Text, int Line = -1);
    // The status lines as shown (line breaks inside a message start new lines).
    QStringList StatusLines() const;

    // Fills the fields from the connection's settings, an empty server as
    // "localhost" and an empty database as DefaultDatabase; ticks the check box
    // when the settings are those of the built-in server, and runs its handler.
    void FillFields(const QString& DefaultDatabase);
    void chkServerDefaultClick();

    db::Connection& Conn() const { return *m_conn; }
    // The port field as a number; EKsError when it holds none.
    int PortValue() const;
    // Reconnects the connection with the fields (Database in place of the database
    // field when given). Server, port and database name are checked first.
    bool ConnectWithFields(const QString& Database = {});

    // The status text of a failed connect by the server's native error code.
    static QString ConnectErrorText(const std::exception& e);

    // Left without a successful save, the dialog puts its connection back on the
    // settings it had when the dialog was made, connected again when it was
    // connected then, closed when it was not: whatever was tested meanwhile.
    void FormClose() override;

protected:
    // A successful save: the connection keeps the settings the dialog saved.
    void MarkSaved() { m_saved = true; }
    bool Saved() const { return m_saved; }

    // Where each dialog places its own controls beside and below the fields.
    QGridLayout* m_grid;

private:
    void RestoreConnection();

    db::Connection* m_conn;
    bool m_saved = false;
    struct {
        QString host, user, password, database;
        int port = 0;
        bool connected = false;
    } m_before;
};
