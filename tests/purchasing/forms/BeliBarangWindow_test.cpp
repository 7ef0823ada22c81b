// The purchase invoice and its price-hiding twin as windows: a purchase entered by
// keyboard alone, the refusals before the save in their order, the save's order
// (commit, then the message and the note) and failed saves that keep the window
// and its lines, the twin's hidden prices and kept freight, a unit's price
// following its factor, and the list opening the window of the user's right.
#include "BeliFormFixture.h"
#include "forms/EditAngka.h"
#include "inventory/InvarianStok.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/forms/BeliBarangUnit.h"
#include "purchasing/forms/DataBeliUnit.h"
#include "support/DecimalText.h"
#include "trade/OrderUnit.h"
#include "units/KsDBModule.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace belibarangwindow_test {

namespace {

using beliform::DUS;
using beliform::PCS;
using beliform::TGL;

void settle() {
    testsupport::Settle();
}

using testsupport::WhenModal;

// A picker answered as a user does: the row whose Field is Value, then its choice.
void PilihBaris(const char* field, const QString& value) {
    WhenModal([field, value](QWidget* w) {
        auto* d = qobject_cast<TfrmData*>(w);
        if (!d || !d->qryDaftar->locate(QLatin1String(field), value)) {
            ADD_FAILURE() << "no row " << value.toStdString();
            w->close();
            return;
        }
        d->_Pilih->trigger();
    });
}

class BeliBarangWindow : public beliform::BeliFormTest {
protected:
    int segar = 0;

    void TearDown() override {
        TfrmBeliBarang::PilihBarang = nullptr;
        beliform::BeliFormTest::TearDown();
    }
    template <class T = TfrmBeliBarang> T* Buka(const QString& key = {}) {
        T* f = testsupport::OpenEntry<T>(key, [this] { ++segar; });
        opened << f;
        return f;
    }
    // The lookup answers with item Kode at cost Pokok per base unit.
    static TDataBarang Barang(const char* kode, const char* pokok, const char* jual = "0") {
        TDataBarang b;
        b.kodebarang = b.kode = QString::fromLatin1(kode);
        b.nama = QStringLiteral("Barang ") + b.kode;
        b.grup = QStringLiteral("Barang");
        b.idsatuan = PCS;
        b.satuan = QStringLiteral("Pcs");
        b.hargapokok = D(pokok);
        b.hargajual = D(jual);
        return b;
    }
    // The header of a cash purchase from Pemasok into Toko by Budi.
    static void Kepala(TfrmBeliBarang* f, int termin = 1) {
        f->IdSupplier = 1;
        f->edtSupplier->setText(QStringLiteral("Pemasok"));
        f->IdTermin = termin;
        f->edtTermin->setText(QStringLiteral("Tunai"));
        f->IdGudang = 1;
        f->edtPenyimpanan->setText(QStringLiteral("Toko"));
    }
    int Kolom(TfrmBeliBarang* f, const char* field) { return f->dbgTemp->model()->columnOfField(field); }
    void Ketik(TfrmBeliBarang* f, const char* field, const QString& text) {
        testsupport::TypeInCell(f->dbgTemp, Kolom(f, field), text);
    }
    // The current line's cell of Field, no cell open.
    void KeSel(TfrmBeliBarang* f, const char* field) {
        QTableView* v = f->dbgTemp->view();
        v->setFocus();
        v->setCurrentIndex(f->dbgTemp->model()->index(0, Kolom(f, field)));
    }
    void Tekan(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        testsupport::Press(w, k, m);
    }
    int Hitung(const char* sql) { return testsupport::FirstValue(conn, QString::fromLatin1(sql)).toInt(); }
    std::vector<QStringList> Baris(const char* sql) {
        std::vector<QStringList> out;
        db::Query q(conn, true);
        q.setSql(QString::fromLatin1(sql));
        q.open();
        for (int r = 0; r < q.rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < q.fieldCount(); ++c)
                row << (q.value(r, c).isNull() ? QStringLiteral("NULL")
                                               : QString::fromUtf8(q.rawValue(r, c)));
            out.push_back(row);
        }
        return out;
    }
    // Nothing of a purchase anywhere.
    int JejakBeli() {
        return Hitung("SELECT (SELECT COUNT(*) FROM beli) + (SELECT COUNT(*) FROM belidetail) + "
                      "(SELECT COUNT(*) FROM kartu_stok) + (SELECT COUNT(*) FROM barang_hpp) + "
                      "(SELECT COUNT(*) FROM stokakhir WHERE stok <> 0)");
    }
    void CekInvarian() { EXPECT_EQ(CekInvarianStok(*conn).join('\n'), QString()); }
    // A stored, unposted purchase of one line of A in Satuan at Harga, with freight.
    QString Tersimpan(int satuan, const char* harga, const char* angkut = "0") {
        TBeli b;
        b.Tanggal = TGL;
        b.IdSupplier = 1;
        b.IdKaryawan = 1;
        b.IdGudang = 1;
        b.IdTermin = 1;
        b.BiayaAngkut = D(angkut);
        TBarisBeli a;
        a.KodeBarang = QStringLiteral("A");
        a.NamaBarang = QStringLiteral("Barang A");
        a.Qty = Decimal(1);
        a.IdSatuan = satuan;
        a.HargaBeli = D(harga);
        a.HargaJual = D("2000");
        b.Baris = {a};
        const QString no = SimpanBeli(*conn, b, TGL);
        UnpostingPembelian(*conn, no);
        return no;
    }
};

// Keyboard only: the pickers by their buttons, Ins and Enter through a line
// (lookup, quantity, unit, price, percent, amount), a second line taken away with
// Delete, a memo with quotes and a backslash, Ctrl+S; the window is then empty
// for the next purchase and the list was told.
TEST_F(BeliBarangWindow, APurchaseByKeyboardOnly) {
    QStringList dicari;
    TfrmBeliBarang::PilihBarang = [&](const QString& keyword, const TFilterBarang& f) {
        dicari << keyword;
        EXPECT_EQ(f.Konsinyasi, std::optional<bool>(false)); // consignment items are not bought
        return Barang(dicari.size() == 1 ? "A" : "B", "10", "15");
    };
    auto* f = Buka();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Pembelian"));
    EXPECT_EQ(f->edtKaryawan->text(), QStringLiteral("Budi"));
    EXPECT_EQ(f->dtpTglBeli->date(), TGL);
    EXPECT_EQ(f->edtDiskonABC->text(), QStringLiteral("0+0+0"));
    EXPECT_TRUE(f->chkKosong->isChecked());
    // Term and warehouse start empty.
    EXPECT_EQ(f->edtTermin->text(), QString());
    EXPECT_EQ(f->edtPenyimpanan->text(), QString());
    struct Pilih {
        QToolButton* Tombol;
        const char* Field;
        const char* Nilai;
    };
    for (const Pilih& p :
         {Pilih{f->btnCariSupplier, "nama", "Pemasok"}, Pilih{f->btnCariTermin, "termin", "Kredit 7 Hari"},
          Pilih{f->btnCariPenyimpanan, "asalgudang", "Toko"}}) {
        PilihBaris(p.Field, QString::fromUtf8(p.Nilai));
        p.Tombol->setFocus();
        Tekan(p.Tombol, Qt::Key_Space);
    }
    EXPECT_EQ(f->edtSupplier->text(), QStringLiteral("Pemasok"));
    EXPECT_EQ(f->edtAlamat->text(), QStringLiteral("Jl. Raya 1"));
    EXPECT_EQ(f->edtTermin->text(), QStringLiteral("Kredit 7 Hari"));
    EXPECT_EQ(f->dtpTglJatuhTempo->date(), TGL.addDays(7));
    EXPECT_EQ(f->edtPenyimpanan->text(), QStringLiteral("Toko"));
    f->edtNoNota->setFocus();
    QTest::keyClicks(f->edtNoNota, QStringLiteral("INV-\"7\""));

    QWidget* grid = f->dbgTemp->view();
    grid->setFocus();
    Tekan(grid, Qt::Key_Insert);
    KeSel(f, "kode");
    Tekan(grid, Qt::Key_Return); // an empty code opens the lookup
    ASSERT_EQ(f->qryTemp->rowCount(), 1);
    EXPECT_EQ(f->qryTemp->asString("kodebarang"), QStringLiteral("A"));
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), Decimal(1));
    EXPECT_EQ(f->qryTemp->asDecimal("hargabeli"), D("10"));
    EXPECT_EQ(f->qryTemp->asDecimal("hargajual_lama"), D("15"));
    Ketik(f, "qty", QStringLiteral("2"));
    Ketik(f, "satuan", QStringLiteral("dus"));
    EXPECT_EQ(f->qryTemp->asDecimal("hargabeli"), D("120")); // 10 per piece, 12 a box
    Ketik(f, "hargabeli", QStringLiteral("100"));
    Ketik(f, "diskpersen", QStringLiteral("10"));
    Ketik(f, "disknilai", QStringLiteral("5"));
    EXPECT_EQ(f->edtSubTotal->Nilai(), D("170")); // 2 × (100 − 10 − 5)
    // Enter on the amount discount starts the next line at its code, where Enter
    // looks the item up.
    KeSel(f, "disknilai");
    Tekan(grid, Qt::Key_Return);
    EXPECT_EQ(f->dbgTemp->view()->currentIndex().column(), Kolom(f, "kode"));
    Tekan(grid, Qt::Key_Return);
    ASSERT_EQ(f->qryTemp->rowCount(), 2);
    EXPECT_EQ(f->qryTemp->asString("kodebarang"), QStringLiteral("B"));
    EXPECT_EQ(f->edtSubTotal->Nilai(), D("180"));
    grid->setFocus();
    Tekan(grid, Qt::Key_Delete);
    ASSERT_EQ(f->qryTemp->rowCount(), 1);
    EXPECT_EQ(f->edtSubTotal->Nilai(), D("170"));
    f->edtBiayaAngkut->setFocus();
    QTest::keyClicks(f->edtBiayaAngkut, QStringLiteral("30"));
    EXPECT_EQ(f->edtTotal->text(), QStringLiteral("200,00"));
    f->Memo->setFocus();
    QTest::keyClicks(f->Memo, QStringLiteral("it's \\ null"));
    Tekan(f->Memo, Qt::Key_S, Qt::ControlModifier);

    EXPECT_EQ(rec.texts(), QStringList{SSavedSuccessfully});
    EXPECT_EQ(segar, 1);
    EXPECT_EQ(Baris("SELECT nonota, idsupplier, idtermin, jatuhtempo, idgudang, idkaryawan, subtotal, "
                    "biayaangkut, memo, posting FROM beli"),
              (std::vector<QStringList>{{"INV-\"7\"", "1", "3", "2026-05-11 00:00:00", "1", "1", "170.0000",
                                         "30.0000", "it's \\ null", "1"}}));
    EXPECT_EQ(Baris("SELECT kodebarang, qty, idsatuan, hargabeli, disknominal, disknilai, hargajual, "
                    "hargajual_lama, status FROM belidetail"),
              (std::vector<QStringList>{
                  {"A", "2.0000", "2", "100.0000", "10.0000", "5.0000", "15.0000", "15.0000", "-"}}));
    EXPECT_EQ(Hitung("SELECT stok FROM stokakhir WHERE kodebarang = 'A'"), 24);
    CekInvarian();
    // Cleared for the next purchase.
    EXPECT_EQ(f->qryTemp->rowCount(), 0);
    EXPECT_EQ(f->edtSupplier->text(), QString());
    EXPECT_EQ(f->edtNoNota->text(), QString());
    EXPECT_EQ(f->edtTotal->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(f->isVisible());
}

// Esc, "Batal" and the title strip's close end the window after a save, once the
// user is back in a field, and after a key typed into any of its fields.
TEST_F(BeliBarangWindow, EscBatalAndTheTitleStripsCloseEndItAfterASaveAndAfterTyping) {
    using testsupport::NLeave;
    TfrmBeliBarang::PilihBarang = [](const QString&, const TFilterBarang&) {
        return Barang("A", "10", "15");
    };
    for (NLeave way : {NLeave::Esc, NLeave::Batal, NLeave::TitleClose}) {
        SCOPED_TRACE(int(way));
        auto* f = Buka();
        QPointer<TfrmTransaksi> guard = f;
        Kepala(f);
        QWidget* grid = f->dbgTemp->view();
        grid->setFocus();
        Tekan(grid, Qt::Key_Insert);
        KeSel(f, "kode");
        Tekan(grid, Qt::Key_Return);
        ASSERT_EQ(f->qryTemp->rowCount(), 1);
        rec.clear();
        Tekan(grid, Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(rec.texts(), QStringList{SSavedSuccessfully});
        f->Memo->setFocus();
        QTest::keyClicks(f->Memo, QStringLiteral("berikut"));
        testsupport::Leave(f, way);
        EXPECT_TRUE(testsupport::Closed(guard));
    }
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM beli"), 3);
    testsupport::ExpectEscClosesAfterTypingInAnyField([this] { return Buka(); });
}

// Refused before anything is written, each with its exact text, keeping the
// window and its lines: the required fields in their order, no line, a negative
// quantity, one item twice; the number the refusals would have taken is the
// first one saved. A cleared number box stores NULL.
TEST_F(BeliBarangWindow, RefusalsInOrderWriteNothing) {
    auto* f = Buka();
    f->IsiBaris(Barang("A", "10"));
    f->IdKaryawan = 0;
    f->edtKaryawan->clear();
    const QStringList urutan{"Supplier harus diisi", "Karyawan harus diisi", "Termin Pembayaran harus diisi",
                             "Gudang harus diisi"};
    for (int i = 0; i < urutan.size(); ++i) {
        rec.clear();
        f->btnSimpan->click();
        ASSERT_EQ(rec.texts(), QStringList{urutan[i]});
        switch (i) {
        case 0:
            f->IdSupplier = 1;
            f->edtSupplier->setText(QStringLiteral("Pemasok"));
            break;
        case 1:
            f->IdKaryawan = 1;
            f->edtKaryawan->setText(QStringLiteral("Budi"));
            break;
        case 2:
            f->IdTermin = 1;
            f->edtTermin->setText(QStringLiteral("Tunai"));
            break;
        case 3:
            f->IdGudang = 1;
            f->edtPenyimpanan->setText(QStringLiteral("Toko"));
            break;
        }
    }
    struct Kasus {
        const char* Nama;
        std::function<void()> Siapkan;
        QString Teks;
        int Baris; // the lines the window keeps
    };
    const Kasus kasus[] = {
        {"negative quantity",
         [&] {
             f->qryTemp->edit();
             f->qryTemp->setValue("qty", QVariant::fromValue(D("-1")));
             f->qryTemp->post();
         },
         "Qty tidak boleh minus.", 1},
        {"one item twice",
         [&] {
             f->qryTemp->edit();
             f->qryTemp->setValue("qty", QVariant::fromValue(D("3")));
             f->qryTemp->post();
             f->IsiBaris(Barang("A", "10"));
         },
         "Terjadi duplikasi data\r\nPesan : ", 2},
        {"no line",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 f->dbgTemp->view()->setFocus();
                 Tekan(f->dbgTemp->view(), Qt::Key_Delete);
             }
         },
         "Detail data barang belum diisi", 0},
    };
    for (const Kasus& k : kasus) {
        SCOPED_TRACE(k.Nama);
        k.Siapkan();
        f->HitungTotal();
        rec.clear();
        f->btnSimpan->click();
        ASSERT_EQ(rec.count(), 1);
        EXPECT_TRUE(rec.last().text.startsWith(k.Teks)) << rec.last().text.toStdString();
        EXPECT_EQ(rec.last().kind, MessageKind::Warning);
        EXPECT_EQ(JejakBeli(), 0);
        EXPECT_FALSE(conn->inTransaction());
        EXPECT_EQ(f->qryTemp->rowCount(), k.Baris);
        EXPECT_EQ(f->edtSupplier->text(), QStringLiteral("Pemasok"));
    }
    f->IsiBaris(Barang("A", "10"));
    f->chkKosong->setChecked(false);
    rec.clear();
    f->btnSimpan->click();
    ASSERT_EQ(rec.texts(), QStringList{SSavedSuccessfully});
    EXPECT_EQ(Baris("SELECT nonota IS NULL, RIGHT(nofaktur, 4) FROM beli"),
              (std::vector<QStringList>{{"1", "0001"}}));
}

// The supplier's credit limit: a credit purchase past it is refused with its
// text and nothing written; the same purchase on the cash term passes.
TEST_F(BeliBarangWindow, TheCreditLimitRefusesAndKeepsTheWindow) {
    conn->execute("UPDATE supplier SET maxhutang = 100 WHERE idsupplier = 1");
    auto* f = Buka();
    Kepala(f, 2);
    f->IsiBaris(Barang("A", "101"));
    f->btnSimpan->click();
    EXPECT_EQ(rec.texts(), QStringList{TeksBatasHutang(QStringLiteral("Pemasok"))});
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(JejakBeli(), 0);
    EXPECT_EQ(f->qryTemp->rowCount(), 1);
    f->IdTermin = 1;
    rec.clear();
    f->btnSimpan->click();
    EXPECT_EQ(rec.texts(), QStringList{SSavedSuccessfully});
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM beli"), 1);
}

// The save's order and its failures: the saved message only once another station
// sees the purchase; a note that cannot print warns after it and the purchase
// stays; a raising trigger and a killed session leave no row anywhere, the window
// open with its lines (back in a new session's table) and the number unused.
TEST_F(BeliBarangWindow, SaveOrderAndFailedSavesKeepTheWindow) {
    auto* f = Buka();
    Kepala(f);
    f->IsiBaris(Barang("A", "10"));
    f->IsiBaris(Barang("B", "20"));
    const auto baris = Baris("SELECT kodebarang, qty, hargabeli FROM belidetailtemp ORDER BY nourut");

    conn->execute("CREATE TRIGGER gagal_belidetail BEFORE INSERT ON belidetail FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
    f->btnSimpan->click();
    conn->execute("DROP TRIGGER gagal_belidetail");
    ASSERT_EQ(rec.count(), 1);
    EXPECT_TRUE(rec.last().text.contains("boom")) << rec.last().text.toStdString();
    EXPECT_EQ(JejakBeli(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Baris("SELECT kodebarang, qty, hargabeli FROM belidetailtemp ORDER BY nourut"), baris);

    auto stasiun = storefixture::Station();
    auto* st = stasiun.get();
    storefixture::KillAt(st, conn->threadId(), QStringLiteral("INSERT INTO belidetail "));
    rec.clear();
    f->btnSimpan->click();
    settle();
    db::Connection::setStatementObserver({});
    EXPECT_EQ(rec.texts(),
              QStringList({"Database terputus, sedang mencoba koneksi ulang", TfrmTransaksi::SKoneksiUlang}));
    EXPECT_EQ(JejakBeli(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Baris("SELECT kodebarang, qty, hargabeli FROM belidetailtemp ORDER BY nourut"), baris);
    EXPECT_EQ(segar, 0);

    // The note's statement failing (its term table renamed away after the save):
    // saved first, then the warning; the purchase stays.
    f->chkCetakNota->setChecked(true);
    QStringList terlihat;
    rec.onShow = [&](const MessageRecorder::Entry& e) {
        if (e.text == SSavedSuccessfully) {
            terlihat << testsupport::FirstValue(st, "SELECT COUNT(*) FROM beli").toString();
            conn->execute("RENAME TABLE termin TO termin_sembunyi");
        }
    };
    QTimer* jaga = WhenModal([](QWidget* w) { w->close(); }); // a preview would wait for a person
    rec.clear();
    f->btnSimpan->click();
    settle();
    delete jaga;
    rec.onShow = nullptr;
    conn->execute("RENAME TABLE termin_sembunyi TO termin");
    EXPECT_EQ(terlihat, QStringList{"1"});
    ASSERT_EQ(rec.count(), 2) << rec.texts().join('\n').toStdString();
    EXPECT_EQ(rec.entries[0].text, SSavedSuccessfully);
    EXPECT_TRUE(rec.entries[1].text.startsWith(TfrmTransaksi::STidakBisaMencetak))
        << rec.entries[1].text.toStdString();
    EXPECT_EQ(rec.entries[1].kind, MessageKind::Warning);
    EXPECT_EQ(Baris("SELECT RIGHT(nofaktur, 4), subtotal FROM beli"),
              (std::vector<QStringList>{{"0001", "30.0000"}}));
    EXPECT_EQ(segar, 1);
    CekInvarian();
}

// Right 23 only: the price cells, the summary amounts, the freight and the note
// out of sight; the total stays. A line keeps the item's cost (converted to its
// unit) and selling price, no discount; a new purchase stores freight 0, and a
// purchase saved with freight keeps it when re-saved here.
TEST_F(BeliBarangWindow, ThePriceHidingTwinSavesCostPricesAndKeepsFreight) {
    auto* f = Buka<TfrmBeliKhusus>();
    for (const char* c : {"hargabeli", "diskpersen", "disknominal", "disknilai", "diskabc", "diskabcnominal",
                          "disktotal", "subtotal", "hargajual"})
        EXPECT_FALSE(f->dbgTemp->model()->columns()[Kolom(f, c)].visible) << c;
    for (const char* c : {"kode", "namabarang", "qty", "satuan", "memo", "status", "kadaluarsa"})
        EXPECT_TRUE(f->dbgTemp->model()->columns()[Kolom(f, c)].visible) << c;
    for (QWidget* w :
         std::initializer_list<QWidget*>{f->edtSubTotal, f->edtDiskPersen, f->edtDiskNilai, f->btnDiskonABC,
                                         f->edtPersenPajak, f->edtBiayaAngkut, f->chkCetakNota})
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_TRUE(f->Memo->isVisible());
    EXPECT_TRUE(f->lblTotal->isVisible());
    EXPECT_TRUE(f->edtTotal->isVisible());

    Kepala(f);
    f->IsiBaris(Barang("A", "10", "15.6"));
    Ketik(f, "qty", QStringLiteral("2"));
    Ketik(f, "satuan", QStringLiteral("dus"));
    // Enter on the unit goes to the next line: no price cell in between.
    KeSel(f, "satuan");
    Tekan(f->dbgTemp->view(), Qt::Key_Return);
    EXPECT_EQ(f->dbgTemp->view()->currentIndex().column(), Kolom(f, "kode"));
    EXPECT_EQ(f->edtTotal->text(), QStringLiteral("240,00"));
    f->btnSimpan->click();
    ASSERT_EQ(rec.texts(), QStringList{SSavedSuccessfully});
    EXPECT_EQ(
        Baris("SELECT b.biayaangkut, b.subtotal, d.qty, d.idsatuan, d.hargabeli, d.diskpersen, "
              "d.disknilai, d.diskabcnominal, d.hargajual FROM beli b JOIN belidetail d USING (nofaktur)"),
        (std::vector<QStringList>{
            {"0.0000", "240.0000", "2.0000", "2", "120.0000", "0.0000", "0.0000", "0.0000", "16.0000"}}));
    conn->execute("DELETE FROM kartu_stok");
    conn->execute("DELETE FROM barang_hpp");
    conn->execute("DELETE FROM stokakhir");
    conn->execute("DELETE FROM belidetail");
    conn->execute("DELETE FROM beli");

    // Saved with freight in the ordinary window, edited here: the freight stays.
    const QString no = Tersimpan(PCS, "10", "5000");
    f = Buka<TfrmBeliKhusus>(no);
    EXPECT_EQ(f->edtTotal->text(), QStringLiteral("10,00"));
    Ketik(f, "qty", QStringLiteral("3"));
    rec.clear();
    f->btnSimpan->click();
    ASSERT_EQ(rec.texts(), QStringList{SSavedSuccessfully});
    EXPECT_EQ(Baris("SELECT posting, biayaangkut, subtotal FROM beli"),
              (std::vector<QStringList>{{"1", "5000.0000", "30.0000"}}));
    CekInvarian();
}

// A line's price follows its unit: its price per base unit (the item's cost when
// new, the stored price over its unit's factor when loaded) times the unit's
// factor, back and forth.
TEST_F(BeliBarangWindow, AUnitPriceFollowsItsFactorNewAndLoaded) {
    const QString no = Tersimpan(DUS, "18000");
    struct Kasus {
        const char* Nama;
        bool Dimuat;
        QStringList Satuan;
        QStringList Harga;
    };
    // The window's line table is one per station: one window at a time.
    for (const Kasus& k : {Kasus{"new", false, {"dus", "Pcs"}, {"18000", "1500"}},
                           Kasus{"loaded", true, {"Pcs", "dus", "Pcs"}, {"1500", "18000", "1500"}}}) {
        SCOPED_TRACE(k.Nama);
        auto* f = Buka(k.Dimuat ? no : QString());
        if (k.Dimuat) {
            ASSERT_EQ(f->qryTemp->rowCount(), 1);
            EXPECT_EQ(f->qryTemp->asString("satuan"), QStringLiteral("dus"));
            EXPECT_EQ(f->edtSupplier->text(), QStringLiteral("Pemasok"));
            EXPECT_EQ(f->edtSubTotal->Nilai(), D("18000"));
        } else {
            Kepala(f);
            f->IsiBaris(Barang("A", "1500"));
        }
        for (int i = 0; i < k.Satuan.size(); ++i) {
            Ketik(f, "satuan", k.Satuan[i]);
            const Decimal harga = D(k.Harga[i].toLatin1().constData());
            EXPECT_EQ(f->qryTemp->asDecimal("hargabeli"), harga) << k.Satuan[i].toStdString();
            EXPECT_EQ(f->edtSubTotal->Nilai(), harga);
        }
        if (k.Dimuat) {
            f->btnSimpan->click();
            EXPECT_EQ(rec.texts(), QStringList{SSavedSuccessfully});
            EXPECT_EQ(Baris("SELECT idsatuan, hargabeli FROM belidetail"),
                      (std::vector<QStringList>{{"1", "1500.0000"}}));
        }
        delete f;
    }
}

// A line's unit list opens by Alt+Down and by the cell's button, standing on the
// line's own unit; the unit chosen there prices the line by its factor.
TEST_F(BeliBarangWindow, TheUnitListOpensByItsKeyAndItsButton) {
    auto* f = Buka();
    Kepala(f);
    f->IsiBaris(Barang("A", "1500"));
    QTableView* v = f->dbgTemp->view();
    struct Kasus {
        const char* Cara;
        const char* Awal;
        const char* Pilih;
        const char* Harga;
    };
    for (const Kasus& k : {Kasus{"Alt+Down", "Pcs", "dus", "18000"}, Kasus{"button", "dus", "Pcs", "1500"}}) {
        QStringList daftar;
        QString awal;
        QPointer<QTimer> tunggu = WhenModal([&](QWidget* w) {
            auto* d = qobject_cast<QInputDialog*>(w);
            if (!d) {
                ADD_FAILURE() << "no unit list";
                w->close();
                return;
            }
            daftar = d->comboBoxItems();
            awal = d->textValue();
            d->setTextValue(QLatin1String(k.Pilih));
            d->accept();
        });
        KeSel(f, "satuan");
        if (QLatin1String(k.Cara) == QLatin1String("button")) {
            const QRect sel = v->visualRect(v->currentIndex());
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(sel.right() - 9, sel.center().y()));
            settle();
        } else {
            Tekan(v, Qt::Key_Down, Qt::AltModifier);
        }
        delete tunggu.data();
        EXPECT_EQ(daftar, (QStringList{"Pcs", "dus"})) << k.Cara;
        EXPECT_EQ(awal, QLatin1String(k.Awal)) << k.Cara;
        EXPECT_EQ(f->qryTemp->asString("satuan"), QLatin1String(k.Pilih)) << k.Cara;
        EXPECT_EQ(f->qryTemp->asDecimal("hargabeli"), D(k.Harga)) << k.Cara;
    }
}

// The list opens the entry of the user's right: Ctrl+F1 a new purchase, Ctrl+F2 the
// unposted one loaded; with only right 23 the price-hiding one. Editions with
// accounting bring its connection up when the list first shows.
TEST_F(BeliBarangWindow, TheListOpensTheWindowOfTheRight) {
    const QString no = Tersimpan(PCS, "10");
    struct Kasus {
        bool Umum;
        Qt::Key Tombol;
        Qt::KeyboardModifiers Mod;
        const char* Kelas;
        const char* Nomor;
    };
    for (const Kasus& k : {Kasus{true, Qt::Key_F1, Qt::ControlModifier, "TfrmBeliBarang", ""},
                           Kasus{true, Qt::Key_F2, Qt::ControlModifier, "TfrmBeliBarang", "loaded"},
                           Kasus{false, Qt::Key_F1, Qt::ControlModifier, "TfrmBeliKhusus", ""}}) {
        CurrentUser.Hak[22] = k.Umum ? AllRights : NHakActions();
        auto* l = testsupport::OpenList<TfrmDataBeli>(opened);
        ASSERT_EQ(l->qryDaftar->rowCount(), 1);
        QString kelas, nomor;
        WhenModal([&](QWidget* w) {
            kelas = QString::fromLatin1(w->metaObject()->className());
            if (auto* b = qobject_cast<TfrmBeliBarang*>(w))
                nomor = b->NoFaktur;
            QTest::keyClick(w, Qt::Key_Escape);
        });
        testsupport::KeyInFocus(l, k.Tombol, k.Mod);
        settle();
        EXPECT_EQ(kelas, QString::fromLatin1(k.Kelas));
        EXPECT_EQ(nomor, *k.Nomor ? no : QString());
        delete l;
    }
    const std::uint8_t semula = Edition;
    Edition = 2;
    rec.clear();
    rec.queueAnswers({false});
    testsupport::OpenList<TfrmDataBeli>(opened);
    EXPECT_EQ(rec.texts(),
              QStringList{"Ganti setting database kemudian mencoba terkoneksi dengan database lagi?"});
    Edition = semula;
}

} // namespace

} // namespace belibarangwindow_test
