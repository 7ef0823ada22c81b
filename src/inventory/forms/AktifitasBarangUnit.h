#pragma once
// TfrmAktifitasBarang: the item activity ("Aktifitas Barang", menu 18): every cost
// layer made, every slice taken from one and every issue without stock of a
// period, narrowed by warehouse, category, item, brand and type. Read-only.
#include "forms/DataTransForm.h"
#include "masterdata/BarangData.h"
#include <functional>

class TOpsiPilihan;

// The item lookup the stock windows open (keyword, typed filter); a record with
// an empty code when nothing was chosen. The application installs it.
inline std::function<TDataBarang(const QString& keyword, const TFilterBarang& filter)> CariBarangStok;

class TfrmAktifitasBarang : public TfrmDataTrans {
    Q_OBJECT
public:
    explicit TfrmAktifitasBarang(QWidget* parent = nullptr);

    TOpsiPilihan* pnlOptGudang;
    TOpsiPilihan* pnlKategori;
    TOpsiPilihan* pnlOptMerk;
    TOpsiPilihan* pnlOptTipe;
    TOpsiPilihan* pnlOptBarang;

    void FormCreate() override;
    void _FilterExecute() override;
};

// The main menu's opener: right 18, one window, the filter run.
void ShowAktifitasBarang();
