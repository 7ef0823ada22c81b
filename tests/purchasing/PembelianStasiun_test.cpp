// Several stations on the same purchases and items: the header's row lock decides,
// the later station gets a clear refusal and writes nothing, and saves of the
// same items at once all succeed with numbers of their own.
#include "BeliFixture.h"
#include <mutex>
#include <thread>

namespace pembelianstasiun_test {

using namespace belitest;

namespace {

class PembelianStasiun : public BeliTest {};

TEST_F(PembelianStasiun, TwoStationsPostingOrUnpostingOnePurchase) {
    const QString no = Simpan(Beli({Baris1("A", "3", "1000"), Baris1("B", "2", "100")}));
    auto unposting = [&](db::Connection& c) { UnpostingPembelian(c, no); };
    auto posting = [&](db::Connection& c) { PostingPembelian(c, no, HARI_INI); };
    EXPECT_EQ(Bersamaan(unposting, unposting), QStringLiteral("Transaksi belum diposting"));
    EXPECT_EQ(Nilai(conn(), "SELECT posting FROM beli").toInt(), 0);
    CekInvarian();
    EXPECT_EQ(Bersamaan(posting, posting), QStringLiteral("Transaksi sudah diposting"));
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, stok FROM stokakhir ORDER BY kodebarang"),
              (QStringList{"A|3.0000", "B|2.0000"}));
    CekInvarian();
    // A deletes while B posts it.
    UnpostingPembelian(conn(), no);
    EXPECT_EQ(Bersamaan(posting, [&](db::Connection& c) { HapusPembelian(c, no); }),
              QStringLiteral("Transaksi sudah diposting"));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM belidetail").toInt(), 2);
}

// A payment saved at B while A unposts: A waits for it and is refused.
TEST_F(PembelianStasiun, APaymentSavedWhileAnotherStationUnposts) {
    const QString no = Simpan(Beli({Baris1("A", "3", "1000")}, G1, SUP, KREDIT));
    const QString citra = CitraStokHpp(conn());
    TDokBayar bayar;
    bayar.Tanggal = TGL;
    bayar.IdPihak = SUP;
    bayar.Alokasi = {{no, D("1000")}};
    bayar.CaraBayar = {{D("1000"), QStringLiteral("Cash")}};
    EXPECT_EQ(Bersamaan([&](db::Connection& c) { SimpanBayar(c, SisiHutang(), bayar); },
                        [&](db::Connection& c) { UnpostingPembelian(c, no); }),
              QStringLiteral("Pembelian sudah diretur atau sudah ada pembayaran, tidak dapat di unposting"));
    EXPECT_EQ(Baris(conn(), "SELECT posting, pembayaran FROM beli"), QStringList{"1|1"});
    EXPECT_EQ(CitraStokHpp(conn()), citra);
}

// Eight stations saving purchases of the same items at once.
TEST_F(PembelianStasiun, EightStationsSavingTheSameItems) {
    std::mutex mu;
    QStringList galat, nomor;
    std::vector<std::thread> stasiun;
    for (int s = 0; s < 8; ++s)
        stasiun.emplace_back([&, s] {
            try {
                auto c = testsupport::connectStoreDb();
                for (int n = 0; n < 4; ++n) {
                    TBeli b =
                        Beli({Baris1("A", "2", "1000"), Baris1("B", "1", "100"), Baris1("C", "3", "10")},
                             s % 2 ? G1 : G2);
                    const QString no = SimpanBeli(*c, b, HARI_INI);
                    std::lock_guard<std::mutex> g(mu);
                    nomor << no;
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(mu);
                galat << QString::fromUtf8(e.what());
            }
        });
    for (std::thread& t : stasiun)
        t.join();
    EXPECT_EQ(galat.join('\n'), QString());
    nomor.removeDuplicates();
    EXPECT_EQ(nomor.size(), 32);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM beli").toInt(), 32);
    EXPECT_EQ(Angka(conn(), "SELECT SUM(stok) FROM stokakhir WHERE kodebarang = 'A'"), D("64"));
    CekInvarian();
}

} // namespace

} // namespace pembelianstasiun_test
