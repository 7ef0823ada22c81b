#pragma once
// The sales return list ("Data Retur Jual", menu 26): the returns of a period with
// their lines; opens the return entry for a new or an unposted return, unposts and
// re-posts, deletes unposted ones, reprints the note (kind 5) and prints the list
// ("DataReturJual.fr3").
#include "forms/DataDtlEntriForm.h"

class TfrmDataReturJual : public TfrmDataDtlEntri {
    Q_OBJECT
public:
    explicit TfrmDataReturJual(QWidget* parent = nullptr);

    // qryLaporan: the list print's "ReturJual"

    // Opens the return entry (empty key: new) with the list's filter as refresh
    // (replaceable for tests).
    static std::function<void(const QString& key, std::function<void()> refresh)> BukaEntri;

    void FormCreate() override;
    void _FilterExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _OnPrepareReportExecute() override;
};

void ShowDataReturJual();
