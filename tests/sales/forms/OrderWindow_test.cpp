// The customer and supplier order windows and lists as real widgets, both sides
// from one table where they behave alike: keyboard entry, exact amounts on screen,
// the refusals with their texts, failed saves keeping the window, loading, and the
// list's keys, rights and posting toggle.
#include "forms/EditAngka.h"
#include "platform/DbEditGrid.h"
#include "platform/DbGrid.h"
#include "platform/DbQuery.h"
#include "platform/report/Report.h"
#include "purchasing/OrderFixture.h"
#include "purchasing/forms/OrderSupplierUnit.h"
#include "sales/forms/OrderPelangganUnit.h"
#include "support/EntryWindows.h"
#include "support/KeptGlobals.h"
#include "support/ListWindows.h"
#include "support/MessageRecorder.h"
#include "support/StoreFixture.h"
#include "units/KsComponents.h"
#include "units/KsFunctions.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace orderwindow_test {

using namespace ordertest;

namespace {

const QDateTime SEKARANG(QDate(2026, 12, 17), QTime(10, 30));

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void Tekan(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), k, m);
    settle();
}

void Ketik(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    settle();
}

using testsupport::WhenModal;

// A picker answered by keyboard: its first row with Ctrl+Enter. A picker still
// open afterwards fails the test and is closed, so that nothing waits forever.
void PilihDenganKeyboard() {
    WhenModal([](QWidget* w) {
        if (!qobject_cast<TfrmData*>(w))
            ADD_FAILURE() << "not a list window";
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return, Qt::ControlModifier);
        QTimer::singleShot(300, [p = QPointer<QWidget>(w)] {
            if (p && p->isVisible()) {
                auto* d = qobject_cast<TfrmData*>(p.data());
                ADD_FAILURE() << "picker still open, rows: " << (d ? d->qryDaftar->rowCount() : -1);
                p->close();
            }
        });
    });
}

struct Sisi {
    const TSisiFormOrder& form;
    std::function<TfrmOrder*()> buat;
    qint32 pihak;
    const char* cariPihak; // typed into the party edit before its picker
};

const Sisi& Pelanggan() {
    static const Sisi s{SisiFormOrderPelanggan(), [] { return new TfrmOrderPelanggan; }, PELANGGAN_BATAS,
                        "Toko"};
    return s;
}
const Sisi& Supplier() {
    static const Sisi s{SisiFormOrderSupplier(), [] { return new TfrmOrderSupplier; }, SUPPLIER_BATAS,
                        "Terbatas"};
    return s;
}

class OrderWindow : public ::testing::Test {
protected:
    testsupport::KeptGlobals kept;
    MessageRecorder rec;
    QTemporaryDir tmp;
    int selesai = 0;
    db::Connection* conn = nullptr;

    void SetUp() override {
        storefixture::Install();
        conn = KsDB->FDBCon;
        IsiData(*conn);
        conn->execute("DROP TRIGGER IF EXISTS gagal_order");
        storefixture::Seed(*conn,
                           {"DELETE FROM bank", "DELETE FROM jenisbayar",
                            "INSERT INTO bank (idbank, namabank, norekening) VALUES (3, 'BCA', '123')",
                            "INSERT INTO jenisbayar (idjenisbayar, jenisbayar) VALUES (2, 'Kartu Debit')"});
        EnsureNumbering(*conn);
        Company[cpKodeCabang] = "PST";
        Pengaturan[pgResetNomor] = "hari";
        ReportPath = QStringLiteral(TEST_SOURCE_DIR "/../../../report/");
        report::Report::setPrintToFile(tmp.filePath(QStringLiteral("nota.pdf")));
        testsupport::SignInAllRights();
        KsDB->SetServerTime(SEKARANG);
        SetComputerClock([] { return SEKARANG; });
    }
    void TearDown() override {
        report::Report::setPrintToFile({});
        CloseAllForms();
        settle();
        conn->execute("DROP TRIGGER IF EXISTS gagal_order");
        if (Nilai("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                  "AND table_name = 'karyawan_sembunyi'")
                .toInt())
            conn->execute("RENAME TABLE karyawan_sembunyi TO karyawan");
        SetComputerClock({});
    }
    // The window as its list opens it, not modal, with the after-save counted.
    TfrmOrder* Buka(const Sisi& s, const QString& key = {}) {
        TfrmOrder* f = s.buat();
        f->EnsureCreated();
        f->SetHook(f->_OnAfterSaved, [this] { ++selesai; });
        f->Key = key.isEmpty() ? QVariant() : QVariant(key);
        f->RunHook(key.isEmpty() ? f->_OnClearForm : f->_OnLoad);
        f->show();
        QApplication::setActiveWindow(f);
        EXPECT_TRUE(QTest::qWaitForWindowActive(f));
        return f;
    }
    // Party and employee chosen through their pickers, by keyboard.
    void PilihPihakDanKaryawan(TfrmOrder* f, const Sisi& s) {
        f->edtPihak->setFocus();
        Ketik(QString::fromLatin1(s.cariPihak));
        PilihDenganKeyboard();
        f->btnCariPihak->setFocus();
        Tekan(Qt::Key_Space);
        f->edtKaryawan->setFocus();
        Ketik("Satu");
        PilihDenganKeyboard();
        f->btnCariKaryawan->setFocus();
        Tekan(Qt::Key_Space);
    }
    // A line through the entry row: code, Enter, quantity, (price), Enter.
    void TambahBaris(TfrmOrder* f, const QString& kode, const QString& qty, const QString& harga = {}) {
        f->edtKode->setFocus();
        Ketik(kode);
        Tekan(Qt::Key_Return);
        if (QApplication::focusWidget() == f->edtNama)
            Tekan(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f->edtQty);
        Ketik(qty);
        if (!harga.isEmpty()) {
            Tekan(Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), f->edtHarga);
            Ketik(harga);
        }
        Tekan(Qt::Key_Return);
    }
    // Types into a cell of the line grid and commits it with Enter.
    void KetikSel(TfrmOrder* f, const QString& field, const QString& text, int row = 0) {
        QTableView* v = f->dbgTemp->view();
        v->setFocus();
        int kolom = -1;
        for (int c = 0; c < f->dbgTemp->model()->columnCount(); ++c)
            if (f->dbgTemp->model()->headerData(c, Qt::Horizontal, db::GridModel::FieldNameRole).toString() ==
                field)
                kolom = c;
        ASSERT_GE(kolom, 0) << field.toStdString();
        v->setCurrentIndex(f->dbgTemp->model()->index(row, kolom));
        QTest::keyClicks(v, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        if (editor && text.size() > 1)
            QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor ? editor : v, Qt::Key_Return);
        settle();
    }
    QVariant Nilai(const QString& sql) { return storefixture::Value(*conn, sql); }
};

// Two lines by keyboard on each side, the same item twice, a grid discount, the
// header discounts and tax, the payment note and Ctrl+S: exact columns, the saved
// message after the commit, the window closed and its list refreshed.
TEST_F(OrderWindow, AnOrderByKeyboardOnEachSide) {
    for (const Sisi* s : {&Pelanggan(), &Supplier()}) {
        SCOPED_TRACE(s->form.Kelas);
        rec.clear();
        selesai = 0;
        const TSisiOrder& d = s->form.Data;
        TfrmOrder* f = Buka(*s);
        EXPECT_EQ(f->windowTitle(), s->form.Judul);
        EXPECT_FALSE(f->pnlEntri->isEnabled());
        PilihPihakDanKaryawan(f, *s);
        ASSERT_EQ(rec.count(), 0) << rec.texts().join('\n').toStdString();
        EXPECT_TRUE(f->pnlEntri->isEnabled());
        EXPECT_EQ(f->edtAlamat->text(), s == &Pelanggan() ? "Jl. Dua" : "Jl. Empat");
        // The customer's default discount comes with the customer.
        EXPECT_EQ(f->edtDiskPersen->Nilai(), s == &Pelanggan() ? D("5") : Decimal());
        f->edtDiskPersen->selectAll();
        f->edtDiskPersen->setFocus();
        Ketik("10");

        // By barcode (not the exact key): straight to the quantity. The customer's
        // level 2 prices A at 4,500 a piece; the supplier types its buying price.
        if (s == &Pelanggan()) {
            TambahBaris(f, "899001", "2");
            TambahBaris(f, "B", "1");
            TambahBaris(f, "899001", "1");
        } else {
            TambahBaris(f, "899001", "2", "4500");
            TambahBaris(f, "B", "1", "9500");
            TambahBaris(f, "899001", "1", "1");
        }
        ASSERT_EQ(rec.count(), 0) << rec.texts().join('\n').toStdString();
        EXPECT_EQ(Baris(*conn, QStringLiteral("SELECT kodebarang, qty, %1, subtotal FROM %2 ORDER BY nourut")
                                   .arg(d.KolomHarga, d.TabelTemp)),
                  QStringList({"A|3.0000|4500.0000|13500.0000", "B|1.0000|9500.0000|9500.0000"}));
        // A discount typed in the grid: 10 % and 500 on B.
        const int barisB = f->qryTemp->locate("kodebarang", "B") ? f->qryTemp->recNo() : -1;
        KetikSel(f, "diskpersen", "10", barisB);
        KetikSel(f, "disknilai", "500", barisB);
        EXPECT_EQ(Nilai(QStringLiteral("SELECT CONCAT(disknominal, '/', disktotal, '/', subtotal) FROM %1 "
                                       "WHERE kodebarang = 'B'")
                            .arg(d.TabelTemp))
                      .toString(),
                  "950.0000/1450.0000/8050.0000");
        // 21,550 − 2,155 − 0 + 11 % of 19,395 (2,133.45) = 21,528.45.
        f->edtPersenPajak->setFocus();
        Ketik("11");
        EXPECT_EQ(f->edtSubTotal->text(), "21.550");
        EXPECT_EQ(f->edtPajakNominal->text(), "2.133,45");
        EXPECT_EQ(f->edtTotal->text(), "21.528,45");
        f->rbNonCash->setChecked(true);
        f->edtBayar->setFocus();
        Ketik("21528,4499");
        EXPECT_EQ(f->edtKembalian->text(), "0");
        EXPECT_EQ(f->edtKurangBayar->text(), "0,0001");
        f->Memo->setFocus();
        f->Memo->insertPlainText(QStringLiteral("Kirim 'pagi' \\ ya – café"));
        f->chkCetakNota->setChecked(true);
        // The note's preview comes up after the saved message, on a committed order.
        QStringList preview;
        WhenModal([&](QWidget* w) {
            preview << w->windowTitle() << rec.texts().join('/')
                    << Nilai(QStringLiteral("SELECT COUNT(*) FROM %1").arg(d.Tabel)).toString();
            w->close();
        });
        Tekan(Qt::Key_S, Qt::ControlModifier);

        EXPECT_EQ(preview, QStringList({"Preview", "Data berhasil disimpan", "1"}));
        EXPECT_EQ(rec.texts(), QStringList({"Data berhasil disimpan"}));
        EXPECT_EQ(selesai, 1);
        EXPECT_FALSE(f->isVisible());
        const QString no = Nilai(QStringLiteral("SELECT nomor FROM %1").arg(d.Tabel)).toString();
        EXPECT_EQ(no, s == &Pelanggan() ? "PST.POp202612170001" : "PST.POs202612170001");
        EXPECT_EQ(
            Baris(*conn, QStringLiteral("SELECT %1, subtotal, disknominal, pajaknominal, bayar, kembalian, "
                                        "jenisbayar, idkaryawan, memo, posting FROM %2")
                             .arg(d.KolomPihak, d.Tabel)),
            QStringList({QString::number(s->pihak) +
                         "|21550.0000|2155.0000|2133.4500|21528.4499|0.0000|non cash|1|"
                         "Kirim 'pagi' \\ ya – café|1"}));
        EXPECT_EQ(Baris(*conn, QStringLiteral("SELECT nourut, kodebarang, qty, idsatuan, %1, disknominal, "
                                              "disknilai FROM %2 ORDER BY nourut")
                                   .arg(d.KolomHarga, d.TabelDetail)),
                  QStringList(
                      {"1|A|3.0000|1|4500.0000|0.0000|0.0000", "2|B|1.0000|1|9500.0000|950.0000|500.0000"}));
        EXPECT_EQ(Nilai("SELECT COUNT(*) FROM kartu_stok").toInt(), 0);
        CloseAllForms();
        settle();
    }
}

// The refusals, each with its text, nothing written and the window still open
// with what was typed.
TEST_F(OrderWindow, RefusalsKeepTheWindowAndWriteNothing) {
    for (const Sisi* s : {&Pelanggan(), &Supplier()}) {
        SCOPED_TRACE(s->form.Kelas);
        const TSisiOrder& d = s->form.Data;
        TfrmOrder* f = Buka(*s);
        auto simpan = [&] {
            rec.clear();
            f->setFocus();
            Tekan(Qt::Key_S, Qt::ControlModifier);
            return rec.texts();
        };
        EXPECT_EQ(simpan(), QStringList({s->form.Pihak + " harus diisi"}));
        f->edtPihak->setText(QString::fromLatin1(s->cariPihak));
        PilihDenganKeyboard();
        f->btnCariPihak->click();
        settle();
        // Without an employee.
        f->IdKaryawan = QVariant();
        f->edtKaryawan->clear();
        EXPECT_EQ(simpan(), QStringList({"Karyawan harus diisi"}));
        PilihDenganKeyboard();
        f->btnCariKaryawan->click();
        settle();
        // The entry row's own checks.
        rec.clear();
        f->edtKode->setFocus();
        Ketik("ZZZ");
        Tekan(Qt::Key_Return);
        EXPECT_EQ(rec.texts(), QStringList({"Data barang tidak ada!"}));
        EXPECT_EQ(f->edtKode->text(), QString());
        rec.clear();
        f->btnTambah->click();
        settle();
        EXPECT_EQ(rec.texts(), QStringList({"Kode Barang harus diisi"}));

        // Past the credit limit: 950,000 open on credit, this order 60,000.
        storefixture::Seed(*conn,
                           {"INSERT INTO beli (nofaktur, tanggal, idsupplier, idtermin, subtotal, "
                            "biayaangkut) VALUES ('B1', '2026-12-01', 2, 2, 950000, 20000)",
                            "INSERT INTO jual (nonota, tanggal, idpelanggan, idtermin, subtotal) VALUES "
                            "('J1', '2026-12-01', 2, 2, 950000)"});
        rec.clear();
        TambahBaris(f, "B", "6", s == &Supplier() ? "10000" : QString());
        if (s == &Pelanggan()) {
            f->qryTemp->first();
            KetikSel(f, d.KolomHarga, "10000");
        }
        f->edtDiskPersen->SetNilai(Decimal());
        f->HitungTotal();
        EXPECT_EQ(f->edtTotal->Nilai(), D("60000"));
        EXPECT_EQ(simpan(),
                  QStringList({s == &Pelanggan()
                                   ? "Jumlah hutang pelanggan Toko Batas telah mencapai batas, silakan "
                                     "ingatkan pelanggan yang dimaksud"
                                   : "Hutang anda terhadap supplier Pemasok Terbatas sudah mencapai batas, "
                                     "Silakan anda bayar tagihan terlebih dahulu"}));
        EXPECT_EQ(Nilai(QStringLiteral("SELECT COUNT(*) FROM %1").arg(d.Tabel)).toInt(), 0);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->qryTemp->rowCount(), 1);

        // A failing line insert at the save: the error, nothing written, the lines
        // stay; once it is gone the same window saves (50,000 reaches the limit
        // exactly and passes).
        conn->execute(QStringLiteral("CREATE TRIGGER gagal_order BEFORE INSERT ON %1 FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'")
                          .arg(d.TabelDetail));
        f->qryTemp->first();
        KetikSel(f, "qty", "5");
        EXPECT_EQ(f->edtTotal->Nilai(), D("50000"));
        const QStringList gagal = simpan();
        ASSERT_EQ(gagal.size(), 1);
        EXPECT_TRUE(gagal[0].contains("boom")) << gagal[0].toStdString();
        EXPECT_EQ(Nilai(QStringLiteral("SELECT COUNT(*) FROM %1").arg(d.Tabel)).toInt(), 0);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->qryTemp->rowCount(), 1);
        conn->execute("DROP TRIGGER gagal_order");
        EXPECT_EQ(simpan(), QStringList({"Data berhasil disimpan"}));
        EXPECT_EQ(Baris(*conn, QStringLiteral("SELECT subtotal FROM %1").arg(d.Tabel)),
                  QStringList({"50000.0000"}));
        CloseAllForms();
        settle();
        conn->execute("DELETE FROM beli");
        conn->execute("DELETE FROM jual");
    }
}

// Changing the party empties the lines, also when its picker is cancelled; F1 on
// the supplier side leaves the price at 0.
TEST_F(OrderWindow, PartyChangeEmptiesTheLinesAndF1OnTheSupplierSideNeedsAPrice) {
    TfrmOrder* f = Buka(Pelanggan());
    f->edtPihak->setText(QStringLiteral("Toko"));
    PilihDenganKeyboard();
    f->btnCariPihak->click();
    settle();
    TambahBaris(f, "B", "2");
    EXPECT_EQ(f->qryTemp->rowCount(), 1);
    EXPECT_EQ(f->edtSubTotal->Nilai(), D("19000"));
    WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    f->btnCariPihak->click();
    settle();
    EXPECT_EQ(f->qryTemp->rowCount(), 0);
    EXPECT_EQ(f->edtSubTotal->Nilai(), Decimal());
    EXPECT_TRUE(f->pnlEntri->isEnabled()); // the customer stays chosen
    CloseAllForms();
    settle();

    f = Buka(Supplier());
    PilihDenganKeyboard();
    f->btnCariPihak->click();
    settle();
    f->edtKode->setFocus();
    Ketik("B");
    WhenModal([](QWidget* w) {
        auto* cari = qobject_cast<TfrmData*>(w);
        ASSERT_TRUE(cari);
        ASSERT_TRUE(cari->qryDaftar->locate("kodebarang", "B"));
        cari->_Pilih->trigger();
    });
    Tekan(Qt::Key_F1);
    EXPECT_EQ(f->edtNama->text(), "Barang B");
    EXPECT_EQ(f->edtHarga->Nilai(), Decimal());
    EXPECT_EQ(QApplication::focusWidget(), f->edtQty);
    rec.clear();
    Tekan(Qt::Key_Return); // quantity to price
    Tekan(Qt::Key_Return); // price 0: refused
    EXPECT_EQ(rec.texts(), QStringList({"Harga Barang harus diisi"}));
    EXPECT_EQ(f->qryTemp->rowCount(), 0);
    EXPECT_EQ(f->edtNama->text(), "Barang B"); // the row keeps what was chosen
}

// A 5,000 line switched to the 12-piece box gets 60,000 and back 5,000, also on a
// loaded order; the customer's loaded line keeps its price per base unit too.
TEST_F(OrderWindow, AUnitChangePricesFromThePricePerBaseUnit) {
    for (const Sisi* s : {&Pelanggan(), &Supplier()}) {
        SCOPED_TRACE(s->form.Kelas);
        const TSisiOrder& d = s->form.Data;
        TOrder o = Order(s == &Pelanggan() ? PELANGGAN : SUPPLIER, {Garis("A", "2", "5000")});
        const QString no = SimpanOrder(*conn, d, o);
        PostingOrder(*conn, d, no, false);
        TfrmOrder* f = Buka(*s, no);
        ASSERT_EQ(f->qryTemp->rowCount(), 1);
        // "Tersedia": ordered 2 plus 10 in all warehouses.
        EXPECT_EQ(f->qryTemp->asDecimal("qtyada"), D("12"));
        EXPECT_EQ(f->edtSubTotal->Nilai(), D("10000"));
        KetikSel(f, "satuan", "dus");
        EXPECT_EQ(f->qryTemp->asDecimal(d.KolomHarga), D("60000"));
        EXPECT_EQ(f->qryTemp->asDecimal("subtotal"), D("120000"));
        KetikSel(f, "satuan", "pcs");
        EXPECT_EQ(f->qryTemp->asDecimal(d.KolomHarga), D("5000"));
        EXPECT_EQ(f->qryTemp->asString("satuan"), "Pcs");
        rec.clear();
        KetikSel(f, "satuan", "karung");
        EXPECT_EQ(rec.texts(), QStringList({"Satuan karung tidak ada pada barang Barang A"}));
        f->dbgTemp->cancelPending();
        KetikSel(f, "satuan", "dus");
        rec.clear();
        Tekan(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(rec.texts(), QStringList({"Data berhasil disimpan"}));
        EXPECT_EQ(
            Baris(*conn, QStringLiteral("SELECT idsatuan, %1, qty FROM %2").arg(d.KolomHarga, d.TabelDetail)),
            QStringList({"2|60000.0000|2.0000"}));
        CloseAllForms();
        settle();
    }
}

// The list: "Hari ini" shows an order saved today, the lines below, the toggle by
// Ctrl+F5 with edit and delete only on an unposted order, a stale row refused,
// delete after the question, "Status Barang", and each action without its right.
TEST_F(OrderWindow, TheListsKeysRightsAndToggle) {
    struct Daftar {
        const Sisi& sisi;
        std::function<TfrmDataOrder*(QList<QPointer<QWidget>>&)> buka;
    };
    QList<QPointer<QWidget>> opened;
    for (const Daftar& l :
         {Daftar{Pelanggan(), [](auto& o) { return testsupport::OpenList<TfrmDataOrderPelanggan>(o); }},
          Daftar{Supplier(), [](auto& o) { return testsupport::OpenList<TfrmDataOrderSupplier>(o); }}}) {
        const TSisiOrder& d = l.sisi.form.Data;
        SCOPED_TRACE(d.Tabel.toStdString());
        rec.clear();
        TOrder o = Order(l.sisi.pihak, {Garis("B", "3", "10000")});
        o.Baris[0].DiskPersen = D("10");
        o.Tanggal = QDateTime(SEKARANG.date(), QTime(23, 59, 59));
        const QString no = SimpanOrder(*conn, d, o);
        o.Tanggal = o.Tanggal.addDays(-1);
        const QString kemarin = SimpanOrder(*conn, d, o);
        testsupport::SignInAllRights();
        TfrmDataOrder* f = l.buka(opened);
        EXPECT_EQ(f->windowTitle(), l.sisi.form.JudulDaftar);
        f->pnlOptTanggal->dtp1->setDate(SEKARANG.date());
        f->pnlOptTanggal->dtp2->setDate(SEKARANG.date());
        f->_Filter->trigger();
        ASSERT_EQ(f->qryDaftar->rowCount(), 1);
        EXPECT_EQ(f->qryDaftar->asString("nomor"), no);
        EXPECT_EQ(f->qryDaftar->asDecimal("total"), D("27000"));
        ASSERT_EQ(f->qryDtl->rowCount(), 1);
        EXPECT_EQ(f->qryDtl->asDecimal("subtotal"), D("27000"));
        EXPECT_EQ(f->_Posting->text(), "&Unposting");
        EXPECT_FALSE(f->_Edit->isEnabled());
        EXPECT_FALSE(f->_Delete->isEnabled());
        f->dbgDaftar->view()->setFocus();
        Tekan(Qt::Key_F5, Qt::ControlModifier);
        EXPECT_EQ(Nilai(QStringLiteral("SELECT posting FROM %1 WHERE nomor = '%2'").arg(d.Tabel, no)).toInt(),
                  0);
        EXPECT_EQ(f->_Posting->text(), "&Posting");
        EXPECT_TRUE(f->_Edit->isEnabled());
        // Another station posts it meanwhile: the cached row is refused.
        PostingOrder(*storefixture::Station(), d, no, true);
        Tekan(Qt::Key_F5, Qt::ControlModifier);
        EXPECT_EQ(rec.texts(), QStringList({"Transaksi sudah diposting"}));
        EXPECT_EQ(f->_Posting->text(), "&Unposting");
        Tekan(Qt::Key_F5, Qt::ControlModifier);
        EXPECT_EQ(f->_Posting->text(), "&Posting");

        // Ctrl+F2 opens the unposted order loaded, Ctrl+F1 an empty one; Esc closes.
        QStringList dibuka;
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_F1}) {
            WhenModal([&](QWidget* w) {
                auto* e = qobject_cast<TfrmOrder*>(w);
                dibuka << (e ? QLatin1String(e->Sisi.Kelas) + "|" + e->edtPihak->text() + "|" +
                                   QString::number(e->qryTemp->rowCount())
                             : QStringLiteral("?"));
                QTest::keyClick(w, Qt::Key_Escape);
            });
            Tekan(k, Qt::ControlModifier);
        }
        const QString kelas = QLatin1String(l.sisi.form.Kelas);
        EXPECT_EQ(dibuka,
                  QStringList({kelas + "|" + (d.Menu == 45 ? "Toko Batas" : "Pemasok Terbatas") + "|1",
                               kelas + "||0"}));
        f->dbgDaftar->view()->setFocus();

        f->_StatusBarang->trigger();
        EXPECT_EQ(rec.last().text, "fitur sedang dalam pengembangan!!");
        EXPECT_EQ(rec.last().kind, MessageKind::Information);

        // Without the rights: each action refused, nothing changed.
        for (int hak : {haTambah, haUbah, haHapus}) {
            CurrentUser.Hak[size_t(d.Menu)] = AllRights & ~hak;
            f->SetRights(d.Menu);
            rec.clear();
            rec.queueAnswers({true});
            Tekan(hak == haTambah ? Qt::Key_F1
                  : hak == haUbah ? Qt::Key_F2
                                  : Qt::Key_F3,
                  Qt::ControlModifier);
            if (hak == haUbah) {
                Tekan(Qt::Key_F5, Qt::ControlModifier);
                EXPECT_EQ(rec.texts(), QStringList({SAksesDitolak, SAksesDitolak}));
            } else {
                EXPECT_EQ(rec.texts(), QStringList({SAksesDitolak}));
            }
        }
        EXPECT_EQ(
            Nilai(QStringLiteral("SELECT CONCAT(COUNT(*), MIN(posting)) FROM %1").arg(d.Tabel)).toString(),
            "20");
        testsupport::SignInAllRights();
        f->SetRights(d.Menu);

        // Delete after the question: that order and its lines, the other stays.
        rec.clear();
        rec.queueAnswers({true});
        Tekan(Qt::Key_F3, Qt::ControlModifier);
        EXPECT_EQ(rec.texts(), QStringList({"Yakin ingin menghapus data?"}));
        EXPECT_EQ(Baris(*conn, QStringLiteral("SELECT nomor FROM %1").arg(d.Tabel)), QStringList({kemarin}));
        EXPECT_EQ(Baris(*conn, QStringLiteral("SELECT DISTINCT nomor FROM %1").arg(d.TabelDetail)),
                  QStringList({kemarin}));
        EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    }
}

// The session killed in the middle of the save: the lost-connection message,
// nothing written, the lines back in the new session's table with the warning, and
// the next save succeeds. Then a note that cannot print: the warning, the order kept.
TEST_F(OrderWindow, AKilledSessionKeepsTheLinesAndAFailedPrintKeepsTheOrder) {
    for (const Sisi* s : {&Pelanggan(), &Supplier()}) {
        SCOPED_TRACE(s->form.Kelas);
        const TSisiOrder& d = s->form.Data;
        TfrmOrder* f = Buka(*s);
        f->edtPihak->setText(QString::fromLatin1(s->cariPihak));
        PilihDenganKeyboard();
        f->btnCariPihak->click();
        settle();
        PilihDenganKeyboard();
        f->btnCariKaryawan->click();
        settle();
        TambahBaris(f, "899001", "2", s == &Supplier() ? "4500" : QString());
        TambahBaris(f, "B", "1", s == &Supplier() ? "9500" : QString());
        // The customer's grid shows the newest line first.
        ASSERT_TRUE(f->qryTemp->locate("kodebarang", "A"));
        KetikSel(f, "memo", "it's \\ ok", f->qryTemp->recNo());
        const QStringList baris =
            Baris(*conn, QStringLiteral("SELECT * FROM %1 ORDER BY nourut").arg(d.TabelTemp));
        ASSERT_EQ(baris.size(), 2);

        auto stasiun = storefixture::Station();
        auto* st = stasiun.get();
        const unsigned long id = conn->threadId();
        auto siap = std::make_shared<bool>(true);
        const QString detail = QStringLiteral("INSERT INTO `%1`").arg(d.TabelDetail);
        db::Connection::setStatementObserver([st, id, siap, detail](const QString& sql) {
            if (*siap && sql.startsWith(detail)) {
                *siap = false;
                st->execute(QStringLiteral("KILL %1").arg(id));
            }
        });
        rec.clear();
        f->btnSimpan->click();
        settle();
        db::Connection::setStatementObserver({});
        EXPECT_EQ(rec.texts(), QStringList({"Database terputus, sedang mencoba koneksi ulang",
                                            TfrmTransaksi::SKoneksiUlang}));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(Nilai(QStringLiteral("SELECT COUNT(*) FROM %1").arg(d.Tabel)).toInt(), 0);
        EXPECT_EQ(Baris(*conn, QStringLiteral("SELECT * FROM %1 ORDER BY nourut").arg(d.TabelTemp)), baris);

        // The note's statement failing (its employee table renamed away): the order
        // is saved all the same.
        conn->execute("RENAME TABLE karyawan TO karyawan_sembunyi");
        f->chkCetakNota->setChecked(true);
        rec.clear();
        f->btnSimpan->click();
        // Back before the event loop runs: only the save's own print may meet the
        // missing table, not whatever a timer reads afterwards.
        conn->execute("RENAME TABLE karyawan_sembunyi TO karyawan");
        settle();
        ASSERT_EQ(rec.count(), 2) << rec.texts().join('\n').toStdString();
        EXPECT_EQ(rec.entries[0].text, "Data berhasil disimpan");
        EXPECT_TRUE(rec.entries[1].text.startsWith("Tidak bisa mencetak nota\r\nPesan kesalahan : "))
            << rec.entries[1].text.toStdString();
        EXPECT_EQ(rec.entries[1].kind, MessageKind::Warning);
        EXPECT_EQ(Baris(*conn, QStringLiteral("SELECT nourut, kodebarang, qty, memo FROM %1 ORDER BY nourut")
                                   .arg(d.TabelDetail)),
                  QStringList({"1|A|2.0000|it's \\ ok", "2|B|1.0000|NULL"}));
        EXPECT_EQ(selesai, 1);
        selesai = 0;
        CloseAllForms();
        settle();
    }
}

// The Kode column's lookup (Ctrl+Enter in the cell) puts another item in the line's
// place at quantity 1 and its price; a cancelled lookup leaves the line.
TEST_F(OrderWindow, TheGridsItemLookupReplacesTheLine) {
    for (const Sisi* s : {&Pelanggan(), &Supplier()}) {
        SCOPED_TRACE(s->form.Kelas);
        const TSisiOrder& d = s->form.Data;
        TOrder o = Order(s == &Pelanggan() ? PELANGGAN : SUPPLIER, {Garis("A", "2", "5000")});
        o.Baris[0].DiskPersen = D("10");
        const QString no = SimpanOrder(*conn, d, o);
        PostingOrder(*conn, d, no, false);
        TfrmOrder* f = Buka(*s, no);
        QTableView* v = f->dbgTemp->view();
        v->setFocus();
        v->setCurrentIndex(f->dbgTemp->model()->index(0, 0));
        WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        Tekan(Qt::Key_Return, Qt::ControlModifier);
        const QString baris = QStringLiteral("SELECT kodebarang, qty, %1, diskpersen, subtotal FROM %2")
                                  .arg(d.KolomHarga, d.TabelTemp);
        EXPECT_EQ(Baris(*conn, baris), QStringList({"A|2.0000|5000.0000|10.0000|9000.0000"}));
        WhenModal([](QWidget* w) {
            auto* cari = qobject_cast<TfrmData*>(w);
            ASSERT_TRUE(cari);
            ASSERT_TRUE(cari->qryDaftar->locate("kodebarang", "B"));
            cari->_Pilih->trigger();
        });
        v->setFocus();
        Tekan(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(Baris(*conn, baris), QStringList({"B|1.0000|10000.0000|0.0000|10000.0000"}));
        EXPECT_EQ(f->edtSubTotal->Nilai(), D("10000"));
        CloseAllForms();
        settle();
    }
}

} // namespace

// Typed text brings the suggestion list up once the typing pauses, on each side;
// Down goes into it and Enter puts its row back into the code.
TEST_F(OrderWindow, SuggestionsWhileTypingOnEachSide) {
    for (const Sisi* s : {&Pelanggan(), &Supplier()}) {
        SCOPED_TRACE(s->form.Kelas);
        TfrmOrder* f = Buka(*s);
        PilihPihakDanKaryawan(f, *s);
        f->edtKode->setFocus();
        Ketik("barang");
        EXPECT_FALSE(f->dbg1->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([f] { return f->dbg1->isVisible(); }, 5000));
        ASSERT_GE(f->qrySaran->rowCount(), 1);
        Tekan(Qt::Key_Down);
        EXPECT_TRUE(f->dbg1->isAncestorOf(QApplication::focusWidget()));
        const QString kode = f->qrySaran->asString(QStringLiteral("kode"));
        const QString nama = f->qrySaran->asString(QStringLiteral("nama"));
        EXPECT_TRUE(nama.startsWith("Barang")) << nama.toStdString();
        Tekan(Qt::Key_Return);
        EXPECT_EQ(f->edtKode->text(), kode);
        EXPECT_EQ(f->edtNama->text(), nama);
        EXPECT_EQ(QApplication::focusWidget(), f->edtKode);
        EXPECT_FALSE(f->dbg1->isVisible());
        CloseAllForms();
        settle();
    }
}

} // namespace orderwindow_test
