// Payments and receipts: what a save writes, what it refuses, and how the settled
// flags follow the allocations, also with several stations at once.
#include "FinanceFixture.h"
#include "units/KsMessages.h"
#include <QRandomGenerator>
#include <future>
#include <thread>

using namespace fintest;

namespace {

// Runs each test once per side through the `TSisiBayar` pointer given at the bottom. Table names,
// column names and refusal texts come from `S()`, so an expectation that holds for only one side
// must branch on it, as the number prefix in the first test does.
class BayarTest : public FinanceTest, public ::testing::WithParamInterface<const TSisiBayar*> {
protected:
    const TSisiBayar& S() const { return *GetParam(); }
    // Reads the flag as stored on the invoice row, not worked out from the allocations, so a save
    // that forgets to update it shows up here.
    int Flag(const QString& f) {
        return Value(conn(), QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = '%4'")
                                 .arg(S().Flag, S().Faktur, S().Kunci, f))
            .toInt();
    }
    int Jumlah(const QString& tabel) {
        return Value(conn(), QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(tabel)).toInt();
    }
    // Nothing of any payment or receipt of this side is written.
    void NothingWritten() {
        // Counts whole tables without a filter, so this check only fits a test in which no
        // document has been saved successfully yet.
        EXPECT_EQ(Jumlah(S().Tabel), 0);
        EXPECT_EQ(Jumlah(S().Alokasi), 0);
        EXPECT_EQ(Jumlah(S().Terbayar), 0);
    }
    // Hands back the text of a refusal so that tests can compare the exact words. Only
    // `EKsRefusal` is caught: another exception, such as `db::DbError`, passes through and fails
    // the test.
    QString Refusal(const std::function<void()>& f) {
        try {
            f();
        } catch (const EKsRefusal& e) {
            return e.message();
        }
        // A call that wrongly succeeds gives this marker, which then differs from the expected
        // message in the comparison.
        return QStringLiteral("<no refusal>");
    }
    // `CekInvarianBayar` returns one text per broken rule. An empty list means the side is
    // consistent, otherwise the texts are joined into the failure message.
    void Invarian() {
        const QStringList salah = CekInvarianBayar(conn(), S());
        EXPECT_TRUE(salah.isEmpty()) << salah.join(QLatin1Char('\n')).toStdString();
    }
};

TEST_P(BayarTest, NewSaveWritesEveryRowNumbersAndFlags) {
    Faktur(conn(), S(), {QStringLiteral("F1"), 1, KREDIT, D("400")});
    Faktur(conn(), S(), {QStringLiteral("F2"), 1, KREDIT, D("700")});
    // The allocations come to 1000, as do the two means below (600 + 400). F2 is put first so that
    // the expected `nourut` proves the lines follow the order given and not the invoice number.
    TDokBayar d = Dok(1, {{QStringLiteral("F2"), D("700")}, {QStringLiteral("F1"), D("300")}});
    // The outer spaces must be trimmed, while the quote, the backslash and the non-ASCII letters
    // must reach the table unchanged.
    d.NoReferensi = QStringLiteral("  ref 'q' \\ null é 漢字  ");
    d.Memo = QStringLiteral("catatan");
    // The first means fills every field and the second leaves the optional ones empty, so that the
    // missing bank is seen to be stored as NULL and not as 0.
    d.CaraBayar = {{D("600"), QStringLiteral("Transfer"), QStringLiteral("TRX-1"), QDate(2026, 12, 1), 3},
                   {D("400"), QStringLiteral("Cash"), {}, {}, {}}};
    const THasilBayar h = SimpanBayar(conn(), S(), d);
    const QString prefix = S().Kind == 9 ? QStringLiteral("PH") : QStringLiteral("PP");
    EXPECT_TRUE(h.Id.contains(prefix)) << h.Id.toStdString();
    EXPECT_TRUE(h.NoJurnal.isEmpty());

    // A new document is posted at once (`posting` 1), but has not been taken into accounting
    // (`posting_ak` 0).
    EXPECT_EQ(
        Rows(conn(), QStringLiteral("SELECT `%1`, `noreferensi`, `memo`, `posting`, `posting_ak` FROM `%2`")
                         .arg(S().Pihak, S().Tabel)),
        QStringList{QStringLiteral("1|ref 'q' \\ null é 漢字|catatan|1|0")});
    // `saldo` and `bayar` both hold the amount allocated, and `sisa` what the invoice still owes
    // after this line: F1 is 400 - 300 = 100, F2 is 700 - 700 = 0.
    EXPECT_EQ(Rows(conn(), QStringLiteral(
                               "SELECT `nourut`, `tipetransaksi`, `%1`, `saldo`, `bayar`, `sisa` FROM `%2` "
                               "ORDER BY `nourut`")
                               .arg(S().Kunci, S().Alokasi)),
              (QStringList{QStringLiteral("1|Invoice|F2|700.0000|700.0000|0.0000"),
                           QStringLiteral("2|Invoice|F1|300.0000|300.0000|100.0000")}));
    EXPECT_EQ(
        Rows(conn(), QStringLiteral("SELECT `nourut`, `saldo`, `metodebayar`, `nomordokumen`, `tgldokumen`, "
                                    "IFNULL(`idbank`, 'NULL') FROM `%1` ORDER BY `nourut`")
                         .arg(S().Terbayar)),
        (QStringList{QStringLiteral("1|600.0000|Transfer|TRX-1|2026-12-01|3"),
                     QStringLiteral("2|400.0000|Cash|||NULL")}));
    // F1 is flagged although 100 of it is still open: the flag says that an allocation exists, not
    // that the invoice is paid in full.
    EXPECT_EQ(Flag(QStringLiteral("F1")), 1);
    EXPECT_EQ(Flag(QStringLiteral("F2")), 1);
    // The next document takes the next number.
    Faktur(conn(), S(), {QStringLiteral("F3"), 1, KREDIT, D("10")});
    const THasilBayar h2 = SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F3"), D("10")}}));
    EXPECT_NE(h2.Id, h.Id);
    // Only the last digit may differ between two consecutive ids. This holds as long as the
    // running number does not carry, as it would from 9 to 10.
    EXPECT_EQ(h2.Id.left(h2.Id.size() - 1), h.Id.left(h.Id.size() - 1));
    Invarian();
}

TEST_P(BayarTest, RefusalsWriteNothing) {
    Faktur(conn(), S(), {QStringLiteral("F1"), 1, KREDIT, D("400")});
    Faktur(conn(), S(), {QStringLiteral("T1"), 1, TUNAI, D("400")});
    Faktur(conn(), S(), {QStringLiteral("L1"), 2, KREDIT, D("400")});
    // The cases about a picked invoice share one message, whatever the cause, ending in the number
    // of the invoice that was refused.
    const QString lebih = S().TeksLebih + S().LabelFaktur;
    // In "picked twice" the two lines of 200 would together fit the 400 of F1 exactly, so it is
    // the repeated invoice that is refused and not the amount.
    struct Case {
        const char* name;
        TDokBayar dok;
        QString text;
    } cases[] = {
        {"500 on 400", Dok(1, {{QStringLiteral("F1"), D("500")}}), lebih + QStringLiteral("F1")},
        {"picked twice", Dok(1, {{QStringLiteral("F1"), D("200")}, {QStringLiteral("F1"), D("200")}}),
         lebih + QStringLiteral("F1")},
        {"cash term", Dok(1, {{QStringLiteral("T1"), D("100")}}), lebih + QStringLiteral("T1")},
        {"other party", Dok(1, {{QStringLiteral("L1"), D("100")}}), lebih + QStringLiteral("L1")},
        {"missing", Dok(1, {{QStringLiteral("NOPE"), D("100")}}), lebih + QStringLiteral("NOPE")},
        {"edited and gone", Dok(1, {{QStringLiteral("F1"), D("100")}}, QStringLiteral("XX")),
         QStringLiteral("Data tidak ditemukan")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal([&] { SimpanBayar(conn(), S(), c.dok); }), c.text);
        // Checked inside the loop, so a case that leaves rows behind is reported under its own
        // name.
        NothingWritten();
        EXPECT_EQ(Flag(QStringLiteral("F1")), 0);
    }
    // The allocation alone would be valid. Only the means, 300 against 400 allocated, make this
    // document fail.
    TDokBayar beda = Dok(1, {{QStringLiteral("F1"), D("400")}});
    beda.CaraBayar = {{D("300"), QStringLiteral("Cash"), {}, {}, {}}};
    EXPECT_EQ(Refusal([&] { SimpanBayar(conn(), S(), beda); }), S().TeksTidakSama);
    NothingWritten();
    // A refusal must also end the transaction the save opened, or the next statements on this
    // connection would run inside it.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(BayarTest, OrdinaryBadInputIsRefusedInWordsNamingTheField) {
    Faktur(conn(), S(), {QStringLiteral("F1"), 1, KREDIT, D("400")});
    // Each `change` spoils one field of an otherwise valid document, so the message can only come
    // from that field. The document number case needs `Dok` to supply at least one means, since it
    // writes to `CaraBayar[0]`.
    struct Case {
        const char* name;
        std::function<void(TDokBayar&)> change;
        QString text;
    } cases[] = {
        {"a reference too long", [](TDokBayar& d) { d.NoReferensi = QString(31, QLatin1Char('R')); },
         "No Referensi terlalu panjang, paling banyak 30 karakter"},
        {"an emoji in the reference", [](TDokBayar& d) { d.NoReferensi = QStringLiteral("TRX😀"); },
         "No Referensi: Teks tidak boleh berisi karakter 😀"},
        {"an emoji in the memo", [](TDokBayar& d) { d.Memo = QStringLiteral("lunas 👍"); },
         "Memo: Teks tidak boleh berisi karakter 👍"},
        {"an emoji in a document number",
         [](TDokBayar& d) { d.CaraBayar[0].NomorDokumen = QStringLiteral("😀"); },
         "Nomor Dokumen: Teks tidak boleh berisi karakter 😀"},
        {"a date in the year 999", [](TDokBayar& d) { d.Tanggal = QDate(999, 12, 31); },
         "Tanggal tidak valid"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDokBayar d = Dok(1, {{QStringLiteral("F1"), D("100")}});
        c.change(d);
        EXPECT_EQ(Refusal([&] { SimpanBayar(conn(), S(), d); }), c.text);
        NothingWritten();
    }
    TDokBayar d = Dok(1, {{QStringLiteral("F1"), D("100")}});
    // The upper edge of the length rule: 30 characters are saved, while the 31 in the first case
    // above are refused.
    d.NoReferensi = QString(30, QLatin1Char('R'));
    SimpanBayar(conn(), S(), d);
    EXPECT_EQ(Jumlah(S().Tabel), 1);
}

TEST_P(BayarTest, ResaveAndDeleteGiveBackExactlyAndFlagsFollowAllocations) {
    Faktur(conn(), S(), {QStringLiteral("F1"), 1, KREDIT, D("400")});
    Faktur(conn(), S(), {QStringLiteral("F2"), 1, KREDIT, D("500")});
    // Together with the next document F1 is fully paid (100 + 300 of 400), while F2 is settled by
    // this document alone.
    const QString a =
        SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("100")}, {QStringLiteral("F2"), D("500")}}))
            .Id;
    const QString b = SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("300")}})).Id;

    // A posted document is neither re-saved nor deleted.
    EXPECT_EQ(Refusal([&] {
                  SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("100")}}, a));
              }),
              QStringLiteral("Transaksi sudah diposting"));
    EXPECT_EQ(Refusal([&] { HapusBayar(conn(), S(), a); }), QStringLiteral("Transaksi sudah diposting"));

    // Unposting has to come before a re-save or a delete. It is not repeatable: a second unposting
    // is refused, not ignored.
    PostingBayar(conn(), S(), a, false);
    EXPECT_EQ(Refusal([&] { PostingBayar(conn(), S(), a, false); }),
              QStringLiteral("Transaksi belum diposting"));
    // Re-save drops F2: its flag clears, nothing else settles it; F1 keeps it.
    SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("100")}}, a));
    EXPECT_EQ(Flag(QStringLiteral("F2")), 0);
    EXPECT_EQ(Flag(QStringLiteral("F1")), 1);
    EXPECT_EQ(SaldoFaktur(conn(), S(), QStringLiteral("F2"))->Sisa, D("500"));
    // The re-save has posted the document again by itself, which is why it must be unposted once
    // more before the next change.
    EXPECT_EQ(
        Value(conn(),
              QStringLiteral("SELECT `posting` FROM `%1` WHERE `%2` = '%3'").arg(S().Tabel, S().KunciDok, a))
            .toInt(),
        1);

    // Another document took part meanwhile: the old amount no longer fits.
    PostingBayar(conn(), S(), a, false);
    PostingBayar(conn(), S(), b, false);
    SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("250")}}, b)); // F1: 100 + 250 of 400
    // The document's own old 100 is given back first, which leaves 400 - 250 = 150 free, so 200 is
    // too much.
    EXPECT_EQ(Refusal([&] {
                  SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("200")}}, a));
              }),
              S().TeksLebih + S().LabelFaktur + QStringLiteral("F1"));
    // Its own old rows do not count against it: 150 fits exactly.
    SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("150")}}, a));
    EXPECT_TRUE(SaldoFaktur(conn(), S(), QStringLiteral("F1"))->Sisa.isZero());

    // Deleting one of two settling documents keeps the flag; deleting both clears it.
    PostingBayar(conn(), S(), a, false);
    HapusBayar(conn(), S(), a);
    // The other document still allocates 250 to F1, so the flag stays and 400 - 250 = 150 is open
    // again.
    EXPECT_EQ(Flag(QStringLiteral("F1")), 1);
    EXPECT_EQ(SaldoFaktur(conn(), S(), QStringLiteral("F1"))->Sisa, D("150"));
    // The document is looked up before its state matters: once deleted, it is reported as not
    // found, not as unposted or posted.
    EXPECT_EQ(Refusal([&] { HapusBayar(conn(), S(), a); }), QStringLiteral("Data tidak ditemukan"));
    Invarian();
}

// Two stations delete the two documents that settle one invoice at the same time.
TEST_P(BayarTest, TwoDeletesAtOnceClearTheFlag) {
    Faktur(conn(), S(), {QStringLiteral("F1"), 1, KREDIT, D("400")});
    const QString a = SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("100")}})).Id;
    const QString b = SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("100")}})).Id;
    PostingBayar(conn(), S(), a, false);
    PostingBayar(conn(), S(), b, false);
    // The second station needs a connection of its own, because `conn()` is in use by this thread
    // at the same time.
    auto c2 = Store();
    const TSisiBayar& s = S();
    // The danger is that each delete still sees the other's allocation and leaves the flag set.
    // Whichever finishes last has to clear it.
    auto other = std::async(std::launch::async, [&] { HapusBayar(*c2, s, b); });
    HapusBayar(conn(), S(), a);
    // Waits for the other delete before the flag is read, and rethrows here whatever that thread
    // threw.
    other.get();
    EXPECT_EQ(Flag(QStringLiteral("F1")), 0);
    Invarian();
}

// Two stations pay one invoice at once: the second waits for the first's locks,
// then sees what the first wrote and is refused.
TEST_P(BayarTest, TwoStationsPayingOneInvoice) {
    Faktur(conn(), S(), {QStringLiteral("F1"), 1, KREDIT, D("400")});
    auto c2 = Store();
    const TSisiBayar& s = S();
    QString first;
    // Declared outside the block on purpose: the destructor of a future from `std::async` waits
    // for its thread. If the block is left early, the transaction is then ended first and its
    // locks are released before that wait.
    std::future<QString> second;
    {
        // This outer transaction keeps the locks taken by the first save after `SimpanBayar` has
        // returned, until the commit below.
        db::Transaction t(conn());
        first = SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("400")}})).Id;
        second = std::async(std::launch::async, [&] {
            try {
                SimpanBayar(*c2, s, Dok(1, {{QStringLiteral("F1"), D("400")}}));
            } catch (const EKsRefusal& e) {
                return e.message();
            }
            return QStringLiteral("saved");
        });
        // The second station is now blocked on the invoice row.
        EXPECT_EQ(second.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        // The commit must come before `second.get()`, which would otherwise wait for a thread that
        // is itself waiting for these locks.
        t.commit();
    }
    EXPECT_EQ(second.get(), S().TeksLebih + S().LabelFaktur + QStringLiteral("F1"));
    EXPECT_EQ(Jumlah(S().Tabel), 1);
    EXPECT_EQ(Jumlah(S().Alokasi), 1);
    EXPECT_TRUE(SaldoFaktur(conn(), S(), QStringLiteral("F1"))->Sisa.isZero());
    Invarian();
}

TEST_P(BayarTest, PostingToggleGivesBackTheJournalToTakeBack) {
    Faktur(conn(), S(), {QStringLiteral("F1"), 1, KREDIT, D("400")});
    const QString a = SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("100")}})).Id;
    EXPECT_EQ(Refusal([&] { PostingBayar(conn(), S(), a, true); }),
              QStringLiteral("Transaksi sudah diposting"));
    // Puts the document in the state it has after being journalled. The update needs no WHERE
    // because the table holds just this one document.
    conn().execute(
        QStringLiteral("UPDATE `%1` SET `posting_ak` = 1, `nojurnal` = 'JU00000009'").arg(S().Tabel));
    EXPECT_EQ(PostingBayar(conn(), S(), a, false), QStringLiteral("JU00000009"));
    // Unposting clears both flags but keeps the journal number on the document, which the later
    // steps of this test depend on.
    EXPECT_EQ(
        Rows(conn(), QStringLiteral("SELECT `posting`, `posting_ak`, `nojurnal` FROM `%1`").arg(S().Tabel)),
        QStringList{QStringLiteral("0|0|JU00000009")});
    // Unposting also records the journal number in `jurnalbatal`, with the side's `Sumber` and the
    // document id to tell where it came from.
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT `nojurnal`, `sumber`, `notrans` FROM `jurnalbatal`")),
              QStringList{QStringLiteral("JU00000009|%1|%2").arg(int(S().Sumber)).arg(a)});
    // Posting only sets the flag; every unposting takes back what the kept number
    // may still hold in the accounting database.
    EXPECT_TRUE(PostingBayar(conn(), S(), a, true).isEmpty());
    // The number comes back although `posting_ak` is 0 by now: the result depends on the number
    // kept, not on that flag.
    EXPECT_EQ(PostingBayar(conn(), S(), a, false), QStringLiteral("JU00000009"));
    // Delete and re-save hand the kept number to the call point.
    EXPECT_EQ(HapusBayar(conn(), S(), a), QStringLiteral("JU00000009"));
}

// A failing statement inside the save (a trigger) leaves nothing behind.
TEST_P(BayarTest, FailedSaveWritesNothing) {
    Faktur(conn(), S(), {QStringLiteral("F1"), 1, KREDIT, D("400")});
    // The trigger hits only the table of the means, so rows the save put into the other tables
    // before that point must be rolled back.
    conn().execute(QStringLiteral("CREATE TRIGGER `boom` BEFORE INSERT ON `%1` FOR EACH ROW "
                                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'")
                       .arg(S().Terbayar));
    EXPECT_THROW(SimpanBayar(conn(), S(), Dok(1, {{QStringLiteral("F1"), D("100")}})), db::DbError);
    // Dropped before the checks so that it does not stay behind. `EXPECT_THROW` does not stop the
    // test, so this line is reached even if the save did not throw as expected.
    conn().execute(QStringLiteral("DROP TRIGGER `boom`"));
    NothingWritten();
    EXPECT_EQ(Flag(QStringLiteral("F1")), 0);
    // The document number is taken in the same transaction, so the counter is back at 0 and the
    // failed save leaves no gap.
    EXPECT_EQ(
        Value(conn(), QStringLiteral("SELECT `noakhir` FROM `tempnomor` WHERE `idnomor` = %1").arg(S().Kind))
            .toInt(),
        0);
}

// Random saves, re-saves, toggles and deletes from several stations; after every
// step the flags equal "an allocation exists", each document's allocations equal
// its means, lines are numbered 1..n, and no remaining that started at 0 or more
// ever goes below 0.
TEST_P(BayarTest, RandomRunKeepsTheRules) {
    const int nFaktur = 6;
    // Parties alternate: F0, F2 and F4 belong to party 1, F1, F3 and F5 to party 2.
    for (int i = 0; i < nFaktur; ++i)
        Faktur(conn(), S(), {QStringLiteral("F%1").arg(i), 1 + i % 2, KREDIT, D("100")});
    // The three connections are used in turn by this one thread, so the steps never overlap. What
    // is tested is that each station sees what the others have committed.
    std::vector<std::unique_ptr<db::Connection>> st;
    for (int i = 0; i < 3; ++i)
        st.push_back(Store());
    // The fixed seed makes a failing step come back at the same place on the next run.
    QRandomGenerator rng(26);
    for (int step = 0; step < 60; ++step) {
        db::Connection& c = *st[rng.bounded(3)];
        const QStringList docs =
            Rows(c, QStringLiteral("SELECT `%1` FROM `%2`").arg(S().KunciDok, S().Tabel));
        const int op = rng.bounded(4);
        try {
            // Operation 0 is a new save, 1 a posting toggle, 2 a delete and 3 a re-save. With no
            // documents there is nothing else to act on, so it is a save as well.
            if (op == 0 || docs.isEmpty()) {
                const int pihak = 1 + rng.bounded(2);
                std::vector<TAlokasi> al;
                // Picks from the invoices of both parties, 10 to 50 each, so many of these saves
                // hit another party's invoice and must be refused without a trace.
                for (int i = 0; i < nFaktur; ++i)
                    if (rng.bounded(3) == 0)
                        al.push_back({QStringLiteral("F%1").arg(i), Decimal(10 * (1 + rng.bounded(5)))});
                SimpanBayar(c, S(), Dok(pihak, al));
            } else {
                const QString id = docs[rng.bounded(docs.size())];
                if (op == 1)
                    PostingBayar(c, S(), id, rng.bounded(2) == 0);
                else if (op == 2)
                    HapusBayar(c, S(), id);
                else {
                    const int pihak = Value(c, QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = '%4'")
                                                   .arg(S().Pihak, S().Tabel, S().KunciDok, id))
                                          .toInt();
                    std::vector<TAlokasi> al;
                    // A re-save stays with the document's own party: party 1 starts at F0 and
                    // party 2 at F1, in steps of two. Amounts go up to 60, so a few documents
                    // together can exceed the 100 of an invoice.
                    for (int i = pihak - 1; i < nFaktur; i += 2)
                        if (rng.bounded(2) == 0)
                            al.push_back({QStringLiteral("F%1").arg(i), Decimal(10 * (1 + rng.bounded(6)))});
                    SimpanBayar(c, S(), Dok(pihak, al, id));
                }
            }
        } catch (const EKsRefusal&) {
        }
        // Also runs after a refused step, since a refusal must leave the data as consistent as a
        // success.
        Invarian();
        for (const TSaldoFaktur& f : SemuaFakturTerbuka(conn(), S(), true))
            ASSERT_GE(f.Sisa, Decimal(0)) << f.Faktur.toStdString() << " step " << step;
    }
}

// The table name serves as the test name suffix. GoogleTest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Sides, BayarTest, ::testing::Values(&SisiHutang(), &SisiPiutang()),
                         [](const auto& info) { return info.param->Tabel.toStdString(); });

} // namespace
