// The stock adjustment, consignment and transfer lists as real windows: which
// documents each lists, the posting toggle (captions, enabling, messages, re-read
// after every attempt), delete, posting all, deleting empty documents, the sort
// panel and the keys that open the entry window.
#include "inventory/DokumenStokUnit.h"
#include "inventory/InvarianStok.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/forms/DataMutasiBarangUnit.h"
#include "inventory/forms/DataPenyesuaianStokUnit.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace datastokdokumen_test {

namespace {

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

const QDate T1(2026, 6, 1), T2(2026, 6, 2);

class DataStokDokumen : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    // Other test suites of this program share the store database: no document of
    // ours outlives its test.
    static void Kosongkan() {
        db::Connection& c = *KsDB->FDBCon;
        c.execute("SET FOREIGN_KEY_CHECKS = 0");
        for (const char* t : {"kartu_stok", "stokakhir", "barang_hpp", "barang_hpp_pakai", "barang_hpp_minus",
                              "barang_stok", "stoktaking_detail", "stoktaking", "mutasistok_detail",
                              "mutasistok", "jualdetail", "jual", "barang"})
            c.execute(QStringLiteral("TRUNCATE TABLE %1").arg(QLatin1String(t)));
        c.execute("SET FOREIGN_KEY_CHECKS = 1");
    }
    void SetUp() override {
        storefixture::Install();
        Kosongkan();
        db::Connection& c = *KsDB->FDBCon;
        storefixture::Seed(c,
                           {"INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'SAT1', 'Pcs')",
                            "INSERT IGNORE INTO merk (idmerk, merk) VALUES (1, 'Merk Satu'), (2, 'Merk Dua')",
                            "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, idmerk) "
                            "VALUES ('A', 'A', 'Barang A', 'barang', 1, 10, 1), "
                            "('B', 'B', 'Barang B', 'barang', 1, 10, 2)",
                            "INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), (2, 'Gudang') "
                            "ON DUPLICATE KEY UPDATE asalgudang = VALUES(asalgudang)"});
        Company[cpKodeCabang] = "PST";
        Pengaturan[pgResetNomor] = "bulan";
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../report/");
        CurrentUser = TUser();
        CurrentUser.IdUser = 1;
        CurrentUser.Nama = "Budi";
        for (int m = 1; m <= MenuCount; ++m)
            CurrentUser.Hak[size_t(m)] = AllRights;
        waktuServer = KsDB->ServerTime();
        KsDB->SetServerTime(QDateTime(T2, QTime(9, 0)));
        SetComputerClock([] { return QDateTime(T2, QTime(9, 0)); });
        kept.keep(TfrmDataPenyesuaianStok::BukaEntri);
        kept.keep(TfrmDataMutasiBarang::BukaEntri);
        TfrmDataPenyesuaianStok::BukaEntri = [this](bool k, const QString& key,
                                                    std::function<void()> refresh) {
            dibuka << QStringLiteral("%1:%2").arg(k ? "konsinyasi" : "penyesuaian", key);
            segarkan = std::move(refresh);
        };
        TfrmDataMutasiBarang::BukaEntri = [this](const QString& key, std::function<void()> refresh) {
            dibuka << QStringLiteral("mutasi:%1").arg(key);
            segarkan = std::move(refresh);
        };
    }
    void TearDown() override {
        Kosongkan();
        KsDB->SetServerTime(waktuServer);
        CloseAllForms();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        SetComputerClock({});
    }
    static QString Penyesuaian(const QDate& tgl, std::vector<TBarisPenyesuaian> baris, int tipe = 2) {
        TPenyesuaianStok d;
        d.Tanggal = tgl;
        d.IdTipe = tipe;
        d.IdKaryawan = 1;
        d.IdUser = 1;
        d.Baris = std::move(baris);
        return SimpanPenyesuaianStok(*KsDB->FDBCon, d, T2);
    }
    // A transfer of Qty of A from the shop to the store room on T1, posted.
    static QString Mutasi(const Decimal& Qty) {
        TMutasiStok d;
        d.Tanggal = T1;
        d.IdGudangAsal = 1;
        d.IdGudangTujuan = 2;
        d.IdKaryawan = 1;
        d.IdUser = 1;
        d.Baris = {{"A", Qty, 1}};
        return SimpanMutasiStok(*KsDB->FDBCon, d);
    }
    template <class T, class... A> T* Buka(A... a) {
        auto* f = new T(a...);
        opened << f;
        f->EnsureCreated();
        f->resize(1000, 600);
        f->LoadList();
        f->show();
        QApplication::setActiveWindow(f);
        f->activateWindow();
        QTest::qWait(10);
        return f;
    }
    static QStringList Nomor(db::Query* q) {
        QStringList n;
        for (int r = 0; r < q->rowCount(); ++r)
            n << q->value(r, 0).toString();
        return n;
    }
    MessageRecorder rec;
    QDateTime waktuServer;
    QList<QPointer<QWidget>> opened;
    QStringList dibuka;
    std::function<void()> segarkan;
};

// Adjustments list every type but 8, consignment only 8; the toggle's caption and
// enabling follow the row, and each attempt re-reads the list.
TEST_F(DataStokDokumen, ListsAndPostingToggle) {
    Penyesuaian(T1, {{"A", 1, "", Decimal(5), 1, Decimal(10)}});
    const QString p2 = Penyesuaian(T2, {{"B", 1, "", Decimal(3), 1, Decimal(10)}});
    const QString k1 = Penyesuaian(T2, {{"A", 2, "", Decimal(2), 1, Decimal(10)}}, tpKonsinyasi);
    auto* f = Buka<TfrmDataPenyesuaianStok>(false);
    auto* k = Buka<TfrmDataPenyesuaianStok>(true);
    EXPECT_EQ(f->windowTitle(), "Data Penyesuaian Stok");
    EXPECT_EQ(k->windowTitle(), "Data Barang Konsinyasi");
    EXPECT_EQ(f->qryDaftar->rowCount(), 2);
    EXPECT_EQ(Nomor(k->qryDaftar), QStringList({k1}));
    EXPECT_FALSE(k->_PostingAll->isVisible());

    ASSERT_TRUE(f->qryDaftar->locate("nostoktaking", p2));
    EXPECT_EQ(f->_Posting->text(), "&Unposting");
    EXPECT_FALSE(f->_Edit->isEnabled());
    EXPECT_FALSE(f->_Delete->isEnabled());
    f->_Posting->trigger();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('|').toStdString();
    EXPECT_EQ(f->qryDaftar->value("posting").toInt(), 0);
    EXPECT_EQ(f->qryDaftar->value("nostoktaking").toString(), p2); // kept its row
    EXPECT_EQ(f->_Posting->text(), "&Posting");
    EXPECT_TRUE(f->_Edit->isEnabled());
    EXPECT_TRUE(f->_Delete->isEnabled());

    // Another station posts it first: D50's message, and the list shows it posted.
    auto lain = storefixture::Station();
    PostingPenyesuaianStok(*lain, p2, T2);
    f->_Posting->trigger();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Transaksi sudah diposting");
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(f->qryDaftar->value("posting").toInt(), 1);
    EXPECT_EQ(f->_Posting->text(), "&Unposting");

    // A consumed layer refuses unposting; nothing changes.
    auto* c = KsDB->FDBCon;
    storefixture::Seed(*c,
                       {"INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, idtermin, subtotal, "
                        "iduser, posting, dari) VALUES ('S1', '2026-06-03 10:00:00', 1, 1, 1, 20, 1, 0, 1)",
                        "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                        "VALUES ('S1', 1, 'B', 1, 1, 20)"});
    PostingJual(*c, "S1", "FIFO");
    rec.clear();
    f->_Posting->trigger();
    EXPECT_EQ(rec.texts(), QStringList({"Barang sudah digunakan di penjualan tidak dapat di unposting"}));
    EXPECT_EQ(f->qryDaftar->value("posting").toInt(), 1);
    EXPECT_TRUE(CekInvarianStok(*c).isEmpty());
}

// Ins, F2 and Shift+Del: the entry window for a new or the current unposted
// document (with the list's filter as its refresh), delete after the question.
TEST_F(DataStokDokumen, KeysDeleteAndEmptyDocuments) {
    const QString p1 = Penyesuaian(T1, {{"A", 1, "", Decimal(5), 1, Decimal(10)}});
    auto* f = Buka<TfrmDataPenyesuaianStok>(false);
    f->dbgDaftar->view()->setFocus();
    testsupport::KeyInFocus(f, Qt::Key_Insert);
    EXPECT_EQ(dibuka, QStringList({"penyesuaian:"}));
    testsupport::KeyInFocus(f, Qt::Key_F2); // posted: no edit
    EXPECT_EQ(dibuka.size(), 1);
    UnpostingPenyesuaianStok(*KsDB->FDBCon, p1);
    segarkan(); // what the entry window calls after a save
    testsupport::KeyInFocus(f, Qt::Key_F2);
    EXPECT_EQ(dibuka.last(), "penyesuaian:" + p1);

    rec.queueAnswers({false});
    testsupport::KeyInFocus(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Yakin ingin menghapus data?"}));
    EXPECT_EQ(f->qryDaftar->rowCount(), 1);
    rec.queueAnswers({true});
    testsupport::KeyInFocus(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    EXPECT_EQ(storefixture::Value(*KsDB->FDBCon, "SELECT COUNT(*) FROM stoktaking_detail").toInt(), 0);

    // "&Hapus Data Kosong" keeps every document with lines.
    Penyesuaian(T1, {{"A", 1, "", Decimal(0), 1, Decimal(0)}});
    KsDB->FDBCon->execute("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, total, posting) "
                          "VALUES ('KOSONG', '2026-06-01', 2, 50, 0)");
    f->_Filter->trigger();
    EXPECT_EQ(f->qryDaftar->rowCount(), 2);
    rec.clear();
    rec.queueAnswers({true});
    f->_HapusTotal0->trigger();
    EXPECT_EQ(rec.texts(), QStringList({"Yakin ingin menghapus data penyesuaian tanpa detail?"}));
    EXPECT_EQ(f->qryDaftar->rowCount(), 1);
}

// "&Unposting Semua" goes on past a refused document; "&Posting Semua" posts the rest.
TEST_F(DataStokDokumen, PostingAll) {
    const QString p1 = Penyesuaian(T1, {{"A", 1, "", Decimal(5), 1, Decimal(10)}});
    const QString p2 = Penyesuaian(T1, {{"B", 1, "", Decimal(5), 1, Decimal(10)}});
    const QString p3 = Penyesuaian(T2, {{"A", 2, "", Decimal(1), 1, Decimal(10)}});
    // A later adjustment consumes p2's layer, so p2 cannot be unposted.
    const QString p4 = Penyesuaian(T2, {{"B", 1, "", Decimal(-1), 1, Decimal(10)}});
    auto* f = Buka<TfrmDataPenyesuaianStok>(false);
    f->_UnpostingAll->trigger();
    EXPECT_EQ(rec.texts(), QStringList({"Barang sudah digunakan di penjualan tidak dapat di unposting"}));
    auto posting = [](const QString& no) {
        return storefixture::Value(*KsDB->FDBCon,
                                   "SELECT posting FROM stoktaking WHERE nostoktaking = '" + no + "'")
            .toInt();
    };
    EXPECT_EQ(posting(p1), 0);
    EXPECT_EQ(posting(p2), 1);
    EXPECT_EQ(posting(p3), 0);
    EXPECT_EQ(posting(p4), 0);
    f->_PostingAll->trigger();
    for (const QString& n : {p1, p2, p3, p4})
        EXPECT_EQ(posting(n), 1) << n.toStdString();
    EXPECT_TRUE(CekInvarianStok(*KsDB->FDBCon).isEmpty());
}

// The sort panel lists a document when any line matches, and its total stays the
// sum of its own lines.
TEST_F(DataStokDokumen, SortPanel) {
    const QString p1 = Penyesuaian(T1, {{"A", 1, "", Decimal(5), 1, Decimal(10)},
                                        {"B", 1, "", Decimal(2), 1, Decimal(10)},
                                        {"B", 2, "", Decimal(3), 1, Decimal(10)}});
    Penyesuaian(T1, {{"A", 2, "", Decimal(1), 1, Decimal(10)}});
    Penyesuaian(T1, {{"B", 2, "", Decimal(1), 1, Decimal(10)}}, tpKonsinyasi);
    auto* f = Buka<TfrmDataPenyesuaianStok>(false);
    EXPECT_TRUE(f->pnlSortir->Collapsed() || !f->pnlSortir->pnlIsi->isVisible());
    f->pnlSortir->Pilih(TSortirPanel::srMerk, 2, "Merk Dua");
    EXPECT_EQ(Nomor(f->qryDaftar), QStringList({p1}));
    EXPECT_EQ(f->qryDaftar->asDecimal("total1"), Decimal(100));
    f->pnlSortir->Pilih(TSortirPanel::srGudang, 2, "Gudang");
    EXPECT_EQ(Nomor(f->qryDaftar), QStringList({p1}));
    f->pnlSortir->Baris(TSortirPanel::srMerk)->chk->setChecked(false);
    EXPECT_EQ(f->qryDaftar->rowCount(), 2); // warehouse 2 only: p1 and the other adjustment
    // The list print reads the lines of the listed documents with the sort's conditions.
    f->_Cetak->trigger();
    settle();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('|').toStdString();
    EXPECT_EQ(f->qryLaporan->rowCount(), 2); // p1's line in warehouse 2 and the other adjustment's
    EXPECT_EQ(f->Report->DatasetCount(), 2); // "PenyesuaianStok" and "Company"
    f->pnlSortir->Pilih(TSortirPanel::srTipePenyesuaian, 8, "");
    EXPECT_EQ(f->qryDaftar->rowCount(), 0); // consignment never shows here
}

// The consignment list's sort panel: a brand lists the consignment documents with
// a line of that brand only; an adjustment type (never 8) leaves it empty.
TEST_F(DataStokDokumen, ConsignmentSortPanel) {
    Penyesuaian(T1, {{"A", 1, "", Decimal(2), 1, Decimal(10)}}, tpKonsinyasi);
    const QString k2 =
        Penyesuaian(T1, {{"A", 2, "", Decimal(1), 1, Decimal(10)}, {"B", 2, "", Decimal(3), 1, Decimal(10)}},
                    tpKonsinyasi);
    Penyesuaian(T1, {{"B", 1, "", Decimal(1), 1, Decimal(10)}});
    auto* k = Buka<TfrmDataPenyesuaianStok>(true);
    EXPECT_EQ(k->qryDaftar->rowCount(), 2);
    k->pnlSortir->Pilih(TSortirPanel::srMerk, 2, "Merk Dua");
    EXPECT_EQ(Nomor(k->qryDaftar), QStringList({k2}));
    EXPECT_EQ(k->qryDaftar->asDecimal("total1"), Decimal(40));
    k->pnlSortir->Pilih(TSortirPanel::srTipePenyesuaian, 2, "");
    EXPECT_EQ(k->qryDaftar->rowCount(), 0);
}

// Without the add, edit and delete rights of its menu, a list opens no entry
// window and deletes nothing: Ins (its button disabled), F2, Shift+Del and
// "&Hapus Data Kosong" show the rights refusal.
TEST_F(DataStokDokumen, ActionsNeedTheirRights) {
    db::Connection& c = *KsDB->FDBCon;
    UnpostingPenyesuaianStok(c, Penyesuaian(T1, {{"A", 1, "", Decimal(5), 1, Decimal(10)}}));
    UnpostingPenyesuaianStok(c, Penyesuaian(T1, {{"A", 2, "", Decimal(2), 1, Decimal(10)}}, tpKonsinyasi));
    UnpostingMutasiStok(c, Mutasi(Decimal(1)));
    for (int menu : {16, 17})
        CurrentUser.Hak[size_t(menu)] = NHakActions(haStatus | haCetak);
    const QString tolak = "Anda tidak diperkenankan mengakses menu ini";
    auto* penyesuaian = Buka<TfrmDataPenyesuaianStok>(false);
    const std::vector<std::pair<const char*, TfrmData*>> daftar{
        {"penyesuaian", penyesuaian},
        {"konsinyasi", Buka<TfrmDataPenyesuaianStok>(true)},
        {"mutasi", Buka<TfrmDataMutasiBarang>()}};
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mod;
        QStringList pesan;
    } kasus[] = {{Qt::Key_Insert, Qt::NoModifier, {tolak}},
                 {Qt::Key_F2, Qt::NoModifier, {tolak}},
                 {Qt::Key_Delete, Qt::ShiftModifier, {tolak}}};
    for (const auto& [nama, f] : daftar) {
        QApplication::setActiveWindow(f);
        ASSERT_EQ(f->qryDaftar->rowCount(), 1) << nama;
        for (const auto& k : kasus) {
            f->dbgDaftar->view()->setFocus();
            rec.clear();
            testsupport::KeyInFocus(f, k.key, k.mod);
            settle();
            EXPECT_EQ(rec.texts(), k.pesan) << nama << " " << k.key;
            if (!rec.entries.isEmpty())
                EXPECT_EQ(rec.last().kind, MessageKind::Error) << nama;
        }
    }
    rec.clear();
    penyesuaian->_HapusTotal0->trigger();
    EXPECT_EQ(rec.texts(), QStringList({tolak}));
    EXPECT_TRUE(dibuka.isEmpty()) << dibuka.join(' ').toStdString();
    EXPECT_EQ(storefixture::Value(c, "SELECT COUNT(*) FROM stoktaking").toInt(), 2);
    EXPECT_EQ(storefixture::Value(c, "SELECT COUNT(*) FROM mutasistok").toInt(), 1);
}

// The transfer list: posting toggle, delete and the entry window's keys.
TEST_F(DataStokDokumen, TransferList) {
    const QString m1 = Mutasi(Decimal(2));
    auto* f = Buka<TfrmDataMutasiBarang>();
    EXPECT_EQ(f->windowTitle(), "Data Mutasi Barang");
    ASSERT_EQ(Nomor(f->qryDaftar), QStringList({m1}));
    EXPECT_EQ(f->qryDaftar->value("gudangasal").toString(), "Toko");
    EXPECT_EQ(f->qryDtl->rowCount(), 1);
    EXPECT_EQ(f->_Posting->text(), "&Unposting");
    f->_Posting->trigger();
    EXPECT_EQ(f->_Posting->text(), "&Posting");
    EXPECT_EQ(storefixture::Value(*KsDB->FDBCon, "SELECT COUNT(*) FROM kartu_stok").toInt(), 0);
    f->_Cetak->trigger();
    settle();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('|').toStdString();
    EXPECT_EQ(f->qryLaporan->rowCount(), 1);
    f->dbgDaftar->view()->setFocus();
    testsupport::KeyInFocus(f, Qt::Key_F2);
    EXPECT_EQ(dibuka, QStringList({"mutasi:" + m1}));
    rec.queueAnswers({true});
    testsupport::KeyInFocus(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    EXPECT_TRUE(CekInvarianStok(*KsDB->FDBCon).isEmpty());
}

} // namespace

} // namespace datastokdokumen_test
