// The stock and cost engine consuming a 30-line sale whose every line spans three
// cost layers, against writing the same slice, layer and running-stock rows with
// three batched statements:
//   ./test.sh style server, then: build/bench/bench_stock
// Reports both times, their ratio (engine / batched; the aim is within 2x) and
// the statements each sends per line. Every iteration runs in a transaction that
// is rolled back, so both always meet the same layers.
#include "BenchSupport.h"
#include "inventory/StokHppUnit.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>

namespace {

constexpr int kBaris = 30;

db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        c->execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')"));
        for (int i = 1; i <= kBaris; ++i) {
            const QString k = QStringLiteral("'I%1'").arg(i, 2, 10, QLatin1Char('0'));
            c->execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, idsatuan, hargapokok) "
                                      "VALUES (%1, %1, 'Barang', 1, 10)")
                           .arg(k));
            c->execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES (%1, 1, 6)")
                           .arg(k));
            for (int l = 1; l <= 3; ++l)
                c->execute(QStringLiteral(
                               "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) "
                               "VALUES ('L%1', %2, '2026-01-0%1', 2, %3, 1)")
                               .arg(l)
                               .arg(k)
                               .arg(9 + l));
        }
    }
    return *c;
}

std::vector<TBarisStok> Penjualan() {
    std::vector<TBarisStok> b;
    for (int i = 1; i <= kBaris; ++i)
        b.push_back(TBarisStok{QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')), 1, Decimal(5), 0});
    return b;
}

std::atomic<long> g_statements{0};

void Hitung(benchmark::State& state, long statements) {
    state.counters["statements_per_line"] = double(statements) / double(state.iterations()) / kBaris;
}

void BM_Engine(benchmark::State& state) {
    auto& c = conn();
    const auto baris = Penjualan();
    const TDokumenHPP dok{QStringLiteral("JL.0001"), QDate(2026, 2, 1), jtPenjualan};
    const long awal = g_statements;
    for (auto _ : state) {
        c.startTransaction();
        KunciStok(c, baris);
        UbahStokAkhir(c, baris, -1);
        benchmark::DoNotOptimize(PakaiHPP(c, dok, baris));
        state.PauseTiming();
        c.rollback();
        state.ResumeTiming();
    }
    Hitung(state, g_statements - awal - 2 * long(state.iterations())); // less START and ROLLBACK
}

void BM_Batched(benchmark::State& state) {
    auto& c = conn();
    QStringList potongan, lapisan, stok;
    int nourut = 0;
    for (int i = 1; i <= kBaris; ++i) {
        const QString k = QStringLiteral("'I%1'").arg(i, 2, 10, QLatin1Char('0'));
        for (int l = 1; l <= 3; ++l) {
            const QString q = l < 3 ? QStringLiteral("2") : QStringLiteral("1");
            potongan << QStringLiteral("('JL.0001',%1,%2,'2026-02-01','L%3',1,%4,1,'2026-01-0%3')")
                            .arg(k)
                            .arg(++nourut)
                            .arg(l)
                            .arg(q);
            lapisan << QStringLiteral("('L%1',%2,1,%3,%4,'2026-02-01')").arg(l).arg(k, q).arg(l < 3 ? 1 : 0);
        }
        stok << QStringLiteral("(%1,1,-5)").arg(k);
    }
    const QString sqlPotongan =
        QStringLiteral("INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, "
                       "notrans, jenistransaksi, qtypakai, idgudang, tglbrgmasuk) VALUES ") +
        potongan.join(',');
    const QString sqlLapisan =
        QStringLiteral(
            "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, qtypakai, habis, tglhabis) VALUES ") +
        lapisan.join(',') +
        QStringLiteral(
            " ON DUPLICATE KEY UPDATE qtypakai = qtypakai + VALUES(qtypakai), habis = VALUES(habis), "
            "tglhabis = VALUES(tglhabis)");
    const QString sqlStok = QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") +
                            stok.join(',') +
                            QStringLiteral(" ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)");
    const long awal = g_statements;
    for (auto _ : state) {
        c.startTransaction();
        c.execute(sqlStok);
        c.execute(sqlLapisan);
        c.execute(sqlPotongan);
        state.PauseTiming();
        c.rollback();
        state.ResumeTiming();
    }
    Hitung(state, g_statements - awal - 2 * long(state.iterations()));
}

BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Batched)->Unit(benchmark::kMillisecond);

// The console report, then the ratio of the two.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (times.count("BM_Engine") && times.count("BM_Batched") && times["BM_Batched"] > 0)
            std::cout << "engine / batched: " << times["BM_Engine"] / times["BM_Batched"] << "\n";
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    db::Connection::setStatementObserver([](const QString&) { ++g_statements; });
    RatioReporter reporter;
    return bench::RunBenchmarks(argc, argv, &reporter);
}
