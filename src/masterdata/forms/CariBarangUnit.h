#pragma once
// The item lookup windows: list windows in lookup mode, each made for one modal
// choice and freed after it. The document windows call the four operations below
// with a typed filter; the statements and records are BarangData's.
#include "forms/DataForm.h"
#include "masterdata/BarangData.h"
#include <functional>

constexpr int MenuBarang = 15;
constexpr int MenuPenjualanBarang = 24; // who may see selling prices
constexpr int MenuPoin = 39;

// Opens the item editor (Null key: a new item) with an after-save action: the item
// editor's opener unless replaced; while empty the lookup's "Tambah" stays disabled.
using TTambahBarangHook = std::function<void(const QVariant& Key, std::function<void()> OnAfterSaved)>;
extern TTambahBarangHook HookTambahBarang;

// The grid columns and keys the item lookups share; the statement comes from the
// operation that opens the window.
class TfrmCariBarang : public TfrmData {
    Q_OBJECT
public:
    explicit TfrmCariBarang(QWidget* parent = nullptr, QObject* owner = nullptr);
    void FormCreate() override;
    void dsDaftarDataChange(int field = -1) override;
    void _InsertExecute() override;
    // Puts the statement and its bound values into the list (not yet read).
    void SetStatement(const QString& sql, const db::Params& params);
};

// The customer-price lookup: the same grid, no buttons.
class TfrmCariBarangHargaPelanggan : public TfrmCariBarang {
    Q_OBJECT
public:
    using TfrmCariBarang::TfrmCariBarang;
    void FormCreate() override;
};

// The lines of one sale or purchase.
class TfrmCariBarangTransaksi : public TfrmCariBarang {
    Q_OBJECT
public:
    using TfrmCariBarang::TfrmCariBarang;
    void FormCreate() override;
};

// The rewards of the point catalogue.
class TfrmCariItemPoin : public TfrmCariBarang {
    Q_OBJECT
public:
    using TfrmCariBarang::TfrmCariBarang;
    void FormCreate() override;
};

// Each returns the chosen row, or a record with an empty key (a Null id for a
// reward) when the window closed without a choice or the list could not be read.
TDataBarang CariBarang(const QString& Keyword, const TFilterBarang& Filter = {});
TDataBarang CariBarangHargaPelanggan(const QString& Keyword, const TFilterBarang& Filter = {});
TDataBarangTransaksi CariBarangTransaksi(const QString& Keyword, NSumberTransaksi Sumber,
                                         const QString& NoDokumen, const TFilterBarang& Filter = {});
TDataItemPoin CariItemPoin(const QString& Keyword, const TFilterItemPoin& Filter = {});
