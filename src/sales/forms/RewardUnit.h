#pragma once
// TfrmReward: the rewards catalogue (free items and amounts off the bill), edited
// as a whole in the window's own table and saved in one go.
#include "forms/TransaksiForm.h"

class TJenisReward;
class QLabel;
class QRadioButton;
namespace db {
class EditGrid;
class Query;
} // namespace db

class TfrmReward : public TfrmTransaksi {
    Q_OBJECT
public:
    explicit TfrmReward(QWidget* parent = nullptr);
    void FormCreate() override;
    void btnSimpanClick() override;
    void btnBatalClick() override { SetModalResult(mrCancel); }

    void _OnClearFormExecute();
    void rgJenisClick(const QString& Jenis); // "Gratis" or "Diskon Nominal"
    QString Jenis() const;
    void _caribarangExecute();
    void HapusBaris(); // Delete: the current row, by its id

    TJenisReward* rgJenis;
    QRadioButton *rbGratis, *rbDiskon;
    db::EditGrid* dbgTemp;
    db::Query* qryTemp;
    QLabel* lblKeterangan;
    QAction* _caribarang;

private:
    bool m_mengatur = false;
};

// The editor (menu "Poin"): the right to add without a key, to edit with one.
int ShowReward(const QVariant& Key = {}, std::function<void()> OnAfterSaved = {});
