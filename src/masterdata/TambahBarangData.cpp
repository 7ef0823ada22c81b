/*
 * Keeps the item editor's working rows in temporary tables and moves them between SQL and TBarang.
 * BuatTabelTempBarang has to run first, because the filling, changing and reading functions expect
 * the tables to exist. Loading collects rows in TKsSQL batches, the tab functions then change the
 * tables with single statements, and BacaTabelTempBarang gathers the result. A temporary table is
 * visible to one connection, so one editing session must pass the same conn throughout.
 */
#include "masterdata/TambahBarangData.h"
#include "masterdata/SqlNilai.h"
#include "platform/SqlLiterals.h"
#include "units/KsSQL.h"

const std::vector<TTabelTempBarang>& TabelTempBarang() {
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid. Each Nama must equal the table name inside its CREATE text, since the
    // emptying step uses Nama alone.
    static const std::vector<TTabelTempBarang> tabel{
        {QStringLiteral("barang_hargatemp"),
         QStringLiteral(
             "CREATE TEMPORARY TABLE IF NOT EXISTS barang_hargatemp (idharga INT(11) NOT NULL, "
             "hargajual DECIMAL(19,4) DEFAULT NULL, idsatuan INT(11) DEFAULT NULL, satuan VARCHAR(30) "
             "DEFAULT NULL, tanda VARCHAR(2) DEFAULT '/', PRIMARY KEY (idharga))")},
        {QStringLiteral("barang_satuantemp"),
         QStringLiteral(
             "CREATE TEMPORARY TABLE IF NOT EXISTS barang_satuantemp (jumlahkonv DECIMAL(19,4) DEFAULT "
             "'1.0000', idsatuan_konv INT(11) DEFAULT NULL, satuan_konv VARCHAR(30) DEFAULT NULL, tanda "
             "VARCHAR(2) DEFAULT '=', jumlahasli DECIMAL(19,4) DEFAULT '0.0000', idsatuan_asli INT(11) "
             "NOT NULL, satuan_asli VARCHAR(30) DEFAULT NULL, PRIMARY KEY (idsatuan_konv))")},
        {QStringLiteral("barang_stoktemp"),
         QStringLiteral(
             "CREATE TEMPORARY TABLE IF NOT EXISTS barang_stoktemp (idgudang INT(11) NOT NULL, "
             "asalgudang VARCHAR(20) DEFAULT NULL, stok DECIMAL(19,4) DEFAULT '0.0000', PRIMARY KEY "
             "(idgudang))")},
        {QStringLiteral("barang_harga_pelanggantemp"),
         QStringLiteral(
             "CREATE TEMPORARY TABLE IF NOT EXISTS barang_harga_pelanggantemp (idpelanggan INT(11) NOT "
             "NULL, pelanggan VARCHAR(50) DEFAULT NULL, hargajual DOUBLE(19,4) DEFAULT '0.0000', tanda "
             "CHAR(1) DEFAULT NULL, satuan VARCHAR(30) DEFAULT NULL, idsatuan INT(11) DEFAULT NULL, "
             "PRIMARY KEY (idpelanggan, idsatuan))")},
        {QStringLiteral("stoktakingtemp"),
         QStringLiteral(
             "CREATE TEMPORARY TABLE IF NOT EXISTS stoktakingtemp (idgudang INT(11) NOT NULL, "
             "asalgudang VARCHAR(20) DEFAULT NULL, stok DECIMAL(19,4) DEFAULT '0.0000', PRIMARY KEY "
             "(idgudang))")},
    };
    return tabel;
}

void BuatTabelTempBarang(db::Connection& conn) {
    for (const TTabelTempBarang& t : TabelTempBarang()) {
        // IF NOT EXISTS leaves a table from an earlier editing session in place together with its
        // rows, so the TRUNCATE below is what guarantees an empty start.
        conn.execute(t.Buat);
        conn.execute(QStringLiteral("TRUNCATE TABLE %1").arg(t.Nama));
    }
}

void IsiTabelTempBarang(db::Connection& conn, const TBarang& b) {
    TKsSQL harga, satuan, gudang, pelanggan;
    // A level without a price is stored as NULL, which stays distinct from a price of 0. HargaJual
    // is dereferenced only after that test, and unit id 0 becomes NULL too.
    harga.TableName = QStringLiteral("barang_hargatemp");
    for (const THargaLevel& h : b.Harga)
        harga.AddRow({{"idharga", h.IdHarga},
                      {"hargajual", h.HargaJual ? QVariant::fromValue(*h.HargaJual) : QVariant()},
                      {"idsatuan", IdAtauNull(h.IdSatuan)},
                      {"satuan", h.Satuan},
                      {"tanda", QStringLiteral("/")}});
    satuan.TableName = QStringLiteral("barang_satuantemp");
    for (const TSatuanKonversi& s : b.Satuan)
        satuan.AddRow({{"jumlahkonv", s.JumlahKonv},
                       {"idsatuan_konv", s.IdSatuanKonv},
                       {"satuan_konv", s.SatuanKonv},
                       {"tanda", QStringLiteral("=")},
                       {"jumlahasli", s.JumlahAsli},
                       {"idsatuan_asli", s.IdSatuanAsli},
                       {"satuan_asli", s.SatuanAsli}});
    // These rows go to the warehouse table alone. stoktakingtemp gets nothing here;
    // SalinGudangKeStokAwal copies rows into it later.
    gudang.TableName = QStringLiteral("barang_stoktemp");
    for (const TGudangBarang& g : b.Gudang)
        gudang.AddRow({{"idgudang", g.IdGudang}, {"asalgudang", g.AsalGudang}, {"stok", g.Stok}});
    pelanggan.TableName = QStringLiteral("barang_harga_pelanggantemp");
    for (const THargaPelanggan& h : b.HargaPelanggan)
        pelanggan.AddRow({{"idpelanggan", h.IdPelanggan},
                          {"pelanggan", h.Pelanggan},
                          {"hargajual", h.HargaJual},
                          {"tanda", QStringLiteral("/")},
                          {"satuan", h.Satuan},
                          {"idsatuan", IdAtauNull(h.IdSatuan)}});
    // The CREATE statements declare no foreign keys, so the order of the four inserts is free.
    for (const TKsSQL* t : {&harga, &satuan, &gudang, &pelanggan})
        t->ExecInsert(conn);
}

void IsiLevelHarga(db::Connection& conn) {
    TKsSQL level;
    level.TableName = QStringLiteral("barang_hargatemp");
    level.InsertMode = 1;
    // Each row supplies just its number. For a level that is new to the table, hargajual, idsatuan
    // and satuan stay NULL and tanda takes its column default '/'.
    for (int i = 1; i <= 16; ++i)
        level.AddRow(TFieldValues{{"idharga", i}});
    level.ExecInsert(conn);
}

void SalinGudangKeStokAwal(db::Connection& conn) {
    // IGNORE skips a warehouse whose idgudang is already present, so its stock figure survives.
    // With warehouse 1 at 5 here, and 1 at 8 and 2 at 3 in the source, the result is 1 at 5 and 2
    // at 3. SELECT * matches columns by position, so both CREATE statements must keep the same
    // column order.
    conn.execute(QStringLiteral("INSERT IGNORE INTO stoktakingtemp SELECT * FROM barang_stoktemp"));
}

void GantiSatuanHargaPelanggan(db::Connection& conn, int IdSatuan, const QString& Satuan) {
    // There is no WHERE because the whole grid changes unit. idsatuan is part of the primary key,
    // so this needs at most one row per customer; both functions below add a customer only when it
    // has no row yet.
    conn.execute(QStringLiteral("UPDATE barang_harga_pelanggantemp SET idsatuan = :id, satuan = :nama"),
                 {{QStringLiteral("id"), IdAtauNull(IdSatuan)}, {QStringLiteral("nama"), Satuan}});
}

void TambahSemuaPelanggan(db::Connection& conn, int IdSatuan, const QString& Satuan) {
    // NOT EXISTS looks at the customer alone, while the primary key also holds the unit. If
    // customer 7 has a price in unit 5 and the base unit is 2, the key (7, 2) is new and IGNORE
    // would let it in; the subquery keeps it out.
    conn.execute(
        QStringLiteral("INSERT IGNORE INTO barang_harga_pelanggantemp (idpelanggan, pelanggan, hargajual, "
                       "tanda, satuan, idsatuan) SELECT p.idpelanggan, p.nama, 0, '/', :nama, :id "
                       "FROM pelanggan p WHERE NOT EXISTS (SELECT 1 FROM barang_harga_pelanggantemp t "
                       "WHERE t.idpelanggan = p.idpelanggan)"),
        {{QStringLiteral("id"), IdAtauNull(IdSatuan)}, {QStringLiteral("nama"), Satuan}});
}

void TambahHargaPelanggan(db::Connection& conn, int IdPelanggan, const QString& Nama, int IdSatuan,
                          const QString& Satuan) {
    // FROM DUAL yields one row of constants, which the WHERE then keeps or drops, so adding a
    // listed customer changes nothing and raises no error. The :pelanggan marker stands twice in
    // the text and is bound once.
    conn.execute(
        QStringLiteral("INSERT INTO barang_harga_pelanggantemp (idpelanggan, pelanggan, hargajual, tanda, "
                       "satuan, idsatuan) SELECT :pelanggan, :namapelanggan, 0, '/', :nama, :id FROM DUAL "
                       "WHERE NOT EXISTS (SELECT 1 FROM barang_harga_pelanggantemp t "
                       "WHERE t.idpelanggan = :pelanggan)"),
        {{QStringLiteral("pelanggan"), IdPelanggan},
         {QStringLiteral("namapelanggan"), Nama},
         {QStringLiteral("id"), IdAtauNull(IdSatuan)},
         {QStringLiteral("nama"), Satuan}});
}

std::vector<TPelangganRingkas> CariPelangganNama(db::Connection& conn, const QString& Teks) {
    db::Query q(&conn, true);
    q.setSql(QStringLiteral("SELECT idpelanggan, nama FROM pelanggan WHERE nama LIKE :teks ORDER BY nama"));
    // Blanks around the text are dropped before the pattern is built, so " ani " searches for
    // "ani".
    q.setParam(QStringLiteral("teks"), db::lit::LikeMemuat(Teks.trimmed()));
    q.open();
    std::vector<TPelangganRingkas> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back({int(q.asInteger(QStringLiteral("idpelanggan"))), q.asString(QStringLiteral("nama"))});
    return out;
}

void BacaTabelTempBarang(db::Connection& conn, TBarang& b) {
    // The lists are emptied first because the loops below append; reading twice into the same
    // TBarang would otherwise double the rows. Its other fields are left as they are.
    b.Harga.clear();
    b.Satuan.clear();
    b.Gudang.clear();
    b.HargaPelanggan.clear();
    b.StokAwal.clear();
    auto q = BukaBaca(conn, QStringLiteral("SELECT * FROM barang_hargatemp ORDER BY idharga"));
    for (q->first(); !q->eof(); q->next())
        b.Harga.push_back(HargaLevelDariBaris(*q));
    // The new query is opened before the assignment frees the previous one, so two readers exist
    // on the connection for a moment.
    q = BukaBaca(conn, QStringLiteral("SELECT * FROM barang_satuantemp ORDER BY idsatuan_konv"));
    for (q->first(); !q->eof(); q->next())
        b.Satuan.push_back(SatuanKonversiDariBaris(*q));
    q = BukaBaca(conn, QStringLiteral("SELECT * FROM barang_stoktemp ORDER BY idgudang"));
    for (q->first(); !q->eof(); q->next())
        b.Gudang.push_back(GudangBarangDariBaris(*q));
    q = BukaBaca(conn, QStringLiteral("SELECT * FROM barang_harga_pelanggantemp ORDER BY idpelanggan"));
    for (q->first(); !q->eof(); q->next())
        b.HargaPelanggan.push_back(HargaPelangganDariBaris(*q));
    // Opening stock needs just the warehouse id and the quantity, so the record is built in place
    // without a row reader.
    q = BukaBaca(conn, QStringLiteral("SELECT idgudang, stok FROM stoktakingtemp ORDER BY idgudang"));
    for (q->first(); !q->eof(); q->next())
        b.StokAwal.push_back(
            {int(q->asInteger(QStringLiteral("idgudang"))), q->asDecimal(QStringLiteral("stok"))});
}
