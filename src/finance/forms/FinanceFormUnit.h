#pragma once
// What the finance windows share: the window side of a payment or receipt (class
// names, captions, temporary tables and texts beside the tables of TSisiBayar),
// the accounting connection the lists bring up when shown, and the journal call
// point every window runs after its store commit.
#include "finance/GLUnit.h"
#include "finance/PembayaranUnit.h"
#include "platform/DbGrid.h"
#include "units/KsDBModule.h"
#include <QString>
#include <functional>

struct TSisiForm {
    const TSisiBayar& Data;
    int Menu; // 30 payments, 31 receipts
    // The entry window.
    const char* KelasDetail; // "TfrmPembayaranHutangDetail"
    QString JudulDetail;     // "Detail Pembayaran Hutang"
    const char* AksiDokumen; // the main-menu action of the title and glyph
    QString TempAlokasi;     // "pembayaranPenyelesaianTemp"
    QString TempTerbayar;    // "pembayaranTerbayarTemp"
    QString SqlTempAlokasi;  // their CREATE statements
    QString SqlTempTerbayar;
    QString Jumlah;        // "jumlahbayar" / "jumlahterima"
    QString FakturTampil;  // the invoice column shown: "nofaktur" / "nonota"
    QString FakturLain;    // the other number, hidden: "nonota" / "nofaktur"
    QString JudulFaktur;   // "No.Faktur" / "No.Nota"
    QString JudulLain;     // "No Faktur" (receipts: the sale's invoice number)
    QString LabelPihak;    // "Nama Supplier"
    QString PihakWajib;    // "Supplier": the caption before " harus diisi"
    QString JudulTotal;    // "Total Hutang"
    QString JudulSisa;     // "Sisa Hutang"
    QString JudulDibayar;  // "Jumlah Dibayar"
    QString TeksLebihGrid; // the amount typed beyond the remaining
    QString TeksIsiJumlah; // the bank chosen before the amount
    QString LabelTotal;    // "Total hutang yang akan dibayar"
    QString LabelNominal;  // "Jumlah nominal pembayaran"
    // The document list.
    const char* KelasDaftar; // "TfrmDataPembayaranHutang"
    QString JudulDaftar;     // "Data Pembayaran Hutang"
    QString TombolBaru;      // "PEMBAYARAN"
    const char* AksiBaru;    // "_Pembayaran"
    QString JudulNo;         // "No.Pembayaran"
    QString JudulNamaPihak;  // "Nama Supplier"
    QString JudulJumlah;     // "Jumlah Bayar"
    QString JudulFakturDtl;  // "No.Pembelian"
    QString FakturDtlLain;   // the invoice's other number in the detail: "nonota" / "nofaktur"
    QString LaporanDaftar;   // "DataPembayaranHutang.fr3"
    QString AliasDaftar;     // "LaporanPembayaranHutang"
    QString DatasetDaftar;   // "PembayaranHutang"
    // The open-invoice list.
    const char* KelasTerbuka;    // "TfrmDataHutang"
    QString JudulTerbuka;        // "Data Hutang Pembelian"
    const char* AksiTerbuka;     // "_DataHutang"
    QString JudulFakturTerbuka;  // "No Faktur Pembelian"
    QString JudulPihakTerbuka;   // "Supplier"
    QString JudulTanggalTerbuka; // "Pembelian"
    QString JudulTotalTerbuka;   // "Total Hutang"
    QString JudulSisaTerbuka;    // "Sisa Hutang"
    QString SemuaPihak;          // "Semua Supplier"
    QString TombolTambahTerbuka; // "HUTANG"
    QString LaporanTerbuka;      // "LapHutangPembelianNonGroup.fr3"
    QString AliasTerbuka;        // "LapHutang"
};
const TSisiForm& SisiFormHutang();
const TSisiForm& SisiFormPiutang();

// A column of the finance windows' grids; KolomJumlah's footer sums it.
db::GridColumn Kolom(const QString& field, const QString& title, bool visible = true);
db::GridColumn KolomJumlah(const QString& field, const QString& title,
                           const QString& format = QStringLiteral(",0.##"));
// A column whose footer shows a fixed text.
db::GridColumn KolomTeks(const QString& field, const QString& title, const QString& footer);

// The journal call point after a store commit: takes back the document's recorded
// journal in the accounting database. A failure warns; the record stays and the
// pending-journal screen retries it. Nothing happens without a journal number.
void AmbilJurnalKembali(NSumberJurnal kind, const QString& key, const QString& noJurnal);
