// The barcode label window: its right, the name bounds chosen through the item
// lookup, and the labels it prepares (goods only, by name, one each).
#include "BarangFormFixture.h"
#include "forms/PeriodPanel.h"
#include "masterdata/BarangSimpan.h"
#include "masterdata/forms/CetakBarcodeUnit.h"
#include "platform/DbQuery.h"
#include <QCheckBox>
#include <QToolButton>

using namespace barangform;

namespace {

class CetakBarcodeTest : public BarangFormTest {
protected:
    void SetUp() override {
        BarangFormTest::SetUp();
        for (auto [kode, nama, grup] :
             {std::tuple{"Z-9", "Apel", "Barang"}, std::tuple{"A-1", "Buku", "Barang"},
              std::tuple{"M-5", "Ceri", "Barang"}, std::tuple{"J-1", "Cuci", "Jasa"}}) {
            TBarang b;
            b.Kode = QLatin1String(kode);
            b.Nama = QLatin1String(nama);
            b.Grup = QLatin1String(grup);
            b.IdKategori = b.Grup == QLatin1String("Jasa") ? 2 : 1;
            b.IdSatuan = 1;
            SimpanBarang(conn(), b, {1, 1, QDate(2026, 12, 17)});
        }
    }
    static QStringList nama(TfrmCetakBarcode* f) {
        QStringList out;
        db::Query* q = f->Query.get();
        for (q->first(); !q->eof(); q->next())
            out << q->asString("nama") + "|" + q->asString("suplier");
        return out;
    }
};

} // namespace

TEST_F(CetakBarcodeTest, NameBoundsChooseTheGoodsLabelled) {
    CurrentUser.Hak[35] = {};
    ShowCetakBarcode();
    EXPECT_FALSE(FindForm<TfrmCetakBarcode>());
    EXPECT_EQ(pesan.texts(), QStringList{"Anda tidak diperkenankan mengakses menu ini"});
    EXPECT_EQ(pesan.last().kind, MessageKind::Error);
    CurrentUser.Hak[35] = AllRights;
    pesan.clear();

    ShowCetakBarcode();
    auto* f = FindForm<TfrmCetakBarcode>();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->ReportName, QStringLiteral("Cetak Barcode"));
    EXPECT_TRUE(f->pnlOptTanggal->isHidden());

    // No bound: every goods item, services never, by name.
    f->_PrepareDatasetExecute();
    EXPECT_EQ(f->Report->Alias, QStringLiteral("Nota"));
    EXPECT_TRUE(f->Report->FileName.endsWith(QStringLiteral("NotaBarcode2kolom.fr3")));
    EXPECT_EQ(nama(f), (QStringList{"Apel|", "Buku|", "Ceri|"}));

    // A ticked bound left empty is a required field.
    f->chkDariBarang->click();
    EXPECT_TRUE(f->btnCariDariBarang->isEnabled());
    RunHandler(f, [f] { f->_PrepareDatasetExecute(); });
    EXPECT_EQ(pesan.texts(), QStringList{"Dari Barang harus diisi"});

    // "Dari Barang" Buku, chosen in the lookup: bounded by name, not by code.
    whenModal([](QWidget* w) {
        auto* l = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->qryDaftar->rowCount(), 3); // goods, one row each
        ASSERT_TRUE(l->qryDaftar->locate("nama", "Buku"));
        l->_Pilih->trigger();
    });
    f->btnCariDariBarang->click();
    EXPECT_EQ(f->edtDariBarang->text(), QStringLiteral("Buku"));
    f->_PrepareDatasetExecute();
    EXPECT_EQ(nama(f), (QStringList{"Buku|", "Ceri|"}));
    f->chkDariBarang->click();
    EXPECT_TRUE(f->edtDariBarang->text().isEmpty());
}
