/*
 * Drives the payment, receipt and open-invoice windows against a real database and checks both
 * what they show and what they write. Each test first writes invoices and payments through helpers
 * or plain SQL, then opens a window, finds it by name and triggers its actions. One form class
 * serves payments and receipts, another debts and receivables, so the name passed to FindForm()
 * picks the side. Messages land in the shared recorder rec, which is cleared before a step whose
 * complete message list matters. CurrentUser, Edition and KsDB are shared with the windows, so
 * they must be set before the action that depends on them.
 */
#include "FinanceFormsFixture.h"
#include "finance/forms/DataHutangUnit.h"
#include "finance/forms/DataPembayaranUnit.h"
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace fintest;

namespace {

class DataBayar : public FinanceForms {
protected:
    template <class T> T* shown(TfrmData* f) {
        auto* t = qobject_cast<T*>(f);
        if (t) {
            t->resize(1100, 700);
            QApplication::setActiveWindow(t);
            QTest::qWait(10);
        }
        return t;
    }
    // Reads one field from each row by row number, without moveTo(). Decimals go through
    // toSqlString(), which is why expected amounts carry four decimals, as in "900.0000".
    static QStringList column(db::Query* q, const QString& field) {
        QStringList out;
        for (int r = 0; r < q->rowCount(); ++r)
            out << (q->fieldDef(q->fieldIndex(field)).type == db::FieldType::Decimal
                        ? q->value(r, q->fieldIndex(field)).value<Decimal>().toSqlString()
                        : q->value(r, q->fieldIndex(field)).toString());
        return out;
    }
};

// Payment a covers 400 of B1 and all 500 of B2, so its total is 900. Payment b adds 100 to B1,
// which gives B1 two payments and B2 one; the delete step at the end relies on that difference.
TEST_F(DataBayar, PostingToggleRightsDeleteAndFlags) {
    Beli(conn(), {"B1", SUP1, KREDIT, D("1000"), D("0"), QDate::currentDate()});
    Beli(conn(), {"B2", SUP1, KREDIT, D("500"), D("0"), QDate::currentDate()});
    const QString a = SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{"B1", D("400")}, {"B2", D("500")}})).Id;
    const QString b = SimpanBayar(conn(), SisiHutang(), Dok(SUP1, {{"B1", D("100")}})).Id;
    ShowDataPembayaranHutang();
    auto* f = qobject_cast<TfrmDataBayar*>(FindForm("TfrmDataPembayaranHutang"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Data Pembayaran Hutang");
    EXPECT_EQ(column(f->qryDaftar, "idpembayaran"), QStringList({a, b}));
    EXPECT_EQ(column(f->qryDaftar, "total"), QStringList({"900.0000", "100.0000"}));
    // The detail lines and the button states checked below belong to the current row, so a has to
    // be located first.
    ASSERT_TRUE(f->qryDaftar->locate("idpembayaran", a));
    EXPECT_EQ(column(f->qryDtl, "nofaktur"), QStringList({"B1", "B2"}));
    // Posted: neither edit nor delete; the toggle reads "&Unposting".
    EXPECT_FALSE(f->_Ubah->isEnabled());
    EXPECT_FALSE(f->_Hapus->isEnabled());
    EXPECT_EQ(f->_Posting->text(), "&Unposting");

    // The toggle asks the edit right, new the add right.
    CurrentUser.Hak[30] = NHakActions(haStatus | haHapus);
    // Called after each change of Hak[30], so that the form works with the new rights. The set
    // given here holds neither the edit nor the add right.
    f->SetRights(30);
    f->_Posting->trigger();
    EXPECT_EQ(rec.last().text, "Anda tidak diperkenankan mengakses menu ini");
    EXPECT_EQ(rec.last().kind, MessageKind::Error);
    f->_Pembayaran->trigger();
    EXPECT_EQ(rec.last().text, "Anda tidak diperkenankan mengakses menu ini");
    // The refused toggle must also leave the database alone: a is still posted.
    EXPECT_EQ(Value(conn(), "SELECT posting FROM pembayaran WHERE idpembayaran = '" + a + "'").toInt(), 1);
    CurrentUser.Hak[30] = AllRights;
    f->SetRights(30);

    // Unposted by another station first: this station's unposting is refused.
    PostingBayar(conn(), SisiHutang(), a, false);
    rec.clear();
    // PostingBayar() changed the row behind the form's back, so the list still shows a as posted
    // and the toggle still means unposting.
    f->_Posting->trigger();
    EXPECT_EQ(rec.texts(), QStringList({"Transaksi belum diposting"}));
    // The refusal also brings the list up to date: the same row now counts as unposted, which
    // enables delete and turns the toggle's text round.
    ASSERT_TRUE(f->qryDaftar->locate("idpembayaran", a));
    EXPECT_TRUE(f->_Hapus->isEnabled());
    EXPECT_EQ(f->_Posting->text(), "&Posting");

    // Delete: B1 keeps its flag (the other payment), B2 loses it.
    rec.queueAnswers({true});
    // The queued true answers the question the delete asks, so it has to be in place before the
    // trigger.
    f->_Hapus->trigger();
    EXPECT_EQ(column(f->qryDaftar, "idpembayaran"), QStringList({b}));
    EXPECT_EQ(Rows(conn(), "SELECT nofaktur, pembayaran FROM beli ORDER BY nofaktur"),
              QStringList({"B1|1", "B2|0"}));
    EXPECT_EQ(Value(conn(), "SELECT COUNT(*) FROM pembayaran_penyelesaian WHERE idpembayaran = '" + a + "'")
                  .toInt(),
              0);
    EXPECT_TRUE(CekInvarianBayar(conn(), SisiHutang()).isEmpty());
}

// Unposting a receipt must undo two databases together: the flags in the store's and the journal
// in the accounting one. The accounts, the edition and the accounting connection come first
// because PostingSatu() writes the journal through ak().
TEST_F(DataBayar, UnpostingAJournaledReceiptTakesItsJournalBack) {
    SetelAkun(conn());
    Edition = 2;
    connectAk();
    Jual(conn(), {"J1", PEL1, KREDIT, D("800"), D("0"), QDate::currentDate()});
    const QString id = SimpanBayar(conn(), SisiPiutang(), Dok(PEL1, {{"J1", D("800")}})).Id;
    const THasilPosting p = PostingSatu(conn(), ak(), sjPenerimaanPiutang, id, 1);
    ASSERT_EQ(p.Hasil, NHasilPosting::hpPosted);
    ASSERT_EQ(Value(ak(), "SELECT COUNT(*) FROM ak_jurnal").toInt(), 1);

    ShowDataPenerimaanPiutang();
    auto* f = qobject_cast<TfrmDataBayar*>(FindForm("TfrmDataPenerimaanPiutang"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->_Pembayaran->text(), "PENERIMAAN");
    ASSERT_TRUE(f->qryDaftar->locate("idpenerimaan", id));
    rec.clear();
    f->_Posting->trigger();
    EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join("/").toStdString();
    // Both flags fall back to 0, but the receipt keeps its journal number although the journal
    // itself is gone.
    EXPECT_EQ(Rows(conn(), "SELECT posting, posting_ak, nojurnal FROM penerimaan"),
              QStringList({"0|0|" + p.NoJurnal}));
    EXPECT_EQ(Value(ak(), "SELECT COUNT(*) FROM ak_jurnal").toInt(), 0);
    EXPECT_EQ(Value(ak(), "SELECT COUNT(*) FROM ak_jurnal_detail").toInt(), 0);
    EXPECT_TRUE(CekInvarianJurnal(conn(), ak()).isEmpty());
    // Posting and unposting again only toggle.
    f->_Posting->trigger();
    f->_Posting->trigger();
    EXPECT_EQ(Rows(conn(), "SELECT posting, posting_ak FROM penerimaan"), QStringList({"0|0"}));
    KsDB->FAkCon->disconnect();
}

TEST_F(DataBayar, OpenDebtsDueDaysPartiesAndPeriod) {
    // Today is taken from the database server, so the due dates and the server time set below
    // share one day even if the test machine's clock differs.
    const QDate today = Value(conn(), "SELECT CURRENT_DATE()").toDate();
    Beli(conn(), {"DUE-TODAY", SUP1, KREDIT, D("100"), D("0"), today});
    Beli(conn(), {"DUE-IN3", SUP1, KREDIT, D("200"), D("0"), today.addDays(3)});
    // The total is 300 + 30 = 330; the payment line of 30 below leaves 300, three days overdue,
    // shown as "+3".
    Beli(conn(), {"OVER3", SUP2, KREDIT, D("300"), D("30"), today.addDays(-3)});
    Beli(conn(), {"PAID", SUP1, KREDIT, D("400"), D("0"), today});
    // Paid 80 against 50, which leaves -30.
    Beli(conn(), {"OVERPAID", SUP1, KREDIT, D("50"), D("0"), today});
    Beli(conn(), {"OLD", SUP1, KREDIT, D("60"), D("0"), today.addYears(-1)});
    Beli(conn(), {"CASH", SUP1, TUNAI, D("70"), D("0"), today});
    conn().execute(
        "INSERT INTO pembayaran (idpembayaran, tanggal, idsupplier, posting) VALUES ('P', CURDATE(), 1, 0)");
    // The lines settle invoices by their number: OVER3 belongs to the other supplier, yet its 30
    // counts although the header names supplier 1.
    conn().execute("INSERT INTO pembayaran_penyelesaian (idpembayaran, nourut, nofaktur, saldo) VALUES "
                   "('P', 1, 'PAID', 400), ('P', 2, 'OVERPAID', 80), ('P', 3, 'OVER3', 30)");
    KsDB->SetServerTime(today.startOfDay());

    ShowDataHutang();
    auto* f = qobject_cast<TfrmDataHutangPiutang*>(FindForm("TfrmDataHutang"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Data Hutang Pembelian");
    // The month of the invoices (the dates are a week before the due dates).
    f->dtp1->setDate(today.addDays(-40));
    f->dtp2->setDate(today.addDays(40));
    // The new dates take effect with this trigger. Invoice dates run from today - 10 (OVER3) to
    // today - 4 (DUE-IN3), well inside the 40 days either way, while OLD lies about a year back.
    f->_Filter->trigger();
    // Moves the form's own cursor, because asString() and asDecimal() read the current row;
    // afterwards the last row is current. The result is sorted, so the window's row order is not
    // checked.
    auto listed = [&] {
        QStringList out;
        for (int r = 0; r < f->qryDaftar->rowCount(); ++r) {
            f->qryDaftar->moveTo(r);
            out << f->qryDaftar->asString("nofaktur") + "|" + f->qryDaftar->asString("supplier") + "|" +
                       f->qryDaftar->asDecimal("sisaHutang").toSqlString() + "|" +
                       f->qryDaftar->asString("bataswaktulengkap");
        }
        out.sort();
        return out;
    };
    // Freight counts (OVER3: 330 less 30); unposted payments count; overpaid stays
    // listed with an empty "Batas Waktu".
    EXPECT_EQ(listed(), QStringList({"DUE-IN3|Sumber Jaya|200.0000|-3", "DUE-TODAY|Sumber Jaya|100.0000|0",
                                     "OVER3|Maju|300.0000|+3", "OVERPAID|Sumber Jaya|-30.0000|"}));
    // PAID has 400 - 400 = 0 left, so it shows up only while this box is ticked. The second click
    // restores the filter for the next steps.
    f->chkNilaiNol->click();
    EXPECT_TRUE(listed().contains("PAID|Sumber Jaya|0.0000|"));
    f->chkNilaiNol->click();
    f->rbAbaikanTanggal->click();
    EXPECT_TRUE(
        listed().contains("OLD|Sumber Jaya|60.0000|+" + QString::number(today.addYears(-1).daysTo(today))));
    // With the dates ignored, the period panel is disabled but stays on the form.
    EXPECT_FALSE(f->pnlOptTanggal->isEnabled());
    // "Semua Supplier" unticked without a supplier lists nothing; with one, its own.
    f->chkOptSemuaPihak->click();
    EXPECT_EQ(f->qryDaftar->rowCount(), 0);
    f->edtPihak->setText("Maju");
    whenModal([](QWidget* w) { pick(w); });
    // The click opens a modal picker and returns only once that closes, so the handler that picks
    // the row must be registered beforehand.
    f->btnOptCariPihak->click();
    EXPECT_EQ(listed(), QStringList({"OVER3|Maju|300.0000|+3"}));
}

// Under the open row, the lines of its invoice: purchases net of their per-unit
// discounts, sales with the price and subtotal rounded.
TEST_F(DataBayar, OpenRowsShowTheirInvoiceLines) {
    const QDate today = Value(conn(), "SELECT CURRENT_DATE()").toDate();
    Beli(conn(), {"B1", SUP1, KREDIT, D("100"), D("0"), today});
    Beli(conn(), {"B2", SUP1, KREDIT, D("200"), D("0"), today.addDays(1)});
    Jual(conn(), {"J1", PEL1, KREDIT, D("100"), D("0"), today});
    // The lines name item codes for which this test adds no item rows, so the key checks are off
    // for these inserts and on again right after.
    conn().execute("SET FOREIGN_KEY_CHECKS = 0");
    // B1 comes to 2 x (60 - 10) = 100: disknominal is taken off each unit, not off the line. The
    // doubled quotes store 'x' in single quotes.
    conn().execute("INSERT INTO belidetail (nofaktur, nourut, kodebarang, namabarang, qty, hargabeli, "
                   "disknominal, memo) VALUES ('B1', 1, 'A', 'Teh ''x''', 2, 60, 10, 'é'), "
                   "('B2', 1, 'B', 'Kopi', 1, 200, 0, '')");
    // 33.6 less 10% is 30.24, times 3 is 90.72, shown as 91. Rounding the price to 30 before
    // multiplying would give 90, so the expected value pins where the rounding happens.
    conn().execute("INSERT INTO jualdetail (nonota, nourut, kodebarang, namabarang, qty, hargajual, "
                   "diskpersen) VALUES ('J1', 1, 'A', 'Teh', 3, 33.6, 10)");
    conn().execute("SET FOREIGN_KEY_CHECKS = 1");
    KsDB->SetServerTime(today.startOfDay());
    // One side of the same check: how to open the window, its name, the invoice to stand on, and
    // the price and subtotal fields, which differ between purchases and sales.
    struct Kasus {
        std::function<void()> show;
        const char* form;
        const char* key;
        const char* price;
        const char* subtotal;
        QStringList lines;
    };
    for (const Kasus& k : {Kasus{ShowDataHutang,
                                 "TfrmDataHutang",
                                 "B1",
                                 "hargabeli",
                                 "subtotalDetail",
                                 {"Teh 'x'|2.0000|100.0000"}},
                           Kasus{ShowDataPiutang,
                                 "TfrmDataPiutang",
                                 "J1",
                                 "roundhargajual",
                                 "subtotal",
                                 {"Teh|3.0000|91.0000"}}}) {
        SCOPED_TRACE(k.form);
        k.show();
        auto* f = qobject_cast<TfrmDataHutangPiutang*>(FindForm(k.form));
        ASSERT_TRUE(f);
        f->rbAbaikanTanggal->click();
        // The key field comes from the form's own side, so one loop body serves both tables.
        ASSERT_TRUE(f->qryDaftar->locate(f->Sisi.Data.Kunci, k.key));
        QStringList lines;
        for (int r = 0; r < f->qryDetail->rowCount(); ++r) {
            f->qryDetail->moveTo(r);
            lines << f->qryDetail->asString("namabarang") + "|" +
                         f->qryDetail->asDecimal("qty").toSqlString() + "|" +
                         f->qryDetail->asDecimal(k.subtotal).toSqlString();
        }
        EXPECT_EQ(lines, k.lines);
        // Only the presence of the price column in the grid is checked here, not its value.
        EXPECT_GE(f->dbgDetail->model()->columnOfField(k.price), 0);
    }
    // Moving to another row reads its lines.
    auto* f = qobject_cast<TfrmDataHutangPiutang*>(FindForm("TfrmDataHutang"));
    ASSERT_TRUE(f->qryDaftar->locate("nofaktur", "B2"));
    // Exactly one row means B1's line was replaced, not added to.
    EXPECT_EQ(f->qryDetail->rowCount(), 1);
    EXPECT_EQ(f->qryDetail->asString("namabarang"), "Kopi");
}

} // namespace
