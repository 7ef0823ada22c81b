#include "sales/PenjualanPOSSimpan.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/StokHppUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "sales/PenjualanUnit.h"
#include "trade/PenjualanHitung.h"
#include "units/KsErrors.h"
#include "units/KsSQL.h"
#include "units/TypeUnit.h"
#include <QStringList>
#include <numeric>

const QString SDetailBarang = QStringLiteral("Detail barang yang dijual");
const QString SStokTidakCukup = QStringLiteral("Jumlah Barang melebihi dari jumlah barang yang tersedia!");
const QString SMemoBarter = QStringLiteral("penyesuaian karena penjualan barter");
const QDate TanggalNol(1899, 12, 30);

namespace {

// A key of 0 is no key.
QVariant Kunci(int id) {
    return id == 0 ? QVariant() : QVariant(id);
}

bool AdaBarter(const TBarisPOS& b) {
    return !b.KodeBarangBarter.trimmed().isEmpty() && b.KodeBarangBarter != QLatin1String("-");
}

// The barter adjustment's lines: one per barter item, its base quantity summed
// over the cart lines that give it, in the order the items first appear.
struct TBarter {
    QString Kode, Nama;
    Decimal QtyDasar;
    int NoUrut = 0;
};

} // namespace

void TBarisPOS::Hitung() {
    const TNilaiBaris n = HitungBaris(HargaJual, Qty, DiskPersen, DiskNilai, DiskABCNominal);
    DiskNominal = n.DiskNominal;
    DiskTotal = n.DiskTotal;
    SubTotal = n.SubTotal;
}

Decimal SubTotalPOS(const std::vector<TBarisPOS>& Baris) {
    Decimal s;
    for (const TBarisPOS& b : Baris)
        s += b.SubTotal;
    return s;
}

QString PotongKolom(const QString& Teks, int Panjang) {
    return Teks.size() > Panjang ? Teks.left(Panjang) : Teks;
}

QString SimpanPenjualanPOS(db::Connection& conn, const TKepalaPOS& Kepala,
                           const std::vector<TBarisPOS>& Semua, const THasilPembayaranKasir& Bayar,
                           const std::vector<TRewardPOS>& Reward) {
    db::requireTransaction(conn, "SimpanPenjualanPOS");
    std::vector<TBarisPOS> baris;
    for (const TBarisPOS& b : Semua)
        if (!b.KodeBarang.trimmed().isEmpty())
            baris.push_back(b);
    if (baris.empty())
        RaiseRefusal(SDetailBarang + QStringLiteral(" harus diisi"));
    // A line below 0 would raise the running stock without a layer behind it.
    for (const TBarisPOS& b : baris)
        if (b.Qty < Decimal(0))
            RaiseRefusal(SQtyMinus);
    // What the sale stores, against its columns before the first write; the texts
    // cut to their columns stay cut.
    const Decimal subtotal = HitungAngka(QStringLiteral("Subtotal"), [&] { return SubTotalPOS(baris); });
    CekTanggalDokumen(Kepala.Tanggal.date());
    CekKolom(conn, QStringLiteral("jual"),
             {{QStringLiteral("nokartu"), PotongKolom(Bayar.nokartu, 30), QStringLiteral("Nomor")}});
    {
        std::vector<TIsiKolom> isi;
        for (const TBarisPOS& b : baris) {
            const std::vector<TIsiKolom> x = IsiKolomBarisJual(b.KodeBarang, b.NamaBarang, b.Memo);
            isi.insert(isi.end(), x.begin(), x.end());
        }
        CekKolom(conn, QStringLiteral("jualdetail"), isi);
    }
    const int g = Kepala.IdGudang;
    const QDate hari = Kepala.Tanggal.date();

    // Base quantities of the sold lines and of the barter items, in one read.
    std::vector<TBarisStok> stok;
    for (const TBarisPOS& b : baris)
        stok.push_back({b.KodeBarang, g, b.Qty, b.IdSatuan});
    const size_t nJual = stok.size();
    for (const TBarisPOS& b : baris)
        if (AdaBarter(b))
            stok.push_back({b.KodeBarangBarter, g, b.Qty, b.IdSatuan});
    IsiFaktorSatuan(conn, stok);
    CekQtyKolom(conn, stok);
    std::vector<TBarter> barter;
    for (size_t i = nJual, k = 0; i < stok.size(); ++i) {
        while (!AdaBarter(baris[k]))
            ++k;
        const TBarisPOS& asal = baris[k++];
        auto it = std::find_if(barter.begin(), barter.end(),
                               [&](const TBarter& x) { return x.Kode == stok[i].KodeBarang; });
        if (it == barter.end()) {
            barter.push_back({stok[i].KodeBarang, asal.NamaBarangBarter, {}, int(barter.size()) + 1});
            it = barter.end() - 1;
        }
        it->QtyDasar += stok[i].QtyDasar();
    }

    // 1. The running stock of every sold and barter item.
    KunciStok(conn, stok);

    // Selling limited to the stock on hand: checked again under the locks, in base
    // units over all lines of an item; services have no stock.
    if (StokDibatasi(Kepala.JualStokNol))
        CekStokKeluar(conn, std::vector<TBarisStok>(stok.begin(), stok.begin() + std::ptrdiff_t(nJual)),
                      SStokTidakCukup);

    // 2. The customer's row, locked when the sale changes what the lock protects: the
    // points it earns or spends and its credit. A sale to a customer who earns no
    // points, spends none and buys for cash leaves the row unlocked, so tills selling
    // to the walk-in customer do not wait on each other there.
    const auto poinPelanggan = [&](bool kunci) {
        db::Query q(&conn, true);
        q.setSql(QStringLiteral("SELECT IFNULL(hitungpoin, 0) FROM pelanggan WHERE idpelanggan = %1%2")
                     .arg(Kepala.IdPelanggan)
                     .arg(kunci ? QStringLiteral(" FOR UPDATE") : QString()));
        q.open();
        return !q.isEmpty() && q.rawValue(0, 0).toInt() == 1;
    };
    const bool kunciPelanggan = !Reward.empty() || Kepala.IdTermin != 1;
    bool hitungPoin = poinPelanggan(kunciPelanggan);
    if (hitungPoin && !kunciPelanggan)
        hitungPoin = poinPelanggan(true);
    // 3. Numbers by ascending kind.
    const QString noTaking =
        barter.empty() ? QString()
                       : GetNomorOtomatis(conn, 3, QStringLiteral("stoktaking"),
                                          QStringLiteral("nostoktaking"), QStringLiteral("tanggal"), hari);
    const QString noNota = GetNomorOtomatis(conn, 7, QStringLiteral("jual"), QStringLiteral("nonota"),
                                            QStringLiteral("tanggal"), hari);
    const QString noReward = Reward.empty()
                                 ? QString()
                                 : GetNomorOtomatis(conn, 18, QStringLiteral("rewardpoin_penukaran"),
                                                    QStringLiteral("nomor"), QStringLiteral("tanggal"), hari);

    const qint64 poin = HitungPoin(hitungPoin, subtotal, Kepala.BatasPoin, Kepala.PengaliPoin);

    // 4. The rows.
    InsertData(conn, QStringLiteral("jual"),
               {{"nonota", noNota},
                {"tanggal", Kepala.Tanggal},
                {"idkaryawan", Kunci(Kepala.IdKaryawan)},
                {"idpelanggan", Kunci(Kepala.IdPelanggan)},
                {"idtermin", Kepala.IdTermin},
                {"jatuhtempo", Kepala.JatuhTempo},
                {"subtotal", subtotal},
                {"diskpersen", Bayar.diskpersen},
                {"disknominal", Bayar.disknominal},
                {"disknilai", Bayar.disknilai},
                {"diskabc", PotongKolom(Bayar.diskabc, 20)},
                {"diskabcnominal", Bayar.diskabcnominal},
                {"pajakpersen", Bayar.pajakpersen},
                {"pajaknominal", Bayar.pajaknominal},
                {"pembulatan", Bayar.pembulatan},
                {"iduser", Kunci(Kepala.IdUser)},
                {"idgudang", g},
                {"posting", 1},
                {"bayar", Kepala.IdTermin != 1 ? Decimal(0) : Bayar.bayar},
                {"jenisbayar", Bayar.jenisbayar},
                {"nokartu", PotongKolom(Bayar.nokartu, 30)},
                {"idbank", Bayar.idbank},
                {"poin", poin},
                {"kembalian", Bayar.kembalian},
                {"idjenisbayar", Bayar.idjenisbayar},
                {"dari", 1}});
    // 5. Cost layers, lines with their cost of goods, stock card and running stock:
    // the posting on the lines in hand (locked above, factors read) in the stored
    // line order, the costs known before the lines are written.
    std::vector<size_t> urut(nJual);
    std::iota(urut.begin(), urut.end(), size_t(0));
    std::stable_sort(urut.begin(), urut.end(),
                     [&](size_t a, size_t b) { return baris[a].NoUrut < baris[b].NoUrut; });
    TDokumenStok dok;
    dok.NoTrans = noNota;
    dok.Tanggal = hari;
    dok.IdGudang = g;
    for (size_t i : urut)
        dok.Baris.push_back(stok[i]);
    const std::vector<Decimal> biaya = PostingJualBiaya(conn, dok, Kepala.MetodeHPP);
    std::vector<TBarisJual> detail;
    std::vector<Decimal> hargaPokok;
    for (size_t k = 0; k < urut.size(); ++k) {
        const TBarisPOS& b = baris[urut[k]];
        TBarisJual d;
        d.NoUrut = b.NoUrut;
        d.KodeBarang = b.KodeBarang;
        d.NamaBarang = b.NamaBarang;
        d.Qty = b.Qty;
        d.IdSatuan = b.IdSatuan;
        d.HargaJual = b.HargaJual;
        d.DiskPersen = b.DiskPersen;
        d.DiskNominal = b.DiskNominal;
        d.DiskNilai = b.DiskNilai;
        d.DiskABC = b.DiskABC;
        d.DiskABCNominal = b.DiskABCNominal;
        d.Memo = b.Memo;
        d.Status = b.Bonus ? QStringLiteral("Bonus") : QStringLiteral("-");
        detail.push_back(d);
        hargaPokok.push_back(biaya[k]);
    }
    TulisJualDetail(conn, noNota, detail, false, hargaPokok);
    PostingJualStok(conn, dok);

    // 6. Points earned, rewards charged.
    UbahPoinPelanggan(conn, Kepala.IdPelanggan, poin, BiayaReward(Reward));
    TulisRewardJual(conn, noReward, Kepala.IdPelanggan, noNota, Kepala.Tanggal, Reward, Kepala.IdUser);

    // 7. Barter items received: a posted adjustment, one line per item in its base unit.
    if (!barter.empty()) {
        InsertData(conn, QStringLiteral("stoktaking"),
                   {{"nostoktaking", noTaking},
                    {"tanggal", hari},
                    {"idtipe", 2},
                    {"memo", SMemoBarter},
                    {"total", 0},
                    {"idkaryawan", Kunci(Kepala.IdKaryawan)},
                    {"iduser", Kunci(Kepala.IdUser)},
                    {"posting", 1}});
        TKsSQL d;
        d.TableName = QStringLiteral("stoktaking_detail");
        for (const TBarter& b : barter)
            d.AddRow({{"nostoktaking", noTaking},
                      {"nourut", b.NoUrut},
                      {"kodebarang", b.Kode},
                      {"idgudang", g},
                      {"namabarang", PotongKolom(b.Nama, 50)},
                      {"qty", b.QtyDasar},
                      {"idsatuan",
                       CodeSQL("(SELECT idsatuan FROM barang WHERE kodebarang = %1)", QuotedSQL(b.Kode))},
                      {"harga", 0},
                      {"memo", QString()},
                      {"kadaluarsa", QVariant()}});
        conn.execute(d.InsertSQL());
        PostingPenyesuaian(conn, noTaking, hari, apSimpan);
    }
    return noNota;
}
