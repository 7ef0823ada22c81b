#pragma once
// The records the reference lists and the customer list hand to document windows,
// the by-key loaders, and the customer table's own columns check. No widgets: the
// pickers (src/masterdata/forms) fill the same records from their chosen row.
//
// A record's key is null when nothing was chosen or found; its other fields are
// then not filled.
#include "platform/Decimal.h"
#include <QString>
#include <QVariant>

namespace db {
class Connection;
class Query;
} // namespace db

struct TDataKaryawan {
    QVariant idkaryawan;
    QVariant idjabatan; // integer or null
    QString nik, nama, alamat, tptlahir, jabatan, noktp;
    void Read(const db::Query& q);
};
struct TDataJabatan {
    QVariant id;
    QString nama;
    void Read(const db::Query& q);
};
struct TDataGudang {
    QVariant idgudang;
    QString asalgudang;
    void Read(const db::Query& q);
};
struct TDataSupplier {
    QVariant idsupplier;
    QString nama, penanggungjawab, alamat, telp, fax;
    Decimal maxhutang;
    void Read(const db::Query& q);
};
struct TDataTermin {
    QVariant idtermin;
    int hari = 0, bulan = 0, tahun = 0;
    QString termin;
    void Read(const db::Query& q);
};
struct TDataKategoriBarang {
    QVariant idkategori;
    QString tipe, kodekategori, kategori;
    void Read(const db::Query& q);
};
struct TDataSatuan {
    QVariant idsatuan;
    QString kode, satuan;
    void Read(const db::Query& q);
};
struct TDataMerk {
    QVariant idmerk;
    QString merk;
    void Read(const db::Query& q);
};
struct TDataTipe {
    QVariant idtipe;
    QString tipe;
    void Read(const db::Query& q);
};
struct TDataJenisBayar {
    QVariant idjenisbayar;
    QString jenisbayar;
    void Read(const db::Query& q);
};
struct TDataBank {
    QVariant idbank;
    QString namabank, alamat, telp, keterangan;
    void Read(const db::Query& q);
};
struct TDataItemTransaksi {
    QVariant iditemtransaksi;
    QString nama;
    QString lain; // the further text the picker leaves empty
    void Read(const db::Query& q);
};
// An account of the accounting database's chart (the accounts picker).
struct TDataAkun {
    QString kode, namaakun, kategori, jeniscoa;
    void Read(const db::Query& q);
};
struct TDataPelanggan {
    QVariant idpelanggan;
    int idharga = 0, member = 0;
    QString noktp, nama, jeniskelamin, alamat, telp, pekerjaan;
    Decimal maxpiutang, diskon_persen;
    int totalpoin = 0;
    void Read(const db::Query& q);
};

// One row by key, without a window, on conn (KsDB->FDBCon when none). A key that is
// not a whole number, or that no row has, gives a null key and no message.
TDataKaryawan GetDataKaryawan(const QVariant& idKaryawan, db::Connection* conn = nullptr);
TDataGudang GetDataGudang(const QVariant& id, db::Connection* conn = nullptr);
TDataTermin GetDataTermin(const QVariant& id, db::Connection* conn = nullptr);
TDataSatuan GetDataSatuan(const QVariant& id, db::Connection* conn = nullptr);
TDataPelanggan GetDataPelanggan(const QVariant& id, db::Connection* conn = nullptr);

// The statement of the employee list: every employee column and the position's name.
extern const QString SqlDaftarKaryawan;

// Adds `member` and `diskon_persen` to `pelanggan` where a database lacks them (at
// the end of the table). Errors pass to the caller.
void EnsurePelangganColumns(db::Connection& conn);
