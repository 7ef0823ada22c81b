// The sales list and the sale picker as a user works them: enabling, the posting
// toggle and delete by keyboard, the rights that hide prices and refuse actions,
// the period edge, the sort filters and footers, and the picker's modes.
#include "inventory/forms/SortirPanel.h"
#include "sales/JualFixture.h"
#include "sales/forms/DataJualUnit.h"
#include "sales/forms/PosWindow.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "units/KsFunctions.h"
#include <QPushButton>

namespace datajual_test {

using namespace jualtest;

namespace {

class DataJual : public JualTest {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    QList<QPointer<QWidget>> opened;
    void SetUp() override {
        kept.keep(TfrmDataJual::BukaPenjualan);
        JualTest::SetUp();
        testsupport::SignInAllRights();
        const QDateTime jam(HARI_INI, QTime(9, 0));
        KsDB->SetServerTime(jam);
        SetComputerClock([jam] { return jam; });
    }
    void TearDown() override {
        for (auto& w : opened)
            delete w.data();
        SetComputerClock({});
        JualTest::TearDown();
    }
    TfrmDataJual* Buka() { return testsupport::OpenList<TfrmDataJual>(opened); }
    void Hak(int menu, NHakActions hak) {
        CurrentUser.Hak[24] = NHakActions();
        CurrentUser.Hak[25] = NHakActions();
        CurrentUser.Hak[menu] = hak;
    }
};

TEST_F(DataJual, EnablingFollowsTheCurrentSale) {
    auto* f = Buka();
    struct Kasus {
        const char* Set;
        bool Ubah, Hapus, Posting;
        const char* Teks;
    };
    // No sale: nothing to act on.
    EXPECT_FALSE(f->_Ubah->isEnabled());
    EXPECT_FALSE(f->_Hapus->isEnabled());
    EXPECT_FALSE(f->_Posting->isEnabled());
    EXPECT_FALSE(f->_CetakSuratJalan->isEnabled());
    const QString no = Simpan(Faktur({BarisJual(1, "C", "1", "5000")}));
    for (const Kasus& k :
         {Kasus{"posting = 1, retur = 0, penerimaan = 0", false, false, true, "&Unposting"},
          Kasus{"posting = 0", true, true, true, "&Posting"},
          Kasus{"posting = 1, retur = 1", false, false, false, "&Unposting"},
          Kasus{"posting = 1, retur = 0, penerimaan = 1", false, false, false, "&Unposting"}}) {
        conn().execute(QStringLiteral("UPDATE jual SET %1").arg(QLatin1String(k.Set)));
        f->_Refresh->trigger();
        EXPECT_EQ(f->_Ubah->isEnabled(), k.Ubah) << k.Set;
        EXPECT_EQ(f->_Hapus->isEnabled(), k.Hapus) << k.Set;
        EXPECT_EQ(f->_Posting->isEnabled(), k.Posting) << k.Set;
        EXPECT_EQ(f->_Posting->text(), QString::fromLatin1(k.Teks)) << k.Set;
        EXPECT_EQ(f->btnPosting->text(), QString::fromLatin1(k.Teks)) << k.Set;
    }
    EXPECT_TRUE(f->_CetakSuratJalan->isEnabled());
    EXPECT_EQ(f->qryDtl->rowCount(), 1);
    (void)no;
}

TEST_F(DataJual, KeyboardToggleDeleteAndTheStaleRow) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("4"), D("1000")}}});
    const QString no = Simpan(Faktur({BarisJual(1, "A", "3", "20000")}, MEMBER));
    const QString citra = CitraStokHpp(conn());
    auto* f = Buka();
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    testsupport::KeyInFocus(f, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(Hitung("SELECT posting FROM jual"), 0);
    EXPECT_EQ(Stok("A"), D("4"));
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('\n').toStdString();
    testsupport::KeyInFocus(f, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(CitraStokHpp(conn()), citra);
    // Another station unposts it meanwhile: the cached row's unposting is refused.
    UnpostingPenjualan(*storefixture::Station(), no);
    testsupport::KeyInFocus(f, Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, SSudahDiunposting);
    EXPECT_EQ(f->_Posting->text(), QStringLiteral("&Posting"));
    // Delete: the question, then the sale, its points and lines go.
    rec.queueAnswers({true});
    testsupport::KeyInFocus(f, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(rec.last().text, QStringLiteral("Yakin ingin menghapus data?"));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 0);
    EXPECT_EQ(Poin(MEMBER), D("100"));
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    CekInvarian();
}

TEST_F(DataJual, ActionsOpenTheInvoiceOfTheUsersRight) {
    std::vector<std::pair<QString, bool>> dibuka;
    TfrmDataJual::BukaPenjualan = [&](const QString& no, bool khusus, std::function<void()>) {
        dibuka.push_back({no, khusus});
    };
    const QString no = Simpan(Faktur({BarisJual(1, "C", "1", "5000")}));
    UnpostingPenjualan(conn(), no);
    Hak(25, AllRights);
    auto* f = Buka();
    testsupport::KeyInFocus(f, Qt::Key_F1, Qt::ControlModifier);
    testsupport::KeyInFocus(f, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(dibuka, (std::vector<std::pair<QString, bool>>{{"", true}, {no, true}}));
    // Right 25 only: no discount, tempo or price columns; no reprint.
    for (const char* c : {"disktotal", "tempo"})
        EXPECT_FALSE(f->dbgDaftar->model()->columns()[f->dbgDaftar->model()->columnOfField(c)].visible) << c;
    for (const char* c : {"roundhargajual", "diskpersen", "disknilai", "diskabc", "subtotal"})
        EXPECT_FALSE(f->DBGridEh2->model()->columns()[f->DBGridEh2->model()->columnOfField(c)].visible) << c;
    ASSERT_TRUE(f->_Reprint->isEnabled());
    f->_Reprint->trigger();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, SAksesDitolak);
    // Each action asks its own right: a viewer moves no stock and deletes nothing.
    Hak(25, NHakActions(haStatus));
    for (QAction* a : {f->_Jual, f->_Ubah, f->_Hapus, f->_Posting}) {
        const int n = rec.count();
        f->qryDaftar->first();
        a->trigger();
        ASSERT_EQ(rec.count(), n + 1) << a->objectName().toStdString();
        EXPECT_EQ(rec.last().text, SAksesDitolak);
    }
    EXPECT_EQ(Hitung("SELECT posting FROM jual"), 0);
    EXPECT_EQ(dibuka.size(), 2u);
}

TEST_F(DataJual, PeriodEdgeSortFiltersAndFooters) {
    // A counter sale at 23:30 on the last day of the period is listed.
    const QString a =
        Simpan(Faktur({BarisJual(1, "A", "1", "20000"), BarisJual(2, "B", "1", "35000")}, MEMBER));
    const QString b = Simpan(Faktur({BarisJual(1, "B", "2", "35000")}));
    conn().execute("UPDATE jual SET tanggal = '2026-12-31 23:30:00' WHERE nonota = " + QuotedSQL(b));
    Simpan(Faktur({BarisJual(1, "C", "1", "5000")}));
    conn().execute("UPDATE jual SET tanggal = '2027-01-01 00:00:00' WHERE nonota NOT IN (" + QuotedSQL(a) +
                   "," + QuotedSQL(b) + ")");
    auto* f = Buka();
    EXPECT_EQ(f->qryDaftar->rowCount(), 2);
    EXPECT_EQ(f->qryDaftar->asString("nonota"), b); // newest first
    // The item filter lists a sale once, whatever the number of its lines of that item.
    conn().execute("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) VALUES (" +
                   QuotedSQL(a) + ", 3, 'B', 1, 1, 35000)");
    f->pnlSortir->Pilih(TSortirPanel::srBarang, QStringLiteral("B"), QStringLiteral("Barang B"));
    EXPECT_EQ(f->qryDaftar->rowCount(), 2);
    f->pnlSortir->Pilih(TSortirPanel::srPelanggan, MEMBER, QStringLiteral("Member"));
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_EQ(f->qryDaftar->asString("nonota"), a);
    // subtotal1 and the percent discount of it: one sale, its amounts once.
    conn().execute("UPDATE jual SET diskpersen = 10 WHERE nonota = " + QuotedSQL(a));
    f->FilterKategori();
    EXPECT_EQ(f->qryDaftar->asDecimal("subtotal1"), D("90000"));
    EXPECT_EQ(f->qryDaftar->asDecimal("disknominal"), D("9000"));
    EXPECT_EQ(f->qryDaftar->asDecimal("total"), D("55000"));
    // The period filter drops the sort filters from the list.
    f->_Filter->trigger();
    EXPECT_EQ(f->qryDaftar->rowCount(), 2);
}

TEST_F(DataJual, PickerChoosesCancelsAndReceivesByCustomer) {
    const QString a = Simpan(Faktur({BarisJual(1, "C", "20", "5000")}, TERBATAS, KREDIT));
    const QString b = Simpan(Faktur({BarisJual(1, "C", "10", "5000")}, TERBATAS, KREDIT));
    Simpan(Faktur({BarisJual(1, "C", "1", "5000")}, TERBATAS, TUNAI));
    conn().execute("INSERT INTO penerimaan (idpenerimaan, tanggal, idpelanggan, posting) "
                   "VALUES ('PP1', '2026-12-17', 3, 1)");
    conn().execute("INSERT INTO penerimaan_penyelesaian (idpenerimaan, nourut, nonota, saldo) VALUES "
                   "('PP1', 1, " +
                   QuotedSQL(a) + ", 100000), ('PP1', 2, " + QuotedSQL(b) + ", 20000)");
    // Receipt mode: the customer's open credit sales only, no period, what is left.
    WhenModal<TfrmDataJual>([&](TfrmDataJual* f) {
        EXPECT_FALSE(f->pnlOption->isVisible());
        EXPECT_EQ(f->qryDaftar->rowCount(), 1);
        EXPECT_TRUE(
            f->dbgDaftar->model()->columns()[f->dbgDaftar->model()->columnOfField("sisapiutang")].visible);
        Tekan(Qt::Key_Return, Qt::ControlModifier);
    });
    TDataJual d =
        PilihDataJual(QString(), SqlPiutangPelanggan(TERBATAS), QStringLiteral("PenerimaanPiutang"));
    EXPECT_EQ(d.nonota, b);
    EXPECT_EQ(d.total, D("50000"));
    EXPECT_EQ(d.totalygdibayarkan, D("20000"));
    EXPECT_EQ(d.sisapiutang, D("30000"));
    // The month's sales with a keyword; cancel keeps the caller's record, number empty.
    WhenModal<TfrmDataJual>([&](TfrmDataJual* f) {
        EXPECT_EQ(f->qryDaftar->rowCount(), 3);
        EXPECT_FALSE(f->_Retur->isVisible());
        Tekan(Qt::Key_Escape);
    });
    TDataJual semula;
    semula.namapelanggan = QStringLiteral("dipertahankan");
    semula.nonota = QStringLiteral("X");
    d = PilihDataJual(QString(), {}, {}, semula);
    EXPECT_EQ(d.nonota, QString());
    EXPECT_EQ(d.namapelanggan, QStringLiteral("dipertahankan"));
    WhenModal<TfrmDataJual>([&](TfrmDataJual* f) {
        EXPECT_EQ(f->edtKeyword->text(), a);
        Tekan(Qt::Key_Return, Qt::ControlModifier);
    });
    d = PilihDataJual(a);
    EXPECT_EQ(d.nonota, a);
    EXPECT_EQ(d.namapelanggan, QStringLiteral("Toko O'Brien"));
    EXPECT_EQ(d.idgudang, G1);
    EXPECT_EQ(d.total, D("100000"));
}

TEST_F(DataJual, EditionsAndTheJournalAfterTheCommit) {
    const std::uint8_t semula = Edition;
    // Edition 1 never touches the accounting connection.
    Edition = 1;
    auto* f = Buka();
    EXPECT_EQ(rec.count(), 0);
    EXPECT_FALSE(KsDB->FAkCon->isConnected());
    delete f;
    // Edition 2 tries at the first show and asks when it cannot; the list opens anyway.
    Edition = 2;
    rec.queueAnswers({false});
    f = Buka();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text,
              QStringLiteral("Ganti setting database kemudian mencoba terkoneksi dengan database lagi?"));
    EXPECT_TRUE(f->isVisible());
    // Unposting a journaled sale: the store commits first, the journal is then taken
    // back and, the accounting database being away, a warning says so; the sale stays
    // unposted, its journal number kept and recorded for the pending-journal screen.
    const QString no = Simpan(Faktur({BarisJual(1, "C", "1", "5000")}));
    conn().execute("UPDATE jual SET posting_ak = 1, nojurnal = 'JU-7'");
    f->_Refresh->trigger();
    const int n = rec.count();
    f->_Posting->trigger();
    EXPECT_EQ(rec.count(), n + 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text, QStringLiteral("Database terputus, sedang mencoba koneksi ulang"));
    EXPECT_EQ(Rows(conn(), "SELECT posting, posting_ak, nojurnal FROM jual"),
              (std::vector<QStringList>{{"0", "0", "JU-7"}}));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jurnalbatal WHERE notrans = " + QuotedSQL(no)), 1);
    Edition = semula;
}

} // namespace

} // namespace datajual_test
