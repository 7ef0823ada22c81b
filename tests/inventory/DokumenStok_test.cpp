// Stock adjustments, consignment intake and transfers through their save, posting,
// unposting and delete functions: the stock and cost effects, the refusals (each
// writes nothing), stale documents and several stations at once.
#include "StokFixture.h"
#include "platform/DbTransaction.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <functional>
#include <mutex>
#include <thread>

namespace dokumenstok_test {

using namespace stoktest;

namespace {

// Four days in a row, so the order of purchases, sales and documents follows from their dates.
// Most stock comes in on T1 and is used up later.
const QDate T1(2026, 6, 1), T2(2026, 6, 2), T3(2026, 6, 3), T4(2026, 6, 4);
// Settlements are dated with the server's today, as the fixture's postings do.
const QDate Hari = QDate::currentDate();

// Each test goes through the save, posting, unposting and delete functions and then reads the
// tables. In the texts of Lapisan the first two figures are the quantity taken in and the quantity
// consumed, the third is what went into settling shortfalls, and the last turns 1 once nothing is
// left. Minus gives the quantity short and the part settled so far. An empty text means there is
// no such row.
class DokumenStok : public StokTest {
protected:
    void SetUp() override {
        StokTest::SetUp();
        Company[cpKodeCabang] = "PST";
        Pengaturan[pgResetNomor] = "bulan";
    }
    // The state every refusal must leave as it was.
    QString Semua() {
        QString s = CitraStokHpp(conn());
        // Counts and sums are joined into one string, so one comparison covers all these tables.
        // The last query holds the numbering counters, because a refused save must not use up a
        // number either.
        for (const char* t :
             {"SELECT COUNT(*), SUM(posting) FROM stoktaking",
              "SELECT COUNT(*), SUM(qty) FROM stoktaking_detail",
              "SELECT COUNT(*), SUM(posting) FROM mutasistok",
              "SELECT COUNT(*), SUM(qty) FROM mutasistok_detail",
              "SELECT COUNT(*), SUM(stok_in - stok_out) FROM kartu_stok", "SELECT COUNT(*) FROM barang_stok",
              "SELECT noakhir FROM tempnomor ORDER BY idnomor"})
            for (const QStringList& r : Baris(conn(), t))
                s += QLatin1Char('|') + r.join(QLatin1Char(','));
        return s;
    }
    // Fills in a header that passes the checks, so a test changes only what it is about. The
    // number and Baru keep their defaults; saving over an existing document needs the number set
    // and Baru false.
    static TPenyesuaianStok Penyesuaian(const QDate& tgl, std::vector<TBarisPenyesuaian> baris,
                                        int tipe = 2) {
        TPenyesuaianStok d;
        d.Tanggal = tgl;
        d.IdTipe = tipe;
        d.IdKaryawan = 1;
        d.IdUser = 1;
        d.Baris = std::move(baris);
        return d;
    }
    // The same for a transfer: two warehouses, an employee and a user, with the lines handed over
    // by the caller.
    static TMutasiStok Pindah(const QDate& tgl, int asal, int tujuan, std::vector<TBarisMutasi> baris) {
        TMutasiStok d;
        d.Tanggal = tgl;
        d.IdGudangAsal = asal;
        d.IdGudangTujuan = tujuan;
        d.IdKaryawan = 1;
        d.IdUser = 1;
        d.Baris = std::move(baris);
        return d;
    }
    // Gives back the refusal's text for comparing. If nothing is thrown, "not refused" matches no
    // expected text, and an exception of another type leaves this function and fails the test.
    template <class F> QString Tolak(F f) {
        try {
            f();
        } catch (const EKsRefusal& e) {
            return e.message();
        }
        return QStringLiteral("not refused");
    }
    // Unposting then posting again leaves layers, slices, unsettled rows and running
    // stock exactly as they were.
    void BolakBalik(NDok jenis, const QString& no) {
        // The image is taken while the document is posted. The rules are checked after each half,
        // because an unposting and a posting that are wrong in opposite ways could cancel out in
        // the final comparison.
        const QString sebelum = CitraStokHpp(conn());
        Unposting(conn(), jenis, no);
        CekInvarian();
        Posting(conn(), jenis, no);
        CekInvarian();
        EXPECT_EQ(CitraStokHpp(conn()), sebelum);
    }
};

// The adjustment's rules, case by case.
TEST_F(DokumenStok, AdjustmentCases) {
    // Held 10 at cost 10 then 5 more at 12; counted 7 saves -3 from the oldest layer.
    Beli(conn(), "P1", T1, G1, {{"A", D("10"), PCS, D("10")}});
    Beli(conn(), "P2", T1, G1, {{"A", D("5"), PCS, D("12")}});
    // The line carries the difference and not the counted quantity. 10 + 5 are held, -3 leaves 12,
    // and all 3 come out of P1, the older layer.
    auto d = Penyesuaian(T2, {{"A", G1, "Barang A", D("-3"), PCS, D("10")}});
    // Three pieces at 10 would make 30, so finding 70 again below shows that the header total is
    // stored as the caller gave it.
    d.Total = D("70");
    const QString n1 = SimpanPenyesuaianStok(conn(), d, Hari);
    EXPECT_TRUE(n1.startsWith("PST.")) << n1.toStdString();
    // The sign decides the column: -3 is booked as 3 out and 0 in.
    EXPECT_EQ(Baris(conn(), "SELECT stok_in, stok_out FROM kartu_stok WHERE kodetransaksi = '" + n1 + "'")[0],
              QStringList({"0.0000", "3.0000"}));
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("12"));
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "10/3/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT total FROM stoktaking WHERE nostoktaking = '" + n1 + "'"), D("70"));
    // Saving also posts the document; no separate posting call is needed.
    EXPECT_EQ(Nilai(conn(), "SELECT posting FROM stoktaking WHERE nostoktaking = '" + n1 + "'"), D("1"));
    CekInvarian();
    BolakBalik(NDok::Taking, n1);

    // Counted equal to held: a card row of zeros, the item's last cost set.
    const QString n2 =
        SimpanPenyesuaianStok(conn(), Penyesuaian(T2, {{"B", G1, "", D("0"), PCS, D("33")}}), Hari);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi = '" + n2 +
                                "' AND stok_in = 0 AND stok_out = 0"),
              D("1"));
    EXPECT_EQ(Nilai(conn(), "SELECT hargapokok FROM barang WHERE kodebarang = 'B'"), D("33"));

    // +2 on an item short in this warehouse settles the shortfall first; the other
    // warehouse's shortfall stays.
    Jual(conn(), "S1", T2, G2, {{"C", D("3"), PCS, D("20")}});
    // C was never bought, so both sales run short: S1 by 3 in G2 and S2 by 1 in G1.
    Jual(conn(), "S2", T2, G1, {{"C", D("1"), PCS, D("20")}});
    const QString n3 =
        SimpanPenyesuaianStok(conn(), Penyesuaian(T3, {{"C", G2, "", D("2"), PCS, D("9")}}), Hari);
    // Both pieces go into the shortfall, so the new layer is finished at once although nothing was
    // sold from it. S1 still lacks 3 - 2 = 1.
    EXPECT_EQ(Lapisan(conn(), n3, "C", G2), "2/0/2/1");
    EXPECT_EQ(Minus(conn(), "S1", "C", G2), "3/2/0");
    EXPECT_EQ(Minus(conn(), "S2", "C", G1), "1/0/0");
    CekInvarian();
    BolakBalik(NDok::Taking, n3);

    // A -3 line that ran 1 short: unposting deletes its shortfall and gives 2 back.
    Beli(conn(), "P3", T1, G3, {{"D", D("2"), PCS, D("10")}});
    // Only 2 are held: the line takes both from P3 and books the third as its own shortfall.
    const QString n4 =
        SimpanPenyesuaianStok(conn(), Penyesuaian(T3, {{"D", G3, "", D("-3"), PCS, D("10")}}), Hari);
    EXPECT_EQ(Minus(conn(), n4, "D", G3), "1/0/0");
    EXPECT_EQ(Lapisan(conn(), "P3", "D", G3), "2/2/0/1");
    const QString sebelumD = CitraStokHpp(conn());
    UnpostingPenyesuaianStok(conn(), n4);
    // The shortfall row is gone rather than set to zero, and P3 has its 2 pieces back.
    EXPECT_EQ(Minus(conn(), n4, "D", G3), "");
    EXPECT_EQ(Lapisan(conn(), "P3", "D", G3), "2/0/0/0");
    EXPECT_EQ(StokAkhir(conn(), "D", G3), D("2"));
    CekInvarian();
    // Posting again numbers its card rows after the highest then present.
    const Decimal tertinggi = Nilai(conn(), "SELECT MAX(nourut) FROM kartu_stok WHERE kodebarang = 'D'");
    // Rows of the unposted document are already gone when the highest number is read, so the one
    // new row must carry that number plus 1.
    PostingPenyesuaianStok(conn(), n4, Hari);
    EXPECT_EQ(Nilai(conn(), "SELECT nourut FROM kartu_stok WHERE kodetransaksi = '" + n4 + "'"),
              tertinggi + D("1"));
    EXPECT_EQ(CitraStokHpp(conn()), sebelumD);

    // A +5 line whose layer gave 1 to a sale cannot be unposted; nothing changes. Once
    // the sale is unposted it can.
    const QString n5 =
        SimpanPenyesuaianStok(conn(), Penyesuaian(T3, {{"B", G2, "", D("5"), PCS, D("8")}}), Hari);
    // Takes one piece from the layer that n5 brought in, which is what blocks its unposting.
    Jual(conn(), "S3", T4, G2, {{"B", D("1"), PCS, D("20")}});
    const QString semua = Semua();
    EXPECT_EQ(Tolak([&] { UnpostingPenyesuaianStok(conn(), n5); }),
              "Barang sudah digunakan di penjualan tidak dapat di unposting");
    EXPECT_EQ(Semua(), semua);
    // Gives the piece back to the layer, after which the very same unposting call goes through.
    Unposting(conn(), NDok::Jual, "S3");
    UnpostingPenyesuaianStok(conn(), n5);
    CekInvarian();

    // Re-saving the unposted document keeps its number, replaces its lines and posts it.
    auto ulang = Penyesuaian(T3, {{"B", G2, "", D("4"), PCS, D("8")}, {"A", G2, "", D("1"), PCS, D("10")}});
    // The number together with Baru false makes the save replace an existing document.
    ulang.NoStokTaking = n5;
    ulang.Baru = false;
    EXPECT_EQ(SimpanPenyesuaianStok(conn(), ulang, Hari), n5);
    // The old line of 5 is gone and the two new ones are there.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM stoktaking_detail WHERE nostoktaking = '" + n5 + "'"),
              D("2"));
    EXPECT_EQ(Nilai(conn(), "SELECT posting FROM stoktaking WHERE nostoktaking = '" + n5 + "'"), D("1"));
    // 4 and not 9: the first 5 left the stock with the unposting, and the new line counts alone.
    EXPECT_EQ(StokAkhir(conn(), "B", G2), D("4"));
    CekInvarian();

    // Deleting: only unposted documents; empty documents go, those with lines stay.
    EXPECT_EQ(Tolak([&] { HapusPenyesuaianStok(conn(), n5); }), "Transaksi sudah diposting");
    UnpostingPenyesuaianStok(conn(), n5);
    HapusPenyesuaianStok(conn(), n5);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM stoktaking WHERE nostoktaking = '" + n5 + "'"), D("0"));
    // Deleting twice is refused, since the first call removed the header.
    EXPECT_EQ(Tolak([&] { HapusPenyesuaianStok(conn(), n5); }), "Data tidak ditemukan");
    // Written by SQL because the save function refuses a document without lines.
    conn().execute("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, total, posting) "
                   "VALUES ('KOSONG', '2026-06-03', 2, 500, 0)");
    const Decimal dokumen = Nilai(conn(), "SELECT COUNT(*) FROM stoktaking");
    // Returns how many documents it removed. The total of 500 does not save this one, as it has no
    // lines, and the count afterwards shows that the others stayed.
    EXPECT_EQ(HapusPenyesuaianKosong(conn()), 1);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM stoktaking"), dokumen - D("1"));
    CekInvarian();
}

// Consignment intake: a -7 line in G1 takes G1's layers only and books the rest as
// G1's shortfall; G2 is untouched; the held quantity counts the card up to the date.
TEST_F(DokumenStok, ConsignmentStaysInItsWarehouse) {
    Beli(conn(), "P1", T1, G1, {{"A", D("5"), PCS, D("10")}});
    Beli(conn(), "P2", T1, G2, {{"A", D("6"), PCS, D("11")}});
    Jual(conn(), "S1", T2, G1, {{"A", D("1"), PCS, D("20")}}); // 10:30 on T2
    EXPECT_EQ(StokPadaTanggal(conn(), "A", G1, T2), D("5"));   // the sale is after midnight
    // The date stands for the start of its day: the sale on T2 does not count for T2 itself, but
    // it does for T3.
    EXPECT_EQ(StokPadaTanggal(conn(), "A", G1, T3), D("4"));
    const QString n = SimpanPenyesuaianStok(
        conn(), Penyesuaian(T3, {{"A", G1, "", D("-7"), PCS, D("10")}}, tpKonsinyasi), Hari);
    // One piece went to the sale, so the line finds 4 of the 7 it needs and P1 is used up. The
    // other 3 become the shortfall, although G2 has 6 in stock.
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "5/5/0/1");
    EXPECT_EQ(Lapisan(conn(), "P2", "A", G2), "6/0/0/0");
    EXPECT_EQ(Minus(conn(), n, "A", G1), "3/0/0");
    EXPECT_EQ(StokAkhir(conn(), "A", G2), D("6"));
    EXPECT_EQ(Nilai(conn(), "SELECT idtipe FROM stoktaking WHERE nostoktaking = '" + n + "'"), D("8"));
    // The slice keeps the warehouse and the arrival date of the layer it came from, so there is
    // one row for G1 with P1's date.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_pakai WHERE notranspakai = '" + n +
                                "' AND idgudang = 1 AND tglbrgmasuk = '2026-06-01'"),
              D("1"));
    CekInvarian();
    BolakBalik(NDok::Taking, n);
    // A positive line settles only its own warehouse's shortfall.
    const QString m = SimpanPenyesuaianStok(
        conn(), Penyesuaian(T4, {{"A", G2, "", D("2"), PCS, D("11")}}, tpKonsinyasi), Hari);
    // The 3 missing in G1 stay open even though 2 pieces came in, because those went to G2; their
    // layer is untouched.
    EXPECT_EQ(Minus(conn(), n, "A", G1), "3/0/0");
    EXPECT_EQ(Lapisan(conn(), m, "A", G2), "2/0/0/0");
    CekInvarian();
}

// Consignment slices stored without a warehouse get their layer's warehouse and
// date when the layer lies in one warehouse only; the others stay as they are and
// give back to any layer of their document and item.
TEST_F(DokumenStok, OlderConsignmentSlicesGetTheirLayersWarehouse) {
    Beli(conn(), "P1", T1, G1, {{"A", D("5"), PCS, D("10")}});
    // ST1 gets a layer of the same item in both warehouses, so a slice of it can't be traced to
    // one. P1 has a layer in G1 only.
    Taking(conn(), "ST1", T1, {{"A", D("2"), PCS, D("10"), G1}, {"A", D("2"), PCS, D("10"), G2}});
    conn().execute(
        "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, posting) VALUES ('K1', '2026-06-02', 8, 1)");
    // Three slices without a warehouse: K1 from P1 can be settled, K1 from ST1 is ambiguous, and
    // J1 has another transaction type and belongs to no consignment document.
    conn().execute(
        "INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, "
        "jenistransaksi, qtypakai, idgudang) VALUES ('K1', 'A', 1, '2026-06-02', 'P1', 4, 1, NULL), "
        "('K1', 'A', 2, '2026-06-02', 'ST1', 4, 1, NULL), ('J1', 'A', 1, '2026-06-02', 'P1', 1, 1, NULL)");
    // Finds the upgrade step by its date and runs only its first statement. If no step had this
    // date, nothing would run and the comparison below would fail.
    QDate langkah(2026, 12, 20);
    for (const TUpgradeStep& s : UpgradeSteps())
        if (s.Tanggal == langkah)
            conn().execute(s.Statements.first());
    // IFNULL shows an empty column as "-". Only K1's first slice got a warehouse and a date; the
    // ambiguous one and the sale's are as they were inserted.
    EXPECT_EQ(Baris(conn(), "SELECT notranspakai, nourut, IFNULL(idgudang, '-'), IFNULL(tglbrgmasuk, '-') "
                            "FROM barang_hpp_pakai ORDER BY notranspakai, nourut"),
              (std::vector<QStringList>{
                  {"J1", "1", "-", "-"}, {"K1", "1", "1", "2026-06-01"}, {"K1", "2", "-", "-"}}));
}

// Transfers: one destination layer of the whole line at the oldest source layer's
// cost (the item's last cost without one), consumption at the source, and back.
TEST_F(DokumenStok, TransferCases) {
    Beli(conn(), "P1", T1, G1, {{"A", D("8"), PCS, D("100")}});
    // Like an adjustment, a transfer is posted by its save: 5 of the 8 leave P1 and form a new
    // layer in G2 under the transfer's own number.
    const QString m1 = SimpanMutasiStok(conn(), Pindah(T2, G1, G2, {{"A", D("5"), PCS}}));
    EXPECT_TRUE(m1.startsWith("PST.")) << m1.toStdString();
    EXPECT_EQ(Lapisan(conn(), "P1", "A", G1), "8/5/0/0");
    EXPECT_EQ(Lapisan(conn(), m1, "A", G2), "5/0/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp WHERE notrans = '" + m1 + "'"), D("100"));
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_stok WHERE kodebarang = 'A' AND idgudang = 2"),
              D("1"));
    // One line gives two card rows, one for each warehouse.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi = '" + m1 + "'"), D("2"));
    CekInvarian();
    BolakBalik(NDok::Mutasi, m1);

    // Two source layers: 4 at 100 and 9 at 120 give 4 and 6; one destination layer at 100.
    Beli(conn(), "P2", T1, G3, {{"B", D("4"), PCS, D("100")}});
    Beli(conn(), "P3", T2, G3, {{"B", D("9"), PCS, D("120")}});
    // The 10 pieces are taken as 4 from P2 and 6 from P3, which makes two slices.
    const QString m2 = SimpanMutasiStok(conn(), Pindah(T3, G3, G2, {{"B", D("10"), PCS}}));
    EXPECT_EQ(Baris(conn(), "SELECT nourut, notrans, qtypakai FROM barang_hpp_pakai WHERE notranspakai = '" +
                                m2 + "' ORDER BY nourut")
                  .size(),
              2u);
    EXPECT_EQ(Lapisan(conn(), "P3", "B", G3), "9/6/0/0");
    // The cost is that of the oldest layer. An average would be (4 x 100 + 6 x 120) / 10 = 112.
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp WHERE notrans = '" + m2 + "'"), D("100"));
    UnpostingMutasiStok(conn(), m2);
    // Each slice goes back to the layer it came from, and the destination layer disappears.
    EXPECT_EQ(Lapisan(conn(), "P2", "B", G3), "4/0/0/0");
    EXPECT_EQ(Lapisan(conn(), "P3", "B", G3), "9/0/0/0");
    EXPECT_EQ(Lapisan(conn(), m2, "B", G2), "");
    // Posted again because the refusal further down needs this transfer's layer in G2.
    PostingMutasiStok(conn(), m2, "1");
    CekInvarian();

    // A source without layers: the destination still gets the whole line, at the
    // item's last cost, and the source books the shortfall.
    conn().execute("UPDATE barang SET hargapokok = 77 WHERE kodebarang = 'C'");
    // C has no layer in G1, so there is no source cost to take over and all 4 pieces count as
    // short there.
    const QString m3 = SimpanMutasiStok(conn(), Pindah(T3, G1, G3, {{"C", D("4"), PCS}}));
    EXPECT_EQ(Lapisan(conn(), m3, "C", G3), "4/0/0/0");
    EXPECT_EQ(Nilai(conn(), "SELECT hpp FROM barang_hpp WHERE notrans = '" + m3 + "'"), D("77"));
    EXPECT_EQ(Minus(conn(), m3, "C", G1), "4/0/0");
    CekInvarian();
    BolakBalik(NDok::Mutasi, m3);

    // The destination layer partly sold: unposting refused, nothing changes.
    Jual(conn(), "S1", T4, G2, {{"B", D("1"), PCS, D("200")}});
    const QString semua = Semua();
    // The sale took a piece from the layer m2 made in G2. Unposting would have to delete that
    // layer while it is in use.
    EXPECT_EQ(Tolak([&] { UnpostingMutasiStok(conn(), m2); }),
              "Barang sudah digunakan di penjualan tidak dapat di unposting");
    EXPECT_EQ(Semua(), semua);

    // Re-saving an unposted transfer under its number; deleting it.
    UnpostingMutasiStok(conn(), m3);
    // Changes the date, the warehouses and the lines at once, so anything left over from the first
    // version would show in the checks below.
    auto ulang = Pindah(T4, G1, G2, {{"C", D("2"), PCS}, {"A", D("1"), PCS}});
    ulang.NoMutasi = m3;
    ulang.Baru = false;
    EXPECT_EQ(SimpanMutasiStok(conn(), ulang), m3);
    EXPECT_EQ(StokAkhir(conn(), "C", G2), D("2"));
    // Two lines with two rows each make 4; rows kept from the earlier posting would raise the
    // number.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi = '" + m3 + "'"), D("4"));
    CekInvarian();
    // Same order as for adjustments: a posted transfer must be unposted before it can be deleted.
    EXPECT_EQ(Tolak([&] { HapusMutasiStok(conn(), m3); }), "Transaksi sudah diposting");
    UnpostingMutasiStok(conn(), m3);
    HapusMutasiStok(conn(), m3);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM mutasistok WHERE nomutasistok = '" + m3 + "'"), D("0"));
    CekInvarian();
}

// Every refusal shows its text and writes nothing, numbers included.
TEST_F(DokumenStok, RefusalsWriteNothing) {
    Beli(conn(), "P1", T1, G1, {{"A", D("8"), PCS, D("100")}});
    // This adjustment and the transfer after it are posted by their saves and serve the cases that
    // touch a posted document.
    const QString diposting =
        SimpanPenyesuaianStok(conn(), Penyesuaian(T2, {{"A", G1, "", D("1"), PCS, D("100")}}), Hari);
    const QString mutasi = SimpanMutasiStok(conn(), Pindah(T2, G1, G2, {{"A", D("1"), PCS}}));
    // A valid line. The cases built on it are wrong in one respect each, so the text they get
    // belongs to that fault.
    const TBarisPenyesuaian a{"A", G1, "", D("-1"), PCS, D("100")};
    struct Kasus {
        const char* nama;
        std::function<void()> simpan;
        QString teks;
    };
    // The document is captured by value, because the parameter is gone by the time the loop calls
    // the function. The save runs only then, not while the table is built.
    auto p = [&](TPenyesuaianStok d) { return [&, d] { SimpanPenyesuaianStok(conn(), d, Hari); }; };
    auto m = [&](TMutasiStok d) { return [&, d] { SimpanMutasiStok(conn(), d); }; };
    auto tanpaTipe = Penyesuaian(T3, {a}, 0);
    auto tanpaKaryawan = Penyesuaian(T3, {a});
    tanpaKaryawan.IdKaryawan = 0;
    auto terposting = Penyesuaian(T3, {a});
    terposting.NoStokTaking = diposting;
    terposting.Baru = false;
    // A number nobody has, with Baru false, behaves like a document that another user deleted in
    // the meantime.
    auto hilang = Penyesuaian(T3, {a});
    hilang.NoStokTaking = "TIDAKADA";
    hilang.Baru = false;
    auto mTerposting = Pindah(T3, G1, G2, {{"A", D("1"), PCS}});
    mTerposting.NoMutasi = mutasi;
    mTerposting.Baru = false;
    auto mTanpaKaryawan = Pindah(T3, G1, G2, {{"A", D("1"), PCS}});
    mTanpaKaryawan.IdKaryawan = 0;
    // The emoji is tried in three places: the adjustment's memo, a line's memo and the transfer's
    // memo. Each must be refused with the offending character in the text.
    auto memoEmoji = Penyesuaian(T3, {a});
    memoEmoji.Memo = QStringLiteral("hilang 😀");
    auto barisEmoji = Penyesuaian(T3, {{"A", G1, "", D("-1"), PCS, D("100"), QStringLiteral("🍞")}});
    auto mMemoEmoji = Pindah(T3, G1, G2, {{"A", D("1"), PCS}});
    mMemoEmoji.Memo = QStringLiteral("kirim 😀");
    // Each row holds a call and the exact text of its refusal. The quantity limit is tested with
    // 1000000, just above the 999999.9999 that the text names as the largest.
    const Kasus kasus[] = {
        {"an emoji in the memo", p(memoEmoji), "Memo: Teks tidak boleh berisi karakter 😀"},
        {"an emoji in a line's memo", p(barisEmoji), "Memo: Teks tidak boleh berisi karakter 🍞"},
        {"a date in the year 9999", p(Penyesuaian(QDate(9999, 12, 31), {a})), "Tanggal tidak valid"},
        {"a transfer's memo with an emoji", m(mMemoEmoji), "Memo: Teks tidak boleh berisi karakter 😀"},
        {"a transfer dated in the year 999", m(Pindah(QDate(999, 1, 1), G1, G2, {{"A", D("1"), PCS}})),
         "Tanggal tidak valid"},
        {"a transfer beyond the stock columns", m(Pindah(T3, G1, G2, {{"A", D("1000000"), PCS}})),
         "Qty melebihi batas angka, paling besar 999999.9999"},
        {"no type", p(tanpaTipe), "Tipe harus diisi"},
        {"no employee", p(tanpaKaryawan), "Karyawan harus diisi"},
        {"no line", p(Penyesuaian(T3, {})), "Detail data barang belum diisi"},
        {"duplicate line", p(Penyesuaian(T3, {a, a})),
         "Terjadi duplikasi data\r\nPesan : Barang A lebih dari satu baris di penyimpanan yang sama"},
        {"line without warehouse", p(Penyesuaian(T3, {{"A", 0, "", D("1"), PCS, D("1")}})),
         "Data masih kosong\r\nPesan : Penyimpanan barang A belum diisi"},
        {"unknown item", p(Penyesuaian(T3, {a, {"ZZ", G1, "", D("1"), PCS, D("1")}})),
         "Barang ZZ tidak ditemukan di data barang"},
        {"posted document", p(terposting), "Transaksi sudah diposting"},
        {"deleted document", p(hilang), "Data tidak ditemukan"},
        {"transfer without employee", m(mTanpaKaryawan), "Karyawan harus diisi"},
        {"no source", m(Pindah(T3, 0, G2, {{"A", D("1"), PCS}})), "Gudang Asal harus diisi"},
        {"no destination", m(Pindah(T3, G1, 0, {{"A", D("1"), PCS}})), "Gudang Tujuan harus diisi"},
        {"equal warehouses", m(Pindah(T3, G1, G1, {{"A", D("1"), PCS}})),
         "Gudang asal dan gudang tujuan tidak boleh sama."},
        {"negative quantity", m(Pindah(T3, G1, G2, {{"A", D("-1"), PCS}})), "Qty tidak boleh minus."},
        {"transfer twice an item", m(Pindah(T3, G1, G2, {{"A", D("1"), PCS}, {"A", D("2"), PCS}})),
         "Terjadi duplikasi data\r\nPesan : Barang A lebih dari satu baris"},
        {"transfer of an unknown item", m(Pindah(T3, G1, G2, {{"ZZ", D("1"), PCS}})),
         "Barang ZZ tidak ditemukan di data barang"},
        {"posted transfer", m(mTerposting), "Transaksi sudah diposting"},
        {"posting a posted one", [&] { PostingPenyesuaianStok(conn(), diposting, Hari); },
         "Transaksi sudah diposting"},
        {"posting a posted transfer", [&] { PostingMutasiStok(conn(), mutasi, "1"); },
         "Transaksi sudah diposting"},
        {"deleting a posted transfer", [&] { HapusMutasiStok(conn(), mutasi); }, "Transaksi sudah diposting"},
    };
    // Taken once before the loop, so a row written by any case also fails the cases after it.
    const QString sebelum = Semua();
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        EXPECT_EQ(Tolak(k.simpan), k.teks);
        // A refusal thrown in the middle of a save must not leave its transaction open, or the
        // next case would run inside it.
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(Semua(), sebelum);
    }
    // Unposted, the "not yet posted" refusal.
    UnpostingPenyesuaianStok(conn(), diposting);
    // The first unposting is valid and changes the state; the second finds the document unposted
    // and is refused.
    EXPECT_EQ(Tolak([&] { UnpostingPenyesuaianStok(conn(), diposting); }), "Transaksi belum diposting");
}

// Memos with quotes, backslashes and non-ASCII are stored as typed; overlong text
// is cut to the column, never a failed save. Loading fills the line table with the
// held quantity up to the document's date.
TEST_F(DokumenStok, TextsAndLoading) {
    Beli(conn(), "P1", T1, G1, {{"A", D("10"), PCS, D("10")}});
    // Quotes and backslashes would end or alter an SQL string if they were pasted into it
    // unescaped; the other characters test the way through the character sets.
    const QString memo = QString::fromUtf8("it's \"OK\" \\ back\\slash ñandú 日本");
    auto d = Penyesuaian(T2, {{"A", G1, "Barang A", D("-4"), PCS, D("10"), memo}});
    // Well over the column's 100 characters, so the save has to shorten the header's memo, while
    // the line's memo fits and must come back whole.
    d.Memo = memo + QString(200, 'x');
    d.IdTipe = 2;
    d.Baru = true;
    const QString n = SimpanPenyesuaianStok(conn(), d, Hari);
    // Unposted, so that the document's own -4 does not count in the held quantity loaded below.
    UnpostingPenyesuaianStok(conn(), n);
    const auto tersimpan = Baris(conn(), "SELECT s.memo, d.memo FROM stoktaking s JOIN stoktaking_detail d "
                                         "ON d.nostoktaking = s.nostoktaking WHERE s.nostoktaking = '" +
                                             n + "'");
    EXPECT_EQ(tersimpan[0][0], (memo + QString(200, 'x')).left(100));
    EXPECT_EQ(tersimpan[0][1], memo);

    // Loading fills this table, so it has to exist on the same connection first.
    conn().execute(SqlBuatPenyesuaianTemp);
    Jual(conn(), "S1", T2, G1, {{"A", D("1"), PCS, D("20")}}); // after the document's midnight
    const TKepalaPenyesuaian h = MuatPenyesuaianStok(conn(), n);
    EXPECT_EQ(h.IdTipe, 2);
    EXPECT_EQ(h.Tanggal, T2);
    EXPECT_FALSE(h.Posting);
    // Held at the start of T2 are 10, as the sale comes later that day. The counted quantity is
    // worked out from the stored difference: 10 - 4 = 6.
    EXPECT_EQ(Baris(conn(), "SELECT kode, qtyada, qty, qtyadj FROM stoktaking_detailtemp")[0],
              QStringList({"A", "10.0000", "6.0000", "-4.0000"}));
    const auto baris = BarisPenyesuaianTemp(conn());
    ASSERT_EQ(baris.size(), 1u);
    // Reading the lines back for a save gives the difference of -4 again and not the counted 6.
    EXPECT_EQ(baris[0].Qty, D("-4"));
    EXPECT_EQ(baris[0].Memo, memo);
    EXPECT_EQ(Tolak([&] { MuatPenyesuaianStok(conn(), "TIDAKADA"); }), "Data tidak ditemukan");

    conn().execute(SqlBuatMutasiTemp);
    // Dated T3, so the sale on T2 now counts: 10 - 1 = 9 are held in the source warehouse. Neither
    // the adjustment nor the transfer itself counts, since both are unposted.
    const QString m = SimpanMutasiStok(conn(), Pindah(T3, G1, G2, {{"A", D("2"), PCS}}));
    UnpostingMutasiStok(conn(), m);
    const TKepalaMutasi hm = MuatMutasiStok(conn(), m);
    EXPECT_EQ(hm.GudangAsal, "Etalase");
    EXPECT_EQ(hm.GudangTujuan, "Gudang Stok");
    EXPECT_EQ(Baris(conn(), "SELECT kode, qty, qtyada FROM mutasistok_detailtemp")[0],
              QStringList({"A", "2.0000", "9.0000"}));
    EXPECT_EQ(BarisMutasiTemp(conn()).size(), 1u);
}

// Two stations posting (or unposting) one document at once: one wins, the other is
// told it already happened, and the effects are applied once.
TEST_F(DokumenStok, TwoStationsOneDocument) {
    Beli(conn(), "P1", T1, G1, {{"A", D("10"), PCS, D("10")}});
    const QString n =
        SimpanPenyesuaianStok(conn(), Penyesuaian(T2, {{"A", G1, "", D("-2"), PCS, D("10")}}), Hari);
    const QString m = SimpanMutasiStok(conn(), Pindah(T2, G1, G2, {{"A", D("3"), PCS}}));
    struct Kasus {
        const char* nama;
        std::function<void(db::Connection&)> aksi;
        QString teks;
    };
    // The order matters. Both documents start out posted, and each case leaves the state the next
    // one needs: unposted first, then posted again.
    const Kasus kasus[] = {
        {"unposting an adjustment", [&](db::Connection& c) { UnpostingPenyesuaianStok(c, n); },
         "Transaksi belum diposting"},
        {"posting an adjustment", [&](db::Connection& c) { PostingPenyesuaianStok(c, n, Hari); },
         "Transaksi sudah diposting"},
        {"unposting a transfer", [&](db::Connection& c) { UnpostingMutasiStok(c, m); },
         "Transaksi belum diposting"},
        {"posting a transfer", [&](db::Connection& c) { PostingMutasiStok(c, m, "1"); },
         "Transaksi sudah diposting"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        // Guards hasil, which both threads append to.
        std::mutex mu;
        QStringList hasil;
        std::vector<std::thread> stasiun;
        for (int i = 0; i < 2; ++i)
            stasiun.emplace_back([&] {
                // Each thread opens its own connection, as a separate station would, so the two
                // calls meet in the database and not in this program.
                auto c = Sambung();
                QString h = QStringLiteral("ok");
                // An exception that leaves a thread's function ends the whole program. Caught
                // here, any error becomes a text that fails the comparison below.
                try {
                    k.aksi(*c);
                } catch (const EKsRefusal& e) {
                    h = e.message();
                } catch (const std::exception& e) {
                    h = QString::fromUtf8(e.what());
                }
                std::lock_guard<std::mutex> l(mu);
                hasil << h;
            });
        for (auto& t : stasiun)
            t.join();
        // Either station may win, so both lists are sorted before they are compared.
        QStringList harapan{"ok", k.teks};
        harapan.sort();
        hasil.sort();
        EXPECT_EQ(hasil, harapan) << hasil.join(" / ").toStdString();
        // Had both calls taken effect, the running stock or the layers would be booked twice.
        CekInvarian();
    }
}

// Eight stations saving adjustments and transfers over the same items: distinct
// numbers, no error, the rules hold.
TEST_F(DokumenStok, EightStationsSaving) {
    // 200 of each item in G1 is far more than the 32 pieces of A and 16 of B that the threads take
    // from there, so A runs no shortfall.
    Beli(conn(), "P1", T1, G1, {{"A", D("200"), PCS, D("10")}, {"B", D("200"), PCS, D("10")}});
    std::mutex mu;
    QStringList nomor, galat;
    std::vector<std::thread> stasiun;
    for (int t = 0; t < 8; ++t)
        stasiun.emplace_back([&, t] {
            try {
                auto c = Sambung();
                for (int i = 0; i < 4; ++i) {
                    QString no;
                    // Over its four rounds each thread makes two adjustments and two transfers, 16
                    // of each in all. Adjustments list A before B and transfers B before A, so the
                    // stations reach the same items in opposite orders, which is how deadlocks
                    // arise.
                    if ((t + i) % 2 == 0)
                        no = SimpanPenyesuaianStok(*c,
                                                   Penyesuaian(T2, {{"A", G1, "", D("-1"), PCS, D("10")},
                                                                    {"B", G2, "", D("2"), PCS, D("10")}}),
                                                   T2);
                    else
                        no = SimpanMutasiStok(*c,
                                              Pindah(T2, G1, G2, {{"B", D("1"), PCS}, {"A", D("1"), PCS}}));
                    // Locked only for the append; the saves themselves run side by side.
                    std::lock_guard<std::mutex> l(mu);
                    nomor << no;
                }
            } catch (const std::exception& e) {
                // The first error ends this thread's loop, so the count of numbers below would
                // come up short as well.
                std::lock_guard<std::mutex> l(mu);
                galat << QString::fromUtf8(e.what());
            }
        });
    // All threads must have ended before the lists are read, because the reads below take no lock.
    for (auto& t : stasiun)
        t.join();
    EXPECT_TRUE(galat.isEmpty()) << galat.join('\n').toStdString();
    // Eight threads with four saves each. The count is the same after removing duplicates, so no
    // number was given out twice.
    EXPECT_EQ(nomor.size(), 32);
    nomor.removeDuplicates();
    EXPECT_EQ(nomor.size(), 32);
    // 16 adjustments and 16 transfers take one piece of A each: 200 - 32 = 168. A lost update
    // would leave more.
    EXPECT_EQ(StokAkhir(conn(), "A", G1), D("168"));
    CekInvarian();
}

} // namespace

} // namespace dokumenstok_test
