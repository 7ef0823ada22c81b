// The purchase return as a user works it: started from the purchase list's
// "&Retur", lines typed by keyboard with the limit following the unit, the
// refusals before the save, a failed save keeping the window, a loaded return, and
// the return list's toggle, delete and rights.
#include "BeliFormFixture.h"
#include "inventory/InvarianStok.h"
#include "platform/DbGrid.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/ReturBeliSimpan.h"
#include "purchasing/forms/DataBeliUnit.h"
#include "purchasing/forms/DataReturBeliUnit.h"
#include "purchasing/forms/ReturBeliUnit.h"
#include "support/EntryWindows.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace returbeliwindow_test {

namespace {

using beliform::DUS;
using beliform::PCS;
using beliform::TGL;
enum { kKode, kNama, kQty, kQtyBeli, kSatuan, kMemo };

void settle() {
    testsupport::Settle();
}

class ReturBeliWindow : public beliform::BeliFormTest {
protected:
    int segar = 0;

    // A posted purchase of 3 "dus" of A and 10 PCS of B.
    QString Beli() {
        TBeli b;
        b.Tanggal = TGL;
        b.IdSupplier = 1;
        b.IdKaryawan = 1;
        b.IdGudang = 1;
        b.IdTermin = 1;
        TBarisBeli a;
        a.KodeBarang = "A";
        a.Qty = Decimal(3);
        a.IdSatuan = DUS;
        a.HargaBeli = Decimal(120);
        TBarisBeli bb = a;
        bb.KodeBarang = "B";
        bb.Qty = Decimal(10);
        bb.IdSatuan = PCS;
        bb.HargaBeli = Decimal(10);
        b.Baris = {a, bb};
        return SimpanBeli(*conn, b, TGL);
    }
    // The entry window as its opener shows it (not modally).
    TfrmReturBeli* Entri(const QString& key = {}, const QString& noFaktur = {}) {
        return testsupport::OpenEntry<TfrmReturBeli>(
            key, [this] { ++segar; }, [&](TfrmReturBeli& f) { f.NoFakturAwal = noFaktur; });
    }
    static void Ketik(db::Grid* g, int kolom, const QString& text) {
        testsupport::TypeInCell(g, kolom, text);
    }
    static void Tekan(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        testsupport::Press(w, k, m);
    }
    // A stored return of one line of the purchase.
    QString Retur(const QString& noFaktur, const char* kode, int qty, int satuan) {
        TReturBeli r;
        r.Tanggal = TGL;
        r.NoFaktur = noFaktur;
        r.IdKaryawan = 1;
        r.IdGudang = 1;
        r.IdUser = 1;
        r.Baris = {{QString::fromLatin1(kode), Decimal(qty), satuan, QVariant()}};
        return SimpanReturPembelian(*conn, r);
    }
    QVariant Nilai(const QString& sql) { return testsupport::FirstValue(conn, sql); }
    void CekInvarian() { EXPECT_EQ(CekInvarianStok(*conn).join('\n'), QString()); }
};

// From the purchase list: "&Retur" on a posted purchase with the add right of the
// return menu; a trade-in purchase is refused; an unposted one has it off.
TEST_F(ReturBeliWindow, ThePurchaseListStartsAReturnOfItsPurchase) {
    const QString p = Beli();
    QStringList dibuka;
    const auto asli = TfrmDataBeli::BukaRetur;
    TfrmDataBeli::BukaRetur = [&](const QString& no, std::function<void()>) { dibuka << no; };
    auto* f = testsupport::OpenList<TfrmDataBeli>(opened);
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_TRUE(f->_Retur->isVisible());
    EXPECT_TRUE(f->_Retur->isEnabled());
    f->_Retur->trigger();
    EXPECT_EQ(dibuka, QStringList{p});
    CurrentUser.Hak[27] = NHakActions(haStatus);
    f->_Retur->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    CurrentUser.Hak[27] = AllRights;
    conn->execute("UPDATE belidetail SET status = 'TT' WHERE kodebarang = 'B'");
    f->_Refresh->trigger();
    rec.clear();
    f->_Retur->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"Barang TT tidak bisa di retur"});
    conn->execute("UPDATE belidetail SET status = '-'");
    UnpostingPembelian(*conn, p);
    f->_Refresh->trigger();
    EXPECT_FALSE(f->_Retur->isEnabled());
    EXPECT_EQ(dibuka.size(), 1);
    TfrmDataBeli::BukaRetur = asli;
}

// Keyboard only: a new line, the item's code, a quantity above the limit cut back,
// the base unit raising the limit twelvefold, Ctrl+S; then the window is empty
// for the next return and the list was told.
TEST_F(ReturBeliWindow, AReturnByKeyboardWithTheLimitFollowingTheUnit) {
    const QString p = Beli();
    auto* f = Entri({}, p);
    EXPECT_EQ(f->windowTitle(), "Retur Beli");
    EXPECT_EQ(f->edtNoFaktur->text(), p);
    EXPECT_EQ(f->edtSupplier->text(), "Pemasok");
    EXPECT_EQ(f->edtAlamat->text(), "Jl. Raya 1");
    EXPECT_EQ(f->edtGudangRetur->text(), "Toko");
    EXPECT_FALSE(f->btnCariGudangRetur->isVisible());
    EXPECT_EQ(f->edtKaryawan->text(), "Budi");
    Tekan(f->dbgTemp->view(), Qt::Key_Insert);
    Ketik(f->dbgTemp, kKode, "a");
    ASSERT_EQ(f->qryTemp->value("kodebarang").toString(), "A");
    EXPECT_EQ(f->qryTemp->value("satuan").toString(), "dus");
    EXPECT_EQ(f->qryTemp->asDecimal("qtybeli"), Decimal(3));
    Ketik(f->dbgTemp, kQty, "5");
    EXPECT_EQ(rec.texts(), QStringList{"Qty melebihi stok penjualan"});
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), Decimal(3));
    Ketik(f->dbgTemp, kSatuan, "Pcs");
    EXPECT_EQ(f->qryTemp->asDecimal("qtybeli"), Decimal(36));
    EXPECT_EQ(f->qryTemp->value("idsatuan").toInt(), PCS);
    Ketik(f->dbgTemp, kQty, "24");
    Ketik(f->dbgTemp, kMemo, "it's \\ null");
    f->edtMemo->setPlainText(QStringLiteral("\"null\" ñ"));
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList{"Your data has been saved successfully."});
    EXPECT_EQ(segar, 1);
    EXPECT_EQ(Nilai("SELECT CONCAT(qty, '|', idsatuan, '|', memo) FROM returbeli_detail").toString(),
              "24.0000|1|it's \\ null");
    EXPECT_EQ(Nilai("SELECT memo FROM returbeli").toString(), QStringLiteral("\"null\" ñ"));
    EXPECT_EQ(Nilai("SELECT stok FROM stokakhir WHERE kodebarang = 'A'").toString(), "12");
    EXPECT_EQ(f->qryTemp->rowCount(), 0);
    EXPECT_TRUE(f->edtNoFaktur->text().isEmpty());
    CekInvarian();
    // What is left: 1 "dus".
    EXPECT_EQ(SisaReturBeli(*conn, p).front().SisaDalam(DUS), Decimal(1));
}

// The required fields in their order, an item lookup without a purchase, and a
// save the server refuses: the message, the window open with its lines, nothing
// written; the next save goes through.
TEST_F(ReturBeliWindow, RefusalsAndAFailedSaveKeepTheWindow) {
    const QString p = Beli();
    auto* f = Entri();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList{"Nomor Faktur Pembelian harus diisi"});
    rec.clear();
    Tekan(f->dbgTemp->view(), Qt::Key_Insert);
    Ketik(f->dbgTemp, kKode, "B");
    EXPECT_EQ(rec.texts(), QStringList{"No.Nota Pembelian harus diisi"});
    TKepalaReturBeli k = KepalaDariBeli(*conn, p);
    f->SetBeli(k);
    f->IdKaryawan = QVariant();
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList{"Karyawan harus diisi"});
    f->IdKaryawan = 1;
    Ketik(f->dbgTemp, kKode, "B");
    ASSERT_EQ(f->qryTemp->value("kodebarang").toString(), "B");
    Ketik(f->dbgTemp, kQty, "4");
    conn->execute("CREATE TRIGGER gagal BEFORE INSERT ON returbeli_detail FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'");
    rec.clear();
    f->btnSimpan->click();
    settle();
    conn->execute("DROP TRIGGER gagal");
    ASSERT_EQ(rec.count(), 1);
    EXPECT_NE(rec.last().text.indexOf("ditolak"), -1) << rec.last().text.toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->qryTemp->rowCount(), 1);
    EXPECT_EQ(f->edtNoFaktur->text(), p);
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM returbeli").toInt(), 0);
    EXPECT_EQ(Nilai("SELECT retur FROM beli").toInt(), 0);
    EXPECT_EQ(segar, 0);
    rec.clear();
    f->btnSimpan->click();
    settle();
    EXPECT_EQ(rec.texts(), QStringList{"Your data has been saved successfully."});
    EXPECT_EQ(Nilai("SELECT retur FROM beli").toInt(), 1);
    CekInvarian();
}

// A loaded unposted return: its purchase fixed, its lines with the limit that
// leaves it out, saved again posted; a posted one loaded and saved is refused.
TEST_F(ReturBeliWindow, ALoadedReturnIsNotCountedAgainstItself) {
    const QString p = Beli();
    const QString no = Retur(p, "B", 6, PCS);
    UnpostingReturPembelian(*conn, no);
    auto* f = Entri(no);
    EXPECT_FALSE(f->btnCariNoFaktur->isVisible());
    EXPECT_EQ(f->NoReturBeli, no);
    ASSERT_EQ(f->qryTemp->rowCount(), 1);
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), Decimal(6));
    EXPECT_EQ(f->qryTemp->asDecimal("qtybeli"), Decimal(10));
    Ketik(f->dbgTemp, kQty, "10");
    EXPECT_EQ(rec.count(), 0);
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList{"Your data has been saved successfully."});
    EXPECT_EQ(
        Nilai("SELECT CONCAT(posting, '|', (SELECT qty FROM returbeli_detail)) FROM returbeli").toString(),
        "1|10.0000");
    // Loaded again while posted (a stale window): the save is refused.
    UnpostingReturPembelian(*conn, no);
    auto* g = Entri(no);
    PostingReturPembelian(*conn, no, "1");
    rec.clear();
    Tekan(g, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList{"Transaksi sudah diposting"});
    EXPECT_TRUE(g->isVisible());
    CekInvarian();
}

// The return list: its rows and lines, the toggle needs the edit right, delete
// asks and clears the purchase's flag, "&Retur Beli" opens a new entry.
TEST_F(ReturBeliWindow, TheReturnList) {
    const QString p = Beli();
    const QString no = Retur(p, "A", 1, DUS);
    QStringList dibuka;
    const auto asli = TfrmDataReturBeli::BukaEntri;
    TfrmDataReturBeli::BukaEntri = [&](const QString& key, std::function<void()>) { dibuka << key; };
    auto* f = testsupport::OpenList<TfrmDataReturBeli>(opened);
    EXPECT_EQ(f->windowTitle(), "Data Retur Beli");
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_EQ(f->qryDaftar->value("namasupplier").toString(), "Pemasok");
    EXPECT_EQ(f->qryDtl->rowCount(), 1);
    EXPECT_EQ(f->_Posting->text(), "&Unposting");
    EXPECT_FALSE(f->_Ubah->isEnabled());
    EXPECT_FALSE(f->_Hapus->isEnabled());
    CurrentUser.Hak[27] = NHakActions(haStatus | haTambah);
    f->SetRights(27);
    f->_Posting->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    EXPECT_EQ(Nilai("SELECT posting FROM returbeli").toInt(), 1);
    CurrentUser.Hak[27] = AllRights;
    f->SetRights(27);
    rec.clear();
    f->_Posting->trigger();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('\n').toStdString();
    EXPECT_EQ(f->_Posting->text(), "&Posting");
    EXPECT_TRUE(f->_Hapus->isEnabled());
    CekInvarian();
    f->_Retur->trigger();
    f->_Ubah->trigger();
    EXPECT_EQ(dibuka, (QStringList{QString(), no}));
    rec.queueAnswers({true});
    f->_Hapus->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"Yakin ingin menghapus data?"});
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    EXPECT_EQ(Nilai("SELECT retur FROM beli").toInt(), 0);
    CekInvarian();
    TfrmDataReturBeli::BukaEntri = asli;
}

} // namespace

} // namespace returbeliwindow_test
