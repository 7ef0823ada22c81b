/*
 * Stores the barter settings by emptying each of two tables and refilling it from the lists given,
 * all inside one transaction that ends at the commit.
 */
#include "sales/BarterSimpan.h"
#include "platform/DbTransaction.h"
#include "units/KsSQL.h"

void SimpanBarter(db::Connection& conn, const QStringList& Barter, const std::vector<TBarterJual>& Default) {
    db::Transaction t(conn);
    conn.execute(QStringLiteral("DELETE FROM barang_barter"));
    TKsSQL b;
    b.TableName = QStringLiteral("barang_barter");
    b.InsertMode = 1;
    for (const QString& k : Barter)
        if (!k.trimmed().isEmpty())
            b.AddRow(TFieldValues{{"kodebarang", k}});
    b.ExecInsert(conn);
    conn.execute(QStringLiteral("DELETE FROM barang_barter_default"));
    TKsSQL d;
    d.TableName = QStringLiteral("barang_barter_default");
    d.InsertMode = 1;
    // A blank default becomes NULL while the sold item keeps its row; BarterDefault then finds
    // none for it. Trimming only tests for blank: keys are stored as given.
    for (const TBarterJual& x : Default)
        if (!x.KodeBarangJual.trimmed().isEmpty())
            d.AddRow({{"kodebarangjual", x.KodeBarangJual},
                      {"kodebarangbarter",
                       x.KodeBarangBarter.trimmed().isEmpty() ? QVariant() : QVariant(x.KodeBarangBarter)}});
    d.ExecInsert(conn);
    t.commit();
}
