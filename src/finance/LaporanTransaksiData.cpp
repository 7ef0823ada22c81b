/*
 * Builds the SQL and bindings of the transaction reports and chooses the print template a user's
 * rights allow; it opens no connection itself. DatasetLaporanTransaksi takes a report number and
 * fills named statements from SqlFinance with fragments made by the small helpers before it. Most
 * reports share one set of period and warehouse parameters, while the two open-balance reports get
 * statement and parameters from the payment unit. The fragments are spliced in as text and refer
 * to table aliases such as `j` and `b`, so a fragment and the statement around it must agree on
 * them.
 */
#include "finance/LaporanTransaksiData.h"
#include "finance/FinanceSql.h"
#include "finance/PembayaranUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/StokAwalUnit.h"
#include <stdexcept>

namespace {

// These are the numbers handed to hakAda. In the report table the two special ones stand only as
// the alternative right, HakLain.
enum NHak { hkLaporan = 34, hkBeli = 22, hkBeliKhusus = 23, hkJual = 24, hkJualKhusus = 25 };

QString S(const char* name, const QHash<QString, QString>& names = {}) {
    return SqlFinance(QString::fromLatin1(name), names);
}

// A trade-in purchase (taken with a sale in part payment, no supplier, no cash):
// one of its lines is a trade-in line. Alias: the purchase's.
QString TukarTambah(const QString& alias) {
    // The caller's alias must not be `tt`: the subquery uses that name itself, and the comparison
    // would then no longer reach the outer purchase.
    return QStringLiteral("EXISTS (SELECT 1 FROM `belidetail` tt WHERE tt.`nofaktur` = %1.`nofaktur` "
                          "AND tt.`status` = 'TT')")
        .arg(alias);
}

// The value of the trade-in taken with sale j (0 without one).
QString NilaiTukarTambah() {
    // This is tied to the outer sale through `j`, so it fits only where `jual` has that alias. Two
    // trade-in purchases of 100 and 50 on one note give 150.
    return QStringLiteral("IFNULL((SELECT SUM(tb.`subtotal`) FROM `beli` tb WHERE tb.`nonota` = j.`nonota` "
                          "AND %1), 0)")
        .arg(TukarTambah(QStringLiteral("tb")));
}

// The sum over the period's returns of one side (nilai: their value after the line
// discounts; else their cost of goods), as a scalar statement; tunai: of cash
// documents only, the returns that paid money back.
QString ReturNilai(bool beli, bool tunai = false, bool nilai = true) {
    // The text is a bare SELECT that expects :dari and :sampai from the statement it is put in.
    // With nilai, a return of 2 units at a net price of 45 adds 90; without it, the same 2 units
    // at a cost of 30 add 60. The three texts are filled in by one arg call, so a percent sign
    // inside the inserted subquery is not taken for a placeholder.
    return QStringLiteral("SELECT IFNULL(ROUND(SUM(r.`qtydok` * r.`%1`), 4), 0) FROM (%2) r "
                          "WHERE r.`tanggal` >= :dari AND r.`tanggal` < :sampai%3")
        .arg(nilai ? QStringLiteral("harganet") : QStringLiteral("hargapokok"), SqlReturBaris(beli),
             tunai ? QStringLiteral(" AND r.`idtermin` = 1") : QString());
}

// A document's total as its open balance counts it: purchases with their freight.
QString TotalFaktur(bool beli) {
    const QString a = beli ? QStringLiteral("b") : QStringLiteral("j");
    // With a subtotal of 1000, discounts of 50, 20 and 30, tax of 90 and freight of 25, a purchase
    // gives 1015 and a sale, which has no freight here, 990. One null among the columns makes the
    // whole sum null, and IFNULL then turns the total into 0.
    return QStringLiteral("IFNULL(%1.`subtotal` - (%1.`disknominal` + %1.`disknilai` + %1.`diskabcnominal`) "
                          "+ %1.`pajaknominal`%2, 0)")
        .arg(a, beli ? QStringLiteral(" + b.`biayaangkut`") : QString());
}

// Report 2 leaves out the lines of used batteries taken in trade-ins (item b).
const QString TanpaAkiBekas = QStringLiteral(" AND IFNULL(b.`nama`, '') <> 'TT Aki Bekas'");

// The margin reports' closing line (one row); tanpaTT: report 2's items.
QString MarginBersih(bool tanpaTT) {
    // The item filter is the same constant that JualBaris adds for report 2, so the closing line
    // and the lines above it leave out the same items.
    return S("LapMarginBersih",
             {{"ReturBaris", SqlReturBaris(false)}, {"Syarat", tanpaTT ? TanpaAkiBekas : QString()}});
}

// The sale-line rows: the margin reports add their columns and the warehouse.
QString JualBaris(int jenis) {
    // Reports 1 and 2 are the margin reports; 3 and 4 use the same statement without cost columns
    // and without a warehouse condition.
    const bool margin = jenis == 1 || jenis == 2;
    QHash<QString, QString> n;
    n["Grup"] = margin ? QStringLiteral("b.`grup`,") : QString();
    // The fragment begins with its own comma, so an empty one leaves the column list valid. Its
    // margin takes the discounts per unit: 2 units at 100 with discounts of 10 and a cost of 60
    // give 2 × (100 - 10 - 60) = 60.
    n["Kolom"] =
        margin ? QStringLiteral(
                     ",\n       jd.`hargapokok` AS HPP,\n"
                     "       ROUND(jd.`qty` * (jd.`hargajual` - (jd.`disknominal` + jd.`disknilai` + "
                     "jd.`diskabcnominal`) - jd.`hargapokok`), 4) AS MarginKotor,\n"
                     "       jd.`hargajual` - (jd.`disknominal` + jd.`disknilai` + jd.`diskabcnominal`) AS "
                     "HargaJualBarangSetelahDiskon,\n"
                     "       CAST(:tgl1 AS CHAR) AS TglAwal, CAST(:tgl2 AS CHAR) AS TglAkhir")
               : QString();
    // The condition starts with AND and so must follow another one in the statement. A null
    // warehouse compares as null and matches no sale, which is why these reports need one chosen.
    n["Syarat"] = margin ? QStringLiteral(" AND j.`idgudang` = :gudang") : QString();
    if (jenis == 2)
        n["Syarat"] += TanpaAkiBekas;
    n["NilaiTukarTambah"] = NilaiTukarTambah();
    // The lists come newest first straight from the date key (its entries hold the
    // sale number too); the margin reports sort by the item's group.
    n["Kunci"] = margin ? QString() : QStringLiteral(" FORCE INDEX (`tanggal`)");
    n["KunciBaris"] = margin ? QString() : QStringLiteral(" FORCE INDEX (PRIMARY)");
    n["Urutan"] = margin ? QStringLiteral("b.`grup`, j.`idgudang`, j.`tanggal`, j.`nonota`, jd.`nourut`")
                         : QStringLiteral("j.`tanggal` DESC, j.`nonota` DESC");
    return S("LapJualBaris", n);
}

// Report 5 passes true and gets the sale note, due date and payment term columns as well; report 6
// passes false and gets the rows without them.
QString BeliBaris(bool data) {
    return S(
        "LapBeliBaris",
        {{"Nota", data ? QStringLiteral("b.`nonota`, ") : QString()},
         {"Termin", data ? QStringLiteral(", b.`jatuhtempo`, tr.`termin`, tr.`hari`, tr.`bulan`, tr.`tahun`")
                         : QString()},
         {"TukarTambah", TukarTambah(QStringLiteral("b"))}});
}

} // namespace

// One statement serves both sides, and only the names and two expressions differ. The values are
// SQL text, so columns bring their backticks and the literal 'cash' its quotes. Purchases get that
// fixed payment kind and a cost of 0, while sales read the kind from the document and the cost
// from its line.
QString SqlReturBaris(bool beli) {
    return S("LapReturBaris", beli ? QHash<QString, QString>{{"Retur", "`returbeli`"},
                                                             {"Detail", "`returbeli_detail`"},
                                                             {"NoRetur", "`noreturbeli`"},
                                                             {"Faktur", "`beli`"},
                                                             {"Dok", "`nofaktur`"},
                                                             {"Baris", "`belidetail`"},
                                                             {"Harga", "`hargabeli`"},
                                                             {"Bayar", "'cash'"},
                                                             {"Pokok", "0"}}
                                   : QHash<QString, QString>{{"Retur", "`returjual`"},
                                                             {"Detail", "`returjual_detail`"},
                                                             {"NoRetur", "`noreturjual`"},
                                                             {"Faktur", "`jual`"},
                                                             {"Dok", "`nonota`"},
                                                             {"Baris", "`jualdetail`"},
                                                             {"Harga", "`hargajual`"},
                                                             {"Bayar", "f.`jenisbayar`"},
                                                             {"Pokok", "d.`hargapokok`"}});
}

// The table is built on the first call and then shared, so references to it stay valid. A row's
// position must equal its Jenis, because DatasetLaporanTransaksi finds the alias by index: a row
// put in the middle would shift the aliases of all later reports.
const std::vector<TLaporanTransaksi>& DaftarLaporanTransaksi() {
    static const std::vector<TLaporanTransaksi> d{
        {0,
         "Cetak Margin Kotor",
         "LapMarginKotor",
         "LapPenjualanMarginKotor.fr3",
         hkLaporan,
         {},
         0,
         olGudang},
        {1,
         "Cetak Margin Kotor Per Grup",
         "MarginKotorJ",
         "LapPenjualanMarginKotorPerGrup.fr3",
         hkLaporan,
         {},
         0,
         olGudang},
        {2,
         "Cetak Margin Kotor Tanpa Tukar Tambah",
         "MarginKotorJ",
         "LapPenjualanMarginKotorPerGrup.fr3",
         hkLaporan,
         {},
         0,
         olGudang},
        {3, "Data Penjualan", "PenjualanBarang", "DataPenjualanBarang.fr3", hkJual, "DataPenjualanKhusus.fr3",
         hkJualKhusus, 0},
        {4, "Data Penjualan Detail", "CetakDetailJ", "LapPenjualanBarangDetail.fr3", hkJual,
         "LapPenjualanKhususDetail.fr3", hkJualKhusus, 0},
        {5, "Data Pembelian", "PembelianBarang", "DataPembelianBarang.fr3", hkBeli, "DataPembelianKhusus.fr3",
         hkBeliKhusus, 0},
        {6, "Data Pembelian Detail", "CetakDetail", "LapPembelianBarangDetail.fr3", hkBeli,
         "LapPembelianKhususDetail.fr3", hkBeliKhusus, 0},
        {7, "Lap. Hutang Pembelian", "LapHutang", "LapHutangPembelian.fr3", hkBeli,
         "LapHutangPembelianNonGroup.fr3", hkBeliKhusus, olPilihanTanggal | olSupplier},
        {8, "Lap. Piutang Penjualan", "LapPiutang", "LapPiutangPenjualan.fr3", hkJual,
         "LapPiutangPenjualanNonGroup.fr3", hkJualKhusus, olPilihanTanggal | olPelanggan},
        {9, "Lap. Laba Rugi", "LapLabaRugi", "LapLabaRugi.fr3", hkLaporan, {}, 0, 0},
        {10, "Lap. Konsolidasi Akhir", "LapKonsolidasiAkhir", "LapKonsolidasiAkhir.fr3", 0, {}, 0, 0},
        {11, "Lap. Akumulasi Pembelian", "LapAkumulasiPembelian", "LapAkumulasiPembelian.fr3", 0, {}, 0, 0},
        {12, "Lap. Akumulai Penjualan", "LapAkumulasiPenjualan", "LapAkumulasiPenjualan.fr3", 0, {}, 0, 0},
        {13, "Lap. Cash On Hand", "LapCashOnHand", "LapCashOnHand.fr3", 0, {}, 0, 0},
    };
    return d;
}

const std::vector<int>& UrutanMenuLaporanTransaksi() {
    // Reports 0 to 13 each stand here once, so a report added to the table needs an entry here as
    // well.
    static const std::vector<int> u{5, 6, 7, 11, -1, 3, 4, 8, 12, -1, 0, 1, 2, 9, 10, -1, 13};
    return u;
}

QString TemplateLaporanTransaksi(const TLaporanTransaksi& l, const std::function<bool(int)>& hakAda,
                                 bool dikelompokkan) {
    // With only right 23, a user may print report 7 either way: grouped he gets
    // LapHutangPembelian.fr3, ungrouped LapHutangPembelianNonGroup.fr3.
    if (l.Dikelompokkan()) {
        // Either right of the side prints; the grouping chooses the template.
        if (!hakAda(l.Hak) && !hakAda(l.HakLain))
            return {};
        return dikelompokkan ? l.Template : l.TemplateLain;
    }
    // The main right wins when both are held. For report 3, rights 24 and 25 together give
    // DataPenjualanBarang.fr3, and 25 alone gives DataPenjualanKhusus.fr3.
    if (l.Hak == 0 || hakAda(l.Hak))
        return l.Template;
    // The test for 0 keeps a report without an alternative from asking for right 0 and returning
    // an empty template as if it were allowed.
    if (l.HakLain != 0 && hakAda(l.HakLain))
        return l.TemplateLain;
    return {};
}

std::vector<TDatasetLaporan> DatasetLaporanTransaksi(int jenis, const TOpsiLaporanTransaksi& o) {
    const std::vector<TLaporanTransaksi>& daftar = DaftarLaporanTransaksi();
    // The range is tested before the number is used as an index below.
    if (jenis < 0 || jenis >= int(daftar.size()))
        throw std::invalid_argument("Laporan belum dipilih");
    const QString alias = daftar[size_t(jenis)].Alias;
    // The upper bound is the day after the last one, to be compared with "less than". For 1 to 31
    // March, :sampai is 1 April, so a sale on 31 March at 17:00 still counts. :tgl1 and :tgl2 keep
    // the days as chosen, for showing.
    const db::Params p{{QStringLiteral("dari"), o.Dari},
                       {QStringLiteral("sampai"), o.Sampai.addDays(1)},
                       {QStringLiteral("tgl1"), o.Dari},
                       {QStringLiteral("tgl2"), o.Sampai},
                       {QStringLiteral("gudang"), o.Gudang}};
    switch (jenis) {
    case 0: {
        // The sum of the header discounts goes in twice, once with an alias as the value and once
        // bare as the condition.
        const QString kepala = QStringLiteral("j.`disknominal` + j.`disknilai` + j.`diskabcnominal`");
        // The main query gives exactly one row whatever the period holds, and the figures come
        // from the named datasets after it. Their order follows NamaDatasetMarginKotor, so both
        // lists must change together.
        return {{alias, QStringLiteral("SELECT TRUE"), {}},
                {NamaDatasetMarginKotor[0], S("LapMarginJual"), p},
                {NamaDatasetMarginKotor[1],
                 S("LapMarginKepala",
                   {{"Nilai", kepala + QStringLiteral(" AS totaldiskon")}, {"Syarat", kepala}}),
                 p},
                {NamaDatasetMarginKotor[2],
                 S("LapMarginKepala", {{"Nilai", QStringLiteral("j.`pajaknominal`")},
                                       {"Syarat", QStringLiteral("j.`pajaknominal`")}}),
                 p},
                {NamaDatasetMarginKotor[3], S("LapMarginRetur", {{"ReturBaris", SqlReturBaris(false)}}), p},
                {NamaDatasetMarginKotor[4], S("LapMarginPenukaran"), p},
                {NamaDatasetMarginBersih, MarginBersih(false), p}};
    }
    case 1:
    case 2:
        return {{alias, JualBaris(jenis), p}, {NamaDatasetMarginBersih, MarginBersih(jenis == 2), p}};
    case 3:
    case 4:
        return {{alias, JualBaris(jenis), p}};
    case 5:
        // The second dataset marks trade-ins with the same fragment as the first, so both judge a
        // purchase alike.
        return {{alias, BeliBaris(true), p},
                {QStringLiteral("Laporan"),
                 S("LapBeliFaktur", {{"TukarTambah", TukarTambah(QStringLiteral("b"))}}), p}};
    case 6:
        return {{alias, BeliBaris(false), p}};
    case 7:
    case 8: {
        // Report 7 reads the supplier side and report 8 the customer side; the rest of this case
        // is common to both.
        const TSisiBayar& sisi = jenis == 7 ? SisiHutang() : SisiPiutang();
        // The party's key is an integer or null: "all" off with none chosen matches nothing.
        bool angka = false;
        // The key is read through its text, so 12 and "12" both give 12, while an empty or
        // non-numeric value leaves angka false and the party null.
        const int kunci = o.Pihak.toString().trimmed().toInt(&angka);
        const QVariant pihak = angka ? QVariant(kunci) : QVariant();
        // Without the date option two invalid dates go in, which SqlSaldoFaktur binds as null.
        // With it, Sampai is passed as the last day itself, unlike :sampai above.
        TSqlSaldo s = SqlSaldoFaktur(sisi, pihak, {}, o.Lunas, o.PakaiTanggal ? o.Dari : QDate(),
                                     o.PakaiTanggal ? o.Sampai : QDate());
        // This must come after SqlSaldoFaktur, which sets `semua` to 1 for a null party. Without
        // the overwrite, switching "all" off and choosing nobody would list everyone instead of
        // nobody.
        s.Params[QStringLiteral("semua")] = o.SemuaPihak ? 1 : 0;
        // Passing true sorts by party before due date, so each party's invoices stay together for
        // a grouped template.
        s = SqlDaftarSaldo(sisi, s, true);
        return {{alias, s.Sql, s.Params}};
    }
    case 9:
        // The cost of returned goods comes from the same helper with its last argument false. The
        // two stock document kinds go in as a comma-separated list of numbers.
        return {{alias,
                 S("LapLabaRugi",
                   {{"NilaiTukarTambah", NilaiTukarTambah()},
                    {"ReturJual", ReturNilai(false)},
                    {"PokokReturJual", ReturNilai(false, false, false)},
                    {"BukanPenyesuaian", QStringLiteral("%1, %2").arg(tpStokAwal).arg(tpKonsinyasi)}}),
                 p}};
    case 10:
        // The totals refer to aliases `b` for purchases and `j` for sales, and only the purchase
        // total includes freight.
        return {{alias,
                 S("LapKonsolidasi", {{"ReturBeli", ReturNilai(true)},
                                      {"ReturJual", ReturNilai(false)},
                                      {"NilaiTukarTambah", NilaiTukarTambah()},
                                      {"TotalBeli", TotalFaktur(true)},
                                      {"TotalJual", TotalFaktur(false)}}),
                 p}};
    case 11:
        // Purchases and sales share this statement. Purchases use the stored date as the day and a
        // rounding of 0, and have their trade-ins marked.
        return {{alias,
                 S("LapAkumulasi", {{"Tabel", "`beli`"},
                                    {"Hari", "x.`tanggal`"},
                                    {"Bulat", "0"},
                                    {"TukarTambah", TukarTambah(QStringLiteral("b"))}}),
                 p}};
    case 12:
        // DATE() drops the time, so sales at 09:00 and 17:00 fall on one day. There is no trade-in
        // mark on this side, hence the constant FALSE.
        return {{alias,
                 S("LapAkumulasi", {{"Tabel", "`jual`"},
                                    {"Hari", "DATE(x.`tanggal`)"},
                                    {"Bulat", "b.`pembulatan`"},
                                    {"TukarTambah", "FALSE"}}),
                 p}};
    case 13:
        // Both return sums are limited to cash documents here, since a return on a credit document
        // moves no cash.
        return {{alias,
                 S("LapCashOnHand", {{"ReturBeli", ReturNilai(true, true)},
                                     {"ReturJual", ReturNilai(false, true)},
                                     {"TukarTambah", TukarTambah(QStringLiteral("b"))}}),
                 p}};
    }
    // No report from 0 to 13 gets here; a row added to the table without a case of its own does.
    throw std::invalid_argument("Laporan belum dipilih");
}
