/*
 * Keeps a list of documents and the lines of its current row in step, and runs the posting and
 * delete steps on that row. A subclass builds the lines query and the actions first, because each
 * row change reads the row's flags, sets the posting action and then loads the lines by document
 * number. Posting and deleting take the subclass's own database work as callbacks, show its
 * failures and re-read the list either way. The right found in AturHak is kept in HakUmum, which
 * later decides whether amounts are hidden.
 */
#include "forms/DataDokumenForm.h"
#include "forms/DaftarKolom.h"
#include "platform/DbError.h"
#include "units/KsComponents.h"
#include "units/KsDBModuleForms.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/KsUserAccess.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QPushButton>

TfrmDataDokumen::TfrmDataDokumen(QWidget* parent, QObject* owner) : TfrmDataDtlOpt(parent, owner) {}

db::Query* TfrmDataDokumen::BuatDetail(const QString& ObjectName, const QString& Sql,
                                       const QString& KeyField) {
    m_detail = new db::Query(KsDB ? KsDB->FDBCon : nullptr, true, this);
    m_detail->setObjectName(ObjectName);
    m_detail->setSql(Sql);
    // One name serves twice: it is the column read from the list in NoDokumen and the parameter
    // set on the lines query in BacaDetail, so both must use it.
    m_detailKey = KeyField;
    DBGridEh2 = new db::Grid(pnlGrid);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setQuery(m_detail);
    DBGridEh2->setReadOnly(true);
    DBGridEh2->setRowIndicator(true);
    dbgDaftar->setBottomWidget(DBGridEh2);
    return m_detail;
}

void TfrmDataDokumen::BuatAksi(const QString& Tambah, const QString& FieldProses) {
    m_fieldProses = FieldProses;
    _Insert->setText(Tambah);
    _Insert->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    // The same action object under a second name, so a change made through _Ubah also shows on
    // _Edit.
    _Ubah = _Edit;
    _Ubah->setText(QStringLiteral("&Ubah"));
    _Ubah->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    _Hapus = _Delete;
    _Hapus->setText(QStringLiteral("&Hapus"));
    _Hapus->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    _Posting = NewAction(QStringLiteral("_Posting"), QStringLiteral("&Posting"),
                         QKeySequence(Qt::CTRL | Qt::Key_F5));
    OnAction(_Posting, [this] { _PostingExecute(); });
    _Retur = NewAction(QStringLiteral("_Retur"), QStringLiteral("&Retur"), QKeySequence());
}

QPushButton* TfrmDataDokumen::BuatTombolPosting() {
    btnPosting = new QPushButton(pnlOption->pnlOptButton);
    btnPosting->setObjectName(QStringLiteral("btnPosting"));
    return btnPosting;
}

void TfrmDataDokumen::IkutiPosting() {
    // Needs BuatAksi and BuatTombolPosting to have run, as it uses both objects. The button copies
    // the action and its click only triggers the action, so the handler is bound once, on the
    // action.
    auto ikut = [this] {
        btnPosting->setText(_Posting->text());
        btnPosting->setEnabled(_Posting->isEnabled());
    };
    connect(_Posting, &QAction::changed, btnPosting, ikut);
    connect(btnPosting, &QPushButton::clicked, _Posting, &QAction::trigger);
    ikut();
}

void TfrmDataDokumen::AturHak(int MenuUmum, int MenuKhusus, const QString& ReportUmum,
                              const QString& ReportKhusus, db::Query* Laporan, const QString& Alias) {
    HakUmum = HasRight(MenuUmum, haStatus);
    SetRights(HakUmum ? MenuUmum : MenuKhusus);
    SetReport(ReportPath + (HakUmum ? ReportUmum : ReportKhusus), QStringLiteral("Laporan"));
    if (Report)
        Report->AddDataset(Laporan, Alias);
}

void TfrmDataDokumen::SembunyikanHarga(const QStringList& KolomDetail) {
    // HakUmum starts as false, so AturHak must run first or the columns are hidden from everyone.
    // Both grids must exist by then too.
    if (HakUmum)
        return;
    daftar::Tampilkan(dbgDaftar, {QStringLiteral("disktotal"), QStringLiteral("tempo")}, false);
    daftar::Tampilkan(DBGridEh2, KolomDetail, false);
}

void TfrmDataDokumen::FormShow() {
    TfrmDataDtlOpt::FormShow();
    if (!m_akuntansi) {
        // Set before the call, so the connection step is started at most once per window, even if
        // it throws or the window is shown again.
        m_akuntansi = true;
        HubungkanAkuntansi();
    }
}

int TfrmDataDokumen::MenuDaftar(int MenuUmum, int MenuKhusus) {
    return HasRight(MenuUmum, haStatus) ? MenuUmum : MenuKhusus;
}

void TfrmDataDokumen::TampilkanDaftar(const QString& ClassName, int MenuUmum, int MenuKhusus,
                                      const std::function<TfrmData*()>& Create) {
    if (!HasRight(MenuUmum, haStatus) && !HasRight(MenuKhusus, haStatus)) {
        ShowError(SAksesDitolak);
        return;
    }
    ShowList(ClassName, MenuDaftar(MenuUmum, MenuKhusus), Create);
}

bool TfrmDataDokumen::AdaBaris() const {
    return qryDaftar->isOpen() && !qryDaftar->isEmpty() && qryDaftar->recNo() >= 0;
}

QString TfrmDataDokumen::NoDokumen() const {
    return qryDaftar->asString(m_detailKey);
}

void TfrmDataDokumen::BacaDetail() {
    const QString no = AdaBaris() ? NoDokumen() : QString();
    // Row events that stay on the same document cost no query. The isOpen test still lets a later
    // call try again when the lines did not open.
    if (no == m_noDetail && m_detail->isOpen())
        return;
    m_noDetail = no;
    m_detail->close();
    m_detail->setParam(m_detailKey, no);
    m_detail->open();
}

void TfrmDataDokumen::dsDaftarDataChange(int field) {
    TfrmDataDtlOpt::dsDaftarDataChange(field);
    const bool ada = AdaBaris();
    const bool posting = ada && qryDaftar->asInteger(QStringLiteral("posting")) == 1;
    // Blocks only unposting: posting 1 with retur 1 gives a disabled "&Unposting", while posting 0
    // with retur 1 leaves "&Posting" enabled. Without a row all flags are false and the action is
    // disabled.
    const bool diproses = ada && (qryDaftar->asInteger(QStringLiteral("retur")) == 1 ||
                                  qryDaftar->asInteger(m_fieldProses) == 1);
    AturAksiBaris(ada, posting);
    _Posting->setText(posting ? QStringLiteral("&Unposting") : QStringLiteral("&Posting"));
    _Posting->setEnabled(ada && !(posting && diproses));
    if (Showing() || isVisible())
        BacaDetail();
}

void TfrmDataDokumen::JalankanPosting(bool Boleh, const TToggle& Toggle, const TJurnal& Jurnal) {
    if (qryDaftar->isEmpty() || qryDaftar->recNo() < 0)
        return;
    if (!Boleh) {
        ShowError(SAksesDitolak);
        return;
    }
    db::Connection& conn = *qryDaftar->connection();
    // Taken before anything runs, so both callbacks work on the same document.
    const QString no = NoDokumen();
    // Stays empty when Toggle throws, which skips the journal step but not the refresh below.
    QString noJurnal;
    try {
        noJurnal = Toggle(conn, no, qryDaftar->asInteger(QStringLiteral("posting")) == 1);
    } catch (const std::exception& e) {
        ShowDBError(this, e);
    }
    // The journal goes after the store's commit; a failure leaves it recorded for
    // the pending-journal screen.
    if (!noJurnal.isEmpty()) {
        try {
            Jurnal(conn, no);
        } catch (const std::exception& e) {
            ShowDBError(this, e);
        }
    }
    RefreshQuery(qryDaftar, 0);
    // The number is usually unchanged here, so a plain BacaDetail would keep the old lines.
    BacaUlangDetail();
}

void TfrmDataDokumen::HapusDokumen(bool Boleh,
                                   const std::function<void(db::Connection&, const QString& No)>& Hapus) {
    if (!Boleh) {
        ShowError(SAksesDitolak);
        return;
    }
    // The empty test comes first, so no question is asked when there is nothing to delete.
    if (qryDaftar->isEmpty() || !Confirm(QStringLiteral("Yakin ingin menghapus data?")))
        return;
    try {
        Hapus(*qryDaftar->connection(), NoDokumen());
    } catch (const db::DbError& e) {
        ShowWarning(QStringLiteral("Terjadi kesalahan\r\n") + e.message() +
                    QStringLiteral("\r\nError Code : ") + QString::number(e.code()));
    } catch (const std::exception& e) {
        ShowDBError(this, e);
    }
    RefreshQuery(qryDaftar, 2);
}
