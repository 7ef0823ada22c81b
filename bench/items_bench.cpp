// The item lookups on 200,000 items (two warehouses, three price levels, a
// conversion unit on every tenth item), against the bare statements:
//   ./test.sh style server, then: build/bench/bench_items
// Prints the ratio of each pair after the run. Aims: the code lookup within 1.2x
// of the bare indexed select of `barang` by the same value; the item list's and
// the cashier lookup's statements, and the item list window filled, within 1.5x of
// bare Connector/C.
#include "BenchSupport.h"
#include "masterdata/BarangData.h"
#include "masterdata/DaftarBarangData.h"
#include "masterdata/forms/DataBarangUnit.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Measures item lookups and lists against plain statements on the same generated data. The first
// conn() call builds the database on the server with set-based inserts, so the benchmarks call it
// before their loops to keep that out of the timing. Single-item lookups draw their keys from one
// shared counter that walks through the items. List benchmarks build their SQL with the
// application's own functions, and the bare side sends the same text through the C client. main
// registers the two sides of each comparison as a pair.
constexpr int kItems = 200000;

db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (c)
        return *c;
    {
        auto setup = testsupport::connectTestDb();
        BuatDatabase(*setup, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        // The recursive number list below takes about 200,000 steps, so the limit must stay above
        // kItems. This and the key checks are session settings of the setup connection; the
        // measuring connection is opened afterwards with its defaults.
        setup->execute(QStringLiteral("SET SESSION max_recursive_iterations = 1000000"));
        setup->execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
        setup->execute(
            QStringLiteral("INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), "
                           "(2, 'BOX', 'Box')"));
        setup->execute(
            QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), "
                           "(2, 'Gudang')"));
        const QString n =
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                .arg(kItems);
        // Item 50 becomes B0000050, code K50, barcode 8990000000050, cost 50, a service (every
        // 50th) with a conversion unit (every 10th). NextKey and NextBarcode rely on these padding
        // widths.
        setup->execute(
            QStringLiteral("INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, hargapokok, "
                           "multisatuan) ") +
            n +
            QStringLiteral("SELECT CONCAT('B', LPAD(i, 7, '0')), CONCAT('K', i), CONCAT('899', LPAD(i, 10, "
                           "'0')), CONCAT('Barang nomor ', i), IF(i % 50 = 0, 'Jasa', 'Barang'), 1, "
                           "i % 1000, i % 10 = 0 FROM n"));
        // Reads `barang` and `gudang`, so both must be filled first; the running stock below is
        // then derived from these rows.
        setup->execute(
            QStringLiteral("INSERT INTO barang_stok (kodebarang, idgudang) SELECT kodebarang, g.idgudang "
                           "FROM barang JOIN gudang g WHERE g.idgudang IN (1, 2)"));
        // The checksum gives a repeatable spread of 0 to 19. It depends on the item alone, so an
        // item has the same stock in both warehouses, and those at 0 give the cashier's stock
        // filter something to drop.
        setup->execute(
            QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, idgudang, "
                           "CRC32(kodebarang) % 20 FROM barang_stok"));
        // Adds 100 per level to the cost: item 50 sells at 150, 250 and 350, the third price being
        // for unit 2 because the item has a conversion unit.
        setup->execute(QStringLiteral(
            "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) "
            "SELECT kodebarang, h.i, hargapokok + h.i * 100, IF(multisatuan AND h.i = 3, 2, 1) "
            "FROM barang JOIN (SELECT 1 i UNION SELECT 2 UNION SELECT 3) h"));
        // One of unit 2 equals 12 of unit 1.
        setup->execute(QStringLiteral(
            "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
            "idsatuan_asli) SELECT kodebarang, 1, 2, 12, 1 FROM barang WHERE multisatuan = 1"));
        setup->execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
    }
    c = testsupport::connectTestDb();
    return *c;
}

// Runs a complete statement text, without parameters, and fetches each row. The statement must
// return rows, since mysql_store_result yields null for one that has no result set. A failing
// query ends the program.
void BareLoad(const QString& sql) {
    const QByteArray s = sql.toUtf8();
    MYSQL* my = bench::BareConnection();
    if (mysql_real_query(my, s.constData(), s.size()))
        qFatal("bare query failed: %s", mysql_error(my));
    MYSQL_RES* r = mysql_store_result(my);
    while (MYSQL_ROW row = mysql_fetch_row(r))
        benchmark::DoNotOptimize(row);
    mysql_free_result(r);
}

// Shared by both sides of the lookup pairs, so they continue one walk and do not repeat each
// other's keys.
int g_next = 0;
QString NextKey() {
    // Steps 7,919 items at a time: the first keys are B0007920 and B0015839, and after 197975 the
    // walk wraps to B0005895. As 7,919 shares no factor with 200,000, each item comes up once
    // before one repeats. The modulo also keeps the counter from overflowing.
    g_next = g_next % kItems + 7919;
    return QStringLiteral("B%1").arg(g_next % kItems + 1, 7, 10, QLatin1Char('0'));
}
QString NextBarcode() {
    g_next = g_next % kItems + 7919;
    return QStringLiteral("899%1").arg(g_next % kItems + 1, 10, 10, QLatin1Char('0'));
}

// Goes through db::Query, not the C client, so the pair differs in the lookup logic and not in the
// query layer. The column name is pasted into the SQL and must be a fixed name; only the value is
// bound.
void BareSelect(const QString& column, const QString& value) {
    db::Query q(&conn(), true);
    q.setSql(QStringLiteral("SELECT * FROM barang WHERE %1 = :v").arg(column));
    q.setParam(QStringLiteral("v"), value);
    q.open();
    benchmark::DoNotOptimize(q.asString(QStringLiteral("nama")));
}

void BM_KodeByKey_Ours(benchmark::State& state) {
    conn();
    for (auto _ : state)
        benchmark::DoNotOptimize(CariBarangKode(conn(), NextKey()));
}
void BM_KodeByKey_Bare(benchmark::State& state) {
    conn();
    for (auto _ : state)
        BareSelect(QStringLiteral("kodebarang"), NextKey());
}
void BM_KodeByBarcode_Ours(benchmark::State& state) {
    conn();
    for (auto _ : state)
        benchmark::DoNotOptimize(CariBarangKode(conn(), NextBarcode()));
}
void BM_KodeByBarcode_Bare(benchmark::State& state) {
    conn();
    for (auto _ : state)
        BareSelect(QStringLiteral("Barcode"), NextBarcode());
}

// The cashier's lookup: the station's warehouse, the customer's level, no bonus
// items, stock above 0, services added.
TFilterBarang FilterKasir() {
    TFilterBarang f;
    f.IdGudang = 1;
    f.IdHarga = 1;
    f.Bonus = false;
    f.StokDiAtasNol = true;
    f.TambahJasa = true;
    return f;
}
// Builds the filter and opens the lookup anew in each iteration, whereas the bare side prepares
// its text once before the loop.
void BM_CariBarangKasir_Ours(benchmark::State& state) {
    conn();
    for (auto _ : state)
        benchmark::DoNotOptimize(BukaCariBarang(conn(), FilterKasir())->rowCount());
}
void BM_CariBarangKasir_Bare(benchmark::State& state) {
    db::Params p;
    // BareLoad takes no parameters, so the values are written into the text here.
    const QString sql = conn().bindParams(SqlCariBarang(FilterKasir(), p), p);
    for (auto _ : state)
        BareLoad(sql);
}

void BM_DaftarBarang_Ours(benchmark::State& state) {
    conn();
    db::Params p;
    // Built once, as on the bare side, so the loop times binding, running and reading but not
    // composing the SQL.
    const QString sql = SqlDaftarBarang(TFilterDaftarBarang{}, p);
    for (auto _ : state) {
        db::Query q(&conn(), true);
        q.setSql(sql);
        for (auto it = p.begin(); it != p.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        benchmark::DoNotOptimize(q.rowCount());
    }
}
void BM_DaftarBarang_Bare(benchmark::State& state) {
    db::Params p;
    const QString sql = conn().bindParams(SqlDaftarBarang(TFilterDaftarBarang{}, p), p);
    for (auto _ : state)
        BareLoad(sql);
}

// The item list window from its creation to its grid filled (every option at its
// default), on the station's connection.
void BM_DaftarBarangJendela_Ours(benchmark::State& state) {
    conn();
    testsupport::installKsDB();
    // Sets up a logged-in user with full rights for the window; the rights are indexed from 1.
    CurrentUser.IdUser = 1;
    for (int m = 1; m <= MenuCount; ++m)
        CurrentUser.Hak[m] = AllRights;
    for (auto _ : state) {
        auto* f = TfrmBase::Create<TfrmDataBarang>();
        f->LoadList();
        // Runs events still queued after the load, so that work falls inside the measured time, as
        // does deleting the window.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f->qryDaftar->rowCount());
        delete f;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before the window benchmark creates its form.
    QApplication app(argc, argv);
    auto us = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); };
    // Whole-list reads take long: a second each side is enough.
    auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MinTime(1.0); };
    bench::RegisterPair("KodeByKey", BM_KodeByKey_Ours, BM_KodeByKey_Bare, us);
    bench::RegisterPair("KodeByBarcode", BM_KodeByBarcode_Ours, BM_KodeByBarcode_Bare, us);
    bench::RegisterPair("CariBarangKasir", BM_CariBarangKasir_Ours, BM_CariBarangKasir_Bare, ms);
    bench::RegisterPair("DaftarBarang", BM_DaftarBarang_Ours, BM_DaftarBarang_Bare, ms);
    // By time: a fixed iteration count leaves no room for the pair's warm-up.
    bench::RegisterPair("DaftarBarangJendela", BM_DaftarBarangJendela_Ours, BM_DaftarBarang_Bare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    return bench::RunBenchmarks(argc, argv);
}
