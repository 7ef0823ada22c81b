// The customer and supplier exchange windows and lists as real widgets: lines
// entered by keyboard with the typed item lookups, the cap of lines taken from a
// sale or purchase, the refusals before the save, a failed save keeping the
// window, the lists' keys, posting toggle, rights, category filter and print.
#include "inventory/PostingStokUnit.h"
#include "inventory/forms/SortirPanel.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "purchasing/forms/DataPenukaranBarangSupplierUnit.h"
#include "purchasing/forms/PenukaranBarangSupplierUnit.h"
#include "sales/forms/DataPenukaranBarangPembeliUnit.h"
#include "sales/forms/PenukaranBarangPembeliUnit.h"
#include "support/EntryWindows.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/RowsText.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

const QDate T1(2026, 6, 1), T2(2026, 6, 2);

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

db::Connection& C() {
    return *KsDB->FDBCon;
}

QString Nilai(const QString& sql) {
    const QVariant v = storefixture::Value(C(), sql);
    return v.isNull() ? QStringLiteral("NULL") : v.toString();
}

QString IsiTabel(const QString& sql) {
    return testsupport::RowsText(C(), sql);
}

class Penukaran : public ::testing::Test {
protected:
    static void Kosongkan() {
        C().execute("SET FOREIGN_KEY_CHECKS = 0");
        for (const char* t :
             {"kartu_stok", "stokakhir", "barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "barang_stok",
              "barang_harga", "barang_satuan", "jualdetail", "jual", "belidetail", "beli",
              "penukaran_pelanggan", "penukaran_pelanggan_bs", "penukaran_pelanggan_standart",
              "penukaran_supplier", "penukaran_supplier_bs", "penukaran_supplier_standart", "barang"})
            C().execute(QStringLiteral("TRUNCATE TABLE %1").arg(QLatin1String(t)));
        C().execute("SET FOREIGN_KEY_CHECKS = 1");
        C().execute("DROP TRIGGER IF EXISTS gagal_bs");
    }
    void SetUp() override {
        storefixture::Install();
        Kosongkan();
        storefixture::Seed(
            C(),
            {"INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box')",
             "INSERT IGNORE INTO merk (idmerk, merk) VALUES (1, 'Wangi'), (2, 'Putih')",
             "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, idmerk, hargapokok) VALUES "
             "('A', 'A', 'Beras \\'Pulen\\'', 'Barang', 1, 1, 8), ('B', 'B', 'Gula', 'Barang', 1, 2, 9), "
             "('C', 'C', 'Kopi', 'Barang', 1, 2, 20)",
             "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
             "VALUES ('A', 1, 2, 12, 1)",
             "INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) VALUES ('A', 1, 1, 1000), "
             "('B', 1, 1, 1500), ('C', 1, 1, 3000), ('C', 2, 1, 2800)",
             "INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), (2, 'Gudang'), (3, 'BS')",
             "REPLACE INTO pelanggan (idpelanggan, noktp, nama, idharga) VALUES (1, '1', 'Ani', 1), "
             "(2, '2', 'Bobi', 2)",
             "REPLACE INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok'), (2, 'Lain')",
             "INSERT IGNORE INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'K1', 'Budi')",
             // Stock for the replacement and BS lookups.
             "INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('C', 1, 5), ('B', 1, 0), ('A', 3, "
             "4)",
             "INSERT INTO barang_stok (kodebarang, idgudang) VALUES ('A', 1), ('B', 1), ('C', 1), ('A', 3)",
             // A sale with a 2.5 line and a box line; a purchase "INV-1" of 4.
             "INSERT INTO jual (nonota, tanggal, idpelanggan, idgudang, iduser, posting) VALUES "
             "('J1', '2026-05-30 10:00', 2, 1, 1, 1)",
             "INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, disknominal, "
             "disknilai, diskabcnominal) VALUES ('J1', 1, 'B', 2.5, 1, 1500, 100, 0, 0), "
             "('J1', 2, 'A', 2, 2, 12000, 0, 0, 0), ('J1', 3, 'C', 0, 1, 3000, 0, 0, 0)",
             "INSERT INTO beli (nofaktur, nonota, tanggal, idsupplier, idgudang, iduser, posting) VALUES "
             "('BL1', 'INV-1', '2026-05-30', 1, 1, 1, 1), ('BL2', '', '2026-05-30', 2, 1, 1, 1)",
             "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, disknominal, "
             "disknilai, diskabcnominal) VALUES ('BL1', 1, 'B', 4, 1, 900, 50, 0, 0)"});
        Company[cpKodeCabang] = "PST";
        Pengaturan[pgResetNomor] = "bulan";
        testsupport::SignInAllRights();
        CurrentUser.IdKaryawan = 1;
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../../report/");
        waktuServer = KsDB->ServerTime();
        KsDB->SetServerTime(QDateTime(T2, QTime(9, 0)));
        // The item lookups run their real statements and take the row of the wanted code.
        TfrmPenukaranBarang::CariBarangLookup = [this](const QString& kata, const TFilterBarang& f) {
            kataDicari << kata;
            auto q = BukaCariBarang(C(), f);
            for (q->first(); !q->eof(); q->next())
                if (q->value(QStringLiteral("kode")).toString() == dipilih)
                    return DataBarangDariBaris(*q);
            return TDataBarang();
        };
        TfrmPenukaranBarang::CariTransaksi = [this](const QString& kata, NSumberTransaksi s,
                                                    const QString& no, const TFilterBarang& f) {
            kataDicari << kata;
            auto q = BukaCariBarangTransaksi(C(), s, no, f);
            for (q->first(); !q->eof(); q->next())
                if (q->value(QStringLiteral("kode")).toString() == dipilih)
                    return DataBarangTransaksiDariBaris(*q);
            return TDataBarangTransaksi();
        };
    }
    void TearDown() override {
        KsDB->SetServerTime(waktuServer);
        CloseAllForms();
        settle();
        Kosongkan();
    }
    template <class T> T* Buka(const QString& key = QString(), const QString& mode = QString()) {
        T* f = TfrmBase::Create<T>();
        f->Mode = mode;
        f->EnsureCreated();
        f->RefreshCallback = [this] { ++segar; };
        f->Key = key.isEmpty() ? QVariant() : QVariant(key);
        f->RunHook(f->_OnClearForm);
        if (!key.isEmpty())
            f->RunHook(f->_OnLoad);
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    static void Tekan(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(w, k, m);
        settle();
    }
    // Types into a cell of the grid's current row and commits it with Enter.
    static void Ketik(db::Grid* g, int kolom, const QString& text) {
        QTableView* v = g->view();
        v->setFocus();
        v->setCurrentIndex(g->model()->index(std::max(0, g->query()->recNo()), kolom));
        QTest::keyClicks(v, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        if (editor && text.size() > 1)
            QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor ? editor : v, Qt::Key_Return);
        settle();
    }
    // A new line by keyboard: Ins, then its code typed, which the lookup takes.
    void BarisBaru(db::Grid* g, const QString& kode) {
        dipilih = kode;
        g->view()->setFocus();
        Tekan(g->view(), Qt::Key_Insert);
        Ketik(g, 0, kode);
    }
    static QString Baris(db::Query* q) {
        QStringList out;
        for (int r = 0; r < q->rowCount(); ++r)
            out << QStringList{q->value(r, q->fieldIndex("kode")).toString(),
                               QString::fromUtf8(q->rawValue(r, q->fieldIndex("qty"))),
                               QString::fromUtf8(q->rawValue(r, q->fieldIndex("harga"))),
                               q->fieldIndex("qtymaks") >= 0
                                   ? QString::fromUtf8(q->rawValue(r, q->fieldIndex("qtymaks")))
                                   : QStringLiteral("-")}
                       .join(QLatin1Char('|'));
        return out.join(QLatin1Char('\n'));
    }
    // A return-only exchange of two A into the BS warehouse, party 1, dated T1.
    static TPenukaran KembaliSaja() {
        TPenukaran d;
        d.IdKaryawan = 1;
        d.IdUser = 1;
        d.IdGudangBS = 3;
        d.TglPengembalian = d.TglPenukaran = T1;
        d.IdPihak = 1;
        d.Kembali = {{"A", 1, Decimal(2), Decimal(1000), ""}};
        return d;
    }
    MessageRecorder rec;
    QDateTime waktuServer;
    QString dipilih;
    QStringList kataDicari;
    int segar = 0;
};

// A customer exchange by keyboard: both phases in one document, the lookups'
// filters, Ctrl+S; then the saved rows and stock card, and the window cleared.
TEST_F(Penukaran, CustomerExchangeByKeyboard) {
    auto* f = Buka<TfrmPenukaranBarangPembeli>();
    EXPECT_EQ(f->windowTitle(), "Penukaran Barang Pelanggan");
    EXPECT_EQ(f->edtKaryawan->text(), "Budi");
    EXPECT_TRUE(f->chkNoFaktur->isChecked());
    EXPECT_FALSE(f->pnlGudangStandard->isVisible());
    // Refusals in the order of the save, nothing written.
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    f->SetPihak(1, "Ani");
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    f->SetGudangBS(3, "BS");
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    // Switching the sale reference off forgets the party it fixed.
    f->chkNoFaktur->click();
    EXPECT_TRUE(f->edtPihak->text().isEmpty());
    f->SetPihak(1, "Ani");
    f->chkTglPenukaran->click();
    EXPECT_TRUE(f->pnlGudangStandard->isVisible());
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    f->SetGudangStandard(1, "Toko");
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(),
              QStringList({"Pelanggan harus diisi", "Gudang BS harus diisi", "No Nota Jual harus diisi",
                           "Gudang Standard harus diisi",
                           "Maaf, data barang yang ingin ditukar masih kosong.silakan inputkan data "
                           "terlebih dahulu"}));
    rec.clear();

    // Returned line without a sale: the level's price, quantity 1.
    BarisBaru(f->dbgTemp, "A");
    EXPECT_EQ(rec.texts(), QStringList({"Pengembalian barang dilakukan tanpa mengambil no faktur"}));
    EXPECT_EQ(Baris(f->qryTemp), "A|1.0000|1000.0000|0.0000");
    Ketik(f->dbgTemp, 3, "3");
    Ketik(f->dbgTemp, 4, "1234,5");
    EXPECT_EQ(Baris(f->qryTemp), "A|3.0000|1234.5000|0.0000");
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts().last(), "Maaf, data barang pengganti kosong.silakan inputkan data terlebih dahulu");
    // Replacement: goods with stock in the standard warehouse; B (stock 0) is not
    // offered and the started line is dropped. The lookup button looks up the
    // returned item.
    BarisBaru(f->dbgGudangStandard, "B");
    EXPECT_EQ(f->qryStandard->rowCount(), 0);
    kataDicari.clear();
    dipilih = "C";
    f->CariBarisTukar();
    EXPECT_EQ(kataDicari, QStringList({"A"}));
    Tekan(f->dbgGudangStandard->view(), Qt::Key_Delete);
    EXPECT_EQ(f->qryStandard->rowCount(), 0);
    rec.clear();
    BarisBaru(f->dbgGudangStandard, "C");
    EXPECT_EQ(Baris(f->qryStandard), "C|1.0000|3000.0000|-");
    // Ctrl+Enter goes to the line below (a new one at the end); Del removes it.
    Tekan(f->dbgGudangStandard->view(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(f->qryStandard->rowCount(), 2);
    Tekan(f->dbgGudangStandard->view(), Qt::Key_Delete);
    EXPECT_EQ(f->qryStandard->rowCount(), 1);
    EXPECT_EQ(f->edtTotalBS->text(), "3.703,50");
    EXPECT_EQ(f->edtTotalStandard->text(), "3.000,00");
    EXPECT_EQ(f->edtSelisih->text(), "703,50");
    f->Memo->setPlainText("catatan \\ 'kutip' ñ");
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({SSavedSuccessfully}));
    EXPECT_EQ(segar, 1);
    const QString no = Nilai("SELECT nopenukaranpelanggan FROM penukaran_pelanggan");
    EXPECT_EQ(
        IsiTabel(
            "SELECT nopenjualan, idpelanggan, penukaran, tglpengembalian, tglpenukaran, idgudangstandart, "
            "idgudangbs, catatan, idkaryawan, posting FROM penukaran_pelanggan"),
        "|1|1|2026-06-02|2026-06-02|1|3|catatan \\ 'kutip' ñ|1|1");
    EXPECT_EQ(IsiTabel("SELECT kodebarang, nourut, qty, harga FROM penukaran_pelanggan_bs"),
              "A|1|3.0000|1235.0000");
    EXPECT_EQ(IsiTabel("SELECT kodebarang, idgudang, jenistransaksi, stok_in, stok_out FROM kartu_stok "
                       "ORDER BY jenistransaksi"),
              "A|3|9|3.0000|0.0000\nC|1|10|0.0000|1.0000");
    // The window stays open for the next exchange, cleared.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->qryTemp->rowCount(), 0);
    EXPECT_TRUE(f->edtPihak->text().isEmpty());
    EXPECT_FALSE(no.isEmpty());
}

// Lines taken from a sale or a purchase: base units, net price per base unit,
// and a cap that keeps the line's decimals.
TEST_F(Penukaran, LinesFromTheDocumentAreCapped) {
    auto* f = Buka<TfrmPenukaranBarangPembeli>();
    TfrmPenukaranBarangPembeli::PilihJual = [](const QString&) {
        return TfrmPenukaranBarang::TPilihanDokumen{"J1", "J1", 2, "Bobi"};
    };
    f->SetGudangBS(3, "BS");
    Tekan(f->btnCariDokumen, Qt::Key_Space);
    EXPECT_EQ(f->edtNoFaktur->text(), "J1");
    EXPECT_EQ(f->edtPihak->text(), "Bobi");
    EXPECT_FALSE(f->btnCariPihak->isEnabled());
    BarisBaru(f->dbgTemp, "B");
    BarisBaru(f->dbgTemp, "A");
    BarisBaru(f->dbgTemp, "C");
    // 2.5 at 1,500 less 100; two boxes of 12 at 12,000 a box; a 0 line offered as 1 without cap.
    EXPECT_EQ(Baris(f->qryTemp),
              "A|24.0000|1000.0000|24.0000\nB|2.5000|1400.0000|2.5000\nC|1.0000|3000.0000|0.0000");
    f->qryTemp->locate("kodebarang", "B");
    rec.clear();
    Ketik(f->dbgTemp, 3, "2,7");
    EXPECT_EQ(rec.texts(), QStringList({"Qty melebihi qty yg dijual"}));
    f->qryTemp->locate("kodebarang", "B");
    Ketik(f->dbgTemp, 3, "2,4");
    f->qryTemp->locate("kodebarang", "C");
    Ketik(f->dbgTemp, 3, "7");
    EXPECT_EQ(Baris(f->qryTemp),
              "A|24.0000|1000.0000|24.0000\nB|2.4000|1400.0000|2.5000\nC|7.0000|3000.0000|0.0000");
    // Choosing the sale again empties both lists.
    Tekan(f->btnCariDokumen, Qt::Key_Space);
    EXPECT_EQ(f->qryTemp->rowCount(), 0);

    // The supplier side: "INV-1" caps 6 at 4; a purchase without its supplier
    // invoice number is not taken but empties the lists.
    CloseAllForms();
    settle();
    auto* s = Buka<TfrmPenukaranBarangSupplier>();
    EXPECT_EQ(s->windowTitle(), "Penukaran Barang Supplier");
    s->SetGudangBS(3, "BS");
    s->SetDokumen({"BL1", "INV-1", 1, "Pemasok"});
    EXPECT_EQ(s->edtNoFaktur->text(), "INV-1");
    BarisBaru(s->dbgTemp, "B");
    rec.clear();
    Ketik(s->dbgTemp, 3, "6");
    EXPECT_EQ(rec.texts(), QStringList({"Qty melebihi qty yg dijual"}));
    EXPECT_EQ(Baris(s->qryTemp), "B|4.0000|850.0000|4.0000");
    s->SetDokumen({});
    EXPECT_EQ(s->edtNoFaktur->text(), "INV-1");
    EXPECT_EQ(s->qryTemp->rowCount(), 0);
    // Without a purchase: goods with stock in the BS warehouse, at their cost.
    s->chkNoFaktur->click();
    s->SetPihak(1, "Pemasok");
    rec.clear();
    BarisBaru(s->dbgTemp, "A");
    EXPECT_EQ(rec.texts(), QStringList({"Pegembelian barang dilakukan tanpa mengambil no faktur"}));
    EXPECT_EQ(Baris(s->qryTemp), "A|1.0000|8.0000|0.0000");
    Tekan(s, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(IsiTabel("SELECT nopembelian, penukaran, posting FROM penukaran_supplier"), "|0|1");
    EXPECT_EQ(IsiTabel("SELECT kodebarang, idgudang, jenistransaksi, stok_in, stok_out FROM kartu_stok"),
              "A|3|7|0.0000|1.0000");
}

// A failed save keeps the window and its lines and writes nothing; the next
// save goes through.
TEST_F(Penukaran, FailedSaveKeepsTheWindow) {
    auto* f = Buka<TfrmPenukaranBarangSupplier>();
    f->chkNoFaktur->click();
    f->SetPihak(1, "Pemasok");
    f->SetGudangBS(3, "BS");
    BarisBaru(f->dbgTemp, "A");
    C().execute("CREATE TRIGGER gagal_bs BEFORE INSERT ON penukaran_supplier_bs FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_NE(rec.last().text.indexOf("boom"), -1) << rec.last().text.toStdString();
    EXPECT_EQ(Nilai("SELECT (SELECT COUNT(*) FROM penukaran_supplier) + (SELECT COUNT(*) FROM kartu_stok)"),
              "0");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Baris(f->qryTemp), "A|1.0000|8.0000|0.0000");
    EXPECT_EQ(segar, 0);
    C().execute("DROP TRIGGER gagal_bs");
    // The session goes while the window is open: both line tables come back from
    // the grids with the warning.
    f->chkTglPenukaran->click();
    f->SetGudangStandard(1, "Toko");
    BarisBaru(f->dbgGudangStandard, "C");
    rec.clear();
    C().disconnect();
    C().connect();
    settle();
    EXPECT_EQ(rec.texts(), QStringList({TfrmTransaksi::SKoneksiUlang}));
    EXPECT_EQ(IsiTabel("SELECT kodebarang, qty, qtymaks FROM GudangBSTemp"), "A|1.0000|0.0000");
    EXPECT_EQ(IsiTabel("SELECT kodebarang, qty FROM GudangStandardTemp"), "C|1.0000");
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({SSavedSuccessfully}));
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM penukaran_supplier_bs"), "1");
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM penukaran_supplier_standart"), "1");

    // The connection killed in the middle of the save: the lost-connection message,
    // the lines back in a new session's tables with the warning, nothing written;
    // the next save goes through.
    f->chkNoFaktur->click();
    f->SetPihak(1, "Pemasok");
    f->SetGudangBS(3, "BS");
    BarisBaru(f->dbgTemp, "A");
    auto stasiun = storefixture::Station();
    const unsigned long id = C().threadId();
    auto* st = stasiun.get();
    auto siap = std::make_shared<bool>(true);
    db::Connection::setStatementObserver([st, id, siap](const QString& sql) {
        if (*siap && sql.startsWith("INSERT INTO penukaran_supplier_bs")) {
            *siap = false;
            st->execute(QString("KILL %1").arg(id));
        }
    });
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    db::Connection::setStatementObserver({});
    EXPECT_EQ(rec.texts(),
              QStringList({"Database terputus, sedang mencoba koneksi ulang", TfrmTransaksi::SKoneksiUlang}));
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM penukaran_supplier"), "1");
    EXPECT_EQ(IsiTabel("SELECT kodebarang, qty FROM GudangBSTemp"), "A|1.0000");
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({SSavedSuccessfully}));
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM penukaran_supplier"), "2");
}

// The lists: rows and detail, keys, the posting toggle and its stale text,
// the exchange phase, rights, delete, the category filter and the print.
TEST_F(Penukaran, ListsKeysToggleAndFilter) {
    for (NSisiPenukaran sisi : {NSisiPenukaran::Pelanggan, NSisiPenukaran::Supplier}) {
        const bool pelanggan = sisi == NSisiPenukaran::Pelanggan;
        const TSisiPenukaran& S = SisiPenukaran(sisi);
        SCOPED_TRACE(S.Tabel.toStdString());
        TPenukaran d = KembaliSaja();
        const QString satu = SimpanPenukaran(C(), S, d); // return only, party 1
        d.IdPihak = 2;
        d.Penukaran = true;
        d.IdGudangStandart = 1;
        d.Tukar = {{"C", 1, Decimal(1), Decimal(3000), ""}};
        const QString dua = SimpanPenukaran(C(), S, d); // both phases, party 2

        QList<QPointer<QWidget>> opened;
        TfrmDataPenukaranBarang* l = pelanggan
                                         ? static_cast<TfrmDataPenukaranBarang*>(
                                               testsupport::OpenList<TfrmDataPenukaranBarangPembeli>(opened))
                                         : testsupport::OpenList<TfrmDataPenukaranBarangSupplier>(opened);
        QStringList dibuka;
        l->BukaEntri = [&](const QString& key, const QString& mode, std::function<void()>) {
            dibuka << key + "/" + mode;
        };
        l->dtp1->setDate(T1);
        l->dtp2->setDate(T1);
        l->_Filter->trigger();
        settle();
        EXPECT_EQ(l->qryDaftar->rowCount(), 2);
        ASSERT_TRUE(l->qryDaftar->locate(S.KolomNomor, satu));
        l->dsDaftarDataChange();
        EXPECT_EQ(l->qryBS->rowCount(), 1);
        EXPECT_EQ(l->qryStandard->rowCount(), 0);
        EXPECT_EQ(l->_Posting->text(), "&Unposting");
        EXPECT_FALSE(l->_Edit->isEnabled());
        EXPECT_TRUE(l->_Tukar->isEnabled()); // a posted return-only exchange offers the phase
        l->dbgDaftar->view()->setFocus();
        Tekan(l->dbgDaftar->view(), Qt::Key_F1, Qt::ControlModifier);
        EXPECT_EQ(dibuka, QStringList({satu + "/Penukaran"}));
        // The list is read again from its first row after the entry window.
        ASSERT_TRUE(l->qryDaftar->locate(S.KolomNomor, satu));
        // The toggle by key, then the same toggle from a stale row.
        rec.clear();
        Tekan(l->dbgDaftar->view(), Qt::Key_F5, Qt::ControlModifier);
        EXPECT_EQ(rec.texts(), QStringList());
        EXPECT_EQ(
            Nilai(QStringLiteral("SELECT COUNT(*) FROM kartu_stok WHERE kodetransaksi = '%1'").arg(satu)),
            "0");
        EXPECT_EQ(l->_Posting->text(), "&Posting");
        EXPECT_TRUE(l->_Edit->isEnabled());
        PostingPenukaran(C(), S, satu); // another station
        rec.clear();
        Tekan(l->dbgDaftar->view(), Qt::Key_F5, Qt::ControlModifier);
        EXPECT_EQ(rec.texts(), QStringList({"Transaksi sudah diposting"}));
        EXPECT_EQ(l->_Posting->text(), "&Unposting");
        // Without the edit right the toggle and the phase are refused; without the
        // print right the note's designer (Ctrl+Shift+F11).
        CurrentUser.Hak[size_t(S.Menu)] = haStatus;
        l->SetRights(S.Menu);
        rec.clear();
        Tekan(l->dbgDaftar->view(), Qt::Key_F5, Qt::ControlModifier);
        l->_Tukar->trigger();
        settle();
        Tekan(l->dbgDaftar->view(), Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(rec.texts(), QStringList({SAksesDitolak, SAksesDitolak, SAksesDitolak}));
        // Nor does a new exchange open without the add right.
        rec.clear();
        l->_Insert->trigger();
        settle();
        EXPECT_EQ(dibuka.size(), 1);
        EXPECT_LE(rec.count(), 1);
        EXPECT_EQ(
            Nilai(QStringLiteral("SELECT posting FROM %1 WHERE %2 = '%3'").arg(S.Tabel, S.KolomNomor, satu)),
            "1");
        testsupport::SignInAllRights();
        l->SetRights(S.Menu);
        // Unposted: edit (Ctrl+F2) and delete (Ctrl+F3, confirmed).
        Tekan(l->dbgDaftar->view(), Qt::Key_F5, Qt::ControlModifier);
        Tekan(l->dbgDaftar->view(), Qt::Key_F2, Qt::ControlModifier);
        EXPECT_EQ(dibuka.last(), satu + "/Ubah");
        ASSERT_TRUE(l->qryDaftar->locate(S.KolomNomor, satu));
        rec.clear();
        rec.queueAnswers({true});
        Tekan(l->dbgDaftar->view(), Qt::Key_F3, Qt::ControlModifier);
        EXPECT_EQ(rec.texts(), QStringList({"Yakin ingin menghapus data?"}));
        EXPECT_EQ(l->qryDaftar->rowCount(), 1);
        EXPECT_EQ(Nilai(QStringLiteral("SELECT COUNT(*) FROM %1").arg(S.TabelBS())), "1");

        // Category filter: party and item combine with AND; a ticked box without a choice adds nothing.
        l->pnlSortir->Pilih(pelanggan ? TSortirPanel::srPelanggan : TSortirPanel::srSupplierPenukaran, 2,
                            "x");
        EXPECT_EQ(l->qryDaftar->rowCount(), 1);
        l->pnlSortir->Pilih(TSortirPanel::srBarang, "A", "A");
        EXPECT_EQ(l->qryDaftar->rowCount(), 0) << "A is no replacement item";
        l->pnlSortir->Pilih(TSortirPanel::srBarang, "C", "C");
        EXPECT_EQ(l->qryDaftar->rowCount(), 1);
        l->pnlSortir->Baris(TSortirPanel::srMerk)->chk->setChecked(true);
        EXPECT_EQ(l->qryDaftar->rowCount(), 1);
        l->pnlSortir->Pilih(TSortirPanel::srMerk, 1, "Wangi");
        EXPECT_EQ(l->qryDaftar->rowCount(), 0);
        l->pnlSortir->Baris(TSortirPanel::srMerk)->chk->setChecked(false);
        // The report: one row per pair of returned and replacement lines.
        l->_OnPrepareReportExecute();
        EXPECT_EQ(l->qryLaporan->rowCount(), 0) << "the item filter names the returned item in the report";
        l->pnlSortir->Baris(TSortirPanel::srBarang)->chk->setChecked(false);
        l->_OnPrepareReportExecute();
        ASSERT_EQ(l->qryLaporan->rowCount(), 1);
        EXPECT_EQ(l->qryLaporan->value(QStringLiteral("namabarangtukar")).toString(), "Kopi");
        EXPECT_EQ(
            l->qryLaporan->value(pelanggan ? QStringLiteral("namapelanggan") : QStringLiteral("namaSupplier"))
                .toString(),
            pelanggan ? "Bobi" : "Lain");
        // An empty period disables the row actions.
        l->dtp1->setDate(T2);
        l->dtp2->setDate(T2);
        l->pnlSortir->Baris(pelanggan ? TSortirPanel::srPelanggan : TSortirPanel::srSupplierPenukaran)
            ->chk->setChecked(false);
        l->_Filter->trigger();
        settle();
        EXPECT_EQ(l->qryDaftar->rowCount(), 0);
        for (QAction* a : {l->_Tukar, l->_Edit, l->_Delete, l->_Posting, l->_Reprint, l->_Cetak})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        CloseAllForms();
        settle();
        (void)dua;
    }
}

// The exchange phase later from the list's row: the returned lines locked, the
// exchange part forced on, only the replacement's card rows added.
TEST_F(Penukaran, ExchangePhaseWindow) {
    TPenukaran d = KembaliSaja();
    const QString no = SimpanPenukaran(C(), SisiPenukaran(NSisiPenukaran::Pelanggan), d);
    auto* f = Buka<TfrmPenukaranBarangPembeli>(no, "Penukaran");
    EXPECT_TRUE(f->lblNoPenukaran->isVisible());
    EXPECT_EQ(f->lblNoPenukaran->text(), "No Penukaran : " + no);
    EXPECT_TRUE(f->chkTglPenukaran->isChecked());
    EXPECT_TRUE(f->pnlGudangStandard->isVisible());
    for (QWidget* w :
         std::initializer_list<QWidget*>{f->dbgTemp, f->btnCariDokumen, f->btnCariKaryawan,
                                         f->dtpTglPengembalian, f->chkTglPenukaran, f->chkNoFaktur})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(f->dtpTglPenukaran->isEnabled());
    EXPECT_EQ(Baris(f->qryTemp), "A|2.0000|1000.0000|0.0000");
    f->SetGudangStandard(1, "Toko");
    BarisBaru(f->dbgGudangStandard, "C");
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({SSavedSuccessfully}));
    EXPECT_EQ(IsiTabel("SELECT jenistransaksi, COUNT(*) FROM kartu_stok GROUP BY jenistransaksi"),
              "9|1\n10|1");
    // A stale second window of the same phase writes nothing.
    TPenukaran lagi = d;
    lagi.Nomor = no;
    lagi.Mode = NModePenukaran::Penukaran;
    lagi.Penukaran = true;
    lagi.IdGudangStandart = 1;
    lagi.Tukar = {{"C", 1, Decimal(1), Decimal(3000), ""}};
    EXPECT_THROW(SimpanPenukaran(C(), SisiPenukaran(NSisiPenukaran::Pelanggan), lagi), EKsRefusal);
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM kartu_stok"), "2");
}

// The list print of both sides: our template over the period's pairs of returned
// and replacement lines, with the party's name, through the preview into a PDF.
TEST_F(Penukaran, ListPrints) {
    QTemporaryDir tmp;
    for (NSisiPenukaran sisi : {NSisiPenukaran::Pelanggan, NSisiPenukaran::Supplier}) {
        const bool pelanggan = sisi == NSisiPenukaran::Pelanggan;
        TPenukaran d = KembaliSaja();
        d.IdPihak = 2;
        d.Penukaran = true;
        d.IdGudangStandart = 1;
        d.Tukar = {{"C", 1, Decimal(1), Decimal(3000), ""}};
        const QString no = SimpanPenukaran(C(), SisiPenukaran(sisi), d);
        QList<QPointer<QWidget>> opened;
        TfrmDataPenukaranBarang* l = pelanggan
                                         ? static_cast<TfrmDataPenukaranBarang*>(
                                               testsupport::OpenList<TfrmDataPenukaranBarangPembeli>(opened))
                                         : testsupport::OpenList<TfrmDataPenukaranBarangSupplier>(opened);
        l->dtp1->setDate(T1);
        l->dtp2->setDate(T1);
        l->_Filter->trigger();
        settle();
        rec.clear();
        l->_Cetak->trigger();
        settle();
        EXPECT_EQ(rec.count(), 0) << rec.texts().join('|').toStdString();
        auto* p = l->Report->PreviewWindow();
        ASSERT_NE(p, nullptr);
        p->document()->waitForFinished();
        const QString pdf = tmp.filePath(pelanggan ? "pelanggan.pdf" : "supplier.pdf");
        report::exportDocument(*p->document(), report::ExportFormat::Pdf, pdf);
        const QString text = storefixture::PdfText(pdf);
        for (const QString& t : {no, QStringLiteral("Kopi"), QStringLiteral("Pulen"),
                                 pelanggan ? QStringLiteral("Bobi") : QStringLiteral("Lain")})
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        CloseAllForms();
        settle();
    }
}

} // namespace

// Both exchange windows end by Esc after a key typed into any of their fields.
TEST_F(Penukaran, EscEndsBothWindowsAfterTypingInAnyField) {
    testsupport::ExpectEscClosesAfterTypingInAnyField([this] { return Buka<TfrmPenukaranBarangPembeli>(); });
    testsupport::ExpectEscClosesAfterTypingInAnyField([this] { return Buka<TfrmPenukaranBarangSupplier>(); });
}
