// Eight tills selling the same three items at once, with barter items and rewards
// on one customer: every sale saves, numbers are distinct and consecutive, stock
// equals the card and the customer's points add up.
#include "sales/PosFixture.h"
#include <QRandomGenerator>
#include <atomic>
#include <mutex>
#include <thread>

namespace poskonkuren_test {

using namespace postest;

// Demand is random: 48 sales of one to three lines with one to three pieces each, against 60
// pieces of each item. An item may therefore run below zero, which the shop's settings let
// through.
TEST_F(PosTest, EightTillsOnTheSameItems) {
    Beli(conn(), "AWAL", QDate(2026, 12, 1),
         {{"A", {D("60"), D("10")}}, {"B", {D("60"), D("20")}}, {"C", {D("60"), D("3")}}});
    conn().execute("UPDATE pelanggan SET totalpoin = 1000 WHERE idpelanggan = 2");
    constexpr int SalesPerTill = 6;
    // Guards the error list; the point totals are atomics and need no lock.
    std::mutex mu;
    QStringList galat;
    std::atomic<qint64> diperoleh{0}, dibayar{0};
    std::vector<std::thread> till;
    // The till number is captured by value because the loop goes on changing it. The rest can be
    // captured by reference, as the threads are joined before those variables end.
    for (int t = 0; t < 8; ++t)
        till.emplace_back([&, t] {
            // An exception that left the thread function would end the whole process, so it is
            // kept as text and checked after the joins.
            try {
                // Each till works on its own connection, so its transactions stay apart from the
                // others.
                auto c = storefixture::Station();
                // Fixed seeds give each till the same carts on every run; only the interleaving
                // differs.
                QRandomGenerator rnd(quint32(500 + t));
                const QStringList kode{"A", "B", "C"};
                const Decimal harga[3] = {D("20000"), D("35000"), D("5000")};
                for (int n = 0; n < SalesPerTill; ++n) {
                    std::vector<TBarisPOS> cart;
                    for (int i = 1 + int(rnd.bounded(3)); i > 0; --i) {
                        // Items are drawn independently, so one cart can hold the same item on
                        // several lines.
                        const int k = int(rnd.bounded(3));
                        TBarisPOS b =
                            Baris(int(cart.size()) + 1, kode[k], Decimal(1 + int(rnd.bounded(3))), harga[k]);
                        if (kode[k] == "C") {
                            b.KodeBarangBarter = QStringLiteral("X");
                            b.NamaBarangBarter = QStringLiteral("Barter X");
                        }
                        cart.push_back(b);
                    }
                    std::vector<TRewardPOS> reward;
                    // Sales 0, 2 and 4 of each till redeem a reward, 24 in all.
                    if (n % 2 == 0) {
                        TRewardPOS r;
                        r.Idx = 1;
                        r.JumlahPoin = 3;
                        r.JmlBarang = 1;
                        reward.push_back(r);
                    }
                    const QString no = Jual(*c, Kepala(MEMBER), cart, Tunai(cart, SubTotalPOS(cart)), reward);
                    // Added only after Jual has returned, so a failed sale does not count.
                    diperoleh +=
                        HitungPoin(true, SubTotalPOS(cart), QStringLiteral("50000"), QStringLiteral("2"));
                    dibayar += BiayaReward(reward);
                    EXPECT_FALSE(no.isEmpty());
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(mu);
                galat << ErrorText(e);
            }
        });
    for (std::thread& x : till)
        x.join();
    EXPECT_TRUE(galat.isEmpty()) << galat.join('\n').toStdString();
    constexpr int total = 8 * SalesPerTill;
    EXPECT_EQ(Jumlah("jual"), total);
    // Numbers 0001..0048 of the day, each once.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(DISTINCT nonota) FROM jual"), Decimal(total));
    // 48 distinct numbers with lowest 1 and highest 48 leave no room for a gap.
    EXPECT_EQ(Nilai(conn(), "SELECT MAX(CAST(RIGHT(nonota, 4) AS UNSIGNED)) FROM jual"), Decimal(total));
    EXPECT_EQ(Nilai(conn(), "SELECT MIN(CAST(RIGHT(nonota, 4) AS UNSIGNED)) FROM jual"), Decimal(1));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(DISTINCT nomor) FROM rewardpoin_penukaran"), Decimal(total / 2));
    EXPECT_EQ(Poin(MEMBER),
              Decimal(1000) + Decimal(qint64(diperoleh.load())) - Decimal(qint64(dibayar.load())));
    EXPECT_EQ(Nilai(conn(), "SELECT SUM(poin) FROM jual"), Decimal(qint64(diperoleh.load())));
    CekInvarian();
}

} // namespace poskonkuren_test
