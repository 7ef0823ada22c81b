// The price list window: its right, its options and the report it prepares.
#include "forms/PeriodPanel.h"
#include "masterdata/forms/LapDaftarBarangUnit.h"
#include "platform/DbQuery.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test starts from the same three items in two categories, opens the window through its
// public opener and compares the report's rows with the seeded prices. SetUp must finish first,
// because the opener reads the current user's rights and the date buttons read the fixed clock.
// The tests call the dataset step directly and read the window's query, so no report has to be
// shown. KeptGlobals stands first among the members and is therefore destroyed last, after the
// recorder.
class LapDaftarBarangTest : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    void SetUp() override {
        storefixture::Install();
        // Foreign key checks are off only for the deletes, so their order does not matter. They
        // are on again for the inserts, which is why kategori comes before barang and barang
        // before barang_harga. B1 is the only item changed before 20 March, and B3 the only one
        // with a level 3 price.
        storefixture::Seed(
            *KsDB->FDBCon,
            {"SET FOREIGN_KEY_CHECKS = 0", "DELETE FROM barang_harga", "DELETE FROM barang",
             "DELETE FROM kategori", "SET FOREIGN_KEY_CHECKS = 1",
             "INSERT INTO kategori (idkategori, tipe, kategori) VALUES (1, 'Barang', 'Minuman'), "
             "(2, 'Barang', 'Alat Tulis')",
             "INSERT INTO barang (kodebarang, kode, nama, grup, idkategori, idsatuan, tgledit) VALUES "
             "('B1', 'TEH', 'Teh', 'Barang', 1, 1, '2024-03-01 10:00:00'), "
             "('B2', 'PEN', 'Pena', 'Barang', 2, 1, '2024-03-20 10:00:00'), "
             "('B3', 'KOPI', 'Kopi', 'Barang', 1, 1, '2024-03-20 11:00:00')",
             "INSERT INTO barang_harga (kodebarang, idharga, hargajual, idsatuan) VALUES "
             "('B1', 1, 3000, 1), ('B2', 1, 2500, 1), ('B3', 1, 5000, 1), ('B3', 3, 55000, 2)"});
        SetComputerClock([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
        // The user is reset before the rights are set, so Hak[40] is the only right given here.
        CurrentUser = TUser{};
        CurrentUser.IdUser = 7;
        CurrentUser.IdLevel = 3;
        CurrentUser.Hak[40] = NHakActions(haStatus);
    }
    void TearDown() override {
        SetComputerClock({});
        CloseAllForms();
        QCoreApplication::processEvents();
    }
    // Flattens the result in the query's own order, so a comparison checks sorting as well as
    // content. The query is left at its end.
    static QStringList Baris(db::Query* q) {
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->asString(QStringLiteral("kategori")) + QLatin1Char('|') +
                       q->asString(QStringLiteral("kode")) + QLatin1Char('|') +
                       q->asDecimal(QStringLiteral("hargajual")).toString();
        return out;
    }
    MessageRecorder messages;
};

} // namespace

TEST_F(LapDaftarBarangTest, NeedsItsRight) {
    // Takes away the one right that SetUp gave; the opener must then report once and create no
    // window.
    CurrentUser.Hak[40] = {};
    ShowLapDaftarBarang();
    EXPECT_FALSE(FindForm<TfrmLapDaftarBarang>());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.last().kind, MessageKind::Error);
    EXPECT_EQ(messages.last().text, QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
}

TEST_F(LapDaftarBarangTest, LevelAndDateOptionsChooseTheItems) {
    ShowLapDaftarBarang();
    auto* f = FindForm<TfrmLapDaftarBarang>();
    ASSERT_TRUE(f);
    ShowLapDaftarBarang(); // reuses the open window
    EXPECT_EQ(f, FindForm<TfrmLapDaftarBarang>());
    EXPECT_TRUE(f->pnlOptTanggal->isHidden());
    EXPECT_EQ(f->ReportName, QStringLiteral("Daftar Harga Barang"));
    // The seed has prices at levels 1 and 3 only, hence two entries. The position is not the
    // level: index 1 stands for level 3, so the level is read from the entry's data.
    ASSERT_EQ(f->cbxKelompokHarga->count(), 2);
    EXPECT_EQ(f->cbxKelompokHarga->itemText(1), QStringLiteral("Harga ke - 3"));
    EXPECT_EQ(f->cbxKelompokHarga->currentData().toInt(), 1);
    EXPECT_TRUE(f->chkAbaikanTanggal->isChecked());

    f->_PrepareDatasetExecute();
    EXPECT_EQ(f->Report->Alias, QStringLiteral("DaftarBarang"));
    EXPECT_TRUE(f->Report->FileName.endsWith(QStringLiteral("BarangHarga.fr3")));
    EXPECT_EQ(Baris(f->Query.get()),
              (QStringList{"Alat Tulis|PEN|2500", "Minuman|KOPI|5000", "Minuman|TEH|3000"}));

    // Level 3, stated per box, is listed as stored; items without it are left out.
    f->cbxKelompokHarga->setCurrentIndex(1);
    // Only B3 has a level 3 row, so the other two items drop out.
    f->_PrepareDatasetExecute();
    EXPECT_EQ(Baris(f->Query.get()), QStringList{"Minuman|KOPI|55000"});

    // Only items changed on or after the date.
    f->cbxKelompokHarga->setCurrentIndex(0);
    f->btnHariIni->click();
    EXPECT_EQ(f->dtpTanggal->date(), QDate(2024, 3, 20));
    // One day back and one forward, 19 and then 20 March, end on the date where they began.
    f->btnHariSebelum->click();
    f->btnHariSesudah->click();
    // The date counts only once this box is cleared. B1, changed on 1 March, then falls out, while
    // the two items changed on 20 March itself stay.
    f->chkAbaikanTanggal->setChecked(false);
    f->_PrepareDatasetExecute();
    EXPECT_EQ(Baris(f->Query.get()), (QStringList{"Alat Tulis|PEN|2500", "Minuman|KOPI|5000"}));
}
