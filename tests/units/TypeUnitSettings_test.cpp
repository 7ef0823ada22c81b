/*
 * Settings live in global arrays and travel two ways: as text blocks, built by the SettingsText
 * functions and read back by ParseSettingsText, and as rows of the setting table, through
 * SaveSettings and LoadSettings. The first tests pin down the text format alone, the later ones
 * send it through the database, and the last checks how the StoreId text becomes a number. Because
 * the state is global, a round trip must call resetGlobals between saving and loading, or it would
 * compare values that never left memory.
 */
#include "TypeUnitFixture.h"
#include "platform/DbQuery.h"
#include <QLocale>

namespace {

const QChar Del(0x7F);

// Returns the bytes as stored, without parsing. A missing row gives an empty array, just as an
// empty value does, so a test that must tell them apart needs its own query.
QByteArray storedValue(db::Connection& c, const QString& name) {
    db::Query q(&c, true);
    q.setSql(QStringLiteral("select nilai from `setting` where nama = :n"));
    q.setParam(QStringLiteral("n"), name);
    q.open();
    return q.isEmpty() ? QByteArray() : q.value(0, 0).toByteArray();
}

// The values carry what a text format or an SQL literal could damage: a quote, backslashes, CR LF
// next to a lone LF, an empty value and a fraction.
void fillAll() {
    Company[cpNama] = QStringLiteral("Toko O'Brien \\ Putra");
    Company[cpAlamat] = QStringLiteral("Jl. Mawar 1\r\nBandung\nJawa Barat");
    Company[cpTelp] = QStringLiteral("022-123");
    Company[cpFax] = QStringLiteral("\\\\server\\fax'");
    Company[cpPimpinan] = QStringLiteral("Budi Santoso");
    Company[cpEmail] = QStringLiteral("toko@contoh.id");
    Company[cpKodeCabang] = QStringLiteral("CAB");
    Pengaturan[pgUkuranNota] = QStringLiteral("76");
    Pengaturan[pgHPP] = QStringLiteral("FIFO");
    Pengaturan[pgBackground] = QStringLiteral("C:\\new\\rata.jpg");
    Pengaturan[pgAppAkuntansi] = QStringLiteral("");
    Pengaturan[pgResetNomor] = QStringLiteral("bulan");
    Pengaturan[pgNominalBatasPoin] = QStringLiteral("100000");
    Pengaturan[pgPengali] = QStringLiteral("2");
    // Del followed by n is also how a line feed inside a value is written, so a Del in the value
    // itself must be escaped too. Otherwise this name would load as "kasir", a line break and
    // ".png".
    Pengaturan[pgImgKasir] = QStringLiteral("kasir ") + Del + QStringLiteral("n.png");
    Pengaturan[pgStokLimit] = QStringLiteral("5");
    Pengaturan[pgJualStokNol] = QStringLiteral("1");
    Numeric[snNoNota] = 1.5;
}

} // namespace

using TypeUnitSettings = TypeUnitFixture;

// Keys without a value still get their line, so the text has the same keys in the same order
// however little is filled in.
TEST_F(TypeUnitSettings, StoredTextIsKeyDelValueCrLfInMemberOrder) {
    Company[cpNama] = QStringLiteral("Toko A");
    Company[cpKodeCabang] = QStringLiteral("PST");
    EXPECT_EQ(CompanySettingsText(), QByteArray("Nama\x7FToko A\r\nAlamat\x7F\r\nTelp\x7F\r\nFax\x7F\r\n"
                                                "Pimpinan\x7F\r\nEmail\x7F\r\nKodeCabang\x7FPST\r\n"));
    EXPECT_EQ(
        PengaturanSettingsText(),
        QByteArray("UkuranNota\x7F\r\nHPP\x7F\r\nBackground\x7F\r\nAppAkuntansi\x7F\r\nResetNomor\x7F\r\n"
                   "NominalBatasPoin\x7F\r\nPengali\x7F\r\nImgKasir\x7F\r\nStokLimit\x7F\r\n"
                   "JualStokNol\x7F\r\n"));
    // A line break inside a value is escaped, so it cannot end the value's line.
    Company[cpAlamat] = QStringLiteral("A\r\nB");
    // The literals are split because a hex escape swallows the hex digits after it: \x7F followed
    // directly by B would be read as \x7FB.
    EXPECT_TRUE(CompanySettingsText().contains(QByteArray("Alamat\x7F"
                                                          "A\x7Fr\x7Fn"
                                                          "B\r\n")));
}

TEST_F(TypeUnitSettings, NumbersUseAPointWhateverTheLocale) {
    // Takes the current default locale, so it has to come before setDefault. The default is put
    // back before the parsing cases, which therefore do not depend on German.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    Numeric[snNoNota] = 1.5;
    EXPECT_EQ(NumericSettingsText(), QByteArray("NoNota\x7F"
                                                "1.5\r\n"));
    // A large whole number must show neither group separators nor an exponent; six-digit general
    // formatting would give 1e+06.
    Numeric[snNoNota] = 1000000;
    EXPECT_EQ(NumericSettingsText(), QByteArray("NoNota\x7F"
                                                "1000000\r\n"));
    QLocale::setDefault(saved);

    struct Case {
        const char* text;
        double value;
    } cases[] = {{"NoNota\x7F"
                  "2.25\r\n",
                  2.25},
                 {"NoNota\x7F"
                  "2,25\r\n",
                  2.25}, // an older version on a comma-separator computer
                 {"NoNota\x7F"
                  "abc\r\n",
                  0.0},
                 {"NoNota\x7F"
                  "\r\n",
                  0.0},
                 {"nonota\x7F"
                  "7\r\n",
                  7.0}};
    for (const Case& c : cases) {
        // A value no case expects, so a result of 0 for "abc" or an empty value must come from the
        // parser and not from the case before.
        Numeric[snNoNota] = 99;
        ParseSettingsText(QStringLiteral("numeric"), QByteArray(c.text));
        EXPECT_DOUBLE_EQ(Numeric[snNoNota], c.value) << c.text;
    }
}

TEST_F(TypeUnitSettings, RowsOfOlderVersionsReadAsTheyAlwaysDid) {
    Company[cpFax] = QStringLiteral("stale");
    // Unknown key, a line without a value part, an empty line, a value cut at a
    // further chr(127), keys in another case, a backslash and a quote kept as typed.
    ParseSettingsText(QStringLiteral("COMPANY"),
                      QByteArray("Nama\x7FToko \\n 'X'\r\nBogus\x7Fignored\r\nTelp\r\n\r\n"
                                 "email\x7F"
                                 "a@b.id\x7F"
                                 "extra\r\nkodecabang\x7F"
                                 "CB1\r\n"));
    // The block name matched although it was given in capitals, and the backslash and n stayed two
    // characters.
    EXPECT_EQ(Company[cpNama], QStringLiteral("Toko \\n 'X'"));
    EXPECT_EQ(Company[cpTelp], QString());
    EXPECT_EQ(Company[cpFax], QString()); // every company text is emptied first
    // Here Del is followed by e, which is no line break escape, so the value ends there and
    // "extra" is dropped.
    EXPECT_EQ(Company[cpEmail], QStringLiteral("a@b.id"));
    EXPECT_EQ(Company[cpKodeCabang], QStringLiteral("CB1"));

    // Other names change nothing; an all-blank text only empties.
    ParseSettingsText(QStringLiteral("lain"), QByteArray("Nama\x7FZ\r\n"));
    EXPECT_EQ(Company[cpNama], QStringLiteral("Toko \\n 'X'"));
    Pengaturan[pgHPP] = QStringLiteral("FIFO");
    ParseSettingsText(QStringLiteral("pengaturan"), QByteArray(" \r\n "));
    EXPECT_EQ(Pengaturan[pgHPP], QString());
}

TEST_F(TypeUnitSettings, SaveAndLoadRoundTripEveryValueAndTheLogoByteForByte) {
    fillAll();
    QByteArray logo;
    for (int i = 0; i < 256; ++i)
        logo += char(i);
    // The length is passed because the literal starts with a zero byte; without it the array would
    // be empty and nothing would be appended.
    logo += QByteArray("\0'\\\"", 4);
    Logo = logo;
    SaveSettings(*conn);

    EXPECT_EQ(storedValue(*conn, QStringLiteral("company")), CompanySettingsText());
    EXPECT_EQ(storedValue(*conn, QStringLiteral("pengaturan")), PengaturanSettingsText());
    EXPECT_EQ(storedValue(*conn, QStringLiteral("numeric")), QByteArray("NoNota\x7F"
                                                                        "1.5\r\n"));

    const auto company = Company;
    const auto pengaturan = Pengaturan;
    resetGlobals();
    LoadSettings(*conn);
    EXPECT_EQ(Company, company);
    EXPECT_EQ(Pengaturan, pengaturan);
    EXPECT_EQ(Company[cpAlamat], QStringLiteral("Jl. Mawar 1\r\nBandung\nJawa Barat"));
    EXPECT_DOUBLE_EQ(Numeric[snNoNota], 1.5);
    EXPECT_EQ(Logo, logo);

    // Saving again replaces the rows instead of adding to them.
    Company[cpNama] = QStringLiteral("Baru");
    SaveSettings(*conn);
    resetGlobals();
    LoadSettings(*conn);
    EXPECT_EQ(Company[cpNama], QStringLiteral("Baru"));
    EXPECT_EQ(Logo, logo);
}

TEST_F(TypeUnitSettings, UnknownKeyInAStoredRowLeavesTheOthers) {
    // Written directly because SaveSettings only produces known keys. The unknown one stands
    // between two known ones, to show that reading goes on after it.
    conn->execute(QStringLiteral("insert into `setting` values ('company', :v)"),
                  {{QStringLiteral("v"), QByteArray("Nama\x7FToko\r\nWarna\x7F"
                                                    "biru\r\nTelp\x7F"
                                                    "0812\r\n")}});
    LoadSettings(*conn);
    EXPECT_EQ(Company[cpNama], QStringLiteral("Toko"));
    EXPECT_EQ(Company[cpTelp], QStringLiteral("0812"));
}

TEST_F(TypeUnitSettings, NoLogoRowKeepsLogoEmptyAndSaveWritesAnEmptyValue) {
    LoadSettings(*conn); // empty table: nothing changes
    EXPECT_TRUE(Logo.isEmpty());
    EXPECT_TRUE(Company[cpNama].isEmpty());
    SaveSettings(*conn);
    db::Query q(conn.get(), true);
    // Both columns are needed: the length of NULL is NULL, which toInt also turns into 0.
    q.setSql(QStringLiteral("select nilai is null, length(nilai) from `setting` where nama = 'logo'"));
    q.open();
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.value(0, 0).toInt(), 0);
    EXPECT_EQ(q.value(0, 1).toInt(), 0);
    // An empty stored logo leaves a loaded one as it is.
    Logo = QByteArray("\xFF\xD8jpeg");
    LoadSettings(*conn);
    EXPECT_EQ(Logo, QByteArray("\xFF\xD8jpeg"));
}

TEST_F(TypeUnitSettings, SaveRunsInOneTransactionOrInsideTheCallers) {
    QStringList sent;
    // The observer is shared by the class and holds a reference to sent, so it must be removed
    // before sent goes out of scope. Removing it right after the save also keeps later statements
    // out of the list.
    db::Connection::setStatementObserver([&](const QString& s) { sent << s; });
    fillAll();
    SaveSettings(*conn);
    db::Connection::setStatementObserver({});
    // The first statement after leaving auto-commit.
    sent.removeAll(QStringLiteral("SET autocommit=0"));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.first().startsWith(QLatin1String("START TRANSACTION"), Qt::CaseInsensitive))
        << sent.first();
    EXPECT_FALSE(conn->inTransaction());

    // Inside the caller's transaction the caller decides: its rollback takes it back.
    conn->execute(QStringLiteral("delete from `setting`"));
    // The delete above must come before this. Inside the transaction, the rollback would bring
    // back the rows of the first save and the final check would fail.
    conn->startTransaction();
    SaveSettings(*conn);
    EXPECT_TRUE(conn->inTransaction());
    conn->rollback();
    // A saved company text contains at least its keys, so empty here means that the row is gone.
    EXPECT_TRUE(storedValue(*conn, QStringLiteral("company")).isEmpty());
}

// Uses no fixture, so StoreId is saved and restored by hand. Empty and "null" in either case mean
// no warehouse, and blanks around a number are ignored.
TEST(TypeUnitStation, StoreIdValueConvertsOrRefuses) {
    const QString saved = StoreId;
    struct {
        const char* text;
        std::optional<int> value;
    } keys[] = {{"", std::nullopt}, {"null", std::nullopt}, {"NULL", std::nullopt}, {"3", 3}, {" 12 ", 12}};
    for (auto& c : keys) {
        StoreId = QString::fromLatin1(c.text);
        EXPECT_EQ(StoreIdValue(), c.value) << c.text;
    }
    // A key that is no warehouse key is refused with its text, never read as another warehouse.
    for (const char* text : {"1 or 1=1", "2'", "-1", "1.5", "x", "99999999999"}) {
        // The last text is all digits but exceeds the int maximum of 2147483647, so it must be
        // refused and not wrapped to another number.
        StoreId = QString::fromLatin1(text);
        try {
            StoreIdValue();
            ADD_FAILURE() << text << " was accepted";
        } catch (const EKsError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Gudang toko di setting.ini (tempattransaksi, idtoko) tidak valid: ") +
                          QString::fromLatin1(text));
        }
    }
    StoreId = saved;
}
