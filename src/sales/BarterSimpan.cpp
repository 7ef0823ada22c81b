#include "sales/BarterSimpan.h"
#include "platform/DbTransaction.h"
#include "platform/SqlLiterals.h"

void SimpanBarter(db::Connection& conn, const QStringList& Barter, const std::vector<TBarterJual>& Default) {
    using db::lit::L;
    db::Transaction t(conn);
    conn.execute(QStringLiteral("DELETE FROM barang_barter"));
    QStringList b;
    for (const QString& k : Barter)
        if (!k.trimmed().isEmpty())
            b << QLatin1Char('(') + L(k) + QLatin1Char(')');
    if (!b.isEmpty())
        conn.execute(QStringLiteral("INSERT IGNORE INTO barang_barter (kodebarang) VALUES ") +
                     b.join(QLatin1Char(',')));
    conn.execute(QStringLiteral("DELETE FROM barang_barter_default"));
    QStringList d;
    for (const TBarterJual& x : Default)
        if (!x.KodeBarangJual.trimmed().isEmpty())
            d << QLatin1Char('(') + L(x.KodeBarangJual) + QLatin1Char(',') +
                     (x.KodeBarangBarter.trimmed().isEmpty() ? QStringLiteral("NULL")
                                                             : L(x.KodeBarangBarter)) +
                     QLatin1Char(')');
    if (!d.isEmpty())
        conn.execute(
            QStringLiteral("INSERT IGNORE INTO barang_barter_default (kodebarangjual, kodebarangbarter) "
                           "VALUES ") +
            d.join(QLatin1Char(',')));
    t.commit();
}
