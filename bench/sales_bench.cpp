// The sales list and the customer credit check on a shop's server:
//   ./test.sh style server, then: build/bench/bench_sales
//
// DaftarBulan: the sales list of one month (30,000 of 1,000,000 sales, one line
// each) through the list's statement (the lines' amount per sale and the percent
// discount of it), against the bare statement of the same sales with their
// customer and warehouse (aim: 1.5).
//
// BatasKredit: the customer credit check over 20,000 credit sales with an
// allocation each, against the two bare indexed sums (aim: 1.2).
#include "BenchSupport.h"
#include "finance/PembayaranUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "sales/PenjualanUnit.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <benchmark/benchmark.h>

namespace {

const QDate kDari(2026, 6, 1), kSampai(2026, 6, 30);

db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        c->execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 0"));
        c->execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')"));
        c->execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                                  "VALUES ('A', 'A', 'Barang A', 'Barang', 1, 10)"));
        c->execute(QStringLiteral("INSERT INTO pelanggan (idpelanggan, noktp, nama, maxpiutang) "
                                  "SELECT seq + 1, CONCAT('K', seq), CONCAT('Pelanggan ', seq), 1000000000 "
                                  "FROM seq_1_to_200"));
        // 1,000,000 sales over about three years, 30,000 of them in June 2026; the
        // 20,000 sales of customer 7 are on credit.
        c->execute(QStringLiteral(
            "INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, posting, dari) "
            "SELECT CONCAT('N', LPAD(seq, 8, '0')), "
            "IF(seq <= 30000, '2026-06-01' + INTERVAL (seq % 30) DAY + INTERVAL (seq % 86400) SECOND, "
            "'2023-01-01' + INTERVAL (seq % 1200) DAY), "
            "IF(seq % 50 = 0, 7, 2 + seq % 150), 1, IF(seq % 50 = 0, 2, 1), 1000, 1, 1 "
            "FROM seq_1_to_1000000"));
        c->execute(
            QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                           "SELECT nonota, 1, 'A', 1, 1, 1000 FROM jual"));
        c->execute(QStringLiteral("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) "
                                  "SELECT 'PP1', ROW_NUMBER() OVER (ORDER BY nonota), nonota, 100 "
                                  "FROM jual WHERE idpelanggan = 7"));
        c->execute(QStringLiteral("SET SESSION FOREIGN_KEY_CHECKS = 1"));
        c->execute(QStringLiteral("ANALYZE TABLE jual, jualdetail, penerimaan_penyelesaian"));
    }
    return *c;
}

void Baca(db::Connection& c, const QString& sql) {
    db::Query q(&c, true);
    q.setSql(sql);
    q.open();
    benchmark::DoNotOptimize(q.rowCount());
}

void DaftarOurs(benchmark::State& state) {
    auto& c = conn();
    const QString sql = SqlDataJual(EkorPeriodeJual(kDari, kSampai));
    for (auto _ : state)
        Baca(c, sql);
}

void DaftarBare(benchmark::State& state) {
    auto& c = conn();
    const QString sql = QStringLiteral(
        "SELECT j.*, p.nama, p.alamat, g.asalgudang FROM jual j LEFT JOIN pelanggan p ON p.idpelanggan = "
        "j.idpelanggan LEFT JOIN gudang g ON g.idgudang = j.idgudang WHERE j.tanggal >= '2026-06-01' AND "
        "j.tanggal < '2026-07-01' ORDER BY j.tanggal DESC, j.nonota DESC");
    for (auto _ : state)
        Baca(c, sql);
}

void KreditOurs(benchmark::State& state) {
    auto& c = conn();
    TJual j;
    j.IdPelanggan = 7;
    j.IdTermin = 2;
    for (auto _ : state) {
        db::Transaction t(c);
        benchmark::DoNotOptimize(CekPiutangPelanggan(c, j));
        t.commit();
    }
}

void KreditBare(benchmark::State& state) {
    auto& c = conn();
    for (auto _ : state) {
        db::Transaction t(c);
        Baca(c,
             QStringLiteral("SELECT SUM(subtotal - disknominal - disknilai - diskabcnominal + pajaknominal) "
                            "FROM jual WHERE idpelanggan = 7 AND idtermin <> 1"));
        Baca(c, QStringLiteral("SELECT SUM(a.saldo) FROM penerimaan_penyelesaian a JOIN jual f ON f.nonota = "
                               "a.nonota WHERE f.idpelanggan = 7 AND f.idtermin <> 1"));
        t.commit();
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::RegisterPair("DaftarBulan", DaftarOurs, DaftarBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    bench::RegisterPair("BatasKredit", KreditOurs, KreditBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    return bench::RunBenchmarks(argc, argv);
}
