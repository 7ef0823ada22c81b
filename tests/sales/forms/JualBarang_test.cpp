// The sales invoice and its price-hiding twin as windows: the required fields in
// their order, the save after its commit, the credit warning and a failing save
// that keep the window and its lines, the stock check, the reward keys, and the
// twin's hidden prices writing the same rows.
#include "forms/EditAngka.h"
#include "sales/JualFixture.h"
#include "sales/forms/JualBarangUnit.h"
#include "sales/forms/PosWindow.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace jualtest;

namespace {

class JualBarangWindow : public JualTest {
protected:
    MessageRecorder rec;
    QList<QPointer<QWidget>> opened;
    void SetUp() override {
        JualTest::SetUp();
        CurrentUser = TUser();
        CurrentUser.IdUser = 1;
        CurrentUser.IdKaryawan = 1;
        CurrentUser.Hak[24] = AllRights;
        StoreId = QStringLiteral("1");
        const QDateTime jam(HARI_INI, QTime(9, 15));
        KsDB->SetServerTime(jam);
    }
    void TearDown() override {
        for (auto& w : opened)
            delete w.data();
        settle();
        CurrentUser = TUser();
        StoreId.clear();
        TfrmJualBarang::TukarPoinPenjualan = nullptr;
        JualTest::TearDown();
    }
    template <class T = TfrmJualBarang> T* Buka(const QString& key = {}) {
        T* f = TfrmBase::Create<T>();
        opened << f;
        f->EnsureCreated();
        f->RunHook(f->_OnClearForm);
        if (!key.isEmpty()) {
            f->Key = key;
            f->RunHook(f->_OnLoad);
        }
        f->show();
        QApplication::setActiveWindow(f);
        settle();
        return f;
    }
    static void Pelanggan(TfrmJualBarang* f, int id, const char* nama) {
        f->IdPelanggan = id;
        f->IdHarga = 1;
        f->edtPelanggan->setText(QString::fromLatin1(nama));
    }
    static TDataBarang Barang(const char* kode, const char* harga, const char* stok = "0",
                              const char* grup = "Barang") {
        TDataBarang b;
        b.kodebarang = b.kode = QString::fromLatin1(kode);
        b.nama = QStringLiteral("Barang ") + b.kode;
        b.grup = QString::fromLatin1(grup);
        b.idsatuan = PCS;
        b.satuan = QStringLiteral("Pcs");
        b.hargajual = D(harga);
        b.totalstok = D(stok);
        return b;
    }
    int Baris(TfrmJualBarang* f) { return f->qryTemp->rowCount(); }
};

TEST_F(JualBarangWindow, RequiredFieldsInOrderKeepTheWindowAndLines) {
    auto* f = Buka();
    f->IsiBaris(Barang("C", "5000"));
    ASSERT_EQ(Baris(f), 1);
    f->IdKaryawan = 0;
    f->IdTermin = 0;
    f->IdGudang = 0;
    const QStringList urutan{"nofaktur harus diisi", "Pelanggan harus diisi", "Karyawan harus diisi",
                             "Termin Pembayaran harus diisi", "Gudang harus diisi"};
    for (int i = 0; i < urutan.size(); ++i) {
        f->btnSimpan->click();
        ASSERT_EQ(rec.last().text, urutan[i]);
        switch (i) {
        case 0:
            f->edtNoFaktur->setText(QStringLiteral("FK-1"));
            break;
        case 1:
            Pelanggan(f, UMUM, "Umum");
            break;
        case 2:
            f->IdKaryawan = 1;
            break;
        case 3:
            f->IdTermin = 1;
            break;
        case 4:
            f->IdGudang = G1;
            break;
        }
    }
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 0);
    EXPECT_EQ(Baris(f), 1);
    // An unticked box needs no number and stores none.
    f->chkKosong->setChecked(false);
    f->btnSimpan->click();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Rows(conn(), "SELECT nofaktur IS NULL, subtotal FROM jual"),
              (std::vector<QStringList>{{"1", "5000.0000"}}));
    // Saved after the commit, then the window is cleared for the next sale.
    EXPECT_EQ(Baris(f), 0);
    EXPECT_TRUE(f->chkKosong->isChecked());
    EXPECT_EQ(f->edtPelanggan->text(), QString());
}

TEST_F(JualBarangWindow, CreditWarningAndAFailingSaveKeepEverything) {
    Simpan(Faktur({BarisJual(1, "C", "100", "5000")}, TERBATAS, KREDIT)); // 500,000 open
    auto* f = Buka();
    Pelanggan(f, TERBATAS, "Toko O'Brien");
    f->IdTermin = KREDIT;
    f->chkKosong->setChecked(false);
    f->IsiBaris(Barang("C", "5000"));
    f->btnSimpan->click();
    EXPECT_EQ(rec.last().text, TeksBatasPiutang("Toko O'Brien"));
    EXPECT_EQ(rec.last().kind, MessageKind::Warning);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 1);
    EXPECT_EQ(Baris(f), 1);
    // A cash sale passes the limit, but a trigger fails it: nothing written, lines kept.
    f->IdTermin = TUNAI;
    conn().execute("CREATE TRIGGER gagal_jualdetail BEFORE INSERT ON jualdetail FOR EACH ROW "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'boom'");
    f->btnSimpan->click();
    conn().execute("DROP TRIGGER gagal_jualdetail");
    EXPECT_TRUE(rec.last().text.contains("boom")) << rec.last().text.toStdString();
    EXPECT_NE(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 1);
    EXPECT_EQ(Baris(f), 1);
    EXPECT_EQ(f->edtPelanggan->text(), QStringLiteral("Toko O'Brien"));
    f->btnSimpan->click();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM jual"), 2);
}

TEST_F(JualBarangWindow, StockCheckCutsTheLine) {
    struct Kasus {
        const char* Setting;
        bool Khusus;
        const char* Qty; // after typing 40 with 30 in stock
    };
    for (const Kasus& k : {Kasus{"0", false, "30"}, Kasus{"1", false, "40"}, Kasus{"1", true, "30"}}) {
        Pengaturan[pgJualStokNol] = QString::fromLatin1(k.Setting);
        TfrmJualBarang* f = k.Khusus ? Buka<TfrmJualKhusus>() : Buka();
        Pelanggan(f, UMUM, "Umum");
        f->chkKosong->setChecked(false);
        f->IsiBaris(Barang("A", "20000", "30"));
        f->IsiBaris(Barang("JS", "15000", "0", "Jasa"));
        const int n = rec.count();
        for (const char* kode : {"A", "JS"}) {
            ASSERT_TRUE(f->qryTemp->locate("kodebarang", QString::fromLatin1(kode)));
            f->qryTemp->edit();
            f->qryTemp->setValue("qty", QVariant::fromValue(D("40")));
            f->qryTemp->post();
        }
        ASSERT_TRUE(f->qryTemp->locate("kodebarang", QStringLiteral("A")));
        EXPECT_EQ(f->qryTemp->asDecimal("qty"), D(k.Qty)) << k.Setting << k.Khusus;
        ASSERT_TRUE(f->qryTemp->locate("kodebarang", QStringLiteral("JS")));
        EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("40")); // services are never cut
        EXPECT_EQ(rec.count() - n, QByteArray(k.Qty) == "30" ? 1 : 0);
        if (rec.count() > n)
            EXPECT_EQ(rec.last().text, SQtyMelebihiStok);
        delete f;
    }
}

TEST_F(JualBarangWindow, RewardKeysAddOneLineForFreeRewards) {
    TfrmJualBarang::TukarPoinPenjualan = [this](const QString&, int) {
        conn().execute(
            "INSERT INTO rewardpoin_penukaran_temp (jumlahpoin, jenisreward, kodebarang, kode, "
            "namabarang, jmlbarang, hargajual) VALUES (10, 'Gratis', 'C', 'C', 'Barang C', 2, 5000), "
            "(20, 'Gratis', 'B', 'B', 'Barang B', 1, 35000)");
    };
    auto* f = Buka();
    Pelanggan(f, UMUM, "Umum"); // earns no points: no dialog, no line
    f->_TukarPoin->trigger();
    EXPECT_EQ(Baris(f), 0);
    Pelanggan(f, MEMBER, "Member");
    f->_TukarPoin->trigger();
    ASSERT_EQ(Baris(f), 1);
    EXPECT_EQ(f->qryTemp->asString("namabarang"), QStringLiteral("(Reward) Barang C"));
    EXPECT_EQ(f->qryTemp->asString("status"), QStringLiteral("Bonus"));
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("2"));
    EXPECT_EQ(f->qryTemp->asDecimal("subtotal"), D("0"));
    f->_HapusPoin->trigger();
    EXPECT_EQ(Baris(f), 0);
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM rewardpoin_penukaran_temp"), 0);
}

TEST_F(JualBarangWindow, PriceHidingTwinHidesPricesAndWritesTheSameRows) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"A", {D("50"), D("1000")}}});
    conn().execute("UPDATE pelanggan SET diskon_persen = 5 WHERE idpelanggan = 1");
    std::vector<std::vector<QStringList>> rows;
    for (bool khusus : {false, true}) {
        TfrmJualBarang* f = khusus ? Buka<TfrmJualKhusus>() : Buka();
        Pelanggan(f, UMUM, "Umum");
        f->edtDiskPersen->SetNilai(D("5"));
        f->chkKosong->setChecked(false);
        f->IsiBaris(Barang("A", "100000", "50"));
        f->HitungTotal();
        EXPECT_EQ(f->edtTotal->text(), QStringLiteral("95,000.00"));
        for (const char* c : {"hargajual", "diskpersen", "subtotal"})
            EXPECT_EQ(f->dbgTemp->model()->columns()[f->dbgTemp->model()->columnOfField(c)].visible, !khusus)
                << c;
        EXPECT_EQ(f->edtDiskPersen->isVisible(), !khusus);
        f->btnSimpan->click();
        ASSERT_EQ(rec.last().text, SDataTersimpan);
        rows.push_back(Rows(conn(),
                            "SELECT subtotal, diskpersen, disknominal, poin, dari FROM jual ORDER BY nonota "
                            "DESC LIMIT 1"));
        rows.push_back(Rows(conn(),
                            "SELECT d.qty, d.hargajual, d.hargapokok FROM jualdetail d JOIN jual j ON "
                            "j.nonota = d.nonota ORDER BY j.nonota DESC LIMIT 1"));
        delete f;
    }
    EXPECT_EQ(rows[0], rows[2]);
    EXPECT_EQ(rows[1], rows[3]);
    EXPECT_EQ(Stok("A"), D("48"));
    CekInvarian();
}

TEST_F(JualBarangWindow, LoadedSaleComesBackWithTradeInsAndSavesOnce) {
    TJual j = Faktur({BarisJual(1, "B", "1", "300000"), BarisJual(2, "AKI", "2", "50000", PCS, "TT")});
    j.NoFaktur = QStringLiteral("FK-9");
    const QString no = Simpan(j);
    UnpostingPenjualan(conn(), no);
    auto* f = Buka(no);
    EXPECT_EQ(f->NoNota, no);
    EXPECT_EQ(f->edtNoFaktur->text(), QStringLiteral("FK-9"));
    EXPECT_EQ(Baris(f), 2);
    EXPECT_EQ(f->edtTotal->text(), QStringLiteral("200,000.00"));
    f->btnSimpan->click();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Rows(conn(), "SELECT COUNT(*), MAX(posting) FROM jual"),
              (std::vector<QStringList>{{"1", "1"}}));
    EXPECT_EQ(Hitung("SELECT COUNT(*) FROM beli"), 1);
    EXPECT_EQ(Stok("AKI"), D("2"));
    CekInvarian();
}

TEST_F(JualBarangWindow, KeyboardOnlyCreditInvoice) {
    Beli(conn(), "P1", QDate(2026, 12, 1), {{"C", {D("20"), D("3000")}}});
    auto* f = Buka();
    Pelanggan(f, UMUM, "Umum");
    f->IdTermin = KREDIT;
    f->chkKosong->setChecked(false);
    QTest::keyClick(f->Memo, Qt::Key_A); // somewhere in the window
    f->dbgTemp->view()->setFocus();
    // Down starts a line, which the lookup's choice fills.
    Tekan(Qt::Key_Down);
    EXPECT_EQ(f->qryTemp->state(), db::Query::State::Insert);
    f->IsiBaris(Barang("C", "5000", "20"));
    ASSERT_EQ(Baris(f), 1);
    EXPECT_EQ(f->qryTemp->asString("kodebarang"), QStringLiteral("C"));
    // The quantity typed and Enter; the line's amounts follow.
    const int qty = f->dbgTemp->model()->columnOfField("qty");
    f->dbgTemp->view()->setCurrentIndex(f->dbgTemp->model()->index(0, qty));
    Ketik(QStringLiteral("3"));
    Tekan(Qt::Key_Return);
    settle();
    ASSERT_TRUE(f->dbgTemp->postPending());
    EXPECT_EQ(f->qryTemp->asDecimal("qty"), D("3"));
    EXPECT_EQ(f->qryTemp->asDecimal("subtotal"), D("15000"));
    // A second line, then Delete takes it away again.
    f->IsiBaris(Barang("B", "35000"));
    ASSERT_EQ(Baris(f), 2);
    f->dbgTemp->view()->setFocus();
    Tekan(Qt::Key_Delete);
    settle();
    EXPECT_EQ(Baris(f), 1);
    Tekan(Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_EQ(rec.last().text, SDataTersimpan);
    EXPECT_EQ(Rows(conn(), "SELECT idtermin, subtotal FROM jual"),
              (std::vector<QStringList>{{"2", "15000.0000"}}));
    EXPECT_EQ(Rows(conn(), "SELECT kodebarang, qty FROM jualdetail"),
              (std::vector<QStringList>{{"C", "3.0000"}}));
}

} // namespace
