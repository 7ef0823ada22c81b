/*
 * Drives the reference-data lists and the customer list through their real windows against a test
 * database, then checks messages, dataset state and stored rows. The tests share RefFixture, which
 * empties the tables and signs in with all rights before each one, while the schema stays for the
 * whole run. A test inserts rows through conn, opens a list, triggers its actions and reads the
 * outcome from qryDaftar, rec or a fresh query. Pickers block their caller, so the steps for them
 * are queued with whenModal before the call. Rows a list should show at once must be inserted
 * before it opens.
 */
#include "forms/DataDtlForm.h"
#include "masterdata/forms/DataPelangganUnit.h"
#include "masterdata/forms/DataReferensiUnit.h"
#include "platform/SqlScript.h"
#include "setup/BuatDatabaseUnit.h"
#include "setup/UpgradeDatabaseUnit.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "units/KsComponents.h"
#include "units/KsDBModule.h"
#include "units/KsFunctions.h"
#include "units/TypeUnit.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The store schema once per program; each test starts from its own rows.
class RefFixture : public ::testing::Test {
protected:
    // Declared first, so it is built before SetUp changes ReportPath and the signed-in user, and
    // is destroyed after rec.
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    // Borrowed from the database module in SetUp; the fixture does not delete it.
    db::Connection* conn = nullptr;

    void SetUp() override {
        conn = testsupport::installKsDB()->FDBCon;
        // A function static outlives the fixture object, so only the first test pays for creating
        // and upgrading the schema. It turns true after both steps, so an exception in either
        // makes the next test try again.
        static bool schema = false;
        if (!schema) {
            db::runSqlScript(*conn, SqlCreateDatabase());
            UpgradeDatabase(*conn);
            schema = true;
        }
        // The tables are emptied without regard to which one refers to which, so the checks are
        // off for the deletes. They go back on over the same connection before a test adds its own
        // rows.
        conn->execute("SET FOREIGN_KEY_CHECKS = 0");
        for (const char* t :
             {"jual", "jualdetail", "karyawan", "jabatan", "gudang", "supplier", "termin", "kategori",
              "satuan", "merk", "tipe", "jenisbayar", "bank", "itemtransaksi", "pelanggan", "barang"})
            conn->execute(QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(t)));
        conn->execute("SET FOREIGN_KEY_CHECKS = 1");
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
        testsupport::SignInAllRights();
    }
    // Closes whatever a test left open. A list that survived would be brought forward by the next
    // test with its old keyword and rows instead of being loaded afresh.
    void TearDown() override {
        for (QWidget* w : OpenForms())
            delete w;
    }
    // First column of the first row. No row gives an invalid QVariant, which toInt turns into 0
    // and toString into an empty text.
    QVariant value(const QString& sql) {
        db::Query q(conn, true);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.value(0);
    }
    // Null when the opener refuses, which the test of the view right relies on. The fixed size and
    // the activation matter to the focus checks, since Qt reports a focus widget only in the
    // active window.
    TfrmDataReferensi* open(NReferensi m) {
        auto* f = qobject_cast<TfrmDataReferensi*>(ShowReferensi(m));
        if (f) {
            f->resize(1000, 600);
            QApplication::setActiveWindow(f);
        }
        return f;
    }
    // Must be called before the call that opens the modal window: the timer then fires inside that
    // window's own event loop. Called afterwards it would come too late, because the opener does
    // not return until the window closes. The step receives null if no modal window is up after 60
    // ms.
    static void whenModal(std::function<void(QWidget*)> step) {
        QTimer::singleShot(60, [step] { step(QApplication::activeModalWidget()); });
    }
    // Takes the current row of a picker as the answer and so ends it. A failed ASSERT_TRUE leaves
    // this function only; the step that called it goes on.
    static void choose(QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(f);
        f->_Pilih->trigger();
    }
};

using Referensi = RefFixture;

// Walks each form from an empty new row to a saved one. Filling one field at a time proves the
// order of the checks as well as their wording.
TEST_F(Referensi, RequiredCaptionsInTheirOrder) {
    // The two lists run in parallel: warnings[i] is the complaint about fill[i], so both need the
    // same length and the order in which the form checks.
    struct Case {
        NReferensi member;
        QStringList fill; // fields, filled one after another with "x"
        QStringList warnings;
    };
    const QList<Case> cases{
        {NReferensi::Supplier,
         {"nama", "penanggungjawab", "alamat", "hppenanggungjawab", "telp"},
         {"Nama Supplier harus diisi", "Nama Penanggung Jawab harus diisi", "Alamat harus diisi",
          "HP Penanggung Jawab harus diisi", "Telp Supplier harus diisi"}},
        {NReferensi::Karyawan, {"nik", "nama"}, {"Kode karyawan harus diisi", "Nama karyawan harus diisi"}},
        {NReferensi::KategoriBarang,
         {"KodeKategori", "kategori"},
         {"Kode Kategori Barang harus diisi", "Kategori Barang harus diisi"}},
        {NReferensi::Satuan, {"kode", "satuan"}, {"Kode harus diisi", "Nama Satuan harus diisi"}},
        {NReferensi::Bank,
         {"namabank", "alamat", "telp"},
         {"Nama Bank harus diisi", "Alamat harus diisi", "Telp Bank harus diisi"}},
        {NReferensi::ItemTransaksi, {"nama"}, {"Nama Item Pembayaran harus diisi"}},
    };
    for (const auto& c : cases) {
        auto* f = open(c.member);
        ASSERT_TRUE(f);
        f->_Insert->trigger();
        rec.clear();
        // One pass more than there are fields. For Karyawan, pass 0 is refused for nik, pass 1 for
        // nama, and pass 2 posts the filled row without a warning.
        for (int i = 0; i <= c.fill.size(); ++i) {
            f->actPost->trigger();
            if (i < c.warnings.size()) {
                ASSERT_EQ(rec.count(), i + 1) << f->Def.className;
                EXPECT_EQ(rec.last().text, c.warnings[i]);
                // The refused post must also lead the user to the field it complains about.
                EXPECT_EQ(f->focusWidget(), f->Editor(c.fill[i])) << c.warnings[i];
                EXPECT_TRUE(f->qryDaftar->isEditing());
                f->qryDaftar->setValue(c.fill[i], "  ");
                f->actPost->trigger(); // spaces only are empty too
                EXPECT_EQ(rec.last().text, c.warnings[i]);
                // Drops the message of the spaces-only attempt so that the recorder holds one
                // entry per pass. Without this the second pass, i = 1, would count 3 messages
                // where 2 are expected.
                rec.entries.removeLast();
                f->qryDaftar->setValue(c.fill[i], "x");
            }
        }
        // Leaving edit mode is the sign that the last post went through; the recorded texts are
        // printed if it did not.
        EXPECT_FALSE(f->qryDaftar->isEditing()) << f->Def.className << rec.texts();
        f->close();
    }
}

// A key that already exists must produce one message and leave the new row open with what was
// typed.
TEST_F(Referensi, DuplicatesAreRefusedWithTheRowKept) {
    conn->execute("INSERT INTO karyawan (nik, nama) VALUES ('K01', 'Ani')");
    conn->execute("INSERT INTO kategori (tipe, KodeKategori, kategori) VALUES ('Barang', 'MKN', 'Makanan')");
    conn->execute("INSERT INTO satuan (kode, satuan) VALUES ('PCS', 'Pieces')");
    // The first pair repeats the key of a row inserted above; the second pair differs from that
    // row and is read back to show that the input survived.
    struct Case {
        NReferensi member;
        QList<QPair<QString, QString>> values;
    };
    const QList<Case> cases{
        {NReferensi::Karyawan, {{"nik", "K01"}, {"nama", "Budi"}}},
        {NReferensi::KategoriBarang, {{"KodeKategori", "MKN"}, {"kategori", "Lain"}}},
        {NReferensi::Satuan, {{"kode", "PCS"}, {"satuan", "Biji"}}},
    };
    for (const auto& c : cases) {
        auto* f = open(c.member);
        f->_Insert->trigger();
        for (const auto& [field, v] : c.values)
            f->qryDaftar->setValue(field, v);
        rec.clear();
        f->actPost->trigger();
        ASSERT_EQ(rec.count(), 1);
        // Only the fixed beginning is compared, as the test does not pin down the detail after
        // "Pesan : ".
        EXPECT_TRUE(rec.last().text.startsWith("Terjadi duplikasi data\r\nPesan : ")) << rec.last().text;
        EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
        EXPECT_EQ(f->qryDaftar->asString(c.values[1].first), c.values[1].second);
    }
    // Two employees without an identity card number both save (written as NULL).
    auto* k = open(NReferensi::Karyawan);
    // The loop left the employee list open with its refused row, and opening it again brings that
    // same window forward. The row has to be cancelled before another insert can start.
    k->actCancel->trigger();
    for (const char* nik : {"K02", "K03"}) {
        k->_Insert->trigger();
        k->qryDaftar->setValue("nik", nik);
        k->qryDaftar->setValue("nama", "Tanpa KTP");
        // A unique key in MySQL accepts many NULLs but only one empty text, so storing the blank
        // as '' could make the second employee a duplicate.
        k->qryDaftar->setValue("noktp", "");
        rec.clear();
        k->actPost->trigger();
        EXPECT_EQ(rec.count(), 0) << rec.texts();
    }
    // Three, not two: K01 was inserted at the start without a noktp and counts as well.
    EXPECT_EQ(value("SELECT COUNT(*) FROM karyawan WHERE noktp IS NULL").toInt(), 3);
}

TEST_F(Referensi, TextTheDatabaseCannotHoldIsRefusedWithTheRowKept) {
    auto* f = open(NReferensi::Karyawan);
    // Each case breaks one rule and keeps the other field valid. The first name holds a character
    // of four UTF-8 bytes; the second nik has 32 characters where the message allows 20.
    const struct {
        const char* nama;
        const char* nik;
        QString text;
    } cases[] = {
        {"Ani 😀", "K09", "Nama: Teks tidak boleh berisi karakter 😀"},
        {"Ani", "K0123456789012345678901234567890", "NIK terlalu panjang, paling banyak 20 karakter"},
    };
    for (const auto& c : cases) {
        f->_Insert->trigger();
        // The literals are UTF-8 bytes; read as Latin-1 the emoji would become four separate
        // characters and the expected message would not match.
        f->qryDaftar->setValue("nik", QString::fromUtf8(c.nik));
        f->qryDaftar->setValue("nama", QString::fromUtf8(c.nama));
        rec.clear();
        f->actPost->trigger();
        // Comparing the whole list also proves that no second message, such as a raw database
        // error, follows the first.
        EXPECT_EQ(rec.texts(), QStringList{c.text});
        EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
        EXPECT_EQ(f->qryDaftar->asString("nama"), QString::fromUtf8(c.nama));
        // Returns the list to browsing so that the next case starts with a new row of its own.
        f->actCancel->trigger();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM karyawan").toInt(), 0);
}

TEST_F(Referensi, RowsInUseAreNotDeleted) {
    conn->execute("INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko')");
    conn->execute("INSERT INTO termin (idtermin, termin) VALUES (1, 'Tunai')");
    conn->execute("INSERT INTO karyawan (idkaryawan, nik, nama) VALUES (1, 'K01', 'Ani')");
    conn->execute("INSERT INTO pelanggan (idpelanggan, noktp, nama) VALUES (1, '0001', 'Umum')");
    conn->execute("INSERT INTO satuan (idsatuan, kode, satuan) VALUES (1, 'PCS', 'Pieces')");
    conn->execute("INSERT INTO barang (kodebarang, kode) VALUES ('B1', 'B1')");
    // This one sale refers to the employee, the term, the warehouse and the customer; its detail
    // line below refers to the unit and the item. Together they put each row that the test tries
    // to delete in use.
    conn->execute(
        "INSERT INTO jual (nonota, idkaryawan, idtermin, idgudang, idpelanggan) VALUES ('J1', 1, 1, 1, 1)");
    conn->execute("INSERT INTO jualdetail (nonota, nourut, kodebarang, idsatuan) VALUES ('J1', 1, 'B1', 1)");
    for (NReferensi m : {NReferensi::Gudang, NReferensi::Termin, NReferensi::Karyawan, NReferensi::Satuan}) {
        auto* f = open(m);
        ASSERT_EQ(f->qryDaftar->rowCount(), 1);
        rec.clear();
        // The answer is queued first because the question is asked inside the trigger call. Yes is
        // needed to get past the confirmation to the refusal itself, hence two messages.
        rec.queueAnswers({true});
        f->_Delete->trigger();
        ASSERT_EQ(rec.count(), 2) << f->Def.className;
        EXPECT_EQ(rec.entries[0].text, "Yakin ingin menghapus data?");
        EXPECT_EQ(rec.last().text, "Data tidak dapat dihapus karena sudah digunakan dalam proses");
        EXPECT_EQ(f->qryDaftar->rowCount(), 1);
    }
    // The customer list has its own opener and class, so it is looked up among the open forms
    // instead of going through open().
    ShowDataPelanggan();
    auto* p = FindForm<TfrmDataPelanggan>();
    ASSERT_TRUE(p);
    rec.clear();
    rec.queueAnswers({true});
    p->_Delete->trigger();
    EXPECT_EQ(rec.last().text, "Data tidak dapat dihapus karena sudah digunakan dalam proses");
    EXPECT_EQ(value("SELECT COUNT(*) FROM pelanggan").toInt(), 1);
}

// Follows one list through its ways in: the menu, the modal picker and the loader that reads a
// single record without a window.
TEST_F(Referensi, OpenersPickersAndLoaders) {
    conn->execute("INSERT INTO gudang (idgudang, asalgudang) VALUES (1, 'Toko'), (2, 'Gudang Belakang')");
    // Without the view right nothing opens.
    CurrentUser.Hak[8] = {};
    // With Hak[8] emptied the opener gives null; the cast passes it on and open() skips the
    // resizing.
    EXPECT_EQ(open(NReferensi::Gudang), nullptr);
    EXPECT_EQ(rec.last().text, "Anda tidak diperkenankan mengakses menu ini");
    EXPECT_EQ(rec.last().kind, MessageKind::Error);
    CurrentUser.Hak[8] = AllRights;
    auto* f = open(NReferensi::Gudang);
    ASSERT_TRUE(f);
    EXPECT_EQ(FormClassName(f), "TfrmDataGudang");
    EXPECT_TRUE(IsFormExists("TfrmDataGudang"));
    EXPECT_EQ(f->dbgDaftar->footerSimpleText(), "2 data");
    // A second opening brings it forward as it is, with its keyword, not re-read.
    f->edtKeyword->setText("bela");
    // The new row would match "bela" too, so a fresh query would show two rows. The count staying
    // at 1 proves that the list was left alone.
    conn->execute("INSERT INTO gudang (idgudang, asalgudang) VALUES (3, 'Gudang Belakang 2')");
    EXPECT_EQ(open(NReferensi::Gudang), f);
    EXPECT_EQ(f->qryDaftar->rowCount(), 1);
    EXPECT_EQ(f->edtKeyword->text(), "bela");
    // A picker is a window of its own and does not count as the list.
    whenModal([](QWidget* w) {
        EXPECT_EQ(FormClassName(w), "TfrmDataGudang");
        EXPECT_EQ(qobject_cast<TfrmData*>(w)->qryDaftar->rowCount(), 2);
        choose(w);
    });
    // The keyword ignores case and matches warehouses 2 and 3 but not 'Toko'. The picker starts on
    // the first match, so choosing at once returns 2.
    const TDataGudang g = PilihDataGudang("belakang");
    EXPECT_EQ(g.idgudang.toInt(), 2);
    EXPECT_EQ(g.asalgudang, "Gudang Belakang");
    // Escape leaves without a choice, which the caller recognises by the null key in the returned
    // record.
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_TRUE(PilihDataGudang("").idgudang.isNull());
    // Loaders: by key, a null key without a message when there is none.
    EXPECT_EQ(GetDataGudang(3).asalgudang, "Gudang Belakang 2");
    rec.clear();
    EXPECT_TRUE(GetDataGudang(99).idgudang.isNull());
    // Pasted into the statement as it stands, this text would make the condition true for each
    // row; the null key shows that it is not treated as SQL.
    EXPECT_TRUE(GetDataGudang("1 or 1=1").idgudang.isNull());
    EXPECT_TRUE(GetDataSatuan(QVariant()).idsatuan.isNull());
    EXPECT_EQ(rec.count(), 0);
    conn->execute("INSERT INTO jabatan (id, nama) VALUES (4, 'Kasir')");
    conn->execute("INSERT INTO karyawan (idkaryawan, nik, nama, idjabatan) VALUES (7, 'K7', 'Ani', 4)");
    // The name of the position is not stored with the employee: idjabatan 4 leads to the jabatan
    // row 'Kasir', and the loader returns both.
    const TDataKaryawan k = GetDataKaryawan(7);
    EXPECT_EQ(k.jabatan, "Kasir");
    EXPECT_EQ(k.idjabatan.toInt(), 4);
}

// "NewData" passed as the keyword is a command: the picker opens on a new row if the user may add,
// and as an ordinary list if not.
TEST_F(Referensi, NewDataWithAndWithoutTheAddRight) {
    conn->execute("INSERT INTO satuan (kode, satuan) VALUES ('PCS', 'Pieces')");
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmDataReferensi*>(w);
        ASSERT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
        EXPECT_EQ(f->focusWidget(), f->Editor("kode"));
        f->qryDaftar->setValue("kode", "BOX");
        f->qryDaftar->setValue("satuan", "Kotak");
        // Ctrl+S saves from within the editor. The saved row stays current, so choosing straight
        // afterwards returns the new unit and not PCS.
        QTest::keyClick(f->Editor("kode"), Qt::Key_S, Qt::ControlModifier);
        choose(w);
    });
    EXPECT_EQ(PilihDataSatuan("NewData").kode, "BOX");
    // Only viewing is left. The picker then shows both PCS and BOX, so the command word is not
    // used as a search text either.
    CurrentUser.Hak[10] = haStatus;
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmDataReferensi*>(w);
        EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Browse);
        EXPECT_EQ(f->qryDaftar->rowCount(), 2);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(PilihDataSatuan("NewData").idsatuan.isNull());
}

TEST_F(Referensi, CategoryAndCashItemFilters) {
    conn->execute("INSERT INTO kategori (tipe, KodeKategori, kategori) VALUES ('Barang', 'MKN', 'Makanan'), "
                  "('Jasa', 'SRV', 'Servis'), ('Jasa', 'ANT', 'Antar')");
    whenModal([](QWidget* w) {
        auto* f = qobject_cast<TfrmData*>(w);
        QStringList kinds;
        for (int r = 0; r < f->qryDaftar->rowCount(); ++r)
            kinds << f->qryDaftar->value(r, f->qryDaftar->fieldIndex("tipe")).toString();
        EXPECT_EQ(kinds, (QStringList{"Jasa", "Jasa"}));
        // Moves off the first row, so the result proves that the current row is returned and not
        // just the top one.
        f->qryDaftar->locate("KodeKategori", "ANT");
        choose(w);
    });
    // The second argument is SQL appended to the picker's own condition, so it has to begin with "
    // and " and its value must come quoted.
    const TDataKategoriBarang k =
        PilihDataKategoriBarang("", QStringLiteral(" and tipe = ") + QuotedSQL(QStringLiteral("Jasa")));
    EXPECT_EQ(k.kodekategori, "ANT");
    EXPECT_EQ(k.tipe, "Jasa");

    conn->execute("INSERT INTO itemtransaksi (nama, jenistransaksi) VALUES ('Setoran', 'Masuk'), "
                  "('Listrik', 'Keluar'), ('Sewa', 'Keluar')");
    CurrentUser.Hak[43] = AllRights;
    // Built directly instead of through the opener, so the test has to load and show the list
    // itself, and deletes it at the end.
    auto* f = TfrmBase::Create<TfrmDataReferensi>(NReferensi::ItemTransaksi);
    f->LoadList();
    f->show();
    EXPECT_EQ(f->qryDaftar->rowCount(), 1); // opens on "Masuk"
    f->cbJenisTransaksi->setCurrentText("Keluar");
    // The kind alone leaves Listrik and Sewa; the keyword "sew" then narrows that result to Sewa,
    // so the two filters work together.
    EXPECT_EQ(f->qryDaftar->rowCount(), 2);
    f->edtKeyword->setText("sew");
    EXPECT_EQ(f->qryDaftar->rowCount(), 1);
    // Emptying the keyword switches both filters off until a kind is chosen again.
    f->edtKeyword->clear();
    EXPECT_EQ(f->qryDaftar->rowCount(), 3);
    f->cbJenisTransaksi->setCurrentText("Masuk");
    EXPECT_EQ(f->qryDaftar->rowCount(), 1);
    delete f;
}

// Ins in a list as the menu opens it: a new row, the focus in its first field and
// no question about fields nobody has typed into yet; typing fills that field.
TEST_F(Referensi, InsStartsARowInItsFirstField) {
    // Both list classes are handed back as their common base, which lets one loop drive them. The
    // member first names the field that the typing must reach.
    struct Case {
        const char* name;
        std::function<TfrmDataDtl*()> open;
        const char* first;
    };
    const QList<Case> cases{{"supplier", [this] { return open(NReferensi::Supplier); }, "nama"},
                            {"employee", [this] { return open(NReferensi::Karyawan); }, "nik"},
                            {"customer",
                             [] {
                                 ShowDataPelanggan();
                                 auto* f = FindForm<TfrmDataPelanggan>();
                                 if (f) {
                                     f->resize(1000, 600);
                                     QApplication::setActiveWindow(f);
                                 }
                                 return f;
                             },
                             "noktp"}};
    for (const Case& c : cases) {
        TfrmDataDtl* f = c.open();
        ASSERT_TRUE(f) << c.name;
        // Lets pending events run so that the focus has settled before the key is sent; the wait
        // after Ins serves the same purpose.
        QTest::qWait(20);
        rec.clear();
        testsupport::KeyInFocus(f, Qt::Key_Insert);
        QTest::qWait(20);
        EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Insert) << c.name;
        EXPECT_TRUE(rec.texts().isEmpty()) << c.name << ": " << rec.texts().join("/").toStdString();
        QWidget* w = QApplication::focusWidget();
        ASSERT_TRUE(w && f->pnlDtl->isAncestorOf(w)) << c.name;
        // Types into whatever has the focus, not into the editor looked up by name. Finding "Ab"
        // in the expected field therefore proves where the focus was.
        QTest::keyClicks(w, "Ab");
        EXPECT_EQ(f->qryDaftar->asString(c.first), "Ab") << c.name;
        f->actCancel->trigger();
        delete f;
    }
}

using Pelanggan = RefFixture;

TEST_F(Pelanggan, MissingColumnAddedAtTheEndAndTheMemberNumber) {
    // Emptying tables does not undo a dropped column. Opening the customer list puts it back,
    // which the query on the last column position confirms, so later tests find the table
    // complete.
    conn->execute("ALTER TABLE pelanggan DROP COLUMN member");
    conn->execute(
        "INSERT INTO pelanggan (idpelanggan, noktp, nama, hitungpoin) VALUES (7, '0007', 'Ani', 1), "
        "(12, '0012', 'Budi', 0), (13, '0013', 'Ana Maria', 1)");
    ShowDataPelanggan();
    auto* f = FindForm<TfrmDataPelanggan>();
    ASSERT_TRUE(f);
    EXPECT_EQ(value("SELECT column_name FROM information_schema.columns WHERE table_schema = DATABASE() "
                    "AND table_name = 'pelanggan' ORDER BY ordinal_position DESC LIMIT 1")
                  .toString(),
              "member");
    ASSERT_TRUE(f->qryDaftar->locate("idpelanggan", 7));
    EXPECT_EQ(f->lblNoMember->text(), "");
    f->_Edit->trigger();
    f->chkMember->click();
    // The member number is the customer's key padded to five digits: 7 becomes 00007. It appears
    // while the box is ticked and goes when it is cleared.
    EXPECT_EQ(f->lblNoMember->text(), "No : 00007");
    f->chkMember->click();
    EXPECT_EQ(f->lblNoMember->text(), "");
    f->actCancel->trigger();
    f->_Insert->trigger();
    f->chkMember->click();
    // An unsaved row has no key yet, so the number reads as zero.
    EXPECT_EQ(f->lblNoMember->text(), "No : 00000");
    // Required: the identity card number, then the name.
    rec.clear();
    f->actPost->trigger();
    EXPECT_EQ(rec.last().text, "Nomor KTP harus diisi");
    // This is Budi's number: it satisfies the required check now and causes the duplicate once the
    // name is filled in as well.
    f->qryDaftar->setValue("noktp", "0012");
    f->actPost->trigger();
    EXPECT_EQ(rec.last().text, "Nama Pelanggan harus diisi");
    f->qryDaftar->setValue("nama", "Dobel");
    f->actPost->trigger();
    EXPECT_TRUE(rec.last().text.startsWith("Terjadi duplikasi data\r\nPesan : "));
    EXPECT_EQ(f->qryDaftar->state(), db::Query::State::Insert);
    f->actCancel->trigger();

    // The picker with a caller's condition and a keyword.
    whenModal([](QWidget* w) {
        auto* p = qobject_cast<TfrmDataPelanggan*>(w);
        ASSERT_TRUE(p);
        // Budi does not collect points; "a" is in both others' rows.
        EXPECT_EQ(p->qryDaftar->rowCount(), 2);
        // The caller's condition stays in force while the user types; of Ani and Ana Maria only
        // the second contains "maria".
        p->edtKeyword->setText("maria");
        EXPECT_EQ(p->qryDaftar->rowCount(), 1);
        choose(w);
    });
    // Unlike the category picker, this one takes a complete WHERE clause from its caller.
    const TDataPelanggan c = PilihDataPelanggan("a", " WHERE hitungpoin=1 ");
    EXPECT_EQ(c.idpelanggan.toInt(), 13);
    EXPECT_EQ(GetDataPelanggan(12).nama, "Budi");
    EXPECT_TRUE(GetDataPelanggan(99).idpelanggan.isNull());
}
