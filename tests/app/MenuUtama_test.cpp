#include "app/MenuUtamaUnit.h"
#include "platform/DisplayFormat.h"
#include "platform/FocusMarkStyle.h"
#include "platform/IniFile.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

// The tests that start without a connection compare this text letter for letter.
const QString kConnectQuestion = "Ganti setting database kemudian mencoba terkoneksi dengan database lagi?";

// Holds a signed-out window of edition 1 in which every action has something to open. A test that
// needs an action without an opener therefore makes a window of its own.
class MenuUtamaTest : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    QTemporaryDir tmp;
    // KsDB is shared, so its own path is put back afterwards; the temporary folder that held the
    // test's file is deleted with the fixture.
    QString savedSettingFile;
    std::unique_ptr<TfrmMenuUtama> frm;

    void SetUp() override {
        kept.keep(Edition);
        Edition = 1;
        CurrentUser = TUser{};
        Company = {};
        Pengaturan = {};
        StoreId.clear();
        // Ends in a slash because file names are appended to it directly. The folder does not
        // exist yet; tests that need a picture create it.
        ImagesPath = tmp.filePath("images") + "/";
        testsupport::installKsDB();
        savedSettingFile = KsDB->SettingFile();
        KsDB->SetSettingFile(tmp.filePath("setting.ini")); // no file yet
        // Created after the globals are reset and KsDB is installed, so nothing from an earlier
        // test shapes the window.
        frm = std::make_unique<TfrmMenuUtama>();
        // Every action opens something here, as if every window existed (the
        // reminder through its hook).
        for (QAction* a : frm->Actions())
            if (a->objectName() != "_Reminder")
                frm->SetOpener(a->objectName(), [] {});
    }
    void TearDown() override {
        // The window goes first, while KsDB still has the settings it was used with.
        frm.reset();
        KsDB->SetSettingFile(savedSettingFile);
    }
    QAction* act(const char* name) { return frm->Action(QString::fromLatin1(name)); }
    // The window shown (its first show run) and active.
    bool shownActive() {
        // Keyboard tests need this, as Qt hands shortcuts only to an active window. Events are
        // processed first so that the work done at the first show is over before the test sends
        // keys. The result is false when the window does not become active in time, so callers
        // assert on it.
        frm->show();
        QCoreApplication::processEvents();
        frm->activateWindow();
        return QTest::qWaitForWindowActive(frm.get());
    }
    QWidget* child(const char* name) { return frm->findChild<QWidget*>(QString::fromLatin1(name)); }
    // An unknown page name gives index -1, which Qt reports as not visible, so a misspelt name
    // looks like a hidden page.
    bool tabShown(const char* page) { return frm->Pager()->isTabVisible(frm->Pager()->indexOf(child(page))); }
    // Signs in without a dialog or the rights table. The user and the hook are set before SetLogin
    // because it reads both. The hook copies the set, since it is still asked after this call has
    // returned. The default level 3 keeps the cashier screen from opening by itself, which level 2
    // would do.
    void signIn(const std::set<int>& rights, int level = 3, const QString& nama = "Budi") {
        CurrentUser.IdUser = 5;
        CurrentUser.IdLevel = level;
        CurrentUser.Nama = nama;
        frm->hooks.hasRight = [rights](int menu) { return rights.count(menu) > 0; };
        frm->SetLogin(true);
    }
};

TEST_F(MenuUtamaTest, CreationSetsCaptionSizeNamesAndFirstPageWithoutDatabase) {
    KsDB->FDBCon->disconnect(); // creating the window must not need it
    // A second window is needed, because the fixture made its own while the connection was open.
    TfrmMenuUtama other;
    EXPECT_EQ(other.windowTitle(), "Primatoko v3.0.0.2 - Main Menu");
    EXPECT_EQ(other.minimumSize(), QSize(980, 680));
    EXPECT_EQ(other.Pager()->currentIndex(), 0);
    EXPECT_EQ(other.Pager()->tabText(0), "Akses Pengguna");
    EXPECT_EQ(fmt::longDayNames().first(), "Ahad");
    // The list counts from 0, so index 4 is the fifth month.
    EXPECT_EQ(fmt::longMonthNames().at(4), "Mei");
    // The timer starts with the first show, not with the creation.
    EXPECT_FALSE(other.StatusTimer()->isActive());
    EXPECT_EQ(rec.count(), 0);
}

TEST_F(MenuUtamaTest, RibbonHasThePagesToolbarsAndButtonsInOrder) {
    // page|caption then toolbar:caption:buttons (a caption of its own after "=")
    const QStringList expected = {
        "pageFile|Akses Pengguna tlbSetting:Koneksi/Network:_Setting,_SettingDB,_SettingDBAkuntansi "
        "AdvToolBar5:Personalia:_Jabatan,_Karyawan tlbUser:Pengguna/User:_UserLevel,_User,_GantiPassword "
        "tlbLogin:Akses:_Login,_Logout tlbKeluar::_Keluar",
        "pageMaster|Setup tlbMaster:Pengaturan:_Gudang,_Termin,_Kategori,_Satuan,_Merk,_Tipe,_Barter "
        "AdvToolBar8:Mitra:_Pelanggan,_Supplier,_Bank",
        "pageProduk|Stok Barang AdvToolBar1:Stok "
        "Barang:_Barang,_PenyesuaianStok,_BarangKonsinyasi,_MutasiStok,"
        "_AktifitasBarang,_KartuStok AdvToolBar9:Laporan:_DaftarBarang",
        "pageTransaksi|Transaksi AdvToolBar2:Pencatatan:_PenjualanPOS,_PenjualanBarang,_PembelianBarang "
        "tlbOrder:Order:_DataPOJual=Pelanggan,_DataPOBeli=Supplier AdvToolBar3:Retur:_ReturBeli,_ReturJual "
        "tlbPenukaran:Penukaran:_PenukaranBarangPembeli,_PenukaranBarangSupplier "
        "AdvToolBar7:Reward:_Poin,_DataPenukaranPoin "
        "tlbHutangPiutang:Pembayaran / Penerimaan:_DataHutang,_DataPiutang,_PembayaranHutang=Hutang,"
        "_PenerimaanPiutang=Piutang tlbReminder:Reminder:_Reminder",
        "AdvPage1|Laporan AdvToolBar4:Laporan:_LaporanKasir,_LaporanStok,_LaporanMarginKotor,_CetakBarcode,"
        "_Forecast=Statistik",
        "pageAkuntansi|Akuntansi AdvToolBar10:Arus Kas:_ArusKas tlb1:Jurnal:_DataJurnal,_JurnalSetting "
        "AdvToolBar6:App:_Akuntansi",
        "pageUtility|Utility AdvToolBar12:Penyesuaian:_PenyesuaianHargaPokok,_PenyesuaianStokMinus",
        "pagePanduan|Panduan tlbPanduan:Panduan Aplikasi:_About",
    };
    QStringList actual;
    QTabWidget* pager = frm->Pager();
    for (int i = 0; i < pager->count(); ++i) {
        QWidget* page = pager->widget(i);
        QString s = page->objectName() + "|" + pager->tabText(i);
        // Children are found in the order they were created, so the expected text also fixes the
        // order of toolbars and buttons.
        for (QGroupBox* g : page->findChildren<QGroupBox*>()) {
            QStringList buttons;
            for (auto* b : g->findChildren<TRibbonButton*>()) {
                const QString name = b->defaultAction()->objectName();
                // The caption is added only where it differs from the action's: _Barang stays as
                // it is, while _DataPOJual becomes _DataPOJual=Pelanggan. A toolbar without a
                // title gives two colons in a row, as in tlbKeluar.
                buttons << (b->text() == b->defaultAction()->text() ? name : name + "=" + b->text());
            }
            s += " " + g->objectName() + ":" + g->title() + ":" + buttons.join(",");
        }
        actual << s;
    }
    EXPECT_EQ(actual, expected);
}

// The first window shows the ribbon as it stays: no scroll bar that the next layout
// pass takes away. Every page, the first one included, shown later is laid out in
// the window's width: its toolbars there, its buttons carrying their actions'
// pictures, as tall as its own toolbars ask, scrolling sideways only when they do
// not fit; and showing every page leaves the ribbon as the first window showed it.
TEST_F(MenuUtamaTest, RibbonPagesAreLaidOutInTheWindowsWidth) {
    QTabWidget* pager = frm->Pager();
    frm->show();
    // Taken before pending layout requests are delivered, so it shows what the user sees first.
    // The next line delivers only those requests, and the picture must not change.
    const QImage first = pager->grab().toImage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(pager->grab().toImage(), first);

    for (int i = 0; i < pager->count(); ++i) {
        auto* page = qobject_cast<QScrollArea*>(pager->widget(i));
        ASSERT_NE(page, nullptr);
        SCOPED_TRACE(page->objectName().toStdString());
        pager->setCurrentIndex(i);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QWidget* content = page->widget();
        ASSERT_NE(content, nullptr);
        // The content fills the page but never shrinks below what it needs. In a viewport of 980,
        // a content needing 700 is 980 wide and one needing 1200 stays 1200 and scrolls.
        EXPECT_EQ(content->width(), qMax(page->viewport()->width(), content->minimumSizeHint().width()));
        // The bar's height is counted whether or not the bar shows, so pages do not change height
        // when it comes and goes.
        EXPECT_EQ(page->height(),
                  content->sizeHint().height() + page->horizontalScrollBar()->sizeHint().height());
        // Compares with the viewport as it would be without scroll bars, so that the bar's own
        // presence cannot influence the answer.
        EXPECT_EQ(page->horizontalScrollBar()->isVisible(),
                  content->minimumSizeHint().width() > page->maximumViewportSize().width());
        const auto groups = page->findChildren<QGroupBox*>();
        ASSERT_FALSE(groups.isEmpty());
        for (QGroupBox* g : groups) {
            // Equal cache keys below mean that the button shares its action's picture and does not
            // hold another one that merely looks alike.
            EXPECT_EQ(g->parentWidget(), content) << qPrintable(g->objectName());
            for (auto* b : g->findChildren<TRibbonButton*>())
                EXPECT_EQ(b->icon().cacheKey(), b->defaultAction()->icon().cacheKey())
                    << qPrintable(b->objectName());
        }
    }
    // Back to the page of the first picture, as only that page can be compared with it.
    pager->setCurrentIndex(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(pager->grab().toImage(), first);
}

TEST_F(MenuUtamaTest, ActionsCarryNameCaptionCategoryAndShortcut) {
    EXPECT_EQ(frm->Actions().size(), 56);
    struct Row {
        const char* name;
        const char* caption;
        const char* category;
        const char* shortcut;
    };
    const Row rows[] = {
        {"_Login", "Login", "1. Pengguna", "Ctrl+F1"},
        {"_Logout", "Logout", "1. Pengguna", "Ctrl+F2"},
        {"_Gudang", "Tempat / Wadah", "2. Setup", ""},
        {"_BarangKonsinyasi", "Konsinyasi", "3. Barang", ""},
        {"_PenjualanPOS", "Kasir POS", "4. Transaksi", "Ctrl+P"},
        {"_PenjualanBarang", "Penjualan", "4. Transaksi", "Ctrl+J"},
        {"_PembelianBarang", "Pembelian", "4. Transaksi", "Ctrl+B"},
        {"_Reminder", "Reminder", "4. Transaksi", "Ctrl+R"},
        {"_LaporanStok", "Laporan Stok", "5. Laporan", "Ctrl+L"},
        {"_LaporanMarginKotor", "Laporan Transaksi", "5. Laporan", ""},
        {"_About", "Tentang Program", "6. Panduan", "F1"},
        {"_Akuntansi", "Akuntansi", "7. Akuntansi", ""},
        {"_PenyesuaianStokMinus", "Stok Minus", "8. Utility", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QAction* a = act(r.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), r.caption);
        EXPECT_EQ(a->property("category").toString(), r.category);
        // An empty text makes an empty key sequence, so the rows with "" check that the action has
        // no shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(r.shortcut));
    }
    // Other tests use the result of Action for each name in this table without a null check, so a
    // name without an action would crash them. Here it fails with the name.
    for (auto it = TfrmMenuUtama::RightsTable().begin(); it != TfrmMenuUtama::RightsTable().end(); ++it)
        EXPECT_NE(frm->Action(it.key()), nullptr) << qPrintable(it.key());
}

// The status bar's font is bold and the largest, from 8 points down, in which the
// longest date fits its panel; the bar keeps its height once the panels show texts.
TEST_F(MenuUtamaTest, StatusBarFontFitsTheLongestDate) {
    QStatusBar* bar = frm->StatusBar();
    frm->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int height = bar->height();
    // Called directly to fill the panels now and not at the next tick.
    frm->tmrMainTimer(); // the date, the time and the connection's state
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(bar->height(), height);

    const QFont f = bar->font();
    EXPECT_TRUE(f.bold());
    EXPECT_LE(f.pointSizeF(), 8.0);
    // The text may take 135 - 16 - 2 = 117 pixels, 135 being the width of the date panel.
    const auto fits = [](QFont font) {
        return QFontMetrics(font).horizontalAdvance("28 September 2026") <= 135 - 16 - 2;
    };
    // 6 points is the lower limit: at that size the date may be too wide and the font is still
    // accepted.
    EXPECT_TRUE(fits(f) || f.pointSizeF() == 6.0);
    if (f.pointSizeF() < 8.0) {
        QFont larger = f;
        // Half a point is the step. If the bar settled on 7, the date must be too wide at 7.5, or
        // a larger size was passed over.
        larger.setPointSizeF(f.pointSizeF() + 0.5);
        EXPECT_FALSE(fits(larger));
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frm->StatusPanel(i)->font(), f) << i;
}

TEST_F(MenuUtamaTest, FirstShowWithConnectionFillsStatusBarAndSignsOut) {
    // Written to the temporary settings file before the first show, which reads the shop number
    // from it.
    IniFile ini(KsDB->SettingFile());
    ini.setValue("tempattransaksi", "idtoko", "7");
    ASSERT_TRUE(ini.save());
    QStringList steps;
    frm->hooks.loadSettings = [&] { steps << "loadSettings"; };
    // Records StoreId at the moment of the call. It is still empty here and "7" when the sign-in
    // opens, so the list of steps also fixes when the number is read.
    frm->hooks.upgradeDatabase = [&] { steps << "upgradeDatabase:" + StoreId; };
    frm->hooks.ensureNumbering = [&] { steps << "ensureNumbering"; };
    frm->hooks.showLogin = [&] {
        steps << "showLogin:" + StoreId + ":" + frm->StatusPanel(0)->text();
        // False stands for a cancelled sign-in; the window stays open, signed out.
        return false;
    };
    // Runs the work of the first show directly, without waiting for a show event.
    frm->FormShow();

    // The sign-in opens under the connection's true state, not the first "Terputus".
    EXPECT_EQ(steps,
              (QStringList{"loadSettings", "upgradeDatabase:", "ensureNumbering", "showLogin:7:Terhubung"}));
    EXPECT_EQ(rec.count(), 0) << qPrintable(rec.texts().join("|"));
    EXPECT_FALSE(frm->IsTerminated());
    EXPECT_TRUE(frm->isMaximized());
    EXPECT_TRUE(frm->StatusTimer()->isActive());
    EXPECT_EQ(frm->StatusTimer()->interval(), 1000);

    const QString months = fmt::longMonthNames().join("|");
    const int widths[] = {85, 135, 65, 0, 160};
    const QColor colors[] = {QColor(0, 0, 128), QColor(47, 136, 167), QColor(47, 136, 167), QColor(),
                             QColor(41, 71, 95)};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(frm->StatusPanel(i)->width(), widths[i]) << i;
        // Panel 3 is the empty one of width 0, so its colour is left unchecked.
        if (i != 3)
            EXPECT_EQ(frm->StatusPanel(i)->textColor(), colors[i]) << i;
    }
    EXPECT_TRUE(frm->StatusBar()->font().bold());
    EXPECT_EQ(frm->StatusPanel(0)->text(), "Terhubung");
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d (" + months + ") \\d{4}$").match(frm->StatusPanel(1)->text()).hasMatch())
        << qPrintable(frm->StatusPanel(1)->text());
    // The date has to follow the server's clock, not that of the computer running the program.
    EXPECT_EQ(frm->StatusPanel(1)->text(), fmt::formatDateTime("dd mmmm yyyy", KsDB->ServerTime()));
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d$").match(frm->StatusPanel(2)->text()).hasMatch());
    EXPECT_EQ(frm->StatusPanel(3)->text(), "");
    EXPECT_EQ(frm->StatusPanel(4)->text(), "Login : ");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frm->Pager()->tabBar()->tabTextColor(i), QColor(41, 71, 95));

    frm->tmrMainTimer();
    EXPECT_EQ(frm->StatusPanel(0)->text(), "Terhubung");
    // The panel is read before the timer runs, so the change must come from the connection itself;
    // the tick after it must not turn the text back.
    KsDB->FDBCon->disconnect();
    EXPECT_EQ(frm->StatusPanel(0)->text(), "Terputus"); // at once, not at the next tick
    frm->tmrMainTimer();
    EXPECT_EQ(frm->StatusPanel(0)->text(), "Terputus");
}

// The pages an edition hides cannot be reached by the keyboard either: the arrow
// keys on the tab bar and Ctrl+Tab pass over them.
TEST_F(MenuUtamaTest, HiddenPagesAreUnreachableByKeyboard) {
    // Edition 1 hides the accounting page, and edition 4 hides the first report page as well.
    for (int edition : {1, 4}) {
        SCOPED_TRACE(edition);
        Edition = std::uint8_t(edition);
        // The pages follow a changed Edition only once SetLogin has run.
        frm->SetLogin(false);
        QTabWidget* pager = frm->Pager();
        const QStringList shown = edition == 1
                                      ? QStringList{"pageFile", "pageMaster",  "pageProduk", "pageTransaksi",
                                                    "AdvPage1", "pageUtility", "pagePanduan"}
                                      : QStringList{"pageFile",      "pageMaster",  "pageProduk",
                                                    "pageTransaksi", "pageUtility", "pagePanduan"};
        // Starts at the first page, repeats the step and notes each page that differs from the one
        // before. With 8 pages it takes 10 steps, enough to go past the end. The arrow key then
        // stays on the last page and adds nothing, while Ctrl+Tab starts again at the front, so
        // its result is cut to the expected length.
        const auto walk = [&](const std::function<void()>& step) {
            pager->setCurrentIndex(0);
            QStringList seen{pager->currentWidget()->objectName()};
            for (int i = 0; i < pager->count() + 2; ++i) {
                step();
                const QString name = pager->currentWidget()->objectName();
                if (seen.last() != name)
                    seen << name;
            }
            return seen;
        };
        EXPECT_EQ(walk([&] { QTest::keyClick(pager->tabBar(), Qt::Key_Right); }), shown);
        EXPECT_EQ(
            walk([&] { QTest::keyClick(pager, Qt::Key_Tab, Qt::ControlModifier); }).mid(0, shown.size()),
            shown);
    }
}

TEST_F(MenuUtamaTest, NoSettingFileAsksAtOnceAndNoEndsSilently) {
    KsDB->FDBCon->disconnect();
    bool later = false;
    // The three hooks share one flag: if any of them runs after the answer no, the check below
    // fails. In the other two the assignment is also the returned value.
    frm->hooks.loadSettings = [&] { later = true; };
    frm->hooks.showLogin = [&] { return later = true; };
    frm->hooks.showSettingDB = [&] { return later = true; };
    // Connected before the show, as the signal is sent during it.
    QSignalSpy terminated(frm.get(), &TfrmMenuUtama::Terminated);
    rec.queueAnswers({false});
    frm->FormShow();

    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Confirmation);
    EXPECT_EQ(rec.last().text, kConnectQuestion);
    EXPECT_TRUE(frm->IsTerminated());
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_FALSE(later);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_FALSE(KsDB->Connected());
    // Closing normally asks first; after termination the count has to stay at 1.
    frm->close(); // no closing question once terminated
    EXPECT_EQ(rec.count(), 1);
}

TEST_F(MenuUtamaTest, YesOpensTheSettingsDialogAndConnectsWithWhatItSaved) {
    KsDB->FDBCon->disconnect();
    const auto server = testsupport::ServerSettings::fromEnv();
    int dialogs = 0;
    // Acts as the dialog: it writes the test server to the settings file and returns true for
    // saved. It leaves the program's connection alone, so being connected afterwards shows that
    // the file was read again.
    frm->hooks.showSettingDB = [&] {
        ++dialogs;
        db::Connection c;
        c.setHostName(server.host);
        c.setPort(server.port);
        c.setUser(server.user);
        c.setPassword(server.password);
        c.setDatabase(testsupport::testDatabaseName());
        KsDB->SaveSetting(KsDB->SettingFile(), "database", &c);
        return true;
    };
    rec.queueAnswers({true});
    frm->FormShow();
    EXPECT_EQ(dialogs, 1);
    // A single question means that the first attempt with the saved settings succeeded.
    EXPECT_EQ(rec.texts(), QStringList{kConnectQuestion});
    EXPECT_TRUE(KsDB->Connected());
    EXPECT_FALSE(frm->IsTerminated());
}

TEST_F(MenuUtamaTest, CancelledSettingsDialogEndsTheProgram) {
    KsDB->FDBCon->disconnect();
    // The user said yes to changing the settings but then cancelled, which must end the program
    // just as no does.
    frm->hooks.showSettingDB = [] { return false; };
    rec.queueAnswers({true});
    frm->FormShow();
    EXPECT_EQ(rec.texts(), QStringList{kConnectQuestion});
    EXPECT_TRUE(frm->IsTerminated());
}

TEST_F(MenuUtamaTest, BackgroundPictureIsFoundWithoutRegardToCase) {
    QDir().mkpath(ImagesPath);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    // Saved under a name in capitals, while the window has to find it on a file system that may
    // tell capitals from small letters.
    ASSERT_TRUE(img.save(ImagesPath + "BG.JPG", "JPEG"));
    frm->FormShow();
    EXPECT_EQ(frm->Background().size(), QSize(40, 30));

    TfrmMenuUtama named; // a named picture that does not exist shows nothing
    // BG.JPG is still in the folder, so an empty picture shows that a named file which is missing
    // is not replaced by the standard one.
    Pengaturan[pgBackground] = tmp.filePath("nothere.jpg");
    named.FormShow();
    EXPECT_TRUE(named.Background().isNull());
}

TEST_F(MenuUtamaTest, ReloadAfterTheSettingsTakesTheNamedFileElseBgJpgElseKeepsThePicture) {
    QDir().mkpath(ImagesPath);
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(ImagesPath + "bg.jpg", "JPEG"));
    // Another size lets the checks tell the pictures apart: 20 by 10 is the named file, 40 by 30
    // the standard one.
    ASSERT_TRUE(img.scaled(20, 10).save(tmp.filePath("lain.jpg"), "JPEG"));
    Pengaturan[pgBackground] = tmp.filePath("lain.jpg");
    frm->ReloadBackground();
    EXPECT_EQ(frm->Background().size(), QSize(20, 10));
    Pengaturan[pgBackground] = tmp.filePath("nothere.jpg");
    // Unlike the first show, a reload with a missing file leaves the present picture alone.
    frm->ReloadBackground();
    EXPECT_EQ(frm->Background().size(), QSize(20, 10));
    // An empty name is not a missing file: it selects the standard picture again.
    Pengaturan[pgBackground].clear();
    frm->ReloadBackground();
    EXPECT_EQ(frm->Background().size(), QSize(40, 30));
}

TEST_F(MenuUtamaTest, SignedOutStateDisablesEveryRightGuardedAction) {
    signIn({1, 2, 3, 15, 20, 33});
    int asked = 0, closed = 0;
    // Replaces the hook from signIn. The comma expression counts the call and still grants the
    // right, so a disabled action below cannot be put down to a refused right.
    frm->hooks.hasRight = [&](int) { return ++asked, true; };
    frm->hooks.closeAllForms = [&] { ++closed; };
    frm->SetLogin(false);

    // Signing out must not ask for rights at all, as there is no user to ask for.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(closed, 1);
    for (auto it = TfrmMenuUtama::RightsTable().begin(); it != TfrmMenuUtama::RightsTable().end(); ++it)
        EXPECT_FALSE(frm->Action(it.key())->isEnabled()) << qPrintable(it.key());
    // These stay usable without a user; the three report and barcode actions among them have no
    // entry in the rights table.
    for (const char* on :
         {"_Login", "_SettingDB", "_Keluar", "_About", "_CetakBarcode", "_DaftarBarang", "_LaporanKasir"})
        EXPECT_TRUE(act(on)->isEnabled()) << on;
    EXPECT_FALSE(act("_Logout")->isEnabled());
    EXPECT_FALSE(act("_GantiPassword")->isEnabled());
    EXPECT_EQ(CurrentUser.IdUser, 0);
    EXPECT_EQ(CurrentUser.Nama, "");
    EXPECT_EQ(frm->StatusPanel(4)->text(), "Login : ");
}

TEST_F(MenuUtamaTest, SignedInStateEnablesByRightEitherNumberGrants) {
    Company[cpNama] = "Toko Maju";
    const std::set<int> rights = {15, 19, 21, 30};
    signIn(rights);
    // Recomputes the rule from the table: an action is enabled as soon as one of its numbers is in
    // the set. The fixture gave every action something to open, so only the rights decide here.
    for (auto it = TfrmMenuUtama::RightsTable().begin(); it != TfrmMenuUtama::RightsTable().end(); ++it) {
        bool granted = false;
        for (int m : it.value())
            granted = granted || rights.count(m);
        EXPECT_EQ(frm->Action(it.key())->isEnabled(), granted) << qPrintable(it.key());
    }
    EXPECT_TRUE(act("_PenjualanPOS")->isEnabled()); // 21 alone
    EXPECT_TRUE(act("_KartuStok")->isEnabled());
    EXPECT_FALSE(act("_AktifitasBarang")->isEnabled());
    EXPECT_FALSE(act("_Login")->isEnabled());
    EXPECT_TRUE(act("_Logout")->isEnabled());
    EXPECT_TRUE(act("_GantiPassword")->isEnabled());
    EXPECT_EQ(frm->StatusPanel(4)->text(), "Login : Budi");
    EXPECT_EQ(rec.count(), 0);
}

TEST_F(MenuUtamaTest, AnActionWithoutAnOpenerStaysDisabledWhateverTheRights) {
    // Made without openers, unlike the fixture's window, so all rights together must not be
    // enough.
    TfrmMenuUtama bare;
    CurrentUser.IdUser = 1;
    CurrentUser.IdLevel = 1;
    bare.hooks.hasRight = [](int) { return true; };
    bare.SetLogin(true);
    // _Akuntansi is the exception, needing no opener from edition 2 on. The fixture uses edition
    // 1, so here every action in the table has to be off.
    for (auto it = TfrmMenuUtama::RightsTable().begin(); it != TfrmMenuUtama::RightsTable().end(); ++it)
        EXPECT_EQ(bare.Action(it.key())->isEnabled(), it.key() == "_Akuntansi" && Edition > 1)
            << qPrintable(it.key());
    // Being free of rights does not help an action that has nothing to open.
    for (const QString& name : TfrmMenuUtama::AlwaysActions())
        EXPECT_FALSE(bare.Action(name)->isEnabled()) << qPrintable(name);
    EXPECT_FALSE(bare.Action("_GantiPassword")->isEnabled());
    // These work without an opener being set.
    for (const char* on : {"_Logout", "_SettingDB", "_Keluar"})
        EXPECT_TRUE(bare.Action(on)->isEnabled()) << on;

    bare.SetOpener("_Barang", [] {});
    // SetLogin works out the states anew, so the new opener counts from here. Refusing right 15
    // next turns the action off again: the opener and the right are both needed.
    bare.SetLogin(true);
    EXPECT_TRUE(bare.Action("_Barang")->isEnabled());
    bare.hooks.hasRight = [](int menu) { return menu != 15; };
    bare.SetLogin(true);
    EXPECT_FALSE(bare.Action("_Barang")->isEnabled());
}

TEST_F(MenuUtamaTest, SignInRunsSettingsCashierAndReminderInOrder) {
    const struct {
        const char* what;
        int edition;
        const char* company;
        int level;
        QStringList expected;
    } cases[] = {
        {"cashier, no company", 1, "", 2, {"_Setting", "_PenjualanPOS", "reminder:"}},
        {"company named, not a cashier", 2, "Toko", 3, {"reminder:"}},
        {"edition without reminder", 3, " ", 2, {"_Setting", "_PenjualanPOS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmMenuUtama w;
        Edition = c.edition;
        // A name of blanks only counts as no name: the third case uses one and still expects the
        // settings to open.
        Company[cpNama] = c.company;
        QStringList calls;
        // The pointer is captured by value, because the loop variable changes while the openers
        // live on.
        for (const char* name : {"_Setting", "_PenjualanPOS"})
            w.SetOpener(name, [&calls, name] { calls << name; });
        // At sign-in the caller is empty, which gives "reminder:" with nothing after it.
        w.hooks.showReminder = [&](const QString& caller) { calls << "reminder:" + caller; };
        // All three windows are granted in each case, so the differences come from the edition,
        // the company name and the level. Only level 2 opens the cashier screen, and edition 3 has
        // no reminder.
        w.hooks.hasRight = [](int menu) { return menu == 3 || menu == 20 || menu == 32; };
        CurrentUser.IdUser = 9;
        CurrentUser.IdLevel = c.level;
        w.SetLogin(true);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(MenuUtamaTest, EditionRules) {
    for (int edition : {1, 2, 3}) {
        SCOPED_TRACE(edition);
        Edition = std::uint8_t(edition);
        frm->SetLogin(false);
        const bool accounting = edition >= 2;
        // The two rules overlap: edition 1 only trades, edition 3 only has accounting, and edition
        // 2 has both.
        const bool trading = edition <= 2;
        EXPECT_EQ(tabShown("pageAkuntansi"), accounting);
        EXPECT_TRUE(tabShown("AdvPage1"));
        EXPECT_EQ(act("_SettingDBAkuntansi")->isVisible(), accounting);
        // The window was never shown, so isVisible would be false for every widget. isHidden tells
        // whether this one was hidden on purpose.
        EXPECT_EQ(child("btn_SettingDBAkuntansi")->isHidden(), !accounting);
        for (const char* name : {"_Supplier", "_KartuStok", "_PembelianBarang"}) {
            EXPECT_EQ(frm->Action(name)->isVisible(), trading) << name;
            EXPECT_EQ(frm->findChild<QWidget*>(QString("btn") + name)->isHidden(), !trading) << name;
        }
        for (const char* name :
             {"AdvToolBar3", "tlbPenukaran", "tlbHutangPiutang", "tlbReminder", "tlbOrder"})
            EXPECT_EQ(child(name)->isHidden(), !trading) << name;
        for (const char* name :
             {"pageFile", "pageMaster", "pageProduk", "pageTransaksi", "pageUtility", "pagePanduan"})
            EXPECT_TRUE(tabShown(name)) << name;
        EXPECT_FALSE(child("AdvToolBar7")->isHidden());
        // Hiding the page alone would leave the action's shortcut working, so the action has to be
        // hidden too.
        EXPECT_EQ(act("_ArusKas")->isVisible(), accounting); // not reachable through its page either
        EXPECT_EQ(act("_Reminder")->isVisible(), trading);
        EXPECT_TRUE(act("_Barang")->isVisible());
    }
}

TEST_F(MenuUtamaTest, ShortcutOfAnActionTheEditionHidesDoesNothing) {
    ASSERT_TRUE(shownActive());
    QStringList calls;
    frm->hooks.showReminder = [&](const QString& caller) { calls << caller; };
    for (int edition : {3, 2}) {
        Edition = std::uint8_t(edition);
        // Right 32 is granted in both editions, so only the edition can stop the key. Edition 3
        // adds nothing; edition 2 adds an empty caller at sign-in and "MenuUtama" for the key.
        signIn({32});
        QTest::keyClick(frm.get(), Qt::Key_R, Qt::ControlModifier);
    }
    // Signing in shows the reminder once (edition 2); Ctrl+R reaches it only there.
    EXPECT_EQ(calls, (QStringList{"", "MenuUtama"}));
}

TEST_F(MenuUtamaTest, SignOutAsksFirst) {
    signIn({15});
    rec.queueAnswers({false});
    act("_Logout")->trigger();
    EXPECT_EQ(rec.last().kind, MessageKind::Confirmation);
    EXPECT_EQ(rec.last().text, "Anda yakin untuk logout?");
    // After no, the user and the rights must be untouched.
    EXPECT_EQ(CurrentUser.IdUser, 5);
    EXPECT_TRUE(act("_Barang")->isEnabled());

    // Yes signs out and opens the sign-in for the next user at once; cancelled, the
    // station stays signed out.
    int dialogs = 0;
    // The checks inside the hook fix the order: the old user's rights are gone before the next one
    // is asked to sign in.
    frm->hooks.showLogin = [&] {
        ++dialogs;
        EXPECT_EQ(CurrentUser.IdUser, 0);
        EXPECT_FALSE(act("_Barang")->isEnabled());
        return false;
    };
    rec.queueAnswers({true});
    act("_Logout")->trigger();
    EXPECT_EQ(rec.count(), 2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(CurrentUser.IdUser, 0);
    EXPECT_FALSE(act("_Barang")->isEnabled());
    EXPECT_TRUE(act("_Login")->isEnabled());
    // Signed in there: the next user's rights.
    signIn({15});
    // This one acts as a successful sign-in by setting the user itself. The rights hook from
    // signIn is still installed and grants 15 again, which turns _Barang back on.
    frm->hooks.showLogin = [&] {
        ++dialogs;
        CurrentUser.IdUser = 6;
        return true;
    };
    rec.queueAnswers({true});
    act("_Logout")->trigger();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(CurrentUser.IdUser, 6);
    EXPECT_TRUE(act("_Barang")->isEnabled());
    EXPECT_FALSE(act("_Login")->isEnabled());
}

// Return on a focused ribbon button opens its window, as Space and a click do.
TEST_F(MenuUtamaTest, ReturnOnAFocusedRibbonButtonPressesIt) {
    ASSERT_TRUE(shownActive());
    signIn({15});
    int opened = 0;
    frm->SetOpener("_Barang", [&] { ++opened; });
    // The button's page must be in front, because a widget on a hidden page cannot take the focus.
    frm->Pager()->setCurrentWidget(child("pageProduk"));
    auto* button = frm->findChild<QToolButton*>("btn_Barang");
    ASSERT_NE(button, nullptr);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(opened, 1);
    // Enter on the number pad carries a modifier of its own, which must not stop it. Return with
    // Ctrl further down is a different key, and the count stays at 3.
    QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(opened, 2);
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(opened, 3);
    QTest::keyClick(button, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(opened, 3);
}

TEST_F(MenuUtamaTest, ExitAsksAndNoKeepsTheWindow) {
    frm->show();
    QCoreApplication::processEvents(); // the first show runs (connected, nothing to ask)
    ASSERT_EQ(rec.count(), 0) << qPrintable(rec.texts().join("|"));
    rec.queueAnswers({false});
    // Runs the closing question within the trigger, so the queued no is used up here and the
    // window must still be visible afterwards.
    act("_Keluar")->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"Anda yakin ingin keluar dari aplikasi?"});
    EXPECT_EQ(rec.last().kind, MessageKind::Confirmation);
    EXPECT_TRUE(frm->isVisible());

    rec.queueAnswers({true});
    act("_Keluar")->trigger();
    EXPECT_EQ(rec.count(), 2);
    EXPECT_FALSE(frm->isVisible());
}

TEST_F(MenuUtamaTest, ShortcutsReachActionsGrantedByEitherNumber) {
    ASSERT_TRUE(shownActive());
    // Each sales action accepts either of two numbers and gets only one here: 21 for the cashier
    // screen, 25 for the sales window.
    signIn({21, 25});
    QStringList calls;
    for (const char* name : {"_PenjualanPOS", "_PenjualanBarang", "_LaporanStok"})
        QObject::connect(act(name), &QAction::triggered, [&calls, name] { calls << name; });
    QTest::keyClick(frm.get(), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(frm.get(), Qt::Key_J, Qt::ControlModifier);
    QTest::keyClick(frm.get(), Qt::Key_L, Qt::ControlModifier); // no right 33
    EXPECT_EQ(calls, (QStringList{"_PenjualanPOS", "_PenjualanBarang"}));
    EXPECT_EQ(rec.count(), 0);
}

TEST_F(MenuUtamaTest, WheelOverAListGridMovesOneRowPerMessage) {
    QStandardItemModel model(10, 2);
    // This grid stands outside the main window, so the rule has to hold for the program's grids
    // and not only for the window's children.
    QTableView grid;
    grid.setModel(&model);
    grid.resize(300, 200);
    grid.show();
    grid.setCurrentIndex(model.index(3, 0));
    // Sends a single wheel message to the given widget; one notch of a usual wheel is 120, and a
    // negative value turns towards the user.
    auto wheel = [&](QWidget* target, QPoint delta) {
        QWheelEvent ev(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), QPoint(), delta, Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &ev);
    };
    wheel(grid.viewport(), {0, -120});
    EXPECT_EQ(grid.currentIndex().row(), 4);
    // Three notches in one message still move one row: from row 3 the steps so far are 4, then 5.
    // Back up gives 4, and the zero message gives 5 again.
    wheel(grid.viewport(), {0, -360}); // one message, one row
    EXPECT_EQ(grid.currentIndex().row(), 5);
    wheel(grid.viewport(), {0, 120});
    EXPECT_EQ(grid.currentIndex().row(), 4);
    wheel(grid.viewport(), {0, 0}); // zero counts as towards the user
    EXPECT_EQ(grid.currentIndex().row(), 5);

    // With this property set the row is left where it is; the grid's own scrolling does not change
    // the current row.
    grid.setProperty("wheelScrolls", true); // a grid that handles the wheel itself
    wheel(grid.viewport(), {0, -120});
    EXPECT_EQ(grid.currentIndex().row(), 5);
}

// Throws out of its event handler for one kind of event and leaves the others to QObject, so that
// creating and destroying the object stay normal.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw EKsError("Stok tidak cukup");
        return QObject::event(e);
    }
};

TEST_F(MenuUtamaTest, ExceptionLeavingAHandlerIsShownThroughShowDBError) {
    Thrower t;
    QEvent ev(QEvent::User);
    // sendEvent passes through the application object, which has to catch the exception there.
    // Otherwise it would leave this call and fail the test.
    QCoreApplication::sendEvent(&t, &ev);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text, "Stok tidak cukup");
}

TEST_F(MenuUtamaTest, AccountingApplicationStartsOrWarns) {
    // Nothing exists at this path in the temporary folder, so the warning has to come before any
    // attempt to start it.
    Pengaturan[pgAppAkuntansi] = tmp.filePath("Akunting/Akuntansi.exe");
    frm->AkuntansiExecute();
    EXPECT_EQ(rec.texts(), QStringList{"Aplikasi akuntansi tidak ada"});
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);

    rec.clear();
    // A program that exists on the system and ends at once, so the start succeeds without leaving
    // anything running.
    Pengaturan[pgAppAkuntansi] = "/bin/true";
    frm->AkuntansiExecute();
    EXPECT_EQ(rec.count(), 0);
}

// The menu's icons are read at their first paint, and where the style allows, in
// the one size painted: every standard picture, in every size, mode and state, as a
// pixmap or painted, is the style's own as it shows it once it has read its pictures
// (the yes and no pictures are smaller than the sizes the style names them by, and
// its icon paints another one of them once it has read them; the menu's paints that
// one from the first paint on).
TEST(StyleIconTest, EveryPictureIsTheStylesOwnInEverySizeModeAndState) {
    // A style of its own, as the program's, so that no other test has used its icons.
    static const QStyle* style = new TFocusMarkStyle(QStringLiteral("fusion"));
    // Draws the icon on a cleared image. Without the fill the image would hold random memory, and
    // equal icons could compare as different.
    const auto painted = [](const QIcon& icon, int size, QIcon::Mode mode, QIcon::State state) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        icon.paint(&p, image.rect(), Qt::AlignCenter, mode, state);
        return image;
    };
    for (int sp = 0; sp <= QStyle::SP_LineEditClearButton; ++sp) {
        const QIcon ours = StyleIcon(style, QStyle::StandardPixmap(sp));
        const QIcon theirs = style->standardIcon(QStyle::StandardPixmap(sp));
        ASSERT_FALSE(ours.isNull());
        // Both icons are asked for the same sizes, so the comparison starts with the pictures
        // loaded on both sides. What follows is 7 sizes by 4 modes by 2 states, 56 combinations
        // for each picture.
        for (int named : {16, 32, 128}) { // every picture read
            theirs.pixmap(named);
            ours.pixmap(named);
        }
        for (int size : {16, 22, 24, 32, 48, 64, 128})
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
                for (QIcon::State state : {QIcon::Off, QIcon::On}) {
                    SCOPED_TRACE(testing::Message() << "picture " << sp << " size " << size << " mode "
                                                    << mode << " state " << state);
                    // The size is compared apart from the pixels, because layouts use it before
                    // anything is painted.
                    EXPECT_EQ(ours.actualSize(QSize(size, size), mode, state),
                              theirs.actualSize(QSize(size, size), mode, state));
                    EXPECT_EQ(ours.pixmap(size, mode, state).toImage(),
                              theirs.pixmap(size, mode, state).toImage());
                    // Painting can choose another picture than pixmap does, so it is compared on
                    // its own.
                    EXPECT_EQ(painted(ours, size, mode, state), painted(theirs, size, mode, state));
                }
    }
    // Asking twice has to give the same icon, so pictures already read are not read again.
    EXPECT_EQ(StyleIcon(style, QStyle::SP_FileIcon).cacheKey(),
              StyleIcon(style, QStyle::SP_FileIcon).cacheKey());
}

} // namespace
