// The transaction report and forecast windows as real widgets: who may open
// them, each report's options, the refusals with their texts, a keyboard-only
// preview, and the forecast's chart read back from the prepared page.
#include "FinanceFormsFixture.h"
#include "finance/DSSModule.h"
#include "finance/forms/LapForecastUnit.h"
#include "finance/forms/LaporanMarginKotorUnit.h"
#include "forms/PeriodPanel.h"
#include "inventory/forms/OpsiPilihan.h"
#include "platform/report/ReportPreview.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>

namespace {

// Handling one event can post another, so the queue is worked through three times. It does not
// wait: a timer that is not yet due stays pending.
void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// The base data is one sale in warehouse 901: 2 pieces at 500 make 1000, at a cost of 2 x 300 =
// 600. Warehouse 902 has no sale, which the refusal for missing sales data relies on.
class LaporanTransaksiForm : public FinanceForms {
protected:
    void SetUp() override {
        FinanceForms::SetUp();
        storefixture::Seed(
            conn(), {"DELETE FROM gudang WHERE idgudang IN (901, 902)",
                     "INSERT INTO gudang (idgudang, asalgudang) VALUES (901, 'Toko A'), (902, 'Toko B')",
                     "INSERT INTO jual (nonota, tanggal, idgudang, idpelanggan, idtermin, subtotal) "
                     "VALUES ('S1', '2024-03-05 10:00', 901, 1, 1, 1000)",
                     "INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, idsatuan, "
                     "hargajual, hargapokok) VALUES ('S1', 1, 'K1', 'Sabun', 2, 91, 500, 300)"});
        // Set after the base SetUp, which resets the clock. The windows take their starting period
        // from it, so the seeded March sale falls into the month they open on.
        SetComputerClock([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
        Company[cpNama] = QStringLiteral("Toko Uji");
    }
    void TearDown() override {
        // The forecast test pins the session's time on this connection. The setting lasts as long
        // as the session, so it is put back here even when that test ends early.
        ui().execute(QStringLiteral("SET TIMESTAMP = DEFAULT"));
        Company[cpNama].clear();
        FinanceForms::TearDown();
    }
    // Clears every right before granting the listed ones, so calls do not add up. The numbers are
    // indexes into CurrentUser.Hak, and an empty list leaves the user with no right at all.
    static void Hanya(std::initializer_list<int> menus) {
        for (auto& h : CurrentUser.Hak)
            h = {};
        for (int m : menus)
            CurrentUser.Hak[m] = AllRights;
    }
    // The opening call returns nothing, so the window is looked up among the open forms; null
    // means it was refused. It is made the active window because focus and shortcuts depend on
    // that.
    TfrmLaporanMarginKotor* buka() {
        ShowLaporanMarginKotor();
        auto* f = FindForm<TfrmLaporanMarginKotor>();
        if (f) {
            QApplication::setActiveWindow(f);
            settle();
        }
        return f;
    }
    // Prepares the chosen report as the preview does, without showing it.
    static void siapkan(TfrmLap* f) {
        // A thrown error becomes a test failure with its text, and the caller carries on with its
        // own checks and remaining cases.
        try {
            f->_PrepareDataset->trigger();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
};

TEST_F(LaporanTransaksiForm, AnyOfFiveRightsOpensTheWindow) {
    // Rights 33 and 38 together must not open the window, while 25, 22 or 34 alone is enough.
    struct Case {
        std::initializer_list<int> hak;
        bool buka;
    } cases[] = {{{}, false}, {{33, 38}, false}, {{25}, true}, {{22}, true}, {{34}, true}};
    for (const Case& c : cases) {
        Hanya(c.hak);
        rec.clear();
        TfrmLaporanMarginKotor* f = buka();
        EXPECT_EQ(f != nullptr, c.buka);
        if (!c.buka)
            EXPECT_EQ(rec.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
        // Without this the next buka could find the window of the case before and take a refusal
        // for an opening. For a refused case f is null and the delete does nothing.
        delete f;
    }
    Hanya({});
    rec.clear();
    ShowLapForecast();
    EXPECT_EQ(FindForm<TfrmLapForecast>(), nullptr);
    EXPECT_EQ(rec.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
}

TEST_F(LaporanTransaksiForm, EachReportShowsItsOptionsAndResetsTheDateChoice) {
    TfrmLaporanMarginKotor* f = buka();
    ASSERT_TRUE(f);
    // Report 0 is chosen at the start: period and the warehouse panel.
    EXPECT_EQ(f->JenisLaporan, 0);
    EXPECT_TRUE(f->pnlTitle->text().endsWith(":: Cetak Margin Kotor")) << f->pnlTitle->text().toStdString();
    EXPECT_TRUE(f->pnlSortir->isVisible());
    EXPECT_TRUE(f->chkGudang->isChecked());
    EXPECT_FALSE(f->chkGudang->isEnabled());
    EXPECT_FALSE(f->rgAbaikanTanggal->isVisible());
    EXPECT_TRUE(f->pnlOptTanggal->isEnabled());
    // The period starts on the first of the computer clock's month: 20 March 2024 gives 1 March.
    EXPECT_EQ(f->dtp1->date(), QDate(2024, 3, 1));

    // Report 7 starts with the period ignored, so its panel stays disabled until the other choice
    // is clicked. The supplier picker follows its tick box in the opposite sense: ticked, the
    // button is disabled.
    f->mniPilihan[7]->trigger();
    EXPECT_TRUE(f->rgAbaikanTanggal->isVisible());
    EXPECT_TRUE(f->pnlOptSupplier->isVisible());
    EXPECT_FALSE(f->pnlOptPelanggan->isVisible());
    EXPECT_FALSE(f->pnlSortir->isVisible());
    EXPECT_TRUE(f->rbAbaikanTanggal->isChecked());
    EXPECT_FALSE(f->pnlOptTanggal->isEnabled());
    EXPECT_TRUE(f->pnlSupplier->chk->isChecked());
    EXPECT_FALSE(f->pnlSupplier->btn->isEnabled());
    f->rbGunakanTanggal->click();
    EXPECT_TRUE(f->pnlOptTanggal->isEnabled());
    f->pnlSupplier->chk->click();
    EXPECT_TRUE(f->pnlSupplier->btn->isEnabled());
    // The templates by grouping.
    siapkan(f);
    EXPECT_TRUE(f->Report->FileName.endsWith("LapHutangPembelianNonGroup.fr3"));
    f->rbSupplierGrup->click();
    siapkan(f);
    EXPECT_TRUE(f->Report->FileName.endsWith("LapHutangPembelian.fr3"));

    // The period was in use under report 7. Choosing report 8 must go back to ignoring it, so a
    // choice made for one report does not carry over to the next.
    f->mniPilihan[8]->trigger();
    EXPECT_TRUE(f->rbAbaikanTanggal->isChecked());
    EXPECT_FALSE(f->pnlOptTanggal->isEnabled());
    EXPECT_TRUE(f->pnlOptPelanggan->isVisible());
    // Report 9 has no such choice and needs its period, so the panel must be enabled again
    // although report 8 left it disabled.
    f->mniPilihan[9]->trigger();
    EXPECT_FALSE(f->rgAbaikanTanggal->isVisible());
    EXPECT_TRUE(f->pnlOptTanggal->isEnabled());
}

TEST_F(LaporanTransaksiForm, RefusalsWithTheirTexts) {
    TfrmLaporanMarginKotor* f = buka();
    ASSERT_TRUE(f);
    // A case expects either a warning or a template. An invalid gudang empties the warehouse
    // picker, any other value is set as its key.
    struct Case {
        const char* nama;
        std::initializer_list<int> hak;
        int jenis;
        QVariant gudang;
        QString pesan;     // the one warning, or none
        QString template_; // the template set when prepared
    } cases[] = {
        {"no warehouse", {34}, 0, {}, "Gudang harus diisi", {}},
        {"no warehouse for the groups", {34}, 2, {}, "Gudang harus diisi", {}},
        {"a warehouse without sales", {34}, 0, 902, "Data Penjualan tidak ada.", {}},
        {"sales there", {34}, 0, 901, {}, "LapPenjualanMarginKotor.fr3"},
        {"right 25 only: margin", {25}, 0, 901, "Anda tidak diperkenankan mengakses laporan ini", {}},
        {"right 25 only: sales", {25}, 3, {}, {}, "DataPenjualanKhusus.fr3"},
        {"right 24: sales", {24, 25}, 3, {}, {}, "DataPenjualanBarang.fr3"},
        {"right 22: purchase detail", {22}, 6, {}, {}, "LapPembelianBarangDetail.Fr3"},
        {"no further right", {23}, 13, {}, {}, "LapCashOnHand.fr3"},
    };
    // All cases share one open window while the rights change under it, so the rights must be
    // looked at when a report is prepared, not just when the window opens. For report 3 they also
    // choose the template: right 25 alone gives DataPenjualanKhusus, with 24 added it is
    // DataPenjualanBarang.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nama);
        Hanya(c.hak);
        f->mniPilihan[c.jenis]->trigger();
        if (c.gudang.isNull())
            ClearEditValue(f->edtGudang);
        else
            SetEditValue(f->edtGudang, c.gudang, QStringLiteral("Toko"));
        // Emptied so that a template left by the case before cannot satisfy the check below.
        f->Report->FileName.clear();
        rec.clear();
        siapkan(f);
        EXPECT_EQ(rec.texts(), c.pesan.isEmpty() ? QStringList{} : QStringList{c.pesan});
        if (!c.pesan.isEmpty())
            EXPECT_EQ(rec.last().kind, MessageKind::Warning);
        // The dataset must be null after a refusal even when the case before prepared one, as with
        // the margin report under right 25, which follows a successful case.
        EXPECT_EQ(f->Report->Dataset != nullptr, c.pesan.isEmpty());
        if (!c.template_.isEmpty())
            EXPECT_TRUE(f->Report->FileName.endsWith(c.template_)) << f->Report->FileName.toStdString();
    }
    // The warehouse warning leaves the focus on its picker.
    Hanya({34});
    // Report 1 is used here, so together with the cases above reports 0, 1 and 2 are all seen to
    // require a warehouse.
    f->mniPilihan[1]->trigger();
    ClearEditValue(f->edtGudang);
    siapkan(f);
    EXPECT_EQ(QApplication::focusWidget(), f->btnSortirPerGudang);
}

// "Per Gudang" is always on: the warehouse starts as the station's own, so the
// margin reports prepare without asking; a station without one is asked.
TEST_F(LaporanTransaksiForm, TheWarehouseStartsAsTheStationsOwn) {
    Hanya({34});
    // Set before the window opens, as the warehouse is filled in at opening. The text is the key
    // of warehouse 901, whose name the picker then shows.
    StoreId = QStringLiteral("901");
    TfrmLaporanMarginKotor* f = buka();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtGudang->text(), "Toko A");
    EXPECT_EQ(GetEditKey(f->edtGudang).toInt(), 901);
    f->mniPilihan[0]->trigger();
    rec.clear();
    siapkan(f);
    EXPECT_EQ(rec.texts(), QStringList{});
    EXPECT_NE(f->Report->Dataset, nullptr);
    // The window has to be opened anew for the changed station to count; buka would otherwise find
    // this one.
    delete f;
    settle();
    // The word "null" stands for a station without a warehouse and must leave the picker empty,
    // not be taken as a key.
    StoreId = QStringLiteral("null");
    f = buka();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->edtGudang->text(), "");
    f->mniPilihan[0]->trigger();
    siapkan(f);
    EXPECT_EQ(rec.texts(), QStringList{"Gudang harus diisi"});
    StoreId.clear();
}

TEST_F(LaporanTransaksiForm, EveryReportPreviewsItsTemplate) {
    // Beside the fixture's sale this adds a sale and a purchase on term, the purchase's line of 7
    // x 100 = 700 and a cash receipt, all dated in the month the windows open on.
    storefixture::Seed(
        conn(),
        {"INSERT INTO jual (nonota, tanggal, idgudang, idpelanggan, idtermin, jatuhtempo, subtotal) VALUES "
         "('S2', '2024-03-06 10:00', 901, 1, 2, '2024-04-06', 400)",
         "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, jatuhtempo, subtotal) VALUES "
         "('B1', '2024-03-07', 1, 901, 2, '2024-04-07', 700)",
         "INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli) VALUES "
         "('B1', 1, 'K1', 7, 91, 100)",
         "INSERT INTO aruskas (nomor, tanggal, masuk, keluar) VALUES ('K1', '2024-03-02', 50, 0)"});
    TfrmLaporanMarginKotor* f = buka();
    ASSERT_TRUE(f);
    for (int jenis = 0; jenis < 14; ++jenis) {
        SCOPED_TRACE(jenis);
        f->mniPilihan[jenis]->trigger();
        // Set again after each choice of report, because the margin reports refuse to prepare
        // without a warehouse.
        SetEditValue(f->edtGudang, 901, QStringLiteral("Toko A"));
        rec.clear();
        f->_Cetak->trigger();
        settle();
        EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join('/').toStdString();
        ASSERT_TRUE(f->Report->IsShowing());
        auto doc = f->Report->PreviewWindow()->document();
        // The pages and the error text are read only once the document is finished; before that
        // page 0 might not be complete.
        doc->waitForFinished();
        EXPECT_TRUE(doc->error().isEmpty()) << doc->error().toStdString();
        // The company name set in SetUp must appear as a text of its own on the first page, which
        // shows that the template was filled and not merely loaded.
        bool judul = false;
        for (const report::PageItem& it : doc->page(0).items)
            judul = judul || it.text == QStringLiteral("Toko Uji");
        EXPECT_TRUE(judul);
        // Escape goes to the report window but must end only the preview, since the next pass uses
        // the same window.
        QTest::keyClick(f, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(f->Report->IsShowing());
    }
}

TEST_F(LaporanTransaksiForm, KeyboardOnlyProfitAndLoss) {
    storefixture::Seed(
        conn(),
        {"INSERT INTO aruskas (nomor, tanggal, masuk, keluar) VALUES ('K1', '2024-03-02', 50000, 0)"});
    TfrmLaporanMarginKotor* f = buka();
    ASSERT_TRUE(f);
    f->btnPilihan->setFocus();
    QTest::keyClick(f->btnPilihan, Qt::Key_Space);
    settle();
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu);
    // Data Pembelian, Data Pembelian Detail, Lap. Hutang, Lap. Akumulasi Pembelian, Data Penjualan,
    // Data Penjualan Detail, Lap. Piutang, Lap. Akumulai Penjualan, the three margins, Lap. Laba Rugi.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    // The first Down selects the first entry, so twelve reach the twelfth, the profit and loss.
    // Menu order and report numbers differ: this entry is report 9.
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    EXPECT_EQ(f->JenisLaporan, 9);
    // The period by keys, then the preview.
    f->dtp1->setFocus();
    QTest::keyClick(f, Qt::Key_P, Qt::ControlModifier);
    settle();
    ASSERT_TRUE(f->Report->IsShowing()) << rec.texts().join('/').toStdString();
    EXPECT_TRUE(rec.texts().isEmpty());
    auto doc = f->Report->PreviewWindow()->document();
    doc->waitForFinished();
    QStringList teks;
    for (const report::PageItem& it : doc->page(0).items)
        teks << it.text;
    EXPECT_TRUE(teks.contains("Arus Kas Masuk"));
    // The thousands separator depends on the locale, so both forms are accepted.
    EXPECT_TRUE(teks.contains("1,000") || teks.contains("1.000")) << teks.join('|').toStdString(); // the sale
    // Leaving the window at the end may delete it, and the guard then turns null where f would
    // dangle.
    QPointer<TfrmLaporanMarginKotor> guard = f;
    QTest::keyClick(f, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(f->Report->IsShowing());

    // The receivables with their options by keys: the period used, and a sale of
    // February left out by it.
    storefixture::Seed(conn(),
                       {"INSERT INTO jual (nonota, tanggal, idpelanggan, idtermin, jatuhtempo, subtotal) "
                        "VALUES ('S3', '2024-03-08', 2, 2, '2024-04-08', 250), "
                        "('S4', '2024-02-08', 2, 2, '2024-03-08', 90)"});
    f->btnPilihan->setFocus();
    QTest::keyClick(f->btnPilihan, Qt::Key_Space);
    settle();
    menu = QApplication::activePopupWidget();
    ASSERT_TRUE(menu);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    // Seven steps down is the seventh entry, the receivables, which is report 8.
    QTest::keyClick(menu, Qt::Key_Return);
    settle();
    ASSERT_EQ(f->JenisLaporan, 8);
    EXPECT_FALSE(f->pnlOptTanggal->isEnabled());
    // S4 is dated 8 February but falls due on 8 March, the very day S3 is dated. With S3 printed
    // and S4 not, the period must go by the date of the sale and not by the due date.
    f->rbGunakanTanggal->setFocus();
    QTest::keyClick(f->rbGunakanTanggal, Qt::Key_Space);
    EXPECT_TRUE(f->pnlOptTanggal->isEnabled());
    f->btnOptCetak->setFocus();
    QTest::keyClick(f->btnOptCetak, Qt::Key_Space);
    settle();
    ASSERT_TRUE(f->Report->IsShowing()) << rec.texts().join('/').toStdString();
    QStringList nota;
    // Only texts in the data rows count, so a number printed in another band does not pass for a
    // listed sale.
    for (const report::PageItem& it : f->Report->PreviewWindow()->document()->page(0).items)
        if (it.band == report::BandType::MasterData && (it.text == "S3" || it.text == "S4"))
            nota << it.text;
    EXPECT_EQ(nota, QStringList{"S3"});
    QTest::keyClick(f, Qt::Key_Escape);
    settle();
    // The first Escape ended the preview, this second one ends the window itself, which may be
    // hidden or already deleted.
    QTest::keyClick(f, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

TEST_F(LaporanTransaksiForm, ForecastChartMatchesItsTable) {
    // One sale a month from November 2022 to November 2024, 25 in all, rising by 100: the first is
    // 0 x 12 + 11 - 10 = 1, so 100, and the last 2 x 12 + 11 - 10 = 25, so 2500.
    for (QDate d(2022, 11, 15); d <= QDate(2024, 11, 15); d = d.addMonths(1))
        ui().execute(
            QStringLiteral("INSERT INTO jual (nonota, tanggal, subtotal, idtermin) VALUES (:n, :t, :s, 1)"),
            {{"n", QStringLiteral("F%1").arg(d.toString("yyMM"))},
             {"t", d.startOfDay()},
             {"s", 100 * ((d.year() - 2022) * 12 + d.month() - 10)}});
    // The time is pinned twice: on the session for SQL that asks the server for the present time,
    // and in KsDB for code that asks the program. Both must name the same moment for the report
    // and the query below to cover the same months.
    ui().execute(QStringLiteral("SET TIMESTAMP = UNIX_TIMESTAMP('2024-11-15 10:00:00')"));
    KsDB->SetServerTime(QDateTime(QDate(2024, 11, 15), QTime(10, 0)));
    ShowLapForecast();
    auto* f = FindForm<TfrmLapForecast>();
    ASSERT_TRUE(f);
    settle();
    EXPECT_EQ(f->JenisLaporan, 0);
    EXPECT_FALSE(f->pnlOptTanggal->isVisible());
    f->_Cetak->trigger();
    settle();
    ASSERT_TRUE(f->Report->IsShowing()) << rec.texts().join('/').toStdString();
    auto doc = f->Report->PreviewWindow()->document();
    doc->waitForFinished();
    const report::PageItem* chart = nullptr;
    QStringList bulan;
    for (const report::PageItem& it : doc->page(0).items) {
        if (it.kind == report::ObjectKind::Chart)
            chart = &it;
        // The month names are the data row texts that begin left of 15; the figures stand further
        // right.
        if (it.band == report::BandType::MasterData && it.rect.left() < 15)
            bulan << it.text;
    }
    ASSERT_TRUE(chart && chart->extra && chart->extra->chart);
    const report::ChartData& cd = *chart->extra->chart;
    // The same query the test can run itself gives the expected rows. Of its fields, counted from
    // 0, number 3 holds the value and number 6 the month's name.
    const QStringList tabel = fintest::Rows(ui(), SqlForecast("realdata"));
    ASSERT_EQ(tabel.size(), 12);
    QStringList nama;
    for (const QString& r : tabel)
        nama << r.section('|', 6);
    EXPECT_EQ(cd.categories, nama);
    EXPECT_EQ(bulan, nama);
    EXPECT_EQ(cd.categories.first(), "Mar 2024");
    EXPECT_EQ(cd.series, (QStringList{"Penjualan", "Forecast"}));
    ASSERT_EQ(cd.values.size(), 2u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const double yi = tabel[i].section('|', 3, 3).toDouble();
        // The rows run from March 2024 to February 2025. November 2024, the 25th sale, is row 8,
        // so rows 9 to 11 are the months ahead.
        const bool ramalan = i >= 9; // Xi 26 to 28
        // Each month has a value in one series and NaN in the other, so the two lines never
        // overlap and a missing value is not drawn as 0.
        EXPECT_EQ(std::isnan(cd.values[0][size_t(i)]), ramalan);
        EXPECT_EQ(std::isnan(cd.values[1][size_t(i)]), !ramalan);
        EXPECT_EQ(ramalan ? cd.values[1][size_t(i)] : cd.values[0][size_t(i)], yi);
    }
}

} // namespace
