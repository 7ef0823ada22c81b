#pragma once
// The purchase windows' fixture: a store database with two items (A also in "dus"
// of 12), two suppliers, a warehouse, an employee, every right granted and the
// clocks set; no purchase or return outlives its test.
#include "purchasing/PembelianUnit.h"
#include "support/EntryWindows.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <gtest/gtest.h>

namespace beliform {

inline const QDate TGL(2026, 5, 4);
constexpr int PCS = 1, DUS = 2;

// A purchase dated TGL by employee 1 into warehouse 1, without lines yet.
inline TBeli KepalaBeli(int termin, int supplier = 1) {
    TBeli b;
    b.Tanggal = TGL;
    b.IdSupplier = supplier;
    b.IdKaryawan = 1;
    b.IdGudang = 1;
    b.IdTermin = termin;
    return b;
}
inline TBarisBeli BarisBeli(const char* kode, int qty, int satuan, int harga) {
    TBarisBeli l;
    l.KodeBarang = QString::fromLatin1(kode);
    l.Qty = Decimal(qty);
    l.IdSatuan = satuan;
    l.HargaBeli = Decimal(harga);
    return l;
}

class BeliFormTest : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    QList<QPointer<QWidget>> opened;
    db::Connection* conn = nullptr;

    void SetUp() override {
        storefixture::Install();
        conn = KsDB->FDBCon;
        conn->execute("SET FOREIGN_KEY_CHECKS = 0");
        for (const char* t : {"kartu_stok", "stokakhir", "barang_hpp", "barang_hpp_pakai", "barang_hpp_minus",
                              "returbeli_detail", "returbeli", "belidetail", "beli", "barang_satuan",
                              "barang", "satuan", "supplier"})
            conn->execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        conn->execute("SET FOREIGN_KEY_CHECKS = 1");
        storefixture::Seed(
            *conn,
            {"INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'DUS', 'dus')",
             "INSERT INTO supplier (idsupplier, nama, alamat) VALUES (1, 'Pemasok', 'Jl. Raya 1'), "
             "(2, 'Kedua', NULL)",
             "INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko') "
             "ON DUPLICATE KEY UPDATE asalgudang = VALUES(asalgudang)",
             "INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'K1', 'Budi') "
             "ON DUPLICATE KEY UPDATE nama = VALUES(nama)",
             "INSERT IGNORE INTO merk (idmerk, merk) VALUES (1, 'Wangi')",
             "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, idmerk, hargapokok) VALUES "
             "('A', 'A', 'Barang A', 'Barang', 1, 1, 10), ('B', 'B', 'Barang B', 'Barang', 1, NULL, 10)",
             "INSERT INTO barang_satuan (kodebarang, jumlahkonv, idsatuan_konv, jumlahasli, idsatuan_asli) "
             "VALUES ('A', 1, 2, 12, 1)"});
        EnsureNumbering(*conn);
        testsupport::SignInAllRights();
        CurrentUser.IdKaryawan = 1;
        KsDB->SetServerTime(QDateTime(TGL, QTime(9, 0)));
        SetComputerClock([] { return QDateTime(TGL, QTime(9, 0)); });
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
    }
    void TearDown() override {
        for (auto& w : opened)
            delete w.data();
        CloseAllForms();
        testsupport::Settle();
        SetComputerClock({});
        db::Connection::setStatementObserver({});
    }
};

} // namespace beliform
