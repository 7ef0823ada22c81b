#include "app/MenuUtamaUnit.h"
#include "forms/BaseForm.h"
#include "platform/Application.h"
#include "platform/DbConnection.h"
#include "platform/DisplayFormat.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <future>
#include <memory>

TfrmMenuUtama* frmMenuUtama = nullptr;

namespace {

struct ActionDef {
    const char* name;
    const char* caption;
    const char* category;
    const char* shortcut;
};

// The main-menu actions in the order of their categories.
const ActionDef kActions[] = {
    {"_Login", "Login", "1. Pengguna", "Ctrl+F1"},
    {"_Logout", "Logout", "1. Pengguna", "Ctrl+F2"},
    {"_UserLevel", "Level Pengguna", "1. Pengguna", ""},
    {"_User", "Pengguna", "1. Pengguna", ""},
    {"_GantiPassword", "Ganti Password", "1. Pengguna", ""},
    {"_Setting", "Program", "1. Pengguna", ""},
    {"_SettingDB", "Database", "1. Pengguna", ""},
    {"_SettingDBAkuntansi", "Database Akuntansi", "1. Pengguna", ""},
    {"_Keluar", "Keluar", "1. Pengguna", ""},
    {"_Jabatan", "Jabatan", "2. Setup", ""},
    {"_Karyawan", "Karyawan", "2. Setup", ""},
    {"_Pelanggan", "Pelanggan", "2. Setup", ""},
    {"_Supplier", "Supplier", "2. Setup", ""},
    {"_Gudang", "Tempat / Wadah", "2. Setup", ""},
    {"_Termin", "Termin", "2. Setup", ""},
    {"_Kategori", "Kategori", "2. Setup", ""},
    {"_Satuan", "Satuan", "2. Setup", ""},
    {"_Merk", "Merk", "2. Setup", ""},
    {"_Tipe", "Tipe", "2. Setup", ""},
    {"_Bank", "Bank", "2. Setup", ""},
    {"_Barter", "Barter", "2. Setup", ""},
    {"_Barang", "Barang", "3. Barang", ""},
    {"_PenyesuaianStok", "Penyesuaian Stok", "3. Barang", ""},
    {"_BarangKonsinyasi", "Konsinyasi", "3. Barang", ""},
    {"_MutasiStok", "Mutasi Stok", "3. Barang", ""},
    {"_AktifitasBarang", "Aktifitas Barang", "3. Barang", ""},
    {"_KartuStok", "Kartu Stok", "3. Barang", ""},
    {"_DaftarBarang", "Daftar Barang", "3. Barang", ""},
    {"_PenjualanPOS", "Kasir POS", "4. Transaksi", "Ctrl+P"},
    {"_PenjualanBarang", "Penjualan", "4. Transaksi", "Ctrl+J"},
    {"_PembelianBarang", "Pembelian", "4. Transaksi", "Ctrl+B"},
    {"_ReturJual", "Retur Jual", "4. Transaksi", ""},
    {"_ReturBeli", "Retur Beli", "4. Transaksi", ""},
    {"_PenukaranBarangPembeli", "Pelanggan", "4. Transaksi", ""},
    {"_PenukaranBarangSupplier", "Supplier", "4. Transaksi", ""},
    {"_DataHutang", "Data Hutang", "4. Transaksi", ""},
    {"_PembayaranHutang", "Pembayaran Hutang", "4. Transaksi", ""},
    {"_DataPiutang", "Data Piutang", "4. Transaksi", ""},
    {"_PenerimaanPiutang", "Penerimaan Piutang", "4. Transaksi", ""},
    {"_Reminder", "Reminder", "4. Transaksi", "Ctrl+R"},
    {"_Poin", "Poin", "4. Transaksi", ""},
    {"_DataPenukaranPoin", "Penukaran Poin", "4. Transaksi", ""},
    {"_DataPOJual", "Order Pelanggan", "4. Transaksi", ""},
    {"_DataPOBeli", "Order Supplier", "4. Transaksi", ""},
    {"_ArusKas", "Arus Kas", "4. Transaksi", ""},
    {"_LaporanKasir", "Laporan Kasir", "5. Laporan", ""},
    {"_LaporanStok", "Laporan Stok", "5. Laporan", "Ctrl+L"},
    {"_LaporanMarginKotor", "Laporan Transaksi", "5. Laporan", ""},
    {"_CetakBarcode", "Cetak Barcode", "5. Laporan", ""},
    {"_Forecast", "Forecast", "5. Laporan", ""},
    {"_About", "Tentang Program", "6. Panduan", "F1"},
    {"_DataJurnal", "Data Jurnal", "7. Akuntansi", ""},
    {"_JurnalSetting", "Jurnal Setting", "7. Akuntansi", ""},
    {"_Akuntansi", "Akuntansi", "7. Akuntansi", ""},
    {"_PenyesuaianHargaPokok", "Harga Pokok", "8. Utility", ""},
    {"_PenyesuaianStokMinus", "Stok Minus", "8. Utility", ""},
};

struct ButtonDef {
    const char* action;
    const char* caption = nullptr; // nullptr: the action's caption
};
struct GroupDef {
    const char* name;
    const char* caption;
    QList<ButtonDef> buttons;
};
struct PageDef {
    const char* name;
    const char* caption;
    QList<GroupDef> groups;
};

// The ribbon: pages in tab order, their toolbars and buttons left to right.
const QList<PageDef>& ribbon() {
    static const QList<PageDef> pages = {
        {"pageFile",
         "Akses Pengguna",
         {{"tlbSetting", "Koneksi/Network", {{"_Setting"}, {"_SettingDB"}, {"_SettingDBAkuntansi"}}},
          {"AdvToolBar5", "Personalia", {{"_Jabatan"}, {"_Karyawan"}}},
          {"tlbUser", "Pengguna/User", {{"_UserLevel"}, {"_User"}, {"_GantiPassword"}}},
          {"tlbLogin", "Akses", {{"_Login"}, {"_Logout"}}},
          {"tlbKeluar", "", {{"_Keluar"}}}}},
        {"pageMaster",
         "Setup",
         {{"tlbMaster",
           "Pengaturan",
           {{"_Gudang"}, {"_Termin"}, {"_Kategori"}, {"_Satuan"}, {"_Merk"}, {"_Tipe"}, {"_Barter"}}},
          {"AdvToolBar8", "Mitra", {{"_Pelanggan"}, {"_Supplier"}, {"_Bank"}}}}},
        {"pageProduk",
         "Stok Barang",
         {{"AdvToolBar1",
           "Stok Barang",
           {{"_Barang"},
            {"_PenyesuaianStok"},
            {"_BarangKonsinyasi"},
            {"_MutasiStok"},
            {"_AktifitasBarang"},
            {"_KartuStok"}}},
          {"AdvToolBar9", "Laporan", {{"_DaftarBarang"}}}}},
        {"pageTransaksi",
         "Transaksi",
         {{"AdvToolBar2", "Pencatatan", {{"_PenjualanPOS"}, {"_PenjualanBarang"}, {"_PembelianBarang"}}},
          {"tlbOrder", "Order", {{"_DataPOJual", "Pelanggan"}, {"_DataPOBeli", "Supplier"}}},
          {"AdvToolBar3", "Retur", {{"_ReturBeli"}, {"_ReturJual"}}},
          {"tlbPenukaran", "Penukaran", {{"_PenukaranBarangPembeli"}, {"_PenukaranBarangSupplier"}}},
          {"AdvToolBar7", "Reward", {{"_Poin"}, {"_DataPenukaranPoin"}}},
          {"tlbHutangPiutang",
           "Pembayaran / Penerimaan",
           {{"_DataHutang"},
            {"_DataPiutang"},
            {"_PembayaranHutang", "Hutang"},
            {"_PenerimaanPiutang", "Piutang"}}},
          {"tlbReminder", "Reminder", {{"_Reminder"}}}}},
        {"AdvPage1",
         "Laporan",
         {{"AdvToolBar4",
           "Laporan",
           {{"_LaporanKasir"},
            {"_LaporanStok"},
            {"_LaporanMarginKotor"},
            {"_CetakBarcode"},
            {"_Forecast", "Statistik"}}}}},
        {"pageAkuntansi",
         "Akuntansi",
         {{"AdvToolBar10", "Arus Kas", {{"_ArusKas"}}},
          {"tlb1", "Jurnal", {{"_DataJurnal"}, {"_JurnalSetting"}}},
          {"AdvToolBar6", "App", {{"_Akuntansi"}}}}},
        {"pageUtility",
         "Utility",
         {{"AdvToolBar12", "Penyesuaian", {{"_PenyesuaianHargaPokok"}, {"_PenyesuaianStokMinus"}}}}},
        {"pagePanduan", "Panduan", {{"tlbPanduan", "Panduan Aplikasi", {{"_About"}}}}},
    };
    return pages;
}

// The actions whose handlers are the main window's own.
const QStringList& BuiltInActions() {
    static const QStringList names{"_Login", "_Logout", "_Keluar", "_SettingDB", "_Akuntansi"};
    return names;
}

const QColor kTabTextColor(41, 71, 95);
constexpr int kPanelWidths[] = {85, 135, 65, 0, 160};
constexpr int kPanelIconSize = 16;
constexpr int kRibbonIconSize = 32;
// The panels' pictures (SP_CustomBase: none).
const QStyle::StandardPixmap kPanelPictures[] = {QStyle::SP_DriveNetIcon, QStyle::SP_FileDialogInfoView,
                                                 QStyle::SP_BrowserReload, QStyle::SP_CustomBase,
                                                 QStyle::SP_DirHomeIcon};
const QColor kPanelColors[] = {QColor(0, 0, 128), QColor(47, 136, 167), QColor(47, 136, 167),
                               QColor(47, 136, 167), QColor(41, 71, 95)}; // panel 3 keeps the last colour

const QString kLogin = QStringLiteral("Login : ");

// The panels have fixed pixel widths: the longest date must fit whatever font the
// system has, so the status bar's font is made smaller where it needs. Measured once,
// when a panel first shows a text (the first window shows none): the measuring makes
// a font of its own ready, which the first paint does not need.
void fitPanelFont(QWidget* bar) {
    static const char* const kFitted = "panelFontFitted";
    if (!bar || bar->property(kFitted).toBool())
        return;
    bar->setProperty(kFitted, true);
    QFont f = bar->font();
    const QString widest = QStringLiteral("28 September 2026");
    while (f.pointSizeF() > 6 &&
           QFontMetrics(f).horizontalAdvance(widest) > kPanelWidths[1] - kPanelIconSize - 2)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    if (f != bar->font())
        bar->setFont(f);
}

// A page of the ribbon; it scrolls sideways when the window is narrower than its
// toolbars. Its toolbars and buttons are made with the window (their actions and
// names are there at once), but the page takes them in, which lays them out and
// measures every caption, only when it is first shown: most pages are not shown at
// the start, and a page laid out at its final width shows no scroll bar that the
// next layout pass would take away.
class TRibbonPage : public QScrollArea {
public:
    explicit TRibbonPage(const QString& name) : m_content(new QWidget(this)) {
        setObjectName(name);
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_content->hide(); // until it is taken in
    }
    QWidget* content() const { return m_content; }
    // A page not taken in yet asks for no size: the first page, taken in at the
    // window's first show, gives the tab widget the size every page gave it (the
    // pages are as tall, and the first asks for the widest a scroll area asks).
    QSize sizeHint() const override { return widget() ? QScrollArea::sizeHint() : QSize(0, 0); }

protected:
    // Taken in once shown at a width of its own: the tab widget gives its page that
    // width only after the page's first show.
    bool event(QEvent* e) override {
        const bool done = QScrollArea::event(e);
        if ((e->type() == QEvent::Show || e->type() == QEvent::Resize) && !widget() && isVisible() &&
            width() > 0)
            setWidget(m_content);
        return done;
    }

private:
    QWidget* m_content;
};

// The pictures of an icon in one size, read from their files (on any thread).
struct TGambar {
    QImage off;
    QImage on; // the picture when on (a folder open), when it has one
};

// The pictures of one size, read ahead on another thread, or by the paint itself
// when that thread has not begun reading them: a paint never waits for a thread that
// has not begun.
class TBacaanGambar {
public:
    explicit TBacaanGambar(std::function<TGambar()> read)
        : m_read(std::move(read)), m_result(m_done.get_future().share()) {}
    void readAhead() {
        if (!m_begun.test_and_set())
            m_done.set_value(m_read());
    }
    TGambar take() {
        if (!m_begun.test_and_set())
            return m_read();
        return m_result.get();
    }

private:
    std::function<TGambar()> m_read;
    std::atomic_flag m_begun; // clear
    std::promise<TGambar> m_done;
    std::shared_future<TGambar> m_result;
};

// An icon made at its first use: most of the menu's pages are not shown at the
// start, and no window of the first screen shows the program's own icon. Where
// `oneSize` gives the pictures of the one size a paint asks for (at one device
// pixel a pixel), that is made alone; every other use makes the whole icon.
class TIkonNanti : public QIconEngine {
public:
    using Whole = std::function<QIcon()>;
    using OneSize = std::function<TGambar(int size)>; // null pictures when it cannot
    explicit TIkonNanti(Whole whole, OneSize oneSize = {})
        : m_whole(std::move(whole)), m_oneSize(std::move(oneSize)) {}
    // The reading of the pictures of one size, to be run on another thread for a
    // paint to come; null when this icon reads no size alone or has that one already.
    std::function<void()> readAhead(int size) {
        if (!m_oneSize || m_sizes.contains(size) || m_reading.contains(size))
            return {};
        auto reading = std::make_shared<TBacaanGambar>([one = m_oneSize, size] { return one(size); });
        m_reading.insert(size, reading);
        return [reading] { reading->readAhead(); };
    }
    // As Qt's own icons paint: the pixmap of the rectangle's size, drawn into it.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal dpr = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, icon(rect.size(), dpr).pixmap(rect.size(), dpr, mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon(size, 1).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return whole().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon(size, 1).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return whole().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new TIkonNanti(*this); }
    bool isNull() override { return false; }

private:
    QIcon& whole() {
        if (m_icon.isNull())
            m_icon = m_whole();
        return m_icon;
    }
    QIcon& icon(const QSize& size, qreal dpr) {
        if (m_oneSize && dpr == 1 && size.width() == size.height()) {
            const int n = size.width();
            auto it = m_sizes.find(n);
            if (it == m_sizes.end())
                it = m_sizes.insert(n,
                                    iconOf(m_reading.contains(n) ? m_reading.take(n)->take() : m_oneSize(n)));
            if (!it->isNull())
                return *it;
        }
        return whole();
    }
    // As QIcon::addFile adds a picture read in its own size.
    static QIcon iconOf(const TGambar& g) {
        QIcon icon;
        if (!g.off.isNull())
            icon.addPixmap(QPixmap::fromImage(g.off), QIcon::Normal, QIcon::Off);
        if (!g.on.isNull())
            icon.addPixmap(QPixmap::fromImage(g.on), QIcon::Normal, QIcon::On);
        return icon;
    }
    Whole m_whole;
    OneSize m_oneSize;
    QIcon m_icon;
    QHash<int, QIcon> m_sizes;
    QHash<int, std::shared_ptr<TBacaanGambar>> m_reading;
};

QString commonStyleFile(QLatin1StringView name, int size) {
    return QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(name).arg(size);
}

// A picture of which the style's icon holds other sizes than the one painted: the
// drives' only in 16 pixels; the yes and no buttons' smaller than the sizes (16, 32 and
// 128) the style gives them by. Once the icon has read its pictures, it paints the
// smallest one of at least the area painted, else the largest, scaled down to fit:
// read here so from the first paint on, rather than the picture of the size named at
// first and another one from the next paint on.
QImage commonStyleScaledPicture(QLatin1StringView name, std::initializer_list<int> named, int size) {
    const auto area = [](QSize s) { return s.width() * s.height(); };
    const int wanted = size * size;
    QString best;
    QSize bestSize;
    for (int n : named) {
        const QString file = commonStyleFile(name, n);
        const QSize s = QImageReader(file).size();
        if (!s.isValid())
            return {};
        const bool better = area(s) >= wanted ? area(bestSize) < wanted || area(s) <= area(bestSize)
                                              : area(bestSize) < wanted && area(s) >= area(bestSize);
        if (best.isEmpty() || better) {
            best = file;
            bestSize = s;
        }
    }
    QImage image(best);
    if (image.width() <= size && image.height() <= size)
        return image;
    // Scaled in the form a pixmap holds it, as the icon scales its pixmap.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image.scaled(image.size().scaled(size, size, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                        Qt::SmoothTransformation);
}

// The pictures of the common style (Fusion's) in one size, read as the style's icon
// shows them; null when the style has no file of that size for it. The style reads
// every size of a picture (16, 32 and 128 pixels) to make its icon, which cost most of
// the start for the one size the menu paints. Touches no GUI object: it may run on any
// thread.
TGambar commonStylePicture(QStyle::StandardPixmap sp, int size) {
    struct Files {
        QLatin1StringView off;
        QLatin1StringView on; // the picture when on (a folder open), when it has one
    };
    static const QHash<int, Files> files = {
        {QStyle::SP_DialogResetButton, {QLatin1StringView("standardbutton-clear"), {}}},
        {QStyle::SP_DialogCloseButton, {QLatin1StringView("standardbutton-close"), {}}},
        {QStyle::SP_FileDialogDetailedView, {QLatin1StringView("viewdetailed"), {}}},
        {QStyle::SP_FileDialogInfoView, {QLatin1StringView("fileinfo"), {}}},
        {QStyle::SP_FileDialogListView, {QLatin1StringView("viewlist"), {}}},
        {QStyle::SP_FileDialogContentsView, {QLatin1StringView("filecontents"), {}}},
        {QStyle::SP_DirHomeIcon, {QLatin1StringView("dirclosed"), QLatin1StringView("diropen")}},
        {QStyle::SP_DirIcon, {QLatin1StringView("dirclosed"), QLatin1StringView("diropen")}},
        {QStyle::SP_FileIcon, {QLatin1StringView("file"), {}}},
        {QStyle::SP_BrowserReload, {QLatin1StringView("refresh"), {}}},
    };
    switch (sp) {
    case QStyle::SP_DialogYesButton:
        return {commonStyleScaledPicture(QLatin1StringView("standardbutton-yes"), {16, 32, 128}, size), {}};
    case QStyle::SP_DialogNoButton:
        return {commonStyleScaledPicture(QLatin1StringView("standardbutton-no"), {16, 32, 128}, size), {}};
    case QStyle::SP_DriveHDIcon:
        return {commonStyleScaledPicture(QLatin1StringView("harddrive"), {16}, size), {}};
    case QStyle::SP_DriveNetIcon:
        return {commonStyleScaledPicture(QLatin1StringView("networkdrive"), {16}, size), {}};
    default:
        break;
    }
    const auto it = files.constFind(sp);
    if (it == files.constEnd())
        return {};
    // Only a square picture of the size painted: the style's icon shows any other size
    // scaled from one of these.
    const auto read = [size](QLatin1StringView name) {
        const QImage image(commonStyleFile(name, size));
        return image.size() == QSize(size, size) ? image : QImage();
    };
    const bool hasOn = !it->on.isEmpty();
    TGambar g{read(it->off), hasOn ? read(it->on) : QImage()};
    if (g.off.isNull() || (hasOn && g.on.isNull()))
        return {};
    return g;
}

// True when the style's standard icons are the common style's pictures: Fusion, with
// no icon theme of the desktop in their place.
bool drawsCommonStylePictures(const QStyle* style) {
    if (const auto* proxy = qobject_cast<const QProxyStyle*>(style))
        style = proxy->baseStyle();
    return style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0 &&
           (!QGuiApplication::desktopSettingsAware() || QIcon::themeName().isEmpty());
}

// The menu's pictures: the style's own, by action where one fits, else by category.
QStyle::StandardPixmap actionPicture(const QString& name, const QString& category) {
    static const QHash<QString, QStyle::StandardPixmap> byName = {
        {"_Login", QStyle::SP_DialogYesButton},
        {"_Logout", QStyle::SP_DialogNoButton},
        {"_UserLevel", QStyle::SP_FileDialogDetailedView},
        {"_User", QStyle::SP_DirHomeIcon},
        {"_GantiPassword", QStyle::SP_DialogResetButton},
        {"_Setting", QStyle::SP_FileDialogInfoView},
        {"_SettingDB", QStyle::SP_DriveHDIcon},
        {"_SettingDBAkuntansi", QStyle::SP_DriveNetIcon},
        {"_Keluar", QStyle::SP_DialogCloseButton},
        {"_Reminder", QStyle::SP_MessageBoxWarning},
        {"_About", QStyle::SP_MessageBoxInformation},
        {"_Akuntansi", QStyle::SP_ComputerIcon},
    };
    static const QHash<QString, QStyle::StandardPixmap> byCategory = {
        {"2. Setup", QStyle::SP_FileDialogListView},
        {"3. Barang", QStyle::SP_DirIcon},
        {"4. Transaksi", QStyle::SP_FileIcon},
        {"5. Laporan", QStyle::SP_FileDialogContentsView},
        {"7. Akuntansi", QStyle::SP_FileDialogDetailedView},
        {"8. Utility", QStyle::SP_BrowserReload},
    };
    return byName.value(name, byCategory.value(category, QStyle::SP_FileIcon));
}

// The style's icon of a picture as the menu shows it, with its engine.
struct TStyleIcon {
    QIcon icon;
    TIkonNanti* engine; // the icon's own
};

// One icon a picture: its copies share what was read.
const TStyleIcon& styleIcon(const QStyle* style, QStyle::StandardPixmap sp) {
    static QHash<std::pair<const QStyle*, int>, TStyleIcon> icons;
    auto it = icons.find({style, int(sp)});
    if (it == icons.end()) {
        TIkonNanti::OneSize oneSize;
        if (drawsCommonStylePictures(style))
            oneSize = [sp](int size) { return commonStylePicture(sp, size); };
        auto* engine = new TIkonNanti([style, sp] { return style->standardIcon(sp); }, oneSize);
        it = icons.insert({style, int(sp)}, {QIcon(engine), engine});
    }
    return *it;
}

QDateTime serverTime() {
    return KsDB ? KsDB->ServerTime() : QDateTime::currentDateTime();
}

} // namespace

QIcon StyleIcon(const QStyle* style, QStyle::StandardPixmap sp) {
    return styleIcon(style, sp).icon;
}

// ---------------------------------------------------------------------------

TRibbonButton::TRibbonButton(QAction* action, const QString& caption, QWidget* parent)
    : QToolButton(parent), m_caption(caption) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont f = font();
    f.setPointSizeF(qMin(f.pointSizeF(), 8.0)); // a whole page must fit the window's minimum width
    setFont(f);
    setAutoRaise(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setIconSize(QSize(kRibbonIconSize, kRibbonIconSize));
    setObjectName(QStringLiteral("btn") + action->objectName());
    setDefaultAction(action);
    sync();
}

void TRibbonButton::keyPressEvent(QKeyEvent* event) {
    // Return presses the focused button, as Space does.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void TRibbonButton::actionEvent(QActionEvent* event) {
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
        sync();
}

void TRibbonButton::sync() {
    if (!m_caption.isEmpty())
        setText(m_caption);
    setVisible(defaultAction()->isVisible());
}

void TMdiArea::setPicture(const QPixmap& picture) {
    m_picture = picture;
    viewport()->update();
}

void TMdiArea::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    const QSize s = m_picture.deviceIndependentSize().toSize();
    p.drawPixmap(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2, m_picture);
}

TStatusPanel::TStatusPanel(int index, int width, QWidget* parent) : QWidget(parent), m_index(index) {
    setObjectName(QStringLiteral("statMainPanel%1").arg(index));
    setFixedWidth(width);
    setMinimumHeight(20);
    if (width == 0)
        hide();
}

void TStatusPanel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    if (!text.isEmpty())
        fitPanelFont(parentWidget());
    update();
}

void TStatusPanel::setTextColor(const QColor& c) {
    m_color = c;
    update();
}

// statMainDrawPanel: the panel's icon at its top-left corner, the text after it.
void TStatusPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (!m_icon.isNull())
        m_icon.paint(&p, QRect(0, 0, kPanelIconSize, kPanelIconSize));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(m_color);
    p.drawText(rect().adjusted(kPanelIconSize + 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// ---------------------------------------------------------------------------

TfrmMenuUtama::TfrmMenuUtama(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMenuUtama"));
    frmMenuUtama = this;
    // What needs no font is made first: the system's font list is being read
    // meanwhile (see Application), and the first text measured waits for it.
    CreateActions();
    CreateRibbon();
    m_mdi = new TMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("imgBg"));
    setCentralWidget(m_mdi);
    SetMdiArea(m_mdi); // the list and report windows open here
    SetIndonesianDateNames();
    Application::setExceptionHook([](QObject* sender, const std::exception& e) { ShowDBError(sender, e); });
    InstallWindowRules(); // the wheel over a grid, also outside windows of the framework
    setWindowTitle(QString::fromLatin1(AppTitle) + QStringLiteral(" v") + QStringLiteral("3.0.0") +
                   QStringLiteral(".") + QStringLiteral("2") + QStringLiteral(" - Main Menu"));

    MeasureRibbon();
    CreateStatusBar();
    tmrMain = new QTimer(this);
    tmrMain->setObjectName(QStringLiteral("tmrMain"));
    tmrMain->setInterval(1000);
    connect(tmrMain, &QTimer::timeout, this, &TfrmMenuUtama::tmrMainTimer);

    // FormCreate
    pagerMenu->setCurrentIndex(0);
    setMinimumSize(980, 680);
}

TfrmMenuUtama::~TfrmMenuUtama() {
    Logo.clear();
    if (frmMenuUtama == this)
        frmMenuUtama = nullptr;
    if (::MdiArea() == m_mdi)
        SetMdiArea(nullptr);
}

QMdiArea* TfrmMenuUtama::MdiArea() const {
    return m_mdi;
}
QStatusBar* TfrmMenuUtama::StatusBar() const {
    return statusBar();
}
const QPixmap& TfrmMenuUtama::Background() const {
    return m_mdi->picture();
}

const QHash<QString, QList<int>>& TfrmMenuUtama::RightsTable() {
    static const QHash<QString, QList<int>> table = {
        {"_UserLevel", {2}},
        {"_User", {1}},
        {"_Setting", {3}},
        {"_Jabatan", {4}},
        {"_Karyawan", {5}},
        {"_Pelanggan", {6}},
        {"_Supplier", {7}},
        {"_Gudang", {8}},
        {"_Termin", {9}},
        {"_Kategori", {14}},
        {"_Satuan", {10}},
        {"_Merk", {11}},
        {"_Tipe", {12}},
        {"_Bank", {13}},
        {"_PenyesuaianHargaPokok", {46}},
        {"_PenyesuaianStokMinus", {47}},
        {"_Barang", {15}},
        {"_PenyesuaianStok", {16}},
        {"_MutasiStok", {17}},
        {"_AktifitasBarang", {18}},
        {"_KartuStok", {19}},
        {"_BarangKonsinyasi", {16}},
        {"_PenjualanPOS", {20, 21}},
        {"_PenjualanBarang", {24, 25}},
        {"_PembelianBarang", {22, 23}},
        {"_ReturBeli", {27}},
        {"_ReturJual", {26}},
        {"_PenukaranBarangPembeli", {28}},
        {"_PenukaranBarangSupplier", {29}},
        {"_DataHutang", {30}},
        {"_PembayaranHutang", {30}},
        {"_DataPiutang", {31}},
        {"_PenerimaanPiutang", {31}},
        {"_Reminder", {32}},
        {"_Poin", {39}},
        {"_DataPenukaranPoin", {39}},
        {"_Barter", {42}},
        {"_DataPOJual", {45}},
        {"_DataPOBeli", {44}},
        {"_LaporanStok", {33}},
        {"_LaporanMarginKotor", {34}},
        {"_Forecast", {38}},
        {"_ArusKas", {43}},
        {"_DataJurnal", {36}},
        {"_JurnalSetting", {37}},
        {"_Akuntansi", {36}},
    };
    return table;
}

void TfrmMenuUtama::CreateActions() {
    for (const ActionDef& d : kActions) {
        auto* a = new QAction(QString::fromUtf8(d.caption), this);
        a->setObjectName(QString::fromLatin1(d.name));
        a->setProperty("category", QString::fromUtf8(d.category));
        a->setIcon(StyleIcon(style(), actionPicture(a->objectName(), QString::fromUtf8(d.category))));
        if (*d.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(d.shortcut)));
        addAction(a); // shortcuts work whichever page is showing
        m_actions.insert(a->objectName(), a);
        m_actionList << a;
    }
    // Every other action runs the opener given to it, when it has one.
    for (QAction* a : m_actionList)
        if (!BuiltInActions().contains(a->objectName()))
            OnTrigger(a, this, [this, name = a->objectName()] {
                if (const auto opener = m_openers.value(name))
                    opener();
            });
    OnTrigger(Action("_Login"), this, [this] { LoginExecute(); });
    OnTrigger(Action("_Logout"), this, [this] { LogoutExecute(); });
    OnTrigger(Action("_Keluar"), this, [this] { KeluarExecute(); });
    OnTrigger(Action("_Akuntansi"), this, [this] { AkuntansiExecute(); });
    OnTrigger(Action("_SettingDB"), this, [this] {
        if (hooks.showSettingDB)
            hooks.showSettingDB();
    });
    SetOpener(QStringLiteral("_Reminder"), [this] {
        if (hooks.showReminder)
            hooks.showReminder(QStringLiteral("MenuUtama"));
    });
    // The pictures of the first paint, the first page's and the status bar's, are read
    // on another thread while the rest of the window is made.
    std::vector<std::function<void()>> reads;
    const auto readAhead = [&](QStyle::StandardPixmap sp, int size) {
        if (auto read = styleIcon(style(), sp).engine->readAhead(size))
            reads.push_back(std::move(read));
    };
    for (const GroupDef& gd : ribbon().first().groups)
        for (const ButtonDef& bd : gd.buttons) {
            const QAction* a = Action(QString::fromLatin1(bd.action));
            readAhead(actionPicture(a->objectName(), a->property("category").toString()), kRibbonIconSize);
        }
    for (QStyle::StandardPixmap sp : kPanelPictures)
        if (sp != QStyle::SP_CustomBase)
            readAhead(sp, kPanelIconSize);
    QThreadPool::globalInstance()->start([reads = std::move(reads)] {
        for (const auto& read : reads)
            read();
    });
}

void TfrmMenuUtama::SetOpener(const QString& action, std::function<void()> opener) {
    m_openers.insert(action, std::move(opener));
}

bool TfrmMenuUtama::HasOpener(const QString& action) const {
    if (action == QLatin1String("_Reminder"))
        return bool(hooks.showReminder);
    return BuiltInActions().contains(action) || bool(m_openers.value(action));
}

const QStringList& TfrmMenuUtama::AlwaysActions() {
    static const QStringList names{"_SettingDBAkuntansi", "_About", "_CetakBarcode", "_DaftarBarang",
                                   "_LaporanKasir"};
    return names;
}

void TfrmMenuUtama::CreateRibbon() {
    pagerMenu = new QTabWidget(this);
    pagerMenu->setObjectName(QStringLiteral("pagerMenu"));
    pagerMenu->setDocumentMode(true);
    pagerMenu->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    for (const PageDef& pd : ribbon()) {
        auto* page = new TRibbonPage(QString::fromLatin1(pd.name));
        auto* row = new QHBoxLayout(page->content());
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(2);
        for (const GroupDef& gd : pd.groups) {
            // Its caption comes with the measuring (MeasureRibbon).
            auto* group = new QGroupBox(page->content());
            group->setObjectName(QString::fromLatin1(gd.name));
            auto* buttons = new QHBoxLayout(group);
            buttons->setContentsMargins(2, 2, 2, 2);
            buttons->setSpacing(1);
            for (const ButtonDef& bd : gd.buttons) {
                QAction* a = Action(QString::fromLatin1(bd.action));
                buttons->addWidget(
                    new TRibbonButton(a, bd.caption ? QString::fromUtf8(bd.caption) : QString(), group));
            }
            row->addWidget(group);
        }
        row->addStretch(1);
        m_ribbonPages << page;
    }
}

// The ribbon's captions, sizes and tabs: what measures text.
void TfrmMenuUtama::MeasureRibbon() {
    int pageHeight = 0;
    for (qsizetype p = 0; p < m_ribbonPages.size(); ++p) {
        const PageDef& pd = ribbon().at(p);
        auto* page = static_cast<TRibbonPage*>(m_ribbonPages.at(p));
        const auto groups = page->content()->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
        for (qsizetype g = 0; g < groups.size(); ++g)
            groups.at(g)->setTitle(QString::fromUtf8(pd.groups.at(g).caption));
        // Every page holds one row of captioned toolbars of the same buttons: the
        // first page's height is every page's.
        if (pageHeight == 0)
            pageHeight =
                page->content()->sizeHint().height() + page->horizontalScrollBar()->sizeHint().height();
        page->setFixedHeight(pageHeight);
        const int i = pagerMenu->addTab(page, QString::fromUtf8(pd.caption));
        pagerMenu->tabBar()->setTabTextColor(i, kTabTextColor);
    }
    setMenuWidget(pagerMenu);
}

void TfrmMenuUtama::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statMain"));
    QFont f = bar->font();
    f.setBold(true);
    f.setPointSizeF(8); // made smaller where the longest date needs it (fitPanelFont)
    bar->setFont(f);
    for (int i = 0; i < 5; ++i) {
        auto* panel = new TStatusPanel(i, kPanelWidths[i], bar);
        panel->setTextColor(kPanelColors[i]);
        if (kPanelPictures[i] != QStyle::SP_CustomBase)
            panel->setIcon(StyleIcon(style(), kPanelPictures[i]));
        bar->addWidget(panel);
        m_panels << panel;
    }
}

void TfrmMenuUtama::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        // Run from the event loop: the sequence opens modal dialogs and may end the program.
        QMetaObject::invokeMethod(this, &TfrmMenuUtama::FormShow, Qt::QueuedConnection);
    }
}

void TfrmMenuUtama::FormShow() {
    if (m_formShowDone)
        return;
    m_formShowDone = true;
    m_shown = true;

    SetLogin(false);
    const QDateTime now = serverTime();
    m_panels[0]->setText(QStringLiteral("Terputus"));
    m_panels[1]->setText(fmt::date(now));
    m_panels[2]->setText(fmt::formatDateTime(QStringLiteral("HH:nn"), now));
    m_panels[4]->setText(kLogin);
    tmrMain->start();
    // Without a window manager (a bare X server) maximising does nothing, so the
    // window also takes the screen's working area itself.
    if (QScreen* scr = screen())
        setGeometry(scr->availableGeometry());
    showMaximized();
    activateWindow();
    repaint();

    // The connect loop: no usable settings or a failing connect asks to change them.
    while (KsDB && !KsDB->Connected()) {
        if (KsDB->LoadSetting(QStringLiteral("database"))) {
            try {
                KsDB->Connect();
            } catch (const std::exception&) {
                // the question below is the only report
            }
        }
        if (KsDB->Connected())
            break;
        if (!Confirm(
                QStringLiteral("Ganti setting database kemudian mencoba terkoneksi dengan database lagi?")))
            break;
        if (!hooks.showSettingDB || !hooks.showSettingDB())
            break;
    }
    if (!KsDB || !KsDB->Connected()) {
        Terminate();
        return;
    }
    // Said at once, and again whenever the connection comes or goes: the sign-in
    // below must not open under "Terputus" while the program is connected.
    ShowConnectionState();
    connect(KsDB->FDBCon, &db::Connection::connectedChanged, this, &TfrmMenuUtama::ShowConnectionState,
            Qt::UniqueConnection);

    if (hooks.loadSettings)
        hooks.loadSettings();
    LoadBackground();
    if (hooks.upgradeDatabase)
        hooks.upgradeDatabase();
    if (hooks.ensureNumbering)
        hooks.ensureNumbering();

    StoreId.clear();
    IniFile ini(KsDB->SettingFile());
    if (ini.exists() && ini.load())
        StoreId = ini.value(QStringLiteral("tempattransaksi"), QStringLiteral("idtoko"), QString());

    if (CurrentUser.IdUser == 0)
        LoginExecute();
}

void TfrmMenuUtama::LoadBackground() {
    QPixmap picture;
    const QString setting = Pengaturan[pgBackground];
    const QString file = FindFileNoCase(setting.isEmpty() ? ImagesPath + QStringLiteral("bg.jpg") : setting);
    if (!file.isEmpty())
        picture.load(file);
    m_mdi->setPicture(picture);
}

void TfrmMenuUtama::ReloadBackground() {
    const QString setting = Pengaturan[pgBackground];
    const QString file = FindFileNoCase(setting.isEmpty() ? ImagesPath + QStringLiteral("bg.jpg") : setting);
    QPixmap picture;
    if (!file.isEmpty() && picture.load(file))
        m_mdi->setPicture(picture);
}

void TfrmMenuUtama::Terminate() {
    m_terminated = true;
    tmrMain->stop();
    hide(); // no closing question
    emit Terminated();
}

void TfrmMenuUtama::SetLogin(bool LoggedIn) {
    if (!LoggedIn && hooks.closeAllForms)
        hooks.closeAllForms();
    const auto& rights = RightsTable();
    for (auto it = rights.begin(); it != rights.end(); ++it) {
        bool enabled = false;
        if (LoggedIn && hooks.hasRight && HasOpener(it.key()))
            for (int menu : it.value())
                enabled = enabled || hooks.hasRight(menu);
        Action(it.key())->setEnabled(enabled);
    }
    Action("_Login")->setEnabled(!LoggedIn);
    Action("_Logout")->setEnabled(LoggedIn);
    Action("_GantiPassword")->setEnabled(LoggedIn && HasOpener(QStringLiteral("_GantiPassword")));
    Action("_SettingDB")->setEnabled(true);
    Action("_Keluar")->setEnabled(true);
    for (const QString& name : AlwaysActions())
        Action(name)->setEnabled(HasOpener(name));
    ApplyEdition();

    if (LoggedIn) {
        m_panels[4]->setText(kLogin + CurrentUser.Nama);
        auto right = [this](int menu) { return hooks.hasRight && hooks.hasRight(menu); };
        if (right(3) && Company[cpNama].trimmed().isEmpty())
            Action("_Setting")->trigger();
        if (right(20) && CurrentUser.IdLevel == 2)
            Action("_PenjualanPOS")->trigger(); // modal: the rest waits for it
        if (right(32) && !findChild<QGroupBox*>(QStringLiteral("tlbReminder"))->isHidden() &&
            hooks.showReminder)
            hooks.showReminder(QString());
    } else {
        CurrentUser = TUser{};
        m_panels[4]->setText(kLogin);
    }
}

void TfrmMenuUtama::ApplyEdition() {
    const bool accounting = Edition == 2 || Edition == 3;
    const bool trading = Edition == 1 || Edition == 2;
    // A hidden page is also disabled: the tab bar's arrow keys and wheel pass over
    // disabled tabs, not over hidden ones.
    const auto showPage = [this](const char* name, bool shown) {
        const int i = pagerMenu->indexOf(findChild<QWidget*>(QString::fromLatin1(name)));
        pagerMenu->setTabVisible(i, shown);
        pagerMenu->setTabEnabled(i, shown);
        if (!shown && pagerMenu->currentIndex() == i)
            pagerMenu->setCurrentIndex(0);
    };
    showPage("pageAkuntansi", accounting);
    for (const char* name : {"AdvToolBar3", "tlbPenukaran", "tlbHutangPiutang", "tlbReminder", "tlbOrder"})
        findChild<QGroupBox*>(QString::fromLatin1(name))->setVisible(trading);
    showPage("AdvPage1", Edition < 4);
    // An action the edition hides, itself or with its page or toolbar, cannot be
    // reached by its shortcut either (a hidden toolbar's Ctrl+R opens no reminder).
    static const QStringList accountingOnly{"_SettingDBAkuntansi"};
    static const QStringList tradingOnly{"_Supplier", "_KartuStok", "_PembelianBarang"};
    for (const PageDef& pd : ribbon()) {
        const bool pageShown =
            pagerMenu->isTabVisible(pagerMenu->indexOf(findChild<QWidget*>(QString::fromLatin1(pd.name))));
        for (const GroupDef& gd : pd.groups) {
            const bool groupShown =
                pageShown && !findChild<QGroupBox*>(QString::fromLatin1(gd.name))->isHidden();
            for (const ButtonDef& bd : gd.buttons) {
                const QString name = QString::fromLatin1(bd.action);
                Action(name)->setVisible(groupShown && (accounting || !accountingOnly.contains(name)) &&
                                         (trading || !tradingOnly.contains(name)));
            }
        }
    }
}

void TfrmMenuUtama::LoginExecute() {
    SetLogin(hooks.showLogin && hooks.showLogin());
}

void TfrmMenuUtama::LogoutExecute() {
    if (!Confirm(QStringLiteral("Anda yakin untuk logout?")))
        return;
    SetLogin(false);
    // The station is handed over: the next user signs in at once.
    LoginExecute();
}

void TfrmMenuUtama::KeluarExecute() {
    close();
}

void TfrmMenuUtama::closeEvent(QCloseEvent* event) {
    if (m_terminated || Confirm(QStringLiteral("Anda yakin ingin keluar dari aplikasi?")))
        event->accept();
    else
        event->ignore();
}

void TfrmMenuUtama::AkuntansiExecute() {
    QString program = Pengaturan[pgAppAkuntansi];
    if (program.isEmpty())
        program = QStringLiteral("../Akunting/Akuntansi.exe"); // beside the program's own folder
    if (!QProcess::startDetached(program, QStringList()))
        ShowWarning(QStringLiteral("Aplikasi akuntansi tidak ada"));
}

void TfrmMenuUtama::tmrMainTimer() {
    const QDateTime now = serverTime();
    m_panels[1]->setText(fmt::date(now));
    m_panels[2]->setText(fmt::formatDateTime(QStringLiteral("HH:nn"), now));
    ShowConnectionState();
}

void TfrmMenuUtama::ShowConnectionState() {
    m_panels[0]->setText(KsDB && KsDB->Connected() ? QStringLiteral("Terhubung")
                                                   : QStringLiteral("Terputus"));
}

QIcon ProgramIcon() {
    return QIcon(new TIkonNanti([] {
        QIcon icon;
        for (int size : {16, 24, 32, 48, 64}) {
            QPixmap pm(size, size);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal u = size / 16.0;
            // A shopping bag, white on the shop's green.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1b, 0x7f, 0x3b));
            p.drawRoundedRect(QRectF(0, 0, size, size), 3 * u, 3 * u);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(3.5 * u, 6 * u, 9 * u, 7.5 * u));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 1.4 * u));
            p.drawArc(QRectF(5.5 * u, 2.5 * u, 5 * u, 7 * u), 0, 180 * 16);
            p.end();
            icon.addPixmap(pm);
        }
        return icon;
    }));
}
