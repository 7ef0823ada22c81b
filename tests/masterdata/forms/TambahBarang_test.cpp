// The item editor as a real window: keyboard entry through every tab, picker and
// grid cell, the rows a save writes, refusals, a failed save and its rights.
#include "BarangFormFixture.h"
#include "masterdata/BarangSimpan.h"
#include "masterdata/forms/TambahBarangUnit.h"
#include "platform/DbEditGrid.h"
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace barangform;

namespace {

// Works the item editor through keys, clicks and direct field writes, then reads the tables to see
// what a save, a refusal or a failure left behind. A test opens the window with buka, which clears
// or loads it by its key, and fills it with the helpers below. Grid entries go to temporary tables
// of the connection first, and a save turns them into stored rows. Those tables belong to one
// session, so they are read over the editor's own connection. A grid row must be posted before its
// values can be found there.
class TambahBarangTest : public BarangFormTest {
protected:
    // An empty key runs the clearing hook and any other key the loading one; Key is set before
    // either runs. The window is shown without blocking, so the test goes on with it, and it is
    // made active because the key helpers depend on the application's focus widget.
    TfrmTambahBarang* buka(const QVariant& key = {}) {
        auto* f = TfrmBase::Create<TfrmTambahBarang>();
        f->SetHook(f->_OnAfterSaved, [this] { ++setelahSimpan; });
        f->Key = key;
        f->RunHook(TfrmTransaksi::IsEmptyKey(key) ? f->_OnClearForm : f->_OnLoad);
        f->show();
        QApplication::setActiveWindow(f);
        return f;
    }
    // Tab moves on until Target has the focus (keyboard only; Enter would press
    // the search buttons on the way).
    static void sampaiDi(QWidget* target) {
        // The limit of 40 presses ends the loop when the target cannot be reached, for instance
        // because it is disabled or on another page.
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
            tekan(Qt::Key_Tab);
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(QApplication::focusWidget(), target) << target->objectName().toStdString();
    }
    static void keHalaman(TfrmTambahBarang* f, QWidget* page) {
        // Ctrl+Tab goes round the visible pages, so a hidden page is never reached and the
        // assertion below fails.
        for (int i = 0; i < 6 && f->pcBarang->currentWidget() != page; ++i)
            QTest::keyClick(f->pcBarang, Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(f->pcBarang->currentWidget(), page);
    }
    // The cell of Field in the grid's current row takes the focus.
    static void keSel(db::EditGrid* g, const char* field) {
        g->view()->setFocus();
        // The column is looked up by field name, so the tests do not depend on the order of the
        // grid's columns.
        const int c = g->model()->columnOfField(QLatin1String(field));
        // A view without a current cell gives row -1, which becomes row 0.
        const int r = std::max(0, g->view()->currentIndex().row());
        g->view()->setCurrentIndex(g->model()->index(r, c));
    }
    // Lets a picker run; the window manager then gives the editor its activation back.
    void tunggu() {
        QTest::qWait(250);
        // Without an active window there is no focus widget, and the next typed key would have no
        // receiver. The lookup allows for the editor having closed meanwhile.
        if (auto* f = FindForm<TfrmTambahBarang>())
            QApplication::setActiveWindow(f);
    }
    // A new item Kode with a level-1 price of 9000 and an opening stock of 5 in the
    // first warehouse, typed into the editor's fields and grids.
    static void isiBarangBaru(TfrmTambahBarang* f, const QString& kode, const QString& nama) {
        f->edtKode->setText(kode);
        f->edtNama->setText(nama);
        SetEditValue(f->edtKategori, 1, QStringLiteral("Makanan"));
        SetEditValue(f->edtSatuan, 1, QStringLiteral("Pcs"));
        // The warehouse must be in the temporary table before the opening stock page is shown,
        // since its row is the one that takes the 5 below.
        conn().execute("INSERT INTO barang_stoktemp (idgudang, asalgudang, stok) VALUES (1, 'Etalase', 0)");
        f->pcBarang->setCurrentWidget(f->tsHarga);
        // Row 0 is level 1. Setting the value only starts an edit; postPending writes it to the
        // temporary table before the page changes.
        f->qryBarangHarga->moveTo(0);
        f->qryBarangHarga->setValue("hargajual", QVariant::fromValue(Decimal(9000)));
        f->dbgridHarga->postPending();
        f->pcBarang->setCurrentWidget(f->tsStokAwal);
        f->qryStokAwal->setValue("stok", QVariant::fromValue(Decimal(5)));
        f->dbgStokAwal->postPending();
    }
    // Counts the runs of the after-save hook, so a test can tell a finished save from one that
    // only showed a message.
    int setelahSimpan = 0;
};

} // namespace

TEST_F(TambahBarangTest, NewItemByKeyboardWritesItsRowsAndOpeningStock) {
    auto* f = buka();
    // An item starts with a single unit, so the conversion page stays hidden until the box is
    // ticked further down.
    EXPECT_FALSE(f->pcBarang->isTabVisible(f->pcBarang->indexOf(f->tsSatuan)));
    EXPECT_TRUE(f->pcBarang->isTabVisible(f->pcBarang->indexOf(f->tsStokAwal)));
    f->edtKode->setFocus();
    // The quote and the backslash would break a statement built from raw text; the code must come
    // back from the table unchanged.
    ketik(f->edtKode, QStringLiteral("BRG-'01\\"));
    tekan(Qt::Key_Return);
    // Typed into whatever has the focus: Enter has moved on from the code to the barcode, as the
    // saved row shows.
    ketikFokus(QStringLiteral("8991234567891"));
    sampaiDi(f->btnCariKategori);
    // The picker's input is arranged before the key that opens it, and the same order holds for
    // each picker below.
    pilihDenganKetik(QStringLiteral("makan"));
    tekan(Qt::Key_Return);
    tunggu();
    EXPECT_EQ(f->edtKategori->text(), QStringLiteral("Makanan"));
    sampaiDi(f->btnCariMerk);
    // No keyword is given here, and a row is still picked: the saved item has idmerk 1.
    pilihDenganKetik(QString());
    tekan(Qt::Key_Return);
    tunggu();
    sampaiDi(f->edtNama);
    ketik(f->edtNama, QStringLiteral("Kopi Susu \"Ñandú\""));
    sampaiDi(f->btnCariSatuan);
    pilihDenganKetik(QStringLiteral("pcs"));
    tekan(Qt::Key_Return);
    tunggu();
    EXPECT_EQ(f->edtSatuan->text(), QStringLiteral("Pcs"));
    sampaiDi(f->chkmultisatuan);
    tekan(Qt::Key_Space);
    EXPECT_TRUE(f->pcBarang->isTabVisible(f->pcBarang->indexOf(f->tsSatuan)));

    // "Harga": HPP, level 2 at 7000 per Pcs, level 1 at 60000 per Box.
    keHalaman(f, f->tsHarga);
    f->edtHPP->setFocus();
    ketik(f->edtHPP, QStringLiteral("5000"));
    keSel(f->dbgridHarga, "hargajual");
    // Row 1 is level 2. It is filled before level 1, so the rows are not entered in their order.
    f->dbgridHarga->view()->setCurrentIndex(f->dbgridHarga->model()->index(1, 1));
    // The dot is a thousands separator: the row is saved as 7000.0000, not as 7.
    ketikFokus(QStringLiteral("7.000"));
    tekan(Qt::Key_Return); // posts; the unit became the base unit
    // Posting changes a row in place and adds none. The grid holds 16 levels, but only the two
    // with a price reach barang_harga.
    EXPECT_EQ(f->qryBarangHarga->rowCount(), 16);
    f->dbgridHarga->view()->setCurrentIndex(f->dbgridHarga->model()->index(0, 1));
    ketikFokus(QStringLiteral("60000"));
    tekan(Qt::Key_Return);
    // Enter has moved from the price to the unit cell, which the search below relies on.
    EXPECT_EQ(f->dbgridHarga->view()->currentIndex().column(), 3);
    pilihDenganKetik(QStringLiteral("box"));
    tekan(Qt::Key_Return, Qt::ControlModifier); // the in-cell search
    tunggu();
    // Posts the row with the unit just picked; level 1 is later saved with idsatuan 2.
    tekan(Qt::Key_Return);
    // A customer price by name and Enter.
    f->edtPelanggan->setFocus();
    ketik(f->edtPelanggan, QStringLiteral("budi"));
    // Enter looks the customer up by the typed name, adds a row and empties the field for the next
    // name.
    tekan(Qt::Key_Return);
    EXPECT_EQ(f->qryPelanggan->rowCount(), 1);
    EXPECT_TRUE(f->edtPelanggan->text().isEmpty());
    keSel(f->dbgridPelanggan, "hargajual");
    ketikFokus(QStringLiteral("6500"));
    tekan(Qt::Key_Return);

    // "Satuan": Box holds 12 Pcs; the unit typed into the search cell is its keyword.
    keHalaman(f, f->tsSatuan);
    f->dbgridSatuan->view()->setFocus();
    tekan(Qt::Key_Insert);
    keSel(f->dbgridSatuan, "satuan_konv");
    // Nothing is typed in the picker itself, so finding Box rests on the keyword handed over from
    // the cell.
    pilihDenganKetik(QString());
    ketikFokus(QStringLiteral("box"));
    tekan(Qt::Key_Return);
    tunggu();
    // Only the 12 is typed. The saved row 2|1|12|1 reads as 1 Box = 12 Pcs, with the 1 and the
    // base unit filled in by the editor.
    keSel(f->dbgridSatuan, "jumlahasli");
    ketikFokus(QStringLiteral("12"));
    tekan(Qt::Key_Return);

    // "Penyimpanan": two warehouses through the search cell.
    keHalaman(f, f->tsPenyimpanan);
    f->dbgridPenyimpanan->view()->setFocus();
    tekan(Qt::Key_Down); // the first row of an empty grid
    pilihDenganKetik(QString());
    ketikFokus(QStringLiteral("etalase"));
    tekan(Qt::Key_Return);
    tunggu();
    tekan(Qt::Key_Down); // writes it, starts the next
    pilihDenganKetik(QString());
    ketikFokus(QStringLiteral("gudang"));
    tekan(Qt::Key_Return);
    tunggu();
    // Enter writes the second warehouse without leaving a third row behind; Down would have
    // started one.
    tekan(Qt::Key_Return);
    EXPECT_EQ(baris("SELECT idgudang, asalgudang FROM barang_stoktemp ORDER BY idgudang"),
              (QStringList{"1|Etalase", "2|Gudang Stok"}));

    // "Stok Awal": 10 in the first warehouse, nothing typed for the second.
    keHalaman(f, f->tsStokAwal);
    // The two rows come from the warehouses entered on the page before, so that page has to be
    // filled first.
    ASSERT_EQ(f->qryStokAwal->rowCount(), 2);
    keSel(f->dbgStokAwal, "stok");
    f->dbgStokAwal->view()->setCurrentIndex(f->dbgStokAwal->model()->index(0, 1));
    ketikFokus(QStringLiteral("10"));
    tekan(Qt::Key_Return);

    // The saved message comes only once the rows are committed.
    auto station = storefixture::Station();
    QString dilihatStasiunLain;
    // The station is a connection of its own and sees committed rows only. Asking it while the
    // message is up shows that the commit came first; after the save it would prove nothing about
    // the order.
    pesan.onShow = [&](const MessageRecorder::Entry&) {
        dilihatStasiunLain = storefixture::Value(*station, "SELECT COUNT(*) FROM barang").toString();
    };
    tekan(Qt::Key_S, Qt::ControlModifier);
    // The handler holds references to locals of this test, while the recorder outlives them, so it
    // is removed here.
    pesan.onShow = {};
    ASSERT_EQ(pesan.texts(), QStringList{"Data telah disimpan."});
    EXPECT_EQ(pesan.last().kind, MessageKind::Warning);
    EXPECT_EQ(dilihatStasiunLain, QStringLiteral("1"));
    EXPECT_EQ(setelahSimpan, 1);
    EXPECT_EQ(f->ModalResult(), mrOk);

    EXPECT_EQ(baris("SELECT kodebarang, kode, Barcode, nama, grup, idkategori, idmerk, idsatuan, hargapokok, "
                    "multisatuan FROM barang"),
              QStringList{"B0000001|BRG-'01\\|8991234567891|Kopi Susu \"Ñandú\"|Barang|1|1|1|5000|1"});
    EXPECT_EQ(baris("SELECT idharga, hargajual, idsatuan FROM barang_harga ORDER BY idharga"),
              (QStringList{"1|60000.0000|2", "2|7000.0000|1"}));
    EXPECT_EQ(baris("SELECT idsatuan_konv, jumlahkonv, jumlahasli, idsatuan_asli FROM barang_satuan"),
              QStringList{"2|1.0000|12.0000|1"});
    EXPECT_EQ(baris("SELECT idpelanggan, hargajual, idsatuan FROM barang_harga_pelanggan"),
              QStringList{"2|6500.0000|1"});
    EXPECT_EQ(baris("SELECT idgudang FROM barang_stok ORDER BY idgudang"), (QStringList{"1", "2"}));
    // The total is quantity times cost over both lines: 10 x 5000 + 0 x 5000 = 50000.
    EXPECT_EQ(baris("SELECT idtipe, memo, total, posting FROM stoktaking"),
              QStringList{"1|stok awal|50000.0000|1"});
    // The warehouse left without a quantity still gets a line, with 0, and likewise a stock card
    // and a closing stock row.
    EXPECT_EQ(baris("SELECT nourut, kodebarang, idgudang, qty, harga FROM stoktaking_detail ORDER BY nourut"),
              (QStringList{"1|B0000001|1|10.0000|5000.0000", "2|B0000001|2|0.0000|5000.0000"}));
    EXPECT_EQ(baris("SELECT idgudang, jenistransaksi, stok_in FROM kartu_stok ORDER BY idgudang"),
              (QStringList{"1|4|10.0000", "2|4|0.0000"}));
    EXPECT_EQ(baris("SELECT idgudang, stok FROM stokakhir ORDER BY idgudang"),
              (QStringList{"1|10.0000", "2|0.0000"}));
    // One row for two stock lines: the line with quantity 0 adds no cost row.
    EXPECT_EQ(baris("SELECT qtybrg, hpp FROM barang_hpp"), QStringList{"10.0000|5000.0000"});
}

// The conversion unit's search button stands in its cell before the cell is opened:
// a click on it picks the unit.
TEST_F(TambahBarangTest, TheConversionUnitsButtonShowsAndPicks) {
    auto* f = buka();
    SetEditValue(f->edtSatuan, 1, QStringLiteral("Pcs"));
    // The page for conversions appears only with this box ticked, so this comes before the move to
    // it.
    f->chkmultisatuan->click();
    keHalaman(f, f->tsSatuan);
    QTableView* v = f->dbgridSatuan->view();
    v->setFocus();
    tekan(Qt::Key_Insert);
    keSel(f->dbgridSatuan, "satuan_konv");
    // No editor is open, so the click below has to be handled by the cell itself and not by a
    // button inside an editor.
    EXPECT_EQ(f->dbgridSatuan->cellEditor(), nullptr);
    pilihDenganKetik(QStringLiteral("box"));
    const QRect sel = v->visualRect(v->currentIndex());
    // visualRect is in viewport coordinates, so the click goes to the viewport. It lands 9 pixels
    // inside the right edge, at half the cell's height, where the button stands.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(sel.right() - 9, sel.center().y()));
    tunggu();
    // Read from the query and not from the table, because the row has not been posted yet.
    EXPECT_EQ(f->qrySatuan->asString("satuan_konv"), QStringLiteral("Box"));
}

TEST_F(TambahBarangTest, RefusalsShowTheirTextAndChangeNothing) {
    TBarang lain;
    lain.Kode = QStringLiteral("ADA");
    lain.Nama = QStringLiteral("Barang Lain");
    lain.IdKategori = 1;
    lain.IdSatuan = 1;
    // Stored without the window, this item supplies the code that is already taken. It also writes
    // one stoktaking row, which is why the cases below expect a count of 1 and not 0.
    SimpanBarang(conn(), lain, {1, 1, QDate(2026, 12, 17)});
    const QStringList sebelum = baris("SELECT kodebarang, kode, nama FROM barang");

    // One refusal: a name for the trace, the step that fills the window, and the exact message
    // expected.
    struct Kasus {
        const char* nama;
        std::function<void(TfrmTambahBarang*)> isi;
        QString pesan;
    };
    // Fills just the four required fields. A case then spoils one thing, so its message can have
    // no other cause.
    auto lengkap = [](TfrmTambahBarang* f) {
        f->edtKode->setText(QStringLiteral("BARU"));
        f->edtNama->setText(QStringLiteral("Barang Baru"));
        SetEditValue(f->edtKategori, 1, QStringLiteral("Makanan"));
        SetEditValue(f->edtSatuan, 1, QStringLiteral("Pcs"));
    };
    const std::vector<Kasus> kasus = {
        {"all empty", [](TfrmTambahBarang*) {}, "Kode harus diisi"},
        {"no name", [](TfrmTambahBarang* f) { f->edtKode->setText(QStringLiteral("X")); },
         "Nama harus diisi"},
        {"no category",
         [&](TfrmTambahBarang* f) {
             lengkap(f);
             ClearEditValue(f->edtKategori);
         },
         "Kategori harus diisi"},
        {"no unit",
         [&](TfrmTambahBarang* f) {
             lengkap(f);
             ClearEditValue(f->edtSatuan);
         },
         "Satuan harus diisi"},
        {"another item's code",
         [&](TfrmTambahBarang* f) {
             lengkap(f);
             f->edtKode->setText(QStringLiteral("ADA"));
         },
         "Kode Barang ADA sudah dipakai barang Barang Lain"},
        {"conversion of 0",
         [&](TfrmTambahBarang* f) {
             lengkap(f);
             // A quantity of 0 counts as not filled in and gets the same wording as an empty
             // field.
             f->chkmultisatuan->click();
             conn().execute(
                 "INSERT INTO barang_satuantemp (jumlahkonv, idsatuan_konv, satuan_konv, jumlahasli, "
                 "idsatuan_asli) VALUES (1, 2, 'Box', 0, 1)");
         },
         "Qty Asli harus diisi"},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.nama);
        pesan.clear();
        // Each case gets a fresh window, deleted at the end of the round, so no input carries over
        // to the next.
        auto* f = buka();
        k.isi(f);
        f->btnSimpan->click();
        // Exactly one message, even with everything empty: the check stops at the first missing
        // field, Kode, and does not go on to the name.
        ASSERT_EQ(pesan.count(), 1);
        EXPECT_EQ(pesan.last().text, k.pesan);
        EXPECT_EQ(pesan.last().kind, MessageKind::Warning);
        EXPECT_TRUE(f->isVisible());
        // The counter is not reset between rounds, so 0 here covers the earlier cases too.
        EXPECT_EQ(setelahSimpan, 0);
        EXPECT_EQ(baris("SELECT kodebarang, kode, nama FROM barang"), sebelum);
        EXPECT_EQ(nilai("SELECT COUNT(*) FROM stoktaking"), QStringLiteral("1"));
        delete f;
    }
    // A service needs no category.
    pesan.clear();
    auto* f = buka();
    lengkap(f);
    // The same gap was refused above for the default group; choosing Jasa is what lets this save
    // pass.
    ClearEditValue(f->edtKategori);
    f->cbxGrup->setCurrentText(QStringLiteral("Jasa"));
    f->btnSimpan->click();
    EXPECT_EQ(pesan.texts(), QStringList{"Data telah disimpan."});
}

TEST_F(TambahBarangTest, FailedSaveKeepsWindowAndGridsAndUsesNoNumber) {
    conn().execute("CREATE TRIGGER gagal_stoktaking_detail BEFORE INSERT ON stoktaking_detail FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak pemicu'");
    // Noted before the save. The number must be the same afterwards, so taking it has to be undone
    // together with the rows.
    const QString nomor = nilai("SELECT noakhir FROM tempnomor WHERE tabel = 'Barang'");
    auto* f = buka();
    isiBarangBaru(f, QStringLiteral("GAGAL"), QStringLiteral("Barang Gagal"));
    f->btnSimpan->click();

    ASSERT_EQ(pesan.count(), 1);
    // The trigger's own text must reach the user inside the message.
    EXPECT_TRUE(pesan.last().text.contains(QStringLiteral("ditolak pemicu")));
    EXPECT_NE(pesan.last().text, QStringLiteral("Data telah disimpan."));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(setelahSimpan, 0);
    // The trigger stops only the stock lines, yet the item, its prices and its warehouses must be
    // gone as well: the save is one transaction. The table name is printed when a count is wrong.
    for (const char* t : {"barang", "barang_harga", "barang_stok", "stoktaking", "kartu_stok", "stokakhir"})
        EXPECT_EQ(nilai(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), QStringLiteral("0"))
            << t;
    EXPECT_EQ(nilai("SELECT noakhir FROM tempnomor WHERE tabel = 'Barang'"), nomor);
    EXPECT_EQ(f->edtKode->text(), QStringLiteral("GAGAL"));
    // The typed grid values must survive the rollback, or the user would have to enter them again.
    EXPECT_EQ(f->qryStokAwal->rowCount(), 1);
    EXPECT_EQ(f->qryStokAwal->asDecimal("stok"), Decimal(5));
    EXPECT_EQ(f->qryBarangHarga->value(0, f->qryBarangHarga->fieldIndex("hargajual")).value<Decimal>(),
              Decimal(9000));

    // Without the trigger the same window saves.
    conn().execute("DROP TRIGGER gagal_stoktaking_detail");
    pesan.clear();
    // Nothing is typed again, so this save works from what the window kept. A stock of 5 shows
    // that the failed attempt left nothing to be added to.
    f->btnSimpan->click();
    EXPECT_EQ(pesan.texts(), QStringList{"Data telah disimpan."});
    EXPECT_EQ(baris("SELECT idgudang, stok FROM stokakhir"), QStringList{"1|5.0000"});
}

TEST_F(TambahBarangTest, ANewSessionGetsItsTablesBackFromTheGrids) {
    auto* f = buka();
    isiBarangBaru(f, QStringLiteral("SESI"), QStringLiteral("Barang Sesi"));
    // Counted before the break, so the rebuilt table can be compared with its full number of
    // levels, including those without a price.
    const QString harga = nilai("SELECT COUNT(*) FROM barang_hargatemp");

    // The session goes, and its temporary tables with it.
    conn().disconnect();
    // The new session starts without the temporary tables, so the rows found below can only have
    // come from what the grids still held.
    conn().connect();
    // Runs the event loop for a moment so that the editor can react to the new connection; the
    // checks below would otherwise come too early.
    QTest::qWait(50);
    EXPECT_EQ(pesan.texts(), QStringList{TfrmTransaksi::SKoneksiUlang});
    EXPECT_EQ(nilai("SELECT COUNT(*) FROM barang_hargatemp"), harga);
    EXPECT_EQ(nilai("SELECT hargajual FROM barang_hargatemp WHERE idharga = 1"), QStringLiteral("9000"));
    EXPECT_EQ(baris("SELECT idgudang, stok FROM stoktakingtemp"), QStringList{"1|5.0000"});

    pesan.clear();
    // The save reads the rebuilt tables, which shows that they are usable and not just present.
    f->btnSimpan->click();
    EXPECT_EQ(pesan.texts(), QStringList{"Data telah disimpan."});
    EXPECT_EQ(baris("SELECT idgudang, stok FROM stokakhir"), QStringList{"1|5.0000"});
    // The item's key is generated by the save, so its prices are found through the code that was
    // typed.
    EXPECT_EQ(baris("SELECT h.idharga, h.hargajual FROM barang_harga h JOIN barang b ON b.kodebarang = "
                    "h.kodebarang WHERE b.kode = 'SESI' AND h.hargajual > 0"),
              QStringList{"1|9000.0000"});
}

TEST_F(TambahBarangTest, EditLoadsTheItemAndKeepsWarehousesWithStock) {
    // Texts at their full length, with quotes, backslashes and letters beyond ASCII.
    const QString kode = QStringLiteral("K'1\\\"Ä") + QString(14, QChar(0x00E9));
    const QString nama = QStringLiteral("Kecap \"Bango\" 'Asli' \\ Ñ") + QString(26, QChar(0x0101));
    // Six characters and 14 more make 20, and the name has 24 + 26 = 50. Many of them take more
    // than one byte in UTF-8, so a limit counted in bytes would cut them short.
    ASSERT_EQ(kode.size(), 20);
    ASSERT_EQ(nama.size(), 50);
    TBarang b;
    b.Kode = kode;
    b.Nama = nama;
    b.Memo = QStringLiteral("baris 1\nbaris 'dua' \\");
    b.IdKategori = 1;
    b.IdSatuan = 1;
    b.HargaPokok = Decimal(1500);
    b.Harga = {{1, Decimal(2000), 1, {}}, {2, Decimal(1900), 1, {}}};
    b.Gudang = {{1, {}, {}}, {2, {}, {}}};
    // 4 + 3 gives the total of 7 expected below. A sum joined with the two price levels would give
    // 14.
    b.StokAwal = {{1, Decimal(4)}, {2, Decimal(3)}};
    const QString kunci = SimpanBarang(conn(), b, {1, 1, QDate(2026, 12, 17)});

    // A filled key makes buka load the item instead of clearing the form.
    auto* f = buka(kunci);
    EXPECT_EQ(f->edtKode->text(), kode);
    EXPECT_EQ(f->edtNama->text(), nama);
    EXPECT_EQ(f->mmMemo->toPlainText(), b.Memo);
    EXPECT_EQ(f->edtKategori->text(), QStringLiteral("Makanan"));
    EXPECT_EQ(f->edtSatuan->text(), QStringLiteral("Pcs"));
    EXPECT_EQ(f->edtTotalStok->text(), QStringLiteral("7")); // not once per level or warehouse row
    // Opening stock can be entered for a new item only, so its page is hidden here.
    EXPECT_FALSE(f->pcBarang->isTabVisible(f->pcBarang->indexOf(f->tsStokAwal)));

    // Delete on a warehouse that holds stock tells why and keeps the row.
    f->pcBarang->setCurrentWidget(f->tsPenyimpanan);
    ASSERT_EQ(f->qryPenyimpanan->rowCount(), 2);
    f->dbgridPenyimpanan->view()->setFocus();
    tekan(Qt::Key_Delete);
    EXPECT_EQ(pesan.texts(),
              QStringList{"Di Gudang ini masih ada sisa stok, silakan kosongkan dulu stok di gudang ini"});
    EXPECT_EQ(pesan.last().kind, MessageKind::Information);
    EXPECT_EQ(f->qryPenyimpanan->rowCount(), 2);

    // Delete in the price grid empties the level last clicked; the save leaves it out.
    f->pcBarang->setCurrentWidget(f->tsHarga);
    f->dbgridHarga->view()->setFocus();
    tekan(Qt::Key_Delete); // nothing clicked yet: nothing changes
    // 0 means that no level has been chosen yet, which is why the first Delete had nothing to act
    // on.
    EXPECT_EQ(f->LevelTerpilih(), 0);
    // Moves from row 0 to row 1, which chooses level 2; the next Delete then empties its price of
    // 1900.
    tekan(Qt::Key_Down);
    tekan(Qt::Key_Delete);
    EXPECT_EQ(f->LevelTerpilih(), 2);
    // 49 characters plus a backslash fill the 50 exactly. At the very end a backslash would escape
    // the closing quote of a statement built from raw text.
    f->edtNama->setText(nama.left(49) + QStringLiteral("\\"));
    pesan.clear();
    f->btnSimpan->click();
    EXPECT_EQ(pesan.texts(), QStringList{"Data telah disimpan."});
    EXPECT_EQ(baris("SELECT kodebarang, kode, nama FROM barang"),
              QStringList{kunci + "|" + kode + "|" + nama.left(49) + "\\"});
    EXPECT_EQ(baris("SELECT idharga FROM barang_harga"), QStringList{"1"});
    // An edit writes an opening-stock document without lines.
    EXPECT_EQ(baris("SELECT COUNT(*), SUM(total) FROM stoktaking s WHERE NOT EXISTS (SELECT 1 FROM "
                    "stoktaking_detail d WHERE d.nostoktaking = s.nostoktaking)"),
              QStringList{"1|0.0000"});
    // The edit leaves the stock as it was: its document has a total of 0 and no lines, so nothing
    // is added to the 4 and the 3.
    EXPECT_EQ(baris("SELECT idgudang, stok FROM stokakhir ORDER BY idgudang"),
              (QStringList{"1|4.0000", "2|3.0000"}));
}

TEST_F(TambahBarangTest, OpenerNeedsTheRightToAddOrEdit) {
    // An empty key means adding, so the right to edit alone does not open the window.
    CurrentUser.Hak[15] = NHakActions(haStatus | haUbah);
    EXPECT_EQ(ShowTambahBarang(QVariant()), mrCancel);
    EXPECT_EQ(pesan.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    EXPECT_EQ(pesan.last().kind, MessageKind::Error);
    EXPECT_FALSE(FindForm<TfrmTambahBarang>());
    // The other way round: a key means editing, and the right to add is not enough. No item has
    // this key, and still the only message is the one about the right.
    CurrentUser.Hak[15] = NHakActions(haStatus | haTambah);
    pesan.clear();
    EXPECT_EQ(ShowTambahBarang(QStringLiteral("B0000009")), mrCancel);
    EXPECT_EQ(pesan.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    // With the right the editor opens modally; Batal closes it without saving and
    // without a question, also after typing.
    pesan.clear();
    // Registered before the opener is called, because that call does not return until the window
    // closes.
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmTambahBarang*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Data Barang"));
        f->edtKode->setFocus();
        ketik(f->edtKode, QStringLiteral("BATAL"));
        // Marks the form as changed, the state in which a question before closing would be
        // expected.
        f->InputStarted = true;
        f->btnBatal->click();
    });
    // The right to add is still set from above. A refusal also returns mrCancel, so it is the
    // empty message list that shows the window was opened and cancelled.
    EXPECT_EQ(ShowTambahBarang(QVariant()), mrCancel);
    EXPECT_EQ(pesan.count(), 0);
    EXPECT_EQ(nilai("SELECT COUNT(*) FROM barang"), QStringLiteral("0"));
}
