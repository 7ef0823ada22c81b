// The stock adjustment, consignment and transfer entry windows as real widgets:
// keyboard entry of lines, the refusals before the save, the save's effects, the
// date question, a failed save keeping the window and its lines, and a lost
// session refilling the lines.
#include "inventory/DokumenStokUnit.h"
#include "inventory/InvarianStok.h"
#include "inventory/forms/BarangKonsinyasiUnit.h"
#include "inventory/forms/MutasiBarangUnit.h"
#include "inventory/forms/PenyesuaianStokUnit.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "support/EntryWindows.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace entristok_test {

namespace {

const QDate T1(2026, 6, 1), T2(2026, 6, 2);

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

class EntriStok : public ::testing::Test {
protected:
    // Other test suites of this program share the store database: no document of
    // ours outlives its test.
    static void Kosongkan() {
        db::Connection& c = *KsDB->FDBCon;
        c.execute("SET FOREIGN_KEY_CHECKS = 0");
        for (const char* t :
             {"kartu_stok", "stokakhir", "barang_hpp", "barang_hpp_pakai", "barang_hpp_minus", "barang_stok",
              "stoktaking_detail", "stoktaking", "mutasistok_detail", "mutasistok", "barang_harga", "barang"})
            c.execute(QStringLiteral("TRUNCATE TABLE %1").arg(QLatin1String(t)));
        c.execute("SET FOREIGN_KEY_CHECKS = 1");
    }
    void SetUp() override {
        storefixture::Install();
        Kosongkan();
        db::Connection& c = *KsDB->FDBCon;
        storefixture::Seed(
            c, {"INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (1, 'SAT1', 'Pcs')",
                "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, konsinyasi) VALUES "
                "('A', 'A', 'Barang A', 'barang', 1, 10, 0), ('K', 'K', 'Titipan', 'barang', 1, 7, 1)",
                "INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), (2, 'Gudang') "
                "ON DUPLICATE KEY UPDATE asalgudang = VALUES(asalgudang)",
                "INSERT IGNORE INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'K1', 'Budi')"});
        // Ten of A and of K in the shop.
        TPenyesuaianStok awal;
        awal.Tanggal = T1;
        awal.IdTipe = 1;
        awal.IdKaryawan = 1;
        awal.IdUser = 1;
        awal.Baris = {{"A", 1, "", Decimal(10), 1, Decimal(10)}, {"K", 1, "", Decimal(10), 1, Decimal(7)}};
        SimpanPenyesuaianStok(c, awal, T1);
        Company[cpKodeCabang] = "PST";
        Pengaturan[pgResetNomor] = "bulan";
        CurrentUser = TUser();
        CurrentUser.IdUser = 1;
        CurrentUser.IdKaryawan = 1;
        for (int m = 1; m <= MenuCount; ++m)
            CurrentUser.Hak[size_t(m)] = AllRights;
        waktuServer = KsDB->ServerTime();
        KsDB->SetServerTime(QDateTime(T2, QTime(9, 0)));
    }
    void TearDown() override {
        Kosongkan();
        KsDB->SetServerTime(waktuServer);
        db::Connection::setStatementObserver({});
        CloseAllForms();
        settle();
    }
    template <class T> T* Buka(const QString& key = QString()) {
        return testsupport::OpenEntry<T>(key, [this] { ++segar; });
    }
    // Types into the current cell of a grid and commits it with Enter.
    static void Ketik(db::Grid* g, int kolom, const QString& text) {
        testsupport::TypeInCell(g, kolom, text);
    }
    static void Tekan(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        testsupport::Press(w, k, m);
    }
    // Stock brought in by an adjustment of type 1 on T1.
    static void Masuk(std::vector<TBarisPenyesuaian> Baris) {
        TPenyesuaianStok d;
        d.Tanggal = T1;
        d.IdTipe = 1;
        d.IdKaryawan = 1;
        d.IdUser = 1;
        d.Baris = std::move(Baris);
        SimpanPenyesuaianStok(*KsDB->FDBCon, d, T1);
    }
    // Answers the picker or lookup window that opens next (What names it when none
    // does) once it is shown.
    static void SaatModal(const char* What, std::function<void(TfrmData*)> Jawab) {
        QTimer::singleShot(50, [What, Jawab] {
            auto* w = qobject_cast<TfrmData*>(QApplication::activeModalWidget());
            if (!w) {
                ADD_FAILURE() << What;
                return;
            }
            Jawab(w);
        });
    }
    // The rows of an item lookup as "kode|asalgudang|totalstok|hargajual", sorted.
    static QStringList BarisCari(const db::Query& q) {
        QStringList baris;
        for (int r = 0; r < q.rowCount(); ++r)
            baris << QStringList{q.value(r, q.fieldIndex("kode")).toString(),
                                 q.value(r, q.fieldIndex("asalgudang")).toString(),
                                 q.value(r, q.fieldIndex("totalstok")).value<Decimal>().toString(),
                                 q.value(r, q.fieldIndex("hargajual")).value<Decimal>().toString()}
                         .join('|');
        baris.sort();
        return baris;
    }
    int Jumlah(const QString& sql) { return storefixture::Value(*KsDB->FDBCon, sql).toInt(); }
    MessageRecorder rec;
    QDateTime waktuServer;
    int segar = 0;
};

// An adjustment typed by keyboard: a new line, the item's code, the count, Ctrl+S.
TEST_F(EntriStok, AdjustmentByKeyboard) {
    auto* f = Buka<TfrmPenyesuaianStok>();
    EXPECT_EQ(f->windowTitle(), "Penyesuaian Stok");
    EXPECT_EQ(f->edtKaryawan->text(), "Budi");
    EXPECT_EQ(f->dtpTglPenyesuaian->date(), T2);
    // Refusals before anything is written.
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Tipe harus diisi"}));
    f->edtTipe->setCurrentIndex(f->edtTipe->findData(2));
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Detail data barang belum diisi"}));

    f->dbgTemp->view()->setFocus();
    Tekan(f->dbgTemp->view(), Qt::Key_Insert);
    ASSERT_EQ(f->qryTemp->rowCount(), 1);
    Ketik(f->dbgTemp, 0, "a"); // the code, any case
    EXPECT_EQ(f->qryTemp->value("kodebarang").toString(), "A");
    EXPECT_EQ(f->qryTemp->value("asalgudang").toString(), "Toko");
    EXPECT_EQ(f->qryTemp->asDecimal("qtyada"), Decimal(10));
    EXPECT_EQ(f->qryTemp->asDecimal("qtyadj"), Decimal(-10));
    Ketik(f->dbgTemp, 3, "7");
    EXPECT_EQ(f->qryTemp->asDecimal("qtyadj"), Decimal(-3));
    EXPECT_EQ(f->edtSubTotal->text(), "70,00");
    // The same item in the same warehouse again is refused by the line table.
    Tekan(f->dbgTemp->view(), Qt::Key_Insert);
    rec.clear();
    Ketik(f->dbgTemp, 0, "A");
    EXPECT_EQ(rec.count(), 1);
    EXPECT_TRUE(rec.last().text.startsWith("Terjadi duplikasi data")) << rec.last().text.toStdString();
    Tekan(f->dbgTemp->view(), Qt::Key_Delete);
    EXPECT_EQ(f->qryTemp->rowCount(), 1);

    f->edtMemo->setFocus();
    QTest::keyClicks(f->edtMemo, "it's \\ ok");
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Data telah disimpan."}));
    EXPECT_EQ(segar, 1);
    EXPECT_EQ(f->qryTemp->rowCount(), 0); // cleared for the next one
    EXPECT_EQ(Jumlah("SELECT qty FROM stoktaking_detail d JOIN stoktaking s USING (nostoktaking) "
                     "WHERE s.memo = 'it''s \\\\ ok'"),
              -3);
    EXPECT_EQ(Jumlah("SELECT stok FROM stokakhir WHERE kodebarang = 'A' AND idgudang = 1"), 7);
    EXPECT_TRUE(CekInvarianStok(*KsDB->FDBCon).isEmpty());
}

// Changing the date with lines asks first; No keeps the lines and the old date.
TEST_F(EntriStok, DateChangeAsks) {
    auto* f = Buka<TfrmPenyesuaianStok>();
    f->IsiBarang(0, CariBarangKode(*KsDB->FDBCon, "A"));
    f->dtpTglPenyesuaian->setFocus();
    settle();
    rec.queueAnswers({false});
    f->dtpTglPenyesuaian->setDate(T1);
    settle();
    EXPECT_EQ(rec.texts(), QStringList({"Data detail akan dikosongkan jika tanggal berubah. Lanjutkan?"}));
    EXPECT_EQ(f->dtpTglPenyesuaian->date(), T2);
    EXPECT_EQ(f->qryTemp->rowCount(), 1);
    rec.queueAnswers({true});
    f->dtpTglPenyesuaian->setDate(T1);
    settle();
    EXPECT_EQ(f->qryTemp->rowCount(), 0);
}

// A failed save (a trigger that raises) keeps the window and its lines, the new
// document unnumbered and no stock row written; a lost session refills the lines
// and warns once.
TEST_F(EntriStok, FailedSaveAndLostSession) {
    auto* c = KsDB->FDBCon;
    auto* f = Buka<TfrmPenyesuaianStok>();
    f->edtTipe->setCurrentIndex(f->edtTipe->findData(2));
    f->IsiBarang(0, CariBarangKode(*c, "A"));
    f->UbahNilai(f->BarisSekarang(), "qty", 4);
    const int kartu = Jumlah("SELECT COUNT(*) FROM kartu_stok");
    c->execute("CREATE TRIGGER gagal BEFORE INSERT ON stoktaking_detail FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'");
    f->btnSimpan->click();
    settle();
    c->execute("DROP TRIGGER gagal");
    ASSERT_EQ(rec.count(), 1);
    EXPECT_NE(rec.last().text.indexOf("ditolak"), -1) << rec.last().text.toStdString();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->NoStokTaking.isEmpty());
    EXPECT_EQ(f->qryTemp->rowCount(), 1);
    EXPECT_EQ(Jumlah("SELECT COUNT(*) FROM kartu_stok"), kartu);
    EXPECT_EQ(Jumlah("SELECT COUNT(*) FROM stoktaking"), 1);

    // The session goes: its temporary table with it. The next save refills it from
    // the grid and warns, writing nothing; the one after saves.
    rec.clear();
    c->disconnect();
    c->connect();
    settle();
    EXPECT_EQ(rec.texts(),
              QStringList({"Koneksi database tersambung ulang. Periksa kembali baris transaksi sebelum "
                           "menyimpan."}));
    EXPECT_EQ(Jumlah("SELECT COUNT(*) FROM stoktaking_detailtemp"), 1);
    rec.clear();
    f->btnSimpan->click();
    settle();
    EXPECT_EQ(rec.texts(), QStringList({"Data telah disimpan."}));
    EXPECT_EQ(Jumlah("SELECT stok FROM stokakhir WHERE kodebarang = 'A' AND idgudang = 1"), 4);

    // The connection killed in the middle of the save: the lost-connection message,
    // the lines back in a new session's table with the warning, nothing written.
    f->edtTipe->setCurrentIndex(f->edtTipe->findData(2));
    f->IsiBarang(0, CariBarangKode(*c, "A"));
    f->UbahNilai(f->BarisSekarang(), "qty", 6);
    auto stasiun = storefixture::Station();
    const unsigned long id = c->threadId();
    auto* st = stasiun.get();
    auto siap = std::make_shared<bool>(true);
    db::Connection::setStatementObserver([st, id, siap](const QString& sql) {
        if (*siap && sql.startsWith("INSERT INTO stoktaking_detail ")) {
            *siap = false;
            st->execute(QString("KILL %1").arg(id));
        }
    });
    const int dokumen = Jumlah("SELECT COUNT(*) FROM stoktaking");
    rec.clear();
    f->btnSimpan->click();
    settle();
    db::Connection::setStatementObserver({});
    EXPECT_EQ(rec.texts(),
              QStringList({"Database terputus, sedang mencoba koneksi ulang", TfrmTransaksi::SKoneksiUlang}));
    EXPECT_TRUE(f->NoStokTaking.isEmpty());
    EXPECT_EQ(Jumlah("SELECT COUNT(*) FROM stoktaking"), dokumen);
    EXPECT_EQ(Jumlah("SELECT COUNT(*) FROM stoktaking_detailtemp"), 1);
    rec.clear();
    f->btnSimpan->click();
    settle();
    EXPECT_EQ(rec.texts(), QStringList({"Data telah disimpan."}));
    EXPECT_EQ(Jumlah("SELECT stok FROM stokakhir WHERE kodebarang = 'A' AND idgudang = 1"), 6);
    EXPECT_TRUE(CekInvarianStok(*c).isEmpty());
}

// Consignment: no type field, consignment items only, held quantity from the card
// up to the date; the list loads an unposted document back.
TEST_F(EntriStok, Consignment) {
    auto* f = Buka<TfrmBarangKonsinyasi>();
    EXPECT_EQ(f->windowTitle(), "Barang Konsinyasi");
    EXPECT_FALSE(f->edtTipe->isVisible());
    f->dbgTemp->view()->setFocus();
    Tekan(f->dbgTemp->view(), Qt::Key_Insert);
    Ketik(f->dbgTemp, 0, "A"); // not a consignment item: nothing filled
    EXPECT_TRUE(f->qryTemp->value("kodebarang").toString().isEmpty());
    Ketik(f->dbgTemp, 0, "K");
    EXPECT_EQ(f->qryTemp->value("kodebarang").toString(), "K");
    EXPECT_EQ(f->qryTemp->asDecimal("qtyada"), Decimal(10));
    Ketik(f->dbgTemp, 3, "0");
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Data telah disimpan."}));
    const QString no =
        storefixture::Value(*KsDB->FDBCon, "SELECT nostoktaking FROM stoktaking WHERE idtipe = 8").toString();
    EXPECT_EQ(Jumlah("SELECT qty FROM stoktaking_detail WHERE nostoktaking = '" + no + "'"), -10);
    UnpostingPenyesuaianStok(*KsDB->FDBCon, no);
    auto* g = Buka<TfrmBarangKonsinyasi>(no);
    EXPECT_EQ(g->NoStokTaking, no);
    EXPECT_EQ(g->qryTemp->asDecimal("qty"), Decimal(0));
    EXPECT_EQ(g->qryTemp->asDecimal("qtyada"), Decimal(10));
    rec.clear();
    g->btnSimpan->click();
    settle();
    EXPECT_EQ(rec.texts(), QStringList({"Data telah disimpan."}));
    EXPECT_EQ(Jumlah("SELECT posting FROM stoktaking WHERE nostoktaking = '" + no + "'"), 1);
    EXPECT_TRUE(CekInvarianStok(*KsDB->FDBCon).isEmpty());
}

// The consignment lookup offers consignment goods only, once per storage place
// (once without one when the item has none), each with the stock card's balance of
// that place up to the document's date: a card row later on that day is not
// counted. The row chosen fills the line. Enter then walks the quantities through
// the hidden adjustment column to the next line's code; from a later column back to
// the line's own code.
TEST_F(EntriStok, ConsignmentLookupRowsAtTheDate) {
    storefixture::Seed(
        *KsDB->FDBCon,
        {"INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok, konsinyasi) VALUES "
         "('K2', 'K2', 'Titipan Baru', 'barang', 1, 5, 1), ('J', 'J', 'Jasa Titip', 'jasa', 1, 5, 1)",
         "INSERT IGNORE INTO barang_stok VALUES ('K', 1), ('K', 2), ('A', 1)",
         "INSERT INTO kartu_stok (kodebarang, idgudang, nourut, kodetransaksi, tanggal, stok_in, stok_out, "
         "jenistransaksi) VALUES ('K', 1, 90, 'X1', '2026-06-02 10:00:00', 5, 0, 4), "
         "('K', 2, 91, 'X2', '2026-06-01 23:00:00', 3, 0, 4), "
         "('K', 2, 92, 'X3', '2026-06-02 00:00:00', 0, 1, 4)"});
    const auto lama = TfrmPenyesuaianStok::PilihBarang;
    QStringList baris;
    TFilterBarang filter;
    TfrmPenyesuaianStok::PilihBarang = [&](const QString& kata, const TFilterBarang& f) {
        filter = f;
        SaatModal("no lookup window", [&](TfrmData* w) {
            db::Query& q = *w->qryDaftar;
            baris << BarisCari(q);
            q.locate("asalgudang", "Gudang");
            w->dbgDaftar->view()->setFocus();
            Tekan(w->dbgDaftar->view(), Qt::Key_Return, Qt::ControlModifier);
        });
        return CariBarang(kata, f);
    };
    auto* f = Buka<TfrmBarangKonsinyasi>();
    f->dbgTemp->view()->setFocus();
    Tekan(f->dbgTemp->view(), Qt::Key_Insert);
    Tekan(f->dbgTemp->view(), Qt::Key_Return); // an empty code opens the lookup
    TfrmPenyesuaianStok::PilihBarang = lama;
    EXPECT_EQ(filter.Sumber, NSumberBarang::sbKonsinyasiPadaTanggal);
    EXPECT_EQ(filter.TanggalStok, T2);
    baris.sort();
    EXPECT_EQ(baris, QStringList({"K2||0|5", "K|Gudang|2|7", "K|Toko|10|7"}));
    ASSERT_EQ(f->qryTemp->value("kodebarang").toString(), "K");
    EXPECT_EQ(f->qryTemp->value("asalgudang").toString(), "Gudang");
    EXPECT_EQ(f->qryTemp->asDecimal("qtyada"), Decimal(2));

    // Enter from "Qty|Sekarang" on: "Qty|Sebelum", the hidden "Qty|Adjust", then
    // the next line's "Kode".
    QTableView* v = f->dbgTemp->view();
    const int qty = 3, sebelum = 4, adjust = 5, harga = 7;
    ASSERT_TRUE(v->isColumnHidden(adjust));
    v->setCurrentIndex(f->dbgTemp->model()->index(0, qty));
    Tekan(v, Qt::Key_Return);
    EXPECT_EQ(v->currentIndex().column(), sebelum);
    Tekan(v, Qt::Key_Return);
    EXPECT_EQ(v->currentIndex().column(), adjust);
    Tekan(v, Qt::Key_Return);
    EXPECT_EQ(f->qryTemp->rowCount(), 2);
    EXPECT_EQ(v->currentIndex().row(), 1);
    EXPECT_EQ(v->currentIndex().column(), 0);
    v->setCurrentIndex(f->dbgTemp->model()->index(0, harga));
    Tekan(v, Qt::Key_Return);
    EXPECT_EQ(v->currentIndex().row(), 0);
    EXPECT_EQ(v->currentIndex().column(), 0);
}

// The adjustment's item lookup, the real lookup window: goods only, once per item
// and storage place (once without one when the item has none), the last cost as
// price and the running stock of that place. The row chosen fills the line with
// its warehouse and, while the quantities are empty, the stock held there; a
// filled line keeps its quantities. A cancelled lookup drops a line that has no
// item yet and leaves a filled one as it was.
TEST_F(EntriStok, AdjustmentLookupRowsPerWarehouse) {
    db::Connection& c = *KsDB->FDBCon;
    storefixture::Seed(c, {"INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                           "('B', 'B', 'Baru', 'barang', 1, 3), ('J', 'J', 'Ongkos', 'jasa', 1, 5)"});
    Masuk({{"A", 2, "", Decimal(4), 1, Decimal(12)}}); // four of A in the store room, at a new cost

    QStringList baris;
    TFilterBarang filter;
    QString gudang;
    // What the application binds: the item lookup window with the window's rows.
    // Gudang: the row to choose; empty: Esc.
    const auto lama = TfrmPenyesuaianStok::PilihBarang;
    TfrmPenyesuaianStok::PilihBarang = [&](const QString& kata, const TFilterBarang& f) {
        filter = f;
        SaatModal("no lookup window", [&](TfrmData* w) {
            db::Query& q = *w->qryDaftar;
            baris = BarisCari(q);
            w->dbgDaftar->view()->setFocus();
            if (gudang.isEmpty()) {
                Tekan(w->dbgDaftar->view(), Qt::Key_Escape);
                return;
            }
            q.locate(QStringList{"kode", "asalgudang"}, QVariantList{"A", gudang});
            Tekan(w->dbgDaftar->view(), Qt::Key_Return, Qt::ControlModifier);
        });
        return CariBarang(kata, f);
    };
    auto* f = Buka<TfrmPenyesuaianStok>();
    QTableView* v = f->dbgTemp->view();
    v->setFocus();
    Tekan(v, Qt::Key_Insert);
    gudang = "Gudang";
    Tekan(v, Qt::Key_Return); // an empty code opens the lookup
    EXPECT_EQ(filter.Sumber, NSumberBarang::sbBarangPerGudang);
    EXPECT_EQ(baris, QStringList({"A|Gudang|4|12", "A|Toko|10|12", "B||0|3", "K|Toko|10|7"}));
    const QStringList kolom{"kodebarang", "kode",  "namabarang", "idgudang", "asalgudang", "idsatuan",
                            "satuan",     "harga", "qty",        "qtyada",   "qtyadj"};
    auto isi = [&] {
        QStringList r;
        for (const QString& k : kolom)
            r << (k == "harga" || k.startsWith("qty") ? f->qryTemp->asDecimal(k).toString()
                                                      : f->qryTemp->value(k).toString());
        return r.join('|');
    };
    EXPECT_EQ(isi(), "A|A|Barang A|2|Gudang|1|Pcs|12|0|4|-4");

    // A filled line: another row changes the item and warehouse, its counts stay.
    Ketik(f->dbgTemp, 3, "6");
    gudang = "Toko";
    v->setCurrentIndex(f->dbgTemp->model()->index(0, 0));
    Tekan(v, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(isi(), "A|A|Barang A|1|Toko|1|Pcs|12|6|4|2");
    // Cancelled on the filled line: nothing changes.
    gudang.clear();
    Tekan(v, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(isi(), "A|A|Barang A|1|Toko|1|Pcs|12|6|4|2");
    // Cancelled on a new line: the line goes.
    Tekan(v, Qt::Key_Insert);
    ASSERT_EQ(f->qryTemp->rowCount(), 2);
    Tekan(v, Qt::Key_Return);
    TfrmPenyesuaianStok::PilihBarang = lama;
    EXPECT_EQ(f->qryTemp->rowCount(), 1);
    EXPECT_EQ(Jumlah("SELECT COUNT(*) FROM stoktaking_detailtemp"), 1);
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join('\n').toStdString();
}

// Enter in the adjustment's grid: from the code to the warehouse, then to the
// count and on across the row past the hidden adjustment column; from the last
// column to the next line's code (a new line at the end).
TEST_F(EntriStok, AdjustmentEnterOrder) {
    auto* f = Buka<TfrmPenyesuaianStok>();
    f->IsiBarang(0, CariBarangKode(*KsDB->FDBCon, "A"));
    QTableView* v = f->dbgTemp->view();
    v->setFocus();
    const struct {
        int dari, baris, ke;
    } kasus[] = {{0, 0, 2}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 6},
                 {6, 0, 7}, {7, 0, 8}, {8, 0, 9}, {9, 1, 0}};
    for (const auto& k : kasus) {
        v->setCurrentIndex(f->dbgTemp->model()->index(0, k.dari));
        Tekan(v, Qt::Key_Return);
        EXPECT_EQ(v->currentIndex().row(), k.baris) << k.dari;
        EXPECT_EQ(v->currentIndex().column(), k.ke) << k.dari;
    }
    EXPECT_EQ(f->qryTemp->rowCount(), 2);
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join('\n').toStdString();
}

// The code and warehouse cells are search cells: Ctrl+Enter in the code opens the
// item lookup with the cell's text (goods per storage place); a keyword typed into
// "Penyimpanan" opens the warehouse picker with it, and its choice changes the
// line's warehouse only.
TEST_F(EntriStok, SearchCellsOpenTheirPickers) {
    const auto lama = TfrmPenyesuaianStok::PilihBarang;
    QStringList kata;
    TFilterBarang filter;
    TfrmPenyesuaianStok::PilihBarang = [&](const QString& k, const TFilterBarang& f) {
        kata << k;
        filter = f;
        return CariBarangKode(*KsDB->FDBCon, "A");
    };
    auto* f = Buka<TfrmPenyesuaianStok>();
    QTableView* v = f->dbgTemp->view();
    v->setFocus();
    Tekan(v, Qt::Key_Insert);
    Tekan(v, Qt::Key_Return, Qt::ControlModifier);
    TfrmPenyesuaianStok::PilihBarang = lama;
    EXPECT_EQ(kata, QStringList({""}));
    EXPECT_EQ(filter.Sumber, NSumberBarang::sbBarangPerGudang);
    ASSERT_EQ(f->qryTemp->value("kodebarang").toString(), "A");
    Ketik(f->dbgTemp, 3, "4");
    ASSERT_EQ(f->qryTemp->asDecimal("qtyadj"), Decimal(-6));

    QString dicari;
    SaatModal("no warehouse picker", [&](TfrmData* w) {
        dicari = w->edtKeyword->text();
        w->qryDaftar->locate("asalgudang", "Gudang");
        w->dbgDaftar->view()->setFocus();
        Tekan(w->dbgDaftar->view(), Qt::Key_Return, Qt::ControlModifier);
    });
    Ketik(f->dbgTemp, 2, "Gud");
    EXPECT_EQ(dicari, "Gud");
    EXPECT_EQ(f->qryTemp->value("idgudang").toInt(), 2);
    EXPECT_EQ(f->qryTemp->value("asalgudang").toString(), "Gudang");
    EXPECT_EQ(f->qryTemp->asDecimal("qtyada"), Decimal(10)); // the rest of the line stays
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), Decimal(4));
    EXPECT_EQ(Jumlah("SELECT idgudang FROM stoktaking_detailtemp"), 2);
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join('\n').toStdString();
}

// A transfer: warehouses by key, a quantity above what is available is cut back,
// a negative one becomes 0, equal warehouses are refused.
TEST_F(EntriStok, Transfer) {
    auto* f = Buka<TfrmMutasiBarang>();
    EXPECT_EQ(f->windowTitle(), "Mutasi Barang");
    f->btnSimpan->click();
    settle();
    EXPECT_EQ(rec.texts(), QStringList({"Gudang Asal harus diisi"}));
    f->SetGudangAsal(1, "Toko");
    rec.clear();
    f->SetGudangTujuan(1, "Toko");
    EXPECT_EQ(rec.texts(), QStringList({"Gudang asal dan gudang tujuan tidak boleh sama."}));
    f->SetGudangTujuan(2, "Gudang");
    f->dbgTemp->view()->setFocus();
    Tekan(f->dbgTemp->view(), Qt::Key_Insert);
    Ketik(f->dbgTemp, 0, "A");
    ASSERT_EQ(f->qryTemp->value("kodebarang").toString(), "A");
    EXPECT_EQ(f->qryTemp->asDecimal("qtyada"), Decimal(10));
    rec.clear();
    Ketik(f->dbgTemp, 2, "12");
    EXPECT_EQ(rec.texts(), QStringList({"Qty melebihi stok persediaan"}));
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), Decimal(10));
    rec.clear();
    Ketik(f->dbgTemp, 2, "-1");
    EXPECT_EQ(rec.texts(), QStringList({"Qty tidak boleh minus."}));
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), Decimal(0));
    Ketik(f->dbgTemp, 2, "4");
    f->edtMemo->setFocus();
    QTest::keyClicks(f->edtMemo, QString(120, 'm'));
    EXPECT_EQ(f->edtMemo->toPlainText().size(), 100);
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Your data has been saved successfully."}));
    EXPECT_EQ(Jumlah("SELECT stok FROM stokakhir WHERE kodebarang = 'A' AND idgudang = 2"), 4);
    EXPECT_EQ(Jumlah("SELECT COUNT(*) FROM barang_stok WHERE kodebarang = 'A' AND idgudang = 2"), 1);
    EXPECT_EQ(f->qryTemp->rowCount(), 0);
    EXPECT_TRUE(CekInvarianStok(*KsDB->FDBCon).isEmpty());
}

// The transfer's item lookup, the real lookup window: goods stored at the source
// with running stock above zero there and a level-1 price, once per item; the row
// chosen fills the line with the stock at the source.
TEST_F(EntriStok, TransferLookupRows) {
    db::Connection& c = *KsDB->FDBCon;
    storefixture::Seed(c,
                       {"INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, hargapokok) VALUES "
                        "('N', 'N', 'Habis', 'barang', 1, 3), ('J', 'J', 'Ongkos', 'jasa', 1, 5), "
                        "('G', 'G', 'Di Gudang', 'barang', 1, 2)",
                        "INSERT IGNORE INTO barang_stok VALUES ('N', 1), ('J', 1)",
                        "INSERT INTO barang_harga (kodebarang, idharga, idsatuan, hargajual) VALUES "
                        "('A', 1, 1, 15), ('A', 2, 1, 14), ('K', 1, 1, 9), ('N', 1, 1, 4), ('J', 1, 1, 5), "
                        "('G', 1, 1, 3)"});
    Masuk({{"G", 2, "", Decimal(5), 1, Decimal(2)}}); // G only in the store room
    QStringList baris;
    const auto lama = TfrmMutasiBarang::PilihBarang;
    TfrmMutasiBarang::PilihBarang = [&](const QString& kata, const TFilterBarang& f) {
        SaatModal("no lookup window", [&](TfrmData* w) {
            db::Query& q = *w->qryDaftar;
            baris = BarisCari(q);
            q.locate("kode", "K");
            w->dbgDaftar->view()->setFocus();
            Tekan(w->dbgDaftar->view(), Qt::Key_Return, Qt::ControlModifier);
        });
        return CariBarang(kata, f);
    };
    auto* f = Buka<TfrmMutasiBarang>();
    f->SetGudangAsal(1, "Toko");
    f->SetGudangTujuan(2, "Gudang");
    QTableView* v = f->dbgTemp->view();
    v->setFocus();
    Tekan(v, Qt::Key_Insert);
    Tekan(v, Qt::Key_Return); // an empty code opens the lookup
    TfrmMutasiBarang::PilihBarang = lama;
    EXPECT_EQ(baris, QStringList({"A|Toko|10|15", "K|Toko|10|9"}));
    EXPECT_EQ(f->qryTemp->value("kodebarang").toString(), "K");
    EXPECT_EQ(f->qryTemp->asDecimal("qtyada"), Decimal(10));
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), Decimal(0));
}

// The source warehouse button warns first while lines exist; choosing another
// source empties the lines, choosing the same one keeps them. A source changed to
// the destination is refused by the save.
TEST_F(EntriStok, TransferSourceChange) {
    auto* f = Buka<TfrmMutasiBarang>();
    f->SetGudangAsal(1, "Toko");
    f->SetGudangTujuan(2, "Gudang");
    f->dbgTemp->view()->setFocus();
    Tekan(f->dbgTemp->view(), Qt::Key_Insert);
    Ketik(f->dbgTemp, 0, "A");
    ASSERT_EQ(f->qryTemp->rowCount(), 1);
    const struct {
        const char* gudang;
        int baris;
    } kasus[] = {{"Toko", 1}, {"Gudang", 0}};
    for (const auto& k : kasus) {
        SaatModal("no warehouse picker", [&](TfrmData* w) {
            w->edtKeyword->clear(); // the current source's name
            settle();
            w->qryDaftar->locate("asalgudang", k.gudang);
            w->dbgDaftar->view()->setFocus();
            Tekan(w->dbgDaftar->view(), Qt::Key_Return, Qt::ControlModifier);
        });
        rec.clear();
        f->btnCariGudangAsal->click();
        settle();
        EXPECT_EQ(rec.texts(), QStringList({"Data akan dihapus jika Gudang Asal berbeda."})) << k.gudang;
        EXPECT_EQ(f->edtGudangAsal->text(), k.gudang);
        EXPECT_EQ(f->qryTemp->rowCount(), k.baris) << k.gudang;
    }
    rec.clear();
    Tekan(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.texts(), QStringList({"Gudang asal dan gudang tujuan tidak boleh sama."}));
    EXPECT_EQ(Jumlah("SELECT COUNT(*) FROM mutasistok"), 0);
}

} // namespace

// Each stock document window ends by Esc after a key typed into any of its fields,
// and by "Batal" or the title strip's close after a refused save.
TEST_F(EntriStok, EscBatalAndTheTitleStripsCloseEndEveryStockWindow) {
    testsupport::ExpectEscClosesAfterTypingInAnyField([this] { return Buka<TfrmPenyesuaianStok>(); });
    testsupport::ExpectEscClosesAfterTypingInAnyField([this] { return Buka<TfrmBarangKonsinyasi>(); });
    testsupport::ExpectEscClosesAfterTypingInAnyField([this] { return Buka<TfrmMutasiBarang>(); });
    for (testsupport::NLeave way : {testsupport::NLeave::Batal, testsupport::NLeave::TitleClose}) {
        QPointer<TfrmTransaksi> f = Buka<TfrmMutasiBarang>();
        f->btnSimpan->click();
        settle();
        ASSERT_EQ(rec.last().text, "Gudang Asal harus diisi");
        testsupport::Leave(f, way);
        EXPECT_TRUE(testsupport::Closed(f));
    }
}

} // namespace entristok_test
