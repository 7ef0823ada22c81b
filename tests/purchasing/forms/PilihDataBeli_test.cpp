// The purchase picker in the supplier payment's mode, worked by keys: the
// supplier's open credit purchases with what is still owed, the choice, cancel,
// and what another station paid while the picker was open.
#include "finance/PembayaranUnit.h"
#include "purchasing/PembelianUnit.h"
#include "purchasing/forms/BeliFormFixture.h"
#include "purchasing/forms/DataBeliUnit.h"
#include <QApplication>
#include <QTimer>

namespace pilihdatabeli_test {

namespace {

using namespace beliform;

// Runs Act in the purchase picker once it is up. A picker that Act leaves open is
// cancelled and counted as a failure, so a failed expectation never hangs the run.
void DiPemilih(std::function<void(TfrmDataBeli*)> Act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto sisa = std::make_shared<int>(500);
    QObject::connect(timer, &QTimer::timeout, [timer, Act, sisa] {
        auto* f = qobject_cast<TfrmDataBeli*>(QApplication::activeModalWidget());
        if (!f) {
            if (--*sisa == 0)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        QApplication::setActiveWindow(f);
        testsupport::Settle(); // the picker's own first step puts the keyboard in its search box
        Act(f);
        if (f->isVisible()) {
            ADD_FAILURE() << "the picker was left open";
            f->reject();
        }
    });
    timer->start();
}

// A key as the keyboard gives it: the release goes where the press moved the focus.
void Tekan(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QPointer<QWidget> w = QApplication::focusWidget();
    QTest::keyPress(w, key, mods);
    if (QWidget* nu = QApplication::focusWidget())
        w = nu;
    if (w)
        QTest::keyRelease(w, key, mods);
    testsupport::Settle();
}

constexpr int TUNAI = 1, KREDIT = 2;

class PilihDataBeliTest : public BeliFormTest {
protected:
    void SetUp() override {
        BeliFormTest::SetUp();
        conn->execute("DELETE FROM pembayaran_penyelesaian");
    }
    void TearDown() override {
        conn->execute("DELETE FROM pembayaran_penyelesaian");
        BeliFormTest::TearDown();
    }
    QString Simpan(int qty, int termin, int supplier = 1) {
        TBeli b = KepalaBeli(termin, supplier);
        b.NoNota = QStringLiteral("INV-%1").arg(qty);
        b.Baris = {BarisBeli("A", qty, PCS, 10)};
        return SimpanBeli(*conn, b, TGL);
    }
    // A payment allocation of Jumlah to purchase No, written on Conn and committed.
    static void Bayar(db::Connection& c, const QString& id, const QString& no, int jumlah) {
        c.execute("SET FOREIGN_KEY_CHECKS = 0");
        c.execute("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) "
                  "VALUES (:id, 1, :no, :j)",
                  {{"id", id}, {"no", no}, {"j", jumlah}});
        c.execute("SET FOREIGN_KEY_CHECKS = 1");
    }
    // The supplier payment's statement: the supplier's credit purchases with what is
    // paid so far and what is left, the settled ones left out; values bound.
    static TDataBeli Pilih(const QString& keyword) {
        const TSqlSaldo saldo = SqlSaldoFaktur(SisiHutang(), 1, {}, false);
        const QString sql =
            QStringLiteral("SELECT d.*, t.terbayar AS totalygdibayarkan, t.sisa AS sisaHutang "
                           "FROM (") +
            SqlDataBeli() + QStringLiteral(") d JOIN (") + saldo.Sql +
            QStringLiteral(") t ON t.faktur = d.nofaktur WHERE t.sisa > 0 "
                           "ORDER BY d.tanggal, d.nofaktur");
        return PilihDataBeli(keyword, sql, QStringLiteral("PembayaranHutang"), saldo.Params);
    }
    static QStringList Kolom(TfrmDataBeli* f, const QString& field) {
        QStringList out;
        for (int r = 0; r < f->qryDaftar->rowCount(); ++r)
            out << f->qryDaftar->value(r, f->qryDaftar->fieldIndex(field)).toString();
        return out;
    }
};

TEST_F(PilihDataBeliTest, PaymentModeOffersWhatIsOwedAndChoosesByKeys) {
    const QString k1 = Simpan(3, KREDIT); // 30, 10 paid
    const QString k2 = Simpan(5, KREDIT); // 50, nothing paid
    Simpan(2, TUNAI);                     // cash: never owed
    const QString lunas = Simpan(4, KREDIT);
    Simpan(6, KREDIT, 2); // another supplier's
    Bayar(*conn, "BY1", k1, 10);
    Bayar(*conn, "BY2", lunas, 40);

    // Down from the search box into the list, Down to the second purchase, Enter.
    DiPemilih([&](TfrmDataBeli* f) {
        EXPECT_EQ(rec.count(), 0) << rec.texts().join('\n').toStdString();
        EXPECT_EQ(Kolom(f, "nofaktur"), (QStringList{k1, k2}));
        EXPECT_EQ(Kolom(f, "sisaHutang"), (QStringList{"20", "50"}));
        EXPECT_FALSE(f->pnlOption->isVisible());
        EXPECT_FALSE(f->_Retur->isVisible());
        const db::GridModel* m = f->dbgDaftar->model();
        ASSERT_GE(m->columnOfField("sisaHutang"), 0);
        EXPECT_FALSE(f->dbgDaftar->view()->isColumnHidden(m->columnOfField("sisaHutang")));
        EXPECT_LT(m->columnOfField("tempo"), 0); // the amounts give way to what is owed
        EXPECT_EQ(QApplication::focusWidget(), f->edtKeyword);
        Tekan(Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), f->dbgDaftar->view());
        Tekan(Qt::Key_Down);
        Tekan(Qt::Key_Return);
    });
    TDataBeli d = Pilih(QString());
    EXPECT_EQ(d.nofaktur, k2);
    EXPECT_EQ(d.nonota, QStringLiteral("INV-5"));
    EXPECT_EQ(d.total, Decimal(50));
    EXPECT_EQ(d.totalygdibayarkan, Decimal(0));
    EXPECT_EQ(d.sisaHutang, Decimal(50));
    EXPECT_EQ(d.idsupplier, 1);
    EXPECT_EQ(d.namasupplier, QStringLiteral("Pemasok"));
    EXPECT_EQ(d.alamat, QStringLiteral("Jl. Raya 1"));
    EXPECT_EQ(d.idgudang, 1);
    EXPECT_EQ(d.asalgudang, QStringLiteral("Toko"));
    EXPECT_EQ(d.tanggal, TGL);

    // The caller's keyword (a purchase number) finds that purchase; Ctrl+Enter takes it.
    DiPemilih([&](TfrmDataBeli* f) {
        EXPECT_EQ(f->edtKeyword->text(), k1);
        EXPECT_EQ(f->qryDaftar->asString("nofaktur"), k1);
        Tekan(Qt::Key_Return, Qt::ControlModifier);
    });
    d = Pilih(k1);
    EXPECT_EQ(d.nofaktur, k1);
    EXPECT_EQ(d.total, Decimal(30));
    EXPECT_EQ(d.totalygdibayarkan, Decimal(10));
    EXPECT_EQ(d.sisaHutang, Decimal(20));

    // Esc chooses nothing.
    DiPemilih([&](TfrmDataBeli*) { Tekan(Qt::Key_Escape); });
    d = Pilih(QString());
    EXPECT_TRUE(d.nofaktur.isEmpty());
    EXPECT_EQ(d.sisaHutang, Decimal(0));
}

// The list may be minutes old when a row is chosen: what is owed is taken as stored
// at the choice, and a purchase another station settled meanwhile is not chosen.
TEST_F(PilihDataBeliTest, PaymentModeTakesWhatIsOwedAtTheChoice) {
    const QString k1 = Simpan(3, KREDIT);
    Bayar(*conn, "BY1", k1, 10);
    auto stasiun = storefixture::Station();
    DiPemilih([&](TfrmDataBeli* f) {
        EXPECT_EQ(Kolom(f, "sisaHutang"), QStringList{"20"});
        Bayar(*stasiun, "BY2", k1, 5);
        Tekan(Qt::Key_Return, Qt::ControlModifier);
    });
    TDataBeli d = Pilih(QString());
    EXPECT_EQ(d.nofaktur, k1);
    EXPECT_EQ(d.totalygdibayarkan, Decimal(15));
    EXPECT_EQ(d.sisaHutang, Decimal(15));

    DiPemilih([&](TfrmDataBeli* f) {
        EXPECT_EQ(Kolom(f, "nofaktur"), QStringList{k1});
        Bayar(*stasiun, "BY3", k1, 15);
        Tekan(Qt::Key_Return, Qt::ControlModifier);
    });
    d = Pilih(QString());
    EXPECT_TRUE(d.nofaktur.isEmpty());
    EXPECT_EQ(rec.count(), 0) << rec.texts().join('\n').toStdString();
}

} // namespace

} // namespace pilihdatabeli_test
