#include "finance/forms/FinanceFormUnit.h"
#include "units/KsDBModule.h"
#include "units/KsMessages.h"
#include "units/TypeUnit.h"

namespace {

QString TempAlokasiSql(const QString& name, const QString& kunci, const QString& faktur, const QString& lain,
                       const QString& jumlah, bool maksimal) {
    return QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS `%1` (`%2` varchar(20) DEFAULT NULL, "
                          "`nourut` int(11) NOT NULL AUTO_INCREMENT, `tipetransaksi` "
                          "enum('Invoice','A/P C/N') DEFAULT 'Invoice', `%3` varchar(20) DEFAULT NULL, "
                          "`%4` varchar(20) DEFAULT NULL, `%5` decimal(19,4) DEFAULT '0.0000', "
                          "`sisa` decimal(19,4) DEFAULT '0.0000', `total` decimal(19,4) DEFAULT '0.0000', %6"
                          "`pilih` tinyint(1) DEFAULT 1, PRIMARY KEY (`nourut`)) DEFAULT CHARSET=utf8")
        .arg(name, kunci, faktur, lain, jumlah,
             maksimal ? QStringLiteral("`MaksimalBayar` decimal(19,4) DEFAULT '0.0000', ") : QString());
}

QString TempTerbayarSql(const QString& name, const QString& kunci, const QString& jumlah) {
    return QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS `%1` (`%2` varchar(20) DEFAULT NULL, "
                          "`nourut` int(11) NOT NULL AUTO_INCREMENT, `%3` decimal(19,4) DEFAULT '0.0000', "
                          "`metodebayar` enum('B/G','Cash','Cek','Transfer') DEFAULT NULL, "
                          "`nomordokumen` varchar(30) DEFAULT NULL, `tgldokumen` date DEFAULT NULL, "
                          "`idbank` int(11) DEFAULT NULL, `namabank` varchar(30) DEFAULT NULL, "
                          "PRIMARY KEY (`nourut`)) DEFAULT CHARSET=utf8")
        .arg(name, kunci, jumlah);
}

} // namespace

db::GridColumn Kolom(const QString& field, const QString& title, bool visible) {
    db::GridColumn c;
    c.field = field;
    c.title = title;
    c.visible = visible;
    return c;
}

db::GridColumn KolomJumlah(const QString& field, const QString& title, const QString& format) {
    db::GridColumn c = Kolom(field, title);
    c.footer = db::GridColumn::Footer::Sum;
    c.footerFormat = format;
    c.footerAlign = Qt::AlignRight;
    return c;
}

db::GridColumn KolomTeks(const QString& field, const QString& title, const QString& footer) {
    db::GridColumn c = Kolom(field, title);
    c.footer = db::GridColumn::Footer::Text;
    c.footerText = footer;
    return c;
}

const TSisiForm& SisiFormHutang() {
    static const TSisiForm s{
        SisiHutang(),
        30,
        "TfrmPembayaranHutangDetail",
        QStringLiteral("Detail Pembayaran Hutang"),
        "_PembayaranHutang",
        QStringLiteral("pembayaranPenyelesaianTemp"),
        QStringLiteral("pembayaranTerbayarTemp"),
        TempAlokasiSql(QStringLiteral("pembayaranPenyelesaianTemp"), QStringLiteral("idpembayaran"),
                       QStringLiteral("nofaktur"), QStringLiteral("nonota"), QStringLiteral("jumlahbayar"),
                       false),
        TempTerbayarSql(QStringLiteral("pembayaranTerbayarTemp"), QStringLiteral("idpembayaran"),
                        QStringLiteral("jumlahbayar")),
        QStringLiteral("jumlahbayar"),
        QStringLiteral("nofaktur"),
        QStringLiteral("nonota"),
        QStringLiteral("No.Faktur"),
        QStringLiteral("nonota"),
        QStringLiteral("Nama Supplier"),
        QStringLiteral("Supplier"),
        QStringLiteral("supplier"),
        QStringLiteral("idsupplier"),
        QStringLiteral("Total Hutang"),
        QStringLiteral("Sisa Hutang"),
        QStringLiteral("Jumlah Dibayar"),
        QStringLiteral("Jumlah bayar anda melebihi total hutang anda"),
        QStringLiteral("Silakan isi jumlah jumlahbayar terlebih dahulu"),
        QStringLiteral("Total hutang yang akan dibayar"),
        QStringLiteral("Jumlah nominal pembayaran"),
        "TfrmDataPembayaranHutang",
        QStringLiteral("Data Pembayaran Hutang"),
        QStringLiteral("PEMBAYARAN"),
        "_Pembayaran",
        QStringLiteral("No.Pembayaran"),
        QStringLiteral("Nama Supplier"),
        QStringLiteral("Jumlah Bayar"),
        QStringLiteral("No.Pembelian"),
        QStringLiteral("nonota"),
        QStringLiteral("DataPembayaranHutang.fr3"),
        QStringLiteral("LaporanPembayaranHutang"),
        QStringLiteral("PembayaranHutang"),
        "TfrmDataHutang",
        QStringLiteral("Data Hutang Pembelian"),
        "_DataHutang",
        QStringLiteral("No Faktur Pembelian"),
        QStringLiteral("Supplier"),
        QStringLiteral("Pembelian"),
        QStringLiteral("Total Hutang"),
        QStringLiteral("Sisa Hutang"),
        QStringLiteral("Semua Supplier"),
        QStringLiteral("HUTANG"),
        QStringLiteral("LapHutangPembelianNonGroup.fr3"),
        QStringLiteral("LapHutang"),
    };
    return s;
}

const TSisiForm& SisiFormPiutang() {
    static const TSisiForm s{
        SisiPiutang(),
        31,
        "TfrmPenerimaanPiutangDetail",
        QStringLiteral("Detail Penerimaan Piutang"),
        "_PenerimaanPiutang",
        QStringLiteral("PenerimaanPenyelesaianTemp"),
        QStringLiteral("PenerimaanTerbayarTemp"),
        TempAlokasiSql(QStringLiteral("PenerimaanPenyelesaianTemp"), QStringLiteral("idpenerimaan"),
                       QStringLiteral("nonota"), QStringLiteral("nofaktur"), QStringLiteral("jumlahterima"),
                       true),
        TempTerbayarSql(QStringLiteral("PenerimaanTerbayarTemp"), QStringLiteral("idpenerimaan"),
                        QStringLiteral("jumlahterima")),
        QStringLiteral("jumlahterima"),
        QStringLiteral("nonota"),
        QStringLiteral("nofaktur"),
        QStringLiteral("No.Nota"),
        QStringLiteral("No Faktur"),
        QStringLiteral("Nama Pelanggan"),
        QStringLiteral("Pelanggan"),
        QStringLiteral("pelanggan"),
        QStringLiteral("idpelanggan"),
        QStringLiteral("Total Piutang"),
        QStringLiteral("Sisa Piutang"),
        QStringLiteral("Jumlah Diterima"),
        QStringLiteral("Jumlah diterima anda melebihi total piutang anda"),
        QStringLiteral("Silakan isi jumlah jumlah diterima terlebih dahulu"),
        QStringLiteral("Total piutang yang akan dibayar"),
        QStringLiteral("Jumlah nominal diterima"),
        "TfrmDataPenerimaanPiutang",
        QStringLiteral("Data Penerimaan Piutang"),
        QStringLiteral("PENERIMAAN"),
        "_Penerimaan",
        QStringLiteral("No.Penerimaan"),
        QStringLiteral("Nama Pelanggan"),
        QStringLiteral("Jumlah Diterima"),
        QStringLiteral("No.Penjualan"),
        QStringLiteral("nofaktur"),
        QStringLiteral("DataPenerimaanPiutang.fr3"),
        QStringLiteral("LaporanPenerimaanPiutang"),
        QStringLiteral("PenerimaanPiutang"),
        "TfrmDataPiutang",
        QStringLiteral("Data Piutang Penjualan"),
        "_DataPiutang",
        QStringLiteral("No Nota Penjualan"),
        QStringLiteral("Pelanggan"),
        QStringLiteral("Penjualan"),
        QStringLiteral("Total Piutang"),
        QStringLiteral("Sisa Piutang"),
        QStringLiteral("Semua Pelanggan"),
        QStringLiteral("PIUTANG"),
        QStringLiteral("LapPiutangPenjualanNonGroup.fr3"),
        QStringLiteral("LapPiutang"),
    };
    return s;
}

void AmbilJurnalKembali(NSumberJurnal kind, const QString& key, const QString& noJurnal) {
    if (noJurnal.isEmpty() || !KsDB)
        return;
    const QString gagal =
        QStringLiteral("Jurnal %1 belum terhapus dari database akuntansi; Data Jurnal Pending "
                       "akan menghapusnya nanti")
            .arg(noJurnal);
    if (!KsDB->FAkCon->isConnected()) {
        if (AkuntansiAktif())
            ShowWarning(gagal);
        return;
    }
    try {
        UnpostingJurnal(*KsDB->FDBCon, *KsDB->FAkCon, kind, key);
    } catch (const std::exception& e) {
        ShowWarning(gagal + QStringLiteral("\r\nPesan kesalahan : ") + ErrorText(e));
    }
}
