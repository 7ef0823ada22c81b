// The shop under load: N stations, each a thread with its own sessions (store and
// accounting), save for a given time what a shop saves through the day, through
// the same write functions and the same exactly-once save the windows use:
// counter sales with points, credit invoices, purchases, returns of both sides,
// transfers, cash entries, stock adjustments, receipts and payments, the lists'
// unposting and posting again of invoices and receipts, and journal postings of
// the second edition. With --bunuh a second connection kills a random station's
// session every so often; the station then does what its user does: Simpan again
// (the same token), or leaves an action that was not a save.
//
//   build/bench/bench_load [--stasiun 8] [--menit 10] [--bunuh] [--barang 2000]
//
// It prints per kind the attempts, saved documents (and how many of them were
// found stored after a lost answer), refusals by text, sessions lost and
// unexpected errors; the documents per second of the first and the last minute;
// per minute the documents per second, and by kind the attempts, saved
// documents, refusals and milliseconds per attempt, with the server's rows read
// (by key, along a key, by scan), row-lock waits and disk temporary tables per
// saved document, so a fall shows whether the mix moved or the saves slowed;
// then the rules at the end: stock and cost, payments and receipts, journals,
// points, returns, credit limits, no document twice. It exits 1 when an error was
// unexpected or a rule broken. The shop (2,000 items) lives in a database of its
// own, dropped at the end.
#include "BenchSupport.h"
#include "finance/FinanceSql.h"
#include "finance/GLUnit.h"
#include "inventory/InvarianStok.h"
#include "platform/SqlLiterals.h"
#include "support/RowsText.h"
#include "support/TokoBeban.h"
#include "units/SimpanSekali.h"
#include <QCommandLineParser>
#include <QMutex>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Jam = std::chrono::steady_clock;
using beban::NJenis;

QString NamaToko() {
    return testsupport::testDatabaseName() + QStringLiteral("_beban");
}
QString NamaAk() {
    return NamaToko() + QStringLiteral("_ak");
}

std::unique_ptr<db::Connection> Sambung(const QString& database) {
    auto c = testsupport::connectServer();
    c->disconnect();
    c->setDatabase(database);
    c->connect();
    return c;
}

// What a station did, per kind of action.
struct TCatatan {
    long Coba = 0;
    long Simpan = 0;
    long DitemukanTersimpan = 0; // saved, found under its token after a lost answer
    long Terputus = 0;           // sessions lost under the action
    QMap<QString, long> Tolak;   // refusals by text
    QMap<QString, long> Salah;   // unexpected errors by text
    void Tambah(const TCatatan& o) {
        Coba += o.Coba;
        Simpan += o.Simpan;
        DitemukanTersimpan += o.DitemukanTersimpan;
        Terputus += o.Terputus;
        for (auto it = o.Tolak.begin(); it != o.Tolak.end(); ++it)
            Tolak[it.key()] += it.value();
        for (auto it = o.Salah.begin(); it != o.Salah.end(); ++it)
            Salah[it.key()] += it.value();
    }
};

enum class NAksi { Dokumen, PostingUlangFaktur, PostingUlangPenerimaan, Jurnal };
struct TAksi {
    NAksi Aksi;
    NJenis Jenis;
    int Bobot;
    const char* Nama;
};
const TAksi kAksi[] = {
    {NAksi::Dokumen, NJenis::Kasir, 30, "penjualan kasir"},
    {NAksi::Dokumen, NJenis::Faktur, 10, "faktur penjualan"},
    {NAksi::Dokumen, NJenis::Beli, 8, "pembelian"},
    {NAksi::Dokumen, NJenis::ReturJual, 5, "retur penjualan"},
    {NAksi::Dokumen, NJenis::ReturBeli, 3, "retur pembelian"},
    {NAksi::Dokumen, NJenis::Mutasi, 5, "mutasi barang"},
    {NAksi::Dokumen, NJenis::Terima, 6, "penerimaan piutang"},
    {NAksi::Dokumen, NJenis::Bayar, 5, "pembayaran hutang"},
    {NAksi::Dokumen, NJenis::Kas, 4, "kas"},
    {NAksi::Dokumen, NJenis::Penyesuaian, 2, "penyesuaian stok"},
    {NAksi::PostingUlangFaktur, NJenis::Faktur, 4, "unposting/posting faktur"},
    {NAksi::PostingUlangPenerimaan, NJenis::Terima, 3, "unposting/posting penerimaan"},
    {NAksi::Jurnal, NJenis::Faktur, 5, "posting jurnal"},
};
constexpr int kJumlahAksi = int(std::size(kAksi));

// One attempt: when it ended, how long it took and how it ended.
enum class NHasil : quint8 { Simpan, Tolak, Lain };
struct TKejadian {
    float Selesai; // seconds from the start
    float Lama;    // seconds
    quint8 Aksi;
    NHasil Hasil;
};

struct TBersama {
    std::atomic<bool> Berhenti{false};
    std::vector<std::atomic<unsigned long>> Sesi; // each station's store session now
    Jam::time_point Mulai;
    explicit TBersama(int n) : Sesi(size_t(n)) {}
};

class TJalanStasiun {
public:
    TJalanStasiun(int nomor, int barang, TBersama& bersama)
        : m_nomor(nomor), m_stasiun(nomor, barang, quint32(1000 + nomor)), m_bersama(bersama) {}

    void Jalan() {
        m_toko = Sambung(NamaToko());
        m_ak = Sambung(NamaAk());
        int total = 0;
        for (const TAksi& a : kAksi)
            total += a.Bobot;
        while (!m_bersama.Berhenti) {
            int r = m_stasiun.Acak(1, total);
            int i = 0;
            while (r > kAksi[i].Bobot)
                r -= kAksi[i++].Bobot;
            Lakukan(i);
        }
    }

    TCatatan Catatan[kJumlahAksi];
    std::vector<double> WaktuSimpan; // seconds from the start, per saved document
    std::vector<TKejadian> Kejadian; // every attempt, for the figures per minute

private:
    // The station's sessions are up again before each action, as the windows'
    // next statement brings them up.
    bool Siap() {
        try {
            for (db::Connection* c : {m_toko.get(), m_ak.get()})
                if (!c->isConnected() && c->canReconnect())
                    c->reconnect();
            m_bersama.Sesi[size_t(m_nomor - 1)] = m_toko->threadId();
            return m_toko->isConnected() && m_ak->isConnected();
        } catch (const std::exception&) {
            return false;
        }
    }

    void Lakukan(int i) {
        if (!Siap()) {
            // A session that cannot be brought up again leaves its user stuck.
            ++Catatan[m_terakhir]
                  .Salah[QStringLiteral("sesi tidak tersambung lagi (transaksi %1, autocommit %2, "
                                        "akuntansi transaksi %3, autocommit %4)")
                             .arg(m_toko->inTransaction())
                             .arg(m_toko->autoCommit())
                             .arg(m_ak->inTransaction())
                             .arg(m_ak->autoCommit())];
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return;
        }
        m_terakhir = i;
        TCatatan& c = Catatan[i];
        const TAksi& a = kAksi[i];
        // An attempt is whatever raised the kind's count of attempts.
        const long coba = c.Coba, simpan = c.Simpan;
        long tolak = 0;
        for (long n : c.Tolak)
            tolak += n;
        const Jam::time_point mulai = Jam::now();
        Coba(c, a);
        if (c.Coba == coba)
            return;
        long tolakSesudah = 0;
        for (long n : c.Tolak)
            tolakSesudah += n;
        const Jam::time_point selesai = Jam::now();
        Kejadian.push_back({float(std::chrono::duration<double>(selesai - m_bersama.Mulai).count()),
                            float(std::chrono::duration<double>(selesai - mulai).count()), quint8(i),
                            c.Simpan > simpan      ? NHasil::Simpan
                            : tolakSesudah > tolak ? NHasil::Tolak
                                                   : NHasil::Lain});
    }

    void Coba(TCatatan& c, const TAksi& a) {
        try {
            switch (a.Aksi) {
            case NAksi::Dokumen:
                SimpanDokumen(a.Jenis, c);
                break;
            case NAksi::PostingUlangFaktur:
                if (const auto no = m_stasiun.SalahSatuFaktur()) {
                    ++c.Coba;
                    UnpostingPenjualan(*m_toko, *no);
                    PostingPenjualan(*m_toko, *no, QStringLiteral("FIFO"), QStringLiteral("0"));
                    ++c.Simpan;
                }
                break;
            case NAksi::PostingUlangPenerimaan:
                if (const auto id = m_stasiun.SalahSatuPenerimaan()) {
                    ++c.Coba;
                    const QString jurnal = PostingBayar(*m_toko, SisiPiutang(), *id, false);
                    PostingBayar(*m_toko, SisiPiutang(), *id, true);
                    if (!jurnal.isEmpty())
                        UnpostingJurnal(*m_toko, *m_ak, sjPenerimaanPiutang, *id);
                    ++c.Simpan;
                }
                break;
            case NAksi::Jurnal:
                if (const auto no = m_stasiun.SalahSatuFaktur()) {
                    ++c.Coba;
                    const std::vector<THasilPosting> h =
                        PostingJurnal(*m_toko, *m_ak, sjPenjualan, {*no}, beban::USER);
                    for (const THasilPosting& p : h) {
                        if (p.Hasil == NHasilPosting::hpFailed)
                            ++c.Tolak[p.Pesan];
                        else
                            ++c.Simpan;
                    }
                }
                break;
            }
        } catch (const EKsRefusal& e) {
            ++c.Tolak[e.message()];
        } catch (const db::DbError& e) {
            Gagal(c, e);
        } catch (const std::exception& e) {
            ++c.Salah[QString::fromUtf8(e.what())];
        }
    }

    void Gagal(TCatatan& c, const db::DbError& e) {
        if (e.isConnectionLost())
            ++c.Terputus;
        else
            ++c.Salah[QStringLiteral("%1 %2").arg(e.code()).arg(e.message())];
    }

    // As a user saves: Simpan, and after a lost session Simpan again with the same
    // data until the save is known done or refused.
    void SimpanDokumen(NJenis j, TCatatan& c) {
        std::optional<beban::TDokumen> d = m_stasiun.Buat(j, *m_toko);
        if (!d)
            return;
        ++c.Coba;
        TSimpanSekali sekali;
        // A save under way is finished also when the run ends: its outcome is counted.
        for (int coba = 0; coba < 20; ++coba) {
            if (!Siap()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            try {
                const TSimpanSekali::THasil h =
                    sekali.Simpan(*m_toko, QString::fromLatin1(beban::NamaJenis(j)), d->Tulis);
                ++c.Simpan;
                if (h.SudahTersimpan)
                    ++c.DitemukanTersimpan;
                WaktuSimpan.push_back(std::chrono::duration<double>(Jam::now() - m_bersama.Mulai).count());
                if (d->Tersimpan)
                    d->Tersimpan(h.Key);
                return;
            } catch (const EKsRefusal& e) {
                ++c.Tolak[e.message()];
                return;
            } catch (const db::DbError& e) {
                Gagal(c, e);
                if (!e.isConnectionLost())
                    return;
            } catch (const std::exception& e) {
                ++c.Salah[QString::fromUtf8(e.what())];
                return;
            }
        }
    }

    int m_nomor;
    int m_terakhir = 0; // the last action begun
    beban::TStasiun m_stasiun;
    TBersama& m_bersama;
    std::unique_ptr<db::Connection> m_toko, m_ak;
};

// A statement's rows, one text each.
QStringList Baris(db::Connection& c, const QString& sql) {
    return testsupport::RowsText(c, sql).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The rules the shop's data must keep after the run, by name; empty lists hold.
std::vector<std::pair<QString, QStringList>> Aturan(db::Connection& c, db::Connection& ak) {
    std::vector<std::pair<QString, QStringList>> a;
    a.push_back({QStringLiteral("stok dan hpp"), CekInvarianStok(c)});
    a.push_back({QStringLiteral("pembayaran hutang"), CekInvarianBayar(c, SisiHutang())});
    a.push_back({QStringLiteral("penerimaan piutang"), CekInvarianBayar(c, SisiPiutang())});
    // What the pending journals' list takes back, then the two databases agree.
    UlangiJurnalBatal(c, ak);
    // A session lost between the accounting commit and the store's leaves its sale
    // in the pending list with its journal written; the list's next posting
    // completes it with that one journal, as a shop's staff would post it again.
    const QStringList jurnal = Baris(ak, QStringLiteral("SELECT `nojurnal` FROM `ak_jurnal`"));
    const QSet<QString> ditulis(jurnal.begin(), jurnal.end());
    QStringList ulang;
    for (const QString& baris :
         Baris(c, QStringLiteral("SELECT CONCAT(`nonota`, '|', `nojurnal`) FROM `jual` "
                                 "WHERE `posting_ak` = 0 AND IFNULL(`nojurnal`, '') <> ''")))
        if (ditulis.contains(baris.section(QLatin1Char('|'), 1)))
            ulang << baris.section(QLatin1Char('|'), 0, 0);
    if (!ulang.isEmpty()) {
        std::printf("penjualan diposting ulang dari daftar jurnal: %lld\n",
                    static_cast<long long>(ulang.size()));
        PostingJurnal(c, ak, sjPenjualan, ulang, beban::USER);
    }
    a.push_back({QStringLiteral("jurnal"), CekInvarianJurnal(c, ak)});
    a.push_back(
        {QStringLiteral("poin"),
         Baris(c, QStringLiteral("SELECT p.idpelanggan, p.totalpoin, IFNULL(SUM(j.poin), 0) FROM pelanggan p "
                                 "LEFT JOIN jual j ON j.idpelanggan = p.idpelanggan AND j.posting = 1 "
                                 "WHERE p.hitungpoin = 1 GROUP BY p.idpelanggan, p.totalpoin "
                                 "HAVING p.totalpoin <> IFNULL(SUM(j.poin), 0) OR p.totalpoin < 0"))});
    a.push_back(
        {QStringLiteral("retur penjualan"),
         Baris(c, QStringLiteral(
                      "SELECT r.nonota, d.kodebarang, SUM(d.qty) FROM returjual r JOIN returjual_detail d "
                      "ON d.noreturjual = r.noreturjual GROUP BY r.nonota, d.kodebarang HAVING SUM(d.qty) "
                      "> (SELECT IFNULL(SUM(j.qty), 0) FROM jualdetail j WHERE j.nonota = r.nonota AND "
                      "j.kodebarang = d.kodebarang)"))});
    a.push_back(
        {QStringLiteral("retur pembelian"),
         Baris(c, QStringLiteral(
                      "SELECT r.nofaktur, d.kodebarang, SUM(d.qty) FROM returbeli r JOIN returbeli_detail d "
                      "ON d.noreturbeli = r.noreturbeli GROUP BY r.nofaktur, d.kodebarang HAVING SUM(d.qty) "
                      "> (SELECT IFNULL(SUM(b.qty), 0) FROM belidetail b WHERE b.nofaktur = r.nofaktur AND "
                      "b.kodebarang = d.kodebarang)"))});
    QStringList kredit;
    for (int p = beban::LANGGANAN_AWAL; p <= beban::LANGGANAN_AKHIR; ++p)
        if (const Decimal s = SisaKreditPihak(c, SisiPiutang(), p, {}); s > beban::BATAS_PIUTANG)
            kredit << QStringLiteral("pelanggan %1: %2").arg(p).arg(s.toString());
    for (int p = 1; p <= beban::SUPPLIER_AKHIR; ++p)
        if (const Decimal s = SisaKreditPihak(c, SisiHutang(), p, {}); s > beban::BATAS_HUTANG)
            kredit << QStringLiteral("supplier %1: %2").arg(p).arg(s.toString());
    a.push_back({QStringLiteral("batas kredit"), kredit});
    a.push_back({QStringLiteral("dokumen ganda"), beban::DokumenGanda(c)});
    // A token stands for one stored document, written with it or not at all.
    QStringList token;
    for (NJenis j : beban::SemuaJenis) {
        const int tanpa = beban::Hitung(
            c,
            QStringLiteral("SELECT COUNT(*) FROM simpan_token t WHERE t.jenis = :j AND t.nomor NOT IN "
                           "(SELECT nomor FROM (%1) d)")
                .arg(beban::SqlPenanda(j)),
            {{QStringLiteral("j"), QString::fromLatin1(beban::NamaJenis(j))}});
        if (tanpa > 0)
            token << QStringLiteral("%1: %2 token tanpa dokumen")
                         .arg(QLatin1String(beban::NamaJenis(j)))
                         .arg(tanpa);
    }
    a.push_back({QStringLiteral("token dan dokumen"), token});
    return a;
}

// The server's counters of work done: rows reached by key, read on along a key
// and read by scanning, rows read in all, time waited on row locks (ms) and
// temporary tables written to disk.
const char* const kStatus[] = {"Handler_read_key", "Handler_read_next",    "Handler_read_rnd_next",
                               "Rows_read",        "Innodb_row_lock_time", "Created_tmp_disk_tables"};
constexpr int kJumlahStatus = int(std::size(kStatus));
using TStatus = std::array<double, kJumlahStatus>;

TStatus Status(db::Connection& c) {
    QStringList nama;
    for (const char* n : kStatus)
        nama << QuotedSQL(QString::fromLatin1(n).toUpper());
    db::Query q(&c, true);
    q.setSql(QStringLiteral("SELECT VARIABLE_NAME, VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                            "WHERE VARIABLE_NAME IN (%1)")
                 .arg(nama.join(QLatin1Char(','))));
    q.open();
    TStatus s{};
    for (q.first(); !q.eof(); q.next())
        for (int i = 0; i < kJumlahStatus; ++i)
            if (q.value(0).toString().compare(QLatin1String(kStatus[i]), Qt::CaseInsensitive) == 0)
                s[size_t(i)] = q.value(1).toDouble();
    return s;
}

// Per minute of the run: attempts, saved documents and refusals of every kind,
// the time per attempt by kind, and the server's work per saved document, so a
// fall in documents per second shows whether the mix moved or the saves slowed.
void CetakTiapMenit(const std::vector<TKejadian>& kejadian, const std::vector<TStatus>& status, int nMenit,
                    double lama) {
    struct TSel {
        long Coba = 0, Simpan = 0, Tolak = 0;
        double Lama = 0;
    };
    std::vector<std::array<TSel, kJumlahAksi + 1>> m(static_cast<size_t>(nMenit));
    for (const TKejadian& k : kejadian) {
        const size_t i = size_t(std::clamp(int(k.Selesai / 60), 0, nMenit - 1));
        for (TSel* s : {&m[i][k.Aksi], &m[i][kJumlahAksi]}) {
            ++s->Coba;
            s->Simpan += k.Hasil == NHasil::Simpan;
            s->Tolak += k.Hasil == NHasil::Tolak;
            s->Lama += k.Lama;
        }
    }
    const auto judul = [nMenit](const char* apa) {
        std::printf("\n%-30s", apa);
        for (int i = 1; i <= nMenit; ++i)
            std::printf(" %7d", i);
        std::printf("\n");
    };
    const auto tabel = [&](const char* apa, const std::function<double(const TSel&)>& nilai,
                           const char* fmt) {
        judul(apa);
        for (int a = 0; a <= kJumlahAksi; ++a) {
            std::printf("%-30s", a < kJumlahAksi ? kAksi[a].Nama : "semua");
            for (int i = 0; i < nMenit; ++i)
                std::printf(fmt, nilai(m[size_t(i)][size_t(a)]));
            std::printf("\n");
        }
    };
    std::printf("\ntiap menit (menit ke-%d sampai akhir: %.0f detik)", nMenit, lama - 60 * (nMenit - 1));
    judul("dokumen per detik");
    std::printf("%-30s", "semua");
    for (int i = 0; i < nMenit; ++i)
        std::printf(" %7.1f", double(m[size_t(i)][kJumlahAksi].Simpan) /
                                  (i < nMenit - 1 ? 60.0 : lama - 60.0 * (nMenit - 1)));
    std::printf("\n");
    tabel(
        "coba", [](const TSel& s) { return double(s.Coba); }, " %7.0f");
    tabel(
        "simpan", [](const TSel& s) { return double(s.Simpan); }, " %7.0f");
    tabel(
        "tolak", [](const TSel& s) { return double(s.Tolak); }, " %7.0f");
    tabel(
        "ms per coba", [](const TSel& s) { return s.Coba ? 1000 * s.Lama / double(s.Coba) : 0.0; }, " %7.1f");
    judul("server per dokumen tersimpan");
    for (int j = 0; j < kJumlahStatus; ++j) {
        std::printf("%-30s", kStatus[j]);
        for (int i = 0; i < nMenit && i + 1 < int(status.size()); ++i) {
            const long n = m[size_t(i)][kJumlahAksi].Simpan;
            std::printf(" %7.1f",
                        n ? (status[size_t(i) + 1][size_t(j)] - status[size_t(i)][size_t(j)]) / double(n)
                          : 0.0);
        }
        std::printf("\n");
    }
}

double PerDetik(const std::vector<double>& waktu, double dari, double sampai) {
    long n = 0;
    for (double t : waktu)
        n += t >= dari && t < sampai;
    return sampai > dari ? double(n) / (sampai - dari) : 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("stasiun"), QStringLiteral("Stations (threads)."), QStringLiteral("n"),
                 QStringLiteral("8")});
    p.addOption({QStringLiteral("menit"), QStringLiteral("Minutes of load."), QStringLiteral("m"),
                 QStringLiteral("10")});
    p.addOption({QStringLiteral("barang"), QStringLiteral("Items of the shop."), QStringLiteral("n"),
                 QStringLiteral("2000")});
    p.addOption({QStringLiteral("bunuh"), QStringLiteral("Kill a random station's session now and then.")});
    p.process(app);
    const int nStasiun = std::max(1, p.value(QStringLiteral("stasiun")).toInt());
    const double detik = std::max(0.1, p.value(QStringLiteral("menit")).toDouble()) * 60;
    const int nBarang = std::max(10, p.value(QStringLiteral("barang")).toInt());
    const bool bunuh = p.isSet(QStringLiteral("bunuh"));
    Edition = 2;

    bench::ShopServer server;
    {
        auto s = testsupport::connectServer();
        s->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(NamaToko()));
        s->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(NamaAk()));
        BuatDatabase(*s, NamaToko(), {QStringLiteral("a"), QStringLiteral("k")}, {});
        s->execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8").arg(NamaAk()));
    }
    struct Hapus {
        ~Hapus() {
            try {
                auto s = testsupport::connectServer();
                s->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(NamaToko()));
                s->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(NamaAk()));
            } catch (...) {
            }
        }
    } hapus;
    auto toko = Sambung(NamaToko());
    auto ak = Sambung(NamaAk());
    EnsureNumbering(*toko);
    BuatDatabaseAkuntansi(*ak);
    beban::SiapkanToko(*toko, nBarang);
    std::printf("toko: %d barang, %d stasiun, %.1f menit, %s\n", nBarang, nStasiun, detik / 60,
                bunuh ? "sesi dibunuh acak" : "tanpa pembunuhan sesi");
    std::fflush(stdout);

    TBersama bersama(nStasiun);
    std::vector<std::unique_ptr<TJalanStasiun>> stasiun;
    for (int i = 1; i <= nStasiun; ++i)
        stasiun.push_back(std::make_unique<TJalanStasiun>(i, nBarang, bersama));
    bersama.Mulai = Jam::now();
    std::vector<std::thread> benang;
    for (auto& s : stasiun)
        benang.emplace_back([&s] { s->Jalan(); });
    long dibunuh = 0;
    // The server's counters at the start of every minute and at the end.
    const int nMenit = std::max(1, int(std::lround(detik / 60)));
    std::vector<TStatus> status{Status(*toko)};
    {
        QRandomGenerator acak(7);
        while (std::chrono::duration<double>(Jam::now() - bersama.Mulai).count() < detik) {
            std::this_thread::sleep_for(std::chrono::milliseconds(bunuh ? acak.bounded(100, 1500) : 200));
            if (int(status.size()) < nMenit &&
                std::chrono::duration<double>(Jam::now() - bersama.Mulai).count() >=
                    60.0 * double(status.size()))
                status.push_back(Status(*toko));
            if (!bunuh)
                continue;
            const unsigned long id = bersama.Sesi[size_t(acak.bounded(nStasiun))];
            if (id == 0)
                continue;
            try {
                toko->execute(QStringLiteral("KILL %1").arg(id));
                ++dibunuh;
            } catch (const db::DbError&) {
                // The session had ended already.
            }
        }
    }
    bersama.Berhenti = true;
    for (std::thread& t : benang)
        t.join();
    const double lama = std::chrono::duration<double>(Jam::now() - bersama.Mulai).count();
    status.push_back(Status(*toko));

    std::printf("\n%-30s %8s %8s %8s %8s %8s %8s\n", "jenis", "coba", "simpan", "temu", "tolak", "putus",
                "salah");
    TCatatan semua;
    long salah = 0;
    std::vector<double> waktu;
    for (int i = 0; i < kJumlahAksi; ++i) {
        TCatatan c;
        for (auto& s : stasiun)
            c.Tambah(s->Catatan[i]);
        long tolak = 0, gagal = 0;
        for (long n : c.Tolak)
            tolak += n;
        for (long n : c.Salah)
            gagal += n;
        salah += gagal;
        std::printf("%-30s %8ld %8ld %8ld %8ld %8ld %8ld\n", kAksi[i].Nama, c.Coba, c.Simpan,
                    c.DitemukanTersimpan, tolak, c.Terputus, gagal);
        for (auto it = c.Tolak.begin(); it != c.Tolak.end(); ++it)
            std::printf("    tolak %6ld  %s\n", it.value(), it.key().simplified().toUtf8().constData());
        for (auto it = c.Salah.begin(); it != c.Salah.end(); ++it)
            std::printf("    SALAH %6ld  %s\n", it.value(), it.key().simplified().toUtf8().constData());
        semua.Tambah(c);
    }
    for (auto& s : stasiun)
        waktu.insert(waktu.end(), s->WaktuSimpan.begin(), s->WaktuSimpan.end());
    std::printf("%-30s %8ld %8ld %8ld %8s %8ld %8ld\n", "semua", semua.Coba, semua.Simpan,
                semua.DitemukanTersimpan, "", semua.Terputus, salah);
    std::printf("\nsesi dibunuh: %ld\n", dibunuh);
    std::printf("dokumen tersimpan: %zu dalam %.0f detik\n", waktu.size(), lama);
    std::printf("dokumen per detik: menit pertama %.1f, menit terakhir %.1f\n",
                PerDetik(waktu, 0, std::min(60.0, lama)), PerDetik(waktu, std::max(0.0, lama - 60), lama));

    auto periksa = Sambung(NamaToko());
    auto periksaAk = Sambung(NamaAk());
    std::vector<TKejadian> kejadian;
    for (auto& s : stasiun)
        kejadian.insert(kejadian.end(), s->Kejadian.begin(), s->Kejadian.end());
    CetakTiapMenit(kejadian, status, nMenit, lama);
    std::printf("token simpan: %d\n",
                beban::Hitung(*periksa, QStringLiteral("SELECT COUNT(*) FROM simpan_token")));
    bool rusak = false;
    std::printf("\naturan di akhir:\n");
    for (const auto& [nama, salahAturan] : Aturan(*periksa, *periksaAk)) {
        std::printf("  %-34s %s\n", nama.toUtf8().constData(),
                    salahAturan.isEmpty()
                        ? "terpenuhi"
                        : QStringLiteral("%1 pelanggaran").arg(salahAturan.size()).toUtf8().constData());
        for (const QString& s : salahAturan.mid(0, 10))
            std::printf("      %s\n", s.simplified().toUtf8().constData());
        rusak = rusak || !salahAturan.isEmpty();
    }
    // Not a rule: unposting a purchase whose goods were sold and a stock adjustment
    // may take stock below zero by design; shown, not counted.
    const QStringList minus =
        Baris(*periksa, QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir WHERE stok < 0"));
    std::printf("  %-34s %lld baris\n", "(info) stok minus", static_cast<long long>(minus.size()));
    for (const QString& s : minus.mid(0, 5))
        std::printf("      %s\n", s.toUtf8().constData());
    std::printf("\nkesalahan tak terduga: %ld\n", salah);
    return salah > 0 || rusak ? 1 : 0;
}
