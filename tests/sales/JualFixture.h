#pragma once
#include "support/Tolakan.h"
// The invoice's test shop: the counter's shop (PosFixture) with a limited
// customer, a battery item for trade-ins, and helpers that build an invoice as
// the entry window hands it to the save.
#include "finance/PembayaranUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "sales/PenjualanUnit.h"
#include "sales/PosFixture.h"
#include "sales/ReturJualSimpan.h"

namespace jualtest {

using namespace postest;
constexpr int TERBATAS = 3; // customer 3: credit limit 500,000
constexpr int TUNAI = 1, KREDIT = 2;
constexpr int G2 = 2;
inline const QDate HARI_INI(2026, 12, 17);

// One invoice line as the window fills it from the lookup.
inline TBarisJual BarisJual(int nourut, const char* kode, const char* qty, const char* harga,
                            int satuan = PCS, const char* status = "-") {
    TBarisJual b;
    b.NoUrut = nourut;
    b.KodeBarang = QString::fromLatin1(kode);
    b.Kode = b.KodeBarang;
    b.NamaBarang = QStringLiteral("Barang ") + b.KodeBarang;
    b.Grup = b.KodeBarang == QLatin1String("JS") ? QStringLiteral("Jasa") : QStringLiteral("Barang");
    b.Qty = D(qty);
    b.IdSatuan = satuan;
    b.HargaJual = D(harga);
    b.HargaJualTemp = b.HargaJual;
    b.Status = QString::fromLatin1(status);
    b.Hitung();
    return b;
}

inline TJual Faktur(std::vector<TBarisJual> baris, int pelanggan = UMUM, int termin = TUNAI) {
    TJual j;
    j.Tanggal = QDateTime(HARI_INI, QTime(9, 15));
    j.IdKaryawan = 1;
    j.IdPelanggan = pelanggan;
    j.IdTermin = termin;
    j.JatuhTempo = HARI_INI;
    j.IdGudang = G1;
    j.IdUser = 1;
    j.Baris = std::move(baris);
    j.MetodeHPP = Pengaturan[pgHPP];
    j.BatasPoin = Pengaturan[pgNominalBatasPoin];
    j.PengaliPoin = Pengaturan[pgPengali];
    j.JualStokNol = Pengaturan[pgJualStokNol];
    return j;
}

// A return of one line in pieces to warehouse 1, as the return windows hand it to
// the save: of a sale, or of a purchase.
inline TReturJual ReturJualSatu(const QString& nonota, const char* kode, const char* qty) {
    TReturJual r;
    r.Tanggal = HARI_INI;
    r.NoNota = nonota;
    r.IdKaryawan = 1;
    r.IdGudangRetur = G1;
    r.IdUser = 1;
    r.Baris = {{QString::fromLatin1(kode), D(qty), PCS, {}}};
    return r;
}
inline TReturBeli ReturBeliSatu(const QString& nofaktur, const char* kode, const char* qty) {
    TReturBeli r;
    r.Tanggal = HARI_INI;
    r.NoFaktur = nofaktur;
    r.IdKaryawan = 1;
    r.IdGudang = G1;
    r.IdUser = 1;
    r.Baris = {{QString::fromLatin1(kode), D(qty), PCS, {}}};
    return r;
}

using testsupport::Tolakan;

class JualTest : public PosTest {
protected:
    void SetUp() override {
        // Returns an earlier test left (the shop's emptying keeps them) would
        // hold on to this test's sales and stop a case removing its own return.
        for (const char* t : {"returjual_detail", "returjual"})
            conn().execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        PosTest::SetUp();
        db::Connection& c = conn();
        c.execute("DELETE FROM penerimaan_penyelesaian");
        c.execute("DELETE FROM penerimaan_terbayar");
        c.execute("DELETE FROM penerimaan");
        c.execute("DELETE FROM jurnalbatal");
        storefixture::Seed(
            c,
            {"INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga, hitungpoin, totalpoin, maxpiutang) "
             "VALUES (3, 'KTP3', 'Toko O''Brien', 1, 0, 0, 500000)",
             "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, bonus, tutup) "
             "VALUES ('AKI', 'AKI', 'Aki Bekas', 'Barang', 1, 40000, 0, 0)"});
        Pengaturan[pgJualStokNol] = QStringLiteral("1");
    }
    QString Simpan(const TJual& j) { return SimpanJual(conn(), j, HARI_INI); }
    int Hitung(const QString& sql) { return int(Nilai(conn(), sql).truncated()); }
    Decimal StokDi(const QString& kode, int gudang) {
        return Nilai(conn(),
                     QStringLiteral("SELECT stok FROM stokakhir WHERE kodebarang = %1 AND idgudang = %2")
                         .arg(QuotedSQL(kode))
                         .arg(gudang));
    }
    // What a failed or refused write must leave untouched.
    QString Jejak() {
        return Rows(conn(), "SELECT (SELECT COUNT(*) FROM jual), (SELECT COUNT(*) FROM jualdetail), "
                            "(SELECT COUNT(*) FROM beli), (SELECT COUNT(*) FROM belidetail), "
                            "(SELECT COUNT(*) FROM kartu_stok), (SELECT COUNT(*) FROM rewardpoin_penukaran), "
                            "(SELECT GROUP_CONCAT(noakhir ORDER BY idnomor) FROM tempnomor), "
                            "(SELECT GROUP_CONCAT(totalpoin ORDER BY idpelanggan) FROM pelanggan)")
                   .front()
                   .join('|') +
               CitraStokHpp(conn());
    }
};

} // namespace jualtest
