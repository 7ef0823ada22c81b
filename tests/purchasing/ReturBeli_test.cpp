// The purchase-return writer: what a save stores and takes from stock and cost
// layers, what a purchase can still give back, the list's toggle and delete, the
// refusals that write nothing, and several stations on one purchase.
#include "BeliFixture.h"
#include "purchasing/ReturBeliSimpan.h"

namespace returbeli_test {

using namespace belitest;

namespace {

TBarisReturBeli BR(const char* kode, const char* qty, int satuan = PCS) {
    TBarisReturBeli b;
    b.KodeBarang = QString::fromLatin1(kode);
    b.Qty = D(qty);
    b.IdSatuan = satuan;
    return b;
}

TReturBeli Retur(const QString& noFaktur, std::vector<TBarisReturBeli> baris, int gudang = G1) {
    TReturBeli r;
    r.Tanggal = QDate(2026, 5, 5);
    r.NoFaktur = noFaktur;
    r.IdKaryawan = 1;
    r.IdGudang = gudang;
    r.IdUser = 1;
    r.Baris = std::move(baris);
    return r;
}

class ReturBeli : public BeliTest {
protected:
    // Every save, posting, unposting and delete leaves the stock rules whole.
    QString SimpanR(const TReturBeli& r) {
        const QString no = SimpanReturPembelian(conn(), r);
        CekInvarian();
        return no;
    }
    void Unposting(const QString& no) {
        UnpostingReturPembelian(conn(), no);
        CekInvarian();
    }
    void Posting(const QString& no) {
        PostingReturPembelian(conn(), no, "1");
        CekInvarian();
    }
    void Hapus(const QString& no) {
        HapusReturPembelian(conn(), no);
        CekInvarian();
    }
    // Unposting then posting again leaves stock and cost as the save left them,
    // and unposting alone as they were before it.
    void BolakBalik(const QString& no, const QString& sebelum) {
        const QString sesudah = CitraStokHpp(conn());
        Unposting(no);
        EXPECT_EQ(CitraStokHpp(conn()), sebelum);
        Posting(no);
        EXPECT_EQ(CitraStokHpp(conn()), sesudah);
    }
    Decimal Sisa(const QString& noFaktur, const char* kode, int satuan, const QString& kecuali = {}) {
        for (const TSisaReturBeli& s : SisaReturBeli(conn(), noFaktur, kecuali))
            if (s.KodeBarang == QLatin1String(kode))
                return s.SisaDalam(satuan);
        ADD_FAILURE() << "item not on the purchase: " << kode;
        return {};
    }
    // What any return write touches, as text.
    QString Semua() {
        return (Baris(conn(), "SELECT * FROM returbeli ORDER BY noreturbeli") +
                Baris(conn(), "SELECT * FROM returbeli_detail ORDER BY noreturbeli, kodebarang") +
                Baris(conn(), "SELECT kodebarang, idgudang, nourut, kodetransaksi, stok_out FROM kartu_stok "
                              "ORDER BY kodebarang, idgudang, nourut") +
                Baris(conn(), "SELECT nofaktur, retur, posting FROM beli ORDER BY nofaktur") +
                Baris(conn(), "SELECT * FROM tempnomor ORDER BY 1"))
                   .join('\n') +
               CitraStokHpp(conn());
    }
};

TEST_F(ReturBeli, TwoDusTakeTwentyFourFromStockCardAndTheLayerOfTheWarehouse) {
    const QString p = Simpan(Beli({Baris1("A", "2", "24000", DUS)}));
    const QString sebelum = CitraStokHpp(conn());
    TReturBeli r = Retur(p, {BR("A", "2", DUS)});
    r.Memo = QStringLiteral("it's \\ \"null\" ñ");
    r.Baris[0].Memo = QStringLiteral("null");
    const QString no = SimpanR(r);
    EXPECT_TRUE(no.contains(QStringLiteral("RB"))) << no;
    EXPECT_EQ(Baris(conn(), "SELECT stok FROM stokakhir WHERE kodebarang = 'A' AND idgudang = 1"),
              QStringList{"0.0000"});
    EXPECT_EQ(
        Baris(conn(), "SELECT stok_out, harga_out, jenistransaksi, idgudang, DATE(tanggal) FROM kartu_stok "
                      "WHERE kodetransaksi = '" +
                          no + "'"),
        QStringList{"24.0000|2000.0000|5|1|2026-05-05"});
    EXPECT_EQ(Baris(conn(), "SELECT notrans, qtypakai, jenistransaksi, idgudang, tglbrgmasuk FROM "
                            "barang_hpp_pakai WHERE notranspakai = '" +
                                no + "'"),
              QStringList{p + "|24.0000|5|1|2026-05-04"});
    EXPECT_EQ(Baris(conn(), "SELECT retur FROM beli"), QStringList{"1"});
    EXPECT_EQ(Baris(conn(), "SELECT posting, memo, iduser FROM returbeli"),
              QStringList{QStringLiteral("1|it's \\ \"null\" ñ|1")});
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, qty, idsatuan, memo FROM returbeli_detail"),
              QStringList{"A|2.0000|2|null"});
    BolakBalik(no, sebelum);
}

// No open layer: the whole base quantity is a shortfall of the return's warehouse
// at the item's cost per base unit; unposting removes it and touches no layer.
TEST_F(ReturBeli, AWhollyShortfallReturn) {
    const QString p = Simpan(Beli({Baris1("A", "2", "24000", DUS)}));
    Jual(QStringLiteral("S1"), "A", "24");
    const QString sebelum = CitraStokHpp(conn());
    const QString no = SimpanR(Retur(p, {BR("A", "2", DUS)}));
    const Decimal hpp = Angka(conn(), "SELECT hargapokok FROM barang WHERE kodebarang = 'A'");
    EXPECT_EQ(hpp, D("2000"));
    EXPECT_EQ(
        Baris(conn(), "SELECT kodebarang, idgudang, qtypakai, hpp FROM barang_hpp_minus WHERE notrans = '" +
                          no + "'"),
        QStringList{"A|1|24.0000|2000.0000"});
    EXPECT_EQ(
        Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_pakai WHERE notranspakai = '" + no + "'").toInt(), 0);
    BolakBalik(no, sebelum);
    Unposting(no);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_minus WHERE notrans = '" + no + "'").toInt(), 0);
}

// Each item can give back its purchased base quantity less every other return of
// it, posted or not; a loaded return is not counted against itself.
TEST_F(ReturBeli, ReturnableQuantityAcrossReturnsAndUnits) {
    const QString p = Simpan(Beli({Baris1("B", "10", "100"), Baris1("A", "3", "18000", DUS)}));
    EXPECT_EQ(Sisa(p, "A", DUS), D("3"));
    EXPECT_EQ(Sisa(p, "A", PCS), D("36"));
    const QString r1 = SimpanR(Retur(p, {BR("B", "3"), BR("A", "24")}));
    const QString r2 = SimpanR(Retur(p, {BR("B", "2")}));
    Unposting(r2);
    struct Kasus {
        const char* Kode;
        int Satuan;
        const char* Sisa;
    } kasus[] = {{"B", PCS, "5"}, {"A", DUS, "1"}, {"A", PCS, "12"}};
    for (const Kasus& k : kasus)
        EXPECT_EQ(Sisa(p, k.Kode, k.Satuan), D(k.Sisa)) << k.Kode << k.Satuan;
    EXPECT_EQ(Sisa(p, "B", PCS, r2), D("7"));

    const QString sebelum = Semua();
    EXPECT_EQ(Tolakan([&] { SimpanR(Retur(p, {BR("B", "7")})); }), SQtyMelebihiJual);
    EXPECT_EQ(Tolakan([&] { SimpanR(Retur(p, {BR("A", "2", DUS)})); }), SQtyMelebihiJual);
    EXPECT_EQ(Semua(), sebelum);
    const QString r3 = SimpanR(Retur(p, {BR("B", "5"), BR("A", "1", DUS)}));
    EXPECT_EQ(Sisa(p, "B", PCS), D("0"));

    // The unposted second return saved again: its own 2 are still its to take.
    TReturBeli lagi = Retur(p, {BR("B", "3")});
    lagi.NoReturBeli = r2;
    EXPECT_EQ(Tolakan([&] { SimpanR(lagi); }), SQtyMelebihiJual);
    lagi.Baris = {BR("B", "2")};
    EXPECT_EQ(SimpanR(lagi), r2);
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, SUM(stok_out) FROM kartu_stok WHERE jenistransaksi = 5 "
                            "GROUP BY kodebarang"),
              (QStringList{"A|36.0000", "B|10.0000"}));
    (void)r1;
    (void)r3;
}

// Unposting gives back to exactly the layers the slices took, not the newest.
TEST_F(ReturBeli, UnpostingAfterALaterPurchaseGivesBackToTheLayerTaken) {
    const QString p1 = Simpan(Beli({Baris1("A", "10", "1000")}));
    const QString no = SimpanR(Retur(p1, {BR("A", "4")}));
    TBeli kedua = Beli({Baris1("A", "5", "1200")});
    kedua.Tanggal = QDate(2026, 5, 6);
    const QString p2 = Simpan(kedua);
    Unposting(no);
    EXPECT_EQ(Baris(conn(), "SELECT notrans, qtypakai, habis FROM barang_hpp ORDER BY notrans"),
              (QStringList{p1 + "|0.0000|0", p2 + "|0.0000|0"}));
    EXPECT_EQ(Baris(conn(), "SELECT stok FROM stokakhir WHERE kodebarang = 'A'"), QStringList{"15.0000"});
    // Posted again on its own date, it takes the oldest layer again.
    Posting(no);
    EXPECT_EQ(Baris(conn(), "SELECT notrans, qtypakai FROM barang_hpp ORDER BY notrans"),
              (QStringList{p1 + "|4.0000", p2 + "|0.0000"}));
}

TEST_F(ReturBeli, DeletingOneOfTwoReturnsKeepsTheFlagTheLastClearsIt) {
    const QString p = Simpan(Beli({Baris1("B", "10", "100")}));
    const QString r1 = SimpanR(Retur(p, {BR("B", "1")}));
    const QString r2 = SimpanR(Retur(p, {BR("B", "2")}));
    EXPECT_EQ(Tolakan([&] { Hapus(r1); }), QStringLiteral("Transaksi sudah diposting"));
    Unposting(r1);
    Hapus(r1);
    EXPECT_EQ(Baris(conn(), "SELECT retur FROM beli"), QStringList{"1"});
    Unposting(r2);
    Hapus(r2);
    EXPECT_EQ(Baris(conn(), "SELECT retur FROM beli"), QStringList{"0"});
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM returbeli_detail").toInt(), 0);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok WHERE jenistransaksi = 5").toInt(), 0);
    EXPECT_EQ(Tolakan([&] { Hapus(r2); }), QStringLiteral("Data tidak ditemukan"));
    // The purchase can be unposted again once no return is left.
    EXPECT_EQ(UnpostingPembelian(conn(), p), QString());
}

// Pieces returned from a line bought in "dus": the card prices them per base unit
// from the purchase line's own unit.
TEST_F(ReturBeli, PiecesFromADusLineArePricedPerPiece) {
    const QString p = Simpan(Beli({Baris1("A", "1", "24000", DUS)}));
    EXPECT_EQ(Sisa(p, "A", PCS), D("12"));
    const QString no = SimpanR(Retur(p, {BR("A", "6")}));
    EXPECT_EQ(
        Baris(conn(),
              "SELECT stok_out, harga_out, harga_saldo FROM kartu_stok WHERE kodetransaksi = '" + no + "'"),
        QStringList{"6.0000|2000.0000|12000.0000"});
    EXPECT_EQ(Sisa(p, "A", DUS), D("0.5"));
}

// Refused saves write nothing and use no number.
TEST_F(ReturBeli, RefusalsWriteNothing) {
    const QString p = Simpan(Beli({Baris1("B", "10", "100")}));
    const QString posted = SimpanR(Retur(p, {BR("B", "1")}));
    const QString belum = Simpan(Beli({Baris1("C", "4", "10")}));
    UnpostingPembelian(conn(), belum);
    TBeli tt = Beli({Baris1("C", "1", "10")});
    tt.TukarTambah = true;
    tt.Baris[0].Status = QStringLiteral("TT");
    const QString noTT = Simpan(tt);

    struct Kasus {
        const char* Nama;
        std::function<void(TReturBeli&)> Ubah;
        QString Teks;
    };
    const Kasus kasus[] = {
        {"no purchase", [](TReturBeli& r) { r.NoFaktur.clear(); }, "Nomor Faktur Pembelian harus diisi"},
        {"no employee", [](TReturBeli& r) { r.IdKaryawan = QVariant(); }, "Karyawan harus diisi"},
        {"no warehouse", [](TReturBeli& r) { r.IdGudang = 0; }, "Gudang harus diisi"},
        {"no line", [](TReturBeli& r) { r.Baris.clear(); }, "Detail data barang belum diisi"},
        {"negative", [](TReturBeli& r) { r.Baris[0].Qty = D("-1"); }, "Qty tidak boleh minus."},
        {"above the rest", [](TReturBeli& r) { r.Baris[0].Qty = D("10"); }, "Qty melebihi stok penjualan"},
        {"item not on it", [](TReturBeli& r) { r.Baris[0].KodeBarang = "C"; }, "Qty melebihi stok penjualan"},
        {"unknown unit", [](TReturBeli& r) { r.Baris[0].IdSatuan = DUS; }, "Qty melebihi stok penjualan"},
        {"unposted purchase",
         [&](TReturBeli& r) {
             r.NoFaktur = belum;
             r.Baris[0].KodeBarang = "C";
         },
         "Pembelian belum diposting"},
        {"trade-in purchase",
         [&](TReturBeli& r) {
             r.NoFaktur = noTT;
             r.Baris[0].KodeBarang = "C";
         },
         "Barang TT tidak bisa di retur"},
        {"purchase gone", [](TReturBeli& r) { r.NoFaktur = "X-1"; }, "Data tidak ditemukan"},
        {"posted return saved again", [&](TReturBeli& r) { r.NoReturBeli = posted; },
         "Transaksi sudah diposting"},
        {"return gone", [](TReturBeli& r) { r.NoReturBeli = "RB-X"; }, "Data tidak ditemukan"},
    };
    const QString sebelum = Semua();
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        TReturBeli r = Retur(p, {BR("B", "2")});
        k.Ubah(r);
        EXPECT_EQ(Tolakan([&] { SimpanReturPembelian(conn(), r); }), k.Teks);
        EXPECT_EQ(Semua(), sebelum);
    }
    // The list's actions on a return in the wrong state.
    EXPECT_EQ(Tolakan([&] { PostingReturPembelian(conn(), posted, "1"); }),
              QStringLiteral("Transaksi sudah diposting"));
    Unposting(posted);
    EXPECT_EQ(Tolakan([&] { UnpostingReturPembelian(conn(), posted); }),
              QStringLiteral("Transaksi belum diposting"));
    EXPECT_EQ(Tolakan([&] { UnpostingReturPembelian(conn(), "RB-X"); }),
              QStringLiteral("Data tidak ditemukan"));
}

// ---- several stations ----

TEST_F(ReturBeli, TwoStationsReturningSevenOfTenAtOnce) {
    const QString p = Simpan(Beli({Baris1("B", "10", "100")}));
    auto tujuh = [&](db::Connection& c) { SimpanReturPembelian(c, Retur(p, {BR("B", "7")})); };
    EXPECT_EQ(Bersamaan(tujuh, tujuh), SQtyMelebihiJual);
    EXPECT_EQ(Baris(conn(), "SELECT SUM(qty) FROM returbeli_detail"), QStringList{"7.0000"});
    CekInvarian();
}

TEST_F(ReturBeli, AReturnAgainstThePurchasesUnposting) {
    const QString p = Simpan(Beli({Baris1("B", "10", "100")}));
    auto retur = [&](db::Connection& c) { SimpanReturPembelian(c, Retur(p, {BR("B", "1")})); };
    auto unposting = [&](db::Connection& c) { UnpostingPembelian(c, p); };
    // The purchase unposted first: the return finds it unposted.
    EXPECT_EQ(Bersamaan(unposting, retur), SBeliBelumDiposting);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM returbeli").toInt(), 0);
    PostingPembelian(conn(), p, HARI_INI);
    // The return first: the unposting finds it returned.
    EXPECT_EQ(Bersamaan(retur, unposting),
              QStringLiteral("Pembelian sudah diretur atau sudah ada pembayaran, tidak dapat di unposting"));
    EXPECT_EQ(Baris(conn(), "SELECT posting, retur FROM beli"), QStringList{"1|1"});
    CekInvarian();
}

TEST_F(ReturBeli, TwoStationsPostingOrUnpostingOneReturn) {
    const QString p = Simpan(Beli({Baris1("B", "10", "100")}));
    const QString no = SimpanR(Retur(p, {BR("B", "4")}));
    auto unposting = [&](db::Connection& c) { UnpostingReturPembelian(c, no); };
    auto posting = [&](db::Connection& c) { PostingReturPembelian(c, no, "1"); };
    EXPECT_EQ(Bersamaan(unposting, unposting), QStringLiteral("Transaksi belum diposting"));
    CekInvarian();
    EXPECT_EQ(Bersamaan(posting, posting), QStringLiteral("Transaksi sudah diposting"));
    EXPECT_EQ(Baris(conn(), "SELECT stok FROM stokakhir WHERE kodebarang = 'B'"), QStringList{"6.0000"});
    CekInvarian();
}

} // namespace

} // namespace returbeli_test
