// The stock windows' statements on a large shop, 1,000,000 stock-card rows:
//   ./test.sh style server, then: build/bench/bench_stockreport
//
// The fixture takes minutes to make. With TP_BENCH_KEEP=<name> it is made once in
// the database of that name and kept: later runs take it as it stands, after
// bringing its schema to the newest step (so a new key reaches it), and a single
// pair runs with --benchmark_filter=StokAkhir, say.
//
// 2,000 items in two warehouses, 250 stock-card rows a pair over two years (every
// fourth a receipt with its layer, the others issues, a third of them with their
// slice), the running stock of every pair. Each statement is read whole, as a
// window fills its grid, beside the bare read of the same period's rows:
//
//   KartuStok: the stock card for one month as the window opens it against the
//     bare `kartu_stok` period SELECT (aim: 2), for months with 2, 17 and 22 months
//     of history before them, and for a month from its 15th (the opening balance
//     then adds the rows of the first half of the month). The item side comes from
//     the connection's copy (current at every run: no item changes between runs),
//     so each run reads the versions, the small tables, the period's card rows and
//     the balances before the period, and joins and orders them in memory.
//     KartuStok...Pernyataan is the list's statement read by the server alone.
//     Before the runs it prints whether the window's opening gives the
//     statement's fields and rows for June and from the 15th, and the server's
//     time of each month's balances statement beside the card's.
//   StokPertanggal: the per-date stock report (one row per open layer) against the
//     bare SELECT of the layers open on that day (aim: 3).
//   StokAkhir: the final stock report as the window opens it against a grouped
//     `stokakhir` read (aim: 2): the item side comes from the connection's copy,
//     made at the first opening and current at every later one (no item changes
//     between runs), so each run reads the versions, the warehouses and the
//     running stock, and joins them in memory. The first opening (the copy made
//     by the report's own statement) is printed before the runs, the median of
//     five fresh connections. StokAkhirPernyataan is the report's statement read
//     by the server alone, and StokAkhirRincian1..3 print where that statement's
//     time goes, each against the same grouped read: the item and stock rows
//     alone, the same rows as wide as the report with nothing looked up, and the
//     report without its sort; the server's own time of each (ANALYZE, no rows
//     sent) is printed before the runs, so that what the transfer and the dataset
//     add shows beside it (the CPU column is this side's).
//
// Before the runs the plan of each statement is printed: the stock card's statement numbers the
// period's keys read from `kartu_stok`'s `tanggal` key in the list's order, then reads
// each row by its primary key, and each pair's balance before the period once, the
// month before by `kartu_stok_saldo_bulan`'s key; the per-date report reads the open layers in one pass over
// `barang_hpp` (the bare read does the same: a day late in the history leaves
// "Index Tgl" most of the table), their slices by `barang_hpp_pakai`'s `notrans`
// and the settled layers by `barang_hpp`'s `qtypakaidulu`; the final stock reads
// each item's running stock and names by their primary keys. Then the stock card's
// server time beside its bare read's, for each month, and for June and the month
// from the 15th where that time goes, table by table.
#include "BenchSupport.h"
#include "inventory/LaporanKartuStok.h"
#include "inventory/LaporanStokAkhir.h"
#include "inventory/LaporanStokData.h"
#include "platform/DbQuery.h"
#include "setup/BuatDatabaseUnit.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "support/TestDatabase.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QDate kBulan1(2026, 6, 1), kBulan2(2026, 6, 30);
const QDate kHari(2026, 6, 15);

void Isi(db::Connection& c) {
    const auto jalankan = [&](const char* sql) { c.execute(QString::fromLatin1(sql)); };
    jalankan("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')");
    jalankan("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'A'), (2, 'B')");
    jalankan("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, tutup) "
             "SELECT CONCAT('I', LPAD(seq, 5, '0')), CONCAT('I', LPAD(seq, 5, '0')), CONCAT('Barang ', seq), "
             "'Barang', 1, 10, 0 FROM seq_1_to_2000");
    jalankan("INSERT INTO barang_stok (kodebarang, idgudang) SELECT b.kodebarang, g.seq "
             "FROM barang b JOIN seq_1_to_2 g");
    // Card row n of a pair falls on day n * 730 / 250 from 1 Jan 2025; every
    // fourth receives 40, the others issue 10.
    jalankan("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, "
             "harga_in, stok_out, harga_out, jenistransaksi, harga_saldo, iduser) "
             "SELECT b.kodebarang, g.seq, n.seq, "
             "CONCAT(IF(n.seq % 4 = 1, 'P', 'S'), g.seq, '-', n.seq, '-', RIGHT(b.kodebarang, 5)), "
             "DATE_ADD('2025-01-01 08:00:00', INTERVAL n.seq * 730 DIV 250 * 24 * 60 + n.seq % 600 MINUTE), "
             "IF(n.seq % 4 = 1, 40, 0), IF(n.seq % 4 = 1, 10, 0), IF(n.seq % 4 = 1, 0, 10), "
             "IF(n.seq % 4 = 1, 0, 15), IF(n.seq % 4 = 1, 1, 2), 0, 1 "
             "FROM barang b JOIN seq_1_to_2 g JOIN seq_1_to_250 n ORDER BY b.kodebarang, g.seq, n.seq");
    // A layer per receipt, used up by the issues after it (the last ones still open).
    jalankan("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, hpp, habis, tglhabis, "
             "idgudang) SELECT kodetransaksi, kodebarang, DATE(tanggal), 40, IF(nourut < 245, 40, 10), 10, "
             "nourut < 245, IF(nourut < 245, DATE(DATE_ADD(tanggal, INTERVAL 11 DAY)), NULL), idgudang "
             "FROM kartu_stok WHERE jenistransaksi = 1");
    jalankan("INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, "
             "jenistransaksi, qtypakai, idgudang, tglbrgmasuk) "
             "SELECT k.kodetransaksi, k.kodebarang, 1, DATE(k.tanggal), "
             "CONCAT('P', k.idgudang, '-', k.nourut - (k.nourut - 1) % 4, '-', "
             "RIGHT(k.kodebarang, 5)), 1, 10, k.idgudang, NULL "
             "FROM kartu_stok k WHERE k.jenistransaksi = 2 AND k.nourut % 3 = 0");
    jalankan("INSERT INTO stokakhir (kodebarang, idgudang, stok) SELECT kodebarang, idgudang, "
             "SUM(stok_in - stok_out) FROM kartu_stok GROUP BY kodebarang, idgudang");
    jalankan("ANALYZE TABLE barang, kartu_stok, barang_hpp, barang_hpp_pakai, stokakhir");
}

// The fixture kept in the database Nama: made when missing or incomplete (running
// stock is written last), otherwise brought to the newest schema step.
std::unique_ptr<db::Connection> Simpanan(const QString& Nama) {
    auto c = testsupport::connectServer();
    const QString ada =
        QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = %1 "
                       "AND table_name = 'stokakhir'")
            .arg(db::Connection::literal(Nama));
    db::Query q(c.get(), true);
    q.setSql(ada);
    q.open();
    bool lengkap = q.value(0, 0).toInt() > 0;
    if (lengkap) {
        c->disconnect();
        c->setDatabase(Nama);
        c->connect();
        db::Query n(c.get(), true);
        n.setSql(QStringLiteral("SELECT COUNT(*) FROM stokakhir"));
        n.open();
        lengkap = n.value(0, 0).toInt() > 0;
    }
    if (!lengkap) {
        c = testsupport::connectServer();
        c->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(db::Connection::quoteName(Nama)));
        BuatDatabase(*c, Nama, TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        EnsureNumbering(*c);
        Isi(*c);
    } else if (UpgradeDatabase(*c).Queued > 0) {
        c->execute(
            QStringLiteral("ANALYZE TABLE barang, kartu_stok, barang_hpp, barang_hpp_pakai, stokakhir"));
    }
    return c;
}

db::Connection& conn() {
    static const QString simpan = qEnvironmentVariable("TP_BENCH_KEEP");
    if (simpan.isEmpty())
        return bench::StoreDatabase(Isi);
    static const std::unique_ptr<db::Connection> c = Simpanan(simpan);
    return *c;
}

// Reads the statement whole, as a grid is filled.
void Baca(const QString& sql) {
    db::Query q(&conn(), true);
    q.setSql(sql);
    q.open();
    benchmark::DoNotOptimize(q.rowCount());
}

void Rencana(const char* nama, const QString& sql) {
    db::Query q(&conn(), true);
    q.setSql(QStringLiteral("EXPLAIN ") + sql);
    q.open();
    std::fprintf(stderr, "plan of %s:\n", nama);
    for (int r = 0; r < q.rowCount(); ++r)
        std::fprintf(stderr, "  table %-12s type %-8s key %-14s rows %s\n",
                     qPrintable(q.value(r, 2).toString()), qPrintable(q.value(r, 3).toString()),
                     qPrintable(q.value(r, 5).toString()), qPrintable(q.value(r, 8).toString()));
}

// The server's own time for a statement, as ANALYZE measures it while the rows are
// made (sent nowhere): the median of seven runs, printed beside the pairs, whose
// times also hold the transfer and the reading into the dataset.
void WaktuServer(const std::vector<std::pair<const char*, QString>>& Pernyataan) {
    for (const auto& [nama, sql] : Pernyataan) {
        std::vector<double> ms;
        for (int i = 0; i < 7; ++i) {
            db::Query q(&conn(), true);
            q.setSql(QStringLiteral("ANALYZE FORMAT=JSON ") + sql);
            q.open();
            const QJsonObject o = QJsonDocument::fromJson(q.value(0, 0).toString().toUtf8()).object();
            ms.push_back(o.value(QStringLiteral("query_block"))
                             .toObject()
                             .value(QStringLiteral("r_total_time_ms"))
                             .toDouble());
        }
        std::sort(ms.begin(), ms.end());
        std::fprintf(stderr, "server time of %s: %.2f ms\n", nama, ms[ms.size() / 2]);
    }
}

// Where a statement's server time goes: every table it reads, as ANALYZE reports
// it (access, loops, rows a loop, the time reading and the time spent on what
// follows each row, in ms; the measuring itself adds to the times), and each sort.
void RincianServer(const char* nama, const QString& sql) {
    db::Query q(&conn(), true);
    q.setSql(QStringLiteral("ANALYZE FORMAT=JSON ") + sql);
    q.open();
    std::fprintf(stderr, "server time by table of %s:\n", nama);
    const std::function<void(const QJsonValue&)> jalan = [&](const QJsonValue& v) {
        if (v.isArray()) {
            for (const QJsonValue& x : v.toArray())
                jalan(x);
            return;
        }
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            const QJsonObject x = it.value().toObject();
            if (it.key() == QLatin1String("table"))
                std::fprintf(stderr,
                             "  table %-12s %-8s loops %8.0f rows %8.1f read %8.2f ms other %8.2f ms\n",
                             qPrintable(x.value(QStringLiteral("table_name")).toString()),
                             qPrintable(x.value(QStringLiteral("access_type")).toString()),
                             x.value(QStringLiteral("r_loops")).toDouble(),
                             x.value(QStringLiteral("r_rows")).toDouble(),
                             x.value(QStringLiteral("r_table_time_ms")).toDouble(),
                             x.value(QStringLiteral("r_other_time_ms")).toDouble());
            else if (it.key() == QLatin1String("filesort"))
                std::fprintf(stderr, "  sort of %.0f rows %.2f ms\n",
                             x.value(QStringLiteral("r_output_rows")).toDouble(),
                             x.value(QStringLiteral("r_total_time_ms")).toDouble());
            jalan(it.value());
        }
    };
    jalan(QJsonDocument::fromJson(q.value(0, 0).toString().toUtf8()).object());
}

const QString& StokPertanggal() {
    static const QString sql = SqlStokPertanggal(kHari, true, true);
    return sql;
}
const QString& StokAkhir() {
    static const QString sql = SqlStokAkhir(TOpsiStokAkhir{});
    return sql;
}

// The final stock as the window opens it, on this benchmark's connection.
void BukaLaporan() {
    db::Query q(&conn(), true);
    BukaStokAkhir(q, TOpsiStokAkhir{});
    benchmark::DoNotOptimize(q.rowCount());
}

// The stock card as the window opens it, on this benchmark's connection.
void BukaKartu(const QDate& d1, const QDate& d2) {
    db::Query q(&conn(), true);
    BukaKartuStok(q, d1, d2, nullptr);
    benchmark::DoNotOptimize(q.rowCount());
}

// Whether the window's opening of the card gives the statement's fields (their
// key and null flags included, which follow the server's plan) and rows, here on
// the large shop.
void SamaKartu(const QDate& d1, const QDate& d2) {
    db::Query kami(&conn(), true), mereka(&conn(), true);
    BukaKartuStok(kami, d1, d2, nullptr);
    mereka.setSql(SqlKartuStok(d1, d2, nullptr));
    mereka.open();
    bool sama = kami.fieldCount() == mereka.fieldCount() && kami.rowCount() == mereka.rowCount();
    for (int c = 0; sama && c < kami.fieldCount(); ++c) {
        const db::FieldDef &a = kami.fieldDef(c), &b = mereka.fieldDef(c);
        sama = a.name == b.name && a.table == b.table && a.type == b.type && a.primaryKey == b.primaryKey &&
               a.notNull == b.notNull && a.autoIncrement == b.autoIncrement && a.length == b.length &&
               a.decimals == b.decimals;
    }
    for (int r = 0; sama && r < kami.rowCount(); ++r)
        for (int c = 0; sama && c < kami.fieldCount(); ++c)
            sama = kami.rawValue(r, c) == mereka.rawValue(r, c) &&
                   kami.value(r, c).isNull() == mereka.value(r, c).isNull();
    std::fprintf(stderr, "stock card from %s as the window opens it: %s the statement's fields and %d rows\n",
                 qPrintable(d1.toString(Qt::ISODate)), sama ? "the same as" : "NOT the same as",
                 mereka.rowCount());
}

// The first opening on a connection: the copy of the item side is made then.
void BukaPertama() {
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        db::Connection c;
        c.setHostName(conn().hostName());
        c.setPort(conn().port());
        c.setUser(conn().user());
        c.setPassword(conn().password());
        c.setDatabase(conn().database());
        c.connect();
        QElapsedTimer t;
        t.start();
        db::Query q(&c, true);
        BukaStokAkhir(q, TOpsiStokAkhir{});
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::fprintf(stderr, "first opening of the final stock (its item side copied): %.2f ms\n",
                 ms[ms.size() / 2]);
}

// Ours (a reading) against the bare read of Bare.
void Pasangan(const char* nama, std::function<void()> ours, const QString& bare) {
    bench::RegisterPair(
        nama,
        [ours](benchmark::State& s) {
            for (auto _ : s)
                ours();
        },
        [bare](benchmark::State& s) {
            for (auto _ : s)
                Baca(bare);
        },
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
}

void Pasangan(const char* nama, const QString& ours, const QString& bare) {
    Pasangan(
        nama, [ours] { Baca(ours); }, bare);
}

} // namespace

int main(int argc, char** argv) {
    conn();
    Rencana("KartuStok", SqlKartuStok(kBulan1, kBulan2, nullptr));
    Rencana("StokPertanggal", StokPertanggal());
    Rencana("StokAkhir", StokAkhir());
    // The card's months run from January 2025 to December 2026.
    std::vector<std::pair<std::string, QString>> kartu, balances;
    for (const QDate& d1 : {QDate(2025, 3, 1), kBulan1, QDate(2026, 11, 1), QDate(2026, 6, 15)}) {
        const QDate d2 = d1.addMonths(1).addDays(-1);
        const std::string nama =
            QStringLiteral("KartuStok%1").arg(d1.toString(QStringLiteral("yyyyMMdd"))).toStdString();
        const QString bare =
            QStringLiteral("SELECT * FROM kartu_stok WHERE tanggal >= '%1' AND tanggal < '%2'")
                .arg(d1.toString(Qt::ISODate), d2.addDays(1).toString(Qt::ISODate));
        Pasangan(
            nama.c_str(), [d1, d2] { BukaKartu(d1, d2); }, bare);
        kartu.emplace_back(nama, SqlKartuStok(d1, d2, nullptr));
        kartu.emplace_back(nama + "'s bare read", bare);
        balances.emplace_back(nama + "'s balances",
                              QStringLiteral("SELECT * FROM (%1) aw").arg(SqlStokAwalKartu(d1, d2)));
    }
    SamaKartu(kBulan1, kBulan2);
    SamaKartu(kHari, kHari.addMonths(1).addDays(-1));
    // The list's statement read whole by the server alone, for June and from the 15th.
    for (const std::size_t i : {std::size_t(2), std::size_t(6)})
        Pasangan((kartu[i].first + "Pernyataan").c_str(), kartu[i].second, kartu[i + 1].second);
    Pasangan("StokPertanggal", StokPertanggal(),
             QStringLiteral("SELECT * FROM barang_hpp WHERE tanggal <= '2026-06-15' "
                            "AND (tglhabis >= '2026-06-15' OR habis = 0)"));
    const QString grouped =
        QStringLiteral("SELECT kodebarang, idgudang, SUM(stok) FROM stokakhir GROUP BY kodebarang, idgudang");
    Pasangan("StokAkhir", BukaLaporan, grouped);
    BukaPertama();
    Pasangan("StokAkhirPernyataan", StokAkhir(), grouped);
    // Where the final stock's time goes, against the same grouped read: the item and
    // stock rows alone (three columns), the same rows as wide as the report (its 26
    // columns, names and price as plain columns of the same kinds, nothing looked
    // up), and the report without its sort.
    const QString dariBarang =
        QStringLiteral(" FROM barang b LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang");
    const std::vector<std::pair<const char*, QString>> rincian = {
        {"StokAkhirRincian1Sempit",
         QStringLiteral("SELECT b.kodebarang, sa.idgudang, IFNULL(sa.stok, 0) totalstok") + dariBarang},
        {"StokAkhirRincian2Lebar",
         QStringLiteral("SELECT b.kodebarang, b.kode, b.Barcode, b.nama, b.grup, b.idkategori, b.idtipe, "
                        "b.idmerk, b.idsatuan, b.hargapokok, b.berpajak, b.multisatuan, b.konsinyasi, "
                        "b.tutup, b.iduser, b.tgledit, b.bonus, b.kode merk, b.kode tipe, b.kode satuan, "
                        "b.kode kategori, b.idsatuan idharga, b.hargapokok hargajual, "
                        "IFNULL(sa.stok, 0) totalstok, sa.idgudang, b.kode asalgudang") +
             dariBarang},
        {"StokAkhirRincian3TanpaUrut", StokAkhir().left(StokAkhir().indexOf(QStringLiteral(" ORDER BY")))},
        {"StokAkhir", StokAkhir()},
        {"StokAkhir's grouped read", grouped}};
    for (std::size_t i = 0; i < 3; ++i)
        Pasangan(rincian[i].first, rincian[i].second, grouped);
    WaktuServer(rincian);
    // The stock card's server time beside its bare read's, and where it goes.
    std::vector<std::pair<const char*, QString>> waktuKartu;
    for (const auto& [nama, sql] : kartu)
        waktuKartu.emplace_back(nama.c_str(), sql);
    for (const auto& [nama, sql] : balances)
        waktuKartu.emplace_back(nama.c_str(), sql);
    WaktuServer(waktuKartu);
    RincianServer("KartuStok20260601", kartu[2].second);
    RincianServer("KartuStok20260615", kartu[6].second);
    return bench::RunBenchmarks(argc, argv);
}
