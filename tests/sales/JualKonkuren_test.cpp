// Eight stations at once on the same items and one limited customer: four save
// credit invoices with trade-ins, four sell at the counter. Every save either
// stands or is refused by the credit limit; numbers are distinct, the limit holds
// and the stock rules keep.
#include "sales/JualFixture.h"
#include <QRandomGenerator>
#include <atomic>
#include <mutex>
#include <thread>

namespace jualkonkuren_test {

using namespace jualtest;

TEST_F(JualTest, EightStationsInvoicesAndCounterSales) {
    Beli(conn(), "AWAL", QDate(2026, 12, 1), {{"A", {D("40"), D("10")}}, {"B", {D("40"), D("20")}}});
    constexpr int PerStation = 5;
    std::mutex mu;
    QStringList galat;
    std::atomic<int> tolak{0}, faktur{0};
    std::vector<std::thread> st;
    for (int s = 0; s < 8; ++s)
        st.emplace_back([&, s] {
            try {
                auto c = storefixture::Station();
                QRandomGenerator rnd(quint32(900 + s));
                for (int n = 0; n < PerStation; ++n) {
                    const char* kode = rnd.bounded(2) ? "A" : "B";
                    const QByteArray qty = QByteArray::number(1 + int(rnd.bounded(3)));
                    if (s < 4) {
                        // 60,000 to 180,000 on credit against a limit of 500,000.
                        TJual j = Faktur({BarisJual(1, kode, qty.constData(), "60000"),
                                          BarisJual(2, "AKI", "1", "1000", PCS, "TT")},
                                         TERBATAS, KREDIT);
                        const QString t = Tolakan([&] { SimpanJual(*c, j, HARI_INI); });
                        if (t == TeksBatasPiutang("Toko O'Brien"))
                            ++tolak;
                        else if (t.isEmpty())
                            ++faktur;
                        else
                            throw std::runtime_error(t.toStdString());
                    } else {
                        const std::vector<TBarisPOS> cart{Baris(1, kode, D(qty.constData()), D("20000"))};
                        db::Transaction t(*c);
                        SimpanPenjualanPOS(*c, Kepala(TERBATAS), cart, Tunai(cart, SubTotalPOS(cart)), {});
                        t.commit();
                    }
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(mu);
                galat << ErrorText(e);
            }
        });
    for (std::thread& x : st)
        x.join();
    EXPECT_TRUE(galat.isEmpty()) << galat.join('\n').toStdString();
    EXPECT_EQ(faktur + tolak, 4 * PerStation);
    EXPECT_GT(tolak.load(), 0);
    EXPECT_EQ(Jumlah("jual"), faktur + 4 * PerStation);
    EXPECT_EQ(Hitung("SELECT COUNT(DISTINCT nonota) FROM jual"), Jumlah("jual"));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM beli WHERE idsupplier = 0"), faktur.load());
    // The open credit never passed the limit.
    EXPECT_LE(Nilai(conn(), "SELECT SUM(subtotal - disknominal - disknilai - diskabcnominal + pajaknominal) "
                            "FROM jual WHERE idpelanggan = 3 AND idtermin <> 1"),
              D("500000"));
    CekInvarian();
}

} // namespace jualkonkuren_test
