// The stock card and the item activity as real list windows: their filters, the
// print's datasets, the item lookup and the rights, on stock written by posting.
#include "StokFormFixture.h"
#include "inventory/forms/AktifitasBarangUnit.h"
#include "inventory/forms/KartuStokUnit.h"
#include "inventory/forms/OpsiPilihan.h"
#include "platform/DbGrid.h"
#include "platform/report/ReportDesigner.h"
#include "units/KsReport.h"
#include <QComboBox>
#include <QGroupBox>

namespace kartustok_test {

using namespace stokform;

namespace {

class DaftarStokTest : public StokFormTest {
protected:
    void SetUp() override {
        StokFormTest::SetUp();
        KsDB->SetServerTime(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        CariBarangStok = [this](const QString& keyword, const TFilterBarang& f) {
            kataKunci << keyword;
            satuBaris = f.SatuBarisPerBarang;
            TDataBarang d;
            d.kodebarang = pilihan;
            d.nama = pilihan.isEmpty() ? QString() : QStringLiteral("Barang ") + pilihan;
            return d;
        };
    }
    void TearDown() override {
        CariBarangStok = {};
        StokFormTest::TearDown();
    }
    QString pilihan; // what the item lookup returns
    QStringList kataKunci;
    bool satuBaris = false;
};

// ---------------------------------------------------------------------------
// Item activity

TEST_F(DaftarStokTest, ItemActivityListsLayersSlicesAndShortfallsAtTheirOwnCost) {
    // One adjustment holds the item in two warehouses: the sale's slice costs
    // the layer of its own warehouse.
    Taking("T1", QDate(2026, 3, 2), "K1", 5, 10, 5, 20);
    Jual("J1", QDate(2026, 3, 3), 2, "K1", 7);
    Beli("B1", QDate(2026, 3, 31), 1, "K2", 4, 9); // on the last day: dates without time
    Beli("B0", QDate(2026, 2, 27), 1, "K2", 1, 9); // before the period

    ShowAktifitasBarang();
    auto* f = FindForm<TfrmAktifitasBarang>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->dtp1->date(), QDate(2026, 3, 1));
    for (TOpsiPilihan* p : {f->pnlOptGudang, f->pnlKategori, f->pnlOptMerk, f->pnlOptTipe, f->pnlOptBarang})
        EXPECT_TRUE(p->chk->isChecked());
    const QStringList kolom{"kode",       "notrans",   "asalgudang", "qtymasuk",
                            "hargamasuk", "qtykeluar", "hargakeluar"};
    // Category "Pasta" before "Sabun"; each item oldest first.
    const QStringList semua{"PST|B1|Toko|4|9|0|0", "SBN|J1|Gudang|0|0|2|20", "SBN|J1|Gudang|0|0|5|20",
                            "SBN|T1|Gudang|5|20|0|0", "SBN|T1|Toko|5|10|0|0"};
    EXPECT_EQ(Urut(Baris(f->qryDaftar, kolom)), semua);
    EXPECT_EQ(f->qryDaftar->value(0, f->qryDaftar->fieldIndex("kode")).toString(), "PST");

    // An unticked box without a choice lets nothing through; a choice narrows.
    f->pnlOptGudang->chk->click();
    f->_Filter->trigger();
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    SetEditValue(f->pnlOptGudang->edt, 2, "Gudang");
    f->_Filter->trigger();
    EXPECT_EQ(Urut(Baris(f->qryDaftar, kolom)),
              (QStringList{"SBN|J1|Gudang|0|0|2|20", "SBN|J1|Gudang|0|0|5|20", "SBN|T1|Gudang|5|20|0|0"}));
    f->pnlOptGudang->chk->click(); // ticked again: everything, at once
    EXPECT_EQ(f->qryDaftar->rowCount(), 5);

    // The item lookup by keyboard: a choice narrows to the item; a cancelled
    // lookup empties the edit, and the unticked box then shows nothing.
    f->pnlOptBarang->chk->click();
    pilihan = "K2";
    f->pnlOptBarang->btn->setFocus();
    QTest::keyClick(f->pnlOptBarang->btn, Qt::Key_Space);
    EXPECT_EQ(f->pnlOptBarang->edt->text(), "Barang K2");
    EXPECT_EQ(Baris(f->qryDaftar, {"notrans"}), QStringList{"B1"});
    EXPECT_FALSE(satuBaris);
    pilihan.clear();
    QTest::keyClick(f->pnlOptBarang->btn, Qt::Key_Space);
    EXPECT_EQ(kataKunci, (QStringList{"", "Barang K2"}));
    EXPECT_TRUE(f->pnlOptBarang->edt->text().isEmpty());
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('\n').toStdString();
}

TEST_F(DaftarStokTest, StockListsNeedTheirRights) {
    CurrentUser.Hak[18] = NHakActions(0);
    CurrentUser.Hak[19] = NHakActions(0);
    ShowAktifitasBarang();
    ShowKartuStok();
    EXPECT_EQ(messages.texts(), (QStringList{"Anda tidak diperkenankan mengakses menu ini",
                                             "Anda tidak diperkenankan mengakses menu ini"}));
    EXPECT_EQ(FindForm<TfrmAktifitasBarang>(), nullptr);
    EXPECT_EQ(FindForm<TfrmKartuStok>(), nullptr);
}

// ---------------------------------------------------------------------------
// Stock card

TEST_F(DaftarStokTest, StockCardPeriodPanelAndPrintDataset) {
    Beli("B0", QDate(2026, 2, 20), 2, "K1", 5, 100);
    Beli("B1", QDate(2026, 3, 1), 1, "K1", 10, 100);
    Jual("J3", QDate(2026, 3, 10), 2, "K1", 1);
    Beli("B2", QDate(2026, 3, 10), 1, "K2", 3, 9);
    Jual("J1", QDate(2026, 3, 31), 1, "K1", 2, QTime(14, 0)); // the last day counts whole
    Jual("J2", QDate(2026, 4, 1), 1, "K1", 1, QTime(0, 0));

    ShowKartuStok();
    auto* f = FindForm<TfrmKartuStok>();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->pnlSort->isChecked()); // collapsed after the opener's filter
    const QStringList kolom{"kodetransaksi", "idgudang", "stok_in", "stok_out", "stokawal"};
    // The period order: warehouse, item name, date, sequence; the balance before
    // the period per item and warehouse.
    EXPECT_EQ(Baris(f->qryDaftar, kolom),
              (QStringList{"B2|1|3|0|0", "B1|1|10|0|0", "J1|1|0|2|0", "J3|2|0|1|5"}));

    // The panel: the warehouse box and a choice narrow the list; its order is
    // warehouse, date, item name, document.
    f->SetSortTerbuka(true);
    f->chkGudang->click();
    EXPECT_TRUE(f->btnSortirPerGudang->isEnabled());
    EXPECT_EQ(f->qryDaftar->rowCount(), 4); // ticking filters nothing
    f->edtGudang->setProperty("idSortir", 1);
    f->edtGudang->setText("Toko");
    QTest::keyClick(f->btnFilterLap, Qt::Key_Space);
    EXPECT_EQ(Baris(f->qryDaftar, {"kodetransaksi"}), (QStringList{"B1", "B2", "J1"}));
    // The kind box takes sales at once.
    f->chkJenisTransaksi->click();
    EXPECT_EQ(f->cbxJenisTransaksi->currentText(), "Penjualan");
    EXPECT_EQ(Baris(f->qryDaftar, {"kodetransaksi"}), QStringList{"J1"});
    f->chkJenisTransaksi->click();
    EXPECT_EQ(f->qryDaftar->rowCount(), 3);

    // "Filter" lists every warehouse again; the print's second dataset still
    // follows the panel: one row per item and warehouse there.
    f->_Filter->trigger();
    EXPECT_EQ(f->qryDaftar->rowCount(), 4);
    EXPECT_EQ(f->edtGudang->text(), "Toko");
    f->_OnPrepareReportExecute();
    ASSERT_NE(f->qryKartuStok, nullptr);
    EXPECT_EQ(Urut(Baris(f->qryKartuStok.get(), {"kodebarang", "idgudang", "stok_in", "stok_out"})),
              (QStringList{"K1|1|10|2", "K2|1|3|0"}));

    // The item lookup keeps one row per item; a cancelled one drops the item
    // condition.
    f->chkBarang->click();
    pilihan = "K2";
    QTest::keyClick(f->btnSortirPerBarang, Qt::Key_Space);
    EXPECT_TRUE(satuBaris);
    EXPECT_EQ(Baris(f->qryDaftar, {"kodetransaksi"}), QStringList{"B2"});
    pilihan.clear();
    QTest::keyClick(f->btnSortirPerBarang, Qt::Key_Space);
    EXPECT_EQ(Baris(f->qryDaftar, {"kodetransaksi"}), (QStringList{"B1", "B2", "J1"}));
    // Unticking clears the choice and filters again.
    f->chkGudang->click();
    EXPECT_TRUE(f->edtGudang->text().isEmpty());
    EXPECT_EQ(f->qryDaftar->rowCount(), 4);
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('\n').toStdString();

    // Print by keyboard previews the card.
    f->show();
    QApplication::setActiveWindow(f);
    QTest::keyClick(f->dbgDaftar->view(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(f->Report->IsShowing());
}

TEST_F(DaftarStokTest, SalesDetailLayoutKeyOpensTheDesignerOnThePeriodsSales) {
    Jual("J1", QDate(2026, 3, 5), 1, "K1", 2);
    Jual("J2", QDate(2026, 3, 31), 1, "K2", 1, QTime(14, 0)); // the last day counts whole
    Jual("J3", QDate(2026, 3, 12), 2, "K1", 3);               // another warehouse
    Jual("J4", QDate(2026, 4, 1), 1, "K1", 1, QTime(0, 0));   // after the period
    storefixture::Seed(C(), {"UPDATE jual SET subtotal = 1000, diskpersen = 10, disknilai = 50 "
                             "WHERE nonota = 'J1'"});
    Company[cpNama] = QStringLiteral("Toko Uji");
    ShowKartuStok();
    auto* f = FindForm<TfrmKartuStok>();
    ASSERT_NE(f, nullptr);
    f->show();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    // The panel's warehouse narrows the sales; the kind box adds no condition on
    // the sales lines.
    f->SetSortTerbuka(true);
    f->chkGudang->click();
    f->edtGudang->setProperty("idSortir", 1);
    f->edtGudang->setText("Toko");
    f->chkJenisTransaksi->click();

    QString judul;
    bool modal = false;
    QTimer::singleShot(60, [&] {
        auto* d = qobject_cast<report::Designer*>(QApplication::activeModalWidget());
        if (!d)
            return;
        modal = d->isModal();
        judul = d->tpl().name;
        d->close();
    });
    QTest::keyClick(f->dbgDaftar->view(), Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::qWait(150);
    Company[cpNama].clear();
    EXPECT_TRUE(modal);
    EXPECT_EQ(judul, "Penjualan Barang Detail");
    ASSERT_NE(f->rptCetakDetail, nullptr);
    EXPECT_TRUE(f->rptCetakDetail->FileName.endsWith("report/LapPenjualanBarangDetail.Fr3"));
    EXPECT_EQ(f->rptCetakDetail->Alias, "CetakDetailJ");
    EXPECT_EQ(f->rptCetakDetail->Dataset, f->qryCetakDetail.get());
    EXPECT_FALSE(f->rptCetakDetail->IsShowing());
    // The total of a sale from its own subtotal: 1000 less 10 % less 50.
    EXPECT_EQ(Urut(Baris(f->qryCetakDetail.get(), {"nonota", "asalgudang", "kodebarang", "total"})),
              (QStringList{"J1|Toko|K1|850", "J2|Toko|K2|0"}));
    EXPECT_EQ(f->rptCetakDetail->VariableNames(),
              (QStringList{"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "tgl1", "tgl2"}));
    const QVariantList nilai = f->rptCetakDetail->VariableValues();
    ASSERT_EQ(nilai.size(), 5);
    EXPECT_EQ(nilai[0].toString(), "Toko Uji");
    EXPECT_EQ(nilai[3].toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(nilai[4].toDate(), QDate(2026, 3, 31));
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('\n').toStdString();
}

} // namespace

} // namespace kartustok_test
