#pragma once
// The sales invoice's side of the one sale module: the line and document
// arithmetic the invoice windows show, the stock check of a line, the due date of
// a term, the save of a new or loaded invoice with its trade-in purchase and
// redemptions, the sales list's posting toggle and delete, and the sale picker's
// data. The counter sale (PenjualanPOSSimpan) shares the redemption rows and the
// points with it.
//
// Every write is one db::Transaction (joining an open one) that locks in one
// order: the sale's header (FOR UPDATE, a loaded sale), the running-stock rows of
// the sale's and the trade-in lines' items (KunciStok), the customer rows, the
// numbers by ascending kind (1 sale, 2 trade-in purchase, 18 redemptions), then
// its rows. Refusals are EKsRefusal with the system's text; nothing here shows a
// box.
#include "inventory/DokumenStokUnit.h" // SQtyMelebihiStok
#include "inventory/StokHppUnit.h"
#include "platform/DbConnection.h"
#include "platform/Decimal.h"
#include "sales/PoinUnit.h"
#include "trade/OrderUnit.h"
#include "units/BatasKolom.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// Refusal and message texts.
extern const QString SJualDiproses;     // a sale with a return or a receipt cannot be unposted
extern const QString SDataSudahDipakai; // "Data sudah digunakan, jadi tidak bisa dihapus"
extern const QString SDataTersimpan;    // "Your data has been saved successfully."

// ---------------------------------------------------------------------------
// Shared by both sale writers

// The receipt template of the counter's note by the receipt-size setting
// (pgUkuranNota): "NotaPenjualanPOS<size>.fr3", size 5 for any other value.
QString TemplateNotaKasir();

// The sale's lines (jualdetail, one statement); BulatkanHarga stores each price
// rounded to whole currency units by the server (the invoice does, the counter
// does not). HargaPokok, when given, holds each line's cost of goods (Baris order);
// else a line starts at the item's last cost, for its posting to set.
struct TBarisJual;
void TulisJualDetail(db::Connection& conn, const QString& NoNota, const std::vector<TBarisJual>& Baris,
                     bool BulatkanHarga, const std::vector<Decimal>& HargaPokok = {});

// A line's texts as TulisJualDetail stores them (cut to their columns), for
// CekKolom on `jualdetail` before the first write.
std::vector<TIsiKolom> IsiKolomBarisJual(const QString& KodeBarang, const QString& NamaBarang,
                                         const QString& Memo);

// The sale's redemption rows under one kind-18 number.
void TulisRewardJual(db::Connection& conn, const QString& NoReward, int IdPelanggan, const QString& NoNota,
                     const QDateTime& Tanggal, const std::vector<TRewardPOS>& Reward, int IdUser);

// ---------------------------------------------------------------------------
// Arithmetic

// One invoice line as the entry window holds it (a row of jualdetailtemp);
// amounts per unit of the line's unit.
struct TBarisJual {
    int NoUrut = 0;
    QString KodeBarang;
    QString Kode;
    QString NamaBarang;
    QString Grup = QStringLiteral("Barang"); // "Barang" or "Jasa"
    Decimal Qty;
    Decimal QtyAda; // "Tersedia", in base units
    int IdSatuan = 0;
    QString Satuan;
    Decimal HargaJual;
    Decimal HargaJualTemp; // the item's price per base unit
    Decimal HargaAsli;
    Decimal DiskPersen;
    Decimal DiskNominal;
    Decimal DiskNilai;
    QString DiskABC = QStringLiteral("0");
    Decimal DiskABCNominal;
    Decimal DiskTotal;
    Decimal SubTotal;
    QString Memo;
    QString Status = QStringLiteral("-"); // "-", "Bonus", "TT"

    bool TukarTambah() const { return Status == QLatin1String("TT"); }
    bool Jasa() const { return Grup.compare(QLatin1String("Jasa"), Qt::CaseInsensitive) == 0; }
    // DiskNominal from the percent and price, then DiskTotal and SubTotal.
    void Hitung();
    // DiskTotal and SubTotal from the discounts as they stand.
    void HitungSubTotal();
};

// The invoice's amounts: SubTotal is the sold lines less the trade-in lines.
struct TTotalJual {
    Decimal SubTotal;
    Decimal DiskNominal; // SubTotal × DiskPersen / 100
    Decimal Dasar;       // SubTotal − (DiskNominal + DiskNilai + DiskABCNominal)
    Decimal PajakNominal;
    Decimal Total;
};
TTotalJual HitungTotalJual(const std::vector<TBarisJual>& Baris, Decimal DiskPersen, Decimal DiskNilai,
                           Decimal DiskABCNominal, Decimal PajakPersen);

// The stock check of one line: Qty × Faktor plus the item's other sold lines
// (Lainnya, base units) against Tersedia (base units). Empty when it fits; else
// the quantity the line is cut to: (Tersedia − Lainnya) ÷ Faktor, down at four
// places, never below 0.
std::optional<Decimal> PotongQty(Decimal Qty, Decimal Faktor, Decimal Lainnya, Decimal Tersedia);

// A line's unit changed to one of factor Faktor: the price follows the base
// price, the percent discount its new price.
void GantiSatuan(TBarisJual& b, int IdSatuan, const QString& Satuan, Decimal Faktor);

// ---------------------------------------------------------------------------
// Save

struct TJual {
    QString NoNota;    // empty: a new sale
    QVariant NoFaktur; // the customer's invoice number; Null when the box is unticked
    QDateTime Tanggal; // the invoice date (stored as its day) and time (redemptions)
    int IdKaryawan = 0;
    int IdPelanggan = 0;
    int IdTermin = 1;
    QDate JatuhTempo;
    int IdGudang = 0;
    Decimal DiskPersen;
    Decimal DiskNilai;
    QString DiskABC = QStringLiteral("0+0+0");
    Decimal DiskABCNominal;
    Decimal PajakPersen;
    QString Memo;
    int IdUser = 0;
    QString JenisBayar = QStringLiteral("Cash"); // "Cash" or "Non Cash"
    QString NoKartu;
    int IdBank = 0;
    int IdJenisBayar = 0;
    std::vector<TBarisJual> Baris;  // sold, bonus and trade-in lines; no item: skipped
    std::vector<TRewardPOS> Reward; // the redemptions entered with the sale
    // Settings: pgHPP, pgNominalBatasPoin, pgPengali, pgJualStokNol.
    QString MetodeHPP;
    QString BatasPoin;
    QString PengaliPoin;
    QString JualStokNol;
};

// The lines the save writes: an item, the amounts computed.
std::vector<TBarisJual> BarisTersimpan(const std::vector<TBarisJual>& Baris);
TTotalJual TotalJual(const TJual& j);

// The credit check as the window runs it before saving (the save runs it again
// under the customer's row lock): the refusal text, empty when it passes.
QString CekPiutangPelanggan(db::Connection& conn, const TJual& j);

// Saves the invoice posted with its stock card, running stock, cost of goods,
// points, redemptions and trade-in purchase, and returns its number. TanggalServer
// dates the trade-in purchase's settlements. Refused, writing nothing: a loaded
// sale gone or posted meanwhile; a customer past the credit limit; a line above
// the stock on hand when selling is so limited; a trade-in purchase of a re-saved
// sale whose goods were sold on; the customer's points short for the redemptions.
// One customer invoice number twice, or one item on two trade-in lines, fails on
// the key ("Terjadi duplikasi data\r\nPesan : " + the server's text).
QString SimpanJual(db::Connection& conn, const TJual& j, const QDate& TanggalServer);

// A stored sale as the entry window loads it (header, lines with their trade-in
// lines, stock of the sale's warehouse, redemptions). Refused "Data tidak
// ditemukan" when it does not exist.
struct TMuatJual {
    TJual Jual;
    QString NamaPelanggan, Alamat, NamaKaryawan, NamaTermin, AsalGudang;
    int IdHarga = 0;
    int TotalPoin = 0;
};
TMuatJual MuatJual(db::Connection& conn, const QString& NoNota);

namespace db {
class Query;
}
// The current row of a line dataset (the stored lines as MuatJual reads them, or
// the window's jualdetailtemp) and of a redemption dataset as values.
TBarisJual BarisJualDari(const db::Query& q);
TRewardPOS RewardDari(const db::Query& q);

// ---------------------------------------------------------------------------
// The list's actions

// Posts an unposted sale. Refused: gone, already posted, a line beyond the stock
// on hand when selling is so limited (JualStokNol, setting pgJualStokNol).
void PostingPenjualan(db::Connection& conn, const QString& NoNota, const QString& MetodeHPP,
                      const QString& JualStokNol);
// Posts many unposted sales in the given order, PerTransaksi of them in each
// transaction (PostingJualBanyak), with the rows posting them one by one writes and
// the same stock limit. A refused batch leaves the batches before it posted.
void PostingPenjualanBanyak(db::Connection& conn, const QStringList& NoNota, const QString& MetodeHPP,
                            const QString& JualStokNol, int PerTransaksi = 300);
// Unposts a posted sale; returns the journal number to take back after the commit
// (empty when it was not posted to the journal), recorded in the same
// transaction. Refused: gone, not posted, a return or a receipt of it.
QString UnpostingPenjualan(db::Connection& conn, const QString& NoNota);
// Deletes an unposted sale with its lines, stock card, redemptions (refunded),
// the points it earned and its trade-in purchase. Refused: gone, posted, its
// trade-in goods sold on, another document refers to it.
void HapusPenjualan(db::Connection& conn, const QString& NoNota);

// ---------------------------------------------------------------------------
// The sales list and the sale picker

// The list's statement; Tail is appended (period condition and order).
QString SqlDataJual(const QString& Tail = {});
// The lines of the list's current sale (:nonota bound).
QString SqlDataJualDetail();
// The list's period tail: from the first day's midnight to before the day after
// the last, newest first.
QString EkorPeriodeJual(const QDate& Dari, const QDate& Sampai);

struct TDataJual {
    QDateTime tanggal;
    int idpelanggan = 0;
    int idgudang = 0;
    QString nonota; // empty when nothing was chosen
    QString namapelanggan;
    QString alamat;
    QString nofaktur;
    QString asalgudang;
    Decimal total;
    Decimal totalygdibayarkan; // receipt mode only
    Decimal sisapiutang;       // receipt mode only
};

// The receipt mode's statement: one customer's credit sales with something left
// to receive, with the list's columns and `totalygdibayarkan`, `sisapiutang`.
struct TSqlPilihJual {
    QString Sql;
    db::Params Params;
};
TSqlPilihJual SqlPiutangPelanggan(int IdPelanggan);

// The current row of a list dataset as the picker returns it.
TDataJual DataJualDari(const db::Query& q, bool modePiutang);
