/*
 * Builds what the payable and receivable windows share: one constant description for each side,
 * grid column helpers, and the step that takes a journal back after a commit. Each description is
 * put together once, on the first call, and its CREATE statements come from two common templates,
 * so payments and receipts differ only in names, texts and one extra column. A window picks its
 * side by holding a reference to one of the two descriptions. AmbilJurnalKembali stands apart from
 * them: it belongs after the store commit and turns failures into warnings, so a document already
 * saved or deleted is not reported as failed.
 */
#include "finance/forms/FinanceFormUnit.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"

namespace {

// Gives the CREATE statement of the temporary table that holds the invoices a document settles.
// The column names are parameters because the sides swap them: payments pass nofaktur then nonota,
// receipts nonota then nofaktur. `maksimal` adds the MaksimalBayar column, which just the receipt
// side asks for.
QString TempAlokasiSql(const QString& name, const QString& kunci, const QString& faktur, const QString& lain,
                       const QString& jumlah, bool maksimal) {
    // IF NOT EXISTS leaves a table already created on this connection as it is, rows included, so
    // running the statement again does not empty it. %6 stands between two columns and brings its
    // own trailing comma; with `maksimal` false it becomes an empty string and the column list
    // still parses.
    return QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS `%1` (`%2` varchar(20) DEFAULT NULL, "
                          "`nourut` int(11) NOT NULL AUTO_INCREMENT, `tipetransaksi` "
                          "enum('Invoice','A/P C/N') DEFAULT 'Invoice', `%3` varchar(20) DEFAULT NULL, "
                          "`%4` varchar(20) DEFAULT NULL, `%5` decimal(19,4) DEFAULT '0.0000', "
                          "`sisa` decimal(19,4) DEFAULT '0.0000', `total` decimal(19,4) DEFAULT '0.0000', %6"
                          "`pilih` tinyint(1) DEFAULT 1, PRIMARY KEY (`nourut`)) DEFAULT CHARSET=utf8")
        .arg(name, kunci, faktur, lain, jumlah,
             maksimal ? QStringLiteral("`MaksimalBayar` decimal(19,4) DEFAULT '0.0000', ") : QString());
}

// Gives the CREATE statement of the temporary table for the means of payment, one row each for
// cash, transfer, cheque or giro. Both sides share the layout and differ in the key and amount
// columns, e.g. idpembayaran and jumlahbayar against idpenerimaan and jumlahterima.
QString TempTerbayarSql(const QString& name, const QString& kunci, const QString& jumlah) {
    // metodebayar accepts the four listed words or NULL, so a text written to it must match one of
    // them. The document and bank columns default to NULL, which lets a row without a document or
    // bank leave them out.
    return QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS `%1` (`%2` varchar(20) DEFAULT NULL, "
                          "`nourut` int(11) NOT NULL AUTO_INCREMENT, `%3` decimal(19,4) DEFAULT '0.0000', "
                          "`metodebayar` enum('B/G','Cash','Cek','Transfer') DEFAULT NULL, "
                          "`nomordokumen` varchar(30) DEFAULT NULL, `tgldokumen` date DEFAULT NULL, "
                          "`idbank` int(11) DEFAULT NULL, `namabank` varchar(30) DEFAULT NULL, "
                          "PRIMARY KEY (`nourut`)) DEFAULT CHARSET=utf8")
        .arg(name, kunci, jumlah);
}

} // namespace

// The base of the other two helpers: it sets field, title and visibility and leaves the rest of
// the column at its defaults, so no footer is chosen here.
db::GridColumn Kolom(const QString& field, const QString& title, bool visible) {
    db::GridColumn c;
    c.field = field;
    c.title = title;
    c.visible = visible;
    return c;
}

// Starts from Kolom, so the column is visible, then turns on the summed footer. The format shapes
// the footer alone; the cells are not touched by it.
db::GridColumn KolomJumlah(const QString& field, const QString& title, const QString& format) {
    db::GridColumn c = Kolom(field, title);
    c.footer = db::GridColumn::Footer::Sum;
    c.footerFormat = format;
    c.footerAlign = Qt::AlignRight;
    return c;
}

// Used for the label of a totals row, such as "Total" under the first column beside the
// KolomJumlah footers.
db::GridColumn KolomTeks(const QString& field, const QString& title, const QString& footer) {
    db::GridColumn c = Kolom(field, title);
    c.footer = db::GridColumn::Footer::Text;
    c.footerText = footer;
    return c;
}

// The description lives until the program ends, so a window may keep the reference for its whole
// life.
const TSisiForm& SisiFormHutang() {
    // The initializers must stay in the order the members are declared in TSisiForm, or the code
    // does not compile. Several values have to agree: the table names in TempAlokasi and
    // TempTerbayar are repeated inside their CREATE statements, and Jumlah, FakturTampil and
    // FakturLain name columns those statements create. Rename one and the others must follow.
    static const TSisiForm s{
        .Data = SisiHutang(),
        .Menu = 30,
        .KelasDetail = "TfrmPembayaranHutangDetail",
        .JudulDetail = QStringLiteral("Detail Pembayaran Hutang"),
        .AksiDokumen = "_PembayaranHutang",
        .TempAlokasi = QStringLiteral("pembayaranPenyelesaianTemp"),
        .TempTerbayar = QStringLiteral("pembayaranTerbayarTemp"),
        .SqlTempAlokasi = TempAlokasiSql(QStringLiteral("pembayaranPenyelesaianTemp"),
                                         QStringLiteral("idpembayaran"), QStringLiteral("nofaktur"),
                                         QStringLiteral("nonota"), QStringLiteral("jumlahbayar"), false),
        .SqlTempTerbayar = TempTerbayarSql(QStringLiteral("pembayaranTerbayarTemp"),
                                           QStringLiteral("idpembayaran"), QStringLiteral("jumlahbayar")),
        .Jumlah = QStringLiteral("jumlahbayar"),
        .FakturTampil = QStringLiteral("nofaktur"),
        .FakturLain = QStringLiteral("nonota"),
        .JudulFaktur = QStringLiteral("No.Faktur"),
        .JudulLain = QStringLiteral("nonota"),
        .LabelPihak = QStringLiteral("Nama Supplier"),
        .PihakWajib = QStringLiteral("Supplier"),
        .JudulTotal = QStringLiteral("Total Hutang"),
        .JudulSisa = QStringLiteral("Sisa Hutang"),
        .JudulDibayar = QStringLiteral("Jumlah Dibayar"),
        .TeksLebihGrid = QStringLiteral("Jumlah bayar anda melebihi total hutang anda"),
        .TeksIsiJumlah = QStringLiteral("Silakan isi jumlah jumlahbayar terlebih dahulu"),
        .LabelTotal = QStringLiteral("Total hutang yang akan dibayar"),
        .LabelNominal = QStringLiteral("Jumlah nominal pembayaran"),
        .KelasDaftar = "TfrmDataPembayaranHutang",
        .JudulDaftar = QStringLiteral("Data Pembayaran Hutang"),
        .TombolBaru = QStringLiteral("PEMBAYARAN"),
        .AksiBaru = "_Pembayaran",
        .JudulNo = QStringLiteral("No.Pembayaran"),
        .JudulNamaPihak = QStringLiteral("Nama Supplier"),
        .JudulJumlah = QStringLiteral("Jumlah Bayar"),
        .JudulFakturDtl = QStringLiteral("No.Pembelian"),
        .FakturDtlLain = QStringLiteral("nonota"),
        .LaporanDaftar = QStringLiteral("DataPembayaranHutang.fr3"),
        .AliasDaftar = QStringLiteral("LaporanPembayaranHutang"),
        .DatasetDaftar = QStringLiteral("PembayaranHutang"),
        .KelasTerbuka = "TfrmDataHutang",
        .JudulTerbuka = QStringLiteral("Data Hutang Pembelian"),
        .AksiTerbuka = "_DataHutang",
        .JudulFakturTerbuka = QStringLiteral("No Faktur Pembelian"),
        .JudulPihakTerbuka = QStringLiteral("Supplier"),
        .JudulTanggalTerbuka = QStringLiteral("Pembelian"),
        .JudulTotalTerbuka = QStringLiteral("Total Hutang"),
        .JudulSisaTerbuka = QStringLiteral("Sisa Hutang"),
        .SemuaPihak = QStringLiteral("Semua Supplier"),
        .TombolTambahTerbuka = QStringLiteral("HUTANG"),
        .LaporanTerbuka = QStringLiteral("LapHutangPembelianNonGroup.fr3"),
        .AliasTerbuka = QStringLiteral("LapHutang"),
    };
    return s;
}

const TSisiForm& SisiFormPiutang() {
    // Mirrors the payment side with the invoice numbers exchanged: nonota is shown and nofaktur is
    // the other one. The final `true` gives this side's allocation table its MaksimalBayar column,
    // so code that uses that column has to be limited to receipts.
    static const TSisiForm s{
        .Data = SisiPiutang(),
        .Menu = 31,
        .KelasDetail = "TfrmPenerimaanPiutangDetail",
        .JudulDetail = QStringLiteral("Detail Penerimaan Piutang"),
        .AksiDokumen = "_PenerimaanPiutang",
        .TempAlokasi = QStringLiteral("PenerimaanPenyelesaianTemp"),
        .TempTerbayar = QStringLiteral("PenerimaanTerbayarTemp"),
        .SqlTempAlokasi = TempAlokasiSql(QStringLiteral("PenerimaanPenyelesaianTemp"),
                                         QStringLiteral("idpenerimaan"), QStringLiteral("nonota"),
                                         QStringLiteral("nofaktur"), QStringLiteral("jumlahterima"), true),
        .SqlTempTerbayar = TempTerbayarSql(QStringLiteral("PenerimaanTerbayarTemp"),
                                           QStringLiteral("idpenerimaan"), QStringLiteral("jumlahterima")),
        .Jumlah = QStringLiteral("jumlahterima"),
        .FakturTampil = QStringLiteral("nonota"),
        .FakturLain = QStringLiteral("nofaktur"),
        .JudulFaktur = QStringLiteral("No.Nota"),
        .JudulLain = QStringLiteral("No Faktur"),
        .LabelPihak = QStringLiteral("Nama Pelanggan"),
        .PihakWajib = QStringLiteral("Pelanggan"),
        .JudulTotal = QStringLiteral("Total Piutang"),
        .JudulSisa = QStringLiteral("Sisa Piutang"),
        .JudulDibayar = QStringLiteral("Jumlah Diterima"),
        .TeksLebihGrid = QStringLiteral("Jumlah diterima anda melebihi total piutang anda"),
        .TeksIsiJumlah = QStringLiteral("Silakan isi jumlah jumlah diterima terlebih dahulu"),
        .LabelTotal = QStringLiteral("Total piutang yang akan dibayar"),
        .LabelNominal = QStringLiteral("Jumlah nominal diterima"),
        .KelasDaftar = "TfrmDataPenerimaanPiutang",
        .JudulDaftar = QStringLiteral("Data Penerimaan Piutang"),
        .TombolBaru = QStringLiteral("PENERIMAAN"),
        .AksiBaru = "_Penerimaan",
        .JudulNo = QStringLiteral("No.Penerimaan"),
        .JudulNamaPihak = QStringLiteral("Nama Pelanggan"),
        .JudulJumlah = QStringLiteral("Jumlah Diterima"),
        .JudulFakturDtl = QStringLiteral("No.Penjualan"),
        .FakturDtlLain = QStringLiteral("nofaktur"),
        .LaporanDaftar = QStringLiteral("DataPenerimaanPiutang.fr3"),
        .AliasDaftar = QStringLiteral("LaporanPenerimaanPiutang"),
        .DatasetDaftar = QStringLiteral("PenerimaanPiutang"),
        .KelasTerbuka = "TfrmDataPiutang",
        .JudulTerbuka = QStringLiteral("Data Piutang Penjualan"),
        .AksiTerbuka = "_DataPiutang",
        .JudulFakturTerbuka = QStringLiteral("No Nota Penjualan"),
        .JudulPihakTerbuka = QStringLiteral("Pelanggan"),
        .JudulTanggalTerbuka = QStringLiteral("Penjualan"),
        .JudulTotalTerbuka = QStringLiteral("Total Piutang"),
        .JudulSisaTerbuka = QStringLiteral("Sisa Piutang"),
        .SemuaPihak = QStringLiteral("Semua Pelanggan"),
        .TombolTambahTerbuka = QStringLiteral("PIUTANG"),
        .LaporanTerbuka = QStringLiteral("LapPiutangPenjualanNonGroup.fr3"),
        .AliasTerbuka = QStringLiteral("LapPiutang"),
    };
    return s;
}

// Call it once the store's transaction is committed, with the number that the save or delete
// handed back. It lets no failure of the removal itself out, so the caller's remaining steps still
// run.
void AmbilJurnalKembali(NSumberJurnal kind, const QString& key, const QString& noJurnal) {
    if (noJurnal.isEmpty() || !KsDB)
        return;
    // Built before the connection check because both failure paths below show it.
    const QString gagal =
        QStringLiteral("Jurnal %1 belum terhapus dari database akuntansi; Data Jurnal Pending "
                       "akan menghapusnya nanti")
            .arg(noJurnal);
    // Without a connection nothing is tried. The user is warned only where accounting is in use;
    // an installation without it would otherwise see a warning at each such save.
    if (!KsDB->FAkCon->isConnected()) {
        if (AkuntansiAktif())
            ShowWarning(gagal);
        return;
    }
    try {
        UnpostingJurnal(*KsDB->FDBCon, *KsDB->FAkCon, kind, key);
    } catch (const std::exception& e) {
        // The exception stops here because the store change is already committed: passing it on
        // would make a finished save look failed and invite a second one. The cause is added below
        // the general text.
        ShowWarning(gagal + QStringLiteral("\r\nPesan kesalahan : ") + UserErrorText(e));
    }
}
