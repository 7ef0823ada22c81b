// Journals in the accounting database: account settings, the posters' lines, and
// posting and taking back across the two databases.
#include "FinanceFixture.h"
#include "finance/KasUnit.h"
#include "units/KsMessages.h"
#include <future>

using namespace fintest;

namespace {

// Drives the posting code against two live databases: store documents are written through the
// fixture's helpers or plain SQL, PostingJurnal turns them into journals in the accounting
// database, and the tests read both sides back. Post wraps a batch of one, Jurnal flattens the
// resulting journal into comparable strings, and Invarian cross-checks the two databases after a
// scenario. A posting spans two separate commits, so several tests interrupt it between them, or
// race it, and then look at the journal number kept on the document. Taking a journal back follows
// a fixed order: the store document is unposted or edited first, then UnpostingJurnal removes the
// journal.
class JurnalTest : public FinanceTest {
protected:
    // The base fixture has to run first because SetelAkun writes through its connection. Tests
    // therefore begin with account codes in place, and those that need a gap make it themselves.
    void SetUp() override {
        FinanceTest::SetUp();
        SetelAkun(conn());
    }
    // header | lines "kode:debit/kredit/nominal/kurs/idmatauang" in writing order
    QStringList Jurnal(const QString& notrans) {
        // The result is empty when no journal carries this document number, which is how the tests
        // prove a take-back. Header fields come first so that mid(1) leaves just the lines.
        QStringList out =
            Rows(ak(), QStringLiteral("SELECT `nojurnal`, `jenis`, `iduser`, `tanggal`, `nama_transaksi`, "
                                      "`nobukti` FROM `ak_jurnal` WHERE `notrans` = '%1'")
                           .arg(notrans));
        // Ordering by row id gives the lines as they were inserted, and the expected lists depend
        // on that order. The join needs a header, so lines left without one would not show here;
        // tests that care count `ak_jurnal_detail` directly.
        out += Rows(ak(),
                    QStringLiteral("SELECT d.`kodeakun`, d.`jumlah_debit`, d.`jumlah_kredit`, d.`nominal`, "
                                   "d.`kurs`, d.`idmatauang` FROM `ak_jurnal_detail` d JOIN `ak_jurnal` j ON "
                                   "j.`nojurnal` = d.`nojurnal` WHERE j.`notrans` = '%1' ORDER BY d.`id`")
                        .arg(notrans));
        return out;
    }
    // Reads the last number used without drawing one. Equal readings before and after a call prove
    // that the call took no new journal number.
    int Counter() { return Value(ak(), QStringLiteral("SELECT `noakhir` FROM `ak_nomor`")).toInt(); }
    // CekInvarianJurnal looks at both databases and returns one text per violation, so an empty
    // list is success and a failure prints every text.
    void Invarian() {
        const QStringList salah = CekInvarianJurnal(conn(), ak());
        EXPECT_TRUE(salah.isEmpty()) << salah.join(QLatin1Char('\n')).toStdString();
    }
    // Posts a single document as user 1. A problem with the document comes back in the result,
    // while an incomplete account setup is thrown as EKsRefusal and passes straight through this
    // helper.
    THasilPosting Post(NSumberJurnal kind, const QString& key) {
        const auto r = PostingJurnal(conn(), ak(), kind, {key}, 1);
        return r.at(0);
    }
    // Inserts one detail line directly. The text in `values` carries its own %1, filled with the
    // document number before it goes into the statement; foreign keys are off meanwhile, so the
    // line may name goods that have no row of their own.
    void Detail(const char* table, const QString& no, const char* cols, const char* values) {
        conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        conn().execute(
            QStringLiteral("INSERT INTO `%1` (%2) VALUES (%3)")
                .arg(QLatin1String(table), QLatin1String(cols), QString::fromUtf8(values).arg(no)));
        // The switch belongs to the session, and the code under test uses this same connection, so
        // the checks must be on again before anything is posted.
        conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    }
};

TEST_F(JurnalTest, SettingsRolesAndChecks) {
    // Removing the row, not just its code, forces the lookup below to deal with a role that the
    // table does not know yet.
    conn().execute(QStringLiteral("DELETE FROM `settingakun` WHERE `idsetting` = 12"));
    // The role's row is created with its name and no code.
    EXPECT_EQ(GetSettingAkun(conn(), asBiayaAngkut), QString());
    // IFNULL keeps a NULL code apart from an empty one: a freshly created role holds NULL, whereas
    // the dialog stores an empty text. Both count as unset.
    EXPECT_EQ(
        Rows(conn(), QStringLiteral("SELECT `nama`, IFNULL(`kodeakun`, 'NULL') FROM `settingakun` WHERE "
                                    "`idsetting` = 12")),
        QStringList{QStringLiteral("Biaya Angkut Pembelian (akun biaya)|NULL")});
    // One role without a code fails every kind.
    for (NSumberJurnal k : {sjPembelian, sjPenjualan, sjPembayaranHutang, sjArusKas})
        EXPECT_THROW(CekSettingAkun(conn(), k), EKsRefusal);
    // A renamed role gets its name back; codes stay.
    conn().execute(QStringLiteral("UPDATE `settingakun` SET `nama` = 'x' WHERE `idsetting` = 1"));
    // Refills the role names from the program's own list. Code 1111 surviving shows that the
    // refill does not touch what the user has assigned.
    IsiSettingAkun(conn());
    EXPECT_EQ(
        Rows(conn(), QStringLiteral("SELECT `nama`, `kodeakun` FROM `settingakun` WHERE `idsetting` = 1")),
        QStringList{QStringLiteral("Akun kas|1111")});
    // The dialog writes "" for an unset code: only the kinds needing it fail.
    SimpanSettingAkun(conn(), {{12, QString()}}, {}, {});
    // Role 12 is the freight account, which a purchase needs and a sale does not, so the same gap
    // refuses one kind and lets the other through.
    EXPECT_THROW(CekSettingAkun(conn(), sjPembelian), EKsRefusal);
    EXPECT_NO_THROW(CekSettingAkun(conn(), sjPenjualan));
    EXPECT_THROW(CekSettingAkun(conn(), sjPenyesuaianStok), EKsRefusal);
    // Cash entries need an account on every bank and cash item.
    EXPECT_NO_THROW(CekSettingAkun(conn(), sjArusKas));
    // The new bank gets no `kodeakun`. One such bank is enough to refuse cash entries altogether,
    // even if no entry uses it.
    conn().execute(QStringLiteral("INSERT INTO `bank` (`idbank`, `namabank`) VALUES (3, 'Tanpa akun')"));
    EXPECT_THROW(CekSettingAkun(conn(), sjArusKas), EKsRefusal);
    // A code too long for its column rolls the whole save back.
    EXPECT_THROW(SimpanSettingAkun(conn(), {{12, QStringLiteral("518")}}, {{3, QStringLiteral("1121")}},
                                   {{1, QStringLiteral("12345678901234567890X")}}),
                 db::DbError);
    // The save above fails on a 21-character item code, this one on an 11-character role code.
    // Each also carries a valid bank code, which must not survive the failure.
    EXPECT_THROW(
        SimpanSettingAkun(conn(), {{12, QStringLiteral("12345678901")}}, {{3, QStringLiteral("1121")}}, {}),
        db::DbError);
    // After two failed saves role 12 is still unset, although the first of them held a valid 518
    // for it. A null QString equals an empty one, so this accepts either form of unset.
    EXPECT_EQ(Value(conn(), QStringLiteral("SELECT `kodeakun` FROM `settingakun` WHERE `idsetting` = 12"))
                  .toString(),
              QString());
    EXPECT_TRUE(Value(conn(), QStringLiteral("SELECT `kodeakun` FROM `bank` WHERE `idbank` = 3")).isNull());
    // The valid parts of the failed saves, sent again without the bad code, now go in, and both
    // kinds that were refused become postable.
    SimpanSettingAkun(conn(), {{12, QStringLiteral("518")}}, {{3, QStringLiteral("1121")}}, {});
    EXPECT_NO_THROW(CekSettingAkun(conn(), sjPembelian));
    EXPECT_NO_THROW(CekSettingAkun(conn(), sjArusKas));
}

TEST_F(JurnalTest, PurchaseLinesOnCreditAndCashTerms) {
    // The two terms share all amounts and differ only in the account of the closing line, so one
    // expected list serves both.
    for (int termin : {KREDIT, TUNAI}) {
        SCOPED_TRACE(termin);
        // The term is part of the number, which keeps the two purchases apart in the one database.
        const QString no = QStringLiteral("B%1").arg(termin);
        // bruto 1,000,000; line discounts 50,000; fixed header discount 25,000;
        // freight 20,000; tax 11,000 enters no line.
        Beli(conn(),
             {no, SUP1, termin, D("950000"), D("20000"), QDate(2026, 12, 20), D("11000"), {}, D("25000")});
        // The line discount is per unit: 10 pieces at 5,000 off give the 50,000 that brings
        // 1,000,000 down to the subtotal of 950,000.
        Detail("belidetail", no, "`nofaktur`, `nourut`, `kodebarang`, `qty`, `hargabeli`, `disknominal`",
               "'%1', 1, 'A', 10, 100000, 5000");
        const THasilPosting r = Post(sjPembelian, no);
        ASSERT_EQ(r.Hasil, NHasilPosting::hpPosted) << r.Pesan.toStdString();
        // A credit purchase closes against the payable account 211, a cash one against the cash
        // account 1111.
        const QString akhir = termin == KREDIT ? QStringLiteral("211") : QStringLiteral("1111");
        // Both discounts share one line: 50,000 + 25,000 = 75,000 on 516. The closing line is
        // 1,000,000 + 20,000 - 75,000 = 945,000, so both sides total 1,020,000. The fourth figure
        // of a line is debit minus credit, hence negative on credit lines.
        EXPECT_EQ(Jurnal(no),
                  (QStringList{r.NoJurnal +
                                   QStringLiteral("|0|1|2026-12-13 00:00:00|Pembelian barang "
                                                  "dagang|SUP-") +
                                   no,
                               QStringLiteral("1151|1000000.0000|0.0000|1000000.0000|1.0000|1"),
                               QStringLiteral("516|0.0000|75000.0000|-75000.0000|1.0000|1"),
                               QStringLiteral("518|20000.0000|0.0000|20000.0000|1.0000|1"),
                               akhir + QStringLiteral("|0.0000|945000.0000|-945000.0000|1.0000|1")}));
        // The store document must carry both the mark and the journal number, since later
        // unposting and reposting find the journal through them.
        EXPECT_EQ(
            Rows(conn(), QStringLiteral("SELECT `posting_ak`, `nojurnal` FROM `beli` WHERE `nofaktur` = '%1'")
                             .arg(no)),
            QStringList{QStringLiteral("1|") + r.NoJurnal});
        // A journal number is "JU" followed by eight more characters.
        EXPECT_TRUE(r.NoJurnal.startsWith(QStringLiteral("JU")) && r.NoJurnal.size() == 10);
        // Posted twice: refused, nothing changes.
        EXPECT_EQ(Post(sjPembelian, no).Pesan, QStringLiteral("Transaksi sudah diposting"));
    }
    Invarian();
}

TEST_F(JurnalTest, SaleLinesAndItsRefusals) {
    // The subtotal agrees with the line below: 5 pieces at 100,000 less 4,000 each make 480,000.
    Jual(conn(), {QStringLiteral("J1"), PEL1, TUNAI, D("480000"), {}, QDate(2026, 12, 20)});
    Detail("jualdetail", QStringLiteral("J1"),
           "`nonota`, `nourut`, `kodebarang`, `qty`, `hargajual`, `disknominal`, `hargapokok`",
           "'%1', 1, 'A', 5, 100000, 4000, 60000");
    const THasilPosting r = Post(sjPenjualan, QStringLiteral("J1"));
    ASSERT_EQ(r.Hasil, NHasilPosting::hpPosted) << r.Pesan.toStdString();
    const QStringList j = Jurnal(QStringLiteral("J1"));
    // The sale is booked gross, 500,000 on 411, with the discount of 5 x 4,000 on its own line.
    // The cost, 5 x 60,000 = 300,000, moves from stock 1151 to 511. Debits and credits both come
    // to 800,000.
    EXPECT_EQ(j.mid(1), (QStringList{QStringLiteral("411|0.0000|500000.0000|-500000.0000|1.0000|1"),
                                     QStringLiteral("414|20000.0000|0.0000|20000.0000|1.0000|1"),
                                     QStringLiteral("1111|480000.0000|0.0000|480000.0000|1.0000|1"),
                                     QStringLiteral("1151|0.0000|300000.0000|-300000.0000|1.0000|1"),
                                     QStringLiteral("511|300000.0000|0.0000|300000.0000|1.0000|1")}));

    // A header without detail lines is refused, not posted from its subtotal.
    Jual(conn(), {QStringLiteral("J2"), PEL1, TUNAI, D("100")});
    EXPECT_EQ(Post(sjPenjualan, QStringLiteral("J2")).Pesan,
              QStringLiteral("detail data penjualan tidak ada"));
    EXPECT_EQ(Post(sjPenjualan, QStringLiteral("NOPE")).Pesan, QStringLiteral("Data tidak ditemukan"));
    Jual(conn(), {QStringLiteral("J3"), PEL1, TUNAI, D("100")});
    Detail("jualdetail", QStringLiteral("J3"), "`nonota`, `nourut`, `kodebarang`, `qty`, `hargajual`",
           "'%1', 1, 'A', 1, 100");
    // `posting` is the store's own mark, separate from `posting_ak`, which tells whether a journal
    // was made. A sale the store has not posted is refused even though its lines are complete.
    conn().execute(QStringLiteral("UPDATE `jual` SET `posting` = 0 WHERE `nonota` = 'J3'"));
    EXPECT_EQ(Post(sjPenjualan, QStringLiteral("J3")).Pesan, QStringLiteral("Transaksi belum diposting"));
    // Products of many places round apart per line; the journal still balances.
    Jual(conn(), {QStringLiteral("J4"), PEL1, KREDIT, D("1")});
    // 1.3333 x 0.3333 = 0.44438889 and 2.5555 x 0.0001 = 0.00025555 round to 0.4444 and 0.0003,
    // together 0.4447, while rounding their sum gives 0.4446. Two sides built in different ways
    // would differ by that last digit.
    Detail("jualdetail", QStringLiteral("J4"),
           "`nonota`, `nourut`, `kodebarang`, `qty`, `hargajual`, `hargapokok`",
           "'%1', 1, 'A', 1.3333, 0.7777, 0.3333");
    Detail("jualdetail", QStringLiteral("J4"),
           "`nonota`, `nourut`, `kodebarang`, `qty`, `hargajual`, `hargapokok`",
           "'%1', 2, 'B', 2.5555, 0.1111, 0.0001");
    EXPECT_EQ(Post(sjPenjualan, QStringLiteral("J4")).Hasil, NHasilPosting::hpPosted);
    EXPECT_EQ(Post(sjPenjualan, QStringLiteral("J3")).Hasil, NHasilPosting::hpFailed);
    // Only J1 and J4 have journals; the refused sales left no header behind.
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal`")).toInt(), 2);
    Invarian();
}

// A payment posts its whole amount, whatever number of means it has.
TEST_F(JurnalTest, PaymentPostsTheSumOfItsMeans) {
    Beli(conn(), {QStringLiteral("B1"), SUP1, KREDIT, D("1000")});
    // The 600 in cash and the 400 by transfer together match the 1,000 allocated to the invoice.
    TDokBayar d = Dok(SUP1, {{QStringLiteral("B1"), D("1000")}});
    d.NoReferensi = QStringLiteral("REF-1");
    d.CaraBayar = {{D("600"), QStringLiteral("Cash"), {}, {}, {}},
                   {D("400"), QStringLiteral("Transfer"), {}, {}, 1}};
    const QString id = SimpanBayar(conn(), SisiHutang(), d).Id;
    const THasilPosting r = Post(sjPembayaranHutang, id);
    ASSERT_EQ(r.Hasil, NHasilPosting::hpPosted) << r.Pesan.toStdString();
    // The transfer gets no line of its own: the full 1,000 leaves 1111 and settles the payable on
    // 211.
    EXPECT_EQ(Jurnal(id).mid(1), (QStringList{QStringLiteral("1111|0.0000|1000.0000|-1000.0000|1.0000|1"),
                                              QStringLiteral("211|1000.0000|0.0000|1000.0000|1.0000|1")}));
    EXPECT_TRUE(Jurnal(id).at(0).endsWith(QStringLiteral("|Pembayaran hutang dagang|REF-1")));

    // Unposting takes the journal back after the store's commit; the number stays.
    const QString n = PostingBayar(conn(), SisiHutang(), id, false);
    // The unposting hands back the number of the journal that now has to go, and the document
    // keeps that number for the next posting.
    EXPECT_EQ(n, r.NoJurnal);
    UnpostingJurnal(conn(), ak(), sjPembayaranHutang, id);
    EXPECT_TRUE(Jurnal(id).isEmpty());
    Invarian();
    // Posted again (store, then journal): the same number, no new one drawn.
    PostingBayar(conn(), SisiHutang(), id, true);
    // Read after the store's posting and before the journal's, so that the comparison covers just
    // the step that could draw a number.
    const int counter = Counter();
    EXPECT_EQ(Post(sjPembayaranHutang, id).NoJurnal, r.NoJurnal);
    EXPECT_EQ(Counter(), counter);
    Invarian();
}

TEST_F(JurnalTest, CashEntriesAndZeroAmounts) {
    TKas k;
    k.Tanggal = QDateTime(QDate(2026, 12, 17), QTime(8, 15));
    k.Keluar = true;
    k.Nominal = D("250000");
    k.NoBukti = QStringLiteral("BK-9");
    // The text becomes the journal's name in the other database, so quotes, a backslash and
    // non-ASCII letters have to survive two writes unchanged.
    k.Keterangan = QStringLiteral("Bayar \"listrik\" 'Des' \\ é 漢字");
    k.IdItemTransaksi = 1;
    k.IdUser = 1;
    const QString a = SimpanKas(conn(), k).Nomor;
    // Kept in "Cash/Brangkas" (no bank row): the cash side goes to the cash role.
    const THasilPosting r = Post(sjArusKas, a);
    ASSERT_EQ(r.Hasil, NHasilPosting::hpPosted) << r.Pesan.toStdString();
    // Money going out credits the cash side and debits the item's account, here 611. The cash line
    // comes first in either direction.
    EXPECT_EQ(Jurnal(a),
              (QStringList{r.NoJurnal + QStringLiteral("|0|1|2026-12-17 08:15:00|Bayar \"listrik\" 'Des' "
                                                       "\\ é 漢字|BK-9"),
                           QStringLiteral("1111|0.0000|250000.0000|-250000.0000|1.0000|1"),
                           QStringLiteral("611|250000.0000|0.0000|250000.0000|1.0000|1")}));
    // Kept at a bank: the bank's account.
    conn().execute(
        QStringLiteral("INSERT INTO `aruskas` (`nomor`, `tanggal`, `masuk`, `iduser`, `iditemtransaksi`, "
                       "`idbank`, `keterangan`) VALUES ('KB', NOW(), 100, 1, 2, 2, 'bank')"));
    ASSERT_EQ(Post(sjArusKas, QStringLiteral("KB")).Hasil, NHasilPosting::hpPosted);
    // An incoming 100 turns the sides round: bank 2 is debited on its own account 1122 and item 2
    // credited on 421.
    EXPECT_EQ(Jurnal(QStringLiteral("KB")).mid(1),
              (QStringList{QStringLiteral("1122|100.0000|0.0000|100.0000|1.0000|1"),
                           QStringLiteral("421|0.0000|100.0000|-100.0000|1.0000|1")}));
    // Zero: warned, nothing written, still pending.
    conn().execute(QStringLiteral(
        "INSERT INTO `aruskas` (`nomor`, `tanggal`, `iduser`, `iditemtransaksi`, `keterangan`) "
        "VALUES ('K0', NOW(), 1, 1, 'nol')"));
    const THasilPosting z = Post(sjArusKas, QStringLiteral("K0"));
    // Skipped is a result of its own, distinct from failed: the entry is valid but has nothing to
    // book.
    EXPECT_EQ(z.Hasil, NHasilPosting::hpSkipped);
    EXPECT_EQ(z.Pesan, QStringLiteral("Nominal Bernilai 0 tidak dapat diposting"));
    // CONCAT yields NULL as soon as one part is NULL, so the missing number is replaced by "-".
    // "0-" thus reads as not posted and no number assigned.
    EXPECT_EQ(
        Value(conn(), QStringLiteral("SELECT CONCAT(`posted`, IFNULL(`nojurnal`, '-')) FROM `aruskas` WHERE "
                                     "`nomor` = 'K0'"))
            .toString(),
        QStringLiteral("0-"));
    // Editing a posted entry takes its journal back through the call point.
    k.Nomor = a;
    // With `Nomor` set the save is an edit. It returns the number of the journal that the edit
    // made stale, and the caller then has to remove that journal.
    const QString n = SimpanKas(conn(), k).NoJurnal;
    EXPECT_EQ(n, r.NoJurnal);
    UnpostingJurnal(conn(), ak(), sjArusKas, a);
    EXPECT_TRUE(Jurnal(a).isEmpty());
    Invarian();
}

TEST_F(JurnalTest, MissingSettingWritesNothing) {
    Beli(conn(), {QStringLiteral("B1"), SUP1, KREDIT, D("1000")});
    const QString id = SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{QStringLiteral("B1"), D("1000")}})).Id;
    // An empty code counts as unset. It is cleared after the payment is saved, so only the posting
    // meets the gap.
    conn().execute(QStringLiteral("UPDATE `settingakun` SET `kodeakun` = '' WHERE `idsetting` = 7"));
    const int before = Counter();
    try {
        // The setup is checked before a number is drawn or a row written. The refusal is thrown
        // for the call as a whole, not returned as the document's result, and the checks below
        // find no trace of it.
        PostingJurnal(conn(), ak(), sjPembayaranHutang, {id}, 1);
        ADD_FAILURE();
    } catch (const EKsRefusal& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Setting akun belum diisi"));
    }
    EXPECT_EQ(Counter(), before);
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal`")).toInt(), 0);
    EXPECT_TRUE(Value(conn(), QStringLiteral("SELECT `nojurnal` FROM `pembayaran`")).isNull());
}

// The store refuses the mark after the accounting commit: the journal exists, the
// document stays pending with its number, and posting again rewrites that one
// journal without drawing a new number.
TEST_F(JurnalTest, MarkRefusedAfterTheAccountingCommit) {
    Beli(conn(), {QStringLiteral("B1"), SUP1, KREDIT, D("1000")});
    const QString id = SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{QStringLiteral("B1"), D("1000")}})).Id;
    // The trigger objects only to an update that leaves `posting_ak` at 1. The earlier write of
    // the journal number leaves the mark at 0 and passes, so the failure falls exactly after the
    // accounting commit.
    conn().execute(
        QStringLiteral("CREATE TRIGGER `boom` BEFORE UPDATE ON `pembayaran` FOR EACH ROW "
                       "IF NEW.`posting_ak` = 1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'; "
                       "END IF"));
    const THasilPosting r = Post(sjPembayaranHutang, id);
    // Dropped before the checks, because the second posting below must be able to set the mark.
    conn().execute(QStringLiteral("DROP TRIGGER `boom`"));
    EXPECT_EQ(r.Hasil, NHasilPosting::hpFailed);
    // The number was stored ahead of the mark and outlives the failure. It is the only link by
    // which the next posting can find the journal it already made.
    const QString n = Value(conn(), QStringLiteral("SELECT `nojurnal` FROM `pembayaran`")).toString();
    EXPECT_FALSE(n.isEmpty());
    EXPECT_EQ(Value(conn(), QStringLiteral("SELECT `posting_ak` FROM `pembayaran`")).toInt(), 0);
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal` WHERE `nojurnal` = '%1'").arg(n))
                  .toInt(),
              1);
    const int counter = Counter();
    EXPECT_EQ(Post(sjPembayaranHutang, id).Hasil, NHasilPosting::hpPosted);
    EXPECT_EQ(Counter(), counter);
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal`")).toInt(), 1);
    // A payment has two lines. Two and not four proves that reposting replaced the old lines
    // instead of adding to them.
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal_detail`")).toInt(), 2);
    Invarian();
}

TEST_F(JurnalTest, TwoStationsPostingOneDocument) {
    Beli(conn(), {QStringLiteral("B1"), SUP1, KREDIT, D("1000")});
    const QString id = SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{QStringLiteral("B1"), D("1000")}})).Id;
    // The second station gets its own pair of connections, because the fixture's pair is in use on
    // this thread. They are declared before the future, whose destructor waits for the task, so
    // they outlive it even if the test leaves early.
    auto s2 = Store();
    auto a2 = Akuntansi();
    auto other = std::async(std::launch::async,
                            [&] { return PostingJurnal(*s2, *a2, sjPembayaranHutang, {id}, 2).at(0); });
    const THasilPosting mine = Post(sjPembayaranHutang, id);
    // get() waits for the other thread and rethrows here whatever it threw.
    const THasilPosting theirs = other.get();
    // Which station wins is left open. The results must differ, and the loser must see the
    // document as already posted, not a duplicate key or a lock error.
    EXPECT_NE(mine.Hasil, theirs.Hasil);
    EXPECT_EQ((mine.Hasil == NHasilPosting::hpFailed ? mine : theirs).Pesan,
              QStringLiteral("Transaksi sudah diposting"));
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal`")).toInt(), 1);
    Invarian();
}

// The accounting database is out of reach when a payment is unposted: the unposting
// commits, the take-back is recorded, and the retry removes the journal later.
TEST_F(JurnalTest, TakeBackWaitsForTheAccountingDatabase) {
    Beli(conn(), {QStringLiteral("B1"), SUP1, KREDIT, D("1000")});
    const QString id = SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{QStringLiteral("B1"), D("1000")}})).Id;
    ASSERT_EQ(Post(sjPembayaranHutang, id).Hasil, NHasilPosting::hpPosted);
    // This commits in the store alone; the journal still stands in the accounting database until
    // the next call.
    const QString n = PostingBayar(conn(), SisiHutang(), id, false);
    db::Connection dead;
    dead.setHostName(QStringLiteral("127.0.0.1"));
    // Nothing listens on this port, so the first use of the connection fails.
    dead.setPort(testsupport::UnusedPort());
    EXPECT_ANY_THROW(UnpostingJurnal(conn(), dead, sjPembayaranHutang, id));
    EXPECT_EQ(Value(conn(), QStringLiteral("SELECT `posting` FROM `pembayaran`")).toInt(), 0);
    // The failed take-back leaves its journal number in the store database, which is reachable, so
    // the work is not forgotten.
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT `nojurnal` FROM `jurnalbatal`")), QStringList{n});
    Invarian(); // the journal left over is recorded aside
    // The return value counts the journals removed. The header, its lines and the record itself
    // must all be gone afterwards.
    EXPECT_EQ(UlangiJurnalBatal(conn(), ak()), 1);
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal`")).toInt(), 0);
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal_detail`")).toInt(), 0);
    EXPECT_EQ(Value(conn(), QStringLiteral("SELECT COUNT(*) FROM `jurnalbatal`")).toInt(), 0);
    Invarian();
}

// The batch stops at the first failing document; those before it keep their
// journals, those after it stay pending without one.
TEST_F(JurnalTest, BatchStopsAtTheFirstFailure) {
    // `seq_1_to_1200` is a virtual table of MariaDB's sequence engine. Entry 700 names item 99,
    // for which there is no account, and so becomes the failing one; the amounts equal the
    // sequence number, so none is zero.
    conn().execute(
        QStringLiteral("INSERT INTO `aruskas` (`nomor`, `tanggal`, `masuk`, `iduser`, `iditemtransaksi`, "
                       "`keterangan`) SELECT CONCAT('K', LPAD(seq, 4, '0')), '2026-12-17 10:00', seq, 1, "
                       "IF(seq = 700, 99, 1), 'kas' FROM seq_1_to_1200"));
    QStringList keys;
    // Padded to four digits to match LPAD above, and passed in ascending order, since the order of
    // the keys decides which documents come before the failure.
    for (int i = 1; i <= 1200; ++i)
        keys << QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
    const auto r = PostingJurnal(conn(), ak(), sjArusKas, keys, 1, true);
    // The results end with the failing document: 699 posted plus the one refused. Keys after it
    // get no result.
    ASSERT_EQ(r.size(), 700u);
    EXPECT_EQ(r.back().Pesan, QStringLiteral("Item transaksi masih kosong"));
    EXPECT_EQ(Value(conn(), QStringLiteral("SELECT COUNT(*) FROM `aruskas` WHERE `posted` = 1")).toInt(),
              699);
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal`")).toInt(), 699);
    // 1,200 - 699 = 501 entries are still pending: the failing one and the 500 never reached. None
    // of them was given a number.
    EXPECT_EQ(Value(conn(), QStringLiteral(
                                "SELECT COUNT(*) FROM `aruskas` WHERE `posted` = 0 AND `nojurnal` IS NULL"))
                  .toInt(),
              501);
    Invarian();
}

} // namespace
