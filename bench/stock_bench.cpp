// The stock and cost engine on a shop's server:
//   ./test.sh style server, then: build/bench/bench_stock
//
// Penjualan30: a 30-line sale whose every line spans three cost layers, through the
// engine (KunciStok, UbahStokAkhir, PakaiHPP) against writing the same slice, layer
// and running-stock rows with three batched statements. The pair runs in rounds
// that alternate which side goes first, on one connection, and every iteration is
// rolled back so both always meet the same layers. Reported per side: statements
// and client CPU per line; at the end the ratio of the two sides' times (engine /
// batched; the aim is at most 1.5).
//
// DelapanStasiun: eight stations selling and buying the same three items at once
// through the posting functions for a few seconds; documents per second.
//
// The shared benchmark main runs the server as a shop's server and prints the
// pair's ratio (ours = the engine, bare = the batched statements).
#include "BenchSupport.h"
#include "inventory/PostingStokUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include <QCoreApplication>
#include <QRandomGenerator>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

// Measures the stock engine twice: a 30-line sale goes either through the engine's calls or as
// ready-made SQL, and then eight threads post documents against each other. Everything rests on
// one small database that conn() builds at its first call. The two sides of the sale share that
// function's single connection and leave the layers as they found them, since their work is rolled
// back. The eight-station run raises stock and commits its documents, so what it writes stays; it
// is registered after the pair.
constexpr int kBaris = 30;

QString Kode(int i) {
    return QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Builds the database once, at the first call, and then hands out the same connection. A caller
// that needs the tables on another connection must call this first.
db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        c->execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')"));
        c->execute(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')"));
        for (int i = 1; i <= kBaris; ++i) {
            const QString k = QLatin1Char('\'') + Kode(i) + QLatin1Char('\'');
            c->execute(
                QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                               "VALUES (%1, %1, 'Barang', 'Barang', 1, 10)")
                    .arg(k));
            c->execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES (%1, 1, 6)")
                           .arg(k));
            // Three layers of 2 at costs 10, 11 and 12, dated 1 to 3 January. They add up to the 6
            // pieces of running stock written above; change one and the other must follow.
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

// Each line sells 5 of the 6 pieces, which takes layers L1 and L2 whole and 1 piece of L3. The
// batched side writes these same numbers out by hand, so a change here must be repeated there.
std::vector<TBarisStok> Penjualan() {
    std::vector<TBarisStok> b;
    for (int i = 1; i <= kBaris; ++i)
        b.push_back(TBarisStok{Kode(i), 1, Decimal(5), 0});
    return b;
}

// Passes the line count along with the work, so the figures come out per sale line for both sides
// alike.
void Jalankan(benchmark::State& state, const std::function<void(db::Connection&)>& kerja) {
    bench::RunRolledBack(state, conn(), kBaris, kerja);
}

void Engine(benchmark::State& state) {
    // The lines and the document are made once, outside the repeated work, as the other side's SQL
    // text is.
    const auto baris = Penjualan();
    const TDokumenHPP dok{QStringLiteral("JL.0001"), QDate(2026, 2, 1), jtPenjualan};
    Jalankan(state, [&](db::Connection& c) {
        KunciStok(c, baris);
        // The lines hold positive quantities; the -1 turns them into issues, so an item goes from
        // 6 to 1.
        UbahStokAkhir(c, baris, -1);
        benchmark::DoNotOptimize(PakaiHPP(c, dok, baris));
    });
}

void Batched(benchmark::State& state) {
    QStringList potongan, lapisan, stok;
    // Runs on over all items and layers, from 1 to 90, and does not start again at each item.
    int nourut = 0;
    for (int i = 1; i <= kBaris; ++i) {
        const QString k = QLatin1Char('\'') + Kode(i) + QLatin1Char('\'');
        for (int l = 1; l <= 3; ++l) {
            // The split of 5 over layers of 2: slices of 2, 2 and 1.
            const QString q = l < 3 ? QStringLiteral("2") : QStringLiteral("1");
            potongan << QStringLiteral("('JL.0001',%1,%2,'2026-02-01','L%3',1,%4,1,'2026-01-0%3')")
                            .arg(k)
                            .arg(++nourut)
                            .arg(l)
                            .arg(q);
            // The two-argument arg fills %2 and %3 together. The last flag is 1 for the two layers
            // used up (2 of 2) and 0 for the third, which keeps one piece.
            lapisan << QStringLiteral("('L%1',%2,1,%3,%4,'2026-02-01')").arg(l).arg(k, q).arg(l < 3 ? 1 : 0);
        }
        stok << QStringLiteral("(%1,1,-5)").arg(k);
    }
    const QString sqlPotongan =
        QStringLiteral("INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, "
                       "notrans, jenistransaksi, qtypakai, idgudang, tglbrgmasuk) VALUES ") +
        potongan.join(',');
    // An insert used as a many-row update: the fixture's layers already exist, so the
    // duplicate-key branch adds to their consumption and leaves quantity, cost and receipt date
    // alone. It depends on a unique key that these three leading columns match; without one it
    // would add new rows.
    const QString sqlLapisan =
        QStringLiteral(
            "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, qtypakai, habis, tglhabis) VALUES ") +
        lapisan.join(',') +
        QStringLiteral(
            " ON DUPLICATE KEY UPDATE qtypakai = qtypakai + VALUES(qtypakai), habis = VALUES(habis), "
            "tglhabis = VALUES(tglhabis)");
    // The same device with a signed difference: 6 + (-5) leaves 1.
    const QString sqlStok = QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") +
                            stok.join(',') +
                            QStringLiteral(" ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)");
    // Only the sending is repeated. Running stock goes first and the cost rows after it, the order
    // in which the engine is called.
    Jalankan(state, [&](db::Connection& c) {
        c.execute(sqlStok);
        c.execute(sqlLapisan);
        c.execute(sqlPotongan);
    });
}

// Eight stations, each on a connection of its own, for three seconds.
void DelapanStasiun(benchmark::State& state) {
    // Called before any thread starts, so the database is there when the stations connect, even if
    // this benchmark runs alone.
    auto& c = conn();
    for (int i = 1; i <= 3; ++i)
        c.execute(QStringLiteral("UPDATE stokakhir SET stok = 1000 WHERE kodebarang = '%1'").arg(Kode(i)));
    // Has no item filter: the first layer of all 30 items grows to 1000, not only that of the
    // three items traded. Nothing here puts it back, so the 2, 2, 1 split of the sale pair no
    // longer holds afterwards.
    c.execute(QStringLiteral("UPDATE barang_hpp SET qtybrg = 1000 WHERE notrans = 'L1'"));
    for (auto _ : state) {
        // Shared by all stations, hence atomic. The threads hold references to these locals, so
        // they must be joined before the loop body ends.
        std::atomic<long> dokumen{0};
        std::mutex mu;
        std::string galat;
        // One deadline for all, fixed before the threads start; the time they take to connect is
        // therefore part of the three seconds.
        const auto akhir = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        std::vector<std::thread> stasiun;
        for (int t = 0; t < 8; ++t)
            stasiun.emplace_back([&, t] {
                // An exception that left a thread would end the whole program. Here it stops only
                // its own station; the others go on to the deadline.
                try {
                    auto s = testsupport::connectTestDb();
                    // A fixed seed per station (77 to 84) gives each one the same sequence of
                    // sales and purchases in every run.
                    QRandomGenerator rnd(quint32(77 + t));
                    for (int n = 1; std::chrono::steady_clock::now() < akhir; ++n) {
                        // Station and counter together keep the numbers apart without any shared
                        // numbering: station 3's twelfth document is B3-000012.
                        const QString no = QStringLiteral("B%1-%2").arg(t).arg(n, 6, 10, QLatin1Char('0'));
                        // Draws 0 to 9, so about seven documents in ten are sales.
                        const bool jual = rnd.bounded(10) < 7;
                        std::vector<TPasanganStok> pasangan;
                        for (int i = 1; i <= 3; ++i)
                            pasangan.push_back({Kode(i), 1});
                        // Opened before KunciStok, so that call, the document's rows and the
                        // posting belong to one transaction up to the commit.
                        db::Transaction tr(*s);
                        KunciStok(*s, pasangan);
                        if (jual) {
                            s->execute(
                                QStringLiteral("INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, "
                                               "idtermin, subtotal, iduser, posting, dari) VALUES "
                                               "('%1', '2026-03-01 10:00:00', 1, 1, 1, 60, 1, 1, 1)")
                                    .arg(no));
                            for (int i = 1; i <= 3; ++i)
                                s->execute(
                                    QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, "
                                                   "idsatuan, hargajual) VALUES ('%1', %2, '%3', 1, 1, 20)")
                                        .arg(no)
                                        .arg(i)
                                        .arg(Kode(i)));
                            // The posting is given only the number, so the header and its three
                            // lines must be written before it. The subtotal of 60 is 3 lines of 1
                            // at 20; a purchase has 30, from 3 at 10.
                            PostingJual(*s, no, QStringLiteral("FIFO"), apSimpan);
                        } else {
                            s->execute(
                                QStringLiteral("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, "
                                               "idtermin, subtotal, iduser, posting) VALUES "
                                               "('%1', '2026-03-01', 1, 1, 1, 30, 1, 1)")
                                    .arg(no));
                            for (int i = 1; i <= 3; ++i)
                                s->execute(QStringLiteral(
                                               "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, "
                                               "idsatuan, hargabeli, hargajual) "
                                               "VALUES ('%1', %2, '%3', 1, 1, 10, 15)")
                                               .arg(no)
                                               .arg(i)
                                               .arg(Kode(i)));
                            PostingBeli(*s, no, QDate(2026, 3, 1), apSimpan);
                        }
                        tr.commit();
                        // Counted after the commit, so a document that failed midway is left out.
                        ++dokumen;
                    }
                } catch (const std::exception& e) {
                    // Several stations may fail at once; the last message written is the one
                    // reported.
                    std::lock_guard<std::mutex> g(mu);
                    galat = e.what();
                }
            });
        // Once all have been joined, the message and the count can be read without the mutex.
        for (std::thread& s : stasiun)
            s.join();
        if (!galat.empty())
            state.SkipWithError(galat.c_str());
        // Divides by the planned three seconds, not the measured time; a document begun just
        // before the deadline still counts.
        state.counters["documents_per_second"] = double(dokumen.load()) / 3.0;
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::CountStatements();
    bench::RegisterPair("Penjualan30", Engine, Batched,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    // One iteration, because the body sets its own length; more would each take another three
    // seconds.
    benchmark::RegisterBenchmark("DelapanStasiun", DelapanStasiun)->Iterations(1)->Unit(benchmark::kSecond);
    return bench::RunBenchmarks(argc, argv);
}
