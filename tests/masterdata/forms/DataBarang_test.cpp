// The item list as a real window: its keys and rights, the hidden price columns,
// the stock filter, deletion, the warehouses under the rows and the label panel.
#include "BarangFormFixture.h"
#include "masterdata/BarangSimpan.h"
#include "masterdata/forms/DataBarangUnit.h"
#include "masterdata/forms/TambahBarangUnit.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTableView>

using namespace barangform;

namespace {

// Three items cover the cases the list tells apart: one with stock in two warehouses, one with a
// warehouse but no stock, and one on consignment with neither a warehouse nor a price.
class DataBarangTest : public BarangFormTest {
protected:
    void SetUp() override {
        BarangFormTest::SetUp();
        // 3 in warehouse 1 and 6 in warehouse 2, so the list has to show 9. The two amounts differ
        // so that a filter on a single warehouse's stock can be told from one on the total.
        apel = simpan("A-1", "Apel", "8991234567891", {{1, Decimal(3)}, {2, Decimal(6)}});
        buku = simpan("B-1", "Buku", "", {{1, Decimal(0)}});
        TBarang k;
        k.Kode = QStringLiteral("K-1");
        k.Nama = QStringLiteral("Kain Titipan");
        k.IdKategori = 1;
        k.IdSatuan = 1;
        k.Konsinyasi = true;
        konsinyasi = SimpanBarang(conn(), k, {1, 1, QDate(2026, 12, 17)});
    }
    // Saves through SimpanBarang instead of plain inserts, so the list is tested on rows written
    // by the application's own code. Returns the item's internal key, which is not the code seen
    // in the list.
    static QString simpan(const char* kode, const char* nama, const char* barcode,
                          std::vector<TStokAwalGudang> stok) {
        TBarang b;
        b.Kode = QLatin1String(kode);
        b.Nama = QLatin1String(nama);
        b.Barcode = QLatin1String(barcode);
        b.IdKategori = 1;
        b.IdSatuan = 1;
        b.HargaPokok = Decimal(1000);
        b.Harga = {{1, Decimal(12500), 1, {}}};
        // Each warehouse with opening stock is also assigned to the item. This loop has to run
        // before the move below, after which stok no longer holds the entries.
        for (const TStokAwalGudang& s : stok)
            b.Gudang.push_back({s.IdGudang, {}, {}});
        b.StokAwal = std::move(stok);
        return SimpanBarang(conn(), b, {1, 1, QDate(2026, 12, 17)});
    }
    // Returns null when the window was refused, so callers check it first. Activating the window
    // and focusing the grid matters because several tests send keys to whichever widget has the
    // focus.
    TfrmDataBarang* buka() {
        ShowDataBarang();
        auto* f = FindForm<TfrmDataBarang>();
        if (f) {
            f->resize(1100, 600);
            f->show();
            QApplication::setActiveWindow(f);
            f->dbgDaftar->view()->setFocus();
        }
        return f;
    }
    // One "code|total stock" string per record, left in the query's order. Unlike a sorted list,
    // the comparisons therefore also check the order of the items.
    static QStringList kode(TfrmDataBarang* f) {
        QStringList out;
        for (int r = 0; r < f->qryDaftar->rowCount(); ++r)
            out << f->qryDaftar->value(r, f->qryDaftar->fieldIndex("kode")).toString() + "|" +
                       f->qryDaftar->value(r, f->qryDaftar->fieldIndex("totalstok"))
                           .value<Decimal>()
                           .toString();
        return out;
    }
    // Makes the item the current record, which the edit, delete and label commands act on. A
    // failed ASSERT leaves this helper but not the calling test.
    static void keBaris(TfrmDataBarang* f, const QString& k) { ASSERT_TRUE(f->qryDaftar->locate("kode", k)); }
    QString apel, buku, konsinyasi;
};

} // namespace

TEST_F(DataBarangTest, ListsEveryItemOnceWithItsStockAndWarehousesBelow) {
    auto* f = buka();
    ASSERT_TRUE(f);
    EXPECT_EQ(kode(f), (QStringList{"A-1|9", "B-1|0", "K-1|0"}));
    const int stok = f->dbgDaftar->model()->columnOfField("totalstok");
    // The footer sums the column: 9 + 0 + 0.
    EXPECT_EQ(f->dbgDaftar->footerText(stok), QStringLiteral("9"));
    keBaris(f, "A-1");
    QStringList gudang;
    // The detail query follows the current record, so it is read after moving to A-1.
    for (int r = 0; r < f->qryDetail->rowCount(); ++r)
        gudang << f->qryDetail->value(r, f->qryDetail->fieldIndex("asalgudang")).toString();
    EXPECT_EQ(gudang, (QStringList{"Etalase", "Gudang Stok"}));

    // "stok >" 5: only warehouse stocks above 5 count (3 does not).
    f->chkNilaiNol->setChecked(false);
    f->edtNilaiStok->setText(QStringLiteral("5"));
    f->btnFilter->click();
    // The total shrinks with the filter: A-1 shows 6 instead of 9 because the 3 in warehouse 1 no
    // longer counts. The other two items have nothing above 5 and disappear.
    EXPECT_EQ(kode(f), QStringList{"A-1|6"});

    // Ownership: both ticked or both unticked list both; one lists its own kind.
    f->chkNilaiNol->setChecked(true);
    struct Kasus {
        bool sendiri, titipan;
        QStringList hasil;
    };
    for (const Kasus& k :
         {Kasus{true, true, {"A-1|9", "B-1|0", "K-1|0"}}, Kasus{true, false, {"A-1|9", "B-1|0"}},
          Kasus{false, true, {"K-1|0"}}, Kasus{false, false, {"A-1|9", "B-1|0", "K-1|0"}}}) {
        f->chkMilikSendiri->setChecked(k.sendiri);
        f->chkKonsinyasi->setChecked(k.titipan);
        f->btnFilter->click();
        EXPECT_EQ(kode(f), k.hasil) << k.sendiri << k.titipan;
    }
    // The stock choice of the search row.
    f->cbxJumlahBarang->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends on a person's choice, so the signal
    // is emitted by hand to set off the handler.
    emit f->cbxJumlahBarang->activated(2);
    EXPECT_EQ(kode(f), QStringList{"A-1|9"});
}

TEST_F(DataBarangTest, SearchPanelTitleFiltersAndTheWarehousePanel) {
    auto* f = buka();
    ASSERT_TRUE(f);
    // Ctrl+F must also move the focus into the panel, since the text below is typed into whatever
    // widget has it.
    QTest::keyClick(f->dbgDaftar->view(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(f->dbgDaftar->searchPanel()->isVisible());
    // Typed in lower case and without Enter: the search ignores case and filters during typing.
    QTest::keyClicks(QApplication::focusWidget(), "b-1");
    EXPECT_EQ(kode(f), QStringList{"B-1|0"});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(kode(f), (QStringList{"A-1|9", "B-1|0", "K-1|0"}));
    EXPECT_TRUE(f->isVisible()); // Esc in the panel is the panel's

    // A condition typed into a column title: ">0" on the total leaves A-1, as the other two stand
    // at 0. It is cleared afterwards so the next part starts from the full list.
    f->dbgDaftar->setColumnFilter(f->dbgDaftar->model()->columnOfField("totalstok"), ">0");
    EXPECT_EQ(kode(f), QStringList{"A-1|9"});
    f->dbgDaftar->clearFilters();

    // The warehouses of the current item unfold under it.
    f->dbgDaftar->view()->setFocus();
    keBaris(f, "A-1");
    QTest::keyClick(f->dbgDaftar->view(), Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(f->dbgDaftar->rowDetailVisible());
    EXPECT_TRUE(f->dbgDetail->isVisible());
    // Both warehouses of A-1. Ctrl+Down unfolds them under the row and Ctrl+Up folds them away
    // again.
    EXPECT_EQ(f->qryDetail->rowCount(), 2);
    QTest::keyClick(f->dbgDaftar->view(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_FALSE(f->dbgDaftar->rowDetailVisible());
}

// Partial rights are tried from both sides: the second case lacks print, the third has print but
// lacks add, edit and delete. Either gap must hide both the cost and the selling price.
TEST_F(DataBarangTest, PriceColumnsNeedEveryRightOnTheMenu) {
    struct Kasus {
        NHakActions hak;
        bool tampil;
    };
    for (const Kasus& k :
         {Kasus{AllRights, true}, Kasus{NHakActions(haStatus | haTambah | haUbah | haHapus), false},
          Kasus{NHakActions(haStatus | haCetak), false}}) {
        // Set before the window opens, so that it opens with these rights.
        CurrentUser.Hak[15] = k.hak;
        auto* f = buka();
        ASSERT_TRUE(f);
        for (const char* field : {"hargapokok", "hargajual"})
            EXPECT_EQ(!f->dbgDaftar->view()->isColumnHidden(f->dbgDaftar->model()->columnOfField(field)),
                      k.tampil)
                << field << " " << int(k.hak);
        EXPECT_EQ(f->HargaTampil(), k.tampil);
        // Each case needs a window of its own, and the last part expects to find none, so the old
        // one is destroyed here.
        delete f;
    }
    CurrentUser.Hak[15] = {};
    ShowDataBarang();
    EXPECT_FALSE(FindForm<TfrmDataBarang>());
    EXPECT_EQ(pesan.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
}

TEST_F(DataBarangTest, KeysAddEditDeleteRefreshAndPrint) {
    auto* f = buka();
    ASSERT_TRUE(f);
    // F5 reads what another station wrote.
    auto station = storefixture::Station();
    station->execute("UPDATE barang SET nama = 'Apel Merah' WHERE kode = 'A-1'");
    tekan(Qt::Key_F5);
    keBaris(f, "A-1");
    EXPECT_EQ(f->qryDaftar->asString("nama"), QStringLiteral("Apel Merah"));

    // Ins: the editor for a new item; F2: the editor for the current item.
    QString dibuka;
    // Set up before the key is sent, because the editor is modal and the test can't act on it from
    // outside while it is open.
    whenModal([&](QWidget* w) {
        auto* e = qobject_cast<TfrmTambahBarang*>(w);
        ASSERT_TRUE(e);
        // The prefix proves that the editor opened even though the code of a new item is empty:
        // "baru:" and nothing after it.
        dibuka = QStringLiteral("baru:") + e->edtKode->text();
        e->btnBatal->click();
    });
    tekan(Qt::Key_Insert);
    // Keeps the event loop running for a moment, so an editor that opens through queued events has
    // come and gone before dibuka is read.
    QTest::qWait(200);
    EXPECT_EQ(dibuka, QStringLiteral("baru:"));
    keBaris(f, "B-1");
    whenModal([&](QWidget* w) {
        auto* e = qobject_cast<TfrmTambahBarang*>(w);
        ASSERT_TRUE(e);
        dibuka = e->edtKode->text();
        e->edtNama->setText(QStringLiteral("Buku Tulis"));
        e->btnSimpan->click(); // saved: the editor closes and the list re-reads
    });
    tekan(Qt::Key_F2);
    QTest::qWait(200);
    EXPECT_EQ(dibuka, QStringLiteral("B-1"));
    EXPECT_EQ(pesan.texts(), QStringList{"Data telah disimpan."});
    // The list was read again after saving, so the item is located anew before its name is
    // checked.
    keBaris(f, "B-1");
    EXPECT_EQ(f->qryDaftar->asString("nama"), QStringLiteral("Buku Tulis"));

    // Shift+Del: an item with stock is refused, an unused one goes with its rows.
    pesan.clear();
    // One yes for each of the two deletions below. The refusal of A-1 comes after its question has
    // been answered, so that deletion uses up an answer too.
    pesan.queueAnswers({true, true});
    keBaris(f, "A-1");
    tekan(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(pesan.texts(),
              (QStringList{"Yakin ingin menghapus data?", "Data sudah digunakan, jadi tidak bisa dihapus"}));
    EXPECT_EQ(nilai("SELECT COUNT(*) FROM barang WHERE kode = 'A-1'"), QStringLiteral("1"));
    pesan.clear();
    keBaris(f, "B-1");
    tekan(Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(pesan.texts(), QStringList{"Yakin ingin menghapus data?"});
    EXPECT_EQ(nilai("SELECT COUNT(*) FROM barang WHERE kode = 'B-1'"), QStringLiteral("0"));
    // Looked up by the internal key, since the price table names items by kodebarang. A price row
    // left behind would belong to an item that no longer exists.
    EXPECT_EQ(nilai("SELECT COUNT(*) FROM barang_harga WHERE kodebarang = '" + buku + "'"),
              QStringLiteral("0"));
    EXPECT_EQ(kode(f), (QStringList{"A-1|9", "K-1|0"}));

    // Ctrl+P: the printed list in the window, closed items left out.
    station->execute("UPDATE barang SET tutup = 1 WHERE kode = 'K-1'");
    f->dbgDaftar->view()->setFocus();
    tekan(Qt::Key_P, Qt::ControlModifier);
    // The preview is shown inside the list window and not as a modal one, so the test can go on
    // without whenModal.
    ASSERT_TRUE(f->Report->IsShowing());
    QStringList dicetak;
    for (int r = 0; r < f->qryLaporan->rowCount(); ++r)
        dicetak << f->qryLaporan->value(r, f->qryLaporan->fieldIndex("kode")).toString() + "@" +
                       f->qryLaporan->value(r, f->qryLaporan->fieldIndex("asalgudang")).toString();
    // The printed list has one line per item and warehouse, which is why A-1 appears twice here
    // and once on screen.
    EXPECT_EQ(dicetak, (QStringList{"A-1@Etalase", "A-1@Gudang Stok"}));
    f->Report->ClosePreview();

    // Opened without the delete right: "Hapus" disabled, and the key refused before
    // any question.
    delete f;
    // Set before reopening, as the button's state is checked on a newly opened window.
    CurrentUser.Hak[15] = NHakActions(haStatus | haTambah | haUbah);
    f = buka();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->btnHapus->isEnabled());
    pesan.clear();
    f->dbgDaftar->view()->setFocus();
    QTest::keyClick(f->dbgDaftar->view(), Qt::Key_Delete, Qt::ShiftModifier);
    // The refusal stands alone: the confirmation question must not appear first.
    EXPECT_EQ(pesan.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    EXPECT_EQ(pesan.last().kind, MessageKind::Warning);
}

TEST_F(DataBarangTest, DesignerKeysNeedThePrintRight) {
    auto* f = buka();
    ASSERT_TRUE(f);
    keBaris(f, "A-1");
    // With the right each designer key opens a designer (closed here at once).
    for (int key : {Qt::Key_F12, Qt::Key_F11, Qt::Key_F9}) {
        // Reset for each key, so a designer opened by one key can't count for the next.
        bool dibuka = false;
        whenModal([&](QWidget* w) {
            dibuka = w != nullptr;
            if (w)
                w->close();
        });
        QTest::keyClick(f->dbgDaftar->view(), Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
        QTest::qWait(150);
        EXPECT_TRUE(dibuka) << key;
    }
    EXPECT_EQ(pesan.count(), 0) << pesan.texts().join("; ").toStdString();
    CurrentUser.Hak[15] = NHakActions(haStatus | haTambah | haUbah | haHapus);
    // Applies the changed rights to the window that is already open, so it need not be reopened.
    f->SetRights(15);
    for (int key : {Qt::Key_F12, Qt::Key_F11, Qt::Key_F9}) {
        pesan.clear();
        // No whenModal is set up here: with the print right gone, the key has to end in a message
        // and not in a modal designer.
        QTest::keyClick(f->dbgDaftar->view(), Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(pesan.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"}) << key;
    }
}

TEST_F(DataBarangTest, LabelPanelPrintsTheChosenCountOfLabels) {
    auto* f = buka();
    ASSERT_TRUE(f);
    keBaris(f, "A-1");
    f->btnCetakBarcode->click();
    EXPECT_TRUE(f->pnlBarcode->isVisible());
    // The list is locked while the panel is open, so the current item can't change between
    // choosing the number of labels and printing them.
    EXPECT_FALSE(f->pnlData->isEnabled());
    EXPECT_EQ(f->edtJumlahKolom->value(), 2);
    EXPECT_EQ(f->edtJumlahCetakan->value(), 2);

    // There is no label design for 4 columns. The message appears and the panel stays open, so
    // another number can be entered.
    f->edtJumlahKolom->setValue(4);
    f->btnCetakBarcode2->click();
    EXPECT_EQ(pesan.texts(), QStringList{"Design Barcode Belum Tersedia"});
    EXPECT_TRUE(f->pnlBarcode->isVisible());

    for (int kolom : {2, 3}) {
        SCOPED_TRACE(kolom);
        f->edtJumlahKolom->setValue(kolom);
        f->edtJumlahCetakan->setValue(3);
        QStringList kode;
        whenModal([&](QWidget* w) {
            // The preview is a child of the modal window. Its document is read while the window is
            // open, and closing it then lets the click on the print button return.
            auto* pv = w ? w->findChild<report::PreviewWindow*>() : nullptr;
            ASSERT_TRUE(pv);
            auto doc = pv->document();
            // Collects the barcode objects of all pages, so the count doesn't depend on how the
            // labels are spread over them.
            for (int p = 0; p < doc->pageCount(); ++p)
                for (const report::PageItem& it : doc->page(p).items)
                    if (it.kind == report::ObjectKind::Barcode)
                        kode << it.text;
            w->close();
        });
        f->btnCetakBarcode2->click();
        QTest::qWait(150);
        // Three labels were asked for and three barcodes are drawn, with 2 columns as well as with
        // 3: the number of columns must not change the number of labels.
        EXPECT_EQ(kode, QStringList(3, QStringLiteral("8991234567891")));
        // The table behind the report gets one row per label, so the same item stands in it three
        // times. Exactly three rows in the second pass also shows that those of the first were
        // removed.
        EXPECT_EQ(baris("SELECT kode, barcode, nama, harga FROM kolombarcode"),
                  QStringList(3, QStringLiteral("A-1|8991234567891|Apel|12500.0000")));
        EXPECT_FALSE(f->pnlBarcode->isVisible());
        EXPECT_TRUE(f->pnlData->isEnabled());
        // Printing closes the panel, so it is opened again for the next pass. After the last pass
        // it stays open for the cancel button below.
        f->btnCetakBarcode->click();
    }
    f->btnBatalBarcode->click();
    EXPECT_FALSE(f->pnlBarcode->isVisible());
}
