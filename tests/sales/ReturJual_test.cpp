// Sales returns: what a sale has left to give back, the save with its stock, cost
// and settlement, the list's unposting and re-posting, delete, and the refusals
// that write nothing.
#include "inventory/InvarianStok.h"
#include "sales/ReturFixture.h"
#include "sales/ReturJualSimpan.h"
#include <QThread>
#include <thread>

namespace returjual_test {

using namespace postest;

namespace {

// The same day as the header made by Kepala, so sale and return share a date unless a test sets
// another.
const QDate HariIni(2026, 12, 17);

// Helpers for one pattern: take a picture with Semua, run a call through Tolak, compare the
// refusal text, and compare the picture again to show that a refused call wrote nothing.
class ReturJual : public ReturTest {
protected:
    // A posted counter sale of the lines in warehouse 1.
    QString JualBaris(const std::vector<TBarisPOS>& cart, int pelanggan = UMUM, int gudang = G1) {
        TKepalaPOS k = Kepala(pelanggan);
        // Kepala sets warehouse 1; the shortfall test needs a sale from warehouse 2 as well.
        k.IdGudang = gudang;
        return Jual(conn(), k, cart, Tunai(cart, SubTotalPOS(cart)));
    }
    // Leaves NoReturJual unset, which makes the save a new return. A test that edits a stored
    // return sets that field itself.
    static TReturJual Retur(const QString& nonota, std::vector<TBarisReturJual> baris, int gudang = G1) {
        TReturJual r;
        r.Tanggal = HariIni;
        r.NoNota = nonota;
        r.IdKaryawan = 1;
        r.IdGudangRetur = gudang;
        r.IdUser = KASIR;
        r.Memo = QStringLiteral("retur");
        r.Baris = std::move(baris);
        return r;
    }
    // The quantity is passed as text so that it becomes an exact decimal.
    static TBarisReturJual Garis(const QString& kode, const char* qty, int satuan = PCS) {
        return {kode, D(qty), satuan, QString()};
    }
    QString Simpan(const TReturJual& r) { return SimpanReturJual(conn(), r, HariIni); }
    // The refusal's text; empty when the call went through.
    template <class F> QString Tolak(F f) {
        try {
            f();
        } catch (const EKsRefusal& e) {
            return e.message();
        }
        return QString();
    }
    // One text of everything a return may touch: its own tables, the sale's return mark, the
    // number counters, the customers' points, and the stock and cost image. Two equal texts mean
    // that a call in between changed none of these, including the next document number.
    QString Semua() {
        QStringList s;
        for (const char* sql :
             {"SELECT COUNT(*), IFNULL(SUM(posting), 0) FROM returjual",
              "SELECT COUNT(*), IFNULL(SUM(qty), 0) FROM returjual_detail",
              "SELECT GROUP_CONCAT(CONCAT(nonota, ':', IFNULL(retur, 0))) FROM jual",
              "SELECT GROUP_CONCAT(CONCAT(idnomor, ':', IFNULL(noakhir, 0)) ORDER BY idnomor) FROM tempnomor",
              "SELECT GROUP_CONCAT(totalpoin ORDER BY idpelanggan) FROM pelanggan"})
            s << Rows(conn(), QString::fromLatin1(sql)).front().join('|');
        return s.join('\n') + '\n' + CitraStokHpp(conn());
    }
    // Like Stok, but for a chosen warehouse.
    Decimal StokDi(const QString& kode, int gudang) {
        return Nilai(conn(),
                     QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang = %1 AND idgudang = %2")
                         .arg(QuotedSQL(kode))
                         .arg(gudang));
    }
};

} // namespace

TEST_F(ReturJual, WhatASaleHasLeftToGiveBack) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("100"), D("10")}}, {"B", {D("100"), D("20")}}});
    // A: 2 boxes of 12 and 3 pieces sold, 1 piece as bonus; B: 5 pieces.
    const QString nota =
        JualBaris({Baris(1, "A", D("2"), D("216000"), BOX), Baris(2, "A", D("3"), D("20000")),
                   Baris(3, "A", D("1"), D("20000"), PCS, true), Baris(4, "B", D("5"), D("35000"))});
    // In pieces: 2 x 12 + 3 + 1 = 28. The bonus piece counts, since the customer received it too.
    EXPECT_EQ(SisaReturJualBarang(conn(), nota, "A", PCS), D("28"));
    // 28 / 12, kept to four decimals.
    EXPECT_EQ(SisaReturJualBarang(conn(), nota, "A", BOX), D("2.3333"));
    EXPECT_EQ(SisaReturJualBarang(conn(), nota, "C", PCS), D("0"));

    // The cases run in order on one sale and build on each other, so adding or moving one shifts
    // the expected rest of those after it.
    struct Kasus {
        const char* nama;
        std::vector<TBarisReturJual> baris;
        const char* tolak; // empty: saved
        const char* sisaA; // then, in pieces
    };
    // A starts with 28 pieces. The box takes 12 and leaves 16, the refusals and the 0 line change
    // nothing, and the sixth case takes the last 16.
    const std::vector<Kasus> kasus{
        {"one box back as 12 pieces", {Garis("A", "1", BOX)}, "", "16"},
        {"above what is left", {Garis("A", "17")}, "Qty melebihi stok penjualan", "16"},
        {"an item not on the sale", {Garis("C", "1")}, "Qty melebihi stok penjualan", "16"},
        {"a negative quantity", {Garis("B", "-1")}, "Qty tidak boleh minus.", "16"},
        {"a line of 0 is kept and moves nothing", {Garis("B", "0")}, "", "16"},
        {"the rest of A, bonus piece included", {Garis("A", "16"), Garis("B", "5")}, "", "0"},
        {"nothing left", {Garis("A", "1")}, "Qty melebihi stok penjualan", "0"},
    };
    int disimpan = 0;
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        // Taken again for each case, because a saved case changes the picture.
        const QString sebelum = Semua();
        QString no;
        const QString t = Tolak([&] { no = Simpan(Retur(nota, k.baris)); });
        EXPECT_EQ(t, QString::fromUtf8(k.tolak));
        // Saved returns are counted for the check after the loop; a refused one must leave the
        // picture untouched.
        if (t.isEmpty())
            ++disimpan;
        else
            EXPECT_EQ(Semua(), sebelum);
        EXPECT_EQ(SisaReturJualBarang(conn(), nota, "A", PCS), D(k.sisaA));
        CekInvarian();
    }
    // Three cases are saved: the box, the 0 line and the rest of A with B.
    EXPECT_EQ(Jumlah("returjual"), disimpan);
    EXPECT_EQ(Text(conn(), "SELECT retur FROM jual"), "1");
    // Returned goods are in the return warehouse: 100 - 28 + 28 of A, 100 - 5 + 5 of B.
    EXPECT_EQ(Stok("A"), D("100"));
    EXPECT_EQ(Stok("B"), D("100"));
    // The 0 line wrote a card row of nothing and no layer.
    EXPECT_EQ(Nilai(conn(),
                    "SELECT COUNT(*) FROM barang_hpp h JOIN returjual_detail d ON d.noreturjual = h.notrans "
                    "AND d.kodebarang = h.kodebarang WHERE d.qty = 0"),
              D("0"));
}

// The sale holds A twice, 2 sold and 1 bonus, and the return gives back 3 on a single line. The
// return must follow its own lines, not split along those of the sale.
TEST_F(ReturJual, SoldAndBonusOfOneItemMakeOneCardRowPerReturnedLine) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("10"), D("10")}}});
    const QString nota =
        JualBaris({Baris(1, "A", D("2"), D("20000")), Baris(2, "A", D("1"), D("20000"), PCS, true)});
    const QString no = Simpan(Retur(nota, {Garis("A", "3")}));
    // At the cost of the item's first line of the sale, per piece.
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT stok_in, harga_in, jenistransaksi FROM kartu_stok "
                                          "WHERE kodetransaksi = %1")
                               .arg(QuotedSQL(no))),
              (std::vector<QStringList>{{"3.0000", "10.0000", "6"}}));
    // The returned pieces form one new cost layer under the return's number, in the return
    // warehouse.
    EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT qtybrg, hpp, idgudang FROM barang_hpp WHERE notrans = %1")
                               .arg(QuotedSQL(no))),
              (std::vector<QStringList>{{"3.0000", "10.0000", "1"}}));
    // 10 bought, 3 sold, 3 back.
    EXPECT_EQ(Stok("A"), D("10"));
    CekInvarian();
}

// Guards the conversion of cost between units: a cost per box taken as a cost per piece, or the
// reverse, would be off by a factor of 12 in the card, the layer and each later sale from it.
TEST_F(ReturJual, ReturnedGoodsComeBackAtTheirCostWhateverTheUnits) {
    struct Kasus {
        int Jual, Kembali; // the sold and the returned line's unit
    };
    // All four pairs of sold and returned unit must give the same figures, so the expectations
    // below do not depend on the case.
    for (const Kasus k : {Kasus{PCS, PCS}, Kasus{PCS, BOX}, Kasus{BOX, PCS}, Kasus{BOX, BOX}}) {
        SCOPED_TRACE(QStringLiteral("sold by %1, returned by %2").arg(k.Jual).arg(k.Kembali).toStdString());
        // SetUp runs once per test, not per pass of this loop, and IsiToko does not empty the
        // return tables, so they are cleared here first.
        for (const char* t : {"returjual_detail", "returjual"})
            conn().execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        IsiToko(conn());
        // 24 pieces at 1,000 sold at 20,000 a piece (240,000 a box of 12), 12 of
        // them back, then dearer goods bought and 12 pieces sold first in, first out.
        Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("24"), D("1000")}}});
        // Like JualBaris, but with a date of its own, because the order of purchase, sale and
        // return decides which layer is used first.
        auto jual = [&](const QDate& hari, const std::vector<TBarisPOS>& cart) {
            TKepalaPOS kepala = Kepala();
            kepala.Tanggal = QDateTime(hari, QTime(10, 0));
            return Jual(conn(), kepala, cart, Tunai(cart, SubTotalPOS(cart)));
        };
        // Both forms sell 24 pieces for 480000: 2 x 240000 or 24 x 20000. The first purchase is
        // then used up.
        const QString nota =
            jual(QDate(2026, 12, 10), {k.Jual == BOX ? Baris(1, "A", D("2"), D("240000"), BOX)
                                                     : Baris(1, "A", D("24"), D("20000"))});
        TReturJual r = Retur(nota, {k.Kembali == BOX ? Garis("A", "1", BOX) : Garis("A", "12")});
        // Dated between the first sale and the second purchase, so the returned pieces are older
        // than the dear ones.
        r.Tanggal = QDate(2026, 12, 11);
        const QString no = Simpan(r);
        Beli(conn(), "P2", QDate(2026, 12, 12), {{"A", {D("50"), D("3000")}}});
        // Takes 12 pieces, exactly the returned layer, so a wrong cost there would show in this
        // sale.
        const QString lagi = jual(QDate(2026, 12, 13), {Baris(1, "A", D("12"), D("20000"))});

        // Stock was 0 before the return, so the balance value is the returned goods alone: 12 x
        // 1000 = 12000.
        EXPECT_EQ(Rows(conn(), QStringLiteral("SELECT stok_in, harga_in, harga_saldo FROM kartu_stok "
                                              "WHERE kodetransaksi = %1")
                                   .arg(QuotedSQL(no))),
                  (std::vector<QStringList>{{"12.0000", "1000.0000", "12000.0000"}}));
        EXPECT_EQ(
            Rows(conn(),
                 QStringLiteral("SELECT qtybrg, hpp FROM barang_hpp WHERE notrans = %1").arg(QuotedSQL(no))),
            (std::vector<QStringList>{{"12.0000", "1000.0000"}}));
        // The sale after the return took the returned pieces at their cost.
        EXPECT_EQ(HargaPokok(lagi, 1), D("1000"));
        // What is left is the dear purchase alone, valued at its cost.
        EXPECT_EQ(
            Nilai(conn(), "SELECT SUM((qtybrg - qtypakai) * hpp) FROM barang_hpp WHERE kodebarang = 'A'"),
            D("150000"));
        // 24 - 24 + 12 + 50 - 12 = 50 pieces, and at 3000 each they are worth the 150000 above.
        EXPECT_EQ(Stok("A"), D("50"));
        CekInvarian();
    }
}

TEST_F(ReturJual, RequiredFieldsInOrderThenTheSaleItself) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("10"), D("10")}}});
    const QString nota = JualBaris({Baris(1, "A", D("2"), D("20000"))});
    // Each case spoils one otherwise valid return through its function, then names the message
    // expected.
    struct Kasus {
        const char* nama;
        std::function<void(TReturJual&)> ubah;
        const char* pesan;
    };
    // The first three cases fix the order of the checks: sale number, employee, warehouse. A
    // number of blanks counts as missing. The last two have all fields filled but point to a
    // document that does not exist.
    const std::vector<Kasus> kasus{
        {"all missing",
         [](TReturJual& r) {
             r.NoNota = "  ";
             r.IdKaryawan = 0;
             r.IdGudangRetur = 0;
         },
         "Nomor Nota Penjualan harus diisi"},
        {"employee and warehouse",
         [](TReturJual& r) {
             r.IdKaryawan = 0;
             r.IdGudangRetur = 0;
         },
         "Karyawan harus diisi"},
        {"warehouse", [](TReturJual& r) { r.IdGudangRetur = 0; }, "Gudang Retur harus diisi"},
        {"a sale that is not there", [](TReturJual& r) { r.NoNota = "TIDAK-ADA"; }, "Data tidak ditemukan"},
        {"a stored return that is gone", [](TReturJual& r) { r.NoReturJual = "RJ-HILANG"; },
         "Data tidak ditemukan"},
    };
    // One picture serves all cases, as none of them may write anything.
    const QString sebelum = Semua();
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        TReturJual r = Retur(nota, {Garis("A", "1")});
        k.ubah(r);
        EXPECT_EQ(Tolak([&] { Simpan(r); }), QString::fromUtf8(k.pesan));
        EXPECT_EQ(Semua(), sebelum);
    }
    // An unposted sale takes no return.
    UnpostingJual(conn(), nota);
    // A new picture is needed, because unposting the sale has itself changed the stock.
    const QString tanpa = Semua();
    EXPECT_EQ(Tolak([&] { Simpan(Retur(nota, {Garis("A", "1")})); }), "Penjualan belum diposting");
    EXPECT_EQ(Semua(), tanpa);
}

// Takes one return through its whole life. Two images serve as fixed points: citraJual, with only
// the sale posted, and citra, with the return of 3 posted. Each unposting and re-posting is
// compared with one of them.
TEST_F(ReturJual, UnpostEditRepostAndDelete) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("10"), D("10")}}});
    const QString nota = JualBaris({Baris(1, "A", D("5"), D("20000"))}, MEMBER);
    // Read after the sale, so it already holds the points the sale earned.
    const Decimal poin = Poin(MEMBER);
    const QString citraJual = CitraStokHpp(conn());
    const QString no = Simpan(Retur(nota, {Garis("A", "3")}));
    const QString citra = CitraStokHpp(conn());
    EXPECT_EQ(Poin(MEMBER), poin); // a return moves no points
    EXPECT_EQ(Stok("A"), D("8"));

    // Posting twice, editing or deleting a posted return: refused.
    EXPECT_EQ(Tolak([&] { PostingDataReturJual(conn(), no, HariIni); }), "Transaksi sudah diposting");
    EXPECT_EQ(Tolak([&] { HapusReturJual(conn(), no); }), "Transaksi sudah diposting");
    // Kept for later: the same object is refused while the return is posted and accepted once it
    // is unposted.
    TReturJual ubah = Retur(nota, {Garis("A", "5")});
    ubah.NoReturJual = no;
    EXPECT_EQ(Tolak([&] { Simpan(ubah); }), "Transaksi sudah diposting");
    EXPECT_EQ(CitraStokHpp(conn()), citra);

    // Unposting must undo the return completely, so the image equals the one from before it, not
    // merely the same stock total.
    UnpostingDataReturJual(conn(), no);
    EXPECT_EQ(CitraStokHpp(conn()), citraJual);
    EXPECT_EQ(Tolak([&] { UnpostingDataReturJual(conn(), no); }), "Transaksi belum diposting");
    CekInvarian();
    // Posting again must rebuild the same layers and card rows as the first save did.
    PostingDataReturJual(conn(), no, HariIni);
    EXPECT_EQ(CitraStokHpp(conn()), citra);
    CekInvarian();

    // An edited return is not counted against itself: all 5 may come back.
    UnpostingDataReturJual(conn(), no);
    // Saving under an existing number keeps that number. With its old 3 counted as used, only 2
    // would be left and the 5 would be refused.
    EXPECT_EQ(Simpan(ubah), no);
    EXPECT_EQ(Stok("A"), D("10"));
    EXPECT_EQ(
        Text(conn(),
             QStringLiteral("SELECT qty FROM returjual_detail WHERE noreturjual = %1").arg(QuotedSQL(no))),
        "5");
    CekInvarian();

    // A second return of the same sale; deleting one leaves the sale marked.
    UnpostingDataReturJual(conn(), no);
    // Cut down to 2, the first return leaves 3 of the 5 sold for the second. Together they use up
    // the sale, so one more piece is refused.
    ubah.Baris = {Garis("A", "2")};
    Simpan(ubah);
    const QString kedua = Simpan(Retur(nota, {Garis("A", "3")}));
    EXPECT_EQ(Tolak([&] { Simpan(Retur(nota, {Garis("A", "1")})); }), "Qty melebihi stok penjualan");
    // A return must be unposted before it can be deleted, as the refusal earlier in this test
    // shows.
    UnpostingDataReturJual(conn(), kedua);
    HapusReturJual(conn(), kedua);
    EXPECT_EQ(Text(conn(), "SELECT retur FROM jual"), "1");
    // The first return is still there, so the sale it came from must stay posted.
    EXPECT_EQ(
        Tolak([&] { UnpostingJual(conn(), nota); }),
        QStringLiteral("Penjualan %1 sudah diretur atau sudah ada penerimaannya, tidak dapat di unposting")
            .arg(nota));
    // With the last return gone, the sale's mark goes back to 0 and the stock image to that of the
    // sale alone.
    UnpostingDataReturJual(conn(), no);
    HapusReturJual(conn(), no);
    EXPECT_EQ(Text(conn(), "SELECT retur FROM jual"), "0");
    EXPECT_EQ(Jumlah("returjual"), 0);
    EXPECT_EQ(Jumlah("returjual_detail"), 0);
    EXPECT_EQ(CitraStokHpp(conn()), citraJual);
    EXPECT_EQ(Tolak([&] { HapusReturJual(conn(), no); }), "Data tidak ditemukan");
    // The sale can be unposted again.
    UnpostingJual(conn(), nota);
    CekInvarian();
}

// The first sale empties the stock, so the next one can only draw on the layer made by the return.
// Unposting would remove a layer that a sale has already used, and is refused.
TEST_F(ReturJual, GoodsSoldAgainKeepTheReturnPosted) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("5"), D("10")}}});
    const QString nota = JualBaris({Baris(1, "A", D("5"), D("20000"))});
    const QString no = Simpan(Retur(nota, {Garis("A", "2")}));
    JualBaris({Baris(1, "A", D("1"), D("20000"))}); // takes the return's layer
    const QString sebelum = Semua();
    EXPECT_EQ(Tolak([&] { UnpostingDataReturJual(conn(), no); }),
              "Barang sudah digunakan di penjualan tidak dapat di unposting");
    EXPECT_EQ(Semua(), sebelum);
    CekInvarian();
}

// Selling without stock records an open shortfall, which later incoming goods settle. The return
// brings in 2 pieces in warehouse 1 and may settle only there, though warehouse 2 has a shortfall
// of the same item.
TEST_F(ReturJual, AShortfallIsSettledInTheReturnWarehouseOnly) {
    // Sold with no stock in warehouse 1 and in warehouse 2: a shortfall in each.
    const QString nota = JualBaris({Baris(1, "A", D("3"), D("20000"))});
    JualBaris({Baris(1, "A", D("2"), D("20000"))}, UMUM, 2);
    // The open part of a shortfall: the quantity sold without stock less what has been settled
    // since.
    auto terbuka = [&](int gudang) {
        return Nilai(conn(), QStringLiteral("SELECT SUM(qtypakai - qtydisesuaikan) FROM barang_hpp_minus "
                                            "WHERE kodebarang = 'A' AND idgudang = %1")
                                 .arg(gudang));
    };
    // Asserted rather than expected, because the rest means nothing unless both shortfalls exist.
    ASSERT_EQ(terbuka(1), D("3"));
    ASSERT_EQ(terbuka(2), D("2"));
    const QString no = Simpan(Retur(nota, {Garis("A", "2")}));
    // Of the 3 open pieces the return settles 2, and the stock goes from -3 to -1.
    EXPECT_EQ(terbuka(1), D("1"));
    EXPECT_EQ(terbuka(2), D("2"));
    EXPECT_EQ(StokDi("A", 1), D("-1"));
    const QString citra = CitraStokHpp(conn());
    CekInvarian();
    // Unposting has to open the settled 2 pieces again; otherwise the shortfall would stay at 1
    // with no goods behind it.
    UnpostingDataReturJual(conn(), no);
    EXPECT_EQ(terbuka(1), D("3"));
    EXPECT_EQ(terbuka(2), D("2"));
    CekInvarian();
    PostingDataReturJual(conn(), no, HariIni);
    EXPECT_EQ(terbuka(1), D("1"));
    EXPECT_EQ(terbuka(2), D("2"));
    // The second settlement must leave the same image as the first.
    EXPECT_EQ(CitraStokHpp(conn()), citra);
    CekInvarian();
}

TEST_F(ReturJual, ATriggerFailingTheLinesLeavesNothingAndNoNumber) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("10"), D("10")}}});
    const QString nota = JualBaris({Baris(1, "A", D("5"), D("20000"))});
    // Makes every insert of a return line fail inside the database, so the save breaks off
    // partway. Created before the picture is taken and outside any transaction, since MySQL
    // commits implicitly on such statements.
    conn().execute("CREATE TRIGGER rj_boom BEFORE INSERT ON returjual_detail FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
    const QString sebelum = Semua();
    // The error comes from the database and is not a refusal, so Tolak would not catch it.
    EXPECT_THROW(Simpan(Retur(nota, {Garis("A", "1")})), std::exception);
    // Dropped at once so the next save can succeed; the fixture's SetUp drops it as well, in case
    // a test ends before this line.
    conn().execute("DROP TRIGGER rj_boom");
    EXPECT_EQ(Semua(), sebelum);
    // Texts go in as typed.
    TReturJual r = Retur(nota, {{"A", D("1"), PCS, QStringLiteral("it's \\ ok é")}});
    // Quotes, backslashes, accents and Chinese characters must come back unchanged, which checks
    // both the quoting and the character set.
    r.Memo = QStringLiteral("O'Brien \\n \"kutip\" ñ 返品");
    const QString no = Simpan(r);
    // The first successful return gets 0001, so the failed one did not use up a number.
    EXPECT_TRUE(no.endsWith("0001")) << no.toStdString();
    EXPECT_EQ(Text(conn(), "SELECT memo FROM returjual"), r.Memo);
    EXPECT_EQ(Text(conn(), "SELECT memo FROM returjual_detail"), r.Baris[0].Memo);
}

// Loads a stored return for editing. MuatReturJual gives the header and fills the temporary line
// table, which the test then reads directly and through BarisReturJualTemp.
TEST_F(ReturJual, TheWindowsLinesComeBackWithWhatIsLeft) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("100"), D("10")}}});
    const QString nota = JualBaris({Baris(1, "A", D("2"), D("216000"), BOX)});
    // Takes 6 of the 24 pieces, so the rest shown for the other return is no longer a whole number
    // of boxes.
    Simpan(Retur(nota, {Garis("A", "6")}));
    const QString no = Simpan(Retur(nota, {Garis("A", "1", BOX)}));
    const TKepalaReturJual k = MuatReturJual(conn(), no);
    EXPECT_EQ(k.NoNota, nota);
    EXPECT_EQ(k.IdGudangRetur, G1);
    EXPECT_TRUE(k.Posting);
    // 24 sold, 6 on the other return: 18 pieces, 1.5 boxes; the sale's unit kept.
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, qty, qtyjual, idsatuan, jumlahasli, jumlahkonv, idsatuanasli "
                           "FROM returjual_detailtemp"),
              (std::vector<QStringList>{{"A", "1.0000", "1.5000", "2", "1.5000", "12.0000", "2"}}));
    const std::vector<TBarisReturJual> b = BarisReturJualTemp(conn());
    // Stops the test here if the count is wrong, since b[0] is read next.
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].Qty, D("1"));
    EXPECT_EQ(b[0].IdSatuan, BOX);
    EXPECT_EQ(MuatJualUntukRetur(conn(), nota).IdGudangRetur, G1);
    // For an unknown sale this call gives an empty header, while MuatReturJual refuses an unknown
    // return. The quote in the number must be treated as part of the text.
    EXPECT_TRUE(MuatJualUntukRetur(conn(), "X'; --").NoNota.isEmpty());
    EXPECT_EQ(Tolak([&] { MuatReturJual(conn(), "RJ-HILANG"); }), "Data tidak ditemukan");
}

TEST_F(ReturJual, TwoStationsReturningFromOneSaleNeverExceedIt) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("10"), D("10")}}});
    const QString nota = JualBaris({Baris(1, "A", D("5"), D("20000"))});
    // Station 1 holds its save open; station 2 saves meanwhile and must wait.
    auto s1 = storefixture::Station();
    // Separate connections are needed, because the two saves must be separate transactions at the
    // same time.
    auto s2 = storefixture::Station();
    QString hasil2;
    {
        // Stays open until the commit below, so the first return is written but not yet visible as
        // committed when the second station starts.
        db::Transaction t(*s1);
        SimpanReturJual(*s1, Retur(nota, {Garis("A", "4")}), HariIni);
        std::thread x([&] {
            try {
                SimpanReturJual(*s2, Retur(nota, {Garis("A", "4")}), HariIni);
                hasil2 = QStringLiteral("saved");
            } catch (const EKsRefusal& e) {
                hasil2 = e.message();
            }
        });
        // Gives the second station time to reach the save and wait there. A save that didn't wait
        // would read the sale as still having all 5 pieces.
        QThread::msleep(300);
        t.commit();
        // The result text is written by the thread, so it is read only after the join.
        x.join();
    }
    EXPECT_EQ(hasil2, "Qty melebihi stok penjualan");
    // Only the first return is stored. Had both passed, 8 pieces would have come back from a sale
    // of 5.
    EXPECT_EQ(Nilai(conn(), "SELECT SUM(qty) FROM returjual_detail"), D("4"));
    CekInvarian();
}

// Returning from a sale and unposting it exclude each other. Whichever starts first holds its
// transaction open, and the other must wait and then judge by the committed outcome, not by what
// it could see before.
TEST_F(ReturJual, AReturnAgainstASaleBeingUnpostedElsewhere) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("10"), D("10")}}});
    for (bool returDulu : {false, true}) {
        SCOPED_TRACE(returDulu ? "return first" : "unposting first");
        // Each pass sells anew, as the first pass leaves its sale unposted.
        const QString nota = JualBaris({Baris(1, "A", D("5"), D("20000"))});
        auto s1 = storefixture::Station();
        auto s2 = storefixture::Station();
        QString kedua;
        {
            db::Transaction t(*s1);
            if (returDulu)
                SimpanReturJual(*s1, Retur(nota, {Garis("A", "1")}), HariIni);
            else
                UnpostingJual(*s1, nota);
            std::thread x([&] {
                try {
                    if (returDulu)
                        UnpostingJual(*s2, nota);
                    else
                        SimpanReturJual(*s2, Retur(nota, {Garis("A", "1")}), HariIni);
                    kedua = QStringLiteral("done");
                } catch (const EKsRefusal& e) {
                    kedua = e.message();
                }
            });
            QThread::msleep(300);
            t.commit();
            x.join();
        }
        // With the return first, the unposting finds a returned sale; with the unposting first,
        // the return finds a sale that is no longer posted.
        EXPECT_EQ(
            kedua,
            returDulu
                ? QStringLiteral(
                      "Penjualan %1 sudah diretur atau sudah ada penerimaannya, tidak dapat di unposting")
                      .arg(nota)
                : QStringLiteral("Penjualan belum diposting"));
        CekInvarian();
    }
}

} // namespace returjual_test
