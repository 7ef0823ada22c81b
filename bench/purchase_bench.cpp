// The purchase writer on a shop's server:
//   ./test.sh style server, then: build/bench/bench_purchase
//
// Beli200: save, unpost and post again a 200-line purchase (every other line in a
// unit of 12, a third of the items with earlier shortfalls in two warehouses)
// through SimpanBeli, UnpostingPembelian and PostingPembelian, against the same
// rows written by a handful of multi-row statements around the stock-card
// procedure. Each iteration runs in a transaction rolled back outside the timing,
// so both sides always meet the same data. Reported per side: statements per line
// and per document; at the end the ratio of the two sides' times (aim: 2).
//
// BatasKredit: the supplier credit check over 50,000 credit purchases and
// 100,000 allocations, against the two bare indexed sums (aim: 1.5).
#include "BenchSupport.h"
#include "finance/PembayaranUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "purchasing/PembelianUnit.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

// Sets both the number of items seeded and the number of lines, so line i always finds item i.
// Keep it at 999 or below: SQL's LPAD cuts a longer number to three characters, while Kode lets it
// grow, and the two would no longer agree.
constexpr int kBaris = 200;
// KeditBare aside, the hand-written statements carry this day as the literal '2026-03-02', so a
// change here has to be made there too. It lies one day after the seeded shortfalls.
const QDate kTanggal(2026, 3, 2);

// Must give the same key as CONCAT('I', LPAD(seq, 3, '0')) in the seeding: 7 becomes I007.
QString Kode(int i) {
    return QStringLiteral("I%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Builds and fills the database on the first call and hands out the same connection afterwards.
// The benchmarks call it before their timing loop, so the seeding is not timed. The order of the
// inserts matters: units, shortfalls and stock are selected from rows written just before them.
db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        EnsureNumbering(*c);
        c->execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), "
                                  "(2, 'DUS', 'Dus')"));
        c->execute(
            QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'A'), (2, 'B')"));
        c->execute(QStringLiteral(
            "INSERT IGNORE INTO termin (idtermin, termin) VALUES (1, 'Tunai'), (2, 'Kredit')"));
        // The limit of 1,000,000,000 lies far above what the seeded purchases add up to, 1,000
        // purchases of 1,000 for each of the 50 suppliers.
        c->execute(QStringLiteral("INSERT INTO supplier (idsupplier, nama, maxhutang) "
                                  "SELECT seq, CONCAT('Pemasok ', seq), 1000000000 FROM seq_1_to_50"));
        c->execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                                  "SELECT CONCAT('I', LPAD(seq, 3, '0')), CONCAT('I', LPAD(seq, 3, '0')), "
                                  "'Barang', 'Barang', 1, 10 FROM seq_1_to_%1")
                       .arg(kBaris));
        // One of unit 2 is 12 of unit 1, for every item; the piece counts in Bare (2 boxes = 24)
        // rest on this.
        c->execute(
            QStringLiteral("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                           "idsatuan_asli) SELECT kodebarang, 1, 2, 12, 1 FROM barang"));
        // Shortfalls of a third of the items in both warehouses.
        c->execute(QStringLiteral(
            "INSERT INTO barang_hpp_minus (notrans, kodebarang, tanggal, qtypakai, hpp, idgudang) "
            "SELECT CONCAT('JM', g.seq), b.kodebarang, '2026-03-01', 3, 10, g.seq "
            "FROM barang b JOIN seq_1_to_2 g WHERE RIGHT(b.kodebarang, 3) % 3 = 0"));
        // Stock starts at minus the shortfall, so the two tables agree: items 3, 6 up to 198 stand
        // at -3 in both warehouses. The other items have no stock row yet, and their first receipt
        // has to insert one.
        c->execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) "
                                  "SELECT kodebarang, idgudang, -qtypakai FROM barang_hpp_minus"));
        // Credit purchases and their allocations for the credit check.
        c->execute(QStringLiteral(
            "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, posting) "
            "SELECT CONCAT('K', LPAD(seq, 6, '0')), '2026-01-01', 1 + seq % 50, 1, 2, 1000, 1 "
            "FROM seq_1_to_50000"));
        // Each purchase gets two allocations of 100, since seq and seq + 50000 give the same
        // invoice number: 5 and 50005 both fall on K000006.
        c->execute(
            QStringLiteral("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) "
                           "SELECT CONCAT('BY', LPAD(seq, 6, '0')), 1 + seq % 2, CONCAT('K', LPAD(1 + seq % "
                           "50000, 6, '0')), 100 "
                           "FROM seq_1_to_100000"));
        // Refreshes the table statistics after the bulk inserts, so that the optimizer plans the
        // credit sums from the real row counts.
        c->execute(QStringLiteral("ANALYZE TABLE beli, pembayaran_penyelesaian"));
    }
    return *c;
}

TBeli Pembelian() {
    TBeli b;
    b.Tanggal = kTanggal;
    b.JatuhTempo = kTanggal;
    b.IdSupplier = 1;
    b.IdKaryawan = 1;
    b.IdGudang = 1;
    b.IdTermin = 1;
    b.IdUser = 1;
    for (int i = 1; i <= kBaris; ++i) {
        TBarisBeli l;
        l.KodeBarang = Kode(i);
        l.NamaBarang = QStringLiteral("Barang");
        l.Qty = Decimal(2);
        l.IdSatuan = i % 2 ? 1 : 2;
        l.HargaBeli = i % 2 ? Decimal(10) : Decimal(120);
        l.HargaJual = Decimal(15);
        b.Baris.push_back(l);
    }
    return b;
}

// Raised by the observer that main installs, for every statement the observer sees. It is never
// reset; readers take the difference between two moments.
std::atomic<long> g_statements{0};

// The work must leave the transaction open: a commit inside it would keep its rows, and the next
// iteration would start from other data. The counter is read after the transaction starts and
// again before the rollback, so neither of these enters the statement figures.
void Jalankan(benchmark::State& state, const std::function<void(db::Connection&)>& kerja) {
    auto& c = conn();
    long statements = 0;
    for (auto _ : state) {
        c.startTransaction();
        const long s0 = g_statements;
        kerja(c);
        statements += g_statements - s0;
        state.PauseTiming();
        c.rollback();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["statements_per_document"] = double(statements) / n;
    state.counters["statements_per_line"] = double(statements) / (n * kBaris);
}

// The purchase is built once, before the timing. The number SimpanBeli returns is what ties the
// three steps to the same document.
void Ours(benchmark::State& state) {
    const TBeli b = Pembelian();
    Jalankan(state, [&](db::Connection& c) {
        const QString no = SimpanBeli(c, b, kTanggal);
        UnpostingPembelian(c, no);
        PostingPembelian(c, no, kTanggal);
    });
}

// Prepares nearly all of its SQL before the loop, so the timed part is mostly the server's work.
// The fixed document number can be used again in each iteration because the rollback removes it.
void Bare(benchmark::State& state) {
    const QString no = QStringLiteral("BARE.0001");
    QStringList baris, naik, turun;
    for (int i = 1; i <= kBaris; ++i) {
        const QString k = Kode(i);
        const bool dus = i % 2 == 0;
        // Chained arg calls fill the lowest remaining marker, so their order must follow the
        // column order: number, line, item, unit, price.
        baris << QStringLiteral("('%1',%2,'%3','Barang',2,%4,%5,ROUND(15))")
                     .arg(no)
                     .arg(i)
                     .arg(k)
                     .arg(dus ? 2 : 1)
                     .arg(dus ? 120 : 10);
        naik << QStringLiteral("('%1',1,%2)").arg(k).arg(dus ? 24 : 2);
        turun << QStringLiteral("('%1',1,-%2)").arg(k).arg(dus ? 24 : 2);
    }
    const QString kepala =
        QStringLiteral("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, "
                       "subtotal, iduser, posting) VALUES ('%1','2026-03-02',1,1,1,0,1,1)")
            .arg(no);
    const QString detail =
        QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, "
                       "idsatuan, hargabeli, hargajual) VALUES ") +
        baris.join(',');
    const QString prosedur = QStringLiteral("CALL sp_kartu_stok_beli('%1')").arg(no);
    // Relies on a unique key over item and warehouse to choose between insert and add. Item 1 has
    // no row and gets 2; item 6 goes from -3 to 21.
    const QString stokNaik = QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") +
                             naik.join(',') +
                             QStringLiteral(" ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)");
    const QString stokTurun = QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") +
                              turun.join(',') +
                              QStringLiteral(" ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)");
    // Closes the open shortfalls of warehouse 1 and books their quantity on the layer with the
    // same item and this document's number. Warehouse 2 is left alone. The filter disesuaikan = 0
    // means a second run finds rows only after buka has opened them again.
    const QString lunasi =
        QStringLiteral(
            "UPDATE barang_hpp_minus m JOIN barang_hpp h ON h.kodebarang = m.kodebarang AND h.notrans = '%1' "
            "SET m.qtydisesuaikan = m.qtypakai, m.disesuaikan = 1, m.tgldisesuaikan = '2026-03-02', "
            "h.qtypakaidulu = h.qtypakaidulu + m.qtypakai WHERE m.idgudang = 1 AND m.disesuaikan = 0")
            .arg(no);
    // Needs no document filter, because every seeded shortfall starts out open.
    const QString buka = QStringLiteral("UPDATE barang_hpp_minus SET qtydisesuaikan = 0, disesuaikan = 0, "
                                        "tgldisesuaikan = NULL WHERE idgudang = 1");
    Jalankan(state, [&](db::Connection& c) {
        // Locks the stock rows in item order before anything is written; writers that keep to one
        // order wait for each other instead of deadlocking.
        c.execute(
            QStringLiteral("SELECT 1 FROM stokakhir WHERE idgudang = 1 ORDER BY kodebarang FOR UPDATE"));
        c.execute(kepala);
        c.execute(detail);
        // Gets only the document number, so the header and lines must be stored first.
        c.execute(prosedur);
        c.execute(stokNaik);
        c.execute(lunasi);
        // unposting
        c.execute(QStringLiteral("UPDATE beli SET posting = 0 WHERE nofaktur = '%1'").arg(no));
        c.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = '%1'").arg(no));
        c.execute(stokTurun);
        c.execute(buka);
        // Removing the layers also removes the qtypakaidulu that lunasi added to them, so it need
        // not be subtracted.
        c.execute(QStringLiteral("DELETE FROM barang_hpp WHERE notrans = '%1'").arg(no));
        // posting again
        c.execute(QStringLiteral("UPDATE beli SET posting = 1 WHERE nofaktur = '%1'").arg(no));
        // The card rows of this number were deleted above, so this second call does not double
        // them. The stock has gone up, down and up again by the end, a net single receipt.
        c.execute(prosedur);
        c.execute(stokNaik);
        c.execute(lunasi);
    });
}

// Uses supplier 7, the same one as KreditBare, and opens and commits a transaction per iteration
// as that side does, so this overhead weighs on both.
void KreditOurs(benchmark::State& state) {
    auto& c = conn();
    for (auto _ : state) {
        db::Transaction t(c);
        benchmark::DoNotOptimize(CekBatasKredit(c, SisiHutang(), 7, 2, Decimal(1000), QString()));
        t.commit();
    }
}

void KreditBare(benchmark::State& state) {
    auto& c = conn();
    for (auto _ : state) {
        db::Transaction t(c);
        db::Query a(&c, true);
        a.setSql(
            QStringLiteral("SELECT SUM(subtotal - disknominal - disknilai - diskabcnominal + pajaknominal) "
                           "FROM beli WHERE idsupplier = 7 AND idtermin <> 1"));
        a.open();
        db::Query b(&c, true);
        // An allocation is seeded with the invoice number but no supplier, hence the join to beli.
        // For supplier 7 it covers 1,000 purchases with two allocations each, 2,000 rows of 100,
        // or 200,000.
        b.setSql(QStringLiteral("SELECT SUM(p.saldo) FROM pembayaran_penyelesaian p JOIN beli f "
                                "ON f.nofaktur = p.nofaktur WHERE f.idsupplier = 7 AND f.idtermin <> 1"));
        b.open();
        benchmark::DoNotOptimize(a.value(0));
        benchmark::DoNotOptimize(b.value(0));
        t.commit();
    }
}

} // namespace

int main(int argc, char** argv) {
    // Installed before the benchmarks run, so the counter already works when the first iteration
    // reads it.
    db::Connection::setStatementObserver([](const QString&) { ++g_statements; });
    bench::RegisterPair("Beli200", Ours, Bare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    bench::RegisterPair("BatasKredit", KreditOurs, KreditBare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    return bench::RunBenchmarks(argc, argv);
}
