#pragma once
// The item editor's grids live in connection-local temporary tables, one per
// grid; these functions create, fill, change and read them, so the editor's save
// gets plain values (TBarang) and the same steps can be tested without windows.
#include "masterdata/BarangSimpan.h"
#include "platform/DbConnection.h"
#include <QString>
#include <vector>

// Creates the five tables when missing and empties them: barang_hargatemp,
// barang_satuantemp, barang_stoktemp, barang_harga_pelanggantemp, stoktakingtemp.
void BuatTabelTempBarang(db::Connection& conn);
// The editor's temporary tables: name and CREATE statement of each.
struct TTabelTempBarang {
    QString Nama, Buat;
};
const std::vector<TTabelTempBarang>& TabelTempBarang();
// Puts a loaded item's levels, conversion units, warehouses (with their running
// stock) and customer prices into the emptied tables.
void IsiTabelTempBarang(db::Connection& conn, const TBarang& Barang);
// The "Harga" tab: levels 1 to 16, keeping the rows already there.
void IsiLevelHarga(db::Connection& conn);
// The "Stok Awal" tab: every warehouse of "Penyimpanan" it does not list yet.
void SalinGudangKeStokAwal(db::Connection& conn);
// A new base unit: every customer price row moves to it.
void GantiSatuanHargaPelanggan(db::Connection& conn, int IdSatuan, const QString& Satuan);
// "Masukkan list semua pelanggan": every customer at price 0 in the base unit,
// keeping the rows already there.
void TambahSemuaPelanggan(db::Connection& conn, int IdSatuan, const QString& Satuan);
// One customer, in the base unit, unless the grid lists the customer already.
void TambahHargaPelanggan(db::Connection& conn, int IdPelanggan, const QString& Nama, int IdSatuan,
                          const QString& Satuan);

struct TPelangganRingkas {
    int IdPelanggan = 0;
    QString Nama;
};
// The customers whose name contains the trimmed text (case ignored).
std::vector<TPelangganRingkas> CariPelangganNama(db::Connection& conn, const QString& Teks);

// Reads the five tables into the item's levels, conversion units, warehouses,
// customer prices and opening stock.
void BacaTabelTempBarang(db::Connection& conn, TBarang& Barang);
