#include "ListFixture.h"
#include "forms/DataForm.h"
#include <QAction>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace dataform_test {

using ListKeyword = ListFixture;

TEST_F(ListKeyword, FiltersAtOnceAndCountsInTheFooter) {
    auto* f = openList();
    EXPECT_EQ(f->dbgDaftar->footerSimpleText(), "3 data");
    struct Case {
        QString keyword;
        QStringList rows;
    };
    const QList<Case> cases{
        {"gula", {"Gula Pasir"}},
        {"   ", {"Gula Pasir", "Garam", "Minyak"}}, // spaces only: filtering on, every row matches
        {"ula p", {"Gula Pasir"}},
        {"pasir|2026-03", {"Gula Pasir"}}, // across the field separator
        {"|3.3000|", {"Minyak"}},          // numbers as the server sent them
        {"GULA ", {"Gula Pasir"}},         // a trailing space must occur
        {"garam ", {}},
    };
    for (const auto& c : cases) {
        f->edtKeyword->setText(c.keyword);
        EXPECT_EQ(names(*f->qryDaftar), c.rows) << c.keyword;
        EXPECT_EQ(f->dbgDaftar->footerSimpleText(), QString::number(c.rows.size()) + " data") << c.keyword;
        EXPECT_TRUE(f->qryDaftar->isFiltered());
    }
    f->edtKeyword->clear();
    EXPECT_FALSE(f->qryDaftar->isFiltered());
    EXPECT_EQ(names(*f->qryDaftar), (QStringList{"Gula Pasir", "Garam", "Minyak"}));
}

TEST_F(ListKeyword, ReadsTheServerOnly300msAfterTheLastKey) {
    auto* f = openList();
    f->edtKeyword->setFocus();
    SelectCounter selects;
    QTest::keyClicks(f->edtKeyword, "gu");
    EXPECT_EQ(names(*f->qryDaftar), QStringList{"Gula Pasir"});
    EXPECT_TRUE(f->tmrCari->isActive());
    QTest::qWait(150);
    QTest::keyClick(f->edtKeyword, Qt::Key_L);
    QTest::qWait(200); // 350 ms after the first key, 200 after the last
    EXPECT_EQ(selects.count, 0);
    // A row added at another station shows after the pause's re-read.
    auto other = testsupport::connectTestDb();
    other->execute("INSERT INTO uji_barang (nama) VALUES ('Gula Jawa')");
    QTest::qWait(250);
    EXPECT_EQ(selects.count, 1);
    EXPECT_FALSE(f->tmrCari->isActive());
    EXPECT_EQ(names(*f->qryDaftar), (QStringList{"Gula Pasir", "Gula Jawa"}));
    EXPECT_EQ(f->dbgDaftar->footerSimpleText(), "2 data");
}

TEST_F(ListKeyword, PickerTakesKeysTypedAheadInOrder) {
    CurrentUser.Hak[MenuUji] = haStatus;
    // Opened with a keyword: filtered at once, the keyword selected (typing replaces
    // it), and can choose at once.
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->_Pilih->isVisible());
        EXPECT_FALSE(f->btnRefresh->isVisible());
        EXPECT_EQ(f->qryDaftar->rowCount(), 1);
        EXPECT_EQ(f->focusWidget(), f->edtKeyword);
        EXPECT_EQ(f->edtKeyword->selectedText(), "minyak");
        QTest::keyClick(f->focusWidget(), Qt::Key_Return, Qt::ControlModifier);
    });
    QString chosen;
    EXPECT_TRUE(PickFromList(TfrmBase::Create<TfrmUjiList>(), MenuUji, "minyak", {},
                             [&](const db::Query& q) { chosen = q.asString("nama"); }));
    EXPECT_EQ(chosen, "Minyak");

    // Ctrl+Enter right after the keys: the pending search runs, then its row is taken.
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(f);
        QTest::keyClicks(f->edtKeyword, "gar");
        QTest::keyClick(f->edtKeyword, Qt::Key_Return, Qt::ControlModifier);
        QTimer::singleShot(2000, f, [f] { f->SetModalResult(mrCancel); });
    });
    chosen.clear();
    EXPECT_TRUE(PickFromList(TfrmBase::Create<TfrmUjiList>(), MenuUji, "", {},
                             [&](const db::Query& q) { chosen = q.asString("nama"); }));
    EXPECT_EQ(chosen, "Garam");

    // Typing over the selected keyword, then Down and Enter at once, as a quick hand
    // does: the row the list shows once the search has run.
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(f);
        QTest::keyClicks(f->edtKeyword, "gar");
        QTest::keyClick(f->edtKeyword, Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A picker left open by a lost key fails here instead of hanging.
        QTimer::singleShot(2000, f, [f] { f->SetModalResult(mrCancel); });
    });
    chosen.clear();
    EXPECT_TRUE(PickFromList(TfrmBase::Create<TfrmUjiList>(), MenuUji, "minyak", {},
                             [&](const db::Query& q) { chosen = q.asString("nama"); }));
    EXPECT_EQ(chosen, "Garam");

    // Down into the grid, Enter there chooses; Esc gives nothing.
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        QTest::keyClick(f->edtKeyword, Qt::Key_Down);
        EXPECT_EQ(f->focusWidget(), f->dbgDaftar->view());
        QTest::keyClick(f->dbgDaftar->view(), Qt::Key_Escape);
    });
    EXPECT_FALSE(PickFromList(TfrmBase::Create<TfrmUjiList>(), MenuUji, "", {},
                              [](const db::Query&) { ADD_FAILURE() << "nothing was chosen"; }));
    // Without the view right the picker has no button panel.
    CurrentUser.Hak[MenuUji] = {};
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        EXPECT_TRUE(f->pnlButton->isHidden());
        f->dbgDaftar->view()->setFocus();
        QTest::keyClick(f->dbgDaftar->view(), Qt::Key_Return);
    });
    EXPECT_TRUE(PickFromList(TfrmBase::Create<TfrmUjiList>(), MenuUji, "", {}, [](const db::Query&) {}));
}

TEST_F(ListKeyword, NewDataStartsARowOnlyWithTheAddRight) {
    for (bool add : {true, false}) {
        CurrentUser.Hak[MenuUji] = add ? AllRights : NHakActions(haStatus);
        bool inserting = false;
        whenModal([&](QWidget* w) {
            auto* f = qobject_cast<TfrmUjiList*>(w);
            inserting = f->qryDaftar->state() == db::Query::State::Insert;
            if (inserting) {
                EXPECT_EQ(f->focusWidget(), f->edtNama);
                QTest::keyClicks(f->edtNama, "Kopi");
                QTest::keyClick(f->edtNama, Qt::Key_S, Qt::ControlModifier);
            }
            QTimer::singleShot(50, f, [f] {
                f->dbgDaftar->view()->setFocus();
                QTest::keyClick(f->dbgDaftar->view(), Qt::Key_Return);
            });
        });
        QString chosen;
        PickFromList(TfrmBase::Create<TfrmUjiList>(), MenuUji, "NewData", {},
                     [&](const db::Query& q) { chosen = q.asString("nama"); });
        EXPECT_EQ(inserting, add);
        EXPECT_EQ(chosen, add ? "Kopi" : "Gula Pasir");
    }
}

using ListKeys = ListFixture;

TEST_F(ListKeys, TheKeyboardAlone) {
    auto* f = openList();
    f->dbgDaftar->view()->setFocus();
    // Ctrl+S while browsing does nothing.
    key(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    EXPECT_TRUE(f->pnlDetail->isVisible());
    // Ins, type, Ctrl+S: the keys go to the editor's first field.
    key(f, Qt::Key_Insert);
    ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
    EXPECT_FALSE(f->_Pilih->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f->edtNama);
    QTest::keyClicks(QApplication::focusWidget(), "Teh");
    key(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    EXPECT_EQ(f->qryDaftar->asString("nama"), "Teh");
    EXPECT_EQ(f->dbgDaftar->footerSimpleText(), "4 data");
    // F2, Esc cancels the edit and leaves the window open.
    f->dbgDaftar->view()->setFocus();
    key(f, Qt::Key_F2);
    ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Edit);
    EXPECT_EQ(QApplication::focusWidget(), f->edtNama);
    QTest::keyClicks(QApplication::focusWidget(), "Kopi");
    key(f, Qt::Key_Escape);
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    EXPECT_EQ(f->qryDaftar->asString("nama"), "Teh");
    EXPECT_TRUE(f->isVisible());
    // Shift+Del asks; No keeps the row, Yes deletes it.
    rec.queueAnswers({false, true});
    key(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(rec.last().text, "Yakin ingin menghapus data?");
    EXPECT_EQ(f->qryDaftar->rowCount(), 4);
    key(f, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(f->qryDaftar->rowCount(), 3);
    EXPECT_EQ(storedbCount(), 3);
    // F5 re-reads: a row added elsewhere shows.
    testsupport::connectTestDb()->execute("INSERT INTO uji_barang (nama) VALUES ('Susu')");
    key(f, Qt::Key_F5);
    EXPECT_EQ(f->qryDaftar->rowCount(), 4);
    // Ctrl+P previews in the window, Esc closes the preview, then the window.
    key(f, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(f->Report && f->Report->IsShowing());
    key(f, Qt::Key_Escape);
    EXPECT_FALSE(f->Report->IsShowing());
    EXPECT_TRUE(f->isVisible());
    key(f, Qt::Key_Escape);
    EXPECT_FALSE(f->isVisible());
}

TEST_F(ListKeys, WithoutRightsActionsAreRefused) {
    CurrentUser.Hak[MenuUji] = haStatus;
    auto* f = openList();
    EXPECT_FALSE(f->_Insert->isEnabled());
    EXPECT_FALSE(f->_Edit->isEnabled());
    EXPECT_FALSE(f->_Delete->isEnabled());
    // Their buttons stay disabled, but their keys say why nothing happens.
    f->dbgDaftar->view()->setFocus();
    for (const auto& [k, m] :
         {std::pair{Qt::Key_Insert, Qt::KeyboardModifiers()}, std::pair{Qt::Key_F2, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Delete, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
        key(f, k, m);
        ASSERT_EQ(rec.count(), 1) << k;
        EXPECT_EQ(rec.last().kind, MessageKind::Error);
        EXPECT_EQ(rec.last().text, "Anda tidak diperkenankan mengakses menu ini");
        rec.clear();
    }
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    EXPECT_EQ(storedbCount(), 3);
    // A list with a detail editor enables printing whenever rows exist; the print
    // itself and the layout need the print right.
    EXPECT_TRUE(f->_Cetak->isEnabled());
    f->dbgDaftar->view()->setFocus();
    key(f, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Error);
    EXPECT_EQ(rec.last().text, "Anda tidak diperkenankan mengakses menu ini");
    key(f, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(rec.count(), 2);
    EXPECT_EQ(rec.last().text, "Anda tidak diperkenankan mengakses menu ini");
    f->_Insert->setEnabled(true);
    f->_Insert->trigger();
    EXPECT_EQ(rec.count(), 3);
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
}

TEST_F(ListKeys, PrintSuppliesVariablesCompanyAndReturnsToTheFirstRow) {
    auto* f = openList();
    f->qryDaftar->last();
    f->_Cetak->trigger();
    ASSERT_TRUE(f->Report);
    EXPECT_EQ(f->qryDaftar->recNo(), 0);
    EXPECT_EQ(f->Report->VariableNames(),
              (QStringList{"NamaPerusahaan", "AlamatPerusahaan", "TelpPerusahaan", "Judul", "NamaUser"}));
    EXPECT_EQ(f->Report->VariableValues(),
              (QVariantList{"Toko Uji", "Jl. Uji 1", "0274-555", "Daftar Uji", "Budi"}));
    ASSERT_TRUE(f->CompanyData);
    EXPECT_EQ(f->Report->DatasetCount(), 1);
    EXPECT_EQ(f->CompanyData->rowCount(), 1);
    EXPECT_TRUE(f->CompanyData->isNull("Logo")); // one row also without a logo
    // The next print takes the settings of its moment, in the same dataset.
    Company[cpNama] = QStringLiteral("Toko 'Baru'");
    conn->execute("INSERT INTO setting (nama, nilai) VALUES ('logo', 'JPEGDATA')");
    f->_Cetak->trigger();
    EXPECT_EQ(f->Report->DatasetCount(), 1);
    EXPECT_EQ(f->CompanyData->asString("NamaPerusahaan"), "Toko 'Baru'");
    EXPECT_EQ(f->CompanyData->value("Logo").toByteArray(), "JPEGDATA");
    conn->execute("DELETE FROM setting");
}

using ListGrid = ListFixture;

TEST_F(ListGrid, SortTwiceReversesAndTheFooterFollowsItsColumns) {
    auto* f = openList();
    QHeaderView* h = f->dbgDaftar->view()->horizontalHeader();
    const int namaCol = f->dbgDaftar->model()->columnOfField("nama");
    h->sectionClicked(namaCol);
    EXPECT_EQ(names(*f->qryDaftar), (QStringList{"Garam", "Gula Pasir", "Minyak"}));
    h->sectionClicked(namaCol);
    EXPECT_EQ(names(*f->qryDaftar), (QStringList{"Minyak", "Gula Pasir", "Garam"}));

    f->SetFooter({"nama", "jumlah", "tidakada"}, {"Total", "6,6", "x"},
                 {Qt::AlignLeft, Qt::AlignRight, Qt::AlignCenter}, false);
    EXPECT_FALSE(f->dbgDaftar->footerSimple());
    const int jumlahCol = f->dbgDaftar->model()->columnOfField("jumlah");
    EXPECT_EQ(f->dbgDaftar->footerText(namaCol), "Total");
    EXPECT_EQ(f->dbgDaftar->footerAlign(jumlahCol), Qt::AlignRight);
    auto* footer = f->dbgDaftar->footer();
    QRect before = footer->panelRect(jumlahCol);
    EXPECT_EQ(before.width(), h->sectionSize(jumlahCol));
    // Wider column, wider panel; a moved column takes its text along.
    h->resizeSection(jumlahCol, h->sectionSize(jumlahCol) + 40);
    EXPECT_EQ(footer->panelRect(jumlahCol).width(), before.width() + 40);
    h->moveSection(h->visualIndex(jumlahCol), 0);
    EXPECT_LT(footer->panelRect(jumlahCol).left(), footer->panelRect(namaCol).left());
    EXPECT_EQ(footer->panelRect(jumlahCol).left(), h->sectionViewportPosition(jumlahCol) +
                                                       f->dbgDaftar->view()->verticalHeader()->width() +
                                                       f->dbgDaftar->view()->frameWidth());
    EXPECT_EQ(f->dbgDaftar->footerText(jumlahCol), "6,6");
    // Lists of different length change nothing, not even the mode.
    f->SetFooter({"nama"}, {"a", "b"}, {Qt::AlignLeft}, true);
    EXPECT_FALSE(f->dbgDaftar->footerSimple());
}

TEST_F(ListGrid, SumsAreExactAndCheckBoxesShowNullGreyed) {
    conn->execute("UPDATE uji_barang SET jumlah = 0.1");
    auto* f = openList();
    QList<db::GridColumn> cols;
    db::GridColumn nama;
    nama.field = "nama";
    nama.footer = db::GridColumn::Footer::Count;
    db::GridColumn jumlah;
    jumlah.field = "jumlah";
    jumlah.footer = db::GridColumn::Footer::Sum;
    jumlah.footerFormat = "0.0000";
    db::GridColumn flag;
    flag.field = "tgl";
    flag.checkBox = true;
    f->dbgDaftar->setColumns({nama, jumlah, flag});
    f->dbgDaftar->setFooterSimple(false);
    EXPECT_EQ(f->dbgDaftar->footerText(0), "3");
    EXPECT_EQ(f->dbgDaftar->footerText(1), "0,3000");
    auto* m = f->dbgDaftar->model();
    EXPECT_EQ(m->data(m->index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    EXPECT_EQ(m->headerData(0, Qt::Horizontal, FieldNameRole).toString(), "nama");
}

using ListDetail = ListFixture;

TEST_F(ListDetail, DatePickersFillEmptyFieldsAndKeepTheOtherPart) {
    SetComputerClock([] { return QDateTime(QDate(2026, 5, 17), QTime(9, 30)); });
    auto* f = openList();
    // A new row with its dates untouched stores the dates its pickers showed.
    f->_Insert->trigger();
    ASSERT_EQ(f->DatePickers().size(), 2);
    EXPECT_TRUE(f->DatePickers()[0]->isVisible());
    EXPECT_FALSE(f->edtTgl->isVisible());
    EXPECT_EQ(f->DatePickers()[0]->date(), QDate(2026, 5, 17));
    f->qryDaftar->setValue("nama", "Kopi");
    SetComputerClock([] { return QDateTime(QDate(2026, 6, 1), QTime(7, 0)); });
    f->actPost->trigger();
    ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    EXPECT_EQ(f->qryDaftar->asDate("tgl"), QDate(2026, 5, 17));
    EXPECT_EQ(f->qryDaftar->asDateTime("waktu"), QDateTime(QDate(2026, 5, 17), QTime(9, 30)));
    EXPECT_FALSE(f->DatePickers()[0]->isVisible());
    EXPECT_TRUE(f->edtTgl->isVisible());

    // A row with an empty date shows today in its picker; cancel leaves it empty.
    ASSERT_TRUE(f->qryDaftar->locate("nama", "Garam"));
    f->_Edit->trigger();
    EXPECT_EQ(f->DatePickers()[0]->date(), QDate(2026, 6, 1));
    f->actCancel->trigger();
    EXPECT_TRUE(f->qryDaftar->isNull("tgl"));

    // Date and time of one column through two pickers: each changes its own part.
    ASSERT_TRUE(f->qryDaftar->locate("nama", "Gula Pasir"));
    f->_Edit->trigger();
    EXPECT_EQ(f->TimePickers()[0]->time(), QTime(8, 15));
    f->DatePickers()[1]->setDate(QDate(2026, 4, 2));
    EXPECT_EQ(f->qryDaftar->asDateTime("waktu"), QDateTime(QDate(2026, 4, 2), QTime(8, 15)));
    f->TimePickers()[0]->setTime(QTime(17, 45));
    EXPECT_EQ(f->qryDaftar->asDateTime("waktu"), QDateTime(QDate(2026, 4, 2), QTime(17, 45)));
    EXPECT_EQ(f->DatePickers()[1]->date(), QDate(2026, 4, 2));
    f->actPost->trigger();
    EXPECT_EQ(storedb("SELECT waktu FROM uji_barang WHERE nama = 'Gula Pasir'").toDateTime(),
              QDateTime(QDate(2026, 4, 2), QTime(17, 45)));
}

TEST_F(ListDetail, ADetailPanelHiddenAtCreationShowsOnlyWhileEditing) {
    struct TfrmHidden : TfrmUjiList {
        TfrmHidden() { pnlDetail->hide(); }
    };
    auto* f = TfrmBase::Create<TfrmHidden>();
    opened << f;
    f->LoadList();
    f->show();
    EXPECT_FALSE(f->pnlDetail->isVisible());
    f->_Edit->trigger();
    EXPECT_TRUE(f->pnlDetail->isVisible());
    EXPECT_TRUE(f->edtNama->palette().color(QPalette::Base) == db::EditingColor());
    EXPECT_FALSE(f->edtNama->isReadOnly());
    f->actCancel->trigger();
    EXPECT_FALSE(f->pnlDetail->isVisible());
    EXPECT_TRUE(f->edtNama->isReadOnly());
}

// What follows a written row (the list's re-read, the totals, a handler's message)
// runs after the commit: nothing waits on the user under the row's locks.
TEST_F(ListDetail, TheAfterWriteHandlersRunOnceTheTransactionIsOver) {
    auto* f = openList();
    int reads = 0, readsInTransaction = 0;
    db::Connection* c = f->qryDaftar->connection();
    db::Connection::setStatementObserver([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("select * from uji_barang"))) {
            ++reads;
            readsInTransaction += c->inTransaction() ? 1 : 0;
        }
    });
    f->_Insert->trigger();
    f->edtNama->setFocus();
    typeText(f->edtNama, "Kecap");
    f->actPost->trigger();
    const int afterPost = reads;
    rec.queueAnswers({true});
    f->_Delete->trigger();
    db::Connection::setStatementObserver({});
    ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Browse) << rec.texts();
    EXPECT_GT(afterPost, 0);
    EXPECT_EQ(readsInTransaction, 0);
    EXPECT_EQ(storedb("SELECT COUNT(*) FROM uji_barang WHERE nama = 'Kecap'").toInt(), 0);
}

TEST_F(ListDetail, HostileTextIsKeptAndLongTextCut) {
    auto* f = openList();
    const QList<QString> texts{"O'Neil", "a\\b\\'c", "null", "Café é", "漢字テキスト", "--;drop"};
    for (const QString& t : texts) {
        f->_Insert->trigger();
        f->edtNama->setFocus();
        typeText(f->edtNama, t);
        f->actPost->trigger();
        ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Browse) << t << rec.texts();
        EXPECT_EQ(storedb(QStringLiteral("SELECT COUNT(*) FROM uji_barang WHERE nama = %1").arg(QuotedSQL(t)))
                      .toInt(),
                  1)
            << t;
    }
    // The editors stop at the column's length in characters (10), not bytes.
    f->_Insert->trigger();
    f->edtNama->setFocus();
    typeText(f->edtNama, "漢字漢字漢字漢字漢字漢字");
    EXPECT_EQ(f->edtNama->text(), "漢字漢字漢字漢字漢字");
    f->memo->setFocus();
    QTest::keyClicks(f->memo, "1234567890abcdef");
    EXPECT_EQ(f->memo->toPlainText(), "1234567890ab");
    f->actPost->trigger();
    EXPECT_EQ(storedb("SELECT catatan FROM uji_barang WHERE nama = '漢字漢字漢字漢字漢字'").toString(),
              "1234567890ab");
    // A 4-byte character the utf8 table cannot hold: refused in words before the
    // write, naming the field (this list's editor has no caption: its column), the
    // row kept.
    rec.clear();
    f->_Insert->trigger();
    f->edtNama->setFocus();
    typeText(f->edtNama, "ikan 🐟");
    f->actPost->trigger();
    EXPECT_EQ(rec.texts(), QStringList{"nama: Teks tidak boleh berisi karakter 🐟"});
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
    EXPECT_EQ(f->edtNama->text(), "ikan 🐟");
    EXPECT_EQ(storedb("SELECT COUNT(*) FROM uji_barang WHERE nama LIKE 'ikan%'").toInt(), 0);
}

TEST_F(ListDetail, ALostConnectionIsReportedAndTheNextSaveSaves) {
    auto* f = openList();
    f->_Edit->trigger();
    f->edtNama->setFocus();
    f->edtNama->selectAll();
    QTest::keyClicks(f->edtNama, "Gula Aren");
    testsupport::connectTestDb()->execute(QStringLiteral("KILL %1").arg(conn->threadId()));
    QTest::qWait(50);
    key(f, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().text, "Database terputus, sedang mencoba koneksi ulang");
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Edit);
    EXPECT_EQ(f->edtNama->text(), "Gula Aren");
    key(f, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec.count(), 1);
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
    EXPECT_EQ(storedb("SELECT COUNT(*) FROM uji_barang WHERE nama = 'Gula Aren'").toInt(), 1);
}

TEST_F(ListDetail, TwoStations) {
    auto* f = openList();
    auto other = testsupport::connectTestDb();
    // One unique value saved at both: the second is refused as a duplicate, row kept.
    other->execute("INSERT INTO uji_barang (nama) VALUES ('Kecap')");
    f->_Insert->trigger();
    f->qryDaftar->setValue("nama", "Kecap");
    f->actPost->trigger();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_TRUE(rec.last().text.startsWith("Terjadi duplikasi data\r\nPesan : ")) << rec.last().text;
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
    f->actCancel->trigger();
    // Deleted at the other station, then edited and posted here: the warning, the
    // edit kept, nothing saved.
    ASSERT_TRUE(f->qryDaftar->locate("nama", "Garam"));
    other->execute("DELETE FROM uji_barang WHERE nama = 'Garam'");
    f->_Edit->trigger();
    f->qryDaftar->setValue("nama", "Garam Biru");
    rec.clear();
    f->actPost->trigger();
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(rec.last().text, "Data tidak ditemukan, mungkin sudah dihapus di komputer lain");
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Edit);
    EXPECT_EQ(f->qryDaftar->asString("nama"), "Garam Biru");
    EXPECT_EQ(storedb("SELECT COUNT(*) FROM uji_barang WHERE nama LIKE 'Garam%'").toInt(), 0);
    // Posting the same values again (no change at all) is no vanished row.
    f->actCancel->trigger();
    ASSERT_TRUE(f->qryDaftar->locate("nama", "Minyak"));
    f->_Edit->trigger();
    f->qryDaftar->setValue("nama", "Minyak");
    rec.clear();
    f->actPost->trigger();
    EXPECT_EQ(rec.count(), 0) << rec.texts();
    // A row deleted elsewhere and then deleted here: the same warning.
    other->execute("DELETE FROM uji_barang WHERE nama = 'Minyak'");
    ASSERT_TRUE(f->qryDaftar->locate("nama", "Minyak"));
    rec.queueAnswers({true});
    f->_Delete->trigger();
    EXPECT_EQ(rec.last().text, "Data tidak ditemukan, mungkin sudah dihapus di komputer lain");
}

} // namespace dataform_test
