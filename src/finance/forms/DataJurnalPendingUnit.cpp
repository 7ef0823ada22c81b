/*
 * Lists the documents of one source kind by their posting state and posts them into the accounting
 * database. Choosing a source sets the global SumberJurnal and filters; the filter hands the kind,
 * the posted flag and the period to a stored procedure. Both posting actions gather row keys and
 * meet in Posting, which runs PostingJurnal over the store and accounting connections, reads the
 * list again and only then shows the messages. A newly created window gets its first source, and
 * so its first list, from ShowDataJurnalPending.
 */
#include "finance/forms/DataJurnalPendingUnit.h"
#include "finance/forms/FinanceFormUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DbError.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// The filter and Posting both read this variable, so keys taken from the list are posted as the
// kind they were listed under. Changing it without filtering again would break that match.
NSumberJurnal SumberJurnal = sjPembelian;

namespace {
// The same number opens the window through ShowList and sets its rights in FormCreate, so both
// must keep using this constant.
constexpr int MenuDataJurnal = 36;

// The rows' keys, in list order, of the documents not yet journaled.
QStringList KunciBelum(const db::Query& q) {
    QStringList out;
    // The rows are read by number, which leaves the current row of the list where it is. A null
    // posted converts to 0 and counts as not journaled: rows 7 with 0, 8 with 1 and 9 with null
    // give the keys 7 and 9.
    const int id = q.fieldIndex(QStringLiteral("id")), posted = q.fieldIndex(QStringLiteral("posted"));
    for (int r = 0; r < q.rowCount(); ++r)
        if (q.value(r, posted).toInt() == 0)
            out << q.value(r, id).toString();
    return out;
}

// A store or accounting session lost under a posting is opened again (never under
// an open transaction: the posting's own guards have ended theirs), so the next try
// from the list goes through; the failure was told as every window tells it.
void SambungUlang() {
    // The try stands inside the loop so that a store connection that cannot be reopened does not
    // keep the accounting connection from being tried.
    for (db::Connection* c : {KsDB->FDBCon, KsDB->FAkCon})
        try {
            c->reopenIfLost();
        } catch (const std::exception&) {
            // The server is still away: the next posting tells it again.
        }
}
} // namespace

TfrmDataJurnalPending::TfrmDataJurnalPending(QWidget* parent, QObject* owner) : TfrmDataTrans(parent, owner) {
    setProperty("formClassName", QStringLiteral("TfrmDataJurnalPending"));
    setObjectName(QStringLiteral("frmDataJurnalPending"));
    setWindowTitle(QStringLiteral("Data Jurnal"));
    // The five parameters are filled by _FilterExecute before each read.
    qryDaftar->setSql(QStringLiteral("CALL `datajurnalpending`(:nama, :posted, :bytanggal, :tgl1, :tgl2)"));

    using C = db::GridColumn;
    C posted = Kolom(QStringLiteral("posted"), QStringLiteral("Posting"));
    posted.checkBox = true;
    dbgDaftar->setColumns({Kolom(QStringLiteral("tanggal"), QStringLiteral("Tanggal")),
                           Kolom(QStringLiteral("nomor"), QStringLiteral("Nomor Nota")),
                           Kolom(QStringLiteral("keterangan"), QStringLiteral("Keterangan")),
                           Kolom(QStringLiteral("nominal"), QStringLiteral("Nominal")), posted,
                           Kolom(QStringLiteral("nojurnal"), QStringLiteral("No Jurnal"))});

    // The source menu, the radio group and the buttons, top to bottom.
    auto* body = qobject_cast<QVBoxLayout*>(pnlOption->pnlOptButton->parentWidget()->layout());
    btnPilihSumber = new QToolButton(pnlOption->pnlOptButton->parentWidget());
    btnPilihSumber->setObjectName(QStringLiteral("btnPilihSumber"));
    btnPilihSumber->setText(QStringLiteral("Pilih sumber transaksi"));
    btnPilihSumber->setPopupMode(QToolButton::InstantPopup);
    btnPilihSumber->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnPilihSumber->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnPilihSumber->setFocusPolicy(Qt::StrongFocus);
    pmSumber = new QMenu(btnPilihSumber);
    pmSumber->setObjectName(QStringLiteral("pmSumber"));
    // Each entry carries its source kind as the action's data, and one handler serves them all by
    // reading it back. A new source needs only another call here.
    const auto entri = [this](const char* name, const char* caption, NSumberJurnal kind) {
        QAction* a = pmSumber->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setData(int(kind));
        connect(a, &QAction::triggered, this, [this, a] { mniPilihSumberClick(a); });
        return a;
    };
    mniPembelian = entri("mniPembelian", "Pembelian", sjPembelian);
    mniPenjualan = entri("mniPenjualan", "Penjualan", sjPenjualan);
    mniPembayaranHutang = entri("mniPembayaranHutang", "Pembayaran Hutang Dagang", sjPembayaranHutang);
    mniPenerimaanPiutang = entri("mniPenerimaanPiutang", "Penerimaan Piutang", sjPenerimaanPiutang);
    mniPenyesuaianStok = entri("mniPenyesuaianStok", "Penyesuaian Stok", sjPenyesuaianStok);
    mniReturBeli = entri("mniReturBeli", "Retur Beli", sjReturBeli);
    mniReturJual = entri("mniReturJual", "Retur Jual", sjReturJual);
    // Zero stands for no kind of its own, and mniPilihSumberClick leaves SumberJurnal unchanged
    // for it. FormCreate hides and disables this entry.
    mniPersediaanAwal = entri("mniPersediaanAwal", "Persediaan Awal", NSumberJurnal(0));
    pmSumber->addSeparator();
    mniArusKas = entri("mniArusKas", "Arus Kas", sjArusKas);
    btnPilihSumber->setMenu(pmSumber);
    // Positions 0 here and 1 for the radio group put both above whatever the option panel already
    // holds.
    body->insertWidget(0, btnPilihSumber);

    rgOptFilter = new QGroupBox(QStringLiteral("Tampilkan data "), pnlOption->pnlOptButton->parentWidget());
    rgOptFilter->setObjectName(QStringLiteral("rgOptFilter"));
    auto* rv = new QVBoxLayout(rgOptFilter);
    rbBelum = new QRadioButton(QStringLiteral("Belum diposting ke akuntansi per tanggal"), rgOptFilter);
    rbSudah = new QRadioButton(QStringLiteral("Sudah diposting ke akuntansi per tanggal"), rgOptFilter);
    rbSemuaBelum = new QRadioButton(QStringLiteral("Semua data yang BELUM diposting"), rgOptFilter);
    for (QRadioButton* r : {rbBelum, rbSudah, rbSemuaBelum}) {
        rv->addWidget(r);
        OnClick(r, [this] { rgOptFilterClick(); });
    }
    rbBelum->setChecked(true);
    body->insertWidget(1, rgOptFilter);

    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("Posting"), QKeySequence());
    _PostingSemua =
        NewAction(QStringLiteral("_PostingSemua"), QStringLiteral("Posting SEMUA data"), QKeySequence());
    _Unposting = NewAction(QStringLiteral("_Unposting"), QStringLiteral("Unposting"), QKeySequence());
    _IsiOtomatis = NewAction(QStringLiteral("_IsiOtomatis"), QStringLiteral("Isi Otomatis sesuai setting"),
                             QKeySequence());
    _Unposting->setVisible(false);
    _IsiOtomatis->setVisible(false);
    OnAction(_Posting, [this] { _PostingExecute(); });
    OnAction(_PostingSemua, [this] { _PostingSemuaExecute(); });
    pmDaftar->addAction(_Posting);

    for (QPushButton* b : {pnlOption->btnOptTambah, pnlOption->btnOptLihat, pnlOption->btnOptUbah,
                           pnlOption->btnOptHapus, pnlOption->btnOptReprint, pnlOption->btnOptCetak})
        b->hide();
    // Hiding the buttons alone would leave these actions within reach of menus and shortcuts; an
    // invisible QAction cannot be chosen by either.
    for (QAction* a : {_Insert, _Edit, _Delete, _Lihat, _Layout, _Reprint, _LayoutNota})
        a->setVisible(false);
    auto* grid = static_cast<QGridLayout*>(pnlOption->pnlOptButton->layout());
    int row = 0;
    for (QAction* a : {_Posting, _PostingSemua}) {
        auto* b = new QPushButton(pnlOption->pnlOptButton);
        b->setObjectName(QStringLiteral("btn") + a->objectName().mid(1));
        BindAction(b, a);
        // Each button spans both columns of the grid. After the two of them row is 2, which is
        // where the progress bar goes.
        grid->addWidget(b, row++, 0, 1, 2);
    }
    pbPosting = new QProgressBar(pnlOption->pnlOptButton);
    pbPosting->setObjectName(QStringLiteral("pbPosting"));
    pbPosting->hide();
    grid->addWidget(pbPosting, row, 0, 1, 2);
}

void TfrmDataJurnalPending::FormCreate() {
    SetRights(MenuDataJurnal);
    TfrmDataTrans::FormCreate();
    SetTitleFromMenuAction(this, "_DataJurnal");
    // Edition 2 shows the purchase, payment, receipt and return sources. Sales and cash flow are
    // not touched here and stay visible in the other editions as well.
    const bool lengkap = Edition == 2;
    for (QAction* a : {mniPembelian, mniPembayaranHutang, mniPenerimaanPiutang, mniReturBeli, mniReturJual})
        a->setVisible(lengkap);
    // These two are out of reach in every edition, by sight and by state.
    for (QAction* a : {mniPenyesuaianStok, mniPersediaanAwal}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
}

void TfrmDataJurnalPending::FormShow() {
    TfrmDataTrans::FormShow();
    HubungkanAkuntansi();
    // Without the accounting connection the upkeep below is skipped, while the window itself stays
    // open and can still list documents from the store.
    if (!KsDB || !KsDB->FAkCon->isConnected())
        return;
    try {
        BuatSettingAkun(*KsDB->FDBCon);
        // Journals whose take-back failed earlier leave the accounting database now.
        UlangiJurnalBatal(*KsDB->FDBCon, *KsDB->FAkCon);
    } catch (const std::exception& e) {
        // An error in either step is shown and the window remains usable. When the first step
        // fails, the retry of the take-backs waits for the next show.
        ShowDBError(this, e);
    }
}

// 0 is not yet posted within the period, 1 is posted within the period and 2 is not yet posted on
// any date. With no button checked the result is 0.
int TfrmDataJurnalPending::OptFilter() const {
    return rbSudah->isChecked() ? 1 : rbSemuaBelum->isChecked() ? 2 : 0;
}

void TfrmDataJurnalPending::mniPilihSumberClick(QAction* entry) {
    const int kind = entry->data().toInt();
    // The kind must be stored before the filter is triggered, since _FilterExecute takes it from
    // the global and not from the entry.
    if (kind != 0)
        SumberJurnal = NSumberJurnal(kind);
    SetTitle(pnlTitle, QStringLiteral("          Data jurnal :: ") + entry->text());
    _Filter->trigger();
}

void TfrmDataJurnalPending::rgOptFilterClick() {
    // Choice 2 reads without a period, so the dates are hidden where they would have no effect.
    pnlOptTanggal->setVisible(OptFilter() != 2);
    _Filter->trigger();
}

void TfrmDataJurnalPending::_FilterExecute() {
    const int opt = OptFilter();
    qryDaftar->setParamMarker(QLatin1Char(':'));
    qryDaftar->setParam(QStringLiteral("nama"), NamaSumberJurnal(SumberJurnal));
    // The three choices become two flags, posted and bytanggal: 0 gives 0 and 1, 1 gives 1 and 1,
    // 2 gives 0 and 0. The dates are sent in all three cases because the call names them.
    qryDaftar->setParam(QStringLiteral("posted"), opt == 1 ? 1 : 0);
    qryDaftar->setParam(QStringLiteral("bytanggal"), opt == 2 ? 0 : 1);
    qryDaftar->setParam(QStringLiteral("tgl1"), dtp1->date());
    qryDaftar->setParam(QStringLiteral("tgl2"), dtp2->date());
    qryDaftar->close();
    RefreshQuery(qryDaftar, 0);
    dbgDaftar->setFocus();
}

void TfrmDataJurnalPending::dsDaftarDataChange(int field) {
    TfrmDataTrans::dsDaftarDataChange(field);
    // A row whose id is null counts as no document, and both actions are then disabled.
    const bool ada = HasRow() && !qryDaftar->isNull(QStringLiteral("id"));
    const bool posted = ada && qryDaftar->asInteger(QStringLiteral("posted")) != 0;
    _Posting->setEnabled(ada && !posted);
    _Unposting->setEnabled(ada && posted);
}

void TfrmDataJurnalPending::_PostingExecute() {
    if (!HasRow() || qryDaftar->isNull(QStringLiteral("id")))
        return;
    // The row is tested again here, so the method does not depend on the action having been
    // disabled for a posted document.
    if (qryDaftar->asInteger(QStringLiteral("posted")) == 1) {
        ShowWarning(QStringLiteral("Data sudah diposting ke jurnal"));
        return;
    }
    Posting({qryDaftar->asString(QStringLiteral("id"))}, false);
}

void TfrmDataJurnalPending::_PostingSemuaExecute() {
    if (!HasRow())
        return;
    // Rows already posted are left out, so in a mixed list only the rest is handed on.
    Posting(KunciBelum(*qryDaftar), true);
}

// Posting writes: the edit right of the menu. Every message shows after the
// transactions have ended; the list re-reads when anything was posted, keeping
// its row.
void TfrmDataJurnalPending::Posting(const QStringList& ids, bool semua) {
    if (!RightUbah) {
        ShowError(SAksesDitolak);
        return;
    }
    std::vector<THasilPosting> hasil;
    {
        // The override cursor is a stack in Qt, so each way out of this block has to restore it
        // exactly once.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        pbPosting->setRange(0, int(ids.size()));
        pbPosting->setValue(0);
        pbPosting->setVisible(semua);
        // A connection lost since the last attempt is brought back first, before any transaction
        // of this posting begins.
        SambungUlang();
        try {
            hasil = PostingJurnal(*KsDB->FDBCon, *KsDB->FAkCon, SumberJurnal, ids, CurrentUser.IdUser, semua,
                                  [this](qsizetype n) {
                                      pbPosting->setValue(int(n));
                                      // The posting holds the event loop, so an ordinary update
                                      // would wait until the end; repaint draws the bar at once.
                                      pbPosting->repaint();
                                  });
        } catch (const std::exception& e) {
            // The bar and the wait cursor are put away before the error is shown, so the user does
            // not answer a dialog under a busy cursor.
            pbPosting->hide();
            QApplication::restoreOverrideCursor();
            ShowDBError(this, e);
            SambungUlang();
            return;
        }
        pbPosting->hide();
        QApplication::restoreOverrideCursor();
    }
    // A lost connection can also come back as a failed result without an exception, so the
    // reconnect is tried on this path too.
    SambungUlang();
    QStringList peringatan;
    QString gagal;
    bool ada = false;
    // Skipped documents give each distinct message once, and of the failures only the first is
    // kept. Six posted, three skipped with two different texts and two failed lead to one re-read
    // and three warnings.
    for (const THasilPosting& h : hasil) {
        if (h.Hasil == NHasilPosting::hpPosted)
            ada = true;
        else if (h.Hasil == NHasilPosting::hpSkipped && !peringatan.contains(h.Pesan))
            peringatan << h.Pesan;
        else if (h.Hasil == NHasilPosting::hpFailed && gagal.isEmpty())
            gagal = h.Pesan;
    }
    // The list is read again before the dialogs open, so it already shows the new state behind
    // them.
    if (ada)
        RefreshQuery(qryDaftar, 0);
    for (const QString& p : peringatan)
        ShowWarning(p);
    if (!gagal.isEmpty())
        ShowWarning(gagal);
    else if (!semua && ada)
        ShowInfo(QStringLiteral("Data berhasil diposting"));
}

void ShowDataJurnalPending() {
    // This has to be asked before ShowList, which may create the window and would make the answer
    // always the same.
    const bool baru = !FindForm(QStringLiteral("TfrmDataJurnalPending"));
    TfrmData* f = ShowList(QStringLiteral("TfrmDataJurnalPending"), MenuDataJurnal,
                           [] { return new TfrmDataJurnalPending; });
    auto* j = qobject_cast<TfrmDataJurnalPending*>(f);
    // The cast gives null when ShowList returns no window. A window that was already open keeps
    // the source and filter its user had chosen.
    if (!j || !baru)
        return;
    // Outside edition 2 the purchase entry is hidden, so the window starts on sales there.
    j->mniPilihSumberClick(Edition == 2 ? j->mniPembelian : j->mniPenjualan);
}
