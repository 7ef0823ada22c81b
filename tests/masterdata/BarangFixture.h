#pragma once
// A store database made once per test program by the creation sequence, emptied
// of items and stock before every test and given a few units, categories,
// warehouses, brands, types and customers.
#include "masterdata/BarangSimpan.h"
#include "platform/DbConnection.h"
#include "platform/DbQuery.h"
#include "support/DecimalText.h"
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace barangtest {

constexpr int PCS = 1, BOX = 2, LUSIN = 3;  // units
constexpr int KAT_BARANG = 1, KAT_JASA = 2; // categories of tipe Barang / Jasa
constexpr int G1 = 1, G2 = 2, G3 = 3;       // warehouses

std::unique_ptr<db::Connection> Sambung();
void KosongkanData(db::Connection& c);

// A goods item ready to save: code, name, category, base unit PCS.
TBarang BarangBaru(const QString& kode, const QString& nama = QStringLiteral("Barang Uji"));
TPenyimpanBarang Penyimpan();

// The first column of the first row as text ("" when no row, "<null>" for NULL).
QString Nilai(db::Connection& c, const QString& sql);
// Every row, fields joined by "|".
QStringList Baris(db::Connection& c, const QString& sql);

class BarangTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    static db::Connection& conn() { return *s_conn; }
    static inline std::unique_ptr<db::Connection> s_conn;
};

} // namespace barangtest
