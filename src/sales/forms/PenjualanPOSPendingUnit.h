#pragma once
// TfrmPenjualanPOSPending: the cashier's held carts: park the cart, list the
// user's parked carts with their lines, take one back into the cart, or delete
// them all. Handed the screen's cart itself.
#include "forms/TransaksiForm.h"
#include "sales/PenjualanPOSSimpan.h"
#include <functional>
#include <vector>

class QRadioButton;
namespace db {
class Grid;
class Query;
} // namespace db

class TfrmPenjualanPOSPending : public TfrmTransaksi {
    Q_OBJECT
public:
    TfrmPenjualanPOSPending(int IdPelanggan, std::vector<TBarisPOS>& Keranjang, std::function<void()> OnClose,
                            QWidget* parent = nullptr);
    void FormCreate() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void btnBatalClick() override;

    void rbLihatPendingKeyPress();
    void rbEntryBaruKeyPress();
    void rbHapusPendingKeyPress();
    void dbgListAccKeyPress(); // Enter: take the current cart back

    QRadioButton* rbLihatPending;
    QRadioButton* rbEntryBaru;
    QRadioButton* rbHapusPending;
    db::Grid* dbgListAcc;
    db::Grid* dbgDetailAcc;
    db::Query* qryList;
    db::Query* qryDetail;

private:
    void BacaDetail();
    int m_idPelanggan;
    std::vector<TBarisPOS>& m_keranjang;
    std::function<void()> m_onClose;
};

// Refused without the right to delete on the cashier menus (20 or 21).
void ShowPenjualanPOSPending(int IdPelanggan, std::vector<TBarisPOS>& Keranjang,
                             std::function<void()> OnClose);
