#pragma once
// The transfer list ("Data Mutasi Barang", menu 17): the transfers of a period with
// their lines; opens the transfer entry for a new or an unposted transfer, deletes
// unposted ones, posts and unposts, reprints the note (kind 4) and prints the list
// ("DataMutasiStok.fr3").
#include "forms/DataDtlEntriForm.h"

class TfrmDataMutasiBarang : public TfrmDataDtlEntri {
    Q_OBJECT
public:
    explicit TfrmDataMutasiBarang(QWidget* parent = nullptr);

    // qryLaporan: the list print's "MutasiStok"

    // Opens the transfer entry (empty key: new) with the list's filter as refresh
    // (replaceable for tests).
    static std::function<void(const QString& key, std::function<void()> refresh)> BukaEntri;

    void FormCreate() override;
    void _FilterExecute() override;
    void _InsertExecute() override;
    void _EditExecute() override;
    void _DeleteExecute() override;
    void _OnPrepareReportExecute() override;
};

void ShowDataMutasiBarang();
