// A shop's first day on an empty server, through the program's own windows and
// their keys, as the README walks it: the question at the first start, "Test
// Koneksi", "Buat Database" with "Password Awal" and "Simpan"; the administrator's
// sign-in with "Setting Program" and the station's warehouse; the cashier level's
// rights, an employee, the cashier linked to it, a unit, a category and an item
// with opening stock; then "Logout", the cashier's sign-in and the first sale at
// the counter.
#include "app/MenuHooks.h"
#include "app/MenuUtamaUnit.h"
#include "forms/DataDtlForm.h"
#include "forms/EditAngka.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "masterdata/forms/TambahBarangUnit.h"
#include "platform/DbEditGrid.h"
#include "platform/IniFile.h"
#include "platform/report/Report.h"
#include "sales/forms/LaporanKasirUnit.h"
#include "sales/forms/PembayaranKasirUnit.h"
#include "sales/forms/PenjualanPOSUnit.h"
#include "setup/DataUserLevelUnit.h"
#include "setup/DataUserUnit.h"
#include "setup/LoginUnit.h"
#include "setup/PasswordAwalUnit.h"
#include "setup/SettingDBUnit.h"
#include "setup/SettingProgramUnit.h"
#include "support/EntryWindows.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>

namespace {

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QWidget* focus() {
    return QApplication::focusWidget();
}

// A key as the keyboard sends it: the press to the focused control, the release to
// wherever the press moved the focus.
void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_TRUE(focus()) << "nothing has the focus";
    QTest::sendKeyEvent(QTest::Press, focus(), Qt::Key(key), QString(), mods);
    if (focus())
        QTest::sendKeyEvent(QTest::Release, focus(), Qt::Key(key), QString(), mods);
    settle();
}

// Text typed key by key into whatever has the focus (the first key into a grid
// cell opens its editor, which takes the rest).
void type(const QString& text) {
    for (QChar ch : text) {
        ASSERT_TRUE(focus()) << "nothing has the focus";
        QTest::sendKeyEvent(QTest::Press, focus(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focus(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    settle();
}

// Tab (or Shift+Tab) until Target has the focus.
void tabTo(QWidget* target) {
    QStringList path;
    for (int i = 0; i < 40 && focus() != target; ++i) {
        press(Qt::Key_Tab);
        path << (focus() ? focus()->objectName() + ":" + focus()->metaObject()->className() : "none");
    }
    ASSERT_EQ(focus(), target) << target->objectName().toStdString() << " " << path.join(" ").toStdString();
}

// The steps taken in the modal windows as they come up, in order: each runs once
// the active modal window is of its class (a window it opens runs the next step).
class Script {
public:
    Script() {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && m_busy.contains(w))
                return; // its step is still at work in it
            if (w && (m_steps.empty() || !w->inherits(m_steps.front().first))) {
                // A window no step expects fails the walk instead of hanging it.
                if (w != m_unexpected) {
                    m_unexpected = w;
                    m_since.start();
                } else if (m_since.elapsed() > 10000) {
                    ADD_FAILURE() << "unexpected window " << w->metaObject()->className() << " \""
                                  << w->windowTitle().toStdString() << "\"";
                    if (auto* d = qobject_cast<QDialog*>(w))
                        d->reject();
                    m_unexpected = nullptr;
                }
                return;
            }
            m_unexpected = nullptr;
            if (m_steps.empty() || !w)
                return;
            const auto step = m_steps.front().second;
            m_steps.pop_front();
            QApplication::setActiveWindow(w);
            // Run from a timer of its own: this one must go on firing for the
            // windows the step opens (a timer never fires inside its own slot).
            m_busy << w;
            QTimer::singleShot(0, w, [this, step, w] {
                step(w);
                m_busy.removeAll(w);
            });
        });
        m_timer.start();
    }
    template <class T> void then(std::function<void(T*)> step) {
        m_steps.emplace_back(T::staticMetaObject.className(),
                             [step](QWidget* w) { step(static_cast<T*>(w)); });
    }
    bool done() const { return m_steps.empty(); }

private:
    QTimer m_timer;
    QPointer<QWidget> m_unexpected;
    QList<QWidget*> m_busy; // the windows whose step runs
    QElapsedTimer m_since;
    std::deque<std::pair<const char*, std::function<void(QWidget*)>>> m_steps;
};

// A picker: Keyword typed over the text it starts with, the list followed, Down
// into the list and Return on the row.
std::function<void(TfrmData*)> choose(const QString& keyword) {
    return [keyword](TfrmData* l) {
        l->edtKeyword->setFocus();
        l->edtKeyword->selectAll();
        type(keyword);
        EXPECT_TRUE(QTest::qWaitFor([l] { return l->_Pilih->isEnabled(); }, 5000));
        QPointer<TfrmData> guard = l;
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        if (guard && guard->isVisible())
            ADD_FAILURE() << "the picker stayed open: " << l->windowTitle().toStdString() << ", "
                          << l->qryDaftar->rowCount() << " rows for \"" << keyword.toStdString()
                          << "\", focus on " << (focus() ? focus()->metaObject()->className() : "none");
    };
}

class FirstDay : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    void SetUp() override {
        Edition = 1;
        CurrentUser = TUser{};
        Company = {};
        Pengaturan = {};
        StoreId.clear();
        kept.keep(AppPath);
        kept.keep(Company);
        AppPath = dir.path() + QLatin1Char('/');
        ImagesPath = dir.filePath(QStringLiteral("images")) + QLatin1Char('/');
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../report/");
        report::Report::setPrintToFile(dir.filePath(QStringLiteral("nota.pdf")));
        testsupport::installKsDB();
        m_settingFile = KsDB->SettingFile();
        KsDB->SetSettingFile(dir.filePath(QStringLiteral("setting.ini")));
        dropShop();
        // As ./run.sh writes it on a fresh clone: the built-in server and the shop
        // database's name, which does not exist yet.
        db::Connection c;
        c.setHostName(srv.host);
        c.setPort(srv.port);
        c.setUser(srv.user);
        c.setPassword(srv.password);
        c.setDatabase(shop());
        KsDB->SaveSetting(KsDB->SettingFile(), QStringLiteral("database"), &c);
        KsDB->FDBCon->disconnect();
    }
    void TearDown() override {
        CloseAllForms();
        settle();
        report::Report::setPrintToFile({});
        KsDB->FDBCon->disconnect();
        KsDB->SetSettingFile(m_settingFile);
        dropShop();
        testsupport::installKsDB();
    }
    static QString shop() { return testsupport::testDatabaseName() + QStringLiteral("_hari"); }
    static void dropShop() {
        testsupport::connectServer()->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(shop()));
    }
    static QString value(const QString& sql) {
        auto q = OpenQuery(sql);
        return q->isEmpty() ? QString() : q->value(0).toString();
    }
    // Waits for Condition while the modal steps run; fails after a minute.
    void waitFor(const std::function<bool()>& condition, const char* what) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.done() && condition(); }, 60000))
            << what << "; messages: " << rec.texts().join(" | ").toStdString();
        settle();
    }
    // The list an action opens (by the name of its window's class), its grid focused.
    template <class T> T* list(TfrmMenuUtama& main, const char* action, const char* className) {
        main.Action(QString::fromLatin1(action))->trigger();
        settle();
        auto* f = qobject_cast<T*>(FindForm(QString::fromLatin1(className)));
        EXPECT_NE(f, nullptr) << action;
        if (f) {
            QApplication::setActiveWindow(f->window());
            f->dbgDaftar->view()->setFocus();
        }
        return f;
    }

    testsupport::ServerSettings srv = testsupport::ServerSettings::fromEnv();
    QTemporaryDir dir;
    MessageRecorder rec;
    Script script;
    QString m_settingFile;
};

} // namespace

TEST_F(FirstDay, FromAnEmptyServerToTheFirstSaleAtTheCounter) {
    const QString adminPwd = QStringLiteral("Adm1n-toko");
    const QString kasirPwd = QStringLiteral("kasir-toko");

    // The first start: the shop database is missing, the question, then the store
    // database settings.
    rec.queueAnswers({true});
    script.then<TfrmSettingDB>([&](TfrmSettingDB* d) {
        EXPECT_EQ(d->edtDatabase->text(), shop());
        tabTo(d->btnTestKoneksi);
        press(Qt::Key_Space);
        EXPECT_TRUE(d->StatusLines().contains("Server terhubung tetapi database tidak ditemukan"));
        tabTo(d->btnBuatDB);
        press(Qt::Key_Space); // "Password Awal", below
        EXPECT_TRUE(d->StatusLines().contains("Mencoba membuat database... Database berhasil dibuat"));
        EXPECT_EQ(focus(), d->btnOK); // "Simpan"
        press(Qt::Key_Space);
    });
    script.then<TfrmPasswordAwal>([&](TfrmPasswordAwal* p) {
        EXPECT_EQ(focus(), p->edtPasswordAdmin);
        for (const QString& pw : {adminPwd, adminPwd, kasirPwd, kasirPwd}) {
            type(pw);
            press(Qt::Key_Return);
        }
        EXPECT_EQ(focus(), p->btnOK);
        press(Qt::Key_Return);
    });
    // The administrator's sign-in; with no company name yet "Setting Program" opens.
    const auto signIn = [&](const QString& user, const QString& pwd) {
        script.then<TfrmLogin>([user, pwd](TfrmLogin* l) {
            // It opens in the password when it shows the last user's name: Shift+Tab
            // goes back to the name, selected, and typing replaces it.
            if (focus() == l->edtPassword)
                press(Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(focus(), l->edtUsername);
            type(user);
            press(Qt::Key_Return);
            type(pwd);
            press(Qt::Key_Return);
            press(Qt::Key_Return);
        });
    };
    signIn(QStringLiteral("admin"), adminPwd);
    script.then<TfrmSettingProgram>([&](TfrmSettingProgram* s) {
        s->edtNamaKantor->setFocus();
        type(QStringLiteral("Toko Maju"));
        press(Qt::Key_Return);
        type(QStringLiteral("Jl. Pasar 1"));
        s->edtKodeCabang->setFocus();
        type(QStringLiteral("PST"));
        // The last tab, by the tab bar's keys.
        s->pgcSetting->tabBar()->setFocus();
        for (int i = 0; i < 3; ++i)
            press(Qt::Key_Right);
        ASSERT_EQ(s->pgcSetting->currentWidget(), s->tsPengaturanTransaksi)
            << (focus() ? focus()->metaObject()->className() : "none") << s->pgcSetting->currentIndex();
        tabTo(s->btnCariToko);
        press(Qt::Key_Space); // the warehouse picker, below
        EXPECT_EQ(s->edtToko->text(), QStringLiteral("Etalase"));
        tabTo(s->btnOK);
        press(Qt::Key_Space);
    });
    script.then<TfrmData>(choose(QStringLiteral("Etalase")));

    TfrmMenuUtama main;
    InstallMenuHooks(main);
    main.show();
    waitFor([] { return CurrentUser.IdUser == 1 && !QApplication::activeModalWidget(); },
            "the administrator is not signed in");
    EXPECT_EQ(rec.entries.first().text,
              QStringLiteral("Ganti setting database kemudian mencoba terkoneksi dengan database lagi?"));
    EXPECT_EQ(main.StatusPanel(0)->text(), QStringLiteral("Terhubung"));
    EXPECT_EQ(StoreId, QStringLiteral("1"));
    {
        IniFile ini(KsDB->SettingFile());
        ASSERT_TRUE(ini.load());
        EXPECT_EQ(ini.value(QStringLiteral("tempattransaksi"), QStringLiteral("idtoko")),
                  QStringLiteral("1"));
    }

    // "Level Pengguna": the cashier level ("Kasir") gets the cashier screen, the
    // rewards (Alt+P) and the cashier reports (Ctrl+L).
    if (auto* f = list<TfrmDataUserLevel>(main, "_UserLevel", "TfrmDataUserLevel")) {
        press(Qt::Key_Down);
        ASSERT_EQ(f->qryDaftar->value(QStringLiteral("namalevel")).toString(), QStringLiteral("Kasir"));
        f->btnSetting->setFocus();
        press(Qt::Key_Space);
        ASSERT_TRUE(f->SettingHak());
        const struct {
            int menu;
            const char* right;
        } rights[] = {{20, "Status"}, {20, "Tambah"}, {20, "Hapus"},
                      {39, "Status"}, {39, "Ubah"},   {41, "Status"}};
        QTableView* v = f->dbgDtl->view();
        v->setFocus();
        for (const auto& r : rights) {
            v->setCurrentIndex(
                f->dbgDtl->model()->index(r.menu - 1, f->dbgDtl->model()->columnOfField(r.right)));
            press(Qt::Key_Space);
        }
        f->btnSetting->setFocus();
        press(Qt::Key_Space);
        press(Qt::Key_Escape);
    }
    EXPECT_EQ(value("SELECT GROUP_CONCAT(idmenu, ':', status, tambah, ubah, hapus ORDER BY idmenu) FROM "
                    "user_hakakses WHERE idlevel = 2 AND (status OR tambah OR ubah OR hapus OR cetak)"),
              QStringLiteral("20:1101,39:1010,41:1000"));

    // "Karyawan" and "Satuan": one row each, typed into the editor beside the list.
    const auto newRow = [&](TfrmDataReferensi* f, const QList<QPair<const char*, QString>>& fields) {
        press(Qt::Key_Insert);
        for (const auto& [field, text] : fields) {
            f->Editor(QString::fromLatin1(field))->setFocus();
            type(text);
        }
        press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
        press(Qt::Key_Escape);
    };
    if (auto* f = list<TfrmDataReferensi>(main, "_Karyawan", "TfrmDataKaryawan"))
        newRow(f, {{"nik", QStringLiteral("K01")}, {"nama", QStringLiteral("Sari")}});
    if (auto* f = list<TfrmDataReferensi>(main, "_Satuan", "TfrmDataSatuan"))
        newRow(f, {{"kode", QStringLiteral("PCS")}, {"satuan", QStringLiteral("Pcs")}});
    if (auto* f = list<TfrmDataReferensi>(main, "_Kategori", "TfrmDataKategoriBarang"))
        newRow(f, {{"KodeKategori", QStringLiteral("UMM")},
                   {"kategori", QStringLiteral("Umum")},
                   {"tipe", QStringLiteral("Barang")}});

    // "Pengguna": the user "kasir" linked to the employee.
    script.then<TfrmData>(choose(QStringLiteral("Sari")));
    if (auto* f = list<TfrmDataUser>(main, "_User", "TfrmDataUser")) {
        press(Qt::Key_Down);
        ASSERT_EQ(f->qryDaftar->value(QStringLiteral("uname")).toString(), QStringLiteral("kasir"));
        press(Qt::Key_F2);
        f->btnCariKaryawan->setFocus();
        press(Qt::Key_Space);
        EXPECT_EQ(f->edtKaryawan->text(), QStringLiteral("Sari"));
        press(Qt::Key_S, Qt::ControlModifier);
        press(Qt::Key_Escape);
    }
    waitFor([] { return true; }, "the employee picker did not run");
    EXPECT_EQ(value("SELECT k.nama FROM user u JOIN karyawan k ON k.idkaryawan = u.idkaryawan "
                    "WHERE u.uname = 'kasir'"),
              QStringLiteral("Sari"));

    // "Barang": an item with its unit, a selling price and an opening stock of 10
    // in the station's warehouse.
    script.then<TfrmTambahBarang>([](TfrmTambahBarang* b) {
        b->edtKode->setFocus();
        type(QStringLiteral("KOPI"));
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), b->edtBarcode);
        type(QStringLiteral("8991234500017"));
        b->btnCariKategori->setFocus();
        press(Qt::Key_Space); // the category picker, below
        EXPECT_EQ(b->edtKategori->text(), QStringLiteral("Umum"));
        b->edtNama->setFocus();
        type(QStringLiteral("Kopi Bubuk"));
        b->btnCariSatuan->setFocus();
        press(Qt::Key_Space); // the unit picker, below
        EXPECT_EQ(b->edtSatuan->text(), QStringLiteral("Pcs"));
        b->pcBarang->setCurrentWidget(b->tsHarga);
        testsupport::TypeInCell(b->dbgridHarga, b->dbgridHarga->model()->columnOfField("hargajual"), "5000");
        b->pcBarang->setCurrentWidget(b->tsPenyimpanan);
        b->dbgridPenyimpanan->view()->setFocus();
        press(Qt::Key_Down); // the first row
        type(QStringLiteral("eta"));
        press(Qt::Key_Return); // the warehouse picker, below
        press(Qt::Key_Return);
        b->pcBarang->setCurrentWidget(b->tsStokAwal);
        testsupport::TypeInCell(b->dbgStokAwal, b->dbgStokAwal->model()->columnOfField("stok"), "10");
        press(Qt::Key_S, Qt::ControlModifier);
    });
    script.then<TfrmData>(choose(QStringLiteral("Umum")));
    script.then<TfrmData>(choose(QStringLiteral("Pcs")));
    script.then<TfrmData>(choose(QStringLiteral("Etalase")));
    if (auto* f = list<TfrmData>(main, "_Barang", "TfrmDataBarang")) {
        press(Qt::Key_Insert);
        waitFor([] { return true; }, "the item editor did not run");
        EXPECT_EQ(rec.last().text, QStringLiteral("Data telah disimpan."));
        f->close();
        settle();
    }
    const QString kodebarang = value("SELECT kodebarang FROM barang WHERE kode = 'KOPI'");
    ASSERT_FALSE(kodebarang.isEmpty());
    EXPECT_EQ(value("SELECT CAST(stok AS SIGNED) FROM stokakhir WHERE idgudang = 1 AND kodebarang = '" +
                    kodebarang + "'"),
              QStringLiteral("10"));

    // "Logout" (Ctrl+F2) hands the station to the cashier: the sign-in opens at once,
    // and the cashier's sign-in opens the cashier screen.
    rec.queueAnswers({true});
    signIn(QStringLiteral("kasir"), kasirPwd);
    script.then<TfrmPenjualanPOS>([](TfrmPenjualanPOS* k) {
        EXPECT_EQ(k->IdGudang, 1);
        k->edtKode->setFocus();
        type(QStringLiteral("8991234500017")); // as the scanner sends it
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        press(Qt::Key_F11); // the payment dialog, below
        EXPECT_EQ(focus(), k->edtKode);
        // The cashier reports open over the screen with the level's right.
        press(Qt::Key_L, Qt::ControlModifier);
        auto* laporan = FindForm<TfrmLaporanKasir>();
        ASSERT_NE(laporan, nullptr);
        laporan->close();
        settle();
        QApplication::setActiveWindow(k);
        k->edtKode->setFocus();
        press(Qt::Key_Escape);
    });
    script.then<TfrmPembayaranKasir>([](TfrmPembayaranKasir* p) {
        p->edtBayar->setFocus();
        p->edtBayar->selectAll();
        type(QStringLiteral("10000"));
        press(Qt::Key_Return);
        press(Qt::Key_F11);
    });
    QApplication::setActiveWindow(&main);
    main.activateWindow();
    main.setFocus();
    press(Qt::Key_F2, Qt::ControlModifier);
    waitFor([] { return CurrentUser.UName == QLatin1String("kasir") && !QApplication::activeModalWidget(); },
            "the cashier's sale did not end");
    EXPECT_TRUE(rec.texts().contains(QStringLiteral("Anda yakin untuk logout?")));
    EXPECT_FALSE(rec.texts().contains(QStringLiteral("Anda tidak diperkenankan mengakses menu ini")));
    EXPECT_EQ(value("SELECT CONCAT_WS('|', j.idgudang, k.nama, d.kodebarang, d.qty, j.subtotal) "
                    "FROM jual j JOIN jualdetail d ON d.nonota = j.nonota "
                    "JOIN karyawan k ON k.idkaryawan = j.idkaryawan"),
              QStringLiteral("1|Sari|%1|1.0000|5000.0000").arg(kodebarang));
    EXPECT_EQ(value("SELECT CAST(stok AS SIGNED) FROM stokakhir WHERE idgudang = 1 AND kodebarang = '" +
                    kodebarang + "'"),
              QStringLiteral("9"));
}
