// A small shop's month seeded through the program's own writers (purchases on
// credit and for cash with freight and discounts, counter sales with a bill
// discount, tax and rounding, a credit invoice with a trade-in, returns of a cash
// and of a credit sale, a purchase return, a payment, a receipt, cash entries, a
// transfer and a stock adjustment), the money worked out by hand below, and each
// report printed to PDF and read back: its figures are that money.
#include "FinanceFormsFixture.h"
#include "finance/KasUnit.h"
#include "finance/LaporanTransaksiData.h"
#include "finance/forms/LaporanMarginKotorUnit.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/forms/LaporanStokUnit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "sales/LapKasirData.h"
#include "sales/PenjualanPOSSimpan.h"
#include "sales/PenjualanUnit.h"
#include "sales/ReturJualSimpan.h"
#include "sales/forms/LaporanKasirUnit.h"
#include "support/KertasUji.h"
#include "trade/PenjualanHitung.h"
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>

namespace {

const QDate Hari1(2026, 3, 1), Hari31(2026, 3, 31);
constexpr int G1 = 1, G2 = 2, PCS = 1, KASIR = 2;
constexpr int BUDI = 1;

Decimal Rp(const char* s) {
    return Decimal::fromString(QString::fromLatin1(s));
}
QDateTime Jam(int hari, int jam, int menit = 0) {
    return QDateTime(QDate(2026, 3, hari), QTime(jam, menit));
}

// The money of the month, by hand (rupiah):
//  P1  credit purchase 03-02: A 10 x (100,000 - 5,000) + B 20 x 20,000 = 1,350,000,
//      less 50,000, tax 11% 143,000, freight 25,000: 1,468,000 owed.
//  P2  cash purchase 03-03: B 5 x 20,000 = 100,000, less 2,000, freight 3,000: 101,000 paid.
//  S1  counter sale 03-05 10:00: A 2 x 150,000 + B 3 x (30,000 - 1,000) = 387,000, less
//      6,600, tax 11% 41,844, rounding -44: 422,200 taken (500,000 paid, 77,800 change).
//  S2  counter sale 03-05 11:00: B 2 x 30,000 = 60,000 taken.
//  R1  return of S1 03-05 14:00 by the cashier: B 1 x 29,000 paid back.
//  J1  credit invoice 03-10: A 3 x (150,000 - 10,000) = 420,000 less the battery traded
//      in at 50,000 = 370,000, tax 11% 40,700: 410,700 owed; the battery is a purchase.
//  R2  return of J1 03-11: A 1 x 140,000 (no cash; the invoice stays open as it was).
//  RB  return of P1 03-15: B 2 x 20,000 (no cash).
//  Payment 03-20: 500,000 cash on P1; receipt 03-22: 200,000 cash on J1.
//  Cash entries 03-25: 5,000 in, 15,000 out. Transfer 03-26: B 3 to the store room.
//  Count 03-28: A 1 lost at 95,000.
// Costs: A 95,000, B 20,000 (their purchase lines after the line discount).
class BulanToko : public FinanceForms {
protected:
    void SetUp() override {
        FinanceForms::SetUp();
        db::Connection& c = conn();
        c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        for (const char* t :
             {"returjual_detail", "returjual", "returbeli_detail", "returbeli", "lapkasir",
              "mutasistok_detail", "mutasistok", "penukaran_pelanggan", "penukaran_pelanggan_bs"})
            c.execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        for (const char* t : {"kartu_stok", "stokakhir", "barang_hpp", "barang_hpp_pakai", "barang_hpp_minus",
                              "barang_stok", "barang_harga", "barang_satuan", "stoktaking_detail",
                              "stoktaking", "rewardpoin_penukaran", "barang", "satuan", "karyawan"})
            c.execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        c.execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
        storefixture::Seed(
            c,
            {"INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')",
             "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, bonus, tutup) VALUES "
             "('A', 'A', 'Aki Kering', 'Barang', 1, 0, 0, 0), ('B', 'B', 'Oli Mesin', 'Barang', 1, 0, 0, 0), "
             "('AKI', 'AKI', 'TT Aki Bekas', 'Barang', 1, 0, 0, 0)",
             "INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) VALUES "
             "('A', 1, 1, 150000), ('B', 1, 1, 30000)",
             "INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'K01', 'Kasir Satu')",
             "UPDATE user SET idkaryawan = 1 WHERE iduser IN (1, 2)",
             "UPDATE pelanggan SET idharga = 1, hitungpoin = 0, totalpoin = 0, maxpiutang = 0"});
        Pengaturan[pgHPP] = QStringLiteral("FIFO");
        Pengaturan[pgNominalBatasPoin] = QStringLiteral("50000");
        Pengaturan[pgPengali] = QStringLiteral("2");
        Pengaturan[pgJualStokNol] = QStringLiteral("1");
        Company[cpNama] = QStringLiteral("Toko Uji");
        Isi();
    }
    void TearDown() override {
        conn().execute(QStringLiteral("SET TIMESTAMP = DEFAULT"));
        Company[cpNama].clear();
        FinanceForms::TearDown();
    }

    static TBarisBeli BarisBeli(const char* kode, const char* qty, const char* harga,
                                const char* disk = "0") {
        TBarisBeli b;
        b.KodeBarang = QString::fromLatin1(kode);
        b.NamaBarang = b.KodeBarang;
        b.Qty = Rp(qty);
        b.IdSatuan = PCS;
        b.HargaBeli = Rp(harga);
        b.DiskNilai = Rp(disk);
        b.HargaJual = Rp(harga);
        HitungBarisBeli(b);
        return b;
    }
    static QString Beli(const QDate& tgl, int termin, std::vector<TBarisBeli> baris, const char* disk,
                        const char* pajakPersen, const char* angkut) {
        TBeli b;
        b.Tanggal = tgl;
        b.IdSupplier = 1;
        b.IdKaryawan = 1;
        b.IdGudang = G1;
        b.IdTermin = termin;
        b.JatuhTempo = tgl.addDays(7);
        b.DiskNilai = Rp(disk);
        b.PajakPersen = Rp(pajakPersen);
        b.BiayaAngkut = Rp(angkut);
        b.IdUser = 1;
        b.Baris = std::move(baris);
        return SimpanBeli(conn(), b, tgl);
    }
    static TBarisPOS Keranjang(int nourut, const char* kode, const char* qty, const char* harga,
                               const char* disk = "0") {
        TBarisPOS b;
        b.NoUrut = nourut;
        b.KodeBarang = QString::fromLatin1(kode);
        b.NamaBarang =
            b.KodeBarang == QLatin1String("A") ? QStringLiteral("Aki Kering") : QStringLiteral("Oli Mesin");
        b.Qty = Rp(qty);
        b.IdSatuan = PCS;
        b.Satuan = QStringLiteral("Pcs");
        b.HargaJual = Rp(harga);
        b.DiskNilai = Rp(disk);
        b.Hitung();
        return b;
    }
    // A counter sale at the given time by the cashier, paid in cash.
    static QString JualKasir(const QDateTime& saat, const std::vector<TBarisPOS>& cart, const char* diskNilai,
                             const char* pajakPersen, const char* dibayar, const char* total) {
        TKepalaPOS k;
        k.Tanggal = saat;
        k.IdKaryawan = 1;
        k.IdPelanggan = BUDI;
        k.IdUser = KASIR;
        k.IdGudang = G1;
        k.MetodeHPP = Pengaturan[pgHPP];
        k.BatasPoin = Pengaturan[pgNominalBatasPoin];
        k.PengaliPoin = Pengaturan[pgPengali];
        k.JualStokNol = Pengaturan[pgJualStokNol];
        TInputPembayaran in;
        in.SubTotal = SubTotalPOS(cart);
        in.DiskNilai = Rp(diskNilai);
        in.PajakPersen = Rp(pajakPersen);
        const THitungPembayaran h = HitungPembayaran(in);
        EXPECT_EQ(h.TotalTransaksi, Rp(total));
        THasilPembayaranKasir bayar;
        bayar.disknilai = in.DiskNilai;
        bayar.totaldiskon = h.TotalDiskon;
        bayar.pajakpersen = in.PajakPersen;
        bayar.pajaknominal = h.PajakNominal;
        bayar.pembulatan = h.Pembulatan;
        bayar.bayar = Rp(dibayar);
        bayar.kembalian = bayar.bayar - h.TotalTransaksi;
        bayar.ok = true;
        db::Transaction t(conn());
        const QString no = SimpanPenjualanPOS(conn(), k, cart, bayar, {});
        t.commit();
        return no;
    }
    static QString Retur(const QString& nota, const QDateTime& saat, const char* kode, const char* qty) {
        conn().execute(QStringLiteral("SET TIMESTAMP = UNIX_TIMESTAMP(:t)"), {{QStringLiteral("t"), saat}});
        TReturJual r;
        r.NoNota = nota;
        r.Tanggal = saat.date();
        r.IdKaryawan = 1;
        r.IdGudangRetur = G1;
        r.IdUser = KASIR;
        r.Baris = {{QString::fromLatin1(kode), Rp(qty), PCS, {}}};
        const QString no = SimpanReturJual(conn(), r, saat.date());
        conn().execute(QStringLiteral("SET TIMESTAMP = DEFAULT"));
        return no;
    }

    void Isi() {
        db::Connection& c = conn();
        P1 = Beli(QDate(2026, 3, 2), 2,
                  {BarisBeli("A", "10", "100000", "5000"), BarisBeli("B", "20", "20000")}, "50000", "11",
                  "25000");
        P2 = Beli(QDate(2026, 3, 3), 1, {BarisBeli("B", "5", "20000")}, "2000", "0", "3000");

        // The counter: S1 with a bill discount, tax and rounding, S2 plain.
        S1 =
            JualKasir(Jam(5, 10), {Keranjang(1, "A", "2", "150000"), Keranjang(2, "B", "3", "30000", "1000")},
                      "6600", "11", "500000", "422200");
        S2 = JualKasir(Jam(5, 11), {Keranjang(1, "B", "2", "30000")}, "0", "0", "60000", "60000");
        Retur(S1, Jam(5, 14), "B", "1");

        // The credit invoice with a battery traded in.
        TJual j;
        j.Tanggal = Jam(10, 9);
        j.IdKaryawan = 1;
        j.IdPelanggan = BUDI;
        j.IdTermin = 3;
        j.JatuhTempo = QDate(2026, 3, 17);
        j.IdGudang = G1;
        j.IdUser = 1;
        j.PajakPersen = Rp("11");
        TBarisJual a;
        a.NoUrut = 1;
        a.KodeBarang = a.Kode = QStringLiteral("A");
        a.NamaBarang = QStringLiteral("Aki Kering");
        a.Qty = Rp("3");
        a.IdSatuan = PCS;
        a.HargaJual = a.HargaJualTemp = Rp("150000");
        a.DiskNilai = Rp("10000");
        a.Hitung();
        TBarisJual tt = a;
        tt.NoUrut = 2;
        tt.KodeBarang = tt.Kode = QStringLiteral("AKI");
        tt.NamaBarang = QStringLiteral("TT Aki Bekas");
        tt.Qty = Rp("1");
        tt.HargaJual = tt.HargaJualTemp = Rp("50000");
        tt.DiskNilai = Decimal();
        tt.Status = QStringLiteral("TT");
        tt.Hitung();
        j.Baris = {a, tt};
        j.MetodeHPP = Pengaturan[pgHPP];
        j.BatasPoin = Pengaturan[pgNominalBatasPoin];
        j.PengaliPoin = Pengaturan[pgPengali];
        j.JualStokNol = Pengaturan[pgJualStokNol];
        J1 = SimpanJual(c, j, j.Tanggal.date());
        Retur(J1, Jam(11, 9), "A", "1");

        TReturBeli rb;
        rb.Tanggal = QDate(2026, 3, 15);
        rb.NoFaktur = P1;
        rb.IdKaryawan = 1;
        rb.IdGudang = G1;
        rb.IdUser = 1;
        rb.Baris = {{QStringLiteral("B"), Rp("2"), PCS, {}}};
        SimpanReturPembelian(c, rb);

        TDokBayar y = fintest::Dok(1, {{P1, Rp("500000")}});
        y.Tanggal = QDate(2026, 3, 20);
        SimpanBayar(c, SisiHutang(), y);
        TDokBayar r = fintest::Dok(BUDI, {{J1, Rp("200000")}});
        r.Tanggal = QDate(2026, 3, 22);
        SimpanBayar(c, SisiPiutang(), r);

        for (const auto& [keluar, nominal] : {std::pair{false, "5000"}, std::pair{true, "15000"}}) {
            TKas kas;
            kas.Tanggal = Jam(25, 12);
            kas.Keluar = keluar;
            kas.Nominal = Rp(nominal);
            kas.Keterangan = QStringLiteral("Kas");
            kas.IdItemTransaksi = 1;
            kas.IdUser = 1;
            SimpanKas(c, kas);
        }

        TMutasiStok m;
        m.Tanggal = QDate(2026, 3, 26);
        m.IdGudangAsal = G1;
        m.IdGudangTujuan = G2;
        m.IdKaryawan = 1;
        m.IdUser = 1;
        m.Baris = {{QStringLiteral("B"), Rp("3"), PCS}};
        SimpanMutasiStok(c, m);

        TPenyesuaianStok ps;
        ps.Tanggal = QDate(2026, 3, 28);
        ps.IdTipe = 3;
        ps.IdKaryawan = 1;
        ps.IdUser = 1;
        TBarisPenyesuaian l;
        l.KodeBarang = QStringLiteral("A");
        l.IdGudang = G1;
        l.NamaBarang = QStringLiteral("Aki Kering");
        l.Qty = Rp("-1");
        l.IdSatuan = PCS;
        l.Harga = Rp("95000");
        ps.Baris = {l};
        SimpanPenyesuaianStok(c, ps, ps.Tanggal);
    }

    // Prints the window's current report to PDF and reads it back.
    static kertas::Kertas Cetak(TfrmLap* f, const MessageRecorder& rec) {
        f->_Cetak->trigger();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join('/').toStdString();
        if (!f->Report->IsShowing())
            return kertas::Kertas(QString());
        auto doc = f->Report->PreviewWindow()->document();
        doc->waitForFinished();
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        const QString pdf =
            QDir::temp().filePath(QStringLiteral("bulan-%1.pdf").arg(QCoreApplication::applicationPid()));
        report::exportDocument(*doc, report::ExportFormat::Pdf, pdf);
        kertas::Kertas k = kertas::Kertas::DariPdf(pdf);
        QFile::remove(pdf);
        QTest::keyClick(f, Qt::Key_Escape);
        return k;
    }

    QString P1, P2, S1, S2, J1;
};

// The amounts of the first printed line below the line that holds the label (skip
// lines without amounts first), after skipping that many such lines.
std::vector<Decimal> AngkaBawah(const kertas::Kertas& k, const char* label, int lewati) {
    const QStringList& b = k.Baris();
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (!b[i].contains(QLatin1String(label)))
            continue;
        for (qsizetype j = i + 1; j < b.size(); ++j) {
            const std::vector<kertas::Angka> a = kertas::AngkaDi(b[j]);
            if (a.size() < 2)
                continue;
            if (lewati-- > 0)
                continue;
            std::vector<Decimal> out;
            for (const kertas::Angka& x : a)
                out.push_back(x.Nilai);
            return out;
        }
    }
    return {};
}

// The hand-worked money, once.
const Decimal KasMasuk = Rp("422200") + Rp("60000") + Rp("200000") + Rp("5000");
const Decimal KasKeluar = Rp("101000") + Rp("29000") + Rp("500000") + Rp("15000");
// Sales after discounts with rounding, before tax and freight; J1 before its trade-in.
const Decimal Penjualan = (Rp("387000") - Rp("6600") - Rp("44")) + Rp("60000") + Rp("420000");
const Decimal NilaiRetur = Rp("29000") + Rp("140000");
const Decimal HppTerjual = Rp("2") * Rp("95000") + Rp("3") * Rp("20000") + Rp("2") * Rp("20000") +
                           Rp("3") * Rp("95000") - Rp("95000") - Rp("20000");
const Decimal MarginBersih = Penjualan - NilaiRetur - HppTerjual;
const Decimal Laba = MarginBersih + Rp("5000") - Rp("15000") - Rp("95000");

TEST_F(BulanToko, TheTransactionReportsPrintTheMoneyThatMoved) {
    // The stored costs are the ones worked out by hand.
    EXPECT_EQ(fintest::Angka(conn(), QStringLiteral("SELECT SUM(qty * hargapokok) FROM jualdetail")),
              HppTerjual + Rp("95000") + Rp("20000"));
    ShowLaporanMarginKotor();
    auto* f = FindForm<TfrmLaporanMarginKotor>();
    ASSERT_TRUE(f);
    f->dtp1->setDate(Hari1);
    f->dtp2->setDate(Hari31);
    auto laporan = [&](int jenis) {
        f->mniPilihan[jenis]->trigger();
        SetEditValue(f->edtGudang, G1, QStringLiteral("Etalase"));
        rec.clear();
        return Cetak(f, rec);
    };
    auto nilai = [](const kertas::Kertas& k, const char* label) {
        return k.Nilai(QString::fromUtf8(label)).value_or(Rp("-999999999"));
    };

    const kertas::Kertas kas = laporan(13);
    EXPECT_EQ(nilai(kas, "SALDO KAS"), KasMasuk - KasKeluar) << kas.Teks().toStdString();
    EXPECT_TRUE(kas.Ada(QStringLiteral("retur atas faktur tempo")));

    const kertas::Kertas lr = laporan(9);
    EXPECT_EQ(nilai(lr, "LABA / RUGI"), Laba) << lr.Teks().toStdString();

    // The margin net of the bill discount and the returns, in all three margin reports.
    for (int jenis : {0, 1, 2}) {
        SCOPED_TRACE(jenis);
        const kertas::Kertas m = laporan(jenis);
        EXPECT_EQ(nilai(m, "Margin bersih (setelah potongan dan retur)"), MarginBersih)
            << m.Teks().toStdString();
        EXPECT_EQ(nilai(m, "Margin retur penjualan"), Rp("115000") - NilaiRetur);
    }
    const kertas::Kertas margin = laporan(0);
    EXPECT_EQ(margin.SemuaNilai(QStringLiteral("Total Retur Penjualan")).front(), NilaiRetur);

    // Listings: the documents' true totals, the trade-in apart from cash.
    const Decimal totalJual = Rp("422200") + Rp("60000") + Rp("410700");
    for (int jenis : {3, 4}) {
        SCOPED_TRACE(jenis);
        const kertas::Kertas d = laporan(jenis);
        EXPECT_EQ(nilai(d, "TOTAL BARANG"), Rp("387000") + Rp("60000") + Rp("420000"))
            << d.Teks().toStdString();
        // Each sale's footer adds up to its total, and the closing lines to the sum of them.
        EXPECT_EQ(AngkaBawah(d, "Total Nota", 0),
                  (std::vector<Decimal>{Rp("-50000"), 0, Rp("40700"), 0, 0, Rp("410700")}))
            << d.Teks().toStdString();
        const std::vector<Decimal> jumlah = AngkaBawah(d, "TOTAL BARANG", 0);
        ASSERT_EQ(jumlah.size(), 6u);
        EXPECT_EQ(*d.Nilai(QStringLiteral("TOTAL BARANG")) + jumlah[0] + jumlah[1] + jumlah[2] + jumlah[3] +
                      jumlah[4],
                  jumlah[5]);
        EXPECT_EQ(jumlah[5], totalJual);
        EXPECT_TRUE(d.Ada(QStringLiteral("422.200")) || d.Ada(QStringLiteral("422,200")));
        EXPECT_TRUE(d.Ada(QStringLiteral("410.700")) || d.Ada(QStringLiteral("410,700")));
    }
    for (int jenis : {5, 6}) {
        SCOPED_TRACE(jenis);
        const kertas::Kertas d = laporan(jenis);
        EXPECT_EQ(nilai(d, "Tunai"), Rp("101000")) << d.Teks().toStdString();
        EXPECT_EQ(nilai(d, "Kredit"), Rp("1468000"));
        EXPECT_EQ(nilai(d, "Tukar Tambah"), Rp("50000"));
    }
    const kertas::Kertas akBeli = laporan(11);
    EXPECT_EQ(akBeli.Kolom(QStringLiteral("Tunai")).back(), Rp("101000")) << akBeli.Teks().toStdString();
    EXPECT_EQ(akBeli.Kolom(QStringLiteral("Tukar Tambah")).back(), Rp("50000"));
    EXPECT_EQ(akBeli.Kolom(QStringLiteral("Total")).back(), Rp("1619000"));
    const kertas::Kertas akJual = laporan(12);
    EXPECT_EQ(akJual.Kolom(QStringLiteral("Tunai")).back(), Rp("482200")) << akJual.Teks().toStdString();
    EXPECT_EQ(akJual.Kolom(QStringLiteral("Pembulatan")).back(), Rp("-44"));
    EXPECT_EQ(akJual.Kolom(QStringLiteral("Total")).back(), totalJual);

    // Open amounts: returns leave them as they were, and the page says so.
    f->mniPilihan[7]->trigger();
    const kertas::Kertas hutang = Cetak(f, rec);
    EXPECT_TRUE(hutang.Ada(QStringLiteral("1.468.000")) || hutang.Ada(QStringLiteral("1,468,000")));
    EXPECT_TRUE(hutang.Ada(QStringLiteral("968.000")) || hutang.Ada(QStringLiteral("968,000")))
        << hutang.Teks().toStdString();
    EXPECT_TRUE(hutang.Ada(QStringLiteral("tidak mengurangi sisa hutang")));
    f->mniPilihan[8]->trigger();
    const kertas::Kertas piutang = Cetak(f, rec);
    EXPECT_TRUE(piutang.Ada(QStringLiteral("210.700")) || piutang.Ada(QStringLiteral("210,700")))
        << piutang.Teks().toStdString();

    const kertas::Kertas kons = laporan(10);
    const struct {
        const char* label;
        const char* nilai;
    } konsolidasi[] = {{"Pembelian", "1528000"},          {"Hutang (Pembelian)", "1468000"},
                       {"Retur beli", "40000"},           {"Penjualan", "867000"},
                       {"Piutang (Penjualan)", "410700"}, {"Retur jual", "169000"},
                       {"Diskon pembelian", "52000"},     {"Diskon penjualan", "6600"},
                       {"Pajak pembelian", "143000"},     {"Pajak penjualan", "82544"}};
    for (const auto& k : konsolidasi)
        EXPECT_EQ(nilai(kons, k.label), Rp(k.nilai)) << k.label << "\n" << kons.Teks().toStdString();
}

TEST_F(BulanToko, TheCashierCountsTheDrawerAndTheCounterReportsNetDiscountAndReturns) {
    // The drawer after the day's two sales and the 29,000 paid back.
    const TLapKasir l = HitungLapKasir(conn(), KASIR, Jam(5, 18));
    EXPECT_EQ(l.SaldoTransaksi.Cash, Rp("422200") + Rp("60000") - Rp("29000"));

    auto* f = ShowLaporanKasir();
    ASSERT_TRUE(f);
    f->dtp1->setDate(Hari1);
    f->dtp2->setDate(Hari31);
    const Decimal bersih = Rp("422200") + Rp("60000") - Rp("29000");
    f->mniPenjualanKasir->trigger();
    rec.clear();
    const kertas::Kertas jual = Cetak(f, rec);
    EXPECT_EQ(jual.Nilai(QStringLiteral("Total barang")), Rp("300000") + Rp("87000") + Rp("60000"))
        << jual.Teks().toStdString();
    EXPECT_EQ(jual.Nilai(QStringLiteral("Penjualan bersih (setelah potongan dan retur)")), bersih);
    f->mniTransaksiKasir->trigger();
    const kertas::Kertas trans = Cetak(f, rec);
    EXPECT_EQ(trans.Nilai(QStringLiteral("Total transaksi")), Rp("482200")) << trans.Teks().toStdString();
    EXPECT_EQ(trans.Nilai(QStringLiteral("Penjualan bersih (setelah retur)")), bersih);
}

TEST_F(BulanToko, TheStockWindowsPrintTheStockThatMoved) {
    // By hand, in the shop: A 10 bought, 2 + 3 sold, 1 back, 1 lost; B 20 + 5 bought, 3 + 2
    // sold, 1 back, 2 returned to the supplier, 3 moved to the store room; the battery
    // traded in.
    const std::map<QString, std::vector<Decimal>> stok{{QStringLiteral("Aki Kering"), {Rp("5")}},
                                                       {QStringLiteral("Oli Mesin"), {Rp("16"), Rp("3")}},
                                                       {QStringLiteral("TT Aki Bekas"), {Rp("1")}}};
    ShowLaporanStok();
    auto* f = FindForm<TfrmLaporanStok>();
    ASSERT_TRUE(f);
    f->mniStokAkhir->trigger();
    rec.clear();
    const kertas::Kertas akhir = Cetak(f, rec);
    for (const auto& [nama, jumlah] : stok) {
        const QStringList baris = akhir.BarisDengan(nama);
        ASSERT_EQ(baris.size(), qsizetype(jumlah.size())) << nama.toStdString() << akhir.Teks().toStdString();
        for (size_t i = 0; i < jumlah.size(); ++i) {
            bool ada = false;
            for (const kertas::Angka& a : kertas::AngkaDi(baris[qsizetype(i)]))
                ada = ada || a.Nilai == jumlah[i];
            EXPECT_TRUE(ada) << baris[qsizetype(i)].toStdString();
        }
    }
    // As of the month's last day, by the cost layers: each item's layers add up to it.
    f->mniStokPertanggal->trigger();
    f->dtpHari->setDate(Hari31);
    const kertas::Kertas tanggal = Cetak(f, rec);
    for (const auto& [nama, jumlah] : stok)
        EXPECT_TRUE(tanggal.Ada(nama)) << nama.toStdString() << tanggal.Teks().toStdString();
    f->_PrepareDataset->trigger();
    std::map<QString, Decimal> perBarang;
    db::Query* q = f->Report->Dataset;
    for (q->first(); !q->eof(); q->next())
        perBarang[q->asString(QStringLiteral("kodebarang"))] += q->asDecimal(QStringLiteral("stok"));
    EXPECT_EQ(perBarang, (std::map<QString, Decimal>{{QStringLiteral("A"), Rp("5")},
                                                     {QStringLiteral("AKI"), Rp("1")},
                                                     {QStringLiteral("B"), Rp("19")}}));
}

} // namespace
