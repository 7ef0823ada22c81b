// The negative-stock correction as a real entry window: loading the negative
// running stock, the bulk settings with their questions, the save as a type-2
// adjustment whose lines are counted at saving, and the refusals.
#include "StokFormFixture.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/InvarianStok.h"
#include "inventory/PenyesuaianStokMinusData.h"
#include "inventory/forms/UtilityPenyesuaianStokMinusUnit.h"
#include "platform/DbGrid.h"

namespace penyesuaianstokminus_test {

using namespace stokform;

namespace {

class StokMinusTest : public StokFormTest {
protected:
    void SetUp() override {
        StokFormTest::SetUp();
        storefixture::Seed(C(), {"DELETE FROM mutasistok_detail", "DELETE FROM mutasistok",
                                 "INSERT IGNORE INTO karyawan (idkaryawan, nama) VALUES (1, 'Budi')"});
        KsDB->SetServerTime(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
    }
    TfrmPenyesuaianStokMinus* buka() {
        auto* f = TfrmBase::Create<TfrmPenyesuaianStokMinus>();
        f->RunHook(f->_OnClearForm);
        f->show();
        return f;
    }
    static void Isi(TfrmPenyesuaianStokMinus* f, const QString& kode, const char* nilai) {
        ASSERT_TRUE(f->qryData->locate(QStringLiteral("kodebarang"), kode));
        f->qryData->edit();
        f->qryData->setValue(QStringLiteral("stokasli"), QString::fromLatin1(nilai));
        f->qryData->post();
    }
    static QStringList BarisDokumen(const QString& no) {
        db::Query q(&C(), true);
        q.setSql(QStringLiteral("SELECT kodebarang, idgudang, qty, harga FROM stoktaking_detail "
                                "WHERE nostoktaking = %1 ORDER BY kodebarang")
                     .arg(QuotedSQL(no)));
        q.open();
        return StokFormTest::Baris(&q, {"kodebarang", "idgudang", "qty", "harga"});
    }
    static QString NoTerakhir() { return Nilai("SELECT MAX(nostoktaking) FROM stoktaking WHERE idtipe = 2"); }
    static void CekInvarian() {
        const QStringList salah = CekInvarianStok(C());
        EXPECT_TRUE(salah.isEmpty()) << salah.join('\n').toStdString();
    }
};

TEST_F(StokMinusTest, CorrectionCountsTheStockAtSaving) {
    Jual("J1", QDate(2026, 3, 2), 1, "K1", 5); // K1 at the shop: -5
    Jual("J2", QDate(2026, 3, 3), 1, "K3", 5); // K3 at the shop: -5, then 2 arrive by transfer
    Beli("B1", QDate(2026, 3, 4), 2, "K3", 2, 40);
    TMutasiStok m;
    m.Tanggal = QDate(2026, 3, 5);
    m.IdGudangAsal = 2;
    m.IdGudangTujuan = 1;
    m.IdKaryawan = 1;
    m.IdUser = 1;
    m.Baris.push_back({QStringLiteral("K3"), Decimal(2), 91});
    SimpanMutasiStok(C(), m);
    CekInvarian();

    TfrmPenyesuaianStokMinus* f = buka();
    EXPECT_EQ(Baris(f->qryData, {"kodebarang", "asalgudang", "namabarang", "stok", "stokasli", "hargabeli"}),
              (QStringList{"K1|Toko|Sabun|-5|0|7", "K3|Toko|Sikat|-3|0|40"}));
    EXPECT_EQ(f->dbgData->model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Stok|Sebenarnya");

    // No employee: nothing saved.
    QTest::keyClick(f->btnSimpan, Qt::Key_Space);
    EXPECT_EQ(messages.texts(), QStringList{"Karyawan harus diisi"});
    EXPECT_EQ(NoTerakhir(), "");

    // K1 left at 0; K3 counted -6: 3 more out, 2 from the transferred layer.
    Isi(f, "K1", "0");
    Isi(f, "K3", "-6");
    f->qryData->locate(QStringLiteral("kodebarang"), QStringLiteral("K1"));
    f->qryData->edit();
    f->qryData->setValue(QStringLiteral("hargabeli"), QStringLiteral("12"));
    f->qryData->post();
    SetEditValue(f->edtKaryawan, 1, "Budi");
    // Another station sells one more K1 after loading.
    Jual("J3", QDate(2026, 3, 6), 1, "K1", 1);
    messages.clear();
    QTest::keyClick(f->btnSimpan, Qt::Key_Space);
    ASSERT_EQ(messages.texts(), QStringList{"Data telah disimpan."});
    const QString no = NoTerakhir();
    EXPECT_EQ(
        Nilai("SELECT CONCAT(idtipe, '|', memo, '|', total, '|', posting, '|', tanggal) FROM stoktaking "
              "WHERE nostoktaking = " +
              QuotedSQL(no)),
        "2|Penyesuaian stok minus|-48.0000|1|2026-03-20");
    EXPECT_EQ(BarisDokumen(no), (QStringList{"K1|1|6|12", "K3|1|-3|40"}));
    EXPECT_EQ(Nilai("SELECT stok + 0 FROM stokakhir WHERE kodebarang = 'K1' AND idgudang = 1"), "0");
    EXPECT_EQ(Nilai("SELECT stok + 0 FROM stokakhir WHERE kodebarang = 'K3' AND idgudang = 1"), "-6");
    EXPECT_EQ(Nilai("SELECT hargapokok FROM barang WHERE kodebarang = 'K1'"), "12");
    // The shortfalls of K1 are settled by the correction's layer; K3's issue took the
    // transferred layer and left 1 short.
    EXPECT_EQ(
        Nilai("SELECT SUM(qtypakai - qtydisesuaikan) + 0 FROM barang_hpp_minus WHERE kodebarang = 'K1'"),
        "0");
    EXPECT_EQ(Nilai("SELECT qtypakai + 0 FROM barang_hpp_minus WHERE notrans = " + QuotedSQL(no)), "1");
    CekInvarian();
    // It stays open with what is still negative.
    EXPECT_EQ(Baris(f->qryData, {"kodebarang", "stok"}), QStringList{"K3|-6"});
    EXPECT_TRUE(f->edtKaryawan->text().isEmpty());

    // "Nilai Absolut Semua": -6 becomes 6, a line of +12; No changes nothing.
    messages.clear();
    messages.queueAnswers({false, true});
    QTest::keyClick(f->btnAbsSemuaData, Qt::Key_Space);
    EXPECT_EQ(Baris(f->qryData, {"stokasli"}), QStringList{"0"});
    QTest::keyClick(f->btnAbsSemuaData, Qt::Key_Space);
    EXPECT_EQ(Baris(f->qryData, {"stokasli"}), QStringList{"6"});
    EXPECT_EQ(messages.texts(), (QStringList{"Yakin akan menjadikan semua stok minus menjadi positif?",
                                             "Yakin akan menjadikan semua stok minus menjadi positif?"}));
    messages.queueAnswers({true});
    QTest::keyClick(f->btnSetZeroToAll, Qt::Key_Space);
    EXPECT_EQ(messages.texts().last(), "Yakin akan menjadikan semua stok minus menjadi 0?");
    EXPECT_EQ(Baris(f->qryData, {"stokasli"}), QStringList{"0"});
    SetEditValue(f->edtKaryawan, 1, "Budi");
    messages.clear();
    QTest::keyClick(f->btnSimpan, Qt::Key_Space);
    EXPECT_EQ(messages.texts(), QStringList{"Data telah disimpan."});
    EXPECT_EQ(BarisDokumen(NoTerakhir()), QStringList{"K3|1|6|40"});
    EXPECT_EQ(f->qryData->rowCount(), 0);
    CekInvarian();

    // Nothing negative left: the adjustment save has no line to write.
    SetEditValue(f->edtKaryawan, 1, "Budi");
    messages.clear();
    const QString sebelum = NoTerakhir();
    QTest::keyClick(f->btnSimpan, Qt::Key_Space);
    EXPECT_EQ(messages.texts(), QStringList{SDetailBarangKosong});
    EXPECT_EQ(NoTerakhir(), sebelum);
}

TEST_F(StokMinusTest, OpenerNeedsTheRight) {
    CurrentUser.Hak[47] = NHakActions(haStatus);
    ShowPenyesuaianStokMinus();
    EXPECT_EQ(messages.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
}

} // namespace

} // namespace penyesuaianstokminus_test
