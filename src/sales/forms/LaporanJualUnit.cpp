/*
 * Prints the reports of the sales list and puts their buttons, popup menu and keys on that form.
 * PasangLaporanJual ties the report actions to lambdas that check the right first, then read the
 * period and filters off the form at the moment of the click and pass them to CetakLaporanJual or
 * CetakRatingBarang. CetakLaporanJual turns them into one parameterised query and feeds it to a
 * template. SiapkanDaftarJual uses the same SQL builder and filters, but opens a query that
 * belongs to its caller.
 */
#include "sales/forms/LaporanJualUnit.h"
#include "forms/DataForm.h"
#include "inventory/forms/SortirPanel.h"
#include "platform/DbQuery.h"
#include "sales/forms/DataJualUnit.h"
#include "sales/forms/ReturJualUnit.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include "units/TypeUnitForms.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

constexpr int KindRating = 16;

} // namespace

// Khusus changes the template of the list and the detail only; the margin reports ignore it. The
// two grouped margin reports share one template and differ only in the query that feeds it.
QString TemplateLaporanJual(NLaporanJual Laporan, bool Khusus) {
    switch (Laporan) {
    case NLaporanJual::ljDaftar:
        return Khusus ? QStringLiteral("DataPenjualanKhusus.fr3") : QStringLiteral("DataPenjualanBarang.fr3");
    case NLaporanJual::ljDetail:
        return Khusus ? QStringLiteral("LapPenjualanKhususDetail.Fr3")
                      : QStringLiteral("LapPenjualanBarangDetail.Fr3");
    case NLaporanJual::ljMargin:
        return QStringLiteral("NotaMarginKotor.fr3");
    case NLaporanJual::ljMarginPerGrup:
    case NLaporanJual::ljMarginTanpaTT:
        return QStringLiteral("LapPenjualanMarginKotorPerGrup.fr3");
    }
    return QString();
}

void CetakLaporanJual(NLaporanJual Laporan, const QDate& D1, const QDate& D2, const TSortirJual& Sortir,
                      NShowReport Mode, bool Khusus) {
    // The datasets outlive the report: its preview reads them to the end.
    auto company = CompanyData(KsDB->FDBCon);
    db::Query query(KsDB->FDBCon, true);
    db::Params p;
    // SqlLaporanJual fills p while it builds the text, so the values can be bound only after this
    // call. Which names p holds depends on the report and on the filters set, so the loop binds
    // whatever came back.
    query.setSql(SqlLaporanJual(Laporan, D1, D2, Sortir, p));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        query.setParam(it.key(), it.value());
    // Declared after company and query because locals are destroyed in reverse order: the report
    // goes first, while both datasets still exist. Moving it above them would leave it with
    // dangling datasets at the end of the function.
    TKsReport report;
    report.Alias =
        Laporan == NLaporanJual::ljDetail ? QStringLiteral("CetakDetailJ") : QStringLiteral("MarginKotorJ");
    report.FileName = ReportPath + TemplateLaporanJual(Laporan, Khusus);
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                         QStringLiteral("TelpPerusahaan"), QStringLiteral("tgl1"), QStringLiteral("tgl2"),
                         QStringLiteral("NamaUser")},
                        {Company[cpNama], Company[cpAlamat], Company[cpTelp], D1, D2, CurrentUser.Nama});
    report.AddDataset(company.get(), QStringLiteral("Company"));
    report.OpenDataset(&query, Mode == srPreview);
    report.ShowFor = Mode;
    report.Execute();
}

void CetakRatingBarang(const QDate& D1, const QDate& D2, bool Naik, int Batas, NShowReport Mode) {
    // A negative limit is raised to 0, which stands for all items: -5 prints the same as 0, while
    // 10 stays 10.
    PrintNota(KindRating, RatingKey(D1, D2, Naik, std::max(0, Batas)), Mode);
}

// ---- on the sales list ----

TSortirJual SortirDataJual(const TfrmDataJual& f) {
    TSortirJual s;
    auto kunci = [&](TSortirPanel::NSortir jenis) -> QVariant {
        const TSortirPanel::TBaris* b = f.pnlSortir->Baris(jenis);
        const QVariant k = f.pnlSortir->Kunci(jenis);
        // The null test on b must come first, since a panel without this row has no check box to
        // ask. A ticked row with a null or empty key counts as not set, so a half-filled filter
        // does not narrow the report.
        if (!b || !b->chk->isChecked() || k.isNull() || k.toString().isEmpty())
            return QVariant();
        return k;
    };
    // Writes nilai only for a valid key, so "no filter" stays distinct from a filter on id 0.
    auto angka = [&](TSortirPanel::NSortir jenis, std::optional<int>& nilai) {
        const QVariant k = kunci(jenis);
        if (k.isValid())
            nilai = k.toInt();
    };
    angka(TSortirPanel::srGudang, s.Gudang);
    angka(TSortirPanel::srMerk, s.Merk);
    angka(TSortirPanel::srTipe, s.Tipe);
    angka(TSortirPanel::srPelanggan, s.Pelanggan);
    // The item key stays text, unlike the other keys, which are converted to int.
    if (const QVariant k = kunci(TSortirPanel::srBarang); k.isValid())
        s.Barang = k.toString();
    angka(TSortirPanel::srKategori, s.Kategori);
    return s;
}

// Runs in a fixed order: the old result is closed, the new text set, its parameters bound, and
// only then is the query opened. Query is left open for the caller to read.
void SiapkanDaftarJual(TfrmDataJual& f, db::Query& Query) {
    db::Params p;
    Query.close();
    Query.setSql(
        SqlLaporanJual(NLaporanJual::ljDaftar, f.dtp1->date(), f.dtp2->date(), SortirDataJual(f), p));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        Query.setParam(it.key(), it.value());
    Query.open();
}

namespace {

constexpr int MenuReturJual = 26;
constexpr int MenuMarginKotor = 34;

} // namespace

void PasangLaporanJual(TfrmDataJual& f, QWidget* Panel, QBoxLayout* Lay) {
    // The action lambdas run long after this function has returned, so they capture this pointer
    // by value. The helpers that capture by reference, tombol and pasang, are used only during the
    // call.
    TfrmDataJual* w = &f;
    auto tombol = [&](QAction* a) {
        auto* b = new QPushButton(a->text(), Panel);
        // The button takes the action's name with its first character replaced by "btn":
        // _CetakDetail gives btnCetakDetail.
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(1));
        BindAction(b, a);
        Lay->addWidget(b);
        return b;
    };
    // A print needs the print right of the list's menu; the designers too.
    auto cetak = [w](NLaporanJual laporan, NShowReport mode) {
        if (!w->RightCetak) {
            ShowError(SAksesDitolak);
            return;
        }
        // A user without HakUmum gets the Khusus template. The right is read when the report runs,
        // not when the action is made.
        CetakLaporanJual(laporan, w->dtp1->date(), w->dtp2->date(), SortirDataJual(*w), mode, !w->HakUmum);
    };
    auto pasang = [&](const char* nama, const QString& teks, const QKeySequence& kunci, auto aksi) {
        QAction* a = f.NewAction(QString::fromLatin1(nama), teks, kunci);
        f.OnTrigger(a, aksi);
        return a;
    };
    QAction* detail = pasang("_CetakDetail", QStringLiteral("Cetak Detail"), QKeySequence(),
                             [cetak] { cetak(NLaporanJual::ljDetail, srPreview); });
    // The designer action gets no button here; it is reached by its key and runs through the same
    // right check as the preview.
    pasang("_LayoutCetakDetail", QStringLiteral("Layout Cetak Detail"),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9),
           [cetak] { cetak(NLaporanJual::ljDetail, srDesign); });
    tombol(detail);

    // The margin reports show costs: right 34 and a current sale.
    auto margin = [w](NLaporanJual laporan, NShowReport mode) {
        if (!HasRight(MenuMarginKotor, haCetak)) {
            ShowError(SAksesDitolak);
            return;
        }
        CetakLaporanJual(laporan, w->dtp1->date(), w->dtp2->date(), SortirDataJual(*w), mode);
    };
    auto* pm = new QMenu(&f);
    pm->setObjectName(QStringLiteral("pmMarginKotor"));
    pm->addAction(pasang("_CetakMarginKotor", QStringLiteral("Cetak Margin Kotor"), QKeySequence(),
                         [margin] { margin(NLaporanJual::ljMargin, srPreview); }));
    pm->addAction(pasang("_CetakMarginKotorPerGrup", QStringLiteral("Cetak Margin Kotor Per Grup"),
                         QKeySequence(), [margin] { margin(NLaporanJual::ljMarginPerGrup, srPreview); }));
    pm->addAction(pasang("_CetakMKTanpaTT", QStringLiteral("Cetak Margin Kotor Tanpa Tukar Tambah"),
                         QKeySequence(), [margin] { margin(NLaporanJual::ljMarginTanpaTT, srPreview); }));
    pasang("_LayoutMarginKotor", QStringLiteral("Layout Margin Kotor"),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F8),
           [margin] { margin(NLaporanJual::ljMargin, srDesign); });
    pasang("_LayoutMarginKotorPerGrup", QStringLiteral("Layout Margin Kotor Per Grup"),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7),
           [margin] { margin(NLaporanJual::ljMarginPerGrup, srDesign); });
    pasang("_LayoutMKTanpaTT", QStringLiteral("Layout Margin Kotor Tanpa Tukar Tambah"), QKeySequence(),
           [margin] { margin(NLaporanJual::ljMarginTanpaTT, srDesign); });
    auto* btnMargin = new QPushButton(QStringLiteral("Cetak Margin Kotor"), Panel);
    btnMargin->setObjectName(QStringLiteral("btnCetakMarginKotor"));
    Lay->addWidget(btnMargin);
    f.OnClick(btnMargin, [pm] { pm->popup(QCursor::pos()); });
    // Enables the margin button only with the print right and at least one row in the open list.
    // The menu actions do not depend on this state, because margin checks the right again when
    // they run.
    auto aktif = [w, btnMargin] {
        btnMargin->setEnabled(HasRight(MenuMarginKotor, haCetak) && w->qryDaftar->isOpen() &&
                              !w->qryDaftar->isEmpty());
    };
    // The row count can change through opening, row changes or a move of the current row, so all
    // three signals refresh the button. With btnMargin as context the connections end when the
    // button is destroyed.
    QObject::connect(w->qryDaftar, &db::Query::currentChanged, btnMargin, aktif);
    QObject::connect(w->qryDaftar, &db::Query::rowsChanged, btnMargin, aktif);
    QObject::connect(w->qryDaftar, &db::Query::opened, btnMargin, aktif);
    // Sets the first state, as no signal may arrive before the user sees the button.
    aktif();

    // The item rating: every sale of the period, whatever the sort filters.
    auto* urutan = new QGroupBox(QStringLiteral("Urutan"), Panel);
    urutan->setObjectName(QStringLiteral("rgUrutan"));
    auto* hu = new QHBoxLayout(urutan);
    auto* asc = new QRadioButton(QStringLiteral("ASC"), urutan);
    asc->setObjectName(QStringLiteral("rbAsc"));
    auto* desc = new QRadioButton(QStringLiteral("DESC"), urutan);
    desc->setObjectName(QStringLiteral("rbDesc"));
    // DESC is the default, so asc is unchecked and the rating is called with Naik false until the
    // cashier picks ASC.
    desc->setChecked(true);
    hu->addWidget(asc);
    hu->addWidget(desc);
    Lay->addWidget(urutan);
    auto* limit = new QSpinBox(Panel);
    limit->setObjectName(QStringLiteral("edtLimit"));
    // The box starts at 0, which prints all items until a limit is entered.
    limit->setRange(0, 1000000);
    Lay->addWidget(limit);
    auto rating = [w, asc, limit](NShowReport mode) {
        if (!w->RightCetak) {
            ShowError(SAksesDitolak);
            return;
        }
        CetakRatingBarang(w->dtp1->date(), w->dtp2->date(), asc->isChecked(), limit->value(), mode);
    };
    tombol(pasang("_CetakRating", QStringLiteral("Rating Barang"), QKeySequence(),
                  [rating] { rating(srPreview); }));
    pasang("_LayoutCetakRating", QStringLiteral("Layout Rating Barang"),
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5), [rating] { rating(srDesign); });

    // A new return of the current sale.
    f._Retur->setVisible(true);
    f.OnTrigger(f._Retur, [w] {
        if (!HasRight(MenuReturJual, haTambah)) {
            ShowError(SAksesDitolak);
            return;
        }
        // Without a current row there is no sale to return, so the action ends silently.
        if (!w->qryDaftar->isOpen() || w->qryDaftar->isEmpty())
            return;
        // The sale number is read before the return window opens. After a save the callback
        // triggers the list's filter action, so the list is queried again with the same settings.
        ShowReturJual(QString(), w->qryDaftar->value(QStringLiteral("nonota")).toString(),
                      [w] { w->_Filter->trigger(); });
    });
    tombol(f._Retur);
}
