#pragma once
// The purchase return list ("Data Retur Beli", menu 27): the returns of a period
// with their lines; opens the return entry for a new or an unposted return, posts
// and unposts, deletes unposted returns, reprints the note (kind 6) and prints the
// list ("DataReturBeli.fr3"). Each action asks its own right on menu 27.
#include "forms/DataDtlEntriForm.h"

class TfrmDataReturBeli : public TfrmDataDtlEntri {
    Q_OBJECT
public:
    explicit TfrmDataReturBeli(QWidget* parent = nullptr);

    QAction* _Retur; // "&Retur Beli"
    QAction* _Ubah;
    QAction* _Hapus;
    // qryLaporan: the list print's "ReturBeli"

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

void ShowDataReturBeli();
