/*
 * Takes spreadsheet imports from a written file to the rows they leave in the database. Impor is
 * the shared path: Lembar writes and reads back a sheet, CekLembar checks it into a TDataImpor,
 * and one of two savers stores that. The opening stock is stored within a transaction that the
 * caller opens and commits, whereas the other imports commit as they go, so a failure there keeps
 * the earlier rows. Refusals come back as text to compare, and Jejak takes checksums before and
 * after to show that nothing was written.
 */
#include "BarangFixture.h"
#include "inventory/InvarianStok.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/StokHppUnit.h"
#include "masterdata/ImportData.h"
#include "platform/DbTransaction.h"
#include "support/ImportSheet.h"
#include "support/TestDatabase.h"
#include <QTemporaryDir>
#include <thread>

using namespace barangtest;
using namespace importsheet;

namespace {

// Reads the literal as UTF-8; the accented letters and emoji in the sheets and messages would be
// garbled if it were taken as Latin-1.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

class Import : public BarangTest {
protected:
    // Holds the written sheets and removes them when the test object goes.
    QTemporaryDir dir;
    // Numbers the files, so a test that builds several sheets does not write over an earlier one.
    int nomor = 0;

    void SetUp() override {
        BarangTest::SetUp();
        // The server refuses TRUNCATE on a table that foreign keys refer to, so the checks are off
        // for these two tables and on again right after. Emptying them also restarts their id
        // counters.
        conn().execute(S("SET FOREIGN_KEY_CHECKS = 0"));
        for (const char* t : {"karyawan", "pelanggan"})
            conn().execute(S("TRUNCATE TABLE `%1`").arg(QLatin1String(t)));
        conn().execute(S("SET FOREIGN_KEY_CHECKS = 1"));
        // Removes triggers that an earlier test left behind; the one in
        // OpeningStockFailureWritesNothing is not dropped there. A test that adds a trigger should
        // name it gagal_ plus one of these tables, or it will go on refusing rows in later tests.
        for (const char* t : {"merk", "tipe", "pelanggan", "stoktaking_detail", "barang"})
            conn().execute(S("DROP TRIGGER IF EXISTS gagal_%1").arg(QLatin1String(t)));
    }

    // Goes through a real .xls file, so numbers, texts and empty cells reach the check as the
    // reader delivers them and not as the test typed them.
    xls::TLembar Lembar(const std::vector<Row>& rows) {
        const QString f = Tulis(dir.filePath(S("s%1.xls").arg(++nomor)), Workbook(rows));
        return xls::BacaLembar(f, S("Sheet1"));
    }
    // A fixed date instead of today's lets OpeningStock expect an exact document date.
    static TPenyimpanImpor Oleh() { return TPenyimpanImpor{1, 1, QDate(2026, 12, 17)}; }

    // Checks and writes as the window does; returns the refusal's text, empty on success.
    QString Impor(NImpor m, const std::vector<Row>& rows, db::Connection* c = nullptr) {
        db::Connection& cn = c ? *c : conn();
        try {
            const TImporDef& def = ImporDef(m);
            const TDataImpor data = CekLembar(cn, def, Lembar(rows));
            // The opening stock is one document and needs a transaction around it. If the save
            // throws, commit is not reached, and leaving the block undoes what was written. The
            // other imports are called without one because they commit by themselves.
            if (m == NImpor::imStokAwal) {
                db::Transaction t(cn);
                SimpanImporStokAwal(cn, data, Oleh());
                t.commit();
            } else
                SimpanImpor(cn, def, data, Oleh());
        } catch (const std::exception& e) {
            // The text is decoded as UTF-8 because some of the expected messages quote an emoji
            // from the sheet.
            return QString::fromUtf8(e.what());
        }
        return {};
    }
    // Joins the server's checksums of the tables an import may touch, so two equal results mean
    // unchanged contents. tempnomor is among them, which makes a document number that was drawn
    // and not given back show up as well. The value has a meaning only when compared with another
    // one from the same test.
    QString Jejak() {
        QStringList out;
        for (const char* t : {"karyawan", "pelanggan", "supplier", "kategori", "satuan", "merk", "tipe",
                              "barang", "barang_harga", "stoktaking", "stoktaking_detail", "kartu_stok",
                              "stokakhir", "barang_hpp", "tempnomor"})
            out << Baris(conn(), S("CHECKSUM TABLE `%1`").arg(QLatin1String(t))).join(S(";"));
        return out.join(S("\n"));
    }
};

// Lets a row be written as a brace list of mixed values. Sel() stands for an empty cell and B({})
// for an empty row.
Row B(std::initializer_list<QVariant> v) {
    return Row(v);
}

} // namespace

// Saving the same three-row sheet twice gives the same rows: every row is found by
// its key the second time and updated with the same values.
TEST_F(Import, SameSheetTwiceGivesTheSameRows) {
    // Each case names the import, its table, the columns to compare and a sheet that starts with
    // its header row. The columns are found by header and not by position: the employee sheet here
    // puts the birth date before the address, while the one in EmployeeFoundByNik has it after the
    // place of birth.
    const struct {
        NImpor m;
        const char* tabel;
        const char* kolom; // compared columns
        std::vector<Row> rows;
    } cases[] = {
        {NImpor::imKaryawan,
         "karyawan",
         "idkaryawan, nik, noktp, nama, jnskelamin, tgllahir, goldarah",
         {B({S("NO"), S("NIK"), S("NoKTP"), S("Nama"), S("Jenis Kelamin"), S("Tanggal Lahir"), S("GolDarah"),
             S("Alamat"), S("Tempat Lahir"), S("Telp")}),
          B({1, S("K01"), S("3201"), S("Ani"), S("Perempuan"), 36000, S("A"), S("Jl. A"), S("Bogor"), 811}),
          B({2, S("K02"), Sel(), S("Budi"), S("laki-laki"), S("1990-05-01"), S("O"), Sel(), Sel(), Sel()}),
          B({3, S("K03"), S("3203"), S("Cici"), Sel(), Sel(), Sel(), Sel(), Sel(), Sel()})}},
        {NImpor::imPelanggan,
         "pelanggan",
         "idpelanggan, noktp, nama, jeniskelamin, maxpiutang, member, diskon_persen",
         {B({S("NoKTP"), S("Nama Pelanggan"), S("Jenis Kelamin"), S("Alamat"), S("Telp"), S("Pekerjaan"),
             S("Max Piutang"), S("Member"), S("Diskon(%)")}),
          B({S("P1"), S("Ani"), S("Perempuan"), S("Jl. A"), 811, S("Guru"), 1500000, 1, 2.5}),
          B({8991234567891.0, S("Budi"), Sel(), Sel(), Sel(), Sel(), Sel(), Sel(), Sel()}),
          B({S("P3"), S("Cici"), S("Laki-laki"), S("Jl. C"), S("0812"), S("Dagang"), S("250.75"), 0, 0})}},
        {NImpor::imSuplier,
         "supplier",
         "idsupplier, nama, alamat, telp, maxhutang",
         {B({S("nama"), S("alamat"), S("penanggungjawab"), S("hppenanggungjawab"), S("telp"), S("fax"),
             S("maxhutang")}),
          B({S("Pemasok Jaya"), S("Jl. Baru"), S("Ani"), S("0811"), S("021"), S("022"), 5000000}),
          B({S("CV Dua"), Sel(), Sel(), Sel(), Sel(), Sel(), Sel()}),
          B({S("PT Tiga"), S("Jl. T"), Sel(), Sel(), Sel(), Sel(), S("12.5")})}},
        {NImpor::imKategori,
         "kategori",
         "idkategori, tipe, KodeKategori, kategori",
         {B({S("Kode Kategori"), S("Kategori"), S("Jenis Transaksi")}),
          B({S("MKN"), S("Makanan Ringan"), S("Barang")}), B({S("MNM"), S("Minuman"), S("barang")}),
          B({S("CUCI"), S("Cuci"), S("Jasa")})}},
        {NImpor::imSatuan,
         "satuan",
         "idsatuan, kode, satuan",
         {B({S("Kode"), S("Satuan")}), B({S("PCS"), S("Pieces")}), B({S("KG"), S("Kilogram")}),
          B({S("LTR"), S("Liter")})}},
        {NImpor::imMerk, "merk", "idmerk, merk", {B({S("Merk")}), B({S("A")}), B({S("B")}), B({S("C")})}},
        {NImpor::imTipe, "tipe", "idtipe, tipe", {B({S("Tipe")}), B({S("A")}), B({S("B")}), B({S("C")})}},
    };
    for (const auto& c : cases) {
        // Sorting by column 1 means sorting by the id, which is why each column list begins with
        // it. A row that was deleted and added again under a new id would therefore show up as a
        // difference.
        const QString sql =
            S("SELECT %1 FROM %2 ORDER BY 1").arg(QLatin1String(c.kolom), QLatin1String(c.tabel));
        const int awal = Nilai(conn(), S("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.tabel))).toInt();
        ASSERT_EQ(Impor(c.m, c.rows), QString()) << c.tabel;
        const QStringList pertama = Baris(conn(), sql);
        ASSERT_EQ(Impor(c.m, c.rows), QString()) << c.tabel;
        EXPECT_EQ(Baris(conn(), sql), pertama) << c.tabel;
        // A sheet row can match one that is already in the table, so three rows add at most three.
        // The supplier sheet shows it: Pemasok Jaya is already there, so the table ends at 3.
        EXPECT_LE(pertama.size(), awal + 3) << c.tabel;
        EXPECT_GE(pertama.size(), 3) << c.tabel;
    }
    // Employees: an empty NoKTP is NULL, an empty birth date 30 December 1899, a day
    // number counts from 1899-12-30; the gender is written as listed.
    EXPECT_EQ(Baris(conn(),
                    S("SELECT nik, IFNULL(noktp, 'NULL'), jnskelamin, tgllahir FROM karyawan ORDER BY nik")),
              (QStringList{S("K01|3201|Perempuan|1998-07-24"), S("K02|NULL|Laki-laki|1990-05-01"),
                           S("K03|3203|<null>|1899-12-30")}));
    // The cell holds a number of 13 digits; it must become text without an exponent or a decimal
    // part.
    EXPECT_EQ(Nilai(conn(), S("SELECT noktp FROM pelanggan WHERE nama = 'Budi'")), S("8991234567891"));
    // Here the cell is text, and "250.75" with a decimal point is accepted as a number.
    // CheckTheSheetFirst shows that "1,5" is not.
    EXPECT_EQ(Nilai(conn(), S("SELECT maxpiutang FROM pelanggan WHERE noktp = 'P3'")), S("250.7500"));
    // The supplier's maximum debt is a number; an existing supplier is updated by name.
    EXPECT_EQ(Baris(conn(), S("SELECT idsupplier, alamat, maxhutang FROM supplier ORDER BY idsupplier")),
              (QStringList{S("1|Jl. Baru|5000000.0000"), S("2||0.0000"), S("3|Jl. T|12.5000")}));
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) FROM supplier")), S("3"));
}

// An existing brand stays as it is, whatever case the sheet writes it in.
TEST_F(Import, ExistingBrandStays) {
    // "merk satu " differs from the stored brand in case and by a trailing space and still counts
    // as the same. The stored spelling is kept, and only Baru is added.
    ASSERT_EQ(Impor(NImpor::imMerk, {B({S("Merk")}), B({S("merk satu ")}), B({S("Baru")})}), QString());
    EXPECT_EQ(Baris(conn(), S("SELECT idmerk, merk FROM merk ORDER BY idmerk")),
              (QStringList{S("1|Merk Satu"), S("2|Baru")}));
}

// New items get keys from sp_kode and a level-1 price in their base unit; a second
// import updates the same items and keeps what the sheet does not carry.
TEST_F(Import, ItemsKeepTheirKeysAndOtherPrices) {
    // Category and unit are given by code, type and brand by name, and case does not matter: "mkn"
    // and "pcs" are found. The service A2 may leave its category empty, whereas goods without one
    // are refused in CheckTheSheetFirst.
    const std::vector<Row> rows{
        B({S("Kode Barang"), S("Barcode"), S("Nama Barang"), S("Memo"), S("Jenis Transaksi"),
           S("Harga Pokok"), S("Harga Jual"), S("Berpajak"), S("Multi Satuan"), S("Konsinyasi"), S("Tutup"),
           S("Kode Kategori"), S("Tipe"), S("Merk"), S("Kode Satuan")}),
        B({S("A1"), 8991234567891.0, S("Apel"), S("m"), S("Barang"), 1000, 1500, 1, 0, 0, 0, S("mkn"),
           S("Tipe Satu"), S("Merk Satu"), S("BOX")}),
        B({S("A2"), Sel(), S("Servis"), Sel(), S("Jasa"), 0, 20000, 0, 0, 0, 0, Sel(), Sel(), Sel(),
           S("PCS")}),
        B({S("A3"), Sel(), S("Jeruk"), Sel(), S("Barang"), 700, 900.5, 0, 1, 1, 1, S("MKN"), Sel(), Sel(),
           S("pcs")})};
    ASSERT_EQ(Impor(NImpor::imBarang, rows), QString());
    // The inner join on level 1 drops an item that has no such price, so the three rows demanded
    // below also show that each item got one.
    const QString sql =
        S("SELECT b.kodebarang, b.kode, b.Barcode, b.nama, b.grup, b.hargapokok, b.berpajak, "
          "b.multisatuan, b.tutup, IFNULL(b.idkategori, 'N'), IFNULL(b.idtipe, 'N'), "
          "IFNULL(b.idmerk, 'N'), b.idsatuan, b.bonus, h.hargajual, h.idsatuan FROM barang b "
          "JOIN barang_harga h ON h.kodebarang = b.kodebarang AND h.idharga = 1 ORDER BY b.kode");
    const QStringList pertama = Baris(conn(), sql);
    // The lines below index into the list, so the test has to stop here if rows are missing.
    ASSERT_EQ(pertama.size(), 3);
    // The generated key is cut off because its value is not predicted. The price 1500 is stored
    // for unit 2, the item's own base unit BOX, so nothing is divided.
    EXPECT_EQ(pertama[0].section(S("|"), 1),
              S("A1|8991234567891|Apel|Barang|1000|1|0|0|1|1|1|2|0|1500.0000|2"));
    EXPECT_EQ(pertama[1].section(S("|"), 1), S("A2||Servis|Jasa|0|0|0|0|N|N|N|1|0|20000.0000|1"));
    // Keys drawn by sp_kode, one per new item.
    EXPECT_EQ(Baris(conn(), S("SELECT COUNT(DISTINCT kodebarang), MIN(kodebarang <> '') FROM barang")),
              QStringList{S("3|1")});
    // The counter has moved by one for each of the three new items.
    EXPECT_EQ(Nilai(conn(), S("SELECT noakhir FROM tempnomor WHERE tabel = 'Barang'")), S("3"));
    // A level-2 price and the bonus flag set meanwhile survive the next import.
    const QString a1 = pertama[0].section(S("|"), 0, 0);
    // Written past the import, as a user might do between two imports; the sheet has no column for
    // either value.
    conn().execute(S("INSERT INTO barang_harga VALUES (:k, 2, 1400, 2)"), {{S("k"), a1}});
    conn().execute(S("UPDATE barang SET bonus = 1 WHERE kodebarang = :k"), {{S("k"), a1}});
    ASSERT_EQ(Impor(NImpor::imBarang, rows), QString());
    QStringList kedua = Baris(conn(), sql);
    kedua[0].replace(S("|1|1500.0000|"), S("|0|1500.0000|"));
    EXPECT_EQ(kedua, pertama);
    // The three level 1 prices plus the level 2 price added by hand; the second import has neither
    // removed nor doubled one.
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) FROM barang_harga")), S("4"));
    // Importing items must not create a stock document.
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) FROM stoktaking")), S("0"));
}

// The employee of the row's NIK is updated, whatever "NO" says; another employee
// with that id stays untouched.
TEST_F(Import, EmployeeFoundByNik) {
    conn().execute(S("INSERT INTO karyawan (idkaryawan, nik, noktp, nama) VALUES (5, 'K1', '11', 'Lama'), "
                     "(7, 'K2', '22', 'Lain')"));
    // The NIK "k1 " matches the stored K1 despite its case and trailing space, and K1 keeps its
    // spelling. "NO" says 7, which is the id of K2, but employee 5 is the one that gets the new
    // name.
    ASSERT_EQ(Impor(NImpor::imKaryawan,
                    {B({S("NO"), S("NIK"), S("NoKTP"), S("Nama"), S("Jenis Kelamin"), S("Alamat"),
                        S("Tempat Lahir"), S("Tanggal Lahir"), S("Telp"), S("GolDarah")}),
                     B({7, S("k1 "), S("11"), S("Baru"), Sel(), Sel(), Sel(), Sel(), Sel(), Sel()})}),
              QString());
    EXPECT_EQ(Baris(conn(), S("SELECT idkaryawan, nik, noktp, nama FROM karyawan ORDER BY idkaryawan")),
              (QStringList{S("5|K1|11|Baru"), S("7|K2|22|Lain")}));
}

// Each fault stops the save before the first write with the member's message, the
// row and column and the reason; nothing at all is written.
TEST_F(Import, CheckTheSheetFirst) {
    const Row hPelanggan = B({S("NoKTP"), S("Nama Pelanggan"), S("Jenis Kelamin"), S("Alamat"), S("Telp"),
                              S("Pekerjaan"), S("Max Piutang"), S("Member"), S("Diskon(%)")});
    // Builds a customer row with just the cells the cases vary. The order must follow hPelanggan:
    // the maximum debt is the seventh cell and the member flag the eighth.
    auto pel = [](QVariant ktp, QVariant nama, QVariant maks = Sel(), QVariant member = Sel()) {
        return B({ktp, nama, Sel(), Sel(), Sel(), Sel(), maks, member, Sel()});
    };
    const Row hBarang =
        B({S("Kode Barang"), S("Barcode"), S("Nama Barang"), S("Memo"), S("Jenis Transaksi"),
           S("Harga Pokok"), S("Harga Jual"), S("Berpajak"), S("Multi Satuan"), S("Konsinyasi"), S("Tutup"),
           S("Kode Kategori"), S("Tipe"), S("Merk"), S("Kode Satuan")});
    // Builds an item row that passes the check unless an argument spoils it. The name is "Nama "
    // plus the code, which is how the messages below come to say "Nama B2".
    auto brg = [](const char* kode, QVariant kat, QVariant satuan, QVariant jual = 100,
                  QVariant merk = Sel()) {
        return B({S(kode), Sel(), S("Nama ") + S(kode), Sel(), S("Barang"), 10, jual, 0, 0, 0, 0, kat, Sel(),
                  merk, satuan});
    };
    const Row hKaryawan = B({S("NO"), S("NIK"), S("NoKTP"), S("Nama"), S("Jenis Kelamin"), S("Alamat"),
                             S("Tempat Lahir"), S("Tanggal Lahir"), S("Telp"), S("GolDarah")});
    // Builds an employee row in the order of hKaryawan; gender and birth date are the cells under
    // test.
    auto kar = [](const char* nik, QVariant jk, QVariant tgl) {
        return B({Sel(), S(nik), Sel(), S("Nama"), jk, Sel(), Sel(), tgl, Sel(), Sel()});
    };
    const Row hStok = B({S("Kode Barang"), S("TempatWadah"), S("Jumlah Ada"), S("Harga Pokok"), S("Memo")});
    // X1 has to exist, so that the opening stock cases fail on the fault they are about and not on
    // an unknown item. It is saved before the checksums are taken and so belongs to the state that
    // must not change.
    SimpanBarang(conn(), BarangBaru(S("X1"), S("Satu")), Penyimpan());
    const QString sebelum = Jejak();
    // A message holds the key or name of the faulty row as typed, then the sheet row and the
    // column header. The header is row 1, so the first data row is 2, and a missing column is
    // reported on row 1. Duplicates ignore case and trailing blanks: "a1 " in row 4 clashes with
    // "A1" in row 3. For the opening stock the key is item and warehouse together, so "x1" with
    // "etalase" repeats row 2.
    const struct {
        NImpor m;
        std::vector<Row> rows;
        const char* pesan;
    } cases[] = {
        {NImpor::imPelanggan,
         {B({S("NoKTP"), S("Alamat")}), B({S("P1"), S("x")})},
         "Menemukan kesalahan pada data pelanggan noktp = \r\nBaris 1, kolom \"Nama Pelanggan\": tidak ada "
         "pada sheet"},
        {NImpor::imPelanggan,
         {hPelanggan, pel(S("P1"), S("Ani")), pel(S("A1"), S("Budi")), pel(S("a1 "), S("Cici"))},
         "Menemukan kesalahan pada data pelanggan noktp = a1 \r\nBaris 4, kolom \"NoKTP\": sama dengan baris "
         "3"},
        {NImpor::imPelanggan,
         {hPelanggan, pel(S("P1"), S("Ani")), pel(S("P2"), S("Budi")), pel(Sel(), S("Cici"))},
         "Menemukan kesalahan pada data pelanggan noktp = \r\nBaris 4, kolom \"NoKTP\": harus diisi"},
        {NImpor::imPelanggan,
         {hPelanggan, pel(S("P1"), S("Ani")), pel(S("P2"), S("Budi")), pel(S("P3"), S("Cici"), S("1,5"))},
         "Menemukan kesalahan pada data pelanggan noktp = P3\r\nBaris 4, kolom \"Max Piutang\": bukan angka"},
        {NImpor::imPelanggan,
         {hPelanggan, pel(S("P1"), S("Ani")), pel(S("P2"), S("Budi")), pel(S("P3"), S("Cici"), Sel(), 2)},
         "Menemukan kesalahan pada data pelanggan noktp = P3\r\nBaris 4, kolom \"Member\": harus 0 atau 1"},
        {NImpor::imPelanggan,
         {hPelanggan, pel(S("P1"), S("Ani")), pel(S("P2"), S("Budi")), pel(S("P3"), S("Cici"), Sel(), 0.5)},
         "Menemukan kesalahan pada data pelanggan noktp = P3\r\nBaris 4, kolom \"Member\": bukan bilangan "
         "bulat"},
        {NImpor::imPelanggan,
         {hPelanggan, pel(S("P1"), S("Ani")), pel(S("P2"), QString(51, QLatin1Char('n')))},
         "Menemukan kesalahan pada data pelanggan noktp = P2\r\nBaris 3, kolom \"Nama Pelanggan\": terlalu "
         "panjang, "
         "paling banyak 50 karakter"},
        {NImpor::imKaryawan,
         {hKaryawan, kar("K1", Sel(), Sel()), kar("K2", S("L"), Sel())},
         "Menemukan kesalahan pada data karyawan nik = K2\r\nBaris 3, kolom \"Jenis Kelamin\": harus salah "
         "satu dari "
         "Laki-laki, Perempuan"},
        {NImpor::imKaryawan,
         {hKaryawan, kar("K1", Sel(), S("2001-02-03")), kar("K2", Sel(), S("kemarin"))},
         "Menemukan kesalahan pada data karyawan nik = K2\r\nBaris 3, kolom \"Tanggal Lahir\": bukan "
         "tanggal"},
        {NImpor::imSatuan,
         {B({S("Kode"), S("Satuan")}), B({S("KG"), S("Kilo")}), B({S("PANJANG"), S("Terlalu")})},
         "Menemukan kesalahan pada data satuan = Terlalu\r\nBaris 3, kolom \"Kode\": terlalu panjang, paling "
         "banyak 5 "
         "karakter"},
        {NImpor::imBarang,
         {hBarang, brg("B1", S("MKN"), S("PCS")), brg("B2", S("MKN"), S("XX"))},
         "Menemukan kesalahan pada data barang = Nama B2\r\nBaris 3, kolom \"Kode Satuan\": \"XX\" tidak "
         "ditemukan"},
        {NImpor::imBarang,
         {hBarang, brg("B1", S("MKN"), S("PCS")), brg("B2", Sel(), S("PCS"))},
         "Menemukan kesalahan pada data barang = Nama B2\r\nBaris 3, kolom \"Kode Kategori\": harus diisi"},
        {NImpor::imBarang,
         {hBarang, brg("B1", S("MKN"), S("PCS")), brg("B2", S("MKN"), S("PCS"), -1)},
         "Menemukan kesalahan pada data barang = Nama B2\r\nBaris 3, kolom \"Harga Jual\": tidak boleh "
         "kurang dari 0"},
        {NImpor::imBarang,
         {hBarang, brg("B1", S("MKN"), S("PCS")), brg("B2", S("MKN"), S("PCS"), 1, S("Tak Ada"))},
         "Menemukan kesalahan pada data barang = Nama B2\r\nBaris 3, kolom \"Merk\": \"Tak Ada\" tidak "
         "ditemukan"},
        {NImpor::imBarang,
         {hBarang, brg("B1", S("MKN"), Sel())},
         "Menemukan kesalahan pada data barang = Nama B1\r\nBaris 2, kolom \"Kode Satuan\": harus diisi"},
        // Once stored as "Roti ? Emoji" without a word.
        {NImpor::imBarang,
         {hBarang, brg("B1", S("MKN"), S("PCS")),
          B({S("B2"), Sel(), S("Roti 😀 Emoji"), Sel(), S("Barang"), 10, 100, 0, 0, 0, 0, S("MKN"), Sel(),
             Sel(), S("PCS")})},
         "Menemukan kesalahan pada data barang = Roti 😀 Emoji\r\nBaris 3, kolom \"Nama Barang\": Teks tidak "
         "boleh berisi karakter 😀"},
        {NImpor::imBarang,
         {hBarang, brg("B1", S("MKN"), S("PCS"), 100, S("Merk🍞"))},
         "Menemukan kesalahan pada data barang = Nama B1\r\nBaris 2, kolom \"Merk\": Teks tidak boleh berisi "
         "karakter 🍞"},
        {NImpor::imStokAwal,
         {hStok, B({S("X1"), S("Etalase"), 5, 100, Sel()}), B({S("ZZ"), S("Etalase"), 5, 100, Sel()})},
         "Menemukan kesalahan pada data stok awal kode barang = ZZ\r\nBaris 3, kolom \"Kode Barang\": \"ZZ\" "
         "tidak "
         "ditemukan"},
        {NImpor::imStokAwal,
         {hStok, B({S("X1"), S("Etalase"), 5, 100, Sel()}), B({S("X1"), S("Gudang"), 5, 100, Sel()})},
         "Menemukan kesalahan pada data stok awal kode barang = X1\r\nBaris 3, kolom \"TempatWadah\": "
         "\"Gudang\" "
         "tidak ditemukan"},
        {NImpor::imStokAwal,
         {hStok, B({S("X1"), S("Etalase"), 5, 100, Sel()}), B({S("x1"), S("etalase"), 2, 100, Sel()})},
         "Menemukan kesalahan pada data stok awal kode barang = x1\r\nBaris 3, kolom \"Kode Barang\": sama "
         "dengan baris "
         "2"},
        {NImpor::imStokAwal,
         {hStok, B({S("X1"), S("Etalase"), 5, -100, Sel()})},
         "Menemukan kesalahan pada data stok awal kode barang = X1\r\nBaris 2, kolom \"Harga Pokok\": tidak "
         "boleh "
         "kurang dari 0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Impor(c.m, c.rows), S(c.pesan));
        // The cases share one set of checksums taken before the loop, because none of them may
        // write. One that did would make the later ones fail here too.
        EXPECT_EQ(Jejak(), sebelum) << c.pesan;
    }
    // The refusal says where: the row among the loaded ones and the column's header.
    try {
        // Calls the check directly, since Impor would reduce the exception to its text. The empty
        // row B({}) is not loaded but still counts as a sheet row: B2 is at index 1 among the
        // loaded rows, counted from 0, and is named as row 4.
        CekLembar(conn(), ImporDef(NImpor::imBarang),
                  Lembar({hBarang, brg("B1", S("MKN"), S("PCS")), B({}), brg("B2", S("MKN"), S("XX"))}));
        // Reached only if the faulty sheet was accepted.
        ADD_FAILURE();
    } catch (const EImpor& e) {
        EXPECT_EQ(e.Baris(), 1);
        EXPECT_EQ(e.Header(), S("Kode Satuan"));
        EXPECT_TRUE(e.message().contains(S("Baris 4,")));
    }
}

// Rows commit one by one: a row the server refuses stops the save with the
// member's message naming it, the rows before it stay; a save after the fix adds
// no duplicate.
TEST_F(Import, RowCommitsStopAtTheFailingRow) {
    // "Ketiga" is a valid brand to the check, so the refusal comes from the server in the middle
    // of the save. SQLSTATE 45000 raised by SIGNAL reaches the client as error 1644, the code in
    // the expected message.
    conn().execute(
        S("CREATE TRIGGER gagal_merk BEFORE INSERT ON merk FOR EACH ROW "
          "IF NEW.merk = 'Ketiga' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'; END IF"));
    const std::vector<Row> rows{B({S("Merk")}), B({S("Pertama")}), B({S("Kedua")}), B({S("Ketiga")}),
                                B({S("Keempat")})};
    const QString pesan = Impor(NImpor::imMerk, rows);
    // The server's refusal in the words every box uses, never its bare text.
    EXPECT_EQ(pesan,
              S("Menemukan kesalahan pada data merk = Ketiga\r\nTerjadi kesalahan \r\nPesan : ditolak\r\n"
                "Kode : 1644"));
    // Keempat is missing although nothing is wrong with it: the save stops at the failing row and
    // does not skip it.
    EXPECT_EQ(Baris(conn(), S("SELECT merk FROM merk ORDER BY idmerk")),
              (QStringList{S("Merk Satu"), S("Pertama"), S("Kedua")}));
    conn().execute(S("DROP TRIGGER gagal_merk"));
    // The same sheet again: Pertama and Kedua are found by name, so two rows are added and each
    // brand appears once.
    EXPECT_EQ(Impor(NImpor::imMerk, rows), QString());
    EXPECT_EQ(Baris(conn(), S("SELECT merk FROM merk ORDER BY idmerk")),
              (QStringList{S("Merk Satu"), S("Pertama"), S("Kedua"), S("Ketiga"), S("Keempat")}));
}

// Items are written a few hundred to a transaction; a batch the server refuses is
// written again row by row, so the save stops at the failing row as it would row
// by row: the rows before it stay (with keys numbered on without a gap), the
// failing one is named, and a save after the fix adds the rest without duplicates.
TEST_F(Import, ItemBatchesStopAtTheFailingRow) {
    // C700 lies well inside the sheet, so whole batches are committed before the refusal and valid
    // rows share a batch with the refused one.
    conn().execute(
        S("CREATE TRIGGER gagal_barang BEFORE INSERT ON barang FOR EACH ROW "
          "IF NEW.kode = 'C700' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'; END IF"));
    std::vector<Row> rows{
        B({S("Kode Barang"), S("Nama Barang"), S("Jenis Transaksi"), S("Harga Pokok"), S("Harga Jual"),
           S("Kode Kategori"), S("Kode Satuan"), S("Barcode"), S("Memo"), S("Berpajak"), S("Multi Satuan"),
           S("Konsinyasi"), S("Tutup"), S("Tipe"), S("Merk")})};
    // The price equals the number in the code, which lets one query check each price against its
    // item: C15 must cost 15.
    for (int i = 1; i <= 1200; ++i)
        rows.push_back(B({S("C%1").arg(i), S("Nama %1").arg(i), S("Barang"), 10, i, S("MKN"), S("PCS"), Sel(),
                          Sel(), 0, 0, 0, 0, Sel(), Sel()}));
    const QString sebelum = Nilai(conn(), S("SELECT COUNT(*) FROM barang"));
    // Reads the last number drawn for items, taken before the import and again at the end.
    const auto nomor = [&] {
        return Nilai(conn(),
                     S("SELECT IFNULL(noakhir, 0) FROM tempnomor WHERE tabel = 'Barang' ORDER BY idnomor "
                       "LIMIT 1"))
            .toInt();
    };
    const int awal = nomor();
    const QString pesan = Impor(NImpor::imBarang, rows);
    // The message has to name the item itself, not just the batch it was written in.
    EXPECT_TRUE(pesan.contains(S("ditolak")) && pesan.contains(S("Nama 700"))) << pesan.toStdString();
    // 699 is exactly the rows before C700. Fewer would mean that valid rows of the refused batch
    // were lost with it.
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) FROM barang WHERE kode LIKE 'C%'")), S("699"));
    EXPECT_EQ(
        Nilai(conn(), S("SELECT COUNT(*) FROM barang_harga h JOIN barang b USING (kodebarang) "
                        "WHERE b.kode LIKE 'C%' AND h.idharga = 1 AND h.hargajual = SUBSTRING(b.kode, 2)")),
        S("699"));
    conn().execute(S("DROP TRIGGER gagal_barang"));
    // The second run finds 699 items by their codes and adds the other 501, which makes 1200.
    EXPECT_EQ(Impor(NImpor::imBarang, rows), QString());
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) - ") + sebelum + S(" FROM barang")), S("1200"));
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(DISTINCT kodebarang) FROM barang WHERE kode LIKE 'C%'")),
              S("1200"));
    // The keys follow on from the numbering without a gap for the refused batch.
    EXPECT_EQ(nomor(), awal + 1200);
}

// Quotes, backslashes, non-ASCII and full-length texts reach the table as typed.
TEST_F(Import, HostileTextsStoredVerbatim) {
    // Padded to exactly 50 characters, the longest customer name accepted; CheckTheSheetFirst has
    // 51 refused. Padding does not shorten, so the text before it must stay below the limit.
    const QString nama = S("O'Brien \\\" ' ; -- Ñandú ümlaut ").leftJustified(50, QLatin1Char('x'));
    const QString alamat =
        S("Jl. 'A'\\n\\\\; DROP TABLE pelanggan; -- ").leftJustified(100, QLatin1Char('z'));
    // The occupation is the word "null", which must be stored as four letters and not as an SQL
    // NULL.
    ASSERT_EQ(Impor(NImpor::imPelanggan,
                    {B({S("NoKTP"), S("Nama Pelanggan"), S("Alamat"), S("Jenis Kelamin"), S("Telp"),
                        S("Pekerjaan"), S("Max Piutang"), S("Member"), S("Diskon(%)")}),
                     B({S("K'1\\"), nama, alamat, Sel(), Sel(), S("null"), Sel(), Sel(), Sel()})}),
              QString());
    EXPECT_EQ(Baris(conn(), S("SELECT noktp, nama, alamat, pekerjaan FROM pelanggan")),
              QStringList(QStringList({S("K'1\\"), nama, alamat, S("null")}).join(S("|"))));
}

// The opening stock: one posted document of type 1 with lines numbered in sheet
// order, the total of quantity × cost, stock card kind 4, running stock, layers and
// the last cost; a zero line too; the same sheet twice gives two documents.
TEST_F(Import, OpeningStock) {
    SimpanBarang(conn(), BarangBaru(S("X1"), S("Satu")), Penyimpan());
    SimpanBarang(conn(), BarangBaru(S("X2"), S("Dua")), Penyimpan());
    const QString x1 = Nilai(conn(), S("SELECT kodebarang FROM barang WHERE kode = 'X1'"));
    const QString x2 = Nilai(conn(), S("SELECT kodebarang FROM barang WHERE kode = 'X2'"));
    // Empties the document table, so the queries without a WHERE below see the imported document
    // alone.
    conn().execute(S("DELETE FROM stoktaking"));
    // X1 may appear twice because the warehouses differ. The total is 10 x 400 + 5 x 400 + 0 x 300
    // = 6000, and "gudang stok" is found although it is written in lower case.
    const std::vector<Row> rows{
        B({S("Kode Barang"), S("TempatWadah"), S("Jumlah Ada"), S("Harga Pokok"), S("Memo")}),
        B({S("X1"), S("Etalase"), 10, 400, S("rak 1")}), B({S("X2"), S("gudang stok"), 5, 400, Sel()}),
        B({S("X1"), S("Cabang"), 0, 300, Sel()})};
    ASSERT_EQ(Impor(NImpor::imStokAwal, rows), QString());
    EXPECT_EQ(Baris(conn(), S("SELECT tanggal, idtipe, memo, total, posting FROM stoktaking")),
              QStringList{S("2026-12-17|1|Penyesuaian stok awal|6000.0000|1")});
    // Item name and unit are not in the sheet and are taken from the stored item. An empty memo
    // cell becomes an empty text.
    EXPECT_EQ(
        Baris(conn(), S("SELECT nourut, kodebarang, idgudang, namabarang, qty, idsatuan, harga, memo FROM "
                        "stoktaking_detail ORDER BY nourut")),
        (QStringList{S("1|") + x1 + S("|1|Satu|10.0000|1|400.0000|rak 1"),
                     S("2|") + x2 + S("|2|Dua|5.0000|1|400.0000|"),
                     S("3|") + x1 + S("|3|Satu|0.0000|1|300.0000|")}));
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) FROM kartu_stok WHERE jenistransaksi = 4")), S("3"));
    EXPECT_EQ(
        Baris(conn(), S("SELECT kodebarang, idgudang, stok FROM stokakhir ORDER BY kodebarang, idgudang")),
        (QStringList{x1 + S("|1|10.0000"), x1 + S("|3|0.0000"), x2 + S("|2|5.0000")}));
    // Two cost layers for three lines: the line with quantity 0 gets a stock card entry but no
    // layer.
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) FROM barang_hpp")), S("2"));
    // The last line of X1 sets its cost to 300, even though its quantity is 0.
    EXPECT_EQ(Nilai(conn(), S("SELECT hargapokok FROM barang WHERE kode = 'X1'")), S("300"));
    // Returns the stock rules found broken, so an empty list means that cards, running stock and
    // layers agree.
    EXPECT_EQ(CekInvarianStok(conn()), QStringList());

    // The quantities are added and do not replace the stock: the second document takes X1 in
    // warehouse 1 from 10 to 20.
    ASSERT_EQ(Impor(NImpor::imStokAwal, rows), QString());
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(DISTINCT nostoktaking) FROM stoktaking")), S("2"));
    EXPECT_EQ(Nilai(conn(), S("SELECT stok FROM stokakhir WHERE idgudang = 1")), S("20.0000"));
    EXPECT_EQ(CekInvarianStok(conn()), QStringList());

    // A negative line consumes layers.
    ASSERT_EQ(Impor(NImpor::imStokAwal, {rows[0], B({S("X1"), S("Etalase"), -4, 400, Sel()})}), QString());
    // 20 - 4 = 16, and the 4 taken out are recorded as used from the layers. X1 is the only item
    // in warehouse 1, so the query needs no item condition.
    EXPECT_EQ(Nilai(conn(), S("SELECT stok FROM stokakhir WHERE idgudang = 1")), S("16.0000"));
    EXPECT_EQ(Nilai(conn(), S("SELECT SUM(qtypakai) FROM barang_hpp_pakai")), S("4.0000"));
    EXPECT_EQ(CekInvarianStok(conn()), QStringList());
}

// A failure rolls the whole document back, its number included.
TEST_F(Import, OpeningStockFailureWritesNothing) {
    SimpanBarang(conn(), BarangBaru(S("X1"), S("Satu")), Penyimpan());
    SimpanBarang(conn(), BarangBaru(S("X2"), S("Dua")), Penyimpan());
    // The first line goes to warehouse 1 and is acceptable, the second is refused. The test
    // therefore covers undoing a document that has an acceptable line.
    conn().execute(
        S("CREATE TRIGGER gagal_stoktaking_detail BEFORE INSERT ON stoktaking_detail FOR EACH ROW "
          "IF NEW.idgudang = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'; END IF"));
    // Taken after the items are saved, so the import is the only thing that could change the
    // checksums.
    const QString sebelum = Jejak();
    const QString pesan =
        Impor(NImpor::imStokAwal,
              {B({S("Kode Barang"), S("TempatWadah"), S("Jumlah Ada"), S("Harga Pokok"), S("Memo")}),
               B({S("X1"), S("Etalase"), 10, 400, Sel()}), B({S("X2"), S("Gudang Stok"), 5, 400, Sel()})});
    EXPECT_TRUE(pesan.contains(S("ditolak"))) << pesan.toStdString();
    EXPECT_EQ(Jejak(), sebelum);
}

// Two stations importing overlapping item sheets: every code once, every price once.
TEST_F(Import, TwoStationsOverlappingItems) {
    // Builds an item sheet with the codes from dari to sampai, both included.
    auto sheet = [](int dari, int sampai) {
        std::vector<Row> rows{
            B({S("Kode Barang"), S("Nama Barang"), S("Jenis Transaksi"), S("Harga Pokok"), S("Harga Jual"),
               S("Kode Kategori"), S("Kode Satuan"), S("Barcode"), S("Memo"), S("Berpajak"),
               S("Multi Satuan"), S("Konsinyasi"), S("Tutup"), S("Tipe"), S("Merk")})};
        for (int i = dari; i <= sampai; ++i)
            rows.push_back(B({S("C%1").arg(i), S("Nama %1").arg(i), S("Barang"), 10, i, S("MKN"), S("PCS"),
                              Sel(), Sel(), 0, 0, 0, 0, Sel(), Sel()}));
        return rows;
    };
    // The sheets share C15 to C30, which is 16 codes; 30 + 31 - 16 leaves the 45 distinct items
    // counted below.
    const auto a = sheet(1, 30), b = sheet(15, 45);
    // The second station has its own connection, since two threads cannot run statements on one
    // connection at the same time.
    auto c2 = Sambung();
    QString pesanA, pesanB;
    {
        // Both sheets are checked before either station writes.
        const TImporDef& def = ImporDef(NImpor::imBarang);
        // Neither check can have seen items of the other station, so the shared codes have to be
        // settled during the save.
        const TDataImpor da = CekLembar(conn(), def, Lembar(a));
        const TDataImpor db2 = CekLembar(*c2, def, Lembar(b));
        // An exception that leaves a thread function ends the whole process, so it is kept as
        // text. Each thread writes to its own string, and both are read after the joins.
        std::thread t1([&] {
            try {
                SimpanImpor(conn(), def, da, Oleh());
            } catch (const EKsError& e) {
                pesanA = e.message();
            }
        });
        std::thread t2([&] {
            try {
                SimpanImpor(*c2, def, db2, Oleh());
            } catch (const EKsError& e) {
                pesanB = e.message();
            }
        });
        t1.join();
        t2.join();
    }
    EXPECT_EQ(pesanA, QString());
    EXPECT_EQ(pesanB, QString());
    // The total and the distinct count must both be 45; a higher total would mean that a shared
    // code was added twice.
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) FROM barang")), S("45"));
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(DISTINCT kode) FROM barang")), S("45"));
    EXPECT_EQ(Nilai(conn(), S("SELECT COUNT(*) FROM barang_harga WHERE idharga = 1")), S("45"));
}

// An opening-stock import beside a sale of the same items: both finish and the
// stock rules hold.
TEST_F(Import, OpeningStockBesideASale) {
    SimpanBarang(conn(), BarangBaru(S("X1"), S("Satu")), Penyimpan());
    const QString x1 = Nilai(conn(), S("SELECT kodebarang FROM barang WHERE kode = 'X1'"));
    // SetUp has emptied the customer table, so the customer named in the sale has to be put back.
    conn().execute(S("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (2, 'U', 'Umum')"));
    auto c2 = Sambung();
    // The sheet is checked before the sale starts, which leaves only the saving to run beside it.
    const TDataImpor data = CekLembar(
        conn(), ImporDef(NImpor::imStokAwal),
        Lembar({B({S("Kode Barang"), S("TempatWadah"), S("Jumlah Ada"), S("Harga Pokok"), S("Memo")}),
                B({S("X1"), S("Etalase"), 10, 400, Sel()})}));
    QString gagal;
    // The sale runs in one transaction on its own connection: lock the stock, write the document
    // and its line, then post it. The commit at the end makes these steps visible together.
    std::thread jual([&] {
        try {
            db::Transaction t(*c2);
            KunciStok(*c2, std::vector<TBarisStok>{TBarisStok{x1, G1, D("3"), PCS}});
            c2->execute(
                S("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, iduser, "
                  "posting, dari) VALUES ('J1', NOW(), 2, 1, 1, 1500, 1, 1, 1)"));
            c2->execute(
                S("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES "
                  "('J1', 1, :k, 3, 1, 500)"),
                {{S("k"), x1}});
            PostingJual(*c2, S("J1"), S("FIFO"), apSimpan);
            t.commit();
        } catch (const std::exception& e) {
            gagal = QString::fromUtf8(e.what());
        }
    });
    QString pesan;
    // Errors are caught here so that the join below is reached; destroying a thread that was not
    // joined would end the process.
    try {
        db::Transaction t(conn());
        SimpanImporStokAwal(conn(), data, Oleh());
        t.commit();
    } catch (const std::exception& e) {
        pesan = QString::fromUtf8(e.what());
    }
    jual.join();
    EXPECT_EQ(gagal, QString());
    EXPECT_EQ(pesan, QString());
    // The order of the two is open, and the result is the same either way: 10 - 3 = 7, or -3 + 10
    // = 7 if the sale comes first.
    EXPECT_EQ(Nilai(conn(), S("SELECT stok FROM stokakhir WHERE idgudang = 1")), S("7.0000"));
    EXPECT_EQ(CekInvarianStok(conn()), QStringList());
}

// Each template holds the member's headers in its first row of "Sheet1".
TEST_F(Import, TemplatesReadBack) {
    // Goes through the list of imports itself, so a new one is covered without a change here. Each
    // template is written under its own file name and read back as a user's sheet would be.
    for (NImpor m : SemuaImpor()) {
        const TImporDef& def = ImporDef(m);
        const xls::TLembar l =
            xls::BacaLembar(Tulis(dir.filePath(def.Template), TemplateImpor(def)), S("Sheet1"));
        QStringList header;
        for (const TKolomImpor& k : def.Kolom)
            header << k.Header;
        // Compares the order as well as the names of the headers.
        EXPECT_EQ(l.Header, header) << def.Template.toStdString();
        // A template has no sample row, which would otherwise be imported along with the user's
        // data.
        EXPECT_TRUE(l.Baris.empty());
    }
}
