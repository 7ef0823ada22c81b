// Posting and unposting from a list while other stations work on the same
// documents: the stored flags decide, a station that changed them first makes the
// second action a clear refusal, and the refused action leaves nothing written.
#include "StokFixture.h"
#include "inventory/PostingStokUnit.h"
#include "platform/DbTransaction.h"
#include "units/KsMessages.h"
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <thread>

namespace postingstok_test {

using namespace stoktest;

namespace {
const QDate T1(2026, 4, 1), T2(2026, 4, 2), T3(2026, 4, 3);

class PostingStok : public StokTest {
protected:
    // Everything posting changes: the stock and cost tables and the stock card.
    QString Keadaan() {
        return CitraStokHpp(conn()) + "|" +
               Baris(conn(), "SELECT COUNT(*), IFNULL(SUM(CRC32(CONCAT_WS('|', kodebarang, idgudang, nourut, "
                             "kodetransaksi, stok_in, stok_out))), 0) FROM kartu_stok")
                   .front()
                   .join('/');
    }
    // Waits until another session is in its statement that locks the items (at
    // most 10 seconds): it has read the document by then.
    void TungguKunci() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (Nilai(conn(),
                      "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                      "AND INFO LIKE '%FOR UPDATE'") > D("0"))
                return;
            QThread::msleep(20);
        }
        ADD_FAILURE() << "no station waited for the items";
    }
};

// Posting or unposting a document whose flag another station already changed.
struct KasusBasi {
    const char* Nama;
    NDok Jenis;
    const char* No;
};

} // namespace

TEST_F(PostingStok, AFlagAnotherStationChangedFirstIsRefusedAndNothingIsWritten) {
    Beli(conn(), "P1", T1, G1, {{"A", D("10"), PCS, D("10")}, {"B", D("4"), PCS, D("8")}});
    Jual(conn(), "S1", T2, G1, {{"B", D("1"), PCS, D("20")}});
    Taking(conn(), "ST1", T2, {{"C", D("3"), PCS, D("5"), G2}});
    Mutasi(conn(), "M1", T2, G1, G2, {{"A", D("2"), PCS}});
    ReturJual(conn(), "RJ1", T3, "S1", G1, {{"B", D("1"), PCS}});
    ReturBeli(conn(), "RB1", T3, "P1", G1, {{"A", D("1"), PCS}});
    const KasusBasi kasus[] = {{"jual", NDok::Jual, "S1"},
                               {"penyesuaian", NDok::Taking, "ST1"},
                               {"mutasi", NDok::Mutasi, "M1"},
                               {"retur jual", NDok::ReturJual, "RJ1"},
                               {"retur beli", NDok::ReturBeli, "RB1"}};
    auto lain = Sambung();
    for (const KasusBasi& k : kasus) {
        SCOPED_TRACE(k.Nama);
        // Posting a document the list still shows unposted, but posted elsewhere.
        Unposting(*lain, k.Jenis, k.No);
        Posting(*lain, k.Jenis, k.No);
        const QString diposting = Keadaan();
        try {
            Posting(conn(), k.Jenis, k.No);
            ADD_FAILURE() << "posted twice";
        } catch (const EKsRefusal& e) {
            EXPECT_EQ(e.message(), SSudahDiposting);
        }
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(Keadaan(), diposting);
        // Unposting a document another station unposted first.
        Unposting(*lain, k.Jenis, k.No);
        const QString diunposting = Keadaan();
        try {
            Unposting(conn(), k.Jenis, k.No);
            ADD_FAILURE() << "unposted twice";
        } catch (const EKsRefusal& e) {
            EXPECT_EQ(e.message(), SSudahDiunposting);
        }
        EXPECT_EQ(Keadaan(), diunposting);
        Posting(conn(), k.Jenis, k.No);
    }
    CekInvarian();
}

// The station that read the flag first, while another station's unposting of the
// same purchase is still open: its guarded change finds the flag changed once the
// other commits, and it refuses instead of taking the purchase's effects back twice.
TEST_F(PostingStok, TheGuardCatchesAChangeBetweenReadAndWrite) {
    Beli(conn(), "P1", T1, G1, {{"A", D("10"), PCS, D("10")}});
    auto lain = Sambung();
    db::Transaction t(*lain);
    UnpostingBeli(*lain, "P1");
    QString galat = "not refused";
    std::thread stasiun([&] {
        auto c = Sambung();
        try {
            UnpostingBeli(*c, "P1");
        } catch (const EKsRefusal& e) {
            galat = e.message();
        } catch (const std::exception& e) {
            galat = QString::fromUtf8(e.what());
        }
    });
    TungguKunci();
    t.commit();
    stasiun.join();
    EXPECT_EQ(galat, SSudahDiunposting);
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("0"));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok"), D("0"));
    EXPECT_EQ(Nilai(conn(), "SELECT posting FROM beli WHERE nofaktur = 'P1'"), D("0"));
    CekInvarian();
}

TEST_F(PostingStok, SalesAndPurchasesKeepTheirOtherFlags) {
    Beli(conn(), "P1", T1, G1, {{"A", D("10"), PCS, D("10")}});
    Jual(conn(), "S1", T2, G1, {{"A", D("2"), PCS, D("20")}});
    // A sale with a return (set by another station after the list was read) stays posted.
    conn().execute("UPDATE jual SET retur = 1 WHERE nonota = 'S1'");
    const QString sebelum = CitraStokHpp(conn());
    try {
        UnpostingJual(conn(), "S1");
        ADD_FAILURE() << "not refused";
    } catch (const EKsRefusal& e) {
        EXPECT_EQ(e.message(), SJualSudahDiproses.arg("S1"));
    }
    EXPECT_EQ(CitraStokHpp(conn()), sebelum);
    conn().execute("UPDATE jual SET retur = 0, posting_ak = 1, nojurnal = 'JU.01' WHERE nonota = 'S1'");
    // Unposting a sale posted to the journal clears that flag and hands back the
    // journal to delete; posting it again does not bring the flag back.
    EXPECT_EQ(UnpostingJual(conn(), "S1"), "JU.01");
    EXPECT_EQ(Baris(conn(), "SELECT posting, posting_ak, nojurnal FROM jual WHERE nonota = 'S1'")[0],
              (QStringList{"0", "0", "JU.01"}));
    PostingJual(conn(), "S1", MetodeHPP);
    EXPECT_EQ(Baris(conn(), "SELECT posting, posting_ak FROM jual WHERE nonota = 'S1'")[0],
              (QStringList{"1", "0"}));
    // The number it keeps is handed back at every unposting: its journal may exist
    // whatever the flag says (the accounting side committed, the store's mark lost).
    EXPECT_EQ(UnpostingJual(conn(), "S1"), "JU.01");
    // A purchase with a payment stays posted; a trade-in purchase changes only through its sale.
    conn().execute("UPDATE beli SET pembayaran = 1 WHERE nofaktur = 'P1'");
    EXPECT_THROW(UnpostingBeli(conn(), "P1"), EKsRefusal);
    conn().execute("UPDATE beli SET pembayaran = 0 WHERE nofaktur = 'P1'");
    conn().execute("UPDATE belidetail SET status = 'TT' WHERE nofaktur = 'P1'");
    try {
        UnpostingBeli(conn(), "P1");
        ADD_FAILURE() << "not refused";
    } catch (const EKsRefusal& e) {
        EXPECT_EQ(e.message(), "Barang TT dapat dirubah melalui penjualan");
    }
    EXPECT_EQ(Nilai(conn(), "SELECT posting FROM beli WHERE nofaktur = 'P1'"), D("1"));
    // A document that is not there.
    EXPECT_THROW(PostingBeli(conn(), "P9", T3), EKsRefusal);
    CekInvarian();
}

// Consignment intake moves cost in its line's warehouse only: a -7 line in G1 takes
// G1's layers, books the rest as its shortfall in G1 and leaves G2's layers alone;
// unposting gives back exactly what it took.
TEST_F(PostingStok, ConsignmentPostsAndUnpostsInItsLinesWarehouse) {
    Beli(conn(), "P1", T1, G1, {{"A", D("5"), PCS, D("10")}});
    Beli(conn(), "P2", T1, G2, {{"A", D("5"), PCS, D("12")}});
    conn().execute("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, iduser, posting) "
                   "VALUES ('K1', '2026-04-02', 8, 1, 0)");
    conn().execute(
        "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, qty, idsatuan, "
        "harga) VALUES ('K1', 1, 'A', 1, -7, 1, 10)");
    const QString sebelum = CitraStokHpp(conn());
    PostingKonsinyasi(conn(), "K1", T2);
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/5/0/1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G2), "5/0/0/0");
    EXPECT_EQ(Minus(conn(), "K1", "A", G1), "2/0/0");
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("-2"));
    EXPECT_EQ(StokAkhir(conn(), "A", G2), D("5"));
    EXPECT_EQ(
        Baris(conn(), "SELECT idgudang, tglbrgmasuk FROM barang_hpp_pakai WHERE notranspakai = 'K1'")[0],
        QStringList({"1", T1.toString(Qt::ISODate)}));
    CekInvarian();
    UnpostingKonsinyasi(conn(), "K1");
    EXPECT_EQ(CitraStokHpp(conn()), sebelum);
    EXPECT_EQ(Nilai(conn(), "SELECT posting FROM stoktaking WHERE nostoktaking = 'K1'"), D("0"));
    CekInvarian();
}

// Many sales posted from the list in one transaction write the very rows posting
// them one by one writes: stock card, running stock, layers, slices, shortfalls,
// line costs and flags. A sale already posted refuses its whole batch, which
// leaves nothing written.
TEST_F(PostingStok, ManySalesPostedTogetherWriteWhatOneByOneWrites) {
    QStringList nomor;
    const auto siapkan = [&] {
        KosongkanData(conn());
        Beli(conn(), "P1", T1, G1, {{"A", D("30"), PCS, D("10")}, {"B", D("12"), PCS, D("8")}});
        Beli(conn(), "P2", T2, G1, {{"A", D("20"), PCS, D("12")}});
        Beli(conn(), "P3", T2, G2, {{"C", D("5"), PCS, D("7")}});
        // 25 unposted sales in both warehouses over A (boxes of 12 among them), B and
        // C, an item twice in some, and more than the layers hold in the end.
        nomor.clear();
        for (int i = 1; i <= 25; ++i) {
            const QString no = QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'));
            nomor << no;
            conn().execute(
                QStringLiteral("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, "
                               "subtotal, iduser, posting, dari) VALUES ('%1', '2026-04-03 10:%2:00', "
                               "1, %3, 1, 100, 1, 0, 1)")
                    .arg(no)
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(i % 4 == 1 ? G2 : G1));
            QStringList baris{QStringLiteral("('%1', 1, 'A', %2, %3, 240)")
                                  .arg(no)
                                  .arg(i % 3 + 1)
                                  .arg(i % 5 == 0 ? BOX : PCS)};
            if (i % 2)
                baris << QStringLiteral("('%1', 2, 'B', 1, %2, 20)").arg(no).arg(PCS);
            if (i % 3 == 0)
                baris << QStringLiteral("('%1', 3, 'C', 2, %2, 20)").arg(no).arg(PCS);
            if (i % 4 == 0)
                baris << QStringLiteral("('%1', 4, 'A', 1, %2, 20)").arg(no).arg(PCS);
            conn().execute(
                "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES " +
                baris.join(','));
        }
    };
    const auto keadaan = [&] {
        QStringList out{CitraStokHpp(conn())};
        for (const char* sql :
             {"SELECT kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
              "stok_out, harga_out, jenistransaksi, harga_saldo, iduser FROM kartu_stok "
              "ORDER BY kodebarang, idgudang, nourut",
              "SELECT nonota, nourut, hargapokok FROM jualdetail ORDER BY nonota, nourut",
              "SELECT nonota, posting, posting_ak FROM jual ORDER BY nonota"})
            for (const QStringList& r : Baris(conn(), QString::fromLatin1(sql)))
                out << r.join('|');
        return out.join('\n');
    };
    siapkan();
    for (const QString& no : nomor)
        PostingJual(conn(), no, MetodeHPP);
    const QString satuSatu = keadaan();
    EXPECT_GT(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_minus"), D("0"));
    CekInvarian();

    siapkan();
    for (qsizetype awal = 0; awal < nomor.size(); awal += 10) {
        db::Transaction t(conn());
        PostingJualBanyak(conn(), nomor.mid(awal, 10), MetodeHPP);
        t.commit();
    }
    EXPECT_EQ(keadaan(), satuSatu);
    CekInvarian();

    siapkan();
    PostingJual(conn(), "S05", MetodeHPP);
    const QString sebelum = keadaan();
    try {
        PostingJualBanyak(conn(), {"S04", "S05", "S06"}, MetodeHPP);
        ADD_FAILURE() << "posted a posted sale again";
    } catch (const EKsRefusal& e) {
        EXPECT_EQ(e.message(), SSudahDiposting);
    }
    EXPECT_EQ(keadaan(), sebelum);
}

} // namespace postingstok_test
