// The cost rebuild replays the posted documents of a range through the cost steps
// of their own posting: whatever order they were posted in, the result is what a
// database gets that posted them day by day in the kind order, each on its own
// date. A run commits whole or leaves every table as it was.
#include "StokFixture.h"
#include "inventory/HitungUlangHppUnit.h"
#include "platform/DbTransaction.h"
#include "support/TestDatabase.h"
#include <algorithm>
#include <functional>
#include <random>

namespace hitungulanghpp_test {

using namespace stoktest;

namespace {

// Day 1 of the test calendar: Hari(1) is this date and Hari(6) is 2026-03-06. The unposted
// purchase B9 further down writes the same date as an SQL literal, so the two have to change
// together.
const QDate H1(2026, 3, 1);

QDate Hari(int n) {
    return H1.addDays(n - 1);
}

// One document of the random history.
struct TDok {
    NDok Jenis;
    QString No;
    QDate Tgl;
    // Tujuan is read for Mutasi alone. A Taking ignores Gudang and names the warehouse in its
    // lines instead.
    int Gudang = G1, Tujuan = 0;
    QString Ref; // the returned sale or purchase
    std::vector<TLine> Lines;
};

// Rank of a kind within one day, the second sort key of the reference posting. It must agree with
// the order the rebuild uses, or the comparison of the two databases fails. A sales return ranks
// before a sale, a purchase return after a purchase.
int Urutan(NDok j) {
    switch (j) {
    case NDok::Taking:
        return 0;
    case NDok::Beli:
        return 1;
    case NDok::Mutasi:
        return 2;
    case NDok::ReturJual:
        return 3;
    case NDok::Jual:
        return 4;
    case NDok::ReturBeli:
        return 5;
    }
    // Reached only by a value outside the cases above, which would then share rank 0 with Taking.
    return 0;
}

// Posts one document through the fixture's helper for its kind. The date passed is the document's
// own; the tests set SesuaiTanggalDokumen beforehand to choose whether stock is settled on that
// date.
void Simpan(db::Connection& c, const TDok& d) {
    switch (d.Jenis) {
    case NDok::Jual:
        Jual(c, d.No, d.Tgl, d.Gudang, d.Lines);
        break;
    case NDok::Beli:
        Beli(c, d.No, d.Tgl, d.Gudang, d.Lines);
        break;
    case NDok::Taking:
        Taking(c, d.No, d.Tgl, d.Lines);
        break;
    case NDok::Mutasi:
        Mutasi(c, d.No, d.Tgl, d.Gudang, d.Tujuan, d.Lines);
        break;
    case NDok::ReturJual:
        ReturJual(c, d.No, d.Tgl, d.Ref, d.Gudang, d.Lines);
        break;
    case NDok::ReturBeli:
        ReturBeli(c, d.No, d.Tgl, d.Ref, d.Gudang, d.Lines);
        break;
    }
}

// Every receipt of an item costs the same per piece, and the item's last cost
// starts there: the values taken from the item's current last cost (shortfalls,
// transfers without a source layer) are then the same at posting and at rebuild.
const std::map<QString, int> Harga{{"A", 100}, {"B", 60}, {"C", 30}};
// Pieces per BOX. Line prices are multiplied by it, so a box of A costs 12 * 100 = 1200 and a
// piece in it still 100. For C a box equals a piece.
const std::map<QString, int> FaktorBox{{"A", 12}, {"B", 6}, {"C", 1}};

// Has to run after the tables are emptied and before the first document is posted, since a
// shortfall at posting already takes the item's last cost.
void HargaPokokAwal(db::Connection& c) {
    for (const auto& [k, h] : Harga)
        c.execute(QStringLiteral("UPDATE barang SET hargapokok = %1 WHERE kodebarang = '%2'").arg(h).arg(k));
}

// Builds the history in day order, 4 to 7 attempts a day. One generator feeds all draws, so a seed
// repeats the same history with the same standard library; adding or moving a single draw changes
// everything after it.
std::vector<TDok> Riwayat(unsigned seed, int hari) {
    std::mt19937 rng(seed);
    auto acak = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const QStringList kode{"A", "B", "C"};
    std::vector<TDok> dok;
    // These point into dok, not at copies, so dok must not reallocate while they are in use.
    std::vector<const TDok*> jual, beli;
    int n = 0;
    // Makes one or two lines. Taking them from the front of a shuffled list keeps an item from
    // appearing twice in one document. gudang is 0 where the document itself carries the
    // warehouse.
    auto baris = [&](int qmin, int qmax, int gudang, bool bolehNegatif) {
        std::vector<TLine> l;
        QStringList pakai = kode;
        std::shuffle(pakai.begin(), pakai.end(), rng);
        for (int i = 0, m = acak(1, 2); i < m; ++i) {
            const QString k = pakai[i];
            const bool box = acak(0, 3) == 0;
            int q = acak(qmin, qmax);
            if (bolehNegatif && acak(0, 2) == 0)
                q = -q;
            const int f = box ? FaktorBox.at(k) : 1;
            // Boxes are scaled down to keep quantities near those in pieces, with at least one
            // box: q = 9 gives 2 boxes, q = 3 gives 1. A negative q gives -1 box, because q / 4 is
            // then at most 0 and max lifts it to 1 before the sign is put back.
            l.push_back({k, Decimal(box ? std::max(1, q / 4) * (q < 0 ? -1 : 1) : q), box ? BOX : PCS,
                         Decimal(Harga.at(k) * f), gudang});
        }
        return l;
    };
    // At most 7 documents a day are added, so 8 a day is enough room: 48 places for at most 42
    // documents in 6 days. The pointers in jual and beli stay valid because of it.
    dok.reserve(size_t(hari) * 8);
    for (int h = 1; h <= hari; ++h) {
        for (int i = 0, m = acak(4, 7); i < m; ++i) {
            TDok d;
            d.Tgl = Hari(h);
            // The zero padding makes text order equal to numeric order up to D999, which the sort
            // by number relies on. A skipped attempt has already used its number, so gaps are
            // normal.
            d.No = QStringLiteral("D%1").arg(++n, 3, 10, QLatin1Char('0'));
            const int g = acak(G1, G2);
            // Out of ten draws, three are purchases, three are sales, and each of the other four
            // kinds gets one.
            switch (acak(0, 9)) {
            case 0:
            case 1:
            case 2:
                d.Jenis = NDok::Beli;
                d.Gudang = g;
                d.Lines = baris(3, 12, 0, false);
                break;
            case 3:
                d.Jenis = NDok::Taking;
                d.Lines = baris(1, 6, g, true);
                break;
            case 4:
                d.Jenis = NDok::Mutasi;
                d.Gudang = g;
                d.Tujuan = g == G1 ? G2 : G1;
                d.Lines = baris(1, 5, 0, false);
                break;
            case 5: {
                // A sale of an earlier day: on its own day the return would come first.
                std::vector<const TDok*> dulu;
                for (const TDok* s : jual)
                    if (s->Tgl < d.Tgl)
                        dulu.push_back(s);
                // The continue leaves the switch and goes on with the day's next attempt, so no
                // document is added.
                if (dulu.empty())
                    continue;
                d.Jenis = NDok::ReturJual;
                d.Ref = dulu[size_t(acak(0, int(dulu.size()) - 1))]->No;
                d.Gudang = g;
                // Returns one unit of the sale's first line, in the unit it was sold in. The goods
                // may come back into another warehouse than the one they left.
                for (const TDok& s : dok)
                    if (s.No == d.Ref)
                        d.Lines = {{s.Lines.front().Kode, Decimal(1), s.Lines.front().Satuan}};
                break;
            }
            case 6:
                if (beli.empty())
                    continue;
                // The latest purchase may be of the same day, since purchase returns rank after
                // purchases. The item is drawn freely and need not occur in that purchase.
                d.Jenis = NDok::ReturBeli;
                d.Ref = beli.back()->No;
                d.Gudang = g;
                d.Lines = {{kode[acak(0, 2)], Decimal(acak(1, 3)), PCS}};
                break;
            default:
                d.Jenis = NDok::Jual;
                d.Gudang = g;
                d.Lines = baris(1, 6, 0, false);
                break;
            }
            // The pointers below must be taken from the stored element: d is gone at the end of
            // this pass.
            dok.push_back(d);
            if (d.Jenis == NDok::Jual)
                jual.push_back(&dok.back());
            if (d.Jenis == NDok::Beli)
                beli.push_back(&dok.back());
        }
    }
    return dok;
}

// The ORDER BY fixes the row order, so two databases with equal costs give equal text.
QString HargaPokokJual(db::Connection& c) {
    QStringList out;
    for (const QStringList& r : Baris(
             c, QStringLiteral("SELECT nonota, nourut, hargapokok FROM jualdetail ORDER BY nonota, nourut")))
        out << r.join(QLatin1Char('/'));
    return out.join(QLatin1Char('\n'));
}

// Stock and cost state as text, for comparing two databases that were filled in different orders.
// The tests of failure use Checksum instead, which compares the stored rows of one database before
// and after a run.
QString Keadaan(db::Connection& c) {
    return CitraStokHpp(c) + QStringLiteral("\n[jualdetail]\n") + HargaPokokJual(c);
}

// Every table a run may touch, as the server's checksums.
QString Checksum(db::Connection& c) {
    QStringList out;
    for (const QStringList& r :
         Baris(c, QStringLiteral("CHECKSUM TABLE barang, barang_hpp, barang_hpp_pakai, "
                                 "barang_hpp_minus, stokakhir, kartu_stok, jualdetail, "
                                 "barang_stok")))
        out << r.join(QLatin1Char('='));
    return out.join(QLatin1Char('\n'));
}

class HitungUlangHppTest : public StokTest {
protected:
    // Uses the MetodeHPP in force at the call, so a test sets the mode first. Without k the run
    // goes ahead with no progress callback.
    THasilPenyesuaianHPP Jalankan(const QDate& dari, const QDate& sampai, const FKemajuanHpp& k = {}) {
        return PenyesuaianHPP(conn(), dari, sampai, MetodeHPP, k);
    }
};

} // namespace

TEST_F(HitungUlangHppTest, RebuildOfShuffledPostingEqualsPostingInDayAndKindOrder) {
    for (const unsigned seed : {7u, 21u}) {
        SCOPED_TRACE(seed);
        const std::vector<TDok> dok = Riwayat(seed, 6);
        // Posted out of date order (returns after what they return), settled "today".
        auto retur = [](const TDok& d) { return d.Jenis == NDok::ReturJual || d.Jenis == NDok::ReturBeli; };
        KosongkanData(conn());
        HargaPokokAwal(conn());
        std::vector<const TDok*> acak;
        for (const TDok& d : dok)
            if (!retur(d))
                acak.push_back(&d);
        // Purchases, transfers, takings and sales are mixed across all days; the returns follow in
        // their generated order, so their Ref exists by then.
        std::shuffle(acak.begin(), acak.end(), std::mt19937(seed));
        for (const TDok& d : dok)
            if (retur(d))
                acak.push_back(&d);
        SesuaiTanggalDokumen = false;
        for (const TDok* d : acak)
            Simpan(conn(), *d);
        CekInvarian();
        const QString diposting = Keadaan(conn());
        // Asks for days 1 and 2 only. The checks below expect the run to reach day 6 and replay
        // the whole history, because a changed layer on day 1 can alter the cost of any later
        // sale.
        const THasilPenyesuaianHPP h = Jalankan(Hari(1), Hari(2));
        EXPECT_EQ(h.Akhir, Hari(6)); // later documents extend the run
        EXPECT_EQ(h.JumlahDokumen, int(dok.size()));
        CekInvarian();
        const QString dibangun = Keadaan(conn());
        // A second run changes nothing, nor does one that starts in the middle.
        Jalankan(Hari(1), Hari(6));
        EXPECT_EQ(Keadaan(conn()), dibangun);
        // Days 1 to 3 are not replayed here, so the run has to pick up the layers and shortfalls
        // they left behind.
        Jalankan(Hari(4), Hari(4));
        EXPECT_EQ(Keadaan(conn()), dibangun);
        CekInvarian();

        // A fresh database posting them day by day in kind order, each on its date.
        KosongkanData(conn());
        HargaPokokAwal(conn());
        std::vector<const TDok*> urut;
        for (const TDok& d : dok)
            urut.push_back(&d);
        // Date, then kind, then number. Numbers are unique, so this leaves no ties and the
        // reference order is fully determined.
        std::stable_sort(urut.begin(), urut.end(), [](const TDok* a, const TDok* b) {
            if (a->Tgl != b->Tgl)
                return a->Tgl < b->Tgl;
            if (Urutan(a->Jenis) != Urutan(b->Jenis))
                return Urutan(a->Jenis) < Urutan(b->Jenis);
            return a->No < b->No;
        });
        SesuaiTanggalDokumen = true;
        for (const TDok* d : urut)
            Simpan(conn(), *d);
        EXPECT_EQ(dibangun, Keadaan(conn()));
        // Keeps the test meaningful: if a changed generator made both states equal, the rebuild
        // would have had nothing to correct.
        EXPECT_NE(diposting, dibangun); // the order of posting did matter
    }
}

// Each case posts its documents, rebuilds from day 1 and checks the cost of J1's first line, which
// is per unit sold, not per piece. Sales on day 2 are reached although the run asks for day 1
// alone.
TEST_F(HitungUlangHppTest, SalesCostAfterRebuild) {
    struct Kasus {
        const char* Nama;
        QString Metode;
        std::function<void(db::Connection&)> Isi;
        QString HargaPokok; // of sale J1's first line
        // Empty when nothing is left unsettled.
        QString Minus;      // J1's unsettled row of A in G1
    };
    const std::vector<Kasus> kasus{
        // The purchase was posted after the sale it precedes: posting left the sale
        // without stock, the rebuild gives it the purchase's layer.
        {"one purchase, one sale", "FIFO",
         [](db::Connection& c) {
             Jual(c, "J1", Hari(1), G1, {{"A", D("4"), PCS, D("150")}});
             Beli(c, "B1", Hari(1), G1, {{"A", D("10"), PCS, D("100")}});
         },
         "100", ""},
        {"two layers", "FIFO",
         [](db::Connection& c) {
             // The rebuild puts B2 before J1, so the 6 pieces take 4 at 100 and 2 at 130: 660 / 6
             // = 110. At posting only B1's 4 pieces were there.
             Beli(c, "B1", Hari(1), G1, {{"A", D("4"), PCS, D("100")}});
             Jual(c, "J1", Hari(2), G1, {{"A", D("6"), PCS, D("150")}});
             Beli(c, "B2", Hari(1), G1, {{"A", D("10"), PCS, D("130")}});
         },
         "110", ""},
        {"unit of 12", "FIFO",
         [](db::Connection& c) {
             // 2 boxes are 24 pieces, all from the layer at 10, so a box costs 12 * 10 = 120.
             Jual(c, "J1", Hari(2), G1, {{"A", D("2"), BOX, D("200")}});
             Beli(c, "B1", Hari(1), G1, {{"A", D("30"), PCS, D("10")}});
         },
         "120", ""},
        {"last cost mode", "HPPTerakhir",
         [](db::Connection& c) {
             Beli(c, "B1", Hari(1), G1, {{"A", D("30"), PCS, D("10")}});
             Jual(c, "J1", Hari(2), G1, {{"A", D("2"), BOX, D("200")}});
             // Changed after posting, so the expected cost shows its source: 12 * 11 = 132 from
             // the item's last cost, where B1's layer would give 120.
             c.execute("UPDATE barang SET hargapokok = 11 WHERE kodebarang = 'A'");
         },
         "132", ""},
        {"no layer", "FIFO",
         [](db::Connection& c) {
             c.execute("UPDATE barang SET hargapokok = 7 WHERE kodebarang = 'A'");
             Jual(c, "J1", Hari(2), G1, {{"A", D("2"), BOX, D("200")}});
             // Bought into G2, so it gives the sale in G1 no layer. The cost falls back on the
             // last cost, 12 * 7 = 84, and all 24 pieces stay short.
             Beli(c, "B1", Hari(1), G2, {{"A", D("30"), PCS, D("7")}});
         },
         "84", "24/0/0"},
        // An unposted purchase is not replayed.
        {"unposted purchase", "FIFO",
         [](db::Connection& c) {
             c.execute("UPDATE barang SET hargapokok = 9 WHERE kodebarang = 'A'");
             Jual(c, "J1", Hari(2), G1, {{"A", D("1"), PCS, D("20")}});
             // Written directly with posting = 0, as the Beli helper would post it. Were it
             // replayed, J1 would cost 50 and have no shortfall; instead it keeps the last cost 9
             // and stays short by 1.
             c.execute("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, "
                       "iduser, posting) "
                       "VALUES ('B9', '2026-03-01', 1, 1, 1, 250, 1, 0)");
             c.execute("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli) "
                       "VALUES ('B9', 1, 'A', 5, 1, 50)");
         },
         "9", "1/0/0"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        // The cases reuse the numbers J1 and B1, so the data of the one before must go first.
        KosongkanData(conn());
        MetodeHPP = k.Metode;
        k.Isi(conn());
        Jalankan(Hari(1), Hari(1));
        EXPECT_EQ(Nilai(conn(), "SELECT hargapokok FROM jualdetail WHERE nonota = 'J1' AND nourut = 1"),
                  Decimal::fromString(k.HargaPokok));
        EXPECT_EQ(Minus(conn(), "J1", "A", G1), k.Minus);
        CekInvarian();
    }
}

// J1 sells 5 pieces without stock and B1 later covers them. J1 lies before the range, so the run
// must reopen its shortfall and let B1 settle it again without replaying the sale.
TEST_F(HitungUlangHppTest, ShortfallBeforeTheRangeIsSettledAgainByTheRangesReceipt) {
    SesuaiTanggalDokumen = true;
    Jual(conn(), "J1", Hari(1), G1, {{"A", D("5"), PCS, D("150")}});
    Beli(conn(), "B1", Hari(3), G1, {{"A", D("8"), PCS, D("100")}});
    Jual(conn(), "J2", Hari(4), G1, {{"A", D("2"), PCS, D("150")}});
    const QString sebelum = Keadaan(conn());
    // Makes sure that posting did settle J1's 5 pieces; otherwise the unchanged state below would
    // prove little.
    ASSERT_EQ(Minus(conn(), "J1", "A", G1), "5/5/1");
    Jalankan(Hari(2), Hari(3));
    EXPECT_EQ(Keadaan(conn()), sebelum);
    // Of B1's 8 pieces, J2 took 2 and J1's shortfall 5, which leaves 1.
    EXPECT_EQ(Lapisan(conn(), "B1", "A", G1), "8/2/5/0");
    CekInvarian();
}

// With an empty range no day is replayed, so Akhir stays an invalid date and the stock state must
// come out the same.
TEST_F(HitungUlangHppTest, DariAfterSampaiOnlyRebuildsRunningStock) {
    Beli(conn(), "B1", Hari(1), G1, {{"A", D("8"), PCS, D("100")}});
    const QString sebelum = Keadaan(conn());
    const THasilPenyesuaianHPP h = Jalankan(Hari(5), Hari(1));
    EXPECT_FALSE(h.Akhir.isValid());
    EXPECT_EQ(Keadaan(conn()), sebelum);
}

TEST_F(HitungUlangHppTest, FailureAndCancelLeaveEveryTableAsItWas) {
    Beli(conn(), "B1", Hari(1), G1, {{"A", D("8"), PCS, D("100")}});
    Jual(conn(), "J1", Hari(1), G1, {{"A", D("3"), PCS, D("150")}});
    Jual(conn(), "J2", Hari(2), G1, {{"A", D("9"), PCS, D("150")}});
    Beli(conn(), "B2", Hari(2), G1, {{"A", D("8"), PCS, D("100")}});
    const QString sebelum = Checksum(conn());

    // A statement the server refuses halfway through.
    conn().execute("CREATE TRIGGER tolak_hargapokok BEFORE UPDATE ON jualdetail FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'");
    EXPECT_THROW(Jalankan(Hari(1), Hari(2)), db::DbError);
    // Reached even if the expectation above fails, since EXPECT_THROW does not end the test. Left
    // in place, the trigger would break the cancel part below.
    conn().execute("DROP TRIGGER tolak_hargapokok");
    EXPECT_EQ(Checksum(conn()), sebelum);

    // Batal between documents.
    int dipanggil = 0;
    std::vector<TKemajuanHpp> laporan;
    EXPECT_THROW(Jalankan(Hari(1), Hari(2),
                          [&](const TKemajuanHpp& k) {
                              laporan.push_back(k);
                              // True for the first two reports, false for the third, which cancels
                              // the run.
                              return ++dipanggil < 3;
                          }),
                 EPenyesuaianBatal);
    EXPECT_EQ(Checksum(conn()), sebelum);
    // Exactly three reports: none may follow the refusal. ASSERT stops here on a mismatch, before
    // the elements are indexed.
    ASSERT_EQ(laporan.size(), 3u);
    EXPECT_EQ(laporan[0].JumlahHari, 2);
    EXPECT_EQ(laporan[1].JumlahDokumen, 1); // the first day's purchase, its sale, then the day's end
    EXPECT_EQ(laporan[2].Hari, 1);
    // The cancelled run must also have ended its transaction, or later work on this connection
    // would fall inside it.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(HitungUlangHppTest, AnotherStationSavingStockRefusesTheRunAndWaitsForIt) {
    Beli(conn(), "B1", Hari(1), G1, {{"A", D("8"), PCS, D("100")}});
    auto lain = Sambung();
    // Makes the blocked sale below fail after one second instead of the server's much longer
    // default wait.
    lain->execute("SET SESSION innodb_lock_wait_timeout = 1");
    const QString sebelum = Checksum(conn());
    {
        // A station in the middle of a save holds its items.
        db::Transaction t(*lain);
        // The lock is held as long as t is open, that is to the end of this block.
        KunciStok(*lain, std::vector<TPasanganStok>{{QStringLiteral("A"), G1}});
        try {
            Jalankan(Hari(1), Hari(1));
            ADD_FAILURE() << "the run went ahead";
        } catch (const EKsRefusal& e) {
            // The message is checked too, so a refusal for some other reason does not pass.
            EXPECT_EQ(e.message(), SPenyesuaianDipakai);
        }
        EXPECT_EQ(Checksum(conn()), sebelum);
    }
    // A station that starts saving during a run waits, then fails; its sale is not kept.
    bool gagal = false;
    // The callback runs in the middle of the run and on the same thread, so the run cannot go on
    // and release its locks while the sale waits. Only the lock timeout ends that wait.
    Jalankan(Hari(1), Hari(1), [&](const TKemajuanHpp&) {
        if (!gagal) {
            try {
                Jual(*lain, "J9", Hari(1), G1, {{"A", D("1"), PCS, D("150")}});
            } catch (const db::DbError& e) {
                // 1205 is the server's lock wait timeout. Any other error leaves gagal false, and
                // the sale is tried again at the next report.
                gagal = e.code() == 1205;
            }
        }
        // The run itself is not cancelled by the other station's failure and has to finish.
        return true;
    });
    EXPECT_TRUE(gagal);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM jual WHERE nonota = 'J9'"), Decimal(0));
    CekInvarian();
}

} // namespace hitungulanghpp_test
