/*
 * Checks saving, loading and deleting items against a real database, comparing table contents as
 * text. A test builds a TBarang, passes it to SimpanBarang, and then reads the tables directly or
 * loads the item again with MuatBarang. A refusal by the item rules arrives as EBarangDitolak,
 * while a failure in the database arrives as db::DbError. Citra is taken before and after a
 * refused or failed call to show that nothing changed, and CekInvarianStok returns a list of
 * broken stock rules that must be empty. Expected keys such as B0000001 rely on the fixture
 * resetting the number counter first.
 */
#include "BarangFixture.h"
#include "inventory/InvarianStok.h"
#include "masterdata/BarangData.h"
#include "platform/DbTransaction.h"
#include <QRandomGenerator>
#include <atomic>
#include <thread>

using namespace barangtest;

namespace {

// Everything an item save may touch, to prove a refused save changed nothing.
QString Citra(db::Connection& c) {
    // Two snapshots are compared as strings, so rows are sorted by their first two columns to keep
    // unchanged tables from differing by row order alone.
    QStringList out;
    for (const char* t : {"barang", "barang_harga", "barang_satuan", "barang_stok", "barang_harga_pelanggan",
                          "stoktaking", "stoktaking_detail", "kartu_stok", "stokakhir", "barang_hpp"})
        out << Baris(c, QStringLiteral("SELECT * FROM `%1` ORDER BY 1, 2").arg(QLatin1String(t)));
    // The counter is part of the snapshot, so a refused save that used up an item number is
    // noticed even if it left no rows.
    out << Baris(c, QStringLiteral("SELECT noakhir FROM tempnomor WHERE tabel = 'Barang'"));
    return out.join(QLatin1Char('\n'));
}

// Gives the refusal message, or "<disimpan>" when the save went through, so one comparison covers
// both results. Other exceptions pass through and fail the test.
QString Ditolak(db::Connection& c, const TBarang& b) {
    try {
        SimpanBarang(c, b, Penyimpan());
    } catch (const EBarangDitolak& e) {
        return e.message();
    }
    return QStringLiteral("<disimpan>");
}

} // namespace

TEST_F(BarangTest, NewItemWithOpeningStockPostsAnAdjustmentOfTypeOne) {
    TBarang b = BarangBaru(QStringLiteral("K-01"));
    b.HargaPokok = D("5000");
    b.Gudang = {{G1, {}, {}}, {G2, {}, {}}};
    // The zero quantity for G2 is deliberate: it still gets a document line, a stock card row and
    // a stock balance, but no cost row in barang_hpp.
    b.StokAwal = {{G1, D("10")}, {G2, D("0")}};
    const QString kunci = SimpanBarang(conn(), b, Penyimpan());
    EXPECT_EQ(kunci, QStringLiteral("B0000001"));

    const QStringList dok =
        Baris(conn(), QStringLiteral("SELECT nostoktaking, idtipe, memo, total, posting, tanggal "
                                     "FROM stoktaking"));
    ASSERT_EQ(dok.size(), 1);
    // The document number is not predicted; it is taken from the row and used again below to tie
    // the stock cards to this document.
    const QString no = dok[0].section(QLatin1Char('|'), 0, 0);
    // The total is the sum of quantity times cost: 10 x 5000 for G1 plus 0 x 5000 for G2 gives
    // 50000.
    EXPECT_EQ(dok[0].section(QLatin1Char('|'), 1), QStringLiteral("1|stok awal|50000.0000|1|2026-12-17"));
    EXPECT_EQ(
        Baris(conn(), QStringLiteral("SELECT nourut, kodebarang, idgudang, namabarang, qty, idsatuan, harga "
                                     "FROM stoktaking_detail ORDER BY nourut")),
        (QStringList{QStringLiteral("1|B0000001|1|Barang Uji|10.0000|1|5000.0000"),
                     QStringLiteral("2|B0000001|2|Barang Uji|0.0000|1|5000.0000")}));
    EXPECT_EQ(Baris(conn(),
                    QStringLiteral("SELECT idgudang, jenistransaksi, stok_in, kodetransaksi FROM kartu_stok "
                                   "ORDER BY idgudang")),
              (QStringList{QStringLiteral("1|4|10.0000|") + no, QStringLiteral("2|4|0.0000|") + no}));
    // One row is expected although two warehouses were saved, because the zero quantity brought no
    // stock to value.
    EXPECT_EQ(Baris(conn(), QStringLiteral("SELECT idgudang, qtybrg, hpp FROM barang_hpp")),
              QStringList{QStringLiteral("1|10.0000|5000.0000")});
    EXPECT_EQ(Baris(conn(), QStringLiteral("SELECT idgudang, stok FROM stokakhir ORDER BY idgudang")),
              (QStringList{QStringLiteral("1|10.0000"), QStringLiteral("2|0.0000")}));
    EXPECT_TRUE(CekInvarianStok(conn()).isEmpty())
        << CekInvarianStok(conn()).join(QLatin1Char('\n')).toStdString();

    // An edit writes an opening-stock document without lines, whatever it carries.
    TBarang ubah = MuatBarang(conn(), kunci);
    ASSERT_EQ(ubah.KodeBarang, kunci);
    EXPECT_EQ(ubah.TotalStok, D("10"));
    // This 99 must have no effect, since opening stock counts only when the item is new. If it
    // were posted, the stock sum checked below would no longer be 10.
    ubah.StokAwal = {{G1, D("99")}};
    ubah.Nama = QStringLiteral("Barang Diubah");
    EXPECT_EQ(SimpanBarang(conn(), ubah, Penyimpan()), kunci);
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM stoktaking")), QStringLiteral("2"));
    // Both lines belong to the first save; the edit added a second document header but no lines.
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM stoktaking_detail")), QStringLiteral("2"));
    // Nilai reads the first row, and the descending order puts the document with the highest
    // number there. The zero total tells the edit's document from the first one, which holds
    // 50000.
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT total FROM stoktaking ORDER BY nostoktaking DESC")),
              QStringLiteral("0.0000"));
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT SUM(stok) FROM stokakhir")), QStringLiteral("10.0000"));
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT nama FROM barang")), QStringLiteral("Barang Diubah"));
}

// An item with three warehouse rows has a total stock of 4 + 6 = 10. A query that joined the
// warehouse rows to the total before summing could count it three times and give 30.
TEST_F(BarangTest, TotalStockIsNotMultipliedByWarehouseRows) {
    TBarang b = BarangBaru(QStringLiteral("K-01"));
    b.HargaPokok = D("100");
    b.Gudang = {{G1, {}, {}}, {G2, {}, {}}, {G3, {}, {}}};
    b.StokAwal = {{G1, D("4")}, {G2, D("6")}};
    const QString kunci = SimpanBarang(conn(), b, Penyimpan());
    const TBarang m = MuatBarang(conn(), kunci);
    EXPECT_EQ(m.TotalStok, D("10"));
    ASSERT_EQ(m.Gudang.size(), 3u);
    EXPECT_EQ(m.Gudang[0].Stok, D("4"));
    EXPECT_EQ(m.Gudang[1].Stok, D("6"));
    // G3 was given no opening quantity, yet it loads as a warehouse of the item with stock 0.
    EXPECT_EQ(m.Gudang[2].Stok, D("0"));
    EXPECT_EQ(m.Gudang[1].AsalGudang, QStringLiteral("Gudang Stok"));
}

TEST_F(BarangTest, RefusalsChangeNothing) {
    // This item owns the code SAMA and the barcode 899 that later cases try to reuse; its name
    // also appears in the expected refusal message.
    TBarang lain = BarangBaru(QStringLiteral("SAMA"), QStringLiteral("Barang Lain"));
    lain.Barcode = QStringLiteral("899");
    SimpanBarang(conn(), lain, Penyimpan());
    TBarang berstok = BarangBaru(QStringLiteral("STOK"));
    berstok.Gudang = {{G1, {}, {}}};
    berstok.StokAwal = {{G1, D("3")}};
    const QString kunciStok = SimpanBarang(conn(), berstok, Penyimpan());

    struct Kasus {
        const char* nama;
        // A function rather than a finished item, because the last case loads its item from the
        // database and should do so only when its turn comes.
        std::function<TBarang()> buat;
        QString pesan;
        NIsianBarang isian;
    };
    const std::vector<Kasus> kasus = {
        {"kode of another item", [] { return BarangBaru(QStringLiteral("sama")); },
         QStringLiteral("Kode Barang sama sudah dipakai barang Barang Lain"), NIsianBarang::ibKode},
        {"kode empty", [] { return BarangBaru(QStringLiteral("  ")); }, QStringLiteral("Kode harus diisi"),
         NIsianBarang::ibKode},
        {"kode before nama",
         [] {
             // Code, name and unit are all missing here, which fixes the order of the checks: the
             // code is reported first.
             TBarang b = BarangBaru({}, {});
             b.IdSatuan = 0;
             return b;
         },
         QStringLiteral("Kode harus diisi"), NIsianBarang::ibKode},
        {"nama empty", [] { return BarangBaru(QStringLiteral("X1"), QStringLiteral(" ")); },
         QStringLiteral("Nama harus diisi"), NIsianBarang::ibNama},
        {"grup empty",
         [] {
             TBarang b = BarangBaru(QStringLiteral("X1"));
             b.Grup.clear();
             // The category is missing too, so this case also shows that the group is checked
             // before it.
             b.IdKategori.reset();
             return b;
         },
         QStringLiteral("Grup harus diisi"), NIsianBarang::ibGrup},
        {"goods without category",
         [] {
             TBarang b = BarangBaru(QStringLiteral("X1"));
             b.IdKategori.reset();
             // With both category and unit missing, the category must be the one reported.
             b.IdSatuan = 0;
             return b;
         },
         QStringLiteral("Kategori harus diisi"), NIsianBarang::ibKategori},
        {"unit empty",
         [] {
             TBarang b = BarangBaru(QStringLiteral("X1"));
             b.IdSatuan = 0;
             return b;
         },
         QStringLiteral("Satuan harus diisi"), NIsianBarang::ibSatuan},
        {"Qty Asli 0",
         [] {
             TBarang b = BarangBaru(QStringLiteral("X1"));
             b.MultiSatuan = true;
             // The quantities are 1 BOX for 0 PCS; a conversion to zero base units is refused.
             b.Satuan = {{BOX, D("1"), D("0"), PCS, {}, {}}};
             return b;
         },
         QStringLiteral("Qty Asli harus diisi"), NIsianBarang::ibQtyAsli},
        {"a name too long", [] { return BarangBaru(QStringLiteral("X1"), QString(51, QLatin1Char('n'))); },
         QStringLiteral("Nama terlalu panjang, paling banyak 50 karakter"), NIsianBarang::ibNama},
        {"an emoji in the name",
         [] { return BarangBaru(QStringLiteral("X1"), QStringLiteral("Roti 😀 Emoji")); },
         QStringLiteral("Nama: Teks tidak boleh berisi karakter 😀"), NIsianBarang::ibNama},
        {"an emoji in the code", [] { return BarangBaru(QStringLiteral("X😀")); },
         QStringLiteral("Kode Barang: Teks tidak boleh berisi karakter 😀"), NIsianBarang::ibKode},
        {"a cost beyond its column",
         [] {
             TBarang b = BarangBaru(QStringLiteral("X1"));
             // One more than the largest accepted value: 100000000000 against 99999999999.
             b.HargaPokok = D("100000000000");
             return b;
         },
         QStringLiteral("HPP (Pembelian) melebihi batas angka, paling besar 99999999999"),
         NIsianBarang::ibLain},
        {"warehouse with stock dropped",
         [&] {
             // This is an edit of the stored item that still has 3 in G1; clearing the list asks
             // the save to drop that warehouse.
             TBarang b = MuatBarang(conn(), kunciStok);
             b.Gudang.clear();
             return b;
         },
         QStringLiteral("Di Gudang ini masih ada sisa stok, silakan kosongkan dulu stok di gudang ini"),
         NIsianBarang::ibGudang},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        // Taken before the item is built, so loading it in the last case must leave the tables
        // unchanged as well.
        const QString sebelum = Citra(conn());
        try {
            SimpanBarang(conn(), k.buat(), Penyimpan());
            ADD_FAILURE() << "saved";
        } catch (const EBarangDitolak& e) {
            EXPECT_EQ(e.message(), k.pesan);
            // Compared as int so that a mismatch prints as plain numbers.
            EXPECT_EQ(int(e.Isian()), int(k.isian));
        }
        EXPECT_EQ(Citra(conn()), sebelum);
        // A refusal must also end the transaction, or the next case would run inside the one left
        // open.
        EXPECT_FALSE(conn().inTransaction());
    }

    // A barcode another item has is allowed; a service needs no category.
    TBarang samaBarcode = BarangBaru(QStringLiteral("BEDA"));
    samaBarcode.Barcode = QStringLiteral("899");
    EXPECT_EQ(Ditolak(conn(), samaBarcode), QStringLiteral("<disimpan>"));
    TBarang jasa = BarangBaru(QStringLiteral("JASA"));
    jasa.Grup = QStringLiteral("Jasa");
    jasa.IdKategori.reset();
    EXPECT_EQ(Ditolak(conn(), jasa), QStringLiteral("<disimpan>"));
}

TEST_F(BarangTest, FailedSaveLeavesNoItemNoLevelNoNumber) {
    // The trigger rejects any line of a stock document, so a save with opening stock fails inside
    // the database rather than at the item checks.
    conn().execute(QStringLiteral("CREATE TRIGGER gagal_stoktaking_detail BEFORE INSERT ON stoktaking_detail "
                                  "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gagal uji'"));
    TBarang b = BarangBaru(QStringLiteral("K-01"));
    b.Harga = {{1, D("7000"), PCS, {}}};
    b.Gudang = {{G1, {}, {}}};
    // Opening stock is needed for the failure: without a document line the trigger would not fire.
    b.StokAwal = {{G1, D("5")}};
    const QString sebelum = Citra(conn());
    EXPECT_THROW(SimpanBarang(conn(), b, Penyimpan()), db::DbError);
    EXPECT_FALSE(conn().inTransaction());
    // The connection must return to autocommit, or the statements that follow on it would stay
    // uncommitted.
    EXPECT_TRUE(conn().autoCommit());
    EXPECT_EQ(Citra(conn()), sebelum);
    conn().execute(QStringLiteral("DROP TRIGGER gagal_stoktaking_detail"));
    // The same item now saves under the first key, so the failed attempt used up no number.
    EXPECT_EQ(SimpanBarang(conn(), b, Penyimpan()), QStringLiteral("B0000001"));
}

TEST_F(BarangTest, LevelsUnitsWarehousesAndCustomerPrices) {
    TBarang b = BarangBaru(QStringLiteral("K-01"));
    b.MultiSatuan = true;
    // Only levels 1 and 2 are expected in the table. Level 3 has a price but unit 0, and level 4
    // has a unit but no price, so neither is stored.
    b.Harga = {
        {1, D("1200"), PCS, {}}, {2, D("13000"), BOX, {}}, {3, D("5"), 0, {}}, {4, std::nullopt, PCS, {}}};
    b.Satuan = {{BOX, D("1"), D("12"), PCS, {}, {}}};
    b.Gudang = {{G2, {}, {}}};
    b.HargaPelanggan = {{2, D("1100"), PCS, {}, {}}};
    const QString kunci = SimpanBarang(conn(), b, Penyimpan());
    EXPECT_EQ(Baris(conn(),
                    QStringLiteral("SELECT idharga, hargajual, idsatuan FROM barang_harga ORDER BY idharga")),
              (QStringList{QStringLiteral("1|1200.0000|1"), QStringLiteral("2|13000.0000|2")}));

    // Unticking "Multi Satuan" keeps the stored conversion units.
    TBarang m = MuatBarang(conn(), kunci);
    ASSERT_EQ(m.Satuan.size(), 1u);
    EXPECT_EQ(m.Satuan[0].SatuanKonv, QStringLiteral("Box"));
    EXPECT_EQ(m.Satuan[0].JumlahAsli, D("12"));
    ASSERT_EQ(m.HargaPelanggan.size(), 1u);
    EXPECT_EQ(m.HargaPelanggan[0].Pelanggan, QStringLiteral("Toko Budi"));
    // The flag is off and the unit list is empty, as when the user unticks the box; the stored row
    // of 12 PCS per BOX must still be there afterwards.
    m.MultiSatuan = false;
    m.Satuan.clear();
    SimpanBarang(conn(), m, Penyimpan());
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT jumlahasli FROM barang_satuan")),
              QStringLiteral("12.0000"));
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT multisatuan FROM barang")), QStringLiteral("0"));

    // hargapokok holds no decimals.
    m.HargaPokok = D("1500.6");
    SimpanBarang(conn(), m, Penyimpan());
    EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT hargapokok FROM barang")), QStringLiteral("1501"));
}

TEST_F(BarangTest, TextsAreStoredVerbatim) {
    // The quote, backslash and double quote would break or change a statement built without proper
    // escaping, and é takes more than one byte in UTF-8. The length check below guards the test
    // text itself.
    const QString kode = QStringLiteral("K'\\\"é-0123456789ABCD"); // 20 characters
    ASSERT_EQ(kode.size(), 20);
    // Padded with x to exactly 50 characters, the longest name the save accepts, so the limit
    // counts characters and not bytes.
    const QString nama =
        QStringLiteral("Kopi 'Gayo' \\ Aceh — ñandú ünïcödé ☕").leftJustified(50, QLatin1Char('x'));
    TBarang b = BarangBaru(kode, nama);
    // The percent sign and underscore are wildcards in SQL LIKE, and they must come back as
    // ordinary characters.
    b.Barcode = QStringLiteral("B'\\%_");
    b.Memo = QStringLiteral("baris satu\r\nbaris 'dua' \\ ; -- bukan komentar");
    const QString kunci = SimpanBarang(conn(), b, Penyimpan());
    const TBarang m = MuatBarang(conn(), kunci);
    EXPECT_EQ(m.Kode, kode);
    EXPECT_EQ(m.Nama, nama);
    EXPECT_EQ(m.Barcode, b.Barcode);
    EXPECT_EQ(m.Memo, b.Memo);
    // Looks the item up by its barcode, although the function is named for the code, and must find
    // it with those special characters in the search text.
    const TDataBarang d = CariBarangKode(conn(), b.Barcode);
    EXPECT_EQ(d.kodebarang, kunci);
    EXPECT_EQ(d.nama, nama);
    EXPECT_EQ(d.kode, kode);
}

TEST_F(BarangTest, DeleteRefusesUsedItemsAndTakesItsOwnRows) {
    // Saves an item with a row in each of the dependent tables, so a later delete has something to
    // remove. A null stokAwal means no opening stock at all, which differs from "0", where a
    // document line and a stock card are written.
    auto baru = [&](const QString& kode, const char* stokAwal) {
        TBarang b = BarangBaru(kode);
        b.MultiSatuan = true;
        b.Satuan = {{BOX, D("1"), D("6"), PCS, {}, {}}};
        b.Harga = {{1, D("10"), PCS, {}}};
        b.Gudang = {{G1, {}, {}}};
        b.HargaPelanggan = {{1, D("9"), PCS, {}, {}}};
        if (stokAwal)
            b.StokAwal = {{G1, D(stokAwal)}};
        return SimpanBarang(conn(), b, Penyimpan());
    };
    struct Kasus {
        const char* nama;
        std::function<void(const QString&)> pakai; // makes the item used
        bool boleh;
    };
    const std::vector<Kasus> kasus = {
        {"unused", [](const QString&) {}, true},
        {"only zero opening stock", [](const QString&) {}, true},
        {"sale line",
         [&](const QString& k) {
             conn().execute(QStringLiteral("INSERT INTO jual (nonota, idgudang) VALUES ('J1', 1)"));
             conn().execute(QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty) VALUES "
                                           "('J1', 1, '%1', 1)")
                                .arg(k));
         },
         false},
        {"reward",
         [&](const QString& k) {
             conn().execute(QStringLiteral("INSERT INTO rewardpoin (kodebarang) VALUES ('%1')").arg(k));
         },
         false},
        {"running stock", [](const QString&) {}, false},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        // Each case starts from empty tables, which lets it reuse the code H1 and lets the counts
        // below expect zero.
        KosongkanData(conn());
        const QString nama(QLatin1String(k.nama));
        // The opening stock is picked by the case's name, so renaming either of these two cases
        // without changing it here would silently save the item without stock.
        const QString kunci =
            baru(QStringLiteral("H1"), nama == QLatin1String("only zero opening stock") ? "0"
                                       : nama == QLatin1String("running stock")         ? "2"
                                                                                        : nullptr);
        k.pakai(kunci);
        // Taken after the item was put to use, so it holds the state that a refused delete must
        // leave untouched.
        const QString sebelum = Citra(conn());
        if (k.boleh) {
            HapusBarang(conn(), kunci);
            // The item was the only one in the database, so a count of zero means that all its
            // rows are gone from that table.
            for (const char* t : {"barang", "barang_harga", "barang_satuan", "barang_stok",
                                  "barang_harga_pelanggan", "stokakhir", "kartu_stok", "stoktaking_detail"})
                EXPECT_EQ(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(QLatin1String(t))),
                          QStringLiteral("0"))
                    << t;
        } else {
            try {
                HapusBarang(conn(), kunci);
                ADD_FAILURE() << "deleted";
            } catch (const EBarangDitolak& e) {
                EXPECT_EQ(e.message(), QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus"));
            }
            EXPECT_EQ(Citra(conn()), sebelum);
        }
        EXPECT_FALSE(conn().inTransaction());
    }
}

TEST_F(BarangTest, RandomSavesKeepTheStockRules) {
    // The fixed seed gives the same sequence of saves on each run, so a failure can be repeated
    // from the step number in its message.
    QRandomGenerator acak(20261217);
    QStringList kunci;
    for (int i = 0; i < 40; ++i) {
        TBarang b;
        // About one step in three edits an earlier item, and the rest add new ones. The emptiness
        // test comes first, so the first step always adds an item and no index is drawn from an
        // empty list.
        if (!kunci.isEmpty() && acak.bounded(3) == 0) {
            b = MuatBarang(conn(), kunci[acak.bounded(kunci.size())]);
            // The upper bound is excluded, so costs run from 100 to 9900 in steps of 100.
            b.HargaPokok = Decimal(int(acak.bounded(1, 100)) * 100);
        } else {
            b = BarangBaru(QStringLiteral("R%1").arg(i));
            b.HargaPokok = Decimal(int(acak.bounded(1, 100)) * 100);
            // Each warehouse is taken with an even chance, so an item may end up with none or with
            // all three.
            for (int g : {G1, G2, G3})
                if (acak.bounded(2)) {
                    b.Gudang.push_back({g, {}, {}});
                    // Quantities run from -5 to 10, as 11 is excluded. The negative ones lead to
                    // stock below zero, which the cost tables have to handle as well.
                    b.StokAwal.push_back({g, Decimal(int(acak.bounded(-5, 11)))});
                }
        }
        // Edits of items with stock keep their warehouses.
        const QString k = SimpanBarang(conn(), b, Penyimpan());
        // An edit returns the key it already had; adding it again would make that item more likely
        // to be picked.
        if (!kunci.contains(k))
            kunci << k;
        // Checked after each save, so the failure names the step that first broke a rule instead
        // of showing only the final state.
        const QStringList salah = CekInvarianStok(conn());
        ASSERT_TRUE(salah.isEmpty()) << i << ": " << salah.join(QLatin1Char('\n')).toStdString();
    }
    // Shows that the run really reached negative stock; without such rows the rule checks above
    // would have covered less than intended.
    EXPECT_NE(Nilai(conn(), QStringLiteral("SELECT COUNT(*) FROM barang_hpp_minus")), QStringLiteral("0"));
}

TEST_F(BarangTest, TwoStationsSavingAtOnce) {
    // Distinct items at once get distinct keys; the same code at once: one saved,
    // one refused.
    for (bool kodeSama : {false, true}) {
        SCOPED_TRACE(kodeSama ? "same code" : "distinct codes");
        // Also resets the item counter, so both rounds can expect B0000001 for the first key.
        KosongkanData(conn());
        // Counts the threads that are ready to save. Each one waits until it reaches 2, so that
        // connecting, which may take uneven time, does not keep the two saves apart.
        std::atomic<int> siap{0};
        QString hasil[2];
        auto stasiun = [&](int n) {
            // Each thread opens its own connection, as two stations would, instead of sharing the
            // one used by the fixture.
            auto c = Sambung();
            TBarang b = BarangBaru(kodeSama ? QStringLiteral("SAMA") : QStringLiteral("S%1").arg(n));
            b.Gudang = {{G1, {}, {}}};
            b.StokAwal = {{G1, D("1")}};
            ++siap;
            while (siap < 2)
                std::this_thread::yield();
            try {
                // Each thread writes only its own slot, and the slots are read after both joins,
                // so no lock is needed.
                hasil[n] = SimpanBarang(*c, b, Penyimpan());
            } catch (const EBarangDitolak& e) {
                hasil[n] = e.message();
            } catch (const std::exception& e) {
                // An exception that left the thread function would end the whole program, so it is
                // turned into text that fails the comparison below.
                hasil[n] = QStringLiteral("error: ") + QString::fromUtf8(e.what());
            }
        };
        std::thread a(stasiun, 0), b(stasiun, 1);
        a.join();
        b.join();
        QStringList h{hasil[0], hasil[1]};
        // Either thread may win, so the results are sorted before comparing. The key starts with B
        // and the refusal with K, which puts the key first in the same-code round.
        h.sort();
        if (kodeSama)
            EXPECT_EQ(h, (QStringList{QStringLiteral("B0000001"),
                                      QStringLiteral("Kode Barang SAMA sudah dipakai barang Barang Uji")}));
        else
            EXPECT_EQ(h, (QStringList{QStringLiteral("B0000001"), QStringLiteral("B0000002")}));
        // The stock rules must hold whichever save came first, including after the one that was
        // refused.
        EXPECT_TRUE(CekInvarianStok(conn()).isEmpty());
    }
}
