// The item lookup windows as a person uses them: the list they open with, the keys
// and clicks that choose, Esc, the price column's right, the "Tambah" hook and a
// filter the server refuses.
#include "masterdata/forms/CariBarangUnit.h"
#include "platform/DbQuery.h"
#include "support/KeptGlobals.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A: two warehouses (stock 4 and 0), levels 1 in PCS, 2 per box of 12 and 3 in a
// unit it lacks. B: no warehouse, no level. S: a service with a stray stock row.
// Customer 5 has A at 2400 a box.
class CariBarangWindow : public ::testing::Test {
protected:
    // As the first member it is destroyed after messages and editor. The tests replace
    // process-wide state such as HookTambahBarang, and a lambda left there would refer to locals
    // of a test that has ended.
    testsupport::KeptGlobals kept;
    void SetUp() override {
        storefixture::Install();
        // Rows that name an item are deleted before the item itself, so the order also holds under
        // foreign keys. Units and warehouses are shared with other tests and may exist already,
        // hence the upserts. The box level is stored per box: 1680 for 12 pieces, which the
        // windows must show as 1680 / 12 = 140.
        storefixture::Seed(
            *KsDB->FDBCon,
            {"DELETE FROM barang_harga", "DELETE FROM barang_harga_pelanggan", "DELETE FROM barang_satuan",
             "DELETE FROM barang_stok", "DELETE FROM stokakhir", "DELETE FROM jualdetail",
             "DELETE FROM rewardpoin", "DELETE FROM barang",
             "INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pcs'), (2, 'BOX', 'Box'), "
             "(3, 'LSN', 'Lusin') ON DUPLICATE KEY UPDATE kode = VALUES(kode), satuan = VALUES(satuan)",
             "INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Etalase'), (2, 'Gudang Belakang') "
             "ON DUPLICATE KEY UPDATE asalgudang = VALUES(asalgudang)",
             "INSERT INTO barang (kodebarang, kode, Barcode, nama, grup, idsatuan, hargapokok, multisatuan) "
             "VALUES ('B0000001', 'A-01', '8991', 'Apel Malang', 'Barang', 1, 100, 1), "
             "('B0000002', 'B-01', NULL, 'Buku Tulis', 'Barang', 1, 50, 0), "
             "('B0000003', 'S-01', NULL, 'Servis', 'Jasa', 1, 0, 0)",
             "INSERT INTO barang_satuan VALUES ('B0000001', 1, 2, 12, 1)",
             "INSERT INTO barang_harga VALUES ('B0000001', 1, 150, 1), ('B0000001', 2, 1680, 2), "
             "('B0000001', 3, 500, 3), ('B0000003', 1, 25000, 1)",
             "INSERT INTO barang_harga_pelanggan VALUES ('B0000001', 5, 2400, 2)",
             "INSERT INTO barang_stok VALUES ('B0000001', 1), ('B0000001', 2), ('B0000003', 1)",
             "INSERT INTO stokakhir (kodebarang, idgudang, stok) VALUES ('B0000001', 1, 4), "
             "('B0000001', 2, 0), ('B0000003', 1, 7)"});
        // Starts from a blank user, so rights given by an earlier test can't leak in. The two
        // menus set below then hold the status right and nothing more; tests that need other
        // rights overwrite them before opening a window.
        CurrentUser = TUser{};
        CurrentUser.IdUser = 1;
        CurrentUser.IdLevel = 2;
        CurrentUser.Hak[MenuBarang] = NHakActions(haStatus);
        CurrentUser.Hak[MenuPenjualanBarang] = NHakActions(haStatus);
        // Has to come before the hook is cleared below, otherwise the empty hook would be the
        // value that is kept.
        kept.keep(HookTambahBarang);
        editor = HookTambahBarang;
        HookTambahBarang = {};
    }
    void TearDown() override {
        // The other windows' tests of this program start from no items and no
        // documents naming them.
        storefixture::Seed(*KsDB->FDBCon,
                           {"DELETE FROM barang_harga", "DELETE FROM barang_harga_pelanggan",
                            "DELETE FROM barang_satuan", "DELETE FROM barang_stok", "DELETE FROM stokakhir",
                            "DELETE FROM jualdetail", "DELETE FROM rewardpoin", "DELETE FROM barang"});
        CloseAllForms();
        // Delivers events that closing the windows has posted, so they run inside this test and
        // not in the first event loop of the next one.
        QCoreApplication::processEvents();
    }

    // Runs Step in the lookup window once it is up (the call that opens it returns
    // only when it closes).
    static void InWindow(std::function<void(TfrmData*)> step) {
        // Call this before the function that opens the lookup: the timer fires inside the modal
        // event loop that function starts. The step is copied into the lambda, while what it
        // captures by reference stays alive because the caller is blocked until the window closes.
        QTimer::singleShot(50, [step] {
            auto* f = qobject_cast<TfrmData*>(QApplication::activeModalWidget());
            // ASSERT_NE returns from this lambda alone. The test itself goes on, which is why
            // callers preset their result variables to values that fail if the step never ran.
            ASSERT_NE(f, nullptr);
            step(f);
            // A step that failed to close it must not hang the program.
            QPointer<TfrmData> left = f;
            // This timer is started after the step returns and usually outlives the window. By
            // then the QPointer is null or the window is hidden, and nothing happens. If it is
            // still up after three seconds, the failure is recorded and reject() ends the modal
            // loop, so the remaining tests can run.
            QTimer::singleShot(3000, [left] {
                if (left && left->isVisible()) {
                    ADD_FAILURE() << "the lookup stayed open";
                    left->reject();
                }
            });
        });
    }
    // Pressed in the focused control, released wherever the focus then is, as the
    // keyboard does.
    static void Key(TfrmData* f, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // Looked up anew for the press and for the release, since the press may move the focus.
        // With no focused widget the event goes to the window itself.
        auto focus = [f]() -> QWidget* {
            return QApplication::focusWidget() ? QApplication::focusWidget() : f;
        };
        // QTest::keyClick would send both halves to the same widget and so miss a release that
        // lands in a control the press has just focused.
        QTest::sendKeyEvent(QTest::Press, focus(), k, QTest::keyToAscii(k), m);
        QTest::sendKeyEvent(QTest::Release, focus(), k, QTest::keyToAscii(k), m);
    }
    // "(" as the keyboard sends it: pressed in the keyword, released wherever the
    // focus went.
    static void Paren(TfrmData* f) {
        // The event carries the text "(" because a line edit inserts the text of a key event, not
        // its key code. Without it, a check that the keyword stays unchanged would prove nothing.
        QTest::sendKeyEvent(QTest::Press, f->edtKeyword, Qt::Key_ParenLeft, QStringLiteral("("),
                            Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_ParenLeft,
                            QStringLiteral("("), Qt::NoModifier);
    }
    // Headers of the visible columns in model order, so a column hidden for a missing right drops
    // out of the list. Columns moved on screen would not change the result.
    static QStringList Titles(TfrmData* f) {
        QStringList out;
        auto* m = f->dbgDaftar->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!f->dbgDaftar->view()->isColumnHidden(c))
                out << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }
    // Turns the result set into comparable text, one "a|b|c" string per record. It reads by row
    // number through a const reference, so the current record, which a later key in the same step
    // may choose, is left alone.
    static QStringList Rows(const db::Query& q, const QStringList& fields) {
        QStringList out;
        for (int r = 0; r < q.rowCount(); ++r) {
            QStringList row;
            for (const QString& name : fields) {
                const QVariant v = q.value(r, q.fieldIndex(name));
                // A null becomes "-", which keeps it apart from an empty text and from 0. Decimal
                // is a custom type that QVariant does not turn into text by itself, so its own
                // toString is used.
                row << (v.isNull()                                       ? QStringLiteral("-")
                        : v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString()
                                                                         : v.toString());
            }
            out << row.join(QLatin1Char('|'));
        }
        // Sorted as text so the expected lists don't depend on the order of the records; they have
        // to be written in that order, with "0" before "140" before "150". Duplicates are kept and
        // would show as a mismatch.
        out.sort();
        return out;
    }
    MessageRecorder messages;
    TTambahBarangHook editor;
};

} // namespace

// Compares the records behind the grid for four filters. Unfiltered by warehouse or level, A gives
// 2 x 3 = 6 rows and B one more, 7 in all.
TEST_F(CariBarangWindow, ListsRowsPerWarehouseAndLevelOrOnePerItem) {
    struct Case {
        const char* name;
        TFilterBarang filter;
        QStringList rows; // kode|gudang|harga jual|stok
    };
    TFilterBarang barang;
    barang.Grup = QStringLiteral("Barang");
    TFilterBarang satu = barang;
    // Of A's six combinations the one expected to remain is the first warehouse at level 1:
    // Etalase, 150, stock 4.
    satu.SatuBarisPerBarang = true;
    TFilterBarang gudang2 = barang;
    // Warehouse 2 with level 2 leaves a single row at 1680 / 12 = 140. B has neither a warehouse
    // nor a level, so naming one drops it from the list.
    gudang2.IdGudang = 2;
    gudang2.IdHarga = 2;
    TFilterBarang jasa;
    // The service has a stock row of 7 in warehouse 1, yet the expected quantity is 0: the
    // warehouse is shown and the stray stock is not.
    jasa.Grup = QStringLiteral("Jasa");
    const QList<Case> cases{
        // Two warehouses by three levels; a box price per piece; a unit the item
        // lacks is worth 0; an item without warehouse or level is listed once.
        {"every row",
         barang,
         {"A-01|Etalase|0|4", "A-01|Etalase|140|4", "A-01|Etalase|150|4", "A-01|Gudang Belakang|0|0",
          "A-01|Gudang Belakang|140|0", "A-01|Gudang Belakang|150|0", "B-01|-|0|0"}},
        {"grouped", satu, {"A-01|Etalase|150|4", "B-01|-|0|0"}},
        {"warehouse and level", gudang2, {"A-01|Gudang Belakang|140|0"}},
        {"a service keeps no stock", jasa, {"S-01|Etalase|25000|0"}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a step that never ran leaves them empty and the comparisons fail
        // instead of passing on the previous case's rows.
        QStringList seen, titles;
        InWindow([&](TfrmData* f) {
            seen = Rows(*f->qryDaftar, {"kode", "asalgudang", "hargajual", "totalstok"});
            titles = Titles(f);
            EXPECT_EQ(f->windowTitle(), "Cari Barang");
            Key(f, Qt::Key_Escape);
        });
        // Blocks until the step's Esc closes the window, so seen and titles are filled by the time
        // they are compared.
        const TDataBarang d = CariBarang(QString(), c.filter);
        EXPECT_EQ(seen, c.rows) << c.name;
        EXPECT_EQ(titles, (QStringList{"Kode Barang", "Nama", "Gudang", "Harga Jual", "Stok", "Satuan",
                                       "Merk", "Tipe", "Kategori"}));
        EXPECT_TRUE(d.kodebarang.isEmpty()) << c.name; // Esc chooses nothing
    }
    // Checked once for all four cases: neither opening with a filter nor leaving by Esc may raise
    // a message.
    EXPECT_EQ(messages.count(), 0);
}

// Runs each way of choosing against the same list and expects the same record, so a key that moved
// to another row first would be noticed. The keyword "apel" at level 2 leaves A in its two
// warehouses.
TEST_F(CariBarangWindow, ChoosesByEveryKeyAndClickAndEscChoosesNothing) {
    TFilterBarang f;
    f.IdHarga = 2;
    f.Grup = QStringLiteral("Barang");
    struct Case {
        const char* how;
        std::function<void(TfrmData*)> act;
        QString kodebarang; // empty: nothing chosen
    };
    const QList<Case> cases{
        {"Ctrl+Enter in the keyword", [](TfrmData* w) { Key(w, Qt::Key_Return, Qt::ControlModifier); },
         "B0000001"},
        {"( then Enter in the grid",
         [](TfrmData* w) {
             // The key acts as a jump from the keyword into the grid. Enter without Ctrl is then
             // sent to the grid and has to choose.
             Paren(w);
             EXPECT_EQ(QApplication::focusWidget(), w->dbgDaftar->view());
             EXPECT_EQ(w->edtKeyword->text(), "apel"); // "(" is not typed
             Key(w, Qt::Key_Return);
         },
         "B0000001"},
        {"Down then Ctrl+Enter",
         [](TfrmData* w) {
             // The checks after the loop expect warehouse 1 here as well, so this Down must not
             // end on the second row, which is warehouse 2.
             Key(w, Qt::Key_Down);
             Key(w, Qt::Key_Return, Qt::ControlModifier);
         },
         "B0000001"},
        {"double click",
         [](TfrmData* w) {
             // Clicks go to the viewport because visualRect gives viewport coordinates. An empty
             // rectangle means the cell is hidden or not laid out, and a click at its centre would
             // hit nothing useful. The single click comes first, as it does with a real mouse.
             QTableView* v = w->dbgDaftar->view();
             const QRect r = v->visualRect(v->model()->index(0, 1));
             EXPECT_FALSE(r.isEmpty());
             QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
             QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
         },
         "B0000001"},
        {"Pilih button", [](TfrmData* w) { w->btnPilih->click(); }, "B0000001"},
        {"Esc", [](TfrmData* w) { Key(w, Qt::Key_Escape); }, ""},
    };
    for (const auto& c : cases) {
        InWindow([&](TfrmData* w) {
            EXPECT_EQ(w->qryDaftar->rowCount(), 2) << c.how; // the keyword filters at once
            // The window must open with the cursor in the keyword; the cases that send a key
            // straight away rely on that.
            EXPECT_EQ(QApplication::focusWidget(), w->edtKeyword) << c.how;
            c.act(w);
        });
        const TDataBarang d = CariBarang(QStringLiteral("apel"), f);
        EXPECT_EQ(d.kodebarang, c.kodebarang) << c.how;
        // Esc returns an empty record, so there are no further fields to compare.
        if (d.kodebarang.isEmpty())
            continue;
        // The first row: warehouse 1, level 2 (a box of 12 at 1680).
        EXPECT_EQ(d.kode, "A-01");
        EXPECT_EQ(d.barcode, "8991");
        EXPECT_EQ(d.nama, "Apel Malang");
        // The unit is the item's base unit although level 2 is priced per box, which fits the
        // price below being per piece.
        EXPECT_EQ(d.satuan, "Pcs");
        EXPECT_EQ(d.idgudang, 1);
        EXPECT_EQ(d.asalgudang, "Etalase");
        // 1680 a box divided by 12 pieces.
        EXPECT_EQ(d.hargajual.toString(), "140");
        EXPECT_EQ(d.totalstok.toString(), "4");
        EXPECT_EQ(d.hargapokok.toString(), "100");
        EXPECT_EQ(d.multisatuan, 1);
        EXPECT_EQ(d.idmerk, "");
        EXPECT_FALSE(d.exactkodebarang);
    }
}

// Covers both lookups with and without the sales right. Hiding the column is a matter of display:
// the price in the returned record must be the same in both cases.
TEST_F(CariBarangWindow, PriceColumnNeedsTheSalesRightButTheRecordCarriesThePrice) {
    for (bool right : {true, false}) {
        CurrentUser.Hak[MenuPenjualanBarang] = right ? NHakActions(haStatus) : NHakActions();
        for (int window = 0; window < 2; ++window) {
            // Starts as the opposite of what is expected, so the check fails if the step never
            // runs.
            bool shown = !right;
            InWindow([&](TfrmData* f) {
                const int c = f->dbgDaftar->model()->columnOfField("hargajual");
                // A column missing from the model, reported as a negative index, counts as not
                // shown just like a hidden one. The index is tested first so that isColumnHidden
                // is never asked about a negative column.
                shown = c >= 0 && !f->dbgDaftar->view()->isColumnHidden(c);
                Key(f, Qt::Key_Return, Qt::ControlModifier);
            });
            TFilterBarang filter;
            // Item, level and warehouse together pin the list to one row, so Ctrl+Enter has a
            // single possible result. The customer is set for both windows, but the plain lookup
            // is expected to ignore it and return 150.
            filter.KodeBarang = QStringLiteral("B0000001");
            filter.IdHarga = 1;
            filter.IdGudang = 1;
            filter.IdPelanggan = 5;
            const TDataBarang d =
                window == 0 ? CariBarang(QString(), filter) : CariBarangHargaPelanggan(QString(), filter);
            EXPECT_EQ(shown, right) << window;
            EXPECT_EQ(d.kodebarang, "B0000001");
            // Level 1 at 150 a piece; the customer's 2400 a box is 200 a piece.
            EXPECT_EQ(d.hargajual.toString(), window == 0 ? "150" : "200");
        }
    }
}

TEST_F(CariBarangWindow, ButtonsAndTheTambahHook) {
    // Without the editor's hook "Tambah" stays disabled even with the add right.
    CurrentUser.Hak[MenuBarang] = NHakActions(haStatus) | haTambah;
    // Both start opposite to the expected outcome, so a step that never ran fails the two checks
    // below.
    bool enabled = true, visible = false;
    InWindow([&](TfrmData* f) {
        visible = f->btnTambah->isVisible();
        enabled = f->btnTambah->isEnabled();
        EXPECT_FALSE(f->btnUbah->isVisible());
        EXPECT_FALSE(f->btnHapus->isVisible());
        Key(f, Qt::Key_Escape);
    });
    CariBarang(QString());
    EXPECT_TRUE(visible);
    EXPECT_FALSE(enabled);

    // With it, a new item saved in the editor is listed and can be chosen.
    int calls = 0;
    // Stands in for the editor. A null key asks for a new item, and afterSaved is the lookup's own
    // callback; the row has to be inserted before it is called, or the re-read list would not
    // contain it.
    HookTambahBarang = [&](const QVariant& key, std::function<void()> afterSaved) {
        ++calls;
        EXPECT_TRUE(key.isNull());
        KsDB->FDBCon->execute(
            "INSERT INTO barang (kodebarang, kode, nama, grup, idsatuan) VALUES ('B0000009', 'N-01', "
            "'Nanas', 'Barang', 1)");
        afterSaved();
    };
    InWindow([&](TfrmData* f) {
        EXPECT_TRUE(f->btnTambah->isEnabled());
        // Ins is sent from the grid, as a person browsing the list would press it, and not from
        // the keyword that has the focus on opening.
        f->dbgDaftar->view()->setFocus();
        Key(f, Qt::Key_Insert);
        // Also moves the current record to the new item, which the following Ctrl+Enter then
        // chooses. The item has no price level and no warehouse and must be listed all the same.
        EXPECT_TRUE(f->qryDaftar->locate("kode", "N-01"));
        Key(f, Qt::Key_Return, Qt::ControlModifier);
    });
    EXPECT_EQ(CariBarang(QString()).kodebarang, "B0000009");
    EXPECT_EQ(calls, 1);

    // Without the add right "Tambah" stays disabled, and Ins says why; a stale
    // button opens nothing either.
    CurrentUser.Hak[MenuBarang] = NHakActions(haStatus);
    // The hook from the previous part is still set, so the missing right is the one thing that can
    // keep the button disabled here.
    InWindow([&](TfrmData* f) {
        EXPECT_FALSE(f->btnTambah->isEnabled());
        f->dbgDaftar->view()->setFocus();
        Key(f, Qt::Key_Insert);
        // An explicitly disabled action ignores trigger(), so it is enabled by hand to reach the
        // rights check behind it.
        f->_Insert->setEnabled(true); // as a stale button would be
        f->_Insert->trigger();
        Key(f, Qt::Key_Escape);
    });
    CariBarang(QString());
    EXPECT_EQ(calls, 1);
    // Two refusals: one for Ins and one for the triggered action. The unchanged count of calls
    // above shows that neither reached the hook.
    EXPECT_EQ(messages.texts(), QStringList(2, "Anda tidak diperkenankan mengakses menu ini"));

    // The customer-price, line and reward lookups have no buttons.
    for (int which = 0; which < 3; ++which) {
        // Starts true because false is expected; a step that never ran would be reported.
        bool panel = true;
        InWindow([&](TfrmData* f) {
            panel = f->pnlButton->isVisible();
            Key(f, Qt::Key_Escape);
        });
        if (which == 0)
            CariBarangHargaPelanggan(QString());
        else if (which == 1)
            CariBarangTransaksi(QString(), NSumberTransaksi::stJual, QStringLiteral("X"));
        else
            CariItemPoin(QString());
        EXPECT_FALSE(panel) << which;
    }
}

// The failing query must leave a usable window. Both ways out are tried, and neither may return an
// item.
TEST_F(CariBarangWindow, AFilterTheServerRefusesShowsTheErrorAnEmptyListAndChoosesNothing) {
    // The cashier's temporary table does not exist on this connection.
    TFilterBarang f;
    f.TabelTemp = NTabelTemp::ttJualDetail;
    struct Case {
        const char* how;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const Case& c : {Case{"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier},
                          Case{"Esc", Qt::Key_Escape, Qt::NoModifier}}) {
        // The count is checked in each pass, so the message of the previous pass has to go first.
        messages.clear();
        int rows = -1;
        bool stillOpen = false;
        InWindow([&](TfrmData* w) {
            // The grid's model is asked instead of the query, since what matters is what a person
            // sees after the failure. The preset -1 tells an empty list from a step that never
            // ran.
            rows = w->dbgDaftar->model()->rowCount();
            Key(w, c.key, c.mods);
            stillOpen = w->isVisible();
            // Ctrl+Enter leaves the window open when there is nothing to choose, so it must be
            // closed here or the call below would not return until the guard timer ends it.
            if (stillOpen)
                Key(w, Qt::Key_Escape);
        });
        const TDataBarang d = CariBarang(QStringLiteral("apel"), f);
        EXPECT_TRUE(d.kodebarang.isEmpty()) << c.how;
        EXPECT_EQ(rows, 0) << c.how;
        // One opening gives one message even though a keyword is applied as well. It is an ASSERT
        // because last() below needs an entry.
        ASSERT_EQ(messages.count(), 1) << c.how;
        EXPECT_EQ(messages.last().kind, MessageKind::Warning) << c.how; // as every database error
        EXPECT_TRUE(messages.last().text.contains("jualdetailtemp")) << messages.last().text.toStdString();
        if (c.key == Qt::Key_Return)
            EXPECT_TRUE(stillOpen); // choosing from nothing only goes back to the keyword
    }
}

// The net price takes off all three discounts: 1680 - 10 - 20 - 30 = 1620. They differ in size, so
// leaving any one out gives another number. The other two lines must vanish, one for being a
// service and one for belonging to J-2.
TEST_F(CariBarangWindow, LinesOfASaleWithNetPricesAndDecimalQuantities) {
    storefixture::Seed(*KsDB->FDBCon,
                       {"INSERT INTO jualdetail (nonota, nourut, kodebarang, qty, idsatuan, hargajual, "
                        "disknominal, disknilai, diskabcnominal) VALUES "
                        "('J-1', 1, 'B0000001', 2.5, 2, 1680, 10, 20, 30), ('J-1', 2, 'B0000003', 1, 1, "
                        "25000, 0, 0, 0), ('J-2', 1, 'B0000002', 9, 1, 70, 0, 0, 0)"});
    QStringList titles, rows;
    InWindow([&](TfrmData* w) {
        titles = Titles(w);
        rows = Rows(*w->qryDaftar, {"kode", "qty", "harganota"});
        EXPECT_EQ(w->windowTitle(), "Cari Barang");
        Paren(w);
        Key(w, Qt::Key_Return);
    });
    TFilterBarang f;
    f.Grup = QStringLiteral("Barang");
    const TDataBarangTransaksi d = CariBarangTransaksi(QString(), NSumberTransaksi::stJual, "J-1", f);
    EXPECT_EQ(titles, (QStringList{"Kode Barang", "Nama Barang", "Satuan", "Qty", "Harga"}));
    EXPECT_EQ(rows, QStringList{"A-01|2.5|1620"}); // goods only, this sale only
    EXPECT_EQ(d.kodebarang, "B0000001");
    EXPECT_EQ(d.kode, "A-01");
    EXPECT_EQ(d.satuan, "Pcs"); // the item's base unit, not the line's
    EXPECT_EQ(d.idsatuan, 1);
    EXPECT_EQ(d.qty.toString(), "2.5");
    EXPECT_EQ(d.harganota.toString(), "1620");
}

// The record combines the reward with its item's cost and level 1 price. The keyword, the kind and
// the points limit each narrow the list, and the first row is then chosen.
TEST_F(CariBarangWindow, RewardsByKindAndPointLimitWithTheItemsPrices) {
    storefixture::Seed(*KsDB->FDBCon,
                       {"INSERT INTO rewardpoin (id, jumlahpoin, jenisreward, nilaipenukaran, diskonnominal, "
                        "diskonpersen, kodebarang, kode, namabarang) VALUES "
                        "(1, 100, 'Gratis', 150, 0, 0, 'B0000001', 'A-01', 'Apel Malang'), "
                        "(2, 300, 'Gratis', 50, 0, 0, 'B0000002', 'B-01', 'Buku Tulis'), "
                        "(3, 50, 'Diskon Nominal', 0, 1000, 0, 'B0000001', 'A-01', 'Apel Malang')"});
    struct Case {
        const char* name;
        TFilterItemPoin filter;
        QString keyword;
        QStringList rows;
        QVariant id;
        const char* hargapokok;
        const char* hargajual;
    };
    TFilterItemPoin gratis;
    gratis.JenisReward = QStringLiteral("Gratis");
    TFilterItemPoin batas = gratis;
    // 200 keeps the reward of 100 points and drops the one of 300. The reward of 50 is within the
    // limit but already excluded by its kind.
    batas.BatasPoin = 200;
    const QList<Case> cases{
        {"a free item without level 1", gratis, "buku", {"2|Gratis"}, 2, "50", "0"},
        {"points limit", batas, "", {"1|Gratis"}, 1, "100", "150"},
        {"every reward", {}, "", {"1|Gratis", "2|Gratis", "3|Diskon Nominal"}, 1, "100", "150"},
    };
    for (const auto& c : cases) {
        QStringList titles, rows;
        InWindow([&](TfrmData* w) {
            EXPECT_EQ(w->windowTitle(), "Cari Item Poin");
            titles = Titles(w);
            rows = Rows(*w->qryDaftar, {"id", "jenisreward"});
            Key(w, Qt::Key_Return, Qt::ControlModifier);
        });
        const TDataItemPoin d = CariItemPoin(c.keyword, c.filter);
        EXPECT_EQ(titles, (QStringList{"Jumlah Poin", "Jenis Reward", "Nilai Penukaran", "Diskon (Rp)",
                                       "Kode Barang", "Nama Barang"}));
        EXPECT_EQ(rows, c.rows) << c.name;
        // With all three listed the first row is reward 1, not the cheapest one, which is reward 3
        // at 50 points.
        EXPECT_EQ(d.id.toInt(), c.id.toInt()) << c.name;
        EXPECT_EQ(d.hargapokok.toString(), c.hargapokok) << c.name;
        // B has no level 1 price, so its selling price is 0 while its cost is still 50. For A they
        // are 150 and 100.
        EXPECT_EQ(d.hargajual.toString(), c.hargajual) << c.name;
    }
    // Leaving by Esc gives a null id, so a caller can tell that no reward was chosen.
    InWindow([](TfrmData* w) { Key(w, Qt::Key_Escape); });
    EXPECT_TRUE(CariItemPoin(QString()).id.isNull());
}
