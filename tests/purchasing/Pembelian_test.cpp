// The purchase writer: what a save stores, the stock and cost it applies, the
// refusals that write nothing, the credit limit, and the list's posting toggle
// and delete.
#include "BeliFixture.h"
#include "trade/OrderUnit.h"

namespace pembelian_test {

using namespace belitest;

namespace {

// Line and document arithmetic as the entry windows show it.
TEST(BeliHitung, LineAndDocumentAmounts) {
    struct Kasus {
        const char* Nama;
        std::vector<TBarisBeli> Baris;
        const char *DiskPersen, *DiskNilai, *PajakPersen, *Angkut;
        const char *Subtotal, *DiskNominal, *Pajak, *Total;
    };
    TBarisBeli diskon = Baris1("A", "4", "2500");
    diskon.DiskPersen = D("10");
    diskon.DiskNilai = D("50");
    // Has to run before the line is copied into the table of cases, since the copy takes
    // DiskNominal as it is at that moment.
    HitungBarisBeli(diskon); // 250 off per unit, then 50: (2500 - 300) × 4
    // First case: 1,000,000 less 100,000 and 25,000 is 875,000, tax 11 % is 96,250, and freight of
    // 20,000 gives 991,250, so freight is not taxed. In the second the price is per dus, so 2 ×
    // 12,000 is 24,000 and the factor of twelve does not come in.
    const Kasus kasus[] = {
        {"percent, fixed, tax and freight",
         {Baris1("A", "1", "1000000")},
         "10",
         "25000",
         "11",
         "20000",
         "1000000",
         "100000",
         "96250",
         "991250"},
        {"two dus of twelve",
         {Baris1("A", "2", "12000", DUS)},
         "0",
         "0",
         "0",
         "0",
         "24000",
         "0",
         "0",
         "24000"},
        {"line discounts", {diskon}, "0", "0", "0", "0", "8800", "0", "0", "8800"},
        {"no lines", {}, "10", "0", "11", "0", "0", "0", "0", "0"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        const TTotalBeli t = HitungTotalBeli(k.Baris, D(k.DiskPersen), D(k.DiskNilai), Decimal(),
                                             D(k.PajakPersen), D(k.Angkut));
        EXPECT_EQ(t.Subtotal, D(k.Subtotal));
        EXPECT_EQ(t.DiskNominal, D(k.DiskNominal));
        EXPECT_EQ(t.PajakNominal, D(k.Pajak));
        EXPECT_EQ(t.Total, D(k.Total));
    }
    EXPECT_EQ(diskon.DiskNominal, D("250"));
}

// A unit change converts from the line's base price: the item's cost when new, the
// stored price over its unit's factor when loaded, so choosing "dus" twice never
// multiplies twice.
TEST(BeliHitung, UnitChangeConvertsFromTheBasePrice) {
    // The first argument is the price of one base unit and the second the unit's factor: 1500 × 12
    // = 18000.
    const Decimal baru = D("1500");
    EXPECT_EQ(HargaSatuan(baru, D("12")), D("18000"));
    EXPECT_EQ(HargaSatuan(baru, D("1")), D("1500"));
    // Dividing first brings the stored price back to 1500. Using 18000 itself as the base would
    // give 216000 for the same dus.
    const Decimal dariDus = D("18000") / D("12"); // a loaded "dus" line
    EXPECT_EQ(HargaSatuan(dariDus, D("12")), D("18000"));
    EXPECT_EQ(HargaSatuan(dariDus, D("1")), D("1500"));
}

// Adds nothing to BeliTest; it gives these tests a suite name of their own while the data and
// helpers come from there.
class Pembelian : public BeliTest {};

TEST_F(Pembelian, ASaveStoresThePurchasePostedWithItsStockAndCost) {
    // Subtotal 2 × 18000 + 3 × 100 = 36300. The 10 % discount is 3630, and 11 % tax on the
    // remaining 32670 is 3593.7.
    TBeli b = Beli({Baris1("A", "2", "18000", DUS), Baris1("B", "3", "100")});
    b.NoNota = QStringLiteral("F'01\\ \"null\" ñ");
    // The word null typed as a memo has to be stored as that text and must not turn into a
    // database NULL.
    b.Memo = QStringLiteral("null");
    // Has a fraction on purpose: the stored selling price is the whole number 12346.
    b.Baris[0].HargaJual = D("12345.6");
    b.Baris[1].Status = QStringLiteral("Bonus");
    b.Baris[1].Kadaluarsa = QDate(2027, 1, 31);
    b.DiskPersen = D("10");
    b.PajakPersen = D("11");
    b.BiayaAngkut = D("5000");
    const QString no = Simpan(b);
    EXPECT_TRUE(no.contains(QStringLiteral(".BL"))) << no.toStdString();
    EXPECT_EQ(
        Baris(conn(), "SELECT nonota, memo, tanggal, idsupplier, idgudang, idtermin, subtotal, disknominal, "
                      "pajaknominal, biayaangkut, posting, iduser FROM beli"),
        QStringList{"F'01\\ \"null\" ñ|null|2026-05-04|1|1|1|36300.0000|3630.0000|3593.7000|5000.0000|1|1"});
    // nourut keeps the order in which the lines were entered, and fields left unset, such as A's
    // expiry date, come back as NULL, shown here as a dash.
    EXPECT_EQ(Baris(conn(),
                    "SELECT kodebarang, nourut, qty, idsatuan, hargajual, status, IFNULL(kadaluarsa, '-') "
                    "FROM belidetail ORDER BY kodebarang"),
              (QStringList{"A|1|2.0000|2|12346.0000|-|-", "B|2|3.0000|1|150.0000|Bonus|2027-01-31"}));
    // Base quantities and per-base-unit costs reach stock and layers.
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY kodebarang"),
              (QStringList{"A|1|24.0000", "B|1|3.0000"}));
    // Two dus of twelve are 24 pieces at 18000 / 12 = 1500 each. The document's discount, tax and
    // freight do not enter the layer's cost.
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, qtybrg, hpp FROM barang_hpp ORDER BY kodebarang"),
              (QStringList{"A|24.0000|1500.0000", "B|3.0000|100.0000"}));
    // One stock card row for each of the two lines.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok WHERE jenistransaksi = 2").toInt(), 2);
    CekInvarian();

    // A cleared box stores NULL; an empty memo stays text.
    TBeli kosong = Beli({Baris1("C", "1", "10")});
    kosong.Memo = QString();
    const QString no2 = Simpan(kosong);
    EXPECT_EQ(Baris(conn(), "SELECT IFNULL(nonota, 'NULL') FROM beli WHERE nofaktur = '" + no2 + "'"),
              QStringList{"NULL"});
    EXPECT_NE(no2, no);
}

// A line's texts are stored as typed, whatever markers they hold.
TEST_F(Pembelian, LineTextsWithPercentMarkersAreStoredAsTyped) {
    TBeli b = Beli({Baris1("A", "1", "100"), Baris1("B", "1", "100")});
    // Markers such as %1 and %10 are what QString::arg() replaces. If the statement were put
    // together in several arg() steps, a later value would land inside this name.
    b.Baris[0].NamaBarang = QStringLiteral("Gula %10 kg %1");
    b.Baris[1].Memo = QStringLiteral("diskon %12");
    Simpan(b);
    // Besides the texts this reads disknilai, a neighbouring value that would be wrong if a marker
    // had swallowed an argument and shifted the rest.
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, namabarang, IFNULL(memo, '-'), disknilai FROM belidetail "
                            "ORDER BY kodebarang"),
              (QStringList{"A|Gula %10 kg %1|-|0.0000", "B|Barang B|diskon %12|0.0000"}));
}

// Earlier shortfalls settle against the purchase's own layer, in its own warehouse.
TEST_F(Pembelian, ASaveSettlesShortfallsOfItsWarehouse) {
    struct Kasus {
        const char* Nama;
        const char* Qty;
        int Satuan;
        const char* Minus; // the G1 row: qtypakai/qtydisesuaikan/disesuaikan
        const char* Lapisan;
        const char* Stok;
    };
    // Eight against five: five pieces settle the shortfall, three stay in the layer and stock goes
    // from -5 to 3. Three against five: the layer is used up, the shortfall stays open with 3 of 5
    // settled, and stock is -2. Two dus are 24 pieces, leaving 19.
    const Kasus kasus[] = {
        {"eight against five", "8", PCS, "5.0000|5.0000|1", "8.0000|0.0000|5.0000|0", "3.0000"},
        {"three against five", "3", PCS, "5.0000|3.0000|0", "3.0000|0.0000|3.0000|1", "-2.0000"},
        {"two dus of twelve", "2", DUS, "5.0000|5.0000|1", "24.0000|0.0000|5.0000|0", "19.0000"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        // The framework calls SetUp once per test, not per case, so it is called by hand to give
        // each case fresh tables.
        SetUp();
        // Sells five pieces that are not in stock, which is what creates the shortfall. The sale
        // from G2 that follows is there to prove that a purchase for G1 leaves it alone.
        Jual("J1", "A", "5", G1);
        Jual("J2", "A", "4", G2);
        const QString no = Simpan(Beli({Baris1("A", k.Qty, "1000", k.Satuan)}));
        EXPECT_EQ(Baris(conn(), "SELECT qtypakai, qtydisesuaikan, disesuaikan FROM barang_hpp_minus "
                                "WHERE idgudang = 1"),
                  QStringList{k.Minus});
        // The other warehouse's four missing pieces stay wholly open, even in the dus case, where
        // 19 pieces are left over.
        EXPECT_EQ(Baris(conn(), "SELECT qtypakai, qtydisesuaikan, disesuaikan FROM barang_hpp_minus "
                                "WHERE idgudang = 2"),
                  QStringList{"4.0000|0.0000|0"});
        // Looks the layer up by the purchase's own number. qtypakaidulu holds what went to earlier
        // shortfalls, and habis turns 1 when nothing is left.
        EXPECT_EQ(
            Baris(conn(), "SELECT qtybrg, qtypakai, qtypakaidulu, habis FROM barang_hpp WHERE notrans = '" +
                              no + "'"),
            QStringList{k.Lapisan});
        EXPECT_EQ(Angka(conn(), "SELECT stok FROM stokakhir WHERE kodebarang = 'A' AND idgudang = 1"),
                  D(k.Stok));
        CekInvarian();
    }
}

// Refused saves write nothing: no header, line, stock or number.
TEST_F(Pembelian, RefusedSavesWriteNothing) {
    TBeli tanpaSupplier = Beli({Baris1("A", "1", "10")});
    tanpaSupplier.IdSupplier = 0;
    // The first line is good and the second is not, so a save that wrote line by line before
    // checking would leave A behind.
    TBeli minus = Beli({Baris1("A", "1", "10"), Baris1("B", "-1", "10")});
    TBeli kosong = Beli({});
    TBeli dobel = Beli({Baris1("A", "1", "10"), Baris1("A", "2", "10")});
    struct Kasus {
        const char* Nama;
        TBeli Beli;
        QString Teks;
    };
    // The first three are refused by the writer's own rules. The doubled item comes back as a
    // database error, which the catch below turns into the text compared here.
    const Kasus kasus[] = {{"no supplier", tanpaSupplier, "Supplier harus diisi"},
                           {"negative quantity", minus, "Qty tidak boleh minus."},
                           {"no line", kosong, "Detail data barang belum diisi"},
                           {"one item twice", dobel, "Terjadi duplikasi data\r\nPesan : "}};
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        QString teks;
        try {
            Simpan(k.Beli);
        } catch (const EKsRefusal& e) {
            teks = e.message();
        } catch (const db::DbError& e) {
            // 1062 is the MySQL error for a duplicate key. The server's own detail is left out of
            // the text; other codes keep their message, so an unexpected error fails the
            // comparison readably.
            teks = e.code() == 1062 ? QStringLiteral("Terjadi duplikasi data\r\nPesan : ") : e.message();
        }
        EXPECT_EQ(teks, k.Teks);
        // An open transaction left behind would take in the statements that follow on this
        // connection.
        EXPECT_FALSE(conn().inTransaction());
        // None of the counts can be negative, so a sum of 0 means each one is 0. Stock rows are
        // counted only when they hold a quantity, because a row at zero is no effect.
        EXPECT_EQ(Nilai(conn(), "SELECT (SELECT COUNT(*) FROM beli) + (SELECT COUNT(*) FROM belidetail) + "
                                "(SELECT COUNT(*) FROM kartu_stok) + (SELECT COUNT(*) FROM barang_hpp) + "
                                "(SELECT COUNT(*) FROM stokakhir WHERE stok <> 0)")
                      .toInt(),
                  0);
    }
    // The number the refused saves would have taken is the first one saved.
    EXPECT_TRUE(Simpan(Beli({Baris1("A", "1", "10")})).endsWith(QStringLiteral("0001")));
}

// Ordinary bad input the server would refuse with its own error (too long, an
// unknown item, a number beyond its column, a character it cannot store, a date no
// document carries) is refused in words naming the field, before anything is
// written.
TEST_F(Pembelian, OrdinaryBadInputIsRefusedInWordsNamingTheField) {
    struct Kasus {
        const char* Nama;
        // Each case spoils one good purchase in a single respect, so the refusal can come from
        // nothing else.
        std::function<void(TBeli&)> Ubah;
        QString Teks;
    };
    const Kasus kasus[] = {
        {"the supplier's invoice number too long", [](TBeli& b) { b.NoNota = QString(31, QLatin1Char('9')); },
         "No. Faktur terlalu panjang, paling banyak 30 karakter"},
        {"an emoji in the memo", [](TBeli& b) { b.Memo = QStringLiteral("Roti 😀 Emoji"); },
         "Memo: Teks tidak boleh berisi karakter 😀"},
        {"an emoji in a line's memo", [](TBeli& b) { b.Baris[0].Memo = QStringLiteral("🍞"); },
         "Memo: Teks tidak boleh berisi karakter 🍞"},
        {"an item code unknown", [](TBeli& b) { b.Baris[1].KodeBarang = QStringLiteral("ZZ"); },
         "Barang ZZ tidak ditemukan di data barang"},
        {"a quantity beyond the stock columns", [](TBeli& b) { b.Baris[0].Qty = D("1000000"); },
         "Qty melebihi batas angka, paling besar 999999.9999"},
        {"boxes beyond the stock columns in pieces",
         [](TBeli& b) {
             // The limit is checked in pieces: 83334 × 12 = 1,000,008 is too much, although 83334
             // alone would fit. 83333 dus, or 999,996 pieces, would still be within it.
             b.Baris[0].Qty = D("83334");
             b.Baris[0].IdSatuan = DUS;
         },
         "Qty melebihi batas angka, paling besar 999999.9999"},
        {"a price beyond the item's last cost", [](TBeli& b) { b.Baris[1].HargaBeli = D("100000000000"); },
         "Harga Beli melebihi batas angka, paling besar 99999999999"},
        {"lines whose sum cannot be counted",
         [](TBeli& b) {
             // Price and quantity are each within their own limits, but their product of
             // 81,000,000,000,000,000 is far beyond the largest subtotal.
             b.Baris[0].HargaBeli = D("90000000000");
             b.Baris[0].Qty = D("900000");
         },
         "Subtotal melebihi batas angka, paling besar 922337203685477.5807"},
        {"a date in the year 999", [](TBeli& b) { b.Tanggal = QDate(999, 12, 31); }, "Tanggal tidak valid"},
        {"a date in the year 9999", [](TBeli& b) { b.Tanggal = QDate(9999, 12, 31); }, "Tanggal tidak valid"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        // Built anew for each case, so that one case's change does not carry over into the next.
        TBeli b = Beli({Baris1("A", "2", "10"), Baris1("B", "3", "20")});
        k.Ubah(b);
        // The text must be the writer's own, with the field's name in it, and not the message of
        // the server.
        EXPECT_EQ(testsupport::Tolakan([&] { Simpan(b); }), k.Teks);
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(Nilai(conn(), "SELECT (SELECT COUNT(*) FROM beli) + (SELECT COUNT(*) FROM belidetail) + "
                                "(SELECT COUNT(*) FROM kartu_stok) + (SELECT COUNT(*) FROM barang_hpp) + "
                                "(SELECT COUNT(*) FROM stokakhir WHERE stok <> 0)")
                      .toInt(),
                  0);
    }
    // At the edges of the columns, all of it saves as typed.
    TBeli b = Beli({Baris1("A", "999999.9999", "10"), Baris1("B", "1", "99999999999")});
    b.NoNota = QString(30, QLatin1Char('9'));
    // Accented and Japanese characters are stored, so the refusal above concerns the emoji and not
    // text outside ASCII in general.
    b.Memo = QStringLiteral("Roti ñ 返品 Emoji");
    b.Tanggal = QDate(2099, 12, 31);
    const QString no = Simpan(b);
    EXPECT_EQ(Nilai(conn(), "SELECT CONCAT(nonota, '|', memo) FROM beli").toString(),
              QString(30, QLatin1Char('9')) + QStringLiteral("|Roti ñ 返品 Emoji"));
    // The save also writes the line's cost to the item itself, which is why the price limit
    // follows the item's column.
    EXPECT_EQ(Nilai(conn(), "SELECT hargapokok FROM barang WHERE kodebarang = 'B'").toString(),
              "99999999999");
    CekInvarian();
}

// The supplier's open debt counts each credit purchase once without freight, less
// each allocation once, without the purchase being edited; equality passes.
TEST_F(Pembelian, TheCreditLimitOfASupplier) {
    // A credit purchase of 1,000 paid by two allocations of 300: a debt of 400.
    TBeli lama = Beli({Baris1("B", "10", "100")}, G1, SUP_BATAS, KREDIT);
    // Freight must stay out of the debt: the result below is 1000 − 600 = 400, not 450.
    lama.BiayaAngkut = D("50");
    // Raised so that the purchase needed for the setup is saved without touching the limit, and
    // lowered to the tested 1000 right after.
    conn().execute("UPDATE supplier SET maxhutang = 2000 WHERE idsupplier = 2");
    const QString dibayar = Simpan(lama);
    conn().execute("UPDATE supplier SET maxhutang = 1000 WHERE idsupplier = 2");
    // The allocations name payments BY1 and BY2 that have no header here, so the foreign keys are
    // off for this one insert.
    conn().execute("SET FOREIGN_KEY_CHECKS = 0");
    conn().execute("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) VALUES "
                   "('BY1', 1, '" +
                   dibayar + "', 300), ('BY2', 1, '" + dibayar + "', 300)");
    conn().execute("SET FOREIGN_KEY_CHECKS = 1");
    // The empty last argument leaves no purchase out of the count. An edit needs its own number
    // there, or its old amount would count beside the new one.
    EXPECT_EQ(SisaKreditPihak(conn(), SisiHutang(), SUP_BATAS, QString()), D("400"));
    const QString batas = TeksBatasHutang(QStringLiteral("Pemasok Terbatas"));
    // Compares the helper's text with the full sentence once, so that the cases below can use it
    // as the expected text.
    EXPECT_EQ(batas, QStringLiteral("Hutang anda terhadap supplier Pemasok Terbatas sudah mencapai batas, "
                                    "Silakan anda bayar tagihan terlebih dahulu"));
    struct Kasus {
        const char* Nama;
        int Supplier, Termin;
        const char* Harga;
        QString Teks;
    };
    // 400 open + 600 is exactly the limit of 1000 and passes; 400 + 700 = 1100 does not. A cash
    // purchase adds no debt and is not checked, and a limit of 0 means no limit rather than no
    // credit.
    const Kasus kasus[] = {{"600 reaches the limit exactly", SUP_BATAS, KREDIT, "600", ""},
                           {"700 passes it", SUP_BATAS, KREDIT, "700", batas},
                           {"cash term", SUP_BATAS, TUNAI, "5000", ""},
                           {"no limit", SUP, KREDIT, "5000", ""},
                           {"a limit of 0", 3, KREDIT, "5000", ""}};
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        const TBeli b = Beli({Baris1("C", "1", k.Harga)}, G1, k.Supplier, k.Termin);
        // The window's early check and the save must give the same answer for the same purchase.
        EXPECT_EQ(CekHutangSupplier(conn(), b), k.Teks);
        const int sebelum = Nilai(conn(), "SELECT COUNT(*) FROM beli").toInt();
        EXPECT_EQ(Tolakan([&] { Simpan(b); }), k.Teks);
        EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM beli").toInt(), sebelum + (k.Teks.isEmpty() ? 1 : 0));
        // Takes back what an accepted case saved, table by table, so the next one again starts
        // from a debt of 400. The cases buy only item C, so the rows of the first purchase, item
        // B, stay.
        conn().execute("DELETE FROM belidetail WHERE kodebarang = 'C'");
        conn().execute("DELETE FROM beli WHERE nofaktur <> '" + dibayar + "'");
        conn().execute("DELETE FROM kartu_stok WHERE kodebarang = 'C'");
        conn().execute("DELETE FROM barang_hpp WHERE kodebarang = 'C'");
        conn().execute("DELETE FROM stokakhir WHERE kodebarang = 'C'");
    }
    // An edited credit purchase of 500 counts with its new total only: 400 + 600.
    const QString edit = Simpan(Beli({Baris1("C", "5", "100")}, G1, SUP_BATAS, KREDIT));
    // The result is the number of the journal the purchase was entered in, and it is empty here
    // because there was none.
    EXPECT_EQ(UnpostingPembelian(conn(), edit), QString());
    TBeli ubah = Beli({Baris1("C", "6", "100")}, G1, SUP_BATAS, KREDIT);
    ubah.NoFaktur = edit;
    // Passes only if the stored 500 is left out: 400 + 600 = 1000, whereas counting both would
    // give 1500.
    EXPECT_EQ(Simpan(ubah), edit);
    EXPECT_EQ(Angka(conn(), "SELECT subtotal FROM beli WHERE nofaktur = '" + edit + "'"), D("600"));
    EXPECT_EQ(UnpostingPembelian(conn(), edit), QString());
    ubah.Baris[0].Qty = D("7");
    // One more piece makes 400 + 700 = 1100, so the limit applies to edits as well as to new
    // purchases.
    EXPECT_EQ(Tolakan([&] { Simpan(ubah); }), batas);
    CekInvarian();
}

// Re-saving a loaded purchase replaces its lines and re-posts it; the price-hiding
// window's re-save keeps the stored freight and its new purchase stores 0.
TEST_F(Pembelian, AReSaveReplacesTheLinesAndKeepsFreightWithoutIt) {
    TBeli b = Beli({Baris1("A", "2", "1000"), Baris1("B", "1", "100")});
    b.BiayaAngkut = D("700");
    const QString no = Simpan(b);
    // A saved purchase is posted, and a re-save is accepted only after unposting.
    UnpostingPembelian(conn(), no);
    TBeli khusus = Beli({Baris1("B", "4", "100")});
    khusus.NoFaktur = no;
    khusus.DenganAngkut = false;
    // The 99 is a marker. With DenganAngkut false it must be ignored, and it would be seen in the
    // table if it were not.
    khusus.BiayaAngkut = D("99");
    EXPECT_EQ(Simpan(khusus), no);
    // Freight is still the 700 of the first save, while the subtotal is the new 4 × 100 and the
    // purchase is posted again.
    EXPECT_EQ(Baris(conn(), "SELECT biayaangkut, posting, subtotal FROM beli"),
              QStringList{"700.0000|1|400.0000"});
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, qty FROM belidetail"), QStringList{"B|4.0000"});
    // A is no longer on the purchase. Its stock row stays and reads zero instead of being removed.
    EXPECT_EQ(Baris(conn(), "SELECT kodebarang, stok FROM stokakhir ORDER BY kodebarang"),
              (QStringList{"A|0.0000", "B|4.0000"}));
    TBeli baru = Beli({Baris1("C", "1", "10")});
    baru.DenganAngkut = false;
    baru.BiayaAngkut = D("99");
    const QString no2 = Simpan(baru);
    EXPECT_EQ(Angka(conn(), "SELECT biayaangkut FROM beli WHERE nofaktur = '" + no2 + "'"), D("0"));
    CekInvarian();
    // A loaded purchase posted or deleted meanwhile.
    EXPECT_EQ(Tolakan([&] { Simpan(khusus); }), QStringLiteral("Transaksi sudah diposting"));
    khusus.NoFaktur = QStringLiteral("BL-HILANG");
    EXPECT_EQ(Tolakan([&] { Simpan(khusus); }), QStringLiteral("Data tidak ditemukan"));
}

TEST_F(Pembelian, UnpostingThenPostingLeavesStockAndCostAsTheyWere) {
    // Sold before there is any stock, so five of the eight pieces bought next go to this
    // shortfall.
    Jual("J1", "A", "5", G1);
    const QString no = Simpan(Beli({Baris1("A", "8", "1000"), Baris1("B", "3", "100")}));
    // Marks the purchase as entered in the books, so that unposting has a journal to cancel.
    conn().execute("UPDATE beli SET posting_ak = 1, nojurnal = 'JU-7'");
    // Taken after the purchase and before the unposting, as the state that posting again has to
    // restore exactly.
    const QString citra = CitraStokHpp(conn());
    // Its units only settled an earlier shortfall: unposting reopens it.
    EXPECT_EQ(UnpostingPembelian(conn(), no), QStringLiteral("JU-7"));
    // Both flags are cleared, but the journal number stays on the purchase as a trace of the
    // cancelled entry.
    EXPECT_EQ(Baris(conn(), "SELECT posting, posting_ak, nojurnal FROM beli"), QStringList{"0|0|JU-7"});
    EXPECT_EQ(Baris(conn(), "SELECT qtydisesuaikan, disesuaikan FROM barang_hpp_minus"),
              QStringList{"0.0000|0"});
    // Unposting notes the cancelled journal together with the purchase it belonged to.
    EXPECT_EQ(Baris(conn(), "SELECT nojurnal, sumber, notrans FROM jurnalbatal"),
              QStringList{"JU-7|4|" + no});
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi = '" + no + "'").toInt(), 0);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp WHERE notrans = '" + no + "'").toInt(), 0);
    CekInvarian();
    PostingPembelian(conn(), no, HARI_INI);
    EXPECT_EQ(CitraStokHpp(conn()), citra);
    // Posting again restores stock and cost but leaves posting_ak at 0, so the purchase is not
    // taken as entered in the books.
    EXPECT_EQ(Baris(conn(), "SELECT posting, posting_ak, nojurnal FROM beli"), QStringList{"1|0|JU-7"});
    CekInvarian();
}

// Unposting refusals, each writing nothing.
TEST_F(Pembelian, UnpostingRefusals) {
    // Ten pieces are bought and one is sold right after. A single piece taken from the layer is
    // enough to block unposting.
    const QString dipakai = Simpan(Beli({Baris1("A", "10", "1000")}));
    Jual("J1", "A", "1", G1);
    const QString dibayar = Simpan(Beli({Baris1("B", "1", "100")}));
    // The flag is set directly, so the refusal is seen to depend on it and not on payment rows.
    conn().execute("UPDATE beli SET pembayaran = 1 WHERE nofaktur = '" + dibayar + "'");
    const QString diretur = Simpan(Beli({Baris1("C", "1", "10")}, G2));
    conn().execute("UPDATE beli SET retur = 1 WHERE nofaktur = '" + diretur + "'");
    const QString tt = Simpan(Beli({Baris1("B", "1", "100")}, G2));
    conn().execute("UPDATE belidetail SET status = 'TT' WHERE nofaktur = '" + tt + "'");
    const QString belum = Simpan(Beli({Baris1("C", "2", "10")}));
    UnpostingPembelian(conn(), belum);
    struct Kasus {
        const char* Nama;
        QString No;
        QString Teks;
    };
    const Kasus kasus[] = {
        {"consumed", dipakai, "Barang sudah digunakan di penjualan tidak dapat di unposting"},
        {"paid", dibayar, "Pembelian sudah diretur atau sudah ada pembayaran, tidak dapat di unposting"},
        {"returned", diretur, "Pembelian sudah diretur atau sudah ada pembayaran, tidak dapat di unposting"},
        {"trade-in", tt, "Barang TT dapat dirubah melalui penjualan"},
        {"not posted", belum, "Transaksi belum diposting"},
        {"gone", "BL-HILANG", "Data tidak ditemukan"}};
    // Taken after all the purchases and the sale are in place, so each refusal is compared with
    // the same state.
    const QString citra = CitraStokHpp(conn());
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        EXPECT_EQ(Tolakan([&] { UnpostingPembelian(conn(), k.No); }), k.Teks);
        EXPECT_EQ(CitraStokHpp(conn()), citra);
    }
    // Five purchases were saved and one was unposted during the setup. A sum of four shows that no
    // refused call changed a flag.
    EXPECT_EQ(Nilai(conn(), "SELECT SUM(posting) FROM beli").toInt(), 4);
    // Posting refusals: a posted purchase, and a trade-in purchase.
    EXPECT_EQ(Tolakan([&] { PostingPembelian(conn(), dipakai, HARI_INI); }),
              QStringLiteral("Transaksi sudah diposting"));
    // Set by hand because UnpostingPembelian refuses a trade-in. Without it the posting below
    // could be refused for being posted already.
    conn().execute("UPDATE beli SET posting = 0 WHERE nofaktur = '" + tt + "'");
    EXPECT_EQ(Tolakan([&] { PostingPembelian(conn(), tt, HARI_INI); }),
              QStringLiteral("Barang TT dapat dirubah melalui penjualan"));
}

TEST_F(Pembelian, DeletingAPurchase) {
    const QString no = Simpan(Beli({Baris1("A", "1", "1000")}));
    EXPECT_EQ(Tolakan([&] { HapusPembelian(conn(), no); }), QStringLiteral("Transaksi sudah diposting"));
    UnpostingPembelian(conn(), no);
    const QString dirujuk = Simpan(Beli({Baris1("B", "1", "100")}, G1, SUP, KREDIT));
    UnpostingPembelian(conn(), dirujuk);
    conn().execute("SET FOREIGN_KEY_CHECKS = 0");
    // An allocation that points at an unposted purchase, so that the refusal below comes from the
    // reference and not from the posting.
    conn().execute("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) VALUES "
                   "('BY1', 1, '" +
                   dirujuk + "', 50)");
    conn().execute("SET FOREIGN_KEY_CHECKS = 1");
    EXPECT_EQ(Tolakan([&] { HapusPembelian(conn(), dirujuk); }),
              QStringLiteral("Data sudah digunakan, jadi tidak bisa dihapus"));
    // The line is still there, so the refused delete did not remove the lines before it failed on
    // the header.
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM belidetail WHERE nofaktur = '" + dirujuk + "'").toInt(), 1);
    HapusPembelian(conn(), no);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM beli WHERE nofaktur = '" + no + "'").toInt(), 0);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM belidetail WHERE nofaktur = '" + no + "'").toInt(), 0);
    EXPECT_EQ(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi = '" + no + "'").toInt(), 0);
    EXPECT_EQ(Tolakan([&] { HapusPembelian(conn(), no); }), QStringLiteral("Data tidak ditemukan"));
    CekInvarian();
}

// The picker offers no trade-in purchase; the payment mode reads its own columns.
TEST_F(Pembelian, ThePickerData) {
    const QString biasa = Simpan(Beli({Baris1("A", "1", "1000")}, G1, SUP, KREDIT));
    const QString tt = Simpan(Beli({Baris1("B", "1", "100")}));
    // The status is changed after the save, which leaves an ordinary purchase in all other
    // respects.
    conn().execute("UPDATE belidetail SET status = 'TT' WHERE nofaktur = '" + tt + "'");
    db::Query pilih(&conn(), true);
    pilih.setSql(SqlPilihBeli());
    pilih.open();
    ASSERT_EQ(pilih.rowCount(), 1);
    EXPECT_EQ(pilih.asString("nofaktur"), biasa);
    // A statement of the payment's kind, with bound values.
    db::Query q(&conn(), true);
    // Adds two computed columns to the select list by replacing the start of the FROM clause: 1000
    // − 250 = 750 still owed and 250 being paid. If the wording of that clause changed, the
    // replacement would find nothing and the columns would be missing.
    q.setSql(SqlDataBeli(" WHERE bl.idsupplier = :s")
                 .replace("FROM `beli` bl",
                          ", 1000 - 250 AS sisaHutang, 250 AS totalygdibayarkan FROM `beli` bl"));
    q.setParam("s", SUP);
    q.open();
    ASSERT_FALSE(q.isEmpty());
    // DataBeliDari reads the row the query stands on, so the query is moved to the wanted purchase
    // first.
    ASSERT_TRUE(q.locate("nofaktur", biasa));
    const TDataBeli d = DataBeliDari(q, true);
    EXPECT_EQ(d.nofaktur, biasa);
    EXPECT_EQ(d.namasupplier, QStringLiteral("Pemasok"));
    EXPECT_EQ(d.asalgudang, QStringLiteral("Etalase"));
    EXPECT_EQ(d.total, D("1000"));
    EXPECT_EQ(d.sisaHutang, D("750"));
    EXPECT_EQ(d.totalygdibayarkan, D("250"));
    EXPECT_EQ(d.tanggal, TGL);
}

// A failure after the header and lines are written (here a trigger that raises on
// the stock card) leaves no row anywhere, and the number stays unused.
TEST_F(Pembelian, AFailureLateInTheSaveLeavesNothingAndTheNumberUnused) {
    conn().execute("CREATE TRIGGER uji_gagal BEFORE INSERT ON kartu_stok FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'gagal uji'");
    // The destructor drops the trigger even when the test leaves early; left in place, it would
    // make each later test that writes a stock card fail. IF EXISTS lets it run after the explicit
    // drop below.
    struct Hapus {
        ~Hapus() { BeliTest::conn().execute("DROP TRIGGER IF EXISTS uji_gagal"); }
    } hapus;
    try {
        Simpan(Beli({Baris1("A", "2", "10"), Baris1("B", "1", "10")}));
        // Reached only when no error was raised, which would mean the trigger did not fire and the
        // checks below prove nothing.
        ADD_FAILURE() << "saved";
    } catch (const db::DbError& e) {
        // Makes sure it was the trigger that stopped the save and not some earlier database error.
        EXPECT_TRUE(e.message().contains("gagal uji")) << e.message().toStdString();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(Nilai(conn(), "SELECT (SELECT COUNT(*) FROM beli) + (SELECT COUNT(*) FROM belidetail) + "
                            "(SELECT COUNT(*) FROM kartu_stok) + (SELECT COUNT(*) FROM barang_hpp) + "
                            "(SELECT COUNT(*) FROM stokakhir WHERE stok <> 0)")
                  .toInt(),
              0);
    // Dropped here already, because the save that follows has to succeed and take the number the
    // failed one gave back.
    conn().execute("DROP TRIGGER uji_gagal");
    EXPECT_TRUE(Simpan(Beli({Baris1("A", "1", "10")})).endsWith(QStringLiteral("0001")));
}
} // namespace

} // namespace pembelian_test
