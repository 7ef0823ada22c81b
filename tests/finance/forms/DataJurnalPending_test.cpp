// The pending-journal screen: sources by edition, the three views, posting one
// row or every listed row, take-backs retried when it opens, and the accounting
// connection left up when it closes.
#include "FinanceFormsFixture.h"
#include "finance/forms/DataJurnalPendingUnit.h"
#include "support/KillDuringPosting.h"
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace fintest;

namespace {

class DataJurnalPending : public FinanceForms {
protected:
    void SetUp() override {
        FinanceForms::SetUp();
        SetelAkun(conn());
        Edition = 2;
        connectAk();
    }
    TfrmDataJurnalPending* open() {
        ShowDataJurnalPending();
        auto* f = qobject_cast<TfrmDataJurnalPending*>(FindForm("TfrmDataJurnalPending"));
        if (f) {
            f->resize(1100, 700);
            QApplication::setActiveWindow(f);
            QTest::qWait(10);
        }
        return f;
    }
    static QStringList ids(TfrmDataJurnalPending* f) {
        QStringList out;
        for (int r = 0; r < f->qryDaftar->rowCount(); ++r)
            out << f->qryDaftar->value(r, f->qryDaftar->fieldIndex("id")).toString();
        return out;
    }
    static QStringList visibleSources(TfrmDataJurnalPending* f) {
        QStringList out;
        for (QAction* a : f->pmSumber->actions())
            if (a->isVisible() && !a->isSeparator())
                out << a->text();
        return out;
    }
    int journals() { return Value(ak(), "SELECT COUNT(*) FROM ak_jurnal").toInt(); }
    void cash(int n, int zeroAt = 0, int noItemAt = 0) {
        conn().execute(
            QString("INSERT INTO aruskas (nomor, tanggal, masuk, iduser, iditemtransaksi, keterangan) "
                    "SELECT CONCAT('K', LPAD(seq, 4, '0')), NOW(), IF(seq = %2, 0, seq), 1, "
                    "IF(seq = %3, 99, 1), 'kas' FROM seq_1_to_%1")
                .arg(n)
                .arg(zeroAt)
                .arg(noItemAt));
    }
};

TEST_F(DataJurnalPending, SourcesByEditionAndTheirFirstList) {
    struct Kasus {
        int edition;
        QString title;
        NSumberJurnal kind;
        QStringList sources;
    };
    for (const Kasus& k : {Kasus{2,
                                 "Data jurnal :: Pembelian",
                                 sjPembelian,
                                 {"Pembelian", "Penjualan", "Pembayaran Hutang Dagang", "Penerimaan Piutang",
                                  "Retur Beli", "Retur Jual", "Arus Kas"}},
                           Kasus{3, "Data jurnal :: Penjualan", sjPenjualan, {"Penjualan", "Arus Kas"}}}) {
        SCOPED_TRACE(k.edition);
        Edition = std::uint8_t(k.edition);
        auto* f = open();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->pnlTitle->text().trimmed(), k.title);
        EXPECT_EQ(SumberJurnal, k.kind);
        EXPECT_EQ(visibleSources(f), k.sources);
        EXPECT_FALSE(f->mniPenyesuaianStok->isEnabled());
        // Closing leaves the accounting connection up for the other windows.
        f->close();
        delete f;
        QApplication::processEvents();
        EXPECT_TRUE(KsDB->FAkCon->isConnected());
    }
}

TEST_F(DataJurnalPending, PostingOneRowAndTheThreeViews) {
    const QDate today = QDate::currentDate();
    Beli(conn(), {"B1", SUP1, KREDIT, D("1000"), D("20000"), today.addDays(7)});
    Beli(conn(), {"B2", SUP1, KREDIT, D("500"), D("0"), today.addDays(7)});
    Beli(conn(), {"B3", SUP1, KREDIT, D("700"), D("0"), today.addDays(7 - 62)});
    conn().execute("UPDATE beli SET posting = 0 WHERE nofaktur = 'B2'");
    conn().execute("SET FOREIGN_KEY_CHECKS = 0");
    conn().execute("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, hargabeli) VALUES "
                   "('B1', 1, 'A', 10, 100), ('B3', 1, 'A', 7, 100)");
    conn().execute("SET FOREIGN_KEY_CHECKS = 1");
    auto* f = open();
    ASSERT_TRUE(f);
    // The unposted purchase is not listed; the older one only without the period.
    EXPECT_EQ(ids(f), QStringList({"B1"}));
    EXPECT_EQ(f->qryDaftar->asDecimal("nominal"), D("21000"));
    ASSERT_TRUE(f->_Posting->isEnabled());
    // Without the edit right: refused, nothing written.
    CurrentUser.Hak[36] = NHakActions(haStatus);
    f->SetRights(36);
    f->_Posting->trigger();
    EXPECT_EQ(rec.texts(), QStringList({"Anda tidak diperkenankan mengakses menu ini"}));
    EXPECT_EQ(journals(), 0);
    CurrentUser.Hak[36] = AllRights;
    f->SetRights(36);
    // Keyboard: the grid's row, then the Posting button.
    rec.clear();
    auto* btn = f->findChild<QPushButton*>("btnPosting");
    ASSERT_TRUE(btn);
    btn->setFocus();
    QTest::keyClick(btn, Qt::Key_Space);
    EXPECT_EQ(rec.texts(), QStringList({"Data berhasil diposting"}));
    EXPECT_EQ(rec.last().kind, MessageKind::Information);
    EXPECT_TRUE(ids(f).isEmpty());
    EXPECT_EQ(journals(), 1);
    // Already journaled, per date.
    f->rbSudah->click();
    EXPECT_EQ(ids(f), QStringList({"B1"}));
    EXPECT_FALSE(f->_Posting->isEnabled());
    // Every pending one, whatever its date: the period is hidden.
    f->rbSemuaBelum->click();
    EXPECT_FALSE(f->pnlOptTanggal->isVisible());
    EXPECT_EQ(ids(f), QStringList({"B3"}));
    // Its amount became 0 meanwhile: warned, nothing written, not "posted".
    conn().execute("UPDATE beli SET subtotal = 0 WHERE nofaktur = 'B3'");
    rec.clear();
    f->_Posting->trigger();
    EXPECT_EQ(rec.texts(), QStringList({"Nominal pembelian bernilai 0"}));
    EXPECT_EQ(journals(), 1);
    EXPECT_EQ(Value(conn(), "SELECT posting_ak FROM beli WHERE nofaktur = 'B3'").toInt(), 0);
    f->rbBelum->click();
    EXPECT_TRUE(f->pnlOptTanggal->isVisible());
    EXPECT_TRUE(CekInvarianJurnal(conn(), ak()).isEmpty());
}

// The batch posts in chunks: the zero amount warns once after the run and stays
// pending, the entry without its cash item ends the run with its text, those
// before it keep their journals, no "Data berhasil diposting".
TEST_F(DataJurnalPending, PostingEveryListedRow) {
    cash(720, 3, 700);
    auto* f = open();
    ASSERT_TRUE(f);
    f->mniPilihSumberClick(f->mniArusKas);
    EXPECT_EQ(f->pnlTitle->text().trimmed(), "Data jurnal :: Arus Kas");
    ASSERT_EQ(f->qryDaftar->rowCount(), 719); // the zero amount is not listed
    conn().execute("UPDATE aruskas SET masuk = 0 WHERE nomor = 'K0010'");
    rec.clear();
    f->_PostingSemua->trigger();
    EXPECT_EQ(rec.texts(),
              QStringList({"Nominal Bernilai 0 tidak dapat diposting", "Item transaksi masih kosong"}));
    EXPECT_EQ(journals(), 697);
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM aruskas WHERE posted = 1").toInt(), 697);
    EXPECT_EQ(Rows(conn(), "SELECT nomor FROM aruskas WHERE posted = 0 AND nomor < 'K0701' ORDER BY nomor"),
              QStringList({"K0003", "K0010", "K0700"}));
    EXPECT_EQ(ids(f).size(), 1 + 20); // K0700 and the 20 after it
    EXPECT_TRUE(CekInvarianJurnal(conn(), ak()).isEmpty());

    // A role without its account: nothing written.
    conn().execute("UPDATE settingakun SET kodeakun = '' WHERE idsetting = 1");
    rec.clear();
    f->_PostingSemua->trigger();
    EXPECT_EQ(rec.texts(), QStringList({"Setting akun belum diisi"}));
    EXPECT_EQ(journals(), 697);
}

// A session killed under a posting, one row or every row, the store's or the
// accounting one: the box says so in the words every window uses, never the client
// library's text; both sessions are up again, the document stays listed and
// unposted, and posting it again from the same list goes through. A server's
// refusal is worded as every box words it too.
TEST_F(DataJurnalPending, FailuresAreToldInWordsAndTheNextTryPosts) {
    cash(4);
    auto* f = open();
    ASSERT_TRUE(f);
    f->mniPilihSumberClick(f->mniArusKas);
    ASSERT_EQ(ids(f), QStringList({"K0001", "K0002", "K0003", "K0004"}));
    struct Kasus {
        bool semua;
        bool store;
        int step;
    };
    for (const Kasus& k : {Kasus{false, true, 3}, Kasus{false, false, 1}, Kasus{true, true, 1}}) {
        SCOPED_TRACE(
            QString("semua %1 store %2 step %3").arg(k.semua).arg(k.store).arg(k.step).toStdString());
        const QString id = f->qryDaftar->asString("id");
        const QString posted = QString("SELECT posted FROM aruskas WHERE nomor = '%1'").arg(id);
        rec.clear();
        {
            const testsupport::KillDuringPosting kill(conn(), (k.store ? ui() : *KsDB->FAkCon).threadId(),
                                                      k.step);
            (k.semua ? f->_PostingSemua : f->_Posting)->trigger();
            ASSERT_TRUE(kill.fired());
        }
        EXPECT_EQ(rec.texts(), QStringList({"Database terputus, sedang mencoba koneksi ulang"}));
        EXPECT_EQ(rec.last().kind, MessageKind::Warning);
        EXPECT_TRUE(ui().isConnected());
        EXPECT_TRUE(KsDB->FAkCon->isConnected());
        EXPECT_EQ(Value(conn(), posted).toInt(), 0);
        EXPECT_TRUE(ids(f).contains(id));
        rec.clear();
        f->_Posting->trigger();
        EXPECT_EQ(rec.texts(), QStringList({"Data berhasil diposting"}));
        EXPECT_EQ(Value(conn(), posted).toInt(), 1);
        EXPECT_FALSE(ids(f).contains(id));
    }
    EXPECT_EQ(journals(), 3);
    ak().execute("CREATE TRIGGER tolak_jurnal BEFORE INSERT ON ak_jurnal FOR EACH ROW "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'");
    ASSERT_EQ(ids(f), QStringList({"K0004"}));
    rec.clear();
    f->_Posting->trigger();
    ak().execute("DROP TRIGGER tolak_jurnal");
    EXPECT_EQ(rec.texts(), QStringList({"Terjadi kesalahan \r\nPesan : ditolak\r\nKode : 1644"}));
    EXPECT_EQ(ids(f), QStringList({"K0004"}));
    EXPECT_EQ(journals(), 3);
    EXPECT_TRUE(CekInvarianJurnal(conn(), ak()).isEmpty());
}

// A take-back that failed earlier is retried when the screen opens.
TEST_F(DataJurnalPending, OpeningRetriesTakeBacks) {
    cash(1);
    ASSERT_EQ(PostingSatu(conn(), ak(), sjArusKas, "K0001", 1).Hasil, NHasilPosting::hpPosted);
    const QString n = Value(conn(), "SELECT nojurnal FROM aruskas").toString();
    conn().execute("UPDATE aruskas SET posted = 0 WHERE nomor = 'K0001'");
    CatatJurnalBatal(conn(), sjArusKas, "K0001", n);
    ASSERT_EQ(journals(), 1);
    auto* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(journals(), 0);
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM jurnalbatal").toInt(), 0);
    EXPECT_TRUE(CekInvarianJurnal(conn(), ak()).isEmpty());
}

} // namespace
