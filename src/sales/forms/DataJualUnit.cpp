/*
 * Drives the sales list window: a period's sales in one grid, the lines of the current sale in
 * another, and the actions that open, delete, post and print them. The constructor builds grids,
 * actions and the side panel; FormCreate then applies the rights and fills the employee list.
 * Outside receipt mode the list statement is BaseSQL plus a tail rebuilt on every filter run,
 * while receipt mode keeps the statement it was given. HakUmum decides between the ordinary and
 * the price-hiding invoice. PilihDataJual runs the same window as a picker and copies the chosen
 * row out.
 */
#include "sales/forms/DataJualUnit.h"
#include "finance/GLUnit.h"
#include "forms/DaftarKolom.h"
#include "inventory/PostingStokUnit.h"
#include "inventory/forms/SortirPanel.h"
#include "masterdata/forms/CariBarangUnit.h"
#include "platform/DbConnection.h"
#include "sales/forms/JualBarangUnit.h"
#include "sales/forms/LaporanJualUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsUserAccess.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int MenuPenjualanKhusus = 25;
constexpr int MenuMarginKotor = 34;
// These go to PrintNota as its Kind. The two note kinds take the bare sale number as key; the
// delivery note takes the number and the employee's name joined by a bar.
constexpr int KindNotaJual = 1;
constexpr int KindNotaKasir = 7;
constexpr int KindSuratJalan = 8;

const QString STidakBisaMencetakSuratJalan =
    QStringLiteral("Tidak bisa mencetak Surat Jalan \r\nPesan kesalahan : ");

// Tests one menu only, unlike HakAksi. Reprint and note layout use it with MenuPenjualanBarang, so
// holding just the other sales menu is not enough for them.
bool HakLihat(int menu) {
    return HasRight(menu, haStatus);
}

int MenuDaftar() {
    return TfrmDataDokumen::MenuDaftar(MenuPenjualanBarang, MenuPenjualanKhusus);
}

// A document action's own right on either sales menu.
bool HakAksi(NHakAction hak) {
    // A right on one menu is enough, whichever it is. The invoice that opens afterwards depends on
    // HakUmum, not on the menu that granted the action.
    return HasRight(MenuPenjualanBarang, hak) || HasRight(MenuPenjualanKhusus, hak);
}

using namespace daftar;

// The invoice of the user's right, unless a caller put another opener in place.
void BukaJual(const QString& no, bool khusus, std::function<void()> refresh) {
    // The replacement opener is looked up at each call, so it can be set after the window exists.
    // Just one branch runs, which is why refresh may be moved in all three.
    if (TfrmDataJual::BukaPenjualan)
        TfrmDataJual::BukaPenjualan(no, khusus, std::move(refresh));
    else if (khusus)
        ShowJualKhusus(no, std::move(refresh));
    else
        ShowJualBarang(no, std::move(refresh));
}

} // namespace

TfrmDataJual::TfrmDataJual(QWidget* parent, QObject* owner) : TfrmDataDokumen(parent, owner) {
    setWindowTitle(QStringLiteral("Data Penjualan"));
    qryDaftar->setSql(SqlDataJual());
    // The list has no editor of its own: sales change through the entry windows.
    pnlDetail->hide();

    qryDtl = BuatDetail(QStringLiteral("qryDtl"), SqlDataJualDetail(), QStringLiteral("nonota"));

    db::GridColumn tanggal = Kolom("tanggal", "Tanggal");
    // Part of the grid from the start but hidden, so that SetModePiutang only has to switch
    // visibility and need not rebuild the columns.
    db::GridColumn sisa = Kolom("sisapiutang", "Sisa Hutang", Footer::Sum);
    sisa.visible = false;
    dbgDaftar->setColumns(
        {Kolom("nonota", "No.Nota", Footer::Count),
         Kolom("nofaktur", "No.Faktur Penjualan", Footer::Text, "DATA"), tanggal,
         Kolom("namapelanggan", "Pelanggan", Footer::Text, "TOTAL"),
         Kolom("disktotal", "Disk Total", Footer::Sum), Kolom("tempo", "Bayar|Tempo", Footer::Sum),
         Kolom("tunaicash", "Bayar|Cash", Footer::Sum), Kolom("tunainoncash", "Bayar|Transfer", Footer::Sum),
         Kolom("total", "Total", Footer::Sum), Centang("posting", "Posting"),
         Centang("penerimaan", "Penerimaan"), Centang("retur", "Retur"), sisa});
    DBGridEh2->setColumns({Kolom("kode", "Kode", Footer::Count),
                           Kolom("namabarang", "Barang", Footer::Text, "DATA"), Kolom("qty", "Qty"),
                           Kolom("satuan", "Satuan"), Kolom("roundhargajual", "Harga Jual", Footer::Sum),
                           Kolom("diskpersen", "Diskon|%"), Kolom("disknilai", "Diskon|Nilai"),
                           Kolom("diskabc", "Diskon|(a+b+c)"), Kolom("subtotal", "Subtotal", Footer::Sum),
                           Kolom("memo", "Memo")});

    // A second name for the same action object, not a copy: enabling, renaming or triggering one
    // does it to both.
    _Jual = _Insert;
    BuatAksi(QStringLiteral("PEN&JUALAN"), QStringLiteral("penerimaan"));
    _Retur->setVisible(false);
    _LayoutNotaKasir =
        NewAction(QStringLiteral("_LayoutNotaKasir"), QStringLiteral("Layout Nota Kasir"), QKeySequence());
    _CetakSuratJalan =
        NewAction(QStringLiteral("_CetakSuratJalan"), QStringLiteral("Surat Jalan"), QKeySequence());
    _LayoutSuratJalan = NewAction(QStringLiteral("_LayoutSuratJalan"), QStringLiteral("Layout Surat Jalan"),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10));
    _LayoutMilih = NewAction(QStringLiteral("_LayoutMilih"), QStringLiteral("Layout"), QKeySequence());

    BuatTombolPosting();
    // Moves the posting button into the option panel's button row; when that panel has no layout,
    // the button is left where it was.
    if (auto* l = pnlOption->pnlOptButton->layout())
        l->addWidget(btnPosting);
    IkutiPosting();

    auto* tambahan = new QWidget(pnlOption->pnlOptButton->parentWidget());
    auto* v = new QVBoxLayout(tambahan);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(QStringLiteral("Karyawan / Sopir"), tambahan));
    cbxKaryawan = new QComboBox(tambahan);
    cbxKaryawan->setObjectName(QStringLiteral("cbxKaryawan"));
    v->addWidget(cbxKaryawan);
    TombolAksi(tambahan, v, _CetakSuratJalan);
    cbxLayout = new QComboBox(tambahan);
    cbxLayout->setObjectName(QStringLiteral("cbxLayout"));
    // The _LayoutMilih handler compares these texts literally, so a changed caption must be
    // changed there too. The last entry has no comparison of its own and is reached through the
    // final else.
    cbxLayout->addItems({QStringLiteral("Layout Cetak Nota Kasir"), QStringLiteral("Layout Cetak Nota"),
                         QStringLiteral("Layout Cetak Surat Jalan"), QStringLiteral("Layout Cetak")});
    v->addWidget(cbxLayout);
    TombolAksi(tambahan, v, _LayoutMilih);
    pnlSortir =
        new TSortirPanel(tambahan, {TSortirPanel::srGudang, TSortirPanel::srKategori, TSortirPanel::srMerk,
                                    TSortirPanel::srTipe, TSortirPanel::srPelanggan, TSortirPanel::srBarang});
    // An empty item code means nothing was picked and gives false. Key and name are overwritten
    // even then, so the result has to be checked before they are used.
    pnlSortir->PilihBarang = [](const QString& kata, QVariant& key, QString& name) {
        const TDataBarang b = CariBarang(kata);
        key = b.kodebarang;
        name = b.nama;
        return !b.kodebarang.isEmpty();
    };
    pnlSortir->OnFilter = [this] { FilterKategori(); };
    v->addWidget(pnlSortir);
    PasangLaporanJual(*this, tambahan, v);
    pnlOption->AddPanel(tambahan);
    // Owned by the window through its Qt parent. It has to exist before FormCreate, which hands it
    // to AturHak together with the report templates.
    qryLaporan = new db::Query(KsDB->FDBCon, true, this);
    qryLaporan->setObjectName(QStringLiteral("qryLaporan"));

    OnAction(_LayoutNotaKasir, [this] {
        if (!qryDaftar->isEmpty())
            Cetak(KindNotaKasir, qryDaftar->asString(QStringLiteral("nonota")), srDesign, TemplateNotaKasir(),
                  TfrmTransaksi::STidakBisaMencetak);
    });
    // Copied into both actions below, because this local is gone once the constructor returns.
    // Sale J001 with employee Budi gives the key "J001|Budi"; with no employee chosen the key is
    // "J001|", the bar still present.
    auto suratJalan = [this](int mode) {
        if (!qryDaftar->isEmpty())
            Cetak(KindSuratJalan,
                  qryDaftar->asString(QStringLiteral("nonota")) + QLatin1Char('|') +
                      cbxKaryawan->currentText(),
                  mode, QString(), STidakBisaMencetakSuratJalan);
    };
    OnAction(_CetakSuratJalan, [suratJalan] { suratJalan(srPreview); });
    OnAction(_LayoutSuratJalan, [suratJalan] { suratJalan(srDesign); });
    _Reprint->setVisible(true);
    OnAction(_LayoutNota, [this] {
        pnlOption->CheckReprintRight();
        if (!HakLihat(MenuPenjualanBarang)) {
            ShowWarning(SAksesDitolak);
            return;
        }
        if (!qryDaftar->isEmpty())
            Cetak(KindNotaJual, qryDaftar->asString(QStringLiteral("nonota")), srDesign, QString(),
                  TfrmTransaksi::STidakBisaMencetak);
    });
    // Triggers the chosen action instead of calling its code, so that action's own checks still
    // apply and a disabled one does nothing.
    OnAction(_LayoutMilih, [this] {
        const QString p = cbxLayout->currentText();
        if (p == QLatin1String("Layout Cetak Nota Kasir"))
            _LayoutNotaKasir->trigger();
        else if (p == QLatin1String("Layout Cetak Nota"))
            _LayoutNota->trigger();
        else if (p == QLatin1String("Layout Cetak Surat Jalan"))
            _LayoutSuratJalan->trigger();
        else
            _Layout->trigger();
    });
}

void TfrmDataJual::FormCreate() {
    AturHak(MenuPenjualanBarang, MenuPenjualanKhusus, QStringLiteral("DataPenjualanBarang.fr3"),
            QStringLiteral("DataPenjualanKhusus.fr3"), qryLaporan, QStringLiteral("PenjualanBarang"));
    TfrmDataDokumen::FormCreate();
    // The amount columns of the lines grid; quantity, unit and memo are not among them. A new
    // price or discount column there needs its name in this list as well.
    SembunyikanHarga({QStringLiteral("roundhargajual"), QStringLiteral("diskpersen"),
                      QStringLiteral("disknilai"), QStringLiteral("diskabc"), QStringLiteral("subtotal")});
    // Cleared first so that a repeated call does not double the names. Without an open connection
    // the list stays empty, and delivery notes then carry no name.
    cbxKaryawan->clear();
    if (KsDB && KsDB->FDBCon && KsDB->FDBCon->isConnected()) {
        auto q = OpenReadOnlyQuery(QStringLiteral("SELECT nama FROM `karyawan` ORDER BY nama"));
        for (int r = 0; r < q->rowCount(); ++r)
            cbxKaryawan->addItem(q->value(r, 0).toString());
    }
}

void TfrmDataJual::_FilterExecute() {
    // The statement and its bound parameters come from SetModePiutang. Building the period
    // statement here would replace them, so the query is only run again.
    if (m_modePiutang) {
        RefreshQuery(qryDaftar, 2);
        return;
    }
    // Starts from the period alone, so conditions added by FilterKategori do not survive this
    // call, including when it runs as the refresh after an invoice is saved.
    WhereSQL = EkorPeriodeJual(dtp1->date(), dtp2->date());
    qryDaftar->setSql(BaseSQL + WhereSQL);
    RefreshQuery(qryDaftar, 2);
    BacaUlangDetail();
}

void TfrmDataJual::FilterKategori() {
    // The warehouse and customer narrow the sales; the item filters ask for one of
    // its lines, so that a sale of several matching lines is listed once.
    const QString kepala = pnlSortir->Kondisi({TSortirPanel::srGudang, TSortirPanel::srPelanggan});
    // These conditions end up inside the EXISTS below, so they can refer only to its aliases jd
    // and b or to the outer j, and must begin with their own AND. The same holds for the AND of
    // the header conditions, which follow the period's conditions directly.
    const QString baris = pnlSortir->Kondisi(
        {TSortirPanel::srKategori, TSortirPanel::srMerk, TSortirPanel::srTipe, TSortirPanel::srBarang});
    QString ekor = EkorPeriodeJual(dtp1->date(), dtp2->date());
    // The extra conditions must land between the period's conditions and the sort. The tail
    // therefore has to contain " ORDER BY" in exactly this spelling, leading space included.
    const int urut = int(ekor.indexOf(QStringLiteral(" ORDER BY")));
    QString syarat = kepala;
    if (!baris.isEmpty())
        syarat +=
            QStringLiteral(" AND EXISTS (SELECT 1 FROM jualdetail jd LEFT JOIN barang b ON b.kodebarang = "
                           "jd.kodebarang WHERE jd.nonota = j.nonota%1)")
                .arg(baris);
    // With a warehouse and a brand ticked, the tail becomes: period, warehouse condition, EXISTS
    // with the brand condition, ORDER BY. With nothing ticked and both parts empty, it stays the
    // plain period tail.
    ekor.insert(urut, syarat);
    WhereSQL = ekor;
    qryDaftar->setSql(BaseSQL + WhereSQL);
    RefreshQuery(qryDaftar, 2);
    BacaUlangDetail();
}

// A posted sale can be neither edited nor deleted until it is unposted, yet it can still have a
// delivery note. With no current row all four actions are off.
void TfrmDataJual::AturAksiBaris(bool Ada, bool Posting) {
    _Ubah->setEnabled(Ada && !Posting);
    _Hapus->setEnabled(Ada && !Posting);
    _Retur->setEnabled(Ada);
    _CetakSuratJalan->setEnabled(Ada);
}

void TfrmDataJual::_OnPrepareReportExecute() {
    SiapkanDaftarJual(*this, *qryLaporan);
    TfrmDataDokumen::_OnPrepareReportExecute();
}

void TfrmDataJual::_InsertExecute() {
    if (!HakAksi(haTambah)) {
        ShowError(SAksesDitolak);
        return;
    }
    // The empty number asks for a new sale. The callback triggers _Filter, so the list is read
    // again once the invoice reports a save.
    BukaJual(QString(), !HakUmum, [this] { _Filter->trigger(); });
}

void TfrmDataJual::_EditExecute() {
    if (!HakAksi(haUbah)) {
        ShowError(SAksesDitolak);
        return;
    }
    // AturAksiBaris already disables the action for a posted row; this repeats the rule for calls
    // that do not come through the action.
    if (qryDaftar->isEmpty() || qryDaftar->asInteger(QStringLiteral("posting")) == 1)
        return;
    BukaJual(qryDaftar->asString(QStringLiteral("nonota")), !HakUmum, [this] { _Filter->trigger(); });
}

void TfrmDataJual::_DeleteExecute() {
    HapusDokumen(HakAksi(haHapus), [](db::Connection& conn, const QString& no) {
        try {
            // A refusal is shown and ends here, so HapusDokumen sees a normal return; other
            // exceptions pass on to it. The lines are read again in either case when HapusDokumen
            // returns.
            HapusPenjualan(conn, no);
        } catch (const EKsRefusal& e) {
            ShowWarning(e.message());
        }
    });
    BacaUlangDetail();
}

void TfrmDataJual::_PostingExecute() {
    JalankanPosting(
        HakAksi(haUbah),
        [](db::Connection& conn, const QString& no, bool posted) {
            // The row's present state picks the direction. Unposting hands on the text
            // UnpostingPenjualan returns, while posting returns an empty one. The cost and
            // zero-stock settings are read at the moment of posting, not when the window opens.
            if (posted)
                return UnpostingPenjualan(conn, no);
            PostingPenjualan(conn, no, Pengaturan[pgHPP], Pengaturan[pgJualStokNol]);
            return QString();
        },
        [](db::Connection& conn, const QString& no) {
            // Journals go through the separate connection FAkCon; where there is none, this step
            // does nothing and the sale's own unposting is unaffected.
            if (KsDB && KsDB->FAkCon)
                UnpostingJurnal(conn, *KsDB->FAkCon, sjPenjualan, no);
        });
}

void TfrmDataJual::_ReprintExecute() {
    pnlOption->CheckReprintRight();
    if (!HakLihat(MenuPenjualanBarang)) {
        ShowWarning(SAksesDitolak);
        return;
    }
    if (!qryDaftar->isEmpty())
        Cetak(KindNotaJual, qryDaftar->asString(QStringLiteral("nonota")), srPreview, QString(),
              TfrmTransaksi::STidakBisaMencetak);
}

void TfrmDataJual::Cetak(int Kind, const QVariant& Key, int Mode, const QString& Template,
                         const QString& Pesan) {
    // An AbortAction ends the print silently, so its handler must stay ahead of the general one.
    // Other standard exceptions are shown as a warning, with Pesan put before the error text.
    try {
        PrintNota(Kind, Key, Mode, Template);
    } catch (const AbortAction&) {
    } catch (const std::exception& e) {
        ShowWarning(Pesan + ErrorText(e));
    }
}

void TfrmDataJual::SetModePiutang(const TSqlPilihJual& sql) {
    // The parameters belong to the new statement, so they are bound after setSql. Nothing is run
    // here: the flag makes later _FilterExecute calls run this statement unchanged.
    qryDaftar->close();
    qryDaftar->setSql(sql.Sql);
    for (auto it = sql.Params.cbegin(); it != sql.Params.cend(); ++it)
        qryDaftar->setParam(it.key(), it.value());
    m_modePiutang = true;
    // Payment and total columns give way to the remaining amount, the column the constructor left
    // hidden.
    Tampilkan(dbgDaftar,
              {QStringLiteral("tempo"), QStringLiteral("tunaicash"), QStringLiteral("tunainoncash"),
               QStringLiteral("total")},
              false);
    Tampilkan(dbgDaftar, {QStringLiteral("sisapiutang")}, true);
    pnlOption->hide();
}

void ShowDataJual() {
    TfrmDataDokumen::TampilkanDaftar(QStringLiteral("TfrmDataJual"), MenuPenjualanBarang, MenuPenjualanKhusus,
                                     [] { return new TfrmDataJual; });
}

TDataJual PilihDataJual(const QString& Keyword, const TSqlPilihJual& Sql, const QString& Mode,
                        const TDataJual& Semula) {
    // Starts as the caller's record without its number, and only the pick callback replaces it. A
    // cancel therefore returns the other fields as they came, and an empty nonota is the sign that
    // nothing was chosen.
    TDataJual hasil = Semula;
    hasil.nonota.clear();
    const bool piutang = Mode == QLatin1String("PenerimaanPiutang");
    auto* frm = TfrmBase::Create<TfrmDataJual>();
    PickFromList(
        frm, MenuDaftar(), Keyword,
        [&](TfrmData& f) {
            // The cast holds because frm was created as TfrmDataJual just above. Both callbacks
            // capture locals by reference, so they may run only while PickFromList is still
            // executing.
            auto& d = static_cast<TfrmDataJual&>(f);
            d._Retur->setVisible(false);
            if (piutang)
                d.SetModePiutang(Sql);
            else
                d._FilterExecute();
        },
        [&](const db::Query& q) { hasil = DataJualDari(q, piutang); });
    return hasil;
}
