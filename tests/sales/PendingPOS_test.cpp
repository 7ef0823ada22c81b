// Held carts: parked and taken back whole, per user, once.
#include "sales/PendingPOS.h"
#include "sales/PosFixture.h"
#include <thread>

namespace pendingpos_test {

using namespace postest;

namespace {
// Sends held carts through their whole life against the test database: ParkirKeranjang stores one
// and returns its number, DaftarPending and BarisPending read it, and AmbilKeranjang or
// HapusSemuaPending removes it. Number and user id together pick out a cart, so a right number
// with the wrong user finds nothing. Reading leaves a cart in place, while a recall deletes what
// it returns. The fixture supplies a fixed time and a flat text form of a line, by which a cart is
// compared before and after. The last test makes the same calls from two threads at once.
class Pending : public PosTest {
protected:
    // A fixed time on a whole second, so the equality check on the listed date depends neither on
    // the clock nor on fractions of a second.
    static QDateTime Jam() { return QDateTime(QDate(2026, 12, 17), QTime(9, 0)); }
    // Both sides of a comparison pass through here, so a field of TBarisPOS missing from this list
    // can be lost in storage without failing a test.
    static QStringList Isi(const TBarisPOS& b) {
        return {QString::number(b.NoUrut),
                b.KodeBarang,
                b.NamaBarang,
                b.Qty.toString(),
                QString::number(b.IdSatuan),
                b.Satuan,
                b.HargaJual.toString(),
                b.DiskPersen.toString(),
                b.DiskNominal.toString(),
                b.DiskNilai.toString(),
                b.DiskABC,
                b.DiskABCNominal.toString(),
                b.DiskTotal.toString(),
                b.SubTotal.toString(),
                b.Memo,
                b.Bonus ? "Bonus" : "-",
                b.KodeBarangBarter,
                b.NamaBarangBarter};
    }
};
} // namespace

TEST_F(Pending, ACartComesBackWholeAndOnce) {
    // A sold line and the bonus line of one item, a fraction, every kind of discount
    // and a barter item.
    std::vector<TBarisPOS> cart{Baris(1, "A", D("1.5"), D("20000")),
                                Baris(2, "A", D("2"), D("20000"), PCS, true),
                                Baris(3, "B", D("2"), D("35000"))};
    cart[0].DiskPersen = D("10");
    cart[0].DiskNilai = D("500");
    cart[0].DiskABC = QStringLiteral("2.5+0+0");
    cart[0].DiskABCNominal = D("450");
    cart[0].Memo = QStringLiteral("catatan");
    // Runs after the discounts are set, so the amounts compared later belong to them.
    cart[0].Hitung();
    cart[2].KodeBarangBarter = QStringLiteral("X");
    cart[2].NamaBarangBarter = QStringLiteral("Barter X");
    const int n = ParkirKeranjang(conn(), KASIR, MEMBER, Jam(), cart);
    EXPECT_GT(n, 0);
    const std::vector<TPendingPOS> daftar = DaftarPending(conn(), KASIR);
    ASSERT_EQ(daftar.size(), 1u);
    EXPECT_EQ(daftar[0].PendingKe, n);
    EXPECT_EQ(daftar[0].NamaPelanggan, "Member");
    EXPECT_EQ(daftar[0].Tanggal, Jam());
    EXPECT_EQ(BarisPending(conn(), n, KASIR).size(), 3u);
    // Only its owner sees or takes it.
    EXPECT_TRUE(DaftarPending(conn(), 1).empty());
    EXPECT_TRUE(BarisPending(conn(), n, 1).empty());
    // The refusal must also leave the cart untouched, since the owner's recall just below still
    // expects all three lines.
    EXPECT_THROW(AmbilKeranjang(conn(), n, 1), EKsRefusal);
    const std::vector<TBarisPOS> kembali = AmbilKeranjang(conn(), n, KASIR);
    // Stops the test on a short result, because the loop indexes kembali by the size of cart.
    ASSERT_EQ(kembali.size(), cart.size());
    for (size_t i = 0; i < cart.size(); ++i)
        EXPECT_EQ(Isi(kembali[i]), Isi(cart[i]));
    // The bonus line keeps its quantity of 2 and price of 20,000 but must still come back worth
    // nothing.
    EXPECT_EQ(kembali[1].SubTotal, D("0"));
    // Taken back once: the second recall finds it gone.
    try {
        AmbilKeranjang(conn(), n, KASIR);
        ADD_FAILURE() << "recalled twice";
    } catch (const EKsRefusal& e) {
        EXPECT_EQ(e.message(), "Data Pending Kosong");
    }
    // Head and lines sit in separate tables, and a recall has to empty both.
    EXPECT_EQ(Jumlah("pending"), 0);
    EXPECT_EQ(Jumlah("pending_dtl"), 0);
    // An empty cart is not parked.
    try {
        ParkirKeranjang(conn(), KASIR, MEMBER, Jam(), {});
        ADD_FAILURE() << "parked an empty cart";
    } catch (const EKsRefusal& e) {
        EXPECT_EQ(e.message(), "Data detail penjualan tidak ada!");
    }
    EXPECT_EQ(Jumlah("pending"), 0);
}

TEST_F(Pending, DeleteAllTakesOnlyTheUsersCarts) {
    // The same cart is parked twice for one user, and each parking makes a held cart of its own.
    const std::vector<TBarisPOS> cart{Baris(1, "C", D("1"), D("5000"))};
    ParkirKeranjang(conn(), KASIR, UMUM, Jam(), cart);
    ParkirKeranjang(conn(), KASIR, UMUM, Jam(), cart);
    const int lain = ParkirKeranjang(conn(), 1, UMUM, Jam(), cart);
    HapusSemuaPending(conn(), KASIR);
    EXPECT_TRUE(DaftarPending(conn(), KASIR).empty());
    ASSERT_EQ(DaftarPending(conn(), 1).size(), 1u);
    // The other user's lines are checked as well as the head, so a delete that spared only the
    // head would show.
    EXPECT_EQ(BarisPending(conn(), lain, 1).size(), 1u);
}

TEST_F(Pending, TwoStationsAtOnce) {
    // Both park at the same moment and both recall the same cart: distinct numbers,
    // and the cart comes back to one of them only.
    const std::vector<TBarisPOS> cart{Baris(1, "C", D("1"), D("5000")), Baris(2, "B", D("1"), D("35000"))};
    int nomor[2] = {0, 0};
    {
        std::vector<std::thread> t;
        for (int i = 0; i < 2; ++i)
            t.emplace_back([&, i] {
                // Each thread opens its own connection, as two stations would, and writes only its
                // own slot of nomor.
                auto c = storefixture::Station();
                nomor[i] = ParkirKeranjang(*c, KASIR, UMUM, Jam(), cart);
            });
        for (auto& x : t)
            x.join();
    }
    EXPECT_NE(nomor[0], nomor[1]);
    std::atomic<int> dapat{0}, kosong{0};
    {
        std::vector<std::thread> t;
        for (int i = 0; i < 2; ++i)
            t.emplace_back([&] {
                auto c = storefixture::Station();
                try {
                    // Only a whole cart counts: a recall that got one of the two lines would leave
                    // dapat at 0 and fail the test.
                    if (AmbilKeranjang(*c, nomor[0], KASIR).size() == 2)
                        ++dapat;
                } catch (const EKsRefusal&) {
                    // The loser must get a refusal; an exception of another type would escape the
                    // thread and end the whole test program.
                    ++kosong;
                }
            });
        for (auto& x : t)
            x.join();
    }
    EXPECT_EQ(dapat.load(), 1);
    EXPECT_EQ(kosong.load(), 1);
    // The cart under nomor[1] was never recalled and must outlive the race for the other one.
    EXPECT_EQ(DaftarPending(conn(), KASIR).size(), 1u);
}

} // namespace pendingpos_test
