/*
 * Loads single master-data rows into plain records. Each GetData function passes a statement
 * ending in "key = " to LoadByKey, which appends the number, opens a read-only query and lets the
 * record's Read copy the columns by name. A record whose key stays null means that nothing was
 * loaded, so callers should test the key before using the other fields. EnsurePelangganColumns
 * stands apart: it changes the schema by adding customer columns that TDataPelanggan reads.
 */
#include "masterdata/DataMasterUnit.h"
#include "platform/DbQuery.h"
#include "units/KsDBModule.h"

// The left join keeps employees without a position. The alias jabatan is needed by
// TDataKaryawan::Read, so a plain select from karyawan would not serve it.
const QString SqlDaftarKaryawan = QStringLiteral("select k.*, j.nama as jabatan from karyawan k\n"
                                                 "left join jabatan j on k.idjabatan = j.id");

namespace {

QString text(const db::Query& q, const char* field) {
    return q.asString(QLatin1String(field));
}

// Keeps a NULL id apart from a real number, since a null key is how a record shows that it is
// empty.
QVariant intOrNull(const db::Query& q, const char* field) {
    const QVariant v = q.value(QLatin1String(field));
    return v.isNull() ? QVariant() : QVariant(q.asInteger(QLatin1String(field)));
}

// Reads the row of Sql + the key (a whole number) into Rec; a null key otherwise.
template <class R> R LoadByKey(const QString& sql, const QVariant& key, db::Connection* conn) {
    // R needs a default constructor and a Read(const db::Query&) that takes the current row.
    R rec;
    bool ok = false;
    // The key goes through text, so a number and a typed " 12 " both give 12, while "12a" or an
    // empty text fails to parse and returns the blank record without a query.
    const qlonglong id = key.toString().trimmed().toLongLong(&ok);
    if (key.isNull() || !ok)
        return rec;
    // The number is appended rather than bound, so sql must end exactly where the value belongs.
    // Only the parsed integer gets into the text, never the caller's string.
    auto q = OpenReadOnlyQuery(sql + QString::number(id), conn);
    if (!q->isEmpty())
        rec.Read(*q);
    return rec;
}

} // namespace

void TDataKaryawan::Read(const db::Query& q) {
    idkaryawan = intOrNull(q, "idkaryawan");
    idjabatan = intOrNull(q, "idjabatan");
    nik = text(q, "nik");
    nama = text(q, "nama");
    alamat = text(q, "alamat");
    tptlahir = text(q, "tptlahir");
    jabatan = text(q, "jabatan");
    noktp = text(q, "noktp");
}
void TDataJabatan::Read(const db::Query& q) {
    id = intOrNull(q, "id");
    nama = text(q, "nama");
}
void TDataGudang::Read(const db::Query& q) {
    idgudang = intOrNull(q, "idgudang");
    asalgudang = text(q, "asalgudang");
}
void TDataSupplier::Read(const db::Query& q) {
    idsupplier = intOrNull(q, "idsupplier");
    nama = text(q, "nama");
    penanggungjawab = text(q, "penanggungjawab");
    alamat = text(q, "alamat");
    telp = text(q, "telp");
    fax = text(q, "fax");
    // Read as Decimal, so the amount does not pass through binary floating point.
    maxhutang = q.asDecimal(QStringLiteral("maxhutang"));
}
void TDataTermin::Read(const db::Query& q) {
    idtermin = intOrNull(q, "idtermin");
    hari = int(q.asInteger(QStringLiteral("hari")));
    bulan = int(q.asInteger(QStringLiteral("bulan")));
    tahun = int(q.asInteger(QStringLiteral("tahun")));
    termin = text(q, "termin");
}
void TDataKategoriBarang::Read(const db::Query& q) {
    idkategori = intOrNull(q, "idkategori");
    tipe = text(q, "tipe");
    kodekategori = text(q, "KodeKategori");
    kategori = text(q, "kategori");
}
void TDataSatuan::Read(const db::Query& q) {
    idsatuan = intOrNull(q, "idsatuan");
    kode = text(q, "kode");
    satuan = text(q, "satuan");
}
void TDataMerk::Read(const db::Query& q) {
    idmerk = intOrNull(q, "idmerk");
    merk = text(q, "merk");
}
void TDataTipe::Read(const db::Query& q) {
    idtipe = intOrNull(q, "idtipe");
    tipe = text(q, "tipe");
}
void TDataJenisBayar::Read(const db::Query& q) {
    idjenisbayar = intOrNull(q, "idjenisbayar");
    jenisbayar = text(q, "jenisbayar");
}
void TDataBank::Read(const db::Query& q) {
    idbank = intOrNull(q, "idbank");
    namabank = text(q, "namabank");
    alamat = text(q, "alamat");
    telp = text(q, "telp");
    keterangan = text(q, "keterangan");
}
void TDataItemTransaksi::Read(const db::Query& q) {
    iditemtransaksi = intOrNull(q, "iditemtransaksi");
    nama = text(q, "nama");
}
// Accounts are keyed by the text kode, so this record has no integer id and does not suit
// LoadByKey, which accepts whole numbers only.
void TDataAkun::Read(const db::Query& q) {
    kode = text(q, "kode");
    namaakun = text(q, "namaakun");
    kategori = text(q, "kategori");
    jeniscoa = text(q, "jeniscoa");
}
// member and diskon_persen are the columns EnsurePelangganColumns adds, so on a database lacking
// them it has to run before customers are read.
void TDataPelanggan::Read(const db::Query& q) {
    idpelanggan = intOrNull(q, "idpelanggan");
    idharga = int(q.asInteger(QStringLiteral("idharga")));
    member = int(q.asInteger(QStringLiteral("member")));
    noktp = text(q, "noktp");
    nama = text(q, "nama");
    jeniskelamin = text(q, "jeniskelamin");
    alamat = text(q, "alamat");
    telp = text(q, "telp");
    pekerjaan = text(q, "pekerjaan");
    maxpiutang = q.asDecimal(QStringLiteral("maxpiutang"));
    diskon_persen = q.asDecimal(QStringLiteral("diskon_persen"));
    totalpoin = int(q.asInteger(QStringLiteral("totalpoin")));
}

TDataKaryawan GetDataKaryawan(const QVariant& idKaryawan, db::Connection* conn) {
    // The line break separates the condition from the shared statement, which ends without a
    // space. The k. prefix ties the key to the employee table.
    return LoadByKey<TDataKaryawan>(SqlDaftarKaryawan + QStringLiteral("\nwhere k.idkaryawan = "), idKaryawan,
                                    conn);
}
TDataGudang GetDataGudang(const QVariant& id, db::Connection* conn) {
    return LoadByKey<TDataGudang>(QStringLiteral("select * from gudang where idgudang = "), id, conn);
}
TDataTermin GetDataTermin(const QVariant& id, db::Connection* conn) {
    return LoadByKey<TDataTermin>(QStringLiteral("select * from termin where idtermin = "), id, conn);
}
TDataSatuan GetDataSatuan(const QVariant& id, db::Connection* conn) {
    return LoadByKey<TDataSatuan>(QStringLiteral("select * from satuan where idsatuan = "), id, conn);
}
TDataPelanggan GetDataPelanggan(const QVariant& id, db::Connection* conn) {
    return LoadByKey<TDataPelanggan>(QStringLiteral("select * from pelanggan where idpelanggan = "), id,
                                     conn);
}

// Can be called repeatedly: a column that exists is left as it is. MySQL commits implicitly on
// ALTER TABLE, so a call inside an open transaction would end that transaction early.
void EnsurePelangganColumns(db::Connection& conn) {
    struct Column {
        const char* name;
        const char* definition;
    };
    // NOT NULL with DEFAULT 0 gives existing customers 0 in both columns, meaning that no row
    // needs updating afterwards.
    for (const Column& c : {Column{"member", "INT(1) NOT NULL DEFAULT 0"},
                            Column{"diskon_persen", "DECIMAL(19,4) NOT NULL DEFAULT 0"}}) {
        db::Query q(&conn, true);
        // DATABASE() limits the check to the current schema; a pelanggan table in another schema
        // on the server would otherwise hide a missing column. COUNT(*) returns one row even when
        // nothing matches, so value(0) can be read without an isEmpty test.
        q.setSql(
            QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'pelanggan' "
                           "AND TABLE_SCHEMA = DATABASE() AND COLUMN_NAME = :c"));
        q.setParam(QStringLiteral("c"), QLatin1String(c.name));
        q.open();
        if (q.value(0).toLongLong() == 0)
            conn.execute(
                QStringLiteral("ALTER TABLE pelanggan ADD COLUMN %1 %2")
                    .arg(db::Connection::quoteName(QLatin1String(c.name)), QLatin1String(c.definition)));
    }
}
