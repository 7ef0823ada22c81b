// The return entry and list, the shift closing and the cashier reports, driven by
// keys with every message recorded.
#include "PosWindow.h"
#include "forms/EditAngka.h"
#include "inventory/forms/OpsiPilihan.h"
#include "inventory/forms/SortirPanel.h"
#include "platform/DbGrid.h"
#include "platform/report/ReportPreview.h"
#include "sales/ReturJualSimpan.h"
#include "sales/forms/DataJualUnit.h"
#include "sales/forms/DataReturJualUnit.h"
#include "sales/forms/LapKasirUnit.h"
#include "sales/forms/LaporanJualUnit.h"
#include "sales/forms/LaporanKasirUnit.h"
#include "sales/forms/PenjualanPOSUnit.h"
#include "sales/forms/ReturJualUnit.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace returkasirwindow_test {

using namespace postest;

namespace {

// The tests put purchases and sales straight into the database, drive the windows with keys,
// clicks and direct calls, then compare the recorded messages, the window's state and the stored
// rows. A modal window blocks the call that opens it, so its steps sit in a callback registered
// before that call, and what is needed afterwards travels in captured locals. Answers to questions
// are queued before the key that raises them. This one moment serves as server time and computer
// time, so that sales, returns and report periods fall on the same day.
const QDateTime Sekarang(QDate(2026, 12, 17), QTime(15, 0));

// Adds to the cashier fixture what returns and closings need: empty tables, a second cashier, the
// fixed clock and two more menu rights, with helpers to make a sale and to type into a grid.
class ReturKasir : public PosWindowTest {
protected:
    void SetUp() override {
        // Return lines refer to their header by noreturjual, so they are deleted before the
        // headers.
        for (const char* t : {"returjual_detail", "returjual", "lapkasir"})
            conn().execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        PosWindowTest::SetUp();
        // PilihUser is a static hook that the shift closing test replaces with its own lambda, so
        // it is handed to kept before a test body can change it.
        kept.keep(TfrmLapKasir::PilihUser);
        kept.keep(TfrmReturJual::PilihBarang);
        // IGNORE lets every test run this insert although user 3 may already be there from an
        // earlier one. That user is the one the closing is handed over to.
        conn().execute("INSERT IGNORE INTO user (iduser, uname, nama, idlevel, aktif) "
                       "VALUES (3, 'kasir2', 'Kasir Dua', 2, 1)");
        // Sales and returns are dated by the server, reports by the computer. Both clocks must
        // give the same day, or the reports would open on a period without the sales.
        KsDB->SetServerTime(Sekarang);
        // The cashier reports open on the computer's today: the day of the sales.
        SetComputerClock([] { return Sekarang; });
        // This has to follow the base SetUp, which builds CurrentUser anew with rights on menus 20
        // and 21 only. Set earlier, these two would be lost.
        CurrentUser.Hak[26] = AllRights;
        CurrentUser.Hak[41] = AllRights;
    }
    void TearDown() override {
        // The empty function takes the place of the fixed clock, so the clock does not carry over
        // into the next test.
        SetComputerClock({});
        PosWindowTest::TearDown();
    }
    // Buys 20 pieces of A at cost 10, sells qty of them at 20,000 for cash and returns the sale's
    // invoice number. With the default of 5 the stock stands at 15 afterwards.
    QString JualA(const char* qty = "5") {
        Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("20"), D("10")}}});
        const std::vector<TBarisPOS> cart{Baris(1, "A", D(qty), D("20000"))};
        return Jual(conn(), Kepala(), cart, Tunai(cart, SubTotalPOS(cart)));
    }
    // Makes the cell in column kolom of the query's current record the current one. A negative
    // recNo is raised to 0, so the row asked for is never below the first.
    static void KeSel(db::Grid* g, int kolom) {
        g->view()->setFocus();
        g->view()->setCurrentIndex(g->model()->index(std::max(0, g->query()->recNo()), kolom));
    }
    // Types into the current cell of a grid and commits it with Enter: the first key
    // opens the cell's editor, the rest go into it.
    static void KetikSel(db::Grid* g, const QString& text) {
        QTableView* v = g->view();
        v->setFocus();
        QTest::keyClicks(v, text.left(1));
        // The first key has moved the focus into the editor it opened, so the rest of the text is
        // sent there. Sent to the view, it would go to the grid and not to the open editor.
        QWidget* editor = QApplication::focusWidget();
        if (editor && text.size() > 1)
            QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor ? editor : v, Qt::Key_Return);
        // One settle runs three rounds of events, so work queued by the commit gets six before the
        // caller reads the query.
        settle();
        settle();
    }
};

} // namespace

TEST_F(ReturKasir, AReturnFromTheSaleByKeysAlone) {
    const QString nota = JualA();
    int disegarkan = 0;
    WhenModal<TfrmReturJual>([&](TfrmReturJual* f) {
        EXPECT_EQ(f->edtNoNota->text(), nota);
        EXPECT_EQ(f->IdGudangRetur.toInt(), G1);
        f->chkCetakNota->setChecked(false);
        KeSel(f->dbgTemp, 0);
        QTest::keyClick(f->dbgTemp->view(), Qt::Key_Insert); // a new line
        settle();
        KetikSel(f->dbgTemp, "A");
        // Entering the code alone fills qtyjual with the 5 pieces sold on this invoice, the
        // ceiling for the quantity returned.
        EXPECT_EQ(f->qryTemp->value(QStringLiteral("qtyjual")).value<Decimal>(), D("5"));
        KeSel(f->dbgTemp, 2);
        // 7 is above the 5 sold: the window reports it and puts the quantity at 5 instead of
        // keeping 7 or clearing the cell.
        KetikSel(f->dbgTemp, "7");
        EXPECT_EQ(messages.texts(), QStringList{"Qty melebihi stok penjualan"});
        EXPECT_EQ(f->qryTemp->value(QStringLiteral("qty")).value<Decimal>(), D("5"));
        KeSel(f->dbgTemp, 2);
        KetikSel(f->dbgTemp, "2");
        // The quote, the backslash and the accented letter must reach the memo column unchanged,
        // which the row comparison at the end checks.
        f->edtMemo->setPlainText(QStringLiteral("O'Brien \\ é"));
        Tekan(Qt::Key_S, Qt::ControlModifier);
        settle();
        // Saved, then cleared for the next return.
        EXPECT_TRUE(f->NoNota.isEmpty());
        // The cleared window has no lines to lose, so Esc closes it without a question. The
        // message list below, with just the refusal and the success, confirms that.
        Tekan(Qt::Key_Escape);
        settle();
    });
    // The callback counts the refreshes the opener is asked for: one for the whole visit, though
    // it holds a save and a close.
    ShowReturJual(QString(), nota, [&] { ++disegarkan; });
    EXPECT_EQ(messages.texts(), (QStringList{"Qty melebihi stok penjualan", SSavedSuccessfully}));
    EXPECT_EQ(disegarkan, 1);
    EXPECT_EQ(Rows(conn(), "SELECT r.nonota, r.memo, r.posting, d.kodebarang, d.qty FROM returjual r "
                           "JOIN returjual_detail d ON d.noreturjual = r.noreturjual"),
              (std::vector<QStringList>{{nota, "O'Brien \\ é", "1", "A", "2.0000"}}));
    // 20 bought, 5 sold and 2 returned leave 17.
    EXPECT_EQ(Stok("A"), D("17"));
    CekInvarian();
}

// Esc on a return with its lines typed asks first: No keeps the lines, Yes drops
// them with the window.
TEST_F(ReturKasir, EscOnTypedLinesAsksBeforeDroppingThem) {
    const QString nota = JualA();
    bool tetap = false;
    WhenModal<TfrmReturJual>([&](TfrmReturJual* f) {
        KeSel(f->dbgTemp, 0);
        QTest::keyClick(f->dbgTemp->view(), Qt::Key_Insert);
        settle();
        KetikSel(f->dbgTemp, "A");
        ASSERT_EQ(f->qryTemp->rowCount(), 1);
        // The answers are used in order: No for the first Esc, Yes for the second.
        messages.queueAnswers({false, true});
        Tekan(Qt::Key_Escape);
        settle();
        // Taken before the second Esc, while the window must still be up with its line, and
        // checked once the modal run has ended.
        tetap = f->isVisible() && f->qryTemp->rowCount() == 1;
        Tekan(Qt::Key_Escape);
        settle();
    });
    ShowReturJual(QString(), nota, [] {});
    EXPECT_TRUE(tetap);
    EXPECT_EQ(messages.texts(), QStringList(2, TfrmTransaksi::SBatalkanTransaksi));
    EXPECT_EQ(Jumlah("returjual"), 0);
}

// Opens the return without an invoice and meets the obstacles in the order the save checks them:
// invoice number, warehouse, then a database error. After each one the same window must still be
// usable.
TEST_F(ReturKasir, RequiredFieldsAndAFailedSaveKeepTheWindow) {
    const QString nota = JualA();
    WhenModal<TfrmReturJual>([&](TfrmReturJual* f) {
        f->chkCetakNota->setChecked(false);
        Tekan(Qt::Key_S, Qt::ControlModifier);
        settle();
        EXPECT_EQ(messages.texts(), QStringList{"Nomor Nota Penjualan harus diisi"});
        f->IsiJual(nota);
        // The null warehouse comes after IsiJual has filled in the sale, so the invoice check
        // passes and the save gets as far as the warehouse check.
        f->SetGudangRetur(QVariant(), QString());
        Tekan(Qt::Key_S, Qt::ControlModifier);
        settle();
        EXPECT_EQ(messages.last().text, "Gudang Retur harus diisi");
        f->SetGudangRetur(G1, QStringLiteral("Etalase"));
        f->CariKode(QString(), QStringLiteral("A"));
        // Del in the grid drops the line without a question.
        QTest::keyClick(f->dbgTemp->view(), Qt::Key_Delete);
        settle();
        EXPECT_EQ(f->qryTemp->rowCount(), 0);
        f->CariKode(QString(), QStringLiteral("A"));
        f->UbahQty(QStringLiteral("A"), QStringLiteral("1"));
        // The trigger fails every insert into returjual_detail. Any header written by the same
        // save must be rolled back with it, hence the count of 0 in returjual further down.
        conn().execute("CREATE TRIGGER rj_boom BEFORE INSERT ON returjual_detail FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
        // Emptied so that the count below covers the failed save alone: one error, with no success
        // message beside it.
        messages.clear();
        Tekan(Qt::Key_S, Qt::ControlModifier);
        settle();
        // Dropped before the assertion that can leave the callback early, so the trigger cannot
        // stay behind in the database and break later saves.
        conn().execute("DROP TRIGGER rj_boom");
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.last().text.contains("boom")) << messages.last().text.toStdString();
        // The window keeps its lines; the next save goes through.
        EXPECT_EQ(f->NoNota, nota);
        EXPECT_EQ(f->qryTemp->rowCount(), 1);
        EXPECT_EQ(Jumlah("returjual"), 0);
        Tekan(Qt::Key_S, Qt::ControlModifier);
        settle();
        EXPECT_EQ(messages.last().text, SSavedSuccessfully);
        Tekan(Qt::Key_Escape);
        settle();
    });
    ShowReturJual(QString(), QString(), {});
    EXPECT_EQ(Jumlah("returjual"), 1);
}

// Takes one return through its states in the list: posted on saving, unposted, posted from
// elsewhere, unposted again and deleted. Only an unposted return can be deleted.
TEST_F(ReturKasir, TheReturnListPostsUnpostsAndDeletes) {
    const QString nota = JualA();
    TReturJual r;
    r.Tanggal = Sekarang.date();
    r.NoNota = nota;
    r.IdKaryawan = 1;
    r.IdGudangRetur = G1;
    r.IdUser = KASIR;
    r.Baris = {{QStringLiteral("A"), D("2"), PCS, QString()}};
    const QString no = SimpanReturJual(conn(), r, Sekarang.date());
    QList<QPointer<QWidget>> dibuka;
    auto* f = testsupport::OpenList<TfrmDataReturJual>(dibuka);
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_EQ(f->qryDtl->rowCount(), 1);
    // The label names the next step, not the present state: a posted return offers unposting, and
    // its delete action is disabled.
    EXPECT_EQ(f->_Posting->text(), "&Unposting");
    EXPECT_FALSE(f->_Delete->isEnabled());
    // Without the edit right the toggle is refused.
    f->RightUbah = false;
    f->_Posting->trigger();
    EXPECT_EQ(messages.last().text, "Anda tidak diperkenankan mengakses menu ini");
    EXPECT_EQ(Text(conn(), "SELECT posting FROM returjual"), "1");
    f->RightUbah = true;
    f->_Posting->trigger();
    EXPECT_EQ(Text(conn(), "SELECT posting FROM returjual"), "0");
    EXPECT_EQ(f->_Posting->text(), "&Posting");
    EXPECT_TRUE(f->_Delete->isEnabled());
    // Another station posted it meanwhile: the list says so.
    PostingDataReturJual(conn(), no, Sekarang.date());
    // The list still holds the return as unposted, so the trigger tries to post it. The refusal
    // also brings the row up to date, which turns the label to unposting.
    f->_Posting->trigger();
    EXPECT_EQ(messages.last().text, "Transaksi sudah diposting");
    EXPECT_EQ(f->_Posting->text(), "&Unposting");
    // Unposts once more, because the delete that follows needs an unposted return.
    f->_Posting->trigger();
    messages.queueAnswers({true});
    f->_Delete->trigger();
    EXPECT_EQ(Jumlah("returjual"), 0);
    // Deleting the return also takes its amount off the sale, so retur is back at 0.
    EXPECT_EQ(Text(conn(), "SELECT retur FROM jual"), "0");
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    CekInvarian();
    // The list holds QPointers, which turn null when their window is already gone, and deleting
    // null does nothing.
    for (auto& w : dibuka)
        delete w;
}

TEST_F(ReturKasir, TheShiftClosingFromF10) {
    // The sale below is a bare row without employee, customer or warehouse, so the key checks are
    // off for this insert. The setting lasts for the session and is turned on again straight
    // after.
    conn().execute("SET SESSION FOREIGN_KEY_CHECKS = 0");
    // 100,000 paid less 24,999.9999 change is 75,000.0001. The odd fourth decimal shows whether
    // the closing adds up and stores money without rounding.
    conn().execute(
        "INSERT INTO jual (nonota, tanggal, iduser, jenisbayar, idtermin, bayar, kembalian, subtotal, "
        "posting) VALUES ('N1', '2026-12-17 09:00:00', 2, 'Cash', 1, 100000, 24999.9999, 75000.0001, 1)");
    conn().execute("SET SESSION FOREIGN_KEY_CHECKS = 1");
    // Stands in for the user picker: the search button gets user 3 at once, with no second dialog
    // to drive.
    TfrmLapKasir::PilihUser = [](const QString&) {
        return std::make_pair(QVariant(3), QStringLiteral("Kasir Dua"));
    };
    TfrmPenjualanPOS* pos = BuatPenjualanPOS();
    ASSERT_NE(pos, nullptr);
    pos->show();
    QApplication::setActiveWindow(pos);
    pos->edtKode->setFocus();
    WhenModal<TfrmLapKasir>([&](TfrmLapKasir* f) {
        // The actual balance starts out equal to the computed cash, and the null Key marks a
        // closing not yet stored.
        EXPECT_EQ(f->Lap.SaldoTransaksi.Cash, D("75000.0001"));
        EXPECT_EQ(f->Lap.SaldoSebenarnya, D("75000.0001"));
        EXPECT_TRUE(f->Key.isNull());
        f->chkCetak->setChecked(false);
        Tekan(Qt::Key_S, Qt::ControlModifier);
        settle();
        EXPECT_EQ(messages.texts(), QStringList{"Diberikan kepada harus diisi"});
        f->btnCariUser->click();
        settle();
        Tekan(Qt::Key_S, Qt::ControlModifier);
        settle();
    });
    // F10 returns only after the closing window has gone. The callback sends no Esc, so it is the
    // successful save that closes it.
    Tekan(Qt::Key_F10);
    settle();
    EXPECT_EQ(messages.last().text, "Pelunasan berhasil disimpan");
    EXPECT_EQ(Rows(conn(), "SELECT iduser, saldocash, saldosebenarnya, userdiberi FROM lapkasir"),
              (std::vector<QStringList>{{"2", "75000.0001", "75000.0001", "3"}}));
    const int id = Text(conn(), "SELECT id FROM lapkasir").toInt();
    // Opened again for correction: the closing's own number, never the user's.
    conn().execute("INSERT INTO lapkasir (iduser, tanggal, userdiberi) VALUES (1, '2026-12-17 08:00:00', 2), "
                   "(1, '2026-12-16 08:00:00', 2)");
    // The two rows just added belong to user 1, so a lookup by anything but the cashier's own
    // closing could land on one of them.
    WhenModal<TfrmLapKasir>([&](TfrmLapKasir* f) {
        EXPECT_EQ(f->Key.toInt(), id);
        EXPECT_EQ(f->edtUser->text(), "Kasir Dua");
        f->chkCetak->setChecked(false);
        f->edtSaldoSebenarnya->setFocus();
        // With the old amount selected, the typed digits replace it instead of being added to it.
        f->edtSaldoSebenarnya->selectAll();
        Ketik("70000");
        Tekan(Qt::Key_S, Qt::ControlModifier);
        settle();
    });
    ShowLapKasir(KASIR);
    // One closing from F10 and the two inserted rows make 3, so the correction updated its row and
    // did not add a fourth.
    EXPECT_EQ(Jumlah("lapkasir"), 3);
    EXPECT_EQ(Text(conn(), QStringLiteral("SELECT saldosebenarnya FROM lapkasir WHERE id = %1").arg(id)),
              "70000");
    // Without the right to add a closing the window does not open.
    Kasir(NHakActions(haStatus), AllRights);
    messages.clear();
    // Refused before any window opens, so the call returns at once and needs no modal callback.
    EXPECT_EQ(ShowLapKasir(QVariant()), int(mrCancel));
    EXPECT_EQ(messages.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
}

TEST_F(ReturKasir, CtrlLThenTheMenuIsOneWindowOnTop) {
    TfrmPenjualanPOS* pos = BuatPenjualanPOS();
    ASSERT_NE(pos, nullptr);
    pos->show();
    QApplication::setActiveWindow(pos);
    pos->edtKode->setFocus();
    Tekan(Qt::Key_L, Qt::ControlModifier);
    settle();
    auto* f = FindForm<TfrmLaporanKasir>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(f->parentWidget(), pos);
    // The menu call hands back the window that Ctrl+L opened and must not strip its stay-on-top
    // flag.
    EXPECT_EQ(ShowLaporanKasir(), f);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    // The report chosen at show; none chosen: the warning.
    EXPECT_EQ(f->Laporan, 1);
    // -1 stands for no report chosen, and printing then ends in the warning.
    f->Laporan = -1;
    messages.clear();
    f->_Cetak->trigger();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{"Laporan belum dipilih"});
    CurrentUser.Hak[41] = NHakActions();
    // The open window is closed first, so that the next call is a fresh opening that has to pass
    // the right check.
    f->close();
    settle();
    messages.clear();
    EXPECT_EQ(ShowLaporanKasir(), nullptr);
    EXPECT_EQ(messages.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
}

// Returns in pieces what was sold in boxes, then loses the connection during the save and saves
// again from the restored lines.
TEST_F(ReturKasir, BoxesBackAsPiecesAndAKilledConnectionKeepsTheLines) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("100"), D("10")}}});
    const std::vector<TBarisPOS> cart{Baris(1, "A", D("2"), D("216000"), BOX)};
    const QString nota = Jual(conn(), Kepala(), cart, Tunai(cart, SubTotalPOS(cart)));
    auto* f = TfrmBase::Create<TfrmReturJual>();
    // The window is created directly, not through ShowReturJual, so the test runs the clearing
    // hook itself before the sale is filled in.
    f->RunHook(f->_OnClearForm);
    f->IsiJual(nota);
    f->show();
    QApplication::setActiveWindow(f);
    f->chkCetakNota->setChecked(false);
    f->CariKode(QString(), QStringLiteral("A"));
    EXPECT_EQ(f->qryTemp->value(QStringLiteral("satuan")).toString(), "Box");
    EXPECT_EQ(f->qryTemp->value(QStringLiteral("qtyjual")).value<Decimal>(), D("2"));
    // The base unit turns the 2 boxes left into 24 pieces.
    KeSel(f->dbgTemp, 4);
    KetikSel(f->dbgTemp, "pcs");
    EXPECT_EQ(f->qryTemp->value(QStringLiteral("satuan")).toString(), "Pcs");
    EXPECT_EQ(f->qryTemp->value(QStringLiteral("qtyjual")).value<Decimal>(), D("24"));
    KeSel(f->dbgTemp, 2);
    KetikSel(f->dbgTemp, "24");
    EXPECT_EQ(f->qryTemp->value(QStringLiteral("qty")).value<Decimal>(), D("24"));

    // The connection killed in the middle of the save: the lost-connection message,
    // the lines back in a new session's table with the warning, nothing written.
    auto stasiun = storefixture::Station();
    // Read before the save, while this session is alive: it names the connection to be killed.
    const unsigned long id = conn().threadId();
    auto* st = stasiun.get();
    auto siap = std::make_shared<bool>(true);
    db::Connection::setStatementObserver([st, id, siap](const QString& sql) {
        // The space after the table name matters: without it the pattern would also match inserts
        // into returjual_detailtemp, the table of typed lines. The flag is cleared before the
        // kill, so the retried save runs undisturbed.
        if (*siap && sql.startsWith("INSERT INTO returjual_detail ")) {
            *siap = false;
            // The kill goes through the second station's connection, as the first is busy with the
            // save.
            st->execute(QString("KILL %1").arg(id));
        }
    });
    messages.clear();
    f->btnSimpan->click();
    settle();
    db::Connection::setStatementObserver({});
    EXPECT_EQ(messages.texts(),
              QStringList({"Database terputus, sedang mencoba koneksi ulang", TfrmTransaksi::SKoneksiUlang}));
    EXPECT_EQ(Jumlah("returjual"), 0);
    // The temporary table belongs to a session, so finding the line here means it was written
    // again after the reconnect.
    EXPECT_EQ(storefixture::Value(conn(), "SELECT COUNT(*) FROM returjual_detailtemp").toInt(), 1);
    messages.clear();
    f->btnSimpan->click();
    settle();
    EXPECT_EQ(messages.texts(), QStringList{SSavedSuccessfully});
    EXPECT_EQ(Rows(conn(), "SELECT qty, idsatuan FROM returjual_detail"),
              (std::vector<QStringList>{{"24.0000", "1"}}));
    // 100 bought, 2 boxes of 12 sold and 24 pieces returned bring the stock back to 100.
    EXPECT_EQ(Stok("A"), D("100"));
    CekInvarian();
    delete f;
}

TEST_F(ReturKasir, TheSalesReportsAndTheCashierReportsPrint) {
    const QString nota = JualA("3");
    const QString pdf = tmp.filePath(QStringLiteral("nota.pdf"));
    TSortirJual semua;
    struct Kasus {
        NLaporanJual laporan;
        const char* teks;
    };
    // The margin of 3 pieces sold at 20,000 from a layer at 10: 59,970.
    for (const Kasus& k :
         {Kasus{NLaporanJual::ljDetail, "Penjualan Barang Detail"}, Kasus{NLaporanJual::ljMargin, "59.970"},
          Kasus{NLaporanJual::ljMarginPerGrup, "Per Grup"}, Kasus{NLaporanJual::ljMarginTanpaTT, "59.970"}}) {
        // The reports all print to the same path, so the old file is removed first. Otherwise a
        // report that printed nothing could pass on its predecessor's text.
        QFile::remove(pdf);
        CetakLaporanJual(k.laporan, Sekarang.date(), Sekarang.date(), semua, srPrint);
        const QString text = storefixture::PdfText(pdf);
        EXPECT_TRUE(text.contains(nota)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(k.teks))) << k.teks << text.toStdString();
    }
    QFile::remove(pdf);
    CetakRatingBarang(Sekarang.date(), Sekarang.date(), false, 0, srPrint);
    EXPECT_TRUE(storefixture::PdfText(pdf).contains("Barang A"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // A period without sales has nothing to rate.
    CetakRatingBarang(Sekarang.date().addDays(1), Sekarang.date().addDays(1), true, 5, srPrint);
    EXPECT_EQ(messages.texts(), QStringList{"Data tidak ditemukan"});
    messages.clear();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();

    // The cashier reports from the menu: the counter sales of today.
    auto* f = ShowLaporanKasir();
    ASSERT_NE(f, nullptr);
    // Pairs each report's menu action with its template and the rows expected. The shift report
    // has 0 because no closing exists in this test, the other two have the one sale.
    struct Laporan {
        QAction* menu;
        const char* template_;
        int baris;
    };
    for (const Laporan& l : {Laporan{f->mniShiftKasir, "LapShiftKasir.fr3", 0},
                             Laporan{f->mniPenjualanKasir, "LapPenjualanKasir.fr3", 1},
                             Laporan{f->mniTransaksiKasir, "LapTransaksiKasir.fr3", 1}}) {
        // The menu action only chooses the report; the dataset is filled by the prepare action
        // after it.
        l.menu->trigger();
        f->_PrepareDataset->trigger();
        ASSERT_NE(f->Report->Dataset, nullptr);
        EXPECT_EQ(f->Report->Dataset->rowCount(), l.baris) << l.template_;
        EXPECT_TRUE(f->Report->FileName.endsWith(QString::fromLatin1(l.template_)));
        EXPECT_EQ(f->Report->Alias, "LaporanKasir");
    }
    // The dataset is still that of the last report in the loop, the cashier's transactions.
    EXPECT_EQ(f->Report->Dataset->value(QStringLiteral("nonota")).toString(), nota);
    // Another cashier chosen: nothing of this one's.
    f->pnlOptKasir->setSemua(false);
    f->_PrepareDataset->trigger();
    EXPECT_EQ(f->Report->Dataset->rowCount(), 0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    f->close();
}

// The detailed report over many sales stands on its first page while the server
// is still sending the rest of its rows; closing it then leaves the session ready.
TEST_F(ReturKasir, TheDetailedReportShowsItsFirstPageWhileItsRowsAreStillSent) {
    // 12,000 sales of five lines today: far more than the connection holds unread.
    conn().execute(
        "INSERT INTO jual (nonota, tanggal, idkaryawan, idpelanggan, idgudang, idtermin, subtotal, "
        "posting, dari, iduser) SELECT CONCAT('L', LPAD(seq, 6, '0')), "
        "'2026-12-17 08:00:00' + INTERVAL seq SECOND, 1, 1, 1, 1, 50000, 1, 1, 2 "
        "FROM seq_1_to_12000");
    conn().execute(
        "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, hargajual, "
        "hargapokok) SELECT CONCAT('L', LPAD(j.seq, 6, '0')), n.seq, 'A', 'Barang A', 2, 1, 5000, "
        "1000 FROM seq_1_to_12000 j JOIN seq_1_to_5 n");
    // The report reads through KsDB's connection, so its session number is taken now, while the
    // connection is free to answer.
    const QString sesi = storefixture::Value(*KsDB->FDBCon, "SELECT CONNECTION_ID()").toString();
    // A second connection, needed to look at the first one while that is still receiving rows.
    auto lihat = testsupport::connectTestDb();
    QString perintah;
    QString halaman;
    // WhenModal would act as soon as the window is up. This timer goes on polling until the
    // preview also has a page.
    QTimer tutup;
    tutup.setInterval(10);
    QObject::connect(&tutup, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* p = d ? d->findChild<report::PreviewWindow*>() : nullptr;
        if (!p || p->document()->pageCount() == 0)
            return;
        tutup.stop();
        // The process list shows Query while the server is still working on a statement and Sleep
        // when the session is idle, so Query here proves that the page appeared before the rows
        // had all arrived.
        perintah = storefixture::Value(
                       *lihat, "SELECT COMMAND FROM information_schema.PROCESSLIST WHERE ID = " + sesi)
                       .toString();
        for (const report::PageItem& it : p->document()->page(0).items)
            halaman += it.text + QLatin1Char(' ');
        // Ends the preview's modal run, so the print call returns with rows still unread.
        d->reject();
    });
    tutup.start();
    CetakLaporanJual(NLaporanJual::ljDetail, Sekarang.date(), Sekarang.date(), TSortirJual{}, srPreview);
    settle();
    tutup.stop();
    EXPECT_EQ(perintah, "Query");
    EXPECT_TRUE(halaman.contains("L000001")) << halaman.toStdString();
    EXPECT_FALSE(halaman.contains("L012000")) << halaman.toStdString();
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    // Asked on the report's own connection, which can answer only once the unread rows are out of
    // the way. 12,000 sales of 5 lines make 60,000.
    EXPECT_EQ(storefixture::Value(*KsDB->FDBCon, "SELECT COUNT(*) FROM jualdetail").toInt(), 60000);
}

TEST_F(ReturKasir, TheSalesListsReportsAndItsReturn) {
    const QString nota = JualA("3");
    CurrentUser.Hak[24] = AllRights;
    QList<QPointer<QWidget>> dibuka;
    auto* f = testsupport::OpenList<TfrmDataJual>(dibuka);
    f->dtp1->setDate(Sekarang.date());
    f->dtp2->setDate(Sekarang.date());
    f->_Filter->trigger();
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    auto* btnMargin = f->findChild<QPushButton*>(QStringLiteral("btnCetakMarginKotor"));
    ASSERT_NE(btnMargin, nullptr);
    // The margin prints only with right 34.
    CurrentUser.Hak[34] = NHakActions(haStatus);
    // The button takes up the changed right when the list is filtered again, not at the moment the
    // right changes.
    f->_Filter->trigger();
    EXPECT_FALSE(btnMargin->isEnabled());
    // Triggered directly, past the disabled button, the action must still refuse by itself.
    f->findChild<QAction*>(QStringLiteral("_CetakMarginKotor"))->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    CurrentUser.Hak[34] = AllRights;
    f->_Filter->trigger();
    EXPECT_TRUE(btnMargin->isEnabled());

    // The list print's sale lines follow the period and the ticked filters.
    f->_OnPrepareReport->trigger();
    EXPECT_EQ(f->qryLaporan->rowCount(), 1);
    EXPECT_EQ(f->qryLaporan->value(QStringLiteral("nonota")).toString(), nota);
    // The sale holds only A, so a filter on B leaves the print without rows.
    f->pnlSortir->Pilih(TSortirPanel::srBarang, QStringLiteral("B"), QStringLiteral("Barang B"));
    f->_OnPrepareReport->trigger();
    EXPECT_EQ(f->qryLaporan->rowCount(), 0);
    // The item filter is lifted and the list filtered again, so that the sale is the current row
    // for the return below.
    f->pnlSortir->Baris(TSortirPanel::srBarang)->chk->setChecked(false);
    f->_Filter->trigger();

    // "&Retur": a new return of the current sale, the return menu's add right first.
    CurrentUser.Hak[26] = NHakActions(haStatus);
    messages.clear();
    f->_Retur->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    CurrentUser.Hak[26] = AllRights;
    QString dilihat;
    WhenModal<TfrmReturJual>([&](TfrmReturJual* r) {
        dilihat = r->edtNoNota->text();
        // The return opens with the invoice filled in but no lines typed, so Esc closes it without
        // asking.
        Tekan(Qt::Key_Escape);
    });
    f->_Retur->trigger();
    settle();
    EXPECT_EQ(dilihat, nota);
    for (auto& w : dibuka)
        delete w;
}

TEST_F(ReturKasir, BatalOnTheShiftClosingAsksFirst) {
    int tutup = 0;
    WhenModal<TfrmLapKasir>([&](TfrmLapKasir* f) {
        f->edtSaldoSebenarnya->setFocus();
        settle();
        Ketik("5");
        // The typed amount is in Lap at once, with no Enter and no change of field.
        EXPECT_EQ(f->Lap.SaldoSebenarnya, D("5"));
        // No: the window stays with what was typed; yes: a new closing computed afresh.
        messages.queueAnswers({false, true});
        Tekan(Qt::Key_Escape);
        settle();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->Lap.SaldoSebenarnya, D("5"));
        f->edtSaldoSebenarnya->setFocus();
        Tekan(Qt::Key_Escape);
        settle();
        EXPECT_TRUE(f->isVisible());
        // This test has no sales, so the fresh closing computes 0 and the typed 5 is gone.
        EXPECT_EQ(f->Lap.SaldoSebenarnya, D("0"));
        // Untouched now: Esc closes at once.
        f->btnBatal->click();
        settle();
        tutup = 1;
    });
    ShowLapKasir(QVariant());
    EXPECT_EQ(tutup, 1);
    // Three cancels but two questions: the last one found nothing changed and did not ask.
    EXPECT_EQ(messages.texts(), (QStringList{"Anda yakin ingin membatalkan transaksi?",
                                             "Anda yakin ingin membatalkan transaksi?"}));
    EXPECT_EQ(Jumlah("lapkasir"), 0);
}

} // namespace returkasirwindow_test
