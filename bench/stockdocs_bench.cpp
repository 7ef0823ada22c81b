// Saving and posting a 200-line stock adjustment and a 200-line transfer:
//   ./test.sh style server, then: build/bench/bench_stockdocs
//
// Penyesuaian200: a 200-line adjustment, mixed signs (every other line -5 over
// three cost layers of 2, the others +3), through SimpanPenyesuaianStok, against
// a baseline that calls the same stock-card procedure and writes every other row
// (header, lines, running stock, layers, slices) with one multi-row statement per
// table. Mutasi200: a 200-line transfer of 5 per item over three layers, through
// SimpanMutasiStok, against the same kind of baseline.
//
// Every iteration is rolled back outside the timing, so both sides always meet the
// same layers. Reported per side: statements per line and client CPU per line; the
// shared main prints the ratio of the pair's times (ours / baseline; aim: 2 or less).
#include "BenchSupport.h"
#include "inventory/DokumenStokUnit.h"
#include "platform/DbConnection.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include <benchmark/benchmark.h>

namespace {

// Times two ways of storing the same 200-line document, once for an adjustment and once for a
// transfer. One side fills a document struct and hands it to the saving function; the other
// prepares SQL text beforehand and merely sends it. Both start from the layers that conn() sets up
// at its first call, and rollback lets the two pairs share them in turn. The quantities,
// warehouses and ids are written out separately on each side, so a change to one document must be
// made in its counterpart too.
constexpr int kBaris = 200;
const QDate kTanggal(2026, 2, 1);

QString Kode(int i) {
    return QStringLiteral("I%1").arg(i, 3, 10, QLatin1Char('0'));
}

db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        c->execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')"));
        // IGNORE keeps the statement from failing if the new database already has these
        // warehouses. Transfers go from 1 to 2, and all opening stock lies in 1.
        c->execute(QStringLiteral(
            "INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), (2, 'Gudang')"));
        // Rows are gathered first and sent as one insert per table: 200 items, 200 stock rows and
        // 600 layers.
        QStringList barang, stok, lapisan;
        for (int i = 1; i <= kBaris; ++i) {
            const QString k = QLatin1Char('\'') + Kode(i) + QLatin1Char('\'');
            barang << QStringLiteral("(%1, %1, 'Barang', 'Barang', 1, 10)").arg(k);
            stok << QStringLiteral("(%1, 1, 6)").arg(k);
            // Layers of 2 at costs 10, 11 and 12 for each item, together the 6 pieces of its
            // running stock.
            for (int l = 1; l <= 3; ++l)
                lapisan << QStringLiteral("('L%1', %2, '2026-01-0%1', 2, %3, 1)").arg(l).arg(k).arg(9 + l);
        }
        c->execute(QStringLiteral(
                       "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES ") +
                   barang.join(','));
        c->execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") +
                   stok.join(','));
        c->execute(
            QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, hpp, idgudang) "
                           "VALUES ") +
            lapisan.join(','));
    }
    return *c;
}

void Jalankan(benchmark::State& state, const std::function<void(db::Connection&)>& kerja) {
    bench::RunRolledBack(state, conn(), kBaris, kerja);
}

// Odd lines go out and even ones come in, 100 of each. Both sides of the adjustment ask here,
// which keeps their signs equal.
bool Keluar(int i) {
    return i % 2 == 1;
}

// What a line of five over three layers of two writes: slices of 2, 2 and 1, the
// layers' new consumption, and -5 of running stock.
void Potongan(const QString& no, const QString& k, int gudang, int jenis, QStringList& potongan,
              QStringList& lapisan, int& nourut) {
    for (int l = 1; l <= 3; ++l) {
        const QString q = l < 3 ? QStringLiteral("2") : QStringLiteral("1");
        // The number and the item arrive already quoted, so they go in without quotes. The counter
        // is the caller's, passed by reference, so it runs on from item to item: the second item's
        // slices start at 4.
        potongan << QStringLiteral("(%1,%2,%3,'2026-02-01','L%4',%5,%6,%7,'2026-01-0%4')")
                        .arg(no, k)
                        .arg(++nourut)
                        .arg(l)
                        .arg(jenis)
                        .arg(q)
                        .arg(gudang);
        // The same three takings seen from the layers: L1 and L2 give 2 of 2 and are marked
        // finished with 1, L3 gives 1 of 2 and stays at 0.
        lapisan << QStringLiteral("('L%1',%2,%3,%4,%5,'2026-02-01')")
                       .arg(l)
                       .arg(k)
                       .arg(gudang)
                       .arg(q)
                       .arg(l < 3 ? 1 : 0);
    }
}

const QString kSqlPotongan =
    QStringLiteral("INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, "
                   "notrans, jenistransaksi, qtypakai, idgudang, tglbrgmasuk) VALUES ");
const QString kSqlLapisan = QStringLiteral(
    "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, qtypakai, habis, tglhabis) VALUES ");
// Makes the layer insert act as an update of many rows: where the key exists, consumption is added
// to and the flag and date are replaced, while the columns left out of the insert keep their
// values.
const QString kLapisanUlang =
    QStringLiteral(" ON DUPLICATE KEY UPDATE qtypakai = qtypakai + VALUES(qtypakai), habis = VALUES(habis), "
                   "tglhabis = VALUES(tglhabis)");
// Takes signed differences: -5 brings 6 down to 1 and +3 brings it up to 9. Where no row exists
// yet, as the fixture leaves it for warehouse 2, the difference itself becomes the stock.
const QString kStokUlang = QStringLiteral(" ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)");

void PenyesuaianKami(benchmark::State& state) {
    // Filled once and saved again in every iteration, which works because the previous save has
    // been rolled back.
    TPenyesuaianStok d;
    d.Tanggal = kTanggal;
    d.IdTipe = 2;
    d.IdKaryawan = 1;
    d.IdUser = 1;
    for (int i = 1; i <= kBaris; ++i)
        d.Baris.push_back(TBarisPenyesuaian{Kode(i), 1, QStringLiteral("Barang"), Decimal(Keluar(i) ? -5 : 3),
                                            1, Decimal(10)});
    Jalankan(state,
             [&](db::Connection& c) { benchmark::DoNotOptimize(SimpanPenyesuaianStok(c, d, kTanggal)); });
}

void PenyesuaianDasar(benchmark::State& state) {
    // Holds its own quotes, so it can be set straight into a row or a call. One fixed number is
    // enough, as the rollback frees it each time.
    const QString no = QStringLiteral("'ST.BENCH'");
    QStringList detail, stok, potongan, lapisan;
    int nourut = 0;
    for (int i = 1; i <= kBaris; ++i) {
        const QString k = QLatin1Char('\'') + Kode(i) + QLatin1Char('\'');
        detail << QStringLiteral("(%1,%2,%3,1,'Barang',%4,1,10,'',NULL)")
                      .arg(no)
                      .arg(i)
                      .arg(k)
                      .arg(Keluar(i) ? -5 : 3);
        stok << QStringLiteral("(%1,1,%2)").arg(k).arg(Keluar(i) ? -5 : 3);
        // Only the 100 outgoing lines consume layers, giving 300 slices and 300 layer updates. An
        // incoming line adds just its detail row and its +3 of running stock here.
        if (Keluar(i))
            Potongan(no, k, 1, 4, potongan, lapisan, nourut);
    }
    // The order matters at the start: the stock-card procedure is given nothing but the number, so
    // the header and lines have to be in the tables before the call.
    const QStringList sql{
        QStringLiteral(
            "INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, memo, total, idkaryawan, iduser, "
            "posting) VALUES (%1, '2026-02-01', 2, '', 0, 1, 1, 1)")
            .arg(no),
        QStringLiteral(
            "INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, namabarang, qty, "
            "idsatuan, harga, memo, kadaluarsa) VALUES ") +
            detail.join(','),
        QStringLiteral("CALL sp_kartu_stok_taking(%1)").arg(no),
        QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") + stok.join(',') +
            kStokUlang,
        kSqlLapisan + lapisan.join(',') + kLapisanUlang,
        kSqlPotongan + potongan.join(','),
    };
    // Six statements are sent for the 200 lines, and the text is finished before the repeated work
    // begins.
    Jalankan(state, [&](db::Connection& c) {
        for (const QString& s : sql)
            c.execute(s);
    });
}

void MutasiKami(benchmark::State& state) {
    // Warehouses, quantity and ids match the literals of the transfer's baseline: 5 pieces of each
    // item from 1 to 2.
    TMutasiStok d;
    d.Tanggal = kTanggal;
    d.IdGudangAsal = 1;
    d.IdGudangTujuan = 2;
    d.IdKaryawan = 1;
    d.IdUser = 1;
    for (int i = 1; i <= kBaris; ++i)
        d.Baris.push_back(TBarisMutasi{Kode(i), Decimal(5), 1});
    Jalankan(state, [&](db::Connection& c) { benchmark::DoNotOptimize(SimpanMutasiStok(c, d)); });
}

void MutasiDasar(benchmark::State& state) {
    const QString no = QStringLiteral("'MT.BENCH'");
    QStringList detail, stok, potongan, lapisan, terdaftar;
    int nourut = 0;
    for (int i = 1; i <= kBaris; ++i) {
        const QString k = QLatin1Char('\'') + Kode(i) + QLatin1Char('\'');
        detail << QStringLiteral("(%1,%2,5,1)").arg(no, k);
        // Two rows per item, +5 at the destination and -5 at the source, so 400 rows go into one
        // statement and the total over both warehouses stays the same.
        stok << QStringLiteral("(%1,2,5),(%1,1,-5)").arg(k);
        // Layers are consumed at the source alone, so warehouse 1 is passed: 5 pieces as 2, 2 and
        // 1.
        Potongan(no, k, 1, 1, potongan, lapisan, nourut);
        // Lists the item at the destination; the insert below ignores items already listed there.
        terdaftar << QStringLiteral("(%1,2)").arg(k);
    }
    QStringList tujuan;
    // What arrives becomes one new layer per item under the transfer's own number: 5 pieces, none
    // used, not finished, with a fixed cost of 10.
    for (int i = 1; i <= kBaris; ++i)
        tujuan << QStringLiteral("(%1,'%2','2026-02-01',5,0,0,10,0,2)").arg(no, Kode(i));
    // Header and lines again come before the procedure that is given their number. The destination
    // layers need no duplicate-key clause because their number is new, whereas the source layers
    // exist and are updated through one.
    const QStringList sql{
        QStringLiteral("INSERT INTO mutasistok (nomutasistok, tanggal, idgudang_asal, idgudang_tujuan, memo, "
                       "idkaryawan, iduser, posting) VALUES (%1, '2026-02-01', 1, 2, '', 1, 1, 1)")
            .arg(no),
        QStringLiteral("INSERT INTO mutasistok_detail (nomutasistok, kodebarang, qty, idsatuan) VALUES ") +
            detail.join(','),
        QStringLiteral("CALL sp_kartu_stok_mutasi(%1)").arg(no),
        QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") + stok.join(',') +
            kStokUlang,
        QStringLiteral(
            "INSERT INTO barang_hpp (notrans, kodebarang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, "
            "habis, idgudang) VALUES ") +
            tujuan.join(','),
        kSqlLapisan + lapisan.join(',') + kLapisanUlang,
        kSqlPotongan + potongan.join(','),
        QStringLiteral("INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES ") + terdaftar.join(','),
    };
    // Eight statements are sent in list order, two more than for the adjustment: the destination
    // layers and the items' listing there.
    Jalankan(state, [&](db::Connection& c) {
        for (const QString& s : sql)
            c.execute(s);
    });
}

} // namespace

int main(int argc, char** argv) {
    bench::CountStatements();
    // Shared by both pairs, so their times are shown in the same unit.
    const auto ms = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); };
    bench::RegisterPair("Penyesuaian200", PenyesuaianKami, PenyesuaianDasar, ms);
    bench::RegisterPair("Mutasi200", MutasiKami, MutasiDasar, ms);
    return bench::RunBenchmarks(argc, argv);
}
