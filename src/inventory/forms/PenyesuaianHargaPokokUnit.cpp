/*
 * Runs the cost rebuild from a modal window that stays responsive meanwhile. The button handler
 * calls PenyesuaianHPP directly, and the progress callback moves the bars and processes pending
 * events, which lets a click on Batal get through. Two flags carry the state across those nested
 * calls: m_berjalan blocks a second run and closing, and m_batal decides what the callback
 * returns. Success, refusal, cancelling and failure each become one message, shown once the window
 * is usable again.
 */
#include "inventory/forms/PenyesuaianHargaPokokUnit.h"
#include "forms/PeriodPanel.h"
#include "inventory/HitungUlangHppUnit.h"
#include "platform/DbConnection.h"
#include "platform/DisplayFormat.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// A connection of the run's own on the store database.
std::unique_ptr<db::Connection> SambunganSendiri(const db::Connection& c) {
    // The settings go in before connect(), which needs them. If connecting throws, the unique_ptr
    // frees the half-built connection.
    auto n = std::make_unique<db::Connection>();
    n->setHostName(c.hostName());
    n->setPort(c.port());
    n->setUser(c.user());
    n->setPassword(c.password());
    n->setDatabase(c.database());
    n->connect();
    return n;
}

} // namespace

TfrmPenyesuaianHargaPokok::TfrmPenyesuaianHargaPokok(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmPenyesuaianHargaPokok"));
    setWindowTitle(QStringLiteral("Penyesuaian Harga Pokok"));
    auto* lay = new QVBoxLayout(pnlTrans);
    pnlPeriode = new TPeriodPanel(pnlTrans);
    pnlPeriode->setObjectName(QStringLiteral("pnlPeriode"));
    pnlPeriode->btnFilter->hide();
    dtp1 = pnlPeriode->dtp1;
    dtp2 = pnlPeriode->dtp2;
    dtp1->setDisplayFormat(fmt::DateFormat);
    dtp2->setDisplayFormat(fmt::DateFormat);
    lay->addWidget(pnlPeriode);
    btnPenyesuaianHPP = new QPushButton(QStringLiteral("Penyesuaian Harga Pokok"), pnlTrans);
    btnPenyesuaianHPP->setObjectName(QStringLiteral("btnPenyesuaianHPP"));
    btnPenyesuaianHPP->setAutoDefault(false);
    lay->addWidget(btnPenyesuaianHPP);
    pbLoading = new QProgressBar(pnlTrans);
    pbLoading->setObjectName(QStringLiteral("pbLoading"));
    pbLoadingDetail = new QProgressBar(pnlTrans);
    pbLoadingDetail->setObjectName(QStringLiteral("pbLoadingDetail"));
    lay->addWidget(pbLoading);
    lay->addWidget(pbLoadingDetail);
    lay->addStretch(1);
    pbLoading->hide();
    pbLoadingDetail->hide();
    OnClick(btnPenyesuaianHPP, [this] { btnPenyesuaianHPPClick(); });
}

void TfrmPenyesuaianHargaPokok::FormCreate() {
    TfrmTransaksi::FormCreate();
    SetTitle(pnlTitle, windowTitle());
    pnlPeriode->ApplyPeriod(TPeriodPanel::ThisMonth);
    btnSimpan->hide();
    btnBatal->setText(QStringLiteral("Batal"));
}

void TfrmPenyesuaianHargaPokok::btnBatalClick() {
    // While the run lasts, Batal (and Esc) stop it between two documents.
    if (m_berjalan) {
        // This is only a request: the callback returns false the next time it is called, and the
        // window stays open until the run has ended.
        m_batal = true;
        return;
    }
    SetModalResult(mrCancel);
}

bool TfrmPenyesuaianHargaPokok::FormCloseQuery() {
    if (m_berjalan) {
        // Closing is refused because the running callback still uses this window and its bars.
        m_batal = true;
        return false;
    }
    return TfrmTransaksi::FormCloseQuery();
}

void TfrmPenyesuaianHargaPokok::btnPenyesuaianHPPClick() {
    if (m_berjalan)
        return;
    const QDate dari = dtp1->date();
    QDate sampai = dtp2->date();
    // The run reaches the newest day holding documents or cost rows: the user sees
    // it before being asked.
    if (dari <= sampai) {
        // The later date is written back to dtp2, and the run reads it from there. It stays in the
        // field even when the user then declines.
        sampai = AkhirPenyesuaianHPP(Connection(), sampai);
        dtp2->setDate(sampai);
    }
    if (!Confirm(SPenyesuaianTanya))
        return;
    // Both flags must be set before the first callback. A m_batal left over from a cancelled run
    // would stop this one at once.
    m_berjalan = true;
    m_batal = false;
    btnPenyesuaianHPP->setEnabled(false);
    pnlPeriode->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString pesan = SPenyesuaianBerhasil;
    MessageKind jenis = MessageKind::Information;
    try {
        auto conn = SambunganSendiri(Connection());
        PenyesuaianHPP(*conn, dari, dtp2->date(), Pengaturan[pgHPP], [this](const TKemajuanHpp& k) {
            // With JumlahHari 5 and Hari 2 the range is 1 to 5 and the value 2. With no days the
            // upper end is raised to 1, so the range stays valid, and the bar is hidden.
            pbLoading->setRange(1, std::max(1, k.JumlahHari));
            pbLoading->setValue(k.Hari);
            pbLoading->setVisible(k.JumlahHari > 0);
            pbLoadingDetail->setVisible(k.JumlahDokumen > 0);
            if (k.JumlahDokumen > 0) {
                pbLoadingDetail->setRange(1, k.JumlahDokumen);
                pbLoadingDetail->setValue(std::max(1, k.Dokumen));
            }
            // Without this the window would not repaint and Batal would not react until the end.
            // It also lets other handlers run in the middle of the rebuild, hence the disabled
            // controls and the m_berjalan checks.
            QCoreApplication::processEvents();
            return !m_batal;
        });
    } catch (const EPenyesuaianBatal&) {
        pesan = SPenyesuaianDibatalkan;
        jenis = MessageKind::Warning;
    } catch (const EKsRefusal& e) {
        // A refusal carries a text meant for the user; other exceptions get the fixed failure text
        // below.
        pesan = e.message();
        jenis = MessageKind::Warning;
    } catch (const std::exception&) {
        pesan = SPenyesuaianGagal;
        jenis = MessageKind::Warning;
    }
    // The cursor, the controls and m_berjalan are restored before the message, so that the message
    // box does not show the wait cursor and the window can be closed afterwards.
    QApplication::restoreOverrideCursor();
    pbLoading->hide();
    pbLoadingDetail->hide();
    btnPenyesuaianHPP->setEnabled(true);
    pnlPeriode->setEnabled(true);
    m_berjalan = false;
    if (jenis == MessageKind::Information)
        ShowInfo(pesan);
    else
        ShowWarning(pesan);
}

void ShowPenyesuaianHargaPokok(const QVariant& Key, std::function<void()> OnAfterSaved) {
    TfrmTransaksi::OpenWithAfterSaved([] { return new TfrmPenyesuaianHargaPokok(); }, 46, Key,
                                      std::move(OnAfterSaved));
}
