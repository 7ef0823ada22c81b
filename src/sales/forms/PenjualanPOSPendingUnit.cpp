/*
 * Shows the signed-in user's parked carts in a modal dialog and carries out the choice confirmed
 * with Enter: list them, park the current cart, delete them all, or take one back. The constructor
 * links two grids, so that moving in the upper list re-reads the lines below it. FormKeyPress
 * sends Enter to the handler of the control that has the focus. The handlers change the caller's
 * own cart through a reference, which must therefore outlive the dialog. Parking, deleting and
 * taking back all end in btnBatalClick, which runs the caller's callback and closes.
 */
#include "sales/forms/PenjualanPOSPendingUnit.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "sales/PendingPOS.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TfrmPenjualanPOSPending::TfrmPenjualanPOSPending(int IdPelanggan, std::vector<TBarisPOS>& Keranjang,
                                                 std::function<void()> OnClose, QWidget* parent)
    : TfrmTransaksi(parent), m_idPelanggan(IdPelanggan), m_keranjang(Keranjang),
      m_onClose(std::move(OnClose)) {
    setObjectName(QStringLiteral("frmPenjualanPOSPending"));
    setWindowTitle(QStringLiteral("Penjualan POS - Pending"));
    SetTitle(pnlTitle, QStringLiteral("Penjualan POS - Pending"));
    auto* lay = new QVBoxLayout(pnlTrans);
    auto* pilihan = new QGroupBox(pnlTrans);
    auto* lp = new QHBoxLayout(pilihan);
    rbLihatPending = new QRadioButton(QStringLiteral("LIHAT PENDING"), pilihan);
    rbLihatPending->setObjectName(QStringLiteral("rbLihatPending"));
    rbEntryBaru = new QRadioButton(QStringLiteral("ENTRY PENDING BARU"), pilihan);
    rbEntryBaru->setObjectName(QStringLiteral("rbEntryBaru"));
    rbHapusPending = new QRadioButton(QStringLiteral("HAPUS SEMUA PENDING"), pilihan);
    rbHapusPending->setObjectName(QStringLiteral("rbHapusPending"));
    for (QRadioButton* r : {rbLihatPending, rbEntryBaru, rbHapusPending})
        lp->addWidget(r);
    lay->addWidget(pilihan);
    lay->addWidget(new QLabel(QStringLiteral("Lihat Pending Ke :  (ENTER Ambil Pending)"), pnlTrans));

    qryList = new db::Query(&Connection(), true, this);
    // The LEFT JOIN keeps a parked cart in the list even when its customer row is missing; its
    // customer name is then empty.
    qryList->setSql(
        QStringLiteral("SELECT p.pendingke, p.tanggal, c.nama AS namapelanggan FROM pending p "
                       "LEFT JOIN pelanggan c ON c.idpelanggan = p.idpelanggan WHERE p.iduser = :user "
                       "ORDER BY p.pendingke"));
    dbgListAcc = new db::Grid(pnlTrans);
    dbgListAcc->setObjectName(QStringLiteral("dbgListAcc"));
    dbgListAcc->setQuery(qryList);
    dbgListAcc->setColumns({{QStringLiteral("pendingke"), QStringLiteral("No.Pending")},
                            {QStringLiteral("tanggal"), QStringLiteral("Tanggal")},
                            {QStringLiteral("namapelanggan"), QStringLiteral("Pelanggan")}});
    dbgListAcc->setToolTip(QStringLiteral("(ENTER Ambil Pending)"));
    lay->addWidget(dbgListAcc, 1);

    qryDetail = new db::Query(&Connection(), true, this);
    // The join back to pending ties the lines to the user as well as to the number, so a number
    // that belongs to another user brings up nothing.
    qryDetail->setSql(QStringLiteral("SELECT d.kodebarang, d.namabarang, d.qty, d.satuan, d.harga, d.diskon "
                                     "FROM pending_dtl d JOIN pending p ON p.pendingke = d.pendingke "
                                     "WHERE d.pendingke = :ke AND p.iduser = :user ORDER BY d.nourut"));
    dbgDetailAcc = new db::Grid(pnlTrans);
    dbgDetailAcc->setObjectName(QStringLiteral("dbgDetailAcc"));
    dbgDetailAcc->setQuery(qryDetail);
    const bool harga = HasRight(20, haStatus);
    dbgDetailAcc->setColumns({{QStringLiteral("kodebarang"), QStringLiteral("Kode Barang")},
                              {QStringLiteral("namabarang"), QStringLiteral("Nama Barang")},
                              {QStringLiteral("qty"), QStringLiteral("Qty")},
                              {QStringLiteral("satuan"), QStringLiteral("Satuan")},
                              {QStringLiteral("harga"), QStringLiteral("Harga"), harga},
                              {QStringLiteral("diskon"), QStringLiteral("Diskon"), harga}});
    lay->addWidget(dbgDetailAcc, 1);
    connect(qryList, &db::Query::currentChanged, this, [this] { BacaDetail(); });
    // There is no save step here: each choice takes effect as soon as Enter is pressed on it.
    btnSimpan->hide();
    resize(640, 480);
}

void TfrmPenjualanPOSPending::FormCreate() {
    TfrmTransaksi::FormCreate();
    rbLihatPending->setChecked(true);
    rbLihatPending->setFocus();
}

// Rebinds and reopens the lines for the current row of the list. With an empty list the number
// bound is 0, because there is no row to read one from.
void TfrmPenjualanPOSPending::BacaDetail() {
    qryDetail->close();
    qryDetail->setParam(QStringLiteral("ke"),
                        qryList->isEmpty() ? 0 : qryList->value(QStringLiteral("pendingke")));
    qryDetail->setParam(QStringLiteral("user"), CurrentUser.IdUser);
    qryDetail->open();
}

// Only Enter without a modifier is handled here; other keys, and Enter on any other control, go to
// the base. The list is tested with isAncestorOf because the focus sits on a widget inside the
// grid, not on the grid itself.
bool TfrmPenjualanPOSPending::FormKeyPress(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers() != Qt::NoModifier)
        return TfrmTransaksi::FormKeyPress(event);
    QWidget* f = focusWidget();
    if (f == rbLihatPending)
        rbLihatPendingKeyPress();
    else if (f == rbEntryBaru)
        rbEntryBaruKeyPress();
    else if (f == rbHapusPending)
        rbHapusPendingKeyPress();
    else if (dbgListAcc->isAncestorOf(f))
        dbgListAccKeyPress();
    else
        return TfrmTransaksi::FormKeyPress(event);
    return true;
}

// The list is read here and not when the window opens, so another Enter on this choice also
// refreshes it. The focus then moves to the list, where the next Enter takes the current cart.
void TfrmPenjualanPOSPending::rbLihatPendingKeyPress() {
    rbLihatPending->setChecked(true);
    qryList->close();
    qryList->setParam(QStringLiteral("user"), CurrentUser.IdUser);
    qryList->open();
    BacaDetail();
    dbgListAcc->view()->setFocus();
}

void TfrmPenjualanPOSPending::rbEntryBaruKeyPress() {
    rbEntryBaru->setChecked(true);
    if (m_keranjang.empty()) {
        ShowWarning(SDetailPendingTidakAda);
        rbLihatPending->setFocus();
        return;
    }
    // The cart is emptied only after the parking call has returned; if that throws, the lines are
    // still in the caller's cart.
    ParkirKeranjang(Connection(), CurrentUser.IdUser, m_idPelanggan, KsDB->ServerTime(), m_keranjang);
    m_keranjang.clear();
    btnBatalClick();
}

void TfrmPenjualanPOSPending::rbHapusPendingKeyPress() {
    rbHapusPending->setChecked(true);
    HapusSemuaPending(Connection(), CurrentUser.IdUser);
    btnBatalClick();
}

// A parked cart without lines is refused just like an empty list, so taking it cannot replace the
// current cart with nothing.
void TfrmPenjualanPOSPending::dbgListAccKeyPress() {
    if (qryList->isEmpty() || qryDetail->isEmpty()) {
        ShowWarning(SPendingKosong);
        return;
    }
    // The cart is replaced only once the parked one is really taken.
    std::vector<TBarisPOS> baris =
        AmbilKeranjang(Connection(), qryList->value(QStringLiteral("pendingke")).toInt(), CurrentUser.IdUser);
    m_keranjang = std::move(baris);
    btnBatalClick();
}

// The callback runs before the dialog is closed, and an empty one is skipped.
void TfrmPenjualanPOSPending::btnBatalClick() {
    if (m_onClose)
        m_onClose();
    SetModalResult(mrCancel);
}

// The delete right on either of the two menus is enough; without both, no window is created and
// the cart stays untouched.
void ShowPenjualanPOSPending(int IdPelanggan, std::vector<TBarisPOS>& Keranjang,
                             std::function<void()> OnClose) {
    if (!HasRight(20, haHapus) && !HasRight(21, haHapus)) {
        ShowError(QStringLiteral("Anda tidak diperkenankan mengakses menu ini"));
        return;
    }
    auto* f = TfrmBase::Create<TfrmPenjualanPOSPending>(IdPelanggan, Keranjang, std::move(OnClose));
    f->ShowModal();
}
