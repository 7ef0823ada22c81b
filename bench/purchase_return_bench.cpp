// The purchase-return writer on a shop's server:
//   ./test.sh style server, then: build/bench/bench_purchase_return
//
// Retur100: save, unpost and post again a 100-line purchase return whose every
// line takes from three cost layers (300 slices) through SimpanReturPembelian,
// UnpostingReturPembelian and PostingReturPembelian, against the same rows written
// around sp_kartu_stok_returbeli by one multi-row statement per table, with the
// returnable check as its one grouped read. Each iteration runs in a transaction
// rolled back outside the timing, so both sides always meet the same data.
// Reported per side: statements and client CPU per line; at the end the ratio of
// the two sides' times (aim: 2).
#include "BenchSupport.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/TestDatabase.h"
#include "units/TypeUnit.h"
#include <benchmark/benchmark.h>

namespace {

// Both the number of items and the number of return lines; with three slices per line this makes
// the 300 slices. It must stay at 999 or below, the most that three-digit item codes can tell
// apart.
constexpr int kBaris = 100;
// The return is dated two days later, 2026-03-04, which Bare writes as a literal; move both
// together.
const QDate kTanggal(2026, 3, 2);
// The purchase being returned, and the last of the three layers. Bare's list of layers spells out
// the same number.
const QString kFaktur = QStringLiteral("BL3");

// Has to match the codes that the seeding builds with LPAD, such as I042 for 42.
QString Kode(int i) {
    return QStringLiteral("I%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Three purchases of every item in warehouse 1: 4, 4 and 12 pieces, so that a
// return of 10 from the third takes 4 + 4 + 2 from three layers.
void Beli(db::Connection& c, const QString& no, int tanggal, int qty) {
    // The day is put straight after a 0, so only 1 to 9 give a valid date.
    c.execute(QStringLiteral("INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, "
                             "iduser, posting) VALUES ('%1', '2026-03-0%2', 1, 1, 1, 0, 1, 1)")
                  .arg(no)
                  .arg(tanggal));
    // Line number and item number are the same seq, so each purchase holds every item exactly
    // once.
    c.execute(
        QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, idsatuan, "
                       "hargabeli, hargajual) SELECT '%1', seq, CONCAT('I', LPAD(seq, 3, '0')), 'Barang', "
                       "%2, 1, 10, 15 FROM seq_1_to_%3")
            .arg(no)
            .arg(qty)
            .arg(kBaris));
    // Writes one unused layer per item, straight from barang, which therefore has to be filled
    // before this function is called.
    c.execute(
        QStringLiteral("INSERT INTO barang_hpp (notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, "
                       "qtypakaidulu, hpp, habis) SELECT '%1', kodebarang, 1, '2026-03-0%2', %3, 0, 0, 10, 0 "
                       "FROM barang")
            .arg(no)
            .arg(tanggal)
            .arg(qty));
    // Comes after the header and lines because it is given nothing but their number.
    c.execute(QStringLiteral("CALL sp_kartu_stok_beli('%1')").arg(no));
}

// Seeds once, on the first call, and keeps the connection for the whole run, so both sides work on
// the same rows.
db::Connection& conn() {
    static std::unique_ptr<db::Connection> c;
    if (!c) {
        c = testsupport::connectTestDb();
        BuatDatabase(*c, testsupport::testDatabaseName(),
                     TPasswordAwal{QStringLiteral("a"), QStringLiteral("k")}, {});
        EnsureNumbering(*c);
        c->execute(QStringLiteral("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')"));
        c->execute(QStringLiteral("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'A')"));
        c->execute(QStringLiteral("INSERT IGNORE INTO termin (idtermin, termin) VALUES (1, 'Tunai')"));
        c->execute(QStringLiteral("INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')"));
        c->execute(QStringLiteral("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                                  "SELECT CONCAT('I', LPAD(seq, 3, '0')), CONCAT('I', LPAD(seq, 3, '0')), "
                                  "'Barang', 'Barang', 1, 10 FROM seq_1_to_%1")
                       .arg(kBaris));
        // The dates rise with the calls, which makes BL1 the oldest layer and BL3 the newest.
        Beli(*c, QStringLiteral("BL1"), 1, 4);
        Beli(*c, QStringLiteral("BL2"), 2, 4);
        Beli(*c, kFaktur, 3, 12);
        // Beli writes no running stock itself, so it is set here to the sum of the three
        // purchases, 4 + 4 + 12 = 20.
        c->execute(QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) "
                                  "SELECT kodebarang, 1, 20 FROM barang"));
        // Gives the optimizer current row counts after the bulk loading.
        c->execute(QStringLiteral("ANALYZE TABLE beli, belidetail, barang_hpp, kartu_stok"));
    }
    return *c;
}

// Returns 10 of the 12 pieces of each item bought on BL3, so the quantity stays within what that
// purchase can give back. The empty QVariant in each line matches the NULL memo that Bare writes.
TReturBeli Retur() {
    TReturBeli r;
    r.Tanggal = kTanggal.addDays(2);
    r.NoFaktur = kFaktur;
    r.IdKaryawan = 1;
    r.IdGudang = 1;
    r.IdUser = 1;
    for (int i = 1; i <= kBaris; ++i)
        r.Baris.push_back({Kode(i), Decimal(10), 1, QVariant()});
    return r;
}

void Jalankan(benchmark::State& state, const std::function<void(db::Connection&)>& kerja) {
    bench::RunRolledBack(state, conn(), kBaris, kerja);
}

// SimpanReturPembelian gives out the number, and the other two calls work on that same return.
void Ours(benchmark::State& state) {
    const TReturBeli r = Retur();
    Jalankan(state, [&](db::Connection& c) {
        const QString no = SimpanReturPembelian(c, r);
        UnpostingReturPembelian(c, no);
        PostingReturPembelian(c, no, QStringLiteral("1"));
    });
}

// Builds the value lists once, before timing. The lists come in opposite pairs, turun with naik
// and pakai with kembali, so unposting is the posting statement with the signs turned.
void Bare(benchmark::State& state) {
    const QString no = QStringLiteral("BARE.RB01");
    QStringList baris, turun, naik, potongan, pakai, kembali;
    for (int i = 1; i <= kBaris; ++i) {
        const QString k = Kode(i);
        baris << QStringLiteral("('%1','%2',10,1,NULL)").arg(no, k);
        turun << QStringLiteral("('%1',1,-10)").arg(k);
        naik << QStringLiteral("('%1',1,10)").arg(k);
        // Slice numbers start again for each item and run from 1 to 3.
        int n = 0;
        // The quantities must add up to the 10 on the return line: 4 and 4 empty the first two
        // layers, and 2 of 12 come from the third. Each tuple deduces to the same type, which the
        // braced list needs.
        for (const auto& [lapisan, qty, tgl] :
             {std::tuple{"BL1", 4, "2026-03-01"}, std::tuple{"BL2", 4, "2026-03-02"},
              std::tuple{"BL3", 2, "2026-03-03"}}) {
            // For item 1 the first slice reads BARE.RB01, I001, 1, 2026-03-04, BL1, 5, 4, 1,
            // 2026-03-01. The 5 is the same jenistransaksi by which unposting deletes the stock
            // card rows.
            potongan << QStringLiteral("('%1','%2',%3,'2026-03-04','%4',5,%5,1,'%6')")
                            .arg(no, k)
                            .arg(++n)
                            .arg(QLatin1String(lapisan))
                            .arg(qty)
                            .arg(QLatin1String(tgl));
            pakai << QStringLiteral("('%1','%2',1,%3,0,NULL)").arg(QLatin1String(lapisan), k).arg(qty);
            kembali << QStringLiteral("('%1','%2',1,-%3,0,NULL)").arg(QLatin1String(lapisan), k).arg(qty);
        }
    }
    const QString kepala =
        QStringLiteral("INSERT INTO returbeli (noreturbeli, tanggal, nofaktur, idkaryawan, "
                       "idgudang, iduser, posting) VALUES ('%1','2026-03-04','%2',1,1,1,1)")
            .arg(no, kFaktur);
    const QString detail =
        QStringLiteral(
            "INSERT INTO returbeli_detail (noreturbeli, kodebarang, qty, idsatuan, memo) VALUES ") +
        baris.join(',');
    const QString prosedur = QStringLiteral("CALL sp_kartu_stok_returbeli('%1')").arg(no);
    // The text is joined on each call, so this small cost falls inside the timed part.
    auto stok = [](const QStringList& v) {
        return QStringLiteral("INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ") + v.join(',') +
               QStringLiteral(" ON DUPLICATE KEY UPDATE stok = stok + VALUES(stok)");
    };
    // The layers already exist, so with a unique key over document, item and warehouse each tuple
    // changes its row and inserts nothing. Only qtypakai is updated: BL3 goes from 0 to 2 with
    // pakai, and back to 0 with kembali.
    auto lapisan = [](const QStringList& v) {
        return QStringLiteral(
                   "INSERT INTO barang_hpp (notrans, kodebarang, idgudang, qtypakai, habis, tglhabis) "
                   "VALUES ") +
               v.join(',') +
               QStringLiteral(" ON DUPLICATE KEY UPDATE qtypakai = qtypakai + VALUES(qtypakai)");
    };
    const QString tulisPotongan =
        QStringLiteral("INSERT INTO barang_hpp_pakai (notranspakai, kodebarang, nourut, tanggal, notrans, "
                       "jenistransaksi, qtypakai, idgudang, tglbrgmasuk) VALUES ") +
        potongan.join(',');
    const db::Params sisa{{QStringLiteral("nofaktur"), kFaktur}, {QStringLiteral("noreturbeli"), no}};
    Jalankan(state, [&](db::Connection& c) {
        // Taken before the returnable check, so that two returns of one purchase cannot both read
        // the same remainder and then both use it.
        c.execute(QStringLiteral("SELECT 1 FROM beli WHERE nofaktur = '%1' FOR UPDATE").arg(kFaktur));
        c.execute(SqlSisaReturBeli(), sisa);
        // Takes the stock locks in item order, after the purchase lock; a fixed order keeps such
        // writers from deadlocking.
        c.execute(
            QStringLiteral("SELECT 1 FROM stokakhir WHERE idgudang = 1 ORDER BY kodebarang FOR UPDATE"));
        c.execute(kepala);
        c.execute(detail);
        // Needs the header and lines already in place, as it looks them up by number.
        c.execute(prosedur);
        c.execute(stok(turun));
        c.execute(tulisPotongan);
        c.execute(lapisan(pakai));
        // Set once and left through unposting and the second posting; the rollback is what clears
        // it for the next iteration.
        c.execute(QStringLiteral("UPDATE beli SET retur = 1 WHERE nofaktur = '%1'").arg(kFaktur));
        // unposting
        c.execute(QStringLiteral("UPDATE returbeli SET posting = 0 WHERE noreturbeli = '%1'").arg(no));
        c.execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = '%1' AND jenistransaksi = 5")
                      .arg(no));
        // Brings each item from 10 back to 20, the stock before the return.
        c.execute(stok(naik));
        c.execute(lapisan(kembali));
        // Clears the slices so that the second posting can write the same document, item and slice
        // numbers again.
        c.execute(QStringLiteral("DELETE FROM barang_hpp_pakai WHERE notranspakai = '%1'").arg(no));
        // posting again
        c.execute(QStringLiteral("UPDATE returbeli SET posting = 1 WHERE noreturbeli = '%1'").arg(no));
        c.execute(prosedur);
        c.execute(stok(turun));
        c.execute(tulisPotongan);
        // Ends where the first posting did: stock 10 per item, with 4, 4 and 2 used from the
        // layers.
        c.execute(lapisan(pakai));
    });
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the run, so that statements are counted from the first iteration.
    bench::CountStatements();
    bench::RegisterPair("Retur100", Ours, Bare,
                        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    return bench::RunBenchmarks(argc, argv);
}
