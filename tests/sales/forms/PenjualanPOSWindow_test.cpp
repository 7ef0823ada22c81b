// The cashier screen driven by keys as a cashier and a scanner drive it: item
// entry, the cart, held carts and the sale, with every message recorded.
#include "PosWindow.h"
#include "forms/DataForm.h"
#include "forms/EditAngka.h"
#include "platform/DbEditGrid.h"
#include "sales/forms/DataJualUnit.h"
#include "sales/forms/PembayaranKasirUnit.h"
#include "sales/forms/PenjualanPOSPendingUnit.h"
#include "sales/forms/PenjualanPOSUnit.h"
#include "support/TestDatabase.h"
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTableView>
#include <QThread>
#include <atomic>
#include <thread>

namespace penjualanposwindow_test {

using namespace postest;

namespace {
class Kasir : public PosWindowTest {
protected:
    TfrmPenjualanPOS* Buka() {
        TfrmPenjualanPOS* f = BuatPenjualanPOS();
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        f->edtKode->setFocus();
        return f;
    }
    // A scan: the code, Enter, and Enter again on the quantity.
    void Scan(const QString& code) {
        Ketik(code);
        Tekan(Qt::Key_Return);
        Tekan(Qt::Key_Return);
    }
    // F11, then the amount typed and Enter, then F11 in the payment dialog.
    void Bayar(const QString& jumlah) {
        WhenModal<TfrmPembayaranKasir>([jumlah](TfrmPembayaranKasir* d) {
            d->edtBayar->setFocus();
            d->edtBayar->selectAll();
            Ketik(jumlah);
            Tekan(Qt::Key_Return);
            Tekan(Qt::Key_F11);
        });
        Tekan(Qt::Key_F11);
        settle();
    }
    // The member's cart of two B (70,000, earning 2 points) with a reward of 10 points.
    void KeranjangMember(TfrmPenjualanPOS* f) {
        f->IdPelanggan = MEMBER;
        Scan("8990002");
        Scan("8990002");
        TRewardPOS r;
        r.Idx = 1;
        r.JumlahPoin = 10;
        r.JmlBarang = 1;
        f->SetReward({r});
    }
    QStringList Keranjang(TfrmPenjualanPOS* f) {
        QStringList l;
        for (const TBarisPOS& b : f->Keranjang())
            l << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(b.NoUrut)
                     .arg(b.KodeBarang, b.Qty.toString(), b.Satuan, b.SubTotal.toString(),
                          b.KodeBarangBarter);
        return l;
    }
};
} // namespace

TEST_F(Kasir, RefusedWithoutAnEmployeeOrARight) {
    CurrentUser.IdKaryawan = 0;
    EXPECT_EQ(BuatPenjualanPOS(), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{TfrmPenjualanPOS::STidakAdaKaryawan});
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    PosWindowTest::Kasir(NHakActions(), NHakActions());
    EXPECT_EQ(BuatPenjualanPOS(), nullptr);
    EXPECT_EQ(messages.last().text, "Anda tidak diperkenankan mengakses menu ini");
}

// A station whose warehouse is not set (or names none) is told so at the opening
// instead of getting a screen that refuses every quantity.
TEST_F(Kasir, AStationWithoutItsWarehouseIsToldAtTheOpening) {
    for (const char* id : {"", "null", " NULL ", "99"}) {
        SCOPED_TRACE(id);
        StoreId = QString::fromLatin1(id);
        messages.clear();
        EXPECT_EQ(BuatPenjualanPOS(), nullptr);
        EXPECT_EQ(messages.texts(), QStringList{"Toko transaksi belum diisi, silakan isi di menu Program"});
        EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    }
    StoreId = QStringLiteral("1");
    messages.clear();
    TfrmPenjualanPOS* f = Buka();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->IdGudang, G1);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(Kasir, ThreeScansPaidAndPrintedByKeysAlone) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("10"), D("10")}}, {"B", {D("10"), D("20")}}});
    TfrmPenjualanPOS* f = Buka();
    // A barcode moves on to the quantity.
    Ketik("8990001");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edtQty);
    EXPECT_EQ(f->edtNama->text(), "Barang A");
    EXPECT_EQ(f->edtHarga->Nilai(), D("20000"));
    EXPECT_EQ(f->edtTersedia->Nilai(), D("10"));
    Tekan(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edtKode);
    Scan("8990002");
    Scan("8990003");
    EXPECT_EQ(Keranjang(f), (QStringList{"1 A 1 Pcs 20000 ", "2 B 1 Pcs 35000 ", "3 C 1 Pcs 5000 "}));
    EXPECT_EQ(f->edtTotal->text(), "Rp. 60.000,00");
    Bayar("100000");
    EXPECT_EQ(messages.texts(), QStringList{SSavedSuccessfully});
    EXPECT_TRUE(QFile::exists(tmp.filePath("nota.pdf")));
    EXPECT_EQ(Rows(conn(), "SELECT subtotal, bayar, kembalian, idkaryawan, iduser, idgudang FROM jual"),
              (std::vector<QStringList>{{"60000.0000", "100000.0000", "40000.0000", "1", "2", "1"}}));
    EXPECT_EQ(Jumlah("jualdetail"), 3);
    // Cleared for the next customer.
    EXPECT_TRUE(f->Keranjang().empty());
    EXPECT_EQ(storefixture::Value(conn(), "SELECT COUNT(*) FROM jualdetailtempPOS").toInt(), 0);
    EXPECT_EQ(QApplication::focusWidget(), f->edtKode);
    CekInvarian();

    // F9 prints a stored sale's receipt again; a cancelled picker prints nothing.
    ASSERT_TRUE(QFile::remove(tmp.filePath("nota.pdf")));
    WhenModal<TfrmDataJual>([](TfrmDataJual*) { Tekan(Qt::Key_Escape); });
    Tekan(Qt::Key_F9);
    settle();
    EXPECT_FALSE(QFile::exists(tmp.filePath("nota.pdf")));
    WhenModal<TfrmDataJual>([](TfrmDataJual* d) {
        EXPECT_EQ(d->qryDaftar->rowCount(), 1);
        Tekan(Qt::Key_Return, Qt::ControlModifier);
    });
    Tekan(Qt::Key_F9);
    settle();
    EXPECT_TRUE(QFile::exists(tmp.filePath("nota.pdf")));
    EXPECT_EQ(Jumlah("jual"), 1);
}

TEST_F(Kasir, F11ThreeTimesAtOnceIsOneSale) {
    TfrmPenjualanPOS* f = Buka();
    Scan("8990003");
    WhenModal<TfrmPembayaranKasir>([](TfrmPembayaranKasir*) { Tekan(Qt::Key_F11); });
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(f->edtKode, new QKeyEvent(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier));
    settle();
    settle();
    EXPECT_EQ(Jumlah("jual"), 1);
    EXPECT_EQ(messages.texts(), QStringList{SSavedSuccessfully});
}

TEST_F(Kasir, AScanOverTheSavedMessageStartsTheNextSale) {
    TfrmPenjualanPOS* f = Buka();
    Scan("8990003");
    messages.onShow = [f](const MessageRecorder::Entry& e) {
        if (e.text == SSavedSuccessfully) {
            QTest::keyClicks(f->edtKode, "8990002");
            QTest::keyClick(f->edtKode, Qt::Key_Return);
        }
    };
    Bayar("5000");
    messages.onShow = {};
    EXPECT_EQ(Jumlah("jual"), 1);
    EXPECT_TRUE(f->Keranjang().empty());
    EXPECT_EQ(f->edtNama->text(), "Barang B");
    EXPECT_EQ(QApplication::focusWidget(), f->edtQty);
    Tekan(Qt::Key_Return);
    EXPECT_EQ(Keranjang(f), QStringList{"1 B 1 Pcs 35000 "});
}

TEST_F(Kasir, CodesUnitsPricesAndTheStockLimit) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("15"), D("10")}}});
    Pengaturan[pgJualStokNol] = "0";
    TfrmPenjualanPOS* f = Buka();
    // The exact key stays on the name; a code that finds nothing says so.
    Ketik("A");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edtNama);
    f->edtKode->setFocus();
    f->edtKode->clear();
    Ketik("ZZZ");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(messages.last().text, TfrmPenjualanPOS::SBarangTidakAda);
    EXPECT_TRUE(f->edtKode->text().isEmpty());
    // A box of A: its own unit row at the level's price, 12 to the box.
    Ketik("a");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edtQty);
    ASSERT_EQ(f->cbbSatuan->count(), 2);
    f->cbbSatuan->setCurrentIndex(1);
    emit f->cbbSatuan->activated(1);
    EXPECT_EQ(f->edtHarga->Nilai(), D("240000"));
    f->edtQty->setFocus();
    Tekan(Qt::Key_Return);
    // 4 more pieces would be 16 of the 15 on hand, counting the box in the cart.
    Ketik("A");
    Tekan(Qt::Key_Return);
    f->edtQty->setFocus();
    f->edtQty->setValue(4);
    messages.clear();
    Tekan(Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{"Jumlah Barang melebihi dari jumlah barang yang tersedia!"});
    f->edtQty->setValue(3);
    Tekan(Qt::Key_Return);
    EXPECT_EQ(Keranjang(f), (QStringList{"1 A 1 Box 240000 ", "2 A 3 Pcs 60000 "}));
    // The second price level prices A by the box: a piece is a twelfth of it.
    f->IdHarga = 2;
    Ketik("A");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(f->edtHarga->Nilai(), D("18000"));
    // A line's unit changes that line alone (checked against the stock on hand).
    f->UbahSatuanBaris(2, BOX);
    EXPECT_EQ(messages.last().text, "Stok barang tidak mencukupi");
    Pengaturan[pgJualStokNol] = "1";
    f->UbahSatuanBaris(2, BOX);
    EXPECT_EQ(Keranjang(f), (QStringList{"1 A 1 Box 240000 ", "2 A 3 Box 648000 "}));
}

TEST_F(Kasir, ACartLineEditedBelowZeroKeepsItsQuantity) {
    TfrmPenjualanPOS* f = Buka();
    Scan("8990002");
    ASSERT_EQ(Keranjang(f), (QStringList{"1 B 1 Pcs 35000 "}));
    messages.clear();
    f->qryTemp->edit();
    f->qryTemp->setValue("qty", QVariant::fromValue(D("-1")));
    f->qryTemp->post();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{"Qty tidak boleh minus."});
    EXPECT_EQ(Keranjang(f), (QStringList{"1 B 1 Pcs 35000 "}));
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("1"));
}

TEST_F(Kasir, BonusLineDefaultBarterNewAndDelete) {
    conn().execute("INSERT INTO barang_barter (kodebarang) VALUES ('X')");
    conn().execute("INSERT INTO barang_barter_default (kodebarangjual, kodebarangbarter) VALUES ('C', 'X')");
    const QString nama = QString::fromUtf8("Kopi 'Luwak' \\ \"asli\" ёж ") + QString(50, QLatin1Char('z'));
    conn().execute("UPDATE barang SET nama = :n WHERE kodebarang = 'C'", {{"n", nama.left(50)}});
    TfrmPenjualanPOS* f = Buka();
    Ketik("C");
    Tekan(Qt::Key_Return);
    f->edtBonus->setValue(2);
    f->edtQty->setFocus();
    Tekan(Qt::Key_Return);
    Scan("8990003");
    ASSERT_EQ(f->Keranjang().size(), 2u);
    const TBarisPOS& bonus = f->Keranjang()[0];
    EXPECT_TRUE(bonus.Bonus);
    EXPECT_EQ(bonus.Qty, D("2"));
    EXPECT_EQ(bonus.SubTotal, D("0"));
    EXPECT_EQ(bonus.NamaBarang, ("(Bonus) " + nama.left(50)).left(50));
    EXPECT_EQ(Keranjang(f), (QStringList{"1 C 2 Pcs 0 X", "2 C 1 Pcs 5000 X"}));
    // The barter cell: "-" is none.
    f->UbahBarterBaris(2, "-");
    EXPECT_EQ(Keranjang(f)[1], "2 C 1 Pcs 5000 ");
    // F7 without the right to delete does nothing; with it, it asks.
    PosWindowTest::Kasir(haStatus, haStatus);
    Tekan(Qt::Key_F7);
    EXPECT_EQ(f->Keranjang().size(), 2u);
    PosWindowTest::Kasir(AllRights, AllRights);
    messages.queueAnswers({true});
    Tekan(Qt::Key_F7);
    EXPECT_EQ(messages.last().text, "Yakin akan menghapus item ini?");
    EXPECT_EQ(Keranjang(f), QStringList{"1 C 2 Pcs 0 X"});
    // The name goes into the sale as the line shows it.
    Bayar("0");
    EXPECT_EQ(Text(conn(), "SELECT namabarang FROM jualdetail"), ("(Bonus) " + nama.left(50)).left(50));
    // F6 on a new cart: "No" keeps it, "Yes" clears it.
    Scan("8990003");
    messages.queueAnswers({false, true});
    Tekan(Qt::Key_F6);
    EXPECT_EQ(f->Keranjang().size(), 1u);
    Tekan(Qt::Key_F6);
    EXPECT_TRUE(f->Keranjang().empty());
    EXPECT_EQ(messages.last().text, "Yakin untuk memulai transaksi baru?");
}

TEST_F(Kasir, HeldCartsFromTheScreen) {
    TfrmPenjualanPOS* f = Buka();
    // Nothing to park.
    WhenModal<TfrmPenjualanPOSPending>([](TfrmPenjualanPOSPending* d) {
        d->rbEntryBaru->setFocus();
        Tekan(Qt::Key_Return);
        Tekan(Qt::Key_Escape);
    });
    Tekan(Qt::Key_F8);
    settle();
    EXPECT_EQ(messages.last().text, "Data detail penjualan tidak ada!");
    Scan("8990003");
    Scan("8990002");
    WhenModal<TfrmPenjualanPOSPending>([](TfrmPenjualanPOSPending* d) {
        d->rbEntryBaru->setFocus();
        Tekan(Qt::Key_Return);
    });
    Tekan(Qt::Key_F8);
    settle();
    EXPECT_TRUE(f->Keranjang().empty());
    EXPECT_EQ(Jumlah("pending"), 1);
    WhenModal<TfrmPenjualanPOSPending>([](TfrmPenjualanPOSPending* d) {
        d->rbLihatPending->setFocus();
        Tekan(Qt::Key_Return);
        EXPECT_EQ(d->qryList->rowCount(), 1);
        EXPECT_EQ(d->qryDetail->rowCount(), 2);
        Tekan(Qt::Key_Return);
    });
    Tekan(Qt::Key_F8);
    settle();
    EXPECT_EQ(Keranjang(f), (QStringList{"1 C 1 Pcs 5000 ", "2 B 1 Pcs 35000 "}));
    EXPECT_EQ(Jumlah("pending"), 0);
    EXPECT_EQ(f->edtTotal->text(), "Rp. 40.000,00");
}

TEST_F(Kasir, AFailedSaveKeepsTheCartAndTheNextF11SavesOnce) {
    TfrmPenjualanPOS* f = Buka();
    f->IdPelanggan = MEMBER;
    Scan("8990002");
    Scan("8990002");
    conn().execute("CREATE TRIGGER tolak_jualdetail BEFORE INSERT ON jualdetail FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'baris ditolak'");
    Bayar("70000");
    conn().execute("DROP TRIGGER tolak_jualdetail");
    EXPECT_TRUE(messages.last().text.contains("baris ditolak"));
    EXPECT_EQ(f->Keranjang().size(), 2u);
    EXPECT_EQ(Jumlah("jual"), 0);
    EXPECT_EQ(Poin(MEMBER), D("100"));
    // A cancelled payment writes nothing.
    WhenModal<TfrmPembayaranKasir>([](TfrmPembayaranKasir*) { Tekan(Qt::Key_Escape); });
    Tekan(Qt::Key_F11);
    settle();
    EXPECT_EQ(Jumlah("jual"), 0);
    Bayar("70000");
    EXPECT_EQ(Jumlah("jual"), 1);
    EXPECT_EQ(Poin(MEMBER), D("102"));
    // An empty cart asks for lines.
    Tekan(Qt::Key_F11);
    EXPECT_EQ(messages.last().text, "Detail barang yang dijual harus diisi");
}

TEST_F(Kasir, SuggestionsWhileTypingAndPickedByKeys) {
    TfrmPenjualanPOS* f = Buka();
    // Typed text shows the items it matches once the typing pauses, by name.
    Ketik("barang");
    EXPECT_FALSE(f->dbg1->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([f] { return f->dbg1->isVisible(); }, 5000));
    ASSERT_EQ(f->qrySaran->rowCount(), 3);
    EXPECT_EQ(f->qrySaran->value(0, 0).toString(), "A");
    // Down into the list, Down to the second row, Enter takes it.
    Tekan(Qt::Key_Down);
    EXPECT_TRUE(f->dbg1->isAncestorOf(QApplication::focusWidget()));
    Tekan(Qt::Key_Down);
    Tekan(Qt::Key_Return);
    EXPECT_EQ(f->edtNama->text(), "Barang B");
    EXPECT_EQ(f->edtHarga->Nilai(), D("35000"));
    EXPECT_EQ(QApplication::focusWidget(), f->edtQty);
    EXPECT_FALSE(f->dbg1->isVisible());
    Tekan(Qt::Key_Return);
    EXPECT_EQ(Keranjang(f), QStringList{"1 B 1 Pcs 35000 "});
    // An exact key beats the list while the cursor stays in the code: "B" lists
    // Barang A first.
    Ketik("B");
    ASSERT_TRUE(QTest::qWaitFor([f] { return f->dbg1->isVisible(); }, 5000));
    EXPECT_EQ(f->qrySaran->value(0, 0).toString(), "A");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(f->edtNama->text(), "Barang B");
    EXPECT_EQ(QApplication::focusWidget(), f->edtNama);
    EXPECT_FALSE(f->dbg1->isVisible());
    // Text matching nothing shows no list.
    f->edtKode->setFocus();
    f->edtKode->clear();
    Ketik("zzz");
    QTest::qWait(1300);
    EXPECT_FALSE(f->dbg1->isVisible());
}

TEST_F(Kasir, ADeadlockVictimKeepsTheCartAndTheNextF11SavesOnce) {
    TfrmPenjualanPOS* f = Buka();
    KeranjangMember(f);
    // Another station holds the customer's row and has written much; when the
    // save waits for that row, the station asks for the item's running stock the
    // save holds: the server breaks the deadlock by rolling back the lighter
    // transaction, the save.
    conn().execute("CREATE TABLE IF NOT EXISTS beban_uji (id INT PRIMARY KEY) ENGINE=InnoDB");
    auto lain = storefixture::Station();
    lain->execute("SET SESSION innodb_lock_wait_timeout = 10");
    lain->startTransaction();
    lain->execute("INSERT INTO beban_uji (id) SELECT n FROM (WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL "
                  "SELECT n + 1 FROM s WHERE n < 900) SELECT n FROM s) x");
    lain->execute("SELECT totalpoin FROM pelanggan WHERE idpelanggan = 2 FOR UPDATE");
    const unsigned long sesi = conn().threadId();
    std::atomic<bool> korban{false};
    std::thread stasiun([&] {
        auto amat = storefixture::Station();
        // The save waits for the customer's row.
        const QString tunggu = QString("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1 "
                                       "AND INFO LIKE '%pelanggan%FOR UPDATE%'")
                                   .arg(sesi);
        for (int i = 0; i < 1000 && storefixture::Value(*amat, tunggu).toInt() == 0; ++i)
            QThread::msleep(10);
        try {
            lain->execute("SELECT stok FROM stokakhir WHERE kodebarang = 'B' AND idgudang = 1 FOR UPDATE");
        } catch (const db::DbError& e) {
            korban = e.code() == 1213; // the station itself was chosen
        }
        lain->rollback();
    });
    Bayar("70000");
    stasiun.join();
    conn().execute("DROP TABLE beban_uji");
    ASSERT_FALSE(korban.load());
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    EXPECT_TRUE(messages.last().text.contains("Kode : 1213")) << messages.last().text.toStdString();
    // Nothing committed; the lines and the rewards stay.
    EXPECT_EQ(Jumlah("jual"), 0);
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 0);
    EXPECT_EQ(Poin(MEMBER), D("100"));
    EXPECT_EQ(Keranjang(f), (QStringList{"1 B 1 Pcs 35000 ", "2 B 1 Pcs 35000 "}));
    ASSERT_EQ(f->Reward().size(), 1u);
    EXPECT_EQ(storefixture::Value(conn(), "SELECT COUNT(*) FROM jualdetailtempPOS").toInt(), 2);
    CekInvarian();
    // One more F11: one sale, earning and charging once.
    messages.clear();
    Bayar("70000");
    EXPECT_EQ(messages.texts(), QStringList{SSavedSuccessfully});
    EXPECT_EQ(Jumlah("jual"), 1);
    EXPECT_EQ(Jumlah("rewardpoin_penukaran"), 1);
    EXPECT_EQ(Poin(MEMBER), D("100") + D("2") - D("10"));
    CekInvarian();
}

TEST_F(Kasir, ALostCommitAnswerIsSavedOnceWithNoPaymentAskedAgain) {
    struct Case {
        const char* name;
        bool serverAway; // out of reach until the next F11
    };
    const int port = conn().port();
    for (const Case& c : {Case{"found at once", false}, Case{"found by the next F11", true}}) {
        SCOPED_TRACE(c.name);
        const int jual = Jumlah("jual"), detail = Jumlah("jualdetail"),
                  tukar = Jumlah("rewardpoin_penukaran");
        const Decimal poin = Poin(MEMBER) + D("2") - D("10");
        QFile::remove(tmp.filePath("nota.pdf"));
        messages.clear();
        TfrmPenjualanPOS* f = Buka();
        KeranjangMember(f);
        // The commit reaches the server, then the session dies before its answer is
        // read: the till cannot know the sale is stored.
        auto pembunuh = storefixture::Station();
        WhenModal<TfrmPembayaranKasir>([&](TfrmPembayaranKasir* d) {
            d->edtBayar->setFocus();
            d->edtBayar->selectAll();
            Ketik("70000");
            Tekan(Qt::Key_Return);
            storefixture::LoseCommitAnswer(conn(), *pembunuh, [&] {
                if (c.serverAway)
                    conn().setPort(testsupport::UnusedPort());
            });
            Tekan(Qt::Key_F11);
        });
        Tekan(Qt::Key_F11);
        settle();
        db::Connection::setStatementObserver({});
        // Read on another station: the till's own may have no server yet.
        EXPECT_EQ(storefixture::Value(*pembunuh, "SELECT COUNT(*) FROM jual").toInt(), jual + 1);
        EXPECT_EQ(
            storefixture::Value(*pembunuh,
                                QString("SELECT totalpoin FROM pelanggan WHERE idpelanggan = %1").arg(MEMBER))
                .toString(),
            poin.toString());
        if (c.serverAway) {
            EXPECT_EQ(messages.texts(), QStringList{"Database terputus, sedang mencoba koneksi ulang"});
            EXPECT_EQ(f->Keranjang().size(), 2u);
            EXPECT_EQ(f->Reward().size(), 1u);
            EXPECT_FALSE(QFile::exists(tmp.filePath("nota.pdf")));
            // The next F11 finds the sale stored: no payment asked.
            conn().setPort(port);
            messages.clear();
            QObject jaga;
            bool ditanya = false;
            auto* t = new QTimer(&jaga);
            QObject::connect(t, &QTimer::timeout, [&ditanya] {
                if (auto* d = qobject_cast<TfrmPembayaranKasir*>(QApplication::activeModalWidget())) {
                    ditanya = true;
                    d->close();
                }
            });
            t->start(10);
            Tekan(Qt::Key_F11);
            settle();
            EXPECT_FALSE(ditanya);
        }
        // Saved, printed and cleared, with nothing written again.
        EXPECT_EQ(messages.texts(), QStringList{SSavedSuccessfully});
        EXPECT_TRUE(QFile::exists(tmp.filePath("nota.pdf")));
        EXPECT_TRUE(f->Keranjang().empty());
        EXPECT_EQ(Jumlah("jual"), jual + 1);
        EXPECT_EQ(Jumlah("jualdetail"), detail + 2);
        EXPECT_EQ(Jumlah("rewardpoin_penukaran"), tukar + 1);
        EXPECT_EQ(Poin(MEMBER), poin);
        EXPECT_EQ(storefixture::Value(conn(), "SELECT COUNT(*) FROM rewardpoin_penukaran_temp").toInt(), 0);
        CekInvarian();
        // The sale after it takes the next number.
        Scan("8990003");
        Bayar("5000");
        EXPECT_EQ(Jumlah("jual"), jual + 2);
        EXPECT_EQ(storefixture::Value(conn(), "SELECT COUNT(DISTINCT nonota) FROM jual").toInt(), jual + 2);
        f->close();
        settle();
    }
}

TEST_F(Kasir, UnitAndBarterPickedInTheirCells) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("15"), D("10")}}, {"C", {D("5"), D("3")}}});
    conn().execute("INSERT INTO barang_barter (kodebarang) VALUES ('X')");
    Pengaturan[pgJualStokNol] = "0";
    TfrmPenjualanPOS* f = Buka();
    Scan("8990001");
    Scan("8990003");
    Ketik("8990001");
    Tekan(Qt::Key_Return);
    Ketik("4");
    Tekan(Qt::Key_Return);
    ASSERT_EQ(Keranjang(f), (QStringList{"1 A 1 Pcs 20000 ", "2 C 1 Pcs 5000 ", "3 A 4 Pcs 80000 "}));
    auto* v = f->dbgTemp->view();
    auto* m = f->dbgTemp->model();
    // The cart shows the newest line first: line 1 is the third row.
    Tekan(Qt::Key_F4);
    ASSERT_EQ(QApplication::focusWidget(), v);
    v->setCurrentIndex(m->index(2, 1));
    Tekan(Qt::Key_Right);
    ASSERT_EQ(v->currentIndex().column(), 2);
    // Space (or Alt+Down) opens the cell's list; a key moves in it and another
    // takes or drops.
    auto pilih = [&](int kolom, Qt::Key arah, Qt::Key akhir, bool altBawah = false) {
        v->setFocus();
        v->setCurrentIndex(m->index(2, kolom));
        if (altBawah)
            Tekan(Qt::Key_Down, Qt::AltModifier);
        else
            Tekan(Qt::Key_Space);
        auto* c = qobject_cast<QComboBox*>(QApplication::focusWidget());
        EXPECT_NE(c, nullptr);
        const int n = c ? c->count() : 0;
        Tekan(arah);
        Tekan(akhir);
        settle();
        return n;
    };
    // A box is 12 pieces, with the 4 of line 3 one more than the 15 on hand:
    // refused, the line as it was.
    EXPECT_EQ(pilih(2, Qt::Key_Down, Qt::Key_Return), 2);
    EXPECT_EQ(messages.last().text, "Stok barang tidak mencukupi");
    EXPECT_EQ(Keranjang(f)[0], "1 A 1 Pcs 20000 ");
    // Selling beyond the stock allowed: the line alone takes the box and its price.
    Pengaturan[pgJualStokNol] = "1";
    pilih(2, Qt::Key_Down, Qt::Key_Return);
    EXPECT_EQ(Keranjang(f), (QStringList{"1 A 1 Box 240000 ", "2 C 1 Pcs 5000 ", "3 A 4 Pcs 80000 "}));
    EXPECT_EQ(f->edtTotal->text(), "Rp. 325.000,00");
    // Esc drops a choice.
    pilih(2, Qt::Key_Up, Qt::Key_Escape);
    EXPECT_EQ(Keranjang(f)[0], "1 A 1 Box 240000 ");
    // The barter cell: a barter item, then "-" for none, on its line only.
    messages.clear();
    EXPECT_EQ(pilih(6, Qt::Key_Down, Qt::Key_Return, true), 2);
    EXPECT_EQ(Keranjang(f), (QStringList{"1 A 1 Box 240000 X", "2 C 1 Pcs 5000 ", "3 A 4 Pcs 80000 "}));
    pilih(6, Qt::Key_Up, Qt::Key_Return);
    EXPECT_EQ(Keranjang(f)[0], "1 A 1 Box 240000 ");
    EXPECT_TRUE(messages.texts().isEmpty());
    // A service holds no stock: under the stock limit its unit change is not refused.
    pilih(2, Qt::Key_Up, Qt::Key_Return);
    EXPECT_EQ(Keranjang(f)[0], "1 A 1 Pcs 20000 ");
    Pengaturan[pgJualStokNol] = "0";
    conn().execute("UPDATE barang SET grup = 'jasa' WHERE kodebarang = 'A'");
    pilih(2, Qt::Key_Down, Qt::Key_Return);
    EXPECT_EQ(Keranjang(f)[0], "1 A 1 Box 240000 ");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(Kasir, TheCartsEnterOrderAndTypedLines) {
    TfrmPenjualanPOS* f = Buka();
    Scan("8990002");
    Scan("8990001");
    auto* v = f->dbgTemp->view();
    auto* m = f->dbgTemp->model();
    auto kolom = [v] { return QApplication::focusWidget() == v ? v->currentIndex().column() : -1; };
    // F4 stands on the newest line's Qty; a quantity typed and Enter goes on to Harga
    // with the line and the total already following it.
    Tekan(Qt::Key_F4);
    ASSERT_EQ(kolom(), 1);
    Ketik("3");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(kolom(), 3);
    EXPECT_EQ(Keranjang(f), (QStringList{"1 B 1 Pcs 35000 ", "2 A 3 Pcs 60000 "}));
    EXPECT_EQ(f->edtTotal->text(), "Rp. 95.000,00");
    // A price typed over Harga, Enter to Diskon, Enter back to the code.
    Ketik("19000");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(kolom(), 4);
    EXPECT_EQ(Keranjang(f)[1], "2 A 3 Pcs 57000 ");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edtKode);
    // The rest of the order, on the older line: Nama Barang to Qty, Satuan to Harga,
    // Subtotal back to the code, Barang Barter to Nama Barang.
    const QList<std::pair<int, int>> urutan{{0, 1}, {2, 3}, {5, -1}, {6, 0}};
    for (const auto& [dari, ke] : urutan) {
        Tekan(Qt::Key_F4);
        v->setCurrentIndex(m->index(1, dari));
        Tekan(Qt::Key_Return);
        EXPECT_EQ(kolom(), ke) << dari;
        if (ke >= 0)
            EXPECT_EQ(v->currentIndex().row(), 1) << dari;
        else
            EXPECT_EQ(QApplication::focusWidget(), f->edtKode) << dari;
    }
    // A quantity typed and the grid left by a function key: F11 sells what it shows.
    Tekan(Qt::Key_F4);
    v->setCurrentIndex(m->index(1, 1));
    Ketik("2");
    Bayar("200000");
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, qty FROM jualdetail ORDER BY nourut"),
              (std::vector<QStringList>{{"B", "2.0000"}, {"A", "3.0000"}}));
}

TEST_F(Kasir, ACashierWithoutPricesSeesNoneWhateverReadsTheCart) {
    PosWindowTest::Kasir(NHakActions(), AllRights);
    TfrmPenjualanPOS* f = Buka();
    auto* v = f->dbgTemp->view();
    auto tersembunyi = [v] {
        return v->isColumnHidden(3) && v->isColumnHidden(4) && v->isColumnHidden(5) && !v->isColumnHidden(1);
    };
    EXPECT_TRUE(tersembunyi());
    Scan("8990001");
    EXPECT_TRUE(tersembunyi());
    Tekan(Qt::Key_F5);
    EXPECT_TRUE(tersembunyi());
    EXPECT_FALSE(f->edtHarga->isVisible());
    EXPECT_FALSE(f->edtTotal->isVisible());
    // Enter after Qty passes over the hidden price and discount, back to the code.
    Tekan(Qt::Key_F4);
    Ketik("2");
    Tekan(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->edtKode);
    EXPECT_EQ(Keranjang(f), QStringList{"1 A 2 Pcs 40000 "});
}

TEST_F(Kasir, F2ListsEveryCustomerOnTheSalesOwn) {
    TfrmPenjualanPOS* f = Buka();
    f->IdPelanggan = MEMBER;
    f->edtPelanggan->setText("Member");
    int baris = 0;
    QString kataKunci = "-";
    WhenModal<TfrmData>([&](TfrmData* d) {
        baris = d->qryDaftar->rowCount();
        kataKunci = d->edtKeyword->text();
        EXPECT_EQ(d->qryDaftar->asInteger("idpelanggan"), MEMBER);
        // Enter on the row it stands on takes it; then Umum by typing its name.
        d->dbgDaftar->view()->setFocus();
        Tekan(Qt::Key_Return);
    });
    Tekan(Qt::Key_F2);
    settle();
    EXPECT_EQ(baris, 2);
    EXPECT_EQ(kataKunci, "");
    EXPECT_EQ(f->IdPelanggan, MEMBER);
    WhenModal<TfrmData>([](TfrmData* d) {
        Ketik("umum");
        Tekan(Qt::Key_Return, Qt::ControlModifier);
    });
    Tekan(Qt::Key_F2);
    settle();
    EXPECT_EQ(f->IdPelanggan, UMUM);
    EXPECT_EQ(f->IdHarga, 1);
}

TEST_F(Kasir, TheItemsDiscountGoesToEveryLineOfIt) {
    TfrmPenjualanPOS* f = Buka();
    Scan("8990001");
    Scan("8990002");
    Ketik("8990001");
    Tekan(Qt::Key_Return);
    f->edtBonus->setValue(1);
    f->edtQty->setFocus();
    Tekan(Qt::Key_Return);
    Scan("8990001");
    ASSERT_EQ(f->Keranjang().size(), 4u);
    // The Diskon cell of the newest line of A: 10 % for every sold line of A; the
    // free line stays free, B keeps its price.
    WhenModal<TfrmDiskonPOS>([](TfrmDiskonPOS*) {
        Ketik("10");
        Tekan(Qt::Key_Return);
        Tekan(Qt::Key_S, Qt::ControlModifier);
    });
    auto* v = f->dbgTemp->view();
    Tekan(Qt::Key_F4);
    v->setCurrentIndex(f->dbgTemp->model()->index(0, 4));
    const QPoint sel = v->visualRect(v->currentIndex()).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, sel);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, sel);
    settle();
    EXPECT_EQ(Keranjang(f),
              (QStringList{"1 A 1 Pcs 18000 ", "2 B 1 Pcs 35000 ", "3 A 1 Pcs 0 ", "4 A 1 Pcs 18000 "}));
    EXPECT_EQ(f->edtTotal->text(), "Rp. 71.000,00");
    // A cart that cannot be written back says so and keeps the lines as they were.
    f->Connection().execute("DROP TEMPORARY TABLE jualdetailtempPOS");
    WhenModal<TfrmDiskonPOS>([](TfrmDiskonPOS*) {
        Ketik("50");
        Tekan(Qt::Key_Return);
        Tekan(Qt::Key_S, Qt::ControlModifier);
    });
    v->setFocus();
    Tekan(Qt::Key_Space);
    settle();
    EXPECT_TRUE(messages.last().text.startsWith("Tidak bisa mengubah diskon\r\nPesan kesalahan : "))
        << messages.last().text;
    EXPECT_EQ(messages.last().kind, MessageKind::Warning);
    EXPECT_EQ(Keranjang(f)[0], "1 A 1 Pcs 18000 ");
}

TEST_F(Kasir, ThePictureFollowsTheSettings) {
    QTemporaryDir gambar;
    const QString semula = ImagesPath;
    ImagesPath = gambar.path() + "/";
    QImage merah(40, 20, QImage::Format_RGB32);
    merah.fill(Qt::red);
    ASSERT_TRUE(merah.save(gambar.filePath("kasir.png")));
    QImage biru(20, 40, QImage::Format_RGB32);
    biru.fill(Qt::blue);
    ASSERT_TRUE(biru.save(gambar.filePath("toko.png")));
    auto warna = [](TfrmPenjualanPOS* f) {
        const QPixmap p = f->JvImage1->pixmap();
        return p.isNull() ? QColor() : p.toImage().pixelColor(p.width() / 2, p.height() / 2);
    };
    // No setting: the images folder's kasir.png.
    Pengaturan[pgImgKasir] = QString();
    TfrmPenjualanPOS* f = Buka();
    EXPECT_EQ(f->JvImage1->toolTip(), "Double klik untuk merubah gambar");
    EXPECT_EQ(warna(f), QColor(Qt::red));
    // A double click opens the settings; the picture they name shows at once.
    int dibuka = 0;
    TfrmPenjualanPOS::PengaturanProgram = [&] {
        ++dibuka;
        Pengaturan[pgImgKasir] = gambar.filePath("toko.png");
    };
    QTest::mouseDClick(f->JvImage1, Qt::LeftButton);
    EXPECT_EQ(dibuka, 1);
    EXPECT_EQ(warna(f), QColor(Qt::blue));
    // A setting naming a missing file shows none, not the folder's picture.
    TfrmPenjualanPOS::PengaturanProgram = [&] { Pengaturan[pgImgKasir] = gambar.filePath("hilang.png"); };
    QTest::mouseDClick(f->JvImage1, Qt::LeftButton);
    EXPECT_FALSE(warna(f).isValid());
    TfrmPenjualanPOS::PengaturanProgram = {};
    Pengaturan[pgImgKasir] = QString();
    ImagesPath = semula;
}

} // namespace penjualanposwindow_test
