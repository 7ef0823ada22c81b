// The purchase list as a user works it: the posting toggle, delete and reprint by
// keyboard and buttons, the rights that choose prices and templates, and the
// picker's data.
#include "purchasing/PembelianUnit.h"
#include "purchasing/forms/DataBeliUnit.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace databeli_test {

namespace {

// The saved purchases carry this date, and SetUp sets both the server time and the computer clock
// to it, so the results don't depend on the day the tests run.
const QDate TGL(2026, 5, 4);

// Each test starts from emptied purchase, stock and payment tables plus one unit, one supplier and
// the items A and B. Simpan stores a purchase through the real save routine, Buka opens the list
// on it, and Nilai reads back what the database holds, so a test can compare the window with the
// stored row. Messages raised on the way collect in rec, which also supplies the queued answers to
// questions.
class DataBeli : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    // Guarded pointers: a window that a test has already deleted reads as null here, so TearDown
    // doesn't delete it twice.
    QList<QPointer<QWidget>> opened;
    db::Connection* conn = nullptr;

    void SetUp() override {
        storefixture::Install();
        conn = KsDB->FDBCon;
        // With the key checks off the tables can be emptied in any order, though some rows refer
        // to others; the checks come back on before the new rows go in.
        conn->execute("SET FOREIGN_KEY_CHECKS = 0");
        for (const char* t : {"kartu_stok", "stokakhir", "barang_hpp", "barang_hpp_pakai", "barang_hpp_minus",
                              "belidetail", "beli", "pembayaran_penyelesaian", "jurnalbatal", "barang_satuan",
                              "barang", "satuan", "supplier"})
            conn->execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        conn->execute("SET FOREIGN_KEY_CHECKS = 1");
        conn->execute("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs')");
        conn->execute("INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')");
        conn->execute("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                      "('A', 'A', 'Barang A', 'Barang', 1, 10), ('B', 'B', 'Barang B', 'Barang', 1, 10)");
        EnsureNumbering(*conn);
        CurrentUser = TUser{};
        CurrentUser.IdUser = 1;
        CurrentUser.Nama = QStringLiteral("Budi");
        // Full rights on menu 22 are the default for these tests; the rights test replaces them
        // before it opens a list.
        CurrentUser.Hak[22] = AllRights;
        KsDB->SetServerTime(QDateTime(TGL, QTime(9, 0)));
        SetComputerClock([] { return QDateTime(TGL, QTime(9, 0)); });
    }
    void TearDown() override {
        for (auto& w : opened)
            delete w.data();
        SetComputerClock({});
    }
    // Saves a one-line purchase of 3 units at 10, so its total is 30, and returns its number. The
    // purchase comes back already posted, which is why tests that need to edit or delete it unpost
    // it first.
    QString Simpan(const char* kode, int termin = 1) {
        TBeli b;
        b.Tanggal = TGL;
        b.IdSupplier = 1;
        b.IdKaryawan = 1;
        b.IdGudang = 1;
        b.IdTermin = termin;
        TBarisBeli l;
        l.KodeBarang = QString::fromLatin1(kode);
        l.Qty = Decimal(3);
        l.IdSatuan = 1;
        l.HargaBeli = Decimal(10);
        b.Baris = {l};
        return SimpanBeli(*conn, b, TGL);
    }
    TfrmDataBeli* Buka() { return testsupport::OpenList<TfrmDataBeli>(opened); }
    QVariant Nilai(const QString& sql) { return testsupport::FirstValue(conn, sql); }
};

TEST_F(DataBeli, PostingToggleByKeyboardFollowsTheStoredFlags) {
    const QString no = Simpan("A");
    auto* f = Buka();
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_EQ(f->qryDetail->rowCount(), 1);
    EXPECT_EQ(f->_Posting->text(), QStringLiteral("&Unposting"));
    EXPECT_FALSE(f->_Ubah->isEnabled());
    EXPECT_FALSE(f->_Hapus->isEnabled());
    testsupport::KeyInFocus(f, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(Nilai("SELECT posting FROM beli").toInt(), 0);
    EXPECT_EQ(f->_Posting->text(), QStringLiteral("&Posting"));
    EXPECT_EQ(f->btnPosting->text(), QStringLiteral("&Posting"));
    EXPECT_TRUE(f->_Ubah->isEnabled());
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('\n').toStdString();
    // Another station posts it meanwhile: the list's cached row is refused.
    PostingPembelian(*storefixture::Station(), no, TGL);
    // The list still holds the row as unposted, so the key asks for posting. The stored flag wins:
    // one message appears, and the caption changes to "&Unposting" because the row is read again.
    testsupport::KeyInFocus(f, Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, QStringLiteral("Transaksi sudah diposting"));
    EXPECT_EQ(f->_Posting->text(), QStringLiteral("&Unposting"));
    // A paid purchase cannot be unposted: the action is off.
    conn->execute("UPDATE beli SET pembayaran = 1");
    // The flag was changed by SQL behind the window, so the list must be read again before its
    // actions can follow it.
    f->_Refresh->trigger();
    EXPECT_FALSE(f->_Posting->isEnabled());
    // A trade-in purchase: the warning, nothing changes.
    conn->execute("UPDATE beli SET pembayaran = 0");
    conn->execute("UPDATE belidetail SET status = 'TT'");
    f->_Refresh->trigger();
    f->_Posting->trigger();
    EXPECT_EQ(rec.last().text, QStringLiteral("Barang TT dapat dirubah melalui penjualan"));
    EXPECT_EQ(Nilai("SELECT posting FROM beli").toInt(), 1);
}

TEST_F(DataBeli, DeleteAsksAndRefusesAPurchaseAPaymentRefersTo) {
    const QString dirujuk = Simpan("A", 2);
    const QString bebas = Simpan("B");
    // Delete is disabled on a posted purchase, so both are unposted before the list opens.
    UnpostingPembelian(*conn, dirujuk);
    UnpostingPembelian(*conn, bebas);
    // The test writes no payment BY1, so the key checks are off while this lone allocation row
    // goes in.
    conn->execute("SET FOREIGN_KEY_CHECKS = 0");
    conn->execute(
        "INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) VALUES ('BY1', 1, '" +
        dirujuk + "', 5)");
    conn->execute("SET FOREIGN_KEY_CHECKS = 1");
    auto* f = Buka();
    // Delete acts on the current row, so the cursor is placed on the intended purchase first.
    ASSERT_TRUE(f->qryDaftar->locate("nofaktur", dirujuk));
    // The answer has to be queued before the key, because the question is asked and answered while
    // the key is being handled.
    rec.queueAnswers({true});
    testsupport::KeyInFocus(f, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(),
              (QStringList{"Yakin ingin menghapus data?", "Data sudah digunakan, jadi tidak bisa dihapus"}));
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM beli").toInt(), 2);
    rec.clear();
    ASSERT_TRUE(f->qryDaftar->locate("nofaktur", bebas));
    // Answering no must leave both purchases stored; the yes that follows removes only the
    // unreferenced one.
    rec.queueAnswers({false});
    f->_Hapus->trigger();
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM beli").toInt(), 2);
    rec.queueAnswers({true});
    f->_Hapus->trigger();
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM beli WHERE nofaktur = '" + bebas + "'").toInt(), 0);
    EXPECT_EQ(f->qryDaftar->rowCount(), 1);
}

// Right 23 alone: no prices, the "Khusus" template, no reprint of the note.
TEST_F(DataBeli, RightTwentyThreeHidesPricesAndTheReprint) {
    Simpan("A");
    struct Kasus {
        int Menu;
        bool Harga;
        QString Template;
    };
    for (const Kasus& k :
         {Kasus{22, true, "DataPembelianBarang.fr3"}, Kasus{23, false, "DataPembelianKhusus.fr3"}}) {
        SCOPED_TRACE(k.Menu);
        // All rights are cleared before one is granted, so that menu 23 is really held alone and
        // nothing remains from the previous case.
        CurrentUser.Hak = {};
        CurrentUser.Hak[k.Menu] = AllRights;
        rec.clear();
        auto* f = Buka();
        EXPECT_EQ(f->HakUmum, k.Harga);
        ASSERT_TRUE(f->Report);
        EXPECT_TRUE(f->Report->FileName.endsWith(k.Template)) << f->Report->FileName.toStdString();
        // Finds the column by its field name rather than its position. A field with no column at
        // all counts as hidden.
        auto tersembunyi = [](db::Grid* g, const char* field) {
            for (int i = 0; i < g->model()->columnCount(); ++i)
                if (g->model()->headerData(i, Qt::Horizontal, db::GridModel::FieldNameRole).toString() ==
                    QLatin1String(field))
                    return g->view()->isColumnHidden(i);
            return true;
        };
        EXPECT_EQ(tersembunyi(f->dbgDaftar, "tempo"), !k.Harga);
        EXPECT_EQ(tersembunyi(f->dbgDaftar, "disktotal"), !k.Harga);
        EXPECT_EQ(tersembunyi(f->DBGridEh2, "hargabeli"), !k.Harga);
        EXPECT_EQ(tersembunyi(f->DBGridEh2, "subtotalDetail"), !k.Harga);
        // Since a missing column would read as hidden, this also proves that the total has a
        // column and stays visible under either right.
        EXPECT_FALSE(tersembunyi(f->dbgDaftar, "total"));
        if (!k.Harga) {
            // Triggering a disabled action does nothing, so it is enabled by force to reach the
            // refusal inside its handler.
            f->_Reprint->setEnabled(true);
            f->_Reprint->trigger();
            EXPECT_EQ(rec.last().text, QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        }
        // Closes this case's window before the next one opens under different rights.
        delete f;
    }
}

// The picker: no trade-in purchase and no period; the chosen row comes back.
TEST_F(DataBeli, ThePickerOffersNoTradeInPurchase) {
    const QString biasa = Simpan("A");
    const QString tt = Simpan("B");
    conn->execute("UPDATE belidetail SET status = 'TT' WHERE nofaktur = '" + tt + "'");
    conn->execute("UPDATE beli SET tanggal = '2020-01-01'"); // long before the month shown
    QStringList ditawarkan;
    // Starts as the opposite of what is expected, so the check below fails if the timer's code
    // never reaches the picker.
    bool opsi = true;
    // PilihDataBeli blocks until the picker closes, so this is queued beforehand and runs inside
    // the picker's own event loop. It may capture the locals by reference because they outlive
    // that call.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TfrmDataBeli*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        for (int r = 0; r < w->qryDaftar->rowCount(); ++r)
            ditawarkan << w->qryDaftar->value(r, w->qryDaftar->fieldIndex("nofaktur")).toString();
        // Read before the choice, since choosing closes the picker and its panel would then be
        // invisible in any case.
        opsi = w->pnlOption->isVisible();
        w->_Pilih->trigger();
    });
    const TDataBeli d = PilihDataBeli(QString());
    EXPECT_EQ(ditawarkan, QStringList{biasa});
    EXPECT_FALSE(opsi);
    EXPECT_EQ(d.nofaktur, biasa);
    EXPECT_EQ(d.namasupplier, QStringLiteral("Pemasok"));
    // 3 units at 10 from Simpan.
    EXPECT_EQ(d.total, Decimal(30));
}

} // namespace

} // namespace databeli_test
