/*
 * Drives the settings dialog against a real database table and a temporary settings file, and
 * checks what reaches the table, the file and the program's globals. Test steps run as callbacks
 * inside the dialog's modal loop, so they must be queued before ShowSettingProgram is called,
 * which returns only once the dialog has closed. The fixture puts the globals, the warehouse table
 * and the signed-in user into a known state and counts the reloads of the main background. Some
 * tests run the dialog twice, with the second run starting from what the first one stored.
 */
#include "SignInFixture.h"
#include "forms/DataForm.h"
#include "platform/DbGrid.h"
#include "platform/IniFile.h"
#include "setup/SettingProgramUnit.h"
#include "support/KeptGlobals.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace settingprogram_test {

namespace {

using Dlg = TfrmSettingProgram;
using Step = std::function<void(Dlg*)>;

// Checks the radio item of a group by its caption.
void pick(QGroupBox* group, const QString& caption) {
    // A caption that no button carries changes nothing and raises no failure here; the mistake
    // shows only in a later check of the stored value.
    for (QRadioButton* r : group->findChildren<QRadioButton*>())
        if (r->text() == caption)
            r->setChecked(true);
}

// Returns the stored bytes undecoded, as the logo needs. A missing row and an empty value both
// give an empty array, so use settingRow where that difference matters.
QByteArray settingBytes(db::Connection& c, const QString& nama) {
    db::Query q(&c, true);
    q.setSql("select nilai from `setting` where nama = :n");
    q.setParam("n", nama);
    q.open();
    return q.isEmpty() ? QByteArray() : q.value(0, 0).toByteArray();
}

QString settingRow(db::Connection& c, const QString& nama) {
    db::Query q(&c, true);
    q.setSql("select nilai from `setting` where nama = :n");
    q.setParam("n", nama);
    q.open();
    return q.isEmpty() ? QStringLiteral("<none>") : QString::fromUtf8(q.value(0, 0).toByteArray());
}

// The base class comes first in SetUp and last in TearDown, because the code between uses its
// connection and its kept globals.
class SettingProgram : public SignInFixture {
protected:
    // Holds setting.ini and the pictures made by the tests; the directory and its contents are
    // deleted together with the fixture object.
    QTemporaryDir tmp;
    // The settings path in force before the test, read in SetUp before it is replaced and put back
    // in TearDown.
    QString savedSettingFile;

    void SetUp() override {
        SignInFixture::SetUp();
        // The globals are handed over before this method overwrites them; after the assignments
        // below only the test's own values would be left to keep.
        kept.keep(Edition);
        kept.keep(Logo);
        kept.keep(ReloadMainBackground);
        Edition = 1;
        // With the settings emptied, the dialog starts with no choice in its radio groups and "0"
        // as the point conversion, which the first test relies on.
        Pengaturan.fill(QString());
        Logo.clear();
        StoreId.clear();
        savedSettingFile = KsDB->SettingFile();
        // From here on the station's settings are read from and written to the temporary
        // directory, so this has to happen before a dialog opens.
        KsDB->SetSettingFile(tmp.filePath("setting.ini"));
        conn->execute("DROP TABLE IF EXISTS gudang");
        conn->execute("CREATE TABLE gudang (idgudang INT(11) NOT NULL AUTO_INCREMENT PRIMARY KEY, "
                      "asalgudang VARCHAR(20)) ENGINE=InnoDB");
        // The keys 4 and 9 differ from the row positions 1 and 2, so a test that got a position
        // instead of a key would fail.
        conn->execute("INSERT INTO gudang VALUES (4, 'Toko Depan'), (9, 'Gudang Belakang')");
        // A fatal failure here leaves SetUp, and the test body is then not run.
        ASSERT_TRUE(SignInUser(*conn, "admin", adminPwd(), CurrentUser));
        // The callback captures this fixture and must not be called after the fixture is gone;
        // ReloadMainBackground is therefore among the globals kept above.
        ReloadMainBackground = [this] { ++reloads; };
    }
    void TearDown() override {
        KsDB->SetSettingFile(savedSettingFile);
        SignInFixture::TearDown();
    }
    // Runs the dialog with the steps; returns its modal result.
    int run(std::vector<Step> steps) {
        // Ends a run whose steps left the dialog open, for example after a refused OK, and makes
        // the result mrCancel. Without it ShowSettingProgram would not return. After a successful
        // OK there is no dialog left, hence the test for null.
        steps.push_back([](Dlg* d) {
            if (d)
                d->btnBatal->click();
        });
        inModal<Dlg>(std::move(steps));
        return ShowSettingProgram();
    }
    // Sets the three fields that OK insists on. The strings are captured by value because the step
    // normally runs later, when the temporaries passed as arguments are gone.
    static Step fill(const QString& cabang, const QString& nama, const QString& alamat) {
        return [=](Dlg* d) {
            // A failed ASSERT leaves only this lambda, not the test; the remaining steps still run
            // and the dialog still gets closed.
            ASSERT_NE(d, nullptr);
            d->edtKodeCabang->setText(cabang);
            d->edtNamaKantor->setText(nama);
            d->mmoAlamatKantor->setPlainText(alamat);
        };
    }
    static Step ok() {
        return [](Dlg* d) {
            ASSERT_NE(d, nullptr);
            click(d->btnOK);
        };
    }
    // Writes a plain one-colour picture; only its dimensions matter to the callers, which check
    // how the dialog scales them.
    QString jpegFile(const QString& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(img.save(path, "JPEG"));
        return path;
    }
    // Counts calls of ReloadMainBackground. It starts at 0 in every test because each test gets
    // its own fixture object.
    int reloads = 0;
};

// Three clicks on OK meet three refusals in a fixed order: all fields empty asks for the branch
// code, "PST" alone asks for the name, and "PST" with "Toko" asks for the address. The address "
// \r\n " counts as empty although it has characters.
TEST_F(SettingProgram, EmptyTableOpensEmptyAndOkDemandsBranchNameAndAddressInTurn) {
    const int result = run(
        {[](Dlg* d) {
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->windowTitle(), "Setting Program");
             EXPECT_EQ(d->pgcSetting->currentWidget(), d->tsPerusahaan);
             QStringList tabs;
             for (int i = 0; i < d->pgcSetting->count(); ++i)
                 tabs << d->pgcSetting->tabText(i);
             EXPECT_EQ(tabs, QStringList({"Perusahaan", "Penomoran", "Pengaturan", "Pengaturan Transaksi"}));
             EXPECT_EQ(d->edtNamaKantor->text(), "");
             // An empty RadioValue means that no button of the group is selected.
             for (QGroupBox* g : {d->rgUkuranNota, d->rgPenentuanHPP, d->rgResetNomor})
                 EXPECT_EQ(Dlg::RadioValue(g), "");
             EXPECT_EQ(d->edtKonversiPoin->text(), "0");
             click(d->btnOK);
         },
         fill("PST", "", ""), ok(), fill("PST", "Toko", " \r\n "), ok(),
         [](Dlg* d) { EXPECT_NE(d, nullptr); }});
    // mrCancel comes from the closing step that run appends, so the third refusal left the dialog
    // open as well.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(rec.texts(), QStringList({"Kode cabang harus diisi", "Nama perusahaan harus diisi",
                                        "Alamat Kantor harus diisi"}));
    for (const auto& e : rec.entries)
        EXPECT_EQ(e.kind, MessageKind::Warning);
    // A refused OK writes no row at all, not even for the fields that were filled, and does not
    // reload the background.
    EXPECT_EQ(settingRow(*conn, "company"), "<none>");
    EXPECT_EQ(reloads, 0);
}

// The texts mix quotes, backslashes, a line break and characters outside ASCII, which would be
// damaged by wrong quoting or a wrong character set on the way to the table or back.
TEST_F(SettingProgram, OkStoresWhatTheControlsHoldAndHostileTextsComeBackVerbatim) {
    const QString nama = "Toko 'Maju' \\ Jaya é 漢字";
    const QString alamat = "Jl. Merdeka 1\nBlok \"B\" \\ 2";
    const int result = run({fill("ABC", nama, alamat), [&](Dlg* d) {
                                d->edtTelpKantor->setText("0274-1'2");
                                // The word "null" typed as text must come back as that word and
                                // not turn into a missing value.
                                d->edtFaxKantor->setText("null");
                                d->edtemail->setText("a@b.c");
                                pick(d->rgUkuranNota, "80");
                                // Captions and stored values differ: this one is stored as
                                // "HPPTerakhir", and "Tahun" below as "tahun".
                                pick(d->rgPenentuanHPP, "Harga Beli Terakhir");
                                pick(d->rgResetNomor, "Tahun");
                                d->edtKonversiPoin->setText("10000");
                                d->edtPengali->setText("2");
                                // An emptied number is stored as "0", as the check after loading
                                // shows.
                                d->edtStokLimit->setText("");
                                d->chkJualStokNol->setChecked(true);
                                // A path to a file that does not exist is stored as typed, without
                                // a message, and the reload is still called once.
                                d->edtBackground->setText("/tmp/tidak-ada.jpg");
                                click(d->btnOK);
                            }});
    EXPECT_EQ(result, mrOk);
    EXPECT_TRUE(rec.entries.isEmpty()) << rec.texts().join("|").toStdString();
    EXPECT_EQ(reloads, 1);

    // As after a restart: the values come from the table alone.
    Company.fill(QString());
    Pengaturan.fill(QString());
    LoadSettings(*conn);
    EXPECT_EQ(Company[cpNama], nama);
    EXPECT_EQ(Company[cpAlamat], alamat);
    EXPECT_EQ(Company[cpTelp], "0274-1'2");
    EXPECT_EQ(Company[cpFax], "null");
    EXPECT_EQ(Company[cpKodeCabang], "ABC");
    EXPECT_EQ(Pengaturan[pgUkuranNota], "80");
    EXPECT_EQ(Pengaturan[pgHPP], "HPPTerakhir");
    EXPECT_EQ(Pengaturan[pgResetNomor], "tahun");
    EXPECT_EQ(Pengaturan[pgNominalBatasPoin], "10000");
    EXPECT_EQ(Pengaturan[pgPengali], "2");
    EXPECT_EQ(Pengaturan[pgStokLimit], "0");
    EXPECT_EQ(Pengaturan[pgJualStokNol], "1");
    EXPECT_EQ(Pengaturan[pgBackground], "/tmp/tidak-ada.jpg");

    // Opened again, the dialog shows them; an unknown stored value selects nothing
    // and OK leaves it.
    Pengaturan[pgUkuranNota] = "99";
    SaveSettings(*conn);
    // This run needs no fill step, because the required fields already show the values saved
    // before.
    run({[&](Dlg* d) {
             ASSERT_NE(d, nullptr);
             EXPECT_EQ(d->edtNamaKantor->text(), nama);
             EXPECT_EQ(d->mmoAlamatKantor->toPlainText(), alamat);
             EXPECT_EQ(Dlg::RadioValue(d->rgUkuranNota), "");
             EXPECT_EQ(Dlg::RadioValue(d->rgPenentuanHPP), "HPPTerakhir");
             EXPECT_TRUE(d->chkJualStokNol->isChecked());
             // Unticking is stored as an explicit "0", checked below after the settings are
             // cleared and loaded again.
             d->chkJualStokNol->setChecked(false);
         },
         ok()});
    Pengaturan.fill(QString());
    LoadSettings(*conn);
    EXPECT_EQ(Pengaturan[pgUkuranNota], "99");
    EXPECT_EQ(Pengaturan[pgJualStokNol], "0");
}

TEST_F(SettingProgram, LogoIsScaledToFourHundredFiftyAndHapusLogoStoresNone) {
    // A width of 900 is halved to 450 and the height follows from 300 to 150, so the proportions
    // stay.
    const QString wide = jpegFile("wide.jpg", 900, 300);
    const QString notJpeg = tmp.filePath("bukan.jpg");
    {
        // The inner block ends the life of the file object, which flushes and closes the file
        // before the dialog reads it.
        QFile f(notJpeg);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bukan gambar");
    }
    // Captured by reference, so each assignment inside the step decides what the next choice of a
    // file returns.
    QString chosen;
    run({fill("PST", "Toko", "Alamat"),
         [&](Dlg* d) {
             // Replaces the file dialog with a ready answer; a real one would wait for a user.
             d->ChooseFile = [&](const QString&, const QString&) { return chosen; };
             chosen.clear(); // cancelled: nothing changes
             click(d->imgLogo);
             EXPECT_TRUE(d->LogoBytes().isEmpty());
             chosen = wide;
             // the keyboard reaches the picture too
             d->imgLogo->setFocus();
             QTest::keyClick(d->imgLogo, Qt::Key_Space);
             const QImage img = QImage::fromData(d->LogoBytes(), "JPEG");
             EXPECT_EQ(img.size(), QSize(450, 150));
             chosen = notJpeg;
             try {
                 // Called directly and not by a click, because the exception has to reach the
                 // catch here and Qt does not support exceptions passing through its event
                 // delivery.
                 d->imgLogoClick();
                 ADD_FAILURE() << "no error";
             } catch (const EKsError&) {
             }
             // A file that cannot be read as a picture leaves the logo chosen before in place.
             EXPECT_EQ(QImage::fromData(d->LogoBytes(), "JPEG").size(), QSize(450, 150));
         },
         ok()});
    // OK puts the scaled picture into both the global and the table row, not the 900 by 300
    // original.
    EXPECT_EQ(QImage::fromData(Logo, "JPEG").size(), QSize(450, 150));
    EXPECT_EQ(QImage::fromData(settingBytes(*conn, "logo"), "JPEG").size(), QSize(450, 150));

    run({[](Dlg* d) {
             ASSERT_NE(d, nullptr);
             EXPECT_FALSE(d->imgLogo->picture().isNull());
             click(d->btnHapusFoto);
             EXPECT_TRUE(d->imgLogo->picture().isNull());
         },
         ok()});
    EXPECT_EQ(settingRow(*conn, "logo"), "");
    EXPECT_TRUE(Logo.isEmpty());
}

TEST_F(SettingProgram, StationWarehouseIsReadFromAndWrittenToTheSettingFile) {
    {
        IniFile ini(KsDB->SettingFile());
        ini.setValue("tempattransaksi", "idtoko", "9");
        // An entry unrelated to the warehouse, checked at the end to prove that saving the dialog
        // keeps the rest of the file.
        ini.setValue("database", "server", "db1");
        ASSERT_TRUE(ini.save());
    }
    run({[](Dlg* d) {
             ASSERT_NE(d, nullptr);
             // The file holds only the key 9; the name shown comes from the gudang table, and the
             // key stays attached to the field.
             EXPECT_EQ(d->edtToko->text(), "Gudang Belakang");
             EXPECT_EQ(GetEditKeyText(d->edtToko), "9");
         },
         fill("PST", "Toko", "Alamat"), ok()});
    EXPECT_EQ(StoreId, "9");

    run({[](Dlg* d) {
             ASSERT_NE(d, nullptr);
             ClearEditValue(d->edtToko);
         },
         fill("PST", "Toko", "Alamat"), ok()});
    // A cleared warehouse is kept as the text "null", in the global as well as in the file, and
    // not as an empty string.
    EXPECT_EQ(StoreId, "null");
    IniFile ini(KsDB->SettingFile());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("tempattransaksi", "idtoko"), "null");
    EXPECT_EQ(ini.value("database", "server"), "db1");
}

// "Toko Transaksi" by keys: Space on its search button opens the warehouse
// picker, Enter on a row chooses it; OK writes it to the station's setting file and
// the program uses it at once. Esc in the picker keeps what was chosen.
TEST_F(SettingProgram, TheStationsWarehouseIsPickedByKeysAndUsedAtOnce) {
    // The picker's steps: Name typed as the keyword and its row chosen by Enter in
    // the grid, or Esc.
    const auto inPicker = [](const QString& name) {
        // The picker runs its own modal loop inside the key press that opens it, so that call does
        // not return until the picker closes. This timer must therefore be queued before
        // searchButton is called; it fires within the picker's loop.
        QTimer::singleShot(0, [name] {
            auto* l = qobject_cast<TfrmData*>(QApplication::activeModalWidget());
            ASSERT_NE(l, nullptr);
            // Keys go to the window the user sees in front.
            ASSERT_TRUE(QTest::qWaitForWindowActive(l));
            if (name.isEmpty()) {
                QTest::keyClick(l->edtKeyword, Qt::Key_Escape);
                return;
            }
            l->edtKeyword->selectAll(); // it starts as the field's text
            QTest::keyClicks(l->edtKeyword, name);
            // Waits up to 3000 ms for the choosing button to become enabled before the row is
            // looked up. The dataset must stand on the wanted row when Enter is sent to the grid.
            ASSERT_TRUE(QTest::qWaitFor([l] { return l->_Pilih->isEnabled(); }, 3000));
            ASSERT_TRUE(l->qryDaftar->locate("asalgudang", name));
            l->dbgDaftar->view()->setFocus();
            QTest::keyClick(l->dbgDaftar->view(), Qt::Key_Return);
        });
    };
    const auto searchButton = [](Dlg* d) {
        // The page comes to the front first, since a button on a hidden page cannot take the
        // keyboard focus.
        d->pgcSetting->setCurrentWidget(d->tsPengaturanTransaksi);
        d->btnCariToko->setFocus();
        QTest::keyClick(d->btnCariToko, Qt::Key_Space);
    };
    // One step after the other inside the dialog: the picker runs inside a step.
    const auto inDialog = [](std::function<void(Dlg*)> steps) {
        inModal<Dlg>({}); // what an earlier chain still has queued stops
        QTimer::singleShot(0, [steps] {
            auto* d = qobject_cast<Dlg*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            steps(d);
            // A successful OK has hidden the dialog by now. If the steps left it open, Cancel
            // closes it, as ShowSettingProgram would otherwise not return.
            if (d->isVisible())
                d->btnBatal->click();
        });
        return ShowSettingProgram();
    };
    EXPECT_EQ(inDialog([&](Dlg* d) {
                  EXPECT_EQ(d->edtToko->text(), "");
                  inPicker("Gudang Belakang");
                  searchButton(d);
                  EXPECT_EQ(d->edtToko->text(), "Gudang Belakang");
                  EXPECT_EQ(GetEditKeyText(d->edtToko), "9");
                  inPicker(QString());
                  searchButton(d);
                  EXPECT_EQ(d->edtToko->text(), "Gudang Belakang");
                  // Nothing has been stored yet, so the required fields need values before OK
                  // accepts the dialog.
                  fill("PST", "Toko", "Alamat")(d);
                  ok()(d);
              }),
              mrOk);
    EXPECT_EQ(StoreId, "9");
    // StoreId holds the key as text; StoreIdValue gives the same key as a number.
    EXPECT_EQ(StoreIdValue(), std::optional<int>(9));
    IniFile ini(KsDB->SettingFile());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("tempattransaksi", "idtoko"), "9");

    // Another one replaces it.
    EXPECT_EQ(inDialog([&](Dlg* d) {
                  EXPECT_EQ(d->edtToko->text(), "Gudang Belakang");
                  inPicker("Toko Depan");
                  searchButton(d);
                  fill("PST", "Toko", "Alamat")(d);
                  ok()(d);
              }),
              mrOk);
    EXPECT_EQ(StoreId, "4");
    EXPECT_EQ(rec.count(), 0) << rec.texts().join("|").toStdString();
}

TEST_F(SettingProgram, FailedSaveKeepsTheDialogItsFieldsAndTheStationsValues) {
    // These old values are saved while the column still has its full width, and they are what the
    // globals must hold after the failure.
    Company[cpKodeCabang] = "LAM";
    Company[cpNama] = "Lama";
    Company[cpAlamat] = "Alamat lama";
    SaveSettings(*conn);
    // The logo row cannot be written: the value is too long for the column.
    conn->execute("ALTER TABLE `setting` MODIFY nilai VARBINARY(300)");
    // Scaling makes this 450 by 300, still more than 300 bytes as a JPEG, while the short texts
    // fit the narrowed column. The save thus fails on the logo and not on the texts.
    const QString wide = jpegFile("besar.jpg", 900, 600);
    const int result = run({fill("BAR", "Baru", "Alamat baru"),
                            [&](Dlg* d) {
                                d->ChooseFile = [&](const QString&, const QString&) { return wide; };
                                click(d->imgLogo);
                                click(d->btnOK);
                            },
                            [](Dlg* d) {
                                ASSERT_NE(d, nullptr); // still open
                                EXPECT_EQ(d->edtKodeCabang->text(), "BAR");
                                EXPECT_EQ(d->edtNamaKantor->text(), "Baru");
                                // OK must be usable again after the failure, so that the user can
                                // retry with the typed values.
                                EXPECT_TRUE(d->btnOK->isEnabled());
                            }});
    EXPECT_EQ(result, mrCancel);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    // The globals take over the new values only when the whole save succeeds; here they keep the
    // old ones, the logo stays empty and no reload happens.
    EXPECT_EQ(Company[cpKodeCabang], "LAM");
    EXPECT_EQ(Company[cpNama], "Lama");
    EXPECT_TRUE(Logo.isEmpty());
    EXPECT_EQ(reloads, 0);
}

TEST_F(SettingProgram, CreationAddsMissingNumberingRowsAndWarnsOnceAboutTakenPrefixes) {
    // Occupies the prefix KAS before the dialog is created, which brings about the clash that the
    // warning reports.
    conn->execute("INSERT INTO tempnomor (idnomor, tabel, noakhir, prefix) VALUES (30, 'lain', 0, 'KAS')");
    run({[](Dlg* d) { ASSERT_NE(d, nullptr); }});
    db::Query q(conn, true);
    q.setSql("select group_concat(idnomor order by idnomor) from tempnomor where idnomor > 13");
    q.open();
    // Besides the row inserted above, 18, 21 and 22 are present: the clash over the prefix does
    // not keep the missing rows from being added.
    EXPECT_EQ(q.value(0, 0).toString(), "18,21,22,30");
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_TRUE(rec.last().text.contains("KAS"));
}

TEST_F(SettingProgram, PrefixGridEditsOnlyThePrefixAndWritesItWhenTheRowIsLeft) {
    // Reads the prefix with a query of its own, so it sees what is in the table and not what is
    // still being edited in the grid.
    auto prefixOf = [&](int kind) {
        db::Query q(conn, true);
        q.setSql(QString("select prefix from tempnomor where idnomor=%1").arg(kind));
        q.open();
        return q.value(0, 0).toString();
    };
    run({[&](Dlg* d) {
        ASSERT_NE(d, nullptr);
        d->pgcSetting->setCurrentWidget(d->tsNota);
        db::GridModel* m = d->dbgNota->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titles, QStringList({"Nama Nota", "Nomor Nota", "Awalan Nota"}));
        EXPECT_EQ(m->rowCount(), 17); // every kind with a prefix
        EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
        EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
        EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
        QTableView* v = d->dbgNota->view();
        ASSERT_TRUE(d->qryNota->locate("idnomor", 1));
        // The record number serves as the model's row without an offset, so both must count from
        // the same start.
        const int row1 = d->qryNota->recNo();
        v->setCurrentIndex(m->index(row1, 2));
        // Changes only the row held in edit. The table still has "JL" until the current index
        // moves to the next row, which writes "JX".
        ASSERT_TRUE(m->setData(m->index(row1, 2), "JX", Qt::EditRole));
        EXPECT_EQ(prefixOf(1), "JL"); // not before the row is left
        v->setCurrentIndex(m->index(row1 + 1, 2));
        EXPECT_EQ(prefixOf(1), "JX");
        EXPECT_TRUE(rec.entries.isEmpty());
        // A prefix another kind uses is refused; the row stays in edit.
        const int row2 = d->qryNota->recNo();
        ASSERT_TRUE(m->setData(m->index(row2, 2), "JP", Qt::EditRole));
        // Leaving the row tries to write "JP", the table refuses the duplicate, and the dataset
        // stays on row2 instead of following the move.
        v->setCurrentIndex(m->index(row2 + 1, 2));
        ASSERT_EQ(rec.count(), 1);
        EXPECT_TRUE(rec.last().text.startsWith("Terjadi duplikasi data\r\nPesan : "))
            << rec.last().text.toStdString();
        EXPECT_TRUE(d->qryNota->isEditing());
        EXPECT_EQ(d->qryNota->recNo(), row2);
        // Drops the refused edit, so that no row is pending when the closing step clicks Cancel.
        d->qryNota->cancel();
    }});
    EXPECT_EQ(prefixOf(1), "JX"); // Cancel keeps what was written
}

TEST_F(SettingProgram, EditionDecidesTheAccountingApplicationControls) {
    for (int edition : {1, 2, 3}) {
        SCOPED_TRACE(edition);
        // Set before the dialog is created, because the controls are expected to match the edition
        // as soon as the first step runs.
        Edition = std::uint8_t(edition);
        run({[&](Dlg* d) {
            ASSERT_NE(d, nullptr);
            // isHidden tells the control's own state. isVisible would be false for a control on a
            // page that is not in front, whatever the edition.
            EXPECT_EQ(!d->edtAppAkuntansi->isHidden(), edition != 1);
            EXPECT_EQ(!d->btnCariAkuntansi->isHidden(), edition != 1);
            EXPECT_EQ(!d->lblAppAkuntansi->isHidden(), edition != 1);
            d->pgcSetting->setCurrentWidget(d->tsSeting);
            // The path is filled in for all three editions, even where its field is hidden.
            EXPECT_EQ(d->edtAppAkuntansi->text(), "C:/Program Files/Kalandra/Tokoprima v3/Akunting");
        }});
    }
}

TEST_F(SettingProgram, KeyboardLimitsBranchCodeAndNumbersAndMovesBetweenTabs) {
    run({[](Dlg* d) {
        ASSERT_NE(d, nullptr);
        d->edtKodeCabang->setFocus();
        // The branch code takes three characters; the fourth key is ignored.
        QTest::keyClicks(d->edtKodeCabang, "ABCD");
        EXPECT_EQ(d->edtKodeCabang->text(), "ABC");
        // The field starts as "0", so it is emptied before typing. Of "12a.5x" the letters are
        // dropped and the point stays, giving "12.5".
        d->edtKonversiPoin->clear();
        QTest::keyClicks(d->edtKonversiPoin, "12a.5x");
        EXPECT_EQ(d->edtKonversiPoin->text(), "12.5");
        d->edtPengali->clear();
        // This field takes whole numbers only: the point is dropped and the digits close up to
        // "35".
        QTest::keyClicks(d->edtPengali, "3.5");
        EXPECT_EQ(d->edtPengali->text(), "35");
        d->edtNamaKantor->setFocus();
        QTest::keyClick(d->edtNamaKantor, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(d->pgcSetting->currentWidget(), d->tsNota);
        // Enter in the address moves on instead of breaking the line.
        d->pgcSetting->setCurrentWidget(d->tsPerusahaan);
        d->mmoAlamatKantor->setFocus();
        QTest::keyClicks(d->mmoAlamatKantor, "Jl");
        QTest::keyClick(d->mmoAlamatKantor, Qt::Key_Return);
        EXPECT_EQ(d->mmoAlamatKantor->toPlainText(), "Jl");
        QTest::keyClick(d->mmoAlamatKantor, Qt::Key_Escape);
    }});
    EXPECT_TRUE(rec.entries.isEmpty());
}

TEST_F(SettingProgram, WithoutRightThreeTheDialogDoesNotOpen) {
    // Takes the right away from the user signed in by SetUp; the change must come before the call,
    // which checks it.
    CurrentUser.Hak[3] = {};
    CurrentUser.IdLevel = 3;
    // No steps are queued because no dialog may open: the refusal is reported first and then
    // leaves the call as an AbortAction.
    EXPECT_THROW(ShowSettingProgram(), AbortAction);
    ASSERT_EQ(rec.count(), 1);
    EXPECT_EQ(rec.last().kind, MessageKind::Error);
    EXPECT_EQ(rec.last().text, "Anda tidak diperkenankan mengakses menu ini");
}

} // namespace

} // namespace settingprogram_test
