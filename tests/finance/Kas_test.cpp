// Cash in and out entries: what the editor's save and the list's delete write.
#include "FinanceFixture.h"
#include "finance/KasUnit.h"
#include "units/KsMessages.h"

using namespace fintest;

namespace {

// Saves, edits and deletes cash entries through SimpanKas and HapusKas and reads the `aruskas`
// rows back. A test takes a valid entry from Kas, alters it and saves it; an empty `Nomor` makes
// the save an insert, a filled one an edit. No journal is written here: the posted state is set by
// plain SQL, so what is checked is the store's half, namely the mark, the kept number and the
// record in `jurnalbatal`.
class KasTest : public FinanceTest {
protected:
    // The entries built by Kas name item 1, so it must exist before the first save.
    void SetUp() override {
        FinanceTest::SetUp();
        conn().execute(QStringLiteral("INSERT INTO `itemtransaksi` (`iditemtransaksi`, `nama`, `kodeakun`) "
                                      "VALUES (1, 'Listrik', '611')"));
    }
    // Builds an entry that passes every check, with `Nomor` and the bank left unset. Tests change
    // single fields of it, so a refusal can have only one cause.
    static TKas Kas(bool keluar, const char* nominal) {
        TKas k;
        k.Tanggal = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
        k.Keluar = keluar;
        k.Nominal = D(nominal);
        k.NoBukti = QStringLiteral("BK-1");
        k.Keterangan = QStringLiteral("Bayar \"listrik\" 'Des' \\ é 漢字");
        k.IdItemTransaksi = 1;
        k.IdUser = 1;
        return k;
    }
};

TEST_F(KasTest, OutgoingEntryOnANewDatabase) {
    const THasilKas h = SimpanKas(conn(), Kas(true, "250000"));
    EXPECT_TRUE(h.Nomor.contains(QStringLiteral("KAS"))) << h.Nomor.toStdString();
    // The amount goes into one column and the other gets 0, not NULL. An unset bank is stored as
    // 0, and a new entry starts unposted with a NULL journal number.
    EXPECT_EQ(
        Rows(conn(),
             QStringLiteral("SELECT `nomor`, `tanggal`, `masuk`, `keluar`, `nobukti`, `keterangan`, "
                            "`iduser`, `iditemtransaksi`, `idbank`, `posted`, IFNULL(`nojurnal`, 'NULL') "
                            "FROM `aruskas`")),
        QStringList{h.Nomor + QStringLiteral("|2026-12-17 09:30:00|0.0000|250000.0000|BK-1|Bayar \"listrik\" "
                                             "'Des' \\ é 漢字|1|1|0|0|NULL")});
}

TEST_F(KasTest, RequiredValuesAreRefused) {
    // Each case makes one change and names the exact text expected. A text of two blanks counts as
    // empty, and 51 characters is one over the voucher's limit. Of the two symbols in the emoji
    // case only the second is reported, as it alone needs four bytes in UTF-8.
    struct Case {
        const char* name;
        std::function<void(TKas&)> change;
        const char* text;
    } cases[] = {{"zero", [](TKas& k) { k.Nominal = Decimal(0); }, "Nominal harus diisi"},
                 {"no text", [](TKas& k) { k.Keterangan = QStringLiteral("  "); }, "Keterangan harus diisi"},
                 {"no item", [](TKas& k) { k.IdItemTransaksi = QVariant(); }, "ItemTransaksi harus diisi"},
                 {"an emoji in the text", [](TKas& k) { k.Keterangan = QStringLiteral("Listrik ⚡😀"); },
                  "Keterangan: Teks tidak boleh berisi karakter 😀"},
                 {"a voucher number too long", [](TKas& k) { k.NoBukti = QString(51, QLatin1Char('B')); },
                  "Nomor Bukti terlalu panjang, paling banyak 50 karakter"},
                 {"a date in the year 9999",
                  [](TKas& k) { k.Tanggal = QDateTime(QDate(9999, 12, 31), QTime(9, 0)); },
                  "Tanggal tidak valid"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKas k = Kas(false, "1000");
        c.change(k);
        // Caught by hand because the message matters as well as the type. Another exception type
        // would escape and fail the test.
        try {
            SimpanKas(conn(), k);
            ADD_FAILURE() << "saved";
        } catch (const EKsRefusal& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.text));
        }
    }
    // Checked once after all cases: no refusal may come after a row has been written.
    EXPECT_EQ(Value(conn(), QStringLiteral("SELECT COUNT(*) FROM `aruskas`")).toInt(), 0);
}

TEST_F(KasTest, EditingAPostedEntryMakesItPendingAndTakesItsJournalBack) {
    TKas k = Kas(false, "1000");
    // Keeping the assigned number turns the following saves into edits of the same row.
    k.Nomor = SimpanKas(conn(), k).Nomor;
    // Switching the kind moves the amount to the other column.
    k.Keluar = true;
    // The entry was never posted, so there is no journal to hand back.
    EXPECT_TRUE(SimpanKas(conn(), k).NoJurnal.isEmpty());
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT `masuk`, `keluar` FROM `aruskas`")),
              QStringList{QStringLiteral("0.0000|1000.0000")});

    // Puts the row in the state a posting leaves behind, without needing the accounting database.
    conn().execute(QStringLiteral("UPDATE `aruskas` SET `posted` = 1, `nojurnal` = 'JU00000001'"));
    EXPECT_EQ(SimpanKas(conn(), k).NoJurnal, QStringLiteral("JU00000001"));
    // The mark is cleared but the number stays, so a later posting can reuse it.
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT `posted`, `nojurnal` FROM `aruskas`")),
              QStringList{QStringLiteral("0|JU00000001")});
    // The take-back is recorded by the save itself, with the journal number, the source kind 10
    // and the entry's own number.
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT `nojurnal`, `sumber`, `notrans` FROM `jurnalbatal`")),
              QStringList{QStringLiteral("JU00000001|10|") + k.Nomor});

    // Deleting removes only that entry.
    const QString other = SimpanKas(conn(), Kas(false, "5")).Nomor;
    // The entry is already pending again, yet the delete still reports the number, because the
    // number and not the mark tells that a journal may exist.
    EXPECT_EQ(HapusKas(conn(), k.Nomor), QStringLiteral("JU00000001"));
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT `nomor` FROM `aruskas`")), QStringList{other});
    // A number that no longer exists is refused by the delete and by the save below; the save does
    // not quietly insert it as new.
    EXPECT_THROW(HapusKas(conn(), k.Nomor), EKsRefusal);
    TKas gone = Kas(false, "5");
    gone.Nomor = k.Nomor;
    EXPECT_THROW(SimpanKas(conn(), gone), EKsRefusal);
}

} // namespace
