#pragma once
// TfrmPenyesuaianStokMinus: the negative-stock correction ("Penyesuaian Stok
// Minus", menu 47): every running stock below zero with a real quantity and a
// purchase price to state, saved as one type-2 stock adjustment that brings each
// to the real quantity counted at saving (PenyesuaianStokMinusData).
#include "forms/TransaksiForm.h"
#include <QVariant>
#include <functional>

class QLineEdit;
class QToolButton;
namespace db {
class Grid;
}

class TfrmPenyesuaianStokMinus : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmPenyesuaianStokMinus(QWidget* parent = nullptr);

    QLineEdit* edtKaryawan;
    QToolButton* btnCariKaryawan;
    QPushButton* btnSetZeroToAll; // "Set 0 Semua"
    QPushButton* btnAbsSemuaData; // "Nilai Absolut Semua"
    db::Grid* dbgData;
    db::Query* qryData;
    QAction* _LoadData;

    void FormCreate() override;
    void btnSimpanClick() override;
    void btnBatalClick() override;
    void btnSetZeroToAllClick();
    void btnAbsSemuaDataClick();
    void btnCariKaryawanClick();
};

// The main menu's opener (menu 47): the right to add (no key) or edit, then the
// window, cleared and loaded, modal.
void ShowPenyesuaianStokMinus(const QVariant& Key = {}, std::function<void()> AfterSave = {});
