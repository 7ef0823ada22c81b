// Thousands of random stock documents, unpostings and repostings over a few items,
// units and warehouses; every rule of the stock and cost tables is checked after
// every step, and a document just posted, unposted and posted again leaves the
// tables as they were.
#include "StokFixture.h"
#include "inventory/LaporanStokData.h"
#include "platform/MessageService.h"
#include "platform/SqlScript.h"
#include "setup/BuatDatabaseUnit.h"
#include "support/MessageRecorder.h"
#include "support/StoreSchema.h"
#include "units/KsMessages.h"
#include <QFile>
#include <QRandomGenerator>

namespace stokacak_test {

using namespace stoktest;

namespace {

struct TDokAcak {
    NDok Jenis;
    QString No;
    bool Posted = true;
    QStringList Barang;
};

class StokAcak : public StokTest {
protected:
    QRandomGenerator rnd{20261216};
    std::vector<TDokAcak> dok;
    int hari = 0;
    int nomor = 0;

    int Acak(int lo, int hi) { return lo + int(rnd.bounded(hi - lo + 1)); }
    QString Kode() { return QStringList{"A", "B", "C"}[Acak(0, 2)]; }
    int Gudang() { return Acak(G1, G2); }
    int Satuan(const QString& kode) { return kode != "C" && Acak(0, 3) == 0 ? BOX : PCS; }
    Decimal Qty(int lo, int hi) { return Decimal::fromUnits(qint64(Acak(lo * 4, hi * 4)) * 2500); }
    QDate Tanggal() { return QDate(2026, 1, 1).addDays(hari); }
    QString No(const char* prefix) {
        return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(++nomor, 5, 10, QLatin1Char('0'));
    }
    QStringList BedaBarang(int n) {
        QStringList k{"A", "B", "C"};
        for (int i = 0; i < 3; ++i)
            std::swap(k[i], k[Acak(i, 2)]);
        return k.mid(0, n);
    }
    const TDokAcak* Pilih(NDok jenis) {
        std::vector<const TDokAcak*> c;
        for (const TDokAcak& d : dok)
            if (d.Jenis == jenis && d.Posted)
                c.push_back(&d);
        return c.empty() ? nullptr : c[size_t(Acak(0, int(c.size()) - 1))];
    }

    // Posts one new random document; returns its description, empty when none.
    QString DokumenBaru() {
        const int r = Acak(0, 99);
        if (r < 25) {
            const QString no = No("P");
            std::vector<TLine> l;
            for (const QString& k : BedaBarang(Acak(1, 2)))
                l.push_back({k, Qty(1, 10), Satuan(k), Decimal(Acak(5, 20))});
            Beli(conn(), no, Tanggal(), Gudang(), l);
            dok.push_back({NDok::Beli, no, true, {}});
            for (const TLine& x : l)
                dok.back().Barang << x.Kode;
            return "beli " + no;
        }
        if (r < 60) {
            const QString no = No("J");
            std::vector<TLine> l;
            for (int i = Acak(1, 3); i > 0; --i) {
                const QString k = Kode();
                l.push_back({k, Qty(1, 8), Satuan(k), Decimal(Acak(10, 30))});
            }
            Jual(conn(), no, Tanggal(), Gudang(), l);
            dok.push_back({NDok::Jual, no, true, {}});
            for (const TLine& x : l)
                dok.back().Barang << x.Kode;
            return "jual " + no;
        }
        if (r < 72) {
            const QString no = No("T");
            std::vector<TLine> l;
            for (const QString& k : BedaBarang(Acak(1, 3))) {
                Decimal q = Qty(1, 5);
                if (Acak(0, 1))
                    q = -q;
                l.push_back({k, q, Satuan(k), Decimal(Acak(5, 20)), Gudang()});
            }
            Taking(conn(), no, Tanggal(), l);
            dok.push_back({NDok::Taking, no, true, {}});
            return "penyesuaian " + no;
        }
        if (r < 82) {
            const QString no = No("M");
            const int asal = Gudang();
            std::vector<TLine> l;
            for (const QString& k : BedaBarang(Acak(1, 2)))
                l.push_back({k, Qty(1, 6), PCS});
            Mutasi(conn(), no, Tanggal(), asal, asal == G1 ? G2 : G1, l);
            dok.push_back({NDok::Mutasi, no, true, {}});
            return "mutasi " + no;
        }
        if (r < 91) {
            const TDokAcak* j = Pilih(NDok::Jual);
            if (!j)
                return {};
            const QString no = No("RJ");
            ReturJual(conn(), no, Tanggal(), j->No, Gudang(),
                      {{j->Barang[Acak(0, int(j->Barang.size()) - 1)], Qty(1, 2), PCS}});
            dok.push_back({NDok::ReturJual, no, true, {}});
            return "retur jual " + no;
        }
        const TDokAcak* b = Pilih(NDok::Beli);
        if (!b)
            return {};
        const QString no = No("RB");
        ReturBeli(conn(), no, Tanggal(), b->No, Gudang(),
                  {{b->Barang[Acak(0, int(b->Barang.size()) - 1)], Qty(1, 3), PCS}});
        dok.push_back({NDok::ReturBeli, no, true, {}});
        return "retur beli " + no;
    }

    // The layers, slices, running stock and unsettled rows, as row counts and
    // checksums worked out by the server. Which settled rows a receipt's unposting
    // reopens goes newest first over every settling document, so per unsettled row
    // only what was issued short counts, and the settled quantity per item and
    // warehouse.
    QString Citra() {
        static const QString sql = QStringLiteral(
            "SELECT (SELECT CONCAT(COUNT(*), '/', IFNULL(SUM(CRC32(CONCAT_WS('|', notrans, kodebarang, "
            "idgudang, tanggal, "
            "qtybrg, qtypakai, qtypakaidulu, hpp, habis, IFNULL(tglhabis, '-')))), 0)) FROM barang_hpp), "
            "(SELECT CONCAT(COUNT(*), '/', IFNULL(SUM(CRC32(CONCAT_WS('|', notranspakai, kodebarang, nourut, "
            "tanggal, "
            "notrans, jenistransaksi, qtypakai, IFNULL(idgudang, '-'), IFNULL(tglbrgmasuk, '-')))), 0)) "
            "FROM barang_hpp_pakai), "
            "(SELECT CONCAT(COUNT(*), '/', IFNULL(SUM(CRC32(CONCAT_WS('|', notrans, kodebarang, idgudang, "
            "tanggal, "
            "qtypakai, hpp))), 0)) FROM barang_hpp_minus), "
            "(SELECT IFNULL(SUM(CRC32(CONCAT_WS('|', kodebarang, idgudang, s))), 0) FROM (SELECT kodebarang, "
            "idgudang, "
            "SUM(qtydisesuaikan) s FROM barang_hpp_minus GROUP BY kodebarang, idgudang) x), "
            "(SELECT IFNULL(SUM(CRC32(CONCAT_WS('|', kodebarang, idgudang, stok))), 0) FROM stokakhir WHERE "
            "stok <> 0)");
        return Baris(conn(), sql).front().join(QLatin1Char('|'));
    }

    // The broken rules of the kept card balances only.
    QStringList SaldoSalah() {
        QStringList salah;
        for (const QString& s : CekInvarianStok(conn()))
            if (s.startsWith(QLatin1String("kartu_stok_saldo")))
                salah << s;
        return salah;
    }

    // The stock card's opening balances of a period against the sums of the pairs'
    // earlier rows; empty when they agree.
    QString AwalKartuStok(const QDate& d1, const QDate& d2) {
        const QString d = db::Connection::literal(QVariant(d1));
        const auto kartu = Baris(conn(), "SELECT DISTINCT kodebarang, idgudang, stokawal + 0 FROM (" +
                                             SqlKartuStok(d1, d2, nullptr) + ") x ORDER BY 1, 2");
        const auto jumlah = Baris(
            conn(),
            "SELECT p.kodebarang, p.idgudang, IFNULL((SELECT SUM(a.stok_in - a.stok_out) FROM kartu_stok a "
            "WHERE a.kodebarang = p.kodebarang AND a.idgudang = p.idgudang AND a.tanggal < " +
                d +
                "), 0) + 0 FROM (SELECT DISTINCT kodebarang, idgudang FROM kartu_stok WHERE tanggal >= " + d +
                " AND tanggal < " + db::Connection::literal(QVariant(d2.addDays(1))) + ") p ORDER BY 1, 2");
        return kartu == jumlah ? QString() : d1.toString(Qt::ISODate) + " berbeda";
    }
};

// The sale and purchase procedures as they were, summing the whole card, installed
// while it lives; the current ones come back after it.
class TProsedurLama {
public:
    explicit TProsedurLama(db::Connection& c) : m_c(c) {
        QFile f(QStringLiteral(TEST_SOURCE_DIR "/fixtures/ProsedurLama.sql"));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing fixture ProsedurLama.sql");
        db::runSqlScript(c, QString::fromUtf8(f.readAll()), QStringLiteral("$$"));
    }
    ~TProsedurLama() { db::runSqlScript(m_c, SqlCreateProcedure(), QStringLiteral("$$")); }

private:
    db::Connection& m_c;
};

} // namespace

TEST_F(StokAcak, EveryRuleHoldsAfterEveryStep) {
    MessageRecorder rec;
    int ditolak = 0, diulang = 0, dicek = 0;
    for (int langkah = 0; langkah < 2000; ++langkah) {
        if (langkah % 15 == 0)
            ++hari;
        QString apa;
        const int r = Acak(0, 99);
        if (r < 12 && !dok.empty()) {
            TDokAcak& d = dok[size_t(Acak(0, int(dok.size()) - 1))];
            if (d.Posted) {
                apa = "unposting " + d.No;
                try {
                    Unposting(conn(), d.Jenis, d.No);
                    d.Posted = false;
                } catch (const EKsRefusal& e) {
                    ++ditolak;
                    ASSERT_EQ(e.message(), SBarangSudahDigunakan);
                }
            } else {
                apa = "posting " + d.No;
                Posting(conn(), d.Jenis, d.No);
                d.Posted = true;
                ++diulang;
            }
        } else {
            apa = DokumenBaru();
            if (!apa.isEmpty() && Acak(0, 3) == 0) {
                // Unposting the document just posted and posting it again changes nothing.
                const QString sebelum = Citra();
                Unposting(conn(), dok.back().Jenis, dok.back().No);
                Posting(conn(), dok.back().Jenis, dok.back().No);
                ASSERT_EQ(Citra(), sebelum) << "langkah " << langkah << ": " << apa;
                ++dicek;
            }
        }
        const QStringList salah = CekInvarianStok(conn());
        ASSERT_TRUE(salah.isEmpty()) << "langkah " << langkah << ": " << apa << "\n" << salah.join('\n');
    }
    // The run met every kind of step.
    EXPECT_GT(ditolak, 0);
    EXPECT_GT(diulang, 0);
    EXPECT_GT(dicek, 100);
    EXPECT_GT(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_minus WHERE disesuaikan = 1"), D("0"));
    EXPECT_GT(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_minus WHERE disesuaikan = 0"), D("0"));
    EXPECT_GT(Nilai(conn(), "SELECT COUNT(*) FROM barang_hpp_pakai WHERE jenistransaksi = 5"), D("0"));
}

// The sale and purchase procedures read the stock before a document from the balance
// kept beside the card, and the stock taking writes all its lines at once. Over a
// random history, with an item's code changed and the card emptied on the way
// (neither seen by the card's triggers), they write the very card rows, layers and
// last costs the procedures summing the whole card and walking the lines one by one
// wrote, and the stock card opens its periods with the sums of the earlier rows.
TEST_F(StokAcak, TheKeptBalanceWritesTheCardRowsOfTheWholeSum) {
    MessageRecorder rec;
    const auto riwayat = [&](bool periksa) {
        KosongkanData(conn());
        rnd.seed(20270110);
        dok.clear();
        hari = nomor = 0;
        for (int langkah = 0; langkah < 600; ++langkah) {
            if (langkah % 4 == 0)
                ++hari;
            if (periksa && (langkah == 199 || langkah == 399 || langkah == 599)) {
                EXPECT_EQ(SaldoSalah(), QStringList()) << "langkah " << langkah;
                for (const QDate& d1 :
                     {QDate(2026, 2, 1), QDate(2026, 2, 17), QDate(2026, 3, 31), QDate(2026, 5, 5)})
                    EXPECT_EQ(AwalKartuStok(d1, d1.addDays(25)), QString()) << "langkah " << langkah;
            }
            if (langkah == 200) {
                // A's rows follow its new code; a new A starts a card of its own.
                conn().execute("UPDATE barang SET kodebarang = 'Z', kode = 'Z' WHERE kodebarang = 'A'");
                conn().execute("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) "
                               "VALUES ('A', 'A', 'Barang A', 'Barang', 1, 0)");
                conn().execute(
                    "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                    "idsatuan_asli) VALUES ('A', 1, 2, 12, 1)");
            }
            if (langkah == 400)
                testsupport::emptyTables(conn(), {"kartu_stok"});
            if (langkah % 40 == 20) {
                // One item in both warehouses at two prices (the last cost is the
                // highest warehouse's), in and out, in a unit without conversion, and a
                // line without quantity.
                const QString no = No("TT");
                Taking(conn(), no, Tanggal(),
                       {{"A", Qty(1, 5), BOX, Decimal(Acak(5, 20)), G2},
                        {"A", -Qty(1, 2), PCS, Decimal(Acak(5, 20)), G1},
                        {"B", Qty(1, 5), LUSIN, Decimal(Acak(5, 20)), G1},
                        {"C", Decimal(0), PCS, Decimal(Acak(5, 20)), G2}});
                dok.push_back({NDok::Taking, no, true, {}});
                continue;
            }
            if (Acak(0, 99) < 12 && !dok.empty()) {
                TDokAcak& d = dok[size_t(Acak(0, int(dok.size()) - 1))];
                try {
                    if (d.Posted)
                        Unposting(conn(), d.Jenis, d.No);
                    else
                        Posting(conn(), d.Jenis, d.No);
                    d.Posted = !d.Posted;
                } catch (const EKsRefusal&) {
                }
            } else {
                DokumenBaru();
            }
        }
        QStringList kartu;
        for (const QStringList& r :
             Baris(conn(), "SELECT kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, harga_in, "
                           "stok_out, harga_out, jenistransaksi, harga_saldo, iduser FROM kartu_stok "
                           "ORDER BY kodebarang, idgudang, nourut"))
            kartu << r.join(QLatin1Char('|'));
        for (const QStringList& r :
             Baris(conn(), "SELECT notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, hpp, habis "
                           "FROM barang_hpp ORDER BY kodebarang, notrans, idgudang"))
            kartu << r.join(QLatin1Char('|'));
        for (const QStringList& r :
             Baris(conn(), "SELECT kodebarang, hargapokok FROM barang ORDER BY kodebarang"))
            kartu << r.join(QLatin1Char('|'));
        kartu << Citra();
        return kartu;
    };
    const QStringList baru = riwayat(true);
    EXPECT_GT(baru.size(), 150);
    EXPECT_GT(Nilai(conn(), "SELECT COUNT(*) FROM kartu_stok_saldo_bulan WHERE kodebarang = 'B'"), D("1"));
    QStringList lama;
    {
        const TProsedurLama p(conn());
        lama = riwayat(false);
    }
    EXPECT_EQ(baru, lama);
}

} // namespace stokacak_test
