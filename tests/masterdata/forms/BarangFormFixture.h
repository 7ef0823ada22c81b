#pragma once
// The item windows' tests: the program's store database (schema, procedures, seed
// rows) with KsDB on it, emptied of items and stock before each test and given a
// few units, categories, warehouses, a brand, a type and customers; a user holding
// every right; helpers to answer modal pickers and to type as the keyboard does.
#include "forms/DataForm.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace barangform {

class BarangFormTest : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    void SetUp() override {
        storefixture::Install();
        storefixture::Seed(
            conn(),
            {"DROP TRIGGER IF EXISTS gagal_stoktaking_detail",
             "DELETE FROM kartu_stok",
             "DELETE FROM stokakhir",
             "DELETE FROM barang_hpp_pakai",
             "DELETE FROM barang_hpp_minus",
             "DELETE FROM barang_hpp",
             "DELETE FROM stoktaking_detail",
             "DELETE FROM stoktaking",
             "DELETE FROM belidetail",
             "DELETE FROM beli",
             "DELETE FROM barang_stok",
             "DELETE FROM barang_harga",
             "DELETE FROM barang_harga_pelanggan",
             "DELETE FROM barang_satuan",
             "DELETE FROM barang",
             "DELETE FROM satuan",
             "DELETE FROM kategori",
             "DELETE FROM merk",
             "DELETE FROM tipe",
             "DELETE FROM gudang",
             "DELETE FROM pelanggan",
             "DELETE FROM supplier",
             "UPDATE tempnomor SET noakhir = 0 WHERE tabel = 'Barang'",
             "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box'), "
             "(3, 'LSN', 'Lusin')",
             "INSERT INTO kategori (idkategori, tipe, KodeKategori, kategori) VALUES "
             "(1, 'Barang', 'MKN', 'Makanan'), (2, 'Jasa', 'SRV', 'Servis')",
             "INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), (2, 'Gudang Stok'), (3, "
             "'Cabang')",
             "INSERT INTO merk (idmerk, merk) VALUES (1, 'Merk Satu')",
             "INSERT INTO tipe (idtipe, tipe) VALUES (1, 'Tipe Satu')",
             "INSERT INTO supplier (idsupplier, nama) VALUES (1, 'Pemasok Jaya')",
             "INSERT INTO pelanggan (idpelanggan, noktp, nama, idharga) VALUES (1, 'P1', 'Pelanggan Umum', "
             "1), "
             "(2, 'P2', 'Toko Budi', 2), (3, 'P3', 'Toko Bunga', 1)"});
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
        KsDB->SetServerTime(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        CurrentUser = TUser{};
        CurrentUser.IdUser = 1;
        CurrentUser.IdLevel = 1;
        CurrentUser.IdKaryawan = 1;
        CurrentUser.Nama = QStringLiteral("Admin");
        for (int m = 1; m <= MenuCount; ++m)
            CurrentUser.Hak[m] = AllRights;
    }
    void TearDown() override {
        CloseAllForms();
        for (QWidget* w : OpenForms())
            delete w;
        QCoreApplication::processEvents();
    }

    static db::Connection& conn() { return *KsDB->FDBCon; }
    static QString nilai(const QString& sql) {
        const QVariant v = storefixture::Value(conn(), sql);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    // Every row, fields as the server sent them joined by "|".
    static QStringList baris(const QString& sql) {
        db::Query q(&conn(), true);
        q.setSql(sql);
        q.open();
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r) {
            QStringList f;
            for (int k = 0; k < q.fieldCount(); ++k)
                f << (q.value(r, k).isNull() ? QStringLiteral("<null>")
                                             : QString::fromUtf8(q.rawValue(r, k)));
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    // Runs Step inside the next modal window once it is up.
    static void whenModal(std::function<void(QWidget*)> step) {
        QTimer::singleShot(60, [step] {
            QWidget* w = QApplication::activeModalWidget();
            step(w);
        });
    }
    // A picker: the keyword is typed, Down goes into the grid, Enter chooses.
    static void pilihDenganKetik(const QString& keyword) {
        whenModal([keyword](QWidget* w) {
            auto* f = qobject_cast<TfrmData*>(w);
            ASSERT_TRUE(f) << "no picker";
            f->edtKeyword->setFocus();
            f->edtKeyword->selectAll();
            ketik(f->edtKeyword, keyword);
            f->tmrCariTimer();
            tekan(Qt::Key_Down);
            tekan(Qt::Key_Return);
        });
    }
    static void ketik(QWidget* w, const QString& text) {
        for (char32_t c : text.toUcs4()) {
            const QString ch = QString::fromUcs4(&c, 1);
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, ch, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, ch, Qt::NoModifier);
        }
    }
    // Types into whatever has the focus, key by key (the first key into a grid cell
    // opens its editor, which takes the rest).
    static void ketikFokus(const QString& text) {
        for (char32_t c : text.toUcs4()) {
            const QString ch = QString::fromUcs4(&c, 1);
            QWidget* w = QApplication::focusWidget();
            ASSERT_TRUE(w) << "nothing has the focus";
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, ch, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_unknown, ch,
                                Qt::NoModifier);
        }
    }
    // A key to whatever has the focus, as the keyboard sends it: the release goes
    // where the press moved the focus.
    static void tekan(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w) << "nothing has the focus";
        QTest::keyPress(w, Qt::Key(key), mods);
        if (QWidget* now = QApplication::focusWidget())
            QTest::keyRelease(now, Qt::Key(key), mods);
    }

    MessageRecorder pesan;
};

} // namespace barangform
