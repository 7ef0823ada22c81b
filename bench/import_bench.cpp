// Spreadsheet imports on 20,000 rows read from our own BIFF8 workbooks:
//   ./test.sh style server, then: build/bench/bench_import
// - Items through the import's save (check, then one transaction per item with its
//   level-1 price) against (a) batched multi-row inserts of the same `barang` and
//   `barang_harga` rows in one transaction and (b) one bare insert and commit per
//   row. Aim: within 1.5x of (b), the floor of committing every row. The counters
//   give the statements per row.
// - Opening stock through the import's save against batched inserts of the same
//   header, lines, stock-card, layer and running-stock rows in one transaction.
//   Aim: within 2x.
// - Reading the workbook into the preview grid: time, and the resident memory
//   growth as a counter.
#include "BenchSupport.h"
#include "masterdata/ImportData.h"
#include "masterdata/forms/ImportDataUnit.h"
#include "platform/DbTransaction.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/ImportSheet.h"
#include "support/TestDatabase.h"
#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Times the import code against hand-written SQL and reports statements per row beside the time.
// The two workbooks are written once into a temporary directory and read back by the import's own
// reader. The write benchmarks share one connection: Mulai empties the tables untimed and reads
// the statement counter, the loop does its work, and PerRow turns the difference into a rate. The
// stock benchmarks need items in `barang`, which SiapkanBarang writes only once, so they have to
// run after the item benchmarks, which empty that table.
constexpr int kRows = 20000;

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Holds both workbooks for the whole run; QTemporaryDir deletes them when the static is destroyed
// at exit.
QTemporaryDir& Dir() {
    static QTemporaryDir d;
    return d;
}

// Runs on for the whole process and is not reset, so a benchmark works with the difference between
// two readings.
std::atomic<long> g_statements{0};

// The first call builds the database and seeds the unit, category and warehouse that the workbook
// rows refer to (PCS, MKN, Etalase); later calls return the same connection. The seeding runs on a
// separate connection that closes when this call returns.
db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (c)
        return *c;
    auto setup = testsupport::connectTestDb();
    BuatDatabase(*setup, testsupport::testDatabaseName(), TPasswordAwal{S("a"), S("k")}, {});
    setup->execute(S("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')"));
    setup->execute(S("INSERT IGNORE INTO kategori (idkategori, tipe, KodeKategori, kategori) VALUES "
                     "(1, 'Barang', 'MKN', 'Makanan')"));
    setup->execute(S("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase')"));
    c = testsupport::connectTestDb();
    // Set only after the seeding, so building the database is not counted. The observer belongs to
    // the class, not to this one connection.
    db::Connection::setStatementObserver([](const QString&) { ++g_statements; });
    return *c;
}

// Writes a header row and kRows items on the first call and afterwards returns the kept path, so
// building the file is paid once.
QString ItemBook() {
    static QString path;
    if (!path.isEmpty())
        return path;
    std::vector<importsheet::Row> rows{{S("Kode Barang"), S("Barcode"), S("Nama Barang"), S("Memo"),
                                        S("Jenis Transaksi"), S("Harga Pokok"), S("Harga Jual"),
                                        S("Berpajak"), S("Multi Satuan"), S("Konsinyasi"), S("Tutup"),
                                        S("Kode Kategori"), S("Tipe"), S("Merk"), S("Kode Satuan")}};
    // Row 1234 becomes code K1234, barcode 8990000001234, cost 234 and price 734. The barcode is a
    // double, which holds a 13-digit whole number exactly (below 2^53).
    for (int i = 1; i <= kRows; ++i)
        rows.push_back({S("K%1").arg(i), 8990000000000.0 + i, S("Barang nomor %1").arg(i), QVariant(),
                        S("Barang"), i % 1000, i % 1000 + 500, 0, 0, 0, 0, S("MKN"), QVariant(), QVariant(),
                        S("PCS")});
    path = importsheet::Tulis(Dir().filePath(S("barang.xls")), importsheet::Workbook(rows));
    return path;
}

// The codes K1 to K20000 are the `kode` values SiapkanBarang writes, and the place is the
// warehouse seeded in conn(); change them together.
QString StockBook() {
    static QString path;
    if (!path.isEmpty())
        return path;
    std::vector<importsheet::Row> rows{
        {S("Kode Barang"), S("TempatWadah"), S("Jumlah Ada"), S("Harga Pokok"), S("Memo")}};
    // The + 1 keeps the quantity in 1..50 and the cost in 1..1000, so no line is zero: row 1000
    // gets 1 and 1, row 1234 gets 35 and 235.
    for (int i = 1; i <= kRows; ++i)
        rows.push_back({S("K%1").arg(i), S("Etalase"), i % 50 + 1, i % 1000 + 1, QVariant()});
    path = importsheet::Tulis(Dir().filePath(S("stok.xls")), importsheet::Workbook(rows));
    return path;
}

// Empties the stock tables, and with barang set the items and their prices too. The stock
// benchmarks pass false because they reuse the items. TRUNCATE commits implicitly, so this must
// run before a benchmark opens its transaction.
void Kosongkan(bool barang) {
    // InnoDB refuses to truncate a table that a foreign key points to while the checks are on. The
    // setting belongs to the session, so it has to go through the same connection as the
    // TRUNCATEs.
    conn().execute(S("SET FOREIGN_KEY_CHECKS = 0"));
    for (const char* t : {"kartu_stok", "stokakhir", "barang_hpp", "stoktaking_detail", "stoktaking"})
        conn().execute(S("TRUNCATE TABLE `%1`").arg(QLatin1String(t)));
    if (barang)
        for (const char* t : {"barang_harga", "barang"})
            conn().execute(S("TRUNCATE TABLE `%1`").arg(QLatin1String(t)));
    conn().execute(S("SET FOREIGN_KEY_CHECKS = 1"));
}

// Empties the tables outside the measured time; returns the statement count so far.
long Mulai(benchmark::State& state, bool barang) {
    state.PauseTiming();
    Kosongkan(barang);
    // Read after the emptying, so the TRUNCATEs stay out of the per-row figure.
    const long awal = g_statements;
    state.ResumeTiming();
    return awal;
}

// The count is the sum over the iterations, hence both divisors: 40 statements in one iteration
// over 20,000 rows give 0.002.
void PerRow(benchmark::State& state, long statements) {
    state.counters["statements/row"] = double(statements) / double(kRows) / double(state.iterations());
}

void BM_ItemsOurs(benchmark::State& state) {
    // The sheet is parsed before the loop; only the check and the save are timed.
    const xls::TLembar l = xls::BacaLembar(ItemBook(), S("Sheet1"));
    const TImporDef& def = ImporDef(NImpor::imBarang);
    long st = 0;
    for (auto _ : state) {
        const long awal = Mulai(state, true);
        // CekLembar runs inside the measured part, so its queries count in both the time and the
        // statements per row.
        SimpanImpor(conn(), def, CekLembar(conn(), def, l), TPenyimpanImpor{1, 1, QDate::currentDate()});
        st += g_statements - awal;
    }
    PerRow(state, st);
}

// (a) the same rows in batched multi-row inserts, one transaction.
void BM_ItemsBatched(benchmark::State& state) {
    long st = 0;
    for (auto _ : state) {
        const long awal = Mulai(state, true);
        db::Transaction t(conn());
        // Twenty batches of 1,000, the last starting at 19001. With two inserts per batch that
        // makes 40 inserts for the 20,000 rows.
        for (int a = 1; a <= kRows; a += 1000) {
            QStringList b, h;
            for (int i = a; i < a + 1000 && i <= kRows; ++i) {
                // QString::arg replaces each occurrence of the lowest-numbered marker, so the
                // first call fills the key, the code and the name together.
                b << S("('B%1','K%1','%2','Barang nomor %1','','Barang',%3,0,0,0,0,1,NULL,NULL,1,1,NOW())")
                         .arg(i)
                         .arg(8990000000000LL + i)
                         .arg(i % 1000);
                // The same price rule as in ItemBook, at level 1 and in unit 1.
                h << S("('B%1',1,%2,1)").arg(i).arg(i % 1000 + 500);
            }
            conn().execute(
                S("INSERT INTO barang (kodebarang, kode, Barcode, nama, memo, grup, hargapokok, "
                  "berpajak, multisatuan, konsinyasi, tutup, idkategori, idtipe, idmerk, idsatuan, "
                  "iduser, tgledit) VALUES ") +
                b.join(QLatin1Char(',')));
            conn().execute(S("INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES ") +
                           h.join(QLatin1Char(',')));
        }
        t.commit();
        st += g_statements - awal;
    }
    PerRow(state, st);
}

// (b) one bare insert and commit per row.
void BM_ItemsRowCommit(benchmark::State& state) {
    for (auto _ : state) {
        // The returned count is not needed, as the loop runs exactly one statement per row and the
        // counter below is set to 1 directly.
        Mulai(state, true);
        for (int i = 1; i <= kRows; ++i)
            conn().execute(S("INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan) VALUES "
                             "('B%1','K%1','Barang nomor %1','Barang',1,1)")
                               .arg(i));
    }
    state.counters["statements/row"] = 1;
}

// Items K1..K20000 for the opening stock, written once.
void SiapkanBarang() {
    static bool siap = false;
    if (siap)
        return;
    // Clears what the item benchmarks left, since the same keys B1 to B20000 would collide.
    Kosongkan(true);
    db::Transaction t(conn());
    for (int a = 1; a <= kRows; a += 1000) {
        QStringList b;
        for (int i = a; i < a + 1000 && i <= kRows; ++i)
            b << S("('B%1','K%1','Barang nomor %1','Barang',1,1)").arg(i);
        conn().execute(S("INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan) VALUES ") +
                       b.join(QLatin1Char(',')));
    }
    t.commit();
    // Set only after the commit, so an exception on the way leaves the items to be written again
    // by the next caller.
    siap = true;
}

void BM_StockOurs(benchmark::State& state) {
    SiapkanBarang();
    const xls::TLembar l = xls::BacaLembar(StockBook(), S("Sheet1"));
    const TImporDef& def = ImporDef(NImpor::imStokAwal);
    long st = 0;
    for (auto _ : state) {
        const long awal = Mulai(state, false);
        // Unlike the item import, the opening stock is saved inside a transaction opened here, so
        // the check, the save and the commit are all timed.
        db::Transaction t(conn());
        SimpanImporStokAwal(conn(), CekLembar(conn(), def, l), TPenyimpanImpor{1, 1, QDate::currentDate()});
        t.commit();
        st += g_statements - awal;
    }
    PerRow(state, st);
}

// The same header, lines, stock-card, layer and running-stock rows, batched.
void BM_StockBatched(benchmark::State& state) {
    SiapkanBarang();
    long st = 0;
    for (auto _ : state) {
        const long awal = Mulai(state, false);
        db::Transaction t(conn());
        conn().execute(
            S("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, total, idkaryawan, iduser, "
              "posting) VALUES ('PS1', CURDATE(), 1, 'Penyesuaian stok awal', 0, 1, 1, 1)"));
        // Four inserts per batch make 80, plus the header insert before the loop and the update
        // after it.
        for (int a = 1; a <= kRows; a += 1000) {
            QStringList d, k, h, s;
            for (int i = a; i < a + 1000 && i <= kRows; ++i) {
                // The same quantity and cost as in StockBook: item 1234 gets 35 pieces at 235.
                const int q = i % 50 + 1, c = i % 1000 + 1;
                d << S("('PS1',%1,'B%1',1,'Barang nomor %1',%2,1,%3,'')").arg(i).arg(q).arg(c);
                k << S("('B%1',1,1,'PS1',NOW(),%2,%3,4,1)").arg(i).arg(q).arg(c);
                h << S("('PS1','B%1',1,CURDATE(),%2,0,%3)").arg(i).arg(q).arg(c);
                s << S("('B%1',1,%2)").arg(i).arg(q);
            }
            conn().execute(S("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, "
                             "namabarang, qty, idsatuan, harga, memo) VALUES ") +
                           d.join(QLatin1Char(',')));
            conn().execute(S("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, "
                             "stok_in, harga_in, jenistransaksi, iduser) VALUES ") +
                           k.join(QLatin1Char(',')));
            conn().execute(
                S("INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, "
                  "hpp) VALUES ") +
                h.join(QLatin1Char(',')));
            conn().execute(S("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") +
                           s.join(QLatin1Char(',')) +
                           S(" ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)"));
        }
        // Writes a fixed 1, not the sum of the lines, so the stored total says nothing about the
        // data.
        conn().execute(S("UPDATE stoktaking SET total = 1 WHERE nostoktaking = 'PS1'"));
        t.commit();
        st += g_statements - awal;
    }
    PerRow(state, st);
}

// Reading the item workbook into the preview grid of the import window.
void BM_ReadIntoGrid(benchmark::State& state) {
    testsupport::installKsDB(); // the window reads through the database module
    const QString path = ItemBook();
    // The second field of statm is the resident size in pages, taken here as 4,096 bytes each:
    // 6,789 pages are 27,807,744 bytes.
    auto rss = [] {
        QFile f(S("/proc/self/statm"));
        f.open(QIODevice::ReadOnly);
        return f.readAll().split(' ').value(1).toLong() * 4096L;
    };
    long tumbuh = 0;
    for (auto _ : state) {
        auto* f = TfrmBase::Create<TfrmImportBarang>();
        // Taken once the window exists, so the growth covers loading the file and filling the grid
        // but not the window itself.
        const long awal = rss();
        f->edtFileExcel->setText(path);
        f->btnLoadClick();
        benchmark::DoNotOptimize(f->dbgData->model()->rowCount());
        // Keeps the largest growth of the iterations. Memory the allocator retains from an earlier
        // window can make a later one appear to grow less.
        tumbuh = std::max(tumbuh, rss() - awal);
        state.PauseTiming();
        delete f;
        state.ResumeTiming();
    }
    state.counters["rss_growth_MB"] = double(tumbuh) / 1048576.0;
}

} // namespace

// The item benchmarks come first because they replace the contents of `barang`, while
// SiapkanBarang does not refill it once its flag is set.
BENCHMARK(BM_ItemsOurs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ItemsBatched)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ItemsRowCommit)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StockOurs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StockBatched)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ReadIntoGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    // Qt needs the application object before a widget is created, as BM_ReadIntoGrid does.
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
