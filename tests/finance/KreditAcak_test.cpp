// The open credit a credit check reads from the parties' kept balances against the
// sum over the whole history it stands for, over a random history of credit and
// cash invoices, their edits and deletions, and the payments and receipts against
// them with their re-saves and deletions.
#include "FinanceFixture.h"
#include "units/KsMessages.h"
#include <QRandomGenerator>

using namespace fintest;

namespace {

// The party's open credit summed over every invoice and allocation, as the check
// read it before the balances were kept.
Decimal SisaKreditDijumlah(db::Connection& c, const TSisiBayar& s, int pihak, const QString& kecuali) {
    // Invoices and allocations are summed apart, since one joined sum would count an invoice once
    // per allocation. Allocations still join their invoice to take its present party and term. An
    // invoice of 1,000 with discounts of 30, tax of 50 and 200 allocated leaves 820; freight does
    // not enter. A NULL term fails `<> 1` and is left out like a cash one, and IFNULL turns a sum
    // over no rows into 0.
    return Angka(
        c, c.bindParams(
               QStringLiteral("SELECT IFNULL((SELECT SUM(f.`subtotal` - f.`disknominal` - f.`disknilai` - "
                              "f.`diskabcnominal` + f.`pajaknominal`) FROM %1 f WHERE f.%2 = :pihak AND "
                              "f.`idtermin` <> 1 AND f.%3 <> :kecuali), 0) - IFNULL((SELECT SUM(a.`saldo`) "
                              "FROM %4 a JOIN %1 f ON f.%3 = a.%3 WHERE f.%2 = :pihak AND f.`idtermin` <> 1 "
                              "AND f.%3 <> :kecuali), 0)")
                   .arg(db::Connection::quoteName(s.Faktur), db::Connection::quoteName(s.Pihak),
                        db::Connection::quoteName(s.Kunci), db::Connection::quoteName(s.Alokasi)),
               {{QStringLiteral("pihak"), pihak}, {QStringLiteral("kecuali"), kecuali}}));
}

// Supplies the random steps. They act on the real tables through the same save, unpost and delete
// calls as the program, or through SQL of the same shape, so the kept balances have to follow on
// their own.
class KreditAcak : public FinanceTest {
protected:
    // The fixed seed makes each run repeat the same history, so a failing step number can be
    // reproduced. Adding or removing a single draw changes everything after it.
    QRandomGenerator rnd{20270315};
    // Both ends are included: `bounded` excludes its upper limit, hence the + 1. Acak(0, 9) gives
    // ten values.
    int Acak(int lo, int hi) { return lo + int(rnd.bounded(hi - lo + 1)); }
    Decimal Uang(int lo, int hi) { return Decimal::fromUnits(qint64(Acak(lo, hi)) * 2500); }
    // Of ten draws, 0 gives NULL, 1 to 3 cash and 4 to 9 credit. NULL is included because it must
    // count as no credit, which a plain comparison can easily get wrong.
    QVariant Termin() {
        const int r = Acak(0, 9);
        return r == 0 ? QVariant() : QVariant(r < 4 ? TUNAI : KREDIT);
    }
    // Sorted, because a pick is made by position: without a fixed order the same seed could choose
    // different rows.
    QStringList Kunci(const TSisiBayar& s, const QString& dari) {
        return Rows(conn(), QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                .arg(db::Connection::quoteName(s.Kunci), db::Connection::quoteName(dari)));
    }
    // An empty list gives an empty string and uses up no random number.
    QString Pilih(const QStringList& daftar) {
        return daftar.isEmpty() ? QString() : daftar[Acak(0, int(daftar.size()) - 1)];
    }

    // One random write of the side; returns what it did.
    QString Langkah(const TSisiBayar& s, int& nomor) {
        const QStringList faktur = Kunci(s, s.Faktur);
        const QString f = Pilih(faktur);
        const QString tabel = db::Connection::quoteName(s.Faktur);
        const QString kunci = db::Connection::quoteName(s.Kunci);
        // Shares in percent: 30 new invoice, 15 edit, 5 flags, 5 delete, 10 delete payment, 35
        // payment or re-save. With no invoice yet, each draw becomes a new one, as the other steps
        // need something to act on.
        const int r = Acak(0, 99);
        if (r < 30 || faktur.isEmpty()) {
            TFaktur b;
            // The counter only goes up, so the number of a deleted invoice is never used again on
            // that side.
            b.No = QStringLiteral("F%1").arg(++nomor, 4, 10, QLatin1Char('0'));
            b.Pihak = Acak(SUP1, SUP2);
            b.Termin = Acak(0, 3) == 0 ? TUNAI : KREDIT;
            b.Subtotal = Uang(400, 4000);
            b.Pajak = Uang(0, 40);
            b.DiskNominal = Uang(0, 20);
            b.DiskNilai = Uang(0, 20);
            b.DiskAbc = Uang(0, 20);
            // Freight is random although the open credit leaves it out; a balance that wrongly
            // took it in would soon differ.
            b.Angkut = Uang(0, 40);
            Faktur(conn(), s, b);
            // One sale in five loses its customer. It belongs to nobody's balance until a later
            // edit may give it a party.
            if (s.Faktur == QLatin1String("jual") && Acak(0, 4) == 0) // a sale naming no customer
                conn().execute(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %3 = :f")
                                   .arg(tabel, db::Connection::quoteName(s.Pihak), kunci),
                               {{QStringLiteral("f"), b.No}});
            return QStringLiteral("new ") + b.No;
        }
        if (r < 45) {
            // An edit of the amounts, the term or the party, as a re-save writes them.
            conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
            // The party is redrawn in one edit of three and otherwise kept by IFNULL. An invoice
            // may thus change party or term while it has allocations, and these have to move
            // between balances along with it.
            conn().execute(
                QStringLiteral("UPDATE %1 SET `subtotal` = :s, `pajaknominal` = :p, %2 = IFNULL(:pihak, %2), "
                               "`idtermin` = :t, `biayaangkut` = :a WHERE %3 = :f")
                    .arg(tabel, db::Connection::quoteName(s.Pihak), kunci),
                {{QStringLiteral("s"), QVariant::fromValue(Uang(400, 4000))},
                 {QStringLiteral("p"), QVariant::fromValue(Uang(0, 40))},
                 {QStringLiteral("pihak"), Acak(0, 2) == 0 ? QVariant(Acak(SUP1, SUP2)) : QVariant()},
                 {QStringLiteral("t"), Termin()},
                 {QStringLiteral("a"), QVariant::fromValue(Uang(0, 40))},
                 {QStringLiteral("f"), f}});
            conn().execute(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
            return QStringLiteral("edit ") + f;
        }
        if (r < 50) {
            // Flags (return, posting, settled) leave the amounts alone.
            conn().execute(
                QStringLiteral("UPDATE %1 SET `retur` = 1, `posting` = 1 - `posting` WHERE %2 = :f")
                    .arg(tabel, kunci),
                {{QStringLiteral("f"), f}});
            return QStringLiteral("flags ") + f;
        }
        // The text returned names the attempt: an invoice with allocations is left in place and
        // the step changes nothing.
        if (r < 55) {
            // An invoice goes only without its allocations, as the list's delete.
            conn().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :f AND NOT EXISTS (SELECT 1 FROM %3 a "
                                          "WHERE a.%2 = :f)")
                               .arg(tabel, kunci, db::Connection::quoteName(s.Alokasi)),
                           {{QStringLiteral("f"), f}});
            return QStringLiteral("delete ") + f;
        }
        const QStringList dok =
            Rows(conn(), QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                             .arg(db::Connection::quoteName(s.KunciDok), db::Connection::quoteName(s.Tabel)));
        try {
            // With no payment to delete, the draw falls through and makes a new one. An existing
            // payment is unposted before it is deleted.
            if (r < 65 && !dok.isEmpty()) {
                const QString id = Pilih(dok);
                PostingBayar(conn(), s, id, false);
                HapusBayar(conn(), s, id);
                return QStringLiteral("delete payment ") + id;
            }
            // A payment (or a re-save of one) of one to three invoices of a party.
            const int pihak = Acak(SUP1, SUP2);
            // Takes all invoices of the party not on term 1, without looking at what is still
            // owed, so an allocation may exceed the rest and be refused.
            const QStringList terbuka =
                Rows(conn(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 AND `idtermin` <> 1 ORDER BY 1")
                                 .arg(kunci, tabel, db::Connection::quoteName(s.Pihak))
                                 .arg(pihak));
            std::vector<TAlokasi> alokasi;
            QStringList dipakai;
            // The count is drawn once. A repeated pick uses up its turn, so fewer invoices than
            // drawn may be paid, and none at all if the party has no such invoice.
            for (int i = Acak(1, 3); i > 0 && !terbuka.isEmpty(); --i) {
                const QString k = Pilih(terbuka);
                if (dipakai.contains(k))
                    continue;
                dipakai << k;
                alokasi.push_back({k, Uang(1, 60)});
            }
            // Draws from 80 up re-save an existing payment, possibly for another party than
            // before; lower ones make a new payment.
            const QString id = r < 80 || dok.isEmpty() ? QString() : Pilih(dok);
            // Unposting is a step of its own: if the save then refuses, the payment stays
            // unposted, and the balances must agree in that state too.
            if (!id.isEmpty())
                PostingBayar(conn(), s, id, false);
            SimpanBayar(conn(), s, Dok(pihak, alokasi, id));
            // Refusals are a normal outcome of random input, and the comparison still runs after
            // them. Database errors are not caught and fail the test.
            return QStringLiteral("payment ") + (id.isEmpty() ? QStringLiteral("new") : id);
        } catch (const EKsRefusal&) {
            return QStringLiteral("refused");
        }
    }
};

TEST_F(KreditAcak, TheKeptBalanceGivesTheSumOfTheWholeHistory) {
    for (const TSisiBayar* s : {&SisiHutang(), &SisiPiutang()}) {
        int nomor = 0;
        for (int langkah = 0; langkah < 400; ++langkah) {
            const QString apa = Langkah(*s, nomor);
            QStringList kecuali = Kunci(*s, s->Faktur);
            // The right side is built before the assignment, so Pilih still draws from the full
            // list of invoices. What remains is no exception, one real invoice and one that does
            // not exist.
            kecuali = {QString(), Pilih(kecuali), QStringLiteral("tidak ada")};
            for (int pihak : {SUP1, SUP2, 3})
                for (const QString& k : kecuali)
                    ASSERT_EQ(SisaKreditPihak(conn(), *s, pihak, k), SisaKreditDijumlah(conn(), *s, pihak, k))
                        << s->Faktur.toStdString() << " step " << langkah << " (" << apa.toStdString()
                        << ") party " << pihak << " except " << k.toStdString();
        }
    }
}

TEST_F(KreditAcak, TheCheckReadsTheBalanceAndTheEditedInvoiceByKey) {
    Jual(conn(), {.No = QStringLiteral("J1"), .Pihak = PEL1, .Subtotal = D("100")});
    SimpanBayar(conn(), SisiPiutang(), Dok(PEL1, {{QStringLiteral("J1"), D("40")}}));
    // Fresh statistics let the optimizer choose its plan on the real, tiny table sizes.
    conn().execute(QStringLiteral("ANALYZE TABLE `jual`, `jual_kredit`, `penerimaan_penyelesaian`"));
    QStringList baca;
    // The observer is static and holds a reference to `baca`, so it has to be taken off before the
    // test ends. It keeps only statements that mention the balance table.
    db::Connection::setStatementObserver([&](const QString& sql) {
        if (sql.contains(QLatin1String("jual_kredit")))
            baca << sql;
    });
    // The balance is 100 - 40 = 60, and leaving out J1 takes its own 60 away again, which gives 0.
    EXPECT_EQ(SisaKreditPihak(conn(), SisiPiutang(), PEL1, QStringLiteral("J1")), D("0"));
    db::Connection::setStatementObserver({});
    // The check has to get its answer in a single statement; that one is then explained.
    ASSERT_EQ(baca.size(), 1);
    const QStringList rencana = Rows(conn(), QStringLiteral("EXPLAIN ") + baca.first());
    ASSERT_FALSE(rencana.isEmpty());
    for (const QString& baris : rencana) {
        const QStringList r = baris.split(QLatin1Char('|'));
        // id|select_type|table|type|possible_keys|key|...
        if (r[2].isEmpty())
            continue;
        // These types reach rows by an exact key value. A full table scan, a full index scan or a
        // range would fail here, as their cost grows with the history.
        EXPECT_TRUE(QStringList({"const", "eq_ref", "ref", "system"}).contains(r[3])) << baris.toStdString();
        if (r[2] == QLatin1String("k"))
            EXPECT_EQ(r[5], "PRIMARY") << baris.toStdString();
    }
    // Without the exception the whole 60 shows, so the 0 above came from leaving out the invoice
    // and not from an empty balance.
    EXPECT_EQ(SisaKreditPihak(conn(), SisiPiutang(), PEL1, QString()), D("60"));
}

} // namespace
