#pragma once
// The process-wide values every window reads (folders, edition, the station's
// warehouse, company texts, program settings, the logo), the signed-in user with
// the rights of its level, and automatic document numbering.
#include <QByteArray>
#include <QDate>
#include <QFlags>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>

namespace db {
class Connection;
class Query;
} // namespace db

// ---------------------------------------------------------------------------
// Folders, edition and station

inline QString AppPath;    // the executable's folder, with trailing "/"
inline QString ReportPath; // AppPath + "report/"
inline QString ImagesPath; // AppPath + "images/"
inline std::uint8_t Edition = 1;
// The station's warehouse from "setting.ini" ([tempattransaksi] idtoko): the key of
// a gudang row as text, "null" when the settings dialog saved none, empty when
// nothing was read. Use StoreIdValue() before putting it into SQL.
inline QString StoreId;

// StoreId as a warehouse key: none when no warehouse is set (empty, or "null" as
// the settings dialog saves it), else the whole number it holds. Any other text
// (a hand-edited "setting.ini") raises EKsError naming it and never reaches SQL:
// reading it as some other warehouse would book stock where it is not.
std::optional<int> StoreIdValue();

// ---------------------------------------------------------------------------
// Shared settings (table `setting`)

enum NCompany { cpNama, cpAlamat, cpTelp, cpFax, cpPimpinan, cpEmail, cpKodeCabang };
enum NPengaturan {
    pgUkuranNota,
    pgHPP,
    pgBackground,
    pgAppAkuntansi,
    pgResetNomor,
    pgNominalBatasPoin,
    pgPengali,
    pgImgKasir,
    pgStokLimit,
    pgJualStokNol
};
enum NNumeric { snNoNota };

constexpr int CompanyCount = cpKodeCabang + 1;
constexpr int PengaturanCount = pgJualStokNol + 1;
constexpr int NumericCount = snNoNota + 1;

inline std::array<QString, CompanyCount> Company;
inline std::array<QString, PengaturanCount> Pengaturan;
inline std::array<double, NumericCount> Numeric{};
inline QByteArray Logo; // JPEG bytes; empty when there is no logo

// Reads every row of `setting` into the values above (a missing row leaves its
// values as they are).
void LoadSettings(db::Connection& conn);
// Writes the company texts, numeric settings, program settings and logo in one
// transaction (inside the caller's transaction when one is open).
void SaveSettings(db::Connection& conn);

// The settings-text codec of the `setting` rows: one "Key" + chr(127) + value +
// "\r\n" line per member. Line breaks inside a value are written as chr(127)+"r" and
// chr(127)+"n" (chr(127) itself as two of them), so a multi-line address survives a
// reload; older versions read such a value up to its first line break.
QByteArray CompanySettingsText();
QByteArray PengaturanSettingsText();
QByteArray NumericSettingsText();
// Parses a settings text stored under Name ("company", "numeric", "pengaturan",
// compared without regard to case); other names change nothing.
void ParseSettingsText(const QString& name, const QByteArray& text);
// Numbers in settings texts always use "." (FloatToSettingText); reading also accepts
// the "," older versions wrote on computers with a comma separator; no number reads as 0.

// ---------------------------------------------------------------------------
// Users and rights

enum NHakAction : std::uint8_t { haStatus = 1, haTambah = 2, haUbah = 4, haHapus = 8, haCetak = 16 };
Q_DECLARE_FLAGS(NHakActions, NHakAction)
Q_DECLARE_OPERATORS_FOR_FLAGS(NHakActions)

constexpr int MenuCount = 47;
constexpr NHakActions AllRights = NHakActions(haStatus | haTambah | haUbah | haHapus | haCetak);
// The actions in member order, with their `user_hakakses` columns ("Status", ...).
constexpr std::array<NHakAction, 5> HakActionOrder{haStatus, haTambah, haUbah, haHapus, haCetak};
QString HakColumn(NHakAction a);
// The name of menu 1..47 as the rights grid shows it ("Pengguna", ...); empty otherwise.
QString MenuName(int menu);

using THakAkses = std::array<NHakActions, MenuCount + 1>; // index 1..47; 0 unused

struct TUser {
    qint32 IdUser = 0; // 0: nobody is signed in
    qint32 IdLevel = 0;
    qint32 IdKaryawan = 0;
    QString UName;
    // The password's digest (MD5Hex), never the typed text: nothing keeps
    // a plaintext password after sign-in.
    QString Password;
    QString Nama;
    THakAkses Hak{};
};

inline TUser CurrentUser;

// True when CurrentUser holds every action of Actions on Menu; a non-empty Actions
// always includes haStatus. An empty Actions always grants.
bool HasRight(int Menu, NHakActions Actions);
void ClearRights(THakAkses& Hak);
// Fills User; nothing happens when IdUser is 0.
void SetUser(qint32 IdUser, qint32 IdLevel, qint32 IdKaryawan, const QString& UName, const QString& Password,
             const QString& Nama, const THakAkses& Hak, TUser& User);
// Completes the 47 rights rows of a level; level 1 gets every right on every menu.
void EnsureRights(db::Connection& conn, int IdLevel);

// Checks user name and password of an active user and loads its level's rights into
// User. False (User untouched) when the pair is wrong or the user inactive. Level 1
// holds every right whatever its rows say.
bool SignInUser(db::Connection& conn, const QString& uname, const QString& password, TUser& User);
// True when password matches the stored digest of the user.
bool CheckUserPassword(db::Connection& conn, qint32 IdUser, const QString& password);
// Stores the digest of password for the user; returns the new digest.
QString SetUserPassword(db::Connection& conn, qint32 IdUser, const QString& password);

// ---------------------------------------------------------------------------
// Document numbering

struct TJenisNota {
    int Kind;         // 1..22, also tempnomor.idnomor
    QString Name;     // tempnomor.tabel of a new row
    QString Prefix;   // empty: the kind is not numbered
    QString Template; // the print template, empty when none
};
// Kinds 1..22; an unknown kind gives an entry with Kind 0 and empty texts.
const TJenisNota& JenisNota(int kind);

// The next number of Kind for a document dated Date, computed as the highest stored
// number of the period plus one. Locks the kind's tempnomor row (SELECT ... FOR
// UPDATE), so call it inside the save's transaction, right before the header row is
// written: two stations then never compute the same number. Table, NumberField and
// DateField are code constants (checked as identifiers). A kind without a tempnomor
// row raises an error instead of giving an empty number. Fails (DbError) when no
// transaction is open on the connection.
QString GetNomorOtomatis(db::Connection& conn, int Kind, const QString& Table, const QString& NumberField,
                         const QString& DateField, const QDate& Date);
// The same with an explicit branch code (empty: "PST") and reset period ("hari",
// "bulan", anything else counts as "tahun") in place of the shared settings.
QString GetNomorOtomatis(db::Connection& conn, int Kind, const QString& Table, const QString& NumberField,
                         const QString& DateField, const QDate& Date, const QString& KodeCabang,
                         const QString& ResetNomor);

// Writes the tempnomor row of every kind with a prefix that has none yet; existing
// rows are left as they are. A kind whose prefix another row already uses is not
// written; the result lists one message per such kind (empty when all is well).
QStringList EnsureNumbering(db::Connection& conn);

// ---------------------------------------------------------------------------
// Document printing

// The print query of a kind for a key: the statement (a resource) and its bound
// values. Sql is empty when the kind has no print query; KeyFit is false when the
// key cannot be a key of the kind (then nothing may run).
struct TNotaSQL {
    QString Sql;
    QVariantHash Params;
    bool KeyFit = true;
    // Further datasets of the document its template may read: alias and statement,
    // with the same parameters (the payment notes' means of payment, "DetailTerbayar").
    std::vector<std::pair<QString, QString>> Extra;
};
TNotaSQL NotaSQL(int Kind, const QVariant& Key, const QString& FileName = {});
// The key of the item rating (kind 16): the sales dates from..to, the order of
// the sold quantity and a row limit (0: all).
QVariant RatingKey(const QDate& from, const QDate& to, bool ascending, int limit);
