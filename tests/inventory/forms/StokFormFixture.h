/*
 * Writes purchases, sales and two-warehouse adjustments straight into the tables and runs the
 * program's posting on them, so tests work on running stock, cost layers and shortfalls that
 * posting produced. Each document helper keeps one order inside a single transaction: lock the
 * stock, insert the header, insert the lines, post, commit. StokFormTest empties the stock tables
 * and resets the global user, settings and clock before a test, then closes the windows after it.
 * A derived fixture calls the base SetUp first, because that step would wipe or override its own
 * preparation.
 */
#pragma once
// The stock windows' fixture: a store database with items, warehouses, a supplier,
// every right granted, and purchases and sales written and posted as their windows
// save them.
#include "inventory/PostingStokUnit.h"
#include "platform/DbQuery.h"
#include "platform/DbTransaction.h"
#include "support/MessageRecorder.h"
#include "support/RowsText.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace stokform {

inline void settle() {
    // Handling one event can queue another, so a single pass could leave follow-up work undone.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

inline db::Connection& C() {
    return *KsDB->FDBCon;
}

// SQL NULL comes back as an empty string, so MAX over no documents compares equal to "".
inline QString Nilai(const QString& sql) {
    return storefixture::Value(C(), sql).toString();
}

// Documents written and posted as their windows save them.
inline void Beli(const QString& no, const QDate& tgl, int gudang, const QString& kode, int qty, int harga) {
    db::Transaction t(C());
    // The lock belongs to this transaction and is held until the commit; a cost rebuild started
    // meanwhile from another connection is refused.
    KunciStok(C(), std::vector<TPasanganStok>{{kode, gudang}});
    C().execute(QStringLiteral(
                    "INSERT INTO beli (nofaktur, tanggal, idsupplier, idgudang, idtermin, subtotal, iduser, "
                    "posting) VALUES (%1, '%2', 1, %3, 1, 0, 1, 1)")
                    .arg(QuotedSQL(no), tgl.toString(Qt::ISODate))
                    .arg(gudang));
    // Unit 91 is the unit of the seeded items themselves, so qty counts in stock units.
    C().execute(
        QStringLiteral("INSERT INTO belidetail (nofaktur, nourut, kodebarang, qty, idsatuan, hargabeli, "
                       "hargajual) VALUES (%1, 1, %2, %3, 91, %4, 0)")
            .arg(QuotedSQL(no), QuotedSQL(kode))
            .arg(qty)
            .arg(harga));
    // Posting reads the document by its number, so header and line must already be inserted.
    PostingBeli(C(), no, tgl, apSimpan);
    t.commit();
}

// The time matters at the edges of a period: 14:00 on the last day must still count, 00:00 on the
// next day must not.
inline void Jual(const QString& no, const QDate& tgl, int gudang, const QString& kode, int qty,
                 const QTime& jam = QTime(9, 0)) {
    db::Transaction t(C());
    KunciStok(C(), std::vector<TPasanganStok>{{kode, gudang}});
    // The first arg call fills %1 and %2, the next ones the lowest marker left: gudang goes to %3
    // and the time to %4, giving for example '2026-03-31 14:00:00'.
    C().execute(QStringLiteral("INSERT INTO jual (nonota, tanggal, idgudang, iduser, posting) VALUES "
                               "(%1, '%2 %4', %3, 1, 1)")
                    .arg(QuotedSQL(no), tgl.toString(Qt::ISODate))
                    .arg(gudang)
                    .arg(jam.toString(QStringLiteral("HH:mm:ss"))));
    C().execute(
        QStringLiteral("INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual) "
                       "VALUES (%1, 1, %2, %3, 91, 500)")
            .arg(QuotedSQL(no), QuotedSQL(kode))
            .arg(qty));
    // FIFO is fixed here, so a test that changes Pengaturan[pgHPP] alters the reports but not how
    // its sales are posted.
    PostingJual(C(), no, QStringLiteral("FIFO"), apSimpan);
    t.commit();
}

class StokFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        storefixture::Install();
        // INSERT IGNORE keeps rows that already exist, hence the closing UPDATEs that force both
        // warehouse names. The hargapokok values 7, 9 and 4 are the costs that show while an item
        // has no layer: a sale of K1 without stock costs 7.
        storefixture::Seed(
            C(),
            {"DELETE FROM kartu_stok",
             "DELETE FROM stokakhir",
             "DELETE FROM barang_hpp",
             "DELETE FROM barang_hpp_pakai",
             "DELETE FROM barang_hpp_minus",
             "DELETE FROM jualdetail",
             "DELETE FROM jual",
             "DELETE FROM stoktaking_detail",
             "DELETE FROM stoktaking",
             "DELETE FROM belidetail",
             "DELETE FROM beli",
             "DELETE FROM barang_stok",
             "DELETE FROM barang_harga",
             "DELETE FROM barang_satuan",
             "DELETE FROM barang",
             "INSERT IGNORE INTO satuan (idsatuan, kode, satuan) VALUES (91, 'PCS', 'Pcs'), "
             "(92, 'LSN', 'Lusin')",
             "INSERT IGNORE INTO kategori (idkategori, kategori) VALUES (1, 'Sabun'), (2, 'Pasta')",
             "INSERT IGNORE INTO merk (idmerk, merk) VALUES (1, 'Wangi'), (2, 'Putih')",
             "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan, idkategori, idmerk, hargapokok, "
             "tutup) VALUES ('K1', 'SBN', 'Sabun', 'Barang', 91, 1, 1, 7, 0), "
             "('K2', 'PST', 'Pasta', 'Barang', 91, 2, 2, 9, 0), "
             "('K3', 'SKT', 'Sikat', 'Barang', 91, 1, 2, 4, 0)",
             "INSERT IGNORE INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), (2, 'Gudang')",
             "INSERT IGNORE INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok')",
             "INSERT IGNORE INTO termin (idtermin, termin) VALUES (1, 'Tunai')",
             "UPDATE gudang SET asalgudang = 'Toko' WHERE idgudang = 1",
             "UPDATE gudang SET asalgudang = 'Gudang' WHERE idgudang = 2"});
        CurrentUser = TUser();
        CurrentUser.IdUser = 1;
        // Rights are indexed by menu number from 1; tests lower single entries afterwards to check
        // a refusal.
        for (int m = 1; m <= MenuCount; ++m)
            CurrentUser.Hak[size_t(m)] = AllRights;
        // Set anew for each test, since some switch the costing method and TearDown does not
        // restore it.
        Pengaturan[pgHPP] = QStringLiteral("FIFO");
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
        // A fixed day makes the windows' default period predictable: 1 to 31 March 2026.
        SetComputerClock([] { return QDateTime(QDate(2026, 3, 20), QTime(10, 0)); });
    }
    // An adjustment of one item into two warehouses at two prices.
    static void Taking(const QString& no, const QDate& tgl, const QString& kode, int qty1, int harga1,
                       int qty2, int harga2) {
        db::Transaction t(C());
        // Both warehouses are locked together because the two lines change stock in each.
        KunciStok(C(), std::vector<TPasanganStok>{{kode, 1}, {kode, 2}});
        C().execute(QStringLiteral("INSERT INTO stoktaking (nostoktaking, tanggal, idtipe, iduser, posting) "
                                   "VALUES (%1, '%2', 2, 1, 1)")
                        .arg(QuotedSQL(no), tgl.toString(Qt::ISODate)));
        // qty is the change in stock, not the counted amount. With 5, 10, 5, 20 the item gains 5
        // at cost 10 in warehouse 1 and 5 at cost 20 in warehouse 2.
        C().execute(
            QStringLiteral("INSERT INTO stoktaking_detail (nostoktaking, nourut, kodebarang, idgudang, "
                           "qty, idsatuan, harga) VALUES (%1, 1, %2, 1, %3, 91, %4), "
                           "(%1, 2, %2, 2, %5, 91, %6)")
                .arg(QuotedSQL(no), QuotedSQL(kode))
                .arg(qty1)
                .arg(harga1)
                .arg(qty2)
                .arg(harga2));
        PostingPenyesuaian(C(), no, tgl, apSimpan);
        t.commit();
    }
    // The rows of a dataset as "col1|col2|...", numbers without trailing zeros.
    static QStringList Baris(const db::Query* q, const QStringList& kolom) {
        return testsupport::ColumnsText(q, kolom);
    }
    // For comparisons where row order is not under test; it sorts a copy as text.
    static QStringList Urut(QStringList x) {
        x.sort();
        return x;
    }
    void TearDown() override {
        SetComputerClock({});
        CloseAllForms();
        settle();
    }
    // Tests queue the answers to questions here before pressing a key, then compare the recorded
    // texts.
    MessageRecorder messages;
};

} // namespace stokform
