// The purchase list's sort panel and its two reports: the panel narrows the list to
// the purchases with a line that meets its choices, and the printed list and the
// detail report read the same period and choices.
#include "BeliFormFixture.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/forms/DataBeliUnit.h"
#include "support/EntryWindows.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <gtest/gtest.h>

namespace databelilaporan_test {

namespace {

using beliform::TGL;

class DataBeliLaporan : public beliform::BeliFormTest {
protected:
    QString Simpan(int supplier, std::vector<const char*> kode) {
        TBeli b;
        b.Tanggal = TGL;
        b.IdSupplier = supplier;
        b.IdKaryawan = 1;
        b.IdGudang = 1;
        b.IdTermin = 1;
        for (const char* k : kode) {
            TBarisBeli l;
            l.KodeBarang = QString::fromLatin1(k);
            l.Qty = Decimal(2);
            l.IdSatuan = 1;
            l.HargaBeli = Decimal(10);
            b.Baris.push_back(l);
        }
        return SimpanBeli(*conn, b, TGL);
    }
    static QStringList Nomor(const db::Query* q) {
        QStringList out;
        for (int r = 0; r < q->rowCount(); ++r)
            out << q->value(r, q->fieldIndex("nofaktur")).toString();
        out.sort();
        return out;
    }
};

TEST_F(DataBeliLaporan, TheSortPanelNarrowsTheListAndBothReports) {
    const QString p1 = Simpan(1, {"A", "B"});
    const QString p2 = Simpan(2, {"B"});
    auto* f = testsupport::OpenList<TfrmDataBeli>(opened);
    EXPECT_TRUE(f->pnlSortir->Collapsed());
    EXPECT_EQ(Nomor(f->qryDaftar), (QStringList{p1, p2}));
    EXPECT_TRUE(f->_CetakDetail->isEnabled());
    // One purchase per row however many of its lines meet the choices.
    f->pnlSortir->Pilih(TSortirPanel::srSupplier, 2, "Kedua");
    EXPECT_EQ(Nomor(f->qryDaftar), QStringList{p2});
    f->pnlSortir->Pilih(TSortirPanel::srMerk, 1, "Wangi");
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    EXPECT_FALSE(f->_CetakDetail->isEnabled());
    f->pnlSortir->Baris(TSortirPanel::srSupplier)->chk->setChecked(false);
    EXPECT_EQ(Nomor(f->qryDaftar), QStringList{p1});
    EXPECT_EQ(f->qryDaftar->asDecimal("total"), Decimal(40));
    f->pnlSortir->Pilih(TSortirPanel::srBarang, "B", "Barang B");
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    f->pnlSortir->Baris(TSortirPanel::srMerk)->chk->setChecked(false);
    EXPECT_EQ(Nomor(f->qryDaftar), (QStringList{p1, p2}));
    // The printed list and the detail report: the lines of item B only.
    f->_Cetak->trigger();
    testsupport::Settle();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('|').toStdString();
    EXPECT_EQ(Nomor(f->qryLaporan), (QStringList{p1, p2}));
    f->_CetakDetail->trigger();
    testsupport::Settle();
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('|').toStdString();
    EXPECT_EQ(Nomor(f->qryCetakDetail), (QStringList{p1, p2}));
    EXPECT_EQ(f->qryCetakDetail->value("kodebarang").toString(), "B");
}

} // namespace

} // namespace databelilaporan_test
