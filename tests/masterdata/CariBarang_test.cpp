/*
 * Checks the item lookups by comparing the rows they return with figures worked out by hand. SetUp
 * stores item A with two warehouses and three price levels, B with neither, and the service S, so
 * the same three keys run through the tests. Lihat opens a filtered lookup and turns it into
 * sorted text lines, while the record tests go through the functions that read a single row. The
 * last test leaves the database out and covers just the price conversion that the earlier figures
 * rest on.
 */
#include "BarangFixture.h"
#include "masterdata/BarangData.h"

using namespace barangtest;

namespace {

class CariBarangTest : public BarangTest {
protected:
    void SetUp() override {
        BarangTest::SetUp();
        // A: two warehouses with stock 4 and 0, three levels (one per box of 12,
        // one in a unit it lacks).
        TBarang a = BarangBaru(QStringLiteral("A-01"), QStringLiteral("Apel"));
        a.Barcode = QStringLiteral("8991");
        a.HargaPokok = D("100");
        a.IdMerk = 1;
        a.IdTipe = 1;
        a.MultiSatuan = true;
        // One box holds 12 pieces, so level 2 at 1680 a box is expected as 1680 / 12 = 140 a
        // piece. LUSIN has no row here, which leaves level 3 without a factor.
        a.Satuan = {{BOX, D("1"), D("12"), PCS, {}, {}}};
        a.Harga = {{1, D("150"), PCS, {}}, {2, D("1680"), BOX, {}}, {3, D("500"), LUSIN, {}}};
        a.Gudang = {{G1, {}, {}}, {G2, {}, {}}};
        a.StokAwal = {{G1, D("4")}, {G2, D("0")}};
        kodeA = SimpanBarang(conn(), a, Penyimpan());
        // B: no warehouse, no level; its barcode is A's key in lower case.
        TBarang b = BarangBaru(QStringLiteral("B-01"), QStringLiteral("Buku"));
        // A must be saved before this line, because its generated key is needed here. The shared
        // text lets a lookup of the lower-case key match either A's key or B's barcode, and
        // CodeLookupByKeyOrBarcode expects A.
        b.Barcode = kodeA.toLower();
        kodeB = SimpanBarang(conn(), b, Penyimpan());
        // S: a service with a stray running-stock row.
        TBarang s = BarangBaru(QStringLiteral("S-01"), QStringLiteral("Servis"));
        s.Grup = QStringLiteral("Jasa");
        s.IdKategori = KAT_JASA;
        s.Harga = {{1, D("25000"), PCS, {}}};
        s.Gudang = {{G1, {}, {}}};
        kodeS = SimpanBarang(conn(), s, Penyimpan());
        // The 7 is written straight into the table so that an expected stock of 0 for S shows the
        // row being ignored, not merely absent.
        conn().execute(
            QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('%1', 1, 7)")
                .arg(kodeS));
    }

    // Gives one text per row with the columns joined by "|" and NULL shown as "-". The first
    // column may be text; the others must be numeric. The names in kolom are split at a comma and
    // one space, so keep that exact form.
    QStringList Lihat(const TFilterBarang& f,
                      const char* kolom = "kode, idgudang, idharga, hargajual, totalstok") {
        auto q = BukaCariBarang(conn(), f);
        QStringList out;
        const QStringList k = QString::fromLatin1(kolom).split(QStringLiteral(", "));
        for (q->first(); !q->eof(); q->next()) {
            QStringList f2;
            for (const QString& n : k)
                f2 << (q->isNull(n) ? QStringLiteral("-") : q->asDecimal(n).toString());
            // The loop has read the first column as a number as well; this puts its real text in
            // that place.
            f2[0] = q->asString(k[0]);
            out << f2.join(QLatin1Char('|'));
        }
        // Sorting takes the query's row order out of the comparison, so order has to be tested
        // separately, as UrutNama is below.
        out.sort();
        return out;
    }

    QString kodeA, kodeB, kodeS;
};

} // namespace

TEST_F(CariBarangTest, RowsPerWarehouseAndLevelWithPricesPerBaseUnit) {
    TFilterBarang f;
    f.Grup = QStringLiteral("Barang");
    // Six rows for A (two warehouses × three levels), one for B; a level in a
    // unit the item lacks is worth 0; a box price is divided by 12.
    EXPECT_EQ(Lihat(f), (QStringList{"A-01|1|1|150|4", "A-01|1|2|140|4", "A-01|1|3|0|4", "A-01|2|1|150|0",
                                     "A-01|2|2|140|0", "A-01|2|3|0|0", "B-01|-|-|0|0"}));
    // A's six rows shrink to one, which with B makes 2. Sorting by name puts Apel before Buku, so
    // the first row must be A.
    f.SatuBarisPerBarang = true;
    f.UrutNama = true;
    auto q = BukaCariBarang(conn(), f);
    ASSERT_EQ(q->rowCount(), 2);
    EXPECT_EQ(q->asString(QStringLiteral("nama")), QStringLiteral("Apel"));

    // The service reports no stock whatever the stock tables hold.
    TFilterBarang jasa;
    jasa.Grup = QStringLiteral("Jasa");
    EXPECT_EQ(Lihat(jasa), QStringList{"S-01|1|1|25000|0"});
}

TEST_F(CariBarangTest, TypedFiltersNarrowTheLookup) {
    TFilterBarang f;
    f.IdGudang = G1;
    f.IdHarga = 1;
    f.Bonus = false;
    // A keeps the one row of its six that has warehouse 1 and level 1. B has no warehouse and no
    // level, so it drops out.
    EXPECT_EQ(Lihat(f), (QStringList{"A-01|1|1|150|4", "S-01|1|1|25000|0"}));
    f.StokDiAtasNol = true;
    EXPECT_EQ(Lihat(f), QStringList{"A-01|1|1|150|4"});
    // The sales screens add every service, stock 0.
    f.Grup = QStringLiteral("Barang");
    // S fails both the group filter and the stock filter that is still on from above; this flag
    // brings it back regardless of them.
    f.TambahJasa = true;
    EXPECT_EQ(Lihat(f), (QStringList{"A-01|1|1|150|4", "S-01|1|1|25000|0"}));

    TFilterBarang satu;
    // The quotes must be compared as part of the code. If they ended the SQL string, the OR part
    // would match rows and the result would not be empty.
    satu.KodeBarang = QStringLiteral("x' OR '1'='1");
    EXPECT_TRUE(Lihat(satu).isEmpty());
    satu.KodeBarang = kodeB;
    EXPECT_EQ(Lihat(satu), QStringList{"B-01|-|-|0|0"});

    // Items already taken into a window's temporary table are left out.
    conn().execute(QStringLiteral("CREATE TEMPORARY TABLE stoktaking_detailtemp (kodebarang VARCHAR(20))"));
    // The NULL row matters: in SQL "x NOT IN (..., NULL)" is never true, so an exclusion written
    // that way would lose B and S too.
    conn().execute(QStringLiteral("INSERT INTO stoktaking_detailtemp VALUES ('%1'), (NULL)").arg(kodeA));
    TFilterBarang temp;
    // A temporary table is visible only to the connection that created it, so the lookup has to
    // run on conn() as well.
    temp.TabelTemp = NTabelTemp::ttStokTakingDetail;
    temp.SatuBarisPerBarang = true;
    EXPECT_EQ(Lihat(temp, "kode"), (QStringList{"B-01", "S-01"}));
    // Turns the condition round: now just the items present in the temporary table are listed.
    temp.DiTabelTemp = true;
    EXPECT_EQ(Lihat(temp, "kode"), QStringList{"A-01"});
    conn().execute(QStringLiteral("DROP TEMPORARY TABLE stoktaking_detailtemp"));

    // The row becomes a record inside the lambda, so the open query need not outlive it. Level 2
    // gives the price 140 expected below, while the cost stays at 100.
    const TDataBarang d = [&] {
        TFilterBarang g;
        g.IdGudang = G1;
        g.IdHarga = 2;
        auto q = BukaCariBarang(conn(), g);
        return DataBarangDariBaris(*q);
    }();
    EXPECT_EQ(d.kodebarang, kodeA);
    EXPECT_EQ(d.barcode, QStringLiteral("8991"));
    EXPECT_EQ(d.asalgudang, QStringLiteral("Etalase"));
    EXPECT_EQ(d.satuan, QStringLiteral("Pcs"));
    EXPECT_EQ(d.idkategori, KAT_BARANG);
    EXPECT_EQ(d.idgudang, G1);
    EXPECT_EQ(d.idmerk, QStringLiteral("1"));
    EXPECT_EQ(d.merk, QStringLiteral("Merk Satu"));
    EXPECT_EQ(d.multisatuan, 1);
    EXPECT_EQ(d.hargapokok, D("100"));
    EXPECT_EQ(d.hargajual, D("140"));
    EXPECT_EQ(d.totalstok, D("4"));
}

TEST_F(CariBarangTest, CodeLookupByKeyOrBarcode) {
    // One code to look up, the key expected for it (empty when nothing matches), and whether the
    // code equals that key letter for letter. A barcode match or a key in another case is found
    // but not exact.
    struct Kasus {
        QString kode;
        QString barang;
        bool persis;
    };
    const std::vector<Kasus> kasus = {
        {kodeA, kodeA, true},                   // the key itself
        {QStringLiteral("8991"), kodeA, false}, // A's barcode
        {kodeB, kodeB, true},                   // no warehouse, no level
        {kodeA.toLower(), kodeA, false},        // A's key in lower case before B's barcode
        {QStringLiteral("A-01"), {}, false},    // the user code is not matched
        {QStringLiteral("A'B\\"), {}, false},   // nothing, no error
        {QString(), {}, false},                 // not the items without a barcode
        {QStringLiteral(" "), {}, false},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.kode.toStdString());
        // A code without a match comes back as a record with an empty key, not as an exception.
        const TDataBarang d = CariBarangKode(conn(), k.kode);
        EXPECT_EQ(d.kodebarang, k.barang);
        EXPECT_EQ(d.exactkodebarang, k.persis);
    }
    // The lowest warehouse and level: the row a scan gives never changes.
    const TDataBarang a = CariBarangKode(conn(), QStringLiteral("8991"));
    EXPECT_EQ(a.idgudang, G1);
    EXPECT_EQ(a.hargajual, D("150"));
    EXPECT_EQ(a.totalstok, D("4"));
    const TDataBarang s = CariBarangKode(conn(), kodeS);
    EXPECT_EQ(s.totalstok, D("0"));
    EXPECT_EQ(s.grup, QStringLiteral("Jasa"));
}

TEST_F(CariBarangTest, CodeLookupReadsByIndexOnly) {
    for (const QString& kode : {kodeA, QStringLiteral("8991")}) {
        SCOPED_TRACE(kode.toStdString());
        db::Query q(&conn(), true);
        // EXPLAIN returns the plan of the lookup, a row for each table read, so the test judges
        // how the rows are found and not what they hold.
        q.setSql(QStringLiteral("EXPLAIN ") + SqlCariBarangKode());
        q.setParam(QStringLiteral("kode"), kode);
        q.open();
        // A plan cut short, for instance because the server sees that no row can match, has empty
        // table names, and the loop would then pass without checking anything.
        ASSERT_GT(q.rowCount(), 8);
        for (q.first(); !q.eof(); q.next()) {
            const QString tabel = q.asString(QStringLiteral("table"));
            // Names such as <union1,2> stand for intermediate results, which are read whole;
            // without this skip the ALL check would fail on them.
            if (tabel.isEmpty() || tabel.startsWith(QLatin1Char('<')))
                continue; // the union's own result
            const QString jenis = q.asString(QStringLiteral("type"));
            EXPECT_NE(jenis, QStringLiteral("ALL")) << tabel.toStdString();
            // ALL is a full table scan. A system table holds a single row and names no key, so the
            // key is demanded only of the other access types.
            if (jenis != QLatin1String("const") && jenis != QLatin1String("system"))
                EXPECT_FALSE(q.asString(QStringLiteral("key")).isEmpty())
                    << tabel.toStdString() << " " << jenis.toStdString();
        }
    }
}

TEST_F(CariBarangTest, CustomerPricesLinesAndRewards) {
    conn().execute(
        QStringLiteral("INSERT INTO barang_harga_pelanggan (kodebarang, idpelanggan, hargajual, idsatuan) "
                       "VALUES ('%1', 2, 1560, 2), ('%1', 1, 145, 1)")
            .arg(kodeA));
    // Customer 2 pays 1560 a box, which is 1560 / 12 = 130 a piece. The row of customer 1 at 145
    // is there to be left out.
    TFilterBarang f;
    f.IdPelanggan = 2;
    f.IdGudang = G1;
    auto q = BukaCariBarangHargaPelanggan(conn(), f);
    ASSERT_EQ(q->rowCount(), 1);
    EXPECT_EQ(q->fieldCount(), 25);
    const TDataBarang d = DataBarangDariBaris(*q);
    EXPECT_EQ(d.hargajual, D("130"));
    EXPECT_EQ(d.totalstok, D("4")); // the stock card's balance

    conn().execute(QStringLiteral("INSERT INTO jual (nonota, idgudang) VALUES ('J-1', 1)"));
    conn().execute(
        QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, "
                       "disknominal, disknilai, diskabcnominal) VALUES ('J-1', 1, '%1', 2.5, 1, 150, 10, "
                       "5, 1), ('J-1', 2, '%2', 1, 1, 25000, 0, 0, 0)")
            .arg(kodeA, kodeS));
    TFilterBarang barang;
    barang.Grup = QStringLiteral("Barang");
    auto t = BukaCariBarangTransaksi(conn(), NSumberTransaksi::stJual, QStringLiteral("J-1"), barang);
    ASSERT_EQ(t->rowCount(), 1);
    const TDataBarangTransaksi bt = DataBarangTransaksiDariBaris(*t);
    EXPECT_EQ(bt.kodebarang, kodeA);
    EXPECT_EQ(bt.qty, D("2.5"));
    // The three discounts come off the unit price: 150 - 10 - 5 - 1 = 134. The quantity of 2.5
    // plays no part in it.
    EXPECT_EQ(bt.harganota, D("134"));
    EXPECT_EQ(bt.satuan, QStringLiteral("Pcs"));
    // The same number asked for as a purchase finds nothing, since J-1 was entered as a sale only.
    EXPECT_EQ(
        BukaCariBarangTransaksi(conn(), NSumberTransaksi::stBeli, QStringLiteral("J-1"), {})->rowCount(), 0);

    conn().execute(
        QStringLiteral("INSERT INTO rewardpoin (jumlahpoin, jenisreward, kodebarang, kode, namabarang) "
                       "VALUES (10, 'Gratis', '%1', 'A-01', 'Apel'), (50, 'Gratis', '%2', 'B-01', 'Buku')")
            .arg(kodeA, kodeB));
    TFilterItemPoin p;
    // A limit of 20 keeps the reward of 10 points and leaves out the one of 50.
    p.BatasPoin = 20;
    auto r = BukaCariItemPoin(conn(), p);
    ASSERT_EQ(r->rowCount(), 1);
    // The reward row inserted above holds no prices; 100 and 150 are A's cost and its level 1
    // price.
    TDataItemPoin ip = DataItemPoinDariBaris(conn(), *r);
    EXPECT_EQ(ip.kodebarang, kodeA);
    EXPECT_EQ(ip.hargapokok, D("100"));
    EXPECT_EQ(ip.hargajual, D("150"));
    p.BatasPoin.reset();
    p.JenisReward = QStringLiteral("Gratis");
    r = BukaCariItemPoin(conn(), p);
    // Without the limit both rewards are listed, and the test counts on the one of 50 points
    // coming last.
    r->last();
    ip = DataItemPoinDariBaris(conn(), *r);
    EXPECT_EQ(ip.kodebarang, kodeB);
    EXPECT_EQ(ip.hargajual, D("0")); // no level 1
    EXPECT_FALSE(ip.id.isNull());
}

// A price in the base unit is returned as it is, and one in another unit is divided by the factor:
// 1680 / 12 = 140. A missing factor or a factor of 0 gives 0 instead of a division by zero.
TEST(HargaPerSatuanDasar, UnitRule) {
    EXPECT_EQ(HargaPerSatuanDasar(D("150"), PCS, PCS, std::nullopt), D("150"));
    EXPECT_EQ(HargaPerSatuanDasar(D("1680"), BOX, PCS, D("12")), D("140"));
    EXPECT_EQ(HargaPerSatuanDasar(D("500"), LUSIN, PCS, std::nullopt), D("0"));
    EXPECT_EQ(HargaPerSatuanDasar(D("500"), LUSIN, PCS, D("0")), D("0"));
}
