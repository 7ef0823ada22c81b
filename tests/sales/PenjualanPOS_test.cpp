// The counter sale's write: header, lines, stock card, running stock, cost layers,
// points, redemptions and the barter adjustment in one transaction of the caller.
#include "masterdata/BarangData.h"
#include "sales/BarangPOS.h"
#include "sales/PenjualanUnit.h"
#include "sales/PoinUnit.h"
#include "sales/PosFixture.h"
#include "support/StoreFixture.h"

namespace penjualanpos_test {

using namespace postest;

namespace {
// Units as "id name factor price".
QStringList teks(const std::vector<TSatuanPOS>& s) {
    QStringList l;
    for (const TSatuanPOS& x : s)
        l << QStringLiteral("%1 %2 %3 %4")
                 .arg(x.IdSatuan)
                 .arg(x.Satuan, x.Faktor.toString(), x.Harga.toString());
    return l;
}

class SimpanPOS : public PosTest {
protected:
    // Layers 5 at 10 and 10 at 12 of item A.
    void DuaLapisan() {
        Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("5"), D("10")}}});
        Beli(conn(), "P2", QDate(2026, 12, 2), {{"A", {D("10"), D("12")}}});
    }
    // What a failed save must leave: no sale, no points, no redemption, no stock.
    void TidakAdaYangTersimpan(const QString& citra) {
        EXPECT_EQ(Jumlah("jual"), 0);
        EXPECT_EQ(Jumlah("jualdetail"), 0);
        EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 0);
        EXPECT_EQ(Jumlah("stoktaking"), 0);
        EXPECT_EQ(Poin(MEMBER), D("100"));
        EXPECT_EQ(CitraStokHpp(conn()), citra);
    }
};
} // namespace

TEST_F(SimpanPOS, TheCountersFixtureSale) {
    // Points by 50,000 times 2; a cart of 175,000 tendered with 200,000.
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("5"), D("35000"))};
    const QString no = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("200000")));
    EXPECT_TRUE(no.startsWith("PST.JP")) << no.toStdString();
    EXPECT_TRUE(no.endsWith("0001")) << no.toStdString();
    EXPECT_EQ(
        Rows(conn(), "SELECT tanggal, idkaryawan, idpelanggan, idtermin, jatuhtempo, subtotal, bayar, "
                     "kembalian, poin, posting, dari, jenisbayar, iduser, idgudang, posting_ak FROM jual"),
        (std::vector<QStringList>{{"2026-12-17 10:30:15", "1", "2", "1", "1899-12-30 00:00:00", "175000.0000",
                                   "200000.0000", "25000.0000", "6", "1", "1", "cash", "2", "1", "0"}}));
    EXPECT_EQ(Poin(MEMBER), D("106"));
    // No reward chosen: no redemption row and no redemption number.
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 0);
    EXPECT_EQ(Stok("B"), D("-5"));
    // A credit sale stores no tendered amount but keeps the change; the next number follows.
    THasilPembayaranKasir kredit = Tunai(cart, D("200000"));
    kredit.jenisbayar = QStringLiteral("Non Cash");
    kredit.nokartu = QStringLiteral("4111");
    TKepalaPOS k = Kepala(MEMBER, 2);
    k.JatuhTempo = QDate(2026, 12, 20);
    const QString no2 = Jual(conn(), k, cart, kredit);
    EXPECT_TRUE(no2.endsWith("0002"));
    EXPECT_EQ(
        Rows(conn(), "SELECT bayar, kembalian, jenisbayar, nokartu, jatuhtempo FROM jual WHERE nonota = " +
                         QuotedSQL(no2)),
        (std::vector<QStringList>{{"0.0000", "25000.0000", "non cash", "4111", "2026-12-20 00:00:00"}}));
    // An empty points setting earns nothing and saves.
    Pengaturan[pgNominalBatasPoin] = QString();
    const QString no3 = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("175000")));
    EXPECT_EQ(Nilai(conn(), "SELECT poin FROM jual WHERE nonota = " + QuotedSQL(no3)), D("0"));
    EXPECT_EQ(Poin(MEMBER), D("112"));
    CekInvarian();
}

TEST_F(SimpanPOS, StockCardRunningStockAndLayers) {
    DuaLapisan();
    const std::vector<TBarisPOS> cart{Baris(1, "A", D("8"), D("20000"))};
    const QString no = Jual(conn(), Kepala(), cart, Tunai(cart, D("160000")));
    EXPECT_EQ(Stok("A"), D("7"));
    EXPECT_EQ(Rows(conn(), "SELECT stok_out + 0 FROM kartu_stok WHERE kodetransaksi = " + QuotedSQL(no)),
              (std::vector<QStringList>{{"8.0000"}}));
    EXPECT_EQ(Rows(conn(), "SELECT qtypakai + 0 FROM barang_hpp_pakai WHERE notranspakai = " + QuotedSQL(no) +
                               " ORDER BY nourut"),
              (std::vector<QStringList>{{"5.0000"}, {"3.0000"}}));
    EXPECT_EQ(HargaPokok(no, 1), D("10.75"));
    CekInvarian();
    // Two boxes of 12 lower the stock by 24; a shortfall is recorded, not refused.
    const std::vector<TBarisPOS> box{Baris(1, "A", D("2"), D("230000"), BOX)};
    const QString no2 = Jual(conn(), Kepala(), box, Tunai(box, D("460000")));
    EXPECT_EQ(Stok("A"), D("-17"));
    EXPECT_EQ(Nilai(conn(), "SELECT qtypakai FROM barang_hpp_minus WHERE notrans = " + QuotedSQL(no2)),
              D("17"));
    CekInvarian();
}

TEST_F(SimpanPOS, OneItemSoldAndBonusInTwoUnitsShareOneCost) {
    DuaLapisan();
    Beli(conn(), "P3", QDate(2026, 12, 3), {{"A", {D("20"), D("13")}}});
    // A box of 12 sold and 2 pieces free.
    const std::vector<TBarisPOS> cart{Baris(1, "A", D("1"), D("230000"), BOX),
                                      Baris(2, "A", D("2"), D("20000"), PCS, true)};
    const QString no = Jual(conn(), Kepala(), cart, Tunai(cart, D("230000")));
    EXPECT_EQ(Stok("A"), D("21"));
    EXPECT_EQ(Rows(conn(),
                   "SELECT nourut, status, disknilai, hargajual, namabarang FROM jualdetail ORDER BY nourut"),
              (std::vector<QStringList>{{"1", "-", "0.0000", "230000.0000", "Barang A"},
                                        {"2", "Bonus", "20000.0000", "20000.0000", "(Bonus) Barang A"}}));
    // 14 pieces left the shelf, 5 at 10 and 9 at 12 = 158: the box and the bonus pieces
    // share 158 / 14 a piece.
    EXPECT_EQ(HargaPokok(no, 1), D("135.4286"));
    EXPECT_EQ(HargaPokok(no, 2), D("11.2857"));
    EXPECT_EQ(Nilai(conn(), "SELECT subtotal FROM jual"), D("230000"));
    CekInvarian();
}

TEST_F(SimpanPOS, TheSaveWritesTheRowsTheListsPostingWrites) {
    // The save posts from the lines it holds; posting the stored sale again from the
    // list must give the same card, running stock, layers, slices and line costs.
    // Lines out of their numbers' order, one item on two lines in two units, an item
    // with no layer (a shortfall at the item's last cost).
    DuaLapisan();
    Beli(conn(), "P3", QDate(2026, 12, 3), {{"B", {D("3"), D("30")}}});
    const std::vector<TBarisPOS> cart{Baris(3, "A", D("2"), D("20000")), Baris(1, "B", D("2"), D("35000")),
                                      Baris(2, "A", D("1"), D("230000"), BOX),
                                      Baris(4, "C", D("2"), D("5000"))};
    const QString no = Jual(conn(), Kepala(), cart, Tunai(cart, D("355000")));
    const auto citra = [&] {
        QStringList s{CitraStokHpp(conn())};
        for (const QStringList& r :
             Rows(conn(), "SELECT kodebarang, nourut, stok_out, harga_out, harga_saldo FROM kartu_stok WHERE "
                          "kodetransaksi = " +
                              QuotedSQL(no) + " ORDER BY kodebarang, nourut"))
            s << r.join('|');
        for (const QStringList& r : Rows(conn(), "SELECT nourut, hargapokok FROM jualdetail WHERE nonota = " +
                                                     QuotedSQL(no) + " ORDER BY nourut"))
            s << r.join('|');
        return s.join('\n');
    };
    const QString saved = citra();
    EXPECT_EQ(
        Rows(conn(), "SELECT kodebarang, nourut, qtypakai + 0 FROM barang_hpp_pakai WHERE notranspakai = " +
                         QuotedSQL(no) + " ORDER BY nourut"),
        (std::vector<QStringList>{
            {"B", "1", "2.0000"}, {"A", "2", "5.0000"}, {"A", "3", "7.0000"}, {"A", "4", "2.0000"}}));
    {
        db::Transaction t(conn());
        UnpostingJual(conn(), no);
        t.commit();
    }
    EXPECT_NE(citra(), saved);
    PostingPenjualan(conn(), no, QStringLiteral("FIFO"), QStringLiteral("1"));
    EXPECT_EQ(citra(), saved);
    CekInvarian();
}

TEST_F(SimpanPOS, TheCounterStoresItsPricesUnrounded) {
    // The lines keep the price the cashier sold at, so that they add up to the
    // sale's subtotal.
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("2"), D("1500.5"))};
    const QString no = Jual(conn(), Kepala(), cart, Tunai(cart, D("3001")));
    EXPECT_EQ(
        Rows(conn(), "SELECT d.hargajual, j.subtotal FROM jualdetail d JOIN jual j ON j.nonota = d.nonota "
                     "WHERE d.nonota = " +
                         QuotedSQL(no)),
        (std::vector<QStringList>{{"1500.5000", "3001.0000"}}));
}

TEST_F(SimpanPOS, OneReadOfAScannedCodeShowsTheItemItsUnitsAndStock) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("5"), D("10")}}});
    long statements = 0;
    db::Connection::setStatementObserver([&](const QString&) { ++statements; });
    // The station's copy of the items is read at the first scan; every later scan
    // is one statement. Key, barcode, a level with and without prices of its own,
    // a service, an item without price or stock row, unknown and empty codes.
    ScanBarangPOS(conn(), QStringLiteral("A"), 1, G1);
    const struct {
        const char* code;
        int level;
        QStringList satuan;
    } cases[] = {{"A", 1, {"1 Pcs 1 20000", "2 Box 12 240000"}},
                 {"8990001", 2, {"1 Pcs 1 18000", "2 Box 12 216000"}},
                 {"8990002", 3, {"1 Pcs 1 30000"}},
                 {"b", 2, {"1 Pcs 1 35000"}},
                 {"JS", 1, {"1 Pcs 1 15000"}},
                 {"X", 1, {"1 Pcs 1 0", "2 Box 12 0"}},
                 {"9999", 1, {}},
                 {" ", 1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        statements = 0;
        const TScanPOS s = ScanBarangPOS(conn(), c.code, c.level, G1);
        EXPECT_LE(statements, 1);
        const QString kode = QString::fromLatin1(c.code).trimmed().isEmpty()
                                 ? QString()
                                 : CariBarangKode(conn(), QString::fromLatin1(c.code)).kodebarang;
        const TBarangPOS b = kode.isEmpty() ? TBarangPOS{} : BarangPOS(conn(), kode);
        EXPECT_EQ(QStringList({s.Barang.KodeBarang, s.Barang.Kode, s.Barang.Nama, s.Barang.Grup}),
                  QStringList({b.KodeBarang, b.Kode, b.Nama, b.Grup}));
        EXPECT_EQ(teks(s.Satuan), c.satuan);
        EXPECT_EQ(s.Stok, StokGudang(conn(), b.KodeBarang, G1));
    }
    db::Connection::setStatementObserver({});
    EXPECT_EQ(ScanBarangPOS(conn(), "8990001", 1, G1).Stok, D("5"));
}

TEST_F(SimpanPOS, TheCounterSeesWhatAnotherStationChangedAtItsNextScan) {
    ScanBarangPOS(conn(), QStringLiteral("A"), 1, G1);
    auto lain = storefixture::Station();
    auto scan = [&](const char* code, int level = 1) {
        const TScanPOS s = ScanBarangPOS(conn(), QString::fromLatin1(code), level, G1);
        return QStringList({s.Barang.KodeBarang, s.Barang.Nama}) + teks(s.Satuan);
    };
    lain->execute(QStringLiteral("UPDATE satuan SET satuan = 'Dus' WHERE idsatuan = 2"));
    EXPECT_EQ(scan("A"), QStringList({"A", "Barang A", "1 Pcs 1 20000", "2 Dus 12 240000"}));
    lain->execute(
        QStringLiteral("UPDATE barang_harga SET hargajual = 21000 WHERE kodebarang = 'A' AND idharga = 1"));
    lain->execute(QStringLiteral("UPDATE barang_satuan SET jumlahasli = 10 WHERE kodebarang = 'A'"));
    EXPECT_EQ(scan("8990001"), QStringList({"A", "Barang A", "1 Pcs 1 21000", "2 Dus 10 210000"}));
    lain->execute(QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) VALUES "
                                 "('B', 2, 1, 33000)"));
    EXPECT_EQ(scan("B", 2), QStringList({"B", "Barang B", "1 Pcs 1 33000"}));
    lain->execute(
        QStringLiteral("UPDATE barang SET Barcode = '8990009', nama = 'Barang Bee' WHERE kodebarang = 'B'"));
    EXPECT_EQ(scan("8990002"), QStringList({"", ""}));
    EXPECT_EQ(scan("8990009"), QStringList({"B", "Barang Bee", "1 Pcs 1 35000"}));
    // A new item whose key is another item's barcode: the key comes first.
    lain->execute(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, bonus, tutup) "
                       "VALUES ('8990001', 'N', NULL, 'Barang N', 'Barang', 1, 0, 0)"));
    EXPECT_EQ(scan("8990001"), QStringList({"8990001", "Barang N", "1 Pcs 1 0"}));
    lain->execute(QStringLiteral("DELETE FROM barang_harga WHERE kodebarang = 'C'"));
    lain->execute(QStringLiteral("DELETE FROM barang WHERE kodebarang = 'C'"));
    EXPECT_EQ(scan("C"), QStringList({"", ""}));
    // A change inside another station's open transaction is not there yet.
    lain->startTransaction();
    lain->execute(QStringLiteral("UPDATE barang_harga SET hargajual = 1 WHERE kodebarang = 'JS'"));
    EXPECT_EQ(scan("JS"), QStringList({"JS", "Jasa Servis", "1 Pcs 1 15000"}));
    lain->commit();
    EXPECT_EQ(scan("JS"), QStringList({"JS", "Jasa Servis", "1 Pcs 1 1"}));
}

TEST_F(SimpanPOS, SuggestionsForTheTypedText) {
    // Open, non-bonus items priced at the level (per base unit, with the station's
    // stock; only those in stock when selling is limited to it), and the services
    // at the level's price or else the lowest level's, by name; the text is matched
    // literally in code, barcode or name.
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("5"), D("10")}}});
    conn().execute(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, bonus, "
                       "tutup) VALUES ('D', 'D', NULL, 'Barang D_%', 'Barang', 1, 1, 0), "
                       "('E', 'E', NULL, 'Barang E', 'Barang', 1, 0, 1)"));
    conn().execute(
        QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) VALUES "
                       "('D', 1, 1, 100), ('E', 1, 1, 100)"));
    const struct {
        const char* teks;
        int level;
        bool adaStok;
        QStringList rows;
    } cases[] = {
        {"a", 1, false, {"A 20000 5", "B 35000 0", "C 5000 0", "JS 15000 0"}},
        {"a", 2, false, {"A 18000 5", "JS 15000 0"}},
        {"a", 1, true, {"A 20000 5", "JS 15000 0"}},
        {"899000", 3, false, {"B 30000 0"}},
        {"_%", 1, false, {}},
        {"servis", 2, true, {"JS 15000 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teks);
        db::Query q(&conn(), true);
        BukaSaranBarangPOS(q, c.teks, c.level, G1, c.adaStok);
        QStringList rows;
        for (int r = 0; r < q.rowCount(); ++r) {
            const QByteArray h = q.rawValue(r, 4), s = q.rawValue(r, 5);
            rows << QStringLiteral("%1 %2 %3")
                        .arg(q.value(r, 0).toString(),
                             Decimal::fromUtf8(h.constData(), std::size_t(h.size())).toString(),
                             Decimal::fromUtf8(s.constData(), std::size_t(s.size())).toString());
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(SimpanPOS, SuggestionsGiveTheRowsOfTheStatementOverEveryItem) {
    // Names in mixed case, with accents, wildcards and other scripts; more matches
    // than the list holds; closed, bonus and priceless items; stock on some.
    QStringList rows, harga, stok;
    for (int i = 1; i <= 700; ++i) {
        const QString k = QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'));
        const QString nama = i % 7 == 0   ? QStringLiteral("Kopi CAFÉ %1").arg(i)
                             : i % 5 == 0 ? QStringLiteral("teh_%1%%").arg(i)
                             : i % 3 == 0 ? QStringLiteral("Gula Jawa %1").arg(i)
                                          : QStringLiteral("gula pasir %1 咖啡").arg(i);
        rows << QStringLiteral("(%1, %2, %3, %4, %5, 1, %6, %7)")
                    .arg(QuotedSQL(k), QuotedSQL(QStringLiteral("k%1").arg(i)),
                         i % 4 == 0 ? QStringLiteral("NULL") : QuotedSQL(QStringLiteral("899%1").arg(i)),
                         QuotedSQL(nama), QuotedSQL(QString(i % 11 == 0 ? "Jasa" : "Barang")))
                    .arg(i % 13 == 0 ? 1 : 0)
                    .arg(i % 17 == 0 ? 1 : 0);
        if (i % 9 != 0)
            harga << QStringLiteral("(%1, %2, 1, %3)").arg(QuotedSQL(k)).arg(1 + i % 2).arg(1000 + i);
        if (i % 2 == 0)
            stok << QStringLiteral("(%1, 1, %2)").arg(QuotedSQL(k)).arg(i % 6);
    }
    conn().execute(
        QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, bonus, "
                       "tutup) VALUES ") +
        rows.join(','));
    conn().execute(
        QStringLiteral("INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) VALUES ") +
        harga.join(','));
    conn().execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") +
                   stok.join(','));
    auto baris = [](db::Query& q) {
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r) {
            QStringList f;
            for (int c = 0; c < q.fieldCount(); ++c)
                f << QString::fromUtf8(q.rawValue(r, c));
            out << f.join('|');
        }
        return out;
    };
    int penuh = 0;
    for (const char* t : {"gula", "GULA", "gula p", "Jawa 1", "cafe", "CAFÉ", "é", "咖啡", "_", "%", "h_1",
                          "k1", "K001", "8991", "99", "a", " 2", "tidak ada", "\\"}) {
        for (const bool adaStok : {false, true})
            for (const int level : {1, 2}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(t)).arg(adaStok).arg(level));
                const QString teks = QString::fromUtf8(t);
                db::Query kita(&conn(), true), semua(&conn(), true);
                BukaSaranBarangPOS(kita, teks, level, G1, adaStok);
                semua.setSql(
                    SqlSaranBarang(adaStok).replace(QStringLiteral("{Kunci}"), QStringLiteral("TRUE")));
                const db::Params p = ParamSaranBarang(teks, level, G1);
                for (auto it = p.cbegin(); it != p.cend(); ++it)
                    semua.setParam(it.key(), it.value());
                semua.open();
                EXPECT_EQ(baris(kita), baris(semua));
                penuh += semua.rowCount() == 200 ? 1 : 0;
            }
    }
    EXPECT_GT(penuh, 0);
    // Another station renames an item: the next refresh finds it by its new name.
    auto lain = storefixture::Station();
    lain->execute(QStringLiteral("UPDATE barang SET nama = 'Sirup Melon' WHERE kodebarang = 'K0002'"));
    db::Query q(&conn(), true);
    BukaSaranBarangPOS(q, QStringLiteral("melon"), 1, G1, false);
    EXPECT_EQ(baris(q).join(';').section('|', 0, 0), QStringLiteral("K0002"));
}

TEST_F(SimpanPOS, ASaleOf130Slices) {
    for (int i = 1; i <= 130; ++i)
        Beli(conn(), QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QDate(2026, 12, 1),
             {{"C", {D("1"), D("10")}}});
    const std::vector<TBarisPOS> cart{Baris(1, "C", D("131"), D("5000"))};
    const QString no = Jual(conn(), Kepala(), cart, Tunai(cart, D("655000")));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_pakai WHERE notranspakai = " + QuotedSQL(no)),
              D("130"));
    EXPECT_EQ(Stok("C"), D("-1"));
    CekInvarian();
}

TEST_F(SimpanPOS, BarterItemsComeInAsOneAdjustment) {
    DuaLapisan();
    // Two lines give X, in two units: 1 box (12) and 3 pieces: one line of 15 pieces.
    std::vector<TBarisPOS> cart{Baris(1, "A", D("1"), D("230000"), BOX), Baris(2, "B", D("3"), D("35000")),
                                Baris(3, "C", D("1"), D("5000"))};
    for (int i : {0, 1}) {
        cart[size_t(i)].KodeBarangBarter = QStringLiteral("X");
        cart[size_t(i)].NamaBarangBarter = QStringLiteral("Barter X");
    }
    cart[2].KodeBarangBarter = QStringLiteral("-"); // the cell's "none"
    const QString no = Jual(conn(), Kepala(), cart, Tunai(cart, D("340000")));
    EXPECT_EQ(
        Rows(conn(), "SELECT tanggal, idtipe, memo, total + 0, idkaryawan, iduser, posting FROM stoktaking"),
        (std::vector<QStringList>{
            {"2026-12-17", "2", "penyesuaian karena penjualan barter", "0.0000", "1", "2", "1"}}));
    EXPECT_EQ(Rows(conn(), "SELECT nourut, kodebarang, idgudang, namabarang, qty + 0, idsatuan, harga + 0 "
                           "FROM stoktaking_detail"),
              (std::vector<QStringList>{{"1", "X", "1", "Barter X", "15.0000", "1", "0.0000"}}));
    const QString st = Text(conn(), "SELECT nostoktaking FROM stoktaking");
    EXPECT_TRUE(st.startsWith("PST.ST"));
    EXPECT_EQ(Stok("X"), D("15"));
    EXPECT_EQ(Rows(conn(), "SELECT jenistransaksi, stok_in + 0 FROM kartu_stok WHERE kodebarang = 'X'"),
              (std::vector<QStringList>{{"4", "15.0000"}}));
    EXPECT_EQ(Rows(conn(), "SELECT qtybrg + 0, hpp + 0 FROM barang_hpp WHERE kodebarang = 'X'"),
              (std::vector<QStringList>{{"15.0000", "0.0000"}}));
    EXPECT_FALSE(no.isEmpty());
    CekInvarian();
}

TEST_F(SimpanPOS, RewardsAreNumberedAndCharged) {
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("4"), D("35000")),
                                      Baris(2, "C", D("2"), D("5000"), PCS, true)};
    TRewardPOS gratis;
    gratis.Idx = 1;
    gratis.JumlahPoin = 20;
    gratis.KodeBarang = QStringLiteral("C");
    gratis.Kode = QStringLiteral("C");
    gratis.NamaBarang = QStringLiteral("Barang C");
    gratis.JmlBarang = 2;
    gratis.HargaJual = D("5000");
    TRewardPOS diskon;
    diskon.Idx = 2;
    diskon.JenisReward = QStringLiteral("Diskon Nominal");
    diskon.JumlahPoin = 15;
    diskon.DiskonNominal = D("5000");
    const QString no = Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("140000")), {gratis, diskon});
    // 140,000 earns 2 × 2; the rewards cost 20 × 2 + 15.
    EXPECT_EQ(Poin(MEMBER), D("100") + D("4") - D("55"));
    EXPECT_EQ(
        Rows(conn(), "SELECT idx, idpelanggan, nonota, tanggal, jumlahpoin, jenisreward, jmlbarang, iduser "
                     "FROM rewardpoin_penukaran ORDER BY idx"),
        (std::vector<QStringList>{{"1", "2", no, "2026-12-17 10:30:15", "20", "Gratis", "2", "2"},
                                  {"2", "2", no, "2026-12-17 10:30:15", "15", "Diskon Nominal", "0", "2"}}));
    EXPECT_TRUE(Text(conn(), "SELECT nomor FROM rewardpoin_penukaran").startsWith("PST.RW"));
}

TEST_F(SimpanPOS, FailedSavesLeaveNothing) {
    DuaLapisan();
    const QString citra = CitraStokHpp(conn());
    const std::vector<TBarisPOS> cart{Baris(1, "A", D("3"), D("20000")), Baris(2, "B", D("1"), D("35000"))};
    TRewardPOS mahal;
    mahal.Idx = 1;
    mahal.JumlahPoin = 60;
    mahal.JmlBarang = 2; // 120 points, more than the 100 held plus the 2 earned
    struct Kasus {
        const char* Nama;
        std::function<void()> Siapkan, Pulihkan;
        std::vector<TRewardPOS> Reward;
        QString Pesan;
    };
    const std::vector<Kasus> kasus{
        {"rewards beyond the balance", [] {}, [] {}, {mahal}, SPoinTidakMencukupi},
        {"a failing line insert",
         [&] {
             conn().execute("CREATE TRIGGER tolak_jualdetail BEFORE INSERT ON jualdetail FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'baris ditolak'");
         },
         [&] { conn().execute("DROP TRIGGER tolak_jualdetail"); },
         {},
         "baris ditolak"},
        {"no number row for counter sales",
         [&] { conn().execute("DELETE FROM tempnomor WHERE idnomor = 7"); },
         [&] {
             db::Transaction t(conn());
             EnsureNumbering(conn());
             t.commit();
         },
         {},
         ""},
        {"an empty cart", [] {}, [] {}, {}, "Detail barang yang dijual harus diisi"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        k.Siapkan();
        QString pesan;
        try {
            db::Transaction t(conn());
            SimpanPenjualanPOS(conn(), Kepala(MEMBER),
                               QString(k.Nama) == "an empty cart" ? std::vector<TBarisPOS>{} : cart,
                               Tunai(cart, D("100000")), k.Reward);
            t.commit();
        } catch (const std::exception& e) {
            pesan = ErrorText(e);
        }
        k.Pulihkan();
        EXPECT_FALSE(pesan.isEmpty());
        if (!k.Pesan.isEmpty())
            EXPECT_TRUE(pesan.contains(k.Pesan)) << pesan.toStdString();
        TidakAdaYangTersimpan(citra);
    }
    // After all of them the same cart saves once, earning once.
    Jual(conn(), Kepala(MEMBER), cart, Tunai(cart, D("100000")));
    EXPECT_EQ(Jumlah("jual"), 1);
    EXPECT_EQ(Poin(MEMBER), D("102"));
    CekInvarian();
}

TEST_F(SimpanPOS, StockLimitIsCheckedAgainUnderTheLocks) {
    DuaLapisan(); // 15 pieces of A
    Pengaturan[pgJualStokNol] = QStringLiteral("0");
    const QString citra = CitraStokHpp(conn());
    // A box (12) and 4 pieces: 16 over all lines of the item, one more than on hand.
    const std::vector<TBarisPOS> lebih{Baris(1, "A", D("1"), D("230000"), BOX),
                                       Baris(2, "A", D("4"), D("20000"))};
    try {
        Jual(conn(), Kepala(), lebih, Tunai(lebih, D("310000")));
        ADD_FAILURE() << "saved above the stock";
    } catch (const EKsRefusal& e) {
        EXPECT_EQ(e.message(), SStokTidakCukup);
    }
    EXPECT_EQ(CitraStokHpp(conn()), citra);
    EXPECT_EQ(Jumlah("jual"), 0);
    // Exactly the stock, and a service without any, both save.
    const std::vector<TBarisPOS> pas{Baris(1, "A", D("1"), D("230000"), BOX),
                                     Baris(2, "A", D("3"), D("20000")), Baris(3, "JS", D("1"), D("15000"))};
    Jual(conn(), Kepala(), pas, Tunai(pas, D("305000")));
    EXPECT_EQ(Stok("A"), D("0"));
    CekInvarian();
}

TEST_F(SimpanPOS, LongNamesAreCutToTheirColumn) {
    const QString nama = QStringLiteral("(Bonus) ") + QString::fromUtf8("Kopi 'Luwak' \\ \"asli\" — ёж ") +
                         QString(40, QLatin1Char('x'));
    std::vector<TBarisPOS> cart{Baris(1, "C", D("1"), D("5000"), PCS, true)};
    cart[0].NamaBarang = nama;
    Jual(conn(), Kepala(), cart, Tunai(cart, D("0")));
    EXPECT_EQ(Text(conn(), "SELECT namabarang FROM jualdetail"), nama.left(50));
}

TEST_F(SimpanPOS, ASessionKilledBeforeItsCommitLeavesNothingAndFreesTheNumber) {
    const std::vector<TBarisPOS> cart{Baris(1, "B", D("1"), D("35000"))};
    const TKepalaPOS k = Kepala(MEMBER);
    // A session killed before its commit: nothing stored, the number is free again.
    auto station = storefixture::Station();
    QString no;
    {
        db::Transaction t(*station);
        no = SimpanPenjualanPOS(*station, k, cart, Tunai(cart, D("35000")), {});
        conn().execute(QStringLiteral("KILL %1").arg(station->threadId()));
        EXPECT_THROW(t.commit(), std::exception);
    }
    EXPECT_EQ(Jumlah("jual"), 0);
    EXPECT_EQ(Poin(MEMBER), D("100"));
    const QString saved = Jual(conn(), k, cart, Tunai(cart, D("35000")));
    EXPECT_EQ(saved, no);
    EXPECT_EQ(Jumlah("jual"), 1);
}

TEST_F(SimpanPOS, UnitsAtTheScreensPriceLevel) {
    // One row per unit; the level's price, else the lowest level's; a unit without a
    // price of its own at that level costs the base price times its factor.
    EXPECT_EQ(teks(SatuanJualBarang(conn(), "A", 1)), (QStringList{"1 Pcs 1 20000", "2 Box 12 240000"}));
    EXPECT_EQ(teks(SatuanJualBarang(conn(), "A", 2)), (QStringList{"1 Pcs 1 18000", "2 Box 12 216000"}));
    EXPECT_EQ(teks(SatuanJualBarang(conn(), "B", 2)), (QStringList{"1 Pcs 1 35000"}));
    EXPECT_EQ(teks(SatuanJualBarang(conn(), "B", 3)), (QStringList{"1 Pcs 1 30000"}));
    EXPECT_EQ(StokGudang(conn(), "B", G1), D("0"));
}

// The customer's row is locked only where the sale changes what the lock protects:
// points earned or spent, and credit. Another till's sale holds the row shared (its
// header refers to it): a cash sale to the walk-in customer passes it, a member's
// sale and a sale on credit wait for it.
TEST_F(SimpanPOS, OnlySalesThatChangePointsOrCreditLockTheCustomer) {
    struct Kasus {
        int Pelanggan, Termin;
        bool Tunggu;
    };
    auto lain = storefixture::Station();
    conn().execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    for (const Kasus& k : {Kasus{UMUM, 1, false}, Kasus{MEMBER, 1, true}, Kasus{UMUM, 2, true}}) {
        db::Transaction tahan(*lain);
        lain->execute(
            QStringLiteral("SELECT totalpoin FROM pelanggan WHERE idpelanggan = %1 LOCK IN SHARE MODE")
                .arg(k.Pelanggan));
        const std::vector<TBarisPOS> b{Baris(1, "C", D("1"), D("5000"))};
        try {
            Jual(conn(), Kepala(k.Pelanggan, k.Termin), b, Tunai(b, D("5000")));
            EXPECT_FALSE(k.Tunggu) << k.Pelanggan << "/" << k.Termin;
        } catch (const db::DbError& e) {
            EXPECT_TRUE(k.Tunggu) << k.Pelanggan << "/" << k.Termin;
            EXPECT_EQ(e.code(), 1205);
        }
    }
    conn().execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
    EXPECT_EQ(Jumlah("jual"), 1);
    EXPECT_EQ(Poin(MEMBER), D("100"));
    CekInvarian();
}

} // namespace penjualanpos_test
