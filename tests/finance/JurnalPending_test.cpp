// Returns' journals, the list of documents waiting for their journal, and the
// batch that posts that list in chunks.
#include "FinanceFixture.h"
#include "finance/KasUnit.h"
#include "support/KillDuringPosting.h"
#include "units/KsMessages.h"
#include <random>

using namespace fintest;

namespace {

// Adds the account setup and the return and item tables to the common reset, with helpers to read
// journals and the pending list.
class JurnalPendingTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        SetelAkun(conn());
        conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        // Kosongkan does not touch these tables, so without this the returns and items of one test
        // would still be there in the next.
        for (const char* t :
             {"returbeli", "returbeli_detail", "returjual", "returjual_detail", "barang", "barang_satuan"})
            conn().execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    }
    // Runs the statements in the order given, with key checks off on this connection, so returns
    // and detail lines can name items or units that were not seeded.
    void Seed(std::initializer_list<const char*> sql) {
        conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        for (const char* s : sql)
            conn().execute(QString::fromUtf8(s));
        conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    }
    // Finds journals by document number and lists their lines in id order. The expected lists
    // therefore fix the order of the lines too, and a second journal for the same document would
    // show up as extra lines.
    QStringList Lines(const QString& notrans) {
        return Rows(ak(), QStringLiteral("SELECT d.`kodeakun`, d.`jumlah_debit`, d.`jumlah_kredit` FROM "
                                         "`ak_jurnal_detail` d JOIN `ak_jurnal` j ON j.`nojurnal` = "
                                         "d.`nojurnal` WHERE j.`notrans` = '%1' ORDER BY d.`id`")
                              .arg(notrans));
    }
    // id|nomor|posted|keterangan|nominal of the pending list.
    QStringList Pending(const char* nama, int posted = 0, int bytanggal = 0) {
        db::Query q(&conn(), true);
        // The December 2026 range counts when bytanggal is 1; with 0 the procedure also lists rows
        // outside it, as the entry K2 of November shows below.
        q.setSql(QStringLiteral("CALL `datajurnalpending`(:n, :p, :b, '2026-12-01', '2026-12-31')"));
        q.setParam(QStringLiteral("n"), QString::fromUtf8(nama));
        q.setParam(QStringLiteral("p"), posted);
        q.setParam(QStringLiteral("b"), bytanggal);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList f;
            for (const char* c : {"id", "nomor", "posted", "keterangan"})
                f << q.asString(QLatin1String(c));
            f << q.asDecimal(QStringLiteral("nominal")).toSqlString();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    // CekInvarianJurnal compares both databases and returns one text per problem, so an empty list
    // means that they agree.
    void Invarian() {
        const QStringList salah = CekInvarianJurnal(conn(), ak());
        EXPECT_TRUE(salah.isEmpty()) << salah.join(QLatin1Char('\n')).toStdString();
    }
    // Item A sold by the piece (unit 1) and by the box of 12 (unit 2).
    void Barang() {
        // The conversion row reads 1 of unit 2 = 12 of unit 1. B has no such row, so its lines
        // have to stay in unit 1.
        Seed({"INSERT INTO `barang` (`kodebarang`, `kode`, `nama`, `idsatuan`) VALUES ('A', 'A', 'Teh', 1), "
              "('B', 'B', 'Kopi', 1)",
              "INSERT INTO `barang_satuan` (`kodebarang`, `jumlahkonv`, `idsatuan_konv`, `jumlahasli`, "
              "`idsatuan_asli`) VALUES ('A', 1, 2, 12, 1)"});
    }
};

// A return line is valued once, against the returned document's first line of its
// item, its quantity converted to that line's unit.
TEST_F(JurnalPendingTest, ReturnsValuedAgainstTheFirstLineInItsUnit) {
    Barang();
    Beli(conn(), {QStringLiteral("B1"), SUP1, KREDIT, D("1440000"), {}, QDate(2026, 12, 20)});
    Jual(conn(), {QStringLiteral("J1"), PEL1, KREDIT, D("1000"), {}, QDate(2026, 12, 20)});
    // J1 has item A on two lines. The second, with cost 999, is there to be ignored: half a box of
    // it would add 499.5 to the return.
    Seed(
        {// The box at 120,000.
         "INSERT INTO `belidetail` (`nofaktur`, `nourut`, `kodebarang`, `qty`, `idsatuan`, `hargabeli`) "
         "VALUES ('B1', 1, 'A', 10, 2, 120000), ('B1', 3, 'B', 5, 1, 1000)",
         "INSERT INTO `jualdetail` (`nonota`, `nourut`, `kodebarang`, `qty`, `idsatuan`, `hargajual`, "
         "`hargapokok`) VALUES ('J1', 1, 'A', 3, 2, 150000, 110000.0001), ('J1', 2, 'A', 2, 2, 150000, 999), "
         "('J1', 3, 'B', 1, 1, 80, 50)",
         // 12 pieces = one box; 2 of B; a line of an item not bought adds nothing.
         "INSERT INTO `returbeli` (`noreturbeli`, `tanggal`, `nofaktur`, `posting`) VALUES "
         "('RB1', '2026-12-21', 'B1', 1), ('RB0', '2026-12-21', 'B1', 1)",
         "INSERT INTO `returbeli_detail` (`noreturbeli`, `kodebarang`, `qty`, `idsatuan`) VALUES "
         "('RB1', 'A', 12, 1), ('RB1', 'B', 2, 1), ('RB1', 'Z', 4, 1), ('RB0', 'Z', 1, 1)",
         // 6 pieces of a box line: half its cost, rounded half away from zero.
         "INSERT INTO `returjual` (`noreturjual`, `tanggal`, `nonota`, `posting`) VALUES "
         "('RJ1', '2026-12-22', 'J1', 1), ('RJ0', '2026-12-22', 'J1', 1)",
         "INSERT INTO `returjual_detail` (`noreturjual`, `kodebarang`, `qty`, `idsatuan`) VALUES "
         "('RJ1', 'A', 6, 1), ('RJ1', 'B', 2, 1), ('RJ0', 'Z', 1, 1)"});
    // Results come back in the order of the keys. RB1 is worth 12 / 12 x 120,000 + 2 x 1,000 =
    // 122,000; RB0 holds nothing but the unknown item Z and comes to 0.
    const auto rb =
        PostingJurnal(conn(), ak(), sjReturBeli, {QStringLiteral("RB1"), QStringLiteral("RB0")}, 1);
    ASSERT_EQ(rb.at(0).Hasil, NHasilPosting::hpPosted) << rb.at(0).Pesan.toStdString();
    EXPECT_EQ(Lines(QStringLiteral("RB1")), (QStringList{QStringLiteral("1151|0.0000|122000.0000"),
                                                         QStringLiteral("1111|122000.0000|0.0000")}));
    // A document worth zero is reported as skipped with a message and does not stop the others in
    // the same call.
    EXPECT_EQ(rb.at(1).Hasil, NHasilPosting::hpSkipped);
    EXPECT_EQ(rb.at(1).Pesan, QStringLiteral("Retur beli no RB0 bernilai 0"));
    const auto rj =
        PostingJurnal(conn(), ak(), sjReturJual, {QStringLiteral("RJ1"), QStringLiteral("RJ0")}, 1);
    ASSERT_EQ(rj.at(0).Hasil, NHasilPosting::hpPosted) << rj.at(0).Pesan.toStdString();
    // 6 / 12 of 110,000.0001 on the first line of A (55,000.00005 rounded up), 2 x 50
    EXPECT_EQ(
        Lines(QStringLiteral("RJ1")),
        (QStringList{QStringLiteral("514|55100.0001|0.0000"), QStringLiteral("1111|0.0000|55100.0001"),
                     QStringLiteral("1151|55100.0001|0.0000"), QStringLiteral("511|0.0000|55100.0001")}));
    EXPECT_EQ(rj.at(1).Pesan, QStringLiteral("Nominal retur penjualan bernilai 0"));
    // Two journals in total: the skipped RB0 and RJ0 left no header behind.
    EXPECT_EQ(
        Rows(ak(), QStringLiteral("SELECT `nama_transaksi`, `nobukti` FROM `ak_jurnal` ORDER BY `notrans`")),
        (QStringList{QStringLiteral("Retur beli nomor RB1|RB1"),
                     QStringLiteral("Retur jual nomor RJ1|RJ1")}));
    // The list values them the same way; posted ones leave the pending list.
    EXPECT_EQ(Pending("returbeli", 1),
              QStringList{QStringLiteral("RB1|RB1|1|Retur beli nomor RB1|122000.0000")});
    EXPECT_EQ(Pending("returjual", 1),
              QStringList{QStringLiteral("RJ1|RJ1|1|Retur jual nomor RJ1|55100.0001")});
    // RB0 has no journal, yet it is not listed as pending: a return worth zero is left out, since
    // posting could do nothing with it.
    EXPECT_TRUE(Pending("returbeli").isEmpty());
    Invarian();
}

// What the list shows is what posting writes: documents whose own posting is done,
// one row per payment with the sum of its means, the header percent discount and
// freight of purchases, cash entries by their absolute amount.
TEST_F(JurnalPendingTest, PendingListRows) {
    // 1,010,000 + 20,000 freight - 10,000 discount gives the 1,020,000 expected below. The empty
    // field before the discount is the tax.
    Beli(conn(),
         {QStringLiteral("B1"), SUP1, KREDIT, D("1010000"), D("20000"), QDate(2026, 12, 20), {}, D("10000")});
    Beli(conn(), {QStringLiteral("B2"), SUP1, KREDIT, D("500"), {}, QDate(2026, 12, 20)});
    // Beli stores invoices as posted, so the flag is taken back here to show that an unposted
    // purchase stays off the list.
    conn().execute(QStringLiteral("UPDATE `beli` SET `posting` = 0 WHERE `nofaktur` = 'B2'"));
    TDokBayar d = Dok(SUP1, {{QStringLiteral("B1"), D("1000")}});
    // The quote in the reference has to pass through saving and the procedure unchanged.
    d.NoReferensi = QStringLiteral("REF'1");
    // Replaces the single cash means made by Dok with two that still add up to the 1,000
    // allocated. The list must show one row of 1,000, not rows of 600 and 400.
    d.CaraBayar = {{D("600"), QStringLiteral("Cash"), {}, {}, {}},
                   {D("400"), QStringLiteral("Transfer"), {}, {}, 1}};
    const QString id = SimpanBayar(conn(), SisiHutang(), d).Id;
    // K1 has 100 in and 350 out, a net of -250 that is listed as 250. Its backslash is escaped
    // once for C++ and once for SQL, so the stored text holds a single one.
    conn().execute(QStringLiteral(
        "INSERT INTO `aruskas` (`nomor`, `nobukti`, `tanggal`, `masuk`, `keluar`, `iduser`, "
        "`iditemtransaksi`, `keterangan`) VALUES ('K1', 'BK', '2026-12-17 10:00', 100, 350, 1, "
        "1, 'keluar \\\\ \"é\"'), ('K2', 'BK2', '2026-11-17 10:00', 5, 0, 1, 1, 'lama')"));
    struct Kasus {
        const char* nama;
        int bytanggal;
        QStringList rows;
    };
    // Without the date filter K2 comes before K1 although it was inserted after it, its date being
    // the older. Sales give an empty list because none was seeded.
    for (const Kasus& k : std::initializer_list<Kasus>{
             {"pembelian", 0, {QStringLiteral("B1|SUP-B1|0|Pembelian barang dagang|1020000.0000")}},
             {"pembayaranhutang", 0, {id + QStringLiteral("|REF'1|0|Pembayaran hutang dagang|1000.0000")}},
             {"aruskas", 1, {QStringLiteral("K1|BK|0|keluar \\ \"é\"|250.0000")}},
             {"aruskas",
              0,
              {QStringLiteral("K2|BK2|0|lama|5.0000"), QStringLiteral("K1|BK|0|keluar \\ \"é\"|250.0000")}},
             {"penjualan", 0, {}},
         }) {
        SCOPED_TRACE(k.nama);
        EXPECT_EQ(Pending(k.nama, 0, k.bytanggal), k.rows);
    }
    // An unknown source: the six columns and no row.
    db::Query q(&conn(), true);
    q.setSql(QStringLiteral("CALL `datajurnalpending`('xyz', 0, 0, NULL, NULL)"));
    q.open();
    // The column count is checked as well as the missing rows, so code that reads the columns by
    // name still finds them for an unknown source.
    EXPECT_EQ(q.fieldCount(), 6);
    EXPECT_TRUE(q.isEmpty());
    // The payment's two means post as one journal of their sum.
    const auto r = PostingJurnal(conn(), ak(), sjPembayaranHutang, {id}, 1, true);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].Hasil, NHasilPosting::hpPosted);
    EXPECT_EQ(Lines(id),
              (QStringList{QStringLiteral("1111|0.0000|1000.0000"), QStringLiteral("211|1000.0000|0.0000")}));
    EXPECT_TRUE(Pending("pembayaranhutang").isEmpty());
    Invarian();
}

// The batch: a zero amount is skipped with its warning and the run goes on; a
// document without a number gets one, one with a number keeps it; the accounting
// database draws one number per new journal and nothing else per document.
TEST_F(JurnalPendingTest, BatchSkipsZeroAmountsAndKeepsNumbers) {
    // seq_1_to_1100 is a virtual table of MariaDB's sequence engine and yields one entry per
    // number. Entry 3 has amount 0, and entry 5 already carries a journal number.
    conn().execute(QStringLiteral(
        "INSERT INTO `aruskas` (`nomor`, `tanggal`, `masuk`, `iduser`, `iditemtransaksi`, "
        "`keterangan`, `nojurnal`) SELECT CONCAT('K', LPAD(seq, 4, '0')), '2026-12-17 10:00', "
        "IF(seq = 3, 0, seq), 1, 1, 'kas', IF(seq = 5, 'JU99999999', NULL) FROM seq_1_to_1100"));
    QStringList keys;
    // Pads to four digits as LPAD does above, so the keys match the inserted rows, K0001 to K1100.
    for (int i = 1; i <= 1100; ++i)
        keys << QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
    keys << QStringLiteral("K0001"); // listed twice: posted once
    // The counter keeps its value from earlier tests, so what is checked later is its growth.
    const int before = Value(ak(), QStringLiteral("SELECT `noakhir` FROM `ak_nomor`")).toInt();
    const auto r = PostingJurnal(conn(), ak(), sjArusKas, keys, 1, true);
    // 1,101 keys give 1,100 results, because the repeated K0001 is dropped. The results follow key
    // order, so index 2 is K0003 and index 4 is K0005.
    ASSERT_EQ(r.size(), 1100u);
    EXPECT_EQ(r[2].Hasil, NHasilPosting::hpSkipped);
    EXPECT_EQ(r[2].Pesan, QStringLiteral("Nominal Bernilai 0 tidak dapat diposting"));
    EXPECT_EQ(r[4].NoJurnal, QStringLiteral("JU99999999"));
    EXPECT_EQ(std::count_if(r.begin(), r.end(),
                            [](const THasilPosting& h) { return h.Hasil == NHasilPosting::hpPosted; }),
              1099);
    // 1,099 entries are posted and K0005 keeps the number it had, which leaves 1,098 numbers to
    // draw. The skipped K0003 must not use one up.
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT `noakhir` FROM `ak_nomor`")).toInt() - before, 1098);
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal`")).toInt(), 1099);
    // Two lines for each of the 1,099 journals.
    EXPECT_EQ(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal_detail`")).toInt(), 2198);
    // K0003 alone is still unposted, and without a number. IFNULL makes that visible, as Rows
    // would show a NULL as empty text.
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT `nomor`, `posted`, IFNULL(`nojurnal`, '-') FROM `aruskas` "
                                          "WHERE `posted` = 0")),
              QStringList{QStringLiteral("K0003|0|-")});
    Invarian();
}

// A connection lost between the steps of a posting leaves either nothing or a
// document the list still shows, whose one retry completes it with one journal.
TEST_F(JurnalPendingTest, ConnectionLostBetweenSteps) {
    // Numbers the six cases, three steps by two connections, so that each has its own entry K1 to
    // K6 in tables that are not cleared in between.
    int n = 0;
    for (int step : {1, 2, 3})
        for (bool store : {true, false}) {
            SCOPED_TRACE(
                QStringLiteral("step %1 %2").arg(step).arg(store ? "store" : "accounting").toStdString());
            const QString key = QStringLiteral("K%1").arg(++n);
            conn().execute(QStringLiteral("INSERT INTO `aruskas` (`nomor`, `tanggal`, `masuk`, `iduser`, "
                                          "`iditemtransaksi`, `keterangan`) VALUES (:k, '2026-12-17 10:00', "
                                          "100, 1, 1, 'kas')"),
                           {{QStringLiteral("k"), key}});
            // Each case gets its own pair of connections, since one of them is going to be killed.
            // The shared conn() and ak() survive to inspect the result and to retry.
            auto s = Store();
            auto a = Akuntansi();
            const unsigned long korban = store ? s->threadId() : a->threadId();
            // The lambda limits the life of the kill object to the posting itself, so it is gone
            // before the checks and the retry run.
            const auto r = [&] {
                const testsupport::KillDuringPosting kill(conn(), korban, step);
                auto hasil = PostingJurnal(*s, *a, sjArusKas, {key}, 1);
                // Without this check, a kill that did not happen would look like an ordinary
                // successful posting and the case would prove nothing.
                EXPECT_TRUE(kill.fired());
                return hasil;
            }();
            // A lost connection is reported as the result of the document, not thrown out of
            // PostingJurnal.
            ASSERT_EQ(r.size(), 1u);
            const QString where = QStringLiteral(" WHERE `nomor` = '%1'").arg(key);
            const bool posted =
                Value(conn(), QStringLiteral("SELECT `posted` FROM `aruskas`") + where).toInt() == 1;
            // What the caller is told must match the flag in the store, whichever side was cut
            // off.
            EXPECT_EQ(r[0].Hasil == NHasilPosting::hpPosted, posted) << r[0].Pesan.toStdString();
            if (!posted) {
                // The separator after the key keeps the match to the whole number, so K1 would not
                // also match a K10.
                EXPECT_EQ(Pending("aruskas").filter(key + QLatin1Char('|')).size(), 1);
                EXPECT_EQ(PostingJurnal(conn(), ak(), sjArusKas, {key}, 1).at(0).Hasil,
                          NHasilPosting::hpPosted);
            }
            // Exactly one journal, with or without the retry. If the accounting side had been
            // written before the loss, the retry must take up that journal and not add a second.
            EXPECT_EQ(
                Value(ak(),
                      QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal` WHERE `notrans` = '%1'").arg(key))
                    .toInt(),
                1);
            Invarian();
        }
}

// Payments, receipts and cash entries saved, journaled one by one and in batches,
// unposted, posted again, re-saved and deleted in a random order on two stations;
// after every step the two databases agree.
TEST_F(JurnalPendingTest, RandomRunKeepsBothDatabasesAgreeing) {
    // Each payment takes at most 50, so 80 steps can use no more than 4,000 of an invoice's
    // 1,000,000. No payment is refused for want of an open amount.
    for (int i = 1; i <= 6; ++i) {
        Beli(conn(), {QStringLiteral("B%1").arg(i), SUP1, KREDIT, D("1000000")});
        Jual(conn(), {QStringLiteral("J%1").arg(i), PEL1, KREDIT, D("1000000")});
    }
    auto s2 = Store();
    db::Connection* st[] = {&conn(), s2.get()};
    struct TDok {
        NSumberJurnal kind;
        QString id;
    };
    std::vector<TDok> dok;
    // The fixed seed makes the run repeatable, so a step number in a failure message leads to the
    // same operations next time.
    std::mt19937 rnd(2718);
    // The remainder is used because mt19937's output is fixed by the standard, while the result of
    // uniform_int_distribution may differ between libraries.
    const auto pilih = [&](int n) { return int(rnd() % unsigned(n)); };
    // Takes n, the journal number that a change in the store handed back, and removes that journal
    // from accounting. An empty n means there is none to remove.
    const auto ambil = [&](NSumberJurnal kind, const QString& id, const QString& n) {
        if (!n.isEmpty())
            UnpostingJurnal(conn(), ak(), kind, id);
    };
    // Builds a payment of 1 to 50 on one of the six invoices, split into a transfer of 1 and the
    // rest in cash: 37 becomes 36 + 1, and 1 gives a cash part of zero. An empty id makes a new
    // document.
    const auto bayar = [&](NSumberJurnal kind, const QString& id) {
        const bool hutang = kind == sjPembayaranHutang;
        const QString f = QStringLiteral("%1%2").arg(hutang ? "B" : "J").arg(1 + pilih(6));
        TDokBayar d = Dok(hutang ? SUP1 : PEL1, {{f, Decimal(1 + pilih(50))}}, id);
        d.CaraBayar = {{d.Alokasi[0].Jumlah - Decimal(1), QStringLiteral("Cash"), {}, {}, {}},
                       {Decimal(1), QStringLiteral("Transfer"), {}, {}, 1}};
        return d;
    };
    const auto kas = [&](const QString& nomor) {
        TKas k;
        k.Nomor = nomor;
        k.Tanggal = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
        k.Keluar = pilih(2) == 1;
        // From 1 to 900 and so not zero, which posting would skip.
        k.Nominal = Decimal(1 + pilih(900));
        k.Keterangan = QStringLiteral("kas");
        k.IdItemTransaksi = 1 + pilih(2);
        k.IdUser = 1;
        return k;
    };
    for (int step = 0; step < 80; ++step) {
        db::Connection& c = *st[pilih(2)];
        const int op = dok.empty() ? 0 : pilih(6);
        // Points into dok, so it is invalid once the vector grows or loses an element. Case 0 does
        // not use it, and case 5 erases as its last step.
        const TDok* d = dok.empty() ? nullptr : &dok[size_t(pilih(int(dok.size())))];
        SCOPED_TRACE(
            QStringLiteral("step %1 op %2 %3").arg(step).arg(op).arg(d ? d->id : QString()).toStdString());
        try {
            switch (op) {
            case 0: { // a new document
                const int k = pilih(3);
                // The save runs before push_back, so a refused document does not get into dok.
                if (k == 2)
                    dok.push_back({sjArusKas, SimpanKas(c, kas({})).Nomor});
                else {
                    const NSumberJurnal kind = k == 0 ? sjPembayaranHutang : sjPenerimaanPiutang;
                    dok.push_back(
                        {kind, SimpanBayar(c, kind == sjPembayaranHutang ? SisiHutang() : SisiPiutang(),
                                           bayar(kind, {}))
                                   .Id});
                }
                break;
            }
            case 1: // its journal
                PostingJurnal(c, ak(), d->kind, {d->id}, 1);
                break;
            // The keys are not filtered by state, so documents that already have a journal can be
            // among them and must not get a second one.
            case 2: { // every pending one of its kind, as the batch does
                QStringList keys;
                for (const TDok& x : dok)
                    if (x.kind == d->kind)
                        keys << x.id;
                PostingJurnal(c, ak(), d->kind, keys, 1, true);
                break;
            }
            case 3: // unposting, or posting again
                // Cash entries have no posting step of their own here, so for them this operation
                // does nothing.
                if (d->kind != sjArusKas) {
                    const TSisiBayar& sisi = d->kind == sjPembayaranHutang ? SisiHutang() : SisiPiutang();
                    const bool posted =
                        Value(conn(), QStringLiteral("SELECT `posting` FROM %1 WHERE %2 = '%3'")
                                          .arg(sisi.Tabel, sisi.KunciDok, d->id))
                            .toInt() == 1;
                    // Flips the current state, and the journal number returned, if there is one,
                    // is then cleared from accounting.
                    ambil(d->kind, d->id, PostingBayar(c, sisi, d->id, !posted));
                }
                break;
            case 4: // re-saved
                if (d->kind == sjArusKas)
                    ambil(d->kind, d->id, SimpanKas(c, kas(d->id)).NoJurnal);
                else {
                    const TSisiBayar& sisi = d->kind == sjPembayaranHutang ? SisiHutang() : SisiPiutang();
                    // Saves new random amounts under the same id; the journal of the old amounts
                    // has to go, or it would no longer match the document.
                    ambil(d->kind, d->id, SimpanBayar(c, sisi, bayar(d->kind, d->id)).NoJurnal);
                }
                break;
            case 5: { // deleted
                const QString n =
                    d->kind == sjArusKas
                        ? HapusKas(c, d->id)
                        : HapusBayar(c, d->kind == sjPembayaranHutang ? SisiHutang() : SisiPiutang(), d->id);
                // Must come before the erase, because d->id is read from the element about to be
                // removed. If the delete is refused, the exception skips both and dok still
                // matches the store.
                ambil(d->kind, d->id, n);
                dok.erase(dok.begin() + (d - dok.data()));
                break;
            }
            }
        } catch (const EKsError&) {
            // a refusal of the document's state: nothing written
        }
        // Checked after refused steps too, as a refusal must leave both databases as they were.
        // The assertion ends the run at the first step that breaks the agreement.
        const QStringList salah = CekInvarianJurnal(conn(), ak());
        ASSERT_TRUE(salah.isEmpty()) << salah.join(QLatin1Char('\n')).toStdString();
    }
    // Guards against a run that passes because no journal was ever left to compare.
    EXPECT_GT(Value(ak(), QStringLiteral("SELECT COUNT(*) FROM `ak_jurnal`")).toInt(), 0);
}

} // namespace
