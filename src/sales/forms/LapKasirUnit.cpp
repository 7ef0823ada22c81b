/*
 * Fills the window that closes a cashier's shift, lets the cashier correct it, and saves it. Lap
 * holds the closing and the widgets display it: clearing computes a new one, loading fetches a
 * stored one, and both then pass through Tampilkan. Typed cash amounts and the chosen receiver go
 * back into Lap at once, while the date is read from its field only on saving. Key tells the two
 * cases apart, null for a new closing and the stored number otherwise, and cancelling depends on
 * it.
 */
#include "sales/forms/LapKasirUnit.h"
#include "forms/EditAngka.h"
#include "forms/FormRows.h"
#include "platform/DisplayFormat.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int MenuLapKasir = 20;
constexpr int KindLapKasir = 15;

} // namespace

// Builds the widgets in code. The base constructor must already have made pnlTrans without a
// layout, since Qt refuses a second one, and pnlButton with one, since its layout is dereferenced
// below.
TfrmLapKasir::TfrmLapKasir(QWidget* parent) : TfrmTransaksi(parent) {
    setObjectName(QStringLiteral("frmLapKasir"));
    setWindowTitle(QStringLiteral("Laporan Shift Kasir"));
    auto* v = new QVBoxLayout(pnlTrans);
    auto* atas = new QWidget(pnlTrans);
    TFormRows baris(atas, 4);
    dtpTanggal = new QDateTimeEdit(atas);
    dtpTanggal->setObjectName(QStringLiteral("dtpTanggal"));
    dtpTanggal->setDisplayFormat(fmt::DateFormat + QStringLiteral(" HH:mm:ss"));
    baris.Add(QStringLiteral("Tanggal"), dtpTanggal);
    v->addWidget(atas);

    // Each call appends its box to v at once, so the order of the calls is the order on screen.
    auto grup = [&](const char* nama, const QString& judul) {
        auto* g = new QGroupBox(judul, pnlTrans);
        g->setObjectName(QString::fromLatin1(nama));
        v->addWidget(g);
        return g;
    };
    QGroupBox* sebelum = grup("grpSaldoSebelum", QStringLiteral("Saldo Sebelum"));
    TFormRows rs(sebelum, 4);
    edtSaldoSebelumCash = new TEditAngka(QStringLiteral("edtSaldoSebelumCash"), sebelum);
    edtSaldoSebelumNonCash = new TEditAngka(QStringLiteral("edtSaldoSebelumNonCash"), sebelum, true);
    edtSaldoSebelumPiutang = new TEditAngka(QStringLiteral("edtSaldoSebelumPiutang"), sebelum, true);
    rs.Add(QStringLiteral("Cash"), edtSaldoSebelumCash);
    rs.Add(QStringLiteral("Non Cash"), edtSaldoSebelumNonCash);
    rs.Add(QStringLiteral("Tempo (Piutang)"), edtSaldoSebelumPiutang);
    QGroupBox* transaksi = grup("grpSaldoTransaksi", QStringLiteral("Saldo Transaksi"));
    TFormRows rt(transaksi, 4);
    edtSaldoCash = new TEditAngka(QStringLiteral("edtSaldoCash"), transaksi, true);
    edtSaldoNonCash = new TEditAngka(QStringLiteral("edtSaldoNonCash"), transaksi, true);
    edtSaldoPiutang = new TEditAngka(QStringLiteral("edtSaldoPiutang"), transaksi, true);
    rt.Add(QStringLiteral("Cash"), edtSaldoCash);
    rt.Add(QStringLiteral("Non Cash"), edtSaldoNonCash);
    rt.Add(QStringLiteral("Tempo (Piutang)"), edtSaldoPiutang);

    auto* bawah = new QWidget(pnlTrans);
    TFormRows rb(bawah, 4);
    edtSaldoSebenarnya = new TEditAngka(QStringLiteral("edtSaldoSebenarnya"), bawah);
    rb.Add(QStringLiteral("Saldo (Cash) Asli"), edtSaldoSebenarnya);
    auto* user = new QWidget(bawah);
    auto* h = new QHBoxLayout(user);
    h->setContentsMargins(0, 0, 0, 0);
    edtUser = new QLineEdit(user);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    // The name changes only together with its id in SetUser; typing here would leave
    // Lap.UserDiberi pointing at somebody else.
    edtUser->setReadOnly(true);
    btnCariUser = new QToolButton(user);
    btnCariUser->setObjectName(QStringLiteral("btnCariUser"));
    btnCariUser->setText(QStringLiteral("..."));
    h->addWidget(edtUser);
    h->addWidget(btnCariUser);
    rb.Add(QStringLiteral("Diserahkan kepada"), user);
    v->addWidget(bawah);
    v->addStretch(1);

    chkCetak = new QCheckBox(QStringLiteral("Cetak"), pnlButton);
    chkCetak->setObjectName(QStringLiteral("chkCetak"));
    chkCetak->setChecked(true);
    pnlButton->layout()->addWidget(chkCetak);

    // What the cashier types replaces the amount kept; shown amounts stay exact.
    connect(edtSaldoSebelumCash, &QLineEdit::textEdited, this,
            [this] { Lap.SaldoSebelum.Cash = edtSaldoSebelumCash->Nilai(); });
    // textEdited fires for typing only, not for text set by code, so Tampilkan does not write
    // displayed figures back into Lap. The amounts without such a handler never change Lap.
    connect(edtSaldoSebenarnya, &QLineEdit::textEdited, this,
            [this] { Lap.SaldoSebenarnya = edtSaldoSebenarnya->Nilai(); });
    OnClick(btnCariUser, [this] { btnCariUserClick(); });
    SetHook(_OnClearForm, [this] { _OnClearFormExecute(); });
    SetHook(_OnLoad, [this] { _OnLoadExecute(); });
    resize(460, 480);
}

// Copies Lap to the widgets, one way. Call it after replacing Lap as a whole, or the fields keep
// showing the previous closing.
void TfrmLapKasir::Tampilkan() {
    dtpTanggal->setDateTime(Lap.Tanggal);
    edtSaldoSebelumCash->SetNilai(Lap.SaldoSebelum.Cash);
    edtSaldoSebelumNonCash->SetNilai(Lap.SaldoSebelum.NonCash);
    edtSaldoSebelumPiutang->SetNilai(Lap.SaldoSebelum.Piutang);
    edtSaldoCash->SetNilai(Lap.SaldoTransaksi.Cash);
    edtSaldoNonCash->SetNilai(Lap.SaldoTransaksi.NonCash);
    edtSaldoPiutang->SetNilai(Lap.SaldoTransaksi.Piutang);
    edtSaldoSebenarnya->SetNilai(Lap.SaldoSebenarnya);
    edtUser->setText(Lap.NamaUserDiberi);
}

void TfrmLapKasir::_OnClearFormExecute() {
    // The shift closes at the server's time: the sums are those of that moment and
    // stay so while the window is open.
    Lap = HitungLapKasir(Connection(), CurrentUser.IdUser, KsDB->ServerTime());
    Key = QVariant();
    Tampilkan();
    // Reset last, so that filling the fields above cannot leave the window marked as holding
    // input.
    InputStarted = false;
}

void TfrmLapKasir::_OnLoadExecute() {
    const std::optional<TLapKasir> l = MuatLapKasir(Connection(), Key.toInt(), KsDB->ServerTime());
    if (!l) {
        // Nothing stored for this key: the window becomes a new closing with a null Key.
        _OnClearFormExecute();
        return;
    }
    // From here the window's key is the closing's own number, never the user's.
    Lap = *l;
    Key = Lap.Id;
    Tampilkan();
}

void TfrmLapKasir::SetUser(const QVariant& id, const QString& nama) {
    // A null or non-numeric id becomes 0, which btnSimpanClick rejects as no receiver chosen.
    Lap.UserDiberi = id.toInt();
    Lap.NamaUserDiberi = nama;
    edtUser->setText(nama);
}

void TfrmLapKasir::btnCariUserClick() {
    if (!PilihUser)
        return;
    const auto [id, nama] = PilihUser(edtUser->text());
    // A null id means no choice was made, and the earlier receiver stays.
    if (!id.isNull())
        SetUser(id, nama);
}

void TfrmLapKasir::btnSimpanClick() {
    if (!CheckRequired(btnCariUser, QStringLiteral("Diberikan kepada"), Lap.UserDiberi <= 0))
        return;
    // Works on a copy, so a failed save leaves Lap as it was for another try. The user logged in
    // is written as the closing's user, also when a stored closing is saved again.
    TLapKasir l = Lap;
    l.IdUser = CurrentUser.IdUser;
    l.Tanggal = dtpTanggal->dateTime();
    TSaveStep step;
    // Captures the copy by value, so the write does not depend on this function's locals.
    step.Write = [l](db::Connection& c) { return QVariant(SimpanLapKasir(c, l)); };
    step.SavedMessage = QStringLiteral("Pelunasan berhasil disimpan");
    step.Print = chkCetak->isChecked();
    step.PrintKind = KindLapKasir;
    step.PrintMode = srPreview;
    step.StayOpen = true; // closes after the save, without the after-save action
    if (Save(step))
        SetModalResult(mrOk);
}

// Without input the window just closes. With input, and after confirmation, a stored closing
// closes too, but a new one stays open and is computed again at the current server time, so its
// sums may differ from those shown before.
void TfrmLapKasir::btnBatalClick() {
    if (!InputStarted) {
        SetModalResult(mrCancel);
        return;
    }
    if (!Confirm(SBatalkanTransaksi))
        return;
    if (!Key.isNull())
        SetModalResult(mrCancel);
    else
        _OnClearFormExecute();
}

int ShowLapKasir(const QVariant& Key, std::function<void()> OnAfterSaved) {
    // Runs before the new window is created; afterwards it would match that window as well.
    CloseFormsByClass(QStringLiteral("TfrmLapKasir"), nullptr, false);
    return TfrmTransaksi::OpenWithAfterSaved([] { return TfrmBase::Create<TfrmLapKasir>(); }, MenuLapKasir,
                                             Key, std::move(OnAfterSaved));
}
