// Customer and supplier exchanges written through the one exchange writer, each
// case run on both sides: header and line rows, stock-card rows per phase, the
// stored-state refusals, failed saves and several stations; running stock and cost
// layers never move and the stock rules hold throughout.
#include "inventory/InvarianStok.h"
#include "inventory/PostingStokUnit.h"
#include "platform/DbError.h"
#include "platform/DbQuery.h"
#include "support/DecimalText.h"
#include "support/RowsText.h"
#include "support/StoreSchema.h"
#include "trade/PenukaranBarangUnit.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

constexpr int PCS = 1, BOX = 2;
constexpr int G1 = 1, G2 = 2, BS = 3;

using testsupport::RowsText;

class PenukaranBarang : public ::testing::TestWithParam<NSisiPenukaran> {
protected:
    static void SetUpTestSuite() {
        s_conn = testsupport::connectStoreDb();
        Pengaturan[pgResetNomor] = QStringLiteral("bulan");
    }
    static void TearDownTestSuite() { s_conn.reset(); }
    static db::Connection& conn() { return *s_conn; }
    static inline std::unique_ptr<db::Connection> s_conn;

    const TSisiPenukaran& S() const { return SisiPenukaran(GetParam()); }
    bool Pelanggan() const { return GetParam() == NSisiPenukaran::Pelanggan; }

    void SetUp() override {
        testsupport::emptyTables(conn(), {"kartu_stok", "stokakhir", "barang_hpp", "barang_hpp_pakai",
                                          "barang_hpp_minus", "barang_stok", "barang_satuan", "barang",
                                          "satuan", "penukaran_pelanggan_bs", "penukaran_pelanggan_standart",
                                          "penukaran_pelanggan", "penukaran_supplier_bs",
                                          "penukaran_supplier_standart", "penukaran_supplier", "pelanggan",
                                          "supplier", "karyawan"});
        conn().execute("DROP TRIGGER IF EXISTS gagal_bs");
        conn().execute("INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), "
                       "(2, 'Gudang'), (3, 'BS')");
        conn().execute(
            "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box')");
        conn().execute("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                       "('A', 'A', 'Barang A', 'Barang', 1, 5), ('B', 'B', 'Barang B', 'Barang', 1, 7), "
                       "('C', 'C', 'Barang C', 'Barang', 1, 9)");
        conn().execute("INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                       "idsatuan_asli) VALUES ('A', 1, 2, 12, 1)");
        conn().execute("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (1, '1', 'Pembeli')");
        conn().execute("INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')");
        conn().execute("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1, '1', 'Kasir')");
    }

    TPenukaran Dok(bool tukar) const {
        TPenukaran d;
        d.IdPihak = 1;
        d.IdKaryawan = 1;
        d.IdUser = 1;
        d.IdGudangBS = BS;
        d.TglPengembalian = QDate(2026, 11, 30);
        d.TglPenukaran = QDate(2026, 12, 2);
        d.Kembali = {{"A", PCS, D("2"), D("1500.5"), "rusak 'x'"}, {"B", PCS, D("1"), D("700"), ""}};
        if (tukar) {
            d.Penukaran = true;
            d.IdGudangStandart = G1;
            d.Tukar = {{"C", PCS, D("3"), D("900"), ""}};
        }
        return d;
    }
    // "kodebarang|idgudang|jenis|in|out" of the exchange's card rows.
    QString Kartu(const QString& no) const {
        return RowsText(
            conn(), QStringLiteral("SELECT kodebarang, idgudang, jenistransaksi, stok_in + 0, stok_out + 0 "
                                   "FROM kartu_stok WHERE kodetransaksi = '%1' "
                                   "ORDER BY jenistransaksi, kodebarang")
                        .arg(no));
    }
    QString Kepala(const QString& no) const {
        return RowsText(conn(),
                        QStringLiteral("SELECT %1, pengembalian, penukaran, tglpenukaran, idgudangstandart, "
                                       "idgudangbs, posting FROM %2 WHERE %3 = '%4'")
                            .arg(S().KolomDokumen, S().Tabel, S().KolomNomor, no));
    }
    void CekAman() const {
        EXPECT_EQ(CekInvarianStok(conn()), QStringList());
        // Exchanges write the stock card only.
        EXPECT_EQ(RowsText(conn(), "SELECT COUNT(*) FROM stokakhir WHERE stok <> 0"), "0");
        EXPECT_EQ(
            RowsText(conn(),
                     "SELECT (SELECT COUNT(*) FROM barang_hpp) + (SELECT COUNT(*) FROM barang_hpp_pakai) "
                     "+ (SELECT COUNT(*) FROM barang_hpp_minus)"),
            "0");
    }
    // The card kinds of this side: returned, replacement.
    QString K(bool kembali) const { return QString::number(kembali ? S().JenisKembali : S().JenisTukar); }
    // A returned line's card row: in for a customer's goods, out for the supplier's.
    QString Kembali(const char* kode, int gudang, const char* qty) const {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(QLatin1String(kode))
            .arg(gudang)
            .arg(K(true), Pelanggan() ? QLatin1String(qty) : QLatin1String("0.0000"),
                 Pelanggan() ? QLatin1String("0.0000") : QLatin1String(qty));
    }
    QString Tukar(const char* kode, int gudang, const char* qty) const {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(QLatin1String(kode))
            .arg(gudang)
            .arg(K(false), Pelanggan() ? QLatin1String("0.0000") : QLatin1String(qty),
                 Pelanggan() ? QLatin1String(qty) : QLatin1String("0.0000"));
    }
    QString Refusal(const std::function<void()>& f) const {
        try {
            f();
        } catch (const EKsRefusal& e) {
            return e.message();
        }
        return QStringLiteral("(no refusal)");
    }
    QString Semua() const {
        return RowsText(conn(),
                        QStringLiteral("SELECT (SELECT COUNT(*) FROM %1), (SELECT COUNT(*) FROM %2), "
                                       "(SELECT COUNT(*) FROM %3), (SELECT COUNT(*) FROM kartu_stok), "
                                       "(SELECT GROUP_CONCAT(CONCAT(%4, posting, IFNULL(penukaran, 'n'))) "
                                       "FROM %1), (SELECT noakhir FROM tempnomor WHERE idnomor = %5)")
                            .arg(S().Tabel, S().TabelBS(), S().TabelStandart(), S().KolomNomor)
                            .arg(S().JenisNota));
    }
};

INSTANTIATE_TEST_SUITE_P(Sisi, PenukaranBarang,
                         ::testing::Values(NSisiPenukaran::Pelanggan, NSisiPenukaran::Supplier),
                         [](const auto& i) {
                             return i.param == NSisiPenukaran::Pelanggan ? std::string("Pelanggan")
                                                                         : std::string("Supplier");
                         });

TEST_P(PenukaranBarang, ReturnOnlyThenTheExchangePhaseLater) {
    const QString no = SimpanPenukaran(conn(), S(), Dok(false));
    // Numbered by the exchange date even without the exchange part (monthly numbers here).
    EXPECT_TRUE(no.contains(Pelanggan() ? "PBB202612" : "PBS202612")) << no.toStdString();
    // Return only: no exchange date or standard warehouse, an empty reference.
    EXPECT_EQ(Kepala(no), "|1|0|NULL|NULL|3|1");
    EXPECT_EQ(Kartu(no), Kembali("A", BS, "2.0000") + "\n" + Kembali("B", BS, "1.0000"));
    // Lines numbered from 1; a price with decimals stored whole; the memo verbatim.
    EXPECT_EQ(
        RowsText(conn(), QStringLiteral("SELECT kodebarang, nourut, harga + 0, memo FROM %1 ORDER BY nourut")
                             .arg(S().TabelBS())),
        "A|1|1501.0000|rusak 'x'\nB|2|700.0000|");
    CekAman();

    // The exchange phase later: only the replacement lines' rows are added.
    TPenukaran tukar = Dok(true);
    tukar.Nomor = no;
    tukar.Mode = NModePenukaran::Penukaran;
    tukar.Kembali.clear(); // the stored returned lines stay as they are
    EXPECT_EQ(SimpanPenukaran(conn(), S(), tukar), no);
    EXPECT_EQ(Kepala(no), "|1|1|2026-12-02|1|3|1");
    EXPECT_EQ(Kartu(no), Kembali("A", BS, "2.0000") + "\n" + Kembali("B", BS, "1.0000") + "\n" +
                             Tukar("C", G1, "3.0000"));
    EXPECT_EQ(RowsText(conn(), QStringLiteral("SELECT kodebarang, nourut FROM %1").arg(S().TabelStandart())),
              "C|1");
    CekAman();

    // A second phase save (a stale window) writes nothing.
    const QString sebelum = Semua();
    EXPECT_EQ(Refusal([&] { SimpanPenukaran(conn(), S(), tukar); }), SPenukaranSudahDicatat);
    EXPECT_EQ(Semua(), sebelum);
    CekAman();
}

TEST_P(PenukaranBarang, PostingToggleEditAndDelete) {
    TPenukaran d = Dok(true);
    d.Kembali = {{"A", BOX, D("1"), D("12000"), ""}};
    const QString no = SimpanPenukaran(conn(), S(), d);
    // A box line moves its pieces.
    EXPECT_EQ(Kartu(no), Kembali("A", BS, "12.0000") + "\n" + Tukar("C", G1, "3.0000"));
    EXPECT_EQ(Refusal([&] { PostingPenukaran(conn(), S(), no); }), SSudahDiposting);
    d.Nomor = no;
    d.Mode = NModePenukaran::Ubah;
    EXPECT_EQ(Refusal([&] { SimpanPenukaran(conn(), S(), d); }), SSudahDiposting);
    EXPECT_EQ(Refusal([&] { HapusPenukaran(conn(), S(), no); }), SSudahDiposting);

    UnpostingPenukaran(conn(), S(), no);
    EXPECT_EQ(Kartu(no), "");
    EXPECT_EQ(Kepala(no), "|1|1|2026-12-02|1|3|0");
    CekAman();
    EXPECT_EQ(Refusal([&] { UnpostingPenukaran(conn(), S(), no); }), SSudahDiunposting);
    PostingPenukaran(conn(), S(), no);
    EXPECT_EQ(Kartu(no), Kembali("A", BS, "12.0000") + "\n" + Tukar("C", G1, "3.0000"));
    CekAman();

    // Editing an unposted exchange with the exchange part switched off.
    UnpostingPenukaran(conn(), S(), no);
    TPenukaran ubah = Dok(false);
    ubah.Nomor = no;
    ubah.Mode = NModePenukaran::Ubah;
    EXPECT_EQ(SimpanPenukaran(conn(), S(), ubah), no);
    EXPECT_EQ(Kepala(no), "|1|0|NULL|NULL|3|1");
    EXPECT_EQ(RowsText(conn(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(S().TabelStandart())), "0");
    EXPECT_EQ(Kartu(no), Kembali("A", BS, "2.0000") + "\n" + Kembali("B", BS, "1.0000"));
    CekAman();
    // Posting again an exchange without its exchange phase writes the returned lines' rows only.
    UnpostingPenukaran(conn(), S(), no);
    PostingPenukaran(conn(), S(), no);
    EXPECT_EQ(Kartu(no), Kembali("A", BS, "2.0000") + "\n" + Kembali("B", BS, "1.0000"));
    CekAman();

    UnpostingPenukaran(conn(), S(), no);
    // The exchange phase of an unposted exchange posts it with both phases.
    TPenukaran fase = Dok(true);
    fase.Nomor = no;
    fase.Mode = NModePenukaran::Penukaran;
    SimpanPenukaran(conn(), S(), fase);
    EXPECT_EQ(Kepala(no), "|1|1|2026-12-02|1|3|1");
    EXPECT_EQ(Kartu(no), Kembali("A", BS, "2.0000") + "\n" + Kembali("B", BS, "1.0000") + "\n" +
                             Tukar("C", G1, "3.0000"));
    CekAman();

    UnpostingPenukaran(conn(), S(), no);
    HapusPenukaran(conn(), S(), no);
    EXPECT_EQ(
        RowsText(conn(), QStringLiteral("SELECT (SELECT COUNT(*) FROM %1) + (SELECT COUNT(*) FROM %2) + "
                                        "(SELECT COUNT(*) FROM %3)")
                             .arg(S().Tabel, S().TabelBS(), S().TabelStandart())),
        "0");
    for (auto f : {&PostingPenukaran, &UnpostingPenukaran, &HapusPenukaran})
        EXPECT_EQ(Refusal([&] { f(conn(), S(), no); }), SDokumenTidakAda);
    CekAman();
}

TEST_P(PenukaranBarang, StockRulesCatchAPhaseDoubledOrLost) {
    const QString no = SimpanPenukaran(conn(), S(), Dok(true));
    CekAman();
    conn().execute(
        QStringLiteral("INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, "
                       "stok_in, stok_out, jenistransaksi) SELECT kodebarang, idgudang, nourut + 10, "
                       "kodetransaksi, tanggal, stok_in, stok_out, jenistransaksi FROM kartu_stok "
                       "WHERE kodetransaksi = '%1' AND jenistransaksi = %2")
            .arg(no, K(false)));
    EXPECT_EQ(CekInvarianStok(conn()).size(), 1);
    conn().execute(QStringLiteral("DELETE FROM kartu_stok WHERE kodetransaksi = '%1' AND jenistransaksi = %2")
                       .arg(no, K(false)));
    EXPECT_EQ(CekInvarianStok(conn()).size(), 1) << "the lost replacement row";
    conn().execute(
        QStringLiteral("UPDATE %1 SET penukaran = 0 WHERE %2 = '%3'").arg(S().Tabel, S().KolomNomor, no));
    EXPECT_EQ(CekInvarianStok(conn()), QStringList());
    conn().execute(
        QStringLiteral("UPDATE %1 SET posting = 0 WHERE %2 = '%3'").arg(S().Tabel, S().KolomNomor, no));
    EXPECT_EQ(CekInvarianStok(conn()).size(), 2) << "card rows of an unposted exchange";
}

TEST_P(PenukaranBarang, RefusalsWriteNothing) {
    struct Kasus {
        const char* nama;
        std::function<void(TPenukaran&)> ubah;
        QString teks;
    };
    const std::vector<Kasus> kasus{
        {"party", [](TPenukaran& d) { d.IdPihak = 0; }, S().NamaPihak + " harus diisi"},
        {"employee", [](TPenukaran& d) { d.IdKaryawan = 0; }, "Karyawan harus diisi"},
        {"bs", [](TPenukaran& d) { d.IdGudangBS = 0; }, "Gudang BS harus diisi"},
        {"standard", [](TPenukaran& d) { d.IdGudangStandart = 0; }, "Gudang Standard harus diisi"},
        {"no returned line", [](TPenukaran& d) { d.Kembali.clear(); }, SBarangKembaliKosong},
        {"no replacement", [](TPenukaran& d) { d.Tukar.clear(); }, SBarangPenggantiKosong},
        {"edit gone",
         [](TPenukaran& d) {
             d.Nomor = "X";
             d.Mode = NModePenukaran::Ubah;
         },
         SDokumenTidakAda},
        {"phase gone",
         [](TPenukaran& d) {
             d.Nomor = "X";
             d.Mode = NModePenukaran::Penukaran;
         },
         SDokumenTidakAda},
    };
    const QString sebelum = Semua();
    for (const Kasus& k : kasus) {
        TPenukaran d = Dok(true);
        k.ubah(d);
        EXPECT_EQ(Refusal([&] { SimpanPenukaran(conn(), S(), d); }), k.teks) << k.nama;
        EXPECT_EQ(Semua(), sebelum) << k.nama;
    }
}

TEST_P(PenukaranBarang, AFailingLineWriteLeavesNothing) {
    const QString sebelum = Semua();
    conn().execute(QStringLiteral("CREATE TRIGGER gagal_bs BEFORE INSERT ON %1 FOR EACH ROW "
                                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'")
                       .arg(S().TabelBS()));
    EXPECT_THROW(SimpanPenukaran(conn(), S(), Dok(true)), db::DbError);
    conn().execute("DROP TRIGGER gagal_bs");
    EXPECT_EQ(Semua(), sebelum);
    EXPECT_FALSE(conn().inTransaction());
    // The next save takes the number the failed one would have had.
    const QString no = SimpanPenukaran(conn(), S(), Dok(true));
    EXPECT_TRUE(no.endsWith("0001")) << no.toStdString();
}

TEST_P(PenukaranBarang, StationsAtOnce) {
    // Eight stations saving: distinct numbers, every save kept.
    std::mutex mu;
    QStringList nomor, galat;
    std::vector<std::thread> t;
    for (int i = 0; i < 8; ++i)
        t.emplace_back([&] {
            try {
                auto c = testsupport::connectStoreDb();
                for (int n = 0; n < 3; ++n) {
                    const QString no = SimpanPenukaran(*c, S(), Dok(n % 2 == 0));
                    std::lock_guard<std::mutex> g(mu);
                    nomor << no;
                }
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> g(mu);
                galat << ErrorText(e);
            }
        });
    for (auto& x : t)
        x.join();
    t.clear();
    EXPECT_TRUE(galat.isEmpty()) << galat.join('\n').toStdString();
    EXPECT_EQ(nomor.size(), 24);
    nomor.removeDuplicates();
    EXPECT_EQ(nomor.size(), 24);
    CekAman();

    // Two stations recording one exchange's phase, and two toggling one exchange:
    // one wins, the card rows are written once.
    const QString no = SimpanPenukaran(conn(), S(), Dok(false));
    for (int ronde = 0; ronde < 3; ++ronde) {
        std::atomic<int> berhasil{0};
        QStringList tolak;
        for (int i = 0; i < 2; ++i)
            t.emplace_back([&] {
                try {
                    auto c = testsupport::connectStoreDb();
                    if (ronde == 0) {
                        TPenukaran d = Dok(true);
                        d.Nomor = no;
                        d.Mode = NModePenukaran::Penukaran;
                        SimpanPenukaran(*c, S(), d);
                    } else if (ronde == 1) {
                        UnpostingPenukaran(*c, S(), no);
                    } else {
                        PostingPenukaran(*c, S(), no);
                    }
                    ++berhasil;
                } catch (const EKsRefusal& e) {
                    std::lock_guard<std::mutex> g(mu);
                    tolak << e.message();
                }
            });
        for (auto& x : t)
            x.join();
        t.clear();
        EXPECT_EQ(berhasil.load(), 1) << ronde;
        EXPECT_EQ(tolak.size(), 1) << ronde;
        CekAman();
    }
    EXPECT_EQ(Kartu(no), Kembali("A", BS, "2.0000") + "\n" + Kembali("B", BS, "1.0000") + "\n" +
                             Tukar("C", G1, "3.0000"));
}

TEST_P(PenukaranBarang, LoadRefillsTheWindowTables) {
    conn().execute(SqlBuatGudangBSTemp);
    conn().execute(SqlBuatGudangStandardTemp);
    conn().execute("INSERT INTO GudangStandardTemp (kodebarang, kode) VALUES ('X', 'X')");
    const QString no = SimpanPenukaran(conn(), S(), Dok(false));
    const TKepalaPenukaran h = MuatPenukaran(conn(), S(), no);
    EXPECT_EQ(h.Nomor, no);
    EXPECT_FALSE(h.Penukaran);
    EXPECT_EQ(h.GudangBS, "BS");
    EXPECT_EQ(h.NamaPihak, Pelanggan() ? "Pembeli" : "Pemasok");
    EXPECT_EQ(RowsText(conn(), "SELECT kodebarang, kode, satuan, qty + 0, qtymaks + 0, harga + 0, total + 0 "
                               "FROM GudangBSTemp ORDER BY kodebarang"),
              "A|A|Pcs|2.0000|0.0000|1501.0000|3002.0000\nB|B|Pcs|1.0000|0.0000|700.0000|700.0000");
    EXPECT_EQ(RowsText(conn(), "SELECT COUNT(*) FROM GudangStandardTemp"), "0");
    EXPECT_EQ(BarisPenukaranTemp(conn(), "GudangBSTemp").size(), 2u);
    EXPECT_EQ(Refusal([&] { MuatPenukaran(conn(), S(), "NOPE"); }), SDokumenTidakAda);
}

} // namespace
