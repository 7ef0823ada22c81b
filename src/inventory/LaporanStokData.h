#pragma once
// The statements of the stock windows: the stock report (final stock, stock per
// date), the stock card and the item activity. Plain values in, SQL text out; the
// windows, tests and benchmarks run the same text.
#include <QDate>
#include <QString>
#include <QVariant>

// " AND (1=1 OR col=key) " when Semua, else " AND (1=0 OR col=key) ": the "all"
// boxes of the stock windows. Kunci is the key as a finished SQL literal.
QString SyaratPilihan(bool Semua, const QString& Kolom, const QString& Kunci);

// The choice of one "all" box and its lookup edit: the key as the user chose it
// (invalid: nothing chosen).
struct TPilihan {
    bool Semua = true;
    QVariant Kunci;
};
// Whether a chosen key is there at all (not null, not empty).
bool AdaPilihan(const QVariant& Kunci);
// The key as a quoted SQL text ("null" unquoted when nothing is chosen).
QString KunciTeks(const TPilihan& p);
// The key as an unquoted whole number ("null" when nothing is chosen).
QString KunciAngka(const TPilihan& p);

// ---- stock report ----

struct TOpsiStokAkhir {
    TPilihan Gudang, Kategori, Merk;
    bool TampilkanNol = true; // "Tampilkan Barang dg Total Stok <= 0"
    int MinStok = 0;          // "Tampilkan barang dg stok >"
};
// One row per item and warehouse of its running stock (the warehouse condition in
// the join, so a chosen warehouse keeps every item), one row without warehouse for
// an item without such a row.
QString SqlStokAkhir(const TOpsiStokAkhir& Opsi);

// The stock of every open item ("barang", not closed) as of day D rebuilt from the
// cost layers open on D, their slices up to D and the shortfall of D (taken off
// the item's first row, ROW_NUMBER 1 by layer date and number). Fifo: one row per
// layer (at least one per item); otherwise one row per item with the stock summed
// and the item's last cost.
QString SqlStokPertanggal(const QDate& D, bool Fifo, bool TampilkanNol);

// ---- stock card ----

// The panel filter's choices; a condition is present while its box is ticked and
// its edit holds a choice.
struct TSortirKartuStok {
    bool Gudang = false;
    QVariant IdGudang;
    bool Kategori = false;
    QVariant IdKategori;
    bool Merk = false;
    QVariant IdMerk;
    bool Tipe = false;
    QVariant IdTipe;
    bool Jenis = false;
    int JenisTransaksi = 1; // 1..10
    bool Barang = false;
    QString KodeBarang;
};
// The six conditions in the order warehouse, brand, type, kind, item, category.
QString SyaratSortirKartuStok(const TSortirKartuStok& s);
// The period condition: tanggal from D1 (inclusive) to the day after D2
// (exclusive), so that the last day counts whole.
QString SyaratPeriode(const QString& Kolom, const QDate& D1, const QDate& D2);
// The balance before D1 of each item and warehouse with rows in D1..D2: columns
// kodebarang, idgudang, stokawal (from the kept monthly balances by key where they
// stand for the card). AwalBulan: the balance before the first day of D1's month
// instead (without the month's rows before D1).
QString SqlStokAwalKartu(const QDate& D1, const QDate& D2, bool AwalBulan = false);
// The list: every stock-card row of the period with its item, warehouse, kind
// and adjustment type, and the balance of its item and warehouse before D1
// (`stokawal`, once per pair, from the kept monthly balances by key). Panel: with
// the panel's conditions and order; otherwise the period order.
QString SqlKartuStok(const QDate& D1, const QDate& D2, const TSortirKartuStok* Panel);
// The print's second dataset "KartuStok": one row per item and warehouse of the
// period under the panel's conditions.
QString SqlKartuStokCetak(const QDate& D1, const QDate& D2, const TSortirKartuStok& Panel);
// The sales lines of the period for the sales detail layout.
QString SqlCetakDetailJual(const QDate& D1, const QDate& D2, const TSortirKartuStok& Panel);

// ---- item activity ----

struct TOpsiAktifitas {
    TPilihan Gudang, Kategori, Barang, Merk, Tipe;
};
// Layers, slices and shortfalls dated D1..D2 under one set of column names.
QString SqlAktifitasBarang(const QDate& D1, const QDate& D2, const TOpsiAktifitas& Opsi);

// ---- stock report by category ----

// The stock of every open item ("barang", not closed) per storage place
// (`barang_stok`, narrowed by Gudang) with its card balance up to day D
// (`total_stok`, summed once per place), beside the place's open layers with what
// is left of them (`stok`: received less consumed and settled). Fifo: one row per
// open layer (at least one per place); otherwise one row per item with both sums
// over its places, the places' names joined and the item's last cost.
QString SqlStokPerkategori(const QDate& D, bool Fifo, const TPilihan& Gudang);
