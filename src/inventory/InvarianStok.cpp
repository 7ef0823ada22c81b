/*
 * Runs a script of check queries and gathers each row they return as one fault text, and
 * separately renders four stock and cost tables as a single text. Both paths read through the same
 * helper, which joins a row's cells with '|'. The script comes from a compiled-in resource, loaded
 * at the first check.
 */
#include "inventory/InvarianStok.h"
#include "platform/DbQuery.h"
#include "platform/SqlScript.h"

// Outside any namespace, as the resource initialiser requires.
static void InitInventorySqlResource() {
    // Linked from a static library, the resource's own initialiser may be dropped by the linker,
    // and the script would then not be found.
    Q_INIT_RESOURCE(inventory_sql);
}

namespace {

const QStringList& Pemeriksaan() {
    // Built once, at the first call; if loading throws, the next call tries again.
    static const QStringList cek = [] {
        InitInventorySqlResource();
        return db::splitSqlScript(db::readSqlResource(QStringLiteral(":/inventory/sql/CekInvarianStok.sql")));
    }();
    return cek;
}

QStringList Baris(db::Connection& conn, const QString& sql) {
    db::Query q(&conn, true);
    q.setSql(sql);
    q.open();
    QStringList out;
    for (int r = 0; r < q.rowCount(); ++r) {
        QStringList kolom;
        for (int c = 0; c < q.fieldCount(); ++c)
            kolom << QString::fromUtf8(q.rawValue(r, c));
        out << kolom.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

QStringList CekInvarianStok(db::Connection& conn) {
    QStringList salah;
    // Queries returning 0, 2 and 0 rows give two texts.
    for (const QString& sql : Pemeriksaan())
        salah << Baris(conn, sql);
    return salah;
}

QString CitraStokHpp(db::Connection& conn) {
    // Each SELECT is ordered by its keys, since unordered rows could make equal states compare as
    // different.
    QStringList out;
    out << QStringLiteral("[barang_hpp]")
        << Baris(conn,
                 QStringLiteral(
                     "SELECT notrans, kodebarang, idgudang, tanggal, qtybrg, qtypakai, qtypakaidulu, hpp, "
                     "habis, tglhabis FROM barang_hpp ORDER BY notrans, kodebarang, idgudang"));
    out << QStringLiteral("[barang_hpp_pakai]")
        << Baris(
               conn,
               QStringLiteral(
                   "SELECT notranspakai, kodebarang, nourut, tanggal, notrans, jenistransaksi, qtypakai, "
                   "idgudang, tglbrgmasuk FROM barang_hpp_pakai ORDER BY notranspakai, kodebarang, nourut"));
    out << QStringLiteral("[barang_hpp_minus]")
        << Baris(conn,
                 QStringLiteral("SELECT notrans, kodebarang, idgudang, tanggal, qtypakai, hpp, disesuaikan, "
                                "tgldisesuaikan, qtydisesuaikan FROM barang_hpp_minus "
                                "ORDER BY notrans, kodebarang, idgudang"));
    // Rows at zero are left out, so a pair whose stock returned to 0 compares equal to one that
    // never had a row.
    out << QStringLiteral("[stokakhir]")
        << Baris(conn, QStringLiteral("SELECT kodebarang, idgudang, stok FROM stokakhir WHERE stok <> 0 "
                                      "ORDER BY kodebarang, idgudang"));
    return out.join(QLatin1Char('\n'));
}
