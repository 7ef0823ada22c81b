/*
 * Runs one search from the number of days in edtLama and shows the results in four grids, each fed
 * by its own query. ShowReminderHutangPiutang finds or makes the window, sets Caller, then runs
 * btnCariClick and BacaKadaluarsa before anything is shown. Caller has to be set before the
 * search, because an empty one lets the search close the window when both invoice lists are empty.
 * A false result from btnCariClick therefore means the window is on its way out and must not be
 * used further.
 */
#include "finance/forms/ReminderHutangPiutangUnit.h"
#include "finance/ReminderData.h"
#include "finance/forms/FinanceFormUnit.h"
#include "forms/DataForm.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/DisplayFormat.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Builds one titled box with a grid bound to q and adds it to the given layout. The query is still
// closed here; rows come only when a search opens it.
db::Grid* Kotak(QWidget* parent, QLayout* into, const QString& title, const char* name, db::Query* q,
                const QList<db::GridColumn>& columns) {
    auto* box = new QGroupBox(title, parent);
    auto* v = new QVBoxLayout(box);
    auto* g = new db::Grid(box);
    g->setObjectName(QLatin1String(name));
    g->setQuery(q);
    g->setColumns(columns);
    g->setFooterSimple(false);
    v->addWidget(g);
    into->addWidget(box);
    return g;
}

// Both invoice grids share this layout, and only the document number and party fields differ. The
// two queries must therefore return the same names for the other five columns, including
// "sisaHutang" on the receivable side.
QList<db::GridColumn> KolomFaktur(const QString& kunci, const QString& judulNo, const QString& pihak,
                                  const QString& judulPihak, const QString& judulTotal,
                                  const QString& judulSisa) {
    using C = db::GridColumn;
    const C sisa = KolomJumlah(QStringLiteral("sisaHutang"), judulSisa);
    C batas = Kolom(QStringLiteral("bataswaktu"), QStringLiteral("Batas Waktu (hari)"));
    batas.align = Qt::AlignRight | Qt::AlignVCenter;
    return {Kolom(kunci, judulNo),
            Kolom(pihak, judulPihak),
            Kolom(QStringLiteral("tanggal"), QStringLiteral("Tgl Transaksi")),
            Kolom(QStringLiteral("jatuhtempo"), QStringLiteral("Jatuh Tempo")),
            Kolom(QStringLiteral("total"), judulTotal),
            sisa,
            batas};
}

// Reruns a query with new text and values. The old parameters are cleared before the new ones are
// set, so none from an earlier search stays bound to the new statement.
void Buka(db::Query* q, const TSqlSaldo& s) {
    q->close();
    q->setSql(s.Sql);
    q->clearParams();
    for (auto it = s.Params.cbegin(); it != s.Params.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
}

// Adds up one column over all rows of an open query. Null values are skipped and negative ones
// reduce the sum: 150, null and -50 give 100. With no rows the result is a default Decimal.
Decimal Jumlah(const db::Query& q, const QString& field) {
    Decimal total;
    const int c = q.fieldIndex(field);
    for (int r = 0; r < q.rowCount(); ++r) {
        const QVariant v = q.value(r, c);
        if (!v.isNull())
            total += v.value<Decimal>();
    }
    return total;
}

} // namespace

TfrmReminderHutangPiutang::TfrmReminderHutangPiutang(QWidget* parent, QObject* owner)
    : TfrmBase(parent, owner) {
    setObjectName(QStringLiteral("frmReminderHutangPiutang"));
    setWindowTitle(QStringLiteral("Reminder"));
    db::Connection* c = KsDB->FDBCon;
    qryHutang = new db::Query(c, true, this);
    qryPiutang = new db::Query(c, true, this);
    qryKadaluarsa = new db::Query(c, true, this);
    qryStokLimit = new db::Query(c, true, this);

    auto* body = new QHBoxLayout;
    ClientLayout()->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left, 3);
    auto* bar = new QHBoxLayout;
    left->addLayout(bar);
    bar->addWidget(new QLabel(QStringLiteral("Lama JT"), this));
    edtLama = new QLineEdit(QStringLiteral("3"), this);
    edtLama->setObjectName(QStringLiteral("edtLama"));
    // The validator limits what can be typed to 0 to 36500, but the field can still be left empty,
    // which btnCariClick reads as 0 days.
    edtLama->setValidator(new QIntValidator(0, 36500, edtLama));
    edtLama->setMaximumWidth(60);
    bar->addWidget(edtLama);
    bar->addWidget(new QLabel(QStringLiteral("hari"), this));
    btnCari = new QPushButton(QStringLiteral("Cari"), this);
    btnCari->setObjectName(QStringLiteral("btnCari"));
    bar->addWidget(btnCari);
    bar->addWidget(new QLabel(QStringLiteral("Total Hutang"), this));
    edtHutang = new QLineEdit(this);
    edtHutang->setObjectName(QStringLiteral("edtHutang"));
    edtHutang->setReadOnly(true);
    bar->addWidget(edtHutang);
    bar->addWidget(new QLabel(QStringLiteral("Total Piutang"), this));
    edtPiutang = new QLineEdit(this);
    edtPiutang->setObjectName(QStringLiteral("edtPiutang"));
    edtPiutang->setReadOnly(true);
    bar->addWidget(edtPiutang);
    bar->addStretch(1);
    dbgHutang = Kotak(this, left, QStringLiteral(">> Hutang"), "dbgHutang", qryHutang,
                      KolomFaktur(QStringLiteral("nofaktur"), QStringLiteral("No.Pembelian"),
                                  QStringLiteral("namasupplier"), QStringLiteral("Supplier"),
                                  QStringLiteral("Total Pembelian"), QStringLiteral("Sisa Hutang")));
    dbgPiutang = Kotak(this, left, QStringLiteral(">> Piutang"), "dbgPiutang", qryPiutang,
                       KolomFaktur(QStringLiteral("nonota"), QStringLiteral("No.Penjualan"),
                                   QStringLiteral("namapelanggan"), QStringLiteral("Pelanggan"),
                                   QStringLiteral("Total Penjualan"), QStringLiteral("Sisa Piutang")));
    auto* right = new QVBoxLayout;
    // The stretch factors 3 and 2 give the invoice side about three fifths of the width and the
    // stock side two fifths.
    body->addLayout(right, 2);
    using C = db::GridColumn;
    dbgKadaluarsa = Kotak(this, right, QStringLiteral("Barang Kadaluarsa"), "dbgKadaluarsa", qryKadaluarsa,
                          {Kolom(QStringLiteral("kode"), QStringLiteral("Kode Barang")),
                           Kolom(QStringLiteral("nama"), QStringLiteral("Nama Barang")),
                           Kolom(QStringLiteral("tanggal"), QStringLiteral("Tgl Penyesuaian / Beli")),
                           Kolom(QStringLiteral("kadaluarsa"), QStringLiteral("Kadaluarsa|Tanggal")),
                           Kolom(QStringLiteral("harisebelumexp"), QStringLiteral("Kadaluarsa|Sisa Hari"))});
    dbgStokLimit = Kotak(this, right, QStringLiteral("Stok Limit"), "dbgStokLimit", qryStokLimit,
                         {Kolom(QStringLiteral("kode"), QStringLiteral("Kode Barang")),
                          Kolom(QStringLiteral("nama"), QStringLiteral("Nama Barang")),
                          Kolom(QStringLiteral("totalstok"), QStringLiteral("Stok"))});
    OnClick(btnCari, [this] { btnCariClick(); });
}

void TfrmReminderHutangPiutang::FormShow() {
    TfrmBase::FormShow();
    edtLama->setFocus();
}

// Enter in the days field searches instead of moving to the next control. Returning true keeps the
// key from FormKeyPress, which would move the focus on. It is returned even when the search fails,
// as RunHandler has already reported the error.
bool TfrmReminderHutangPiutang::FormKeyDown(QKeyEvent* event) {
    if (focusWidget() == edtLama && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        RunHandler(this, [this] {
            // Focus goes back to the field only if the window is still open after the search.
            if (btnCariClick())
                edtLama->setFocus();
        });
        return true;
    }
    return TfrmBase::FormKeyDown(event);
}

// Reads both invoice lists up to the limit day, then their totals, then the stock list. The expiry
// list is not touched, as it does not depend on the number of days.
bool TfrmReminderHutangPiutang::btnCariClick() {
    // The limit day is the computer's, as the user counts the days from today.
    const QDate batas = ComputerToday().addDays(edtLama->text().toInt());
    Buka(qryHutang, SqlJatuhTempo(SisiHutang(), batas));
    Buka(qryPiutang, SqlJatuhTempo(SisiPiutang(), batas));
    // The totals are summed from the rows just fetched, so both queries must be open by now.
    HitungTotalHutang();
    HitungTotalPiutang();
    // After sign-in the window stays only when something is due (an overdue and
    // an overpaid invoice summing to 0 still are).
    if (Caller.isEmpty() && qryHutang->isEmpty() && qryPiutang->isEmpty()) {
        // This also applies to later searches in a window opened with an empty Caller. Closing
        // takes the window off the list of open forms at once but frees it later, so returning
        // from here still works.
        close();
        return false;
    }
    // Closed before the setting is looked at: when SqlStokLimit yields no statement, the grid
    // stays empty instead of keeping rows from an earlier search.
    qryStokLimit->close();
    if (const auto s = SqlStokLimit(Pengaturan[pgStokLimit]))
        Buka(qryStokLimit, *s);
    return true;
}

// Called once per opening by ShowReminderHutangPiutang, after the search has decided that the
// window stays. The search button does not refresh this list.
void TfrmReminderHutangPiutang::BacaKadaluarsa() {
    qryKadaluarsa->close();
    qryKadaluarsa->setSql(SqlKadaluarsa());
    qryKadaluarsa->open();
}

void TfrmReminderHutangPiutang::HitungTotalHutang() {
    TotalHutang = Jumlah(*qryHutang, QStringLiteral("sisaHutang"));
    edtHutang->setText(fmt::amount(TotalHutang));
}

// The receivable query names its open amount "sisaHutang" too, so the field name here is the same
// as for the payables.
void TfrmReminderHutangPiutang::HitungTotalPiutang() {
    TotalPiutang = Jumlah(*qryPiutang, QStringLiteral("sisaHutang"));
    edtPiutang->setText(fmt::amount(TotalPiutang));
}

void ShowReminderHutangPiutang(const QString& caller) {
    // The right is checked before a window is made or a query runs.
    if (!HasRight(32, haStatus)) {
        ShowError(SAksesDitolak);
        return;
    }
    // A window leaves the list of open forms as soon as it closes, so one that is closing but not
    // yet freed is not picked up here.
    auto* frm =
        qobject_cast<TfrmReminderHutangPiutang*>(FindForm(QStringLiteral("TfrmReminderHutangPiutang")));
    if (!frm)
        frm = TfrmBase::Create<TfrmReminderHutangPiutang>();
    frm->Caller = caller;
    SetTitleFromMenuAction(frm, "_Reminder");
    if (!frm->btnCariClick())
        return;
    frm->BacaKadaluarsa();
    if (caller == QLatin1String("MenuUtama")) {
        // The state is set before the window joins the main window's area: it is only remembered
        // here, and ShowMdiChild applies it when it creates the child window.
        frm->SetWindowState(Qt::WindowMaximized);
        frm->ShowMdiChild();
    } else {
        frm->show();
        frm->raise();
    }
    // A reused window that is already visible gets no new show event, so FormShow would not put
    // the focus here.
    frm->edtLama->setFocus();
}
