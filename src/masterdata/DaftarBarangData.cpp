/*
 * Composes the SQL of the item grid, the printed list, the barcode labels and the price list from
 * shared text fragments. The functions that take Params fill it with the values for the
 * placeholders in the text they return, so text and Params belong to one call and go to the query
 * together. The fragments fit in one order: select and joins, a WHERE, conditions starting with
 * AND, GROUP BY where rows are summed, HAVING, then ORDER BY. IsiKolomBarcode differs in that it
 * runs its statements itself.
 */
#include "masterdata/DaftarBarangData.h"
#include "masterdata/BarangData.h"
#include "masterdata/SqlNilai.h"
#include "platform/DbQuery.h"
#include "units/KsSQL.h"
#include <QStringList>

namespace {

// Level 1 is chosen in the ON clause, so an item without that level keeps its row with a NULL
// price. bt is the conversion row of the unit that price is quoted in. Each join must give at most
// one row per item, otherwise SelectDaftar's SUM would count the same stock several times.
const QString JoinNama =
    QStringLiteral(" LEFT JOIN satuan s ON s.idsatuan = b.idsatuan"
                   " LEFT JOIN kategori k ON k.idkategori = b.idkategori"
                   " LEFT JOIN merk m ON m.idmerk = b.idmerk"
                   " LEFT JOIN tipe t ON t.idtipe = b.idtipe"
                   " LEFT JOIN barang_harga bh ON bh.kodebarang = b.kodebarang AND bh.idharga = 1"
                   " LEFT JOIN barang_satuan bt ON bt.kodebarang = b.kodebarang"
                   " AND bt.idsatuan_konv = bh.idsatuan");

QString KolomNama() {
    return QStringLiteral("b.*, m.merk, t.tipe, s.satuan, k.kategori, bh.idharga, ") +
           SqlHargaPerSatuanDasar() + QStringLiteral(" AS hargajual");
}

// (1 = semua OR kolom = id): a NULL id matches nothing.
QString Pilihan(const QString& kolom, const QString& nama, const TPilihanSemua& p, db::Params& params) {
    // Both placeholders are derived from nama, so two options in one statement need different
    // names. With "merk", Semua false and Id 3 the condition becomes (1 = 0 OR b.idmerk = 3).
    params.insert(nama + QStringLiteral("_semua"), p.Semua ? 1 : 0);
    params.insert(nama, p.Id ? QVariant(*p.Id) : QVariant());
    return QStringLiteral("(1 = :%1_semua OR %2 = :%1)").arg(nama, kolom);
}

// The text starts with AND, so the caller's statement must already have a WHERE.
QString KondisiBarang(const TFilterDaftarBarang& f, db::Params& p) {
    // Unticking both ownership options lists both, as ticking both does.
    p.insert(QStringLiteral("milik_k"), f.Konsinyasi ? 1 : 0);
    // The second flag is inverted so that two equality tests cover all four cases. Own goods only
    // gives 0 and 0, consignment only gives 1 and 1, and both ticked (1 and 0) or neither (0 and
    // 1) let both values through.
    p.insert(QStringLiteral("milik_s"), f.MilikSendiri ? 0 : 1);
    return QStringLiteral(" AND ") +
           Pilihan(QStringLiteral("b.idkategori"), QStringLiteral("kategori"), f.Kategori, p) +
           QStringLiteral(" AND ") + Pilihan(QStringLiteral("b.idmerk"), QStringLiteral("merk"), f.Merk, p) +
           QStringLiteral(" AND ((b.konsinyasi = :milik_k) OR (b.konsinyasi = :milik_s))");
}

// The limit is tested in HAVING because totalstok is a select alias, which WHERE cannot name.
// Without a limit neither text nor parameter is added.
QString Having(const std::optional<Decimal>& batas, db::Params& p) {
    if (!batas)
        return {};
    p.insert(QStringLiteral("batas"), QVariant::fromValue(*batas));
    return QStringLiteral(" HAVING totalstok > :batas");
}

// A missing stock row counts as 0 in totalstok, so jsNol also finds items that never had one.
// Negative totals show up only under jsSemua.
QString HavingStok(NJumlahStok s) {
    switch (s) {
    case NJumlahStok::jsSemua:
        return {};
    case NJumlahStok::jsNol:
        return QStringLiteral(" HAVING totalstok = 0");
    case NJumlahStok::jsPositif:
        return QStringLiteral(" HAVING totalstok > 0");
    }
    return {};
}

const QString Urutan = QStringLiteral(" ORDER BY grup ASC, nama ASC");

// The caller supplies the join that defines sa, and must group by item because of the SUM.
QString SelectDaftar(const QString& joinStok) {
    return QStringLiteral("SELECT ") + KolomNama() +
           QStringLiteral(", IFNULL(SUM(sa.stok), 0) AS totalstok FROM barang b") + JoinNama + joinStok;
}

// Warehouses come from barang_stok, not from the stock rows, so an assigned warehouse without
// stock is printed with 0 and an item without warehouses still gets one row with a NULL warehouse.
// There is no SUM or GROUP BY here, so a HAVING added later tests each warehouse row by itself.
// The text ends inside its WHERE, ready for KondisiBarang.
QString SelectLaporan() {
    return QStringLiteral("SELECT ") + KolomNama() +
           QStringLiteral(", g.idgudang, g.asalgudang, IFNULL(sa.stok, 0) AS totalstok FROM barang b") +
           JoinNama +
           QStringLiteral(
               " LEFT JOIN barang_stok bstok ON bstok.kodebarang = b.kodebarang"
               " LEFT JOIN gudang g ON g.idgudang = bstok.idgudang"
               " LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang AND sa.idgudang = bstok.idgudang"
               " WHERE b.tutup <> 1");
}

const QString UrutanLaporan = QStringLiteral(" ORDER BY asalgudang ASC, grup ASC, nama ASC");

} // namespace

QString SqlDaftarBarang(const TFilterDaftarBarang& Filter, db::Params& Params) {
    // The warehouse choice belongs in the ON clause: in a WHERE it would remove items that have no
    // stock row in the chosen warehouse instead of listing them with 0.
    QString joinStok =
        QStringLiteral(" LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang AND ") +
        Pilihan(QStringLiteral("sa.idgudang"), QStringLiteral("gudang"), Filter.Gudang, Params);
    // The limit works twice, here per warehouse and in HAVING on the sum, under the same name and
    // value. With limit 5 and stocks of 3, 4 and 8 only the 8 is summed, so the total shown is 8,
    // not 15. An item with 3 and 4 sums to 0 and is dropped.
    if (Filter.StokLebihDari) {
        Params.insert(QStringLiteral("batas"), QVariant::fromValue(*Filter.StokLebihDari));
        joinStok += QStringLiteral(" AND sa.stok > :batas");
    }
    return SelectDaftar(joinStok) + QStringLiteral(" WHERE TRUE") + KondisiBarang(Filter, Params) +
           QStringLiteral(" GROUP BY b.kodebarang") + Having(Filter.StokLebihDari, Params) + Urutan;
}

// Sums the stock of all warehouses and binds nothing, so it runs without parameters.
QString SqlDaftarBarang(NJumlahStok Stok) {
    return SelectDaftar(QStringLiteral(" LEFT JOIN stokakhir sa ON sa.kodebarang = b.kodebarang")) +
           QStringLiteral(" GROUP BY b.kodebarang") + HavingStok(Stok) + Urutan;
}

QString SqlLaporanDaftarBarang(const TFilterDaftarBarang& Filter, db::Params& Params) {
    return SelectLaporan() + KondisiBarang(Filter, Params) + Having(Filter.StokLebihDari, Params) +
           UrutanLaporan;
}

QString SqlLaporanDaftarBarang(NJumlahStok Stok) {
    return SelectLaporan() + HavingStok(Stok) + UrutanLaporan;
}

QString SqlGudangBarang(const QString& KodeBarang, const TPilihanSemua& Gudang, db::Params& Params) {
    Params.insert(QStringLiteral("kodebarang"), KodeBarang);
    // Starts from the assigned warehouses, so one without a stock row appears with 0, while stock
    // in a warehouse not assigned to the item is not listed.
    return QStringLiteral(
               "SELECT bs.*, g.asalgudang, IFNULL(sa.stok, 0) AS stok FROM barang_stok bs"
               " JOIN barang b ON b.kodebarang = bs.kodebarang"
               " LEFT JOIN gudang g ON g.idgudang = bs.idgudang"
               " LEFT JOIN stokakhir sa ON sa.kodebarang = bs.kodebarang AND sa.idgudang = bs.idgudang"
               " WHERE bs.kodebarang = :kodebarang AND ") +
           Pilihan(QStringLiteral("bs.idgudang"), QStringLiteral("gudang"), Gudang, Params) +
           QStringLiteral(" ORDER BY bs.idgudang");
}

std::optional<Decimal> BacaBatasStok(const QString& Teks) {
    QString t = Teks.trimmed();
    // A comma becomes a point, so "2,5" reads as 2.5. Thousands marks are not understood: "1.000"
    // means one.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const Decimal d = Decimal::fromString(t, &ok);
    // Empty input is tested separately, so a blank box means no limit rather than a limit of 0.
    if (!ok || t.isEmpty())
        return std::nullopt;
    return d;
}

void IsiKolomBarcode(db::Connection& conn, const QString& KodeBarang, int Jumlah) {
    // The table is recreated before the early returns below, so a report reading it after a count
    // of 0 or an unknown item finds an empty table, not the previous labels. Being temporary, it
    // is visible only on this connection, so the labels must be read through the same conn.
    conn.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS kolombarcode"));
    conn.execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS kolombarcode (barcode VARCHAR(50), "
                                "kode VARCHAR(50), nama VARCHAR(100), supplier VARCHAR(50), "
                                "harga DECIMAL(19,4) DEFAULT 0)"));
    if (Jumlah <= 0)
        return;
    auto q = BukaBaca(
        conn,
        QStringLiteral("SELECT b.Barcode, b.kode, b.nama, "
                       "IFNULL((SELECT sp.nama FROM belidetail bd JOIN beli bl ON bl.nofaktur = bd.nofaktur "
                       "JOIN supplier sp ON sp.idsupplier = bl.idsupplier WHERE bd.kodebarang = b.kodebarang "
                       "LIMIT 1), '') "
                       "AS supplier, IFNULL((SELECT MAX(bh.hargajual) FROM barang_harga bh WHERE "
                       "bh.kodebarang = b.kodebarang), 0) "
                       "AS harga FROM barang b WHERE b.kodebarang = :kodebarang"),
        {{QStringLiteral("kodebarang"), KodeBarang}});
    if (q->isEmpty())
        return;
    // The label columns are named as the statement names them.
    TFieldValues nilai;
    // A column added to the SELECT above therefore also needs a column of that name in
    // kolombarcode.
    for (int k = 0; k < q->fieldCount(); ++k)
        nilai.append({q->fieldDef(k).name, q->value(k)});
    // All labels in one statement.
    TKsSQL label;
    label.TableName = QStringLiteral("kolombarcode");
    for (int i = 0; i < Jumlah; ++i)
        label.AddRow(nilai);
    conn.execute(label.InsertSQL());
}

QString SqlLabelBarcode(const std::optional<QString>& DariNama, const std::optional<QString>& SampaiNama,
                        db::Params& Params) {
    // The joins give one row per purchase line, and the GROUP BY at the end folds them back to one
    // per item. The price comes from a subquery, so it adds no further rows.
    QString sql = QStringLiteral(
        "SELECT b.kode, b.barcode, b.nama, IFNULL(sp.nama, '') AS suplier, IFNULL(sp.nama, '') AS supplier, "
        "(SELECT IFNULL(MAX(bh.hargajual), 0) FROM barang_harga bh WHERE bh.kodebarang = b.kodebarang) AS "
        "harga "
        "FROM barang b LEFT JOIN belidetail bd ON bd.kodebarang = b.kodebarang "
        "LEFT JOIN beli bl ON bl.nofaktur = bd.nofaktur AND bl.idsupplier IS NOT NULL "
        "LEFT JOIN supplier sp ON sp.idsupplier = bl.idsupplier WHERE b.grup = 'Barang'");
    if (DariNama) {
        sql += QStringLiteral(" AND b.nama >= :dari");
        Params.insert(QStringLiteral("dari"), *DariNama);
    }
    // The bound compares whole names: with "B" as upper bound, "Buku" is already beyond it and
    // left out.
    if (SampaiNama) {
        sql += QStringLiteral(" AND b.nama <= :sampai");
        Params.insert(QStringLiteral("sampai"), *SampaiNama);
    }
    return sql + QStringLiteral(" GROUP BY b.kodebarang ORDER BY nama");
}

QString SqlDaftarHarga(int IdHarga, const std::optional<QDate>& Sejak, db::Params& Params) {
    Params.insert(QStringLiteral("idharga"), IdHarga);
    // The WHERE on bh.idharga drops items without this level, despite the LEFT JOIN.
    QString sql =
        QStringLiteral("SELECT b.*, bh.hargajual, k.kategori FROM barang b "
                       "LEFT JOIN barang_harga bh ON bh.kodebarang = b.kodebarang "
                       "LEFT JOIN kategori k ON k.idkategori = b.idkategori WHERE bh.idharga = :idharga");
    if (Sejak) {
        Params.insert(QStringLiteral("sejak"), *Sejak);
        // DATE() cuts off the time, so a change at any hour of the Sejak day counts. Items whose
        // tgledit is NULL drop out once a date is given.
        sql += QStringLiteral(" AND DATE(b.tgledit) >= :sejak");
    }
    return sql + QStringLiteral(" ORDER BY k.kategori, b.nama");
}

QString SqlKelompokHarga() {
    return QStringLiteral("SELECT DISTINCT idharga, CONCAT('Harga ke - ', idharga) AS ket FROM barang_harga "
                          "ORDER BY idharga");
}
