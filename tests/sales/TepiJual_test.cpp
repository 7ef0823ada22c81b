// The two sale writers at the edges of their input: quantities below 0, amounts
// and points beyond what their columns hold, text the database cannot store and
// dates no document carries. Each refusal is a message in words with nothing
// written.
#include "inventory/DokumenStokUnit.h"
#include "sales/JualFixture.h"

namespace tepijual_test {

using namespace jualtest;

namespace {

class TepiJual : public JualTest {
protected:
    void SetUp() override {
        JualTest::SetUp();
        Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("300"), D("1000")}}, {"B", {D("300"), D("2000")}}});
    }
    // The same lines as a counter sale, saved as the cashier screen saves it.
    QString SimpanKasir(const std::vector<TBarisJual>& baris, int pelanggan = UMUM) {
        std::vector<TBarisPOS> cart;
        for (const TBarisJual& b : baris)
            cart.push_back(postest::Baris(b.NoUrut, b.KodeBarang, b.Qty, b.HargaJual, b.IdSatuan));
        THasilPembayaranKasir bayar;
        bayar.ok = true;
        return Jual(conn(), Kepala(pelanggan), cart, bayar);
    }
    // Each writer gets the same lines; the refusal of each, "" when it saved.
    QStringList KeduaPenulis(const std::vector<TBarisJual>& baris, int pelanggan = UMUM) {
        return {Tolakan([&] { Simpan(Faktur(baris, pelanggan)); }),
                Tolakan([&] { SimpanKasir(baris, pelanggan); })};
    }
};

} // namespace

TEST_F(TepiJual, ALineBelowZeroIsRefusedByBothWriters) {
    const QString jejak = Jejak();
    for (const char* qty : {"-1", "-0.0001"}) {
        SCOPED_TRACE(qty);
        EXPECT_EQ(KeduaPenulis({BarisJual(1, "A", "2", "20000"), BarisJual(2, "B", qty, "35000")}),
                  QStringList({SQtyMinus, SQtyMinus}));
        EXPECT_EQ(Jejak(), jejak);
    }
    // A line of 0 stays as it was: stored, moving nothing.
    EXPECT_EQ(KeduaPenulis({BarisJual(1, "A", "2", "20000"), BarisJual(2, "B", "0", "35000")}),
              QStringList({QString(), QString()}));
    EXPECT_EQ(Stok("A"), D("296"));
    EXPECT_EQ(Stok("B"), D("300"));
    CekInvarian();
}

TEST_F(TepiJual, AmountsBeyondWhatCanBeCountedAreRefusedNotWrapped) {
    const QString jejak = Jejak();
    // Two service lines of 600,000,000,000,000 once saved a negative subtotal.
    EXPECT_EQ(KeduaPenulis(
                  {BarisJual(1, "JS", "1", "600000000000000"), BarisJual(2, "JS", "1", "600000000000000")}),
              QStringList({"Subtotal melebihi batas angka, paling besar 922337203685477.5807",
                           "Subtotal melebihi batas angka, paling besar 922337203685477.5807"}));
    EXPECT_EQ(Jejak(), jejak);
    // An amount the columns hold saves with each writer.
    EXPECT_EQ(KeduaPenulis({BarisJual(1, "JS", "1", "400000000000000")}),
              QStringList({QString(), QString()}));
    CekInvarian();
}

TEST_F(TepiJual, QuantitiesBeyondTheStockColumnsAreRefused) {
    const QString jejak = Jejak();
    for (const auto& [qty, satuan] : {std::pair{"1000000", PCS}, std::pair{"83334", BOX}}) {
        SCOPED_TRACE(qty);
        EXPECT_EQ(KeduaPenulis({BarisJual(1, "A", qty, "1", satuan)}),
                  QStringList({"Qty melebihi batas angka, paling besar 999999.9999",
                               "Qty melebihi batas angka, paling besar 999999.9999"}));
        EXPECT_EQ(Jejak(), jejak);
    }
}

TEST_F(TepiJual, TextTheDatabaseCannotHoldIsRefusedNamingTheField) {
    const QString jejak = Jejak();
    struct Kasus {
        const char* Nama;
        std::function<void(TJual&)> Ubah;
        QString Teks;
    };
    const Kasus kasus[] = {
        {"the memo", [](TJual& j) { j.Memo = QStringLiteral("Roti 😀 Emoji"); },
         "Memo: Teks tidak boleh berisi karakter 😀"},
        {"the customer's invoice number", [](TJual& j) { j.NoFaktur = QStringLiteral("F-😀"); },
         "No Faktur: Teks tidak boleh berisi karakter 😀"},
        {"the customer's invoice number too long",
         [](TJual& j) { j.NoFaktur = QString(21, QLatin1Char('F')); },
         "No Faktur terlalu panjang, paling banyak 20 karakter"},
        {"a line's memo", [](TJual& j) { j.Baris[0].Memo = QStringLiteral("x🍞"); },
         "Memo: Teks tidak boleh berisi karakter 🍞"},
        {"a lone half of a pair", [](TJual& j) { j.Memo = QString(QChar(0xD83D)); },
         QStringLiteral("Memo: Teks tidak boleh berisi karakter ") + QChar(0xD83D)},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        TJual j = Faktur({BarisJual(1, "A", "2", "20000")});
        k.Ubah(j);
        EXPECT_EQ(Tolakan([&] { Simpan(j); }), k.Teks);
        EXPECT_EQ(Jejak(), jejak);
    }
    // The counter: the card number and a line's memo.
    std::vector<TBarisPOS> cart{postest::Baris(1, "A", D("1"), D("20000"))};
    THasilPembayaranKasir bayar = Tunai(cart, D("20000"));
    bayar.nokartu = QStringLiteral("4111😀");
    EXPECT_EQ(Tolakan([&] { Jual(conn(), Kepala(), cart, bayar); }),
              "Nomor: Teks tidak boleh berisi karakter 😀");
    cart[0].Memo = QStringLiteral("🍞");
    EXPECT_EQ(Tolakan([&] { Jual(conn(), Kepala(), cart, Tunai(cart, D("20000"))); }),
              "Memo: Teks tidak boleh berisi karakter 🍞");
    EXPECT_EQ(Jejak(), jejak);
    // Characters of the database's set go in as typed.
    TJual j = Faktur({BarisJual(1, "A", "2", "20000")});
    j.Memo = QStringLiteral("Roti ñ 返品 — ёж");
    const QString no = Simpan(j);
    EXPECT_EQ(Text(conn(), QStringLiteral("SELECT memo FROM jual WHERE nonota = ") + QuotedSQL(no)), j.Memo);
}

TEST_F(TepiJual, DocumentsOutsideTheYearsDocumentsCarryAreRefused) {
    const QString jejak = Jejak();
    for (const QDate& d : {QDate(999, 12, 31), QDate(1899, 12, 31), QDate(2100, 1, 1), QDate(9999, 12, 31)}) {
        SCOPED_TRACE(d.toString(Qt::ISODate).toStdString());
        TJual j = Faktur({BarisJual(1, "A", "2", "20000")});
        j.Tanggal = QDateTime(d, QTime(9, 0));
        EXPECT_EQ(Tolakan([&] { Simpan(j); }), "Tanggal tidak valid");
        std::vector<TBarisPOS> cart{postest::Baris(1, "A", D("1"), D("20000"))};
        TKepalaPOS k = Kepala();
        k.Tanggal = QDateTime(d, QTime(9, 0));
        EXPECT_EQ(Tolakan([&] { Jual(conn(), k, cart, Tunai(cart, D("20000"))); }), "Tanggal tidak valid");
        EXPECT_EQ(Jejak(), jejak);
    }
}

// With selling limited to the stock on hand, every path that takes stock out checks
// it again under the stock locks: a sale posted again from the list, a transfer
// saved or posted from its list, a purchase return saved or posted from its list.
TEST_F(TepiJual, EveryPathThatTakesStockOutKeepsTheStockLimit) {
    conn().execute("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), (2, 'Gudang')");
    const auto citra = [&] {
        return Jejak() + Rows(conn(),
                              "SELECT (SELECT COUNT(*) FROM mutasistok), (SELECT SUM(posting) FROM "
                              "mutasistok), (SELECT COUNT(*) FROM returbeli), (SELECT SUM(posting) FROM "
                              "returbeli)")
                             .front()
                             .join('|');
    };
    const auto tolak = [&](const std::function<void()>& f) {
        const QString sebelum = citra();
        const QString t = Tolakan(f);
        EXPECT_EQ(citra(), sebelum);
        return t;
    };
    const auto jualKasir = [&](const char* kode, const char* qty) {
        SimpanKasir({BarisJual(1, kode, qty, "1000")});
    };

    // A sale of 250 unposted, 100 sold meanwhile: 250 of the 200 left.
    const QString nota = Simpan(Faktur({BarisJual(1, "A", "250", "20000")}));
    UnpostingPenjualan(conn(), nota);
    jualKasir("A", "100");
    EXPECT_EQ(tolak([&] { PostingPenjualan(conn(), nota, "FIFO", "0"); }), SQtyMelebihiStok);
    PostingPenjualan(conn(), nota, "FIFO", "1");
    EXPECT_EQ(Stok("A"), D("-50"));

    // A transfer of B: one more than the warehouse holds, then all of it.
    TMutasiStok m;
    m.Tanggal = HARI_INI;
    m.IdGudangAsal = G1;
    m.IdGudangTujuan = G2;
    m.IdKaryawan = 1;
    m.IdUser = 1;
    m.JualStokNol = QStringLiteral("0");
    m.Baris = {{QStringLiteral("B"), D("301"), PCS}};
    EXPECT_EQ(tolak([&] { SimpanMutasiStok(conn(), m); }), SQtyMelebihiStok);
    m.Baris[0].Qty = D("300");
    const QString mutasi = SimpanMutasiStok(conn(), m);
    EXPECT_EQ(Stok("B"), D("0"));
    // Unposted, one piece sold, then posted again from the list.
    UnpostingMutasiStok(conn(), mutasi);
    jualKasir("B", "1");
    EXPECT_EQ(tolak([&] { PostingMutasiStok(conn(), mutasi, "0"); }), SQtyMelebihiStok);
    PostingMutasiStok(conn(), mutasi, "1");
    EXPECT_EQ(Stok("B"), D("-1"));

    // A purchase of 10 C, 8 of them sold: 3 back to the supplier are one too many.
    Beli(conn(), "P2", QDate(2026, 12, 2), {{"C", {D("10"), D("5")}}});
    jualKasir("C", "8");
    TReturBeli r = ReturBeliSatu(QStringLiteral("P2"), "C", "3");
    r.JualStokNol = QStringLiteral("0");
    EXPECT_EQ(tolak([&] { SimpanReturPembelian(conn(), r); }), SQtyMelebihiStok);
    r.Baris[0].Qty = D("2");
    const QString retur = SimpanReturPembelian(conn(), r);
    EXPECT_EQ(Stok("C"), D("0"));
    UnpostingReturPembelian(conn(), retur);
    jualKasir("C", "1");
    EXPECT_EQ(tolak([&] { PostingReturPembelian(conn(), retur, "0"); }), SQtyMelebihiStok);
    PostingReturPembelian(conn(), retur, "1");
    EXPECT_EQ(Stok("C"), D("-1"));
    CekInvarian();
}

} // namespace tepijual_test
