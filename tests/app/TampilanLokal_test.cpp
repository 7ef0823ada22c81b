// The screens show amounts, quantities and dates in the program's own notation
// (Indonesian names, "." between thousands, "," before decimals) whatever locale
// the computer runs with: ctest runs these cases again under the system locales
// "C" and "en_US", and the expected texts are the same for all.
#include "app/MenuUtamaUnit.h"
#include "finance/forms/LaporanMarginKotorUnit.h"
#include "platform/DbGrid.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "purchasing/forms/BeliBarangUnit.h"
#include "purchasing/forms/DataBeliUnit.h"
#include "sales/JualFixture.h"
#include "sales/forms/JualBarangUnit.h"
#include "sales/forms/PenjualanPOSUnit.h"
#include "support/EntryWindows.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace jualtest;

namespace {

// Reads the display role, so the formatted text on screen is compared and not the stored value. A
// field the grid lacks is reported by name, but the check is non-fatal and the test runs on.
QString Sel(db::Grid* g, int row, const char* field) {
    const int col = g->model()->columnOfField(QLatin1String(field));
    EXPECT_GE(col, 0) << field;
    return g->model()->data(g->model()->index(row, col), Qt::DisplayRole).toString();
}
// There is no column check here. The calls in these tests name fields that Sel has already looked
// up on the same grid.
QString Footer(db::Grid* g, const char* field) {
    return g->footerText(g->model()->columnOfField(QLatin1String(field)));
}

// A picture of the window when TP_SHOTS_DIR names a folder, to look at the screens.
void Cuplikan(QWidget* w, const char* name) {
    // An unset variable reads as an empty string, so an ordinary run writes no pictures.
    const QString dir = qEnvironmentVariable("TP_SHOTS_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

class TampilanLokal : public JualTest {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    // QPointer turns null when its window is destroyed elsewhere, so the deletes in TearDown
    // cannot hit a window twice.
    QList<QPointer<QWidget>> opened;
    void SetUp() override {
        JualTest::SetUp();
        testsupport::SignInAllRights();
        CurrentUser.IdKaryawan = 1;
        StoreId = QStringLiteral("1");
        // The server clock and the computer clock are both fixed at 09:15 on HARI_INI. The dates
        // expected below are literal texts, so they would fail on any other day.
        KsDB->SetServerTime(QDateTime(HARI_INI, QTime(9, 15)));
        SetComputerClock([] { return QDateTime(HARI_INI, QTime(9, 15)); });
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../report/");
        QApplication::setWindowIcon(ProgramIcon());
    }
    // Undoes SetUp in reverse: the windows go first, while the base fixture is still up, and
    // JualTest::TearDown comes last. The clock and the icon belong to the whole process and would
    // otherwise carry over into the next test.
    void TearDown() override {
        for (auto& w : opened)
            delete w.data();
        CloseAllForms();
        testsupport::Settle();
        SetComputerClock({});
        QApplication::setWindowIcon(QIcon());
        JualTest::TearDown();
    }
    // Opens the entry window for the document number in key and enters it in opened, so that
    // TearDown deletes it even when the test stops early.
    template <class T> T* Buka(const QString& key) {
        T* f = testsupport::OpenEntry<T>(key, [] {});
        opened << f;
        return f;
    }
};

TEST_F(TampilanLokal, CashierScreenShowsTheCartInTheProgramsNotation) {
    TfrmPenjualanPOS* f = BuatPenjualanPOS();
    ASSERT_NE(f, nullptr);
    opened << f;
    f->show();
    QApplication::setActiveWindow(f);
    // A widget has keyboard focus only in an active window. The keys below go to
    // QApplication::focusWidget(), which is null without one, so the test stops here if activation
    // fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_EQ(f->edtQty->text(), QStringLiteral("1"));
    EXPECT_EQ(f->edtBonus->text(), QStringLiteral("0"));
    f->edtKode->setFocus();
    QTest::keyClicks(f->edtKode, QStringLiteral("8990001")); // Barang A at 20000
    QTest::keyClick(f->edtKode, Qt::Key_Return);
    testsupport::Settle();
    // Selecting the text makes the typed 1250 replace the 1 already there. The keys go to
    // whichever widget has focus, so the value check that follows also proves that Return in the
    // code box moved the focus to the quantity.
    f->edtQty->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1250"));
    EXPECT_EQ(f->edtQty->value(), 1250.0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    testsupport::Settle();
    EXPECT_EQ(Sel(f->dbgTemp, 0, "qty"), QStringLiteral("1.250,00"));
    EXPECT_EQ(Sel(f->dbgTemp, 0, "hargajual"), QStringLiteral("20.000,00"));
    EXPECT_EQ(Sel(f->dbgTemp, 0, "disktotal"), QStringLiteral("0,00"));
    // 1250 x 20000 with no discount is 25000000. With a single line in the cart, the footer and
    // the total must show the same amount.
    EXPECT_EQ(Sel(f->dbgTemp, 0, "subtotal"), QStringLiteral("25.000.000,00"));
    EXPECT_EQ(Footer(f->dbgTemp, "qty"), QStringLiteral("1.250,00"));
    EXPECT_EQ(Footer(f->dbgTemp, "subtotal"), QStringLiteral("25.000.000,00"));
    EXPECT_EQ(f->edtTotal->text(), QStringLiteral("Rp. 25.000.000,00"));
    // Once the line is in the cart, the quantity is back at 1 for the next item.
    EXPECT_EQ(f->edtQty->text(), QStringLiteral("1"));
    EXPECT_EQ(f->statPanel[1]->text(), QStringLiteral("17 Desember 2026"));
    // QIcon has no equality operator; equal cache keys mean both icons share the same contents.
    EXPECT_EQ(f->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    Cuplikan(f, "kasir");
    // A fraction typed the shop's way is the quantity it reads as.
    f->edtQty->setFocus();
    f->edtQty->selectAll();
    QTest::keyClicks(f->edtQty, QStringLiteral("2,5"));
    EXPECT_EQ(f->edtQty->value(), 2.5);
    // The box keeps the fraction as typed, without the two fixed decimals of the grid.
    EXPECT_EQ(f->edtQty->text(), QStringLiteral("2,5"));
}

TEST_F(TampilanLokal, InvoicesShowTotalsLinesAndDatesInTheProgramsNotation) {
    // 1520 pieces at 100 make the 152000 expected as subtotal and total.
    Beli(conn(), QStringLiteral("P1"), HARI_INI, {{QStringLiteral("C"), {D("1520"), D("100")}}});
    UnpostingPembelian(conn(), QStringLiteral("P1"));
    auto* beli = Buka<TfrmBeliBarang>(QStringLiteral("P1"));
    EXPECT_EQ(beli->edtTotal->text(), QStringLiteral("152.000,00"));
    EXPECT_EQ(Sel(beli->dbgTemp, 0, "qty"), QStringLiteral("1.520,00"));
    EXPECT_EQ(Sel(beli->dbgTemp, 0, "hargabeli"), QStringLiteral("100,00"));
    EXPECT_EQ(Sel(beli->dbgTemp, 0, "subtotal"), QStringLiteral("152.000,00"));
    EXPECT_EQ(beli->dtpTglBeli->text(), QStringLiteral("17 Desember 2026"));
    Cuplikan(beli, "faktur_pembelian");
    // The calendar under the picker names its month the same way.
    EXPECT_EQ(beli->dtpTglBeli->calendarWidget()->locale().monthName(12), QStringLiteral("Desember"));
    // Qt counts weekdays from Monday as 1, hence "Sen".
    EXPECT_EQ(beli->dtpTglBeli->calendarWidget()->locale().dayName(1, QLocale::ShortFormat),
              QStringLiteral("Sen"));

    // Simpan returns the number the invoice was saved under, which is then the key for opening it.
    // 2 x 35000 gives the total of 70000.
    const QString no = Simpan(Faktur({BarisJual(1, "B", "2", "35000")}));
    UnpostingPenjualan(conn(), no);
    auto* jual = Buka<TfrmJualBarang>(no);
    EXPECT_EQ(jual->edtTotal->text(), QStringLiteral("70.000,00"));
    EXPECT_EQ(Sel(jual->dbgTemp, 0, "qty"), QStringLiteral("2,00"));
    EXPECT_EQ(Sel(jual->dbgTemp, 0, "hargajual"), QStringLiteral("35.000,00"));
    EXPECT_EQ(jual->dtpTglJual->text(), QStringLiteral("17 Desember 2026"));
    Cuplikan(jual, "faktur_penjualan");
}

TEST_F(TampilanLokal, DocumentListShowsDatesAndAmountsInTheProgramsNotation) {
    Beli(conn(), QStringLiteral("P1"), HARI_INI, {{QStringLiteral("C"), {D("1520"), D("100")}}});
    conn().execute(QStringLiteral("UPDATE beli SET subtotal = 152000 WHERE nofaktur = 'P1'"));
    auto* f = testsupport::OpenList<TfrmDataBeli>(opened);
    // Row 0 is read next, so a list without exactly one row ends the test.
    ASSERT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_EQ(Sel(f->dbgDaftar, 0, "tanggal"), QStringLiteral("17 Des 2026"));
    // The list shows whole amounts and short month names, unlike the invoice windows with
    // "152.000,00" and "17 Desember 2026".
    EXPECT_EQ(Sel(f->dbgDaftar, 0, "total"), QStringLiteral("152.000"));
    Cuplikan(f, "daftar_pembelian");
}

TEST_F(TampilanLokal, ReportPreviewSpeaksTheProgramsLanguage) {
    // The line comes to 1.5 x 16333.3333 = 24499.99995, which rounds to the 24500 in the header.
    // The invoice is in store 1, the one chosen in the report form below.
    storefixture::Seed(conn(),
                       {"INSERT INTO jual (nonota, tanggal, idgudang, idpelanggan, idtermin, subtotal) "
                        "VALUES ('PST.JP2026000001', '2026-12-17 10:00', 1, 1, 1, 24500)",
                        "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, "
                        "hargajual, hargapokok) VALUES ('PST.JP2026000001', 1, 'A', 'Barang A', 1.5, 1, "
                        "16333.3333, 12000)"});
    ShowLaporanMarginKotor();
    auto* f = FindForm<TfrmLaporanMarginKotor>();
    ASSERT_TRUE(f);
    opened << f;
    f->resize(1000, 650);
    QApplication::setActiveWindow(f);
    testsupport::Settle();
    f->mniPilihan[0]->trigger();
    SetEditValue(f->edtGudang, 1, QStringLiteral("Toko"));
    f->_Cetak->trigger();
    testsupport::Settle();
    // The preview window is dereferenced next, so this has to be fatal.
    ASSERT_TRUE(f->Report->IsShowing());
    report::PreviewWindow* p = f->Report->PreviewWindow();
    // The pages must be complete before page(0) is read.
    p->document()->waitForFinished();
    testsupport::Settle();
    QStringList kata;
    // Captions are gathered from both the toolbar's actions and the tool buttons, since a word may
    // stand on either.
    for (QAction* a : p->findChild<QToolBar*>()->actions())
        kata << a->text();
    for (QToolButton* b : p->findChildren<QToolButton*>())
        kata << b->text();
    for (const char* k : {"Cetak", "Ekspor", "Tutup"})
        EXPECT_TRUE(kata.contains(QLatin1String(k))) << k;
    // Looking for the Indonesian words alone would still pass if an English button stood beside
    // them.
    for (const char* k : {"Print", "Export", "Close"})
        EXPECT_FALSE(kata.contains(QLatin1String(k))) << k;
    QStringList teks;
    // The list is searched for whole items, so "24.500,00" would not count as "24.500".
    for (const report::PageItem& it : p->document()->page(0).items)
        teks << it.text;
    EXPECT_TRUE(teks.contains(QStringLiteral("PST.JP2026000001"))) << teks.join('|').toStdString();
    EXPECT_TRUE(teks.contains(QStringLiteral("17 Des 2026"))) << teks.join('|').toStdString();
    EXPECT_TRUE(teks.contains(QStringLiteral("24.500"))) << teks.join('|').toStdString();
    Cuplikan(f, "pratinjau_laporan");
}

} // namespace
