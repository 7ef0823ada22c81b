#include "FinanceFormsFixture.h"
#include "finance/forms/JurnalSettingUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace fintest;

namespace {

class JurnalSetting : public FinanceForms {
protected:
    // The base teardown deletes the open windows first, so none still shows data from FAkCon when
    // it is dropped. Left connected, it would make connectAk return at once and keep the old
    // settings.
    void TearDown() override {
        FinanceForms::TearDown();
        KsDB->FAkCon->disconnect();
    }
    TfrmJurnalSetting* open() {
        auto* f = TfrmBase::Create<TfrmJurnalSetting>();
        f->show();
        QApplication::setActiveWindow(f);
        QTest::qWait(10);
        return f;
    }
    // Compares the text of column 0 exactly. The callers hand the result straight to item(), so
    // the bank named must be in the grid.
    static int row(QTableWidget* g, const QString& nama) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0)->text() == nama)
                return r;
        return -1;
    }
};

TEST_F(JurnalSetting, PickerListsLeafAccountsOnTheAccountingConnection) {
    Edition = 2;
    connectAk();
    QStringList kode;
    // Armed before PilihDataAkun, which returns only when the picker has closed; armed after it,
    // the step would never get to run inside.
    whenModal([&kode](QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(FormClassName(f), "TfrmAkunUnit");
        EXPECT_EQ(f->qryDaftar->connection(), KsDB->FAkCon);
        EXPECT_FALSE(f->btnTambah->isVisible());
        for (int r = 0; r < f->qryDaftar->rowCount(); ++r)
            kode << f->qryDaftar->value(r, f->qryDaftar->fieldIndex("kode")).toString();
        ASSERT_TRUE(f->qryDaftar->locate("kode", "1121"));
        f->_Pilih->trigger();
    });
    const TDataAkun a = PilihDataAkun("");
    EXPECT_EQ(a.kode, "1121");
    EXPECT_EQ(a.namaakun, "Bank");
    EXPECT_EQ(a.kategori, "Aktiva");
    EXPECT_EQ(a.jeniscoa, "Detail");
    kode.sort();
    // The codes are sorted as text, so "1151" comes before "211".
    EXPECT_EQ(kode, QStringList({"1111", "1121", "1131", "1151", "211", "311", "411", "414", "421", "511",
                                 "514", "516", "517", "518", "611"}));
}

TEST_F(JurnalSetting, UnreachableAccountingAndNoStillOpensThePicker) {
    Edition = 2;
    KsDB->FAkCon->disconnect();
    KsDB->SetSettingFile(QStringLiteral(TEST_SOURCE_DIR "/tidak-ada.ini"));
    KsDB->FAkCon->setHostName("127.0.0.1");
    KsDB->FAkCon->setPort(testsupport::UnusedPort());
    // The recorder answers the question about changing the database settings with No, which leads
    // on to the picker instead of another attempt.
    rec.defaultAnswer = false;
    whenModal([](QWidget* w) {
        ASSERT_TRUE(w);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    const TDataAkun a = PilihDataAkun("");
    EXPECT_TRUE(a.kode.isEmpty());
    EXPECT_TRUE(
        rec.texts().contains("Ganti setting database kemudian mencoba terkoneksi dengan database lagi?"))
        << rec.texts().join("/").toStdString();
}

TEST_F(JurnalSetting, SavesOnlyCodesAndATooLongCodeRollsAllBack) {
    Edition = 2;
    connectAk();
    SetelAkun(conn());
    // A stored name unlike the usual one: a save that wrote names back would change this row.
    conn().execute("UPDATE settingakun SET nama = 'Nama lama' WHERE idsetting = 3");
    auto* f = open();
    EXPECT_EQ(f->pgcSetting->tabText(0), "Akun Aplikasi");
    ASSERT_EQ(f->dbgSetAkun->rowCount(), 12);
    ASSERT_EQ(f->dbgAkunBank->rowCount(), 2);
    ASSERT_EQ(f->dbgItemTransaksi->rowCount(), 2);
    // The bank tab: BCA gets 1111 through the picker; a cancelled pick changes nothing.
    f->pgcSetting->setCurrentIndex(1);
    f->dbgAkunBank->setCurrentCell(row(f->dbgAkunBank, "BCA"), 1);
    whenModal([](QWidget* w) {
        auto* l = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->edtKeyword->text(), "1121");
        // The picker opens with the row's present code as its keyword, which narrows the list to
        // 1121. The keyword is emptied and the events run so that 1111 is listed and can be
        // located.
        l->edtKeyword->clear();
        QApplication::processEvents();
        ASSERT_TRUE(l->qryDaftar->locate("kode", "1111"));
        l->_Pilih->trigger();
    });
    f->btnPilihAkun->click();
    EXPECT_EQ(f->dbgAkunBank->item(row(f->dbgAkunBank, "BCA"), 1)->text(), "1111");
    f->dbgAkunBank->setCurrentCell(row(f->dbgAkunBank, "Mandiri"), 1);
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    f->btnPilihAkun->click();
    EXPECT_EQ(f->dbgAkunBank->item(row(f->dbgAkunBank, "Mandiri"), 1)->text(), "1122");

    // 11 characters do not fit: the whole save rolls back, the dialog stays.
    f->dbgSetAkun->item(0, 1)->setText("12345678901");
    rec.clear();
    f->btnOK->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Value(conn(), "SELECT kodeakun FROM bank WHERE namabank = 'BCA'").toString(), "1121");

    f->dbgSetAkun->item(0, 1)->setText("");
    rec.clear();
    f->btnOK->click();
    EXPECT_EQ(rec.texts(), QStringList({"Data berhasil disimpan"}));
    EXPECT_EQ(Value(conn(), "SELECT kodeakun FROM bank WHERE namabank = 'BCA'").toString(), "1111");
    // An unset role is stored empty; names are never written.
    EXPECT_EQ(Rows(conn(), "SELECT idsetting, kodeakun, nama FROM settingakun WHERE idsetting IN (1, 3)"),
              QStringList({"1||Akun kas", "3|311|Nama lama"}));
}

} // namespace
