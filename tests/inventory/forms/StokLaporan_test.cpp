// The stock windows as real widgets on a real store database: the cost rebuild
// driven by keyboard (its question, its run, Batal), and the stock report's final
// stock and stock per date.
#include "StokFormFixture.h"
#include "inventory/HitungUlangHppUnit.h"
#include "inventory/forms/LaporanStokUnit.h"
#include "inventory/forms/OpsiPilihan.h"
#include "inventory/forms/PenyesuaianHargaPokokUnit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include <QDir>
#include <QFile>

namespace stoklaporan_test {

using namespace stokform;

namespace {

// ---------------------------------------------------------------------------
// Cost rebuild

TEST_F(StokFormTest, RebuildByKeyboardAsksRunsAndReports) {
    // The sale was posted before the purchase that precedes it: no stock then.
    Jual("J1", QDate(2026, 3, 5), 1, "K1", 4);
    Beli("B1", QDate(2026, 3, 2), 1, "K1", 10, 100);
    ASSERT_EQ(Nilai("SELECT hargapokok FROM jualdetail WHERE nonota = 'J1'").toDouble(), 7.0);

    auto* f = TfrmBase::Create<TfrmPenyesuaianHargaPokok>();
    f->show();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    EXPECT_EQ(f->dtp1->date(), QDate(2026, 3, 1));
    EXPECT_EQ(f->dtp2->date(), QDate(2026, 3, 31));
    EXPECT_FALSE(f->btnSimpan->isVisible());
    EXPECT_FALSE(f->pbLoading->isVisible());
    f->dtp2->setDate(QDate(2026, 3, 3));

    // No: nothing happens; the range already shows the newest day with documents.
    f->btnPenyesuaianHPP->setFocus();
    messages.queueAnswers({false});
    QTest::keyClick(f->btnPenyesuaianHPP, Qt::Key_Space);
    ASSERT_EQ(messages.texts(), QStringList{SPenyesuaianTanya});
    EXPECT_EQ(f->dtp2->date(), QDate(2026, 3, 5));
    EXPECT_EQ(Nilai("SELECT hargapokok FROM jualdetail WHERE nonota = 'J1'").toDouble(), 7.0);

    messages.clear();
    messages.queueAnswers({true});
    QTest::keyClick(f->btnPenyesuaianHPP, Qt::Key_Space);
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().kind, MessageKind::Information);
    EXPECT_EQ(messages.last().text, SPenyesuaianBerhasil);
    EXPECT_EQ(Nilai("SELECT hargapokok FROM jualdetail WHERE nonota = 'J1'").toDouble(), 100.0);
    EXPECT_EQ(Nilai("SELECT COUNT(*) FROM barang_hpp_minus"), "0");
    EXPECT_FALSE(f->pbLoading->isVisible());
    EXPECT_TRUE(f->isVisible());

    // Esc during a run stops it between documents and rolls everything back.
    Jual("J2", QDate(2026, 3, 6), 1, "K1", 20);
    const QString sebelum =
        Nilai("SELECT GROUP_CONCAT(CONCAT(notrans, qtypakai) ORDER BY notrans) FROM barang_hpp");
    messages.clear();
    messages.queueAnswers({true});
    messages.onShow = [&](const MessageRecorder::Entry& e) {
        if (e.text == SPenyesuaianTanya)
            QTimer::singleShot(0, f, [f] { QTest::keyClick(f, Qt::Key_Escape); });
    };
    QTest::keyClick(f->btnPenyesuaianHPP, Qt::Key_Space);
    messages.onShow = {};
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().text, SPenyesuaianDibatalkan);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Nilai("SELECT GROUP_CONCAT(CONCAT(notrans, qtypakai) ORDER BY notrans) FROM barang_hpp"),
              sebelum);

    // Another station in the middle of a save: refused at once, nothing changed.
    auto lain = storefixture::Station();
    {
        db::Transaction t(*lain);
        KunciStok(*lain, std::vector<TPasanganStok>{{QStringLiteral("K1"), 1}});
        messages.clear();
        messages.queueAnswers({true});
        QTest::keyClick(f->btnPenyesuaianHPP, Qt::Key_Space);
        ASSERT_EQ(messages.count(), 2);
        EXPECT_EQ(messages.last().kind, MessageKind::Warning);
        EXPECT_EQ(messages.last().text, SPenyesuaianDipakai);
    }

    // A failing statement: only "Penyesuaian gagal".
    C().execute("CREATE TRIGGER tolak_jualdetail BEFORE UPDATE ON jualdetail FOR EACH ROW "
                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ditolak'");
    messages.clear();
    messages.queueAnswers({true});
    QTest::keyClick(f->btnPenyesuaianHPP, Qt::Key_Space);
    C().execute("DROP TRIGGER tolak_jualdetail");
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.last().text, SPenyesuaianGagal);

    // Batal when idle closes the window.
    QPointer<TfrmPenyesuaianHargaPokok> p(f);
    QTest::keyClick(f->btnBatal, Qt::Key_Space);
    settle();
    EXPECT_TRUE(!p || !p->isVisible());
}

TEST_F(StokFormTest, RebuildOpenerNeedsTheRight) {
    CurrentUser.Hak[46] = NHakActions(haStatus);
    ShowPenyesuaianHargaPokok();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().kind, MessageKind::Error);
    EXPECT_EQ(messages.last().text, "Anda tidak diperkenankan mengakses menu ini");
}

// ---------------------------------------------------------------------------
// Stock report

class LaporanStokTest : public StokFormTest {
protected:
    TfrmLaporanStok* buka() {
        ShowLaporanStok();
        auto* f = FindForm<TfrmLaporanStok>();
        EXPECT_NE(f, nullptr);
        settle();
        return f;
    }
    // The main dataset's rows as "col1|col2|...".
    static QStringList Baris(TfrmLaporanStok* f, const QStringList& kolom) {
        f->_PrepareDataset->trigger();
        return StokFormTest::Baris(f->Report->Dataset, kolom);
    }
};

TEST_F(LaporanStokTest, FinalStockFiltersAndPrices) {
    storefixture::Seed(C(), {"INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('K1', 1, 8), "
                             "('K1', 2, 3), ('K2', 1, 0), ('K3', 2, -2)",
                             "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, "
                             "idsatuan_asli) VALUES ('K1', 1, 92, 12, 91)",
                             "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
                             "('K1', 1, 1200, 92), ('K2', 1, 50, 91)"});
    TfrmLaporanStok* f = buka();
    EXPECT_EQ(f->Laporan, TfrmLaporanStok::lpStokAkhir);
    EXPECT_TRUE(f->chkTampilNol->isChecked());
    EXPECT_FALSE(f->pnlOptHari->isVisible());
    EXPECT_TRUE(f->pnlOptGudang->isVisible());
    const QStringList kolom{"kode", "asalgudang", "totalstok", "hargajual"};
    // Everything, a twelfth of the dozen's price.
    EXPECT_EQ(Urut(Baris(f, kolom)),
              (QStringList{"PST|Toko|0|50", "SBN|Gudang|3|100", "SBN|Toko|8|100", "SKT|Gudang|-2|0"}));
    EXPECT_TRUE(f->Report->FileName.endsWith("LapStokAkhir.fr3"));
    // Above a minimum.
    f->chkTampilNol->setChecked(false);
    f->seMinStok->setValue(5);
    EXPECT_EQ(Baris(f, kolom), QStringList{"SBN|Toko|8|100"});
    // One warehouse: every item of the choice stays, without stock there it shows 0.
    f->chkTampilNol->setChecked(true);
    f->pnlOptGudang->chk->click();
    EXPECT_TRUE(f->pnlOptGudang->btn->isEnabled());
    messages.clear();
    EXPECT_EQ(Baris(f, kolom), QStringList{});
    EXPECT_EQ(messages.texts(), QStringList{"Tempat / Wadah harus diisi"});
    SetEditValue(f->pnlOptGudang->edt, 2, "Gudang");
    EXPECT_EQ(Urut(Baris(f, kolom)), (QStringList{"PST|-|0|50", "SBN|Gudang|3|100", "SKT|Gudang|-2|0"}));
    // Choosing the report again ticks every box.
    f->mniStokAkhir->trigger();
    EXPECT_TRUE(f->pnlOptGudang->chk->isChecked());
    EXPECT_TRUE(f->pnlOptGudang->edt->text().isEmpty());
}

TEST_F(LaporanStokTest, StockPerDateSumsToTheCardUpToThatDay) {
    const QDate d1(2026, 3, 1);
    Beli("B1", d1, 1, "K1", 5, 100);
    Jual("J1", d1.addDays(1), 1, "K1", 3);
    Beli("B2", d1.addDays(2), 1, "K1", 4, 130);
    Jual("J2", d1.addDays(3), 1, "K1", 8);      // 2 + 4 from layers, 2 short
    Jual("J3", d1.addDays(3), 1, "K2", 1);      // no layer at all
    Beli("B3", d1.addDays(5), 1, "K1", 10, 90); // settles the 2
    Beli("B4", d1.addDays(6), 2, "K2", 6, 20);  // settles nothing: another warehouse
    TfrmLaporanStok* f = buka();
    f->mniStokPertanggal->trigger();
    EXPECT_TRUE(f->pnlOptHari->isVisible());
    EXPECT_FALSE(f->pnlOptGudang->isVisible());
    for (int i = 0; i <= 7; ++i) {
        const QDate d = d1.addDays(i);
        SCOPED_TRACE(d.toString(Qt::ISODate));
        f->dtpHari->setDate(d);
        const QStringList rows = Baris(f, {"kodebarang", "stok"});
        for (const char* kode : {"K1", "K2"}) {
            double jumlah = 0;
            for (const QString& r : rows)
                if (r.section('|', 0, 0) == QLatin1String(kode))
                    jumlah += r.section('|', 1, 1).toDouble();
            const double kartu =
                Nilai(QStringLiteral("SELECT IFNULL(SUM(stok_in - stok_out), 0) FROM kartu_stok "
                                     "WHERE kodebarang = '%1' AND tanggal < '%2'")
                          .arg(QLatin1String(kode), d.addDays(1).toString(Qt::ISODate)))
                    .toDouble();
            EXPECT_EQ(jumlah, kartu) << kode;
        }
    }
    // On day 4 (by category, brand, type, name): B2's layer with J2's part deducted is used up, the shortfall
    // shows on the item's first row; the item without layers shows its last cost.
    f->dtpHari->setDate(d1.addDays(3));
    EXPECT_EQ(Baris(f, {"kodebarang", "notrans", "hpp", "stok"}),
              (QStringList{"K1|B1|100|-2", "K1|B2|130|0", "K3|-|4|0", "K2|-|20|-1"}));
    EXPECT_TRUE(f->Report->FileName.endsWith("LapStokPertanggalFifo.fr3"));
    // Another costing method, "fifo" in lower case among them: one row per item.
    Pengaturan[pgHPP] = QStringLiteral("fifo");
    f->dtpHari->setDate(d1.addDays(7));
    EXPECT_EQ(Baris(f, {"kodebarang", "hpp", "stok"}), (QStringList{"K1|90|8", "K3|4|0", "K2|20|5"}));
    EXPECT_TRUE(f->Report->FileName.endsWith("LapStokPertanggal.fr3"));
}

TEST_F(LaporanStokTest, PerCategoryByKeyboardShowsTheCardBalanceBesideTheOpenLayers) {
    const QDate d1(2026, 3, 1);
    Beli("B1", d1, 1, "K1", 5, 100);
    Beli("B2", d1.addDays(1), 1, "K1", 4, 130);
    Beli("B3", d1.addDays(1), 2, "K2", 6, 20);
    Jual("J1", d1.addDays(2), 1, "K1", 3, QTime(14, 0)); // the afternoon counts on its day
    Jual("J2", d1.addDays(2), 1, "K2", 1);               // the store holds no layer of it: short
    // A closed item with a storage place is left out; so is an item without one.
    storefixture::Seed(C(),
                       {"INSERT IGNORE INTO barang_stok (kodebarang, idgudang) VALUES ('K2', 1), ('K3', 1)",
                        "UPDATE barang SET tutup = 1 WHERE kodebarang = 'K3'",
                        "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, idkategori, tutup) "
                        "VALUES ('K4', 'SKB', 'Sikat Baru', 'Barang', 91, 1, 0)"});
    TfrmLaporanStok* f = buka();
    f->dtpHari->setDate(d1.addDays(3));
    f->btnPilihan->setFocus();
    QTest::keyClick(f->btnPilihan, Qt::Key_Space);
    settle();
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu);
    for (int i = 0; i < 3; ++i) // per date, final stock, by category
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    ASSERT_EQ(f->Laporan, TfrmLaporanStok::lpPerkategori);
    EXPECT_TRUE(f->pnlOptHari->isVisible());
    EXPECT_FALSE(f->pnlOptGudang->isVisible());
    EXPECT_FALSE(f->pnlOptDetail->isVisible());
    // The day before by keys, then the preview.
    f->btnHariSebelum->setFocus();
    QTest::keyClick(f->btnHariSebelum, Qt::Key_Space);
    EXPECT_EQ(f->dtpHari->date(), d1.addDays(2));
    QTest::keyClick(f, Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(f->Report->IsShowing()) << messages.texts().join('/').toStdString();
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(f->Report->FileName.endsWith("LapStokPerkategoriFifo.fr3"));
    // By place name, category, brand, type, name, layer date: each open layer with
    // what is left of it, beside the card's balance of its place up to the day.
    const QStringList kolom{"kode", "asalgudang", "total_stok", "notrans", "stok", "hpp"};
    EXPECT_EQ(StokFormTest::Baris(f->Report->Dataset, kolom),
              (QStringList{"PST|Gudang|6|B3|6|20", "SBN|Toko|6|B1|2|100", "SBN|Toko|6|B2|4|130",
                           "PST|Toko|-1|-|0|20"}));
    auto* p = f->Report->PreviewWindow();
    ASSERT_TRUE(p);
    p->document()->waitForFinished();
    const QString pdf =
        QDir::temp().filePath(QStringLiteral("perkategori-%1.pdf").arg(QCoreApplication::applicationPid()));
    report::exportDocument(*p->document(), report::ExportFormat::Pdf, pdf);
    const QString teks = storefixture::PdfText(pdf);
    QFile::remove(pdf);
    EXPECT_TRUE(teks.contains("Berdasarkan Kategori")) << teks.toStdString();
    for (const char* ada : {"SBN", "PST", "01 Mar 2026", "02 Mar 2026", "Gudang", "Toko", "Pasta", "840,00"})
        EXPECT_TRUE(teks.contains(QLatin1String(ada))) << ada;
    EXPECT_FALSE(teks.contains("SKT"));
    EXPECT_FALSE(teks.contains("SKB"));
    QTest::keyClick(f, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(f->Report->IsShowing());

    // A day earlier the card balances change; the layers are those open now.
    f->btnHariSebelum->setFocus();
    QTest::keyClick(f->btnHariSebelum, Qt::Key_Space);
    EXPECT_EQ(Baris(f, kolom), (QStringList{"PST|Gudang|6|B3|6|20", "SBN|Toko|9|B1|2|100",
                                            "SBN|Toko|9|B2|4|130", "PST|Toko|0|-|0|20"}));
    // Another costing method: one row per item, its places' balances and open
    // layers summed, its places named together, its last cost.
    Pengaturan[pgHPP] = QStringLiteral("HPPTerakhir");
    f->btnHariSesudah->setFocus();
    QTest::keyClick(f->btnHariSesudah, Qt::Key_Space);
    EXPECT_EQ(Baris(f, {"kode", "asalgudang", "total_stok", "stok", "hpp"}),
              (QStringList{"PST|Gudang, Toko|5|6|20", "SBN|Toko|6|6|130"}));
    EXPECT_TRUE(f->Report->FileName.endsWith("LapStokPerkategori.fr3"));
}

} // namespace

} // namespace stoklaporan_test
