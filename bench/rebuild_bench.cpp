// The cost rebuild on a shop's server:
//   ./test.sh style server, then: build/bench/bench_rebuild [--benchmark_filter=...]
//
// Rebuild: 90 days of posted documents, 100,000 lines of every kind the rebuild
// replays (an opening adjustment, daily adjustments with issues and receipts,
// purchases into the store and the back warehouse, transfers between them, sales
// returns, sales, purchase returns), 2,000 items of which every fourth is also
// sold by the box of 12. The documents are written as rows (multi-row inserts),
// then one rebuild makes their cost state, as posting them would have.
//
// Ours: PenyesuaianHPP over the 90 days (locks, taking the range back, the replay
// day by day, the running stock), committed: a second run over the same rows
// rebuilds the same state, so every iteration meets the same data.
// Bare: the same documents' cost steps in the same order (each receipt's layers
// as its stock-card procedure makes them, then LangkahHppUnit's step of its kind)
// from lines already in memory, on the cost tables emptied outside the timing,
// in a transaction rolled back outside the timing.
//
// Reported per side: statements per line and per document (the statement
// observer), and the ratio of the times (aim: within 1.5).
#include "BenchSupport.h"
#include "inventory/HitungUlangHppUnit.h"
#include "inventory/LangkahHppUnit.h"
#include "platform/DbQuery.h"
#include <QStringList>
#include <algorithm>
#include <map>
#include <random>

namespace {

constexpr int kBarang = 2000;
constexpr int kHari = 90;
constexpr int kBaris = 100000;
const QDate kMulai(2026, 9, 1);
const QString kMetode = QStringLiteral("FIFO");
constexpr int kToko = 1, kGudang = 2;
constexpr int kPcs = 1, kBox = 2;

// The kinds in the order a day replays them.
enum NJenis { jPenyesuaian, jPembelian, jMutasi, jReturJual, jPenjualan, jReturBeli };

struct TDok {
    NJenis Jenis;
    QString No;
    QDate Hari;
    QTime Jam;   // sales
    int Gudang;  // header warehouse (a transfer's source)
    int Tujuan;  // a transfer's destination
    QString Ref; // the returned sale or purchase
    std::vector<TBarisStok> Baris;
    std::vector<Decimal> Harga; // per line unit: the layer's price of a receipt, a sale's price
    std::vector<int> NoUrut;
};

QString Kode(int i) {
    return QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0'));
}
bool AdaBox(int i) {
    return i % 4 == 0;
}
int HargaBarang(int i) {
    return 1000 + (i % 97) * 50;
}

// The history, in the rebuild's order: day by day, kinds in replay order, numbers
// ascending within a kind (sales by time, then number).
std::vector<TDok> Riwayat() {
    std::mt19937 acak(20261217);
    auto antara = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(acak); };
    auto pilihBarang = [&](int n) {
        std::vector<int> b;
        while (int(b.size()) < n) {
            const int x = antara(1, kBarang);
            if (std::find(b.begin(), b.end(), x) == b.end())
                b.push_back(x);
        }
        std::sort(b.begin(), b.end());
        return b;
    };
    auto baris = [](int i, int gudang, int qty, int satuan) {
        TBarisStok b;
        b.KodeBarang = Kode(i);
        b.IdGudang = gudang;
        b.Qty = Decimal(qty);
        b.IdSatuan = satuan;
        b.Faktor = Decimal(satuan == kBox ? 12 : 1);
        return b;
    };
    std::vector<TDok> dok;
    std::vector<size_t> jual, beli; // earlier documents the returns refer to
    // Lines of every kind but sales per day: 10 + 60 + 60 + ~12 + 6.
    const int lainPerHari = 150;
    const int awal = 2 * kBarang;
    const int jualPerHari = (kBaris - awal - kHari * lainPerHari) / kHari;
    long total = 0;
    for (int h = 0; h < kHari; ++h) {
        const QDate hari = kMulai.addDays(h);
        const QString tgl = hari.toString(QStringLiteral("yyMMdd"));
        auto no = [&](const char* awalan, int n) {
            return QStringLiteral("%1%2%3").arg(QLatin1String(awalan), tgl).arg(n, 4, 10, QLatin1Char('0'));
        };
        auto tambah = [&](TDok d) {
            total += long(d.Baris.size());
            dok.push_back(std::move(d));
        };
        // Adjustments: the opening stock of both warehouses on the first day, then a
        // count of ten items of the store a day, some up, some down.
        if (h == 0)
            for (const int g : {kToko, kGudang}) {
                TDok d{jPenyesuaian, no("PY", g), hari, {}, g, 0, {}, {}, {}, {}};
                for (int i = 1; i <= kBarang; ++i) {
                    d.Baris.push_back(baris(i, g, 40, kPcs));
                    d.Harga.push_back(Decimal(HargaBarang(i)));
                    d.NoUrut.push_back(i);
                }
                tambah(std::move(d));
            }
        else {
            TDok d{jPenyesuaian, no("PY", 1), hari, {}, kToko, 0, {}, {}, {}, {}};
            int n = 0;
            for (const int i : pilihBarang(10)) {
                int q = antara(-4, 5);
                q = q == 0 ? 1 : q;
                d.Baris.push_back(baris(i, kToko, q, kPcs));
                d.Harga.push_back(Decimal(HargaBarang(i)));
                d.NoUrut.push_back(++n);
            }
            tambah(std::move(d));
        }
        // Purchases: two into the back warehouse, one into the store, 20 items each.
        for (int p = 1; p <= 3; ++p) {
            const int g = p == 3 ? kToko : kGudang;
            TDok d{jPembelian, no("PB", p), hari, {}, g, 0, {}, {}, {}, {}};
            int n = 0;
            for (const int i : pilihBarang(20)) {
                const bool box = AdaBox(i) && antara(0, 1) == 1;
                d.Baris.push_back(baris(i, g, box ? antara(2, 6) : antara(24, 72), box ? kBox : kPcs));
                d.Harga.push_back(Decimal(HargaBarang(i) * (box ? 12 : 1) * antara(95, 105) / 100));
                d.NoUrut.push_back(++n);
            }
            beli.push_back(dok.size());
            tambah(std::move(d));
        }
        // Transfers from the back warehouse to the store, 20 items each.
        for (int m = 1; m <= 3; ++m) {
            TDok d{jMutasi, no("MT", m), hari, {}, kGudang, kToko, {}, {}, {}, {}};
            for (const int i : pilihBarang(20)) {
                d.Baris.push_back(baris(i, kGudang, antara(15, 40), kPcs));
                d.Harga.push_back(Decimal(0));
                d.NoUrut.push_back(0);
            }
            tambah(std::move(d));
        }
        // Sales returns: one or two lines of an earlier sale, back into the store.
        if (!jual.empty())
            for (int r = 1; r <= 8; ++r) {
                const TDok& s = dok[jual[size_t(antara(0, int(jual.size()) - 1))]];
                TDok d{jReturJual, no("RJ", r), hari, {}, kToko, 0, s.No, {}, {}, {}};
                const size_t n = std::min<size_t>(s.Baris.size(), size_t(antara(1, 2)));
                std::vector<std::pair<QString, size_t>> urut; // by item code, as the rebuild reads them
                for (size_t k = 0; k < n; ++k)
                    urut.push_back({s.Baris[k].KodeBarang, k});
                std::sort(urut.begin(), urut.end());
                for (const auto& [kode, k] : urut) {
                    TBarisStok b = s.Baris[k];
                    b.Qty = Decimal(1);
                    d.Baris.push_back(b);
                    d.Harga.push_back(s.Harga[k]);
                    d.NoUrut.push_back(0);
                }
                tambah(std::move(d));
            }
        // Sales at the store, one to seven lines, every two minutes from eight.
        for (int lines = 0, n = 1; lines < jualPerHari; ++n) {
            TDok d{jPenjualan, no("JL", n), hari, QTime(8, 0).addSecs(120 * n), kToko, 0, {}, {}, {}, {}};
            int u = 0;
            for (const int i : pilihBarang(antara(1, 7))) {
                const bool box = AdaBox(i) && antara(0, 9) == 0;
                d.Baris.push_back(baris(i, kToko, box ? 1 : antara(1, 3), box ? kBox : kPcs));
                d.Harga.push_back(Decimal(HargaBarang(i) * 13 / 10 * (box ? 12 : 1)));
                d.NoUrut.push_back(++u);
            }
            lines += u;
            jual.push_back(dok.size());
            tambah(std::move(d));
        }
        // Purchase returns: three items of an earlier purchase, from its warehouse.
        for (int r = 1; r <= 2; ++r) {
            const TDok& b = dok[beli[size_t(antara(0, int(beli.size()) - 1))]];
            TDok d{jReturBeli, no("RB", r), hari, {}, b.Gudang, 0, b.No, {}, {}, {}};
            for (size_t k = 0; k < 3 && k < b.Baris.size(); ++k) {
                TBarisStok x = b.Baris[k];
                x.Qty = Decimal(antara(1, 3));
                x.IdSatuan = kPcs;
                x.Faktor = Decimal(1);
                d.Baris.push_back(x);
                d.Harga.push_back(Decimal(0));
                d.NoUrut.push_back(0);
            }
            tambah(std::move(d));
        }
    }
    std::printf("history: %zu documents, %ld lines over %d days\n", dok.size(), total, kHari);
    return dok;
}

const std::vector<TDok>& Dokumen() {
    static const std::vector<TDok> d = Riwayat();
    return d;
}

long JumlahBaris() {
    long n = 0;
    for (const TDok& d : Dokumen())
        n += long(d.Baris.size());
    return n;
}

QString L(const QString& s) {
    return db::Connection::literal(QVariant(s));
}

// Multi-row inserts of a few thousand rows each.
class Sisip {
public:
    Sisip(db::Connection& c, QString kepala) : m_c(c), m_kepala(std::move(kepala)) {}
    ~Sisip() { kirim(); }
    void operator<<(const QString& tupel) {
        m_nilai << tupel;
        if (m_nilai.size() >= 2000)
            kirim();
    }

private:
    void kirim() {
        if (m_nilai.isEmpty())
            return;
        m_c.execute(m_kepala + QStringLiteral(" VALUES ") + m_nilai.join(QLatin1Char(',')));
        m_nilai.clear();
    }
    db::Connection& m_c;
    QString m_kepala;
    QStringList m_nilai;
};

void IsiData(db::Connection& c) {
    c.execute(QStringLiteral("SET SESSION foreign_key_checks = 0"));
    c.execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), "
                             "(2, 'BOX', 'Box')"));
    c.execute(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), "
                             "(2, 'Gudang')"));
    c.execute(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')"));
    {
        Sisip barang(
            c, QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok)"));
        Sisip satuan(c, QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, "
                                       "jumlahasli, idsatuan_asli)"));
        Sisip stok(c, QStringLiteral("INSERT INTO barang_stok (kodebarang, idgudang)"));
        for (int i = 1; i <= kBarang; ++i) {
            barang << QStringLiteral("('%1','%1','Barang %2','Barang',1,%3)")
                          .arg(Kode(i))
                          .arg(i)
                          .arg(HargaBarang(i));
            if (AdaBox(i))
                satuan << QStringLiteral("('%1',1,2,12,1)").arg(Kode(i));
            stok << QStringLiteral("('%1',1)").arg(Kode(i));
            stok << QStringLiteral("('%1',2)").arg(Kode(i));
        }
    }
    Sisip jual(c, QStringLiteral("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, "
                                 "subtotal, iduser, posting, dari)"));
    Sisip jualDetail(c, QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, "
                                       "hargajual)"));
    Sisip beli(c, QStringLiteral("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, "
                                 "subtotal, iduser, posting)"));
    Sisip beliDetail(c, QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, "
                                       "hargabeli, hargajual)"));
    Sisip taking(c,
                 QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, iduser, posting)"));
    Sisip takingDetail(c, QStringLiteral("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, "
                                         "idgudang, qty, idsatuan, harga)"));
    Sisip mutasi(c, QStringLiteral("INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, "
                                   "idgudang_tujuan, iduser, posting)"));
    Sisip mutasiDetail(c, QStringLiteral("INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, "
                                         "idsatuan)"));
    Sisip rj(c, QStringLiteral("INSERT INTO returjual (noreturjual, tanggal, nonota, idgudangretur, iduser, "
                               "posting)"));
    Sisip rjDetail(c,
                   QStringLiteral("INSERT INTO returjual_detail (noreturjual, kodebarang, qty, idsatuan)"));
    Sisip rb(c, QStringLiteral("INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idgudang, iduser, "
                               "posting)"));
    Sisip rbDetail(c,
                   QStringLiteral("INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan)"));
    for (const TDok& d : Dokumen()) {
        const QString no = L(d.No), tgl = QStringLiteral("'%1'").arg(d.Hari.toString(Qt::ISODate));
        for (size_t i = 0; i < d.Baris.size(); ++i) {
            const TBarisStok& b = d.Baris[i];
            const QString kode = L(b.KodeBarang), qty = b.Qty.toSqlString(),
                          sat = QString::number(b.IdSatuan), harga = d.Harga[i].toSqlString();
            switch (d.Jenis) {
            case jPenyesuaian:
                takingDetail << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7)")
                                    .arg(no)
                                    .arg(d.NoUrut[i])
                                    .arg(kode)
                                    .arg(b.IdGudang)
                                    .arg(qty, sat, harga);
                break;
            case jPembelian:
                beliDetail << QStringLiteral("(%1,%2,%3,%4,%5,%6,%6)")
                                  .arg(no)
                                  .arg(d.NoUrut[i])
                                  .arg(kode, qty, sat, harga);
                break;
            case jMutasi:
                mutasiDetail << QStringLiteral("(%1,%2,%3,%4)").arg(no, kode, qty, sat);
                break;
            case jReturJual:
                rjDetail << QStringLiteral("(%1,%2,%3,%4)").arg(no, kode, qty, sat);
                break;
            case jPenjualan:
                jualDetail << QStringLiteral("(%1,%2,%3,%4,%5,%6)")
                                  .arg(no)
                                  .arg(d.NoUrut[i])
                                  .arg(kode, qty, sat, harga);
                break;
            case jReturBeli:
                rbDetail << QStringLiteral("(%1,%2,%3,%4)").arg(no, kode, qty, sat);
                break;
            }
        }
        switch (d.Jenis) {
        case jPenyesuaian:
            taking << QStringLiteral("(%1,%2,2,1,1)").arg(no, tgl);
            break;
        case jPembelian:
            beli << QStringLiteral("(%1,%2,1,%3,1,0,1,1)").arg(no, tgl).arg(d.Gudang);
            break;
        case jMutasi:
            mutasi << QStringLiteral("(%1,%2,%3,%4,1,1)").arg(no, tgl).arg(d.Gudang).arg(d.Tujuan);
            break;
        case jReturJual:
            rj << QStringLiteral("(%1,%2,%3,%4,1,1)").arg(no, tgl, L(d.Ref)).arg(d.Gudang);
            break;
        case jPenjualan:
            jual << QStringLiteral("(%1,'%2 %3',1,%4,1,0,1,1,1)")
                        .arg(no, d.Hari.toString(Qt::ISODate), d.Jam.toString(QStringLiteral("HH:mm:ss")))
                        .arg(d.Gudang);
            break;
        case jReturBeli:
            rb << QStringLiteral("(%1,%2,%3,%4,1,1)").arg(no, tgl, L(d.Ref)).arg(d.Gudang);
            break;
        }
    }
}

db::Connection& conn() {
    return bench::StoreDatabase([](db::Connection& c) {
        IsiData(c);
        c.execute(QStringLiteral("SET SESSION foreign_key_checks = 1"));
        // The cost state posting would have left: one run over the whole history.
        const THasilPenyesuaianHPP h = PenyesuaianHPP(c, kMulai, kMulai.addDays(kHari - 1), kMetode);
        std::printf("fixture: %d documents replayed up to %s\n", h.JumlahDokumen,
                    h.Akhir.toString(Qt::ISODate).toUtf8().constData());
        c.execute(QStringLiteral("ANALYZE TABLE barang, barang_satuan, barang_stok, stokakhir, barang_hpp, "
                                 "barang_hpp_pakai, barang_hpp_minus, jual, jualdetail, beli, belidetail"));
        std::fflush(stdout);
    });
}

// What a receipt's stock-card procedure does to the layers, in one statement:
// purchases replace a layer of the same key, other documents add to it.
void Lapisan(db::Connection& c, const TDok& d) {
    QStringList nilai;
    const QString tgl = QStringLiteral("'%1'").arg(d.Hari.toString(Qt::ISODate));
    for (size_t i = 0; i < d.Baris.size(); ++i) {
        const TBarisStok& b = d.Baris[i];
        if (d.Jenis != jPembelian && b.QtyDasar() <= Decimal(0))
            continue;
        // The price per base unit divided by the server, as the procedure does.
        nilai << QStringLiteral("(%1,%2,%3,%4,0,0,%5 / %6,0,%7)")
                     .arg(L(d.No), L(b.KodeBarang), tgl, b.QtyDasar().toSqlString(), d.Harga[i].toSqlString(),
                          b.Faktor.toSqlString())
                     .arg(b.IdGudang);
    }
    if (nilai.isEmpty())
        return;
    c.execute(
        QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, "
                       "qtypakaidulu, hpp, habis, idgudang) VALUES %1 ON DUPLICATE KEY UPDATE %2")
            .arg(nilai.join(QLatin1Char(',')),
                 d.Jenis == jPembelian
                     ? QStringLiteral("qtybrg = VALUES(qtybrg), hpp = VALUES(hpp), qtypakai = 0, habis = 0")
                     : QStringLiteral("qtybrg = qtybrg + VALUES(qtybrg), qtypakai = 0, habis = 0")));
}

void LangkahBiaya(db::Connection& c, const TDok& d) {
    switch (d.Jenis) {
    case jPenyesuaian:
        Lapisan(c, d);
        BiayaPenyesuaian(c, d.No, d.Hari, d.Hari, d.Baris);
        break;
    case jPembelian:
    case jReturJual:
        Lapisan(c, d);
        BiayaPenerimaan(c, d.No, d.Hari, d.Baris);
        break;
    case jMutasi:
        PostingHppMutasi(c, d.No, d.Hari, d.Gudang, d.Tujuan, d.Baris);
        break;
    case jPenjualan:
        BiayaJual(c, d.No, d.Hari, d.Baris, d.NoUrut, kMetode);
        break;
    case jReturBeli:
        BiayaReturBeli(c, d.No, d.Hari, d.Baris);
        break;
    }
}

void Hitung(benchmark::State& state, long statements, double cpu) {
    const double it = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["statements_per_line"] = double(statements) / it / double(JumlahBaris());
    state.counters["statements_per_document"] = double(statements) / it / double(Dokumen().size());
    state.counters["client_cpu_s"] = cpu / it;
}

void RebuildOurs(benchmark::State& state) {
    db::Connection& c = conn();
    long statements = 0;
    double cpu = 0;
    for (auto _ : state) {
        const long s0 = bench::g_statements;
        const double c0 = bench::ThreadCpuSeconds();
        benchmark::DoNotOptimize(PenyesuaianHPP(c, kMulai, kMulai.addDays(kHari - 1), kMetode));
        cpu += bench::ThreadCpuSeconds() - c0;
        statements += bench::g_statements - s0;
    }
    Hitung(state, statements, cpu);
}

void RebuildBare(benchmark::State& state) {
    db::Connection& c = conn();
    long statements = 0;
    double cpu = 0;
    std::map<NJenis, std::pair<long, long>> perJenis; // statements, documents
    for (auto _ : state) {
        state.PauseTiming();
        c.startTransaction();
        for (const char* t : {"barang_hpp_pakai", "barang_hpp_minus", "barang_hpp"})
            c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        state.ResumeTiming();
        const long s0 = bench::g_statements;
        const double c0 = bench::ThreadCpuSeconds();
        for (const TDok& d : Dokumen()) {
            const long sd = bench::g_statements;
            LangkahBiaya(c, d);
            perJenis[d.Jenis].first += bench::g_statements - sd;
            perJenis[d.Jenis].second += 1;
        }
        cpu += bench::ThreadCpuSeconds() - c0;
        statements += bench::g_statements - s0;
        state.PauseTiming();
        c.rollback();
        state.ResumeTiming();
    }
    Hitung(state, statements, cpu);
    // Where the statements go: each kind's cost steps per document.
    static const char* const nama[] = {"adjustment",   "purchase", "transfer",
                                       "sales_return", "sale",     "purchase_return"};
    for (const auto& [j, n] : perJenis)
        state.counters[std::string("stmts_per_") + nama[j]] =
            double(n.first) / double(std::max(n.second, 1L));
}

} // namespace

int main(int argc, char** argv) {
    bench::CountStatements();
    bench::RegisterPair("Rebuild", RebuildOurs, RebuildBare, [](benchmark::internal::Benchmark* b) {
        // Each run takes seconds and the fixture's own run warmed the server.
        b->Unit(benchmark::kSecond)->MinWarmUpTime(0)->MinTime(0.01)->UseRealTime();
    });
    return bench::RunBenchmarks(argc, argv);
}
