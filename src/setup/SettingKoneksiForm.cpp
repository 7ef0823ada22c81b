/*
 * Gives the database settings dialogs their connection fields, status memo and connect logic, and
 * undoes trial connections. The constructor records the settings and state of the caller's
 * connection, and FillFields then copies the settings into the fields. ConnectWithFields checks
 * the typed values and reconnects that same connection, so each test changes the one the program
 * uses. Unless a derived dialog calls MarkSaved, FormClose therefore goes through
 * RestoreConnection to bring back what was recorded.
 */
#include "setup/SettingKoneksiForm.h"
#include "forms/FormRows.h"
#include "platform/DbConnection.h"
#include "platform/IniFile.h"
#include "setup/BackupRestoreUnit.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The user name and password edits show "#" for every character typed.
class THashMaskStyle : public QProxyStyle {
public:
    // Qt asks the style for the mask character as an integer code, so '#' is returned as 35. Other
    // hints go to the underlying style, which keeps the edit's normal look.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

QLineEdit* MaskedEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    auto* style = new THashMaskStyle;
    // setStyle does not take ownership; making the edit the parent deletes the style together with
    // it.
    style->setParent(e);
    e->setStyle(style);
    return e;
}

QLineEdit* PlainEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
}

} // namespace

QString BuiltinServerUser() {
    return QStringLiteral("root");
}

// The name is appended directly, so AppPath has to end with a separator.
QString BuiltinServerConfigFile() {
    return AppPath + QStringLiteral("primatoko.conf");
}

// Reads the file at each call, so a changed password is picked up without a restart. A file that
// is absent or cannot be loaded gives an empty string, not an error.
QString BuiltinServerPassword() {
    IniFile conf(BuiltinServerConfigFile());
    if (!conf.exists() || !conf.load())
        return QString();
    return QString::fromUtf8(conf.rawValue(QStringLiteral("builtinserver"), QStringLiteral("password")));
}

// Qt keeps override cursors on a stack, so these objects may be nested, but each set needs exactly
// one restore. That is why the class cannot be copied.
TWaitCursor::TWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
TWaitCursor::~TWaitCursor() {
    QApplication::restoreOverrideCursor();
}

TfrmSettingKoneksi::TfrmSettingKoneksi(db::Connection* conn, QWidget* parent)
    : TfrmDialog(parent), m_conn(conn) {
    // The values follow the member order of m_before. The first four are all strings, so swapping
    // two would compile and later restore the wrong settings. This also requires a non-null
    // connection that outlives the dialog.
    m_before = {conn->hostName(), conn->user(), conn->password(),
                conn->database(), conn->port(), conn->isConnected()};
    edtServer = PlainEdit(pnlData, QStringLiteral("edtServer"));
    edtDatabase = PlainEdit(pnlData, QStringLiteral("edtDatabase"));
    edtPort = PlainEdit(pnlData, QStringLiteral("edtPort"));
    // edtPortKeyPress: only the digits and Backspace get through.
    edtPort->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtPort));
    edtUsername = MaskedEdit(pnlData, QStringLiteral("edtUsername"));
    edtPassword = MaskedEdit(pnlData, QStringLiteral("edtPassword"));

    chkServerDefault =
        new QCheckBox(QStringLiteral("Menggunakan server bawaan dari aplikasi (Direkomendasikan)"), pnlData);
    chkServerDefault->setObjectName(QStringLiteral("chkServerDefault"));
    chkServerDefault->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    btnTestKoneksi = new QPushButton(QStringLiteral("Test Koneksi"), pnlData);
    btnTestKoneksi->setObjectName(QStringLiteral("btnTestKoneksi"));
    btnTestKoneksi->setFocusPolicy(Qt::ClickFocus);
    btnTestKoneksi->setAutoDefault(false);
    mmoStatus = new QPlainTextEdit(pnlData);
    mmoStatus->setObjectName(QStringLiteral("mmoStatus"));
    mmoStatus->setReadOnly(true);
    mmoStatus->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblStatus = Label(pnlData, QStringLiteral("lblStatus"), QStringLiteral("Status "), mmoStatus);

    TFormRows rows(pnlData);
    m_grid = rows.Grid();
    lblServer = rows.Add(QStringLiteral("Nama Server"), edtServer, QStringLiteral("lblServer"));
    lblDatabase = rows.Add(QStringLiteral("Nama Database"), edtDatabase, QStringLiteral("lblDatabase"));
    lblPort = rows.Add(QStringLiteral("Port"), edtPort, QStringLiteral("lblPort"));
    lblUsername = rows.Add(QStringLiteral("Username"), edtUsername, QStringLiteral("lblUsername"));
    lblPassword = rows.Add(QStringLiteral("Password"), edtPassword, QStringLiteral("lblPassword"));
    int r = rows.NextRow();
    m_grid->addWidget(chkServerDefault, r++, 0, 1, 2);
    m_grid->addWidget(btnTestKoneksi, r++, 1, Qt::AlignLeft);
    m_grid->addWidget(lblStatus, r, 0, Qt::AlignTop);
    m_grid->addWidget(mmoStatus, r, 1, 1, 2);
    // The status row takes the spare height, so the field rows keep their size.
    m_grid->setRowStretch(r, 1);
    m_grid->setColumnStretch(2, 1);

    btnOK->setText(QStringLiteral("Simpan"));
    // Derived dialogs enable saving once a connection attempt has shown that the settings work.
    btnOK->setEnabled(false);
    OnClick(chkServerDefault, [this] { chkServerDefaultClick(); });
}

int TfrmSettingKoneksi::AddStatusLine(const QString& Text, int Line) {
    QString text = Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextDocument* doc = mmoStatus->document();
    if (Line < 0 || Line >= doc->blockCount()) {
        mmoStatus->appendPlainText(text);
        return doc->blockCount() - 1;
    }
    QTextCursor c(doc->findBlockByNumber(Line));
    c.movePosition(QTextCursor::EndOfBlock);
    // A line break inside this text would push the lines below down and make indexes kept for them
    // stale.
    c.insertText(QLatin1Char(' ') + text);
    return Line;
}

// Positions in the list match the indexes AddStatusLine returns. An empty memo gives one empty
// string, not an empty list.
QStringList TfrmSettingKoneksi::StatusLines() const {
    return mmoStatus->toPlainText().split(QLatin1Char('\n'));
}

void TfrmSettingKoneksi::FillFields(const QString& DefaultDatabase) {
    const db::Connection& c = Conn();
    edtServer->setText(c.hostName().isEmpty() ? QStringLiteral("localhost") : c.hostName());
    edtDatabase->setText(c.database().isEmpty() ? DefaultDatabase : c.database());
    edtPort->setText(QString::number(c.port()));
    edtUsername->setText(c.user());
    edtPassword->setText(c.password());
    const QString builtin = BuiltinServerPassword();
    // Each setting may be unset or equal to the built-in one. No user, port 0 and no password tick
    // the box; "root" with port 3306 does not, and its values stay in the fields.
    chkServerDefault->setChecked((c.user().isEmpty() || c.user() == BuiltinServerUser()) &&
                                 (c.port() == 0 || c.port() == BuiltinServerPort) &&
                                 (c.password().isEmpty() || c.password() == builtin));
    // Setting the check mark from code does not emit clicked, so the handler is called directly to
    // fill and lock the fields.
    chkServerDefaultClick();
}

// Ticking overwrites port, user name and password and locks them. Unticking only unlocks them: the
// built-in values remain as a starting point, and earlier typed ones do not come back.
void TfrmSettingKoneksi::chkServerDefaultClick() {
    const bool builtin = chkServerDefault->isChecked();
    if (builtin) {
        edtPort->setText(QString::number(BuiltinServerPort));
        edtUsername->setText(BuiltinServerUser());
        edtPassword->setText(BuiltinServerPassword());
    }
    edtPort->setEnabled(!builtin);
    edtUsername->setEnabled(!builtin);
    edtPassword->setEnabled(!builtin);
}

// The validator lets an empty field through, so that case is caught here, as is a number too large
// for an int. A value such as 70000 is returned unchanged and left to CheckPortNumber in
// ConnectWithFields.
int TfrmSettingKoneksi::PortValue() const {
    bool ok = false;
    const int port = edtPort->text().toInt(&ok);
    if (!ok)
        RaiseError(QStringLiteral("Port harus diisi dengan angka"));
    return port;
}

// All checks come before ConnectTo, so a rejected field leaves the current session untouched. A
// Database argument replaces only the name, as when btnBuatDBClick connects to "mysql" while the
// field holds the new name.
bool TfrmSettingKoneksi::ConnectWithFields(const QString& Database) {
    const QString database = Database.isEmpty() ? edtDatabase->text() : Database;
    const int port = PortValue();
    CheckServerName(edtServer->text());
    CheckPortNumber(port);
    CheckDatabaseName(database);
    return KsDB->ConnectTo(edtServer->text(), edtUsername->text(), edtPassword->text(), database, port,
                           m_conn);
}

// Code 1049 is also tested in TfrmSettingDB::ShowConnectError, so the text and the buttons must
// keep agreeing on its meaning. An unlisted code such as 1045 gives three status lines: the
// heading, the server's message and "Kode : 1045".
QString TfrmSettingKoneksi::ConnectErrorText(const std::exception& e) {
    if (const auto* dbe = dynamic_cast<const db::DbError*>(&e)) {
        switch (dbe->code()) {
        case 18:
            return QStringLiteral("Tidak dapat terkonesi dengan database");
        case 1049:
            return QStringLiteral("Server terhubung tetapi database tidak ditemukan");
        case 2002: // the client library's code for a refused TCP connect
        case 2003:
            return QStringLiteral("Tidak dapat terkoneksi ke server");
        default:
            return QStringLiteral("Terjadi kesalahan \r\nPesan : ") + dbe->message() +
                   QStringLiteral("\r\n") + QStringLiteral("Kode : ") + QString::number(dbe->code());
        }
    }
    // A failure without a server code (a port that is no number, a name refused
    // before it was sent): the message alone.
    return QStringLiteral("Terjadi kesalahan \r\nPesan : ") + ErrorText(e);
}

// Overrides call this before their own work, and by then m_saved must already be final.
void TfrmSettingKoneksi::FormClose() {
    TfrmDialog::FormClose();
    if (!m_saved)
        RestoreConnection();
}

void TfrmSettingKoneksi::RestoreConnection() {
    db::Connection& c = Conn();
    const bool same = c.hostName() == m_before.host && c.user() == m_before.user &&
                      c.password() == m_before.password && c.database() == m_before.database &&
                      c.port() == m_before.port;
    // Both parts matter: if the settings are equal but a test opened a connection that was closed
    // before, the function goes on and closes it.
    if (same && c.isConnected() == m_before.connected)
        return; // the session may be new, but it is on the database it was on
    if (!c.canReconnect())
        return; // a transaction of its owner is open on it: not this dialog's to end
    // A connection that was open is opened again with the recorded settings. One that was closed
    // skips this and only gets its settings back below.
    if (m_before.connected) {
        const TWaitCursor wait;
        try {
            KsDB->ConnectTo(m_before.host, m_before.user, m_before.password, m_before.database, m_before.port,
                            &c);
            return;
        } catch (const std::exception&) {
            // The server went away meanwhile: the connection is down, as after any lost
            // session, but on its own settings (below), never on the tested ones.
        }
    }
    if (c.canReconnect())
        c.disconnect();
    // These assignments open nothing; they make the next connect use the recorded settings instead
    // of the tested ones.
    c.setHostName(m_before.host);
    c.setUser(m_before.user);
    c.setPassword(m_before.password);
    c.setDatabase(m_before.database);
    c.setPort(m_before.port);
}
