/*
 * Offers three stock reports in one window and prepares the data for the chosen one. Picking a
 * report runs mniPilihanClick, which stores the choice in Laporan, shows the option panels that
 * report uses and resets the filters. _PrepareDatasetExecute later reads Laporan and the options
 * to pair a layout file with its query. Showing the form selects the final stock report, so a
 * choice exists before the user makes one.
 */
#include "inventory/forms/LaporanStokUnit.h"
#include "forms/PeriodPanel.h"
#include "inventory/LaporanStokAkhir.h"
#include "inventory/LaporanStokData.h"
#include "inventory/forms/OpsiPilihan.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DisplayFormat.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Serves as the form's MenuNumber and as the right checked by ShowLaporanStok.
constexpr int MenuLaporanStok = 33;

} // namespace

TfrmLaporanStok::TfrmLaporanStok(QWidget* parent) : TfrmLap(parent) {
    setObjectName(QStringLiteral("frmLaporanStok"));
    setWindowTitle(QStringLiteral("Laporan Stok Barang"));
    MenuNumber = MenuLaporanStok;

    pnlOptHari = new QWidget(this);
    pnlOptHari->setObjectName(QStringLiteral("pnlOptHari"));
    // The grid has four columns: the label and date span all four, and the buttons below split
    // them 1 + 2 + 1.
    auto* g = new QGridLayout(pnlOptHari);
    g->addWidget(new QLabel(QStringLiteral("Tanggal"), pnlOptHari), 0, 0, 1, 4);
    dtpHari = new QDateEdit(pnlOptHari);
    dtpHari->setObjectName(QStringLiteral("dtpHari"));
    dtpHari->setCalendarPopup(true);
    dtpHari->setDisplayFormat(fmt::DateFormat);
    btnHariSebelum = new QToolButton(pnlOptHari);
    btnHariSebelum->setObjectName(QStringLiteral("btnHariSebelum"));
    btnHariIni = new QToolButton(pnlOptHari);
    btnHariIni->setObjectName(QStringLiteral("btnHariIni"));
    btnHariIni->setText(QStringLiteral("Hari Ini"));
    btnHariSesudah = new QToolButton(pnlOptHari);
    btnHariSesudah->setObjectName(QStringLiteral("btnHariSesudah"));
    g->addWidget(dtpHari, 1, 0, 1, 4);
    g->addWidget(btnHariSebelum, 2, 0);
    g->addWidget(btnHariIni, 2, 1, 1, 2);
    g->addWidget(btnHariSesudah, 2, 3);
    AddOptionPanel(pnlOptHari);
    OnClick(btnHariIni, [this] { dtpHari->setDate(ComputerToday()); });
    // Steps by calendar day, so going back from 1 March lands on the last day of February.
    OnClick(btnHariSebelum, [this] { dtpHari->setDate(dtpHari->date().addDays(-1)); });
    OnClick(btnHariSesudah, [this] { dtpHari->setDate(dtpHari->date().addDays(1)); });

    pnlOptGudang = new TOpsiPilihan(QStringLiteral("Tempat / Wadah"), QStringLiteral("Semua Tempat / Wadah"),
                                    QStringLiteral("chkOptAllGudang"), QStringLiteral("edtOptGudang"),
                                    QStringLiteral("btnOptCariGudang"), this);
    // The picker's record is reduced to the key and name the option panel works with; the category
    // and brand panels below do the same.
    pnlOptGudang->Pilih = [](const QString& k) {
        const TDataGudang d = PilihDataGudang(k);
        return TOpsiPilihan::THasil{d.idgudang, d.asalgudang};
    };
    pnlOptKategori = new TOpsiPilihan(QStringLiteral("Kategori"), QStringLiteral("Semua kategori"),
                                      QStringLiteral("chkSemuaKategori"), QStringLiteral("edtKategori"),
                                      QStringLiteral("btnCariKategori"), this);
    pnlOptKategori->Pilih = [](const QString& k) {
        const TDataKategoriBarang d = PilihDataKategoriBarang(k);
        return TOpsiPilihan::THasil{d.idkategori, d.kategori};
    };
    pnlOptMerk =
        new TOpsiPilihan(QStringLiteral("Merk"), QStringLiteral("Semua merk"), QStringLiteral("chkSemuaMerk"),
                         QStringLiteral("edtMerk"), QStringLiteral("btnCariMerk"), this);
    pnlOptMerk->Pilih = [](const QString& k) {
        const TDataMerk d = PilihDataMerk(k);
        return TOpsiPilihan::THasil{d.idmerk, d.merk};
    };
    for (TOpsiPilihan* p : {pnlOptGudang, pnlOptKategori, pnlOptMerk})
        AddOptionPanel(p);

    pnlOptDetail = new QWidget(this);
    pnlOptDetail->setObjectName(QStringLiteral("pnlOptDetail"));
    auto* d = new QGridLayout(pnlOptDetail);
    chkTampilNol = new QCheckBox(QStringLiteral("Tampilkan Barang dg Total Stok <= 0"), pnlOptDetail);
    chkTampilNol->setObjectName(QStringLiteral("chkTampilNol"));
    seMinStok = new QSpinBox(pnlOptDetail);
    seMinStok->setObjectName(QStringLiteral("seMinStok"));
    // A spin box allows 0 to 99 by default. The full int range lets the threshold be negative or
    // large, and its starting value stays 0.
    seMinStok->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    d->addWidget(chkTampilNol, 0, 0, 1, 2);
    d->addWidget(new QLabel(QStringLiteral("Tampilkan barang dg stok >"), pnlOptDetail), 1, 0);
    d->addWidget(seMinStok, 1, 1);
    AddOptionPanel(pnlOptDetail);

    // Each menu entry passes its own NLaporan value to the shared handler, so a new report needs
    // an entry here, a value in the enum and a case in _PrepareDatasetExecute.
    mniStokPertanggal =
        AddReport(QStringLiteral("Laporan History Barang"), [this] { mniPilihanClick(lpPertanggal); });
    mniStokPertanggal->setObjectName(QStringLiteral("mniStokPertanggal"));
    mniStokAkhir = AddReport(QStringLiteral("Laporan Stok Akhir"), [this] { mniPilihanClick(lpStokAkhir); });
    mniStokAkhir->setObjectName(QStringLiteral("mniStokAkhir"));
    mniStokPerkategori = AddReport(QStringLiteral("laporan Stok Akhir Berdasarkan Kategori"),
                                   [this] { mniPilihanClick(lpPerkategori); });
    mniStokPerkategori->setObjectName(QStringLiteral("mniStokPerkategori"));
}

void TfrmLaporanStok::FormCreate() {
    TfrmLap::FormCreate();
    SetGlyph(btnHariSebelum, 14);
    SetGlyph(btnHariSesudah, 15);
    for (TOpsiPilihan* p : {pnlOptGudang, pnlOptKategori, pnlOptMerk}) {
        SetGlyph(p->btn, 5);
        // The option fields start blank, after the inherited FormCreate has run.
        ClearEditValue(p->edt);
    }
    // Clicking the button sets today's date through the same handler the user's click takes.
    btnHariIni->click();
}

void TfrmLaporanStok::FormShow() {
    TfrmLap::FormShow();
    // Whenever FormShow runs, the final stock report becomes the choice again and its filters are
    // reset by mniPilihanClick.
    mniStokAkhir->trigger();
}

// Switches the window to one report. The period panel is hidden for all three, since two of them
// work on a single day and the final stock takes no date. The warehouse, category, brand and
// detail panels show for the final stock alone.
void TfrmLaporanStok::mniPilihanClick(NLaporan pilihan) {
    Laporan = pilihan;
    pnlOptTanggal->hide();
    pnlOptHari->setVisible(pilihan != lpStokAkhir);
    for (QWidget* w : std::initializer_list<QWidget*>{pnlOptGudang, pnlOptKategori, pnlOptMerk, pnlOptDetail})
        w->setVisible(pilihan == lpStokAkhir);
    // Resetting matters even for hidden panels, because other reports read them: the category
    // report takes pnlOptGudang's value and the history report takes chkTampilNol. Without this, a
    // warehouse picked for the final stock would silently narrow the category report.
    for (TOpsiPilihan* p : {pnlOptGudang, pnlOptKategori, pnlOptMerk})
        p->setSemua(true);
    chkTampilNol->setChecked(true);
}

void TfrmLaporanStok::_PrepareDatasetExecute() {
    // Cleared first, so that leaving early at a failed check leaves no dataset from an earlier run
    // on the report.
    Report->Dataset = nullptr;
    // Stops at the first panel that lacks a required choice, before the inherited preparation and
    // any query.
    for (TOpsiPilihan* p : {pnlOptGudang, pnlOptKategori, pnlOptMerk})
        if (!CheckRequired(p->btn, p->Judul(), p->Kosong()))
            return;
    TfrmLap::_PrepareDatasetExecute();
    SetReportAlias(QStringLiteral("LaporanStok"));
    // One flag picks both the layout and the SQL, which have to match. Under FIFO the history
    // report uses LapStokPertanggalFifo.fr3 and its query is built with fifo true; any other
    // setting takes the plain pair. The final stock report does not look at it.
    const bool fifo = Pengaturan[pgHPP] == QLatin1String("FIFO");
    switch (Laporan) {
    case lpPertanggal:
        SetReportFile(ReportPath + (fifo ? QStringLiteral("LapStokPertanggalFifo.fr3")
                                         : QStringLiteral("LapStokPertanggal.fr3")));
        // The checkbox is hidden for this report and was ticked by mniPilihanClick.
        OpenReportQuery(SqlStokPertanggal(dtpHari->date(), fifo, chkTampilNol->isChecked()));
        break;
    case lpStokAkhir: {
        SetReportFile(ReportPath + QStringLiteral("LapStokAkhir.fr3"));
        TOpsiStokAkhir o;
        o.Gudang = pnlOptGudang->Nilai();
        o.Kategori = pnlOptKategori->Nilai();
        o.Merk = pnlOptMerk->Nilai();
        o.TampilkanNol = chkTampilNol->isChecked();
        o.MinStok = seMinStok->value();
        // The final stock is filled by a function working on the query rather than by one SQL
        // text. The lambda refers to the local o, so it must run before this case ends.
        OpenReportRows([&o](db::Query& q) { BukaStokAkhir(q, o); });
        break;
    }
    case lpPerkategori:
        SetReportFile(ReportPath + (fifo ? QStringLiteral("LapStokPerkategoriFifo.fr3")
                                         : QStringLiteral("LapStokPerkategori.fr3")));
        // The day comes from the visible panel; the warehouse panel is hidden here and stands at
        // its reset state.
        OpenReportQuery(SqlStokPerkategori(dtpHari->date(), fifo, pnlOptGudang->Nilai()));
        break;
    default:
        // Reached while Laporan is still lpBelum. The dataset is cleared again because the
        // inherited preparation has run since the first time.
        Report->Dataset = nullptr;
        ShowWarning(QStringLiteral("Laporan belum dipilih"));
        break;
    }
}

// Refuses without the right; otherwise brings up the open window or creates one. Title and
// maximizing are applied just once, on creation.
void ShowLaporanStok() {
    if (!HasRight(MenuLaporanStok, haStatus)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return;
    }
    auto* f = FindForm<TfrmLaporanStok>();
    if (!f) {
        f = TfrmBase::Create<TfrmLaporanStok>();
        f->SetTitle(f->pnlTitle, f->windowTitle());
        f->SetWindowState(Qt::WindowMaximized);
    }
    f->ShowMdiChild();
}
