// A journal whose accounting side committed while the store's mark was lost (the
// store's session killed after the accounting commit): unposting the document then
// still records the journal for taking back, whatever `posting_ak` says, for every
// kind of document that has a journal.
#include "purchasing/PembelianUnit.h"
#include "sales/JualFixture.h"
#include "support/AkuntansiFixture.h"
#include "support/KillDuringPosting.h"

namespace jurnalbatal_test {

using namespace jualtest;

namespace {

// Each test starts from an empty ledger beside the shop's own reset. JurnalTanpaTanda then builds
// the split state under test: one journal in the accounting database, none marked in the store.
class JurnalBatal : public JualTest {
protected:
    void SetUp() override {
        JualTest::SetUp();
        // One accounting connection serves the whole class. It outlives each test and so do the
        // rows behind it, which is why the journals are deleted below on each run.
        if (!s_ak)
            s_ak = fintest::Akuntansi();
        // Details go before their headers, so no step leaves a detail without its journal.
        // JumlahJurnal can then expect exact counts.
        ak().execute("DELETE FROM ak_jurnal_detail");
        ak().execute("DELETE FROM ak_jurnal");
        for (const char* t :
             {"returbeli_detail", "returbeli", "returjual_detail", "returjual", "bank", "itemtransaksi"})
            conn().execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        fintest::SetelAkun(conn());
    }
    // Valid only once SetUp has opened the connection.
    static db::Connection& ak() { return *s_ak; }
    static inline std::unique_ptr<db::Connection> s_ak;

    // Posts the document's journal on a station of its own whose session is killed
    // after the accounting commit, before the store's commit.
    void JurnalTanpaTanda(NSumberJurnal kind, const QString& key) {
        // The posting gets its own session because that session is killed; conn() must survive to
        // run the checks and the unposting. The thread id is read beforehand, while the session
        // can still answer.
        auto s = fintest::Store();
        const unsigned long korban = s->threadId();
        {
            // Armed before the posting and held to the end of the block. fired() proves the kill
            // really happened; without it the case could pass on an ordinary posting.
            const testsupport::KillDuringPosting kill(conn(), korban, 3);
            PostingJurnal(*s, ak(), kind, {key}, 1);
            EXPECT_TRUE(kill.fired());
        }
        // The accounting side did commit. A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_EQ(JumlahJurnal(key), 1);
        // Only the part before the bar is compared, so a journal number may or may not be there. A
        // null posting_ak counts as 0: null with number X reads "0|X" and yields "0". The inner
        // IFNULLs are needed because CONCAT gives null if one argument is null.
        ASSERT_EQ(
            Text(conn(), QStringLiteral("SELECT CONCAT(IFNULL(posting_ak, 0), '|', IFNULL(nojurnal, '')) "
                                        "FROM %1 WHERE %2 = %3")
                             .arg(Tabel(kind), Kunci(kind), QuotedSQL(key)))
                .section('|', 0, 0),
            "0");
    }
    // A journal is tied to its document by notrans, which holds the document's key.
    int JumlahJurnal(const QString& key) {
        return storefixture::Value(
                   ak(),
                   QStringLiteral("SELECT COUNT(*) FROM ak_jurnal WHERE notrans = %1").arg(QuotedSQL(key)))
            .toInt();
    }
    // Must stay in step with Kunci, as the two are joined into one query. Purchase returns come
    // through the default branch, so a new kind needs its own case in both.
    static QString Tabel(NSumberJurnal kind) {
        switch (kind) {
        case sjPenjualan:
            return "jual";
        case sjPembelian:
            return "beli";
        case sjPenerimaanPiutang:
            return "penerimaan";
        case sjReturJual:
            return "returjual";
        default:
            return "returbeli";
        }
    }
    static QString Kunci(NSumberJurnal kind) {
        switch (kind) {
        case sjPenjualan:
            return "nonota";
        case sjPembelian:
            return "nofaktur";
        case sjPenerimaanPiutang:
            return "idpenerimaan";
        case sjReturJual:
            return "noreturjual";
        default:
            return "noreturbeli";
        }
    }
};

} // namespace

// Runs one cycle for each kind of document: save it, post its journal with the mark lost, unpost
// it, then take the journal back.
TEST_F(JurnalBatal, UnpostingTakesBackAJournalWhoseMarkWasLost) {
    // Stocks A and B for the sales below, and is itself the purchase that the purchase return
    // draws on.
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("100"), D("1000")}}, {"B", {D("100"), D("2000")}}});
    TBeli beli;
    beli.Tanggal = HARI_INI;
    beli.IdSupplier = 1;
    beli.IdKaryawan = 1;
    beli.IdGudang = G1;
    beli.IdTermin = TUNAI;
    beli.IdUser = 1;
    // Item C appears in no other case, so unposting this purchase takes back stock that no sale
    // here has used.
    TBarisBeli b;
    b.KodeBarang = QStringLiteral("C");
    b.NamaBarang = QStringLiteral("Barang C");
    b.Qty = D("10");
    b.IdSatuan = PCS;
    b.HargaBeli = D("3000");
    beli.Baris = {b};

    struct Kasus {
        const char* Nama;
        NSumberJurnal Kind;
        std::function<QString()> Buat;                // the posted document's key
        std::function<QString(const QString&)> Batal; // unposts it; the journal number it gives
    };
    // The cases share one shop and run in this order. The lambdas hold beli by reference, so it
    // has to outlive the loop.
    const Kasus kasus[] = {
        {"a sale", sjPenjualan, [&] { return Simpan(Faktur({BarisJual(1, "A", "2", "20000")})); },
         [&](const QString& k) { return UnpostingPenjualan(conn(), k); }},
        {"a purchase", sjPembelian, [&] { return SimpanBeli(conn(), beli, HARI_INI); },
         [&](const QString& k) { return UnpostingPembelian(conn(), k); }},
        {"a receipt", sjPenerimaanPiutang,
         [&] {
             // A receipt needs an open receivable: a credit invoice of 35,000, settled in full by
             // one allocation and one cash payment of the same amount.
             const QString nota = Simpan(Faktur({BarisJual(1, "B", "1", "35000")}, UMUM, KREDIT));
             TDokBayar d;
             d.Tanggal = HARI_INI;
             d.IdPihak = UMUM;
             d.Alokasi = {{nota, D("35000")}};
             d.CaraBayar = {TCaraBayar{D("35000"), QStringLiteral("Cash"), {}, HARI_INI, {}}};
             return SimpanBayar(conn(), SisiPiutang(), d).Id;
         },
         [&](const QString& k) { return PostingBayar(conn(), SisiPiutang(), k, false); }},
        {"a sales return", sjReturJual,
         [&] {
             // The sale is saved first, since the return needs its number; one of the three pieces
             // sold comes back.
             return SimpanReturJual(
                 conn(), ReturJualSatu(Simpan(Faktur({BarisJual(1, "A", "3", "20000")})), "A", "1"),
                 HARI_INI);
         },
         [&](const QString& k) { return UnpostingDataReturJual(conn(), k); }},
        {"a purchase return", sjReturBeli,
         [&] { return SimpanReturPembelian(conn(), ReturBeliSatu(QStringLiteral("P1"), "B", "1")); },
         [&](const QString& k) { return UnpostingReturPembelian(conn(), k); }},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        const QString key = k.Buat();
        JurnalTanpaTanda(k.Kind, key);
        const QString nomor = k.Batal(key);
        // A number must come back although posting_ak is 0; unposting that trusted the mark would
        // give an empty one and leave the journal standing.
        EXPECT_FALSE(nomor.isEmpty());
        // What the list does after the commit.
        UnpostingJurnal(conn(), ak(), k.Kind, key);
        EXPECT_EQ(JumlahJurnal(key), 0);
        // Checked inside the loop, so a broken rule is reported under the case that caused it.
        EXPECT_EQ(CekInvarianJurnal(conn(), ak()), QStringList());
    }
    CekInvarian();
}

// Here the mark is not lost: the journal is posted normally, and the return goes through
// unposting, a second posting and deletion.
TEST_F(JurnalBatal, AReturnUnpostedAfterItsJournalTakesItBackAndPostsAgain) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("100"), D("1000")}}});
    const QString no = SimpanReturJual(
        conn(), ReturJualSatu(Simpan(Faktur({BarisJual(1, "A", "3", "20000")})), "A", "1"), HARI_INI);
    PostingJurnal(conn(), ak(), sjReturJual, {no}, 1);
    ASSERT_EQ(JumlahJurnal(no), 1);
    // Unposted: the mark goes with the journal; re-saved and deleted: nothing left.
    EXPECT_FALSE(UnpostingDataReturJual(conn(), no).isEmpty());
    // Removes the journal and clears posting_ak, which lets the later posting journal the return
    // again.
    UnpostingJurnal(conn(), ak(), sjReturJual, no);
    EXPECT_EQ(JumlahJurnal(no), 0);
    EXPECT_EQ(
        Text(conn(), QStringLiteral("SELECT posting_ak FROM returjual WHERE noreturjual = ") + QuotedSQL(no)),
        "0");
    EXPECT_EQ(CekInvarianJurnal(conn(), ak()), QStringList());
    // Posted again, it is journaled again under the number it keeps.
    PostingDataReturJual(conn(), no, HARI_INI);
    PostingJurnal(conn(), ak(), sjReturJual, {no}, 1);
    // One journal, not two: the first was really taken back before the second was written.
    EXPECT_EQ(JumlahJurnal(no), 1);
    EXPECT_EQ(CekInvarianJurnal(conn(), ak()), QStringList());
    // UnpostingJurnal is left out on purpose this time. The return is deleted while its journal
    // still stands, and UlangiJurnalBatal must remove that journal from what the unposting
    // recorded, with no document row left to look at.
    UnpostingDataReturJual(conn(), no);
    HapusReturJual(conn(), no);
    UlangiJurnalBatal(conn(), ak());
    EXPECT_EQ(JumlahJurnal(no), 0);
    EXPECT_EQ(CekInvarianJurnal(conn(), ak()), QStringList());
}

} // namespace jurnalbatal_test
