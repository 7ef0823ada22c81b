/*
 * Runs one list window in two modes, adjustments or consignment, chosen by a constructor flag that
 * also settles titles, columns, buttons and the type condition. DaftarSql builds the list
 * statement from BaseSQL, type, period and the sort panel's condition, and _FilterExecute hands
 * its tail to BacaDaftar through WhereSQL. BaseSQL is set in FormCreate, so filtering has to come
 * after it. The print has its own statement but shares TipeSql and the sort panel's condition, so
 * both narrow by the same choices.
 */
#include "inventory/forms/DataPenyesuaianStokUnit.h"
#include "forms/DaftarKolom.h"
#include "inventory/DokumenStokUnit.h"
#include "inventory/forms/BarangKonsinyasiUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int MenuPenyesuaian = 16;
constexpr int KindPenyesuaian = 3;
using daftar::TombolAksi;

} // namespace

std::function<void(bool, const QString&, std::function<void()>)> TfrmDataPenyesuaianStok::BukaEntri =
    [](bool konsinyasi, const QString& key, std::function<void()> refresh) {
        if (konsinyasi)
            ShowBarangKonsinyasi(key, std::move(refresh));
        else
            ShowPenyesuaianStok(key, std::move(refresh));
    };

TfrmDataPenyesuaianStok::TfrmDataPenyesuaianStok(bool Konsinyasi, QWidget* parent)
    : TfrmDataDtlOpt(parent), Konsinyasi(Konsinyasi) {
    // Both modes are the same C++ class, so these names tell them apart; they have to match the
    // names given to ShowList below. mid(1) drops the leading T: TfrmDataBarangKonsinyasi gives
    // the object name frmDataBarangKonsinyasi.
    const QString kelas =
        Konsinyasi ? QStringLiteral("TfrmDataBarangKonsinyasi") : QStringLiteral("TfrmDataPenyesuaianStok");
    setProperty("formClassName", kelas);
    setObjectName(kelas.mid(1));
    setWindowTitle(Konsinyasi ? QStringLiteral("Data Barang Konsinyasi")
                              : QStringLiteral("Data Penyesuaian Stok"));
    // `total1` stays a correlated subquery: the sort filter joins the lines, and a
    // sum over that join would count each line once per matching line.
    qryDaftar->setSql(
        QStringLiteral("select st.*, tp.tipe, (select sum(sd.qty*sd.harga) from stoktaking_detail sd "
                       "where sd.nostoktaking=st.nostoktaking) total1 from stoktaking st "
                       "left join stoktaking_tipe tp on tp.id=st.idtipe"));
    // total1 adds qty times harga over the lines: 2 at 500 and 3 at 100 give 1300. For a document
    // without lines it is null, not 0, because SQL sums no rows to null.
    dbgDaftar->setColumns({
        {"nostoktaking", "No.Penyesuaian", true, true, false, {}, 130, db::GridColumn::Footer::Count},
        {"tanggal", "Tanggal", true, true, false, {}, 120, db::GridColumn::Footer::Text, "DATA"},
        {"tipe", "Tipe"},
        {"total1", "Total", true, true, false, {}, 110},
        {"memo", "Memo"},
        {"posting", "Posting", true, true, true},
    });
    pnlCari->hide();
    pnlDetail->hide();

    const QList<db::GridColumn> kolomBaris =
        Konsinyasi
            ? QList<db::GridColumn>{{"kode", "Kode Barang"},
                                    {"namabarang", "Nama Barang"},
                                    {"asalgudang", "Penyimpanan"},
                                    {"qty",
                                     "Qty Adjust",
                                     true,
                                     true,
                                     false,
                                     {},
                                     0,
                                     db::GridColumn::Footer::Sum},
                                    {"satuan", "satuan"},
                                    {"harga", "Harga", true, true, false, {}, 0, db::GridColumn::Footer::Sum},
                                    {"memo", "memo"}}
            : QList<db::GridColumn>{{"kode", "Kode Barang"},       {"namabarang", "Nama Barang"},
                                    {"asalgudang", "Penyimpanan"}, {"qty", "Qty"},
                                    {"satuan", "satuan"},          {"memo", "memo"}};
    BuatBaris(qryDtl, dbgDtl, kolomBaris,
              QStringLiteral("select b.kode, sd.*, g.asalgudang, s.satuan from stoktaking_detail sd "
                             "left join barang b on b.kodebarang=sd.kodebarang "
                             "left join gudang g on g.idgudang=sd.idgudang "
                             "left join satuan s on s.idsatuan=sd.idsatuan where sd.nostoktaking=%1 "
                             "order by sd.nourut"));
    qryLaporan = new db::Query(KsDB->FDBCon, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));

    _Insert->setText(Konsinyasi ? QStringLiteral("STOK") : QStringLiteral("PEN&YESUAIAN"));
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"), QKeySequence(), 8);
    _PostingAll =
        NewAction(QStringLiteral("_PostingAll"), QStringLiteral("&Posting Semua"), QKeySequence(), 8);
    _UnpostingAll =
        NewAction(QStringLiteral("_UnpostingAll"), QStringLiteral("&Unposting Semua"), QKeySequence(), 8);
    _HapusTotal0 =
        NewAction(QStringLiteral("_HapusTotal0"), QStringLiteral("&Hapus Data Kosong"), QKeySequence(), 3);
    _LayoutMilih = NewAction(QStringLiteral("_LayoutMilih"), QStringLiteral("Layout"), QKeySequence(), 12);

    auto* tambahan = new QWidget(pnlOption->pnlOptButton->parentWidget());
    auto* v = new QVBoxLayout(tambahan);
    v->setContentsMargins(0, 0, 0, 0);
    TombolAksi(tambahan, v, _Posting);
    // The three bulk actions exist in both modes, so their pointers are set either way;
    // consignment gives them no button and hides them.
    if (!Konsinyasi) {
        TombolAksi(tambahan, v, _PostingAll);
        TombolAksi(tambahan, v, _UnpostingAll);
        TombolAksi(tambahan, v, _HapusTotal0);
    } else {
        _PostingAll->setVisible(false);
        _UnpostingAll->setVisible(false);
        _HapusTotal0->setVisible(false);
    }
    cbxLayout = new QComboBox(tambahan);
    cbxLayout->setObjectName(QStringLiteral("cbxLayout"));
    cbxLayout->addItems({QStringLiteral("Layout Cetak Nota"), QStringLiteral("Layout Cetak")});
    v->addWidget(cbxLayout);
    TombolAksi(tambahan, v, _LayoutMilih);
    pnlSortir = new TSortirPanel(tambahan, {TSortirPanel::srGudang, TSortirPanel::srKategori,
                                            TSortirPanel::srMerk, TSortirPanel::srTipe,
                                            TSortirPanel::srBarang, TSortirPanel::srTipePenyesuaian});
    v->addWidget(pnlSortir);
    pnlOption->AddPanel(tambahan);
    pnlSortir->OnFilter = [this] { _FilterExecute(); };

    // Posting takes its date from KsDB->ServerTime() at the moment of the action, not from the
    // document or the workstation clock. posted is the state before the action, so true means
    // undoing it.
    SetPostingToggle(_Posting, QStringLiteral("nostoktaking"), {_Edit, _Delete},
                     [](const QString& no, bool posted) {
                         db::Connection& c = *KsDB->FDBCon;
                         if (posted)
                             UnpostingPenyesuaianStok(c, no);
                         else
                             PostingPenyesuaianStok(c, no, KsDB->ServerTime().date());
                     });
    OnAction(_PostingAll, [this] { PostingAll(true); });
    OnAction(_UnpostingAll, [this] { PostingAll(false); });
    OnAction(_HapusTotal0, [this] { _HapusTotal0Execute(); });
    OnAction(_LayoutMilih, [this] { _LayoutMilihExecute(); });
    SetNota(KindPenyesuaian);
}

void TfrmDataPenyesuaianStok::FormCreate() {
    SetRights(MenuPenyesuaian);
    SetReport(ReportPath + QStringLiteral("DataPenyesuaianStok.fr3"), QStringLiteral("Laporan"));
    if (Report)
        Report->AddDataset(qryLaporan, QStringLiteral("PenyesuaianStok"));
    TfrmDataDtlOpt::FormCreate();
    // DaftarSql puts this text first and _FilterExecute cuts it off again by its length, so it
    // must stay the exact start of the list statement.
    BaseSQL = qryDaftar->sql();
}

// Divides the stoktaking documents between the two modes. A null idtipe meets neither condition,
// since an SQL comparison with null is not true.
QString TfrmDataPenyesuaianStok::TipeSql() const {
    return Konsinyasi ? QStringLiteral("st.idtipe=8") : QStringLiteral("st.idtipe<>8");
}

QString TfrmDataPenyesuaianStok::DaftarSql() const {
    const QString periode = QStringLiteral(" st.tanggal between %1 and %2")
                                .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()).text(),
                                     DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()).text());
    // The condition is appended straight after the type condition, here and in the print, so a
    // non-empty one has to begin with its own AND. When it is empty the line joins are left out
    // and no grouping is needed; otherwise GROUP BY folds the joined rows, so a document with
    // three matching lines appears once.
    const QString kondisi = pnlSortir->Kondisi();
    if (kondisi.isEmpty())
        return BaseSQL + QStringLiteral(" where ") + TipeSql() + QStringLiteral(" AND") + periode;
    // A document is listed when any of its lines matches.
    return BaseSQL +
           QStringLiteral(" LEFT JOIN stoktaking_detail stde ON stde.nostoktaking=st.nostoktaking "
                          " LEFT JOIN barang b ON b.kodebarang=stde.kodebarang "
                          " LEFT JOIN gudang g ON g.idgudang=stde.idgudang "
                          " LEFT JOIN merk m ON m.idmerk=b.idmerk  where") +
           periode + QStringLiteral(" AND ") + TipeSql() + kondisi +
           QStringLiteral(" GROUP BY st.nostoktaking ");
}

void TfrmDataPenyesuaianStok::_FilterExecute() {
    // WhereSQL receives everything after BaseSQL, which can include joins and a GROUP BY, not just
    // a where clause. If BaseSQL had 200 characters, mid(200) would start at " where" or " LEFT
    // JOIN".
    WhereSQL = DaftarSql().mid(BaseSQL.size());
    BacaDaftar();
}

// The mode is captured by value, so the returned function does not depend on this window still
// existing. BukaEntri is looked up at the call, so a later replacement is used, and an empty one
// opens nothing.
TfrmDataPenyesuaianStok::TBukaEntri TfrmDataPenyesuaianStok::Entri() const {
    return [k = Konsinyasi](const QString& key, std::function<void()> refresh) {
        if (BukaEntri)
            BukaEntri(k, key, std::move(refresh));
    };
}

void TfrmDataPenyesuaianStok::_InsertExecute() {
    EntriBaru(Entri());
}

void TfrmDataPenyesuaianStok::_EditExecute() {
    EntriUbah(Entri());
}

void TfrmDataPenyesuaianStok::_DeleteExecute() {
    HapusDokumen([](const QString& no) { HapusPenyesuaianStok(*KsDB->FDBCon, no); });
}

void TfrmDataPenyesuaianStok::_HapusTotal0Execute() {
    // The right is tested before the question, so a user without it is not asked.
    if (!RightHapus)
        AbortWithError(SAksesDitolak);
    if (!Confirm(QStringLiteral("Yakin ingin menghapus data penyesuaian tanpa detail?")))
        return;
    // The deletion gets just the connection, so the period and sort filter on screen do not narrow
    // which documents go.
    JalankanHapus([] { HapusPenyesuaianKosong(*KsDB->FDBCon); });
}

void TfrmDataPenyesuaianStok::_LayoutMilihExecute() {
    // Index 0 is the note layout because its text was added first in the constructor; another
    // index, including -1 for no choice, opens the list layout.
    if (cbxLayout->currentIndex() == 0)
        _LayoutNota->trigger();
    else
        _Layout->trigger();
}

void TfrmDataPenyesuaianStok::_OnPrepareReportExecute() {
    // The inner join leaves out documents without lines. total1 repeats on the line rows: a
    // document worth 1300 with two lines carries 1300 twice, so adding it up over rows would
    // double it. idharga=1 stands in the join condition so that an item without that price still
    // prints, with a null hargajual. The four arguments go into a single arg call, which replaces
    // the markers in one pass, so a percent sign and digit inside the sort condition are not taken
    // for a marker.
    qryLaporan->setSql(
        QStringLiteral(
            "select sd.*, g.asalgudang, s.satuan, st.*, tp.tipe, b.*, bh.hargajual, "
            "(select sum(sd2.qty*sd2.harga) from stoktaking_detail sd2 "
            "where sd2.nostoktaking=st.nostoktaking) total1 from stoktaking st "
            "join stoktaking_detail sd on sd.nostoktaking=st.nostoktaking "
            "left join gudang g on g.idgudang=sd.idgudang left join satuan s on s.idsatuan=sd.idsatuan "
            "left join stoktaking_tipe tp on tp.id=st.idtipe left join barang b on "
            "b.kodebarang=sd.kodebarang "
            "left join barang_harga bh on bh.kodebarang=b.kodebarang and bh.idharga=1 "
            "where st.tanggal between %1 and %2 AND %3%4 order by st.tanggal, st.nostoktaking, sd.nourut")
            .arg(DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp1->date()).text(),
                 DateToSQL(QStringLiteral("yyyy-mm-dd"), dtp2->date()).text(), TipeSql(),
                 pnlSortir->Kondisi()));
    qryLaporan->open();
    TfrmDataDtlOpt::_OnPrepareReportExecute();
}

void ShowDataPenyesuaianStok() {
    if (auto* f = ShowList(QStringLiteral("TfrmDataPenyesuaianStok"), MenuPenyesuaian,
                           [] { return new TfrmDataPenyesuaianStok(false); }))
        static_cast<TfrmDataPenyesuaianStok*>(f)->pnlSortir->SetCollapsed(true);
}

// Passes the mode's own window name, because the C++ class name is shared with the adjustment
// list.
void ShowDataBarangKonsinyasi() {
    if (auto* f = ShowList(QStringLiteral("TfrmDataBarangKonsinyasi"), MenuPenyesuaian,
                           [] { return new TfrmDataPenyesuaianStok(true); }))
        static_cast<TfrmDataPenyesuaianStok*>(f)->pnlSortir->SetCollapsed(true);
}
