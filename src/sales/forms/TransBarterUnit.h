#pragma once
// TfrmTransBarter: the items a counter sale can take in barter, and the default
// barter item of each sold item, edited in the window's tables and saved together.
#include "forms/TransaksiForm.h"

class QLabel;
class QTabWidget;
namespace db {
class EditGrid;
class Query;
} // namespace db

class TfrmTransBarter : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmTransBarter(QWidget* parent = nullptr);
    bool FormKeyDown(QKeyEvent* event) override;
    void btnSimpanClick() override;
    void btnBatalClick() override { SetModalResult(mrCancel); }

    void _OnClearFormExecute();
    void _CariBarangExecute(const QString& Keyword = {});       // F2: a barter item
    void _CariBarangJualExecute(const QString& Keyword = {});   // F3: the default row's sold item
    void _CariBarangBarterExecute(const QString& Keyword = {}); // F4: the default row's barter item

    QTabWidget* pgc;
    db::EditGrid* dbgBarangBarter;
    db::EditGrid* dbgTemp;
    db::Query* qryBarangBarter;
    db::Query* qryTemp;
    QLabel* lblHapus;
    QAction *_CariBarang, *_CariBarangJual, *_CariBarangBarter;

    static const QString SKodeBarangJualHarusDiisi; // "kodebarangjual harus diisi"

private:
    QString KodeJual() const; // the sold item of the current default row
    void HapusBaris(db::EditGrid* grid);
};

// The opener (menu "Barter"): the right to add without a key, to edit with one.
int ShowTransBarter(const QVariant& Key = {}, std::function<void()> OnAfterSaved = {});
