// Eight stations selling and buying the same few items at once: every document
// saves, none fails on a stock-card number, no stock-card number is taken twice or
// skipped, and the rules still hold. (How many documents they manage per second is
// bench_stock's business.)
#include "StokFixture.h"
#include <QRandomGenerator>
#include <atomic>
#include <mutex>
#include <thread>

namespace stokkonkuren_test {

using namespace stoktest;

namespace {
class StokKonkuren : public StokTest {};
} // namespace

TEST_F(StokKonkuren, EightStationsSameItems) {
    // Opening stock so that most sales draw on layers.
    Beli(conn(), "AWAL", QDate(2026, 5, 1), G1,
         {{"A", D("50"), PCS, D("10")}, {"B", D("50"), PCS, D("10")}, {"C", D("50"), PCS, D("10")}});
    std::mutex mu;
    QStringList galat;
    std::atomic<int> jual{0}, beli{0};
    constexpr int DokumenPerStasiun = 15;
    std::vector<std::thread> stasiun;
    for (int t = 0; t < 8; ++t)
        stasiun.emplace_back([&, t] {
            try {
                auto c = Sambung();
                QRandomGenerator rnd(quint32(1000 + t));
                const QStringList kode{"A", "B", "C"};
                for (int n = 1; n <= DokumenPerStasiun; ++n) {
                    const QString no = QStringLiteral("K%1-%2").arg(t).arg(n, 5, 10, QLatin1Char('0'));
                    const int gudang = rnd.bounded(5) == 0 ? G2 : G1;
                    std::vector<TLine> l;
                    if (rnd.bounded(10) < 6) {
                        for (int i = 1 + int(rnd.bounded(3)); i > 0; --i)
                            l.push_back(
                                {kode[int(rnd.bounded(3))], Decimal(1 + int(rnd.bounded(4))), PCS, D("20")});
                        Jual(*c, no, QDate(2026, 5, 2), gudang, l);
                        ++jual;
                    } else {
                        // One line per item: the purchase's lines are keyed by item.
                        QStringList k = kode;
                        k.removeAt(int(rnd.bounded(3)));
                        for (const QString& x : k)
                            l.push_back(
                                {x, Decimal(1 + int(rnd.bounded(6))), PCS, Decimal(8 + int(rnd.bounded(5)))});
                        Beli(*c, no, QDate(2026, 5, 2), gudang, l);
                        ++beli;
                    }
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(mu);
                galat << QString::fromUtf8(e.what());
            }
        });
    for (std::thread& s : stasiun)
        s.join();
    EXPECT_TRUE(galat.isEmpty()) << galat.join('\n');
    EXPECT_EQ(jual.load() + beli.load(), 8 * DokumenPerStasiun);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM jual WHERE posting = 1"), Decimal(jual.load()));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM beli WHERE posting = 1"), Decimal(beli.load() + 1));
    // Every line of every document has its stock-card row, and the rows of each item
    // and warehouse are numbered 1, 2, 3, ... with no number taken twice or skipped.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok"),
              Nilai(conn(), "SELECT (SELECT COUNT(*) FROM jualdetail) + (SELECT COUNT(*) FROM belidetail)"));
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, idgudang, COUNT(*), MAX(nourut), COUNT(DISTINCT nourut) "
                            "FROM kartu_stok GROUP BY kodebarang, idgudang "
                            "HAVING COUNT(*) <> MAX(nourut) OR COUNT(*) <> COUNT(DISTINCT nourut)"),
              std::vector<QStringList>{});
    CekInvarian();
}

} // namespace stokkonkuren_test
