// The first-in-first-out cost layers worked by hand: consumption, shortfall,
// settlement, give-back in several orders, the refusal, units, warehouses.
#include "StokFixture.h"
#include "platform/DbTransaction.h"
#include "platform/MessageService.h"
#include "support/MessageRecorder.h"
#include "units/KsMessages.h"
#include <QRegularExpression>
#include <algorithm>

namespace stokhpp_test {

using namespace stoktest;

namespace {
const QDate T1(2026, 3, 1), T2(2026, 3, 2), T3(2026, 3, 3), T4(2026, 3, 4), T5(2026, 3, 5), T6(2026, 3, 6);

class Hpp : public StokTest {
protected:
    // Layers 5 at 10 (older) and 10 at 12 of item A in warehouse 1.
    void DuaLapisan() {
        Beli(conn(), "P1", T1, G1, {{"A", D("5"), PCS, D("10")}});
        Beli(conn(), "P2", T2, G1, {{"A", D("10"), PCS, D("12")}});
    }
    Decimal HargaPokokJual(const QString& nonota, int nourut) {
        return Nilai(conn(),
                     QStringLiteral("SELECT hargapokok FROM jualdetail WHERE nonota='%1' AND nourut=%2")
                         .arg(nonota)
                         .arg(nourut));
    }
    std::vector<QStringList> Potongan(const QString& doc) {
        return Baris(conn(),
                     "SELECT nourut, notrans, qtypakai + 0, idgudang, tglbrgmasuk, jenistransaksi FROM "
                     "barang_hpp_pakai WHERE notranspakai='" +
                         doc + "' ORDER BY nourut");
    }
};

} // namespace

TEST_F(Hpp, SaleAcrossTwoLayers) {
    DuaLapisan();
    Jual(conn(), "S1", T3, G1, {{"A", D("8"), PCS, D("20")}});
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/5/0/1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/3/0/0");
    const auto p = Potongan("S1");
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (QStringList{"1", "P1", "5.0000", "1", "2026-03-01", "1"}));
    EXPECT_EQ(p[1], (QStringList{"2", "P2", "3.0000", "1", "2026-03-02", "1"}));
    EXPECT_EQ(Baris(conn(), "SELECT tglhabis FROM barang_hpp WHERE notrans='P1'")[0][0], "2026-03-03");
    // Cost 5 × 10 + 3 × 12 = 86, per unit 10.75.
    EXPECT_EQ(HargaPokokJual("S1", 1), D("10.75"));
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("7"));
    CekInvarian();
}

TEST_F(Hpp, IssueOfExactlyTheFirstLayerUsesItUp) {
    DuaLapisan();
    Jual(conn(), "S1", T3, G1, {{"A", D("5"), PCS, D("20")}});
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/5/0/1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/0/0/0");
    EXPECT_EQ(Potongan("S1").size(), 1u);
    CekInvarian();
}

TEST_F(Hpp, SaleIntoShortfallThenReceiptsSettleIt) {
    DuaLapisan();
    Jual(conn(), "S1", T3, G1, {{"A", D("20"), PCS, D("20")}});
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/5/0/1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/10/0/1");
    EXPECT_EQ(Minus(conn(), "S1", "A", G1), "5/0/0");
    // The shortfall is valued at the item's last cost (12, from P2): 50 + 120 + 60.
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp_minus WHERE notrans='S1'"), D("12"));
    EXPECT_EQ(HargaPokokJual("S1", 1), D("11.5"));
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("-5"));
    CekInvarian();

    // A receipt of 3: the row stays open with 3 settled; the new layer is used up at once.
    Beli(conn(), "P3", T4, G1, {{"A", D("3"), PCS, D("15")}});
    EXPECT_EQ(Minus(conn(), "S1", "A", G1), "5/3/0");
    EXPECT_EQ(Lapisan(conn(), "P3", "A", G1), "3/0/3/1");
    CekInvarian();

    // A receipt of 8 settles the rest (2); 6 remain available.
    Beli(conn(), "P4", T5, G1, {{"A", D("8"), PCS, D("15")}});
    EXPECT_EQ(Minus(conn(), "S1", "A", G1), "5/5/1");
    EXPECT_EQ(Baris(conn(), "SELECT tgldisesuaikan FROM barang_hpp_minus WHERE notrans='S1'")[0][0],
              QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(Lapisan(conn(), "P4", "A", G1), "8/0/2/0");
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("6"));
    CekInvarian();
}

TEST_F(Hpp, ReceiptSettlesOldestRowsFirstAndOnlyItsWarehouse) {
    Jual(conn(), "S1", T1, G1, {{"A", D("5"), PCS, D("20")}});
    Jual(conn(), "S2", T2, G1, {{"A", D("5"), PCS, D("20")}});
    Jual(conn(), "S3", T2, G2, {{"A", D("4"), PCS, D("20")}});
    Beli(conn(), "P1", T3, G1, {{"A", D("8"), PCS, D("10")}});
    EXPECT_EQ(Minus(conn(), "S1", "A", G1), "5/5/1");
    EXPECT_EQ(Minus(conn(), "S2", "A", G1), "5/3/0");
    EXPECT_EQ(Minus(conn(), "S3", "A", G2), "4/0/0");
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "8/0/8/1");
    CekInvarian();
    // A stock adjustment's negative line settles nothing.
    Taking(conn(), "ST1", T4, {{"A", D("-1"), PCS, D("10"), G2}});
    EXPECT_EQ(Minus(conn(), "S3", "A", G2), "4/0/0");
    EXPECT_EQ(Minus(conn(), "ST1", "A", G2), "1/0/0");
    CekInvarian();
}

// Purchases P1 5@10 and P2 10@12; S1 sells 8 (5 + 3); S2 sells 10 (7 from P2, 3
// short); P3 receives 5 and settles S2's 3. Each order of unposting S1, S2 and P3
// keeps every rule, and at the end only P1 and P2 remain, untouched.
class UrutanUnposting : public Hpp, public ::testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(UrutanUnposting, LayersAsIfNeverPosted) {
    DuaLapisan();
    Jual(conn(), "S1", T3, G1, {{"A", D("8"), PCS, D("20")}});
    Jual(conn(), "S2", T4, G1, {{"A", D("10"), PCS, D("20")}});
    Beli(conn(), "P3", T5, G1, {{"A", D("5"), PCS, D("15")}});
    EXPECT_EQ(Minus(conn(), "S2", "A", G1), "3/3/1");
    EXPECT_EQ(Lapisan(conn(), "P3", "A", G1), "5/0/3/0");
    CekInvarian();
    for (const char* no : GetParam()) {
        const QString n = QString::fromLatin1(no);
        Unposting(conn(), n.startsWith('S') ? NDok::Jual : NDok::Beli, n);
        CekInvarian();
        if (n == "S2") {
            // S2's slices and the part of its shortfall that P3 settled go back.
            EXPECT_EQ(Minus(conn(), "S2", "A", G1), "");
            const QString p3 = Lapisan(conn(), "P3", "A", G1);
            EXPECT_TRUE(p3.isEmpty() || p3 == "5/0/0/0") << p3;
        }
    }
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/0/0/0");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/0/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_pakai"), D("0"));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_minus"), D("0"));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp WHERE tglhabis IS NOT NULL"), D("0"));
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("15"));
}

INSTANTIATE_TEST_SUITE_P(Orders, UrutanUnposting,
                         ::testing::Values(std::vector<const char*>{"S1", "S2", "P3"},
                                           std::vector<const char*>{"S1", "P3", "S2"},
                                           std::vector<const char*>{"S2", "S1", "P3"},
                                           std::vector<const char*>{"S2", "P3", "S1"},
                                           std::vector<const char*>{"P3", "S1", "S2"},
                                           std::vector<const char*>{"P3", "S2", "S1"}));

TEST_F(Hpp, UnpostingAReceiptReopensTheRowsItSettled) {
    Jual(conn(), "S1", T1, G1, {{"A", D("5"), PCS, D("20")}});
    Beli(conn(), "P1", T2, G1, {{"A", D("3"), PCS, D("10")}});
    Beli(conn(), "P2", T3, G1, {{"A", D("4"), PCS, D("10")}});
    EXPECT_EQ(Minus(conn(), "S1", "A", G1), "5/5/1");
    Unposting(conn(), NDok::Beli, "P1");
    EXPECT_EQ(Minus(conn(), "S1", "A", G1), "5/2/0");
    EXPECT_EQ(Baris(conn(), "SELECT tgldisesuaikan FROM barang_hpp_minus WHERE notrans='S1'")[0][0], "NULL");
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "");
    CekInvarian();
}

TEST_F(Hpp, UnpostingAConsumedReceiptIsRefusedAndChangesNothing) {
    DuaLapisan();
    Jual(conn(), "S1", T3, G1, {{"A", D("1"), PCS, D("20")}});
    const QString sebelum = CitraStokHpp(conn());
    const Decimal kartu = Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok");
    MessageRecorder rec;
    // The engine shows nothing while the unposting holds its row locks: it throws,
    // the caller rolls back, and only then is the text shown.
    try {
        Unposting(conn(), NDok::Beli, "P1");
        ADD_FAILURE() << "not refused";
    } catch (const EKsRefusal& e) {
        EXPECT_EQ(rec.count(), 0);
        EXPECT_FALSE(conn().inTransaction());
        // Nothing is locked any more: another station takes the same items at once.
        auto lain = Sambung();
        lain->execute("SET SESSION innodb_lock_wait_timeout = 1");
        db::Transaction t(*lain);
        EXPECT_NO_THROW(KunciStok(*lain, std::vector<TPasanganStok>{{"A", G1}}));
        EXPECT_NO_THROW(lain->execute("UPDATE beli SET posting = 1 WHERE nofaktur = 'P1'"));
        t.commit();
        ShowDBError(nullptr, e);
    }
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text, "Barang sudah digunakan di penjualan tidak dapat di unposting");
    EXPECT_EQ(CitraStokHpp(conn()), sebelum);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok"), kartu);
    EXPECT_EQ(Nilai(conn(), "SELECT posting FROM beli WHERE nofaktur='P1'"), D("1"));
    EXPECT_TRUE(HPPSudahDipakai(conn(), "P1"));
    EXPECT_FALSE(HPPSudahDipakai(conn(), "P2"));
}

TEST_F(Hpp, SameItemOnTwoLinesInTwoUnits) {
    Beli(conn(), "P1", T1, G1, {{"A", D("10"), PCS, D("10")}});
    Beli(conn(), "P2", T2, G1, {{"A", D("20"), PCS, D("12")}});
    // 1 box (12) at 240 and 3 pieces at 20.
    Jual(conn(), "S1", T3, G1, {{"A", D("1"), BOX, D("240")}, {"A", D("3"), PCS, D("20")}});
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "10/10/0/1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "20/5/0/0");
    // Both lines share one cost per piece: (10 × 10 + 5 × 12) / 15 pieces.
    EXPECT_EQ(HargaPokokJual("S1", 1), D("128"));
    EXPECT_EQ(HargaPokokJual("S1", 2), D("10.6667"));
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("15"));
    // Both stock-card rows use the stock before the sale (30).
    const auto k =
        Baris(conn(), "SELECT nourut, stok_out + 0, harga_out + 0, harga_saldo + 0 FROM kartu_stok "
                      "WHERE kodetransaksi='S1' ORDER BY nourut");
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0], (QStringList{"3", "12.0000", "20.0000", "360.0000"}));
    EXPECT_EQ(k[1], (QStringList{"4", "3.0000", "20.0000", "540.0000"}));
    CekInvarian();
    Unposting(conn(), NDok::Jual, "S1");
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "10/0/0/0");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "20/0/0/0");
    CekInvarian();
}

TEST_F(Hpp, BoxPurchaseMakesABaseUnitLayer) {
    // 2 boxes of 12 at 120 a box: 24 at 10.
    Beli(conn(), "P1", T1, G1, {{"A", D("2"), BOX, D("120")}});
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "24/0/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp WHERE notrans='P1'"), D("10"));
    // A sale of 2 boxes consumes 24 and costs 120 a box.
    Jual(conn(), "S1", T2, G1, {{"A", D("2"), BOX, D("300")}});
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "24/24/0/1");
    EXPECT_EQ(HargaPokokJual("S1", 1), D("120"));
    CekInvarian();
}

TEST_F(Hpp, ShortfallInTwoWarehousesKeepsTwoRows) {
    Taking(conn(), "ST1", T1, {{"A", D("-3"), PCS, D("10"), G1}, {"A", D("-4"), PCS, D("10"), G2}});
    EXPECT_EQ(Minus(conn(), "ST1", "A", G1), "3/0/0");
    EXPECT_EQ(Minus(conn(), "ST1", "A", G2), "4/0/0");
    CekInvarian();
    Beli(conn(), "P1", T2, G2, {{"A", D("10"), PCS, D("10")}});
    EXPECT_EQ(Minus(conn(), "ST1", "A", G1), "3/0/0");
    EXPECT_EQ(Minus(conn(), "ST1", "A", G2), "4/4/1");
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G2), "10/0/4/0");
    CekInvarian();
    Unposting(conn(), NDok::Taking, "ST1");
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_minus"), D("0"));
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G2), "10/0/0/0");
    CekInvarian();
}

TEST_F(Hpp, MoreThan127SlicesInOneDocument) {
    for (int i = 1; i <= 130; ++i)
        Beli(conn(), QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), T1, G1,
             {{"A", D("1"), PCS, D("10")}});
    Jual(conn(), "S1", T2, G1, {{"A", D("131"), PCS, D("20")}});
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_pakai WHERE notranspakai='S1'"), D("130"));
    EXPECT_EQ(Nilai(conn(), "SELECT MAX(nourut) FROM barang_hpp_pakai WHERE notranspakai='S1'"), D("130"));
    EXPECT_EQ(Minus(conn(), "S1", "A", G1), "1/0/0");
    CekInvarian();
    Unposting(conn(), NDok::Jual, "S1");
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp WHERE qtypakai <> 0 OR habis <> 0"), D("0"));
    CekInvarian();
}

struct KasusMetode {
    const char* Metode;
    const char* HargaPokok;    // a piece
    const char* HargaPokokBox; // a box of 12
};
class MetodeHpp : public Hpp, public ::testing::WithParamInterface<KasusMetode> {};

TEST_P(MetodeHpp, OnlyTheLineCostChanges) {
    MetodeHPP = QString::fromLatin1(GetParam().Metode);
    DuaLapisan();
    Jual(conn(), "S1", T3, G1, {{"A", D("8"), PCS, D("20")}, {"A", D("1"), BOX, D("200")}});
    // 20 pieces in all: 5 at 10, 10 at 12 and 5 short at the last cost 12 = 230; under
    // FIFO both lines share 230 / 20 a piece, otherwise the last cost 12.
    EXPECT_EQ(HargaPokokJual("S1", 1), D(GetParam().HargaPokok));
    EXPECT_EQ(HargaPokokJual("S1", 2), D(GetParam().HargaPokokBox));
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/5/0/1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/10/0/1");
    EXPECT_EQ(Minus(conn(), "S1", "A", G1), "5/0/0");
    CekInvarian();
}

INSTANTIATE_TEST_SUITE_P(Metode, MetodeHpp,
                         ::testing::Values(KasusMetode{"FIFO", "11.5", "138"},
                                           KasusMetode{"HPPTerakhir", "12", "144"},
                                           KasusMetode{"", "12", "144"}, KasusMetode{"fifo", "12", "144"}));

TEST_F(Hpp, NoOpenLayerMeansTheLastCost) {
    Beli(conn(), "P1", T1, G2, {{"A", D("5"), PCS, D("11")}});
    Jual(conn(), "S1", T2, G1, {{"A", D("1"), BOX, D("300")}});
    EXPECT_EQ(HargaPokokJual("S1", 1), D("132"));
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp_minus WHERE notrans='S1'"), D("11"));
    CekInvarian();
}

TEST_F(Hpp, TransferMovesTheOldestCostToTheDestination) {
    DuaLapisan();
    Mutasi(conn(), "M1", T3, G1, G2, {{"A", D("8")}, {"B", D("3")}});
    // A: one destination layer of 8 at the oldest source cost; the source consumed as a sale.
    EXPECT_EQ(Lapisan(conn(), "M1", "A", G2), "8/0/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp WHERE notrans='M1' AND kodebarang='A'"), D("10"));
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/5/0/1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/3/0/0");
    EXPECT_EQ(
        Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_pakai WHERE notranspakai='M1' AND jenistransaksi=1"),
        D("2"));
    // B has no layer at the source: short there, and a layer at its last cost at the destination.
    EXPECT_EQ(Minus(conn(), "M1", "B", G1), "3/0/0");
    EXPECT_EQ(Lapisan(conn(), "M1", "B", G2), "3/0/0/0");
    EXPECT_EQ(StokAkhir(conn(), "A", G2), D("8"));
    EXPECT_EQ(StokAkhir(conn(), "B", G1), D("-3"));
    CekInvarian();
    // Consumed at the destination: refused; otherwise the move is taken back whole.
    Jual(conn(), "S1", T4, G2, {{"A", D("1"), PCS, D("20")}});
    MessageRecorder rec;
    EXPECT_THROW(Unposting(conn(), NDok::Mutasi, "M1"), EKsRefusal);
    Unposting(conn(), NDok::Jual, "S1");
    Unposting(conn(), NDok::Mutasi, "M1");
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/0/0/0");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/0/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp WHERE notrans='M1'"), D("0"));
    CekInvarian();
}

TEST_F(Hpp, SalesReturnAndPurchaseReturn) {
    DuaLapisan();
    Jual(conn(), "S1", T3, G1, {{"A", D("8"), PCS, D("15")}});
    // A sales return is a layer at the cost its sale line left with.
    ReturJual(conn(), "RJ1", T4, "S1", G1, {{"A", D("4"), PCS}});
    EXPECT_EQ(Lapisan(conn(), "RJ1", "A", G1), "4/0/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp WHERE notrans='RJ1'"),
              Nilai(conn(), "SELECT hargapokok FROM jualdetail WHERE nonota='S1'"));
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp WHERE notrans='RJ1'"), D("10.75"));
    // A purchase return consumes the oldest layers; its slices carry the layers'
    // warehouse.
    ReturBeli(conn(), "RB1", T5, "P2", G1, {{"A", D("9"), PCS}});
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/10/0/1");
    EXPECT_EQ(Lapisan(conn(), "RJ1", "A", G1), "4/2/0/0");
    EXPECT_EQ(Baris(conn(), "SELECT COUNT(*), MAX(idgudang), MAX(jenistransaksi) FROM barang_hpp_pakai "
                            "WHERE notranspakai='RB1'")[0],
              (QStringList{"2", QString::number(G1), "5"}));
    CekInvarian();
    Unposting(conn(), NDok::ReturBeli, "RB1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G1), "10/3/0/0");
    EXPECT_EQ(Lapisan(conn(), "RJ1", "A", G1), "4/0/0/0");
    CekInvarian();
}

TEST_F(Hpp, ConsignmentVariantUsesEveryWarehouse) {
    Beli(conn(), "P1", T1, G2, {{"A", D("5"), PCS, D("10")}});
    Jual(conn(), "S1", T2, G3, {{"A", D("2"), PCS, D("20")}});
    // Consumption over every warehouse, slices without warehouse, no shortfall recorded.
    conn().startTransaction();
    std::vector<TBarisStok> b{TBarisStok{"A", G1, D("7"), PCS}};
    TDokumenHPP d{"K1", T3, jtPenyesuaian, lgSemuaGudang, false, false};
    KunciStok(conn(), b, true);
    const auto h = PakaiHPP(conn(), d, b);
    conn().commit();
    EXPECT_EQ(h[0].QtyLapisan, D("5"));
    EXPECT_EQ(h[0].QtyKurang, D("2"));
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G2), "5/5/0/1");
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_minus WHERE notrans='K1'"), D("0"));
    EXPECT_EQ(Baris(conn(), "SELECT idgudang, tglbrgmasuk FROM barang_hpp_pakai WHERE notranspakai='K1'")[0],
              (QStringList{"NULL", "NULL"}));
    // A receipt in warehouse 1 settling every warehouse's rows takes S1's row in warehouse 3.
    conn().startTransaction();
    conn().execute("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) "
                   "VALUES ('K2', 'A', '2026-03-04', 5, 10, 1)");
    SesuaikanHPPMinus(conn(), "K2", {TBarisStok{"A", G1, D("5"), PCS}}, T4, lgSemuaGudang);
    conn().commit();
    EXPECT_EQ(Minus(conn(), "S1", "A", G3), "2/2/1");
    EXPECT_EQ(Lapisan(conn(), "K2", "A", G1), "5/0/2/0");
    // The give-back of K1 restores P1 by its warehouse-less slices.
    conn().startTransaction();
    KembalikanHPPPakai(conn(), "K1", lgSemuaGudang);
    conn().commit();
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G2), "5/0/0/0");
}

TEST_F(Hpp, UnitFactors) {
    conn().execute(
        "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
        "VALUES ('C', 2, 2, 5, 1), ('D', 1, 2, 0, 1)");
    struct {
        const char* Kode;
        int Satuan;
        const char* Faktor;
    } kasus[] = {{"A", PCS, "1"},  {"A", BOX, "12"}, {"A", LUSIN, "1"}, {"B", BOX, "6"},
                 {"C", BOX, "10"}, {"D", BOX, "1"},  {"A", 0, "1"}};
    for (const auto& k : kasus)
        EXPECT_EQ(FaktorSatuan(conn(), k.Kode, k.Satuan), D(k.Faktor)) << k.Kode << " " << k.Satuan;
}

// The invariant helper sees each kind of fault.
struct KasusRusak {
    const char* Ubah;
    const char* Pesan;
};
class InvarianRusak : public Hpp, public ::testing::WithParamInterface<KasusRusak> {};

TEST_P(InvarianRusak, IsReported) {
    DuaLapisan();
    Jual(conn(), "S1", T3, G1, {{"A", D("20"), PCS, D("20")}});
    Beli(conn(), "P3", T4, G1, {{"A", D("2"), PCS, D("15")}});
    ASSERT_TRUE(CekInvarianStok(conn()).isEmpty()) << CekInvarianStok(conn()).join('\n');
    conn().execute(QString::fromLatin1(GetParam().Ubah));
    const QStringList salah = CekInvarianStok(conn());
    EXPECT_TRUE(std::any_of(salah.begin(), salah.end(), [](const QString& s) {
        return s.startsWith(QLatin1String(GetParam().Pesan));
    })) << salah.join('\n');
}

INSTANTIATE_TEST_SUITE_P(
    Rusak, InvarianRusak,
    ::testing::Values(
        KasusRusak{"UPDATE stokakhir SET stok = stok + 1", "stokakhir "},
        KasusRusak{"UPDATE barang_hpp SET qtypakai = qtybrg + 1 WHERE notrans = 'P1'", "barang_hpp "},
        KasusRusak{"UPDATE barang_hpp SET habis = 0 WHERE notrans = 'P1'", "barang_hpp "},
        KasusRusak{"UPDATE barang_hpp_minus SET disesuaikan = 1", "barang_hpp_minus "},
        KasusRusak{"UPDATE barang_hpp SET qtybrg = qtybrg + 1, qtypakai = qtypakai + 1 WHERE notrans = 'P2'",
                   "pemakaian "},
        KasusRusak{"DELETE FROM barang_hpp_pakai WHERE nourut = 2", "dokumen "},
        KasusRusak{"UPDATE barang_hpp SET qtybrg = qtybrg + 1 WHERE notrans = 'P2'", "lapisan "},
        KasusRusak{"UPDATE barang_hpp SET qtypakaidulu = 0, habis = 0 WHERE notrans = 'P3'", "penyesuaian "},
        KasusRusak{"UPDATE kartu_stok_saldo SET saldo = saldo + 1 WHERE kodebarang = 'A'",
                   "kartu_stok_saldo "},
        KasusRusak{"UPDATE kartu_stok_saldo_bulan SET saldo = saldo - 1 WHERE kodebarang = 'A'",
                   "kartu_stok_saldo_bulan "},
        KasusRusak{"DELETE FROM kartu_stok_saldo_bulan WHERE kodebarang = 'A'", "kartu_stok_saldo_bulan "}));

TEST_F(Hpp, LockingOutsideATransactionFailsAndWritesNothing) {
    // Its locks would end with each statement: a caller without a transaction is a fault.
    EXPECT_THROW(KunciStok(conn(), std::vector<TPasanganStok>{{"A", G3}}), db::DbError);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM stokakhir"), D("0"));
}

TEST_F(Hpp, LockingCreatesMissingRowsAndHoldsThemUntilTheEnd) {
    conn().startTransaction();
    KunciStok(conn(), std::vector<TPasanganStok>{{"B", G3}, {"A", G3}, {"A", G3}});
    // A second station waits for the same running stock (here: gives up after a second).
    auto lain = Sambung();
    lain->execute("SET SESSION innodb_lock_wait_timeout = 1");
    try {
        lain->startTransaction();
        KunciStok(*lain, std::vector<TPasanganStok>{{"A", G3}});
        ADD_FAILURE() << "the running stock was not locked";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), 1205);
    }
    lain->rollback();
    conn().commit();
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY kodebarang"),
              (std::vector<QStringList>{{"A", "3", "0.0000"}, {"B", "3", "0.0000"}}));
    lain->startTransaction();
    KunciStok(*lain, std::vector<TPasanganStok>{{"A", G3}});
    lain->commit();
}

TEST_F(Hpp, PurchaseReturnGivesBackToTheLayerOfItsWarehouse) {
    // One adjustment leaves layers of A in two warehouses; a sale takes 2 of them
    // in warehouse 1, a purchase return 3 in warehouse 2.
    Taking(conn(), "ST1", T1, {{"A", D("5"), PCS, D("10"), G1}, {"A", D("5"), PCS, D("10"), G2}});
    Beli(conn(), "P1", T2, G2, {{"A", D("1"), PCS, D("10")}});
    Jual(conn(), "S1", T3, G1, {{"A", D("2"), PCS, D("20")}});
    ReturBeli(conn(), "RB1", T4, "P1", G2, {{"A", D("3"), PCS}});
    EXPECT_EQ(Lapisan(conn(), "ST1", "A", G2), "5/3/0/0");
    CekInvarian();
    Unposting(conn(), NDok::ReturBeli, "RB1");
    EXPECT_EQ(Lapisan(conn(), "ST1", "A", G1), "5/2/0/0");
    EXPECT_EQ(Lapisan(conn(), "ST1", "A", G2), "5/0/0/0");
    CekInvarian();
}

// A document issuing stock reads the open layers of its items by their key while it
// holds the items' locks, not the items' used-up layers nor every open layer: the
// plan of each such read (a sale's, a transfer's) reads a range of `terbuka` (by
// equality on all its leading parts when the document has one item).
TEST_F(Hpp, OpenLayersAreReadByTheirKey) {
    conn().execute(
        "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, habis, tglhabis, "
        "idgudang) SELECT CONCAT('H', n.seq), k.kode, '2025-01-01' + INTERVAL n.seq DAY, 1, "
        "IF(k.kode IN ('A', 'B'), 1, 0), 10, k.kode IN ('A', 'B'), "
        "IF(k.kode IN ('A', 'B'), '2025-12-31', NULL), g.seq FROM seq_1_to_300 n "
        "JOIN (SELECT 'A' kode UNION ALL SELECT 'B' UNION ALL SELECT 'C' UNION ALL SELECT 'D') k "
        "JOIN seq_1_to_2 g");
    Beli(conn(), "P1", T1, G1, {{"A", D("5"), PCS, D("10")}, {"B", D("5"), PCS, D("10")}});
    conn().execute("ANALYZE TABLE barang_hpp");
    QStringList baca;
    db::Connection::setStatementObserver([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("FROM barang_hpp")) &&
            sql.contains(QLatin1String("habis = 0")))
            baca << sql;
    });
    Jual(conn(), "S1", T2, G1, {{"A", D("2"), PCS, D("20")}, {"B", D("1"), PCS, D("20")}});
    Mutasi(conn(), "M1", T3, G1, G2, {{"A", D("1"), PCS}});
    db::Connection::setStatementObserver({});
    ASSERT_EQ(baca.size(), 3); // the sale's, the transfer's cost of its new layer, its consumption
    for (const QString& sql : baca) {
        int lapisan = 0;
        for (const QStringList& r : Baris(conn(), "EXPLAIN " + sql))
            if (r[2] == "barang_hpp" || r[2] == "h") {
                ++lapisan;
                EXPECT_EQ(r[5], "terbuka") << sql.toStdString();
                EXPECT_TRUE(r[3] == "range" || r[3] == "ref")
                    << r[3].toStdString() << " " << sql.toStdString();
            }
        EXPECT_EQ(lapisan, 1) << sql.toStdString();
    }
}

// Unposting reads and removes one document's layers, slices and shortfalls (the
// other documents' rows here are filler, not a history the rules hold for); under
// load every document is unposted sooner or later, so a scan of a whole cost table
// would grow with the shop's history and, as a locking read, hold every row of it.
TEST_F(Hpp, UnpostingReachesTheDocumentsCostRowsByItsNumber) {
    conn().execute(
        "INSERT INTO barang_hpp_minus (notrans, kodebarang, tanggal, qtypakai, hpp, idgudang, disesuaikan, "
        "qtydisesuaikan) SELECT CONCAT('X', n.seq), k.kode, '2025-01-01', 1, 10, 1, 1, 1 FROM seq_1_to_300 n "
        "JOIN (SELECT 'A' kode UNION ALL SELECT 'B' UNION ALL SELECT 'C') k");
    conn().execute("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, habis, "
                   "idgudang) SELECT "
                   "CONCAT('X', n.seq), k.kode, '2025-01-01', 1, 1, 10, 1, 1 FROM seq_1_to_300 n "
                   "JOIN (SELECT 'A' kode UNION ALL SELECT 'B' UNION ALL SELECT 'C') k");
    Jual(conn(), "S1", T1, G1, {{"A", D("5"), PCS, D("20")}});
    Beli(conn(), "P1", T2, G1, {{"A", D("3"), PCS, D("10")}});
    conn().execute("ANALYZE TABLE barang_hpp, barang_hpp_minus, barang_hpp_pakai");
    QStringList baca;
    db::Connection::setStatementObserver([&](const QString& sql) {
        static const QRegularExpression milik(QStringLiteral("FROM barang_hpp\\w* WHERE notrans\\w* = "));
        if (milik.match(sql).hasMatch())
            baca << sql;
    });
    Unposting(conn(), NDok::Jual, "S1");
    Unposting(conn(), NDok::Beli, "P1");
    db::Connection::setStatementObserver({});
    EXPECT_GE(baca.size(), 4);
    for (const QString& sql : baca)
        for (const QStringList& r : Baris(conn(), "EXPLAIN " + sql))
            EXPECT_NE(r[3], "ALL") << sql.toStdString();
    conn().execute("DELETE FROM barang_hpp_minus WHERE notrans LIKE 'X%'");
    conn().execute("DELETE FROM barang_hpp WHERE notrans LIKE 'X%'");
}

} // namespace stokhpp_test
