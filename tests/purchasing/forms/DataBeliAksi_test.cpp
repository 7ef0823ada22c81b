// The purchase list's actions on a row another station changed, the posting toggle
// giving stock and cost back exactly with the journal taken back after the commit,
// and the right that chooses the price-hiding entry window.
#include "BeliFormFixture.h"
#include "inventory/InvarianStok.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/forms/DataBeliUnit.h"

namespace databeliaksi_test {

namespace {

using namespace beliform;

class DataBeliAksi : public BeliFormTest {
protected:
    void SetUp() override {
        BeliFormTest::SetUp();
        for (const char* t : {"pembayaran_penyelesaian", "jurnalbatal"})
            conn->execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
    }
    void TearDown() override {
        conn->execute("DELETE FROM pembayaran_penyelesaian");
        TfrmDataBeli::BukaPembelian = {};
        BeliFormTest::TearDown();
    }
    QString Simpan(int termin = 1) {
        TBeli b = KepalaBeli(termin);
        b.Baris = {BarisBeli("A", 2, DUS, 24000), BarisBeli("B", 5, PCS, 100)};
        return SimpanBeli(*conn, b, TGL);
    }
    int Hitung(const QString& sql) { return testsupport::FirstValue(conn, sql).toInt(); }
    TfrmDataBeli* Buka() { return testsupport::OpenList<TfrmDataBeli>(opened); }
};

// Delete works on the list's cached row: what another station did in between is
// found under the purchase's lock, the exact text shown and nothing removed.
TEST_F(DataBeliAksi, DeleteRefusesARowChangedElsewhere) {
    struct Kasus {
        const char* Nama;
        std::function<void(db::Connection&, const QString&)> DiStasiunLain;
        QString Teks;
        int BeliTersisa;
    };
    const std::vector<Kasus> kasus{
        {"posted elsewhere", [](db::Connection& c, const QString& no) { PostingPembelian(c, no, TGL); },
         "Transaksi sudah diposting", 1},
        {"deleted elsewhere", [](db::Connection& c, const QString& no) { HapusPembelian(c, no); },
         "Data tidak ditemukan", 0},
        {"a payment refers to it",
         [](db::Connection& c, const QString& no) {
             c.execute("SET FOREIGN_KEY_CHECKS = 0");
             c.execute("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) "
                       "VALUES ('BY1', 1, :no, 5)",
                       {{"no", no}});
             c.execute("SET FOREIGN_KEY_CHECKS = 1");
         },
         "Data sudah digunakan, jadi tidak bisa dihapus", 1},
    };
    auto stasiun = storefixture::Station();
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        for (const char* t : {"pembayaran_penyelesaian", "kartu_stok", "stokakhir", "barang_hpp_pakai",
                              "barang_hpp_minus", "barang_hpp", "belidetail", "beli"})
            conn->execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        const QString no = Simpan(2);
        UnpostingPembelian(*conn, no);
        auto* f = Buka();
        ASSERT_TRUE(f->_Hapus->isEnabled());
        k.DiStasiunLain(*stasiun, no);
        const QString stokSesudah = CitraStokHpp(*conn);
        rec.clear();
        rec.queueAnswers({true});
        testsupport::KeyInFocus(f, Qt::Key_F3, Qt::ControlModifier);
        EXPECT_EQ(rec.texts(), (QStringList{"Yakin ingin menghapus data?", k.Teks}));
        EXPECT_EQ(Hitung("SELECT COUNT(*) FROM beli"), k.BeliTersisa);
        EXPECT_EQ(Hitung("SELECT COUNT(*) FROM belidetail"), 2 * k.BeliTersisa);
        EXPECT_EQ(CitraStokHpp(*conn), stokSesudah);
        EXPECT_TRUE(CekInvarianStok(*conn).isEmpty()) << CekInvarianStok(*conn).join('\n').toStdString();
        EXPECT_EQ(f->qryDaftar->rowCount(), k.BeliTersisa);
        delete f;
    }
}

// Ctrl+F5 twice: stock, layers and costs exactly as before; a journaled purchase
// is unposted and committed first, then its journal is taken back once; with the
// accounting database away that one attempt warns and stays recorded.
TEST_F(DataBeliAksi, ToggleTwiceRestoresStockAndTakesTheJournalBackAfterTheCommit) {
    const QString no = Simpan(2);
    conn->execute("UPDATE beli SET posting_ak = 1, nojurnal = 'JU-9'");
    const QString semula = CitraStokHpp(*conn);
    auto* f = Buka();
    ASSERT_EQ(f->_Posting->text(), QStringLiteral("&Unposting"));
    testsupport::KeyInFocus(f, Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(rec.count(), 1) << rec.texts().join('\n').toStdString();
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(
        testsupport::FirstValue(conn, "SELECT CONCAT(posting, '/', posting_ak, '/', nojurnal) FROM beli"),
        QStringLiteral("0/0/JU-9"));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jurnalbatal WHERE notrans = '" + no + "'"), 1);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM stokakhir WHERE stok <> 0"), 0);
    EXPECT_TRUE(CekInvarianStok(*conn).isEmpty()) << CekInvarianStok(*conn).join('\n').toStdString();
    EXPECT_EQ(f->_Posting->text(), QStringLiteral("&Posting"));

    testsupport::KeyInFocus(f, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(rec.count(), 1) << rec.texts().join('\n').toStdString();
    EXPECT_EQ(CitraStokHpp(*conn), semula);
    EXPECT_TRUE(CekInvarianStok(*conn).isEmpty()) << CekInvarianStok(*conn).join('\n').toStdString();
    EXPECT_EQ(testsupport::FirstValue(conn, "SELECT CONCAT(posting, '/', nojurnal) FROM beli"),
              QStringLiteral("1/JU-9"));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jurnalbatal"), 1);
}

// Right 22 opens the purchase entry, right 23 alone the price-hiding one, for a new
// purchase (Ctrl+F1) and an unposted one (Ctrl+F2); the note's reprint is refused
// as a warning without right 22.
TEST_F(DataBeliAksi, TheRightChoosesTheEntryWindow) {
    const QString no = Simpan();
    UnpostingPembelian(*conn, no);
    struct Dibuka {
        QString NoFaktur;
        bool Khusus;
    };
    QList<Dibuka> dibuka;
    std::function<void()> segarkan;
    TfrmDataBeli::BukaPembelian = [&](const QString& n, bool khusus, std::function<void()> afterSaved) {
        dibuka << Dibuka{n, khusus};
        segarkan = std::move(afterSaved);
    };
    for (int menu : {22, 23}) {
        SCOPED_TRACE(menu);
        CurrentUser.Hak = {};
        CurrentUser.Hak[menu] = AllRights;
        dibuka.clear();
        rec.clear();
        auto* f = Buka();
        testsupport::KeyInFocus(f, Qt::Key_F1, Qt::ControlModifier);
        testsupport::KeyInFocus(f, Qt::Key_F2, Qt::ControlModifier);
        ASSERT_EQ(dibuka.size(), 2);
        EXPECT_TRUE(dibuka[0].NoFaktur.isEmpty());
        EXPECT_EQ(dibuka[1].NoFaktur, no);
        EXPECT_EQ(dibuka[0].Khusus, menu == 23);
        EXPECT_EQ(dibuka[1].Khusus, menu == 23);
        // A save in the entry window re-reads the list.
        conn->execute("UPDATE beli SET nonota = 'baru'");
        ASSERT_TRUE(segarkan);
        segarkan();
        EXPECT_EQ(f->qryDaftar->asString("nonota"), QStringLiteral("baru"));
        if (menu == 23) {
            f->_Reprint->setEnabled(true);
            f->_Reprint->trigger();
            ASSERT_EQ(rec.count(), 1);
            EXPECT_EQ(rec.last().kind, MessageKind::Warning);
            EXPECT_EQ(rec.last().text, QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        }
        segarkan = {};
        delete f;
        conn->execute("UPDATE beli SET nonota = NULL");
    }
}

} // namespace

} // namespace databeliaksi_test
