/*
 * Tests the import windows from file to table: a test writes a small workbook into a temporary
 * folder, loads it into the window's grid, saves it and checks the messages, the grid and the
 * stored rows. Loading always comes before saving, because a save works on the rows in the grid.
 * Windows are either opened without blocking, so that the test can call their handlers directly,
 * or run modally with the steps queued beforehand through whenModal. ImportWindow gives each test
 * emptied stock and item tables, full rights and a folder of its own.
 */
#include "masterdata/forms/DataBarangUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "masterdata/forms/ImportDataUnit.h"
#include "masterdata/forms/ImportStokAwalUnit.h"
#include "support/ImportSheet.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsDBModule.h"
#include "units/TypeUnit.h"
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace importsheet;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

class ImportWindow : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    // Qt removes this folder with its contents when the fixture is destroyed, so the workbooks do
    // not outlast their test.
    QTemporaryDir dir;
    db::Connection* conn = nullptr;

    void SetUp() override {
        // Has to come first: the connection is taken from KsDB on the next line.
        storefixture::Install();
        conn = KsDB->FDBCon;
        conn->execute(S("SET FOREIGN_KEY_CHECKS = 0"));
        for (const char* t : {"merk", "stoktaking", "stoktaking_detail", "kartu_stok", "stokakhir",
                              "barang_hpp", "barang_harga", "barang", "gudang"})
            conn->execute(S("DELETE FROM `%1`").arg(QLatin1String(t)));
        conn->execute(S("SET FOREIGN_KEY_CHECKS = 1"));
        // Starts from a blank user so that no right carries over from an earlier test. Menu rights
        // are counted from 1, so the loop includes MenuCount.
        CurrentUser = TUser{};
        CurrentUser.IdUser = 1;
        CurrentUser.IdLevel = 2;
        for (int m = 1; m <= MenuCount; ++m)
            CurrentUser.Hak[m] = AllRights;
    }
    void TearDown() override {
        // Deleting one window can take others it owns along with it. A QPointer turns null in that
        // case, and deleting null does nothing, where a plain pointer would be deleted twice.
        QList<QPointer<QWidget>> forms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmBase*>(w))
                forms << w;
        for (const QPointer<QWidget>& w : forms)
            delete w.data();
    }
    QString value(const QString& sql) { return storefixture::Value(*conn, sql).toString(); }
    QString file(const QString& name, const QByteArray& bytes) { return Tulis(dir.filePath(name), bytes); }
    // Queue this before the blocking call. Steps may be nested: a step can queue another one for a
    // dialog that it is about to open itself.
    static void whenModal(std::function<void(QWidget*)> step, int ms = 80) {
        QTimer::singleShot(ms, [step] { step(QApplication::activeModalWidget()); });
    }
    // Shows the window without blocking and makes it active; TearDown deletes it.
    template <class T> T* open() {
        T* f = TfrmBase::Create<T>();
        f->show();
        QApplication::setActiveWindow(f);
        return f;
    }
    static int rows(TfrmImport* f) { return f->dbgData->model()->rowCount(); }
};

// The first row is the heading, so this sheet yields three rows in the grid.
const std::vector<Row> TigaMerk{Row{S("Merk")}, Row{S("A")}, Row{S("B")}, Row{S("C")}};

} // namespace

// Without the right to add on the member's menu the window does not open.
TEST_F(ImportWindow, NoAddRight) {
    CurrentUser.Hak[11] = NHakActions(haStatus | haUbah);
    // No step is queued for a modal window, so the call has to return by itself; a window that did
    // open would block the test here.
    EXPECT_EQ(ShowImportMerk(), int(mrCancel));
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Error);
    EXPECT_EQ(rec.last().text, S("Anda tidak diperkenankan mengakses menu ini"));
    EXPECT_EQ(value(S("SELECT COUNT(*) FROM merk")), S("0"));
}

// By keyboard alone: the file button, the sheet, "Load", Ctrl+S and Esc with its
// question. The import stays open after its message and never runs the
// after-save handler.
TEST_F(ImportWindow, KeyboardOnly) {
    const QString path = file(S("merk.xls"), Workbook(TigaMerk, S("Data")));
    bool afterSaved = false;
    // A failed ASSERT leaves only the lambda it stands in. This flag shows that the steps ran to
    // their end.
    bool done = false;
    whenModal([&](QWidget* w) {
        auto* f = qobject_cast<TfrmImportMerk*>(w);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->edtSheet->text(), S("Sheet1"));
        EXPECT_FALSE(f->edtFileExcel->isEnabled());
        EXPECT_FALSE(f->prg->isVisible());
        // Queued before the key press, because Space opens the file dialog and does not return
        // until that closes. By then the file dialog, not the import window, is the active modal
        // widget.
        whenModal([&](QWidget* d) {
            auto* dlg = qobject_cast<QFileDialog*>(d);
            ASSERT_TRUE(dlg);
            dlg->findChild<QLineEdit*>(S("fileNameEdit"))->setText(path);
            // QFileDialog declares done as protected, so it is called through QDialog, where it is
            // public. Being virtual, it still runs the file dialog's own version.
            static_cast<QDialog*>(dlg)->done(QDialog::Accepted);
        });
        f->btnCariFileExcel->setFocus();
        QTest::keyClick(f->btnCariFileExcel, Qt::Key_Space);
        EXPECT_EQ(QDir::fromNativeSeparators(f->edtFileExcel->text()), path);
        f->edtSheet->setFocus();
        f->edtSheet->selectAll();
        // The sheet is called "Data"; typing it in lower case shows that the name is matched
        // without regard to case.
        QTest::keyClicks(f->edtSheet, S("data"));
        f->btnLoad->setFocus();
        QTest::keyClick(f->btnLoad, Qt::Key_Space);
        EXPECT_EQ(rows(f), 3);
        QTest::keyClick(f->dbgData, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(rec.count(), 1);
        EXPECT_EQ(rec.last().kind, MessageKind::Information);
        EXPECT_EQ(rec.last().text, S("Data berhasil disimpan"));
        EXPECT_EQ(rows(f), 0); // the sheet is closed after a complete save
        // Yes to the question lets Escape close the window, which is why the opener returns
        // mrCancel even though the save succeeded.
        rec.queueAnswers({true});
        QTest::keyClick(f->dbgData, Qt::Key_Escape);
        done = true;
    });
    EXPECT_EQ(ShowImportMerk({}, [&] { afterSaved = true; }), int(mrCancel));
    EXPECT_TRUE(done);
    EXPECT_FALSE(afterSaved);
    ASSERT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last().kind, MessageKind::Confirmation);
    EXPECT_EQ(rec.last().text, S("Anda yakin ingin membatalkan transaksi?"));
    // Ordering by key shows that the rows were written in the order of the sheet.
    EXPECT_EQ(value(S("SELECT GROUP_CONCAT(merk ORDER BY idmerk) FROM merk")), S("A,B,C"));
}

// A file or sheet that cannot be read: the load message with its reason, and the
// grid keeps what it showed.
TEST_F(ImportWindow, LoadFailuresKeepTheGrid) {
    const QByteArray ok = Workbook(TigaMerk);
    // One good load comes first, so that each failure below has three rows to leave untouched.
    auto* f = open<TfrmImportMerk>();
    f->edtFileExcel->setText(file(S("ok.xls"), ok));
    f->btnLoadClick();
    ASSERT_EQ(rows(f), 3);
    // The cases are a missing file, a ZIP signature as in .xlsx followed by filler, plain text, a
    // protected copy of the good workbook, and the good workbook with a sheet name it lacks.
    const struct {
        QString path;
        const char* sheet;
        const char* alasan;
    } cases[] = {
        {dir.filePath(S("hilang.xls")), "Sheet1", "File tidak ditemukan"},
        {file(S("baru.xlsx"), QByteArray("PK\x03\x04", 4) + QByteArray(800, 'q')), "Sheet1",
         "Bukan workbook Excel 97-2003 (.xls)"},
        {file(S("teks.xls"), "Merk\r\nA\r\n"), "Sheet1", "Bukan workbook Excel 97-2003 (.xls)"},
        {file(S("kunci.xls"), Dilindungi(ok)), "Sheet1", "Workbook dilindungi kata sandi"},
        {dir.filePath(S("ok.xls")), "Sheet9", "Sheet \"Sheet9\" tidak ada"},
    };
    for (const auto& c : cases) {
        rec.clear();
        f->edtFileExcel->setText(c.path);
        f->edtSheet->setText(S(c.sheet));
        f->btnLoadClick();
        ASSERT_EQ(rec.count(), 1) << c.alasan;
        EXPECT_EQ(rec.last().kind, MessageKind::Warning);
        EXPECT_EQ(rec.last().text, S("Terjadi kesalahan saat load data, silakan tutup jendela ini dan buka "
                                     "kembali\r\n") +
                                       S(c.alasan));
        EXPECT_EQ(rows(f), 3) << c.alasan;
    }
}

// A faulty row: an error box, nothing written, the grid keeps the sheet with the
// faulty cell current.
TEST_F(ImportWindow, FaultyCellBecomesCurrent) {
    auto* f = open<TfrmImportPelanggan>();
    // Nine columns, while the data rows stop after the seventh; the last two cells are simply
    // absent. The fault is the word "sepuluh" in a column that takes numbers.
    const Row h{S("NoKTP"),     S("Nama Pelanggan"), S("Jenis Kelamin"), S("Alamat"),   S("Telp"),
                S("Pekerjaan"), S("Max Piutang"),    S("Member"),        S("Diskon(%)")};
    f->edtFileExcel->setText(
        file(S("p.xls"), Workbook({h, Row{S("P1"), S("Ani"), Sel(), Sel(), Sel(), Sel(), 10},
                                   Row{S("P2"), S("Budi"), Sel(), Sel(), Sel(), Sel(), S("sepuluh")}})));
    f->btnLoadClick();
    // The customer table is not among those emptied in SetUp, so the count is compared with its
    // value before the save.
    const QString sebelum = value(S("SELECT COUNT(*) FROM pelanggan"));
    f->btnSimpan->click();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Error);
    EXPECT_EQ(rec.last().text, S("Menemukan kesalahan pada data pelanggan noktp = P2\r\nBaris 3, kolom \"Max "
                                 "Piutang\": bukan angka"));
    EXPECT_EQ(rows(f), 2);
    // The message counts sheet rows from 1 with the heading included, so P2 is row 3. The grid
    // counts data rows from 0, so the same record is row 1.
    EXPECT_EQ(f->dbgData->currentIndex().row(), 1);
    EXPECT_EQ(f->dbgData->currentIndex().column(), f->Def.IndeksKolom(S("Max Piutang")));
    // The row for P1 has no fault, yet it is not written either: one bad row stops the whole
    // import.
    EXPECT_EQ(value(S("SELECT COUNT(*) FROM pelanggan")), sebelum);
    EXPECT_FALSE(f->prg->isVisible());
    EXPECT_TRUE(f->isVisible());
}

// The opening stock says "Data telah disimpan." after its commit and keeps the sheet.
TEST_F(ImportWindow, OpeningStockSaves) {
    // The sheet names the place and the item by text, 'Etalase' and X1, so both must exist before
    // the import can resolve them to keys.
    conn->execute(S("INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase')"));
    conn->execute(
        S("INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES ('BRG1', 'X1', 'Satu', "
          "'Barang', 1)"));
    auto* f = open<TfrmStokAwal>();
    EXPECT_EQ(f->Def.Caption, S("Import Stok Awal"));
    f->edtFileExcel->setText(file(S("s.xls"), Workbook({Row{S("Kode Barang"), S("TempatWadah"),
                                                            S("Jumlah Ada"), S("Harga Pokok"), S("Memo")},
                                                        Row{S("X1"), S("Etalase"), 12, 250, Sel()}})));
    f->btnLoadClick();
    rec.onShow = [&](const MessageRecorder::Entry&) {
        // The box comes after the commit: another station sees the document.
        auto other = storefixture::Station();
        // A second connection sees only committed data. 12 pieces at 250 each give the total of
        // 3000.
        EXPECT_EQ(storefixture::Value(*other, S("SELECT total FROM stoktaking")).toString(), S("3000"));
    };
    f->btnSimpan->click();
    rec.onShow = nullptr;
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Information);
    EXPECT_EQ(rec.last().text, S("Data telah disimpan."));
    EXPECT_EQ(rows(f), 1);
    EXPECT_TRUE(f->isVisible());
    // The sheet gave the code X1, but the stock is kept under the item's key BRG1.
    EXPECT_EQ(value(S("SELECT stok FROM stokakhir WHERE kodebarang = 'BRG1'")), S("12"));
}

// "Download Format Import" copies the member's template to the chosen name with
// ".xls" added; a missing template says so.
TEST_F(ImportWindow, TemplateCopy) {
    // The program path is turned to the temporary folder, so the test decides whether a template
    // exists; the old path is put back at the end.
    const QString lama = AppPath;
    AppPath = dir.path() + S("/app/");
    QDir().mkpath(AppPath + S("doc"));
    const QByteArray isi = TemplateImpor(ImporDef(NImpor::imMerk));
    file(S("app/doc/datamerk.XLS"), isi);
    auto* f = open<TfrmImportMerk>();
    // Queues the answer to the next file dialog. The name is captured by value because pilih has
    // returned, and its parameter may be gone, by the time the timer fires.
    auto pilih = [&](const QString& nama) {
        whenModal([nama](QWidget* d) {
            auto* dlg = qobject_cast<QFileDialog*>(d);
            ASSERT_TRUE(dlg);
            dlg->findChild<QLineEdit*>(S("fileNameEdit"))->setText(nama);
            static_cast<QDialog*>(dlg)->done(QDialog::Accepted);
        });
    };
    pilih(dir.filePath(S("salinan.xls")));
    f->btnAmbilContohClick();
    // The ending is added even to a name that already has it, so "salinan.xls" is stored as
    // "salinan.xls.xls".
    QFile salinan(dir.filePath(S("salinan.xls.xls")));
    ASSERT_TRUE(salinan.open(QIODevice::ReadOnly));
    EXPECT_EQ(salinan.readAll(), isi);
    EXPECT_EQ(rec.count(), 0);

    QFile::remove(AppPath + S("doc/datamerk.XLS"));
    pilih(dir.filePath(S("lagi")));
    f->btnAmbilContohClick();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_TRUE(rec.last().text.startsWith(S("Format import tidak dapat disimpan\r\n")));
    // A failed copy must not leave an empty file under the chosen name.
    EXPECT_FALSE(QFile::exists(dir.filePath(S("lagi.xls"))));
    AppPath = lama;
}

// The lists' import actions open their member's import.
TEST_F(ImportWindow, ListActionsOpenTheirImport) {
    const struct {
        NReferensi list;
        const char* kelas;
    } cases[] = {
        {NReferensi::Merk, "TfrmImportMerk"},         {NReferensi::Tipe, "TfrmImportTipe"},
        {NReferensi::Satuan, "TfrmImportSatuan"},     {NReferensi::Supplier, "TfrmImportSuplier"},
        {NReferensi::Karyawan, "TfrmImportKaryawan"}, {NReferensi::KategoriBarang, "TfrmImportKategori"}};
    for (const auto& c : cases) {
        TfrmData* list = ShowReferensi(c.list);
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->_import->isEnabled()) << c.kelas;
        QString opened;
        whenModal([&](QWidget* w) {
            opened = QString::fromLatin1(w ? w->metaObject()->className() : "");
            // Closes the import at once. Without it the trigger below would never return, since it
            // runs the window modally.
            static_cast<TfrmBase*>(w)->SetModalResult(mrCancel);
        });
        list->_import->trigger();
        EXPECT_EQ(opened, S(c.kelas));
        delete list;
    }
    // The item list's "Import" and "Import Stok Awal".
    ShowDataBarang();
    // The item list is found by its class among the top-level windows, as its opener is called
    // without using a result.
    TfrmDataBarang* barang = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<TfrmDataBarang*>(w))
            barang = b;
    ASSERT_TRUE(barang);
    for (const auto& [aksi, kelas] :
         {std::pair{"_import", "TfrmImportBarang"}, std::pair{"_Imports", "TfrmStokAwal"}}) {
        // The actions are looked up by object name, which lets one loop cover both.
        QAction* a = barang->findChild<QAction*>(QLatin1String(aksi));
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled()) << aksi;
        QString opened;
        whenModal([&](QWidget* w) {
            opened = QString::fromLatin1(w ? w->metaObject()->className() : "");
            static_cast<TfrmBase*>(w)->SetModalResult(mrCancel);
        });
        a->trigger();
        EXPECT_EQ(opened, S(kelas));
    }
}

// The progress bar shows only while saving and runs through checking and writing.
TEST_F(ImportWindow, ProgressCoversCheckAndWrite) {
    auto* f = open<TfrmImportMerk>();
    f->edtFileExcel->setText(file(S("m.xls"), Workbook(TigaMerk)));
    f->btnLoadClick();
    std::vector<int> values;
    // Combined with each reported value, so a single step with the bar hidden leaves it false for
    // good.
    bool shown = true;
    QObject::connect(f->prg, &QProgressBar::valueChanged, f, [&](int v) {
        values.push_back(v);
        shown = shown && f->prg->isVisible();
    });
    f->btnSimpan->click();
    EXPECT_TRUE(shown);
    // Each of the three rows counts twice, once when checked and once when written: 3 + 3 = 6.
    EXPECT_EQ(f->prg->maximum(), 6);
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(f->prg->isVisible());
    EXPECT_EQ(rec.last().text, S("Data berhasil disimpan"));
}
