/*
 * Keeps shop-wide state and the rules around it: settings text, user rights, document numbers and
 * the SQL behind printed documents. LoadSettings fills the globals Company, Numeric, Pengaturan
 * and Logo, and SaveSettings writes them back through the same text format. The short
 * GetNomorOtomatis reads two of those globals, so settings have to be loaded first, and it needs
 * the tempnomor rows that EnsureNumbering adds. SignInUser fills a TUser with rights, while
 * HasRight judges CurrentUser, which NotaSQL consults for receipt prices. NotaSQL only builds
 * statements and parameters and leaves running them to its caller.
 */
#include "units/TypeUnit.h"
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "platform/SqlScript.h"
#include "units/BatasKolom.h"
#include "units/KsDBModule.h"
#include "units/KsErrors.h"
#include "units/KsFunctions.h"
#include <QRegularExpression>
#include <memory>

namespace {

// Does two jobs in settings text: the first one on a line ends the key, and inside the value it
// starts an escape. This works because the keys below contain none.
const QChar Del(0x7F);

// Sets the text, binds the parameters and then opens, so the caller receives a query already
// standing on its result. The unique_ptr makes the caller its owner.
std::unique_ptr<db::Query> openQuery(db::Connection& conn, const QString& sql,
                                     const db::Params& params = {}) {
    auto q = std::make_unique<db::Query>(&conn, true);
    q->setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
    // Opening has to come last, because the statement runs with the values bound up to this point.
    q->open();
    return q;
}

// ---------------------------------------------------------------------------
// settings text codec

const std::array<const char*, CompanyCount> CompanyKeys{"Nama",     "Alamat", "Telp",      "Fax",
                                                        "Pimpinan", "Email",  "KodeCabang"};
// The position of a key is also the index of its value in Pengaturan, as with CompanyKeys and
// Company. Reordering or inserting in the middle makes values load into and save from the wrong
// slot.
const std::array<const char*, PengaturanCount> PengaturanKeys{
    "UkuranNota",       "HPP",     "Background", "AppAkuntansi", "ResetNomor",
    "NominalBatasPoin", "Pengali", "ImgKasir",   "StokLimit",    "JualStokNol"};
const std::array<const char*, NumericCount> NumericKeys{"NoNota"};

// Leaves no raw line break in the value, which lets ParseSettingsText split the whole text on line
// breaks. A value "A", CR, LF, "B" becomes "A", chr(127), "r", chr(127), "n", "B", and a chr(127)
// in the value is doubled.
QString encodeValue(const QString& v) {
    QString out;
    out.reserve(v.size());
    for (QChar c : v) {
        if (c == Del)
            out += QString(2, Del);
        else if (c == QLatin1Char('\r'))
            out += Del + QLatin1Char('r');
        else if (c == QLatin1Char('\n'))
            out += Del + QLatin1Char('n');
        else
            out += c;
    }
    return out;
}

// The value part of a line (everything after the key's chr(127)). A chr(127) that
// starts no escape ends the value, as it always did.
QString decodeValue(QStringView part) {
    QString out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c != Del) {
            out += c;
            continue;
        }
        // Looking past the end yields a null QChar, which matches no escape, so a lone chr(127) at
        // the very end takes the break below instead of reading out of range.
        const QChar n = i + 1 < part.size() ? part[i + 1] : QChar();
        if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == Del)
            out += Del;
        else
            break;
        // Skips the second character of the escape. In "a", chr(127), "n", "b" the escape starts
        // at index 1, this moves to 2, and the loop goes on at 3 with "b".
        ++i;
    }
    return out;
}

// Writes one line per key in array order, as key, chr(127), encoded value, CR LF. Empty values get
// a line too. valueOf receives the index of the key, which is what ties a key to its slot.
template <size_t N> QByteArray settingsText(const std::array<const char*, N>& keys, auto valueOf) {
    QString text;
    for (size_t i = 0; i < N; ++i)
        text += QLatin1String(keys[i]) + Del + encodeValue(valueOf(i)) + QLatin1String("\r\n");
    return text.toUtf8();
}

// Returns the index of the key regardless of case, or -1, which makes ParseSettingsText drop the
// line. Keys unknown to these arrays are therefore not carried over to the next save.
template <size_t N> int findKey(const std::array<const char*, N>& keys, QStringView key) {
    for (size_t i = 0; i < N; ++i)
        if (key.compare(QLatin1String(keys[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// Accepts a plain name such as "tbl_1". An empty name, a leading digit or a dot-qualified
// "schema.table" is refused.
bool isIdentifier(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Table and column names cannot be bound as parameters, so GetNomorOtomatis sends them through
// this check before they become part of the statement text.
QString quoteIdentifier(const QString& name) {
    // Names come from code constants; anything else is a programming error.
    if (!isIdentifier(name))
        RaiseError(QStringLiteral("Nama tabel atau kolom tidak sah: ") + name);
    return db::Connection::quoteName(name);
}

// "abc%" for LIKE: the pattern characters of the text itself are escaped.
QString likePrefix(const QString& text) {
    // Without the escapes a branch code "A_1" would also match "AB1", because an underscore stands
    // for any one character in LIKE, and the sequence would go on from another branch's number.
    // "A_1.JL" becomes "A\_1.JL%".
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('%');
}

// One above the number that the last N characters of highest read as, written as its
// last N digits: what RIGHT(RIGHT(IFNULL(highest,0),N)+100000001,N) gives on the server.
QString nextSequence(const QString& highest, int n) {
    // Shorter text is taken whole, so the "0" that GetNomorOtomatis passes for an empty period
    // reads as 0.
    const QString tail = highest.right(n);
    qsizetype i = 0;
    while (i < tail.size() && tail[i].isSpace())
        ++i;
    bool negative = false;
    if (i < tail.size() && (tail[i] == QLatin1Char('-') || tail[i] == QLatin1Char('+'))) {
        negative = tail[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // Reading stops at the first character that is no ASCII digit: "12A4" reads as 12 and "A123"
    // as 0. The limit of 128 is needed because isDigit also accepts digits of other scripts, for
    // which subtracting '0' gives no digit value.
    for (; i < tail.size() && tail[i].isDigit() && tail[i].unicode() < 128; ++i)
        value = value * 10 + (tail[i].unicode() - '0');
    if (negative)
        value = -value;
    // The large addend supplies the leading zeros as well as the step of one. For "000041" and n =
    // 6 the sum is 100000042, whose last six digits are "000042".
    return QString::number(value + 100000001).right(n);
}

} // namespace

// ---------------------------------------------------------------------------
// folders and station

std::optional<int> StoreIdValue() {
    // An empty setting or the word "null" means that no store is set and gives nullopt, whereas
    // "0" is a real value and gives 0. Other text must be digits only after trimming, or an error
    // is raised.
    const QString text = StoreId.trimmed();
    if (text.isEmpty() || text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // Nine digits at most keep the number within int, so the conversion at the end cannot
    // overflow. Leading zeros are allowed: "007" gives 7.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,9}$"));
    if (!whole.match(text).hasMatch())
        RaiseError(QStringLiteral("Gudang toko di setting.ini (tempattransaksi, idtoko) tidak valid: ") +
                   StoreId);
    return text.toInt();
}

// ---------------------------------------------------------------------------
// settings

QByteArray CompanySettingsText() {
    return settingsText(CompanyKeys, [](size_t i) { return Company[i]; });
}

QByteArray PengaturanSettingsText() {
    return settingsText(PengaturanKeys, [](size_t i) { return Pengaturan[i]; });
}

// Numbers pass through FloatToSettingText here and SettingTextToFloat in ParseSettingsText. The
// two have to agree on the format, or a saved value will not load again.
QByteArray NumericSettingsText() {
    return settingsText(NumericKeys, [](size_t i) { return FloatToSettingText(Numeric[i]); });
}

// The name picks the global array to fill. That array is cleared before the text is looked at, so
// a key absent from the text ends up blank or 0.0 instead of keeping its former value. An unknown
// name changes nothing.
void ParseSettingsText(const QString& name, const QByteArray& bytes) {
    enum { Comp, Num, Peng } which;
    if (name.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0) {
        which = Comp;
        Company.fill(QString());
    } else if (name.compare(QLatin1String("numeric"), Qt::CaseInsensitive) == 0) {
        which = Num;
        Numeric.fill(0.0);
    } else if (name.compare(QLatin1String("pengaturan"), Qt::CaseInsensitive) == 0) {
        which = Peng;
        Pengaturan.fill(QString());
    } else {
        return;
    }
    const QString text = QString::fromUtf8(bytes);
    // The array is already cleared at this point, so empty text resets the whole group.
    if (text.trimmed().isEmpty())
        return;
    // Splitting here cannot cut a value written by encodeValue, since line breaks inside values
    // were turned into escapes. Text with bare CR or LF line ends is read as well.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& line : text.split(lineBreak, Qt::SkipEmptyParts)) {
        // Only the first chr(127) separates; later ones belong to the value and go to decodeValue.
        // "Telp", chr(127), "021" stores "021" in Company[2]. A line without a separator is
        // ignored.
        const qsizetype sep = line.indexOf(Del);
        if (sep < 0)
            continue;
        const QStringView key = QStringView(line).left(sep);
        const QStringView part = QStringView(line).mid(sep + 1);
        // The slot was cleared above, so there is nothing to store, and SettingTextToFloat is not
        // handed an empty part. If a key occurs twice, an empty second line does not wipe the
        // first value.
        if (part.isEmpty())
            continue;
        const QString value = decodeValue(part);
        int idx;
        switch (which) {
        case Comp:
            if ((idx = findKey(CompanyKeys, key)) >= 0)
                Company[size_t(idx)] = value;
            break;
        case Peng:
            if ((idx = findKey(PengaturanKeys, key)) >= 0)
                Pengaturan[size_t(idx)] = value;
            break;
        case Num:
            if ((idx = findKey(NumericKeys, key)) >= 0)
                Numeric[size_t(idx)] = SettingTextToFloat(value);
            break;
        }
    }
}

// Row order does not matter, because each row fills its own global. A group without a row keeps
// what is in memory, unlike a group whose row is empty, which ParseSettingsText clears. Rows with
// other names are ignored there.
void LoadSettings(db::Connection& conn) {
    auto q = openQuery(conn, QStringLiteral("select nama, nilai from `setting` "));
    for (int row = 0; row < q->rowCount(); ++row) {
        const QString name = q->value(row, 0).toString();
        const QByteArray value = q->value(row, 1).toByteArray();
        if (name.compare(QLatin1String("logo"), Qt::CaseInsensitive) == 0) {
            // An empty stored logo leaves the one in memory, in contrast to the text groups.
            if (!value.isEmpty())
                Logo = value;
        } else {
            ParseSettingsText(name, value);
        }
    }
}

// Writes all four rows from the globals in one statement, so the groups are saved together. The
// update part depends on a unique key on nama; without it each save would add four more rows
// instead of replacing the old ones.
void SaveSettings(db::Connection& conn) {
    const db::Params params{
        {QStringLiteral("company"), CompanySettingsText()},
        {QStringLiteral("numeric"), NumericSettingsText()},
        {QStringLiteral("pengaturan"), PengaturanSettingsText()},
        {QStringLiteral("logo"), Logo.isEmpty() ? QVariant(QString(QLatin1String(""))) : QVariant(Logo)},
    };
    // The settings texts are already built when the transaction starts, so it spans just the one
    // write.
    db::Transaction t(conn);
    conn.execute(QStringLiteral("insert into `setting` (nama, nilai) values ('company', :company), "
                                "('numeric', :numeric), ('pengaturan', :pengaturan), ('logo', :logo) "
                                "on duplicate key update nilai = values(nilai)"),
                 params);
    t.commit();
}

// ---------------------------------------------------------------------------
// users and rights

QString HakColumn(NHakAction a) {
    // These names build the insert in EnsureRights and read the rows in SignInUser. A new action
    // needs a case here, a column in the sign-in select and one more value in each administrator
    // row of EnsureRights.
    switch (a) {
    case haStatus:
        return QStringLiteral("Status");
    case haTambah:
        return QStringLiteral("Tambah");
    case haUbah:
        return QStringLiteral("Ubah");
    case haHapus:
        return QStringLiteral("Hapus");
    case haCetak:
        return QStringLiteral("Cetak");
    }
    return {};
}

// The place in the list, counted from 1, is the idmenu stored in user_hakakses: 20 is "Penjualan
// POS". Inserting or reordering entries would attach stored rights to other menus, so new ones
// belong at the end together with a higher MenuCount.
QString MenuName(int menu) {
    static const std::array<const char*, MenuCount> names{"Pengguna",
                                                          "Level Pengguna",
                                                          "Pengaturan Program",
                                                          "Jabatan",
                                                          "Karyawan",
                                                          "Pelanggan",
                                                          "Supplier",
                                                          "Gudang",
                                                          "Termin",
                                                          "Satuan",
                                                          "Merk",
                                                          "Tipe",
                                                          "Bank",
                                                          "Kategori",
                                                          "Barang",
                                                          "Penyesuaian Stok",
                                                          "Mutasi Stok",
                                                          "Aktifitas Barang",
                                                          "Kartu Stok",
                                                          "Penjualan POS",
                                                          "Kasir POS Khusus",
                                                          "Pembelian Umum",
                                                          "Pembelian Khusus",
                                                          "Penjualan Barang",
                                                          "Penjualan Khusus",
                                                          "Retur Jual",
                                                          "Retur Beli",
                                                          "Penukaran Barang Pembeli",
                                                          "Penukaran Barang Penjual",
                                                          "Pembayaran Hutang",
                                                          "Penerimaan Piutang",
                                                          "Reminder",
                                                          "Laporan Stok",
                                                          "Laporan Transaksi",
                                                          "Cetak Barcode",
                                                          "Data Jurnal",
                                                          "Jurnal Setting",
                                                          "Laporan Forecast",
                                                          "Reward",
                                                          "Daftar Barang",
                                                          "Laporan Kasir",
                                                          "Barter",
                                                          "Arus Kas",
                                                          "Order Supplier",
                                                          "Order Pelanggan",
                                                          "(Utility) Penyesuaian Harga Pokok",
                                                          "(Utility) Penyesuaian Stok Minus"};
    // Numbers outside the list give an empty string, and the lookup below shifts the 1-based menu
    // to the 0-based array.
    if (menu < 1 || menu > MenuCount)
        return {};
    return QString::fromUtf8(names[size_t(menu - 1)]);
}

// Answers for CurrentUser and demands every requested action, not just one of them. An empty
// request is granted before the menu number is even checked.
bool HasRight(int Menu, NHakActions Actions) {
    if (!Actions)
        return true;
    if (Menu < 1 || Menu > MenuCount)
        return false;
    // Status is implied in each request. Asking for haUbah tests Status and Ubah together, so a
    // user who holds Ubah without Status on that menu is refused.
    Actions |= haStatus;
    // Hak is indexed by the menu number itself, without the shift that MenuName makes.
    return (CurrentUser.Hak[size_t(Menu)] & Actions) == Actions;
}

void ClearRights(THakAkses& Hak) {
    Hak.fill(NHakActions());
}

// An IdUser of 0 stands for no user and leaves User as it was. SignInUser passes the MD5 digest as
// Password, not the typed text.
void SetUser(qint32 IdUser, qint32 IdLevel, qint32 IdKaryawan, const QString& UName, const QString& Password,
             const QString& Nama, const THakAkses& Hak, TUser& User) {
    if (IdUser == 0)
        return;
    User.IdUser = IdUser;
    User.IdLevel = IdLevel;
    User.IdKaryawan = IdKaryawan;
    User.UName = UName;
    User.Password = Password;
    User.Nama = Nama;
    User.Hak = Hak;
}

// Level 1 has every right rewritten to 1 for each menu, undoing any change made to its rows. Other
// levels only gain the rows they lack, with the column defaults as rights, and existing rows stay
// untouched. Both ways depend on a unique key over idlevel and idmenu.
void EnsureRights(db::Connection& conn, int IdLevel) {
    QString sql;
    if (IdLevel == 1) {
        sql = QStringLiteral(" insert into user_hakakses (idlevel, idmenu");
        for (NHakAction a : HakActionOrder)
            sql += QStringLiteral(", ") + HakColumn(a);
        sql += QStringLiteral(") values ");
        // Each row carries five ones, matching the five columns added from HakActionOrder. The
        // counts must stay equal or the server rejects the statement.
        QStringList rows;
        for (int m = 1; m <= MenuCount; ++m)
            rows << QStringLiteral("(1,%1, 1, 1, 1, 1, 1)").arg(m);
        sql += rows.join(QLatin1Char(','));
        sql += QStringLiteral(" on duplicate key update ");
        QStringList sets;
        for (NHakAction a : HakActionOrder)
            sets << HakColumn(a) + QStringLiteral("=values(") + HakColumn(a) + QLatin1Char(')');
        sql += sets.join(QLatin1Char(','));
    } else {
        // Only level and menu are named. For level 3 the rows read (3,1),(3,2) and so on up to
        // MenuCount.
        sql = QStringLiteral("insert ignore into user_hakakses (idlevel, idmenu) values ");
        QStringList rows;
        for (int m = 1; m <= MenuCount; ++m)
            rows << QStringLiteral("(%1,%2)").arg(IdLevel).arg(m);
        sql += rows.join(QLatin1Char(','));
    }
    conn.execute(sql);
}

// One read returns the user's columns repeated on each row, with one menu's rights per row. The
// left join keeps a user whose level has no rights rows, who then signs in with none. On false,
// User is left unchanged.
bool SignInUser(db::Connection& conn, const QString& uname, const QString& password, TUser& User) {
    // The digest is computed here and bound: the typed password never stands in SQL.
    // Rights rows come in menu order; rows outside 1..47 are skipped, not a stop.
    auto q = openQuery(conn,
                       QStringLiteral("select u.iduser, u.idlevel, u.idkaryawan, u.uname, u.nama, h.idmenu, "
                                      "h.status, h.tambah, h.ubah, h.hapus, h.cetak "
                                      "from `user` u left join user_hakakses h on h.idlevel = u.idlevel "
                                      "where u.aktif = 1 and u.uname = :uname and lower(u.pwd) = :pwd "
                                      "order by h.idmenu"),
                       {{QStringLiteral("uname"), uname}, {QStringLiteral("pwd"), MD5Hex(password)}});
    if (q->isEmpty())
        return false;
    THakAkses hak;
    ClearRights(hak);
    // The level is the same on each row, so reading it once decides for the whole result.
    const qint32 idLevel = qint32(q->asInteger(QStringLiteral("idlevel")));
    if (idLevel == 1) {
        // The administrator level holds every right, also where an older database
        // lacks rows for newer menus.
        for (int m = 1; m <= MenuCount; ++m)
            hak[size_t(m)] = AllRights;
    } else {
        for (q->first(); !q->eof(); q->next()) {
            // The left join gives a null idmenu when the level has no rights rows at all.
            if (q->isNull(QStringLiteral("idmenu")))
                continue;
            const qlonglong menu = q->asInteger(QStringLiteral("idmenu"));
            if (menu < 1 || menu > MenuCount)
                continue;
            // A right is granted only by the value 1; other numbers count as not granted.
            for (NHakAction a : HakActionOrder)
                if (q->asInteger(HakColumn(a)) == 1)
                    hak[size_t(menu)] |= a;
        }
    }
    // The loop above leaves the cursor behind the last row, so it must return to the first before
    // the user's own columns are read.
    q->first();
    const qint32 idUser = qint32(q->asInteger(QStringLiteral("iduser")));
    if (idUser == 0)
        return false;
    SetUser(idUser, idLevel, qint32(q->asInteger(QStringLiteral("idkaryawan"))),
            q->asString(QStringLiteral("uname")), MD5Hex(password), q->asString(QStringLiteral("nama")), hak,
            User);
    return true;
}

// Tests the password of a user already known by id. An unknown id or a null pwd gives false, and
// unlike SignInUser it does not look at aktif.
bool CheckUserPassword(db::Connection& conn, qint32 IdUser, const QString& password) {
    auto q = openQuery(conn, QStringLiteral("select pwd from `user` where iduser = :id"),
                       {{QStringLiteral("id"), IdUser}});
    if (q->isEmpty() || q->isNull(QStringLiteral("pwd")))
        return false;
    return SameDigest(q->asString(QStringLiteral("pwd")), MD5Hex(password));
}

// Returns the digest it stored, in the same form SignInUser puts into TUser.Password, so a caller
// can refresh a user it holds in memory. CurrentUser is not touched here.
QString SetUserPassword(db::Connection& conn, qint32 IdUser, const QString& password) {
    const QString digest = MD5Hex(password);
    conn.execute(QStringLiteral("update `user` set pwd = :pwd where iduser = :id"),
                 {{QStringLiteral("pwd"), digest}, {QStringLiteral("id"), IdUser}});
    return digest;
}

// ---------------------------------------------------------------------------
// document numbering

const TJenisNota& JenisNota(int kind) {
    // The kind number is the array index, so entries must stay in order without gaps. An empty
    // Prefix marks a kind that EnsureNumbering gives no tempnomor row, such as 14 to 17 and 20.
    // The prefixes here only seed that table; numbering reads them back from it. Being static, the
    // array outlives the references handed out.
    static const std::array<TJenisNota, 23> kinds{{
        {0, {}, {}, {}},
        {1, QStringLiteral("Jual"), QStringLiteral("JL"), QStringLiteral("NotaPenjualan.fr3")},
        {2, QStringLiteral("Beli"), QStringLiteral("BL"), QStringLiteral("NotaPembelian.fr3")},
        {3, QStringLiteral("Penyesuaian"), QStringLiteral("ST"), QStringLiteral("NotaPenyesuaianStok.fr3")},
        {4, QStringLiteral("Mutasi"), QStringLiteral("MT"), QStringLiteral("NotaMutasiStok.fr3")},
        {5, QStringLiteral("ReturJual"), QStringLiteral("RJ"), QStringLiteral("NotaReturJual.fr3")},
        {6, QStringLiteral("ReturBeli"), QStringLiteral("RB"), QStringLiteral("NotaReturBeli.fr3")},
        {7, QStringLiteral("PenjualanPOS"), QStringLiteral("JP"), QStringLiteral("NotaPenjualanPOS.fr3")},
        {8, QStringLiteral("SuratJalan"), QStringLiteral("SJ"), QStringLiteral("SuratJalan.fr3")},
        {9, QStringLiteral("PembayaranHutang"), QStringLiteral("PH"),
         QStringLiteral("NotaPembayaranHutang.fr3")},
        {10, QStringLiteral("PenerimaanPiutang"), QStringLiteral("PP"),
         QStringLiteral("NotaPenerimaanPiutang.fr3")},
        {11, QStringLiteral("Barang"), QStringLiteral("B"), {}},
        {12, QStringLiteral("TukarPelanggan"), QStringLiteral("PPL"),
         QStringLiteral("NotaPenukaranPelanggan.fr3")},
        {13, QStringLiteral("TukarSupplier"), QStringLiteral("PPS"),
         QStringLiteral("NotaPenukaranSupplier.fr3")},
        {14, QStringLiteral("CardMember"), {}, QStringLiteral("CardMember.fr3")},
        {15, QStringLiteral("LapKasir"), {}, QStringLiteral("LapKasir.fr3")},
        {16, QStringLiteral("Rating"), {}, QStringLiteral("LapRatingBarang.fr3")},
        {17, {}, {}, QStringLiteral("NotaBarcode.fr3")},
        {18, QStringLiteral("Reward"), QStringLiteral("RW"), {}},
        {19, QStringLiteral("Arus Kas"), QStringLiteral("KAS"), {}},
        {20, QStringLiteral("Barang"), {}, QStringLiteral("NotaLabelBarang.fr3")},
        {21, QStringLiteral("Order Supplier"), QStringLiteral("POs"),
         QStringLiteral("NotaOrderSupplier.fr3")},
        {22, QStringLiteral("Order Pelanggan"), QStringLiteral("POp"),
         QStringLiteral("NotaOrderPelanggan.fr3")},
    }};
    // Unknown kinds get the blank entry 0 rather than an error, so callers can test its empty
    // fields.
    if (kind < 1 || kind > 22)
        return kinds[0];
    return kinds[size_t(kind)];
}

// Supplies the branch code and reset mode from the loaded settings. If these are still blank, the
// number is built with "PST" and yearly counting.
QString GetNomorOtomatis(db::Connection& conn, int Kind, const QString& Table, const QString& NumberField,
                         const QString& DateField, const QDate& Date) {
    return GetNomorOtomatis(conn, Kind, Table, NumberField, DateField, Date, Company[cpKodeCabang],
                            Pengaturan[pgResetNomor]);
}

// Builds branch, dot, prefix, date part and sequence. The number is not stored or reserved here:
// it must be saved in Table within the same transaction, because a later call finds the highest
// number by reading that table and would otherwise return the same one again.
QString GetNomorOtomatis(db::Connection& conn, int Kind, const QString& Table, const QString& NumberField,
                         const QString& DateField, const QDate& Date, const QString& KodeCabang,
                         const QString& ResetNomor) {
    const QString table = quoteIdentifier(Table);
    const QString number = quoteIdentifier(NumberField);
    const QString dateCol = quoteIdentifier(DateField);
    // The lock on the kind's row below is what keeps two stations from taking the
    // same number; outside the save's transaction it would end at once.
    db::requireTransaction(conn, "GetNomorOtomatis");
    if (!Date.isValid())
        RaiseError(QStringLiteral("Tanggal dokumen tidak valid, nomor dokumen tidak dapat dibuat"));
    // No document is numbered for a date outside the years documents carry.
    CekTanggalDokumen(Date);

    // The kind's row is locked until the save commits, so a second station numbering
    // the same kind waits and then sees this document's number.
    auto kindRow =
        openQuery(conn, QStringLiteral("select prefix from tempnomor where idnomor = :kind for update"),
                  {{QStringLiteral("kind"), Kind}});
    // The prefix comes from the table and not from JenisNota, so a prefix changed there takes
    // effect. A kind without a row cannot be locked either, which is one more reason to stop here.
    if (kindRow->isEmpty() || kindRow->isNull(QStringLiteral("prefix")))
        RaiseError(QStringLiteral("Nomor otomatis untuk jenis dokumen %1 belum diatur (tabel tempnomor), "
                                  "data tidak dapat disimpan")
                       .arg(Kind));
    const QString prefix = kindRow->asString(QStringLiteral("prefix"));
    const QString branch = KodeCabang.isEmpty() ? QStringLiteral("PST") : KodeCabang;

    QString datePart;
    int width;
    QDate from, to;
    // Date digits and sequence add up to twelve in each mode: 8+4 for "hari", 6+6 for "bulan", 4+8
    // otherwise. The comparison is exact, so any other text, including an empty one, counts by
    // year.
    if (ResetNomor == QLatin1String("hari")) {
        datePart = Date.toString(QStringLiteral("yyyyMMdd"));
        width = 4;
        from = Date;
        // The period runs from d1 up to but not including d2, so a date column that carries a time
        // still counts for the whole last day.
        to = Date.addDays(1);
    } else if (ResetNomor == QLatin1String("bulan")) {
        datePart = Date.toString(QStringLiteral("yyyyMM"));
        width = 6;
        from = QDate(Date.year(), Date.month(), 1);
        // addMonths also crosses the year: for 10 December 2024 the period is 2024-12-01 to
        // 2025-01-01.
        to = from.addMonths(1);
    } else {
        datePart = Date.toString(QStringLiteral("yyyy"));
        width = 8;
        from = QDate(Date.year(), 1, 1);
        to = from.addYears(1);
    }
    // With no branch code, prefix "JL" and mode "bulan", a date in May 2024 gives "PST.JL202405".
    // If the highest stored number is "PST.JL202405000041", the result is "PST.JL202405000042".
    const QString leading = branch + QLatin1Char('.') + prefix + datePart;

    // The sequence counts on from the highest number that begins with the leading
    // part; a prefix condition on the number column keeps this an index range read.
    auto same = openQuery(
        conn,
        QStringLiteral("select %1 from %2 where %1 like :lead order by %1 desc limit 1").arg(number, table),
        {{QStringLiteral("lead"), likePrefix(leading)}});
    // Taking the first row in descending text order finds the largest sequence because sequences
    // are padded with zeros to a fixed width, which makes text order and number order agree.
    if (!same->isEmpty() && !same->value(0, 0).isNull())
        return leading + nextSequence(same->value(0, 0).toString(), width);

    // None yet: continue from the highest number of the period, whatever its prefix
    // (the cashier sales and the sales invoices share one table).
    auto period = openQuery(
        conn,
        QStringLiteral("select max(%1) from %2 where %3 >= :d1 and %3 < :d2").arg(number, table, dateCol),
        {{QStringLiteral("d1"), from}, {QStringLiteral("d2"), to}});
    // max() over no rows still returns one row holding null, so the null test is what detects an
    // empty period; the sequence then starts at 1. If the period's highest is
    // "PST.JP202405000007", a first "JL" number in it ends in 000008.
    const QVariant highest = period->isEmpty() ? QVariant() : period->value(0, 0);
    return leading + nextSequence(highest.isNull() ? QStringLiteral("0") : highest.toString(), width);
}

// Adds the missing tempnomor row for each kind that has a prefix and returns one message per kind
// it could not add. An empty list means no prefix clash was found. A reported kind stays without a
// row, so GetNomorOtomatis raises an error for it until the clash is settled.
QStringList EnsureNumbering(db::Connection& conn) {
    QStringList problems;
    for (int kind = 1; kind <= 22; ++kind) {
        const TJenisNota& k = JenisNota(kind);
        if (k.Prefix.isEmpty())
            continue;
        auto rows = openQuery(conn,
                              QStringLiteral("select idnomor, tabel, prefix from tempnomor "
                                             "where idnomor = :kind or prefix = :prefix order by idnomor"),
                              {{QStringLiteral("kind"), kind}, {QStringLiteral("prefix"), k.Prefix}});
        // The query fetches the kind's own row and any row that holds its prefix. An own row
        // settles the matter even if its prefix was changed or is shared, and it is left as it is.
        if (rows->locate(QStringLiteral("idnomor"), kind))
            continue;
        // Rows found here belong to other kinds that use this prefix. Adding the kind anyway would
        // let two kinds form numbers with the same leading part.
        if (!rows->isEmpty()) {
            // The rows are sorted by idnomor, so the message names the lowest kind that holds the
            // prefix.
            rows->first();
            problems << QStringLiteral("Prefix %1 untuk nomor %2 (%3) sudah dipakai oleh nomor %4 (%5)")
                            .arg(k.Prefix)
                            .arg(kind)
                            .arg(k.Name)
                            .arg(rows->asInteger(QStringLiteral("idnomor")))
                            .arg(rows->asString(QStringLiteral("tabel")));
            continue;
        }
        // Another station may add the same kind at the same moment: that row serves.
        conn.execute(QStringLiteral("insert ignore into tempnomor (idnomor, noakhir, prefix, tabel) "
                                    "values (:kind, 0, :prefix, :tabel)"),
                     {{QStringLiteral("kind"), kind},
                      {QStringLiteral("prefix"), k.Prefix},
                      {QStringLiteral("tabel"), k.Name}});
    }
    return problems;
}

// ---------------------------------------------------------------------------
// document printing

static void initNotaResources() {
    // Stands outside the unnamed namespaces because Q_INIT_RESOURCE declares an external function,
    // which inside a namespace would be a different symbol and fail to link.
    Q_INIT_RESOURCE(units_sql);
}

namespace {

QString notaStatement(const QString& file) {
    initNotaResources();
    // A logic_error from the reader becomes an EKsError that names the file. Exceptions of other
    // kinds pass through unchanged.
    try {
        return db::readSqlResource(QStringLiteral(":/units/sql/") + file);
    } catch (const std::logic_error&) {
        throw EKsError(QStringLiteral("Query nota %1 tidak ditemukan").arg(file));
    }
}

// Writes to out only on success, so the caller's starting value survives a bad key. Surrounding
// blanks are accepted; "12a" and empty text are not.
bool wholeNumber(const QVariant& key, qlonglong* out) {
    bool ok = false;
    const qlonglong v = key.toString().trimmed().toLongLong(&ok);
    if (ok)
        *out = v;
    return ok;
}

} // namespace

// Packs the rating report's choices into the single Key that NotaSQL takes. Case 16 there reads
// the same four names, so both places must change together.
QVariant RatingKey(const QDate& from, const QDate& to, bool ascending, int limit) {
    return QVariantMap{{QStringLiteral("dari"), from},
                       {QStringLiteral("sampai"), to},
                       {QStringLiteral("asc"), ascending},
                       {QStringLiteral("limit"), limit}};
}

// The shape Key must have depends on the kind: a number as text for most, a pair or joined text
// for 8, a whole number for 14 and the map from RatingKey for 16. KeyFit is set here just for 14
// and 16, where a key may not convert.
TNotaSQL NotaSQL(int Kind, const QVariant& Key, const QString& FileName) {
    TNotaSQL q;
    const QString key = Key.toString();
    // Serves the statements whose parameter is called "nomor". Kinds 1, 7 and 8 bind "nonota"
    // instead and so do not use it.
    auto byNumber = [&](const char* file) {
        q.Sql = notaStatement(QString::fromLatin1(file));
        q.Params.insert(QStringLiteral("nomor"), key);
    };
    switch (Kind) {
    case 1:
        q.Sql = notaStatement(QStringLiteral("NotaPenjualan.sql"));
        q.Params.insert(QStringLiteral("nonota"), key);
        break;
    case 2:
        byNumber("NotaPembelian.sql");
        break;
    case 3:
        byNumber("NotaPenyesuaianStok.sql");
        break;
    case 4:
        byNumber("NotaMutasiStok.sql");
        break;
    case 5:
        byNumber("NotaReturJual.sql");
        break;
    case 6:
        byNumber("NotaReturBeli.sql");
        break;
    case 7:
        // Menu 20 is "Penjualan POS" in MenuName. The right is read from CurrentUser at the moment
        // of the call, so the same sale can print with or without prices depending on who is
        // signed in.
        q.Sql = notaStatement(QStringLiteral("NotaPenjualanPOS.sql"));
        q.Params.insert(QStringLiteral("nonota"), key);
        // A cashier without the right to see prices gets none on the receipt.
        q.Params.insert(QStringLiteral("harga"), HasRight(20, haStatus) ? 1 : 0);
        break;
    case 8: {
        // The sale number and the driver: a pair, or the text "number|driver".
        QString nonota = key, sopir;
        // A list with one entry leaves the driver empty, since value() returns an empty string
        // past the end.
        if (Key.typeId() == QMetaType::QStringList || Key.typeId() == QMetaType::QVariantList) {
            const QStringList pair = Key.toStringList();
            nonota = pair.value(0);
            sopir = pair.value(1);
        } else if (key.contains(QLatin1Char('|'))) {
            // The first bar ends the sale number and the last one starts the driver, so "A|B|C"
            // gives "A" and "C" and drops the middle. Text without a bar is the sale number alone.
            nonota = key.left(key.indexOf(QLatin1Char('|')));
            sopir = key.mid(key.lastIndexOf(QLatin1Char('|')) + 1);
        }
        q.Sql = notaStatement(QStringLiteral("SuratJalan.sql"));
        q.Params.insert(QStringLiteral("nonota"), nonota);
        q.Params.insert(QStringLiteral("sopir"), sopir);
        break;
    }
    case 9:
        byNumber("NotaPembayaranHutang.sql");
        // Kinds 9 and 10 carry a second statement under the name DetailTerbayar beside the main
        // one.
        q.Extra = {
            {QStringLiteral("DetailTerbayar"), notaStatement(QStringLiteral("NotaPembayaranTerbayar.sql"))}};
        break;
    case 10:
        byNumber("NotaPenerimaanPiutang.sql");
        q.Extra = {
            {QStringLiteral("DetailTerbayar"), notaStatement(QStringLiteral("NotaPenerimaanTerbayar.sql"))}};
        break;
    case 12:
        byNumber("NotaPenukaranPelanggan.sql");
        break;
    case 13:
        byNumber("NotaPenukaranSupplier.sql");
        break;
    case 14: {
        // Starts at 0 because wholeNumber leaves it alone on failure. A key that is no whole
        // number then binds 0 and sets KeyFit to false.
        qlonglong id = 0;
        q.Sql = notaStatement(QStringLiteral("CardMember.sql"));
        q.KeyFit = wholeNumber(Key, &id);
        q.Params.insert(QStringLiteral("id"), id);
        break;
    }
    case 15:
        byNumber("LapKasir.sql");
        // Takes the day from the server when KsDB exists, so stations with differing clocks agree;
        // the local date is the fallback.
        q.Params.insert(QStringLiteral("hari"), KsDB ? KsDB->ServerTime().date() : QDate::currentDate());
        break;
    case 16: {
        // A Key that is not a map converts to an empty one. Both dates are then invalid and KeyFit
        // becomes false, though the statement is still filled in.
        const QVariantMap m = Key.toMap();
        const QDate from = m.value(QStringLiteral("dari")).toDate();
        const QDate to = m.value(QStringLiteral("sampai")).toDate();
        q.Sql = notaStatement(QStringLiteral("LapRatingBarang.sql"));
        q.KeyFit = from.isValid() && to.isValid();
        // The sort direction cannot be bound, so it is chosen from two fixed texts, descending
        // when "asc" is missing. The statement in the resource must therefore end where an ORDER
        // BY clause may follow.
        q.Sql += m.value(QStringLiteral("asc")).toBool() ? QStringLiteral(" ORDER BY jumlahlaku ASC")
                                                         : QStringLiteral(" ORDER BY jumlahlaku DESC");
        const int limit = m.value(QStringLiteral("limit")).toInt();
        // Zero, a negative or a missing limit returns all rows. With descending order and a limit
        // of 10 the added text is " ORDER BY jumlahlaku DESC LIMIT 10".
        if (limit > 0)
            q.Sql += QStringLiteral(" LIMIT ") + QString::number(limit);
        q.Params.insert(QStringLiteral("dari"), from);
        q.Params.insert(QStringLiteral("sampai"), to);
        break;
    }
    case 17:
        // Given a file name, the column statement is used with no parameter and Key is ignored.
        // Without one, the labels are selected by document number.
        if (!FileName.isEmpty())
            q.Sql = notaStatement(QStringLiteral("NotaBarcodeKolom.sql"));
        else
            byNumber("NotaBarcode.sql");
        break;
    case 20:
        byNumber("NotaLabelBarang.sql");
        break;
    case 21:
        byNumber("NotaOrderSupplier.sql");
        break;
    case 22:
        byNumber("NotaOrderPelanggan.sql");
        break;
    // Kinds 11, 18 and 19, which have no report file in JenisNota, end here like unknown numbers:
    // nothing is assigned to Sql, and no error is raised.
    default:
        break;
    }
    return q;
}
